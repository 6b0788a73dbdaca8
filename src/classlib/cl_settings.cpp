/*
 * Reads and writes settings in INI files and in the registry. TCustomIniFile builds typed values
 * (integers, booleans, floats, dates, hex-encoded binary) and section queries on the string reads,
 * string writes and name listings that each subclass supplies. TIniFile goes through the Windows
 * private-profile calls, retrying with a growing buffer. TRegistry keeps a root key and at most
 * one open current key, and resolves a path against that key unless the path starts with a
 * backslash. TRegistryIniFile maps each section to a subkey under a base path and opens a
 * short-lived TRegistry for each call, taking its root from its own TRegistry.
 */
#include "cl_settings.h"

#include <windows.h>

#include <vector>

#include "cl_lists.h"
#include "cl_number.h"
#include "cl_streams.h"

namespace {

// The first size ReadProfile tries; it doubles from here: 2048, 4096, 8192 and so on.
constexpr DWORD kInitialBuffer = 2048;

// Accepts both letter cases and returns -1 for any other character. The INI hex integers and
// ReadBinaryStream both use it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Eight digits at most, so the sum fits in 32 bits. An empty digit string fails, which rejects a
// bare "0x". Values from 80000000 up come out negative through the final cast, so "FFFFFFFF" reads
// as -1.
bool TryParseHex(const std::string& digits, int& value) {
    if (digits.empty() || digits.size() > 8) return false;
    uint32_t result = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        result = result * 16 + static_cast<uint32_t>(digit);
    }
    value = static_cast<int>(result);
    return true;
}

// The caller guarantees a non-empty text. A lone sign fails, and so does any character that is not
// a digit.
bool TryParseDecimal(const std::string& text, int& value) {
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        result = result * 10 + (text[i] - '0');
        // Stopping as soon as the value passes 2^31 keeps long long from overflowing on long digit
        // runs. The bound is one above INT_MAX so that "-2147483648" still parses.
        if (result > 2147483648LL) return false;
    }
    if (text[0] == '-') result = -result;
    // A positive 2147483648 got past the loop check and is rejected here.
    if (result > 2147483647LL) return false;
    value = static_cast<int>(result);
    return true;
}

// The INI integer forms: decimal, or hexadecimal after "0x"/"0X".
bool TryParseIniInteger(const AnsiString& text, int& value) {
    const std::string& s = text.str();
    if (s.empty()) return false;
    // "0x1F" gives 31. A sign before the prefix, as in "-0x10", goes to the decimal parser and
    // fails there.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return TryParseHex(s.substr(2), value);
    return TryParseDecimal(s, value);
}

