#include "PlotSeries.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotSources.h"
#include "Plotconst.h"

using namespace Plotconst;

// ---------------------------------------------------------------------------------------------
// TCustomChartElement

TCustomChartElement::TCustomChartElement(TComponent* owner) : TComponent(owner) {
    brush_ = new TChartBrush(ChangeHandler());
    pen_ = CreateChartPen();
}

TCustomChartElement::~TCustomChartElement() {
    TObject::Free(pen_);
    TObject::Free(brush_);
}

// The element leaves its chart before its pen and brush go (the destructor frees them): the
// chart's listeners hear of the removal and may still read them.
void TCustomChartElement::BeforeDestruction() {
    SetParentChart(nullptr);
    TComponent::BeforeDestruction();
}

void TCustomChartElement::UsePen(TChartPen* pen) {
    TObject::Free(pen_);
    pen_ = pen;
    pen_->OnChange = ChangeHandler();
}

void TCustomChartElement::UseBrush(TChartBrush* brush) {
    TObject::Free(brush_);
    brush_ = brush;
    brush_->OnChange = ChangeHandler();
}

void TCustomChartElement::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomChartElement*>(source);
    if (!other) {
        TComponent::Assign(source);
        return;
    }
    active_ = other->active_;
    brush_->Assign(other->brush_);
    pen_->Assign(other->pen_);
    SetTag(other->Tag());
}

void TCustomChartElement::SetActive(bool value) { SetBooleanProperty(active_, value); }

TComponent* TCustomChartElement::GetParentComponent() const { return parentChart_; }

void TCustomChartElement::SetParentComponent(TComponent* component) {
    if (auto* chart = dynamic_cast<TCustomAxisPanel*>(component)) SetParentChart(chart);
}

void TCustomChartElement::Repaint() {
    if (parentChart_) parentChart_->Invalidate();
}

void TCustomChartElement::SetBooleanProperty(bool& field, bool value) {
    if (StoreChanged(field, value)) Repaint();
}

void TCustomChartElement::SetColorProperty(TColor& field, TColor value) {
    if (StoreChanged(field, value)) Repaint();
}

void TCustomChartElement::SetDoubleProperty(double& field, double value) {
    if (StoreChanged(field, value)) Repaint();
}

void TCustomChartElement::SetIntegerProperty(int& field, int value) {
    if (StoreChanged(field, value)) Repaint();
}

void TCustomChartElement::SetStringProperty(AnsiString& field, const AnsiString& value) {
    if (StoreChanged(field, value)) Repaint();
}

// ---------------------------------------------------------------------------------------------
// TCustomChartSeries

void TCustomChartSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomChartSeries*>(source)) {
        showInLegend_ = other->showInLegend_;
        title_ = other->title_;
        Style = other->Style;
        Identifier = other->Identifier;
    }
    TCustomChartElement::Assign(source);
}

void TCustomChartSeries::SetTitle(const AnsiString& value) {
    SetStringProperty(title_, value);
    NotifyChange(seChangeTitle);
}

void TCustomChartSeries::SetActive(bool value) {
    TCustomChartElement::SetActive(value);
    NotifyChange(seChangeActive);
}

bool TCustomChartSeries::NotifyChange(TChartSeriesEvent event) {
    TCustomAxisPanel* chart = ParentChart();
    if (chart && !Survives([&] {
            chart->BroadcastSeriesEvent(dynamic_cast<TChartSeries*>(this), event);
        }))
        return false;
    RepaintDesigner();
    return true;
}

void TCustomChartSeries::Removed() { TCustomChartElement::SetParentChart(nullptr); }

void TCustomChartSeries::GalleryChanged3D(bool value) {
    if (ParentChart()) ParentChart()->SetView3D(value);
}

void TCustomChartSeries::RepaintDesigner() {
    if (ParentChart() && ParentChart()->Designer) ParentChart()->Designer->Repaint();
}

