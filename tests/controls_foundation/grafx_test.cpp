// Bitmap and gradient helpers into DIBs, pixel by pixel: gradient bands and directions, the
// vertical mirror, tiles aligned to the origin, transparent drawing and trapezoids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "UiGrafx.h"

namespace {

TBitmap* MakeBitmap(int w, int h, TColor fill) {
    TBitmap* bitmap = new TBitmap;
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(w, h);
    bitmap->Canvas()->Brush()->SetColor(fill);
    bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
    return bitmap;
}

TEST(Gradient, AnEmptyRectDrawsNothing) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(10, 10, clRed));
    PaintGradient(bitmap->Canvas(), TRect(2, 2, 2, 8), gdHorizontalEnd, clWhite, clBlack);
    PaintGradient(bitmap->Canvas(), TRect(2, 2, 8, 2), gdSquareBox, clWhite, clBlack);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(bitmap->Canvas()->Pixels(x, y), clRed);
}

TEST(Gradient, HorizontalEndGivesOneGreyPerRow) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(20, 256, clRed));
    PaintGradient(bitmap->Canvas(), TRect(0, 0, 20, 256), gdHorizontalEnd, clWhite, clBlack);
    TCanvas* c = bitmap->Canvas();
    EXPECT_EQ(c->Pixels(0, 0), clWhite);
    EXPECT_EQ(c->Pixels(19, 255), clBlack);
    for (int y = 1; y < 256; ++y) {
        ASSERT_LT(c->Pixels(0, y) & 0xFF, c->Pixels(0, y - 1) & 0xFF) << y;
        ASSERT_EQ(c->Pixels(19, y), c->Pixels(0, y)) << y;
    }
}

// A run's colour starts at its far end with the end colour and steps toward the near end before
// each pixel: the far pixel lies one step from the end colour, the near one within a step of the
// start colour. A centred run is two such halves, the second with the colours exchanged, so its
// middle reaches the stop colour.
TEST(Gradient, RunsStepFromTheirFarEnd) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(8, 100, clRed));
    TCanvas* c = bitmap->Canvas();
    PaintGradient(c, TRect(0, 0, 8, 100), gdHorizontalEnd, clWhite, clBlack);
    // 255 * 65536 / 100 truncates to 167116 a step: 2.55 at the far end, 254.998 at the near end.
    EXPECT_EQ(c->Pixels(0, 99), 0x020202);
    EXPECT_EQ(c->Pixels(0, 0), 0xFEFEFE);
    PaintGradient(c, TRect(0, 0, 8, 20), gdHorizontalCenter, clBlack, clWhite);
    // Two halves of 10 rows, 25.5 a step.
    EXPECT_EQ(c->Pixels(0, 0), clBlack);
    EXPECT_EQ(c->Pixels(0, 9), 0xE5E5E5) << "the first half's far end, one step from white";
    EXPECT_EQ(c->Pixels(0, 10), clWhite) << "the second half's near end";
    EXPECT_EQ(c->Pixels(0, 19), 0x191919) << "the second half's far end, one step from black";
}

TEST(Gradient, DirectionsPutStartAndStopWhereTheyBelong) {
    struct Case {
        TGradientDirection direction;
        TPoint startAt, stopAt;
    };
    const Case cases[] = {
        {gdVerticalEnd, {0, 5}, {39, 5}},       {gdHorizontalCenter, {5, 0}, {5, 20}},
        {gdVerticalCenter, {0, 5}, {20, 5}},    {gdSquareBox, {0, 0}, {20, 20}},
        {gdHorizontalBox, {0, 20}, {20, 20}},   {gdDiagonalUp, {0, 39}, {39, 0}},
        {gdDiagonalDown, {0, 0}, {39, 39}},
    };
    for (const Case& c : cases) {
        TOwnedPtr<TBitmap> bitmap(MakeBitmap(40, 40, clRed));
        PaintGradient(bitmap->Canvas(), TRect(0, 0, 40, 40), c.direction, 0x000000, 0xFFFFFF);
        const int atStart = bitmap->Canvas()->Pixels(c.startAt.X, c.startAt.Y) & 0xFF;
        const int atStop = bitmap->Canvas()->Pixels(c.stopAt.X, c.stopAt.Y) & 0xFF;
        EXPECT_LT(atStart, 40) << c.direction;
        EXPECT_GT(atStop, 200) << c.direction;
    }
}

