// Check boxes and radio buttons: the state cycle by mouse, Space and accelerator, read-only
// boxes, radio exclusivity and focus, action links, custom glyph strips and the drawn glyph.
#include "UiCheckBox.h"
#include "UiPanel.h"
#include "form_fixture.h"
#include "mouse_losses.h"

namespace {

class CheckBoxTest : public FormTest {
protected:
    // The predicate is never true, so each call pumps messages for the whole limit of 150. Posted
    // input is therefore handled before the next check.
    void Settle() { PumpUntil([] { return false; }, 150); }
    void Click(TWinControl* control, int x = 5, int y = 5) {
        PostClick(control->WindowHandle(), x, y);
        Settle();
    }
};

TEST_F(CheckBoxTest, ClicksCycleThroughTheGrayedState) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 17);
    box->SetCaption("&Grey");
    box->SetAllowGrayed(true);
    std::vector<TCheckBoxState> seen;
    // The state is recorded inside OnClick, so the vector shows the order of the cycle.
    box->OnClick = [&](TObject*) { seen.push_back(box->State()); };
    Click(box);
    // The value 2 is BST_INDETERMINATE. The first click took the box from unchecked to grayed, and
    // the window's own check state followed.
    EXPECT_EQ(SendMessageA(box->WindowHandle(), BM_GETCHECK, 0, 0), 2);
    PostKey(box->WindowHandle(), VK_SPACE);
    Settle();
    // The accelerator comes from the ampersand in "&Grey". This third step completes the cycle
    // unchecked, grayed, checked, unchecked.
    box->Perform(CM_DIALOGCHAR, 'g');
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    // Only the program's Checked setter runs OnClick; InitState changes the state silently.
    box->InitState(cbChecked);
    EXPECT_EQ(seen.size(), 3u) << "InitState runs no OnClick";
    box->SetChecked(false);
    EXPECT_EQ(seen.size(), 4u) << "the program's Checked runs OnClick";
}

TEST_F(CheckBoxTest, ReadOnlyBoxIgnoresTheUserButNotTheProgram) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 17);
    box->SetCaption("&Locked");
    box->SetReadOnly(true);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    // The mouse, Space and the accelerator below are all user input, and all three leave the box
    // alone.
    Click(box);
    PostKey(box->WindowHandle(), VK_SPACE);
    Settle();
    box->Perform(CM_DIALOGCHAR, 'l');
    EXPECT_EQ(box->State(), cbUnchecked);
    EXPECT_EQ(clicks, 0);
    // The program is not blocked by ReadOnly, and its change runs OnClick once.
    box->SetChecked(true);
    EXPECT_EQ(box->State(), cbChecked);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CheckBoxTest, RadioButtonsOfOneParentAreExclusive) {
    auto* panel = Add<TUiPanel>(10, 10, 300, 100);
    TUiRadioButton* radios[3];
    int clicks = 0;
    for (int i = 0; i < 3; ++i) {
        // The buttons are owned by the form, but their parent is the panel, and it is the parent
        // that groups them for exclusivity.
        radios[i] = new TUiRadioButton(form);
        radios[i]->SetParent(panel);
        radios[i]->SetBounds(5, 5 + 25 * i, 120, 17);
        radios[i]->OnClick = [&](TObject*) { ++clicks; };
    }
    Application->ProcessMessages();
    auto checks = [&] {
        return std::vector<bool>{radios[0]->GetChecked(), radios[1]->GetChecked(),
                                 radios[2]->GetChecked()};
    };
    Click(radios[1]);
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
    // Only the checked button of the group is a tab stop.
    EXPECT_TRUE(radios[1]->TabStop());
    EXPECT_FALSE(radios[0]->TabStop());
    EXPECT_EQ(SendMessageA(radios[1]->WindowHandle(), BM_GETCHECK, 0, 0), BST_CHECKED);

    const HWND third = radios[2]->WindowHandle();
    PostMessageA(third, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The release comes at x 300, outside the 120-pixel-wide button, so the press ends without a
    // check.
    PostMessageA(third, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
    Settle();
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false})) << "released outside";

    // Focus checks the first button and unchecks the second. The click count of 2 is one from the
    // earlier click and one from this focus.
    radios[0]->SetFocus();
    Settle();
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false})) << "focus by keyboard checks";
    EXPECT_EQ(clicks, 2);

    // ReadOnly set on one button reaches its siblings in the same parent.
    radios[2]->SetReadOnly(true);
    EXPECT_TRUE(radios[0]->ReadOnly());
    EXPECT_TRUE(radios[1]->ReadOnly());
    Click(radios[1]);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, false})) << "read-only together";
}

