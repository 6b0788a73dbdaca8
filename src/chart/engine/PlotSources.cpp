/*
 * Connects a chart series to what feeds its points (other series, series-source components, or a
 * function) and refills the series when those change. A series keeps its sources in a
 * TDataSourcesList whose Add and deletion notifications lead back into InternalSetDataSource and
 * InternalRemoveDataSource; the chart panel checks each candidate and rejects circles among
 * series. CheckDatasource then chooses how to refill: copy a source series, refresh a source
 * component, run the function, or fill sample values. TPlotFunction's setters recalculate through
 * the parent series unless BeginUpdate was called, and it computes all points at once, period by
 * period, or over a sliding window in TPlotMovingFunction. Steps that add or clear points are
 * guarded by Survives or Watch, because the handlers they run may free the component itself.
 */
#include "PlotSources.h"

#include <climits>
#include <set>
#include <utility>

#include "PlotAxisPanel.h"
#include "PlotDateSteps.h"
#include "PlotErrors.h"
#include "PlotHandlers.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "cl_filer.h"
#include "cl_hooks.h"
#include "cl_types.h"

using namespace Plotconst;

namespace {

// List entries are untyped; anything that is not a series, such as a series-source component,
// comes back null.
TChartSeries* AsSeries(void* item) {
    return dynamic_cast<TChartSeries*>(static_cast<TObject*>(item));
}

// The function's published properties, for the component streams.
const bool functionPropertiesRegistered = [] {
    // Runs once during static initialization; the bool only exists to force the registration.
    const TMetaClass* function = TPlotFunction::StaticClass();
    RegisterProperty(function, FloatProperty<TPlotFunction>("Period", &TPlotFunction::Period,
                                                            &TPlotFunction::SetPeriod,
                                                            kAlwaysStored));
    // The trailing 1 here and 0 below are the positions of paCenter and psNumPoints in the name
    // lists, matching the fields' initial values.
    RegisterProperty(function, EnumProperty<TPlotFunction>(
                                   "PeriodAlign", &TPlotFunction::PeriodAlign,
                                   &TPlotFunction::SetPeriodAlign,
                                   {"paFirst", "paCenter", "paLast"}, 1));
    RegisterProperty(function, EnumProperty<TPlotFunction>(
                                   "PeriodStyle", &TPlotFunction::PeriodStyle,
                                   &TPlotFunction::SetPeriodStyle, {"psNumPoints", "psRange"}, 0));
    return true;
}();

// A series' function is streamed as its child, so the form reader finds it by its class name.
struct FunctionsUnit {
    FunctionsUnit() {
        // The classes are registered while the program starts and unregistered by the destructor
        // when it ends.
        RegisterClasses({TPlotFunction::StaticClass(), TPlotMovingFunction::StaticClass()});
    }
    ~FunctionsUnit() {
        UnRegisterClasses({TPlotFunction::StaticClass(), TPlotMovingFunction::StaticClass()});
    }
} functionsUnit;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Series: attaching and detaching sources

void TChartSeries::SetDataSource(TComponent* component) {
    // Null drops the main source; any other component replaces the whole list (replace is true).
    if (component)
        InternalSetDataSource(component, true);
    else
        InternalRemoveDataSource(nullptr);
}

// Returns the new index, or -1 when the component is already listed. Validation and the circle
// check come before any clearing, so a rejected source leaves the old sources in place.
int TChartSeries::InternalSetDataSource(TComponent* component, bool replace) {
    // Validation runs through the chart, so a series without one cannot take a source.
    if (!ParentChart()) throw ChartException(PlotMsg_SeriesSetDataSource);
    if (!component || !ParentChart()->IsValidDataSource(this, component))
        throw ChartException(PlotMsg_SeriesInvDataSource,
                             component ? component->Name() : AnsiString());
    if (DataSources->IndexOf(component) >= 0) return -1;
    if (auto* series = dynamic_cast<TChartSeries*>(component)) CheckOtherSeries(series);
    // While the series is loading, sources already listed are kept instead of being replaced.
    if (replace && !InState(csLoading)) DataSources->Clear();
    const int index = InternalAddDataSource(component);
    CheckDataSource();
    return index;
}

// Adds without validation, which lets Loaded pass components found by name; null, as from a failed
// lookup, adds nothing and returns -1.
int TChartSeries::InternalAddDataSource(TComponent* component) {
    if (!component) return -1;
    // InheritedAdd bypasses TDataSourcesList::Add, which would call InternalSetDataSource and come
    // back here.
    const int index = DataSources->InheritedAdd(component);
    ManualPoints = false;
    // A source series is linked so that it feeds its points here; it does not get a free
    // notification.
    if (auto* series = dynamic_cast<TChartSeries*>(component)) {
        series->AddLinkedSeries(this);
        return index;
    }
    component->FreeNotification(this);
    auto* source = dynamic_cast<TPlotSeriesSource*>(component);
    TChartSeries* other = source ? source->Series() : nullptr;
    // A source component still bound to another series is taken over. SetSeries avoids this branch
    // by setting series_ before it calls SetDataSource.
    if (other && other != this) {
        // Remembered so that the source can be reopened, and so reload, once it feeds this series.
        const bool wasActive = source->Active();
        // Closing clears the other series, whose handlers may free the source: then it is
        // no longer listed here and nothing is added.
        if (!source->Survives([source] { source->Close(); })) return -1;
        // The other series lets it go: it would no longer hear that the source was freed.
        other->RemoveDataSource(source);
        // Ownership moves only if the other series owned the source, so that it is freed with this
        // series instead.
        if (source->Owner() == other) {
            other->RemoveComponent(source);
            InsertComponent(source);
        }
        other->RemoveFreeNotification(source);
        // InternalSetSeries skips SetSeries' own closing and list bookkeeping, which the steps
        // above have already done.
        source->InternalSetSeries(this);
        // The source now hears when this series is freed and lets it go in its Notification.
        FreeNotification(source);
        if (wasActive) source->Open();
    }
    return index;
}

void TChartSeries::InternalRemoveDataSource(TComponent* component) {
    // Nothing is done while the series itself is being destroyed.
    if (InState(csDestroying)) return;
    // No component stands for the main one.
    if (!component) component = GetDataSource();
    // The chart is told only while there is a main source; RemovedDataSource empties a series
    // source's series.
    if (ParentChart() && GetDataSource()) ParentChart()->RemovedDataSource(this, component);
    // The list is emptied only when the component removed is the main source; removing another
    // entry keeps the rest.
    if (component && component == GetDataSource()) DataSources->Clear();
    CheckDataSource();
}

void TChartSeries::RemoveDataSource(TComponent* component) { DataSources->Remove(component); }

// ---------------------------------------------------------------------------------------------
// TDataSourcesList

int TDataSourcesList::Add(TComponent* component) {
    // Adding through the list keeps the existing sources (replace is false) but still validates
    // the component.
    return Series->InternalSetDataSource(component, false);
}

// Links to source series are dropped first. The quiet clear keeps Notify from running the removal
// steps for each entry, and the points are removed unless they were entered by hand.
void TDataSourcesList::Clear() {
    Series->RemoveAllLinkedSeries();
    InheritedClear();
    if (!Series->ManualPoints) Series->Clear();
}

void TDataSourcesList::InheritedClear() {
    // While quiet_ is set, Notify skips its removal handling for the entries being deleted.
    const TValueScope<bool> quiet(quiet_, true);
    TList::Clear();
}

// Replaces an entry without the old one being handled as a removed source.
void TDataSourcesList::InheritedSetItem(int index, TComponent* component) {
    const TValueScope<bool> quiet(quiet_, true);
    SetItem(index, component);
}

void TDataSourcesList::Notify(void* item, TListNotification action) {
    TList::Notify(item, action);
    // Only real deletions made outside the quiet helpers are followed up.
    if (action != lnDeleted || quiet_) return;
    auto* component = static_cast<TComponent*>(item);
    // A source series that is no longer listed stops feeding this series: it would otherwise
    // go on adding its points here, and reach this series after it was freed.
    if (auto* source = dynamic_cast<TChartSeries*>(component)) source->RemoveLinkedSeries(Series);
    Series->InternalRemoveDataSource(component);
}

void TChartSeries::SetColorSource(const AnsiString& name) {
    // Only a changed name triggers a refill.
    if (StoreChanged(ColorSource, name)) CheckDataSource();
}

void TChartSeries::SetLabelsSource(const AnsiString& name) {
    if (StoreChanged(XLabelsSource, name)) CheckDataSource();
}

void TChartSeries::CheckOtherSeries(TChartSeries* source) {
    // Without a chart no circle check is made.
    if (ParentChart()) ParentChart()->CheckOtherSeries(this, source);
}

bool TChartSeries::IsValidSeriesSource(TChartSeries* series) {
    // Without a function any series may feed this one.
    return !SeriesFunction || SeriesFunction->IsValidSource(series);
}

void TChartSeries::SetFunction(TPlotFunction* function) {
    if (function == SeriesFunction) return;
    // The old function is freed before the new one is attached.
    TPlotFunction* old = SeriesFunction;
    SeriesFunction = function;
    if (old) TObject::Free(old);
    if (function) {
        // A function belongs to one series: the series it came from forgets it, or both would
        // compute through it and free it.
        TChartSeries* previous = function->ParentSeries();
        if (previous && previous != this) previous->SeriesFunction = nullptr;
        // ParentSeriesChanged sets the pointer directly; SetParentSeries would call back into
        // SetFunction.
        function->ParentSeriesChanged(this);
        ManualPoints = false;
        // The series then hears when the function is freed.
        function->FreeNotification(this);
    }
    // Refills the series; with the function removed, CheckDatasource falls back to the sources or
    // to sample values.
    CheckDataSource();
}

void TChartSeries::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TCustomChartSeries::GetChildren(proc, root);
    // The function is streamed as a child after the inherited children.
    if (SeriesFunction) proc(SeriesFunction);
}

