// The chart panel: its chart rectangle, drawing that survives a failing body, printing into a
// rectangle of another canvas, listeners, change-only setters, the frame (bevels, rounded and
// dotted border pens), assignment, the background with shadow and back image, the XOR zoom
// rectangle, the anti-aliased picture and the window's messages.
#include <gtest/gtest.h>

#include "PlotProcs.h"
#include "cl_forms.h"
#include "chart_test_support.h"

namespace {

// Fixture for the panel tests: each test gets a fresh panel from MakePanel with its colour set to
// white, so a white pixel may be either the panel's colour or the untouched bitmap.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = MakePanel();
        panel->SetColor(clWhite);
    }
    // Draws the panel into a new white bitmap of the panel's size.
    std::unique_ptr<TBitmap> Render() {
        // The bitmap is filled white before drawing, so any pixel the panel leaves undrawn also
        // reads white.
        auto bitmap = FilledBitmap(panel->Width(), panel->Height(), clWhite);
        panel->Draw(bitmap->Canvas(), Rect(0, 0, panel->Width(), panel->Height()));
        return bitmap;
    }
    PanelPtr panel;
};

// Both the margins are percentages by default: 3 % of 400 is 12 and 4 % of 250 is 10. The chart
// rectangle starts one pixel past each margin, so left = 12 + 1 = 13 and right = 400 - 12 - 1 =
// 387. The width 387 - 13 = 374 and the centre (13 + 387) / 2 = 200 follow from these.
TEST_F(PanelTest, ChartRectangleOfTheDefaultPanel) {
    Render();
    EXPECT_EQ(panel->Width(), 400);
    EXPECT_EQ(panel->Height(), 250);
    EXPECT_EQ(panel->DrawBounds, Rect(0, 0, 400, 250));
    EXPECT_EQ(panel->ChartRect, Rect(13, 11, 387, 239));
    EXPECT_EQ(panel->ChartRectWidth, 374);
    EXPECT_EQ(panel->ChartRectHeight, 228);
    EXPECT_EQ(panel->ChartRectCenterX, 200);
    EXPECT_EQ(panel->ChartRectCenterY, 125);
}

// The panels below the axis panel ask nothing of a chart class: a plain extended panel is
// made and drawn as it is (an empty body in its chart rectangle).
TEST(PlainPanel, AnExtendedPanelDrawsOnItsOwn) {
    // The extended panel, built directly with no owner, gets the same chart rectangle as the test
    // panel, so these default margins come from it and not from the test class.
    TOwnedPtr<TCustomPlotPanelExtended> panel(new TCustomPlotPanelExtended(nullptr));
    auto bitmap = FilledBitmap(400, 250, clWhite);
    panel->Draw(bitmap->Canvas(), Rect(0, 0, 400, 250));
    EXPECT_EQ(panel->ChartRect, Rect(13, 11, 387, 239));
}

// Each case sets the left and right margins, the border width and fixed top and bottom margins,
// then renders. The left edge is margin + 1 + border width, e.g. 10 + 1 + 2 = 13. The right edge
// is 400 - margin - 1 - border width, e.g. 400 - 20 - 1 - 2 = 377.
TEST_F(PanelTest, ChartRectangleMarginsFramesAndCrossedEdges) {
    const struct {
        TPlotUnits units;
        int left, right;
        int borderWidth;
        TRect expected;
    } cases[] = {
        {muPixels, 10, 20, 0, Rect(11, 11, 379, 239)},
        {muPixels, 10, 20, 2, Rect(13, 13, 377, 237)},
        {muPixels, 300, 150, 0, Rect(301, 11, 302, 239)},  // crossed: one pixel wide
        {muPixels, 200, 198, 0, Rect(201, 11, 601, 239)},  // equal: the panel's width
        {muPercent, 0, 0, 0, Rect(1, 11, 399, 239)},
        // 400 x 20,000,000 % is beyond an integer, the margin of 80,000,000 pixels is not.
        {muPercent, 20000000, 0, 0, Rect(80000001, 11, 80000002, 239)},
    };
    // The expected values show two rules for edges that do not stay apart. Crossed margins 300 and
    // 150 would put the right edge at 249, before the left at 301, so the rectangle becomes one
    // pixel wide. Equal edges, 200 + 1 and 400 - 198 - 1 = 201, take the panel's width: 201 + 400
    // = 601. At 20,000,000 % the margin still comes out as 80,000,000, so it is not taken from a
    // 32-bit product that overflows.
    for (const auto& c : cases) {
        panel->SetMarginUnits(c.units);
        panel->SetMargin(0, c.left);
        panel->SetMargin(2, c.right);
        panel->SetBorderWidth(c.borderWidth);
        // Top and bottom are set after the units change, since a value meaning 10 pixels would
        // mean 10 % in percent units. 4 % of 250 is also 10, so the top stays 11 and the bottom
        // 239 in every case.
        panel->SetMargin(1, c.units == muPixels ? 10 : 4);
        panel->SetMargin(3, c.units == muPixels ? 10 : 4);
        Render();
        EXPECT_EQ(panel->ChartRect, c.expected) << c.left << " " << c.right;
    }
}

// Each setter in the first group writes the value the panel already has (margin 3, percent units,
// 3D view, no shadow, hidden border), so none may invalidate. The four real changes count one
// invalidation each. With RepaintEnabled off, even a real margin change counts none.
TEST_F(PanelTest, UnchangedPropertiesNeverRepaint) {
    panel->Invalidations = 0;
    panel->SetMargin(0, 3);
    panel->SetMarginUnits(muPercent);
    panel->SetView3D(true);
    panel->Shadow()->SetSize(0);
    panel->Border()->SetVisible(false);
    EXPECT_EQ(panel->Invalidations, 0);
    panel->SetMargin(0, 5);
    panel->SetView3D(false);
    panel->Shadow()->SetColor(clRed);
    panel->Border()->Show();
    EXPECT_EQ(panel->Invalidations, 4);
    panel->RepaintEnabled = false;
    panel->SetMargin(0, 6);
    EXPECT_EQ(panel->Invalidations, 4);
}

