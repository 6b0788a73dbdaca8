// The tree view over the system's control: nodes filled before and after the window exists and
// kept across its re-creation, expanding by code and by key with the vetoes and lazy filling,
// label editing, sorting, hit tests, image callbacks, states, nested updates, the right click,
// the notification virtuals and the nodes in form streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "cl_treeview.h"
#include "no_order_comparisons.h"
#include "stream_checks.h"
#include "test_pump.h"

namespace {

// Records the virtuals that the notifications reach.
class TRecordingTree : public TTreeView {
public:
    using TTreeView::TTreeView;
    // Each overridden notification virtual appends one entry here, in the order the control
    // reports it; tests clear it after Show so that the traffic of filling and showing the window
    // does not count.
    std::vector<std::string> Calls;
    // Counts the GetImageIndex calls, so a test can check that each one reached OnGetImageIndex
    // exactly once.
    int ImageRequests = 0;
    // A set, so repeated paints of the same node count once; the custom-draw test waits until it
    // holds two texts.
    std::set<std::string> ItemDraws;

    // Holds the selection as it stood when the context popup ran, which the right-click test
    // compares with the selection left afterwards.
    TTreeNode* SelectedDuringMenu = nullptr;

protected:
    void Expand(TTreeNode* node) override {
        Calls.push_back("Expand " + node->Text().str());
        TTreeView::Expand(node);
    }
    void Collapse(TTreeNode* node) override {
        Calls.push_back("Collapse " + node->Text().str());
        TTreeView::Collapse(node);
    }
    void Delete(TTreeNode* node) override {
        // The index is read before the base call, so the log shows which siblings were still
        // present: a node's last child is logged at index 1, then its first child at 0.
        Calls.push_back("Delete " + node->Text().str() + " at " + std::to_string(node->Index()));
        TTreeView::Delete(node);
    }
    void Change(TTreeNode* node) override {
        // Change can arrive with no node, which is logged as "none" rather than dereferenced.
        Calls.push_back("Change " + (node ? node->Text().str() : std::string("none")));
        TTreeView::Change(node);
    }
    bool CustomDrawItem(TTreeNode* node, TCustomDrawState state, TCustomDrawStage stage,
                        bool& paintImages) override {
        ItemDraws.insert(node->Text().str());
        return TTreeView::CustomDrawItem(node, state, stage, paintImages);
    }
    void GetImageIndex(TTreeNode* node) override {
        ++ImageRequests;
        TTreeView::GetImageIndex(node);
    }
    void DoContextPopup(TPoint mousePos, bool& handled) override {
        // The selection is read before the base call, so it shows the node the menu is offered
        // for, not whatever is selected once the popup returns.
        SelectedDuringMenu = GetSelected();
        handled = true;
        TTreeView::DoContextPopup(mousePos, handled);
    }
};

// The texts of the window's items under `parent` (null: the top level), in window order.
std::vector<std::string> WindowTexts(TCustomTreeView* tree, HTREEITEM parent) {
    std::vector<std::string> texts;
    HWND window = tree->Handle();
    // TVGN_ROOT ignores the item argument, so a null parent asks for the first top-level item;
    // with a parent, TVGN_CHILD gives its first child or null when it has none.
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageA(window, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                     reinterpret_cast<LPARAM>(parent)));
    // TVGN_NEXT walks the siblings and returns null after the last one, which ends the loop.
    for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageA(
                     window, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        // The control copies at most 63 characters plus the terminator into this buffer; every
        // text in these tests is shorter.
        char text[64] = {};
        TVITEMA data{};
        // TVIF_HANDLE makes the control read hItem to pick the item being asked about.
        data.mask = TVIF_TEXT | TVIF_HANDLE;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = sizeof text;
        SendMessageA(window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
        texts.push_back(text);
    }
    return texts;
}

class TreeViewTest : public ::testing::Test {
protected:
    // The five nodes are added before the window exists, giving absolute order Fruit 0, Apple 1,
    // Pear 2, Vegetables 3, Leek 4, which the first test checks.
    void SetUp() override {
        // The owner is given to the tree and to every other component the tests create, so freeing
        // it in TearDown frees them all together.
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(40, 40, 300, 320);
        tree = PlaceControl<TRecordingTree>(owner, form, "Tree", 10, 10, 260, 260);
        fruit = tree->Items()->Add(nullptr, "Fruit");
        apple = tree->Items()->AddChild(fruit, "Apple");
        pear = tree->Items()->AddChild(fruit, "Pear");
        veg = tree->Items()->Add(nullptr, "Vegetables");
        leek = tree->Items()->AddChild(veg, "Leek");
    }
    void TearDown() override {
        TObject::Free(owner);
        // Pumps once more after the free, so messages still queued for the destroyed windows are
        // handled within this test.
        Application->ProcessMessages();
    }
    void Show() {
        // The tests compare the window's item count with the model right after this, so the nodes
        // added earlier must be in the window by the time Show returns.
        form->Show();
        Application->ProcessMessages();
    }
    // Reads Handle on every call, because a style change re-creates the window and gives it a new
    // handle.
    HWND Window() { return tree->Handle(); }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TRecordingTree* tree = nullptr;
    TTreeNode* fruit = nullptr;
    TTreeNode* apple = nullptr;
    TTreeNode* pear = nullptr;
    TTreeNode* veg = nullptr;
    TTreeNode* leek = nullptr;
};

TEST_F(TreeViewTest, NodesFilledBeforeAndAfterTheWindowShowAndSurviveItsRecreation) {
    EXPECT_EQ(tree->Items()->Count(), 5);
    // Leek comes last of the five in depth-first order, so its absolute index is 4.
    EXPECT_EQ(leek->AbsoluteIndex(), 4);
    EXPECT_EQ(tree->Items()->Item(2), pear);
    EXPECT_EQ(pear->Level(), 1);
    EXPECT_EQ(pear->GetPrev(), apple);
    EXPECT_EQ(pear->GetNext(), veg);
    // Item(5) is one past the last of five nodes and throws ETreeViewError, while RootItem past
    // the two roots throws EListError instead.
    EXPECT_THROW(tree->Items()->Item(5), ETreeViewError);
    EXPECT_EQ(tree->Items()->RootItem(1), veg);
    EXPECT_THROW(tree->Items()->RootItem(2), EListError);
    // Expansion and selection are set before the window exists and are checked after Show to show
    // that both reach it.
    fruit->Expand(false);
    tree->SetSelected(pear);
    Show();
    EXPECT_EQ(SendMessageA(Window(), TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(WindowTexts(tree, nullptr), (std::vector<std::string>{"Fruit", "Vegetables"}));
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()), (std::vector<std::string>{"Apple", "Pear"}));
    EXPECT_TRUE(fruit->Expanded());
    EXPECT_EQ(tree->Selected(), pear);
    // Added while the window exists, first among the children, and renamed.
    TTreeNode* cherry = tree->Items()->AddChildFirst(fruit, "Cherry");
    apple->SetText("Green apple");
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()),
              (std::vector<std::string>{"Cherry", "Green apple", "Pear"}));
    // A style change re-creates the window; nodes, expansion and selection stay.
    HWND before = Window();
    // Turning lines off re-creates the window; the count of 6 is the five original nodes plus
    // Cherry.
    tree->SetShowLines(false);
    EXPECT_NE(tree->Handle(), before);
    EXPECT_EQ(SendMessageA(Window(), TVM_GETCOUNT, 0, 0), 6);
    EXPECT_TRUE(fruit->Expanded());
    EXPECT_FALSE(veg->Expanded());
    EXPECT_EQ(tree->Selected(), pear);
    // GetNode maps the new window's handle for Cherry back to the same node object, so the nodes
    // were bound to the re-created items.
    EXPECT_EQ(tree->Items()->GetNode(cherry->ItemId()), cherry);
}

