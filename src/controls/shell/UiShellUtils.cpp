/*
 * Wraps the Windows shell API for the shell controls: the shell allocator, conversions between
 * paths, PIDLs and display names, special-folder lookups, system icon indexes and image lists, and
 * raw ID list arithmetic. The ShellMem* helpers and TUiPidlGuard all use one IMalloc, taken lazily
 * after COM starts, so PIDLs made by ConcatIdLists with a null allocator or by
 * ShellGetIdListFromPath are released with ShellMemFree or a guard. Most lookups report failure as
 * an empty string, a zero icon index or an HRESULT. The OleCheck-based ones throw EOleSysError
 * instead. Version checks decide whether overlay icons are added to the shared system image lists,
 * done at most once.
 */
#include "UiShellUtils.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "UiShellPidls.h"
#include "cl_except.h"
#include "cl_sys.h"

namespace {

// A version that GetModuleVersion cannot fill (no version resource) comes back default-constructed
// rather than failing.
TUiModuleVersion ReadModuleVersion(const char* fileName) {
    TUiModuleVersion version;
    GetModuleVersion(fileName, version);
    return version;
}

// The shell's allocator, taken once COM runs for the subsystem.
IMalloc_NRC* UnitMalloc() {
    // A function-local static, so COM is started and SHGetMalloc is called only on the first use,
    // and later callers share the same pointer.
    static IMalloc_NRC* const malloc = [] {
        ShellComStartup();
        IMalloc_NRC* result = nullptr;
        SHGetMalloc(&result);
        return result;
    }();
    return malloc;
}

using TFolderGuard = TUiInterfaceGuard<IShellFolder_NRC>;
using TPidlGuard = TUiPidlGuard;

// A list holding only its zero terminator, which the shell reads as the desktop; OrDesktop and
// SystemImageList pass its address in place of a real PIDL.
const ITEMIDLIST kDesktopIdList{};

UINT DisplayNameFlags(TUiFriendlyNameFlags flags) {
    switch (flags) {
        case fnInFolder: return SHGDN_INFOLDER;
        case fnForParsing: return SHGDN_FORPARSING;
        // Editing names are asked for relative to the parent folder too, so a rename sees just the
        // item's own name.
        case fnForEditing: return SHGDN_FOREDITING | SHGDN_INFOLDER;
        default: return SHGDN_NORMAL;
    }
}

// Asks for the display name with the record's kind preset; empty when the folder fails.
bool TryDisplayName(IShellFolder_NRC* folder, LPCITEMIDLIST pidl, UINT flags, UINT presetKind,
                    AnsiString& name) {
    // The kind is preset before the call because the folder may leave uType as it is; StrretFree
    // afterwards releases a wide string the folder allocated.
    TStrRet strret{};
    strret.uType = presetKind;
    if (FAILED(folder->GetDisplayNameOf(pidl, flags, &strret))) return false;
    name = StrretToString(pidl, strret);
    StrretFree(strret);
    return true;
}

int FileInfo(const char* path, DWORD attributes, UINT flags) {
    SHFILEINFOA info;
    std::memset(&info, 0, sizeof(info));
    // Yields 0 both when the call fails and when the icon really is index 0.
    return SHGetFileInfoA(path, attributes, &info, sizeof(info), flags) ? info.iIcon : 0;
}

DWORD_PTR SystemImageList(UINT sizeFlag) {
    SHFILEINFOA info;
    std::memset(&info, 0, sizeof(info));
    // The returned value is the system image list handle. If the drive path gives none, the
    // desktop PIDL is tried with SHGFI_PIDL.
    DWORD_PTR list =
        SHGetFileInfoA("C:\\", 0, &info, sizeof(info), sizeFlag | SHGFI_SYSICONINDEX);
    if (!list)
        list = SHGetFileInfoA(reinterpret_cast<const char*>(&kDesktopIdList), 0, &info,
                              sizeof(info), sizeFlag | SHGFI_SYSICONINDEX | SHGFI_PIDL);
    return list;
}

// Shell32's icon resource at the given size added to the list as the given overlay. The icon is
// loaded as its own copy, since it is destroyed once the list holds it.
void AddOverlay(HMODULE shell32, int resource, int size, HIMAGELIST list, int overlay) {
    HICON icon = static_cast<HICON>(
        LoadImageA(shell32, MAKEINTRESOURCEA(resource), IMAGE_ICON, size, size, 0));
    if (!icon) return;
    // ImageList_AddIcon copies the icon, so the local handle is destroyed right after, whether or
    // not the add succeeded.
    const int index = ImageList_AddIcon(list, icon);
    if (index >= 0) ImageList_SetOverlayImage(list, index, overlay);
    DestroyIcon(icon);
}

// Set only when shell32 loads, so a failed load lets the next ShellGetSystemImageList call try
// again.
bool overlaysInstalled = false;

void InstallOverlays() {
    HMODULE shell32 = LoadLibraryA("shell32.dll");
    if (!shell32) return;
    const auto small = reinterpret_cast<HIMAGELIST>(SystemImageList(SHGFI_SMALLICON));
    const auto large = reinterpret_cast<HIMAGELIST>(SystemImageList(SHGFI_LARGEICON));
    // Overlay slots 1 and 2 take resources 29 and 30 (28 + overlay), each at 16 pixels for the
    // small list and 32 for the large one.
    for (int overlay = 1; overlay <= 2; ++overlay) {
        const int resource = 28 + overlay;
        if (small) AddOverlay(shell32, resource, 16, small, overlay);
        if (large) AddOverlay(shell32, resource, 32, large, overlay);
    }
    overlaysInstalled = true;
    // Freeing the module is safe here because the icons were copied into the image lists and
    // destroyed.
    FreeLibrary(shell32);
}

}  // namespace

