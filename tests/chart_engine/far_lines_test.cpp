// Lines that reach far beyond the drawing (a value far off its axis is placed up to
// PlotGDICoordinateLimit pixels away): cut to what can be seen, with the dashes that can be seen
// where they were.
#include <gtest/gtest.h>

#include <vector>

#include "PlotFarLines.h"
#include "chart_test_support.h"

namespace {

constexpr int Size = 100;
constexpr int Far = 0x3FFFFFF;  // the pixel of a value beyond any axis

// The polylines of the pixel tests, each leaving the 100 x 100 drawing and coming back.
const std::vector<TPoint> FarPolylines[] = {
    {{20, 10}, {30, Far}, {80, 10}},                  // down and back
    {{20, 10}, {20, Far}, {70, Far}, {70, 10}},       // and across, out of sight
    {{10, 90}, {-Far, 50}, {90, 40}, {95, -Far}},     // left and back, then up
    {{30, -Far}, {40, 50}, {90, 60}},                 // coming from far away
};

TEST(ChartFarLines, APolylineIsCutWhereItLeavesTheBoundAndResumedWhereItComesBack) {
    const TRect bound(0, 0, 100, 100);
    const struct {
        std::vector<TPoint> points;
        std::vector<std::vector<POINT>> pieces;
    } cases[] = {
        {{{10, 10}, {90, 90}}, {{{10, 10}, {90, 90}}}},
        {{{50, 50}, {50, 1000}}, {{{50, 50}, {50, 100}}}},
        {{{50, 50}, {50, 1000}, {60, 50}}, {{{50, 50}, {50, 100}}, {{59, 100}, {60, 50}}}},
        {{{-100, 50}, {200, 50}, {200, 60}}, {{{0, 50}, {100, 50}}}},
        {{{10, 10}, {50, 50}, {90, 10}}, {{{10, 10}, {50, 50}, {90, 10}}}},
        {{{200, 200}, {300, 300}}, {}},
        {{{10, -Far}, {20, -Far}}, {}},
    };
    for (const auto& c : cases) {
        const TPlotPolylinePieces pieces =
            PlotPolylineInside(c.points.data(), static_cast<int>(c.points.size()), bound);
        std::vector<std::vector<POINT>> found;
        size_t next = 0;
        for (DWORD count : pieces.Counts) {
            found.emplace_back(pieces.Points.begin() + next, pieces.Points.begin() + next + count);
            next += count;
        }
        ASSERT_EQ(found.size(), c.pieces.size()) << c.points[1].X << "," << c.points[1].Y;
        for (size_t i = 0; i < found.size(); ++i) {
            ASSERT_EQ(found[i].size(), c.pieces[i].size());
            for (size_t j = 0; j < found[i].size(); ++j) {
                EXPECT_EQ(found[i][j].x, c.pieces[i][j].x) << i << " " << j;
                EXPECT_EQ(found[i][j].y, c.pieces[i][j].y) << i << " " << j;
            }
        }
    }
}

// A drawing of the polyline with a pen of the style and width, on a canvas whose drawing is
// `drawing` (the 100 x 100 bitmap is what can be seen of it).
std::unique_ptr<TBitmap> Drawn(const std::vector<TPoint>& points, const TRect& drawing,
                               TPenStyle style, double printDashScale, int width = 2) {
    BitmapCanvas target(Size, Size);
    TPlotCanvas3D& canvas = *target.canvas;
    canvas.InitWindow(target.bitmap->Canvas(), nullptr, clWhite, false, drawing);
    canvas.PrintDashScale = printDashScale;
    TChartPen pen;
    pen.SetStyle(style);
    pen.SetWidth(width);
    canvas.AssignVisiblePenColor(&pen, clBlack);
    canvas.Polyline(points.data(), static_cast<int>(points.size()));
    return std::move(target.bitmap);
}

// True when a pixel of the 5 x 5 square about (x, y) is black: a dash of width 2 covers a pixel
// beside the line, and its cap's corner one more.
bool BlackNear(TBitmap* bitmap, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < Size && ny < Size && PixelOf(bitmap, nx, ny) == clBlack)
                return true;
        }
    return false;
}