// Calls a profile reader with a growing buffer until the result fits; `slack` is how far
// short of the buffer size a truncated result ends.
template <class Reader> AnsiString ReadProfile(Reader read, DWORD slack) {
    std::vector<char> buffer(kInitialBuffer);
    for (;;) {
        const DWORD length = read(buffer.data(), static_cast<DWORD>(buffer.size()));
        // A result that was cut short ends exactly `slack` below the buffer size: 1 for a single
        // value, 2 for the double-null name lists. With slack 1 and 2048 bytes, a length of 2046
        // fits, while 2047 doubles the buffer and retries.
        if (length + slack < buffer.size()) return AnsiString(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// Splits a double-null-terminated list of names into the string list.
void AddNameList(const AnsiString& names, TStrings* strings) {
    const std::string& bytes = names.str();
    // Empty entries are skipped, the trailing terminators among them, so "a\0b\0\0" adds just "a"
    // and "b".
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        const size_t stop = end == std::string::npos ? bytes.size() : end;
        if (stop > start) strings->Add(AnsiString(bytes.substr(start, stop - start)));
        start = stop + 1;
    }
}

HKEY AsHkey(HKEY__* key) { return reinterpret_cast<HKEY>(key); }
HKEY__* AsKey(HKEY key) { return reinterpret_cast<HKEY__*>(key); }

// ReadValue and ReadBinaryData raise this for a missing value, an unreadable value or one of the
// wrong type.
[[noreturn]] void InvalidDataType(const AnsiString& name) {
    throw ERegistryException("Invalid data type for '" + name + "'");
}

AnsiString StripLeadingBackslash(const AnsiString& path) {
    // AnsiString indexes from 1, so path[1] is the first character. Only one backslash is removed:
    // "\\Software\\X" becomes "Software\\X".
    return (!path.IsEmpty() && path[1] == '\\') ? path.SubString(2, path.Length()) : path;
}

}  // namespace

// ---- TCustomIniFile ----

int TCustomIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident,
                                int defaultValue) {
    int value;
    // A missing key reads as "", which fails to parse. Missing keys and unparsable text both give
    // the default.
    return TryParseIniInteger(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident, int value) {
    WriteString(section, ident, IntToStr(value));
}

bool TCustomIniFile::ReadBool(const AnsiString& section, const AnsiString& ident,
                              bool defaultValue) {
    // Any non-zero integer reads as true, for example "2". Text such as "yes" does not parse and
    // gives the default.
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const AnsiString& section, const AnsiString& ident, bool value) {
    // Written as "1" or "0" so that ReadBool's integer parse reads it back.
    WriteString(section, ident, value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const AnsiString& section, const AnsiString& ident,
                                 double defaultValue) {
    double value;
    return TryStrToFloat(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteFloat(const AnsiString& section, const AnsiString& ident,
                                double value) {
    WriteString(section, ident, FloatToStr(value));
}

TDateTime TCustomIniFile::ReadDate(const AnsiString& section, const AnsiString& ident,
                                   TDateTime defaultValue) {
    TDateTime value;
    // As with the other typed reads, a missing or unparsable value falls back to the default.
    return TryStrToDate(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadTime(const AnsiString& section, const AnsiString& ident,
                                   TDateTime defaultValue) {
    TDateTime value;
    return TryStrToTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

TDateTime TCustomIniFile::ReadDateTime(const AnsiString& section, const AnsiString& ident,
                                       TDateTime defaultValue) {
    TDateTime value;
    return TryStrToDateTime(ReadString(section, ident, ""), value) ? value : defaultValue;
}

void TCustomIniFile::WriteDate(const AnsiString& section, const AnsiString& ident,
                               TDateTime value) {
    WriteString(section, ident, DateToStr(value));
}

void TCustomIniFile::WriteTime(const AnsiString& section, const AnsiString& ident,
                               TDateTime value) {
    WriteString(section, ident, TimeToStr(value));
}

void TCustomIniFile::WriteDateTime(const AnsiString& section, const AnsiString& ident,
                                   TDateTime value) {
    WriteString(section, ident, DateTimeToStr(value));
}

int TCustomIniFile::ReadBinaryStream(const AnsiString& section, const AnsiString& ident,
                                     TStream* value) {
    // Each pair of hex digits becomes one byte. Parsing stops at the first pair that is not hex,
    // and an odd final digit is ignored, so "0A1Fz0" yields 0A and 1F. The byte count is returned.
    const AnsiString hex = ReadString(section, ident, "");
    const std::string& text = hex.str();
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    // Nothing is written to the stream when no byte parsed.
    if (!bytes.empty()) value->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return static_cast<int>(bytes.size());
}

void TCustomIniFile::WriteBinaryStream(const AnsiString& section, const AnsiString& ident,
                                       TStream* value) {
    AnsiString text;
    uint8_t byte;
    while (value->Read(&byte, 1) == 1) text += IntToHex(byte, 2);
    WriteString(section, ident, text);
}

void TCustomIniFile::ReadSectionValues(const AnsiString& section, TStrings* strings) {
    // Lists the section's names first, then makes one ReadString call per name to build
    // "name=value" lines. The target is cleared inside BeginUpdate/EndUpdate.
    TStringList names;
    ReadSection(section, &names);
    strings->BeginUpdate();
    strings->Clear();
    for (int i = 0; i < names.Count(); ++i)
        strings->Add(names[i] + "=" + ReadString(section, names[i], ""));
    strings->EndUpdate();
}

bool TCustomIniFile::SectionExists(const AnsiString& section) {
    TStringList names;
    ReadSection(section, &names);
    // A section that exists but holds no keys also reports false.
    return names.Count() > 0;
}

bool TCustomIniFile::ValueExists(const AnsiString& section, const AnsiString& ident) {
    TStringList names;
    ReadSection(section, &names);
    // Lists the whole section and looks the name up in that list, rather than reading the value.
    return names.IndexOf(ident) >= 0;
}

// ---- TIniFile ----

AnsiString TIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                const AnsiString& defaultValue) {
    return ReadProfile(
        [&](char* buffer, DWORD size) {
            // The default is handed to the system, which returns it for a missing key. FileName()
            // is asked again on each retry.
            return GetPrivateProfileStringA(section.c_str(), ident.c_str(), defaultValue.c_str(),
                                            buffer, size, FileName().c_str());
        },
        1);
}

void TIniFile::WriteString(const AnsiString& section, const AnsiString& ident,
                           const AnsiString& value) {
    // Only this call and EraseSection raise on failure. DeleteKey and UpdateFile ignore the
    // result.
    if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(),
                                    FileName().c_str()))
        throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::ReadSection(const AnsiString& section, TStrings* strings) {
    const AnsiString names = ReadProfile(
        [&](char* buffer, DWORD size) {
            // A null key name makes the system return all key names of the section as a
            // double-null-terminated list, hence slack 2.
            return GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, size,
                                            FileName().c_str());
        },
        2);
    strings->BeginUpdate();
    strings->Clear();
    AddNameList(names, strings);
    strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* strings) {
    const AnsiString names = ReadProfile(
        [&](char* buffer, DWORD size) {
            // Section names also come back double-null-terminated, so slack is 2 here as well.
            return GetPrivateProfileSectionNamesA(buffer, size, FileName().c_str());
        },
        2);
    strings->BeginUpdate();
    strings->Clear();
    AddNameList(names, strings);
    strings->EndUpdate();
}

void TIniFile::EraseSection(const AnsiString& section) {
    // A null key name removes the whole section with all its keys.
    if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, FileName().c_str()))
        throw EIniFileException("Unable to write to " + FileName());
}

void TIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    // A null value removes the key. Failure, including a missing key, is ignored.
    WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, FileName().c_str());
}

