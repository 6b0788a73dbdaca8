// The axis panel: the fixed drawing order of a whole chart (background, titles and legend,
// walls, axes, series with clipping and marks, after-draw), axis visibility, paging, colours,
// exchanging series, series sharing a depth position, and a whole chart drawn into a bitmap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

#include "PlotMarks.h"
#include "Plotconst.h"
#include "chart_test_support.h"
#include "cl_datetime.h"

namespace {

// Entry i names the tool event whose value is i, because EventTool indexes this array by the event
// value; reordering the entries mislabels the "tool:" log lines.
const char* const kToolEvents[] = {"AfterDraw",      "BeforeDrawSeries", "BeforeDraw",
                                   "BeforeDrawAxes", "AfterDrawSeries",  "MouseLeave"};

// Records each chart event it receives as "tool:<name>" in the panel's log, so tests can place
// tool notifications among canvas calls and panel handlers.
class EventTool : public TPlotCustomTool {
public:
    explicit EventTool(TComponent* owner) : TPlotCustomTool(owner) {}
    void ChartEvent(TChartToolEvent event) override {
        // The cast relies on the tool's parent being a TestAxisPanel, which holds for every panel
        // this file adds the tool to.
        static_cast<TestAxisPanel*>(ParentChart())->Note(std::string("tool:") + kToolEvents[event]);
    }
};

class PipelineTest : public ::testing::Test {
protected:
    // The logging canvas is installed and the log attached before anything draws, so canvas calls
    // and Note entries land in one ordered log.
    void SetUp() override {
        panel->SetInternalCanvas(canvas);
        panel->Log = &log;
        for (auto* s : {a, b}) {
            panel->AddSeries(s);
            // Series a gets y values 0,1,2 and series b gets 2,1,0, so each has three points at x
            // 0..2.
            for (int i = 0; i < 3; ++i) s->AddXY(i, s == a ? i : 2 - i);
            // The sender's Name turns a note into "BeforeDrawValues(A)" or "BeforeDrawValues(B)",
            // which the expected orders search for.
            s->BeforeDrawValues = [this](TObject* sender) {
                panel->Note("BeforeDrawValues(" + static_cast<TComponent*>(sender)->Name().str() +
                            ")");
            };
            s->AfterDrawValues = [this](TObject* sender) {
                panel->Note("AfterDrawValues(" + static_cast<TComponent*>(sender)->Name().str() +
                            ")");
            };
        }
        // This tool is counted among the panel's tools, so later counts include it.
        panel->Tools->Add(new EventTool(panel.get()));
        panel->OnBeforeDrawChart = [this](TObject*) { panel->Note("OnBeforeDrawChart"); };
        panel->OnBeforeDrawAxes = [this](TObject*) { panel->Note("OnBeforeDrawAxes"); };
        panel->OnBeforeDrawSeries = [this](TObject*) { panel->Note("OnBeforeDrawSeries"); };
        panel->OnAfterDraw = [this](TObject*) { panel->Note("OnAfterDraw"); };
    }
    // The series is owned by the panel but is not in its series list until AddSeries is called.
    TestLineSeries* NewSeries(const char* name) {
        auto* s = new TestLineSeries(panel.get());
        s->SetName(name);
        return s;
    }
    void Render() {
        // Clearing the log first makes every index refer to this render alone.
        log.clear();
        panel->Draw(bitmap->Canvas(), Rect(0, 0, 400, 250));
    }
    // Each entry is found after the one before it.
    void ExpectOrder(const std::vector<std::string>& entries) {
        // at starts at -1 so the first search begins at 0. Each later search starts one past the
        // previous match, so a repeated name such as "ClipCube" must match a later occurrence. A
        // failing ASSERT_GE returns from this helper only, and the calling test carries on.
        int at = -1;
        for (const std::string& entry : entries) {
            const int found = FirstCall(log, entry, at + 1);
            ASSERT_GE(found, 0) << entry << " after " << (at >= 0 ? log[at] : "start");
            at = found;
        }
    }
    // Scans backwards and matches by prefix, so "DrawValue" finds the last value of any series;
    // returns -1 when nothing matches.
    int LastCall(const std::string& prefix) {
        for (int i = static_cast<int>(log.size()) - 1; i >= 0; --i)
            if (log[i].compare(0, prefix.size(), prefix) == 0) return i;
        return -1;
    }

