// Tool buttons: clicks, latching groups (also beside speed buttons of the same group), mouse
// enter and leave, the toolbar's settings, the drop-down part and the drawn faces.
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "cl_actions.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "form_fixture.h"

namespace {

// Each test runs on the form that FormTest supplies. Click posts the press to the parent's window
// and then pumps, so the click goes through the form's own mouse message handling rather than
// calling the button's methods.
class ToolButtonTest : public FormTest {
protected:
    // The predicate never returns true, so PumpUntil always runs for its whole limit of 150
    // instead of stopping early. Every posted message therefore has that long to be handled before
    // the test goes on.
    void Settle() { PumpUntil([] { return false; }, 150); }
    // A click on the form at the button's point (x, y).
    void Click(TControl* button, int x = 5, int y = 5) {
        // Left() and Top() are relative to the parent, so adding the offset gives a point in the
        // parent's client area. With the defaults the click lands 5 pixels inside the button's
        // top-left corner.
        PostClick(button->Parent()->WindowHandle(), button->Left() + x, button->Top() + y);
        // PostClick only queues the messages. Without this pump, the expectations after a Click
        // would run before the button had seen the press and the release.
        Settle();
    }
};

TEST_F(ToolButtonTest, GroupedButtonsLatchAndReleaseByAllowAllUp) {
    // Both AllowAllUp settings go through the same steps, each on a fresh pair of buttons. Each
    // pass frees its pair at the end, so the buttons of the next pass are the only members of
    // group 10.
    for (bool allowAllUp : {true, false}) {
        SCOPED_TRACE(allowAllUp);
        auto* first = Add<TUiToolButton>(10, 10, 25, 25);
        auto* second = Add<TUiToolButton>(40, 10, 25, 25);
        int clicks = 0;
        for (TUiToolButton* b : {first, second}) {
            // A shared non-zero group index makes the two buttons latch as one group.
            b->SetGroupIndex(10);
            b->SetAllowAllUp(allowAllUp);
            b->OnClick = [&](TObject*) { ++clicks; };
        }
        // The first click latches the button: Down turns true, and the state reads bsExclusive
        // rather than a plain pressed state.
        Click(first);
        EXPECT_TRUE(first->Down());
        EXPECT_EQ(first->State(), bsExclusive);
        // Latching the second button releases the first. Both clicks fire OnClick, so the count is
        // 2.
        Click(second);
        EXPECT_FALSE(first->Down());
        EXPECT_TRUE(second->Down());
        EXPECT_EQ(clicks, 2);
        // The third click lands on a button that is already down. With AllowAllUp it comes up and
        // fires a click, giving 3. Without it, the button stays down and the count stays at 2.
        Click(second);
        EXPECT_EQ(second->Down(), !allowAllUp);
        EXPECT_EQ(clicks, allowAllUp ? 3 : 2) << "a latched button that stays gives no click";
        first->Free();
        second->Free();
    }
}

// The tool button is latched first. The speed button of the same group then goes down, and the
// tool button must neither release nor take over the speed button's AllowAllUp.
TEST_F(ToolButtonTest, SpeedButtonOfTheSameGroupLeavesTheToolButtonAlone) {
    auto* tool = Add<TUiToolButton>(10, 10, 25, 25);
    auto* speed = Add<TSpeedButton>(40, 10, 25, 25);
    tool->SetGroupIndex(4);
    speed->SetGroupIndex(4);
    tool->SetDown(true);
    // AllowAllUp is set on the speed button before it goes down. If the tool button copied that
    // setting from the group message, the check on AllowAllUp below would fail.
    speed->SetAllowAllUp(true);
    speed->SetDown(true);
    EXPECT_TRUE(tool->Down()) << "the sender is no tool button";
    EXPECT_FALSE(tool->AllowAllUp());
}

// A control of a button group that is no speed button; its memory reads as "down" and
// "all up allowed" wherever a speed button's fields would be.
class TGroupNeighbour : public TGraphicControl {
public:
    explicit TGroupNeighbour(TComponent* owner) : TGraphicControl(owner) {}
    // Press sends the group's button-pressed message to every sibling through the parent's
    // Broadcast. WParam carries the group index and LParam carries this control as the sender.
    void Press(int groupIndex) {
        // The pointer is converted to TControl* before it becomes an LPARAM, so the value carried
        // is the one a receiver gets back when it reads LParam as a TControl*.
        TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex),
                         reinterpret_cast<LPARAM>(static_cast<TControl*>(this)), 0};
        Parent()->Broadcast(message);
    }
    // The constructor leaves these bytes unset; the test fills them.
    unsigned char ones[4096];
};