TEST_F(TreeViewTest, ExpandingByCodeAndByKeyGoesThroughTheVetoAndFillsLazily) {
    TTreeNode* lazy = tree->Items()->Add(nullptr, "Lazy");
    // A node with no children but HasChildren set gets a button, so the Right key tries to expand
    // it and OnExpanding gets the chance to fill it.
    lazy->SetHasChildren(true);
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
        // A vetoed expansion never reaches the Expand virtual, which is why "Expand Vegetables" is
        // missing from the expected log.
        if (node == veg) allow = false;
        // The count check fills the node only the first time; a later expansion finds Filled
        // already there.
        if (node == lazy && lazy->Count() == 0) tree->Items()->AddChild(lazy, "Filled");
    };
    Show();
    tree->Calls.clear();
    veg->Expand(false);
    EXPECT_FALSE(veg->Expanded());
    fruit->Expand(false);
    EXPECT_TRUE(fruit->Expanded());
    tree->SetFocus();
    // Selecting Lazy is what produces "Change Lazy" in the log, ahead of the key-driven expansion.
    tree->SetSelected(lazy);
    PostKey(Window(), VK_RIGHT);
    // The key is posted, so it only takes effect while messages are pumped; ASSERT stops the test
    // here, because the steps below depend on the expansion.
    ASSERT_TRUE(PumpUntil([&] { return lazy->Expanded(); }));
    EXPECT_EQ(WindowTexts(tree, lazy->ItemId()), (std::vector<std::string>{"Filled"}));
    PostKey(Window(), VK_LEFT);
    ASSERT_TRUE(PumpUntil([&] { return !lazy->Expanded(); }));
    const std::vector<std::string> expected = {"Expand Fruit", "Change Lazy", "Expand Lazy",
                                               "Collapse Lazy"};
    EXPECT_EQ(tree->Calls, expected);
    tree->FullExpand();
    // FullExpand goes through the same veto, so Vegetables stays collapsed while the other
    // expandable nodes open.
    EXPECT_TRUE(veg->Expanded() == false && fruit->Expanded() && lazy->Expanded());
    tree->FullCollapse();
    EXPECT_FALSE(fruit->Expanded());
}

