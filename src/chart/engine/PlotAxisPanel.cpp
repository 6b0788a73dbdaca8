/*
 * Lays out and draws a chart with axes, and keeps its series list, axis range answers and paging.
 * The constructor builds the axis lists and the six standard axes. Each drawing runs through
 * InternalDraw, which fixes the z orders, narrows ChartRect to the walls and then to the axes,
 * sets the series margins and the projection, and only then draws walls, axes, series, marks,
 * titles and zoom. The series that are drawn together pass through ChartClip and ValuesDrawing.
 * Every call that may run listeners or handlers is wrapped in Survives or followed by a watch
 * check, because those handlers may free a series, a tool or the chart itself. The published
 * properties are registered once at static initialization for the component streams.
 */
#include "PlotAxisPanel.h"

#include <algorithm>

#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "cl_printer.h"

using namespace Plotconst;

namespace {

// Writes the overlap of the two rectangles into result, whatever the outcome, and returns true
// only when that overlap has area. For example, {0,0,10,10} and {5,5,20,20} give {5,5,10,10} and
// true, while rectangles that only share an edge give false.
bool Intersection(const TRect& a, const TRect& b, TRect& result) {
    result = {Max(a.Left, b.Left), Max(a.Top, b.Top), Min(a.Right, b.Right),
              Min(a.Bottom, b.Bottom)};
    return result.Left < result.Right && result.Top < result.Bottom;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner) : TCustomPlotPanelExtended(owner) {
    RepaintEnabled = false;
    Axes = new TChartAxes(this);
    CustomAxes = new TChartCustomAxes(this);
    SeriesList = new TChartSeriesList(this);
    Tools = new TChartTools(this);

    BottomAxis = new TChartAxis(CustomAxes);
    BottomAxis->SetHorizontal(true);

    TopAxis = new TChartAxis(CustomAxes);
    TopAxis->SetHorizontal(true);
    TopAxis->SetOtherSide(true);
    // The top and right axes, and their grids, get z position 100, while the bottom and left axes
    // keep the one they are created with.
    TopAxis->SetZPosition(100);
    TopAxis->Grid()->InitZPosition(100);

    LeftAxis = new TChartAxis(CustomAxes);
    // The left title is turned to 90 degrees and the right title to 270, so the two read in
    // opposite directions.
    LeftAxis->Title()->InitAngle(90);

    RightAxis = new TChartAxis(CustomAxes);
    RightAxis->Title()->InitAngle(270);
    RightAxis->SetOtherSide(true);
    RightAxis->SetZPosition(100);
    RightAxis->Grid()->InitZPosition(100);

    DepthAxis = new TChartDepthAxis(CustomAxes);
    DepthAxis->SetOtherSide(true);
    DepthTopAxis = new TChartDepthAxis(CustomAxes);
    RepaintEnabled = true;
}

TCustomAxisPanel::~TCustomAxisPanel() = default;

// The order matters here. Destroying and the repaint switch come first, so the teardown draws
// nothing. The series are freed while the axes they use still exist, the tools and axes follow,
// and the base class runs last.
void TCustomAxisPanel::BeforeDestruction() {
    Destroying();
    RepaintEnabled = false;
    FreeAllSeries();
    // Tools go before the axes that axis tools point at.
    Tools->Clear();
    FreeAndNil(Tools);
    Axes->Clear();
    FreeAndNil(Axes);
    FreeAndNil(CustomAxes);
    FreeAndNil(SeriesList);
    FreeAndNil(Designer);
    TCustomPlotPanelExtended::BeforeDestruction();
}

// Only another axis panel has its settings and axes copied. Any source still goes to the base
// Assign afterwards, which runs in every case.
void TCustomAxisPanel::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomAxisPanel*>(source)) {
        chart3DPercent_ = other->chart3DPercent_;
        axisBehind_ = other->axisBehind_;
        axisVisible_ = other->axisVisible_;
        BottomAxis->Assign(other->BottomAxis);
        clipPoints_ = other->clipPoints_;
        SeriesPalette = other->SeriesPalette;
        CustomAxes->Assign(other->CustomAxes);
        LeftAxis->Assign(other->LeftAxis);
        DepthAxis->Assign(other->DepthAxis);
        DepthTopAxis->Assign(other->DepthTopAxis);
        maxPointsPerPage_ = other->maxPointsPerPage_;
        page_ = other->page_;
        RightAxis->Assign(other->RightAxis);
        scaleLastPage_ = other->scaleLastPage_;
        TopAxis->Assign(other->TopAxis);
        view3DWalls_ = other->view3DWalls_;
    }
    TCustomPlotPanelExtended::Assign(source);
}

// Passes the base class's children first and then each series in list order. Series marked
// ExcludedFromLists are not streamed as children.
void TCustomAxisPanel::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TCustomPlotPanelExtended::GetChildren(proc, root);
    for (int i = 0; i < SeriesCount(); ++i)
        if (!GetSeries(i)->ExcludedFromLists) proc(GetSeries(i));
}

// Survives reports false when the chart was freed during the call, and in that case no tool is
// told about the mouse leaving.
void TCustomAxisPanel::Dispatch(TMessage& message) {
    // OnMouseLeave may free the chart: its tools are told only while it exists.
    if (!Survives([&] { TCustomPlotPanelExtended::Dispatch(message); })) return;
    if (message.Msg == CM_MOUSELEAVE) BroadcastToolEvent(cteMouseLeave);
}

// ---------------------------------------------------------------------------------------------
// The drawing pipeline

