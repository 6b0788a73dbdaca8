// The two menu buttons, the push button and the speed button: a left press drops the menu down
// without a click, and the arrow is drawn in the text colour, greyed while disabled.
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiControlButton.h"
#include "UiShapeButton.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "cl_menus.h"
#include "form_fixture.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"

namespace {

struct MenuButtonKind {
    const char* name;
    std::function<TControl*(TForm* form, TPopupMenu* menu, std::vector<AnsiString>& events)> add;
    // The tip of the arrow in a 90 x 30 button.
    int tipX, tipY;
};

template <class Button>
TControl* AddMenuButton(TForm* form, TPopupMenu* menu, std::vector<AnsiString>& events) {
    auto* button = new Button(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 90, 30);
    button->SetDropDownMenu(menu);
    button->OnDropDown = [&events](TObject*) { events.push_back("drop-down"); };
    button->OnClick = [&events](TObject*) { events.push_back("click"); };
    return button;
}

const MenuButtonKind MenuButtonKinds[] = {
    {"PushButton", AddMenuButton<TUiMenuButton>, 90 - 12, 30 / 2 + 2},
    {"SpeedButton", AddMenuButton<TUiMenuToolbarButton>, 90 - 8, 30 / 2 + 2},
};

class MenuButtonTest : public FormTest, public ::testing::WithParamInterface<MenuButtonKind> {
protected:
    void Settle() { PumpUntil([] { return false; }, 150); }
};

TEST_P(MenuButtonTest, PressOnTheArrowDropsTheMenuDownWithoutAClick) {
    std::vector<AnsiString> events;
    TControl* button = GetParam().add(form, new TPopupMenu(form), events);
    // The push button is a window of its own; the speed button is painted on the form.
    auto* window = dynamic_cast<TWinControl*>(button);
    const HWND target = window ? window->Handle() : form->WindowHandle();
    const TPoint at = window ? TPoint{GetParam().tipX, 5}
                             : TPoint{button->Left() + GetParam().tipX, button->Top() + 5};
    PostClick(target, at.X, at.Y);
    Settle();
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
}

TEST_P(MenuButtonTest, ArrowIsTextColouredAndGreyWhileDisabled) {
    std::vector<AnsiString> events;
    TControl* button = GetParam().add(form, new TPopupMenu(form), events);
    const int x = button->Left() + GetParam().tipX, y = button->Top() + GetParam().tipY - 1;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        button->SetEnabled(enabled);
        form->Repaint();
        const Snapshot shot(form);
        const TColor arrow = ColorToRGB(enabled ? clWindowText : clBtnShadow);
        EXPECT_EQ(shot.At(x, y), arrow);
        EXPECT_NE(shot.At(x, y + 4), arrow) << "the tip points down";
    }
}

// A grouped speed button that is not down is clicked once its menu has closed.
TEST(MenuToolbarButtonTest, GroupedButtonIsClickedAfterItsMenuCloses) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    for (int group : {0, 1}) {
        SCOPED_TRACE(group);
        std::vector<AnsiString> events;
        auto* button =
            static_cast<TUiMenuToolbarButton*>(AddMenuButton<TUiMenuToolbarButton>(
                form.get(), new TPopupMenu(form.get()), events));
        button->SetGroupIndex(group);
        button->DoDropDown();
        EXPECT_EQ(events, group ? (std::vector<AnsiString>{"drop-down", "click"})
                                : (std::vector<AnsiString>{"drop-down"}));
    }
}

// A menu button of the given class with no handlers of its own.
template <class Button> Button* QuietMenuButton(TForm* owner, TPopupMenu* menu) {
    std::vector<AnsiString> unused;
    auto* button = static_cast<Button*>(AddMenuButton<Button>(owner, menu, unused));
    button->OnDropDown = nullptr;
    button->OnClick = nullptr;
    return button;
}

