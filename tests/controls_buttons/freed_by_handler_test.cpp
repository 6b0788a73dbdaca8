// Every control of the library, and the class library's own, leaves itself alone once one of its
// own event handlers freed it: the mouse press, release, double click and click, and the keys.
#include <map>
#include <string>

#include "UiBitBtn.h"
#include "UiBorder.h"
#include "UiCalendar.h"
#include "UiCheckBox.h"
#include "UiCheckGroup.h"
#include "UiCheckList.h"
#include "UiCheckTree.h"
#include "UiColorEdit.h"
#include "UiColorPicker.h"
#include "UiComboBox.h"
#include "UiControlButton.h"
#include "UiDateTimeEdit.h"
#include "UiEdit.h"
#include "UiEditListBox.h"
#include "UiExpandEdit.h"
#include "UiGroupBox.h"
#include "UiLabel.h"
#include "UiListBox.h"
#include "UiListView.h"
#include "UiMemo.h"
#include "UiNumericEdit.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "UiProgressBar.h"
#include "UiRadioGroup.h"
#include "UiRankListBox.h"
#include "UiRapidFireButton.h"
#include "UiShapeButton.h"
#include "UiSizePanel.h"
#include "UiSpinButtons.h"
#include "UiSpinEdit.h"
#include "UiSpinner.h"
#include "UiSplitter.h"
#include "UiTabButtons.h"
#include "UiStatusBar.h"
#include "UiTabControl.h"
#include "UiTimePicker.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "UiToolbarButton.h"
#include "UiTreeView.h"
#include "cl_extctrls.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"
#include "ui_pump.h"
#include "freed_object_guard.h"