void TChartSeries::Loaded() {
    TCustomChartSeries::Loaded();
    // PendingDataSources holds source names read from the stream; they are resolved here, once all
    // the owner's components exist.
    if (PendingDataSources && PendingDataSources->Count() > 0) {
        // Unlinks and quietly drops whatever was listed during loading, so that only the named
        // sources remain.
        RemoveAllLinkedSeries();
        DataSources->InheritedClear();
        for (int i = 0; i < PendingDataSources->Count(); ++i)
            if (Owner()) InternalAddDataSource(Owner()->FindComponent(PendingDataSources->Strings(i)));
    }
    // Dropped whether or not it held names, so a later Loaded finds none.
    PendingDataSources.reset();
    CheckDataSource();
}

// ---------------------------------------------------------------------------------------------
// Chart: refilling series and checking their sources

void TCustomAxisPanel::CheckDatasource(TChartSeries* series) {
    // Nothing is refilled while the series is loading; Loaded calls CheckDataSource afterwards.
    if (series->InState(csLoading)) return;
    if (TComponent* source = series->GetDataSource()) {
        if (auto* sourceSeries = dynamic_cast<TChartSeries*>(source))
            series->AddValues(sourceSeries);
        else if (auto* seriesSource = dynamic_cast<TPlotSeriesSource*>(source))
            seriesSource->Refresh();
    } else if (series->SeriesFunction) {
        // The clear and the function's points happen inside one update of the series.
        series->WithinUpdate([series] {
            series->Clear();
            series->SeriesFunction->AddPoints(nullptr);
        });
    } else if (!series->ManualPoints && series->CanAddRandomPoints()) {
        // Sample values are the last choice: no source, no function, no hand-entered points, and a
        // series that allows them.
        series->FillSampleValues(series->NumSampleValues());
    }
}

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* series, TComponent* component) {
    // A series cannot feed itself, and the series' function may refuse a source.
    if (auto* other = dynamic_cast<TChartSeries*>(component))
        return other != series && series->IsValidSeriesSource(other);
    auto* source = dynamic_cast<TPlotSeriesSource*>(component);
    // Apart from series, only series-source components available to this chart are accepted.
    return source && source->Available(this);
}

