// The canvas drawing into DIB sections, checked pixel by pixel; the selection of pen, brush and
// font into the DC; the font's pixels-per-inch model; metafile recording and playback.
#include <windows.h>

#include <gtest/gtest.h>

#include "cl_graphics.h"
#include "cl_streams.h"
#include "graphics_support.h"

namespace {

// Each test gets a fresh 60 by 40 white bitmap. canvas points into that bitmap, so it must be
// fetched again whenever bitmap is replaced. At reads a single pixel through the canvas.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        bitmap = FilledBitmap(60, 40, clWhite);
        canvas = bitmap->Canvas();
    }
    TColor At(int x, int y) { return canvas->Pixels(x, y); }
    // True when every pixel of the rectangle has the colour.
    bool AllOf(const TRect& r, TColor color) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(x, y) != color) return false;
        return true;
    }
    // True when at least one pixel of the rectangle has the colour. Like AllOf, it leaves out the
    // right and bottom edges, the same bounds TRect uses.
    bool AnyOf(const TRect& r, TColor color) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(x, y) == color) return true;
        return false;
    }

    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = nullptr;
};

// Rectangle(10,10,30,20) leaves out its right and bottom edges. So the red outline runs from
// (10,10) to (29,19) and (30,20) stays white. The blue fill covers x 11 to 28 and y 11 to 18,
// which Rect(11,11,29,19) spans with its exclusive edges.
TEST_F(CanvasTest, RectangleDrawsThePenBorderAndFillsWithTheBrush) {
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetColor(clBlue);
    canvas->Rectangle(10, 10, 30, 20);
    EXPECT_EQ(At(10, 10), clRed);
    EXPECT_EQ(At(29, 19), clRed);
    EXPECT_EQ(At(30, 20), clWhite);
    EXPECT_EQ(At(9, 9), clWhite);
    EXPECT_TRUE(AllOf(Rect(11, 11, 29, 19), clBlue));
}

// FillRect covers (0,0) through (9,9) with the brush. FrameRect draws a one-pixel border inside
// its rectangle, also in the brush colour: the top row at y 5 and the right column at x 29. That
// leaves x 21 to 28 and y 6 to 13 white.
TEST_F(CanvasTest, FillRectAndFrameRectUseTheBrushWithExclusiveEdges) {
    canvas->Brush()->SetColor(clGreen);
    canvas->FillRect(Rect(0, 0, 10, 10));
    EXPECT_TRUE(AllOf(Rect(0, 0, 10, 10), clGreen));
    EXPECT_EQ(At(10, 10), clWhite);
    canvas->Brush()->SetColor(clRed);
    canvas->FrameRect(Rect(20, 5, 30, 15));
    EXPECT_TRUE(AllOf(Rect(20, 5, 30, 6), clRed));
    EXPECT_TRUE(AllOf(Rect(29, 5, 30, 15), clRed));
    EXPECT_TRUE(AllOf(Rect(21, 6, 29, 14), clWhite));
}

// The default pen is black. LineTo from (5,5) to (15,5) paints x 5 to 14 and leaves the pen at
// (15,5). Polyline likewise leaves out its final point (10,20).
TEST_F(CanvasTest, LinesLeaveOutTheirLastPointAndMoveThePen) {
    canvas->MoveTo(5, 5);
    canvas->LineTo(15, 5);
    EXPECT_TRUE(AllOf(Rect(5, 5, 15, 6), clBlack));
    EXPECT_EQ(At(15, 5), clWhite);
    EXPECT_EQ(canvas->PenPos(), Point(15, 5));
    const std::vector<TPoint> path = {Point(0, 10), Point(10, 10), Point(10, 20)};
    canvas->Polyline(path);
    EXPECT_TRUE(AllOf(Rect(0, 10, 10, 11), clBlack));
    EXPECT_TRUE(AllOf(Rect(10, 10, 11, 20), clBlack));
    EXPECT_EQ(At(10, 20), clWhite);
}

