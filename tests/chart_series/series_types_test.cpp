// Area and fast line series, colour palettes and theme, and the series type registry with the
// series operations.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "AreaSeries.h"
#include "BarSeries.h"
#include "ChartPalettes.h"
#include "ChartRegistry.h"
#include "FastLineSeries.h"
#include "NearestTool.h"
#include "PlotSources.h"
#include "RotateTool.h"
#include "chart_fixture.h"
#include "chart_test_support.h"
#include "raised_by.h"
#include "cl_filer.h"
#include "cl_streams.h"

namespace {

// Logs pen moves and line ends too, while Recording is set.
class PathCanvas : public CallLogCanvas {
public:
    explicit PathCanvas(CallLog* log) : CallLogCanvas(log) {}
    // Records the move before passing it on to the base canvas, so logging never stops the pen
    // from actually moving.
    void MoveTo(int x, int y) override {
        if (Recording) Log->push_back(CallText("MoveTo", {x, y}));
        CallLogCanvas::MoveTo(x, y);
    }
    void LineTo(int x, int y) override {
        if (Recording) Log->push_back(CallText("LineTo", {x, y}));
        CallLogCanvas::LineTo(x, y);
    }
    // Set and cleared by the BeforeDrawValues and AfterDrawValues hooks that the fixture installs,
    // so pen moves and line ends are logged only while a series draws its own values.
    bool Recording = false;
};

// Each test gets a 400 by 300 bitmap chart with the legend hidden, and the logging canvas
// installed as the chart's internal canvas, so every drawing call the chart makes passes through
// it.
class SeriesTypesTest : public ::testing::Test {
protected:
    // The legend is hidden so that its symbol drawing does not add entries to the call log.
    void SetUp() override {
        drawn.chart->Legend()->SetVisible(false);
        drawn.chart->SetInternalCanvas(canvas);
    }
    // Builds a series of type T whose x values start at 0 and grow by step for each value. For
    // example, {20, 25, 30} with the default step gives the points (0,20), (1,25), (2,30). The
    // hooks switch the canvas's Recording flag on only around this series' value drawing.
    template <class T>
    T* Add(std::initializer_list<double> values, double step = 1) {
        auto* series = new T(drawn.owner);
        double x = 0;
        for (double v : values) {
            series->AddXY(x, v);
            x += step;
        }
        drawn.chart->AddSeries(series);
        series->BeforeDrawValues = [this](TObject*) { canvas->Recording = true; };
        series->AfterDrawValues = [this](TObject*) { canvas->Recording = false; };
        return series;
    }
    // Clears the log before drawing, so each check sees only the calls made by the latest render.
    void Render() {
        log.clear();
        drawn.Render();
    }
    BitmapChart drawn{400, 300};
    CallLog log;
    PathCanvas* canvas = new PathCanvas(&log);
};

// With UseOrigin set and Origin 10, the lowest value the series reports is the origin rather than
// its smallest point, 20. Three points give two strips, one for each pair of neighbours, so two
// polygons are expected.
TEST_F(SeriesTypesTest, AreaReachesDownToItsOwnOrigin) {
    TAreaSeries* area = Add<TAreaSeries>({20, 25, 30});
    area->SetUseOrigin(true);
    area->SetOrigin(10);
    EXPECT_DOUBLE_EQ(area->MinYValue(), 10);
    Render();
    const CallLog polygons = CallsStartingWith(log, "Polygon(");
    ASSERT_EQ(polygons.size(), 2u);
    const int origin = area->CalcYPosValue(10);
    // The polygon's coordinate list ends with a vertex on the origin's pixel row, which shows that
    // the fill reaches down to value 10 and not to the axis bottom.
    EXPECT_NE(polygons[0].find("," + std::to_string(origin) + ")"), std::string::npos)
        << polygons[0];
}

// A horizontal area with two points makes a single strip. Its polygon runs from the origin column
// at the first point's row, through both points, and back to the origin column at the second
// point's row, in that order.
TEST_F(SeriesTypesTest, HorizontalAreaFillsFromTheLeftEdgeToItsPoints) {
    auto* area = new THorizAreaSeries(drawn.owner);
    area->AddXY(2, 0);
    area->AddXY(4, 1);
    drawn.chart->AddSeries(area);
    area->BeforeDrawValues = [this](TObject*) { canvas->Recording = true; };
    area->AfterDrawValues = [this](TObject*) { canvas->Recording = false; };
    Render();
    const CallLog polygons = CallsStartingWith(log, "Polygon(");
    ASSERT_EQ(polygons.size(), 1u);
    const int origin = area->GetOriginPos(0);
    auto at = [&](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    const std::string expected = "Polygon(" + at(origin, area->CalcYPos(0)) + "," +
                                 at(area->CalcXPos(0), area->CalcYPos(0)) + "," +
                                 at(area->CalcXPos(1), area->CalcYPos(1)) + "," +
                                 at(origin, area->CalcYPos(1)) + ")";
    EXPECT_EQ(polygons[0], expected);
}

// A click inside an area strip, well away from its line, finds the strip's first point in
// either direction: the strip reaches from the points to their origins across the values.
TEST_F(SeriesTypesTest, AClickInsideTheStripFindsItsFirstPointInEitherDirection) {
    // Each pass draws one strip of two points whose value is 8, on a value axis fixed to 0..10, so
    // the line sits well away from the origin edge.
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        drawn.chart->RemoveAllSeries();
        TAreaSeries* area = horizontal ? new THorizAreaSeries(drawn.owner)
                                       : new TAreaSeries(drawn.owner);
        area->AddXY(horizontal ? 8 : 0, horizontal ? 0 : 8);
        area->AddXY(horizontal ? 8 : 1, horizontal ? 1 : 8);
        drawn.chart->AddSeries(area);
        (horizontal ? drawn.chart->BottomAxis : drawn.chart->LeftAxis)->SetMinMax(0, 10);
        Render();
        const int origin = area->GetOriginPos(0);
        const int acrossMid = horizontal ? (area->CalcYPos(0) + area->CalcYPos(1)) / 2
                                         : (area->CalcXPos(0) + area->CalcXPos(1)) / 2;
        // Screen y grows downward, so "inside the strip near the origin" means 3 pixels above the
        // origin for a vertical area and 3 pixels to the right of it for a horizontal one.
        const int nearOrigin = horizontal ? origin + 3 : origin - 3;
        // The click lands halfway between the two points across the strip, far from the line at
        // value 8, yet it still reports point 0.
        EXPECT_EQ(horizontal ? area->Clicked(nearOrigin, acrossMid)
                             : area->Clicked(acrossMid, nearOrigin),
                  0);
    }
}

// A stair step of a vertical area is a rectangle from the previous point to one pixel past the
// point, between the level and the origin; a horizontal one from the origin to one pixel past
// the level, and from one pixel past the previous point to the point. The level and origin are
// the previous point's, or the point's with inverted stairs.
TEST_F(SeriesTypesTest, StairStepsFollowTheirSeriesDirection) {
    for (const bool horizontal : {false, true}) {
        for (const bool inverted : {false, true}) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal" : "vertical") +
                         (inverted ? ", inverted" : ""));
            drawn.chart->RemoveAllSeries();
            TAreaSeries* area = horizontal ? new THorizAreaSeries(drawn.owner)
                                           : new TAreaSeries(drawn.owner);
            area->AddXY(horizontal ? 6 : 0, horizontal ? 0 : 6);
            area->AddXY(horizontal ? 8 : 1, horizontal ? 1 : 8);
            area->SetStairs(true);
            area->SetInvertedStairs(inverted);
            drawn.chart->AddSeries(area);
            (horizontal ? drawn.chart->BottomAxis : drawn.chart->LeftAxis)->SetMinMax(0, 10);
            area->BeforeDrawValues = [this](TObject*) { canvas->Recording = true; };
            area->AfterDrawValues = [this](TObject*) { canvas->Recording = false; };
            Render();
            // The point that supplies the level and the origin is point 0 for plain stairs and
            // point 1 for inverted stairs.
            const int step = inverted ? 1 : 0;
            const int px = area->CalcXPos(0), py = area->CalcYPos(0);
            const int x = area->CalcXPos(1), y = area->CalcYPos(1);
            const int origin = area->GetOriginPos(step);
            std::string expected;
            if (horizontal) {
                // For a horizontal area the rectangle spans from the origin column to one pixel
                // past the level point's x. Vertically it spans from one row below the previous
                // point's row to the point's row, taking the smaller row as the top.
                const int level = area->CalcXPos(step) + 1;
                expected = CallText("Rectangle", {origin, Min(py + 1, y), level, Max(py + 1, y)});
            } else {
                // For a vertical area the rectangle spans from the previous point's column to one
                // pixel past the point's column. Vertically it spans between the level row and the
                // origin row, whichever of the two is higher.
                const int level = area->CalcYPos(step);
                expected =
                    CallText("Rectangle", {px, Min(level, origin), x + 1, Max(level, origin)});
            }
            // Stairs are drawn as rectangles only. A polygon in the log would mean the sloped
            // strip was drawn as well.
            EXPECT_TRUE(CallsStartingWith(log, "Polygon(").empty());
            // FirstCall returns a negative index when the expected rectangle never appears, and
            // the rectangles actually drawn are printed to help find the mismatch.
            EXPECT_GE(FirstCall(log, expected), 0) << ::testing::PrintToString(
                CallsStartingWith(log, "Rectangle("));
        }
    }
}

