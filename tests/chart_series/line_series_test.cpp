// Line and point series: segments around null points, the start at the chart's edge, symbols,
// clicks on lines and symbols, stacking, and the state the extra drawing passes leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

// Logs polylines too.
class PolylineCanvas : public CallLogCanvas {
public:
    using CallLogCanvas::Polyline;
    explicit PolylineCanvas(CallLog* log) : CallLogCanvas(log) {}
    void Polyline(const TPoint* points, int count) override {
        std::string text = "Polyline(";
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + std::to_string(points[i].X) + "," + std::to_string(points[i].Y);
        Log->push_back(text + ")");
        CallLogCanvas::Polyline(points, count);
    }
};

std::string PolylineText(std::initializer_list<int> values) {
    std::string text = "Polyline(";
    bool first = true;
    for (int v : values) {
        text += (first ? "" : ",") + std::to_string(v);
        first = false;
    }
    return text + ")";
}

class LineSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.chart->Legend()->SetVisible(false);
        drawn.chart->SetInternalCanvas(new PolylineCanvas(&log));
    }
    template <class T>
    T* Add(std::initializer_list<double> values) {
        auto* series = new T(drawn.owner);
        int x = 0;
        for (double v : values) series->AddXY(x++, v);
        drawn.chart->AddSeries(series);
        return series;
    }
    void Render() {
        log.clear();
        drawn.Render();
    }
    CallLog Lines() { return CallsStartingWith(log, "Polyline("); }

    BitmapChart drawn{400, 300};
    CallLog log;
};

TEST_F(LineSeriesTest, NullPointBreaksTheLineOnBothSides) {
    TLineSeries* series = Add<TLineSeries>({1, 2, 3, 4, 5});
    series->SetNull(2);
    series->Pointer()->SetVisible(true);
    Render();
    const CallLog lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], PolylineText({series->CalcXPos(0), series->CalcYPos(0),
                                      series->CalcXPos(1), series->CalcYPos(1)}));
    EXPECT_EQ(lines[1], PolylineText({series->CalcXPos(3), series->CalcYPos(3),
                                      series->CalcXPos(4), series->CalcYPos(4)}));
}

TEST_F(LineSeriesTest, LineStartsAtTheChartEdgeWhenTheEarlierPointIsHidden) {
    TLineSeries* series = Add<TLineSeries>({0, 10, 20, 30});
    drawn.chart->BottomAxis->SetMinMax(1.5, 3);
    Render();
    const int edge = drawn.chart->ChartRect.Left;
    const std::string start = "Polyline(" + std::to_string(edge) + "," +
                              std::to_string(series->CalcYPosValue(15)) + "," +
                              std::to_string(series->CalcXPos(2)) + "," +
                              std::to_string(series->CalcYPos(2)) + ",";
    EXPECT_EQ(Lines().front().compare(0, start.size(), start), 0) << Lines().front();
    series->SetStairs(true);
    Render();
    const std::string step = "Polyline(" + std::to_string(edge) + "," +
                             std::to_string(series->CalcYPos(1)) + "," +
                             std::to_string(series->CalcXPos(2)) + "," +
                             std::to_string(series->CalcYPos(1)) + "," +
                             std::to_string(series->CalcXPos(2)) + "," +
                             std::to_string(series->CalcYPos(2)) + ",";
    EXPECT_EQ(Lines().front().compare(0, step.size(), step), 0) << Lines().front();
}

// On a logarithmic axis the edge's height is interpolated in the logarithms; an earlier value
// of 0, which has none, is interpolated linearly.
TEST_F(LineSeriesTest, TheEdgeHeightOnALogarithmicAxisFollowsTheLogarithms) {
    const struct {
        double earlier;
        double edgeValue;
    } rows[] = {{1, 10}, {0, 50}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.earlier);
        drawn.chart->RemoveAllSeries();
        TLineSeries* series = Add<TLineSeries>({row.earlier, 100, 100});
        drawn.chart->LeftAxis->SetLogarithmic(true);
        drawn.chart->LeftAxis->SetMinMax(1, 1000);
        drawn.chart->BottomAxis->SetMinMax(0.5, 2);
        Render();
        ASSERT_EQ(series->FirstValueIndex, 1);
        const std::string start = "Polyline(" + std::to_string(drawn.chart->ChartRect.Left) +
                                  "," + std::to_string(series->CalcYPosValue(row.edgeValue)) + ",";
        EXPECT_EQ(Lines().front().compare(0, start.size(), start), 0) << Lines().front();
    }
}

