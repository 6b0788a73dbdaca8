/*
 * Offers one settings store that is either an INI file or a registry key, chosen by PathType,
 * behind the TCustomIniFile interface. Changing Path, PathType, RegKey or RegAccess only flags a
 * refresh; the next read or write goes through CheckAccess, which frees the old store, resolves a
 * default path when none is set, opens the new store and writes the resolved path back. The access
 * methods then forward to whichever store is open, except that registry section values are listed
 * by reading the key directly. The property registration at the end lets forms stream these
 * settings.
 */
#include "UiRegIniFile.h"

#include <algorithm>

#include "cl_forms.h"
#include "cl_lists.h"
#include "cl_sys.h"

namespace {

// One mask per TUiRegAccessKey position; RegAccessMask ORs the entries whose bits are set.
const unsigned long AccessMasks[] = {0x0001, 0x0002, 0x0004, 0x0008, 0x0010,
                                     0x0020, 0x20019, 0x20006, 0x20019, 0xF003F};

// Used when a registry path is empty: the application title, or failing that the executable's name
// without extension, under a fixed prefix; Demo.exe with no title gives \Software\Temp\Demo.
AnsiString DefaultRegistryPath() {
    AnsiString title = Application ? Application->Title() : AnsiString();
    if (title.IsEmpty()) title = ChangeFileExt(ExtractFileName(ExeFileName()), "");
    return "\\Software\\Temp\\" + title;
}

// Two hex digits and a space per byte: 0x01 and 0xAB give "01 AB ", trailing space included; no
// bytes give an empty string.
AnsiString BinaryText(const std::vector<uint8_t>& bytes) {
    AnsiString text;
    for (uint8_t byte : bytes) text += IntToHex(byte, 2) + " ";
    return text;
}

}  // namespace

// The key's enum position is added to a fixed base, and the sum goes through LONG so that on
// 64-bit builds LONG_PTR sign-extends it: key 1 gives 0x80000001, widened to 0xFFFFFFFF80000001.
HKEY RegKeyRoot(TUiRegKey key) {
    return reinterpret_cast<HKEY>(static_cast<LONG_PTR>(static_cast<LONG>(0x80000000u + key)));
}

// Tests each bit position from keyQueryValue to keyAllAccess and ORs in that position's table
// entry; bits outside that range are ignored, and an empty set gives 0.
unsigned long RegAccessMask(TUiRegAccess access) {
    unsigned long mask = 0;
    for (int key = keyQueryValue; key <= keyAllAccess; ++key)
        if (access & (1u << key)) mask |= AccessMasks[key];
    return mask;
}

TUiRegIniFile::TUiRegIniFile(TComponent* owner) : TComponent(owner) {}

// Frees whichever store is open.
TUiRegIniFile::~TUiRegIniFile() { CloseStore(); }

void TUiRegIniFile::SetPath(const AnsiString& path) {
    // Only marks the store stale; nothing reopens until the next access through CheckAccess, so
    // several settings can change before one reopen.
    if (StoreChanged(path_, path)) refresh_ = true;
}

void TUiRegIniFile::SetPathType(TUiPathType pathType) {
    if (StoreChanged(pathType_, pathType)) refresh_ = true;
}

void TUiRegIniFile::SetRegKey(TUiRegKey regKey) {
    if (StoreChanged(regKey_, regKey)) refresh_ = true;
}

void TUiRegIniFile::SetRegAccess(TUiRegAccess regAccess) {
    if (StoreChanged(regAccess_, regAccess)) refresh_ = true;
}

void TUiRegIniFile::CloseStore() {
    // Both pointers are deleted and nulled, and deleting a null pointer does nothing, so a second
    // call or a call with no store open is harmless.
    delete iniFile_;
    iniFile_ = nullptr;
    delete regIniFile_;
    regIniFile_ = nullptr;
}

