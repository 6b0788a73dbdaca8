// Series sorting by labels and by the mandatory column, sample values and gallery preparation,
// copying formatting and data, replacing and finding value lists.
#include <gtest/gtest.h>

#include <cmath>

#include "PlotMarks.h"
#include "PlotSources.h"
#include "Plotconst.h"
#include "chart_test_support.h"
#include "cl_datetime.h"

namespace {

// Collects the X label of each point, in point order.
std::vector<std::string> Labels(TChartSeries* series) {
    std::vector<std::string> labels;
    for (int i = 0; i < series->Count(); ++i) labels.push_back(series->GetXLabel(i).str());
    return labels;
}

class SamplesTest : public ::testing::Test {
protected:
    // With the default empty name, the series keeps whatever name it is given on creation. The
    // panel owns the series and also lists it.
    TestLineSeries* NewSeries(const char* name = "") {
        auto* series = new TestLineSeries(panel.get());
        if (*name) series->SetName(name);
        panel->AddSeries(series);
        return series;
    }
    // panel is declared before series, so it exists when the initializer of series calls
    // NewSeries.
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = NewSeries("Series1");
};

TEST_F(SamplesTest, SortByLabels) {
    const struct {
        TChartListOrder order;
        std::vector<std::string> labels;
        std::vector<double> ys;
    } cases[] = {{loAscending, {"B", "a", "b", "c"}, {4, 2, 1, 3}},
                 {loDescending, {"c", "b", "a", "B"}, {3, 1, 2, 4}},
                 {loNone, {"b", "a", "c", "B"}, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        // Each case rebuilds the same four points, the first of them coloured red.
        series->Clear();
        series->AddXY(10, 1, "b", clRed);
        series->AddXY(20, 2, "a");
        series->AddXY(30, 3, "c");
        series->AddXY(40, 4, "B");
        series->SortByLabels(c.order);
        EXPECT_EQ(Labels(series), c.labels);
        EXPECT_EQ(Values(series->YValues), c.ys);
        // When a sort took place, X is renumbered 0 to 3 and LabelSortOrder goes back to loNone.
        if (c.order != loNone) {
            EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 2, 3}));
            EXPECT_EQ(series->LabelSortOrder, loNone);
        }
        // The own colour moved with its point.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(series->InternalColor(i) == clRed, series->GetXLabel(i) == "b");
    }
}

TEST_F(SamplesTest, CheckOrderSortsByTheMandatoryColumn) {
    series->AddXY(0, 3);
    series->AddXY(1, 1);
    series->AddXY(2, 2);
    // While Y, the mandatory column here, has no order, CheckOrder leaves the points as they are.
    series->CheckOrder();
    EXPECT_EQ(Values(series->YValues), (std::vector<double>{3, 1, 2}));
    series->YValues->SetOrder(loAscending);
    series->CheckOrder();
    EXPECT_EQ(Values(series->YValues), (std::vector<double>{1, 2, 3}));
    // After sorting by Y, the X column reads 0, 1, 2, not the 1, 2, 0 it would read if it had
    // travelled with its Y values.
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 2}));
}

TEST_F(SamplesTest, SampleValuesOnAnEmptyChart) {
    series->ManualPoints = true;
    // A count of 0 gives 25 points and clears ManualPoints. With no argument, SampleCount is used.
    // On an empty chart, X runs from 0 upwards.
    series->FillSampleValues(0);
    EXPECT_EQ(series->Count(), 25);
    EXPECT_FALSE(series->ManualPoints);
    series->SampleCount = 7;
    series->FillSampleValues();
    EXPECT_EQ(series->Count(), 7);
    series->FillSampleValues(4);
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 2, 3}));
    // Twenty rounds of 50 random samples check that no Y value is negative.
    for (int round = 0; round < 20; ++round) {
        series->FillSampleValues(50);
        for (int i = 0; i < series->Count(); ++i) ASSERT_GE(series->YValues->GetValue(i), 0);
    }
    // Every update opened while filling was closed again.
    EXPECT_EQ(series->UpdateCount, 0);
}

TEST_F(SamplesTest, NegativeSampleCountIsRefused) {
    series->AddXY(0, 1);
    try {
        series->FillSampleValues(-1);
        FAIL();
    } catch (const ChartException& e) {
        EXPECT_STREQ(e.what(), "FillSampleValues NumValues must be > 0");
    }
    // The refusal leaves the existing point in place.
    EXPECT_EQ(series->Count(), 1);
}

