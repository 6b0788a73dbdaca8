// Pointer lists, string lists and collections: order, errors, texts and change events.
#include "cl_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "cl_streams.h"
#include "no_order_comparisons.h"
#include "temp_folder.h"

namespace {

// Runs the action and returns the message text of the first exception of type E that it throws, or
// "no exception" if the action returns normally. An exception of any other type is not caught here
// and reaches the test, so a wrong error class fails the test instead of yielding a mismatched
// text.
template <class E, class F> std::string MessageOf(F action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message().str();
    }
    return "no exception";
}

// Copies each entry by index, 0 to Count()-1, into plain std::strings so that gtest can compare
// whole lists and print them when they differ.
std::vector<std::string> Lines(const TStrings& strings) {
    std::vector<std::string> lines;
    for (int i = 0; i < strings.Count(); ++i) lines.push_back(strings[i].str());
    return lines;
}

// Records each Notify call as "<action> <text>" and reads every item as a std::string. Every
// pointer put into this list must therefore point to a live std::string.
class TNotifyingList : public TList {
public:
    std::vector<std::string> events;
    // Clear runs here, while this class's Notify override is still in force, so the final
    // deletions are recorded. During the base destructor, virtual calls resolve to the base class,
    // and this override would not be reached.
    ~TNotifyingList() override { Clear(); }

protected:
    void Notify(void* item, TListNotification action) override {
        // The table is indexed by the notification value, so its order must match
        // TListNotification's order: added, extracted, deleted.
        static const char* names[] = {"added", "extracted", "deleted"};
        events.push_back(std::string(names[action]) + " " + *static_cast<std::string*>(item));
    }
};

// With one item, Items(5) and Delete(-1) are out of range. Insert accepts 0..Count, which is 0 or
// 1 here, so 3 is refused. Each message names the rejected index.
TEST(List, IndexErrorsCarryTheIndex) {
    TList list;
    list.Add(nullptr);
    EXPECT_EQ(MessageOf<EListError>([&] { list.Items(5); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.Delete(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(3, nullptr); }),
              "List index out of bounds (3)");
    EXPECT_THROW(TList().First(), EListError);
}

// Trace: Add a, Add b, then Insert c at 0 gives [c,a,b]. Extract a reports "extracted" and leaves
// [c,b]. SetItem(0,&a) replaces c, reporting the old item deleted and then the new one added.
// Remove b reports "deleted b" and leaves [a].
TEST(List, NotifiesAddsDeletesAndExtractions) {
    std::string a = "a", b = "b", c = "c";
    {
        TNotifyingList list;
        list.Add(&a);
        list.Add(&b);
        list.Insert(0, &c);
        list.Extract(&a);
        list.SetItem(0, &a);
        list.Remove(&b);
        const std::vector<std::string> expected = {"added a",   "added b",   "added c",
                                                   "extracted a", "deleted c", "added a",
                                                   "deleted b"};
        EXPECT_EQ(list.events, expected);
        list.events.clear();
        // Clear reports each remaining item as deleted; only a is left at this point.
        list.Clear();
        EXPECT_EQ(list.events, std::vector<std::string>{"deleted a"});
    }
}

// Pack drops the null entry before Sort, so the comparison never dereferences null. After sorting,
// [1,2,3,4,5]. Move(0,4) takes 1 to the end, giving [2,3,4,5,1]. Exchange(0,1) then gives
// [3,2,4,5,1], which the three checks read back.
TEST(List, SortsMovesAndPacks) {
    int values[] = {5, 1, 4, 2, 3};
    TList list;
    for (int& v : values) list.Add(&v);
    list.Add(nullptr);
    list.Pack();
    // The comparison returns negative, zero or positive by subtraction, which cannot overflow for
    // these small values.
    list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    std::vector<int> sorted;
    for (int i = 0; i < list.Count(); ++i) sorted.push_back(*static_cast<int*>(list[i]));
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
    list.Move(0, 4);
    list.Exchange(0, 1);
    EXPECT_EQ(*static_cast<int*>(list.First()), 3);
    EXPECT_EQ(*static_cast<int*>(list.Items(1)), 2);
    EXPECT_EQ(*static_cast<int*>(list.Last()), 1);
}

// Sorting reorders the items where they are: the list keeps its storage and its capacity,
// whatever the number of items (each count below sorts in a different number of passes), and
// a comparison that fails part way leaves every item once, still in the list's own storage.
TEST(List, SortingKeepsTheListsStorageAndCapacity) {
    // Each case gives a list size and the comparison call that throws. Cases with a failingCall
    // check only that no item is lost or doubled, not that the result is in order.
    struct TCase {
        int count;
        int failingCall;  // 0: the comparison never fails
    };
    const TCase cases[] = {{2, 0}, {5, 0}, {9, 0}, {20, 0}, {5, 4}, {20, 25}};
    for (const TCase& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", failing call " +
                     std::to_string(c.failingCall));
        std::vector<int> values(c.count);
        // iota through reverse iterators writes 0 into the last element and counts up toward the
        // front. A count of 5 gives {4,3,2,1,0}, so every list starts in descending order and the
        // sort must move items.
        std::iota(values.rbegin(), values.rend(), 0);
        TList list;
        // The capacity is set before adding and exceeds the largest count, 20. The Adds therefore
        // never reallocate, and the storage pointer taken after them is the one Sort must keep.
        list.SetCapacity(64);
        for (int& v : values) list.Add(&v);
        void* const* storage = list.List();
        int calls = 0;
        auto compare = [&](void* x, void* y) {
            // calls is incremented before the comparison, so it is never 0 here. A failingCall of
            // 0 therefore never throws; otherwise the failingCall-th comparison throws.
            if (++calls == c.failingCall) throw EListError("comparison failed");
            return *static_cast<int*>(x) - *static_cast<int*>(y);
        };
        if (c.failingCall) {
            EXPECT_THROW(list.Sort(compare), EListError);
        } else {
            list.Sort(compare);
        }
        EXPECT_EQ(list.Capacity(), 64);
        EXPECT_EQ(list.List(), storage);
        std::vector<int> sorted;
        for (int i = 0; i < list.Count(); ++i) sorted.push_back(*static_cast<int*>(list[i]));
        if (!c.failingCall) {
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
        }
        // Sorting both copies compares the contents as multisets: each value appears once, with
        // none lost or duplicated, whatever order a failed sort left. By this point the list has
        // already been read, so sorting values, the integers the list points to, no longer
        // matters.
        std::sort(sorted.begin(), sorted.end());
        std::sort(values.begin(), values.end());
        EXPECT_EQ(sorted, values);
    }
}

