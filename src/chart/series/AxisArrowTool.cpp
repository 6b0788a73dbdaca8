// Axis arrow tool.
#include "AxisArrowTool.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Chart.h"
#include "PlotHandlers.h"
#include "PlotPublished.h"
#include "Plotproco.h"

namespace {

// `pixel` moved by `by`, kept in the integer range: an arrow as long as a stored length may say
// would otherwise wrap around to the other side of the axis.
int PixelMovedBy(int pixel, long long by) {
    // Example: pixel 100 moved by INT_MAX clamps to INT_MAX instead of wrapping to a negative
    // pixel.
    return static_cast<int>(std::clamp<long long>(pixel + by, INT_MIN, INT_MAX));
}

}  // namespace

AnsiString TAxisArrowTool::Description() const { return Plotproco::PlotMsg_AxisArrowTool; }

// Repaints on every call, even when the position is unchanged.
void TAxisArrowTool::SetPosition(TAxisArrowToolPosition value) {
    position_ = value;
    Repaint();
}

// A hit needs the point within 2 pixels across the axis line. Along the axis it must fall strictly
// inside an arrow's span. The start arrow is tested first, so where both arrows overlap on a short
// axis the start wins. For example, with start 50 and length 16, pixels 51 to 65 hit the start
// arrow.
int TAxisArrowTool::ClickedArrow(int x, int y) {
    TChartAxis* axis = Axis();
    // A tool without an axis has no arrows to hit.
    if (!axis) return -1;
    const int across = axis->Horizontal() ? y : x;
    const int along = axis->Horizontal() ? x : y;
    // At 3 or more pixels from the axis line, the point is off both arrows.
    if (std::abs(across - axis->AxisLinePos) >= 3) return -1;
    // The ends of the arrows in a wider type: a length near the integer range stays as long.
    const long long start = axis->StartPixel, end = axis->EndPixel, length = length_;
    if (HasStart() && start < along && along < start + length) return 0;
    if (HasEnd() && end - length < along && along < end) return 1;
    return -1;
}

// Draws one arrow along the axis line from `from` to `to`, with an 8-by-8 head, at depth z.
void TAxisArrowTool::DrawArrow(int from, int to, int z) {
    TChartAxis* axis = Axis();
    const int line = axis->AxisLinePos;
    const TPoint tail = axis->Horizontal() ? TPoint(from, line) : TPoint(line, from);
    const TPoint tip = axis->Horizontal() ? TPoint(to, line) : TPoint(line, to);
    ParentChart()->InternalCanvas->Arrow(true, tail, tip, 8, 8, z);
}

void TAxisArrowTool::ChartEvent(TChartToolEvent event) {
    TChartAxis* axis = Axis();
    // Arrows are drawn only after the chart has drawn, and only for a tool with an axis and a
    // chart.
    if (event != cteAfterDraw || !axis || !ParentChart()) return;
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->AssignBrush(Brush(), Brush()->Color());
    canvas->AssignVisiblePen(Pen());
    // In 3-D, an axis on the other side lies at the chart's depth, so its arrows are drawn there.
    const int z = chart->View3D() && axis->OtherSide() ? chart->DepthWidth : 0;
    // Each arrow runs from length_ pixels inside the axis toward its end pixel, so its tip sits at
    // that end of the axis.
    if (HasStart()) DrawArrow(PixelMovedBy(axis->StartPixel, length_), axis->StartPixel, z);
    if (HasEnd()) DrawArrow(PixelMovedBy(axis->EndPixel, -static_cast<long long>(length_)),
                            axis->EndPixel, z);
}

// The other axis of the top/bottom or left/right pair, when a series of this axis uses both.
TChartAxis* TAxisArrowTool::PairedAxis() {
    // Only the four standard axes have a partner. The partner is returned only when some series on
    // this axis uses both axes of the pair; the first such series is enough.
    TCustomAxisPanel* chart = ParentChart();
    TChartAxis* axis = Axis();
    TChartAxis* other = axis == chart->TopAxis      ? chart->BottomAxis
                        : axis == chart->BottomAxis ? chart->TopAxis
                        : axis == chart->LeftAxis   ? chart->RightAxis
                        : axis == chart->RightAxis  ? chart->LeftAxis
                                                    : nullptr;
    if (!other) return nullptr;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (!series->AssociatedToAxis(axis)) continue;
        if (axis->Horizontal() ? series->HorizAxis() == aBothHorizAxis
                               : series->VertAxis() == aBothVertAxis)
            return other;
    }
    return nullptr;
}

