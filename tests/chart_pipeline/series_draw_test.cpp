// Series drawing support: the direction of the point loop, which points get marks and where
// their boxes go, mark texts in every style, legend texts and the legend symbol.
#include <gtest/gtest.h>

#include "PlotMarks.h"
#include "Plotconst.h"
#include "chart_test_support.h"
#include "cl_datetime.h"
#include "cl_locale.h"
#include "cl_number.h"

namespace {

// Notes the index and text of each DrawMark call, in call order, and then draws the mark as usual
// so its box position is still stored. The tests read `marks` and `texts` to see which points got
// marks.
class MarkRecordingSeries : public TestLineSeries {
public:
    explicit MarkRecordingSeries(TComponent* owner) : TestLineSeries(owner) {}
    void DrawMark(int index, const AnsiString& text, TSeriesMarkPosition* position) override {
        marks.push_back(index);
        texts.push_back(text.str());
        TestLineSeries::DrawMark(index, text, position);
    }
    std::vector<int> marks;
    std::vector<std::string> texts;
};

// A series type whose legend symbol takes a colour of its own, as an area colour would.
class OwnLegendColourSeries : public TestLineSeries {
public:
    explicit OwnLegendColourSeries(TComponent* owner) : TestLineSeries(owner) {}
    // Ignores the colour and brush style it is handed and sets the canvas brush straight to lime.
    // The test below checks that the legend symbol keeps this colour over the series colour.
    void PrepareLegendCanvas(int, TColor&, TBrushStyle&) override {
        ParentChart()->InternalCanvas->Brush()->SetColor(clLime);
    }
};

class SeriesDrawTest : public ::testing::Test {
protected:
    // Drawing goes through the CallLogCanvas, which writes each canvas call into `log`. Buffering
    // is off, so drawing lands directly on `bitmap`, where PixelOf and InkBounds read it.
    void SetUp() override {
        panel->SetInternalCanvas(canvas);
        canvas->SetUseBuffer(false);
        canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 400, 300));
        // The chart rectangle and the width and height set by hand must agree, because axis pixels
        // are computed from both: 50..350 across and 20..260 down.
        panel->ChartRect = Rect(50, 20, 350, 260);
        panel->ChartRectWidth = 300;
        panel->ChartRectHeight = 240;
        // The name "S" is what the logged entries show, as in "DrawValue(S,1)".
        series->SetName("S");
        panel->AddSeries(series);
        // The panel writes into the same log as the canvas, so series drawing calls and Rectangle
        // calls can be checked together.
        panel->Log = &log;
    }
    // Computes each axis range from the data and then its pixel positions. Call it after adding
    // points and before drawing marks, because mark boxes are placed from these positions.
    void Place() {
        for (TChartAxis* axis : {panel->BottomAxis, panel->LeftAxis}) {
            axis->AdjustMaxMin();
            axis->InternalCalcPositions();
        }
    }
    // Formats a value the way default mark and legend texts do, with thousands grouping and at
    // most three decimals. With comma grouping, 1234.5 gives "1,234.5".
    std::string Number(double v) { return FormatFloat("#,##0.###", v).str(); }

    // Members start in declaration order: the canvas needs `log`, and the series needs the panel
    // as its owner, so this order has to stay.
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(400, 300, clWhite);
    CallLog log;
    CallLogCanvas* canvas = new CallLogCanvas(&log);
    AxisPanelPtr panel{new TestAxisPanel};
    MarkRecordingSeries* series = new MarkRecordingSeries(panel.get());
};