// Diagonal bands of a rectangle W x H: n = trunc(sqrt(W² + H²)) + 1 steps; the cut line after k
// steps of the first half runs from (0, H - y) to (x, H), after k of the second half from (x, 0)
// to (W, H - y), x and y being k (less n div 2 in the second half) times W and H divided by
// n div 2 in 16.16, truncated, and never past the corner. A pixel takes the colour of as many
// steps as cut lines lie between it and the start corner.
TEST(Gradient, DiagonalBandsFollowTheCutLinesRowByRow) {
    const struct {
        int width, height;
    } sizes[] = {{30, 40}, {100, 50}, {7, 24}, {20, 21}};
    for (const auto& size : sizes) {
        const int w = size.width, h = size.height;
        const int n = static_cast<int>(std::sqrt(double(w) * w + double(h) * h)) + 1;
        const int half = n / 2;
        const int64_t stepX = (int64_t(w) << 16) / half, stepY = (int64_t(h) << 16) / half;
        const int64_t grey = (int64_t(255) << 16) / n;
        // Whether the centre of pixel (a, r) lies on the start corner's side of cut k.
        auto inside = [&](int k, int a, int r) {
            const int64_t j = k <= half ? k : k - half;
            const int64_t x = std::min<int64_t>(w, (j * stepX) >> 16);
            const int64_t y = std::min<int64_t>(h, (j * stepY) >> 16);
            if (k <= half)
                return x > 0 && y > 0 && (2 * a + 1) * y + (2 * (h - r) - 1) * x < 2 * x * y;
            if (x == w && y == h) return true;
            return (w - x) * (2 * r + 1) - (h - y) * (2 * a + 1 - 2 * x) > 0;
        };
        for (const TGradientDirection direction : {gdDiagonalUp, gdDiagonalDown}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) +
                         (direction == gdDiagonalUp ? " up" : " down"));
            TOwnedPtr<TBitmap> bitmap(MakeBitmap(w, h, clRed));
            // Up runs from black at the bottom left; down, from white to black, mirrors it.
            const bool up = direction == gdDiagonalUp;
            PaintGradient(bitmap->Canvas(), TRect(0, 0, w, h), direction, up ? clBlack : clWhite,
                          up ? clWhite : clBlack);
            for (int r = 0; r < h; ++r) {
                std::string drawn, expected;
                for (int a = 0; a < w; ++a) {
                    int k = 1;
                    while (k < n && !inside(k, a, r)) ++k;
                    const int64_t level = ((k - 1) * grey) >> 16;
                    const TColor pixel = bitmap->Canvas()->Pixels(up ? a : w - 1 - a, r);
                    char text[16];
                    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(level));
                    expected += text;
                    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(pixel & 0xFF));
                    drawn += text;
                }
                ASSERT_EQ(drawn, expected) << "row " << r;
            }
        }
    }
}

// 4 x 3 worked by hand: n = 6, n div 2 = 3, steps of 4/3 (87381 in 16.16) and 1. The cut lines
// run (0, 2)-(1, 3), (0, 1)-(2, 3), (0, 0)-(3, 3), then (1, 0)-(4, 2), (2, 0)-(4, 1); colours are
// i * 42.5 truncated. No pixel centre lies before the first cut, so black is not drawn.
TEST(Gradient, DiagonalBandsOfASmallRectangle) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(4, 3, clRed));
    PaintGradient(bitmap->Canvas(), TRect(0, 0, 4, 3), gdDiagonalUp, clBlack, clWhite);
    const int greys[3][4] = {{127, 127, 170, 212}, {85, 127, 127, 170}, {42, 85, 127, 127}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap->Canvas()->Pixels(x, y), TColor(greys[y][x] * 0x010101))
                << x << "," << y;
}

// A rectangle given right to left or bottom to top is painted where it lies, not beside it.
TEST(Gradient, AReversedRectIsPaintedWhereItLies) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(30, 30, clRed));
    PaintGradient(bitmap->Canvas(), TRect(20, 20, 10, 10), gdVerticalEnd, clWhite, clBlack);
    TCanvas* c = bitmap->Canvas();
    EXPECT_EQ(c->Pixels(10, 15), clWhite);
    EXPECT_NE(c->Pixels(19, 15), clRed);
    EXPECT_NE(c->Pixels(15, 10), clRed);
    EXPECT_EQ(c->Pixels(20, 15), clRed);
    EXPECT_EQ(c->Pixels(25, 25), clRed);
}

TEST(Bitmaps, FlipExchangesTheOuterRows) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(4, 3, clRed));
    bitmap->Canvas()->SetPixels(1, 0, clBlue);
    bitmap->Canvas()->SetPixels(2, 1, clLime);
    FlipBitmap(bitmap.get());
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 2), clBlue);
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), clLime);
}