// The speed button is latched in group 4. The tool button going down in the same group with
// AllowAllUp, and then the neighbour's Press, each reach the speed button as a group message from
// a sender of another class. The speed button must stay down and keep AllowAllUp false.
TEST_F(ToolButtonTest, OtherButtonsOfTheSameGroupLeaveTheSpeedButtonAlone) {
    auto* speed = Add<TSpeedButton>(40, 10, 25, 25);
    auto* tool = Add<TUiToolButton>(10, 10, 25, 25);
    auto* neighbour = Add<TGroupNeighbour>(70, 10, 25, 25);
    // The bytes are filled before any group message is sent, so every read of them already sees
    // ones.
    std::fill(std::begin(neighbour->ones), std::end(neighbour->ones), 1);
    speed->SetGroupIndex(4);
    tool->SetGroupIndex(4);
    speed->SetDown(true);
    tool->SetAllowAllUp(true);
    tool->SetDown(true);
    neighbour->Press(4);
    EXPECT_TRUE(speed->Down()) << "the senders are no speed buttons";
    EXPECT_FALSE(speed->AllowAllUp());
}

// On a 40-wide face, a split button gives up 14 pixels to the arrow. Left to right, the face ends
// at 26 (40 - 14). Right to left, the arrow goes to the left side and the face runs from 14 to 40.
// Without the split, the whole rectangle is the face in both directions.
TEST(ToolButtonFace, ASplitButtonsThemedFaceLeavesTheArrowPartOut) {
    const struct {
        bool split, rightToLeft;
        TRect face;
    } cases[] = {
        {false, false, TRect(0, 0, 40, 22)},
        {false, true, TRect(0, 0, 40, 22)},
        {true, false, TRect(0, 0, 26, 22)},
        {true, true, TRect(14, 0, 40, 22)},
    };
    // The streamed flags label each failing case.
    for (const auto& c : cases)
        EXPECT_EQ(ThemedFaceRect(TRect(0, 0, 40, 22), c.split, c.rightToLeft), c.face)
            << c.split << c.rightToLeft;
}

// The button spans 10 to 35 on the form, so (15, 15) is inside it and x 200 is well outside.
TEST_F(ToolButtonTest, ReleaseOutsideGivesNoClickAndDisabledButtonsNone) {
    auto* button = Add<TUiToolButton>(10, 10, 25, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    const HWND window = form->WindowHandle();
    // These messages go straight to the form's window in form coordinates. This skips Click,
    // because the release must happen somewhere other than the press.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    // The move, with the button still held, takes the pointer off the button before the release,
    // so the release may not count as a click.
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 15));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(200, 15));
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->State(), bsUp);
    // A normal click afterwards still counts, which shows the press from outside left nothing
    // stuck.
    Click(button);
    EXPECT_EQ(clicks, 1);
    button->SetEnabled(false);
    // The disabled button receives the same click but gives no OnClick, so the count stays at 1.
    Click(button);
    EXPECT_EQ(clicks, 1);
}

// Pressed and released outside with no move between, a button that is not down, in a group or
// not, goes back up and gives no click.
TEST_F(ToolButtonTest, ReleaseOutsideWithNoMoveLeavesTheButtonUp) {
    // Group 0 and group 10 each get a fresh button, which is freed at the end of its pass.
    for (int group : {0, 10}) {
        SCOPED_TRACE(group);
        auto* button = Add<TUiToolButton>(10, 10, 25, 25);
        button->SetGroupIndex(group);
        int clicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        const HWND window = form->WindowHandle();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
        // No move comes between the press and the release. Only the release's own point at x 200
        // tells the button that the pointer is outside.
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(200, 15));
        Settle();
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(button->Down());
        EXPECT_EQ(button->State(), bsUp);
        button->Free();
    }
}

// In the classic flat look, the corner pixel (10, 10), the button's top-left, shows the plain face
// colour at rest. It shows the highlight of a raised frame only while the mouse is over the
// button.
TEST_F(ToolButtonTest, MouseEnterAndLeaveLightTheButton) {
    auto* button = Add<TUiToolButton>(10, 10, 25, 25);
    button->SetVisualStyle(vsClassic);
    std::vector<AnsiString> events;
    button->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    // The button is painted once before the first snapshot is read.
    Application->ProcessMessages();
    EXPECT_EQ(Snapshot(form).At(10, 10), ColorToRGB(clBtnFace)) << "flat: no frame at rest";
    MoveMouse(20, 20);
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_EQ(Snapshot(form).At(10, 10), ColorToRGB(clBtnHighlight)) << "the raised frame";
    // (200, 200) is outside the 25-pixel button, so the move both clears MouseInControl and fires
    // OnMouseLeave after the earlier OnMouseEnter.
    MoveMouse(200, 200);
    EXPECT_FALSE(button->MouseInControl());
    EXPECT_EQ(events, (std::vector<AnsiString>{"enter", "leave"}));
}

