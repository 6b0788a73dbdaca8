/*
 * Draws a chart through GDI, either straight onto the target canvas or into a 24-bit off-screen
 * bitmap that ShowImage later copies out and ReDrawBitmap can copy again while BufferDirty stays
 * clear. InitWindow picks the canvas and reads the view options into the projection state, and
 * Projection fixes the centres and perspective. Calc3DPos and its siblings use that state to map
 * chart (x, y, z) to screen points, and Calculate2DPosition maps them back. Lines pass through
 * DrawnDashed, which lays the chart's own dashes or cuts far-reaching dashed wide lines to the
 * visible bounds. The depth forms project their corners into QuadPoints or point arrays and hand
 * them to the flat primitives.
 */
#include "PlotCanvas3D.h"

#include <cmath>
#include <vector>

#include "PlotFarLines.h"
#include "PlotView3D.h"
#include "cl_controls.h"

// Font zoom stays at 100 percent until InitWindow reads it from view options.
TPlotCanvas3D::TPlotCanvas3D() { FontZoomPercent = 100.0; }

// Releases the off-screen bitmap held in buffer_.
TPlotCanvas3D::~TPlotCanvas3D() { TObject::Free(buffer_); }

// ---------------------------------------------------------------------------------------------
// Device state

HDC TPlotCanvas3D::GetHandle() { return TargetCanvas()->Handle(); }

// Reads the background colour from the device context itself, not from the canvas object, so it
// reflects whatever was last set on the handle.
TColor TPlotCanvas3D::GetBackColor() { return static_cast<TColor>(GetBkColor(GetHandle())); }

void TPlotCanvas3D::SetBackColor(TColor color) { SetBkColor(GetHandle(), ColorToRGB(color)); }

TCanvasBackMode TPlotCanvas3D::GetBackMode() {
    return static_cast<TCanvasBackMode>(GetBkMode(GetHandle()));
}

void TPlotCanvas3D::SetBackMode(TCanvasBackMode mode) { SetBkMode(GetHandle(), mode); }

int TPlotCanvas3D::GetTextAlign() { return static_cast<int>(::GetTextAlign(GetHandle())); }

void TPlotCanvas3D::SetTextAlign(int align) { ::SetTextAlign(GetHandle(), align); }

// Reading goes through the canvas's Pixels, while writing calls GDI directly with the colour
// resolved by ColorToRGB.
TColor TPlotCanvas3D::GetPixel(int x, int y) { return TargetCanvas()->Pixels(x, y); }

void TPlotCanvas3D::SetPixel(int x, int y, TColor color) {
    ::SetPixel(GetHandle(), x, y, ColorToRGB(color));
}

void TPlotCanvas3D::SetMonochrome(bool value) {
    // Only when StoreChanged reports a change is the kept image marked stale and the view asked to
    // repaint, so ReDrawBitmap cannot show an image drawn in the other colour mode.
    if (!StoreChanged(IsMonochrome, value)) return;
    BufferDirty = true;
    if (View3DOptions) View3DOptions->Repaint();
}

