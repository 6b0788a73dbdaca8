/*
 * Wraps a class-library canvas for chart drawing. The free functions turn chart pens into device
 * pens, with wide ones built as geometric pens that have end caps and joins. They also keep a
 * stack of saved clip regions per device context, so nested clips and unclips restore one another
 * in order. TPlotCanvas caches the target canvas's font, pen and brush in SetCanvas and applies
 * chart pens, brushes and fonts to them under the monochrome, zoom and printed-dash rules; it also
 * opens and closes blends, clips to shapes and finds convex hulls. TCanvas3D adds projected
 * rectangles, a rotated ellipse, pictures drawn pixel by pixel at a depth, and pie angles.
 */
#include "PlotCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PlotBlend.h"
#include "PlotFont.h"
#include "PlotHtml.h"
#include "PlotSystem.h"
#include "cl_sys.h"

// ---------------------------------------------------------------------------------------------
// Pens

namespace {

// Both tables are indexed by pen style and end style values, so their order must follow those
// enumerations.
const DWORD kPenStyleCodes[] = {PS_SOLID,      PS_DASH, PS_DOT,        PS_DASHDOT,
                                PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
const DWORD kEndStyleCodes[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE | PS_JOIN_BEVEL,
                                PS_ENDCAP_FLAT | PS_JOIN_MITER};

// With PlotCheckPenWidth set, a styled pen of width 1 is made width 0; solid pens and wider pens
// are left as they are.
void ApplyWidthRule(TPen* pen) {
    if (PlotCheckPenWidth && pen->Style() != psSolid && pen->Width() == 1) pen->SetWidth(0);
}

}  // namespace

// PS_ALTERNATE is a cosmetic style that lights every other pixel, at width 1.
HPEN PlotCreatePenSmallDots(TColor color) {
    LOGBRUSH brush{BS_SOLID, static_cast<COLORREF>(ColorToRGB(color)), 0};
    return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
}

// Small dots take precedence over every other setting. A width of 1 or less takes the chart pen as
// it is, recoloured only when the colour differs. Wider pens get a geometric handle built from the
// style, end cap and join codes, and the pen's mode is then set as the raster operation on dc.
void PlotSetPlotPen(TPen* devicePen, TChartPen* pen, TColor color, HDC dc) {
    if (pen->SmallDots()) {
        devicePen->SetHandle(PlotCreatePenSmallDots(color));
        devicePen->SetMode(pen->Mode());
        return;
    }
    if (pen->Width() <= 1) {
        devicePen->Assign(pen);
        if (devicePen->Color() != color) devicePen->SetColor(color);
        ApplyWidthRule(devicePen);
        return;
    }
    devicePen->Assign(pen);
    devicePen->SetColor(color);
    LOGBRUSH brush{BS_SOLID, static_cast<COLORREF>(ColorToRGB(color)), 0};
    devicePen->SetHandle(
        ExtCreatePen(PS_GEOMETRIC | kPenStyleCodes[pen->Style()] | kEndStyleCodes[pen->EndStyle()],
                     pen->Width(), &brush, 0, nullptr));
    SetROP2(dc, PenModeToRop2(pen->Mode()));
}

// ---------------------------------------------------------------------------------------------
// Nesting clip regions, kept per device context: with one saved region for all, an inner clip
// and its unclip would drop the outer clip (the chart rectangle's) for the rest of the drawing.
// The unit's empty region tells whether a device has a clip region; only one that has keeps a
// copy of it here.

namespace {

// previous is a copy owned by the stack entry; it is deleted when the entry is popped.
struct SavedClip {
    HDC dc;
    HRGN previous;  // null: the device had no clip region
};

// One stack serves all device contexts, with each entry tagged by its dc; the function-local
// static is built on first use.
std::vector<SavedClip>& ClipStack() {
    static std::vector<SavedClip> stack;
    return stack;
}

void PushCurrentClip(HDC dc) {
    HRGN previous = nullptr;
    // A new region receives the copy, because PlotEmptyRegion is filled again by every push.
    if (GetClipRgn(dc, PlotEmptyRegion) == 1) {
        previous = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(previous, PlotEmptyRegion, nullptr, RGN_COPY);
    }
    ClipStack().push_back({dc, previous});
}

// Clip regions are in device units, so the rectangle's corners go through the current mapping
// first.
void DeviceRect(HDC dc, const TRect& rect, POINT (&corners)[2]) {
    corners[0] = {rect.Left, rect.Top};
    corners[1] = {rect.Right, rect.Bottom};
    LPtoDP(dc, corners, 2);
}

}  // namespace

// Pushes the current clip, then combines region into it by mode. The device keeps its own copy of
// a selected region, so region is deleted here and the caller must not use it afterwards. A null
// region changes nothing and pushes no entry.
void PlotClipRegion(HDC dc, HRGN region, int mode) {
    if (!region) return;
    PushCurrentClip(dc);
    ExtSelectClipRgn(dc, region, mode);
    DeleteObject(region);
}

// Saves the clip without combining anything, so a later PlotUnClip can undo a clip that was
// selected some other way.
void PlotSaveClip(HDC dc) { PushCurrentClip(dc); }

// Restores the newest entry for dc and removes it, leaving the entries of other devices in place.
// When dc has no entry, the clip is removed altogether.
void PlotUnClip(HDC dc) {
    auto& stack = ClipStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->dc != dc) continue;
        SelectClipRgn(dc, it->previous);
        if (it->previous) DeleteObject(it->previous);
        // The base of the next reverse iterator points at the element it refers to, which is what
        // erase needs.
        stack.erase(std::next(it).base());
        return;
    }
    SelectClipRgn(dc, nullptr);
}

