// Annotation, rectangle and page-number tools: box placement, drawing over the chart, mouse
// moves and resizes, the page text with its checked format, and the tool gallery.
#include <gtest/gtest.h>

#include "ChartRegistry.h"
#include "PlotPageNumTool.h"
#include "chart_fixture.h"
#include "chart_test_support.h"

namespace {

class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.chart->SetInternalCanvas(new CallLogCanvas(&log));
        auto* series = new TLineSeries(drawn.owner);
        series->AddXY(0, 1);
        series->AddXY(1, 2);
        drawn.chart->AddSeries(series);
    }
    template <class T>
    T* AddTool() {
        auto* tool = new T(drawn.owner);
        drawn.chart->Tools->Add(tool);
        return tool;
    }
    // Runs the probe while the chart canvas is bound, after the chart was drawn.
    void RenderThen(const std::function<void()>& probe) {
        drawn.chart->OnAfterDraw = [probe](TObject*) { probe(); };
        log.clear();
        drawn.Render();
    }
    BitmapChart drawn{400, 300};
    CallLog log;
};

TEST_F(ToolsTest, AnnotationSitsInItsCornerSizedToItsText) {
    TAnnotationTool* tool = AddTool<TAnnotationTool>();
    tool->SetText("Radon");
    tool->SetPosition(ppRightBottom);
    int lines = 0, x = 0, y = 0, width = 0, height = 0;
    TRect r;
    RenderThen([&] {
        tool->GetBounds(lines, x, y, r);
        drawn.chart->InternalCanvas->AssignFont(tool->Shape()->Font());
        width = drawn.chart->InternalCanvas->TextWidth("Radon");
        height = drawn.chart->InternalCanvas->FontHeight();
    });
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(x, 400 - width - 8);
    EXPECT_EQ(y, 300 - height - 8);
    EXPECT_EQ(r, Rect(x - 4, y - 2, x - 4 + width + 6, y - 2 + height + 4));
    EXPECT_GE(FirstCall(log, "TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",Radon"),
              0);
}

TEST_F(ToolsTest, EmptyTextStillGivesAOneLineBoxAndPercentPositionsHaveNoMargins) {
    TAnnotationTool* tool = AddTool<TAnnotationTool>();
    int lines = 0, x = 0, y = 0;
    TRect r;
    RenderThen([&] { tool->GetBounds(lines, x, y, r); });
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(x, 10);
    EXPECT_GT(r.Width(), 6);
    tool->SetLeft(50);
    tool->SetTop(10);
    tool->SetPositionUnits(muPercent);
    RenderThen([&] { tool->GetBounds(lines, x, y, r); });
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 30);
}

// A percent position is taken to the nearest pixel with halves going to the even neighbour
// (1 % of 250 is 2.5, 3 % of 150 is 4.5), and one far beyond the chart is as far as it says
// although the product of the percentage and the chart size passes what an integer holds.
TEST(Annotation, PercentPositionsRoundHalvesToEvenAndDoNotWrapAround) {
    const struct {
        int left, top, x, y;
    } cases[] = {{1, 3, 2, 4}, {10000000, 20000000, 25000000, 30000000}};
    for (const auto& c : cases) {
        BitmapChart drawn(250, 150);
        auto* tool = new TAnnotationTool(drawn.owner);
        drawn.chart->Tools->Add(tool);
        tool->SetLeft(c.left);
        tool->SetTop(c.top);
        tool->SetPositionUnits(muPercent);
        int lines = 0, x = 0, y = 0;
        TRect r;
        drawn.chart->OnAfterDraw = [&](TObject*) { tool->GetBounds(lines, x, y, r); };
        drawn.Render();
        EXPECT_EQ(x, c.x) << c.left;
        EXPECT_EQ(y, c.y) << c.top;
    }
}

TEST_F(ToolsTest, SettingAWidthEndsAutomaticSizing) {
    TAnnotationTool* tool = AddTool<TAnnotationTool>();
    EXPECT_TRUE(tool->AutoSize());
    tool->SetWidth(80);
    EXPECT_FALSE(tool->AutoSize());
    EXPECT_EQ(tool->Width(), 80);
}

// An auto-sized annotation keeps the size its drawing computed: the text's width and height
// with their margins.
TEST_F(ToolsTest, AnAutoSizedAnnotationTakesTheSizeItWasDrawnWith) {
    TAnnotationTool* tool = AddTool<TAnnotationTool>();
    tool->SetText("Radon");
    int width = 0, height = 0;
    RenderThen([&] {
        drawn.chart->InternalCanvas->AssignFont(tool->Shape()->Font());
        width = drawn.chart->InternalCanvas->TextWidth("Radon");
        height = drawn.chart->InternalCanvas->FontHeight();
    });
    EXPECT_EQ(tool->Width(), width + 6);
    EXPECT_EQ(tool->Height(), height + 4);
}