TEST_F(PanelTest, AFailingBodyLeavesThePanelUsable) {
    // The body switches repainting off and then throws. Draw must therefore restore RepaintEnabled
    // and point the chart canvas back at the control's canvas as the exception passes through it.
    panel->Body = [this](const TRect&) {
        panel->RepaintEnabled = false;
        throw Exception("drawing failed");
    };
    auto bitmap = FilledBitmap(400, 250, clWhite);
    EXPECT_THROW(panel->Draw(bitmap->Canvas(), Rect(0, 0, 400, 250)), Exception);
    EXPECT_TRUE(panel->RepaintEnabled);
    EXPECT_EQ(panel->InternalCanvas->TargetCanvas(), panel->ControlCanvas);
}

// With no shrink, the 2000 x 1250 target is five times the 400 x 250 panel, so its offset (40, 20)
// maps to (8, 4) and the layout keeps the panel's size: (8, 4, 408, 254). A 20 % shrink makes the
// panel 320 x 200, and a target at the origin gives (0, 0, 320, 200). A target given with swapped
// corners yields the same layout as the first case.
TEST_F(PanelTest, PrintingIntoARectangleScalesThePanelsLayout) {
    const struct {
        int shrink;
        TRect target;
        TRect logical;
    } cases[] = {
        {0, Rect(40, 20, 2040, 1270), Rect(8, 4, 408, 254)},
        {20, Rect(0, 0, 2000, 1250), Rect(0, 0, 320, 200)},
        {0, Rect(2040, 1270, 40, 20), Rect(8, 4, 408, 254)},  // given the other way round
    };
    for (const auto& c : cases) {
        auto page = FilledBitmap(2100, 1300, clWhite);
        panel->PrintShrinkPercent = c.shrink;
        TRect beforePrint;
        panel->OnBeforePrint = [&](TObject*, TCanvas*, const TRect& r) { beforePrint = r; };
        bool printing = false;
        // The background is off and the body fills exactly the bounds it is given, so the red on
        // the page is the chart's logical layout scaled onto the device rectangle.
        panel->PaintBackground = false;
        panel->Body = [&](const TRect& bounds) {
            // Read inside the body, because IsPrinting must be set while the body runs and cleared
            // once printing returns.
            printing = panel->IsPrinting;
            panel->InternalCanvas->Brush()->SetColor(clRed);
            panel->InternalCanvas->FillRect(bounds);
        };
        panel->PrintPartialCanvas(page->Canvas(), c.target);
        EXPECT_TRUE(printing);
        EXPECT_FALSE(panel->IsPrinting);
        EXPECT_EQ(beforePrint, c.logical);
        EXPECT_EQ(panel->DrawBounds, c.logical);
        // OrientRectangle puts the swapped target upright, so the corner checks read the same
        // pixels in all three cases. The pixel just past the bottom-right corner must stay white,
        // showing the scaled chart does not spill over.
        const TRect device = OrientRectangle(c.target);
        EXPECT_EQ(PixelOf(page.get(), device.Left, device.Top), clRed);
        EXPECT_EQ(PixelOf(page.get(), device.Right - 1, device.Bottom - 1), clRed);
        EXPECT_EQ(PixelOf(page.get(), device.Right, device.Bottom), clWhite);
        HDC dc = page->Canvas()->Handle();
        // Printing must leave the DC in MM_TEXT, the mode the fresh bitmap had.
        EXPECT_EQ(GetMapMode(dc), MM_TEXT);
        // Nothing stays clipped.
        page->Canvas()->Brush()->SetColor(clBlue);
        // Filling the whole page and finding blue in its far corner shows that no clip region from
        // the print is left on the DC.
        page->Canvas()->FillRect(Rect(0, 0, 2100, 1300));
        EXPECT_EQ(PixelOf(page.get(), 2099, 1299), clBlue);
    }
}

// The layout of a chart printed into a rectangle: the panel's size less the shrink percentage,
// the target's size, and the target in the panel's units (MulDiv rounds).
TEST_F(PanelTest, MetaBoundsScaleTheTargetIntoTheShrunkPanel) {
    // In the second case the 320 x 200 logical size over the 2000 x 1250 target scales (100, 200)
    // to (16, 32). In the third, a 15 % shrink of 401 x 251 gives 340.85 and 213.35, rounded to
    // 341 and 213. The corner (1, 1) over 333 x 777 then becomes MulDiv(1, 341, 333) = 1 and
    // MulDiv(1, 213, 777) = 0. Adding the logical size gives (1, 0, 342, 213).
    const struct {
        int shrink;
        TRect target, panelRect, scaled;
        int logicalWidth, logicalHeight;
    } cases[] = {
        {0, Rect(40, 20, 2040, 1270), Rect(0, 0, 400, 250), Rect(8, 4, 408, 254), 400, 250},
        {20, Rect(100, 200, 2100, 1450), Rect(0, 0, 400, 250), Rect(16, 32, 336, 232), 320, 200},
        {15, Rect(1, 1, 334, 778), Rect(5, 5, 406, 256), Rect(1, 0, 342, 213), 341, 213},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shrink);
        panel->PrintShrinkPercent = c.shrink;
        TRect r = c.target;
        TSize logical, target;
        // CalcMetaBounds rewrites its first argument in place and fills both sizes. The target
        // size is the unscaled rectangle's width and height, as the last two assertions show.
        panel->CalcMetaBounds(r, c.panelRect, logical, target);
        EXPECT_EQ(r, c.scaled);
        EXPECT_EQ(logical.cx, c.logicalWidth);
        EXPECT_EQ(logical.cy, c.logicalHeight);
        EXPECT_EQ(target.cx, c.target.Width());
        EXPECT_EQ(target.cy, c.target.Height());
    }
}

