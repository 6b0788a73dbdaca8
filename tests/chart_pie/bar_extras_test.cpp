// Bars: translucent bars mixed with what lies under them, and clicks on bars drawn in 3-D.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BarSeries.h"
#include "PlotBlend.h"
#include "PlotCanvas3D.h"
#include "PlotProcs.h"
#include "chart_test_support.h"
#include "PlotMarks.h"
#include "chart_fixture.h"

namespace {

// Fixture around one 400 x 300 bitmap chart with legend, title and both axis grids hidden, so
// sampled pixels fall on bars or plain background. The `drawn` member is built before SetUp runs,
// so SetUp can reach its chart.
class BarExtrasTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.chart->Legend()->SetVisible(false);
        drawn.chart->Title()->SetVisible(false);
        drawn.chart->LeftAxis->Grid()->SetVisible(false);
        drawn.chart->BottomAxis->Grid()->SetVisible(false);
    }
    // Adds a red bar series with marks hidden, one point per value in order, to the fixture's
    // chart. In {5, 8}, point 1 is the 8.
    TBarSeries* Bars(std::initializer_list<double> values) {
        auto* bars = new TBarSeries(drawn.owner);
        for (double v : values) bars->Add(v);
        bars->SetSeriesColor(clRed);
        bars->Marks()->SetVisible(false);
        drawn.chart->AddSeries(bars);
        return bars;
    }
    // Reads from the bitmap's canvas, so the result only means something after Render has drawn
    // into it.
    COLORREF Pixel(int x, int y) { return GetPixel(drawn.bitmap->Canvas()->Handle(), x, y); }
    // Maps chart coordinates at depth z to screen coordinates through the chart's internal canvas,
    // so it follows the 3-D view of the drawing last made.
    TPoint Project(int x, int y, int z) {
        return drawn.chart->InternalCanvas->Calculate3DPosition(x, y, z);
    }

    BitmapChart drawn{400, 300};
};

// Each transparency gets a fresh chart, so no state carries over between passes. Each channel must
// be within 2 of a linear mix. At 25 over white, red is (255*75 + 255*25)/100 = 255 and green is
// (0*75 + 255*25)/100 = 63. At 0 the bar is pure red; at 100 only the background remains.
TEST_F(BarExtrasTest, TransparentBarsLetTheBackgroundShowThrough) {
    for (int transparency : {0, 25, 50, 100}) {
        SCOPED_TRACE(transparency);
        BitmapChart chart(400, 300);
        chart.chart->Legend()->SetVisible(false);
        chart.chart->LeftAxis->Grid()->SetVisible(false);
        auto* bars = new TBarSeries(chart.owner);
        bars->Add(8);
        bars->Add(5);
        bars->SetSeriesColor(clRed);
        bars->Marks()->SetVisible(false);
        bars->SetTransparency(transparency);
        chart.chart->AddSeries(bars);
        chart.Render();
        // Point 1 is the 5, the shorter bar. Four pixels above its top lies the background next to
        // the taller bar. The middle of its rectangle lies on the blended bar.
        bars->CalcBarBounds(1);
        const TRect r = bars->BarBounds();
        const HDC dc = chart.bitmap->Canvas()->Handle();
        const int x = (r.Left + r.Right) / 2;
        const COLORREF back = GetPixel(dc, x, r.Top - 4);  // above the lower bar
        const COLORREF pixel = GetPixel(dc, x, (r.Top + r.Bottom) / 2);
        auto mixed = [&](int bar, int background) {
            return (bar * (100 - transparency) + background * transparency) / 100;
        };
        EXPECT_LE(std::abs(GetRValue(pixel) - mixed(255, GetRValue(back))), 2);
        EXPECT_LE(std::abs(GetGValue(pixel) - mixed(0, GetGValue(back))), 2);
        EXPECT_LE(std::abs(GetBValue(pixel) - mixed(0, GetBValue(back))), 2);
    }
}

