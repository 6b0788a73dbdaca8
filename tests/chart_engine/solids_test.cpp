// The 3-D solids no chart type draws in the other tests: pie slices with sides, cylinders and
// cones in an oblique view, and turned ellipses, checked by their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chart_test_support.h"

namespace {

const double kPi = 3.14159265358979;

// A 100 x 100 bitmap under an oblique 3-D view (by default at 45 degrees, depth running up and
// right), filled in red without outline.
struct ObliqueCanvas {
    explicit ObliqueCanvas(int angle = 45) {
        options.SetOrthoAngle(angle);
        canvas.SetUseBuffer(false);
        canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 100, 100));
        canvas.Projection(0, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        canvas.Pen()->SetStyle(psClear);
        canvas.Brush()->SetColor(clRed);
    }
    TColor At(int x, int y) { return PixelOf(bitmap.get(), x, y); }
    int Count(TColor color) { return CountPixels(bitmap.get(), Rect(0, 0, 100, 100), color); }

    std::unique_ptr<TBitmap> bitmap = FilledBitmap(100, 100, clWhite);
    TView3DOptions options{nullptr};
    TPlotCanvas3D canvas;
};

TEST(ChartSolids, PieSliceFillsItsQuarterWithDarkerSides) {
    ObliqueCanvas flat;
    flat.canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, kPi / 2, false, true, 0, nullptr);
    EXPECT_EQ(flat.At(60, 44), clRed);     // inside the top face's quarter (up and right)
    EXPECT_EQ(flat.At(40, 58), clWhite);   // the opposite quarter
    EXPECT_EQ(flat.At(90, 90), clWhite);
    EXPECT_EQ(flat.Count(PlotRGB(223, 0, 0)), 0);

    ObliqueCanvas shaded;
    shaded.canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, 2 * kPi, true, false, 0, nullptr);
    EXPECT_EQ(shaded.At(50, 50), clRed);                    // the top face
    EXPECT_EQ(shaded.At(50, 68), PlotRGB(223, 0, 0));       // the wall below it, darker by 32
    EXPECT_EQ(shaded.At(85, 45), clWhite);                  // no side plane without sides

    ObliqueCanvas donut;
    donut.canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, 2 * kPi, false, false, 50, nullptr);
    EXPECT_EQ(donut.At(52, 43), clWhite);  // the hole, its inner wall seen below
    EXPECT_EQ(donut.At(50, 50), clRed);
    EXPECT_EQ(donut.At(50 + 22, 50), clRed);
}

// A slice fills its top face and its outer wall through the gradient it is handed, whatever
// the gradient's own switch says: a series hands none for a gradient it does not show.
TEST(ChartSolids, APieSliceFillsThroughTheGradientItIsGiven) {
    TPlotGradient gradient;
    gradient.SetStartColor(clBlue);
    gradient.SetEndColor(clBlue);
    ASSERT_FALSE(gradient.Visible());
    ObliqueCanvas pie;
    pie.canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, 2 * kPi, true, false, 0, &gradient);
    EXPECT_EQ(pie.At(50, 50), clBlue);  // the top face
    EXPECT_EQ(pie.At(50, 68), clBlue);  // the outer wall below it
    EXPECT_EQ(pie.Count(clRed), 0);
}

// A canvas that records the number of points of every polygon it fills.
class PolygonCountingCanvas : public TPlotCanvas3D {
public:
    using TPlotCanvas3D::Polygon;
    void Polygon(const TPoint* points, int count) override {
        Counts.push_back(count);
        TPlotCanvas3D::Polygon(points, count);
    }
    std::vector<int> Counts;
};

