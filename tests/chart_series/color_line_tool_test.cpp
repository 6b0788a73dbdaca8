// The colour line tool: drawn across the plot at its value, clamped to the visible range,
// dragged with the mouse through the chart's window.
#include <gtest/gtest.h>

#include "ChartRegistry.h"
#include "ColorLineTool.h"
#include "chart_fixture.h"

namespace {

class ColorLineToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = new TColorLineTool(app.owner);
        tool->SetAxis(app.chart->LeftAxis);
        app.Paint();
        tool->SetValue(Mid());
        app.Paint();
    }
    double Mid() {
        TChartAxis* axis = app.chart->LeftAxis;
        return (axis->Minimum() + axis->Maximum()) / 2;
    }
    int LinePixel() { return app.chart->LeftAxis->CalcPosValue(tool->CalcValue()); }

    AppChart app;
    TColorLineTool* tool = nullptr;
};

TEST_F(ColorLineToolTest, DraggingMovesTheLineToTheMouse) {
    int steps = 0, ends = 0;
    tool->OnDragLine = [&](TObject*) { ++steps; };
    tool->OnEndDragLine = [&](TObject*) { ++ends; };
    const int x = app.chart->ChartRectCenterX, y = LinePixel();
    app.Drag(mbLeft, TPoint(x, y + 1), TPoint(x, y + 30));
    EXPECT_GT(steps, 0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(tool->Dragging());
    EXPECT_NEAR(LinePixel(), y + 29, 1);
}

TEST_F(ColorLineToolTest, APressOffTheLineLeavesItAlone) {
    const double before = tool->Value();
    const int x = app.chart->ChartRectCenterX, y = LinePixel();
    app.Drag(mbLeft, TPoint(x, y + 6), TPoint(x, y + 40));
    EXPECT_EQ(tool->Value(), before);
}

TEST_F(ColorLineToolTest, StylesFollowTheAxisAndValuesAreClampedWhenDrawn) {
    TChartAxis* axis = app.chart->LeftAxis;
    tool->SetStyle(clMaximum);
    EXPECT_EQ(tool->CalcValue(), axis->Maximum());
    tool->SetValue(axis->Maximum() + 1000);
    EXPECT_EQ(tool->Style(), clCustom);
    app.Paint();
    EXPECT_LE(tool->Value(), Max(axis->CalcPosPoint(axis->StartPixel),
                                 axis->CalcPosPoint(axis->EndPixel)));
    EXPECT_TRUE(tool->Clicked(app.chart->ChartRectCenterX, LinePixel() - 2));
    EXPECT_FALSE(tool->Clicked(app.chart->ChartRectCenterX, LinePixel() - 3));
}

COLORREF ScreenPixel(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

// While a 2-D line is dragged without repaints, each step erases the line where it was and shows
// it at the mouse.
TEST_F(ColorLineToolTest, ADragShowsTheLineAtTheMouseAndErasesItWhereItWas) {
    const HWND window = app.Window();
    const TRect r = app.chart->ChartRect;
    const int y = LinePixel(), to = y + 30;
    // A column where the line crosses nothing the new place would show.
    int column = -1;
    for (int x = r.Left + 5; x < r.Right - 5 && column < 0; ++x) {
        bool clear = ScreenPixel(window, x, y) == RGB(0, 0, 0);
        for (int dy = -2; dy <= 2; ++dy)
            clear = clear && ScreenPixel(window, x, to + dy) == RGB(255, 255, 255);
        if (clear) column = x;
    }
    ASSERT_GE(column, 0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(column, y));
    ASSERT_TRUE(tool->Dragging());
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(column, to));
    const int moved = LinePixel();
    ASSERT_NEAR(moved, to, 1);
    EXPECT_EQ(ScreenPixel(window, column, moved), RGB(0, 0, 0)) << "the line at the mouse";
    EXPECT_EQ(ScreenPixel(window, column, y), RGB(255, 255, 255)) << "no line where it was";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(column, to));
}

// A line not yet given an axis has no pixel: it keeps its stored value, limits nothing and is
// never under the mouse.
TEST(ColorLineToolWithoutAxis, KeepsItsValueAndIsNeverClicked) {
    TOwnedPtr<TColorLineTool> tool(new TColorLineTool(nullptr));
    tool->SetValue(7);
    for (TColorLineStyle style : {clCustom, clMaximum, clCenter, clMinimum}) {
        tool->SetStyle(style);
        EXPECT_EQ(tool->CalcValue(), 7) << style;
    }
    EXPECT_EQ(tool->LimitValue(123), 123);
    EXPECT_FALSE(tool->Clicked(10, 10));
}

TEST(ColorLineToolGallery, IsRegistered) {
    EXPECT_GE(PlotToolTypes->IndexOf(TColorLineTool::StaticClass()), 0);
}

}  // namespace
