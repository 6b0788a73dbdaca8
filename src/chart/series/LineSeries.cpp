// The line family of series.
#include "LineSeries.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Chart.h"
#include "PlotHandlers.h"
#include "PlotGeometry.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "SeriesStacking.h"
using namespace Plotconst;

namespace {

// A series' colour and its axes' pixel ends, as a drawing pass borrows them. The colour kept is
// the one drawn: an automatic colour's stored value is only "default".
struct AxesAndColor {
    TChartSeries* series;
    TColor color;
    int horizStart, horizEnd, vertStart, vertEnd;
    // Everything is read at construction, so a pass builds it before shifting the axes or changing
    // the colour.
    explicit AxesAndColor(TChartSeries* s)
        : series(s),
          color(s->GetSeriesColor()),
          horizStart(s->ActiveHorizAxis->StartPixel),
          horizEnd(s->ActiveHorizAxis->EndPixel),
          vertStart(s->ActiveVertAxis->StartPixel),
          vertEnd(s->ActiveVertAxis->EndPixel) {}
    // The colour change tells the chart's listeners.
    void Restore() const {
        // The axes' pixel ends go back first, then the colour.
        series->ActiveHorizAxis->StartPixel = horizStart;
        series->ActiveHorizAxis->EndPixel = horizEnd;
        series->ActiveVertAxis->StartPixel = vertStart;
        series->ActiveVertAxis->EndPixel = vertEnd;
        series->ChangeInternalColor(color);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomSeries: settings

TCustomSeries::TCustomSeries(TComponent* owner)
    : TCustomLineSeries(owner),
      pointer_(new TSeriesPointer(this)),
      outLine_(new TChartHiddenPen([this](TObject*) { Repaint(); })),
      shadow_(new TPlotShadow([this](TObject*) { Repaint(); })),
      areaBrush_(new TChartBrush([this](TObject*) { Repaint(); })),
      areaLinesPen_(new TChartPen([this](TObject*) { Repaint(); })),
      gradient_(new TPlotGradient([this](TObject*) { Repaint(); })) {
    KeepOuterPoint = true;
}

// Frees each sub-object that the constructor made.
TCustomSeries::~TCustomSeries() {
    TObject::Free(pointer_);
    TObject::Free(outLine_);
    TObject::Free(shadow_);
    TObject::Free(areaBrush_);
    TObject::Free(areaLinesPen_);
    TObject::Free(gradient_);
}

// Sub-objects are assigned into this series' own ones, so each series keeps its own objects; the
// per-pass drawing state is not copied.
void TCustomSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomSeries*>(source)) {
        clickableLine_ = other->clickableLine_;
        areaBrush_->Assign(other->areaBrush_);
        areaColor_ = other->areaColor_;
        areaLinesPen_->Assign(other->areaLinesPen_);
        colorEachLine_ = other->colorEachLine_;
        dark3D_ = other->dark3D_;
        drawArea_ = other->drawArea_;
        drawLine_ = other->drawLine_;
        invertedStairs_ = other->invertedStairs_;
        lineHeight_ = other->lineHeight_;
        pointer_->Assign(other->pointer_);
        stacked_ = other->stacked_;
        stairs_ = other->stairs_;
        outLine_->Assign(other->outLine_);
        shadow_->Assign(other->shadow_);
        transparency_ = other->transparency_;
        gradient_->Assign(other->gradient_);
    }
    TCustomLineSeries::Assign(source);
}

void TCustomSeries::SetParentChart(TCustomAxisPanel* chart) {
    // The charts' listeners may free the series.
    if (Survives([&] { TCustomLineSeries::SetParentChart(chart); })) pointer_->SetParent(chart);
}

void TCustomSeries::SetStacked(TCustomSeriesStack value) {
    if (!StoreChanged(stacked_, value)) return;
    // Every series in the chart whose class is this one's or a base of it takes the mode, this one
    // included: for a TLineSeries, TCustomSeries and TLineSeries instances follow, but a
    // THorizLineSeries does not. They are set directly, with no repaint of their own.
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (InheritsFrom(chart->GetSeries(i)->ClassType()))
                if (auto* series = dynamic_cast<TCustomSeries*>(chart->GetSeries(i)))
                    series->stacked_ = value;
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Geometry

int TCustomSeries::CalcXPos(int index) {
    // Only a horizontal series (Y not mandatory) stacks along X, and only in cssStack or
    // cssStack100.
    if (!YIsMandatory && (stacked_ == cssStack || stacked_ == cssStack100))
        return CalcStackedPos(index, XValues->GetValue(index));
    return TCustomLineSeries::CalcXPos(index);
}

int TCustomSeries::CalcYPos(int index) {
    if (YIsMandatory && (stacked_ == cssStack || stacked_ == cssStack100))
        return CalcStackedPos(index, YValues->GetValue(index));
    return TCustomLineSeries::CalcYPos(index);
}

// A series stacks on those of its own class or of a base class.
double TCustomSeries::PointOrigin(int index, bool sumAll) {
    return StackedOrigin(this, index, sumAll, [this](TChartSeries* other) {
        return InheritsFrom(other->ClassType());
    });
}

// Each index's origin comes from PointOrigin with sumAll false.
double TCustomSeries::StackedEnd(TChartValueList* values, double start, bool largest) {
    return StackedExtreme(this, values, start, largest,
                          [this](int index) { return PointOrigin(index, false); });
}

// cssStack gives the pixel of origin plus value, no greater than the mandatory axis' EndPixel; any
// other mode is taken as a percentage of PointOrigin's total with sumAll. Origin 30, value 20 and
// total 200 give the pixel of 25; a total of 0 gives EndPixel.
int TCustomSeries::CalcStackedPos(int index, double value) {
    TChartAxis* axis = MandatoryAxis();
    const double origin = PointOrigin(index, false);
    if (stacked_ == cssStack) {
        return Min(CalcPosValue(origin + value), axis->EndPixel);
    }
    const double total = PointOrigin(index, true);
    if (total == 0) return axis->EndPixel;
    return CalcPosValue((origin + value) * 100 / total);
}

int TCustomSeries::GetOriginPos(int index) {
    // Stacked, the origin is the pixel of this point's stack origin, where value 0 would sit.
    if (stacked_ == cssStack || stacked_ == cssStack100) return CalcStackedPos(index, 0);
    // Unstacked, a vertical series' origin is its vertical axis' EndPixel, or StartPixel when the
    // axis is inverted; a horizontal series uses the horizontal axis' StartPixel, or EndPixel when
    // inverted.
    if (YIsMandatory)
        return ActiveVertAxis->Inverted() ? ActiveVertAxis->StartPixel : ActiveVertAxis->EndPixel;
    return ActiveHorizAxis->Inverted() ? ActiveHorizAxis->EndPixel : ActiveHorizAxis->StartPixel;
}

double TCustomSeries::StackedLimit(bool alongY, bool largest, double unstacked) {
    // Stacking changes only the limits along the series' own value direction, and only in cssStack
    // or cssStack100; cssStack100 always spans 0 to 100.
    if (YIsMandatory != alongY || stacked_ == cssNone || stacked_ == cssOverlap) return unstacked;
    if (stacked_ == cssStack100) return largest ? 100 : 0;
    return StackedEnd(alongY ? YValues : XValues, unstacked, largest);
}

// Each limit passes the base's unstacked value, which StackedLimit keeps or replaces.
double TCustomSeries::MaxYValue() {
    return StackedLimit(true, true, TCustomLineSeries::MaxYValue());
}

double TCustomSeries::MinYValue() {
    return StackedLimit(true, false, TCustomLineSeries::MinYValue());
}

double TCustomSeries::MaxXValue() {
    return StackedLimit(false, true, TCustomLineSeries::MaxXValue());
}

double TCustomSeries::MinXValue() {
    return StackedLimit(false, false, TCustomLineSeries::MinXValue());
}

void TCustomSeries::CalcZOrder() {
    if (stacked_ == cssNone) {
        TCustomLineSeries::CalcZOrder();
        return;
    }
    // Every mode but cssNone, cssOverlap included, puts the series at the chart's MaxZOrder
    // instead of the base's own order.
    ComputedZOrder = ParentChart()->MaxZOrder;
}

// The room a mark needs beyond its point: the callout's length plus its distance.
int TCustomSeries::CalcMarkLength() {
    TMarksCallout* callout = Marks()->GetCallout();
    return callout->Length() + callout->Distance();
}

void TCustomSeries::CalcHorizMargins(int& left, int& right) {
    TCustomLineSeries::CalcHorizMargins(left, right);
    pointer_->CalcHorizMargins(left, right);
    if (drawLine_) {
        // Margins are raised to at least these widths, not added to: a left margin of 2 with a
        // 4-pixel stair pen becomes 4.
        if (stairs_) {
            left = Max(left, LinePen()->Width());
            right = Max(right, LinePen()->Width());
        }
        if (outLine_->Visible()) {
            left = Max(left, outLine_->Width());
            right = Max(right, outLine_->Width());
        }
    }
    // Only a horizontal series widens its right margin for marks.
    if (Marks()->Visible() && !YIsMandatory) right = Max(right, CalcMarkLength());
}

void TCustomSeries::CalcVerticalMargins(int& top, int& bottom) {
    TCustomLineSeries::CalcVerticalMargins(top, bottom);
    pointer_->CalcVerticalMargins(top, bottom);
    if (drawLine_) {
        if (stairs_) {
            top = Max(top, LinePen()->Width());
            bottom = Max(bottom, LinePen()->Width());
        }
        if (outLine_->Visible()) {
            top = Max(top, outLine_->Width());
            bottom = Max(bottom, outLine_->Width());
        }
    }
    // Only a vertical series raises its top margin for marks.
    if (Marks()->Visible() && YIsMandatory) top = Max(top, CalcMarkLength());
    // A raised 3-D line reaches LineHeight pixels below its points; areas have no such height.
    if (ParentChart()->View3D() && lineHeight_ > 0 && !drawArea_) bottom = Max(bottom, lineHeight_);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TCustomSeries::DrawAllValues() {
    // The passes paint in order, later over earlier: the shadow under the outline, and the outline
    // under the series.
    if (shadow_->GetSize() != 0) DrawShadowPass();
    if (outLine_->Visible()) DrawOutlinePass();
    DrawAllValuesOnce();
}

void TCustomSeries::DrawAllValuesOnce() {
    // Resets what one pass builds: the pending polyline's pen colour, its points and the cached
    // area span.
    linePenColor_ = clNone;
    pendingLine_.clear();
    areaSpan_ = NoAreaSpan;
    // FlushLine runs also when drawing throws, so the points still pending are drawn and cleared.
    TryFinally([this] { TChartSeries::DrawAllValues(); }, [this] { FlushLine(); });
}

void TCustomSeries::FlushLine() {
    // A single pending point makes no line and is dropped.
    if (pendingLine_.size() > 1) {
        // Each point sets the canvas pen black: the line's own pen is selected again.
        TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
        LinePrepareCanvas(canvas, linePenColor_);
        canvas->Polyline(pendingLine_.data(), static_cast<int>(pendingLine_.size()));
    }
    pendingLine_.clear();
}

// A pass gives back what it borrowed also when it fails.
void TCustomSeries::DrawShadowPass() {
    // Shifting both pixel ends of each axis by the shadow's sizes moves every computed position by
    // those sizes; pointers are hidden for the pass.
    const AxesAndColor saved(this);
    const bool pointerVisible = pointer_->Visible();
    TryFinally(
        [&] {
            ChangeInternalColor(shadow_->Color());
            pointer_->SetVisible(false);
            ActiveHorizAxis->StartPixel += shadow_->HorizSize();
            ActiveHorizAxis->EndPixel += shadow_->HorizSize();
            ActiveVertAxis->StartPixel += shadow_->VertSize();
            ActiveVertAxis->EndPixel += shadow_->VertSize();
            DrawAllValuesOnce();
        },
        [&] {
            pointer_->SetVisible(pointerVisible);
            saved.Restore();
        });
}

// The colour drawn comes back after the pass, in 2-D as in 3-D: the 2-D line takes the series
// colour, never its pen's own, so the pen's colour would lose it.
void TCustomSeries::DrawOutlinePass() {
    TOwnedPtr<TChartPen> savedPen(new TChartPen);
    savedPen->Assign(LinePen());
    const TColor color = GetSeriesColor();
    TryFinally(
        [&] {
            // The line width doubled plus the outline width plus one: a 2-pixel line with a
            // 1-pixel outline gives 6, so the 2-pixel line drawn afterwards leaves 2 pixels of
            // outline on each side.
            const int width = 2 * savedPen->Width() + outLine_->Width() + 1;
            LinePen()->Assign(outLine_);
            LinePen()->SetWidth(width);
            ChangeInternalColor(outLine_->Color());
            DrawAllValuesOnce();
        },
        [&] {
            LinePen()->Assign(savedPen.get());
            ChangeInternalColor(color);
        });
}

// The handler may free the series, and itself with it: it runs from a copy.
TSeriesPointerStyle TCustomSeries::DoGetPointerStyle(int index) {
    // Without a handler, the pointer's own style is used.
    if (!OnGetPointerStyle) return pointer_->Style();
    const TOnGetPointerStyle handler = OnGetPointerStyle;
    return handler(this, index);
}

// False when the style handler freed the series, whose drawing then ends.
bool TCustomSeries::DrawPointer(int x, int y, TColor color, int index) {
    // The pending line is drawn before the symbol so that the symbol lies on top of it; the
    // pointer then changes the pen, so linePenColor_ is cleared to make DrawLine2D set the line
    // pen again.
    FlushLine();
    linePenColor_ = clNone;
    pointer_->PrepareCanvas(ParentChart()->InternalCanvas, color);
    TSeriesPointerStyle style = psRectangle;
    if (!Survives([&] { style = DoGetPointerStyle(index); })) return false;
    pointer_->Draw(x, y, color, style);
    return true;
}

TColor TCustomSeries::GetAreaBrushColor(TColor color) {
    // The point's colour is used when every point has its own colour or AreaColor is clDefault;
    // otherwise AreaColor is used.
    return ColorEachPoint() || areaColor_ == clDefault ? color : areaColor_;
}

void TCustomSeries::LinePrepareCanvas(TCanvas3D* canvas, TColor color) {
    // A monochrome canvas draws lines in white.
    if (canvas->Monochrome()) color = clWhite;
    // In 3-D a line is a plane, filled with the series brush (its image when it has one) and edged
    // with the pen as it is set; in 2-D only the pen draws, in the given colour.
    if (ParentChart()->View3D()) {
        if (TBitmap* image = Brush()->ImageBitmap())
            canvas->Brush()->SetBitmap(image);
        else
            canvas->AssignBrush(Brush(), color);
        canvas->AssignVisiblePen(LinePen());
    } else {
        canvas->Brush()->SetStyle(bsClear);
        canvas->AssignVisiblePenColor(LinePen(), color);
    }
}

void TCustomSeries::StartFromOffscreen(int index, bool& drawSegment) {
    // With an area, the segment starts from the real point before, which is off-screen, so the
    // strip reaches it.
    if (drawArea_) {
        previousX_ = CalcXPos(index - 1);
        previousY_ = CalcYPos(index - 1);
        previousOrigin_ = GetOriginPos(index - 1);
    } else {
        const bool inverted = ActiveHorizAxis->Inverted();
        const TRect& r = ParentChart()->ChartRect;
        // Without an area, the line starts at the plot rectangle's left edge, or its right edge on
        // an inverted axis, at the height the segment has there.
        previousX_ = inverted ? r.Right : r.Left;
        if (stairs_) {
            previousY_ = CalcYPos(index - 1);
        } else {
            // Linear interpolation at the edge's value: x0 0, y0 10, x1 10, y1 30 and an edge at 5
            // give 10 + 20 * 5 / 10 = 20. On a log axis it runs on the logarithms: y0 1 and y1 100
            // at the halfway point give exp((0 + ln 100) / 2) = 10.
            const double x0 = XValues->GetValue(index - 1), x1 = XValues->GetValue(index);
            double y0 = YValues->GetValue(index - 1), y1 = YValues->GetValue(index);
            // A value of 0 or less has no logarithm: such a segment is interpolated linearly.
            const bool logarithmic = ActiveVertAxis->Logarithmic() && y0 > 0 && y1 > 0;
            if (logarithmic) {
                y0 = std::log(y0);
                y1 = std::log(y1);
            }
            const double xEdge = ActiveHorizAxis->CalcPosPoint(previousX_);
            // Equal x values would divide by zero, so the new point's y is taken.
            double y = x1 == x0 ? y1 : y0 + (y1 - y0) * (xEdge - x0) / (x1 - x0);
            if (logarithmic) y = std::exp(y);
            previousY_ = CalcYPosValue(y);
        }
    }
    // No segment is drawn when the point before is null.
    drawSegment = !IsNull(index - 1);
}

void TCustomSeries::DrawValue(int index) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const TColor color = GetValueColor(index);
    const int x = CalcXPos(index), y = CalcYPos(index);
    if (canvas->Pen()->Color() != clBlack) canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(color);
    // previousColor_ clNone marks that there is no usable previous point, at a pass' start or
    // after a point whose colour is clNone: the previous position becomes this point's own, so no
    // segment is drawn into it.
    if (previousColor_ == clNone) {
        previousX_ = x;
        previousY_ = y;
    }
    // Only areas reach down to an origin.
    origin_ = drawArea_ ? GetOriginPos(index) : 0;
    // The final point in drawing order: LastValueIndex when drawing forward, FirstValueIndex when
    // drawing backward.
    const bool last = index == (DrawValuesForward() ? LastValueIndex : FirstValueIndex);
    const bool first = index == FirstDisplayedIndex();
    if (first) {
        if (ParentChart()->View3D() && dark3D_) {
            const TCustomAxisPanel* chart = ParentChart();
            const double across = chart->SeriesDepthHeight, along = chart->SeriesDepthWidth;
            // DrawSegment3D compares each segment's slope with this slope of the depth, across
            // over along; a depth with no width gives 1.
            slopeRatio_ = along == 0 ? 1 : std::abs(across / along);
        }
        // The first displayed point starts a new run: no segment reaches it unless one comes from
        // off-screen.
        previousColor_ = clNone;
        bool drawSegment = false;
        // Only when there are points before the first visible one.
        if (index == FirstValueIndex && index > 0) StartFromOffscreen(index, drawSegment);
        if (drawSegment) {
            previousColor_ = GetValueColor(index - 1);
            previousIndex_ = index - 1;
            DrawSegment(index, color, x, y, last, false);
        }
        // A null point has no symbol.
        if (last && pointer_->Visible() && color != clNone && !DrawPointer(x, y, color, index))
            return;
        // A canvas that turns freely shows the area's face at its first point too (but for a
        // null point, which leaves a gap).
        if (drawArea_ && ParentChart()->View3D() && canvas->GetSupportsFullRotation() &&
            color != clNone) {
            PrepareAreaCanvas(color);
            DrawClosingFace(x, y, origin_);
        }
    } else if (!DrawSegment(index, color, x, y, last, true)) {
        return;
    }
    // This point becomes the previous one for the next call.
    previousX_ = x;
    previousY_ = y;
    previousOrigin_ = origin_;
    previousColor_ = color;
    previousIndex_ = index;
}

// False when a symbol's style handler freed the series.
bool TCustomSeries::DrawSegment(int index, TColor color, int x, int y, bool last, bool symbols) {
    // A point on the previous point's pixel draws no segment, and neither does one where either
    // colour is clNone.
    const bool moved = x != previousX_ || y != previousY_;
    if (moved && color != clNone && previousColor_ != clNone) {
        // In 3-D the line, or the area's top, is a plane and the area strip follows it; in 2-D a
        // line without an area is batched by DrawLine2D, while an area's top edge is drawn by
        // DrawAreaStrip.
        if (ParentChart()->View3D() && (drawLine_ || drawArea_)) DrawSegment3D(color, x, y, last);
        if (drawArea_) {
            PrepareAreaCanvas(color);
            DrawAreaStrip({previousX_, previousY_}, previousOrigin_, {x, y}, origin_, last);
        } else if (!ParentChart()->View3D() && drawLine_) {
            DrawLine2D(color, x, y);
        }
    }
    // The previous point's symbol is drawn after the segment into this point, so each symbol lies
    // over both segments that meet at it; the last point's symbol is drawn at once, as no segment
    // follows.
    if (!symbols || !pointer_->Visible()) return true;
    if (previousColor_ != clNone &&
        !DrawPointer(previousX_, previousY_, previousColor_, previousIndex_))
        return false;
    return !(last && color != clNone) || DrawPointer(x, y, color, index);
}

void TCustomSeries::PrepareAreaCanvas(TColor color) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // The pending line is drawn first, because the canvas pen and brush change here.
    FlushLine();
    linePenColor_ = clNone;
    const TColor fore = GetAreaBrushColor(color);
    // Area edges use AreaLinesPen's own colour when it has one and is visible, and the point's
    // colour otherwise.
    const bool ownColor = areaLinesPen_->Color() != clDefault && areaLinesPen_->Visible();
    canvas->AssignVisiblePenColor(areaLinesPen_, ownColor ? areaLinesPen_->Color() : color);
    TColor back = areaBrush_->Color() == clDefault ? GetSeriesColor() : areaBrush_->Color();
    // A pattern image with the same fore and back colour would not show, so the back colour turns
    // white.
    if (areaBrush_->ImageIfAny() && back == fore) back = clWhite;
    chart->SetBrushCanvas(fore, areaBrush_, back);
}

void TCustomSeries::DrawClosingFace(int x, int y, int origin) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The end face runs from the point to its origin, across the series' depth.
    if (YIsMandatory)
        canvas->RectangleZ(x, y, origin, StartZ, EndZ);
    else
        canvas->RectangleY(origin, y, x, StartZ, EndZ);
}

