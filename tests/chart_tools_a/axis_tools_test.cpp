// The axis arrow tool (arrows drawn at the axis ends, clicks scrolling by a percentage) and the
// axis scroll tool (an axis dragged with the mouse), through the chart window's messages.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "AxisArrowTool.h"
#include "AxisScrollTool.h"
#include "chart_test_support.h"
#include "tool_chart.h"

namespace {

class AxisArrowToolTest : public ::testing::Test {
protected:
    // Bottom axis spans 0..50, so each percent of scroll is half a unit. The chart's own
    // axis-click count lets tests see whether a press got past the tool. The paint comes last,
    // after the tool is bound to the axis.
    void SetUp() override {
        app.chart->BottomAxis->SetMinMax(0, 50);
        app.chart->OnClickAxis = [this](TCustomChart*, TChartAxis*, TMouseButton, TShiftState,
                                        int, int) { ++axisClicks; };
        tool = new TAxisArrowTool(app.owner);
        tool->SetAxis(app.chart->BottomAxis);
        tool->OnClick = [this](TObject*, bool atStart) { clicks.push_back(atStart); };
        app.Paint();
    }
    TChartAxis* Bottom() const { return app.chart->BottomAxis; }
    // Eight pixels in from the axis start, on the axis line: inside the 1..15 band that the start
    // arrow covers, as the first test checks.
    TPoint AtStart() const { return TPoint(Bottom()->StartPixel + 8, Bottom()->AxisLinePos); }
    // Eight pixels back from the axis end, inside the end arrow's band of length-15..length-1.
    TPoint AtEnd() const { return TPoint(Bottom()->EndPixel - 8, Bottom()->AxisLinePos); }
    void Click(TPoint at) {
        app.Down(at);
        app.Up(at);
    }

