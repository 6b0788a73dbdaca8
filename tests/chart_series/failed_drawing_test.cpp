// A chart whose drawing fails halfway (the canvas raises) leaves nothing open behind it: every
// blend begun is ended, so what was drawn in it is mixed; every clip is taken away; the front
// plane is left; what a series set up before its values (a clip, a plot rectangle) is undone.
// An error raised where a drawing pass, a borrowed chart, an animation or a batch of items ends
// reaches the caller.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "AreaSeries.h"
#include "BarSeries.h"
#include "ChartImageTool.h"
#include "ChartRegistry.h"
#include "ClipSeriesTool.h"
#include "ColorBandTool.h"
#include "PieSeries.h"
#include "PlotSources.h"
#include "SeriesAnimationTool.h"
#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

// One row of the parameterised test below. Its name becomes the test's name suffix. setUp runs on
// the plain chart before the FailingCanvas is installed. failOn and failAt then go to that
// canvas's constructor together with the call log.
struct FailedDrawingCase {
    const char* name;
    // Puts what is drawn on the chart.
    std::function<void(BitmapChart&)> setUp;
    // failOn names a canvas call, such as "Polygon", "GradientFill" or "Ellipse". Every row passes
    // 1 as failAt except PieShadow, which passes 3.
    const char* failOn;
    int failAt;
    // A pixel of what was drawn in a blend before the failure (black over white): mixed to
    // grey once the blend ends. None when nothing was drawn in it.
    std::function<TPoint(BitmapChart&)> mixed;
    // What else the row checks after the failure.
    std::function<void(BitmapChart&)> check = nullptr;
};

// Eleven points at X 0 to 10, with Y 40 at odd X and 10 at even X. For example, the point at X 1
// has Y 40, which the animation check in ScopeEnds expects to find again.
TLineSeries* AddLine(BitmapChart& drawn) {
    auto* series = new TLineSeries(drawn.owner);
    for (int i = 0; i <= 10; ++i) series->AddXY(i, i % 2 ? 40 : 10);
    drawn.chart->AddSeries(series);
    return series;
}

// X runs 0, 1, 2 in the order the values are given. For example, {10, 30, 20} becomes the points
// (0,10), (1,30) and (2,20).
template <class T>
T* AddSeries(BitmapChart& drawn, std::initializer_list<double> values) {
    auto* series = new T(drawn.owner);
    double x = 0;
    for (double v : values) series->AddXY(x++, v);
    drawn.chart->AddSeries(series);
    return series;
}

// Start and end are both black, so the fill is solid black. Drawn half-transparent over the white
// bitmap, it mixes to the grey that the mixed check looks for.
void BlackGradient(TCustomPlotGradient* gradient) {
    gradient->SetVisible(true);
    gradient->SetStartColor(clBlack);
    gradient->SetEndColor(clBlack);
}

// The wall is made opaque first and then given 50% transparency over a black gradient. The wall
// rows that sample a pixel expect that pixel's red to be near 128.
void TranslucentWall(TCustomChartWall* wall) {
    wall->SetTransparent(false);
    wall->SetTransparency(50);
    BlackGradient(wall->GetGradient());
}

