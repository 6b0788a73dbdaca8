// The control button (repeated clicks, glyph cells, flat border), the shape button (bevel rings,
// clicks on the shape only) and the speed-button classes (hot glyph, hidden caption).
#include "UiColors.h"
#include "UiControlButton.h"
#include "UiShapeButton.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "form_fixture.h"
#include "mouse_losses.h"

namespace {

// Wait pumps messages for the whole given time, since its condition never comes true. Post queues
// a mouse message on the form's window rather than sending it, so presses, moves and releases
// reach the button in order through the message loop; x and y are form client coordinates.
class OtherButtonsTest : public FormTest {
protected:
    void Wait(int ms) { PumpUntil([] { return false; }, ms); }
    void Post(UINT msg, WPARAM keys, int x, int y) {
        PostMessageA(form->WindowHandle(), msg, keys, MAKELPARAM(x, y));
    }
};

// A toolbar button whose face the tests read.
class TProbedToolbarButton : public TUiToolbarButton {
public:
    using TUiToolbarButton::TUiToolbarButton;
    using TSpeedButton::State;
};

// The button spans x 10 to 27 and y 10 to 31 on the form, so (15, 15) lands on it and x 200 lies
// well outside it.
TEST_F(OtherButtonsTest, HeldControlButtonRepeatsItsClick) {
    auto* button = Add<TUiControlButton>(10, 10, 17, 21);
    button->SetStyle(cbsUp);
    button->SetRepeatClicks(true);
    int clicks = 0;
    DWORD firstClickAt = 0, secondClickAt = 0;
    button->OnClick = [&](TObject*) {
        if (++clicks == 1) firstClickAt = GetTickCount();
        else if (clicks == 2) secondClickAt = GetTickCount();
    };
    const DWORD pressedAt = GetTickCount();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    // The repeats come after 400 and 500 ms; a loaded machine may take longer to deliver them,
    // never less.
    EXPECT_TRUE(PumpUntil([&] { return clicks >= 2; }));
    EXPECT_TRUE(button->Pressed());
    // The bounds leave 20 ms of slack below the 400 ms first delay and the 100 ms repeat gap,
    // because GetTickCount counts in coarse steps.
    EXPECT_GE(firstClickAt - pressedAt, 380u) << "the first repeat waits for the initial delay";
    EXPECT_GE(secondClickAt - firstClickAt, 80u) << "later repeats keep their interval";
    // Still holding the button, the mouse moves off it; the press stays captured, and the repeat
    // timer keeps firing.
    Post(WM_MOUSEMOVE, MK_LBUTTON, 200, 15);
    const int offTheButton = clicks;
    EXPECT_TRUE(PumpUntil([&] { return clicks > offTheButton; }))
        << "dragged off, the held button keeps repeating";
    EXPECT_TRUE(button->Pressed());
    const int beforeRelease = clicks;
    Post(WM_LBUTTONUP, 0, 200, 15);
    Wait(100);
    EXPECT_EQ(clicks, beforeRelease + 0) << "no final click outside";
    EXPECT_FALSE(button->Pressed());
    Wait(300);
    EXPECT_EQ(clicks, beforeRelease) << "the timer stopped";

    // The right button is held for 550 ms, longer than the 400 ms initial delay, so any repeat
    // timer it started would already have clicked.
    clicks = 0;
    Post(WM_RBUTTONDOWN, MK_RBUTTON, 15, 15);
    Wait(550);
    Post(WM_RBUTTONUP, 0, 15, 15);
    Wait(50);
    EXPECT_EQ(clicks, 0) << "a right press is no press";
    // A plain left press and release after all that gives exactly one click, so the earlier
    // presses left no state behind.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    Post(WM_LBUTTONUP, 0, 15, 15);
    Wait(100);
    EXPECT_EQ(clicks, 1);
}

// A repeated click that raises stops the repeats; the error still reaches the application.
TEST_F(OtherButtonsTest, ARepeatedClickThatRaisesStopsTheRepeats) {
    // With a 50 ms initial delay and 20 ms repeats, 400 ms of holding would give about seventeen
    // clicks if the throw did not stop the timer; the expected count is 1.
    auto* button = Add<TUiControlButton>(10, 10, 17, 21);
    button->SetRepeatClicks(true);
    button->SetInitialDelay(50);
    button->SetDelay(20);
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        throw Exception("refused");
    };
    std::vector<AnsiString> reported;
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 15, 15);
    Wait(400);
    // Pressed is read before the release, showing that the throw stopped the repeats but did not
    // end the press.
    const bool held = button->Pressed();
    Post(WM_LBUTTONUP, 0, 200, 15);
    Wait(50);
    // The handler captures the local vector by reference, so it is cleared before the test returns
    // and later exceptions cannot reach the destroyed vector.
    Application->OnException = nullptr;
    EXPECT_TRUE(held);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reported, (std::vector<AnsiString>{"refused"}));
}

