/*
 * Builds .cur files byte by byte around small monochrome cursor images, then checks two things.
 * CursorImageFromFile must return the entry's hot spot followed by its image bytes, or nothing
 * when the directory, the entry or the image header is out of order. CursorFromFile must make a
 * cursor only from images that are accepted. CursorFile wraps an image in a directory and one
 * entry. InfoImage and CoreImage build the image from a long or short bitmap header, a two-colour
 * palette and the two masks from AppendMasks. The header-case test starts from MonochromeHeader
 * and changes one field per case.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "cl_cursorfile.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A .cur file of one entry whose image is `image`, at the offset the entry gives.
Bytes CursorFile(std::uint16_t type, std::uint16_t hotX, std::uint16_t hotY, const Bytes& image) {
    // The image starts right after the 6-byte directory and the single 16-byte entry, at offset
    // 22.
    const std::uint32_t size = static_cast<std::uint32_t>(image.size()), offset = 22;
    // The directory is a zero word, the type word (2 here, while the icon case passes 1) and a
    // count of 1. The entry follows: 32 by 32, zero colour count and reserved byte, then the hot
    // spot x and y as words. Only the low byte of each hot-spot value is stored.
    Bytes file = {0, 0, static_cast<std::uint8_t>(type), 0, 1, 0,
                  32, 32, 0, 0,
                  static_cast<std::uint8_t>(hotX), 0,
                  static_cast<std::uint8_t>(hotY), 0};
    // The size and then the offset are appended as 32-bit little-endian values, low byte first. So
    // file bytes 14 to 17 hold the size and bytes 18 to 21 hold the offset, which the malformed
    // cases below alter.
    for (std::uint32_t value : {size, offset})
        for (int shift = 0; shift < 32; shift += 8) file.push_back((value >> shift) & 0xFF);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Appends the struct's raw in-memory bytes, which on Windows are its little-endian file layout.
template <class Header> void Append(Bytes& bytes, const Header& header) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&header);
    bytes.insert(bytes.end(), p, p + sizeof header);
}

// The two masks of a monochrome cursor `width` pixels wide and `rows` rows high each.
void AppendMasks(Bytes& bytes, int width, int rows) {
    // Each mask row is padded to a multiple of 4 bytes: a width of 32 gives 4 bytes a row, a width
    // of 64 would need 8.
    const size_t stride = (width + 31) / 32 * 4;
    // The first mask is all zero bits and the second all one bits, each stride times rows bytes.
    bytes.insert(bytes.end(), stride * rows, 0x00);
    bytes.insert(bytes.end(), stride * rows, 0xFF);
}

// A monochrome cursor image as a cursor file holds it: the header (whose height counts both
// masks), black and white, the masks.
Bytes InfoImage(const BITMAPINFOHEADER& header, int width = 32, int rows = 32) {
    Bytes image;
    Append(image, header);
    // The two palette entries are four bytes each: black, then white.
    image.insert(image.end(), {0, 0, 0, 0, 255, 255, 255, 0});
    AppendMasks(image, width, rows);
    return image;
}

// A height of 64 covers the two 32-row masks stacked in one bitmap.
BITMAPINFOHEADER MonochromeHeader() {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = 32;
    header.biHeight = 64;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biCompression = BI_RGB;
    return header;
}

Bytes CoreImage(WORD width, WORD height) {
    const BITMAPCOREHEADER header = {sizeof(BITMAPCOREHEADER), width, height, 1, 1};
    Bytes image;
    Append(image, header);
    // A short header's palette entries are three bytes each, so black and white take six bytes.
    image.insert(image.end(), {0, 0, 0, 255, 255, 255});
    AppendMasks(image, 32, 32);
    return image;
}

}  // namespace

// The expected bytes are the hot spot (5, 7) as two little-endian words, followed by the image
// exactly as stored in the file.
TEST(CursorFile, ImageIsTheHotSpotBeforeTheBitmap) {
    const Bytes bitmap = InfoImage(MonochromeHeader());
    const Bytes file = CursorFile(2, 5, 7, bitmap);
    Bytes expected = {5, 0, 7, 0};
    expected.insert(expected.end(), bitmap.begin(), bitmap.end());
    EXPECT_EQ(CursorImageFromFile(file.data(), file.size()), expected);
}

// The good image is 40 header bytes, 8 palette bytes and 256 mask bytes, 304 in all, so the file
// is 326 bytes long. Setting byte 15 makes the size at least 0xFF00. Setting byte 18 moves the
// offset to 255, where 304 bytes cannot fit. A zero count lists no image, and 12 bytes cannot even
// hold the directory and entry.
TEST(CursorFile, MalformedFilesGiveNoImage) {
    const Bytes good = CursorFile(2, 1, 1, InfoImage(MonochromeHeader()));
    const Bytes icon = CursorFile(1, 1, 1, InfoImage(MonochromeHeader()));
    Bytes pastTheEnd = good;
    pastTheEnd[15] = 0xFF;  // the image claims more bytes than the file has
    Bytes offsetBeyond = good;
    offsetBeyond[18] = 0xFF;
    Bytes noImages = good;
    noImages[4] = 0;
    const Bytes truncated(good.begin(), good.begin() + 12);
    for (const Bytes& bytes : std::vector<Bytes>{icon, pastTheEnd, offsetBeyond, noImages, truncated})
        EXPECT_TRUE(CursorImageFromFile(bytes.data(), bytes.size()).empty());
    // A null buffer of length 0 must also give an empty result rather than being read.
    EXPECT_TRUE(CursorImageFromFile(nullptr, 0).empty());
}

// Both the long and the short header form are accepted, each with a height of 64 for the two
// masks.
TEST(CursorFile, WellFormedImagesMakeCursors) {
    for (const Bytes& image : {InfoImage(MonochromeHeader()), CoreImage(32, 64)}) {
        const Bytes file = CursorFile(2, 3, 4, image);
        HCURSOR cursor = CursorFromFile(file.data(), file.size());
        EXPECT_NE(cursor, nullptr);
        if (cursor) DestroyCursor(cursor);
    }
}

// The system takes an image header as given (a zero size divides by zero there), so every header
// is checked before it is handed on.
TEST(CursorFile, ImageHeadersThatDescribeNoCursorGiveNone) {
    // Each case names itself for SCOPED_TRACE and changes a single field of the good header.
    struct Case {
        const char* what;
        void (*change)(BITMAPINFOHEADER&);
    } const cases[] = {
        {"zero width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -32; }},
        {"zero height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
        {"one row for both masks", [](BITMAPINFOHEADER& h) { h.biHeight = 1; }},
        {"odd height", [](BITMAPINFOHEADER& h) { h.biHeight = 63; }},
        {"negative height", [](BITMAPINFOHEADER& h) { h.biHeight = -64; }},
        {"no planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 0; }},
        {"three bits a pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }},
        {"no bits a pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }},
        {"run-length coded", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"more colours than one bit holds", [](BITMAPINFOHEADER& h) { h.biClrUsed = 3; }},
        {"masks beyond the image", [](BITMAPINFOHEADER& h) { h.biWidth = 64; }},
        {"eight bits a pixel beyond the image", [](BITMAPINFOHEADER& h) { h.biBitCount = 8; }},
        {"huge", [](BITMAPINFOHEADER& h) { h.biWidth = h.biHeight = 0x40000000; }},
        {"header longer than the image", [](BITMAPINFOHEADER& h) { h.biSize = 4000; }},
        {"header of no known size", [](BITMAPINFOHEADER& h) { h.biSize = 20; }},
    };
    // Every changed header is built into the same 32 by 32 image body. So "masks beyond the image"
    // needs 512 mask bytes where 256 exist, and 8 bits a pixel needs far more palette and pixel
    // bytes than are present.
    std::vector<std::pair<const char*, Bytes>> images;
    for (const Case& c : cases) {
        BITMAPINFOHEADER header = MonochromeHeader();
        c.change(header);
        images.emplace_back(c.what, InfoImage(header));
    }
    images.emplace_back("short header of zero height", CoreImage(32, 0));
    images.emplace_back("short header of zero width", CoreImage(0, 64));
    // Twelve bytes whose first four read as a header size far larger than the twelve bytes there
    // are.
    images.emplace_back("header cut short", Bytes(12, 0x28));
    Bytes png = InfoImage(MonochromeHeader());
    // The first 8 bytes are overwritten with the PNG signature, so a PNG-coded image must also be
    // refused.
    std::memcpy(png.data(), "\x89PNG\r\n\x1A\n", 8);
    images.emplace_back("a PNG image", png);
    // Each image is wrapped in a valid directory and entry, so only the image itself can be the
    // reason for refusal, and both functions must refuse it.
    for (const auto& [what, image] : images) {
        SCOPED_TRACE(what);
        const Bytes file = CursorFile(2, 1, 1, image);
        EXPECT_TRUE(CursorImageFromFile(file.data(), file.size()).empty());
        EXPECT_EQ(CursorFromFile(file.data(), file.size()), nullptr);
    }
}
