// Push and bitmap buttons: clicks by mouse, Space, Enter and Escape, latching groups, modal
// results and stock kinds, the glyph layout, and the drawn faces.
#include "UiBitBtn.h"
#include "UiEdit.h"
#include "cl_imagelist.h"
#include "form_fixture.h"
#include "mouse_losses.h"

namespace {

class PushButtonTest : public FormTest {
protected:
    // Posts a press at `down`, a drag to `up` and the release there.
    void PostDrag(TWinControl* control, TPoint down, TPoint up) {
        // Messages are posted rather than sent, so they queue in order and run only when Settle
        // pumps. The coordinates are in the control's client space.
        const HWND window = control->WindowHandle();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.X, down.Y));
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.X, up.Y));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(up.X, up.Y));
        Settle();
    }
    // The predicate never returns true, so PumpUntil always runs to its limit of 150 and the queue
    // is drained before any assertion.
    void Settle() { PumpUntil([] { return false; }, 150); }
};

// A bitmap of `cells` 16 x 16 cells, each filled with its colour.
TBitmap* Strip(std::initializer_list<TColor> cells) {
    // The caller owns the bitmap and must Free it. The tests do this through a unique_ptr deleter.
    auto* strip = new TBitmap();
    // Each cell is 16 pixels wide. For example, {clRed, clBlue} gives a 32 x 16 strip with red at
    // x 0..15 and blue at x 16..31.
    strip->SetSize(16 * static_cast<int>(cells.size()), 16);
    int x = 0;
    for (TColor color : cells) {
        strip->Canvas()->Brush()->SetColor(color);
        strip->Canvas()->FillRect(TRect(x, 0, x + 16, 16));
        x += 16;
    }
    return strip;
}