// The lime ellipse fills the centre (20,20) and reaches the top edge at (20,1), but leaves the
// corner pixel (2,2) white.
TEST_F(CanvasTest, FilledShapesCoverTheirInsideOnly) {
    canvas->Pen()->SetColor(clLime);
    canvas->Brush()->SetColor(clLime);
    canvas->Ellipse(0, 0, 40, 40);
    EXPECT_EQ(At(20, 20), clLime);
    EXPECT_EQ(At(2, 2), clWhite);
    EXPECT_EQ(At(20, 1), clLime);

    // Replacing the bitmap destroys the old one together with its canvas, so canvas is taken again
    // from the new bitmap before drawing.
    bitmap = FilledBitmap(60, 40, clWhite);
    canvas = bitmap->Canvas();
    canvas->Pen()->SetColor(clRed);
    canvas->Brush()->SetColor(clRed);
    const TPoint triangle[] = {Point(0, 0), Point(30, 0), Point(0, 30)};
    // The triangle's long side runs from (30,0) to (0,30), where x + y = 30. (5,5) lies inside,
    // and (25,25), whose sum is 50, lies outside.
    canvas->Polygon(triangle, 3);
    EXPECT_EQ(At(5, 5), clRed);
    EXPECT_EQ(At(25, 25), clWhite);
}

// The radials point at (40,20), the right middle, and (20,0), the top middle. So only the
// top-right quarter around the centre (20,20) is filled. The other three probes sit one in each
// remaining quarter.
TEST_F(CanvasTest, PieFillsTheSectorBetweenItsRadials) {
    canvas->Brush()->SetColor(clBlue);
    canvas->Pie(0, 0, 40, 40, 40, 20, 20, 0);  // counter-clockwise from 3 to 12 o'clock
    EXPECT_EQ(At(28, 12), clBlue);
    EXPECT_EQ(At(12, 12), clWhite);
    EXPECT_EQ(At(12, 28), clWhite);
    EXPECT_EQ(At(28, 28), clWhite);
}

// Start and end point are both (0,20), so the whole ellipse outline is drawn with the black pen,
// touching the left edge near y 20. No pixel turns blue, because Arc does not use the brush.
TEST_F(CanvasTest, ArcDrawsTheOutlineWithoutFilling) {
    canvas->Brush()->SetColor(clBlue);
    canvas->Arc(0, 0, 40, 40, 0, 20, 0, 20);
    EXPECT_EQ(At(20, 20), clWhite);
    EXPECT_TRUE(AnyOf(Rect(0, 17, 2, 23), clBlack));
    EXPECT_FALSE(AnyOf(Rect(0, 0, 60, 40), clBlue));
}

// The 20 by 20 corner ellipses pull the outline away from (0,0) and (1,1). The straight top edge
// still passes through (20,0).
TEST_F(CanvasTest, RoundRectCutsItsCorners) {
    canvas->Brush()->SetColor(clBlue);
    canvas->RoundRect(0, 0, 40, 40, 20, 20);
    EXPECT_EQ(At(0, 0), clWhite);
    EXPECT_EQ(At(1, 1), clWhite);
    EXPECT_EQ(At(20, 0), clBlack);
    EXPECT_EQ(At(20, 20), clBlue);
}

TEST_F(CanvasTest, PixelsReadBackWhatWasSet) {
    canvas->SetPixels(3, 4, clFuchsia);
    EXPECT_EQ(At(3, 4), clFuchsia);
    EXPECT_EQ(At(4, 4), clWhite);
    // A system colour such as clBtnFace is stored as the RGB it maps to, which is what ColorToRGB
    // returns.
    canvas->SetPixels(5, 5, clBtnFace);
    EXPECT_EQ(At(5, 5), ColorToRGB(clBtnFace));
}

