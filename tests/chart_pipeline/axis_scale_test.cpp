// Axis scale: manual and automatic ranges, the checks of the range setters, value-to-pixel and
// pixel-to-value conversions (linear, clamped, inverted, logarithmic), margins and scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Plotconst.h"
#include "chart_test_support.h"

namespace {

class AxisScaleTest : public ::testing::Test {
protected:
    // The chart rectangle spans x 100..500 and y 50..350, and the width and height fields are set
    // by hand to match it. Every pixel in the tests below comes from these numbers; for example, a
    // 0..100 bottom axis gets 4 pixels per unit.
    void SetUp() override {
        panel->ChartRect = Rect(100, 50, 500, 350);
        panel->ChartRectWidth = 400;
        panel->ChartRectHeight = 300;
    }
    // A manual range and the pixel span of the chart rectangle.
    void Place(TChartAxis* axis, double low, double high) {
        // The order matters: the range is stored, then turned into the scale, and only then are
        // the pixel positions computed that the tests read.
        axis->SetMinMax(low, high);
        axis->AdjustMaxMin();
        axis->InternalCalcPositions();
    }
    // An empty result means no AxisException was thrown. Exceptions of any other type are not
    // caught and fail the test.
    std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const AxisException& e) {
            return e.Message().str();
        }
        return "";
    }
    // bottom and left are initialised from panel. Members initialise in declaration order, so they
    // must stay declared after it.
    AxisPanelPtr panel{new TestAxisPanel};
    TChartAxis* bottom = panel->BottomAxis;
    TChartAxis* left = panel->LeftAxis;
};

TEST_F(AxisScaleTest, PanelHasSixStandardAxesThenCustomOnes) {
    ASSERT_EQ(panel->Axes->Count(), 6);
    const TChartAxis* expected[] = {panel->BottomAxis, panel->TopAxis,   panel->LeftAxis,
                                    panel->RightAxis,  panel->DepthAxis, panel->DepthTopAxis};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(panel->Axes->Get(i), expected[i]);
        EXPECT_FALSE(panel->Axes->Get(i)->IsCustom());
    }
    EXPECT_EQ(panel->CustomAxes->Count(), 0);
    // Constructing an axis with the panel as owner registers it in both Axes and CustomAxes. No
    // explicit add is made.
    auto* custom = new TChartAxis(panel.get());
    EXPECT_EQ(panel->Axes->Count(), 7);
    EXPECT_EQ(panel->CustomAxes->Count(), 1);
    EXPECT_TRUE(custom->IsCustom());
    EXPECT_TRUE(panel->TopAxis->OtherSide() && panel->TopAxis->Horizontal());
    EXPECT_EQ(panel->LeftAxis->Title()->Angle(), 90);
    EXPECT_EQ(panel->RightAxis->Title()->Angle(), 270);
    EXPECT_FALSE(panel->DepthAxis->Visible());
    EXPECT_TRUE(panel->DepthAxis->IsDepthAxis);
    // Deleting through CustomAxes also drops the axis from Axes, which goes back to six.
    panel->CustomAxes->Delete(0);
    EXPECT_EQ(panel->Axes->Count(), 6);
}

// An axis copied onto itself, whichever way, keeps its custom labels.
TEST_F(AxisScaleTest, AnAxisAssignedToItselfKeepsItsCustomLabels) {
    auto* custom = new TChartAxis(panel.get());
    const struct {
        const char* route;
        TChartAxis* axis;
        std::function<void()> copy;
    } cases[] = {{"Assign", bottom, [&] { bottom->Assign(bottom); }},
                 {"Put", custom, [&] { panel->CustomAxes->Put(0, panel->CustomAxes->Get(0)); }},
                 {"panel Assign", left, [&] { panel->Assign(panel.get()); }}};
    // Each case adds two labels to its own axis and then copies it onto itself. A copy that
    // cleared the target before reading the source would leave zero items.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        c.axis->LabelItems->Add(1, "one");
        c.axis->LabelItems->Add(2, "two");
        c.copy();
        // The count is two, not four: the self-copy neither drops nor duplicates the items.
        ASSERT_EQ(c.axis->LabelItems->Count(), 2);
        EXPECT_EQ(c.axis->LabelItems->Get(1)->Text(), "two");
        EXPECT_EQ(c.axis->LabelItems->Get(1)->Value(), 2);
    }
}