void TPlotCanvas3D::SetUseBuffer(bool value) {
    if (!StoreChanged(Buffered, value)) return;
    // Turning buffering off frees the bitmap; ReDrawBitmap then returns false and the next paint
    // draws afresh.
    if (!value && buffer_) {
        DeleteBitmap();
        BufferDirty = true;
    } else if (value) {
        // Not bound to the buffer's canvas again (a buffer survives only when the flag was
        // cleared directly, as the anti-aliased copy does): bound to it, the next paint would
        // copy the buffer onto itself and leave the window as it was. The canvas stays on its
        // target until the next drawing selects the buffer, and that drawing starts afresh.
        BufferDirty = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Starting and ending a drawing

TRect TPlotCanvas3D::InitWindow(TCanvas* canvas, TView3DOptions* options, TColor, bool is3D,
                                const TRect& rect) {
    // Projection state is reset on every drawing: flat, non-oblique and zoom 1, unless a 3-D
    // drawing with options sets otherwise below.
    WindowRect = rect;
    View3DOptions = options;
    if (options) FontZoomPercent = options->FontZoom();
    Is3DActive = is3D;
    OrthoActive = false;
    ZoomScale = 1.0;
    if (is3D) {
        if (options) {
            OrthoActive = options->Orthogonal();
            if (OrthoActive) {
                int angle = options->OrthoAngle();
                // Angles past 90 mirror the oblique direction: 135 gives ObliqueX -1 and is folded
                // to 45, while 60 keeps ObliqueX 1 and stays 60.
                if (angle > 90) {
                    ObliqueX = -1.0;
                    angle = 180 - angle;
                } else {
                    ObliqueX = 1.0;
                }
                // ObliqueY is the sine over cosine of the scaled angle; a cosine under 0.01 would
                // make it huge, so 1 is used instead.
                const double s = std::sin(angle * PlotPiStep), c = std::cos(angle * PlotPiStep);
                ObliqueY = c < 0.01 ? 1.0 : s / c;
            }
            // Zoom is taken as a percentage: 150 gives a ZoomScale of 1.5.
            ZoomScale = options->Zoom() * 0.01;
            ZoomTextOn = options->ZoomText();
        }
        // Returns at once in oblique mode, so the sines and cosines are refreshed only for the
        // rotated view.
        CalcTrigValues();
    }
    // Unbuffered, the drawing goes to the given canvas and its bounds are the caller's rectangle
    // unchanged.
    if (!Buffered) {
        SetCanvas(canvas);
        drawBounds_ = rect;
        drawCanvas_ = canvas;
        return rect;
    }
    int w, h;
    RectSize(rect, w, h);
    // The bitmap is made once and resized for each drawing to the rectangle's size.
    if (!buffer_) {
        buffer_ = new TBitmap;
        buffer_->SetPixelFormat(pf24bit);
    }
    buffer_->SetSize(w, h);
    // With the buffer canvas's change events cleared, drawing into it calls no handlers.
    buffer_->Canvas()->OnChange = nullptr;
    buffer_->Canvas()->OnChanging = nullptr;
    SetCanvas(buffer_->Canvas());
    // The buffer's bounds start at the origin; ShowImage later places the copy at the rectangle's
    // top-left corner.
    drawBounds_ = {0, 0, w, h};
    drawCanvas_ = buffer_->Canvas();
    return drawBounds_;
}

void TPlotCanvas3D::ShowImage(TCanvas* destination, TCanvas* defaultCanvas, const TRect& rect) {
    // Copying the buffer clears BufferDirty, so a later ReDrawBitmap may repaint from it without
    // drawing again.
    if (Buffered) {
        TransferBitmap(rect.Left, rect.Top, destination);
        BufferDirty = false;
    }
    // Clearing drawCanvas_ ends the drawing: from here DrawnDashed no longer cuts lines to
    // drawBounds_.
    drawCanvas_ = nullptr;
    SetCanvas(defaultCanvas);
}

// Returns true when the window was repainted from the kept image, always at (0, 0) of the target
// canvas; false tells the caller to draw again.
bool TPlotCanvas3D::ReDrawBitmap() {
    // A buffer freed since it was shown (DeleteBitmap) holds no image: the panel draws afresh.
    if (BufferDirty || !buffer_) return false;
    TransferBitmap(0, 0, TargetCanvas());
    return true;
}

void TPlotCanvas3D::DeleteBitmap() { FreeAndNil(buffer_); }

// Copies the buffer's full width and height with SRCCOPY, so destination pixels under it are
// replaced, not blended.
void TPlotCanvas3D::TransferBitmap(int x, int y, TCanvas* canvas) {
    // Without a buffer there is nothing to copy.
    if (!buffer_) return;
    BitBlt(canvas->Handle(), x, y, buffer_->Width(), buffer_->Height(), buffer_->Canvas()->Handle(),
           0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// Projection

void TPlotCanvas3D::CalcTrigValues() {
    if (OrthoActive) return;
    // Elevation and rotation are negated before use, tilt is not; without options all three are 0
    // and the view is unturned.
    const double e = View3DOptions ? -View3DOptions->Elevation() : 0;
    const double r = View3DOptions ? -View3DOptions->Rotation() : 0;
    const double t = View3DOptions ? View3DOptions->Tilt() : 0;
    PerspectiveOn = false;
    PerspectiveFactor = 0;
    SinElevation = std::sin(e * PlotPiStep);
    CosElevation = std::cos(e * PlotPiStep);
    SinRotation = std::sin(r * PlotPiStep);
    CosRotation = std::cos(r * PlotPiStep);
    SinTilt = std::sin(t * PlotPiStep);
    CosTilt = std::cos(t * PlotPiStep);
    // With tilt 0, Calc3DPos skips the tilt terms entirely.
    TiltOn = t != 0;
    // The screen offsets as linear terms of dx, dy and dz (without perspective), for the
    // inverse projection: x' = t0 dx + t1 dy + t2 dz, y' = t3 dx + t4 dy + t5 dz.
    const double sE = SinElevation, cE = CosElevation, sR = SinRotation, cR = CosRotation,
                 sT = SinTilt, cT = CosTilt;
    // Worked through from Calc3DPoint with perspective dropped; with no elevation, rotation or
    // tilt the terms are 1, 0, 0, 0, 1, 0, so x' = dx and y' = dy.
    InverseTerms[0] = cT * cR - sT * sE * sR;
    InverseTerms[1] = -sT * cE;
    InverseTerms[2] = cT * sR + sT * sE * cR;
    InverseTerms[3] = cT * sE * sR + sT * cR;
    InverseTerms[4] = cT * cE;
    InverseTerms[5] = sT * sR - cT * sE * cR;
}

// The centre is the chart rectangle's centre plus the rounded CenterShift; the screen point it
// maps to is further moved by the options' offsets.
void TPlotCanvas3D::Projection(int maxDepth, const TRect&, const TRect& chartRect) {
    RectCenter(chartRect, CenterX, CenterY);
    CenterX += PlotRound(CenterShift.X);
    CenterY += PlotRound(CenterShift.Y);
    // Depth is centred at half the maximum: maxDepth 100 with no shift gives CenterZ 50.
    CenterZ = PlotRound(maxDepth * 0.5 + CenterShift.Z);
    ScreenX = CenterX;
    ScreenY = CenterY;
    if (View3DOptions) {
        ScreenX += View3DOptions->HorizOffset();
        ScreenY += View3DOptions->VertOffset();
        CalcPerspective(chartRect);
    }
}

void TPlotCanvas3D::CalcPerspective(const TRect& rect) {
    // Example: perspective 15, zoom 1 and a width of 400 give 15/150/400 = 0.00025; a depth term
    // of 400 in Calc3DPos then divides by 1.1, shrinking that point to about 91 percent.
    PerspectiveOn = View3DOptions && View3DOptions->Perspective() > 0;
    if (PerspectiveOn)
        PerspectiveFactor =
            View3DOptions->Perspective() * ZoomScale * (1.0 / 150) / (rect.Right - rect.Left);
}

// Works in place. The oblique case is tested first and does not look at Is3DActive, so
// DisableRotation leaves oblique shifting on; with ObliqueX and ObliqueY 1, zoom 1 and z 10, the
// centre maps to ScreenX + 10, ScreenY - 10.
void TPlotCanvas3D::Calc3DPos(int& x, int& y, int z) {
    if (OrthoActive) {
        x = PlotRound(((x - CenterX) + z * ObliqueX) * ZoomScale) + ScreenX;
        y = PlotRound(((y - CenterY) - z * ObliqueY) * ZoomScale) + ScreenY;
        return;
    }
    // In a flat view the point is returned unchanged, without zoom or screen offsets.
    if (!Is3DActive) return;
    const double dx = x - CenterX, dy = y - CenterY, dz = z - CenterZ;
    const double sE = SinElevation, cE = CosElevation, sR = SinRotation, cR = CosRotation;
    // a is the depth after rotation about the vertical axis and b the horizontal offset after it;
    // c then applies elevation to the vertical offset. With perspective, f falls as cE * a + sE *
    // dy grows.
    const double a = dz * cR - dx * sR;
    const double f =
        PerspectiveOn ? ZoomScale / ((cE * a + sE * dy) * PerspectiveFactor + 1) : ZoomScale;
    const double b = dx * cR + dz * sR;
    const double c = dy * cE - sE * a;
    if (TiltOn) {
        const double sT = SinTilt, cT = CosTilt;
        x = PlotRound((cT * b - sT * c) * f) + ScreenX;
        y = PlotRound((cT * c + sT * b) * f) + ScreenY;
    } else {
        x = PlotRound(b * f) + ScreenX;
        y = PlotRound(c * f) + ScreenY;
    }
}

void TPlotCanvas3D::Calc3DPoint(TPoint& p, int x, int y, int z) {
    Calc3DPos(x, y, z);
    p = {x, y};
}

// Same mapping as Calc3DPos but from fractional coordinates, rounded only once at the end; flat
// views just round. The tilt terms are always applied, which with tilt 0 (sin 0, cos 1) gives the
// same result.
void TPlotCanvas3D::Calc3DPoint(TPoint& p, double x, double y, int z) {
    if (OrthoActive) {
        p.X = PlotRound(((x - CenterX) + z * ObliqueX) * ZoomScale) + ScreenX;
        p.Y = PlotRound(((y - CenterY) - z * ObliqueY) * ZoomScale) + ScreenY;
        return;
    }
    if (!Is3DActive) {
        p = {PlotRound(x), PlotRound(y)};
        return;
    }
    const double dx = x - CenterX, dy = y - CenterY, dz = z - CenterZ;
    const double sE = SinElevation, cE = CosElevation, sR = SinRotation, cR = CosRotation,
                 sT = SinTilt, cT = CosTilt;
    const double a = dz * cR - dx * sR;
    const double f =
        PerspectiveOn ? ZoomScale / ((cE * a + sE * dy) * PerspectiveFactor + 1) : ZoomScale;
    const double b = dx * cR + dz * sR;
    const double c = dy * cE - sE * a;
    p.X = PlotRound((cT * b - sT * c) * f) + ScreenX;
    p.Y = PlotRound((cT * c + sT * b) * f) + ScreenY;
}

// Projects a 3-D point through Calc3DPoint and returns the screen point.
TPoint TPlotCanvas3D::Calc3DTPoint3D(const TPoint3D& p) {
    TPoint result;
    Calc3DPoint(result, p.X, p.Y, p.Z);
    return result;
}

TPoint TPlotCanvas3D::Calculate3DPosition(int x, int y, int z) {
    Calc3DPos(x, y, z);
    return {x, y};
}

// All points share the same depth z; the array has exactly count entries.
TPointArray TPlotCanvas3D::Calc3DPoints(const TPoint* points, int count, int z) {
    TPointArray result(count);
    for (int i = 0; i < count; ++i) result[i] = Calculate3DPosition(points[i].X, points[i].Y, z);
    return result;
}

// Inverts Calc3DPos. A zero zoom, or a flat view outside oblique mode, leaves x and y untouched.
void TPlotCanvas3D::Calculate2DPosition(int& x, int& y, int z) {
    if (ZoomScale == 0) return;
    const double k = 1.0 / ZoomScale;
    if (OrthoActive) {
        x = PlotRound(k * (x - ScreenX) - z * ObliqueX) + CenterX;
        y = PlotRound(k * (y - ScreenY) + z * ObliqueY) + CenterY;
        return;
    }
    if (!Is3DActive) return;
    // Solved exactly from the projection's linear terms: the sine and cosine products alone
    // bring a point back only while the view is hardly turned.
    const double* t = InverseTerms;
    // Solved by Cramer's rule for dx and dy. Example: identity terms, zoom 2, ScreenX = CenterX =
    // 100 and x = 140 give sx = 20 and x = 120. A near-zero determinant, as when the view is
    // turned edge-on, leaves the point as given.
    const double determinant = t[0] * t[4] - t[1] * t[3];
    if (std::fabs(determinant) < 1e-9) return;
    const double dz = z - CenterZ;
    const double sx = k * (x - ScreenX) - t[2] * dz;
    const double sy = k * (y - ScreenY) - t[5] * dz;
    x = PlotRound((sx * t[4] - t[1] * sy) / determinant) + CenterX;
    y = PlotRound((t[0] * sy - t[3] * sx) / determinant) + CenterY;
}

// Calls must pair: a second DisableRotation before EnableRotation saves false and the 3-D view is
// not restored.
void TPlotCanvas3D::DisableRotation() {
    WasIs3D = Is3DActive;
    Is3DActive = false;
}

void TPlotCanvas3D::EnableRotation() { Is3DActive = WasIs3D; }

// ---------------------------------------------------------------------------------------------
// Clipping

void TPlotCanvas3D::ClipRectangle(const TRect& rect) { ClipCanvas(TargetCanvas(), rect); }

void TPlotCanvas3D::UnClipRectangle() { PlotUnClip(GetHandle()); }

void TPlotCanvas3D::ClipCube(const TRect& rect, int minZ, int maxZ) {
    // In a flat view the clip is the rectangle moved in by one on the left, top and bottom.
    if (!Is3DActive && !OrthoActive) {
        ClipRectangle(Rect(rect.Left + 1, rect.Top + 1, rect.Right, rect.Bottom - 1));
        return;
    }
    // The eight corners of the box are projected; the clip is the outline ConvexHull leaves of
    // them, and nothing is clipped when it returns false.
    TPointArray corners = {Calculate3DPosition(rect.Left, rect.Bottom, minZ),
                           Calculate3DPosition(rect.Left, rect.Bottom, maxZ),
                           Calculate3DPosition(rect.Left, rect.Top, maxZ),
                           Calculate3DPosition(rect.Right, rect.Top, maxZ),
                           Calculate3DPosition(rect.Right, rect.Top, minZ),
                           Calculate3DPosition(rect.Right, rect.Bottom, minZ),
                           Calculate3DPosition(rect.Left, rect.Top, minZ),
                           Calculate3DPosition(rect.Right, rect.Bottom, maxZ)};
    if (ConvexHull(corners)) ClipPolygon(corners.data(), static_cast<int>(corners.size()));
}

// ---------------------------------------------------------------------------------------------
// GDI primitives

namespace {

// A dash pattern laid along a polyline's segments in turn, each dash drawn with its corners as a
// polyline of its own; where a dash ends inside a segment its end is rounded to the nearest
// logical unit.
class TDashWalk {
public:
    // Even pattern indexes are dashes, odd ones gaps; the walk starts at the beginning of the
    // first dash, so the pattern must not be empty.
    TDashWalk(HDC dc, const std::vector<double>& dashes) : dc_(dc), dashes_(dashes) {
        for (double length : dashes) period_ += length;
    }

    // Dashes the part from the fraction t0 to t1 of the segment from p to q, `length` long.
    void Along(const TPoint& p, const TPoint& q, double length, double t0, double t1) {
        auto at = [&](double t) {
            return POINT{PlotRound(p.X + t * (q.X - p.X)), PlotRound(p.Y + t * (q.Y - p.Y))};
        };
        // Example: dashes {3, 2} along a whole segment of length 10 draw 0–3 and 5–8, then finish
        // inside the gap with nothing left of it, so the next segment starts on a new dash.
        const double end = t1 * length;
        double done = t0 * length;
        // Each pass ends the current dash or gap inside this segment: a finished dash is drawn,
        // and a finished gap leaves the start point of the next dash in piece_.
        while (end - done > left_) {
            done += left_;
            if (dash_ % 2 == 0) {
                if (piece_.empty()) piece_.push_back(at((done - left_) / length));
                piece_.push_back(at(done / length));
                Draw();
            } else {
                piece_.push_back(at(done / length));
            }
            Next();
        }
        // The remainder of the current dash or gap carries into the next segment; an open dash
        // keeps its points, so it turns the corner as one polyline.
        left_ -= end - done;
        if (dash_ % 2 == 0) {
            // A zero-length segment starts its dash at fraction 0 rather than dividing by zero.
            if (piece_.empty()) piece_.push_back(at(length > 0 ? done / length : 0));
            // At the segment's end the exact end point is used, so joints are not moved by
            // rounding.
            piece_.push_back(t1 < 1 ? at(t1) : POINT{q.X, q.Y});
        }
    }

    // Runs the pattern on over `distance` without placing a dash: a dash cut there ends.
    void PassOver(double distance) {
        // Any open dash is drawn first, so a dash interrupted by a passed-over part ends there.
        if (distance <= 0) return;
        Draw();
        // Whole periods change nothing and are skipped: a distance of 12 over a period of 5 walks
        // only 2.
        distance = std::fmod(distance, period_);
        while (distance > left_) {
            distance -= left_;
            Next();
        }
        left_ -= distance;
    }

    // A walk that ends on a dash still holds its points; a walk that ends on a gap has nothing to
    // draw.
    void Finish() {
        if (dash_ % 2 == 0) Draw();
    }

private:
    void Draw() {
        // Pieces of a single point are dropped, not drawn.
        if (piece_.size() > 1) ::Polyline(dc_, piece_.data(), static_cast<int>(piece_.size()));
        piece_.clear();
    }
    void Next() {
        dash_ = (dash_ + 1) % dashes_.size();
        left_ = dashes_[dash_];
    }

    HDC dc_;
    // Held by reference: the pattern must outlive the walk.
    const std::vector<double>& dashes_;
    double period_ = 0;
    size_t dash_ = 0;
    double left_ = dashes_[0];  // of the current dash or gap
    std::vector<POINT> piece_;
};

// The dashes run on along the whole polyline. Given a bound, the parts of segments outside it
// are passed over without a dash placed: the pattern runs on through them, so the dashes inside
// lie where they would lie without the bound.
void DrawDashes(HDC dc, const TPoint* points, int count, const std::vector<double>& dashes,
                const TRect* bound) {
    // Each segment is split into the part before the bound, the part inside it and the part after,
    // so the pattern keeps the same phase whether or not the line is cut.
    TDashWalk walk(dc, dashes);
    for (int i = 0; i + 1 < count; ++i) {
        const TPoint &p = points[i], &q = points[i + 1];
        const double length = std::hypot(q.X - p.X, q.Y - p.Y);
        double t0 = 0, t1 = 1;
        if (bound && !PlotSegmentInside(p, q, *bound, t0, t1)) {
            walk.PassOver(length);
            continue;
        }
        walk.PassOver(t0 * length);
        walk.Along(p, q, length, t0, t1);
        walk.PassOver(length - t1 * length);
    }
    walk.Finish();
}

// A wide pen with a dash style, which GDI dashes along a line's whole length.
bool DashedWidePen(HDC dc) {
    // Accepts both plain and extended pens; an extended pen must be geometric, so cosmetic
    // extended pens always return false.
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    DWORD style = PS_SOLID;
    int width = 0;
    if (GetObjectType(pen) == OBJ_EXTPEN) {
        EXTLOGPEN extPen{};
        if (!GetObjectW(pen, sizeof(extPen), &extPen)) return false;
        if ((extPen.elpPenStyle & PS_TYPE_MASK) != PS_GEOMETRIC) return false;
        style = extPen.elpPenStyle & PS_STYLE_MASK;
        width = static_cast<int>(extPen.elpWidth);
    } else {
        LOGPEN logPen{};
        if (GetObjectType(pen) != OBJ_PEN || !GetObjectW(pen, sizeof(logPen), &logPen)) return false;
        style = logPen.lopnStyle & PS_STYLE_MASK;
        width = logPen.lopnWidth.x;
    }
    // True only for a pen wider than 1 with a dashed or dotted style; solid, null and inside-frame
    // pens return false.
    return width > 1 && style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME;
}

}  // namespace

void TPlotCanvas3D::MoveTo(int x, int y) { MoveToEx(GetHandle(), x, y, nullptr); }

void TPlotCanvas3D::LineTo(int x, int y) { ::LineTo(GetHandle(), x, y); }

// The two-point form also passes through DrawnDashed; otherwise GDI draws it and leaves the
// current position at the second point.
void TPlotCanvas3D::Line(int x0, int y0, int x1, int y1) {
    const TPoint ends[] = {{x0, y0}, {x1, y1}};
    if (DrawnDashed(ends, 2)) return;
    HDC dc = GetHandle();
    MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

// A line reaching far beyond the drawing keeps its dashes to the part that can be seen: laid
// along the whole line, they would take minutes. Outside a drawing (after it, or on a canvas the
// chart canvas is lent to) nothing is known of what can be seen: the line is drawn whole.
bool TPlotCanvas3D::DrawnDashed(const TPoint* points, int count) {
    // Returns true when it drew the line itself, false when the caller should hand it to GDI.
    HDC dc = GetHandle();
    // Cutting applies only while the target is the canvas InitWindow bound; otherwise the bound is
    // empty and reachesFar stays false.
    const bool drawing = drawCanvas_ && TargetCanvas() == drawCanvas_;
    const TRect bound = drawing ? PlotFarBound(drawBounds_) : TRect();
    const bool reachesFar = bound.Width() > 0 && PlotReachesBeyond(points, count, bound);
    // The chart's own dash pattern is always drawn here, cut at the bound only when the line
    // reaches beyond it.
    if (!PrintedDashes().empty()) {
        DrawDashes(dc, points, count, PrintedDashes(), reachesFar ? &bound : nullptr);
        return true;
    }
    // A dashed wide pen on a far-reaching line draws only the pieces inside the bound; a line with
    // no piece inside draws nothing and still returns true.
    if (!reachesFar || !DashedWidePen(dc)) return false;
    const TPlotPolylinePieces inside = PlotPolylineInside(points, count, bound);
    if (!inside.Counts.empty())
        PolyPolyline(dc, inside.Points.data(), inside.Counts.data(),
                     static_cast<DWORD>(inside.Counts.size()));
    return true;
}

// With direct lines active, the end point is recorded so EndDirectLines can leave the current
// position where GDI would.
void TPlotCanvas3D::DoHorizLine(int x0, int x1, int y) {
    if (!directLines_) {
        Line(x0, y, x1, y);
        return;
    }
    directLines_->HorizLine(x0, x1, y);
    directLinesEnd_ = {x1, y};
}

void TPlotCanvas3D::DoVertLine(int x, int y0, int y1) {
    if (!directLines_) {
        Line(x, y0, x, y1);
        return;
    }
    directLines_->VertLine(x, y0, y1);
    directLinesEnd_ = {x, y1};
}

// When the device does not allow direct writing, directLines_ is dropped and DoHorizLine and
// DoVertLine fall back to Line.
void TPlotCanvas3D::BeginDirectLines() {
    HDC dc = GetHandle();
    directLines_ = std::make_unique<TPlotDibLines>(dc);
    if (!directLines_->Ready()) {
        directLines_.reset();
        return;
    }
    // The starting position is recorded, so ending with no lines drawn restores it unchanged.
    POINT current{};
    GetCurrentPositionEx(dc, &current);
    directLinesEnd_ = {current.x, current.y};
}

void TPlotCanvas3D::EndDirectLines() {
    if (!directLines_) return;
    // The direct writer is released before MoveTo, so the final move goes through GDI.
    directLines_.reset();
    MoveTo(directLinesEnd_.X, directLinesEnd_.Y);
}

void TPlotCanvas3D::Rectangle(int x0, int y0, int x1, int y1) {
    ::Rectangle(GetHandle(), x0, y0, x1, y1);
}

void TPlotCanvas3D::RoundRect(int x0, int y0, int x1, int y1, int cornerWidth, int cornerHeight) {
    ::RoundRect(GetHandle(), x0, y0, x1, y1, cornerWidth, cornerHeight);
}

void TPlotCanvas3D::Ellipse(int x0, int y0, int x1, int y1) {
    ::Ellipse(GetHandle(), x0, y0, x1, y1);
}

void TPlotCanvas3D::Arc(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    ::Arc(GetHandle(), x0, y0, x1, y1, x2, y2, x3, y3);
}

void TPlotCanvas3D::Pie(int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
    ::Pie(GetHandle(), x0, y0, x1, y1, x2, y2, x3, y3);
}

namespace {

// Long polylines are where GDI's clipping of every segment costs.
constexpr int kLongPolyline = 32;

// Only a plain pen qualifies: solid, at most one unit wide, drawn with R2_COPYPEN; an extended pen
// fails the object type test.
bool ThinSolidCopyPen(HDC dc) {
    HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
    LOGPEN logPen{};
    return GetObjectType(pen) == OBJ_PEN && GetObjectW(pen, sizeof(logPen), &logPen) &&
           logPen.lopnStyle == PS_SOLID && logPen.lopnWidth.x <= 1 && GetROP2(dc) == R2_COPYPEN;
}

// Sub-polylines sharing their end points, for PolyPolyline: each leaves out its last point as
// the whole polyline does at the joints, where the next one starts.
struct Pieces {
    // Example: segments 0 and 1 go here, 2 elsewhere, 3 here: points p0 p1 p2 then p3 p4, counts
    // {3, 2}; a segment that follows the last one added only appends its end point.
    void Add(const POINT& from, const POINT& to, int fromIndex) {
        if (fromIndex != nextIndex) {
            points.push_back(from);
            counts.push_back(1);
        }
        points.push_back(to);
        ++counts.back();
        nextIndex = fromIndex + 1;
    }
    void Draw(HDC dc) const {
        if (!counts.empty())
            PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
    }
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    int nextIndex = -1;
};

// A thin solid line between points inside a rectangular clip draws no pixel outside it: such
// segments of a long polyline are drawn with the clip lifted for the moment, the others with it,
// giving GDI's pixels without its clipping of every segment. Only on memory devices (recorded
// pages keep their records), in text mapping.
bool PolylineSplitAtClip(HDC dc, const TPoint* points, int count) {
    // Short polylines, devices other than memory DCs, mapped or transformed coordinates and
    // unsuitable pens are left to plain Polyline.
    if (count < kLongPolyline || GetObjectType(dc) != OBJ_MEMDC) return false;
    if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || GetLayout(dc) != 0 ||
        !ThinSolidCopyPen(dc))
        return false;
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    // Without a clip region, or with one that is more than a single rectangle, the polyline is not
    // split.
    if (GetClipRgn(dc, clip) != 1 || GetRgnBox(clip, &box) != SIMPLEREGION) {
        DeleteObject(clip);
        return false;
    }
    // The clip box is in device units; the device position of the logical origin converts points,
    // with scale 1 in MM_TEXT.
    POINT origin{0, 0};
    LPtoDP(dc, &origin, 1);
    auto inside = [&](const TPoint& p) {
        const int x = p.X + origin.x, y = p.Y + origin.y;
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    };
    Pieces inner, outer;
    // A segment goes to the unclipped set only when both its ends lie inside the half-open box.
    bool previousInside = inside(points[0]);
    for (int i = 0; i + 1 < count; ++i) {
        const bool nextInside = inside(points[i + 1]);
        const POINT from{points[i].X, points[i].Y}, to{points[i + 1].X, points[i + 1].Y};
        (previousInside && nextInside ? inner : outer).Add(from, to, i);
        previousInside = nextInside;
    }
    // Segments touching the outside are drawn first, while the clip still holds.
    outer.Draw(dc);
    // The clip is lifted just for the inner segments, then restored from the saved region, which
    // is then deleted.
    SelectClipRgn(dc, nullptr);
    inner.Draw(dc);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    return true;
}

}  // namespace

// Non-positive counts draw nothing; TPoint arrays are passed to GDI as POINT arrays.
void TPlotCanvas3D::Polyline(const TPoint* points, int count) {
    if (count <= 0 || DrawnDashed(points, count)) return;
    HDC dc = GetHandle();
    if (!PolylineSplitAtClip(dc, points, count))
        ::Polyline(dc, reinterpret_cast<const POINT*>(points), count);
}

void TPlotCanvas3D::Polygon(const TPoint* points, int count) {
    if (count <= 0) return;
    ::Polygon(GetHandle(), reinterpret_cast<const POINT*>(points), count);
}

// Fills with the current brush only, without any pen outline; as with GDI's FillRect, the right
// and bottom edges are left out.
void TPlotCanvas3D::FillRect(const TRect& rect) {
    HDC dc = GetHandle();
    const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    ::FillRect(dc, &r, Brush()->Handle());
}

void TPlotCanvas3D::EraseBackground(const TRect& rect) { FillRect(rect); }

// Empty graphics are skipped here; StretchDraw checks only for null.
void TPlotCanvas3D::Draw(int x, int y, TGraphic* graphic) {
    if (graphic && !graphic->Empty()) TargetCanvas()->Draw(x, y, graphic);
}

void TPlotCanvas3D::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (graphic) TargetCanvas()->StretchDraw(rect, graphic);
}

// ---------------------------------------------------------------------------------------------
// Depth forms

void TPlotCanvas3D::MoveTo3D(int x, int y, int z) {
    // The projected point becomes GDI's current position for a following LineTo3D.
    Calc3DPos(x, y, z);
    MoveTo(x, y);
}

// Goes through LineTo, so neither the chart's dashes nor far-line cutting apply, unlike LineWithZ,
// which uses Line.
void TPlotCanvas3D::LineTo3D(int x, int y, int z) {
    Calc3DPos(x, y, z);
    LineTo(x, y);
}

void TPlotCanvas3D::LineWithZ(int x0, int y0, int x1, int y1, int z) {
    Calc3DPos(x0, y0, z);
    Calc3DPos(x1, y1, z);
    Line(x0, y0, x1, y1);
}

// Both ends share y and z, so only x varies before projection.
void TPlotCanvas3D::HorizLine3D(int x0, int x1, int y, int z) {
    MoveTo3D(x0, y, z);
    LineTo3D(x1, y, z);
}

void TPlotCanvas3D::VertLine3D(int x, int y0, int y1, int z) {
    MoveTo3D(x, y0, z);
    LineTo3D(x, y1, z);
}

void TPlotCanvas3D::ZLine3D(int x, int y, int z0, int z1) {
    MoveTo3D(x, y, z0);
    LineTo3D(x, y, z1);
}

// QuadPoints is shared state: each depth form below fills all four points before calling this.
void TPlotCanvas3D::PolygonFour() { Polygon(QuadPoints.data(), 4); }

void TPlotCanvas3D::RectangleWithZ(const TRect& rect, int z) {
    QuadPoints = FourPointsFromRect(rect, z);
    PolygonFour();
}

// A face at constant x, spanning y0..y1 and z0..z1, with corners in order round it.
void TPlotCanvas3D::RectangleZ(int x, int y0, int y1, int z0, int z1) {
    QuadPoints = {Calculate3DPosition(x, y0, z0), Calculate3DPosition(x, y0, z1),
                  Calculate3DPosition(x, y1, z1), Calculate3DPosition(x, y1, z0)};
    PolygonFour();
}

// A face at constant y, spanning x0..x1 and z0..z1.
void TPlotCanvas3D::RectangleY(int x0, int y, int x1, int z0, int z1) {
    QuadPoints = {Calculate3DPosition(x0, y, z0), Calculate3DPosition(x1, y, z0),
                  Calculate3DPosition(x1, y, z1), Calculate3DPosition(x0, y, z1)};
    PolygonFour();
}

void TPlotCanvas3D::PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3,
                               const TPoint& p4, int z) {
    QuadPoints = {Calculate3DPosition(p1, z), Calculate3DPosition(p2, z),
                  Calculate3DPosition(p3, z), Calculate3DPosition(p4, z)};
    PolygonFour();
}

// The first two points lie at depth z0 and the last two at z1, projected through the fractional
// form.
void TPlotCanvas3D::PlaneFour3D(const TFourPoints& points, int z0, int z1) {
    Calc3DPoint(QuadPoints[0], static_cast<double>(points[0].X), static_cast<double>(points[0].Y),
                z0);
    Calc3DPoint(QuadPoints[1], static_cast<double>(points[1].X), static_cast<double>(points[1].Y),
                z0);
    Calc3DPoint(QuadPoints[2], static_cast<double>(points[2].X), static_cast<double>(points[2].Y),
                z1);
    Calc3DPoint(QuadPoints[3], static_cast<double>(points[3].X), static_cast<double>(points[3].Y),
                z1);
    PolygonFour();
}

void TPlotCanvas3D::Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) {
    QuadPoints = {Calculate3DPosition(a, z0), Calculate3DPosition(b, z0),
                  Calculate3DPosition(b, z1), Calculate3DPosition(a, z1)};
    PolygonFour();
}

void TPlotCanvas3D::PolygonWithZ(const TPoint* points, int count, int z) {
    Polygon(Calc3DPoints(points, count, z));
}

void TPlotCanvas3D::Polyline(const TPoint* points, int count, int z) {
    Polyline(Calc3DPoints(points, count, z));
}

void TPlotCanvas3D::TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) {
    const TPoint points[3] = {Calculate3DPosition(p1, z), Calculate3DPosition(p2, z),
                              Calculate3DPosition(p3, z)};
    Polygon(points, 3);
}

