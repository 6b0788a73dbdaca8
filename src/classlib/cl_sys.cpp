/*
 * Wraps Windows calls for file paths, files, directories, system version, error text and resource
 * loading behind AnsiString helpers. The path helpers treat LastDelimiter's result as a 1-based
 * position, with 0 meaning none was found, and accept both slash kinds plus the drive colon as
 * separators. The system version is read once when the program starts and is exposed through the
 * Win32 globals that the version checks read. Resource loaders search a list of modules in order,
 * starting with the executable's own module. File writes go through a temporary file that is
 * renamed over the target.
 */
#include "cl_sys.h"

#include <windows.h>

#include <vector>

namespace {

bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

// Runs once during static initialisation to fill kVersion, which the Win32 version globals are
// copied from.
OSVERSIONINFOA ReadVersion() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&info);
#pragma GCC diagnostic pop
    return info;
}

const OSVERSIONINFOA kVersion = ReadVersion();

std::vector<HMODULE>& ResourceModules() {
    // Seeded with the executable's module, so lookups try it first; AddResourceModule appends, so
    // added modules are searched after it.
    static std::vector<HMODULE> modules{GetModuleHandleA(nullptr)};
    return modules;
}

// Closes the handle on scope exit. Close ends it early and marks it invalid, so the destructor
// does not close it a second time.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (Valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    void Close() {
        if (Valid()) CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

[[noreturn]] void RaiseCreateError(const AnsiString& fileName, DWORD error) {
    throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
}

}  // namespace

int Win32Platform = static_cast<int>(kVersion.dwPlatformId);
int Win32MajorVersion = static_cast<int>(kVersion.dwMajorVersion);
int Win32MinorVersion = static_cast<int>(kVersion.dwMinorVersion);
// Only the low 16 bits of the build number are kept.
int Win32BuildNumber = static_cast<int>(kVersion.dwBuildNumber & 0xFFFF);
void* HInstance = GetModuleHandleA(nullptr);

// Keeps the trailing delimiter: "C:\dir\a.txt" gives "C:\dir\", and a bare "a.txt" gives an empty
// string.
AnsiString ExtractFilePath(const AnsiString& fileName) {
    return fileName.SubString(1, fileName.LastDelimiter("\\/:"));
}

// Drops the trailing delimiter unless that would break a root: "C:\dir\a.txt" gives "C:\dir",
// while "C:\a.txt" keeps "C:\" because the character before the slash is the colon, and "\\srv"
// keeps "\\".
AnsiString ExtractFileDir(const AnsiString& fileName) {
    int end = fileName.LastDelimiter("\\/:");
    if (end > 1 && IsPathDelimiter(fileName[end]) && fileName[end - 1] != ':' &&
        !IsPathDelimiter(fileName[end - 1]))
        --end;
    return fileName.SubString(1, end);
}

AnsiString ExtractFileName(const AnsiString& fileName) {
    // Takes everything after the last separator, so "C:a.txt" gives "a.txt".
    return fileName.SubString(fileName.LastDelimiter("\\/:") + 1, fileName.Length());
}

AnsiString ExtractFileExt(const AnsiString& fileName) {
    // The dot is kept and only the last extension counts: "a.tar.gz" gives ".gz". A dot in a
    // folder name is ignored because a later slash is found first, as in "dir.x\file".
    const int dot = fileName.LastDelimiter(".\\/:");
    if (dot > 0 && fileName[dot] == '.') return fileName.SubString(dot, fileName.Length());
    return AnsiString();
}

AnsiString ExtractFileDrive(const AnsiString& fileName) {
    // "C:\x" gives "C:". For "\\srv\share\dir" the second delimiter after position 2 is at
    // position 12, so the result is "\\srv\share"; a UNC name without that delimiter is returned
    // whole.
    if (fileName.Length() >= 2 && fileName[2] == ':') return fileName.SubString(1, 2);
    if (fileName.Length() >= 2 && IsPathDelimiter(fileName[1]) && IsPathDelimiter(fileName[2])) {
        // \\server\share: up to the delimiter after the share name.
        int delimiters = 0;
        for (int i = 3; i <= fileName.Length(); ++i)
            if (IsPathDelimiter(fileName[i]) && ++delimiters == 2)
                return fileName.SubString(1, i - 1);
        return fileName;
    }
    return AnsiString();
}

AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& extension) {
    int dot = fileName.LastDelimiter(".\\/:");
    // Without an extension the new one is appended, so the extension is passed with its dot;
    // "a.txt" with ".bak" gives "a.bak", and an empty extension strips it.
    if (dot == 0 || fileName[dot] != '.') dot = fileName.Length() + 1;
    return fileName.SubString(1, dot - 1) + extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path) {
    if (!path.IsEmpty() && IsPathDelimiter(path[path.Length()])) return path;
    // An empty path becomes a lone backslash.
    return path + "\\";
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& path) {
    if (!path.IsEmpty() && IsPathDelimiter(path[path.Length()]))
        return path.SubString(1, path.Length() - 1);
    return path;
}

AnsiString ExpandFileName(const AnsiString& fileName) {
    char buffer[MAX_PATH];
    char* namePart = nullptr;
    const DWORD length = GetFullPathNameA(fileName.c_str(), MAX_PATH, buffer, &namePart);
    // On failure, or when the full path does not fit in MAX_PATH, the name is returned unchanged.
    if (length == 0 || length >= MAX_PATH) return fileName;
    return AnsiString(buffer, static_cast<int>(length));
}