TEST_F(TreeViewTest, LabelsAreEditedThroughTheEventsAndReadOnlyRefusesEditing) {
    Show();
    // OnEdited may rewrite the committed text: typing "Greens" stores "Greens!" in the node and in
    // the window.
    tree->OnEdited = [](TObject*, TTreeNode*, AnsiString& text) { text = text + "!"; };
    ASSERT_TRUE(veg->EditText());
    ASSERT_TRUE(tree->IsEditing());
    SetWindowTextA(tree->EditHandle(), "Greens");
    // Passing false commits the editor's text; true, below, cancels it.
    veg->EndEdit(false);
    EXPECT_FALSE(tree->IsEditing());
    EXPECT_EQ(veg->Text().str(), "Greens!");
    EXPECT_EQ(WindowTexts(tree, nullptr)[1], "Greens!");
    // A cancelled edit keeps the text, by code and by Escape.
    int cancels = 0;
    tree->OnCancelEdit = [&](TObject*, TTreeNode*) { ++cancels; };
    ASSERT_TRUE(veg->EditText());
    SetWindowTextA(tree->EditHandle(), "Ignored");
    // Cancelling by code counts as the first of the two OnCancelEdit calls; Escape gives the
    // second.
    veg->EndEdit(true);
    EXPECT_EQ(veg->Text().str(), "Greens!");
    ASSERT_TRUE(veg->EditText());
    HWND editor = tree->EditHandle();
    SetWindowTextA(editor, "Escaped");
    PostKey(editor, VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !tree->IsEditing(); }));
    EXPECT_EQ(veg->Text().str(), "Greens!");
    EXPECT_EQ(cancels, 2);
    // The veto allows editing only below the top level: Fruit is refused, Apple is allowed.
    tree->OnEditing = [](TObject*, TTreeNode* node, bool& allow) { allow = node->Level() > 0; };
    EXPECT_FALSE(fruit->EditText());
    EXPECT_TRUE(apple->EditText());
    // Closes Apple's editor before read-only is tried, so that refusal is tested with no edit
    // open.
    apple->EndEdit(true);
    // The event is cleared so the last refusal can come only from SetReadOnly.
    tree->OnEditing = nullptr;
    tree->SetReadOnly(true);
    EXPECT_FALSE(fruit->EditText());
}

