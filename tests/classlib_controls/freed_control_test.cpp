// A control freed by its own handler is left alone by the code that called the handler: a
// window-less control's click and a windowed control's key messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cl_actions.h"
#include "cl_comctrls.h"
#include "cl_dialogs.h"
#include "cl_extctrls.h"
#include "cl_listview.h"
#include "cl_menus.h"
#include "cl_stdctrls.h"
#include "cl_treeview.h"
#include "freed_object_guard.h"
#include "test_pump.h"

namespace {

// The form has no owner and is freed in TearDown. A test that frees it itself must leave a new
// form in form, as the application-events test does.
class FreedControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(nullptr);
        form->SetBounds(60, 60, 300, 200);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        form->Free();
        Application->ProcessMessages();
    }
    TForm* form = nullptr;
};

// A label's click runs before its mouse-up: a label freed by its OnClick gets no MouseUp.
TEST_F(FreedControlTest, ALabelFreedByItsClickIsLeftAlone) {
    // The guard is created before the label, so the free caused by the click falls within the
    // guard's lifetime.
    TFreedObjectGuard guard;
    auto* label = new TGuarded<TLabel>(form);
    label->SetParent(form);
    label->SetBounds(20, 20, 80, 20);
    label->SetCaption("Free me");
    label->OnClick = [](TObject* sender) { sender->Free(); };
    // Form coordinates (30,25) lie inside the label's bounds (20..100, 20..40). The label is
    // window-less, so the form's window receives the click.
    PostClick(form->WindowHandle(), 30, 25);
    Application->ProcessMessages();
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// A double click runs the mouse-down handler before OnDblClick: a label freed by its
// OnMouseDown gets no double click.
TEST_F(FreedControlTest, ALabelFreedByItsMouseDownOnADoubleClickIsLeftAlone) {
    TFreedObjectGuard guard;
    auto* label = new TGuarded<TLabel>(form);
    label->SetParent(form);
    label->SetBounds(20, 20, 80, 20);
    label->SetCaption("Free me");
    bool doubleClicked = false;
    label->OnMouseDown = [](TObject* sender, TMouseButton, TShiftState, int, int) {
        sender->Free();
    };
    label->OnDblClick = [&doubleClicked](TObject*) { doubleClicked = true; };
    // The double click is posted straight to the form at a point inside the label, with no
    // preceding single click.
    PostMessageA(form->WindowHandle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 25));
    Application->ProcessMessages();
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_FALSE(doubleClicked);
}

// A key its handler did not use up goes on to the window's default handling, unless the
// handler freed the control.
TEST_F(FreedControlTest, AnEditFreedByItsKeyHandlerIsLeftAlone) {
    const struct {
        const char* what;
        UINT message;
    } cases[] = {{"key down", WM_KEYDOWN}, {"key up", WM_KEYUP}, {"character", WM_CHAR}};
    // Each case builds its own guard and edit, because the handler frees the edit of that case.
    for (const auto& c : cases) {
        TFreedObjectGuard guard;
        auto* edit = new TGuarded<TEdit>(form);
        edit->SetParent(form);
        edit->SetBounds(20, 60, 120, 21);
        // The pump lets the edit's window come into being before the key is delivered.
        Application->ProcessMessages();
        // All three key handlers free, so whichever handler the message reaches does the freeing.
        edit->OnKeyDown = [](TObject* sender, uint16_t&, TShiftState) { sender->Free(); };
        edit->OnKeyUp = [](TObject* sender, uint16_t&, TShiftState) { sender->Free(); };
        edit->OnKeyPress = [](TObject* sender, char&) { sender->Free(); };
        // Perform delivers synchronously. WM_CHAR carries the character 'a', while the key
        // messages carry the virtual key code 'A'.
        edit->Perform(c.message, c.message == WM_CHAR ? 'a' : 'A', 0);
        EXPECT_EQ(guard.Freed(), 1) << c.what;
        EXPECT_EQ(guard.Touched(), 0) << c.what;
    }
}

// Watches the notifications that the children of a parent window send it. When one returns to
// the system control that sent it after its handler freed the control, the control's window must
// still exist (the system control goes on using its state) and belong to no freed object.
class NotificationReturns {
public:
    // The parent's window procedure is replaced by Proc, and the previous one is kept for
    // forwarding. Proc gets no per-instance data, so it reaches this instance through the static
    // watching, and instances must not overlap.
    explicit NotificationReturns(HWND parent) : parent_(parent) {
        watching = this;
        parentProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotificationReturns::Proc)));
    }
    // The old procedure is put back only if the parent still exists; a handler may have freed the
    // watched form and its window with it.
    ~NotificationReturns() {
        if (IsWindow(parent_))
            SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(parentProc_));
        watching = nullptr;
    }
    NotificationReturns(const NotificationReturns&) = delete;
    NotificationReturns& operator=(const NotificationReturns&) = delete;

    // Called before each case, so the counts and faults cover only that case.
    void Reset() {
        afterFree = 0;
        faults.clear();
    }
    // The returns seen after the sender's control was freed, and what was wrong at them.
    int afterFree = 0;
    // Each problem found is appended as a short phrase; an empty string means none was seen.
    std::string faults;

private:
    // A WM_NOTIFY sender comes from the NMHDR's hwndFrom, and a WM_COMMAND sender from lParam.
    // Every other message has no sender.
    static HWND Sender(UINT msg, LPARAM lParam) {
        if (msg == WM_NOTIFY) return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
        if (msg == WM_COMMAND) return reinterpret_cast<HWND>(lParam);
        return nullptr;
    }
    // The control is looked up before forwarding, because the handler run by the forwarded call
    // may free it. After the return, a control that lies in a freed object counts as a return
    // after free. Its window must then still exist and must no longer map to the freed control.
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        NotificationReturns* self = watching;
        const HWND sender = Sender(msg, lParam);
        const TWinControl* control = FindControl(sender);
        const LRESULT result = CallWindowProcA(self->parentProc_, window, msg, wParam, lParam);
        if (control && TFreedObjectGuard::InFreedObject(control)) {
            ++self->afterFree;
            if (!IsWindow(sender))
                self->faults += " window destroyed;";
            else if (TFreedObjectGuard::InFreedObject(FindControl(sender)))
                self->faults += " window still the freed control's;";
        }
        return result;
    }
    static inline NotificationReturns* watching = nullptr;
    HWND parent_;
    // Every message, watched or not, is forwarded to this procedure and its result returned
    // unchanged.
    WNDPROC parentProc_;
};