void TCustomSeries::DrawLine2D(TColor color, int x, int y) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // Points get their own line colour only when both ColorEachPoint and ColorEachLine are set.
    const TColor lineColor = ColorEachPoint() && colorEachLine_ ? color : GetSeriesColor();
    // A new colour ends the batch, because one Polyline draws with one pen.
    if (lineColor != linePenColor_) {
        FlushLine();
        LinePrepareCanvas(canvas, lineColor);
        linePenColor_ = lineColor;
    }
    const TPoint previous{previousX_, previousY_};
    // A batch continues only from its own last point; after a gap, a symbol or a colour change,
    // the previous point opens a new batch.
    if (pendingLine_.empty() || pendingLine_.back() != previous) {
        FlushLine();
        pendingLine_.push_back(previous);
    }
    // A stair adds its corner: across at the old height first, or with InvertedStairs along the
    // old column first.
    if (stairs_) pendingLine_.push_back(invertedStairs_ ? TPoint{previousX_, y} : TPoint{x, previousY_});
    pendingLine_.push_back({x, y});
}

void TCustomSeries::DrawSegment3D(TColor color, int x, int y, bool last) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // 3-D segments are drawn one by one, so any 2-D batch goes first and the pen cache is cleared.
    FlushLine();
    linePenColor_ = clNone;
    canvas->AssignVisiblePen(LinePen());
    canvas->AssignBrush(Brush(), colorEachLine_ || drawArea_ ? GetAreaBrushColor(color)
                                                             : GetSeriesColor());
    // A monochrome canvas fills the plane with white.
    if (canvas->Monochrome()) canvas->Brush()->SetColor(clWhite);
    if (stairs_) {
        DrawStair3D(x, y);
        return;
    }
    // Areas get no raised line height.
    const int height = drawArea_ ? 0 : lineHeight_;
    // A raised line gets a front face LineHeight pixels tall at StartZ; the last point also closes
    // it with an end face.
    if (height > 0) {
        const TFourPoints face = {TPoint{previousX_, previousY_}, TPoint{x, y},
                                  TPoint{x, y + height}, TPoint{previousX_, previousY_ + height}};
        canvas->PlaneFour3D(face, StartZ, StartZ);
        if (last) canvas->RectangleZ(x, y, y + height, StartZ, EndZ);
    }
    TPoint from{previousX_, previousY_}, to{x, y};
    // A segment steeper than the depth's slope shows its underside: darker (a monochrome
    // canvas keeps the plane white), and below the raised face. Straight up (one x) it rises
    // more steeply than any slope, straight down it falls.
    const bool steep = x == previousX_
                           ? previousY_ > y
                           : double(previousY_ - y) / (x - previousX_) > slopeRatio_;
    // Slope test worked through: with slopeRatio_ 0.5, (10, 50) to (20, 40) rises 10 over 10, a
    // slope of 1, so the plane is darkened and dropped by the height; (10, 50) to (20, 48) rises
    // 0.2 and is left as it is. A fully rotating canvas skips this.
    if (dark3D_ && !canvas->GetSupportsFullRotation() && steep) {
        if (!canvas->Monochrome())
            canvas->Brush()->SetColor(ApplyDark(canvas->Brush()->Color(), DarkColorQuantity));
        from.Y += height;
        to.Y += height;
    }
    canvas->Plane3D(from, to, StartZ, EndZ);
}

