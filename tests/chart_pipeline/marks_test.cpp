// Series marks: pinned and automatic positions, the click test, overlap avoidance, the text
// lines of a mark, the DrawEvery check, the callout's arrow length and copying.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "PlotMarks.h"
#include "chart_test_support.h"

namespace {

// The mark point sits at the bottom centre of the box, and the data point on it. A box 20 wide at
// (0, 10) with height 10 gives (10, 20); an odd width rounds down.
TSeriesMarkPosition Box(int x, int y, int width, int height) {
    TSeriesMarkPosition p;
    p.BoxOrigin = {x, y};
    p.BoxWidth = width;
    p.BoxHeight = height;
    p.MarkPoint = {x + width / 2, y + height};
    p.DataPoint = p.MarkPoint;
    return p;
}

class MarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel->SetInternalCanvas(canvas);
        // Buffering is off so that drawing lands straight on the bitmap the pixel checks read.
        canvas->SetUseBuffer(false);
        canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 300, 200));
        panel->AddSeries(series);
        marks->SetVisible(true);
    }
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(300, 200, clWhite);
    CallLog log;
    // The canvas records each drawing call as text in log; log is declared first because the
    // canvas is given its address.
    CallLogCanvas* canvas = new CallLogCanvas(&log);
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
    TSeriesMarks* marks = series->Marks();
};

TEST_F(MarksTest, DefaultsOfTheMarks) {
    EXPECT_EQ(marks->Style(), smsLabel);
    EXPECT_EQ(marks->DrawEvery(), 1);
    EXPECT_EQ(marks->Color(), clInfoBk);
    EXPECT_EQ(marks->Shadow()->Color(), clGray);
    EXPECT_EQ(marks->Shadow()->GetSize(), 1);
    EXPECT_EQ(marks->GetGradient()->Direction(), gdRightLeft);
    EXPECT_EQ(marks->GetGradient()->StartColor(), clSilver);
    EXPECT_EQ(marks->GetGradient()->EndColor(), clWhite);
    EXPECT_EQ(marks->CalloutIfAny(), nullptr);
    // Reading the arrow length creates the callout, which was absent just before.
    EXPECT_EQ(marks->GetArrowLength(), 8);
    EXPECT_NE(marks->CalloutIfAny(), nullptr);
    EXPECT_EQ(marks->Parent(), panel.get());
}

TEST_F(MarksTest, DrawEveryBelowOneIsRefused) {
    EXPECT_THROW(marks->SetDrawEvery(0), ChartException);
    EXPECT_THROW(marks->SetDrawEvery(-3), ChartException);
    // Refused values leave the previous setting in place.
    EXPECT_EQ(marks->DrawEvery(), 1);
    marks->SetDrawEvery(3);
    EXPECT_EQ(marks->DrawEvery(), 3);
}

TEST_F(MarksTest, ClickFindsOnlyMarksThatAreDrawn) {
    marks->SetDrawEvery(3);
    for (int i = 0; i < 7; ++i) {
        TSeriesMarkPosition p = Box(i * 30, 10, 20, 10);
        marks->UsePosition(i, p);
    }
    // With DrawEvery 3, only marks 0, 3 and 6 count. (95, 15) lies in box 3 (x 90..110). (125, 15)
    // lies in box 4, which is skipped, so it gives -1.
    EXPECT_EQ(marks->Clicked(95, 15), 3);
    EXPECT_EQ(marks->Clicked(125, 15), -1);
    EXPECT_EQ(marks->Clicked(5, 15), 0);
    EXPECT_EQ(marks->Clicked(5, 40), -1);
}

TEST_F(MarksTest, PinnedPositionWinsUntilReset) {
    TSeriesMarkPosition pinned = Box(100, 100, 30, 12);
    marks->Positions().Put(2, pinned);
    EXPECT_TRUE(marks->Positions().ExistCustom());
    TSeriesMarkPosition computed = Box(10, 10, 20, 10);
    // DataPointFixed keeps the computed data point, while the pinned box and mark point replace
    // the rest.
    computed.DataPointFixed = true;
    const TPoint dataPoint = computed.DataPoint;
    marks->UsePosition(2, computed);
    EXPECT_EQ(computed.BoxOrigin, TPoint(100, 100));
    EXPECT_EQ(computed.BoxWidth, 30);
    EXPECT_EQ(computed.MarkPoint, pinned.MarkPoint);
    EXPECT_EQ(computed.DataPoint, dataPoint);
    marks->ResetPositions();
    EXPECT_FALSE(marks->Positions().ExistCustom());
    TSeriesMarkPosition again = Box(10, 10, 20, 10);
    // With no pinned record, UsePosition leaves the position as computed and stores it at index 2;
    // other indices, even past the end, read as null.
    marks->UsePosition(2, again);
    EXPECT_EQ(again.BoxOrigin, TPoint(10, 10));
    EXPECT_EQ(marks->Positions().Get(2)->BoxOrigin, TPoint(10, 10));
    EXPECT_EQ(marks->Positions().Get(1), nullptr);
    EXPECT_EQ(marks->Positions().Get(9), nullptr);
}

