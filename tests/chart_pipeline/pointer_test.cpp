// Series pointer and callout: the symbol of every style, flat and in depth, with transparency and
// gradient, the size checks, the margins it asks of the axes, and the callout's line or arrow.
#include <gtest/gtest.h>

#include "PlotMarks.h"
#include "Plotconst.h"
#include "chart_test_support.h"

namespace {

class PointerTest : public ::testing::Test {
protected:
    // Buffering is off, so pointer drawing lands straight on the 200 by 100 bitmap and pixels can
    // be read back.
    void SetUp() override {
        panel->SetInternalCanvas(canvas);
        canvas->SetUseBuffer(false);
        canvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 200, 100));
        panel->AddSeries(series);
        series->SetSeriesColor(clBlue);
    }
    // Draws at centre (100,50) with the pointer's own sizes and returns the log of just this call.
    CallLog Draw(TSeriesPointerStyle style, bool is3D = false) {
        log.clear();
        pointer->PrepareCanvas(canvas, clBlue);
        // The pointer's default size of 4 is used in both directions, as SizesMustBePositive
        // confirms.
        pointer->DrawPointer(canvas, is3D, 100, 50, pointer->HorizSize(), pointer->VertSize(),
                             clBlue, style);
        return log;
    }
    // The series must follow panel, and pointer must follow series, because each initialiser reads
    // the member above it.
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(200, 100, clWhite);
    CallLog log;
    CallLogCanvas* canvas = new CallLogCanvas(&log);
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
    TSeriesPointer* pointer = series->Pointer;
};

// With size 4 around centre (100,50), shapes span 96..104. Rectangle, cross and star lines end at
// 105 (100 + 4 + 1), while ellipse and polygon points stop at 104.
TEST_F(PointerTest, EveryStyleDrawsItsShape) {
    const struct {
        TSeriesPointerStyle style;
        CallLog calls;
    } cases[] = {
        {psRectangle, {CallText("Rectangle", {96, 46, 105, 55})}},
        {psCircle, {CallText("Ellipse", {96, 46, 104, 54})}},
        {psTriangle, {"Polygon(96,54,104,54,100,46)"}},
        {psDownTriangle, {"Polygon(96,46,104,46,100,54)"}},
        {psCross, {CallText("Line", {100, 46, 100, 55}), CallText("Line", {96, 50, 105, 50})}},
        {psDiagCross, {CallText("Line", {96, 46, 105, 55}), CallText("Line", {104, 46, 95, 55})}},
        {psStar,
         {CallText("Line", {100, 46, 100, 55}), CallText("Line", {96, 50, 105, 50}),
          CallText("Line", {96, 46, 105, 55}), CallText("Line", {104, 46, 95, 55})}},
        {psDiamond, {"Polygon(96,50,100,46,104,50,100,54)"}},
        {psSmallDot, {CallText("SetPixel", {100, 50})}},
        {psNothing, {}},
        {psLeftTriangle, {"Polygon(96,50,104,54,104,46)"}},
        {psRightTriangle, {"Polygon(104,50,96,54,96,46)"}},
    };
    // Streaming c.style names the failing case by its enum value.
    for (const auto& c : cases) EXPECT_EQ(Draw(c.style), c.calls) << c.style;
}

TEST_F(PointerTest, DefaultSymbolIsNinePixelsWideAndFilled) {
    // With the default colour, the fill uses the series' blue and the pen is black. Columns 96 and
    // 104 are pen, and 105 is untouched, giving nine pixels across.
    pointer->SetColor(clDefault);
    Draw(psRectangle);
    EXPECT_EQ(PixelOf(bitmap.get(), 100, 50), clBlue);
    EXPECT_EQ(PixelOf(bitmap.get(), 96, 50), clBlack);
    EXPECT_EQ(PixelOf(bitmap.get(), 104, 50), clBlack);
    EXPECT_EQ(PixelOf(bitmap.get(), 105, 50), clWhite);
}