// A handler that frees its owner (and with it the handler the owner held) still runs to its
// end: what it captured is read after the free. Each case hooks such a handler and fires it;
// where the handler runs from a notification of a system control, `native` is set.
struct FreeingCase {
    const char* what;
    // Builds the object, hooks a handler and triggers it. ran is the flag that handler sets after
    // freeing.
    std::function<void(bool& ran)> hookAndFire;
    // When set, at least one notification must come back to the system control after the free.
    bool native = false;
};

// The lambda accepts a sender plus any further arguments, so it fits every event type used here.
// It frees first and writes ran second, so ran being true shows that the code after Free ran.
auto Freeing(bool& ran) {
    return [&ran](TObject* sender, auto&&...) {
        sender->Free();
        ran = true;
    };
}

// `returns`, where given, watches the window the controls of the cases are placed on.
void ExpectEachRunsToItsEnd(const std::vector<FreeingCase>& cases,
                            NotificationReturns* returns = nullptr) {
    // Each case gets a fresh guard, so Freed and Touched count only that case.
    for (const FreeingCase& c : cases) {
        TFreedObjectGuard guard;
        if (returns) returns->Reset();
        bool ran = false;
        c.hookAndFire(ran);
        // The pump lets posted input, and windows kept back for a system control, finish before
        // the checks.
        Application->ProcessMessages();
        EXPECT_TRUE(ran) << c.what;
        EXPECT_EQ(guard.Freed(), 1) << c.what;
        EXPECT_EQ(guard.Touched(), 0) << c.what;
        // Cases run without a watcher skip the notification checks.
        if (!returns) continue;
        EXPECT_EQ(returns->faults, "") << c.what;
        // Non-native cases run their handler outside any system notification, so zero returns is
        // acceptable for them.
        if (c.native) {
            EXPECT_GE(returns->afterFree, 1) << c.what;
        }
    }
}

TEST_F(FreedControlTest, AnEditHandlerThatFreesItsEditRunsToItsEnd) {
    const auto anEdit = [this] {
        auto* edit = new TGuarded<TEdit>(form);
        edit->SetParent(form);
        edit->SetBounds(20, 60, 120, 21);
        Application->ProcessMessages();
        return edit;
    };
    // The edits are children of the form, so watching the form's window sees their notifications.
    NotificationReturns returns(form->WindowHandle());
    ExpectEachRunsToItsEnd({
        {"change",
         [&](bool& ran) {
             TEdit* edit = anEdit();
             edit->OnChange = Freeing(ran);
             // Marked native: the change is expected to reach the form as a notification from the
             // edit's window.
             edit->SetText("changed");
         },
         true},
        {"key down",
         [&](bool& ran) {
             TEdit* edit = anEdit();
             edit->OnKeyDown = Freeing(ran);
             // Perform calls the handler directly, with no system control involved, so the key
             // cases are not native.
             edit->Perform(WM_KEYDOWN, 'A', 0);
         }},
        {"key up",
         [&](bool& ran) {
             TEdit* edit = anEdit();
             edit->OnKeyUp = Freeing(ran);
             edit->Perform(WM_KEYUP, 'A', 0);
         }},
        {"character",
         [&](bool& ran) {
             TEdit* edit = anEdit();
             edit->OnKeyPress = Freeing(ran);
             edit->Perform(WM_CHAR, 'a', 0);
         }},
        {"click",
         [&](bool& ran) {
             TEdit* edit = anEdit();
             edit->OnClick = Freeing(ran);
             // The click is posted and pumped inside the case, so the handler has run before the
             // loop's own pump.
             PostClick(edit->WindowHandle(), 5, 5);
             Application->ProcessMessages();
         }},
    }, &returns);
}

TEST_F(FreedControlTest, AComboOrMenuItemHandlerThatFreesItsOwnerRunsToItsEnd) {
    // A drop-down list with two items and the first selected, so a down arrow moves the selection
    // to "Second".
    const auto aCombo = [this] {
        auto* combo = new TGuarded<TComboBox>(form);
        combo->SetParent(form);
        combo->SetStyle(csDropDownList);
        combo->SetBounds(20, 60, 120, 21);
        combo->Items()->Add("First");
        combo->Items()->Add("Second");
        combo->SetItemIndex(0);
        Application->ProcessMessages();
        return combo;
    };
    NotificationReturns returns(form->WindowHandle());
    ExpectEachRunsToItsEnd({
        {"drop down",
         [&](bool& ran) {
             TComboBox* combo = aCombo();
             combo->OnDropDown = Freeing(ran);
             // CB_SHOWDROPDOWN makes the system combo open its list and notify the form.
             SendMessageA(combo->WindowHandle(), CB_SHOWDROPDOWN, TRUE, 0);
         },
         true},
        {"close up",
         [&](bool& ran) {
             TComboBox* combo = aCombo();
             // The list is opened before the handler is hooked, so only the close-up frees the
             // combo.
             SendMessageA(combo->WindowHandle(), CB_SHOWDROPDOWN, TRUE, 0);
             combo->OnCloseUp = Freeing(ran);
             SendMessageA(combo->WindowHandle(), CB_SHOWDROPDOWN, FALSE, 0);
         },
         true},
        {"select",
         [&](bool& ran) {
             TComboBox* combo = aCombo();
             combo->OnSelect = Freeing(ran);
             PostKey(combo->WindowHandle(), VK_DOWN);
             // The key is posted, so the case pumps until the handler has run.
             PumpUntil([&ran] { return ran; });
         },
         true},
        {"change",
         [&](bool& ran) {
             TComboBox* combo = aCombo();
             combo->OnChange = Freeing(ran);
             PostKey(combo->WindowHandle(), VK_DOWN);
             PumpUntil([&ran] { return ran; });
         },
         true},
        {"menu item click",
         [&](bool& ran) {
             // A menu item has no window, so this case is not native.
             auto* menu = new TPopupMenu(form);
             auto* item = new TGuarded<TMenuItem>(menu);
             menu->Items()->Add(item);
             item->OnClick = Freeing(ran);
             item->Click();
         }},
    }, &returns);
}

