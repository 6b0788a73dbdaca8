/*
 * Holds the tab records the strip is drawn from, the list that owns them, two colour sets that
 * repaint their owner on change, and caches of tab regions and text sizes. TUiTabDataList owns its
 * records: SetItem, Delete, Clear and the destructor free them, and Assign copies records rather
 * than sharing them. The region cache keeps the newest entry first and trims from the end once it
 * goes past its capacity. The text cache keeps the first size stored for each string.
 */
#include "UiTabData.h"

#include "UiTabs.h"

// Message texts for tab control errors; SetCapacity below raises the first of them.
const char* const SUiTabCapacity = "Capacity must be -1 (to cache all regions) or > 0";
const char* const SUiTabSaveDC = "Error saving device context";
const char* const SUiTabCreateRegion = "Error creating region";
const char* const SUiTabShapePoints = "Incorrect number of points in tab shape";
const char* const SUiTabPageIndex =
    "%d is an invalid PageIndex value. PageIndex must be between 0 and %d";
const char* const SUiTabSheetVisible = "You cannot change the Visible property of a page";

namespace {

// Registers each colour with the default its field is expected to hold, for both the tab and the
// text colour sets.
const bool tabColorPropertiesRegistered = [] {
    using T = TUiTabColors;
    RegisterColors<T>(T::StaticClass(),
                      {{"HighlightBar", &T::HighlightBar, &T::SetHighlightBar, clHighlight},
                       {"Shadow", &T::Shadow, &T::SetShadow, clBtnFace},
                       {"Unselected", &T::Unselected, &T::SetUnselected, clWindow}});
    using X = TUiTextColors;
    RegisterColors<X>(
        X::StaticClass(),
        {{"DisabledHighlight", &X::DisabledHighlight, &X::SetDisabledHighlight, clBtnHighlight},
         {"DisabledShadow", &X::DisabledShadow, &X::SetDisabledShadow, clBtnShadow},
         {"Selected", &X::Selected, &X::SetSelected, clBtnText},
         {"Unselected", &X::Unselected, &X::SetUnselected, clBtnText}});
    return true;
}();

}  // namespace

// Copies all seven fields from another record; a source of any other kind goes to the base class.
void TUiTabData::Assign(TPersistent* source) {
    auto* data = dynamic_cast<TUiTabData*>(source);
    if (!data) {
        TPersistent::Assign(source);
        return;
    }
    Caption = data->Caption;
    DisabledIndex = data->DisabledIndex;
    ImageIndex = data->ImageIndex;
    Color = data->Color;
    Enabled = data->Enabled;
    Visible = data->Visible;
    Hint = data->Hint;
}

TUiTabDataList::~TUiTabDataList() { Clear(); }

TUiTabData* TUiTabDataList::GetItem(int index) const {
    return static_cast<TUiTabData*>(list_.Items(index));
}

void TUiTabDataList::SetItem(int index, TUiTabData* item) {
    TUiTabData* old = GetItem(index);
    // The record already in its place stays: freeing it would leave the list holding a freed one.
    if (old == item) return;
    delete old;
    list_.SetItem(index, item);
}

void TUiTabDataList::Delete(int index) {
    delete GetItem(index);
    list_.Delete(index);
}

int TUiTabDataList::Remove(TUiTabData* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

void TUiTabDataList::Clear() {
    // Every record is deleted before the list is emptied, so no pointer to a record may be kept
    // once it is cleared.
    for (int i = 0; i < GetCount(); ++i) delete GetItem(i);
    list_.Clear();
}

void TUiTabDataList::Move(int currentIndex, int newIndex) {
    if (currentIndex != newIndex) list_.Move(currentIndex, newIndex);
}

void TUiTabDataList::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiTabDataList*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // The list is emptied and then filled with new copies, leaving the source with its own
    // records.
    Clear();
    for (int i = 0; i < other->GetCount(); ++i) {
        auto* data = new TUiTabData;
        data->Assign(other->GetItem(i));
        Add(data);
    }
}