    // Members initialise in declaration order. The canvas needs log, and a and b need panel, so
    // those declarations must stay below the members they use.
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(400, 250, clWhite);
    CallLog log;
    CallLogCanvas* canvas = new CallLogCanvas(&log);
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* a = NewSeries("A");
    TestLineSeries* b = NewSeries("B");
};

TEST_F(PipelineTest, ChartIsDrawnInItsFixedOrder) {
    Render();
    ExpectOrder({"PanelPaint",
                 "tool:BeforeDraw",
                 "OnBeforeDrawChart",
                 "DrawTitlesAndLegend(before)",
                 "CalcWallsRect",
                 "Projection(0)",
                 "DrawWalls",
                 "tool:BeforeDrawAxes",
                 "OnBeforeDrawAxes",
                 "HorizLine3D",
                 "VertLine3D",
                 "tool:BeforeDrawSeries",
                 "OnBeforeDrawSeries",
                 "BeforeDrawValues(A)",
                 "ClipCube",
                 "DrawValue(A,0)",
                 "DrawValue(A,1)",
                 "DrawValue(A,2)",
                 "UnClipRectangle()",
                 "AfterDrawValues(A)",
                 "BeforeDrawValues(B)",
                 "ClipCube",
                 "DrawValue(B,0)",
                 "DrawValue(B,2)",
                 "UnClipRectangle()",
                 "AfterDrawValues(B)",
                 "tool:AfterDrawSeries",
                 "DrawTitlesAndLegend(after)",
                 "tool:AfterDraw",
                 "OnAfterDraw"});
    // Every horizontal axis line is finished before the series stage starts, not only the first
    // one.
    EXPECT_LT(LastCall("HorizLine3D"), FirstCall(log, "tool:BeforeDrawSeries"));
    EXPECT_TRUE(panel->RepaintEnabled);
}

// Points 0 and the smallest denormal, as a series' data block may hold them.
TEST_F(PipelineTest, AChartOverADenormalRangeDraws) {
    a->Clear();
    a->AddXY(0, 0);
    a->AddXY(4.9e-324, 4.9e-324);
    // With b inactive, only A's two points set the axis ranges.
    b->SetActive(false);
    Render();
    // Reaching OnAfterDraw after the axis stage shows that the denormal range neither throws nor
    // stops the pipeline.
    ExpectOrder({"OnBeforeDrawAxes", "OnAfterDraw"});
}

TEST_F(PipelineTest, AFailingHandlerLeavesRepaintingOn) {
    // The throw happens in the series stage, after axes are drawn. Both a direct InternalDraw and
    // a full Draw must leave RepaintEnabled true.
    panel->OnBeforeDrawSeries = [](TObject*) { throw Exception("handler failed"); };
    EXPECT_THROW(panel->InternalDraw(Rect(0, 0, 400, 250)), Exception);
    EXPECT_TRUE(panel->RepaintEnabled);
    EXPECT_THROW(Render(), Exception);
    EXPECT_TRUE(panel->RepaintEnabled);
}

// A series whose points cannot be drawn.
class FailingSeries : public TestLineSeries {
public:
    explicit FailingSeries(TComponent* owner) : TestLineSeries(owner) {}
    // Every point throws, so the first DrawValue ends the series' drawing while a clip is active.
    void DrawValue(int) override { throw Exception("point failed"); }
};

TEST_F(PipelineTest, ASeriesFailingToDrawLeavesNoClipBehind) {
    auto* failing = new FailingSeries(panel.get());
    failing->SetName("F");
    panel->AddSeries(failing);
    for (int i = 0; i < 3; ++i) failing->AddXY(i, i);
    // Alone at its depth, then drawn value by value with the others at one depth.
    for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped);
        panel->SetView3D(grouped);
        for (TChartSeries* s : {static_cast<TChartSeries*>(a), static_cast<TChartSeries*>(b),
                                static_cast<TChartSeries*>(failing)})
            s->SetZOrder(grouped ? 0 : -1);
        EXPECT_THROW(Render(), Exception);
        // Both clip kinds are counted, so each path must still pair every clip with an
        // UnClipRectangle when the exception propagates.
        const size_t clips = CallsStartingWith(log, "ClipCube").size() +
                             CallsStartingWith(log, "ClipRectangle").size();
        EXPECT_GT(clips, 0u);
        EXPECT_EQ(CallsStartingWith(log, "UnClipRectangle").size(), clips);
        // When the canvas draws into an off-screen buffer, the clip region is left on the buffer's
        // device context; otherwise it is left on the bitmap's.
        TBitmap* target = canvas->Buffer() ? canvas->Buffer() : bitmap.get();
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn returns 0 when the device context has no clipping region, so this proves no
        // clip survived the exception.
        EXPECT_EQ(GetClipRgn(target->Canvas()->Handle(), region), 0);
        DeleteObject(region);
    }
}

