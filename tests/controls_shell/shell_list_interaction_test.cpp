#include <algorithm>
#include <functional>

#include "UiShellDropState.h"
#include "UiShellList.h"
#include "UiShellMenus.h"
#include "UiShellPidls.h"
#include "UiShellUtils.h"
#include "fake_context_menu.h"
#include "freed_memory_watch.h"
#include "shell_controls_fixture.h"

namespace {

// Keys as the list receives them, with their shift state; the key the list hands back (0 when it
// took the key). With `ownMenu` set, its items' context menu is the test's own; the interfaces
// asked of its items are noted.
class TKeyedShellList : public TUiShellList {
public:
    using TUiShellList::TUiShellList;
    uint16_t Press(uint16_t key, TShiftState shift) {
        KeyDown(key, shift);
        return key;
    }
    HRESULT GetUIObjectForItem(TListItem* item, REFIID iid, void** object) override {
        asked.push_back(iid);
        if (ownMenu && iid == IID_IContextMenu) return ownMenu->QueryInterface(iid, object);
        return TUiShellList::GetUIObjectForItem(item, iid, object);
    }
    HRESULT GetUIObjectForAllSelected(REFIID iid, void** object) override {
        asked.push_back(iid);
        if (ownMenu && iid == IID_IContextMenu) return ownMenu->QueryInterface(iid, object);
        return TUiShellList::GetUIObjectForAllSelected(iid, object);
    }
    TFakeContextMenu* ownMenu = nullptr;
    std::vector<IID> asked;
};

class ShellListInteractionTest : public ShellControlsTest {
protected:
    void SetUp() override {
        ShellControlsTest::SetUp();
        list = AddControl<TKeyedShellList>(10, 10, 500, 300);
        list->SetViewStyle(vsReport);
        list->SetMultiSelect(true);
        PidlHolder folder(Parse(Path()));
        list->Folder()->SetIdList(folder);
        Application->ProcessMessages();
    }
    TListItem* Item(const char* fileName) {
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->GetShellListData(i)->GetFilename() == fileName) return list->Items()->Item(i);
        return nullptr;
    }
    POINTL ScreenPointOf(TListItem* item) {
        const TRect r = item->DisplayRect(drLabel);
        const TPoint p = list->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return POINTL{p.X, p.Y};
    }
    // Fills the list anew through `folder`, which stands for the test's folder.
    void FillThrough(IShellFolder_NRC* folder) {
        PidlHolder folderList(Parse(Path()));
        list->Items()->Clear();
        list->FillList(folder, folderList);
    }
    // The test's folder as the shell binds it; the caller releases it.
    IShellFolder_NRC* ShellFolder() {
        PidlHolder folderList(Parse(Path()));
        IShellFolder_NRC* folder = nullptr;
        EXPECT_EQ(S_OK, ShellGetFolderFromIdList(folderList, folder));
        return folder;
    }
    TKeyedShellList* list = nullptr;
};