// A comparison that is no order at all (a failing one, one whose answers change) leaves every
// item in the list once, in some order, and nothing outside it touched.
TEST(List, SortsWithAComparisonThatIsNoOrderKeepEveryItemOnce) {
    std::vector<int> values(100);
    std::iota(values.begin(), values.end(), 0);
    std::vector<std::string> texts;
    // The expected texts are "0".."99" sorted as text, so "10" comes before "2". The string list's
    // lines, sorted the same way after CustomSort, must equal them.
    for (int v : values) texts.push_back(std::to_string(v));
    std::sort(texts.begin(), texts.end());
    for (const TNoOrderComparison& comparison : NoOrderComparisons()) {
        SCOPED_TRACE(comparison.name);
        TList list;
        for (int& v : values) list.Add(&v);
        // The comparison ignores both items and returns whatever answer() gives. The pointer list
        // and the string list each run with the same comparison object.
        list.Sort([&comparison](void*, void*) { return comparison.answer(); });
        std::vector<int> sorted;
        for (int i = 0; i < list.Count(); ++i) sorted.push_back(*static_cast<int*>(list[i]));
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, values);

        TStringList strings;
        for (const std::string& text : texts) strings.Add(text.c_str());
        strings.CustomSort([&comparison](TStringList*, int, int) { return comparison.answer(); });
        std::vector<std::string> lines = Lines(strings);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, texts);
    }
}

// By default a second Add of the same pointer is ignored, leaving Count at 1. Under dupError the
// Add throws; under dupAccept the pointer is stored twice. Each LockList is paired with UnlockList
// before the list is used again.
TEST(ThreadList, RefusesDuplicatesAsConfigured) {
    TThreadList list;
    int x = 0;
    list.Add(&x);
    list.Add(&x);
    EXPECT_EQ(list.LockList()->Count(), 1);
    list.UnlockList();
    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add(&x), EListError);
    list.SetDuplicates(dupAccept);
    list.Add(&x);
    EXPECT_EQ(list.LockList()->Count(), 2);
    list.UnlockList();
}

