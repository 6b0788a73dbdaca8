#include <algorithm>

#include "UiShellCombo.h"
#include "UiShellList.h"
#include "UiShellTree.h"
#include "fake_context_menu.h"
#include "freed_memory_watch.h"
#include "freeing_paths.h"
#include "shell_controls_fixture.h"

namespace {

// A choice in the drop-down as the user ends it.
class TChoosingShellCombo : public TUiShellCombo {
public:
    using TUiShellCombo::TUiShellCombo;
    void Choose(int row) {
        SetItemIndex(row);
        SelEndOk();
    }
    void DropDownNow() { DropDown(); }
    TUiImageComboBoxItem* AddItem(const AnsiString& caption, int image, int indent) override {
        if (failAdding) throw Exception("No room for a row");
        TUiImageComboBoxItem* item = TUiShellCombo::AddItem(caption, image, indent);
        added.push_back(item);
        return item;
    }
    std::vector<TUiImageComboBoxItem*> added;
    bool failAdding = false;
};

class ShellComboTest : public ShellControlsTest {
protected:
    // A tree, a list and a combo on one form, linked, on the test's folder.
    void MakeLinked() {
        tree = AddControl<TUiShellTree>(10, 40, 220, 330);
        TUiShellTreeOptions options = DefaultShellTreeOptions;
        options.erase(stoDynamicRefresh);
        tree->SetOptions(options);
        list = AddControl<TUiShellList>(240, 40, 500, 330);
        list->SetViewStyle(vsReport);
        combo = AddControl<TChoosingShellCombo>(10, 10, 730, 22);
        tree->SetShellList(list);
        combo->SetShellTree(tree);
        PidlHolder folder(Parse(Path()));
        tree->SelectedFolder()->SetIdList(folder);
        Application->ProcessMessages();
    }
    int RowOf(const AnsiString& path) {
        for (int i = 0; i < combo->Count(); ++i)
            if (ShellGetPathFromIdList(combo->GetShellComboData(i)->AbsPidl()) == path) return i;
        return -1;
    }
    TUiShellTree* tree = nullptr;
    TUiShellList* list = nullptr;
    TChoosingShellCombo* combo = nullptr;
};

TEST_F(ShellComboTest, ShowsTheDesktopTheDrivesAndTheChainToTheFolder) {
    MakeLinked();
    ASSERT_GT(combo->Count(), 3);
    EXPECT_EQ(0, combo->GetImageComboBoxItem(0)->IndentLevel());
    EXPECT_TRUE(IsDesktopIdList(combo->GetShellComboData(0)->AbsPidl()));
    const int selected = combo->ItemIndex();
    ASSERT_EQ(RowOf(Path()), selected);
    EXPECT_STREQ(ExtractFileName(Path()).c_str(),
                 combo->GetImageComboBoxItem(selected)->Caption().c_str());
    // The drive of the folder sits below the drives folder, at the second level.
    const int drive = RowOf(ExtractFileDrive(Path()) + "\\");
    ASSERT_GE(drive, 0);
    EXPECT_EQ(2, combo->GetImageComboBoxItem(drive)->IndentLevel());
    // Each row of the chain one level deeper.
    EXPECT_EQ(combo->GetImageComboBoxItem(RowOf(ExtractFileDir(Path())))->IndentLevel() + 1,
              combo->GetImageComboBoxItem(selected)->IndentLevel());
}

TEST_F(ShellComboTest, TreeListAndComboStayOnOneFolder) {
    MakeLinked();
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());
    // Down in the tree: the list and the combo follow.
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), list->Folder()->GetPathName().c_str());
    EXPECT_EQ(RowOf(Path("Sub\\Inner")), combo->ItemIndex());
    // Up in the combo: the tree and the list follow.
    combo->GoUp(1);
    EXPECT_STREQ(Path("Sub").c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_STREQ(Path("Sub").c_str(), list->Folder()->GetPathName().c_str());
    // No levels: the nearest earlier row at the same depth or above, here the parent's.
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    combo->GoUp(0);
    EXPECT_STREQ(Path("Sub").c_str(), tree->GetSelectedPathName().c_str());
    // A choice in the drop-down.
    combo->Choose(RowOf(Path()));
    EXPECT_STREQ(Path().c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());
    // Opening a folder in the list moves all three.
    for (int i = 0; i < list->Items()->Count(); ++i)
        if (list->GetShellListData(i)->GetFilename() == "Sub") list->OpenItem(list->Items()->Item(i));
    EXPECT_STREQ(Path("Sub").c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_EQ(RowOf(Path("Sub")), combo->ItemIndex());
}

TEST_F(ShellComboTest, LinksExcludeEachOtherAndForgetFreedControls) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    auto* list = AddControl<TUiShellList>(10, 40, 300, 200);
    auto* tree = AddControl<TUiShellTree>(320, 40, 200, 200);
    combo->SetShellList(list);
    EXPECT_EQ(combo, list->ShellCombo());
    combo->SetShellTree(tree);
    EXPECT_EQ(nullptr, combo->ShellTree());
    list->Free();
    EXPECT_EQ(nullptr, combo->ShellList());
    combo->SetShellTree(tree);
    EXPECT_EQ(tree, combo->ShellTree());
    EXPECT_EQ(combo, tree->ShellCombo());
}