// A latched classic button draws a sunken frame, so its top-left corner shows the shadow colour.
TEST_F(ToolButtonTest, LatchedClassicButtonShowsThePattern) {
    auto* button = Add<TUiToolButton>(10, 10, 25, 25);
    button->SetVisualStyle(vsClassic);
    button->SetGroupIndex(1);
    button->SetDown(true);
    Application->ProcessMessages();
    const Snapshot shot(form);
    EXPECT_EQ(shot.At(10, 10), ColorToRGB(clBtnShadow)) << "the sunken frame";
    // The sampled rectangle is 8 by 6, which is 48 pixels. A checker pattern lights every other
    // one in the highlight colour, giving 24.
    EXPECT_EQ(shot.Count(TRect(14, 14, 22, 20), clBtnHighlight), 24) << "the checker";
}

// A custom gradient with equal start and stop colours fills the hot button in plain yellow. Any
// inner pixel, such as (22, 22), can then be checked against one colour, whatever the gradient's
// direction. The corner carries the red selection frame.
TEST_F(ToolButtonTest, GradientButtonUnderTheMouseDrawsTheSelectionBox) {
    auto* button = Add<TUiToolButton>(10, 10, 25, 25);
    button->SetVisualStyle(vsGradient);
    button->SetGradientColorStyle(gcsCustom);
    button->SetSelectionFrameColor(clRed);
    button->SetSelectionColorStart(clYellow);
    button->SetSelectionColorStop(clYellow);
    MoveMouse(20, 20);
    const Snapshot shot(form);
    EXPECT_EQ(shot.At(10, 10), ColorToRGB(clRed));
    EXPECT_EQ(shot.At(22, 22), ColorToRGB(clYellow));
}

// The toolbar's caption, layout, size and style reach a button when it is parented to the toolbar.
// Each setting stays attached until the button sets it by hand.
TEST_F(ToolButtonTest, ToolbarSettingsReachTheButtonUntilSetByHand) {
    auto* toolbar = Add<TUiToolbar>(0, 0, 400, 44);
    toolbar->SetShowButtonCaptions(true);
    toolbar->SetButtonLayout(blGlyphTop);
    toolbar->SetButtonWidth(60);
    toolbar->SetButtonHeight(40);
    toolbar->SetVisualStyle(vsGradient);
    auto* button = new TUiToolButton(form);
    button->SetCaption("Go");
    button->SetParent(toolbar);
    EXPECT_TRUE(button->ShowCaption());
    EXPECT_EQ(button->Layout(), blGlyphTop);
    EXPECT_EQ(button->VisualStyle(), vsGradient);
    EXPECT_EQ(button->Width(), 60);
    EXPECT_EQ(button->Height(), 40);
    // With captions shown, a caption wider than the toolbar's 60 widens the button to the text
    // width plus 8 pixels.
    button->SetCaption("A much longer caption");
    // A bitmap canvas with the button's font measures the caption as the button would.
    TBitmap measure;
    measure.Canvas()->SetFont(button->Font());
    EXPECT_EQ(button->Width(), measure.Canvas()->TextWidth(button->Caption()) + 8);

    // Setting the width by hand clears UseToolbarButtonSize. A later change to the toolbar's width
    // therefore leaves the button at 30.
    button->SetWidth(30);
    EXPECT_FALSE(button->UseToolbarButtonSize());
    toolbar->SetButtonWidth(70);
    EXPECT_EQ(button->Width(), 30) << "detached from the toolbar's size";
    // The short caption is restored first, so that reattaching gives exactly the toolbar's 70
    // rather than a width grown by the long caption.
    button->SetCaption("Go");
    button->SetUseToolbarButtonSize(true);
    EXPECT_EQ(button->Width(), 70) << "attached again at once";

    // The layout detaches the same way. It follows the toolbar again only after
    // UseToolbarButtonLayout is set back to true.
    button->SetLayout(blGlyphLeft);
    toolbar->SetButtonLayout(blGlyphBottom);
    EXPECT_EQ(button->Layout(), blGlyphLeft);
    button->SetUseToolbarButtonLayout(true);
    EXPECT_EQ(button->Layout(), blGlyphBottom);

    // The gradient's colour source alone keeps the toolbar's style; the style itself detaches.
    button->SetGradientColorStyle(gcsCustom);
    // Changing only the colour source leaves the button attached. The toolbar's next style change
    // then also brings back the toolbar's colour source, gcsSystem, over the button's gcsCustom.
    EXPECT_TRUE(button->UseToolbarVisualStyle());
    toolbar->SetVisualStyle(vsWinXP);
    EXPECT_EQ(button->VisualStyle(), vsWinXP) << "still attached";
    EXPECT_EQ(button->GradientColorStyle(), gcsSystem) << "the toolbar's colour source";
    button->SetVisualStyle(vsClassic);
    EXPECT_FALSE(button->UseToolbarVisualStyle());
}

