// Axis scroll tool.
#include "AxisScrollTool.h"

#include "PlotAxisPanel.h"
#include "Plotproco.h"

AnsiString TAxisScrollTool::Description() const { return Plotproco::PlotMsg_AxisScrollTool; }

// When the tool has an axis, only that axis counts. Otherwise the first visible axis under the
// point, in the chart's Axes order, is chosen.
TChartAxis* TAxisScrollTool::AxisAt(int x, int y) {
    if (TChartAxis* axis = Axis()) return axis->Visible() && axis->Clicked(x, y) ? axis : nullptr;
    TChartAxes* axes = ParentChart()->Axes;
    for (int i = 0; i < axes->Count(); ++i) {
        TChartAxis* axis = axes->Get(i);
        if (axis->Visible() && axis->Clicked(x, y)) return axis;
    }
    return nullptr;
}

// Clearing dragged_ keeps later moves from scrolling an axis that no longer exists.
void TAxisScrollTool::AxisFreed(TChartAxis* axis) {
    TPlotCustomToolAxis::AxisFreed(axis);
    if (dragged_ == axis) dragged_ = nullptr;
}

// Converts pixels to axis units as range times delta divided by the axis length. For example, a
// range of 0 to 100 over 500 pixels with a delta of 10 scrolls by 2. An axis of zero pixels is
// skipped rather than divided by.
void TAxisScrollTool::ScrollPixels(TChartAxis* axis, int delta) {
    if (axis->AxisPixels == 0) return;
    axis->Scroll((axis->Maximum() - axis->Minimum()) * delta / axis->AxisPixels, false);
}

void TAxisScrollTool::Drag(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    const bool horizontal = dragged_->Horizontal();
    // The delta is the previous position minus the new one. Inverting the axis flips its sign, and
    // so does a horizontal value that equals scrollInverted_, which by default flips vertical
    // drags only.
    int delta = horizontal ? last_.X - x : last_.Y - y;
    if (dragged_->Inverted()) delta = -delta;
    if (horizontal == scrollInverted_) delta = -delta;
    ScrollPixels(dragged_, delta);
    // Every other axis of the same direction that shares at least one series with the dragged axis
    // scrolls by the same pixel delta, once per axis.
    for (int i = 0; i < chart->Axes->Count(); ++i) {
        TChartAxis* other = chart->Axes->Get(i);
        if (other == dragged_ || other->Horizontal() != horizontal) continue;
        for (int s = 0; s < chart->SeriesCount(); ++s) {
            TChartSeries* series = chart->GetSeries(s);
            if (!series->AssociatedToAxis(dragged_) || !series->AssociatedToAxis(other)) continue;
            ScrollPixels(other, delta);
            break;
        }
    }
    // Storing the point makes the next move scroll only by its own step.
    last_ = TPoint(x, y);
    chart->MouseHandled = true;
}

void TAxisScrollTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button,
                                      TShiftState shift, int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!Active() || !chart) return;
    switch (event) {
        case cmeDown:
            dragged_ = AxisAt(x, y);
            dragButton_ = button;
            last_ = TPoint(x, y);
            // The press is the tool's: the chart starts no zoom on the axis.
            if (dragged_) chart->MouseHandled = true;
            return;
        case cmeMove:
            // A release lost to another window ends the drag.
            if (dragged_ && !MouseButtonHeld(dragButton_, shift)) dragged_ = nullptr;
            if (dragged_) {
                Drag(x, y);
            } else if (AxisAt(x, y)) {
                chart->SetCursor(crHandPoint);
                chart->MouseHandled = true;
            }
            return;
        case cmeUp:
            // Releasing any button ends the drag.
            dragged_ = nullptr;
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The single published property defaults to false, like the field.
const bool axisScrollToolPropertiesRegistered = [] {
    using A = TAxisScrollTool;
    RegisterProperty(A::StaticClass(), OrdinalProperty<A>("ScrollInverted", pkBool,
                                                          &A::ScrollInverted,
                                                          &A::SetScrollInverted, 0));
    return true;
}();

}  // namespace
