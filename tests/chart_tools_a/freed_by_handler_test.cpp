// Tools, series, axes and charts that a handler or a listener frees while the chart handles the
// mouse or a property is set: nothing of what went is touched afterwards, and a handler that goes
// on using its own captures after the free finds them whole (it ran from a copy). The tools after
// a freed one still get the event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "../controls_shell/freed_memory_watch.h"
#include "AxisArrowTool.h"
#include "BarSeries.h"
#include "ChartTools.h"
#include "ColorBandTool.h"
#include "ColorLineTool.h"
#include "CursorTool.h"
#include "DrawLineTool.h"
#include "FastLineSeries.h"
#include "MarksTipTool.h"
#include "NearestTool.h"
#include "PieSeries.h"
#include "PlotMarks.h"
#include "PlotSources.h"
#include "RotateTool.h"
#include "SeriesAnimationTool.h"
#include "chart_test_support.h"
#include "tool_chart.h"

namespace {

// Declared ahead because FreedCase's setUp takes the fixture by reference before the fixture is
// defined.
class FreedByHandler;

// A series source that loads by clearing its series and adding three points; the series' clear
// handler may free the source.
class TLoadingSource : public TPlotSeriesSource {
    CL_COMPONENT_CLASS(TLoadingSource, TPlotSeriesSource)