TEST_F(SeriesDrawTest, PointsAreDrawnBackwardsOnAnInvertedAxis) {
    for (int i = 0; i < 4; ++i) series->AddXY(i, i);
    series->FirstValueIndex = 1;
    series->LastValueIndex = 3;
    series->DrawAllValues();
    EXPECT_EQ(CallsStartingWith(log, "DrawValue"),
              (CallLog{"DrawValue(S,1)", "DrawValue(S,2)", "DrawValue(S,3)"}));
    log.clear();
    // Inverting the bottom axis reverses the loop: drawing starts at LastValueIndex (3) and runs
    // down to FirstValueIndex (1).
    panel->BottomAxis->InternalSetInverted(true);
    EXPECT_FALSE(series->DrawValuesForward());
    EXPECT_EQ(series->FirstDisplayedIndex(), 3);
    series->DrawAllValues();
    EXPECT_EQ(CallsStartingWith(log, "DrawValue"),
              (CallLog{"DrawValue(S,3)", "DrawValue(S,2)", "DrawValue(S,1)"}));
    log.clear();
    // With Last (0) below First (1), the loop runs zero times, with the axis still inverted.
    series->LastValueIndex = 0;
    series->DrawAllValues();
    EXPECT_TRUE(CallsStartingWith(log, "DrawValue").empty());
}

// An empty visible range (-1 to -1) draws no point and no mark.
TEST_F(SeriesDrawTest, AnEmptyVisibleRangeDrawsNothing) {
    for (int i = 0; i < 3; ++i) series->AddXY(i, i);
    Place();
    series->Marks()->SetVisible(true);
    // -1 to -1 is the range CalcFirstLastVisibleIndex gives when no point is visible.
    series->FirstValueIndex = -1;
    series->LastValueIndex = -1;
    series->DrawAllValues();
    series->DrawMarks();
    EXPECT_TRUE(CallsStartingWith(log, "DrawValue").empty());
    EXPECT_TRUE(series->marks.empty());
}

// A mark text handler that frees its series ends the marks: no later point is asked for.
TEST_F(SeriesDrawTest, MarksStopWhenTheTextHandlerFreesTheSeries) {
    for (int i = 0; i < 4; ++i) series->AddXY(i, i);
    Place();
    series->Marks()->SetVisible(true);
    series->FirstValueIndex = 0;
    series->LastValueIndex = 3;
    // The counter is static so the handler, which captures nothing, can reach it. It is reset
    // because a static keeps its value from any earlier run.
    static int asked;
    asked = 0;
    series->OnGetMarkText = [](TChartSeries* sender, int, AnsiString&) {
        ++asked;
        // Freeing the series also takes it off the panel, which is why SeriesCount is 0 below.
        sender->Free();
    };
    TChartSeries* freed = series;
    // The fixture pointer is cleared so nothing after this touches the freed series.
    series = nullptr;
    freed->DrawMarks();
    // Only one of the four points was asked for its text, so DrawMarks stopped right after the
    // handler freed its series.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(panel->SeriesCount(), 0);
}

// Points run x 0..6 with y = 10x; point 4 is null and point 2 is given an empty text. With
// DrawEvery 2 the candidates are the indexes divisible by 2, not every second index from First.
// From 1..6 that is 2, 4 and 6: 2 has no text and 4 is null, leaving {6}. From 0 the result is {0,
// 6}.
TEST_F(SeriesDrawTest, MarksGoToEveryNthIndexWithTextAndNoNull) {
    for (int i = 0; i < 7; ++i) series->AddXY(i, i * 10);
    series->SetNull(4);
    series->OnGetMarkText = [](TChartSeries*, int index, AnsiString& text) {
        if (index == 2) text = AnsiString();
    };
    Place();
    series->Marks()->SetVisible(true);
    series->Marks()->SetDrawEvery(2);
    series->FirstValueIndex = 1;
    series->LastValueIndex = 6;
    series->DrawMarks();
    EXPECT_EQ(series->marks, (std::vector<int>{6}));
    series->marks.clear();
    series->FirstValueIndex = 0;
    series->DrawMarks();
    EXPECT_EQ(series->marks, (std::vector<int>{0, 6}));
}