void TIniFile::UpdateFile() {
    // The all-null call asks the system to flush its cached copy of the file to disk.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, FileName().c_str());
}

// ---- TRegistry ----

TRegistry::TRegistry() : TRegistry(KEY_ALL_ACCESS) {}

// Starts under HKEY_CURRENT_USER with no current key open.
TRegistry::TRegistry(unsigned long access) : rootKey_(AsKey(HKEY_CURRENT_USER)), access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY__* rootKey) {
    // Closed first, so the current key always lies under the root in use.
    CloseKey();
    rootKey_ = rootKey;
}

HKEY__* TRegistry::BaseKeyFor(const AnsiString& key, AnsiString& relative) const {
    const bool absolute = !key.IsEmpty() && key[1] == '\\';
    relative = StripLeadingBackslash(key);
    // A leading backslash, or having no open key, resolves against the root; otherwise the path is
    // relative to the current key. With "Software\\A" open, "B" opens Software\\A\\B, while "\\B"
    // opens B under the root.
    return (absolute || !currentKey_) ? rootKey_ : currentKey_;
}

HKEY__* TRegistry::OpenSubKey(const AnsiString& key, bool canCreate, unsigned long access) {
    AnsiString relative;
    HKEY base = AsHkey(BaseKeyFor(key, relative));
    HKEY result = nullptr;
    // RegCreateKeyExA also opens a key that already exists, so canCreate never fails just because
    // the key is there.
    const LONG status =
        canCreate ? RegCreateKeyExA(base, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    access, nullptr, &result, nullptr)
                  : RegOpenKeyExA(base, relative.c_str(), 0, access, &result);
    // The error code is dropped: callers only see a null handle.
    return status == ERROR_SUCCESS ? AsKey(result) : nullptr;
}

void TRegistry::ChangeKey(HKEY__* key, const AnsiString& path) {
    const bool absolute = !path.IsEmpty() && path[1] == '\\';
    const AnsiString relative = StripLeadingBackslash(path);
    // newPath must be computed before CloseKey, which clears currentPath_. With "Software\\A"
    // current, "B" gives "Software\\A\\B", "\\C" gives "C" and "" keeps "Software\\A".
    const AnsiString newPath = (absolute || currentPath_.IsEmpty())
                                   ? relative
                                   : (relative.IsEmpty() ? currentPath_ : currentPath_ + "\\" + relative);
    CloseKey();
    currentKey_ = key;
    currentPath_ = newPath;
}