// An arc takes one point per two degrees, at most 94, plus two; the top face adds the centre.
TEST(ChartSolids, PieArcsTakeAPointPerTwoDegreesUpToNinetySix) {
    const struct {
        double degrees;
        int arcPoints;
    } cases[] = {{360, 96}, {10, 7}, {90, 47}};
    for (const auto& c : cases) {
        auto bitmap = FilledBitmap(100, 100, clWhite);
        PolygonCountingCanvas canvas;
        canvas.SetUseBuffer(false);
        canvas.InitWindow(bitmap->Canvas(), nullptr, clWhite, false, Rect(0, 0, 100, 100));
        canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, c.degrees * kPi / 180, false, false, 0, nullptr);
        ASSERT_FALSE(canvas.Counts.empty()) << c.degrees;
        EXPECT_EQ(canvas.Counts.front(), c.arcPoints + 1) << c.degrees;
    }
}

// A cylinder's ring has as many sides as the global asks, its end cap as many points; a ring of
// no sides draws nothing (its shading step would divide by zero).
TEST(ChartSolids, CylinderRingsHaveTheSidesAsked) {
    for (int sides : {2, 5, 0, -1}) {
        SCOPED_TRACE(sides);
        const TValueScope<int> asked(PlotNumCylinderSides, sides);
        auto bitmap = FilledBitmap(100, 100, clWhite);
        TView3DOptions options(nullptr);
        PolygonCountingCanvas canvas;
        canvas.SetUseBuffer(false);
        canvas.InitWindow(bitmap->Canvas(), &options, clWhite, true, Rect(0, 0, 100, 100));
        canvas.Projection(0, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100));
        canvas.Brush()->SetStyle(bsClear);  // every side drawn
        canvas.Cylinder(true, 20, 20, 60, 80, 0, 20, true);
        if (sides < 1) {
            EXPECT_TRUE(canvas.Counts.empty());
            continue;
        }
        ASSERT_EQ(canvas.Counts.size(), static_cast<size_t>(sides) + 1);
        EXPECT_EQ(canvas.Counts.back(), sides);
    }
}

// A donut's dark inner wall leaves the brush to its own colour for the top face, also without
// side planes.
TEST(ChartSolids, ADonutsTopKeepsItsColourAfterItsDarkInnerWall) {
    ObliqueCanvas donut;
    donut.canvas.Pie3D(50, 50, 30, 20, 0, 10, 0, 2 * kPi, true, false, 50, nullptr);
    EXPECT_EQ(donut.At(50 + 22, 50), clRed);
}

