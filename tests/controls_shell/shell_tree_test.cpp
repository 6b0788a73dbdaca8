#include <functional>
#include <utility>

#include "UiShellList.h"
#include "UiShellTree.h"
#include "fake_context_menu.h"
#include "shell_controls_fixture.h"
#include "stream_checks.h"

namespace {

class ShellTreeControlTest : public ShellControlsTest {
protected:
    // A tree on the form showing the test's folder tree, filled; no drive watching.
    TUiShellTree* MakeTree(TUiShellTreeOptions options = DefaultShellTreeOptions) {
        options.erase(stoDynamicRefresh);
        auto* tree = AddControl<TUiShellTree>(10, 10, 200, 250);
        tree->SetOptions(options);
        PidlHolder base(Parse(Path()));
        tree->BaseFolder()->SetIdList(base);
        Application->ProcessMessages();
        return tree;
    }
    static TTreeNode* Child(TTreeNode* node, const char* text) {
        for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->Text() == text) return child;
        return nullptr;
    }
    static std::vector<std::string> Texts(TTreeNode* node) {
        std::vector<std::string> texts;
        for (TTreeNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
            texts.push_back(child->Text().c_str());
        return texts;
    }
    int fills = 0;
    int deleted = 0;
};

// While the tree paints, the system's small icons and the tree's state images draw on the
// tree's colour; afterwards both lists have their own background again.
TEST_F(ShellTreeControlTest, PaintingPutsIconsAndStateImagesOnTheTreesColour) {
    TUiShellTree* tree = MakeTree();
    tree->SetColor(clYellow);
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    SendMessageA(tree->Handle(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(states));
    HIMAGELIST icons = ShellGetSystemImageList(iszSmall);
    const COLORREF iconsBefore = ImageList_GetBkColor(icons);
    COLORREF iconsWhilePainting = CLR_INVALID, statesWhilePainting = CLR_INVALID;
    tree->OnCustomDraw = [&](TCustomTreeView*, const TRect&, bool& defaultDraw) {
        iconsWhilePainting = ImageList_GetBkColor(icons);
        statesWhilePainting = ImageList_GetBkColor(states);
        defaultDraw = true;
    };
    tree->Repaint();
    EXPECT_EQ(RGB(255, 255, 0), iconsWhilePainting);
    EXPECT_EQ(RGB(255, 255, 0), statesWhilePainting);
    EXPECT_EQ(iconsBefore, ImageList_GetBkColor(icons));
    EXPECT_EQ(CLR_NONE, ImageList_GetBkColor(states));
    tree->OnCustomDraw = nullptr;
    SendMessageA(tree->Handle(), TVM_SETIMAGELIST, TVSIL_STATE, 0);
    ImageList_Destroy(states);
}

TEST_F(ShellTreeControlTest, FillsFoldersOnlyAndExpandsLazily) {
    ASSERT_TRUE(ForceDirectories(Path("Sub2")));
    TUiShellTree* tree = MakeTree();
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(1, tree->Items()->RootCount());
    EXPECT_STREQ(ExtractFileName(Path()).c_str(), root->Text().c_str());
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ((std::vector<std::string>{"Sub", "Sub2"}), Texts(root));

    TTreeNode* sub = Child(root, "Sub");
    TTreeNode* sub2 = Child(root, "Sub2");
    EXPECT_TRUE(sub->HasChildren());
    EXPECT_EQ(0, sub->Count());

    sub->Expand(false);
    EXPECT_EQ((std::vector<std::string>{"Inner"}), Texts(sub));
    // A folder found empty when expanded loses its button.
    sub2->Expand(false);
    EXPECT_EQ(0, sub2->Count());
    EXPECT_FALSE(sub2->HasChildren());
    EXPECT_STREQ(Path("Sub\\Inner").c_str(),
                 tree->GetDataFromNode(sub->GetFirstChild())->GetPathName().c_str());
    EXPECT_EQ(root, tree->Selected());
    EXPECT_STREQ(Path().c_str(), tree->GetSelectedPathName().c_str());
}

// The root keeps the folder it was filled from as its own: it is not bound again.
TEST_F(ShellTreeControlTest, TheRootKeepsTheFolderItWasFilledFrom) {
    TUiShellTree* tree = MakeTree();
    tree->Items()->Clear();
    TColumnsFolder folder;  // enumerates nothing: the fill ends silently
    EXPECT_THROW(tree->FillTree(&folder, nullptr), EAbort);
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(root->HasChildren());
    EXPECT_EQ(&folder, tree->GetDataFromNode(root)->GetThisIShf());
    EXPECT_EQ(2, folder.references);
    tree->Items()->Clear();
    EXPECT_EQ(1, folder.references);
}

TEST_F(ShellTreeControlTest, NonFoldersAndTheShellOrder) {
    ASSERT_TRUE(ForceDirectories(Path("Files")));
    WriteTextFile(Path("Files\\c.txt"), "c");
    TUiShellTreeOptions options = DefaultShellTreeOptions;
    options.insert(stoIncludeNonFolders);
    TUiShellTree* tree = MakeTree(options);
    TTreeNode* root = tree->Items()->GetFirstNode();
    EXPECT_EQ((std::vector<std::string>{"Files", "Sub", "a.txt", "b.dat"}), Texts(root));
    // A folder holding only files has a button once files are shown.
    EXPECT_TRUE(Child(root, "Files")->HasChildren());
    EXPECT_FALSE(Child(root, "a.txt")->HasChildren());
}

// On the desktop, items that are neither in the file system nor above it (the control panel,
// the recycle bin) are shown only with virtual folders on.
TEST_F(ShellTreeControlTest, VirtualFoldersShowOnlyWhenAskedFor) {
    auto* tree = AddControl<TUiShellTree>(10, 10, 200, 250);
    TUiShellTreeOptions options = DefaultShellTreeOptions;
    options.erase(stoDynamicRefresh);
    tree->SetOptions(options);
    std::vector<std::string> virtualShown;
    tree->OnAddItem = [&](TObject*, IShellFolder_NRC* folder, LPCITEMIDLIST, LPCITEMIDLIST item,
                          ULONG attributes, bool&) {
        if (attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) return;
        AnsiString name;
        GetItemDisplayName(folder, item, SHGDN_INFOLDER, name);
        virtualShown.push_back(name.c_str());
    };
    tree->FillItems();
    const int withVirtual = tree->Items()->GetFirstNode()->Count();
    ASSERT_FALSE(virtualShown.empty());
    virtualShown.clear();
    options.erase(stoVirtualFolders);
    tree->SetOptions(options);
    tree->FillItems();
    EXPECT_TRUE(virtualShown.empty()) << virtualShown[0];
    EXPECT_LT(tree->Items()->GetFirstNode()->Count(), withVirtual);
}

TEST_F(ShellTreeControlTest, AddItemEventFiltersAndInsertEventsReport) {
    auto* tree = AddControl<TUiShellTree>(10, 10, 200, 250);
    TUiShellTreeOptions options = DefaultShellTreeOptions;
    options.erase(stoDynamicRefresh);
    tree->SetOptions(options);
    std::vector<std::string> inserted;
    tree->OnAddItem = [](TObject*, IShellFolder_NRC* folder, LPCITEMIDLIST, LPCITEMIDLIST item,
                         ULONG, bool& allow) {
        AnsiString name;
        GetItemDisplayName(folder, item, SHGDN_INFOLDER, name);
        allow = name != "Sub";
    };
    tree->OnInsertItem = [&](TObject*, TTreeNode* node) {
        inserted.push_back(node->Text().c_str());
    };
    ASSERT_TRUE(ForceDirectories(Path("Other")));
    PidlHolder base(Parse(Path()));
    tree->BaseFolder()->SetIdList(base);
    EXPECT_EQ((std::vector<std::string>{"Other"}), Texts(tree->Items()->GetFirstNode()));
    EXPECT_EQ((std::vector<std::string>{ExtractFileName(Path()).c_str(), "Other"}), inserted);
}

TEST_F(ShellTreeControlTest, SelectionFollowsAPathAndGoesUp) {
    TUiShellTree* tree = MakeTree();
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    TTreeNode* selected = tree->Selected();
    ASSERT_NE(nullptr, selected);
    EXPECT_STREQ("Inner", selected->Text().c_str());
    EXPECT_TRUE(selected->Parent()->Expanded());
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), tree->GetSelectedPathName().c_str());
    EXPECT_STREQ(Path("Sub\\Inner").c_str(), tree->SelectedFolder()->GetPathName().c_str());

