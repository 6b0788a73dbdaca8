/*
 * Keeps a shell folder location as either an item ID list or a special-folder number, fires
 * OnChange only when the location really moves, and streams it as the binary property Pidl. The
 * special-folder form is turned into a list on the first GetIdList call and cached until the form
 * changes. Constructing a locator first brings up the process-wide unit: OLE, the shell ID list
 * clipboard format and the mouse-hover metrics. GetFolderShellDetails picks where a folder's
 * column details come from, adapting IShellFolder2 when it can.
 */
#include "UiShellLocator.h"

#include "cl_except.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_streams.h"

namespace {

// OLE and the unit's values, for as long as the program runs.
class TShellControlsUnitHolder {
public:
    // Runs once, on the first ShellControlsUnit call; OleUninitialize in the destructor is paired
    // only with an OleInitialize that succeeded.
    TShellControlsUnitHolder() {
        ShellComStartup();
        unit_.ShellIdListFormat = RegisterClipboardFormatA("Shell IDList Array");
        oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
        ReadMetric(SPI_GETMOUSEHOVERTIME, unit_.MouseHoverTime);
        ReadMetric(SPI_GETMOUSEHOVERWIDTH, unit_.MouseHoverWidth);
        ReadMetric(SPI_GETMOUSEHOVERHEIGHT, unit_.MouseHoverHeight);
    }
    ~TShellControlsUnitHolder() {
        if (oleStarted_) OleUninitialize();
    }
    const TUiShellControlsUnit& Unit() const { return unit_; }

private:
    // A metric the system won't report keeps the value unit_ already holds.
    static void ReadMetric(UINT action, UINT& value) {
        UINT read = 0;
        if (SystemParametersInfoA(action, 0, &read, 0)) value = read;
    }

    TUiShellControlsUnit unit_;
    bool oleStarted_ = false;
};

// A stored list is whole: its items fit the stored length exactly, ending in the terminator.
bool IsWholeIdList(const BYTE* bytes, uint32_t length) {
    uint32_t offset = 0;
    // Each item begins with its byte count, low byte first, and that count includes its own two
    // bytes. For length 7 with bytes 05 00 x x x 00 00, the first count 5 moves offset to 5; the
    // count there is 0 and 5 + 2 == 7, so the list is whole. A count of 1 would not cover its own
    // size field. A list that runs past length, or stops before its terminator, fails.
    while (offset + sizeof(USHORT) <= length) {
        const USHORT count = static_cast<USHORT>(bytes[offset] | (bytes[offset + 1] << 8));
        if (count == 0) return offset + sizeof(USHORT) == length;
        if (count < sizeof(USHORT)) return false;
        offset += count;
    }
    return false;
}

}  // namespace

const TUiShellControlsUnit& ShellControlsUnit() {
    static const TShellControlsUnitHolder holder;
    return holder.Unit();
}

TUiShellLocator::TUiShellLocator() { ShellControlsUnit(); }

TUiShellLocator::~TUiShellLocator() { FreeIdList(); }

void TUiShellLocator::FreeIdList() {
    ShellMemFree(idList_);
    idList_ = nullptr;
}

// The special-folder form fetches its list on first use and caches it in idList_. A failed fetch
// stays null and is tried again on the next call.
LPCITEMIDLIST TUiShellLocator::GetIdList() {
    if (which_ == useCSIDL && !idList_) {
        HWND owner = Application ? Application->Handle() : nullptr;
        if (FAILED(ShellGetSpecialFolderIdList(owner, csidl_, idList_))) idList_ = nullptr;
    }
    return idList_;
}

// Leaving the special-folder form always counts as a change. Otherwise, with a list held, only a
// definite non-zero comparison counts, so lists that can't be compared count as the same. With no
// list held, anything but the desktop counts. A list of just the terminator (the desktop) is
// stored as null.
void TUiShellLocator::SetIdList(LPCITEMIDLIST pidl) {
    const TUiShellLocator_Which oldWhich = which_;
    which_ = usePidl;
    bool changed;
    if (idList_) {
        const int comparison = CompareAbsIdLists(idList_, pidl);
        changed = oldWhich != usePidl || (comparison != kCannotCompareIdLists && comparison != 0);
    } else {
        changed = oldWhich != usePidl || !IsDesktopIdList(pidl);
    }
    // The copy is taken first: the list handed in may be the locator's own.
    LPITEMIDLIST copy = IdListLen(pidl) > sizeof(USHORT) ? CopyIdList(nullptr, pidl) : nullptr;
    FreeIdList();
    idList_ = copy;
    csidl_ = csidlNone;
    if (changed) Changed();
}

