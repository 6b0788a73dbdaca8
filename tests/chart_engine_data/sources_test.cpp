// Data sources and functions: attaching sources with their errors, linked series following a
// source, circular dependences, functions over all points, by number of points, by range and
// over a sliding window, several sources, series-source components and the series-list helpers.
#include <gtest/gtest.h>

#include <functional>

#include "PlotSources.h"
#include "Plotconst.h"
#include "chart_test_support.h"
#include "cl_filer.h"

namespace {

// The mean of the source's Y values over the range; the sum over several sources.
class TestAverage : public TPlotFunction {
    CL_COMPONENT_CLASS(TestAverage, TPlotFunction)

    explicit TestAverage(TComponent* owner) : TPlotFunction(owner) {}
    double Calculate(TChartSeries* source, int first, int last) override {
        if (first == -1) {
            first = 0;
            last = source->Count() - 1;
        }
        double sum = 0;
        for (int i = first; i <= last; ++i) sum += ValueList(source)->GetValue(i);
        return sum / (last - first + 1);
    }
    double CalculateMany(TList* sources, int index) override {
        double sum = 0;
        for (int i = 0; i < sources->Count(); ++i) {
            auto* source = static_cast<TChartSeries*>(sources->Items(i));
            if (index < source->Count()) sum += source->YValues->GetValue(index);
        }
        return sum;
    }
};

class TestMovingSum : public TPlotMovingFunction {
    CL_COMPONENT_CLASS(TestMovingSum, TPlotMovingFunction)

    explicit TestMovingSum(TComponent* owner) : TPlotMovingFunction(owner) {}
    double Calculate(TChartSeries* source, int first, int last) override {
        double sum = 0;
        for (int i = first; i <= last; ++i) sum += source->YValues->GetValue(i);
        return sum;
    }
};

// Loads three fixed points.
class TestSource : public TPlotSeriesSource {
    CL_COMPONENT_CLASS(TestSource, TPlotSeriesSource)

    explicit TestSource(TComponent* owner) : TPlotSeriesSource(owner) {}
    void Load() override {
        ++loads;
        Series()->Clear();
        for (int i = 0; i < 3; ++i) Series()->AddXY(i, 10 * i);
    }
    int loads = 0;
};

class SourcesTest : public ::testing::Test {
protected:
    TestLineSeries* NewSeries(const char* name = "") {
        auto* series = new TestLineSeries(panel.get());
        if (*name) series->SetName(name);
        panel->AddSeries(series);
        return series;
    }
    // Y 1..5 on X `xs`.
    void Fill(std::vector<double> xs) {
        for (size_t i = 0; i < xs.size(); ++i) source->AddXY(xs[i], static_cast<double>(i + 1));
    }
    // A function of `target` over `source`.
    template <class F>
    F* Attach(double period, TFunctionPeriodStyle style = psNumPoints,
              TFunctionPeriodAlign align = TFunctionPeriodAlign::paCenter) {
        auto* function = new F(panel.get());
        function->InternalSetPeriod(period);
        function->SetPeriodStyle(style);
        function->SetPeriodAlign(align);
        target->SetFunction(function);
        target->SetDataSource(source);
        return function;
    }
    static std::string ErrorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const ChartException& e) {
            return e.what();
        } catch (const Exception& e) {
            return "not a chart error: " + std::string(e.Message().c_str());
        }
        return "no error";
    }
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* source = NewSeries("Source");
    TestLineSeries* target = NewSeries("Target");
};

