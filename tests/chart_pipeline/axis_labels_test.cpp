// Axis labels: the increment search (1-2-5 steps, desired increments, logarithmic and date-time
// steps), the label style, the value sequences (linear, logarithmic, calendar, event-driven) and
// the label texts and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlotAxes.h"
#include "chart_test_support.h"
#include "cl_datetime.h"
#include "cl_locale.h"
#include "cl_number.h"

namespace {

// One label as the draw-label event reports it: its position and its text.
struct Label {
    int x, y;
    std::string text;
};

// Fixture with the panel's own canvas drawing into a 600x400 bitmap. The chart rectangle is
// 400x300, and one series runs from (0,0) to (100,100).
class AxisLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel->InternalCanvas->SetUseBuffer(false);
        panel->InternalCanvas->InitWindow(bitmap->Canvas(), nullptr, clWhite, false,
                                          Rect(0, 0, 600, 400));
        SetChartRect(Rect(100, 50, 500, 350));
        panel->AddSeries(series);
        series->AddXY(0, 0);
        series->AddXY(100, 100);
    }
    // Keeps ChartRectWidth and ChartRectHeight in step with the rectangle, which the pixel
    // positions are computed from.
    void SetChartRect(const TRect& r) {
        panel->ChartRect = r;
        panel->ChartRectWidth = r.Width();
        panel->ChartRectHeight = r.Height();
    }
    // The labels the axis draws over its current range, as the label event sees them.
    std::vector<Label> DrawLabels(TChartAxis* axis) {
        std::vector<Label> labels;
        axis->OnDrawLabel = [&labels](TChartAxis*, int& x, int& y, int&, AnsiString& text, bool&) {
            labels.push_back({x, y, text.str()});
        };
        axis->AdjustMaxMin();
        axis->InternalCalcPositions();
        axis->Draw(true);
        // The handler captures the local vector, so it is removed before returning. Later draws
        // would otherwise write into a vector that no longer exists.
        axis->OnDrawLabel = nullptr;
        return labels;
    }
    static std::vector<std::string> Texts(const std::vector<Label>& labels) {
        std::vector<std::string> texts;
        for (const Label& l : labels) texts.push_back(l.text);
        return texts;
    }
    // The same "#,##0.###" format the axis uses by default, so expected texts match the drawn
    // ones.
    static std::string Number(double v) { return FormatFloat("#,##0.###", v).str(); }

    std::unique_ptr<TBitmap> bitmap = FilledBitmap(600, 400, clWhite);
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
    TChartAxis* bottom = panel->BottomAxis;
    TChartAxis* left = panel->LeftAxis;
};

// A step not on the 1-2-5 sequence goes to the next value above it: 1.5 becomes 2 and 70 becomes
// 100. A step on the sequence moves one place up: 2 becomes 5 and 5 becomes 10.
TEST(AxisIncrementSteps, NextIncrementStepFollowsOneTwoFive) {
    const struct {
        double from, to;
    } cases[] = {{1, 2}, {1.5, 2}, {2, 5}, {5, 10}, {0.3, 0.5}, {70, 100}, {10, 20}, {0.07, 0.1}};
    for (const auto& c : cases)
        EXPECT_NEAR(TChartAxis::NextIncrementStep(c.from), c.to, 1e-12) << c.from;
}

// Below the normal numbers the 1-2-5 values are not representable; the step still grows.
TEST(AxisIncrementSteps, NextIncrementStepGrowsEveryPositiveFiniteStep) {
    // The values run from the smallest denormal, through the smallest normal number, to values
    // near the largest double.
    for (double x : {4.9e-324, 1e-310, 2.2250738585072014e-308, 1e-300, 3e-17, 1e300, 1.7e308})
        EXPECT_GT(TChartAxis::NextIncrementStep(x), x) << x;
}

