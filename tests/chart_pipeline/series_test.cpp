// The series base: adding points in X order with colours and labels, null points, batching,
// deleting one point or a range, clearing, notices to dependent series, colours and labels.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../support/raised_by.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotSources.h"
#include "Plotconst.h"
#include "chart_test_support.h"

namespace {

class SeriesTest : public ::testing::Test {
protected:
    // The listener is registered on the panel, so it receives the series events the panel
    // broadcasts.
    void SetUp() override {
        panel->AddSeries(series);
        panel->Listeners().Add(&listener);
    }
    // Makes `follower` follow `source` as a linked series (`follower` is on no chart).
    static void Link(TChartSeries* source, TChartSeries* follower) {
        // The link is made from both sides: the source lists the follower, and the follower lists
        // the source among its data sources.
        source->AddLinkedSeries(follower);
        follower->DataSources->InheritedAdd(source);
    }
    struct Listener : IPlotEventListener {
        void HandlePlotEvent(TPlotEvent* event) override {
            // Only series events are kept, in arrival order. Other plot events are ignored.
            if (auto* e = dynamic_cast<TPlotSeriesEvent*>(event)) events.push_back(e->Event);
        }
        std::vector<TChartSeriesEvent> events;
    } listener;
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = new TestLineSeries(panel.get());
};

TEST_F(SeriesTest, AddXYKeepsPointsInXOrderAndReturnsTheirIndex) {
    const struct {
        double x, y;
        int index;
    } adds[] = {{3, 30, 0}, {1, 10, 0}, {2, 20, 1}, {2, 21, 2}, {5, 50, 4}};
    for (const auto& a : adds) EXPECT_EQ(series->AddXY(a.x, a.y), a.index) << a.x;
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{1, 2, 2, 3, 5}));
    EXPECT_EQ(Values(series->YValues), (std::vector<double>{10, 20, 21, 30, 50}));
    EXPECT_EQ(series->Count(), 5);
}

TEST_F(SeriesTest, AddFormsChooseTheirX) {
    series->Add(7);
    series->Add(8, "eight");
    series->AddY(9);
    series->AddX(10);
    // Add and AddY use the current count as X (0, 1, 2). AddX(10) takes that count, 3, as its Y.
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 2, 10}));
    EXPECT_EQ(Values(series->YValues), (std::vector<double>{7, 8, 9, 3}));
    EXPECT_EQ(series->GetXLabel(1), "eight");
    EXPECT_EQ(series->GetXLabel(0), "");
    // A label index past the list reads as empty.
    EXPECT_EQ(series->GetXLabel(99), "");
    const double values[] = {1, 2, 3};
    // The second argument is the highest index, not a count, so 2 adds three values.
    EXPECT_EQ(series->AddArray(values, 2), 3);
    EXPECT_EQ(series->Count(), 7);
}

TEST_F(SeriesTest, RefusedPointChangesNothing) {
    int asked = 0, added = 0;
    // The handler refuses only its second call (asked == 2), so the refused point stores no label
    // or colour and does not reach OnAfterAdd.
    series->OnBeforeAdd = [&](TChartSeries*) { return ++asked != 2; };
    series->OnAfterAdd = [&](TChartSeries*, int) { ++added; };
    EXPECT_EQ(series->AddXY(1, 1), 0);
    EXPECT_EQ(series->AddXY(2, 2, "x", clRed), -1);
    EXPECT_EQ(series->Count(), 1);
    EXPECT_EQ(series->LabelList.Count(), 0);
    EXPECT_FALSE(series->HasPointColors());
    EXPECT_EQ(added, 1);
    // An array counts the points it added, not those it offered.
    asked = 0;
    const double values[] = {5, 6, 7, 8};
    // With `asked` reset, the array's second value is the one refused: of 4 values offered, 3 are
    // added, and the count goes from 1 to 4.
    EXPECT_EQ(series->AddArray(values, 3), 3);
    EXPECT_EQ(series->Count(), 4);
}

