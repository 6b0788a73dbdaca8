// Borders, frames, bars and glyphs drawn into a DIB and checked pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiGrafx.h"

namespace {

// Background colour every fixture bitmap is filled with. Any pixel that still equals it was left
// untouched by the call under test, which is how the tests tell drawn pixels from the rest.
constexpr TColor Paper = 0x123456;

// Fixture that gives each test a fresh 24-bit bitmap filled with Paper and a canvas on it. Tests
// that need another size, or a clean slate between cases, call Reset again.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(20, 20); }
    // Replaces the bitmap held by the owned pointer with a new one. The canvas pointer is fetched
    // again because the previous one belonged to the old bitmap. A 24-bit format keeps 8 bits per
    // channel, so colours read back from Pixels compare exactly with the values written.
    void Reset(int w, int h) {
        bitmap.reset(new TBitmap);
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetSize(w, h);
        canvas = bitmap->Canvas();
        canvas->Brush()->SetColor(Paper);
        canvas->FillRect(TRect(0, 0, w, h));
    }
    // Pixels are compared with plain colours directly, and with system colours such as clBtnShadow
    // through Rgb, which converts them to the RGB value a pixel holds.
    TColor At(int x, int y) { return canvas->Pixels(x, y); }
    static TColor Rgb(TColor c) { return ColorToRGB(c); }

    // Owns the bitmap. The canvas below is borrowed from it and only valid until the next Reset.
    TOwnedPtr<TBitmap> bitmap;
    TCanvas* canvas = nullptr;
};

// Compares the pixels from (0, 0) with a map of letters, one row of text per pixel row; the
// legend names each letter's colour.
void ExpectMap(TCanvas* canvas, const std::vector<std::string>& rows,
               const std::vector<std::pair<char, TColor>>& legend, const std::string& what = "") {
    // Each text row is checked over its own width, so only the area the map covers is tested. Each
    // pixel becomes the first legend letter whose colour matches it, or '?' when none matches. The
    // whole row is then compared as one string, so a failure prints the drawn row next to the
    // expected one.
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        std::string drawn;
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const TColor pixel = canvas->Pixels(x, y);
            char letter = '?';
            for (const auto& entry : legend)
                if (ColorToRGB(entry.second) == pixel) {
                    letter = entry.first;
                    break;
                }
            drawn += letter;
        }
        // The `what` prefix tells apart the cases that share one map check inside a loop.
        EXPECT_EQ(drawn, rows[y]) << what << " row " << y;
    }
}

// With no sides set, DrawSides returns the rectangle unchanged and leaves (0, 0) as Paper. With
// all sides set and clNone as the first colour, the left and top stay Paper while x = 9 and y = 9
// turn blue. The inside still shrinks on every side: (0, 0, 10, 10) becomes (1, 1, 9, 9). Right is
// exclusive, so (10, 9) must stay Paper.
TEST_F(DrawingTest, SidesDrawOnlyWhatTheyAreGiven) {
    EXPECT_EQ(DrawSides(canvas, TRect(0, 0, 10, 10), clRed, clBlue, 0), TRect(0, 0, 10, 10));
    EXPECT_EQ(At(0, 0), Paper);
    EXPECT_EQ(DrawSides(canvas, TRect(0, 0, 10, 10), clNone, clBlue, AllSides),
              TRect(1, 1, 9, 9));
    EXPECT_EQ(At(0, 5), Paper);
    EXPECT_EQ(At(5, 0), Paper);
    EXPECT_EQ(At(9, 5), clBlue);
    EXPECT_EQ(At(5, 9), clBlue);
    EXPECT_EQ(At(10, 9), Paper);
    // The pen width is set to 3 first, so the check below can show that DrawBevel sets the width
    // even when the bevel has zero width and returns its rectangle unchanged.
    canvas->Pen()->SetWidth(3);
    EXPECT_EQ(DrawBevel(canvas, TRect(2, 2, 8, 8), clRed, clRed, 0, AllSides), TRect(2, 2, 8, 8));
    EXPECT_EQ(canvas->Pen()->Width(), 1) << "a bevel of no width still sets the pen's";
    // Only the left side is drawn, so only Left moves in by one: (1, 0, 10, 10).
    EXPECT_EQ(DrawSides(canvas, TRect(0, 0, 10, 10), clRed, clRed, SideBit(sdLeft)),
              TRect(1, 0, 10, 10));
}

// Each style's ring width on (0, 0, 10, 10): the inside is the rectangle shrunk by that width on
// all four sides. For example fsGroove with width 2 gives (2, 2, 8, 8), and fsNone with width 0
// leaves it unchanged. The system-colour and the coloured variants must return the same inside.
TEST_F(DrawingTest, EveryStyleReturnsItsInside) {
    const struct {
        TFrameStyleEx style;
        int width;
    } cases[] = {{fsNone, 0},     {fsFlat, 1},   {fsGroove, 2},  {fsBump, 2},
                 {fsLowered, 2},  {fsButtonDown, 2}, {fsRaised, 2}, {fsButtonUp, 2},
                 {fsStatus, 1},   {fsPopup, 1},  {fsFlatBold, 2}, {fsFlatRounded, 2}};
    for (const auto& c : cases) {
        const int w = c.width;
        EXPECT_EQ(DrawBorderSides(canvas, TRect(0, 0, 10, 10), c.style, AllSides),
                  TRect(w, w, 10 - w, 10 - w)) << c.style;
        EXPECT_EQ(DrawColorBorderSides(canvas, TRect(0, 0, 10, 10), clTeal, c.style, AllSides),
                  TRect(w, w, 10 - w, 10 - w)) << c.style;
    }
}

// The groove has an outer ring in the shadow colour at the top and left and the highlight at the
// bottom and right, and an inner ring with the two colours swapped. (9, 0) is the highlight, so
// the outer top row hands its last pixel to the right side. (8, 1) is shadow, being the inner
// ring's right column. (2, 2) lies inside both rings.
TEST_F(DrawingTest, GrooveHasTwoRingsInTheTableColours) {
    DrawBorderSides(canvas, TRect(0, 0, 10, 10), fsGroove, AllSides);
    EXPECT_EQ(At(0, 0), Rgb(clBtnShadow));
    EXPECT_EQ(At(1, 1), Rgb(clBtnHighlight));
    EXPECT_EQ(At(8, 1), Rgb(clBtnShadow));
    EXPECT_EQ(At(9, 0), Rgb(clBtnHighlight));
    EXPECT_EQ(At(9, 9), Rgb(clBtnHighlight));
    EXPECT_EQ(At(2, 2), Paper);
}

// A border drawn on some sides: the inside it returns and its pixel map.
struct SidesMap {
    const char* name;
    TSides sides;
    TRect inside;
    std::vector<std::string> rows;
};

// The groove's corner pixels by the sides drawn, on (0, 0, 10, 10): u the upper-left colour
// (clBtnShadow), v the lower-right one (clBtnHighlight).
TEST_F(DrawingTest, GrooveCornersFollowTheSidesDrawn) {
    // Traced maps: the inside moves in by 2 only on the drawn sides, so left and top give (2, 2,
    // 10, 10). A ring next to a side that is not drawn runs to the rectangle's edge; in "left and
    // top", row 1's v runs to x = 9. Where both sides meet, as at (9, 0) in "all but left", the
    // lower-right colour takes the corner.
    const SidesMap cases[] = {
        {"left and top", TSides(SideBit(sdLeft) | SideBit(sdTop)), TRect(2, 2, 10, 10),
         {"uuuuuuuuuu", "uvvvvvvvvv", "uv........", "uv........", "uv........", "uv........",
          "uv........", "uv........", "uv........", "uv........"}},
        {"right and bottom", TSides(SideBit(sdRight) | SideBit(sdBottom)), TRect(0, 0, 8, 8),
         {"........uv", "........uv", "........uv", "........uv", "........uv", "........uv",
          "........uv", "........uv", "uuuuuuuuuv", "vvvvvvvvvv"}},
        {"all but left", TSides(SideBit(sdTop) | SideBit(sdRight) | SideBit(sdBottom)),
         TRect(0, 2, 8, 8),
         {"uuuuuuuuuv", "vvvvvvvvuv", "........uv", "........uv", "........uv", "........uv",
          "........uv", "........uv", "uuuuuuuuuv", "vvvvvvvvvv"}},
        {"all but bottom", TSides(SideBit(sdLeft) | SideBit(sdTop) | SideBit(sdRight)),
         TRect(2, 2, 8, 10),
         {"uuuuuuuuuv", "uvvvvvvvuv", "uv......uv", "uv......uv", "uv......uv", "uv......uv",
          "uv......uv", "uv......uv", "uv......uv", "uv......uv"}},
    };
    const TColor u = Rgb(clBtnShadow), v = Rgb(clBtnHighlight);
    for (const auto& c : cases) {
        // A fresh bitmap for each case, so pixels left by the previous case cannot match this
        // case's map.
        Reset(12, 12);
        EXPECT_EQ(DrawBorderSides(canvas, TRect(0, 0, 10, 10), fsGroove, c.sides), c.inside)
            << c.name;
        ExpectMap(canvas, c.rows, {{'u', u}, {'v', v}, {'.', Paper}}, c.name);
    }
}