// A canvas with a mapping of its own (as a PDF page maps its page dots onto its reference
// device): the target is in the canvas's units, and the chart lands on the device where the
// canvas would draw that rectangle.
TEST_F(PanelTest, PrintingOntoAMappedCanvasLandsWhereItsTargetIs) {
    auto page = FilledBitmap(500, 400, clWhite);
    HDC dc = page->Canvas()->Handle();
    // The anisotropic mapping makes six logical units one device pixel, so the target (600, 300,
    // 2400, 1800) lands on the device rectangle (100, 50, 400, 300). The pixel checks probe that
    // rectangle from inside and outside.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 600, 600, nullptr);
    SetViewportExtEx(dc, 100, 100, nullptr);
    panel->PaintBackground = false;
    panel->Body = [this](const TRect& bounds) {
        panel->InternalCanvas->Brush()->SetColor(clRed);
        panel->InternalCanvas->FillRect(bounds);
    };
    panel->PrintPartialCanvas(page->Canvas(), Rect(600, 300, 2400, 1800));
    SIZE window;
    // The window extent read back must still be 600: the canvas's own mapping has to survive the
    // print.
    GetWindowExtEx(dc, &window);
    EXPECT_EQ(window.cx, 600);
    // The mapping is dropped before reading, so the coordinates checked below are device pixels.
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(PixelOf(page.get(), 100, 50), clRed);
    EXPECT_EQ(PixelOf(page.get(), 399, 299), clRed);
    EXPECT_EQ(PixelOf(page.get(), 400, 300), clWhite);
    EXPECT_EQ(PixelOf(page.get(), 99, 49), clWhite);
}

// With a throwing body, every state the print sets must be undone: the panel's printing and
// metafiling flags and buffered display, and on the target the anisotropic mode, both extents and
// the absence of any clip region.
TEST_F(PanelTest, PrintingRestoresTheTargetWhenDrawingFails) {
    auto page = FilledBitmap(500, 400, clWhite);
    HDC dc = page->Canvas()->Handle();
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 200, 200, nullptr);
    panel->Body = [](const TRect&) { throw Exception("no chart"); };
    EXPECT_THROW(panel->PrintPartialCanvas(page->Canvas(), Rect(10, 10, 210, 135)), Exception);
    EXPECT_FALSE(panel->IsPrinting);
    EXPECT_FALSE(panel->InternalCanvas->Metafiling);
    EXPECT_TRUE(panel->GetBufferedDisplay());
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    SIZE window, viewport;
    GetWindowExtEx(dc, &window);
    GetViewportExtEx(dc, &viewport);
    EXPECT_EQ(window.cx, 100);
    EXPECT_EQ(viewport.cx, 200);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 0 when the DC has no clip region, so a clip left by the failed print
    // would fail this check.
    EXPECT_EQ(GetClipRgn(dc, clip), 0);
    DeleteObject(clip);
}

// The target's own clip comes back after printing, whether the chart clipped to its rectangle
// or not (with clipping while printing off, nothing is unclipped), also when drawing fails.
TEST_F(PanelTest, PrintingKeepsTheTargetsOwnClip) {
    auto page = FilledBitmap(200, 200, clWhite);
    HDC dc = page->Canvas()->Handle();
    // The page carries its own clip region (5, 5, 150, 150). Each of the four runs, with clipping
    // on or off and the body failing or not, must leave exactly that region selected.
    HRGN own = CreateRectRgn(5, 5, 150, 150);
    SelectClipRgn(dc, own);
    for (bool clip : {true, false}) {
        for (bool fails : {false, true}) {
            PlotClipWhenPrinting = clip;
            panel->Body = [fails](const TRect&) {
                if (fails) throw Exception("no chart");
            };
            try {
                panel->PrintPartialCanvas(page->Canvas(), Rect(10, 10, 110, 70));
            } catch (const Exception&) {
            }
            HRGN kept = CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn returns 1 when a clip region exists and copies it into kept, which
            // EqualRgn then compares with the page's own.
            EXPECT_EQ(GetClipRgn(dc, kept), 1) << clip << fails;
            EXPECT_TRUE(EqualRgn(kept, own)) << clip << fails;
            DeleteObject(kept);
        }
    }
    // PlotClipWhenPrinting is a global shared by every panel, so it is set back to true for the
    // tests that follow.
    PlotClipWhenPrinting = true;
    DeleteObject(own);
}

TEST_F(PanelTest, AnEmptyTargetRectangleIsRefused) {
    bool drawn = false;
    panel->Body = [&drawn](const TRect&) { drawn = true; };
    auto page = FilledBitmap(100, 100, clWhite);
    // A zero-width and then a zero-height target: the body must never run for either, and the page
    // must stay white.
    panel->PrintPartialCanvas(page->Canvas(), Rect(10, 10, 10, 60));
    panel->PrintPartialCanvas(page->Canvas(), Rect(10, 10, 60, 10));
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(AllPixels(page.get(), Rect(0, 0, 100, 100), clWhite));
}

TEST_F(PanelTest, PrintingLeavesTheBackgroundAndBevelsOut) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    auto page = FilledBitmap(100, 80, clWhite);
    // The red panel colour is not painted when printing, so the page stays white. A visible
    // gradient, here lime to lime, is painted and covers the whole page.
    panel->PrintPartialCanvas(page->Canvas(), Rect(0, 0, 100, 80));
    EXPECT_TRUE(AllPixels(page.get(), Rect(0, 0, 100, 80), clWhite));
    panel->GetGradient()->SetVisible(true);
    panel->GetGradient()->SetStartColor(clLime);
    panel->GetGradient()->SetEndColor(clLime);
    panel->PrintPartialCanvas(page->Canvas(), Rect(0, 0, 100, 80));
    EXPECT_TRUE(AllPixels(page.get(), Rect(0, 0, 100, 80), clLime));
    // On screen the bevel and the colour show.
    panel->SetGradient(nullptr);
    auto screen = Render();
    EXPECT_EQ(PixelOf(screen.get(), 50, 40), clRed);
    EXPECT_EQ(PixelOf(screen.get(), 99, 79), ColorToRGB(clBtnShadow));
}