TEST_F(SeriesTest, OwnColoursAreKeptPerPoint) {
    series->SetSeriesColor(clBlue);
    series->AddXY(0, 0);
    EXPECT_FALSE(series->HasPointColors());
    series->AddXY(1, 1, "", clRed);
    EXPECT_TRUE(series->HasPointColors());
    // Inserting x 0.5 at index 1 pushes the red point to index 2, so colours move with their
    // points.
    series->AddXY(0.5, 2);
    // A point with no own colour stores clDefault and reads as the series colour.
    EXPECT_EQ(series->InternalColor(0), clDefault);
    EXPECT_EQ(series->GetValueColor(0), clBlue);
    EXPECT_EQ(series->GetValueColor(1), clBlue);
    EXPECT_EQ(series->GetValueColor(2), clRed);
    series->SetColorEachPoint(true);
    // With each point coloured, a point without its own colour takes the chart palette colour for
    // its index, while an own colour is kept.
    EXPECT_EQ(series->GetValueColor(0), panel->GetDefaultColor(0));
    EXPECT_EQ(series->GetValueColor(2), clRed);
}

TEST_F(SeriesTest, NullPoints) {
    series->AddNull(5.0);
    series->AddNullXY(3, 4, "gap");
    // Add takes the count (2) as X, so it goes before the "gap" point at x 3, which moves to index
    // 2.
    series->Add(6);
    EXPECT_TRUE(series->IsNull(0));
    EXPECT_EQ(series->GetyValue(0), 5);
    EXPECT_FALSE(series->IsNull(1));
    EXPECT_EQ(series->GetxValue(1), 2);
    EXPECT_TRUE(series->IsNull(2));
    EXPECT_EQ(series->GetXLabel(2), "gap");
    series->SetNull(2, false);
    EXPECT_FALSE(series->IsNull(2));
    series->ColorRange(series->YValues, 4, 5, clFuchsia);
    // Point 0 is still null and reads clNone. Point 1 (y 6) is outside 4..5 and keeps the series
    // colour. Point 2 (y 4) is no longer null and takes the range colour.
    EXPECT_EQ(series->GetValueColor(0), clNone);
    EXPECT_EQ(series->GetValueColor(1), series->GetSeriesColor());
    EXPECT_EQ(series->GetValueColor(2), clFuchsia);
}

TEST_F(SeriesTest, ColorRangeIncludesBothEndsAndSkipsNullPoints) {
    series->AddXY(0, 10);
    series->AddNullXY(1, 15);
    series->AddXY(2, 20);
    series->AddXY(3, 25);
    series->ColorRange(series->YValues, 10, 20, clFuchsia);
    EXPECT_EQ(series->GetValueColor(0), clFuchsia);
    EXPECT_EQ(series->GetValueColor(1), clNone);
    EXPECT_EQ(series->GetValueColor(2), clFuchsia);
    EXPECT_NE(series->GetValueColor(3), clFuchsia);
}

TEST_F(SeriesTest, BatchingHoldsNoticesUntilTheOutermostEnd) {
    auto* follower = new TestLineSeries(panel.get());
    Link(series, follower);
    int added = 0;
    series->OnAfterAdd = [&](TChartSeries*, int) { ++added; };
    series->BeginUpdate();
    // Nested BeginUpdate calls need the same number of EndUpdate calls: the inner one releases
    // nothing.
    series->BeginUpdate();
    for (int i = 0; i < 100; ++i) series->AddXY(i, i);
    series->EndUpdate();
    EXPECT_EQ(follower->Count(), 0);
    listener.events.clear();
    // The outermost EndUpdate passes all 100 points to the follower and broadcasts a single
    // seDataChanged. OnAfterAdd never fired for the batched adds.
    series->EndUpdate();
    EXPECT_EQ(added, 0);
    EXPECT_EQ(follower->Count(), 100);
    EXPECT_EQ(listener.events, (std::vector<TChartSeriesEvent>{seDataChanged}));
    // An extra EndUpdate leaves the count at 0 rather than below it.
    series->EndUpdate();
    EXPECT_EQ(series->UpdateCount, 0);
    // Outside a batch, each add reaches OnAfterAdd and the follower at once.
    series->AddXY(100, 5);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(follower->Count(), 101);
    EXPECT_EQ(follower->GetyValue(100), 5);
}

