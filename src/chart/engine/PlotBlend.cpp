/*
 * Gives chart drawing see-through areas and some bitmap effects. A TPlotBlend copies the pixels
 * under a rectangle before something is drawn there. DoBlend, called after the drawing, mixes that
 * copy back over the new pixels by the transparency, either in the 3-D canvas's off-screen buffer
 * or in a temporary copy of the target that is then drawn back. PlotBlendBitmaps does the mixing,
 * through PlotAlphaBlend when it is set and pixel by pixel otherwise. The rest are free helpers:
 * grey scale, a two-pass resampling stretch with triangle or Lanczos weights, a point at a
 * distance along a line, and a vector length.
 */
#include "PlotBlend.h"

#include <cmath>
#include <vector>

#include "PlotCanvas3D.h"
#include "PlotSystem.h"

namespace {

// The off-screen image of a buffered chart canvas, or null.
TBitmap* BufferOf(TPlotCanvas* canvas) {
    // Only a TPlotCanvas3D that draws into its buffer has an off-screen image; any other canvas
    // draws straight to its target.
    auto* canvas3D = dynamic_cast<TPlotCanvas3D*>(canvas);
    return canvas3D && canvas3D->UseBuffer() ? canvas3D->Buffer() : nullptr;
}

// Assumes a 24-bit bitmap: three bytes a pixel, in the order blue, green, red, so pixel x = 4
// starts at byte 12 of row y.
uint8_t* PixelAt(TBitmap* bitmap, int x, int y) {
    return static_cast<uint8_t*>(bitmap->ScanLine(y)) + x * 3;
}

}  // namespace

// The pixels under the rectangle are saved here, so the object must be made before the translucent
// drawing starts.
TPlotBlend::TPlotBlend(TPlotCanvas* canvas, const TRect& rect) : canvas_(canvas) {
    SetRectangle(rect);
}

TPlotBlend::~TPlotBlend() { TObject::Free(saved_); }

// Keeps the rectangle inside the window: left and top become at least 0, and the rectangle is made
// at least one pixel wide and high before its right and bottom are cut at the window edge. A
// rectangle that starts at or beyond the window's right or bottom edge ends up empty; then nothing
// is copied and DoBlend does nothing.
void TPlotBlend::SetRectangle(const TRect& rect) {
    TRect r = OrientRectangle(rect);
    r.Left = Max(r.Left, 0);
    r.Top = Max(r.Top, 0);
    r.Right = Max(r.Right, r.Left + 1);
    r.Bottom = Max(r.Bottom, r.Top + 1);
    r.Right = Min(r.Right, canvas_->WindowRect.Right);
    r.Bottom = Min(r.Bottom, canvas_->WindowRect.Bottom);
    rect_ = r;
    validSize_ = r.Width() > 0 && r.Height() > 0;
    if (!validSize_) return;
    // The saved copy is replaced only when the rectangle is valid.
    TObject::Free(saved_);
    saved_ = new TBitmap;
    saved_->SetPixelFormat(pf24bit);
    saved_->SetSize(r.Width(), r.Height());
    TBitmap* buffer = BufferOf(canvas_);
    // The copy is taken from the surface that DoBlend later mixes into: the buffer when there is
    // one, otherwise the target canvas.
    TCanvas* from = buffer ? buffer->Canvas() : canvas_->TargetCanvas();
    BitBlt(saved_->Canvas()->Handle(), 0, 0, r.Width(), r.Height(), from->Handle(), r.Left, r.Top,
           SRCCOPY);
}

void TPlotBlend::DoBlend(int transparency) {
    // When the canvas is metafiling, or the rectangle was empty, the drawing is left as it was
    // drawn.
    if (canvas_->Metafiling || !validSize_) return;
    TBitmap* buffer = BufferOf(canvas_);
    TBitmap* temporary = nullptr;
    TBitmap* target = buffer;
    TPoint position = rect_.TopLeft();
    // Without a buffer, the current target pixels are copied into a temporary bitmap at (0, 0),
    // mixed there and then drawn back at the rectangle.
    if (!target) {
        temporary = target = new TBitmap;
        temporary->SetPixelFormat(pf24bit);
        temporary->SetSize(rect_.Width(), rect_.Height());
        BitBlt(temporary->Canvas()->Handle(), 0, 0, rect_.Width(), rect_.Height(),
               canvas_->TargetCanvas()->Handle(), rect_.Left, rect_.Top, SRCCOPY);
        position = TPoint(0, 0);
    }
    // The blend may leave a different text alignment on the canvas; when it does, the last font is
    // assigned again and the alignment is put back.
    const int align = canvas_->GetTextAlign();
    // Transparency 0 leaves the new drawing as it is; 100 puts the saved pixels back entirely.
    PlotBlendBitmaps(100 - transparency, saved_, target, position);
    if (canvas_->GetTextAlign() != align) {
        if (canvas_->LastFont) canvas_->AssignFont(canvas_->LastFont);
        canvas_->SetTextAlign(align);
    }
    if (temporary) {
        canvas_->Draw(rect_.Left, rect_.Top, temporary);
        TObject::Free(temporary);
    }
}