bool TCustomChartSeries::SameClass(TCustomChartSeries* other) const {
    return InheritsFrom(other->ClassType()) || other->InheritsFrom(ClassType());
}

// ---------------------------------------------------------------------------------------------
// Series lists and groups

void TCustomSeriesList::ClearValues() {
    // A series' clear handler may free series, or the chart with this list.
    ForEachRemaining(*this, [](TChartSeries* series) { series->Clear(); });
}

TSeriesGroup::TSeriesGroup(TCollection* collection)
    : TCollectionItem(collection), series_(new TCustomSeriesList) {}

TSeriesGroup::~TSeriesGroup() { TObject::Free(series_); }

TSeriesGroupActive TSeriesGroup::GetActive() const {
    int active = 0;
    for (int i = 0; i < series_->Count(); ++i)
        if (series_->Get(i)->Active()) ++active;
    if (active == series_->Count()) return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive value) {
    if (value == gaSome || value == GetActive()) return;
    // The series' listeners may free series, or the chart with this group.
    ForEachRemaining(*series_,
                     [value](TChartSeries* series) { series->SetActive(value == gaYes); });
}

void TSeriesGroup::SetSeries(TCustomSeriesList* list) { series_->Assign(*list); }

namespace {

// A group streams its name and its series by name, the series only when it holds one.
const bool seriesGroupPropertiesRegistered = [] {
    using G = TSeriesGroup;
    const TMetaClass* group = G::StaticClass();
    RegisterProperty(group, StringProperty<G>("Name", &G::Name, &G::Name));
    TPropertyInfo series;
    series.Name = "Series";
    series.Kind = pkComponentList;
    series.GetComponents = [](TObject* o) {
        const TCustomSeriesList* list = static_cast<G*>(o)->Series();
        std::vector<TComponent*> components;
        for (int i = 0; i < list->Count(); ++i) components.push_back(list->Get(i));
        return components;
    };
    series.SetComponents = [](TObject* o, const std::vector<TComponent*>& components) {
        TCustomSeriesList* list = static_cast<G*>(o)->Series();
        list->Clear();
        for (TComponent* component : components) list->Add(CheckedCast<TChartSeries>(component));
    };
    series.IsStored = [](TObject* o) { return static_cast<G*>(o)->IsSeriesStored(); };
    RegisterProperty(group, series);
    return true;
}();

}  // namespace

int TSeriesGroups::Contains(TChartSeries* series) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Series()->IndexOf(series) >= 0) return i;
    return -1;
}

TChartSeriesList::~TChartSeriesList() { TObject::Free(groups_); }

TSeriesGroup* TChartSeriesList::AddGroup(const AnsiString& name) {
    auto* group = static_cast<TSeriesGroup*>(groups_->Add());
    group->Name = name;
    return group;
}

bool TChartSeriesList::GetAllActive() const {
    for (int i = 0; i < Count(); ++i)
        if (!Get(i)->Active()) return false;
    return true;
}

void TChartSeriesList::SetAllActive(bool value) {
    // As a group's: the listeners may free series, or the chart with this list.
    ForEachRemaining(*this, [value](TChartSeries* series) { series->SetActive(value); });
}

// ---------------------------------------------------------------------------------------------
// TLabelsList

AnsiString TLabelsList::GetLabel(int index) const {
    return index >= 0 && index < Count() ? labels_[index] : AnsiString();
}

void TLabelsList::PadTo(int count) {
    if (count > Count()) labels_.resize(static_cast<size_t>(count));
}

void TLabelsList::SetLabel(int index, const AnsiString& text) {
    // Before the list there is no entry to write or clear, whatever the text.
    if (index < 0) ListIndexError(index);
    if (text.IsEmpty()) {
        // Past the end of the list nothing happens, not even a repaint: there is no entry.
        if (index >= Count()) return;
        labels_[index] = AnsiString();
    } else {
        // Padded up to the index, the list counts one more: an int must hold that count.
        CheckListIndex(index, INT_MAX);
        PadTo(index + 1);
        labels_[index] = text;
    }
    Series->Repaint();
}

