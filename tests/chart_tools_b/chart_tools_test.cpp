// The rotate, chart image, clip series and series animation tools, the tool gallery and the
// tools' published properties in a component stream.
#include <gtest/gtest.h>

#include <vector>

#include "AxisArrowTool.h"
#include "AxisScrollTool.h"
#include "ChartImageTool.h"
#include "ChartRegistry.h"
#include "ChartTools.h"
#include "ClipSeriesTool.h"
#include "ColorBandTool.h"
#include "ColorLineTool.h"
#include "CursorTool.h"
#include "DrawLineTool.h"
#include "DragMarksTool.h"
#include "GridBandTool.h"
#include "PlotPageNumTool.h"
#include "MarksTipTool.h"
#include "NearestTool.h"
#include "PlotView3D.h"
#include "Plotproco.h"
#include "RotateTool.h"
#include "SeriesAnimationTool.h"
#include "chart_fixture.h"
#include "chart_test_support.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_streams.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Rotate

TEST(Rotate, AngleChangesTable) {
    // Each row gives the full-rotation flag, the starting angle and the change, then the expected
    // rotation and elevation. Without the flag, rotation wraps around 360 (345 + 30 gives 15, 10 -
    // 30 gives 340), while elevation stays between 270 and 360 (10 - 30 gives 270, 345 + 30 gives
    // 360). With the flag, 10 - 30 gives 0 for both angles, and 350 + 20 gives 10 for rotation and
    // 360 for elevation.
    struct Case {
        bool full;
        int value, change, rotation, elevation;
    } cases[] = {
        {false, 345, 0, 345, 345},  {false, 345, 30, 15, 360},  {false, 10, -30, 340, 270},
        {true, 10, -30, 0, 0},      {false, 300, -20, 280, 280}, {false, 280, -20, 260, 270},
        {true, 350, 20, 10, 360},
    };
    for (const Case& c : cases) {
        // The trace names the row, so a failing expectation shows which flag, value and change
        // produced it.
        SCOPED_TRACE(testing::Message() << c.full << " " << c.value << " " << c.change);
        EXPECT_EQ(TRotateTool::RotationChange(c.full, c.value, c.change), c.rotation);
        EXPECT_EQ(TRotateTool::ElevationChange(c.full, c.value, c.change), c.elevation);
    }
}

// The mouse messages go through the chart's window rather than straight to the tool, so the tool
// sees them the way it sees real input.
class RotateMouse : public ::testing::Test {
protected:
    void SetUp() override {
        // The tool is owned by the fixture's owner component, which frees it, so the test never
        // deletes it.
        tool = new TRotateTool(app.owner);
        tool->SetParentChart(app.chart);
    }
    // MAKELPARAM packs x into the low word and y into the high word, the layout that the window's
    // mouse handling unpacks.
    void Send(UINT message, WPARAM keys, int x, int y) {
        SendMessageA(app.Window(), message, keys, MAKELPARAM(x, y));
    }

    AppChart app;
    TRotateTool* tool = nullptr;
};

TEST_F(RotateMouse, ADragOfOneChartWidthTurnsANinetyDegrees) {
    TView3DOptions* view = app.chart->View3DOptions();
    const int rotation = view->Rotation(), elevation = view->Elevation();
    int rotates = 0;
    // The handler counts rotate events, so the test can check that one drag with a single move
    // fires exactly one.
    tool->OnRotate = [&](TObject*) { ++rotates; };
    // Steps are measured against the chart control's width and height, not its plot
    // rectangle's: one width across turns by 90 degrees, a third of the height down tilts by 30.
    const int x = app.chart->ChartRect.Left, y = app.chart->ChartRect.Top;
    // One chart width to the right gives +90 degrees of rotation. A third of the height downward
    // gives -30 degrees of elevation, because dragging down lowers the elevation.
    const int x1 = x + app.chart->Width(), y1 = y + app.chart->Height() / 3;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(WM_MOUSEMOVE, MK_LBUTTON, x1, y1);
    Send(WM_LBUTTONUP, 0, x1, y1);
    // A finished drag leaves the chart in 3D and perspective, whatever its view was before.
    EXPECT_TRUE(app.chart->View3D());
    EXPECT_FALSE(view->Orthogonal());
    // The expected angles go through the same helpers as the tool, so a start near 360 or near the
    // elevation limits still matches after wrapping or clamping.
    EXPECT_EQ(view->Rotation(), TRotateTool::RotationChange(false, rotation, 90));
    EXPECT_EQ(view->Elevation(), TRotateTool::ElevationChange(false, elevation, -30));
    EXPECT_EQ(rotates, 1);
    EXPECT_FALSE(tool->Dragging());
}

