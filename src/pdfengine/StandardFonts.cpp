// The standard PDF fonts from the system's own fonts, through the font mapper.
#include "StandardFonts.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "GlobalParams.h"
#include "goo/GooString.h"

namespace pdfengine {

namespace {

// One standard PDF font name, with the system face and the weight and slant asked for in its
// place.
struct StandardFont {
    const char* name;
    const char* face;
    bool bold;
    bool italic;
};

// RegisterStandardFonts walks these entries in this order, once per process.
const StandardFont StandardFontList[] = {
    {"Helvetica", "Arial", false, false},
    {"Helvetica-Bold", "Arial", true, false},
    {"Helvetica-Oblique", "Arial", false, true},
    {"Helvetica-BoldOblique", "Arial", true, true},
    {"Times-Roman", "Times New Roman", false, false},
    {"Times-Bold", "Times New Roman", true, false},
    {"Times-Italic", "Times New Roman", false, true},
    {"Times-BoldItalic", "Times New Roman", true, true},
    {"Courier", "Courier New", false, false},
    {"Courier-Bold", "Courier New", true, false},
    {"Courier-Oblique", "Courier New", false, true},
    {"Courier-BoldOblique", "Courier New", true, true},
    {"Symbol", "Symbol", false, false},
    {"ZapfDingbats", "Wingdings", false, false},
};

// A font selected into a memory device context of its own.
class SelectedFont {
public:
    // The negative height asks for a character height of 100 logical units. OUT_TT_ONLY_PRECIS
    // keeps the mapper to TrueType faces. previous_ stays null unless both the DC and the font
    // were made, and it marks that the font is selected.
    explicit SelectedFont(const StandardFont& font)
        : dc_(CreateCompatibleDC(nullptr)),
          font_(CreateFontA(-100, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, font.italic, FALSE,
                            FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH, font.face)),
          previous_(dc_ && font_ ? SelectObject(dc_, font_) : nullptr) {}
    // The old object goes back into the DC before the font is deleted, so the font is no longer
    // selected when it goes. The DC is deleted last.
    ~SelectedFont() {
        if (previous_) SelectObject(dc_, previous_);
        if (font_) DeleteObject(font_);
        if (dc_) DeleteDC(dc_);
    }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    // The whole font file; empty for a font that is part of a collection or none at all.
    std::vector<char> FileData() const {
        const DWORD collectionTag = 0x66637474;  // "ttcf"
        // When the collection tag can be read, the face comes from a collection, so table 0 would
        // not be a lone font file.
        if (!previous_ || GetFontData(dc_, collectionTag, 0, nullptr, 0) != GDI_ERROR) return {};
        // Table 0 with a null buffer asks only for the size of the whole font file.
        const DWORD size = GetFontData(dc_, 0, 0, nullptr, 0);
        if (size == GDI_ERROR || size == 0) return {};
        std::vector<char> data(size);
        // A short read returns empty rather than a partial file.
        if (GetFontData(dc_, 0, 0, data.data(), size) != size) data.clear();
        return data;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

// A folder of this process for the font files; removed with them when the library goes.
class FontFolder {
public:
    // The folder is a function-local static, so this runs at process exit. It deletes every
    // recorded file first, because RemoveDirectoryA needs an empty folder.
    ~FontFolder() {
        for (const std::string& file : files_) DeleteFileA(file.c_str());
        if (!path_.empty()) RemoveDirectoryA(path_.c_str());
    }
    // The stored file's path, or empty when it could not be written whole.
    std::string Store(const std::string& name, const std::vector<char>& data) {
        // The folder is made on the first Store. If it cannot be made, every Store returns empty.
        if (path_.empty() && !Create()) return std::string();
        // Each file is named after its PDF font, for example Helvetica-Bold.ttf.
        const std::string file = path_ + "\\" + name + ".ttf";
        // CREATE_ALWAYS overwrites a file left with the same name. A share mode of 0 keeps others
        // out while it is written.
        HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return std::string();
        DWORD written = 0;
        const bool whole = WriteFile(handle, data.data(), static_cast<DWORD>(data.size()),
                                     &written, nullptr) &&
                           written == data.size();
        CloseHandle(handle);
        // The file is recorded even when the write was short, so the destructor still removes it.
        files_.push_back(file);
        return whole ? file : std::string();
    }

private:
    bool Create() {
        char temp[MAX_PATH];
        const DWORD length = GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns 0 on failure, or a length of MAX_PATH or more when the buffer is
        // too small.
        if (length == 0 || length >= MAX_PATH) return false;
        // The process id keeps separate processes' folders apart, for example pepdf-fonts-1234
        // under the temp folder.
        const std::string path =
            std::string(temp) + "pepdf-fonts-" + std::to_string(GetCurrentProcessId());
        // A folder that already exists is reused, not treated as an error.
        if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return false;
        }
        path_ = path;
        return true;
    }

    std::string path_;
    std::vector<std::string> files_;
};

bool Known(const char* name) {
    // findFontFile hands back a GooString that this function owns; the unique_ptr frees it.
    // Non-null means the library already has a file for the name.
    std::unique_ptr<GooString> path(globalParams->findFontFile(name));
    return path != nullptr;
}

}  // namespace

void RegisterStandardFonts() {
    // The folder is constructed before the lambda runs. It lives until exit, so the registered
    // paths stay valid while the library may use them.
    static FontFolder folder;
    // The static's initializer runs the lambda once per process, even when calls come from several
    // threads.
    static const bool registered = [] {
        for (const StandardFont& font : StandardFontList) {
            if (Known(font.name)) continue;
            // The temporary SelectedFont is destroyed at the end of this statement, after its file
            // data has been copied into data.
            const std::vector<char> data = SelectedFont(font).FileData();
            const std::string file = data.empty() ? std::string() : folder.Store(font.name, data);
            // A font with no file data, or whose file could not be written whole, is skipped and
            // left unregistered.
            if (file.empty()) continue;
            const GooString name(font.name), path(file);
            globalParams->addFontFile(&name, &path);
        }
        return true;
    }();
    (void)registered;
}

}  // namespace pdfengine