namespace {

// Checks that a control freed by one of its own handlers is neither read nor written afterwards by
// the code that ran that handler. The first test crosses the control table with the event table.
// For each pair it makes a fresh control on the fixture's form, installs a handler that sets a
// flag and frees its sender, and sends the Windows messages that should run that handler. A
// TFreedObjectGuard must then report one freeing and no touch. The later tests apply the same
// check to mouse enter and leave, to clicks and spin steps that repeat while a button is held and
// then raise, and to a table of steps, searches, choices and typed keys.
struct ControlKind {
    // Shown in the scoped trace of every case made from this row, so a failure names the control.
    const char* name;
    // Builds the control owned by the form but not yet parented or sized; the test loop parents,
    // places and focuses it.
    std::function<TControl*(TForm*)> make;
    // The mouse reaches children that cover the control, not the control itself.
    bool coveredByChildren = false;
    // Keys never reach the control's handlers.
    bool ignoresKeys = false;
};

// Makes the plain guarded control with the form as owner, for rows that need no setup beyond the
// defaults.
template <class T> TControl* Make(TForm* form) { return new TGuarded<T>(form); }

// A label dragged by itself: its press starts a drag unless the press freed it.
TControl* MakeDraggedLabel(TForm* form) {
    // Owned by the form so the form frees it if a case never does.
    auto* label = new TGuarded<TLabel>(form);
    label->SetCaption("Drag me");
    // Automatic drag mode is what makes the press take the drag path that must notice the label
    // was freed.
    label->SetDragMode(dmAutomatic);
    return label;
}

// Without its "More colors" button, whose press opens the colour dialog.
TControl* MakeColorPicker(TForm* form) {
    auto* picker = new TGuarded<TUiColorPicker>(form);
    // Turning the custom colour button off keeps a press at the test point from opening a modal
    // dialog, which would block the message sequence.
    picker->SetShowCustomColor(false);
    return picker;
}

// Rows with a third value true skip the mouse events, and rows with a fourth value true skip the
// key events; all others take part in every event row.
const ControlKind Controls[] = {
    {"TUiButton", Make<TUiButton>},
    {"TUiBitBtn", Make<TUiBitBtn>},
    {"TUiMenuButton", Make<TUiMenuButton>},
    {"TUiCheckBox", Make<TUiCheckBox>},
    {"TUiRadioButton", Make<TUiRadioButton>},
    {"TUiToolButton", Make<TUiToolButton>},
    {"TUiToolbarButton", Make<TUiToolbarButton>},
    {"TUiMenuToolbarButton", Make<TUiMenuToolbarButton>},
    {"TUiControlButton", Make<TUiControlButton>},
    {"TUiShapeButton", Make<TUiShapeButton>},
    {"TUiColorPicker", MakeColorPicker},
    {"TUiLabel", Make<TUiLabel>},
    {"TUiBorder", Make<TUiBorder>},
    {"TUiProgressBar", Make<TUiProgressBar>},
    {"TUiEdit", Make<TUiEdit>},
    {"TUiMemo", Make<TUiMemo>},
    {"TUiSpinEdit", Make<TUiSpinEdit>},
    {"TUiSpinButtons", Make<TUiSpinButtons>, true},
    {"TUiSpinner", Make<TUiSpinner>},
    {"TUiRapidFireButton", Make<TUiRapidFireButton>},
    {"TUiDateTimeEdit", Make<TUiDateTimeEdit>},
    {"TUiColorEdit", Make<TUiColorEdit>, false, true},
    {"TUiComboBox", Make<TUiComboBox>},
    {"TUiListBox", Make<TUiListBox>},
    {"TUiCheckList", Make<TUiCheckList>},
    {"TUiRankListBox", Make<TUiRankListBox>},
    {"TUiEditListBox", Make<TUiEditListBox>},
    {"TUiCalendar", Make<TUiCalendar>},
    {"TUiTimePicker", Make<TUiTimePicker>},
    {"TUiTreeView", Make<TUiTreeView>},
    {"TUiCheckTree", Make<TUiCheckTree>},
    {"TUiListView", Make<TUiListView>},
    {"TUiPanel", Make<TUiPanel>},
    {"TUiGroupBox", Make<TUiGroupBox>},
    {"TUiRadioGroup", Make<TUiRadioGroup>},
    {"TUiCheckGroup", Make<TUiCheckGroup>},
    {"TUiToolbar", Make<TUiToolbar>},
    {"TUiStatusBar", Make<TUiStatusBar>},
    {"TUiSplitter", Make<TUiSplitter>},
    {"TUiSizePanel", Make<TUiSizePanel>},
    {"TUiTabControl", Make<TUiTabControl>},
    {"TUiPageControl", Make<TUiPageControl>},
    {"TSpeedButton", Make<TSpeedButton>},
    {"TLabel dragged", MakeDraggedLabel},
    {"TButton", Make<TButton>},
    {"TCheckBox", Make<TCheckBox>},
    {"TListBox", Make<TListBox>},
    {"TEdit", Make<TEdit>},
};

// One event: `arm` makes the handler that frees the control, `fire` sends what runs it.
struct EventKind {
    // Used in the scoped trace and as the key of the per-event run count.
    const char* name;
    // Installs the freeing handler, passed as a notify event, on the event property this row
    // tests, adapting it to that property's signature.
    std::function<void(TControl*, const TNotifyEvent&)> arm;
    // Sends the message sequence that should end in the handler; after the handler runs, nothing
    // more may be sent to the freed control.
    std::function<void(TControl*)> fire;
    // True for keyboard rows, which run only on windowed controls that accept keys; false for
    // mouse rows, which skip controls covered by their children.
    bool key;
    // Run by some controls only: a press in the corner of a list does not click, say.
    bool optional = false;
};

// Client point (5, 5), packed as x in the low word and y in the high word; it lies inside the 160
// by 80 bounds the loop gives each control.
const LPARAM Inside = MAKELPARAM(5, 5);

// A left press with the left button flag set, sent synchronously with Perform so the handler has
// run by the time this returns.
void Press(TControl* control) { control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Inside); }
// Press then release at the same point; the release goes out even if the press freed the control,
// so rows that use this must free only on the release or later.
void PressAndRelease(TControl* control) {
    Press(control);
    control->Perform(WM_LBUTTONUP, 0, Inside);
}

TKeyEvent FreeOnKey(const TNotifyEvent& free) {
    // Adapts a notify handler to the key event signature; the key code and shift state are
    // ignored, and only the sender is passed on to be freed.
    return [free](TObject* sender, uint16_t&, TShiftState) { free(sender); };
}