// Custom labels copied to another axis keep their values and texts, take the default look,
// replace what that axis had, and its label format becomes the source's.
TEST_F(AxisScaleTest, CustomLabelsCopiedToAnotherAxisTakeOnlyValuesAndTexts) {
    TAxisItem* styled = left->LabelItems->Add(1, "one");
    styled->SetColor(clRed);
    styled->SetTransparent(false);
    left->LabelItems->Add(2, "two");
    left->LabelItems->LabelFormat->SetTransparent(false);
    left->LabelItems->LabelFormat->SetColor(clYellow);
    bottom->LabelItems->Add(7, "seven");
    // CopyFrom replaces bottom's single "seven" item, so the count below is two, not three.
    bottom->LabelItems->CopyFrom(left->LabelItems);
    ASSERT_EQ(bottom->LabelItems->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        TAxisItem* copy = bottom->LabelItems->Get(i);
        EXPECT_EQ(copy->Value(), left->LabelItems->Get(i)->Value());
        EXPECT_EQ(copy->Text(), left->LabelItems->Get(i)->Text());
        // Each copy belongs to the destination list, not to the source's.
        EXPECT_EQ(copy->Owner, bottom->LabelItems);
        // White and transparent are the defaults, so the red, opaque style of the source's item 0
        // did not come along.
        EXPECT_EQ(copy->Color(), clWhite);
        EXPECT_TRUE(copy->Transparent());
    }
    EXPECT_FALSE(bottom->LabelItems->LabelFormat->Transparent());
    EXPECT_EQ(bottom->LabelItems->LabelFormat->Color(), clYellow);
    ASSERT_EQ(left->LabelItems->Count(), 2);
    // The source keeps its own styling after the copy.
    EXPECT_EQ(left->LabelItems->Get(0)->Color(), clRed);
}

TEST_F(AxisScaleTest, SetMinMaxStoresAManualRange) {
    const struct {
        double low, high, minimum, maximum;
    } cases[] = {{0, 100, 0, 100}, {9, 3, 3, 9}, {5, 5, 5, 5 + 1e-10}, {-2, -2, -2, -2 + 1e-10}};
    for (const auto& c : cases) {
        // Automatic is switched on before each call to show that SetMinMax turns all three
        // automatic flags off.
        bottom->SetAutomatic(true);
        bottom->SetMinMax(c.low, c.high);
        EXPECT_EQ(bottom->Minimum(), c.minimum);
        EXPECT_EQ(bottom->Maximum(), c.maximum);
        EXPECT_FALSE(bottom->Automatic());
        EXPECT_FALSE(bottom->AutomaticMinimum());
        EXPECT_FALSE(bottom->AutomaticMaximum());
    }
}

TEST_F(AxisScaleTest, AutomaticFlagsFollowEachOther) {
    bottom->SetAutomaticMinimum(false);
    // Automatic reads as true only while both ends are automatic. Turning one end off leaves the
    // other on.
    EXPECT_FALSE(bottom->Automatic());
    EXPECT_TRUE(bottom->AutomaticMaximum());
    bottom->SetAutomaticMinimum(true);
    EXPECT_TRUE(bottom->Automatic());
    bottom->SetAutomatic(false);
    EXPECT_FALSE(bottom->AutomaticMinimum());
    EXPECT_FALSE(bottom->AutomaticMaximum());
}