TEST_F(SamplesTest, SamplesSpanTheChartsOtherSeries) {
    TestLineSeries* other = NewSeries();
    other->AddXY(10, 100);
    other->AddXY(20, 300);
    // The other series spans X from 10 to 20, so 5 samples are spaced (20 - 10) / (5 - 1) = 2.5
    // apart.
    series->FillSampleValues(5);
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{10, 12.5, 15, 17.5, 20}));
}

TEST_F(SamplesTest, DateTimeSamplesStartToday) {
    series->XValues->SetDateTime(true);
    series->FillSampleValues(3);
    // Date() gives today's date, and the samples step one day at a time from it.
    const double today = static_cast<double>(Date());
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{today, today + 1, today + 2}));
}

TEST_F(SamplesTest, GalleryPreparation) {
    TestLineSeries* second = NewSeries();
    series->SetColorEachPoint(true);
    // Preparing the series for the gallery gives it 4 points, hidden marks with 7-point text, an
    // arrow length of 4 and every second mark drawn. ColorEachPoint is turned off, and the colour
    // depends on the series' place in the chart.
    series->PrepareForGallery(true);
    second->PrepareForGallery(true);
    EXPECT_EQ(series->Count(), 4);
    EXPECT_FALSE(series->Marks()->Visible());
    EXPECT_EQ(series->Marks()->Font()->Size(), 7);
    EXPECT_EQ(series->Marks()->GetArrowLength(), 4);
    EXPECT_EQ(series->Marks()->DrawEvery(), 2);
    EXPECT_FALSE(series->ColorEachPoint());
    EXPECT_EQ(series->GetSeriesColor(), panel->GetDefaultColor(clPlotGallery1));
    EXPECT_EQ(second->GetSeriesColor(), panel->GetDefaultColor(clPlotGallery2));
    // The function is created with no owner, so the TOwnedPtr frees it. Preparing it for the
    // gallery leaves the series colours as they were.
    TOwnedPtr<TPlotFunction> function(new TPlotFunction(nullptr));
    function->PrepareForGallery(panel.get());
    EXPECT_EQ(second->GetSeriesColor(), panel->GetDefaultColor(clPlotGallery2));
    // Passed false, the series gets the fixed colour 0xC0C0C0 instead of a gallery colour.
    second->PrepareForGallery(false);
    EXPECT_EQ(second->GetSeriesColor(), TColor(0xC0C0C0));
    std::vector<std::string> names;
    series->CreateSubGallery([&](const AnsiString& name) { names.push_back(name.str()); });
    EXPECT_EQ(names, std::vector<std::string>{"Normal"});
}