void TPlotCanvas3D::Triangle3D(const TPoint3D& p0, const TPoint3D& p1, const TPoint3D& p2,
                               TColor color0, TColor, TColor) {
    // Only color0 is used; the brush keeps that colour afterwards, and a clear brush is left
    // unchanged.
    if (Brush()->Style() != bsClear) Brush()->SetColor(color0);
    const TPoint points[3] = {Calc3DTPoint3D(p0), Calc3DTPoint3D(p1), Calc3DTPoint3D(p2)};
    Polygon(points, 3);
}

TColor TPlotCanvas3D::GetPixel3D(int x, int y, int z) {
    Calc3DPos(x, y, z);
    return GetPixel(x, y);
}

void TPlotCanvas3D::SetPixel3D(int x, int y, int z, TColor color) {
    Calc3DPos(x, y, z);
    // With any other pen width the dot is drawn as a zero-length Line with the current pen
    // instead.
    if (Pen()->Width() == 1)
        SetPixel(x, y, color);
    else
        Line(x, y, x, y);
}

// Integer halving: x0 0 and x1 9 give a centre of 4 and a radius of 4.
void TPlotCanvas3D::GetCirclePoints(TPoint* points, int x0, int y0, int x1, int y1, int z) {
    const int xc = (x0 + x1) / 2, yc = (y0 + y1) / 2;
    const int rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    Calc3DPoint(points[0], xc, y1, z);
    // 63 steps of this size make one full turn, so point 63, at angle 2π, is back at the bottom
    // middle where point 0 starts.
    const double step = 2 * 3.14159265358979323846 / 63;
    for (int i = 1; i < 64; ++i)
        Calc3DPoint(points[i], xc + std::sin(i * step) * rx, yc + std::cos(i * step) * ry, z);
}

