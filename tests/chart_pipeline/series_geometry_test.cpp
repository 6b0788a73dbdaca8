// Series axes and geometry: the axis choice and its fallbacks, value-to-pixel conversion, the
// visible range, pages, depth positions and mouse tracking.
#include <gtest/gtest.h>

#include "PlotMarks.h"
#include "chart_test_support.h"

namespace {

// Clicked stands in for hit-testing: it counts its calls and returns `hit`, where -1 means no
// point and any other value is the point index found.
class ClickCountingSeries : public TestLineSeries {
public:
    explicit ClickCountingSeries(TComponent* owner) : TestLineSeries(owner) {}
    int Clicked(int, int) override {
        ++clicks;
        return hit;
    }
    int clicks = 0;
    int hit = -1;
};

class SeriesGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plot area spans x 100..500 and y 50..350. The ten points have x = 0..9 and y = x².
        panel->ChartRect = Rect(100, 50, 500, 350);
        panel->ChartRectWidth = 400;
        panel->ChartRectHeight = 300;
        panel->AddSeries(series);
        for (int i = 0; i < 10; ++i) series->AddXY(i, i * i);
    }
    // Both calls after SetMinMax are needed before the pixel conversions see the new range.
    void ShowRange(double low, double high) {
        TChartAxis* axis = panel->BottomAxis;
        axis->SetMinMax(low, high);
        axis->AdjustMaxMin();
        axis->InternalCalcPositions();
    }
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
};

TEST_F(SeriesGeometryTest, AxisChoiceResolvesToTheAxesInUse) {
    EXPECT_EQ(series->GetHorizAxis(), panel->BottomAxis);
    EXPECT_EQ(series->GetVertAxis(), panel->LeftAxis);
    series->SetHorizAxis(aTopAxis);
    series->SetVertAxis(aRightAxis);
    EXPECT_EQ(series->GetHorizAxis(), panel->TopAxis);
    EXPECT_EQ(series->GetVertAxis(), panel->RightAxis);
    series->SetHorizAxis(aCustomHorizAxis);
    // A custom horizontal axis choice with no custom axis set falls back to the bottom axis.
    EXPECT_EQ(series->GetHorizAxis(), panel->BottomAxis);
    series->SetHorizAxis(aBothHorizAxis);
    EXPECT_TRUE(series->AssociatedToAxis(panel->TopAxis));
    EXPECT_TRUE(series->AssociatedToAxis(panel->BottomAxis));
    // "Both" links the series to the top and bottom axes, but GetHorizAxis still answers the
    // bottom one.
    EXPECT_EQ(series->GetHorizAxis(), panel->BottomAxis);
    EXPECT_FALSE(series->AssociatedToAxis(panel->LeftAxis));
    // Horizontal axes map to X values and vertical ones to Y values. An axis the series is not
    // linked to gives nullptr.
    EXPECT_EQ(series->ValueListOfAxis(panel->TopAxis), series->XValues);
    EXPECT_EQ(series->ValueListOfAxis(panel->RightAxis), series->YValues);
    EXPECT_EQ(series->ValueListOfAxis(panel->LeftAxis), nullptr);
    // "Both" vertical axes are the left and the right one, not the depth axes.
    series->SetVertAxis(aBothVertAxis);
    EXPECT_TRUE(series->AssociatedToAxis(panel->RightAxis));
    for (TChartAxis* depth : {panel->DepthAxis, panel->DepthTopAxis}) {
        EXPECT_FALSE(series->AssociatedToAxis(depth));
        EXPECT_EQ(series->ValueListOfAxis(depth), nullptr);
    }
}