TEST_F(PanelTest, ShadowMarginAndBorderPen) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    panel->Shadow()->SetColor(clBlack);
    panel->Shadow()->SetSmooth(false);
    // A 3-pixel shadow shrinks the panel face to 97 x 77. The border pen runs at (0, 0) and (96,
    // 76), and the strips beyond, column 98 and row 78, hold the shadow.
    panel->Shadow()->SetSize(3);
    panel->SetBevelOuter(bvNone);
    panel->Border()->Show();
    panel->Border()->SetColor(clBlue);
    auto bitmap = Render();
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), clBlue);
    EXPECT_EQ(PixelOf(bitmap.get(), 96, 76), clBlue);
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 40), clRed);
    EXPECT_EQ(PixelOf(bitmap.get(), 98, 40), clBlack);
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 78), clBlack);
    EXPECT_EQ(PixelOf(bitmap.get(), 98, 1), clRed);  // the strip's top shows the panel colour
}

// The frame inside a border pen three pixels wide: the pen's outline from the panel's edge, then
// the lowered outer bevel (shadow at the top left, highlight at the bottom right) and the raised
// inner one, a pixel each, and the panel's colour inside them.
TEST_F(PanelTest, BevelsLieInsideAWideBorderPen) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    panel->Border()->Show();
    panel->Border()->SetColor(clBlue);
    // The three-pixel pen leaves two blue pixels at the left and top edges but only one at the
    // right and bottom. That is why the two colour tables start the bevels at different depths.
    panel->Border()->SetWidth(3);
    auto bitmap = Render();
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    const TColor fromLeft[] = {clBlue, clBlue, shadow, light, clRed};
    const TColor fromRight[] = {clBlue, light, shadow, clRed};
    // Each table is read along the row y = 40 and the column x = 50, so opposite sides that share
    // colours are checked in one loop.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PixelOf(bitmap.get(), i, 40), fromLeft[i]) << "x " << i;
        EXPECT_EQ(PixelOf(bitmap.get(), 50, i), fromLeft[i]) << "y " << i;
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PixelOf(bitmap.get(), 99 - i, 40), fromRight[i]) << "x " << 99 - i;
        EXPECT_EQ(PixelOf(bitmap.get(), 50, 79 - i), fromRight[i]) << "y " << 79 - i;
    }
}

// Rounded bevels: each is a rounded rectangle of one colour (highlight for a raised bevel,
// shadow for a lowered one) and the next one lies the bevel width further in.
TEST_F(PanelTest, RoundedBevelsNestByTheBevelWidth) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    // The outer bevel keeps its default, which the highlight at the very edge shows to be raised.
    // The inner bevel, set lowered, appears in shadow two pixels further in, with the panel colour
    // between them.
    panel->SetBorderRound(10);
    panel->SetBevelWidth(2);
    panel->SetBevelInner(bvLowered);
    auto bitmap = Render();
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    const TColor fromEdge[] = {light, clRed, shadow, clRed};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PixelOf(bitmap.get(), i, 40), fromEdge[i]) << "x " << i;
        EXPECT_EQ(PixelOf(bitmap.get(), 99 - i, 40), fromEdge[i]) << "x " << 99 - i;
        EXPECT_EQ(PixelOf(bitmap.get(), 50, i), fromEdge[i]) << "y " << i;
        EXPECT_EQ(PixelOf(bitmap.get(), 50, 79 - i), fromEdge[i]) << "y " << 79 - i;
    }
    // The corners are round.
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), clRed);
    // The bottom-right corner, like the top-left one, lies outside the rounded outline and keeps
    // the panel colour.
    EXPECT_EQ(PixelOf(bitmap.get(), 99, 79), clRed);
}

// A rounded border pen keeps off the panel's last column and row.
TEST_F(PanelTest, RoundedBorderPen) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    panel->SetBevelOuter(bvNone);
    panel->SetBorderRound(10);
    panel->Border()->Show();
    panel->Border()->SetColor(clBlue);
    auto bitmap = Render();
    // The pen shows on the left, top, column 98 and row 78. It stays off column 99 and row 79. One
    // pixel in from the left edge is already red because the pen is one pixel wide, and the
    // rounded-off corner is red too.
    for (const TPoint& p : {Point(0, 40), Point(98, 40), Point(50, 0), Point(50, 78)})
        EXPECT_EQ(PixelOf(bitmap.get(), p.X, p.Y), clBlue) << p.X << "," << p.Y;
    for (const TPoint& p : {Point(99, 40), Point(50, 79), Point(1, 40), Point(0, 0)})
        EXPECT_EQ(PixelOf(bitmap.get(), p.X, p.Y), clRed) << p.X << "," << p.Y;
}

// A border of small dots is one pixel whatever the pen's width: dots along the panel's edge,
// the bevel just inside them.
TEST_F(PanelTest, SmallDotsBorderTakesOnePixel) {
    panel->SetColor(clRed);
    panel->SetBounds(0, 0, 100, 80);
    panel->Border()->Show();
    panel->Border()->SetColor(clBlue);
    panel->Border()->SetWidth(3);
    // SmallDots overrides the width of 3, so the border is a single dotted line. Of the 60 top-row
    // pixels between x = 20 and 80, about half (25 to 35) are blue and all the others red.
    panel->Border()->SetSmallDots(true);
    auto bitmap = Render();
    const int dots = CountPixels(bitmap.get(), Rect(20, 0, 80, 1), clBlue);
    EXPECT_GE(dots, 25);
    EXPECT_LE(dots, 35);
    EXPECT_EQ(CountPixels(bitmap.get(), Rect(20, 0, 80, 1), clRed), 60 - dots);
    EXPECT_GE(CountPixels(bitmap.get(), Rect(0, 20, 1, 60), clBlue), 15);
    EXPECT_GE(CountPixels(bitmap.get(), Rect(99, 20, 100, 60), clBlue), 15);
    // The bevel lies right inside the dotted line: highlight at column 1 and row 1, shadow at
    // column 98, and the face colour from column 2.
    EXPECT_EQ(PixelOf(bitmap.get(), 1, 40), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(bitmap.get(), 98, 40), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelOf(bitmap.get(), 2, 40), clRed);
    EXPECT_EQ(PixelOf(bitmap.get(), 50, 1), ColorToRGB(clBtnHighlight));
}