TEST(Bitmaps, RealizedTilesLineUpWithTheOrigin) {
    TOwnedPtr<TBitmap> tile(MakeBitmap(16, 16, clRed));
    tile->Canvas()->SetPixels(5, 5, clBlue);
    tile->Canvas()->SetPixels(0, 0, clLime);
    TOwnedPtr<TBitmap> target(MakeBitmap(48, 48, clWhite));
    TileRealizedBitmap(target->Canvas(), tile.get(), TRect(5, 5, 40, 40));
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clBlue);
    EXPECT_EQ(target->Canvas()->Pixels(16, 16), clLime);
    EXPECT_EQ(target->Canvas()->Pixels(32, 32), clLime);
    EXPECT_EQ(target->Canvas()->Pixels(4, 4), clWhite);
    EXPECT_EQ(target->Canvas()->Pixels(40, 40), clWhite);
}

TEST(Bitmaps, RealizedTilesLineUpLeftOfAndAboveTheOrigin) {
    TOwnedPtr<TBitmap> tile(MakeBitmap(16, 16, clRed));
    tile->Canvas()->SetPixels(0, 0, clLime);
    tile->Canvas()->SetPixels(5, 5, clBlue);
    TOwnedPtr<TBitmap> target(MakeBitmap(48, 48, clWhite));
    // The canvas origin lies inside the bitmap: negative coordinates are drawn too.
    SetWindowOrgEx(target->Canvas()->Handle(), -20, -20, nullptr);
    TileRealizedBitmap(target->Canvas(), tile.get(), TRect(-11, -11, 28, 28));
    SetWindowOrgEx(target->Canvas()->Handle(), 0, 0, nullptr);
    EXPECT_EQ(target->Canvas()->Pixels(20 - 11, 20 - 11), clBlue) << "tile pixel (5, 5)";
    EXPECT_EQ(target->Canvas()->Pixels(20 - 10, 20 - 11), clRed);
    EXPECT_EQ(target->Canvas()->Pixels(20, 20), clLime);
    EXPECT_EQ(target->Canvas()->Pixels(20 + 16, 20 + 16), clLime);
}

TEST(Bitmaps, CentredBitmapsSitInTheMiddleOfTheirRectangle) {
    const struct {
        TRect rect;
        int size;
        TRect covered;
    } cases[] = {
        {TRect(0, 0, 20, 20), 10, TRect(5, 5, 15, 15)},
        {TRect(20, 30, 40, 50), 10, TRect(25, 35, 35, 45)},
        {TRect(20, 30, 26, 36), 10, TRect(20, 30, 26, 36)},  // larger: its middle part
    };
    for (const auto& c : cases) {
        TOwnedPtr<TBitmap> glyph(MakeBitmap(c.size, c.size, clBlue));
        TOwnedPtr<TBitmap> target(MakeBitmap(60, 60, clWhite));
        CenterBitmap(target->Canvas(), glyph.get(), c.rect);
        int inside = 0, outside = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (target->Canvas()->Pixels(x, y) == clBlue)
                    ++(c.covered.Contains(TPoint(x, y)) ? inside : outside);
        EXPECT_EQ(inside, c.covered.Width() * c.covered.Height()) << c.rect.Left;
        EXPECT_EQ(outside, 0) << c.rect.Left;
    }
}

TEST(Bitmaps, TransparentColourLeavesTheTargetVisible) {
    for (TColor transparent : {TColor(clBlack), TColor(clFuchsia)}) {
        TOwnedPtr<TBitmap> glyph(MakeBitmap(4, 4, transparent));
        glyph->Canvas()->SetPixels(1, 1, clBlue);
        TOwnedPtr<TBitmap> target(MakeBitmap(10, 10, clYellow));
        DrawTransparentBitmap(target->Canvas(), glyph.get(), TRect(2, 2, 6, 6), TRect(0, 0, 4, 4),
                              transparent);
        EXPECT_EQ(target->Canvas()->Pixels(3, 3), clBlue) << transparent;
        EXPECT_EQ(target->Canvas()->Pixels(2, 2), clYellow) << transparent;
        EXPECT_EQ(target->Canvas()->Pixels(5, 5), clYellow) << transparent;
        EXPECT_EQ(target->Canvas()->CopyMode(), DWORD(0xEE0086)) << "left at source-paint";
    }
}