TEST_F(RotateMouse, TheChartRepaintsAgainHoweverTheWireFrameDragEnds) {
    // A visible pen makes the tool drag a wire frame. While the wire frame is shown, the chart's
    // repainting is switched off.
    tool->Pen()->SetVisible(true);
    const int x = app.chart->ChartRectCenterX, y = app.chart->ChartRectCenterY;
    // A drag ended by its release, by a move without the button (the release went elsewhere),
    // and by switching the tool off.
    for (int ending = 0; ending < 3; ++ending) {
        SCOPED_TRACE(ending);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(WM_MOUSEMOVE, MK_LBUTTON, x + 20, y - 10);
        Send(WM_MOUSEMOVE, MK_LBUTTON, x + 40, y - 20);
        // With the button still held after two moves, repainting must still be off.
        EXPECT_FALSE(app.chart->RepaintEnabled);
        if (ending == 0) Send(WM_LBUTTONUP, 0, x + 40, y);
        if (ending == 1) Send(WM_MOUSEMOVE, 0, x + 60, y);
        if (ending == 2) tool->SetActive(false);
        // Each of the three endings must switch repainting back on and end the drag.
        EXPECT_TRUE(app.chart->RepaintEnabled);
        EXPECT_FALSE(tool->Dragging());
        // Ending 2 switched the tool off, so it is switched back on before the next round presses
        // the button again.
        tool->SetActive(true);
    }
}

TEST(Rotate, AChartOfNoSizeDoesNotTurn) {
    BitmapChart app;
    auto* tool = new TRotateTool(app.owner);
    tool->SetParentChart(app.chart);
    TView3DOptions* view = app.chart->View3DOptions();
    const int rotation = view->Rotation(), elevation = view->Elevation();
    // With zero width and height, there is no pixel-to-degree scale. The moves below, which would
    // turn a sized chart a long way, must leave both angles as they were.
    app.chart->SetBounds(0, 0, 0, 0);
    // A BitmapChart has no window, so the events are fed straight into the tool's mouse handler.
    tool->ChartMouseEvent(cmeDown, mbLeft, {ssLeft}, 10, 10);
    tool->ChartMouseEvent(cmeMove, mbLeft, {ssLeft}, 300, -200);
    tool->ChartMouseEvent(cmeUp, mbLeft, {}, 300, -200);
    EXPECT_EQ(view->Rotation(), rotation);
    EXPECT_EQ(view->Elevation(), elevation);
}

// Steps are taken to the nearest degree with halves going to the even neighbour: 20 pixels of
// a 400 pixel wide chart turn by 4.5 degrees, 15 pixels of a 300 pixel high one tilt by 4.5.
TEST(Rotate, HalfDegreeStepsRoundToEven) {
    // With 400 by 300 pixels, 20 pixels across is 20 * 90 / 400 = 4.5 degrees, and 15 pixels up is
    // 15 * 90 / 300 = 4.5 degrees.
    BitmapChart app(400, 300);
    auto* tool = new TRotateTool(app.owner);
    tool->SetParentChart(app.chart);
    TView3DOptions* view = app.chart->View3DOptions();
    view->SetRotation(100);
    view->SetElevation(300);
    tool->ChartMouseEvent(cmeDown, mbLeft, {ssLeft}, 100, 100);
    // Both 4.5 degree steps round to the even 4, so rotation goes from 100 to 104 and elevation
    // from 300 to 304. Moving up raises the elevation.
    tool->ChartMouseEvent(cmeMove, mbLeft, {ssLeft}, 120, 85);
    EXPECT_EQ(view->Rotation(), 104);
    EXPECT_EQ(view->Elevation(), 304);
    // Going back to the press point restores both start angles. Each step is measured from where
    // the button went down, not added to the previous move.
    tool->ChartMouseEvent(cmeMove, mbLeft, {ssLeft}, 100, 100);
    EXPECT_EQ(view->Rotation(), 100);
    EXPECT_EQ(view->Elevation(), 300);
    tool->ChartMouseEvent(cmeUp, mbLeft, {}, 100, 100);
}