TEST_F(TreeViewTest, SortingOrdersTheModelAndTheWindowAlike) {
    // A lowercase text checks that AlphaSort ignores case: Apple, banana, Pear rather than putting
    // the capitals first.
    TTreeNode* banana = tree->Items()->AddChild(fruit, "banana");
    Show();
    fruit->AlphaSort();
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()),
              (std::vector<std::string>{"Apple", "banana", "Pear"}));
    // The model's child order changes with the window's: banana is now Fruit's child at index 1.
    EXPECT_EQ(fruit->Item(1), banana);
    // Longest text first, through a custom comparison.
    fruit->CustomSort([](TTreeNode* a, TTreeNode* b) { return b->Text().Length() - a->Text().Length(); });
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()),
              (std::vector<std::string>{"banana", "Apple", "Pear"}));
    // OnCompare drives AlphaSort: reverse order of the whole tree.
    tree->OnCompare = [](TObject*, TTreeNode* a, TTreeNode* b, int& compare) {
        // The negated comparison reverses the order; AlphaSort(true) applies it to the whole tree,
        // so the roots and Fruit's children are all reversed.
        compare = -AnsiCompareText(a->Text(), b->Text());
    };
    tree->AlphaSort(true);
    EXPECT_EQ(WindowTexts(tree, nullptr), (std::vector<std::string>{"Vegetables", "Fruit"}));
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()),
              (std::vector<std::string>{"Pear", "banana", "Apple"}));
    tree->OnCompare = nullptr;
    // With stText, insertions and renames keep the children sorted: Cherry goes last, and Pear,
    // renamed Apricot, moves right after Apple.
    tree->SetSortType(stText);
    tree->Items()->AddChild(fruit, "Cherry");
    pear->SetText("Apricot");
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()),
              (std::vector<std::string>{"Apple", "Apricot", "banana", "Cherry"}));
}

// A comparison that is no order at all still leaves every node once under its parent, the
// window in the model's order.
TEST_F(TreeViewTest, ACustomSortThatIsNoOrderKeepsEveryNodeOnce) {
    // With 30 extra children, Fruit has 32, enough for a comparison with no order to move many
    // nodes around.
    for (int i = 0; i < 30; ++i)
        tree->Items()->AddChild(fruit, ("Fruit " + std::to_string(i)).c_str());
    Show();
    // The sorted texts serve as a reference multiset that every sort must keep.
    std::vector<std::string> texts = WindowTexts(tree, fruit->ItemId());
    std::sort(texts.begin(), texts.end());
    for (const TNoOrderComparison& comparison : NoOrderComparisons()) {
        SCOPED_TRACE(comparison.name);
        fruit->CustomSort([&comparison](TTreeNode*, TTreeNode*) { return comparison.answer(); });
        std::vector<std::string> model;
        for (int i = 0; i < fruit->Count(); ++i) model.push_back(fruit->Item(i)->Text().str());
        // After each sort, the window's child order must equal the model's.
        EXPECT_EQ(WindowTexts(tree, fruit->ItemId()), model);
        std::sort(model.begin(), model.end());
        // Sorting the model's texts and matching the reference proves that no node was lost or
        // repeated.
        EXPECT_EQ(model, texts);
    }
}