// Each row arms one handler and fires one sequence; the loop crosses every row with every control
// kind.
const EventKind Events[] = {
    {"mouse down",
     [](TControl* c, const TNotifyEvent& free) {
         // A double click message also counts as a press, so this row checks the press handler
         // reached that way.
         c->OnMouseDown = [free](TObject* s, TMouseButton, TShiftState, int, int) { free(s); };
     },
     Press, false},
    {"double click's press",
     [](TControl* c, const TNotifyEvent& free) {
         // Same handler as the plain press row, but reached by a double click message instead of a
         // button down.
         c->OnMouseDown = [free](TObject* s, TMouseButton, TShiftState, int, int) { free(s); };
     },
     [](TControl* c) { c->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, Inside); }, false},
    {"mouse up",
     [](TControl* c, const TNotifyEvent& free) {
         // The press runs first and must leave the control alive; only the release's handler frees
         // it.
         c->OnMouseUp = [free](TObject* s, TMouseButton, TShiftState, int, int) { free(s); };
     },
     PressAndRelease, false},
    {"click",
     [](TControl* c, const TNotifyEvent& free) { c->OnClick = free; }, PressAndRelease, false,
     true},
    {"double click",
     [](TControl* c, const TNotifyEvent& free) { c->OnDblClick = free; },
     [](TControl* c) {
         // The second press frees the control: nothing is sent to it after.
         PressAndRelease(c);
         // Windows sends down, up, double click, up for a double click; the final release is left
         // out because the control is already gone by then.
         c->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, Inside);
     },
     false, true},
    {"key down",
     [](TControl* c, const TNotifyEvent& free) {
         // The cast holds because the loop skips key rows for controls that are not windowed.
         static_cast<TWinControl*>(c)->OnKeyDown = FreeOnKey(free);
     },
     [](TControl* c) { c->Perform(WM_KEYDOWN, VK_SPACE, 1); }, true},
    {"key up",
     [](TControl* c, const TNotifyEvent& free) {
         static_cast<TWinControl*>(c)->OnKeyUp = FreeOnKey(free);
     },
     [](TControl* c) {
         c->Perform(WM_KEYDOWN, VK_SPACE, 1);
         // The release's lParam has repeat count 1 with bits 30 and 31 set, as Windows gives a key
         // being let go.
         c->Perform(WM_KEYUP, VK_SPACE, 0xC0000001);
     },
     true},
    {"key press",
     [](TControl* c, const TNotifyEvent& free) {
         // Enter is typed as a character, so the key press handler receives a carriage return.
         static_cast<TWinControl*>(c)->OnKeyPress = [free](TObject* s, char&) { free(s); };
     },
     [](TControl* c) { c->Perform(WM_CHAR, '\r', 1); }, true},
};

class FreedByHandlerTest : public FormTest {
protected:
    // The rows send their mouse messages straight to the control, so the real pointer, which an
    // earlier program may have left anywhere, is parked off the form: a hit test under it would
    // turn a colour edit's press into its drop-down.
    void SetUp() override {
        // The base set-up runs first, since it provides the form used below.
        FormTest::SetUp();
        // A point 40 pixels past the bottom right corner of the client area, turned into screen
        // coordinates for SetCursorPos.
        const TPoint away =
            form->ClientToScreen(TPoint(form->ClientWidth() + 40, form->ClientHeight() + 40));
        SetCursorPos(away.X, away.Y);
        // Handles the mouse move messages the cursor jump causes before any case begins.
        Application->ProcessMessages();
    }
    void TearDown() override {
        // A press that freed its control may leave the mouse captured; releasing it here keeps the
        // capture from carrying into the next test.
        ReleaseCapture();
        FormTest::TearDown();
    }
};

TEST_F(FreedByHandlerTest, AControlFreedByItsOwnEventIsLeftAlone) {
    // Counts, per event name, the cases in which the handler actually ran, so the optional rows
    // can be checked against a floor at the end.
    std::map<std::string, int> ran;
    for (const EventKind& event : Events) {
        for (const ControlKind& kind : Controls) {
            SCOPED_TRACE(std::string(kind.name) + ", " + event.name);
            TControl* control = kind.make(form);
            // Computed before parenting, because whether a control is windowed decides both which
            // rows apply to it and whether it can take the focus.
            const bool windowed = dynamic_cast<TWinControl*>(control) != nullptr;
            // Key rows skip controls that are not windowed or that ignore keys, and mouse rows
            // skip controls covered by their children; the skipped control is freed at once so it
            // is not left on the form.
            if (event.key ? !windowed || kind.ignoresKeys : kind.coveredByChildren) {
                control->Free();
                continue;
            }
            control->SetParent(form);
            // Placed at (10, 10) with a size of 160 by 80, large enough to contain the test point.
            control->SetBounds(10, 10, 160, 80);
            // Lets the control create its window and finish any sizing or painting before the
            // guard starts watching.
            Application->ProcessMessages();
            // Focused only when possible; key messages go to the control with Perform either way,
            // but some controls act on keys only while focused.
            if (windowed && static_cast<TWinControl*>(control)->CanFocus())
                static_cast<TWinControl*>(control)->SetFocus();
            bool freed = false;
            // The handler frees the sender it is given rather than the captured control, so it
            // frees whatever object the library passed as sender.
            event.arm(control, [&freed](TObject* sender) {
                freed = true;
                sender->Free();
            });
            {
                // Scoped so the guard's counts cover only the firing and end before the capture is
                // released and the queue is pumped.
                TFreedObjectGuard guard;
                try {
                    // A std::exception that escapes the firing is recorded as a failure, and the
                    // checks below still run.
                    event.fire(control);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "raised " << e.what();
                }
                if (!freed) {
                    // An optional row that did not run is not a failure; the control was not
                    // freed, so it is freed here and the guard records that freeing too.
                    if (!event.optional) ADD_FAILURE() << "the handler did not run";
                    control->Free();
                    continue;
                }
                // The run count goes up only when the handler ran, which is what the floors at the
                // end measure.
                ++ran[event.name];
                // The freeing done by the handler must be the only freeing seen while the sequence
                // ran.
                EXPECT_EQ(guard.Freed(), 1);
                EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
            }
            // Clears any capture the freed control took on its press before the next control is
            // made.
            ReleaseCapture();
            // Drains messages the freeing left queued, such as repaints of the form, so they fall
            // outside the next case's guard.
            Application->ProcessMessages();
        }
    }
    // Click and double click are optional per control, so these floors keep them from passing with
    // no control running them.
    EXPECT_GE(ran["click"], 20);
    EXPECT_GE(ran["double click"], 10);
}