bool TRegistry::OpenKey(const AnsiString& key, bool canCreate) {
    // The new key is opened before ChangeKey closes the old one, because a relative path is
    // resolved against that old key.
    HKEY__* opened = OpenSubKey(key, canCreate, access_);
    if (!opened) return false;
    ChangeKey(opened, key);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const AnsiString& key) {
    // Always KEY_READ, whatever access the object was constructed with.
    HKEY__* opened = OpenSubKey(key, false, KEY_READ);
    if (!opened) return false;
    ChangeKey(opened, key);
    return true;
}

void TRegistry::CloseKey() {
    if (currentKey_) RegCloseKey(AsHkey(currentKey_));
    currentKey_ = nullptr;
    currentPath_ = AnsiString();
}

// Opens and closes at once; the current key and path are left unchanged.
bool TRegistry::KeyExists(const AnsiString& key) {
    HKEY__* opened = OpenSubKey(key, false, KEY_READ);
    if (opened) RegCloseKey(AsHkey(opened));
    return opened != nullptr;
}

bool TRegistry::CreateKey(const AnsiString& key) {
    // Also true for a key that already existed. The handle is closed, so the current key does not
    // change.
    HKEY__* created = OpenSubKey(key, true, access_);
    if (created) RegCloseKey(AsHkey(created));
    return created != nullptr;
}

// A key that still has subkeys cannot be deleted, so the children are removed first, deepest
// first. They go through a temporary TRegistry whose current key is the doomed handle, which that
// object's destructor closes. If the open fails, the delete is still tried. The result reports
// only the final RegDeleteKeyA.
bool TRegistry::DeleteKey(const AnsiString& key) {
    AnsiString relative;
    HKEY base = AsHkey(BaseKeyFor(key, relative));
    HKEY doomed = nullptr;
    if (RegOpenKeyExA(base, relative.c_str(), 0, KEY_ALL_ACCESS, &doomed) == ERROR_SUCCESS) {
        TRegistry children(KEY_ALL_ACCESS);
        children.currentKey_ = AsKey(doomed);
        TStringList names;
        // All names are collected before any deletion, since deleting keys would shift the
        // enumeration indices.
        children.GetKeyNames(&names);
        for (int i = 0; i < names.Count(); ++i) children.DeleteKey(names[i]);
    }
    return RegDeleteKeyA(base, relative.c_str()) == ERROR_SUCCESS;
}

