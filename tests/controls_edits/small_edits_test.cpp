// The expanding edit, the hot-key edit's framing and the masked edit's texts.
#include "UiExpandEdit.h"
#include "UiHotKeyEdit.h"
#include "UiMaskEdit.h"
#include "edit_fixture.h"
#include "freed_object_guard.h"

namespace {

class SmallEditsTest : public EditFormTest {
protected:
    // Both button messages are posted and then pumped, so the down and the up reach the control in
    // order through the message loop, as a real click would.
    void RightClick(TWinControl* control) {
        PostMessageA(control->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        PostMessageA(control->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
    }
};

TEST_F(SmallEditsTest, ExpandsOnFocusInFrontAndShrinksOnLeaving) {
    auto* edit = Add<TUiExpandEdit>(10, 10, 80, 21);
    auto* sibling = Add<TUiEdit>(60, 10, 80, 21);
    edit->SetExpandedWidth(200);
    edit->SetExpandOn(etFocus);
    Focus(edit);
    EXPECT_EQ(edit->Width(), 200);
    // The last entry in the form's Controls list is drawn on top, so the expanded edit now covers
    // its sibling, which starts at x 60.
    EXPECT_EQ(form->Controls(form->ControlCount() - 1), edit) << "in front of its siblings";
    // A width set while expanded is not kept: leaving restores the 80 the edit had before it
    // expanded, not this 150.
    edit->SetWidth(150);
    Focus(sibling);
    EXPECT_EQ(edit->Width(), 80) << "the remembered width comes back";
    EXPECT_FALSE(edit->Expanded());
}

TEST_F(SmallEditsTest, RightClickTogglesInsteadOfTheContextMenu) {
    auto* edit = Add<TUiExpandEdit>(10, 10, 80, 21);
    int menus = 0;
    // The handler counts popups and marks them handled, so no real menu opens and blocks the pump.
    edit->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++menus;
        handled = true;
    };
    edit->SetExpandOn(etMouseButton2Click);
    RightClick(edit);
    EXPECT_EQ(menus, 1) << "no expanded width: the context menu as usual";
    EXPECT_EQ(edit->Width(), 80);
    edit->SetExpandedWidth(180);
    RightClick(edit);
    EXPECT_EQ(edit->Width(), 180);
    // Expanding by a right click also gives the edit the focus.
    EXPECT_TRUE(edit->Focused());
    RightClick(edit);
    EXPECT_EQ(edit->Width(), 80);
    // The second right click shrinks the edit, and neither toggle raised the popup, so the count
    // stays at the one from the first click.
    EXPECT_EQ(menus, 1);
}

// Every new width runs OnResize, which may free the edit: it is left alone then.
TEST_F(SmallEditsTest, AnExpandEditFreedByItsResizeIsLeftAlone) {
    // Each case names the trigger, whether the edit starts expanded, and the message that must
    // then change its width.
    const struct {
        const char* name;
        TExpandOnType expandOn;
        bool expanded;
        UINT message;
    } cases[] = {
        {"expanding on the focus", etFocus, false, WM_SETFOCUS},
        {"shrinking on leaving", etFocus, true, WM_KILLFOCUS},
        {"expanding by a right click", etMouseButton2Click, false, WM_RBUTTONUP},
        {"shrinking by a right click", etMouseButton2Click, true, WM_RBUTTONUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = Add<TGuarded<TUiExpandEdit>>(10, 10, 80, 21);
        edit->SetExpandedWidth(200);
        edit->SetExpandOn(c.expandOn);
        // The edit is put into its starting state before OnResize is hooked, so preparing it does
        // not free it.
        if (c.expanded) edit->Perform(c.expandOn == etFocus ? WM_SETFOCUS : WM_RBUTTONUP, 0, 0);
        ASSERT_EQ(edit->Expanded(), c.expanded);
        bool freed = false;
        edit->OnResize = [&freed](TObject* sender) {
            freed = true;
            sender->Free();
        };
        TFreedObjectGuard guard;
        // Perform delivers the message at once, so the resize and the free both happen inside this
        // call; afterwards the test only pumps and never reaches the edit.
        edit->Perform(c.message, 0, 0);
        ASSERT_TRUE(freed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed edit";
        Pump();
    }
}

TEST_F(SmallEditsTest, HotKeyEditIsFramedAndColouredByFocus) {
    auto* hotKey = Add<TUiHotKeyEdit>(10, 10, 120, 21);
    auto* other = Add<TUiEdit>(10, 50, 80, 21);
    EXPECT_EQ(hotKey->Height(), 21);
    hotKey->SetFramingPreference(fpCustomFraming);
    hotKey->SetFrameHotTrack(true);
    hotKey->SetFrameColor(clRed);
    hotKey->SetFrameHotColor(clBlue);
    hotKey->SetFocusColor(clYellow);
    Focus(other);
    // The hot-key edit is unfocused here, so its frame shows the plain frame colour; once focused,
    // it shows the hot colour and the body takes FocusColor.
    EXPECT_EQ(WindowShot(hotKey).At(0, 10), clRed);
    Focus(hotKey);
    EXPECT_EQ(hotKey->Color(), clYellow);
    EXPECT_EQ(WindowShot(hotKey).At(1, 10), clBlue);
}

TEST_F(SmallEditsTest, MaskEditTextsWithAndWithoutLiterals) {
    auto* edit = Add<TUiMaskEdit>(10, 10, 120, 21);
    // In "00/00;0;_" the middle field 0 keeps the text without literals, so GetText holds only the
    // four digits while GetRightJustifiedText adds the slash.
    edit->SetEditMask("00/00;0;_");
    edit->SetText("1231");
    EXPECT_EQ(edit->GetText(), "1231");
    EXPECT_EQ(edit->GetRightJustifiedText(), "12/31");
    Focus(edit);
    edit->SetText("");
    edit->SetSelStart(0);
    // With the text cleared and the caret at 0, the typed digits fill the digit positions and the
    // slash is stepped over.
    Type(edit, "0715");
    EXPECT_EQ(edit->GetRightJustifiedText(), "07/15");
}

}  // namespace
