// The shell tree and list leave themselves alone once a handler that a property setter ran freed
// them: a new base folder or selected folder of the tree, a new folder or options of the list;
// the tree once its keys, its node menu, the shell's menu, the shell's question before a delete,
// a new folder or a drop on it ran such a handler; and the list once its keys, menus, label edits, column
// clicks or double clicks did.
#include <memory>

#include "UiShellList.h"
#include "UiShellPidls.h"
#include "UiShellTree.h"
#include "fake_context_menu.h"
#include "freeing_paths.h"
#include "shell_controls_fixture.h"

namespace {

// A tree whose drag asks for a refresh while it runs: the refresh follows the drag.
class TRefreshedByItsDragTree : public TUiShellTree {
public:
    using TUiShellTree::TUiShellTree;
    // RefreshNodes is called before the base class builds the drop source. The "OnFillComplete
    // after a drag" path relies on this: the fill that calls its handler is asked for by the drag
    // itself, not by anything the test calls directly.
    IDropSource_NRC* CreateIDropSource(TMouseButton button, IDataObject_NRC* data) override {
        RefreshNodes();
        return TUiShellTree::CreateIDropSource(button, data);
    }
};

// A tree or list that lets a handler run while its own drag begins, as what OLE's drag loop
// runs may.
template <class Control> class TFreedInItsDrag : public Control {
public:
    using Control::Control;
    // The base class makes the drop source first and the handler runs afterwards. A handler that
    // frees the control therefore does so after the source exists but before the caller gets it
    // back, and the source is still returned.
    IDropSource_NRC* CreateIDropSource(TMouseButton button, IDataObject_NRC* data) override {
        IDropSource_NRC* source = Control::CreateIDropSource(button, data);
        if (OnDragRunning) OnDragRunning(this);
        return source;
    }
    // This is empty unless a path arms it, and it is called once per drop source made. The "freed
    // while its own drag runs" paths set it to the freeing handler.
    TNotifyEvent OnDragRunning;
};
using TFreedInItsDragTree = TFreedInItsDrag<TUiShellTree>;
using TFreedInItsDragList = TFreedInItsDrag<TUiShellList>;

// A context menu whose commands run a handler, as a command's own dialog may.
class TCommandRunningMenu : public TFakeContextMenu {
public:
    // The fake menu is given exactly two verbs, "open" and "delete", and ChooseFirstCommand picks
    // the first command of the tracked menu.
    TCommandRunningMenu() : TFakeContextMenu(false) { verbs = {"open", "delete"}; }
    // The base class's result is dropped and S_OK is always returned. std::exchange clears
    // OnCommand before calling it, so each arming fires at most once, and a second or re-entered
    // command finds nothing to run.
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override {
        TFakeContextMenu::InvokeCommand(info);
        if (OnCommand) std::exchange(OnCommand, nullptr)();
        return S_OK;
    }
    // Each TCommandRunningList::Menu call rebinds this, so it always reaches the list that asked
    // for the menu last.
    std::function<void()> OnCommand;
};

// A list whose items offer that menu (one for the whole test run: it outlives the list).
class TCommandRunningList : public TUiShellList {
public:
    using TUiShellList::TUiShellList;
    // The item is ignored. Both the single-item query and the all-selected query hand out the same
    // menu, so the Del key and both ProcessMenu paths reach one command handler.
    HRESULT GetUIObjectForItem(TListItem*, REFIID iid, void** object) override {
        return Menu(iid, object);
    }
    HRESULT GetUIObjectForAllSelected(REFIID iid, void** object) override {
        return Menu(iid, object);
    }
    TNotifyEvent OnCommand;

private:
    // The menu is a function-local static, built on first use and shared by every
    // TCommandRunningList, so it outlives any list it serves. Each call points its OnCommand at
    // this list, and the lambda reads the list's own OnCommand only when a command runs, so the
    // handler armed after the menu was asked for is still the one called.
    HRESULT Menu(REFIID iid, void** object) {
        static TCommandRunningMenu menu;
        menu.OnCommand = [this] {
            if (OnCommand) OnCommand(this);
        };
        // The fake menu's QueryInterface decides what is handed out for iid, and its HRESULT is
        // returned unchanged.
        return menu.QueryInterface(iid, object);
    }
};

// Chooses the menu's first shell command.
void CALLBACK ChooseFirstCommand(HWND, UINT, UINT_PTR id, DWORD) {
    // This timer fires inside the menu's tracking loop. Until the tracked menu window exists it
    // returns and waits for the next tick.
    if (!TrackedMenuWindow()) return;  // not up yet: the timer comes again
    // The timer is killed before the command is chosen, so a later tick cannot choose a second
    // command. The id is the one SetTimer returned for a timer with no window.
    KillTimer(nullptr, id);
    ChooseTrackedMenuCommand(kShellFirstCommand);
}

// The tree to free, and the handler that frees it, while the shell asks whether to delete; the
// question is then answered No.
struct {
    // These are globals because a timer callback gets no context of its own. The freeing path
    // fills them in and its fire step clears free.
    TControl* tree = nullptr;
    TNotifyEvent free;
} FreedWhileAsked;

// This polls every timer tick for a dialog box of this thread, which FindDialogBox reports through
// the LPARAM pointer. It does nothing until one is up.
void CALLBACK FreeTheTreeAndRefuse(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialogBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, id);
    // The handler is taken out before it runs, so a stray later tick, or the fire step's own
    // cleanup, cannot free the tree twice.
    const TNotifyEvent free = std::exchange(FreedWhileAsked.free, nullptr);
    if (free) free(FreedWhileAsked.tree);
    // No is posted rather than sent. The box reads it from its own message loop after this
    // callback returns, by which time the tree is already freed, so the delete goes on with a
    // freed tree and then a refusal.
    PostMessageA(box, WM_COMMAND, IDNO, 0);
}

