/*
 * Checks the shell helpers against the fixture's file tree: version queries, the shell allocator,
 * conversions between paths, ID lists and names, special folders, STRRET reading, system image
 * lists, and raw ID list bytes, copying and comparison. ShellTreeTest supplies Path() for names
 * inside the tree and Parse() to turn them into ID lists, which PidlHolder keeps for each test.
 * Tests built with TEST need no tree.
 */
#include "shell_fixture.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// On Wine the helpers report an NT system classed as Windows 2000 with the new shell, and both
// shell32 and comctl32 have a nonzero high version half.
TEST(ShellVersions, WineIsAnNtSystemWithTheNewShell) {
    EXPECT_TRUE(IsWinNT());
    EXPECT_FALSE(IsWin95());
    EXPECT_FALSE(IsOSR2OrGreater());
    EXPECT_TRUE(IsWin2000());
    EXPECT_TRUE(HasWin95Shell());
    EXPECT_NE(0u, SHELL32_VER.High);
    EXPECT_NE(0u, COMCTL32_VER.High);
}

// older has the largest possible low half, yet its high half 4.71 is below 4.72, so the low half
// cannot outweigh a smaller high half.
TEST(ShellVersions, ModuleVersionsCompareHighHalfFirst) {
    TUiModuleVersion older{0xFFFFFFFF, ModuleVersionHigh(4, 71)};
    TUiModuleVersion newer{0, ModuleVersionHigh(4, 72)};
    EXPECT_TRUE(older < newer);
    EXPECT_FALSE(newer < older);
    EXPECT_FALSE(older == newer);
}

// a.txt has no version resource, so the call fails and the record keeps {1, 2}; a bare module name
// such as shell32.dll succeeds and matches SHELL32_VER.
TEST_F(ShellTreeTest, ModuleVersionOfAFileWithoutVersionIsFalseAndLeavesTheRecord) {
    TUiModuleVersion version{1, 2};
    EXPECT_FALSE(GetModuleVersion(Path("a.txt"), version));
    EXPECT_EQ(1u, version.Low);
    EXPECT_EQ(2u, version.High);
    EXPECT_TRUE(GetModuleVersion("shell32.dll", version));
    EXPECT_TRUE(version == SHELL32_VER);
}

TEST(ShellAllocator, AllocatesThroughTheShellsAllocator) {
    // Reallocating null returns null here rather than acting as a fresh allocation.
    EXPECT_EQ(nullptr, ShellMemRealloc(nullptr, 16));
    void* p = ShellMemAlloc(16);
    ASSERT_NE(nullptr, p);
    // DidAlloc returning 1 shows the block came from the shell's IMalloc, and GetSize after
    // growing to 64 reports at least 64.
    EXPECT_EQ(1, ShellIMalloc()->DidAlloc(p));
    p = ShellMemRealloc(p, 64);
    ASSERT_NE(nullptr, p);
    EXPECT_GE(ShellIMalloc()->GetSize(p), 64u);
    ShellMemFree(p);
    ShellMemFree(nullptr);
}

// A path parsed to an ID list converts back to the same path, and an existing file's display path
// is its full path.
TEST_F(ShellTreeTest, PathsAndIdListsRoundTrip) {
    PidlHolder pidl(Parse(Path("Sub\\Inner")));
    ASSERT_NE(nullptr, pidl.Get());
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), ShellGetPathFromIdList(pidl).c_str());
    EXPECT_STREQ(Path("a.txt").c_str(), ShellGetDisplayPathName(Path("a.txt")).c_str());

    PidlHolder missing;
    // A missing file gives a failing HRESULT, leaves the holder null and yields an empty display
    // path.
    EXPECT_TRUE(FAILED(ShellGetIdListFromPath(Path("NoSuchFile.txt"), missing.Out())));
    EXPECT_EQ(nullptr, missing.Get());
    EXPECT_STREQ("", ShellGetDisplayPathName(Path("NoSuchFile.txt")).c_str());
}