// Mixes bitmap over background at position, with percent as the share the background keeps. Only
// the overlap is touched: a negative position is cut to 0, while bitmap is still read from its own
// (0, 0).
void PlotBlendBitmaps(double percent, TBitmap* bitmap, TBitmap* background, TPoint position) {
    bitmap->SetPixelFormat(pf24bit);
    background->SetPixelFormat(pf24bit);
    const int x0 = Max(position.X, 0);
    const int y0 = Max(position.Y, 0);
    const int w = Min(bitmap->Width(), background->Width() - x0);
    const int h = Min(bitmap->Height(), background->Height() - y0);
    if (w <= 0 || h <= 0) return;
    if (TPlotAlphaBlend alphaBlend = PlotAlphaBlend) {
        // The constant alpha is bitmap's weight: percent 60 gives 255 - 153 = 102.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(255 - PlotRound(percent * 2.55)), 0};
        alphaBlend(background->Canvas()->Handle(), x0, y0, w, h, bitmap->Canvas()->Handle(), 0, 0,
                   w, h, blend);
        // GdiFlush makes the batched blend finish before the caller uses the pixels.
        GdiFlush();
        return;
    }
    // Per-pixel fallback, where keep is bitmap's weight: with keep 30, a background byte of 200
    // under a bitmap byte of 100 becomes 200 - 30 = 170.
    const int keep = 100 - PlotRound(percent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* g = PixelAt(background, x0 + x, y0 + y);
            const uint8_t* b = PixelAt(bitmap, x, y);
            // A pure white background pixel first has its red byte set to 254, so that byte comes
            // out as 254 unless keep is 100.
            if (g[0] == 255 && g[1] == 255 && g[2] == 255) g[2] = 254;
            for (int c = 0; c < 3; ++c)
                g[c] = static_cast<uint8_t>(g[c] + (b[c] - g[c]) * keep / 100);
        }
}

// Turns each pixel grey in place. Method 0 takes the plain average of the three bytes; any other
// method weights red 0.3, green 0.59 and blue 0.11, so pure green gives 85 or 150. The bitmap is
// left in the device pixel format, and a null bitmap is ignored.
void PlotGrayScale(TBitmap* bitmap, bool inverted, int method) {
    if (!bitmap) return;
    bitmap->SetPixelFormat(pf24bit);
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x) {
            uint8_t* p = PixelAt(bitmap, x, y);
            int g = method == 0 ? (p[0] + p[1] + p[2]) / 3
                                : PlotRound(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]);
            if (inverted) g = 255 - g;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(g);
        }
    bitmap->SetPixelFormat(pfDevice);
}

