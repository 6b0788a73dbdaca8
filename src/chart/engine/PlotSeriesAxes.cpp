// The axes a series draws against, value-to-pixel conversion, visible range, pages, depth
// positions and mouse tracking.
#include "PlotAxisPanel.h"
#include "PlotMarks.h"

// ---------------------------------------------------------------------------------------------
// Axis choice

void TChartSeries::RecalcGetAxis() {
    // Resolves the stored axis choice into the two Active axis pointers that drawing, clipping and
    // the mouse methods use. Without a parent chart both pointers become null.
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) {
        ActiveHorizAxis = ActiveVertAxis = nullptr;
        return;
    }
    // aBothHorizAxis falls through to the bottom axis here, as does a custom choice with no custom
    // axis. AssociatedToAxis still links a "both" series to every horizontal axis.
    if (horizAxis_ == aTopAxis)
        ActiveHorizAxis = chart->TopAxis;
    else if (horizAxis_ == aCustomHorizAxis && customHorizAxis_)
        ActiveHorizAxis = customHorizAxis_;
    else
        ActiveHorizAxis = chart->BottomAxis;
    if (vertAxis_ == aRightAxis)
        ActiveVertAxis = chart->RightAxis;
    else if (vertAxis_ == aCustomVertAxis && customVertAxis_)
        ActiveVertAxis = customVertAxis_;
    else
        ActiveVertAxis = chart->LeftAxis;
}

void TChartSeries::SetHorizAxis(THorizAxis value) {
    if (!StoreChanged(horizAxis_, value)) return;
    // While loading, the custom axis is left in place, so a HorizAxis value streamed around
    // CustomHorizAxis does not drop it.
    if (value != aCustomHorizAxis && !InState(csLoading)) customHorizAxis_ = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis value) {
    if (!StoreChanged(vertAxis_, value)) return;
    if (value != aCustomVertAxis && !InState(csLoading)) customVertAxis_ = nullptr;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* axis) {
    customHorizAxis_ = axis;
    // A null axis sends the series back to the bottom axis, so a custom choice is never left
    // without an axis.
    horizAxis_ = axis ? aCustomHorizAxis : aBottomAxis;
    RecalcGetAxis();
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* axis) {
    customVertAxis_ = axis;
    // Mirrors SetCustomHorizAxis: a null axis returns the series to the left axis.
    vertAxis_ = axis ? aCustomVertAxis : aLeftAxis;
    RecalcGetAxis();
    Repaint();
}

// Clears every reference to an axis being freed, so neither Active pointer is left on it after the
// recalculation. It does not repaint.
void TChartSeries::CustomAxisFreed(TChartAxis* axis) {
    if (customHorizAxis_ == axis) {
        customHorizAxis_ = nullptr;
        horizAxis_ = aBottomAxis;
    }
    if (customVertAxis_ == axis) {
        customVertAxis_ = nullptr;
        vertAxis_ = aLeftAxis;
    }
    RecalcGetAxis();
}

bool TChartSeries::AssociatedToAxis(TChartAxis* axis) {
    // A depth axis is neither of the "both" vertical axes (left and right): a series on both
    // would otherwise lend its Y values' scale and date-time flag to the depth axes.
    if (!UseAxis() || axis->IsDepthAxis) return false;
    // A "both" series belongs to every horizontal axis that is not a depth axis, custom ones
    // included. Otherwise only its resolved axis counts.
    if (axis->Horizontal()) return horizAxis_ == aBothHorizAxis || axis == ActiveHorizAxis;
    return vertAxis_ == aBothVertAxis || axis == ActiveVertAxis;
}

TChartValueList* TChartSeries::ValueListOfAxis(TChartAxis* axis) {
    if (!AssociatedToAxis(axis)) return nullptr;
    // The list follows the axis direction and not the series orientation. A horizontal axis always
    // gets XValues, even when X is the mandatory column.
    return axis->Horizontal() ? XValues : YValues;
}

void TChartSeries::SetHorizontal() {
    // Swaps the roles so that X becomes the mandatory column. CalcPosValue and the visible-range
    // clipping follow YIsMandatory from then on.
    MandatoryList = XValues;
    NotMandatoryList = YValues;
    YIsMandatory = false;
}

int TChartSeries::CalcPosValue(double value) {
    return YIsMandatory ? CalcYPosValue(value) : CalcXPosValue(value);
}

// ---------------------------------------------------------------------------------------------
// Visible range and pages

void TChartSeries::CalcFirstLastVisibleIndex() {
    // The range -1 to -1 means "nothing to draw". That happens for an empty series and when every
    // point lies below the low edge.
    FirstValueIndex = LastValueIndex = -1;
    const int last = Count() - 1;
    if (last < 0) return;
    // This is the axis of the non-mandatory values, the ones that are clipped. A normal series
    // clips its X values on the horizontal axis.
    TChartAxis* axis = YIsMandatory ? ActiveHorizAxis : ActiveVertAxis;
    // Without a chart the series has no axes, and no edges to clip to: every point is visible.
    if (!ClipToVisibleRange || NotMandatoryList->Order() == loNone || !axis) {
        FirstValueIndex = 0;
        LastValueIndex = last;
        return;
    }
    const TRect& r = ParentChart()->ChartRect;
    const bool inverted = axis->Inverted();
    int lowPixel, highPixel;
    // lowPixel is the edge that maps to the axis minimum: left, or bottom for a vertical axis, and
    // the opposite edge when the axis is inverted.
    if (YIsMandatory) {
        lowPixel = inverted ? r.Right : r.Left;
        highPixel = inverted ? r.Left : r.Right;
    } else {
        lowPixel = inverted ? r.Top : r.Bottom;
        highPixel = inverted ? r.Bottom : r.Top;
    }
    const double low = axis->CalcPosPoint(lowPixel);
    const double high = axis->CalcPosPoint(highPixel);
    TChartValueList* values = NotMandatoryList;
    int first = 0;
    while (first <= last && values->GetValue(first) < low) ++first;
    if (first > last) return;
    FirstValueIndex = first;
    // When the last value already fits, there is no need to search for the high end.
    if (values->GetValue(last) <= high) {
        LastValueIndex = last;
        return;
    }
    int end = first;
    while (end < last && values->GetValue(end) < high) ++end;
    // Worked example: values 0,10,20,30 with low 5 and high 15 give first 1, and the scan stops at
    // index 2 (value 20). Without KeepOuterPoint the range ends at 1; with it, the point at 20
    // just past the edge is kept.
    if (!KeepOuterPoint && values->GetValue(end) > high) --end;
    LastValueIndex = end;
}

