// Chart pens, brushes and view options, and how the canvas selects them on the device: hidden
// pens, geometric pens with caps, small dots, monochrome, transparent backgrounds, frames.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotFont.h"
#include "PlotSystem.h"
#include "PlotView3D.h"
#include "chart_test_support.h"

namespace {

// Reads the pen's full style word through GetObjectA into an EXTLOGPEN that starts zeroed, so a
// read that fills nothing returns 0; callers mask out the type, end cap, join or line style bits.
DWORD PenStyleOf(HPEN pen) {
    EXTLOGPEN ext{};
    GetObjectA(pen, sizeof(ext), &ext);
    return ext.elpPenStyle;
}

TEST(ChartPens, SettersFireOnlyOnRealChanges) {
    int changes = 0;
    // The pen takes the change handler at construction, and each notification bumps the counter,
    // so the test can tell a real change from a repeat.
    TChartPen pen([&changes](TObject*) { ++changes; });
    pen.SetVisible(true);
    pen.SetSmallDots(false);
    pen.SetEndStyle(esRound);
    // All three calls set values the pen already holds: visible, no small dots and round ends are
    // the defaults, and none of them notifies.
    EXPECT_EQ(changes, 0);
    pen.Hide();
    pen.SetSmallDots(true);
    pen.SetEndStyle(esSquare);
    // Each of the three real changes notifies exactly once.
    EXPECT_EQ(changes, 3);
    TChartPen copy;
    // Assign carries over visibility, small dots and end style, each checked below.
    copy.Assign(&pen);
    EXPECT_FALSE(copy.Visible());
    EXPECT_TRUE(copy.SmallDots());
    EXPECT_EQ(copy.EndStyle(), esSquare);
    TChartHiddenPen hidden;
    EXPECT_FALSE(hidden.Visible());
    // The hidden pen starts invisible, yet it reports that visibility as not stored.
    EXPECT_FALSE(hidden.IsVisibleStored());
    EXPECT_EQ(TDottedGrayPen().Style(), psDot);
    EXPECT_EQ(TWhitePen().Color(), clWhite);
}

TEST(ChartPens, AnInvisiblePenOnlyClearsTheDevicePen) {
    BitmapCanvas target(20, 20);
    TPlotCanvas3D& canvas = *target.canvas;
    canvas.Pen()->SetColor(clRed);
    canvas.Pen()->SetWidth(4);
    TChartPen pen;
    pen.SetColor(clBlue);
    pen.Hide();
    // Only the style of the device pen becomes psClear: the earlier red and width 4 stay, and the
    // hidden pen's blue is never taken.
    canvas.AssignVisiblePen(&pen);
    EXPECT_EQ(canvas.Pen()->Style(), psClear);
    EXPECT_EQ(canvas.Pen()->Color(), clRed);
    EXPECT_EQ(canvas.Pen()->Width(), 4);
}

TEST(ChartPens, WidePensAreGeometricWithTheirCaps) {
    BitmapCanvas target(20, 20);
    TPlotCanvas3D& canvas = *target.canvas;
    TChartPen pen;
    pen.SetWidth(3);
    pen.SetEndStyle(esFlat);
    // The colour argument is the one assigned, not the pen's own, and width 3 with flat ends must
    // give an extended pen.
    canvas.AssignVisiblePenColor(&pen, clGreen);
    HPEN handle = canvas.Pen()->Handle();
    // ASSERT rather than EXPECT, because the style bits read below only mean something for an
    // extended pen.
    ASSERT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_EXTPEN));
    const DWORD style = PenStyleOf(handle);
    EXPECT_EQ(style & PS_TYPE_MASK, static_cast<DWORD>(PS_GEOMETRIC));
    EXPECT_EQ(style & PS_ENDCAP_MASK, static_cast<DWORD>(PS_ENDCAP_FLAT));
    // The join is never set on the chart pen, so miter is the canvas's own choice.
    EXPECT_EQ(style & PS_JOIN_MASK, static_cast<DWORD>(PS_JOIN_MITER));

    TChartPen thin;
    // A default pen yields a plain OBJ_PEN rather than an extended one.
    canvas.AssignVisiblePenColor(&thin, clGreen);
    EXPECT_EQ(GetObjectType(canvas.Pen()->Handle()), static_cast<DWORD>(OBJ_PEN));

    TChartPen dots;
    dots.SetWidth(5);
    dots.SetSmallDots(true);
    canvas.AssignVisiblePenColor(&dots, clGreen);
    // Small dots win over the width of 5 and give the alternate style.
    EXPECT_EQ(PenStyleOf(canvas.Pen()->Handle()) & PS_STYLE_MASK, static_cast<DWORD>(PS_ALTERNATE));
    // The count covers row 5 alone: the line spans columns 0 to 19, and every other one of those
    // 20 pixels is green, which gives 10.
    canvas.Line(0, 5, 20, 5);
    // Every other pixel of the line.
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 5, 20, 6), clGreen), 10);
}