    ToolChart app;
    TAxisArrowTool* tool = nullptr;
    // Counts presses that reached the chart's OnClickAxis, meaning the tool did not take them.
    int axisClicks = 0;
    // One entry per reported arrow click: true for the start arrow, false for the end arrow.
    std::vector<bool> clicks;
};

// One probe of ClickedArrow; expected is 0 for the start arrow, 1 for the end arrow and -1 for no
// arrow.
struct ArrowHitCase {
    int along;   // from the axis start
    int across;  // from the axis line
    int expected;
};

TEST_F(AxisArrowToolTest, ArrowsAreHitWithinTheirLengthAndTwoPixelsOfTheAxisLine) {
    const int length = Bottom()->EndPixel - Bottom()->StartPixel;
    // The start arrow covers offsets 1..15 along and ±2 across, so 0, 16 and 3 across miss; the
    // end arrow mirrors this from the end.
    const ArrowHitCase cases[] = {
        {1, 0, 0},  {15, 0, 0},  {0, 0, -1},           {16, 0, -1},          {8, 2, 0},
        {8, -2, 0}, {8, 3, -1},  {length - 1, 0, 1},   {length - 15, 0, 1},  {length - 16, 0, -1},
        {length, 0, -1},
    };
    for (const ArrowHitCase& c : cases)
        EXPECT_EQ(tool->ClickedArrow(Bottom()->StartPixel + c.along,
                                     Bottom()->AxisLinePos + c.across),
                  c.expected)
            << c.along << "," << c.across;
    // With only the end arrow shown, a point that hit the start arrow above now hits nothing.
    tool->SetPosition(aaEnd);
    EXPECT_EQ(tool->ClickedArrow(AtStart().X, AtStart().Y), -1);
}

// An arrow as long as the integer range reaches: its start and its length are not summed into a
// wrapped pixel, so the start arrow still covers the axis from its start on; a tool without an
// axis has no arrows to hit.
TEST_F(AxisArrowToolTest, AnArrowAsLongAsTheIntegerRangeStaysOnItsSide) {
    tool->SetLength(INT_MAX);
    // The end point still reports 0, because the start arrow now reaches over the whole axis.
    EXPECT_EQ(tool->ClickedArrow(AtEnd().X, AtEnd().Y), 0);
    tool->SetPosition(aaStart);
    tool->Brush()->SetColor(clRed);
    tool->Brush()->SetStyle(bsSolid);
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(640, 420, clWhite);
    app.chart->Draw(bitmap->Canvas(), Rect(0, 0, 640, 420));
    const int line = Bottom()->AxisLinePos;
    EXPECT_EQ(PixelOf(bitmap.get(), Bottom()->StartPixel + 5, line), clRed) << "the head";
    EXPECT_EQ(PixelOf(bitmap.get(), Bottom()->CenterPixel, line), clRed) << "the shaft";
    // Unbound, the same start point hits nothing.
    tool->SetAxis(nullptr);
    EXPECT_EQ(tool->ClickedArrow(AtStart().X, AtStart().Y), -1);
}

// minimum and maximum are the axis limits expected after the click; handled says whether the tool
// took the press.
struct ArrowClickCase {
    TAxisArrowToolPosition position;
    int percent;
    bool inverted;
    bool atStart;
    double minimum, maximum;
    bool handled;
};

TEST_F(AxisArrowToolTest, AClickOnAnArrowScrollsTheAxisByItsPercentOfTheRange) {
    // Range 50 at 10% moves by 5. The end arrow gives -5..45, the start arrow 5..55, and inversion
    // turns the start arrow back to -5..45; 20% moves by 10. A start-arrow click under aaEnd, or a
    // 0% scroll, changes nothing and passes the press on.
    const ArrowClickCase cases[] = {
        {aaBoth, 10, false, false, -5, 45, true}, {aaBoth, 10, false, true, 5, 55, true},
        {aaBoth, 10, true, true, -5, 45, true},   {aaBoth, 20, false, false, -10, 40, true},
        {aaEnd, 10, false, true, 0, 50, false},   {aaBoth, 0, false, false, 0, 50, false},
    };
    for (const ArrowClickCase& c : cases) {
        // Each case starts again from 0..50, since the previous click moved the axis.
        Bottom()->SetMinMax(0, 50);
        tool->SetPosition(c.position);
        tool->SetScrollPercent(c.percent);
        tool->SetScrollInverted(c.inverted);
        // Repaint after changing the arrow position, so the click is tested against the new
        // arrows.
        app.Paint();
        clicks.clear();
        axisClicks = 0;
        Click(c.atStart ? AtStart() : AtEnd());
        EXPECT_DOUBLE_EQ(Bottom()->Minimum(), c.minimum) << c.position << " " << c.percent;
        EXPECT_DOUBLE_EQ(Bottom()->Maximum(), c.maximum) << c.position << " " << c.percent;
        EXPECT_EQ(clicks.size(), c.handled ? 1u : 0u);
        if (c.handled) {
            EXPECT_EQ(clicks.front(), c.atStart);
        }
        // The chart's own click handling runs only when the tool left the press alone.
        EXPECT_EQ(axisClicks, c.handled ? 0 : 1);
    }
}

TEST_F(AxisArrowToolTest, ARefusedScrollMovesNothingButStillReportsTheClick) {
    int scrolls = 0;
    bool allow = false;
    double offeredMin = 0, offeredMax = 0;
    app.chart->OnScroll = [&](TObject*) { ++scrolls; };
    // The handler records the limits it is offered, then writes 1000 into both before setting the
    // flag.
    app.chart->OnAllowScroll = [&](TChartAxis*, double& min, double& max, bool& allowScroll) {
        offeredMin = min;
        offeredMax = max;
        min = max = 1000;
        allowScroll = allow;
    };
    Click(AtEnd());
    EXPECT_EQ(Bottom()->Minimum(), 0);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(clicks.size(), 1u);
    // The offered limits are the 10% end-arrow scroll, even though that scroll is refused.
    EXPECT_EQ(offeredMin, -5);
    EXPECT_EQ(offeredMax, 45);
    // With the flag set, the axis takes the offered -5..45 and not the 1000 the handler wrote, and
    // OnScroll fires once.
    allow = true;
    Click(AtEnd());
    EXPECT_EQ(Bottom()->Minimum(), -5);
    EXPECT_EQ(Bottom()->Maximum(), 45);
    EXPECT_EQ(scrolls, 1);
}

TEST_F(AxisArrowToolTest, TheOtherAxisOfAPairThatASeriesUsesBothOfScrollsAlong) {
    // While the series uses only the bottom axis, the top axis is left at 100..150.
    app.chart->TopAxis->SetMinMax(100, 150);
    Click(AtEnd());
    EXPECT_EQ(app.chart->TopAxis->Minimum(), 100);
    // Once the series uses both horizontal axes, the top axis scrolls by 10% of its own range of
    // 50, to 95..145.
    app.series->SetHorizAxis(aBothHorizAxis);
    app.chart->TopAxis->SetMinMax(100, 150);
    app.Paint();
    Click(AtEnd());
    EXPECT_EQ(app.chart->TopAxis->Minimum(), 95);
    EXPECT_EQ(app.chart->TopAxis->Maximum(), 145);
}

TEST_F(AxisArrowToolTest, ArrowsAreDrawnAtTheChosenEnds) {
    tool->Brush()->SetColor(clRed);
    tool->Brush()->SetStyle(bsSolid);
    const struct {
        TAxisArrowToolPosition position;
        bool start, end;
    } cases[] = {{aaBoth, true, true}, {aaStart, true, false}, {aaEnd, false, true}};
    for (const auto& c : cases) {
        tool->SetPosition(c.position);
        std::unique_ptr<TBitmap> bitmap = FilledBitmap(640, 420, clWhite);
        app.chart->Draw(bitmap->Canvas(), Rect(0, 0, 640, 420));
        const int line = Bottom()->AxisLinePos;
        // Inside each arrow head, 5 pixels from its tip.
        EXPECT_EQ(PixelOf(bitmap.get(), Bottom()->StartPixel + 5, line) == clRed, c.start)
            << c.position;
        EXPECT_EQ(PixelOf(bitmap.get(), Bottom()->EndPixel - 5, line) == clRed, c.end)
            << c.position;
    }
}

// ---------------------------------------------------------------------------------------------

class AxisScrollToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Unlike the arrow tool, this tool is not bound to an axis here; it is attached to the
        // chart and works on whichever axis is pressed.
        tool = new TAxisScrollTool(app.owner);
        tool->SetParentChart(app.chart);
        app.Paint();
    }
    // A point on the axis' labels, off its centre.
    TPoint OnAxis(TChartAxis* axis) const {
        const int p = axis->CenterPixel;
        // Halfway between the axis line and its labels, in the axis' own cross direction; for a
        // vertical axis the pair is swapped so the point has x across and y along.
        const int across = axis->AxisLinePos + (axis->LabelsPos - axis->AxisLinePos) / 2;
        return axis->Horizontal() ? TPoint(p, across) : TPoint(across, p);
    }
    // Value per pixel times the drag: a range of 100 over, say, 500 axis pixels gives 0.2 per
    // pixel, so 10 pixels is 2.
    static double PixelShift(TChartAxis* axis, int pixels) {
        return (axis->Maximum() - axis->Minimum()) * pixels / axis->AxisPixels;
    }

    ToolChart app;
    TAxisScrollTool* tool = nullptr;
};