    tree->GoUp(5);
    EXPECT_EQ(tree->Items()->GetFirstNode(), tree->Selected());
    EXPECT_STREQ(Path().c_str(), tree->SelectedFolder()->GetPathName().c_str());

    // Clicking selects at once and the selected folder follows.
    TTreeNode* sub = Child(tree->Items()->GetFirstNode(), "Sub");
    tree->SetSelected(sub);
    EXPECT_STREQ(Path("Sub").c_str(), tree->SelectedFolder()->GetPathName().c_str());
}

TEST_F(ShellTreeControlTest, HiddenFolderIsAddedWhenSelectedByPath) {
    ASSERT_TRUE(ForceDirectories(Path("Sub\\Secret")));
    SetFileAttributesA(Path("Sub\\Secret").c_str(), FILE_ATTRIBUTE_HIDDEN);
    TUiShellTreeOptions options = DefaultShellTreeOptions;
    options.erase(stoShowHidden);
    TUiShellTree* tree = MakeTree(options);
    TTreeNode* sub = Child(tree->Items()->GetFirstNode(), "Sub");
    sub->Expand(false);
    EXPECT_EQ((std::vector<std::string>{"Inner"}), Texts(sub));
    tree->SetSelectedPathName(Path("Sub\\Secret"));
    ASSERT_NE(nullptr, tree->Selected());
    EXPECT_STREQ("Secret", tree->Selected()->Text().c_str());
    EXPECT_TRUE(tree->Selected()->Cut());
}