TEST_F(CanvasTest, TextOutIsOpaqueOnTheBrushUnlessTheBrushIsClear) {
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetColor(clYellow);
    // TextExtent gives the cell of "W", so box is exactly where the first TextOut draws. Its
    // background takes the yellow brush, the glyph the black font, and nothing right of the cell
    // changes.
    const TSize cell = canvas->TextExtent("W");
    canvas->TextOut(5, 5, "W");
    const TRect box = Bounds(5, 5, cell.cx, cell.cy);
    EXPECT_TRUE(AnyOf(box, clYellow));
    EXPECT_TRUE(AnyOf(box, clBlack));
    EXPECT_TRUE(AllOf(Rect(5 + cell.cx, 0, 60, 40), clWhite));

    // With bsClear the second cell shows black glyph pixels but no yellow background.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(30, 5, "W");
    const TRect clearBox = Bounds(30, 5, cell.cx, cell.cy);
    EXPECT_TRUE(AnyOf(clearBox, clBlack));
    EXPECT_FALSE(AnyOf(clearBox, clYellow));
}

TEST_F(CanvasTest, TextRectFillsAndClipsToItsRectangle) {
    canvas->Brush()->SetColor(clRed);
    canvas->Font()->SetColor(clBlack);
    // Twelve W's are far wider than the 10 by 10 rectangle. The red fill covers all of it, and
    // neither text nor fill spills above or to the right.
    canvas->TextRect(Rect(10, 10, 20, 20), 0, 0, "WWWWWWWWWWWW");
    EXPECT_FALSE(AnyOf(Rect(10, 10, 20, 20), clWhite));
    EXPECT_TRUE(AllOf(Rect(0, 0, 60, 10), clWhite));
    EXPECT_TRUE(AllOf(Rect(20, 0, 60, 40), clWhite));
}

// TextHeight must equal tmHeight of the font that Handle has selected. An empty string measures 0
// wide.
TEST_F(CanvasTest, TextExtentMatchesTheSelectedFontsMetrics) {
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetSize(20);
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas->Handle(), &metrics);
    EXPECT_EQ(canvas->TextHeight("Wg"), metrics.tmHeight);
    EXPECT_GT(canvas->TextWidth("WW"), canvas->TextWidth("W"));
    EXPECT_EQ(canvas->TextWidth(""), 0);
}

// The canvas remembers extents it measured; whatever changed in between, what it answers must be
// what GDI measures now with the font and mapping in force.
TEST_F(CanvasTest, RememberedTextExtentsFollowFontAndMappingChanges) {
    const char* text = "01.12 00:00";
    // gdiExtent measures directly on the DC, bypassing the canvas. expectGdi compares that with
    // what the canvas answers and tags any failure with the step's name.
    auto gdiExtent = [&] {
        SIZE size{};
        GetTextExtentPoint32A(canvas->Handle(), text, lstrlenA(text), &size);
        return TSize{size.cx, size.cy};
    };
    auto expectGdi = [&](const char* step) {
        const TSize remembered = canvas->TextExtent(text);
        const TSize measured = gdiExtent();
        EXPECT_EQ(remembered.cx, measured.cx) << step;
        EXPECT_EQ(remembered.cy, measured.cy) << step;
    };
    // dc is fetched once. Later steps change character spacing and the mapping mode on it
    // directly, behind the canvas's back.
    HDC dc = canvas->Handle();
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetSize(10);
    expectGdi("first");
    canvas->Font()->SetSize(20);
    expectGdi("larger");
    canvas->Font()->SetStyle({fsBold});
    expectGdi("bold");
    canvas->Font()->SetName("Courier New");
    expectGdi("other face");
    canvas->Font()->SetSize(10);
    canvas->Font()->SetName("Arial");
    canvas->Font()->SetStyle({});
    expectGdi("back to the first font");
    // Three extra pixels per character widen what GDI measures, so an extent remembered from
    // before must not be reused.
    SetTextCharacterExtra(dc, 3);
    expectGdi("character extra");
    SetTextCharacterExtra(dc, 0);
    // A window extent of 2 over a viewport of 1 makes each logical unit half a pixel. The same
    // text then measures about twice as many logical units.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 2, 2, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    expectGdi("half scale");
    SetMapMode(dc, MM_TEXT);
    expectGdi("text mapping again");

    // Two adopted handles with the same face and height but other widths.
    LOGFONTA narrow{};
    narrow.lfHeight = -20;
    narrow.lfWidth = 4;
    lstrcpyA(narrow.lfFaceName, "Arial");
    LOGFONTA wide = narrow;
    wide.lfWidth = 16;
    // The two fonts differ only in lfWidth, 4 against 16. An extent remembered for the narrow
    // handle would be wrong for the wide one.
    canvas->Font()->SetHandle(CreateFontIndirectA(&narrow));
    expectGdi("narrow adopted font");
    canvas->Font()->SetHandle(CreateFontIndirectA(&wide));
    expectGdi("wide adopted font");
}

