#include "OversampledTextCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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
        Clear(width, height);
    }
    ~TScratchPage() {
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TScratchPage(const TScratchPage&) = delete;
    TScratchPage& operator=(const TScratchPage&) = delete;

    bool Made() const { return bitmap_ != nullptr; }
    bool Holds(int width, int height) const { return width <= width_ && height <= height_; }
    HDC Dc() const { return dc_; }
    // Whites the top left `width` x `height` pixels.
    void Clear(int width, int height) {
        GdiFlush();
        for (int y = 0; y < height; ++y) std::fill_n(Row(y), width, 0xFFFFFFu);
    }
    // The ink of the pixels of row `y` from `x` on, `count` of them: from 0 (white) to 765
    // (black, the three channels summed).
    int Ink(int x, int y, int count) const {
        int ink = 0;
        for (const uint32_t* pixel = Row(y) + x; pixel < Row(y) + x + count; ++pixel)
            ink += 765 - static_cast<int>((*pixel & 0xFF) + ((*pixel >> 8) & 0xFF) +
                                          ((*pixel >> 16) & 0xFF));
        return ink;
    }
    // Whether the top left `width` x `height` pixels of this and `other` are alike.
    bool Alike(const TScratchPage& other, int width, int height) const {
        for (int y = 0; y < height; ++y)
            if (!std::equal(Row(y), Row(y) + width, other.Row(y))) return false;
        return true;
    }

private:
    uint32_t* Row(int y) const { return bits_ + static_cast<size_t>(y) * width_; }

    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

namespace {

// Where a text drawn at (x, y) on the page lands, in page pixels, with room around it.
struct TTextPlace {
    POINT Origin;  // the text's corner on the page
    int Margin;    // room on every side, for overhangs
    int Width, Height;  // with the margins
};

// Draws `text` alone, black, in `font`, on `scratch`, `scale` times the page's size: the page
// pixel at the text's corner less the margin is the scratch's corner.
void DrawAlone(TScratchPage& scratch, HDC page, const TTextPlace& place, int scale, HFONT font,
               int x, int y, const AnsiString& text, UINT flags) {
    SIZE window, viewport;
    GetWindowExtEx(page, &window);
    GetViewportExtEx(page, &viewport);
    HDC dc = scratch.Dc();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, window.cx, window.cy, nullptr);
    SetViewportExtEx(dc, viewport.cx * scale, viewport.cy * scale, nullptr);
    SetWindowOrgEx(dc, x, y, nullptr);
    SetViewportOrgEx(dc, place.Margin * scale, place.Margin * scale, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    ExtTextOutA(dc, x, y, flags, nullptr, text.c_str(), text.Length(), nullptr);
    SelectObject(dc, old);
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
    const int margin = height / 2 + 1;
    return {origin, margin, width + 2 * margin, height + 2 * margin};
}

LOGFONTA LogFontOf(TFont* font) {
    LOGFONTA log{};
    GetObjectA(font->Handle(), sizeof log, &log);
    return log;
}

}  // namespace

TOversampledTextCanvas::TFontHandle::TFontHandle(const LOGFONTA& font)
    : Handle(CreateFontIndirectA(&font)) {}

TOversampledTextCanvas::TFontHandle::~TFontHandle() { DeleteObject(Handle); }

TOversampledTextCanvas::TOversampledTextCanvas(TBitmap& page) : page_(page) {
    SetHandle(page.Canvas()->Handle());
}

TOversampledTextCanvas::~TOversampledTextCanvas() { SetHandle(nullptr); }

void TOversampledTextCanvas::TextOut(int x, int y, const AnsiString& text) {
    if (text.IsEmpty() || Brush()->Style() != bsClear || Font()->Orientation() != 0 ||
        GetTextAlign(Handle()) != (TA_LEFT | TA_TOP | TA_NOUPDATECP) ||
        !DrawnSolidAtItsSize())
        return TCanvas::TextOut(x, y, text);
    Changing();
    DrawOversampled(x, y, text);
    MoveToEx(Handle(), x + TextWidth(text), y, nullptr);
    Changed();
}

HFONT TOversampledTextCanvas::FontOf(BYTE quality) {
    LOGFONTA font = LogFontOf(Font());
    font.lfQuality = quality;
    const std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    std::unique_ptr<TFontHandle>& made = fonts_[key];
    if (!made) made = std::make_unique<TFontHandle>(font);
    return made->Handle;
}

// The system's smoothed and solid letters of the font at the page's size are alike: those of
// a round letter, which the smoothed ones shade wherever the system smooths.
bool TOversampledTextCanvas::DrawnSolidAtItsSize() {
    const LOGFONTA font = LogFontOf(Font());
    const std::string key(reinterpret_cast<const char*>(&font), sizeof font);
    const auto known = drawnSolid_.find(key);
    if (known != drawnSolid_.end()) return known->second;
    const AnsiString round = "O";
    const TTextPlace place = PlaceOf(Handle(), 0, 0, TextExtent(round));
    TScratchPage smooth(place.Width, place.Height), solid(place.Width, place.Height);
    bool alike = false;
    if (smooth.Made() && solid.Made()) {
        DrawAlone(smooth, Handle(), place, 1, FontOf(ANTIALIASED_QUALITY), 0, 0, round, 0);
        DrawAlone(solid, Handle(), place, 1, FontOf(NONANTIALIASED_QUALITY), 0, 0, round, 0);
        alike = smooth.Alike(solid, place.Width, place.Height);
    }
    return drawnSolid_[key] = alike;
}

// The scratch page for a text drawn larger, `width` x `height`, white: one kept for the next
// text, made anew when a text needs more room.
TScratchPage* TOversampledTextCanvas::LargePage(int width, int height) {
    if (large_ && large_->Holds(width, height)) {
        large_->Clear(width, height);
        return large_.get();
    }
    large_.reset();
    auto made = std::make_unique<TScratchPage>(std::max(width, LargePageLeastWidth),
                                               std::max(height, LargePageLeastHeight));
    if (made->Made()) large_ = std::move(made);
    return large_.get();
}

void TOversampledTextCanvas::DrawOversampled(int x, int y, const AnsiString& text) {
    const TTextPlace place = PlaceOf(Handle(), x, y, TextExtent(text));
    const int k = Oversampling;
    TScratchPage* large = LargePage(place.Width * k, place.Height * k);
    if (!large) return TCanvas::TextOut(x, y, text);
    DrawAlone(*large, Handle(), place, k, FontOf(ANTIALIASED_QUALITY), x, y, text, TextFlags());
    const COLORREF colour = ColorToRGB(Font()->Color());
    const int ink[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const double fullInk = k * k * 765.0;
    for (int row = 0; row < place.Height; ++row) {
        const int pageY = place.Origin.y - place.Margin + row;
        if (pageY < 0 || pageY >= page_.Height()) continue;
        auto* pixels = static_cast<uint8_t*>(page_.ScanLine(pageY));
        for (int column = 0; column < place.Width; ++column) {
            const int pageX = place.Origin.x - place.Margin + column;
            if (pageX < 0 || pageX >= page_.Width()) continue;
            int sum = 0;
            for (int j = 0; j < k; ++j) sum += large->Ink(column * k, row * k + j, k);
            if (sum == 0) continue;
            const double cover = std::min(1.0, InkGain * sum / fullInk);
            uint8_t* pixel = pixels + 4 * pageX;
            for (int channel = 0; channel < 3; ++channel)
                pixel[channel] = static_cast<uint8_t>(
                    std::lround(pixel[channel] + (ink[channel] - pixel[channel]) * cover));
        }
    }
}