// Integer midpoint of ChartRect. For example, Left 40 and Right 281 give X 160.
TPoint ChartCentre(BitmapChart& drawn) {
    const TRect& r = drawn.chart->ChartRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// Draws the chart again, this time without a failure.
void RenderAgain(BitmapChart& drawn) {
    // The reference dynamic_cast throws std::bad_cast if the internal canvas is not a
    // FailingCanvas. Call this only after the test has installed one. Clearing FailOn lets the
    // second render finish.
    dynamic_cast<FailingCanvas&>(*drawn.chart->InternalCanvas).FailOn.clear();
    drawn.Render();
}

// A red chart drawn next paints its panel corner.
void NextDrawingUnclipped(BitmapChart& drawn) {
    // Pixel (2,2) lies in the panel corner. It turns red only if the next drawing can reach it,
    // that is, if no clip from the failed pass is still set on the bitmap.
    drawn.chart->SetColor(clRed);
    RenderAgain(drawn);
    EXPECT_EQ(PixelOf(drawn.bitmap.get(), 2, 2), clRed) << "the next drawing is not clipped";
}

// Base of the wall rows: a 3D view with one line series.
void View3D(BitmapChart& drawn) {
    drawn.chart->SetView3D(true);
    AddLine(drawn);
}

// Rows whose mixed is nullptr skip the grey check. Only the two clip-tool rows and
// MultiPieRectangle supply the extra check.
const FailedDrawingCase kCases[] = {
    {"AreaStrip",
     [](BitmapChart& d) { AddSeries<TAreaSeries>(d, {10, 30, 20})->SetTransparency(50); },
     "Polygon", 1, nullptr},
    {"Bar",
     [](BitmapChart& d) {
         // Black bars with a rect gradient at 50% transparency. The sampled pixel is 5 pixels
         // below the first bar's top (CalcYPos(0) + 5). Screen Y grows downward, so that pixel
         // lies inside the bar's body.
         auto* bar = AddSeries<TBarSeries>(d, {10, 30, 20});
         bar->SetSeriesColor(clBlack);
         bar->SetBarStyle(bsRectGradient);
         bar->SetTransparency(50);
     },
     "GradientFill", 1,
     [](BitmapChart& d) {
         TChartSeries* bar = d.chart->GetSeries(0);
         return TPoint(bar->CalcXPos(0), bar->CalcYPos(0) + 5);
     }},
    {"BackWall",
     [](BitmapChart& d) {
         AddLine(d);
         TranslucentWall(d.chart->BackWall());
     },
     "Rectangle", 1, ChartCentre},
    {"BackWall3D",
     [](BitmapChart& d) {
         View3D(d);
         TranslucentWall(d.chart->BackWall());
     },
     "RectangleWithZ", 1,
     [](BitmapChart& d) {
         // The 3D back wall lies at depth DepthWidth, so the chart centre is projected to that
         // depth before the pixel is read.
         const TPoint c = ChartCentre(d);
         return d.chart->InternalCanvas->Calculate3DPosition(c.X, c.Y, d.chart->DepthWidth);
     }},
    {"LeftWallGradient",
     [](BitmapChart& d) {
         View3D(d);
         TranslucentWall(d.chart->LeftWall());
     },
     "GradientFill", 1, nullptr},
    {"LeftWall",
     [](BitmapChart& d) {
         View3D(d);
         TranslucentWall(d.chart->LeftWall());
     },
     "RectangleZ", 1,
     [](BitmapChart& d) {
         // The left wall is sampled at the left edge of ChartRect, at half its height and at half
         // the depth.
         const TRect& r = d.chart->ChartRect;
         return d.chart->InternalCanvas->Calculate3DPosition(r.Left, (r.Top + r.Bottom) / 2,
                                                             d.chart->DepthWidth / 2);
     }},
    {"RightWall",
     [](BitmapChart& d) {
         View3D(d);
         // The left wall is hidden and the right wall shown at 50% transparency, so the right wall
         // is drawn.
         d.chart->LeftWall()->SetVisible(false);
         d.chart->RightWall()->SetVisible(true);
         d.chart->RightWall()->SetTransparency(50);
     },
     "RectangleZ", 1, nullptr},
    {"BottomWall",
     [](BitmapChart& d) {
         View3D(d);
         d.chart->BottomWall()->SetTransparency(50);
     },
     "RectangleY", 1, nullptr},
    {"ColorBand",
     [](BitmapChart& d) {
         AddLine(d);
         d.chart->SetView3DWalls(false);
         // A band on the bottom axis from value 2 to value 5 at 50% transparency. The 3D walls are
         // switched off.
         auto* band = new TColorBandTool(d.owner);
         band->SetAxis(d.chart->BottomAxis);
         band->SetStartValue(2);
         band->SetEndValue(5);
         band->SetTransparency(50);
     },
     "Rectangle", 1, nullptr},
    {"AreaGradient",
     [](BitmapChart& d) {
         BlackGradient(AddSeries<TAreaSeries>(d, {10, 30, 20})->Gradient());
     },
     "GradientFill", 1, nullptr},
    {"AreaGradient3D",
     [](BitmapChart& d) {
         d.chart->SetView3D(true);
         BlackGradient(AddSeries<TAreaSeries>(d, {10, 30, 20})->Gradient());
     },
     "GradientFill", 1, nullptr},
    {"PointGradient",
     [](BitmapChart& d) {
         auto* points = AddSeries<TPointSeries>(d, {10, 30, 20});
         points->Pointer()->SetStyle(psCircle);
         points->Pointer()->SetTransparency(50);
         BlackGradient(points->Pointer()->Gradient());
     },
     "GradientFill", 1, nullptr},
    {"PointRectangleGradient",
     [](BitmapChart& d) {
         auto* points = AddSeries<TPointSeries>(d, {10, 30, 20});
         points->Pointer()->SetStyle(psRectangle);
         BlackGradient(points->Pointer()->Gradient());
     },
     "GradientFill", 1, nullptr},
    {"PointTriangleGradient",
     [](BitmapChart& d) {
         auto* points = AddSeries<TPointSeries>(d, {10, 30, 20});
         points->Pointer()->SetStyle(psTriangle);
         BlackGradient(points->Pointer()->Gradient());
     },
     "GradientFill", 1, nullptr},
    {"PieGradient",
     [](BitmapChart& d) {
         auto* pie = AddSeries<TPieSeries>(d, {10, 30, 20});
         BlackGradient(pie->Gradient());
         // The circle gradient is drawn from the chart's after-draw event rather than during the
         // series' own pass.
         d.chart->OnAfterDraw = [pie](TObject*) { pie->DrawCircleGradient(); };
     },
     "Ellipse", 1, nullptr},
    {"Pie3DGradient",
     [](BitmapChart& d) {
         d.chart->SetView3D(true);
         BlackGradient(AddSeries<TPieSeries>(d, {10, 30, 20})->Gradient());
     },
     "Ellipse", 1, nullptr},
    {"PieShadow",
     [](BitmapChart& d) {
         // A smooth shadow of size 6. This row fails at the third Ellipse call instead of the
         // first.
         auto* pie = AddSeries<TPieSeries>(d, {10, 30, 20});
         pie->Shadow()->SetSize(6);
         pie->Shadow()->SetSmooth(true);
     },
     "Ellipse", 3, nullptr},
    {"RotatedBackWallGradient",
     [](BitmapChart& d) {
         View3D(d);
         // The view is made non-orthogonal and the back wall opaque with a black gradient.
         d.chart->View3DOptions()->SetOrthogonal(false);
         d.chart->BackWall()->SetTransparent(false);
         BlackGradient(d.chart->BackWall()->GetGradient());
     },
     "GradientFill", 1, nullptr},
    {"RoundTitleGradient",
     [](BitmapChart& d) {
         AddLine(d);
         TChartTitle* title = d.chart->Title();
         title->SetCaption("Radon");
         title->SetTransparent(false);
         title->SetShapeStyle(fosRoundRectangle);
         BlackGradient(title->GetGradient());
     },
     "GradientFill", 1, nullptr},
    {"TitleFontGradient",
     [](BitmapChart& d) {
         AddLine(d);
         d.chart->Title()->SetCaption("Radon");
         BlackGradient(d.chart->Title()->Font()->GetGradient());
     },
     "GradientFill", 1, nullptr},
    {"TitleShadow",
     [](BitmapChart& d) {
         AddLine(d);
         TChartTitle* title = d.chart->Title();
         title->SetCaption("Radon");
         title->SetTransparent(false);
         title->Shadow()->SetSmooth(false);
         title->Shadow()->SetSize(3);
     },
     "Rectangle", 1, nullptr},
    {"PanelGradient",
     [](BitmapChart& d) {
         AddLine(d);
         BlackGradient(d.chart->GetGradient());
     },
     "GradientFill", 1, nullptr},
    {"TiledBackImage",
     [](BitmapChart& d) {
         AddLine(d);
         d.chart->GetBackImage()->SetBitmap(FilledBitmap(30, 20, clRed).get());
         d.chart->SetBackImageMode(pbmTile);
     },
     "Draw", 1, nullptr},
    {"ImageTool",
     [](BitmapChart& d) {
         AddLine(d);
         auto* tool = new TChartImageTool(d.owner);
         tool->SetParentChart(d.chart);
         tool->Picture()->SetGraphic(FilledBitmap(4, 4, clLime).get());
     },
     "StretchDraw", 1, nullptr},
    {"ClipSeriesTool",
     [](BitmapChart& d) {
         // The tool clips drawing to the area series. The row then checks that a red redraw still
         // reaches the panel corner.
         auto* tool = new TClipSeriesTool(d.owner);
         tool->SetParentChart(d.chart);
         tool->SetSeries(AddSeries<TAreaSeries>(d, {10, 30, 20}));
     },
     "Polygon", 1, nullptr,
     NextDrawingUnclipped},
    {"ClipSeriesToolInADepthGroup",
     [](BitmapChart& d) {
         // Both bar series share Z order 0 in 3D, and the tool clips only the second one. The
         // failure comes on the Cube call.
         d.chart->SetView3D(true);
         auto* tool = new TClipSeriesTool(d.owner);
         tool->SetParentChart(d.chart);
         for (int bar = 0; bar < 2; ++bar) {
             auto* series = AddSeries<TBarSeries>(d, {10, 30, 20});
             series->SetZOrder(0);
             if (bar == 1) tool->SetSeries(series);
         }
     },
     "Cube", 1, nullptr,
     NextDrawingUnclipped},
    {"MultiPieRectangle",
     [](BitmapChart& d) {
         // Two pies, each with a shadow of size 6.
         for (int pie = 0; pie < 2; ++pie)
             AddSeries<TPieSeries>(d, {10, 30, 20})->Shadow()->SetSize(6);
     },
     "Ellipse", 1, nullptr,
     [](BitmapChart& d) {
         // ChartRect as the failed pass left it must match the one a clean render computes.
         const TRect left = d.chart->ChartRect;
         RenderAgain(d);
         EXPECT_EQ(left, d.chart->ChartRect) << "the whole plot rectangle, not one pie's";
     }},
};

class FailedDrawing : public ::testing::TestWithParam<FailedDrawingCase> {};

// The chart is set up first, then the failing canvas is installed. Buffering is off, and the pixel
// checks read drawn.bitmap directly after the failed Render.
TEST_P(FailedDrawing, LeavesNothingOpen) {
    const FailedDrawingCase& c = GetParam();
    BitmapChart drawn(300, 220);
    drawn.chart->Legend()->SetVisible(false);
    c.setUp(drawn);
    CallLog log;
    auto* canvas = new FailingCanvas(&log, c.failOn, c.failAt);
    canvas->SetUseBuffer(false);
    drawn.chart->SetInternalCanvas(canvas);
    EXPECT_THROW(drawn.Render(), Exception);
    // Compares counts from the call log. For example, two BeginBlending calls with only one
    // EndBlending call fails this check.
    EXPECT_EQ(CallsStartingWith(log, "EndBlending").size(),
              CallsStartingWith(log, "BeginBlending").size())
        << "every blend begun is ended";
    // GetClipRgn returns 0 when the DC has no clip region. The empty region only receives the
    // result and is deleted afterwards.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(drawn.bitmap->Canvas()->Handle(), clip), 0) << "no clip is left";
    DeleteObject(clip);
    EXPECT_EQ(canvas->RotationLock, 0) << "the front plane is left";
    if (c.mixed) {
        const TPoint p = c.mixed(drawn);
        // Black at half strength over white gives a red near 128. A tolerance of 3 allows for
        // rounding.
        EXPECT_NEAR(RedOf(PixelOf(drawn.bitmap.get(), p.X, p.Y)), 128, 3)
            << "what was drawn is mixed";
    }
    if (c.check) c.check(drawn);
}

// The row name becomes the test name, for example Chart/FailedDrawing.LeavesNothingOpen/Bar. gtest
// needs these names to be alphanumeric, so a new row's name must not contain spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Chart, FailedDrawing, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailedDrawingCase>& info) {
                             return std::string(info.param.name);
                         });

