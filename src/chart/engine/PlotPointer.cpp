/*
 * Implements the series point symbol and the callouts built on it. Setters store a value and
 * repaint only on a real change; the sizes must be positive. To draw, Prepare first puts the
 * symbol's pen and brush on the chart canvas. DrawPointer then optionally opens a blend over the
 * symbol's box, and inside it DrawShape draws the outline and DrawGradient fills a clipped area.
 * TCallout draws a line or arrow with its own pen, adding the symbol at the start point only when
 * there is no arrow head. TMarksCallout shifts mark positions up by its length and distance.
 */
#include "PlotPointer.h"

#include "PlotAxisPanel.h"
#include "PlotBlend.h"
#include "PlotMarks.h"
#include "PlotPublished.h"
#include "Plotconst.h"

using namespace Plotconst;

// When set, TCallout::Draw replaces an arrow colour that equals the point colour or the chart's
// background with black, or with white on a black chart, so the arrow stays visible.
bool PlotCheckMarkArrowColor = false;

namespace {

// Without a series the pointer has no chart.
TCustomAxisPanel* ChartOf(TChartSeries* series) { return series ? series->ParentChart() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSeriesPointer

TSeriesPointer::TSeriesPointer(TChartSeries* series)
    : TPlotCustomShapeBrushPen(ChartOf(series)), ownerSeries_(series) {
    // The gradient reports its changes through the same handler as the pointer's other
    // sub-objects.
    gradient_ = new TPlotGradient(ChangeHandler());
}

TSeriesPointer::~TSeriesPointer() { TObject::Free(gradient_); }

void TSeriesPointer::Assign(TPersistent* source) {
    // Fields are copied directly without repainting; the base Assign then copies the shared shape,
    // brush and pen state.
    if (auto* other = dynamic_cast<TSeriesPointer*>(source)) {
        dark3D_ = other->dark3D_;
        draw3D_ = other->draw3D_;
        gradient_->Assign(other->gradient_);
        horizSize_ = other->horizSize_;
        inflateMargins_ = other->inflateMargins_;
        style_ = other->style_;
        transparency_ = other->transparency_;
        vertSize_ = other->vertSize_;
    }
    TPlotCustomShapeBrushPen::Assign(source);
}

void TSeriesPointer::SetIntegerOption(int& field, int value) {
    if (StoreChanged(field, value)) Repaint();
}

void TSeriesPointer::SetBooleanOption(bool& field, bool value) {
    if (StoreChanged(field, value)) Repaint();
}

void TSeriesPointer::SetHorizSize(int value) {
    // Zero or negative sizes throw before anything is stored.
    if (value <= 0) throw ChartException(PlotMsg_CheckPointerSize);
    SetIntegerOption(horizSize_, value);
}

void TSeriesPointer::SetVertSize(int value) {
    if (value <= 0) throw ChartException(PlotMsg_CheckPointerSize);
    SetIntegerOption(vertSize_, value);
}

void TSeriesPointer::SetSize(int value) {
    // With an invalid value the horizontal check throws first, so neither size changes; with a
    // valid one each size repaints on its own if it changed.
    SetHorizSize(value);
    SetVertSize(value);
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle value) {
    if (StoreChanged(style_, value)) Repaint();
}

void TSeriesPointer::SetInflate(bool value) { SetBooleanOption(inflateMargins_, value); }

void TSeriesPointer::SetDark3D(bool value) { SetBooleanOption(dark3D_, value); }

void TSeriesPointer::SetDraw3D(bool value) { SetBooleanOption(draw3D_, value); }

void TSeriesPointer::SetTransparency(int value) { SetIntegerOption(transparency_, value); }

// The Z values come from the owner series and are 0 without one.
int TSeriesPointer::GetStartZ() const { return ownerSeries_ ? ownerSeries_->StartZ : 0; }

int TSeriesPointer::GetMiddleZ() const { return ownerSeries_ ? ownerSeries_->MiddleZ : 0; }

int TSeriesPointer::GetEndZ() const { return ownerSeries_ ? ownerSeries_->EndZ : 0; }

void TSeriesPointer::CalcHorizMargins(int& left, int& right) {
    // Margins only grow, to the half-size plus one: with horizSize_ 4, a left margin of 3 becomes
    // 5, and a margin of 10 stays 10.
    if (!Visible() || !inflateMargins_) return;
    left = Max(left, horizSize_ + 1);
    right = Max(right, horizSize_ + 1);
}

void TSeriesPointer::CalcVerticalMargins(int& top, int& bottom) {
    if (!Visible() || !inflateMargins_) return;
    top = Max(top, vertSize_ + 1);
    bottom = Max(bottom, vertSize_ + 1);
}

void TSeriesPointer::Prepare() { PrepareCanvas(Parent()->InternalCanvas, GetColor()); }

void TSeriesPointer::PrepareCanvas(TCanvas3D* canvas, TColor color) {
    // A clDefault pen colour takes the point's colour; an invisible pen turns the canvas pen
    // clear, and only when it is not clear already.
    if (Pen()->Visible()) {
        if (Pen()->Color() == clDefault)
            canvas->AssignVisiblePenColor(Pen(), color);
        else
            canvas->AssignVisiblePen(Pen());
    } else if (canvas->Pen()->Style() != psClear) {
        canvas->Pen()->SetStyle(psClear);
    }
    TColor brushColor = Brush()->Color();
    // A clDefault brush paints solid fills in the point's colour and hatched or other non-solid
    // styles in black, e.g. a bsCross brush on a red point draws black hatching.
    if (brushColor == clDefault) brushColor = Brush()->Style() != bsSolid ? clBlack : color;
    canvas->AssignBrushColor(Brush(), brushColor, color);
}

void TSeriesPointer::Draw(int x, int y, TColor color, TSeriesPointerStyle style) {
    // Uses the pointer's own sizes and the chart's 3D switch; a null Parent is not checked here.
    DrawPointer(Parent()->InternalCanvas, Parent()->View3D(), x, y, horizSize_, vertSize_, color,
                style);
}

void TSeriesPointer::DrawPointer(TCanvas3D* canvas, bool is3D, int x, int y, int horizSize,
                                 int vertSize, TColor color, TSeriesPointerStyle style) {
    TPlotBlend* blend = nullptr;
    // Transparency 0 leaves blend null, and the shape is drawn without blending.
    if (transparency_ > 0) {
        // The box spans x−h to x+h inclusive, hence the +1 on the exclusive right and bottom
        // edges: x 10 and h 4 give 6 to 15.
        TRect r(x - horizSize, y - vertSize, x + horizSize + 1, y + vertSize + 1);
        // A cube in an orthogonal view reaches depth pixels further right and up, so the box is
        // widened by that much to take in its side and top faces.
        if (style == psRectangle && is3D && draw3D_ && Parent() &&
            Parent()->View3DOptions()->Orthogonal()) {
            const int depth = GetEndZ() - GetStartZ();
            r.Right += depth;
            r.Top -= depth;
        }
        blend = canvas->BeginBlending(canvas->RectFromRectZ(r, GetStartZ()), transparency_);
    }
    // The blend ends also when drawing fails, so what was drawn is mixed and no blend stays open.
    canvas->DrawBlended(blend, [&] {
        DrawShape(canvas, is3D, x, y, horizSize, vertSize, style);
        if (gradient_->Visible())
            DrawGradient(canvas, is3D, x, y, horizSize, vertSize, color, style);
    });
}

void TSeriesPointer::DrawShape(TCanvas3D* canvas, bool is3D, int x, int y, int h, int v,
                               TSeriesPointerStyle style) {
    // h and v are half-sizes; rectangles and lines add 1 to their right and bottom ends because
    // the end point is exclusive.
    const int left = x - h, right = x + h, top = y - v, bottom = y + v;
    const int z = GetStartZ();
    const bool solid = is3D && draw3D_;
    // In 3D, flat shapes are drawn on the plane at the series' start Z.
    auto polygon = [&](const TPoint* points, int count) {
        if (is3D)
            canvas->PolygonWithZ(points, count, z);
        else
            canvas->Polygon(points, count);
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        if (is3D)
            canvas->LineWithZ(x0, y0, x1, y1, z);
        else
            canvas->Line(x0, y0, x1, y1);
    };
    auto cross = [&]() {
        line(x, top, x, bottom + 1);
        line(left, y, right + 1, y);
    };
    auto diagonalCross = [&]() {
        line(left, top, right + 1, bottom + 1);
        // The second diagonal mirrors the first, so its far end is moved one pixel out past the
        // left edge.
        line(right, top, left - 1, bottom + 1);
    };
    switch (style) {
        case psRectangle:
            if (solid)
                canvas->Cube(left, right, top, bottom, z, GetEndZ(), dark3D_);
            else if (is3D)
                canvas->RectangleWithZ(TRect(left, top, right + 1, bottom + 1), z);
            else
                canvas->Rectangle(left, top, right + 1, bottom + 1);
            break;
        case psCircle:
            // A sphere is used only when the canvas can rotate fully; otherwise a flat ellipse is
            // drawn at the start Z.
            if (solid && canvas->GetSupportsFullRotation())
                canvas->Sphere(x, y, GetMiddleZ(), h);
            else if (is3D)
                canvas->EllipseWithZ(left, top, right, bottom, z);
            else
                canvas->Ellipse(left, top, right, bottom);
            break;
        case psTriangle:
        case psDownTriangle: {
            // d flips the triangle: for psTriangle the base lies at y+v and the apex at y−v (up on
            // screen), and psDownTriangle swaps them.
            const int d = style == psDownTriangle ? -v : v;
            if (solid) {
                canvas->Pyramid(true, left, y - d, right, y + d, z, GetEndZ(), dark3D_);
            } else {
                const TPoint points[3] = {{left, y + d}, {right, y + d}, {x, y - d}};
                polygon(points, 3);
            }
            break;
        }
        case psCross:
            cross();
            break;
        case psDiagCross:
            diagonalCross();
            break;
        case psStar:
            cross();
            diagonalCross();
            break;
        case psDiamond: {
            const TPoint points[4] = {{left, y}, {x, top}, {right, y}, {x, bottom}};
            polygon(points, 4);
            break;
        }
        case psSmallDot:
            if (is3D)
                canvas->SetPixel3D(x, y, GetMiddleZ(), canvas->Brush()->Color());
            else
                canvas->SetPixel(x, y, canvas->Brush()->Color());
            break;
        case psNothing:
            break;
        case psLeftTriangle: {
            const TPoint points[3] = {{left, y}, {right, bottom}, {right, top}};
            polygon(points, 3);
            break;
        }
        case psRightTriangle: {
            const TPoint points[3] = {{right, y}, {left, bottom}, {left, top}};
            polygon(points, 3);
            break;
        }
    }
}

void TSeriesPointer::DrawGradient(TCanvas3D* canvas, bool is3D, int x, int y, int h, int v,
                                  TColor color, TSeriesPointerStyle style) {
    // Unless the owner keeps its colours, the gradient's end colour follows the point's colour.
    // The chart's repaint is switched off around this change, so drawing does not trigger a
    // repaint, and the previous setting is restored afterwards.
    if (!KeepGradientColors) {
        TCustomPlotPanel* chart = Parent();
        const bool repaint = chart ? chart->RepaintEnabled : false;
        if (chart) chart->RepaintEnabled = false;
        gradient_->SetEndColor(color);
        if (chart) chart->RepaintEnabled = repaint;
    }
    const int left = x - h, right = x + h, top = y - v, bottom = y + v;
    const int z = GetStartZ();
    const int penWidth = Pen()->Width();
    // The fill is inset by the pen width at the left and top so the outline stays visible.
    TRect g(left + penWidth, top + penWidth, right, bottom);
    const bool orthogonal = !Parent() || Parent()->View3DOptions()->Orthogonal();
    // A rectangle in a non-orthogonal view is filled through its four projected corners, so the
    // gradient follows the rotated face; it is inset on all sides here.
    if (style == psRectangle && !orthogonal) {
        g.Right -= penWidth;
        g.Bottom -= penWidth;
        TFourPoints points = canvas->FourPointsFromRect(g, z);
        gradient_->Draw(static_cast<TPlotCanvas*>(canvas), points);
        return;
    }
    if (is3D) g = canvas->CalcRect3D(g, z);
    auto project = [&](TPoint p) { return is3D ? canvas->Calculate3DPosition(p, z) : p; };
    // The bounds are taken from the projected points before clipping; the gradient fills that
    // rectangle, and the polygon clip limits it to the triangle. The clip is removed when unclip
    // goes out of scope.
    auto clippedTriangle = [&](TPoint a, TPoint b, TPoint c) {
        TPoint points[3] = {project(a), project(b), project(c)};
        const TRect bounds = RectFromPolygon(points, 3);
        canvas->ClipPolygon(points, 3);
        const TUnclipScope unclip(canvas);
        gradient_->Draw(canvas, bounds);
    };
    // The symbol's clip is taken away also when its fill fails, before the blend mixes it.
    switch (style) {
        case psRectangle: {
            canvas->ClipRectangle(g);
            const TUnclipScope unclip(canvas);
            gradient_->Draw(canvas, g);
            break;
        }
        case psCircle: {
            canvas->ClipEllipse(g);
            const TUnclipScope unclip(canvas);
            gradient_->Draw(canvas, g);
            break;
        }
        case psTriangle:
        case psDownTriangle: {
            // Solid 3D triangles are drawn as pyramids and get no gradient.
            if (is3D && draw3D_) break;
            const int d = style == psDownTriangle ? -v : v;
            clippedTriangle({left, y + d}, {right, y + d}, {x, y - d});
            break;
        }
        case psLeftTriangle:
            clippedTriangle({left, y}, {right, bottom}, {right, top});
            break;
        case psRightTriangle:
            clippedTriangle({right, y}, {left, bottom}, {left, top});
            break;
        case psDiamond: {
            // The diamond is filled through its four projected corners without a clip.
            TFourPoints points = {project({left, y}), project({x, top}), project({right, y}),
                                  project({x, bottom})};
            gradient_->Draw(static_cast<TPlotCanvas*>(canvas), points);
            break;
        }
        // Crosses, stars, dots and psNothing have no fill.
        default:
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// TCallout

TCalloutBrush::TCalloutBrush(const TNotifyEvent& onChange) : TChartBrush() {
    // The callout brush starts black; the handler is attached after that, so the colour is not
    // reported.
    SetColor(clBlack);
    OnChange = onChange;
}

TCallout::TCallout(TChartSeries* series) : TSeriesPointer(series) {
    arrow_ = new TWhitePen(ChangeHandler());
    SetInflate(true);
    // With this set, DrawGradient keeps the gradient's own colours instead of taking the point's
    // colour.
    KeepGradientColors = true;
    ChangeStyle(psRectangle);
    SetVisible(true);
    Change3D(false);
}

TChartBrushClass TCallout::GetBrushClass() const {
    // Supplies a factory that makes TCalloutBrush objects wired to the given handler.
    return [](const TNotifyEvent& onChange) -> TChartBrush* { return new TCalloutBrush(onChange); };
}

TCallout::~TCallout() { TObject::Free(arrow_); }

void TCallout::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCallout*>(source)) {
        distance_ = other->distance_;
        arrow_->Assign(other->arrow_);
        arrowHead_ = other->arrowHead_;
        arrowHeadSize_ = other->arrowHeadSize_;
    }
    TSeriesPointer::Assign(source);
}

void TCallout::SetArrowHead(TArrowHeadStyle value) {
    if (StoreChanged(arrowHead_, value)) Repaint();
}

void TCallout::Draw(TColor color, const TPoint& from, const TPoint& to, int z) {
    TCustomPlotPanel* chart = Parent();
    // Parent is dereferenced without a check, so the callout must belong to a chart.
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    if (arrow_->Visible()) {
        canvas->Brush()->SetStyle(bsClear);
        Prepare();
        const TColor arrowColor = arrow_->Color();
        if (PlotCheckMarkArrowColor && (arrowColor == color || arrowColor == chart->Color()))
            canvas->AssignVisiblePenColor(arrow_, chart->Color() == clBlack ? clWhite : clBlack);
        else
            canvas->AssignVisiblePen(arrow_);
        switch (arrowHead_) {
            case ahLine:
                canvas->Arrow(false, to, from, arrowHeadSize_, arrowHeadSize_, z);
                break;
            case ahSolid:
                canvas->Arrow(true, to, from, arrowHeadSize_, arrowHeadSize_, z);
                break;
            case ahNone:
                // Without a head the arrow is a plain line, placed at depth z only in a 3D view.
                if (chart->View3D())
                    canvas->LineWithZ(from, to, z);
                else
                    canvas->Line(from, to);
                break;
        }
    }
    // The symbol is drawn only when there is no arrow head and the pointer is visible.
    if (arrowHead_ != ahNone || !Visible()) return;
    Prepare();
    // The start point is projected first, so DrawPointer gets screen coordinates and is3D false.
    const TPoint at = chart->View3D() ? canvas->Calculate3DPosition(from, z) : from;
    DrawPointer(canvas, false, at.X, at.Y, HorizSize(), VertSize(), GetColor(), Style());
}

// ---------------------------------------------------------------------------------------------
// TMarksCallout

TMarksCallout::TMarksCallout(TChartSeries* series) : TCallout(series) {
    // Marks callouts start hidden, with a white arrow.
    SetVisible(false);
    Arrow()->SetColor(clWhite);
}

void TMarksCallout::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TMarksCallout*>(source)) length_ = other->length_;
    TCallout::Assign(source);
}