TEST(Trapezoids, ShapesAndCuts) {
    TTrap trap;
    SetTrapezoid(trap, TRect(0, 0, 100, 50), 20, tsCenter, dirUp, tdLargeToSmall);
    EXPECT_EQ(trap.p1.X, 40);
    EXPECT_EQ(trap.p2.X, 60);
    EXPECT_EQ(trap.p1.Y, 0);
    EXPECT_EQ(trap.p3.X, 100);
    EXPECT_EQ(trap.p4.X, 0);
    EXPECT_EQ(trap.p4.Y, 50);
    const TPoint cut = Intersect(TPoint(0, 0), TPoint(10, 20), TPoint(0, 10), dirUp);
    EXPECT_EQ(cut.X, 5);
    EXPECT_EQ(cut.Y, 10);
    // An edge without extent along the cut cannot be cut: its base point's other coordinate.
    EXPECT_EQ(Intersect(TPoint(5, 0), TPoint(5, 10), TPoint(5, 3), dirLeft), TPoint(5, 10));
    EXPECT_EQ(Intersect(TPoint(0, 7), TPoint(10, 7), TPoint(4, 7), dirUp), TPoint(10, 7));
    InflateTrapezoid(trap, 2);
    EXPECT_EQ(trap.p1.X, 38);
    EXPECT_EQ(trap.p1.Y, -2);
    EXPECT_EQ(trap.p3.X, 102);
    EXPECT_EQ(trap.p3.Y, 52);
}

}  // namespace

namespace {

bool SameTrap(const TTrap& a, const TTrap& b) {
    return a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 && a.p4 == b.p4;
}

std::string TrapText(const TTrap& t) {
    char text[96];
    snprintf(text, sizeof text, "(%d,%d) (%d,%d) (%d,%d) (%d,%d)", t.p1.X, t.p1.Y, t.p2.X, t.p2.Y,
             t.p3.X, t.p3.Y, t.p4.X, t.p4.Y);
    return text;
}

// The short side has the minimum's length (at most the full side) at the shape's offset; the
// direction and the way decide which side is short.
TEST(Trapezoids, EveryShapeDirectionAndWay) {
    const TRect r(10, 20, 110, 70);
    const struct {
        TTrapShape shape;
        TDirection direction;
        TTrapDirect direct;
        int minimum;
        TTrap expected;
    } cases[] = {
        {tsLeft, dirUp, tdLargeToSmall, 20, {{10, 20}, {30, 20}, {110, 70}, {10, 70}}},
        {tsRight, dirDown, tdLargeToSmall, 20, {{10, 20}, {110, 20}, {110, 70}, {90, 70}}},
        {tsCenter, dirDown, tdSmallToLarge, 20, {{50, 20}, {70, 20}, {110, 70}, {10, 70}}},
        {tsCenter, dirUp, tdSmallToLarge, 20, {{10, 20}, {110, 20}, {70, 70}, {50, 70}}},
        {tsCenter, dirRight, tdLargeToSmall, 20, {{10, 20}, {110, 35}, {110, 55}, {10, 70}}},
        {tsLeft, dirLeft, tdLargeToSmall, 20, {{10, 20}, {110, 20}, {110, 70}, {10, 40}}},
        {tsRight, dirLeft, tdSmallToLarge, 20, {{10, 20}, {110, 50}, {110, 70}, {10, 70}}},
        {tsRight, dirRight, tdSmallToLarge, 20, {{10, 50}, {110, 20}, {110, 70}, {10, 70}}},
        {tsCenter, dirUp, tdLargeToSmall, 500, {{10, 20}, {110, 20}, {110, 70}, {10, 70}}},
    };
    for (const auto& c : cases) {
        TTrap trap;
        SetTrapezoid(trap, r, c.minimum, c.shape, c.direction, c.direct);
        EXPECT_TRUE(SameTrap(trap, c.expected))
            << c.shape << "/" << c.direction << "/" << c.direct << ": " << TrapText(trap);
    }
}

// Left/right cut the top and bottom edges at the rectangle's sides, up/down the left and right
// edges at its top and bottom.
TEST(Trapezoids, AdjustingCutsTheSlopedEdges) {
    const TTrap across = {{10, 20}, {110, 35}, {110, 55}, {10, 70}};
    const TTrap cutAcross = AdjustTrapezoid(across, TRect(10, 20, 60, 70), dirRight);
    EXPECT_TRUE(SameTrap(cutAcross, {{10, 20}, {60, 27}, {60, 62}, {10, 70}}))
        << TrapText(cutAcross);
    const TTrap upright = {{10, 20}, {30, 20}, {110, 70}, {10, 70}};
    const TTrap cutUpright = AdjustTrapezoid(upright, TRect(10, 45, 110, 70), dirUp);
    EXPECT_TRUE(SameTrap(cutUpright, {{10, 45}, {70, 45}, {110, 70}, {10, 70}}))
        << TrapText(cutUpright);
}

TEST(Trapezoids, BorderIsLitOnOneSideAndShadedOnTheOther) {
    const TTrap square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    for (const TTrapBevelStyle style : {TTrapBevelStyle::bsLowered, TTrapBevelStyle::bsRaised}) {
        TOwnedPtr<TBitmap> bitmap(MakeBitmap(24, 24, clRed));
        TCanvas* c = bitmap->Canvas();
        c->Pen()->SetColor(clLime);
        c->Pen()->SetWidth(3);
        DrawTrapezoidBorder(c, square, style, 2);
        const bool lowered = style == TTrapBevelStyle::bsLowered;
        const TColor first = ColorToRGB(lowered ? clBtnHighlight : clBtnShadow);
        const TColor second = ColorToRGB(lowered ? clBtnShadow : clBtnHighlight);
        // Right and bottom in the first colour, left and top in the second, two rings.
        for (const TPoint& p : {TPoint(19, 5), TPoint(18, 5), TPoint(5, 19), TPoint(5, 18)})
            EXPECT_EQ(c->Pixels(p.X, p.Y), first) << lowered << " " << p.X << "," << p.Y;
        for (const TPoint& p : {TPoint(0, 5), TPoint(1, 5), TPoint(5, 0), TPoint(5, 1)})
            EXPECT_EQ(c->Pixels(p.X, p.Y), second) << lowered << " " << p.X << "," << p.Y;
        EXPECT_EQ(c->Pixels(10, 10), clRed);
        EXPECT_EQ(c->Pixels(20, 5), clRed);
        EXPECT_EQ(c->Pen()->Color(), clLime) << "the pen is restored";
        EXPECT_EQ(c->Pen()->Width(), 3);
    }
}

// Two rings on the square (0, 0)-(8, 8): ring k runs in the first colour from (p2.x - k - 1,
// p2.y + k) down the right and along the bottom to (p4.x + k, p4.y - k - 1), then in the second
// colour up the left and along the top back to its start; each line leaves its end point out.
TEST(Trapezoids, BorderRingsPixelByPixel) {
    const TTrap square = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(10, 10, clRed));
    TCanvas* c = bitmap->Canvas();
    DrawTrapezoidBorder(c, square, TTrapBevelStyle::bsRaised, 2);
    const char* const rows[8] = {"SSSSSSSF", "SSSSSSFF", "SS....FF", "SS....FF",
                                 "SS....FF", "SS....FF", "SSFFFFFF", "SFFFFFFF"};
    const TColor first = ColorToRGB(clBtnShadow), second = ColorToRGB(clBtnHighlight);
    for (int y = 0; y < 8; ++y) {
        std::string drawn;
        for (int x = 0; x < 8; ++x) {
            const TColor pixel = c->Pixels(x, y);
            drawn += pixel == first ? 'F' : pixel == second ? 'S' : pixel == clRed ? '.' : '?';
        }
        EXPECT_EQ(drawn, rows[y]) << "row " << y;
    }
}

