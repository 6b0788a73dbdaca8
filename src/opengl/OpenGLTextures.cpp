/*
 * Builds texture pixel buffers from three sources: a bitmap's scan lines, a named entry in a
 * package of raw pixel data, and a true-color Targa image that is stored either plain or
 * run-length packed. Each parser checks the header fields and sizes against the buffer length
 * before it reads any pixels, and it answers null or an error code when they do not fit. The
 * bitmap and Targa paths swap the stored blue-green-red order to red-green-blue. They also write
 * the first stored row as the last row of the output. TargaPixelReader hands out one pixel per
 * call and tracks the packet state across calls.
 */
#include "OpenGLTextures.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

// A package starts with a 4-byte entry count, followed by the directory. Each entry holds an
// 8-byte name, then width, height and offset as little-endian 32-bit values at bytes 8, 12 and 16.
constexpr size_t PackageEntrySize = 20;
// The Targa pixel data starts after this header and after the id field whose length is the
// header's first byte.
constexpr size_t TargaHeaderSize = 18;

// Little-endian. The top byte is widened first, so that shifting it by 24 cannot reach the sign
// bit of an int.
uint32_t ReadUInt32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadUInt16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// strnlen stops at 8, so a name that fills all 8 bytes without a terminating zero is still read
// only within its entry.
AnsiString EntryName(const uint8_t* entry) {
    const char* name = reinterpret_cast<const char*>(entry);
    return AnsiString(name, static_cast<int>(strnlen(name, 8)));
}

// Reads the Targa pixels one by one, through run-length packets when `packed`.
class TargaPixelReader {
public:
    // `size` is the number of bytes available from `data`. Every read is checked against `end_`.
    TargaPixelReader(const uint8_t* data, size_t size, int bytesPerPixel, bool packed)
        : p_(data), end_(data + size), bytes_(bytesPerPixel), packed_(packed) {}

    // The next pixel as red, green, blue, alpha; false when the data ran out.
    bool Next(uint8_t* rgba) {
        // A new header is read only once the previous packet's count is spent. Unpacked data has
        // no headers, so `left_` is not used for it.
        if (packed_ && left_ == 0 && !StartPacket()) return false;
        // In a repeated run, only the run's first pixel is taken from the data and the later ones
        // reuse `pixel_`. Raw packets and unpacked data consume a fresh pixel on each call.
        if (!repeating_ || firstOfRun_) {
            if (end_ - p_ < bytes_) return false;
            pixel_ = p_;
            p_ += bytes_;
            firstOfRun_ = false;
        }
        if (packed_) --left_;
        // Pixels are stored blue, green, red, then alpha. Three-byte pixels get an alpha of 255.
        rgba[0] = pixel_[2];
        rgba[1] = pixel_[1];
        rgba[2] = pixel_[0];
        rgba[3] = bytes_ == 4 ? pixel_[3] : 255;
        return true;
    }

private:
    // A packet header: (h and 0x7F) + 1 pixels, one pixel repeated when h >= 0x80.
    bool StartPacket() {
        if (p_ == end_) return false;
        const uint8_t header = *p_++;
        // For example, header 0x83 gives 4 copies of the one pixel that follows, and header 0x03
        // gives 4 literal pixels.
        left_ = (header & 0x7F) + 1;
        repeating_ = header >= 0x80;
        firstOfRun_ = true;
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    int bytes_;
    bool packed_;
    const uint8_t* pixel_ = nullptr;
    // `left_` is the number of pixels still owed by the current packet. `firstOfRun_` makes a
    // repeated pixel be read from the data once.
    int left_ = 0;
    bool repeating_ = false;
    bool firstOfRun_ = false;
};

// The fewest bytes that hold the pixels: each stored as it is, or run-length packets of at
// most 128 pixels, each a header byte and one pixel at the least.
uint64_t LeastTargaDataSize(uint64_t pixelCount, int bytesPerPixel, bool packed) {
    // This is a lower bound used to refuse data that is plainly too short before allocating. For
    // example, 300 pixels at 3 bytes packed gives (300+127)/128 = 3 packets of 4 bytes = 12 bytes,
    // and 900 bytes unpacked. The reader still checks every read.
    return packed ? (pixelCount + 127) / 128 * (1 + bytesPerPixel) : pixelCount * bytesPerPixel;
}

}  // namespace