// Setting the mode on the upper series alone is enough for the lower series to report it too. Per
// x the values sum to 1 + 3 = 4, so the lower series tops out at 1/4 = 25 percent, and the upper
// series starts at 25 and reaches 100.
TEST_F(SeriesTypesTest, StackedHundredPercentAreasShareTheHeight) {
    TAreaSeries* lower = Add<TAreaSeries>({1, 1});
    TAreaSeries* upper = Add<TAreaSeries>({3, 3});
    upper->SetMultiArea(maStacked100);
    EXPECT_EQ(lower->MultiArea(), maStacked100);
    Render();
    EXPECT_EQ(lower->CalcYPos(0), lower->CalcYPosValue(25));
    EXPECT_EQ(upper->GetOriginPos(0), upper->CalcYPosValue(25));
    EXPECT_EQ(upper->CalcYPos(0), upper->CalcYPosValue(100));
}

// A null at index 2 of five points removes the two strips that touch it (1 to 2 and 2 to 3). Only
// the strips 0 to 1 and 3 to 4 remain, which gives two polygons.
TEST_F(SeriesTypesTest, NullPointLeavesAGapInTheArea) {
    TAreaSeries* area = Add<TAreaSeries>({1, 2, 3, 4, 5});
    area->SetNull(2);
    Render();
    EXPECT_EQ(CallsStartingWith(log, "Polygon(").size(), 2u);
}

// An area series of four points drawn with distinct colours: blue line, green area lines.
class AreaPixelsTest : public ::testing::Test {
protected:
    // Legend and grids are hidden so that pixel probes see only the series. The x values are the
    // running count, so the points are (0,4), (1,8), (2,2), (3,2).
    void SetUp() override {
        drawn.chart->Legend()->SetVisible(false);
        drawn.chart->LeftAxis->Grid()->SetVisible(false);
        drawn.chart->BottomAxis->Grid()->SetVisible(false);
        area = new TAreaSeries(drawn.owner);
        for (double v : {4.0, 8.0, 2.0, 2.0}) area->AddXY(area->Count(), v);
        area->SetSeriesColor(clRed);
        area->LinePen()->SetColor(clBlue);
        area->AreaLinesPen()->SetColor(clLime);
        drawn.chart->AddSeries(area);
    }
    // Reads straight from the bitmap the chart rendered into.
    COLORREF Pixel(int x, int y) { return GetPixel(drawn.bitmap->Canvas()->Handle(), x, y); }
    TPoint At(int index) { return {area->CalcXPos(index), area->CalcYPos(index)}; }

    BitmapChart drawn{400, 300};
    TAreaSeries* area;
};

// Point a is at 4, b at 8, and c at 2. The tread sits on the first step's level between a and b.
// The riser is in c's column between b's level and c's lower level.
TEST_F(AreaPixelsTest, StairTopEdgesUseTheLinePenOnlyWithoutAreaLines) {
    area->SetStairs(true);
    drawn.Render();
    const TPoint a = At(0), b = At(1), c = At(2);
    // The tread of the first step at its level; the riser down to the third point (the next
    // strip lies below it and leaves it seen).
    const TPoint tread((a.X + b.X) / 2, a.Y), riser(c.X, (b.Y + c.Y) / 2);
    // While the area lines pen is visible, the first step's top edge is not drawn in the blue line
    // pen.
    EXPECT_NE(Pixel(tread.X, tread.Y), RGB(0, 0, 255));
    area->AreaLinesPen()->SetVisible(false);
    drawn.Render();
    EXPECT_EQ(Pixel(tread.X, tread.Y), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(riser.X, riser.Y), RGB(0, 0, 255));
}