TEST_F(AxisScaleTest, AnglesAreStoredModulo360) {
    bottom->SetLabelsAngle(450);
    // 450 is stored as 90; likewise 405 becomes 45 and 720 becomes 0.
    EXPECT_EQ(bottom->LabelsAngle(), 90);
    bottom->Title()->SetAngle(405);
    EXPECT_EQ(bottom->Title()->Angle(), 45);
    bottom->Title()->SetAngle(720);
    EXPECT_EQ(bottom->Title()->Angle(), 0);
}

TEST_F(AxisScaleTest, DepthAxesInvertTogether) {
    panel->DepthAxis->SetInverted(true);
    EXPECT_TRUE(panel->DepthTopAxis->Inverted());
    panel->DepthTopAxis->SetInverted(false);
    EXPECT_FALSE(panel->DepthAxis->Inverted());
    // Only the two depth axes share inversion; inverting bottom leaves top alone.
    bottom->SetInverted(true);
    EXPECT_FALSE(panel->TopAxis->Inverted());
}

TEST_F(AxisScaleTest, RangeSettersRefuseBadValuesAndKeepTheOldOnes) {
    using namespace Plotconst;
    Place(bottom, 0, 10);
    // Each refused setter throws before writing, which the value checks after the six calls
    // confirm.
    EXPECT_EQ(ErrorOf([&] { bottom->SetMinimum(20); }), PlotMsg_AxisMinMax.str());
    EXPECT_EQ(ErrorOf([&] { bottom->SetMaximum(-1); }), PlotMsg_AxisMaxMin.str());
    EXPECT_EQ(ErrorOf([&] { bottom->SetLogarithmicBase(1); }), PlotMsg_AxisLogBase.str());
    EXPECT_EQ(ErrorOf([&] { bottom->SetLogarithmicBase(0); }), PlotMsg_AxisLogBase.str());
    EXPECT_EQ(ErrorOf([&] { bottom->SetDesiredIncrement(-1); }), PlotMsg_AxisIncrementNeg.str());
    EXPECT_EQ(ErrorOf([&] { bottom->SetLabelsSeparation(-1); }), PlotMsg_AxisLabelSep.str());
    EXPECT_EQ(bottom->Minimum(), 0);
    EXPECT_EQ(bottom->Maximum(), 10);
    // 10, 0 and 10 are the untouched defaults of the log base, increment and label separation.
    EXPECT_EQ(bottom->LogarithmicBase(), 10);
    EXPECT_EQ(bottom->Increment(), 0);
    EXPECT_EQ(bottom->LabelsSeparation(), 10);
    // Zero is accepted for the separation; only values below it are refused.
    bottom->SetLabelsSeparation(0);
    EXPECT_EQ(bottom->LabelsSeparation(), 0);
    // While a stream is read the order is not checked.
    panel->IncludeState(csLoading);
    // Minimum 20 now exceeds maximum 10, but the check is skipped while csLoading is set.
    bottom->SetMinimum(20);
    panel->ExcludeState(csLoading);
    EXPECT_EQ(bottom->Minimum(), 20);
}

TEST_F(AxisScaleTest, RefusedLogarithmicScaleKeepsTheRangeItMeasured) {
    using namespace Plotconst;
    auto* series = new TestLineSeries(panel.get());
    // The series uses the default bottom and left axes, and its y values -3 and 4 leave the left
    // range partly non-positive.
    panel->AddSeries(series);
    series->AddXY(0, -3);
    series->AddXY(1, 4);
    EXPECT_EQ(ErrorOf([&] { left->SetLogarithmic(true); }), PlotMsg_AxisLogNotPositive.str());
    EXPECT_FALSE(left->Logarithmic());
    // The automatic range was measured before the refusal and stays.
    EXPECT_EQ(left->Minimum(), -3);
    EXPECT_EQ(left->Maximum(), 4);
    // With the x values marked as date-time, the bottom axis's refusal reports the date-time case,
    // not the non-positive one, even though x includes 0.
    series->XValues->SetDateTime(true);
    EXPECT_EQ(ErrorOf([&] { bottom->SetLogarithmic(true); }), PlotMsg_AxisLogDateTime.str());
    EXPECT_FALSE(bottom->Logarithmic());
}