// Assign from another panel copies the listed settings, each on its own.
TEST_F(PanelTest, AssignFromAPanelCopiesItsSettings) {
    using P = TCustomPlotPanel;
    // Joins the values, each followed by a space, so a field of several numbers compares as one
    // string, e.g. {1, 2, 4} becomes "1 2 4 ".
    auto text = [](std::initializer_list<int> values) {
        std::string s;
        for (int v : values) s += std::to_string(v) + " ";
        return s;
    };
    const struct {
        const char* name;
        std::function<void(P*)> change;
        std::function<std::string(P*)> read;
    } fields[] = {
        {"Border",
         [](P* p) {
             p->Border()->Show();
             p->Border()->SetColor(clRed);
             p->Border()->SetWidth(4);
         },
         [&](P* p) {
             return text({p->Border()->Visible(), static_cast<int>(p->Border()->Color()),
                          p->Border()->Width()});
         }},
        {"BorderRound", [](P* p) { p->SetBorderRound(12); },
         [&](P* p) { return text({p->BorderRound()}); }},
        {"BufferedDisplay", [](P* p) { p->SetBufferedDisplay(false); },
         [&](P* p) { return text({p->GetBufferedDisplay()}); }},
        {"PrintMargins",
         [](P* p) {
             for (int i = 0; i < 4; ++i) p->PrintMargins[i] = 20 + i;
         },
         [&](P* p) {
             return text({p->PrintMargins[0], p->PrintMargins[1], p->PrintMargins[2],
                          p->PrintMargins[3]});
         }},
        {"PrintProportional", [](P* p) { p->PrintProportional = false; },
         [&](P* p) { return text({p->PrintProportional}); }},
        {"PrintShrinkPercent", [](P* p) { p->PrintShrinkPercent = 25; },
         [&](P* p) { return text({p->PrintShrinkPercent}); }},
        {"Margins",
         [](P* p) {
             for (int i = 0; i < 4; ++i) p->SetMargin(i, 7 + i);
         },
         [&](P* p) {
             return text({p->GetMargin(0), p->GetMargin(1), p->GetMargin(2), p->GetMargin(3)});
         }},
        {"MarginUnits", [](P* p) { p->SetMarginUnits(muPixels); },
         [&](P* p) { return text({p->MarginUnits()}); }},
        {"Monochrome", [](P* p) { p->SetMonochrome(true); },
         [&](P* p) { return text({p->GetMonochrome()}); }},
        {"Shadow",
         [](P* p) {
             p->Shadow()->SetSize(5);
             p->Shadow()->SetColor(clGreen);
         },
         [&](P* p) {
             return text({p->Shadow()->HorizSize(), p->Shadow()->VertSize(),
                          static_cast<int>(p->Shadow()->Color())});
         }},
        {"View3D", [](P* p) { p->SetView3D(false); }, [&](P* p) { return text({p->View3D()}); }},
        {"View3DOptions",
         [](P* p) {
             p->View3DOptions()->SetElevation(300);
             p->View3DOptions()->SetPerspective(40);
             p->View3DOptions()->SetOrthogonal(false);
         },
         [&](P* p) {
             TView3DOptions* o = p->View3DOptions();
             return text({o->Elevation(), o->Perspective(), o->Orthogonal()});
         }},
        {"Color", [](P* p) { p->SetColor(clYellow); },
         [&](P* p) { return text({static_cast<int>(p->Color())}); }},
    };
    // Each field gets a fresh source and target. The source must differ from the untouched target
    // first, or a change to a default value would pass without Assign copying anything.
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        PanelPtr source = MakePanel();
        PanelPtr target = MakePanel();
        field.change(source.get());
        ASSERT_NE(field.read(source.get()), field.read(target.get()));
        target->Assign(source.get());
        EXPECT_EQ(field.read(target.get()), field.read(source.get()));
    }
    // Anything else takes the inherited assignment.
    auto bitmap = FilledBitmap(4, 4, clRed);
    // A bitmap is not a panel, so Assign goes to the inherited version, which raises
    // EConvertError.
    EXPECT_THROW(panel->Assign(bitmap.get()), EConvertError);
}

// A picture of the panel is the chart drawn on the panel's colour.
TEST_F(PanelTest, AssignedToAPictureThePanelsColourIsTheBackground) {
    panel->PaintBackground = false;
    panel->SetColor(clLime);
    panel->SetBounds(0, 0, 60, 40);
    // The body paints only a 10 x 10 red square, so the lime elsewhere shows that the picture is
    // filled with the panel's colour even with PaintBackground off.
    panel->Body = [this](const TRect&) {
        panel->InternalCanvas->Brush()->SetColor(clRed);
        panel->InternalCanvas->FillRect(Rect(0, 0, 10, 10));
    };
    TPicture picture;
    picture.Assign(panel.get());
    // Assigning the panel to a picture gives it a TBitmap of the panel's size, checked by the cast
    // and the size assertions.
    auto* bitmap = dynamic_cast<TBitmap*>(picture.Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 60);
    EXPECT_EQ(bitmap->Height(), 40);
    EXPECT_EQ(PixelOf(bitmap, 5, 5), clRed);
    EXPECT_EQ(PixelOf(bitmap, 30, 20), clLime);
    TBitmap graphic;
    graphic.Assign(panel.get());
    EXPECT_EQ(PixelOf(&graphic, 59, 39), clLime);
    TStringList list;
    // A string list cannot take a panel, so its Assign raises EConvertError.
    EXPECT_THROW(list.Assign(panel.get()), EConvertError);
}

// Counts every event it receives and passes it to handle when one is set, so a test can see which
// listeners a broadcast reached and act during it.
struct Listener : IPlotEventListener {
    std::function<void(TPlotEvent*)> handle;
    int calls = 0;
    void HandlePlotEvent(TPlotEvent* event) override {
        ++calls;
        if (handle) handle(event);
    }
};