void TChartSeries::CalcFirstLastPage(int& first, int& last) {
    const int n = Count();
    // With no chart or no paging, perPage is 0 and the whole series is one page.
    const int perPage = ParentChart() ? ParentChart()->MaxPointsPerPage() : 0;
    if (n == 0) {
        first = last = -1;
        return;
    }
    if (perPage <= 0) {
        first = 0;
        last = n - 1;
        return;
    }
    first = (ParentChart()->Page() - 1) * perPage;
    // A page past the end falls back to the last full page. With 25 points and 10 per page, page 4
    // gives first 10 * (2 - 1) = 10 and last 19.
    if (first >= n) first = perPage * Max(0, n / perPage - 1);
    last = first + perPage - 1;
    if (last >= n) last = first + n % perPage - 1;
}

// ---------------------------------------------------------------------------------------------
// Depth

void TChartSeries::SetZOrder(int value) {
    SetIntegerProperty(ZOrder, value);
    // -1 means automatic placement. Until CalcZOrder runs, such a series sits at depth slot 0.
    ComputedZOrder = ZOrder == -1 ? 0 : ZOrder;
}

// Each automatic series in a 3D view takes the next value of the chart's shared MaxZOrder. A fixed
// one only raises that counter, so automatic series placed after it go behind it. The result
// therefore depends on the order the chart calls this for its series.
void TChartSeries::CalcZOrder() {
    TCustomAxisPanel* chart = ParentChart();
    if (ZOrder == -1) {
        if (chart->View3D())
            ComputedZOrder = ++chart->MaxZOrder;
        else
            ComputedZOrder = 0;
    } else {
        chart->MaxZOrder = Max(chart->MaxZOrder, GetZOrder());
    }
}

void TChartSeries::CalcDepthPositions() {
    const int seriesDepth = ParentChart()->SeriesDepthWidth;
    // Worked example: SeriesDepthWidth 20 with ComputedZOrder 2 and Depth -1 gives StartZ 40, EndZ
    // 60 and MiddleZ 50. With Depth 8 it gives EndZ 48 and MiddleZ 44. Marks are drawn at MiddleZ.
    StartZ = ComputedZOrder * seriesDepth;
    EndZ = StartZ + (depth_ == -1 ? seriesDepth : depth_);
    MiddleZ = (StartZ + EndZ) / 2;
    marks_->ZPosition = MiddleZ;
}

bool TChartSeries::MoreSameZOrder() {
    TCustomAxisPanel* chart = ParentChart();
    // Sharing a slot only counts when the chart gives each series its own depth.
    if (!chart->DepthPerSeries) return false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->GetSeries(i);
        if (other != this && other->Active() && !other->OwnZValues &&
            other->GetZOrder() == GetZOrder())
            return true;
    }
    return false;
}

bool TChartSeries::FirstInZOrder() {
    if (!Active()) return false;
    TCustomAxisPanel* chart = ParentChart();
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->GetSeries(i);
        // Only series listed before this one are checked. An inactive series is never first.
        if (other == this) break;
        if (other->Active() && other->GetZOrder() == GetZOrder()) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Mouse

int TChartSeries::GetCursorValueIndex() { return Clicked(ParentChart()->GetCursorPos()); }

void TChartSeries::GetCursorValues(double& x, double& y) {
    const TPoint p = ParentChart()->GetCursorPos();
    // Turns the cursor pixel into values on the resolved axes. Both Active axes must be set, which
    // needs a parent chart.
    x = ActiveHorizAxis->CalcPosPoint(p.X);
    y = ActiveVertAxis->CalcPosPoint(p.Y);
}

bool TChartSeries::CheckMouse(int x, int y) {
    // With no cursor to show and no enter or leave handler, the hit test is skipped and the series
    // reports no hit.
    if (Cursor == crDefault && !OnMouseEnter && !OnMouseLeave) return false;
    // The hit test may run a handler that frees the series (a point symbol's click): that
    // changed what is under the mouse, and nothing of the series is touched any more.
    const TLifeline::TWatch watch(Lifeline());
    const int index = Clicked(x, y);
    if (watch.Ended()) return true;
    if (index == -1) {
        // MouseInside makes OnMouseLeave fire once per exit, not on every move outside the points.
        if (MouseInside) {
            MouseInside = false;
            RunHandler(this, OnMouseLeave, this);
        }
        return false;
    }
    // The series cursor is set again on each move over a point.
    if (Cursor != crDefault) ParentChart()->SetCursor(Cursor);
    // OnMouseEnter fires once per entry, on the first move that hits a point.
    if (!MouseInside) {
        MouseInside = true;
        RunHandler(this, OnMouseEnter, this);
    }
    return true;
}