void TCustomAxisPanel::InternalDraw(const TRect& bounds) {
    // Handlers may change properties while the chart draws; none of that invalidates, and the
    // switch comes back however the drawing ends.
    struct KeepRepaint {
        TCustomAxisPanel* panel;
        bool saved;
        // Restores the saved switch on every exit, including an exception thrown by a handler or a
        // series.
        ~KeepRepaint() { panel->RepaintEnabled = saved; }
    } keep{this, RepaintEnabled};
    RepaintEnabled = false;
    CalcInvertedRotation();
    const bool fullRotation = InternalCanvas->GetSupportsFullRotation();
    if (!fullRotation) PanelPaint(bounds);
    BroadcastToolEvent(cteBeforeDraw);
    DoOnBeforeDrawChart();
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) GetSeries(i)->DoBeforeDrawChart();
    if (!fullRotation) DrawTitlesAndLegend(true);

    const bool depthPerSeries = DepthPerSeries && View3D();
    // Without depth per series, every series shares z position 0. With it, MaxZOrder starts at -1
    // and the active series' CalcZOrder calls set it.
    MaxZOrder = 0;
    if (depthPerSeries) {
        MaxZOrder = -1;
        for (int i = 0; i < SeriesCount(); ++i)
            if (GetSeries(i)->Active()) GetSeries(i)->CalcZOrder();
    }
    // When the depth axis is not inverted, the order is turned around. With MaxZOrder 2, a series
    // of z order 0 gets ComputedZOrder 2. An inverted depth axis leaves ComputedZOrder as it
    // stood.
    if (!DepthAxis->Inverted())
        for (int i = 0; i < SeriesCount(); ++i) {
            TChartSeries* series = GetSeries(i);
            if (series->Active())
                series->ComputedZOrder = depthPerSeries ? MaxZOrder - series->GetZOrder() : 0;
        }

    CalcWallsRect();
    // Keeps the walls rectangle before CalcAxisRects narrows ChartRect to the space inside the
    // axes. The full-rotation branch draws the background and titles over that wider rectangle.
    const TRect wallsRect = ChartRect;
    CalcAxisRects();
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) GetSeries(i)->CalcDepthPositions();
    CalcSeriesMargins();
    InternalCanvas->Projection(DepthWidth, DrawBounds, ChartRect);
    if (fullRotation) {
        const TRect axesRect = ChartRect;
        ChartRect = wallsRect;
        PanelPaint(bounds);
        DrawTitlesAndLegend(true);
        ChartRect = axesRect;
    }
    DrawWalls();
    // The axes are drawn either behind the series or over them, never both. cteBeforeDrawAxes is
    // sent just before DrawAxes in either branch.
    if (axisBehind_) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    BroadcastToolEvent(cteBeforeDrawSeries);
    DoOnBeforeDrawSeries();
    DrawAllSeries();
    BroadcastToolEvent(cteAfterDrawSeries);
    if (!axisBehind_) {
        BroadcastToolEvent(cteBeforeDrawAxes);
        DrawAxes();
    }
    DrawTitlesAndLegend(false);
    if (Zoom()->Active) DrawZoomRectangle();
    BroadcastToolEvent(cteAfterDraw);
    InternalCanvas->ResetState();
    DoOnAfterDraw();
}

// The first pass fixes each axis's visibility and range, so that the positions in the second pass
// use them. Those positions are worked out again at the end, from the final ChartRect.
void TCustomAxisPanel::CalcAxisRects() {
    for (int i = 0; i < Axes->Count(); ++i) {
        TChartAxis* axis = Axes->Get(i);
        axis->VisibleInDrawing = CalcIsAxisVisible(axis);
        axis->AdjustMaxMin();
    }
    for (int i = 0; i < Axes->Count(); ++i) Axes->Get(i)->InternalCalcPositions();
    TRect r = ChartRect;
    // Each visible axis, in list order, shrinks the rectangle left by the axes before it. The
    // second argument to CalcRect is true only for the first five axes of the list. An axis whose
    // shrunk rectangle no longer overlaps leaves the rectangle as it was.
    for (int i = 0; i < Axes->Count(); ++i) {
        TChartAxis* axis = Axes->Get(i);
        if (!axis->VisibleInDrawing) continue;
        TRect shrunk = r, common;
        axis->CalcRect(shrunk, i < 5);
        if (Intersection(r, shrunk, common)) r = common;
    }
    ChartRect = r;
    ReCalcWidthHeight();
    for (int i = 0; i < Axes->Count(); ++i) Axes->Get(i)->InternalCalcPositions();
}

void TCustomAxisPanel::CalcSeriesMargins() {
    // For each axis, the margin on each side is the largest one asked for by any active series on
    // that axis. A side only takes series margins when that end of the axis is automatic.
    for (int a = 0; a < Axes->Count(); ++a) {
        TChartAxis* axis = Axes->Get(a);
        TRect m(0, 0, 0, 0);
        for (int i = 0; i < SeriesCount(); ++i) {
            TChartSeries* series = GetSeries(i);
            if (!series->Active() || !series->AssociatedToAxis(axis)) continue;
            int low = 0, high = 0;
            if (axis->Horizontal()) {
                series->CalcHorizMargins(low, high);
                if (axis->AutomaticMinimum()) m.Left = Max(m.Left, low);
                if (axis->AutomaticMaximum()) m.Right = Max(m.Right, high);
            } else {
                series->CalcVerticalMargins(low, high);
                // On a vertical axis the top edge belongs to the maximum and the bottom edge to
                // the minimum, hence the crossed Automatic checks.
                if (axis->AutomaticMaximum()) m.Top = Max(m.Top, low);
                if (axis->AutomaticMinimum()) m.Bottom = Max(m.Bottom, high);
            }
        }
        // The axis offsets go to the edge where the minimum or maximum is drawn, which swaps when
        // the axis is inverted. For example, a horizontal axis that is not inverted, with a series
        // margin of 5 and MinimumOffset 3, ends with m.Left 8.
        const bool inverted = axis->Inverted();
        if (axis->Horizontal()) {
            (inverted ? m.Right : m.Left) += axis->MinimumOffset();
            (inverted ? m.Left : m.Right) += axis->MaximumOffset();
        } else {
            (inverted ? m.Top : m.Bottom) += axis->MinimumOffset();
            (inverted ? m.Bottom : m.Top) += axis->MaximumOffset();
        }
        axis->AdjustMaxMinRect(m);
    }
}