TEST_F(CanvasTest, StretchDrawAndCopyRectScaleTheSource) {
    auto source = FilledBitmap(2, 2, clRed);
    source->Canvas()->SetPixels(1, 0, clBlue);
    source->Canvas()->SetPixels(0, 1, clLime);
    // Each source pixel becomes a 10 by 10 block, so the blue pixel (1,0) fills x 10 to 19 and y 0
    // to 9.
    canvas->StretchDraw(Rect(0, 0, 20, 20), source.get());
    EXPECT_TRUE(AllOf(Rect(0, 0, 10, 10), clRed));
    EXPECT_TRUE(AllOf(Rect(10, 0, 20, 10), clBlue));
    EXPECT_TRUE(AllOf(Rect(0, 10, 10, 20), clLime));
    // Draw copies the 2 by 2 source unscaled to x 30 and 31, so (31,0) is blue and (32,0) is
    // untouched.
    canvas->Draw(30, 0, source.get());
    EXPECT_EQ(At(31, 0), clBlue);
    EXPECT_EQ(At(32, 0), clWhite);
    // CopyRect copies the blue block within the same canvas to (40,20) through (49,29).
    canvas->CopyRect(Rect(40, 20, 50, 30), canvas, Rect(10, 0, 20, 10));
    EXPECT_TRUE(AllOf(Rect(40, 20, 50, 30), clBlue));
}

TEST_F(CanvasTest, BrushCopyPaintsTheChosenColourWithTheBrush) {
    auto glyph = FilledBitmap(10, 10, clLime);
    glyph->Canvas()->Brush()->SetColor(clRed);
    glyph->Canvas()->FillRect(Rect(2, 2, 8, 8));
    canvas->Brush()->SetColor(clBlue);
    // Glyph pixels of clLime are painted with the canvas's blue brush. The red square in the
    // middle is copied as it is, and (12,12) lies outside the 10 by 10 target.
    canvas->BrushCopy(Rect(0, 0, 10, 10), glyph.get(), Rect(0, 0, 10, 10), clLime);
    EXPECT_EQ(At(0, 0), clBlue);
    EXPECT_EQ(At(5, 5), clRed);
    EXPECT_EQ(At(12, 12), clWhite);
}

TEST_F(CanvasTest, HandleSelectsTheCurrentPenBrushAndFont) {
    // Handle returns the DC with the current pen, brush and font selected. After the pen and font
    // change, the new handles must be the selected ones, and pmXor must show as the DC's R2_XORPEN
    // drawing mode.
    HDC dc = canvas->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), canvas->Pen()->Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), canvas->Brush()->Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas->Font()->Handle());

    canvas->Pen()->SetColor(clRed);
    canvas->Pen()->SetMode(pmXor);
    canvas->Font()->SetStyle({fsBold});
    dc = canvas->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), canvas->Pen()->Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas->Font()->Handle());
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    LOGPEN pen{};
    GetObjectA(GetCurrentObject(dc, OBJ_PEN), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnColor, static_cast<COLORREF>(clRed));
}