TEST_F(SamplesTest, AssignCopiesManualPointsWithColoursAndLabels) {
    series->AddXY(1, 10, "one", TColor(0x123456));
    series->AddXY(2, 20, "two");
    series->ManualPoints = true;
    series->SetValueFormat("0.0");
    series->SetDepth(7);
    TestLineSeries* copy = NewSeries();
    // Assign copies the points with their labels and own colours, the ManualPoints flag, the value
    // format and the depth.
    copy->Assign(series);
    EXPECT_EQ(Values(copy->XValues), (std::vector<double>{1, 2}));
    EXPECT_EQ(Values(copy->YValues), (std::vector<double>{10, 20}));
    EXPECT_EQ(Labels(copy), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(copy->InternalColor(0), TColor(0x123456));
    EXPECT_TRUE(copy->ManualPoints);
    EXPECT_EQ(copy->ValueFormat(), "0.0");
    EXPECT_EQ(copy->Depth(), 7);
}

TEST_F(SamplesTest, AssignCopiesDataSourceLinksAndTheFunction) {
    TestLineSeries* source = NewSeries("Source");
    source->AddXY(0, 5);
    series->SetDataSource(source);
    auto* function = new TPlotFunction(panel.get());
    series->SetFunction(function);
    TestLineSeries* copy = NewSeries();
    copy->Assign(series);
    EXPECT_EQ(copy->GetDataSource(), source);
    // The copy is registered as a follower of the same source.
    EXPECT_GE(source->LinkedSeries->IndexOf(copy), 0);
    // The function moves over: the source loses it.
    EXPECT_EQ(copy->SeriesFunction, function);
    EXPECT_EQ(function->ParentSeries(), copy);
    EXPECT_EQ(series->SeriesFunction, nullptr);
}

// A function of another class, for a series that has its own.
class OtherFunction : public TPlotFunction {
    // Being a distinct class is all this type needs for the test.
    CL_COMPONENT_CLASS(OtherFunction, TPlotFunction)

    explicit OtherFunction(TComponent* owner) : TPlotFunction(owner) {}
};

// A series with a function of its own keeps it as it is and the source keeps its own; a series
// without one takes the source's function with its settings.
TEST_F(SamplesTest, AssignMovesTheFunctionOnlyToASeriesWithout) {
    auto* function = new TPlotFunction(panel.get());
    function->InternalSetPeriod(3);
    series->SetFunction(function);
    TestLineSeries* owning = NewSeries();
    auto* own = new OtherFunction(panel.get());
    owning->SetFunction(own);
    // The copy keeps its own OtherFunction, and the source series keeps its function.
    owning->Assign(series);
    EXPECT_EQ(owning->SeriesFunction, own);
    // The source function's period of 3 was not copied into the function the copy already had.
    EXPECT_EQ(own->Period(), 0);
    EXPECT_EQ(series->SeriesFunction, function);

    TestLineSeries* copy = NewSeries();
    copy->Assign(series);
    EXPECT_EQ(copy->SeriesFunction, function);
    // The function that moved keeps its period of 3.
    EXPECT_EQ(function->Period(), 3);
    EXPECT_EQ(series->SeriesFunction, nullptr);
    // Freed with its new series, the function is not read again through the source.
    copy->Free();
    // Checking the original series' data source after the copy is freed still finds it without a
    // function.
    series->CheckDataSource();
    EXPECT_EQ(series->SeriesFunction, nullptr);
}

TEST_F(SamplesTest, AssignFormatCrossesColumnsBetweenHorizontalAndVertical) {
    TestLineSeries* horizontal = NewSeries();
    // The target series is made horizontal before the format is copied into it, so X and Y swap
    // roles.
    horizontal->SetHorizontal();
    series->XValues->SetDateTime(true);
    series->YValues->SetOrder(loDescending);
    // The source's date-time X becomes the horizontal copy's date-time Y, and the descending order
    // of Y becomes the order of X.
    horizontal->AssignFormat(series);
    EXPECT_TRUE(horizontal->YValues->DateTime());
    EXPECT_FALSE(horizontal->XValues->DateTime());
    EXPECT_EQ(horizontal->XValues->Order(), loDescending);
}

TEST_F(SamplesTest, ValueListsAreFoundByNameAndReplaced) {
    TChartValueList* close = new TChartValueList(series, "Close");
    // The name is matched regardless of case: "close" finds "Close". An unknown name, and "Y",
    // both give YValues.
    EXPECT_EQ(series->GetYValueList("close"), close);
    EXPECT_EQ(series->GetYValueList("open"), series->YValues);
    EXPECT_EQ(series->GetYValueList("Y"), series->YValues);

    series->AddXY(0, 1);
    TChartValueList* replacement = new TChartValueList(series, "New");
    // The replacement takes the place of Y at index 1 and also becomes the mandatory list. The
    // series then holds three lists. The replacement takes the name of the Y column, not the "New"
    // it was created with.
    series->ReplaceList(series->YValues, replacement);
    EXPECT_EQ(series->YValues, replacement);
    EXPECT_EQ(series->MandatoryList, replacement);
    EXPECT_EQ(series->ValueLists->IndexOf(replacement), 1);
    EXPECT_EQ(series->ValueLists->Count(), 3);
    EXPECT_EQ(replacement->Name(), Plotconst::PlotMsg_ValuesY);
}

// On a horizontal series X is the mandatory column: a new X column takes that role, and Y
// stays the other one; on a vertical series the roles are the other way round.
TEST_F(SamplesTest, AReplacedColumnKeepsItsRole) {
    // Both orientations run through the same checks, replacing X and then Y.
    for (bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal);
        TestLineSeries* s = NewSeries();
        if (horizontal) s->SetHorizontal();
        // A pointer to member visits the XValues slot and then the YValues slot of the same
        // series.
        for (TChartValueList* TChartSeries::*column : {&TChartSeries::XValues, &TChartSeries::YValues}) {
            TChartValueList* old = s->*column;
            // The role is read before ReplaceList, because ReplaceList changes which list
            // MandatoryList names.
            const bool mandatory = old == s->MandatoryList;
            TChartValueList* other = mandatory ? s->NotMandatoryList : s->MandatoryList;
            auto* replacement = new TChartValueList(s, "New");
            s->ReplaceList(old, replacement);
            EXPECT_EQ(s->*column, replacement);
            EXPECT_EQ(mandatory ? s->MandatoryList : s->NotMandatoryList, replacement);
            EXPECT_EQ(mandatory ? s->NotMandatoryList : s->MandatoryList, other);
        }
        EXPECT_EQ(s->MandatoryList, horizontal ? s->XValues : s->YValues);
        EXPECT_EQ(s->NotMandatoryList, horizontal ? s->YValues : s->XValues);
    }
}

}  // namespace