// The drop-down style adds the 14-pixel arrow part to the width, so 40 becomes 54. It also clears
// the group index, since a split button does not latch in a group.
TEST_F(ToolButtonTest, DropDownStyleWidensAndSplitsThePress) {
    auto* button = Add<TUiToolButton>(10, 10, 40, 25);
    button->SetGroupIndex(2);
    button->SetToolStyle(tsDropDown);
    EXPECT_EQ(button->Width(), 54);
    EXPECT_EQ(button->GroupIndex(), 0);
    auto* menu = new TPopupMenu(form);
    button->SetDropDownMenu(menu);
    std::vector<AnsiString> events;
    // OnDropDown is expected to come with the menu as its sender, not the button.
    button->OnDropDown = [&](TObject* sender) {
        events.push_back(sender == menu ? "drop-down" : "other sender");
    };
    button->OnClick = [&](TObject*) { events.push_back("click"); };
    Mouse->SetCursorPos(button->ClientToScreen(TPoint{5, 10}));
    Settle();
    // x 50 falls in the arrow strip between 40 and 54, so this press drops the menu down and gives
    // no click.
    Click(button, 50, 10);
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
    EXPECT_EQ(button->State(), bsUp);
    Click(button, 5, 10);
    Click(button, 5, 10);
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down", "click"}))
        << "the first press after a drop-down inside the button is swallowed";
    // Going back to the plain style removes the 14 pixels again.
    button->SetToolStyle(tsButton);
    EXPECT_EQ(button->Width(), 40);
}

// The press on the arrow that closes the open menu (within 100 ms of the drop-down) only
// closes it; a later one drops the menu down again.
TEST_F(ToolButtonTest, PressOnTheArrowAtTheMenusCloseDoesNotReopenIt) {
    // Two press-and-release pairs on the arrow are queued back to back and handled in one
    // ProcessMessages. The second press therefore comes while the menu from the first is closing.
    auto* button = Add<TUiToolButton>(10, 10, 40, 25);
    button->SetToolStyle(tsDropDown);
    button->SetDropDownMenu(new TPopupMenu(form));
    std::vector<AnsiString> events;
    button->OnDropDown = [&](TObject*) { events.push_back("drop-down"); };
    button->OnClick = [&](TObject*) { events.push_back("click"); };
    // A point in form coordinates, 50 pixels into the button: inside its arrow part.
    const LPARAM arrow = MAKELPARAM(button->Left() + 50, button->Top() + 10);
    for (int press = 0; press < 2; ++press) {
        PostMessageA(form->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, arrow);
        PostMessageA(form->WindowHandle(), WM_LBUTTONUP, 0, arrow);
    }
    Application->ProcessMessages();
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down"}));
    // After more than 100 ms, the next press on the arrow counts as a new drop-down.
    Sleep(150);
    Click(button, 50, 10);
    EXPECT_EQ(events, (std::vector<AnsiString>{"drop-down", "drop-down"}));
}