TEST_F(SeriesGeometryTest, CustomAxesAndTheirRemoval) {
    auto* custom = new TChartAxis(panel.get());
    series->SetCustomVertAxis(custom);
    EXPECT_EQ(series->VertAxis(), aCustomVertAxis);
    EXPECT_EQ(series->GetVertAxis(), custom);
    // Clearing the custom axis puts the choice back to the left axis.
    series->SetCustomVertAxis(nullptr);
    EXPECT_EQ(series->VertAxis(), aLeftAxis);
    EXPECT_EQ(series->GetVertAxis(), panel->LeftAxis);
    series->SetCustomHorizAxis(custom);
    EXPECT_EQ(series->GetHorizAxis(), custom);
    // Removing the panel's custom axis resets the series to the bottom axis, so the series does
    // not keep the removed axis.
    panel->CustomAxes->Delete(0);
    EXPECT_EQ(series->HorizAxis(), aBottomAxis);
    EXPECT_EQ(series->CustomHorizAxis(), nullptr);
    EXPECT_EQ(series->GetHorizAxis(), panel->BottomAxis);
}

TEST_F(SeriesGeometryTest, PixelsComeFromTheAxesInUse) {
    ShowRange(0, 10);
    panel->LeftAxis->SetMinMax(0, 100);
    panel->LeftAxis->AdjustMaxMin();
    panel->LeftAxis->InternalCalcPositions();
    // X 0..10 over 400 px is 40 px per unit, and the argument is a point index: point 5 has x 5,
    // giving 100 + 5·40 = 300.
    EXPECT_EQ(series->CalcXPos(5), 300);
    // Point 5 has y 25. Y 0..100 over 300 px is 3 px per unit, giving 350 - 75 = 275.
    EXPECT_EQ(series->CalcYPos(5), 275);
    // Value 50 on the mandatory (Y) axis gives 350 - 150 = 200. Screen x 140 maps back to (140 -
    // 100)/40 = 1, and a size of 2 is 80 px.
    EXPECT_EQ(series->CalcPosValue(50), 200);
    EXPECT_DOUBLE_EQ(series->XScreenToValue(140), 1);
    EXPECT_EQ(series->CalcXSizeValue(2), 80);
    series->SetHorizontal();
    EXPECT_EQ(series->MandatoryList, series->XValues);
    // Horizontal makes X the mandatory list, so value 5 now maps through the bottom axis to 300.
    EXPECT_EQ(series->CalcPosValue(5), 300);
    EXPECT_EQ(series->MandatoryAxis(), panel->BottomAxis);
}

TEST_F(SeriesGeometryTest, VisibleRangeFollowsTheAxis) {
    const struct {
        double low, high;
        bool keepOuter, inverted;
        int first, last;
    } cases[] = {
        {2.5, 6.5, false, false, 3, 6}, {2.5, 6.5, true, false, 3, 7},
        {2.5, 6.5, false, true, 3, 6},  {-5, 20, false, false, 0, 9},
        {20, 30, false, false, -1, -1}, {3, 3.5, false, false, 3, 3},
    };
    for (const auto& c : cases) {
        series->KeepOuterPoint = c.keepOuter;
        panel->BottomAxis->InternalSetInverted(c.inverted);
        ShowRange(c.low, c.high);
        series->CalcFirstLastVisibleIndex();
        EXPECT_EQ(series->FirstValueIndex, c.first) << c.low << ".." << c.high;
        EXPECT_EQ(series->LastValueIndex, c.last) << c.low << ".." << c.high;
    }
    // With X unordered, the range is not searched and every point counts as visible.
    series->XValues->SetOrder(loNone);
    ShowRange(2.5, 6.5);
    series->CalcFirstLastVisibleIndex();
    EXPECT_EQ(series->FirstValueIndex, 0);
    EXPECT_EQ(series->LastValueIndex, 9);
    series->Clear();
    series->CalcFirstLastVisibleIndex();
    EXPECT_EQ(series->FirstValueIndex, -1);
    EXPECT_EQ(series->VisibleCount(), 0);

    // Without a chart there are no axes to clip to.
    TOwnedPtr<TestLineSeries> loose(new TestLineSeries(nullptr));
    for (int i = 0; i < 3; ++i) loose->AddXY(i, i);
    loose->CalcFirstLastVisibleIndex();
    EXPECT_EQ(loose->FirstValueIndex, 0);
    EXPECT_EQ(loose->LastValueIndex, 2);
}