TEST_F(PipelineTest, AxesInFrontAreDrawnAfterTheSeries) {
    // With the axes in front, the whole axis stage, including its tool event and handler, moves
    // after the series stage and before the closing titles and legend.
    panel->SetAxisBehind(false);
    Render();
    ExpectOrder({"tool:BeforeDrawSeries", "DrawValue(B,2)", "tool:AfterDrawSeries",
                 "tool:BeforeDrawAxes", "OnBeforeDrawAxes", "HorizLine3D",
                 "DrawTitlesAndLegend(after)"});
    EXPECT_GT(FirstCall(log, "HorizLine3D"), LastCall("DrawValue"));
}

TEST_F(PipelineTest, InactiveSeriesAndHiddenAxesAreLeftOut) {
    b->SetActive(false);
    // Turning point clipping off removes ClipCube even for the series that is still active.
    panel->SetClipPoints(false);
    Render();
    EXPECT_EQ(FirstCall(log, "DrawValue(B"), -1);
    EXPECT_EQ(FirstCall(log, "ClipCube"), -1);
    // Only the bottom and left axes are used by the series here, so right, top and depth stay
    // hidden.
    EXPECT_TRUE(panel->IsAxisVisible(panel->BottomAxis));
    EXPECT_TRUE(panel->IsAxisVisible(panel->LeftAxis));
    EXPECT_FALSE(panel->IsAxisVisible(panel->RightAxis));
    EXPECT_FALSE(panel->IsAxisVisible(panel->TopAxis));
    EXPECT_FALSE(panel->IsAxisVisible(panel->DepthAxis));
    // A global switch: it hides the axes that were visible and also skips the axis events, not
    // just the lines.
    panel->SetAxisVisible(false);
    Render();
    EXPECT_FALSE(panel->IsAxisVisible(panel->BottomAxis));
    EXPECT_EQ(FirstCall(log, "OnBeforeDrawAxes"), -1);
    EXPECT_EQ(FirstCall(log, "HorizLine3D"), -1);
}

TEST_F(PipelineTest, WithoutActiveSeriesAxesShowAndScaleToAllSeries) {
    // With no active series, all four side axes are shown and scaled from the inactive series'
    // data. Series a spans x 3..7 and y 5..9, and the cleared series b adds nothing.
    a->SetActive(false);
    b->SetActive(false);
    a->Clear();
    a->AddXY(3, 5);
    a->AddXY(7, 9);
    b->Clear();
    Render();
    for (TChartAxis* axis : {panel->BottomAxis, panel->TopAxis, panel->LeftAxis, panel->RightAxis})
        EXPECT_TRUE(panel->IsAxisVisible(axis));
    EXPECT_EQ(panel->BottomAxis->Minimum(), 3);
    EXPECT_EQ(panel->BottomAxis->Maximum(), 7);
    EXPECT_EQ(panel->LeftAxis->Maximum(), 9);
}