TEST_F(PointerTest, InDepthSolidsAndPlanes) {
    // In 3D, a rectangle becomes a cube spanning the series' z range 10..20. With Draw3D off, each
    // shape is drawn as a plane at StartZ.
    series->StartZ = 10;
    series->EndZ = 20;
    EXPECT_EQ(Draw(psRectangle, true), (CallLog{CallText("Cube", {96, 104, 46, 54, 10, 20})}));
    pointer->SetDraw3D(false);
    EXPECT_EQ(Draw(psRectangle, true),
              (CallLog{CallText("RectangleWithZ", {96, 46, 105, 55, 10})}));
    EXPECT_EQ(Draw(psCircle, true), (CallLog{CallText("EllipseWithZ", {96, 46, 104, 54, 10})}));
    EXPECT_EQ(Draw(psDiamond, true), (CallLog{"PolygonWithZ(96,50,100,46,104,50,100,54,10)"}));
}

TEST_F(PointerTest, TransparentSymbolsBlendEvenWhenNothingIsDrawn) {
    pointer->SetTransparency(50);
    // The blend area is the symbol's rectangle projected at z 0, and it is opened even for
    // psNothing.
    const TRect r = canvas->RectFromRectZ(Rect(96, 46, 105, 55), 0);
    EXPECT_EQ(Draw(psNothing),
              (CallLog{CallText("BeginBlending", {r.Left, r.Top, r.Right, r.Bottom, 50}),
                       "EndBlending()"}));
    const CallLog rectangle = Draw(psRectangle);
    // Blending wraps the shape: begin, rectangle, end.
    ASSERT_EQ(rectangle.size(), 3u);
    EXPECT_EQ(rectangle[1], CallText("Rectangle", {96, 46, 105, 55}));
}

TEST_F(PointerTest, GradientIsClippedToTheShape) {
    pointer->Gradient()->SetVisible(true);
    pointer->Gradient()->SetStartColor(clRed);
    const CallLog calls = Draw(psRectangle);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], CallText("Rectangle", {96, 46, 105, 55}));
    // The gradient is clipped one pixel inside the rectangle, 97..104 against 96..105, so the pen
    // stays visible, and the clip is the last thing undone.
    EXPECT_EQ(calls[1], CallText("ClipRectangle", {97, 47, 104, 54}));
    EXPECT_EQ(calls.back(), "UnClipRectangle()");
    // With no end colour set, the gradient ends in the series colour.
    EXPECT_EQ(pointer->Gradient()->EndColor(), clBlue);
    // psNothing draws nothing at all, and the cross draws only its two lines with no gradient
    // fill.
    EXPECT_EQ(Draw(psNothing), CallLog{});
    EXPECT_EQ(Draw(psCross).size(), 2u);
}

// A translucent symbol whose drawing fails halfway still mixes what it drew with the
// background and ends its blend.
TEST_F(PointerTest, ATranslucentSymbolWhoseDrawingFailsEndsItsBlend) {
    // This canvas throws from a Line call, so the star stops partway, after its vertical line,
    // which it draws first.
    auto* failing = new FailingCanvas(&log, "Line", 2);
    panel->SetInternalCanvas(failing);
    failing->SetUseBuffer(false);
    failing->InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 200, 100));
    pointer->SetTransparency(50);
    pointer->PrepareCanvas(failing, clBlue);
    EXPECT_THROW(pointer->DrawPointer(failing, false, 100, 50, 4, 4, clBlue, psStar), Exception);
    EXPECT_EQ(log.back(), "EndBlending()");
    // Black blended 50% over white gives a red channel near 128 on the vertical line, so the
    // partial drawing was mixed before the blend ended.
    EXPECT_NEAR(RedOf(PixelOf(bitmap.get(), 100, 48)), 128, 2);  // the black vertical line
}

