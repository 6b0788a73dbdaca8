/*
 * These tests cover two things: an id-list array that hands out single items and ancestors of a
 * PIDL, and a PIDL list with sorting, duplicate and ownership settings. Blocks taken from the
 * shell allocator are counted through a COM malloc spy. The counts show that each array result
 * frees the one before it, and that a list frees its PIDLs only when it has been given an
 * allocator. The last two tests enumerate real folders through the fixture, then compare two lists
 * to find items that are gone and items that are new.
 */
#include <functional>
#include <set>
#include <vector>

#include "UiShellPidls.h"
#include "allocation_failure.h"
#include "fake_context_menu.h"
#include "shell_fixture.h"

namespace {

// GetItem(i) answers item i on its own, and GoUp(n) drops the last n items. For three items,
// GoUp(0) is the whole list and GoUp(3) is the empty list. Indices below 0 or past the count
// answer nil.
TEST(IdListArray, ItemsAndAncestorsOfAThreeItemList) {
    PidlHolder pidl(MakeIdList({{1}, {2, 2}, {3, 3, 3}}));
    TUiIdListArray items(pidl);
    EXPECT_EQ(3, items.GetCount());
    PidlHolder last(MakeIdList({{3, 3, 3}}));
    EXPECT_EQ(IdListBytes(last), IdListBytes(items.GetItem(2)));
    EXPECT_EQ(nullptr, items.GetItem(3));
    EXPECT_EQ(nullptr, items.GetItem(-1));
    PidlHolder parent(MakeIdList({{1}, {2, 2}}));
    EXPECT_EQ(IdListBytes(parent), IdListBytes(items.GoUp(1)));
    EXPECT_EQ(IdListBytes(pidl), IdListBytes(items.GoUp(0)));
    PidlHolder empty(MakeIdList({}));
    EXPECT_EQ(IdListBytes(empty), IdListBytes(items.GoUp(3)));
    EXPECT_EQ(nullptr, items.GoUp(4));
    EXPECT_EQ(nullptr, items.GoUp(-1));
}

// An empty list counts 0 items, yet GetItem(0) still answers the empty list itself. A nil list
// answers nil everywhere.
TEST(IdListArray, EmptyAndMissingLists) {
    PidlHolder empty(MakeIdList({}));
    TUiIdListArray desktop(empty);
    EXPECT_EQ(0, desktop.GetCount());
    EXPECT_EQ(IdListBytes(empty), IdListBytes(desktop.GetItem(0)));
    EXPECT_EQ(nullptr, desktop.GetItem(1));
    TUiIdListArray none(nullptr);
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(nullptr, none.GetItem(0));
    EXPECT_EQ(nullptr, none.GoUp(0));
}

// The shell allocator's blocks taken and not yet given back since the scope began. The spy is
// static: one revoked while blocks it saw are still out stays in use until they are freed.
class TLiveBlocks {
public:
    // start_ makes Count relative to the blocks already live. COM allows one registered spy at a
    // time, so two scopes of this class cannot overlap.
    TLiveBlocks() : start_(Spy().live) { EXPECT_EQ(S_OK, CoRegisterMallocSpy(&Spy())); }
    ~TLiveBlocks() { CoRevokeMallocSpy(); }
    TLiveBlocks(const TLiveBlocks&) = delete;
    TLiveBlocks& operator=(const TLiveBlocks&) = delete;
    LONG Count() const { return Spy().live - start_; }

private:
    static TCountingMallocSpy& Spy() {
        static TCountingMallocSpy spy;
        return spy;
    }
    LONG start_;
};

// Trace: GetItem(0) takes a block and the copy takes a second, giving 2. GetItem(1) and GoUp(1)
// each free the previous result as they take a new one, so the count stays 2. Destroying the array
// frees its last result, which leaves only the kept copy, so the count is 1.
TEST(IdListArray, EachResultReplacesTheLastOne) {
    PidlHolder pidl(MakeIdList({{1}, {2}}));
    // The expected bytes are built before the spy is registered, so this temporary's block is
    // never counted.
    const std::vector<BYTE> firstItem = IdListBytes(PidlHolder(MakeIdList({{1}})));
    TLiveBlocks blocks;
    PidlHolder kept;
    {
        TUiIdListArray items(pidl);
        LPITEMIDLIST first = items.GetItem(0);
        kept.Out() = CopyIdList(nullptr, first);
        EXPECT_EQ(2, blocks.Count());
        items.GetItem(1);
        EXPECT_EQ(2, blocks.Count());
        items.GoUp(1);
        EXPECT_EQ(2, blocks.Count());
    }
    EXPECT_EQ(1, blocks.Count());
    EXPECT_EQ(firstItem, IdListBytes(kept));
}

// A call that answers nil frees the last result as well.
TEST(IdListArray, ACallAnsweringNilFreesTheLastResult) {
    PidlHolder pidl(MakeIdList({{1}, {2}}));
    TUiIdListArray items(pidl);
    const struct {
        const char* what;
        std::function<LPITEMIDLIST()> nil;
    } cases[] = {
        {"GetItem -1", [&] { return items.GetItem(-1); }},
        {"GetItem 2", [&] { return items.GetItem(2); }},
        {"GoUp -1", [&] { return items.GoUp(-1); }},
        {"GoUp 3", [&] { return items.GoUp(3); }},
    };
    const std::function<LPITEMIDLIST()> results[] = {[&] { return items.GetItem(1); },
                                                      [&] { return items.GoUp(1); }};
    TLiveBlocks blocks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& result : results) {
            ASSERT_NE(nullptr, result());
            EXPECT_EQ(1, blocks.Count());
            EXPECT_EQ(nullptr, c.nil());
            EXPECT_EQ(0, blocks.Count());
        }
    }
}