    explicit TLoadingSource(TComponent* owner) : TPlotSeriesSource(owner) {}
    // The series is captured by value so that the clear lambda does not reach through this. Only
    // when Survives reports true does Load go on to add the points (0, 0), (1, 10) and (2, 20);
    // otherwise it returns without touching either object.
    void Load() override {
        TChartSeries* series = Series();
        if (!Survives([series] { series->Clear(); })) return;
        for (int i = 0; i < 3; ++i) series->AddXY(i, 10 * i);
    }
};

// One parameter of the suite: the name gtest shows, and the setup that arranges what a handler
// frees and what act does.
struct FreedCase {
    const char* name;
    // Puts on the chart what a handler will free, with that handler, and sets the fixture's
    // target, act and (optionally) check.
    std::function<void(FreedByHandler&)> setUp;
};

// For each case, setUp builds the chart state and fills target and act (and maybe check). The test
// then runs act under a freed-memory watch. It asks for exactly one free, for the target's block
// to be freed while watched and left unwritten, and then runs the case's own check.
class FreedByHandler : public ::testing::TestWithParam<FreedCase> {
public:
    template <class T>
    T* AddTool() {
        auto* tool = new T(app.owner);
        app.chart->Tools->Add(tool);
        return tool;
    }
    // A handler for any event that frees `object` and then uses its own captures.
    auto Freeing(TObject* object) {
        target = object;
        return [this, object](auto&&...) {
            TObject::Free(object);
            ++freed;
        };
    }
    // The same for a handler that may run again while `object` goes (a series cleared on its
    // way out): only the first run frees. It answers `answer` to handlers that return one.
    template <class... Answer> auto FreeingOnce(TObject* object, Answer... answer) {
        target = object;
        auto done = std::make_shared<bool>(false);
        return [this, object, done, answer...](auto&&...) {
            if (!std::exchange(*done, true)) {
                TObject::Free(object);
                ++freed;
            }
            return (answer, ...);
        };
    }
    // The pixel position of the series point at index, on the current layout.
    TPoint PointOf(int index) const {
        return TPoint(app.series->CalcXPos(index), app.series->CalcYPos(index));
    }
    TPoint Middle() const {
        const TRect& r = app.chart->ChartRect;
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Click(TPoint at) {
        app.Down(at);
        app.Up(at);
    }
    // The first point (row by row) where the shown legend lists the item.
    TPoint LegendItem(int index) {
        TChartLegend* legend = app.chart->Legend();
        const TRect r = legend->ShapeBounds;
        for (int y = r.Top; y <= r.Bottom; ++y)
            for (int x = r.Left; x <= r.Right; ++x)
                if (legend->Clicked(x, y) == index) return TPoint(x, y);
        return TPoint(-1, -1);
    }
    // A point on the bottom axis, below the middle of the plot.
    TPoint BottomAxisPoint() {
        const TPoint middle = Middle();
        for (int y = app.chart->ChartRect.Bottom; y < app.chart->Height(); ++y) {
            TChartClickedPart part;
            app.chart->CalcClickedPart(TPoint(middle.X, y), part);
            if (part.Part == cpAxis && part.Axis == app.chart->BottomAxis)
                return TPoint(middle.X, y);
        }
        return TPoint(-1, -1);
    }
    // A legend of check boxes (radio boxes when asked) beside the chart.
    void ShowCheckBoxLegend(TCheckBoxesStyle style) {
        // Check boxes and their style are set before the paint, so the legend is laid out with
        // them when items are looked up.
        TChartLegend* legend = app.chart->Legend();
        legend->SetVisible(true);
        legend->SetCheckBoxes(true);
        legend->SetCheckBoxesStyle(style);
        app.Paint();
    }
    // An axis arrow tool on the bottom axis, and the point of its start arrow.
    TPoint AddStartArrow(TAxisArrowTool*& tool) {
        tool = new TAxisArrowTool(app.owner);
        tool->SetAxis(app.chart->BottomAxis);
        app.Paint();
        TChartAxis* axis = app.chart->BottomAxis;
        return TPoint(axis->StartPixel + 8, axis->AxisLinePos);
    }
    // A custom vertical axis that the series is drawn against.
    TChartAxis* CustomAxis() {
        auto* axis = new TChartAxis(app.chart);
        app.series->SetCustomVertAxis(axis);
        app.Paint();
        return axis;
    }

    // Frees `object` the first time the chart tells its listeners of a notice that `matches`.
    void FreeOnNotice(TObject* object, std::function<bool(TPlotEvent*)> matches) {
        listener.matches = std::move(matches);
        listener.handle = Freeing(object);
        app.chart->Listeners().Add(&listener);
    }
    // The dynamic_cast filters out notices of other classes before the kind is compared;
    // MouseNotice and SeriesNotice differ only in the class they look for.
    static std::function<bool(TPlotEvent*)> MouseNotice(TPlotMouseEventKind kind) {
        return [kind](TPlotEvent* event) {
            auto* notice = dynamic_cast<TPlotMouseEvent*>(event);
            return notice && notice->Event == kind;
        };
    }
    static std::function<bool(TPlotEvent*)> SeriesNotice(TChartSeriesEvent kind) {
        return [kind](TPlotEvent* event) {
            auto* notice = dynamic_cast<TPlotSeriesEvent*>(event);
            return notice && notice->Event == kind;
        };
    }
    TPieSeries* AddPie() {
        auto* pie = new TPieSeries(app.owner);
        app.chart->AddSeries(pie);
        return pie;
    }
    // A line series whose data source is the fixture's series, so changes to the source are passed
    // on to it.
    TLineSeries* Follower() {
        auto* follower = new TLineSeries(app.owner);
        app.chart->AddSeries(follower);
        follower->SetDataSource(app.series);
        return follower;
    }

    // A series source that has loaded the series.
    TLoadingSource* ActiveSource() {
        auto* source = new TLoadingSource(app.owner);
        source->SetSeries(app.series);
        source->SetActive(true);
        return source;
    }

    // The series, holding points with these labels or Y values, sorted while a follower's
    // handler of the change frees it.
    void SortedByLabelsWhileAFollowerFreesIt(std::initializer_list<const char*> labels) {
        // Each label gets the value 1. Unsorted labels such as c, a, b make the sort move points,
        // while already sorted ones take the path where points are only renumbered. The follower
        // frees the source on its first add, while the sort is still running.
        app.series->Clear();
        for (const char* label : labels) app.series->Add(1, label);
        Follower()->OnAfterAdd = FreeingOnce(app.series);
        act = [this] { app.series->SortByLabels(loAscending); };
    }
    // The same two paths for ordering: setting an ascending order on Y and then calling CheckOrder
    // either reorders points (3, 1, 2) or finds them already in order (1, 2, 3).
    void OrderedWhileAFollowerFreesIt(std::initializer_list<double> ys) {
        app.series->Clear();
        for (double y : ys) app.series->Add(y);
        app.series->YValues->SetOrder(loAscending);
        Follower()->OnAfterAdd = FreeingOnce(app.series);
        act = [this] { app.series->CheckOrder(); };
    }

    // A follower computing `function` over the series, freed by its first new point, and a
    // refresh of the series that recomputes it.
    void FunctionFollowerFreedByItsBeforeAdd(TPlotFunction* function, double period) {
        // The follower computes the function over the series with the given period; the cases use
        // 0 and 1. Its before-add handler frees it once and answers true. Refreshing the source
        // makes it recompute, which raises that handler.
        TLineSeries* follower = Follower();
        function->SetPeriod(period);
        follower->SetFunction(function);
        follower->OnBeforeAdd = FreeingOnce(follower, true);
        act = [this] { app.series->RefreshSeries(); };
    }

    ToolChart app;
    // matches is cleared before the handler runs, so one listener frees only once even if the free
    // raises more notices. The handler runs from a local copy, so its callable and captures stay
    // alive whatever happens to the member during the free.
    struct Listener : IPlotEventListener {
        void HandlePlotEvent(TPlotEvent* event) override {
            if (!matches || !matches(event)) return;
            matches = nullptr;
            const std::function<void()> run = handle;
            run();
        }
        std::function<bool(TPlotEvent*)> matches;
        std::function<void()> handle;
    } listener;
    // target is what must be freed, act is the step that triggers the free, check holds any extra
    // assertions, and freed counts the frees done by handlers.
    TObject* target = nullptr;
    std::function<void()> act;
    std::function<void()> check;
    int freed = 0;
};

// Each entry's setUp runs on a fresh fixture. Most cases free either the object whose handler runs
// or the whole chart, from inside the handling of a mouse message, a property change or a drawing.
const FreedCase kCases[] = {
    {"AnnotationClick",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TAnnotationTool>();
         tool->SetText("Radon");
         tool->OnClick = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.Click({14, 12}); };
     }},
    {"ChartFreedByAnnotationClick",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TAnnotationTool>();
         tool->SetText("Radon");
         // The annotation's click frees the chart itself, and with it the tool whose handler is
         // running.
         tool->OnClick = t.Freeing(t.app.chart);
         t.app.Paint();
         t.act = [&t] { t.Click({14, 12}); };
     }},
    {"RectangleClick",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TRectangleTool>();
         tool->OnClick = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.Click({30, 30}); };
     }},
    {"RectangleDrag",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TRectangleTool>();
         // OnDragging fires only once the press moves, so the drag, not the click, must free the
         // tool.
         tool->OnDragging = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.app.Drag({30, 30}, {60, 60}); };
     }},
    {"ColorLineEndOfDrag",
     [](FreedByHandler& t) {
         auto* tool = new TColorLineTool(t.app.owner);
         tool->SetAxis(t.app.chart->BottomAxis);
         tool->SetValue(50);
         tool->OnEndDragLine = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] {
             // The press is on the colour line's pixel at value 50 and drags it 20 pixels
             // sideways; the tool is freed when that drag ends.
             const TPoint at(t.app.chart->BottomAxis->CalcPosValue(50), t.Middle().Y);
             t.app.Drag(at, TPoint(at.X + 20, at.Y));
         };
     }},
    {"ColorBandClick",
     [](FreedByHandler& t) {
         auto* tool = new TColorBandTool(t.app.owner);
         tool->SetAxis(t.app.chart->BottomAxis);
         tool->SetStartValue(20);
         tool->SetEndValue(40);
         tool->OnClick = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.Click({t.app.chart->BottomAxis->CalcPosValue(30), t.Middle().Y}); };
     }},
    {"ColorBandByItsLinesPress",
     [](FreedByHandler& t) {
         auto* tool = new TColorBandTool(t.app.owner);
         tool->SetAxis(t.app.chart->BottomAxis);
         tool->SetStartValue(20);
         tool->SetEndValue(40);
         tool->SetResizeStart(true);
         tool->SetResizeEnd(true);
         // The handler sits on the band's start line but frees the band tool itself. The act is
         // only a press on the line at value 20.
         tool->StartLine()->OnBeginDragLine = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.app.Down({t.app.chart->BottomAxis->CalcPosValue(20), t.Middle().Y}); };
     }},
    {"AxisArrowClick",
     [](FreedByHandler& t) {
         auto* tool = new TAxisArrowTool(t.app.owner);
         tool->SetAxis(t.app.chart->BottomAxis);
         tool->OnClick = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] {
             TChartAxis* axis = t.app.chart->BottomAxis;
             t.Click({axis->StartPixel + 8, axis->AxisLinePos});
         };
     }},
    {"CursorMove",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         // Following the mouse, a buttonless move changes the cursor and so raises OnChange.
         tool->SetFollowMouse(true);
         t.app.Paint();
         tool->OnChange = t.Freeing(tool);
         t.act = [&t] { t.app.Move(t.Middle(), false); };
     }},
    {"CursorSnap",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         tool->SetFollowMouse(true);
         tool->SetSeries(t.app.series);
         // Snapping to the series makes a move onto point 3 raise OnSnapChange.
         tool->SetSnap(true);
         t.app.Paint();
         tool->OnSnapChange = t.Freeing(tool);
         t.act = [&t] { t.app.Move(t.PointOf(3), false); };
     }},
    {"CursorFreedByItsAxisRectangleWhileFollowingTheMouse",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         tool->SetFollowMouse(true);
         t.app.Paint();
         // FreeingOnce because the axis rectangle may be asked for again while the tool goes.
         tool->OnGetAxisRect = t.FreeingOnce(tool);
         t.act = [&t] { t.app.Move(t.Middle(), false); };
     }},
    {"CursorFreedByItsAxisRectangleWhilePressed",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         t.app.Paint();
         tool->OnGetAxisRect = t.FreeingOnce(tool);
         t.act = [&t] { t.app.Down(t.Middle()); };
     }},
    {"CursorValueSetByTheProgram",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         t.app.Paint();
         tool->OnChange = t.Freeing(tool);
         // The tool pointer is captured by value: the change comes from the program, with no mouse
         // message.
         t.act = [tool] { tool->SetXValue(30); };
     }},
    {"CursorFirstDrawing",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TCursorTool>();
         // No paint in the setup, so the drawing in act is the first one, and it places the cursor
         // and raises OnChange.
         tool->OnChange = t.Freeing(tool);
         // Drawn outside the window's paint, which would swallow a fault.
         t.act = [&t] {
             auto bitmap = FilledBitmap(640, 420, clWhite);
             t.app.chart->Draw(bitmap->Canvas(), Rect(0, 0, 640, 420));
         };
     }},
    {"NearestMove",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TNearestTool>();
         tool->SetSeries(t.app.series);
         tool->OnChange = t.Freeing(tool);
         t.act = [&t] { t.app.Move(t.Middle(), false); };
     }},
    {"DrawLineSelectingFreesTheTool",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TDrawLineTool>();
         new TDrawLine(tool->Lines(), 20, 10, 80, 40);
         t.app.Paint();
         // Freeing's lambda also fits OnSelecting, whose handler takes an out bool, and frees the
         // tool before answering it.
         tool->OnSelecting = t.Freeing(tool);
         t.act = [&t] {
             TChart* chart = t.app.chart;
             // (50, 25) in axis values is the middle of the line from (20, 10) to (80, 40):
             // (20+80)/2 = 50 and (10+40)/2 = 25. So the click is on the line and asks to select
             // it.
             t.Click({chart->BottomAxis->CalcPosValue(50), chart->LeftAxis->CalcPosValue(25)});
         };
     }},
    {"DrawLineSelectingFreesTheLine",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TDrawLineTool>();
         auto* line = new TDrawLine(tool->Lines(), 20, 10, 80, 40);
         t.app.Paint();
         tool->OnSelecting = t.Freeing(line);
         t.act = [&t] {
             TChart* chart = t.app.chart;
             t.Click({chart->BottomAxis->CalcPosValue(50), chart->LeftAxis->CalcPosValue(25)});
         };
         t.check = [tool] {
             EXPECT_EQ(tool->Lines()->Count(), 0);
             // After the selecting handler frees the line, the press must not go on to grab it,
             // and the collection is left empty.
             EXPECT_EQ(tool->Selected(), nullptr) << "a line gone is not grabbed";
         };
     }},
    {"DrawLineNewLine",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TDrawLineTool>();
         // OnNewLine fires once the drag has drawn a line, and it frees the tool that drew it.
         tool->OnNewLine = t.Freeing(tool);
         t.app.Paint();
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X + 40, t.Middle().Y + 30)); };
     }},
    {"RotateDrag",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TRotateTool>();
         tool->OnRotate = t.Freeing(tool);
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X + 40, t.Middle().Y)); };
     }},
    {"MarksTipText",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TMarksTipTool>();
         tool->OnGetText = t.Freeing(tool);
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
     }},
    {"MarksTipSeriesGoneInTheHitTest",
     [](FreedByHandler& t) {
         t.AddTool<TMarksTipTool>();
         t.app.series->Pointer()->SetVisible(true);
         // The pointer hit test raises OnClickPointer, which frees the series. The tip tool must
         // then show no hint for a series that is gone.
         t.app.series->OnClickPointer = t.Freeing(t.app.series);
         t.app.Paint();
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
         t.check = [&t] {
             EXPECT_EQ(t.app.chart->SeriesCount(), 0);
             EXPECT_STREQ(t.app.chart->Hint().c_str(), "") << "no tip of a series gone";
         };
     }},
    {"MarksTipSeriesGoneInItsMarkText",
     [](FreedByHandler& t) {
         t.AddTool<TMarksTipTool>();
         t.app.series->OnGetMarkText = t.Freeing(t.app.series);
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
         t.check = [&t] {
             EXPECT_STREQ(t.app.chart->Hint().c_str(), "") << "no tip of a series gone";
             // Besides the empty hint, repainting must have been switched back on after the mark
             // text freed the series.
             EXPECT_TRUE(t.app.chart->RepaintEnabled);
         };
     }},
    {"ChartFreedByTheSeriesMarkTextOfATip",
     [](FreedByHandler& t) {
         t.AddTool<TMarksTipTool>();
         t.app.series->OnGetMarkText = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
     }},
    {"ChartFreedByMarksTipText",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TMarksTipTool>();
         tool->OnGetText = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
     }},
    {"SeriesEnter",
     [](FreedByHandler& t) {
         t.app.series->OnMouseEnter = t.Freeing(t.app.series);
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
     }},
    {"SeriesHoverGoneInTheHitTest",
     [](FreedByHandler& t) {
         // Static so the captureless handler can reach it. It is reset on each run because a
         // static outlives the parameter instances.
         static int entered;
         entered = 0;
         t.app.series->Pointer()->SetVisible(true);
         t.app.series->OnMouseEnter = [](TObject*) { ++entered; };
         t.app.series->OnClickPointer = t.Freeing(t.app.series);
         t.app.Paint();
         t.act = [&t] { t.app.Move(t.PointOf(2), false); };
         t.check = [&t] {
             EXPECT_EQ(t.app.chart->SeriesCount(), 0);
             EXPECT_EQ(entered, 0);
         };
     }},
    {"SeriesEnterFreesEverySeries",
     [](FreedByHandler& t) {
         TChart* chart = t.app.chart;
         // Two copies of the series are added, making three with the same points, all under point
         // 2.
         for (int copy = 0; copy < 2; ++copy) {
             auto* same = new TLineSeries(t.app.owner);
             same->AssignValues(t.app.series);
             chart->AddSeries(same);
         }
         // The last series is asked first.
         TChartSeries* last = chart->GetSeries(chart->SeriesCount() - 1);
         // The last series' enter handler frees every series, including the ones not yet asked.
         t.target = last;
         last->OnMouseEnter = [&t](TObject*) {
             t.app.chart->FreeAllSeries();
             ++t.freed;
         };
         t.app.Paint();
         t.act = [&t] {
             const TPoint at = t.PointOf(2);
             // The hover check is called directly at point 2 rather than through a mouse message.
             t.app.chart->CheckMouseSeries(at.X, at.Y);
         };
         t.check = [&t] { EXPECT_EQ(t.app.chart->SeriesCount(), 0); };
     }},
    {"AnimationStep",
     [](FreedByHandler& t) {
         auto* tool = t.AddTool<TSeriesAnimationTool>();
         tool->SetSeries(t.app.series);
         tool->SetSteps(2);
         tool->OnStep = t.Freeing(tool);
         t.act = [tool] { tool->Execute(); };
     }},
    {"CustomAxisScrolledByDrag",
     [](FreedByHandler& t) {
         TChartAxis* axis = t.CustomAxis();
         t.target = axis;
         // A hand-written handler rather than Freeing: the scroll asks about every axis, and only
         // the custom one may be freed.
         t.app.chart->OnAllowScroll = [&t, axis](TChartAxis* sender, double&, double&, bool&) {
             if (sender != axis) return;
             TObject::Free(axis);
             ++t.freed;
         };
         t.act = [&t] {
             t.app.Drag(t.Middle(), TPoint(t.Middle().X, t.Middle().Y + 40), mbRight);
         };
     }},
    {"CustomAxisFreedWhileScrollingLeavesTheNextToScroll",
     [](FreedByHandler& t) {
         TChartAxis* axis = t.CustomAxis();
         auto* other = new TLineSeries(t.app.owner);
         other->AssignValues(t.app.series);
         t.app.chart->AddSeries(other);
         auto* next = new TChartAxis(t.app.chart);
         other->SetCustomVertAxis(next);
         t.app.Paint();
         t.target = axis;
         t.app.chart->OnAllowScroll = [&t, axis](TChartAxis* sender, double&, double&, bool&) {
             if (sender != axis) return;
             TObject::Free(axis);
             ++t.freed;
         };
         // Read before act so that the check can tell whether the other custom axis scrolled after
         // the first one was freed.
         const double minimum = next->Minimum();
         // One move: the axes scrolled by a later move would not tell.
         t.act = [&t] {
             t.app.Down(t.Middle(), mbRight);
             t.app.Move(TPoint(t.Middle().X, t.Middle().Y + 40), true, mbRight);
             t.app.Up(TPoint(t.Middle().X, t.Middle().Y + 40), mbRight);
         };
         t.check = [next, minimum] {
             EXPECT_NE(next->Minimum(), minimum) << "the axis after the freed one scrolled";
         };
     }},
    {"ChartFreedByAllowScroll",
     [](FreedByHandler& t) {
         // A right-button drag scrolls the axes, and the first allow-scroll question frees the
         // chart.
         t.app.chart->OnAllowScroll = t.Freeing(t.app.chart);
         t.act = [&t] {
             t.app.Drag(t.Middle(), TPoint(t.Middle().X, t.Middle().Y + 40), mbRight);
         };
     }},
    {"ChartFreedByScroll",
     [](FreedByHandler& t) {
         t.app.chart->OnScroll = t.Freeing(t.app.chart);
         t.act = [&t] {
             t.app.Drag(t.Middle(), TPoint(t.Middle().X, t.Middle().Y + 40), mbRight);
         };
     }},
    {"SeriesFreedByATitleListener",
     [](FreedByHandler& t) {
         // The listener frees the series when the chart announces its title change.
         t.FreeOnNotice(t.app.series, FreedByHandler::SeriesNotice(seChangeTitle));
         t.act = [&t] { t.app.series->SetTitle("Radon"); };
     }},
    {"SeriesFreedByAnActiveListener",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.series, FreedByHandler::SeriesNotice(seChangeActive));
         t.act = [&t] { t.app.series->SetActive(false); };
     }},
    {"SeriesFreedByAColourListener",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.series, FreedByHandler::SeriesNotice(seChangeColor));
         t.act = [&t] { t.app.series->SetSeriesColor(clNavy); };
     }},
    {"FastLineFreedByAColourListener",
     [](FreedByHandler& t) {
         auto* series = new TFastLineSeries(t.app.owner);
         t.app.chart->AddSeries(series);
         t.FreeOnNotice(series, FreedByHandler::SeriesNotice(seChangeColor));
         // The FastLine series is captured by value because act needs nothing else from the
         // fixture.
         t.act = [series] { series->SetSeriesColor(clNavy); };
     }},
    {"SeriesFreedWhileLeavingItsChart",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.series, FreedByHandler::SeriesNotice(seRemove));
         // Leaving the chart raises a remove notice, which frees the series. The check then finds
         // no series left on the chart.
         t.act = [&t] { t.app.series->SetParentChart(nullptr); };
         t.check = [&t] { EXPECT_EQ(t.app.chart->SeriesCount(), 0); };
     }},
    {"PieFreedWhileLeavingItsChart",
     [](FreedByHandler& t) {
         TPieSeries* pie = t.AddPie();
         t.FreeOnNotice(pie, FreedByHandler::SeriesNotice(seRemove));
         t.act = [pie] { pie->SetParentChart(nullptr); };
     }},
    {"PieFreedByAnActiveListener",
     [](FreedByHandler& t) {
         TPieSeries* pie = t.AddPie();
         t.FreeOnNotice(pie, FreedByHandler::SeriesNotice(seChangeActive));
         t.act = [pie] { pie->SetActive(false); };
     }},
    {"ChartFreedWhileAGroupIsSwitchedOff",
     [](FreedByHandler& t) {
         // Both series join one group, and switching the group off raises active-change notices;
         // the first one frees the chart.
         TSeriesGroup* group = t.app.chart->SeriesList->AddGroup("Sensors");
         group->Add(t.app.series);
         group->Add(t.Follower());
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seChangeActive));
         t.act = [group] { group->SetActive(gaNo); };
     }},
    {"ChartFreedWhileTheLegendTakesRadioBoxes",
     [](FreedByHandler& t) {
         t.Follower();
         TChartLegend* legend = t.app.chart->Legend();
         legend->SetCheckBoxes(true);
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seChangeActive));
         // Turning the check boxes into radio boxes changes which series are active, and the first
         // such notice frees the chart.
         t.act = [legend] { legend->SetCheckBoxesStyle(cbsRadio); };
     }},
    {"ChartFreedWhileAllItsSeriesAreRemoved",
     [](FreedByHandler& t) {
         t.Follower();
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seRemove));
         t.act = [&t] { t.app.chart->RemoveAllSeries(); };
     }},
    {"ChartFreedWhileItFreesItsSeries",
     [](FreedByHandler& t) {
         t.Follower();
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seRemove));
         t.act = [&t] { t.app.chart->FreeAllSeries(); };
     }},
    {"SeriesFreedWhileTheChartFreesItsSeries",
     [](FreedByHandler& t) {
         TLineSeries* follower = t.Follower();
         t.FreeOnNotice(follower, FreedByHandler::SeriesNotice(seRemove));
         t.act = [&t] { t.app.chart->FreeAllSeries(); };
         t.check = [&t] { EXPECT_EQ(t.app.chart->SeriesCount(), 0); };
     }},
    {"ChartFreedByAPageListener",
     [](FreedByHandler& t) {
         // With 3 points a page, SetPage(2) changes page and raises the notice that frees the
         // chart.
         t.app.chart->SetMaxPointsPerPage(3);
         t.FreeOnNotice(t.app.chart, [](TPlotEvent* event) {
             return dynamic_cast<TChartChangePage*>(event) != nullptr;
         });
         t.act = [&t] { t.app.chart->SetPage(2); };
     }},
    {"ChartFreedByTheViewsZoomHandler",
     [](FreedByHandler& t) {
         t.app.chart->View3DOptions()->OnChangedZoom = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.chart->View3DOptions()->SetZoom(150); };
     }},
    {"SeriesSourceFreedWhileItLoads",
     [](FreedByHandler& t) {
         auto* source = new TLoadingSource(t.app.owner);
         source->SetSeries(t.app.series);
         t.target = source;
         // Once: the source leaving the series clears the series again, from within the free.
         auto done = std::make_shared<bool>(false);
         // It frees the source on the first clear, which comes from its own Load, so Load must
         // then stop before adding any points.
         t.app.series->OnClearValues = [&t, source, done](TChartSeries*) {
             if (std::exchange(*done, true)) return;
             TObject::Free(source);
             ++t.freed;
         };
         t.act = [source] { source->SetActive(true); };
     }},
    {"SeriesSourceFreedWhileItLeavesItsSeries",
     [](FreedByHandler& t) {
         TLoadingSource* source = t.ActiveSource();
         // Detaching the source from the series clears the series, and the clear handler frees the
         // source.
         t.app.series->OnClearValues = t.FreeingOnce(source);
         t.act = [source] { source->SetSeries(nullptr); };
     }},
    {"SeriesSourceFreedWhileAnotherSeriesTakesItOver",
     [](FreedByHandler& t) {
         TLoadingSource* source = t.ActiveSource();
         TPieSeries* taker = t.AddPie();
         t.app.series->OnClearValues = t.FreeingOnce(source);
         t.act = [taker, source] { taker->SetDataSource(source); };
         // When the source is freed during the takeover, the pie must end up with no data source.
         t.check = [taker] { EXPECT_EQ(taker->GetDataSource(), nullptr); };
     }},
    {"SourceFreedByAFollowerOfAValueChange",
     [](FreedByHandler& t) {
         TLineSeries* follower = t.Follower();
         // Setting a value in the source makes the follower add again, and its after-add handler
         // frees the source. The follower must be left with no data source.
         follower->OnAfterAdd = t.Freeing(t.app.series);
         t.act = [&t] { t.app.series->YValues->SetValue(0, 25); };
         t.check = [follower] { EXPECT_EQ(follower->GetDataSource(), nullptr); };
     }},
    {"SourceFreedByAFollowerWhileItSortsByLabels",
     [](FreedByHandler& t) { t.SortedByLabelsWhileAFollowerFreesIt({"c", "a", "b"}); }},
    {"SourceFreedByAFollowerWhileItsSortedPointsAreRenumbered",
     [](FreedByHandler& t) { t.SortedByLabelsWhileAFollowerFreesIt({"a", "b", "c"}); }},
    {"SourceFreedByAFollowerWhileItsPointsAreOrdered",
     [](FreedByHandler& t) { t.OrderedWhileAFollowerFreesIt({3, 1, 2}); }},
    {"SourceFreedByAFollowerWhileItsOrderedPointsAreRenumbered",
     [](FreedByHandler& t) { t.OrderedWhileAFollowerFreesIt({1, 2, 3}); }},
    {"PieFreedByAFollowerWhileItSortsByLabels",
     [](FreedByHandler& t) {
         TPieSeries* pie = t.AddPie();
         for (const char* label : {"c", "a", "b"}) pie->Add(1, label);
         // Slice lists with entries, which the exchange would move.
         pie->ExplodedSlice.SetValue(2, 30);
         pie->SliceHeights.SetValue(2, 20);
         TLineSeries* follower = t.Follower();
         // The follower is moved from the fixture's series to the pie, so the pie's sort reaches
         // it.
         follower->SetDataSource(pie);
         follower->OnAfterAdd = t.FreeingOnce(pie);
         t.act = [pie] { pie->SortByLabels(loAscending); };
     }},
    {"FollowerFreedByItsOwnAfterAdd",
     [](FreedByHandler& t) {
         TLineSeries* follower = t.Follower();
         TLineSeries* next = t.Follower();
         follower->OnAfterAdd = t.Freeing(follower);
         t.act = [&t] { t.app.series->YValues->SetValue(0, 25); };
         // The first follower frees itself on its own add. The second one, later in the list, must
         // still take the new value 25.
         t.check = [next] { EXPECT_EQ(next->YValues->GetValue(0), 25) << "the next one followed"; };
     }},
    {"ChartFreedByAListenerOfItsPress",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.chart, FreedByHandler::MouseNotice(meDown));
         t.act = [&t] { t.Click(t.Middle()); };
     }},
    {"ChartFreedByAListenerOfAMove",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.chart, FreedByHandler::MouseNotice(meMove));
         t.act = [&t] { t.app.Move(t.Middle(), false); };
     }},
    {"ChartFreedByAListenerOfItsRelease",
     [](FreedByHandler& t) {
         t.FreeOnNotice(t.app.chart, FreedByHandler::MouseNotice(meUp));
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X + 60, t.Middle().Y + 40)); };
     }},
    {"ChartFreedByALegendClick",
     [](FreedByHandler& t) {
         t.app.chart->Legend()->SetVisible(true);
         t.app.Paint();
         t.app.chart->OnClickLegend = t.Freeing(t.app.chart);
         const TPoint item = t.LegendItem(0);
         // An ASSERT here returns only from the setup lambda, with act still unset, so the test's
         // own ASSERT_TRUE then stops the case.
         ASSERT_GE(item.X, 0) << "a legend item to click";
         t.act = [&t, item] { t.Click(item); };
     }},
    {"ChartFreedByALegendCheckBox",
     [](FreedByHandler& t) {
         // Clicking an item's check box switches its series off, and the first active-change
         // notice frees the chart.
         t.ShowCheckBoxLegend(cbsCheck);
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seChangeActive));
         const TPoint item = t.LegendItem(0);
         ASSERT_GE(item.X, 0) << "a legend item to click";
         t.act = [&t, item] { t.Click(item); };
     }},
    {"ChartFreedByALegendRadioBox",
     [](FreedByHandler& t) {
         t.Follower();
         // Two series in radio mode, so clicking the second item switches both and raises the
         // notice that frees the chart.
         t.ShowCheckBoxLegend(cbsRadio);
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seChangeActive));
         const TPoint item = t.LegendItem(1);
         ASSERT_GE(item.X, 0) << "a legend item to click";
         t.act = [&t, item] { t.Click(item); };
     }},
    // The first series goes while the radio boxes switch the series: the others still take
    // the state of their own box.
    {"SeriesFreedWhileALegendRadioBoxIsClicked",
     [](FreedByHandler& t) {
         TLineSeries* second = t.Follower();
         TLineSeries* third = t.Follower();
         t.ShowCheckBoxLegend(cbsRadio);
         // The second series is made active and the legend repainted before the third item is
         // located.
         second->SetActive(true);
         t.app.Paint();
         const TPoint item = t.LegendItem(2);
         ASSERT_GE(item.X, 0) << "a legend item to click";
         t.FreeOnNotice(t.app.series, FreedByHandler::SeriesNotice(seChangeActive));
         t.act = [&t, item] { t.Click(item); };
         t.check = [second, third] {
             // After the click on the third item, and with the first series freed by the first
             // notice, the second series must be off and the third on.
             EXPECT_FALSE(second->Active());
             EXPECT_TRUE(third->Active());
         };
     }},
    {"ChartFreedByASeriesClick",
     [](FreedByHandler& t) {
         t.app.chart->OnClickSeries = t.Freeing(t.app.chart);
         // OnClickSeries and the series' own OnClick both run on a click at point 2; each case
         // frees the chart from one of them.
         t.act = [&t] { t.Click(t.PointOf(2)); };
     }},
    {"ChartFreedByTheSeriesOwnClick",
     [](FreedByHandler& t) {
         t.app.series->OnClick = t.Freeing(t.app.chart);
         t.act = [&t] { t.Click(t.PointOf(2)); };
     }},
    {"ChartFreedByAnAxisClick",
     [](FreedByHandler& t) {
         t.app.chart->OnClickAxis = t.Freeing(t.app.chart);
         // The axis point is found after setup, and the case stops there if none exists.
         const TPoint at = t.BottomAxisPoint();
         ASSERT_GE(at.X, 0) << "a point on the axis";
         t.act = [&t, at] { t.Click(at); };
     }},
    {"ChartFreedByATitleClick",
     [](FreedByHandler& t) {
         TChartTitle* title = t.app.chart->Title();
         title->SetVisible(true);
         title->SetCaption("Radon");
         t.app.Paint();
         t.app.chart->OnClickTitle = t.Freeing(t.app.chart);
         // The title's bounds are read after the paint that laid it out, and act clicks their
         // centre.
         const TRect r = title->ShapeBounds;
         t.act = [&t, r] { t.Click(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)); };
     }},
    {"ChartFreedByABackgroundClick",
     [](FreedByHandler& t) {
         t.app.chart->OnClickBackground = t.Freeing(t.app.chart);
         t.act = [&t] { t.Click(t.Middle()); };
     }},
    {"ChartFreedByAZoom",
     [](FreedByHandler& t) {
         t.app.chart->OnZoom = t.Freeing(t.app.chart);
         // Dragging down and to the right zooms; the reverse direction, in the next case, undoes
         // the zoom.
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X + 60, t.Middle().Y + 40)); };
     }},
    {"ChartFreedByAnUndoneZoom",
     [](FreedByHandler& t) {
         t.app.chart->OnUndoZoom = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X - 60, t.Middle().Y - 40)); };
     }},
    {"ChartFreedByAZoomInPercent",
     [](FreedByHandler& t) {
         t.app.chart->OnZoom = t.Freeing(t.app.chart);
         // A zoom by the program, with no mouse message.
         t.act = [&t] { t.app.chart->ZoomPercent(120); };
     }},
    {"ChartFreedByAnArrowsScroll",
     [](FreedByHandler& t) {
         TAxisArrowTool* tool = nullptr;
         const TPoint arrow = t.AddStartArrow(tool);
         t.app.chart->OnScroll = t.Freeing(t.app.chart);
         t.act = [&t, arrow] { t.Click(arrow); };
     }},
    {"ArrowToolFreedByTheScroll",
     [](FreedByHandler& t) {
         TAxisArrowTool* tool = nullptr;
         const TPoint arrow = t.AddStartArrow(tool);
         // The arrow click scrolls the axis, and the scroll handler frees the arrow tool rather
         // than the chart.
         t.app.chart->OnScroll = t.Freeing(tool);
         t.act = [&t, arrow] { t.Click(arrow); };
     }},
    {"ArrowToolFreedWhenAskedToScroll",
     [](FreedByHandler& t) {
         TAxisArrowTool* tool = nullptr;
         const TPoint arrow = t.AddStartArrow(tool);
         t.app.chart->OnAllowScroll = t.Freeing(tool);
         t.act = [&t, arrow] { t.Click(arrow); };
     }},
    {"SeriesFreedByItsBeforeAdd",
     [](FreedByHandler& t) {
         t.app.series->OnBeforeAdd = t.FreeingOnce(t.app.series, true);
         // The before-add handler frees the series and answers true. AddXY must then report -1
         // instead of an index.
         t.act = [&t] { EXPECT_EQ(t.app.series->AddXY(5, 5), -1); };
     }},
    {"SeriesFreedByItsBeforeAddWhileAddingAnArray",
     [](FreedByHandler& t) {
         t.app.series->OnBeforeAdd = t.FreeingOnce(t.app.series, true);
         t.act = [&t] {
             const double values[] = {1, 2, 3};
             // Two values are added from the array, and the add is expected to return 0 even
             // though the series was freed on its first add.
             EXPECT_EQ(t.app.series->AddArray(values, 2), 0);
         };
     }},
    {"SeriesFreedByItsBeforeAddWhileTakingSampleValues",
     [](FreedByHandler& t) {
         t.app.series->OnBeforeAdd = t.FreeingOnce(t.app.series, true);
         t.act = [&t] { t.app.series->FillSampleValues(4); };
     }},
    {"PieFreedByItsBeforeAddWhileTakingSampleValues",
     [](FreedByHandler& t) {
         TPieSeries* pie = t.AddPie();
         pie->OnBeforeAdd = t.FreeingOnce(pie, true);
         t.act = [pie] { pie->FillSampleValues(4); };
     }},
    {"BarFreedByItsBeforeAddWhileTakingSampleValuesBesideAnotherBar",
     [](FreedByHandler& t) {
         auto* other = new TBarSeries(t.app.owner);
         t.app.chart->AddSeries(other);
         // A second bar series with one point sits beside the one that is freed.
         other->AddXY(5, 1);
         auto* bar = new TBarSeries(t.app.owner);
         t.app.chart->AddSeries(bar);
         bar->OnBeforeAdd = t.FreeingOnce(bar, true);
         t.act = [bar] { bar->FillSampleValues(4); };
     }},
    {"SeriesFreedByItsClearWhileAnotherIsAssignedToIt",
     [](FreedByHandler& t) {
         auto* other = new TLineSeries(t.app.owner);
         other->AddXY(1, 2);
         // Assigning first clears the target series, and its clear handler frees it.
         t.app.series->OnClearValues = t.FreeingOnce(t.app.series);
         t.act = [&t, other] { t.app.series->Assign(other); };
     }},
    {"PieFreedByItsClearWhileAnotherIsAssignedToIt",
     [](FreedByHandler& t) {
         TPieSeries* pie = t.AddPie();
         auto* other = new TPieSeries(t.app.owner);
         other->Add(3, "a");
         pie->OnClearValues = t.FreeingOnce(pie);
         t.act = [pie, other] { pie->Assign(other); };
     }},
    {"FunctionSeriesFreedByItsBeforeAddOverAllPoints",
     [](FreedByHandler& t) { t.FunctionFollowerFreedByItsBeforeAdd(new TPlotFunction(t.app.owner), 0); }},
    {"FunctionSeriesFreedByItsBeforeAddPeriodByPeriod",
     [](FreedByHandler& t) { t.FunctionFollowerFreedByItsBeforeAdd(new TPlotFunction(t.app.owner), 1); }},
    {"FunctionSeriesFreedByItsBeforeAddOverAMovingWindow",
     [](FreedByHandler& t) {
         t.FunctionFollowerFreedByItsBeforeAdd(new TPlotMovingFunction(t.app.owner), 1);
     }},
    {"SourceFreedByAFollowerRebuiltAfterARangeDelete",
     [](FreedByHandler& t) {
         // Deleting a range makes the follower rebuild, and its clear handler frees the source.
         t.Follower()->OnClearValues = t.FreeingOnce(t.app.series);
         t.act = [&t] { t.app.series->Delete(0, 2, true); };
     }},
    {"ChartFreedWhileItsSeriesAreCleared",
     [](FreedByHandler& t) {
         t.Follower();
         t.app.series->OnClearValues = t.FreeingOnce(t.app.chart);
         // Clearing through the chart's series list reaches the fixture's series, whose clear
         // frees the chart with the follower still to go.
         t.act = [&t] { t.app.chart->SeriesList->ClearValues(); };
     }},
    {"ChartFreedWhileItsSeriesTakeSampleValues",
     [](FreedByHandler& t) {
         t.Follower();
         t.app.series->OnClearValues = t.FreeingOnce(t.app.chart);
         t.act = [&t] { t.app.chart->SeriesList->FillSampleValues(4); };
     }},
    {"CustomAxisScrolledByArrow",
     [](FreedByHandler& t) {
         TChartAxis* axis = t.CustomAxis();
         t.target = axis;
         auto* tool = new TAxisArrowTool(t.app.owner);
         tool->SetAxis(axis);
         t.app.Paint();
         t.app.chart->OnAllowScroll = [&t, axis](TChartAxis* sender, double&, double&, bool&) {
             if (sender != axis) return;
             TObject::Free(axis);
             ++t.freed;
         };
         TPoint arrow(-1, -1);
         // The arrow's pixel is searched for along the custom axis line, stopping at the first
         // point where ClickedArrow reports an arrow.
         for (int y = axis->StartPixel; y <= axis->EndPixel && arrow.X < 0; ++y)
             if (tool->ClickedArrow(axis->AxisLinePos, y) != -1) arrow = TPoint(axis->AxisLinePos, y);
         ASSERT_GE(arrow.X, 0) << "an arrow to click";
         t.act = [&t, arrow] { t.Click(arrow); };
     }},
    {"SeriesFreedByItsMarkTextWhileTheChartPaints",
     [](FreedByHandler& t) {
         t.app.series->Marks()->SetVisible(true);
         // Visible marks make the paint ask for mark text, and the first request frees the series.
         t.app.series->OnGetMarkText = t.FreeingOnce(t.app.series);
         t.act = [&t] { t.app.Paint(); };
     }},
    {"SeriesFreedByItsPointerStyleWhileTheChartDraws",
     [](FreedByHandler& t) {
         t.app.series->Pointer()->SetVisible(true);
         t.app.series->Marks()->SetVisible(true);
         // The handler frees the series once and answers psRectangle as the pointer style.
         t.app.series->OnGetPointerStyle = t.FreeingOnce(t.app.series, psRectangle);
         t.act = [&t] { t.app.chart->Draw(); };
     }},
    {"BarSeriesFreedByItsBarStyleWhileTheChartDraws",
     [](FreedByHandler& t) {
         auto* bar = new TBarSeries(t.app.owner);
         t.app.chart->AddSeries(bar);
         // Four bars at x = 10, 30, 50 and 70, all 30 high, each with a visible mark.
         for (int i = 0; i < 4; ++i) bar->AddXY(10 + 20 * i, 30);
         bar->Marks()->SetVisible(true);
         bar->OnGetBarStyle = t.FreeingOnce(bar);
         t.act = [&t] { t.app.chart->Draw(); };
     }},
    {"ChartFreedByItsMouseDown",
     [](FreedByHandler& t) {
         t.app.chart->OnMouseDown = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Down(t.Middle()); };
     }},
    {"ChartFreedByItsWheelDown",
     [](FreedByHandler& t) {
         t.target = t.app.chart;
         // The wheel handler frees its sender, the chart, after counting. The message carries a
         // delta of minus one notch in its high word.
         t.app.chart->OnMouseWheelDown = [&t](TObject* sender, TShiftState, TPoint, bool&) {
             ++t.freed;
             TObject::Free(sender);
         };
         t.act = [&t] {
             SendMessageA(t.app.Window(), WM_MOUSEWHEEL,
                          MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
         };
     }},
    {"ChartFreedByItsMouseMove",
     [](FreedByHandler& t) {
         t.app.chart->OnMouseMove = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Move(t.Middle(), false); };
     }},
    {"ChartFreedByItsMouseUp",
     [](FreedByHandler& t) {
         t.app.chart->OnMouseUp = t.Freeing(t.app.chart);
         t.act = [&t] { t.Click(t.Middle()); };
     }},
    {"ChartFreedByItsDoubleClick",
     [](FreedByHandler& t) {
         t.app.chart->OnDblClick = t.Freeing(t.app.chart);
         const TPoint at = t.Middle();
         t.act = [&t, at] {
             // The double click goes straight through Perform, and nothing may throw once the
             // handler has freed the chart.
             EXPECT_NO_THROW(
                 t.app.chart->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.X, at.Y)));
         };
     }},
    {"ChartFreedByAListenerOfASeriesExchange",
     [](FreedByHandler& t) {
         t.AddPie();
         t.FreeOnNotice(t.app.chart, FreedByHandler::SeriesNotice(seSwap));
         // Exchanging the line series with the pie raises the swap notice that frees the chart.
         t.act = [&t] { t.app.chart->ExchangeSeries(0, 1); };
     }},
    {"ChartFreedByItsMouseLeave",
     [](FreedByHandler& t) {
         t.app.chart->OnMouseLeave = t.Freeing(t.app.chart);
         // The leave message is sent straight to the chart.
         t.act = [&t] { t.app.chart->Perform(CM_MOUSELEAVE, 0, 0); };
     }},
    {"ChartFreedByUndoZoom",
     [](FreedByHandler& t) {
         t.app.chart->OnUndoZoom = t.Freeing(t.app.chart);
         // Dragged towards the upper left: the drag undoes the zoom.
         t.act = [&t] { t.app.Drag(TPoint(t.Middle().X + 60, t.Middle().Y + 40), t.Middle()); };
     }},
    {"ChartFreedByZoom",
     [](FreedByHandler& t) {
         t.app.chart->OnZoom = t.Freeing(t.app.chart);
         t.act = [&t] { t.app.Drag(t.Middle(), TPoint(t.Middle().X + 60, t.Middle().Y + 40)); };
     }},
};