// Every source of every series on the way is compared, not only the main ones: a circle closed
// through a further source would feed the series' changes round for ever. Each series is walked
// once, so a circle made by hand elsewhere ends the walk too.
void TCustomAxisPanel::CheckOtherSeries(TChartSeries* series, TChartSeries* other) {
    // Example: B feeds A and C feeds B. Making A a source of C (series C, other A) walks A, then
    // B, finds C among B's sources and throws.
    std::set<TChartSeries*> visited;
    std::vector<TChartSeries*> pending{other};
    while (!pending.empty()) {
        TChartSeries* current = pending.back();
        pending.pop_back();
        if (!current || !visited.insert(current).second) continue;
        for (int i = 0; i < current->DataSources->Count(); ++i) {
            // Entries that are not series come back null and are skipped at the visited check.
            TChartSeries* source = AsSeries(current->DataSources->Items(i));
            if (source == series) throw ChartException(PlotMsg_CircularSeries);
            pending.push_back(source);
        }
    }
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries* series, TComponent* component) {
    auto* source = dynamic_cast<TPlotSeriesSource*>(component);
    // Applies only when the main source being removed is a series-source component bound to a
    // series.
    if (source && component == series->GetDataSource() && source->Series())
        source->Series()->Clear();
}

// ---------------------------------------------------------------------------------------------
// TPlotFunction

