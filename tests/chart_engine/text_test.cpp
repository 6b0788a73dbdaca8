// Texts of the chart canvas (shadows, outlines, turned text) and the 3-D solids' faces and
// shading, checked on the pixels they leave.
#include <gtest/gtest.h>

#include "PlotFont.h"
#include "PlotView3D.h"
#include "chart_test_support.h"

namespace {

// The bounding box of the pixels of the colour; empty when there are none.
TRect BoxOf(TBitmap* bitmap, TColor color) {
    // The box starts inverted (Left and Top at the bitmap's size, Right and Bottom at -1), so the
    // first matching pixel sets all four edges; with no match Right stays below Left, which
    // callers test with Right > Left. Right and Bottom are exclusive: a single pixel at (5, 7)
    // gives (5, 7, 6, 8).
    TRect box{bitmap->Width(), bitmap->Height(), -1, -1};
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            if (PixelOf(bitmap, x, y) == color) {
                box.Left = Min(box.Left, x);
                box.Top = Min(box.Top, y);
                box.Right = Max(box.Right, x + 1);
                box.Bottom = Max(box.Bottom, y + 1);
            }
    return box;
}

// A 120 x 60 bitmap with a blue 14-point Arial font held aside until a test calls AssignFont; the
// transparent back mode keeps glyph backgrounds off the bitmap, so BoxOf finds only the letters.
struct TextCanvas : BitmapCanvas {
    TextCanvas() : BitmapCanvas(120, 60) {
        font.SetColor(clBlue);
        font.SetSize(14);
        font.SetName("Arial");
        canvas->SetBackMode(cbmTransparent);
    }
    TPlotFont font;
};

// The positions are checked against a plain render of the same text rather than as absolute
// numbers. With a horizontal size of -2, if the plain letters start at x 21, the shadowed text
// starts at 23 and its red shadow stays at 21, three rows lower.
TEST(ChartText, ShadowGoesBesideTheTextAndANegativeOffsetMovesTheText) {
    TextCanvas plain, shadowed;
    plain.canvas->AssignFont(&plain.font);
    plain.canvas->TextOut(20, 10, "Rn");
    const TRect text = BoxOf(plain.bitmap.get(), clBlue);
    ASSERT_GT(text.Right, text.Left);

    shadowed.font.GetShadow()->SetHorizSize(-2);
    shadowed.font.GetShadow()->SetVertSize(3);
    shadowed.font.GetShadow()->SetColor(clRed);
    shadowed.canvas->AssignFont(&shadowed.font);
    shadowed.canvas->TextOut(20, 10, "Rn");
    // The text moves right by 2; its shadow stays at x and goes down by 3.
    const TRect moved = BoxOf(shadowed.bitmap.get(), clBlue);
    EXPECT_EQ(moved.Left, text.Left + 2);
    EXPECT_EQ(moved.Top, text.Top);
    const TRect shadow = BoxOf(shadowed.bitmap.get(), clRed);
    EXPECT_EQ(shadow.Left, text.Left);
    EXPECT_EQ(shadow.Top, text.Top + 3);
}

// The filled render is not compared. The outlined font has no colour, so any blue pixel would mean
// the letters were filled, and a white centre of the red box shows that only strokes were drawn.
TEST(ChartText, OutlineOfATextWithoutColourDrawsOnlyTheOutline) {
    TextCanvas filled, outlined;
    filled.canvas->AssignFont(&filled.font);
    filled.canvas->TextOut(10, 10, "O");
    outlined.font.SetColor(clNone);
    outlined.font.GetOutLine()->Show();
    outlined.font.GetOutLine()->SetColor(clRed);
    outlined.canvas->AssignFont(&outlined.font);
    outlined.canvas->TextOut(10, 10, "O");
    const TRect box = BoxOf(outlined.bitmap.get(), clRed);
    ASSERT_GT(box.Right, box.Left);
    // The letter's inside stays white: only strokes were drawn.
    EXPECT_EQ(
        PixelOf(outlined.bitmap.get(), (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2),
        clWhite);
    EXPECT_EQ(CountPixels(outlined.bitmap.get(), Rect(0, 0, 120, 60), clBlue), 0);
}

// Equal start and end colours make every gradient pixel exactly red, so the pixels can be counted;
// more than 20 only shows that letters were drawn. If the letters' clip stayed on the canvas, the
// later green FillRect would leave white outside the glyphs.
TEST(ChartText, GradientFillsTheLetters) {
    TextCanvas target;
    TPlotFontGradient* gradient = target.font.GetGradient();
    gradient->SetVisible(true);
    gradient->SetStartColor(clRed);
    gradient->SetEndColor(clRed);
    target.canvas->AssignFont(&target.font);
    target.canvas->TextOut(10, 10, "WW");
    EXPECT_GT(CountPixels(target.bitmap.get(), Rect(0, 0, 120, 60), clRed), 20);
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 120, 60), clBlue), 0);
    // The clip of the letters is gone afterwards.
    target.canvas->Brush()->SetColor(clGreen);
    target.canvas->FillRect(Rect(0, 0, 120, 60));
    EXPECT_TRUE(AllPixels(target.bitmap.get(), Rect(0, 0, 120, 60), clGreen));
}

// The brush check shows that RotateLabel leaves the canvas brush clear after drawing.
TEST(ChartText, TurnedTextStandsUpright) {
    TextCanvas flat, turned;
    flat.canvas->AssignFont(&flat.font);
    flat.canvas->TextOut(30, 30, "Radon");
    turned.canvas->AssignFont(&turned.font);
    turned.canvas->RotateLabel(30, 55, "Radon", 450);  // 450 is 90 degrees
    const TRect wide = BoxOf(flat.bitmap.get(), clBlue), tall = BoxOf(turned.bitmap.get(), clBlue);
    EXPECT_GT(wide.Width(), wide.Height());
    EXPECT_GT(tall.Height(), tall.Width());
    EXPECT_EQ(turned.canvas->Brush()->Style(), bsClear);
}

