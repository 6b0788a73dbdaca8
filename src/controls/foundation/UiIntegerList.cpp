/*
 * Keeps a list of integers as separately allocated int32_t cells behind a TList, with an optional
 * min..max range, an optional sorted mode and a duplicate policy (dupIgnore, dupError, dupAccept).
 * Values enter through Add or Insert. Both go through InsertNumber, which checks the range and the
 * dupIgnore rule before a cell is stored. In sorted mode, Find's binary search picks the insertion
 * point and QuickSort reorders the existing cells. The list streams itself as the filer properties
 * Min, Max and Integers. Reading back goes through Add, so the same rules apply to loaded values.
 */
#include "UiIntegerList.h"

#include <memory>
#include <vector>

#include "cl_except.h"
#include "cl_filer.h"

namespace {

const char* const SOutOfRange = "Value must be within %d..%d";
const char* const SBelowMinimum = "Unable to set new minimum value.\rList contains values below %d";
const char* const SAboveMaximum = "Unable to set new maximum value.\rList contains values above %d";

}  // namespace

// The list owns every cell it points to. Clear and Delete free them, and the destructor clears
// before deleting the TList so no cell is left behind.
TUiIntegerList::TUiIntegerList() : list_(new TList) {}

TUiIntegerList::~TUiIntegerList() {
    Clear();
    delete list_;
}

int TUiIntegerList::GetItem(int index) const { return *Cell(index); }

void TUiIntegerList::SetItem(int index, int value) {
    // The range is checked before the cell is written, so a rejected value leaves the item
    // unchanged.
    CheckRange(value);
    *Cell(index) = value;
}

void TUiIntegerList::CheckRange(int value) const {
    // Equal bounds switch the check off. With 0..0 any value passes; with 1..10, 11 throws.
    if (min_ != max_ && (value < min_ || value > max_))
        throw EOutOfRange::CreateFmt(SOutOfRange, min_, max_);
}

void TUiIntegerList::SetSorted(bool value) {
    if (value == sorted_) return;
    if (value) Sort();
    sorted_ = value;
}

void TUiIntegerList::SetMin(int value) {
    if (value == min_) return;
    // Every stored value is checked before anything changes, so a throw leaves min_ as it was.
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) < value) throw EOutOfRange::CreateFmt(SBelowMinimum, value);
    min_ = value;
    // A minimum above the maximum pulls the maximum up. Setting min 20 on 0..10 gives 20..20, and
    // equal bounds then disable range checking.
    if (max_ < min_) max_ = min_;
}

void TUiIntegerList::SetMax(int value) {
    if (value == max_) return;
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) > value) throw EOutOfRange::CreateFmt(SAboveMaximum, value);
    max_ = value;
    if (min_ > max_) min_ = max_;
}