// ---------------------------------------------------------------------------------------------
// Chart image and clip series

struct PictureChart : BitmapChart {
    // The line has 11 points, from x 0 to 10 and y 0 to 100. Its values set the axes' default
    // range, which the picture's target rectangle is compared against.
    PictureChart() {
        series = new TLineSeries(owner);
        for (int i = 0; i <= 10; ++i) series->AddXY(i, i * 10);
        series->SetActive(true);
        chart->AddSeries(series);
        tool = new TChartImageTool(owner);
        tool->SetParentChart(chart);
        // A 4 by 4 picture filled with lime makes any pixel the tool stretched it over read back
        // as clLime.
        TBitmap picture;
        picture.SetSize(4, 4);
        picture.Canvas()->Brush()->SetColor(clLime);
        picture.Canvas()->FillRect(Rect(0, 0, 4, 4));
        tool->Picture()->SetGraphic(&picture);
    }
    TLineSeries* series;
    TChartImageTool* tool;
};

TEST(ChartImage, WithoutSeriesThePictureCoversTheAxesRangeAndFollowsZoom) {
    PictureChart app;
    app.Render();
    app.Render();
    TChartAxis* bottom = app.chart->BottomAxis;
    TChartAxis* left = app.chart->LeftAxis;
    // Without a series, the target rectangle runs from the bottom axis' 0 to its 10 and from the
    // left axis' 100 at the top to its 0 at the bottom, which is the whole axes range.
    EXPECT_EQ(app.tool->TargetRect(), TRect(bottom->CalcPosValue(0), left->CalcPosValue(100),
                                             bottom->CalcPosValue(10), left->CalcPosValue(0)));
    const TRect& plot = app.chart->ChartRect;
    // A pixel just inside the plot's bottom-left corner must be covered by the picture.
    EXPECT_EQ(PixelOf(app.bitmap.get(), plot.Left + 5, plot.Bottom - 20), clLime);
    // Zooming the bottom axis to 5..20 must move the rectangle's left and right edges to the new
    // pixel positions of 5 and 20.
    bottom->SetMinMax(5, 20);
    app.Render();
    EXPECT_EQ(app.tool->TargetRect().Left, bottom->CalcPosValue(5));
    EXPECT_EQ(app.tool->TargetRect().Right, bottom->CalcPosValue(20));
    EXPECT_EQ(PixelOf(app.bitmap.get(), plot.Right - 5, plot.Bottom - 20), clLime);
    // With a series the picture spans the series' values only.
    app.tool->SetSeries(app.series);
    app.Render();
    EXPECT_EQ(app.tool->TargetRect().Right, bottom->CalcPosValue(10));
    EXPECT_NE(PixelOf(app.bitmap.get(), plot.Right - 5, plot.Bottom - 20), clLime);
}

TEST(ClipSeries, TheToolTakesTheSeriesDrawingEventsAndLeavesNoneBehind) {
    PictureChart app;
    int before = 0;
    // This handler is installed before the tool. Binding the tool replaces it, so the count must
    // stay at 0.
    app.series->BeforeDrawValues = [&](TObject*) { ++before; };
    auto* clip = new TClipSeriesTool(app.owner);
    clip->SetParentChart(app.chart);
    clip->SetSeries(app.series);
    // The tool's own handler is saved and wrapped, so the test can read the clipping state while
    // the series draws.
    const TNotifyEvent addClip = app.series->BeforeDrawValues;
    bool clippedWhileDrawing = false;
    app.series->BeforeDrawValues = [&](TObject* sender) {
        addClip(sender);
        clippedWhileDrawing = clip->Clipped();
    };
    app.Render();
    // The handler set before the tool never runs, because the tool's handler replaced it.
    EXPECT_EQ(before, 0);
    EXPECT_TRUE(clippedWhileDrawing);
    // Clipping is on during the series' drawing and off again once rendering is over.
    EXPECT_FALSE(clip->Clipped());
    // Freeing the tool must clear both drawing events it set, so the second render below calls no
    // handler of a freed tool.
    clip->Free();
    EXPECT_FALSE(app.series->BeforeDrawValues);
    EXPECT_FALSE(app.series->AfterDrawValues);
    app.Render();
}