TEST_F(SeriesTest, DeleteChecksTheIndexAndRemovesEveryPartOfThePoint) {
    for (int i = 0; i < 5; ++i)
        series->AddXY(i, i * 10, i == 3 ? "three" : "", i == 4 ? clRed : clDefault);
    for (int bad : {5, -1}) {
        try {
            series->Delete(bad);
            ADD_FAILURE() << bad;
        } catch (const ChartException& e) {
            // The message is built from the bad index and the highest valid index, 4.
            EXPECT_EQ(e.Message(), Format(Plotconst::PlotMsg_SeriesDelete, bad, 4));
        }
    }
    EXPECT_EQ(series->Count(), 5);
    series->Delete(2);
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 3, 4}));
    // The label and colour of the later points move down with them: "three" goes from 3 to 2, and
    // red from 4 to 3.
    EXPECT_EQ(series->GetXLabel(2), "three");
    EXPECT_EQ(series->GetValueColor(3), clRed);
}

TEST_F(SeriesTest, RangeDeleteRenumbersOnRequestAndRefreshesDependants) {
    auto* follower = new TestLineSeries(panel.get());
    Link(series, follower);
    for (int i = 0; i <= 5; ++i) series->AddXY(i, i * 10);
    ASSERT_EQ(follower->Count(), 6);
    // Deletes indexes 2 and 3 (start, count). Renumbering rewrites X as 0..3.
    series->Delete(2, 2, true);
    EXPECT_EQ(Values(series->XValues), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Values(series->YValues), (std::vector<double>{0, 10, 40, 50}));
    // The follower was rebuilt from the source, not cut at index -1.
    EXPECT_EQ(Values(follower->YValues), (std::vector<double>{0, 10, 40, 50}));
    // Start 3 with count 2 would reach index 4, past the last index, 3. A negative start is
    // refused the same way.
    EXPECT_THROW(series->Delete(3, 2), EAssertionFailed);
    EXPECT_THROW(series->Delete(-1, 1), EAssertionFailed);
    EXPECT_EQ(series->Count(), 4);
    // A count of 0 does nothing, even at start 4, which equals the count.
    series->Delete(4, 0);
    EXPECT_EQ(series->Count(), 4);
    // A follower that does not follow deletions keeps its points.
    follower->RecalcTriggers.erase(rOnDelete);
    series->Delete(0, 2, false);
    EXPECT_EQ(Values(follower->YValues), (std::vector<double>{0, 10, 40, 50}));
}

TEST_F(SeriesTest, SingleDeleteAndClearReachDependantsByTheirTriggers) {
    auto* follower = new TestLineSeries(panel.get());
    Link(series, follower);
    for (int i = 0; i < 3; ++i) series->AddXY(i, i);
    series->Delete(0);
    EXPECT_EQ(Values(follower->XValues), (std::vector<double>{1, 2}));
    // With rOnDelete removed, single deletes no longer reach the follower.
    follower->RecalcTriggers.erase(rOnDelete);
    series->Delete(0);
    EXPECT_EQ(follower->Count(), 2);
    int cleared = 0;
    series->OnClearValues = [&](TChartSeries*) { ++cleared; };
    // Clear still reaches the follower, which is emptied, and resets the visible range to -1.
    series->Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(series->Count(), 0);
    EXPECT_EQ(follower->Count(), 0);
    EXPECT_EQ(series->FirstValueIndex, -1);
    series->OnClearValues = nullptr;  // freeing the series clears it again, after `cleared` is gone
}

