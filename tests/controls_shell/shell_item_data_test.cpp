/*
 * Tests the per-item data behind the shell tree, list and combo controls, using the folder tree
 * the shell fixture provides. TreeDataTest binds a root node to the tree's folder in SetUp; each
 * test then hangs child nodes under it through SetData with a parent and a relative list, and
 * reads absolute lists, paths, attributes and bound folders back. ListDataTest gives each item a
 * TFolderListOwner, which supplies the folder, its list and optional details whenever the list
 * data works out names, sizes, types, dates and column texts. Cached folders and texts are
 * computed again only after Flush. The rename cases fail one allocation through a malloc spy and
 * check that the item keeps its place.
 */
#include "UiShellItemData.h"
#include "UiShellLinks.h"
#include "UiShellLocator.h"
#include "UiShellPidls.h"
#include "cl_datetime.h"
#include "cl_locale.h"
#include "shell_fixture.h"

namespace {

// The relative PIDL of a name in a folder.
LPITEMIDLIST ChildPidl(IShellFolder_NRC* folder, const wchar_t* name) {
    // ParseDisplayName takes a writable string, so the name is copied first; the caller owns the
    // returned list.
    std::wstring text = name;
    LPITEMIDLIST item = nullptr;
    ULONG eaten = 0;
    EXPECT_EQ(S_OK, folder->ParseDisplayName(nullptr, nullptr, &text[0], &eaten, &item, nullptr));
    return item;
}

class TreeDataTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        treePidl.Out() = Parse(Path());
        // A null parent makes this a root, so the list it gets is absolute.
        root.SetData(nullptr, treePidl);
        ASSERT_NE(nullptr, root.GetThisIShf());
    }
    PidlHolder treePidl;
    TUiShellTreeData root{nullptr};
};

TEST_F(TreeDataTest, RootsKeepTheirListAndChildrenJoinTheirParents) {
    TUiIdListArray chain(treePidl);
    // A root keeps the last item of its absolute list as its relative list, and keeps its absolute
    // list whole.
    EXPECT_EQ(IdListBytes(chain.GetItem(chain.GetCount() - 1)), IdListBytes(root.RelPidl()));
    EXPECT_EQ(IdListBytes(treePidl), IdListBytes(root.GetAbsPidl()));

    PidlHolder subRel(ChildPidl(root.GetThisIShf(), L"Sub"));
    TUiShellTreeData sub(nullptr);
    sub.SetData(&root, subRel);
    LPCITEMIDLIST absolute = sub.GetAbsPidl();
    // A child's absolute list is its parent's absolute list followed by its own relative one.
    PidlHolder joined(ConcatIdLists(nullptr, root.GetAbsPidl(), subRel));
    EXPECT_EQ(IdListBytes(joined), IdListBytes(absolute));
    // The absolute list is built once: a second call returns the same pointer.
    EXPECT_EQ(absolute, sub.GetAbsPidl());
    EXPECT_STREQ(Path("Sub").c_str(), sub.GetPathName().c_str());
    EXPECT_EQ(&root, sub.ParentData());

    // After Flush the paths are worked out again and must come out the same.
    root.Flush();
    EXPECT_STREQ(Path().c_str(), root.GetPathName().c_str());
    sub.Flush();
    EXPECT_STREQ(Path("Sub").c_str(), sub.GetPathName().c_str());
}

TEST_F(TreeDataTest, FoldersAreBoundOnceUntilFlushed) {
    PidlHolder subRel(ChildPidl(root.GetThisIShf(), L"Sub"));
    TUiShellTreeData sub(nullptr);
    sub.SetData(&root, subRel);
    IShellFolder_NRC* folder = sub.GetThisIShf();
    ASSERT_NE(nullptr, folder);
    // The folder is bound once: the second call gives the same object, which then parses a child.
    EXPECT_EQ(folder, sub.GetThisIShf());
    PidlHolder inner(ChildPidl(folder, L"Inner"));
    EXPECT_NE(nullptr, inner.Get());

    folder->AddRef();  // keeps the old folder's memory from being reused
    sub.Flush();
    IShellFolder_NRC* again = sub.GetThisIShf();
    // After Flush a new folder object is bound.
    EXPECT_NE(folder, again);
    EXPECT_NE(nullptr, again);
    folder->Release();

    // A child's parent folder is its parent node's folder; a root with no parent node still gets
    // one, in which its relative list names the tree's folder.
    EXPECT_EQ(root.GetThisIShf(), sub.GetParentIShf());
    IShellFolder_NRC* rootParent = root.GetParentIShf();
    ASSERT_NE(nullptr, rootParent);
    EXPECT_STREQ(Path().c_str(),
                 ShellGetFriendlyNameFromIdList(rootParent, root.RelPidl(), fnForParsing).c_str());
}

