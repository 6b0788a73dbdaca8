// The draw-line tool: lines drawn, hit, selected, dragged whole or by an end and deleted through
// the chart window's mouse messages; pens and clipping.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DrawLineTool.h"
#include "chart_test_support.h"
#include "tool_chart.h"

namespace {

// Each test gets a fresh chart and a draw-line tool bound to it. The three notification handlers
// only count, so each check reads the count of its own notification.
class DrawLineToolTest : public ::testing::Test {
protected:
    // The tool is hooked to the chart and given its counting handlers before the first paint, so
    // everything the tests act on happens on a laid-out chart that already carries the tool.
    void SetUp() override {
        tool = new TDrawLineTool(app.owner);
        tool->SetParentChart(app.chart);
        tool->OnNewLine = [this](TObject*) { ++newLines; };
        tool->OnSelect = [this](TObject*) { ++selects; };
        tool->OnDraggedLine = [this](TObject*) { ++drags; };
        app.Paint();
    }
    // Both pixel points are turned into axis values by the tool, and the line is built with those
    // values inside the tool's collection. Building it is enough to add it: the hit test clears
    // the lines, adds one this way and then expects a count of one.
    TDrawLine* AddLine(TPoint from, TPoint to, TDrawLineStyle style = dlLine) {
        const TFloatPoint a = tool->ScreenPoint(from), b = tool->ScreenPoint(to);
        auto* line = new TDrawLine(tool->Lines(), a.X, a.Y, b.X, b.Y);
        line->SetStyle(style);
        return line;
    }
    // Start and End map the stored values back to pixels through the current axes, so they are
    // read after a paint and follow any change of scale.
    TPoint Start(TDrawLine* line) const { return tool->AxisPoint(line->StartPos()); }
    TPoint End(TDrawLine* line) const { return tool->AxisPoint(line->EndPos()); }
    // A press and release at one pixel, which the drawing test shows never adds a line.
    void Click(TPoint at) {
        app.Down(at);
        app.Up(at);
    }

