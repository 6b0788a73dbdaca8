// Axis drawing: layout in the chart rectangle, axis line, outer, inner and minor ticks, grids,
// label placement (alternating, aligned to the band, multi-line, exponents, from series texts),
// custom labels and the hit test.
#include <gtest/gtest.h>

#include "PlotAxes.h"
#include "chart_test_support.h"

namespace {

// Fixture that records every canvas call as text in the log and also paints into a 600x400 bitmap.
// The chart rectangle is 100,50 to 500,350. One series runs from (0,0) to (100,100). The bottom
// and left axes both span 0..100 with an increment of 50, which gives ticks at the values 100, 50
// and 0.
class AxisDrawTest : public ::testing::Test {
protected:
    // ChartRectWidth and ChartRectHeight are set by hand to the rectangle's 400 and 300. The
    // expected pixels below (100, 300 and 500 across; 50, 200 and 350 down) follow from these
    // sizes.
    void SetUp() override {
        panel->SetInternalCanvas(canvas);
        // With no buffer, the drawing lands on the bitmap that the pixel checks read after Draw
        // returns.
        canvas->SetUseBuffer(false);
        canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 600, 400));
        panel->ChartRect = Rect(100, 50, 500, 350);
        panel->ChartRectWidth = 400;
        panel->ChartRectHeight = 300;
        panel->AddSeries(series);
        series->AddXY(0, 0);
        series->AddXY(100, 100);
        // The range and increment are set on each axis on its own, so a test can change one axis
        // and leave the other alone.
        for (TChartAxis* axis : {bottom, left}) {
            axis->SetMinMax(0, 100);
            axis->SetDesiredIncrement(50);
            axis->VisibleInDrawing = true;
        }
    }
    // Runs the layout steps in the order the drawing needs them: range, then pixel positions, then
    // the rectangle. CalcRect works on a copy, so the panel's ChartRect stays put. The log is
    // cleared last, so it holds only the calls of Draw itself.
    void Draw(TChartAxis* axis) {
        axis->AdjustMaxMin();
        axis->InternalCalcPositions();
        TRect r = panel->ChartRect;
        axis->CalcRect(r, false);
        log.clear();
        axis->Draw(true);
    }
    // Leaves the labels font selected on the canvas, so later measurements made on the same canvas
    // use it.
    int FontHeight(TChartAxis* axis) {
        canvas->AssignFont(axis->LabelsFont());
        return canvas->FontHeight();
    }

    std::unique_ptr<TBitmap> bitmap = FilledBitmap(600, 400, clWhite);
    CallLog log;
    // Records into the fixture's log, so the drawing calls can be compared as text.
    CallLogCanvas* canvas = new CallLogCanvas(&log);
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
    TChartAxis* bottom = panel->BottomAxis;
    TChartAxis* left = panel->LeftAxis;
};

// With the defaults, LabelsPos lies SizeTickAxis (7) pixels below the axis line at 350, which
// gives 357.
TEST_F(AxisDrawTest, BottomAxisLineTicksAndGridGeometry) {
    EXPECT_EQ(bottom->SizeTickAxis(), 7);
    // Outer ticks run from 351 to 355, just below the line. Inner ticks of length 3 run up from
    // 349 to 346. The grid line comes only at 300; the ticks at 100 and 500, on the chart's edges,
    // get none.
    bottom->SetTickInnerLength(3);
    bottom->MinorTicks()->Hide();
    Draw(bottom);
    EXPECT_EQ(bottom->AxisLinePos, 350);
    EXPECT_EQ(bottom->LabelsPos, 357);
    // Ticks come from the top value down: 100 maps to 500, 50 to 300 and 0 to 100.
    EXPECT_EQ(bottom->TickPixels, (std::vector<int>{500, 300, 100}));
    const CallLog expected = {
        CallText("HorizLine3D", {100, 500, 350, 0}), CallText("DoVertLine", {500, 351, 355}),
        CallText("DoVertLine", {300, 351, 355}),     CallText("DoVertLine", {100, 351, 355}),
        CallText("DoVertLine", {300, 51, 350}),      CallText("DoVertLine", {500, 349, 346}),
        CallText("DoVertLine", {300, 349, 346}),     CallText("DoVertLine", {100, 349, 346})};
    // The comparison starts at the axis line, so any calls made before it are not checked.
    const int first = FirstCall(log, "HorizLine3D");
    ASSERT_GE(first, 0);
    EXPECT_EQ(CallLog(log.begin() + first, log.end()), expected);
}

