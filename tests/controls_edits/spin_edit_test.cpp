// The spin edit: steps by keys, wheel and its buttons within its range, formatting, the typing
// rules, the vetoing event, read-only; and the spin buttons on their own.
#include "UiSpinEdit.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "edit_fixture.h"
#include "stream_checks.h"

namespace {

class SpinEditTest : public EditFormTest {
protected:
    // Each test starts with a focused spin edit whose OnChange calls and OnButtonClick button
    // types are recorded for the checks.
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Add<TUiSpinEdit>(20, 20, 80, 24);
        edit->OnChange = [this](TObject*) { ++changes; };
        edit->OnButtonClick = [this](TObject*, TSpinButtonType b) { clicks.push_back(b); };
        Focus(edit);
    }
    AnsiString Text() { return edit->GetText(); }
    // WM_MOUSEWHEEL carries the delta in the high word of wParam (120 per notch), key flags in the
    // low word, and a screen position in lParam, so the point inside the edit is converted first.
    void Wheel(int delta, bool ctrl = false) {
        const TPoint p = edit->ClientToScreen({5, 5});
        SendMessageA(edit->Handle(), WM_MOUSEWHEEL,
                     MAKEWPARAM(ctrl ? MK_CONTROL : 0, static_cast<WORD>(delta)),
                     MAKELPARAM(p.X, p.Y));
        Pump();
    }
    // A press on the spin buttons' upper (up) or lower (down) half.
    void Press(bool up) {
        // y = 3 lands in the upper button; the height minus 3 lands in the lower one.
        const int y = up ? 3 : edit->SpinButtons()->Height() - 3;
        PostMessageA(edit->SpinButtons()->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, y));
        Pump();
    }
    void Release(bool up) {
        const int y = up ? 3 : edit->SpinButtons()->Height() - 3;
        PostMessageA(edit->SpinButtons()->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, y));
        Pump();
    }
    TUiSpinEdit* edit = nullptr;
    // Counts OnChange calls; tests reset it just before the step they measure.
    int changes = 0;
    // Each button type passed to OnButtonClick, in the order the steps happened.
    std::vector<TSpinButtonType> clicks;
};

TEST_F(SpinEditTest, FlatButtonsCoolDownWhenTheFocusLeavesUnderThePointer) {
    if (VisualStylesEnabled()) GTEST_SKIP() << "the buttons turn flat instead of taking a colour";
    auto* other = Add<TUiEdit>(20, 60, 80, 24);
    edit->SetFlatButtons(true);
    edit->SetFlatButtonColor(clLime);
    // The pointer counts as over the edit before the focus moves, so the colour change on leaving
    // is tested with the pointer still there.
    edit->Perform(CM_MOUSEENTER);  // the pointer rests over the edit
    Focus(edit);
    EXPECT_EQ(edit->SpinButtons()->GetColor(), clLime);
    Focus(other);
    // With the focus gone, the buttons take the edit's colour even though the pointer still rests
    // over it; only a fresh enter brings the lime back.
    EXPECT_EQ(edit->SpinButtons()->GetColor(), edit->Color()) << "unfocused, pointer over";
    edit->Perform(CM_MOUSELEAVE);
    edit->Perform(CM_MOUSEENTER);
    EXPECT_EQ(edit->SpinButtons()->GetColor(), clLime) << "the pointer comes back";
}

