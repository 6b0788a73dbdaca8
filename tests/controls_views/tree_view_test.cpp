// The framed tree view: node paths, automatic selection, wheel scrolling, node menus by mouse
// and keyboard, and the outline round the selection while unfocused.
#include "UiTreeView.h"
#include "view_fixture.h"
#include "framed_defaults.h"

namespace {

// Registers the application environment for the whole test program. Keeping the result in a static
// runs the call at load time.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// `a` and `b` point into the tree built by AddTree. Items()->Item(i) runs A, B, C, D, so Item(3)
// is D.
class TreeViewTest : public EditFormTest {
protected:
    TUiTreeView* AddTree() {
        tree = Add<TUiTreeView>(10, 10, 200, 150);
        a = tree->Items()->Add(nullptr, "A");
        b = tree->Items()->AddChild(a, "B");
        tree->Items()->AddChild(a, "C");
        tree->Items()->Add(nullptr, "D");
        Pump();
        return tree;
    }
    TUiTreeView* tree = nullptr;
    TTreeNode* a = nullptr;
    TTreeNode* b = nullptr;
};

TEST_F(TreeViewTest, ANewTreeHasTheDocumentedSettings) {
    auto* c = Add<TUiTreeView>(10, 10, 200, 150);
    EXPECT_EQ(c->SelectionPen()->Color(), clBtnShadow);
    EXPECT_EQ(c->SelectionPen()->Style(), psSolid);
    EXPECT_FALSE(c->AutoSelect());
    EXPECT_FALSE(c->GetAutoExpand());
    EXPECT_TRUE(c->TabStop());
    EXPECT_FALSE(c->ParentColor());
    ExpectFramedDefaults(c);
}

TEST_F(TreeViewTest, PathsAreFoundCaseInsensitively) {
    AddTree();
    // A node's path ends with a separator, and no node gives an empty path.
    EXPECT_EQ(tree->PathFromNode(b), "A\\B\\");
    EXPECT_EQ(tree->PathFromNode(nullptr), "");
    const struct {
        const char* path;
        TTreeNode* found;
    } cases[] = {{"a\\b", b}, {"A\\B\\", b}, {"a", a}, {"A\\X", nullptr}, {"X", nullptr},
                 {"A\\B\\Z", nullptr}};
    for (const auto& c : cases) EXPECT_EQ(tree->NodeFromPath(c.path), c.found) << c.path;
    tree->SelectByPath("a\\b");
    EXPECT_EQ(tree->Selected(), b);
    // After Clear there are no nodes, so even a path that used to exist finds nothing.
    tree->Items()->Clear();
    EXPECT_EQ(tree->NodeFromPath("A"), nullptr);
}

TEST_F(TreeViewTest, AutoSelectAndAutoExpandExcludeEachOther) {
    AddTree();
    // Switching one of the two options on switches the other off; each check reads the option that
    // was set first.
    tree->SetAutoSelect(true);
    tree->SetAutoExpand(true);
    EXPECT_FALSE(tree->AutoSelect());
    tree->SetAutoSelect(true);
    EXPECT_FALSE(tree->GetAutoExpand());

    tree->SetSelected(tree->Items()->Item(3));
    // Each expand or collapse starts with D selected, so any move of the selection to A comes from
    // AutoSelect.
    a->Expand(false);
    EXPECT_EQ(tree->Selected(), a) << "an expanded node becomes selected";
    tree->SetSelected(tree->Items()->Item(3));
    a->Collapse(false);
    EXPECT_EQ(tree->Selected(), a) << "so does a collapsed one";
    tree->SetSelected(tree->Items()->Item(3));
    // FullExpand does not select anything, and AutoSelect is still on afterwards.
    tree->FullExpand();
    EXPECT_EQ(tree->Selected(), tree->Items()->Item(3)) << "FullExpand selects nothing";
    EXPECT_TRUE(tree->AutoSelect());
}

// A tree has no read-only colour: read-only or not, it shows the normal, focus or disabled one.
TEST_F(TreeViewTest, ColourStatesKnowNoReadOnly) {
    AddTree();
    auto* edit = Add<TEdit>(250, 10, 100, 21);
    tree->SetReadOnly(true);
    tree->SetFocusColor(clYellow);
    tree->SetDisabledColor(clSilver);
    // Read-only is set throughout: unfocused gives the normal colour, focused gives the focus
    // colour, and disabled gives the disabled colour.
    Focus(edit);
    EXPECT_EQ(tree->Color(), clWindow);
    Focus(tree);
    EXPECT_EQ(tree->Color(), clYellow);
    Focus(edit);
    tree->SetEnabled(false);
    EXPECT_EQ(tree->Color(), clSilver);
}

// An expanded node is reported before it is selected; a collapsed one is selected first.
TEST_F(TreeViewTest, AutoSelectionComesAfterExpandingAndBeforeCollapsing) {
    AddTree();
    TTreeNode* d = tree->Items()->Item(3);
    tree->SetAutoSelect(true);
    std::vector<TTreeNode*> seen;
    // Each handler records the selection at the moment it runs. D while expanding means the
    // selection comes after the event; A while collapsing means it came before.
    tree->OnExpanded = [&](TObject*, TTreeNode*) { seen.push_back(tree->Selected()); };
    tree->OnCollapsed = [&](TObject*, TTreeNode*) { seen.push_back(tree->Selected()); };
    tree->SetSelected(d);
    a->Expand(false);
    tree->SetSelected(d);
    a->Collapse(false);
    EXPECT_EQ(seen, (std::vector<TTreeNode*>{d, a}));
}

// Without a selected node the keyboard opens the control's menu at its client origin, and a
// menu request from the mouse asks the handler with no node at the client point.
TEST_F(TreeViewTest, WithoutASelectionTheMenuComesFromTheControl) {
    AddTree();
    auto* own = new TRecordingMenu(form);
    tree->SetPopupMenu(own);
    Focus(tree);
    tree->SetSelected(nullptr);
    ASSERT_EQ(tree->Selected(), nullptr);
    // With no selection, the menu key opens the control's menu at the client origin, in screen
    // coordinates.
    Key(tree, VK_APPS);
    ASSERT_EQ(own->shown.size(), 1u);
    EXPECT_EQ(own->shown[0], tree->ClientToScreen(TPoint(0, 0)));
    std::vector<std::pair<TTreeNode*, TPoint>> asked;
    tree->OnNodeContextMenu = [&](TObject*, TTreeNode* node, TPoint& pos, TPopupMenu*&) {
        asked.emplace_back(node, pos);
    };
    // A point below the four rows of the 150-pixel-high tree, sent as the system would send it, in
    // screen coordinates.
    const TPoint screen = tree->ClientToScreen(TPoint(30, 120));
    tree->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()),
                  MAKELPARAM(screen.X, screen.Y));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, nullptr);
    // The handler gets the point back in client coordinates, and the control's menu still opens.
    EXPECT_EQ(asked[0].second, TPoint(30, 120));
    EXPECT_EQ(own->shown.size(), 2u);
    tree->SetSelected(a);
    // With a node selected, the same request does not reach the handler.
    tree->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree->Handle()),
                  MAKELPARAM(screen.X, screen.Y));
    EXPECT_EQ(asked.size(), 1u) << "with a selected node the request is left alone";
}