TEST_F(PipelineTest, MarksAreDrawnAfterTheirSeriesValues) {
    a->Marks()->SetVisible(true);
    Render();
    // The search for the mark's rectangle starts at A's last value. The mark must come after the
    // unclip, so it is not cut by the series clip, and before AfterDrawValues(A).
    const int lastValue = FirstCall(log, "DrawValue(A,2)");
    const int mark = FirstCall(log, "Rectangle", lastValue);
    ASSERT_GE(mark, 0);
    EXPECT_LT(mark, FirstCall(log, "AfterDrawValues(A)"));
    EXPECT_GT(mark, FirstCall(log, "UnClipRectangle()", lastValue));
    // One mark position per point of A.
    EXPECT_EQ(a->Marks()->Positions().Count(), 3);
}

TEST_F(PipelineTest, SeriesSharingADepthPositionAreDrawnValueByValue) {
    // In 3D, two series at the same z are drawn point index by point index, alternating A and B.
    panel->SetView3D(true);
    a->SetZOrder(0);
    b->SetZOrder(0);
    Render();
    EXPECT_EQ(CallsStartingWith(log, "DrawValue"),
              (CallLog{"DrawValue(A,0)", "DrawValue(B,0)", "DrawValue(A,1)", "DrawValue(B,1)",
                       "DrawValue(A,2)", "DrawValue(B,2)"}));
    // Automatic z order (-1) puts each series at its own depth: a gets 1 and b gets 0, giving a
    // maximum z of 1 and a positive depth width.
    a->SetZOrder(-1);
    b->SetZOrder(-1);
    Render();
    EXPECT_EQ(a->ComputedZOrder, 1);
    EXPECT_EQ(b->ComputedZOrder, 0);
    EXPECT_EQ(panel->MaxZOrder, 1);
    EXPECT_GT(panel->DepthWidth, 0);
}

TEST_F(PipelineTest, PagesAndTheScaleOfAShortLastPage) {
    a->Clear();
    b->Clear();
    // Only A holds data: 250 points at x 0..249 with y 1, so 100 points per page gives 3 pages.
    for (int i = 0; i < 250; ++i) a->AddXY(i, 1);
    int changes = 0;
    panel->OnPageChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(panel->NumPages(), 1);
    panel->SetMaxPointsPerPage(100);
    EXPECT_EQ(panel->NumPages(), 3);
    // Page 7 is beyond the 3 pages, so the value is clamped to 3, and the change fires
    // OnPageChange once.
    panel->SetPage(7);
    EXPECT_EQ(panel->Page(), 3);
    EXPECT_EQ(changes, 1);
    // Unscaled, the short last page keeps a full page's width: x runs from 200 to 298 although the
    // last point is 249. Scaled, it stops at 249.
    panel->SetScaleLastPage(false);
    EXPECT_EQ(panel->InternalMinMax(panel->BottomAxis, true, true), 200);
    EXPECT_EQ(panel->InternalMinMax(panel->BottomAxis, false, true), 298);
    panel->SetScaleLastPage(true);
    EXPECT_EQ(panel->InternalMinMax(panel->BottomAxis, false, true), 249);
    // Every y is 1, so the left axis maximum is 1.
    EXPECT_EQ(panel->InternalMinMax(panel->LeftAxis, false, false), 1);
    // Page 0 is clamped to 1, whose range ends at x 99: points 0 through 99.
    panel->SetPage(0);
    EXPECT_EQ(panel->Page(), 1);
    EXPECT_EQ(panel->InternalMinMax(panel->BottomAxis, false, true), 99);
    // The rejected value leaves the previous limit of 100 in place.
    EXPECT_THROW(panel->SetMaxPointsPerPage(-1), ChartException);
    EXPECT_EQ(panel->MaxPointsPerPage(), 100);
    // With 200 points per page, the same data fits in 2 pages.
    panel->SetMaxPointsPerPage(200);
    EXPECT_EQ(panel->NumPages(), 2);
}