// An empty destination draws nothing and still leaves the canvas copying by source-paint, as a
// transparent drawing does; an empty bitmap tiles nothing.
TEST(Bitmaps, EmptyDestinationsAndBitmapsDrawNothing) {
    TOwnedPtr<TBitmap> glyph(MakeBitmap(4, 4, clBlue));
    TOwnedPtr<TBitmap> target(MakeBitmap(10, 10, clYellow));
    TCanvas* c = target->Canvas();
    for (const TRect& dest : {TRect(2, 2, 2, 6), TRect(2, 2, 6, 2), TRect(6, 6, 2, 2)}) {
        c->SetCopyMode(SRCCOPY);
        DrawTransparentBitmap(c, glyph.get(), dest, TRect(0, 0, 4, 4), clFuchsia);
        EXPECT_EQ(c->CopyMode(), DWORD(SRCPAINT)) << dest.Left << "," << dest.Top;
        DrawFullTransparentBitmap(c, glyph.get(), dest, TRect(0, 0, 4, 4), clFuchsia);
    }
    TBitmap empty;
    TileBitmap(c, &empty, TRect(0, 0, 10, 10));
    TileRealizedBitmap(c, &empty, TRect(0, 0, 10, 10));
    TileTransparentBitmap(c, &empty, TRect(0, 0, 10, 10), clFuchsia);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(c->Pixels(x, y), clYellow) << x << "," << y;
}