void TCustomSeries::DrawStair3D(int x, int y) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The brush colour that DrawSegment3D set; the riser may darken it.
    const TColor color = canvas->Brush()->Color();
    // The tread runs across the values at the level the stair turns at, the riser along them:
    // a vertical series treads horizontally, a horizontal one vertically.
    const TPoint corner = YIsMandatory != invertedStairs_ ? TPoint{x, previousY_}
                                                          : TPoint{previousX_, y};
    auto tread = [&] {
        canvas->Brush()->SetColor(color);
        if (YIsMandatory)
            canvas->RectangleY(previousX_, corner.Y, x, StartZ, EndZ);
        else
            canvas->RectangleZ(corner.X, previousY_, y, StartZ, EndZ);
    };
    auto riser = [&] {
        // Dark3D darkens only the riser.
        canvas->Brush()->SetColor(dark3D_ ? ApplyDark(color, DarkColorQuantity) : color);
        if (YIsMandatory)
            canvas->RectangleZ(corner.X, previousY_, y, StartZ, EndZ);
        else
            canvas->RectangleY(previousX_, corner.Y, x, StartZ, EndZ);
    };
    // The faces follow the stair's own order: the riser first for inverted stairs, the tread first
    // otherwise.
    if (invertedStairs_) {
        riser();
        tread();
    } else {
        tread();
        riser();
    }
}