// A zoomed line runs on to its points outside the axes; the tool cuts it at the axes' rectangle,
// where the chart itself does not clip.
TEST(ClipSeries, TheSeriesIsDrawnOnlyInsideItsAxes) {
    BitmapChart app;
    app.chart->Legend()->SetVisible(false);
    // With the chart's own point clipping off, only the tool can keep the line inside the axes.
    app.chart->SetClipPoints(false);
    auto* series = new TLineSeries(app.owner);
    // The values alternate between 10 and 90, so each segment crosses the 30..70 range set below
    // and runs past it.
    for (int i = 0; i <= 10; ++i) series->AddXY(i, i % 2 ? 90 : 10);
    series->SetSeriesColor(clRed);
    app.chart->AddSeries(series);
    app.chart->BottomAxis->SetMinMax(3, 7);
    app.chart->LeftAxis->SetMinMax(30, 70);
    // Red pixels outside the axes are counted as all red pixels minus those inside the rectangle
    // spanned by the axes' start and end pixels.
    const auto outsideTheAxes = [&] {
        const TChartAxis* h = app.chart->BottomAxis;
        const TChartAxis* v = app.chart->LeftAxis;
        const TRect inside(h->StartPixel, v->StartPixel, h->EndPixel, v->EndPixel);
        const TRect all(0, 0, app.bitmap->Width(), app.bitmap->Height());
        return CountPixels(app.bitmap.get(), all, clRed) -
               CountPixels(app.bitmap.get(), inside, clRed);
    };
    app.Render();
    EXPECT_GT(outsideTheAxes(), 0) << "unclipped, the line leaves the axes";
    auto* clip = new TClipSeriesTool(app.owner);
    clip->SetParentChart(app.chart);
    clip->SetSeries(series);
    // A fresh white bitmap removes the red that the unclipped render left outside the axes.
    app.bitmap = FilledBitmap(app.bitmap->Width(), app.bitmap->Height(), clWhite);
    app.Render();
    EXPECT_EQ(outsideTheAxes(), 0);
    const TRect& plot = app.chart->ChartRect;
    // Clipping must not hide the line altogether, so some red must remain inside the plot
    // rectangle.
    EXPECT_GT(CountPixels(app.bitmap.get(), plot, clRed), 0) << "inside, the line is drawn";
}

// Setting the series binds its drawing events, also when it is the series already set (the
// handlers assigned there meanwhile give way); the series left for another one keeps none of the
// tool's handlers.
TEST(ClipSeries, SettingTheSeriesBindsItsEventsEachTimeAndFreesTheOneLeft) {
    PictureChart app;
    auto* clip = new TClipSeriesTool(app.owner);
    clip->SetParentChart(app.chart);
    clip->SetSeries(app.series);
    int own = 0;
    // These handlers replace the tool's handlers on the series that is already bound.
    app.series->BeforeDrawValues = [&](TObject*) { ++own; };
    app.series->AfterDrawValues = [&](TObject*) { ++own; };
    // Setting the same series again binds the tool's handlers afresh. The render then never calls
    // the test's handlers, and the count stays 0.
    clip->SetSeries(app.series);
    app.Render();
    EXPECT_EQ(own, 0);
    auto* other = new TLineSeries(app.owner);
    other->AddXY(0, 1);
    app.chart->AddSeries(other);
    // Switching to another series clears both events on the series left behind and binds the new
    // one.
    clip->SetSeries(other);
    EXPECT_FALSE(app.series->BeforeDrawValues);
    EXPECT_FALSE(app.series->AfterDrawValues);
    EXPECT_TRUE(other->BeforeDrawValues);
}

