// The chart in 3-D: walls taking their depth from the chart rectangle and drawn as planes, line
// segments and area strips through the series' depth, and the line's legend symbol.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "AreaSeries.h"
#include "PlotGeometry.h"
#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

// Logs the 3-D planes too, each with the brush colour it is filled with.
class PlaneCanvas : public CallLogCanvas {
public:
    explicit PlaneCanvas(CallLog* log) : CallLogCanvas(log) {}
    void Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) override {
        Note("Plane3D", {a.X, a.Y, b.X, b.Y, z0, z1});
        CallLogCanvas::Plane3D(a, b, z0, z1);
    }
    void PlaneFour3D(const TFourPoints& p, int z0, int z1) override {
        Note("PlaneFour3D", {p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y, z0,
                             z1});
        CallLogCanvas::PlaneFour3D(p, z0, z1);
    }
    void RectangleZ(int x, int y0, int y1, int z0, int z1) override {
        Note("RectangleZ", {x, y0, y1, z0, z1});
        CallLogCanvas::RectangleZ(x, y0, y1, z0, z1);
    }
    void RectangleY(int x0, int y, int x1, int z0, int z1) override {
        Note("RectangleY", {x0, y, x1, z0, z1});
        CallLogCanvas::RectangleY(x0, y, x1, z0, z1);
    }
    // The brush colour of each noted plane, in order.
    std::vector<TColor> Brushes;

private:
    void Note(const char* name, std::initializer_list<int> values) {
        Log->push_back(CallText(name, values));
        Brushes.push_back(Brush()->Color());
    }
};

// Records the chart rectangle before and after the walls took their depth.
class WallProbe : public TChart {
public:
    explicit WallProbe(TComponent* owner) : TChart(owner) {}
    void CalcWallsRect() override {
        Before = ChartRect;
        TChart::CalcWallsRect();
        After = ChartRect;
    }
    TRect Before, After;
};

class View3DTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart->SetBounds(0, 0, 400, 300);
        chart->SetBevelOuter(bvNone);
        chart->SetColor(clWhite);
        chart->Legend()->SetVisible(false);
        chart->SetView3D(true);
        chart->SetInternalCanvas(canvas);
    }
    void TearDown() override { TObject::Free(owner); }
    template <class T>
    T* Add(std::initializer_list<double> values) {
        auto* series = new T(owner);
        double x = 0;
        for (double v : values) series->AddXY(x++, v);
        chart->AddSeries(series);
        return series;
    }
    void Render() {
        log.clear();
        canvas->Brushes.clear();
        chart->Draw(bitmap->Canvas(), Rect(0, 0, 400, 300));
    }
    // The noted plane calls of one kind with their brush colours.
    std::vector<std::pair<std::string, TColor>> Planes(const std::string& prefix) {
        std::vector<std::pair<std::string, TColor>> planes;
        size_t noted = 0;
        for (const std::string& entry : log) {
            const bool isPlane = entry.rfind("Plane3D(", 0) == 0 ||
                                 entry.rfind("PlaneFour3D(", 0) == 0 ||
                                 entry.rfind("RectangleZ(", 0) == 0 ||
                                 entry.rfind("RectangleY(", 0) == 0;
            if (!isPlane) continue;
            if (entry.rfind(prefix, 0) == 0) planes.push_back({entry, canvas->Brushes[noted]});
            ++noted;
        }
        return planes;
    }

    TComponent* owner = new TComponent(nullptr);
    WallProbe* chart = new WallProbe(owner);
    std::unique_ptr<TBitmap> bitmap = FilledBitmap(400, 300, clWhite);
    CallLog log;
    PlaneCanvas* canvas = new PlaneCanvas(&log);
};