void TLabelsList::InsertLabel(int index, const AnsiString& text) {
    // A negative index would insert before the list's storage.
    if (index < 0) ListIndexError(index);
    if (text.IsEmpty() && labels_.empty()) return;
    PadTo(index);
    labels_.insert(labels_.begin() + index, text);
}

void TLabelsList::DeleteLabel(int index) {
    // A negative index would erase before the list's storage.
    if (index < 0) ListIndexError(index);
    // Past its end the list holds no entry to delete.
    if (index < Count()) labels_.erase(labels_.begin() + index);
}

int TLabelsList::IndexOfLabel(const AnsiString& text, bool caseSensitive) const {
    const AnsiString wanted = caseSensitive ? text : UpperCase(text);
    for (int i = 0; i < Count(); ++i)
        if ((caseSensitive ? labels_[i] : UpperCase(labels_[i])) == wanted) return i;
    return -1;
}

void TLabelsList::Assign(const TLabelsList& other) {
    Clear();
    for (int i = 0; i < other.Count(); ++i) InsertLabel(i, other.GetLabel(i));
}

void TLabelsList::Exchange(int index1, int index2) {
    if (index1 < 0 || index2 < 0) return;
    if (GetLabel(index1).IsEmpty() && GetLabel(index2).IsEmpty()) return;
    CheckListIndex(Max(index1, index2), INT_MAX);
    PadTo(Max(index1, index2) + 1);
    std::swap(labels_[index1], labels_[index2]);
}

// ---------------------------------------------------------------------------------------------
// TChartSeries: life

TChartSeries::TChartSeries(TComponent* owner) : TCustomChartSeries(owner), LabelList(this) {
    ValueLists = new TChartValueLists;
    XValues = new TChartValueList(this, PlotMsg_ValuesX);
    XValues->SetOrder(loAscending);
    YValues = new TChartValueList(this, PlotMsg_ValuesY);
    MandatoryList = YValues;
    NotMandatoryList = XValues;
    marks_ = new TSeriesMarks(this);
    DataSources = new TDataSourcesList(this);
    LinkedSeries = new TCustomSeriesList;
    percentFormat_ = PlotMsg_DefPercentFormat;
    valueFormat_ = PlotMsg_DefValueFormat;
}

TChartSeries::~TChartSeries() {
    TObject::Free(LinkedSeries);
    TObject::Free(DataSources);
    TObject::Free(ValueLists);
    delete pointColors_;
    TObject::Free(marks_);
}

void TChartSeries::BeforeDestruction() {
    if (TPlotFunction* function = std::exchange(SeriesFunction, nullptr)) TObject::Free(function);
    RemoveAllLinkedSeries();
    // The followers hear the clear while they still follow this series (leaving their lists
    // unlinks them); then each forgets it and refills from its next source, if any.
    Clear();
    while (LinkedSeries->Count() > 0) {
        TChartSeries* follower = LinkedSeries->Get(0);
        follower->DataSources->Remove(this);
        LinkedSeries->Remove(follower);
    }
    LinkedSeries->Clear();
    // A data source the series owns goes with its other owned components, when the component
    // base frees them below.
    TCustomChartSeries::BeforeDestruction();
}

void TChartSeries::Notification(TComponent* component, TOperation operation) {
    TCustomChartSeries::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == SeriesFunction)
        SeriesFunction = nullptr;
    else if (DataSources->IndexOf(component) >= 0) {
        if (component == GetDataSource()) InternalRemoveDataSource(component);
        // Whatever is still listed of a freed source leaves the list, so that nothing reads it
        // afterwards: a further source, or any while this series is being destroyed too.
        if (DataSources->IndexOf(component) >= 0) RemoveDataSource(component);
    }
}

