// The legend: resolved style, placement beside the chart rectangle, rows and columns, item
// texts, hit tests and the application's chart drawn with its check-box legend.
#include <gtest/gtest.h>

#include <cstdlib>

#include "chart_fixture.h"
#include "AreaSeries.h"
#include "ChartRegistry.h"
#include "chart_test_support.h"

namespace {

// Each test gets a fresh 500 x 400 bitmap chart and that chart's legend. Members start in
// declaration order, so drawn exists before legend reads drawn.chart.
class LegendTest : public ::testing::Test {
protected:
    // Builds a line series owned by drawn.owner, holding the points (i, i * i): three points give
    // (0,0), (1,1) and (2,4). The series is added to the chart and returned, so a test can change
    // it further.
    TLineSeries* AddSeries(const char* title, int points = 3) {
        auto* series = new TLineSeries(drawn.owner);
        series->SetTitle(title);
        for (int i = 0; i < points; ++i) series->AddXY(i, i * i);
        drawn.chart->AddSeries(series);
        return series;
    }
    BitmapChart drawn{500, 400};
    TChartLegend* legend = drawn.chart->Legend();
};

// One series resolves the automatic style to values, giving one item per point (3). A second
// series switches the style to series, giving one item per series (2).
TEST_F(LegendTest, AutomaticStyleListsValuesOfOneSeriesAndSeriesOtherwise) {
    TLineSeries* first = AddSeries("first");
    drawn.Render();
    EXPECT_EQ(legend->ResolvedStyle, lsValues);
    EXPECT_EQ(legend->ItemCount, 3);
    AddSeries("second");
    drawn.Render();
    EXPECT_EQ(legend->ResolvedStyle, lsSeries);
    EXPECT_EQ(legend->ItemCount, 2);
    // With check boxes, an inactive series still counts as an item, so the count stays 2.
    first->SetActive(false);
    legend->SetCheckBoxes(true);
    drawn.Render();
    EXPECT_EQ(legend->ResolvedStyle, lsSeries);
    EXPECT_EQ(legend->ItemCount, 2) << "inactive series stay listed with check boxes";
}

// The symbol's own pen, unless it uses each series' pen, draws the series' symbols: in the
// legend and in a series' legend symbol painted on another canvas.
TEST_F(LegendTest, SymbolsTakeTheSymbolsPenUnlessItIsTheDefaultPen) {
    // The first series is red, the second lime and the symbol pen blue and 2 wide. Blue or red in
    // the legend then shows which pen drew the symbol.
    TLineSeries* first = AddSeries("first");
    AddSeries("second")->SetSeriesColor(clLime);
    first->SetSeriesColor(clRed);
    TChartPen* pen = legend->Symbol()->Pen();
    pen->SetColor(clBlue);
    pen->SetWidth(2);
    // Both pen settings are checked in one loop.
    for (bool defaultPen : {true, false}) {
        legend->Symbol()->SetDefaultPen(defaultPen);
        // PrepareSymbolPen stores null in the chart's LegendSymbolPen for the default pen, and
        // otherwise the symbol's own pen.
        legend->PrepareSymbolPen();
        EXPECT_EQ(drawn.chart->LegendSymbolPen, defaultPen ? nullptr : pen);
        // Whatever an earlier drawing left, the legend and the painting prepare the pen.
        const auto leaveTheOther = [&] {
            // Stores the value the other setting would give. The pixels can then only match if
            // rendering and PaintSeriesLegend each prepare the pen again themselves.
            drawn.chart->LegendSymbolPen = defaultPen ? pen : nullptr;
        };
        leaveTheOther();
        drawn.bitmap = FilledBitmap(500, 400, clWhite);
        drawn.Render();
        const TRect box = legend->ShapeBounds;
        // Inside the legend, blue appears only with the symbol's own pen, and the first series'
        // red only with the default pen.
        EXPECT_EQ(CountPixels(drawn.bitmap.get(), box, clBlue) > 0, !defaultPen) << defaultPen;
        EXPECT_EQ(CountPixels(drawn.bitmap.get(), box, clRed) > 0, defaultPen) << defaultPen;
        leaveTheOther();
        // The first series' legend symbol is painted on a separate white 40 x 20 bitmap, so the
        // check covers a canvas outside the chart.
        std::unique_ptr<TBitmap> painted = FilledBitmap(40, 20, clWhite);
        PaintSeriesLegend(first, painted->Canvas(), Rect(2, 2, 38, 18));
        const TRect all(0, 0, 40, 20);
        EXPECT_EQ(CountPixels(painted.get(), all, clBlue) > 0, !defaultPen) << defaultPen;
        EXPECT_EQ(CountPixels(painted.get(), all, clRed) > 0, defaultPen) << defaultPen;
    }
}

TEST_F(LegendTest, BottomLegendIsCentredAndKeepsItsMarginToTheChart) {
    AddSeries("one");
    AddSeries("two");
    legend->SetAlignment(laBottom);
    legend->SetTopPos(0);
    int centre = 0;
    // Records the chart rectangle's centre at the moment the legend rectangle is asked for.
    drawn.chart->OnGetLegendRect = [&](TCustomChart* chart, TRect&) {
        centre = chart->ChartRectCenterX;
    };
    for (int margin : {35, 0}) {
        legend->SetVertMargin(margin);
        drawn.Render();
        const TRect r = legend->ShapeBounds;
        // Integer halving of the legend's left and right edges may put its centre one pixel off.
        EXPECT_LE(std::abs((r.Left + r.Right) / 2 - centre), 1);
        // The gap runs from the bottom of RectBeforeWalls to the legend's top. A margin of 35
        // gives exactly 35. A margin of 0 gives an automatic gap of about 4 percent of the span
        // from RectBeforeWalls.Top to the legend's bottom: a span of 350 gives about 14, within 3
        // pixels.
        const int gap = r.Top - drawn.chart->RectBeforeWalls.Bottom;
        if (margin)
            EXPECT_EQ(gap, 35);
        else
            EXPECT_NEAR(gap, 4 * (r.Bottom - drawn.chart->RectBeforeWalls.Top) / 100, 3);
    }
}

TEST_F(LegendTest, HorizontalLegendFillsColumnsAndStopsAtTheRowLimit) {
    for (int i = 0; i < 7; ++i) AddSeries(("S" + std::to_string(i)).c_str());
    legend->SetAlignment(laTop);
    int width = 120;
    // Widens the chart in 4-pixel steps from 120 until the seven items fit into three columns. The
    // 900 limit ends the search if they never do.
    for (; width < 900; width += 4) {
        drawn.chart->SetBounds(0, 0, width, 300);
        drawn.bitmap = FilledBitmap(width, 300, clWhite);
        drawn.Render();
        if (legend->ColumnCount == 3) break;
    }
    // The assertion ends the test if three columns were never reached.
    ASSERT_EQ(legend->ColumnCount, 3);
    // Seven items in three columns need ceil(7 / 3) = 3 rows, so the last item shown is index 6.
    EXPECT_EQ(legend->RowCount, 3);
    EXPECT_EQ(legend->LastIndex, 6);
    // Two rows of three columns hold 2 x 3 = 6 items, so index 5 is the last one listed.
    legend->SetMaxNumRows(2);
    drawn.Render();
    EXPECT_EQ(legend->RowCount, 2);
    EXPECT_EQ(legend->LastIndex, 5) << "six items listed";
}

// Percentages of a size are as large as they say: a position far along the free space, or a
// wide symbol, times the size passes what an integer holds.
TEST_F(LegendTest, LargePercentagesAreNotWrappedAround) {
    AddSeries("one");
    AddSeries("two");
    // A TopPos of 10,000,000 percent puts the legend 100,000 heights below the bounds' top. For a
    // height of 400, the product 10,000,000 x 400 = 4,000,000,000 passes the int limit of
    // 2,147,483,647. The result, 40,000,000, still fits.
    legend->SetTopPos(10000000);
    TRect placed;
    int centre = 0;
    drawn.chart->OnGetLegendRect = [&](TCustomChart* chart, TRect& r) {
        placed = r;
        centre = chart->ChartRectCenterX;
    };
    drawn.Render();
    const TRect bounds = drawn.chart->DrawBounds;
    EXPECT_EQ(legend->ShapeBounds.Top, bounds.Top + 100000 * bounds.Height());
    legend->SetAlignment(laTop);
    drawn.Render();
    const int half = (placed.Right - placed.Left) / 2;
    // With top alignment, TopPos is a percentage of the free width, that is the bounds' width less
    // the legend's width. It is added to the left edge the centred legend would have.
    EXPECT_EQ(placed.Left, 100000 * (bounds.Width() - 2 * half) + centre - half);
    // 50,000,000 percent of 100 is 50,000,000. The product 5,000,000,000 would pass an int on the
    // way.
    legend->Symbol()->SetWidth(50000000);
    EXPECT_EQ(legend->Symbol()->CalcWidth(100), 50000000);
}

TEST_F(LegendTest, CheckBoxRowsAreAtLeastSeventeenPixels) {
    AddSeries("one");
    legend->Font()->SetHeight(10);
    int height = 0;
    // The height is measured inside OnAfterDraw, after the chart canvas has taken the legend's
    // font, as happens during drawing.
    drawn.chart->OnAfterDraw = [&](TObject*) {
        drawn.chart->InternalCanvas->AssignFont(legend->Font());
        height = legend->CalcItemHeight();
    };
    drawn.Render();
    EXPECT_LT(height, 17);
    // A font height of 10 gives rows under 17 pixels; check boxes raise the row height to exactly
    // 17.
    legend->SetCheckBoxes(true);
    drawn.Render();
    EXPECT_EQ(height, 17);
}

TEST_F(LegendTest, FirstValueBelowZeroIsRefused) {
    // Zero is accepted.
    EXPECT_NO_THROW(legend->SetFirstValue(0));
    try {
        legend->SetFirstValue(-1);
        // Reached only if no exception was thrown.
        FAIL();
    } catch (const LegendException& e) {
        EXPECT_STREQ(e.Message().c_str(), "First Legend Value must be > 0");
    }
    // The refused value leaves the first value at 0.
    EXPECT_EQ(legend->FirstValue(), 0);
}

TEST_F(LegendTest, VerticalHitTestSkipsTheTitleAndFollowsInversion) {
    for (int i = 0; i < 5; ++i) AddSeries(("S" + std::to_string(i)).c_str());
    legend->Title()->SetCaption("Series");
    // Hit tests run while the chart canvas is bound, as they do on a window.
    std::function<void()> probe;
    // The probe runs inside OnAfterDraw, so the hit tests see the legend as it was just drawn.
    drawn.chart->OnAfterDraw = [&](TObject*) { probe(); };
    int title = 0, first = 0, outside = 0;
    probe = [&] {
        const TRect r = legend->ShapeBounds;
        const int x = (r.Left + r.Right) / 2;
        // A click near the top hits the title and gives -1. The first item row gives 0, and a
        // click 5 pixels right of the legend gives -1.
        title = legend->Clicked(x, r.Top + 2);
        first = legend->Clicked(x, legend->FirstItemTop() + 2);
        outside = legend->Clicked(r.Right + 5, legend->FirstItemTop() + 2);
    };
    drawn.Render();
    ASSERT_EQ(legend->RowCount, 5);
    EXPECT_EQ(title, -1) << "title area";
    EXPECT_EQ(first, 0);
    EXPECT_EQ(outside, -1);
    // Inverted, the five items are listed in reverse, so the first row holds item 4.
    legend->SetInverted(true);
    drawn.Render();
    EXPECT_EQ(first, 4);
    legend->SetInverted(false);
    // A first value of 1 skips item 0, so the first row holds item 1 and the title still gives -1.
    legend->SetFirstValue(1);
    drawn.Render();
    EXPECT_EQ(title, -1) << "title area with a first value";
    EXPECT_EQ(first, 1);
}

TEST_F(LegendTest, ColumnSeparatorSplitsAnItemIntoTwoColumns) {
    AddSeries("one");
    AddSeries("two");
    // Only item 0's text is replaced; its first two separated parts become its first two columns.
    drawn.chart->OnGetLegendText = [](TCustomAxisPanel*, TLegendStyle, int index,
                                      AnsiString& text) {
        if (index == 0) text = AnsiString("Temp F") + PlotColumnSeparator + "25" +
                               PlotColumnSeparator + "dropped";
    };
    drawn.Render();
    ASSERT_EQ(legend->Items.size(), 2u);
    EXPECT_STREQ(legend->Items[0].Columns[0].c_str(), "Temp F");
    EXPECT_STREQ(legend->Items[0].Columns[1].c_str(), "25");
    // The second text column gets a width once an item uses it.
    EXPECT_GT(legend->TextColumnWidths[1], 0);
}

// With paging, a value legend of the current page starts at the page; one that lists every
// page keeps its first value, and a series legend starts at 0.
TEST_F(LegendTest, PagingSetsTheFirstValueOfAValueLegendOfTheCurrentPage) {
    // Nine points at three per page, on page 2.
    AddSeries("one", 9);
    drawn.chart->SetMaxPointsPerPage(3);
    drawn.chart->SetPage(2);
    const struct {
        TLegendStyle style;
        bool currentPage;
        int firstValue;
    } cases[] = {{lsValues, true, 3}, {lsValues, false, 2}, {lsSeries, false, 0},
                 {lsLastValues, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.currentPage);
        legend->SetLegendStyle(c.style);
        legend->SetCurrentPage(c.currentPage);
        // The first value is set to 2 before every case, so each result starts from the same
        // value.
        legend->SetFirstValue(2);
        drawn.Render();
        EXPECT_EQ(legend->FirstValue(), c.firstValue);
    }
}

// Continuous symbols touch their neighbours; the last item shown keeps its gap above the
// legend's bottom edge, also when the rows are too few for every item.
TEST_F(LegendTest, TheLastShownContinuousSymbolStopsAboveTheFrame) {
    for (int i = 0; i < 12; ++i) {
        auto* area = new TAreaSeries(drawn.owner);
        area->SetTitle(("S" + std::to_string(i)).c_str());
        area->SetSeriesColor(clRed);
        // Hiding the area lines leaves red as the only colour the symbols draw.
        area->AreaLinesPen()->SetVisible(false);
        area->AddXY(0, 1);
        area->AddXY(1, 2);
        drawn.chart->AddSeries(area);
    }
    legend->Symbol()->SetContinuous(true);
    // No shadow, so the pixels near the legend's bottom edge belong only to the frame and the
    // symbols.
    legend->Shadow()->SetSize(0);
    // At 500 pixels every item gets a row; at 160 the rows are fewer than the items.
    for (int height : {500, 160}) {
        SCOPED_TRACE(height);
        drawn.chart->SetBounds(0, 0, 400, height);
        drawn.bitmap = FilledBitmap(400, height, clWhite);
        drawn.Render();
        const TRect r = legend->ShapeBounds;
        EXPECT_EQ(legend->RowCount == legend->ItemCount, height == 500);
        // Looks for red along one row inside the frame's left and right edges.
        auto redIn = [&](int y) {
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                if (PixelOf(drawn.bitmap.get(), x, y) == clRed) return true;
            return false;
        };
        EXPECT_TRUE(redIn(r.Bottom - 5)) << "the last symbol";
        // Finds the first red column on the last symbol's row. That column is then followed upward
        // to check for unbroken colour.
        int x = r.Left + 1;
        while (x < r.Right - 1 && PixelOf(drawn.bitmap.get(), x, r.Bottom - 5) != clRed) ++x;
        // No white pixel from just below the first item's top down to the last symbol shows that
        // the symbols touch.
        for (int y = legend->FirstItemTop() + 4; y < r.Bottom - 5; ++y)
            ASSERT_NE(PixelOf(drawn.bitmap.get(), x, y), clWhite) << "symbols touch at " << y;
        EXPECT_FALSE(redIn(r.Bottom - 3)) << "its gap";
        EXPECT_FALSE(redIn(r.Bottom - 1)) << "the frame";
    }
}

TEST_F(LegendTest, RadioStyleLeavesOneActiveSeries) {
    TLineSeries* a = AddSeries("a");
    TLineSeries* b = AddSeries("b");
    TLineSeries* c = AddSeries("c");
    legend->SetCheckBoxes(true);
    // Switching to radio style leaves only the first series, a, active.
    legend->SetCheckBoxesStyle(cbsRadio);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_FALSE(c->Active());
    drawn.Render();
    // Position 2 holds c: c becomes the only active series.
    EXPECT_TRUE(legend->DoMouseDown(0, 0, 2));
    EXPECT_FALSE(a->Active());
    EXPECT_TRUE(c->Active());
    // A position no series holds: every shown series is at another position.
    EXPECT_TRUE(legend->DoMouseDown(0, 0, 7));
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_FALSE(c->Active());
    // With check boxes there is nothing to toggle there.
    legend->SetCheckBoxesStyle(cbsCheck);
    c->SetActive(true);
    EXPECT_TRUE(legend->DoMouseDown(0, 0, 7));
    EXPECT_TRUE(c->Active());
    EXPECT_FALSE(a->Active());
}

// The application's chart, drawn and saved for a look when CHART_SHOT names a file.
TEST(AppChartLegend, DrawsTheTestChartWithItsCheckBoxLegend) {
    AppChart app;
    TChartLegend* legend = app.chart->Legend();
    // The application chart lists six items, all shown, below the chart rectangle and 35 pixels
    // under RectBeforeWalls.
    EXPECT_TRUE(legend->HasCheckBoxes());
    EXPECT_EQ(legend->ItemCount, 6);
    EXPECT_EQ(legend->LastIndex, 5);
    EXPECT_GT(legend->GetTop(), app.chart->ChartRect.Bottom);
    EXPECT_EQ(legend->GetTop() - app.chart->RectBeforeWalls.Bottom, 35);
    // The title sits 4 percent of the draw height below the top: a height of 400 gives 16.
    EXPECT_EQ(app.chart->Title()->ShapeBounds.Top, app.chart->DrawBounds.Top +
                                                       4 * app.chart->DrawBounds.Height() / 100);
    // Writes the bitmap only when the environment variable is set.
    if (const char* file = std::getenv("CHART_SHOT")) app.chart->SaveToBitmapFile(file);
}

// The series a value legend lists is forgotten when it is freed: the legend goes back to the
// chart's first active series.
TEST_F(LegendTest, AValueLegendForgetsItsFreedSeries) {
    CallLog log;
    // Every canvas call is logged, so the legend's texts can be read from its TextOut calls.
    drawn.chart->SetInternalCanvas(new CallLogCanvas(&log));
    legend->SetLegendStyle(lsValues);
    legend->SetTextStyle(ltsPlain);
    // The series start empty, so each then holds exactly one labelled point.
    TLineSeries* first = AddSeries("first", 0);
    TLineSeries* second = AddSeries("second", 0);
    first->AddXY(0, 1, "first-a");
    second->AddXY(0, 1, "second-a");
    // The legend is pinned to the second series rather than the first active one.
    legend->SetSeries(second);
    // Matches a TextOut call whose text ends with the label followed by one final character.
    auto listed = [&](const std::string& text) {
        for (const std::string& call : CallsStartingWith(log, "TextOut("))
            if (call.size() > text.size() + 1 &&
                call.compare(call.size() - text.size() - 1, text.size(), text) == 0)
                return true;
        return false;
    };
    drawn.Render();
    EXPECT_TRUE(listed("second-a"));
    // Freeing the pinned series clears the legend's series at once, before any render.
    second->Free();
    EXPECT_EQ(legend->Series(), nullptr);
    // The log is cleared, so only the new render's calls are searched.
    log.clear();
    drawn.Render();
    EXPECT_TRUE(listed("first-a"));
}

}  // namespace
