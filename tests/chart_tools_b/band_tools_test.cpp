// The colour band and grid band tools: the band's rectangle and pixels, resizing and clicking
// it with the mouse, and the stripes between an axis' ticks.
#include <gtest/gtest.h>

#include "AxisArrowTool.h"
#include "AxisScrollTool.h"
#include "ColorBandTool.h"
#include "ColorLineTool.h"
#include "GridBandTool.h"
#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

// A 2-D chart of one line from (0, 0) to (10, 100).
struct LineChart : BitmapChart {
    LineChart() {
        // The series is black on a white background, while the bands are red or blue, so counting
        // colours tells the band apart from the line.
        series = new TLineSeries(owner);
        series->SetSeriesColor(clBlack);
        series->AddXY(0, 0);
        series->AddXY(10, 100);
        chart->AddSeries(series);
    }
    void Draw() {
        Render();
        Render();
    }
    TColor At(int x, int y) { return PixelOf(bitmap.get(), x, y); }
    int Count(TColor color) {
        return CountPixels(bitmap.get(), Rect(0, 0, bitmap->Width(), bitmap->Height()), color);
    }
    TLineSeries* series;
};

// Every band made here is red, and the tests look for red pixels to find it.
TColorBandTool* NewBand(TComponent* owner, TChartAxis* axis, double start, double end) {
    auto* band = new TColorBandTool(owner);
    band->SetAxis(axis);
    band->SetColor(clRed);
    band->SetStartValue(start);
    band->SetEndValue(end);
    return band;
}

struct BandCase {
    double start, end;
    // True when the band lies at least partly inside the axis range that the line's x values 0..10
    // give.
    bool shown;
};

TEST(ColorBand, BottomAxisBandsInOrderEitherWayOrNotAtAllOutsideTheRange) {
    // The range 4..2 is given in reverse and is expected to give the same rectangle as 2..4;
    // 20..30 and -9..-5 both lie wholly outside 0..10.
    const BandCase cases[] = {{2, 4, true}, {4, 2, true}, {20, 30, false}, {-9, -5, false}};
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        LineChart app;
        TChartAxis* axis = app.chart->BottomAxis;
        TColorBandTool* band = NewBand(app.owner, axis, c.start, c.end);
        app.Draw();
        const TRect r = band->BoundsRect();
        // Five pixels below the top of the plot, a point that a band on the bottom axis covers,
        // since such a band runs the full height of the plot.
        const int y = app.chart->ChartRect.Top + 5;
        if (c.shown) {
            EXPECT_EQ(r.Left, axis->CalcPosValue(2));
            // The right edge is one pixel past the position of 4, so from either start and end
            // order the rectangle spans CalcPosValue(2) to CalcPosValue(4)+1.
            EXPECT_EQ(r.Right, axis->CalcPosValue(4) + 1);
            EXPECT_EQ(r.Top, app.chart->ChartRect.Top);
            const int x = (r.Left + r.Right) / 2;
            EXPECT_EQ(app.At(x, y), clRed);
            // Three pixels left of the band the plot background shows, which checks that the band
            // does not spread past its left edge.
            EXPECT_EQ(app.At(r.Left - 3, y), clWhite);
            EXPECT_TRUE(band->Clicked(x, y));
        } else {
            // A hidden band may have zero or negative width or height, and it paints no pixel and
            // takes no click.
            EXPECT_TRUE(r.Width() <= 0 || r.Height() <= 0);
            EXPECT_EQ(app.Count(clRed), 0);
            EXPECT_FALSE(band->Clicked(app.chart->ChartRectCenterX, y));
        }
    }
}

TEST(ColorBand, LeftAxisBandWithAndWithoutOutline) {
    for (bool pen : {true, false}) {
        LineChart app;
        TChartAxis* axis = app.chart->LeftAxis;
        TColorBandTool* band = NewBand(app.owner, axis, 20, 40);
        band->Pen()->SetVisible(pen);
        app.Draw();
        const TRect r = band->BoundsRect();
        // On a vertical axis the larger value has the smaller pixel, so 40 gives the top edge and
        // 20 the bottom edge.
        EXPECT_EQ(r.Top, axis->CalcPosValue(40));
        // Without an outline the rectangle grows by one pixel: the bottom is +2 instead of +1, and
        // the right edge is +1 instead of +0.
        EXPECT_EQ(r.Bottom, axis->CalcPosValue(20) + (pen ? 1 : 2));
        EXPECT_EQ(r.Left, app.chart->ChartRect.Left + 1);
        EXPECT_EQ(r.Right, app.chart->ChartRect.Right + (pen ? 0 : 1));
        EXPECT_EQ(app.At(app.chart->ChartRect.Right - 5, (r.Top + r.Bottom) / 2), clRed);
    }
}