// Printing into a canvas is metafiling too: the clip then needs both switches.
TEST_F(PanelTest, ClippingWhilePrintingOrMetafilingFollowsItsSwitches) {
    // The panel clips unless an active mode has its switch off. With neither printing nor
    // metafiling it clips, and one mode alone follows its own switch. Both modes together need
    // both switches: printing and metafiling with only clip-when-printing on gives no clip.
    const struct {
        bool printing, metafiling, clipWhenPrinting, clipWhenMetafiling, clips;
    } cases[] = {
        {false, false, false, false, true}, {true, false, true, false, true},
        {true, false, false, true, false},  {false, true, false, true, true},
        {false, true, true, false, false},  {true, true, true, true, true},
        {true, true, true, false, false},   {true, true, false, true, false},
    };
    for (const auto& c : cases) {
        panel->IsPrinting = c.printing;
        panel->InternalCanvas->Metafiling = c.metafiling;
        PlotClipWhenPrinting = c.clipWhenPrinting;
        PlotClipWhenMetafiling = c.clipWhenMetafiling;
        EXPECT_EQ(panel->CanClip(), c.clips) << c.printing << c.metafiling << c.clipWhenPrinting
                                             << c.clipWhenMetafiling;
    }
    // The switches are globals and the flags belong to the fixture's panel, so all are put back
    // for the tests that follow.
    PlotClipWhenPrinting = PlotClipWhenMetafiling = true;
    panel->IsPrinting = panel->InternalCanvas->Metafiling = false;
}

TEST_F(PanelTest, AHandledMouseEventStopsAtTheListenerThatTookIt) {
    Listener first, second;
    // The first listener takes any mouse event by setting MouseHandled, which must keep the
    // broadcast from reaching the second.
    first.handle = [this](TPlotEvent* event) {
        EXPECT_EQ(event->Sender, panel.get());
        if (dynamic_cast<TPlotMouseEvent*>(event)) panel->MouseHandled = true;
    };
    // Add returns the listener's index. Adding first again returns its existing index 0 and adds
    // no entry, as the list being empty after two removals confirms.
    EXPECT_EQ(panel->Listeners().Add(&first), 0);
    EXPECT_EQ(panel->Listeners().Add(&second), 1);
    EXPECT_EQ(panel->Listeners().Add(&first), 0);
    panel->BroadcastMouseEvent(meDown, mbLeft, {}, 5, 6);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    // A change of the 3D setting is broadcast as a non-mouse event, which is not marked handled
    // and so reaches both listeners.
    panel->SetView3D(false);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 1);
    // Remove returns the index the listener had, and -1 once it is no longer in the list.
    EXPECT_EQ(panel->Listeners().Remove(&first), 0);
    EXPECT_EQ(panel->Listeners().Remove(&first), -1);
    panel->RemoveListener(&second);
    EXPECT_EQ(panel->Listeners().Count(), 0);
}

// A freed listener leaves every list that holds it: no panel calls it afterwards, also when an
// earlier listener frees it during a broadcast; one that outlives a panel is not touched by it.
TEST_F(PanelTest, AFreedListenerIsNoLongerCalled) {
    Listener first;
    auto second = std::make_unique<Listener>();
    auto third = std::make_unique<Listener>();
    Listener* thirdSeen = third.get();
    PanelPtr other = MakePanel();
    for (IPlotEventListener* listener : {static_cast<IPlotEventListener*>(&first),
                                         static_cast<IPlotEventListener*>(second.get()),
                                         static_cast<IPlotEventListener*>(third.get())})
        panel->Listeners().Add(listener);
    other->Listeners().Add(third.get());
    other->Listeners().Add(&first);
    // During the panel's broadcast, first frees second, which must drop out of the list at once.
    // The list then holds first and third, and third, which comes after, is still called once.
    first.handle = [&second](TPlotEvent*) { second.reset(); };
    panel->SetView3D(false);
    ASSERT_EQ(panel->Listeners().Count(), 2);
    EXPECT_EQ(panel->Listeners().Get(1), thirdSeen);
    EXPECT_EQ(thirdSeen->calls, 1);

    // Freeing third takes it out of both panels' lists, leaving one listener in each.
    third.reset();
    EXPECT_EQ(panel->Listeners().Count(), 1);
    EXPECT_EQ(other->Listeners().Count(), 1);
    first.handle = nullptr;
    panel->SetView3D(true);
    EXPECT_EQ(first.calls, 2);
    // The other panel goes while first lives on, and first must still be found at index 0 in the
    // fixture panel's list.
    other.reset();
    EXPECT_EQ(panel->Listeners().Remove(&first), 0);
}

TEST_F(PanelTest, BackImageTilesAndCentres) {
    // RecordingCanvas becomes the panel's canvas, so the position of each bitmap draw and each
    // stretch can be compared with the expected lists.
    auto* recorder = new RecordingCanvas;
    panel->SetInternalCanvas(recorder);
    panel->SetBounds(0, 0, 100, 50);
    panel->SetBevelOuter(bvNone);
    panel->GetBackImage()->SetBitmap(FilledBitmap(30, 20, clRed).get());
    panel->SetBackImageMode(pbmTile);
    Render();
    std::vector<TPoint> expected;
    // Tiles of 30 x 20 over 100 x 50 start at x = 0, 30, 60, 90 and y = 0, 20, 40; the last of
    // each runs past the panel's edge. They are drawn row by row, twelve draws in all.
    for (int y : {0, 20, 40})
        for (int x : {0, 30, 60, 90}) expected.push_back({x, y});
    EXPECT_EQ(recorder->Draws, expected);

    recorder->Draws.clear();
    panel->SetBounds(0, 0, 100, 80);
    panel->GetBackImage()->SetBitmap(FilledBitmap(50, 50, clRed).get());
    // Centred, the 50 x 50 image on 100 x 80 sits at ((100 - 50) / 2, (80 - 50) / 2) = (25, 15),
    // and the pixel left of it stays white.
    panel->SetBackImageMode(pbmCenter);
    auto bitmap = Render();
    EXPECT_EQ(recorder->Draws, std::vector<TPoint>{Point(25, 15)});
    EXPECT_EQ(PixelOf(bitmap.get(), 25, 15), clRed);
    EXPECT_EQ(PixelOf(bitmap.get(), 24, 15), clWhite);

    recorder->Draws.clear();
    panel->SetBackImageMode(pbmStretch);
    Render();
    EXPECT_TRUE(recorder->Draws.empty());
    // Stretch mode makes no plain draws and one stretch over the whole panel.
    EXPECT_EQ(recorder->Stretches, std::vector<TRect>{Rect(0, 0, 100, 80)});

    EXPECT_FALSE(panel->BackImageTransp());
    // With the image removed, asking for a transparent back image has no effect: BackImageTransp
    // stays false.
    panel->SetBackImage(nullptr);
    EXPECT_FALSE(panel->HasBackImage());
    panel->SetBackImageTransp(true);
    EXPECT_FALSE(panel->BackImageTransp());
}