// Deleting records from an index on removes at most what lies there, whatever the quantity.
TEST_F(MarksTest, DeletingPositionsStopsAtTheEndOfTheList) {
    TSeriesMarksPositions& positions = marks->Positions();
    for (int i = 0; i < 4; ++i) positions.Put(i, Box(i * 30, 10, 20, 10));
    // A count of INT_MAX removes only the two records from index 2 on.
    positions.Delete(2, INT_MAX);
    EXPECT_EQ(positions.Count(), 2);
    positions.Delete(0, 1);
    ASSERT_EQ(positions.Count(), 1);
    // Removing index 0 shifts the record that was at index 1, at x 30, down to index 0.
    EXPECT_EQ(positions.Get(0)->BoxOrigin.X, 30);
    positions.Delete(1, 5);
    // A start past the end or a negative start removes nothing, even though the range from -1 with
    // count 2 would reach index 0.
    positions.Delete(-1, 2);
    EXPECT_EQ(positions.Count(), 1);
}

TEST_F(MarksTest, AntiOverlapMovesVerticallyByTheOverlaps) {
    // The default frame and shadow add 2 pixels to the right and the bottom of each box.
    marks->Positions().Put(0, Box(0, 10, 20, 10));
    TSeriesMarkPosition same = Box(0, 10, 20, 10);
    marks->AntiOverlap(0, 1, same);
    // The new box starts where the covered box ends, 10 + 10 + 2 = 22, and its mark point moves by
    // the same 12, from 20 to 32.
    EXPECT_EQ(same.BoxOrigin.Y, 22);
    EXPECT_EQ(same.MarkPoint.Y, 32);
    marks->Positions().Put(1, Box(0, 16, 20, 10));
    TSeriesMarkPosition between = Box(0, 14, 20, 10);
    // Checked against two stored boxes, the shift is vertical only and X stays 0.
    marks->AntiOverlap(0, 2, between);
    EXPECT_EQ(between.BoxOrigin.Y, 12);
    EXPECT_EQ(between.BoxOrigin.X, 0);
}

TEST_F(MarksTest, ShadowToTheLeftWidensTheCoveredBox) {
    marks->Positions().Put(0, Box(0, 10, 20, 10));
    TSeriesMarkPosition beside = Box(24, 10, 20, 10);
    // Box 0 covers x 0..22 with its frame and shadow, so a box starting at 24 is clear and stays
    // put.
    marks->AntiOverlap(0, 1, beside);
    EXPECT_EQ(beside.BoxOrigin.Y, 10);
    // A shadow of -3 on item 1 widens the new box's covered area 3 pixels to the left, to 21, so
    // it now meets box 0 and is pushed down to 22.
    marks->GetItem(1)->Shadow()->SetHorizSize(-3);
    marks->AntiOverlap(0, 1, beside);
    EXPECT_EQ(beside.BoxOrigin.Y, 22);
}

TEST_F(MarksTest, TextLinesStackOrTurnWithTheAngle) {
    canvas->AssignFont(marks->Font());
    const int h = canvas->FontHeight();
    const TRect r(100, 50, 160, 50 + 2 * h);
    marks->DrawText(r, "A\rB");
    EXPECT_EQ(CallsStartingWith(log, "TextOut"),
              (CallLog{"TextOut(130,51,A)", "TextOut(130," + std::to_string(51 + h) + ",B)"}));
    log.clear();
    // A trailing break adds no line to draw.
    marks->DrawText(r, "A\r");
    EXPECT_EQ(CallsStartingWith(log, "TextOut"), (CallLog{"TextOut(130,51,A)"}));
    const int cy = 50 + h;
    for (int angle : {90, 89}) {
        log.clear();
        marks->SetAngle(angle);
        marks->DrawText(r, "A");
        // The offset is minus the distance from the vertical middle cy to the bottom, turned by
        // the angle. At exactly 90 degrees x gets 2 more; at 89 it does not.
        const int a = -(r.Bottom - cy);
        const double t = angle * PlotPiStep;
        const int x = 130 + PlotRound(a * std::sin(t)) + (angle == 90 ? 2 : 0);
        const int y = cy + PlotRound(a * std::cos(t));
        EXPECT_EQ(CallsStartingWith(log, "RotateLabel"),
                  (CallLog{"RotateLabel(" + std::to_string(x) + "," + std::to_string(y) + "," +
                           std::to_string(angle) + ",A)"}));
    }
    // An empty line between two breaks is kept, giving three lines.
    EXPECT_EQ(SplitMarkLines(AnsiString("x\r\ry")).size(), 3u);
}