struct AxisDragCase {
    bool horizontal;
    bool axisInverted;
    bool scrollInverted;
    int pixels;
    // The content follows the mouse by default: the range moves against the drag.
    int sign;
};

TEST_F(AxisScrollToolTest, DraggingAnAxisScrollsItByTheDraggedDistance) {
    // Dragging right by 10 moves the bottom axis down by the 10-pixel shift. Dragging down moves
    // the left axis up, since screen y grows downward. Either inversion flips the sign.
    const AxisDragCase cases[] = {
        {true, false, false, 10, -1}, {true, false, false, -10, 1}, {true, true, false, 10, 1},
        {true, false, true, 10, 1},   {false, false, false, 10, 1}, {false, false, true, 10, -1},
        {false, true, false, 10, -1},
    };
    for (const AxisDragCase& c : cases) {
        TChartAxis* axis = c.horizontal ? app.chart->BottomAxis : app.chart->LeftAxis;
        axis->SetMinMax(0, 100);
        axis->SetInverted(c.axisInverted);
        tool->SetScrollInverted(c.scrollInverted);
        app.Paint();
        // Taken after the repaint and before the drag, while the range is still 0..100.
        const double shift = PixelShift(axis, 10);
        const TPoint from = OnAxis(axis);
        const TPoint to = c.horizontal ? TPoint(from.X + c.pixels, from.Y)
                                       : TPoint(from.X, from.Y + c.pixels);
        app.Drag(from, to);
        EXPECT_NEAR(axis->Minimum(), c.sign * shift, 1e-9) << c.horizontal << c.axisInverted
                                                            << c.scrollInverted << c.pixels;
        EXPECT_NEAR(axis->Maximum(), 100 + c.sign * shift, 1e-9);
        // Releasing the button ends the drag.
        EXPECT_EQ(tool->DraggedAxis(), nullptr);
        // Each case sets inversion only on the axis it drags, so this keeps an inverted axis from
        // carrying into a later case on the other axis.
        axis->SetInverted(false);
    }
}