// The builder, Show and FileData helpers below are shared by the three tests.
class FreedShellControlTest : public ShellControlsTest {
protected:
    // A filled tree or list of the test's folder, the handler armed by `arm`.
    template <class Control>
    FreeingPath Path(const std::string& name,
                     const std::function<void(Control*, const TNotifyEvent&)>& arm,
                     const std::function<void(Control*)>& fire) {
        // The builder lambda creates the guarded control, owned and parented by the shown form,
        // and gives it bounds and a folder through Show. Only then does it arm the handler.
        // Because arming comes after Show, the first fill does not free the control; only the
        // path's fire step can.
        return {name,
                [this, arm](TForm* shown, const TNotifyEvent& free) -> TControl* {
                    auto* control = new TGuarded<Control>(shown);
                    control->SetParent(shown);
                    control->SetBounds(10, 10, 300, 300);
                    Show(control);
                    arm(control, free);
                    return control;
                },
                [fire](TControl* c) { fire(static_cast<Control*>(c)); }};
    }
    // The options are set before the base folder, so the folder is shown under options without
    // stoDynamicRefresh.
    void Show(TUiShellTree* tree) {
        TUiShellTreeOptions options = DefaultShellTreeOptions;
        options.erase(stoDynamicRefresh);
        tree->SetOptions(options);
        // Both overloads point the control at the test's folder, so handlers and fire steps can
        // rely on its entries, such as a.txt and Sub.
        PidlHolder base(Parse(ShellTreeTest::Path()));
        tree->BaseFolder()->SetIdList(base);
    }
    void Show(TUiShellList* list) {
        list->SetViewStyle(vsReport);
        PidlHolder folder(Parse(ShellTreeTest::Path()));
        list->Folder()->SetIdList(folder);
    }
    // The item-list array and file-drop data of a.txt, as a drag from outside brings them.
    IDataObject_NRC* FileData() {
        // The data object gets the folder's id list, the last id of a.txt's chain (its own id
        // within that folder) and a.txt's file path. This gives it both an item-id array and a
        // file list.
        PidlHolder folder(Parse(ShellTreeTest::Path()));
        PidlHolder item(Parse(ShellTreeTest::Path("a.txt")));
        TUiIdListArray chain(item);
        auto* data = new TUiShellDataObject(folder.Get(), {chain.GetItem(chain.GetCount() - 1)},
                                            {ShellTreeTest::Path("a.txt")});
        // The caller owns this added reference. Every caller here pairs it with one Release after
        // the drag calls.
        data->AddRef();
        return data;
    }
    // The point is 4 pixels into the node's text rectangle, at half its height. For example, a
    // text rect of Left 30, Top 40, Bottom 56 gives client point (34, 48), which is then mapped to
    // screen coordinates as OLE drag calls expect.
    static POINTL ScreenPointOf(TUiShellTree* tree, TTreeNode* node) {
        const TRect r = node->DisplayRect(true);
        const TPoint p = tree->ClientToScreen(TPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
        return POINTL{p.X, p.Y};
    }
    // The tree's base, or the list's folder, moved to the test's subfolder.
    std::function<void(TUiShellTree*)> NewBase() {
        // These lambdas are the fire step of the table-driven paths. Each moves the control to
        // Sub, so a fresh fill runs while the armed handler is in place.
        return [this](TUiShellTree* tree) {
            PidlHolder sub(Parse(ShellTreeTest::Path("Sub")));
            tree->BaseFolder()->SetIdList(sub);
        };
    }
    std::function<void(TUiShellList*)> NewFolder() {
        return [this](TUiShellList* list) {
            PidlHolder sub(Parse(ShellTreeTest::Path("Sub")));
            list->Folder()->SetIdList(sub);
        };
    }
};

using TreeArm = std::function<void(TUiShellTree*, const TNotifyEvent&)>;
using ListArm = std::function<void(TUiShellList*, const TNotifyEvent&)>;

// Each entry arms one fill-time event of the tree with the freeing handler. The test pairs every
// entry with NewBase.
const struct {
    const char* name;
    TreeArm arm;
} TreeHandlers[] = {
    // Once only: freeing the tree deletes its nodes too.
    {"OnDeleteItem",
     [](TUiShellTree* t, const TNotifyEvent& free) {
         // The handler clears OnDeleteItem before freeing. Freeing the tree deletes every node, so
         // without this the handler would run again for each node on a tree already being
         // destroyed.
         t->OnDeleteItem = [t, free](TObject* sender, TTreeNode*, TUiShellTreeData*) {
             // A copy is taken first because assigning nullptr to OnDeleteItem destroys the lambda
             // that holds free. The copy keeps the handler alive for the call.
             const TNotifyEvent once = free;  // the handler goes with its event
             t->OnDeleteItem = nullptr;
             once(sender);
         };
     }},
    {"OnFillStart", [](TUiShellTree* t, const TNotifyEvent& free) { t->OnFillStart = free; }},
    {"OnAddItem",
     [](TUiShellTree* t, const TNotifyEvent& free) {
         // The arguments are ignored, so the tree is freed on the first item added.
         t->OnAddItem = [free](TObject* sender, IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST,
                               ULONG, bool&) { free(sender); };
     }},
    {"OnInsertItem",
     [](TUiShellTree* t, const TNotifyEvent& free) {
         t->OnInsertItem = [free](TObject* sender, TTreeNode*) { free(sender); };
     }},
    {"OnFillComplete", [](TUiShellTree* t, const TNotifyEvent& free) { t->OnFillComplete = free; }},
};

// The order of these entries matters. Later paths use ListHandlers[0] for OnDeleteItem and
// ListHandlers[2] for OnAddItem.
const struct {
    const char* name;
    ListArm arm;
} ListHandlers[] = {
    {"OnDeleteItem",
     [](TUiShellList* l, const TNotifyEvent& free) {
         // This works the same way as the tree's OnDeleteItem entry. The handler is removed before
         // it frees the list, because freeing the list deletes its items.
         l->OnDeleteItem = [l, free](TObject* sender, TListItem*, TUiShellListData*) {
             const TNotifyEvent once = free;  // the handler goes with its event
             l->OnDeleteItem = nullptr;
             once(sender);
         };
     }},
    {"OnFillStart", [](TUiShellList* l, const TNotifyEvent& free) { l->OnFillStart = free; }},
    {"OnAddItem",
     [](TUiShellList* l, const TNotifyEvent& free) {
         l->OnAddItem = [free](TObject* sender, IShellFolder_NRC*, LPCITEMIDLIST, LPCITEMIDLIST,
                               ULONG, bool&) { free(sender); };
     }},
    {"OnFillComplete", [](TUiShellList* l, const TNotifyEvent& free) { l->OnFillComplete = free; }},
    {"OnFolderChanged",
     [](TUiShellList* l, const TNotifyEvent& free) { l->OnFolderChanged = free; }},
};

// This gathers every path and then hands them all, with the fixture's form, to
// ExpectFreedControlsLeftAlone.
TEST_F(FreedShellControlTest, AControlFreedByAHandlerASetterRanIsLeftAlone) {
    std::vector<FreeingPath> paths;
    // There is one path per TreeHandlers entry, each named after the handler and fired by moving
    // the base folder to Sub.
    for (const auto& handler : TreeHandlers)
        paths.push_back(Path<TUiShellTree>(std::string("tree, ") + handler.name +
                                               " on a new base folder",
                                           handler.arm, NewBase()));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnChange on a new selected folder",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            // OnChange is fired by selecting Sub by its path name.
            t->OnChange = [free](TObject* sender, TTreeNode*) { free(sender); };
        },
        [this](TUiShellTree* t) { t->SetSelectedPathName(ShellTreeTest::Path("Sub")); }));
    // A folder's label edited: the handlers of its start and of its end.
    const auto firstChild = [](TUiShellTree* t) {
        // This returns the first node in Items order that has a parent, meaning the first node
        // below a root. It yields null if there is none, and every caller dereferences the result
        // without checking.
        for (int i = 0; i < t->Items()->Count(); ++i)
            if (t->Items()->Item(i)->Parent()) return t->Items()->Item(i);
        return static_cast<TTreeNode*>(nullptr);
    };
    paths.push_back(Path<TUiShellTree>(
        "tree, OnEditing on a label edit",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            t->OnEditing = [free](TObject* sender, TTreeNode*, bool&) { free(sender); };
        },
        [firstChild](TUiShellTree* t) { firstChild(t)->EditText(); }));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnEdited on a label edit",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            t->OnEdited = [free](TObject* sender, TTreeNode*, AnsiString&) { free(sender); };
        },
        [firstChild](TUiShellTree* t) {
            TTreeNode* node = firstChild(t);
            node->EditText();
            // The edit is begun and then ended at once, so the end-of-edit handler, OnEdited, runs
            // with the node's unchanged text.
            node->EndEdit(false);
        }));
    // The linked list told of a renamed selected folder; its handler frees the tree.
    auto freeTree = std::make_shared<TNotifyEvent>();
    paths.push_back(Path<TUiShellTree>(
        "tree, a linked list's OnFolderChanged on a rename",
        [freeTree](TUiShellTree*, const TNotifyEvent& free) { *freeTree = free; },
        [this, firstChild, freeTree](TUiShellTree* t) {
            // The list shares the tree's owner and parent, and is placed to the right of it.
            auto* list = new TUiShellList(t->Owner());
            list->SetParent(t->Parent());
            list->SetBounds(320, 10, 200, 200);
            t->SetShellList(list);
            TTreeNode* node = firstChild(t);
            // The path is saved before the rename so that the cleanup at the end can move the
            // folder back.
            const AnsiString before = t->GetDataFromNode(node)->GetPathName();
            node->SetSelected(true);
            // Pending messages from selecting the node are handled before the edit. That way the
            // linked list has taken the selected folder by then, and the rename is what it is told
            // of.
            Application->ProcessMessages();
            // The handler is set only after the selection, so the rename alone reaches it.
            list->OnFolderChanged = [t, freeTree](TObject*) { (*freeTree)(t); };
            node->EditText();
            SetWindowTextA(t->EditHandle(), "Renamed");
            node->EndEdit(false);
            // The handler is cleared after the rename so the list, if it is still there, holds no
            // freeing handler.
            list->OnFolderChanged = nullptr;
            // This moves the renamed folder back under its old name so later paths find it. For
            // example, a node at "...\Sub" was renamed to "...\Renamed", and that folder is moved
            // back to "...\Sub".
            MoveFileA((ExtractFilePath(before) + "Renamed").c_str(), before.c_str());
        }));
    // Keys, the node menu and the shell's menu.
    paths.push_back(Path<TUiShellTree>(
        "tree, OnKeyDown on F5",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            t->OnKeyDown = [free](TObject* sender, uint16_t&, TShiftState) { free(sender); };
        },
        [](TUiShellTree* t) { SendMessageA(t->WindowHandle(), WM_KEYDOWN, VK_F5, 0); }));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnNodeContextMenu on the menu key",
        [firstChild](TUiShellTree* t, const TNotifyEvent& free) {
            // Without the shell's menu, which a tree still there would track.
            TUiShellTreeOptions options = t->Options();
            options.erase(stoContextMenus);
            t->SetOptions(options);
            // A node is selected first, so the menu key has a node to open OnNodeContextMenu for.
            t->SetSelected(firstChild(t));
            t->OnNodeContextMenu = [free](TObject* sender, TTreeNode*, TPoint&, TPopupMenu*&) {
                free(sender);
            };
        },
        [](TUiShellTree* t) { SendMessageA(t->WindowHandle(), WM_KEYDOWN, VK_APPS, 0); }));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnEditing on the shell menu's rename command",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            t->OnEditing = [free](TObject* sender, TTreeNode*, bool&) { free(sender); };
        },
        [firstChild](TUiShellTree* t) {
            // The timer has no window and fires inside the message loop that ProcessMenu's
            // tracking runs. The 300 ms gives the menu time to appear.
            SetTimer(nullptr, 0, 300, ChooseRename);
            t->ProcessMenu(firstChild(t), TPoint(20, 20));
        }));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnPopupHint in the shell menu",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            // The tree is freed by the first hint the shell menu shows while it is tracked.
            t->OnPopupHint = [free](TObject* sender, const AnsiString&) { free(sender); };
        },
        [firstChild](TUiShellTree* t) {
            SetTimer(nullptr, 0, 300, ChooseRename);
            t->ProcessMenu(firstChild(t), TPoint(20, 20));
        }));
    paths.push_back(Path<TUiShellTree>(
        "tree, freed while the shell asks whether to delete a node",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            // The freeing handler is stored where FreeTheTreeAndRefuse can find it, since a timer
            // callback cannot be given the lambda.
            FreedWhileAsked.tree = t;
            FreedWhileAsked.free = free;
        },
        [firstChild](TUiShellTree* t) {
            // The timer polls every 50 ms for the shell's confirmation box, which
            // DoCommandForNode's delete brings up.
            const UINT_PTR timer = SetTimer(nullptr, 0, 50, FreeTheTreeAndRefuse);
            t->DoCommandForNode(firstChild(t), "delete");
            KillTimer(nullptr, timer);  // a shell that did not ask leaves it pending
            // The stored handler is cleared so a path that never saw the question leaves nothing
            // armed for later paths.
            FreedWhileAsked.free = nullptr;
        }));
    // A new folder in the selected node: the refresh, then the node opened on it.
    const auto newFolderIn = [firstChild](TUiShellTree* t) {
        // The new folder is made in the first non-root node, which is selected first.
        t->SetSelected(firstChild(t));
        t->CreateNewFolder(false);
    };
    paths.push_back(Path<TUiShellTree>(
        "tree, OnFillComplete on a new folder",
        [](TUiShellTree* t, const TNotifyEvent& free) { t->OnFillComplete = free; },
        newFolderIn));
    paths.push_back(Path<TUiShellTree>(
        "tree, OnFillComplete of the opening on a new folder",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            // The fill count is captured by value and mutable, so it starts at 0 each time this
            // arm runs. free therefore runs on the second OnFillComplete, never the first.
            t->OnFillComplete = [free, fills = 0](TObject* sender) mutable {
                if (++fills == 2) free(sender);
            };
        },
        newFolderIn));
    // The refresh after a file dropped on a folder node.
    paths.push_back(Path<TUiShellTree>(
        "tree, OnFillComplete on a drop",
        [](TUiShellTree* t, const TNotifyEvent& free) { t->OnFillComplete = free; },
        [this, firstChild](TUiShellTree* t) {
            IDataObject_NRC* data = FileData();
            const POINTL point = ScreenPointOf(t, firstChild(t));
            // DragEnter can change effect in place, so it is reset to DROPEFFECT_COPY before Drop.
            // MK_CONTROL stands for a copy drop.
            DWORD effect = DROPEFFECT_COPY;
            t->OnDropTarget_DragEnter(data, MK_LBUTTON | MK_CONTROL, point, effect);
            effect = DROPEFFECT_COPY;
            t->OnDropTarget_Drop(data, MK_CONTROL, point, effect);
            data->Release();
        }));
    // The refresh after a folder node dragged out of the tree.
    paths.push_back(Path<TRefreshedByItsDragTree>(
        "tree, OnFillComplete after a drag",
        [](TRefreshedByItsDragTree* t, const TNotifyEvent& free) {
            TUiShellTreeOptions options = t->Options();
            // stoOleDrag is turned on so the begin-drag notification below starts an OLE drag that
            // calls CreateIDropSource.
            options.insert(stoOleDrag);
            t->SetOptions(options);
            t->OnFillComplete = free;
        },
        [firstChild](TRefreshedByItsDragTree* t) {
            // A TVN_BEGINDRAGA notification is built by hand for the first child and sent as
            // CN_NOTIFY. This reaches the tree's own notification handling without a real mouse
            // drag.
            NMTREEVIEWA begin = {};
            begin.hdr.hwndFrom = t->WindowHandle();
            begin.hdr.code = TVN_BEGINDRAGA;
            begin.itemNew.hItem = firstChild(t)->ItemId();
            t->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&begin));
        }));
    // The tree freed while its own drag runs.
    paths.push_back(Path<TFreedInItsDragTree>(
        "tree, freed while its own drag runs",
        [](TFreedInItsDragTree* t, const TNotifyEvent& free) {
            TUiShellTreeOptions options = t->Options();
            options.insert(stoOleDrag);
            t->SetOptions(options);
            t->OnDragRunning = free;
        },
        [firstChild](TFreedInItsDragTree* t) {
            NMTREEVIEWA begin = {};
            begin.hdr.hwndFrom = t->WindowHandle();
            begin.hdr.code = TVN_BEGINDRAGA;
            begin.itemNew.hItem = firstChild(t)->ItemId();
            t->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&begin));
        }));
    // A closed folder opened by a drag held still over it.
    paths.push_back(Path<TUiShellTree>(
        "tree, OnExpanding on a drag held over a folder",
        [](TUiShellTree* t, const TNotifyEvent& free) {
            t->OnExpanding = [free](TObject* sender, TTreeNode*, bool&) { free(sender); };
        },
        [this](TUiShellTree* t) {
            // This looks for Sub among the first root's children. The search stops at the end of
            // the siblings with a null node.
            TTreeNode* sub = t->Items()->GetFirstNode()->GetFirstChild();
            while (sub && sub->Text() != "Sub") sub = sub->GetNextSibling();
            // Sub must be closed and not yet filled, with children but none loaded, so that
            // holding the drag over it has something to expand.
            ASSERT_TRUE(sub && sub->HasChildren() && sub->Count() == 0);
            IDataObject_NRC* data = FileData();
            const POINTL point = ScreenPointOf(t, sub);
            DWORD effect = DROPEFFECT_COPY;
            t->OnDropTarget_DragEnter(data, MK_LBUTTON, point, effect);
            // The wait runs 100 ms past the unit's hover time, so the following DragOver counts as
            // held still over Sub.
            Sleep(ShellControlsUnit().MouseHoverTime + 100);
            t->OnDropTarget_DragOver(MK_LBUTTON, point, effect);
            data->Release();
        }));
    // There is one path per ListHandlers entry, fired by moving the list's folder to Sub.
    for (const auto& handler : ListHandlers)
        paths.push_back(Path<TUiShellList>(std::string("list, ") + handler.name +
                                               " on a new folder",
                                           handler.arm, NewFolder()));
    // A file made since the fill is added by the refresh that new options run.
    paths.push_back(Path<TUiShellList>(
        "list, OnAddItem on new options",
        [this](TUiShellList* l, const TNotifyEvent& free) {
            // c.txt is written after Show has filled the list, so only a refresh run by the option
            // change can add it and call OnAddItem.
            WriteTextFile(ShellTreeTest::Path("c.txt"), "gamma");
            // ListHandlers[2] is the OnAddItem entry.
            ListHandlers[2].arm(l, free);
        },
        [](TUiShellList* l) {
            TUiShellListOptions options = l->Options();
            // Any change of options is enough. Clearing sloShowHidden is the change made here.
            options.erase(sloShowHidden);
            l->SetOptions(options);
        }));
    ExpectFreedControlsLeftAlone(form, paths);
}