// Sorted lists compare without case by default. "Apple" goes before "pear", and "banana" falls
// between them at 1. "APPLE" matches "Apple", so under the default duplicate setting nothing is
// added and Add returns the existing index, 0.
TEST(StringList, SortedListPlacesItemsAndHandlesDuplicates) {
    TStringList list;
    list.SetSorted(true);
    EXPECT_EQ(list.Add("pear"), 0);
    EXPECT_EQ(list.Add("Apple"), 0);
    EXPECT_EQ(list.Add("banana"), 1);
    EXPECT_EQ(list.Add("APPLE"), 0);  // ignored: the existing entry's index
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Apple", "banana", "pear"}));

    list.SetDuplicates(dupError);
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Add("Pear"); }), "Duplicates not allowed");
    list.SetDuplicates(dupAccept);
    list.Add("Pear");
    EXPECT_EQ(list.Count(), 4);

    // Insert and Put would place text at a chosen position, which a sorted list refuses.
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Insert(0, "x"); }),
              "Operation not allowed on sorted list");
    EXPECT_THROW(list.Put(0, "x"), EStringListError);
    int index = -1;
    // When Find fails, it still sets index to the insertion point. "cherry" belongs after "banana"
    // and before "pear", at 2. The search ignores case, so "BANANA" is found at 1.
    EXPECT_FALSE(list.Find("cherry", index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(list.Find("BANANA", index));
    EXPECT_EQ(index, 1);
}

TEST(StringList, LookupsAreCaseInsensitiveUnlessAsked) {
    TStringList list;
    list.SetText("One\r\nTwo\r\nthree\r\n");
    EXPECT_EQ(list.IndexOf("TWO"), 1);
    EXPECT_EQ(list.IndexOf("four"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("TWO"), -1);
    EXPECT_EQ(list.IndexOf("Two"), 1);
    // Once the list is case-sensitive, sorting orders "Two" before "three", as the expected lines
    // show.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"One", "Two", "three"}));
}

TEST(StringList, IndexErrorsAreStringListErrors) {
    TStringList list;
    list.Add("a");
    EXPECT_EQ(MessageOf<EStringListError>([&] { list.Get(1); }), "List index out of bounds (1)");
    // Delete is checked only against EListError, and EXPECT_THROW also accepts any class derived
    // from it. Insert at 2 is out of range because with one entry the valid positions are 0 and 1.
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Objects(2), EStringListError);
    EXPECT_THROW(list.Insert(2, "c"), EStringListError);
}

TEST(StringList, TextSplitsAtEveryLineEndAndEndsEachLine) {
    TStringList list;
    // SetText splits at CRLF, at a lone CR and at a lone LF. Text ends every line with CRLF,
    // including the last. An empty line between two LFs is kept, while a final line end adds no
    // empty entry.
    list.SetText("a\r\nb\rc\nd");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    list.SetText("x\n\ny\n");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"x", "", "y"}));
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
    struct Case {
        std::vector<std::string> items;
        const char* text;
    };
    // Items that contain a space, a comma or a quote are quoted, and quotes inside them are
    // doubled. An empty item is written as nothing, which leaves a trailing comma. Each text must
    // parse back to the same items.
    const Case cases[] = {
        {{"Arial", "Courier New", "Symbol"}, "Arial,\"Courier New\",Symbol"},
        {{"a,b", "say \"hi\"", ""}, "\"a,b\",\"say \"\"hi\"\"\","},
        {{"x"}, "x"},
    };
    for (const Case& c : cases) {
        TStringList list;
        for (const auto& item : c.items) list.Add(item.c_str());
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.items) << c.text;
    }
    TStringList spaced;
    // Outside quotes, SetCommaText also splits at spaces, so "one two" yields two items, and the
    // blank after the comma yields no empty item.
    spaced.SetCommaText("one two, \"three four\"");
    EXPECT_EQ(Lines(spaced), (std::vector<std::string>{"one", "two", "three four"}));
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    list.Add("Port=3");
    list.Add("Baud=9600");
    list.Add("plain");
    // Names are matched without case. A line with no '=' has an empty name.
    EXPECT_EQ(list.Values("port"), "3");
    EXPECT_EQ(list.Names(1), "Baud");
    EXPECT_EQ(list.Names(2), "");
    EXPECT_EQ(list.ValueFromIndex(1), "9600");
    EXPECT_EQ(list.IndexOfName("BAUD"), 1);
    // SetValue replaces an existing value in place, appends an unknown name at the end, and
    // removes the line when the value is empty. This turns the list into [Baud=19200, plain,
    // Parity=N].
    list.SetValue("Baud", "19200");
    list.SetValue("Parity", "N");
    list.SetValue("Port", "");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"Baud=19200", "plain", "Parity=N"}));
}