TEST_F(SourcesTest, LinkedSeriesFollowsItsSource) {
    source->AddXY(0, 5, "a", clRed);
    target->SetDataSource(source);
    EXPECT_EQ(target->GetDataSource(), source);
    EXPECT_FALSE(target->ManualPoints);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{5}));
    source->AddXY(1, 6);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{5, 6}));
    EXPECT_EQ(target->GetXLabel(0), "a");
    EXPECT_EQ(target->InternalColor(0), clRed);
    EXPECT_EQ(target->InternalSetDataSource(source, false), -1);
    EXPECT_EQ(target->DataSources->Count(), 1);

    target->RecalcTriggers = {rOnDelete, rOnModify, rOnClear};
    source->AddXY(2, 7);
    EXPECT_EQ(target->Count(), 2);
    source->RefreshSeries();
    EXPECT_EQ(target->Count(), 3);

    target->SetDataSource(nullptr);
    EXPECT_EQ(target->GetDataSource(), nullptr);
    EXPECT_EQ(target->Count(), 0);
    EXPECT_LT(source->LinkedSeries->IndexOf(target), 0);
}

// A follower with colours of its own keeps each colour with its point when a point without
// a colour comes in before it.
TEST_F(SourcesTest, AFollowersColoursStayWithTheirPoints) {
    source->AddXY(1, 5);
    target->SetDataSource(source);
    target->SetValueColor(0, clRed);
    source->AddXY(0, 6);
    ASSERT_EQ(Values(target->XValues), (std::vector<double>{0, 1}));
    EXPECT_EQ(target->InternalColor(0), clDefault);
    EXPECT_EQ(target->InternalColor(1), clRed);
}

