/*
 * Implements a series column as a vector of doubles whose first valueCount_ entries are used; the
 * rest is room, added PlotDefaultCapacity entries at a time. Each change to the values calls
 * Changed, which only marks the statistics stale; the getters recompute minimum, maximum and
 * totals on demand. Adding honours Order by shifting later entries one place back, while SetValue,
 * Exchange and FillSequence also tell the owner series. Sorting is left to the owner, which moves
 * whole points using this column's comparison.
 */
#include "PlotValueList.h"

#include <algorithm>
#include <cmath>

#include "PlotProcs.h"
#include "PlotPublished.h"
#include "PlotSeries.h"
#include "cl_filer.h"
#include "cl_number.h"

int PlotDefaultCapacity = 1000;

namespace {

const char* const kSourceName = "TeEngine";

[[noreturn]] void AssertionFailure(const AnsiString& text) {
    // Every assertion here carries this unit's source name.
    throw EAssertionFailed(text, kSourceName);
}

}  // namespace

void CheckDeleteRange(int start, int quantity, int count) {
    // A negative start or quantity passes the count check and would move entries from before
    // the array: it is refused first.
    if (start < 0 || quantity < 0)
        AssertionFailure("Start and quantity of data to delete must not be negative.");
    // Added in 64 bits: a quantity up to the largest int would wrap past the check.
    if (static_cast<long long>(start) + quantity - 1 >= count)
        AssertionFailure("Quantity of data to delete must be less than Count.");
}

TChartValueList::TChartValueList(TChartSeries* owner, const AnsiString& name)
    : name_(name), ownerSeries_(owner) {
    // The column is registered with its owner first, and ClearValues then leaves it empty with
    // statistics stale.
    owner->ValueLists->Add(this);
    ClearValues();
}

TChartValueList::~TChartValueList() { ClearValues(); }

void TChartValueList::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TChartValueList*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    order_ = other->order_;
    dateTime_ = other->dateTime_;
    valueSource_ = other->valueSource_;
}

void TChartValueList::ThrowIndexError(int index) { throw EListError(SListIndexError, index); }

void TChartValueList::GrowIfFull() {
    // The step is a global anyone may set: one below 1 would leave no room for the new value,
    // so the array then grows by one entry.
    if (valueCount_ == Capacity())
        valueArray_.resize(valueArray_.size() +
                           static_cast<size_t>(std::max(1, PlotDefaultCapacity)));
}

int TChartValueList::AddChartValue(double value) {
    PendingValue = value;
    return AddChartValue();
}

int TChartValueList::AddChartValue() {
    const double v = PendingValue;
    const int n = valueCount_;
    int index = n;
    // A value that keeps the order goes at the end. Otherwise the scan walks back past every
    // greater entry (ascending) or smaller entry (descending), so equal values go after those
    // already there. Example: ascending 1, 3, 5 with 4 stops at i = 1, index 2.
    const bool inOrder = n == 0 || (order_ == loAscending && v >= valueArray_[n - 1]) ||
                         (order_ == loDescending && v <= valueArray_[n - 1]);
    if (order_ != loNone && !inOrder) {
        int i = n - 1;
        if (order_ == loAscending)
            while (i >= 0 && valueArray_[i] > v) --i;
        else
            while (i >= 0 && valueArray_[i] < v) --i;
        index = i + 1;
    }
    // Growing comes before the shift, which writes one entry past the old count.
    GrowIfFull();
    std::copy_backward(valueArray_.begin() + index, valueArray_.begin() + n,
                       valueArray_.begin() + n + 1);
    valueArray_[index] = v;
    ++valueCount_;
    Changed();
    return index;
}

void TChartValueList::ClearValues() {
    valueCount_ = 0;
    // Swapping with an empty vector frees the storage, so capacity drops to 0 and the next add
    // grows again.
    std::vector<double>().swap(valueArray_);
    Changed();
}

