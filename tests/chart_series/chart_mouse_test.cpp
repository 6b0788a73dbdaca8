// The chart's mouse handling driven by window messages: zoom and undo by left drags, scrolling
// by right drags, the wheel, legend check boxes, click events, and hit tests after the chart was
// drawn elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PieSeries.h"
#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

class ChartMouseTest : public ::testing::Test {
protected:
    // Integer midpoint of the chart rectangle; a Left of 40 and a Right of 641 give X = 681 / 2 =
    // 340, the half pixel dropped.
    TPoint Centre() const {
        const TRect r = app.chart->ChartRect;
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    AppChart app;
    // Declared after app because in-class initialisers run in declaration order, so bottom and
    // left read a chart that already exists; every test gets a fresh chart.
    TChartAxis* bottom = app.chart->BottomAxis;
    TChartAxis* left = app.chart->LeftAxis;
};

TEST_F(ChartMouseTest, LeftDragZoomsOnlyBeyondSixteenPixels) {
    const TPoint c = Centre();
    // The drag spans 16 pixels across and 40 down, yet no zoom starts, so in this case the
    // horizontal extent decides.
    app.Drag(mbLeft, c, {c.X + 16, c.Y + 40});
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_FALSE(app.chart->IsZoomed);
    // The baseline range is read after a paint, so it is the range on screen before the zoom.
    app.Paint();
    const double min = bottom->Minimum(), max = bottom->Maximum();
    app.Drag(mbLeft, c, {c.X + 17, c.Y + 40});
    EXPECT_TRUE(app.chart->IsZoomed);
    EXPECT_FALSE(bottom->Automatic());
    EXPECT_GT(bottom->Minimum(), min);
    EXPECT_LT(bottom->Maximum(), max);
    // The zoom rectangle is no longer active once the button is up; only IsZoomed remembers that a
    // zoom happened.
    EXPECT_FALSE(app.chart->Zoom()->Active);
}

// A descendant takes over how the released zoom rectangle becomes axis ranges.
TEST_F(ChartMouseTest, ADescendantTurnsTheZoomRectangleIntoRanges) {
    TRect zoomed;
    app.chart->OnCalcZoomPoints = [&] {
        TPlotZoom* zoom = app.chart->Zoom();
        zoomed = Rect(zoom->X0, zoom->Y0, zoom->X1, zoom->Y1);
    };
    const TPoint c = Centre();
    app.Drag(mbLeft, c, {c.X + 17, c.Y + 40});
    // The rectangle arrives in pixels, from the press point to the release point, exactly as
    // dragged.
    EXPECT_EQ(zoomed, Rect(c.X, c.Y, c.X + 17, c.Y + 40));
    EXPECT_TRUE(bottom->Automatic()) << "the descendant set no range";
}

// A legend left out of a drawing (no active series, no check boxes) takes no click where it
// was drawn before.
TEST_F(ChartMouseTest, ALegendThatIsNoLongerDrawnTakesNoClicks) {
    // With check boxes off, whether the legend is drawn depends only on whether any series is
    // active.
    app.chart->Legend()->SetCheckBoxes(false);
    app.Paint();
    const TPoint item = app.CheckBoxCentre(0);
    // CheckBoxCentre gives an X of -1 when it finds no such item.
    ASSERT_NE(item.X, -1);
    TChartClickedPart part;
    app.chart->CalcClickedPart(item, part);
    ASSERT_EQ(part.Part, cpLegend);
    // Every line series and the point series are switched off, so no active series is left to draw
    // a legend for.
    for (TLineSeries* series : app.lines) series->SetActive(false);
    app.points->SetActive(false);
    app.Paint();
    // The hit test goes by the last paint, which drew no legend.
    app.chart->CalcClickedPart(item, part);
    EXPECT_NE(part.Part, cpLegend);
}

TEST_F(ChartMouseTest, ReverseDragUndoesEveryZoomAtOnce) {
    int undos = 0;
    app.chart->OnUndoZoom = [&](TObject*) { ++undos; };
    const double min = bottom->Minimum(), max = bottom->Maximum();
    const TPoint c = Centre();
    // The first zoom uses a 200 by 160 box around the centre; the second zooms into a 100 by 80
    // box inside that view.
    app.Drag(mbLeft, {c.X - 100, c.Y - 80}, {c.X + 100, c.Y + 80});
    app.Paint();
    app.Drag(mbLeft, {c.X - 50, c.Y - 40}, {c.X + 50, c.Y + 40});
    app.Paint();
    // After two nested zooms the bottom range is less than half of the automatic one.
    EXPECT_LT(bottom->Maximum() - bottom->Minimum(), (max - min) / 2);
    // Dragging from bottom right to top left is the undo gesture; one such drag undoes both zooms
    // and fires OnUndoZoom once.
    app.Drag(mbLeft, {c.X + 50, c.Y + 40}, {c.X - 50, c.Y - 40});
    EXPECT_EQ(undos, 1);
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_TRUE(left->AutomaticMinimum());
    // Only after a paint do the automatic ranges equal the ones measured before any zoom.
    app.Paint();
    EXPECT_DOUBLE_EQ(bottom->Minimum(), min);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), max);
}