// Intersects the current clip with rect, given in logical units; pair each call with UnClipCanvas.
void ClipCanvas(TCanvas* canvas, const TRect& rect) {
    HDC dc = canvas->Handle();
    POINT p[2];
    DeviceRect(dc, rect, p);
    PlotClipRegion(dc, CreateRectRgn(p[0].x, p[0].y, p[1].x, p[1].y), RGN_AND);
}

void UnClipCanvas(TCanvas* canvas) { PlotUnClip(canvas->Handle()); }

// ---------------------------------------------------------------------------------------------
// TPlotCanvas

TPlotCanvas::TPlotCanvas() = default;

// The class library's font, pen and brush take no lock of their canvas: changing them while
// drawing enters none, so there is no lock reference to clear here.
void TPlotCanvas::SetCanvas(TCanvas* canvas) {
    // Font, pen and brush are the target's own objects, so every later setting goes straight to
    // the target.
    target_ = canvas;
    font_ = canvas->Font();
    pen_ = canvas->Pen();
    brush_ = canvas->Brush();
}

// Clearing LastFont means TextWidth and TextHeight add no shadow until a font is assigned again.
void TPlotCanvas::ResetState() {
    pen_->SetColor(clBlack);
    pen_->SetWidth(1);
    pen_->SetStyle(psSolid);
    brush_->SetColor(clWhite);
    brush_->SetStyle(bsSolid);
    font_->SetColor(clBlack);
    font_->SetStyle({});
    font_->SetCharset(DEFAULT_CHARSET);
    font_->SetName(GetDefaultFontName());
    font_->SetSize(GetDefaultFontSize());
    BlendTransparency = 0;
    LastFont = nullptr;
    SetBackColor(clWhite);
    SetBackMode(cbmTransparent);
    SetTextAlign(0);
}

// The brush's own colour becomes the back colour, and color becomes the fore colour.
void TPlotCanvas::AssignBrush(TChartBrush* brush, TColor color) {
    AssignBrushColor(brush, color, brush->Color());
}

