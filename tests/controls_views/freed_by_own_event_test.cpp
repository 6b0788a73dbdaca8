// The views leave themselves alone once a handler of their own events freed them: the events of a
// tree node expanded or collapsed under AutoSelect, the command of the menu shown for a node or
// an item (by the right button or the menu key), the handler that
// chooses that menu, the events of a check box toggled by a click or Space, and the state events
// of a check tree whose node is deleted, whose items or lines are cleared or whose states are set
// or pushed up by the program.
#include <functional>
#include <utility>

#include "UiCheckList.h"
#include "UiCheckTree.h"
#include "UiListView.h"
#include "UiTreeView.h"
#include "cl_streams.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"
#include "view_fixture.h"

namespace {

// Runs its one item's command instead of tracking, as if the user chose it.
class TChoosingMenu : public TPopupMenu {
public:
    // The one command is owned by the menu and added to it, so it goes when the menu is freed.
    explicit TChoosingMenu(TComponent* owner) : TPopupMenu(owner), command(new TMenuItem(this)) {
        Items()->Add(command);
    }
    // Clicks the command at once, so its OnClick runs while the view is still handling the input
    // that showed the menu.
    void Popup(int, int) override { command->Click(); }
    TMenuItem* command;

protected:
    // With the destructor protected, the menu can only go through Free, as the loop below does.
    ~TChoosingMenu() override = default;
};

// The centre of a rectangle in integer coordinates, rounded down.
TPoint Middle(const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

class FreedByOwnEventTest : public EditFormTest {
public:
    // Bound to the view's handler, which goes with the view: it is done with the test first.
    std::function<void()> FreeView() {
        // The pointer is cleared before Free, so the loop can tell from view being null that the
        // handler ran, and nothing can reach the freed view through it.
        return [this] { std::exchange(view, nullptr)->Free(); };
    }
    template <class T> T* Make(int width = 220, int height = 160) {
        // Views are made as TGuarded, and the loop expects its TFreedObjectGuard to count exactly
        // one freed object and no touch after.
        auto* made = new TGuarded<T>(form);
        made->SetParent(form);
        made->SetBounds(10, 10, width, height);
        view = made;
        // The view gets the focus, so keys sent by the cases reach it.
        Focus(made);
        return made;
    }
    // A tree of A { A1, A2 } and B, all shown, A selected, the control's menu choosing.
    template <class T> T* MakeTree() {
        T* tree = Make<T>();
        TTreeNodes* nodes = tree->Items();
        nodeA = nodes->Add(nullptr, "A");
        nodes->AddChild(nodeA, "A1");
        nodes->AddChild(nodeA, "A2");
        nodes->Add(nullptr, "B");
        tree->FullExpand();
        // The menu must already exist: the loop creates it before calling the arrange step.
        tree->SetPopupMenu(menu);
        Pump();
        // A is selected after the first Pump, once the expanded nodes are in place, so the menu
        // key and Space act on A.
        tree->SetSelected(nodeA);
        Pump();
        return tree;
    }
    // A report of two items, the first selected and focused, the control's menu choosing.
    TUiListView* MakeList() {
        auto* list = Make<TUiListView>();
        list->SetViewStyle(vsReport);
        list->Columns()->Add()->SetCaption("Name");
        list->Items()->Add()->SetCaption("one");
        list->Items()->Add()->SetCaption("two");
        list->SetPopupMenu(menu);
        Pump();
        TListItem* first = list->Items()->Item(0);
        // The first item is both selected and focused, so the menu key has an item to act on.
        list->SetSelected(first);
        first->SetFocused(true);
        Pump();
        return list;
    }
    // The tree with a third child A3 under A, cascading: A1 and A2 checked, A3 unchecked.
    TUiCheckTree* MakeCascadingTree() {
        auto* tree = MakeTree<TUiCheckTree>();
        // A3 is added unchecked, so A's state depends on all three children.
        nodeA3 = tree->Items()->AddChild(nodeA, "A3");
        Pump();
        tree->SetAllNodes(csUnchecked);
        // The states are written straight into the nodes. A is partial, matching A1 and A2 checked
        // and A3 unchecked, so any later change the tree reports comes from the input.
        nodeA->SetStateIndex(csPartiallyChecked);
        nodeA->GetFirstChild()->SetStateIndex(csChecked);
        nodeA->GetFirstChild()->GetNextSibling()->SetStateIndex(csChecked);
        // The first state change reported frees the tree, in whatever walk it happens.
        tree->OnStateChange = [this](TObject*, TTreeNode*, TUiCheckState) { FreeView()(); };
        return tree;
    }
    TUiCheckList* MakeCheckList() {
        auto* list = Make<TUiCheckList>();
        list->Items()->Add("one");
        list->Items()->Add("two");
        // Item 0 is current, so Space toggles it.
        list->SetItemIndex(0);
        Pump();
        return list;
    }

    // Inputs, on the window and points taken before anything is freed.
    static std::function<void()> RightClickAt(TWinControl* control, TPoint at) {
        return [control, at] { RightClick(control, at.X, at.Y); };
    }
    static std::function<void()> LeftClickAt(TWinControl* control, TPoint at) {
        // The cursor is moved and the window handle taken now. The input then posts its messages
        // to that handle and holds no pointer to the view, and Pump delivers the press and the
        // release.
        MoveCursorTo(control, at.X, at.Y);
        const HWND window = control->Handle();
        return [window, at] {
            PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
            PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
            Pump();
        };
    }
    static std::function<void()> KeyOn(TWinControl* control, UINT key) {
        return [control, key] { Key(control, key); };
    }
    static TPoint FirstBoxOf(TUiCheckList* list) {
        // Six pixels in from the left of the first item, at mid-height, is taken as the item's
        // check box.
        const TRect item = list->ItemRect(0);
        return TPoint(item.Left + 6, (item.Top + item.Bottom) / 2);
    }
    // Left of a selected node's text: its check box.
    static TPoint CheckBoxOf(TTreeNode* node) {
        const TRect text = node->DisplayRect(true);
        return TPoint(text.Left - 8, (text.Top + text.Bottom) / 2);
    }

    // The view under test; FreeView clears it, and the loop checks that it ends up null.
    TWinControl* view = nullptr;
    TChoosingMenu* menu = nullptr;
    TTreeNode* nodeA = nullptr;
    // Set only by MakeCascadingTree.
    TTreeNode* nodeA3 = nullptr;
};

TEST_F(FreedByOwnEventTest, AViewFreedByItsOwnEventIsLeftAlone) {
    using Arrange = std::function<std::function<void()>(FreedByOwnEventTest*)>;
    // Each case names itself and builds its view; the input it returns is run by the loop under
    // the guard and the memory watch.
    const struct {
        const char* name;
        Arrange arrange;  // makes the view, binds the freeing handler, answers the input
    } cases[] = {
        {"tree view: a node's menu command",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiTreeView>();
             t->menu->command->OnClick = [t](TObject*) { t->FreeView()(); };
             // A right click on A's text brings up the choosing menu, whose command frees the
             // tree.
             return RightClickAt(tree, Middle(t->nodeA->DisplayRect(true)));
         }},
        {"tree view: the handler choosing a node's menu",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiTreeView>();
             tree->OnNodeContextMenu = [t](TObject*, TTreeNode*, TPoint&, TPopupMenu*&) {
                 t->FreeView()();
             };
             return RightClickAt(tree, Middle(t->nodeA->DisplayRect(true)));
         }},
        {"tree view: the menu key's command",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiTreeView>();
             t->menu->command->OnClick = [t](TObject*) { t->FreeView()(); };
             // The menu key acts on the selected A.
             return KeyOn(tree, VK_APPS);
         }},
        {"tree view: OnExpanded of a node that AutoSelect then selects",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiTreeView>();
             tree->SetAutoSelect(true);
             // A is collapsed first, so Right expands the selected node and OnExpanded fires.
             t->nodeA->Collapse(false);
             Pump();
             tree->OnExpanded = [t](TObject*, TTreeNode*) { t->FreeView()(); };
             return KeyOn(tree, VK_RIGHT);
         }},
        {"tree view: OnChange of the node AutoSelect selects as it collapses",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiTreeView>();
             tree->SetAutoSelect(true);
             // B is selected before A collapses, so A's collapse goes through AutoSelect and fires
             // OnChange.
             tree->SetSelected(t->nodeA->GetNextSibling());
             Pump();
             tree->OnChange = [t](TObject*, TTreeNode*) { t->FreeView()(); };
             return std::function<void()>([node = t->nodeA] { node->Collapse(false); });
         }},
        {"list view: an item's menu command",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeList();
             t->menu->command->OnClick = [t](TObject*) { t->FreeView()(); };
             return RightClickAt(list, Middle(list->Items()->Item(1)->DisplayRect(drLabel)));
         }},
        {"list view: the handler choosing an item's menu",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeList();
             list->OnItemContextMenu = [t](TObject*, TListItem*, TPoint&, TPopupMenu*&) {
                 t->FreeView()();
             };
             return RightClickAt(list, Middle(list->Items()->Item(1)->DisplayRect(drLabel)));
         }},
        {"list view: OnResize of a new size",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeList();
             list->OnResize = [t](TObject*) { t->FreeView()(); };
             // The width grows from 220 to 260, so the new size fires OnResize.
             return std::function<void()>([list] { list->SetBounds(10, 10, 260, 160); });
         }},
        {"list view: the menu key's command",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeList();
             t->menu->command->OnClick = [t](TObject*) { t->FreeView()(); };
             return KeyOn(list, VK_APPS);
         }},
        {"list view: the control's menu command beside the items",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeList();
             // With nothing selected or focused, the click at (40, 140) falls beside the two items
             // and brings up the control's own menu.
             list->SetSelected(nullptr);
             list->Items()->Item(0)->SetFocused(false);
             t->menu->command->OnClick = [t](TObject*) { t->FreeView()(); };
             return RightClickAt(list, TPoint(40, 140));
         }},
        {"check list: a click's OnChanging",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeCheckList();
             // The handler frees the list before it can answer; the bool is left as it comes.
             list->OnChanging = [t](TObject*, int, TCheckBoxState, bool&) { t->FreeView()(); };
             return LeftClickAt(list, FirstBoxOf(list));
         }},
        {"check list: a click's OnChange",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeCheckList();
             list->OnChange = [t](TObject*, int, TCheckBoxState) { t->FreeView()(); };
             return LeftClickAt(list, FirstBoxOf(list));
         }},
        {"check list: Space's OnChange",
         [](FreedByOwnEventTest* t) {
             auto* list = t->MakeCheckList();
             list->OnChange = [t](TObject*, int, TCheckBoxState) { t->FreeView()(); };
             return KeyOn(list, VK_SPACE);
         }},
        {"check tree: a click's OnStateChanging",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiCheckTree>();
             tree->OnStateChanging = [t](TObject*, TTreeNode*, TUiCheckState, bool&) {
                 t->FreeView()();
             };
             return LeftClickAt(tree, CheckBoxOf(t->nodeA));
         }},
        {"check tree: a click's OnStateChange",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiCheckTree>();
             tree->OnStateChange = [t](TObject*, TTreeNode*, TUiCheckState) { t->FreeView()(); };
             return LeftClickAt(tree, CheckBoxOf(t->nodeA));
         }},
        {"check tree: OnStateChange of a child the click's cascade reaches",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiCheckTree>();
             tree->OnStateChange = [t](TObject*, TTreeNode* node, TUiCheckState) {
                 if (node != t->nodeA) t->FreeView()();
             };
             return LeftClickAt(tree, CheckBoxOf(t->nodeA));
         }},
        {"check tree: a click's OnCascadeComplete",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiCheckTree>();
             tree->OnCascadeComplete = [t](TObject*, TTreeNode*) { t->FreeView()(); };
             return LeftClickAt(tree, CheckBoxOf(t->nodeA));
         }},
        {"check tree: Space's OnStateChange",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeTree<TUiCheckTree>();
             tree->OnStateChange = [t](TObject*, TTreeNode*, TUiCheckState) { t->FreeView()(); };
             return KeyOn(tree, VK_SPACE);
         }},
        {"check tree: OnStateChange of the parent a deleted child leaves",
         [](FreedByOwnEventTest* t) {
             t->MakeCascadingTree();
             // Deleting A3, the only unchecked child, leaves A with checked children only, so A's
             // new state is reported.
             return std::function<void()>([node = t->nodeA3] { node->Delete(); });
         }},
        {"check tree: OnStateChange while a deleted node's children go first",
         [](FreedByOwnEventTest* t) {
             t->MakeCascadingTree();
             // Deleting A takes A1, A2 and A3 first, and their going reports states while A is
             // still in the tree.
             return std::function<void()>([node = t->nodeA] { node->Delete(); });
         }},
        {"check tree: OnStateChange of a state given by index",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             // The index is taken now, so the input needs only the tree and a number.
             const int a3 = t->nodeA3->AbsoluteIndex();
             return std::function<void()>([tree, a3] { tree->SetItemState(a3, csChecked); });
         }},
        {"check tree: OnStateChange of a child a checked node's cascade reaches",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             // A is made checked directly, so UpdateCascadingStates hands checked down and A3
             // changes.
             t->nodeA->SetStateIndex(csChecked);
             return std::function<void()>(
                 [tree, node = t->nodeA] { tree->UpdateCascadingStates(node); });
         }},
        {"check tree: OnStateChange while the leaves' states are pushed up",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             return std::function<void()>(
                 [tree, node = t->nodeA] { tree->UpdateChildrenCascadingStates(node); });
         }},
        {"check tree: OnStateChange while the items are cleared",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             // The node collection is captured instead of the tree, and clearing it reports
             // states.
             return std::function<void()>([items = tree->Items()] { items->Clear(); });
         }},
        {"check tree: OnStateChange while a node's children are deleted",
         [](FreedByOwnEventTest* t) {
             t->MakeCascadingTree();
             return std::function<void()>([node = t->nodeA] { node->DeleteChildren(); });
         }},
        {"check tree: OnStateChange while the items are cleared for a copy",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             // Assign clears the tree's own nodes before copying C, and that clearing frees the
             // tree.
             auto* source = new TUiTreeView(t->menu);  // goes with the menu
             source->SetParent(tree->Parent());
             source->Items()->Add(nullptr, "C");
             return std::function<void()>(
                 [items = tree->Items(), source] { items->Assign(source->Items()); });
         }},
        {"check tree: OnStateChange while its lines are given a text (cleared, then added)",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             return std::function<void()>([items = tree->Items()] {
                 TUiCheckTreeStrings lines(items);
                 // Setting the text clears first and frees the tree, so afterwards there are no
                 // lines: Add puts nothing in and Get(0) throws EListError.
                 lines.SetText("C\r\n\tD\r\n");
                 EXPECT_EQ(lines.Count(), 0) << "the lines of a freed tree";
                 lines.Add("E");
                 EXPECT_THROW(lines.Get(0), EListError);
             });
         }},
        {"check tree: OnStateChange while the items are cleared for a load",
         [](FreedByOwnEventTest* t) {
             auto* tree = t->MakeCascadingTree();
             return std::function<void()>([tree] {
                 // Loading clears the old nodes first, which reports states and frees the tree.
                 TStringStream stream("1|-1|-1|C\r\n");
                 tree->LoadFromStream(&stream);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu per case; it is created on the form before arrange, because MakeTree and
        // MakeList attach it.
        menu = new TChoosingMenu(form);
        const std::function<void()> input = c.arrange(this);
        // The guard is created after arranging, so it counts only what the input frees.
        TFreedObjectGuard guard;
        {
            // The watch covers the input and the Pump that follows, so a write into the freed
            // view's memory during either one is caught.
            TFreedMemoryWatch watch;
            input();
            Pump();
            EXPECT_TRUE(watch.Untouched()) << "something wrote into what the view owned";
        }
        EXPECT_EQ(view, nullptr) << "the handler did not run";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed view";
        // If the handler never ran, the view is freed here so the next case starts clean.
        if (view) view->Free();
        // Freeing the menu also frees its command and any view it owns, such as the copy source.
        menu->Free();
    }
}

}  // namespace