// The chosen command runs before the menu returns; one that frees the button (or its form)
// leaves the button's memory alone: neither the button's own code nor the control's message
// handling around it reads or writes the button after the menu closed.
TEST_F(FormTest, ACommandThatFreesItsButtonLeavesTheFreedButtonAlone) {
    const struct {
        const char* name;
        std::function<TControl*(TForm*, TPopupMenu*)> add;
        std::function<void(TControl*)> drop;
    } kinds[] = {
        {"tool button",
         [](TForm* owner, TPopupMenu* menu) {
             auto* button = new TGuarded<TUiToolButton>(owner);
             button->SetParent(owner);
             button->SetBounds(10, 10, 40, 25);
             button->SetToolStyle(tsDropDown);
             button->SetGroupIndex(1);
             button->SetDropDownMenu(menu);
             return button;
         },
         [](TControl* button) {
             button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button->Width() - 5, 5));
         }},
        {"menu button",
         QuietMenuButton<TGuarded<TUiMenuButton>>,
         [](TControl* button) { button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 5)); }},
        {"menu button by F4",
         QuietMenuButton<TGuarded<TUiMenuButton>>,
         [](TControl* button) { button->Perform(WM_KEYDOWN, VK_F4, 1); }},
        {"menu button by Space",
         QuietMenuButton<TGuarded<TUiMenuButton>>,
         [](TControl* button) {
             static_cast<TWinControl*>(button)->SetFocus();
             button->Perform(WM_KEYDOWN, VK_SPACE, 1);
             button->Perform(WM_KEYUP, VK_SPACE, 0xC0000001);
         }},
        {"speed button",
         [](TForm* owner, TPopupMenu* menu) {
             auto* button = QuietMenuButton<TGuarded<TUiMenuToolbarButton>>(owner, menu);
             button->SetGroupIndex(1);
             return button;
         },
         [](TControl* button) { button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85, 5)); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto* menu = new TPopupMenu(form);
        auto* item = new TMenuItem(menu);
        item->SetCaption("Close");
        menu->Items()->Add(item);
        TControl* button = kind.add(form, menu);
        bool freed = false;
        item->OnClick = [&](TObject*) {
            button->Free();
            freed = true;
        };
        menu->OnPopup = [](TObject*) {
            PostKey(Application->Handle(), VK_DOWN);
            PostKey(Application->Handle(), VK_RETURN);
        };
        Application->ProcessMessages();
        {
            TFreedMemoryWatch watch;
            TFreedObjectGuard guard;
            kind.drop(button);
            ASSERT_TRUE(freed) << "the command ran";
            EXPECT_GT(watch.Kept(), 0);
            EXPECT_TRUE(watch.Untouched()) << "nothing was written into the freed parts";
            EXPECT_EQ(guard.Freed(), 1);
            EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed button";
        }
        menu->Free();
        Application->ProcessMessages();
    }
}