TEST_F(View3DTest, WallsTakeTheDepthFromTheChartRectangle) {
    struct Case {
        int orthoAngle, backSize, sideSize;
        bool sideVisible;
    };
    for (const Case& c : {Case{45, 0, 0, false}, Case{45, 6, 3, true}, Case{45, 6, 3, false},
                          Case{135, 4, 2, true}}) {
        chart->View3DOptions()->SetOrthoAngle(c.orthoAngle);
        chart->BackWall()->SetSize(c.backSize);
        chart->RightWall()->SetSize(c.sideSize);
        chart->RightWall()->SetVisible(c.sideVisible);
        chart->LeftWall()->SetSize(c.sideSize);
        chart->LeftWall()->SetVisible(c.sideVisible);
        if (chart->SeriesCount() == 0) Add<TLineSeries>({1, 3, 2});
        Render();
        const int width = std::abs(chart->DepthWidth), height = std::abs(chart->DepthHeight);
        ASSERT_GT(width, 0);
        const int side = c.sideVisible ? c.sideSize + 1 : 0;
        const TRect& before = chart->Before;
        const TRect& after = chart->After;
        const std::string at = "ortho angle " + std::to_string(c.orthoAngle);
        EXPECT_EQ(after.Top - before.Top, c.backSize + height) << at;
        EXPECT_EQ(after.Bottom, before.Bottom) << at;
        if (c.orthoAngle <= 90) {
            EXPECT_EQ(before.Right - after.Right, width + c.backSize + side) << at;
            EXPECT_EQ(after.Left, before.Left) << at;
        } else {
            EXPECT_EQ(after.Left - before.Left, width + c.backSize + side) << at;
            EXPECT_EQ(after.Right, before.Right) << at;
        }
    }
}

TEST_F(View3DTest, EachAxisTakesItsOwnWallsSize) {
    chart->LeftWall()->SetSize(2);
    chart->BottomWall()->SetSize(3);
    chart->RightWall()->SetSize(4);
    chart->RightWall()->SetVisible(true);
    chart->BackWall()->SetSize(5);
    const std::pair<TChartAxis*, int> sizes[] = {{chart->LeftAxis, 2}, {chart->BottomAxis, 3},
                                                 {chart->RightAxis, 4}, {chart->TopAxis, 5},
                                                 {chart->DepthAxis, 5}};
    for (const auto& [axis, size] : sizes) EXPECT_EQ(chart->CalcWallSize(axis), size);
    chart->RightWall()->SetVisible(false);
    EXPECT_EQ(chart->CalcWallSize(chart->RightAxis), 0);
    chart->SetView3DWalls(false);
    EXPECT_EQ(chart->CalcWallSize(chart->LeftAxis), 0);
    chart->SetView3DWalls(true);
    chart->SetView3D(false);
    EXPECT_EQ(chart->CalcWallSize(chart->BottomAxis), 0);
}

TEST_F(View3DTest, ThinWallsArePlanesAlongTheChartRectangle) {
    Add<TLineSeries>({1, 3, 2});
    Render();
    // The axes take their room after the walls did.
    const TRect r = chart->ChartRect;
    const int depth = chart->DepthWidth;
    EXPECT_EQ(CallsStartingWith(log, "RectangleWithZ("),
              CallLog{CallText("RectangleWithZ", {r.Left, r.Top, r.Right, r.Bottom, depth})});
    EXPECT_EQ(Planes("RectangleZ("),
              (std::vector<std::pair<std::string, TColor>>{
                  {CallText("RectangleZ", {r.Left, r.Top, r.Bottom, 0, depth}),
                   chart->LeftWall()->Color()}}));
    EXPECT_EQ(Planes("RectangleY("),
              (std::vector<std::pair<std::string, TColor>>{
                  {CallText("RectangleY", {r.Left, r.Bottom, r.Right, 0, depth}),
                   chart->BottomWall()->Color()}}));
}

TEST_F(View3DTest, LineSegmentsArePlanesThroughTheDepthAndSteepRisesDarker) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    TLineSeries* line = Add<TLineSeries>({0, 100, 100, 50});
    line->SetSeriesColor(clRed);
    for (int height : {0, 5}) {
        line->SetLineHeight(height);
        Render();
        auto point = [&](int i) { return TPoint(line->CalcXPos(i), line->CalcYPos(i)); };
        const auto planes = Planes("Plane3D(");
        ASSERT_EQ(planes.size(), 3u) << height;
        for (int i = 1; i <= 3; ++i) {
            const bool steep = i == 1;
            const int lowered = steep ? height : 0;
            const TPoint a = point(i - 1), b = point(i);
            EXPECT_EQ(planes[i - 1].first,
                      CallText("Plane3D", {a.X, a.Y + lowered, b.X, b.Y + lowered, line->StartZ,
                                           line->EndZ}))
                << height << " " << i;
            EXPECT_EQ(planes[i - 1].second, steep ? ApplyDark(clRed, 64) : clRed)
                << height << " " << i;
        }
        const auto faces = Planes("PlaneFour3D(");
        const auto closing = Planes("RectangleZ(");
        if (height == 0) {
            EXPECT_TRUE(faces.empty());
            EXPECT_TRUE(closing.empty());
            continue;
        }
        ASSERT_EQ(faces.size(), 3u);
        const TPoint a = point(2), b = point(3);
        EXPECT_EQ(faces[2].first,
                  CallText("PlaneFour3D", {a.X, a.Y, b.X, b.Y, b.X, b.Y + 5, a.X, a.Y + 5,
                                           line->StartZ, line->StartZ}));
        ASSERT_EQ(closing.size(), 1u);
        EXPECT_EQ(closing[0].first,
                  CallText("RectangleZ", {b.X, b.Y, b.Y + 5, line->StartZ, line->EndZ}));
    }
}