// Each state shows its image: the hot one under the mouse on an enabled button only, the
// disabled one when disabled, the pressed one while latched. Left-justified with a caption, the
// image sits 4 pixels from the left edge.
TEST_F(ToolButtonTest, ImageFollowsTheStateAndTheAlignment) {
    // Four solid 16-by-16 cells at indices 0 to 3, in red, lime, blue and yellow. The colour at an
    // image's centre therefore tells which index was drawn.
    auto* images = new TImageList(form, 16, 16);
    for (TColor color : {clRed, clLime, clBlue, clYellow}) {
        TBitmap cell;
        cell.SetSize(16, 16);
        cell.Canvas()->Brush()->SetColor(color);
        cell.Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Add(&cell, nullptr);
    }
    // The cursor is parked far from the button so that the first sample shows the plain image and
    // not the hot one.
    Mouse->SetCursorPos(TPoint(600, 500));
    auto* button = Add<TUiToolButton>(10, 10, 40, 30);
    button->SetImages(images);
    button->SetImageIndex(0);
    button->SetHotIndex(1);
    button->SetDownIndex(2);
    button->SetDisabledIndex(3);
    // The image rectangle is relative to the button, so the button's position is added. The +8
    // offsets reach the middle of a 16-pixel image.
    const auto shown = [&] {
        TRect image, caption;
        button->GetImageAndCaptionRects(image, caption);
        const Snapshot shot(form);
        return shot.At(button->Left() + image.Left + 8, button->Top() + image.Top + 8);
    };
    EXPECT_EQ(shown(), clRed);
    // CM_MOUSEENTER is performed directly, which marks the button hot without moving the real
    // cursor.
    button->Perform(CM_MOUSEENTER);
    EXPECT_EQ(shown(), clLime);
    // The mouse is still counted as over the button here, yet the disabled image wins over the hot
    // one.
    button->SetEnabled(false);
    EXPECT_EQ(shown(), clYellow);
    button->SetEnabled(true);
    button->Perform(CM_MOUSELEAVE);
    // The button needs a group to stay latched after SetDown.
    button->SetGroupIndex(1);
    button->SetDown(true);
    EXPECT_EQ(shown(), clBlue);

    auto* captioned = Add<TUiToolButton>(60, 10, 80, 30);
    captioned->SetImages(images);
    captioned->SetImageIndex(0);
    captioned->SetCaption("Go");
    captioned->SetShowCaption(true);
    captioned->SetLayout(blGlyphLeft);
    captioned->SetAlignment(taLeftJustify);
    TRect image, caption;
    captioned->GetImageAndCaptionRects(image, caption);
    // Left-justified with the glyph on the left: image at 4, then 16 for the image and a 4-pixel
    // gap, so the caption starts at 24.
    EXPECT_EQ(image.Left, 4);
    EXPECT_EQ(caption.Left, 4 + 16 + 4);
}

TEST_F(ToolButtonTest, ActionTakesTheDownStateAndImageIndex) {
    auto* button = Add<TUiToolButton>(10, 10, 25, 25);
    button->SetGroupIndex(1);
    button->SetDown(true);
    button->SetImageIndex(3);
    TOwnedPtr<TAction> action(new TAction(nullptr));
    // Assigning the button to an action copies the latched state into Checked and copies the image
    // index.
    action->Assign(button);
    EXPECT_TRUE(action->Checked());
    EXPECT_EQ(action->ImageIndex(), 3);
    TOwnedPtr<TPopupMenu> other(new TPopupMenu(nullptr));
    // A popup menu cannot take a tool button as its source and raises EConvertError.
    EXPECT_THROW(other->Assign(button), EConvertError);
}

// A split button whose menu is open shows its main part pressed only in the themed flat look:
// the classic hot-tracking face counts the dropped state as not hot.
TEST_F(ToolButtonTest, OpenMenuLeavesTheClassicMainPartFlat) {
    // The handler runs while the menu is open. It checks the state there, and samples the main
    // part's left edge at mid-height and its top edge 20 pixels in, where a raised border would
    // show.
    auto* button = Add<TUiToolButton>(10, 10, 40, 25);
    button->SetVisualStyle(vsClassic);
    button->SetToolStyle(tsDropDown);
    button->SetDropDownMenu(new TPopupMenu(form));
    button->OnClick = [](TObject*) {};
    std::vector<TColor> edge;
    button->OnDropDown = [&](TObject*) {
        EXPECT_EQ(button->State(), bsDropped);
        EXPECT_FALSE(button->MouseInControl());
        const Snapshot shot(form);
        edge = {shot.At(button->Left(), button->Top() + 10),
                shot.At(button->Left() + 20, button->Top())};
    };
    // The cursor is moved away, so the button never counts as hot. The press below therefore
    // enters bsDropped without MouseInControl.
    Mouse->SetCursorPos(TPoint(600, 500));
    Settle();
    // The press is performed directly on the button in client coordinates, at x 50 on its arrow
    // part, with no mouse-enter before it.
    button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 10));
    Settle();
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(edge, (std::vector<TColor>{face, face})) << "no raised border on the main part";
}

}  // namespace