// The legend symbol is filled as the area is: in the area colour, not the series colour.
TEST_F(AreaPixelsTest, TheLegendSymbolTakesTheAreaColour) {
    // The probe is 3 pixels right of the first point, halfway down to the origin, which puts it
    // inside the fill. It shows the area colour yellow is used there.
    area->SetAreaColor(clYellow);
    drawn.chart->Legend()->SetVisible(true);
    drawn.Render();
    const TPoint a = At(0);
    EXPECT_EQ(Pixel(a.X + 3, (a.Y + area->GetOriginPos(0)) / 2), RGB(255, 255, 0));
    // ShapeBounds is the legend's rectangle. It must hold some yellow and no red at all, which
    // shows the symbol is not filled with the series colour.
    const TRect legend = drawn.chart->Legend()->ShapeBounds;
    EXPECT_GT(CountPixels(drawn.bitmap.get(), legend, clYellow), 0);
    EXPECT_EQ(CountPixels(drawn.bitmap.get(), legend, clRed), 0);
}

// A 2-D stair is the rectangle from the previous point to one pixel past the point: its riser is
// drawn in the point's own column, and its bottom edge is the row above the origin, plain or
// with a gradient.
TEST_F(AreaPixelsTest, StairRectanglesEndInThePointsColumnAndAboveTheOrigin) {
    // With points b at 8 and c at 2, the row halfway between them lies above c's lower step. The
    // only thing drawn there is b's step, which ends in c's column, with the background just to
    // its right.
    area->SetStairs(true);
    drawn.Render();
    const TPoint b = At(1), c = At(2);
    const int y = (b.Y + c.Y) / 2;  // above the lower step that follows
    EXPECT_EQ(Pixel(c.X, y), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(c.X + 1, y), RGB(255, 255, 255));
    // With a yellow gradient, a probe in the middle of the second step finds the green edge on the
    // row just above the origin. The origin row itself is neither edge green nor fill yellow.
    area->Gradient()->SetVisible(true);
    area->Gradient()->SetStartColor(clYellow);
    area->Gradient()->SetEndColor(clYellow);
    drawn.Render();
    const int origin = area->GetOriginPos(1), x = (b.X + c.X) / 2;
    EXPECT_EQ(Pixel(x, origin - 1), RGB(0, 255, 0));
    EXPECT_NE(Pixel(x, origin), RGB(0, 255, 0));
    EXPECT_NE(Pixel(x, origin), RGB(255, 255, 0));
}

// An area series type that fills with a gradient of its own.
class OwnGradientArea : public TAreaSeries {
public:
    using TAreaSeries::TAreaSeries;
    // The fill asks for the gradient through this override, so the test turns on only the returned
    // own gradient and never the base Gradient().
    TPlotGradient* GetGradient() const override { return own.get(); }
    // Owned by the series object and released with it.
    std::unique_ptr<TPlotGradient> own = std::make_unique<TPlotGradient>();
};

TEST(AreaGradient, ASeriesTypeMayGiveItsOwnGradient) {
    BitmapChart drawn{400, 300};
    drawn.chart->Legend()->SetVisible(false);
    auto* area = new OwnGradientArea(drawn.owner);
    for (double v : {4.0, 8.0, 2.0}) area->AddXY(area->Count(), v);
    area->SetSeriesColor(clRed);
    area->own->SetVisible(true);
    area->own->SetStartColor(clYellow);
    area->own->SetEndColor(clYellow);
    drawn.chart->AddSeries(area);
    drawn.Render();
    const int x = (area->CalcXPos(0) + area->CalcXPos(1)) / 2;
    // The probe lies between the first two points, halfway from the line down to the origin, which
    // is inside the first strip's fill.
    const int y = (area->CalcYPos(0) + area->GetOriginPos(0)) / 2;
    EXPECT_EQ(GetPixel(drawn.bitmap->Canvas()->Handle(), x, y), RGB(255, 255, 0));
}

TEST_F(AreaPixelsTest, GradientIsOneOverAllStripsAndKeepsThePreviousEdge) {
    // The line pen is hidden so the only green that can appear is the area lines pen. Clear then
    // rebuilds the series with rising values 2, 4, 8.
    area->LinePen()->SetVisible(false);
    area->Gradient()->SetVisible(true);
    area->Gradient()->SetStartColor(clWhite);
    area->Gradient()->SetEndColor(clBlue);
    area->Clear();
    for (double v : {2.0, 4.0, 8.0}) area->AddXY(area->Count(), v);
    drawn.Render();
    const TPoint a = At(0), b = At(1), c = At(2);
    // One height in both strips has one colour: the fill does not restart per strip.
    const int y = area->CalcYPosValue(2.5);
    // Value 2.5 lies below every point, so both strips are filled at that row. Equal colours there
    // show one gradient spans all strips rather than restarting in each.
    EXPECT_EQ(Pixel((a.X + b.X) / 2, y), Pixel((b.X + c.X) / 2, y));
    // The edge at the strip's previous point runs from its value to the origin.
    const int origin = area->GetOriginPos(1);
    // In b's column, halfway between b's value and the origin, the edge is drawn in the area lines
    // green. This shows the edge at each strip's previous point is kept and not painted over.
    EXPECT_EQ(Pixel(b.X, (b.Y + origin) / 2), RGB(0, 255, 0));
}