// The scales from before the first zoom stay saved while the series are refilled; only an
// undo drops them.
TEST_F(ChartMouseTest, ClearingTheSeriesKeepsTheSavedScalesUntilAnUndo) {
    const TPoint c = Centre();
    // The first zoom saves the scales it replaces.
    app.Drag(mbLeft, {c.X - 100, c.Y - 80}, {c.X + 100, c.Y + 80});
    ASSERT_TRUE(app.chart->ScalesSaved);
    // Refilling the series does not drop the saved scales.
    for (TLineSeries* series : app.lines) series->Clear();
    EXPECT_TRUE(app.chart->ScalesSaved);
    EXPECT_FALSE(app.chart->SavedScales.empty());
    // UndoZoom both restores automatic ranges and empties the saved list.
    app.chart->UndoZoom();
    EXPECT_FALSE(app.chart->ScalesSaved);
    EXPECT_TRUE(app.chart->SavedScales.empty());
    EXPECT_TRUE(bottom->Automatic());
}

TEST_F(ChartMouseTest, RightDragScrollsAndReportsEveryMove) {
    int scrolls = 0;
    app.chart->OnScroll = [&](TObject*) { ++scrolls; };
    const TPoint c = Centre();
    const double min = bottom->Minimum();
    // A 40-pixel right drag to the left moves the bottom range towards higher values.
    app.Drag(mbRight, c, {c.X - 40, c.Y});
    EXPECT_GT(bottom->Minimum(), min) << "dragging left shows later times";
    EXPECT_GT(scrolls, 0);
    app.Paint();

    // The counter is reset so the second drag's reports are counted alone.
    scrolls = 0;
    // The handler refuses the move for every axis offered.
    app.chart->OnAllowScroll = [](TChartAxis*, double&, double&, bool& allow) { allow = false; };
    const double held = bottom->Minimum();
    app.Drag(mbRight, c, {c.X - 40, c.Y + 20});
    // OnScroll still fires for each move although every axis refused it and the range stays where
    // it was.
    EXPECT_EQ(scrolls, 4) << "refused moves are reported too";
    EXPECT_DOUBLE_EQ(bottom->Minimum(), held);
}

// Without series, or with only a series that uses no axes (a pie), a left or right drag in the
// chart rectangle starts neither a zoom nor a scroll.
TEST_F(ChartMouseTest, WithoutSeriesOnAxesNeitherZoomNorScrollStarts) {
    // The first pass runs with no series at all; the second adds a pie, which uses no axes.
    app.chart->RemoveAllSeries();
    for (bool pie : {false, true}) {
        SCOPED_TRACE(pie);
        if (pie) {
            auto* slices = new TPieSeries(app.owner);
            slices->AddPie(30);
            slices->AddPie(70);
            app.chart->AddSeries(slices);
        }
        app.Paint();
        const TPoint c = Centre();
        for (TMouseButton button : {mbLeft, mbRight}) {
            const UINT down = button == mbLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
            // Only the press is sent first, so zoom and panning state are checked while the button
            // is still down.
            SendMessageA(app.Window(), down, button == mbLeft ? MK_LBUTTON : MK_RBUTTON,
                         MAKELPARAM(c.X, c.Y));
            EXPECT_FALSE(app.chart->Zoom()->Active) << button;
            EXPECT_FALSE(app.chart->Panning->Active) << button;
            // The release ends the gesture before the next button is tried.
            SendMessageA(app.Window(), button == mbLeft ? WM_LBUTTONUP : WM_RBUTTONUP, 0,
                         MAKELPARAM(c.X, c.Y));
        }
    }
}