void TChartSeries::SetParentChart(TCustomAxisPanel* chart) {
    if (chart == ParentChart()) return;
    // The old chart's listeners hear of the removal and may free the series.
    if (TCustomAxisPanel* old = ParentChart(); old && !Survives([&] { old->RemoveSeries(this); }))
        return;
    TCustomChartSeries::SetParentChart(chart);
    marks_->SetParent(chart);
    if (chart) chart->InternalAddSeries(this);
}

void TChartSeries::Added() {
    TCustomChartSeries::Added();
    if (seriesColor_ == clDefault) {
        const TColor color = ParentChart()->GetFreeSeriesColor(true, nullptr);
        if (!Survives([&] { ChangeInternalColor(color); }) || !NotifyColorChanged()) return;
    }
    RecalcGetAxis();
    CheckDataSource();
}

void TChartSeries::Removed() {
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->Cursor() == Cursor) chart->SetCursor(chart->SavedCursor);
    RemoveAllLinkedSeries();
    TCustomChartSeries::Removed();
}

// ---------------------------------------------------------------------------------------------
// Adding points

int TChartSeries::AddXY(double x, double y, const AnsiString& label, TColor color) {
    XValues->PendingValue = x;
    YValues->PendingValue = y;
    if (!AcceptsNewPoint()) return -1;
    const int index = XValues->AddChartValue();
    YValues->InsertChartValue(index, y);
    for (int i = 2; i < ValueLists->Count(); ++i) {
        TChartValueList* list = ValueLists->Get(i);
        list->InsertChartValue(index, list->PendingValue);
    }
    if (pointColors_) {
        pointColors_->insert(
            pointColors_->begin() + Min(index, static_cast<int>(pointColors_->size())), color);
    } else if (color != clDefault) {
        GrowColors();
        (*pointColors_)[index] = color;
    }
    if (!label.IsEmpty() || LabelList.Count() > 0) LabelList.InsertLabel(index, label);
    if (UpdateCount == 0) NotifyNewValue(this, index);
    return index;
}

// A handler that frees the series refuses the point: nothing of the series is touched after it.
bool TChartSeries::AcceptsNewPoint() {
    // Run from a copy: freeing the series frees its handler too.
    const TSeriesOnBeforeAdd handler = OnBeforeAdd;
    if (!handler) return true;
    bool accepted = false;
    return Survives([&] { accepted = handler(this); }) && accepted;
}

int TChartSeries::Add(double value, const AnsiString& label, TColor color) {
    return YIsMandatory ? AddXY(Count(), value, label, color) : AddXY(value, Count(), label, color);
}

int TChartSeries::AddX(double value, const AnsiString& label, TColor color) {
    return AddXY(value, XValues->Count(), label, color);
}

int TChartSeries::AddY(double value, const AnsiString& label, TColor color) {
    return AddXY(XValues->Count(), value, label, color);
}

int TChartSeries::AddNull(double value) { return Add(value, AnsiString(), clNone); }

int TChartSeries::AddNull(const AnsiString& label) { return Add(0, label, clNone); }

int TChartSeries::AddNullXY(double x, double y, const AnsiString& label) {
    return AddXY(x, y, label, clNone);
}

// The number of points added: those OnBeforeAdd refuses do not count.
int TChartSeries::AddArray(const double* values, int lastIndex) {
    int added = 0;
    WithinUpdate([&] {
        // A handler that frees the series ends the adding.
        const TLifeline::TWatch watch = Watch();
        for (int i = 0; i <= lastIndex && !watch.Ended(); ++i)
            if (Add(values[i]) != -1) ++added;
    });
    return added;
}

// ---------------------------------------------------------------------------------------------
// Deleting