// Adds enter and leave handlers to a guarded control; a null handler leaves that event without
// one.
template <class T>
TControl* WithEnterLeave(TForm* form, const TNotifyEvent& enter, const TNotifyEvent& leave) {
    auto* control = new TGuarded<T>(form);
    control->OnMouseEnter = enter;
    control->OnMouseLeave = leave;
    return control;
}

// The mouse entering or leaving: the handler that frees the control is the last thing done.
TEST_F(FreedByHandlerTest, AControlFreedByItsMouseEnterOrLeaveIsLeftAlone) {
    // Each kind builds a control with the given enter and leave handlers, so each case installs
    // only the one it tests.
    const struct {
        const char* name;
        std::function<TControl*(TForm*, const TNotifyEvent&, const TNotifyEvent&)> make;
    } kinds[] = {
        {"TUiButton", WithEnterLeave<TUiButton>},
        {"TUiToolButton", WithEnterLeave<TUiToolButton>},
        {"TUiToolbarButton", WithEnterLeave<TUiToolbarButton>},
        {"TUiControlButton", WithEnterLeave<TUiControlButton>},
        {"TUiEdit", WithEnterLeave<TUiEdit>},
        {"TUiListBox", WithEnterLeave<TUiListBox>},
        {"TUiLabel", WithEnterLeave<TUiLabel>},
        {"TUiColorPicker", WithEnterLeave<TUiColorPicker>},
    };
    // Every kind is tried with both messages, and each attempt makes a new control because the
    // previous one was freed.
    for (const auto& kind : kinds) {
        for (const UINT message : {CM_MOUSEENTER, CM_MOUSELEAVE}) {
            SCOPED_TRACE(std::string(kind.name) + (message == CM_MOUSEENTER ? " enter" : " leave"));
            bool freed = false;
            const TNotifyEvent free = [&freed](TObject* sender) {
                freed = true;
                sender->Free();
            };
            // Only the handler matching the message being sent is installed; the other is null so
            // it cannot free the control first.
            TControl* control = kind.make(form, message == CM_MOUSEENTER ? free : nullptr,
                                          message == CM_MOUSELEAVE ? free : nullptr);
            control->SetParent(form);
            // A smaller box than the first test uses, but it still contains the test point.
            control->SetBounds(10, 10, 80, 25);
            Application->ProcessMessages();
            TFreedObjectGuard guard;
            // The enter or leave message is sent straight to the control with no pointer movement,
            // so this message alone runs the handler.
            control->Perform(message);
            // Stops this test if the handler did not run, since the control would then still be
            // alive and the touch check below would mean nothing.
            ASSERT_TRUE(freed);
            EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
        }
    }
}