// ---------------------------------------------------------------------------------------------
// Series animation

struct AnimatedChart : BitmapChart {
    // The ten points run from 10 to 100 in tens, so the smallest value, 10, is where a run starts
    // unless configured otherwise.
    AnimatedChart() {
        Application->Initialize();
        series = new TLineSeries(owner);
        for (int i = 0; i < 10; ++i) series->AddXY(i, 10 + i * 10);
        chart->AddSeries(series);
        tool = new TSeriesAnimationTool(owner);
        tool->SetParentChart(chart);
        tool->SetSeries(series);
    }
    // The helper reads the Y values as they stand at the moment of the call, which during a step
    // are the animated ones.
    std::vector<double> Values() {
        std::vector<double> values;
        for (int i = 0; i < series->Count(); ++i) values.push_back(series->YValues->GetValue(i));
        return values;
    }
    TLineSeries* series;
    TSeriesAnimationTool* tool;
};

TEST(SeriesAnimation, GroupsOfDrawEveryPointsEachRunThroughAllSteps) {
    AnimatedChart app;
    const std::vector<double> own = app.Values();
    // With 2 steps each group reports steps 0, 1 and 2. With 4 points per group, 10 points form
    // the groups 0-3, 4-7 and 8-9, which gives 9 callbacks.
    app.tool->SetSteps(2);
    app.tool->SetDrawEvery(4);
    std::vector<int> steps;
    std::vector<std::vector<double>> shown;
    app.tool->OnStep = [&](TObject*, int step) {
        steps.push_back(step);
        shown.push_back(app.Values());
        EXPECT_TRUE(app.tool->Running());
    };
    app.tool->Execute();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    // Start value 10 (the smallest); halfway a point of the group is (10 + own) / 2.
    EXPECT_EQ(shown[1][3], (10 + own[3]) / 2);
    EXPECT_EQ(shown[1][4], 10);
    // shown[4] is step 1 of the second group, where the finished point 3 is back at its own value
    // and point 5 is halfway. shown[7] is step 1 of the last group.
    EXPECT_EQ(shown[4][3], own[3]);
    EXPECT_EQ(shown[4][5], (10 + own[5]) / 2);
    EXPECT_EQ(shown[7][9], (10 + own[9]) / 2);
    EXPECT_EQ(app.Values(), own);
    EXPECT_FALSE(app.tool->Running());
    // An update count of 0 means each update the animation started on the series was ended.
    EXPECT_EQ(app.series->UpdateCount, 0);
}

// A circular loop grows from the smallest value to the own values, then shrinks from them
// down to 0, and grows again.
TEST(SeriesAnimation, ACircularLoopShrinksTheValuesToZeroEveryOtherRun) {
    AnimatedChart app;
    const std::vector<double> own = app.Values();
    app.tool->SetLoop(salCircular);
    // With 4 steps each run reports steps 0 to 4. The callback stops after the 11th step, at the
    // start of the third run.
    app.tool->SetSteps(4);
    std::vector<int> steps;
    std::vector<std::vector<double>> shown;
    app.tool->OnStep = [&](TObject*, int step) {
        steps.push_back(step);
        shown.push_back(app.Values());
        if (shown.size() == 11) app.tool->Stop();
    };
    app.tool->Execute();
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
    for (int i : {0, 9}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[0][i], 10);                   // growing: from the smallest value
        EXPECT_EQ(shown[2][i], (10 + own[i]) / 2);
        EXPECT_EQ(shown[4][i], own[i]);
        EXPECT_EQ(shown[5][i], own[i]);               // shrinking: from the own values
        // While shrinking, step k shows own * (4 - k) / 4. For point 9, which has the value 100,
        // that is 75 at step 1, 25 at step 3 and 0 at step 4.
        EXPECT_EQ(shown[6][i], own[i] * 3 / 4);
        EXPECT_EQ(shown[8][i], own[i] / 4);
        EXPECT_EQ(shown[9][i], 0);
        EXPECT_EQ(shown[10][i], 10);                  // growing again
    }
    // Stopping in the middle of the third run still leaves the own values in place.
    EXPECT_EQ(app.Values(), own);
    EXPECT_FALSE(app.tool->Running());
}