void TCustomSeries::DrawAreaStrip(TPoint previous, int previousOrigin, TPoint point, int origin,
                                  bool last) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // The face closing the area comes before the strip's blend: it stays opaque.
    if (chart->View3D() && last) DrawClosingFace(point.X, point.Y, origin);
    // The strip is built with the values running vertically; a horizontal series' points are
    // turned into that frame and the strip turned back.
    const bool turned = !YIsMandatory;
    // Swapping x and y turns a point into the vertical frame, and turns it back again.
    auto turn = [turned](TPoint p) { return turned ? TPoint{p.Y, p.X} : p; };
    const TPoint from = turn(previous), to = turn(point);
    TPoint quad[4];
    // The top edge: the line from the previous point, or a stair's tread and riser.
    TPoint top[3] = {from, to, to};
    // Worked for a vertical series that is not inverted: from (10, 40), to (20, 30), with both
    // origins at 100, give level 40, base 100, start 10 and end 21, a rectangle from x 10 to 21
    // between y 40 and 100, and a top from (10, 40) across to (20, 40) and up to (20, 30).
    if (stairs_) {
        // A vertical step reaches one pixel past its point; a horizontal one starts one pixel
        // past its previous point and reaches one pixel past its level.
        const int level = (invertedStairs_ ? to.Y : from.Y) + (turned ? 1 : 0);
        const int base = invertedStairs_ ? origin : previousOrigin;
        const int start = turned ? from.X + 1 : from.X;
        const int end = turned ? to.X : to.X + 1;
        quad[0] = {start, base};
        quad[1] = {start, level};
        quad[2] = {end, level};
        quad[3] = {end, base};
        top[1] = invertedStairs_ ? TPoint{from.X, to.Y} : TPoint{to.X, from.Y};
    } else {
        // A plain strip runs down from each point to that point's own origin.
        quad[0] = {from.X, previousOrigin};
        quad[1] = from;
        quad[2] = to;
        quad[3] = {to.X, origin};
    }
    // Back to the series' own frame.
    for (TPoint& p : quad) p = turn(p);
    for (TPoint& p : top) p = turn(p);
    TPlotBlend* blend = nullptr;
    // A blend opens only when Transparency is above 0, over the strip's screen bounds.
    if (transparency_ > 0) blend = canvas->BeginBlending(StripBounds(quad), transparency_);
    // The blend ends also when the strip's drawing fails: what was drawn is mixed, and no blend
    // stays open.
    canvas->DrawBlended(blend, [&] {
        if (chart->View3D())
            DrawAreaStrip3D(quad);
        else if (stairs_)
            DrawStair2D(StairRect(quad));
        else if (Gradient()->Visible())
            DrawAreaGradient2D(quad);
        else
            canvas->Polygon(quad, 4);
    });
    // The top edge is drawn with the line pen unless that pen is hidden; for a stair with visible
    // area lines, the step's outline comes from the area-lines pen that PrepareAreaCanvas set.
    if (!LinePen()->Visible() || (stairs_ && areaLinesPen_->Visible())) return;
    canvas->AssignVisiblePen(LinePen());
    // A stair's edge has two pieces, tread and riser; a slope's edge has one.
    for (int i = 0; i < (stairs_ ? 2 : 1); ++i) {
        if (chart->View3D())
            canvas->LineWithZ(top[i], top[i + 1], StartZ);
        else
            canvas->Line(top[i], top[i + 1]);
    }
}