// ZoomPercent narrows (above 100) or widens (below) every axis' range measured from its series
// by (max - min) x (percent - 100) / 100 at both ends, as a zoom (the top axis, which no series
// uses, has an empty range to keep).
TEST_F(ChartMouseTest, ZoomPercentMovesBothEndsOfEveryAxis) {
    // The top axis is left out, since no series uses it and it has only an empty range to keep.
    TChartAxis* const axes[] = {left, app.chart->RightAxis, bottom};
    for (double percent : {120.0, 80.0}) {
        SCOPED_TRACE(percent);
        // Undoing first restores automatic ranges, so the 80% pass is measured from the series and
        // not from the 120% zoom.
        app.chart->UndoZoom();
        app.Paint();
        std::vector<std::pair<double, double>> expected;
        for (TChartAxis* axis : axes) {
            double min = axis->Minimum(), max = axis->Maximum();
            // CalcMinMax replaces min and max with the range the series span.
            axis->CalcMinMax(min, max);
            // For a range of 0 to 100, 120% gives a delta of 20 and an expected 20 to 80; 80%
            // gives a delta of -20 and -20 to 120.
            const double delta = (max - min) * (percent - 100) * 0.01;
            expected.push_back({min + delta, max - delta});
        }
        int zooms = 0;
        app.chart->OnZoom = [&](TObject*) { ++zooms; };
        app.chart->ZoomPercent(percent);
        // One ZoomPercent call raises OnZoom once, however many axes it changes.
        EXPECT_EQ(zooms, 1);
        EXPECT_TRUE(app.chart->ScalesSaved);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_DOUBLE_EQ(axes[i]->Minimum(), expected[i].first) << i;
            EXPECT_DOUBLE_EQ(axes[i]->Maximum(), expected[i].second) << i;
            EXPECT_FALSE(axes[i]->Automatic()) << i;
        }
    }
}

// An animated zoom draws AnimatedSteps - 1 intermediate views, each a third of the way left
// to go, and ends on the exact range.
TEST_F(ChartMouseTest, AnAnimatedZoomClosesInByThirds) {
    app.chart->Zoom()->Animated = true;
    app.chart->Zoom()->AnimatedSteps = 4;
    double min = bottom->Minimum(), max = bottom->Maximum();
    // The target lies a quarter of the range in from each end.
    const double targetMin = min + (max - min) / 4, targetMax = max - (max - min) / 4;
    std::vector<std::pair<double, double>> drawn;
    // Each intermediate view and the final view is drawn through OnAfterDraw, so every draw is
    // recorded.
    app.chart->OnAfterDraw = [&](TObject*) {
        drawn.push_back({bottom->Minimum(), bottom->Maximum()});
    };
    // The left, right and top axes are given their current ranges, so only the bottom axis moves.
    app.chart->DoZoom(left->Minimum(), left->Maximum(), app.chart->RightAxis->Minimum(),
                      app.chart->RightAxis->Maximum(), app.chart->TopAxis->Minimum(),
                      app.chart->TopAxis->Maximum(), targetMin, targetMax);
    // Four steps give three intermediate draws.
    ASSERT_EQ(drawn.size(), 3u);
    for (const auto& [drawnMin, drawnMax] : drawn) {
        // For 0 to 100 with target 25 to 75, the minima drawn are 8.333, 13.889 and 17.593, each a
        // third of the way still left; the exact 25 comes after.
        min += (targetMin - min) / 3;
        max += (targetMax - max) / 3;
        EXPECT_DOUBLE_EQ(drawnMin, min);
        EXPECT_DOUBLE_EQ(drawnMax, max);
    }
    EXPECT_DOUBLE_EQ(bottom->Minimum(), targetMin);
    EXPECT_DOUBLE_EQ(bottom->Maximum(), targetMax);
}