// A translucent bar mixes over its rectangle in 2-D, and over both depth faces in 3-D. The blend
// is taken while the chart draws, on the canvas of that drawing.
TEST_F(BarExtrasTest, TheBlendOfABarCoversItsRectangleOrBothDepthFaces) {
    // The series is added once; both passes draw it, first in 2-D and then in 3-D.
    TBarSeries* bars = Bars({5, 8});
    bars->SetTransparency(50);
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        drawn.chart->SetView3D(view3D);
        TRect expected, blended;
        // Runs inside Render while the internal canvas holds this drawing's projection. The
        // expected rectangle and the blend are therefore taken under the same view. In 3-D the
        // expectation is the union of the face rectangle projected at StartZ and at EndZ.
        bars->AfterDrawValues = [&](TObject*) {
            TPlotCanvas3D* canvas = drawn.chart->InternalCanvas;
            bars->CalcBarBounds(1);
            const TRect r = OrientRectangle(bars->BarBounds());
            expected = r;
            if (view3D) {
                const TRect front = OrientRectangle(canvas->CalcRect3D(r, bars->StartZ));
                const TRect back = OrientRectangle(canvas->CalcRect3D(r, bars->EndZ));
                // A failing ASSERT here returns only from the lambda; Render carries on and the
                // checks below still run.
                ASSERT_NE(front, back);
                expected = TRect(Min(front.Left, back.Left), Min(front.Top, back.Top),
                                 Max(front.Right, back.Right), Max(front.Bottom, back.Bottom));
            }
            TPlotBlend* blend = bars->CreateBlend();
            ASSERT_NE(blend, nullptr);
            // The rectangle is read before EndBlending hands the blend back to the canvas.
            blended = blend->Rectangle();
            canvas->EndBlending(blend);
        };
        drawn.Render();
        // A zero width would mean the hook never ran during Render.
        EXPECT_GT(expected.Width(), 0);
        EXPECT_EQ(blended, expected);
    }
}

// The orthogonal 3-D view makes the projected top face a simple offset of the bar's top edge.
TEST_F(BarExtrasTest, TransparentBarsIn3DMixTheirSideFacesToo) {
    drawn.chart->SetView3D(true);
    drawn.chart->View3DOptions()->SetOrthogonal(true);
    TBarSeries* bars = Bars({5, 8});
    bars->SetTransparency(50);
    drawn.Render();
    bars->CalcBarBounds(1);
    const TRect r = bars->BarBounds();
    // The top face lies between the front and the back depth above the bar's top edge.
    const TPoint top = Project((r.Left + r.Right) / 2, r.Top, (bars->StartZ + bars->EndZ) / 2);
    // Sampled one pixel below the projected top edge, inside the top face.
    const COLORREF pixel = Pixel(top.X, top.Y + 1);
    // An opaque red face has no green. Green above 60 shows the background mixed in, while red
    // staying above green shows the bar still tints it.
    EXPECT_GT(GetGValue(pixel), 60);  // not the opaque face colour
    EXPECT_GT(GetRValue(pixel), GetGValue(pixel));
}

// A depth percent of 40 puts the front face at StartZ > 0. Projecting at StartZ moves the point by
// more than 3 pixels, so a hit test that ignored depth would miss these cases.
TEST_F(BarExtrasTest, ThreeDClicksFindTheDrawnBar) {
    drawn.chart->SetView3D(true);
    drawn.chart->View3DOptions()->SetOrthogonal(true);
    TBarSeries* bars = Bars({5, 8, 3});
    bars->SetDepthPercent(40);  // the front face lies inside the depth, shifted on screen
    drawn.Render();
    ASSERT_GT(bars->StartZ, 0);
    bars->CalcBarBounds(1);
    const TRect r = bars->BarBounds();
    const int midY = (r.Top + r.Bottom) / 2;
    const TPoint frontShift = Project(r.Left, midY, bars->StartZ);
    ASSERT_GT(std::abs(frontShift.X - r.Left) + std::abs(frontShift.Y - midY), 3);
    // Each case gives x, y in unprojected chart coordinates and the index Clicked should return,
    // with -1 meaning no bar.
    struct Case {
        int x, y;
        int expected;
    };
    // Points 3 and 4 pixels above the bar's top edge, once projected, must not count as a hit on
    // point 1.
    const Case cases[] = {
        {(r.Left + r.Right) / 2, midY, 1},
        {r.Right - 1, midY, 1},
        {r.Left + 1, r.Top + 1, 1},
        {r.Left + 1, r.Top - 3, -1},
        {(r.Left + r.Right) / 2, r.Top - 4, -1},
    };
    for (const Case& c : cases) {
        const TPoint p = Project(c.x, c.y, bars->StartZ);
        EXPECT_EQ(bars->Clicked(p.X, p.Y), c.expected) << c.x << "," << c.y;
    }
}