TEST_F(PanelTest, ZoomRectangleDrawnTwiceLeavesTheImage) {
    panel->SetColor(clSilver);
    auto bitmap = Render();
    auto before = FilledBitmap(400, 250, clWhite);
    before->Canvas()->Draw(0, 0, bitmap.get());
    panel->InternalCanvas->SetCanvas(bitmap->Canvas());
    TPlotZoom* zoom = panel->Zoom();
    zoom->Activate(20, 30);
    zoom->X1 = 150;
    zoom->Y1 = 120;
    // The zoom rectangle from (20, 30) to (150, 120) is drawn in XOR. A second draw of the same
    // rectangle therefore restores the image copied into before.
    panel->DrawZoomRectangle();
    EXPECT_FALSE(SameImage(bitmap.get(), before.get()));
    EXPECT_EQ(PixelOf(bitmap.get(), 80, 80), clSilver);  // a clear zoom brush fills nothing
    panel->DrawZoomRectangle();
    EXPECT_TRUE(SameImage(bitmap.get(), before.get()));

    // With a solid brush the interior is XORed too, so the silver at (80, 80) changes, and a
    // second draw still restores the earlier image.
    zoom->GetBrush()->SetStyle(bsSolid);
    panel->DrawZoomRectangle();
    EXPECT_NE(PixelOf(bitmap.get(), 80, 80), clSilver);
    panel->DrawZoomRectangle();
    EXPECT_TRUE(SameImage(bitmap.get(), before.get()));
}

TEST_F(PanelTest, ZoomSettingsAndUndo) {
    TPlotZoom* zoom = panel->Zoom();
    EXPECT_TRUE(zoom->Allow);
    EXPECT_EQ(zoom->MinimumPixels, 16);
    EXPECT_EQ(zoom->Direction, tzdBoth);
    EXPECT_EQ(zoom->BrushIfAny(), nullptr);
    EXPECT_EQ(zoom->GetPen()->Color(), clWhite);
    EXPECT_EQ(zoom->GetBrush()->Style(), bsClear);
    zoom->X0 = 50;
    zoom->X1 = 10;
    zoom->Y0 = 5;
    zoom->Y1 = 20;
    // Check puts the corners in order: X0 = 50 and X1 = 10 become 10 and 50, while Y, already
    // ordered, stays.
    zoom->Check();
    EXPECT_EQ(Rect(zoom->X0, zoom->Y0, zoom->X1, zoom->Y1), Rect(10, 5, 50, 20));
    TPlotZoom copy;
    zoom->MinimumPixels = 3;
    zoom->Animated = true;
    // Assign copies Animated but not MinimumPixels: the copy keeps 16 though the source was set to
    // 3.
    copy.Assign(zoom);
    EXPECT_TRUE(copy.Animated);
    EXPECT_EQ(copy.MinimumPixels, 16);
    int undos = 0;
    panel->OnUndoZoom = [&undos](TObject*) { ++undos; };
    // UndoZoom calls the OnUndoZoom handler once and clears IsZoomed.
    panel->IsZoomed = true;
    panel->UndoZoom();
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(panel->IsZoomed);
    panel->SetAllowZoom(false);
    EXPECT_FALSE(zoom->Allow);
}

TEST_F(PanelTest, AntiAliasedPictureAveragesTheDoubleSizeDrawing) {
    panel->SetBounds(0, 0, 40, 30);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clBlue);
    // The body runs on a double-size layout, 80 x 60 for the 40 x 30 panel, with repainting off.
    // It fills columns 0 to 40 of the 80.
    panel->Body = [this](const TRect& bounds) {
        EXPECT_EQ(bounds, Rect(0, 0, 80, 60));
        EXPECT_FALSE(panel->RepaintEnabled);
        panel->InternalCanvas->Brush()->SetColor(clRed);
        panel->InternalCanvas->FillRect(Rect(0, 0, 41, 60));  // half a column past the middle
    };
    TOwnedPtr<TBitmap> picture(PlotAntiAlias(panel.get()));
    EXPECT_EQ(picture->Width(), 40);
    EXPECT_EQ(picture->Height(), 30);
    EXPECT_EQ(PixelOf(picture.get(), 5, 5), clRed);
    // Picture column 20 averages drawn columns 40 (red) and 41 (blue), giving 127 of red and of
    // blue. Columns 5 and 30 fall wholly within one colour.
    EXPECT_EQ(PixelOf(picture.get(), 20, 5), PlotRGB(127, 0, 127));
    EXPECT_EQ(PixelOf(picture.get(), 30, 5), clBlue);
    // Repainting, buffering and the font zoom of 100 all come back after the copy.
    EXPECT_TRUE(panel->RepaintEnabled);
    EXPECT_TRUE(panel->GetBufferedDisplay());
    EXPECT_EQ(panel->View3DOptions()->FontZoom(), 100);
}

// The copy switches buffering off without freeing the buffer; switched on again, the chart
// canvas stays on the control's canvas (bound to the buffer's own canvas, the next paint would
// copy the buffer onto itself) and the next paint draws afresh.
TEST_F(PanelTest, AnAntiAliasedCopyLeavesTheWindowToBeDrawnAfresh) {
    auto window = FilledBitmap(400, 250, clWhite);
    // Drawing first creates the buffer and leaves it clean, so the assertions after the copy show
    // what the copy changes.
    panel->Draw(window->Canvas(), Rect(0, 0, 400, 250));
    ASSERT_NE(panel->InternalCanvas->Buffer(), nullptr);
    EXPECT_FALSE(panel->InternalCanvas->BufferDirty);
    TOwnedPtr<TBitmap> picture(PlotAntiAlias(panel.get()));
    // After the copy the chart canvas points at the control's canvas again and the buffer is
    // marked dirty. The next paint therefore draws the chart instead of copying an outdated image.
    EXPECT_EQ(panel->InternalCanvas->TargetCanvas(), panel->ControlCanvas);
    EXPECT_TRUE(panel->InternalCanvas->BufferDirty);
    EXPECT_FALSE(panel->InternalCanvas->ReDrawBitmap());
}

