/*
 * Creates and resolves shell shortcut files through the shell link object, and finds the COM class
 * registered for a file type in the classes root. Each shortcut call builds a TShellLink, which
 * calls ShellComStartup, creates the link, asks it for its persist-file interface and releases
 * both when it goes out of scope. A failed step leaves its HRESULT in Result(), and the callers
 * return it before touching either interface. Writing copies the fields that TLinkData's options
 * select into the link and saves it; reading loads, resolves, then reads every field back and
 * marks all options as set.
 */
#include "UiShellLinks.h"

#include "UiShellUtils.h"
#include "cl_settings.h"
#include "cl_sys.h"

namespace {

// The shell link object with its persist-file interface, both released with the guard.
class TShellLink {
public:
    // Each step runs only if the one before succeeded, so result_ holds the first failure, and an
    // interface never obtained stays null and is not released.
    TShellLink() {
        ShellComStartup();
        result_ = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IShellLinkA, reinterpret_cast<void**>(&link_));
        if (SUCCEEDED(result_))
            result_ = link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
    }
    // A copy would release the same two interfaces a second time.
    TShellLink(const TShellLink&) = delete;
    TShellLink& operator=(const TShellLink&) = delete;
    ~TShellLink() {
        if (file_) file_->Release();
        if (link_) link_->Release();
    }
    HRESULT Result() const { return result_; }
    IShellLink_NRC* Link() const { return link_; }
    IPersistFile* File() const { return file_; }

private:
    HRESULT result_;
    IShellLink_NRC* link_ = nullptr;
    IPersistFile* file_ = nullptr;
};

bool Has(const TLinkDataOptions& options, TLinkDataOption option) {
    return options.count(option) != 0;
}

// The path is always written; every other field only when its option is in data.Options, so a
// TLinkData with only PathName set writes a bare link. The setters' results are not returned: only
// Save's HRESULT reaches the caller.
void WriteLinkFields(IShellLink_NRC* link, const TLinkData& data) {
    link->SetPath(data.PathName.c_str());
    if (Has(data.Options, ldoUseDesc)) link->SetDescription(data.Desc.c_str());
    if (Has(data.Options, ldoUseArgs)) link->SetArguments(data.Args.c_str());
    if (Has(data.Options, ldoUseIcon))
        link->SetIconLocation(data.IconPath.c_str(), data.IconIndex);
    if (Has(data.Options, ldoUseWorkDir)) link->SetWorkingDirectory(data.WorkingDir.c_str());
    if (Has(data.Options, ldoUseHotKey)) link->SetHotkey(data.HotKey);
    if (Has(data.Options, ldoUseShowCmd)) link->SetShowCmd(data.ShowCmd);
}

// A text the link writes into a buffer of MAX_PATH + 1 characters.
template <class Read> AnsiString ReadLinkText(Read read) {
    // Zero-filled, so the text ends at the first null even when the getter writes nothing; the
    // size passed counts the terminator's room.
    char buffer[MAX_PATH + 1] = {};
    read(buffer, MAX_PATH + 1);
    return AnsiString(buffer);
}

// GetPath also fills data.FindData with the target's file data. All options are set afterwards, so
// passing the record read to CreateShortcut writes back every field.
void ReadLinkFields(IShellLink_NRC* link, TLinkData& data) {
    data.PathName = ReadLinkText([&](char* buffer, int size) {
        link->GetPath(buffer, size, &data.FindData, 0);
    });
    data.Args = ReadLinkText([&](char* buffer, int size) { link->GetArguments(buffer, size); });
    data.Desc = ReadLinkText([&](char* buffer, int size) { link->GetDescription(buffer, size); });
    data.IconPath = ReadLinkText([&](char* buffer, int size) {
        link->GetIconLocation(buffer, size, &data.IconIndex);
    });
    data.WorkingDir = ReadLinkText(
        [&](char* buffer, int size) { link->GetWorkingDirectory(buffer, size); });
    link->GetShowCmd(&data.ShowCmd);
    link->GetHotkey(&data.HotKey);
    data.Options = {ldoUseDesc, ldoUseArgs, ldoUseIcon, ldoUseWorkDir, ldoUseHotKey,
                    ldoUseShowCmd};
}