// Page changes reach the listeners as new events of the page-change class, sent by the panel.
TEST_F(PipelineTest, PageChangesAreBroadcastByClass) {
    // Collects the sender of each event whose class is exactly the page-change class and ignores
    // all others.
    struct PageListener : IPlotEventListener {
        void HandlePlotEvent(TPlotEvent* event) override {
            if (event->ClassType() == TChartChangePage::StaticClass())
                senders.push_back(event->Sender);
        }
        std::vector<TCustomPlotPanel*> senders;
    } listener;
    panel->Listeners().Add(&listener);
    // The page-change class is broadcast from here on. Three such events reach the listener across
    // the calls below, each sent by the panel.
    panel->BroadcastPlotEventClass(TChartChangePage::StaticClass());
    for (int i = 0; i < 250; ++i) a->AddXY(i, 1);
    panel->SetMaxPointsPerPage(100);
    panel->SetPage(2);
    panel->SetPage(2);
    // The listener lives on the stack and the panel outlives the test body, so it is removed
    // before leaving.
    panel->Listeners().Remove(&listener);
    EXPECT_EQ(listener.senders, std::vector<TCustomPlotPanel*>(3, panel.get()));
}

TEST_F(PipelineTest, DepthPercentIsChecked) {
    try {
        // Both ends of the range 1..100 are checked: 0 and 101 throw, and 100 is kept.
        panel->Set3DPercent(0);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "3D effect percent must be between 1 and 100");
        // The general class, not the chart's or the axes' own.
        EXPECT_EQ(typeid(e), typeid(Exception));
    }
    EXPECT_THROW(panel->Set3DPercent(101), Exception);
    panel->Set3DPercent(100);
    EXPECT_EQ(panel->Chart3DPercent(), 100);
}

TEST_F(PipelineTest, FreeColoursComeFromThePanelsPalette) {
    // With two palette colours, a takes the first and b the second after the palette change.
    panel->SeriesPalette = {clRed, clGreen};
    panel->ColorPaletteChanged();
    EXPECT_EQ(a->GetSeriesColor(), clRed);
    EXPECT_EQ(b->GetSeriesColor(), clGreen);
    EXPECT_EQ(panel->GetFreeSeriesColor(true, nullptr), clGreen);
    // The palette repeats: index 3 over two colours gives clGreen, the second entry, as 3 mod 2 is
    // 1.
    EXPECT_EQ(panel->GetDefaultColor(3), clGreen);
}

TEST_F(PipelineTest, ExchangingSeriesSwapsListComponentsAndGroup) {
    TSeriesGroup* group = panel->SeriesList->AddGroup("Pair");
    group->Add(a);
    group->Add(b);
    // The indices are taken before the exchange, so the expectations below check that they were
    // swapped.
    const int ia = a->ComponentIndex(), ib = b->ComponentIndex();
    panel->ExchangeSeries(a, b);
    EXPECT_EQ(panel->GetSeries(0), b);
    EXPECT_EQ(panel->GetSeries(1), a);
    EXPECT_EQ(group->Series()->Get(0), b);
    EXPECT_EQ(a->ComponentIndex(), ib);
    EXPECT_EQ(b->ComponentIndex(), ia);
    Render();
    // Drawing follows the new list order, so B's values are drawn before A's.
    EXPECT_LT(FirstCall(log, "DrawValue(B"), FirstCall(log, "DrawValue(A"));
}

// The pair is swapped in the group that holds them both, also when an earlier group holds
// only one of them.
TEST_F(PipelineTest, ExchangingSeriesSwapsThemInTheGroupThatHoldsBoth) {
    // This group comes first and holds only b. The exchange must skip it and swap the pair inside
    // the second group, leaving this one untouched.
    TSeriesGroup* onlyB = panel->SeriesList->AddGroup("B");
    onlyB->Add(b);
    TSeriesGroup* pair = panel->SeriesList->AddGroup("Pair");
    pair->Add(a);
    pair->Add(b);
    panel->ExchangeSeries(a, b);
    EXPECT_EQ(pair->Series()->Get(0), b);
    EXPECT_EQ(pair->Series()->Get(1), a);
    EXPECT_EQ(onlyB->Series()->Get(0), b);
}