TEST_F(PanelTest, ReplacingTheCanvasKeepsItsSettings) {
    panel->SetMonochrome(true);
    auto* canvas = new TPlotCanvas3D;
    // The new canvas takes over the monochrome setting the panel already had.
    panel->SetInternalCanvas(canvas);
    EXPECT_EQ(panel->InternalCanvas, canvas);
    EXPECT_TRUE(panel->GetMonochrome());
    // Passing null is ignored: the canvas just set stays in place.
    panel->SetInternalCanvas(nullptr);
    EXPECT_EQ(panel->InternalCanvas, canvas);
}

// Handed its own canvas, the panel keeps it: replacing it by itself would free the canvas the
// panel goes on drawing with.
TEST_F(PanelTest, ItsOwnCanvasHandedBackIsKept) {
    // Sets the flag it was given when destroyed, so the test can see whether the panel freed the
    // canvas.
    struct WatchedCanvas : TPlotCanvas3D {
        explicit WatchedCanvas(bool* freed) : freed(freed) {}
        ~WatchedCanvas() override { *freed = true; }
        bool* freed;
    };
    bool freed = false;
    auto* canvas = new WatchedCanvas(&freed);
    panel->SetInternalCanvas(canvas);
    // Handing the same canvas in again must not free it. The panel then still draws with it, red
    // at the centre.
    panel->SetInternalCanvas(canvas);
    ASSERT_FALSE(freed);
    EXPECT_EQ(panel->InternalCanvas, canvas);
    panel->SetColor(clRed);
    EXPECT_EQ(PixelOf(Render().get(), 50, 40), clRed);
}

TEST(ChartPanelWindow, PaintsThroughItsBufferAndRepaintsFromIt) {
    // The owner component owns both the form and the panel, so both go when the owner does at the
    // end of the test.
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TForm* form = new TForm(owner.get());
    form->SetBounds(40, 40, 300, 200);
    auto* panel = new TestPanel(owner.get());
    panel->SetParent(form);
    panel->SetBounds(10, 10, 200, 120);
    panel->SetColor(clRed);
    int bodies = 0;
    panel->Body = [&bodies](const TRect&) { ++bodies; };
    // Showing the form and processing messages lets the window paint through the body, and
    // UpdateWindow runs any paint still pending.
    form->Show();
    Application->ProcessMessages();
    UpdateWindow(panel->Handle());
    ASSERT_GE(bodies, 1);
    EXPECT_EQ(panel->GetRectangle(), panel->ClientRect());
    HDC dc = GetDC(panel->Handle());
    EXPECT_EQ(static_cast<TColor>(GetPixel(dc, 100, 60)), clRed);
    ReleaseDC(panel->Handle(), dc);

    // A repaint of the window alone copies the still valid image.
    const int drawn = bodies;
    // Invalidating only the window repaints from the buffer, so the body count must not change.
    // The panel's Invalidate marks the chart itself as changed, so exactly one more body call
    // follows.
    InvalidateRect(panel->Handle(), nullptr, FALSE);
    UpdateWindow(panel->Handle());
    EXPECT_EQ(bodies, drawn);
    // A change of the chart draws it afresh.
    panel->Invalidate();
    UpdateWindow(panel->Handle());
    EXPECT_EQ(bodies, drawn + 1);

    // A rounded border gives the window a region, so GetWindowRgn must not report ERROR.
    panel->SetBorderRound(20);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(panel->Handle(), region), ERROR);
    DeleteObject(region);
    form->Hide();
}

// The panel's window: it wants the arrow keys, erases its background only when asked to (and
// says it did either way), repaints on a change of the system colours, and is transparent with
// no colour.
TEST(ChartPanelWindow, MessagesAndTransparentStyle) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TForm* form = new TForm(owner.get());
    auto* panel = new TestPanel(owner.get());
    panel->SetParent(form);
    panel->SetBounds(0, 0, 60, 40);
    panel->SetColor(clRed);
    HWND handle = panel->Handle();
    // With a real colour the window has no transparent extended style.
    EXPECT_EQ(GetWindowLongA(handle, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    EXPECT_NE(panel->Perform(WM_GETDLGCODE) & DLGC_WANTARROWS, 0u);

    // WM_ERASEBKGND returns 1 whether or not PlotEraseBack is set. Only when it is set does the
    // blue bitmap get the panel's red.
    for (bool erase : {false, true}) {
        PlotEraseBack = erase;
        auto bitmap = FilledBitmap(60, 40, clBlue);
        HDC dc = bitmap->Canvas()->Handle();
        EXPECT_EQ(panel->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1) << erase;
        EXPECT_EQ(PixelOf(bitmap.get(), 30, 20), erase ? clRed : clBlue) << erase;
    }
    // PlotEraseBack is a global, so it is reset for the tests that follow.
    PlotEraseBack = false;

    auto window = FilledBitmap(60, 40, clWhite);
    panel->Draw(window->Canvas(), Rect(0, 0, 60, 40));
    ASSERT_FALSE(panel->InternalCanvas->BufferDirty);
    panel->Invalidations = 0;
    // A system colour change invalidates the panel once and marks the buffer dirty, so the next
    // paint draws the chart again.
    panel->Perform(CM_SYSCOLORCHANGE);
    EXPECT_EQ(panel->Invalidations, 1);
    EXPECT_TRUE(panel->InternalCanvas->BufferDirty);

    ASSERT_NE(panel->InternalCanvas->View3DOptions, nullptr);
    // With clNone as colour, the recreated window takes WS_EX_TRANSPARENT and the chart canvas's
    // View3DOptions becomes null.
    panel->SetColor(clNone);
    panel->RecreateWnd();
    EXPECT_NE(GetWindowLongA(panel->Handle(), GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
    EXPECT_EQ(panel->InternalCanvas->View3DOptions, nullptr);
}

}  // namespace