// A canvas that has not started a drawing (no zoom yet) turns text at the font's own size.
TEST(ChartText, TurnedTextBeforeAnyDrawingKeepsItsSize) {
    // The started canvas comes from BitmapCanvas; the fresh one only has a target canvas set. Both
    // turn the same font with the same arguments, and only the sizes of their boxes are compared,
    // not their positions.
    TextCanvas started;
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(120, 60, clWhite);
    TOwnedPtr<TPlotCanvas3D> fresh(new TPlotCanvas3D);
    fresh->SetCanvas(bitmap->Canvas());
    fresh->SetBackMode(cbmTransparent);
    for (TPlotCanvas3D* canvas : {started.canvas.get(), fresh.get()}) {
        canvas->AssignFont(&started.font);
        canvas->RotateLabel(30, 55, "Radon", 90);
    }
    const TRect expected = BoxOf(started.bitmap.get(), clBlue);
    const TRect drawn = BoxOf(bitmap.get(), clBlue);
    ASSERT_GT(expected.Height(), 0);
    EXPECT_EQ(drawn.Height(), expected.Height());
    EXPECT_EQ(drawn.Width(), expected.Width());
}

// Without 3-D options the cube is its front face alone: 10..40 on both axes gives exactly 30 x 30
// red pixels. The side shading must not leave its darker colour on the brush.
TEST(ChartSolids, FlatCubeIsItsFrontRectangleAndKeepsTheBrush) {
    BitmapCanvas target(60, 60);
    target.canvas->Brush()->SetColor(clRed);
    target.canvas->Pen()->SetStyle(psClear);
    target.canvas->Cube(10, 40, 10, 40, 0, 20, true);
    EXPECT_EQ(target.canvas->Brush()->Color(), clRed);
    EXPECT_EQ(target.At(20, 20), clRed);
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 60, 60), clRed), 30 * 30);
}

// The shades are traced from the brush grey of 200: the right side is 200 - 128 = 72 and the top
// is 200 - 64 = 136. x 10 lies left of the front face, where no side shows.
TEST(ChartSolids, ObliqueCubeShowsFrontRightAndTopShaded) {
    auto bitmap = FilledBitmap(100, 100, clWhite);
    TView3DOptions options(nullptr);
    TPlotCanvas3D canvas;
    canvas.SetUseBuffer(false);
    canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 100, 100));
    canvas.Projection(0, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
    canvas.Pen()->SetStyle(psClear);
    canvas.Brush()->SetColor(PlotRGB(200, 200, 200));
    canvas.Cube(20, 60, 40, 80, 0, 20, true);
    EXPECT_EQ(PixelOf(bitmap.get(), 40, 60), PlotRGB(200, 200, 200));  // front
    EXPECT_EQ(PixelOf(bitmap.get(), 70, 50), PlotRGB(72, 72, 72));     // right, darker by 128
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 30), PlotRGB(136, 136, 136));  // top, darker by 64
    EXPECT_EQ(PixelOf(bitmap.get(), 10, 60), clWhite);
}

// An arrow whose two ends coincide draws nothing. The horizontal arrow's shaft is narrower than
// its head, so (50, 45) is white while (82, 46), nearer the tip, is red.
TEST(ChartSolids, ArrowsPyramidsAndPiesDrawInsideTheirBoxes) {
    BitmapCanvas target(100, 100);
    TPlotCanvas3D& canvas = *target.canvas;
    canvas.Brush()->SetColor(clRed);
    canvas.Pen()->SetColor(clRed);
    canvas.Arrow(true, Point(10, 10), Point(10, 10), 8, 8, 0);
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 100, 100), clRed), 0);
    canvas.Arrow(true, Point(10, 50), Point(90, 50), 12, 10, 0);
    EXPECT_EQ(target.At(50, 50), clRed);
    EXPECT_EQ(target.At(88, 50), clRed);
    EXPECT_EQ(target.At(50, 45), clWhite);
    EXPECT_EQ(target.At(82, 46), clRed);  // inside the head

    // The pyramid narrows upward: (50, 70) near the base is inside it, while (25, 25), the box's
    // top-left corner, is outside.
    BitmapCanvas pyramid(100, 100);
    pyramid.canvas->Brush()->SetColor(clBlue);
    pyramid.canvas->Pen()->SetColor(clBlue);
    pyramid.canvas->Pyramid(true, 20, 20, 80, 80, 0, 10, false);
    EXPECT_EQ(pyramid.At(50, 70), clBlue);
    EXPECT_EQ(pyramid.At(25, 25), clWhite);

    // The quarter from 0 to pi/2 runs up and right. With a hole of 50, (75, 35) lies in the ring,
    // (55, 45) near the centre lies in the hole, and (30, 70) lies in an undrawn quarter.
    BitmapCanvas donut(100, 100);
    donut.canvas->Brush()->SetColor(clGreen);
    donut.canvas->Pen()->SetColor(clGreen);
    donut.canvas->Donut(50, 50, 40, 40, 0, 3.14159265358979 / 2, 50);
    EXPECT_EQ(donut.At(75, 35), clGreen);  // inside the ring's quarter
    EXPECT_EQ(donut.At(55, 45), clWhite);  // the hole
    EXPECT_EQ(donut.At(30, 70), clWhite);  // another quarter
}

}  // namespace