// Ranges and steps that are denormal, zero, infinite or no number: every increment search ends.
TEST_F(AxisLabelsTest, IncrementSearchEndsWhateverTheRangeAndStep) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double low, high, increment, logBase;
    } cases[] = {{0, 4.9e-324, 0, 10},   {0, 1e-310, 0, 10},       {-1.7e308, 1.7e308, 0, 10},
                 {0, inf, 0, 10},        {nan, nan, 0, 10},        {0, 100, 4.9e-324, 10},
                 {0, 100, inf, 10},      {0, 100, nan, 10},        {4.9e-324, 1, 0, 1000},
                 {1, 100, 0, 1.0000000000000002}, {1, 100, 0, 0.5}};
    // Pixel positions are computed once. Each case then sets the scale ends directly and derives
    // ScaleRange from them with InternalCalcRange.
    bottom->InternalCalcPositions();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " step " << c.increment
                                        << " base " << c.logBase);
        bottom->SetDesiredIncrement(c.increment);
        // Bases at 1.0000000000000002 and 0.5 are also in the cases, next to the ordinary 10 and
        // 1000.
        bottom->SetLogarithmicBase(c.logBase);
        for (bool logarithmic : {false, true}) {
            bottom->SetLogarithmic(logarithmic);
            for (bool dateTime : {false, true}) {
                bottom->ScaleMinimum = c.low;
                bottom->ScaleMaximum = c.high;
                bottom->InternalCalcRange();
                bottom->IsDateTimeScale = dateTime;
                // Each case runs linear and logarithmic, with and without a date-time scale. The
                // test ends only if every one of these searches ends.
                const double increment = bottom->CalcLabelsIncrement(12);
                // Never below the smallest step: a range that is no number has no step.
                if (std::isnan(bottom->ScaleRange)) continue;
                EXPECT_GE(increment, dateTime ? DateTimeStep[dtOneMicroSecond] : MinAxisIncrement)
                    << (logarithmic ? "logarithmic" : "linear") << (dateTime ? " date-time" : "");
            }
        }
    }
}

// Points 0 and the smallest denormal, as a series' data block may hold them.
TEST_F(AxisLabelsTest, AnAxisOverADenormalRangeIsLabelled) {
    series->Clear();
    series->AddXY(0, 0);
    series->AddXY(4.9e-324, 4.9e-324);
    // The linear bottom axis still finds at least one label over a range of 0 to 4.9e-324.
    EXPECT_FALSE(DrawLabels(bottom).empty());
    // Logarithmic, the range lies below the 0.1 that stands for its minimum: no labels.
    left->SetLogarithmic(true);
    EXPECT_TRUE(DrawLabels(left).empty());
}

TEST_F(AxisLabelsTest, IncrementSearch) {
    bottom->SetMinMax(0, 100);
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    ASSERT_EQ(bottom->AxisPixels, 400);
    // Labels 30 wide with 10 % separation: 12 fit, 100 / 13 grows to 10.
    EXPECT_DOUBLE_EQ(bottom->CalcXYIncrement(30), 10);
    // Twelve labels with the default separation give the same 10. A count of zero gives the
    // smallest increment.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 10);
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(0), MinAxisIncrement);
    bottom->SetLabelsSeparation(0);
    // With no separation, the increment stays at the plain 100 / 13 and is not raised to a 1-2-5
    // value.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 100.0 / 13);
    bottom->SetLabelsSeparation(10);
    bottom->SetDesiredIncrement(7);
    bottom->SetMinMax(0, 10);
    bottom->AdjustMaxMin();
    // A desired increment of 7 on 0..10 is kept as it is.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 7);
    bottom->SetDesiredIncrement(0);
    // A zero range gives 1.
    bottom->ScaleMaximum = bottom->ScaleMinimum = 5;
    bottom->InternalCalcRange();
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 1);
}

TEST_F(AxisLabelsTest, IncrementIsAtLeastOneWhenASeriesHasFewerPointsThanLabels) {
    bottom->SetMinMax(0, 5);
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    // While the series is active, the range 0..5 yields a step of 1. With the series off, the same
    // search gives 0.5.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 1);
    series->SetActive(false);
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(12), 0.5);
}

TEST_F(AxisLabelsTest, DateTimeIncrementWalksTheStepTable) {
    bottom->SetMinMax(0, 10);
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    bottom->IsDateTimeScale = true;
    // A 10-day range with 5 labels takes the 2-day step; with 10 labels it takes 1 day.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(5), 2);
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(10), 1);
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(0), DateTimeStep[dtOneMicroSecond]);
    bottom->SetMinMax(0, 3650);
    bottom->AdjustMaxMin();
    // Past one year the step doubles.
    EXPECT_DOUBLE_EQ(bottom->CalcLabelsIncrement(4), 1460);
}