TEST(ChartPens, WidthRuleMakesCosmeticDashes) {
    BitmapCanvas target(10, 10);
    // PlotCheckPenWidth is a global, so it is turned off again before the check; a failing
    // expectation cannot leave it on for later tests.
    PlotCheckPenWidth = true;
    TPen dashed;
    dashed.SetStyle(psDash);
    target.canvas->AssignVisiblePen(&dashed);
    PlotCheckPenWidth = false;
    // Under that rule a dashed pen is assigned with width 0.
    EXPECT_EQ(target.canvas->Pen()->Width(), 0);
}

TEST(ChartPens, MonochromeMakesBrushesWhiteAndPensAndFontsBlack) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    // In monochrome mode the colours passed in are overridden: brushes go white, pens and fonts
    // black.
    canvas.SetMonochrome(true);
    TChartBrush brush;
    canvas.AssignBrush(&brush, clRed);
    EXPECT_EQ(canvas.Brush()->Color(), clWhite);
    TChartPen pen;
    canvas.AssignVisiblePenColor(&pen, clRed);
    EXPECT_EQ(canvas.Pen()->Color(), clBlack);
    TPlotFont font;
    font.SetColor(clRed);
    canvas.AssignFont(&font);
    EXPECT_EQ(canvas.Font()->Color(), clBlack);
    // AssignFont records the chart font as the canvas's last font, and the font points back at the
    // canvas that selected it.
    EXPECT_EQ(canvas.LastFont, &font);
    EXPECT_EQ(font.SelectingCanvas, &canvas);
}

TEST(ChartPens, BackColourNoneMakesATransparentBackground) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    TChartBrush brush;
    brush.SetStyle(bsCross);
    // clNone as the back colour makes the background transparent, while the hatch style and the
    // red still reach the device brush.
    canvas.AssignBrushColor(&brush, clRed, clNone);
    EXPECT_EQ(canvas.GetBackMode(), cbmTransparent);
    EXPECT_EQ(canvas.Brush()->Style(), bsCross);
    EXPECT_EQ(canvas.Brush()->Color(), clRed);
    // A real back colour switches to opaque mode and is stored as the back colour.
    canvas.AssignBrushColor(&brush, clRed, clBlue);
    EXPECT_EQ(canvas.GetBackMode(), cbmOpaque);
    EXPECT_EQ(canvas.GetBackColor(), clBlue);
}

TEST(ChartPens, BrushImageIsMadeOnReadAndFreedOnClear) {
    int changes = 0;
    TChartBrush brush([&changes](TObject*) { ++changes; });
    EXPECT_EQ(brush.Color(), clDefault);
    // ImageIfAny only reports an image and does not make one, so a new brush gives nullptr.
    EXPECT_EQ(brush.ImageIfAny(), nullptr);
    // GetImage makes the image on first use, and setting its bitmap notifies the brush's handler
    // at least once.
    brush.GetImage()->SetBitmap(FilledBitmap(2, 2, clRed).get());
    EXPECT_GT(changes, 0);
    TChartBrush copy;
    // Assign copies the image as well, here 2 pixels wide.
    copy.Assign(&brush);
    ASSERT_NE(copy.ImageIfAny(), nullptr);
    EXPECT_EQ(copy.ImageIfAny()->Width(), 2);
    // Clear drops the image and leaves the brush style bsClear.
    brush.Clear();
    EXPECT_EQ(brush.ImageIfAny(), nullptr);
    EXPECT_EQ(brush.Style(), bsClear);
}

// A brush's picture paints as its pattern on an opaque background; an empty picture counts as
// none, and the brush paints plainly in the colour asked.
TEST(ChartPens, BrushImagePaintsAsAPattern) {
    BitmapCanvas target(8, 8);
    TPlotCanvas3D& canvas = *target.canvas;
    TChartBrush brush;
    auto picture = FilledBitmap(2, 2, clGreen);
    // The 2 by 2 picture is green with a single blue pixel at its top left corner.
    picture->Canvas()->SetPixels(0, 0, clBlue);
    brush.GetImage()->SetBitmap(picture.get());
    canvas.AssignBrushColor(&brush, clRed, clWhite);
    canvas.FillRect(Rect(0, 0, 8, 8));
    // Tiled over 8 by 8, the picture repeats 16 times: 16 blue pixels and 64 − 16 = 48 green, with
    // no red from the brush colour.
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 8, 8), clBlue), 16);
    EXPECT_EQ(CountPixels(target.bitmap.get(), Rect(0, 0, 8, 8), clGreen), 48);
    EXPECT_EQ(canvas.GetBackMode(), cbmOpaque);

    TBitmap empty;
    // A picture with no size replaces the earlier one and counts as no picture at all.
    brush.GetImage()->SetBitmap(&empty);
    canvas.AssignBrushColor(&brush, clRed, clNone);
    canvas.FillRect(Rect(0, 0, 8, 8));
    EXPECT_TRUE(AllPixels(target.bitmap.get(), Rect(0, 0, 8, 8), clRed));
    // The device brush holds no bitmap, so the red comes from the plain colour.
    EXPECT_EQ(canvas.Brush()->Bitmap(), nullptr);
}

