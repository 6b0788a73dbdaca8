/*
 * Exercises the integer list: duplicate handling in sorted and unsorted lists, and the value
 * range, which is enforced only while minimum and maximum differ. It also covers index checks on
 * insert and access, assignment and self-addition under the target's own rules, and streaming of
 * the values through writer and reader. A heap-walking helper checks that a refused insert leaves
 * no block behind.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <vector>

#include "UiIntegerList.h"
#include "cl_except.h"
#include "cl_filer.h"
#include "cl_streams.h"

namespace {

// Copies the values through `operator[]` so that whole lists compare in one `EXPECT_EQ`.
std::vector<int> Values(const TUiIntegerList& list) {
    std::vector<int> values;
    for (int i = 0; i < list.GetCount(); ++i) values.push_back(list[i]);
    return values;
}

// Returns the message of the exception of type E that the action raises, or "no exception", so a
// missing raise shows as a message mismatch. Exceptions of other types pass through.
template <class E>
AnsiString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return "no exception";
}

TEST(IntegerList, SortedListFollowsItsDuplicatePolicy) {
    TUiIntegerList ignore;
    ignore.SetSorted(true);
    // Add returns the value's index. 3 sorts in front of 5 at 0, and the repeated 5 reports its
    // existing index 1 without being added. 9 lands at 2 of [3, 5, 9].
    EXPECT_EQ(ignore.Add(5), 0);
    EXPECT_EQ(ignore.Add(3), 0);
    EXPECT_EQ(ignore.Add(5), 1);
    EXPECT_EQ(ignore.Add(9), 2);
    EXPECT_EQ(Values(ignore), (std::vector<int>{3, 5, 9}));

    TUiIntegerList accept;
    accept.SetSorted(true);
    accept.SetDuplicates(dupAccept);
    for (int i = 0; i < 3; ++i) accept.Add(2);
    accept.Add(1);
    // From [1, 2, 2, 2] the search for 2 reports 1, the first of the equal run.
    int index = -1;
    EXPECT_TRUE(accept.Find(2, index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(accept.GetCount(), 4);

    TUiIntegerList error;
    error.SetDuplicates(dupError);
    error.Add(4);
    error.Add(4);
    EXPECT_EQ(error.GetCount(), 2) << "an unsorted list accepts the duplicate";
    error.Clear();
    error.SetSorted(true);
    error.Add(4);
    EXPECT_EQ(MessageOf<EListError>([&] { error.Add(4); }), "Duplicates not allowed");
    EXPECT_EQ(error.GetCount(), 1);
}

TEST(IntegerList, UnsortedIgnoreDropsDuplicateButReportsTheEnd) {
    TUiIntegerList list;
    list.Add(7);
    // The ignored 7 is not stored, yet the index returned is 1, the count, where it would have
    // gone.
    EXPECT_EQ(list.Add(7), 1);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.IndexOf(7), 0);
    EXPECT_EQ(list.IndexOf(8), -1);
}

TEST(IntegerList, RangeIsCheckedOnlyWhileMinDiffersFromMax) {
    TUiIntegerList list;
    list.Clear();
    // The refusal messages below show the minimum is 0 after Clear, so this gives the range 0..10.
    list.SetMax(10);
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.Add(11); }), "Value must be within 0..10");
    list.Add(3);
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.SetItem(0, -1); }), "Value must be within 0..10");
    // 3 is in the list, so raising the minimum to 4 is refused and the old bounds stay. Lowering
    // the maximum to 2 is refused the same way.
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.SetMin(4); }),
              "Unable to set new minimum value.\rList contains values below 4");
    EXPECT_EQ(list.Min(), 0);
    EXPECT_EQ(list.Max(), 10);
    EXPECT_EQ(MessageOf<EOutOfRange>([&] { list.SetMax(2); }),
              "Unable to set new maximum value.\rList contains values above 2");
    list.Clear();
    list.SetMin(5);
    list.SetMax(-2);
    EXPECT_EQ(list.Min(), -2) << "a maximum below the minimum lowers the minimum";
    EXPECT_EQ(list.Max(), -2);
    list.Add(100);  // Min = Max: no range
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(IntegerList, InsertRefusesSortedListsAndBadIndexes) {
    TUiIntegerList list;
    for (int v : {1, 2, 3}) list.Add(v);
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(5, 9); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(-1, 9); }), "List index out of bounds (-1)");
    // Index 3 equals the count and appends; only indexes past the count or below 0 are refused.
    list.Insert(3, 9);
    list.Insert(0, 8);
    EXPECT_EQ(Values(list), (std::vector<int>{8, 1, 2, 3, 9}));
    list.SetSorted(true);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 8, 9}));
    EXPECT_EQ(MessageOf<EListError>([&] { list.Insert(0, 4); }),
              "Operation not allowed on sorted list");
    // From [1, 2, 3, 8, 9], Delete(0) gives [2, 3, 8, 9] and Exchange gives [3, 2, 8, 9]. Move
    // then takes 3 out and puts it at index 3, giving [2, 8, 9, 3].
    list.Delete(0);
    list.Exchange(0, 1);
    list.Move(0, 3);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 8, 9, 3}));
    EXPECT_EQ(MessageOf<EListError>([&] { list.SetItem(4, 1); }), "List index out of bounds (4)");
    EXPECT_EQ(MessageOf<EListError>([&] { list.GetItem(-1); }), "List index out of bounds (-1)");
}

// Blocks in use on the run-time library's heap.
int BlocksInUse() {
    _HEAPINFO entry = {};
    int blocks = 0;
    // `_heapwalk` steps through the heap entries until it reports anything other than `_HEAPOK`;
    // only entries in use are counted.
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) ++blocks;
    return blocks;
}

// An insert refused for its index leaves nothing behind: the cell made for the value goes too.
TEST(IntegerList, ARefusedInsertKeepsNoCell) {
    TUiIntegerList list;
    list.Add(1);
    const auto refuse = [&] {
        EXPECT_EQ(MessageOf<EListError>([&] { list.InsertNumber(5, 2); }),
                  "List index out of bounds (5)");
    };
    refuse();  // whatever the first exception sets up once
    // The count is taken after the warm-up, so only the four later refusals are measured; one
    // leaked cell each would raise it by 4.
    const int before = BlocksInUse();
    for (int i = 0; i < 4; ++i) refuse();
    EXPECT_EQ(BlocksInUse(), before);
    EXPECT_EQ(Values(list), std::vector<int>{1});
}

TEST(IntegerList, AssignUsesTheTargetsOwnRules) {
    TUiIntegerList source;
    // Under the default ignore policy the second 1 is dropped, giving [9, 1, 5]. After switching
    // to accept, the next Add makes [9, 1, 5, 1].
    for (int v : {9, 1, 5, 1}) source.Add(v);
    source.SetDuplicates(dupAccept);
    source.Add(1);
    TUiIntegerList target;
    target.SetSorted(true);
    // The sorted target, which ignores duplicates, sorts the values and drops the repeated 1, so
    // it differs from the source.
    target.Assign(&source);
    EXPECT_EQ(Values(target), (std::vector<int>{1, 5, 9}));
    EXPECT_FALSE(target.Equals(&source));
    TUiIntegerList copy;
    copy.SetDuplicates(dupAccept);
    // An unsorted target that accepts duplicates keeps all four values in order and so equals the
    // source.
    copy.Assign(&source);
    EXPECT_TRUE(copy.Equals(&source));
}

// A list given itself keeps its values: assigned, as they stand; added, once more each, in the
// order they had, also where every addition is kept or sorted in.
TEST(IntegerList, AListAssignedOrAddedToItselfKeepsItsValues) {
    const struct {
        bool sorted;
        TDuplicates duplicates;
        std::vector<int> added;
    } cases[] = {{false, dupAccept, {4, 1, 7, 4, 1, 7}},
                 {false, dupIgnore, {4, 1, 7}},
                 {true, dupAccept, {1, 1, 4, 4, 7, 7}}};
    // Each case starts from [4, 1, 7], sorted or not. Adding the list to itself takes the values
    // as they stood before adding began: each once more, or nothing new under ignore.
    for (const auto& c : cases) {
        TUiIntegerList list;
        list.SetDuplicates(c.duplicates);
        for (int v : {4, 1, 7}) list.Add(v);
        list.SetSorted(c.sorted);
        const std::vector<int> before = Values(list);
        list.Assign(&list);
        EXPECT_EQ(Values(list), before) << "sorted " << c.sorted;
        list.AddIntegers(&list);
        EXPECT_EQ(Values(list), c.added) << "sorted " << c.sorted;
    }
}

// The values are written with no ancestor when there are some, against an ancestor of another
// class always, and against an integer list only when it holds other values.
TEST(IntegerList, ValuesAreWrittenWhereTheAncestorDoesNotHoldThem) {
    TUiIntegerList same, other;
    for (int v : {4, 1}) same.Add(v);
    other.Add(4);
    TStringList notAList;
    const struct {
        const char* name;
        TPersistent* ancestor;
        std::vector<int> values;
        bool written;
    } cases[] = {{"no ancestor, no values", nullptr, {}, false},
                 {"no ancestor", nullptr, {4, 1}, true},
                 {"another class, no values", &notAList, {}, true},
                 {"the same values", &same, {4, 1}, false},
                 {"other values", &other, {4, 1}, true},
                 {"other values, none here", &other, {}, true}};
    // Runs each list's `DefineProperties` against a writer carrying the case's ancestor. The
    // stream is then searched for the property name to tell whether the values were written.
    for (const auto& c : cases) {
        TUiIntegerList list;
        for (int v : c.values) list.Add(v);
        TMemoryStream stream;
        {
            // The writer lives only in this block, so it is gone before the stream's contents are
            // read.
            TWriter writer(&stream);
            writer.SetAncestor(c.ancestor);
            list.DefineProperties(&writer);
        }
        const AnsiString written(static_cast<const char*>(stream.Memory()),
                                 static_cast<int>(stream.Size()));
        EXPECT_EQ(written.Pos("Integers") > 0, c.written) << c.name;
    }
}

TEST(IntegerList, FormFileKeepsOrderAndBounds) {
    TUiIntegerList list;
    list.SetMax(20);
    for (int v : {4, 1, 7}) list.Add(v);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteProperties(&list);
        writer.WriteListEnd();
    }
    const AnsiString written(static_cast<const char*>(stream.Memory()),
                             static_cast<int>(stream.Size()));
    EXPECT_EQ(written.Pos("Min"), 0) << "a zero minimum is not written";
    stream.SetPosition(0);
    TUiIntegerList read;
    // The 99 put in first is gone after reading, so the values read replace what the list held.
    read.Add(99);
    TReader reader(&stream);
    while (!reader.EndOfList()) reader.ReadProperty(&read);
    EXPECT_EQ(Values(read), (std::vector<int>{4, 1, 7}));
    EXPECT_EQ(read.Max(), 20);

    // A list with no values and default bounds writes no property at all.
    TMemoryStream empty;
    TUiIntegerList none;
    TWriter writer(&empty);
    writer.WriteProperties(&none);
    EXPECT_EQ(empty.Size(), 0);
}

}  // namespace
