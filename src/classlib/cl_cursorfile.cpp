/*
 * Turns the bytes of a .cur file into a cursor handle. CursorImageFromFile reads the file's
 * directory and first entry, checks that entry's byte range and the bitmap header it points to,
 * and builds the cursor-resource layout: the entry's hot-spot words followed by the image bytes.
 * CursorFromFile hands that buffer to CreateIconFromResourceEx, and LoadCursorFile first fetches
 * the bytes from an RCDATA resource. Each stage returns an empty vector or nullptr on failure, so
 * malformed bytes yield no cursor rather than an exception.
 */
#include "cl_cursorfile.h"

namespace {

// The directory is three 16-bit words: a zero word, the file type and the image count, all checked
// before any entry is read.
constexpr std::size_t DirectorySize = 6;
// Each entry holds the hot spot at offset 4, the image's byte count at 8 and its file offset at
// 12.
constexpr std::size_t EntrySize = 16;
constexpr std::uint16_t CursorFileType = 2;

// Little-endian read: the bytes 0x34 0x12 give 0x1234.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t DoubleWord(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(Word(p)) | static_cast<std::uint32_t>(Word(p + 2)) << 16;
}

std::int32_t SignedDoubleWord(const std::uint8_t* p) {
    return static_cast<std::int32_t>(DoubleWord(p));
}

// Bytes of one row of `width` pixels of `bits` each, rows ending on a 4-byte boundary.
std::uint64_t RowBytes(std::uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// The image of a cursor is a bitmap whose height counts two masks: the colours (XOR) and the
// transparency (AND). The system takes its header as given, so every field that sizes or
// shapes the image is checked here against the image's bytes.
bool ImageHeaderFits(const std::uint8_t* image, std::uint32_t bytes) {
    constexpr std::uint32_t CoreHeaderSize = 12, InfoHeaderSize = 40;
    constexpr std::int64_t LargestSide = 256;
    // Fewer than 12 bytes cannot hold even the smallest header's fields read below.
    if (bytes < CoreHeaderSize) return false;
    const std::uint32_t headerSize = DoubleWord(image);
    std::int64_t width, height;
    unsigned planes, bits;
    std::uint64_t colours = 0, colourBytes;
    // The smaller header has unsigned 16-bit sides, and its palette entries take 3 bytes instead
    // of 4.
    if (headerSize == CoreHeaderSize) {
        width = Word(image + 4), height = Word(image + 6);
        planes = Word(image + 8), bits = Word(image + 10);
        colourBytes = 3;
    } else {
        // A larger header is accepted as long as it fits in the image's bytes, and its full size
        // is counted in `needed` below.
        if (headerSize < InfoHeaderSize || headerSize > bytes) return false;
        width = SignedDoubleWord(image + 4), height = SignedDoubleWord(image + 8);
        planes = Word(image + 12), bits = Word(image + 14);
        // Only uncompressed bitmaps are accepted, so the row sizes computed below describe the
        // pixel data exactly.
        if (DoubleWord(image + 16) != BI_RGB) return false;
        colours = DoubleWord(image + 32);
        colourBytes = 4;
    }
    // The height covers both masks, so it must be even: a 32×64 header describes a 32×32 cursor.
    if (width <= 0 || width > LargestSide || height <= 0 || height % 2 != 0 ||
        height / 2 > LargestSide || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (bits <= 8) {
        // With 4 bits there can be at most 16 palette entries, and a count of zero means all 16.
        if (colours > (1u << bits)) return false;
        if (colours == 0) colours = 1u << bits;
    }
    const std::uint64_t rows = height / 2;
    // For 32×32 at 4 bits with a 40-byte header: 40 + 16·4 + 32·(16 + 4) = 744 bytes. Every factor
    // is at most 256 or 32, so the 64-bit sum cannot overflow.
    const std::uint64_t needed = headerSize + colours * colourBytes +
                                 rows * (RowBytes(width, bits) + RowBytes(width, 1));
    return needed <= bytes;
}

}  // namespace

std::vector<std::uint8_t> CursorImageFromFile(const std::uint8_t* file, std::size_t size) {
    // The bytes must hold at least the directory and one entry.
    if (!file || size < DirectorySize + EntrySize) return {};
    // Only the first entry is read, so any later images in the file are ignored.
    if (Word(file) != 0 || Word(file + 2) != CursorFileType || Word(file + 4) == 0) return {};
    const std::uint8_t* entry = file + DirectorySize;
    const std::uint32_t bytes = DoubleWord(entry + 8);
    const std::uint32_t offset = DoubleWord(entry + 12);
    // The check is written as bytes > size - offset, after offset <= size has been established, so
    // offset + bytes is never computed and cannot wrap.
    if (bytes == 0 || offset > size || bytes > size - offset) return {};
    if (!ImageHeaderFits(file + offset, bytes)) return {};
    // The four bytes at entry offset 4 are the two hot-spot words a cursor resource expects in
    // front of the bitmap.
    std::vector<std::uint8_t> image(entry + 4, entry + 8);  // hot spot x and y
    image.insert(image.end(), file + offset, file + offset + bytes);
    return image;
}

HCURSOR CursorFromFile(const std::uint8_t* file, std::size_t size) {
    std::vector<std::uint8_t> image = CursorImageFromFile(file, size);
    if (image.empty()) return nullptr;
    // FALSE asks for a cursor rather than an icon; the image must be built first because the call
    // takes the resource layout, not the file layout.
    return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(
        image.data(), static_cast<DWORD>(image.size()), FALSE, 0x00030000, 0, 0,
        LR_DEFAULTCOLOR | LR_DEFAULTSIZE));
}

HCURSOR LoadCursorFile(HINSTANCE instance, const char* name) {
    HRSRC found = FindResourceA(instance, name, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // A failure at any of the three lookup steps ends here with nullptr.
    if (!data) return nullptr;
    return CursorFromFile(static_cast<const std::uint8_t*>(data), SizeofResource(instance, found));
}