TPlotFunction::TPlotFunction(TComponent* owner) : TComponent(owner) {}

// Copies the fields directly, so there is no negative-period check and no recalculation; other
// kinds of source go to the inherited Assign.
void TPlotFunction::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPlotFunction*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    period_ = other->period_;
    periodStyle_ = other->periodStyle_;
    periodAlign_ = other->periodAlign_;
}

void TPlotFunction::PrepareForGallery(TCustomAxisPanel* chart) const {
    for (int i = 0; i < chart->SeriesCount(); ++i) chart->GetSeries(i)->PrepareForGallery(true);
}

void TPlotFunction::EndUpdate() {
    // Recalculates once, and only if an update was pending.
    if (!Updating) return;
    Updating = false;
    ReCalculate();
}

void TPlotFunction::ReCalculate() {
    // Nothing happens during an update or without a parent series.
    if (!Updating && parentSeries_) parentSeries_->CheckDataSource();
}

void TPlotFunction::SetPeriod(double value) {
    // Zero is allowed and means that all points are computed at once.
    if (value < 0) throw ChartException(PlotMsg_FunctionPeriod);
    if (StoreChanged(period_, value)) ReCalculate();
}

void TPlotFunction::SetPeriodStyle(TFunctionPeriodStyle value) {
    if (StoreChanged(periodStyle_, value)) ReCalculate();
}

void TPlotFunction::SetPeriodAlign(TFunctionPeriodAlign value) {
    if (StoreChanged(periodAlign_, value)) ReCalculate();
}

void TPlotFunction::SetParentSeries(TChartSeries* series) {
    if (series == parentSeries_) return;
    // The old series drops its reference, so it will not compute through this function or free it.
    if (parentSeries_ && parentSeries_->SeriesFunction == this)
        parentSeries_->SeriesFunction = nullptr;
    // Given no series, the function is left without one: there is no series to attach it to.
    parentSeries_ = nullptr;
    // SetFunction sets parentSeries_ again through ParentSeriesChanged and frees that series'
    // previous function.
    if (series) series->SetFunction(this);
}

void TPlotFunction::SetParentComponent(TComponent* component) {
    // Null is ignored; a component that is not a series detaches the function.
    if (component) SetParentSeries(dynamic_cast<TChartSeries*>(component));
}

TComponent* TPlotFunction::GetParentComponent() const { return parentSeries_; }