// The click count carries over from case to case, so each expected value is a running total: 1,
// still 1, then 2, then 3.
TEST_F(PushButtonTest, MouseAndSpaceClickOnlyWhenReleasedOnTheButton) {
    auto* button = Add<TUiButton>(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    const struct {
        const char* how;
        std::function<void()> act;
        int clicks;
    } cases[] = {
        {"click", [&] { PostDrag(button, {5, 5}, {5, 5}); }, 1},
        {"released outside", [&] { PostDrag(button, {5, 5}, {200, 5}); }, 1},
        {"dragged out and back", [&] {
             // The first move goes to x 200, past the 75-pixel width, and the second comes back
             // inside. The release on the button still counts as a click.
             const HWND w = button->WindowHandle();
             PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
             PostMessageA(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
             PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
             Settle();
         }, 2},
        {"space", [&] { PostKey(button->WindowHandle(), VK_SPACE); Settle(); }, 3},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(clicks, c.clicks) << c.how;
        // Whichever way the press ended, the face must be up afterwards.
        EXPECT_FALSE(button->ShowPressed()) << c.how;
    }
}

// A press whose release will not reach the button ends where the button loses the mouse: the
// face comes up, a move over it with no button held leaves it up, and the release clicks nothing.
TEST_F(PushButtonTest, APressEndsWhenTheButtonLosesTheMouse) {
    auto* button = Add<TUiButton>(10, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    const HWND window = button->WindowHandle();
    // Each loss is tried in turn on the same button, and clicks must stay 0 through all of them.
    for (const TMouseLoss& loss : MouseLosses()) {
        SCOPED_TRACE(loss.what);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        Settle();
        // The press must have captured the mouse, or the loss would prove nothing. ASSERT stops
        // the test early rather than report misleading failures.
        ASSERT_EQ(GetCapture(), window);
        ASSERT_TRUE(button->ShowPressed());
        loss.lose(window);
        Settle();
        EXPECT_FALSE(button->ShowPressed());
        // The wParam of 0 means no mouse button is held, so the move must not press the face
        // again.
        PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(6, 6));
        Settle();
        EXPECT_FALSE(button->ShowPressed()) << "no button held";
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
        Settle();
        EXPECT_EQ(clicks, 0);
    }
    // After every loss, an ordinary press and release still works.
    PostDrag(button, {5, 5}, {5, 5});
    EXPECT_EQ(clicks, 1) << "the next press clicks";
}

TEST_F(PushButtonTest, SpaceReleasedAfterTheFocusMovedDoesNotClick) {
    auto* button = Add<TUiButton>(10, 10, 75, 25);
    auto* other = Add<TUiButton>(100, 10, 75, 25);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->SetFocus();
    // The key-down goes straight to the button's window, so only the later focus change separates
    // the press from the release.
    PostMessageA(button->WindowHandle(), WM_KEYDOWN, VK_SPACE, 1);
    Settle();
    EXPECT_TRUE(button->ShowPressed());
    other->SetFocus();
    // The key-up is still posted to the first button, yet it must not click, because the focus has
    // moved away.
    PostMessageA(button->WindowHandle(), WM_KEYUP, VK_SPACE, 0xC0000001);
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->ShowPressed());
}

// A focused button takes Enter itself. With the focus in the edit, Enter goes to the Default
// button and Escape to the Cancel button.
TEST_F(PushButtonTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    auto* edit = Add<TUiEdit>(10, 10, 100, 21);
    auto* ok = Add<TUiBitBtn>(10, 50, 75, 25);
    auto* cancel = Add<TUiBitBtn>(100, 50, 75, 25);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    std::vector<AnsiString> clicked;
    ok->OnClick = [&](TObject*) { clicked.push_back("ok"); };
    cancel->OnClick = [&](TObject*) { clicked.push_back("cancel"); };
    const struct {
        TWinControl* focus;
        UINT key;
        const char* expected;
    } cases[] = {
        {edit, VK_RETURN, "ok"},
        {edit, VK_ESCAPE, "cancel"},
        {cancel, VK_RETURN, "cancel"},
        {ok, VK_RETURN, "ok"},
    };
    for (const auto& c : cases) {
        clicked.clear();
        c.focus->SetFocus();
        Settle();
        PostKey(c.focus->WindowHandle(), c.key);
        Settle();
        ASSERT_EQ(clicked.size(), 1u) << c.expected;
        EXPECT_EQ(clicked[0], c.expected);
    }
    // While a button holds the focus it acts as the default, and ok takes the role back once the
    // focus leaves the buttons.
    cancel->SetFocus();
    Settle();
    EXPECT_TRUE(cancel->ActsAsDefault());
    EXPECT_FALSE(ok->ActsAsDefault());
    edit->SetFocus();
    Settle();
    EXPECT_TRUE(ok->ActsAsDefault());
}

// A key or accelerator the button does not take goes on to the controls placed in it.
TEST_F(PushButtonTest, KeysTheButtonDoesNotTakeReachTheControlsInIt) {
    auto* outer = Add<TUiButton>(10, 10, 200, 80);
    outer->SetCaption("Outer");
    // Inner is owned by the form but parented to outer, so it is a child control of the outer
    // button.
    auto* inner = new TUiButton(form);
    inner->SetParent(outer);
    inner->SetBounds(10, 10, 75, 25);
    inner->SetCaption("&Go");
    inner->SetCancel(true);
    std::vector<AnsiString> clicked;
    outer->OnClick = [&](TObject*) { clicked.push_back("outer"); };
    inner->OnClick = [&](TObject*) { clicked.push_back("inner"); };
    // Settle first lets the child's window be created, so CanFocus can hold.
    Settle();
    ASSERT_TRUE(inner->CanFocus());
    // Neither message reaches inner through its own window. Outer passes them on and returns 1 for
    // handled, clicking inner once for Escape (its Cancel) and once for G (its &Go accelerator).
    EXPECT_EQ(outer->Perform(CM_DIALOGKEY, VK_ESCAPE, 0), 1);
    EXPECT_EQ(outer->Perform(CM_DIALOGCHAR, 'G', 0), 1);
    EXPECT_EQ(clicked, (std::vector<AnsiString>{"inner", "inner"}));
}

TEST_F(PushButtonTest, GroupedButtonsLatchOneAtATime) {
    TUiButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = Add<TUiButton>(10 + 80 * i, 10, 75, 25);
        // All three share group 1, so latching one releases the others.
        buttons[i]->SetGroupIndex(1);
    }
    auto downs = [&] {
        return std::vector<bool>{buttons[0]->Down(), buttons[1]->Down(), buttons[2]->Down()};
    };
    PostClick(buttons[0]->WindowHandle());
    Settle();
    EXPECT_EQ(downs(), (std::vector<bool>{true, false, false}));
    PostClick(buttons[2]->WindowHandle());
    Settle();
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, true}));
    // A second click on the latched button leaves it down.
    PostClick(buttons[2]->WindowHandle());
    Settle();
    EXPECT_TRUE(buttons[2]->Down()) << "without AllowAllUp the latched button stays down";
    // Setting AllowAllUp on one member reaches every button in the group, including buttons 0 and
    // 2.
    buttons[1]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[0]->AllowAllUp()) << "copied through the broadcast";
    EXPECT_TRUE(buttons[2]->AllowAllUp());
    PostClick(buttons[2]->WindowHandle());
    Settle();
    EXPECT_EQ(downs(), (std::vector<bool>{false, false, false}));

    auto* single = Add<TUiButton>(10, 50, 75, 25);
    // GroupIndex stays at its default here, and SetDown is refused.
    single->SetDown(true);
    EXPECT_FALSE(single->Down()) << "a button outside any group cannot latch";
}