TCustomIniFile* TUiRegIniFile::CheckAccess() {
    if (refresh_) {
        CloseStore();
        AnsiString path = path_;
        if (pathType_ == ptRegistry) {
            // With no path the registry store uses DefaultRegistryPath; its access mask comes from
            // RegAccess.
            if (path.IsEmpty()) path = DefaultRegistryPath();
            const unsigned long mask = RegAccessMask(regAccess_);
            regIniFile_ = new TRegistryIniFile(path, mask);
            TRegistry* registry = regIniFile_->RegIniFile();
            // The root is set and the key opened, created if missing, after construction.
            // AnsiString indexes from 1, so path[1] is the first character, and a path without a
            // leading backslash gets one: Software\App becomes \Software\App.
            registry->SetRootKey(RegKeyRoot(regKey_));
            const AnsiString absolute = path.IsEmpty() || path[1] != '\\' ? "\\" + path : path;
            registry->OpenKey(absolute, true);
        } else {
            // With no path the INI file takes the executable's path and name with .ini in place of
            // its extension: Demo.exe gives Demo.ini in the same folder.
            if (path.IsEmpty()) path = ChangeFileExt(ExeFileName(), ".ini");
            iniFile_ = new TIniFile(path);
        }
        // Assigned directly rather than through SetPath, so the resolved default becomes the Path
        // property without flagging another refresh.
        path_ = path;
        refresh_ = false;
    }
    return pathType_ == ptRegistry ? static_cast<TCustomIniFile*>(regIniFile_) : iniFile_;
}

// Like every forwarding method below, this runs CheckAccess first, so any call may reopen the
// store.
bool TUiRegIniFile::SectionExists(const AnsiString& section) {
    return CheckAccess()->SectionExists(section);
}
bool TUiRegIniFile::ValueExists(const AnsiString& section, const AnsiString& name) {
    return CheckAccess()->ValueExists(section, name);
}
bool TUiRegIniFile::ReadBool(const AnsiString& section, const AnsiString& name, bool def) {
    return CheckAccess()->ReadBool(section, name, def);
}
void TUiRegIniFile::WriteBool(const AnsiString& section, const AnsiString& name, bool value) {
    CheckAccess()->WriteBool(section, name, value);
}
int TUiRegIniFile::ReadInteger(const AnsiString& section, const AnsiString& name, int def) {
    return CheckAccess()->ReadInteger(section, name, def);
}
void TUiRegIniFile::WriteInteger(const AnsiString& section, const AnsiString& name, int value) {
    CheckAccess()->WriteInteger(section, name, value);
}
AnsiString TUiRegIniFile::ReadString(const AnsiString& section, const AnsiString& name,
                                     const AnsiString& def) {
    return CheckAccess()->ReadString(section, name, def);
}
void TUiRegIniFile::WriteString(const AnsiString& section, const AnsiString& name,
                                const AnsiString& value) {
    CheckAccess()->WriteString(section, name, value);
}
double TUiRegIniFile::ReadFloat(const AnsiString& section, const AnsiString& name, double def) {
    return CheckAccess()->ReadFloat(section, name, def);
}
void TUiRegIniFile::WriteFloat(const AnsiString& section, const AnsiString& name, double value) {
    CheckAccess()->WriteFloat(section, name, value);
}
TDateTime TUiRegIniFile::ReadDate(const AnsiString& section, const AnsiString& name,
                                  TDateTime def) {
    return CheckAccess()->ReadDate(section, name, def);
}
void TUiRegIniFile::WriteDate(const AnsiString& section, const AnsiString& name,
                              TDateTime value) {
    CheckAccess()->WriteDate(section, name, value);
}
TDateTime TUiRegIniFile::ReadTime(const AnsiString& section, const AnsiString& name,
                                  TDateTime def) {
    return CheckAccess()->ReadTime(section, name, def);
}
void TUiRegIniFile::WriteTime(const AnsiString& section, const AnsiString& name,
                              TDateTime value) {
    CheckAccess()->WriteTime(section, name, value);
}
TDateTime TUiRegIniFile::ReadDateTime(const AnsiString& section, const AnsiString& name,
                                      TDateTime def) {
    return CheckAccess()->ReadDateTime(section, name, def);
}
void TUiRegIniFile::WriteDateTime(const AnsiString& section, const AnsiString& name,
                                  TDateTime value) {
    CheckAccess()->WriteDateTime(section, name, value);
}
int TUiRegIniFile::ReadBinaryStream(const AnsiString& section, const AnsiString& name,
                                    TStream* value) {
    return CheckAccess()->ReadBinaryStream(section, name, value);
}
void TUiRegIniFile::WriteBinaryStream(const AnsiString& section, const AnsiString& name,
                                      TStream* value) {
    CheckAccess()->WriteBinaryStream(section, name, value);
}
void TUiRegIniFile::ReadSection(const AnsiString& section, TStrings* strings) {
    CheckAccess()->ReadSection(section, strings);
}
void TUiRegIniFile::ReadSections(TStrings* strings) { CheckAccess()->ReadSections(strings); }
void TUiRegIniFile::EraseSection(const AnsiString& section) {
    CheckAccess()->EraseSection(section);
}
void TUiRegIniFile::DeleteKey(const AnsiString& section, const AnsiString& name) {
    CheckAccess()->DeleteKey(section, name);
}