TEST_F(OtherButtonsTest, ControlButtonGlyphCellsAndFlatBorder) {
    auto* button = Add<TUiControlButton>(10, 10, 24, 24);
    TBitmap strip;
    strip.SetSize(32, 16);
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(TRect(16, 0, 32, 16));
    // A 32 x 16 strip splits into two 16 x 16 cells, width over height; the second, blue cell is
    // the one a disabled button draws.
    button->SetGlyph(&strip);
    EXPECT_EQ(button->NumGlyphs(), 2);
    strip.SetSize(40, 16);
    button->SetGlyph(&strip);
    // Because 40 does not divide by 16, the cell count of 2 is kept instead of being recomputed.
    EXPECT_EQ(button->NumGlyphs(), 2) << "40 x 16 does not divide";
    strip.SetSize(32, 16);
    button->SetGlyph(&strip);
    button->SetEnabled(false);
    Application->ProcessMessages();
    // (22, 22) is 12 pixels into a 24 x 24 button, inside the 16 x 16 cell however it is placed
    // there.
    EXPECT_EQ(Snapshot(form).At(22, 22), ColorToRGB(clBlue)) << "the disabled cell";

    auto* spin = Add<TUiControlButton>(50, 10, 17, 21);
    spin->SetStyle(cbsDown);
    spin->SetFlat(true);
    Application->ProcessMessages();
    // (50, 10) is the button's top-left corner, where a border would be drawn.
    EXPECT_EQ(Snapshot(form).At(50, 10), ColorToRGB(clBtnFace)) << "no border at rest";
    spin->Perform(CM_MOUSEENTER);
    EXPECT_NE(Snapshot(form).At(50, 10), ColorToRGB(clBtnFace)) << "a border under the mouse";
}

// A window-less button holds the mouse through its form; when the form loses the mouse, the
// release will not come: the press ends there, a held control button repeats no more, and the
// release that follows clicks nothing.
TEST_F(OtherButtonsTest, APressEndsWhenTheFormLosesTheMouse) {
    TBitmap disc;
    DrawDisc(disc);
    const struct {
        const char* what;
        std::function<TControl*()> make;
        std::function<bool(TControl*)> pressed;
    } buttons[] = {
        {"tool button", [&] { return Add<TUiToolButton>(10, 10, 40, 40); },
         [](TControl* c) { return static_cast<TUiToolButton*>(c)->State() == bsDown; }},
        {"control button",
         [&] {
             auto* button = Add<TUiControlButton>(10, 10, 40, 40);
             button->SetRepeatClicks(true);
             button->SetInitialDelay(20);
             button->SetDelay(20);
             return button;
         },
         [](TControl* c) { return static_cast<TUiControlButton*>(c)->Pressed(); }},
        {"shape button",
         [&] {
             auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
             button->SetBitmap(&disc);
             return button;
         },
         [](TControl* c) { return static_cast<TUiShapeButton*>(c)->State() == bsDown; }},
        {"toolbar button", [&] { return Add<TProbedToolbarButton>(10, 10, 40, 40); },
         [](TControl* c) { return static_cast<TProbedToolbarButton*>(c)->State() == bsDown; }},
    };
    // A windowless button has no window of its own, so the capture for its press is expected on
    // the form's window.
    const HWND window = form->WindowHandle();
    for (const auto& b : buttons) {
        for (const TMouseLoss& loss : MouseLosses()) {
            SCOPED_TRACE(std::string(b.what) + ": " + loss.what);
            TControl* button = b.make();
            int clicks = 0;
            button->OnClick = [&](TObject*) { ++clicks; };
            // (40, 30) lies inside every button in the table, and on the disc for the shape
            // button.
            Post(WM_LBUTTONDOWN, MK_LBUTTON, 10 + 30, 10 + 20);
            Wait(50);
            ASSERT_EQ(GetCapture(), window);
            ASSERT_TRUE(b.pressed(button));
            loss.lose(window);
            // Clicks are counted from the moment of the loss, so repeats from before it do not
            // count.
            const int held = clicks;
            Wait(150);
            EXPECT_FALSE(b.pressed(button));
            EXPECT_EQ(clicks, held) << "no repeats";
            Post(WM_LBUTTONUP, 0, 10 + 30, 10 + 20);
            Wait(50);
            EXPECT_EQ(clicks, held) << "the release clicks nothing";
            // Each button is freed before the next loss case, so the next button can be added at
            // the same bounds without overlapping a live one.
            button->Free();
        }
    }
}