// The colour tables of the styles drawn with plain lines, and the rows kept for the others.
TEST(FrameColourTables, HoldTheirColoursPerStyle) {
    // Reads the colour tables directly, indexed by style, without drawing anything. fsButtonDown
    // and fsButtonUp hold clNone in both columns, while EveryStyleDrawsItsTableColours shows these
    // styles drawing in other colours. fsFlatRounded has no row here.
    const struct {
        TFrameStyleEx style;
        TColor upperLeft, lowerRight;
    } rows[] = {
        {fsNone, clWindow, clWindow},           {fsFlat, cl3DDkShadow, cl3DDkShadow},
        {fsGroove, clBtnShadow, clBtnHighlight}, {fsBump, clBtnHighlight, clBtnShadow},
        {fsLowered, clBtnShadow, clBtnHighlight}, {fsButtonDown, clNone, clNone},
        {fsRaised, cl3DDkShadow, clBtnFace},     {fsButtonUp, clNone, clNone},
        {fsStatus, clBtnShadow, clBtnHighlight}, {fsPopup, clBtnHighlight, clBtnShadow},
        {fsFlatBold, clBtnShadow, clBtnShadow},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ULFrameColor[row.style], row.upperLeft) << row.style;
        EXPECT_EQ(LRFrameColor[row.style], row.lowerRight) << row.style;
    }
}

// All four checks use the middle row y = 5. With true, DrawCtl3DBorder draws an outer ring of
// shadow (left) and highlight (right) and an inner ring of 3D dark shadow and 3D light.
// DrawColorButtonBorder with false shades both rings from the given colour: lighter by 100 and
// darker by 100 outside, lighter by 40 and darker by 50 inside.
TEST_F(DrawingTest, ThreeDBordersUseOuterThenInnerRing) {
    DrawCtl3DBorder(canvas, TRect(0, 0, 10, 10), true);
    EXPECT_EQ(At(0, 5), Rgb(clBtnShadow));
    EXPECT_EQ(At(9, 5), Rgb(clBtnHighlight));
    EXPECT_EQ(At(1, 5), Rgb(cl3DDkShadow));
    EXPECT_EQ(At(8, 5), Rgb(cl3DLight));
    DrawColorButtonBorder(canvas, TRect(0, 0, 10, 10), 0x808080, false);
    EXPECT_EQ(At(0, 5), LighterColor(0x808080, 100));
    EXPECT_EQ(At(9, 5), DarkerColor(0x808080, 100));
    EXPECT_EQ(At(1, 5), LighterColor(0x808080, 40));
    EXPECT_EQ(At(8, 5), DarkerColor(0x808080, 50));
}

// On 10 x 10 the rounded line leaves (0, 0) and (0, 1) as Paper, starts at (0, 2) and fills the
// diagonal corner pixel (1, 1); the inside is two pixels in, (2, 2, 8, 8). The focus border sets
// alternate pixels: (0, 1) and (1, 0) are drawn, (0, 2) is not. Its drawn pixels are compared with
// 0, the RGB value of black.
TEST_F(DrawingTest, RoundedAndFocusBordersCutTheirCorners) {
    EXPECT_EQ(DrawRoundedFlatBorder(canvas, TRect(0, 0, 10, 10), clRed, AllSides),
              TRect(2, 2, 8, 8));
    EXPECT_EQ(At(0, 0), Paper);
    EXPECT_EQ(At(0, 1), Paper);
    EXPECT_EQ(At(0, 2), clRed);
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(8, 8), clRed);
    Reset(10, 10);
    DrawFocusBorder(canvas, TRect(0, 0, 10, 10));
    EXPECT_EQ(At(0, 1), 0);
    EXPECT_EQ(At(0, 2), Paper);
    EXPECT_EQ(At(1, 0), 0);
    EXPECT_EQ(At(9, 9), 0);
}

// On (0, 0, 8, 8): the rounded line leaves two pixels at each end of a drawn side next to another
// drawn side and puts a corner pixel inside; the focus border sets every second pixel black.
TEST_F(DrawingTest, RoundedAndFocusBorderMaps) {
    // Rounded on 8 x 8 with all sides: each side leaves two pixels at each end, and a diagonal
    // pixel such as (1, 1) closes each corner; inside (2, 2, 6, 6). With only left and top drawn,
    // the top line runs on to x = 7 because no right side meets it, and the inside is (2, 2, 8,
    // 8).
    const SidesMap cases[] = {
        {"rounded, all sides", AllSides, TRect(2, 2, 6, 6),
         {"..XXXX..", ".X....X.", "X......X", "X......X", "X......X", "X......X", ".X....X.",
          "..XXXX.."}},
        {"rounded, left and top", TSides(SideBit(sdLeft) | SideBit(sdTop)), TRect(2, 2, 8, 8),
         {"..XXXXXX", ".X......", "X.......", "X.......", "X.......", "X.......", "X.......",
          "X......."}},
    };
    for (const auto& c : cases) {
        Reset(10, 10);
        EXPECT_EQ(DrawRoundedFlatBorder(canvas, TRect(0, 0, 8, 8), clRed, c.sides), c.inside)
            << c.name;
        ExpectMap(canvas, c.rows, {{'X', clRed}, {'.', Paper}}, c.name);
    }
    // The focus border on 8 x 8 returns (1, 1, 7, 7). The left column is black on odd rows and the
    // top row on odd columns. At the bottom-left, (0, 7) comes from the left column and (1, 7)
    // from the bottom row, which gives the "XX" that starts row 7.
    Reset(10, 10);
    EXPECT_EQ(DrawFocusBorder(canvas, TRect(0, 0, 8, 8)), TRect(1, 1, 7, 7));
    ExpectMap(canvas,
              {".X.X.X.X", "X......X", "........", "X......X", "........", "X......X",
               "........", "XX.X.X.X"},
              {{'X', clBlack}, {'.', Paper}}, "focus");
}

// DrawFrame takes a width and height instead of a rectangle. With a colour other than clWindow,
// fsLowered is shaded from that colour: darker by 50 at x = 0, darker by 100 at x = 1, lighter by
// 100 at x = 19. With clWindow it falls back to the system shadow colour. With fsFlat, x = 0 takes
// the blue argument, x = 1 the yellow one, and x = 2 is left as Paper.
TEST_F(DrawingTest, FrameOfAColouredControlIsShadedFromItsColour) {
    const TColor face = 0x80C0C0;
    DrawFrame(canvas, 20, 20, fsLowered, face, clBlack, AllSides, false);
    EXPECT_EQ(At(0, 5), DarkerColor(face, 50));
    EXPECT_EQ(At(19, 5), LighterColor(face, 100));
    EXPECT_EQ(At(1, 5), DarkerColor(face, 100));
    Reset(20, 20);
    DrawFrame(canvas, 20, 20, fsLowered, clWindow, clBlack, AllSides, false);
    EXPECT_EQ(At(0, 5), Rgb(clBtnShadow));
    Reset(20, 20);
    DrawFrame(canvas, 20, 20, fsFlat, clYellow, clBlue, AllSides, false);
    EXPECT_EQ(At(0, 5), clBlue);
    EXPECT_EQ(At(1, 5), clYellow);
    EXPECT_EQ(At(2, 5), Paper);
}

// Layers on the left: x = 0 is the outer flat line in 0x808080, x = 1..2 is the band of width 2 in
// yellow, x = 3 is the inner status line in black. On the right the inner line sits at x = 16 in
// white. Each side loses 1 + 2 + 1 = 4 pixels, so (0, 0, 20, 20) gives (4, 4, 16, 16).
TEST_F(DrawingTest, InnerOuterBordersStackOuterBandInner) {
    const TRect inside = DrawInnerOuterBorders(
        canvas, TRect(0, 0, 20, 20), fsFlat, fsStatus, 2, AllSides, 1, clYellow, clWhite,
        clBlack, 0x808080, 0, clBlue, clRed, false, false);
    EXPECT_EQ(inside, TRect(4, 4, 16, 16));
    EXPECT_EQ(At(0, 5), 0x808080);
    EXPECT_EQ(At(1, 5), clYellow);
    EXPECT_EQ(At(2, 5), clYellow);
    EXPECT_EQ(At(3, 5), clBlack);
    EXPECT_EQ(At(16, 5), clWhite);
}