// A folder on the way that the add-item event refuses ends the walk on its parent; the node
// the parent's filling inserted last is not taken for it.
TEST_F(ShellTreeControlTest, SelectingAPathThroughARefusedFolderStopsAtItsParent) {
    ASSERT_TRUE(ForceDirectories(Path("Sub\\Other")));
    TUiShellTree* tree = MakeTree();
    tree->OnAddItem = [](TObject*, IShellFolder_NRC* folder, LPCITEMIDLIST, LPCITEMIDLIST item,
                         ULONG, bool& allow) {
        AnsiString name;
        GetItemDisplayName(folder, item, SHGDN_INFOLDER, name);
        allow = name != "Inner";
    };
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    TTreeNode* sub = Child(tree->Items()->GetFirstNode(), "Sub");
    EXPECT_EQ((std::vector<std::string>{"Other"}), Texts(sub));
    EXPECT_EQ(sub, tree->Selected());
    EXPECT_STREQ(Path("Sub").c_str(), tree->SelectedFolder()->GetPathName().c_str());
}

TEST_F(ShellTreeControlTest, RefreshAddsAndRemovesAndMovesTheSelectionUp) {
    TUiShellTree* tree = MakeTree();
    tree->SetSelectedPathName(Path("Sub\\Inner"));
    tree->OnFillComplete = [this](TObject*) { ++fills; };
    ASSERT_TRUE(ForceDirectories(Path("Fresh")));
    RemoveTree(Path("Sub"));
    tree->RefreshNodes();
    TTreeNode* root = tree->Items()->GetFirstNode();
    EXPECT_EQ((std::vector<std::string>{"Fresh"}), Texts(root));
    EXPECT_EQ(root, tree->Selected());
    EXPECT_STREQ(Path().c_str(), tree->SelectedFolder()->GetPathName().c_str());
    EXPECT_GE(fills, 1);
}

// The refresh runs under the hourglass; the cursor is back when the fill is reported complete.
TEST_F(ShellTreeControlTest, RefreshReportsItsCompletionWithTheCursorRestored) {
    TUiShellTree* tree = MakeTree();
    TCursor atStart = crDefault, atComplete = crDefault;
    tree->OnFillStart = [&](TObject*) { atStart = Screen->Cursor(); };
    tree->OnFillComplete = [&](TObject*) { atComplete = Screen->Cursor(); };
    Screen->SetCursor(crCross);
    tree->RefreshNodes();
    EXPECT_EQ(crHourGlass, atStart);
    EXPECT_EQ(crCross, atComplete);
    EXPECT_EQ(crCross, Screen->Cursor());
    Screen->SetCursor(crDefault);
}