// In monochrome the fore colour is white. A brush with an image uses it as a pattern: the fore
// colour goes to the device text colour rather than to the brush, and the back turns opaque in
// backColor. Otherwise the brush style and colour are set only when they differ, and clNone as the
// back colour makes the back transparent.
void TPlotCanvas::AssignBrushColor(TChartBrush* brush, TColor foreColor, TColor backColor) {
    if (GetMonochrome()) foreColor = clWhite;
    if (TBitmap* pattern = brush->ImageBitmap()) {
        brush_->SetStyle(bsClear);
        brush_->SetBitmap(pattern);
        ::SetTextColor(GetHandle(), ColorToRGB(foreColor));
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
        return;
    }
    brush_->SetBitmap(nullptr);
    if (brush_->Color() != foreColor) brush_->SetColor(foreColor);
    if (brush_->Style() != brush->Style()) brush_->SetStyle(brush->Style());
    if (backColor == clNone) {
        SetBackMode(cbmTransparent);
    } else {
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
    }
}

// The dashes of an earlier pen are dropped first, so PrintedDashes returns none unless this call
// sets new ones. A hidden chart pen becomes psClear. On NT without full rotation support, a chart
// pen is built by PlotSetPlotPen and may get printed dashes; any other pen is copied as it is,
// recoloured and put through the width rule.
void TPlotCanvas::AssignVisiblePenColor(TPen* pen, TColor color) {
    printedDashes_.clear();
    if (GetMonochrome()) color = clBlack;
    auto* chartPen = dynamic_cast<TChartPen*>(pen);
    if (chartPen && !chartPen->Visible()) {
        pen_->SetStyle(psClear);
        return;
    }
    if (chartPen && IsWindowsNT() && !GetSupportsFullRotation()) {
        PlotSetPlotPen(pen_, chartPen, color, GetHandle());
        UsePrintedDashes(chartPen, color);
        return;
    }
    pen_->Assign(pen);
    pen_->SetColor(color);
    ApplyWidthRule(pen_);
}

// Gives dash and gap lengths alternately, in units of the pen width; styles without dashes give an
// empty list.
std::vector<double> PlotPenDashes(TPenStyle style) {
    switch (style) {
        case psDash: return {3, 1};
        case psDot: return {1, 1};
        case psDashDot: return {3, 1, 1, 1};
        case psDashDotDot: return {3, 1, 1, 1, 1, 1};
        default: return {};
    }
}

void TPlotCanvas::UsePrintedDashes(TChartPen* pen, TColor color) {
    if (PrintDashScale <= 0 || pen->SmallDots() || pen->Width() <= 1) return;
    printedDashes_ = PlotPenDashes(pen->Style());
    for (double& length : printedDashes_) length *= pen->Width() * PrintDashScale;
    // Dashes shorter than a logical unit cannot be placed: the device dashes them as it can.
    if (printedDashes_.empty() ||
        *std::min_element(printedDashes_.begin(), printedDashes_.end()) < 1) {
        printedDashes_.clear();
        return;
    }
    LOGBRUSH brush{BS_SOLID, static_cast<COLORREF>(ColorToRGB(color)), 0};
    const DWORD join = kEndStyleCodes[pen->EndStyle()] & PS_JOIN_MASK;
    pen_->SetHandle(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | join, pen->Width(),
                                 &brush, 0, nullptr));
    printedDashesPen_ = {pen_->Handle(), pen_->Color(), pen_->Width()};
}

// A pen changed since gets a handle of its own, which may reuse the number of the freed one:
// its colour and width tell it apart too.
const std::vector<double>& TPlotCanvas::PrintedDashes() {
    // The shared empty list stands for no dashes, so the returned reference stays valid after the
    // call.
    static const std::vector<double> none;
    const TPrintedDashesPen current{pen_->Handle(), pen_->Color(), pen_->Width()};
    return PrintDashScale > 0 && !printedDashes_.empty() && current == printedDashesPen_
               ? printedDashes_
               : none;
}