void TMarksCallout::SetLength(int value) {
    // With an owner series the change goes through the series' integer-property setter; without
    // one it is stored directly.
    if (OwnerSeries())
        OwnerSeries()->SetIntegerProperty(length_, value);
    else
        length_ = value;
}

void TMarksCallout::ApplyArrowLength(TSeriesMarkPosition* position) {
    // With Distance 2 and Length 8, DataPoint.Y drops by 2 while MarkPoint.Y and BoxOrigin.Y drop
    // by 10, so the mark sits Length above the gap.
    const int d = Distance();
    position->DataPoint.Y -= d;
    position->MarkPoint.Y -= Length() + d;
    position->BoxOrigin.Y -= Length() + d;
}

namespace {

// The published properties of the point symbol and the callouts, for the component streams.
const bool pointerPropertiesRegistered = [] {
    using P = TSeriesPointer;
    const TMetaClass* pointer = P::StaticClass();
    RegisterProperty(pointer, SubObjectProperty<P>("Brush", &P::Brush));
    // The last argument is the default value; a property equal to it is not written.
    RegisterProperty(pointer, OrdinalProperty<P>("Dark3D", pkBool, &P::Dark3D, &P::SetDark3D, 1));
    // Draw3D, Style and Visible are always written: series types start the pointer with their
    // own.
    RegisterProperty(pointer, OrdinalProperty<P>("Draw3D", pkBool, &P::Draw3D, &P::SetDraw3D));
    RegisterProperty(pointer, SubObjectProperty<P>("Gradient", &P::Gradient));
    RegisterProperty(pointer, OrdinalProperty<P>("HorizSize", pkInteger, &P::HorizSize,
                                                 &P::SetHorizSize, 4));
    RegisterProperty(pointer, OrdinalProperty<P>("InflateMargins", pkBool, &P::InflateMargins,
                                                 &P::SetInflate, 1));
    RegisterProperty(pointer, SubObjectProperty<P>("Pen", &P::Pen));
    RegisterProperty(pointer, EnumProperty<P>("Style", &P::Style, &P::SetStyle,
                                              {"psRectangle", "psCircle", "psTriangle",
                                               "psDownTriangle", "psCross", "psDiagCross",
                                               "psStar", "psDiamond", "psSmallDot", "psNothing",
                                               "psLeftTriangle", "psRightTriangle"},
                                              -1));
    RegisterProperty(pointer, OrdinalProperty<P>("Transparency", pkInteger, &P::Transparency,
                                                 &P::SetTransparency, 0));
    RegisterProperty(pointer, OrdinalProperty<P>("VertSize", pkInteger, &P::VertSize,
                                                 &P::SetVertSize, 4));
    RegisterProperty(pointer, OrdinalProperty<P>("Visible", pkBool, &P::Visible, &P::SetVisible));

    // The callout brush is published with a black default, matching its constructor.
    PublishChartBrush(TCalloutBrush::StaticClass(), clBlack, bsSolid);
    using C = TCallout;
    const TMetaClass* callout = C::StaticClass();
    RegisterProperty(callout, SubObjectProperty<C>("Arrow", &C::Arrow));
    RegisterProperty(callout, EnumProperty<C>("ArrowHead", &C::ArrowHead, &C::SetArrowHead,
                                              {"ahNone", "ahLine", "ahSolid"}, ahNone));
    RegisterProperty(callout, OrdinalProperty<C>("ArrowHeadSize", pkInteger, &C::ArrowHeadSize,
                                                 &C::SetArrowHeadSize, 8));
    RegisterProperty(callout, OrdinalProperty<C>("Distance", pkInteger, &C::Distance,
                                                 &C::SetDistance, 0));
    // Draw3D is registered again for callouts with a default of false, so a callout without 3D is
    // not written.
    RegisterProperty(callout, OrdinalProperty<P>("Draw3D", pkBool, &P::Draw3D, &P::SetDraw3D, 0));

    using M = TMarksCallout;
    const TMetaClass* marksCallout = M::StaticClass();
    RegisterProperty(marksCallout,
                     StoredWhen<M>(OrdinalProperty<M>("Length", pkInteger, &M::Length,
                                                      &M::SetLength),
                                   [](M* m) { return m->IsLengthStored(); }));
    // Marks callouts start hidden, so Visible is registered again with a default of false for
    // them.
    RegisterProperty(marksCallout, OrdinalProperty<P>("Visible", pkBool, &P::Visible,
                                                      &P::SetVisible, 0));
    return true;
}();

}  // namespace