TEST_F(FreedControlTest, AFormActionOrResizeHandlerThatFreesItsOwnerRunsToItsEnd) {
    // These forms are top-level with no owner, so no watcher is given: their windows are not
    // children of the fixture's form.
    const auto aShownForm = [] {
        auto* other = new TGuarded<TForm>(nullptr);
        other->Show();
        return other;
    };
    ExpectEachRunsToItsEnd({
        {"show",
         [&](bool& ran) {
             // The show case builds its own form, because aShownForm would fire OnShow before the
             // handler could be hooked.
             auto* other = new TGuarded<TForm>(nullptr);
             other->OnShow = Freeing(ran);
             other->Show();
         }},
        {"hide",
         [&](bool& ran) {
             TForm* other = aShownForm();
             other->OnHide = Freeing(ran);
             other->Hide();
         }},
        {"close query",
         [&](bool& ran) {
             TForm* other = aShownForm();
             other->OnCloseQuery = Freeing(ran);
             other->Close();
         }},
        {"close",
         [&](bool& ran) {
             TForm* other = aShownForm();
             other->OnClose = Freeing(ran);
             other->Close();
         }},
        {"action execute",
         [&](bool& ran) {
             auto* action = new TGuarded<TAction>(form);
             action->OnExecute = Freeing(ran);
             action->Execute();
         }},
        {"action update",
         [&](bool& ran) {
             auto* action = new TGuarded<TAction>(form);
             action->OnUpdate = Freeing(ran);
             action->Update();
         }},
        {"resize",
         [&](bool& ran) {
             auto* panel = new TGuarded<TPanel>(form);
             panel->SetParent(form);
             panel->OnResize = Freeing(ran);
             panel->SetBounds(10, 10, 50, 50);
         }},
    });
}