bool TAxisArrowTool::ScrollBy(double step) {
    TCustomAxisPanel* chart = ParentChart();
    TChartAxis* axis = Axis();
    // The proposed new range is what AllowScroll decides on.
    double minimum = axis->Minimum() + step, maximum = axis->Maximum() + step;
    // OnAllowScroll and OnScroll may free this tool, its axis or the chart: nothing gone is
    // touched afterwards.
    const TLifeline::TWatch tool = Watch(), chartWatch = chart->Watch();
    auto* fullChart = dynamic_cast<TCustomChart*>(chart);
    // Only a full chart is asked. If it refuses, the result stays true while both the tool and the
    // chart live, so the click still counts as handled.
    if (fullChart && !fullChart->AllowScroll(axis, minimum, maximum))
        return !tool.Ended() && !chartWatch.Ended();
    if (tool.Ended() || chartWatch.Ended()) return false;
    // The scroll is the step itself, applied again to the paired axis when there is one.
    axis->Scroll(step, false);
    if (TChartAxis* other = PairedAxis()) other->Scroll(step, false);
    // The result also needs RunHandler's result and the tool still alive after OnScroll.
    return RunHandler(chart, chart->OnScroll, chart) && !tool.Ended();
}

void TAxisArrowTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton, TShiftState, int x,
                                     int y) {
    TChartAxis* axis = Axis();
    TCustomAxisPanel* chart = ParentChart();
    // A missing or hidden axis takes no mouse events.
    if (!axis || !chart || !axis->Visible()) return;
    // Hovering over an arrow shows the hand cursor and keeps the chart from handling the move.
    if (event == cmeMove && ClickedArrow(x, y) != -1) {
        chart->SetCursor(crHandPoint);
        chart->MouseHandled = true;
    }
    // A ScrollPercent of 0 turns clicks off; moves still show the cursor.
    if (event != cmeDown || scrollPercent_ == 0) return;
    const int arrow = ClickedArrow(x, y);
    if (arrow == -1) return;
    // The step is a percentage of the current range. For example, a range of 0 to 200 at 10
    // percent gives 20: the start arrow scrolls by +20 and the end arrow by -20, and
    // ScrollInverted swaps the signs.
    double step = (axis->Maximum() - axis->Minimum()) * scrollPercent_ / 100;
    if (scrollInverted_) step = -step;
    // If a handler freed the tool or the chart, nothing more is touched.
    if (!ScrollBy(arrow == 0 ? step : -step)) return;
    chart->MouseHandled = true;
    // OnClick runs last, after a scroll that left the tool and the chart alive; its flag is true
    // for the start arrow.
    RunHandler(this, OnClick, this, arrow == 0);
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The registered defaults match the fields' initial values: 16, aaBoth, false and 10.
const bool axisArrowToolPropertiesRegistered = [] {
    using A = TAxisArrowTool;
    const TMetaClass* tool = A::StaticClass();
    RegisterProperty(tool, SubObjectProperty<A>("Brush", &A::Brush));
    RegisterProperty(tool, OrdinalProperty<A>("Length", pkInteger, &A::Length, &A::SetLength, 16));
    RegisterProperty(tool, SubObjectProperty<A>("Pen", &A::Pen));
    RegisterProperty(tool, EnumProperty<A>("Position", &A::Position, &A::SetPosition,
                                           {"aaStart", "aaEnd", "aaBoth"}, aaBoth));
    RegisterProperty(tool, OrdinalProperty<A>("ScrollInverted", pkBool, &A::ScrollInverted,
                                              &A::SetScrollInverted, 0));
    RegisterProperty(tool, OrdinalProperty<A>("ScrollPercent", pkInteger, &A::ScrollPercent,
                                              &A::SetScrollPercent, 10));
    return true;
}();

}  // namespace