void TChartValueList::InsertChartValue(int index, double value) {
    if (index < 0 || index > valueCount_) throw EListError(SListIndexError, index);
    GrowIfFull();
    std::copy_backward(valueArray_.begin() + index, valueArray_.begin() + valueCount_,
                       valueArray_.begin() + valueCount_ + 1);
    valueArray_[index] = value;
    ++valueCount_;
    Changed();
}

void TChartValueList::Delete(int index) {
    CheckIndex(index);
    std::copy(valueArray_.begin() + index + 1, valueArray_.begin() + valueCount_,
              valueArray_.begin() + index);
    --valueCount_;
    Changed();
}

void TChartValueList::Delete(int start, int quantity) {
    CheckDeleteRange(start, quantity, valueCount_);
    // Example: start 2, quantity 3 on 10 entries moves entries 5..9 to 2..6 and leaves count 7.
    std::copy(valueArray_.begin() + start + quantity, valueArray_.begin() + valueCount_,
              valueArray_.begin() + start);
    valueCount_ -= quantity;
    Changed();
}

void TChartValueList::SetValue(int index, double value) {
    CheckIndex(index);
    valueArray_[index] = value;
    Changed();
    ownerSeries_->NotifyValue(veModify, index);
}

void TChartValueList::WriteValue(int index, double value) {
    CheckIndex(index);
    valueArray_[index] = value;
    Changed();
}

int TChartValueList::GetCount() const {
    if (valueCount_ > Capacity())
        AssertionFailure("ValueList Count (" + IntToStr(valueCount_) +
                         ") greater than array length (" + IntToStr(Capacity()) + ").");
    return valueCount_;
}

void TChartValueList::SetCount(int count) {
    if (count < 0) AssertionFailure("ValueList Count must be greater than zero.");
    // A count past the array is refused here already, with the text GetCount would give: the
    // entries it claims do not exist.
    if (count > Capacity())
        AssertionFailure("ValueList Count (" + IntToStr(count) + ") greater than array length (" +
                         IntToStr(Capacity()) + ").");
    // The array is left as it is: entries between the old and new count keep whatever the array
    // holds.
    valueCount_ = count;
    Changed();
}

int TChartValueList::Locate(double value, int first, int last) const {
    // A range reaching past the used entries is searched where it holds entries.
    first = std::max(first, 0);
    // An empty column gives last = -1, so the loop does not run and the result is -1.
    last = std::min(last, valueCount_ - 1);
    for (int i = first; i <= last; ++i)
        if (valueArray_[i] == value) return i;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Statistics

void TChartValueList::CutCountToCapacity() {
    // Keeps the statistics scan inside the array.
    if (valueCount_ > Capacity()) valueCount_ = Capacity();
}

void TChartValueList::RecalcStats() {
    CutCountToCapacity();
    if (valueCount_ > 0) {
        RecalcStats(0);
        return;
    }
    // An empty column has all statistics 0.
    cachedMax_ = cachedMin_ = cachedTotal_ = cachedTotalAbs_ = 0;
    statisticsStale_ = false;
}

void TChartValueList::RecalcStats(int start) {
    CutCountToCapacity();
    // A start of 0 seeds min, max and totals from the first entry. A later start adds to the
    // cached values, which must already cover the entries before it.
    if (valueCount_ > 0 && start == 0) {
        const double v = valueArray_[0];
        cachedMin_ = cachedMax_ = cachedTotal_ = v;
        cachedTotalAbs_ = std::fabs(v);
        start = 1;
    }
    for (int i = std::max(start, 0); i < valueCount_; ++i) {
        const double v = valueArray_[i];
        // The else-if suffices once min and max start from a real entry: a value below the minimum
        // cannot also exceed the maximum.
        if (v < cachedMin_)
            cachedMin_ = v;
        else if (v > cachedMax_)
            cachedMax_ = v;
        cachedTotal_ += v;
        cachedTotalAbs_ += std::fabs(v);
    }
    statisticsStale_ = false;
}

double TChartValueList::GetMaxValue() {
    if (statisticsStale_) RecalcStats();
    return cachedMax_;
}

double TChartValueList::GetMinValue() {
    if (statisticsStale_) RecalcStats();
    return cachedMin_;
}

double TChartValueList::GetTotal() {
    if (statisticsStale_) RecalcStats();
    return cachedTotal_;
}

double TChartValueList::GetTotalABS() {
    if (statisticsStale_) RecalcStats();
    return cachedTotalAbs_;
}

void TChartValueList::SetTotalABS(double value) {
    // Recomputes first, so the set total is not overwritten at the next read; it lasts until the
    // next change marks the statistics stale.
    if (statisticsStale_) RecalcStats();
    cachedTotalAbs_ = value;
}

// ---------------------------------------------------------------------------------------------
// Whole-column operations

void TChartValueList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(valueArray_[index1], valueArray_[index2]);
    Changed();
    // Only index1 is reported to the owner.
    ownerSeries_->NotifyValue(veModify, index1);
}