TEST_F(SpinEditTest, KeysWheelAndButtonsStepWithinTheRange) {
    EXPECT_EQ(Text(), "0");
    // The cases run in order on one edit, each starting from the previous text. From 0 with the
    // defaults: Up gives 1, PageUp +10 gives 11, Down at 0 stays 0, Ctrl+wheel pages, and 95 paged
    // up is clamped to 100.
    const struct {
        std::function<void()> act;
        const char* text;
    } cases[] = {
        {[&] { Key(edit, VK_UP); }, "1"},       {[&] { Key(edit, VK_PRIOR); }, "11"},
        {[&] { Key(edit, VK_NEXT); }, "1"},     {[&] { Key(edit, VK_DOWN); }, "0"},
        {[&] { Key(edit, VK_DOWN); }, "0"},     {[&] { Wheel(120); }, "1"},
        {[&] { Wheel(120, true); }, "11"},      {[&] { Wheel(-120); }, "10"},
        {[&] { Press(true), Release(true); }, "11"},
        {[&] { Press(false), Release(false); }, "10"},
        {[&] { edit->SetValue(95), Key(edit, VK_PRIOR); }, "100"},
        {[&] { Key(edit, VK_UP); }, "100"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        cases[i].act();
        EXPECT_EQ(Text(), cases[i].text) << i;
    }
    // There are 12 cases and each makes one step, so there are 12 clicks; the Down at 0 and the Up
    // at 100 leave the text unchanged but still count.
    EXPECT_EQ(clicks.size(), 12u) << "a step held at a limit still counts as a click";
    EXPECT_EQ(clicks.front(), sbUp);
    // Index 3 is the first VK_DOWN case.
    EXPECT_EQ(clicks[3], sbDown);
}

TEST_F(SpinEditTest, HoldingAButtonRepeats) {
    // The short delays let repeating start after 60 ms and continue every 20 ms, so the test
    // finishes quickly.
    edit->SpinButtons()->SetInitialDelay(60);
    edit->SpinButtons()->SetDelay(20);
    Press(true);
    EXPECT_EQ(Text(), "0") << "a press alone does not step";
    // Pumps for up to 30000 ms until at least three repeated steps have happened while the button
    // is held.
    EXPECT_TRUE(PumpUntil([&] { return edit->GetValue() >= 3; }, 30000));
    Release(true);
    const Extended released = edit->GetValue();
    // 100 ms covers five repeat intervals, so a repeat left running after the release would have
    // changed the value.
    Sleep(100);
    Pump();
    EXPECT_EQ(edit->GetValue(), released);
}

TEST_F(SpinEditTest, RangeDecimalsAndIntegers) {
    edit->SetMin(0);
    edit->SetMax(0);
    edit->SetValue(-7);
    // With Min equal to Max and CheckRange off, no range applies.
    EXPECT_EQ(Text(), "-7") << "equal bounds without CheckRange accept anything";
    edit->SetCheckRange(true);
    // Turning CheckRange on clamps the current -7 to the range 0..0.
    EXPECT_EQ(Text(), "0");
    edit->SetCheckRange(false);
    edit->SetMax(10);
    edit->SetIntegersOnly(false);
    edit->SetDecimals(2);
    edit->SetValue(1.5);
    EXPECT_EQ(Text(), "1.50");
    edit->SetValue(2.5);
    edit->SetIntegersOnly(true);
    EXPECT_EQ(edit->Decimals(), 0);
    // 2.5 becomes 2, not 3; switching to integers also sets Decimals to 0.
    EXPECT_EQ(Text(), "2") << "halves round to even";
    edit->SetMax(0);
    edit->SetIntegersOnly(false);
    // Max goes back to 0 so that 1E30 is not clamped to the earlier Max of 10.
    edit->SetValue(1E30);
    edit->SetIntegersOnly(true);
    // The value is compared as a ratio because 1E30 is far beyond any 64-bit integer and cannot be
    // checked exactly.
    EXPECT_NEAR(static_cast<double>(edit->GetValue() / 1E30L), 1, 1e-12)
        << "past a 64-bit integer the value is whole already";
    edit->SetMax(10);
    edit->SetValue(40);
    // 40 is clamped to Max 10. Lowering Max to 7 re-clamps the current value, and a Min of 20
    // above Max raises Max to match.
    EXPECT_EQ(Text(), "10");
    edit->SetMax(7);
    EXPECT_EQ(Text(), "7");
    edit->SetMin(20);
    EXPECT_EQ(edit->Max(), 20);
}

// An empty text without AllowBlank is the minimum: reading the value writes it into the text.
TEST_F(SpinEditTest, ReadingTheValueOfAnEmptyTextWritesTheMinimum) {
    edit->SetMin(5);
    edit->SetMax(50);
    edit->SetText("");
    changes = 0;
    // Reading the value of the empty text writes Min into the text, and that write fires OnChange
    // exactly once.
    EXPECT_EQ(edit->GetValue(), 5);
    EXPECT_EQ(Text(), "5");
    EXPECT_EQ(changes, 1);
    edit->SetAllowBlank(true);
    edit->SetBlankValue(7);
    edit->SetText("");
    changes = 0;
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_EQ(Text(), "") << "a blank allowed stays blank";
    EXPECT_EQ(changes, 0);
    edit->SetText("abc");
    // Text that cannot be parsed reads as Min even with AllowBlank, and the text itself is left as
    // typed.
    EXPECT_EQ(edit->GetValue(), 5) << "unreadable text reads as Min";
    EXPECT_EQ(Text(), "abc");
}

TEST_F(SpinEditTest, TypingNeedsAllowKeyEdit) {
    edit->SetValue(12);
    const struct {
        std::function<void()> act;
    } refused[] = {{[&] { Type(edit, "3"); }},       {[&] { Type(edit, "\b"); }},
                   {[&] { Key(edit, VK_DELETE); }},  {[&] { Paste(edit, "9"); }},
                   {[&] { edit->SelectAll(), SendMessageA(edit->Handle(), WM_CUT, 0, 0); }}};
    for (size_t i = 0; i < std::size(refused); ++i) {
        // The caret goes between the two digits so backspace and delete would have something to
        // remove.
        edit->SetSelStart(1);
        refused[i].act();
        EXPECT_EQ(Text(), "12") << i;
    }
    edit->SetAllowKeyEdit(true);
    edit->SelectAll();
    Type(edit, "-4x5.");
    // From "-4x5." the x and the dot are refused because the edit takes integers only.
    EXPECT_EQ(Text(), "-45") << "letters and, for integers, the separator refused";
    Type(edit, "-");
    // A second minus is refused because the text already has a sign and the caret is not at the
    // start.
    EXPECT_EQ(Text(), "-45") << "one sign, at the start";
    Key(edit, VK_TAB);
    edit->SelectAll();
    Paste(edit, "250");
    // A pasted value above Max is taken into the text as it stands.
    EXPECT_EQ(Text(), "250");
    Focus(Add<TUiEdit>(20, 60, 80, 24));
    // Only when the focus moves to another control is 250 clamped to the default Max of 100.
    EXPECT_EQ(Text(), "100") << "leaving checks the range";
}

TEST_F(SpinEditTest, VetoedStepChangesNothing) {
    std::vector<Extended> offered;
    edit->SetValue(100);
    edit->OnChanging = [&](TObject*, Extended value, bool& allow) {
        offered.push_back(value);
        allow = false;
    };
    Key(edit, VK_UP);
    // At Max 100, OnChanging is offered 101 before any clamping, and the veto keeps the text.
    EXPECT_EQ(offered, std::vector<Extended>{101}) << "offered before clamping";
    EXPECT_EQ(Text(), "100");
    // A vetoed step raises no OnButtonClick, unlike the steps held at a limit, which still
    // counted.
    EXPECT_TRUE(clicks.empty());
}

TEST_F(SpinEditTest, ReadOnlyHidesTheButtonsAndRefusesSteps) {
    // The edit rectangle is taken while the buttons are shown, so it can be compared after they
    // are hidden.
    const TRect editable = edit->GetEditRect();
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->SpinButtons()->Visible());
    EXPECT_EQ(edit->GetEditRect().Right, edit->ClientRect().Right);
    // Shown buttons take their width plus 2 pixels off the right of the editable area, which
    // matches the right margin checked below.
    EXPECT_EQ(editable.Right, edit->ClientRect().Right - edit->SpinButtons()->Width() - 2);
    Key(edit, VK_UP);
    Wheel(120);
    EXPECT_EQ(Text(), "0");
    // While read-only, both margins are 0; once the buttons return, the right margin is again
    // their width plus 2.
    EXPECT_EQ(LOWORD(SendMessageA(edit->Handle(), EM_GETMARGINS, 0, 0)), 0);
    EXPECT_EQ(HIWORD(SendMessageA(edit->Handle(), EM_GETMARGINS, 0, 0)), 0);
    edit->SetReadOnly(false);
    EXPECT_TRUE(edit->SpinButtons()->Visible());
    EXPECT_EQ(HIWORD(SendMessageA(edit->Handle(), EM_GETMARGINS, 0, 0)),
              edit->SpinButtons()->Width() + 2);
}