// The soft ring leaves its corners alone and is drawn on all four sides whatever sides say.
TEST_F(DrawingTest, SoftFlatRingLeavesItsCorners) {
    // The same ring is checked both from DrawSoftFlatBorder and from DrawInnerOuterBorders with
    // soft flat drawing requested. In the second path only the left side is passed, yet all four
    // sides must be drawn. Both paths must return (1, 1, 9, 9).
    for (const bool viaInnerBorder : {false, true}) {
        Reset(20, 20);
        const TRect inside =
            viaInnerBorder
                ? DrawInnerOuterBorders(canvas, TRect(0, 0, 10, 10), fsNone, fsFlat, 0,
                                        SideBit(sdLeft), 1, clYellow, clWhite, clBlack, clRed, 0,
                                        clBlue, clBlue, false, true)
                : DrawSoftFlatBorder(canvas, TRect(0, 0, 10, 10), clRed);
        EXPECT_EQ(inside, TRect(1, 1, 9, 9)) << viaInnerBorder;
        // The two pixels next to each corner along every side carry the ring colour. The four
        // corners, the inner diagonal (1, 1) and the point (10, 5) beyond the rectangle must stay
        // Paper.
        for (const TPoint& p : {TPoint(0, 1), TPoint(0, 8), TPoint(1, 0), TPoint(8, 0),
                                TPoint(9, 1), TPoint(9, 8), TPoint(1, 9), TPoint(8, 9)})
            EXPECT_EQ(At(p.X, p.Y), clRed) << viaInnerBorder << " " << p.X << "," << p.Y;
        for (const TPoint& p : {TPoint(0, 0), TPoint(9, 0), TPoint(0, 9), TPoint(9, 9),
                                TPoint(1, 1), TPoint(10, 5)})
            EXPECT_EQ(At(p.X, p.Y), Paper) << viaInnerBorder << " " << p.X << "," << p.Y;
    }
}

// Each case gives the bar length, the segments requested and the percent, then the expected x of
// the first segment, the segment width, the number lit and the number drawn. For example, 120
// pixels with 10 segments at 30% gives ten segments 12 wide with 3 lit. Percent is clamped: 150
// lights all 10 and -5 lights none. With 0 segments, one 60-pixel segment is lit at 100% and unlit
// at 50%.
TEST_F(DrawingTest, LedBarSegmentsAndClamping) {
    struct Case {
        int length, segments, percent;
        int firstSegmentX, segmentWidth, lit, count;
    };
    const Case cases[] = {{60, 20, 50, 0, 6, 5, 10}, {65, 20, 100, 2, 6, 10, 10},
                          {60, 20, 150, 0, 6, 10, 10}, {60, 20, -5, 0, 6, 0, 10},
                          {120, 10, 30, 0, 12, 3, 10}, {60, 0, 100, 0, 60, 1, 1},
                          {60, 0, 50, 0, 60, 0, 1}};
    for (const Case& c : cases) {
        // The bitmap is two pixels wider than the bar, so any spill past the bar's right edge
        // would be drawn on Paper.
        Reset(c.length + 2, 10);
        DrawLEDBar(canvas, TRect(0, 0, c.length, 10), orHorizontal, clLime, clBlack, c.segments,
                   c.percent, false, false);
        for (int i = 0; i < c.count; ++i) {
            // The sample point is 2 pixels into a segment: past its one-pixel outline and into its
            // fill.
            const int inside = c.firstSegmentX + i * c.segmentWidth + 2;
            EXPECT_EQ(At(inside, 5), i < c.lit ? clLime : clBlack)
                << c.length << "/" << c.percent << " segment " << i;
        }
    }
}

// 65 pixels, 20 segments: 10 segments of 6, margin 2. The end margins are filled in the back
// colour; each segment is a rectangle outlined in the back colour and filled in the bar colour.
TEST_F(DrawingTest, LedBarRowPixelByPixel) {
    // Row layout: "BB" is the left margin, then ten segments each drawn "BLLLLB" (outline, four
    // fill pixels, outline), then "BBB" as the right margin, since 2 + 60 + 3 = 65. Pixel 65 lies
    // outside the bar and stays Paper. The top and bottom rows are all back colour because they
    // hold the segments' outlines.
    Reset(66, 10);
    DrawLEDBar(canvas, TRect(0, 0, 65, 10), orHorizontal, clLime, clBlack, 20, 100, false, false);
    std::string expected = "BB";
    for (int i = 0; i < 10; ++i) expected += "BLLLLB";
    expected += "BBB.";
    std::vector<std::string> rows(10, expected);
    rows.front() = rows.back() = std::string(65, 'B') + ".";
    ExpectMap(canvas, rows, {{'B', clBlack}, {'L', clLime}, {'.', Paper}});
}

// 25% of 100 pixels fills x = 0..24 in the bar colour, so x = 25 already shows the back colour.
// The vertical bar fills from the bottom: on a bar 10 high, 50% lights rows 5..9 and leaves row 4
// in the back colour.
TEST_F(DrawingTest, PercentBarFillsItsShare) {
    Reset(100, 10);
    DrawPercentBar(canvas, TRect(0, 0, 100, 10), orHorizontal, clBlue, clWhite, 25, false, false);
    EXPECT_EQ(At(24, 5), clBlue);
    EXPECT_EQ(At(25, 5), clWhite);
    DrawPercentBar(canvas, TRect(0, 0, 100, 10), orHorizontal, clBlue, clWhite, 100, false, false);
    EXPECT_EQ(At(99, 5), clBlue);
    DrawPercentBar(canvas, TRect(0, 0, 100, 10), orVertical, clRed, clWhite, 50, false, false);
    EXPECT_EQ(At(50, 5), clRed);
    EXPECT_EQ(At(50, 4), clWhite);
}

// The colours in order are frame, check, fill, focus, disabled, hot light, hot and read-only.
// Grayed and disabled: frame black, interior in the disabled silver, and the grayed box from (3,
// 3) to (9, 9) in the system shadow colour. Checked and read-only: the mark pixels are red and the
// rest of the interior takes the read-only aqua.
TEST_F(DrawingTest, CheckBoxGlyph) {
    TUiGlyphColors colors = {clBlack, clRed, clWhite, clYellow, clSilver, clWhite, clBlue, clAqua};
    DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbGrayed, bdsDisabled, false, htsFrame, colors,
                 false, false);
    EXPECT_EQ(At(0, 0), clBlack);
    EXPECT_EQ(At(2, 2), clSilver);
    EXPECT_EQ(At(3, 3), Rgb(clBtnShadow));
    EXPECT_EQ(At(9, 9), Rgb(clBtnShadow));
    EXPECT_EQ(At(10, 10), clSilver);
    DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbChecked, bdsNormal, false, htsFrame, colors,
                 true, false);
    EXPECT_EQ(At(3, 5), clRed);
    EXPECT_EQ(At(3, 8), clAqua);
    EXPECT_EQ(At(6, 8), clRed);
    EXPECT_EQ(At(9, 3), clRed);
    EXPECT_EQ(At(9, 6), clAqua);
}

TEST_F(DrawingTest, RadioGlyphWithoutFullColour) {
    // FullColorSupported is a global flag, so it is saved and restored right after drawing;
    // otherwise the setting would carry over into later tests.
    const bool saved = FullColorSupported;
    FullColorSupported = false;
    TUiGlyphColors colors = {clBlack, clRed, clWhite, clYellow, clSilver, clWhite, clBlue, clAqua};
    DrawRadioButton(canvas, TRect(0, 0, 13, 13), true, bdsNormal, false, htsFrame, colors, clLime,
                    false, clFuchsia, false, false);
    FullColorSupported = saved;
    EXPECT_EQ(At(0, 0), clLime);      // outside corner
    EXPECT_EQ(At(6, 0), clBlack);     // ring
    EXPECT_EQ(At(5, 1), clSilver);    // inner shading
    EXPECT_EQ(At(6, 6), clRed);       // dot
    EXPECT_EQ(At(3, 3), clWhite);     // fill
}

}  // namespace

