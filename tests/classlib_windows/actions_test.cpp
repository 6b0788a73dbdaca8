// Actions routed to the controls of a shown form, the application's hint and its hint action,
// action links, and the control core: the cancel-mode message when another control is
// pressed, the left-button state, ShowControl up the parents and mirroring the children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cl_actions.h"
#include "cl_extctrls.h"
#include "raising_on_remove.h"
#include "test_controls.h"

namespace {

// Initializes the shared Application only when it has no handle yet, so it does nothing if another
// environment in the test binary already did.
class ActionsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!Application->Handle()) Application->Initialize();
    }
};
// Registered at namespace scope so gtest runs its SetUp before the first test; gtest owns the
// environment, and the pointer exists only to give the registration a variable.
const auto* actionsEnvironment = ::testing::AddGlobalTestEnvironment(new ActionsEnvironment);

// An edit that takes THintAction and records CM_CANCELMODE and its left-button state.
class TTargetEdit : public TTestEdit {
public:
    using TTestEdit::TTestEdit;
    // Text of the last THintAction this edit executed; it keeps that text when a later hint goes
    // elsewhere.
    AnsiString ShownHint;
    // One entry per CM_CANCELMODE received, holding the control the message names, in arrival
    // order.
    std::vector<TControl*> CancelSenders;
    // Whether csLButtonDown was already in ControlState when MouseDown began, read before the base
    // class ran.
    bool ButtonDownWhilePressed = false;
    // Name of the sender of each ActionChange call, in call order.
    std::vector<std::string> ActionChanges;

    // Claims a THintAction itself and answers true, which tells the caller the action was handled
    // here; every other action goes to the base class unchanged, which the first test shows passes
    // TMarkAction on to this edit.
    bool ExecuteAction(TBasicAction* action) override {
        if (auto* hint = dynamic_cast<THintAction*>(action)) {
            ShownHint = hint->Hint();
            return true;
        }
        return TTestEdit::ExecuteAction(action);
    }
    // Records only the sender's name and ignores the flag; the sender is assumed to be a
    // component, as the action in these tests is.
    void ActionChange(TObject* sender, bool) override {
        ActionChanges.push_back(static_cast<TComponent*>(sender)->Name().str());
    }
    // Logs before passing the message on, so the sender is recorded whatever the base class then
    // does with it.
    void Dispatch(TMessage& message) override {
        if (message.Msg == CM_CANCELMODE) CancelSenders.push_back(message.Control());
        TTestEdit::Dispatch(message);
    }

protected:
    // Read before the base MouseDown runs, so the flag shows what the press had already set when
    // this handler was reached; the cancel-mode test expects it to be true.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        ButtonDownWhilePressed = ControlState.count(csLButtonDown) != 0;
        TTestEdit::MouseDown(button, shift, x, y);
    }
};

// An action that works on target edits: it records every target it runs or updates on.
class TMarkAction : public TAction {
public:
    using TAction::TAction;
    std::vector<TObject*> Executed, Updated;
    // Only target edits take this action, so any other focused control is passed over.
    bool HandlesTarget(TObject* target) override {
        return dynamic_cast<TTargetEdit*>(target) != nullptr;
    }
    // Running and updating only record the target, so tests count calls through these two vectors.
    void ExecuteTarget(TObject* target) override { Executed.push_back(target); }
    void UpdateTarget(TObject* target) override { Updated.push_back(target); }
};

// A container that records the children it was asked to show.
class TShowingPanel : public TPanel {
public:
    using TPanel::TPanel;
    std::vector<TControl*> Requests;
    // Records the request, then still lets the panel handle it, so showing goes on as it would
    // without the record.
    void ShowControl(TControl* control) override {
        Requests.push_back(control);
        TPanel::ShowControl(control);
    }
};

class ActionsTest : public ::testing::Test {
protected:
    // Every object hangs off owner, so freeing it in TearDown releases the form, the edits, the
    // action and anything a test adds with the same owner.
    void SetUp() override {
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(60, 60, 320, 200);
        first = PlaceControl<TTargetEdit>(owner, form, "First", 10, 10, 120, 21);
        second = PlaceControl<TTargetEdit>(owner, form, "Second", 10, 40, 120, 21);
        action = new TMarkAction(owner);
        action->SetName("Mark");
    }
    // Application is shared by every test, so its hint handler and hint are reset here; messages
    // are pumped after the free so those left by the destroyed windows do not reach the next test.
    void TearDown() override {
        Application->OnHint = nullptr;
        Application->SetHint("");
        TObject::Free(owner);
        Application->ProcessMessages();
    }
    // Pumps after Show so the form's window is up before focus is asked for, then waits for the
    // focus to arrive and fails the test if it never does.
    void ShowAndFocus(TWinControl* control) {
        form->Show();
        Application->ProcessMessages();
        control->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return control->Focused(); }));
    }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TTargetEdit* first = nullptr;
    TTargetEdit* second = nullptr;
    TMarkAction* action = nullptr;
};