// New nodes start with image and selected index 0; each is looked up when the node is drawn so
// (the selected one when it is drawn selected). An index the program gives a node is kept.
TEST_F(ShellTreeControlTest, IconsAreLookedUpWhenANodeIsFirstDrawn) {
    TUiShellTree* tree = MakeTree();
    std::vector<std::pair<int, int>> atInsert;
    tree->OnInsertItem = [&](TObject*, TTreeNode* node) {
        atInsert.emplace_back(node->ImageIndex(), node->SelectedIndex());
        if (node->Text() == "Inner") node->SetSelectedIndex(-1);
    };
    TTreeNode* sub = Child(tree->Items()->GetFirstNode(), "Sub");
    ASSERT_NE(nullptr, sub);
    sub->Expand(false);
    TTreeNode* inner = Child(sub, "Inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{0, 0}}), atInsert);
    tree->OnInsertItem = nullptr;
    tree->SetSelected(inner);
    tree->Repaint();
    EXPECT_EQ(ShellGetIconIndex(tree->GetDataFromNode(inner)->GetAbsPidl(), SHGFI_SMALLICON),
              inner->ImageIndex());
    EXPECT_EQ(-1, inner->SelectedIndex());
    tree->SetSelected(sub);
    tree->Repaint();
    EXPECT_EQ(ShellGetIconIndex(tree->GetDataFromNode(sub)->GetAbsPidl(),
                                SHGFI_SMALLICON | SHGFI_OPENICON),
              sub->SelectedIndex());
}

// The process's error mode, read without changing it.
UINT CurrentErrorMode() {
    const UINT mode = SetErrorMode(0);
    SetErrorMode(mode);
    return mode;
}

// Critical-error boxes stay away while a level fills; the fill is complete once the program's
// own error mode is back, the root's fill and an expansion's alike.
TEST_F(ShellTreeControlTest, AFillIsCompleteWithTheErrorModeRestored) {
    TUiShellTree* tree = MakeTree();
    const UINT before = SetErrorMode(0);
    std::vector<UINT> atComplete;
    tree->OnFillComplete = [&](TObject*) { atComplete.push_back(CurrentErrorMode()); };
    tree->FillItems();
    Child(tree->Items()->GetFirstNode(), "Sub")->Expand(false);
    tree->OnFillComplete = nullptr;
    SetErrorMode(before);
    EXPECT_EQ((std::vector<UINT>{0, 0}), atComplete);
}

// A tree whose base folder cannot be filled.
class TUnfillableShellTree : public TUiShellTree {
public:
    using TUiShellTree::TUiShellTree;
    bool fail = false;
    int rootFills = 0;
    void FillTree(IShellFolder_NRC* folder, TTreeNode* node) override {
        if (fail && !node) {
            ++rootFills;
            throw Exception("no root");
        }
        TUiShellTree::FillTree(folder, node);
    }
};

// When the root cannot be filled, the fill stops there: the refresh waiting for its delay is
// not run on the way out (it would only try the fill again).
TEST_F(ShellTreeControlTest, AFailedFillRunsNoWaitingWork) {
    auto* tree = AddControl<TUnfillableShellTree>(10, 10, 200, 250);
    tree->SetOptions({stoAutoFill});
    PidlHolder base(Parse(Path()));
    tree->BaseFolder()->SetIdList(base);
    Application->ProcessMessages();
    SendMessageA(tree->Handle(), AM_CHANGENOTIFY, 0, 0);
    tree->fail = true;
    EXPECT_THROW(tree->FillItems(), Exception);
    EXPECT_EQ(1, tree->rootFills);
    tree->fail = false;
    tree->Synchronize(false);
    EXPECT_EQ(1, tree->Items()->RootCount());
}

// A folder as the shell gives it, except that it cannot tell the attributes of one item.
class TAttributeRefusingFolder : public TMenuOfferingFolder {
public:
    TAttributeRefusingFolder(IShellFolder_NRC* folder, const char* refused)
        : TMenuOfferingFolder(folder, nullptr), refused_(refused) {}
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items,
                                              SFGAOF* attributes) override {
        for (UINT i = 0; i < count; ++i)
            if (ShellGetFriendlyNameFromIdList(this, items[i], fnInFolder) == refused_)
                return E_FAIL;
        return TMenuOfferingFolder::GetAttributesOf(count, items, attributes);
    }

private:
    AnsiString refused_;
};

// A refresh leaves out a new item it cannot add, and adds the others.
TEST_F(ShellTreeControlTest, ARefreshLeavesOutAnItemItCannotAdd) {
    TUiShellTree* tree = MakeTree();
    TTreeNode* root = tree->Items()->GetFirstNode();
    TUiShellTreeData* rootData = tree->GetDataFromNode(root);
    TAttributeRefusingFolder folder(rootData->GetThisIShf(), "Bad");
    rootData->SetThisIShf(&folder);
    ASSERT_TRUE(ForceDirectories(Path("Bad")));
    ASSERT_TRUE(ForceDirectories(Path("Good")));
    EXPECT_NO_THROW(tree->RefreshNodes());
    EXPECT_EQ((std::vector<std::string>{"Good", "Sub"}), Texts(root));
    rootData->SetThisIShf(nullptr);
}