// The same for the item views' notifications, mouse entry and exit, and a popup menu's OnPopup.
TEST_F(FreedControlTest, AViewMouseOrPopupHandlerThatFreesItsOwnerRunsToItsEnd) {
    const auto treeWithANode = [this] {
        auto* tree = new TGuarded<TTreeView>(form);
        tree->SetParent(form);
        tree->SetBounds(10, 10, 150, 120);
        tree->Items()->AddChild(tree->Items()->Add(nullptr, "Parent"), "Child");
        return tree;
    };
    // The system tree expands or collapses its selected node on the arrow keys, and notifies.
    const auto pressOnItsFirstNode = [](TTreeView* tree, UINT key) {
        tree->Items()->GetFirstNode()->SetSelected(true);
        SendMessageA(tree->WindowHandle(), WM_KEYDOWN, key, 0);
    };
    const auto listWithAnItem = [this] {
        auto* list = new TGuarded<TListView>(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 150, 120);
        list->Items()->Add()->SetCaption("Item");
        return list;
    };
    const auto placed = [this](TControl* control) {
        control->SetParent(form);
        control->SetBounds(10, 10, 60, 20);
        return control;
    };
    NotificationReturns returns(form->WindowHandle());
    ExpectEachRunsToItsEnd({
        {"tree change",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnChange = Freeing(ran);
             // Selecting a node sends the system tree's selection notifications.
             tree->Items()->GetFirstNode()->SetSelected(true);
         },
         true},
        {"tree changing",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnChanging = Freeing(ran);
             tree->Items()->GetFirstNode()->SetSelected(true);
         },
         true},
        {"tree expanded",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnExpanded = Freeing(ran);
             // Expand called from code is not marked native, unlike the key-driven expansion
             // below.
             tree->Items()->GetFirstNode()->Expand(false);
         }},
        {"tree collapsed",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             // The node is expanded before the handler is hooked, so only the collapse frees the
             // tree.
             tree->Items()->GetFirstNode()->Expand(false);
             tree->OnCollapsed = Freeing(ran);
             tree->Items()->GetFirstNode()->Collapse(false);
         }},
        {"tree expanding",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnExpanding = Freeing(ran);
             pressOnItsFirstNode(tree, VK_RIGHT);
         },
         true},
        {"tree expanded by key",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnExpanded = Freeing(ran);
             pressOnItsFirstNode(tree, VK_RIGHT);
         },
         true},
        {"tree collapsing",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->Items()->GetFirstNode()->Expand(false);
             tree->OnCollapsing = Freeing(ran);
             pressOnItsFirstNode(tree, VK_LEFT);
         },
         true},
        {"tree collapsed by key",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->Items()->GetFirstNode()->Expand(false);
             tree->OnCollapsed = Freeing(ran);
             pressOnItsFirstNode(tree, VK_LEFT);
         },
         true},
        {"list changing",
         [&](bool& ran) {
             TListView* list = listWithAnItem();
             list->OnChanging = Freeing(ran);
             list->Items()->Item(0)->SetSelected(true);
         },
         true},
        {"list change",
         [&](bool& ran) {
             TListView* list = listWithAnItem();
             list->OnChange = Freeing(ran);
             list->Items()->Item(0)->SetSelected(true);
         },
         true},
        {"list edited",
         [&](bool& ran) {
             TListView* list = listWithAnItem();
             list->OnEdited = Freeing(ran);
             // An ASSERT inside the lambda returns only from the lambda. The loop then reports ran
             // as false for this case.
             ASSERT_TRUE(list->Items()->Item(0)->EditCaption());
             // New text is put into the label editor, and Return ends the edit so the end-of-edit
             // notification is sent.
             SetWindowTextA(list->EditHandle(), "Renamed");
             SendMessageA(list->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
         },
         true},
        {"list editing",
         [&](bool& ran) {
             TListView* list = listWithAnItem();
             list->OnEditing = Freeing(ran);
             list->Items()->Item(0)->EditCaption();
         },
         true},
        {"tree editing",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnEditing = Freeing(ran);
             tree->Items()->GetFirstNode()->EditText();
         },
         true},
        {"tree edited",
         [&](bool& ran) {
             TTreeView* tree = treeWithANode();
             tree->OnEdited = Freeing(ran);
             TTreeNode* node = tree->Items()->GetFirstNode();
             ASSERT_TRUE(node->EditText());
             SetWindowTextA(tree->EditHandle(), "Renamed");
             SendMessageA(tree->EditHandle(), WM_KEYDOWN, VK_RETURN, 0);
         },
         true},
        {"wheel down",
         [&](bool& ran) {
             auto* panel = new TGuarded<TPanel>(form);
             panel->OnMouseWheelDown = Freeing(ran);
             // The high word of wParam is the wheel delta; one negative notch is a turn down, one
             // positive notch a turn up.
             placed(panel)->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
         }},
        {"wheel up",
         [&](bool& ran) {
             auto* panel = new TGuarded<TPanel>(form);
             panel->OnMouseWheelUp = Freeing(ran);
             placed(panel)->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
         }},
        {"rich edit selection",
         [&](bool& ran) {
             auto* rich = new TGuarded<TRichEdit>(form);
             placed(rich)->SetText("first second");
             // The window must exist before EM_SETSEL is sent, or there is nothing to notify.
             rich->HandleNeeded();
             rich->OnSelectionChange = Freeing(ran);
             // Selecting characters 2..4 changes the selection, which the rich edit reports.
             SendMessageA(rich->WindowHandle(), EM_SETSEL, 2, 4);
         },
         true},
        {"date picker change",
         [&](bool& ran) {
             auto* picker = new TGuarded<TDateTimePicker>(form);
             placed(picker)->SetBounds(10, 10, 150, 21);
             picker->HandleNeeded();
             picker->OnChange = Freeing(ran);
             // The notification is built by hand with GDT_NONE and delivered as CN_NOTIFY through
             // Perform. No system control sends it, so the case is not native.
             NMDATETIMECHANGE change{};
             change.nmhdr.hwndFrom = picker->WindowHandle();
             change.nmhdr.code = DTN_DATETIMECHANGE;
             change.dwFlags = GDT_NONE;
             picker->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
         }},
        {"date picker key change",
         [&](bool& ran) {
             auto* picker = new TGuarded<TDateTimePicker>(form);
             placed(picker)->SetBounds(10, 10, 150, 21);
             picker->SetDateTime(EncodeDate(2026, 5, 14));
             picker->HandleNeeded();
             picker->OnChange = Freeing(ran);
             // With the focus the first field is picked; the up arrow steps it on.
             form->SetFocus();
             ::SetFocus(picker->WindowHandle());
             SendMessageA(picker->WindowHandle(), WM_KEYDOWN, VK_UP, 0);
         },
         true},
        {"header section resize",
         [&](bool& ran) {
             auto* header = new TGuarded<THeaderControl>(form);
             // Two 60-wide sections put their divider at x = 60. Dragging from there to 80 resizes
             // the first section.
             placed(header)->SetBounds(10, 10, 200, 24);
             header->Sections()->Add("First", 60);
             header->Sections()->Add("Second", 60);
             header->HandleNeeded();
             header->OnSectionResize = Freeing(ran);
             SendMessageA(header->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 8));
             SendMessageA(header->WindowHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 8));
             SendMessageA(header->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(80, 8));
         },
         true},
        {"button click",
         [&](bool& ran) {
             auto* button = new TGuarded<TButton>(form);
             placed(button);
             button->OnClick = Freeing(ran);
             // (10,5) lies inside the 60x20 button placed by placed().
             PostClick(button->WindowHandle(), 10, 5);
             Application->ProcessMessages();
         },
         true},
        {"hot key change",
         [&](bool& ran) {
             auto* hotKey = new TGuarded<THotKey>(form);
             placed(hotKey)->SetBounds(10, 10, 120, 20);
             hotKey->HandleNeeded();
             hotKey->OnChange = Freeing(ran);
             // A key press sets the hot key control's value, which it reports as a change.
             SendMessageA(hotKey->WindowHandle(), WM_KEYDOWN, 'A', 0);
         },
         true},
        {"list column click",
         [&](bool& ran) {
             TListView* list = listWithAnItem();
             list->SetViewStyle(vsReport);
             list->Columns()->Add()->SetWidth(80);
             list->OnColumnClick = Freeing(ran);
             // The click goes to the header window of a report view with one 80-wide column, so it
             // hits the column at (5,5).
             PostClick(list->HeaderHandle(), 5, 5);
             PumpUntil([&ran] { return ran; });
         },
         true},
        {"label mouse entry",
         [&](bool& ran) {
             auto* label = new TGuarded<TLabel>(form);
             label->OnMouseEnter = Freeing(ran);
             // CM_MOUSEENTER and CM_MOUSELEAVE are performed directly, so these cases are not
             // native.
             placed(label)->Perform(CM_MOUSEENTER, 0, 0);
         }},
        {"label mouse exit",
         [&](bool& ran) {
             auto* label = new TGuarded<TLabel>(form);
             label->OnMouseLeave = Freeing(ran);
             placed(label)->Perform(CM_MOUSELEAVE, 0, 0);
         }},
        {"panel mouse entry",
         [&](bool& ran) {
             auto* panel = new TGuarded<TPanel>(form);
             panel->OnMouseEnter = Freeing(ran);
             placed(panel)->Perform(CM_MOUSEENTER, 0, 0);
         }},
        {"popup",
         [&](bool& ran) {
             auto* menu = new TGuarded<TPopupMenu>(form);
             // The menu gets one item before Popup.
             menu->Items()->Add(new TMenuItem(menu));
             menu->OnPopup = Freeing(ran);
             menu->Popup(100, 100);
         }},
    }, &returns);
}