// A gradient fills an area from its origin up to its line: a flat series, values far above
// the axis' start and a series stacked on another all come out filled, in 2-D and on the front
// plane in 3-D. Red at the origin to yellow at the line over a blue series: a filled pixel has
// full red and no blue, the white background and a plain fill have blue, and the fill grows
// more yellow towards the line.
TEST(AreaGradient, FillsTheWholeAreaFromOriginToLine) {
    // Each case names one layout. stackedOn, when it is not empty, becomes a lower series drawn
    // first, with values stacked on top of it. An axisMax of 0 leaves the left axis automatic.
    const struct {
        const char* name;
        std::vector<double> values, stackedOn;
        double axisMax;  // 0: automatic
        bool view3D;
    } cases[] = {
        {"flat", {5, 5, 5}, {}, 0, false},
        {"above the axis start", {6, 7, 8}, {}, 10, false},
        {"stacked", {3, 1, 3}, {2, 4, 2}, 10, false},
        {"3-D", {6, 7, 8}, {}, 10, true},
        {"3-D stacked", {3, 1, 3}, {2, 4, 2}, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapChart chart;
        chart.chart->SetView3D(c.view3D);
        chart.chart->Legend()->SetVisible(false);
        chart.chart->LeftAxis->Grid()->SetVisible(false);
        std::vector<TAreaSeries*> areas;
        // The lower series, if any, is created before the tested one, so areas holds them in
        // drawing order. Empty value lists are skipped.
        for (const auto* values : {&c.stackedOn, &c.values}) {
            if (values->empty()) continue;
            auto* series = new TAreaSeries(chart.owner);
            for (double v : *values) series->AddXY(series->Count(), v);
            series->SetSeriesColor(clBlue);
            series->LinePen()->SetVisible(false);
            series->AreaLinesPen()->SetVisible(false);
            series->Gradient()->SetVisible(true);
            series->Gradient()->SetStartColor(clRed);
            series->Gradient()->SetEndColor(clYellow);
            chart.chart->AddSeries(series);
            areas.push_back(series);
        }
        // Only the last series gets maStacked. In the stacked cases it sits on the values of the
        // series added before it.
        if (areas.size() > 1) areas.back()->SetMultiArea(maStacked);
        if (c.axisMax > 0) chart.chart->LeftAxis->SetMinMax(0, c.axisMax);
        chart.Render();
        for (size_t i = 0; i < areas.size(); ++i) {
            SCOPED_TRACE("series " + std::to_string(i));
            TAreaSeries* series = areas[i];
            // Halfway between the first two points, a quarter and three quarters of the way
            // from the line down to the origin, on the series' front plane.
            const int x = (series->CalcXPos(0) + series->CalcXPos(1)) / 2;
            const int line = (series->CalcYPos(0) + series->CalcYPos(1)) / 2;
            const int origin = (series->GetOriginPos(0) + series->GetOriginPos(1)) / 2;
            // The gap must exceed 8 pixels so that the quarter and three-quarter probes are at
            // least 2 pixels apart and both land inside the fill.
            ASSERT_GT(origin - line, 8);
            auto pixel = [&](int y) {
                // In 3-D the 2-D point is mapped onto the series' front plane at StartZ before the
                // pixel is read. In 2-D it is read as it is.
                const TPoint at = c.view3D ? chart.chart->InternalCanvas->Calculate3DPosition(
                                                 {x, y}, series->StartZ)
                                           : TPoint{x, y};
                return GetPixel(chart.bitmap->Canvas()->Handle(), at.X, at.Y);
            };
            const COLORREF upper = pixel(line + (origin - line) / 4);
            const COLORREF lower = pixel(origin - (origin - line) / 4);
            // A red-to-yellow gradient keeps full red and no blue all the way across. Blue
            // background, white background, or a plain blue fill would fail these checks.
            for (const COLORREF filled : {upper, lower}) {
                EXPECT_EQ(GetRValue(filled), 255);
                EXPECT_EQ(GetBValue(filled), 0);
            }
            // The upper probe is nearer the line, the yellow end, so it must carry more green than
            // the lower probe.
            EXPECT_GT(GetGValue(upper), GetGValue(lower));
        }
    }
}

TEST_F(SeriesTypesTest, FastLineSkipsPointsOnTheSamePixelColumnOnlyWhenAsked) {
    // The step of 1e-9 puts the three x values within 2e-9 of each other. With the bottom axis
    // fixed to 0..10 they all fall on one pixel column. Without DrawAllPoints no segment is drawn;
    // with it, two LineTo calls join the three points vertically.
    TFastLineSeries* fast = Add<TFastLineSeries>({1, 5, 9}, 1e-9);
    drawn.chart->BottomAxis->SetMinMax(0, 10);
    fast->SetDrawAllPoints(false);
    Render();
    EXPECT_TRUE(CallsStartingWith(log, "LineTo(").empty());
    fast->SetDrawAllPoints(true);
    Render();
    EXPECT_EQ(CallsStartingWith(log, "LineTo(").size(), 2u) << "a vertical line through all";
}

// By default the four points are joined by three segments even though index 2 is null. Once nulls
// are no longer ignored, the path is split into two pieces, each starting with a MoveTo, with two
// segments in total.
TEST_F(SeriesTypesTest, FastLineBreaksAtNullsOnlyWhenNotIgnoringThem) {
    TFastLineSeries* fast = Add<TFastLineSeries>({1, 2, 3, 4});
    fast->SetNull(2);
    Render();
    EXPECT_EQ(CallsStartingWith(log, "LineTo(").size(), 3u);
    fast->SetIgnoreNulls(false);
    Render();
    EXPECT_EQ(CallsStartingWith(log, "LineTo(").size(), 2u);
    EXPECT_EQ(CallsStartingWith(log, "MoveTo(").size(), 2u);
}

TEST_F(SeriesTypesTest, FastLinePenFollowsTheColourAndWidensTheMargins) {
    TFastLineSeries* fast = Add<TFastLineSeries>({1, 2});
    fast->SetSeriesColor(clMaroon);
    EXPECT_EQ(fast->LinePen()->Color(), clMaroon);
    // The expected margin for pen widths 1 to 6, read as expected[w - 1]. Widths 3 and 4 share the
    // margin 3, and widths 5 and 6 share the margin 4.
    const int expected[] = {1, 2, 3, 3, 4, 4};
    for (int w = 1; w <= 6; ++w) {
        fast->LinePen()->SetWidth(w);
        int left = 0, right = 0;
        fast->CalcHorizMargins(left, right);
        EXPECT_EQ(left, expected[w - 1]) << w;
        EXPECT_EQ(right, expected[w - 1]) << w;
    }
}

// A fast line shown on screen, its axes fixed, told to draw new points without a repaint.
class FastLineOnScreen : public ::testing::Test {
protected:
    // Both axes are fixed to 0..20 so that adding a point at x 15 does not rescale the chart and
    // move the earlier pixels.
    void SetUp() override {
        Application->Initialize();
        form->SetBounds(20, 20, 440, 340);
        chart->SetParent(form);
        chart->SetBounds(0, 0, 400, 300);
        chart->SetView3D(false);
        chart->SetBevelOuter(bvNone);
        chart->SetColor(clWhite);
        chart->Legend()->SetVisible(false);
        for (TChartAxis* axis : {chart->BottomAxis, chart->LeftAxis}) {
            axis->SetMinMax(0, 20);
            axis->Grid()->SetVisible(false);
        }
        fast->SetSeriesColor(clRed);
        fast->AddXY(0, 0);
        fast->AddXY(10, 10);
        chart->AddSeries(fast);
        form->Show();
        // The first paint happens before AutoRepaint is switched off, so the two initial points
        // are on screen. Points added afterwards are drawn directly rather than through a repaint.
        Paint();
        fast->SetAutoRepaint(false);
    }
    // The form, chart and fast line were all created with owner as their owner.
    void TearDown() override { TObject::Free(owner); }
    // Processes pending messages, then UpdateWindow forces any pending paint of the chart window
    // to run at once.
    void Paint() {
        Application->ProcessMessages();
        UpdateWindow(chart->Handle());
    }
    // The pixel the window shows, halfway between two values.
    COLORREF ScreenPixel(double x0, double y0, double x1, double y1) {
        const int x = chart->BottomAxis->CalcPosValue((x0 + x1) / 2);
        const int y = chart->LeftAxis->CalcPosValue((y0 + y1) / 2);
        // Each GetDC is paired with a ReleaseDC before returning.
        HDC dc = GetDC(chart->Handle());
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(chart->Handle(), dc);
        return pixel;
    }

    TComponent* owner = new TComponent(nullptr);
    TForm* form = new TForm(owner);
    TChart* chart = new TChart(owner);
    TFastLineSeries* fast = new TFastLineSeries(owner);
};

// A point added without a repaint is announced like any other: its event fires and a series
// fed by the fast line receives it.
TEST_F(FastLineOnScreen, ANewPointReachesTheSeriesItFeeds) {
    TLineSeries* follower = new TLineSeries(owner);
    chart->AddSeries(follower);
    follower->SetDataSource(fast);
    // Setting the data source copies the fast line's two existing points into the follower.
    ASSERT_EQ(follower->Count(), 2);
    int added = -1;
    fast->OnAfterAdd = [&](TChartSeries*, int index) { added = index; };
    fast->AddXY(15, 5);
    // The new point is the third, so its index is 2.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(follower->Count(), 3);
}

// The new segment is drawn on screen at once, and a later paint of the window (one that does not
// come from the chart) still shows it.
TEST_F(FastLineOnScreen, ANewSegmentStaysOnScreenAfterTheNextPaint) {
    // The probe is the middle of the segment from (10,10) to (15,10). It must not be red before
    // the point exists, or the later checks would prove nothing.
    ASSERT_NE(ScreenPixel(10, 10, 15, 10), RGB(255, 0, 0));
    fast->AddXY(15, 10);
    EXPECT_EQ(ScreenPixel(10, 10, 15, 10), RGB(255, 0, 0)) << "drawn without a repaint";
    // The final FALSE asks for no background erase. The following paint comes from the window
    // system, not from the chart.
    InvalidateRect(chart->Handle(), nullptr, FALSE);
    Paint();
    EXPECT_EQ(ScreenPixel(10, 10, 15, 10), RGB(255, 0, 0)) << "after the window's next paint";
}

// A hidden fast line draws none of its new points.
TEST_F(FastLineOnScreen, AHiddenFastLineDrawsNoNewSegment) {
    // After deactivating, a paint is run so the chart is drawn without the series before the point
    // is added.
    fast->SetActive(false);
    Paint();
    fast->AddXY(15, 10);
    EXPECT_NE(ScreenPixel(10, 10, 15, 10), RGB(255, 0, 0));
}

// The list holds ten palettes, checked by name at index 1 and index 9.
TEST_F(SeriesTypesTest, PalettesRecolourOnlyAutomaticSeries) {
    TLineSeries* automatic = Add<TLineSeries>({1, 2});
    TLineSeries* fixed = Add<TLineSeries>({2, 1});
    fixed->SetSeriesColor(clOlive);
    ASSERT_EQ(ColorPalettes->Count(), 10);
    EXPECT_STREQ(ColorPalettes->Strings(1).c_str(), "Excel");
    EXPECT_STREQ(ColorPalettes->Strings(9).c_str(), "Win. XP");
    // Palette 4 has eight colours starting with blue. The automatic series takes that first
    // colour, while the series given olive explicitly keeps it.
    TColorPalettes::ApplyPalette(drawn.chart, 4);
    EXPECT_EQ(drawn.chart->ColorPaletteIndex, 4);
    ASSERT_EQ(drawn.chart->SeriesPalette.size(), 8u);
    EXPECT_EQ(drawn.chart->SeriesPalette[0], static_cast<TColor>(RGB(0, 0, 255)));
    EXPECT_EQ(automatic->GetSeriesColor(), static_cast<TColor>(RGB(0, 0, 255)));
    EXPECT_EQ(fixed->GetSeriesColor(), clOlive);
    // Index 0 and index 10 both leave the chart with no series palette.
    for (int index : {0, 10}) {
        TColorPalettes::ApplyPalette(drawn.chart, index);
        EXPECT_TRUE(drawn.chart->SeriesPalette.empty()) << index;
    }
    // A high index below -1, or colours asked of no array, are refused with the list error,
    // and the palette stays.
    const TColor two[] = {clRed, clLime};
    const struct {
        const TColor* colors;
        int highIndex;
        const char* message;
    } refused[] = {{two, -2, "List count out of bounds (-1)"},
                   {nullptr, 1, "List count out of bounds (2)"},
                   {nullptr, 0, "List count out of bounds (1)"}};
    for (const auto& c : refused) {
        TColorPalettes::ApplyPalette(drawn.chart, two, 1);
        try {
            TColorPalettes::ApplyPalette(drawn.chart, c.colors, c.highIndex);
            ADD_FAILURE() << "no error for " << c.highIndex;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // A refused call leaves the palette that was applied before it.
        EXPECT_EQ(drawn.chart->SeriesPalette, (std::vector<TColor>{clRed, clLime}));
    }
    // A null array with highIndex -1 is accepted and clears the palette.
    TColorPalettes::ApplyPalette(drawn.chart, nullptr, -1);
    EXPECT_TRUE(drawn.chart->SeriesPalette.empty());
    // The theme class is a pointer to the creating function. The created theme reports "Default"
    // and is bound to the chart it was made for.
    const TChartThemeClass themeClass = &TChartTheme::Create;
    TOwnedPtr<TChartTheme> theme(themeClass(drawn.chart));
    EXPECT_STREQ(theme->Description().c_str(), "Default");
    EXPECT_EQ(theme->Chart, drawn.chart);
}

// The unit's named tables, as the palette list names and applies them, and as a caller hands
// one to the chart.
TEST_F(SeriesTypesTest, NamedPaletteTablesAreAppliedByACaller) {
    // For each named table: its list index and name, the table and its size, and the colours it
    // must contain.
    const struct {
        int index;
        const char* name;
        const TColor* table;
        size_t size;
        std::vector<TColor> colors;
    } palettes[] = {
        {1,
         "Excel",
         ExcelPalette,
         std::size(ExcelPalette),
         {RGB(153, 153, 255), RGB(153, 51, 102),  RGB(255, 255, 204), RGB(204, 255, 255),
          RGB(102, 0, 102),   RGB(255, 128, 128), RGB(0, 102, 204),   RGB(204, 204, 255),
          RGB(0, 0, 128),     RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(0, 255, 255),
          RGB(128, 0, 128),   RGB(128, 0, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),
          RGB(0, 204, 255),   RGB(204, 255, 255), RGB(204, 255, 204), RGB(255, 255, 0),
          RGB(153, 204, 255), RGB(255, 153, 204)}},
        {2,
         "Victorian",
         VictorianPalette,
         std::size(VictorianPalette),
         {RGB(93, 165, 161), RGB(196, 83, 49), RGB(231, 150, 9), RGB(246, 232, 74),
          RGB(177, 162, 167), RGB(201, 167, 132), RGB(140, 121, 81), RGB(216, 205, 183),
          RGB(8, 101, 83), RGB(247, 216, 123), RGB(1, 100, 132)}},
        {3,
         "Pastels",
         PastelsPalette,
         std::size(PastelsPalette),
         {RGB(204, 255, 255), RGB(255, 255, 204), RGB(204, 204, 255), RGB(0, 204, 204),
          RGB(204, 204, 204), RGB(0, 153, 153), RGB(153, 153, 153), RGB(255, 204, 204),
          RGB(255, 204, 102), RGB(204, 204, 255), RGB(255, 153, 153), RGB(255, 255, 153),
          RGB(153, 204, 255), RGB(204, 255, 204)}},
        {4,
         "Solid",
         SolidPalette,
         std::size(SolidPalette),
         {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 204, 0), RGB(64, 64, 64),
          RGB(255, 255, 0), RGB(255, 0, 192), RGB(255, 255, 255)}},
        {5,
         "Classic",
         ClassicPalette,
         std::size(ClassicPalette),
         {RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 255, 255), RGB(255, 0, 0), RGB(255, 0, 255),
          RGB(255, 255, 0), RGB(0, 0, 128), RGB(0, 128, 0), RGB(0, 128, 128), RGB(128, 0, 0),
          RGB(128, 0, 128), RGB(128, 128, 0)}},
        {6,
         "Web",
         WebPalette,
         std::size(WebPalette),
         {RGB(255, 165, 0), RGB(0, 0, 206), RGB(0, 206, 0), RGB(255, 255, 64), RGB(64, 255, 255),
          RGB(255, 64, 255), RGB(255, 64, 0), RGB(128, 128, 165), RGB(128, 128, 64)}},
        {7,
         "Modern",
         ModernPalette,
         std::size(ModernPalette),
         {RGB(255, 153, 102), RGB(255, 102, 102), RGB(153, 204, 255), RGB(102, 153, 102),
          RGB(204, 204, 153), RGB(153, 102, 204), RGB(204, 102, 102), RGB(255, 204, 153),
          RGB(153, 102, 255), RGB(204, 204, 204), RGB(102, 255, 204), RGB(102, 153, 255),
          RGB(153, 102, 153), RGB(204, 204, 255)}},
        {8,
         "Rainbow",
         RainbowPalette,
         std::size(RainbowPalette),
         {RGB(153, 0, 0),    RGB(195, 0, 0),    RGB(238, 0, 0),    RGB(255, 26, 0),
          RGB(255, 70, 0),   RGB(255, 115, 0),  RGB(255, 159, 0),  RGB(255, 203, 0),
          RGB(255, 247, 0),  RGB(227, 244, 8),  RGB(195, 231, 17), RGB(163, 218, 27),
          RGB(131, 205, 37), RGB(99, 192, 46),  RGB(66, 179, 56),  RGB(34, 166, 66),
          RGB(2, 154, 75),   RGB(12, 135, 106), RGB(26, 117, 138), RGB(40, 99, 170),
          RGB(54, 80, 203),  RGB(68, 62, 235),  RGB(97, 42, 255),  RGB(150, 21, 255),
          RGB(204, 0, 255)}},
        {9,
         "Win. XP",
         WindowsXPPalette,
         std::size(WindowsXPPalette),
         {RGB(130, 155, 254), RGB(252, 209, 36), RGB(124, 188, 13), RGB(253, 133, 47),
          RGB(253, 254, 252), RGB(226, 78, 33), RGB(41, 56, 214), RGB(183, 148, 0), RGB(90, 134, 0),
          RGB(210, 70, 0), RGB(211, 229, 250), RGB(216, 216, 216), RGB(95, 113, 123)}},
    };
    TLineSeries* automatic = Add<TLineSeries>({1, 2});
    for (const auto& p : palettes) {
        EXPECT_STREQ(ColorPalettes->Strings(p.index).c_str(), p.name);
        // Compares the table itself with the expected colours, before anything is applied.
        EXPECT_EQ(std::vector<TColor>(p.table, p.table + p.size), p.colors) << p.name;
        // The palette is cleared first, so the check after the next call cannot pass because of an
        // earlier palette. The table is then applied by pointer with highIndex size - 1, which
        // covers the whole table.
        TColorPalettes::ApplyPalette(drawn.chart, nullptr, -1);
        TColorPalettes::ApplyPalette(drawn.chart, p.table, static_cast<int>(p.size) - 1);
        EXPECT_EQ(drawn.chart->SeriesPalette, p.colors) << p.name;
        EXPECT_EQ(automatic->GetSeriesColor(), p.colors[0]) << p.name;
        // Index 0 clears the palette. Applying by list index must then give the same colours as
        // handing over the table directly.
        TColorPalettes::ApplyPalette(drawn.chart, 0);
        TColorPalettes::ApplyPalette(drawn.chart, p.index);
        EXPECT_EQ(drawn.chart->SeriesPalette, p.colors) << p.name;
    }
}