// A click whose handler frees its button (a close button, say) leaves the freed button alone:
// the release handling stops where the click returns.
TEST_F(FormTest, AClickThatFreesItsButtonLeavesTheFreedButtonAlone) {
    const struct {
        const char* name;
        std::function<TControl*(TForm*)> add;
    } kinds[] = {
        {"tool button",
         [](TForm* owner) -> TControl* { return new TGuarded<TUiToolButton>(owner); }},
        {"split tool button",
         [](TForm* owner) -> TControl* {
             auto* button = new TGuarded<TUiToolButton>(owner);
             button->SetToolStyle(tsDropDown);
             button->SetDropDownMenu(new TPopupMenu(owner));
             return button;
         }},
        {"control button",
         [](TForm* owner) -> TControl* { return new TGuarded<TUiControlButton>(owner); }},
        {"push button", [](TForm* owner) -> TControl* { return new TGuarded<TUiButton>(owner); }},
        {"check box", [](TForm* owner) -> TControl* { return new TGuarded<TUiCheckBox>(owner); }},
        {"radio button",
         [](TForm* owner) -> TControl* { return new TGuarded<TUiRadioButton>(owner); }},
        {"speed button",
         [](TForm* owner) -> TControl* { return new TGuarded<TUiToolbarButton>(owner); }},
        {"shape button",
         [](TForm* owner) -> TControl* { return new TGuarded<TUiShapeButton>(owner); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TControl* button = kind.add(form);
        button->SetParent(form);
        button->SetBounds(10, 10, 60, 25);
        bool freed = false;
        // The handler lives in the button: it sets its flag before freeing it.
        button->OnClick = [&](TObject*) {
            freed = true;
            button->Free();
        };
        Application->ProcessMessages();
        TFreedObjectGuard guard;
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ASSERT_TRUE(freed) << "the click ran";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed button";
    }
}

// The same for the check box's keyboard clicks: Space, and the caption's accelerator.
TEST_F(FormTest, AKeyClickThatFreesTheCheckBoxLeavesTheFreedBoxAlone) {
    const struct {
        const char* name;
        std::function<void(TUiCheckBox*)> press;
    } keys[] = {
        {"Space",
         [](TUiCheckBox* box) {
             box->Perform(WM_KEYDOWN, VK_SPACE, 1);
             box->Perform(WM_KEYUP, VK_SPACE, 0xC0000001);
         }},
        {"accelerator", [](TUiCheckBox* box) { box->Perform(CM_DIALOGCHAR, 'G', 0); }},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        auto* box = new TGuarded<TUiCheckBox>(form);
        box->SetParent(form);
        box->SetBounds(10, 10, 80, 17);
        box->SetCaption("&Go");
        bool freed = false;
        box->OnClick = [&](TObject*) {
            freed = true;
            box->Free();
        };
        Application->ProcessMessages();
        box->SetFocus();
        TFreedObjectGuard guard;
        key.press(box);
        ASSERT_TRUE(freed) << "the click ran";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed check box";
    }
}

// The press that closes an open menu (it comes within 100 ms of the drop-down) only closes it;
// a later press drops the menu down again. Neither press clicks.
TEST_F(FormTest, MenuButtonsPressAtTheMenusCloseDoesNotReopenIt) {
    std::vector<AnsiString> events;
    auto* menu = new TPopupMenu(form);
    auto* button = static_cast<TUiMenuButton*>(AddMenuButton<TUiMenuButton>(form, menu, events));
    button->OnDropDown = [&](TObject* sender) {
        events.push_back(sender == menu ? "drop-down" : "other sender");
    };
    const auto press = [button] {
        button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
        button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    };
    press();
    press();
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
    EXPECT_FALSE(button->ShowPressed());
    Sleep(150);
    press();
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down", "drop-down"}));
}

TRect shownMenu;

// Run by a timer inside the menu's own loop: notes where the shown menu stands and closes it.
void CALLBACK NoteAndCloseMenu(HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    RECT r;
    GetWindowRect(menu, &r);
    shownMenu = TRect(r.left, r.top, r.right, r.bottom);
    EndMenu();
}

TRect ShownMenuRect(const std::function<void()>& dropDown) {
    shownMenu = TRect();
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, NoteAndCloseMenu);
    dropDown();
    KillTimer(nullptr, timer);
    return shownMenu;
}

// The menu opens under the button; near the screen's right edge its right edge lines up with
// the button's instead.
TEST_F(FormTest, MenuButtonsMenuKeepsInsideTheScreen) {
    std::vector<AnsiString> events;
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("A command of some length");
    menu->Items()->Add(item);
    auto* button = static_cast<TUiMenuButton*>(AddMenuButton<TUiMenuButton>(form, menu, events));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    for (bool nearEdge : {false, true}) {
        SCOPED_TRACE(nearEdge);
        form->SetBounds(nearEdge ? screenWidth - 150 : 100, 100, 140, 100);
        Application->ProcessMessages();
        const TPoint corner = button->ClientToScreen(TPoint(0, button->Height()));
        const TRect shown = ShownMenuRect([button] { button->DoDropDown(); });
        ASSERT_GT(shown.Width(), 0) << "the menu was shown";
        EXPECT_EQ(shown.Top, corner.Y);
        EXPECT_EQ(shown.Left, nearEdge ? corner.X + button->Width() - MenuWidth(button, menu)
                                       : corner.X);
    }
}

// The mouse leaving the button is told once.
TEST_F(FormTest, MenuButtonsLeaveIsToldOnce) {
    std::vector<AnsiString> events;
    auto* button = static_cast<TUiMenuButton*>(
        AddMenuButton<TUiMenuButton>(form, new TPopupMenu(form), events));
    int entered = 0, left = 0;
    button->OnMouseEnter = [&](TObject*) { ++entered; };
    button->OnMouseLeave = [&](TObject*) { ++left; };
    Application->ProcessMessages();
    SendMessageA(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    EXPECT_EQ(entered, 1);
    SendMessageA(button->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(button->MouseInControl());

    SendMessageA(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10));
    SendMessageA(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(300, 150));
    EXPECT_EQ(left, 2) << "told on moving onto the form";
    SendMessageA(button->Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(left, 2) << "and not again when the window's leave follows";
}

// The menu a press drops down takes the mouse while it is open; the press goes on until its
// release, which takes the click the drop-down leaves to skip: the next Enter clicks.
TEST_F(FormTest, AMenuDroppedByAPressLeavesNoClickToSkip) {
    std::vector<AnsiString> events;
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Item");
    menu->Items()->Add(item);
    auto* button = static_cast<TUiMenuButton*>(AddMenuButton<TUiMenuButton>(form, menu, events));
    button->SetDropDownOnEnter(false);
    button->SetDefault(true);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, NoteAndCloseMenu);
    shownMenu = TRect();
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
    KillTimer(nullptr, timer);
    ASSERT_GT(shownMenu.Width(), 0) << "the menu was shown";
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    EXPECT_FALSE(button->ShowPressed());
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
    EXPECT_EQ(button->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down", "click"}));
}

// The same for the speed button that drops a menu down: the release its drop-down is followed
// by takes the skipped click, and a later press off the arrow clicks.
TEST_F(FormTest, AMenuDroppedByASpeedButtonsPressLeavesNoClickToSkip) {
    std::vector<AnsiString> events;
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Item");
    menu->Items()->Add(item);
    TControl* button = AddMenuButton<TUiMenuToolbarButton>(form, menu, events);
    form->Show();
    const HWND window = form->WindowHandle();
    const int y = button->Top() + 10;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, NoteAndCloseMenu);
    shownMenu = TRect();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button->Left() + 85, y));
    KillTimer(nullptr, timer);
    ASSERT_GT(shownMenu.Width(), 0) << "the menu was shown";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(button->Left() + 85, y));
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button->Left() + 30, y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(button->Left() + 30, y));
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down", "click"}));
}

// Enter on the default menu button drops its menu down, or clicks it with DropDownOnEnter off.
TEST_F(FormTest, EnterDropsTheMenuDownOrClicks) {
    for (bool dropDownOnEnter : {true, false}) {
        SCOPED_TRACE(dropDownOnEnter);
        std::vector<AnsiString> events;
        auto* button = static_cast<TUiMenuButton*>(
            AddMenuButton<TUiMenuButton>(form, new TPopupMenu(form), events));
        button->SetDropDownOnEnter(dropDownOnEnter);
        button->SetDefault(true);
        ASSERT_TRUE(button->ActsAsDefault());
        EXPECT_EQ(button->Perform(CM_DIALOGKEY, VK_RETURN, 0), 1);
        EXPECT_EQ(events, (std::vector<AnsiString>{dropDownOnEnter ? "drop-down" : "click"}));
        button->Free();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MenuButtonTest, ::testing::ValuesIn(MenuButtonKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