TEST_F(CanvasTest, AdoptedExtCreatePenIsSelectedAndDraws) {
    LOGBRUSH brush{BS_SOLID, RGB(255, 0, 0), 0};
    // A geometric pen 6 pixels wide with flat ends is adopted through SetHandle and selected as it
    // is. A line at y 20 reaches y 18 and y 22 but not y 10.
    HPEN geometric = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 6, &brush, 0, nullptr);
    canvas->Pen()->SetHandle(geometric);
    EXPECT_EQ(GetCurrentObject(canvas->Handle(), OBJ_PEN), geometric);
    canvas->MoveTo(0, 20);
    canvas->LineTo(50, 20);
    EXPECT_EQ(At(25, 18), clRed);
    EXPECT_EQ(At(25, 22), clRed);
    EXPECT_EQ(At(25, 10), clWhite);
    canvas->Pen()->SetColor(clBlue);  // a change builds a plain pen again
    EXPECT_NE(GetCurrentObject(canvas->Handle(), OBJ_PEN), geometric);
}

TEST_F(CanvasTest, ResettingTheBrushHandleReselectsAfterForeignSelection) {
    canvas->Brush()->SetColor(clBlue);
    HDC dc = canvas->Handle();
    // The stock DC brush is selected directly and set to green. After SetHandle(nullptr), the next
    // Handle call selects the canvas's own brush again, so the rectangle fills blue, not green.
    SelectObject(dc, GetStockObject(DC_BRUSH));  // behind the canvas's back
    SetDCBrushColor(dc, RGB(0, 255, 0));
    canvas->Brush()->SetHandle(nullptr);
    dc = canvas->Handle();
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), canvas->Brush()->Handle());
    canvas->Rectangle(0, 0, 10, 10);
    EXPECT_EQ(At(5, 5), clBlue);
}

TEST_F(CanvasTest, KeepsTheCallersMappingMode) {
    HDC dc = canvas->Handle();
    // The window and viewport extents make each logical unit 40 over 10, or four pixels. The pen,
    // brush and font changes and Refresh must not reset this mapping. So the rectangle (1,1) to
    // (5,5) lands on device pixels 4 to 19.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 40, 40, nullptr);
    canvas->Pen()->SetColor(clBlue);
    canvas->Brush()->SetColor(clBlue);
    canvas->Font()->SetSize(14);
    canvas->Refresh();
    canvas->Rectangle(1, 1, 5, 5);
    canvas->TextOut(6, 0, "x");
    dc = canvas->Handle();
    SIZE window{}, viewport{};
    GetWindowExtEx(dc, &window);
    GetViewportExtEx(dc, &viewport);
    EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);
    EXPECT_EQ(window.cx, 10);
    EXPECT_EQ(viewport.cx, 40);
    // MM_TEXT is restored first so that At reads device pixels. (22,22) lies past the rectangle's
    // device edge at 20.
    SetMapMode(dc, MM_TEXT);
    EXPECT_EQ(At(10, 10), clBlue);  // logical (2, 2)
    EXPECT_EQ(At(22, 22), clWhite);
}

// Each drawing call fires OnChanging and OnChange once, so two calls give two of each. Lock nests:
// the count goes up per call and down per Unlock.
TEST_F(CanvasTest, DrawingFiresOnChangingAndOnChangeAndLockCounts) {
    int changing = 0, changed = 0;
    canvas->OnChanging = [&](TObject*) { ++changing; };
    canvas->OnChange = [&](TObject*) { ++changed; };
    canvas->FillRect(Rect(0, 0, 5, 5));
    canvas->TextOut(0, 0, "a");
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    canvas->Lock();
    canvas->Lock();
    EXPECT_EQ(canvas->LockCount(), 2);
    canvas->Unlock();
    canvas->Unlock();
    EXPECT_EQ(canvas->LockCount(), 0);
}

TEST(GraphicsObjects, ChangesNotifyOncePerEffectiveChange) {
    TPen pen;
    int notices = 0;
    pen.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &pen);
        ++notices;
    };
    // Setting clRed a second time changes nothing and notifies nothing. So red, width 3 and dot
    // style give three notices.
    pen.SetColor(clRed);
    pen.SetColor(clRed);
    pen.SetWidth(3);
    pen.SetStyle(psDot);
    EXPECT_EQ(notices, 3);
    TPen copy;
    // Assign copies colour, width and style, and the copy's handle is built from them, as
    // GetObjectA shows.
    copy.Assign(&pen);
    EXPECT_EQ(copy.Color(), clRed);
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.Style(), psDot);
    LOGPEN log{};
    GetObjectA(copy.Handle(), sizeof log, &log);
    EXPECT_EQ(log.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(log.lopnWidth.x, 3);

    TBrush brush;
    brush.SetStyle(bsClear);
    brush.SetColor(clRed);  // a colour makes a clear brush solid again
    EXPECT_EQ(brush.Style(), bsSolid);
    TFont font;
    // A font cannot be assigned from a brush; the attempt raises EConvertError.
    EXPECT_THROW(font.Assign(&brush), EConvertError);
}