// One mark: the box in the item's colour within its frame, the symbol in the point's colour at
// the box's left, and the text centred on the rest of the box, below the frame's width.
TEST_F(MarksTest, AMarkDrawsItsBoxItsSymbolAndTheTextBesideIt) {
    series->AddXY(0, 1);
    series->SetSeriesColor(clRed);
    marks->SetColor(clYellow);
    marks->SetShadowSize(0);
    marks->GetSymbol()->SetVisible(true);
    canvas->AssignFont(marks->Font());
    const int h = canvas->FontHeight();
    TSeriesMarkPosition p = Box(40, 50, 90, h + 6);
    marks->InternalDraw(0, clRed, "W", p);

    EXPECT_EQ(PixelOf(bitmap.get(), 40, 50), clBlack) << "the frame";
    EXPECT_EQ(PixelOf(bitmap.get(), 127, 52), clYellow) << "the box";
    // The symbol box starts 4 pixels right of and 3 below the box corner. It ends at the font
    // height less 1 across and less 2 down.
    const TRect symbol(44, 53, 40 + h - 1, 50 + h - 2);
    EXPECT_EQ(PixelOf(bitmap.get(), symbol.Left, symbol.Top), clBlack) << "the symbol's frame";
    EXPECT_TRUE(AllPixels(bitmap.get(),
                          Rect(symbol.Left + 1, symbol.Top + 1, symbol.Right - 1, symbol.Bottom - 1),
                          clRed))
        << "the symbol";
    EXPECT_EQ(PixelOf(bitmap.get(), symbol.Right + 1, symbol.Top + 1), clYellow);
    // The text area starts 2 pixels past the box's left edge, plus the symbol's width and a
    // 4-pixel gap. The text's x is the midpoint between that and the box's right edge, 130.
    const int textLeft = 40 + 2 + symbol.Width() + 4;
    EXPECT_EQ(CallsStartingWith(log, "TextOut"),
              (CallLog{"TextOut(" + std::to_string((textLeft + 130) / 2) + ",51,W)"}));
}

// The text moves right by 2, and by the symbol's width + 4 more whenever the symbol was drawn:
// also under a font so small that the symbol's box, from 4 pixels in to the font height less 1,
// has a width below 0.
TEST_F(MarksTest, TheTextMovesPastADrawnSymbolWhateverItsWidth) {
    series->AddXY(0, 1);
    marks->SetShadowSize(0);
    const struct {
        int fontHeight;
        bool symbol;
    } cases[] = {{-3, true}, {-3, false}, {-12, true}, {-12, false}};
    for (const auto& c : cases) {
        marks->GetSymbol()->SetVisible(c.symbol);
        marks->Font()->SetHeight(c.fontHeight);
        canvas->AssignFont(marks->Font());
        const int h = canvas->FontHeight();
        if (c.fontHeight == -3) {
            // Below 5 pixels, the width (h - 1) - 4 is negative. For example, h = 3 gives -2, so
            // textLeft = 42 + (-2 + 4) = 44.
            ASSERT_LT(h, 5) << "a font less than 5 pixels high";
        }
        log.clear();
        TSeriesMarkPosition p = Box(40, 50, 90, 20);
        marks->InternalDraw(0, clRed, "W", p);
        const int symbolWidth = (40 + h - 1) - (40 + 4);
        const int textLeft = 40 + 2 + (c.symbol ? symbolWidth + 4 : 0);
        EXPECT_EQ(CallsStartingWith(log, "TextOut"),
                  (CallLog{"TextOut(" + std::to_string((textLeft + 130) / 2) + ",51,W)"}))
            << "font height " << h << (c.symbol ? " with" : " without") << " the symbol";
    }
}