LPCITEMIDLIST OrDesktop(LPCITEMIDLIST pidl) { return pidl ? pidl : &kDesktopIdList; }

// Read during static initialisation, before any code in this file runs; ShellGetSystemImageList
// compares its High part.
TUiModuleVersion COMCTL32_VER = ReadModuleVersion("comctl32.dll");
TUiModuleVersion SHELL32_VER = ReadModuleVersion("shell32.dll");

bool IsWin95() { return Win32Platform == VER_PLATFORM_WIN32_WINDOWS; }

bool IsOSR2OrGreater() { return IsWin95() && Win32BuildNumber > 1000; }

bool IsWinNT() { return IsWindowsNT(); }

bool IsWin2000() { return IsWinNT() && Win32MajorVersion > 4; }

bool HasWin95Shell() { return IsWin95() || (IsWinNT() && Win32MajorVersion > 3); }

bool GetModuleVersion(const AnsiString& fileName, TUiModuleVersion& version) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(fileName.c_str(), 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block "\\" holds VS_FIXEDFILEINFO; a short or missing block counts as failure so
    // the fields are never read past their end.
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return false;
    // High is the most significant pair of version numbers (major and minor), Low the least (build
    // and release).
    version.Low = info->dwFileVersionLS;
    version.High = info->dwFileVersionMS;
    return true;
}

void OleCheck(HRESULT result) {
    // The exception carries an empty message and only the failing HRESULT.
    if (FAILED(result)) throw EOleSysError(AnsiString(), result);
}

std::wstring ShellWideText(const AnsiString& text, int maxChars) {
    // One wide char per byte is always enough, since a multibyte character never turns into more
    // UTF-16 units than its bytes.
    std::wstring wide(text.Length() + 1, L'\0');
    const int count =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), &wide[0], text.Length());
    // Cuts the result to maxChars: a 300-char path with MAX_PATH keeps 260 chars. A DBCS text
    // converts to fewer chars than its byte length, so count can be below Length().
    wide.resize(count < maxChars ? count : maxChars);
    return wide;
}

AnsiString ShellAnsiText(const wchar_t* text) {
    if (!text || !*text) return AnsiString();
    // The size counts the terminator because the length is -1; building from c_str() then drops
    // that extra null.
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &result[0], size, nullptr, nullptr);
    return AnsiString(result.c_str());
}

void* ShellMemAlloc(ULONG size) { return UnitMalloc()->Alloc(size); }