void TPlotFunction::ReadState(TReader* reader) {
    // The function is attached before its properties are read, so their setters already see a
    // parent series.
    if (reader->Parent()) SetParentComponent(reader->Parent());
    TComponent::ReadState(reader);
}

TChartValueList* TPlotFunction::ValueList(TChartSeries* source) {
    // An empty ValueSource on the parent's mandatory list means the source's own mandatory list.
    // This needs a parent series.
    const AnsiString& name = parentSeries_->MandatoryList->ValueSource();
    return name.IsEmpty() ? source->MandatoryList : source->GetYValueList(name);
}

void TPlotFunction::AddFunctionXY(bool sourceYMandatory, double position, double value) {
    // With Y mandatory the position becomes X: position 5 and value 2.5 add (5, 2.5); otherwise
    // (2.5, 5).
    if (sourceYMandatory)
        parentSeries_->AddXY(position, value);
    else
        parentSeries_->AddXY(value, position);
}

void TPlotFunction::CalculatePeriod(TChartSeries* source, double position, int first, int last) {
    AddFunctionXY(source->YIsMandatory, position, Calculate(source, first, last));
}

void TPlotFunction::AddPoints(TChartSeries* source) {
    // Returns at once when there is no source.
    if (Updating || !source || !parentSeries_) return;
    TList* sources = parentSeries_->DataSources;
    // With one source, an empty source adds nothing; otherwise the function runs over its
    // non-mandatory column.
    if (sources->Count() <= 1) {
        if (source->Count() > 0) DoCalculation(source, source->NotMandatoryList);
        return;
    }
    // With several sources, the longest series sets the point count: with counts 3 and 5, five
    // points are added.
    TChartSeries* driver = source;
    for (int i = 0; i < sources->Count(); ++i) {
        TChartSeries* candidate = AsSeries(sources->Items(i));
        if (candidate && candidate->Count() > driver->Count()) driver = candidate;
    }
    // The handlers of a new point may free the parent series, and this function with it.
    const TLifeline::TWatch self = Watch();
    for (int i = 0; i < driver->Count() && !self.Ended(); ++i) {
        double position = driver->NotMandatoryList->GetValue(i);
        // The value at each index combines every source through CalculateMany.
        double value = CalculateMany(sources, i);
        if (!driver->YIsMandatory) std::swap(position, value);
        // Labels come from the driving series.
        parentSeries_->AddXY(position, value, driver->GetXLabel(i), clDefault);
    }
}

void TPlotFunction::DoCalculation(TChartSeries* source, TChartValueList* column) {
    // A period of 0 yields one result over all points; any other period splits the points into
    // groups.
    if (period_ != 0)
        CalculateByPeriod(source, column);
    else
        CalculateAllPoints(source, column);
}

void TPlotFunction::CalculateAllPoints(TChartSeries* source, TChartValueList* column) {
    // Indexes -1, -1 ask for the result over every point.
    const double value = Calculate(source, -1, -1);
    if (!parentSeries_->SinglePointResult) {
        // Without a single-point result, the value is drawn flat from the column's minimum to its
        // maximum: column 1..9 and value 4 give (1, 4) and (9, 4).
        const double last = column->GetMaxValue();
        // The first point's handlers may free the parent series, and this function with it.
        if (!Survives([&] { AddFunctionXY(source->YIsMandatory, column->GetMinValue(), value); }))
            return;
        AddFunctionXY(source->YIsMandatory, last, value);
        return;
    }
    // A single point sits mid-range: minimum 2 and range 6 put it at 5. Here the parent's
    // orientation decides X and Y, not the source's.
    const double middle = column->GetMinValue() + column->Range() / 2;
    if (parentSeries_->YIsMandatory)
        parentSeries_->AddXY(middle, value);
    else
        parentSeries_->AddXY(value, middle);
}

int TPlotFunction::PeriodPoints() const {
    // A period beyond any count of points holds no full group.
    if (period_ >= INT_MAX) return INT_MAX;
    // The period is rounded, so 2.4 gives 2 and 0.4 gives 0, which throws.
    const long long points = Round(period_);
    if (points < 1) throw ChartException(PlotMsg_PeriodNoPoints);
    return static_cast<int>(points);
}