TEST(GraphicsObjects, ColourHelpers) {
    // Plain RGB and clNone pass through ColorToRGB unchanged, and clWindow maps to the system's
    // window colour. For 0x12345678 the top byte is cleared, giving 0x00345678.
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clWindow), static_cast<TColor>(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(ColorToRGB(0x12345678), 0x00345678);
    EXPECT_EQ(ColorToString(clTeal), "clTeal");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
    // The low byte of a colour is red, so both the hex "$0000FF" and the decimal "255" read as
    // clRed. A colour without a name prints as $ followed by eight hex digits.
    EXPECT_EQ(StringToColor("$0000FF"), clRed);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("reddish"), EConvertError);
}

// ---- fonts and pixels per inch ----

TEST(FontModel, DefaultsAreEightPointMsSansSerifAtTheScreensResolution) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.PixelsPerInch(), ScreenPixelsPerInch());
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Charset(), DEFAULT_CHARSET);
}

TEST(FontModel, SizeIsDerivedFromHeightThroughPixelsPerInch) {
    struct Case {
        int ppi, size, height;
    };
    // Height is minus the pixel height, which is size times ppi over 72, rounded to nearest. 10 pt
    // at 96 gives 13.33, so -13; 8 pt gives 10.67, so -11; 10 pt at 300 gives 41.67, so -42. The
    // handle's lfHeight must carry the same value.
    const Case cases[] = {{96, 10, -13}, {96, 8, -11}, {300, 10, -42}, {600, 12, -100}, {72, 9, -9}};
    for (const Case& c : cases) {
        TFont font;
        font.SetPixelsPerInch(c.ppi);
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << c.ppi << " dpi, " << c.size << " pt";
        EXPECT_EQ(font.Size(), c.size);
        LOGFONTA log{};
        GetObjectA(font.Handle(), sizeof log, &log);
        EXPECT_EQ(log.lfHeight, c.height);
    }
}

TEST(FontModel, ChangingPixelsPerInchKeepsTheHeight) {
    TFont font;
    font.SetPixelsPerInch(96);
    font.SetSize(10);
    // Height stays -13 when the resolution changes, and the size is derived back from it: 13 × 72
    // / 600 = 1.56, which rounds to 2 points.
    font.SetPixelsPerInch(600);
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Size(), 2);
}