TEST_F(PushButtonTest, BitBtnModalResultEndsTheModalForm) {
    const struct {
        TBitBtnKind kind;
        TModalResult result;
    } cases[] = {{bkOK, mrOk}, {bkCancel, mrCancel}, {bkRetry, mrRetry}};
    for (const auto& c : cases) {
        // The dialog has no owner, so it is freed by hand at the end of each pass.
        TForm* dialog = new TForm(nullptr);
        dialog->SetBounds(60, 60, 200, 100);
        auto* button = new TUiBitBtn(dialog);
        button->SetParent(dialog);
        button->SetKind(c.kind);
        bool shown = false;
        // The click is posted from OnShow and is handled inside ShowModal's own message loop. The
        // button's modal result ends that loop and becomes ShowModal's return value.
        dialog->OnShow = [&](TObject*) {
            shown = true;
            PostClick(button->WindowHandle());
        };
        EXPECT_EQ(dialog->ShowModal(), c.result);
        EXPECT_TRUE(shown);
        dialog->Free();
    }
}

TEST_F(PushButtonTest, StockKindsAndTheirConsistency) {
    auto* button = Add<TUiBitBtn>(10, 10, 75, 25);
    const struct {
        TBitBtnKind kind;
        const char* caption;
        TModalResult result;
        bool isDefault, isCancel;
    } cases[] = {
        {bkYes, "&Yes", mrYes, true, false},   {bkNo, "&No", mrNo, false, true},
        {bkHelp, "&Help", mrNone, false, false}, {bkAll, "&All", mrAll, false, false},
        {bkOK, "OK", mrOk, true, false},
    };
    // The kinds are set one after another on one button, so each kind must overwrite everything
    // the previous one set, including Default and Cancel.
    for (const auto& c : cases) {
        button->SetKind(c.kind);
        EXPECT_EQ(button->GetKind(), c.kind);
        EXPECT_EQ(button->Caption(), c.caption);
        EXPECT_EQ(button->ModalResult(), c.result);
        EXPECT_EQ(button->Default(), c.isDefault);
        EXPECT_EQ(button->Cancel(), c.isCancel);
        // Every stock glyph is two 16-pixel cells, giving a width of 32.
        EXPECT_EQ(button->NumGlyphs(), 2);
        EXPECT_EQ(button->Glyph()->Width(), 32);
    }
    // A modal result set by hand makes the kind custom, even though mrYes is the result of bkYes.
    button->SetModalResult(mrYes);
    EXPECT_EQ(button->GetKind(), bkCustom);
}

