#include "UiShellDrives.h"
#include "UiShellHelpers.h"
#include "UiShellList.h"
#include "UiShellTree.h"
#include "fake_context_menu.h"
#include "freed_memory_watch.h"
#include "shell_controls_fixture.h"

#include <dbt.h>

#include <map>

namespace {

// Column clicks as the header sends them.
class TClickableShellList : public TUiShellList {
public:
    using TUiShellList::TUiShellList;
    void ClickColumn(int index) { ColClick(Column(index)); }
};

class ShellListTest : public ShellControlsTest {
protected:
    void SetUp() override {
        ShellControlsTest::SetUp();
        ASSERT_EQ(S_OK, CreateQuickShortcut(Path("Sub.lnk"), Path("Sub")));
    }
    TClickableShellList* MakeList(const char* relative = nullptr) {
        auto* list = AddControl<TClickableShellList>(240, 10, 500, 300);
        list->SetViewStyle(vsReport);
        PidlHolder folder(Parse(Path(relative)));
        list->Folder()->SetIdList(folder);
        Application->ProcessMessages();
        return list;
    }
    static std::vector<std::string> Captions(TUiCustomShellList* list) {
        std::vector<std::string> captions;
        for (int i = 0; i < list->Items()->Count(); ++i) {
            TUiShellListData* data = list->GetDataFromItem(list->Items()->Item(i));
            captions.push_back(data ? data->GetFilename().c_str() : "?");
        }
        return captions;
    }
    static std::string Shown(TUiCustomShellList* list, int index, int column) {
        char text[MAX_PATH] = {};
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        SendMessageA(list->Handle(), LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static int IndexOf(TUiCustomShellList* list, const char* fileName) {
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->GetShellListData(i)->GetFilename() == fileName) return i;
        return -1;
    }
    int fills = 0;
};

TEST_F(ShellListTest, FillsTheFolderWithColumnsTextsAndIcons) {
    TClickableShellList* list = MakeList();
    EXPECT_EQ((std::vector<std::string>{"Sub", "a.txt", "b.dat", "Sub.lnk"}), Captions(list));
    ASSERT_GE(list->Columns()->Count(), 2);
    const int b = IndexOf(list, "b.dat");
    EXPECT_EQ("b.dat", Shown(list, b, 0));
    // The folder's own columns: the second is the size.
    EXPECT_NE(std::string::npos, Shown(list, b, 1).find("2")) << Shown(list, b, 1);
    LVITEMA icon{};
    icon.mask = LVIF_IMAGE;
    icon.iItem = b;
    SendMessageA(list->Handle(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&icon));
    EXPECT_EQ(ShellGetIconIndex(list->GetShellListData(b)->GetAbsoluteIdList(), SHGFI_SMALLICON),
              icon.iImage);
    EXPECT_STREQ(Path().c_str(), PidlPath(list->CurrentFolderIdList()).c_str());
}

// Critical-error boxes stay away while the folder fills; the fill is complete once the
// program's own error mode is back.
TEST_F(ShellListTest, AFillIsCompleteWithTheErrorModeRestored) {
    TClickableShellList* list = MakeList();
    const UINT before = SetErrorMode(0);
    UINT atComplete = SEM_FAILCRITICALERRORS;
    list->OnFillComplete = [&](TObject*) {
        atComplete = SetErrorMode(0);
        SetErrorMode(atComplete);
    };
    list->FillItems();
    list->OnFillComplete = nullptr;
    SetErrorMode(before);
    EXPECT_EQ(0u, atComplete);
}

// A folder as the shell gives it, but without column details of its own.
class TDetailsLessFolder : public TMenuOfferingFolder {
public:
    explicit TDetailsLessFolder(IShellFolder_NRC* folder) : TMenuOfferingFolder(folder, nullptr) {}
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND owner, REFIID iid, void** object) override {
        if (iid != IID_IShellDetails) return TMenuOfferingFolder::CreateViewObject(owner, iid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
};

// Stores the Explorer's widths of the fixed columns; none removes them.
void StoreDirectoryCols(const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER,
                              "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    if (bytes.empty())
        RegDeleteValueA(key, "DirectoryCols");
    else
        RegSetValueExA(key, "DirectoryCols", 0, REG_BINARY, bytes.data(),
                       static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

std::vector<int> Widths(TUiCustomShellList* list) {
    std::vector<int> widths;
    for (int i = 0; i < list->Columns()->Count(); ++i) widths.push_back(list->Column(i)->Width());
    return widths;
}

// A folder without column details shows the four fixed columns, as wide as the Explorer
// stores them, or 200, 60, 100 and 120 when it stores nothing. Widths the lists shared since
// come back while the Explorer's value stays the same: the defaults count as the value read.
TEST_F(ShellListTest, FixedColumnsTakeTheExplorersWidthsOrTheDefaults) {
    TClickableShellList* list = MakeList();
    PidlHolder folderList(Parse(Path()));
    TDetailsLessFolder plain(list->CurrentFolder());
    StoreDirectoryCols({150, 0, 70, 0, 90, 0, 110, 0});
    list->FillList(&plain, folderList);
    ASSERT_EQ(4, list->Columns()->Count());
    EXPECT_EQ((std::vector<int>{150, 70, 90, 110}), Widths(list));
    EXPECT_EQ("Modified", list->Column(3)->Caption());
    EXPECT_EQ(taRightJustify, list->Column(1)->Alignment());

    StoreDirectoryCols({});
    list->FillList(&plain, folderList);
    EXPECT_EQ((std::vector<int>{200, 60, 100, 120}), Widths(list));
    list->Column(0)->SetWidth(333);
    list->FillList(&plain, folderList);
    EXPECT_EQ(333, list->Column(0)->Width());

    list->Column(0)->SetWidth(444);
    StoreDirectoryCols({200, 0, 60, 0, 100, 0, 120, 0, 50, 0});
    list->FillList(&plain, folderList);
    EXPECT_EQ(444, list->Column(0)->Width());

    // A sort by a column beyond the four, descending or not, falls back to the first.
    list->SetSortColumn(-6);
    list->FillList(&plain, folderList);
    EXPECT_EQ(1, list->SortColumn());

    StoreDirectoryCols({});
    list->FillItems();
}

// A list that never filled has no folder: a refresh of items the program added leaves them be.
TEST_F(ShellListTest, ARefreshWithoutAFolderLeavesTheProgramsItems) {
    auto* list = new TUiShellList(form);
    list->SetOptions({});
    list->SetParent(form);
    list->SetBounds(240, 10, 500, 300);
    Application->ProcessMessages();
    ASSERT_EQ(0, list->Items()->Count());
    list->Items()->Add()->SetCaption("Own");
    list->RefreshItems();
    ASSERT_EQ(1, list->Items()->Count());
    EXPECT_EQ("Own", list->Items()->Item(0)->Caption());
}

TEST_F(ShellListTest, TheFilterKeepsFoldersAndMatchingFiles) {
    WriteTextFile(Path("c.log"), "c");
    TClickableShellList* list = MakeList();
    struct Case {
        const char* filter;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"*.txt;*.log", {"Sub", "a.txt", "c.log"}},
        {"*.txt; *.log", {"Sub", "a.txt"}},
        {"*.*", {"Sub", "a.txt", "b.dat", "c.log", "Sub.lnk"}},
        {"", {"Sub", "a.txt", "b.dat", "c.log", "Sub.lnk"}},
        {"*.none", {"Sub"}},
    };
    for (const Case& c : cases) {
        list->SetFileFilter(c.filter);
        EXPECT_EQ(c.captions, Captions(list)) << c.filter;
    }
}

TEST_F(ShellListTest, ColumnClicksSortByTheShellAndAHandlerCanTakeOver) {
    TClickableShellList* list = MakeList();
    // An ascending shell sort shows the list view's down arrow.
    EXPECT_EQ(0, list->HeaderSortColumn());
    EXPECT_EQ(sdDescending, list->HeaderSortDirection());
    list->ClickColumn(0);
    EXPECT_EQ(-1, list->SortColumn());
    EXPECT_EQ(sdAscending, list->HeaderSortDirection());
    EXPECT_EQ((std::vector<std::string>{"Sub.lnk", "b.dat", "a.txt", "Sub"}), Captions(list));
    list->ClickColumn(0);
    EXPECT_EQ(1, list->SortColumn());
    EXPECT_EQ((std::vector<std::string>{"Sub", "a.txt", "b.dat", "Sub.lnk"}), Captions(list));
    list->ClickColumn(1);
    EXPECT_EQ(2, list->SortColumn());
    EXPECT_EQ(1, list->HeaderSortColumn());
    list->OnColumnClick = [list](TObject*, TListColumn*) { list->SetSortColumn(3); };
    list->ClickColumn(1);
    EXPECT_EQ(3, list->SortColumn());
    list->OnColumnClick = nullptr;
    list->ClickColumn(2);
    EXPECT_EQ(-3, list->SortColumn());
    // The columns rebuilt for another folder keep the column and its arrow.
    PidlHolder sub(Parse(Path("Sub")));
    list->Folder()->SetIdList(sub);
    EXPECT_EQ(-3, list->SortColumn());
    EXPECT_EQ(2, list->HeaderSortColumn());
    EXPECT_EQ(sdAscending, list->HeaderSortDirection());
}

TEST_F(ShellListTest, ListsShowingIconsLeaveTheSharedColumnWidthsAlone) {
    TClickableShellList* report = MakeList();
    const int width = report->Column(0)->Width();
    ASSERT_GT(width, 0);
    report->Free();
    // Icons shown while the folder changes and when the list goes.
    auto* icons = AddControl<TUiShellList>(240, 10, 500, 300);
    for (const char* folder : {static_cast<const char*>(nullptr), "Sub"}) {
        PidlHolder pidl(Parse(Path(folder)));
        icons->Folder()->SetIdList(pidl);
        Application->ProcessMessages();
    }
    EXPECT_EQ(width, icons->Column(0)->Width());
    icons->Free();
    EXPECT_EQ(width, MakeList()->Column(0)->Width());
}

TEST_F(ShellListTest, IconsArrangeThemselves) {
    TClickableShellList* list = MakeList();
    EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_STYLE) & LVS_AUTOARRANGE);
}

TEST_F(ShellListTest, OpeningFoldersAndShortcutsAndGoingUp) {
    TClickableShellList* list = MakeList();
    list->SetFocus();
    list->OpenItem(list->Items()->Item(IndexOf(list, "Sub")));
    EXPECT_STREQ(Path("Sub").c_str(), list->Folder()->GetPathName().c_str());
    EXPECT_EQ((std::vector<std::string>{"Inner"}), Captions(list));
    PostMessageA(list->Handle(), WM_CHAR, VK_BACK, 1);
    EXPECT_TRUE(PumpUntil([&] { return list->Folder()->GetPathName() == Path(); }));
    EXPECT_EQ(4, list->Items()->Count());
    // A shortcut to a folder leads into the folder.
    list->OpenItem(list->Items()->Item(IndexOf(list, "Sub.lnk")));
    EXPECT_STREQ(Path("Sub").c_str(), list->Folder()->GetPathName().c_str());
    // A file runs its default command unless the handler takes it.
    bool asked = false;
    list->GoUp(1);
    list->OnDblClickOpen = [&](TObject*, bool& handled) {
        asked = true;
        handled = true;
    };
    list->OpenItem(list->Items()->Item(IndexOf(list, "a.txt")));
    EXPECT_TRUE(asked);
    list->OnDblClickOpen = nullptr;
}

// Memory running out while going up raises the out-of-memory error and leaves the list in its
// folder: a missing parent list would take it to the desktop. Each row fails one allocation of
// going up: the parent's list, then its copy.
TEST_F(ShellListTest, GoingUpWithoutMemoryForTheParentsListStaysInTheFolder) {
    TClickableShellList* list = MakeList();
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        TFailingMallocSpy failing(nth);
        ASSERT_EQ(S_OK, CoRegisterMallocSpy(&failing));
        EXPECT_THROW(list->GoUp(1), EOutOfMemory);
        ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());
    }
    list->GoUp(1);
    EXPECT_STREQ(ExtractFileDir(Path()).c_str(), list->Folder()->GetPathName().c_str());
}

