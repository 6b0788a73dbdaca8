// The fast line series.
#include "FastLineSeries.h"

#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotSystem.h"
#include "Plotconst.h"

using namespace Plotconst;

TFastLineSeries::TFastLineSeries(TComponent* owner) : TCustomLineSeries(owner) {
    SinglePointResult = false;
    KeepOuterPoint = true;
}

// Copies only the fast-line flags itself and leaves everything else to the base; previous_ is not
// taken, as each drawing pass sets it before use.
void TFastLineSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TFastLineSeries*>(source)) {
        autoRepaint_ = other->autoRepaint_;
        drawAllPoints_ = other->drawAllPoints_;
        fastPen_ = other->fastPen_;
        ignoreNulls_ = other->ignoreNulls_;
        invertedStairs_ = other->invertedStairs_;
        stairs_ = other->stairs_;
    }
    TCustomLineSeries::Assign(source);
}

// Turning the fast pen on is ignored, keeping the old value, when PlotSetDCPenColor is null;
// DrawNewSegment calls it whenever fastPen_ is set. Turning it off always takes effect.
void TFastLineSeries::SetFastPen(bool value) {
    if (value && !PlotSetDCPenColor) return;
    fastPen_ = value;
}

// The pen's colour is set after the base call, and only once Survives reports that the series
// still exists.
void TFastLineSeries::SetSeriesColor(TColor color) {
    // The colour listeners may free the series.
    if (Survives([&] { TCustomLineSeries::SetSeriesColor(color); })) LinePen()->SetColor(color);
}

// The reverse of SetSeriesColor: the series colour is made the new pen's colour, through the base
// setter, so the pen is not set a second time.
void TFastLineSeries::SetPen(TChartPen* pen) {
    TCustomLineSeries::SetPen(pen);
    TCustomLineSeries::SetSeriesColor(LinePen()->Color());
}

// Raw X and Y values through the active axes, with no stacking; DrawValue and DrawNewSegment
// compare these pixels with previous_.
TPoint TFastLineSeries::CalcPosition(int index) {
    return {ActiveHorizAxis->CalcPosValue(XValues->GetValue(index)),
            ActiveVertAxis->CalcPosValue(YValues->GetValue(index))};
}

void TFastLineSeries::CalcHorizMargins(int& left, int& right) {
    TCustomLineSeries::CalcHorizMargins(left, right);
    const int w = LinePen()->Width();
    // Each side grows by w - (w - 2) / 2, with integer division truncating toward zero: width 1
    // adds 1, width 2 adds 2, width 4 adds 3, width 5 adds 4.
    left += w - (w - 2) / 2;
    right += w - (w - 2) / 2;
}

void TFastLineSeries::CalcVerticalMargins(int& top, int& bottom) {
    TCustomLineSeries::CalcVerticalMargins(top, bottom);
    const int w = LinePen()->Width();
    // The same widening as CalcHorizMargins, for top and bottom.
    top += w - (w - 2) / 2;
    bottom += w - (w - 2) / 2;
}

void TFastLineSeries::PrepareCanvas() {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    canvas->AssignVisiblePen(LinePen());
    canvas->Brush()->SetStyle(bsClear);
    // With a clear brush and a transparent background mode, the gaps of a dotted or dashed pen are
    // left unfilled.
    canvas->SetBackMode(cbmTransparent);
}

// The legend uses the same pen set-up; the colour and brush-style arguments are left as they are.
void TFastLineSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle&) { PrepareCanvas(); }

void TFastLineSeries::MoveToPoint(const TPoint& p) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // In 3-D every point is placed at the series' middle depth, MiddleZ.
    if (ParentChart()->View3D())
        canvas->MoveTo3D(p.X, p.Y, MiddleZ);
    else
        canvas->MoveTo(p.X, p.Y);
}

void TFastLineSeries::LineToPoint(const TPoint& p) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    if (ParentChart()->View3D())
        canvas->LineTo3D(p.X, p.Y, MiddleZ);
    else
        canvas->LineTo(p.X, p.Y);
}

void TFastLineSeries::DrawAllValues() {
    PrepareCanvas();
    const int first = FirstValueIndex;
    // The pen starts at the point before the first visible one when there is one, so the segment
    // entering the view is drawn. With FirstValueIndex 5 the pen moves to point 4 and DrawValue(5)
    // draws into point 5; with 0, point 0 is only the start and drawing begins at point 1.
    previous_ = CalcPosition(first > 0 ? first - 1 : first);
    MoveToPoint(previous_);
    if (first > 0) DrawValue(first);
    for (int i = first + 1; i <= LastValueIndex; ++i) DrawValue(i);
}

void TFastLineSeries::DrawValue(int index) {
    const TPoint p = CalcPosition(index);
    // A point in the previous point's pixel column is skipped and previous_ stays put; with
    // DrawAllPoints it is skipped only on the very same pixel. So with DrawAllPoints off, (10, 5)
    // followed by (10, 40) draws nothing for the second point.
    if (p.X == previous_.X && (!drawAllPoints_ || p.Y == previous_.Y)) return;
    // With IgnoreNulls a null point is drawn like any other; without it the pen only moves to the
    // point, leaving a gap before it.
    if (ignoreNulls_ || !IsNull(index)) {
        // A stair goes to its corner first: across at the old height, or with InvertedStairs along
        // the old column, and then on to the point.
        if (stairs_)
            LineToPoint(invertedStairs_ ? TPoint{previous_.X, p.Y} : TPoint{p.X, previous_.Y});
        LineToPoint(p);
    } else {
        MoveToPoint(p);
    }
    previous_ = p;
}