void TCustomAxisPanel::DrawAxes() {
    if (!axisVisible_) return;
    DoOnBeforeDrawAxes();
    // The bottom axis is left out of this pass whenever DrawBackWallAfter(0) reports true.
    const bool bottomDrawnByWalls = DrawBackWallAfter(0);
    for (int i = 0; i < Axes->Count(); ++i) {
        TChartAxis* axis = Axes->Get(i);
        if (axis->VisibleInDrawing && !(axis == BottomAxis && bottomDrawnByWalls)) axis->Draw(true);
    }
}

bool TCustomAxisPanel::ClipChart() {
    // When clipping is not possible, nothing is clipped and false is returned, so ChartClip never
    // unclips a clip it did not set.
    if (!CanClip()) return false;
    TRect r = ChartRect;
    // One row is added below the chart rectangle before the clip cube from depth 0 to DepthWidth
    // is set.
    ++r.Bottom;
    InternalCanvas->ClipCube(r, 0, DepthWidth);
    return true;
}

// Clips the canvas to the chart when asked and possible, and takes the clip away again
// however the drawing in between ends.
class TCustomAxisPanel::ChartClip {
public:
    ChartClip(TCustomAxisPanel* panel, bool wanted) : panel_(panel) {
        if (wanted) Apply();
    }
    ~ChartClip() {
        if (clipped_) panel_->InternalCanvas->UnClipRectangle();
    }
    ChartClip(const ChartClip&) = delete;
    ChartClip& operator=(const ChartClip&) = delete;
    void Apply() {
        // clipped_ records whether this object's clip is in force. A second Apply adds no second
        // clip, and the unclip in Release or the destructor happens at most once.
        if (!clipped_) clipped_ = panel_->ClipChart();
    }
    // Takes the clip away now.
    void Release() {
        if (clipped_) panel_->InternalCanvas->UnClipRectangle();
        clipped_ = false;
    }

private:
    TCustomAxisPanel* panel_;
    bool clipped_ = false;
};

// Runs the series' steps before and after their values. The after step undoes what the before
// step set up (a clip-series tool's clip, a pie's plot rectangle), so when the drawing in between
// fails it still runs, for each series still there whose before step ran and whose after step
// did not, in the order they began; the failure that ended the drawing is the one that goes on.
class TCustomAxisPanel::ValuesDrawing {
public:
    template <class Drawing> void Run(Drawing&& drawing) {
        try {
            drawing();
        } catch (...) {
            EndBegun();
            throw;
        }
    }
    // A series is recorded only after its before step returns. If that step throws, its after step
    // is never run.
    void Begin(TChartSeries* series) {
        series->DoBeforeDrawValues();
        begun_.push_back({series, series->Watch()});
    }
    // A series that a handler freed while it drew (its marks' text) has no after step left.
    void End(TChartSeries* series) {
        // The entry is removed whether or not the series is still alive. A series that was never
        // recorded still gets its after step.
        const auto it = std::find_if(begun_.begin(), begun_.end(),
                                     [series](const Begun& b) { return b.series == series; });
        const bool gone = it != begun_.end() && it->watch.Ended();
        if (it != begun_.end()) begun_.erase(it);
        if (!gone) series->DoAfterDrawValues();
    }

private:
    // Errors from these after steps are swallowed, so the rethrow in Run passes on the failure
    // that stopped the drawing.
    void EndBegun() {
        for (const Begun& begun : begun_) {
            if (begun.watch.Ended()) continue;
            try {
                begun.series->DoAfterDrawValues();
            } catch (...) {
            }
        }
    }
    struct Begun {
        TChartSeries* series;
        TLifeline::TWatch watch;
    };
    std::vector<Begun> begun_;
};

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* series) {
    TSeriesMarks* marks = series->Marks();
    // Empty series and hidden marks draw nothing. The clip applies only when the marks ask for it
    // and is taken away on return.
    if (series->Count() == 0 || !marks->Visible()) return;
    const ChartClip clip(this, marks->Clip());
    series->DrawMarks();
}

// A series freed while it draws leaves the list: the others are drawn as they stood.
void TCustomAxisPanel::DrawAllSeries() {
    // Series draw back to front in list order, reversed when exactly one of two holds: the depth
    // axis is inverted, or DrawBackWallAfter(DepthWidth) is true. For example, an inverted depth
    // axis with DrawBackWallAfter false draws last to first.
    const bool backwards = DepthAxis->Inverted() != DrawBackWallAfter(DepthWidth);
    auto series = WatchedItems(*SeriesList);
    if (backwards) std::reverse(series.begin(), series.end());
    for (const auto& [each, watch] : series)
        if (!watch.Ended() && each->Active()) DrawSeries(each);
}

void TCustomAxisPanel::DrawSeries(TChartSeries* series) {
    // In 3-D, series sharing a z order with others are drawn together. Only the first of them in z
    // order starts the group drawing, and the others return here.
    if (View3D() && series->MoreSameZOrder()) {
        if (series->FirstInZOrder()) DrawSeriesGroup(series);
        return;
    }
    series->CalcFirstLastVisibleIndex();
    // A FirstValueIndex of -1 means no value is in view. Such a series gets neither values, marks
    // nor its before and after steps.
    if (series->FirstValueIndex == -1) return;
    ValuesDrawing drawing;
    drawing.Run([&] {
        drawing.Begin(series);
        const TLifeline::TWatch watch = series->Watch();
        {
            const ChartClip clip(this, series->UseAxis() && clipPoints_);
            series->DrawAllValues();
        }
        // A series freed while its values drew gets no marks. End then sees its watch ended and
        // skips its after step.
        if (!watch.Ended()) DrawSeriesMarks(series);
        drawing.End(series);
    });
}