// A batch of points ends on every way out: an error raised inside it, by the series' own
// handlers or by a follower refilling when the batch ends, reaches the caller with every update
// count back at 0; when a second error arises while the batch ends, the first one goes on.
TEST_F(SourcesTest, AnErrorInsideABatchReachesTheCaller) {
    using Series = TestLineSeries;
    const auto raise = [](const char* text) {
        return [text](TChartSeries*, int) { throw ChartException(text); };
    };
    struct Case {
        const char* name;
        std::function<void(Series* source, Series* follower, Series* second)> arrange;
        std::string error;
        int sourcePoints;
    };
    const Case cases[] = {
        {"a follower's function whose period holds no point",
         [&](Series*, Series* follower, Series*) {
             auto* average = new TestAverage(panel.get());
             follower->SetFunction(average);
             average->SetPeriod(0.4);
         },
         "Function Period must hold at least one point", 3},
        {"a raising follower",
         [&](Series*, Series* follower, Series*) { follower->OnAfterAdd = raise("refused"); },
         "refused", 3},
        {"two raising followers",
         [&](Series*, Series* follower, Series* second) {
             follower->OnAfterAdd = raise("first");
             second->OnAfterAdd = raise("second");
         },
         "first", 3},
        {"the series' own handler before a raising follower",
         [&](Series* source, Series* follower, Series*) {
             source->OnBeforeAdd = [source](TChartSeries*) -> bool {
                 if (source->Count() == 1) throw ChartException("own");
                 return true;
             };
             follower->OnAfterAdd = raise("follower");
         },
         "own", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Series* first = NewSeries();
        Series* follower = NewSeries();
        Series* second = NewSeries();
        follower->SetDataSource(first);
        second->SetDataSource(follower);
        c.arrange(first, follower, second);
        const double values[] = {1, 2, 3};
        EXPECT_EQ(ErrorOf([&] { first->AddArray(values, 2); }), c.error);
        EXPECT_EQ(first->Count(), c.sourcePoints);
        for (Series* series : {first, follower, second}) EXPECT_EQ(series->UpdateCount, 0);
    }
}

TEST_F(SourcesTest, RefusedSourcesChangeNothing) {
    auto* loose = new TestLineSeries(panel.get());
    EXPECT_EQ(ErrorOf([&] { loose->SetDataSource(source); }),
              "No ParentChart to validate DataSource");
    EXPECT_EQ(loose->GetDataSource(), nullptr);
    TOwnedPtr<TComponent> other(new TComponent(nullptr));
    other->SetName("Other");
    EXPECT_EQ(ErrorOf([&] { target->SetDataSource(other.get()); }), "No valid DataSource: Other");
    EXPECT_EQ(ErrorOf([&] { target->SetDataSource(target); }), "No valid DataSource: Target");
    EXPECT_EQ(target->DataSources->Count(), 0);
    loose->Free();
}

TEST_F(SourcesTest, CircularDependencesAreRefused) {
    TestLineSeries* third = NewSeries("Third");
    target->SetDataSource(source);
    third->SetDataSource(target);
    EXPECT_EQ(ErrorOf([&] { source->SetDataSource(third); }),
              "Circular Series dependences are not allowed");
    EXPECT_EQ(source->GetDataSource(), nullptr);
    // A circle among other series (made by hand) is walked once and does not concern this one.
    TestLineSeries* a = NewSeries("A");
    TestLineSeries* b = NewSeries("B");
    a->DataSources->InheritedAdd(b);
    b->DataSources->InheritedAdd(a);
    TestLineSeries* lone = NewSeries("Lone");
    EXPECT_EQ(ErrorOf([&] { panel->CheckOtherSeries(lone, a); }), "no error");
    // A circle closed through a further source is refused as well.
    TestLineSeries* c = NewSeries("C");
    TestLineSeries* d = NewSeries("D");
    c->SetDataSource(lone);
    c->DataSources->Add(d);
    EXPECT_EQ(ErrorOf([&] { d->SetDataSource(c); }),
              "Circular Series dependences are not allowed");
    EXPECT_EQ(d->GetDataSource(), nullptr);
}

// The list of sources keeps the series' books: an added source is checked and linked, a
// removed one unlinked and reported (after the main one the next source is the main one), and
// clearing it unlinks every source and clears the points unless they are manual.
TEST_F(SourcesTest, TheListOfSourcesKeepsTheSeriesBooks) {
    TestLineSeries* other = NewSeries("Other");
    source->AddXY(0, 5);
    other->AddXY(0, 7);
    EXPECT_EQ(target->DataSources->Add(source), 0);
    EXPECT_GE(source->LinkedSeries->IndexOf(target), 0);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{5}));
    EXPECT_EQ(ErrorOf([&] { source->DataSources->Add(target); }),
              "Circular Series dependences are not allowed");
    EXPECT_EQ(ErrorOf([&] { target->DataSources->Add(target); }), "No valid DataSource: Target");
    EXPECT_EQ(ErrorOf([&] { target->InternalSetDataSource(nullptr, false); }),
              "No valid DataSource: ");
    EXPECT_EQ(target->DataSources->Add(other), 1);
    EXPECT_EQ(target->DataSources->Add(other), -1);

    target->DataSources->Remove(other);
    EXPECT_LT(other->LinkedSeries->IndexOf(target), 0);
    EXPECT_EQ(target->GetDataSource(), source);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{5}));

    for (bool manual : {false, true}) {
        target->DataSources->Add(source);
        target->ManualPoints = manual;
        target->DataSources->Clear();
        EXPECT_LT(source->LinkedSeries->IndexOf(target), 0) << manual;
        EXPECT_EQ(target->Count(), manual ? 1 : 0) << manual;
        target->Clear();
    }
}

// Whichever way the main source leaves the list, the next source becomes the main one and the
// series refills from it; the others stay. An exchange of the entries moves the main one too.
TEST_F(SourcesTest, AfterTheMainSourceTheNextOneFeedsTheSeries) {
    TestLineSeries* other = NewSeries("Other");
    source->AddXY(0, 5);
    other->AddXY(0, 7);
    const struct {
        const char* route;
        std::function<void()> removeMain;
    } cases[] = {{"Remove", [&] { target->DataSources->Remove(source); }},
                 {"Delete", [&] { target->DataSources->Delete(0); }},
                 {"RemoveDataSource", [&] { target->RemoveDataSource(source); }},
                 {"Remove after an exchange", [&] {
                      target->DataSources->Exchange(0, 1);
                      target->DataSources->Remove(source);
                  }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        target->SetDataSource(source);
        target->DataSources->Add(other);
        c.removeMain();
        EXPECT_EQ(target->GetDataSource(), other);
        EXPECT_LT(source->LinkedSeries->IndexOf(target), 0);
        EXPECT_GE(other->LinkedSeries->IndexOf(target), 0);
        EXPECT_EQ(Values(target->YValues), (std::vector<double>{7}));
        target->SetDataSource(nullptr);
    }
}

// A freed main source series clears its followers; one with a further source refills from it.
TEST_F(SourcesTest, AFreedMainSourceHandsOverToTheNextOne) {
    TestLineSeries* other = NewSeries("Other");
    source->AddXY(0, 5);
    other->AddXY(0, 7);
    target->SetDataSource(source);
    target->DataSources->Add(other);
    source->Free();
    EXPECT_EQ(target->GetDataSource(), other);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{7}));
}