// My Computer has an ID list but no file-system path, so both path queries return empty strings,
// while the Personal folder has a path.
TEST_F(ShellTreeTest, ItemsOutsideTheFileSystemHaveNoPath) {
    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    EXPECT_STREQ("", ShellGetPathFromIdList(drives).c_str());
    EXPECT_STREQ("", ShellGetSpecialFolderPath(nullptr, csidlDrives).c_str());
    EXPECT_FALSE(ShellGetSpecialFolderPath(nullptr, csidlPersonal).IsEmpty());
}

// The names of the items a folder enumerates.
std::vector<std::string> EnumeratedNames(IShellFolder_NRC* folder) {
    std::vector<std::string> names;
    IEnumIDList_NRC* items = nullptr;
    // If enumeration cannot start, an empty list is returned.
    if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) != S_OK)
        return names;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        // fnForParsing gives each item's full path, which is what the callers compare against; the
        // item is freed once its name is read.
        names.push_back(ShellGetFriendlyNameFromIdList(folder, item, fnForParsing).c_str());
        ShellMemFree(item);
    }
    items->Release();
    // Sorting makes the result independent of the order the folder enumerates in.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ShellTreeTest, FolderOfAnIdListEnumeratesItsItems) {
    PidlHolder pidl(Parse(Path()));
    IShellFolder_NRC* folder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(pidl, folder));
    const std::vector<std::string> expected{Path("Sub").c_str(), Path("a.txt").c_str(),
                                            Path("b.dat").c_str()};
    EXPECT_EQ(expected, EnumeratedNames(folder));
    folder->Release();


    // Both a null list and an empty list, which holds only its terminator, open the desktop, which
    // names the tree's root by its full path.
    PidlHolder empty(MakeIdList({}));
    for (LPCITEMIDLIST desktopList : {LPCITEMIDLIST{}, LPCITEMIDLIST{empty.Get()}}) {
        IShellFolder_NRC* desktop = nullptr;
        ASSERT_EQ(S_OK, ShellGetFolderFromIdList(desktopList, desktop));
        EXPECT_STREQ(Path().c_str(),
                     ShellGetFriendlyNameFromIdList(desktop, pidl, fnForParsing).c_str());
        desktop->Release();
    }
}

// An empty list is the desktop, the Drives list maps back to csidlDrives, and an ordinary folder
// maps to csidlNone.
TEST_F(ShellTreeTest, SpecialFoldersFoundByTheirIdLists) {
    PidlHolder desktop(MakeIdList({}));
    EXPECT_EQ(csidlDesktop, ShellFindCSIDLFromIdList(desktop));
    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    EXPECT_EQ(csidlDrives, ShellFindCSIDLFromIdList(drives));
    PidlHolder tree(Parse(Path()));
    EXPECT_EQ(csidlNone, ShellFindCSIDLFromIdList(tree));

    EXPECT_TRUE(ShellCSIDLEqualsIdList(drives, csidlDrives));
    EXPECT_FALSE(ShellCSIDLEqualsIdList(tree, csidlDrives));
    // With csidl_None2 the lookup fails and surfaces as EOleSysError instead of a false result.
    EXPECT_THROW(ShellCSIDLEqualsIdList(tree, csidl_None2), EOleSysError);
}

TEST_F(ShellTreeTest, FriendlyNames) {
    PidlHolder inner(Parse(Path("Sub\\Inner")));
    // With no folder given the names are read relative to the desktop, so the parsing name is the
    // full path while the last element alone is "Inner".
    EXPECT_STREQ(Path("Sub\\Inner").c_str(),
                 ShellGetFriendlyNameFromIdList(nullptr, inner, fnForParsing).c_str());
    EXPECT_STREQ("Inner", ShellGetFriendlyNameForLastIdListElement(inner).c_str());

    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    const AnsiString drivesName = ShellGetFriendlyNameFromIdList(nullptr, drives, fnNormal);
    EXPECT_FALSE(drivesName.IsEmpty());
    EXPECT_STREQ(drivesName.c_str(), ShellGetFriendlyNameForLastIdListElement(drives).c_str());
}