TEST_P(FreedByHandler, NothingOfItIsTouchedAfterwards) {
    // setUp may fail an ASSERT inside itself; target and act being set is what shows it completed.
    GetParam().setUp(*this);
    ASSERT_TRUE(target && act);
    // The block address is taken before act because the target is freed during it. dynamic_cast to
    // void* gives the start of the whole object, which is the block the watch tracks.
    const void* block = dynamic_cast<void*>(target);
    // The watch starts after setup, so only what act frees and writes is judged.
    TFreedMemoryWatch watch;
    act();
    // Exactly one free: a handler that ran twice, or never, fails here before the memory checks.
    ASSERT_EQ(freed, 1);
    EXPECT_TRUE(watch.Freed(block)) << "freed while watched";
    EXPECT_TRUE(watch.Untouched()) << "nothing was written into what went";
    if (check) check();
}

// Each instance is named after its case, so failures read by name.
INSTANTIATE_TEST_SUITE_P(ChartMouse, FreedByHandler, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FreedCase>& info) {
                             return std::string(info.param.name);
                         });

// A tool whose handler frees it leaves the event to the tools after it in the list.

template <class T>
T* AddToolAt(ToolChart& app, TPoint at) {
    auto* tool = new T(app.owner);
    app.chart->Tools->Add(tool);
    tool->SetLeft(at.X);
    tool->SetTop(at.Y);
    return tool;
}