// A rise straight up (two points at one x) is steeper than any slope of the depth: its plane is
// darker, and lowered by the line height, as any steep rise; a fall straight down is not.
TEST_F(View3DTest, AStraightRiseIsDarkerAndAStraightFallIsNot) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->SetAxisVisible(false);
    auto* line = new TLineSeries(owner);
    const double points[][2] = {{0, 10}, {1, 10}, {1, 90}, {2, 90}, {2, 10}, {3, 10}};
    for (const auto& p : points) line->AddXY(p[0], p[1]);
    line->SetSeriesColor(clRed);
    chart->AddSeries(line);
    chart->LeftAxis->SetMinMax(0, 100);
    for (int height : {0, 5}) {
        SCOPED_TRACE(height);
        line->SetLineHeight(height);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        const auto planes = Planes("Plane3D(");
        ASSERT_EQ(planes.size(), 5u);
        for (int i : {2, 4}) {
            const bool rise = i == 2;
            const int lowered = rise ? height : 0;
            const int x = line->CalcXPos(i);
            EXPECT_EQ(planes[i - 1].first,
                      CallText("Plane3D", {x, line->CalcYPos(i - 1) + lowered, x,
                                           line->CalcYPos(i) + lowered, line->StartZ,
                                           line->EndZ}))
                << i;
            const TColor colour = rise ? ApplyDark(clRed, 64) : clRed;
            EXPECT_EQ(planes[i - 1].second, colour) << i;
            const TPoint middle = canvas->Calculate3DPosition(
                x, (line->CalcYPos(i - 1) + line->CalcYPos(i)) / 2 + lowered,
                (line->StartZ + line->EndZ) / 2);
            EXPECT_EQ(PixelOf(bitmap.get(), middle.X, middle.Y), colour) << i;
        }
    }
}

// A click on the plane that a segment shows through its series' depth hits the segment, in the
// front series as in the one behind it.
TEST_F(View3DTest, AClickOnASegmentsPlaneHitsItWhateverTheSeriesDepth) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->Set3DPercent(40);
    TLineSeries* front = Add<TLineSeries>({10, 20, 10});
    TLineSeries* behind = Add<TLineSeries>({30, 40, 30});
    chart->LeftAxis->SetMinMax(0, 50);
    Render();
    ASSERT_GT(Max(front->StartZ, behind->StartZ), 0);
    for (TLineSeries* line : {front, behind}) {
        SCOPED_TRACE(line == front ? "front" : "behind");
        const TPoint a(line->CalcXPos(0), line->CalcYPos(0));
        const TPoint b(line->CalcXPos(1), line->CalcYPos(1));
        for (int z : {line->StartZ + 2, (line->StartZ + line->EndZ) / 2, line->EndZ - 2}) {
            const TPoint p = canvas->Calculate3DPosition((a.X + b.X) / 2, (a.Y + b.Y) / 2, z);
            EXPECT_EQ(line->Clicked(p.X, p.Y), 0) << z;
        }
    }
}

TEST_F(View3DTest, AreaStripsLieOnTheVisibleFaceAndCloseAtTheLastPoint) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    TAreaSeries* area = Add<TAreaSeries>({1, 3, 2});
    for (int rotation : {345, 180}) {
        chart->View3DOptions()->SetOrthogonal(false);
        chart->View3DOptions()->SetRotation(rotation);
        Render();
        const int z = rotation == 180 ? area->EndZ : area->StartZ;
        const CallLog strips = CallsStartingWith(log, "PolygonWithZ(");
        ASSERT_EQ(strips.size(), 2u) << rotation;
        for (const std::string& strip : strips)
            EXPECT_EQ(strip.substr(strip.rfind(',') + 1), std::to_string(z) + ")") << rotation;
        const auto closing = Planes("RectangleZ(");
        ASSERT_EQ(closing.size(), 1u) << rotation;
        EXPECT_EQ(closing[0].first,
                  CallText("RectangleZ", {area->CalcXPos(2), area->CalcYPos(2),
                                          area->GetOriginPos(2), area->StartZ, area->EndZ}));
    }
}

