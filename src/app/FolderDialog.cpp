/*
 * A component that runs the shell's folder browser and keeps what was chosen: the folder's parsing
 * path and the names of the files in it. Execute builds the browser's flags from Options, roots it
 * at RootDir's item list and preselects the current path through a callback. SetPath and SetRoot
 * parse texts into item lists through the desktop folder. The component owns both item lists and
 * frees each with the shell allocator before replacing it and when it goes. ShellRef holds the COM
 * interfaces, so each is released on every way out.
 */
#include "FolderDialog.h"

#include <vector>

#include "ComponentVersion.h"
#include "cl_forms.h"
#include "cl_lists.h"

namespace {

// Holds one reference to a shell interface and releases it.
template <class T> class ShellRef {
public:
    ShellRef() = default;
    ~ShellRef() {
        if (object_) object_->Release();
    }
    // Copying is deleted because two copies would each release the one reference.
    ShellRef(const ShellRef&) = delete;
    ShellRef& operator=(const ShellRef&) = delete;

    // Out hands the slot to a creating call without releasing what it holds, so each use here is
    // on a fresh, empty ref.
    T** Out() { return &object_; }
    void** OutVoid() { return reinterpret_cast<void**>(&object_); }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// BuildBrowseFlags ORs in the flag of each chosen option. An option missing from this table adds
// nothing.
const std::pair<TBrowseFolderOption, UINT> BrowseFlags[] = {
    {bfComputer, BIF_BROWSEFORCOMPUTER}, {bfPrinter, BIF_BROWSEFORPRINTER},
    {bfNotBelowDomain, BIF_DONTGOBELOWDOMAIN}, {bfFSAncestors, BIF_RETURNFSANCESTORS},
    {bfOnlyDirs, BIF_RETURNONLYFSDIRS},
};

// The first call measures the text with its terminator. On failure a single zero is returned, so
// the result is always a terminated wide string.
std::vector<wchar_t> Wide(const AnsiString& text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
    if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

AnsiString Narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return AnsiString();
    std::vector<char> narrow(length);
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    return AnsiString(narrow.data(), length - 1);
}

// An empty text stands for a name the shell would not give.
AnsiString ParsingName(IShellFolder* folder, LPCITEMIDLIST idList) {
    STRRET name{};
    if (FAILED(folder->GetDisplayNameOf(idList, SHGDN_FORPARSING, &name))) return AnsiString();
    return StrRetText(name, idList);
}

// The parsed item list belongs to the caller, and the result is null on failure.
LPITEMIDLIST ParseFolder(IShellFolder* desktop, const AnsiString& path) {
    std::vector<wchar_t> wide = Wide(path);
    LPITEMIDLIST idList = nullptr;
    HWND owner = Application ? Application->Handle() : nullptr;
    if (FAILED(desktop->ParseDisplayName(owner, nullptr, wide.data(), nullptr, &idList, nullptr)))
        return nullptr;
    return idList;
}

void ListFiles(IShellFolder* folder, TStringList* items) {
    items->Clear();
    ShellRef<IEnumIDList> files;
    // Anything but S_OK, or no enumerator at all, leaves the list empty, as it was cleared above.
    if (folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, files.Out()) != S_OK || !files) return;
    LPITEMIDLIST child = nullptr;
    // Each child ID is allocated for the caller, so it is freed as soon as its name is read.
    while (files->Next(1, &child, nullptr) == S_OK) {
        items->Add(ParsingName(folder, child));
        CoTaskMemFree(child);
    }
}

const bool folderDialogPropertiesRegistered = [] {
    using C = TFolderDialog;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("Title", &C::Title, &C::SetTitle));
    RegisterProperty(meta, StringProperty<C>("RootDir", &C::RootDir, &C::SetRoot));
    RegisterProperty(meta, ControlVersionProperty<C>());
    TPropertyInfo options = SetProperty<C, TBrowseFolderOption>(
        "Options", &C::Options, &C::SetOptions,
        {"bfComputer", "bfPrinter", "bfNotBelowDomain", "bfFSAncestors", "bfOnlyDirs",
         "bfStatusText"});
    options.DefaultText = "bfOnlyDirs";
    RegisterProperty(meta, options);
    RegisterClass(meta);
    return true;
}();

}  // namespace

// Gets the text of any STRRET form. A wide string allocated by the shell is freed and its pointer
// cleared, so a second call finds nothing to free. The offset form points into the item list
// itself, so the list must still be alive.
AnsiString StrRetText(STRRET& name, LPCITEMIDLIST idList) {
    switch (name.uType) {
    case STRRET_WSTR: {
        AnsiString text = name.pOleStr ? Narrow(name.pOleStr) : AnsiString();
        CoTaskMemFree(name.pOleStr);
        name.pOleStr = nullptr;
        return text;
    }
    case STRRET_OFFSET: return reinterpret_cast<const char*>(idList) + name.uOffset;
    case STRRET_CSTR: return name.cStr;
    default: return "Unrecognized uType: " + IntToStr(static_cast<int>(name.uType));
    }
}