// On the left axis the value 100 sits at the top (50) and 0 at the bottom (350). Outer ticks run
// leftward from x 99 to 95. The one grid line, at 200, runs from 101 across to the chart's right
// edge at 500.
TEST_F(AxisDrawTest, LeftAxisTicksPointLeftAndItsGridRunsAcross) {
    left->MinorTicks()->Hide();
    left->TicksInner()->Hide();
    Draw(left);
    EXPECT_EQ(left->AxisLinePos, 100);
    EXPECT_EQ(left->TickPixels, (std::vector<int>{50, 200, 350}));
    EXPECT_EQ(CallsStartingWith(log, "VertLine3D"),
              (CallLog{CallText("VertLine3D", {100, 50, 350, 0})}));
    EXPECT_EQ(
        CallsStartingWith(log, "DoHorizLine"),
        (CallLog{CallText("DoHorizLine", {99, 95, 50}), CallText("DoHorizLine", {99, 95, 200}),
                 CallText("DoHorizLine", {99, 95, 350}),
                 CallText("DoHorizLine", {101, 500, 200})}));
}

// Each gap of 50 pixels between major ticks gets three minor ticks, 12.5 units apart. The minor
// ticks run from 351 to 353, two pixels shorter than the outer ticks. They come after all the
// major ticks, starting with the gap below the top tick.
TEST_F(AxisDrawTest, MinorTicksFillBetweenTheTicks) {
    bottom->TicksInner()->Hide();
    bottom->Grid()->Hide();
    Draw(bottom);
    const CallLog minor = CallsStartingWith(log, "DoVertLine");
    CallLog expected;
    for (int p : {500, 300, 100}) expected.push_back(CallText("DoVertLine", {p, 351, 355}));
    for (int p : {350, 400, 450, 150, 200, 250})
        expected.push_back(CallText("DoVertLine", {p, 351, 353}));
    EXPECT_EQ(minor, expected);
}

TEST_F(AxisDrawTest, CenteredGridRunsBetweenTicksAndDefaultColourIsGrey) {
    // An increment of 25 gives five ticks at 500, 400, 300, 200 and 100. A centred grid puts its
    // four lines halfway between neighbours: 450, 350, 250 and 150.
    bottom->SetDesiredIncrement(25);
    bottom->SetGridCentered(true);
    bottom->Grid()->SetStyle(psSolid);
    bottom->Grid()->SetColor(clDefault);
    bottom->Ticks()->Hide();
    bottom->TicksInner()->Hide();
    bottom->MinorTicks()->Hide();
    int hookCalls = 0;
    bottom->GridsHook = [&](TChartAxis*) { ++hookCalls; };
    Draw(bottom);
    ASSERT_EQ(bottom->TickPixels.size(), 5u);
    EXPECT_EQ(
        CallsStartingWith(log, "DoVertLine"),
        (CallLog{CallText("DoVertLine", {450, 51, 350}), CallText("DoVertLine", {350, 51, 350}),
                 CallText("DoVertLine", {250, 51, 350}), CallText("DoVertLine", {150, 51, 350})}));
    EXPECT_EQ(hookCalls, 1);
    // A grid colour of clDefault paints grey, checked at a point on the line at 450.
    EXPECT_EQ(PixelOf(bitmap.get(), 450, 200), clGray);
    bottom->Grid()->Hide();
    // The hook runs once per Draw, even when the grid is hidden.
    Draw(bottom);
    EXPECT_EQ(hookCalls, 2);
}

// A grid hook that draws the axis again may leave fewer ticks than were counted before it ran:
// the grid walks the ticks the list holds after it.
TEST_F(AxisDrawTest, GridWalksTheTicksItsHookLeaves) {
    bottom->Grid()->SetStyle(psSolid);
    bottom->Ticks()->Hide();
    bottom->TicksInner()->Hide();
    bottom->MinorTicks()->Hide();
    // Runs before the grid lines are drawn. Replacing the list leaves the grid only the pixel 300.
    bottom->GridsHook = [](TChartAxis* axis) { axis->TickPixels = {300}; };
    Draw(bottom);
    EXPECT_EQ(CallsStartingWith(log, "DoVertLine"),
              (CallLog{CallText("DoVertLine", {300, 51, 350})}));
}