void TUiTabColors::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiTabColors*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetHighlightBar(other->highlightBar_);
    SetShadow(other->shadow_);
    SetUnselected(other->unselected_);
}

// The owner is repainted only when the colour actually changes and an owner is set; a colour set
// without an owner just stores the value.
void TUiTabColors::Change(TColor& field, TColor value) {
    if (StoreChanged(field, value) && owner_) owner_->InvalidateControl();
}

void TUiTextColors::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiTextColors*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetDisabledHighlight(other->disabledHighlight_);
    SetDisabledShadow(other->disabledShadow_);
    SetSelected(other->selected_);
    SetUnselected(other->unselected_);
}

void TUiTextColors::Change(TColor& field, TColor value) {
    if (StoreChanged(field, value) && owner_) owner_->InvalidateControl();
}

// The item takes over the region handle and frees the one it held before, unless the same handle
// is passed again.
void TUiTabRegionCacheItem::AssignRegion(HRGN region) {
    if (CachedRegion && CachedRegion != region) DeleteObject(CachedRegion);
    CachedRegion = region;
}

TUiTabRegionCacheItem* TUiTabRegionCache::Item(int index) const {
    return static_cast<TUiTabRegionCacheItem*>(items_.Items(index));
}

// Looks for an exact match on the rectangle by searching every entry in turn.
HRGN TUiTabRegionCache::Find(const TRect& rect) const {
    for (int i = 0; i < items_.Count(); ++i)
        if (Item(i)->CachedRect == rect) return Item(i)->CachedRegion;
    return nullptr;
}

// A rectangle already cached just moves its entry to the front, and the region passed in is
// neither stored nor freed here. Otherwise the new entry goes first; with capacity 2 and entries
// [A,B], adding C gives [C,A,B] and then drops B.
void TUiTabRegionCache::Add(const TRect& rect, HRGN region) {
    if (HRGN cached = Find(rect)) {
        for (int i = 0; i < items_.Count(); ++i) {
            if (Item(i)->CachedRegion == cached) {
                items_.Move(i, 0);
                return;
            }
        }
    }
    auto* item = new TUiTabRegionCacheItem;
    item->CachedRect = rect;
    item->AssignRegion(region);
    items_.Insert(0, item);
    if (capacity_ != -1 && items_.Count() > capacity_) DeleteLast();
}

void TUiTabRegionCache::DeleteLast() {
    delete Item(items_.Count() - 1);
    items_.Delete(items_.Count() - 1);
}

void TUiTabRegionCache::Clear() {
    while (items_.Count() > 0) DeleteLast();
}

// -1 means no limit, and 0 or anything below -1 throws. When a smaller limit is set, the entries
// at the end are dropped: going from 5 to 2 with 4 entries removes the two oldest.
void TUiTabRegionCache::SetCapacity(int value) {
    if (value < -1 || value == 0) throw EUiTabControlError(SUiTabCapacity);
    if (!StoreChanged(capacity_, value)) return;
    if (capacity_ == -1) return;
    while (items_.Count() > capacity_) DeleteLast();
}

// Only the first size stored for a string is kept; later calls with the same text are ignored.
void TUiTextExtentCache::Add(const AnsiString& text, const TSize& extent) {
    if (items_.IndexOf(text) >= 0) return;
    auto* item = new TUiTextExtentCacheItem;
    item->MeasuredSize = extent;
    items_.AddObject(text, item);
}

// When the text is missing, returns false and leaves extent as it was.
bool TUiTextExtentCache::Find(const AnsiString& text, TSize& extent) const {
    const int index = items_.IndexOf(text);
    if (index < 0) return false;
    extent = static_cast<TUiTextExtentCacheItem*>(items_.Objects(index))->MeasuredSize;
    return true;
}

void TUiTextExtentCache::Clear() {
    for (int i = 0; i < items_.Count(); ++i) delete items_.Objects(i);
    items_.Clear();
}