// The pyramid's hit area is a triangle. A point 6 pixels below the top is projected at MiddleZ,
// and a point near the base at StartZ; both must hit.
TEST_F(BarExtrasTest, ThreeDPyramidClicksTestTheProjectedTriangle) {
    drawn.chart->SetView3D(true);
    drawn.chart->View3DOptions()->SetOrthogonal(true);
    TBarSeries* bars = Bars({5, 8, 3});
    bars->SetBarStyle(bsPyramid);
    drawn.Render();
    bars->CalcBarBounds(1);
    const TRect r = bars->BarBounds();
    const int midX = (r.Left + r.Right) / 2;
    const TPoint nearTip = Project(midX, r.Top + 6, bars->MiddleZ);
    EXPECT_EQ(bars->Clicked(nearTip.X, nearTip.Y), 1);
    const TPoint nearBase = Project(midX, r.Bottom - 2, bars->StartZ);
    EXPECT_EQ(bars->Clicked(nearBase.X, nearBase.Y), 1);
    // Beside the tip, inside the bar's rectangle but outside the triangle.
    const TPoint besideTip = Project(r.Left + 1, r.Top + 2, bars->StartZ);
    EXPECT_EQ(bars->Clicked(besideTip.X, besideTip.Y), -1);
}

// A 3-D bar chart of one series drawn into its own bitmap.
struct Bars3D {
    // Builds three red bars (5, 8, 3) in a 3-D chart. The `horizontal` flag picks THorizBarSeries,
    // kept through the common base pointer so the tests can treat both kinds alike.
    explicit Bars3D(bool orthogonal, bool horizontal = false) {
        chart.chart->Legend()->SetVisible(false);
        chart.chart->LeftAxis->Grid()->SetVisible(false);
        chart.chart->BottomAxis->Grid()->SetVisible(false);
        chart.chart->SetView3D(true);
        chart.chart->View3DOptions()->SetOrthogonal(orthogonal);
        bars = horizontal ? static_cast<TCustomBarSeries*>(new THorizBarSeries(chart.owner))
                          : new TBarSeries(chart.owner);
        for (double v : {5.0, 8.0, 3.0}) bars->Add(v);
        bars->SetSeriesColor(clRed);
        bars->Marks()->SetVisible(false);
        chart.chart->AddSeries(bars);
    }
    COLORREF Pixel(int x, int y) { return GetPixel(chart.bitmap->Canvas()->Handle(), x, y); }
    TPoint Project(int x, int y, int z) {
        return chart.chart->InternalCanvas->Calculate3DPosition(x, y, z);
    }
    // Whether the colour is at (x, y) or one pixel above or below.
    bool Near(const TPoint& p, COLORREF color) {
        for (int dy = -1; dy <= 1; ++dy)
            if (Pixel(p.X, p.Y + dy) == color) return true;
        return false;
    }
    BitmapChart chart{400, 300};
    TCustomBarSeries* bars;
};

// PlotNumCylinderSides is global. After a slant-cube render it must be back at 16. Rendering the
// cylinder with 4 sides must then give the slant image pixel for pixel. The value is restored
// right after that render so later drawings get 16 again.
TEST_F(BarExtrasTest, SlantCubesIn3DAreFourSidedCylinders) {
    Bars3D slant(true);
    slant.bars->SetBarStyle(bsSlantCube);
    slant.chart.Render();
    EXPECT_EQ(PlotNumCylinderSides, 16);  // set back after each bar

    Bars3D cylinder(true);
    cylinder.bars->SetBarStyle(bsCilinder);
    cylinder.chart.Render();
    EXPECT_FALSE(SameImage(slant.chart.bitmap.get(), cylinder.chart.bitmap.get()));
    PlotNumCylinderSides = 4;
    cylinder.chart.Render();
    PlotNumCylinderSides = 16;
    EXPECT_TRUE(SameImage(slant.chart.bitmap.get(), cylinder.chart.bitmap.get()));
}