TEST_F(TreeDataTest, AttributesEditabilityAndDropTargets) {
    PidlHolder subRel(ChildPidl(root.GetThisIShf(), L"Sub"));
    PidlHolder fileRel(ChildPidl(root.GetThisIShf(), L"a.txt"));
    TUiShellTreeData sub(nullptr), file(nullptr);
    sub.SetData(&root, subRel);
    file.SetData(&root, fileRel);
    const ULONG subAttributes = sub.GetAttributes();
    EXPECT_TRUE(subAttributes & SFGAO_FOLDER);
    EXPECT_TRUE(subAttributes & SFGAO_FILESYSTEM);
    // Sub holds Inner, so it reports subfolders.
    EXPECT_TRUE(subAttributes & SFGAO_HASSUBFOLDER);
    EXPECT_FALSE(file.GetAttributes() & SFGAO_FOLDER);
    EXPECT_TRUE(sub.GetEditable());
    EXPECT_FALSE(root.GetEditable());  // a root has no parent node

    IDropTarget_NRC* target = nullptr;
    EXPECT_EQ(S_OK, sub.GetIDropTarget(nullptr, target));
    ASSERT_NE(nullptr, target);
    target->Release();
    EXPECT_EQ(S_OK, root.GetIDropTarget(nullptr, target));
    ASSERT_NE(nullptr, target);
    target->Release();
    TUiShellTreeData desktop(nullptr);
    PidlHolder empty(MakeIdList({}));
    // An empty list with no parent is the desktop itself; it still yields a drop target and a
    // folder.
    desktop.SetData(nullptr, empty);
    EXPECT_EQ(S_OK, desktop.GetIDropTarget(nullptr, target));
    ASSERT_NE(nullptr, target);
    target->Release();
    EXPECT_NE(nullptr, desktop.GetThisIShf());
}

TEST_F(TreeDataTest, DriveRootsAreRootDirectories) {
    PidlHolder drive(Parse("C:\\"));
    TUiShellTreeData driveData(nullptr);
    driveData.SetData(nullptr, drive);
    EXPECT_TRUE(driveData.IsRootDir());
    EXPECT_FALSE(root.IsRootDir());
}

TEST_F(TreeDataTest, RenamedRootStaysInItsFolder) {
    TUiShellTreeData sub(nullptr);
    PidlHolder subPidl(Parse(Path("Sub")));
    sub.SetData(nullptr, subPidl);
    // The folder is renamed on disk first; the root then gets the new relative list, which must
    // resolve in the same parent folder.
    ASSERT_TRUE(MoveFileA(Path("Sub").c_str(), Path("Renamed").c_str()));
    PidlHolder renamed(ChildPidl(root.GetThisIShf(), L"Renamed"));
    sub.SetRelPidl(renamed);
    EXPECT_STREQ(Path("Renamed").c_str(), sub.GetPathName().c_str());
    EXPECT_NE(nullptr, sub.GetThisIShf());

    TUiShellTreeData child(nullptr);
    PidlHolder innerRel(ChildPidl(sub.GetThisIShf(), L"Inner"));
    child.SetData(&sub, innerRel);
    ASSERT_TRUE(MoveFileA(Path("Renamed\\Inner").c_str(), Path("Renamed\\Outer").c_str()));
    PidlHolder outer(ChildPidl(sub.GetThisIShf(), L"Outer"));
    // A child renamed in the same way keeps its parent node's folder.
    child.SetRelPidl(outer);
    EXPECT_STREQ(Path("Renamed\\Outer").c_str(), child.GetPathName().c_str());
}