TEST_F(ShellComboTest, AtDesignTimeTheDropDownButtonTakesTheMouse) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    const int button = combo->ClientWidth() - GetSystemMetrics(SM_CXVSCROLL);
    auto hit = [this](int x) {
        return combo->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(x, 5));
    };
    EXPECT_EQ(1, hit(button));
    EXPECT_EQ(1, hit(combo->ClientWidth() - 1));
    EXPECT_EQ(0, hit(button - 1));
    EXPECT_EQ(0, hit(5));
}

// Refilling the combo for the same folder takes no more of the shell's memory each time: the
// lists of the folders on the way are given back.
TEST_F(ShellComboTest, RefillsGiveBackTheListsOfTheFoldersOnTheWay) {
    MakeLinked();
    static TCountingMallocSpy count;  // stays registered while blocks it saw are out
    ASSERT_EQ(S_OK, CoRegisterMallocSpy(&count));
    combo->FillItems();
    const LONG afterOne = count.live;
    for (int i = 0; i < 4; ++i) combo->FillItems();
    EXPECT_EQ(count.live, afterOne);
    CoRevokeMallocSpy();
}

// Each refill frees the rows it clears: only the rows shown stay alive.
TEST_F(ShellComboTest, RefillsFreeTheRowsTheyClear) {
    MakeLinked();
    TFreedMemoryWatch watch;
    combo->added.clear();
    for (int i = 0; i < 10; ++i) combo->FillItems();
    const auto live = std::count_if(combo->added.begin(), combo->added.end(),
                                    [&](TUiImageComboBoxItem* item) { return !watch.Freed(item); });
    EXPECT_EQ(combo->Count(), live);
}

// Deleting a row frees its shell data and the item; nothing is written into the freed item.
TEST_F(ShellComboTest, DeletingARowTouchesNothingFreed) {
    MakeLinked();
    const int rows = combo->Count();
    TFreedMemoryWatch watch;
    combo->Delete(rows - 1);
    EXPECT_EQ(rows - 1, combo->Count());
    EXPECT_GE(watch.Kept(), 2);
    EXPECT_TRUE(watch.Untouched());
}

// A row that cannot be added leaves no shell data behind: the folder it held is released.
TEST_F(ShellComboTest, ARowThatCannotBeAddedLeavesNoDataBehind) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    Application->ProcessMessages();
    TColumnsFolder folder;
    TUiIdListArray chain(nullptr);
    const int rows = combo->Count();
    combo->failAdding = true;
    EXPECT_THROW(combo->FillCombo(&folder, nullptr, -1, chain), Exception);
    EXPECT_EQ(rows, combo->Count());
    EXPECT_EQ(1, folder.references);
}

// The chain down to the selected folder binds each of its folders, the last one too: a file
// taken for the folder cannot be bound, and the rows added up to it stay.
TEST_F(ShellComboTest, AChainEndingInAFileIsRefusedAtTheFile) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    Application->ProcessMessages();
    EXPECT_THROW(combo->GetSelectedFolder()->SetPathName(Path("a.txt")), EOleSysError);
    EXPECT_NE(-1, RowOf(Path()));
    EXPECT_EQ(-1, RowOf(Path("a.txt")));
}

// The drop-down list reaches down to the screen's bottom edge; a combo at that edge still drops
// one row.
TEST_F(ShellComboTest, TheDropDownCountReachesTheScreensBottom) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    Application->ProcessMessages();
    ASSERT_GT(combo->ItemHeight(), 0);
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    combo->DropDownNow();
    const int bottom = combo->ClientToScreen(TPoint(0, combo->Height())).Y;
    EXPECT_EQ((screen - bottom - 1) / combo->ItemHeight(), combo->DropDownCount());
    form->SetTop(screen - combo->Top() - combo->Height());
    combo->DropDownNow();
    EXPECT_EQ(1, combo->DropDownCount());
}