TEST(ChartStream, PaletteIndexIsWrittenOnlyWhenAPaletteIsApplied) {
    // Index 0 applies no palette at all; index 8 applies one.
    for (int index : {0, 8}) {
        BitmapChart source;
        if (index) TColorPalettes::ApplyPalette(source.chart, index);
        TMemoryStream stream;
        WriteComponentToStream(&stream, source.chart);
        const std::string bytes(static_cast<const char*>(stream.Memory()),
                                static_cast<size_t>(stream.Size()));
        // The property name is searched for in the raw stream bytes. It must be present exactly
        // when a palette was applied.
        EXPECT_EQ(bytes.find("ColorPaletteIndex") != std::string::npos, index > 0) << index;
    }
}

TEST(SeriesRegistry, KeepsOneEntryPerSeriesAndFunctionClass) {
    const int before = PlotSeriesTypes->Count();
    AnsiString name = "Test";
    // Registering the same class with the same name a second time adds nothing, so the count grows
    // by one.
    RegisterPlotSeries(TAreaSeries::StaticClass(), &name);
    RegisterPlotSeries(TAreaSeries::StaticClass(), &name);
    EXPECT_EQ(PlotSeriesTypes->Count(), before + 1);
    // A function registration adds a second entry, even for a class already registered as a
    // series.
    RegisterPlotSeriesFunction(TAreaSeries::StaticClass(), TLineSeries::StaticClass(), &name,
                               &name, 1);
    EXPECT_EQ(PlotSeriesTypes->Count(), before + 2);
    BitmapChart drawn;
    auto* area = new TAreaSeries(drawn.owner);
    auto* point = new THorizAreaSeries(drawn.owner);
    EXPECT_STREQ(GetGallerySeriesName(area).c_str(), "Test");
    // THorizAreaSeries was not registered itself, so the gallery falls back to its class name even
    // though it derives from TAreaSeries.
    EXPECT_STREQ(GetGallerySeriesName(point).c_str(), "THorizAreaSeries");
    const TMetaClass* classes[] = {TAreaSeries::StaticClass()};
    // The classes array with high index 0 unregisters TAreaSeries. The count returning to before
    // shows both entries added here are gone.
    UnRegisterPlotSeries(classes, 0);
    EXPECT_EQ(PlotSeriesTypes->Count(), before);
}