void TPlotCanvas3D::EllipseWithZ(int x0, int y0, int x1, int y1, int z) {
    // In oblique mode only the two corners are projected, so the ellipse stays upright.
    if (OrthoActive) {
        Calc3DPos(x0, y0, z);
        Calc3DPos(x1, y1, z);
        Ellipse(x0, y0, x1, y1);
        return;
    }
    // A flat ellipse is widened by one because GDI leaves out the right and bottom edges.
    if (!Is3DActive) {
        Ellipse(x0, y0, x1 + 1, y1 + 1);
        return;
    }
    TPoint points[64];
    GetCirclePoints(points, x0, y0, x1, y1, z);
    // The fill is a fan of 63 triangles from the projected centre, drawn with the pen cleared and
    // then restored.
    if (Brush()->Style() != bsClear) {
        const TPoint center = Calculate3DPosition((x0 + x1) / 2, (y0 + y1) / 2, z);
        const TPenStyle style = Pen()->Style();
        Pen()->SetStyle(psClear);
        for (int i = 0; i < 63; ++i) {
            const TPoint triangle[3] = {center, points[i], points[i + 1]};
            Polygon(triangle, 3);
        }
        Pen()->SetStyle(style);
    }
    // The outline is the 64-point polyline, drawn only when the pen is not clear.
    if (Pen()->Style() != psClear) Polyline(points, 64);
}

void TPlotCanvas3D::Sphere(int x, int y, int z, double radius) {
    // Example: a radius of 4.6 rounds to 5, giving the box x - 5..x + 5 at depth z.
    const int r = PlotRound(radius);
    EllipseWithZ(x - r, y - r, x + r, y + r, z);
}
