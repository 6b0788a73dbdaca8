#include "OversampledTextCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A white 32-bit bitmap of its own with a device context, freed with it.
class TScratchPage {
public:
    TScratchPage(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        if (!bitmap_) return;
        old_ = SelectObject(dc_, bitmap_);
        std::fill(bits_, bits_ + Pixels(), 0xFFFFFFu);
    }
    ~TScratchPage() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TScratchPage(const TScratchPage&) = delete;
    TScratchPage& operator=(const TScratchPage&) = delete;

    bool Made() const { return bitmap_ != nullptr; }
    HDC Dc() const { return dc_; }
    size_t Pixels() const { return static_cast<size_t>(width_) * height_; }
    const uint32_t* Bits() const { return bits_; }
    // The ink of a pixel, from 0 (white) to 255 (black).
    int Ink(int x, int y) const {
        const uint32_t pixel = bits_[static_cast<size_t>(y) * width_ + x];
        return 255 - ((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF)) / 3;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Where a text drawn at (x, y) on the page lands, in page pixels, with room around it.
struct TTextPlace {
    POINT Origin;  // the text's corner on the page
    int Margin;    // room on every side, for overhangs
    int Width, Height;  // with the margins
};

// Draws `text` alone, black, in `font` of `quality`, on `scratch`, `scale` times the page's
// size: the page pixel at the text's corner less the margin is the scratch's corner.
void DrawAlone(TScratchPage& scratch, HDC page, const TTextPlace& place, int scale, LOGFONTA font,
               BYTE quality, int x, int y, const AnsiString& text, UINT flags) {
    SIZE window, viewport;
    GetWindowExtEx(page, &window);
    GetViewportExtEx(page, &viewport);
    HDC dc = scratch.Dc();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, window.cx, window.cy, nullptr);
    SetViewportExtEx(dc, viewport.cx * scale, viewport.cy * scale, nullptr);
    SetWindowOrgEx(dc, x, y, nullptr);
    SetViewportOrgEx(dc, place.Margin * scale, place.Margin * scale, nullptr);
    font.lfQuality = quality;
    HFONT handle = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(dc, handle);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, x, y, flags, nullptr, text.c_str(), text.Length(), nullptr);
    SelectObject(dc, old);
    DeleteObject(handle);
    GdiFlush();
}

TTextPlace PlaceOf(HDC page, int x, int y, const TSize& extent) {
    SIZE window, viewport;
    GetWindowExtEx(page, &window);
    GetViewportExtEx(page, &viewport);
    POINT origin{x, y};
    LPtoDP(page, &origin, 1);
    const int height = MulDiv(extent.cy, viewport.cy, window.cy) + 1;
    const int width = MulDiv(extent.cx, viewport.cx, window.cx) + 1;
    return {origin, height, width + 2 * height, 3 * height};
}

LOGFONTA LogFontOf(TFont* font) {
    LOGFONTA log{};
    GetObjectA(font->Handle(), sizeof log, &log);
    return log;
}

}  // namespace

TOversampledTextCanvas::TOversampledTextCanvas(TBitmap& page) : page_(page) {
    SetHandle(page.Canvas()->Handle());
}

TOversampledTextCanvas::~TOversampledTextCanvas() { SetHandle(nullptr); }

void TOversampledTextCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty() || Brush()->Style() != bsClear || Font()->Orientation() != 0 ||
        GetTextAlign(Handle()) != (TA_LEFT | TA_TOP | TA_NOUPDATECP) ||
        !DrawnSolidAtItsSize(x, y, text))
        return TCanvas::TextOut(x, y, text);
    Changing();
    DrawOversampled(x, y, text);
    MoveToEx(Handle(), x + TextWidth(text), y, nullptr);
    Changed();
}

// The system's smoothed and solid letters of the text at the page's size are alike.
bool TOversampledTextCanvas::DrawnSolidAtItsSize(int x, int y, const AnsiString& text) {
    const TTextPlace place = PlaceOf(Handle(), x, y, TextExtent(text));
    TScratchPage smooth(place.Width, place.Height), solid(place.Width, place.Height);
    if (!smooth.Made() || !solid.Made()) return false;
    const LOGFONTA font = LogFontOf(Font());
    DrawAlone(smooth, Handle(), place, 1, font, ANTIALIASED_QUALITY, x, y, text, TextFlags());
    DrawAlone(solid, Handle(), place, 1, font, NONANTIALIASED_QUALITY, x, y, text, TextFlags());
    return std::equal(smooth.Bits(), smooth.Bits() + smooth.Pixels(), solid.Bits());
}

void TOversampledTextCanvas::DrawOversampled(int x, int y, const AnsiString& text) {
    const TTextPlace place = PlaceOf(Handle(), x, y, TextExtent(text));
    const int k = Oversampling;
    TScratchPage large(place.Width * k, place.Height * k);
    if (!large.Made()) return TCanvas::TextOut(x, y, text);
    DrawAlone(large, Handle(), place, k, LogFontOf(Font()), ANTIALIASED_QUALITY, x, y, text,
              TextFlags());
    const COLORREF colour = ColorToRGB(Font()->Color());
    const int ink[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int row = 0; row < place.Height; ++row) {
        const int pageY = place.Origin.y - place.Margin + row;
        if (pageY < 0 || pageY >= page_.Height()) continue;
        auto* pixels = static_cast<uint8_t*>(page_.ScanLine(pageY));
        for (int column = 0; column < place.Width; ++column) {
            const int pageX = place.Origin.x - place.Margin + column;
            if (pageX < 0 || pageX >= page_.Width()) continue;
            int sum = 0;
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) sum += large.Ink(column * k + i, row * k + j);
            const double cover = std::min(1.0, InkGain * sum / (k * k * 255));
            uint8_t* pixel = pixels + 4 * pageX;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<uint8_t>(
                    std::lround(pixel[channel] + (ink[channel] - pixel[channel]) * cover));
        }
    }
}
