/*
 * Win32 bitmap helpers: sizes and pixel data of a device-independent copy of a bitmap handle,
 * transparent stretched drawing through a mask, and cached two-colour 8x8 checker patterns.
 * HeaderFor builds the BITMAPINFOHEADER that GetDIBSizes measures and GetDIB fills. Its bit depth
 * comes from the requested pixel format or, when that gives none, from the bitmap itself.
 */
#include "cl_bitmaps.h"

#include <map>
#include <memory>
#include <utility>

namespace {

int BitCount(HBITMAP bitmap, TPixelFormat format) {
    // A format with a bit count wins; otherwise the bitmap's bits per pixel times planes goes
    // through DIBBitCount.
    if (const int bits = PixelFormatBits(format)) return bits;
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    return DIBBitCount(info.bmBitsPixel * info.bmPlanes);
}

BITMAPINFOHEADER HeaderFor(HBITMAP bitmap, TPixelFormat format) {
    BITMAP info{};
    // A null or invalid handle throws rather than yielding a zero-sized header.
    if (!bitmap || GetObjectA(bitmap, sizeof(info), &info) == 0)
        throw EInvalidGraphic(SInvalidBitmap);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(BitCount(bitmap, format));
    header.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit words: a 10-pixel 24-bit row is 240 bits, (240+31)/32 = 8
    // words, so 32 bytes per row.
    header.biSizeImage = ((info.bmWidth * header.biBitCount + 31) / 32) * 4 * info.bmHeight;
    return header;
}

// Puts a DC's text and background colours back when the guard ends.
class DCColours {
public:
    explicit DCColours(HDC dc) : dc_(dc), text_(GetTextColor(dc)), back_(GetBkColor(dc)) {}
    ~DCColours() {
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    DCColours(const DCColours&) = delete;
    DCColours& operator=(const DCColours&) = delete;

private:
    HDC dc_;
    COLORREF text_, back_;
};

}  // namespace

void TransparentStretchBlt(HDC dest, int destX, int destY, int destWidth, int destHeight,
                           HDC source, int sourceX, int sourceY, int sourceWidth,
                           int sourceHeight, HDC mask, int maskX, int maskY) {
    // Restores dest's text and background colours on every exit from the function.
    DCColours keep(dest);
    // Monochrome to colour: 0 bits become the text colour, 1 bits the background colour.
    SetTextColor(dest, RGB(0, 0, 0));
    SetBkColor(dest, RGB(255, 255, 255));
    // The old mode is kept and put back after the three blits.
    const int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
    // dest ^ source, masked to keep dest where the mask is set, ^ source again.
    StretchBlt(dest, destX, destY, destWidth, destHeight, source, sourceX, sourceY, sourceWidth,
               sourceHeight, SRCINVERT);
    StretchBlt(dest, destX, destY, destWidth, destHeight, mask, maskX, maskY, sourceWidth,
               sourceHeight, SRCAND);
    StretchBlt(dest, destX, destY, destWidth, destHeight, source, sourceX, sourceY, sourceWidth,
               sourceHeight, SRCINVERT);
    SetStretchBltMode(dest, oldMode);
}

TBitmap* AllocPatternBitmap(TColor background, TColor foreground) {
    // Cached for the life of the process, one bitmap per pair of RGB colours; callers get a
    // pointer they must not free.
    static std::map<std::pair<TColor, TColor>, std::unique_ptr<TBitmap>> patterns;
    // ColorToRGB lets a system colour constant and its RGB value share one entry.
    const auto key = std::make_pair(ColorToRGB(background), ColorToRGB(foreground));
    std::unique_ptr<TBitmap>& pattern = patterns[key];
    if (!pattern) {
        pattern.reset(new TBitmap);
        pattern->SetPixelFormat(pf24bit);
        pattern->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern->Canvas()->SetPixels(x, y, (x + y) % 2 ? key.second : key.first);
    }
    return pattern.get();
}

void GetDIBSizes(HBITMAP bitmap, int& infoHeaderSize, int& imageSize, TPixelFormat format) {
    const BITMAPINFOHEADER header = HeaderFor(bitmap, format);
    // Depths up to 8 bits carry a colour table of 2^bits entries: 8 bits gives 256 RGBQUADs after
    // the header. Deeper formats carry none.
    const int colours = header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
    infoHeaderSize = static_cast<int>(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
    imageSize = static_cast<int>(header.biSizeImage);
}

bool GetDIB(HBITMAP bitmap, HPALETTE palette, void* bitmapInfo, void* bits, TPixelFormat format) {
    auto* header = static_cast<BITMAPINFOHEADER*>(bitmapInfo);
    *header = HeaderFor(bitmap, format);
    MemoryDC dc(nullptr);
    HPALETTE oldPalette = nullptr;
    if (palette) {
        // The palette is selected so indexed pixels are read against it, and it is swapped back
        // out afterwards.
        oldPalette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    const bool ok = GetDIBits(dc, bitmap, 0, header->biHeight, bits,
                              static_cast<BITMAPINFO*>(bitmapInfo), DIB_RGB_COLORS) != 0;
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    return ok;
}