// The tool's settings repaint the chart when they change, the cursor too.
TEST_F(ToolsTest, AnAnnotationsCursorRepaintsTheChartWhenItChanges) {
    TAnnotationTool* tool = AddTool<TAnnotationTool>();
    drawn.Render();
    ASSERT_FALSE(drawn.chart->InternalCanvas->BufferDirty);
    tool->SetCursor(crDefault);
    EXPECT_FALSE(drawn.chart->InternalCanvas->BufferDirty) << "unchanged";
    tool->SetCursor(crHandPoint);
    EXPECT_TRUE(drawn.chart->InternalCanvas->BufferDirty);
}

TEST_F(ToolsTest, RectangleEdgeCannotCrossTheOtherSide) {
    TRectangleTool* tool = AddTool<TRectangleTool>();
    int narrowest = 0;
    RenderThen([&] {
        const TRect r = tool->Shape()->ShapeBounds;
        const int y = (r.Top + r.Bottom) / 2;
        ASSERT_EQ(tool->ClickedEdge(r.Left + 1, y), 0);
        tool->ChartMouseEvent(cmeDown, mbLeft, {}, r.Left + 1, y);
        EXPECT_TRUE(drawn.chart->MouseHandled);
        tool->ChartMouseEvent(cmeMove, mbLeft, {}, r.Right + 30, y);
        tool->ChartMouseEvent(cmeUp, mbLeft, {}, r.Right + 30, y);
        narrowest = tool->Shape()->ShapeBounds.Right - tool->Shape()->ShapeBounds.Left;
        drawn.chart->MouseHandled = false;
    });
    EXPECT_EQ(narrowest, 3);
}

TEST_F(ToolsTest, RectangleMovesWithoutResizing) {
    TRectangleTool* tool = AddTool<TRectangleTool>();
    int moves = 0;
    tool->OnDragging = [&](TObject*) { ++moves; };
    RenderThen([&] {
        const TRect r = tool->Shape()->ShapeBounds;
        tool->ChartMouseEvent(cmeDown, mbLeft, {}, r.Left + 20, r.Top + 20);
        tool->ChartMouseEvent(cmeMove, mbLeft, {}, r.Left + 60, r.Top + 30);
        tool->ChartMouseEvent(cmeUp, mbLeft, {}, r.Left + 60, r.Top + 30);
        drawn.chart->MouseHandled = false;
    });
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(tool->Shape()->ShapeBounds, Rect(50, 20, 99, 69));
}