// A handler that frees the form around the control whose notification runs: the form goes, and
// the control's window waits for the system control as when the control alone is freed.
TEST_F(FreedControlTest, AFormFreedByTheNotificationOfAControlOnItLeavesThatWindowAlone) {
    // Both the form and its tree are guarded, so freeing the form must count two frees: the form
    // and the tree on it.
    auto* other = new TGuarded<TForm>(nullptr);
    other->SetBounds(80, 80, 200, 160);
    auto* tree = new TGuarded<TTreeView>(other);
    tree->SetParent(other);
    tree->SetBounds(10, 10, 150, 120);
    tree->Items()->Add(nullptr, "First");
    tree->Items()->Add(nullptr, "Second");
    other->Show();
    Application->ProcessMessages();
    TFreedObjectGuard guard;
    // Here the watched window belongs to the form that the handler frees; the watcher's destructor
    // copes with that window being gone.
    NotificationReturns returns(other->WindowHandle());
    bool ran = false;
    tree->OnChanging = [other, &ran](TObject*, TTreeNode*, bool&) {
        other->Free();
        ran = true;
    };
    // Selecting the second top-level node fires OnChanging from within the system tree's
    // notification.
    tree->Items()->GetFirstNode()->GetNextSibling()->SetSelected(true);
    Application->ProcessMessages();
    EXPECT_TRUE(ran);
    EXPECT_EQ(guard.Freed(), 2);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_GE(returns.afterFree, 1);
    EXPECT_EQ(returns.faults, "");
}

// A window re-created by a handler of its own notification: the control goes on with a new window
// at once; the old one is kept hidden for the system control, and destroyed afterwards.
TEST_F(FreedControlTest, AWindowRecreatedByItsOwnNotificationIsKeptTillTheNotificationIsOver) {
    // The tree is not guarded, because here nothing is freed; only its window is replaced.
    auto* tree = new TTreeView(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 150, 120);
    tree->Items()->Add(nullptr, "First");
    tree->Items()->Add(nullptr, "Second");
    Application->ProcessMessages();
    const HWND before = tree->WindowHandle();
    bool oldKeptHidden = false;
    tree->OnChanging = [&](TObject*, TTreeNode*, bool&) {
        // The handler acts only while the old window is current, so a notification from the new
        // window changes nothing.
        if (tree->WindowHandle() != before) return;
        // Changing ShowLines re-creates the window during the notification; the old window must at
        // that point be alive and hidden.
        tree->SetShowLines(false);
        oldKeptHidden = IsWindow(before) && !IsWindowVisible(before);
    };
    tree->Items()->GetFirstNode()->GetNextSibling()->SetSelected(true);
    const HWND after = tree->WindowHandle();
    EXPECT_NE(after, before);
    EXPECT_TRUE(oldKeptHidden);
    Application->ProcessMessages();
    // Only after the pump is the old window destroyed. The new one must by then sit on the form
    // and be visible.
    EXPECT_FALSE(IsWindow(before));
    EXPECT_EQ(GetParent(after), form->WindowHandle());
    EXPECT_TRUE(IsWindowVisible(after));
    tree->Free();
}

// A system control may run a message loop of its own once a notification has returned to it (a
// drag detection, say). A stand-in control does: its window must outlive that loop too.
LRESULT CALLBACK NotifyThenPumpProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only WM_APP starts the sequence; every other message gets default handling.
    if (msg != WM_APP) return DefWindowProcA(window, msg, wParam, lParam);
    // The NMHDR carries this window as sender, id 0 and NM_CLICK. It is sent synchronously to the
    // parent.
    NMHDR header{window, 0, NM_CLICK};
    SendMessageA(GetParent(window), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    MSG pending;
    while (PeekMessageA(&pending, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&pending);
    // Returns nonzero only if this window survived both the notification and the loop.
    return IsWindow(window);
}

// A windowed control whose window uses NotifyThenPumpProc. It raises OnNotify from the CN_NOTIFY
// that results from the window's notification.
class TNotifyingStandIn : public TWinControl {
public:
    using TWinControl::TWinControl;
    TNotifyEvent OnNotify;

protected:
    void CreateParams(TCreateParams& params) override {
        TWinControl::CreateParams(params);
        // The window class is registered once per process. If registration fails, the subclass is
        // skipped and the control keeps its base window class.
        static const bool registered = [] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = NotifyThenPumpProc;
            windowClass.hInstance = GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "NotifyThenPump";
            return RegisterClassA(&windowClass) != 0;
        }();
        if (registered) CreateSubClass(params, "NotifyThenPump");
    }
    void Dispatch(TMessage& message) override {
        // Messages other than CN_NOTIFY go to the base dispatch unchanged.
        if (message.Msg != CN_NOTIFY) return TWinControl::Dispatch(message);
        // The handler is copied into a local before the call, so the callable stays alive even
        // when it frees the control that holds OnNotify.
        if (const TNotifyEvent handler = OnNotify) handler(this);
    }
};