TEST_F(ShellListInteractionTest, RenamingInPlaceTrimsTheNewName) {
    TListItem* a = Item("a.txt");
    list->SetSelected(a);
    list->SetFocus();
    PostKey(list->Handle(), VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
    char text[MAX_PATH] = {};
    GetWindowTextA(list->EditHandle(), text, MAX_PATH);
    EXPECT_EQ(0, strncmp("a", text, 1));
    SetWindowTextA(list->EditHandle(), "  c.txt  ");
    PostKey(list->EditHandle(), VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !list->IsEditing(); }));
    EXPECT_TRUE(FileExists(Path("c.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));
    EXPECT_STREQ(Path("c.txt").c_str(), list->GetDataFromItem(a)->GetPathName().c_str());
}

// A refresh asked for while a caption is edited runs once the editor is gone, after a rename
// or a cancelled edit.
TEST_F(ShellListInteractionTest, ARefreshAskedForWhileRenamingRunsAfterTheEdit) {
    const auto refreshWhileEditing = [&](TListItem* item, const char* made, UINT endKey) {
        list->SetSelected(item);
        list->SetFocus();
        PostKey(list->Handle(), VK_F2);
        ASSERT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
        WriteTextFile(Path(made), "new");
        list->RefreshItems();
        EXPECT_EQ(nullptr, Item(made));
        if (endKey == VK_RETURN) SetWindowTextA(list->EditHandle(), "c.txt");
        PostKey(list->EditHandle(), endKey);
        ASSERT_TRUE(PumpUntil([&] { return !list->IsEditing(); }));
        EXPECT_TRUE(PumpUntil([&] { return Item(made) != nullptr; }, 500)) << made;
    };
    refreshWhileEditing(Item("a.txt"), "fresh.txt", VK_RETURN);
    EXPECT_TRUE(FileExists(Path("c.txt")));
    refreshWhileEditing(Item("c.txt"), "fresher.txt", VK_ESCAPE);
}

TEST_F(ShellListInteractionTest, ANewFolderIsAddedAndItsCaptionEdited) {
    ASSERT_TRUE(list->CreateNewFolder(true));
    EXPECT_TRUE(DirectoryExists(Path("New Folder")));
    EXPECT_NE(nullptr, Item("New Folder"));
    EXPECT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
}

TEST_F(ShellListInteractionTest, SelectAllAndCopyPutTheFilesOnTheClipboard) {
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    list->Press('A', {ssCtrl});
    EXPECT_EQ(3, list->ShellSelCount());
    list->Items()->Item(0)->SetSelected(false);
    uint16_t key = 'C';
    list->Press(key, {ssCtrl});
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE drop = GetClipboardData(CF_HDROP);
    const UINT count = drop ? DragQueryFileA(static_cast<HDROP>(drop), 0xFFFFFFFF, nullptr, 0) : 0;
    CloseClipboard();
    EXPECT_EQ(2u, count);
}

// The list's keys: each runs its command on the selection or on the folder, those that change
// the folder's contents refresh the list, and the key is consumed; other keys are handed back.
TEST_F(ShellListInteractionTest, KeysRunTheirCommandsAndRefreshAfterThoseThatChangeTheFolder) {
    TFakeContextMenu menu(false);
    menu.verbs = {"copy", "cut", "delete"};
    IShellFolder_NRC* shellFolder = ShellFolder();
    TMenuOfferingFolder folder(shellFolder, &menu);
    shellFolder->Release();
    struct Case {
        const char* name;
        uint16_t key;
        TShiftState shift;
        std::vector<UINT> invoked;  // offsets of the selection's menu commands run
        bool refreshes;
        bool consumed;
    } const cases[] = {
        {"Del", VK_DELETE, {}, {2}, true, true},
        {"Shift+Del", VK_DELETE, {ssShift}, {2}, true, true},
        {"Ctrl+X", 'X', {ssCtrl}, {1}, false, true},
        {"Ctrl+C", 'C', {ssCtrl}, {0}, false, true},
        {"Ctrl+V", 'V', {ssCtrl}, {}, true, true},
        {"F5", VK_F5, {}, {}, true, true},
        {"Ctrl+Del", VK_DELETE, {ssCtrl}, {}, false, false},
        {"X", 'X', {}, {}, false, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillThrough(&folder);
        Item("a.txt")->SetSelected(true);
        const std::string appeared = "new" + std::to_string(++made) + ".txt";
        WriteTextFile(Path(appeared.c_str()), "new");
        menu.invoked.clear();
        EXPECT_EQ(c.consumed ? 0 : c.key, list->Press(c.key, c.shift));
        EXPECT_EQ(c.invoked, menu.invoked);
        EXPECT_EQ(c.refreshes, Item(appeared.c_str()) != nullptr);
    }
    list->FillItems();  // back to the shell's own folder before the stand-in goes
}

TEST_F(ShellListInteractionTest, TheSelectionIsOfferedAsShellItemsAndPaths) {
    Item("a.txt")->SetSelected(true);
    Item("b.dat")->SetSelected(true);
    auto* data = new TDataObject_shlv(list);
    data->AddRef();
    FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data->GetData(&drop, &medium));
    char name[MAX_PATH] = {};
    EXPECT_EQ(2u, DragQueryFileA(static_cast<HDROP>(medium.hGlobal), 0xFFFFFFFF, nullptr, 0));
    DragQueryFileA(static_cast<HDROP>(medium.hGlobal), 0, name, MAX_PATH);
    EXPECT_STREQ(Path("a.txt").c_str(), name);
    ReleaseStgMedium(&medium);
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(DV_E_FORMATETC, data->GetData(&text, &medium));
    EXPECT_EQ(OLE_E_ADVISENOTSUPPORTED, data->DAdvise(nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(list->GetDragDropAttributesForAllSelected(),
              GetDataObjectDropEffects(data) & list->GetDragDropAttributesForAllSelected());
    data->Release();
}

TEST_F(ShellListInteractionTest, DropsGoToAFolderItemOrTheFolderItself) {
    TListItem* sub = Item("Sub");
    Item("a.txt")->SetSelected(true);
    auto* data = new TDataObject_shlv(list);
    data->AddRef();
    constexpr DWORD kCopyKeys = MK_LBUTTON | MK_CONTROL;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, list->OnDropTarget_DragEnter(data, kCopyKeys, ScreenPointOf(sub), effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    EXPECT_EQ(sub, list->DropTarget());
    // Over empty space a drag from elsewhere goes to the folder itself, without highlight.
    const TPoint space = list->ClientToScreen(TPoint(250, 280));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    list->OnDropTarget_DragOver(kCopyKeys, POINTL{space.X, space.Y}, effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_SCROLL), effect);
    EXPECT_EQ(nullptr, list->DropTarget());
    // The drop reaches the folder item's own target (this system's shell takes it without
    // copying anything): the effect is what the items allow, and the list refreshes.
    int refreshes = 0;
    list->OnFillComplete = [&](TObject*) { ++refreshes; };
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, list->OnDropTarget_Drop(data, MK_CONTROL, ScreenPointOf(sub), effect));
    EXPECT_EQ(GetDataObjectDropEffects(data) & (DROPEFFECT_COPY | DROPEFFECT_MOVE), effect);
    EXPECT_NE(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    EXPECT_EQ(1, refreshes);
    EXPECT_EQ(nullptr, list->DropTarget());
    list->OnFillComplete = nullptr;
    data->Release();
}

// An item without shell data under a drag takes a copy and no highlight: the item highlighted
// before is no longer.
TEST_F(ShellListInteractionTest, AnItemWithoutDataUnderADragIsNotHighlighted) {
    TListItem* sub = Item("Sub");
    TListItem* plain = list->Items()->Add();
    plain->SetCaption("plain");
    Item("a.txt")->SetSelected(true);
    auto* data = new TDataObject_shlv(list);
    data->AddRef();
    constexpr DWORD kCopyKeys = MK_LBUTTON | MK_CONTROL;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    list->OnDropTarget_DragEnter(data, kCopyKeys, ScreenPointOf(sub), effect);
    ASSERT_EQ(sub, list->DropTarget());
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, list->OnDropTarget_DragOver(kCopyKeys, ScreenPointOf(plain), effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    EXPECT_EQ(nullptr, list->DropTarget());
    list->OnDropTarget_DragLeave();
    data->Release();
}

// The desktop has no parent to ask for its drop target: a drag from elsewhere over the empty
// space of a list showing the desktop goes to the desktop's directory.
TEST_F(ShellListInteractionTest, ADragOverTheDesktopsEmptySpaceGoesToItsDirectory) {
    Item("a.txt")->SetSelected(true);
    auto* data = new TDataObject_shlv(list);
    data->AddRef();
    list->Folder()->SetIdList(nullptr);
    Application->ProcessMessages();
    ASSERT_TRUE(IsDesktopIdList(list->CurrentFolderIdList()));
    // The desktop shows what the user's own folder holds, and the columns may be as wide as
    // an earlier list left them: the list grows until its items leave space below them.
    const int count = list->Items()->Count();
    const int itemsBottom = count ? list->Items()->Item(count - 1)->DisplayRect(drBounds).Bottom : 0;
    list->SetHeight(list->Height() + std::max(0, itemsBottom + 40 - list->ClientHeight()));
    Application->ProcessMessages();
    const TPoint client(250, list->ClientHeight() - 5);
    ASSERT_EQ(nullptr, list->GetItemAt(client.X, client.Y));
    const TPoint space = list->ClientToScreen(client);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(S_OK, list->OnDropTarget_DragEnter(data, MK_LBUTTON | MK_CONTROL,
                                                 POINTL{space.X, space.Y}, effect));
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    EXPECT_EQ(nullptr, list->DropTarget());
    list->OnDropTarget_DragLeave();
    data->Release();
}

// A drag held near an edge of the list scrolls it one line towards that edge: less than 26
// pixels from the left or right, less than 20 from the top or bottom; more than 100 ms after
// the last look, which each look renews.
TEST_F(ShellListInteractionTest, ADragNearAnEdgeScrollsOneLineAtMostEveryTenthOfASecond) {
    list->Columns()->Add()->SetWidth(2000);
    for (int i = 0; i < 60; ++i) list->Items()->Add()->SetCaption("line");
    const HWND window = list->Handle();
    for (int i = 0; i < 5; ++i) {
        SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
        SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    const int w = list->ClientWidth(), h = list->ClientHeight();
    const struct {
        int x, y;
        int across, down;  // -1 back, 0 still, 1 on
    } cases[] = {{25, h / 2, -1, 0},    {26, h / 2, 0, 0},     {w - 25, h / 2, 1, 0},
                 {w - 26, h / 2, 0, 0}, {w / 2, 19, 0, -1},    {w / 2, 20, 0, 0},
                 {w / 2, h - 19, 0, 1}, {w / 2, h - 20, 0, 0}, {10, 10, -1, -1}};
    TUiShellDropState drop;
    DWORD now = 1000;
    auto sign = [](int n) { return (n > 0) - (n < 0); };
    for (const auto& c : cases) {
        const int across = GetScrollPos(window, SB_HORZ), down = GetScrollPos(window, SB_VERT);
        now += 101;
        EXPECT_EQ(c.across != 0 || c.down != 0, drop.Autoscroll(list, TPoint(c.x, c.y), now));
        EXPECT_EQ(c.across, sign(GetScrollPos(window, SB_HORZ) - across)) << c.x << "," << c.y;
        EXPECT_EQ(c.down, sign(GetScrollPos(window, SB_VERT) - down)) << c.x << "," << c.y;
    }
    const TPoint corner(w - 5, h - 5);
    EXPECT_FALSE(drop.Autoscroll(list, corner, now + 100)) << "100 ms after the last look";
    EXPECT_TRUE(drop.Autoscroll(list, corner, now + 101));
    EXPECT_FALSE(drop.Autoscroll(list, corner, now + 201)) << "the look before renewed the wait";
}

// Closes the tracked menu after a fill was asked for meanwhile, noting the fills made by then.
TUiShellList* menuList = nullptr;
int fills = 0;
int fillsInTheMenu = -1;
void CALLBACK CloseMenuAfterAFill(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    menuList->FillItems();
    fillsInTheMenu = fills;
    EndMenu();
}

// An item's menu holds a fill back until it closes; the selection's menu lets it run at once.
TEST_F(ShellListInteractionTest, OnlyAnItemsMenuHoldsAFillBackUntilItCloses) {
    TListItem* item = Item("a.txt");
    item->SetSelected(true);
    struct Case {
        const char* menu;
        std::function<void()> open;
        int fillsInTheMenu;
    } cases[] = {
        {"item", [&] { list->ProcessMenu(item, TPoint(20, 20)); }, 0},
        {"selection", [&] { list->ProcessMenuForAllSelected(TPoint(20, 20)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        fills = 0;
        fillsInTheMenu = -1;
        list->OnFillComplete = [&](TObject*) { ++fills; };
        menuList = list;
        SetTimer(nullptr, 0, 300, CloseMenuAfterAFill);
        c.open();
        EXPECT_EQ(c.fillsInTheMenu, fillsInTheMenu);
        EXPECT_EQ(1, fills);
        list->OnFillComplete = nullptr;
        item = Item("a.txt");  // the fill made new items
        item->SetSelected(true);
    }
}

// Refills the list from inside its menu, then chooses a command.
UINT commandToChoose = 0;
void CALLBACK RefillAndChoose(HWND, UINT, UINT_PTR id, DWORD) {
    if (!TrackedMenuWindow()) return;  // not up yet: the timer comes again
    KillTimer(nullptr, id);
    menuList->FillItems();
    ChooseTrackedMenuCommand(commandToChoose);
}

// The selection's menu runs without busy, so a fill in its loop frees the items: its rename
// command edits the item focused when the command arrives. (This system's shell offers no
// rename command: the folder offers a menu of its own, and the rename command is chosen.)
TEST_F(ShellListInteractionTest, TheSelectionsRenameCommandEditsTheItemFocusedWhenItArrives) {
    TFakeContextMenu menu(false);
    TUiInterfaceGuard<IShellFolder_NRC> shell;
    shell.Out() = ShellFolder();
    TMenuOfferingFolder folder(shell.Get(), &menu);
    FillThrough(&folder);
    TListItem* a = Item("a.txt");
    list->SetSelected(a);
    a->SetFocused(true);
    menuList = list;
    commandToChoose = kShellFirstCommand + kShellRenameOffset;
    TFreedMemoryWatch watch;  // the items the fill freed keep their memory, filled with a pattern
    SetTimer(nullptr, 0, 300, RefillAndChoose);
    list->ProcessMenuForAllSelected(TPoint(20, 20));
    ASSERT_EQ(1u, folder.asked.size());
    ASSERT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
    EXPECT_NE(nullptr, list->GetDataFromItem(list->ItemFocused()));
    EXPECT_TRUE(watch.Untouched());
    PostKey(list->EditHandle(), VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !list->IsEditing(); }));
}

// An item's menu holds a fill back while it is open; when its command fails, the fill still
// runs as the menu closes.
TEST_F(ShellListInteractionTest, AFillHeldBackByAFailingMenuCommandStillRuns) {
    TListItem* item = Item("a.txt");
    const int entry = MissingSendToEntry();
    ASSERT_GE(entry, 0);
    int fills = 0;
    list->OnFillComplete = [&](TObject*) { ++fills; };
    menuList = list;
    commandToChoose = static_cast<UINT>(entry + 1);
    SetTimer(nullptr, 0, 300, RefillAndChoose);
    EXPECT_THROW(list->ProcessMenu(item, TPoint(20, 20)), EOleSysError);
    EXPECT_EQ(1, fills);
    list->OnFillComplete = nullptr;
}

// A fill that fails half-way takes back the items it added: kept, their lists would name
// same-named items of the folder the list stays on.
TEST_F(ShellListInteractionTest, AFillThatFailsHalfWayTakesItsItemsBack) {
    WriteTextFile(Path("Sub\\one.txt"), "1");
    WriteTextFile(Path("Sub\\two.txt"), "2");
    int asked = 0;
    list->OnAddItem = [&](TObject*, IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST, ULONG,
                          bool&) {
        if (++asked == 2) throw Exception("Refused");
    };
    PidlHolder sub(Parse(Path("Sub")));
    EXPECT_THROW(list->Folder()->SetIdList(sub), Exception);
    EXPECT_EQ(2, asked);
    EXPECT_EQ(0, list->Items()->Count());
    list->OnAddItem = nullptr;
}

// The double-click handler may refill the list: the item's default command is still looked up
// for the item opened, in the folder it was shown in.
TEST_F(ShellListInteractionTest, TheDefaultCommandOutlivesARefillByTheHandler) {
    TFakeContextMenu menu(false);
    TUiInterfaceGuard<IShellFolder_NRC> shell;
    shell.Out() = ShellFolder();
    TMenuOfferingFolder folder(shell.Get(), &menu);
    FillThrough(&folder);
    TListItem* item = Item("a.txt");
    const std::vector<BYTE> opened = IdListBytes(list->GetDataFromItem(item)->RelPidl());
    int refills = 0;
    list->OnDblClickOpen = [&](TObject*, bool&) {
        list->FillItems();
        ++refills;
    };
    {
        TFreedMemoryWatch watch;  // the items the refill freed keep their memory, filled
        list->OpenItem(item);
    }
    EXPECT_EQ(1, refills);
    EXPECT_EQ(std::vector<std::vector<BYTE>>{opened}, folder.asked);
    list->OnDblClickOpen = nullptr;
}

// Chooses the second command of the test's own menus ("copy") in the menu being tracked.
void CALLBACK ChooseCopy(HWND, UINT, UINT_PTR id, DWORD) {
    if (!TrackedMenuWindow()) return;  // not up yet: the timer comes again
    KillTimer(nullptr, id);
    ChooseTrackedMenuCommand(kShellFirstCommand + 1);
}

// A descendant's objects of its items are the ones the list works with: the commands by verb,
// the context menus of an item and of the selection, and the drop target of an item dragged
// over.
TEST_F(ShellListInteractionTest, ADescendantsItemObjectsReachItsCommandsMenusAndDrops) {
    TFakeContextMenu menu(false);
    list->ownMenu = &menu;
    TListItem* a = Item("a.txt");
    a->SetSelected(true);
    list->DoCommandForItem(a, "copy");
    list->DoCommandForAllSelected("copy");
    SetTimer(nullptr, 0, 300, ChooseCopy);
    list->ProcessMenu(a, TPoint(20, 20));
    SetTimer(nullptr, 0, 300, ChooseCopy);
    list->ProcessMenuForAllSelected(TPoint(20, 20));
    EXPECT_EQ((std::vector<UINT>{1, 1, 1, 1}), menu.invoked);
    list->asked.clear();
    auto* data = new TDataObject_shlv(list);
    data->AddRef();
    DWORD effect = DROPEFFECT_COPY;
    list->OnDropTarget_DragEnter(data, MK_LBUTTON, ScreenPointOf(Item("Sub")), effect);
    list->OnDropTarget_DragLeave();
    data->Release();
    EXPECT_NE(std::find(list->asked.begin(), list->asked.end(), IID_IDropTarget),
              list->asked.end());
    list->ownMenu = nullptr;
}

}  // namespace