TEST(SeriesOperations, EachElementClassNamesItsEditor) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    const std::pair<TCustomChartElement*, const char*> cases[] = {
        {new TLineSeries(owner.get()), "TCustomSeriesEditor"},
        {new TPointSeries(owner.get()), "TSeriesPointerEditor"},
        {new TAreaSeries(owner.get()), "TAreaSeriesEditor"},
        {new TRotateTool(owner.get()), "TRotateToolEditor"},
    };
    // Each element names its editor class as a string, checked for three series types and one
    // tool.
    for (const auto& [element, editor] : cases)
        EXPECT_STREQ(element->EditorClass().c_str(), editor) << editor;
}

// An existing Series1 on the owner makes the next two created series Series2 and Series3, and each
// one is added to the chart.
TEST(SeriesOperations, NewSeriesAreNumberedAfterTheOwnersNames) {
    BitmapChart drawn;
    auto* first = new TLineSeries(drawn.owner);
    first->SetName("Series1");
    drawn.chart->AddSeries(first);
    TChartSeries* a = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass());
    TChartSeries* b = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass());
    EXPECT_STREQ(a->Name().c_str(), "Series2");
    EXPECT_STREQ(b->Name().c_str(), "Series3");
    EXPECT_EQ(drawn.chart->SeriesCount(), 3);
}