TEST_F(SeriesDrawTest, MarkBoxSitsAboveItsPoint) {
    series->AddXY(0, 0);
    series->AddXY(10, 100);
    Place();
    series->Marks()->SetVisible(true);
    series->Marks()->SetStyle(smsValue);
    series->FirstValueIndex = 0;
    series->LastValueIndex = 1;
    series->DrawMarks();
    // With axes 0..10 over x 50..350 and 0..100 over y 260..20, point 1 (10,100) sits at pixel
    // (350,20).
    TSeriesMarkPosition* p = series->Marks()->Positions().Get(1);
    ASSERT_NE(p, nullptr);
    // The canvas takes the marks' font so the widths measured here match those DrawMarks used.
    canvas->AssignFont(series->Marks()->Font());
    const int width = canvas->TextWidth("100") + canvas->TextWidth("W") + 2;
    const int height = canvas->FontHeight() + 2;
    EXPECT_EQ(p->MarkPoint, TPoint(350, 20));
    EXPECT_EQ(p->DataPoint, p->MarkPoint);
    EXPECT_EQ(p->BoxWidth, width);
    EXPECT_EQ(p->BoxHeight, height);
    // The box is centred across the point, x = 350 - width/2. Its top is 20 - height + 1, so the
    // box's bottom row lies on the point's row.
    EXPECT_EQ(p->BoxOrigin, TPoint(350 - width / 2, 20 - height + 1));
    // Both points were given marks, in index order, as value texts.
    EXPECT_EQ(series->texts, (std::vector<std::string>{"0", "100"}));
}

// The rectangle that holds every pixel other than white.
TRect InkBounds(TBitmap* bitmap) {
    // The bounds start inverted, so a bitmap with no ink gives Left > Right, which the callers
    // reject with ASSERT_LT. Right and Bottom are exclusive (x + 1).
    TRect ink(bitmap->Width(), bitmap->Height(), -1, -1);
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            if (PixelOf(bitmap, x, y) != clWhite) {
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x + 1);
                ink.Bottom = std::max(ink.Bottom, y + 1);
            }
    return ink;
}

// An HTML mark whose size tag stays open is drawn at the size it was measured at: measuring
// leaves the canvas font as the tags left it, and the drawing starts from the marks' font again.
TEST_F(SeriesDrawTest, AnHtmlMarkWithAnOpenSizeTagIsDrawnAtTheSizeMeasured) {
    series->AddXY(0, 0);
    Place();
    TSeriesMarks* marks = series->Marks();
    marks->SetVisible(true);
    marks->SetTextFormat(ttfHtml);
    marks->Font()->SetSize(20);
    // With no frame, a transparent back and no shadow, the only ink is the text itself, so
    // InkBounds measures just the glyphs.
    marks->Pen()->SetVisible(false);
    marks->SetTransparent(true);
    marks->SetShadowSize(0);
    series->OnGetMarkText = [](TChartSeries*, int, AnsiString& text) { text = "<BIG>x"; };
    series->FirstValueIndex = 0;
    series->LastValueIndex = 0;
    series->DrawMarks();
    const TRect mark = InkBounds(bitmap.get());
    ASSERT_LT(mark.Left, mark.Right);

    std::unique_ptr<TBitmap> expected = FilledBitmap(400, 300, clWhite);
    // From here the fixture canvas draws onto `expected`, and the same text is drawn at a fixed
    // spot with the marks' font for comparison.
    canvas->InitWindow(expected->Canvas(), nullptr, clWhite, false, Rect(0, 0, 400, 300));
    canvas->AssignFont(marks->Font());
    canvas->SetBackMode(cbmTransparent);
    canvas->TextOut(100, 100, "<BIG>x", true);
    const TRect text = InkBounds(expected.get());
    ASSERT_LT(text.Left, text.Right);
    // Only the sizes are compared, not the positions, since the reference text sits at (100,100).
    EXPECT_EQ(mark.Right - mark.Left, text.Right - text.Left);
    EXPECT_EQ(mark.Bottom - mark.Top, text.Bottom - text.Top);
}