TEST_F(FreedControlTest, AKeptWindowOutlivesTheSystemControlsOwnMessageLoop) {
    auto* standIn = new TGuarded<TNotifyingStandIn>(form);
    standIn->SetParent(form);
    standIn->SetBounds(10, 10, 60, 20);
    const HWND window = standIn->WindowHandle();
    bool ran = false;
    standIn->OnNotify = Freeing(ran);
    // The guard is created after the control is placed, so it counts only the free made by the
    // handler.
    TFreedObjectGuard guard;
    // SendMessage runs the whole sequence, notification then loop, before returning the window's
    // survival.
    const LRESULT aliveAfterItsLoop = SendMessageA(window, WM_APP, 0, 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_TRUE(aliveAfterItsLoop);
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindow(window));
}

// The same for application events objects, each freed by its own handler.
TEST_F(FreedControlTest, AnApplicationEventsHandlerThatFreesItsObjectRunsToItsEnd) {
    const auto anEvents = [this] { return new TGuarded<TApplicationEvents>(form); };
    ExpectEachRunsToItsEnd({
        {"hint",
         [&](bool& ran) {
             TApplicationEvents* events = anEvents();
             // The handler frees the events object through its captured pointer, not through the
             // sender parameter.
             events->OnHint = [events, &ran](TObject*) {
                 events->Free();
                 ran = true;
             };
             Application->SetHint("A hint of its own");
         }},
        {"idle",
         [&](bool& ran) {
             TApplicationEvents* events = anEvents();
             events->OnIdle = [events, &ran](TObject*, bool& done) {
                 events->Free();
                 ran = true;
                 // done is set false, as a real idle handler might do, after the object is already
                 // freed.
                 done = false;
             };
             Application->Idle();
         }},
        {"help",
         [&](bool& ran) {
             TApplicationEvents* events = anEvents();
             events->OnHelp = [events, &ran](uint16_t, int, bool&) {
                 events->Free();
                 ran = true;
                 return false;
             };
             Application->HelpContext(1);
         }},
        {"exception",
         [&](bool& ran) {
             TApplicationEvents* events = anEvents();
             events->OnException = [events, &ran](TObject*, Exception*) {
                 events->Free();
                 ran = true;
             };
             try {
                 throw Exception("Handled by the events object");
             } catch (...) {
                 // HandleException is called inside the catch block, so the thrown exception is
                 // the current one.
                 Application->HandleException(nullptr);
             }
         }},
    });
    // The hint case leaves its text set on the application; clearing it keeps it from later tests.
    Application->SetHint("");
}

// A common dialog freed by its OnShow does not run: Execute answers false.
class TRecordingDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;
    int runs = 0;

protected:
    // Always returns true and counts its runs, so Execute answering false can only mean DoExecute
    // was skipped.
    bool DoExecute() override { return ++runs > 0; }
};

TEST_F(FreedControlTest, ACommonDialogFreedByItsOnShowDoesNotRun) {
    TFreedObjectGuard guard;
    auto* dialog = new TGuarded<TRecordingDialog>(form);
    bool ran = false;
    dialog->OnShow = [&ran](TObject* sender) {
        sender->Free();
        ran = true;
    };
    EXPECT_FALSE(dialog->Execute());
    EXPECT_TRUE(ran);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// The form previews the keys: its handler may free the control that has the focus, which then
// neither hears the key nor passes it to its window.
TEST_F(FreedControlTest, AnEditFreedByItsFormsKeyPreviewIsLeftAlone) {
    // With KeyPreview the form's key handlers run before the edit's own.
    form->SetKeyPreview(true);
    for (const UINT message : {WM_KEYDOWN, WM_KEYUP, WM_CHAR}) {
        SCOPED_TRACE(message);
        auto* edit = new TGuarded<TEdit>(form);
        edit->SetParent(form);
        edit->SetBounds(20, 60, 120, 21);
        Application->ProcessMessages();
        bool heard = false;
        edit->OnKeyDown = [&heard](TObject*, uint16_t&, TShiftState) { heard = true; };
        // The same handler is reused, since key down and key up share a signature.
        edit->OnKeyUp = edit->OnKeyDown;
        edit->OnKeyPress = [&heard](TObject*, char&) { heard = true; };
        form->OnKeyDown = [edit](TObject*, uint16_t&, TShiftState) { edit->Free(); };
        form->OnKeyUp = form->OnKeyDown;
        form->OnKeyPress = [edit](TObject*, char&) { edit->Free(); };
        TFreedObjectGuard guard;
        // Each message goes to a fresh edit; heard stays false only if the edit's handlers were
        // skipped after the form freed it.
        edit->Perform(message, message == WM_CHAR ? 'a' : 'A', 0);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
        EXPECT_FALSE(heard);
    }
    // The form's handlers capture the last edit's pointer, and the form lives on until TearDown,
    // so they are cleared here.
    form->OnKeyDown = form->OnKeyUp = nullptr;
    form->OnKeyPress = nullptr;
}

// The system list box runs the selection's click inside its own handling of the press: a list
// freed by that click gets no press or release after it.
TEST_F(FreedControlTest, AListBoxFreedByItsSelectionClickIsLeftAlone) {
    auto* list = new TGuarded<TListBox>(form);
    list->SetParent(form);
    list->SetBounds(20, 20, 120, 80);
    list->Items()->Add("First");
    list->Items()->Add("Second");
    Application->ProcessMessages();
    bool clicked = false;
    list->OnClick = [&clicked](TObject* sender) {
        clicked = true;
        sender->Free();
    };
    NotificationReturns returns(form->WindowHandle());
    TFreedObjectGuard guard;
    // (10,5) lies on the first item. The selection's click runs inside the list box's handling of
    // the press.
    PostClick(list->WindowHandle(), 10, 5);
    Application->ProcessMessages();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_GE(returns.afterFree, 1);
    EXPECT_EQ(returns.faults, "");
}

// OnContextPopup may free the control it asks, or the window under it; the menu lookup and the
// window's default handling then stay away from both.
TEST_F(FreedControlTest, AControlFreedByItsContextPopupIsLeftAlone) {
    // x = 100 lies outside the label, which spans 20..60 in panel coordinates; x = 30 lies inside
    // it. y = 25 falls within the label's 20..40 either way.
    enum Freeing { PanelItself, LabelItself, LabelsPanel };
    const struct {
        const char* what;
        Freeing freeing;
        int x;
    } cases[] = {{"panel frees itself", PanelItself, 100},
                 {"label frees itself", LabelItself, 30},
                 {"label frees its panel", LabelsPanel, 30}};
    for (const auto& c : cases) {
        auto* panel = new TGuarded<TPanel>(form);
        panel->SetParent(form);
        panel->SetBounds(10, 10, 200, 100);
        // The label is owned by the form but parented on the panel.
        auto* label = new TGuarded<TLabel>(form);
        label->SetParent(panel);
        label->SetBounds(20, 20, 40, 20);
        Application->ProcessMessages();
        const TContextPopupEvent freeSender = [](TObject* sender, TPoint, bool&) {
            sender->Free();
        };
        if (c.freeing == PanelItself) panel->OnContextPopup = freeSender;
        if (c.freeing == LabelItself) label->OnContextPopup = freeSender;
        if (c.freeing == LabelsPanel)
            label->OnContextPopup = [panel](TObject*, TPoint, bool&) { panel->Free(); };
        // WM_CONTEXTMENU carries screen coordinates, so the panel point is converted first.
        const TPoint at = panel->ClientToScreen({c.x, 25});
        TFreedObjectGuard guard;
        panel->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel->WindowHandle()),
                       MAKELPARAM(at.X, at.Y));
        EXPECT_GE(guard.Freed(), 1) << c.what;
        EXPECT_EQ(guard.Touched(), 0) << c.what;
        // In that case the panel is still alive, so it is freed here to leave the form empty for
        // the next case.
        if (c.freeing == LabelItself) panel->Free();
    }
}