// On an inverted bottom axis the earlier points lie to the right: a point alone in view is
// joined to the chart's right edge.
TEST_F(LineSeriesTest, ALonePointOnAnInvertedAxisIsJoinedToTheRightEdge) {
    TLineSeries* series = Add<TLineSeries>({33, 33, 33, 33});
    series->SetSeriesColor(clRed);
    drawn.chart->BottomAxis->SetInverted(true);
    drawn.chart->BottomAxis->SetMinMax(2.5, 3.5);
    drawn.chart->LeftAxis->SetMinMax(0, 40);
    drawn.chart->LeftAxis->Grid()->SetVisible(false);
    drawn.chart->BottomAxis->Grid()->SetVisible(false);
    Render();
    ASSERT_EQ(series->FirstValueIndex, 3);
    ASSERT_EQ(series->LastValueIndex, 3);
    const int edge = drawn.chart->ChartRect.Right, x = series->CalcXPos(3);
    ASSERT_LT(x + 10, edge);
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), (x + edge) / 2, series->CalcYPos(3)), clRed);
}

// Each symbol is drawn after the segment that leaves its point, in the style asked for that
// point: also when the points are drawn backwards (an inverted bottom axis), where the point
// before is the next one along the values.
TEST_F(LineSeriesTest, EachSymbolHasTheStyleOfItsOwnPointInEitherDirection) {
    TLineSeries* series = Add<TLineSeries>({10, 20, 30});
    series->SetSeriesColor(clRed);
    series->LinePen()->SetVisible(false);
    series->Pointer()->SetVisible(true);
    std::vector<int> asked;
    series->OnGetPointerStyle = [&](TChartSeries*, int index) {
        asked.push_back(index);
        return index == 2 ? psNothing : psRectangle;
    };
    drawn.chart->LeftAxis->SetMinMax(0, 40);
    drawn.chart->LeftAxis->Grid()->SetVisible(false);
    drawn.chart->BottomAxis->Grid()->SetVisible(false);
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "backwards" : "forwards");
        drawn.chart->BottomAxis->SetInverted(inverted);
        drawn.bitmap = FilledBitmap(400, 300, clWhite);
        asked.clear();
        Render();
        std::sort(asked.begin(), asked.end());
        EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(PixelOf(drawn.bitmap.get(), series->CalcXPos(i), series->CalcYPos(i)),
                      i == 2 ? clWhite : clRed)
                << i;
    }
}

TEST_F(LineSeriesTest, SinglePointShowsOnlyItsSymbol) {
    TLineSeries* series = Add<TLineSeries>({5});
    series->Pointer()->SetVisible(true);
    Render();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(CallsStartingWith(log, "Rectangle(").size() >= 1, true);
}

TEST_F(LineSeriesTest, ClicksHitSegmentsOfLinesAndOnlySymbolsOfPoints) {
    TLineSeries* line = Add<TLineSeries>({10, 20, 10, 20, 10});
    Render();
    const TPoint a{line->CalcXPos(3), line->CalcYPos(3)}, b{line->CalcXPos(4), line->CalcYPos(4)};
    const TPoint mid{(a.X + b.X) / 2, (a.Y + b.Y) / 2 + 1};
    EXPECT_EQ(line->Clicked(mid.X, mid.Y), 3);
    EXPECT_EQ(line->Clicked(a.X, a.Y), 3);
    line->SetActive(false);
    TPointSeries* points = Add<TPointSeries>({10, 20, 10, 20, 10});
    Render();
    EXPECT_FALSE(points->ClickableLine());
    EXPECT_EQ(points->Clicked(mid.X, mid.Y), -1);
    const TPoint p{points->CalcXPos(1), points->CalcYPos(1)};
    EXPECT_EQ(points->Clicked(p.X + 3, p.Y), 1);
    EXPECT_EQ(points->Clicked(p.X + 4, p.Y), -1) << "half size 4 is strict";
}