TEST_F(TreeViewTest, HitTestsFindTheNodeAndThePartUnderAPoint) {
    Show();
    fruit->Expand(false);
    const TRect label = pear->DisplayRect(true);
    ASSERT_GT(label.Width(), 0);
    // Aims at the middle of Pear's label, so the point falls clearly inside it.
    const int x = (label.Left + label.Right) / 2, y = (label.Top + label.Bottom) / 2;
    EXPECT_EQ(tree->GetNodeAt(x, y), pear);
    const THitTests onLabel = tree->GetHitTestInfoAt(x, y);
    EXPECT_TRUE(onLabel.count(htOnLabel) && onLabel.count(htOnItem));
    // Five pixels right of the label's end lies on Pear's row but beyond its text.
    EXPECT_TRUE(tree->GetHitTestInfoAt(label.Right + 5, y).count(htOnRight));
    // At x 2, the point is left of Pear's label, in the indent area.
    EXPECT_TRUE(tree->GetHitTestInfoAt(2, y).count(htOnIndent));
    // y 240 is assumed to lie below the four visible rows of the 260-pixel-high control, so
    // nothing is there.
    EXPECT_TRUE(tree->GetHitTestInfoAt(x, 240).count(htNowhere));
    EXPECT_EQ(tree->GetNodeAt(x, 240), nullptr);
    const TRect row = pear->DisplayRect(false);
    // The row rectangle starts at or left of the label and shares its top edge.
    EXPECT_LE(row.Left, label.Left);
    EXPECT_EQ(row.Top, label.Top);
}

