#include <string>

#include "UiShellMenus.h"
#include "UiShellTree.h"
#include "UiShellPidls.h"
#include "shell_controls_fixture.h"

namespace {

class ShellTreeInteractionTest : public ShellControlsTest {
protected:
    void SetUp() override {
        ShellControlsTest::SetUp();
        tree = AddControl<TUiShellTree>(10, 10, 220, 300);
        TUiShellTreeOptions options = DefaultShellTreeOptions;
        options.erase(stoDynamicRefresh);
        tree->SetOptions(options);
        PidlHolder base(Parse(Path()));
        tree->BaseFolder()->SetIdList(base);
        Application->ProcessMessages();
        root = tree->Items()->GetFirstNode();
    }
    TTreeNode* Child(TTreeNode* node, const char* text) {
        for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->Text() == text) return child;
        return nullptr;
    }
    POINTL ScreenPointOf(TTreeNode* node) {
        const TRect r = node->DisplayRect(true);
        const TPoint p = tree->ClientToScreen(TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        return POINTL{p.X, p.Y};
    }
    // The item-list array and file-drop data of a.txt, as a drag from outside brings them.
    IDataObject_NRC* FileData(const char* name) {
        PidlHolder folder(Parse(Path()));
        PidlHolder item(Parse(Path(name)));
        TUiIdListArray chain(item);
        std::vector<LPCITEMIDLIST> items = {chain.GetItem(chain.GetCount() - 1)};
        std::vector<AnsiString> paths = {Path(name)};
        auto* data = new TUiShellDataObject(folder.Get(), items, paths);
        data->AddRef();
        return data;
    }

    TUiShellTree* tree = nullptr;
    TTreeNode* root = nullptr;
};

TEST_F(ShellTreeInteractionTest, RenamingThroughTheLabelEditorRenamesTheFolder) {
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    TTreeNode* sub = Child(root, "Sub");
    tree->SetSelected(sub);
    tree->SetFocus();
    PostKey(tree->Handle(), VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    char text[MAX_PATH] = {};
    GetWindowTextA(tree->EditHandle(), text, MAX_PATH);
    EXPECT_STREQ("Sub", text);
    SetWindowTextA(tree->EditHandle(), "  Renamed  ");
    sub->EndEdit(false);
    Application->ProcessMessages();
    EXPECT_TRUE(DirectoryExists(Path("Renamed")));
    EXPECT_FALSE(DirectoryExists(Path("Sub")));
    EXPECT_STREQ("Renamed", sub->Text().c_str());
    EXPECT_STREQ(Path("Renamed").c_str(), tree->SelectedFolder()->GetPathName().c_str());
    // The expanded child's cached lists were rebuilt.
    EXPECT_STREQ(Path("Renamed\\Inner").c_str(),
                 tree->GetDataFromNode(sub->GetFirstChild())->GetPathName().c_str());
}

// Renaming a node that is not selected leaves the selected folder where the selection is.
TEST_F(ShellTreeInteractionTest, RenamingAnotherNodeKeepsTheSelectedFolder) {
    tree->SetSelected(root);
    TTreeNode* sub = Child(root, "Sub");
    tree->SetFocus();
    sub->EditText();
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    SetWindowTextA(tree->EditHandle(), "Renamed");
    sub->EndEdit(false);
    Application->ProcessMessages();
    EXPECT_TRUE(DirectoryExists(Path("Renamed")));
    EXPECT_EQ(root, tree->Selected());
    EXPECT_STREQ(Path().c_str(), tree->SelectedFolder()->GetPathName().c_str());
}

// A refresh asked for while a label is edited waits for the rename, and runs after it with the
// cursor back; after a cancelled edit too.
TEST_F(ShellTreeInteractionTest, ARefreshAskedForWhileRenamingRunsAfterTheRename) {
    TTreeNode* sub = Child(root, "Sub");
    tree->SetSelected(sub);
    tree->SetFocus();
    PostKey(tree->Handle(), VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    ASSERT_TRUE(ForceDirectories(Path("Fresh")));
    tree->RefreshNodes();
    EXPECT_EQ(nullptr, Child(root, "Fresh"));
    TCursor atComplete = crDefault;
    tree->OnFillComplete = [&](TObject*) { atComplete = Screen->Cursor(); };
    Screen->SetCursor(crCross);
    SetWindowTextA(tree->EditHandle(), "Renamed");
    sub->EndEdit(false);
    Application->ProcessMessages();
    EXPECT_STREQ("Renamed", sub->Text().c_str());
    EXPECT_NE(nullptr, Child(root, "Fresh"));
    EXPECT_EQ(crCross, atComplete);
    Screen->SetCursor(crDefault);

    PostKey(tree->Handle(), VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    ASSERT_TRUE(ForceDirectories(Path("Fresher")));
    tree->RefreshNodes();
    sub->EndEdit(true);
    Application->ProcessMessages();
    EXPECT_NE(nullptr, Child(root, "Fresher"));
}

TEST_F(ShellTreeInteractionTest, TheRootOpensNoEditorAndF5Refreshes) {
    tree->SetSelected(root);
    tree->SetFocus();
    PostKey(tree->Handle(), VK_F2);
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(tree->IsEditing());

    ASSERT_TRUE(ForceDirectories(Path("Fresh")));
    PostKey(tree->Handle(), VK_F5);
    EXPECT_TRUE(PumpUntil([&] { return Child(root, "Fresh") != nullptr; }));
}

TEST_F(ShellTreeInteractionTest, TheCopyCommandPutsTheFolderOnTheClipboard) {
    TTreeNode* sub = Child(root, "Sub");
    sub->Expand(false);
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(S_OK, tree->DoCommandForNode(sub->GetFirstChild(), "copy"));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE drop = GetClipboardData(CF_HDROP);
    char name[MAX_PATH] = {};
    if (drop) DragQueryFileA(static_cast<HDROP>(drop), 0, name, MAX_PATH);
    CloseClipboard();
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), name);
    EXPECT_EQ(S_FALSE, tree->DoCommandForNode(root, "copy"));
}

TEST_F(ShellTreeInteractionTest, NodesOfferTheirShellItemAndPath) {
    TTreeNode* sub = Child(root, "Sub");
    auto* data = new TDataObject_shtv(tree, sub);
    data->AddRef();
    FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    ASSERT_EQ(S_OK, data->GetData(&drop, &medium));
    char name[MAX_PATH] = {};
    DragQueryFileA(static_cast<HDROP>(medium.hGlobal), 0, name, MAX_PATH);
    EXPECT_STREQ(Path("Sub").c_str(), name);
    ReleaseStgMedium(&medium);
    FORMATETC items{static_cast<CLIPFORMAT>(ShellControlsUnit().ShellIdListFormat), nullptr,
                    DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(S_OK, data->QueryGetData(&items));
    // What the node allows and what the data allows agree.
    EXPECT_EQ(GetDataObjectDropEffects(data) & tree->GetDragDropAttributesForNode(sub),
              tree->GetDragDropAttributesForNode(sub));
    data->Release();
}

// Memory running out while the root's data object makes the list of the folder the root lies
// in raises the out-of-memory error: a missing list would stand the root in the desktop. The
// rows fail the making of that list and then its copy, the allocations that follow those of
// finding the root's folder.
TEST_F(ShellTreeInteractionTest, TheRootsDataRaisesWhereItCannotCopyItsFoldersList) {
    TCountingMallocSpy counting;
    ASSERT_EQ(S_OK, CoRegisterMallocSpy(&counting));
    {
        IShellFolder_NRC* found = nullptr;
        LPITEMIDLIST parent = nullptr, last = nullptr;
        SplitItemIdList(tree->GetDataFromNode(root)->GetAbsPidl(), found, parent, last);
        if (found) found->Release();
        ShellMemFree(parent);
        ShellMemFree(last);
    }
    ASSERT_EQ(S_OK, CoRevokeMallocSpy());
    PidlHolder folder(Parse(ExtractFileDir(Path())));
    FORMATETC items{static_cast<CLIPFORMAT>(ShellControlsUnit().ShellIdListFormat), nullptr,
                    DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    for (int nth : {counting.allocations + 1, counting.allocations + 2}) {
        SCOPED_TRACE(nth);
        tree->FillItems();
        root = tree->Items()->GetFirstNode();
        TDataObject_shtv* data = nullptr;
        TFailingMallocSpy failing(nth);
        ASSERT_EQ(S_OK, CoRegisterMallocSpy(&failing));
        try {
            data = new TDataObject_shtv(tree, root);
            data->AddRef();
        } catch (const EOutOfMemory&) {
        }
        // The root goes before the spy does, with the folder it found under the spy.
        tree->Items()->Clear();
        ASSERT_EQ(S_OK, CoRevokeMallocSpy());
        EXPECT_EQ(nullptr, data);
        if (!data) continue;
        STGMEDIUM medium{};
        ASSERT_EQ(S_OK, data->GetData(&items, &medium));
        const auto* block = static_cast<const BYTE*>(GlobalLock(medium.hGlobal));
        const UINT parentOffset = reinterpret_cast<const UINT*>(block)[1];
        EXPECT_EQ(0, CompareAbsIdLists(reinterpret_cast<LPCITEMIDLIST>(block + parentOffset),
                                       folder.Get()))
            << "the root stands in another folder";
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
        data->Release();
    }
}

TEST_F(ShellTreeInteractionTest, DropsOnANodeGoToThatFolder) {
    TTreeNode* sub = Child(root, "Sub");
    IDataObject_NRC* data = FileData("a.txt");
    constexpr DWORD kCopyKeys = MK_LBUTTON | MK_CONTROL;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const POINTL point = ScreenPointOf(sub);
    EXPECT_EQ(S_OK, tree->OnDropTarget_DragEnter(data, kCopyKeys, point, effect));
    EXPECT_EQ(sub, tree->DropTarget());
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY), effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    tree->OnDropTarget_DragOver(kCopyKeys, point, effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_SCROLL), effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // The folder's own drop target takes the drop (this system's shell accepts it without
    // copying anything, so only the answer and the effects the items allow are seen here).
    EXPECT_EQ(S_OK, tree->OnDropTarget_Drop(data, MK_CONTROL, point, effect));
    EXPECT_EQ(0u, effect & ~static_cast<DWORD>(GetDataObjectDropEffects(data)));
    EXPECT_EQ(nullptr, tree->DropTarget());
    data->Release();

    // Outside any node nothing is offered.
    data = FileData("b.dat");
    effect = DROPEFFECT_COPY;
    const TPoint below = tree->ClientToScreen(TPoint(100, 280));
    tree->OnDropTarget_DragEnter(data, MK_LBUTTON, POINTL{below.X, below.Y}, effect);
    EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
    tree->OnDropTarget_DragLeave();
    data->Release();
}

// Something dragged over a closed folder opens it once it has been held still there for the
// system's hover time; entering and moving on at once leave it closed.
TEST_F(ShellTreeInteractionTest, HoldingADragStillOverAFolderOpensIt) {
    TTreeNode* sub = Child(root, "Sub");
    ASSERT_TRUE(sub->HasChildren());
    ASSERT_EQ(0, sub->Count());
    IDataObject_NRC* data = FileData("a.txt");
    const POINTL point = ScreenPointOf(sub);
    const DWORD hoverTime = ShellControlsUnit().MouseHoverTime;
    DWORD effect = DROPEFFECT_COPY;
    Sleep(hoverTime + 100);
    tree->OnDropTarget_DragEnter(data, MK_LBUTTON, point, effect);
    tree->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
    EXPECT_FALSE(sub->Expanded());
    Sleep(hoverTime + 100);
    tree->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
    EXPECT_TRUE(sub->Expanded());
    EXPECT_EQ(1, sub->Count());
    tree->OnDropTarget_DragLeave();
    data->Release();
}

// Near the top or bottom edge the dragged-over tree scrolls a line, at most every 100 ms.
TEST_F(ShellTreeInteractionTest, DraggingNearAnEdgeScrollsALineAtATime) {
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(ForceDirectories(Path(("Many" + std::to_string(i)).c_str())));
    tree->RefreshNodes();
    ASSERT_GT(root->Count(), 30);
    HWND window = tree->Handle();
    IDataObject_NRC* data = FileData("a.txt");
    const TPoint nearBottom = tree->ClientToScreen(TPoint(60, tree->ClientHeight() - 5));
    const POINTL point{nearBottom.X, nearBottom.Y};
    DWORD effect = DROPEFFECT_COPY;
    tree->OnDropTarget_DragEnter(data, MK_LBUTTON, point, effect);
    const int start = GetScrollPos(window, SB_VERT);
    tree->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
    EXPECT_EQ(start, GetScrollPos(window, SB_VERT));
    Sleep(150);
    tree->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
    EXPECT_EQ(start + 1, GetScrollPos(window, SB_VERT));
    tree->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
    EXPECT_EQ(start + 1, GetScrollPos(window, SB_VERT));
    tree->OnDropTarget_DragLeave();
    data->Release();
}

// Closes the context menu that the tree is tracking, after a refresh was asked for meanwhile.
TUiShellTree* menuTree = nullptr;
bool refreshAskedDuringMenu = false;
void CALLBACK CloseMenuAfterARefresh(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    menuTree->RefreshNodes();
    refreshAskedDuringMenu = true;
    EndMenu();
}

TEST_F(ShellTreeInteractionTest, TheShellMenuDefersRefreshesUntilItCloses) {
    TTreeNode* sub = Child(root, "Sub");
    int fills = 0;
    tree->OnFillComplete = [&](TObject*) { ++fills; };
    menuTree = tree;
    SetTimer(nullptr, 0, 300, CloseMenuAfterARefresh);
    tree->ProcessMenu(sub, TPoint(20, 20));
    EXPECT_TRUE(refreshAskedDuringMenu);
    EXPECT_EQ(1, fills);
    tree->OnFillComplete = nullptr;
}

// Asks for a refresh from inside the tree's menu, then chooses a Send To entry that the Send To
// folder does not have, so that the command fails.
int goneEntry = -1;
void CALLBACK RefreshAndSendToGone(HWND, UINT, UINT_PTR id, DWORD) {
    if (!TrackedMenuWindow()) return;  // not up yet: the timer comes again
    KillTimer(nullptr, id);
    menuTree->RefreshNodes();
    ChooseTrackedMenuCommand(static_cast<UINT>(goneEntry + 1));
}

// A refresh deferred by the menu runs when the menu closes, also when its command fails; no
// flag is left behind to add a refresh to the next rename.
TEST_F(ShellTreeInteractionTest, ARefreshDeferredByAFailingMenuCommandStillRuns) {
    TTreeNode* sub = Child(root, "Sub");
    goneEntry = MissingSendToEntry();
    ASSERT_GE(goneEntry, 0);
    int fills = 0;
    tree->OnFillComplete = [&](TObject*) { ++fills; };
    menuTree = tree;
    SetTimer(nullptr, 0, 300, RefreshAndSendToGone);
    EXPECT_THROW(tree->ProcessMenu(sub, TPoint(20, 20)), EOleSysError);
    EXPECT_EQ(1, fills);

    tree->SetSelected(sub);
    tree->SetFocus();
    PostKey(tree->Handle(), VK_F2);
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    sub->EndEdit(true);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(1, fills);
    tree->OnFillComplete = nullptr;
}

// Choosing the shell's rename command starts the tree's own label editing on the node.
TEST_F(ShellTreeInteractionTest, TheShellsRenameCommandEditsTheNodesLabel) {
    TTreeNode* sub = Child(root, "Sub");
    SetTimer(nullptr, 0, 300, ChooseRename);
    tree->ProcessMenu(sub, TPoint(20, 20));
    ASSERT_TRUE(PumpUntil([&] { return tree->IsEditing(); }));
    char text[MAX_PATH] = {};
    GetWindowTextA(tree->EditHandle(), text, MAX_PATH);
    EXPECT_STREQ("Sub", text);
    sub->EndEdit(true);
    EXPECT_TRUE(PumpUntil([&] { return !tree->IsEditing(); }));
}

}  // namespace
