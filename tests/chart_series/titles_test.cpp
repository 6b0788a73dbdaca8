// Title blocks and walls: where a block goes, how it shrinks the chart rectangle, the order of a
// foot's lines, and the walls' defaults.
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

// Each test gets a fresh 400 by 300 chart with the legend hidden, margins set in pixels and a
// two-point line series, so that a title or foot has a plotted chart to take room from.
class TitlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TCustomChart* chart = drawn.chart;
        chart->Legend()->SetVisible(false);
        // Pixel units make the margin of 10 a plain pixel count, which is where the top title's
        // block is expected to start.
        chart->SetMarginUnits(muPixels);
        chart->SetMargin(1, 10);
        // The series is created under drawn.owner, the fixture's owner component, and is then
        // handed to the chart.
        auto* series = new TLineSeries(drawn.owner);
        series->AddXY(0, 1);
        series->AddXY(1, 2);
        chart->AddSeries(series);
    }
    BitmapChart drawn{400, 300};
};

// Two lines of one font height h stack from the top margin, and five more pixels separate them
// from the chart rectangle; with h = 19 the block runs from 10 to 48 and the rectangle starts at
// 53.
TEST_F(TitlesTest, TopTitleTakesItsLinesAndTheDistanceFromTheChartRectangle) {
    TChartTitle* title = drawn.chart->Title();
    title->Font()->SetHeight(16);
    // Hiding the pen removes the block's frame, so the block's height is the text's height alone.
    title->Pen()->SetVisible(false);
    title->Text()->Add("first");
    title->Text()->Add("second");
    int fontHeight = 0;
    // The font height is measured in OnAfterDraw, while the chart's canvas is bound, with the
    // title's own font.
    drawn.chart->OnAfterDraw = [&](TObject*) {
        drawn.chart->InternalCanvas->AssignFont(title->Font());
        fontHeight = drawn.chart->InternalCanvas->FontHeight();
    };
    drawn.Render();
    // Requiring at least the set height keeps a zero measurement from making the equalities below
    // pass trivially.
    ASSERT_GE(fontHeight, 16);
    EXPECT_EQ(title->ShapeBounds.Top, 10);
    EXPECT_EQ(title->ShapeBounds.Bottom, 10 + 2 * fontHeight);
    EXPECT_EQ(drawn.chart->RectBeforeWalls.Top, 10 + 2 * fontHeight + 5);
}

// The first render gives the reference rectangle; a title that has a caption but is hidden must
// leave that rectangle unchanged.
TEST_F(TitlesTest, HiddenOrEmptyTitleLeavesTheRectangle) {
    drawn.Render();
    const TRect plain = drawn.chart->RectBeforeWalls;
    drawn.chart->Title()->SetCaption("shown");
    drawn.chart->Title()->SetVisible(false);
    drawn.Render();
    EXPECT_EQ(drawn.chart->RectBeforeWalls, plain);
}

// With the frame adjusted, the block hugs the text, so a short caption stays under half of the
// chart's width.
TEST_F(TitlesTest, FrameAdjustsToTheTextUnlessAskedForTheFullWidth) {
    TChartTitle* title = drawn.chart->Title();
    title->SetCaption("narrow");
    drawn.Render();
    const int chartWidth = drawn.chart->RectBeforeWalls.Width();
    EXPECT_LT(title->ShapeBounds.Width(), chartWidth / 2);
    title->SetAdjustFrame(false);
    drawn.Render();
    // The block takes the chart rectangle's width, grown by its one-pixel frame.
    EXPECT_EQ(title->ShapeBounds.Left, drawn.chart->RectBeforeWalls.Left - 1);
    EXPECT_EQ(title->ShapeBounds.Right, drawn.chart->RectBeforeWalls.Right + 1);
}