TEST_F(LineSeriesTest, StackingSpreadsAndAddsTheSeriesBelow) {
    TLineSeries* lower = Add<TLineSeries>({2, 2});
    TLineSeries* upper = Add<TLineSeries>({3, 3});
    upper->SetStacked(cssStack);
    EXPECT_EQ(lower->Stacked(), cssStack);
    Render();
    EXPECT_EQ(upper->CalcYPos(0), upper->CalcYPosValue(5));
    upper->SetStacked(cssStack100);
    Render();
    EXPECT_EQ(upper->CalcYPos(0), upper->CalcYPosValue(100));
    EXPECT_DOUBLE_EQ(upper->MaxYValue(), 100);
}

// Each side of zero stacks on its own; a stacked series reaches from its lowest to its highest end.
TEST_F(LineSeriesTest, StackedSeriesReachTheEndsOfTheirStacks) {
    TLineSeries* lower = Add<TLineSeries>({2, -1});
    TLineSeries* middle = Add<TLineSeries>({3, -2});
    TLineSeries* upper = Add<TLineSeries>({1, 4});
    upper->SetStacked(cssStack);
    const struct {
        TLineSeries* series;
        double highest, lowest;
    } cases[] = {{lower, 2, -1}, {middle, 5, -3}, {upper, 6, 1}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.series->MaxYValue(), c.highest);
        EXPECT_DOUBLE_EQ(c.series->MinYValue(), c.lowest);
    }
}

// A series stacks on the series before it of its own class or of a base class, not on those
// of a class derived from its own.
TEST_F(LineSeriesTest, ASeriesStacksOnlyOnItsOwnClassOrABaseClass) {
    TLineSeries* base = Add<TLineSeries>({2, 2});
    THorizLineSeries* derived = new THorizLineSeries(drawn.owner);
    derived->AddXY(3, 0);
    derived->AddXY(3, 1);
    drawn.chart->AddSeries(derived);
    TLineSeries* last = Add<TLineSeries>({4, 4});
    drawn.chart->ExchangeSeries(0, 1);  // derived, base, last
    for (TCustomSeries* series : {static_cast<TCustomSeries*>(base),
                                  static_cast<TCustomSeries*>(derived),
                                  static_cast<TCustomSeries*>(last)})
        series->SetStacked(cssStack);
    EXPECT_DOUBLE_EQ(base->PointOrigin(0, false), 0) << "the derived series before it";
    EXPECT_DOUBLE_EQ(last->PointOrigin(0, false), 2);
    EXPECT_DOUBLE_EQ(last->PointOrigin(0, true), 6);
}

TEST_F(LineSeriesTest, StackedSumsAboveAZoomedRangeRunPastTheTop) {
    Add<TLineSeries>({2, 2});
    TLineSeries* upper = Add<TLineSeries>({3, 3});
    upper->SetStacked(cssStack);
    drawn.chart->LeftAxis->SetMinMax(0, 4);
    Render();
    EXPECT_EQ(upper->CalcYPos(0), upper->CalcYPosValue(5));
    EXPECT_LT(upper->CalcYPos(0), drawn.chart->LeftAxis->StartPixel);
}

// Records the canvas' pen and brush colours each point leaves.
class ColourProbeSeries : public TLineSeries {
public:
    explicit ColourProbeSeries(TComponent* owner) : TLineSeries(owner) {}
    void DrawValue(int index) override {
        TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
        canvas->Pen()->SetColor(clYellow);
        TLineSeries::DrawValue(index);
        PenColors.push_back(canvas->Pen()->Color());
        BrushColors.push_back(canvas->Brush()->Color());
    }
    std::vector<TColor> PenColors, BrushColors;
};