// Emptying the tree, by its items or by the window message for the whole tree, tells no one:
// the nodes selected on their way out (a selected last folder hands the selection to the one
// before it) fire no OnChange, and the linked list keeps the folder last selected.
TEST_F(ShellTreeControlTest, ClearingTheNodesLeavesTheLinkedListsFolder) {
    ASSERT_TRUE(ForceDirectories(Path("Sub2")));
    const struct {
        const char* way;
        std::function<void(TUiShellTree*)> clear;
    } ways[] = {
        {"items", [](TUiShellTree* tree) { tree->Items()->Clear(); }},
        {"message",
         [](TUiShellTree* tree) {
             SendMessageA(tree->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        TUiShellTree* tree = MakeTree();
        auto* list = AddControl<TUiShellList>(220, 10, 300, 250);
        tree->SetShellList(list);
        tree->SetSelectedPathName(Path("Sub2"));
        tree->Synchronize(true);
        ASSERT_STREQ(Path("Sub2").c_str(), list->Folder()->GetPathName().c_str());
        int changes = 0;
        tree->OnChange = [&](TObject*, TTreeNode*) { ++changes; };
        way.clear(tree);
        EXPECT_EQ(0, tree->Items()->Count());
        EXPECT_EQ(0, SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0));
        PumpUntil([] { return false; }, 700);
        EXPECT_EQ(0, changes);
        EXPECT_STREQ(Path("Sub2").c_str(), list->Folder()->GetPathName().c_str());
        tree->OnChange = nullptr;
        tree->Free();
        list->Free();
    }
}

// Arrowing through the folders updates the linked list once, half a second after the last
// key; a click updates it at once.
TEST_F(ShellTreeControlTest, KeyedSelectionUpdatesTheLinkedListOnceAfterARest) {
    for (const char* name : {"K1", "K2", "K3", "K4"}) ASSERT_TRUE(ForceDirectories(Path(name)));
    TUiShellTree* tree = MakeTree();
    auto* list = AddControl<TUiShellList>(220, 10, 300, 250);
    tree->SetShellList(list);
    tree->Synchronize(true);
    int fills = 0;
    list->OnFillComplete = [&](TObject*) { ++fills; };
    tree->SetFocus();
    for (int i = 0; i < 4; ++i) {
        PostKey(tree->Handle(), VK_DOWN);
        PumpUntil([] { return false; }, 50);
    }
    ASSERT_STREQ("K4", tree->Selected()->Text().c_str());
    EXPECT_EQ(0, fills);
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());
    EXPECT_TRUE(PumpUntil([&] { return fills > 0; }, 30000));
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(1, fills);
    EXPECT_STREQ(Path("K4").c_str(), list->Folder()->GetPathName().c_str());

    const TRect sub = Child(tree->Items()->GetFirstNode(), "Sub")->DisplayRect(true);
    fills = 0;
    PostMessageA(tree->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sub.Left + 2, sub.Top + 2));
    PostMessageA(tree->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(sub.Left + 2, sub.Top + 2));
    EXPECT_TRUE(PumpUntil([&] { return fills > 0; }, 300));
    EXPECT_STREQ(Path("Sub").c_str(), list->Folder()->GetPathName().c_str());
    tree->SetShellList(nullptr);
}

// A handler of the refresh that the timer runs selects another folder: the timer, started again
// for the list's update, keeps that work, and the list follows after its rest.
TEST_F(ShellTreeControlTest, ASelectionMadeByTheTimersRefreshStillReachesTheList) {
    TUiShellTree* tree = MakeTree();
    auto* list = AddControl<TUiShellList>(220, 10, 300, 250);
    tree->SetShellList(list);
    tree->Synchronize(true);
    TTreeNode* sub = Child(tree->Items()->GetFirstNode(), "Sub");
    ASSERT_NE(nullptr, sub);
    bool selected = false;
    tree->OnFillComplete = [&](TObject*) {
        if (!std::exchange(selected, true)) tree->SetSelected(sub);
    };
    PostMessageA(tree->Handle(), AM_CHANGENOTIFY, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return selected; }, 10000));
    EXPECT_STREQ(Path().c_str(), list->Folder()->GetPathName().c_str());
    EXPECT_TRUE(PumpUntil([&] { return list->Folder()->GetPathName() == Path("Sub"); }, 5000));
    tree->SetShellList(nullptr);
}