// The last point closes a 3-D line with a height, and a 3-D area, with a face through the depth;
// also when it is the only point in view and the segment into it comes from an earlier point
// off the chart.
TEST_F(View3DTest, TheLastPointIsClosedAlsoWhenItIsTheFirstInView) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->Set3DPercent(50);
    for (bool area : {false, true}) {
        SCOPED_TRACE(area ? "area" : "line");
        while (chart->SeriesCount() > 0) chart->GetSeries(0)->Free();
        TCustomSeries* series = area ? static_cast<TCustomSeries*>(Add<TAreaSeries>({50, 50, 50}))
                                     : Add<TLineSeries>({50, 50, 50});
        series->SetSeriesColor(clRed);
        if (!area) series->SetLineHeight(10);
        chart->LeftAxis->SetMinMax(0, 100);
        chart->BottomAxis->SetMinMax(1.5, 2.5);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        ASSERT_EQ(series->FirstValueIndex, 2);
        ASSERT_EQ(series->LastValueIndex, 2);
        const int x = series->CalcXPos(2), y = series->CalcYPos(2);
        const int bottom = area ? series->GetOriginPos(2) : y + 10;
        const TPoint middle = canvas->Calculate3DPosition(x, (y + bottom) / 2,
                                                          (series->StartZ + series->EndZ) / 2);
        EXPECT_EQ(PixelOf(bitmap.get(), middle.X, middle.Y), clRed);
    }
}

// The face that closes a translucent 3-D area at its last point is drawn before the strip's
// blend, so it stays opaque: its front edge, in the last column of the strip's blend, keeps the
// area lines' colour.
TEST_F(View3DTest, AnAreasClosingFaceStaysOpaqueBesideItsTranslucentStrip) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->SetAxisVisible(false);
    TAreaSeries* area = Add<TAreaSeries>({50, 50});
    area->SetSeriesColor(clRed);
    area->AreaLinesPen()->SetColor(clLime);
    area->SetTransparency(50);
    chart->LeftAxis->SetMinMax(0, 100);
    Render();
    const int x = area->CalcXPos(1), y = (area->CalcYPos(1) + area->GetOriginPos(1)) / 2;
    ASSERT_GE(FirstCall(log, "BeginBlending("), 0);
    EXPECT_EQ(PixelOf(bitmap.get(), x, y), clLime);
}

// A segment counts as steep against the slope of one series' depth: its depth across over its
// depth along, whatever the view turns them into on screen.
TEST_F(View3DTest, ASegmentIsSteepAgainstTheSlopeOfTheSeriesDepth) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->SetAxisVisible(false);
    chart->View3DOptions()->SetOrthogonal(false);
    chart->View3DOptions()->SetRotation(330);
    chart->View3DOptions()->SetElevation(340);
    chart->View3DOptions()->SetPerspective(0);
    TLineSeries* line = Add<TLineSeries>({0, 0});
    line->SetSeriesColor(clRed);
    chart->LeftAxis->SetMinMax(0, 100);
    chart->BottomAxis->SetMinMax(0, 4);
    Render();
    const double depthSlope =
        std::abs(double(chart->SeriesDepthHeight) / chart->SeriesDepthWidth);
    const TPoint front = canvas->Calculate3DPosition(0, 0, line->StartZ);
    const TPoint back = canvas->Calculate3DPosition(0, 0, line->EndZ);
    const double screenSlope = std::abs(double(back.Y - front.Y) / (back.X - front.X));
    ASSERT_GT(std::abs(depthSlope - screenSlope), 0.1) << depthSlope << " " << screenSlope;
    // A rise halfway between the two slopes.
    const int run = line->CalcXPos(1) - line->CalcXPos(0);
    const int rise = static_cast<int>(std::lround((depthSlope + screenSlope) / 2 * run));
    line->YValues->SetValue(1, chart->LeftAxis->CalcPosPoint(line->CalcYPos(0) - rise));
    bitmap = FilledBitmap(400, 300, clWhite);
    Render();
    const TColor expected = rise > depthSlope * run ? ApplyDark(clRed, 64) : clRed;
    const auto planes = Planes("Plane3D(");
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].second, expected);
    // The plane lies nearly edge-on: its pixels are looked for over its bounds.
    const TPoint a(line->CalcXPos(0), line->CalcYPos(0)), b(line->CalcXPos(1), line->CalcYPos(1));
    const TPoint corners[] = {canvas->Calculate3DPosition(a, line->StartZ),
                              canvas->Calculate3DPosition(b, line->StartZ),
                              canvas->Calculate3DPosition(b, line->EndZ),
                              canvas->Calculate3DPosition(a, line->EndZ)};
    const TRect bounds = RectFromPolygon(corners, 4);
    const TColor other = expected == clRed ? ApplyDark(clRed, 64) : clRed;
    EXPECT_GT(CountPixels(bitmap.get(), bounds, expected), 0);
    EXPECT_EQ(CountPixels(bitmap.get(), bounds, other), 0);
}