TCSIDL TUiShellLocator::GetCSIDL() const { return which_ == useCSIDL ? csidl_ : csidlNone; }

// Any cached list belonged to the old location and is dropped either way; OnChange fires only when
// the form or the number differs.
void TUiShellLocator::SetCSIDL(TCSIDL csidl) {
    const bool changed = which_ != useCSIDL || csidl_ != csidl;
    FreeIdList();
    which_ = useCSIDL;
    csidl_ = csidl;
    if (changed) Changed();
}

AnsiString TUiShellLocator::GetPathName() { return ShellGetPathFromIdList(GetIdList()); }

// A path the shell can't parse clears the location. SetIdList keeps its own copy, so the parsed
// list is freed on every path, exceptions included.
void TUiShellLocator::SetPathName(const AnsiString& path) {
    LPITEMIDLIST pidl = nullptr;
    if (ShellGetIdListFromPath(path, pidl) != S_OK) {
        ShellMemFree(pidl);
        SetIdList(nullptr);
        return;
    }
    try {
        SetIdList(pidl);
    } catch (...) {
        ShellMemFree(pidl);
        throw;
    }
    ShellMemFree(pidl);
}

bool TUiShellLocator::IsEqual(TUiShellLocator* other) {
    if (which_ != other->which_) return false;
    if (other == this) return true;
    if (which_ == usePidl) return CompareAbsIdLists(idList_, other->idList_) == 0;
    return csidl_ == other->csidl_;
}

// A null source empties the location into the pidl form and fires OnChange only if a list was
// held. A source that is not a locator goes to the base class, and an equal locator changes
// nothing.
void TUiShellLocator::Assign(TPersistent* source) {
    if (!source) {
        if (!idList_) return;
        FreeIdList();
        which_ = usePidl;
        Changed();
        return;
    }
    auto* locator = dynamic_cast<TUiShellLocator*>(source);
    if (!locator) {
        TPersistent::Assign(source);
        return;
    }
    if (IsEqual(locator)) return;
    FreeIdList();
    which_ = locator->which_;
    if (which_ == usePidl)
        idList_ = locator->idList_ ? CopyIdList(nullptr, locator->idList_) : nullptr;
    else
        csidl_ = locator->csidl_;
    Changed();
}

void TUiShellLocator::Changed() {
    if (OnChange) OnChange(this);
}

void TUiShellLocator::DefineProperties(TFiler* filer) {
    TPersistent::DefineProperties(filer);
    filer->DefineBinaryProperty(
        "Pidl", [this](TStream* stream) { ReadData(stream); },
        [this](TStream* stream) { WriteData(stream); }, idList_ || which_ == useCSIDL);
}

// The layout is one form byte, then either a special-folder byte or a 32-bit length followed by
// the list. Any form byte other than usePidl is read as the special-folder form.
void TUiShellLocator::ReadData(TStream* stream) {
    uint8_t which = 0;
    stream->ReadBuffer(&which, 1);
    if (which != usePidl) {
        uint8_t csidl = 0;
        stream->ReadBuffer(&csidl, 1);
        // Stored bytes are checked: a number past csidlNone names no special folder. The list
        // held before is dropped: kept as the cache, it would stand for the old folder.
        if (csidl > csidlNone) throw EReadError("Invalid special folder in property Pidl");
        FreeIdList();
        which_ = useCSIDL;
        csidl_ = static_cast<TCSIDL>(csidl);
        return;
    }
    uint32_t length = 0;
    stream->ReadBuffer(&length, sizeof(length));
    // The length is checked against what the stream has left before anything is allocated, so a
    // corrupt length becomes a read error. A length of 0 is read as the desktop special folder.
    if (length > stream->Size() - stream->Position())
        throw EReadError("Invalid item identifier list in property Pidl");
    if (length == 0) {
        FreeIdList();
        which_ = useCSIDL;
        csidl_ = csidlDesktop;
        return;
    }
    // The held list is replaced only after the bytes are read and checked, so a failed read leaves
    // the locator as it was.
    auto* bytes = static_cast<BYTE*>(ShellMemAlloc(length));
    if (!bytes) throw EOutOfMemory("Out of memory");
    try {
        stream->ReadBuffer(bytes, static_cast<int>(length));
        if (!IsWholeIdList(bytes, length))
            throw EReadError("Invalid item identifier list in property Pidl");
    } catch (...) {
        ShellMemFree(bytes);
        throw;
    }
    FreeIdList();
    which_ = usePidl;
    idList_ = reinterpret_cast<LPITEMIDLIST>(bytes);
}