bool TRegistry::HasSubKeys() {
    DWORD subKeys = 0;
    // False with no open key or when the query fails.
    return currentKey_ &&
           RegQueryInfoKeyA(AsHkey(currentKey_), nullptr, nullptr, nullptr, &subKeys, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subKeys > 0;
}

void TRegistry::GetKeyNames(TStrings* strings) {
    strings->Clear();
    if (!currentKey_) return;
    // 256 characters covers the longest registry key name plus its terminator. The length passed
    // in counts characters; the length returned excludes the null.
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(name);
        if (RegEnumKeyExA(AsHkey(currentKey_), i, name, &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS)
            break;
        strings->Add(AnsiString(name, static_cast<int>(length)));
    }
}

void TRegistry::GetValueNames(TStrings* strings) {
    strings->Clear();
    if (!currentKey_) return;
    // 16384 characters covers the longest value name plus its terminator.
    std::vector<char> name(16384);
    for (DWORD i = 0;; ++i) {
        DWORD length = static_cast<DWORD>(name.size());
        if (RegEnumValueA(AsHkey(currentKey_), i, name.data(), &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS)
            break;
        strings->Add(AnsiString(name.data(), static_cast<int>(length)));
    }
}

// True for any existing value, zero-length ones included.
bool TRegistry::ValueExists(const AnsiString& name) { return GetDataSize(name) >= 0; }

bool TRegistry::DeleteValue(const AnsiString& name) {
    return currentKey_ && RegDeleteValueA(AsHkey(currentKey_), name.c_str()) == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(const AnsiString& name) {
    DWORD type = REG_NONE;
    if (!currentKey_ || RegQueryValueExA(AsHkey(currentKey_), name.c_str(), nullptr, &type,
                                         nullptr, nullptr) != ERROR_SUCCESS)
        return rdUnknown;
    // Every other type maps to rdUnknown, for example REG_MULTI_SZ or REG_QWORD, and so does a
    // missing value.
    switch (type) {
    case REG_SZ: return rdString;
    case REG_EXPAND_SZ: return rdExpandString;
    case REG_DWORD: return rdInteger;
    case REG_BINARY: return rdBinary;
    default: return rdUnknown;
    }
}

int TRegistry::GetDataSize(const AnsiString& name) {
    DWORD size = 0;
    if (!currentKey_ || RegQueryValueExA(AsHkey(currentKey_), name.c_str(), nullptr, nullptr,
                                         nullptr, &size) != ERROR_SUCCESS)
        return -1;
    return static_cast<int>(size);
}

void TRegistry::ReadValue(const AnsiString& name, void* buffer, int& size,
                          unsigned long expectedType) {
    DWORD type = REG_NONE;
    DWORD length = static_cast<DWORD>(size);
    const LONG status = currentKey_ ? RegQueryValueExA(AsHkey(currentKey_), name.c_str(), nullptr,
                                                       &type, static_cast<BYTE*>(buffer), &length)
                                    : ERROR_INVALID_HANDLE;
    const bool stringWanted = expectedType == REG_SZ;
    const bool typeOk = type == expectedType || (stringWanted && type == REG_EXPAND_SZ);
    if (status != ERROR_SUCCESS || !typeOk) InvalidDataType(name);
    size = static_cast<int>(length);
}

AnsiString TRegistry::ReadString(const AnsiString& name) {
    const int size = GetDataSize(name);
    // A missing value gives an empty string here, whereas ReadInteger raises.
    if (size < 0) return AnsiString();
    // One extra zero byte terminates data stored without a null. The trailing nulls are then
    // trimmed: "abc" stored as 4 bytes comes back with length 3.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    int length = size;
    ReadValue(name, buffer.data(), length, REG_SZ);
    while (length > 0 && buffer[length - 1] == '\0') --length;
    return AnsiString(buffer.data(), length);
}

int TRegistry::ReadInteger(const AnsiString& name) {
    DWORD value = 0;
    int size = sizeof(value);
    // Raises unless the value exists and is a REG_DWORD.
    ReadValue(name, &value, size, REG_DWORD);
    return static_cast<int>(value);
}

bool TRegistry::ReadBool(const AnsiString& name) { return ReadInteger(name) != 0; }

int TRegistry::ReadBinaryData(const AnsiString& name, void* buffer, int bufferSize) {
    const TRegDataType type = GetDataType(name);
    const int size = GetDataSize(name);
    // Data larger than the buffer raises rather than being truncated. The return value is the
    // number of bytes copied.
    if ((type != rdBinary && type != rdUnknown) || size < 0 || size > bufferSize)
        InvalidDataType(name);
    int length = bufferSize;
    ReadValue(name, buffer, length, REG_BINARY);
    return length;
}

void TRegistry::WriteValue(const AnsiString& name, const void* data, int size,
                           unsigned long type) {
    // A negative size names no data: the system would read far past the caller's buffer.
    if (!currentKey_ || size < 0 ||
        RegSetValueExA(AsHkey(currentKey_), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                       static_cast<DWORD>(size)) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::WriteString(const AnsiString& name, const AnsiString& value) {
    // Length()+1 stores the terminating null along with the text.
    WriteValue(name, value.c_str(), value.Length() + 1, REG_SZ);
}

void TRegistry::WriteExpandString(const AnsiString& name, const AnsiString& value) {
    WriteValue(name, value.c_str(), value.Length() + 1, REG_EXPAND_SZ);
}

void TRegistry::WriteInteger(const AnsiString& name, int value) {
    // A negative int is stored as its 32-bit pattern, and ReadInteger casts it back: -1
    // round-trips through 0xFFFFFFFF.
    const DWORD data = static_cast<DWORD>(value);
    WriteValue(name, &data, sizeof(data), REG_DWORD);
}

void TRegistry::WriteBool(const AnsiString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteBinaryData(const AnsiString& name, const void* buffer, int bufferSize) {
    WriteValue(name, buffer, bufferSize, REG_BINARY);
}

// ---- TRegistryIniFile ----

TRegistryIniFile::TRegistryIniFile(const AnsiString& keyName)
    : TRegistryIniFile(keyName, KEY_ALL_ACCESS) {}

TRegistryIniFile::TRegistryIniFile(const AnsiString& keyName, unsigned long access)
    : TCustomIniFile(keyName), registry_(new TRegistry(access)),
      basePath_(StripLeadingBackslash(keyName)) {
    // With KEY_SET_VALUE the base key is created if it is missing; otherwise it is opened
    // read-only. A failed open is ignored and leaves registry_ with no current key.
    const bool canWrite = (access & KEY_SET_VALUE) != 0;
    if (canWrite)
        registry_->OpenKey("\\" + basePath_, true);
    else
        registry_->OpenKeyReadOnly("\\" + basePath_);
}

TRegistryIniFile::~TRegistryIniFile() { registry_->Free(); }

// Every section path is absolute from the root of registry_: "\\base\\section", or the base key
// itself for an empty section. This makes it independent of any key the temporary registry had
// open.
bool TRegistryIniFile::OpenSection(TRegistry& registry, const AnsiString& section,
                                   bool canCreate) const {
    registry.SetRootKey(registry_->RootKey());
    const AnsiString path = "\\" + basePath_ + (section.IsEmpty() ? "" : "\\" + section);
    return registry.OpenKey(path, canCreate);
}

AnsiString TRegistryIniFile::ReadString(const AnsiString& section, const AnsiString& ident,
                                        const AnsiString& defaultValue) {
    TRegistry registry(KEY_READ);
    // Works through a read-only registry. A DWORD value is rendered as decimal text. Binary and
    // other types give the default.
    if (!OpenSection(registry, section, false) || !registry.ValueExists(ident))
        return defaultValue;
    switch (registry.GetDataType(ident)) {
    case rdString:
    case rdExpandString: return registry.ReadString(ident);
    case rdInteger: return IntToStr(registry.ReadInteger(ident));
    default: return defaultValue;
    }
}

void TRegistryIniFile::WriteString(const AnsiString& section, const AnsiString& ident,
                                   const AnsiString& value) {
    // Writes use the same access as the constructor; if the section key cannot be created, the
    // call raises.
    TRegistry registry(registry_->Access());
    if (!OpenSection(registry, section, true))
        throw ERegistryException("Failed to create key " + section);
    registry.WriteString(ident, value);
}

int TRegistryIniFile::ReadInteger(const AnsiString& section, const AnsiString& ident,
                                  int defaultValue) {
    TRegistry registry(KEY_READ);
    // A DWORD value is read directly. Anything else falls back to the base parse of ReadString's
    // text, so the string "0x10" reads as 16.
    if (OpenSection(registry, section, false) && registry.GetDataType(ident) == rdInteger)
        return registry.ReadInteger(ident);
    return TCustomIniFile::ReadInteger(section, ident, defaultValue);
}

void TRegistryIniFile::WriteInteger(const AnsiString& section, const AnsiString& ident,
                                    int value) {
    TRegistry registry(registry_->Access());
    if (!OpenSection(registry, section, true))
        throw ERegistryException("Failed to create key " + section);
    registry.WriteInteger(ident, value);
}

void TRegistryIniFile::ReadSection(const AnsiString& section, TStrings* strings) {
    TRegistry registry(KEY_READ);
    strings->Clear();
    // A section's names are the value names of its subkey. A missing section leaves the list
    // empty.
    if (OpenSection(registry, section, false)) registry.GetValueNames(strings);
}

void TRegistryIniFile::ReadSections(TStrings* strings) {
    TRegistry registry(KEY_READ);
    strings->Clear();
    // The sections are the subkeys of the base key.
    if (OpenSection(registry, "", false)) registry.GetKeyNames(strings);
}

void TRegistryIniFile::EraseSection(const AnsiString& section) {
    TRegistry registry(registry_->Access());
    registry.SetRootKey(registry_->RootKey());
    // Deletes the section's subkey and all keys below it; the result is ignored.
    registry.DeleteKey("\\" + basePath_ + "\\" + section);
}

void TRegistryIniFile::DeleteKey(const AnsiString& section, const AnsiString& ident) {
    TRegistry registry(registry_->Access());
    // Removes one value. A missing section or value is ignored.
    if (OpenSection(registry, section, false)) registry.DeleteValue(ident);
}