TEST(ColorBand, DrawnBehindTheSeriesUnlessToldOtherwise) {
    struct Case {
        bool behind, behindAxes, lineShows;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.behind << c.behindAxes);
        LineChart app;
        TColorBandTool* band = NewBand(app.owner, app.chart->BottomAxis, 2, 4);
        band->SetDrawBehind(c.behind);
        band->SetDrawBehindAxes(c.behindAxes);
        app.Draw();
        // The point (3, 30) lies on the line from (0, 0) to (10, 100) and inside the band 2..4,
        // and a 5 by 5 box around it allows for the line's rasterisation.
        const int x = app.chart->BottomAxis->CalcPosValue(3);
        const int y = app.chart->LeftAxis->CalcPosValue(30);
        EXPECT_EQ(CountPixels(app.bitmap.get(), Rect(x - 2, y - 2, x + 3, y + 3), clBlack) > 0,
                  c.lineShows);
    }
}

TEST(ColorBand, TransparencyMixesTheBandWithWhatLiesBelow) {
    LineChart app;
    TColorBandTool* band = NewBand(app.owner, app.chart->BottomAxis, 2, 4);
    band->SetTransparency(50);
    app.Draw();
    const TRect r = band->BoundsRect();
    const TColor c = app.At((r.Left + r.Right) / 2, app.chart->ChartRect.Top + 5);
    // Red at 50% over white keeps the red byte at 0xFF, while green falls to about half of 0xFF,
    // that is 0x80 give or take 2.
    EXPECT_EQ(c & 0xFF, 0xFF);
    EXPECT_NEAR((c >> 8) & 0xFF, 0x80, 2);
}

// The band's gradient is drawn only while the chart's 3-D options are orthogonal, in 2-D too;
// otherwise the band is filled with its colour.
TEST(ColorBand, GradientOnlyWithOrthogonalViewOptions) {
    for (bool orthogonal : {true, false}) {
        SCOPED_TRACE(orthogonal);
        LineChart app;
        app.chart->View3DOptions()->SetOrthogonal(orthogonal);
        TColorBandTool* band = NewBand(app.owner, app.chart->BottomAxis, 2, 4);
        band->Gradient()->SetVisible(true);
        // Both ends of the gradient are blue, so a drawn gradient reads as plain blue and the
        // plain fill reads as red.
        band->Gradient()->SetStartColor(clBlue);
        band->Gradient()->SetEndColor(clBlue);
        app.Draw();
        const TRect r = band->BoundsRect();
        EXPECT_EQ(app.At((r.Left + r.Right) / 2, app.chart->ChartRect.Top + 5),
                  orthogonal ? clBlue : clRed);
    }
}

class ColorBandMouse : public ::testing::Test {
protected:
    void SetUp() override {
        TChartAxis* axis = app.chart->BottomAxis;
        const double min = axis->Minimum(), range = axis->Maximum() - min;
        // The band covers the second quarter of the bottom axis range, which leaves room on both
        // sides of it for the mouse.
        band = NewBand(app.owner, axis, min + range / 4, min + range / 2);
        app.Paint();
    }
    int Pixel(double value) { return app.chart->BottomAxis->CalcPosValue(value); }

    AppChart app;
    TColorBandTool* band = nullptr;
};

TEST_F(ColorBandMouse, DraggingTheEndLineResizesTheBand) {
    band->SetResizeEnd(true);
    app.Paint();
    const double start = band->StartValue();
    const int p = Pixel(band->EndValue()), y = app.chart->ChartRectCenterY;
    // The press is on the end line's pixel and the release is 40 pixels to the right; the end
    // value must follow to within one pixel, and the start must stay where it was.
    app.Drag(mbLeft, TPoint(p, y), TPoint(p + 40, y));
    EXPECT_NEAR(Pixel(band->EndValue()), p + 40, 1);
    EXPECT_EQ(band->StartValue(), start);
    // After the button is released the line must no longer be dragging.
    EXPECT_FALSE(band->EndLine()->Dragging());
}

TEST_F(ColorBandMouse, WithoutResizeLinesAPressOnTheEdgeOnlyClicks) {
    int clicks = 0;
    band->OnClick = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
    const double end = band->EndValue();
    const int p = Pixel(end), y = app.chart->ChartRectCenterY;
    // A press halfway between start and end lies inside the band and counts as one click.
    app.Click(TPoint((Pixel(band->StartValue()) + p) / 2, y));
    EXPECT_EQ(clicks, 1);
    // Thirty pixels past the end lies outside the band, so the count stays at 1, and with no
    // resize line the end value does not move.
    app.Click(TPoint(p + 30, y));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(band->EndValue(), end);
}

// ---------------------------------------------------------------------------------------------
// Grid band