// A canvas that says it turns freely in every direction (as a hardware-rendered one would):
// the drawing keeps the brushes it would clear for flat projection, and draws faces that flat
// projection leaves out.
class FullRotationCanvas : public TPlotCanvas3D {
public:
    bool GetSupportsFullRotation() override { return true; }
};

class FullRotationPlaneCanvas : public PlaneCanvas {
public:
    using PlaneCanvas::PlaneCanvas;
    bool GetSupportsFullRotation() override { return true; }
};

// Pixels inside the plane of four projected corners: near its edges (two and a half pixels in)
// and halfway between them.
std::vector<TPoint> InsidePlane(const TFourPoints& c) {
    auto inset = [](TPoint a, TPoint b) {
        return Min(0.5, 2.5 / std::hypot(double(b.X - a.X), double(b.Y - a.Y)));
    };
    const double across = inset(c[0], c[3]), along = inset(c[0], c[1]);
    std::vector<TPoint> inside;
    for (double s : {across, 0.5, 1 - across})
        for (double t : {along, 0.5, 1 - along}) {
            const double x = (1 - s) * ((1 - t) * c[0].X + t * c[1].X) +
                             s * ((1 - t) * c[3].X + t * c[2].X);
            const double y = (1 - s) * ((1 - t) * c[0].Y + t * c[1].Y) +
                             s * ((1 - t) * c[3].Y + t * c[2].Y);
            inside.push_back({static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
        }
    return inside;
}

// The bottom wall's plane is filled like the side walls': its gradient and its blend reach
// over the whole plane.
TEST_F(View3DTest, TheBottomWallGetsItsGradientAndBlendOverItsPlane) {
    chart->SetAxisVisible(false);
    chart->LeftWall()->SetVisible(false);
    Add<TLineSeries>({1, 3, 2})->SetActive(false);
    TChartWall* wall = chart->BottomWall();
    wall->SetColor(clBlue);
    for (bool gradient : {true, false}) {
        SCOPED_TRACE(gradient ? "gradient" : "blend");
        wall->GetGradient()->SetVisible(gradient);
        wall->GetGradient()->SetStartColor(clRed);
        wall->GetGradient()->SetEndColor(clLime);
        wall->SetTransparency(gradient ? 0 : 50);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        const TRect& r = chart->ChartRect;
        TPlotCanvas3D* c = chart->InternalCanvas;
        const TFourPoints corners = {c->Calculate3DPosition(r.Left, r.Bottom, 0),
                                     c->Calculate3DPosition(r.Left, r.Bottom, chart->DepthWidth),
                                     c->Calculate3DPosition(r.Right, r.Bottom, chart->DepthWidth),
                                     c->Calculate3DPosition(r.Right, r.Bottom, 0)};
        ASSERT_GT(corners[0].Y - corners[1].Y, 4);
        for (const TPoint& p : InsidePlane(corners)) {
            const TColor pixel = PixelOf(bitmap.get(), p.X, p.Y);
            EXPECT_NE(pixel, clBlue) << p.X << "," << p.Y;
            EXPECT_NE(pixel, clWhite) << p.X << "," << p.Y;
            if (!gradient) {
                EXPECT_GT(GetBValue(pixel), 0xC0) << p.X << "," << p.Y;
            }
        }
    }
}

// The back wall's gradient lies on the wall at its depth. A canvas that turns freely keeps the
// wall's brush for the wall drawn after it; a flat projection clears it, so the gradient shows.
TEST_F(View3DTest, TheBackWallGradientLiesOnTheWall) {
    chart->SetAxisVisible(false);
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    Add<TLineSeries>({1, 3, 2})->SetActive(false);
    TChartBackWall* wall = chart->BackWall();
    wall->SetTransparent(false);
    wall->SetColor(clBlue);
    wall->GetGradient()->SetVisible(true);
    wall->GetGradient()->SetStartColor(clRed);
    wall->GetGradient()->SetEndColor(clLime);
    for (bool fullRotation : {false, true}) {
        SCOPED_TRACE(fullRotation ? "full rotation" : "flat projection");
        if (fullRotation) chart->SetInternalCanvas(new FullRotationCanvas);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        TPlotCanvas3D* c = chart->InternalCanvas;
        const TRect r = chart->ChartRect;
        for (const TPoint& p : InsidePlane(c->FourPointsFromRect(r, chart->DepthWidth))) {
            const TColor pixel = PixelOf(bitmap.get(), p.X, p.Y);
            if (fullRotation) {
                EXPECT_EQ(pixel, clBlue) << p.X << "," << p.Y;
            } else {
                EXPECT_NE(pixel, clBlue) << p.X << "," << p.Y;
                EXPECT_NE(pixel, clWhite) << p.X << "," << p.Y;
            }
        }
    }
}

// A 3-D stair is a tread and a riser through the depth: the tread first, the riser first for
// inverted stairs; a horizontal series treads along its values' cross axis. The riser is darker.
TEST_F(View3DTest, StairPlanesComeInTheirOrderWithADarkerRiser) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    chart->SetAxisVisible(false);
    const struct {
        bool horizontal, inverted;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal ? "horizontal" : "vertical") +
                     (c.inverted ? ", inverted" : ""));
        while (chart->SeriesCount() > 0) chart->GetSeries(0)->Free();
        TLineSeries* line = c.horizontal ? new THorizLineSeries(owner) : new TLineSeries(owner);
        line->SetSeriesColor(clRed);
        line->SetStairs(true);
        line->SetInvertedStairs(c.inverted);
        line->AddXY(1, 1);
        line->AddXY(3, 3);
        chart->AddSeries(line);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        const TPoint a(line->CalcXPos(0), line->CalcYPos(0)), b(line->CalcXPos(1), line->CalcYPos(1));
        // Tread and riser of the step from a to b, each with the corner the stair turns at.
        const TPoint corner = c.horizontal != c.inverted ? TPoint(a.X, b.Y) : TPoint(b.X, a.Y);
        std::vector<std::pair<std::string, TColor>> planes;
        for (const auto& plane : Planes("Rectangle"))
            if (plane.first.rfind("RectangleY(", 0) == 0 || plane.first.rfind("RectangleZ(", 0) == 0)
                planes.push_back(plane);
        ASSERT_EQ(planes.size(), 2u);
        const bool treadAlongX = !c.horizontal;
        const std::string tread =
            treadAlongX ? CallText("RectangleY", {a.X, corner.Y, b.X, line->StartZ, line->EndZ})
                        : CallText("RectangleZ", {corner.X, a.Y, b.Y, line->StartZ, line->EndZ});
        const std::string riser =
            treadAlongX ? CallText("RectangleZ", {corner.X, a.Y, b.Y, line->StartZ, line->EndZ})
                        : CallText("RectangleY", {a.X, corner.Y, b.X, line->StartZ, line->EndZ});
        const bool treadFirst = !c.inverted;
        EXPECT_EQ(planes[0].first, treadFirst ? tread : riser);
        EXPECT_EQ(planes[1].first, treadFirst ? riser : tread);
        EXPECT_EQ(planes[treadFirst ? 0 : 1].second, clRed);
        EXPECT_EQ(planes[treadFirst ? 1 : 0].second, ApplyDark(clRed, 64));
    }
}