TRect TCustomSeries::StairRect(const TPoint* quad) {
    // Corners 0 and 2 are opposite in both kinds of quad, so they span the step.
    return OrientRectangle(TRect(quad[0].X, quad[0].Y, quad[2].X, quad[2].Y));
}

void TCustomSeries::DrawStair2D(const TRect& r) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // A gradient fills the step; then only the outline is drawn, and only when the pen is not
    // clear.
    if (Gradient()->Visible()) {
        Gradient()->Draw(canvas, r);
        canvas->Brush()->SetStyle(bsClear);
        if (canvas->Pen()->Style() == psClear) return;
    }
    canvas->Rectangle(r);
}

// The gradient covers the series' whole span and is clipped to this strip, so its colours run on
// from strip to strip; only the edge at the previous point is drawn here, and the top edge follows
// in DrawAreaStrip.
void TCustomSeries::DrawAreaGradient2D(const TPoint* quad) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const bool framed = canvas->Pen()->Style() != psClear;
    TPoint clip[4] = {quad[0], quad[1], quad[2], quad[3]};
    canvas->ClipPolygon(clip, 4);
    {
        // The clip holds only inside this block.
        const TUnclipScope unclip(canvas);
        Gradient()->Draw(canvas, AreaGradientRect(quad));
    }
    canvas->Brush()->SetStyle(bsClear);
    if (framed) canvas->Line(quad[1], quad[0]);
}

TRect TCustomSeries::AreaGradientRect(const TPoint* quad) {
    // Across the values, the strip's own extent; along them, the span of the whole series.
    const TRect strip = RectFromPolygon(quad, 4);
    const std::pair<int, int> span = AreaSpan();
    return YIsMandatory ? TRect(strip.Left, span.first, strip.Right, span.second)
                        : TRect(span.first, strip.Top, span.second, strip.Bottom);
}

std::pair<int, int> TCustomSeries::AreaSpan() {
    // Measured once and kept: the lowest and highest pixel over every non-null point and its
    // origin, with 1 added to the high end. Values at 40 and 80 over an origin at 200 give (40,
    // 201); with no non-null point the result is (0, 0).
    if (areaSpan_.first <= areaSpan_.second) return areaSpan_;
    int low = INT_MAX, high = INT_MIN;
    // This runs over all points, not only the visible ones.
    for (int i = 0; i < Count(); ++i) {
        if (IsNull(i)) continue;
        const int value = YIsMandatory ? CalcYPos(i) : CalcXPos(i);
        const int origin = GetOriginPos(i);
        low = Min(low, Min(value, origin));
        high = Max(high, Max(value, origin));
    }
    areaSpan_ = low <= high ? std::make_pair(low, high + 1) : std::make_pair(0, 0);
    return areaSpan_;
}