TEST_F(AxisScaleTest, LinearConversionsRoundTiesToEven) {
    Place(bottom, 0, 100);
    Place(left, 0, 300);
    // Bottom maps 0..100 onto 100..500 at 4 px per unit; left maps 0..300 onto 350..50 at 1 px per
    // unit. Exact halves round to even. For example, 0.375 gives x 101.5, which rounds to 102.
    // Inverted, 0.125 gives x 499.5, which rounds to 500. 12.5 gives y 337.5, which rounds to 338,
    // and inverted 62.5, which rounds to 62. Values outside the range extrapolate, so -10 gives x
    // 60 and y 360.
    const struct {
        double value;
        int x, xInverted, y, yInverted;
    } cases[] = {
        {0, 100, 500, 350, 50},     {100, 500, 100, 250, 150},  {12.5, 150, 450, 338, 62},
        {0.125, 100, 500, 350, 50}, {0.375, 102, 498, 350, 50}, {2.5, 110, 490, 348, 52},
        {3.5, 114, 486, 346, 54},   {-10, 60, 540, 360, 40},
    };
    for (const auto& c : cases) {
        // Inversion is reset for each case because the previous pass left both axes inverted.
        bottom->InternalSetInverted(false);
        left->InternalSetInverted(false);
        EXPECT_EQ(bottom->XPosValue(c.value), c.x) << c.value;
        EXPECT_EQ(bottom->CalcXPosValue(c.value), c.x) << c.value;
        EXPECT_EQ(left->YPosValue(c.value), c.y) << c.value;
        EXPECT_EQ(left->CalcPosValue(c.value), c.y) << c.value;
        bottom->InternalSetInverted(true);
        left->InternalSetInverted(true);
        EXPECT_EQ(bottom->XPosValue(c.value), c.xInverted) << c.value;
        EXPECT_EQ(left->YPosValue(c.value), c.yInverted) << c.value;
    }
}

TEST_F(AxisScaleTest, ClampedConversionsStayInsideTheCoordinateLimit) {
    Place(bottom, 0, 100);
    Place(left, 0, 100);
    const int limit = PlotGDICoordinateLimit;
    EXPECT_EQ(limit, 0x3FFFFFF);
    // 1e8 maps to 100 + 4 * 1e8 = 400000100, which is beyond the limit, so it is clamped.
    EXPECT_EQ(bottom->XPosValueCheck(1e6 * 100), limit);
    EXPECT_EQ(bottom->XPosValueCheck(-1e12), -limit);
    // NaN falls to the negative limit on both axes.
    EXPECT_EQ(bottom->XPosValueCheck(std::numeric_limits<double>::quiet_NaN()), -limit);
    EXPECT_EQ(left->YPosValueCheck(std::numeric_limits<double>::quiet_NaN()), -limit);
    EXPECT_EQ(bottom->CalcXPosValue(1e6 * 100), limit);
    // With fast calculation on, CalcXPosValue skips the clamp and returns the raw 400000100.
    panel->Axes->SetFastCalc(true);
    EXPECT_EQ(bottom->CalcXPosValue(1e6 * 100), 400000100);
    // The flag lives on the panel's axis list rather than on one axis, so it is switched back off
    // before the last check.
    panel->Axes->SetFastCalc(false);
    EXPECT_EQ(bottom->CalcXPosValue(1e6 * 100), limit);
}