// A pyramid hanging from its base (apex below it, or left of it lying down) shows the faces
// that turn towards the viewer, its base among them, darker; its hidden faces are left out.
TEST(ChartSolids, APyramidTurnedOverShowsItsOtherFaces) {
    const struct {
        const char* pyramid;
        bool vertical;
        int left, top, right, bottom;
        TPoint at;
        TColor expected;
    } cases[] = {
        {"upright, right face", true, 20, 40, 60, 80, {65, 65}, PlotRGB(127, 0, 0)},
        // Base at y 40 seen from above (its middle, over the hidden back face).
        {"apex below, base", true, 20, 80, 60, 40, {50, 30}, PlotRGB(191, 0, 0)},
        // The right face towards the viewer, over the hidden back face.
        {"apex below, right face", true, 20, 80, 60, 40, {63, 42}, PlotRGB(127, 0, 0)},
        // Base at x 60 seen from the right.
        {"apex left, base", false, 60, 20, 20, 60, {70, 30}, PlotRGB(127, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pyramid);
        ObliqueCanvas view;
        view.canvas.Pyramid(c.vertical, c.left, c.top, c.right, c.bottom, 0, 20, true);
        EXPECT_EQ(view.At(c.at.X, c.at.Y), c.expected);
    }
}

// Without dark sides only a cube's right side and a pyramid's side triangles keep the face
// colour; the cube's left, top and bottom faces and a pyramid's base are shaded all the same.
// Depth running up and left shows the left side, depth running down and right the bottom.
TEST(ChartSolids, WithoutDarkSidesTheOtherFacesAreStillShaded) {
    const struct {
        const char* face;
        int angle;
        bool pyramid, vertical;
        int left, top, right, bottom;
        TPoint at;
        TColor expected;
    } cases[] = {
        {"cube front", 45, false, true, 20, 40, 60, 80, {40, 60}, clRed},
        {"cube right side", 45, false, true, 20, 40, 60, 80, {70, 50}, clRed},
        {"cube top", 45, false, true, 20, 40, 60, 80, {50, 30}, PlotRGB(191, 0, 0)},
        {"cube left side", 135, false, true, 20, 40, 60, 80, {10, 50}, PlotRGB(127, 0, 0)},
        {"cube bottom", -45, false, true, 20, 40, 60, 80, {50, 90}, PlotRGB(191, 0, 0)},
        {"upright pyramid, right face", 45, true, true, 20, 40, 60, 80, {65, 65}, clRed},
        {"apex below, base", 45, true, true, 20, 80, 60, 40, {50, 30}, PlotRGB(191, 0, 0)},
        {"apex left, base", 45, true, false, 60, 20, 20, 60, {70, 30}, PlotRGB(127, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        ObliqueCanvas view(c.angle);
        if (c.pyramid)
            view.canvas.Pyramid(c.vertical, c.left, c.top, c.right, c.bottom, 0, 20, false);
        else
            view.canvas.Cube(c.left, c.right, c.top, c.bottom, 0, 20, false);
        EXPECT_EQ(view.At(c.at.X, c.at.Y), c.expected);
    }
}

TEST(ChartSolids, CylinderStandsInItsBoxAndAConeEndsInAPoint) {
    ObliqueCanvas cylinder;
    cylinder.canvas.Cylinder(true, 20, 20, 60, 80, 0, 20, true);
    const TColor body = cylinder.At(40, 60);
    EXPECT_GT(RedOf(body), 100);
    EXPECT_EQ(GreenOf(body), 0);
    EXPECT_NE(cylinder.At(30, 75), clWhite);  // as wide at the bottom as at the top
    EXPECT_NE(cylinder.At(30, 25), clWhite);
    EXPECT_EQ(cylinder.At(10, 60), clWhite);
    EXPECT_EQ(cylinder.At(40, 95), clWhite);

    ObliqueCanvas cone;
    cone.canvas.Cone(true, 20, 20, 60, 80, 0, 20, false, 0);
    EXPECT_EQ(cone.At(40, 75), clRed);  // near the base the cone is wide
    EXPECT_EQ(cone.At(33, 75), clRed);
    EXPECT_EQ(cone.At(33, 25), clWhite);  // near the tip it is narrow
    EXPECT_LT(100 * 100 - cone.Count(clWhite), 100 * 100 - cylinder.Count(clWhite));
}

TEST(ChartSolids, RotatedEllipseTurnsByTheAngle) {
    for (double angle : {0.0, 90.0}) {
        SCOPED_TRACE(angle);
        BitmapCanvas target(100, 100);
        target.canvas->Brush()->SetColor(clRed);
        target.canvas->Pen()->SetColor(clBlue);
        target.canvas->RotatedEllipse(20, 40, 80, 60, 0, angle);
        const bool upright = angle == 90;
        EXPECT_EQ(target.At(50, 50), clRed);
        EXPECT_EQ(target.At(25, 50), upright ? clWhite : clRed);
        EXPECT_EQ(target.At(50, 25), upright ? clRed : clWhite);
        EXPECT_GT(CountPixels(target.bitmap.get(), Rect(0, 0, 100, 100), clBlue), 0);
    }
    BitmapCanvas outline(100, 100);
    outline.canvas->Brush()->SetStyle(bsClear);
    outline.canvas->Pen()->SetColor(clBlue);
    outline.canvas->RotatedEllipse(20, 40, 80, 60, 0, 45);
    EXPECT_EQ(outline.At(50, 50), clWhite);
    EXPECT_EQ(CountPixels(outline.bitmap.get(), Rect(0, 0, 100, 100), clRed), 0);
    EXPECT_GT(CountPixels(outline.bitmap.get(), Rect(0, 0, 100, 100), clBlue), 40);
}

}  // namespace