// A click that a held button repeats, whose handler frees the button and then raises: the
// error is reported without the freed button as its sender, and nothing touches the button.
TEST_F(FreedByHandlerTest, ARepeatedClickThatFreesItsButtonAndRaisesLeavesItAlone) {
    // Each builder installs the freeing and raising handler on the click or clicks that repeat
    // while the button is held.
    const struct {
        const char* name;
        std::function<TControl*(TForm*, const TNotifyEvent&)> make;
    } kinds[] = {
        {"TUiControlButton",
         [](TForm* f, const TNotifyEvent& click) -> TControl* {
             auto* c = new TGuarded<TUiControlButton>(f);
             // Repeating has to be switched on for this button; the other two kinds are built
             // without such a setting.
             c->SetRepeatClicks(true);
             c->OnClick = click;
             return c;
         }},
        {"TUiRapidFireButton",
         [](TForm* f, const TNotifyEvent& click) -> TControl* {
             auto* c = new TGuarded<TUiRapidFireButton>(f);
             c->OnClick = click;
             return c;
         }},
        {"TUiTabScroller",
         [](TForm* f, const TNotifyEvent& click) -> TControl* {
             auto* c = new TGuarded<TUiTabScroller>(f);
             // Both scroll directions get the handler, so whichever half the press lands on, the
             // click that frees is the one under test.
             c->OnUpRightClick = click;
             c->OnDownLeftClick = click;
             return c;
         }},
    };
    // Records the sender of each exception reported to the application while a case runs.
    std::vector<TObject*> senders;
    // Installed for the whole loop and cleared after it, so the raised exception is reported here
    // rather than by the default handler.
    Application->OnException = [&senders](TObject* sender, Exception*) {
        senders.push_back(sender);
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        bool freed = false;
        // The handler frees the button and then throws, so the code that repeats the click meets
        // both a freed sender and an exception.
        TControl* control = kind.make(form, [&freed](TObject* sender) {
            freed = true;
            sender->Free();
            throw Exception("Stopped");
        });
        control->SetParent(form);
        control->SetBounds(10, 10, 40, 20);
        Application->ProcessMessages();
        // Drops any reports from making and showing the control, so only the repeated click's
        // report is compared.
        senders.clear();
        TFreedObjectGuard guard;
        // Only the press is sent; the click the test waits for has to come from the button
        // repeating while held.
        control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, Inside);
        // Pumps messages until the flag is set or the 15000 limit passes, failing the case if the
        // repeat never ran.
        EXPECT_TRUE(PumpUntil([&] { return freed; }, 15000)) << "the repeated click ran";
        // One more pump lets anything the repeat queued after the handler run inside the guard's
        // scope.
        Application->ProcessMessages();
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed button";
        // Exactly one report is expected, and its sender must be null, not the freed button.
        EXPECT_EQ(senders, std::vector<TObject*>{nullptr});
        // The freed button may have left the mouse captured, so the capture is released before the
        // next kind.
        ReleaseCapture();
    }
    Application->OnException = nullptr;
}

TUiSpinner* Spinner(TForm* form) {
    // Placed on the form at 160 by 24 and given a value of 50 before any case installs a handler.
    auto* spinner = Placed<TUiSpinner>(form, 160, 24);
    spinner->SetValue(50);
    return spinner;
}

TUiComboBox* Combo(TForm* form, TComboBoxStyle style, std::initializer_list<const char*> items) {
    auto* combo = Placed<TUiComboBox>(form, 150, 21);
    combo->SetStyle(style);
    for (const char* item : items) combo->Items()->Add(item);
    // Some cases type keys that match no item, so the combo is built with its beep on invalid keys
    // turned off.
    combo->SetBeepOnInvalidKey(false);
    return combo;
}

TUiListBox* List(TForm* form) {
    // Two items, so typing 'b' has an item to find other than the first.
    auto* list = Placed<TUiListBox>(form, 150, 80);
    list->Items()->Add("a");
    list->Items()->Add("b");
    return list;
}

// A typed character with repeat count 1, sent synchronously to the control itself.
void Char(TWinControl* control, char key) { control->Perform(WM_CHAR, key, 1); }
// A combo that accepts typing receives it in its own edit window, so the character is sent to that
// window's handle instead of the combo.
void EditChar(TUiComboBox* combo, char key) { SendMessageA(combo->EditHandle(), WM_CHAR, key, 1); }
void KeyUp(TWinControl* control) { control->Perform(WM_KEYDOWN, VK_UP, 1); }
void WheelDown(TControl* control) {
    // Windows gives the wheel message's position in screen coordinates, so the client point (60,
    // 5) is converted first.
    const TPoint at = control->ClientToScreen(TPoint(60, 5));
    // A negative delta of one notch is a single step of the wheel toward the user, a step down.
    control->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                     MAKELPARAM(at.X, at.Y));
}
// The press may already free the control (a button that clicks on its press).
void ClickAt(TControl* control, int x, int y) {
    // Watches the control's lifetime across the press, since the release must not go to a control
    // the press already freed.
    const TLifeline::TWatch watch = control->Watch();
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    if (!watch.Ended()) control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// An edit beside the controls of the table, to take the focus away from them.
void PlaceElsewhere(TForm* form) { Placed<TUiEdit>(form, 40, 21)->SetLeft(200); }
// Focuses the sibling edit placed by PlaceElsewhere, so that focusing the control afterwards fires
// its enter handler again; without such an edit nothing changes.
void FocusElsewhere(TWinControl* control) {
    TWinControl* parent = control->Parent();
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TUiEdit*>(parent->Controls(i)))
            if (other != control && other->Left() == 200) return other->SetFocus();
}