// A function that notes when the series clears it.
class ClearNotingFunction : public TPlotFunction {
public:
    ClearNotingFunction(TComponent* owner, std::vector<std::string>* log)
        : TPlotFunction(owner), Log(log) {}
    // Writes into the test's shared log instead of clearing, so the order of calls can be checked.
    void Clear() override { Log->push_back("function"); }
    std::vector<std::string>* Log;
};

// Clearing tells the application, then the dependants, and the series' function last.
TEST_F(SeriesTest, ClearTellsItsHandlerAndDependantsBeforeItsFunction) {
    std::vector<std::string> log;
    auto* follower = new TestLineSeries(panel.get());
    Link(series, follower);
    follower->OnClearValues = [&](TChartSeries*) { log.push_back("dependant"); };
    series->OnClearValues = [&](TChartSeries*) { log.push_back("handler"); };
    // The series is given a function; the test frees it itself at the end.
    series->SeriesFunction = new ClearNotingFunction(panel.get(), &log);
    series->Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"handler", "dependant", "function"}));
    series->OnClearValues = nullptr;
    follower->OnClearValues = nullptr;
    // The field is cleared as the function is freed, so the series no longer points at it.
    TObject::Free(std::exchange(series->SeriesFunction, nullptr));
}

TEST_F(SeriesTest, FreeingEitherSideOfALinkLeavesNoDanglingReference) {
    auto* follower = new TestLineSeries(panel.get());
    Link(series, follower);
    follower->Free();
    // Freeing the follower takes it off the source's LinkedSeries.
    EXPECT_EQ(series->LinkedSeries->Count(), 0);
    series->AddXY(1, 1);
    auto* other = new TestLineSeries(panel.get());
    Link(series, other);
    // Freeing the source empties the follower's data sources. Only `series` was added to the
    // panel, so the panel ends with none.
    series->Free();
    EXPECT_EQ(other->DataSources->Count(), 0);
    EXPECT_EQ(panel->SeriesCount(), 0);
}

TEST_F(SeriesTest, JoiningAChartGivesAFreePaletteColour) {
    // The first series takes palette colour 0, and a colour picked this way is not marked as
    // stored.
    EXPECT_EQ(series->GetSeriesColor(), GetDefaultColor(0));
    EXPECT_FALSE(series->IsColorStored());
    auto* second = new TestLineSeries(panel.get());
    second->SetSeriesColor(GetDefaultColor(1));
    panel->AddSeries(second);
    auto* third = new TestLineSeries(panel.get());
    panel->AddSeries(third);
    // Colour 1 is already taken by the second series, so the third gets colour 2.
    EXPECT_EQ(third->GetSeriesColor(), GetDefaultColor(2));
    listener.events.clear();
    third->SetSeriesColor(clFuchsia);
    EXPECT_TRUE(third->IsColorStored());
    EXPECT_EQ(listener.events, (std::vector<TChartSeriesEvent>{seChangeColor}));
    // clDefault drops the stored flag but keeps the colour in use.
    third->SetSeriesColor(clDefault);
    EXPECT_FALSE(third->IsColorStored());
    EXPECT_EQ(third->GetSeriesColor(), clFuchsia);
}

TEST_F(SeriesTest, TitleAndActiveChangesAreBroadcast) {
    series->SetTitle("Radon");
    series->SetActive(false);
    EXPECT_EQ(listener.events, (std::vector<TChartSeriesEvent>{seChangeTitle, seChangeActive}));
    EXPECT_EQ(panel->SeriesTitleLegend(0), "Radon");
}