TEST(SeriesAnimation, StepsAndGroupSizeAreNeverBelowOne) {
    AnimatedChart app;
    app.tool->SetSteps(0);
    app.tool->SetDrawEvery(-3);
    // Both setters raise 0 and -3 to 1.
    EXPECT_EQ(app.tool->Steps(), 1);
    EXPECT_EQ(app.tool->DrawEvery(), 1);
    int steps = 0;
    app.tool->OnStep = [&](TObject*, int) { ++steps; };
    app.tool->Execute();
    // With one step, each group reports steps 0 and 1. One point per group makes 10 groups, so
    // there are 20 callbacks.
    EXPECT_EQ(steps, 20);
}

TEST(SeriesAnimation, StopFromAStepShowsTheOwnValuesAgain) {
    AnimatedChart app;
    const std::vector<double> own = app.Values();
    app.tool->SetLoop(salCircular);
    app.tool->SetSteps(5);
    int steps = 0;
    app.tool->OnStep = [&](TObject*, int) {
        if (++steps == 3) app.tool->Stop();
        // Calling Execute inside a step, before and after Stop, adds no callbacks: the count ends
        // at exactly 3.
        app.tool->Execute();
    };
    app.tool->Execute();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(app.Values(), own);
    EXPECT_FALSE(app.tool->Running());
}