void TCustomAxisPanel::DrawSeriesGroup(TChartSeries* leader) {
    // Members are the active series with the leader's z order from the leader's index to the end
    // of the list. The count is taken once at the start.
    const int start = SeriesList->IndexOf(leader);
    const int count = SeriesCount();
    const int zOrder = leader->GetZOrder();
    auto member = [&](int i) {
        TChartSeries* series = GetSeries(i);
        return series->Active() && series->GetZOrder() == zOrder ? series : nullptr;
    };
    ValuesDrawing drawing;
    drawing.Run([&] {
        int first = -1, last = -1;
        ChartClip clip(this, false);  // gone before the after steps of a failed drawing
        for (int i = start; i < count; ++i) {
            TChartSeries* series = member(i);
            if (!series) continue;
            series->CalcFirstLastVisibleIndex();
            if (series->FirstValueIndex == -1) continue;
            if (first == -1) {
                first = series->FirstValueIndex;
                last = series->LastValueIndex;
            } else {
                // Both ends of the range take the larger value. With firsts 2 and 5 and lasts 10
                // and 8, the values drawn run from 5 to 10.
                first = Max(first, series->FirstValueIndex);
                last = Max(last, series->LastValueIndex);
            }
            drawing.Begin(series);
            // Apply clips only once, however many members ask, and only when points are clipped.
            if (clipPoints_) clip.Apply();
        }
        auto drawValue = [&](int index) {
            // For each value index, the members are drawn in list order, or from the last member
            // back when the leader says that index is not drawn forward. An index past the
            // leader's own count counts as forward. A member with fewer values than the index is
            // passed over.
            const bool backwards = index < leader->Count() && !leader->DrawSeriesForward(index);
            for (int k = 0; k < count - start; ++k) {
                TChartSeries* series = member(backwards ? count - 1 - k : start + k);
                if (series && series->Count() > index) series->DrawValue(index);
            }
        };
        if (first != -1) {
            if (leader->DrawValuesForward())
                for (int index = first; index <= last; ++index) drawValue(index);
            else
                for (int index = last; index >= first; --index) drawValue(index);
        }
        // The clip is taken away before the marks, which set their own clip.
        clip.Release();
        // Membership is read again here. A member keeps the FirstValueIndex found in the first
        // loop, and one without visible values gets neither marks nor an after step.
        for (int i = start; i < count; ++i) {
            TChartSeries* series = member(i);
            if (!series || series->FirstValueIndex == -1) continue;
            DrawSeriesMarks(series);
            drawing.End(series);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Pipeline hooks and 3-D sizes

void TCustomAxisPanel::DoOnAfterDraw() {
    if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomAxisPanel::DoOnBeforeDrawAxes() {
    if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
}

void TCustomAxisPanel::DoOnBeforeDrawChart() {
    if (OnBeforeDrawChart) OnBeforeDrawChart(this);
}

void TCustomAxisPanel::DoOnBeforeDrawSeries() {
    if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
}

// Always false in 2-D. In 3-D it projects the chart rectangle's corners at depth z and returns
// true when PlotCull returns false for them.
bool TCustomAxisPanel::DrawBackWallAfter(int z) {
    if (!View3D()) return false;
    const TFourPoints corners = InternalCanvas->FourPointsFromRect(ChartRect, z);
    return !PlotCull(corners.data());
}

// Here the legend value text is always empty, whatever the series and index.
AnsiString TCustomAxisPanel::FormattedValueLegend(TChartSeries*, int) { return AnsiString(); }

void TCustomAxisPanel::CalcSize3DWalls() {
    if (!View3D()) {
        SeriesDepthWidth = SeriesDepthHeight = DepthWidth = DepthHeight = 0;
        return;
    }
    // chart3DPercent_ is read as tenths of a percent of the chart width, doubled when the view is
    // not orthogonal. For example, 15 on a width of 400 gives a depth of 6 orthogonal and 12
    // otherwise.
    double percent = chart3DPercent_ * 0.001;
    if (!View3DOptions()->Orthogonal()) percent *= 2;
    SeriesDepthWidth = PlotRound(ChartRectWidth * percent);
    const double ratio = View3DOptions()->CalcOrthoRatio();
    // A ratio above 1 divides the width first. With width 12 and ratio 2, the width becomes 6 and
    // the height 12.
    if (ratio > 1) SeriesDepthWidth = PlotRound(SeriesDepthWidth / ratio);
    SeriesDepthHeight = PlotRound(SeriesDepthWidth * ratio);
    // With depth per series, each z position gets one series depth. A MaxZOrder of -1, left when
    // no series is active, still counts as one position.
    const int positions = DepthPerSeries ? Max(1, MaxZOrder + 1) : 1;
    DepthHeight = SeriesDepthHeight * positions;
    DepthWidth = SeriesDepthWidth * positions;
}

void TCustomAxisPanel::CalcInvertedRotation() {
    TView3DOptions* view = View3DOptions();
    // Never inverted in 2-D. In 3-D, an orthogonal view is inverted when OrthoAngle is above 90,
    // and any other view when Rotation is below 180.
    InvertedRotation =
        View3D() && (view->Orthogonal() ? view->OrthoAngle() > 90 : view->Rotation() < 180);
}

// ---------------------------------------------------------------------------------------------
// Series list

int TCustomAxisPanel::CountActiveSeries() const {
    int count = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) ++count;
    return count;
}

// Setting the parent chart makes the series' setter come back through InternalAddSeries. The same
// pointer is returned.
TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* series) {
    series->SetParentChart(this);
    return series;
}

TChartSeries* TCustomAxisPanel::AddSeries(const TMetaClass* seriesClass) {
    // The component is created with the panel's owner. A component that is not a series is freed
    // before the cast error is thrown.
    TComponent* component = CreateComponent(seriesClass, Owner());
    auto* series = dynamic_cast<TChartSeries*>(component);
    if (!series) {
        component->Free();
        throw EInvalidCast(seriesClass->ClassName() + " is not a series class");
    }
    return AddSeries(series);
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* series) {
    // A series already in the list is ignored, so adding it twice keeps one entry.
    if (SeriesList->IndexOf(series) >= 0) return;
    // The series' own setter moves it here and comes back.
    if (series->ParentChart() != this) {
        series->SetParentChart(this);
        return;
    }
    // The series' colour notices reach the listeners, which may free the series or the chart.
    const TLifeline::TWatch chart = Watch();
    if (!series->Survives([series] { series->Added(); }) || chart.Ended()) return;
    // The series is listed before the seAdd broadcast, so listeners find it in the list. The chart
    // invalidates only if it survives them.
    SeriesList->Add(series);
    if (Survives([&] { BroadcastSeriesEvent(series, seAdd); })) Invalidate();
}

void TCustomAxisPanel::RemoveSeries(int index) {
    // A negative index does nothing. RemoveSeries(series) relies on this for a series the list
    // does not hold.
    if (index < 0) return;
    TChartSeries* series = GetSeries(index);
    // A listener may free the series, which then leaves the chart on its own, or the chart.
    if (!series->Survives([&] { BroadcastSeriesEvent(series, seRemove); })) return;
    // Listeners hear seRemove while the series is still listed. Removed and the deletion follow
    // only if the series survives them.
    series->Removed();
    SeriesList->Delete(index);
    // The series leaves its groups too: it may be freed next, and a group that still listed it
    // would read it when asked whether its series are active.
    TSeriesGroups* groups = SeriesList->Groups();
    for (int i = 0; i < groups->Count(); ++i) groups->Get(i)->Series()->Remove(series);
    Invalidate();
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* series) {
    RemoveSeries(SeriesList->IndexOf(series));
}

void TCustomAxisPanel::FreeAllSeries(const TMetaClass* seriesClass) {
    // The listeners hear each series leave and may free it, or this chart: a series gone is
    // not freed again, and nothing more is done once the chart went.
    const TLifeline::TWatch chart = Watch();
    // The walk goes from the end, so a deletion never shifts a series not yet visited. The index
    // check skips slots emptied when listeners removed several series at once.
    for (int i = SeriesCount() - 1; i >= 0 && !chart.Ended(); --i) {
        if (i >= SeriesCount()) continue;
        TChartSeries* series = GetSeries(i);
        // With no class given, every series is freed. Otherwise only series inheriting from it are
        // freed.
        if (seriesClass && !series->InheritsFrom(seriesClass)) continue;
        if (series->Survives([series] { series->SetParentChart(nullptr); })) series->Free();
    }
}

void TCustomAxisPanel::ExchangeSeries(int index1, int index2) {
    SeriesList->Exchange(index1, index2);
    // Read after the exchange, first is the series now at index1, which had been at index2.
    TChartSeries* first = GetSeries(index1);
    TChartSeries* second = GetSeries(index2);
    // A component index orders the components of one owner: series of different owners (or
    // of none) keep their places.
    if (first->Owner() && first->Owner() == second->Owner()) {
        TChartSeries* earlier = first->ComponentIndex() < second->ComponentIndex() ? first : second;
        TChartSeries* later = earlier == first ? second : first;
        const int earlierIndex = earlier->ComponentIndex(), laterIndex = later->ComponentIndex();
        // The two component indices trade places. For example, indices 3 and 7 become 7 and 3.
        earlier->SetComponentIndex(laterIndex);
        later->SetComponentIndex(earlierIndex);
    }
    TSeriesGroups* groups = SeriesList->Groups();
    for (int g = 0; g < groups->Count(); ++g) {
        TCustomSeriesList* members = groups->Get(g)->Series();
        const int a = members->IndexOf(first), b = members->IndexOf(second);
        // Only the first group holding both series has them swapped. Groups holding only one of
        // them are left alone.
        if (a < 0 || b < 0) continue;
        members->Exchange(a, b);
        break;
    }
    // A listener may free the chart.
    if (Survives([this] { BroadcastSeriesEvent(nullptr, seSwap); })) Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* series1, TChartSeries* series2) {
    ExchangeSeries(SeriesList->IndexOf(series1), SeriesList->IndexOf(series2));
}

// ---------------------------------------------------------------------------------------------
// Legend queries and measures

TChartSeries* TCustomAxisPanel::SeriesLegend(int position, bool onlyActive) {
    // Position is zero-based among the series shown in the legend, and among the active ones when
    // onlyActive is set. With A hidden from the legend and B and C shown, position 1 gives C. A
    // position past the end gives null.
    int shown = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->ShowInLegend() || (onlyActive && !series->Active())) continue;
        if (shown++ == position) return series;
    }
    return nullptr;
}

AnsiString TCustomAxisPanel::SeriesTitleLegend(int position, bool onlyActive) {
    TChartSeries* series = SeriesLegend(position, onlyActive);
    if (!series) return AnsiString();
    // An empty title falls back to the component name. When no series is at that position, the
    // text is empty.
    return series->Title().IsEmpty() ? series->Name() : series->Title();
}

// lines receives the number of parts given by SplitMarkLines, and the result is the width of the
// widest part.
int TCustomAxisPanel::MultiLineTextWidth(AnsiString text, int& lines) {
    const std::vector<AnsiString> parts = SplitMarkLines(text);
    lines = static_cast<int>(parts.size());
    int widest = 0;
    for (const AnsiString& part : parts) widest = Max(widest, InternalCanvas->TextWidth(part));
    return widest;
}

int TCustomAxisPanel::MaxTextWidth() {
    int widest = 0, lines = 0;
    // Every series counts here, active or not, and each of its labels is measured. The line counts
    // are discarded.
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        for (int j = 0; j < series->LabelList.Count(); ++j)
            widest = Max(widest, MultiLineTextWidth(series->LabelList.GetLabel(j), lines));
    }
    return widest;
}