void TUiShellLocator::WriteData(TStream* stream) {
    const uint8_t which = which_;
    stream->WriteBuffer(&which, 1);
    if (which_ == useCSIDL) {
        const uint8_t csidl = csidl_;
        stream->WriteBuffer(&csidl, 1);
        return;
    }
    // The length includes the terminator, which is what IsWholeIdList expects when the list is
    // read back.
    const uint32_t length = IdListLen(idList_);
    stream->WriteBuffer(&length, sizeof(length));
    if (length) stream->WriteBuffer(idList_, static_cast<int>(length));
}

TShellFolder2ToShellDetailsAdapter::TShellFolder2ToShellDetailsAdapter(IShellFolder2_NRC* folder)
    : folder_(folder) {
    folder_->AddRef();
}

TShellFolder2ToShellDetailsAdapter::~TShellFolder2ToShellDetailsAdapter() { folder_->Release(); }

HRESULT STDMETHODCALLTYPE TShellFolder2ToShellDetailsAdapter::QueryInterface(REFIID iid,
                                                                           void** object) {
    if (iid == IID_IUnknown || iid == IID_IShellDetails) {
        *object = static_cast<IShellDetails_NRC*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TShellFolder2ToShellDetailsAdapter::AddRef() {
    return InterlockedIncrement(&references_);
}

ULONG STDMETHODCALLTYPE TShellFolder2ToShellDetailsAdapter::Release() {
    const LONG count = InterlockedDecrement(&references_);
    if (count == 0) delete this;
    return count;
}

// A column the folder doesn't show by default answers E_INVALIDARG, so only default columns are
// offered. When the column state can't be read, the folder is asked for the column anyway.
HRESULT STDMETHODCALLTYPE TShellFolder2ToShellDetailsAdapter::GetDetailsOf(
    PCUITEMID_CHILD pidl, UINT column, SHELLDETAILS* details) {
    SHCOLSTATEF state = 0;
    const HRESULT result = folder_->GetDefaultColumnState(column, &state);
    if (SUCCEEDED(result) && !(state & SHCOLSTATE_ONBYDEFAULT)) return E_INVALIDARG;
    return folder_->GetDetailsOf(pidl, column, details);
}

HRESULT STDMETHODCALLTYPE TShellFolder2ToShellDetailsAdapter::ColumnClick(UINT) {
    return E_NOTIMPL;
}

// Without IShellFolder2, a folder gets only its view object's IShellDetails. With IShellFolder2,
// the adapter is used when column 0's header can be read. Failing that, the folder's own
// IShellDetails is tried, then its view object's. The result may be null.
IShellDetails_NRC* GetFolderShellDetails(IShellFolder_NRC* folder) {
    IShellDetails_NRC* details = nullptr;
    IShellFolder2_NRC* folder2 = nullptr;
    if (FAILED(folder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&folder2)))) {
        folder->CreateViewObject(nullptr, IID_IShellDetails, reinterpret_cast<void**>(&details));
        return details;
    }
    SHELLDETAILS header{};
    // The header is read only as a probe; a string it returned in task memory is freed at once.
    if (SUCCEEDED(folder2->GetDetailsOf(nullptr, 0, &header))) {
        if (header.str.uType == STRRET_WSTR) CoTaskMemFree(header.str.pOleStr);
        auto* adapter = new TShellFolder2ToShellDetailsAdapter(folder2);
        adapter->QueryInterface(IID_IShellDetails, reinterpret_cast<void**>(&details));
    } else if (FAILED(folder->QueryInterface(IID_IShellDetails,
                                             reinterpret_cast<void**>(&details)))) {
        folder->CreateViewObject(nullptr, IID_IShellDetails, reinterpret_cast<void**>(&details));
    }
    folder2->Release();
    return details;
}