TEST_F(AxisScaleTest, ZeroRangeAndZeroSizeNeverDivide) {
    bottom->SetMinMax(5, 5);
    bottom->AdjustMaxMin();
    // AdjustMaxMin would keep the 1e-10 gap that SetMinMax added. Writing ScaleMaximum directly
    // makes the range exactly zero before the positions are computed.
    bottom->ScaleMaximum = 5;
    bottom->InternalCalcPositions();
    EXPECT_TRUE(bottom->RangeIsZero);
    // With no range, the value maps to the middle of 100..500, which is 300, and any size maps to
    // 0.
    EXPECT_EQ(bottom->XPosValue(5), 300);
    EXPECT_EQ(bottom->CalcSizeValue(3), 0);
    // Only the width field is zeroed while ChartRect is left as it was. A pixel-to-value
    // conversion then gives 0.
    panel->ChartRectWidth = 0;
    Place(bottom, 0, 10);
    EXPECT_EQ(bottom->CalcPosPoint(100), 0);
}

TEST_F(AxisScaleTest, PixelToValueIsTheInverse) {
    Place(bottom, 0, 100);
    Place(left, 0, 300);
    // (150 - 100) / 4 = 12.5. On the left axis, pixel 50 is the top, 300, and pixel 200 is 350 -
    // 200 = 150.
    EXPECT_DOUBLE_EQ(bottom->CalcPosPoint(150), 12.5);
    EXPECT_DOUBLE_EQ(left->CalcPosPoint(50), 300);
    EXPECT_DOUBLE_EQ(left->CalcPosPoint(200), 150);
    bottom->InternalSetInverted(true);
    // Inverted, the same pixel gives 100 - 12.5 = 87.5.
    EXPECT_DOUBLE_EQ(bottom->CalcPosPoint(150), 87.5);
    // The size of 25 units is 25 * 4 = 100 pixels; a negative size gives 0.
    EXPECT_EQ(bottom->CalcSizeValue(25), 100);
    EXPECT_EQ(bottom->CalcSizeValue(-1), 0);
}

TEST_F(AxisScaleTest, LogarithmicConversions) {
    Place(left, 1, 1000);
    left->SetLogarithmic(true);
    // The scale is rebuilt after the switch to logarithmic, and the positions are recomputed from
    // it.
    left->AdjustMaxMin();
    left->InternalCalcPositions();
    EXPECT_EQ(left->CalcYPosValue(1), 350);
    // 1..1000 is three decades over 300 pixels, so 100 per decade: 10 lies one decade up at 350 -
    // 100 = 250. Values of 0 or below go to the axis start.
    EXPECT_EQ(left->CalcYPosValue(10), 250);
    EXPECT_EQ(left->CalcYPosValue(1000), 50);
    EXPECT_EQ(left->CalcYPosValue(0), 350);
    EXPECT_EQ(left->CalcPosPoint(50), 1000);
    EXPECT_EQ(left->CalcPosPoint(350), 1);
    EXPECT_NEAR(left->CalcPosPoint(250), 10, 1e-9);
    // A size of 10 is one decade, 100 pixels.
    EXPECT_EQ(left->CalcSizeValue(10), 100);
    left->InternalSetInverted(true);
    EXPECT_EQ(left->CalcYPosValue(10), 150);
    // Inverted, the axis starts at the top, so -1 goes to 50 and 10 goes to 50 + 100 = 150.
    EXPECT_EQ(left->CalcYPosValue(-1), 50);
    EXPECT_EQ(left->CalcPosPoint(50), 1);
    Place(bottom, 1, 10000);
    bottom->SetLogarithmic(true);
    bottom->AdjustMaxMin();
    // 1..10000 is four decades over 400 pixels. The positions from Place are reused, and 100, two
    // decades in, lands at 100 + 200 = 300.
    EXPECT_EQ(bottom->CalcXPosValue(100), 300);
    EXPECT_EQ(bottom->CalcXPosValue(0), 100);
    EXPECT_EQ(bottom->CalcPosPoint(100), 1);
}