// A rectangle's gradient in a non-orthogonal view fills the quadrilateral of its corners, inset
// by the pen on every side, also when the chart itself is flat; an orthogonal view clips the
// fill to the rectangle inside the left and top pen, which reaches the right pen.
TEST_F(PointerTest, ARectangleGradientInANonOrthogonalViewStaysInsideThePen) {
    pointer->SetColor(clDefault);
    // Keeping the gradient colours stops the end colour from being replaced by the series colour,
    // so it stays lime.
    pointer->KeepGradientColors = true;
    pointer->Gradient()->SetVisible(true);
    pointer->Gradient()->SetStartColor(clRed);
    pointer->Gradient()->SetEndColor(clLime);
    pointer->Gradient()->SetDirection(gdLeftRight);
    for (bool orthogonal : {true, false}) {
        SCOPED_TRACE(orthogonal);
        panel->View3DOptions()->SetOrthogonal(orthogonal);
        // The bitmap is repainted white on each pass, so pixels from the previous view cannot
        // satisfy the checks.
        bitmap->Canvas()->Brush()->SetColor(clWhite);
        bitmap->Canvas()->FillRect(Rect(0, 0, 200, 100));
        const CallLog calls = Draw(psRectangle);
        // Only the orthogonal view clips the gradient to a rectangle.
        EXPECT_EQ(FirstCall(calls, "ClipRectangle") >= 0, orthogonal);
        EXPECT_EQ(PixelOf(bitmap.get(), 104, 50), clBlack) << "right pen";
        EXPECT_NE(PixelOf(bitmap.get(), 98, 50), clBlue) << "gradient";
        // The column next to the right pen: the gradient's end, or the symbol's own fill.
        EXPECT_EQ(PixelOf(bitmap.get(), 103, 50) == clBlue, !orthogonal);
    }
}

TEST_F(PointerTest, SizesMustBePositive) {
    try {
        // 0 is rejected with the chart's size message, and -1 is rejected for the vertical size.
        // Both sizes keep their default of 4.
        pointer->SetHorizSize(0);
        ADD_FAILURE();
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message(), Plotconst::PlotMsg_CheckPointerSize);
    }
    EXPECT_THROW(pointer->SetVertSize(-1), ChartException);
    EXPECT_EQ(pointer->HorizSize(), 4);
    EXPECT_EQ(pointer->VertSize(), 4);
    // ChangeHorizSize skips the check and accepts 0.
    pointer->ChangeHorizSize(0);
    EXPECT_EQ(pointer->HorizSize(), 0);
    pointer->SetSize(6);
    EXPECT_EQ(pointer->GetSize(), 6);
}

TEST_F(PointerTest, MarginsAskForTheHalfSizeAndOne) {
    // Each margin is raised to at least half the size plus one (4 + 1 = 5). Left goes from 2 to 5,
    // right keeps its larger 9, and top and bottom go from 0 to 5.
    int left = 2, right = 9, top = 0, bottom = 0;
    pointer->SetVisible(true);
    pointer->CalcHorizMargins(left, right);
    pointer->CalcVerticalMargins(top, bottom);
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(top, 5);
    EXPECT_EQ(bottom, 5);
    int l = 0, r = 0;
    // Without inflate, and also when the pointer is hidden, the margins are left as passed.
    pointer->SetInflate(false);
    pointer->CalcHorizMargins(l, r);
    EXPECT_EQ(l, 0);
    pointer->SetInflate(true);
    pointer->SetVisible(false);
    pointer->CalcHorizMargins(l, r);
    EXPECT_EQ(r, 0);
}

TEST_F(PointerTest, CalloutDrawsItsLineThenItsSymbolUnlessItHasAHead) {
    TCallout callout(series);
    callout.SetParent(panel.get());
    log.clear();
    // The line runs from the first point to the second, and then the size-4 symbol is centred on
    // the first point: 16..25 by 26..35.
    callout.Draw(clRed, TPoint(20, 30), TPoint(60, 10), 0);
    EXPECT_EQ(log, (CallLog{CallText("Line", {20, 30, 60, 10}),
                            CallText("Rectangle", {16, 26, 25, 35})}));
    // With an arrow head set, the symbol is not drawn.
    callout.SetArrowHead(ahSolid);
    log.clear();
    callout.Draw(clRed, TPoint(20, 30), TPoint(60, 10), 0);
    EXPECT_TRUE(CallsStartingWith(log, "Rectangle").empty());
    EXPECT_FALSE(callout.Draw3D());
    EXPECT_EQ(callout.GetColor(), clBlack);
    // The marks callout's defaults: hidden, white arrow, length 8, and that length is not stored.
    TMarksCallout marksCallout(series);
    EXPECT_FALSE(marksCallout.Visible());
    EXPECT_EQ(marksCallout.Arrow()->Color(), clWhite);
    EXPECT_EQ(marksCallout.Length(), 8);
    EXPECT_FALSE(marksCallout.IsLengthStored());
}

}  // namespace