    ToolChart app;
    TDrawLineTool* tool = nullptr;
    int newLines = 0, selects = 0, drags = 0;
};

// One drawing attempt: whether drawing is enabled, the press and release pixels, and how many
// lines should result.
struct DrawCase {
    bool enableDraw;
    TPoint from, to;
    int lines;
};

// Three cases. A drag with drawing enabled adds one line. A press and release at the same pixel
// adds none. Drawing disabled adds none. A drawn line's values must equal the screen conversion of
// the pixels exactly, not just to the nearest pixel.
TEST_F(DrawLineToolTest, APressAndReleaseAtDifferentPixelsAddsALine) {
    const DrawCase cases[] = {
        {true, {150, 120}, {350, 260}, 1},
        {true, {200, 200}, {200, 200}, 0},
        {false, {150, 120}, {350, 260}, 0},
    };
    for (const DrawCase& c : cases) {
        // Lines, the enable flag and the counter are reset for each case, so a case never sees the
        // line of the one before.
        tool->Lines()->Clear();
        tool->SetEnableDraw(c.enableDraw);
        newLines = 0;
        app.Drag(c.from, c.to);
        ASSERT_EQ(tool->Lines()->Count(), c.lines) << c.enableDraw;
        EXPECT_EQ(newLines, c.lines);
        // Whatever the outcome, the tool must have left drawing mode once the button is up.
        EXPECT_FALSE(tool->Drawing());
        if (c.lines == 0) continue;
        TDrawLine* line = tool->Lines()->Last();
        EXPECT_DOUBLE_EQ(line->X0(), tool->ScreenPoint(c.from).X);
        EXPECT_DOUBLE_EQ(line->Y0(), tool->ScreenPoint(c.from).Y);
        EXPECT_DOUBLE_EQ(line->X1(), tool->ScreenPoint(c.to).X);
        EXPECT_DOUBLE_EQ(line->Y1(), tool->ScreenPoint(c.to).Y);
    }
}

// The moves that drew a line are no drag: a later click on the line reports none.
TEST_F(DrawLineToolTest, AClickAfterDrawingALineIsNoDrag) {
    app.Drag({150, 120}, {350, 260});
    ASSERT_EQ(tool->Lines()->Count(), 1);
    // (250, 190) is the middle of the segment drawn from (150, 120) to (350, 260), so the click
    // lands on it and selects it.
    Click({250, 190});
    ASSERT_EQ(tool->Selected(), tool->Lines()->Last());
    EXPECT_EQ(drags, 0);
}

// One hit probe: the line style, the click tolerance in pixels, the press offset from the middle,
// and whether the press should select the line.
struct HitCase {
    TDrawLineStyle style;
    int tolerance;
    int dx, dy;  // from the middle of the start-to-end box
    bool hit;
};

// With tolerance 0 a press 1 pixel off the horizontal segment selects it and 2 pixels off does
// not. With tolerance 3 the limit moves to 4 hitting and 5 missing. The parallel styles use a 200
// x 120 box, whose middle is 60 pixels from the top and bottom rows, so dy = 60 or -60 hits and 58
// misses. Vertical parallels are hit at dx = 100, a side of the box, and the empty middle is not.
TEST_F(DrawLineToolTest, APressWithinTheToleranceOfADrawnSegmentSelectsTheLine) {
    const HitCase cases[] = {
        {dlLine, 0, 0, 1, true},           {dlLine, 0, 0, 2, false},
        {dlLine, 3, 0, 4, true},           {dlLine, 3, 0, 5, false},
        {dlHorizParallel, 0, 0, 60, true}, {dlHorizParallel, 0, 0, 58, false},
        {dlHorizParallel, 0, 0, -60, true}, {dlVertParallel, 0, 100, 0, true},
        {dlVertParallel, 0, 0, 0, false},
    };
    for (const HitCase& c : cases) {
        tool->Lines()->Clear();
        tool->SetClickTolerance(c.tolerance);
        // Horizontal for dlLine; a 200 x 120 box for the parallel styles.
        TDrawLine* line = c.style == dlLine ? AddLine({200, 200}, {400, 200})
                                            : AddLine({200, 140}, {400, 260}, c.style);
        // Repainted after the line is added so that Start and End read pixels from the current
        // layout.
        app.Paint();
        const TPoint s = Start(line), e = End(line);
        const TPoint middle((s.X + e.X) / 2, (s.Y + e.Y) / 2);
        selects = 0;
        Click(TPoint(middle.X + c.dx, middle.Y + c.dy));
        // A hit selects the line and raises OnSelect exactly once; a miss raises it never. The
        // count stays at one, so no click here draws a line.
        EXPECT_EQ(tool->Selected() == line, c.hit) << c.style << " " << c.dx << "," << c.dy;
        EXPECT_EQ(selects, c.hit ? 1 : 0);
        EXPECT_EQ(tool->Lines()->Count(), 1);
    }
}

// Offsets of 3 on both axes hit the end handle, while 4 on a single axis misses. That makes the
// handle square 7 pixels wide, from -3 to +3 around the end point. The tolerance passed is 0.
TEST_F(DrawLineToolTest, HandlesAreHitWithinTheirSevenPixelSquare) {
    TDrawLine* line = AddLine({200, 300}, {400, 150});
    app.Paint();
    const TPoint e = End(line);
    const struct {
        int dx, dy;
        bool hit;
    } cases[] = {{3, 3, true}, {-3, 3, true}, {3, -3, true}, {4, 0, false}, {0, -4, false}};
    for (const auto& c : cases)
        EXPECT_EQ(line->Clicked(e.X + c.dx, e.Y + c.dy, chEnd, 0), c.hit) << c.dx << "," << c.dy;
    // One corner of the start handle is checked the same way.
    EXPECT_TRUE(line->Clicked(Start(line).X - 3, Start(line).Y + 3, chStart, 0));
}

// Which part is grabbed ("body", "start" or "end") and which ends should follow the drag.
struct DragCase {
    const char* part;
    bool startMoves, endMoves;
};

// The line is first selected by a click on its middle, then dragged by (40, 30) from the chosen
// part. A grab on the body moves both ends, a grab on a handle moves only that end. Each drag
// raises OnDraggedLine once. Positions are compared within 1 pixel because they go through axis
// values and back.
TEST_F(DrawLineToolTest, DraggingTheSelectedLineMovesTheGrabbedPart) {
    const DragCase cases[] = {{"body", true, true}, {"start", true, false}, {"end", false, true}};
    for (const DragCase& c : cases) {
        tool->Lines()->Clear();
        TDrawLine* line = AddLine({200, 300}, {400, 150});
        app.Paint();
        const TPoint s = Start(line), e = End(line);
        Click(TPoint((s.X + e.X) / 2, (s.Y + e.Y) / 2));
        ASSERT_EQ(tool->Selected(), line);
        // The part name is turned into a std::string so that == compares text rather than
        // pointers.
        const std::string part = c.part;
        const TPoint middle((s.X + e.X) / 2, (s.Y + e.Y) / 2);
        const TPoint grab = part == "start" ? s : part == "end" ? e : middle;
        drags = 0;
        app.Drag(grab, TPoint(grab.X + 40, grab.Y + 30));
        EXPECT_EQ(drags, 1) << c.part;
        const TPoint offset(c.startMoves ? 40 : 0, c.startMoves ? 30 : 0);
        EXPECT_NEAR(Start(line).X, s.X + offset.X, 1) << c.part;
        EXPECT_NEAR(Start(line).Y, s.Y + offset.Y, 1) << c.part;
        EXPECT_NEAR(End(line).X, e.X + (c.endMoves ? 40 : 0), 1) << c.part;
        EXPECT_NEAR(End(line).Y, e.Y + (c.endMoves ? 30 : 0), 1) << c.part;
    }
}

// The left axis runs from 1 to 1000 on a log scale, and the line is given values with Y from 10 to
// 100. Dragging its body up 50 pixels moves both ends by 50 pixels, which on a log axis multiplies
// both values by the same factor f. Y1/Y0 therefore stays near 100/10 = 10. Y1 grows by 100(f-1)
// against Y0's 10(f-1), well over the five times the test asks for.
TEST_F(DrawLineToolTest, OnALogarithmicAxisTheSamePixelOffsetGivesDifferentValueOffsets) {
    app.chart->LeftAxis->SetMinMax(1, 1000);
    app.chart->LeftAxis->SetLogarithmic(true);
    // Painted after the axis change so the new scale is in place before the line is laid out.
    app.Paint();
    auto* line = new TDrawLine(tool->Lines(), 20, 10, 80, 100);
    app.Paint();
    const TPoint s = Start(line), e = End(line);
    const TPoint middle((s.X + e.X) / 2, (s.Y + e.Y) / 2);
    Click(middle);
    app.Drag(middle, TPoint(middle.X, middle.Y - 50));
    EXPECT_NEAR(Start(line).Y, s.Y - 50, 1);
    EXPECT_NEAR(End(line).Y, e.Y - 50, 1);
    // Both values grow by one factor, so the larger one moves further.
    EXPECT_NEAR(line->Y1() / line->Y0(), 10, 0.5);
    EXPECT_GT(line->Y1() - 100, 5 * (line->Y0() - 10));
}

// The values have digits that a round trip through pixels would change, and they are compared
// exactly. So neither two clicks on the body nor a click on the start handle may rewrite them, and
// none of these clicks may count as a drag.
TEST_F(DrawLineToolTest, AClickOnTheSelectedLineLeavesItsValuesAlone) {
    auto* line = new TDrawLine(tool->Lines(), 12.345, 17.891, 77.777, 33.333);
    app.Paint();
    const TPoint s = Start(line), e = End(line);
    const TPoint middle((s.X + e.X) / 2, (s.Y + e.Y) / 2);
    Click(middle);
    Click(middle);
    Click(Start(line));
    EXPECT_EQ(tool->Selected(), line);
    EXPECT_EQ(line->X0(), 12.345);
    EXPECT_EQ(line->Y0(), 17.891);
    EXPECT_EQ(line->X1(), 77.777);
    EXPECT_EQ(line->Y1(), 33.333);
    EXPECT_EQ(drags, 0);
}

// Once the first line is selected, OnSelecting refuses the second. A drag starting on the second
// must leave the first selected and move neither line.
TEST_F(DrawLineToolTest, ALineWhoseSelectionIsRefusedIsNeitherSelectedNorMoved) {
    TDrawLine* first = AddLine({150, 100}, {300, 100});
    TDrawLine* second = AddLine({150, 250}, {300, 250});
    app.Paint();
    // Pressing at x = 200 on the first line's row lands inside its span from 150 to 300.
    Click(TPoint(200, Start(first).Y));
    ASSERT_EQ(tool->Selected(), first);
    tool->OnSelecting = [&](TDrawLineTool*, TDrawLine* line, bool& allow) {
        allow = line != second;
    };
    const double firstY = first->Y0(), secondY = second->Y0();
    app.Drag(TPoint(200, Start(second).Y), TPoint(200, Start(second).Y + 40));
    EXPECT_EQ(tool->Selected(), first);
    EXPECT_EQ(first->Y0(), firstY);
    EXPECT_EQ(second->Y0(), secondY);
    EXPECT_EQ(tool->Lines()->Count(), 2);
}

// The selection is cleared in three ways: by DeleteSelected, by deleting the selected line
// straight from the collection, and by turning selection off.
TEST_F(DrawLineToolTest, DeletingOrFreeingTheSelectedLineClearsTheSelection) {
    AddLine({150, 100}, {300, 100});
    TDrawLine* second = AddLine({150, 250}, {300, 250});
    tool->SetSelected(second);
    tool->DeleteSelected();
    EXPECT_EQ(tool->Selected(), nullptr);
    EXPECT_EQ(tool->Lines()->Count(), 1);
    tool->SetSelected(tool->Lines()->Get(0));
    tool->Lines()->Delete(0);
    EXPECT_EQ(tool->Selected(), nullptr);
    tool->SetSelected(AddLine({150, 100}, {300, 100}));
    tool->SetEnableSelect(false);
    EXPECT_EQ(tool->Selected(), nullptr);
}

// The press starts drawing and the first move, with the button down, stretches the line to (250,
// 200). The next move arrives without the button, so it ends the drawing at the last stretched
// point: the end lands near x = 250, not 300. A further buttonless move adds nothing.
TEST_F(DrawLineToolTest, AMoveWithoutTheButtonEndsADrawingWhoseReleaseWasLost) {
    app.Down(TPoint(150, 150));
    app.Move(TPoint(250, 200));
    app.Move(TPoint(300, 260), false);
    EXPECT_FALSE(tool->Drawing());
    ASSERT_EQ(tool->Lines()->Count(), 1);
    EXPECT_NEAR(End(tool->Lines()->Get(0)).X, 250, 1);
    app.Move(TPoint(350, 300), false);
    EXPECT_EQ(tool->Lines()->Count(), 1);
}

// A new line draws with the tool's own pen object. Reading the line's Pen() gives it a pen of its
// own with the tool's colour at that moment (red), so a later change of the tool pen (blue) no
// longer reaches it.
TEST_F(DrawLineToolTest, ALineFollowsTheToolPenUntilItsOwnPenIsRead) {
    TDrawLine* line = AddLine({150, 100}, {300, 100});
    EXPECT_EQ(line->DrawingPen(), tool->Pen());
    tool->Pen()->SetColor(clRed);
    EXPECT_EQ(line->DrawingPen()->Color(), clRed);
    EXPECT_EQ(line->Pen()->Color(), clRed);
    tool->Pen()->SetColor(clBlue);
    EXPECT_EQ(line->DrawingPen()->Color(), clRed);

    TDrawLine* copy = AddLine({0, 0}, {1, 1});
    // Assign copies the values and the line's own pen. Assigning from a line that has no pen of
    // its own leaves the copy with none.
    copy->Assign(line);
    EXPECT_EQ(copy->X0(), line->X0());
    ASSERT_NE(copy->PenIfAny(), nullptr);
    EXPECT_EQ(copy->PenIfAny()->Color(), clRed);
    copy->Assign(AddLine({0, 0}, {1, 1}));
    EXPECT_EQ(copy->PenIfAny(), nullptr);
    // Dropping the line's pen brings it back to drawing with the tool's pen.
    line->SetPen(nullptr);
    EXPECT_EQ(line->DrawingPen(), tool->Pen());
}

// The bottom axis is set to end before the plot's right side, and a red, 3-pixel-wide horizontal
// line runs from inside the axis to past its end. Without a series the line still shows beyond the
// axis end. With a series set on the tool, it is cut at that series' axes. The series is green, so
// any red pixel comes from the line.
TEST_F(DrawLineToolTest, WithASeriesLinesAreClippedToItsAxes) {
    app.chart->BottomAxis->SetEndPosition(50);
    app.series->SetSeriesColor(clGreen);
    tool->Pen()->SetColor(clRed);
    tool->Pen()->SetWidth(3);
    app.Paint();
    TChartAxis* bottom = app.chart->BottomAxis;
    const int y = app.chart->ChartRect.Top + 40;
    const int inside = bottom->StartPixel + 20, outside = app.chart->ChartRect.Right - 20;
    AddLine({inside - 10, y}, {outside + 10, y});
    for (bool withSeries : {false, true}) {
        tool->SetSeries(withSeries ? app.series : nullptr);
        // A fresh white bitmap for each pass keeps red pixels from the first pass out of the
        // second.
        std::unique_ptr<TBitmap> bitmap = FilledBitmap(640, 420, clWhite);
        app.chart->Draw(bitmap->Canvas(), Rect(0, 0, 640, 420));
        EXPECT_EQ(PixelOf(bitmap.get(), inside, y), clRed) << withSeries;
        EXPECT_EQ(PixelOf(bitmap.get(), outside, y) == clRed, !withSeries) << withSeries;
    }
}

}  // namespace