// A null block stays null here instead of being allocated.
void* ShellMemRealloc(void* p, ULONG size) { return p ? UnitMalloc()->Realloc(p, size) : nullptr; }

TUiPidlGuard::~TUiPidlGuard() { ShellMemFree(pidl_); }

void TUiPidlGuard::Reset(LPITEMIDLIST pidl) {
    // Resetting to the pointer already held must not free it, or the guard would keep a dangling
    // PIDL.
    if (pidl != pidl_) ShellMemFree(pidl_);
    pidl_ = pidl;
}

void ShellMemFree(void* p) {
    if (p) UnitMalloc()->Free(p);
}

IMalloc_NRC* ShellIMalloc() { return UnitMalloc(); }

HRESULT ShellGetDesktopFolder(IShellFolder_NRC*& folder) {
    ShellComStartup();
    return SHGetDesktopFolder(&folder);
}

HRESULT ShellGetFolderFromIdList(LPCITEMIDLIST pidl, IShellFolder_NRC*& folder) {
    folder = nullptr;
    IShellFolder_NRC* desktop = nullptr;
    const HRESULT result = ShellGetDesktopFolder(desktop);
    if (FAILED(result)) return result;
    if (IsDesktopIdList(pidl)) {
        // The desktop reference is handed over as the result, so the caller releases it; the bind
        // path releases its own desktop reference instead.
        folder = desktop;
        return result;
    }
    const HRESULT bound = desktop->BindToObject(pidl, nullptr, IID_IShellFolder,
                                                reinterpret_cast<void**>(&folder));
    desktop->Release();
    return bound;
}

HRESULT ShellGetIdListFromPath(const AnsiString& path, LPITEMIDLIST& pidl) {
    pidl = nullptr;
    TFolderGuard desktop;
    const HRESULT result = ShellGetDesktopFolder(desktop.Out());
    if (FAILED(result)) return result;
    // Display names longer than MAX_PATH chars are cut before parsing.
    std::wstring wide = ShellWideText(path, MAX_PATH);
    ULONG eaten = 0;
    // On success pidl is a new list from the shell allocator that the caller frees.
    return desktop->ParseDisplayName(nullptr, nullptr, &wide[0], &eaten, &pidl, nullptr);
}

AnsiString ShellGetPathFromIdList(LPCITEMIDLIST pidl) {
    char path[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListA(OrDesktop(pidl), path)) return AnsiString();
    return AnsiString(path);
}

AnsiString ShellGetDisplayPathName(const AnsiString& path) {
    TPidlGuard pidl;
    // Round-trips the path through a PIDL, so the result is the shell's own form of the path, or
    // empty when either step fails.
    if (FAILED(ShellGetIdListFromPath(path, pidl.Out())) || !pidl.Get()) return AnsiString();
    char buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(pidl.Get(), buffer)) return AnsiString();
    return AnsiString(buffer);
}

AnsiString ShellGetSpecialFolderPath(HWND owner, TCSIDL csidl) {
    TPidlGuard pidl;
    if (FAILED(ShellGetSpecialFolderIdList(owner, csidl, pidl.Out()))) return AnsiString();
    return ShellGetPathFromIdList(pidl.Get());
}

HRESULT ShellGetSpecialFolderIdList(HWND owner, TCSIDL csidl, LPITEMIDLIST& pidl) {
    ShellComStartup();
    pidl = nullptr;
    return SHGetSpecialFolderLocation(owner, csidl, &pidl);
}

TCSIDL ShellFindCSIDLFromIdList(LPCITEMIDLIST pidl) {
    // Tries each number in turn, skipping those the system cannot resolve. The first whose list
    // compares equal wins, and csidlNone is returned when none match.
    for (int number = csidlDesktop; number <= csidlNone; ++number) {
        TPidlGuard special;
        if (FAILED(ShellGetSpecialFolderIdList(nullptr, static_cast<TCSIDL>(number),
                                               special.Out())))
            continue;
        if (CompareAbsIdLists(special.Get(), pidl) == 0) return static_cast<TCSIDL>(number);
    }
    return csidlNone;
}