TEST(ChartViewOptions, ZoomEventComesBeforeTheNewZoomIsStored) {
    TView3DOptions options(nullptr);
    int seenZoom = 0, storedThen = 0, events = 0;
    // The handler records both the value passed in and the zoom the options report at that moment.
    options.OnChangedZoom = [&](int zoom) {
        ++events;
        seenZoom = zoom;
        storedThen = options.Zoom();
    };
    options.SetZoom(100);
    // 100 is already the zoom, so setting it again raises no event.
    EXPECT_EQ(events, 0);
    options.SetZoom(150);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(seenZoom, 150);
    // During the event the options still hold 100; the new 150 is stored only after the handler
    // returns.
    EXPECT_EQ(storedThen, 100);
    EXPECT_EQ(options.Zoom(), 150);
    std::vector<bool> scrolled;
    options.OnScrolled = [&](bool horizontal) { scrolled.push_back(horizontal); };
    options.SetHorizOffset(5);
    // 0 is already the vertical offset, so only the horizontal 5 and the vertical 3 report, with
    // true meaning horizontal.
    options.SetVertOffset(0);
    options.SetVertOffset(3);
    EXPECT_EQ(scrolled, (std::vector<bool>{true, false}));
}

TEST(ChartViewOptions, OrthoRatioFoldsObtuseAngles) {
    TView3DOptions options(nullptr);
    options.SetOrthoAngle(135);
    // An angle of 135 folds to 180 − 135 = 45, whose tangent gives the ratio 1.
    EXPECT_NEAR(options.CalcOrthoRatio(), 1.0, 1e-12);
    options.SetOrthoAngle(60);
    // At 60 degrees the ratio is tan 60 = √3.
    EXPECT_NEAR(options.CalcOrthoRatio(), std::sqrt(3.0), 1e-12);
    options.SetOrthogonal(false);
    // Without the orthogonal view the ratio is 1, even at 60 degrees.
    EXPECT_EQ(options.CalcOrthoRatio(), 1.0);
    TView3DOptions copy(nullptr);
    // Assign copies the orthogonal flag and the angle; the zoom was never set and stays at 100.
    copy.Assign(&options);
    EXPECT_FALSE(copy.Orthogonal());
    EXPECT_EQ(copy.OrthoAngle(), 60);
    EXPECT_EQ(copy.Zoom(), 100);
}

TEST(ChartCanvas, FrontPlaneNests) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    canvas.Is3DActive = true;
    // Begins nest: the first one clears Is3DActive, and only the End that matches the outermost
    // Begin restores it.
    canvas.FrontPlaneBegin();
    canvas.FrontPlaneBegin();
    canvas.FrontPlaneEnd();
    EXPECT_FALSE(canvas.Is3DActive);
    canvas.FrontPlaneEnd();
    EXPECT_TRUE(canvas.Is3DActive);
}

TEST(ChartCanvas, Frame3DPaintsNestedFramesAndShrinksTheRectangle) {
    BitmapCanvas target(12, 12);
    TRect r(0, 0, 10, 10);
    // At width 2 the top and left bands are red and the bottom and right bands blue, and the
    // rectangle passed in shrinks by 2 on every side, from 0..10 to 2..8.
    target.canvas->Frame3D(r, clRed, clBlue, 2);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    EXPECT_EQ(target.At(0, 0), clRed);
    EXPECT_EQ(target.At(1, 1), clRed);
    EXPECT_EQ(target.At(9, 9), clBlue);
    EXPECT_EQ(target.At(8, 8), clBlue);
    // The top right corner pixel belongs to the blue side.
    EXPECT_EQ(target.At(9, 0), clBlue);
    EXPECT_EQ(target.At(5, 5), clWhite);
    // The frame stays inside the rectangle's exclusive right and bottom edges, and its inside is
    // left unpainted.
    EXPECT_EQ(target.At(10, 10), clWhite);
}