void TFastLineSeries::NotifyNewValue(TChartSeries* sender, int valueIndex) {
    // The base handling is kept when AutoRepaint is on, or when there is no chart to draw on.
    if (autoRepaint_ || !ParentChart()) {
        TCustomLineSeries::NotifyNewValue(sender, valueIndex);
        return;
    }
    // The point is announced as any other (its event, the series it feeds); only the repaint
    // gives way to drawing the new segment, which a hidden series does not show.
    if (AnnounceNewValue(sender, valueIndex) && Active()) DrawNewSegment(valueIndex);
}

void TFastLineSeries::DrawNewSegment(int valueIndex) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The segment goes straight to the window: the buffered image misses it, so the next paint
    // draws the chart anew.
    canvas->Invalidate();
    // The segment comes from the point before; for point 0, previous_ is point 0 itself, so
    // DrawValue finds the same pixel and draws nothing.
    previous_ = CalcPosition(valueIndex > 0 ? valueIndex - 1 : 0);
    if (!fastPen_) {
        canvas->AssignVisiblePen(LinePen());
        MoveToPoint(previous_);
        DrawValue(valueIndex);
        return;
    }
    // The stock pen goes behind the canvas' back; its own pen is selected again afterwards.
    HDC dc = canvas->Handle();
    const HGDIOBJ own = SelectObject(dc, GetStockObject(DC_PEN));
    // ColorToRGB turns a colour that names a system colour into the plain RGB value that the
    // device-context call takes.
    PlotSetDCPenColor(dc, ColorToRGB(LinePen()->Color()));
    // Its destructor selects the previous pen again, also when the drawing calls throw.
    struct Reselect {
        HDC dc;
        HGDIOBJ pen;
        ~Reselect() { SelectObject(dc, pen); }
    } reselect{dc, own};
    MoveToPoint(previous_);
    DrawValue(valueIndex);
}

void TFastLineSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TCustomLineSeries::CreateSubGallery(addSubChart);
    // The names go after the base's entries, in the order in which SetSubGallery's cases 1 to 3
    // handle them: marks, dotted pen, stairs.
    for (const AnsiString* name : {&PlotMsg_Marks, &PlotMsg_Dotted, &PlotMsg_Stairs})
        addSubChart(*name);
}

void TFastLineSeries::SetSubGallery(int index) {
    switch (index) {
        case 1: Marks()->SetVisible(true); break;
        case 2: LinePen()->SetSmallDots(true); break;
        case 3: SetStairs(true); break;
        default: TCustomLineSeries::SetSubGallery(index);
    }
}

void TFastLineSeries::DrawMark(int valueIndex, const AnsiString& text,
                               TSeriesMarkPosition* position) {
    Marks()->GetCallout()->ApplyArrowLength(position);
    TCustomLineSeries::DrawMark(valueIndex, text, position);
}

void TFastLineSeries::DrawLegendShape(int, const TRect& rect) {
    // One horizontal line through the middle of the rectangle: Top 10 and Bottom 21 give y 15.
    ParentChart()->InternalCanvas->DoHorizLine(rect.Left, rect.Right, (rect.Top + rect.Bottom) / 2);
}

int TFastLineSeries::Clicked(int x, int y) {
    // Returns the index of a point hit exactly, or the start index of the segment hit, else -1; x
    // and y are first taken from 3-D back to the 2-D plane at MiddleZ.
    if (FirstValueIndex < 0 || LastValueIndex < 0 || !ParentChart()) return -1;
    ParentChart()->InternalCanvas->Calculate2DPosition(x, y, MiddleZ);
    const TPoint p{x, y};
    TPoint previous;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        const TPoint point{CalcXPos(i), CalcYPos(i)};
        // The exact hit is tested first, so a click on point i's own pixel returns i, not i - 1
        // for the segment ending there.
        if (point.X == x && point.Y == y) return i;
        // Tolerance is 0, and every segment is tested, including those that DrawValue skipped for
        // sharing a pixel column.
        if (i > FirstValueIndex && PointInLine(p, previous, point, 0)) return i - 1;
        previous = point;
    }
    return -1;
}

namespace {

// The fast line series' published properties, for the component streams.
const bool fastLinePropertiesRegistered = [] {
    RegisterClass(TFastLineSeries::StaticClass());
    using F = TFastLineSeries;
    const TMetaClass* fast = F::StaticClass();
    // Runs once at static initialisation; the trailing 1s and 0s match the header's initial values
    // of these flags.
    RegisterProperty(fast, OrdinalProperty<F>("AutoRepaint", pkBool, &F::AutoRepaint,
                                              &F::SetAutoRepaint, 1));
    RegisterProperty(fast, OrdinalProperty<F>("DrawAllPoints", pkBool, &F::DrawAllPoints,
                                              &F::SetDrawAllPoints, 1));
    RegisterProperty(fast, OrdinalProperty<F>("IgnoreNulls", pkBool, &F::IgnoreNulls,
                                              &F::SetIgnoreNulls, 1));
    RegisterProperty(fast, OrdinalProperty<F>("InvertedStairs", pkBool, &F::InvertedStairs,
                                              &F::SetInvertedStairs, 0));
    RegisterProperty(fast, SubObjectProperty<F>("LinePen", &F::LinePen));
    RegisterProperty(fast, OrdinalProperty<F>("Stairs", pkBool, &F::Stairs, &F::SetStairs, 0));
    // One pen for the whole line: no colours per point.
    HideProperties(fast, {"ColorEachPoint", "ColorSource"});
    return true;
}();

}  // namespace