// The tree watches whole drives (with their subtrees), which this system's notifications do
// not report: the watcher's message is posted here as the change thread posts it.
TEST_F(ShellTreeControlTest, ABurstOfChangeNotificationsRefreshesOnce) {
    TUiShellTree* tree = MakeTree();
    tree->OnFillComplete = [this](TObject*) { ++fills; };
    TTreeNode* root = tree->Items()->GetFirstNode();
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(ForceDirectories(Path(name)));
        PostMessageA(tree->Handle(), AM_CHANGENOTIFY, 0, 0);
    }
    const DWORD start = GetTickCount();
    EXPECT_TRUE(PumpUntil([&] { return root->Count() == 4; }, 10000));
    // Unfocused, the refresh waits two seconds after the last notification.
    EXPECT_GE(GetTickCount() - start, 1500u);
    EXPECT_EQ((std::vector<std::string>{"One", "Sub", "Three", "Two"}), Texts(root));
    EXPECT_EQ(1, fills);
}

// Focused, the tree refreshes 400 ms after a notification instead of two seconds.
TEST_F(ShellTreeControlTest, AFocusedTreeRefreshesSooner) {
    TUiShellTree* tree = MakeTree();
    tree->SetFocus();
    ASSERT_TRUE(tree->Focused());
    TTreeNode* root = tree->Items()->GetFirstNode();
    ASSERT_TRUE(ForceDirectories(Path("Soon")));
    PostMessageA(tree->Handle(), AM_CHANGENOTIFY, 0, 0);
    const DWORD start = GetTickCount();
    EXPECT_FALSE(PumpUntil([&] { return root->Count() == 2; }, 250));
    EXPECT_TRUE(PumpUntil([&] { return root->Count() == 2; }, 1400));
    EXPECT_LT(GetTickCount() - start, 1900u);
}

TEST_F(ShellTreeControlTest, ItsOwnNewFolderIsNotRefreshedTwice) {
    TUiShellTree* tree = MakeTree();
    tree->SetSelectedPathName(Path("Sub"));
    tree->OnFillComplete = [this](TObject*) { ++fills; };
    ASSERT_TRUE(tree->CreateNewFolder(false));
    TTreeNode* sub = tree->Selected();
    ASSERT_NE(nullptr, Child(sub, "New Folder"));
    EXPECT_TRUE(tree->IsEditing());
    EXPECT_TRUE(DirectoryExists(Path("Sub\\New Folder")));
    PostMessageA(tree->Handle(), AM_CHANGENOTIFY, 0, 0);
    const int after = fills;
    PumpUntil([] { return false; }, 2500);
    EXPECT_EQ(after, fills);
}

TEST_F(ShellTreeControlTest, DestroyingTheWindowEmptiesAndTheDeferredFillRefills) {
    TUiShellTree* tree = MakeTree();
    tree->OnDeleteItem = [this](TObject*, TTreeNode*, TUiShellTreeData* data) {
        EXPECT_NE(nullptr, data);
        ++deleted;
    };
    tree->SetSelectedPathName(Path("Sub"));
    tree->SetShowLines(false);  // recreates the window
    EXPECT_EQ(2, deleted);
    EXPECT_TRUE(PumpUntil([&] { return tree->Items()->Count() > 0; }));
    EXPECT_STREQ(Path("Sub").c_str(), tree->GetSelectedPathName().c_str());
}

// The nodes are the shell's, each with its folder's data: a form holds the base folder, not the
// nodes, and the tree read from it fills itself.
TEST_F(ShellTreeControlTest, AFormHoldsNoNodesAndTheTreeReadFromItFillsItself) {
    TUiShellTree* tree = MakeTree();
    tree->SetName("Tree");
    ASSERT_GT(tree->Items()->Count(), 0);
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    auto* read = static_cast<TUiShellTree*>(copy->FindComponent("Tree"));
    ASSERT_NE(nullptr, read);
    TTreeNode* root = read->Items()->GetFirstNode();
    ASSERT_NE(nullptr, root);
    ASSERT_TRUE(read->NodeHasData(root));
    EXPECT_STREQ(Path().c_str(), read->GetDataFromNode(root)->GetPathName().c_str());
}

}  // namespace