// A chart font is selected at the canvas's font zoom (halves to even) with its character spacing
// set on the device, and takes the pixels per inch of the canvas font.
TEST(ChartCanvas, AssignFontZoomsTheSizeAndSetsTheSpacing) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    TPlotFont font;
    font.SetSize(11);
    font.SetInterCharSize(3);
    // Size 11 at 150 percent is 16.5, right on the half.
    canvas.FontZoomPercent = 150;
    canvas.AssignFont(&font);
    EXPECT_EQ(canvas.Font()->Size(), 16);  // 16.5
    EXPECT_EQ(font.PixelsPerInch(), canvas.Font()->PixelsPerInch());
    // The font's inter character size reaches the device as its character extra.
    EXPECT_EQ(GetTextCharacterExtra(canvas.GetHandle()), 3);
    // Going back to 0 resets the device too, so no spacing from the earlier selection is left
    // behind.
    font.SetInterCharSize(0);
    canvas.AssignFont(&font);
    EXPECT_EQ(GetTextCharacterExtra(canvas.GetHandle()), 0);
}

TEST(ChartCanvas, ResetStateGivesBlackOnWhite) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    TPlotFont font;
    // The font is assigned first, so LastFont is set and ResetState can be seen clearing it.
    canvas.AssignFont(&font);
    canvas.Pen()->SetColor(clRed);
    canvas.Pen()->SetWidth(3);
    canvas.Pen()->SetStyle(psDot);
    canvas.Brush()->SetColor(clBlue);
    canvas.Brush()->SetStyle(bsCross);
    canvas.Font()->SetColor(clRed);
    canvas.Font()->SetStyle({fsBold});
    canvas.Font()->SetCharset(0);
    canvas.Font()->SetName("Courier New");
    canvas.Font()->SetSize(GetDefaultFontSize() + 5);
    canvas.BlendTransparency = 40;
    canvas.SetBackColor(clRed);
    canvas.SetBackMode(cbmOpaque);
    canvas.SetTextAlign(TA_RIGHT);
    // Every state set above differs from what ResetState restores, so each check below proves one
    // reset.
    canvas.ResetState();
    EXPECT_EQ(canvas.Pen()->Color(), clBlack);
    EXPECT_EQ(canvas.Pen()->Width(), 1);
    EXPECT_EQ(canvas.Pen()->Style(), psSolid);
    EXPECT_EQ(canvas.Brush()->Color(), clWhite);
    EXPECT_EQ(canvas.Brush()->Style(), bsSolid);
    EXPECT_EQ(canvas.Font()->Color(), clBlack);
    EXPECT_TRUE(canvas.Font()->Style().empty());
    EXPECT_EQ(canvas.Font()->Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(canvas.Font()->Name(), GetDefaultFontName());
    EXPECT_EQ(canvas.Font()->Size(), GetDefaultFontSize());
    EXPECT_EQ(canvas.BlendTransparency, 0);
    EXPECT_EQ(canvas.LastFont, nullptr);
    EXPECT_EQ(canvas.GetBackColor(), clWhite);
    EXPECT_EQ(canvas.GetBackMode(), cbmTransparent);
    EXPECT_EQ(canvas.GetTextAlign(), 0);
}

// Darkening darkens a solid brush, and the background of a hatched one.
TEST(ChartCanvas, InternalDarkDarkensTheBrushOrTheHatchsBackground) {
    BitmapCanvas target(10, 10);
    TPlotCanvas3D& canvas = *target.canvas;
    // Darkening by 64 takes 64 from each channel and stops at 0: 200, 100 and 50 become 136, 36
    // and 0.
    canvas.InternalDark(PlotRGB(200, 100, 50), 64);
    EXPECT_EQ(canvas.Brush()->Color(), PlotRGB(136, 36, 0));
    canvas.Brush()->SetStyle(bsCross);
    // With a hatched brush the brush colour stays as it was, and the background is darkened
    // instead: 255 − 128 = 127 per channel.
    canvas.InternalDark(clWhite, 128);
    EXPECT_EQ(canvas.Brush()->Color(), PlotRGB(136, 36, 0));
    EXPECT_EQ(canvas.GetBackColor(), PlotRGB(127, 127, 127));
}

TEST(ChartCanvas, TextSizeCountsTheFontShadow) {
    BitmapCanvas target(50, 50);
    TPlotCanvas3D& canvas = *target.canvas;
    TPlotFont font;
    canvas.AssignFont(&font);
    // Width and height without shadow, measured on the same text for comparison.
    const int plainWidth = canvas.TextWidth("Radon"), plainHeight = canvas.TextHeight("Radon");
    font.GetShadow()->SetHorizSize(-3);
    font.GetShadow()->SetVertSize(2);
    // The shadow sizes count by their magnitude: −3 across adds 3 to the width, and 2 down adds 2
    // to the height.
    canvas.AssignFont(&font);
    EXPECT_EQ(canvas.TextWidth("Radon"), plainWidth + 3);
    EXPECT_EQ(canvas.TextHeight("Radon"), plainHeight + 2);
    // The font height is the height of "W", with the shadow included.
    EXPECT_EQ(canvas.GetFontHeight(), canvas.TextHeight("W"));
}

}  // namespace