TEST_F(LineSeriesTest, EachPointSetsABlackPenAndItsColourAsTheBrush) {
    auto* series = new ColourProbeSeries(drawn.owner);
    for (int x = 0; x < 3; ++x) series->AddXY(x, x + 1);
    series->SetNull(1);
    series->SetSeriesColor(clRed);
    drawn.chart->AddSeries(series);
    Render();
    ASSERT_EQ(series->PenColors.size(), 3u);
    // The null point draws nothing: what the point itself set stays.
    EXPECT_EQ(series->PenColors[1], clBlack);
    EXPECT_EQ(series->BrushColors[1], clNone);
    EXPECT_EQ(series->BrushColors[2], clRed);
}

// A line of three points or more is stroked at the end of the pass, after every point has
// set the canvas pen black: it must still come out in its own pen, as its legend symbol does.
TEST(LinePenTest, ALineIsDrawnInItsOwnColourAndStyle) {
    const struct {
        TPenStyle style;
        int width;
    } cases[] = {{psSolid, 1}, {psDash, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        BitmapChart drawn(300, 200);
        drawn.chart->Legend()->SetLegendStyle(lsSeries);
        drawn.chart->Legend()->Symbol()->SetWidthUnits(lcsPixels);
        drawn.chart->SetAxisVisible(false);
        auto* series = new TLineSeries(drawn.owner);
        series->SetSeriesColor(clRed);
        series->LinePen()->SetStyle(c.style);
        series->LinePen()->SetWidth(c.width);
        for (int x = 0; x < 3; ++x) series->AddXY(x, 10);
        drawn.chart->AddSeries(series);
        drawn.chart->LeftAxis->SetMinMax(0, 20);
        drawn.Render();
        TBitmap* bitmap = drawn.bitmap.get();
        const int y = series->CalcYPos(0);
        const TRect row(series->CalcXPos(0) + 2, y, series->CalcXPos(2) - 2, y + 1);
        const TRect thick(row.Left, y - 1, row.Right, y + 2);
        EXPECT_EQ(CountPixels(bitmap, thick, clBlack), 0);
        const int red = CountPixels(bitmap, row, clRed);
        if (c.style == psSolid) {
            EXPECT_EQ(red, row.Width());
            EXPECT_EQ(CountPixels(bitmap, thick, clRed), row.Width()) << "one pixel wide";
        } else {
            EXPECT_GT(red, row.Width() / 3);
            EXPECT_GT(CountPixels(bitmap, row, clWhite), row.Width() / 10) << "gaps";
            EXPECT_GE(CountPixels(bitmap, thick, clRed), 2 * red - 4) << "two pixels wide";
        }
        const TRect legend = drawn.chart->Legend()->ShapeBounds;
        EXPECT_GE(CountPixels(bitmap, legend, clRed), 10) << "legend symbol";
    }
}

TEST_F(LineSeriesTest, ShadowAndOutlinePassesRestoreTheSeries) {
    TLineSeries* series = Add<TLineSeries>({1, 3, 2});
    series->SetSeriesColor(clBlue);
    series->LinePen()->SetWidth(2);
    series->OutLine()->SetVisible(true);
    series->OutLine()->SetWidth(1);
    series->Shadow()->SetSize(3);
    series->Pointer()->SetVisible(true);
    Render();
    // One polyline for the shadow, and two each for the outline and the line, broken by the
    // symbols drawn over them.
    EXPECT_EQ(Lines().size(), 5u);
    EXPECT_EQ(series->LinePen()->Width(), 2);
    EXPECT_EQ(series->GetSeriesColor(), clBlue);
    EXPECT_TRUE(series->Pointer()->Visible());
    const int start = drawn.chart->BottomAxis->StartPixel;
    Render();
    EXPECT_EQ(drawn.chart->BottomAxis->StartPixel, start);
}

// The outline runs under the line 2 x 2 + 1 + 1 = 6 pixels wide for a line pen of 2 and an
// outline pen of 1: a column across a level line shows 2 pixels of line in 6 of outline.
TEST(LinePassesTest, TheOutlineIsTwiceTheLinePlusItsOwnWidthPlusOne) {
    BitmapChart drawn(400, 300);
    drawn.chart->Legend()->SetVisible(false);
    drawn.chart->LeftAxis->Grid()->SetVisible(false);
    drawn.chart->BottomAxis->Grid()->SetVisible(false);
    drawn.chart->LeftAxis->SetMinMax(0, 10);
    auto* series = new TLineSeries(drawn.owner);
    for (int x = 0; x < 3; ++x) series->AddXY(x, 4.5);
    series->SetSeriesColor(clBlue);
    series->LinePen()->SetWidth(2);
    series->OutLine()->SetVisible(true);
    series->OutLine()->SetWidth(1);
    series->OutLine()->SetColor(clRed);
    drawn.chart->AddSeries(series);
    drawn.Render();
    TChartAxis* bottom = drawn.chart->BottomAxis;
    const int x = (bottom->CalcPosValue(0) + bottom->CalcPosValue(1)) / 2;
    const TRect plot = drawn.chart->ChartRect;
    const TRect column = Rect(x, plot.Top + 1, x + 1, plot.Bottom - 1);
    EXPECT_EQ(CountPixels(drawn.bitmap.get(), column, clBlue), 2);
    EXPECT_EQ(CountPixels(drawn.bitmap.get(), column, clRed), 4);
    EXPECT_EQ(series->LinePen()->Width(), 2);
}

// A series of automatic colour goes on drawing in it after the shadow and outline passes
// lent it their colours: its line, its symbols and its legend symbol.
TEST(LinePassesTest, AnAutomaticColourSurvivesTheShadowAndOutlinePasses) {
    const struct {
        const char* name;
        bool shadow, outline;
    } cases[] = {{"shadow", true, false}, {"outline", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapChart drawn(300, 200);
        drawn.chart->Legend()->SetLegendStyle(lsSeries);
        drawn.chart->Legend()->Symbol()->SetWidthUnits(lcsPixels);
        auto* series = new TLineSeries(drawn.owner);
        series->SetTitle("line");
        series->Pointer()->SetVisible(true);
        for (int x = 0; x < 4; ++x) series->AddXY(x, x % 2 ? 10 : 5);
        drawn.chart->AddSeries(series);
        const TColor automatic = series->GetSeriesColor();
        ASSERT_EQ(series->SeriesColor(), clDefault);
        if (c.shadow) series->Shadow()->SetSize(3);
        series->OutLine()->SetVisible(c.outline);
        drawn.Render();
        EXPECT_EQ(series->GetSeriesColor(), automatic);
        EXPECT_EQ(series->SeriesColor(), clDefault);
        // Drawn again, it is in its own colour still.
        drawn.Render();
        EXPECT_GT(CountPixels(drawn.bitmap.get(), drawn.chart->ChartRect, automatic), 200);
        EXPECT_GE(CountPixels(drawn.bitmap.get(), drawn.chart->Legend()->ShapeBounds, automatic),
                  10)
            << "legend symbol";
    }
}

// On a monochrome canvas the 3-D line's planes are white, a steep one too.
TEST(LinePassesTest, MonochromePlanesOfA3DLineAreWhite) {
    BitmapChart drawn(300, 200);
    drawn.chart->Legend()->SetVisible(false);
    drawn.chart->SetView3D(true);
    drawn.chart->SetMonochrome(true);
    auto* series = new TLineSeries(drawn.owner);
    for (double y : {0, 0, 0, 0, 100, 100, 100, 100}) series->AddXY(series->Count(), y);
    drawn.chart->AddSeries(series);
    drawn.Render();
    const TColor darkened = ApplyDark(clWhite, DarkColorQuantity);
    EXPECT_EQ(CountPixels(drawn.bitmap.get(), drawn.chart->ChartRect, darkened), 0);
    EXPECT_GT(CountPixels(drawn.bitmap.get(), drawn.chart->ChartRect, clWhite), 0);
}

TEST_F(LineSeriesTest, LegendShapeOfALineIsAHorizontalStroke) {
    drawn.chart->Legend()->SetVisible(true);
    Add<TLineSeries>({1, 2});
    Add<TLineSeries>({2, 1});
    Render();
    EXPECT_FALSE(CallsStartingWith(log, "DoHorizLine(").empty());
}

}  // namespace