// Outside an update block each change fires OnChanging and OnChange once. The block's three
// changes fire each event once more, giving 2 of each.
TEST(StringList, ChangeEventsFireOncePerUpdateBlock) {
    TStringList list;
    int changes = 0, changings = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.OnChanging = [&](TObject*) { ++changings; };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(changings, 2);
}

TEST(StringList, KeepsObjectsAndCopiesThemOnAssign) {
    TStringList a;
    TStringList marker;
    a.AddObject("first", &marker);
    a.Add("second");
    EXPECT_EQ(a.IndexOfObject(&marker), 0);
    TStringList b;
    // Assign copies the strings together with the object pointers, so b refers to the same marker
    // object.
    b.Assign(&a);
    EXPECT_TRUE(b.Equals(&a));
    EXPECT_EQ(b.Objects(0), &marker);
    // Exchange and Move carry each entry's object along with its text.
    b.Exchange(0, 1);
    EXPECT_EQ(b.Objects(1), &marker);
    b.Move(1, 0);
    EXPECT_EQ(Lines(b), (std::vector<std::string>{"first", "second"}));
    // Assigning from nullptr raises EConvertError.
    EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

TEST(StringList, CustomSortSeesCurrentIndices) {
    TStringList list;
    list.SetCommaText("10,9,100");
    // CustomSort hands the comparison the list and two indices, and the comparison reads the
    // strings at their current positions. Ordering by length gives "9", "10", "100".
    list.CustomSort([](TStringList* l, int a, int b) {
        return l->Strings(a).Length() - l->Strings(b).Length();
    });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"9", "10", "100"}));
}

TEST(StringList, FilesRoundTripAndLoadAcceptsAnyLineEnd) {
    TempFolder folder;
    TStringList list;
    list.SetCommaText("alpha,beta,gamma");
    list.SaveToFile(folder.Path("list.txt"));
    TStringList back;
    back.LoadFromFile(folder.Path("list.txt"));
    EXPECT_TRUE(back.Equals(&list));

    TMemoryStream stream;
    // The bytes use a lone CR, a lone LF and no final line end, yet they load as three lines.
    stream.WriteBuffer("x\ry\nz", 5);
    stream.SetPosition(0);
    back.LoadFromStream(&stream);
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_THROW(back.LoadFromFile(folder.Path("missing.txt")), EFOpenError);
}

// The least a subclass provides; everything else comes from TStrings itself.
class TVectorStrings : public TStrings {
public:
    // items and objects are kept parallel. Every Insert and Delete changes both, so an index is
    // valid for both at once.
    std::vector<std::string> items;
    std::vector<TObject*> objects;
    // Records each SetUpdateState call, true or false, in order.
    std::vector<bool> updateStates;

    AnsiString Get(int index) const override {
        Check(index, GetCount());
        return items[index];
    }
    int GetCount() const override { return static_cast<int>(items.size()); }
    TObject* GetObject(int index) const override {
        Check(index, GetCount());
        return objects[index];
    }
    void PutObject(int index, TObject* object) override {
        Check(index, GetCount());
        objects[index] = object;
    }
    void Insert(int index, const AnsiString& s) override {
        // Insert accepts Count as an index, which appends at the end, so the bound passed to Check
        // is one past the last entry.
        Check(index, GetCount() + 1);
        items.insert(items.begin() + index, s.str());
        objects.insert(objects.begin() + index, nullptr);
    }
    void Delete(int index) override {
        Check(index, GetCount());
        items.erase(items.begin() + index);
        objects.erase(objects.begin() + index);
    }
    void Clear() override {
        items.clear();
        objects.clear();
    }

protected:
    void SetUpdateState(bool updating) override { updateStates.push_back(updating); }

private:
    static void Check(int index, int count) {
        // IndexError is the base class's raise, which the tests see as EStringListError with the
        // index in its message.
        if (index < 0 || index >= count) IndexError(index);
    }
};