// Tiles are whole bitmaps from the rectangle's corner, the last ones cut; a stretched bitmap
// fills the rectangle; transparent tiles and stretches leave the transparent colour's pixels.
TEST(Bitmaps, TilesAndStretchesFillTheirRectangle) {
    TOwnedPtr<TBitmap> tile(MakeBitmap(8, 8, clFuchsia));
    tile->Canvas()->SetPixels(0, 0, clBlue);
    tile->Canvas()->SetPixels(7, 7, clLime);
    TOwnedPtr<TBitmap> target(MakeBitmap(40, 40, clWhite));
    TCanvas* c = target->Canvas();
    TileBitmap(c, tile.get(), TRect(3, 3, 23, 23));
    EXPECT_EQ(c->Pixels(3, 3), clBlue);
    EXPECT_EQ(c->Pixels(11, 11), clBlue);
    EXPECT_EQ(c->Pixels(19, 19), clBlue);
    EXPECT_EQ(c->Pixels(18, 18), clLime);
    EXPECT_EQ(c->Pixels(22, 22), clFuchsia) << "the last tile is cut";
    EXPECT_EQ(c->Pixels(23, 23), clWhite);

    target.reset(MakeBitmap(40, 40, clWhite));
    c = target->Canvas();
    TileTransparentBitmap(c, tile.get(), TRect(3, 3, 23, 23), clFuchsia);
    EXPECT_EQ(c->Pixels(11, 11), clBlue);
    EXPECT_EQ(c->Pixels(18, 18), clLime);
    EXPECT_EQ(c->Pixels(12, 12), clWhite) << "transparent";
    EXPECT_EQ(c->Pixels(23, 23), clWhite);

    target.reset(MakeBitmap(40, 40, clWhite));
    c = target->Canvas();
    StretchBitmap(c, tile.get(), TRect(0, 0, 16, 16));
    EXPECT_EQ(c->Pixels(1, 1), clBlue);
    EXPECT_EQ(c->Pixels(14, 14), clLime);
    EXPECT_EQ(c->Pixels(16, 16), clWhite);

    target.reset(MakeBitmap(40, 40, clWhite));
    c = target->Canvas();
    StretchTransparentBitmap(c, tile.get(), TRect(8, 8, 24, 24), clFuchsia);
    EXPECT_EQ(c->Pixels(9, 9), clBlue);
    EXPECT_EQ(c->Pixels(22, 22), clLime);
    EXPECT_EQ(c->Pixels(15, 15), clWhite);
}

// The full transparent form draws at the canvas origin with the destination's size only.
TEST(Bitmaps, FullTransparentBitmapDrawsAtTheOrigin) {
    TOwnedPtr<TBitmap> glyph(MakeBitmap(4, 4, clFuchsia));
    glyph->Canvas()->SetPixels(1, 1, clBlue);
    TOwnedPtr<TBitmap> target(MakeBitmap(10, 10, clYellow));
    DrawFullTransparentBitmap(target->Canvas(), glyph.get(), TRect(5, 5, 9, 9), TRect(0, 0, 4, 4),
                              clFuchsia);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clBlue);
    EXPECT_EQ(target->Canvas()->Pixels(0, 0), clYellow);
    EXPECT_EQ(target->Canvas()->Pixels(6, 6), clYellow);
}

// Box gradients: a plateau of the stop colour in the middle (half the width wide for the
// horizontal box, half the height high for the vertical one, half of each for the big square
// box, a point for the square box), ringed by bands that step away from the stop colour at once
// and come within one step of the start colour at the edges. On 41 x 41 the quadrant ends at
// column and row 20 and the shortened plateau corner lies at 10.
TEST(Gradient, BoxPlateausFollowTheirDirection) {
    const struct {
        TGradientDirection direction;
        TPoint plateauCorner, justOutside;
        int steps;
    } cases[] = {
        {gdHorizontalBox, {10, 20}, {9, 20}, 21},
        {gdVerticalBox, {20, 10}, {20, 9}, 21},
        {gdBigSquareBox, {10, 10}, {9, 20}, 11},
        {gdSquareBox, {20, 20}, {20, 19}, 21},
    };
    for (const auto& c : cases) {
        TOwnedPtr<TBitmap> bitmap(MakeBitmap(41, 41, clRed));
        PaintGradient(bitmap->Canvas(), TRect(0, 0, 41, 41), c.direction, 0x000000, 0xFFFFFF);
        TCanvas* canvas = bitmap->Canvas();
        const TPoint corner = c.plateauCorner, mirrored(40 - corner.X, 40 - corner.Y);
        EXPECT_EQ(canvas->Pixels(corner.X, corner.Y), clWhite) << c.direction;
        EXPECT_EQ(canvas->Pixels(mirrored.X, mirrored.Y), clWhite) << c.direction;
        EXPECT_EQ(canvas->Pixels(20, 20), clWhite) << c.direction;
        EXPECT_NE(canvas->Pixels(c.justOutside.X, c.justOutside.Y), clWhite) << c.direction;
        const int oneStep = 255 / c.steps + 1;
        EXPECT_LE(int(canvas->Pixels(0, 0) & 0xFF), oneStep) << c.direction;
        EXPECT_LE(int(canvas->Pixels(40, 40) & 0xFF), oneStep) << c.direction << ": mirrored";
    }
}