TGridBandTool* NewGridBand(LineChart& app) {
    auto* tool = new TGridBandTool(app.owner);
    tool->SetAxis(app.chart->LeftAxis);
    // Band1 is red and Band2 is blue, which lets the stripe colour show which band painted it.
    tool->Band1()->SetColor(clRed);
    tool->Band2()->SetColor(clBlue);
    return tool;
}

TEST(GridBand, StripesAlternateBetweenTheTicksOverThePlot) {
    LineChart app;
    NewGridBand(app);
    app.Draw();
    TChartAxis* axis = app.chart->LeftAxis;
    const std::vector<int>& ticks = axis->TickPixels;
    ASSERT_GE(ticks.size(), 3u);
    // Three pixels inside the plot's left edge, where each stripe is sampled at its vertical
    // middle.
    const int x = app.chart->ChartRect.Left + 3;
    // The band above the first tick is the first one.
    const bool firstStripe = ticks[0] > axis->StartPixel;
    for (size_t i = 1; i < ticks.size(); ++i) {
        const bool band1 = (i - 1 + (firstStripe ? 1 : 0)) % 2 == 0;
        EXPECT_EQ(app.At(x, (ticks[i - 1] + ticks[i]) / 2), band1 ? clRed : clBlue) << i;
    }
    if (firstStripe) {
        EXPECT_EQ(app.At(x, (axis->StartPixel + ticks[0]) / 2 + 1), clRed);
    }
}

TEST(GridBand, TwoTicksFillOnlyTheFirstStripe) {
    LineChart app;
    NewGridBand(app);
    TChartAxis* axis = app.chart->LeftAxis;
    // With range 0..15 and step 10 there are ticks only at 0 and 10: the stripe from the axis
    // start down to 10 is red, and the span from 10 to 0 is left unfilled.
    axis->SetMinMax(0, 15);
    axis->SetDesiredIncrement(10);
    app.Draw();
    ASSERT_EQ(axis->TickPixels.size(), 2u);
    const int x = app.chart->ChartRect.Left + 3, ten = axis->CalcPosValue(10);
    EXPECT_EQ(app.At(x, (axis->StartPixel + ten) / 2), clRed);
    const TColor below = app.At(x, (ten + axis->CalcPosValue(0)) / 2);
    EXPECT_NE(below, clRed);
    EXPECT_NE(below, clBlue);
}

TEST(GridBand, ClearBrushesDrawNothingAndTheHookLeavesWithTheTool) {
    LineChart app;
    TGridBandTool* tool = NewGridBand(app);
    // Clear brushes are expected to paint nothing at all, not even the stripe before the first
    // tick.
    tool->Band1()->SetStyle(bsClear);
    tool->Band2()->SetStyle(bsClear);
    app.Draw();
    EXPECT_EQ(app.Count(clRed) + app.Count(clBlue), 0);
    tool->Free();
    // Freeing the tool must remove its hook from the axis, and the draw that follows checks that
    // painting still works without it.
    EXPECT_FALSE(app.chart->LeftAxis->GridsHook);
    app.Draw();
}

// A custom axis freed at run time: the tools on it forget it, the chart paints without it, and
// a tool freed afterwards touches nothing of it.
TEST(AxisTools, ToolsForgetAnAxisFreedUnderThem) {
    LineChart app;
    // A horizontal custom axis, which all five tools are attached to; the band, the colour line
    // and the grid band each paint red on it.
    auto* axis = static_cast<TChartAxis*>(app.chart->CustomAxes->Add());
    axis->SetHorizontal(true);
    TColorBandTool* band = NewBand(app.owner, axis, 2, 4);
    auto* line = new TColorLineTool(app.owner);
    line->SetAxis(axis);
    line->Pen()->SetColor(clRed);
    line->SetValue(5);
    auto* grid = new TGridBandTool(app.owner);
    grid->SetAxis(axis);
    grid->Band1()->SetColor(clRed);
    auto* arrows = new TAxisArrowTool(app.owner);
    arrows->SetAxis(axis);
    auto* scroll = new TAxisScrollTool(app.owner);
    scroll->SetAxis(axis);
    app.Draw();
    ASSERT_GT(app.Count(clRed), 0);
    // The axis is freed while the tools still point at it; each tool must drop its reference to it
    // and stay on the chart.
    TObject::Free(axis);
    for (TPlotCustomToolAxis* tool : std::initializer_list<TPlotCustomToolAxis*>{
             band, line, grid, arrows, scroll}) {
        EXPECT_EQ(tool->Axis(), nullptr) << tool->ClassName().c_str();
        EXPECT_EQ(tool->ParentChart(), app.chart) << tool->ClassName().c_str();
    }
    app.Draw();
    // With the axis gone, none of the three red tools paints anything.
    EXPECT_EQ(app.Count(clRed), 0);
    // These tools are freed after the axis, and doing so must not reach back into the freed axis,
    // which the final draw also exercises.
    grid->Free();
    band->Free();
    app.Draw();
}

}  // namespace