TEST_F(AxisScaleTest, MarginsWidenTheScale) {
    Place(bottom, 0, 100);
    // Margins of 40 pixels on each side leave 320 pixels for 100 units, so 40 pixels are 12.5
    // units and the scale becomes -12.5..112.5. That is 125 units over 400 px, or 3.2 px per unit,
    // so 0 lands at 100 + 12.5 * 3.2 = 140.
    bottom->AdjustMaxMinRect(Rect(40, 0, 40, 0));
    EXPECT_DOUBLE_EQ(bottom->ScaleMinimum, -12.5);
    EXPECT_DOUBLE_EQ(bottom->ScaleMaximum, 112.5);
    EXPECT_EQ(bottom->StartPixel, 100);
    EXPECT_EQ(bottom->CalcXPosValue(0), 140);
    EXPECT_EQ(bottom->CalcXPosValue(100), 460);
    Place(left, 0, 300);
    // A 30-pixel top margin leaves 270 pixels for 300 units, adding 30 * 300 / 270 units above.
    // 300 then lands 270 pixels up from 350, at 80.
    left->AdjustMaxMinRect(Rect(0, 30, 0, 0));
    EXPECT_DOUBLE_EQ(left->ScaleMaximum, 300 + 30 * 300.0 / 270);
    EXPECT_EQ(left->CalcYPosValue(300), 80);
    EXPECT_EQ(left->CalcYPosValue(0), 350);
}

TEST_F(AxisScaleTest, NoMarginsLeaveTheScaleExact) {
    Place(bottom, 0.1, 0.3);
    // With every margin zero, the bounds are compared exactly, so they must come out bit for bit
    // as they were set.
    bottom->AdjustMaxMinRect(Rect(0, 0, 0, 0));
    EXPECT_EQ(bottom->ScaleMinimum, 0.1);
    EXPECT_EQ(bottom->ScaleMaximum, 0.3);  // not 0.30000000000000004
}

TEST_F(AxisScaleTest, ScrollChecksTheSeriesExtremesWhenAsked) {
    auto* series = new TestLineSeries(panel.get());
    panel->AddSeries(series);
    series->AddXY(0, 0);
    series->AddXY(80, 1);
    bottom->SetMinMax(10, 100);
    // The +5 shift is refused because the maximum, 100, already lies past the series' largest x,
    // 80.
    bottom->Scroll(5, true);
    EXPECT_EQ(bottom->Minimum(), 10);
    EXPECT_EQ(bottom->Maximum(), 100);
    bottom->Scroll(0, true);
    EXPECT_EQ(bottom->Minimum(), 10);
    // The -5 shift is allowed because the minimum 10 is still above the smallest x, 0, and the
    // range becomes 5..95.
    bottom->Scroll(-5, true);
    EXPECT_EQ(bottom->Minimum(), 5);
    EXPECT_EQ(bottom->Maximum(), 95);
    bottom->SetAutomatic(true);
    // SetAutomatic(true) keeps the stored 5..95. Without the check the shift is made to 10..100,
    // and scrolling turns automatic off again.
    bottom->Scroll(5, false);
    EXPECT_FALSE(bottom->Automatic());
    EXPECT_EQ(bottom->Maximum(), 100);
}

TEST_F(AxisScaleTest, AutomaticRangeComesFromTheSeriesOnTheAxis) {
    auto* a = new TestLineSeries(panel.get());
    auto* b = new TestLineSeries(panel.get());
    panel->AddSeries(a);
    panel->AddSeries(b);
    a->AddXY(2, 10);
    a->AddXY(4, 30);
    b->AddXY(-1, 500);
    // b keeps the bottom axis for x, so -1 joins the bottom range, while its y of 500 goes to the
    // right axis and stays out of the left range.
    b->SetVertAxis(aRightAxis);
    bottom->AdjustMaxMin();
    left->AdjustMaxMin();
    panel->RightAxis->AdjustMaxMin();
    EXPECT_EQ(bottom->Minimum(), -1);
    EXPECT_EQ(bottom->Maximum(), 4);
    EXPECT_EQ(left->Minimum(), 10);
    EXPECT_EQ(left->Maximum(), 30);
    EXPECT_EQ(panel->RightAxis->Maximum(), 500);
    left->SetAutomaticMaximum(false);
    // With only the maximum manual, AdjustMaxMin keeps the measured minimum of 10 and takes the
    // stored 100.
    left->InternalSetMaximum(100);
    left->AdjustMaxMin();
    EXPECT_EQ(left->ScaleMinimum, 10);
    EXPECT_EQ(left->ScaleMaximum, 100);
}