// Without user interface the link gets no owner and the no-UI flag in the low word (the high
// word, the search time, 0: the system's default); with it, the owner and no flags.
HRESULT ResolveLink(IShellLink_NRC* link, bool noUI, HWND owner) {
    return noUI ? link->Resolve(nullptr, SLR_NO_UI) : link->Resolve(owner, 0);
}

// The text goes to wide form through ShellWideText with a limit of 79, and the result is true only
// when CLSIDFromString accepts it.
bool ParseClsid(const AnsiString& text, CLSID& clsid) {
    std::wstring wide = ShellWideText(text, 79);
    return SUCCEEDED(CLSIDFromString(&wide[0], &clsid));
}

// The default value of the open key's "CLSID" subkey, parsed.
bool ClsidFromSubkey(TRegistry& registry, CLSID& clsid) {
    // Opening the subkey makes it the registry's current key, so the caller's key is no longer
    // current afterwards.
    return registry.OpenKeyReadOnly("CLSID") && ParseClsid(registry.ReadString(""), clsid);
}

}  // namespace

// The file name goes to wide text within MAX_PATH; TRUE makes the saved file the link's current
// file.
HRESULT CreateShortcut(const AnsiString& linkFileName, const TLinkData& data) {
    TShellLink shellLink;
    if (FAILED(shellLink.Result())) return shellLink.Result();
    WriteLinkFields(shellLink.Link(), data);
    const std::wstring fileName = ShellWideText(linkFileName, MAX_PATH);
    return shellLink.File()->Save(fileName.c_str(), TRUE);
}

HRESULT CreateQuickShortcut(const AnsiString& linkFileName, const AnsiString& targetFileName) {
    TLinkData data;
    data.PathName = targetFileName;
    data.Desc = targetFileName;
    data.WorkingDir = ExtractFilePath(targetFileName);
    data.Options = {ldoUseDesc, ldoUseWorkDir};
    return CreateShortcut(linkFileName, data);
}

// Load, then resolve, then read: the fields describe the target as resolution found it. Any
// failure returns at once and leaves data's fields as they were. IdList is cleared only after the
// fields are read, and the caller frees it only when GetIDList succeeded.
HRESULT ResolveShortcut(const AnsiString& linkFileName, TLinkData& data, bool wantIdList,
                        HWND owner) {
    TShellLink shellLink;
    HRESULT result = shellLink.Result();
    if (FAILED(result)) return result;
    const std::wstring fileName = ShellWideText(linkFileName, MAX_PATH);
    result = shellLink.File()->Load(fileName.c_str(), STGM_READ);
    if (FAILED(result)) return result;
    result = ResolveLink(shellLink.Link(), data.NoUI, owner);
    if (FAILED(result)) return result;
    ReadLinkFields(shellLink.Link(), data);
    data.IdList = nullptr;
    if (wantIdList) result = shellLink.Link()->GetIDList(&data.IdList);
    return result;
}

// Three routes, in order: a default value starting with "clsid\" (any case) parsed from its
// seventh character; else the key's own CLSID subkey; else the default value taken as a program
// identifier whose CLSID subkey is read. A "clsid\" value that fails to parse returns false
// without trying the other routes.
bool UiClsidFromFileType(const AnsiString& fileType, CLSID& clsid) {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CLASSES_ROOT);
    if (!registry.KeyExists(fileType) || !registry.OpenKeyReadOnly(fileType)) return false;
    const AnsiString value = registry.ReadString("");
    if (SameText(value.SubString(1, 6), "clsid\\"))
        return ParseClsid(value.SubString(7, 255), clsid);
    if (registry.KeyExists("CLSID")) return ClsidFromSubkey(registry, clsid);
    // Back at the root, so the program identifier opens as a key of HKEY_CLASSES_ROOT and not
    // below the file type's key.
    registry.CloseKey();
    // An empty value names no program identifier: opening it would open the classes root.
    if (value.IsEmpty() || !registry.KeyExists(value) || !registry.OpenKeyReadOnly(value))
        return false;
    return registry.KeyExists("CLSID") && ClsidFromSubkey(registry, clsid);
}