void TCustomSeries::DrawAreaStrip3D(const TPoint* quad) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    DrawAreaPlane3D(quad, StripDepth());
    // A canvas that turns freely also shows the back plane.
    if (canvas->GetSupportsFullRotation()) DrawAreaPlane3D(quad, EndZ);
}

int TCustomSeries::StripDepth() {
    // Stairs stay at the front; other strips go to the back for a rotation from 91 to 269, so 180
    // gives EndZ and 345 gives StartZ.
    const int rotation = ParentChart()->View3DOptions()->Rotation();
    return stairs_ || rotation < 91 || rotation > 269 ? StartZ : EndZ;
}

TRect TCustomSeries::StripBounds(const TPoint* quad) {
    // The screen rectangle the blend covers; in 3-D it bounds the quad projected at the strip's
    // depth.
    if (!ParentChart()->View3D()) return stairs_ ? StairRect(quad) : RectFromPolygon(quad, 4);
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int z = StripDepth();
    TPoint projected[4];
    for (int i = 0; i < 4; ++i) projected[i] = canvas->Calculate3DPosition(quad[i], z);
    return RectFromPolygon(projected, 4);
}

void TCustomSeries::DrawAreaPlane3D(const TPoint* quad, int z) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // Without a gradient the plane is only filled; with one, the gradient is clipped to the
    // projected plane and the plane is drawn over it with a clear brush, for its edges.
    if (stairs_ || !Gradient()->Visible()) {
        canvas->PolygonWithZ(quad, 4, z);
        return;
    }
    TPoint clip[4];
    for (int i = 0; i < 4; ++i) clip[i] = canvas->Calculate3DPosition(quad[i], z);
    canvas->ClipPolygon(clip, 4);
    {
        const TUnclipScope unclip(canvas);
        Gradient()->Draw(canvas, canvas->RectFromRectZ(AreaGradientRect(quad), z));
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->PolygonWithZ(quad, 4, z);
}

void TCustomSeries::DrawMark(int valueIndex, const AnsiString& text, TSeriesMarkPosition* position) {
    // Marks sit at the front depth; only a vertical series' arrow length is applied here, while
    // THorizLineSeries places its marks itself.
    Marks()->ZPosition = StartZ;
    if (YIsMandatory) Marks()->GetCallout()->ApplyArrowLength(position);
    TCustomLineSeries::DrawMark(valueIndex, text, position);
}

void PlotPointerDrawLegend(TSeriesPointer* pointer, TColor color, const TRect& rect, bool small) {
    // The pointer's parent is taken as the chart; without one nothing is drawn.
    TCustomAxisPanel* chart = pointer->Parent() ? static_cast<TCustomAxisPanel*>(pointer->Parent())
                                                : nullptr;
    if (!chart) return;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    pointer->PrepareCanvas(canvas, color);
    if (auto* full = dynamic_cast<TCustomChart*>(chart)) {
        TLegendSymbol* symbol = full->Legend()->Symbol();
        // A legend symbol with a pen of its own replaces the pointer's pen, and that pen's
        // visibility decides whether the symbol is drawn small.
        if (!symbol->DefaultPen()) {
            canvas->AssignVisiblePen(symbol->Pen());
            small = symbol->Pen()->Visible();
        }
    }
    const int w = rect.Width(), h = rect.Height();
    // Small symbols take a third of the rectangle and others half plus one, each capped at the
    // pointer's size: 30 by 12 gives 10 by 4 when small and 16 by 7 otherwise, and a 4 by 4
    // pointer caps both at 4 by 4.
    int horiz = small ? w / 3 : w / 2 + 1;
    int vert = small ? h / 3 : h / 2 + 1;
    horiz = Min(horiz, pointer->HorizSize());
    vert = Min(vert, pointer->VertSize());
    pointer->DrawPointer(canvas, false, (rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2,
                         horiz, vert, color, pointer->Style());
}

void TCustomSeries::DrawLegendShape(int valueIndex, const TRect& rect) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // -1 asks for the series' own colour.
    const TColor color = valueIndex == -1 ? GetSeriesColor() : LegendItemColor(valueIndex);
    const int middle = (rect.Top + rect.Bottom) / 2;
    // With pointers visible: a line through the middle when lines are drawn, then the symbol,
    // drawn small when the line pen shows.
    if (pointer_->Visible()) {
        if (drawLine_) {
            if (!chart->LegendSymbolPen) LinePrepareCanvas(canvas, color);
            canvas->DoHorizLine(rect.Left, rect.Right, middle);
        }
        PlotPointerDrawLegend(pointer_, color, rect, LinePen()->Visible());
    } else if (!drawLine_ || drawArea_) {
        TCustomLineSeries::DrawLegendShape(valueIndex, rect);
    } else {
        // The line as the series draws it: its pen in the item's colour.
        if (!chart->LegendSymbolPen) LinePrepareCanvas(canvas, color);
        // In 3-D the line is a plane, so a rectangle stands for it.
        if (chart->View3D())
            canvas->DoRectangle(rect);
        else
            canvas->DoHorizLine(rect.Left, rect.Right, middle);
    }
}

// ---------------------------------------------------------------------------------------------
// Clicks

bool TCustomSeries::ClickedPointer(int index, int px, int py, int x, int y) {
    // A psNothing point cannot be hit; otherwise the click must lie strictly within the pointer's
    // sizes of its centre, so HorizSize 4 at x 100 takes 97 to 103.
    PreparePointer(index);
    return DoGetPointerStyle(index) != psNothing && std::abs(px - x) < pointer_->HorizSize() &&
           std::abs(py - y) < pointer_->VertSize();
}

bool TCustomSeries::SegmentHit(int, const TPoint& previous, const TPoint& point, const TPoint& p) {
    if (ParentChart()->View3D()) {
        // The point was brought to the front depth: the segment's back edge is taken there too,
        // where it lies as seen on screen.
        TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
        auto back = [&](const TPoint& q) {
            TPoint at = canvas->Calculate3DPosition(q, EndZ);
            canvas->Calculate2DPosition(at.X, at.Y, StartZ);
            return at;
        };
        // The front edge and the back edge together outline the plane as it appears on screen.
        const TPoint quad[4] = {previous, point, back(point), back(previous)};
        return PointInPolygon(p, quad, 3);
    }
    // A stair is hit on either piece, through the same corner that DrawLine2D uses.
    if (!stairs_) return PointInLine(p, previous, point, 0);
    const TPoint corner = invertedStairs_ ? TPoint{previous.X, point.Y}
                                          : TPoint{point.X, previous.Y};
    return PointInLine(p, previous, corner, 0) || PointInLine(p, corner, point, 0);
}