// A component index orders one owner's components: exchanging series of different owners
// leaves both owners' orders alone.
TEST_F(PipelineTest, ExchangingSeriesOfDifferentOwnersKeepsTheirComponentOrders) {
    TOwnedPtr<TComponent> otherOwner(new TComponent(nullptr));
    // An extra component under the other owner raises the new series' component index, so the
    // ASSERT_LT precondition holds and a swap of indices would show.
    new TComponent(otherOwner.get());
    auto* other = new TestLineSeries(otherOwner.get());
    panel->AddSeries(other);
    const int ia = a->ComponentIndex(), io = other->ComponentIndex();
    ASSERT_LT(ia, io);
    panel->ExchangeSeries(a, other);
    // The list positions swap: other moves to 0 and a to 2, while b stays at 1 and both component
    // indices stay as they were.
    EXPECT_EQ(panel->GetSeries(0), other);
    EXPECT_EQ(panel->GetSeries(2), a);
    EXPECT_EQ(a->ComponentIndex(), ia);
    EXPECT_EQ(other->ComponentIndex(), io);
}

TEST_F(PipelineTest, LegendQueriesCountShownSeries) {
    a->SetTitle("Radon");
    // b is hidden from the legend and c is inactive. The legend index therefore counts a and c,
    // skipping b, and the active-only query at index 1 finds nothing.
    b->SetShowInLegend(false);
    auto* c = NewSeries("C");
    panel->AddSeries(c);
    c->SetActive(false);
    EXPECT_EQ(panel->SeriesLegend(0, false), a);
    EXPECT_EQ(panel->SeriesLegend(1, false), c);
    EXPECT_EQ(panel->ActiveSeriesLegend(1), nullptr);
    // A title wins over the name; c has no title, so its legend text falls back to its name "C".
    EXPECT_EQ(panel->SeriesTitleLegend(0), "Radon");
    EXPECT_EQ(panel->SeriesTitleLegend(1), "C");
    EXPECT_EQ(panel->CountActiveSeries(), 2);
    // The maximum is taken over series with data: a and b hold 3 points each, and c is empty.
    EXPECT_EQ(panel->GetMaxValuesCount(), 3);
    panel->RemoveSeries(c);
    // Removing a series detaches it from the panel, and the series count drops back to 2.
    EXPECT_EQ(c->ParentChart(), nullptr);
    EXPECT_EQ(panel->SeriesCount(), 2);
    panel->FreeAllSeries();
    EXPECT_EQ(panel->SeriesCount(), 0);
}

TEST_F(PipelineTest, ToolsFollowTheirAxesAndSeries) {
    auto* axisTool = new TPlotCustomToolAxis(panel.get());
    axisTool->SetAxis(panel->LeftAxis);
    EXPECT_EQ(axisTool->ParentChart(), panel.get());
    // The left axis gives ID 2, and a newly created custom axis gives 6.
    EXPECT_EQ(axisTool->AxisID(), 2);
    axisTool->SetAxis(new TChartAxis(panel.get()));
    EXPECT_EQ(axisTool->AxisID(), 6);
    auto* seriesTool = new TPlotCustomToolSeries(panel.get());
    panel->Tools->Add(seriesTool);
    // The count of 3 includes the EventTool added in SetUp.
    EXPECT_EQ(panel->Tools->Count(), 3);
    seriesTool->SetSeries(b);
    b->SetVertAxis(aRightAxis);
    EXPECT_EQ(seriesTool->GetVertAxis(), panel->RightAxis);
    // Freeing the tool's series clears its link, and its axes fall back to the left and bottom
    // axes.
    b->Free();
    EXPECT_EQ(seriesTool->Series(), nullptr);
    EXPECT_EQ(seriesTool->GetVertAxis(), panel->LeftAxis);
    EXPECT_EQ(seriesTool->GetHorizAxis(), panel->BottomAxis);
    // Detaching the tool from the chart removes it from Tools, and with no chart it has no axes to
    // report.
    seriesTool->SetParentChart(nullptr);
    EXPECT_EQ(panel->Tools->Count(), 2);
    EXPECT_EQ(seriesTool->GetHorizAxis(), nullptr);
    EXPECT_EQ(seriesTool->GetVertAxis(), nullptr);
}