namespace {

// A glyph drawn with a null pen leaves the brush colour as it found it and the pen solid.
void ExpectGlyphStateRestored(TCanvas* canvas) {
    // Callers set the brush to clRed before drawing, so this check shows the glyph put back the
    // caller's brush colour.
    EXPECT_EQ(canvas->Brush()->Color(), clRed);
    EXPECT_EQ(canvas->Pen()->Style(), psSolid);
}

// The first call passes false then true and draws black rows 7, 5, 3 and 1 wide at y = 3..6, tip
// at (5, 6). The second passes true then false and expects the same arrow one pixel right and one
// down in the shadow colour: the tip moves to (6, 7) and (5, 7) stays Paper.
TEST_F(DrawingTest, ClassicArrowsAreRowsOfPixelsAroundTheCentre) {
    // 11 x 10: centre (5, 4), the height being even; the drop-down arrow sits 2 lower.
    canvas->Brush()->SetColor(clRed);
    DrawDropDownArrow(canvas, TRect(0, 0, 11, 10), uiWindows95, false, true);
    ExpectGlyphStateRestored(canvas);
    for (const TPoint& p : {TPoint(5, 6), TPoint(4, 5), TPoint(6, 5), TPoint(2, 3), TPoint(8, 3)})
        EXPECT_EQ(At(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    for (const TPoint& p : {TPoint(4, 6), TPoint(5, 7), TPoint(1, 3), TPoint(9, 3), TPoint(5, 2)})
        EXPECT_EQ(At(p.X, p.Y), Paper) << p.X << "," << p.Y;

    Reset(20, 20);
    DrawDropDownArrow(canvas, TRect(0, 0, 11, 10), uiWindows95, true, false);
    EXPECT_EQ(At(6, 7), Rgb(clBtnShadow)) << "pressed: one right and one down, disabled grey";
    EXPECT_EQ(At(5, 7), Paper);
    EXPECT_EQ(At(3, 4), Rgb(clBtnShadow));
}

// Each case names the points that must be black ink and the points that must stay Paper. The
// pressed down arrow is the plain one shifted by (1, 1): tip (5, 6) becomes (6, 7) and base ends
// (2, 3) and (8, 3) become (3, 4) and (9, 4).
TEST_F(DrawingTest, ClassicSpinArrowsPointTheirWay) {
    // 11 x 11: centre (5, 5).
    struct Case {
        TDirection direction;
        bool down;
        std::vector<TPoint> ink, paper;
    };
    // Up and down arrows share a base 7 wide from x = 2 to 8. Left and right arrows share a column
    // 7 high from y = 2 to 8. The Paper points sit just past each tip and end.
    const Case cases[] = {
        {dirUp, false, {{5, 3}, {2, 6}, {8, 6}}, {{4, 3}, {1, 6}, {5, 7}, {5, 2}}},
        {dirDown, false, {{5, 6}, {2, 3}, {8, 3}}, {{5, 7}, {1, 3}, {4, 6}}},
        {dirLeft, false, {{3, 5}, {6, 2}, {6, 8}}, {{3, 4}, {2, 5}, {6, 1}, {7, 5}}},
        {dirRight, false, {{6, 5}, {3, 2}, {3, 8}}, {{6, 4}, {7, 5}, {2, 5}, {3, 1}}},
        {dirDown, true, {{6, 7}, {3, 4}, {9, 4}}, {{6, 8}, {2, 4}}},
    };
    for (const Case& c : cases) {
        Reset(20, 20);
        canvas->Brush()->SetColor(clRed);
        DrawSpinArrow(canvas, TRect(0, 0, 11, 11), uiWindows95, c.direction, c.down, true);
        ExpectGlyphStateRestored(canvas);
        for (const TPoint& p : c.ink)
            EXPECT_EQ(At(p.X, p.Y), clBlack) << c.direction << " " << p.X << "," << p.Y;
        for (const TPoint& p : c.paper)
            EXPECT_EQ(At(p.X, p.Y), Paper) << c.direction << " " << p.X << "," << p.Y;
    }
}

// The classic arrows whole: rows of 1, 3, 5 and 7 pixels. The drop-down arrow on 11 x 10 has its
// tip at (5, 4 + 2); the spin arrows on 11 x 11 sit one lower (up, down) or two left (left,
// right) of the centre (5, 5).
TEST_F(DrawingTest, ClassicArrowMaps) {
    const struct {
        const char* name;
        bool dropDown;
        TDirection direction;
        int height;
        std::vector<std::string> rows;
    } cases[] = {
        {"drop-down", true, dirDown, 10,
         {"...........", "...........", "...........", "..XXXXXXX..", "...XXXXX...", "....XXX....",
          ".....X.....", "...........", "...........", "..........."}},
        {"up", false, dirUp, 11,
         {"...........", "...........", "...........", ".....X.....", "....XXX....", "...XXXXX...",
          "..XXXXXXX..", "...........", "...........", "...........", "..........."}},
        {"down", false, dirDown, 11,
         {"...........", "...........", "...........", "..XXXXXXX..", "...XXXXX...", "....XXX....",
          ".....X.....", "...........", "...........", "...........", "..........."}},
        {"left", false, dirLeft, 11,
         {"...........", "...........", "......X....", ".....XX....", "....XXX....", "...XXXX....",
          "....XXX....", ".....XX....", "......X....", "...........", "..........."}},
        {"right", false, dirRight, 11,
         {"...........", "...........", "...X.......", "...XX......", "...XXX.....", "...XXXX....",
          "...XXX.....", "...XX......", "...X.......", "...........", "..........."}},
    };
    // Each case gets a fresh 12 x 12 bitmap. The map covers the full rectangle, so any stray pixel
    // shows up as an X where a dot is expected.
    for (const auto& c : cases) {
        Reset(12, 12);
        const TRect rect(0, 0, 11, c.height);
        if (c.dropDown)
            DrawDropDownArrow(canvas, rect, uiWindows95, false, true);
        else
            DrawSpinArrow(canvas, rect, uiWindows95, c.direction, false, true);
        ExpectMap(canvas, c.rows, {{'X', clBlack}, {'.', Paper}}, c.name);
    }
}

// The XP chevron's colour is not fixed by the test. It is read from (8, 10) and must differ from
// Paper, and the other inked points must match it. (8, 6) above the chevron and (8, 12) past its
// tip stay Paper. The classic close cross inks its centre (8, 7) and the diagonal ends, while the
// mid-points of the edges, such as (8, 4) and (12, 7), stay Paper.
TEST_F(DrawingTest, XpArrowsAndCloseCrossAreFilledPolygons) {
    // 16 x 16: centre (8, 7). The drop-down chevron's tip is 4 lower, at (8, 11).
    DrawDropDownArrow(canvas, TRect(0, 0, 16, 16), uiWindowsXP, false, true);
    const TColor ink = At(8, 10);
    EXPECT_NE(ink, Paper);
    for (const TPoint& p : {TPoint(5, 6), TPoint(11, 6), TPoint(8, 9)})
        EXPECT_EQ(At(p.X, p.Y), ink) << p.X << "," << p.Y;
    for (const TPoint& p : {TPoint(8, 6), TPoint(8, 12), TPoint(2, 8)})
        EXPECT_EQ(At(p.X, p.Y), Paper) << p.X << "," << p.Y;

    Reset(20, 20);
    canvas->Brush()->SetColor(clRed);
    DrawCloseX(canvas, TRect(0, 0, 16, 16), uiWindows95, false, true);
    ExpectGlyphStateRestored(canvas);
    for (const TPoint& p : {TPoint(8, 7), TPoint(11, 4), TPoint(5, 10), TPoint(5, 4)})
        EXPECT_EQ(At(p.X, p.Y), clBlack) << p.X << "," << p.Y;
    for (const TPoint& p : {TPoint(8, 4), TPoint(12, 7), TPoint(8, 10), TPoint(4, 7)})
        EXPECT_EQ(At(p.X, p.Y), Paper) << p.X << "," << p.Y;
}

// Whether any pixel of `rect` has colour `color`.
bool Holds(TCanvas* canvas, const TRect& rect, TColor color) {
    // Scans rows from top to bottom with exclusive Right and Bottom and stops at the first match.
    // An empty rectangle scans nothing and returns false.
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            if (canvas->Pixels(x, y) == color) return true;
    return false;
}

// At 50% the bar ends at x = 50, so the text's left half must show white pixels and its right half
// blue ones. At 100% the bar covers everything and no Paper may remain. When transparent, the part
// past the bar stays Paper, and the brush style must be solid again afterwards.
TEST_F(DrawingTest, PercentTextChangesColourWhereTheBarEnds) {
    Reset(100, 20);
    DrawPercentBar(canvas, TRect(0, 0, 100, 20), orHorizontal, clBlue, clWhite, 50, true, false);
    // "50%" is centred on x = 50: its left half white on the bar, its right half blue on white.
    EXPECT_TRUE(Holds(canvas, TRect(30, 0, 50, 20), clWhite));
    EXPECT_TRUE(Holds(canvas, TRect(50, 0, 70, 20), clBlue));
    EXPECT_EQ(At(1, 1), clBlue);
    EXPECT_EQ(At(98, 1), clWhite);

    Reset(100, 20);
    DrawPercentBar(canvas, TRect(0, 0, 100, 20), orHorizontal, clBlue, clWhite, 100, true, false);
    EXPECT_TRUE(Holds(canvas, TRect(30, 0, 70, 20), clWhite)) << "the text on the full bar";
    EXPECT_FALSE(Holds(canvas, TRect(0, 0, 100, 20), Paper));

    Reset(100, 20);
    DrawPercentBar(canvas, TRect(0, 0, 100, 20), orHorizontal, clBlue, clWhite, 50, true, true);
    EXPECT_EQ(At(98, 1), Paper) << "a transparent bar leaves the rest";
    EXPECT_TRUE(Holds(canvas, TRect(50, 0, 70, 20), clBlue));
    EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
}

// x = 0 is where the bar's run starts and x = 50 is where the rest's run starts, both expected
// exactly. The far ends are not exact, so x = 49 and x = 99 only bound a single channel: bits
// 16..23 near full for the bar, the low byte near zero for the rest.
TEST_F(DrawingTest, GradientPercentBarShadesTheBarAndTheRest) {
    Reset(100, 10);
    DrawGradientPercentBar(canvas, TRect(0, 0, 100, 10), orHorizontal, clRed, clBlue, clWhite,
                           clBlack, gdVerticalEnd, 50, false, false);
    // Each run steps from its far end: its near end lies within a truncated step of the start.
    EXPECT_EQ(At(0, 5), 0x0000FE);
    EXPECT_EQ(At(50, 5), 0xFEFEFE);
    EXPECT_GT(At(49, 5) >> 16 & 0xFF, 0xF0u) << "the bar ends near its stop colour";
    EXPECT_LT(At(99, 5) & 0xFF, 0x10u) << "the rest ends near black";

    Reset(100, 10);
    // Transparent with text: the bar keeps its gradient, the rest is left as Paper, and the
    // percent text drawn over the rest takes the bar's start colour.
    DrawGradientPercentBar(canvas, TRect(0, 0, 100, 10), orHorizontal, clRed, clBlue, clWhite,
                           clBlack, gdVerticalEnd, 50, true, true);
    EXPECT_EQ(At(0, 1), 0x0000FE);
    EXPECT_EQ(At(98, 1), Paper);
    EXPECT_TRUE(Holds(canvas, TRect(50, 0, 70, 10), clRed)) << "the text over the rest";
    EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
}

// The first three draws reuse one canvas, each over the same area. vsClassic draws nothing.
// vsGradient with custom colours runs from white at the top to nearly black at the bottom. vsWinXP
// drawn bottom to top puts black at the top. With gcsSystem the top row must come within 1 per
// channel of the start colour GetGradientGroupBarColors reports. Without full colour nothing is
// drawn.
TEST_F(DrawingTest, GroupBarBackgroundRunsDownOrUpUnlessClassic) {
    const bool saved = FullColorSupported;
    FullColorSupported = true;
    DrawGroupBarBackground(canvas, TRect(0, 0, 20, 20), vsClassic, gcsCustom, gpTopToBottom,
                           clWhite, clBlack);
    EXPECT_EQ(At(5, 0), Paper);
    DrawGroupBarBackground(canvas, TRect(0, 0, 20, 20), vsGradient, gcsCustom, gpTopToBottom,
                           clWhite, clBlack);
    EXPECT_EQ(At(5, 0), clWhite);
    EXPECT_LT(At(5, 19) & 0xFF, 0x10u);
    DrawGroupBarBackground(canvas, TRect(0, 0, 20, 20), vsWinXP, gcsCustom, gpBottomToTop,
                           clWhite, clBlack);
    EXPECT_EQ(At(5, 0), clBlack) << "without visual styles the XP look takes the gradient";
    Reset(20, 20);
    TColor start, stop;
    GetGradientGroupBarColors(gcsSystem, start, stop);
    DrawGroupBarBackground(canvas, TRect(0, 0, 20, 20), vsGradient, gcsSystem, gpTopToBottom,
                           clWhite, clBlack);
    const TColor top = At(5, 0), expected = Rgb(start);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(top >> shift & 0xFF), int(expected >> shift & 0xFF), 1)
            << "other colour styles take the group bar colours";
    Reset(20, 20);
    FullColorSupported = false;
    DrawGroupBarBackground(canvas, TRect(0, 0, 20, 20), vsGradient, gcsCustom, gpTopToBottom,
                           clWhite, clBlack);
    FullColorSupported = saved;
    EXPECT_EQ(At(5, 0), Paper);
}

// The ring is two pixels wide: x = 0 is the start colour, x = 1 and x = 8 are drawn, and x = 2 and
// (7, 7) stay Paper. Filling the whole rectangle afterwards must reach (5, 5), which shows the
// drawing left no clip region in place. Without full colour nothing is drawn.
TEST_F(DrawingTest, HighlightBoxIsATwoPixelGradientRing) {
    const bool saved = FullColorSupported;
    FullColorSupported = true;
    DrawHighlightBox(canvas, TRect(0, 0, 10, 10), gdVerticalEnd, clWhite, clBlack);
    EXPECT_EQ(At(0, 5), clWhite);
    EXPECT_NE(At(1, 5), Paper);
    EXPECT_NE(At(8, 5), Paper);
    EXPECT_EQ(At(2, 5), Paper);
    EXPECT_EQ(At(7, 7), Paper);
    canvas->Brush()->SetColor(clLime);
    canvas->FillRect(TRect(0, 0, 10, 10));
    EXPECT_EQ(At(5, 5), clLime) << "the clipping is reset afterwards";
    Reset(20, 20);
    FullColorSupported = false;
    DrawHighlightBox(canvas, TRect(0, 0, 10, 10), gdVerticalEnd, clWhite, clBlack);
    FullColorSupported = saved;
    EXPECT_EQ(At(0, 5), Paper);
}

// With size 4 each corner bracket has arms 4 pixels long, covering offsets 0..3 from its corner: x
// = 3 and 16 are red, while x = 4 and 15 stay Paper. The inside returned is one pixel in on every
// side.
TEST_F(DrawingTest, BoxCornersAreBracketsOfTheirSize) {
    EXPECT_EQ(DrawBoxCorners(canvas, TRect(0, 0, 20, 20), clRed, 4), TRect(1, 1, 19, 19));
    for (const TPoint& p : {TPoint(0, 0), TPoint(0, 3), TPoint(3, 0), TPoint(16, 0),
                            TPoint(19, 3), TPoint(19, 16), TPoint(19, 19), TPoint(16, 19),
                            TPoint(3, 19), TPoint(0, 16)})
        EXPECT_EQ(At(p.X, p.Y), clRed) << p.X << "," << p.Y;
    for (const TPoint& p : {TPoint(0, 4), TPoint(4, 0), TPoint(15, 0), TPoint(19, 4),
                            TPoint(19, 15), TPoint(15, 19), TPoint(4, 19), TPoint(0, 15)})
        EXPECT_EQ(At(p.X, p.Y), Paper) << p.X << "," << p.Y;
}

// Counts red and Paper pixels along the top row. More than 5 of each means the line is dotted
// rather than solid. On the right side the dots alternate, so one of two neighbouring rows must be
// red. Afterwards the brush is solid and the pen is left dotted.
TEST_F(DrawingTest, DashedBorderIsADottedOutline) {
    EXPECT_EQ(DrawDashedBorder(canvas, TRect(0, 0, 20, 20), clRed), TRect(1, 1, 19, 19));
    int red = 0, paper = 0;
    for (int x = 0; x < 20; ++x) {
        red += At(x, 0) == clRed;
        paper += At(x, 0) == Paper;
    }
    EXPECT_GT(red, 5);
    EXPECT_GT(paper, 5) << "dotted, not solid";
    EXPECT_TRUE(At(19, 10) == clRed || At(19, 11) == clRed) << "the right side";
    EXPECT_EQ(At(10, 10), Paper) << "the inside is left";
    EXPECT_EQ(canvas->Brush()->Style(), bsSolid);
    EXPECT_EQ(canvas->Pen()->Style(), psDot);
}

// With depth 2 on white, the first ring, at y = 10 below and x = 10 to the right, blends black in
// at 128; the second ring, at 11, blends it in at 64. Along the bottom the first ring starts at 0
// + 2 * 2 - 1 = 3, so x = 2 stays white. The interior and y = 12 stay white.
TEST_F(DrawingTest, DropShadowFadesOutwardBelowAndRight) {
    Reset(20, 20);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 20, 20));
    DrawDropShadow(canvas, TRect(0, 0, 10, 10), 2, clBlack);
    const TColor inner = BlendColors(clBlack, clWhite, 128), outer = BlendColors(clBlack, clWhite, 64);
    EXPECT_EQ(At(5, 10), inner);
    EXPECT_EQ(At(5, 11), outer);
    EXPECT_EQ(At(10, 5), inner);
    EXPECT_EQ(At(11, 5), outer);
    EXPECT_EQ(At(3, 10), inner) << "the first ring starts at L + 2 depth - 1";
    EXPECT_EQ(At(2, 10), clWhite);
    EXPECT_EQ(At(4, 11), outer) << "the second ring starts at L + 2 depth - 2";
    EXPECT_EQ(At(1, 11), clWhite);
    EXPECT_EQ(At(5, 5), clWhite);
    EXPECT_EQ(At(5, 12), clWhite);
}