int TCustomSeries::Clicked(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return -1;
    // The click is brought to the front depth.
    chart->InternalCanvas->Calculate2DPosition(x, y, StartZ);
    // The base's own hit test comes first.
    const int base = TCustomLineSeries::Clicked(x, y);
    if (base != -1) return base;
    if (FirstValueIndex < 0 || LastValueIndex < 0) return -1;
    // With a clickable line, the walk starts one point before the first visible one, so the
    // segment entering the view can be hit.
    const int first = clickableLine_ ? Max(0, FirstValueIndex - 1) : FirstValueIndex;
    const TPoint p{x, y};
    TPoint previous;
    int previousOrigin = 0;
    for (int i = first; i <= LastValueIndex && i < Count(); ++i) {
        const TPoint point{CalcXPos(i), CalcYPos(i)};
        // For each point the order is its symbol, then its exact pixel, then the segment and area
        // strip that end at it, which report the earlier index.
        if (pointer_->Visible() && ClickedPointer(i, point.X, point.Y, x, y)) {
            // The handler may free the series: nothing of it is touched afterwards.
            RunHandler(this, OnClickPointer, this, i, x, y);
            return i;
        }
        if (point.X == x && point.Y == y) return i;
        const int origin = GetOriginPos(i);
        if (clickableLine_ && i != first) {
            if (SegmentHit(i, previous, point, p)) return i - 1;
            if (drawArea_) {
                // The origins lie across the values: below a vertical series' points, beside
                // a horizontal one's.
                auto originOf = [this](const TPoint& q, int at) {
                    return YIsMandatory ? TPoint{q.X, at} : TPoint{at, q.Y};
                };
                const TPoint quad[4] = {previous, point, originOf(point, origin),
                                        originOf(previous, previousOrigin)};
                // The strip between both points and their origins, as DrawAreaStrip fills it.
                if (PointInPolygon(p, quad, 3)) return i - 1;
            }
        }
        previous = point;
        previousOrigin = origin;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Line, horizontal line and point series

TLineSeries::TLineSeries(TComponent* owner) : TCustomSeries(owner) {
    // A line series draws its line, and its symbols start hidden.
    SetDrawLine(true);
    SinglePointResult = false;
    Pointer()->SetVisible(false);
}

void TLineSeries::Assign(TPersistent* source) {
    // Taking the other's points runs handlers that may free the series.
    if (!Survives([&] { TCustomSeries::Assign(source); })) return;
    // A source of another class leaves the symbols hidden, while one of the same class keeps what
    // was copied; line on and area off hold in every case.
    if (!source || source->ClassType() != ClassType()) Pointer()->SetVisible(false);
    SetDrawArea(false);
    SetDrawLine(true);
}

void TLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle& brushStyle) {
    ParentChart()->InternalCanvas->AssignVisiblePen(LinePen());
    // The legend's brush style is the line brush.
    brushStyle = LineBrush();
}

void TLineSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TCustomSeries::CreateSubGallery(addSubChart);
    for (const AnsiString* name : {&PlotMsg_Stairs, &PlotMsg_Points, &PlotMsg_Height,
                                   &PlotMsg_Hollow, &PlotMsg_Colors, &PlotMsg_Marks,
                                   &PlotMsg_NoBorder, &PlotMsg_Outline})
        addSubChart(*name);
}

// Indices 1 to 8 follow the names CreateSubGallery adds; any other index goes to the base.
void TLineSeries::SetSubGallery(int index) {
    switch (index) {
        case 1: SetStairs(true); break;
        case 2: Pointer()->SetVisible(true); break;
        case 3: SetLineHeight(5); break;
        case 4: SetLineBrush(bsClear); break;
        case 5: SetColorEachPoint(true); break;
        case 6: Marks()->SetVisible(true); break;
        case 7: LinePen()->SetVisible(false); break;
        case 8: OutLine()->SetVisible(true); break;
        default: TCustomSeries::SetSubGallery(index);
    }
}

THorizLineSeries::THorizLineSeries(TComponent* owner) : TLineSeries(owner) {
    // A horizontal series: Y values sorted ascending, X values left unordered.
    SetHorizontal();
    ClipToVisibleRange = false;
    XValues->SetOrder(loNone);
    YValues->SetOrder(loAscending);
}

void THorizLineSeries::DrawMark(int valueIndex, const AnsiString& text,
                                TSeriesMarkPosition* position) {
    TMarksCallout* callout = Marks()->GetCallout();
    const int distance = callout->Distance();
    // Marks go beside the point, on the side away from the origin. With callout length 8, distance
    // 2 and box width 20, the box moves 20 and the mark point 10 to the right, or -20 and -30 to
    // the left, and the data end moves 2 outward.
    const bool leftOfOrigin = position->DataPoint.X < GetOriginPos(valueIndex);
    int length = callout->Length() + distance;
    if (leftOfOrigin) length = -length - position->BoxWidth;
    position->BoxOrigin.X += length + position->BoxWidth / 2;
    position->BoxOrigin.Y += position->BoxHeight / 2;
    position->MarkPoint.X += length;
    position->DataPoint.X += leftOfOrigin ? -distance : distance;
    TCustomSeries::DrawMark(valueIndex, text, position);
}

TPointSeries::TPointSeries(TComponent* owner) : TCustomSeries(owner) {
    ApplyPointSettings();
    // Marks sit on the point: the callout's length and its default are both 0.
    Marks()->GetCallout()->SetLength(0);
    Marks()->GetCallout()->LengthDefault = 0;
}

void TPointSeries::ApplyPointSettings() {
    // Symbols only, with no area, no line and no line clicks; this is applied again after Assign,
    // which copies these settings.
    Pointer()->SetVisible(true);
    SetDrawArea(false);
    SetDrawLine(false);
    SetClickableLine(false);
}

void TPointSeries::Assign(TPersistent* source) {
    // Taking the other's points runs handlers that may free the series.
    if (Survives([&] { TCustomSeries::Assign(source); })) ApplyPointSettings();
}

void TPointSeries::SetColorEachPoint(bool value) {
    TCustomSeries::SetColorEachPoint(value);
    // The symbol's own colour is reset to clDefault whenever each point gets its own colour.
    if (value) Pointer()->SetColor(clDefault);
}

void TPointSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TCustomSeries::CreateSubGallery(addSubChart);
    for (const AnsiString* name :
         {&PlotMsg_Colors, &PlotMsg_Marks, &PlotMsg_Hollow, &PlotMsg_NoBorder, &PlotMsg_Gradient})
        addSubChart(*name);
    // The symbol-shape entries come only when CanDoExtra allows them, in the order of
    // SetSubGallery's cases 6 to 12.
    if (!CanDoExtra()) return;
    for (const AnsiString* name : {&PlotMsg_Point2D, &PlotMsg_Triangle, &PlotMsg_Star,
                                   &PlotMsg_Circle, &PlotMsg_DownTri, &PlotMsg_Cross,
                                   &PlotMsg_Diamond})
        addSubChart(*name);
}

void TPointSeries::SetSubGallery(int index) {
    TSeriesPointer* pointer = Pointer();
    switch (index) {
        case 1: SetColorEachPoint(true); break;
        case 2: Marks()->SetVisible(true); break;
        case 3: pointer->Brush()->SetStyle(bsClear); break;
        case 4: pointer->Frame()->SetVisible(false); break;
        case 5: pointer->Gradient()->SetVisible(true); break;
        case 6: pointer->SetDraw3D(false); break;
        case 7: pointer->SetStyle(psTriangle); break;
        case 8: pointer->SetStyle(psStar); break;
        case 9:
            pointer->SetStyle(psCircle);
            pointer->SetHorizSize(8);
            pointer->SetVertSize(8);
            break;
        case 10: pointer->SetStyle(psDownTriangle); break;
        case 11: pointer->SetStyle(psCross); break;
        case 12: pointer->SetStyle(psDiamond); break;
        default: TCustomSeries::SetSubGallery(index);
    }
}

void TPointSeries::PrepareForGallery(bool enabled) {
    TCustomSeries::PrepareForGallery(enabled);
    TCustomAxisPanel* chart = ParentChart();
    // Charts under 50 pixels wide get 4-pixel symbols and others 6; the chart's second series gets
    // triangles.
    const int size = chart && chart->Width() < 50 ? 4 : 6;
    Pointer()->SetHorizSize(size);
    Pointer()->SetVertSize(size);
    if (chart && chart->SeriesList->IndexOf(this) == 1) Pointer()->SetStyle(psTriangle);
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

using CS = TCustomSeries;

// def is stored as 1 or 0.
TPropertyInfo BoolSetting(const char* name, bool (CS::*get)() const, void (CS::*set)(bool),
                          bool def) {
    return OrdinalProperty<CS>(name, pkBool, get, set, def ? 1 : 0);
}

TPropertyInfo SeriesSetting(const AnsiString& name) {
    // Each published name maps to one property description; a name not listed here throws
    // EComponentError.
    if (name == "AreaBrush")
        return EnumProperty<CS>("AreaBrush", &CS::AreaBrush, &CS::SetAreaBrush,
                                BrushStyleNames(), bsSolid);
    if (name == "AreaChartBrush") return SubObjectProperty<CS>("AreaChartBrush", &CS::AreaChartBrush);
    if (name == "AreaColor")
        return OrdinalProperty<CS>("AreaColor", pkColor, &CS::AreaColor, &CS::SetAreaColor,
                                   clDefault);
    if (name == "AreaLinesPen") return SubObjectProperty<CS>("AreaLinesPen", &CS::AreaLinesPen);
    if (name == "Brush") return SubObjectProperty<CS>("Brush", &CS::Brush);
    if (name == "ClickableLine")
        return BoolSetting("ClickableLine", &CS::ClickableLine, &CS::SetClickableLine, true);
    if (name == "ColorEachLine")
        return BoolSetting("ColorEachLine", &CS::ColorEachLine, &CS::SetColorEachLine, true);
    if (name == "Dark3D") return BoolSetting("Dark3D", &CS::Dark3D, &CS::SetDark3D, true);
    if (name == "DrawArea") return BoolSetting("DrawArea", &CS::DrawArea, &CS::SetDrawArea, false);
    if (name == "Gradient") return SubObjectProperty<CS>("Gradient", &CS::Gradient);
    if (name == "InvertedStairs")
        return BoolSetting("InvertedStairs", &CS::InvertedStairs, &CS::SetInvertedStairs, false);
    if (name == "LineBrush")
        return EnumProperty<CS>("LineBrush", &CS::LineBrush, &CS::SetLineBrush,
                                BrushStyleNames(), bsSolid);
    if (name == "LineHeight")
        return OrdinalProperty<CS>("LineHeight", pkInteger, &CS::LineHeight, &CS::SetLineHeight, 0);
    if (name == "LinePen") return SubObjectProperty<CS>("LinePen", &CS::LinePen);
    if (name == "OutLine") return SubObjectProperty<CS>("OutLine", &CS::OutLine);
    if (name == "Pointer") return SubObjectProperty<CS>("Pointer", &CS::Pointer);
    if (name == "Shadow") return SubObjectProperty<CS>("Shadow", &CS::Shadow);
    if (name == "Stacked")
        return EnumProperty<CS>("Stacked", &CS::Stacked, &CS::SetStacked,
                                {"cssNone", "cssOverlap", "cssStack", "cssStack100"}, cssNone);
    if (name == "Stairs") return BoolSetting("Stairs", &CS::Stairs, &CS::SetStairs, false);
    if (name == "Transparency")
        return OrdinalProperty<CS>("Transparency", pkInteger, &CS::GetTransparency,
                                   &CS::SetTransparency, 0);
    throw EComponentError("No series property " + name);
}

// Runs at static initialisation and registers the three series classes, with the settings each
// publishes through SeriesSetting.
const bool lineSeriesPropertiesRegistered = [] {
    RegisterClasses({TLineSeries::StaticClass(), THorizLineSeries::StaticClass(),
                     TPointSeries::StaticClass()});
    PublishSeriesSettings(TLineSeries::StaticClass(),
                          {"Brush", "ClickableLine", "ColorEachLine", "Dark3D", "InvertedStairs",
                           "LineBrush", "LineHeight", "LinePen", "OutLine", "Pointer", "Shadow",
                           "Stacked", "Stairs"});
    PublishSeriesSettings(TPointSeries::StaticClass(),
                          {"ClickableLine", "Pointer", "Stacked", "Transparency"});
    // Made with lines that are not clickable while the published default is clickable: always
    // stored.
    RegisterProperty(TPointSeries::StaticClass(),
                     OrdinalProperty<CS>("ClickableLine", pkBool, &CS::ClickableLine,
                                         &CS::SetClickableLine));
    return true;
}();

}  // namespace

void PublishSeriesSettings(const TMetaClass* seriesClass, std::initializer_list<const char*> names) {
    // Each name goes through SeriesSetting, so an unknown name throws before the names after it
    // are registered.
    for (const char* name : names) RegisterProperty(seriesClass, SeriesSetting(name));
}