// The shell's allocator failing under GetItem or GoUp raises the out-of-memory error rather than
// answering nil, which callers would take for the desktop; the viewed list stays as it was and
// the array goes on working.
TEST(IdListArray, AFailedAllocationRaisesTheOutOfMemoryError) {
    PidlHolder pidl(MakeIdList({{1}, {2, 2}, {3, 3, 3}}));
    const std::vector<BYTE> bytes = IdListBytes(pidl);
    TUiIdListArray items(pidl);
    TFailingMallocSpy failing;
    const struct {
        const char* what;
        std::function<LPITEMIDLIST()> produce;
        std::vector<BYTE> expected;
    } cases[] = {
        {"GetItem", [&] { return items.GetItem(1); },
         IdListBytes(PidlHolder(MakeIdList({{2, 2}})))},
        {"GoUp", [&] { return items.GoUp(1); },
         IdListBytes(PidlHolder(MakeIdList({{1}, {2, 2}})))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(S_OK, CoRegisterMallocSpy(&failing));
        EXPECT_THROW(c.produce(), EOutOfMemory);
        ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        // The viewed PIDL must be byte-for-byte unchanged, and the item count unaffected.
        EXPECT_EQ(bytes, IdListBytes(pidl));
        EXPECT_EQ(3, items.GetCount());
        EXPECT_EQ(c.expected, IdListBytes(c.produce()));
    }
}

// Byte comparison orders a list ahead of any longer list it begins.
TEST(PidlListBytes, APrefixIsLessThanTheWholeList) {
    PidlHolder whole(MakeIdList({{7}, {8}}));
    PidlHolder prefix(MakeIdList({{7}}));
    EXPECT_LT(CompareIdListBytes(prefix, whole), 0);
    EXPECT_GT(CompareIdListBytes(whole, prefix), 0);
    EXPECT_EQ(0, CompareIdListBytes(whole, whole));
}

// Trace: b goes in at 0, then a sorts ahead of it at 0. A second b under dupIgnore answers the
// existing index 1 and adds nothing, so the count is 2.
TEST(PidlList, SortedListAppliesItsDuplicatesSetting) {
    PidlHolder a(MakeIdList({{1}})), b(MakeIdList({{2}})), bAgain(MakeIdList({{2}}));
    TUiPidlList list;
    list.SetSorted(true);
    list.SetDuplicates(dupIgnore);
    EXPECT_EQ(0, list.Add(b));
    EXPECT_EQ(0, list.Add(a));
    EXPECT_EQ(1, list.Add(bAgain));
    EXPECT_EQ(1, list.Add(b));
    EXPECT_EQ(2, list.GetCount());

    // Under dupError the duplicate raises an Exception with this exact message and the count stays
    // 2.
    list.SetDuplicates(dupError);
    EXPECT_THROW(
        {
            try {
                list.Add(bAgain);
            } catch (const Exception& e) {
                EXPECT_STREQ("TUiPidlList: Duplicate PIDL", e.Message().c_str());
                throw;
            }
        },
        Exception);
    EXPECT_EQ(2, list.GetCount());

    // Under dupAccept the duplicate is placed at index 1, ahead of the existing b. That b moves to
    // 2 and keeps its nil object.
    list.SetDuplicates(dupAccept);
    EXPECT_EQ(1, list.AddObject(bAgain, &list));
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(nullptr, list.GetObject(2));
    EXPECT_EQ(&list, list.GetObject(1));
}

TEST(PidlList, SettingSortedSortsOnceAndSearchesFindEntries) {
    PidlHolder c(MakeIdList({{3}})), a(MakeIdList({{1}})), b(MakeIdList({{2}}));
    PidlHolder key(MakeIdList({{2}})), absent(MakeIdList({{9}}));
    TUiPidlList list;
    list.Add(c);
    list.Add(a);
    list.Add(b);
    // The key is a separate PIDL with equal bytes, so matching goes by content, not by pointer.
    EXPECT_EQ(2, list.IndexOf(key));
    list.SetSorted(true);
    EXPECT_EQ(a.Get(), list.GetPIDL(0));
    EXPECT_EQ(b.Get(), list.GetPIDL(1));
    EXPECT_EQ(c.Get(), list.GetPIDL(2));
    // Setting Sorted to the value it already has does not sort again, so the misplaced c stays at
    // 0.
    list.SetPIDL(0, c);  // out of order now; sorting again is no change of the setting
    list.SetSorted(true);
    EXPECT_EQ(c.Get(), list.GetPIDL(0));
    list.SetPIDL(0, a);
    EXPECT_EQ(1, list.IndexOf(key));
    EXPECT_EQ(-1, list.IndexOf(absent));
    int index = -1;
    // A failed binary search leaves index at the insertion point, here 3, past every entry.
    EXPECT_FALSE(list.BinarySearch(absent, index));
    EXPECT_EQ(3, index);
    // Reading past the end, or inserting past the count, raises EListError.
    EXPECT_THROW(list.GetPIDL(3), EListError);
    EXPECT_THROW(list.Insert(5, a), EListError);
}

// The capacity set before sorting must survive the sort.
TEST(PidlList, SortingKeepsTheCapacity) {
    PidlHolder pidls[] = {PidlHolder(MakeIdList({{5}})), PidlHolder(MakeIdList({{3}})),
                          PidlHolder(MakeIdList({{1}})), PidlHolder(MakeIdList({{4}})),
                          PidlHolder(MakeIdList({{2}}))};
    TUiPidlList list;
    list.SetCapacity(64);
    for (PidlHolder& pidl : pidls) list.Add(pidl);
    list.SetSorted(true);
    EXPECT_EQ(64, list.GetCapacity());
    // Ascending bytes {1}..{5} sit at pidls indices 2, 4, 1, 3 and 0.
    const int order[] = {2, 4, 1, 3, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pidls[order[i]].Get(), list.GetPIDL(i));
}

// With the shell allocator set, the list owns what it holds: Clear frees the entry, and so does
// destruction. Without an allocator, neither Clear nor destruction touches the block, which stays
// counted with its bytes intact.
TEST(PidlList, ClearFreesThePidlsOnlyWithAnAllocator) {
    const std::vector<BYTE> notOwnedBytes = IdListBytes(PidlHolder(MakeIdList({{2}})));
    TLiveBlocks blocks;
    {
        TUiPidlList list;
        list.SetMalloc(ShellIMalloc());
        list.Add(MakeIdList({{1}}));
        EXPECT_EQ(1, blocks.Count());
        list.Clear();
        EXPECT_EQ(0, list.GetCount());
        EXPECT_EQ(0, blocks.Count());
        list.Add(MakeIdList({{3}}));
    }
    EXPECT_EQ(0, blocks.Count());
    PidlHolder notOwned(MakeIdList({{2}}));
    {
        TUiPidlList list;
        list.Add(notOwned);
        list.Clear();
    }
    EXPECT_EQ(1, blocks.Count());
    EXPECT_EQ(notOwnedBytes, IdListBytes(notOwned));
}

// A folder whose comparison sorts another list, as a comparison that let other code run could.
class TNestingFolder : public TColumnsFolder {
public:
    TUiPidlList* nested = nullptr;
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE a,
                                         PCUIDLIST_RELATIVE b) override {
        // This sorts another list while the outer list is still inside its folder's comparison.
        if (nested) nested->Sort();
        // The byte comparison goes into the HRESULT's code field, which is where the list reads
        // the order from.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, static_cast<USHORT>(CompareIdListBytes(a, b)));
    }
};