void TChartSeries::Delete(int index) {
    if (index < 0 || index >= Count())
        throw ChartException(PlotMsg_SeriesDelete, index, Count() - 1);
    for (int i = 0; i < ValueLists->Count(); ++i) ValueLists->Get(i)->Delete(index);
    if (pointColors_ && index < static_cast<int>(pointColors_->size()))
        pointColors_->erase(pointColors_->begin() + index);
    LabelList.DeleteLabel(index);
    marks_->Positions().Delete(index);
    marks_->Items().Delete(index);
    // A follower may free this series on the way.
    if (!Survives([&] { NotifyValue(veDelete, index); })) return;
    if (Active()) Repaint();
}

void TChartSeries::DeleteColors(int start, int quantity) {
    if (!pointColors_) return;
    const int size = static_cast<int>(pointColors_->size());
    if (start < size)
        pointColors_->erase(pointColors_->begin() + start,
                            pointColors_->begin() + Min(start + quantity, size));
    if (pointColors_->empty()) {
        delete pointColors_;
        pointColors_ = nullptr;
    }
}

void TChartSeries::Delete(int start, int quantity, bool removeGap) {
    CheckDeleteRange(start, quantity, Count());
    if (start >= Count()) return;
    for (int i = 0; i < ValueLists->Count(); ++i) ValueLists->Get(i)->Delete(start, quantity);
    DeleteColors(start, quantity);
    for (int i = 0; i < quantity; ++i) LabelList.DeleteLabel(start);
    marks_->Positions().Delete(start, quantity);
    for (int i = 0; i < quantity; ++i) marks_->Items().Delete(start);
    // No single point: dependants that follow deletions rebuild from the series (and may free
    // it on the way).
    if (!Survives([this] { NotifyValue(veDelete, -1); })) return;
    if (Active()) Repaint();
    if (removeGap) NotMandatoryList->FillSequence();
}

void TChartSeries::Clear() {
    FirstValueIndex = LastValueIndex = -1;
    ClearLists();
    if (!RunHandler(this, OnClearValues, this)) return;
    if (!Survives([this] { NotifyValue(veClear, 0); })) return;
    if (SeriesFunction) SeriesFunction->Clear();
    if (Active() && ParentChart() && !ParentChart()->InState(csDestroying)) Repaint();
}

void TChartSeries::ClearLists() {
    for (int i = 0; i < ValueLists->Count(); ++i) ValueLists->Get(i)->ClearValues();
    delete pointColors_;
    pointColors_ = nullptr;
    LabelList.Clear();
    marks_->Clear();
}

// ---------------------------------------------------------------------------------------------
// Batching and notices

void TChartSeries::EndUpdate() {
    if (UpdateCount == 0) return;
    if (--UpdateCount == 0) RefreshSeries();
}

// The handlers and followers reached from here may free the series: nothing of it is touched
// after them then.
void TChartSeries::RefreshSeries() {
    if (!Survives([this] { NotifyValue(veRefresh, 0); })) return;
    if (ParentChart()) ParentChart()->BroadcastSeriesEvent(this, seDataChanged);
}

void TChartSeries::NotifyNewValue(TChartSeries* sender, int valueIndex) {
    if (AnnounceNewValue(sender, valueIndex) && Active()) Repaint();
}

bool TChartSeries::AnnounceNewValue(TChartSeries* sender, int valueIndex) {
    return RunHandler(this, OnAfterAdd, sender, valueIndex) &&
           Survives([&] { NotifyValue(veAdd, valueIndex); });
}

// A follower may free itself, another one or this series: only those still following hear of
// the change.
void TChartSeries::NotifyValue(TValueEvent event, int valueIndex) {
    if (UpdateCount > 0 || !LinkedSeries) return;
    const TLifeline::TWatch self = Watch();
    for (const auto& [linked, watch] : WatchedItems(*LinkedSeries)) {
        if (self.Ended()) return;
        if (watch.Ended() || LinkedSeries->IndexOf(linked) < 0) continue;
        const TSeriesRecalcOptions& triggers = linked->RecalcTriggers;
        switch (event) {
            case veClear:
                if (triggers.count(rOnClear)) linked->Clear();
                break;
            // A function's points depend on all of the source's: it waits for a refresh.
            case veAdd:
                if (triggers.count(rOnInsert) && !linked->SeriesFunction)
                    linked->AddedValue(this, valueIndex);
                break;
            case veDelete:
                if (triggers.count(rOnDelete) && !linked->SeriesFunction)
                    linked->DeletedValue(this, valueIndex);
                break;
            case veRefresh:
                linked->AddValues(this);
                break;
            case veModify:
                if (triggers.count(rOnModify)) linked->AddValues(this);
                break;
        }
    }
}