// Setting the bitmap sizes the button to 64 x 44, in place of the 80 x 80 it was added with.
TEST_F(OtherButtonsTest, ShapeButtonBuildsBevelRingsAroundTheShape) {
    auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    button->SetBitmap(&disc);
    EXPECT_EQ(button->Width(), 64);
    EXPECT_EQ(button->Height(), 44);
    // Along row 20, the up image has a dark outer ring at x 1, a two-pixel highlight bevel at x 2
    // and 3, and shadow at x 57 and 58 before the outer ring at 59; the down image swaps highlight
    // and shadow; x 30 is the red inside of the shape.
    const int y = 20;
    const struct {
        TBitmap* image;
        int x;
        TColor color;
    } cases[] = {
        {button->BitmapUp(), 3, clBtnHighlight}, {button->BitmapUp(), 2, clBtnHighlight},
        {button->BitmapUp(), 1, cl3DDkShadow},   {button->BitmapUp(), 57, clBtnShadow},
        {button->BitmapUp(), 58, clBtnShadow},   {button->BitmapUp(), 59, cl3DDkShadow},
        {button->BitmapDown(), 3, clBtnShadow},  {button->BitmapDown(), 1, cl3DDkShadow},
        {button->BitmapDown(), 57, clBtnHighlight}, {button->BitmapDown(), 59, clOlive},
        {button->BitmapUp(), 30, clRed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.image->Canvas()->Pixels(c.x, y), ColorToRGB(c.color))
            << (c.image == button->BitmapUp() ? "up " : "down ") << c.x;

    // A bevel width of 5 reads back as 2, so the stored value is limited. Setting a caption X
    // switches the position mode to cpXY.
    button->SetBevelWidth(5);
    EXPECT_EQ(button->BevelWidth(), 2);
    button->SetCaptionX(5);
    EXPECT_EQ(button->CaptionPosition(), cpXY);
}

// A highlight in the background's colour is drawn a step darker, so it still shows; no bevel and
// no border leave the bare shape.
TEST_F(OtherButtonsTest, ShapeButtonHighlightNeverTakesTheBackgroundsColour) {
    auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    button->SetBitmap(&disc);
    button->SetBevelHighlightColor(clOlive);
    // The highlight is set to clOlive, the same colour the down image shows at the shape's edge,
    // so it is drawn one step darker.
    const TColor drawn = button->BitmapUp()->Canvas()->Pixels(3, 20);
    EXPECT_NE(drawn, ColorToRGB(clOlive));
    EXPECT_EQ(drawn, DarkerColor(clOlive, 1));
    // With no bevel and no border, both the up and the down image come out pixel-equal to the
    // source disc.
    button->SetBevelWidth(0);
    button->SetBorderStyle(bsNone);
    for (TBitmap* image : {button->BitmapUp(), button->BitmapDown()})
        EXPECT_TRUE(image->Equals(&disc));
}

// Held down, the button shows its pressed image one pixel lower right.
TEST_F(OtherButtonsTest, ShapeButtonShowsThePressedImageMoved) {
    auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    button->SetBitmap(&disc);
    // The helper reads the real screen through the form's device context; the button origin (10,
    // 10) is added so that x and y are button coordinates.
    const auto screen = [this](int x, int y) {
        HDC dc = GetDC(form->WindowHandle());
        const COLORREF c = GetPixel(dc, 10 + x, 10 + y);
        ReleaseDC(form->WindowHandle(), dc);
        return static_cast<TColor>(c);
    };
    const TColor border = ColorToRGB(cl3DDkShadow);
    Wait(50);
    // At rest the outer ring is at (1, 20) and not at (2, 21); pressed, the image shifts one pixel
    // right and down, so the ring moves onto (2, 21).
    EXPECT_EQ(screen(1, 20), border);
    EXPECT_NE(screen(2, 21), border);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 10 + 30, 10 + 20);
    Wait(50);
    EXPECT_EQ(screen(2, 21), border) << "the outer ring moved by one pixel";
    Post(WM_LBUTTONUP, 0, 10 + 30, 10 + 20);
    Wait(50);
    EXPECT_EQ(screen(1, 20), border);
}