// The chart font is given the canvas font's pixels per inch before it is copied. FontZoomPercent
// scales the size, so 10 at 150 gives 15, and monochrome draws black. LastFont is what TextWidth,
// TextHeight and DoBlend read.
void TPlotCanvas::AssignFont(TPlotFont* font) {
    font->SetPixelsPerInch(font_->PixelsPerInch());
    font_->Assign(font);
    if (FontZoomPercent != 100.0) font_->SetSize(PlotRound(font_->Size() * FontZoomPercent * 0.01));
    if (GetMonochrome()) font_->SetColor(clBlack);
    HDC dc = GetHandle();
    // The spacing is set only when it differs from the device's current value.
    if (GetTextCharacterExtra(dc) != font->InterCharSize())
        SetTextCharacterExtra(dc, font->InterCharSize());
    LastFont = font;
    font->SelectingCanvas = this;
}

// A solid brush is darkened; for any other brush style the back colour takes the dark colour and
// the brush keeps its own.
void TPlotCanvas::InternalDark(TColor color, uint8_t quantity) {
    const TColor dark = ApplyDark(color, quantity);
    if (brush_->Style() == bsSolid)
        brush_->SetColor(dark);
    else
        SetBackColor(dark);
}

TPlotBlend* TPlotCanvas::BeginBlending(const TRect& rect, int transparency) {
    // Only the low seven bits count, giving 0 to 127: 150 becomes 22. The caller owns the blend
    // and passes it to EndBlending, which mixes and frees it.
    BlendTransparency = transparency & 0x7F;
    return new TPlotBlend(this, rect);
}

void TPlotCanvas::EndBlending(TPlotBlend* blend) {
    blend->DoBlend(BlendTransparency);
    TObject::Free(blend);
}

// With a null blend, only draw runs.
void TPlotCanvas::DrawBlended(TPlotBlend* blend, const std::function<void()>& draw) {
    if (DrawInOpenBlend(blend, draw)) EndBlending(blend);
}

// If draw throws, the blend is still mixed and freed before the exception goes on; otherwise the
// blend is returned still open.
TPlotBlend* TPlotCanvas::DrawInOpenBlend(TPlotBlend* blend, const std::function<void()>& draw) {
    try {
        draw();
    } catch (...) {
        if (blend) EndBlending(blend);
        throw;
    }
    return blend;
}