TFolderDialog::TFolderDialog(TComponent* owner) : TComponent(owner), items_(new TStringList) {}

// FreeIdList clears each pointer, so nothing is freed twice.
void TFolderDialog::BeforeDestruction() {
    TComponent::BeforeDestruction();
    delete items_;
    items_ = nullptr;
    FreeIdList(pathIdList_);
    FreeIdList(rootIdList_);
}

// A null list is left alone, and the pointer ends up cleared whatever happened.
void TFolderDialog::FreeIdList(LPITEMIDLIST& idList) {
    ShellRef<IMalloc> allocator;
    if (idList && SUCCEEDED(SHGetMalloc(allocator.Out()))) allocator->Free(idList);
    idList = nullptr;
}

UINT TFolderDialog::BuildBrowseFlags() const {
    UINT flags = 0;
    for (const auto& [option, flag] : BrowseFlags)
        if (options_.count(option)) flags |= flag;
    return flags;
}

// data carries the component passed in lParam by Execute. When the browser starts, it selects
// pathIdList_, the item list of the folder last taken.
int CALLBACK TFolderDialog::BrowseCallback(HWND dialog, UINT notice, LPARAM, LPARAM data) {
    auto* self = reinterpret_cast<TFolderDialog*>(data);
    if (notice == BFFM_INITIALIZED && self->pathIdList_)
        SendMessageA(dialog, BFFM_SETSELECTIONA, FALSE,
                     reinterpret_cast<LPARAM>(self->pathIdList_));
    return 0;
}

bool TFolderDialog::TakeFolder(IShellFolder* desktop, LPITEMIDLIST idList) {
    ShellRef<IShellFolder> folder;
    if (FAILED(desktop->BindToObject(idList, nullptr, __uuidof(IShellFolder), folder.OutVoid())))
        return false;
    // The file names are read before the item list is taken over.
    ListFiles(folder.Get(), items_);
    // The component takes over the item list only when binding succeeds. On failure the caller
    // still owns it.
    pathIdList_ = idList;
    return true;
}

bool TFolderDialog::Execute() {
    ShellRef<IMalloc> allocator;
    ShellRef<IShellFolder> desktop;
    if (FAILED(SHGetMalloc(allocator.Out())) || FAILED(SHGetDesktopFolder(desktop.Out())))
        return false;
    BROWSEINFOA info{};
    info.hwndOwner = Application ? Application->Handle() : nullptr;
    info.pidlRoot = rootIdList_;
    info.lpszTitle = title_.c_str();
    info.ulFlags = BuildBrowseFlags();
    info.lpfn = &TFolderDialog::BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
    // The previous path's list is freed whatever the outcome. A cancelled browser also clears
    // path_.
    FreeIdList(pathIdList_);
    if (!chosen) {
        path_ = AnsiString();
        return false;
    }
    // A folder that cannot be bound has its list freed here, and path_ keeps its old text while no
    // path list is held.
    if (!TakeFolder(desktop.Get(), chosen)) {
        allocator->Free(chosen);
        return false;
    }
    path_ = ParsingName(desktop.Get(), chosen);
    return true;
}

void TFolderDialog::SetPath(const AnsiString& path) {
    ShellRef<IMalloc> allocator;
    ShellRef<IShellFolder> desktop;
    // Without the allocator nothing changes. Past this point the old list is gone, so a path that
    // fails to parse or bind leaves no list while path_ keeps its old text.
    if (FAILED(SHGetMalloc(allocator.Out()))) return;
    FreeIdList(pathIdList_);
    if (FAILED(SHGetDesktopFolder(desktop.Out()))) return;
    LPITEMIDLIST idList = ParseFolder(desktop.Get(), path);
    if (!idList) return;
    if (!TakeFolder(desktop.Get(), idList)) {
        allocator->Free(idList);
        return;
    }
    path_ = path;
}

void TFolderDialog::SetRoot(const AnsiString& folder) {
    ShellRef<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Out()))) return;
    // An empty folder only drops the root list, so the browser starts at the desktop.
    FreeIdList(rootIdList_);
    if (folder.IsEmpty()) return;
    ShellRef<IShellFolder> desktop;
    if (SUCCEEDED(SHGetDesktopFolder(desktop.Out())))
        rootIdList_ = ParseFolder(desktop.Get(), folder);
    rootDir_ = folder;
}