// Moving the box or its left or top edge fixes the box at its own position, also after a
// corner was chosen for it: the next drawing shows it where it was moved.
TEST_F(ToolsTest, RectangleMovedOrResizedKeepsItsOwnPosition) {
    const struct {
        const char* what;
        bool pressAtCentre;  // else at the box's left edge
        int dx;
        TRect moved;
    } cases[] = {{"moved", true, -20, Rect(-10, 10, 39, 59)},
                 {"left edge", false, -6, Rect(4, 10, 59, 59)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRectangleTool* tool = AddTool<TRectangleTool>();
        tool->SetPosition(c.pressAtCentre ? ppRightBottom : ppLeftTop);
        ASSERT_FALSE(tool->Shape()->CustomPosition());
        TRect shown;
        RenderThen([&] {
            int lines = 0, x = 0, y = 0;
            tool->GetBounds(lines, x, y, shown);
            const TPoint press = c.pressAtCentre ? TPoint((shown.Left + shown.Right) / 2,
                                                          (shown.Top + shown.Bottom) / 2)
                                                 : TPoint(tool->Left() + 1, 30);
            tool->ChartMouseEvent(cmeDown, mbLeft, {}, press.X, press.Y);
            tool->ChartMouseEvent(cmeMove, mbLeft, {}, press.X + c.dx, press.Y);
            tool->ChartMouseEvent(cmeUp, mbLeft, {}, press.X + c.dx, press.Y);
            drawn.chart->MouseHandled = false;
        });
        EXPECT_TRUE(tool->Shape()->CustomPosition());
        EXPECT_EQ(tool->Shape()->ShapeBounds, c.moved);
        RenderThen([&] {
            int lines = 0, x = 0, y = 0;
            tool->GetBounds(lines, x, y, shown);
        });
        EXPECT_EQ(shown.Left, c.moved.Left);
        EXPECT_EQ(shown.Top, c.moved.Top);
        tool->Free();
    }
}

// The rectangle's picture is the whole box, its last column and row included, as the chart
// shows it under the box.
TEST_F(ToolsTest, RectangleBitmapHoldsTheWholeBox) {
    TRectangleTool* tool = AddTool<TRectangleTool>();
    drawn.chart->SetColor(clYellow);
    tool->SetActive(false);
    drawn.Render();
    tool->SetActive(true);
    std::unique_ptr<TBitmap> box(tool->Bitmap(true));
    ASSERT_EQ(box->Width(), 50);
    ASSERT_EQ(box->Height(), 50);
    const TRect r = tool->Shape()->ShapeBounds;
    int differing = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            differing += GetPixel(box->Canvas()->Handle(), x, y) !=
                         GetPixel(drawn.bitmap->Canvas()->Handle(), r.Left + x, r.Top + y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(GetPixel(box->Canvas()->Handle(), 49, 0) & 0xFFFFFF, COLORREF(clYellow));
}

// A rectangle that a descendant may refuse to switch on again.
class RefusingRectangle : public TRectangleTool {
    CL_COMPONENT_CLASS(RefusingRectangle, TRectangleTool)

    explicit RefusingRectangle(TComponent* owner) : TRectangleTool(owner) {}
    void SetActive(bool value) override {
        if (value && refuse) throw EInvalidOperation("switched on again");
        TRectangleTool::SetActive(value);
    }
    bool refuse = false;
};

// Taking the chart's picture switches the tool off for the drawing and on again afterwards,
// also when the drawing fails; an error of either reaches the caller (the drawing's first).
TEST_F(ToolsTest, RectangleBitmapSwitchesTheToolOnAgainAndHandsErrorsOn) {
    auto* tool = AddTool<RefusingRectangle>();
    drawn.chart->OnAfterDraw = [](TObject*) { throw EInvalidOperation("drawing failed"); };
    try {
        std::unique_ptr<TBitmap> box(tool->Bitmap(true));
        ADD_FAILURE() << "the drawing's error was lost";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.Message().c_str(), "drawing failed");
    }
    EXPECT_TRUE(tool->Active());
    drawn.chart->OnAfterDraw = nullptr;
    tool->refuse = true;
    EXPECT_THROW(std::unique_ptr<TBitmap>(tool->Bitmap(true)), EInvalidOperation);
    EXPECT_FALSE(tool->Active());
    tool->refuse = false;
    drawn.chart->OnAfterDraw = [](TObject*) { throw EInvalidOperation("drawing failed"); };
    tool->refuse = true;
    try {
        std::unique_ptr<TBitmap> box(tool->Bitmap(true));
        ADD_FAILURE() << "no error reached the caller";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.Message().c_str(), "drawing failed") << "the first error wins";
    }
}

TEST_F(ToolsTest, PageNumberNamesThePageAndShowsABadFormatAsItStands) {
    TPageNumTool* tool = AddTool<TPageNumTool>();
    EXPECT_FALSE(tool->IsFormatStored());
    EXPECT_STREQ(tool->GetText().c_str(), "Page 1 of 1");
    const struct {
        const char* format;
        const char* text;
    } cases[] = {{"%d/%d", "1/2"},
                 {"%d%% of %3d", "1% of   2"},
                 {"%u of %u", "1 of 2"},
                 {"Page %1:d of %0:d", "Page 2 of 1"},
                 {"%x", "1"},
                 {"Page %s of %d", "Page %s of %d"},
                 {"%d %d %d", "%d %d %d"},
                 {"%100001d", "%100001d"},
                 {"Page %", "Page %"}};
    drawn.chart->SetMaxPointsPerPage(1);
    for (const auto& c : cases) {
        tool->SetFormat(c.format);
        EXPECT_STREQ(tool->GetText().c_str(), c.text) << c.format;
    }
    EXPECT_TRUE(tool->IsFormatStored());
    EXPECT_NO_THROW(RenderThen([] {}));
    EXPECT_GE(FirstCall(log, "TextOut(10,10,Page %"), 0);
}

TEST(ToolGallery, HoldsEachToolClassOnce) {
    const TMetaClass* tools[] = {TAnnotationTool::StaticClass(), TRectangleTool::StaticClass()};
    RegisterPlotTools(tools, 1);
    int annotations = 0;
    for (int i = 0; i < PlotToolTypes->Count(); ++i)
        annotations += PlotToolTypes->Get(i) == TAnnotationTool::StaticClass();
    EXPECT_EQ(annotations, 1);
    EXPECT_GE(PlotToolTypes->IndexOf(TRectangleTool::StaticClass()), 0);
    EXPECT_GE(PlotToolTypes->IndexOf(TPageNumTool::StaticClass()), 0);
    EXPECT_EQ(PlotPageNumToolClass, TPageNumTool::StaticClass());
    EXPECT_NE(GetClass("TPageNumTool"), nullptr);
}

}  // namespace