TEST(FontModel, AssignCopiesHeightOrKeepsPointsAcrossResolutions) {
    TFont chart;
    chart.SetPixelsPerInch(96);
    chart.SetName("Times New Roman");
    chart.SetSize(10);
    chart.SetStyle({fsBold, fsItalic});
    chart.SetColor(clNavy);

    TFont samePpi;
    samePpi.SetPixelsPerInch(96);
    // At equal resolutions Assign copies the pixel height, -13.
    samePpi.Assign(&chart);
    EXPECT_EQ(samePpi.Height(), -13);
    EXPECT_EQ(samePpi.Name(), "Times New Roman");
    EXPECT_EQ(samePpi.Style(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(samePpi.Color(), clNavy);

    TFont printer;
    printer.SetPixelsPerInch(600);
    // Across resolutions Assign keeps the 10 points instead, and the target keeps its own 600 ppi.
    // The height becomes 10 × 600 / 72 = 83.3, so -83.
    printer.Assign(&chart);
    EXPECT_EQ(printer.PixelsPerInch(), 600);
    EXPECT_EQ(printer.Size(), 10);
    EXPECT_EQ(printer.Height(), -83);

    // The chart's way: align the chart font's resolution first, then the pixel height carries.
    chart.SetPixelsPerInch(600);
    // Both sides are now at 600 ppi, so the pixel height -13 itself is copied.
    printer.Assign(&chart);
    EXPECT_EQ(printer.Height(), -13);
}

// The quality, like the resolution, belongs to where a font draws: an assigned font keeps its
// own, and the system is asked for it.
TEST(FontModel, AssignKeepsTheQualityThatTheHandleAsksFor) {
    TFont page;
    EXPECT_EQ(page.Quality(), fqDefault);
    page.SetQuality(fqNonAntialiased);
    TFont other;
    other.SetName("Courier New");
    // The assigned font brings its face, but page keeps fqNonAntialiased. The handle built
    // afterwards asks the system for NONANTIALIASED_QUALITY.
    page.Assign(&other);
    EXPECT_EQ(page.Quality(), fqNonAntialiased);
    LOGFONTA log{};
    ASSERT_TRUE(GetObjectA(page.Handle(), sizeof log, &log));
    EXPECT_EQ(log.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_STREQ(log.lfFaceName, "Courier New");
}

TEST(FontModel, TextScalesWithTheCanvasFontsPixelsPerInch) {
    auto screen = FilledBitmap(10, 10, clWhite);
    auto doubled = FilledBitmap(10, 10, clWhite);
    // Both canvases use the same 20-point Times New Roman, one at 96 ppi and one at 192. The
    // second text should measure about twice as wide and as tall, within 0.15 either way.
    for (TBitmap* b : {screen.get(), doubled.get()}) {
        b->Canvas()->Font()->SetName("Times New Roman");
    }
    screen->Canvas()->Font()->SetPixelsPerInch(96);
    doubled->Canvas()->Font()->SetPixelsPerInch(192);
    for (TBitmap* b : {screen.get(), doubled.get()}) b->Canvas()->Font()->SetSize(20);
    const TSize small = screen->Canvas()->TextExtent("Radon Report");
    const TSize large = doubled->Canvas()->TextExtent("Radon Report");
    EXPECT_NEAR(static_cast<double>(large.cy) / small.cy, 2.0, 0.15);
    EXPECT_NEAR(static_cast<double>(large.cx) / small.cx, 2.0, 0.15);
}

// ---- metafiles ----

int CALLBACK NoteStretchedDIB(HDC, HANDLETABLE*, const ENHMETARECORD* record, int,
                              LPARAM found) {
    // EnumEnhMetaFile calls this for each record. It sets the flag passed through the LPARAM when
    // a StretchDIBits record appears, and returns 1 so enumeration goes on.
    if (record->iType == EMR_STRETCHDIBITS) *reinterpret_cast<bool*>(found) = true;
    return 1;
}

TEST(Metafile, CanvasRecordsAndPlaysBack) {
    TMetafile metafile;
    {
        // The recording is finished when recorder is destroyed at the end of this block, so the
        // metafile is read only after the block. The recorder's font starts at the screen's
        // resolution.
        TMetafileCanvas recorder(&metafile, nullptr);
        EXPECT_EQ(recorder.Font()->PixelsPerInch(), ScreenPixelsPerInch());
        recorder.Brush()->SetColor(clRed);
        recorder.FillRect(Rect(0, 0, 20, 20));
        recorder.Brush()->SetColor(clBlue);
        recorder.FillRect(Rect(10, 10, 20, 20));
    }
    ASSERT_FALSE(metafile.Empty());
    auto target = FilledBitmap(20, 20, clWhite);
    // Played back at its own 20 by 20 size, the picture shows red wherever the later blue square
    // does not overlap it.
    target->Canvas()->StretchDraw(Rect(0, 0, 20, 20), &metafile);
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(15, 15), clBlue);
    EXPECT_EQ(target->Canvas()->Pixels(15, 5), clRed);

    TMemoryStream stream;
    // The metafile is saved, the stream is rewound to the start and loaded into a second metafile.
    // That one's playback must match the first pixel for pixel.
    metafile.SaveToStream(&stream);
    stream.SetPosition(0);
    TMetafile reloaded;
    reloaded.LoadFromStream(&stream);
    auto second = FilledBitmap(20, 20, clWhite);
    second->Canvas()->StretchDraw(Rect(0, 0, 20, 20), &reloaded);
    EXPECT_EQ(MaxDifference(PixelsOf(target.get()), PixelsOf(second.get())), 0);
}

TEST(Metafile, BitmapsAreRecordedAsDibBits) {
    auto picture = FilledBitmap(4, 4, clRed);
    picture->Canvas()->SetPixels(3, 3, clBlue);
    picture->Canvas()->SetPixels(0, 0, clLime);
    TMetafile metafile;
    {
        TMetafileCanvas recorder(&metafile, nullptr);
        EXPECT_TRUE(recorder.IsRecordingOrPrinting());
        // Each of the 4 by 4 source pixels becomes a 4 by 4 block. So (1,1) comes from the lime
        // (0,0), (8,8) from a red pixel, and (14,14) from the blue (3,3).
        recorder.StretchDraw(Rect(0, 0, 16, 16), picture.get());
    }
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Handle(), sizeof header, &header);
    bool stretchedDIB = false;
    // The enumeration confirms the bitmap was recorded as a StretchDIBits record.
    EnumEnhMetaFile(nullptr, metafile.Handle(), NoteStretchedDIB, &stretchedDIB, nullptr);
    EXPECT_TRUE(stretchedDIB);
    auto target = FilledBitmap(16, 16, clWhite);
    target->Canvas()->StretchDraw(Rect(0, 0, 16, 16), &metafile);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clLime);
    EXPECT_EQ(target->Canvas()->Pixels(8, 8), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(14, 14), clBlue);
}

