// The test chart of a new main window: its six series and the chart itself, before any test is
// shown.
#include <gtest/gtest.h>

#include "Chart.h"
#include "LineSeries.h"
#include "Radon.h"
#include "RadonMainForm.h"

namespace {

// The six series and the chart as the form designs them.
TEST(MainWindowChart, TheChartAndItsSeriesAsDesigned) {
    // Shown and Hidden say which Pointer()->Visible() to expect. Unsaid skips the visibility
    // check.
    enum Pointers { Shown, Hidden, Unsaid };
    struct Row {
        const char* name;
        bool point;
        TVertAxis axis;
        const char* title;
        TColor color;  // clNone: not designed
        TPenStyle style;
        int width;  // 0: not designed
        Pointers pointers;
        TSeriesPointerStyle pointer;
    };
    // The rows follow the chart's series order: row i is checked against GetSeries(i).
    const Row rows[] = {
        {"RadonSeries", false, aBothVertAxis, "Radon pC/l", clBlack, psSolid, 2, Shown,
         psDiamond},
        {"MotionErrorSeries", true, aRightAxis, "Motion Errors", clNone, psSolid, 0, Shown,
         psCircle},
        {"ActionLevelSeries", false, aLeftAxis, "Action Level", clRed, psSolid, 3, Hidden,
         psRectangle},
        {"TemperatureSeries", false, aRightAxis, "Temp F", clRed, psDash, 2, Unsaid,
         psRectangle},
        {"PressureSeries", false, aRightAxis, "Pressure inHg", clLime, psDashDot, 2, Unsaid,
         psRectangle},
        {"HumiditySeries", false, aRightAxis, "Rel % Humidity", clBlue, psDashDot, 2, Unsaid,
         psRectangle},
    };
    // The global Monitor is saved here and put back after the window is freed, so later tests see
    // it unchanged.
    TRadon* const previous = Monitor;
    auto* window = new TRadonMainForm(nullptr);
    TChart* chart = window->RadonChart;
    // This is an ASSERT so the loop never indexes past the chart's series.
    ASSERT_EQ(chart->SeriesCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        auto* series = dynamic_cast<TCustomSeries*>(chart->GetSeries(i));
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->Name(), row.name);
        // Exactly one of these two casts must succeed. Only MotionErrorSeries is a point series.
        EXPECT_EQ(dynamic_cast<TPointSeries*>(series) != nullptr, row.point);
        EXPECT_EQ(dynamic_cast<TLineSeries*>(series) != nullptr, !row.point);
        EXPECT_EQ(series->VertAxis(), row.axis);
        EXPECT_EQ(series->Title(), row.title);
        EXPECT_TRUE(series->ShowInLegend());
        // MotionErrorSeries has clNone, so it gets no colour check.
        if (row.color != clNone) {
            EXPECT_EQ(series->SeriesColor(), row.color);
        }
        // A width of 0 skips the pen style check along with the width.
        if (row.width) {
            EXPECT_EQ(series->LinePen()->Style(), row.style);
            EXPECT_EQ(series->LinePen()->Width(), row.width);
        }
        // The pointer style is compared only for Shown rows, so the psRectangle entries of the
        // other rows are never checked.
        if (row.pointers != Unsaid) {
            EXPECT_EQ(series->Pointer()->Visible(), row.pointers == Shown);
        }
        if (row.pointers == Shown) {
            EXPECT_EQ(series->Pointer()->Style(), row.pointer);
        }
    }
    // The format puts negative radon values in parentheses.
    EXPECT_EQ(window->RadonSeries->ValueFormat(), "#,##0.00;(#,##0.00)");
    EXPECT_TRUE(window->RadonSeries->XValues->DateTime());
    // The action level series starts with no points.
    EXPECT_EQ(window->ActionLevelSeries->Count(), 0);
    ASSERT_EQ(chart->Title()->Text()->Count(), 1);
    EXPECT_EQ(chart->Title()->Text()->Strings(0), "Continuous Radon Monitor");
    EXPECT_EQ(chart->Legend()->Alignment(), laBottom);
    EXPECT_TRUE(chart->Legend()->CheckBoxes());
    EXPECT_EQ(chart->Legend()->LegendStyle(), lsSeries);
    EXPECT_FALSE(chart->View3D());
    EXPECT_EQ(chart->LeftAxis->Title()->Caption(), "Radon");
    EXPECT_EQ(chart->RightAxis->Title()->Caption(), "Temperature, Pressure, % Humidity");
    // Both chart events must have handlers assigned.
    EXPECT_TRUE(chart->OnAfterDraw);
    EXPECT_TRUE(chart->OnClickLegend);
    window->Free();
    Monitor = previous;
}

}  // namespace