TEST_F(SeriesTest, LabelListPadsAndSearches) {
    TLabelsList& labels = series->LabelList;
    // An empty text inserted into an empty list adds no entry.
    labels.InsertLabel(0, "");
    EXPECT_EQ(labels.Count(), 0);
    // Setting index 3 pads the list with empties to 4 entries. An empty text past the end adds
    // nothing.
    labels.SetLabel(3, "d");
    EXPECT_EQ(labels.Count(), 4);
    labels.SetLabel(9, "");
    EXPECT_EQ(labels.Count(), 4);
    // Inserting at 1 shifts "d" from 3 to 4.
    labels.InsertLabel(1, "b");
    EXPECT_EQ(labels.GetLabel(1), "b");
    EXPECT_EQ(labels.GetLabel(4), "d");
    // The search is case-sensitive unless false is passed.
    EXPECT_EQ(labels.IndexOfLabel("D"), -1);
    EXPECT_EQ(labels.IndexOfLabel("D", false), 4);
    // Exchanging with 7 moves "d" there, and reading 4 now gives "".
    labels.Exchange(4, 7);
    EXPECT_EQ(labels.GetLabel(7), "d");
    EXPECT_EQ(labels.GetLabel(4), "");
    // Deleting index 1 shifts "d" down from 7 to 6.
    labels.DeleteLabel(1);
    EXPECT_EQ(labels.GetLabel(6), "d");
}

// An index outside a list raises the class library's list error and changes nothing. The lists
// that read as empty past their end and grow when written past it refuse a negative index.
TEST_F(SeriesTest, IndexesOutsideTheListsRaiseTheListError) {
    series->AddXY(0, 1);
    series->AddXY(1, 2);
    TSeriesMarks* marks = series->Marks();
    const struct {
        const char* name;
        std::function<void()> action;
        int index;
    } cases[] = {
        {"point colour below the points", [&] { series->SetValueColor(-1, clRed); }, -1},
        {"point colour past the points", [&] { series->SetValueColor(2, clRed); }, 2},
        {"null point", [&] { series->SetNull(5); }, 5},
        {"label", [&] { series->SetXLabel(-1, "a"); }, -1},
        {"label past any list's reach", [&] { series->SetXLabel(INT_MAX, "a"); }, INT_MAX},
        {"label inserted", [&] { series->LabelList.InsertLabel(-2, "a"); }, -2},
        {"label deleted", [&] { series->LabelList.DeleteLabel(-1); }, -1},
        {"values compared", [&] { series->YValues->CompareValueIndex(0, 2); }, 2},
        {"pinned mark", [&] { marks->Positions().Put(-1, TSeriesMarkPosition()); }, -1},
        {"mark position", [&] { marks->Positions().Ensure(-2); }, -2},
        {"mark item", [&] { marks->GetItem(-1); }, -1},
        {"mark item of a point", [&] { marks->MarkItem(-1); }, -1},
        {"margin", [&] { panel->GetMargin(4); }, 4},
        {"margin set", [&] { panel->SetMargin(-1, 5); }, -1},
        {"listener", [&] { panel->Listeners().Get(1); }, 1},
        {"palette colour", [] { GetDefaultColor(-1); }, -1},
        {"chart's palette colour", [&] { panel->GetDefaultColor(-3); }, -3},
    };
    // RaisedBy returns the raised message. Each message carries the bad index.
    for (const auto& c : cases)
        EXPECT_EQ(RaisedBy(c.action), "List index out of bounds (" + std::to_string(c.index) + ")")
            << c.name;
    // None of the refused calls left anything behind; margin 3 still reads 4, not the 5 that the
    // refused SetMargin offered.
    EXPECT_EQ(series->InternalColor(0), clDefault);
    EXPECT_EQ(series->LabelList.Count(), 0);
    EXPECT_EQ(marks->Positions().Count(), 0);
    EXPECT_EQ(marks->Items().Count(), 0);
    EXPECT_EQ(panel->GetMargin(3), 4);

    series->SetXLabel(0, "a");
    // The refused exchange leaves label 0 as it was.
    EXPECT_EQ(RaisedBy([&] { series->LabelList.Exchange(0, INT_MAX); }),
              "List index out of bounds (" + std::to_string(INT_MAX) + ")");
    EXPECT_EQ(series->GetXLabel(0), "a");
    // An empty text past the list has no entry to clear and pads nothing: nothing to refuse.
    EXPECT_EQ(RaisedBy([&] { series->SetXLabel(INT_MAX, ""); }), "(nothing raised)");
}