// CalcRect with true moves the title, the labels and the ticks inward from the chart's bottom edge
// at 350. For example, with a 16-pixel title and 13-pixel labels, TitlePos is 334, LabelsPos is
// 321 and the rectangle's bottom is 321 - 7 = 314.
TEST_F(AxisDrawTest, LayoutShrinksTheRectangleByTitleLabelsAndTicks) {
    bottom->Title()->SetCaption("Time");
    canvas->AssignFont(bottom->Title()->Font());
    const int titleHeight = canvas->FontHeight();
    const int labelsHeight = FontHeight(bottom);
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    TRect r = panel->ChartRect;
    bottom->CalcRect(r, true);
    EXPECT_EQ(bottom->TitlePos, 350 - titleHeight);
    EXPECT_EQ(bottom->LabelsPos, 350 - titleHeight - labelsHeight);
    EXPECT_EQ(r, Rect(100, 50, 500, 350 - titleHeight - labelsHeight - 7));
    // A positive position moves the labels into the chart.
    bottom->SetPositionUnits(muPixels);
    bottom->SetPositionPercent(10);
    r = panel->ChartRect;
    bottom->CalcRect(r, true);
    EXPECT_EQ(bottom->LabelsPos, 350 - titleHeight - labelsHeight - 10);
}

TEST_F(AxisDrawTest, AlternatingLabelsUseTwoRows) {
    bottom->SetLabelsAlternate(true);
    // In two rows, the label band is twice the font height.
    const int h = FontHeight(bottom);
    EXPECT_EQ(bottom->SizeLabels(), 2 * h);
    std::vector<int> ys;
    bottom->OnDrawLabel = [&](TChartAxis*, int&, int& y, int&, AnsiString&, bool&) {
        ys.push_back(y);
    };
    Draw(bottom);
    // Two rows make room for labels twice as dense.
    const int row = bottom->LabelsPos - h;
    EXPECT_EQ(ys, (std::vector<int>{row, row + h, row, row + h, row}));
}

TEST_F(AxisDrawTest, OppositeAlignedLabelsStartAtTheBandsOuterEdge) {
    left->SetLabelsAlign(alOpposite);
    std::vector<int> xs;
    left->OnDrawLabel = [&](TChartAxis*, int& x, int&, int&, AnsiString&, bool&) {
        xs.push_back(x);
    };
    Draw(left);
    canvas->AssignFont(left->LabelsFont());
    ASSERT_FALSE(xs.empty());
    // An opposite alignment puts the x of every label at the band's far edge, SizeLabels left of
    // LabelsPos.
    for (int x : xs) EXPECT_EQ(x, left->LabelsPos - left->SizeLabels());
}

// A label of a framed label format stands inside its frame on every side of the chart: the
// frame follows the label's alignment, centred, right-aligned or standing on the axis' top.
TEST_F(AxisDrawTest, FramedLabelsStandInsideTheirFrames) {
    // Finds the bounding box of every pixel of one colour. It starts inverted (600,400 to -1,-1),
    // so the first match sets it. If no pixel matches, Right stays below Left, which the ASSERT_GT
    // on the text box catches.
    auto boxOf = [this](TColor color) {
        TRect box{600, 400, -1, -1};
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                if (PixelOf(bitmap.get(), x, y) == color)
                    box = {Min(box.Left, x), Min(box.Top, y), Max(box.Right, x + 1),
                           Max(box.Bottom, y + 1)};
        return box;
    };
    for (TChartAxis* axis : {bottom, panel->TopAxis, left, panel->RightAxis}) {
        SCOPED_TRACE(axis->Horizontal() ? (axis->OtherSide() ? "top" : "bottom")
                                        : (axis->OtherSide() ? "right" : "left"));
        // The bitmap is whitened for each axis, so boxes left by the previous axis don't count.
        PatBlt(bitmap->Canvas()->Handle(), 0, 0, 600, 400, WHITENESS);
        axis->SetMinMax(0, 100);
        axis->SetDesiredIncrement(50);
        axis->VisibleInDrawing = true;
        axis->SetLabelStyle(talValue);  // the top and right axes carry no series
        axis->Grid()->Hide();
        TPlotShape* format = axis->LabelItems->LabelFormat;
        // An opaque yellow frame without a pen, and blue 14-point text, give each colour only one
        // source: the frame for yellow, the text for blue.
        format->SetTransparent(false);
        format->SetColor(clYellow);
        format->Pen()->Hide();
        axis->LabelsFont()->SetColor(clBlue);
        axis->LabelsFont()->SetSize(14);
        Draw(axis);
        const TRect text = boxOf(clBlue), frame = boxOf(clYellow);
        ASSERT_GT(text.Right, text.Left);
        EXPECT_GE(text.Left, frame.Left);
        EXPECT_GE(text.Top, frame.Top);
        EXPECT_LE(text.Right, frame.Right);
        EXPECT_LE(text.Bottom, frame.Bottom);
    }
}