// Box bands pixel by pixel. The top-left quadrant ends at hw = (W - 1) div 2, hh = (H - 1) div 2;
// the plateau corner is (hw - sx, hh - sy) with sx = W div 4 (horizontal and big square box) and
// sy = H div 4 (vertical and big square box), n = max of its coordinates + 1 steps. After k steps
// the band corner lies k steps of (hw - sx)/n and (hh - sy)/n (16.16, truncated) nearer (0, 0);
// the L-shaped strip between corners k and k + 1 takes the colour k + 1 steps from the stop
// colour toward the start colour, the plateau keeps the stop colour, and the quadrant is mirrored
// right and down.
TEST(Gradient, BoxBandsAreNestedStripsRowByRow) {
    const struct {
        int width, height;
    } sizes[] = {{41, 41}, {30, 17}, {12, 26}, {5, 9}};
    const TGradientDirection directions[] = {gdHorizontalBox, gdVerticalBox, gdSquareBox,
                                             gdBigSquareBox};
    for (const auto& size : sizes) {
        for (const TGradientDirection direction : directions) {
            const int w = size.width, h = size.height;
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " direction " +
                         std::to_string(direction));
            const bool shortX = direction == gdHorizontalBox || direction == gdBigSquareBox;
            const bool shortY = direction == gdVerticalBox || direction == gdBigSquareBox;
            const int hw = (w - 1) / 2, hh = (h - 1) / 2;
            const int px = hw - (shortX ? w / 4 : 0), py = hh - (shortY ? h / 4 : 0);
            const int n = std::max(px, py) + 1;
            const int64_t dx = (int64_t(px) << 16) / n, dy = (int64_t(py) << 16) / n;
            // Stop white, start black: k steps from white toward black.
            const int64_t grey = (int64_t(0) - (int64_t(255) << 16)) / n;
            auto cornerX = [&](int k) { return int(((int64_t(px) << 16) - k * dx) >> 16); };
            auto cornerY = [&](int k) { return int(((int64_t(py) << 16) - k * dy) >> 16); };
            TOwnedPtr<TBitmap> bitmap(MakeBitmap(w, h, clRed));
            PaintGradient(bitmap->Canvas(), TRect(0, 0, w, h), direction, clBlack, clWhite);
            for (int r = 0; r < h; ++r) {
                std::string drawn, expected;
                for (int a = 0; a < w; ++a) {
                    const int qx = a <= hw ? a : w - 1 - a, qy = r <= hh ? r : h - 1 - r;
                    int k = 0;
                    while (k < n && !(qx >= cornerX(k) && qy >= cornerY(k))) ++k;
                    const int64_t level = ((int64_t(255) << 16) + k * grey) >> 16;
                    char text[16];
                    std::snprintf(text, sizeof text, "%02X ", static_cast<unsigned>(level));
                    expected += text;
                    const TColor pixel = bitmap->Canvas()->Pixels(a, r);
                    std::snprintf(text, sizeof text, "%06X ", static_cast<unsigned>(pixel));
                    drawn += pixel == TColor(level * 0x010101) ? std::string(text + 4) : text;
                }
                ASSERT_EQ(drawn, expected) << "row " << r;
            }
        }
    }
}

// Bands of one colour: a band argument above 1 merges at least that many steps.
TEST(Gradient, WiderBandsMergeSteps) {
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(8, 64, clRed));
    PaintGradient(bitmap->Canvas(), TRect(0, 0, 8, 64), gdHorizontalEnd, clWhite, clBlack, 4);
    TCanvas* c = bitmap->Canvas();
    int runs = 1;
    for (int y = 1; y < 64; ++y) runs += c->Pixels(0, y) != c->Pixels(0, y - 1);
    EXPECT_EQ(runs, 16);
    // Bands are counted from the far end: the one at the top takes the colour of its first
    // step, 61 of 64 steps from black.
    EXPECT_EQ(c->Pixels(0, 3), 0xF3F3F3);
}

