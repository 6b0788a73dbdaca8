/*
 * Keeps the shell controls in step with drives that come and go. A single hidden window, created
 * by the first call to UiDeviceChangeHandler and freed at program end through a static holder,
 * receives WM_DEVICECHANGE. It reposts that to itself as CM_UIDEVICECHANGE, and when the posted
 * message arrives it calls each registered TUiDeviceChangeEvent in turn. A handler can use
 * RefreshAfterDriveChange to flush the shell's drive cache once and then hold back further
 * flushes, counted in gFlushDriveInfoSem, while its own refresh runs. IsNetworkDriveConnected asks
 * netapi32, loaded on its first call, for the status of a mapped drive.
 */
#include "UiShellDrives.h"

#include <dbt.h>

#include <memory>

#include "UiShellUtils.h"
#include "cl_except.h"
#include "cl_forms.h"
#include "cl_sys.h"

// Nesting count of flush locks; any value above zero turns FlushDriveInfoCache into a no-op, so
// every lock must be matched by an unlock on every path, throwing ones included.
int gFlushDriveInfoSem = 0;

namespace {

// The network library, bound once per process.
class TNetworkLibrary {
public:
    using TNetUseGetInfo = DWORD(WINAPI*)(const wchar_t* server, const wchar_t* name,
                                          DWORD level, BYTE** buffer);
    using TNetApiBufferFree = DWORD(WINAPI*)(void* buffer);

    // If the library does not load, both pointers stay null; if it loads but lacks either export,
    // one stays null. In both cases Available() is false.
    TNetworkLibrary() {
        library_ = static_cast<HMODULE>(SafeLoadLibrary("netapi32.dll"));
        if (!library_) return;
        netUseGetInfo_ = reinterpret_cast<TNetUseGetInfo>(
            reinterpret_cast<void*>(GetProcAddress(library_, "NetUseGetInfo")));
        netApiBufferFree_ = reinterpret_cast<TNetApiBufferFree>(
            reinterpret_cast<void*>(GetProcAddress(library_, "NetApiBufferFree")));
    }
    // Copying is deleted because the destructor frees the module, and a copy would free it a
    // second time.
    TNetworkLibrary(const TNetworkLibrary&) = delete;
    TNetworkLibrary& operator=(const TNetworkLibrary&) = delete;
    ~TNetworkLibrary() {
        if (library_) FreeLibrary(library_);
    }
    bool Available() const { return netUseGetInfo_ && netApiBufferFree_; }
    TNetUseGetInfo NetUseGetInfo() const { return netUseGetInfo_; }
    TNetApiBufferFree NetApiBufferFree() const { return netApiBufferFree_; }

private:
    HMODULE library_ = nullptr;
    TNetUseGetInfo netUseGetInfo_ = nullptr;
    TNetApiBufferFree netApiBufferFree_ = nullptr;
};

// The network use record of level 1.
struct TUseInfo1 {
    // The buffer NetUseGetInfo fills at level 1 is reinterpreted as this struct, so the field
    // order and types must match that record exactly; only Status is read.
    wchar_t* Local;
    wchar_t* Remote;
    wchar_t* Password;
    DWORD Status;
    DWORD AsgType;
    DWORD RefCount;
    DWORD UseCount;
};
// The Status value of a working connection; any other value is reported as not connected.
constexpr DWORD kUseConnected = 0;

// Owns the process's handler and frees it through TObject::Free when static objects are destroyed
// at program end.
struct THandlerHolder {
    ~THandlerHolder() { TObject::Free(handler); }
    TUiDeviceChangeHandler* handler = nullptr;
};

// A function-local static, so the holder is constructed on first use rather than at load time.
THandlerHolder& DeviceChangeHolder() {
    static THandlerHolder holder;
    return holder;
}

// Shows the failure as the application shows any other; nothing leaves the broadcast.
void ReportHandlerFailure(TObject* sender) {
    try {
        // With no Application object, the failure is dropped silently.
        if (Application) Application->HandleException(sender);
    } catch (...) {
    }
}

}  // namespace

void FlushDriveInfoCache() {
    // A held lock skips the flush entirely, so many handlers reacting to one device event cost
    // only the one flush done before the lock was taken.
    if (gFlushDriveInfoSem > 0) return;
    LPITEMIDLIST drives = nullptr;
    OleCheck(ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives));
    IShellFolder_NRC* folder = nullptr;
    // The binding result is kept and checked only after the PIDL is freed, so a failed bind does
    // not leak the PIDL when OleCheck raises.
    const HRESULT bound = ShellGetFolderFromIdList(drives, folder);
    ShellMemFree(drives);
    OleCheck(bound);
    // Asking the drives folder to validate, with no items, is what makes it refresh its cached
    // drive information; the returned value and attributes are not used.
    ULONG attributes = SFGAO_VALIDATE;
    folder->GetAttributesOf(0, nullptr, &attributes);
    folder->Release();
}