// Sums each pair of points of the source.
class PairSum : public TPlotFunction {
    CL_COMPONENT_CLASS(PairSum, TPlotFunction)

    explicit PairSum(TComponent* owner) : TPlotFunction(owner) { InternalSetPeriod(2); }
    // Sums the chosen value list from first to last inclusive. For the source values 1, 2, 3, 4
    // with period 2 this gives 1 + 2 = 3 and 3 + 4 = 7.
    double Calculate(TChartSeries* source, int first, int last) override {
        double sum = 0;
        for (int i = first; i <= last; ++i) sum += ValueList(source)->GetValue(i);
        return sum;
    }
};

TEST(SeriesOperations, SeriesWithAFunctionComputeTheirPointsAndCloneTheFunction) {
    BitmapChart drawn;
    auto* source = new TLineSeries(drawn.owner);
    source->SetName("Source");
    drawn.chart->AddSeries(source);
    for (double y : {1, 2, 3, 4}) source->Add(y);
    TChartSeries* sums = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass(),
                                         PairSum::StaticClass());
    ASSERT_TRUE(dynamic_cast<PairSum*>(sums->SeriesFunction));
    // The function is owned by the same owner as the series. The owner's numbering gives it the
    // name PlotFunction1.
    EXPECT_EQ(sums->SeriesFunction->Owner(), drawn.owner);
    EXPECT_STREQ(sums->SeriesFunction->Name().c_str(), "PlotFunction1");
    sums->SetDataSource(source);
    ASSERT_EQ(sums->Count(), 2);
    EXPECT_EQ(sums->YValues->GetValue(0), 3);
    EXPECT_EQ(sums->YValues->GetValue(1), 7);

    // The clone is made with a new function of the same class, which keeps its own settings.
    TPlotFunction* original = sums->SeriesFunction;
    // Period 4 on the original must not reach the clone. The clone's function is a fresh PairSum
    // whose constructor sets period 2, so it still reports 2 and computes the same two sums.
    original->SetPeriod(4);
    TChartSeries* clone = CloneChartSeries(sums);
    EXPECT_EQ(sums->SeriesFunction, original);
    ASSERT_TRUE(dynamic_cast<PairSum*>(clone->SeriesFunction));
    EXPECT_NE(clone->SeriesFunction, original);
    EXPECT_STREQ(clone->SeriesFunction->Name().c_str(), "PlotFunction2");
    EXPECT_EQ(clone->SeriesFunction->Period(), 2);
    ASSERT_EQ(clone->Count(), 2);
    EXPECT_EQ(clone->YValues->GetValue(1), 7);
}