TEST_F(SourcesTest, AFreedSourceTakesItsPointsFromItsFollowers) {
    source->AddXY(0, 5);
    target->SetDataSource(source);
    ASSERT_EQ(target->Count(), 1);
    source->Free();
    EXPECT_EQ(target->GetDataSource(), nullptr);
    EXPECT_EQ(target->Count(), 0);
}

// A series-source class that the chart cannot use.
class UnavailableSource : public TestSource {
public:
    explicit UnavailableSource(TComponent* owner) : TestSource(owner) {}
    bool Available(TCustomAxisPanel*) const override { return false; }
};

TEST_F(SourcesTest, TheSourcesClassSaysWhetherTheChartCanUseIt) {
    auto* loader = new UnavailableSource(panel.get());
    loader->SetName("Loader");
    EXPECT_EQ(ErrorOf([&] { target->SetDataSource(loader); }), "No valid DataSource: Loader");
    EXPECT_EQ(target->GetDataSource(), nullptr);
}

TEST_F(SourcesTest, FunctionOverAllPoints) {
    Fill({0, 1, 2, 3, 4});
    Attach<TestAverage>(0);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{2}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{3}));
    target->SinglePointResult = false;
    target->CheckDataSource();
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 4}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{3, 3}));
    // A function is computed again on a refresh of its source, not on each added or deleted
    // point.
    source->AddXY(5, 12);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 4}));
    source->RefreshSeries();
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 5}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{4.5, 4.5}));
    source->Delete(5);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 5}));
    source->RefreshSeries();
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 4}));
}

TEST_F(SourcesTest, FunctionByNumberOfPoints) {
    Fill({0, 1, 2, 3, 4});
    const struct {
        TFunctionPeriodAlign align;
        std::vector<double> xs;
    } cases[] = {{TFunctionPeriodAlign::paFirst, {0, 2}},
                 {TFunctionPeriodAlign::paLast, {1, 3}},
                 {TFunctionPeriodAlign::paCenter, {0.5, 2.5}}};
    TestAverage* function = Attach<TestAverage>(2);
    for (const auto& c : cases) {
        function->SetPeriodAlign(c.align);
        EXPECT_EQ(Values(target->XValues), c.xs);
        EXPECT_EQ(Values(target->YValues), (std::vector<double>{1.5, 3.5}));
    }
    // 2.5 points round to the even 2.
    function->SetPeriod(2.5);
    EXPECT_EQ(target->Count(), 2);
}

TEST_F(SourcesTest, FunctionByRange) {
    Fill({0, 5, 25});
    Attach<TestAverage>(10, psRange, TFunctionPeriodAlign::paFirst);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{1.5, 0, 3}));
}

TEST_F(SourcesTest, MovingFunctionGivesOneResultPerFullWindow) {
    Fill({0, 1, 2, 3, 4});
    TestMovingSum* function = Attach<TestMovingSum>(3);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{6, 9, 12}));
    EXPECT_EQ(function->ParentSeries(), target);
}