TEST(ToolsAfterAFreedOne, AToolFreedByItsOwnClickLeavesThePressToTheNext) {
    // The second tool's kind, and a function that places it under the press and returns a check to
    // run once the press is handled.
    struct Next {
        const char* name;
        // Puts the second tool under the press and checks, after the press, that it had it.
        std::function<std::function<void()>(ToolChart&, TPoint)> add;
    };
    const Next kNext[] = {
        {"annotation",
         [](ToolChart& app, TPoint at) -> std::function<void()> {
             // The second annotation starts at (-2, -2) from the press, and the first at (-4, -4),
             // so both cover the pressed pixel. Its click handler counts through a shared int that
             // the returned check reads.
             auto* second = AddToolAt<TAnnotationTool>(app, TPoint(at.X - 2, at.Y - 2));
             second->SetText("Radon");
             auto heard = std::make_shared<int>(0);
             second->OnClick = [heard](auto&&...) { ++*heard; };
             return [heard] { EXPECT_EQ(*heard, 1) << "the second box heard the press"; };
         }},
        {"rectangle",
         [](ToolChart& app, TPoint at) -> std::function<void()> {
             AddToolAt<TRectangleTool>(app, TPoint(at.X - 20, at.Y - 20));
             // The check reads the chart's zoom, which must not be active: the press went to the
             // rectangle under it rather than starting a zoom.
             return [&app] { EXPECT_FALSE(app.chart->Zoom()->Active) << "the rectangle took it"; };
         }},
    };
    for (const Next& next : kNext) {
        SCOPED_TRACE(next.name);
        ToolChart app;
        const TRect& r = app.chart->ChartRect;
        const TPoint at((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        // The first annotation frees itself from its own click handler, so only the tool after it
        // is left to handle the rest of the press.
        auto* first = AddToolAt<TAnnotationTool>(app, TPoint(at.X - 4, at.Y - 4));
        first->SetText("Radon");
        first->OnClick = [first](auto&&...) { TObject::Free(first); };
        const std::function<void()> check = next.add(app, at);
        // Painted after both tools are in place, so both boxes are laid out under the press.
        app.Paint();
        app.Down(at);
        // Once the press is handled, only the second tool remains, and its check must show that it
        // got the press.
        EXPECT_EQ(app.chart->Tools->Count(), 1);
        check();
        app.Up(at);
    }
}

// Both cursors are placed by the first drawing, and the first frees itself from its change
// handler. The second must still be placed once, and only it remains.
TEST(ToolsAfterAFreedOne, AToolFreedWhileTheChartDrawsLeavesTheDrawingToTheNext) {
    ToolChart app;
    auto* first = new TCursorTool(app.owner);
    app.chart->Tools->Add(first);
    first->OnChange = [first](auto&&...) { TObject::Free(first); };
    auto* second = new TCursorTool(app.owner);
    app.chart->Tools->Add(second);
    int placed = 0;
    second->OnChange = [&placed](auto&&...) { ++placed; };
    auto bitmap = FilledBitmap(640, 420, clWhite);
    app.chart->Draw(bitmap->Canvas(), Rect(0, 0, 640, 420));
    EXPECT_EQ(app.chart->Tools->Count(), 1);
    EXPECT_EQ(placed, 1) << "the second cursor was placed";
}

}  // namespace