// The spin buttons sit inside the right edge as the border leaves room; a height too low for the
// font is raised first.
TEST_F(SpinEditTest, ButtonsSitInsideTheRightEdge) {
    if (VisualStylesEnabled()) GTEST_SKIP() << "a themed border places the buttons otherwise";
    TUiSpinButtons* buttons = edit->SpinButtons();
    const int w = buttons->Width();
    ASSERT_TRUE(edit->Ctl3D());
    // For an 80 x 24 edit with Ctl3D, the buttons end at x 76 and y 20. Without Ctl3D they are
    // inset by 1, for example x 79 and y 25 at height 26.
    EXPECT_EQ(buttons->BoundsRect(), TRect(80 - w - 4, 0, 80 - 4, 24 - 4));
    edit->SetCtl3D(false);
    edit->SetHeight(26);
    EXPECT_EQ(buttons->BoundsRect(), TRect(80 - w - 1, 1, 80 - 1, 26 - 1));
    edit->SetButtonWidth(20);
    EXPECT_EQ(buttons->BoundsRect(), TRect(80 - 20 - 1, 1, 80 - 1, 26 - 1));
    EXPECT_EQ(HIWORD(SendMessageA(edit->Handle(), EM_GETMARGINS, 0, 0)), 20 + 2);
    edit->SetHeight(4);
    // A height of 4 is raised to the minimum the font needs.
    EXPECT_EQ(edit->Height(), GetMinFontHeight(edit->Font()));
}