TEST_F(SeriesGeometryTest, PagesSplitThePoints) {
    auto* longer = new TestLineSeries(panel.get());
    panel->AddSeries(longer);
    for (int i = 0; i < 20; ++i) longer->AddXY(i, 1);
    int first = 0, last = 0;
    // With no page limit, the page is the whole series.
    series->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    panel->SetMaxPointsPerPage(4);
    // The page count follows the longest series: 20 points at 4 per page gives 5.
    EXPECT_EQ(panel->NumPages(), 5);
    // This series has 10 points, so page 3 is partial (8..9). Page 5, past its own last page,
    // gives 4..7.
    const struct { int page, first, last; } cases[] = {{1, 0, 3}, {2, 4, 7}, {3, 8, 9}, {5, 4, 7}};
    for (const auto& c : cases) {
        panel->SetPage(c.page);
        series->CalcFirstLastPage(first, last);
        EXPECT_EQ(first, c.first) << c.page;
        EXPECT_EQ(last, c.last) << c.page;
    }
    series->Clear();
    series->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

TEST_F(SeriesGeometryTest, DepthPositions) {
    auto* second = new TestLineSeries(panel.get());
    panel->AddSeries(second);
    panel->SetView3D(true);
    // MaxZOrder is reset to -1 before each round of CalcZOrder, so orders are handed out afresh:
    // 0, then 1.
    panel->MaxZOrder = -1;
    series->CalcZOrder();
    second->CalcZOrder();
    EXPECT_EQ(series->ComputedZOrder, 0);
    EXPECT_EQ(second->ComputedZOrder, 1);
    EXPECT_EQ(panel->MaxZOrder, 1);
    panel->SeriesDepthWidth = 10;
    second->CalcDepthPositions();
    // The second series, at order 1 with a depth width of 10, starts at 1·10 = 10, ends at 20, and
    // places its marks at the middle, 15.
    EXPECT_EQ(second->StartZ, 10);
    EXPECT_EQ(second->EndZ, 20);
    EXPECT_EQ(second->MiddleZ, 15);
    EXPECT_EQ(second->Marks()->ZPosition, 15);
    second->SetDepth(5);
    second->CalcDepthPositions();
    // An explicit depth of 5 gives EndZ = 10 + 5.
    EXPECT_EQ(second->EndZ, 15);
    panel->SetView3D(false);
    panel->MaxZOrder = -1;
    series->CalcZOrder();
    second->CalcZOrder();
    EXPECT_EQ(series->ComputedZOrder, 0);
    // In 2D every series gets order 0.
    EXPECT_EQ(second->ComputedZOrder, 0);
    series->SetZOrder(2);
    second->SetZOrder(2);
    EXPECT_TRUE(series->MoreSameZOrder());
    // With a shared explicit order, the series added first is the first in that order.
    EXPECT_TRUE(series->FirstInZOrder());
    EXPECT_FALSE(second->FirstInZOrder());
    second->SetZOrder(3);
    EXPECT_FALSE(series->MoreSameZOrder());
}

TEST_F(SeriesGeometryTest, MouseTrackingNeedsACursorOrAHandler) {
    auto* hover = new ClickCountingSeries(panel.get());
    panel->AddSeries(hover);
    // With no cursor and no enter or leave handler, CheckMouse answers false without hit-testing:
    // `clicks` stays 0.
    EXPECT_FALSE(hover->CheckMouse(1, 1));
    EXPECT_EQ(hover->clicks, 0);
    int enters = 0, leaves = 0;
    hover->OnMouseEnter = [&](TObject*) { ++enters; };
    hover->OnMouseLeave = [&](TObject*) { ++leaves; };
    hover->hit = 0;
    EXPECT_TRUE(hover->CheckMouse(1, 1));
    // The second hit fires no enter event: enter fires once, when the mouse comes in, not on every
    // check.
    EXPECT_TRUE(hover->CheckMouse(1, 1));
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(hover->MouseInside);
    hover->hit = -1;
    EXPECT_FALSE(hover->CheckMouse(1, 1));
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(hover->MouseInside);
    hover->hit = 2;
    // The panel-level check also finds the hit, here point 2.
    EXPECT_TRUE(panel->CheckMouseSeries(1, 1));
}

}  // namespace