// A step of a spin control, a search, a choice or a typed character whose handler frees the
// control: nothing reads or writes the control after.
TEST_F(FreedByHandlerTest, AControlFreedByAStepASearchOrAChoiceIsLeftAlone) {
    using Free = TNotifyEvent;
    // Installs the freeing handler as a key press handler, ignoring the character.
    auto onKeyPress = [](TWinControl* c, const Free& free) {
        c->OnKeyPress = [free](TObject* s, char&) { free(s); };
    };
    // The table focuses each control before firing: a focus handler frees only once fired.
    bool armed = false;
    // Clears the flag when the case's control is built, and returns a handler that frees only once
    // the fire step has set the flag again.
    auto whenArmed = [&armed](const Free& free) -> Free {
        armed = false;
        return [&armed, free](TObject* s) { if (armed) free(s); };
    };
    // Sets the flag and then sends the focus message, so only the firing message can free the
    // control.
    auto armedPerform = [&armed](UINT message) {
        return [&armed, message](TWinControl* c) {
            armed = true;
            c->Perform(message);
        };
    };
    const struct {
        const char* name;
        // The control, shown, with `free` as the handler under test.
        std::function<TWinControl*(TForm*, const Free&)> make;
        // Fire runs after the loop has focused the control and pumped its messages, so each case
        // starts from a focused, shown control.
        std::function<void(TWinControl*)> fire;
    } cases[] = {
        {"spinner, Up, OnChange",
         [](TForm* f, const Free& free) {
             // The handler is installed after the spinner is set up, so setting its value does not
             // run it.
             auto* c = Spinner(f);
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { KeyUp(c); }},
        {"spinner, release over plus, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { ClickAt(c, 150, 5); }},
        {"spinner, release over plus, OnIncrement",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnIncrement = [free](TObject* s, int) { free(s); };
             return c;
         },
         [](TWinControl* c) { ClickAt(c, 150, 5); }},
        {"spinner, wheel, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnChange = free;
             return c;
         },
         WheelDown},
        {"spinner, wheel, OnMouseWheelDown",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnMouseWheelDown = [free](TObject* s, TShiftState, TPoint, bool&) { free(s); };
             return c;
         },
         WheelDown},
        {"spinner, wheel, OnMouseWheel",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnMouseWheel = [free](TObject* s, TShiftState, int, TPoint, bool&) { free(s); };
             return c;
         },
         WheelDown},
        {"spinner, Up, OnChanging that leaves the change allowed",
         [](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnChanging = [free](TObject* s, int, bool&) { free(s); };
             return c;
         },
         [](TWinControl* c) { KeyUp(c); }},
        {"spinner, entered, OnEnter",
         [&](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnEnter = whenArmed(free);
             return c;
         },
         armedPerform(CM_ENTER)},
        {"spinner, left, OnExit",
         [&](TForm* f, const Free& free) {
             auto* c = Spinner(f);
             c->OnExit = whenArmed(free);
             return c;
         },
         armedPerform(CM_EXIT)},
        {"spin edit, Up, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { KeyUp(c); }},
        {"spin edit, Up on an empty text, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             // Clearing the text makes the Up key step from an empty text instead of a number.
             c->SetText("");
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { KeyUp(c); }},
        {"spin edit, Up, OnChanging",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->OnChanging = [free](TObject* s, Extended, bool&) { free(s); };
             return c;
         },
         [](TWinControl* c) { KeyUp(c); }},
        {"spin edit, up button, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { ClickAt(static_cast<TUiSpinEdit*>(c)->GetButton(sbUp), 3, 3); }},
        {"spin edit, wheel, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             // Given a value before the handler goes in, so the wheel step starts from a number
             // and the setup does not run the handler.
             c->SetValue(50);
             c->OnChange = free;
             return c;
         },
         WheelDown},
        {"numeric edit, left out of range, OnRangeError",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             // With a maximum of 10, the text 15 is out of range when the edit is left.
             c->SetMax(10);
             c->SetText("15");
             c->OnRangeError = [free](TObject* s, Extended, Extended, bool&) { free(s); };
             return c;
         },
         [](TWinControl* c) { c->Perform(CM_EXIT); }},
        {"numeric edit, left out of range, OnRangeError that also raises",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             c->SetMax(10);
             c->SetText("15");
             // Frees the edit and then throws; the loop adds a failure if a std::exception escapes
             // the firing.
             c->OnRangeError = [free](TObject* s, Extended, Extended, bool&) {
                 free(s);
                 throw Exception("refused");
             };
             return c;
         },
         [](TWinControl* c) { c->Perform(CM_EXIT); }},
        {"numeric edit, left with its text formatted, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             c->SetAllowBlank(true);  // entering leaves the text as typed
             c->SetText("1234");
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { c->Perform(CM_EXIT); }},
        {"numeric edit, entered with its text formatted, OnChange",
         [&](TForm* f, const Free& free) {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             c->OnChange = whenArmed(free);
             return c;
         },
         [&armed](TWinControl* c) {
             // The text is set before arming, so a change handler run by SetText does nothing and
             // only the enter can free.
             static_cast<TUiNumericEdit*>(c)->SetText("1234");
             armed = true;
             c->Perform(CM_ENTER);
         }},
        {"expanding edit, right click that focuses it, OnEnter",
         [&](TForm* f, const Free& free) {
             PlaceElsewhere(f);
             auto* c = Placed<TUiExpandEdit>(f, 80, 21);
             // The expanding edit is set to expand on a right click, so the release of that click
             // both expands and focuses it.
             c->SetExpandOn(etMouseButton2Click);
             c->SetExpandedWidth(150);
             c->OnEnter = whenArmed(free);
             return c;
         },
         [&armed](TWinControl* c) {
             // The focus is moved away first, so the focus the right click gives the edit fires
             // its enter handler again.
             FocusElsewhere(c);
             armed = true;
             c->Perform(WM_RBUTTONUP, 0, Inside);
         }},
        {"spin edit, press on a button that focuses it, OnEnter",
         [&](TForm* f, const Free& free) {
             PlaceElsewhere(f);
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->OnEnter = whenArmed(free);
             return c;
         },
         [&armed](TWinControl* c) {
             FocusElsewhere(c);
             armed = true;
             // The press on the up button is what moves the focus back into the spin edit; no
             // release is sent.
             static_cast<TUiSpinEdit*>(c)->GetButton(sbUp)->Perform(WM_LBUTTONDOWN, MK_LBUTTON,
                                                                    MAKELPARAM(3, 3));
         }},
        {"colour edit, focused, OnEnter",
         [&](TForm* f, const Free& free) {
             PlaceElsewhere(f);
             auto* c = Placed<TUiColorEdit>(f, 80, 21);
             c->OnEnter = whenArmed(free);
             return c;
         },
         [&armed](TWinControl* c) {
             FocusElsewhere(c);
             armed = true;
             // Focusing the colour edit after the other edit took the focus is what fires its
             // enter handler.
             c->SetFocus();
         }},
        {"combo box list, typed letter, OnClick",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnClick = free;
             return c;
         },
         [](TWinControl* c) { Char(c, 'b'); }},
        {"combo box list, typed letter, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { Char(c, 'b'); }},
        {"combo box list, typed letter, OnKeyPress",
         [&](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             onKeyPress(c, free);
             return c;
         },
         [](TWinControl* c) { Char(c, 'b'); }},
        {"combo box list, Backspace, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             // A 'b' typed before the handler is installed selects something for the Backspace to
             // change.
             Char(c, 'b');
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { Char(c, '\b'); }},
        {"combo box list, Escape, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { Char(c, '\x1b'); }},
        {"combo box, wheel, OnClick",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnClick = free;
             return c;
         },
         WheelDown},
        {"combo box, wheel, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnChange = free;
             return c;
         },
         WheelDown},
        {"combo box, choice from the list, OnSelect",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnSelect = free;
             return c;
         },
         [](TWinControl* c) {
             // The index is set directly, and then the selection change notice is sent in the form
             // the combo receives it through its parent, so only the notice runs OnSelect.
             static_cast<TUiComboBox*>(c)->SetItemIndex(1);
             c->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
         }},
        {"combo box, F4, OnDropDown",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDownList, {"a", "b"});
             c->OnDropDown = free;
             return c;
         },
         [](TWinControl* c) { c->Perform(WM_KEYDOWN, VK_F4, 1); }},
        {"combo box edit, typed letter, OnChange",
         [](TForm* f, const Free& free) {
             // A one-item list whose item starts with the letter the cases type.
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), 'a'); }},
        {"combo box edit, typed letter, OnKeyPress",
         [&](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             onKeyPress(c, free);
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), 'a'); }},
        {"combo box edit, typed letter, OnMatch",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             c->OnMatch = free;
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), 'a'); }},
        {"combo box edit, unlisted letter, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             c->OnChange = free;
             // 'z' starts no item, so this checks the change handler when the typing finds no
             // match.
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), 'z'); }},
        {"combo box edit, Backspace, OnChange",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             // A letter typed before the handler is installed, so the Backspace has a character to
             // remove.
             EditChar(c, 'a');
             c->OnChange = free;
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), '\b'); }},
        {"combo box edit, Escape, OnClick",
         [](TForm* f, const Free& free) {
             auto* c = Combo(f, csDropDown, {"Abcdef"});
             c->OnClick = free;
             return c;
         },
         [](TWinControl* c) { EditChar(static_cast<TUiComboBox*>(c), '\x1b'); }},
        {"list box, typed letter, OnKeyPress",
         [&](TForm* f, const Free& free) {
             auto* c = List(f);
             onKeyPress(c, free);
             return c;
         },
         [](TWinControl* c) { Char(c, 'b'); }},
        {"list box, typed letter, OnMatch",
         [](TForm* f, const Free& free) {
             auto* c = List(f);
             c->OnMatch = free;
             return c;
         },
         [](TWinControl* c) { Char(c, 'b'); }},
        {"list box, Enter, OnKeyPress",
         [&](TForm* f, const Free& free) {
             auto* c = List(f);
             onKeyPress(c, free);
             return c;
         },
         [](TWinControl* c) { Char(c, '\r'); }},
        {"list box, mouse move, OnMouseMove",
         [](TForm* f, const Free& free) {
             auto* c = List(f);
             c->OnMouseMove = [free](TObject* s, TShiftState, int, int) { free(s); };
             return c;
         },
         [](TWinControl* c) { c->Perform(WM_MOUSEMOVE, 0, Inside); }},
    };
    // Each case makes its own control because the previous case freed its one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool freed = false;
        // The handler frees the sender it is given, which the guard below then counts.
        TWinControl* control = c.make(form, [&freed](TObject* sender) {
            freed = true;
            sender->Free();
        });
        // Lets the new control create its window and settle before it is focused.
        Application->ProcessMessages();
        // Focus comes before the guard, so enter handlers fired by this focus are still unarmed
        // and free nothing.
        control->SetFocus();
        Application->ProcessMessages();
        TFreedObjectGuard guard;
        try {
            c.fire(control);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
        if (!freed) {
            // Unlike the first test's table, every case here must run its handler; the control
            // left alive is freed so the loop can go on.
            ADD_FAILURE() << "the handler did not run";
            control->Free();
            continue;
        }
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
        // Drains what the freeing left queued before the next case's control is made.
        Application->ProcessMessages();
    }
}