TEST_F(SourcesTest, PeriodsThatHoldNoPointAreRefused) {
    Fill({0, 1, 2});
    TestAverage* average = Attach<TestAverage>(1);
    EXPECT_EQ(ErrorOf([&] { average->SetPeriod(-1); }), "Function Period should be >= 0");
    EXPECT_EQ(average->Period(), 1);
    EXPECT_EQ(ErrorOf([&] { average->SetPeriod(0.4); }),
              "Function Period must hold at least one point");
    // The text is the engine's message global, read when the error is raised.
    Plotconst::PlotMsg_PeriodNoPoints = "Period too short";
    const std::string reassigned = ErrorOf([&] { average->SetPeriod(0.3); });
    Plotconst::PlotSetConstants();
    EXPECT_EQ(reassigned, "Period too short");
    auto* moving = new TestMovingSum(panel.get());
    moving->InternalSetPeriod(0.3);
    EXPECT_EQ(ErrorOf([&] { target->SetFunction(moving); }),
              "Function Period must hold at least one point");
}

// No group of points is as long as the period: no result, however long the period is.
TEST_F(SourcesTest, APeriodLongerThanTheSourceGivesNoPoints) {
    Fill({0, 1, 2});
    for (double period : {4.0, 3e9, 1e12}) {
        SCOPED_TRACE(period);
        EXPECT_EQ(ErrorOf([&] { Attach<TestAverage>(period); }), "no error");
        EXPECT_EQ(target->Count(), 0);
        EXPECT_EQ(ErrorOf([&] { Attach<TestMovingSum>(period); }), "no error");
        EXPECT_EQ(target->Count(), 0);
    }
}

// A range period too small to move past the X values would never end.
TEST_F(SourcesTest, ARangePeriodThatCannotAdvanceIsRefused) {
    Fill({1e17, 2e17});
    EXPECT_EQ(ErrorOf([&] { Attach<TestAverage>(1, psRange); }),
              "Function Period is too small for the range of values");
}

TEST_F(SourcesTest, FunctionOverSeveralSourcesFollowsTheLongestOne) {
    TestLineSeries* longer = NewSeries("Longer");
    source->AddXY(0, 1);
    longer->AddXY(0, 10, "p");
    longer->AddXY(1, 20, "q");
    target->SetFunction(new TestAverage(panel.get()));
    target->InternalSetDataSource(source, false);
    target->InternalSetDataSource(longer, false);
    EXPECT_EQ(Values(target->XValues), (std::vector<double>{0, 1}));
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{11, 20}));
    EXPECT_EQ(target->GetXLabel(1), "q");
}

TEST_F(SourcesTest, FunctionsAreReplacedFreedAndForgotten) {
    auto* first = new TestAverage(panel.get());
    target->SetFunction(first);
    int freed = 0;
    struct Watch : TComponent {
        explicit Watch(int* count) : TComponent(nullptr), count(count) {}
        void Notification(TComponent*, TOperation operation) override {
            if (operation == opRemove) ++*count;
        }
        int* count;
    };
    TOwnedPtr<Watch> watch(new Watch(&freed));
    first->FreeNotification(watch.get());
    auto* second = new TestAverage(panel.get());
    target->SetFunction(second);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(target->SeriesFunction, second);
    second->Free();
    EXPECT_EQ(target->SeriesFunction, nullptr);
    auto* third = new TestAverage(panel.get());
    third->SetParentSeries(target);
    third->SetParentSeries(source);
    EXPECT_EQ(target->SeriesFunction, nullptr);
    EXPECT_EQ(source->SeriesFunction, third);
    std::vector<TComponent*> children;
    source->GetChildren([&](TComponent* child) { children.push_back(child); }, nullptr);
    EXPECT_EQ(children, std::vector<TComponent*>{third});
    // Given no series, the function leaves its series and names none.
    third->SetParentSeries(nullptr);
    EXPECT_EQ(source->SeriesFunction, nullptr);
    EXPECT_EQ(third->ParentSeries(), nullptr);
}