std::unique_ptr<BMPTexture> TextureFromBitmap(TBitmap* bitmap, bool alpha) {
    auto texture = std::make_unique<BMPTexture>();
    texture->BytesPerPixel = alpha ? 4 : 3;
    texture->TexFormat = alpha ? GL_RGBA : GL_RGB;
    texture->TexWidth = bitmap->Width();
    texture->TexHeight = bitmap->Height();
    // This converts the caller's bitmap itself to 24 bits, so each scan line holds 3 bytes per
    // pixel, as the loop below assumes.
    bitmap->SetPixelFormat(pf24bit);
    texture->TexPixels.resize(static_cast<size_t>(texture->TexWidth) * texture->TexHeight *
                              texture->BytesPerPixel);
    uint8_t* out = texture->TexPixels.data();
    // Rows are taken from the last scan line upward, so the buffer starts with the bitmap's bottom
    // row.
    for (int row = texture->TexHeight - 1; row >= 0; --row) {
        const auto* in = static_cast<const uint8_t*>(bitmap->ScanLine(row));
        for (int column = 0; column < texture->TexWidth; ++column, in += 3) {
            *out++ = in[2];
            *out++ = in[1];
            *out++ = in[0];
            if (alpha) *out++ = 255;
        }
    }
    return texture;
}

std::unique_ptr<BMPTexture> ParseTexturePackage(const uint8_t* data, size_t size,
                                                const AnsiString& name) {
    if (size < 4) return nullptr;
    const uint32_t count = ReadUInt32(data);
    // The count is compared by division, so `count * 20` cannot overflow. After this check,
    // `dataStart` is at most `size`.
    if (count > (size - 4) / PackageEntrySize) return nullptr;
    const size_t dataStart = 4 + count * PackageEntrySize;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + 4 + i * PackageEntrySize;
        // The first entry with a matching name is used, and any later duplicates are never
        // reached.
        if (EntryName(entry) != name) continue;
        const uint64_t width = ReadUInt32(entry + 8), height = ReadUInt32(entry + 12);
        const uint64_t offset = ReadUInt32(entry + 16);
        // Sizes a texture's int cannot hold are refused before they are multiplied.
        if (width > INT_MAX || height > INT_MAX) return nullptr;
        // With both sides at most INT_MAX, the product times 3 still fits in 64 bits. The offset
        // counts from the end of the directory.
        const uint64_t bytes = width * height * 3;
        if (dataStart + offset + bytes > size) return nullptr;
        auto texture = std::make_unique<BMPTexture>();
        texture->TexWidth = static_cast<int>(width);
        texture->TexHeight = static_cast<int>(height);
        const uint8_t* pixels = data + dataStart + offset;
        texture->TexPixels.assign(pixels, pixels + bytes);
        return texture;
    }
    return nullptr;
}

int ParseTGA(const uint8_t* data, size_t size, TargaImage& image) {
    if (size < TargaHeaderSize) return tgaNotTrueColor;
    const uint8_t idLength = data[0], colorMapType = data[1], imageType = data[2];
    const int width = ReadUInt16(data + 12), height = ReadUInt16(data + 14);
    image.BitsPerPixel = data[16];
    // Type 2 is uncompressed true-color and type 10 is run-length true-color. A color-mapped image
    // is refused below.
    if (imageType != 2 && imageType != 10) return tgaNotTrueColor;
    if (colorMapType != 0 || (image.BitsPerPixel != 24 && image.BitsPerPixel != 32))
        return tgaUnsupportedDepth;
    const size_t start = TargaHeaderSize + idLength;
    if (start > size) return tgaNotTrueColor;
    const int bytesPerPixel = image.BitsPerPixel / 8;
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    // Width and height are 16-bit, so `pixelCount * 4` fits in 64 bits. Comparing it with
    // PTRDIFF_MAX refuses, on 32-bit builds, a buffer such as 65535 by 65535 by 4 bytes.
    if (pixelCount * 4 > PTRDIFF_MAX ||
        size - start < LeastTargaDataSize(pixelCount, bytesPerPixel, imageType == 10))
        return tgaNotTrueColor;
    std::vector<uint8_t> pixels(static_cast<size_t>(pixelCount) * 4);
    TargaPixelReader reader(data + start, size - start, bytesPerPixel, imageType == 10);
    // The first pixels read fill the last row.
    for (int row = height - 1; row >= 0; --row) {
        uint8_t* out = pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        for (int column = 0; column < width; ++column, out += 4)
            if (!reader.Next(out)) return tgaNotTrueColor;
    }
    // The image's size and pixels change only on success. BitsPerPixel has already been set above,
    // even on failure.
    image.Width = width;
    image.Height = height;
    image.Pixels = std::move(pixels);
    return tgaLoaded;
}