int TCustomAxisPanel::MaxMarkWidth() {
    int widest = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) widest = Max(widest, GetSeries(i)->MaxMarkWidth());
    return widest;
}

// Gives 0 when no series is active.
int TCustomAxisPanel::GetMaxValuesCount() {
    int most = 0;
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) most = Max(most, GetSeries(i)->Count());
    return most;
}

// ---------------------------------------------------------------------------------------------
// Axis queries

bool TCustomAxisPanel::CalcIsAxisVisible(TChartAxis* axis) {
    // Axes switched off for the chart, or hidden one by one, are never visible. Depth axes follow
    // only the 3-D setting.
    if (!axisVisible_ || !axis->Visible()) return false;
    if (axis->IsDepthAxis) return View3D();
    // The first active series that either uses no axes or lies on this axis decides. Without any
    // active series the axis shows. If every active series uses axes but none lies on this one, it
    // is hidden.
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->Active()) continue;
        anyActive = true;
        if (!series->UseAxis()) return false;
        if (series->AssociatedToAxis(axis)) return true;
    }
    return !anyActive;
}

// True also when the chart has no series at all.
bool TCustomAxisPanel::NoActiveSeries(TChartAxis* axis) {
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active() && GetSeries(i)->AssociatedToAxis(axis)) return false;
    return true;
}