// DoZoom takes the new ranges of the left, right, top and bottom axes, in that order.
TEST_F(ChartMouseTest, DoZoomGivesEachAxisItsOwnRange) {
    TChart* chart = app.chart;
    // The arguments come in minimum and maximum pairs for the left, right, top and bottom axes.
    chart->DoZoom(1, 2, 3, 4, 5, 6, 7, 8);
    const struct {
        TChartAxis* axis;
        double min, max;
    } expected[] = {{chart->LeftAxis, 1, 2},
                    {chart->RightAxis, 3, 4},
                    {chart->TopAxis, 5, 6},
                    {chart->BottomAxis, 7, 8}};
    for (const auto& row : expected) {
        // The axis title, or its side name, labels a failing row.
        SCOPED_TRACE(chart->AxisTitleOrName(row.axis).c_str());
        EXPECT_DOUBLE_EQ(row.axis->Minimum(), row.min);
        EXPECT_DOUBLE_EQ(row.axis->Maximum(), row.max);
    }
}

// Every axis along a scroll is offered the move, also one whose range the move does not shift
// (the top axis, which no series uses).
TEST_F(ChartMouseTest, EveryAxisAlongTheScrollIsOfferedTheMove) {
    TChartAxis* top = app.chart->TopAxis;
    const TPoint c = Centre();
    // Both pixels give the same value on the top axis, so this move shifts nothing there.
    ASSERT_EQ(top->CalcPosPoint(c.X), top->CalcPosPoint(c.X - 20));
    std::vector<TChartAxis*> offered;
    app.chart->OnAllowScroll = [&](TChartAxis* axis, double&, double&, bool&) {
        offered.push_back(axis);
    };
    // A single press, one 20-pixel move to the left and a release make up the scroll.
    SendMessageA(app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.X, c.Y));
    SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(c.X - 20, c.Y));
    SendMessageA(app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(c.X - 20, c.Y));
    // Each axis along the move is offered it exactly once.
    EXPECT_EQ(std::count(offered.begin(), offered.end(), bottom), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), top), 1);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), left), 0) << "no vertical move";
}

TEST_F(ChartMouseTest, ScrollingInStepsMovesAsFarAsOneMove) {
    const TPoint c = Centre();
    const double min = bottom->Minimum();
    // One 40-pixel move measures the reference distance.
    SendMessageA(app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.X, c.Y));
    SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(c.X - 40, c.Y));
    SendMessageA(app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(c.X - 40, c.Y));
    const double oneMove = bottom->Minimum() - min;
    // UndoZoom also takes back the scroll, and the paint recomputes the automatic range.
    app.chart->UndoZoom();
    app.Paint();
    ASSERT_DOUBLE_EQ(bottom->Minimum(), min);
    SendMessageA(app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.X, c.Y));
    // The same 40 pixels are covered in four 10-pixel steps.
    for (int x : {c.X - 10, c.X - 20, c.X - 30, c.X - 40})
        SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(x, c.Y));
    // The drag is kept start top-left of end: the earlier end became its start.
    EXPECT_EQ(app.chart->Panning->X0, c.X - 30);
    SendMessageA(app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(c.X - 40, c.Y));
    // The tolerance is relative, since four summed steps may round a little differently from one
    // move.
    EXPECT_NEAR(bottom->Minimum() - min, oneMove, std::abs(oneMove) * 1e-9);
}

TEST_F(ChartMouseTest, ScrollingStopsWhenThePointerLeavesTheChartRectangle) {
    const TPoint c = Centre();
    const TRect r = app.chart->ChartRect;
    SendMessageA(app.Window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(c.X, c.Y));
    SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(c.X - 20, c.Y));
    const double afterMove = bottom->Minimum();
    // Moving 5 pixels left of the chart rectangle ends panning while the button is still down.
    SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(r.Left - 5, c.Y));
    EXPECT_FALSE(app.chart->Panning->Active);
    // Coming back inside does not resume scrolling, so this move changes nothing.
    SendMessageA(app.Window(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(c.X - 60, c.Y));
    SendMessageA(app.Window(), WM_RBUTTONUP, 0, MAKELPARAM(c.X - 60, c.Y));
    EXPECT_DOUBLE_EQ(bottom->Minimum(), afterMove);
}