// In full colour the ring's pixels blend the frame colour with what lies next to them. On row 0, x
// = 3 blends with the outside lime at 40, x = 4 at 128, and x = 5 is the frame lightened by 10. On
// row 1 the frame blends into the white fill at 128, 80 and 40. The dot's edge (5, 4) blends red
// into the fill at 153.
TEST_F(DrawingTest, RadioGlyphInFullColourBlendsItsRing) {
    const bool saved = FullColorSupported;
    FullColorSupported = true;
    TUiGlyphColors colors = {clBlack, clRed, clWhite, clYellow, clSilver, clWhite, clBlue, clAqua};
    DrawRadioButton(canvas, TRect(0, 0, 13, 13), true, bdsNormal, false, htsFrame, colors, clLime,
                    false, clFuchsia, false, false);
    FullColorSupported = saved;
    EXPECT_EQ(At(0, 0), clLime);
    EXPECT_EQ(At(4, 0), BlendColors(clBlack, clLime, 128));
    EXPECT_EQ(At(3, 0), BlendColors(clBlack, clLime, 40));
    EXPECT_EQ(At(5, 0), LighterColor(clBlack, 10));
    EXPECT_EQ(At(4, 1), BlendColors(clBlack, clWhite, 128));
    EXPECT_EQ(At(5, 1), BlendColors(clBlack, clWhite, 80));
    EXPECT_EQ(At(6, 1), BlendColors(clBlack, clWhite, 40));
    EXPECT_EQ(At(6, 6), clRed);
    EXPECT_EQ(At(5, 4), BlendColors(clRed, clWhite, 153));
}