void TUiRegIniFile::ReadSectionValues(const AnsiString& section, TStrings* strings) {
    // CheckAccess runs even for the registry so that path_ holds the resolved default before
    // ReadRegistrySectionValues builds its key from it; the registry store itself is not used
    // here.
    TCustomIniFile* store = CheckAccess();
    if (pathType_ == ptRegistry)
        ReadRegistrySectionValues(section, strings);
    else
        store->ReadSectionValues(section, strings);
}

void TUiRegIniFile::ReadRegistrySectionValues(const AnsiString& section, TStrings* strings) {
    TRegistry registry(KEY_ALL_ACCESS);
    registry.SetRootKey(RegKeyRoot(regKey_));
    AnsiString key = path_;
    // path_ and the section are joined by one backslash and a leading one is added: path
    // \Software\Temp\Demo and section Main give \Software\Temp\Demo\Main, and an empty path gives
    // \Main.
    if (key.IsEmpty() || key[key.Length()] != '\\') key += "\\";
    key += section;
    if (key[1] != '\\') key = "\\" + key;
    // OpenKey is told not to create, so a missing section leaves strings untouched.
    if (!registry.OpenKey(key, false)) return;
    registry.CloseKey();
    registry.OpenKey(key, false);
    TStringList names;
    registry.GetValueNames(&names);
    // Value names are sorted, so lines come in name order rather than the registry's.
    names.Sort();
    // Every BeginUpdate is matched by EndUpdate, on the normal path after the loop and in the
    // catch before rethrowing.
    strings->BeginUpdate();
    try {
        for (int i = 0; i < names.Count(); ++i) {
            const AnsiString name = names.Strings(i);
            // The key's default value is shown by its type like any other value: read as a
            // string, a number stored there would raise instead of giving its line.
            const AnsiString shown = name.IsEmpty() ? AnsiString("Default") : name;
            switch (registry.GetDataType(name)) {
            case rdString:
            case rdExpandString: strings->Add(shown + "=" + registry.ReadString(name)); break;
            // An integer value gives its decimal text, such as Count=42.
            case rdInteger: strings->Add(shown + "=" + IntToStr(registry.ReadInteger(name))); break;
            case rdBinary: {
                // A data size below zero becomes an empty buffer and the read is skipped, leaving
                // nothing after the equals sign.
                std::vector<uint8_t> bytes(std::max(registry.GetDataSize(name), 0));
                if (!bytes.empty())
                    registry.ReadBinaryData(name, bytes.data(), static_cast<int>(bytes.size()));
                strings->Add(shown + "=" + BinaryText(bytes));
                break;
            }
            // Any other type still gets a line, so each value name appears exactly once.
            default: strings->Add(shown + "=Unknown Data Type"); break;
            }
        }
    } catch (...) {
        strings->EndUpdate();
        throw;
    }
    strings->EndUpdate();
}

namespace {

// The identifiers of TUiRegAccessKey, as form streams write them.
const std::vector<AnsiString>& RegAccessKeyNames() {
    // A local static built on first call, so the registration below gets a list that lasts for the
    // program's life.
    static const std::vector<AnsiString> names = {
        "keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys", "keyNotify",
        "keyCreateLink", "keyRead", "keyWrite", "keyExecute", "keyAllAccess"};
    return names;
}

// The store's published properties, for the component streams.
const bool regIniFilePropertiesRegistered = [] {
    using C = TUiRegIniFile;
    // Registered during static initialisation, with an INI file under the current user's key as
    // the defaults.
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("Path", &C::Path, &C::SetPath));
    RegisterProperty(meta, EnumProperty<C>("PathType", &C::PathType, &C::SetPathType,
                                           {"ptIniFile", "ptRegistry"}, ptIniFile));
    RegisterProperty(meta, EnumProperty<C>("RegKey", &C::RegKey, &C::SetRegKey,
                                           {"hkeyClassesRoot", "hkeyCurrentUser",
                                            "hkeyLocalMachine", "hkeyUsers",
                                            "hkeyPerformanceData", "hkeyCurrentConfig",
                                            "hkeyDynData"},
                                           hkeyCurrentUser));
    RegisterProperty(meta, BitSetProperty<C>("RegAccess", &C::RegAccess, &C::SetRegAccess,
                                             RegAccessKeyNames(), DefaultRegAccess));
    RegisterClass(TUiRegIniFile::StaticClass());
    return true;
}();

}  // namespace