// Each stock kind's glyph is two 16 x 16 cells from the resource "UICOMMON_" and the kind's
// name; the custom kind's resource is missing, which is the class library's resource error.
TEST(BitBtnGlyphs, StockGlyphsComeFromTheirResources) {
    // Every stock kind but bkCustom is listed, and each must load a two-cell glyph.
    for (TBitBtnKind kind : {bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
                             bkIgnore, bkAll}) {
        const TBitmap* glyph = GetBitBtnGlyph(kind);
        EXPECT_EQ(glyph->Width(), 32) << kind;
        EXPECT_EQ(glyph->Height(), 16) << kind;
    }
    // Loading the custom kind must throw. Reaching ADD_FAILURE means no exception was raised.
    try {
        GetBitBtnGlyph(bkCustom);
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource UICOMMON_CUSTOM not found");
    }
}

TEST_F(PushButtonTest, GlyphStripCellsAndMargins) {
    auto* button = Add<TUiBitBtn>(10, 10, 75, 25);
    std::unique_ptr<TBitmap, void (*)(TBitmap*)> two(Strip({clRed, clBlue}),
                                                     [](TBitmap* b) { b->Free(); });
    button->SetGlyph(two.get());
    // Width 32 over height 16 is a ratio of 2, so the strip is read as two cells.
    EXPECT_EQ(button->NumGlyphs(), 2);
    TBitmap wide;
    wide.SetSize(60, 12);
    button->SetGlyph(&wide);
    // A 60 x 12 bitmap has a width-to-height ratio of 5, which is taken as a single cell.
    EXPECT_EQ(button->NumGlyphs(), 1) << "ratio 5 is out of range";
    button->SetMargin(-5);
    // A margin of -5 reads back as 2.
    EXPECT_EQ(button->Margin(), 2);

    button->SetGlyph(two.get());
    // A 14-pixel caption line: (25 - (16 + 14 + 4)) div 2 = -4 from the top for the glyph,
    // the caption 16 pixels below that inside the 5-pixel content margin.
    button->Font()->SetName("Tahoma");
    // The text is measured on an off-screen bitmap with the button's font, not on the button.
    auto lineHeight = [&] {
        TBitmap measure;
        measure.Canvas()->SetFont(button->Font());
        return measure.Canvas()->TextHeight("Go");
    };
    // The line height is checked before each step, so the default font is tried first. Font
    // heights go from -16 toward 0 until a line measures 14. If none does, the ASSERT below stops
    // the test.
    for (int height = -16; height < 0 && lineHeight() != 14; ++height)
        button->Font()->SetHeight(height);
    button->SetCaption("Go");
    button->SetMargin(-1);
    button->SetLayout(blGlyphTop);
    ASSERT_EQ(lineHeight(), 14);
    EXPECT_EQ(button->GetGlyphRect().Top, -4);
    EXPECT_EQ(button->GetCaptionRect().Top, 17);
}

// Scaling a form scales the glyph's margin and spacing with it; a centred glyph (Margin -1)
// stays centred, and so reads back from the form as it was.
TEST_F(PushButtonTest, ScalingKeepsACentredGlyphCentred) {
    auto* button = Add<TUiBitBtn>(10, 10, 75, 25);
    // Each value is multiplied by 3 and divided by 2, so a spacing of 6 here gives 12 after the
    // 2:1 scale below.
    button->ChangeScale(3, 2);
    EXPECT_EQ(button->Margin(), 3);
    EXPECT_EQ(button->Spacing(), 6);
    button->SetMargin(-1);
    button->ChangeScale(2, 1);
    // The centred value -1 is left unscaled instead of becoming -2.
    EXPECT_EQ(button->Margin(), -1);
    EXPECT_EQ(button->Spacing(), 12);
}