// Memory running out for the copy of the folder's list on a rename raises the out-of-memory
// error and leaves the item where it was: a missing list would move it to the desktop. Each row
// fails the allocation of that copy.
TEST_F(TreeDataTest, ARenameThatCannotCopyTheFoldersListLeavesTheItem) {
    TUiShellTreeData sub(nullptr);
    PidlHolder subPidl(Parse(Path("Sub")));
    sub.SetData(nullptr, subPidl);
    TUiShellTreeData inner(nullptr);
    PidlHolder innerRel(ChildPidl(sub.GetThisIShf(), L"Inner"));
    inner.SetData(&sub, innerRel);
    const struct {
        const char* what;
        TUiShellTreeData* data;
        int copy;
    } cases[] = {
        {"a root (the folder's list is made, then copied)", &sub, 2},
        {"an item below another", &inner, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path and a copy of the relative list are taken before the spy goes in, so their
        // allocations are not counted.
        const AnsiString before = c.data->GetPathName();
        PidlHolder same(CopyIdList(nullptr, c.data->RelPidl()));
        TFailingMallocSpy failing(c.copy);
        ASSERT_EQ(S_OK, CoRegisterMallocSpy(&failing));
        EXPECT_THROW(c.data->SetRelPidl(same), EOutOfMemory);
        // The spy is revoked before the path is read again, so that read is not made to fail.
        ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        EXPECT_STREQ(before.c_str(), c.data->GetPathName().c_str());
    }
}

// A list showing the tree's folder (or any other), with or without column details.
class TFolderListOwner : public TUiShellListDataOwner {
public:
    // Owns a copy of the list and the folder bound from it; the destructor releases both, and any
    // details a test attached.
    explicit TFolderListOwner(LPCITEMIDLIST pidl) : pidl_(CopyIdList(nullptr, pidl)) {
        EXPECT_EQ(S_OK, ShellGetFolderFromIdList(pidl_, folder_));
    }
    ~TFolderListOwner() {
        if (details) details->Release();
        folder_->Release();
        ShellMemFree(pidl_);
    }
    IShellFolder_NRC* CurrentFolder() override { return folder_; }
    LPCITEMIDLIST CurrentFolderIdList() override { return pidl_; }
    IShellDetails_NRC* CurrentFolderDetails() override { return details; }
    bool FilesCanBeFolders() override { return filesCanBeFolders; }

    // Public so a test can attach details; the owner then releases them.
    IShellDetails_NRC* details = nullptr;
    bool filesCanBeFolders = false;

private:
    LPITEMIDLIST pidl_;
    IShellFolder_NRC* folder_ = nullptr;
};

class ListDataTest : public ShellTreeTest {
protected:
    void SetUp() override {
        ShellTreeTest::SetUp();
        WriteTextFile(Path("empty.txt"), "");
        // 1,234,567 bytes, so the size needs a thousands separator.
        WriteTextFile(Path("big.txt"), std::string(1234567, 'x'));
        PidlHolder pidl(Parse(Path()));
        owner = std::make_unique<TFolderListOwner>(pidl);
    }
    void TearDown() override {
        owner.reset();
        ShellTreeTest::TearDown();
    }
    // List data of a name in the folder.
    std::unique_ptr<TUiShellListData> Item(const wchar_t* name) {
        auto data = std::make_unique<TUiShellListData>(owner.get());
        data->SetData(ChildPidl(owner->CurrentFolder(), name));
        return data;
    }
    std::unique_ptr<TFolderListOwner> owner;
};

TEST_F(ListDataTest, NamesPathsAndKinds) {
    auto sub = Item(L"Sub");
    auto file = Item(L"a.txt");
    PidlHolder subPidl(Parse(Path("Sub")));
    EXPECT_TRUE(SameItem(subPidl, sub->GetAbsoluteIdList()));
    EXPECT_FALSE(SameItem(subPidl, file->GetAbsoluteIdList()));
    EXPECT_STREQ("Sub", sub->GetDisplayName().c_str());
    EXPECT_STREQ(Path("a.txt").c_str(), file->GetPathName().c_str());
    EXPECT_STREQ("a.txt", file->GetFilename().c_str());
    EXPECT_TRUE(sub->IsFolder());
    EXPECT_FALSE(file->IsFolder());
    EXPECT_TRUE(file->IsFileSystem());
    EXPECT_TRUE(file->GetEditable());
    EXPECT_TRUE(file->IsValid());
    EXPECT_FALSE(file->IsLnkShortcut());

    // A shortcut made on disk is recognised as a link even with its extension in capitals.
    ASSERT_EQ(S_OK, CreateQuickShortcut(Path("link.LNK"), Path("a.txt")));
    EXPECT_TRUE(Item(L"link.LNK")->IsLnkShortcut());
}

TEST_F(ListDataTest, SizeTypeAndModifiedTexts) {
    // The separator may be unset, and then the expected text has none.
    const AnsiString thousands =
        ThousandSeparator ? AnsiString(ThousandSeparator) : AnsiString();
    // Sizes show in whole kilobytes: an empty file is 0KB, 1234567 bytes (about 1205.6 KB) show as
    // 1206, and a folder shows no size.
    const std::pair<const wchar_t*, AnsiString> sizes[] = {{L"b.dat", "2KB"},
                                                           {L"empty.txt", "0KB"},
                                                           {L"big.txt", "1" + thousands + "206KB"},
                                                           {L"Sub", ""}};
    for (const auto& size : sizes) {
        auto item = Item(size.first);
        EXPECT_STREQ(size.second.c_str(), item->GetSize().c_str());
        // With no details from the owner the columns come from the item's own texts: 1 the size, 2
        // the type, 3 the modified time, 0 and 4 empty.
        EXPECT_STREQ(size.second.c_str(), item->GetColText(1).c_str());
    }

    auto file = Item(L"a.txt");
    EXPECT_FALSE(file->GetFileType().IsEmpty());
    EXPECT_STREQ(file->GetFileType().c_str(), file->GetColText(2).c_str());
    EXPECT_STREQ("", file->GetColText(0).c_str());
    EXPECT_STREQ("", file->GetColText(4).c_str());

    // The last-write time is set through a handle opened for writing; Flush then makes the item
    // read it again.
    HANDLE handle = CreateFileA(Path("a.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                0, nullptr);
    SYSTEMTIME utc{2021, 3, 0, 4, 5, 6, 7, 0};
    FILETIME stamp, local;
    SystemTimeToFileTime(&utc, &stamp);
    SetFileTime(handle, nullptr, nullptr, &stamp);
    CloseHandle(handle);
    file->Flush();
    FileTimeToLocalFileTime(&stamp, &local);
    SYSTEMTIME shown;
    FileTimeToSystemTime(&local, &shown);
    // The expected text is the local time in the short date and time formats, without
    // milliseconds.
    const AnsiString expected =
        FormatDateTime(ShortDateFormat + " " + ShortTimeFormat,
                       EncodeDateTime(shown.wYear, shown.wMonth, shown.wDay, shown.wHour,
                                      shown.wMinute, shown.wSecond, 0));
    EXPECT_STREQ(expected.c_str(), file->GetModified().c_str());
    EXPECT_STREQ(expected.c_str(), file->GetColText(3).c_str());
}

// The modified column shows the last-write time, or the creation time when that is zero, and
// no date for a stamp past what a date holds.
TEST(ModifiedColumnText, ShowsTheStampADateHolds) {
    SYSTEMTIME utc{2021, 3, 0, 4, 5, 6, 7, 0};
    FILETIME stamp, local;
    SystemTimeToFileTime(&utc, &stamp);
    FileTimeToLocalFileTime(&stamp, &local);
    SYSTEMTIME shown;
    FileTimeToSystemTime(&local, &shown);
    const AnsiString date =
        FormatDateTime(ShortDateFormat + " " + ShortTimeFormat,
                       EncodeDateTime(shown.wYear, shown.wMonth, shown.wDay, shown.wHour,
                                      shown.wMinute, shown.wSecond, 0));
    const FILETIME none{0, 0};
    const FILETIME farAhead{0, 0x7F000000};  // the year 30000 and some
    struct Case {
        FILETIME written, created;
        AnsiString text;
    } cases[] = {{stamp, none, date}, {none, stamp, date}, {farAhead, stamp, ""}};
    // Only the two stamps are set; every other field of the find data stays zero.
    for (const Case& c : cases) {
        WIN32_FIND_DATAA found{};
        found.ftLastWriteTime = c.written;
        found.ftCreationTime = c.created;
        EXPECT_STREQ(c.text.c_str(), ModifiedColumnText(found).c_str());
    }
}

TEST_F(ListDataTest, FlushComputesTheTextsAgain) {
    auto file = Item(L"a.txt");
    // The size is kept: rewriting the file to 5000 bytes changes nothing until Flush, after which
    // it reads 5KB.
    EXPECT_STREQ("1KB", file->GetSize().c_str());
    WriteTextFile(Path("a.txt"), std::string(5000, 'a'));
    EXPECT_STREQ("1KB", file->GetSize().c_str());
    file->Flush();
    EXPECT_STREQ("5KB", file->GetSize().c_str());
}

TEST_F(ListDataTest, ItemsOutsideTheFileSystemAreSystemFolders) {
    PidlHolder desktop(MakeIdList({}));
    TFolderListOwner desktopOwner(desktop);
    TUiShellListData drives(&desktopOwner);
    LPITEMIDLIST drivesPidl = nullptr;
    // The drives folder sits under the desktop, outside the file system.
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drivesPidl));
    drives.SetData(drivesPidl);
    EXPECT_FALSE(drives.IsFileSystem());
    EXPECT_STREQ("System Folder", drives.GetFileType().c_str());
    EXPECT_STREQ("", drives.GetSize().c_str());
}

TEST_F(ListDataTest, ColumnsComeFromTheFoldersDetailsWhenThereAreAny) {
    // With details attached, column texts come from GetDetailsOf; column 1 is read straight from
    // the details to compare.
    owner->details = GetFolderShellDetails(owner->CurrentFolder());
    ASSERT_NE(nullptr, owner->details);
    auto file = Item(L"b.dat");
    SHELLDETAILS details{};
    ASSERT_EQ(S_OK, owner->details->GetDetailsOf(file->RelPidl(), 1, &details));
    const AnsiString shellText = StrretToString(file->RelPidl(), details.str);
    StrretFree(details.str);
    EXPECT_FALSE(shellText.IsEmpty());
    EXPECT_STREQ(shellText.c_str(), file->GetColText(1).c_str());
    // Column 0 and a column past the end are empty even with details.
    EXPECT_STREQ("", file->GetColText(0).c_str());
    EXPECT_STREQ("", file->GetColText(99).c_str());
}

TEST_F(ShellTreeTest, ComboDataJoinsItsListsAndBindsItsFolder) {
    PidlHolder treePidl(Parse(Path()));
    IShellFolder_NRC* tree = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(treePidl, tree));
    PidlHolder subRel(ChildPidl(tree, L"Sub"));
    {
        TUiShellComboData data(nullptr);
        data.SetData(tree, treePidl, subRel);
        // AddRef returns the new count: the test's, the one SetData took and this call's.
        EXPECT_EQ(3u, tree->AddRef());  // ours, the data's and this one
        tree->Release();
        PidlHolder subPidl(Parse(Path("Sub")));
        EXPECT_EQ(0, CompareAbsIdLists(subPidl, data.AbsPidl()));
        IShellFolder_NRC* sub = data.GetThisIShf();
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(sub, data.GetThisIShf());
        PidlHolder inner(ChildPidl(sub, L"Inner"));
        EXPECT_NE(nullptr, inner.Get());

        TColumnsFolder noItems;
        data.SetData(&noItems, treePidl, subRel);
        // Binding Sub through a folder that offers no items throws EOleSysError, and the count on
        // that folder stays at 2 afterwards.
        EXPECT_THROW(data.GetThisIShf(), EOleSysError);
        EXPECT_EQ(2, noItems.references);

        PidlHolder empty(MakeIdList({}));
        // With no folder and an empty relative list the data still binds a folder.
        data.SetData(nullptr, nullptr, empty);
        EXPECT_NE(nullptr, data.GetThisIShf());
    }
    // Leaving the block destroyed the data, which gave its reference back, so the test's Release
    // is the last.
    EXPECT_EQ(0u, tree->Release());
}

}  // namespace