bool FileExists(const AnsiString& fileName) {
    const DWORD attributes = GetFileAttributesA(fileName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const AnsiString& directory) {
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Builds the path from the top down by recursing on the parent first. For "C:\a\b", the parent
// "C:\a\" is stripped to "C:\a", whose parent strips to "C:", which equals the drive and ends the
// recursion; then "C:\a" and "C:\a\b" are created. A failed CreateDirectoryA still counts as
// success if the directory exists afterwards.
bool ForceDirectories(const AnsiString& directory) {
    const AnsiString dir = ExcludeTrailingPathDelimiter(directory);
    if (dir.IsEmpty()) return false;
    if (DirectoryExists(dir) || dir == ExtractFileDrive(dir)) return true;
    const AnsiString parent = ExtractFilePath(dir);
    // The parent != dir check stops the recursion when ExtractFilePath cannot shorten the path any
    // further.
    if (!parent.IsEmpty() && parent != dir && !ForceDirectories(parent)) return false;
    return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    return MoveFileA(oldName.c_str(), newName.c_str()) != 0;
}

AnsiString GetCurrentDir() {
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    // The call returns the needed size when the buffer is too small, and 0 on failure; both give
    // an empty string.
    return AnsiString(buffer, length < MAX_PATH ? static_cast<int>(length) : 0);
}

bool SetCurrentDir(const AnsiString& directory) {
    return SetCurrentDirectoryA(directory.c_str()) != 0;
}

// Readers see either the old file or the complete new content, because the data is written to a
// sibling "name.tmp~" that then replaces the target. Failures are reported against the target
// name, and the temporary file is deleted.
void WriteFileWhole(const AnsiString& fileName, const void* data, size_t size) {
    const AnsiString temporary = fileName + ".tmp~";
    {
        FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.Valid()) RaiseCreateError(fileName, GetLastError());
        DWORD written = 0;
        const bool ok = WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) &&
                        written == size;
        // The error code is taken before Close and DeleteFileA run, since those calls can change
        // the last error.
        const DWORD error = GetLastError();
        file.Close();
        if (!ok) {
            DeleteFileA(temporary.c_str());
            RaiseCreateError(fileName, error);
        }
    }
    if (!MoveFileExA(temporary.c_str(), fileName.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary.c_str());
        RaiseCreateError(fileName, error);
    }
}

AnsiString ExeFileName() {
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A result equal to the buffer size means the path was cut short, so the buffer doubles
        // (260, 520, and so on) until the whole path fits.
        if (length < buffer.size()) return AnsiString(buffer.data(), static_cast<int>(length));
        buffer.resize(buffer.size() * 2);
    }
}

bool IsWindowsNT() { return Win32Platform == VER_PLATFORM_WIN32_NT; }

bool CheckWin32Version(int major, int minor) {
    // Compares (major, minor) in order: a system reporting 6.1 passes CheckWin32Version(6, 0) and
    // CheckWin32Version(5, 2) but not (6, 2).
    return Win32MajorVersion > major || (Win32MajorVersion == major && Win32MinorVersion >= minor);
}

void* SafeLoadLibrary(const AnsiString& fileName) {
    // Stops Windows from showing its missing-file dialog during the load, then puts the caller's
    // error mode back.
    const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryA(fileName.c_str());
    SetErrorMode(previous);
    return module;
}

AnsiString SysErrorMessage(unsigned long errorCode) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
            FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
        reinterpret_cast<char*>(&text), 0, nullptr);
    // The system allocates the text with LocalAlloc, so it is freed with LocalFree. TrimRight
    // removes the line break that ends system messages, and an unknown code gives an empty string.
    AnsiString message = length ? AnsiString(text, static_cast<int>(length)) : AnsiString();
    if (text) LocalFree(text);
    return TrimRight(message);
}

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

void RaiseLastOSError(unsigned long errorCode) {
    // A code of 0 means no error was recorded, so a generic message is raised instead.
    if (errorCode == 0) throw EOSError("A call to an OS function failed", 0);
    throw EOSError("System Error.  Code: " + IntToStr(static_cast<long long>(errorCode)) + ".\r\n" +
                       SysErrorMessage(errorCode),
                   errorCode);
}

int ResourceModuleCount() { return static_cast<int>(ResourceModules().size()); }

void* ResourceModule(int index) { return ListItem(ResourceModules(), index); }

void AddResourceModule(void* module) {
    ResourceModules().push_back(static_cast<HMODULE>(module));
}

namespace {

// Returns the first non-null handle, so the executable's own resources shadow those of modules
// added later.
template <class Loader> void* FromResourceModules(Loader load) {
    for (HMODULE module : ResourceModules())
        if (void* handle = load(module)) return handle;
    return nullptr;
}

}  // namespace

void* LoadBitmapResource(const AnsiString& name) {
    return FromResourceModules([&](HMODULE m) {
        return LoadImageA(m, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    });
}

void* LoadBitmapResource(int id) {
    return FromResourceModules([&](HMODULE m) {
        return LoadImageA(m, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    });
}

void* LoadCursorResource(const AnsiString& name) {
    return FromResourceModules([&](HMODULE m) -> void* { return LoadCursorA(m, name.c_str()); });
}