TEST_F(AxisLabelsTest, LogarithmicIncrementIsAPowerOfTheBase) {
    left->SetMinMax(1, 1000);
    left->SetLogarithmic(true);
    left->AdjustMaxMin();
    left->InternalCalcPositions();
    // 76.8 rounds to the power of the base 100, and the 1..1000 axis takes that same 100 as its
    // increment.
    EXPECT_DOUBLE_EQ(left->RoundLogPower(76.8), 100);
    EXPECT_DOUBLE_EQ(left->CalcLabelsIncrement(12), 100);
}

TEST_F(AxisLabelsTest, LinearLabelsRunFromTheTopDownAtTheirPixels) {
    bottom->SetMinMax(0, 100);
    bottom->SetDesiredIncrement(10);
    const std::vector<Label> labels = DrawLabels(bottom);
    // Labels run from 100 down to 0 in steps of 10, which is 11 labels, each at the pixel of its
    // value.
    ASSERT_EQ(labels.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(labels[i].text, Number(100 - 10 * i));
        EXPECT_EQ(labels[i].x, bottom->CalcXPosValue(100 - 10 * i));
    }
    EXPECT_EQ(bottom->TickPixels.size(), 11u);
}

TEST_F(AxisLabelsTest, RoundFirstLabelStartsAtAMultipleOfTheIncrement) {
    bottom->SetMinMax(0, 10);
    bottom->SetDesiredIncrement(7);
    // A rounded first label starts at the highest multiple of 7 not above 10, so 7, then 0.
    // Without rounding, the labels start at the maximum 10, then 3.
    EXPECT_EQ(Texts(DrawLabels(bottom)), (std::vector<std::string>{"7", "0"}));
    bottom->SetRoundFirstLabel(false);
    EXPECT_EQ(Texts(DrawLabels(bottom)), (std::vector<std::string>{"10", "3"}));
}

TEST_F(AxisLabelsTest, ZeroRangeGivesOneLabelInTheMiddle) {
    series->Clear();
    series->AddXY(5, 1);
    const std::vector<Label> labels = DrawLabels(bottom);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "5");
    // A single point at 5 makes the range zero. Its one label sits at the middle of 100..500,
    // which is 300.
    EXPECT_EQ(labels[0].x, bottom->CenterPixel);
    EXPECT_EQ(bottom->CenterPixel, 300);
}

TEST_F(AxisLabelsTest, AxisTooShortForOneLabelShowsNone) {
    // A chart only 2 pixels wide leaves the bottom axis no room for one label.
    SetChartRect(Rect(100, 50, 102, 350));
    bottom->SetMinMax(0, 100);
    EXPECT_TRUE(DrawLabels(bottom).empty());
}

TEST_F(AxisLabelsTest, LogarithmicLabelsArePowersOrTenthsInsideOneDecade) {
    left->SetMinMax(1, 1000);
    left->SetLogarithmic(true);
    EXPECT_EQ(Texts(DrawLabels(left)),
              (std::vector<std::string>{Number(1), Number(10), Number(100), Number(1000)}));
    left->SetMinMax(2, 8);
    const std::vector<std::string> texts = Texts(DrawLabels(left));
    // Inside one decade, 2..8 is labelled in tenths: (8 - 2) / 0.1 + 1 = 61 labels.
    ASSERT_EQ(texts.size(), 61u);
    EXPECT_EQ(texts.front(), Number(2));
    EXPECT_EQ(texts[1], Number(2.1));
    EXPECT_EQ(texts.back(), Number(8));
}