TEST_F(SourcesTest, FunctionPeriodSettingsAreStreamed) {
    TOwnedPtr<TestAverage> function(new TestAverage(nullptr));
    function->InternalSetPeriod(2.5);
    function->SetPeriodAlign(TFunctionPeriodAlign::paLast);
    function->SetPeriodStyle(psRange);
    TMemoryStream stream;
    WriteComponentToStream(&stream, function.get());
    stream.SetPosition(0);
    TOwnedPtr<TestAverage> copy(new TestAverage(nullptr));
    ReadComponentFromStream(&stream, copy.get());
    EXPECT_EQ(copy->Period(), 2.5);
    EXPECT_EQ(copy->PeriodAlign(), TFunctionPeriodAlign::paLast);
    EXPECT_EQ(copy->PeriodStyle(), psRange);
}

TEST_F(SourcesTest, SeriesSourceLoadsWhileActive) {
    auto* loader = new TestSource(panel.get());
    loader->SetSeries(target);
    EXPECT_EQ(target->GetDataSource(), loader);
    EXPECT_EQ(target->Count(), 0);
    loader->Open();
    EXPECT_EQ(loader->loads, 1);
    EXPECT_EQ(target->Count(), 3);
    EXPECT_TRUE(loader->HasSeries(target));
    EXPECT_FALSE(loader->HasSeries(source));
    target->CheckDataSource();
    EXPECT_EQ(loader->loads, 2);
    loader->Close();
    EXPECT_EQ(target->Count(), 0);
    // Taken over by another series, an active source loads into that one.
    loader->Open();
    source->SetDataSource(loader);
    EXPECT_EQ(loader->Series(), source);
    EXPECT_TRUE(loader->Active());
    EXPECT_EQ(source->Count(), 3);
    source->Free();
    EXPECT_EQ(loader->Series(), nullptr);
}

// A series source owned by neither series moves to another series: the first one lets it go,
// so that nothing is left of it there once it is freed.
TEST_F(SourcesTest, ASeriesSourceTakenOverLeavesTheFirstSeries) {
    const struct {
        const char* route;
        std::function<void(TestSource*)> takeOver;
    } cases[] = {{"the new series is assigned from the first", [&](TestSource*) { source->Assign(target); }},
                 {"the new series adds it", [&](TestSource* s) { source->SetDataSource(s); }},
                 {"the source is given the new series", [&](TestSource* s) { s->SetSeries(source); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        TOwnedPtr<TComponent> owner(new TComponent(nullptr));
        auto* loader = new TestSource(owner.get());
        loader->SetSeries(target);
        c.takeOver(loader);
        EXPECT_EQ(loader->Series(), source);
        EXPECT_EQ(source->GetDataSource(), loader);
        EXPECT_EQ(target->DataSources->IndexOf(loader), -1);
        loader->Free();
        EXPECT_EQ(source->GetDataSource(), nullptr);
        EXPECT_EQ(target->DataSources->Count(), 0);
        target->CheckDataSource();
    }
}

// A freed series source is reported to the chart while it is still the main source, and the
// chart clears its series, manual points or not; every other source goes with it.
TEST_F(SourcesTest, AFreedSeriesSourceClearsItsSeries) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        TOwnedPtr<TComponent> owner(new TComponent(nullptr));
        auto* loader = new TestSource(owner.get());
        loader->SetSeries(target);
        loader->Open();
        target->DataSources->Add(source);
        target->ManualPoints = manual;
        loader->Free();
        EXPECT_EQ(target->DataSources->Count(), 0);
        EXPECT_LT(source->LinkedSeries->IndexOf(target), 0);
        EXPECT_EQ(target->Count(), 0);
        target->ManualPoints = false;
    }
}

// A freed source that is not the main one only leaves the list.
TEST_F(SourcesTest, AFreedFurtherSourceLeavesTheList) {
    source->AddXY(0, 5);
    target->SetDataSource(source);
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* loader = new TestSource(owner.get());
    target->DataSources->Add(loader);
    loader->Free();
    EXPECT_EQ(target->DataSources->Count(), 1);
    EXPECT_EQ(target->GetDataSource(), source);
    EXPECT_EQ(Values(target->YValues), (std::vector<double>{5}));
}