TEST_F(AxisScrollToolTest, AxesSharingASeriesFollowAndTheDragStartsNoZoom) {
    // Only with both horizontal axes in use does the top axis follow the bottom one.
    app.series->SetHorizAxis(aBothHorizAxis);
    app.chart->TopAxis->SetMinMax(0, 10);
    // A press that reached the chart would start a zoom that only the width decides.
    app.chart->Zoom()->Direction = tzdHorizontal;
    app.Paint();
    TChartAxis* bottom = app.chart->BottomAxis;
    // Each axis shifts by its own value per pixel: 60 pixels over ranges of 100 and 10 give
    // different shifts.
    const double bottomShift = PixelShift(bottom, 60);
    const double topShift = PixelShift(app.chart->TopAxis, 60);
    const TPoint from = OnAxis(bottom);
    app.Drag(from, TPoint(from.X + 60, from.Y));
    EXPECT_NEAR(bottom->Minimum(), -bottomShift, 1e-9);
    EXPECT_NEAR(app.chart->TopAxis->Minimum(), -topShift, 1e-9);
    EXPECT_NEAR(app.chart->LeftAxis->Minimum(), 0, 1e-9);
    // No zoom means the tool kept the press from the chart.
    EXPECT_FALSE(app.chart->IsZoomed);
}

TEST_F(AxisScrollToolTest, AToolBoundToAnAxisDragsOnlyThatAxis) {
    // Bound to the left axis, the tool ignores presses on the bottom axis, which starts no drag
    // there.
    tool->SetAxis(app.chart->LeftAxis);
    app.Paint();
    const TPoint from = OnAxis(app.chart->BottomAxis);
    app.Drag(from, TPoint(from.X + 30, from.Y));
    EXPECT_EQ(app.chart->BottomAxis->Minimum(), 0);
    EXPECT_EQ(tool->DraggedAxis(), nullptr);
}

TEST_F(AxisScrollToolTest, AMoveWithoutTheButtonEndsADragWhoseReleaseWasLost) {
    TChartAxis* bottom = app.chart->BottomAxis;
    const TPoint from = OnAxis(bottom);
    app.Down(from);
    // The drag starts on the press, before any move.
    EXPECT_EQ(tool->DraggedAxis(), bottom);
    app.Move(TPoint(from.X + 10, from.Y));
    // The move with the button down has scrolled; this value is kept to show that the later move
    // adds nothing.
    const double minimum = bottom->Minimum();
    // Moving without the button ends the drag instead of scrolling a further 30 pixels.
    app.Move(TPoint(from.X + 40, from.Y), false);
    EXPECT_EQ(tool->DraggedAxis(), nullptr);
    EXPECT_EQ(bottom->Minimum(), minimum);
}

}  // namespace