void TChartValueList::FillSequence() {
    for (int i = 0; i < valueCount_; ++i) valueArray_[i] = i;
    Changed();
    ownerSeries_->NotifyValue(veModify, 0);
}

void TChartValueList::Scroll() {
    if (valueCount_ == 0) return;
    // No Changed: the same values in another order leave minimum, maximum and totals as they are.
    // Example: 1, 2, 3 becomes 2, 3, 1.
    std::rotate(valueArray_.begin(), valueArray_.begin() + 1, valueArray_.begin() + valueCount_);
}

int TChartValueList::CompareValueIndex(int index1, int index2) const {
    const double a = GetValue(index1), b = GetValue(index2);
    const int result = a < b ? -1 : (a > b ? 1 : 0);
    // Negating for descending lets one ascending sort serve both orders.
    return order_ == loDescending ? -result : result;
}

void TChartValueList::Sort() {
    if (order_ == loNone) return;
    // The owner reorders whole points, so every column stays aligned with this one; a column
    // without order leaves the series unsorted.
    ownerSeries_->SortPoints(valueCount_, [this](int a, int b) { return CompareValueIndex(a, b); });
}

AnsiString TChartValueList::ToString(int index) const { return FloatToStr(GetValue(index)); }

// ---------------------------------------------------------------------------------------------
// Properties

void TChartValueList::SetDateTime(bool value) {
    ownerSeries_->SetBooleanProperty(dateTime_, value);
}

void TChartValueList::InitDateTime(bool value) {
    dateTime_ = value;
    // Sets the default as well, so IsDateStored stays false until SetDateTime changes the value.
    defaultDateTime_ = value;
}

void TChartValueList::SetValueSource(const AnsiString& name) {
    // Only a changed name makes the owner recheck its data source.
    if (StoreChanged(valueSource_, name)) ownerSeries_->CheckDataSource();
}

// ---------------------------------------------------------------------------------------------
// TChartValueLists

void TChartValueLists::Clear() {
    // Each column is freed before the list forgets it.
    for (int i = 0; i < Count(); ++i) TObject::Free(Get(i));
    TList::Clear();
}

// ---------------------------------------------------------------------------------------------
// Streaming

namespace {

// The value list's published properties, for the component streams.
const bool valueListPropertiesRegistered = [] {
    using V = TChartValueList;
    const TMetaClass* list = V::StaticClass();
    RegisterProperty(list, StoredWhen<V>(OrdinalProperty<V>("DateTime", pkBool, &V::DateTime,
                                                            &V::SetDateTime),
                                         [](V* v) { return v->IsDateStored(); }));
    RegisterProperty(list, StringProperty<V>("Name", &V::Name, &V::SetName));
    // Always stored: the empty default never matches.
    TPropertyInfo order = EnumProperty<V>("Order", &V::Order, &V::SetOrder,
                                          {"loNone", "loAscending", "loDescending"}, loNone);
    order.DefaultText = AnsiString();
    RegisterProperty(list, order);
    RegisterProperty(list, StringProperty<V>("ValueSource", &V::ValueSource, &V::SetValueSource));
    return true;
}();

}  // namespace