// Trace: SetText gives [b,c]. Add d returns 2. InsertObject gives [a,b,c,d] with marker at 0.
// Move(0,3) gives [b,c,d,A], and Exchange(0,1) gives [c,b,d,A]. IndexOf("a") finds "A" at 3
// because lookups ignore case.
TEST(Strings, BaseClassBuildsEveryOperationOnTheAbstractOnes) {
    TVectorStrings strings;
    TStringList marker;
    strings.SetText("b\r\nc\r\n");
    EXPECT_EQ(strings.Add("d"), 2);
    strings.InsertObject(0, "a", &marker);
    strings.Put(0, "A");
    EXPECT_EQ(strings.Objects(0), &marker);  // Put keeps the object
    strings.Move(0, 3);
    strings.Exchange(0, 1);
    EXPECT_EQ(strings.items, (std::vector<std::string>{"c", "b", "d", "A"}));
    EXPECT_EQ(strings.IndexOf("a"), 3);
    EXPECT_EQ(strings.IndexOfObject(&marker), 3);
    EXPECT_EQ(strings.Text(), "c\r\nb\r\nd\r\nA\r\n");
    EXPECT_EQ(MessageOf<EStringListError>([&] { strings.Get(9); }), "List index out of bounds (9)");

    strings.updateStates.clear();
    // The update is nested twice, yet only the outermost BeginUpdate and EndUpdate reach
    // SetUpdateState, which yields just {true, false}.
    strings.BeginUpdate();
    strings.BeginUpdate();
    strings.EndUpdate();
    strings.EndUpdate();
    EXPECT_EQ(strings.updateStates, (std::vector<bool>{true, false}));

    TStringList copy;
    copy.Assign(&strings);
    EXPECT_EQ(copy.CommaText(), "c,b,d,A");
    strings.Assign(&copy);
    EXPECT_TRUE(strings.Equals(&copy));
}

// A move or an exchange with a place outside the list raises the lists' index error and leaves
// the list as it was, its entries all there and its update ended.
TEST(Strings, MovesAndExchangesOutsideTheListChangeNothing) {
    // Each case pairs an action using a position outside a three-entry list with the index its
    // message must name.
    const struct {
        const char* what;
        std::function<void(TStrings&)> action;
        int index;
    } cases[] = {
        {"move from outside", [](TStrings& s) { s.Move(3, 0); }, 3},
        {"move to outside", [](TStrings& s) { s.Move(0, 3); }, 3},
        {"move to before the list", [](TStrings& s) { s.Move(1, -1); }, -1},
        {"exchange with outside", [](TStrings& s) { s.Exchange(0, 5); }, 5},
        {"exchange from outside", [](TStrings& s) { s.Exchange(-2, 1); }, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TVectorStrings strings;
        strings.SetText("a\r\nb\r\nc\r\n");
        // The update record is cleared after SetText, so it holds only what the failing action and
        // the later Add produce.
        strings.updateStates.clear();
        EXPECT_EQ(MessageOf<EListError>([&] { c.action(strings); }),
                  "List index out of bounds (" + std::to_string(c.index) + ")");
        EXPECT_EQ(strings.items, (std::vector<std::string>{"a", "b", "c"}));
        // The Add shows the list still takes entries. An even count that ends on false shows every
        // true was matched, so the thrown error left no update open.
        strings.Add("d");
        EXPECT_EQ(strings.updateStates.size() % 2, 0u);
        EXPECT_TRUE(strings.updateStates.empty() || !strings.updateStates.back());
    }
}

// ---- collections ----

std::vector<std::string> updates;

// SetWidth reports the change through Changed(false), which reaches TLines::Update with this item.
// Assign copies Width from another TLineItem and passes any other source to the base class.
class TLineItem : public TCollectionItem {
    CL_COLLECTION_ITEM_CLASS(TLineItem, TCollectionItem)

    explicit TLineItem(TCollection* collection) : TCollectionItem(collection) {}
    int Width = 1;
    void SetWidth(int width) {
        Width = width;
        Changed(false);
    }
    void Assign(TPersistent* source) override {
        if (auto* other = dynamic_cast<TLineItem*>(source)) {
            Width = other->Width;
            return;
        }
        TCollectionItem::Assign(source);
    }
};

class TLines : public TOwnedCollection {
public:
    explicit TLines(TPersistent* owner) : TOwnedCollection(owner, TLineItem::StaticClass()) {}
    // The unchecked cast relies on the items being created from TLineItem's class, which the
    // constructor passes.
    TLineItem* Item(int index) const { return static_cast<TLineItem*>(Items(index)); }

protected:
    void Update(TCollectionItem* item) override {
        // A null item means a change to the whole collection and is recorded as "all". Otherwise
        // the item's current index is recorded.
        updates.push_back(item ? "item " + std::to_string(item->Index()) : "all");
    }
};

TEST(Collection, CreatesItemsOfItsClassWithIdsAndIndices) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TLines lines(owner.get());
    EXPECT_EQ(lines.GetOwner(), owner.get());
    TCollectionItem* a = lines.Add();
    TCollectionItem* b = lines.Add();
    EXPECT_EQ(a->ClassName(), "TLineItem");
    EXPECT_EQ(a->Collection(), &lines);
    // IDs count up in order of creation and stay fixed when items move: b got 1, and c, inserted
    // later, got 2.
    EXPECT_EQ(b->ID(), 1);
    TCollectionItem* c = lines.Insert(0);
    EXPECT_EQ(c->Index(), 0);
    EXPECT_EQ(b->Index(), 2);
    // This moves b to the front, giving [b,c,a].
    b->SetIndex(0);
    EXPECT_EQ(lines.Items(0), b);
    EXPECT_EQ(lines.FindItemID(2), c);
    EXPECT_THROW(lines.Items(3), EListError);

    // Free removes a from its collection, leaving [b,c]. Delete(0) then removes b, leaving [c].
    a->Free();
    EXPECT_EQ(lines.Count(), 2);
    lines.Delete(0);
    EXPECT_EQ(lines.Items(0), c);
}