// Raises on one kind of the chart's series notices, once armed.
struct RaisingListener : IPlotEventListener {
    // Only series notices raise, and only those whose Event equals on, and only while armed. Other
    // plot events, or any event while disarmed, pass through.
    void HandlePlotEvent(TPlotEvent* event) override {
        auto* notice = dynamic_cast<TPlotSeriesEvent*>(event);
        if (armed && notice && notice->Event == on) throw ChartException("refused");
    }
    bool armed = false;
    TChartSeriesEvent on = seAdd;
};

// A scope of the chart whose end runs code that may raise, the call that runs it and what is
// checked after its error.
struct ScopeRun {
    // check defaults to a no-op, so rows without their own check still call it safely.
    RaisingListener listener;
    std::function<void()> run;
    std::function<void()> check = [] {};
};

// Matches the OnAfterAdd handler's signature and throws on every call.
void Raise(TChartSeries*, int) { throw ChartException("refused"); }

// The end of each scope runs the chart's listeners, a follower or a list's handler: an error
// raised there reaches the caller, and what the scope borrowed is given back.
TEST(ScopeEnds, AnErrorWhereAScopeEndsReachesTheCaller) {
    const struct {
        const char* name;
        std::function<void(BitmapChart&, ScopeRun&)> arrange;
    } cases[] = {
        {"outline pass",
         [](BitmapChart& d, ScopeRun& r) {
             // A blue series with a visible outline. The listener raises on colour-change notices,
             // and the check expects the colour to be blue again afterwards.
             TLineSeries* series = AddLine(d);
             series->SetSeriesColor(clBlue);
             series->OutLine()->SetVisible(true);
             r.listener.on = seChangeColor;
             r.run = [&d] { d.Render(); };
             r.check = [series] { EXPECT_EQ(series->SeriesColor(), clBlue); };
         }},
        {"shadow pass",
         [](BitmapChart& d, ScopeRun& r) {
             TLineSeries* series = AddLine(d);
             series->SetSeriesColor(clBlue);
             series->Shadow()->SetSize(3);
             r.listener.on = seChangeColor;
             r.run = [&d] { d.Render(); };
             r.check = [series] { EXPECT_EQ(series->SeriesColor(), clBlue); };
         }},
        {"legend symbol on a lent chart",
         [](BitmapChart& d, ScopeRun& r) {
             // The series is never added to the chart. It is painted into a legend box on d.chart,
             // and the listener raises on remove notices.
             auto* series = new TLineSeries(d.owner);
             r.listener.on = seRemove;
             r.run = [&d, series] {
                 PaintSeriesLegend(series, d.bitmap->Canvas(), Rect(2, 2, 38, 18), d.chart);
             };
         }},
        {"animation",
         [](BitmapChart& d, ScopeRun& r) {
             // The follower takes series as its data source, and its OnAfterAdd raises. The
             // one-step animation must end stopped, with UpdateCount back at 0 and value 1
             // restored to AddLine's 40.
             TLineSeries* series = AddLine(d);
             auto* follower = new TLineSeries(d.owner);
             d.chart->AddSeries(follower);
             follower->SetDataSource(series);
             follower->OnAfterAdd = Raise;
             auto* tool = new TSeriesAnimationTool(d.owner);
             tool->SetParentChart(d.chart);
             tool->SetSeries(series);
             tool->SetSteps(1);
             r.run = [tool] { tool->Execute(); };
             r.check = [tool, series] {
                 EXPECT_FALSE(tool->Running());
                 EXPECT_EQ(series->UpdateCount, 0);
                 EXPECT_EQ(series->YValues->GetValue(1), 40) << "its own values again";
             };
         }},
        {"series items",
         [](BitmapChart& d, ScopeRun& r) {
             AddLine(d);
             // Freed through TObject::Free. The run lambda captures the shared_ptr by value, so
             // the list outlives arrange. With AddLine's single series, the check expects one item
             // despite the raising OnChange.
             std::shared_ptr<TStringList> items(new TStringList,
                                                [](TStringList* l) { TObject::Free(l); });
             items->OnChange = [](TObject*) { throw ChartException("refused"); };
             r.run = [&d, items] { FillSeriesItems(items.get(), d.chart->SeriesList); };
             r.check = [items] { EXPECT_EQ(items->Count(), 1); };
         }},
    };
    // Each case gets a fresh chart. The listener is added after arrange and armed just before run,
    // so set-up notices never raise. It is disarmed before check, so the check's reads cannot
    // raise either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapChart drawn(300, 220);
        drawn.chart->Legend()->SetVisible(false);
        ScopeRun scope;
        c.arrange(drawn, scope);
        drawn.chart->Listeners().Add(&scope.listener);
        scope.listener.armed = true;
        try {
            scope.run();
            // Reached only if run returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message(), "refused");
        }
        scope.listener.armed = false;
        scope.check();
    }
}

}  // namespace