// A form stream carries the number and everything that shapes it, not the text; a range whose
// end is 0 and steps other than the defaults come back too.
TEST_F(SpinEditTest, SettingsAndValueReadBackFromAFormStream) {
    // Registration lets the reader create the spin edit from its class name in the stream.
    RegisterClasses({TUiSpinEdit::StaticClass()});
    form->SetName("Numbers");
    edit->SetName("Level");
    edit->SetMin(-10);
    // A Max of 0 is the range end the header comment calls out, read back below.
    edit->SetMax(0);
    edit->SetIntegersOnly(false);
    edit->SetDecimals(2);
    edit->SetIncrement(0.25);
    edit->SetPageSize(2);
    edit->SetAllowKeyEdit(true);
    edit->SetAllowBlank(true);
    edit->SetBlankValue(-1);
    edit->SetButtonWidth(12);
    edit->SetDirection(sdLeftRight);
    edit->SetFlatButtons(true);
    TBitmap glyph;
    glyph.SetSize(24, 6);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect(TRect(0, 0, 24, 6));
    edit->SetButtonUpGlyph(&glyph);
    edit->SetButtonUpNumGlyphs(4);
    edit->SetValue(-2.5);
    ASSERT_EQ(Text(), "-2.50");
    const AnsiString written = WrittenProperties(edit);
    // The written property list has no Caption and no down glyph, because the down button still
    // draws its own arrow.
    EXPECT_EQ(written.Pos("Caption"), 0);
    EXPECT_EQ(written.Pos("ButtonDownGlyph"), 0) << "the drawn arrow is no custom glyph";
    EXPECT_EQ(written.Pos("ButtonDownNumGlyphs"), 0);

    TMemoryStream stream;
    WriteComponentToStream(&stream, form);
    stream.SetPosition(0);
    TOwnedPtr<TForm> copy(new TForm(nullptr));
    // The form is read into a fresh form, so every value checked comes from the stream alone.
    ReadComponentFromStream(&stream, copy.get());
    auto* read = dynamic_cast<TUiSpinEdit*>(copy->FindComponent("Level"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Min(), -10);
    EXPECT_EQ(read->Max(), 0);
    EXPECT_FALSE(read->IntegersOnly());
    EXPECT_EQ(read->Decimals(), 2);
    EXPECT_EQ(read->Increment(), 0.25);
    EXPECT_EQ(read->PageSize(), 2);
    EXPECT_TRUE(read->AllowKeyEdit());
    EXPECT_TRUE(read->AllowBlank());
    EXPECT_EQ(read->BlankValue(), -1);
    EXPECT_EQ(read->ButtonWidth(), 12);
    EXPECT_EQ(read->GetDirection(), sdLeftRight);
    EXPECT_TRUE(read->FlatButtons());
    EXPECT_TRUE(read->GetButtonUpGlyph()->Equals(&glyph));
    EXPECT_EQ(read->GetButtonUpNumGlyphs(), 4);
    EXPECT_EQ(read->GetButton(sbUp)->Style(), cbsNone);
    // The up button has a custom glyph, so its style is cbsNone; the down button keeps the drawn
    // cbsLeft arrow set by sdLeftRight.
    EXPECT_EQ(read->GetButton(sbDown)->Style(), cbsLeft);
    // The text is rebuilt from the value and the two decimals, since the text itself is not
    // written.
    EXPECT_EQ(read->GetText(), "-2.50");
}

TEST_F(SpinEditTest, FlatButtonParentColorOfOlderReleasesIsReadAndDropped) {
    TMemoryStream stream;
    {
        // A hand-made stream holds the property's name and boolean, followed by one more integer.
        TWriter writer(&stream);
        writer.WritePropName("FlatButtonParentColor");
        writer.WriteBoolean(true);
        writer.WriteInteger(4711);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(edit);
    // Reading 4711 next shows that ReadProperty consumed exactly the name and the boolean.
    EXPECT_EQ(reader.ReadInteger(), 4711);
    // The property is accepted on reading but never written.
    EXPECT_EQ(WrittenProperties(edit).Pos("FlatButtonParentColor"), 0);
}

// Raised spin buttons take the button face inside a spin edit, the pair's colour elsewhere.
TEST_F(SpinEditTest, RaisedButtonsAreFilledWithTheButtonFace) {
    edit->SetColor(clYellow);
    auto* pair = Add<TUiSpinButtons>(150, 20, 16, 24);
    pair->SetColor(clYellow);
    for (TWinControl* buttons : {static_cast<TWinControl*>(edit->SpinButtons()),
                                 static_cast<TWinControl*>(pair)}) {
        // The buttons inside both controls report yellow, yet they are painted differently, as
        // checked below.
        ASSERT_EQ(buttons->Controls(0)->Color(), clYellow);
        WindowShot shot(buttons);
        // The buttons inside the spin edit are painted with clBtnFace; the standalone pair is
        // painted with its own yellow.
        const TColor expected = buttons == pair ? clYellow : clBtnFace;
        EXPECT_EQ(shot.At(3, 3), ColorToRGB(expected));
    }
}

class SpinButtonsTest : public EditFormTest {};

TEST_F(SpinButtonsTest, LayoutGlyphsAndKeys) {
    auto* spin = Add<TUiSpinButtons>(20, 20, 16, 25);
    TUiControlButton* up = spin->UpRightButton();
    TUiControlButton* down = spin->DownLeftButton();
    // A vertical 16 x 25 pair splits into 12 and 13 pixels, with the up button on top.
    EXPECT_EQ(up->BoundsRect(), TRect(0, 0, 16, 12));
    EXPECT_EQ(down->BoundsRect(), TRect(0, 12, 16, 25));
    spin->SetOrientation(orHorizontal);
    // The horizontal orientation doubles the width to 32, with each button 16 wide and the down
    // button on the left.
    EXPECT_EQ(spin->Width(), 32);
    EXPECT_EQ(down->BoundsRect(), TRect(0, 0, 16, 25));
    EXPECT_EQ(up->BoundsRect(), TRect(16, 0, 32, 25));
    EXPECT_EQ(up->Style(), cbsUp);
    spin->SetDirection(sdLeftRight);
    EXPECT_EQ(up->Style(), cbsRight);
    EXPECT_EQ(down->Style(), cbsLeft);
    TBitmap* glyph = new TBitmap;
    glyph->SetSize(8, 4);
    spin->SetUpRightGlyph(glyph);
    // Giving a button a custom glyph switches its style to cbsNone.
    EXPECT_EQ(up->Style(), cbsNone);
    spin->SetDirection(sdUpDown);
    EXPECT_TRUE(up->Glyph()->Empty()) << "a new direction drops custom glyphs";
    EXPECT_EQ(up->Style(), cbsUp);
    // The test created this glyph with new and frees it itself once the checks are done.
    glyph->Free();

    int ups = 0, downs = 0;
    spin->OnUpRightClick = [&](TObject*) { ++ups; };
    spin->OnDownLeftClick = [&](TObject*) { ++downs; };
    spin->SetTabStop(true);
    // The pair asks for the arrow keys, so dialog navigation passes them on to be counted as
    // clicks below.
    EXPECT_EQ(SendMessageA(spin->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    Focus(spin);
    Key(spin, VK_UP);
    Key(spin, VK_DOWN);
    Key(spin, VK_DOWN);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 2);
}

// A type of its own, so dynamic_cast can show which buttons CreateButton produced.
class TOwnSpinButton : public TUiControlButton {
public:
    using TUiControlButton::TUiControlButton;
};

class TOwnSpinButtons : public TUiSpinButtons {
public:
    using TUiSpinButtons::TUiSpinButtons;

protected:
    // The override parents each new button to the pair and returns it; the checks below show that
    // both buttons come from it.
    TUiControlButton* CreateButton() override {
        auto* button = new TOwnSpinButton(this);
        button->SetParent(this);
        return button;
    }
};

// A descendant's CreateButton makes both buttons, whether they are asked for at once or after
// the message loop finished the construction.
TEST_F(SpinButtonsTest, ADescendantMakesItsOwnButtons) {
    // This pair has no parent and its buttons are asked for right away; the second pair is
    // parented and pumped first.
    auto* asked = new TOwnSpinButtons(form);
    EXPECT_NE(dynamic_cast<TOwnSpinButton*>(asked->UpRightButton()), nullptr);
    EXPECT_NE(dynamic_cast<TOwnSpinButton*>(asked->DownLeftButton()), nullptr);
    auto* placed = new TOwnSpinButtons(form);
    placed->SetParent(form);
    Pump();
    EXPECT_NE(dynamic_cast<TOwnSpinButton*>(placed->UpRightButton()), nullptr);
    EXPECT_NE(dynamic_cast<TOwnSpinButton*>(placed->DownLeftButton()), nullptr);
    EXPECT_EQ(placed->DownLeftButton()->Style(), cbsDown);
    // The descendant's buttons get the default down style and the same 12/13 split as the base
    // pair.
    EXPECT_EQ(placed->DownLeftButton()->BoundsRect(), TRect(0, 12, 16, 25));
}

// A press gives the focus to FocusControl first; a press whose focus does not stay there (the
// control's OnEnter sends it on) is cancelled and clicks nothing.
TEST_F(SpinButtonsTest, APressFocusesTheFocusControlFirst) {
    auto* target = Add<TUiEdit>(60, 20, 80, 21);
    auto* elsewhere = Add<TUiEdit>(60, 60, 80, 21);
    auto* spin = Add<TUiSpinButtons>(20, 20, 16, 25);
    spin->SetFocusControl(target);
    int ups = 0;
    spin->OnUpRightClick = [&](TObject*) { ++ups; };
    auto press = [&] {
        // (5, 3) lies in the upper button, so a completed press counts as an up click.
        PostMessageA(spin->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
        PostMessageA(spin->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 3));
        Pump();
    };
    Focus(elsewhere);
    press();
    EXPECT_TRUE(target->Focused());
    EXPECT_EQ(ups, 1);

    Focus(elsewhere);
    // OnEnter moves the focus on, so the press fails its check that the focus stayed on the
    // target.
    target->OnEnter = [&](TObject*) { elsewhere->SetFocus(); };
    press();
    EXPECT_TRUE(elsewhere->Focused());
    EXPECT_EQ(ups, 1) << "the press was cancelled";
}

TEST_F(SpinButtonsTest, SettingsAndCustomGlyphsReadBackFromAFormStream) {
    // TUiEdit is registered too, because the Target edit is streamed and FocusControl refers to it
    // by name.
    RegisterClasses({TUiSpinButtons::StaticClass(), TUiEdit::StaticClass()});
    form->SetName("Spins");
    auto* target = Add<TUiEdit>(60, 20, 80, 21);
    target->SetName("Target");
    auto* spin = Add<TUiSpinButtons>(20, 20, 16, 25);
    spin->SetName("Spin");
    spin->SetDirection(sdLeftRight);
    spin->SetOrientation(orHorizontal);
    spin->SetFlat(true);
    spin->SetDelay(70);
    spin->SetInitialDelay(300);
    spin->SetFocusControl(target);
    TBitmap glyph;
    glyph.SetSize(16, 8);
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 8));
    spin->SetDownLeftGlyph(&glyph);
    spin->SetDownLeftNumGlyphs(1);
    // Disabling all is read back on the pair and on both of its buttons below.
    spin->SetAllEnabled(false);
    const AnsiString written = WrittenProperties(spin);
    EXPECT_EQ(written.Pos("GlyphUpRight"), 0) << "the drawn arrow is no custom glyph";
    EXPECT_EQ(written.Pos("NumGlyphsUpRight"), 0);

    TMemoryStream stream;
    WriteComponentToStream(&stream, form);
    stream.SetPosition(0);
    TOwnedPtr<TForm> copy(new TForm(nullptr));
    ReadComponentFromStream(&stream, copy.get());
    auto* read = dynamic_cast<TUiSpinButtons*>(copy->FindComponent("Spin"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Direction(), sdLeftRight);
    EXPECT_EQ(read->Orientation(), orHorizontal);
    EXPECT_TRUE(read->Flat());
    EXPECT_EQ(read->Delay(), 70);
    EXPECT_EQ(read->InitialDelay(), 300);
    // FocusControl resolves to the copy's own Target, not to the original edit.
    EXPECT_EQ(read->FocusControl(), copy->FindComponent("Target"));
    EXPECT_TRUE(read->GetDownLeftGlyph()->Equals(&glyph));
    EXPECT_EQ(read->GetDownLeftNumGlyphs(), 1);
    EXPECT_EQ(read->DownLeftButton()->Style(), cbsNone);
    EXPECT_EQ(read->UpRightButton()->Style(), cbsRight);
    EXPECT_TRUE(read->ParentColor());
    EXPECT_FALSE(read->Enabled());
    EXPECT_FALSE(read->UpRightButton()->Enabled()) << "Enabled reaches both buttons";
    EXPECT_FALSE(read->DownLeftButton()->Enabled());
}

}  // namespace