// An item placed outside its collection, or inserted there, raises the lists' index error and
// changes nothing: no item is added, and every item keeps its place.
TEST(Collection, PlacesOutsideTheItemsRaiseTheListIndexError) {
    TLines lines(nullptr);
    TCollectionItem* first = lines.Add();
    TCollectionItem* second = lines.Add();
    // With two items, SetIndex accepts 0..1, while Insert accepts 0..2, where 2 appends.
    EXPECT_EQ(MessageOf<EListError>([&] { first->SetIndex(2); }), "List index out of bounds (2)");
    EXPECT_EQ(MessageOf<EListError>([&] { second->SetIndex(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(MessageOf<EListError>([&] { lines.Insert(3); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf<EListError>([&] { lines.Insert(-1); }), "List index out of bounds (-1)");
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Items(0), first);
    EXPECT_EQ(lines.Items(1), second);
    EXPECT_EQ(lines.Insert(2)->Index(), 2);
}

// Each Add outside a block reports "all", and SetWidth reports "item 1". Inside the block SetWidth
// and Add report nothing, and EndUpdate reports one "all".
TEST(Collection, ReportsChangesOutsideUpdateBlocks) {
    updates.clear();
    TLines lines(nullptr);
    lines.Add();
    lines.Add();
    lines.Item(1)->SetWidth(3);
    lines.BeginUpdate();
    lines.Item(0)->SetWidth(2);
    lines.Add();
    lines.EndUpdate();
    EXPECT_EQ(updates, (std::vector<std::string>{"all", "all", "item 1", "all"}));
}

TEST(Collection, AssignRebuildsTheItems) {
    TLines source(nullptr), target(nullptr);
    source.Add();
    source.Add();
    source.Item(1)->SetWidth(7);
    target.Add();
    // Assign replaces the target's single item with two new items, copying Width through
    // TLineItem::Assign.
    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Item(1)->Width, 7);
    // SetItem assigns the given item's values into the target's existing item 0.
    target.SetItem(0, source.Item(1));
    EXPECT_EQ(target.Item(0)->Width, 7);

    TLines other(nullptr);
    TCollectionItem* moved = source.Items(0);
    // SetCollection takes the item out of source and adds it to other.
    moved->SetCollection(&other);
    EXPECT_EQ(source.Count(), 1);
    EXPECT_EQ(other.Items(0), moved);
}

}  // namespace