// Opening runs the refresh that was waiting first; an item it removes is neither read again
// nor opened.
TEST_F(ShellListTest, AnItemTheWaitingRefreshRemovesIsNotOpened) {
    TClickableShellList* list = MakeList();
    bool asked = false;
    list->OnDblClickOpen = [&](TObject*, bool& handled) {
        asked = true;
        handled = true;
    };
    TListItem* item = list->Items()->Item(IndexOf(list, "a.txt"));
    DeleteFileA(Path("a.txt").c_str());
    list->Perform(AM_CHANGENOTIFY, 0, 0);
    {
        TFreedMemoryWatch watch;  // the removed item keeps its memory, filled with a pattern
        list->OpenItem(item);
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(-1, IndexOf(list, "a.txt"));
    list->OnDblClickOpen = nullptr;
}

TEST_F(ShellListTest, ChangesOnDiskRefreshOnceThroughTheWatcher) {
    TClickableShellList* list = MakeList();
    list->OnFillComplete = [this](TObject*) { ++fills; };
    WriteTextFile(Path("new1.txt"), "1");
    WriteTextFile(Path("new2.txt"), "2");
    DeleteFileA(Path("a.txt").c_str());
    EXPECT_TRUE(PumpUntil([&] { return IndexOf(list, "new2.txt") >= 0; }, 8000));
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(-1, IndexOf(list, "a.txt"));
    EXPECT_GE(IndexOf(list, "new1.txt"), 0);
    EXPECT_EQ(1, fills);
}

// Drives plugged in or out refill a list that shows the drives folder, designated as the
// special folder or by its list, and no other list; other device events refill nothing.
TEST_F(ShellListTest, DrivesComingAndGoingRefillOnlyTheDrivesFolder) {
    TClickableShellList* bySpecialFolder = MakeList();
    bySpecialFolder->Folder()->SetCSIDL(csidlDrives);
    TClickableShellList* byList = MakeList();
    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    byList->Folder()->SetIdList(drives);
    TClickableShellList* files = MakeList();
    Application->ProcessMessages();
    std::map<TObject*, int> fills;
    for (TUiCustomShellList* list : {static_cast<TUiCustomShellList*>(bySpecialFolder),
                                     static_cast<TUiCustomShellList*>(byList),
                                     static_cast<TUiCustomShellList*>(files)})
        list->OnFillStart = [&](TObject* sender) { ++fills[sender]; };
    const std::pair<WPARAM, bool> cases[] = {
        {DBT_DEVICEARRIVAL, true},
        {DBT_DEVICEREMOVECOMPLETE, true},
        {DBT_DEVNODES_CHANGED, false},
        {DBT_DEVICEQUERYREMOVE, false},
    };
    for (const auto& c : cases) {
        fills.clear();
        SendMessageA(UiDeviceChangeHandler()->Handle(), WM_DEVICECHANGE, c.first, 0);
        Application->ProcessMessages();
        EXPECT_EQ(c.second ? 1 : 0, fills[bySpecialFolder]) << c.first;
        EXPECT_EQ(c.second ? 1 : 0, fills[byList]) << c.first;
        EXPECT_EQ(0, fills[files]) << c.first;
    }
    for (TUiCustomShellList* list : {static_cast<TUiCustomShellList*>(bySpecialFolder),
                                     static_cast<TUiCustomShellList*>(byList),
                                     static_cast<TUiCustomShellList*>(files)})
        list->OnFillStart = nullptr;
}

TEST_F(ShellListTest, ATreeAndAListStayOnTheSameFolder) {
    auto* tree = AddControl<TUiShellTree>(10, 10, 220, 300);
    TUiShellTreeOptions options = DefaultShellTreeOptions;
    options.erase(stoDynamicRefresh);
    tree->SetOptions(options);
    auto* list = AddControl<TUiShellList>(240, 10, 500, 300);
    list->SetViewStyle(vsReport);
    tree->SetShellList(list);
    EXPECT_EQ(tree, list->ShellTree());
    PidlHolder base(Parse(Path()));
    tree->BaseFolder()->SetIdList(base);
    Application->ProcessMessages();
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());

    // Selecting by path in the tree moves the list at once.
    tree->SetSelectedPathName(Path("Sub"));
    EXPECT_STREQ(Path("Sub").c_str(), list->Folder()->GetPathName().c_str());
    EXPECT_EQ((std::vector<std::string>{"Inner"}), Captions(list));

    // Opening a folder in the list moves the tree's selection.
    list->OpenItem(list->Items()->Item(0));
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), list->Folder()->GetPathName().c_str());
    list->GoUp(2);
    EXPECT_STREQ(Path().c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());

    // A keyboard selection in the tree reaches the list after a rest.
    tree->SetFocus();
    PostKey(tree->Handle(), VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return list->Folder()->GetPathName() == Path("Sub"); }));

    // Hiding the folders in the list.
    TUiShellListOptions listOptions = list->Options();
    listOptions.insert(sloHideFoldersWhenLinkedToTree);
    list->SetOptions(listOptions);
    tree->SetSelectedPathName(Path());
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.dat", "Sub.lnk"}), Captions(list));

    list->Free();
    EXPECT_EQ(nullptr, tree->ShellList());
}

}  // namespace