// Runs for vertical and horizontal bars with Dark3D off, so tick-line pixels are exactly blue.
TEST_F(BarExtrasTest, TickLinesRunAcrossTheBarAndAlongItsVisibleSide) {
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal);
        Bars3D view(true, horizontal);
        view.bars->SetDark3D(false);
        view.bars->TickLines()->SetVisible(true);
        view.bars->TickLines()->SetColor(clBlue);
        view.chart.Render();
        view.bars->CalcBarBounds(1);
        const TRect r = view.bars->BarBounds();
        // Values run along the bottom axis for horizontal bars and the left axis for vertical
        // ones.
        TChartAxis* valueAxis = horizontal ? view.chart.chart->BottomAxis : view.chart.chart->LeftAxis;
        int checked = 0;
        for (int tick : valueAxis->TickPixels) {
            const int low = horizontal ? Min(r.Left, r.Right) : Min(r.Top, r.Bottom);
            const int high = horizontal ? Max(r.Left, r.Right) : Max(r.Top, r.Bottom);
            // Ticks within 2 pixels of the bar's ends are skipped. `checked` must still reach at
            // least one tick strictly inside.
            if (tick <= low + 2 || tick >= high - 2) continue;
            SCOPED_TRACE(tick);
            const int middleZ = (view.bars->StartZ + view.bars->EndZ) / 2;
            const TPoint front = horizontal ? view.Project(tick, (r.Top + r.Bottom) / 2, view.bars->StartZ)
                                            : view.Project((r.Left + r.Right) / 2, tick, view.bars->StartZ);
            // The default view looks at the right side of vertical bars and the top of
            // horizontal ones.
            const TPoint side = horizontal ? view.Project(tick, r.Top, middleZ)
                                           : view.Project(r.Right, tick, middleZ);
            EXPECT_TRUE(view.Near(front, RGB(0, 0, 255)));
            EXPECT_TRUE(view.Near(side, RGB(0, 0, 255)));
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

// The pixels of the colour inside the projected bounds of the bar's front face that lie more
// than two pixels outside the face itself.
int OutsideFrontFace(Bars3D& view, COLORREF color) {
    view.bars->CalcBarBounds(1);
    const TRect r = view.bars->BarBounds();
    const int z = view.bars->StartZ;
    const TPoint corners[] = {view.Project(r.Left, r.Top, z), view.Project(r.Right, r.Top, z),
                              view.Project(r.Right, r.Bottom, z), view.Project(r.Left, r.Bottom, z)};
    TRect bounds = view.chart.chart->InternalCanvas->CalcRect3D(r, z);
    for (const TPoint& c : corners) {
        bounds.Left = Min(bounds.Left, c.X);
        bounds.Top = Min(bounds.Top, c.Y);
        bounds.Right = Max(bounds.Right, c.X);
        bounds.Bottom = Max(bounds.Bottom, c.Y);
    }
    int outside = 0;
    for (int y = bounds.Top; y <= bounds.Bottom; ++y)
        for (int x = bounds.Left; x <= bounds.Right; ++x) {
            if (view.Pixel(x, y) != color) continue;
            bool nearFace = false;
            for (int dy = -2; dy <= 2 && !nearFace; ++dy)
                for (int dx = -2; dx <= 2 && !nearFace; ++dx)
                    nearFace = PointInPolygon(TPoint(x + dx, y + dy), corners, 3);
            outside += !nearFace;
        }
    return outside;
}

// A rotated perspective view (rotation 320, elevation 330) shows side and top faces. Bar and
// gradient share lime, and those faces are drawn darker. Any exact lime pixel beyond the front
// face therefore shows that the gradient spilled.
TEST_F(BarExtrasTest, RotatedGradientBarsFillOnlyTheirFrontFace) {
    Bars3D view(false);
    view.chart.chart->View3DOptions()->SetRotation(320);
    view.chart.chart->View3DOptions()->SetElevation(330);
    view.bars->SetBarStyle(bsRectGradient);
    // One colour for the gradient and the bar: its darker side and top faces show any spill.
    view.bars->SetSeriesColor(clLime);
    view.bars->Gradient()->SetStartColor(clLime);
    view.chart.Render();
    EXPECT_EQ(OutsideFrontFace(view, RGB(0, 255, 0)), 0);
}

TEST_F(BarExtrasTest, BevelsAreDrawnIn2DAndOrthogonal3DOnly) {
    const COLORREF highlight = RGB(255, 128, 128);  // red brightened by 128
    // Counts exact highlight pixels over the whole 400 x 300 bitmap after drawing bevelled bars
    // with a bevel size of 3.
    auto highlights = [&](Bars3D& view) {
        view.bars->SetBarStyle(bsBevel);
        view.bars->SetBevelSize(3);
        view.chart.Render();
        int count = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) count += view.Pixel(x, y) == highlight;
        return count;
    };
    Bars3D orthogonal(true);
    EXPECT_GT(highlights(orthogonal), 0);
    Bars3D rotated(false);
    rotated.chart.chart->View3DOptions()->SetRotation(320);
    // The rotated, non-orthogonal view must draw no bevel highlight at all.
    EXPECT_EQ(highlights(rotated), 0);
}

}  // namespace