TEST_F(SeriesDrawTest, MarkTextsInEveryStyle) {
    // The values 1, 1 and -2 give a total of 4 (|1| + |1| + |-2|), so point 0 is 25 % and point 2
    // is 50 %.
    series->AddXY(0, 1, "a");
    series->AddXY(1, 1);
    series->AddXY(2, -2);
    Place();
    TSeriesMarks* marks = series->Marks();
    const struct {
        TSeriesMarksStyle style;
        bool multiLine;
        int index;
        std::string text;
    } cases[] = {
        {smsValue, false, 2, Number(-2)},
        {smsPercent, false, 0, "25 %"},
        {smsPercent, false, 2, "50 %"},
        {smsLabel, false, 0, "a"},
        {smsLabel, false, 1, Number(1)},
        {smsLabelPercent, false, 0, "a 25 %"},
        {smsLabelValue, false, 0, "a " + Number(1)},
        {smsLabelValue, true, 0, "a\r" + Number(1)},
        {smsLegend, false, 0, "a 0"},
        {smsLegend, true, 1, std::string(1, PlotColumnSeparator) + "1"},
        {smsPercentTotal, false, 0, "25 % of " + Number(4)},
        {smsPercentTotal, true, 0, "25 %\rof " + Number(4)},
        {smsLabelPercentTotal, false, 1, Number(1) + " 25 % of " + Number(4)},
        {smsXValue, false, 2, Number(2)},
        {smsXY, false, 2, Number(2) + " " + Number(-2)},
    };
    // Each case sets both style and multi-line, so no setting carries over from the case before.
    // The style is streamed into any failure message.
    for (const auto& c : cases) {
        marks->SetStyle(c.style);
        marks->SetMultiLine(c.multiLine);
        // A point without a label (index 1) falls back to its value in label styles. Multi-line
        // replaces the space between parts with "\r".
        EXPECT_EQ(series->GetMarkText(c.index).str(), c.text) << c.style;
    }
    // The handler receives the text already built for the current style, still smsXY, and may
    // rewrite it.
    series->OnGetMarkText = [](TChartSeries*, int, AnsiString& text) { text = "[" + text + "]"; };
    EXPECT_EQ(series->GetMarkText(2).str(), "[" + Number(2) + " " + Number(-2) + "]");
}

TEST_F(SeriesDrawTest, LegendTextsInEveryStyle) {
    // The values 1 and 3 total 4, so the points are 25 % and 75 %.
    series->AddXY(0, 1, "a");
    series->AddXY(1, 3);
    Place();
    const std::string S(1, PlotColumnSeparator);
    const struct {
        TLegendTextStyle style;
        int index;
        std::string text;
    } cases[] = {
        {ltsPlain, 0, "a"},
        {ltsPlain, 1, ""},
        {ltsLeftValue, 0, Number(1) + S + "a"},
        {ltsRightValue, 0, "a" + S + Number(1)},
        {ltsRightValue, 1, Number(3)},
        {ltsLeftPercent, 0, "25 %" + S + "a"},
        {ltsRightPercent, 1, "75 %"},
        {ltsXValue, 1, Number(1)},
        {ltsValue, 1, Number(3)},
        {ltsPercent, 0, "25 %"},
        {ltsXAndValue, 1, Number(1) + S + Number(3)},
        {ltsXAndPercent, 0, Number(0) + S + "25 %"},
    };
    // Left styles put the value or percent before the label, and right styles put it after, with
    // PlotColumnSeparator between them. An unlabelled point gets only the value, with no
    // separator.
    for (const auto& c : cases)
        EXPECT_EQ(series->LegendString(c.index, c.style).str(), c.text) << c.style;
}

TEST_F(SeriesDrawTest, DateTimeValuesReadAsDatesInTheLegendButNotInMarks) {
    const TDateTime day = EncodeDate(2020, 5, 17);
    // Once Y values are marked as date-times, the legend formats them with ShortDateFormat. Marks
    // in smsValue still format the raw number.
    series->YValues->SetDateTime(true);
    series->AddXY(0, day);
    Place();
    AnsiString date;
    DateTimeToString(date, ShortDateFormat, day);
    EXPECT_EQ(series->LegendString(0, ltsValue), date);
    series->Marks()->SetStyle(smsValue);
    EXPECT_EQ(series->GetMarkText(0).str(), Number(day));
}