TEST(StrretToString, ReadsEachKindOfName) {
    TStrRet text{};
    text.uType = STRRET_CSTR;
    strcpy(text.cStr, "in place");
    EXPECT_STREQ("in place", StrretToString(nullptr, text).c_str());

    PidlHolder pidl(MakeIdList({{'a', 'b', 'c', 0}}));
    TStrRet offset{};
    offset.uType = STRRET_OFFSET;
    // The offset counts from the start of the ID list: bytes 0 and 1 are the element's size, 'a'
    // is at 2, so offset 3 reads "bc".
    offset.uOffset = 3;
    EXPECT_STREQ("bc", StrretToString(pidl, offset).c_str());
    // Without an ID list an offset name reads as empty.
    EXPECT_STREQ("", StrretToString(nullptr, offset).c_str());

    TStrRet wide{};
    wide.uType = STRRET_WSTR;
    // The wide buffer comes from CoTaskMemAlloc; StrretFree releases it and sets pOleStr to null.
    wide.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(L"wide")));
    wcscpy(wide.pOleStr, L"wide");
    EXPECT_STREQ("wide", StrretToString(nullptr, wide).c_str());
    StrretFree(wide);
    EXPECT_EQ(nullptr, wide.pOleStr);

    TStrRet unknown{};
    // An unknown uType such as 7 reads as an empty string.
    unknown.uType = 7;
    EXPECT_STREQ("", StrretToString(pidl, unknown).c_str());
}

TEST_F(ShellTreeTest, IconIndexesAndSystemImageLists) {
    HIMAGELIST small = ShellGetSystemImageList(iszSmall);
    HIMAGELIST large = ShellGetSystemImageList(iszLarge);
    ASSERT_TRUE(small && large);
    int width = 0, height = 0;
    ImageList_GetIconSize(small, &width, &height);
    // The small system list holds 16-pixel icons and the large list 32-pixel icons.
    EXPECT_EQ(16, height);
    ImageList_GetIconSize(large, &width, &height);
    EXPECT_EQ(32, height);

    PidlHolder folder(Parse(Path("Sub")));
    const int folderIcon = ShellGetIconIndex(folder, SHGFI_SMALLICON);
    EXPECT_GT(folderIcon, 0);
    EXPECT_EQ(folderIcon, ShellGetIconIndexFromPath(Path("Sub"), SHGFI_SMALLICON));
    // An unregistered extension gets an icon index that differs from the folder's.
    EXPECT_NE(folderIcon, ShellGetIconIndexFromExt("x.nosuchfile", SHGFI_SMALLICON));
    EXPECT_GT(ImageList_GetImageCount(small), ShellGetIconIndexFromExt(".txt", SHGFI_SMALLICON));
    // A null ID list gives the desktop's icon, the same as asking for csidlDesktop.
    EXPECT_EQ(ShellGetIconIndex(nullptr, SHGFI_SMALLICON),
              ShellGetSpecialFolderIconIndex(csidlDesktop, SHGFI_SMALLICON));
}

TEST(IdListBytes, LengthsConcatenationAndCopies) {
    PidlHolder empty(MakeIdList({}));
    PidlHolder one(MakeIdList({{1, 2, 3}}));
    PidlHolder two(MakeIdList({{4}, {5, 6}}));
    // Each element is a 2-byte size plus its data, and a list ends in a 2-byte zero terminator:
    // empty is 2 bytes and {1,2,3} is 2+3+2 = 7.
    EXPECT_EQ(0u, IdListLen(nullptr));
    EXPECT_EQ(2u, IdListLen(empty));
    EXPECT_EQ(7u, IdListLen(one));

    // An empty first list adds nothing, and a null allocator still produces a list.
    PidlHolder joined(ConcatIdLists(nullptr, empty, one));
    EXPECT_EQ(IdListBytes(one), IdListBytes(joined));
    PidlHolder both(ConcatIdLists(ShellIMalloc(), one, two));
    PidlHolder expected(MakeIdList({{1, 2, 3}, {4}, {5, 6}}));
    EXPECT_EQ(IdListBytes(expected), IdListBytes(both));
    // Joining two null lists gives the empty list, which is only the terminator.
    PidlHolder none(ConcatIdLists(nullptr, nullptr, nullptr));
    EXPECT_EQ(IdListBytes(empty), IdListBytes(none));
    PidlHolder copy(CopyIdList(nullptr, two));
    EXPECT_EQ(IdListBytes(two), IdListBytes(copy));
}