void LockFlushDriveInfoCache() { ++gFlushDriveInfoSem; }

void UnlockFlushDriveInfoCache() { --gFlushDriveInfoSem; }

void RefreshAfterDriveChange(const TMessage& message, const std::function<void()>& refresh) {
    // Only arrivals and completed removals change the drive set; queries and other device events
    // return before anything is flushed or refreshed.
    if (message.WParam != DBT_DEVICEARRIVAL && message.WParam != DBT_DEVICEREMOVECOMPLETE) return;
    FlushDriveInfoCache();
    // The flush comes before the lock, so exactly one flush happens and any FlushDriveInfoCache
    // reached from inside refresh returns at once.
    LockFlushDriveInfoCache();
    try {
        refresh();
    } catch (...) {
        // The count is restored before rethrowing; otherwise one failed refresh would leave
        // flushing disabled for the rest of the process.
        UnlockFlushDriveInfoCache();
        throw;
    }
    UnlockFlushDriveInfoCache();
}

TUiDeviceChangeHandler::TUiDeviceChangeHandler() {
    // The window procedure captures this, so the window must go before the object does, which the
    // destructor ensures.
    window_ = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TUiDeviceChangeHandler::~TUiDeviceChangeHandler() {
    if (window_) DeallocateHWnd(window_);
}

void TUiDeviceChangeHandler::Add(const TUiDeviceChangeEvent& handler) {
    handlers_.push_back(handler);
}

void TUiDeviceChangeHandler::Remove(const TUiDeviceChangeEvent& handler) {
    // Registrations are compared by both object and code; only the first match is dropped, so a
    // method added twice needs two removals.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i] == handler) {
            DeleteItem(static_cast<int>(i));
            return;
        }
    }
}

void TUiDeviceChangeHandler::DeleteItem(int index) {
    // CheckListIndex raises for any index outside 0 to Count() - 1 before anything is erased.
    CheckListIndex(index, Count());
    handlers_.erase(handlers_.begin() + index);
    // A broadcast under way goes on with the handler that followed the removed one.
    for (int& position : broadcastPositions_)
        if (index <= position) --position;
}

void TUiDeviceChangeHandler::BroadcastToList(TMessage& message) {
    // While inactive, the message is dropped and no handler is called.
    if (!active_) return;
    // The live list is walked: a handler's refresh may free a control, which removes the
    // control's handler, and that one must not be called any more.
    const size_t walk = broadcastPositions_.size();
    broadcastPositions_.push_back(0);
    // Count() is reread each round, so handlers removed during the walk shorten it.
    for (; broadcastPositions_[walk] < Count(); ++broadcastPositions_[walk]) {
        // The handler is copied before the call because the call may erase it from handlers_.
        const TUiDeviceChangeEvent handler = handlers_[broadcastPositions_[walk]];
        // One control's failed refresh is reported; the others still hear of the device.
        try {
            handler(this, message);
        } catch (...) {
            ReportHandlerFailure(this);
        }
    }
    // Handler exceptions are caught inside the loop, so this pop always matches the push.
    broadcastPositions_.pop_back();
}

void TUiDeviceChangeHandler::WndProc(TMessage& message) {
    if (message.Msg == CM_UIDEVICECHANGE) {
        BroadcastToList(message);
        return;
    }
    // Reposting lets handlers run later from the message loop rather than inside the system's
    // broadcast; the LParam travels along only as a number.
    if (message.Msg == WM_DEVICECHANGE)
        PostMessageA(window_, CM_UIDEVICECHANGE, message.WParam, message.LParam);
    // Every message other than the posted one, WM_DEVICECHANGE included, also gets default
    // processing, and Result is taken from it.
    message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
}

TUiDeviceChangeHandler* UiDeviceChangeHandler() {
    THandlerHolder& holder = DeviceChangeHolder();
    // Later calls return the same object held in the holder.
    if (!holder.handler) holder.handler = new TUiDeviceChangeHandler;
    return holder.handler;
}

bool IsNetworkDriveConnected(char driveLetter) {
    // Loaded on the first call and kept until program end, so each later query skips the load.
    static const TNetworkLibrary network;
    // Without the library there is no way to ask, so the drive is treated as connected rather than
    // hidden.
    if (!network.Available()) return true;
    // Builds a wide "X:" name, e.g. 'Z' gives L"Z:"; the BYTE cast keeps characters above 127 from
    // sign-extending.
    const wchar_t name[3] = {static_cast<wchar_t>(static_cast<BYTE>(driveLetter)), L':', 0};
    BYTE* buffer = nullptr;
    // Any nonzero result from NetUseGetInfo counts as not connected.
    if (network.NetUseGetInfo()(nullptr, name, 1, &buffer) != 0) return false;
    // Status is read before the buffer is handed back to NetApiBufferFree.
    const bool connected = reinterpret_cast<const TUseInfo1*>(buffer)->Status == kUseConnected;
    network.NetApiBufferFree()(buffer);
    return connected;
}
