// The tools written with a chart to a component stream and read back with their settings,
// series, axis and lines.
#include <gtest/gtest.h>

#include "AxisArrowTool.h"
#include "AxisScrollTool.h"
#include "ChartRegistry.h"
#include "ChartTools.h"
#include "ColorLineTool.h"
#include "CursorTool.h"
#include "DrawLineTool.h"
#include "LineSeries.h"
#include "cl_filer.h"
#include "cl_streams.h"

namespace {

// Each test builds a source chart under owner, and RoundTrip builds its copy under copyOwner, so
// the two charts and everything they own never share an owner.
class ToolsStreamTest : public ::testing::Test {
protected:
    // The tools unit's start-up registration, which this program would not link otherwise.
    void SetUp() override {
        // The line series class is registered along with the tools because the stream being read
        // back contains a series as well as the tools.
        RegisterClass(TLineSeries::StaticClass());
        RegisterChartTools();
    }
    void TearDown() override {
        // Only the two owners are freed here; the charts the tests create under them are not freed
        // anywhere else.
        TObject::Free(copyOwner);
        TObject::Free(owner);
    }
    TChart* NewChart(TComponent* chartOwner) {
        auto* chart = new TChart(chartOwner);
        // The source and the copy both take this name, each under its own owner.
        chart->SetName("Chart1");
        return chart;
    }
    // The chart owns its series and tools, so that references are written by plain name, as
    // on a form that owns them all.
    template <class T>
    T* NewTool(TChart* chart, const char* name) {
        auto* tool = new T(chart);
        tool->SetName(name);
        // The tool is given the chart both as owner and as parent, so it is written out as part of
        // the chart's tools.
        tool->SetParentChart(chart);
        return tool;
    }
    TChart* RoundTrip(TChart* source) {
        TMemoryStream stream;
        WriteComponentToStream(&stream, source);
        // Writing leaves the stream positioned at its end, so it must be rewound before the read,
        // or the read would find nothing.
        stream.SetPosition(0);
        TChart* copy = NewChart(copyOwner);
        // The copy is read with copyOwner as its root, so the names in the stream are looked up
        // among the copy's components and not the source's.
        ReadComponentFromStream(&stream, copy, copyOwner);
        return copy;
    }
    template <class T>
    T* ToolOf(TChart* chart, int index) {
        // The index is the order in which the tools were created on the source chart, and the test
        // expects the stream to keep that order.
        return CheckedCast<T>(chart->Tools->Get(index));
    }

    TComponent* owner = new TComponent(nullptr);
    TComponent* copyOwner = new TComponent(nullptr);
};

// Each tool gets non-default settings so that a property which is not written or not read back
// shows up as a default value in the copy.
TEST_F(ToolsStreamTest, SettingsSeriesAxesAndLinesComeBack) {
    TChart* chart = NewChart(owner);
    auto* series = new TLineSeries(chart);
    series->SetName("Series1");
    chart->AddSeries(series);

    auto* cursor = NewTool<TCursorTool>(chart, "Cursor1");
    cursor->SetClickTolerance(5);
    cursor->SetFollowMouse(true);
    cursor->SetSnap(true);
    cursor->SetStyle(cssVertical);
    cursor->SetUseSeriesZ(true);
    // The cursor refers to a series by name, and the copy must resolve that name to its own
    // series.
    cursor->SetSeries(series);
    cursor->Pen()->SetColor(clRed);

    auto* arrows = NewTool<TAxisArrowTool>(chart, "Arrows1");
    // The axis reference is checked against the copy's left axis, not the source's.
    arrows->SetAxis(chart->LeftAxis);
    arrows->SetLength(24);
    arrows->SetPosition(aaEnd);
    arrows->SetScrollInverted(true);
    arrows->SetScrollPercent(25);
    arrows->Brush()->SetColor(clYellow);

    auto* scroll = NewTool<TAxisScrollTool>(chart, "Scroll1");
    scroll->SetScrollInverted(true);

    auto* drawLines = NewTool<TDrawLineTool>(chart, "Lines1");
    drawLines->SetButton(mbRight);
    drawLines->SetClickTolerance(4);
    drawLines->SetEnableDraw(false);
    drawLines->SetEnableSelect(false);
    // The first line sets only its coordinates and never touches its pen, so the copy is expected
    // to come back without a pen for it.
    new TDrawLine(drawLines->Lines(), 1.5, 2.5, 3.5, 4.5);
    // The second line has a negative coordinate, a non-default style and a pen colour, so each of
    // these has to survive the round trip.
    auto* styled = new TDrawLine(drawLines->Lines(), -1, 0, 10, 20);
    styled->SetStyle(dlVertParallel);
    styled->Pen()->SetColor(clBlue);

    TChart* copy = RoundTrip(chart);
    ASSERT_EQ(copy->Tools->Count(), 4);

    auto* cursorCopy = ToolOf<TCursorTool>(copy, 0);
    EXPECT_EQ(cursorCopy->ClickTolerance(), 5);
    EXPECT_TRUE(cursorCopy->FollowMouse());
    EXPECT_TRUE(cursorCopy->Snap());
    EXPECT_EQ(cursorCopy->Style(), cssVertical);
    EXPECT_TRUE(cursorCopy->UseSeriesZ());
    ASSERT_NE(cursorCopy->Series(), nullptr);
    // The series must belong to the copy; a series that still belonged to the source chart would
    // fail this check.
    EXPECT_EQ(cursorCopy->Series()->ParentChart(), copy);
    EXPECT_EQ(cursorCopy->Pen()->Color(), clRed);

    auto* arrowsCopy = ToolOf<TAxisArrowTool>(copy, 1);
    EXPECT_EQ(arrowsCopy->Axis(), copy->LeftAxis);
    EXPECT_EQ(arrowsCopy->Length(), 24);
    EXPECT_EQ(arrowsCopy->Position(), aaEnd);
    EXPECT_TRUE(arrowsCopy->ScrollInverted());
    EXPECT_EQ(arrowsCopy->ScrollPercent(), 25);
    EXPECT_EQ(arrowsCopy->Brush()->Color(), clYellow);

    EXPECT_TRUE(ToolOf<TAxisScrollTool>(copy, 2)->ScrollInverted());

    auto* linesCopy = ToolOf<TDrawLineTool>(copy, 3);
    EXPECT_EQ(linesCopy->Button(), mbRight);
    EXPECT_EQ(linesCopy->ClickTolerance(), 4);
    EXPECT_FALSE(linesCopy->EnableDraw());
    EXPECT_FALSE(linesCopy->EnableSelect());
    // Two lines come back, in the order they were added to the collection.
    ASSERT_EQ(linesCopy->Lines()->Count(), 2);
    TDrawLine* first = linesCopy->Lines()->Get(0);
    EXPECT_EQ(first->X0(), 1.5);
    EXPECT_EQ(first->Y0(), 2.5);
    EXPECT_EQ(first->X1(), 3.5);
    EXPECT_EQ(first->Y1(), 4.5);
    EXPECT_EQ(first->PenIfAny(), nullptr);
    TDrawLine* second = linesCopy->Lines()->Get(1);
    EXPECT_EQ(second->X0(), -1);
    EXPECT_EQ(second->Y1(), 20);
    EXPECT_EQ(second->Style(), dlVertParallel);
    ASSERT_NE(second->PenIfAny(), nullptr);
    EXPECT_EQ(second->PenIfAny()->Color(), clBlue);
}

}  // namespace