TEST_F(PushButtonTest, DrawnFaces) {
    auto* plain = Add<TUiButton>(10, 10, 75, 25);
    auto* latched = Add<TUiButton>(100, 10, 75, 25);
    latched->SetGroupIndex(3);
    latched->SetDown(true);
    auto* glyphed = Add<TUiBitBtn>(200, 10, 75, 25);
    std::unique_ptr<TBitmap, void (*)(TBitmap*)> strip(Strip({clRed, clBlue}),
                                                       [](TBitmap* b) { b->Free(); });
    glyphed->SetGlyph(strip.get());
    glyphed->SetEnabled(false);
    plain->SetDefault(true);
    // Messages are processed first so the faces are painted and the glyph rectangle is laid out
    // before the snapshot.
    Application->ProcessMessages();
    const TRect glyph = glyphed->GetGlyphRect();
    Snapshot shot(form);
    // Pixel 10,10 is the button's top-left corner in form coordinates, which shows the default
    // button's frame.
    EXPECT_EQ(shot.At(10, 10), ColorToRGB(clWindowFrame)) << "the default button's frame";
    EXPECT_EQ(shot.At(40, 22), ColorToRGB(clBtnFace));
    // The checker colour is chosen to differ from the face colour, so the count holds under either
    // system colour.
    const TColor dots = ColorToRGB(clBtnFace) == clSilver ? clGray : clSilver;
    // An 8 x 6 area holds 48 pixels, and a checker fills half of them, giving 24.
    EXPECT_EQ(shot.Count(TRect(104, 14, 112, 20), dots), 24) << "the latched face's checker";
    // The offset of 8 is the centre of the glyph's first 16-pixel cell. Blue, the second cell's
    // colour, shows that a disabled button draws its second cell.
    EXPECT_EQ(shot.At(200 + glyph.Left + 8, 10 + glyph.Top + 8), ColorToRGB(clBlue))
        << "the disabled cell";
}

// The outermost column or row of the button's pixels in `color`: the rightmost column, or the
// bottom row when `bottom`; -1 when none is.
int Outermost(const Snapshot& shot, const TControl* button, TColor color, bool bottom = false) {
    // Every pixel of the button's rectangle is scanned in form coordinates, and the greatest x (or
    // y when bottom) of a match is kept.
    const TColor rgb = ColorToRGB(color);
    int found = -1;
    for (int y = button->Top(); y < button->Top() + button->Height(); ++y)
        for (int x = button->Left(); x < button->Left() + button->Width(); ++x)
            if (shot.At(x, y) == rgb) found = std::max(found, bottom ? y : x);
    return found;
}

// A right-aligned caption stands TextShadowDepth pixels left of its edge in every style; a
// shadow then falls straight below it, the depth to the right of the moved caption.
TEST_F(PushButtonTest, RightAlignedCaptionKeepsTheShadowDepthFromTheEdge) {
    auto* button = Add<TUiButton>(10, 10, 75, 25);
    button->SetThemeAware(false);
    button->SetCaption("Go");
    button->Font()->SetColor(clRed);
    button->SetTextShadowColor(clBlue);
    // Each call takes a fresh snapshot, so it sees the latest change.
    auto rightmost = [&](TColor color) { return Outermost(Snapshot(form), button, color); };
    button->SetAlignment(taRightJustify);
    const int atDepth2 = rightmost(clRed);
    ASSERT_GT(atDepth2, 0) << "the caption is drawn";
    button->SetTextShadowDepth(6);
    // Depth 6 instead of 2 moves a right-aligned caption 6 - 2 = 4 pixels further left.
    EXPECT_EQ(rightmost(clRed), atDepth2 - 4);
    button->SetAlignment(taLeftJustify);
    const int leftAligned = rightmost(clRed);
    button->SetTextShadowDepth(2);
    EXPECT_EQ(rightmost(clRed), leftAligned) << "a left-aligned caption keeps its place";

    button->SetAlignment(taRightJustify);
    button->SetTextStyle(tsShadow);
    button->SetTextShadowDepth(3);
    const Snapshot shot(form);
    // With depth 3, the blue shadow's right edge and bottom edge both lie 3 pixels beyond the red
    // caption's.
    EXPECT_EQ(Outermost(shot, button, clBlue), Outermost(shot, button, clRed) + 3);
    EXPECT_EQ(Outermost(shot, button, clBlue, true), Outermost(shot, button, clRed, true) + 3);
}