namespace {

// One source sample and its weight in thousandths; with the Lanczos filter the weights may be
// negative.
struct Contribution {
    int index;
    int weight;
};

// sin(t)/t, taking its limit of 1 at t = 0 so there is no division by zero.
float Sinc(float t) { return t == 0.0f ? 1.0f : std::sin(t) / t; }

float Lanczos3(float d) {
    d = std::fabs(d);
    if (d >= 3.0f) return 0.0f;
    const float pi = 3.14159265358979f;
    return Sinc(pi * d) * Sinc(pi * d / 3.0f);
}

float Triangle(float d) {
    d = std::fabs(d);
    return d < 1.0f ? 1.0f - d : 0.0f;
}

// Weights (per thousand) of the source samples that make each destination sample.
std::vector<std::vector<Contribution>> Contributions(int sourceSize, int destSize,
                                                     TSmoothStretchOption option) {
    // ssBestQuality uses Lanczos3, reaching three samples to each side; any other option uses
    // Triangle, reaching one.
    const float support = option == ssBestQuality ? 3.0f : 1.0f;
    auto filter = option == ssBestQuality ? Lanczos3 : Triangle;
    // One destination sample takes the whole source, centred on its middle.
    const bool single = destSize == 1 && sourceSize > 1;
    // scale is destination steps per source step from end to end: 5 source samples stretched to 9
    // give 8 / 4 = 2. A one-sample source uses the destination size.
    const float scale = sourceSize == 1 ? static_cast<float>(destSize)
                        : single        ? 1.0f / sourceSize
                                        : static_cast<float>(destSize - 1) / (sourceSize - 1);
    std::vector<std::vector<Contribution>> result(destSize);
    for (int i = 0; i < destSize; ++i) {
        // When enlarging, the filter keeps its reach; when shrinking, it widens by 1 / scale and
        // its values are scaled down. From 5 to 9 with Triangle, sample 3 centres at 1.5 and takes
        // sources 1 and 2 at 500 each; from 9 to 5, sample 1 centres at 2 and takes sources 1, 2
        // and 3 at 250, 500 and 250.
        const float center = single ? (sourceSize - 1) / 2.0f : i / scale;
        const float width = scale >= 1.0f ? support : support / scale;
        const int first = static_cast<int>(std::floor(center - width));
        const int last = static_cast<int>(std::ceil(center + width));
        for (int j = first; j <= last; ++j) {
            const float value =
                scale >= 1.0f ? filter(center - j) : filter((center - j) * scale) * scale;
            const int weight = PlotRound(value * 1000.0f);
            // Zero weights are dropped, so each list holds only the samples that count.
            if (weight == 0) continue;
            int k = j;
            // Indices before the start or past the end are mirrored back: with 5 samples, -1
            // becomes 1, 5 becomes 4 and 6 becomes 3.
            if (k < 0) k = -k;
            if (k >= sourceSize) k = 2 * sourceSize - k - 1;
            // Mirrored once, a sample of a source narrower than the filter still lies outside.
            k = Max(0, Min(k, sourceSize - 1));
            result[i].push_back({k, weight});
        }
    }
    return result;
}

// Negative lobes, and weights summing to more than 1000, can push a sum out of range; this cuts it
// to 0 .. 255.
uint8_t Clamp255(int value) { return static_cast<uint8_t>(Max(0, Min(value, 255))); }

}  // namespace

// Resizes source to the destination's current size in two passes: first along each source row into
// a work bitmap dw wide and sh high, then down each column of that bitmap into destination. Both
// bitmaps are set to 24 bits, and an empty one raises Exception.
void SmoothStretch(TBitmap* source, TBitmap* destination, TSmoothStretchOption option) {
    if (source->Width() <= 0 || source->Height() <= 0)
        throw Exception("SmoothStretch: Source bitmap too small");
    if (destination->Width() <= 0 || destination->Height() <= 0)
        throw Exception("SmoothStretch: Destination bitmap too small");
    source->SetPixelFormat(pf24bit);
    destination->SetPixelFormat(pf24bit);
    const int sw = source->Width(), sh = source->Height();
    const int dw = destination->Width(), dh = destination->Height();
    TBitmap work;
    work.SetPixelFormat(pf24bit);
    work.SetSize(dw, sh);
    const auto columns = Contributions(sw, dw, option);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            int sum[3] = {0, 0, 0};
            for (const Contribution& c : columns[x]) {
                const uint8_t* p = PixelAt(source, c.index, y);
                for (int k = 0; k < 3; ++k) sum[k] += c.weight * p[k];
            }
            uint8_t* q = PixelAt(&work, x, y);
            // The integer division truncates, so a sum of 127999 gives 127.
            for (int k = 0; k < 3; ++k) q[k] = Clamp255(sum[k] / 1000);
        }
    const auto rows = Contributions(sh, dh, option);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            int sum[3] = {0, 0, 0};
            for (const Contribution& c : rows[y]) {
                const uint8_t* p = PixelAt(&work, x, c.index);
                for (int k = 0; k < 3; ++k) sum[k] += c.weight * p[k];
            }
            uint8_t* q = PixelAt(destination, x, y);
            for (int k = 0; k < 3; ++k) q[k] = Clamp255(sum[k] / 1000);
        }
}

// Steps distance back from to along the line toward from: from (0, 0), to (10, 0) and distance 3
// give (7, 0). A vertical line is handled without trigonometry.
TPoint PointAtDistance(const TPoint& from, const TPoint& to, int distance) {
    TPoint result = to;
    if (from.X == to.X) {
        result.Y += from.Y > to.Y ? distance : -distance;
        return result;
    }
    const double angle = std::atan2(to.Y - from.Y, to.X - from.X);
    result.X = to.X - PlotRound(distance * std::cos(angle));
    result.Y = to.Y - PlotRound(distance * std::sin(angle));
    return result;
}

double PlotDistance(double x, double y) { return std::sqrt(x * x + y * y); }