// A logging canvas records each TextOut call as text, so each foot line's y can be read from its
// call.
TEST_F(TitlesTest, FootDrawsItsFirstLineLowest) {
    CallLog log;
    drawn.chart->SetInternalCanvas(new CallLogCanvas(&log));
    drawn.chart->Foot()->Text()->Add("foot one");
    drawn.chart->Foot()->Text()->Add("foot two");
    drawn.Render();
    const CallLog one = CallsStartingWith(log, "TextOut(");
    // The value -1 marks a line that was never drawn; the assertion below catches a missing first
    // line.
    int yOne = -1, yTwo = -1;
    for (const std::string& call : one) {
        // The y is the number after the first comma; std::stoi stops at the next comma, before the
        // text.
        if (call.find("foot one") != std::string::npos) yOne = std::stoi(call.substr(call.find(',') + 1));
        if (call.find("foot two") != std::string::npos) yTwo = std::stoi(call.substr(call.find(',') + 1));
    }
    ASSERT_GE(yOne, 0);
    EXPECT_GT(yOne, yTwo);
    // Both foot lines lie below the chart rectangle, so the foot shrinks the rectangle from the
    // bottom.
    EXPECT_LT(drawn.chart->RectBeforeWalls.Bottom, yTwo);
}

// Walls()->SetSize reaches all four walls, the hidden right wall included.
TEST_F(TitlesTest, WallsDefaultsAndSize) {
    TCustomChart* chart = drawn.chart;
    EXPECT_TRUE(chart->BackWall()->Transparent());
    EXPECT_EQ(chart->BackWall()->Color(), clSilver);
    EXPECT_EQ(chart->LeftWall()->Color(), static_cast<TColor>(RGB(255, 255, 128)));
    EXPECT_EQ(chart->BottomWall()->Color(), clWhite);
    EXPECT_FALSE(chart->RightWall()->Visible());
    chart->Walls()->SetSize(5);
    for (TCustomChartWall* wall : {static_cast<TCustomChartWall*>(chart->BackWall()),
                                   static_cast<TCustomChartWall*>(chart->LeftWall()),
                                   static_cast<TCustomChartWall*>(chart->BottomWall()),
                                   static_cast<TCustomChartWall*>(chart->RightWall())})
        EXPECT_EQ(wall->Size(), 5);
}

// A wall set on the chart is copied into the chart's own wall, which stays the one drawn.
TEST_F(TitlesTest, SettingAWallAssignsIntoTheChartsOwn) {
    // A second chart supplies the source walls, so their values differ from this chart's defaults.
    BitmapChart other;
    TCustomChart* source = other.chart;
    TCustomChart* chart = drawn.chart;
    source->BackWall()->SetTransparent(false);
    source->BackWall()->SetColor(clTeal);
    source->BottomWall()->SetSize(4);
    source->LeftWall()->SetColor(clNavy);
    source->RightWall()->SetVisible(true);
    TChartBackWall* back = chart->BackWall();
    chart->SetBackWall(source->BackWall());
    chart->SetBottomWall(source->BottomWall());
    chart->SetLeftWall(source->LeftWall());
    chart->SetRightWall(source->RightWall());
    // After the sets, the chart still holds its original back wall object, with the source's
    // values copied into it.
    EXPECT_EQ(chart->BackWall(), back);
    EXPECT_NE(chart->BackWall(), source->BackWall());
    EXPECT_FALSE(chart->BackWall()->Transparent());
    EXPECT_EQ(chart->BackWall()->Color(), clTeal);
    EXPECT_EQ(chart->BottomWall()->Size(), 4);
    EXPECT_EQ(chart->LeftWall()->Color(), clNavy);
    EXPECT_TRUE(chart->RightWall()->Visible());
    drawn.Render();
    const TRect r = chart->ChartRect;
    // A pixel five in from the rectangle's corner shows the copied opaque teal back wall actually
    // being drawn.
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), r.Left + 5, r.Top + 5), clTeal);
}

// In 2-D the default transparent back wall shows the chart colour inside and only its black frame
// on the edge; once opaque, it fills with its default silver.
TEST_F(TitlesTest, TwoDimensionalBackWallShowsOnlyItsFrame) {
    drawn.chart->SetColor(clWhite);
    drawn.Render();
    const TRect r = drawn.chart->ChartRect;
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), r.Left + 5, r.Top + 5), clWhite);
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), r.Left, r.Top + 5), clBlack);
    drawn.chart->BackWall()->SetTransparent(false);
    drawn.Render();
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), r.Left + 5, r.Top + 5), clSilver);
}