// "A\rB" at value 50 becomes two lines around pixel 200.
TEST_F(AxisDrawTest, TwoLineLabelOnTheLeftAxisIsCentredOnItsPixel) {
    left->LabelItems->Add(50, "A\rB");
    Draw(left);
    const int h = FontHeight(left);
    // The top is the pixel minus half a line, minus one and a half more lines, and the lines are
    // drawn one and two heights below it. For example, with h = 14: top = 200 - 7 - 21 = 172, so A
    // is drawn at 186 and B at 200.
    const int top = 200 - h / 2 - PlotRound(h * 0.5 * 3);
    const CallLog texts = CallsStartingWith(log, "TextOut3D");
    ASSERT_EQ(texts.size(), 2u);
    const int x = left->LabelsPos;
    EXPECT_EQ(texts[0], "TextOut3D(" + std::to_string(x) + "," + std::to_string(top + h) + ",0,A)");
    EXPECT_EQ(texts[1],
              "TextOut3D(" + std::to_string(x) + "," + std::to_string(top + 2 * h) + ",0,B)");
}

// Measuring the label band (the offset of the outer row of alternating labels, the outer edge
// of labels aligned to it) selects the fonts of other labels: each custom label is still drawn
// in its own.
TEST_F(AxisDrawTest, CustomLabelsOnAVerticalAxisAreDrawnInTheirOwnFonts) {
    // Each case measures the band in its own way: by the offset of the outer alternating row, or
    // by the far edge of opposite-aligned labels.
    const struct {
        const char* name;
        bool alternate;
        TAxisLabelAlign align;
    } cases[] = {
        {"alternating", true, alDefault},
        {"opposite", false, alOpposite},
    };
    const struct {
        double value;
        TColor color, other;
    } items[] = {{75, clRed, clBlue}, {25, clBlue, clRed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatBlt(bitmap->Canvas()->Handle(), 0, 0, 600, 400, WHITENESS);
        // Labels from the previous case are cleared, so each case holds just the two coloured
        // ones.
        left->LabelItems->Clear();
        left->SetLabelsAlternate(c.alternate);
        left->SetLabelsAlign(c.align);
        for (const auto& item : items) {
            TAxisItem* label = left->LabelItems->Add(item.value, "WWW");
            label->Font()->SetColor(item.color);
            label->Font()->SetSize(14);
        }
        Draw(left);
        for (const auto& item : items) {
            const int pixel = left->CalcPosValue(item.value);
            // The strip lies left of the chart (x 0..100) and reaches 20 pixels above and below
            // the label's pixel.
            const TRect band(0, pixel - 20, 100, pixel + 20);
            EXPECT_GT(CountPixels(bitmap.get(), band, item.color), 0) << item.value;
            EXPECT_EQ(CountPixels(bitmap.get(), band, item.other), 0) << item.value;
        }
    }
}

// With exponents on, "1.5E3" is drawn as two texts. The exponent "3" comes first, raised to y - (h
// - 1) / 2 + 2 (with h = 13 that is y - 4), and in a smaller font. The mantissa "1.5" is drawn at
// LabelsPos.
TEST_F(AxisDrawTest, ExponentIsRaisedAndSmaller) {
    bottom->LabelItems->Add(50, "1.5E3");
    bottom->SetLabelsExponent(true);
    const int h = FontHeight(bottom);
    int size = 0;
    bottom->OnDrawLabel = [&](TChartAxis*, int&, int&, int&, AnsiString&, bool&) {
        size = canvas->Font()->Size();
    };
    Draw(bottom);
    const CallLog texts = CallsStartingWith(log, "TextOut3D");
    ASSERT_EQ(texts.size(), 2u);
    const int y = bottom->LabelsPos;
    EXPECT_EQ(texts[0].substr(0, 10), "TextOut3D(");
    EXPECT_NE(texts[0].find("," + std::to_string(y - (h - 1) / 2 + 2) + ",0,3)"),
              std::string::npos);
    EXPECT_NE(texts[1].find("," + std::to_string(y) + ",0,1.5)"), std::string::npos);
    // After drawing, the canvas font is back to the size the label event saw.
    EXPECT_EQ(canvas->Font()->Size(), size);
}

// A custom label at 150 lies outside 0..100. It gets neither a tick nor a text, so only the label
// at 50 (pixel 300) is drawn.
TEST_F(AxisDrawTest, CustomLabelsOutsideTheRangeDrawNothing) {
    bottom->LabelItems->Add(150, "out");
    bottom->LabelItems->Add(50, "in");
    bottom->SetTickOnLabelsOnly(false);
    Draw(bottom);
    EXPECT_EQ(bottom->TickPixels, (std::vector<int>{300}));
    const CallLog texts = CallsStartingWith(log, "TextOut3D");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(",in)"), std::string::npos);
}