TEST_F(MarksTest, TextWidthIsTheWidestLine) {
    series->AddXY(0, 1, "short\rmuch longer");
    canvas->AssignFont(marks->Font());
    // The measured width is that of the longer second line, not of the whole string.
    EXPECT_EQ(marks->TextWidth(0), canvas->TextWidth("much longer"));
}

// After each line break a mark's text goes on for at most 255 characters; its first line is
// whole.
TEST_F(MarksTest, TextAfterALineBreakIsCutAt255Characters) {
    const AnsiString longA = AnsiString::StringOfChar('a', 300);
    const AnsiString longB = AnsiString::StringOfChar('b', 300);
    series->AddXY(0, 1, longA + "\r" + longB);
    series->AddXY(1, 1, "A\r" + AnsiString::StringOfChar('b', 200) + "\r" + longB);
    canvas->AssignFont(marks->Font());
    EXPECT_EQ(marks->TextWidth(0), canvas->TextWidth(longA));
    // After the first break only 255 characters remain: the 200 b's, the break and 54 b's. The
    // widest line is therefore the 200, while item 0 keeps its whole 300-character first line.
    EXPECT_EQ(marks->TextWidth(1), canvas->TextWidth(AnsiString::StringOfChar('b', 200)));
    // The lengths of the lines drawn.
    auto drawn = [&](const AnsiString& text) {
        log.clear();
        marks->DrawText(TRect(0, 0, 400, 100), text);
        std::vector<size_t> lengths;
        for (const std::string& call : CallsStartingWith(log, "TextOut"))
            lengths.push_back(call.size() - call.rfind(',') - 2);
        return lengths;
    };
    EXPECT_EQ(drawn("A\r" + longB), (std::vector<size_t>{1, 255}));
    EXPECT_EQ(drawn("A\r" + AnsiString::StringOfChar('b', 200) + "\r" + longB),
              (std::vector<size_t>{1, 200, 54}));
}

TEST_F(MarksTest, CalloutArrowLengthMovesThePositionUp) {
    marks->SetArrowLength(8);
    marks->GetCallout()->SetDistance(2);
    TSeriesMarkPosition p = Box(10, 50, 20, 10);
    // The data point moves up by the distance, 60 - 2 = 58. The mark point moves up by the arrow
    // length plus the distance, 60 - 10 = 50. The box moves up with it, to 40.
    marks->ApplyArrowLength(&p);
    EXPECT_EQ(p.DataPoint.Y, 58);
    EXPECT_EQ(p.MarkPoint.Y, 50);
    EXPECT_EQ(p.BoxOrigin.Y, 40);
    // With no callout the arrow length is not applied at all, and the box stays at 50.
    marks->SetCallout(nullptr);
    TSeriesMarkPosition q = Box(10, 50, 20, 10);
    marks->ApplyArrowLength(&q);
    EXPECT_EQ(q.BoxOrigin.Y, 50);
}

TEST_F(MarksTest, AssignCopiesSettingsItemsAndCallout) {
    auto* other = new TestLineSeries(panel.get());
    TSeriesMarks* source = other->Marks();
    source->SetStyle(smsXY);
    source->SetDrawEvery(4);
    source->SetAngle(45);
    source->SetArrowLength(12);
    // Getting item 2 creates the items up to it, so the source has three.
    source->GetItem(2)->SetColor(clRed);
    marks->Assign(source);
    EXPECT_EQ(marks->Style(), smsXY);
    EXPECT_EQ(marks->DrawEvery(), 4);
    EXPECT_EQ(marks->Angle(), 45);
    EXPECT_EQ(marks->GetArrowLength(), 12);
    ASSERT_EQ(marks->Items().Count(), 3);
    EXPECT_EQ(marks->GetItem(2)->Color(), clRed);
    EXPECT_EQ(marks->GetItem(0)->Color(), clInfoBk);
    // The source never created a symbol, so none is created on the copy either.
    EXPECT_EQ(marks->SymbolIfAny(), nullptr);
}

TEST_F(MarksTest, ClearingPointsEmptiesPositionsAndItems) {
    series->AddXY(0, 1);
    marks->Positions().Put(0, Box(0, 0, 5, 5));
    marks->GetItem(0);
    series->Clear();
    EXPECT_EQ(marks->Positions().Count(), 0);
    EXPECT_EQ(marks->Items().Count(), 0);
    marks->GetItem(0);
    // With ItemsLoaded set, clearing the points keeps the items while the positions still go.
    marks->Items().ItemsLoaded = true;
    series->Clear();
    EXPECT_EQ(marks->Items().Count(), 1);
}

}  // namespace