void TChartSeries::CheckDataSource() {
    if (UpdateCount == 0 && ParentChart()) ParentChart()->CheckDatasource(this);
}

// ---------------------------------------------------------------------------------------------
// Following a source series

void TChartSeries::AddValues(TChartSeries* source) {
    // The handlers on the way (the clear's, each point's) may free this series or the source.
    const TLifeline::TWatch from = source->Watch();
    WithinUpdate([&] {
        if (!Survives([this] { Clear(); }) || from.Ended()) return;
        if (SeriesFunction) {
            XValues->SetDateTime(source->XValues->DateTime());
            YValues->SetDateTime(source->YValues->DateTime());
            SeriesFunction->AddPoints(source);
            return;
        }
        if (!IsValidSourceOf(source)) return;
        const TLifeline::TWatch self = Watch();
        for (int i = 0; !self.Ended() && !from.Ended() && i < source->Count(); ++i)
            AddedValue(source, i);
    });
}

void TChartSeries::AddedValue(TChartSeries* source, int valueIndex) {
    const int index = AddChartValue(source, valueIndex);
    const TColor color = source->InternalColor(valueIndex);
    // A colour list of this series always gets the entry (the automatic colour when the source
    // has none there), so that the colours after the new point stay with their points.
    if (pointColors_)
        pointColors_->insert(
            pointColors_->begin() + Min(index, static_cast<int>(pointColors_->size())), color);
    else if (color != clDefault)
        SetValueColor(index, color);
    const AnsiString label = source->LabelList.GetLabel(valueIndex);
    // A follower that has labels gets an entry also for a point without one, so that the
    // labels after the new point stay with their points.
    if (!label.IsEmpty() || LabelList.Count() > 0) LabelList.InsertLabel(index, label);
    NotifyNewValue(this, index);
}

int TChartSeries::AddChartValue(TChartSeries* source, int valueIndex) {
    double x = source->XValues->GetValue(valueIndex);
    double y = source->YValues->GetValue(valueIndex);
    if (YIsMandatory != source->YIsMandatory) std::swap(x, y);
    const int index = XValues->AddChartValue(x);
    YValues->InsertChartValue(index, y);
    for (int j = 2; j < ValueLists->Count(); ++j) {
        const double value =
            j < source->ValueLists->Count() ? source->ValueLists->Get(j)->GetValue(valueIndex) : 0;
        ValueLists->Get(j)->InsertChartValue(index, value);
    }
    return index;
}

void TChartSeries::DeletedValue(TChartSeries* source, int valueIndex) {
    // A range deletion names no single point: the series is filled again from its source.
    if (valueIndex < 0)
        AddValues(source);
    else
        Delete(valueIndex);
}

void TChartSeries::AddLinkedSeries(TChartSeries* series) {
    if (LinkedSeries->IndexOf(series) < 0) LinkedSeries->Add(series);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* series) { LinkedSeries->Remove(series); }

void TChartSeries::RemoveAllLinkedSeries() {
    for (int i = 0; i < DataSources->Count(); ++i)
        if (auto* source =
                dynamic_cast<TChartSeries*>(static_cast<TObject*>(DataSources->Items(i))))
            source->RemoveLinkedSeries(this);
}

TComponent* TChartSeries::GetDataSource() const {
    return DataSources->Count() > 0 ? static_cast<TComponent*>(DataSources->Items(0)) : nullptr;
}