TEST(SeriesOperations, ChangingTheTypeKeepsNamePlaceValuesAndHandlers) {
    BitmapChart drawn;
    std::vector<TChartSeries*> series;
    // Each series i gets the points (0, i) and (1, i + 1), so series[1] has the values 1 and 2.
    for (int i = 0; i < 3; ++i) {
        TChartSeries* s = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass());
        s->AddXY(0, i);
        s->AddXY(1, i + 1);
        series.push_back(s);
    }
    int clicks = 0;
    series[1]->OnClick = [&](TChartSeries*, int, TMouseButton, TShiftState, int, int) { ++clicks; };
    // Tools on the changed series follow it; a tool on another series stays.
    auto* onChanged = new TNearestTool(drawn.owner);
    auto* onOther = new TNearestTool(drawn.owner);
    for (TNearestTool* tool : {onChanged, onOther}) drawn.chart->Tools->Add(tool);
    onChanged->SetSeries(series[1]);
    onOther->SetSeries(series[2]);
    // ChangeSeriesType updates this variable to the new series, which is why it is compared with
    // the old pointers only through series[2] and the tools.
    TChartSeries* changed = series[1];
    ChangeSeriesType(changed, TAreaSeries::StaticClass());
    // The tool that pointed at the old series now points at its replacement, while the tool on
    // series[2] is left alone.
    EXPECT_EQ(onChanged->Series(), changed);
    EXPECT_EQ(onOther->Series(), series[2]);
    ASSERT_TRUE(dynamic_cast<TAreaSeries*>(changed));
    EXPECT_STREQ(changed->Name().c_str(), "Series2");
    // The replacement keeps the old series' name, its place at index 1, its two points, and its
    // click handler.
    EXPECT_EQ(drawn.chart->GetSeries(1), changed);
    EXPECT_EQ(changed->Count(), 2);
    EXPECT_DOUBLE_EQ(changed->YValues->GetValue(1), 2);
    changed->OnClick(changed, 0, mbLeft, {}, 0, 0);
    EXPECT_EQ(clicks, 1);
}

// A series that follows the changed one takes its points afresh from the new series, also
// points it did not follow one by one.
TEST(SeriesOperations, ChangingTheTypeRefreshesTheFollowers) {
    BitmapChart drawn;
    TChartSeries* changed = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass());
    TChartSeries* follower = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass());
    // With no recalculation triggers the follower takes nothing from single additions, so it still
    // holds 0 points after the two AddXY calls.
    follower->RecalcTriggers = {};
    follower->SetDataSource(changed);
    changed->AddXY(0, 1);
    changed->AddXY(1, 2);
    EXPECT_EQ(follower->Count(), 0);
    // After the type change the follower points at the replacement and has taken both of its
    // points.
    ChangeSeriesType(changed, TAreaSeries::StaticClass());
    EXPECT_EQ(follower->GetDataSource(), changed);
    EXPECT_EQ(follower->Count(), 2);
}

// A series that is on no chart can be neither cloned onto its chart nor changed in type: a
// clear error, and nothing is made.
TEST(SeriesOperations, NoChartForANewSeriesIsAClearError) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* loose = new TLineSeries(owner.get());
    TChartSeries* held = loose;
    // Creating with no chart, cloning a series on no chart, and changing the type of a series on
    // no chart each raise the same message.
    const std::function<void()> actions[] = {
        [&] { CreateNewSeries(owner.get(), nullptr, TLineSeries::StaticClass()); },
        [&] { CloneChartSeries(loose); },
        [&] { ChangeSeriesType(held, TAreaSeries::StaticClass()); },
    };
    for (const auto& action : actions) EXPECT_EQ(RaisedBy(action), "No chart for the new series");
    // Only the loose series remains on the owner, and the held pointer is unchanged, so no failed
    // action left a new component behind.
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(held, loose);
}

TEST(SeriesOperations, ValueSourceItemsNameTheSourceSeriesColumns) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* chart = new TChart(owner.get());
    auto* source = new TBarSeries(owner.get());
    auto* follower = new TLineSeries(owner.get());
    chart->AddSeries(source);
    chart->AddSeries(follower);
    std::vector<std::string> names;
    const auto collect = [&](const AnsiString& name) { names.push_back(name.c_str()); };
    // Without a data source no names are reported.
    chart->FillValueSourceItems(follower->YValues, collect);
    EXPECT_TRUE(names.empty());  // no data source
    follower->SetDataSource(source);
    chart->FillValueSourceItems(follower->YValues, collect);
    // With a bar series as the source, the follower's Y values list the bar series' columns by
    // name, X and Bar. The series source list for the follower stays empty.
    EXPECT_EQ(names, (std::vector<std::string>{"X", "Bar"}));
    names.clear();
    chart->FillSeriesSourceItems(follower, collect);
    EXPECT_TRUE(names.empty());
}

// A series on an axis panel that is no chart has no chart legend to take the symbol's
// background and pen from: its symbol is drawn with the panel's own.
TEST(SeriesOperations, LegendPaintedForASeriesOnAPanelWithoutLegend) {
    AxisPanelPtr panel(new TestAxisPanel);
    auto* series = new TLineSeries(panel.get());
    panel->AddSeries(series);
    series->SetSeriesColor(clRed);
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(40, 20, clWhite);
    // The series sits on a panel that is no chart, so the symbol takes its background and pen from
    // the panel. The series stays on the panel and red pixels appear in the bitmap.
    PaintSeriesLegend(series, bitmap->Canvas(), Rect(2, 2, 38, 18));
    EXPECT_EQ(series->ParentChart(), panel.get());
    EXPECT_GT(CountPixels(bitmap.get(), Rect(0, 0, 40, 20), clRed), 0);
}

TEST(SeriesOperations, LegendPaintedForAChartlessSeriesLeavesItChartless) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* series = new TLineSeries(owner.get());
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(40, 20, clWhite);
    // Painting the symbol of a series on no chart leaves it on no chart, yet it still changes some
    // of the 800 white pixels.
    PaintSeriesLegend(series, bitmap->Canvas(), Rect(2, 2, 38, 18));
    EXPECT_EQ(series->ParentChart(), nullptr);
    EXPECT_GT(40 * 20 - CountPixels(bitmap.get(), Rect(0, 0, 40, 20), clWhite), 0);
}

}  // namespace
