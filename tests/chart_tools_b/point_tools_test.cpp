// The drag-marks, mark-tips and nearest-point tools driven by mouse messages through the
// chart's window, and the nearest point's search and highlight drawn into bitmaps.
#include <gtest/gtest.h>

#include "DragMarksTool.h"
#include "MarksTipTool.h"
#include "NearestTool.h"
#include "PlotMarks.h"
#include "chart_fixture.h"
#include "chart_test_support.h"
#include "cl_forms.h"

namespace {

// The move goes through the chart's window, so every tool on the chart receives it as it would
// from the real mouse.
void MoveMouse(AppChart& app, TPoint at, WPARAM keys = 0) {
    SendMessageA(app.Window(), WM_MOUSEMOVE, keys, MAKELPARAM(at.X, at.Y));
}

// Turns a point index into its pixel on the chart, using the series' current axis scales.
TPoint PointPixel(TChartSeries* series, int index) {
    return TPoint(series->CalcXPos(index), series->CalcYPos(index));
}

// ---------------------------------------------------------------------------------------------
// Drag marks

TEST(DragMarks, DraggedMarkMovesByTheMouseAndStaysWhenTheValueChanges) {
    AppChart app;
    TLineSeries* series = app.lines[0];
    series->Marks()->SetVisible(true);
    (new TDragMarksTool(app.owner))->SetParentChart(app.chart);
    app.Paint();
    // Mark positions are recorded only after a paint, so record 20 exists only because of the
    // Paint call above.
    TSeriesMarkPosition* record = series->Marks()->Positions().Get(20);
    ASSERT_NE(record, nullptr);
    const TRect box = record->Bounds();
    const TPoint from((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
    // The index under the box centre is looked up instead of assuming 20, because the hit test
    // decides which mark a press at that pixel will drag.
    const int index = series->Marks()->Clicked(from.X, from.Y);
    ASSERT_GE(index, 0);
    TSeriesMarkPosition* dragged = series->Marks()->Positions().Get(index);
    const TPoint origin = dragged->BoxOrigin, arrowEnd = dragged->MarkPoint;
    const TPoint arrowStart = dragged->DataPoint;
    MoveMouse(app, from);
    // Hovering over a mark, before any button press, already shows the hand cursor.
    EXPECT_EQ(app.chart->Cursor(), crHandPoint);
    app.Drag(mbLeft, from, TPoint(from.X + 40, from.Y + 24));
    dragged = series->Marks()->Positions().Get(index);
    EXPECT_TRUE(dragged->IsCustom);
    EXPECT_EQ(dragged->BoxOrigin.X, origin.X + 40);
    EXPECT_EQ(dragged->BoxOrigin.Y, origin.Y + 24);
    EXPECT_EQ(dragged->MarkPoint.X, arrowEnd.X + 40);
    // The arrow's far end moves with the box, but its start stays on the data point.
    EXPECT_EQ(dragged->DataPoint.X, arrowStart.X);
    // After the value changes and the chart repaints, the dragged box keeps its custom position
    // instead of following the point.
    series->SetYValue(index, series->YValues->GetValue(index) + 20);
    app.Paint();
    EXPECT_EQ(series->Marks()->Positions().Get(index)->BoxOrigin.Y, origin.Y + 24);
}

// ---------------------------------------------------------------------------------------------
// Mark tips

TEST(MarksTip, HintShowsTheMarkTextAndAnotherTipToolKeepsIt) {
    AppChart app;
    TLineSeries* series = app.lines[0];
    series->SetXLabel(12, "Peak");
    auto* tips = new TMarksTipTool(app.owner);
    tips->SetParentChart(app.chart);
    // The second tool watches the points series only. It keeps the hint alive when the mouse
    // leaves the line's point, until it is freed below.
    auto* other = new TMarksTipTool(app.owner);
    other->SetSeries(app.points);
    other->SetParentChart(app.chart);
    AnsiString seen;
    // The handler receives the built text, here the X label "Peak", and can rewrite it before it
    // becomes the chart's hint.
    tips->OnGetText = [&](TObject*, AnsiString& text) {
        seen = text;
        text = "Radon: " + text;
    };
    MoveMouse(app, PointPixel(series, 12));
    EXPECT_STREQ(seen.c_str(), "Peak");
    EXPECT_STREQ(app.chart->Hint().c_str(), "Radon: Peak");
    EXPECT_EQ(series->Marks()->Style(), smsLabel);
    MoveMouse(app, TPoint(app.chart->ChartRect.Left + 2, app.chart->ChartRect.Top + 2));
    // Over an empty spot the hint keeps its text while the other tip tool exists. Once that tool
    // is freed, the same move clears the hint.
    EXPECT_STREQ(app.chart->Hint().c_str(), "Radon: Peak");
    other->Free();
    MoveMouse(app, TPoint(app.chart->ChartRect.Left + 2, app.chart->ChartRect.Top + 2));
    EXPECT_TRUE(app.chart->Hint().IsEmpty());
}

// A series the user hid shows no points, so it gives no tips: the tip comes from the shown series
// below it.
TEST(MarksTip, AHiddenSeriesGivesNoTip) {
    AppChart app;
    TLineSeries* shown = app.lines[0];
    shown->SetXLabel(12, "Shown");
    auto* hidden = new TLineSeries(app.owner);
    // The hidden series copies the shown one's points onto both vertical axes with date-time X
    // values. Each of its points would lie at the same pixel and carry the label "Hidden".
    hidden->SetVertAxis(aBothVertAxis);
    hidden->XValues->SetDateTime(true);
    for (int i = 0; i < shown->Count(); ++i)
        hidden->AddXY(shown->XValues->GetValue(i), shown->YValues->GetValue(i), "Hidden");
    app.chart->AddSeries(hidden);
    app.Paint();
    // The series is painted once while active and then switched off, so the tip must follow its
    // current state.
    hidden->SetActive(false);
    app.Paint();
    (new TMarksTipTool(app.owner))->SetParentChart(app.chart);
    MoveMouse(app, PointPixel(shown, 12));
    EXPECT_STREQ(app.chart->Hint().c_str(), "Shown");
}

// The tool's style is lent to the marks only while the tip's text is built, with the chart's
// repainting off: both come back, also when building the text fails.
TEST(MarksTip, AFailingMarkTextGivesTheStyleAndTheRepaintingBack) {
    AppChart app;
    TLineSeries* series = app.lines[0];
    auto* tips = new TMarksTipTool(app.owner);
    tips->SetParentChart(app.chart);
    // The tool's value style differs from the marks' XY style, so the handler can tell which style
    // is in effect while the text is built.
    tips->SetStyle(smsValue);
    series->Marks()->SetStyle(smsXY);
    TSeriesMarksStyle styleSeen = smsLabel;
    bool repaintSeen = true;
    series->OnGetMarkText = [&](TChartSeries* sender, int, AnsiString&) {
        styleSeen = sender->Marks()->Style();
        repaintSeen = app.chart->RepaintEnabled;
        throw Exception("no text");
    };
    // The exception leaves the tool's mouse handler. The checks that follow show that the style
    // and the repainting were restored anyway.
    EXPECT_THROW(tips->ChartMouseEvent(cmeMove, mbLeft, {}, PointPixel(series, 12).X,
                                       PointPixel(series, 12).Y),
                 Exception);
    EXPECT_EQ(styleSeen, smsValue);
    EXPECT_FALSE(repaintSeen);
    EXPECT_EQ(series->Marks()->Style(), smsXY);
    EXPECT_TRUE(app.chart->RepaintEnabled);
    EXPECT_TRUE(app.chart->Hint().IsEmpty());
}

TEST(MarksTip, DelayIsTheApplicationsHintPause) {
    AppChart app;
    auto* tips = new TMarksTipTool(app.owner);
    const int saved = Application->HintPause();
    // The delay is stored in the application's hint pause, so a tool created afterwards, even
    // without an owner, reads 123.
    tips->SetMouseDelay(123);
    EXPECT_EQ(Application->HintPause(), 123);
    EXPECT_EQ(TOwnedPtr<TMarksTipTool>(new TMarksTipTool(nullptr))->MouseDelay(), 123);
    // The application setting is global, so it is put back for later tests.
    Application->SetHintPause(saved);
}

// ---------------------------------------------------------------------------------------------
// Nearest point

TEST(NearestPoint, SearchTable) {
    AppChart app;
    TLineSeries* series = app.lines[0];
    const TPoint p = PointPixel(series, 10);
    struct Case {
        const char* name;
        TPoint mouse;
        int expected;
    } cases[] = {
        {"on the point", p, 10},
        {"beside the point", TPoint(p.X + 2, p.Y - 1), 10},
        {"10000 pixels below the plot", TPoint(p.X, app.chart->ChartRect.Bottom + 10000), -1},
        {"far away", TPoint(-30000, -30000), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TNearestTool::GetNearestPoint(series, c.mouse.X, c.mouse.Y), c.expected)
            << c.name;
    // Without a series the search returns -1.
    EXPECT_EQ(TNearestTool::GetNearestPoint(nullptr, p.X, p.Y), -1);
    series->SetNull(10);
    // By default a null point is skipped. Passing true as the last argument includes it again.
    EXPECT_NE(TNearestTool::GetNearestPoint(series, p.X, p.Y), 10);
    EXPECT_EQ(TNearestTool::GetNearestPoint(series, p.X, p.Y, true), 10);
}

TEST(NearestPoint, APointScrolledOutOfThePlotIsNeverNearest) {
    AppChart app;
    TLineSeries* series = app.lines[0];
    TChartAxis* axis = app.chart->BottomAxis;
    // Zooming to the X values of points 20 to 40 pushes point 5 left of the plot.
    axis->SetMinMax(series->XValues->GetValue(20), series->XValues->GetValue(40));
    app.Paint();
    const TPoint left = PointPixel(series, 5);
    ASSERT_LT(left.X, app.chart->ChartRect.Left);
    // A mouse outside the plot finds the same point as the plot's left edge at the same height,
    // and that point lies in the visible range, 20 or later.
    EXPECT_EQ(TNearestTool::GetNearestPoint(series, left.X, left.Y),
              TNearestTool::GetNearestPoint(series, app.chart->ChartRect.Left, left.Y));
    EXPECT_GE(TNearestTool::GetNearestPoint(series, left.X, left.Y), 20);
}

TEST(NearestPoint, MouseMovesPickThePointAndLeavingForgetsIt) {
    AppChart app;
    auto* tool = new TNearestTool(app.owner);
    tool->SetSeries(app.lines[0]);
    tool->SetParentChart(app.chart);
    int changes = 0;
    tool->OnChange = [&](TObject*) { ++changes; };
    const TPoint p = PointPixel(app.lines[0], 30);
    // Three pixels off point 30 is still close enough to pick it.
    MoveMouse(app, TPoint(p.X + 3, p.Y + 3));
    EXPECT_EQ(tool->Point(), 30);
    EXPECT_EQ(changes, 1);
    // The tool does not mark the move as handled, so other mouse handling on the chart still runs.
    EXPECT_FALSE(app.chart->MouseHandled);
    // Leaving the chart resets the tool's point to -1.
    SendMessageA(app.Window(), CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(tool->Point(), -1);
}

// A chart of 20 points whose nearest-point tool has a solid red square.
struct HighlightChart : BitmapChart {
    HighlightChart() {
        series = new TLineSeries(owner);
        series->SetSeriesColor(clBlack);
        // The Y values cycle through 0 to 4, and the line is black. With no line from the tool,
        // the only red pixels come from the highlight's solid brush.
        for (int i = 0; i < 20; ++i) series->AddXY(i, i % 5);
        chart->AddSeries(series);
        tool = new TNearestTool(owner);
        tool->SetSeries(series);
        tool->SetParentChart(chart);
        tool->SetStyle(hsRectangle);
        tool->SetSize(6);
        tool->Brush()->SetStyle(bsSolid);
        tool->Brush()->SetColor(clRed);
        tool->SetDrawLine(false);
        Render();
    }
    // Red renders again before counting, so each count reflects the series and the tool as they
    // are at the call.
    int Red() {
        Render();
        return CountPixels(bitmap.get(), Rect(0, 0, bitmap->Width(), bitmap->Height()), clRed);
    }
    TLineSeries* series;
    TNearestTool* tool;
};

TEST(NearestPoint, EachShapeButNoneFillsAroundThePoint) {
    for (TNearestToolStyle style : {hsCircle, hsRectangle, hsDiamond, hsNone}) {
        SCOPED_TRACE(style);
        HighlightChart app;
        app.tool->SetStyle(style);
        const TPoint p = PointPixel(app.series, 12);
        // Three pixels above point 12 still picks it. Each filled shape of size 6 must cover more
        // than 60 red pixels and the pixel 2 to the right and 2 below the point.
        app.tool->ChartMouseEvent(cmeMove, mbLeft, {}, p.X, p.Y - 3);
        ASSERT_EQ(app.tool->Point(), 12);
        const int red = app.Red();
        if (style == hsNone) {
            EXPECT_EQ(red, 0);
        } else {
            EXPECT_GT(red, 60);
            EXPECT_EQ(PixelOf(app.bitmap.get(), p.X + 2, p.Y + 2), clRed);
        }
    }
}

TEST(NearestPoint, HighlightOnlyForAPointTheSeriesHas) {
    HighlightChart app;
    // Before any mouse move, the tool has picked no point, so nothing is highlighted.
    EXPECT_EQ(app.Red(), 0);
    const TPoint p = PointPixel(app.series, 7);
    app.tool->ChartMouseEvent(cmeMove, mbLeft, {}, p.X, p.Y);
    ASSERT_EQ(app.tool->Point(), 7);
    EXPECT_GT(app.Red(), 50);
    EXPECT_EQ(PixelOf(app.bitmap.get(), p.X + 4, p.Y + 4), clRed);
    // Once the deletion leaves no point at index 7, and again once the series is empty, nothing
    // red is drawn, even though the tool still holds that index.
    app.series->Delete(5, 15);
    EXPECT_EQ(app.Red(), 0);
    app.series->Clear();
    EXPECT_EQ(app.Red(), 0);
    app.tool->ChartMouseEvent(cmeMove, mbLeft, {}, p.X, p.Y);
    // Over an empty series the search finds nothing, so the tool's point becomes -1.
    EXPECT_EQ(app.tool->Point(), -1);
    EXPECT_EQ(app.Red(), 0);
}

}  // namespace