TEST_F(AxisLabelsTest, DateTimeLabelsUseTheFormatAndTheCalendar) {
    series->Clear();
    series->XValues->SetDateTime(true);
    const TDateTime first = EncodeDate(2000, 1, 1), last = EncodeDate(2010, 1, 1);
    series->AddXY(first, 1);
    series->AddXY(last, 2);
    // A chart only 100 pixels wide forces a step of several years over the decade.
    SetChartRect(Rect(100, 50, 200, 350));
    bottom->SetDateTimeFormat("yyyy");
    bottom->SetDesiredIncrement(DateTimeStep[dtOneYear]);
    bottom->AdjustMaxMin();
    bottom->InternalCalcPositions();
    bottom->IsDateTimeScale = true;
    panel->InternalCanvas->AssignFont(bottom->LabelsFont());
    // The step in days, divided by 365 and rounded, gives the number of years between labels. The
    // expected texts then count down from 2010 by that many.
    const int years = static_cast<int>(std::lround(bottom->CalcIncrement() / 365));
    ASSERT_GE(years, 2);
    std::vector<std::string> expected;
    for (int year = 2010; year >= 2000; year -= years) expected.push_back(std::to_string(year));
    EXPECT_EQ(Texts(DrawLabels(bottom)), expected);
}

TEST_F(AxisLabelsTest, DateTimeTextsComeFromTheDefaultFormatOfTheRange) {
    series->Clear();
    series->XValues->SetDateTime(true);
    const TDateTime day = EncodeDate(2021, 3, 4);
    series->AddXY(day, 1);
    series->AddXY(day + 10, 2);
    bottom->AdjustMaxMin();
    bottom->IsDateTimeScale = true;
    AnsiString expected;
    // Over a 10-day range, a date is written in the short date format.
    DateTimeToString(expected, ShortDateFormat, day + 2);
    EXPECT_EQ(bottom->LabelValue(day + 2), expected);
    // A negative value gives an empty text.
    EXPECT_EQ(bottom->LabelValue(-1), "");
    // With the range cut to half a day, the same axis writes times in the short time format.
    bottom->ScaleMaximum = day + 0.5;
    bottom->InternalCalcRange();
    DateTimeToString(expected, ShortTimeFormat, day + 0.25);
    EXPECT_EQ(bottom->LabelValue(day + 0.25), expected);
}

TEST_F(AxisLabelsTest, LabelTextsGoThroughTheFormatAndTheLabelEvent) {
    EXPECT_EQ(left->LabelValue(1234.5678), FormatFloat("#,##0.###", 1234.5678));
    left->SetAxisValuesFormat("0.0");
    EXPECT_EQ(left->LabelValue(2.25), FormatFloat("0.0", 2.25));
    panel->OnGetAxisLabel = [](TChartAxis*, TChartSeries* s, int index, AnsiString& text) {
        // A null series with index -1 marks the text of a value, which the event can rewrite.
        if (!s && index == -1) text = "<" + text + ">";
    };
    EXPECT_EQ(left->LabelValue(3), "<" + FormatFloat("0.0", 3) + ">");
    panel->OnGetAxisLabel = nullptr;
    left->SetAxisValuesFormat("0 0");
    left->SetLabelsMultiLine(true);
    // In multi-line mode, the space the "0 0" format puts between the digits becomes a line break.
    EXPECT_EQ(left->LabelValue(12), AnsiString("1\r2"));
}

TEST_F(AxisLabelsTest, MultiLineLabelsMeasureByTheirLines) {
    TPlotCanvas3D* canvas = panel->InternalCanvas;
    canvas->AssignFont(left->LabelsFont());
    left->SetAxisValuesFormat("0 0");
    EXPECT_EQ(left->LabelHeight(12), canvas->FontHeight());
    left->SetLabelsMultiLine(true);
    // A two-line label is two font heights high. It is as wide as its wider line.
    EXPECT_EQ(left->LabelHeight(12), 2 * canvas->FontHeight());
    EXPECT_EQ(left->LabelWidth(12), Max(canvas->TextWidth("1"), canvas->TextWidth("2")));
    left->SetLabelsAngle(90);
    // Turned by 90 degrees, the width becomes the two line heights.
    EXPECT_EQ(left->LabelWidth(12), 2 * canvas->FontHeight());
}

TEST_F(AxisLabelsTest, MaxLabelsWidthMeasuresTheRoundedEnds) {
    TPlotCanvas3D* canvas = panel->InternalCanvas;
    left->SetMinMax(0, 1234);
    left->AdjustMaxMin();
    left->InternalCalcPositions();
    canvas->AssignFont(left->LabelsFont());
    const double increment = left->CalcIncrement();
    // The top label is the maximum rounded down to a multiple of the increment. Its width plus one
    // space is the measure.
    const double top = std::trunc(1234 / increment) * increment;
    EXPECT_EQ(left->MaxLabelsWidth(),
              canvas->TextWidth(FormatFloat("#,##0.###", top)) + canvas->TextWidth(" "));
    left->LabelItems->Add(5, "a much longer custom text");
    // A longer custom label sets the width by its own text, with no space added.
    EXPECT_EQ(left->MaxLabelsWidth(), canvas->TextWidth("a much longer custom text"));
}