void TPlotFunction::CalculateByPeriod(TChartSeries* source, TChartValueList* column) {
    const bool byPoints = periodStyle_ == psNumPoints;
    const int points = byPoints ? PeriodPoints() : 0;
    const TDateTimeStep step = FindDateTimeStep(period_);
    const int n = source->Count();
    TChartAxis* axis = parentSeries_->GetHorizAxis();
    // The first range starts at the first point's position; this needs at least one point.
    double rangeStart = column->GetValue(0);
    int first = 0;
    // The handlers of a new point may free the parent series, and this function with it.
    const TLifeline::TWatch self = Watch();
    while (first <= n - 1 && !self.Ended()) {
        int last = first;
        double positionFirst, positionLast;
        bool holdsPoints = true;
        if (byPoints) {
            // The long long sum cannot overflow when points is INT_MAX. Example: 7 points with
            // period 3 give groups 0..2 and 3..5; the third group has last = min(8, 7) = 7, so it
            // adds nothing and the loop ends.
            last = static_cast<int>(Min<long long>(first + static_cast<long long>(points) - 1, n));
            positionFirst = column->GetValue(first);
            // A last that is out of range is never used, because such a group adds no point.
            positionLast = last < n ? column->GetValue(last) : 0;
        } else {
            positionFirst = rangeStart;
            const double previous = rangeStart;
            // With a horizontal axis, the axis moves the range start on; without one, the plain
            // date-time increment does.
            if (axis)
                axis->IncDecDateTime(true, rangeStart, period_, step);
            else
                PlotDateTimeIncrement(false, true, rangeStart, period_, step);
            // A period too small to move the range start on would repeat this range for ever.
            if (!(rangeStart > previous)) throw ChartException(PlotMsg_PeriodNoRange);
            // Just before the next range starts: a start of 2 and a period of 2 give 1.998.
            positionLast = rangeStart - period_ * 0.001;
            while (last < n - 1 && column->GetValue(last + 1) < rangeStart) ++last;
            // Example with positions 0, 1, 5 and period 2: range 0..2 takes points 0 and 1; range
            // 2..4 holds no point and gets value 0; range 4..6 takes point 2.
            holdsPoints = column->GetValue(first) < rangeStart;
        }
        if (last < n) {
            // With paCenter, the first range above is placed at (0 + 1.998) / 2 = 0.999.
            const double position = periodAlign_ == TFunctionPeriodAlign::paFirst  ? positionFirst
                                    : periodAlign_ == TFunctionPeriodAlign::paLast ? positionLast
                                                             : (positionFirst + positionLast) / 2;
            if (holdsPoints)
                CalculatePeriod(source, position, first, last);
            else
                AddFunctionXY(source->YIsMandatory, position, 0);
        }
        // An empty range leaves first where it is; only the range start moves on.
        if (holdsPoints) first = last + 1;
    }
}

TPlotMovingFunction::TPlotMovingFunction(TComponent* owner) : TPlotFunction(owner) {
    // Set directly, so the default period of one point is not validated and nothing is
    // recalculated.
    InternalSetPeriod(1);
}

void TPlotMovingFunction::DoCalculation(TChartSeries* source, TChartValueList* column) {
    // The period is always taken as a count of points here, whatever the period style.
    const int points = PeriodPoints();
    if (points > source->Count()) return;
    // The handlers of a new point may free the parent series, and this function with it.
    const TLifeline::TWatch self = Watch();
    // Example: 5 points with period 3 give results over 0..2, 1..3 and 2..4, placed at the
    // positions of points 2, 3 and 4.
    for (int i = points - 1; i < source->Count() && !self.Ended(); ++i)
        AddFunctionXY(source->YIsMandatory, column->GetValue(i),
                      Calculate(source, i - points + 1, i));
}

// ---------------------------------------------------------------------------------------------
// TPlotSeriesSource