// A sort started while a list sorts through its folder is refused; the next sort runs.
TEST(PidlList, ASortWithinAFolderSortIsRefused) {
    PidlHolder a(MakeIdList({{1}})), b(MakeIdList({{2}}));
    TNestingFolder folder;
    TUiPidlList inner;
    inner.Add(b);
    inner.Add(a);
    TUiPidlList outer;
    outer.SetShellFolder(&folder);
    outer.Add(b);
    outer.Add(a);
    folder.nested = &inner;
    // inner is a different list, yet its sort is still refused while outer's sort is running. The
    // refusal therefore does not depend on which list is sorting.
    try {
        outer.Sort();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ("Recursive call to SortPidls", e.Message().c_str());
    }
    // Once nested sorting is switched off, both sorts run normally and put a first.
    folder.nested = nullptr;
    inner.Sort();
    outer.Sort();
    EXPECT_EQ(0, outer.IndexOf(a));
    EXPECT_EQ(0, inner.IndexOf(a));
}

// Running out of memory for an entry, or for the list holding the entries, raises the class
// library's error and adds nothing.
TEST(PidlList, MemoryRunningOutRaisesTheOutOfMemoryError) {
    PidlHolder pidl(MakeIdList({{1}}));
    // Each of the two values of nth makes a different allocation fail during Add. Either way the
    // list must raise EOutOfMemory and stay empty.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        TUiPidlList list;
        {
            TAllocationFailure failure(nth);
            EXPECT_THROW(list.Add(pidl), EOutOfMemory);
        }
        EXPECT_EQ(0, list.GetCount());
    }
}