TChartSeries* TCustomAxisPanel::GetAxisSeries(TChartAxis* axis) {
    // When no active series lies on the axis, inactive series on it are accepted too. Either way
    // the first match in list order is returned.
    const bool anySeries = NoActiveSeries(axis);
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if ((series->Active() || anySeries) && series->AssociatedToAxis(axis)) return series;
    }
    return nullptr;
}

TChartSeries* TCustomAxisPanel::GetAxisSeriesMaxPoints(TChartAxis* axis) {
    const bool anySeries = NoActiveSeries(axis);
    TChartSeries* most = nullptr;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!(series->Active() || anySeries) || !series->AssociatedToAxis(axis)) continue;
        // The strict comparison keeps the earlier series when two have the same count.
        if (!most || series->Count() > most->Count()) most = series;
    }
    return most;
}

double TCustomAxisPanel::PagedMinMax(TChartAxis* axis, bool isMinimum, bool isX) {
    TChartSeries* series = GetAxisSeriesMaxPoints(axis);
    if (!series || series->Count() == 0) return 0;
    int first, last;
    series->CalcFirstLastPage(first, last);
    TChartValueList* values = isX ? series->XValues : series->YValues;
    // The minimum is always the value at the current page's first index.
    if (isMinimum) return values->GetValue(first);
    const double firstValue = values->GetValue(first);
    const double lastValue = values->GetValue(last);
    const int n = last - first + 1;
    // A full page, or scaleLastPage_, ends the range at the last value. A short last page is
    // instead stretched to the width of a full page: with 10 points per page and 4 values 30 to
    // 33, the maximum is 30 + 3 × 10 / 4 = 37.5.
    if (scaleLastPage_ || n >= maxPointsPerPage_) return lastValue;
    // When all the page's values are equal, the stretch goes in steps of one. Equal values 30 with
    // 4 points and 10 per page give 32.5.
    if (lastValue == firstValue) return firstValue + static_cast<double>(maxPointsPerPage_) / n;
    return firstValue + (lastValue - firstValue) * maxPointsPerPage_ / n;
}

double TCustomAxisPanel::InternalMinMax(TChartAxis* axis, bool isMinimum, bool isX) {
    if (axis->IsDepthAxis) {
        // Without value labels, each z position takes one unit centred on it. A MaxZOrder of 2
        // gives -0.5 to 2.5.
        if (axis->CalcLabelStyle() != talValue) return isMinimum ? -0.5 : MaxZOrder + 0.5;
        bool any = false;
        double result = 0;
        for (int i = 0; i < SeriesCount(); ++i) {
            TChartSeries* series = GetSeries(i);
            if (!series->Active()) continue;
            const double v = isMinimum ? series->MinZValue() : series->MaxZValue();
            if (!any || (isMinimum ? v < result : v > result)) result = v;
            any = true;
        }
        return result;
    }
    if (maxPointsPerPage_ > 0) {
        TChartSeries* first = GetAxisSeries(axis);
        // An X axis pages when the first series on it has mandatory Y values, or when it has no
        // series. A Y axis pages only when its first series does not have mandatory Y values.
        const bool paged = isX ? (!first || first->YIsMandatory) : (first && !first->YIsMandatory);
        if (paged) return PagedMinMax(axis, isMinimum, isX);
    }
    const bool anySeries = NoActiveSeries(axis);
    bool any = false;
    double result = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!(series->Active() || anySeries) || series->Count() == 0) continue;
        // A series set to both horizontal or both vertical axes counts on each of them.
        const bool onAxis =
            isX ? series->GetHorizAxis() == axis || series->HorizAxis() == aBothHorizAxis
                : series->GetVertAxis() == axis || series->VertAxis() == aBothVertAxis;
        if (!onAxis) continue;
        const double v = isX ? (isMinimum ? series->MinXValue() : series->MaxXValue())
                             : (isMinimum ? series->MinYValue() : series->MaxYValue());
        if (!any || (isMinimum ? v < result : v > result)) result = v;
        any = true;
    }
    // Gives 0 when no series with values lies on the axis.
    return result;
}