// Closed as one being destroyed, which leaves the series' points alone here: the series then
// hears that its source is freed, and the chart clears it.
void TPlotSeriesSource::BeforeDestruction() {
    // Marked as destroying first, so the Close that follows does nothing and the series keeps its
    // points.
    Destroying();
    Close();
    TComponent::BeforeDestruction();
}

void TPlotSeriesSource::SetSeries(TChartSeries* series) {
    if (series == series_) return;
    // Closing clears the series, whose handlers may free this component.
    if (!Survives([this] { Close(); })) return;
    if (series_) {
        series_->RemoveFreeNotification(this);
        // Given another series, the source leaves the old one's list too: that series would no
        // longer hear that it is freed and would go on reading it.
        series_->RemoveDataSource(this);
    }
    // Set before SetDataSource, so the takeover step in InternalAddDataSource sees this series as
    // the source's own. The source stays closed until opened again.
    series_ = series;
    if (series) {
        series->FreeNotification(this);
        series->SetDataSource(this);
    }
}

void TPlotSeriesSource::SetActive(bool value) {
    if (value == active_) return;
    // Loading and clearing run the series' handlers, which may free this component.
    if (series_) {
        // Activation loads the points, except while loading; Loaded then refreshes them.
        if (value && !InState(csLoading)) {
            if (!Survives([this] { Load(); })) return;
        } else if (!value && !InState(csDestroying) && !series_->InState(csDestroying)) {
            if (!Survives([this] { series_->Clear(); })) return;
        }
    }
    // Skipped when this component was freed by the loading or clearing above.
    active_ = value;
}

void TPlotSeriesSource::Close() {
    // Does nothing while loading or destroying, so the series' points are left in place.
    if (!InState(csLoading) && !InState(csDestroying)) SetActive(false);
}

void TPlotSeriesSource::Refresh() {
    // Only an active source reloads.
    if (active_ && !InState(csLoading)) Load();
}

void TPlotSeriesSource::Loaded() {
    TComponent::Loaded();
    Refresh();
}

void TPlotSeriesSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The series' clearing is skipped here because that series is being destroyed.
    if (operation == opRemove && component == series_) SetSeries(nullptr);
}

bool TPlotSeriesSource::HasSeries(TChartSeries* series) const {
    TComponent* source = series ? series->GetDataSource() : nullptr;
    // Class names are compared, so an instance of a subclass does not count as this class.
    return source && source->ClassName() == ClassName();
}

// ---------------------------------------------------------------------------------------------
// Unit functions

TList* PlotSources() {
    // One shared list, created on the first call.
    static TList sources;
    return &sources;
}

AnsiString SeriesTitleOrName(TChartSeries* series) {
    if (!series->Title().IsEmpty()) return series->Title();
    if (!series->Name().IsEmpty()) return series->Name();
    TCustomAxisPanel* chart = series->ParentChart();
    if (!chart) return AnsiString();
    // Example: the third series, with no title and no name, gets PlotMsg_Series followed by 3.
    return PlotMsg_Series + PlotStr(chart->SeriesList->IndexOf(series) + 1);
}

void FillSeriesItems(TStrings* items, TCustomSeriesList* list, bool useTitles) {
    items->BeginUpdate();
    // TryFinally pairs EndUpdate with the BeginUpdate above. Items are appended to what is already
    // there, and series excluded from lists are skipped.
    TryFinally(
        [&] {
            for (int i = 0; i < list->Count(); ++i) {
                TChartSeries* series = list->Get(i);
                if (series->ExcludedFromLists) continue;
                items->AddObject(useTitles ? SeriesTitleOrName(series) : series->Name(), series);
            }
        },
        [items] { items->EndUpdate(); });
}

void ShowMessageUser(const AnsiString& text) {
    const UINT flags = MB_TASKMODAL | MB_ICONERROR;
    // An installed ShowMessageBox hook takes precedence; without one, the Windows message box is
    // shown with no owner window and an empty caption.
    if (Hooks().ShowMessageBox)
        Hooks().ShowMessageBox(text, AnsiString(), flags);
    else
        MessageBoxA(nullptr, text.c_str(), "", flags);
}