// The hot interior gradient runs over the whole glyph bitmap; only the centre and its crosses are
// kept out of it.
TEST_F(DrawingTest, RadioHotInteriorGradientSpansTheWholeGlyph) {
    // The expected colours come from PaintGradient over the full 26 x 26 area on a separate
    // bitmap. Exact matches at points all over the glyph show that the hot gradient spans the
    // whole bitmap. The centre (6, 6), its crosses (6, 3) and (3, 6), and (8, 8) keep the fill
    // colour, which is yellow here.
    const bool saved = FullColorSupported;
    FullColorSupported = true;
    Reset(26, 26);
    TBitmap expected;
    expected.SetPixelFormat(pf24bit);
    expected.SetSize(26, 26);
    PaintGradient(expected.Canvas(), TRect(0, 0, 26, 26), gdDiagonalDown, clWhite, clBlue);
    TUiGlyphColors colors = {clBlack, clRed, clYellow, clYellow, clSilver, clWhite, clBlue, clAqua};
    DrawRadioButton(canvas, TRect(0, 0, 26, 26), false, bdsHot, false, htsInterior, colors, clLime,
                    false, clFuchsia, false, false);
    FullColorSupported = saved;
    for (const TPoint& p : {TPoint(3, 3), TPoint(9, 3), TPoint(20, 20), TPoint(13, 2)})
        EXPECT_EQ(At(p.X, p.Y), expected.Canvas()->Pixels(p.X, p.Y)) << p.X << "," << p.Y;
    for (const TPoint& p : {TPoint(6, 6), TPoint(6, 3), TPoint(3, 6), TPoint(8, 8)})
        EXPECT_EQ(At(p.X, p.Y), clYellow) << "kept out: " << p.X << "," << p.Y;
}

// The radio glyph pixel by pixel: corners in the outside colour, the ring of frame (F), light (L)
// and edge pixels, the inner shading and the dot.
// - Without full colour: the edge pixels take the frame colour and the control's colour, the light
//   pixels the frame colour, the shading the frame colour and silver.
// - Hot with the frame style in full colour: the hot colour frames the glyph, the edge pixels
//   blend it with the control's colour (a 128, b 40), the light pixels are 10 lighter, the crosses
//   of the ring are light and the shading blends it into the fill (p 150, q 80); the dot's edge
//   (E) blends the dot colour with the fill at (4, 4).
// - Transparent in full colour, unchecked: the corners and every edge pixel take the transparent
//   colour; the shading blends the frame into the fill (r 128, s 80, t 40).
TEST_F(DrawingTest, RadioGlyphMaps) {
    // Every colour differs from the others, so each legend letter maps to exactly one pixel
    // colour.
    const TColor frame = 0x102030, hot = 0x204080, dot = 0x0000C0, fill = 0xF0E0D0;
    const TColor outside = 0x00C000;
    const TUiGlyphColors colors = {frame, dot, fill, clYellow, clGray, clWhite, hot, clAqua};
    const struct {
        const char* name;
        bool full, checked, transparent;
        TUiButtonDisplayState display;
        std::vector<std::string> rows;
        std::vector<std::pair<char, TColor>> legend;
    } cases[] = {
        {"without full colour", false, true, false, bdsNormal,
         {"OOOOFFFFFOOOO", "OOFFFSWSFFFOO", "OFFSWWWWWSFFO", "OFSWWWWWWWSFO", "FFWWWDDDWWWFF",
          "FSWWDDDDDWWSF", "FWWWDDDDDWWWF", "FSWWDDDDDWWSF", "FFWWWDDDWWWFF", "OFSWWWWWWWSFO",
          "OFFSWWWWWSFFO", "OOFFFSWSFFFOO", "OOOOFFFFFOOOO"},
         {{'O', outside}, {'F', frame}, {'S', clSilver}, {'W', fill}, {'D', dot}}},
        {"hot frame in full colour", true, true, false, bdsHot,
         {"OOObaLFLabOOO", "OOaFFLLLFFaOO", "OaLpqWWWqpLaO", "bFpWWWWWWWpFb", "aFqWWEDEWWqFa",
          "LLWWEDDDEWWLL", "FLWWDDDDDWWLF", "LLWWEDDDEWWLL", "aFqWWEDEWWqFa", "bFpWWWWWWWpFb",
          "OaLpqWWWqpLaO", "OOaFFLLLFFaOO", "OOObaLFLabOOO"},
         {{'O', outside},
          {'F', hot},
          {'L', LighterColor(hot, 10)},
          {'a', BlendColors(hot, outside, 128)},
          {'b', BlendColors(hot, outside, 40)},
          {'p', BlendColors(hot, fill, 150)},
          {'q', BlendColors(hot, fill, 80)},
          {'W', fill},
          {'D', dot},
          {'E', BlendColors(dot, fill, 153)}}},
        {"transparent in full colour", true, false, true, bdsNormal,
         {"OOOOOLFLOOOOO", "OOOFrstsrFOOO", "OOLsWWWWWsLOO", "OFsWWWWWWWsFO", "OrWWWWWWWWWrO",
          "LsWWWWWWWWWsL", "FtWWWWWWWWWtF", "LsWWWWWWWWWsL", "OrWWWWWWWWWrO", "OFsWWWWWWWsFO",
          "OOLsWWWWWsLOO", "OOOFrstsrFOOO", "OOOOOLFLOOOOO"},
         {{'O', outside},
          {'F', frame},
          {'L', LighterColor(frame, 10)},
          {'r', BlendColors(frame, fill, 128)},
          {'s', BlendColors(frame, fill, 80)},
          {'t', BlendColors(frame, fill, 40)},
          {'W', fill}}},
    };
    const bool saved = FullColorSupported;
    // The flag is set per case and restored right after drawing, before the map is checked.
    for (const auto& c : cases) {
        Reset(20, 20);
        FullColorSupported = c.full;
        // Transparent: the transparent colour is the outside one, the control's colour another.
        DrawRadioButton(canvas, TRect(0, 0, 13, 13), c.checked, c.display, false, htsFrame, colors,
                        c.transparent ? clFuchsia : outside, c.transparent, outside, false, false);
        FullColorSupported = saved;
        ExpectMap(canvas, c.rows, c.legend, c.name);
    }
}