// On a canvas that turns freely the area is closed at the first point drawn as it is at the
// last, before its strips. (Flat projection covers that face with the strips.)
TEST_F(View3DTest, AnAreaIsClosedAtItsFirstPointOnACanvasThatTurnsFreely) {
    chart->LeftWall()->SetVisible(false);
    chart->BottomWall()->SetVisible(false);
    TAreaSeries* area = Add<TAreaSeries>({2, 3, 2});
    for (bool fullRotation : {false, true}) {
        SCOPED_TRACE(fullRotation);
        if (fullRotation) {
            canvas = new FullRotationPlaneCanvas(&log);
            chart->SetInternalCanvas(canvas);
        }
        Render();
        const auto faces = Planes("RectangleZ(");
        auto face = [&](int i) {
            return CallText("RectangleZ", {area->CalcXPos(i), area->CalcYPos(i),
                                           area->GetOriginPos(i), area->StartZ, area->EndZ});
        };
        ASSERT_EQ(faces.size(), fullRotation ? 2u : 1u);
        EXPECT_EQ(faces.back().first, face(2));
        if (fullRotation) {
            EXPECT_EQ(faces.front().first, face(0));
            EXPECT_LT(FirstCall(log, faces.front().first), FirstCall(log, "PolygonWithZ("));
        }
    }
}