// An image that takes its picture's size runs OnResize, which may free it: the image is then not
// repainted.
TEST_F(FreedControlTest, AnImageFreedByTheResizeItsPictureCausedIsLeftAlone) {
    auto* image = new TGuarded<TImage>(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 20, 20);
    // AutoSize makes the image take the new picture's 40x30 size, which differs from its 20x20
    // bounds and so triggers OnResize.
    image->SetAutoSize(true);
    image->OnResize = [](TObject* sender) { sender->Free(); };
    TBitmap bitmap;
    bitmap.SetSize(40, 30);
    TFreedObjectGuard guard;
    image->Picture()->Assign(&bitmap);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// These overloads let FreeDuringCustomDraw add one row to either kind of view.
void AddRow(TListView* list, const char* caption) { list->Items()->Add()->SetCaption(caption); }
void AddRow(TTreeView* tree, const char* text) { tree->Items()->Add(nullptr, text); }

// A list or tree view freed by its own custom drawing, of the whole control or of an item, is
// neither asked about its items nor drawn on after it. (A tree view freed while one of its items
// is drawn stalls the system's own tree drawing, so that case is not run.)
template <class View> void FreeDuringCustomDraw(TForm* form, bool wholeControl, const char* what) {
    auto* view = new TGuarded<View>(form);
    view->SetParent(form);
    view->SetBounds(10, 10, 200, 150);
    AddRow(view, "Basement");
    Application->ProcessMessages();
    if (wholeControl)
        view->OnCustomDraw = [](auto* sender, const TRect&, bool&) { sender->Free(); };
    else
        view->OnCustomDrawItem = [](auto* sender, auto*, TCustomDrawState, bool&) {
            sender->Free();
        };
    // The handle is taken before the free, because the view may be gone during painting.
    const HWND window = view->Handle();
    TFreedObjectGuard guard;
    // InvalidateRect followed by UpdateWindow paints synchronously, so the free happens inside the
    // paint before the checks.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(guard.Freed(), 1) << what;
    EXPECT_EQ(guard.Touched(), 0) << what;
}

TEST_F(FreedControlTest, AnItemViewFreedByItsCustomDrawingIsLeftAlone) {
    FreeDuringCustomDraw<TListView>(form, true, "list view, whole control");
    FreeDuringCustomDraw<TListView>(form, false, "list view, item");
    FreeDuringCustomDraw<TTreeView>(form, true, "tree view, whole control");
}

// An owner-drawn list box freed by its OnDrawItem is not drawn on after it.
TEST_F(FreedControlTest, AListBoxFreedByItsOwnDrawingIsLeftAlone) {
    auto* list = new TGuarded<TListBox>(form);
    list->SetParent(form);
    list->SetBounds(20, 20, 120, 80);
    // Fixed owner drawing makes the list box ask OnDrawItem to paint each item.
    list->SetStyle(lbOwnerDrawFixed);
    list->Items()->Add("First");
    Application->ProcessMessages();
    list->OnDrawItem = [](TObject* sender, int, TRect, TOwnerDrawState) { sender->Free(); };
    const HWND window = list->Handle();
    TFreedObjectGuard guard;
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// A handler of one application-events object may free others (with the form that owns them):
// the application skips those and asks no handler of theirs.
TEST_F(FreedControlTest, ApplicationEventsFreedByAnotherOnesHandlerAreSkipped) {
    // Only second is guarded, so the single expected free is second's, made when FreeAndNil frees
    // the form that owns both.
    auto* first = new TApplicationEvents(form);
    auto* second = new TGuarded<TApplicationEvents>(form);
    bool secondAsked = false;
    // FreeAndNil also sets the fixture's form to null; a new form is made at the end for TearDown.
    first->OnActionExecute = [this](TBasicAction*, bool&) { FreeAndNil(form); };
    second->OnActionExecute = [&secondAsked](TBasicAction*, bool&) { secondAsked = true; };
    TFreedObjectGuard guard;
    // The application must stop offering the action once the form, and the second events object
    // with it, is gone.
    EXPECT_FALSE(Application->ExecuteAction(nullptr));
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_FALSE(secondAsked);
    form = new TForm(nullptr);
}

// An application-events handler that frees the action it was offered ends the offer there.
TEST_F(FreedControlTest, AnActionFreedByAnApplicationEventsHandlerIsOfferedNoFurther) {
    // The same scenario is run once through update and once through execute, choosing the handlers
    // with the conditional member references below.
    for (const bool byUpdate : {true, false}) {
        SCOPED_TRACE(byUpdate);
        auto* first = new TApplicationEvents(form);
        auto* second = new TApplicationEvents(form);
        auto* action = new TGuarded<TAction>(form);
        bool secondAsked = false;
        const auto freeAction = [](TBasicAction* sender, bool&) { sender->Free(); };
        const auto noteAsked = [&secondAsked](TBasicAction*, bool&) { secondAsked = true; };
        (byUpdate ? first->OnActionUpdate : first->OnActionExecute) = freeAction;
        (byUpdate ? second->OnActionUpdate : second->OnActionExecute) = noteAsked;
        TFreedObjectGuard guard;
        EXPECT_FALSE(byUpdate ? Application->UpdateAction(action)
                              : Application->ExecuteAction(action));
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_FALSE(secondAsked);
        // Both events objects are freed per iteration, so the next pass offers the action only to
        // its own pair.
        first->Free();
        second->Free();
    }
}

// The list's update or execute handler may free the action it was handed: the action is then
// neither updated nor executed further.
TEST_F(FreedControlTest, AnActionFreedByItsListsHandlerIsLeftAlone) {
    for (const bool byUpdate : {true, false}) {
        SCOPED_TRACE(byUpdate);
        auto* list = new TActionList(form);
        auto* action = new TGuarded<TAction>(form);
        // The action joins the list, so the list's OnUpdate or OnExecute is consulted before the
        // action's own handlers.
        action->SetActionList(list);
        bool ownHandlerRan = false;
        action->OnExecute = [&ownHandlerRan](TObject*) { ownHandlerRan = true; };
        // In the update case the action's own update handler is the same flag-setting lambda.
        if (byUpdate) action->OnUpdate = action->OnExecute;
        const auto freeAction = [](TBasicAction* sender, bool&) { sender->Free(); };
        if (byUpdate)
            list->OnUpdate = freeAction;
        else
            list->OnExecute = freeAction;
        TFreedObjectGuard guard;
        // Execute is called in both cases. In the update case the list's update handler frees the
        // action before the action's own handler can run.
        action->Execute();
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
        EXPECT_FALSE(ownHandlerRan);
        list->Free();
    }
}

// A label whose action link lives on guarded pages.
class TGuardedLinkLabel : public TLabel {
public:
    using TLabel::TLabel;

protected:
    // The returned factory makes the label's action link a guarded object, so the guard counts the
    // link freed with the label.
    TControlActionLinkClass GetActionLinkClass() override {
        return [](TControl* client) -> TControlActionLinkBase* {
            return new TGuarded<TControlActionLink>(client);
        };
    }
};

// A click runs the control's action; its OnExecute may free the control, and the action link
// with it, which is then left alone.
TEST_F(FreedControlTest, AnActionLinkFreedByItsActionsExecuteIsLeftAlone) {
    // The label itself is not guarded; the one expected free is its link's.
    auto* label = new TGuardedLinkLabel(form);
    label->SetParent(form);
    label->SetBounds(20, 20, 80, 20);
    auto* action = new TAction(form);
    label->SetAction(action);
    action->OnExecute = [label](TObject*) { label->Free(); };
    TFreedObjectGuard guard;
    // The press and release are performed directly on the label, and the release runs the action.
    label->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    label->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    // The freed link must also have cleared the action's reference to the label.
    EXPECT_EQ(action->ActionComponent(), nullptr);
}

// The change of an action reaches its links in turn: a link freed by an earlier one's handler,
// with its control, is skipped.
TEST_F(FreedControlTest, ActionLinksFreedByAnotherLinksChangeAreSkipped) {
    auto* first = new TGuardedLinkLabel(form);
    auto* second = new TGuardedLinkLabel(form);
    auto* action = new TAction(form);
    first->SetAction(action);
    second->SetAction(action);
    bool secondChanged = false;
    // The first link's change handler frees the second label. Both links are guarded, but only the
    // second is freed.
    dynamic_cast<TActionLink*>(first->ActionLink())->OnChange = [second](TObject*) {
        second->Free();
    };
    dynamic_cast<TActionLink*>(second->ActionLink())->OnChange = [&secondChanged](TObject*) {
        secondChanged = true;
    };
    TFreedObjectGuard guard;
    action->SetCaption("Changed");
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
    EXPECT_FALSE(secondChanged);
}

// A timer freed by its own OnTimer, and a popup menu freed by its OnPopup, are not touched by
// the code that ran the handler.
TEST_F(FreedControlTest, ATimerOrMenuFreedByItsOwnHandlerIsLeftAlone) {
    {
        TFreedObjectGuard guard;
        // The timer has no owner, so only its own handler frees it. PumpUntil below waits up to
        // 30000 ms for the first tick.
        auto* timer = new TGuarded<TTimer>(nullptr);
        timer->SetInterval(10);
        bool fired = false;
        timer->SetOnTimer([&fired](TObject* sender) {
            fired = true;
            sender->Free();
        });
        EXPECT_TRUE(PumpUntil([&] { return fired; }, 30000));
        Application->ProcessMessages();
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
    {
        TFreedObjectGuard guard;
        auto* menu = new TGuarded<TPopupMenu>(form);
        menu->Items()->Add(new TMenuItem(menu));
        // Popup runs OnPopup, which frees the menu; the code that showed the menu must not touch
        // it afterwards.
        menu->OnPopup = [](TObject* sender) { sender->Free(); };
        menu->Popup(100, 100);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

}  // namespace