TEST_F(TreeViewTest, ImagesComeThroughTheCallbacksAndStatesReachTheWindow) {
    auto* images = new TImageList(owner);
    TOwnedPtr<TBitmap> glyph(new TBitmap);
    glyph->SetSize(16, 16);
    images->Add(glyph.get(), nullptr);
    // Two images make index 1 valid for the image-index event.
    images->Add(glyph.get(), nullptr);
    tree->SetImages(images);
    int events = 0;
    tree->OnGetImageIndex = [&](TObject*, TTreeNode* node) {
        ++events;
        node->SetImageIndex(1);
    };
    Show();
    // Image requests arrive only as the window paints, so messages are pumped until the first one.
    ASSERT_TRUE(PumpUntil([&] { return tree->ImageRequests > 0; }));
    EXPECT_EQ(events, tree->ImageRequests);
    fruit->SetStateIndex(2);
    // The window's overlay values are one-based, so overlay index 0 on the node shows up as
    // INDEXTOOVERLAYMASK(1); the state index 2 passes through unchanged.
    fruit->SetOverlayIndex(0);
    fruit->SetCut(true);
    const UINT state = static_cast<UINT>(
        SendMessageA(Window(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(fruit->ItemId()),
                     TVIS_STATEIMAGEMASK | TVIS_OVERLAYMASK | TVIS_CUT));
    EXPECT_EQ(state & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(state & TVIS_OVERLAYMASK, INDEXTOOVERLAYMASK(1));
    EXPECT_TRUE(state & TVIS_CUT);
    // A node without children loses its button; one set to have children keeps it.
    leek->SetHasChildren(true);
    EXPECT_TRUE(leek->HasChildren());
    // Clearing HasChildren removes Fruit's button even though it still has children; adding Plum
    // sets the flag again.
    fruit->SetHasChildren(false);
    EXPECT_FALSE(fruit->HasChildren());
    tree->Items()->AddChild(fruit, "Plum");
    EXPECT_TRUE(fruit->HasChildren());
}

TEST_F(TreeViewTest, CustomDrawReachesTheItemVirtualAndItsColoursReachTheWindow) {
    tree->OnCustomDrawItem = [](TCustomTreeView* sender, TTreeNode* node, TCustomDrawState,
                                bool&) {
        // Only Vegetables gets a lime brush, so its label background in the window should be lime.
        if (node->Text() == "Vegetables") sender->Canvas()->Brush()->SetColor(clLime);
    };
    Show();
    tree->Invalidate();
    // Nothing is expanded, so only the two top-level nodes are visible and drawn.
    ASSERT_TRUE(PumpUntil([&] { return tree->ItemDraws.size() >= 2; }));
    EXPECT_EQ(tree->ItemDraws, (std::set<std::string>{"Fruit", "Vegetables"}));
    // A further pump lets painting finish before the pixel is read.
    Application->ProcessMessages();
    const TRect label = veg->DisplayRect(true);
    HDC dc = GetDC(Window());
    // Reads one pixel inside the top-left corner of the Vegetables label, where the brush fills
    // the background.
    const COLORREF pixel = GetPixel(dc, label.Left + 1, label.Top + 1);
    ReleaseDC(Window(), dc);
    EXPECT_EQ(pixel, RGB(0, 255, 0));
}

TEST_F(TreeViewTest, DeletingReachesTheVirtualChildrenFirstAmongTheirSiblings) {
    Show();
    // Apple is selected so that deleting its parent shows the selection moving off a deleted node.
    tree->SetSelected(apple);
    tree->Calls.clear();
    // Children are deleted last first, before their parent: Pear at 1, Apple at 0, then Fruit at
    // 0.
    fruit->Delete();
    EXPECT_EQ(tree->Calls[0], "Delete Pear at 1");
    EXPECT_EQ(tree->Calls[1], "Delete Apple at 0");
    EXPECT_EQ(tree->Calls[2], "Delete Fruit at 0");
    // Vegetables and Leek remain in both the window and the model.
    EXPECT_EQ(SendMessageA(Window(), TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(tree->Items()->Count(), 2);
    EXPECT_NE(tree->Selected(), apple);
    tree->Calls.clear();
    tree->Items()->Clear();
    // Clear also deletes children before their parent: Leek, then Vegetables.
    EXPECT_EQ(tree->Calls, (std::vector<std::string>{"Delete Leek at 0", "Delete Vegetables at 0"}));
    EXPECT_EQ(SendMessageA(Window(), TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(TreeViewTest, UpdatesNestAndMovingKeepsTheSubtree) {
    Show();
    tree->Items()->BeginUpdate();
    // Updates nest as a count: after the inner EndUpdate it is still 1, and it reaches 0 only at
    // the outer one.
    tree->Items()->BeginUpdate();
    tree->Items()->AddChild(veg, "Kale");
    tree->Items()->EndUpdate();
    EXPECT_EQ(tree->Items()->UpdateCount(), 1);
    tree->Items()->EndUpdate();
    EXPECT_EQ(tree->Items()->UpdateCount(), 0);
    // Six is the five original nodes plus Kale.
    EXPECT_EQ(SendMessageA(Window(), TVM_GETCOUNT, 0, 0), 6);
    // naAddChild makes Fruit a child of Leek, so its level becomes 2 and Apple and Pear move with
    // it.
    fruit->MoveTo(leek, naAddChild);
    EXPECT_EQ(fruit->Parent(), leek);
    EXPECT_EQ(fruit->Level(), 2);
    EXPECT_EQ(WindowTexts(tree, nullptr), (std::vector<std::string>{"Vegetables"}));
    EXPECT_EQ(WindowTexts(tree, leek->ItemId()), (std::vector<std::string>{"Fruit"}));
    EXPECT_EQ(WindowTexts(tree, fruit->ItemId()), (std::vector<std::string>{"Apple", "Pear"}));
}

TEST_F(TreeViewTest, ARightClickWithRightClickSelectOffersTheNodeUnderTheMouse) {
    tree->SetRightClickSelect(true);
    Show();
    fruit->Expand(false);
    tree->SetSelected(apple);
    const TRect label = pear->DisplayRect(true);
    // Three pixels inside the corner of Pear's label, turned into screen coordinates for the
    // cursor.
    const TPoint screen = tree->ClientToScreen({label.Left + 3, label.Top + 3});
    // NM_RCLICK carries no point, so the cursor is placed over Pear before the notification is
    // sent.
    SetCursorPos(screen.X, screen.Y);
    NMHDR header{tree->Handle(), 0, static_cast<UINT>(NM_RCLICK)};
    // A return of 1 here goes with the override marking the popup handled.
    EXPECT_EQ(tree->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(tree->SelectedDuringMenu, pear);
    // Pear is selected only while the popup is running; afterwards the selection is back on Apple.
    EXPECT_EQ(tree->Selected(), apple);
}

// The nodes as a form stream holds them: one (level, text) each, every image index -1.
void WriteNodes(TWriter& writer, const std::vector<std::pair<int, const char*>>& nodes) {
    writer.WritePropName("Items.Nodes");
    writer.WriteListBegin();
    for (const auto& [level, text] : nodes) {
        // Each node is its own list: its level, its text, then the four integers.
        writer.WriteListBegin();
        writer.WriteInteger(level);
        writer.WriteString(text);
        for (int i = 0; i < 4; ++i) writer.WriteInteger(-1);
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
}

// Each node's path, its ancestors' texts and its own joined by backslashes, in tree order.
std::vector<std::string> NodePaths(TTreeNodes* nodes) {
    std::vector<std::string> paths;
    // GetNext walks the tree depth-first, so paths come out parent before children.
    for (TTreeNode* node = nodes->GetFirstNode(); node; node = node->GetNext()) {
        std::string path = node->Text().str();
        // Prepends each ancestor's text, from the nearest up to the root.
        for (TTreeNode* up = node->Parent(); up; up = up->Parent())
            path = up->Text().str() + "\\" + path;
        paths.push_back(path);
    }
    return paths;
}

TEST(TreeViewStream, NodesReadFromAFormTakeTheirPlacesByLevel) {
    // Registration lets the reader find the TTreeView class by the name written into the stream.
    RegisterClass(TTreeView::StaticClass());
    const struct {
        std::vector<std::pair<int, const char*>> nodes;
        std::vector<std::string> paths;
        const char* error;
    } cases[] = {
        {{{0, "Fruit"}, {1, "Apple"}, {2, "Seed"}, {1, "Pear"}, {0, "Leek"}},
         {"Fruit", "Fruit\\Apple", "Fruit\\Apple\\Seed", "Fruit\\Pear", "Leek"},
         nullptr},
        {{{0, "Fruit"}, {2, "Seed"}}, {}, "Invalid level 2 of tree node \"Seed\""},
        {{{1, "Apple"}}, {}, "Invalid level 1 of tree node \"Apple\""},
        {{{0, "Fruit"}, {-1, "Apple"}}, {}, "Invalid level -1 of tree node \"Apple\""},
    };
    // Each case writes a form with a TTreeView child holding the listed nodes, then reads it into
    // a new form.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nodes.size());
        TMemoryStream stream;
        WriteFormWithChild(stream, "TTreeView",
                           [&c](TWriter& writer) { WriteNodes(writer, c.nodes); });
        TOwnedPtr<TForm> form(new TForm(nullptr));
        // The error cases are a level that skips one (0 then 2), a first node not at level 0, and
        // a negative level.
        if (c.error) {
            try {
                ReadChild(stream, form.get());
                ADD_FAILURE() << "read without an error";
            } catch (const EReadError& e) {
                // Pos returns 0 when the text is absent, so this checks that the message contains
                // the expected text.
                EXPECT_NE(e.Message().Pos(c.error), 0) << e.Message().c_str();
            }
            continue;
        }
        auto* tree = dynamic_cast<TTreeView*>(ReadChild(stream, form.get()));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(NodePaths(tree->Items()), c.paths);
    }
}

}  // namespace
