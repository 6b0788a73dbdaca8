// The colour edit: its swatch, the keys and clicks it ignores, and the colour picker it drops
// down, with a choice or a cancel.
#include "UiColorEdit.h"
#include "UiColorPicker.h"
#include "../controls_edits/edit_fixture.h"
#include "raising_on_remove.h"

namespace {

// Callback for EnumThreadWindows. It skips windows that have no control, are hidden, are not of
// class "TUiPopup", or have no children. On the first match it stores the popup's first child,
// cast to a picker, and returns FALSE to stop the enumeration.
BOOL CALLBACK FindPickerPopup(HWND window, LPARAM found) {
    TWinControl* control = FindControl(window);
    if (!control || !IsWindowVisible(window) || control->ClassName() != "TUiPopup" ||
        control->ControlCount() == 0)
        return TRUE;
    *reinterpret_cast<TUiColorPicker**>(found) = dynamic_cast<TUiColorPicker*>(control->Controls(0));
    return FALSE;
}

// Looks only at this thread's windows and returns null when no visible popup is up.
TUiColorPicker* PoppedUpPicker() {
    TUiColorPicker* picker = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPickerPopup, reinterpret_cast<LPARAM>(&picker));
    return picker;
}

class ColorEditTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Add<TUiColorEdit>(10, 10, 80, 21);
        edit->OnDropDown = [this](TObject*) { events += "drop "; };
        edit->OnCloseUp = [this](TObject*) { events += "close "; };
        edit->OnChange = [this](TObject*) { events += "change "; };
        // A thread timer with no window posts WM_TIMER every 100 ms, so messages keep arriving and
        // the idle handler set in DropWith runs again while the popup waits.
        timer = SetTimer(nullptr, 0, 100, nullptr);
        Pump();
    }
    void TearDown() override {
        KillTimer(nullptr, timer);
        // Cleared here as well, so no idle handler can outlive the test.
        Application->OnIdle = nullptr;
        EditFormTest::TearDown();
    }
    // Opens the picker with `open` and runs `step` on it once.
    void DropWith(std::function<void()> open, std::function<void(TUiColorPicker*)> step) {
        // `done` and `start` are captured by reference, so the handler must be removed before this
        // frame returns.
        bool done = false;
        const DWORD start = GetTickCount();
        Application->OnIdle = [&](TObject*, bool&) {
            TUiColorPicker* picker = PoppedUpPicker();
            if (!picker) return;
            // `step` runs once, on the first idle pass that finds a visible picker. Later passes
            // only watch for a popup that stays up more than 30 seconds, and close it with Escape.
            if (!done) {
                done = true;
                step(picker);
            } else if (GetTickCount() - start > 30000) {
                ADD_FAILURE() << "the popup did not end";
                PostKey(GetFocus(), VK_ESCAPE);
            }
        };
        open();
        // Waits for both the step and the popup's closing, so the close-up events have fired
        // before the caller checks them.
        PumpUntil([&] { return done && !PoppedUpPicker(); });
        Application->OnIdle = nullptr;
        EXPECT_TRUE(done) << "no picker dropped down";
    }
    void ClickEdit() {
        POINT screen = {20, 10};
        ClientToScreen(edit->Handle(), &screen);
        // WM_NCHITTEST takes screen coordinates, so the client point (20, 10) is converted first.
        edit->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        PostClick(edit->Handle(), 20, 10);
        Pump();
    }

    TUiColorEdit* edit = nullptr;
    std::string events;
    UINT_PTR timer = 0;
};

TEST_F(ColorEditTest, AClickedCellIsChosen) {
    TColor offered = clNone;
    DropWith([&] { ClickEdit(); },
             [&](TUiColorPicker* picker) {
                 const TRect cell = picker->GetCellRect(3);
                 // Selecting index 3 only reveals its colour. The selection is then reset to -1 so
                 // that only the click can choose it.
                 picker->SetSelColorIndex(3);
                 offered = picker->SelectedColor();
                 picker->SetSelColorIndex(-1);
                 // The click lands 2 pixels inside the cell. The cell rectangle is relative to the
                 // picker, so it is offset by the picker's position within the popup.
                 PostClick(picker->Parent()->Handle(), picker->Left() + cell.Left + 2,
                           picker->Top() + cell.Top + 2);
             });
    EXPECT_NE(offered, clNone);
    EXPECT_EQ(edit->SelectedColor(), offered);
    // The change event fires before the close-up.
    EXPECT_EQ(events, "drop change close ");
    const WindowShot shot(edit);
    EXPECT_EQ(shot.At(40, 12), ColorToRGB(offered)) << "the swatch shows the colour";
}

TEST_F(ColorEditTest, ACancelLeavesTheColourAndFiresNoChange) {
    edit->SetSelectedColor(clRed);
    DropWith([&] {
                 Focus(edit);
                 Key(edit, VK_DOWN, true);
             },
             [](TUiColorPicker* picker) {
                 // The picker opens with the edit's current colour already selected.
                 EXPECT_EQ(picker->SelectedColor(), clRed);
                 PostKey(GetFocus(), VK_ESCAPE);
             });
    EXPECT_EQ(edit->SelectedColor(), clRed);
    EXPECT_EQ(events, "drop close ");
}

// The drop-down's panel is freed explicitly, not by a destructor: an error raised while it goes
// reaches the application's error handling instead of ending the program.
TEST_F(ColorEditTest, AnErrorWhileTheDropDownIsFreedReachesTheApplication) {
    std::vector<AnsiString> errors;
    Application->OnException = [&](TObject*, Exception* e) { errors.push_back(e->Message()); };
    // Registered below for the picker's free notification. Exactly one error, "freeing failed", is
    // expected to reach OnException.
    auto* raiser = new TRaisingOnRemove(edit->Owner(), TUiColorPicker::StaticClass());
    DropWith([&] { ClickEdit(); },
             [&](TUiColorPicker* picker) {
                 picker->FreeNotification(raiser);
                 PostKey(GetFocus(), VK_ESCAPE);
             });
    Application->OnException = nullptr;
    EXPECT_EQ(errors, std::vector<AnsiString>{"freeing failed"});
}

TEST_F(ColorEditTest, TypingAndRightClicksDoNothing) {
    Focus(edit);
    Type(edit, "abc");
    Key(edit, VK_DELETE);
    // The right-button messages are posted straight to the edit, with no hit test beforehand.
    PostMessageA(edit->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
    PostMessageA(edit->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
    Pump();
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(edit->SelectedColor(), clNone);
    EXPECT_EQ(events, "");
}

TEST_F(ColorEditTest, ANewEditShowsAHatchAndAReadOnlyOneOpensNothing) {
    const WindowShot shot(edit);
    int face = 0, other = 0;
    // Pixels along row 12 from x 8 to 39 are counted as button face or other. Both counts must be
    // nonzero for the swatch to show stripes.
    for (int x = 8; x < 40; ++x)
        (shot.At(x, 12) == ColorToRGB(clBtnFace) ? face : other)++;
    EXPECT_GT(face, 0) << "hatch lines";
    EXPECT_GT(other, 0) << "between the lines";
    // Once read-only, the drop button is hidden. Neither the click nor the key below may open a
    // picker or fire an event.
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->DropButtonVisible());
    ClickEdit();
    Focus(edit);
    Key(edit, VK_DOWN, true);
    EXPECT_EQ(PoppedUpPicker(), nullptr);
    EXPECT_EQ(events, "");
}

}  // namespace