// With no OnExecute, Execute updates the action and then runs it on the focused edit, second,
// which is why both vectors hold just second; Update adds another update. Once OnExecute is set,
// the handler runs and Executed stays at one.
TEST_F(ActionsTest, AnActionWithoutHandlerGoesToTheFocusedControlFirst) {
    ShowAndFocus(second);
    // Executing a custom action updates it first.
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(action->Executed, (std::vector<TObject*>{second}));
    EXPECT_EQ(action->Updated, (std::vector<TObject*>{second}));
    EXPECT_TRUE(action->Update());
    EXPECT_EQ(action->Updated.size(), 2u);
    // A handler of its own keeps it from the controls.
    int runs = 0;
    action->OnExecute = [&](TObject*) { ++runs; };
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(action->Executed.size(), 1u);
}

// Trace: the list's handler marks handled only on its first call. Execute 1: the list takes it.
// Execute 2: the list declines and the application takes it. Execute 3: the application handler is
// gone and the list declines, so the action reaches the focused edit, first. Hence four entries in
// seen and one target in Executed.
TEST_F(ActionsTest, ListAndApplicationEventsComeBeforeTheControls) {
    ShowAndFocus(first);
    auto* list = new TActionList(owner);
    action->SetActionList(list);
    std::vector<std::string> seen;
    list->OnExecute = [&](TBasicAction*, bool& handled) {
        seen.push_back("list");
        handled = seen.size() == 1;
    };
    Application->OnActionExecute = [&](TBasicAction*, bool& handled) {
        seen.push_back("application");
        handled = true;
    };
    EXPECT_TRUE(action->Execute());
    EXPECT_TRUE(action->Execute());
    Application->OnActionExecute = nullptr;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(seen, (std::vector<std::string>{"list", "list", "application", "list"}));
    EXPECT_EQ(action->Executed, (std::vector<TObject*>{first}));
    // A disabled action runs nowhere.
    action->SetEnabled(false);
    EXPECT_FALSE(action->Execute());
}

// With "Short|The long hint", the application hint takes the part after the bar, and with no
// OnHint a THintAction carries it to the focused first edit. With OnHint set, moving over first,
// which has no hint, empties Application->Hint(), the handler runs once, and first keeps its old
// ShownHint because no hint action reached it. GetLongHint splits at the first bar only.
TEST_F(ActionsTest, TheApplicationHintReachesTheControlsThroughTheHintAction) {
    ShowAndFocus(first);
    second->SetHint("Short|The long hint");
    second->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Application->Hint(), "The long hint");
    EXPECT_EQ(first->ShownHint, "The long hint");
    // With OnHint assigned the handler takes the hint instead.
    int heard = 0;
    Application->OnHint = [&](TObject*) { ++heard; };
    first->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(Application->Hint(), "");
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(first->ShownHint, "The long hint");
    EXPECT_EQ(GetShortHint("a|b|c"), "a");
    EXPECT_EQ(GetLongHint("a|b|c"), "b|c");
    EXPECT_EQ(GetLongHint("plain"), "plain");
}

// The hint action goes when the hint is shown; an error raised while it is freed reaches the
// code that set the hint.
TEST_F(ActionsTest, AnErrorFreeingTheHintActionReachesTheCaller) {
    // The raiser is given the THintAction class and is registered by FreeNotification on the hint
    // action the application hands out, so it hears when that action is freed; the test expects
    // that to make SetHint throw.
    auto* raiser = new TRaisingOnRemove(owner, THintAction::StaticClass());
    TBasicAction* hintAction = nullptr;
    Application->OnActionExecute = [&](TBasicAction* hint, bool&) {
        hintAction = hint;
        hint->FreeNotification(raiser);
    };
    EXPECT_THROW(Application->SetHint("Shown"), Exception);
    Application->OnActionExecute = nullptr;
    ASSERT_NE(hintAction, nullptr);
    TObject::Free(hintAction);  // the freeing that failed, done now
}