// An empty picture is a back image all the same: centred inside the walls it first fills its
// area in the panel colour, over the wall, and drawing it draws nothing more. Its transparency
// can be set.
TEST_F(TitlesTest, AnEmptyBackImageStillCountsAsOne) {
    TCustomChart* chart = drawn.chart;
    chart->SetColor(clWhite);
    chart->BackWall()->SetTransparent(false);
    // Asking for the picture's bitmap creates an empty picture, and that already counts as a back
    // image.
    chart->GetBackImage()->Bitmap();
    EXPECT_TRUE(chart->HasBackImage());
    chart->SetBackImageTransp(true);
    EXPECT_TRUE(chart->BackImageTransp());
    chart->SetBackImageInside(true);
    chart->SetBackImageMode(pbmCenter);
    drawn.Render();
    const TRect r = chart->ChartRect;
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), r.Left + 5, r.Top + 5), clWhite);
    // The remaining modes are checked only for drawing without an exception.
    for (TPlotBackImageMode mode : {pbmStretch, pbmTile, pbmCustom}) {
        chart->SetBackImageMode(mode);
        EXPECT_NO_THROW(drawn.Render()) << mode;
    }
    chart->SetBackImageInside(false);
    chart->SetView3D(true);
    EXPECT_NO_THROW(drawn.Render());
}

// The visible legend with two series takes room from the chart rectangle; once its left edge is
// written, that room is given back.
TEST_F(TitlesTest, WritingTheLegendLeftFixesItsPosition) {
    TChartLegend* legend = drawn.chart->Legend();
    legend->SetVisible(true);
    auto* second = new TLineSeries(drawn.owner);
    second->AddXY(0, 3);
    drawn.chart->AddSeries(second);
    drawn.Render();
    const TRect shrunk = drawn.chart->RectBeforeWalls;
    legend->SetLeft(20);
    EXPECT_TRUE(legend->CustomPosition());
    drawn.Render();
    EXPECT_EQ(legend->GetLeft(), 20);
    EXPECT_GT(drawn.chart->RectBeforeWalls.Right, shrunk.Right) << "no room taken any more";
}

// Writing the edge the legend already has still fixes its position, which changes the layout:
// the chart repaints.
TEST_F(TitlesTest, WritingTheLegendsOwnLeftFixesItAndRepaints) {
    TChartLegend* legend = drawn.chart->Legend();
    legend->SetVisible(true);
    drawn.Render();
    for (const bool left : {true, false}) {
        // Custom position is switched off before each write, so the write itself has to switch it
        // on again.
        legend->SetCustomPosition(false);
        // The counter is reset so that it counts only what the write below causes.
        drawn.chart->invalidations = 0;
        if (left)
            legend->SetLeft(legend->GetLeft());
        else
            legend->SetTop(legend->GetTop());
        EXPECT_TRUE(legend->CustomPosition()) << left;
        EXPECT_GT(drawn.chart->invalidations, 0) << left;
    }
}

// A line 40 wide in a box from 100 to 300, with a "W" 10 wide.
TEST(TitleLines, LineStartsHalfAWInFromItsSideOrCentred) {
    // Worked cases: left gives 100 + 10 / 2 = 105, right gives 300 - 40 - 5 = 255, and centre
    // gives 100 + (200 - 40) / 2 = 180.
    const TRect box{100, 0, 300, 50};
    const struct {
        TAlignment alignment;
        int left;
    } cases[] = {{taLeftJustify, 105}, {taRightJustify, 255}, {taCenter, 180}};
    for (const auto& c : cases) EXPECT_EQ(TitleLineLeft(c.alignment, box, 40, 10), c.left);
}

TEST(TitleLines, CaptionIsTheOnlyLineAndAnEmptyOneLeavesNone) {
    TStringList lines;
    int changes = 0;
    // Change notices are counted, and the counter is reset after filling the list, so only
    // SetTitleCaption's notices are counted.
    lines.OnChange = [&](TObject*) { ++changes; };
    lines.Add("old one");
    lines.Add("old two");
    changes = 0;
    const struct {
        const char* caption;
        int count;
    } cases[] = {{"Radon", 1}, {"", 0}};
    for (const auto& c : cases) {
        SetTitleCaption(&lines, c.caption);
        EXPECT_EQ(lines.Count(), c.count) << c.caption;
        EXPECT_STREQ(FirstTitleLine(&lines).c_str(), c.caption);
        // Replacing two old lines still raises exactly one notice.
        EXPECT_EQ(changes, 1) << "one change notice for " << c.caption;
        changes = 0;
    }
}

}  // namespace