// Ends that round to whole numbers ("0", "5") are narrower than the labels between them.
TEST_F(AxisLabelsTest, MaxLabelsWidthHoldsTheWidestLabelBetweenTheEnds) {
    TPlotCanvas3D* canvas = panel->InternalCanvas;
    left->SetMinMax(0, 5.07);
    const std::vector<Label> labels = DrawLabels(left);
    // The top label is "5", not the maximum 5.07.
    ASSERT_EQ(labels.front().text, "5");
    canvas->AssignFont(left->LabelsFont());
    int widest = 0;
    for (const Label& label : labels) widest = Max(widest, canvas->TextWidth(label.text.c_str()));
    EXPECT_GT(widest, canvas->TextWidth("5"));
    EXPECT_EQ(left->MaxLabelsWidth(), widest + canvas->TextWidth(" "));
}

// The depth axis names the depth positions, which only the active series take: a switched-off
// series gives no title and moves none of the others.
TEST_F(AxisLabelsTest, DepthAxisTextsAreTheTitlesOfTheActiveSeries) {
    series->SetTitle("Off");
    series->SetActive(false);
    for (const char* title : {"Radon", "Humidity"}) {
        auto* other = new TestLineSeries(panel.get());
        other->SetTitle(title);
        panel->AddSeries(other);
        other->AddXY(0, 1);
    }
    std::vector<std::pair<int, std::string>> texts;
    // Index -1 is a value's text, which the axis measures too.
    panel->OnGetAxisLabel = [&texts](TChartAxis*, TChartSeries*, int index, AnsiString& text) {
        if (index >= 0) texts.emplace_back(index, text.str());
    };
    TChartAxis* depth = panel->DepthAxis;
    depth->SetLabelStyle(talText);
    depth->SetMinMax(0, 1);
    depth->AdjustMaxMin();
    depth->InternalCalcPositions();
    depth->Draw(true);
    panel->OnGetAxisLabel = nullptr;
    EXPECT_EQ(texts, (std::vector<std::pair<int, std::string>>{{0, "Radon"}, {1, "Humidity"}}));
}

TEST_F(AxisLabelsTest, LabelStyleFollowsTheSeries) {
    // Plain values give the value style. A text on an x point switches the bottom axis to texts,
    // while the left axis keeps values.
    EXPECT_EQ(bottom->CalcLabelStyle(), talValue);
    series->SetXLabel(0, "first");
    EXPECT_EQ(bottom->CalcLabelStyle(), talText);
    EXPECT_EQ(left->CalcLabelStyle(), talValue);
    series->SetActive(false);
    // With no active series there is nothing to label. A style set explicitly is kept regardless.
    EXPECT_EQ(bottom->CalcLabelStyle(), talNone);
    bottom->SetLabelStyle(talMark);
    EXPECT_EQ(bottom->CalcLabelStyle(), talMark);
}

TEST_F(AxisLabelsTest, LabelEventSuppliesTheValues) {
    bottom->SetMinMax(0, 100);
    std::vector<int> indexes;
    // Supplies the values 10, 20 and 200 for the indexes 0, 1 and 2. The value 200 lies above the
    // maximum 100: it is not drawn, and index 3 is never asked.
    panel->OnGetNextAxisLabel = [&](TChartAxis*, int index, double& value, bool& stop) {
        indexes.push_back(index);
        const double values[] = {10, 20, 200};
        value = values[index];
        stop = false;
    };
    EXPECT_EQ(Texts(DrawLabels(bottom)), (std::vector<std::string>{"10", "20"}));
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    // Stopping at once falls back to the value sequence.
    panel->OnGetNextAxisLabel = [](TChartAxis*, int, double&, bool&) {};
    bottom->SetDesiredIncrement(50);
    EXPECT_EQ(Texts(DrawLabels(bottom)), (std::vector<std::string>{"100", "50", "0"}));
}

}  // namespace