// Assigning the action copies its caption and hint to the edit, and its later Enabled and Visible
// changes follow; over this sequence ActionChanges is expected to hold the action's name twice.
TEST_F(ActionsTest, LinksCarryTheActionToTheControlAndItsActionChange) {
    action->SetCaption("Run");
    action->SetHint("Runs it");
    first->SetAction(action);
    EXPECT_EQ(first->Caption(), "Run");
    EXPECT_EQ(first->Hint(), "Runs it");
    action->SetEnabled(false);
    EXPECT_FALSE(first->Enabled());
    action->SetVisible(false);
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(first->ActionChanges, (std::vector<std::string>{"Mark", "Mark"}));
    // The speed button's link, derived from the control link, adds Checked as Down.
    auto* button = PlaceControl<TSpeedButton>(owner, form, "", 150, 10, 23, 22);
    // Group index 1 with AllowAllUp is the setup under which Down is expected to follow Checked
    // both ways, coming up again when Checked goes back to false.
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    button->SetAction(action);
    action->SetChecked(true);
    EXPECT_TRUE(button->Down());
    action->SetChecked(false);
    EXPECT_FALSE(button->Down());
    // Once unlinked, a later caption change no longer reaches the edit, which keeps "Run".
    first->SetAction(nullptr);
    action->SetCaption("Gone");
    EXPECT_EQ(first->Caption(), "Run");
}

// first is focused when second is clicked: first gets exactly one CM_CANCELMODE naming second, and
// second's MouseDown already sees csLButtonDown, which is cleared once the click is over.
// SendCancelMode(first) on second delivers one message to second naming first.
TEST_F(ActionsTest, PressingAnotherControlSendsCancelModeToTheFocusedOne) {
    ShowAndFocus(first);
    // Cleared so only messages caused by the click below are counted.
    first->CancelSenders.clear();
    PostClick(second->Handle());
    ASSERT_TRUE(PumpUntil([&] { return second->Focused(); }));
    ASSERT_EQ(first->CancelSenders.size(), 1u);
    EXPECT_EQ(first->CancelSenders[0], second);
    EXPECT_TRUE(second->ButtonDownWhilePressed);
    EXPECT_EQ(second->ControlState.count(csLButtonDown), 0u);
    second->SendCancelMode(first);
    ASSERT_EQ(second->CancelSenders.size(), 1u);
    EXPECT_EQ(second->CancelSenders[0], first);
}

// Show goes up one level at a time: the edit asks inner, and inner asks outer for itself, so each
// panel records only its own direct child.
TEST_F(ActionsTest, ShowAsksEveryParentToShowTheControl) {
    auto* outer = PlaceControl<TShowingPanel>(owner, form, "", 0, 80, 200, 100);
    auto* inner = PlaceControl<TShowingPanel>(owner, outer, "", 10, 10, 150, 60);
    auto* edit = PlaceControl<TTestEdit>(owner, inner, "", 5, 5, 80, 21);
    edit->Hide();
    edit->Show();
    EXPECT_TRUE(edit->Visible());
    EXPECT_EQ(inner->Requests, (std::vector<TControl*>{edit}));
    EXPECT_EQ(outer->Requests, (std::vector<TControl*>{inner}));
}

// Worked numbers: the panel is 200 wide without a bevel. left, 30 wide at alLeft, becomes alRight
// at 200-30 = 170. plain, at 40 and 50 wide, moves to 200-40-50 = 110 and is anchored right
// instead of left. With true the flip goes a level down: nested, at 5 and 10 wide inside plain's
// 50, goes to 50-5-10 = 35.
TEST_F(ActionsTest, FlipChildrenMirrorsPositionsAlignmentsAndAnchors) {
    auto* panel = PlaceControl<TPanel>(owner, form, "", 0, 0, 200, 100);
    panel->SetBevelOuter(bvNone);
    auto* left = PlaceControl<TPanel>(owner, panel, "", 0, 0, 30, 100);
    left->SetAlign(alLeft);
    auto* plain = PlaceControl<TPanel>(owner, panel, "", 40, 10, 50, 20);
    auto* nested = PlaceControl<TPanel>(owner, plain, "", 5, 2, 10, 10);
    // Without a bevel plain's client width is its full 50, which the 35 for nested relies on.
    plain->SetBevelOuter(bvNone);
    panel->FlipChildren(true);
    EXPECT_EQ(left->Align(), alRight);
    EXPECT_EQ(left->Left(), 170);
    EXPECT_EQ(plain->Left(), 110);
    EXPECT_EQ(plain->Anchors(), (TAnchors{akRight, akTop}));
    EXPECT_EQ(nested->Left(), 35);
}

}  // namespace