TEST_F(SeriesDrawTest, LegendSymbolOfANullPointIsNotDrawnAndRepaintComesBack) {
    // A single point, and it is null.
    series->AddNull(1.0);
    panel->RepaintEnabled = true;
    series->DrawLegend(0, Rect(10, 10, 20, 20));
    // Index 0 names the null point, so no symbol is drawn.
    EXPECT_TRUE(CallsStartingWith(log, "Rectangle").empty());
    EXPECT_TRUE(panel->RepaintEnabled);
    series->SetColorEachPoint(true);
    // With each point coloured, the series symbol (-1) is also left undrawn here, where the only
    // point is null.
    series->DrawLegend(-1, Rect(10, 10, 20, 20));
    EXPECT_TRUE(CallsStartingWith(log, "Rectangle").empty());
    EXPECT_TRUE(panel->RepaintEnabled);
    series->SetColorEachPoint(false);
    series->DrawLegend(-1, Rect(10, 10, 20, 20));
    // The log is not cleared between calls, so this single entry also shows that the two calls
    // before drew nothing. RepaintEnabled is checked after each call to show it is restored.
    EXPECT_EQ(CallsStartingWith(log, "Rectangle"),
              (CallLog{CallText("Rectangle", {10, 10, 20, 20})}));
    EXPECT_TRUE(panel->RepaintEnabled);
}

TEST_F(SeriesDrawTest, BlackSymbolOnABlackLegendGetsAWhiteOutline) {
    series->SetSeriesColor(clBlack);
    // The pen is black too, so without the outline nothing would separate the symbol from the
    // black legend.
    series->Pen()->SetColor(clBlack);
    panel->LegendBackColor = clBlack;
    series->DrawLegend(-1, Rect(10, 10, 30, 30));
    EXPECT_EQ(CallsStartingWith(log, "Rectangle"),
              (CallLog{CallText("Rectangle", {10, 10, 30, 30}),
                       CallText("Rectangle", {10, 10, 30, 30})}));
    // The left edge, at (10,20), is white from the second rectangle, the outline, while the centre
    // at (20,20) keeps the black fill.
    EXPECT_EQ(PixelOf(bitmap.get(), 10, 20), clWhite);
    EXPECT_EQ(PixelOf(bitmap.get(), 20, 20), clBlack);
    log.clear();
    panel->LegendBackColor = clWhite;
    series->DrawLegend(-1, Rect(40, 10, 60, 30));
    EXPECT_EQ(CallsStartingWith(log, "Rectangle").size(), 1u);
}

TEST_F(SeriesDrawTest, LegendSymbolTakesTheColourTheSeriesTypePrepared) {
    // Added to the panel so ParentChart() in its PrepareLegendCanvas has a chart.
    auto* own = new OwnLegendColourSeries(panel.get());
    panel->AddSeries(own);
    own->SetSeriesColor(clBlue);
    own->DrawLegend(-1, Rect(10, 10, 30, 30));
    EXPECT_EQ(PixelOf(bitmap.get(), 20, 20), clLime);
}

TEST_F(SeriesDrawTest, WidestMarkCountsVisibleItemsOnly) {
    series->AddXY(0, 1);
    series->AddXY(1, 22222);
    Place();
    series->Marks()->SetStyle(smsValue);
    canvas->AssignFont(series->Marks()->Font());
    // Hidden marks count as width 0.
    EXPECT_EQ(series->MaxMarkWidth(), 0);
    series->Marks()->SetVisible(true);
    EXPECT_EQ(series->MaxMarkWidth(), canvas->TextWidth(FormatFloat("#,##0.###", 22222)));
    // Hiding the mark item of point 1 leaves only "1" to measure. The panel's maximum equals it,
    // since this is the only series on the chart.
    series->Marks()->GetItem(1)->SetVisible(false);
    EXPECT_EQ(series->MaxMarkWidth(), canvas->TextWidth("1"));
    EXPECT_EQ(panel->MaxMarkWidth(), canvas->TextWidth("1"));
}

}  // namespace