TEST_F(SourcesTest, TitlesAndItemLists) {
    auto* third = new TestLineSeries(panel.get());
    panel->AddSeries(third);
    EXPECT_EQ(SeriesTitleOrName(third), Plotconst::PlotMsg_Series + "3");
    third->SetTitle("Radon");
    EXPECT_EQ(SeriesTitleOrName(third), "Radon");
    EXPECT_EQ(SeriesTitleOrName(source), "Source");
    auto* loose = new TestLineSeries(panel.get());
    EXPECT_EQ(SeriesTitleOrName(loose), "");
    loose->Free();

    target->ExcludedFromLists = true;
    TStringList items;
    FillSeriesItems(&items, panel->SeriesList, true);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Strings(1), "Radon");
    EXPECT_EQ(items.Objects(1), third);
    items.Clear();
    FillSeriesItems(&items, panel->SeriesList, false);
    EXPECT_EQ(items.Strings(1), "");
}

// Descendants that replace the operations a series, a function and a series source offer for
// replacing; the engine and code holding the base class reach the replacements.
class ReplacingSeries : public TestLineSeries {
    CL_COMPONENT_CLASS(ReplacingSeries, TestLineSeries)

    using TestLineSeries::TestLineSeries;
    TChartValueList* GetYValueList(const AnsiString& name) override {
        asked.push_back(name.str());
        return XValues;
    }
    void SetFunction(TPlotFunction* function) override {
        ++functionsSet;
        TestLineSeries::SetFunction(function);
    }
    void AssignValues(TChartSeries* source) override {
        ++valuesAssigned;
        TestLineSeries::AssignValues(source);
    }
    std::vector<std::string> asked;
    int functionsSet = 0;
    int valuesAssigned = 0;
};

class ReplacingFunction : public TPlotFunction {
    CL_COMPONENT_CLASS(ReplacingFunction, TPlotFunction)

    using TPlotFunction::TPlotFunction;
    AnsiString GetEditorClass() const override { return "TReplacingEditor"; }
    void PrepareForGallery(TCustomAxisPanel*) const override { ++prepared; }
    mutable int prepared = 0;
};

class ReplacingSource : public TPlotSeriesSource {
    CL_COMPONENT_CLASS(ReplacingSource, TPlotSeriesSource)

    using TPlotSeriesSource::TPlotSeriesSource;
    bool HasSeries(TChartSeries*) const override { return true; }
};

TEST_F(SourcesTest, DescendantsReplaceTheirClassOperations) {
    auto* replacing = new ReplacingSeries(panel.get());
    panel->AddSeries(replacing);
    auto* function = new ReplacingFunction(panel.get());
    TPlotFunction* plainFunction = function;
    plainFunction->SetParentSeries(replacing);
    EXPECT_EQ(replacing->functionsSet, 1);
    EXPECT_EQ(replacing->SeriesFunction, function);
    // The function reads a named source column through the source's own lookup.
    target->YValues->SetValueSource("Close");
    auto* reader = new TPlotFunction(panel.get());
    target->SetFunction(reader);
    EXPECT_EQ(reader->ValueList(replacing), replacing->XValues);
    EXPECT_EQ(replacing->asked, std::vector<std::string>{"Close"});
    EXPECT_EQ(plainFunction->GetEditorClass(), "TReplacingEditor");
    plainFunction->PrepareForGallery(panel.get());
    EXPECT_EQ(function->prepared, 1);
    TOwnedPtr<TPlotSeriesSource> seriesSource(new ReplacingSource(nullptr));
    EXPECT_TRUE(seriesSource->HasSeries(target));
    // Copying a series with manual points rebuilds them through the copy's own AssignValues.
    source->AddXY(0, 5);
    source->ManualPoints = true;
    auto* copy = new ReplacingSeries(panel.get());
    panel->AddSeries(copy);
    static_cast<TChartSeries*>(copy)->Assign(source);
    EXPECT_EQ(copy->valuesAssigned, 1);
    EXPECT_EQ(Values(copy->YValues), (std::vector<double>{5}));
}

}  // namespace