// Draws width nested one-pixel rings, top and left in topColor and bottom and right in
// bottomColor, and shrinks rect to the area inside them: (0, 0, 10, 10) with width 2 becomes (2,
// 2, 8, 8). Right and bottom are first moved in by one so they land on the last inside pixel, and
// are moved back at the end.
void TPlotCanvas::Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) {
    pen_->SetWidth(1);
    pen_->SetStyle(psSolid);
    --rect.Right;
    --rect.Bottom;
    for (int i = 0; i < width; ++i) {
        pen_->SetColor(topColor);
        const TPoint top[3] = {
            {rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        Polyline(top, 3);
        pen_->SetColor(bottomColor);
        // GDI leaves out the last point of a line, so the bottom edge ends at Left - 1 to include
        // the corner pixel.
        const TPoint bottom[3] = {
            {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
        Polyline(bottom, 3);
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
    ++rect.Right;
    ++rect.Bottom;
}

// A font with a shadow widens the text by the shadow's horizontal offset, whichever way the shadow
// points; TextHeight does the same with the vertical offset.
int TPlotCanvas::TextWidth(const AnsiString& text) {
    int width = target_->TextExtent(text).cx;
    if (LastFont && LastFont->ShadowIfAny())
        width += std::abs(LastFont->ShadowIfAny()->HorizSize());
    return width;
}

int TPlotCanvas::TextHeight(const AnsiString& text) {
    int height = target_->TextExtent(text).cy;
    if (LastFont && LastFont->ShadowIfAny())
        height += std::abs(LastFont->ShadowIfAny()->VertSize());
    return height;
}

// cornerSize is used for both the width and the height of the rounded corners; undo the clip with
// PlotUnClip.
void TPlotCanvas::ClipRectangle(const TRect& rect, int cornerSize) {
    HDC dc = GetHandle();
    POINT p[2];
    DeviceRect(dc, rect, p);
    PlotClipRegion(dc, CreateRoundRectRgn(p[0].x, p[0].y, p[1].x, p[1].y, cornerSize, cornerSize),
                   RGN_AND);
}

// When inverted, the ellipse is combined by XOR, so it is cut out of the current clip.
void TPlotCanvas::ClipEllipse(const TRect& rect, bool inverted) {
    HDC dc = GetHandle();
    POINT p[2];
    DeviceRect(dc, rect, p);
    PlotClipRegion(dc, CreateEllipticRgn(p[0].x, p[0].y, p[1].x, p[1].y),
                   inverted ? RGN_XOR : RGN_AND);
}

// The points are changed in place to device units, so the caller's array no longer holds logical
// ones. A count of 0 or less pushes no clip.
void TPlotCanvas::ClipPolygon(TPoint* points, int count) {
    if (count <= 0) return;
    HDC dc = GetHandle();
    std::vector<POINT> device(count);
    for (int i = 0; i < count; ++i) device[i] = {points[i].X, points[i].Y};
    LPtoDP(dc, device.data(), count);
    for (int i = 0; i < count; ++i) points[i] = {device[i].x, device[i].y};
    PlotClipRegion(dc, CreatePolygonRgn(device.data(), count, ALTERNATE), RGN_AND);
}

void ClipEllipse(TPlotCanvas* canvas, const TRect& rect) { canvas->ClipEllipse(rect, false); }

void ClipRoundRectangle(TPlotCanvas* canvas, const TRect& rect, int size) {
    canvas->ClipRectangle(rect, size);
}

void ClipPolygon(TPlotCanvas* canvas, TPoint* points, int count) {
    canvas->ClipPolygon(points, count);
}

// HTML text goes through the replaceable HtmlTextOut; when that hook is empty, or html is false,
// the plain overload draws the text.
void TPlotCanvas::TextOut(int x, int y, const AnsiString& text, bool html) {
    if (html && HtmlTextOut) {
        HtmlTextOut(this, x, y, text);
        return;
    }
    TextOut(x, y, text);
}

// Static hooks shared by every canvas, set by default to the free HtmlTextOut and HtmlTextExtent.
std::function<void(TPlotCanvas*, int, int, const AnsiString&)> TPlotCanvas::HtmlTextOut =
    ::HtmlTextOut;
std::function<TSize(TPlotCanvas*, const AnsiString&)> TPlotCanvas::HtmlTextExtent =
    ::HtmlTextExtent;

namespace {

// Quicksort of points[first .. last] by their keys, ascending, swapping points and keys together.
// The splitter is the key of the middle entry; the scans from both ends stop at a key >= and at
// a key <= the splitter. Points of equal keys come out in the order this gives.
void SortByKeys(TPointArray& points, std::vector<float>& keys, int first, int last) {
    int i = first, j = last;
    const float splitter = keys[(first + last) / 2];
    do {
        while (keys[i] < splitter) ++i;
        while (keys[j] > splitter) --j;
        if (i <= j) {
            std::swap(points[i], points[j]);
            std::swap(keys[i], keys[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    if (first < j) SortByKeys(points, keys, first, j);
    if (i < last) SortByKeys(points, keys, i, last);
}

}  // namespace

// Reduces p in place to its hull and returns true; fewer than three points return false, and
// exactly three are kept as they are. The pivot is the point with the least Y, taking the greatest
// X on a tie. It is taken out, the other points are sorted by angle around it and scanned, and the
// pivot is appended at the end.
bool TPlotCanvas::ConvexHull(TPointArray& p) {
    if (p.size() == 3) return true;
    if (p.size() < 3) return false;
    size_t pivotIndex = 0;
    TPoint pivot{10000000, 10000000};
    for (size_t i = 0; i < p.size(); ++i)
        if (p[i].Y < pivot.Y || (p[i].Y == pivot.Y && p[i].X > pivot.X)) {
            pivot = p[i];
            pivotIndex = i;
        }
    p[pivotIndex] = p.back();
    p.pop_back();
    std::vector<float> keys(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
        const double distance = std::hypot(pivot.X - p[i].X, pivot.Y - p[i].Y);
        // The key is minus the cosine of the angle from the pivot. No other point has a smaller Y,
        // so all of them lie in one half-plane, where the cosine orders them by angle. A point
        // equal to the pivot gets key 0.
        keys[i] = distance == 0 ? 0.0f : static_cast<float>((pivot.X - p[i].X) / distance);
    }
    SortByKeys(p, keys, 0, static_cast<int>(p.size()) - 1);
    // Graham scan; the last point is checked against the pivot too.
    size_t i = 1;
    while (i < p.size()) {
        // Once the first point has been dropped, i is 0 and has no previous point, so the scan
        // moves on.
        if (i == 0) {
            ++i;
            continue;
        }
        const TPoint& prev = p[i - 1];
        const TPoint& next = i + 1 < p.size() ? p[i + 1] : pivot;
        const TPoint& cur = p[i];
        const long long cross = static_cast<long long>(prev.X - cur.X) * (next.Y - cur.Y) -
                                static_cast<long long>(next.X - cur.X) * (prev.Y - cur.Y);
        // A point is kept when the turn prev, cur, next has a negative cross product; otherwise it
        // is dropped, collinear points included, and the previous point is checked again. With
        // pivot (5, 0) and the points (10, 5), (5, 5), (5, 10) and (0, 5), where (5, 5) sorts
        // before (5, 10), the result is (10, 5), (5, 10), (0, 5), (5, 0).
        if (cross < 0) {
            ++i;
        } else {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
    p.push_back(pivot);
    return true;
}

// ---------------------------------------------------------------------------------------------
// TCanvas3D

void TCanvas3D::Assign(TCanvas3D* other) { SetMonochrome(other->GetMonochrome()); }

// Calls nest: rotation is turned off at the first FrontPlaneBegin and turned back on only when the
// matching FrontPlaneEnd calls bring RotationLock back to 0.
void TCanvas3D::FrontPlaneBegin() {
    if (RotationLock == 0) DisableRotation();
    ++RotationLock;
}

void TCanvas3D::FrontPlaneEnd() {
    --RotationLock;
    if (RotationLock == 0) EnableRotation();
}

// Projects only the top-left and bottom-right corners; RectFromRectZ projects all four.
TRect TCanvas3D::CalcRect3D(const TRect& rect, int z) {
    const TPoint a = Calculate3DPosition(rect.Left, rect.Top, z);
    const TPoint b = Calculate3DPosition(rect.Right, rect.Bottom, z);
    return {a.X, a.Y, b.X, b.Y};
}

// The corners come in the order top-left, top-right, bottom-right, bottom-left.
TFourPoints TCanvas3D::FourPointsFromRect(const TRect& rect, int z) {
    return {Calculate3DPosition(rect.Left, rect.Top, z),
            Calculate3DPosition(rect.Right, rect.Top, z),
            Calculate3DPosition(rect.Right, rect.Bottom, z),
            Calculate3DPosition(rect.Left, rect.Bottom, z)};
}

TRect TCanvas3D::RectFromRectZ(const TRect& rect, int z) {
    const TFourPoints p = FourPointsFromRect(rect, z);
    return RectFromPolygon(p.data(), 4);
}

// Approximates the ellipse with 64 points, each rotated by angle around the centre. The step is a
// 63rd of a turn, so the last point meets the first and the outline closes. A brush other than
// bsClear fills the shape as 63 triangles from the centre with the pen cleared, and the pen style
// is restored before the outline is drawn.
void TCanvas3D::RotatedEllipse(int x0, int y0, int x1, int y1, int z, double angle) {
    const double cx = (x0 + x1) * 0.5, cy = (y0 + y1) * 0.5;
    const double rx = cx - x0, ry = cy - y0;
    const double sA = std::sin(angle * PlotPiStep), cA = std::cos(angle * PlotPiStep);
    const double step = 2 * 3.14159265358979323846 / 63;
    TPoint points[64];
    for (int i = 0; i < 64; ++i) {
        const double px = std::sin(i * step) * rx, py = std::cos(i * step) * ry;
        points[i] = {PlotRound(cA * px + sA * py + cx), PlotRound(cA * py - sA * px + cy)};
    }
    if (Brush()->Style() != bsClear) {
        const TPenStyle style = Pen()->Style();
        Pen()->SetStyle(psClear);
        const TPoint center{PlotRound(cx), PlotRound(cy)};
        for (int i = 0; i < 63; ++i) {
            const TPoint triangle[3] = {center, points[i], points[i + 1]};
            PolygonWithZ(triangle, 3, z);
        }
        Pen()->SetStyle(style);
    }
    if (Pen()->Style() != psClear) Polyline(points, 64, z);
}

// Draws the picture as one filled, projected quad per pixel at depth z, with the pen cleared.
void TCanvas3D::StretchDraw(const TRect& rect, TGraphic* graphic, int z) {
    Pen()->SetStyle(psClear);
    // A missing or empty picture has no pixels to map.
    if (!graphic || graphic->Empty()) return;
    // Always a private 24-bit copy: the caller's graphic stays as it was.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(graphic->Width(), graphic->Height());
    bitmap.Canvas()->Draw(0, 0, graphic);
    const double ry = static_cast<double>(rect.Bottom - rect.Top) / bitmap.Height();
    const double rx = static_cast<double>(rect.Right - rect.Left) / bitmap.Width();
    TPlotSetDCColor setBrushColor = PlotSetDCBrushColor;
    HDC dc = GetHandle();
    // When PlotSetDCBrushColor is available, the stock DC brush is selected once and recoloured
    // for each pixel instead of changing Brush(); its handle is released at the end.
    if (setBrushColor) SelectObject(dc, GetStockObject(DC_BRUSH));
    // Cell edges come from rounding the running total, so cells meet without gaps: a height of 10
    // over 3 rows gives edges at 3, 7 and 10.
    int y0 = rect.Top;
    for (int row = 0; row < bitmap.Height(); ++row) {
        const int y1 = rect.Top + PlotRound((row + 1) * ry);
        const auto* line = static_cast<const uint8_t*>(bitmap.ScanLine(row));
        int x0 = rect.Left;
        for (int column = 0; column < bitmap.Width(); ++column) {
            const int x1 = rect.Left + PlotRound((column + 1) * rx);
            const uint8_t* pixel = line + column * 3;
            // Scan-line bytes are stored as blue, green, red.
            const TColor color = PlotRGB(pixel[2], pixel[1], pixel[0]);
            if (setBrushColor)
                setBrushColor(dc, color);
            else
                Brush()->SetColor(color);
            const TPoint quad[4] = {Calculate3DPosition(x0, y0, z), Calculate3DPosition(x1, y0, z),
                                    Calculate3DPosition(x1, y1, z), Calculate3DPosition(x0, y1, z)};
            Polygon(quad, 4);
            x0 = x1;
        }
        y0 = y1;
    }
    if (setBrushColor) Brush()->SetHandle(nullptr);
}

// Gives the angles in degrees of (x2, y2) and (x3, y3) as seen from the centre of the box,
// counter-clockwise from the right with Y taken as up, each in 0 .. 360. An end angle of 0 becomes
// 360: in the box (0, 0, 100, 100), a start at (50, 0) gives 90 and an end at (100, 50) gives 360.
void TCanvas3D::CalcPieAngles(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
                              double& startAngle, double& endAngle) {
    const int cx = x0 + (x1 - x0) / 2, cy = y0 + (y1 - y0) / 2;
    const double twoPi = 2 * 3.14159265358979323846;
    startAngle = std::atan2(cy - y2, x2 - cx);
    if (startAngle < 0) startAngle += twoPi;
    endAngle = std::atan2(cy - y3, x3 - cx);
    if (endAngle < 0) endAngle += twoPi;
    startAngle *= 180.0 / 3.14159265358979323846;
    endAngle *= 180.0 / 3.14159265358979323846;
    if (endAngle == 0) endAngle = 360;
}
