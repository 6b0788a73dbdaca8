#include "cl_cursorfile.h"

namespace {

constexpr std::size_t DirectorySize = 6;
constexpr std::size_t EntrySize = 16;
constexpr std::uint16_t CursorFileType = 2;

std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t DoubleWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(Word(p)) | static_cast<std::uint32_t>(Word(p + 2)) << 16;
}

}  // namespace

std::vector<std::uint8_t> CursorImageFromFile(const std::uint8_t* file, std::size_t size) {
    if (!file || size < DirectorySize + EntrySize) return {};
    if (Word(file) != 0 || Word(file + 2) != CursorFileType || Word(file + 4) == 0) return {};
    const std::uint8_t* entry = file + DirectorySize;
    const std::uint32_t bytes = DoubleWord(entry + 8);
    const std::uint32_t offset = DoubleWord(entry + 12);
    if (bytes == 0 || offset > size || bytes > size - offset) return {};
    std::vector<std::uint8_t> image(entry + 4, entry + 8);  // hot spot x and y
    image.insert(image.end(), file + offset, file + offset + bytes);
    return image;
}

HCURSOR LoadCursorFile(HINSTANCE instance, const char* name) {
    HRSRC found = FindResourceA(instance, name, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return nullptr;
    std::vector<std::uint8_t> image =
        CursorImageFromFile(static_cast<const std::uint8_t*>(data), SizeofResource(instance, found));
    if (image.empty()) return nullptr;
    return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(
        image.data(), static_cast<DWORD>(image.size()), FALSE, 0x00030000, 0, 0,
        LR_DEFAULTCOLOR | LR_DEFAULTSIZE));
}