// An allocator of the caller's: counts what it is asked for and, when told, has no memory.
class TCountingMalloc : public IMalloc {
public:
    // When set, Alloc returns null while still recording the request.
    bool exhausted = false;
    // Every size passed to Alloc, in call order.
    std::vector<SIZE_T> sizes;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // No reference count is kept: the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T size) override {
        sizes.push_back(size);
        return exhausted ? nullptr : CoTaskMemAlloc(size);
    }
    void* STDMETHODCALLTYPE Realloc(void* p, SIZE_T size) override {
        return CoTaskMemRealloc(p, size);
    }
    void STDMETHODCALLTYPE Free(void* p) override { CoTaskMemFree(p); }
    // GetSize reports 0 and DidAlloc -1, so the code under test cannot read sizes back through
    // this allocator.
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return 0; }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

TEST(IdListBytes, ListsAreMadeWithTheAllocatorGivenAndNoneWhenItHasNoMemory) {
    PidlHolder one(MakeIdList({{1, 2, 3}}));
    PidlHolder two(MakeIdList({{4}, {5, 6}}));
    TCountingMalloc malloc;
    LPITEMIDLIST joined = ConcatIdLists(&malloc, one, two);
    ASSERT_NE(nullptr, joined);
    // One request: 5 bytes for {1,2,3}, 7 for {4} and {5,6} (3+4), and a single 2-byte terminator,
    // for 14 in all.
    EXPECT_EQ((std::vector<SIZE_T>{5 + 7 + 2}), malloc.sizes);
    EXPECT_EQ(IdListBytes(PidlHolder(MakeIdList({{1, 2, 3}, {4}, {5, 6}}))), IdListBytes(joined));
    malloc.Free(joined);
    LPITEMIDLIST copy = CopyIdList(&malloc, two);
    // Copying makes exactly one more request.
    EXPECT_EQ(2u, malloc.sizes.size());
    EXPECT_EQ(IdListBytes(two), IdListBytes(copy));
    malloc.Free(copy);

    malloc.exhausted = true;
    // Once Alloc fails, both calls return null.
    EXPECT_EQ(nullptr, ConcatIdLists(&malloc, one, two));
    EXPECT_EQ(nullptr, CopyIdList(&malloc, one));
}

TEST_F(ShellTreeTest, AbsoluteComparison) {
    PidlHolder empty(MakeIdList({}));
    PidlHolder otherEmpty(MakeIdList({}));
    PidlHolder sub(Parse(Path("Sub")));
    PidlHolder subAgain(Parse(Path("Sub")));
    PidlHolder file(Parse(Path("a.txt")));
    // Two nulls are equal, but null against an empty list is -1 in both orders, so the result is
    // not symmetric there.
    EXPECT_EQ(0, CompareAbsIdLists(nullptr, nullptr));
    EXPECT_EQ(-1, CompareAbsIdLists(nullptr, empty));
    EXPECT_EQ(-1, CompareAbsIdLists(empty, nullptr));
    EXPECT_EQ(0, CompareAbsIdLists(empty, otherEmpty));
    // The empty desktop list sorts before any list below it.
    EXPECT_EQ(-1, CompareAbsIdLists(empty, sub));
    EXPECT_EQ(0, CompareAbsIdLists(sub, subAgain));
    EXPECT_NE(0, CompareAbsIdLists(sub, file));
    // The comparison's sign orders the two lists either way round.
    const int forward = CompareAbsIdLists(sub, file);
    const int backward = CompareAbsIdLists(file, sub);
    EXPECT_TRUE((forward < 0 && backward > 0) || (forward > 0 && backward < 0))
        << forward << " " << backward;
}

TEST(EnsureTrailingCharDB, AppendsOnlyWhenMissing) {
    // The character is appended only when it is not already last, and an empty string stays empty.
    EXPECT_STREQ("C:\\", EnsureTrailingCharDB("C:", '\\').c_str());
    EXPECT_STREQ("C:\\", EnsureTrailingCharDB("C:\\", '\\').c_str());
    EXPECT_STREQ("", EnsureTrailingCharDB("", '\\').c_str());
}

}  // namespace