TEST_F(PushButtonTest, HotTrackFaceLightsUnderTheMouse) {
    auto* button = Add<TUiButton>(10, 10, 75, 25);
    button->SetThemeAware(false);
    button->SetHotTrack(true);
    button->SetHotTrackColor(clRed);
    std::vector<AnsiString> events;
    button->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    Application->ProcessMessages();
    auto reddish = [&] {
        const Snapshot shot(form);
        int n = 0;
        for (int y = 10; y < 35; ++y)
            for (int x = 10; x < 85; ++x) {
                const TColor c = shot.At(x, y);
                // TColor keeps red in its low byte, so the test counts pixels with a strong red
                // channel and a weak green one.
                n += (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 160;
            }
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    // The mouse enter and leave messages are performed directly, so no real cursor movement is
    // needed.
    button->Perform(CM_MOUSEENTER);
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_GT(reddish(), 20) << "the highlight box";
    button->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(events, (std::vector<AnsiString>{"enter", "leave"}));
}

// A hot-track face is rounded: the parent shows in its cut corners, and all around a disabled
// button, which draws no outer ring.
TEST_F(PushButtonTest, HotTrackCornersShowTheParent) {
    // The form is red, so any red pixel inside a button's rectangle is the parent showing through.
    form->SetColor(clRed);
    auto* enabled = Add<TUiButton>(10, 10, 75, 25);
    auto* disabled = Add<TUiButton>(100, 10, 75, 25);
    disabled->SetEnabled(false);
    for (TUiButton* button : {enabled, disabled}) {
        button->SetThemeAware(false);
        button->SetHotTrack(true);
    }
    Application->ProcessMessages();
    const Snapshot shot(form);
    // Offsets from a corner inwards, and whether the form's red shows there.
    struct Offset {
        int dx, dy;
        bool parent;
    };
    const struct {
        TUiButton* button;
        std::vector<Offset> offsets;
    } cases[] = {
        {enabled, {{0, 0, true}, {1, 0, true}, {0, 1, true}, {1, 1, false}, {2, 0, false},
                   {0, 2, false}}},
        {disabled, {{0, 0, true}, {1, 0, true}, {0, 1, true}, {1, 1, true}, {2, 0, true},
                    {0, 2, true}, {2, 1, false}, {1, 2, false}, {2, 2, false}}},
    };
    for (const auto& c : cases) {
        const TControl* b = c.button;
        for (bool right : {false, true})
            for (bool bottom : {false, true})
                for (const Offset& o : c.offsets) {
                    // The right and bottom flags mirror the offsets from each of the four corners
                    // inwards.
                    const int x = right ? b->Left() + b->Width() - 1 - o.dx : b->Left() + o.dx;
                    const int y = bottom ? b->Top() + b->Height() - 1 - o.dy : b->Top() + o.dy;
                    // The snapshot is compared with clRed directly. This works because clRed is
                    // already a plain RGB value.
                    EXPECT_EQ(shot.At(x, y) == clRed, o.parent)
                        << (c.button == enabled ? "enabled" : "disabled") << " at " << x << ","
                        << y;
                }
    }
}

}  // namespace