// Two readings an hour over two days, as the radon chart shows them.
TEST(WholeChart, TwoLineSeriesOnADateTimeAxisDrawIntoABitmap) {
    AxisPanelPtr panel(new TestAxisPanel);
    panel->SetBounds(0, 0, 480, 300);
    auto* radon = new TestLineSeries(panel.get());
    auto* humidity = new TestLineSeries(panel.get());
    radon->SetSeriesColor(clRed);
    humidity->SetSeriesColor(clBlue);
    // Humidity uses the right axis, so both vertical axes are drawn.
    humidity->SetVertAxis(aRightAxis);
    radon->Pointer->SetVisible(true);
    radon->Pointer->SetSize(2);
    radon->XValues->SetDateTime(true);
    humidity->XValues->SetDateTime(true);
    panel->AddSeries(radon);
    panel->AddSeries(humidity);
    const TDateTime start = EncodeDate(2024, 3, 1);
    for (int i = 0; i < 48; ++i) {
        // The step is in days, close to 1/24, so the 48 points cover two days from start.
        const double hours = i * 0.0416666666642414;
        // (i*7)%11 runs over 0..10, so radon stays within 40..70. For example, i = 2 gives 14 % 11
        // = 3, so 40 + 9 = 49. Humidity cycles through 55..66.
        radon->AddXY(start + hours, 40 + 30 * ((i * 7) % 11) / 10.0);
        humidity->AddXY(start + hours, 55 + (i % 12));
    }
    // Automatic maximum is switched off before setting it, so the left scale keeps 100, as checked
    // at the end.
    panel->LeftAxis->SetAutomaticMaximum(false);
    panel->LeftAxis->InternalSetMaximum(100);
    panel->LeftAxis->Title()->SetCaption("pCi/l");
    panel->BottomAxis->Title()->SetCaption("Time");
    auto bitmap = FilledBitmap(480, 300, clWhite);
    panel->Draw(bitmap->Canvas(), Rect(0, 0, 480, 300));
    // The bitmap is saved only when the environment variable names a folder, so normal runs write
    // nothing.
    if (const char* dir = std::getenv("CHART_SNAPSHOT_DIR"))
        bitmap->SaveToFile(AnsiString(dir) + "\\whole_chart.bmp");
    // ChartRect is the plot area computed during Draw, and every band checked below is placed
    // relative to it.
    const TRect& r = panel->ChartRect;
    EXPECT_GT(r.Left, 20);
    EXPECT_LT(r.Right, 460);
    EXPECT_GT(CountPixels(bitmap.get(), r, clRed), 100);
    EXPECT_GT(CountPixels(bitmap.get(), r, clBlue), 100);
    // Axis lines, labels and titles outside the plot area.
    const TRect below(r.Left, r.Bottom + 2, r.Right, 300);
    // The band below the plot holds axis labels and the title, so it cannot be entirely white.
    EXPECT_LT(CountPixels(bitmap.get(), below, clWhite), below.Width() * below.Height());
    // Labels of the second vertical axis are drawn on the background, not on boxes.
    const TRect rightBand(r.Right + 9, r.Top, 480, r.Bottom);
    EXPECT_GT(CountPixels(bitmap.get(), rightBand, clWhite),
              rightBand.Width() * rightBand.Height() * 3 / 4);
    // The bottom and left axis lines are black where they cross the middle of each plot edge.
    EXPECT_EQ(PixelOf(bitmap.get(), (r.Left + r.Right) / 2, r.Bottom), clBlack);
    EXPECT_EQ(PixelOf(bitmap.get(), r.Left, (r.Top + r.Bottom) / 2), clBlack);
    EXPECT_EQ(panel->LeftAxis->ScaleMaximum, 100);
    EXPECT_TRUE(panel->BottomAxis->IsDateTimeScale);
}

}  // namespace