// The spinner's held button steps by a timer: a step whose handler frees the spinner and raises
// is reported, and nothing touches the spinner after.
TEST_F(FreedByHandlerTest, ARepeatedStepThatFreesTheSpinnerAndRaisesLeavesItAlone) {
    // The spinner is made with its value at 50 before the handler is installed.
    TUiSpinner* spinner = Spinner(form);
    Application->ProcessMessages();
    bool freed = false;
    // Frees the spinner and throws on the first step, so the timer that repeats the step meets
    // both a freed spinner and an exception.
    spinner->OnChange = [&freed](TObject* sender) {
        freed = true;
        sender->Free();
        throw Exception("Stopped");
    };
    // The real pointer is put over the pressed point, (5, 5) of the spinner, so a hit test under
    // the pointer finds the part that is held.
    const TPoint minus = spinner->ClientToScreen(TPoint(5, 5));
    SetCursorPos(minus.X, minus.Y);
    int reported = 0;
    // Counts reports of the raised exception instead of showing them; cleared again after the
    // guard's scope.
    Application->OnException = [&reported](TObject*, Exception*) { ++reported; };
    {
        TFreedObjectGuard guard;
        // Only the press is sent; the step that frees has to come from the held button repeating.
        spinner->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_TRUE(PumpUntil([&] { return freed; }, 15000)) << "the held button stepped";
        Application->ProcessMessages();
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed spinner";
    }
    Application->OnException = nullptr;
    // Exactly one report: the exception from the single step that freed the spinner.
    EXPECT_EQ(reported, 1);
    // The freed spinner may have left the mouse captured, so the capture is released.
    ReleaseCapture();
}

}  // namespace