void TChartSeries::SwapValueIndex(int index1, int index2) {
    // Each list's exchange tells the followers, whose handlers may free this series.
    const TLifeline::TWatch self = Watch();
    for (int i = 0; i < ValueLists->Count(); ++i) {
        ValueLists->Get(i)->Exchange(index1, index2);
        if (self.Ended()) return;
    }
    if (pointColors_) {
        const size_t needed = static_cast<size_t>(Max(index1, index2)) + 1;
        if (pointColors_->size() < needed) pointColors_->resize(needed, clDefault);
        std::swap((*pointColors_)[index1], (*pointColors_)[index2]);
    }
    if (LabelList.Count() > 0) LabelList.Exchange(index1, index2);
}

// Once the series is gone the sort runs out without touching it.
void TChartSeries::SortPoints(int count, const std::function<int(int, int)>& compare) {
    const TLifeline::TWatch self = Watch();
    PlotSort(
        0, count - 1, [&](int a, int b) { return self.Ended() ? 0 : compare(a, b); },
        [&](int a, int b) {
            if (!self.Ended()) SwapValueIndex(a, b);
        });
}

// ---------------------------------------------------------------------------------------------
// Values, colours and labels

void TChartSeries::SetXValue(int index, double value) {
    XValues->WriteValue(index, value);
    Repaint();
}

void TChartSeries::SetYValue(int index, double value) {
    YValues->WriteValue(index, value);
    Repaint();
}

void TChartSeries::SetNull(int index, bool value) {
    SetValueColor(index, value ? clNone : clDefault);
}

TColor TChartSeries::InternalColor(int index) const {
    if (!pointColors_ || index < 0 || index >= static_cast<int>(pointColors_->size()))
        return clDefault;
    return (*pointColors_)[index];
}

TColor TChartSeries::GetValueColor(int index) {
    const TColor own = InternalColor(index);
    if (own != clDefault) return own;
    if (!colorEachPoint_) return GetSeriesColor();
    return ParentChart() ? ParentChart()->GetDefaultColor(index) : ::GetDefaultColor(index);
}

void TChartSeries::GrowColors() {
    pointColors_ = new std::vector<TColor>(static_cast<size_t>(Count()), clDefault);
}

void TChartSeries::SetValueColor(int index, TColor color) {
    // Checked, though callers are trusted with the index: a colour outside the points would be
    // written outside the colour list.
    CheckListIndex(index, Count());
    if (!pointColors_) {
        if (color == clDefault) return;
        GrowColors();
    }
    if (index >= static_cast<int>(pointColors_->size()))
        pointColors_->resize(static_cast<size_t>(index) + 1, clDefault);
    (*pointColors_)[index] = color;
    Repaint();
}

void TChartSeries::ColorRange(TChartValueList* list, double from, double to, TColor color) {
    for (int i = 0; i < Count(); ++i) {
        const double value = list->GetValue(i);
        if (value >= from && value <= to && !IsNull(i)) SetValueColor(i, color);
    }
    Repaint();
}

void TChartSeries::SetSeriesColor(TColor color) {
    if (seriesColor_ == clDefault && color == AutomaticColor) return;
    SetColorProperty(seriesColor_, color);
    // Back to automatic: the last colour stays the one drawn.
    if (color != clDefault) AutomaticColor = color;
    NotifyColorChanged();
}

void TChartSeries::ChangeInternalColor(TColor color) {
    AutomaticColor = color;
    SetSeriesColor(color);
}

bool TChartSeries::NotifyColorChanged() { return NotifyChange(seChangeColor); }

bool TChartSeries::IsValueFormatStored() const { return valueFormat_ != PlotMsg_DefValueFormat; }

bool TChartSeries::IsPercentFormatStored() const {
    return percentFormat_ != PlotMsg_DefPercentFormat;
}

void TChartSeries::SetMarks(TSeriesMarks* marks) { marks_->Assign(marks); }