// A press whose release will not come is over when the radio button loses the mouse: the focus
// it then gets by the keyboard checks it.
TEST_F(CheckBoxTest, ARadioButtonPressedThenLosingTheMouseIsCheckedByTheKeyboardFocus) {
    auto* other = Add<TUiButton>(10, 40, 75, 25);
    for (const TMouseLoss& loss : MouseLosses()) {
        SCOPED_TRACE(loss.what);
        // A fresh button is made for each kind of mouse loss and freed at the end of the loop, so
        // every case starts unchecked.
        auto* radio = Add<TUiRadioButton>(10, 10, 120, 17);
        const HWND window = radio->WindowHandle();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Settle();
        ASSERT_EQ(GetCapture(), window);
        ASSERT_FALSE(radio->GetChecked()) << "a press checks only at its release";
        // MouseLosses supplies the different ways the capture can be taken from the window.
        loss.lose(window);
        Settle();
        EXPECT_FALSE(radio->ShowPressed());
        // The focus is moved away first, so the next line really gives the button the focus.
        other->SetFocus();
        radio->SetFocus();
        EXPECT_TRUE(radio->GetChecked());
        radio->Free();
    }
}

// The Down arrow alone clicks a radio button that can take the focus; other keys, or the arrow
// with Alt, are not its own.
TEST_F(CheckBoxTest, DownArrowClicksARadioButton) {
    auto* radio = Add<TUiRadioButton>(10, 10, 120, 17);
    int clicks = 0;
    radio->OnClick = [&](TObject*) { ++clicks; };
    Settle();
    // Bit 29 of a key message's lParam is the Alt context flag.
    const LPARAM withAlt = 1 << 29;
    // Perform returns 0 for a key the button does not handle.
    EXPECT_EQ(radio->Perform(CM_DIALOGKEY, VK_UP, 0), 0);
    EXPECT_EQ(radio->Perform(CM_DIALOGKEY, VK_DOWN, withAlt), 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(radio->Perform(CM_DIALOGKEY, VK_DOWN, 0), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(radio->GetChecked()) << "a click, not a check";
}

// The accelerator focuses, and so checks, a radio button; one that cannot take the focus leaves
// the character to the other controls.
TEST_F(CheckBoxTest, AcceleratorChecksARadioButtonThatCanTakeTheFocus) {
    auto* radio = Add<TUiRadioButton>(10, 10, 120, 17);
    radio->SetCaption("&Radon");
    Settle();
    // A disabled button cannot take the focus, so it returns 0 and leaves the character to the
    // other controls.
    radio->SetEnabled(false);
    EXPECT_EQ(radio->Perform(CM_DIALOGCHAR, 'r'), 0);
    EXPECT_FALSE(radio->GetChecked());
    radio->SetEnabled(true);
    EXPECT_EQ(radio->Perform(CM_DIALOGCHAR, 'r'), 1);
    // Settle runs the focus messages, and the focus is what checks the button.
    Settle();
    EXPECT_TRUE(radio->Focused());
    EXPECT_TRUE(radio->GetChecked());
}

// A transparent button shows its parent through the caption area and around the glyph; an
// opaque one its own colour.
TEST_F(CheckBoxTest, TransparentButtonShowsItsParentThrough) {
    auto* panel = Add<TUiPanel>(10, 10, 200, 60);
    panel->SetColor(clYellow);
    auto* radio = new TUiRadioButton(form);
    radio->SetParent(panel);
    radio->SetBounds(5, 5, 120, 17);
    // Without ParentColor, the button's red differs from the panel's yellow.
    radio->SetParentColor(false);
    radio->SetColor(clRed);
    // The pixel is read from the window's screen DC, so it is what the window actually shows.
    const auto screen = [radio](int x, int y) {
        HDC dc = GetDC(radio->WindowHandle());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(radio->WindowHandle(), dc);
        return static_cast<TColor>(c);
    };
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        radio->SetTransparent(transparent);
        radio->Invalidate();
        Settle();
        const TColor expected = ColorToRGB(transparent ? clYellow : clRed);
        // Point (110, 8) lies right of the empty caption, and point (0, 2) is the glyph's top-left
        // corner.
        EXPECT_EQ(screen(110, 8), expected) << "the caption area";
        EXPECT_EQ(screen(0, 2), expected) << "the glyph's corner";
    }
}

// Counts the backgrounds it is asked to paint when erased.
class TBackgroundCountingCheckBox : public TUiCheckBox {
public:
    using TUiCheckBox::TUiCheckBox;
    int backgrounds = 0;

protected:
    // The destructor is protected, so the box can be freed only through Free or by its owner.
    ~TBackgroundCountingCheckBox() override = default;
    void PaintBackground(HDC dc) override {
        ++backgrounds;
        // The override only counts, then calls the base class, so the painting itself is
        // unchanged.
        TUiCheckBox::PaintBackground(dc);
    }
};

// Erasing paints the background through PaintBackground, transparent or not, so a descendant
// can take it over.
TEST_F(CheckBoxTest, ErasingPaintsTheBackgroundThroughItsOperation) {
    auto* box = new TBackgroundCountingCheckBox(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 120, 17);
    Application->ProcessMessages();
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        box->SetTransparent(transparent);
        // The counter is reset per case, so each case counts only its own erase.
        box->backgrounds = 0;
        HDC dc = GetDC(box->WindowHandle());
        // WM_ERASEBKGND is delivered straight to the control with the test's DC, outside the
        // message queue.
        box->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(box->WindowHandle(), dc);
        EXPECT_EQ(box->backgrounds, 1);
    }
}