// The list once its keys, its item menu, the shell's menu, a label edit, a column click or a
// double click ran a handler that freed it.
TEST_F(FreedShellControlTest, AListFreedByAHandlerItsEventsRanIsLeftAlone) {
    // This finds a list item by its shell file name, or returns null. Some callers dereference the
    // result directly.
    const auto itemNamed = [](TUiShellList* l, const char* name) {
        for (int i = 0; i < l->Items()->Count(); ++i)
            if (l->GetShellListData(i)->GetFilename() == name) return l->Items()->Item(i);
        return static_cast<TListItem*>(nullptr);
    };
    const auto firstFile = [itemNamed](TUiShellList* l) { return itemNamed(l, "a.txt"); };
    // a.txt is both selected and focused, so the menu key and F2 act on it.
    const auto focusFile = [firstFile](TUiShellList* l) {
        TListItem* a = firstFile(l);
        l->SetSelected(a);
        a->SetFocused(true);
    };
    // This builds a fire step that sends one raw message with the given key code to the list
    // window.
    const auto key = [](UINT message, WPARAM code) {
        return [message, code](TUiShellList* l) { SendMessageA(l->WindowHandle(), message, code, 0); };
    };
    std::vector<FreeingPath> paths;
    paths.push_back(Path<TUiShellList>(
        "list, OnKeyDown on F5",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnKeyDown = [free](TObject* sender, uint16_t&, TShiftState) { free(sender); };
        },
        key(WM_KEYDOWN, VK_F5)));
    paths.push_back(Path<TUiShellList>(
        "list, OnKeyPress on Backspace",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnKeyPress = [free](TObject* sender, char&) { free(sender); };
        },
        key(WM_CHAR, VK_BACK)));
    paths.push_back(Path<TUiShellList>(
        "list, OnFillComplete on F5",
        [](TUiShellList* l, const TNotifyEvent& free) { l->OnFillComplete = free; },
        key(WM_KEYDOWN, VK_F5)));
    paths.push_back(Path<TUiShellList>(
        "list, OnItemContextMenu on the menu key",
        [focusFile](TUiShellList* l, const TNotifyEvent& free) {
            focusFile(l);
            l->OnItemContextMenu = [free](TObject* sender, TListItem*, TPoint&, TPopupMenu*&) {
                free(sender);
            };
        },
        key(WM_KEYDOWN, VK_APPS)));
    paths.push_back(Path<TUiShellList>(
        "list, OnEditing on F2",
        [focusFile](TUiShellList* l, const TNotifyEvent& free) {
            focusFile(l);
            l->OnEditing = [free](TObject* sender, TListItem*, bool&) { free(sender); };
        },
        key(WM_KEYDOWN, VK_F2)));
    paths.push_back(Path<TUiShellList>(
        "list, OnEdited on a label edit",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnEdited = [free](TObject* sender, TListItem*, AnsiString&) { free(sender); };
        },
        [firstFile](TUiShellList* l) {
            // If the edit cannot begin, ASSERT_TRUE returns from this lambda only, failing the
            // path before the null edit handle is used.
            ASSERT_TRUE(firstFile(l)->EditCaption());
            HWND edit = l->EditHandle();
            SetWindowTextA(edit, "b2.txt");
            // Return ends the edit, so OnEdited runs with the new text "b2.txt".
            SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        }));
    paths.push_back(Path<TUiShellList>(
        "list, OnColumnClick",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnColumnClick = [free](TObject* sender, TListColumn*) { free(sender); };
        },
        [](TUiShellList* l) { l->SortByColumn(1, false); }));
    paths.push_back(Path<TUiShellList>(
        "list, OnMouseDown on a double click",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnMouseDown = [free](TObject* sender, TMouseButton, TShiftState shift, int, int) {
                // Single clicks are ignored. Only a press flagged ssDouble frees the list.
                if (shift.count(ssDouble)) free(sender);
            };
        },
        // A folder: what a double click opens stays in the list.
        [itemNamed](TUiShellList* l) {
            // The click lands 2 pixels into Sub's label, at half its height.
            const TRect r = itemNamed(l, "Sub")->DisplayRect(drLabel);
            SendMessageA(l->WindowHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON,
                         MAKELPARAM(r.Left + 2, (r.Top + r.Bottom) / 2));
        }));
    paths.push_back(Path<TUiShellList>(
        "list, OnPopupHint in the item's shell menu",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnPopupHint = [free](TObject* sender, const AnsiString&) { free(sender); };
        },
        [firstFile](TUiShellList* l) {
            SetTimer(nullptr, 0, 300, ChooseRename);
            l->ProcessMenu(firstFile(l), TPoint(20, 20));
        }));
    paths.push_back(Path<TUiShellList>(
        "list, OnEditing on the item's shell menu rename command",
        [](TUiShellList* l, const TNotifyEvent& free) {
            l->OnEditing = [free](TObject* sender, TListItem*, bool&) { free(sender); };
        },
        [firstFile](TUiShellList* l) {
            SetTimer(nullptr, 0, 300, ChooseRename);
            l->ProcessMenu(firstFile(l), TPoint(20, 20));
        }));
    paths.push_back(Path<TUiShellList>(
        "list, OnDblClickOpen on Enter with two items selected",
        [itemNamed](TUiShellList* l, const TNotifyEvent& free) {
            // Kept in the same window: a new one would be filled later.
            const HWND window = l->WindowHandle();
            // The single-selection style bit is cleared on the existing window, so two items can
            // be selected at once.
            SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~LVS_SINGLESEL);
            // SetSelected makes a.txt the selection, and Sub is then added, giving the two
            // selected items that Enter opens.
            l->SetSelected(itemNamed(l, "a.txt"));
            itemNamed(l, "Sub")->SetSelected(true);
            l->OnDblClickOpen = [free](TObject* sender, bool&) { free(sender); };
        },
        key(WM_CHAR, VK_RETURN)));
    // A refresh that waits for its timer runs first when items are opened.
    const auto armWaitingRefresh = [itemNamed](TUiShellList* l, const TNotifyEvent& free) {
        // Sub is selected before the notification, so Enter and OpenItem act on it while the
        // refresh is waiting.
        l->SetSelected(itemNamed(l, "Sub"));
        l->OnFillComplete = free;
        // The notification is sent directly, and the refresh it queues is still waiting when the
        // fire step runs.
        SendMessageA(l->WindowHandle(), AM_CHANGENOTIFY, 0, 0);
    };
    paths.push_back(Path<TUiShellList>("list, OnFillComplete of a waiting refresh on Enter",
                                       armWaitingRefresh, key(WM_CHAR, VK_RETURN)));
    paths.push_back(Path<TUiShellList>(
        "list, OnFillComplete of a waiting refresh on opening an item", armWaitingRefresh,
        [itemNamed](TUiShellList* l) { l->OpenItem(itemNamed(l, "Sub")); }));
    // Opening a folder item replaces the list's items, so OnDeleteItem runs and frees it.
    paths.push_back(Path<TUiShellList>(
        "list, OnDeleteItem on opening a folder item", ListHandlers[0].arm,
        [itemNamed](TUiShellList* l) { l->OpenItem(itemNamed(l, "Sub")); }));
    paths.push_back(Path<TUiShellList>(
        "list, OnFillComplete on a new folder",
        [](TUiShellList* l, const TNotifyEvent& free) { l->OnFillComplete = free; },
        [](TUiShellList* l) { EXPECT_TRUE(l->CreateNewFolder(true)); }));
    paths.push_back(Path<TUiShellList>(
        "list, OnEnter on the edit of a new folder's name",
        [](TUiShellList* l, const TNotifyEvent& free) { l->OnEnter = free; },
        [](TUiShellList* l) {
            ASSERT_TRUE(l->CreateNewFolder(true));
            // Handling messages lets the name edit of the new folder take focus, which is where
            // OnEnter runs.
            Application->ProcessMessages();
        }));
    // A shell command run from the keys or the menu whose dialog frees the list.
    const auto selectFile = [](TUiShellList* l) {
        // Unlike focusFile, this does not dereference a missing item. If a.txt is absent it
        // selects nothing.
        for (int i = 0; i < l->Items()->Count(); ++i)
            if (l->GetShellListData(i)->GetFilename() == "a.txt") {
                l->SetSelected(l->Items()->Item(i));
                l->Items()->Item(i)->SetFocused(true);
            }
    };
    // a.txt is selected before the freeing handler is set, so every command path has a selection
    // for the menu.
    const auto armCommand = [selectFile](TCommandRunningList* l, const TNotifyEvent& free) {
        selectFile(l);
        l->OnCommand = free;
    };
    paths.push_back(Path<TCommandRunningList>(
        "list, a command on Del", armCommand,
        [](TCommandRunningList* l) { SendMessageA(l->WindowHandle(), WM_KEYDOWN, VK_DELETE, 0); }));
    paths.push_back(Path<TCommandRunningList>(
        "list, a command of the item's shell menu", armCommand, [](TCommandRunningList* l) {
            SetTimer(nullptr, 0, 300, ChooseFirstCommand);
            // Selected() is the a.txt item that armCommand selected.
            l->ProcessMenu(l->Selected(), TPoint(20, 20));
        }));
    paths.push_back(Path<TCommandRunningList>(
        "list, a command of the selection's shell menu", armCommand, [](TCommandRunningList* l) {
            SetTimer(nullptr, 0, 300, ChooseFirstCommand);
            // This asks for the menu through GetUIObjectForAllSelected, which returns the same
            // shared menu.
            l->ProcessMenuForAllSelected(TPoint(20, 20));
        }));
    // The refresh after a file dropped on a folder item.
    paths.push_back(Path<TUiShellList>(
        "list, OnFillComplete on a drop",
        [](TUiShellList* l, const TNotifyEvent& free) { l->OnFillComplete = free; },
        [this, itemNamed](TUiShellList* l) {
            IDataObject_NRC* data = FileData();
            const TRect r = itemNamed(l, "Sub")->DisplayRect(drLabel);
            // Sub's label point is mapped to screen coordinates, since OLE drag calls take screen
            // points.
            const TPoint p = l->ClientToScreen(TPoint(r.Left + 2, (r.Top + r.Bottom) / 2));
            const POINTL point{p.X, p.Y};
            DWORD effect = DROPEFFECT_COPY;
            l->OnDropTarget_DragEnter(data, MK_LBUTTON | MK_CONTROL, point, effect);
            effect = DROPEFFECT_COPY;
            l->OnDropTarget_Drop(data, MK_CONTROL, point, effect);
            data->Release();
        }));
    paths.push_back(Path<TFreedInItsDragList>(
        "list, freed while its own drag runs",
        [selectFile](TFreedInItsDragList* l, const TNotifyEvent& free) {
            selectFile(l);
            l->OnDragRunning = free;
        },
        [](TFreedInItsDragList* l) {
            NMLISTVIEW begin = {};
            begin.hdr.hwndFrom = l->WindowHandle();
            begin.hdr.code = LVN_BEGINDRAG;
            // The list's begin-drag notification carries the selected item's index, the a.txt item
            // picked by selectFile.
            begin.iItem = l->Selected()->Index();
            l->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&begin));
        }));
    ExpectFreedControlsLeftAlone(form, paths);
}