bool ShellCSIDLEqualsIdList(LPCITEMIDLIST pidl, TCSIDL csidl) {
    TPidlGuard special;
    // Unlike ShellFindCSIDLFromIdList, a folder that cannot be resolved throws here rather than
    // counting as unequal.
    OleCheck(ShellGetSpecialFolderIdList(nullptr, csidl, special.Out()));
    return CompareAbsIdLists(pidl, special.Get()) == 0;
}

AnsiString ShellGetFriendlyNameFromIdList(IShellFolder_NRC* folder, LPCITEMIDLIST pidl,
                                          TUiFriendlyNameFlags flags) {
    // A null folder means names relative to the desktop; the call repeats itself once with the
    // bound desktop.
    if (!folder) {
        TFolderGuard desktop;
        if (FAILED(ShellGetDesktopFolder(desktop.Out()))) return AnsiString();
        return ShellGetFriendlyNameFromIdList(desktop.Get(), pidl, flags);
    }
    const UINT nameFlags = DisplayNameFlags(flags);
    AnsiString name;
    // A wide-string answer is asked for first; a CSTR preset is the fallback when the folder
    // rejects it, and the name stays empty if both fail.
    if (!TryDisplayName(folder, pidl, nameFlags, STRRET_WSTR, name))
        TryDisplayName(folder, pidl, nameFlags, STRRET_CSTR, name);
    return name;
}

AnsiString ShellGetFriendlyNameForLastIdListElement(LPCITEMIDLIST pidl) {
    TFolderGuard desktop;
    if (FAILED(ShellGetDesktopFolder(desktop.Out()))) return AnsiString();
    TUiIdListArray items(pidl);
    const int count = items.GetCount();
    // Zero or one element is already relative to the desktop, so no parent needs binding.
    if (count <= 1) return ShellGetFriendlyNameFromIdList(desktop.Get(), pidl, fnInFolder);
    TFolderGuard parent;
    // Binds to the list items.GoUp(1) returns and names element count - 1 within it; a failed bind
    // throws.
    OleCheck(desktop->BindToObject(items.GoUp(1), nullptr, IID_IShellFolder,
                                   reinterpret_cast<void**>(&parent.Out())));
    return ShellGetFriendlyNameFromIdList(parent.Get(), items.GetItem(count - 1), fnInFolder);
}

AnsiString StrretToString(LPCITEMIDLIST pidl, const TStrRet& strret) {
    switch (strret.uType) {
        case STRRET_WSTR: return ShellAnsiText(strret.pOleStr);
        case STRRET_OFFSET:
            if (!pidl) return AnsiString();
            // An offset answer points into the PIDL's own bytes, so it needs the PIDL the name was
            // asked for.
            return AnsiString(reinterpret_cast<const char*>(pidl) + strret.uOffset);
        case STRRET_CSTR: {
            const char* text = strret.cStr;
            // strnlen bounds the read to the buffer, so a cStr filled without a terminator still
            // converts.
            return AnsiString(text, static_cast<int>(strnlen(text, sizeof(strret.cStr))));
        }
        default: return AnsiString();
    }
}

void StrretFree(TStrRet& strret) {
    if (strret.uType == STRRET_WSTR && strret.pOleStr) {
        CoTaskMemFree(strret.pOleStr);
        strret.pOleStr = nullptr;
    }
}

int ShellGetIconIndex(LPCITEMIDLIST pidl, UINT extraFlags) {
    return FileInfo(reinterpret_cast<const char*>(OrDesktop(pidl)), 0,
                    extraFlags | SHGFI_SYSICONINDEX | SHGFI_PIDL);
}

int ShellGetIconIndexFromPath(const AnsiString& path, UINT extraFlags) {
    return FileInfo(path.c_str(), 0, extraFlags | SHGFI_SYSICONINDEX);
}

int ShellGetIconIndexFromExt(const AnsiString& fileNameOrExt, UINT extraFlags) {
    return FileInfo(fileNameOrExt.c_str(), 0,
                    extraFlags | SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES);
}

int ShellGetSpecialFolderIconIndex(TCSIDL csidl, UINT extraFlags) {
    TPidlGuard pidl;
    OleCheck(ShellGetSpecialFolderIdList(nullptr, csidl, pidl.Out()));
    return ShellGetIconIndex(pidl.Get(), extraFlags);
}