// A handler of the choice freeing the combo: the combo reads nothing of itself after it.
TEST_F(ShellComboTest, AComboFreedByTheHandlerOfAChoiceIsLeftAlone) {
    const FreeingPath choice{
        "OnSelEndOk",
        [](TForm* shown, const TNotifyEvent& free) -> TControl* {
            auto* guarded = new TGuarded<TChoosingShellCombo>(shown);
            guarded->SetParent(shown);
            guarded->SetBounds(10, 10, 300, 22);
            guarded->OnSelEndOk = free;
            return guarded;
        },
        [](TControl* c) { static_cast<TChoosingShellCombo*>(c)->Choose(0); }};
    ExpectFreedControlsLeftAlone(form, {choice});
}

// A row whose data is another object than the combo's own is refused when it goes, instead of
// being freed as the combo's data. (Without a window the row is reported gone at once.)
TEST_F(ShellComboTest, ARowWithForeignDataIsRefusedWhenItGoes) {
    auto* windowless = new TUiShellCombo(form);
    TUiImageComboBoxItem* row = windowless->AddItem("Foreign", -1, 0);
    auto* foreign = new TPersistent;
    row->SetData(foreign);
    EXPECT_THROW(windowless->Delete(row->Index()), EInvalidCast);
    TObject::Free(foreign);
}

// Folders that the folder cannot compare count as equal: every one of them gets its row, once,
// in the order the folder enumerates them. (Read as an order, the failure's code would call
// every folder less than every other and shuffle them.)
TEST_F(ShellComboTest, FoldersThatCannotBeComparedAreAllListedOnceInTheirOrder) {
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(ForceDirectories(Path("Many") + "\\Folder" + IntToStr(i)));
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    Application->ProcessMessages();
    PidlHolder many(Parse(Path("Many")));
    IShellFolder_NRC* shellFolder = nullptr;
    ASSERT_EQ(S_OK, ShellGetFolderFromIdList(many, shellFolder));
    std::vector<std::string> enumerated;
    {
        TUiInterfaceGuard<IEnumIDList_NRC> items;
        ASSERT_EQ(S_OK, shellFolder->EnumObjects(nullptr, SHCONTF_FOLDERS, &items.Out()));
        LPITEMIDLIST item = nullptr;
        ULONG fetched = 0;
        while (items->Next(1, &item, &fetched) == S_OK) {
            PidlHolder held(item);
            AnsiString name;
            GetItemDisplayName(shellFolder, held, SHGDN_INFOLDER | SHGDN_FORPARSING, name);
            enumerated.push_back(name.c_str());
        }
    }
    ASSERT_EQ(24u, enumerated.size());
    TUncomparableFolder folder(shellFolder);
    shellFolder->Release();
    TUiIdListArray chain(nullptr);
    const int before = combo->Count();
    combo->FillCombo(&folder, many, 1, chain);
    std::vector<std::string> listed;
    for (int i = before; i < combo->Count(); ++i)
        listed.push_back(ExtractFileName(PidlPath(combo->GetShellComboData(i)->AbsPidl())).c_str());
    EXPECT_EQ(enumerated, listed);
    while (combo->Count() > before) combo->Delete(combo->Count() - 1);  // they hold the folder
}

// The desktop row's data answers the desktop folder itself, the one that holds My Computer:
// its list is the empty one, which has no parent folder to bind it through.
TEST_F(ShellComboTest, TheDesktopRowsFolderIsTheDesktop) {
    combo = AddControl<TChoosingShellCombo>(10, 10, 300, 22);
    Application->ProcessMessages();
    ASSERT_GT(combo->Count(), 0);
    TUiShellComboData* desktopRow = combo->GetShellComboData(0);
    ASSERT_TRUE(IsDesktopIdList(desktopRow->AbsPidl()));
    IShellFolder_NRC* desktop = desktopRow->GetThisIShf();
    ASSERT_NE(nullptr, desktop);
    PidlHolder drives;
    ASSERT_EQ(S_OK, ShellGetSpecialFolderIdList(nullptr, csidlDrives, drives.Out()));
    TUiInterfaceGuard<IEnumIDList_NRC> items;
    ASSERT_EQ(S_OK, desktop->EnumObjects(nullptr, SHCONTF_FOLDERS, &items.Out()));
    bool holdsDrives = false;
    LPITEMIDLIST item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        PidlHolder held(item);
        holdsDrives = holdsDrives || SameItem(item, drives);
    }
    EXPECT_TRUE(holdsDrives);
}

// Shows the three linked controls for a while, for a look at them on the screen.
TEST_F(ShellComboTest, DISABLED_ShowForAScreenshot) {
    MakeLinked();
    tree->SetSelectedPathName(Path("Sub"));
    tree->SetFocus();
    PumpUntil([] { return false; }, 8000);
}

}  // namespace