TEST_F(AxisDrawTest, SeriesTextLabelsKeepTheirSeparation) {
    canvas->AssignFont(bottom->LabelsFont());
    // Traced with w = 11: the first half is 5, the later half is (11 + 2) / 2 = 6, so gap = 11.
    // The points at 10, 20 and 21 map to pixels 110, 120 and 121. The one at 120 is dropped, and
    // the label at 121 is drawn.
    const int w = canvas->TextWidth("W");
    const int firstHalf = w / 2;
    const int laterHalf = (w + static_cast<int>(w * 0.02 * 10)) / 2;
    const int gap = firstHalf + laterHalf;
    // One unit per pixel; points at 10, 10 + gap - 1 (too close), 10 + gap (far enough).
    bottom->SetMinMax(0, 400);
    series->Clear();
    for (int x : {10, 10 + gap - 1, 10 + gap}) series->AddXY(x, 1, "W");
    Draw(bottom);
    const CallLog texts = CallsStartingWith(log, "TextOut3D");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].substr(0, 14), "TextOut3D(110,");
    EXPECT_EQ(texts[1].substr(0, 10 + std::to_string(110 + gap).size() + 1),
              "TextOut3D(" + std::to_string(110 + gap) + ",");
}

// A label handler that frees the series it is asked about: the label comes from the next series
// that has one, and the freed series is asked nothing more.
TEST_F(AxisDrawTest, SeriesLabelsGoOnFromTheNextSeriesWhenTheHandlerFreesOne) {
    series->Clear();
    auto* other = new TestLineSeries(panel.get());
    panel->AddSeries(other);
    for (int x : {20, 50, 80}) {
        series->AddXY(x, 1, "a" + IntToStr(x));
        other->AddXY(x, 1, "b" + IntToStr(x));
    }
    TChartSeries* doomed = series;
    // The series will be freed by the handler, so the fixture's pointer to it is cleared.
    series = nullptr;
    std::vector<std::string> asked;
    panel->OnGetAxisLabel = [&](TChartAxis*, TChartSeries* sender, int index, AnsiString& text) {
        if (!sender) return;  // the value texts the increment is measured with
        asked.push_back(text.str());
        // Freeing the first series at its first label makes the axis take "b20" from the other
        // series and go on with "b50" and "b80".
        if (sender == doomed && index == 0) doomed->Free();
    };
    Draw(bottom);
    EXPECT_EQ(asked, (std::vector<std::string>{"a20", "b20", "b50", "b80"}));
    const CallLog texts = CallsStartingWith(log, "TextOut3D");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(",b20)"), std::string::npos);
    // After drawing, the axis keeps no series in its label list.
    EXPECT_EQ(bottom->LabelSeries.size(), 0u);
}