HIMAGELIST ShellGetSystemImageList(TUiShellIconSize size) {
    if (!overlaysInstalled && IsWinNT() && COMCTL32_VER.High >= ModuleVersionHigh(4, 71))
        InstallOverlays();
    return reinterpret_cast<HIMAGELIST>(
        SystemImageList(size == iszSmall ? SHGFI_SMALLICON : SHGFI_LARGEICON));
}

// The length counts the final USHORT terminator: items of 14 and 20 bytes give 2 + 14 + 20 = 36;
// null gives 0.
UINT IdListLen(LPCITEMIDLIST pidl) {
    if (!pidl) return 0;
    UINT length = sizeof(USHORT);
    for (LPCITEMIDLIST item = pidl; item->mkid.cb; item = NextIdListItem(item))
        length += item->mkid.cb;
    return length;
}

int CompareAbsIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // Null and desktop lists are decided without the shell. Two nulls or two desktops are equal,
    // and a mixed pair gives -1.
    if (!a || !b) return a == b ? 0 : -1;
    if (IsDesktopIdList(a) || IsDesktopIdList(b))
        return IsDesktopIdList(a) == IsDesktopIdList(b) ? 0 : -1;
    TFolderGuard desktop;
    if (FAILED(ShellGetDesktopFolder(desktop.Out()))) return kCannotCompareIdLists;
    const HRESULT result = desktop->CompareIDs(0, a, b);
    if (FAILED(result)) return kCannotCompareIdLists;
    // CompareIDs puts the order in the code's low 16 bits; casting to short turns 0xFFFF into -1,
    // so the sign tells the order.
    return static_cast<short>(HRESULT_CODE(result));
}

LPITEMIDLIST ConcatIdLists(IMalloc_NRC* malloc, LPCITEMIDLIST a, LPCITEMIDLIST b) {
    // Lengths leave out each terminator: a one-item list with cb 20 has IdListLen 22 and
    // contributes 20 bytes.
    const UINT lengthA = a ? IdListLen(a) - sizeof(USHORT) : 0;
    const UINT lengthB = b ? IdListLen(b) - sizeof(USHORT) : 0;
    // One shared terminator is added, so the 20-byte list above concatenated with null allocates
    // 22 bytes.
    const UINT size = lengthA + lengthB + sizeof(USHORT);
    // Without an allocator the shell allocator is used, so such results are freed with
    // ShellMemFree.
    void* memory = malloc ? malloc->Alloc(size) : ShellMemAlloc(size);
    if (!memory) return nullptr;
    BYTE* bytes = static_cast<BYTE*>(memory);
    if (lengthA) std::memcpy(bytes, a, lengthA);
    if (lengthB) std::memcpy(bytes + lengthA, b, lengthB);
    std::memset(bytes + lengthA + lengthB, 0, sizeof(USHORT));
    return static_cast<LPITEMIDLIST>(memory);
}

LPITEMIDLIST CopyIdList(IMalloc_NRC* malloc, LPCITEMIDLIST pidl) {
    return ConcatIdLists(malloc, pidl, nullptr);
}

LPITEMIDLIST CopyIdListOrRaise(LPCITEMIDLIST pidl) {
    LPITEMIDLIST copy = CopyIdList(nullptr, pidl);
    if (!copy) throw EOutOfMemory("Out of memory");
    return copy;
}

AnsiString EnsureTrailingCharDB(const AnsiString& s, char c) {
    if (s.IsEmpty()) return s;
    int last = 1;
    // Steps over two bytes at each lead byte so last ends on the start of the final character, not
    // on a trail byte.
    for (int i = 1; i <= s.Length(); i += IsDBCSLeadByte(static_cast<BYTE>(s[i])) ? 2 : 1)
        last = i;
    const bool endsInDoubleByte = last < s.Length();
    // A trail byte equal to c does not count as the char, so "ab\\" (length 3, last 3) is kept,
    // while a string ending in a double-byte character gets c appended.
    if (!endsInDoubleByte && s[s.Length()] == c) return s;
    return s + c;
}