// The relative PIDLs that a folder enumerates, in a list that owns them.
void Enumerate(IShellFolder_NRC* folder, TUiPidlList& list) {
    // The allocator is set before any Add, so every enumerated PIDL is owned and freed by the
    // list.
    list.SetMalloc(ShellIMalloc());
    IEnumIDList_NRC* items = nullptr;
    // A failed ASSERT here only returns from this helper, and the calling test then continues.
    ASSERT_EQ(S_OK, folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items));
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) list.Add(item);
    items->Release();
}

// The fixture folder holds three items. One file is deleted and one is created, then the folder is
// enumerated again.
TEST_F(ShellTreeTest, TwoListsTellGoneAndNewItemsOfAFolder) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    TUiPidlList shown;
    Enumerate(folder, shown);
    shown.SetShellFolder(folder);
    shown.SetSorted(true);
    ASSERT_EQ(3, shown.GetCount());

    DeleteFileA(Path("a.txt").c_str());
    WriteTextFile(Path("c.txt"), "new");
    TUiPidlList now;
    Enumerate(folder, now);
    // Walking backwards means Delete(i) shifts only entries already visited. Each item found in
    // both lists is removed from both, so only the gone item and the new item are left.
    for (int i = now.GetCount() - 1; i >= 0; --i) {
        const int found = shown.IndexOf(now.GetPIDL(i));
        if (found < 0) continue;
        shown.Delete(found);
        now.Delete(i);
    }
    ASSERT_EQ(1, shown.GetCount());
    ASSERT_EQ(1, now.GetCount());
    // The parsing name is a full path. Skipping the folder path and its separator leaves just the
    // file name.
    EXPECT_STREQ("a.txt", ShellGetFriendlyNameFromIdList(folder, shown.GetPIDL(0),
                                                         fnForParsing).c_str() +
                              Path().Length() + 1);
    EXPECT_STREQ(Path("c.txt").c_str(),
                 ShellGetFriendlyNameFromIdList(folder, now.GetPIDL(0), fnForParsing).c_str());
    shown.Clear();
    folder->Release();
}

// A multiset of byte copies compares lists' contents without regard to order, while still counting
// duplicates.
std::multiset<std::vector<BYTE>> PidlBytes(const TUiPidlList& list) {
    std::multiset<std::vector<BYTE>> bytes;
    for (int i = 0; i < list.GetCount(); ++i) bytes.insert(IdListBytes(list.GetPIDL(i)));
    return bytes;
}

// Items that their folder cannot compare sort without harm, however many; and as a failed
// comparison never reads as "equal", none of them is matched: a refresh takes them all for gone
// and new instead of keeping items it cannot tell apart.
TEST_F(ShellTreeTest, ItemsTheFolderCannotCompareSortSafelyAndAreNeverMatched) {
    // With 24 items, there are enough entries for the sort to run many comparisons that the folder
    // cannot answer.
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(ForceDirectories(Path("Many") + "\\Folder" + IntToStr(i)));
    PidlHolder many(Parse(Path("Many")));
    IShellFolder_NRC* shellFolder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(many, shellFolder));
    TUncomparableFolder folder(shellFolder);
    shellFolder->Release();
    TUiPidlList shown;
    Enumerate(&folder, shown);
    shown.SetShellFolder(&folder);
    ASSERT_EQ(24, shown.GetCount());
    const std::multiset<std::vector<BYTE>> listed = PidlBytes(shown);

    TUiPidlList found;
    MatchFolderEnumeration(&folder, nullptr, SHCONTF_FOLDERS, shown, found);
    // The shown list ends up sorted with its contents unchanged. found receives every item,
    // because no failed comparison counts as a match.
    EXPECT_TRUE(shown.Sorted());
    EXPECT_EQ(listed, PidlBytes(shown));
    EXPECT_EQ(listed, PidlBytes(found));
}

}  // namespace