// In a turned view an area's stair is blended over the whole of its front as drawn, and a
// sloped strip's gradient reaches every corner of its plane.
class TurnedAreaTest : public View3DTest {
protected:
    void SetUp() override {
        View3DTest::SetUp();
        chart->LeftWall()->SetVisible(false);
        chart->BottomWall()->SetVisible(false);
        chart->BackWall()->SetVisible(false);
        chart->SetAxisVisible(false);
        chart->View3DOptions()->SetOrthogonal(false);
        chart->View3DOptions()->SetElevation(345);
        chart->View3DOptions()->SetRotation(15);
        area = Add<TAreaSeries>({1, 3, 2});
        area->SetSeriesColor(clRed);
        area->LinePen()->SetVisible(false);
        area->AreaLinesPen()->SetVisible(false);
        chart->LeftAxis->SetMinMax(0, 4);
    }
    // Points inside the front of the strip from point i - 1 to point i.
    std::vector<TPoint> InsideFront(int i) {
        const int x0 = area->CalcXPos(i - 1), x1 = area->CalcXPos(i);
        const int top = Max(area->CalcYPos(i - 1), area->CalcYPos(i)) + 3;
        const int origin = area->GetOriginPos(i);
        TPlotCanvas3D* c = chart->InternalCanvas;
        return InsidePlane(c->FourPointsFromRect(Rect(x0, top, x1, origin), area->StartZ));
    }
    TAreaSeries* area = nullptr;
};

TEST_F(TurnedAreaTest, StairsAndSlopesAreBlendedOverTheirWholeFront) {
    area->SetTransparency(50);
    for (bool stairs : {true, false}) {
        SCOPED_TRACE(stairs ? "stairs" : "slopes");
        area->SetStairs(stairs);
        bitmap = FilledBitmap(400, 300, clWhite);
        Render();
        for (int i = 1; i < 3; ++i)
            for (const TPoint& p : InsideFront(i)) {
                const TColor pixel = PixelOf(bitmap.get(), p.X, p.Y);
                EXPECT_EQ(GetRValue(pixel), 255) << p.X << "," << p.Y;
                EXPECT_NEAR(GetGValue(pixel), 128, 2) << p.X << "," << p.Y;
            }
    }
}

TEST_F(TurnedAreaTest, AGradientReachesEveryCornerOfTheStrip) {
    area->Gradient()->SetVisible(true);
    area->Gradient()->SetStartColor(clRed);
    area->Gradient()->SetEndColor(clBlue);
    Render();
    for (int i = 1; i < 3; ++i)
        for (const TPoint& p : InsideFront(i))
            EXPECT_NE(PixelOf(bitmap.get(), p.X, p.Y), clWhite) << p.X << "," << p.Y;
}

TEST_F(View3DTest, ALinesLegendSymbolIsARectangleIn3DAndALineIn2D) {
    TLineSeries* line = Add<TLineSeries>({1, 2});
    CallLog symbolCalls;
    chart->OnAfterDraw = [&](TObject*) {
        log.clear();
        line->DrawLegendShape(-1, Rect(10, 20, 30, 30));
        symbolCalls = log;
    };
    for (bool view3D : {true, false}) {
        chart->SetView3D(view3D);
        Render();
        EXPECT_EQ(symbolCalls, CallLog{view3D ? CallText("Rectangle", {10, 20, 30, 30})
                                              : CallText("DoHorizLine", {10, 30, 25})})
            << view3D;
    }
}

}  // namespace