// Binary search over a sorted list. On a miss, index is the insertion point: finding 4 in [1,3,5]
// gives 2. With dupAccept the search keeps going left, so index is the first equal item.
bool TUiIntegerList::Find(int value, int& index) const {
    bool found = false;
    int lo = 0, hi = GetCount() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (GetItem(mid) < value) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (GetItem(mid) == value) {
                found = true;
                // Setting lo to mid makes lo exceed hi, which ends the loop with index at the
                // match just seen.
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

void TUiIntegerList::Sort() {
    // Sorting happens only while the flag is still false. SetSorted sorts first and sets the flag
    // after.
    if (!sorted_ && GetCount() > 1) QuickSort(0, GetCount() - 1);
}

void TUiIntegerList::QuickSort(int left, int right) {
    // The pivot is the middle value. Exchange swaps the cell pointers in list_, not the integers.
    const int pivot = GetItem((left + right) / 2);
    int i = left, j = right;
    do {
        while (GetItem(i) < pivot) ++i;
        while (GetItem(j) > pivot) --j;
        if (i <= j) list_->Exchange(i++, j--);
    } while (i <= j);
    if (left < j) QuickSort(left, j);
    if (i < right) QuickSort(i, right);
}

int TUiIntegerList::Add(int value) {
    int index = GetCount();
    // An unsorted list appends at the end. A sorted one inserts where Find points; with dupAccept
    // that is before the first equal value.
    if (sorted_ && Find(value, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EListError(SDuplicateString);
    }
    InsertNumber(index, value);
    return index;
}

// The values are taken first: a list added to itself would otherwise grow under the loop for
// ever (with dupAccept) or move its values while they are read (sorted).
void TUiIntegerList::AddIntegers(TUiIntegerList* list) {
    std::vector<int> values;
    values.reserve(list->GetCount());
    for (int i = 0; i < list->GetCount(); ++i) values.push_back(list->GetItem(i));
    for (int value : values) Add(value);
}

void TUiIntegerList::Clear() {
    // Cells are freed before the pointers to them are dropped.
    for (int i = 0; i < GetCount(); ++i) delete Cell(i);
    list_->Clear();
}

void TUiIntegerList::Delete(int index) {
    // The cell is fetched first because once the entry is removed, the index no longer reaches it.
    int32_t* cell = Cell(index);
    list_->Delete(index);
    delete cell;
}

void TUiIntegerList::Exchange(int index1, int index2) { list_->Exchange(index1, index2); }

void TUiIntegerList::Move(int currentIndex, int newIndex) { list_->Move(currentIndex, newIndex); }

int TUiIntegerList::IndexOf(int value) const {
    // A sorted list uses Find; otherwise a linear scan returns the first match.
    if (sorted_) {
        int index;
        return Find(value, index) ? index : -1;
    }
    for (int i = 0; i < GetCount(); ++i)
        if (GetItem(i) == value) return i;
    return -1;
}

void TUiIntegerList::Insert(int index, int value) {
    // An explicit position could break the sorted order, so Insert refuses while sorted.
    if (sorted_) throw EListError(SSortedListError);
    if (index < 0 || index > GetCount()) throw EListError::CreateFmt(SListIndexError, index);
    InsertNumber(index, value);
}

void TUiIntegerList::InsertNumber(int index, int value) {
    CheckRange(value);
    // dupIgnore applies even when unsorted, through IndexOf's linear scan.
    if (duplicates_ == dupIgnore && IndexOf(value) >= 0) return;
    // The cell is the list's only once inserted: an index the list refuses frees it.
    auto cell = std::make_unique<int32_t>(value);
    list_->Insert(index, cell.get());
    cell.release();
}

bool TUiIntegerList::Equals(TUiIntegerList* list) const {
    // The comparison is order-sensitive: [1,2] and [2,1] differ.
    if (list->GetCount() != GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (list->GetItem(i) != GetItem(i)) return false;
    return true;
}

void TUiIntegerList::Assign(TPersistent* source) {
    // Cleared first, a list assigned to itself would lose every value: it keeps them.
    if (source == this) return;
    if (source && source->InheritsFrom(TUiIntegerList::StaticClass())) {
        Clear();
        AddIntegers(static_cast<TUiIntegerList*>(source));
        return;
    }
    TPersistent::Assign(source);
}

void TUiIntegerList::DefineProperties(TFiler* filer) {
    // Min and Max are written only when non-zero. They are read straight into the fields, skipping
    // SetMin and SetMax checks. They are defined before Integers.
    filer->DefineProperty("Min", [this](TReader* reader) { min_ = reader->ReadInteger(); },
                          [this](TWriter* writer) { writer->WriteInteger(min_); }, min_ != 0);
    filer->DefineProperty("Max", [this](TReader* reader) { max_ = reader->ReadInteger(); },
                          [this](TWriter* writer) { writer->WriteInteger(max_); }, max_ != 0);
    filer->DefineProperty("Integers", [this](TReader* reader) { ReadIntegers(reader); },
                          [this](TWriter* writer) { WriteIntegers(writer); },
                          StoreIntegers(filer));
}

bool TUiIntegerList::StoreIntegers(TFiler* filer) {
    TPersistent* ancestor = filer->Ancestor();
    // With no ancestor, only a non-empty list is stored. An ancestor of another class always
    // stores; an equal ancestor list stores nothing.
    if (!ancestor) return GetCount() > 0;
    if (!ancestor->InheritsFrom(TUiIntegerList::StaticClass())) return true;
    return !static_cast<TUiIntegerList*>(ancestor)->Equals(this);
}

void TUiIntegerList::ReadIntegers(TReader* reader) {
    // Each read value passes through Add, so range, sorting and duplicate rules apply.
    Clear();
    reader->ReadListBegin();
    while (!reader->EndOfList()) Add(reader->ReadInteger());
    reader->ReadListEnd();
}

void TUiIntegerList::WriteIntegers(TWriter* writer) {
    writer->WriteListBegin();
    for (int i = 0; i < GetCount(); ++i) writer->WriteInteger(GetItem(i));
    writer->WriteListEnd();
}