TEST_F(TreeViewTest, StateImagesAreWrittenForANodeAndItsDescendants) {
    AddTree();
    TTreeNode* c = b->GetNextSibling();
    TTreeNode* d = tree->Items()->Item(3);
    for (TTreeNode* node : {a, b, c, d}) node->SetStateIndex(2);
    auto shown = [&](TTreeNode* node) {
        // The state image index is kept in bits 12 to 15 of the item state.
        return (TreeView_GetItemState(tree->Handle(), node->ItemId(), TVIS_STATEIMAGEMASK) >>
                12) & 0xF;
    };
    for (TTreeNode* node : {a, b, c, d}) {
        TVITEMA item{};
        item.mask = TVIF_STATE | TVIF_HANDLE;
        item.hItem = node->ItemId();
        item.stateMask = TVIS_STATEIMAGEMASK;
        // Clears the state image bits of every node straight in the window, so the display no
        // longer matches the nodes' index of 2.
        SendMessageA(tree->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    c->SetStateIndex(-1);
    // Rewrites the display for A and its descendants only. A and B show 2 again, C shows none
    // because of its negative index, and D stays cleared.
    tree->UpdateStateIndexDisplay(a);
    EXPECT_EQ(shown(a), 2u);
    EXPECT_EQ(shown(b), 2u);
    EXPECT_EQ(shown(c), 0u) << "a negative index shows none";
    EXPECT_EQ(shown(d), 0u) << "not a descendant";
}

// Each image request asks the events once and answers with the node's index.
TEST_F(TreeViewTest, ImageRequestsAskTheEventsOncePerRequest) {
    AddTree();
    int imageAsks = 0, selectedAsks = 0;
    tree->OnGetImageIndex = [&](TObject*, TTreeNode* node) {
        ++imageAsks;
        node->SetImageIndex(4);
    };
    tree->OnGetSelectedIndex = [&](TObject*, TTreeNode* node) {
        ++selectedAsks;
        node->SetSelectedIndex(6);
    };
    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_HANDLE;
    item.hItem = b->ItemId();
    // Asking only for the image calls only OnGetImageIndex, and the window answers with the index
    // the handler set.
    ASSERT_TRUE(SendMessageA(tree->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.iImage, 4);
    EXPECT_EQ(imageAsks, 1);
    EXPECT_EQ(selectedAsks, 0);
    item.mask = TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    // Asking only for the selected image calls only OnGetSelectedIndex, and the image event is not
    // called a second time.
    ASSERT_TRUE(SendMessageA(tree->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.iSelectedImage, 6);
    EXPECT_EQ(imageAsks, 1);
    EXPECT_EQ(selectedAsks, 1);
}

TEST_F(TreeViewTest, TheFrameIsPaintedAndHotWhileFocused) {
    AddTree();
    auto* edit = Add<TEdit>(250, 10, 100, 21);
    tree->SetFramingPreference(fpCustomFraming);
    tree->SetCtl3D(false);
    const HWND before = tree->Handle();
    // Showing the frame re-creates the window but leaves Ctl3D as it was.
    tree->SetFrameVisible(true);
    EXPECT_NE(tree->Handle(), before) << "a new window";
    EXPECT_FALSE(tree->Ctl3D()) << "the 3-D look is left alone";
    tree->SetCtl3D(true);  // the frame's two pixels lie on the 3-D border
    tree->SetFrameColor(clRed);
    tree->SetFrameHotColor(clBlue);
    tree->SetFrameHotTrack(true);
    // Unfocused, the outer pixel column shows the frame colour and the next one shows the control
    // colour. Focused with hot tracking, both columns show the hot colour.
    Focus(edit);
    {
        WindowShot shot(tree);
        EXPECT_EQ(shot.At(0, 50), clRed);
        EXPECT_EQ(shot.At(1, 50), ColorToRGB(clWindow)) << "the ring in the control colour";
    }
    Focus(tree);
    {
        WindowShot shot(tree);
        EXPECT_EQ(shot.At(0, 50), clBlue);
        EXPECT_EQ(shot.At(1, 50), clBlue) << "fsFlatBold: two pixels";
    }
}

// A frame repaint names the rectangle (0, 0, Width, Height) of the client area: the window's
// bottom and right edges, not its top and left ones.
TEST_F(TreeViewTest, AFrameRepaintNamesTheControlsOwnBounds) {
    AddTree();
    tree->SetFramingPreference(fpCustomFraming);
    tree->SetFrameVisible(true);
    EXPECT_EQ(RepaintedFrameArea(tree, [this] { tree->SetFrameColor(clRed); }),
              OwnBoundsInWindow(tree));
}

TEST_F(TreeViewTest, WheelScrollsByLinesAndStopsAtTheTop) {
    // 40 nodes in an 80-pixel-high tree, so there is room to scroll.
    tree = Add<TUiTreeView>(10, 10, 200, 80);
    for (int i = 0; i < 40; ++i) tree->Items()->Add(nullptr, "Node " + IntToStr(i));
    Pump();
    auto position = [&] { return GetScrollPos(tree->Handle(), SB_VERT); };
    // An upward notch at the top stays at 0.
    SendMessageA(tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(50, 50));
    EXPECT_EQ(position(), 0);
    SendMessageA(tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(50, 50));
    // The tree's scroll position counts rows, so one notch down moves it by the number of wheel
    // lines.
    EXPECT_EQ(position(), static_cast<int>(Mouse->WheelScrollLines()));
    SendMessageA(tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(50, 50));
    EXPECT_EQ(position(), 0);
}

// The system's page setting (65535 lines or the page value) scrolls a page of rows per notch:
// taken as a count of lines it would wrap round and go the other way.
TEST_F(TreeViewTest, WheelScrollsAPagePerNotchWhenTheSettingSaysSo) {
    tree = Add<TUiTreeView>(10, 10, 200, 80);
    for (int i = 0; i < 40; ++i) tree->Items()->Add(nullptr, "Node " + IntToStr(i));
    Pump();
    // The number of fully visible rows, which one notch should move under the page setting.
    const int page = static_cast<int>(SendMessageA(tree->Handle(), TVM_GETVISIBLECOUNT, 0, 0));
    ASSERT_GT(page, 1);
    // Keeps the user's setting (3 if it cannot be read) and writes it back at the end, since the
    // setting applies to the whole system.
    UINT saved = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    for (UINT setting : {65535u, static_cast<UINT>(WHEEL_PAGESCROLL)}) {
        SCOPED_TRACE(setting);
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, setting, nullptr, 0);
        SendMessageA(tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(50, 50));
        EXPECT_EQ(GetScrollPos(tree->Handle(), SB_VERT), page);
        SendMessageA(tree->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(50, 50));
        // Each setting is checked from the top and scrolls back to 0, so both rounds start in the
        // same place.
        EXPECT_EQ(GetScrollPos(tree->Handle(), SB_VERT), 0);
    }
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST_F(TreeViewTest, RightClickShowsTheMenuTheHandlerChoosesOnce) {
    AddTree();
    auto* own = new TRecordingMenu(form);
    auto* other = new TRecordingMenu(form);
    tree->SetPopupMenu(own);
    TTreeNode* clicked = nullptr;
    TPopupMenu* choice = other;
    // The handler records the node and replaces the menu with `choice`, which the second half of
    // the test sets to null.
    tree->OnNodeContextMenu = [&](TObject*, TTreeNode* node, TPoint&, TPopupMenu*& menu) {
        clicked = node;
        menu = choice;
    };
    const TRect d = tree->Items()->Item(3)->DisplayRect(true);
    RightClick(tree, d.Left + 2, d.Top + 2);
    EXPECT_EQ(clicked, tree->Items()->Item(3));
    EXPECT_EQ(other->shown.size(), 1u);
    EXPECT_TRUE(own->shown.empty()) << "the control's menu does not open as well";
    // The control's menu has automatic popup switched off while the handler's menu runs, and
    // switched back on after the button is released.
    EXPECT_TRUE(own->AutoPopup()) << "auto popup is restored after the release";

    choice = nullptr;
    RightClick(tree, d.Left + 2, d.Top + 2);
    EXPECT_EQ(other->shown.size(), 1u);
    // A null menu from the handler means nothing opens, not even the control's own menu.
    EXPECT_TRUE(own->shown.empty()) << "a handler's nil shows no menu at all";
}

// A menu whose command deletes the node it was opened for, then asks for the selection.
class TDeletingMenu : public TPopupMenu {
public:
    TDeletingMenu(TComponent* owner, TUiTreeView* tree) : TPopupMenu(owner), tree_(tree) {}
    // Relies on the selection being the right-clicked node, so it is used only with
    // RightClickSelect. `deleted` is kept only to be compared, never read through.
    void Popup(int, int) override {
        TTreeNode* clicked = tree_->Selected();
        clicked->Delete();
        deleted = clicked;
        selectedAfter = tree_->Selected();
    }
    TTreeNode* deleted = nullptr;
    TTreeNode* selectedAfter = nullptr;

private:
    TUiTreeView* tree_;
};

// With RightClickSelect the right-clicked node is the selection while its menu runs, and is
// forgotten when a command deletes it.
TEST_F(TreeViewTest, ANodeDeletedByItsMenuIsNoLongerTheSelection) {
    AddTree();
    // A is the tree's own selection before the right click on D.
    tree->SetRightClickSelect(true);
    tree->SetSelected(a);
    auto* menu = new TDeletingMenu(form, tree);
    tree->SetPopupMenu(menu);
    const TRect d = tree->Items()->Item(3)->DisplayRect(true);
    RightClick(tree, d.Left + 2, d.Top + 2);
    // The deleted node is the clicked node D, not A. After the deletion the selection is back on
    // A, and three nodes remain.
    ASSERT_NE(menu->deleted, nullptr);
    EXPECT_NE(menu->deleted, a) << "the menu was opened for the clicked node";
    EXPECT_EQ(menu->selectedAfter, a) << "the tree's own selection once the node is gone";
    EXPECT_EQ(tree->Items()->Count(), 3);
}

TEST_F(TreeViewTest, KeyboardOpensTheSelectedNodesMenuAtItsText) {
    AddTree();
    auto* own = new TRecordingMenu(form);
    tree->SetPopupMenu(own);
    Focus(tree);
    tree->SetSelected(a);
    // The menu key opens the menu at the centre of the selected node's text, with the tree as the
    // popup component.
    Key(tree, VK_APPS);
    ASSERT_EQ(own->shown.size(), 1u);
    const TRect d = a->DisplayRect(true);
    EXPECT_EQ(own->shown[0], tree->ClientToScreen(TPoint((d.Left + d.Right) / 2,
                                                         (d.Top + d.Bottom) / 2)));
    EXPECT_EQ(own->PopupComponent(), tree);
    // The modifiers are set around F10 to make Shift+F10, and cleared again so later keys are
    // unaffected.
    SetModifiers(true, false);
    Key(tree, VK_F10);
    SetModifiers(false, false);
    EXPECT_EQ(own->shown.size(), 2u) << "Shift+F10 too";
}

TEST_F(TreeViewTest, UnfocusedSelectionIsOutlinedWithTheSelectionPen) {
    AddTree();
    auto* edit = Add<TEdit>(250, 10, 100, 21);
    // The selection stays visible without focus. The red pen makes the outline easy to find on the
    // node's left edge, at mid-height.
    tree->SetHideSelection(false);
    tree->SelectionPen()->SetColor(clRed);
    tree->SetSelected(a);
    Focus(edit);
    const TRect d = a->DisplayRect(true);
    WindowShot shot(tree);
    // The border is taken as the same on both sides. It converts the client coordinates of the
    // text rectangle into the window shot's coordinates.
    const int border = (tree->Width() - tree->ClientWidth()) / 2;
    EXPECT_EQ(shot.At(border + d.Left, border + (d.Top + d.Bottom) / 2), clRed);
    TBitmap image;  // painted into an image, the outline goes into the image
    image.SetSize(tree->ClientWidth(), tree->ClientHeight());
    // Painting into a bitmap uses client coordinates with no border offset, and the outline must
    // appear there too.
    tree->PaintTo(image.Canvas()->Handle(), 0, 0);
    EXPECT_EQ(image.Canvas()->Pixels(d.Left, (d.Top + d.Bottom) / 2), clRed);
    Focus(tree);
    WindowShot focused(tree);
    // With focus, the normal selection is drawn instead, and the red outline is gone.
    EXPECT_NE(focused.At(border + d.Left, border + (d.Top + d.Bottom) / 2), clRed);
}

}  // namespace