TEST_F(AxisScaleTest, CustomAxesFollowTheirMasterOnSetMinMaxOnly) {
    auto* custom = new TChartAxis(panel.get());
    custom->MasterAxis = left;
    left->SetMinMax(2, 8);
    EXPECT_EQ(custom->Minimum(), 2);
    EXPECT_EQ(custom->Maximum(), 8);
    // SetMinimum alone is not passed on, so the follower stays at 2.
    left->SetMinimum(3);
    EXPECT_EQ(custom->Minimum(), 2);
    // An axis that is its own master just takes its range; a freed master is forgotten.
    auto* self = new TChartAxis(panel.get());
    self->MasterAxis = self;
    self->SetMinMax(1, 4);
    EXPECT_EQ(self->Maximum(), 4);
    custom->MasterAxis = self;
    // Deleting the master through CustomAxes clears the follower's MasterAxis reference.
    panel->CustomAxes->Delete(self->Index());
    EXPECT_EQ(custom->MasterAxis, nullptr);
}

// Axes that master one another in a loop all take the range once, from whichever is set; an
// axis mastered by one of the loop follows it as usual.
TEST_F(AxisScaleTest, MastersInALoopAllTakeTheRangeOnce) {
    for (int loopSize : {2, 3}) {
        SCOPED_TRACE(loopSize);
        std::vector<TChartAxis*> loop;
        for (int i = 0; i < loopSize; ++i) loop.push_back(new TChartAxis(panel.get()));
        // Each axis's master is the next one, and the last wraps round to the first, so the axes
        // form a ring with no end.
        for (int i = 0; i < loopSize; ++i) loop[i]->MasterAxis = loop[(i + 1) % loopSize];
        // The follower is also a custom axis, so it is removed with the ring at the end of each
        // pass.
        auto* follower = new TChartAxis(panel.get());
        follower->MasterAxis = loop[0];
        // Setting the first axis and then the last, 2..8 and then -5..1, shows that the result
        // does not depend on where the ring is entered.
        for (TChartAxis* set : {loop[0], loop[loopSize - 1]}) {
            const double low = set == loop[0] ? 2 : -5;
            set->SetMinMax(low, low + 6);
            for (TChartAxis* axis : loop) {
                EXPECT_EQ(axis->Minimum(), low);
                EXPECT_EQ(axis->Maximum(), low + 6);
            }
            EXPECT_EQ(follower->Minimum(), low);
            EXPECT_EQ(follower->Maximum(), low + 6);
        }
        while (panel->CustomAxes->Count() > 0) panel->CustomAxes->Delete(0);
    }
}

TEST_F(AxisScaleTest, PositionsFollowStartEndAndDepth) {
    // These are percentages of the 400-pixel width: 25 and 75 give 100 and 300 pixels past the
    // left edge at 100.
    bottom->SetStartPosition(25);
    bottom->SetEndPosition(75);
    Place(bottom, 0, 10);
    EXPECT_EQ(bottom->StartPixel, 200);
    EXPECT_EQ(bottom->EndPixel, 400);
    EXPECT_EQ(bottom->CenterPixel, 300);
    panel->DepthWidth = 30;
    panel->TopAxis->InternalCalcPositions();
    EXPECT_EQ(panel->TopAxis->DepthOffset, 30);
    // Zero is replaced by 0.01, and that value counts as one that needs no storing, like the top
    // axis's untouched value.
    bottom->SetZPosition(0);
    EXPECT_EQ(bottom->ZPosition(), 0.01);
    EXPECT_FALSE(bottom->IsZStored());
    EXPECT_FALSE(panel->TopAxis->IsZStored());
}

}  // namespace