TEST_F(OtherButtonsTest, ShapeButtonClicksOnlyOnTheShape) {
    auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    button->SetBitmap(&disc);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    // PtInMask takes button coordinates: the corner lies off the disc and (30, 20) lies on it. The
    // posted clicks add the button's 10-pixel offset on the form.
    EXPECT_FALSE(button->PtInMask(0, 0));
    EXPECT_TRUE(button->PtInMask(30, 20));
    PostClick(form->WindowHandle(), 10 + 1, 10 + 1);
    Wait(100);
    EXPECT_EQ(clicks, 0);
    PostClick(form->WindowHandle(), 10 + 30, 10 + 20);
    Wait(100);
    EXPECT_EQ(clicks, 1);
}

// Off the shape the hint is kept back (PreciseShowHint), or the pointer is the plain arrow
// (PreciseClick alone); back on the shape both come back as they were.
TEST_F(OtherButtonsTest, ShapeButtonKeepsHintAndCursorForTheShape) {
    auto* button = Add<TUiShapeButton>(10, 10, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    button->SetBitmap(&disc);
    button->SetShowHint(true);
    button->SetCursor(crHandPoint);
    const HWND window = form->WindowHandle();
    const LPARAM corner = MAKELPARAM(10 + 1, 10 + 1), shape = MAKELPARAM(10 + 30, 10 + 20);

    // With PreciseClick off, the move to the corner clears ShowHint and ParentShowHint, so the
    // parent cannot turn the hint back on; the cursor stays as set. Moving back onto the shape
    // restores ShowHint.
    button->SetPreciseClick(false);
    PostMessageA(window, WM_MOUSEMOVE, 0, corner);
    Wait(50);
    EXPECT_FALSE(button->ShowHint());
    EXPECT_FALSE(button->ParentShowHint());
    EXPECT_EQ(button->Cursor(), crHandPoint);
    PostMessageA(window, WM_MOUSEMOVE, 0, shape);
    Wait(50);
    EXPECT_TRUE(button->ShowHint());

    // With PreciseClick on and PreciseShowHint off, a press on the shape dragged to the corner
    // shows the plain cursor but keeps the hint; the move back and the release restore
    // crHandPoint.
    button->SetPreciseClick(true);
    button->SetPreciseShowHint(false);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, shape);
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, corner);
    Wait(50);
    EXPECT_EQ(button->Cursor(), crDefault);
    EXPECT_TRUE(button->ShowHint());
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, shape);
    PostMessageA(window, WM_LBUTTONUP, 0, shape);
    Wait(50);
    EXPECT_EQ(button->Cursor(), crHandPoint);
}

TEST_F(OtherButtonsTest, ToolbarButtonSwapsInItsHotGlyphAndHidesItsCaption) {
    auto* button = Add<TUiToolbarButton>(10, 10, 40, 30);
    TBitmap normal, hot;
    normal.SetSize(16, 16);
    // A 48 x 16 hot glyph holds three 16-pixel cells, so HotNumGlyphs is 3, while the 16 x 16
    // normal glyph has one.
    hot.SetSize(48, 16);
    button->SetGlyph(&normal);
    button->SetHotGlyph(&hot);
    EXPECT_TRUE(button->UseHotGlyph());
    EXPECT_EQ(button->HotNumGlyphs(), 3);
    // Entering swaps the hot bitmap and its cell count into Glyph and NumGlyphs; leaving puts the
    // normal ones back.
    button->Perform(CM_MOUSEENTER);
    EXPECT_EQ(button->Glyph()->Width(), 48);
    EXPECT_EQ(button->NumGlyphs(), 3);
    button->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(button->Glyph()->Width(), 16);
    EXPECT_EQ(button->NumGlyphs(), 1);

    button->SetCaption("Print");
    button->SetShowCaption(false);
    EXPECT_EQ(button->Caption(), "");
    EXPECT_EQ(button->SaveCaption(), "Print") << "the caption shown is the one kept";
    button->SetShowCaption(true);
    EXPECT_EQ(button->Caption(), "Print");
    // A caption set while it is hidden goes into the kept caption, and Caption stays empty until
    // ShowCaption is turned on again.
    button->SetShowCaption(false);
    button->SetCaption("Preview");
    EXPECT_EQ(button->Caption(), "");
    button->SetShowCaption(true);
    EXPECT_EQ(button->Caption(), "Preview");
}

}  // namespace