// Clearing a label before the list is refused as writing one is, on an empty series as on one
// of labelled points; one past the end does nothing.
TEST_F(SeriesTest, ALabelClearedBeforeTheListRaisesTheListError) {
    // The cases run once on an empty series and once on three labelled points. Clear resets the
    // series between the two runs.
    for (const std::vector<AnsiString>& labels :
         {std::vector<AnsiString>{}, std::vector<AnsiString>{"a", "b", "c"}}) {
        series->Clear();
        for (const AnsiString& label : labels) series->AddXY(series->Count(), 1, label);
        // A negative index is refused even for an empty text; an index past the end does nothing
        // and leaves the labels as they were.
        EXPECT_EQ(RaisedBy([&] { series->SetXLabel(-1, ""); }), "List index out of bounds (-1)");
        EXPECT_EQ(RaisedBy([&] { series->SetMarkText(-1, ""); }), "List index out of bounds (-1)");
        EXPECT_EQ(RaisedBy([&] { series->SetXLabel(5, ""); }), "(nothing raised)");
        ASSERT_EQ(series->LabelList.Count(), static_cast<int>(labels.size()));
        for (int i = 0; i < series->Count(); ++i) EXPECT_EQ(series->GetXLabel(i), labels[i]);
    }
}

// A palette of no colours leaves the one in use: no colour could be taken from it.
TEST(DefaultPalette, APaletteOfNoColoursIsRefused) {
    const TColor two[] = {clRed, clLime};
    // The second argument is the highest index, so 1 installs two colours.
    SetDefaultColorPalette(two, 1);
    for (int high : {-1, -3}) {
        // A high index of -1 or -3 means a count of 0 or less, and the message reports high + 1.
        EXPECT_EQ(RaisedBy([&] { SetDefaultColorPalette(two, high); }),
                  "List count out of bounds (" + std::to_string(high + 1) + ")");
        // Index 3 still reads clLime, as it does with the two-colour palette in place, so the
        // refused call changed nothing.
        EXPECT_EQ(GetDefaultColor(3), clLime) << high;
    }
    // Restores the default palette so that later tests see it.
    SetDefaultColorPalette();
}

TEST_F(SeriesTest, SeriesGroupsFollowTheirSeries) {
    auto* second = new TestLineSeries(panel.get());
    panel->AddSeries(second);
    TSeriesGroup* group = panel->SeriesList->AddGroup("Sensors");
    group->Add(series);
    group->Add(second);
    // A group reads gaYes when all its series are active, gaSome when they are mixed and gaNo when
    // none are.
    EXPECT_EQ(group->GetActive(), gaYes);
    second->SetActive(false);
    EXPECT_EQ(group->GetActive(), gaSome);
    // Setting gaSome leaves each series as it is.
    group->SetActive(gaSome);
    EXPECT_FALSE(second->Active());
    group->Show();
    EXPECT_TRUE(second->Active());
    group->Hide();
    EXPECT_EQ(group->GetActive(), gaNo);
    // Contains gives the group's position, 0 here, or -1 when the series is in no group.
    EXPECT_EQ(panel->SeriesList->Groups()->Contains(second), 0);
    EXPECT_FALSE(panel->SeriesList->GetAllActive());
    // A series that leaves the chart (freed, say) leaves its groups too.
    series->SetActive(true);
    // The freed series leaves its group. With only the active series left, the group reads gaYes.
    second->Free();
    EXPECT_EQ(group->Series()->Count(), 1);
    EXPECT_EQ(group->GetActive(), gaYes);
    EXPECT_EQ(panel->SeriesList->Groups()->Contains(second), -1);
}

}  // namespace