// The check mark: three pixels per column from column 3 to 9, inside a one-pixel box.
TEST_F(DrawingTest, CheckMarkMap) {
    // Mark pixels traced from the map: column 3 covers rows 5..7, column 6 rows 6..8, and column 9
    // rows 3..5, three per column, stepping down to column 5 and back up. The frame is the outer
    // one-pixel box, and every other pixel is the fill.
    const TColor frame = 0x102030, check = 0x0000C0, fill = 0xF0E0D0;
    const TUiGlyphColors colors = {frame, check, fill, clYellow, clGray, clWhite, clBlue, clAqua};
    DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbChecked, bdsNormal, false, htsFrame, colors,
                 false, false);
    const std::vector<std::string> rows = {
        "FFFFFFFFFFFFF", "FWWWWWWWWWWWF", "FWWWWWWWWWWWF", "FWWWWWWWWCWWF", "FWWWWWWWCCWWF",
        "FWWCWWWCCCWWF", "FWWCCWCCCWWWF", "FWWCCCCCWWWWF", "FWWWCCCWWWWWF", "FWWWWCWWWWWWF",
        "FWWWWWWWWWWWF", "FWWWWWWWWWWWF", "FFFFFFFFFFFFF"};
    ExpectMap(canvas, rows, {{'F', frame}, {'W', fill}, {'C', check}});
}

// The glyph goes into a bitmap of the rectangle's size: nothing is drawn outside the rectangle.
TEST_F(DrawingTest, RadioGlyphStaysInsideItsRectangle) {
    // The rectangle is 10 x 10 at (2, 2): its top-left pixel takes the outside lime and the ring's
    // top sits at x = 2 + 6. Pixels past the rectangle, at x = 12 and 14 and at y = 14, must stay
    // Paper.
    TUiGlyphColors colors = {clBlack, clRed, clWhite, clYellow, clSilver, clWhite, clBlue, clAqua};
    DrawRadioButton(canvas, TRect(2, 2, 12, 12), false, bdsNormal, false, htsFrame, colors,
                    clLime, false, clFuchsia, false, false);
    EXPECT_EQ(At(2, 2), clLime);
    EXPECT_EQ(At(2 + 6, 2), clBlack) << "the ring's top";
    EXPECT_EQ(At(12, 8), Paper);
    EXPECT_EQ(At(14, 8), Paper) << "the ring's right column lies outside the rectangle";
    EXPECT_EQ(At(8, 14), Paper);
}

}  // namespace

#include "UiCommon.h"
#include "cl_controls.h"

namespace {

// A control that publishes Transparent and counts its invalidations.
class TTransparentProbe : public TGraphicControl {
    // Registered in the test below with a published bool property "Transparent" that reads the
    // transparent field. Invalidate counts each call and then forwards it to the base class.
    CL_COMPONENT_CLASS(TTransparentProbe, TGraphicControl)
public:
    explicit TTransparentProbe(TComponent* owner) : TGraphicControl(owner) {}
    void Invalidate() override {
        ++invalidated;
        TGraphicControl::Invalidate();
    }
    bool transparent = false;
    int invalidated = 0;
};

// Same counter, but without the component class declaration and never registered, so it publishes
// no Transparent property.
class TPlainProbe : public TGraphicControl {
public:
    explicit TPlainProbe(TComponent* owner) : TGraphicControl(owner) {}
    void Invalidate() override {
        ++invalidated;
        TGraphicControl::Invalidate();
    }
    int invalidated = 0;
};

TEST(InvalidateControls, OnlyChildrenPublishingTransparentTrue) {
    // A function-local static, so the property is registered only once even if the test runs again
    // in the same process.
    static const bool registered = [] {
        RegisterProperty(TTransparentProbe::StaticClass(),
                         OrdinalField<TTransparentProbe>("Transparent", pkBool,
                                                         &TTransparentProbe::transparent, 0));
        return true;
    }();
    (void)registered;
    TCustomControl* container = new TCustomControl(nullptr);
    auto* clear = new TTransparentProbe(container);
    auto* opaque = new TTransparentProbe(container);
    auto* plain = new TPlainProbe(container);
    for (TControl* c : std::initializer_list<TControl*>{clear, opaque, plain})
        c->SetParent(container);
    clear->transparent = true;
    // Counters are zeroed after parenting, so only the calls made by InvalidateControls are
    // counted. Only the child whose published Transparent is true may be invalidated: the opaque
    // probe publishes false and the plain probe publishes nothing.
    clear->invalidated = opaque->invalidated = plain->invalidated = 0;
    InvalidateControls(container);
    EXPECT_EQ(clear->invalidated, 1);
    EXPECT_EQ(opaque->invalidated, 0);
    EXPECT_EQ(plain->invalidated, 0);
    container->Free();
}

// Window messages reach the test only through this global, which the window procedure increments
// for each WM_NCPAINT.
int framePaints = 0;

// Every message is passed on to DefWindowProcA, so the window paints and behaves normally; the
// procedure only counts frame paints.
LRESULT CALLBACK FrameCountingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCPAINT) ++framePaints;
    return DefWindowProcA(window, msg, wParam, lParam);
}

// The frame of a window on the screen is painted again at its next update.
TEST(InvalidateWindowFrame, AVisibleWindowsFrameIsPaintedAgain) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &FrameCountingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "UiFrameCountingWindow";
    RegisterClassA(&windowClass);
    // The window is created visible so that its frame gets painted at all.
    HWND window = CreateWindowA("UiFrameCountingWindow", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                10, 120, 80, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    framePaints = 0;
    UpdateWindow(window);
    // A second update with nothing invalid must send no WM_NCPAINT, which shows that the later
    // count comes from InvalidateWindowFrame.
    ASSERT_EQ(framePaints, 0) << "nothing left to paint";
    InvalidateWindowFrame(window, TRect(0, 0, 120, 80));
    UpdateWindow(window);
    EXPECT_GT(framePaints, 0);
    DestroyWindow(window);
}

}  // namespace

namespace {

// The check box's fill by state, focus and read-only, and its hot looks.
TEST_F(DrawingTest, CheckBoxFillFollowsStateFocusAndReadOnly) {
    // Frame, check, fill, focus, disabled, hot light, hot, read-only.
    const TUiGlyphColors colors = {clBlack, clRed, clWhite, clYellow, clSilver,
                                   clWhite, clBlue,  clAqua};
    // Traced from the cases: the read-only colour applies when read-only and not focused, or when
    // read-only and readOnlyOnFocus is set; otherwise focus gives the focus colour. Down darkens
    // the chosen colour by 20, and disabled overrides everything with the disabled colour. (1, 10)
    // is an interior pixel away from the mark; (3, 5) is a mark pixel, which is red except when
    // disabled.
    const struct {
        TUiButtonDisplayState display;
        bool focused, readOnly, readOnlyOnFocus;
        TColor fill;
    } cases[] = {
        {bdsNormal, false, false, false, clWhite},
        {bdsNormal, false, true, false, clAqua},
        {bdsNormal, true, false, false, clYellow},
        {bdsNormal, true, true, false, clYellow},
        {bdsNormal, true, true, true, clAqua},
        {bdsDown, true, true, true, DarkerColor(clYellow, 20)},
        {bdsDisabled, true, true, true, clSilver},
    };
    for (const auto& c : cases) {
        DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbChecked, c.display, c.focused, htsInterior,
                     colors, c.readOnly, c.readOnlyOnFocus);
        EXPECT_EQ(At(1, 10), c.fill) << c.display << c.focused << c.readOnly << c.readOnlyOnFocus;
        EXPECT_EQ(At(3, 5), c.display == bdsDisabled ? Rgb(clBtnShadow) : clRed) << c.display;
    }
    const bool saved = FullColorSupported;
    // A hot frame draws two boxes in the hot colour, at (0, 0) and (1, 1), with the fill from (2,
    // 2). A hot interior keeps the black frame and draws a diagonal ring from the hot light colour
    // (white) to the hot colour (blue). Its low byte is high near (1, 1) and low near (10, 10),
    // and bits 16..23 stay full at (10, 10).
    FullColorSupported = true;
    DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbUnchecked, bdsHot, false, htsFrame, colors, false,
                 false);
    EXPECT_EQ(At(0, 0), clBlue) << "a hot frame takes the hot colour";
    EXPECT_EQ(At(1, 1), clBlue) << "and a second box inside";
    EXPECT_EQ(At(2, 2), clWhite);
    DrawCheckBox(canvas, TRect(0, 0, 13, 13), cbUnchecked, bdsHot, false, htsInterior, colors,
                 false, false);
    FullColorSupported = saved;
    EXPECT_EQ(At(0, 0), clBlack);
    // A diagonal ring from the hot light colour (white) at the top left to the hot colour (blue).
    EXPECT_GT(At(1, 1) & 0xFF, 0xC0u) << "near white";
    EXPECT_LT(At(10, 10) & 0xFF, 0x40u) << "near blue";
    EXPECT_EQ(At(10, 10) >> 16 & 0xFF, 0xFFu);
    EXPECT_EQ(At(5, 5), clWhite) << "inside the ring the fill";
}

}  // namespace