TEST(SeriesAnimation, SurvivesWhatIsFreedOrRefilledDuringAStep) {
    enum Change { FreeSeries, FreeTool, FreeChart, Refill };
    // Each round builds a new chart, so freeing something in one round does not affect the next.
    for (Change change : {FreeSeries, FreeTool, FreeChart, Refill}) {
        SCOPED_TRACE(change);
        AnimatedChart app;
        int steps = 0;
        app.tool->SetLoop(salOneWay);
        app.tool->OnStep = [&](TObject*, int) {
            // The change happens at the second step only. Every case expects the run to end there,
            // with no third step.
            if (++steps != 2) return;
            if (change == FreeSeries) TObject::Free(app.series);
            if (change == FreeTool) TObject::Free(app.tool);
            if (change == FreeChart) TObject::Free(app.chart);
            if (change == Refill) {
                app.series->Clear();
                for (int i = 0; i < 3; ++i) app.series->AddXY(i, 500 + i);
            }
        };
        app.tool->Execute();
        EXPECT_EQ(steps, 2);
        if (change == Refill) {
            // After a refill the new values stay as they are, with no own values written back over
            // them.
            EXPECT_EQ(app.Values(), (std::vector<double>{500, 501, 502}));
        }
        // The chart frees its series and tools with it.
        if (change == Refill || change == FreeTool) {
            EXPECT_EQ(app.series->UpdateCount, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Gallery and streams

TEST(ToolGallery, ToolsAreListedInGalleryOrderWithTheirNamesAndEditors) {
    // Each entry lists a tool class, the description it reports and the name of its editor class.
    struct Entry {
        const TMetaClass* tool;
        const char* name;
        const char* editor;
    } entries[] = {
        {TCursorTool::StaticClass(), "Cursor", "TCursorToolEditor"},
        {TDragMarksTool::StaticClass(), "Drag Marks", "TDragMarksToolEditor"},
        {TAxisArrowTool::StaticClass(), "Axis Arrows", "TAxisArrowToolEditor"},
        {TDrawLineTool::StaticClass(), "Draw Line", "TDrawLineEdit"},
        {TNearestTool::StaticClass(), "Nearest Point", "TNearestToolEdit"},
        {TColorBandTool::StaticClass(), "Color Band", "TColorBandToolEditor"},
        {TColorLineTool::StaticClass(), "Color Line", "TColorLineToolEditor"},
        {TRotateTool::StaticClass(), "Rotate", "TRotateToolEditor"},
        {TChartImageTool::StaticClass(), "Image", "TChartImageToolEditor"},
        {TMarksTipTool::StaticClass(), "Mark Tips", "TMarksTipToolEdit"},
        {TAnnotationTool::StaticClass(), "Annotation", "TAnnotationToolEdit"},
        {TSeriesAnimationTool::StaticClass(), "Series Animation", "TSeriesAnimToolEditor"},
        {TGridBandTool::StaticClass(), "Grid Band", "TGridBandToolEdit"},
        {TAxisScrollTool::StaticClass(), "Axis Scroll", "TAxisToolEditor"},
        {TRectangleTool::StaticClass(), "Rectangle", "TAnnotationToolEdit"},
        {TClipSeriesTool::StaticClass(), "Clip Series", "TSeriesToolEditor"},
    };
    // The sixteen follow each other in the gallery.
    const int first = PlotToolTypes->IndexOf(entries[0].tool);
    // The assertion stops the test if the first tool is not in the gallery, because every index
    // below is counted from it.
    ASSERT_GE(first, 0);
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        // The pointer difference is the entry's position, so the sixteen classes must sit in this
        // order with no other class between them.
        EXPECT_EQ(PlotToolTypes->IndexOf(e.tool), first + (&e - entries));
        EXPECT_EQ(FindClass(e.tool->ClassName()), e.tool);
        // The tool is created without an owner, and the owned pointer frees it at the end of each
        // iteration.
        TOwnedPtr<TPlotCustomTool> tool(static_cast<TPlotCustomTool*>(CreateComponent(e.tool,
                                                                                     nullptr)));
        EXPECT_STREQ(tool->Description().c_str(), e.name);
        EXPECT_STREQ(tool->GetEditorClass().c_str(), e.editor);
    }
    const int count = PlotToolTypes->Count();
    RegisterChartTools();
    // Registering again must not add duplicates.
    EXPECT_EQ(PlotToolTypes->Count(), count);
    // Shutdown takes the sixteen out of the gallery and leaves the page number tool.
    UnRegisterChartTools();
    EXPECT_EQ(PlotToolTypes->Count(), count - 16);
    for (const Entry& e : entries) EXPECT_EQ(PlotToolTypes->IndexOf(e.tool), -1);
    EXPECT_GE(PlotToolTypes->IndexOf(TPageNumTool::StaticClass()), 0);
    // The tools are registered again so the gallery is left as this test found it.
    RegisterChartTools();
    EXPECT_EQ(PlotToolTypes->Count(), count);
}

// A tool's display name is the chart's message text, so a changed message renames the tool.
TEST(ToolGallery, DisplayNamesFollowTheChartMessages) {
    const struct {
        const TMetaClass* tool;
        AnsiString* message;
    } cases[] = {{TAnnotationTool::StaticClass(), &Plotproco::PlotMsg_AnnotationTool},
                 {TRectangleTool::StaticClass(), &Plotproco::PlotMsg_RectangleTool},
                 {TPageNumTool::StaticClass(), &Plotproco::PlotMsg_PageNumber}};
    for (const auto& c : cases) {
        // The message is saved and written back after the check. An EXPECT failure does not leave
        // the loop, so the global text is always restored.
        const AnsiString saved = *c.message;
        *c.message = "Renamed";
        TOwnedPtr<TPlotCustomTool> tool(
            static_cast<TPlotCustomTool*>(CreateComponent(c.tool, nullptr)));
        EXPECT_STREQ(tool->Description().c_str(), "Renamed") << c.tool->ClassName().c_str();
        *c.message = saved;
    }
}

TEST(ToolStreams, PublishedPropertiesComeBack) {
    // Registering the series class lets the reader create the line series from the class name
    // stored in the stream.
    RegisterClass(TLineSeries::StaticClass());
    // The chart is the stream's root: what it owns is read back into the copy.
    TOwnedPtr<TComponent> owner(new TComponent(nullptr)), copyOwner(new TComponent(nullptr));
    auto* chart = new TChart(owner.get());
    chart->SetName("Chart1");
    auto* series = new TLineSeries(chart);
    series->SetName("Series1");
    chart->AddSeries(series);
    // The tools are owned by the chart, so they are written out as its children. They come back in
    // the order they were created, which is the order Tools->Get(0..4) reads.
    auto* band = new TColorBandTool(chart);
    band->SetName("Band");
    band->SetAxis(chart->LeftAxis);
    band->SetStartValue(5);
    band->SetEndValue(7.5);
    band->SetColor(clYellow);
    band->SetResizeEnd(true);
    band->SetTransparency(30);
    auto* grid = new TGridBandTool(chart);
    grid->SetName("Grid");
    grid->SetAxis(chart->BottomAxis);
    grid->Band1()->SetColor(clAqua);
    grid->Band2()->SetBackColor(clRed);
    grid->Band2()->SetTransparency(40);
    auto* nearest = new TNearestTool(chart);
    nearest->SetName("Nearest");
    nearest->SetParentChart(chart);
    nearest->SetSeries(series);
    nearest->SetStyle(hsDiamond);
    nearest->SetSize(7);
    nearest->SetFullRepaint(false);
    auto* animation = new TSeriesAnimationTool(chart);
    animation->SetName("Animation");
    animation->SetParentChart(chart);
    animation->SetSteps(12);
    animation->SetLoop(salCircular);
    animation->SetStartAtMin(false);
    animation->SetStartValue(2.5);
    auto* rotate = new TRotateTool(chart);
    rotate->SetName("Rotate");
    rotate->SetParentChart(chart);
    rotate->SetButton(mbRight);
    rotate->SetStyle(rsElevation);

    TMemoryStream stream;
    WriteComponentToStream(&stream, chart);
    stream.SetPosition(0);
    auto* copy = new TChart(copyOwner.get());
    copy->SetName("Chart1");
    ReadComponentFromStream(&stream, copy, copyOwner.get());
    ASSERT_EQ(copy->Tools->Count(), 5);
    auto* band2 = CheckedCast<TColorBandTool>(copy->Tools->Get(0));
    EXPECT_EQ(band2->Axis(), copy->LeftAxis);
    EXPECT_EQ(band2->StartValue(), 5);
    EXPECT_EQ(band2->EndValue(), 7.5);
    // The end line's value must match the end value after reading.
    EXPECT_EQ(band2->EndLine()->Value(), 7.5);
    EXPECT_EQ(band2->Color(), clYellow);
    EXPECT_TRUE(band2->ResizeEnd());
    EXPECT_EQ(band2->Transparency(), 30);
    auto* grid2 = CheckedCast<TGridBandTool>(copy->Tools->Get(1));
    EXPECT_EQ(grid2->Band1()->Color(), clAqua);
    EXPECT_EQ(grid2->Band2()->BackColor(), clRed);
    EXPECT_EQ(grid2->Band2()->Transparency(), 40);
    // Reading the grid band tool back must set the grid hook on the copy's bottom axis.
    EXPECT_TRUE(copy->BottomAxis->GridsHook);
    auto* nearest2 = CheckedCast<TNearestTool>(copy->Tools->Get(2));
    EXPECT_EQ(nearest2->Style(), hsDiamond);
    EXPECT_EQ(nearest2->Size(), 7);
    EXPECT_FALSE(nearest2->FullRepaint());
    ASSERT_NE(nearest2->Series(), nullptr);
    // The nearest tool's series reference must point to the copy's series named Series1, found by
    // that name.
    EXPECT_STREQ(nearest2->Series()->Name().c_str(), "Series1");
    auto* animation2 = CheckedCast<TSeriesAnimationTool>(copy->Tools->Get(3));
    EXPECT_EQ(animation2->Steps(), 12);
    EXPECT_EQ(animation2->Loop(), salCircular);
    EXPECT_FALSE(animation2->StartAtMin());
    EXPECT_EQ(animation2->StartValue(), 2.5);
    auto* rotate2 = CheckedCast<TRotateTool>(copy->Tools->Get(4));
    EXPECT_EQ(rotate2->Button(), mbRight);
    EXPECT_EQ(rotate2->Style(), rsElevation);
}

}  // namespace