TEST_F(ChartMouseTest, WheelScrollsTheVerticalAxesByThreePercent) {
    const double min = left->Minimum(), max = left->Maximum();
    // For a range of 0 to 200, one notch moves both ends by 6.
    const double step = (max - min) * 3 / 100;
    // A negative notch raises both ends of the left axis by the step.
    SendMessageA(app.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_NEAR(left->Minimum(), min + step, 1e-9);
    EXPECT_NEAR(left->Maximum(), max + step, 1e-9);
    // PlotUseMouseWheel is global, so it is switched back on at once to keep later tests
    // unaffected.
    PlotUseMouseWheel = false;
    SendMessageA(app.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    PlotUseMouseWheel = true;
    // The notch sent while the wheel was off left the range unchanged.
    EXPECT_NEAR(left->Minimum(), min + step, 1e-9);
}

TEST_F(ChartMouseTest, LegendCheckBoxTogglesTheSeriesWithoutZooming) {
    int clicks = 0;
    app.chart->OnClickLegend = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { ++clicks; };
    // Legend item 2 belongs to line series 2.
    const TPoint box = app.CheckBoxCentre(2);
    ASSERT_GE(box.X, 0);
    // The click on the box toggles the series, fires OnClickLegend and starts no zoom.
    app.Click(box);
    EXPECT_FALSE(app.lines[2]->Active());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(app.chart->Zoom()->Active);
    EXPECT_FALSE(app.chart->IsZoomed);
    app.Paint();
    // The deactivated series keeps its legend item, now shown unchecked.
    EXPECT_EQ(app.chart->Legend()->ItemCount, 6) << "the item stays, unchecked";
    // The position is read again after the repaint.
    app.Click(app.CheckBoxCentre(2));
    EXPECT_TRUE(app.lines[2]->Active());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ChartMouseTest, ClicksAfterDrawingElsewhereUseTheScreenLayout) {
    const TPoint box = app.CheckBoxCentre(4);
    ASSERT_GE(box.X, 0);
    // The chart is drawn once at a different size onto an off-screen bitmap.
    std::unique_ptr<TBitmap> report = FilledBitmap(1400, 900, clWhite);
    app.chart->Draw(report->Canvas(), Rect(0, 0, 1400, 900));
    // The click still hits the screen position of item 4, so drawing elsewhere left the screen
    // layout in place.
    app.Click(box);
    EXPECT_FALSE(app.lines[4]->Active());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(app.lines[i]->Active()) << i;
}

TEST_F(ChartMouseTest, BackgroundHearsOfAClickOnce) {
    int backgrounds = 0;
    app.chart->OnClickBackground = [&](TCustomChart* chart, TMouseButton, TShiftState, int, int) {
        ++backgrounds;
        // Clearing MouseHandled does not make the chart report the background a second time.
        chart->MouseHandled = false;
    };
    app.Click(Centre());
    EXPECT_EQ(backgrounds, 1);
}

// A series' click handler, or its symbol's click handler, may free the series it was called
// for: the chart then passes the series on to no handler, and the click, handled by the series,
// reaches neither the background nor a zoom.
TEST_F(ChartMouseTest, ASeriesFreedByItsOwnClickHandlerIsPassedOnToNobody) {
    TChartSeries* const clicked[] = {app.lines[0], app.points};
    std::vector<TPoint> at;
    for (TChartSeries* series : clicked) {
        // Each target is the pixel of point 2 in its series.
        at.push_back({series->CalcXPos(2), series->CalcYPos(2)});
        TChartClickedPart part;
        app.chart->CalcClickedPart(at.back(), part);
        // Each click is checked to hit only the series it is meant for.
        ASSERT_EQ(part.Series, series) << "only the series under the point";
    }
    std::vector<TChartSeries*> passed;
    app.chart->OnClickSeries = [&](TCustomChart*, TChartSeries* series, int, TMouseButton,
                                   TShiftState, int, int) { passed.push_back(series); };
    int backgrounds = 0;
    app.chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
        ++backgrounds;
    };
    int freed = 0;
    app.lines[0]->OnClick = [&freed](TChartSeries* series, int, TMouseButton, TShiftState, int,
                                     int) {
        // The series frees itself inside its own handler.
        series->Free();
        ++freed;
    };
    // The point series is freed from its symbol's click handler instead.
    app.points->OnClickPointer = [&freed](TCustomSeries* series, int, int, int) {
        series->Free();
        ++freed;
    };
    for (const TPoint& p : at) {
        // The count is taken before each click so that exactly one series goes per click.
        const int count = app.chart->SeriesCount();
        SendMessageA(app.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        // A press on a series starts no zoom.
        EXPECT_FALSE(app.chart->Zoom()->Active);
        SendMessageA(app.Window(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        EXPECT_EQ(app.chart->SeriesCount(), count - 1);
        EXPECT_TRUE(passed.empty());
        EXPECT_EQ(backgrounds, 0);
    }
    // Both handlers ran once, each freeing its series.
    EXPECT_EQ(freed, 2);
}

TEST_F(ChartMouseTest, TitleClickStartsAZoomUnlessItsHandlerKeepsIt) {
    // The title's drawn bounds give the point to click.
    const TRect t = app.chart->Title()->ShapeBounds;
    const TPoint p{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
    SendMessageA(app.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    // Without a title handler, a press on the title starts a zoom like a press on the background.
    EXPECT_TRUE(app.chart->Zoom()->Active);
    SendMessageA(app.Window(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    int titles = 0;
    // Only clicks reported for the chart's own title are counted.
    app.chart->OnClickTitle = [&](TCustomChart*, TChartTitle* title, TMouseButton, TShiftState,
                                  int, int) { titles += title == app.chart->Title(); };
    SendMessageA(app.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    // With a title handler present, the press keeps the zoom from starting.
    EXPECT_FALSE(app.chart->Zoom()->Active);
    SendMessageA(app.Window(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    EXPECT_EQ(titles, 1);
}

TEST(ChartNames, UntitledAxesAreNamedBySide) {
    BitmapChart drawn;
    EXPECT_STREQ(drawn.chart->AxisTitleOrName(drawn.chart->RightAxis).c_str(), "Right Axis");
    EXPECT_STREQ(drawn.chart->AxisTitleOrName(drawn.chart->BottomAxis).c_str(), "Bottom Axis");
    // A title caption, once set, takes the place of the side name.
    drawn.chart->LeftAxis->Title()->SetCaption("Bq/m3");
    EXPECT_STREQ(drawn.chart->AxisTitleOrName(drawn.chart->LeftAxis).c_str(), "Bq/m3");
}

// A series moves one place up or down the list; the first does not move up, the last not
// down, and a series of no list has no place to move from.
TEST(ChartSeriesOrder, UpAndDownExchangeNeighbours) {
    BitmapChart drawn;
    TChart* chart = drawn.chart;
    auto* first = new TLineSeries(drawn.owner);
    auto* second = new TLineSeries(drawn.owner);
    chart->AddSeries(first);
    chart->AddSeries(second);
    // The first series does not move up.
    chart->SeriesUp(first);
    EXPECT_EQ(chart->GetSeries(0), first);
    // The last series does not move down.
    chart->SeriesDown(second);
    EXPECT_EQ(chart->GetSeries(1), second);
    // Moving the second series up exchanges it with the first.
    chart->SeriesUp(second);
    EXPECT_EQ(chart->GetSeries(0), second);
    chart->SeriesDown(second);
    EXPECT_EQ(chart->GetSeries(1), second);
    // This series is never added to the chart.
    auto* elsewhere = new TLineSeries(drawn.owner);
    // Moving up a series of no list throws nothing and changes nothing.
    chart->SeriesUp(elsewhere);
    // Moving it down raises EListError.
    EXPECT_THROW(chart->SeriesDown(elsewhere), EListError);
    // The failed moves left the order as it was.
    EXPECT_EQ(chart->GetSeries(0), first);
    EXPECT_EQ(chart->GetSeries(1), second);
}

}  // namespace