// ---------------------------------------------------------------------------------------------
// Colours and events

TColor TCustomAxisPanel::GetDefaultColor(int index) const {
    // A negative index would take its remainder below the palette: it is refused as the
    // class library's lists refuse one.
    if (index < 0) ListIndexError(index);
    // An empty series palette falls back to the global default colours. Otherwise the index wraps:
    // with 4 colours, index 6 gives the third one.
    if (SeriesPalette.empty()) return ::GetDefaultColor(index);
    return SeriesPalette[static_cast<size_t>(index) % SeriesPalette.size()];
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool checkBackground, TChartSeries* series) {
    const int last =
        static_cast<int>(SeriesPalette.empty() ? ColorPalette.size() : SeriesPalette.size()) - 1;
    // Tries each palette entry in order and returns the first free one. When none is free, it
    // returns the last entry.
    for (int i = 0; i <= last; ++i) {
        const TColor color = GetDefaultColor(i);
        if (IsFreeSeriesColor(color, checkBackground, series)) return color;
    }
    return GetDefaultColor(last);
}

void TCustomAxisPanel::ColorPaletteChanged() {
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        // Only series left on the default colour get a new one. Series with a colour of their own
        // keep it.
        if (series->SeriesColor() == clDefault)
            series->ChangeInternalColor(GetFreeSeriesColor(true, series));
    }
}

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeries* series, TChartSeriesEvent event) {
    TPlotSeriesEvent notice;
    notice.Event = event;
    // Series may be null, as for seSwap, which concerns no single series.
    notice.Series = series;
    BroadcastPlotEvent(&notice);
}

void TCustomAxisPanel::BroadcastPlotEventClass(const TMetaClass* eventClass) {
    // The event object is created from its class and broadcast. The owned pointer frees it once
    // the broadcast returns, even if a listener throws.
    TOwnedPtr<TPlotEvent> event(CheckedCast<TPlotEvent>(eventClass->Create()));
    BroadcastPlotEvent(event.get());
}

// The members of one of this chart's lists (tools, series) are taken, each with a watch, before
// the first call: the handlers that a call runs may free members, their own among them, or move
// them to another chart. Walked by index, the list would slide the member after a freed one into
// its place and pass it over (or run past its end). So each member taken gets its call, in the
// order taken, while it is still there, on this chart and active; members added meanwhile wait
// for the next event.
template <class Element>
void TCustomAxisPanel::VisitActive(const std::vector<Element*>& taken,
                                   const std::function<bool(Element*)>& visit) {
    std::vector<TLifeline::TWatch> watches;
    watches.reserve(taken.size());
    for (Element* element : taken) watches.push_back(element->Watch());
    for (size_t i = 0; i < taken.size(); ++i) {
        Element* element = taken[i];
        if (watches[i].Ended() || element->ParentChart() != this || !element->Active()) continue;
        // A visitor returning true stops the walk there, and the members after it get no call.
        if (visit(element)) return;
    }
}

void TCustomAxisPanel::ForEachActiveTool(const std::function<bool(TPlotCustomTool*)>& visit) {
    std::vector<TPlotCustomTool*> tools;
    // The tools are taken in list order before any is called, as VisitActive requires.
    for (int i = 0; i < Tools->Count(); ++i) tools.push_back(Tools->Get(i));
    VisitActive(tools, visit);
}

void TCustomAxisPanel::BroadcastToolEvent(TChartToolEvent event) {
    ForEachActiveTool([event](TPlotCustomTool* tool) {
        // Returning false lets every active tool hear the event.
        tool->ChartEvent(event);
        return false;
    });
}

bool TCustomAxisPanel::CheckMouseSeries(int x, int y) {
    std::vector<TChartSeries*> lastFirst;
    // Series are checked from the last in the list to the first. Every active series is checked,
    // with no early stop, and the result is true if any of them reports a change.
    for (int i = SeriesCount() - 1; i >= 0; --i) lastFirst.push_back(GetSeries(i));
    bool changed = false;
    VisitActive<TChartSeries>(lastFirst, [&changed, x, y](TChartSeries* series) {
        if (series->CheckMouse(x, y)) changed = true;
        return false;
    });
    return changed;
}

// ---------------------------------------------------------------------------------------------
// Paging and other properties

int TCustomAxisPanel::AxisPageCount(TChartAxis* axis) {
    int most = 0;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (series->Active() && series->AssociatedToAxis(axis)) most = Max(most, series->Count());
    }
    // An axis with no active series on it still has one page. Otherwise the page count rounds up:
    // 25 values at 10 per page give 3.
    if (most <= 0) return 1;
    return most / maxPointsPerPage_ + (most % maxPointsPerPage_ != 0 ? 1 : 0);
}

int TCustomAxisPanel::NumPages() {
    // Paging off (fewer than one point per page) or no series gives one page. This also keeps
    // AxisPageCount from dividing by zero.
    if (maxPointsPerPage_ < 1 || SeriesCount() == 0) return 1;
    // The first series decides: with mandatory Y values, the pages run along the bottom and top
    // axes; otherwise along the left and right axes.
    const bool yMandatory = GetSeries(0)->YIsMandatory;
    return Max(AxisPageCount(yMandatory ? BottomAxis : LeftAxis),
               AxisPageCount(yMandatory ? TopAxis : RightAxis));
}

void TCustomAxisPanel::Loaded() {
    TCustomPlotPanelExtended::Loaded();
    // Settled quietly: reading a form raises no page change.
    pendingPage_.Settle([this](int page) { page_ = Max(1, Min(page, NumPages())); });
}