TEST_F(CheckBoxTest, LinkedActionChangesCheckedWithoutOnClick) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 17);
    auto* action = new TAction(form);
    box->SetAction(action);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    // Checked is pushed from the action into the box without going through OnClick.
    action->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    action->SetChecked(false);
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckBoxTest, GlyphPlaceFollowsAlignment) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 21);
    // The 13 x 13 glyph sits at the left, 2 pixels below the top of the 21-pixel-high box.
    EXPECT_EQ(box->GlyphRect(), TRect(0, 2, 13, 15));
    box->SetAlignment(taLeftJustify);
    box->SetAlignmentVertical(avBottom);
    // Left-justified text puts the glyph at the right, at 120 - 13 = 107. Bottom alignment puts it
    // 2 pixels above the bottom, from 6 to 19.
    EXPECT_EQ(box->GlyphRect(), TRect(107, 6, 120, 19));
}

TEST_F(CheckBoxTest, CustomStripCellFollowsTheState) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 17);
    box->SetAllowGrayed(true);
    TBitmap strip;
    // A strip 117 wide holds nine 13 x 13 cells.
    strip.SetSize(117, 13);
    const TColor cells[] = {clRed,  clGreen, clBlue,   clYellow, clAqua,
                            clLime, clNavy,  clMaroon, clPurple};
    for (int i = 0; i < 9; ++i) {
        strip.Canvas()->Brush()->SetColor(cells[i]);
        strip.Canvas()->FillRect(TRect(13 * i, 0, 13 * i + 13, 13));
    }
    box->SetCustomGlyphs(&strip);
    EXPECT_TRUE(box->UseCustomGlyphs());
    EXPECT_EQ(box->GlyphWidth(), 13);
    EXPECT_EQ(box->GlyphHeight(), 13);
    const struct {
        TCheckBoxState state;
        bool enabled;
        TColor shown;
    } cases[] = {{cbUnchecked, true, clRed},  {cbChecked, true, clGreen},
                 {cbGrayed, true, clBlue},    {cbChecked, false, clMaroon},
                 {cbGrayed, false, clPurple}};
    for (const auto& c : cases) {
        box->InitState(c.state);
        box->SetEnabled(c.enabled);
        Application->ProcessMessages();
        // The sampled point is 6 pixels into the glyph. The glyph starts 2 pixels below the box,
        // and the box sits at (10, 10).
        EXPECT_EQ(Snapshot(form).At(10 + 6, 10 + 2 + 6), ColorToRGB(c.shown)) << c.state;
    }
}

TEST_F(CheckBoxTest, HotTrackBoxFillsWithItsColours) {
    auto* box = Add<TUiCheckBox>(10, 10, 120, 17);
    // With ThemeAware off, the glyph shows FillColor while enabled and DisabledColor while
    // disabled.
    box->SetThemeAware(false);
    box->SetHotTrack(true);
    box->SetFillColor(clYellow);
    box->SetDisabledColor(clAqua);
    Application->ProcessMessages();
    EXPECT_EQ(Snapshot(form).At(10 + 6, 10 + 2 + 6), ColorToRGB(clYellow));
    box->SetEnabled(false);
    Application->ProcessMessages();
    EXPECT_EQ(Snapshot(form).At(10 + 6, 10 + 2 + 6), ColorToRGB(clAqua));
}

}  // namespace