TEST(Metafile, FrameComesFromTheMillimetreSize) {
    TMetafile metafile;
    // The millimetre sizes are in hundredths: 2540 is 25.4 mm, one inch. So the width in pixels
    // equals the screen's pixels per inch, and the header's frame, also in hundredths of a
    // millimetre, spans about 2540.
    metafile.SetMMWidth(2540);
    metafile.SetMMHeight(1270);
    {
        TMetafileCanvas recorder(&metafile, nullptr);
        recorder.TextOut(0, 0, "frame");
    }
    EXPECT_EQ(metafile.MMWidth(), 2540);
    EXPECT_EQ(metafile.MMHeight(), 1270);
    EXPECT_EQ(metafile.Width(), ScreenPixelsPerInch());
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile.Handle(), sizeof header, &header);
    EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, 2540, 2);
}

// The recording reaches its metafile when the canvas goes, and the metafile tells no change
// then: a change handler that raises would otherwise raise from the canvas's destructor, which
// ends the program.
TEST(Metafile, TheRecordingReachesTheMetafileWithoutAChangeNotice) {
    TMetafile metafile;
    int changes = 0;
    // The handler counts and then throws, so any change notice would be both counted and raised.
    // The count must still be 0 after the recorder is gone.
    metafile.OnChange = [&changes](TObject*) {
        ++changes;
        throw Exception("refused");
    };
    {
        TMetafileCanvas recorder(&metafile, nullptr);
        recorder.Brush()->SetColor(clRed);
        recorder.FillRect(Rect(0, 0, 10, 10));
    }
    EXPECT_EQ(changes, 0);
    ASSERT_FALSE(metafile.Empty());
    auto target = FilledBitmap(10, 10, clWhite);
    target->Canvas()->StretchDraw(Rect(0, 0, 10, 10), &metafile);
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clRed);
    EXPECT_GT(metafile.MMWidth(), 0);
}

TEST(Metafile, GarbageIsNotAMetafile) {
    // Plain text bytes are refused with EInvalidGraphic rather than being loaded as a picture.
    TStringStream stream(AnsiString("this is certainly not a metafile at all"));
    TMetafile metafile;
    EXPECT_THROW(metafile.LoadFromStream(&stream), EInvalidGraphic);
}

}  // namespace