namespace {

// Left column, inner left column, inner right column and right column of each style on a
// 10 x 10 rectangle, by the colour tables: system colours and shades of one colour.
TEST_F(DrawingTest, EveryStyleDrawsItsTableColours) {
    // c is the base colour for the shaded variant; D and L are its darker and lighter shades by
    // the amount in the name. Each case gives the colours expected at columns 0, 1, 8 and 9 of row
    // 5. P marks columns left as Paper by one-pixel styles such as fsFlat and fsStatus.
    const TColor P = Paper, c = 0x808080;
    const TColor D50 = DarkerColor(c, 50), D100 = DarkerColor(c, 100);
    const TColor L50 = LighterColor(c, 50), L100 = LighterColor(c, 100), L40 = LighterColor(c, 40);
    const TColor shadow = Rgb(clBtnShadow), light = Rgb(clBtnHighlight), dark = Rgb(cl3DDkShadow);
    const TColor light3D = Rgb(cl3DLight), text = Rgb(clBtnText);
    const struct {
        TFrameStyleEx style;
        TColor system[4], shaded[4];
    } cases[] = {
        {fsFlat, {dark, P, P, dark}, {D50, P, P, D50}},
        {fsGroove, {shadow, light, shadow, light}, {D50, L100, D50, L100}},
        {fsBump, {light, shadow, light, shadow}, {L100, D50, L100, D50}},
        {fsLowered, {shadow, dark, light3D, light}, {D50, D100, L50, L100}},
        {fsButtonDown, {text, shadow, shadow, text}, {D100, D50, D50, D100}},
        {fsRaised, {light3D, light, shadow, dark}, {L50, L100, D50, D100}},
        {fsButtonUp, {light, light3D, shadow, dark}, {L100, L40, D50, D100}},
        {fsStatus, {shadow, P, P, light}, {D50, P, P, L100}},
        {fsPopup, {light, P, P, shadow}, {L100, P, P, D50}},
        {fsFlatBold, {shadow, shadow, shadow, shadow}, {D50, D50, D50, D50}},
    };
    const int columns[4] = {0, 1, 8, 9};
    for (const auto& k : cases) {
        Reset(20, 20);
        // The same style is drawn twice on fresh bitmaps: first with the system colours, then
        // shaded from c by DrawColorBorderSides.
        DrawBorderSides(canvas, TRect(0, 0, 10, 10), k.style, AllSides);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(At(columns[i], 5), k.system[i]) << k.style << " system, column " << columns[i];
        Reset(20, 20);
        DrawColorBorderSides(canvas, TRect(0, 0, 10, 10), c, k.style, AllSides);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(At(columns[i], 5), k.shaded[i]) << k.style << " shaded, column " << columns[i];
    }
}

// A rounded outer border: the parent's colour in the corners, the border colour in the second
// ring when a band or an inner style follows, the rounded line in the flat colour.
TEST_F(DrawingTest, RoundedOuterBorderPaintsItsCornersInTheParentColour) {
    // The rounded outer border takes 2 pixels and the band 1, so (0, 0, 20, 20) gives (3, 3, 17,
    // 17). (0, 0) and (1, 0) take the lime argument, the rounded line and its corner pixel (1, 1)
    // take red, and (2, 1) in the second ring takes the yellow band colour.
    const TRect inside = DrawInnerOuterBorders(
        canvas, TRect(0, 0, 20, 20), fsFlatRounded, fsNone, 1, AllSides, 1, clYellow, clWhite,
        clBlack, clRed, 0, clBlue, clLime, false, false);
    EXPECT_EQ(inside, TRect(3, 3, 17, 17));
    EXPECT_EQ(At(0, 0), clLime) << "corner in the parent colour";
    EXPECT_EQ(At(0, 5), clRed) << "the rounded line";
    EXPECT_EQ(At(1, 1), clRed) << "its corner pixel";
    EXPECT_EQ(At(1, 0), clLime);
    EXPECT_EQ(At(2, 1), clYellow) << "second ring in the border colour";
    EXPECT_EQ(At(2, 5), clYellow) << "the band";
    Reset(20, 20);
    // With no band and no inner style, (2, 1) takes the blue argument instead. With the
    // transparent flag the corners and the second ring are left as Paper, while the rounded line
    // is still drawn.
    DrawInnerOuterBorders(canvas, TRect(0, 0, 20, 20), fsFlatRounded, fsNone, 0, AllSides, 1,
                          clYellow, clWhite, clBlack, clRed, 0, clBlue, clLime, false, false);
    EXPECT_EQ(At(2, 1), clBlue) << "no band, no inner style: the second ring in the colour";
    Reset(20, 20);
    DrawInnerOuterBorders(canvas, TRect(0, 0, 20, 20), fsFlatRounded, fsNone, 0, AllSides, 1,
                          clYellow, clWhite, clBlack, clRed, 0, clBlue, clLime, true, false);
    EXPECT_EQ(At(0, 0), Paper) << "transparent: the corners are left";
    EXPECT_EQ(At(2, 1), Paper);
    EXPECT_EQ(At(0, 5), clRed);
}

}  // namespace

namespace {

// Vertical bars light from the bottom; a transparent bar draws only its lit segments, each
// moved in by one at the left and top, with gaps between them.
TEST_F(DrawingTest, LedBarVerticalAndTransparent) {
    // 60 pixels with 20 segments gives ten segments 6 high, lit from the bottom. At 30%, three are
    // lit: y = 57 falls in the lowest segment (54..59), y = 45 in the third (42..47), and y = 39
    // in the fourth (36..41), which is unlit.
    Reset(10, 60);
    DrawLEDBar(canvas, TRect(0, 0, 10, 60), orVertical, clLime, clBlack, 20, 30, false, false);
    EXPECT_EQ(At(5, 57), clLime) << "segment 1 at the bottom";
    EXPECT_EQ(At(5, 45), clLime) << "segment 3";
    EXPECT_EQ(At(5, 39), clBlack) << "segment 4 unlit";
    EXPECT_EQ(At(5, 3), clBlack);

    Reset(62, 10);
    // Transparent at 50%: x = 0 and row 0 stay Paper because each segment moves in by one at the
    // left and top. x = 1 and x = 7 are the fills of the first two segments, with a gap at x = 5.
    // x = 32 falls in the sixth segment, which is unlit and therefore not drawn. The pen must be
    // solid afterwards.
    DrawLEDBar(canvas, TRect(0, 0, 60, 10), orHorizontal, clLime, clBlack, 20, 50, false, true);
    EXPECT_EQ(At(0, 5), Paper);
    EXPECT_EQ(At(1, 5), clLime);
    EXPECT_EQ(At(1, 0), Paper);
    EXPECT_EQ(At(5, 5), Paper) << "the gap between segments";
    EXPECT_EQ(At(7, 5), clLime);
    EXPECT_EQ(At(32, 5), Paper) << "unlit segments are not drawn";
    EXPECT_EQ(canvas->Pen()->Style(), psSolid);
}

}  // namespace