// A tree freed while OLE still holds its drop target, in the middle of a drag over it (by a
// handler the drag ran): the drag goes on over nothing, and the tree is left alone.
TEST_F(FreedShellControlTest, TheDropTargetOfAFreedTreeTakesNothing) {
    // The guarded tree is created by hand rather than through a FreeingPath, because the drop
    // target must be made before the tree is freed.
    auto* tree = new TGuarded<TUiShellTree>(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 300, 300);
    Show(tree);
    Application->ProcessMessages();
    // The drop target is created for the live tree and given its own reference, so it survives the
    // tree's Free.
    auto* target = new TUiControlDropTarget<TUiCustomShellTree>(tree);
    target->AddRef();
    IDataObject_NRC* data = FileData();
    const TPoint p = tree->ClientToScreen(TPoint(20, 20));
    const POINTL point{p.X, p.Y};
    {
        // Only what happens inside this guard's scope counts toward Freed and Touched.
        TFreedObjectGuard guard;
        // The tree is freed first. Every later drop call is then made on a target whose tree is
        // gone, and each must answer S_OK with DROPEFFECT_NONE.
        tree->Free();
        DWORD effect = DROPEFFECT_COPY;
        EXPECT_EQ(S_OK, target->DragEnter(data, MK_LBUTTON, point, &effect));
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(S_OK, target->DragOver(MK_LBUTTON, point, &effect));
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
        effect = DROPEFFECT_COPY;
        EXPECT_EQ(S_OK, target->Drop(data, 0, point, &effect));
        EXPECT_EQ(static_cast<DWORD>(DROPEFFECT_NONE), effect);
        EXPECT_EQ(S_OK, target->DragLeave());
        // Exactly one object, the tree, was freed inside the guard.
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed tree";
    }
    // The target's reference and the data object's are released only after the guard's scope has
    // ended.
    target->Release();
    data->Release();
}

}  // namespace