void TCustomAxisPanel::SetPage(int value) {
    // While loading, the value is only kept, because the page count is not known yet.
    if (InState(csLoading)) return pendingPage_.Keep(value);
    // The value is clamped: with 3 pages, 7 becomes 3, and zero or a negative value becomes 1. An
    // unchanged page raises no event.
    value = Min(value, NumPages());
    if (value <= 0) value = 1;
    if (value == page_) return;
    SetIntegerProperty(page_, value);
    // The OnPageChange handler runs only if the chart survives the broadcast.
    if (Survives([this] { BroadcastPlotEventClass(TChartChangePage::StaticClass()); }))
        RunHandler(this, OnPageChange, this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(int value) {
    // Zero is allowed and turns paging off.
    if (value < 0) throw ChartException(PlotMsg_MaxPointsPerPage);
    SetIntegerProperty(maxPointsPerPage_, value);
    // A page beyond the new page count moves to the last page. If that move frees the chart,
    // nothing more is done.
    if (!InState(csLoading) && NumPages() < page_ && !Survives([this] { SetPage(NumPages()); }))
        return;
    BroadcastPlotEventClass(TChartChangePage::StaticClass());
}

void TCustomAxisPanel::PrintPages(int fromPage, int toPage) {
    const int savedPage = page_;
    // Going back to that page runs the page-change listeners and handler, which may raise: it
    // is done here rather than in a destructor. After a failed job the print error is the one
    // the caller hears. A page-change or print handler that frees the chart ends the job with
    // the pages printed so far, and nothing of the chart is touched after it.
    const TLifeline::TWatch self = Watch();
    try {
        RunPrintJob([&] {
            // A toPage of 0 means the last page, and a fromPage of 0 means the first. The print
            // rectangle is worked out once for every page.
            if (toPage == 0) toPage = NumPages();
            if (fromPage == 0) fromPage = 1;
            const TRect r = ChartPrintRect();
            for (int p = fromPage; p <= toPage; ++p) {
                if (!Survives([&] { SetPage(p); }) || !Survives([&] { PrintPartial(r); }))
                    return;
                // A new printer page is started between pages, never after the last one.
                if (p != toPage) ::Printer()->NewPage();
            }
        });
    } catch (...) {
        try {
            // Errors from going back to the page are swallowed here, so the caller hears the print
            // failure.
            if (!self.Ended()) SetPage(savedPage);
        } catch (...) {
        }
        throw;
    }
    if (!self.Ended()) SetPage(savedPage);
}

void TCustomAxisPanel::Set3DPercent(int value) {
    // Values outside 1 to 100 are refused before anything changes.
    if (value < 1 || value > 100) throw Exception(PlotMsg_3dPercent, 1, 100);
    SetIntegerProperty(chart3DPercent_, value);
}

namespace {

// Describes an object property whose sub-object is the axis, or axis list, held in the given
// member of the panel.
template <class T> TPropertyInfo AxisField(const char* name, T* TCustomAxisPanel::*field) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkObject;
    info.GetSubObject = [field](TObject* o) -> TPersistent* {
        return static_cast<TCustomAxisPanel*>(o)->*field;
    };
    return info;
}

// The axis panel's published properties, for the component streams.
const bool axisPanelPropertiesRegistered = [] {
    using P = TCustomAxisPanel;
    // The lambda runs once at static initialization and registers each property on the panel
    // class.
    const TMetaClass* panel = P::StaticClass();
    RegisterProperty(panel, OrdinalProperty<P>("AxisBehind", pkBool, &P::AxisBehind,
                                               &P::SetAxisBehind, 1));
    RegisterProperty(panel, OrdinalProperty<P>("AxisVisible", pkBool, &P::AxisVisible,
                                               &P::SetAxisVisible, 1));
    RegisterProperty(panel, AxisField("BottomAxis", &P::BottomAxis));
    RegisterProperty(panel, OrdinalProperty<P>("Chart3DPercent", pkInteger, &P::Chart3DPercent,
                                               &P::Set3DPercent, 15));
    RegisterProperty(panel, OrdinalProperty<P>("ClipPoints", pkBool, &P::ClipPoints,
                                               &P::SetClipPoints, 1));
    RegisterProperty(panel, AxisField("CustomAxes", &P::CustomAxes));
    RegisterProperty(panel, AxisField("DepthAxis", &P::DepthAxis));
    RegisterProperty(panel, AxisField("DepthTopAxis", &P::DepthTopAxis));
    RegisterProperty(panel, AxisField("LeftAxis", &P::LeftAxis));
    RegisterProperty(panel, OrdinalProperty<P>("MaxPointsPerPage", pkInteger,
                                               &P::MaxPointsPerPage, &P::SetMaxPointsPerPage,
                                               0));
    RegisterProperty(panel, OrdinalProperty<P>("Page", pkInteger, &P::Page, &P::SetPage, 1));
    RegisterProperty(panel, AxisField("RightAxis", &P::RightAxis));
    // The series list is never stored: its series are the panel's streamed children. What it
    // holds besides them are its series groups.
    TPropertyInfo seriesList;
    seriesList.Name = "SeriesList";
    seriesList.Kind = pkObject;
    seriesList.GetSubObject = [](TObject* o) -> TPersistent* {
        // What is streamed is the groups object, never the list itself.
        return static_cast<P*>(o)->SeriesList->Groups();
    };
    seriesList.IsStored = [](TObject*) { return false; };
    RegisterProperty(panel, seriesList);
    RegisterProperty(panel, OrdinalProperty<P>("ScaleLastPage", pkBool, &P::ScaleLastPage,
                                               &P::SetScaleLastPage, 1));
    RegisterProperty(panel, AxisField("TopAxis", &P::TopAxis));
    RegisterProperty(panel, OrdinalProperty<P>("View3DWalls", pkBool, &P::View3DWalls,
                                               &P::SetView3DWalls, 1));
    return true;
}();

}  // namespace