// A handler that frees the axis it is drawing (a custom one) ends the drawing there: nothing of
// the axis is touched after it, whichever handler it is and however the axis is drawn.
TEST_F(AxisDrawTest, DrawingEndsWhenAHandlerFreesTheAxis) {
    // Counts the handler calls, so a handler that fires again on the freed axis would show as a
    // second call.
    int calls = 0;
    auto freeOnce = [&calls](TChartAxis* axis) {
        ++calls;
        axis->Free();
    };
    const struct {
        const char* name;
        std::function<void(TChartAxis*)> arm;
        bool custom;
    } cases[] = {
        {"label", [&](TChartAxis* a) {
             a->OnDrawLabel = [&](TChartAxis* s, int&, int&, int&, AnsiString&, bool&) {
                 freeOnce(s);
             };
         }, false},
        {"title", [&](TChartAxis* a) {
             a->Title()->SetCaption("Radon");
             a->OnDrawLabel = [&](TChartAxis* s, int&, int&, int&, AnsiString&, bool&) {
                 freeOnce(s);
             };
         }, false},
        {"custom drawing", [&](TChartAxis* a) {
             a->OnDrawLabel = [&](TChartAxis* s, int&, int&, int&, AnsiString&, bool&) {
                 freeOnce(s);
             };
         }, true},
        {"grids", [&](TChartAxis* a) { a->GridsHook = freeOnce; }, false},
        {"label text", [&](TChartAxis* a) {
             panel->OnGetAxisLabel = [&, a](TChartAxis* s, TChartSeries*, int, AnsiString&) {
                 if (s == a) freeOnce(s);
             };
         }, false},
        {"next label", [&](TChartAxis*) {
             panel->OnGetNextAxisLabel = [&](TChartAxis* s, int, double&, bool&) { freeOnce(s); };
         }, false},
    };
    for (const auto& c : cases) {
        calls = 0;
        // Each case uses a new axis added to the panel. The count returning to 6 shows that
        // freeing removed the axis from the panel's list.
        auto* axis = new TChartAxis(panel.get());
        axis->SetLabelStyle(talValue);
        axis->SetMinMax(0, 100);
        axis->SetDesiredIncrement(50);
        axis->AdjustMaxMin();
        axis->InternalCalcPositions();
        TRect r = panel->ChartRect;
        axis->CalcRect(r, false);
        // Arms the case's handler only after the layout, so the handler first fires during the
        // drawing itself.
        c.arm(axis);
        if (c.custom)
            axis->CustomDrawMinMax(380, 395, 370, false, 0, 10, 5);
        else
            axis->Draw(true);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(panel->Axes->Count(), 6) << c.name;
        // The panel's handlers are cleared, so one case's handler doesn't fire on the next case's
        // axis.
        panel->OnGetAxisLabel = nullptr;
        panel->OnGetNextAxisLabel = nullptr;
    }
}

TEST_F(AxisDrawTest, CustomDrawUsesTheGivenRangeAndRestoresTheAxis) {
    bottom->SetAutomatic(true);
    bottom->SetDesiredIncrement(0);
    std::vector<std::string> texts;
    bool fail = false;
    bottom->OnDrawLabel = [&](TChartAxis*, int&, int&, int&, AnsiString& text, bool&) {
        if (fail) throw Exception("drawing failed");
        texts.push_back(text.str());
    };
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    // The scale widened by a series' pixel margins comes back with its margins.
    bottom->AdjustMaxMinRect(Rect(20, 0, 20, 0));
    const double scaleMaximum = bottom->ScaleMaximum;
    ASSERT_GT(scaleMaximum, bottom->Maximum());
    // Draws the range 0..10 in steps of 5 with the axis line at 370, giving the labels 10, 5 and
    // 0.
    bottom->CustomDrawMinMax(380, 395, 370, false, 0, 10, 5);
    EXPECT_EQ(texts, (std::vector<std::string>{"10", "5", "0"}));
    EXPECT_EQ(bottom->AxisLinePos, 370);
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_EQ(bottom->Increment(), 0);
    EXPECT_EQ(bottom->ScaleMaximum, scaleMaximum);
    EXPECT_TRUE(bottom->Grid()->Visible());
    // The label event then throws during the custom drawing, and the automatic flag, the scale and
    // the grid still come back.
    fail = true;
    EXPECT_THROW(bottom->CustomDrawMinMax(380, 395, 370, false, 0, 10, 5), Exception);
    EXPECT_TRUE(bottom->Automatic());
    EXPECT_EQ(bottom->ScaleMaximum, scaleMaximum);
    EXPECT_TRUE(bottom->Grid()->Visible());
}

TEST_F(AxisDrawTest, ClickBandReachesThreePixelsIntoTheChart) {
    Draw(bottom);
    panel->BottomAxis->VisibleInDrawing = true;
    // The axis line is at 350, so 348 lies inside the click band and 346 lies outside it.
    EXPECT_TRUE(bottom->Clicked(300, 348));
    EXPECT_FALSE(bottom->Clicked(300, 346));
    EXPECT_TRUE(bottom->Clicked(300, bottom->LabelsPos));
    // x 600 lies past the chart's right edge at 500, so it misses.
    EXPECT_FALSE(bottom->Clicked(600, 352));
    bottom->VisibleInDrawing = false;
    // An axis not visible in drawing is never hit.
    EXPECT_FALSE(bottom->Clicked(300, 352));
}

}  // namespace
