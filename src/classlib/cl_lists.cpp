/*
 * Implements the pointer list and its locked form, the abstract string list, the stored string
 * list, and the owning collection. TStrings builds Put, Move, Exchange, text and comma parsing,
 * and streaming from a few virtual primitives: Get, GetCount, Insert, Delete and the object
 * accessors. It brackets batches in BeginUpdate/EndUpdate so that SetUpdateState fires on the
 * outermost pair only. TStringList turns each primitive into a Changing/Changed pair that stays
 * silent while an update is open. Collection items join and leave through the collection's private
 * InsertItem and RemoveItem, which keep items_, IDs and notifications in step.
 */
#include "cl_lists.h"

#include <algorithm>

#include "cl_filer.h"
#include "cl_sort.h"
#include "cl_streams.h"
#include "cl_sys.h"

namespace {

// Empty strings go out bare, so an empty item is written as nothing between commas. Any character
// up to space, a comma or a quote forces quoting.
bool NeedsQuotes(const AnsiString& s) {
    if (s.IsEmpty()) return false;
    for (int i = 1; i <= s.Length(); ++i)
        if (static_cast<unsigned char>(s[i]) <= ' ' || s[i] == ',' || s[i] == '"') return true;
    return false;
}

// Doubles each inner quote: a"b becomes "a""b".
AnsiString Quoted(const AnsiString& s) {
    AnsiString result("\"");
    for (int i = 1; i <= s.Length(); ++i) {
        if (s[i] == '"') result += '"';
        result += s[i];
    }
    return result + '"';
}

// Reads one comma-text item starting at `pos` (1-based); leaves `pos` after its delimiter.
// `lastWasEmpty` tells that a delimiter ended the text, leaving one more, empty item.
AnsiString NextCommaItem(const AnsiString& text, int& pos, bool& lastWasEmpty) {
    const int length = text.Length();
    AnsiString item;
    // A quoted item runs to its closing quote, and a doubled quote stands for one. Text directly
    // after the closing quote, up to a comma or blank, is appended unquoted, so "ab"cd reads as
    // abcd.
    if (pos <= length && text[pos] == '"') {
        ++pos;
        while (pos <= length) {
            if (text[pos] == '"') {
                // The pos < length test guards the look-ahead at text[pos + 1].
                if (pos < length && text[pos + 1] == '"') {
                    item += '"';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            item += text[pos++];
        }
        while (pos <= length && text[pos] != ',' && static_cast<unsigned char>(text[pos]) > ' ')
            item += text[pos++];
    } else {
        // An unquoted item stops at a comma or at any character up to space, so blanks split
        // items: a b gives two items.
        while (pos <= length && text[pos] != ',' && static_cast<unsigned char>(text[pos]) > ' ')
            item += text[pos++];
    }
    while (pos <= length && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
    // Only one comma is consumed, so a,,b yields an empty middle item. A comma that is the text's
    // last character sets lastWasEmpty, because the caller's loop stops at the end: a, gives a and
    // an empty string.
    if (pos <= length && text[pos] == ',') {
        lastWasEmpty = ++pos > length;
        while (pos <= length && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
    }
    return item;
}

}  // namespace

// ---- TList ----

void TList::CheckIndex(int index) const { CheckListIndex(index, Count()); }

// Null items are stored but never notified; Insert, Delete and SetItem do the same.
int TList::Add(void* item) {
    items_.push_back(item);
    if (item) Notify(item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > Count()) ListIndexError(index);
    items_.insert(items_.begin() + index, item);
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index) {
    CheckIndex(index);
    void* item = items_[index];
    items_.erase(items_.begin() + index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* item) {
    const int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

// Unlike Remove, which goes through Delete and reports lnDeleted, this erases directly and reports
// lnExtracted, also for a null entry that IndexOf finds.
void* TList::Extract(void* item) {
    const int index = IndexOf(item);
    if (index < 0) return nullptr;
    items_.erase(items_.begin() + index);
    Notify(item, lnExtracted);
    return item;
}

int TList::IndexOf(void* item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// Growing pads with nulls and notifies nothing. Shrinking deletes from the end one by one, so each
// dropped non-null item gets lnDeleted.
void TList::SetCount(int count) {
    if (count < 0) ListCountError(count);
    if (count > Count()) {
        items_.resize(count, nullptr);
        return;
    }
    for (int i = Count() - 1; i >= count; --i) Delete(i);
}

// reserve never shrinks, so a smaller capacity that passes the check leaves the storage as it is.
void TList::SetCapacity(int capacity) {
    if (capacity < Count())
        throw EListError("List capacity out of bounds (" + IntToStr(capacity) + ")");
    items_.reserve(capacity);
}

void* TList::Items(int index) const {
    CheckIndex(index);
    return items_[index];
}

// Storing the same pointer again sends nothing. Otherwise the old item is reported deleted before
// the new one is reported added.
void TList::SetItem(int index, void* item) {
    CheckIndex(index);
    void* old = items_[index];
    if (old == item) return;
    items_[index] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

// Goes through SetCount so every non-null item is notified, then releases the storage.
void TList::Clear() {
    SetCount(0);
    items_.shrink_to_fit();
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(items_[index1], items_[index2]);
}

// Both indices are checked against the current count before the erase. Moving index 0 to 2 in
// [a,b,c] erases a, giving [b,c], then inserts it at 2: [b,c,a].
void TList::Move(int currentIndex, int newIndex) {
    if (currentIndex == newIndex) return;
    CheckIndex(currentIndex);
    CheckIndex(newIndex);
    void* item = items_[currentIndex];
    items_.erase(items_.begin() + currentIndex);
    items_.insert(items_.begin() + newIndex, item);
}

// Drops null entries without notifying.
void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void TList::Sort(const TListSortCompare& compare) {
    // The three-way result becomes a less-than predicate.
    SortWithinBounds(items_, [&](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::Assign(const TList& source) {
    Clear();
    for (void* item : source.items_) Add(item);
}

// ---- TThreadList ----

void TThreadList::Add(void* item) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // With dupIgnore or dupError, the linear duplicate check and the add run under one lock, so
    // two threads cannot both add the same item.
    if (duplicates_ != dupAccept && list_.IndexOf(item) >= 0) {
        if (duplicates_ == dupError) throw EListError("Duplicates not allowed");
        return;
    }
    list_.Add(item);
}

void TThreadList::Remove(void* item) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    list_.Remove(item);
}

void TThreadList::Clear() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    list_.Clear();
}

// Returns with the mutex held, so each LockList needs a matching UnlockList on the same thread.
// Because the mutex is recursive, that thread may still call Add, Remove or Clear in between.
TList* TThreadList::LockList() {
    lock_.lock();
    return &list_;
}

void TThreadList::UnlockList() { lock_.unlock(); }

// ---- TStrings ----

void TStrings::IndexError(int index) { throw EStringListError(ListIndexErrorText(index)); }

// Replaces by deleting and re-inserting while keeping the object; the update bracket lets
// SetUpdateState see one change.
void TStrings::Put(int index, const AnsiString& s) {
    TObject* object = GetObject(index);
    BeginUpdate();
    Delete(index);
    InsertObject(index, s, object);
    EndUpdate();
}

// With the default PutObject, which does nothing, the object is dropped.
void TStrings::InsertObject(int index, const AnsiString& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

// Appends by inserting at GetCount(); TStringList overrides this to honour sorting.
int TStrings::Add(const AnsiString& s) {
    const int index = GetCount();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const AnsiString& s, TObject* object) {
    const int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(TStrings* strings) {
    BeginUpdate();
    for (int i = 0; i < strings->GetCount(); ++i)
        AddObject(strings->Get(i), strings->GetObject(i));
    EndUpdate();
}

void TStrings::Assign(TPersistent* source) {
    auto* strings = dynamic_cast<TStrings*>(source);
    if (!strings) {
        TPersistent::Assign(source);
        return;
    }
    // Without this return, Clear would empty the source before it is copied.
    if (strings == this) return;
    BeginUpdate();
    Clear();
    AddStrings(strings);
    EndUpdate();
}

void TStrings::DefineProperties(TFiler* filer) {
    filer->DefineProperty(
        "Strings",
        [this](TReader* reader) {
            // All strings are read before anything is cleared, so a read error leaves the old
            // items. EndUpdate runs on both paths to keep the update count balanced.
            std::vector<AnsiString> lines;
            reader->ReadListBegin();
            while (!reader->EndOfList()) lines.push_back(reader->ReadString());
            reader->ReadListEnd();
            BeginUpdate();
            try {
                Clear();
                for (const AnsiString& line : lines) Add(line);
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
        },
        [this](TWriter* writer) {
            writer->WriteListBegin();
            for (int i = 0; i < GetCount(); ++i) writer->WriteString(Get(i));
            writer->WriteListEnd();
        },
        GetCount() > 0);
}

void TStrings::BeginUpdate() {
    if (updateCount_ == 0) SetUpdateState(true);
    ++updateCount_;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes negative.
    if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

int TStrings::CompareStrings(const AnsiString& s1, const AnsiString& s2) const {
    return CompareText(s1, s2);
}

// Linear, and uses the virtual CompareStrings so a subclass's case rule applies.
int TStrings::IndexOf(const AnsiString& s) const {
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const AnsiString& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        const AnsiString s = Get(i);
        // Pos is 1-based and gives 0 when '=' is absent. A line without '=' never matches, while a
        // line starting with '=' matches the empty name.
        const int separator = s.Pos("=");
        if (separator > 0 && CompareStrings(s.SubString(1, separator - 1), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

AnsiString TStrings::Names(int index) const {
    const AnsiString s = Get(index);
    const int separator = s.Pos("=");
    return separator > 0 ? s.SubString(1, separator - 1) : AnsiString();
}

AnsiString TStrings::Values(const AnsiString& name) const {
    const int index = IndexOfName(name);
    return index >= 0 ? ValueFromIndex(index) : AnsiString();
}

void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
    const int index = IndexOfName(name);
    // An empty value deletes the first matching entry, or does nothing when there is none.
    // Otherwise that entry is replaced through Put, or a new line is appended.
    if (value.IsEmpty()) {
        if (index >= 0) Delete(index);
        return;
    }
    if (index >= 0)
        Put(index, name + "=" + value);
    else
        Add(name + "=" + value);
}

AnsiString TStrings::ValueFromIndex(int index) const {
    const AnsiString s = Get(index);
    const int separator = s.Pos("=");
    // Only the first '=' separates the name from the value, so a=b=c has the value b=c.
    return separator > 0 ? s.SubString(separator + 1, s.Length()) : AnsiString();
}

AnsiString TStrings::GetTextStr() const {
    AnsiString text;
    for (int i = 0; i < GetCount(); ++i) text += Get(i) + "\r\n";
    return text;
}

// Empty text gives no lines, and a final line break adds no empty line. a CR LF b LF gives a and
// b, while a LF LF b gives a, an empty line and b.
void TStrings::SetTextStr(const AnsiString& text) {
    BeginUpdate();
    Clear();
    const std::string& bytes = text.str();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        Add(AnsiString(bytes.substr(start, end - start)));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    EndUpdate();
}

// A list holding one empty string comes out as empty text, which SetCommaText reads back as no
// items.
AnsiString TStrings::CommaText() const {
    AnsiString text;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0) text += ',';
        const AnsiString s = Get(i);
        text += NeedsQuotes(s) ? Quoted(s) : s;
    }
    return text;
}

void TStrings::SetCommaText(const AnsiString& text) {
    BeginUpdate();
    Clear();
    int pos = 1;
    while (pos <= text.Length() && static_cast<unsigned char>(text[pos]) <= ' ') ++pos;
    bool lastWasEmpty = false;
    while (pos <= text.Length()) Add(NextCommaItem(text, pos, lastWasEmpty));
    if (lastWasEmpty) Add("");
    EndUpdate();
}

// Both places are checked before anything changes: a new place outside the list would lose the
// entry on its way, and an index error inside the update would leave the list updating for good.
void TStrings::Move(int currentIndex, int newIndex) {
    if (currentIndex == newIndex) return;
    const AnsiString s = Get(currentIndex);
    TObject* object = GetObject(currentIndex);
    if (newIndex < 0 || newIndex >= GetCount()) IndexError(newIndex);
    InUpdate([&] {
        Delete(currentIndex);
        InsertObject(newIndex, s, object);
    });
}

void TStrings::Exchange(int index1, int index2) {
    const AnsiString s1 = Get(index1), s2 = Get(index2);
    TObject* object1 = GetObject(index1);
    TObject* object2 = GetObject(index2);
    // Put keeps each slot's object, so the objects are swapped with separate PutObject calls.
    InUpdate([&] {
        Put(index1, s2);
        PutObject(index1, object2);
        Put(index2, s1);
        PutObject(index2, object1);
    });
}

void TStrings::InUpdate(const std::function<void()>& work) {
    BeginUpdate();
    // TryFinally runs EndUpdate even when work throws, keeping the update count balanced.
    TryFinally(work, [this] { EndUpdate(); });
}

bool TStrings::Equals(TStrings* strings) const {
    if (GetCount() != strings->GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != strings->Get(i)) return false;
    return true;
}

void TStrings::LoadFromStream(TStream* stream) {
    // Reads from the current position to the end. A stream at or past its end gives an empty list.
    const int64_t size = stream->Size() - stream->Position();
    std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (!bytes.empty()) stream->ReadBuffer(&bytes[0], static_cast<int>(bytes.size()));
    SetTextStr(AnsiString(std::move(bytes)));
}

void TStrings::SaveToStream(TStream* stream) const {
    const AnsiString text = GetTextStr();
    stream->WriteBuffer(text.c_str(), text.Length());
}

void TStrings::LoadFromFile(const AnsiString& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::SaveToFile(const AnsiString& fileName) const {
    const AnsiString text = GetTextStr();
    WriteFileWhole(fileName, text.c_str(), static_cast<size_t>(text.Length()));
}

// ---- TStringList ----

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) IndexError(index);
}

void TStringList::CheckUnsorted() const {
    if (sorted_) throw EStringListError("Operation not allowed on sorted list");
}

void TStringList::Changed() {
    // Events fire only outside an update; the batch is reported through SetUpdateState instead.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

// BeginUpdate calls this while the count is still 0, and EndUpdate calls it after the count drops
// to 0. So OnChanging fires once as the outermost update opens, and OnChange once as it closes.
void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const AnsiString& s1, const AnsiString& s2) const {
    return caseSensitive_ ? CompareStr(s1, s2) : CompareText(s1, s2);
}

AnsiString TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[index].text;
}

// Replaces the text in place and keeps the object. It is refused on a sorted list, since new text
// could break the order Find relies on.
void TStringList::Put(int index, const AnsiString& s) {
    CheckUnsorted();
    CheckIndex(index);
    Changing();
    items_[index].text = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[index].object;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[index].object = object;
    Changed();
}

void TStringList::InsertItem(int index, const AnsiString& s, TObject* object) {
    Changing();
    // Callers check the index first, except AddObject, whose index comes from GetCount or Find and
    // is always a valid insertion place.
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const AnsiString& s, TObject* object) {
    CheckUnsorted();
    if (index < 0 || index > GetCount()) IndexError(index);
    InsertItem(index, s, object);
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // An empty list sends no events.
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

int TStringList::Add(const AnsiString& s) { return AddObject(s, nullptr); }

int TStringList::AddObject(const AnsiString& s, TObject* object) {
    int index = GetCount();
    // On a sorted list, Find sets index. With dupIgnore, that is an equal entry's index, which is
    // returned unchanged. With dupAccept, it is the place of the first equal entry, so the new
    // string goes in front of its equals. Unsorted lists append at GetCount().
    if (sorted_ && Find(s, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EStringListError("Duplicates not allowed");
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[index1], items_[index2]);
    Changed();
}

int TStringList::IndexOf(const AnsiString& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const AnsiString& s, int& index) const {
    // Searches the current order with CompareStrings. Without dupAccept, the first equal hit ends
    // the loop, because low = middle exceeds high. With dupAccept, the search keeps narrowing left
    // to the first equal. For [a,b,b,c] and b: middle 1 is equal, so high becomes 0; middle 0 is
    // less, so low becomes 1; index is 1.
    int low = 0, high = GetCount() - 1;
    bool found = false;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int comparison = CompareStrings(items_[middle].text, s);
        if (comparison < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (comparison == 0) {
                found = true;
                if (duplicates_ != dupAccept) low = middle;
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort() {
    // Uses the list's own CompareStrings, so the case rule set by SetCaseSensitive applies.
    CustomSort([](TStringList* list, int a, int b) {
        return list->CompareStrings(list->items_[a].text, list->items_[b].text);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    if (GetCount() < 2) return;
    Changing();
    // Sort a permutation so that the comparison sees the list's current indices.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // SortWithinBounds is stable, so equal strings keep their relative order.
    SortWithinBounds(order, [&](int a, int b) { return compare(this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[i]);
    items_.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // Turning sorting on sorts at once so Find's binary search holds; turning it off keeps the
    // current order.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    // When StoreChanged reports a change, a sorted list is re-sorted, since the old order may not
    // hold under the new comparison.
    if (StoreChanged(caseSensitive_, caseSensitive) && sorted_) Sort();
}

// ---- TCollection ----

TCollection::TCollection(const TMetaClass* itemClass) : itemClass_(itemClass) {}

TCollection::~TCollection() {
    // With the count at 1, freeing the items triggers no Update. Clear's own Begin/EndUpdate pair
    // leaves it at 1 again.
    updateCount_ = 1;
    Clear();
}

TCollectionItem* TCollection::Add() {
    // Add never touches items_ itself; the created item joins through its constructor's
    // SetCollection call. An object that is not a collection item is freed before EInvalidCast is
    // raised.
    TObject* object = itemClass_->Create(this);
    auto* item = dynamic_cast<TCollectionItem*>(object);
    if (!item) {
        TObject::Free(object);
        throw EInvalidCast(itemClass_->ClassName() + " is not a collection item class");
    }
    return item;
}

TCollectionItem* TCollection::Insert(int index) {
    // index may equal Count(). The item is added at the end and then moved; SetIndex does nothing
    // when it is already in place.
    CheckListIndex(index, Count() + 1);
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

// Freeing the item unlinks it, since its destructor calls SetCollection(nullptr).
void TCollection::Delete(int index) { Items(index)->Free(); }

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    while (!items_.empty()) items_.back()->Free();
    EndUpdate();
}

TCollectionItem* TCollection::Items(int index) const { return ListItem(items_, index); }

void TCollection::SetItem(int index, TCollectionItem* value) { Items(index)->Assign(value); }

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* item : items_)
        if (item->ID() == id) return item;
    return nullptr;
}

void TCollection::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCollection*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this) return;
    BeginUpdate();
    Clear();
    // Each new item is of this collection's item class, and Assign then copies the matching source
    // item into it.
    for (TCollectionItem* item : other->items_) Add()->Assign(item);
    EndUpdate();
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
    // A single Update(nullptr) follows the outermost EndUpdate and covers every change made
    // inside.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // IDs come from a per-collection counter that only grows, so an ID is not reused within the
    // collection after deletes. An item moved into another collection gets a new ID there.
    item->id_ = nextID_++;
    Notify(item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    // cnExtracting goes out while the item is still in items_.
    Notify(item, cnExtracting);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    Changed();
}

void TCollection::MoveItem(TCollectionItem* item, int newIndex) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    items_.insert(items_.begin() + newIndex, item);
    Changed();
}

void TCollection::ItemChanged(TCollectionItem* item) {
    // Inside an update, the item's change is folded into the Update(nullptr) that EndUpdate sends.
    if (updateCount_ == 0) Update(item);
}

// ---- TCollectionItem ----

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::BeforeDestruction() {
    // cnDeleting is sent while the item is still linked, then the item leaves, and RemoveItem
    // sends cnExtracting. By the destructor, SetCollection(nullptr) finds nothing to do.
    if (collection_) collection_->Notify(this, cnDeleting);
    SetCollection(nullptr);
}

void TCollectionItem::SetCollection(TCollection* collection) {
    // The old collection is left before the new one is joined, so an item is never in two; null
    // only removes it.
    if (collection == collection_) return;
    if (collection_) collection_->RemoveItem(this);
    if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    // Linear search. While collection_ is set the item is in items_, so the result is a valid
    // index.
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
    if (!collection_ || index == Index()) return;
    CheckListIndex(index, collection_->Count());
    collection_->MoveItem(this, index);
}

void TCollectionItem::Changed(bool allItems) {
    // Passing null tells Update that every item may have changed.
    if (collection_) collection_->ItemChanged(allItems ? nullptr : this);
}