// Printed, the chart places the dashes itself: a line cut to what can be seen keeps every dash
// of that part where the whole line has it, the pattern running on through the parts cut away.
// (The whole line is drawn on a drawing large enough to hold the points, and not farther than a
// few thousand dashes.)
TEST(ChartFarLines, PrintedDashesOfALineCutToTheDrawingLieWhereTheWholeLineHasThem) {
    for (const std::vector<TPoint>& reaching : FarPolylines) {
        std::vector<TPoint> points = reaching;
        for (TPoint& p : points) {
            if (p.X == -Far) p.X = -20000;
            if (p.Y == Far) p.Y = 20000;
            if (p.Y == -Far) p.Y = -20000;
        }
        SCOPED_TRACE(testing::Message() << points[1].X << "," << points[1].Y);
        const auto cut = Drawn(points, Rect(0, 0, Size, Size), psDashDot, 1.5);
        const auto whole = Drawn(points, Rect(-30000, -30000, 30000, 30000), psDashDot, 1.5);
        EXPECT_TRUE(SameImage(cut.get(), whole.get()));
        EXPECT_GT(CountPixels(cut.get(), Rect(0, 0, Size, Size), clBlack), 0);
    }
}

// On the screen GDI dashes a wide pen: a line reaching far away is handed over cut, each part
// that can be seen dashed from where it comes into sight. Its dashes of width 2 lie along the
// thin line of the same points (which GDI draws whole), and cover most of it: three quarters of a
// dashed line are dash.
TEST(ChartFarLines, ScreenDashesOfALineReachingFarAwayLieAlongItsPartsThatCanBeSeen) {
    const TRect drawing(0, 0, Size, Size);
    for (const std::vector<TPoint>& points : FarPolylines) {
        SCOPED_TRACE(testing::Message() << points[1].X << "," << points[1].Y);
        const auto dashed = Drawn(points, drawing, psDash, 0);
        const auto thin = Drawn(points, drawing, psSolid, 0, 1);
        int covered = 0, line = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                if (PixelOf(dashed.get(), x, y) == clBlack) {
                    EXPECT_TRUE(BlackNear(thin.get(), x, y)) << x << "," << y << " off the line";
                }
                if (PixelOf(thin.get(), x, y) != clBlack) continue;
                ++line;
                if (BlackNear(dashed.get(), x, y)) ++covered;
            }
        EXPECT_GT(covered, line / 2);
    }
    // A line from inside the drawing is dashed from its start, as the whole line is.
    const std::vector<TPoint> down = {{50, 10}, {50, Far}};
    EXPECT_TRUE(SameImage(Drawn(down, drawing, psDash, 0).get(),
                          Drawn({{50, 10}, {50, 110}}, drawing, psDash, 0).get()));
}

// Only the drawing in progress cuts its lines: once it has ended, or on another canvas the chart
// canvas is lent to (a legend symbol painted elsewhere), a line beyond the drawing's bounds is
// drawn where it lies.
TEST(ChartFarLines, ALineOutsideTheDrawingInProgressIsDrawnWhole) {
    const TRect drawing(0, 0, Size, Size);
    const std::vector<TPoint> beyond = {{150, 150}, {250, 150}};
    for (bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "after the drawing" : "on another canvas");
        BitmapCanvas target(300, 300);
        TPlotCanvas3D& canvas = *target.canvas;
        auto other = FilledBitmap(Size, Size, clWhite);
        TCanvas* page = target.bitmap->Canvas();
        canvas.InitWindow(ended ? page : other->Canvas(), nullptr, clWhite, false, drawing);
        if (ended)
            canvas.ShowImage(page, page, drawing);
        else
            canvas.SetCanvas(page);
        TChartPen pen;
        pen.SetStyle(psDash);
        pen.SetWidth(2);
        canvas.AssignVisiblePenColor(&pen, clBlack);
        canvas.Polyline(beyond.data(), static_cast<int>(beyond.size()));
        EXPECT_GT(CountPixels(target.bitmap.get(), Rect(150, 140, 251, 160), clBlack), 0);
    }
}

}  // namespace