// The least band: the band argument itself up to 8, 255 div b + 1 above 8, one step at 0 or
// below. White to black over 64 rows steps about 4 greys a row, so every band is exactly the least
// band long, counted from the bottom.
TEST(Gradient, LeastBandFollowsTheBandArgument) {
    const struct {
        int8_t band;
        int runs;
    } cases[] = {{9, 3}, {127, 22}, {0, 64}, {-1, 64}, {8, 8}};
    for (const auto& c : cases) {
        TOwnedPtr<TBitmap> bitmap(MakeBitmap(8, 64, clRed));
        PaintGradient(bitmap->Canvas(), TRect(0, 0, 8, 64), gdHorizontalEnd, clWhite, clBlack,
                      c.band);
        TCanvas* canvas = bitmap->Canvas();
        int runs = 1;
        for (int y = 1; y < 64; ++y) runs += canvas->Pixels(0, y) != canvas->Pixels(0, y - 1);
        EXPECT_EQ(runs, c.runs) << int(c.band);
    }
    // 29 steps a band: rows 35..63 take the first step's grey, 6..34 the 30th, 0..5 the 59th.
    TOwnedPtr<TBitmap> bitmap(MakeBitmap(8, 64, clRed));
    PaintGradient(bitmap->Canvas(), TRect(0, 0, 8, 64), gdHorizontalEnd, clWhite, clBlack, 9);
    TCanvas* canvas = bitmap->Canvas();
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(canvas->Pixels(0, y), y >= 35 ? 0x030303 : y >= 6 ? 0x777777 : 0xEBEBEB) << y;
}

// A box gradient narrower or lower than 5 pixels is the start colour alone.
TEST(Gradient, SmallBoxesAreTheStartColour) {
    for (const TRect& rect : {TRect(0, 0, 4, 20), TRect(0, 0, 20, 4)}) {
        TOwnedPtr<TBitmap> bitmap(MakeBitmap(20, 20, clRed));
        PaintGradient(bitmap->Canvas(), rect, gdSquareBox, clBlue, clWhite);
        for (int y = rect.Top; y < rect.Bottom; ++y)
            for (int x = rect.Left; x < rect.Right; ++x)
                ASSERT_EQ(bitmap->Canvas()->Pixels(x, y), clBlue) << x << "," << y;
    }
}

}  // namespace

#include "cl_controls.h"
#include "cl_forms.h"

namespace {

// A parent that paints its left 15 columns red and the rest blue, and counts erasures.
class TSplitParent : public TCustomControl {
public:
    explicit TSplitParent(TComponent* owner) : TCustomControl(owner) {}
    int erased = 0;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(TRect(0, 0, 15, ClientHeight()));
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(TRect(15, 0, ClientWidth(), ClientHeight()));
    }
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_ERASEBKGND) ++erased;
        TCustomControl::Dispatch(message);
    }
};

// The parent paints itself into the control's device context as if the control were not there:
// what lies under the control at (10, 5) lands at the context's origin.
TEST(ParentImage, TheParentPaintsUnderTheControl) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* parent = new TSplitParent(form.get());
    parent->SetParent(form.get());
    parent->SetBounds(0, 0, 40, 30);
    auto* control = new TGraphicControl(form.get());
    control->SetParent(parent);
    control->SetBounds(10, 5, 10, 10);
    TOwnedPtr<TBitmap> image(MakeBitmap(10, 10, clWhite));
    const int saved = SaveDC(image->Canvas()->Handle());
    DrawParentImage(control, image->Canvas(), false);
    EXPECT_EQ(parent->erased, 1);
    EXPECT_EQ(image->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(image->Canvas()->Pixels(4, 9), clRed);
    EXPECT_EQ(image->Canvas()->Pixels(5, 0), clBlue);
    EXPECT_EQ(image->Canvas()->Pixels(9, 9), clBlue);
    POINT origin;
    GetViewportOrgEx(image->Canvas()->Handle(), &origin);
    EXPECT_EQ(origin.x, 0) << "the context's state is restored";
    RestoreDC(image->Canvas()->Handle(), saved);

    auto* orphan = new TGraphicControl(form.get());
    TOwnedPtr<TBitmap> untouched(MakeBitmap(4, 4, clWhite));
    DrawParentImage(orphan, untouched->Canvas(), true);
    EXPECT_EQ(untouched->Canvas()->Pixels(0, 0), clWhite) << "no parent, nothing drawn";
}

}  // namespace
