// The framed edit: colour states and the user's colour, the painted frame and its hot style,
// Enter as Tab, the drop button's keys and events, the frame controller and validation.
#include "UiEdit.h"
#include "cl_sys.h"
#include "edit_fixture.h"
#include "framed_defaults.h"

namespace {

// The environment is registered from a namespace-scope initializer, so it is in place before any
// test runs; Google Test takes ownership of the pointer and the stored value is never read.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class EditTest : public EditFormTest {
protected:
    // Every edit is 120 by 21 pixels at left 10, so the pixel tests below can use 119 or 118 as
    // the last window columns; a second edit at top 50 does not overlap the first and gives the
    // focus somewhere to go.
    TUiEdit* AddEdit(int top = 10) { return Add<TUiEdit>(10, top, 120, 21); }
};

// The edit's settings as a new one has them.
TEST_F(EditTest, ANewEditHasTheDocumentedSettings) {
    // ExpectFramedDefaults adds the framing settings checks on top of the edit's own ones.
    auto* c = AddEdit();
    EXPECT_EQ(c->Alignment(), taLeftJustify);
    EXPECT_FALSE(c->TabOnEnter());
    EXPECT_TRUE(c->BeepOnInvalidKey());
    EXPECT_EQ(c->ReadOnlyColor(), clInfoBk);
    EXPECT_FALSE(c->ReadOnlyColorOnFocus());
    EXPECT_FALSE(c->DropButtonVisible());
    EXPECT_FALSE(c->FlatButtons());
    EXPECT_EQ(c->FlatButtonColor(), clBtnFace);
    EXPECT_FALSE(c->GetReadOnly());
    EXPECT_EQ(c->Color(), clWindow);
    ExpectFramedDefaults(c);
}

// The cases give the order in which the colours win: disabled beats everything (silver), focus
// beats read-only (yellow) unless ReadOnlyColorOnFocus is on (aqua), and read-only beats the plain
// clWindow.
TEST_F(EditTest, ColourFollowsEnabledFocusAndReadOnly) {
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    edit->SetDisabledColor(clSilver);
    edit->SetFocusColor(clYellow);
    edit->SetReadOnlyColor(clAqua);
    const struct {
        bool enabled, focused, readOnly, readOnlyOnFocus;
        TColor shown;
    } cases[] = {
        {true, false, false, false, clWindow}, {true, true, false, false, clYellow},
        {true, false, true, false, clAqua},    {true, true, true, false, clYellow},
        {true, true, true, true, clAqua},      {false, false, true, true, clSilver},
    };
    for (const auto& c : cases) {
        // Each case starts from the same state, enabled and unfocused, so no colour carries over
        // from the case before.
        Focus(other);
        edit->SetEnabled(true);
        edit->SetReadOnlyColorOnFocus(c.readOnlyOnFocus);
        edit->SetReadOnly(c.readOnly);
        // The edit is enabled before it is focused, because a disabled control cannot take the
        // focus; it is disabled only afterwards, for the last case.
        Focus(c.focused ? static_cast<TWinControl*>(edit) : other);
        edit->SetEnabled(c.enabled);
        Pump();
        // The streamed flags identify the failing row, since all six cases share one expectation.
        EXPECT_EQ(edit->Color(), c.shown) << c.enabled << c.focused << c.readOnly;
    }
}

// Setting Color also moves FocusColor while the two are equal, here both become lime; once
// SetFocusColor gives a different value, a later SetColor(clRed) leaves it at yellow.
TEST_F(EditTest, FocusColourFollowsTheUserColourUntilSetApart) {
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    edit->SetColor(clLime);
    EXPECT_EQ(edit->FocusColor(), clLime);
    Focus(edit);
    EXPECT_EQ(edit->Color(), clLime);
    edit->SetFocusColor(clYellow);
    EXPECT_EQ(edit->Color(), clYellow) << "the focus colour in force is applied at once";
    Focus(other);
    EXPECT_EQ(edit->Color(), clLime) << "leaving shows the user's colour again";
    edit->SetColor(clRed);
    EXPECT_EQ(edit->FocusColor(), clYellow);
}

// fsFlatBold is the hot style, so the test can tell the normal one-pixel frame from the two-pixel
// hot one by the width as well as by the colour.
TEST_F(EditTest, FrameIsPaintedInTheNormalAndTheHotStyle) {
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    edit->SetFramingPreference(fpCustomFraming);
    edit->SetFrameVisible(true);
    edit->SetFrameColor(clRed);
    edit->SetFrameHotColor(clBlue);
    edit->SetFrameHotTrack(true);
    edit->SetFrameHotStyle(fsFlatBold);
    Focus(other);
    {
        // WindowShot coordinates include the frame, so column 0 is the frame's outer column and
        // Height() - 1 is the bottom row.
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(0, 10), clRed) << "one-pixel flat frame";
        EXPECT_EQ(shot.At(1, 10), ColorToRGB(clWindow)) << "inner ring in the control colour";
        EXPECT_EQ(shot.At(119, 10), clRed);
        EXPECT_EQ(shot.At(60, edit->Height() - 1), clRed);
    }
    Focus(edit);
    {
        WindowShot shot(edit);
        // With the edit focused, column 0 turns blue, and column 1, which showed clWindow before,
        // is now blue too.
        EXPECT_EQ(shot.At(0, 10), clBlue) << "focused: the hot frame";
        EXPECT_EQ(shot.At(1, 10), clBlue) << "two pixels wide";
        EXPECT_EQ(shot.At(118, 10), clBlue);
    }
}

TEST_F(EditTest, TheMouseOverTheEditMakesItsFrameHot) {
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    edit->SetFramingPreference(fpCustomFraming);
    edit->SetFrameColor(clRed);
    edit->SetFrameHotColor(clBlue);
    edit->SetFrameHotTrack(true);
    int enters = 0, leaves = 0;
    edit->OnMouseEnter = [&](TObject*) { ++enters; };
    edit->OnMouseLeave = [&](TObject*) { ++leaves; };
    Focus(other);
    // Perform delivers the enter and leave messages straight to the control, so no real mouse
    // movement is needed; each one must fire its event exactly once.
    edit->Perform(CM_MOUSEENTER, 0, 0);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(0, 10), clBlue);
    }
    edit->Perform(CM_MOUSELEAVE, 0, 0);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(0, 10), clRed);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST_F(EditTest, FrameSidesLeaveTheOtherSidesInTheControlColour) {
    auto* edit = AddEdit();
    edit->SetFramingPreference(fpCustomFraming);
    edit->SetFrameVisible(true);
    edit->SetColor(clYellow);
    edit->SetFrameColor(clRed);
    // Only the bottom side is framed; the top row and the left column show the control's yellow,
    // not the red frame colour.
    edit->SetFrameSides(SideBit(sdBottom));
    WindowShot shot(edit);
    EXPECT_EQ(shot.At(60, edit->Height() - 1), clRed);
    EXPECT_EQ(shot.At(0, 10), clYellow);
    EXPECT_EQ(shot.At(60, 0), clYellow);
}

// Overpaints the frame's left column, which only a repaint of the frame gives back.
void SpoilFrame(TWinControl* control) {
    // SpoilFrame writes through the window DC directly, and magenta is a colour no test gives the
    // edit, so a red reading afterwards can only come from a repaint.
    HDC dc = GetWindowDC(control->Handle());
    const RECT column{0, 0, 1, control->Height()};
    // The brush is created here and deleted right after use, and the DC is released, so repeated
    // calls leak no GDI objects.
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &column, brush);
    DeleteObject(brush);
    ReleaseDC(control->Handle(), dc);
}

// A parent's new colour repaints the frame whether or not the edit takes the parent's colour.
TEST_F(EditTest, AParentsNewColourRepaintsTheFrame) {
    auto* edit = AddEdit();
    edit->SetFramingPreference(fpCustomFraming);
    edit->SetFrameVisible(true);
    edit->SetFrameColor(clRed);
    // Both ParentColor settings are tried with the same edit; the ASSERTs stop the loop early if
    // the frame was not red to begin with or the overpaint did not land.
    for (bool parentColor : {false, true}) {
        edit->SetParentColor(parentColor);
        WindowShot painted(edit);
        ASSERT_EQ(painted.At(0, 10), clRed);
        SpoilFrame(edit);
        // PixelAsShown reads the screen without forcing a paint, so it sees the spoiled column as
        // it is.
        ASSERT_EQ(PixelAsShown(edit, 0, 10), static_cast<TColor>(RGB(255, 0, 255)));
        edit->Perform(CM_PARENTCOLORCHANGED, 0, 0);
        // UpdateWindow makes any pending paint happen now, before the pixel is read again.
        UpdateWindow(edit->Handle());
        Pump();
        EXPECT_EQ(PixelAsShown(edit, 0, 10), clRed) << "ParentColor " << parentColor;
    }
}

// Turning hot tracking on also switches FrameVisible and Ctl3D on and resets a one-sided frame to
// AllSides.
TEST_F(EditTest, HotTrackingTurnsTheFrameOnAndResetsTheSides) {
    auto* edit = AddEdit();
    edit->SetFrameSides(SideBit(sdLeft));
    edit->SetFrameHotTrack(true);
    EXPECT_TRUE(edit->FrameVisible());
    EXPECT_TRUE(edit->Ctl3D());
    EXPECT_EQ(edit->FrameSides(), AllSides);

    // This edit has no owner and is freed by hand; between BeginLoading and EndLoading the sides
    // set before hot tracking are kept.
    auto* loading = new TUiEdit(nullptr);
    BeginLoading(loading);
    loading->SetFrameSides(SideBit(sdTop));
    loading->SetFrameHotTrack(true);
    EXPECT_EQ(loading->FrameSides(), SideBit(sdTop)) << "a loading form keeps its sides";
    EndLoading(loading);
    loading->Free();
}

TEST_F(EditTest, EnterWithTabOnEnterMovesTheFocusAndInsertsNothing) {
    auto* edit = AddEdit();
    auto* next = AddEdit(50);
    edit->SetTabOnEnter(true);
    Focus(edit);
    Type(edit, "ab\r");
    // PumpUntil waits for the next edit to gain the focus instead of checking once after Type's
    // single pump; the text stays "ab", so the Enter was not inserted.
    EXPECT_TRUE(PumpUntil([&] { return next->Focused(); }, 30000));
    EXPECT_EQ(edit->GetText(), "ab");
}

// On Windows 4.0 a right-justified edit swallows Enter before any key handling; elsewhere, and
// left-justified, Enter reaches OnKeyPress.
TEST_F(EditTest, ARightJustifiedEditOfWindows40SwallowsEnter) {
    // The real version numbers are saved and put back after each case; the last row uses them, so
    // the running system serves as a control.
    const int major = Win32MajorVersion, minor = Win32MinorVersion;
    const struct {
        int major, minor;
        TAlignment alignment;
        int enters;
    } cases[] = {{4, 0, taRightJustify, 0}, {4, 0, taLeftJustify, 1}, {4, 10, taRightJustify, 1},
                 {major, minor, taRightJustify, 1}};
    for (const auto& c : cases) {
        auto* edit = AddEdit();
        edit->SetAlignment(c.alignment);
        int enters = 0;
        // The handler counts only Enter, so any other key the edit might pass on leaves the count
        // unchanged.
        edit->OnKeyPress = [&enters](TObject*, char& key) { enters += key == '\r'; };
        Focus(edit);
        // The version globals are overridden only for the typing, and restored before the
        // expectation and the next case.
        Win32MajorVersion = c.major;
        Win32MinorVersion = c.minor;
        Type(edit, "\r");
        Win32MajorVersion = major;
        Win32MinorVersion = minor;
        EXPECT_EQ(enters, c.enters) << c.major << "." << c.minor << " " << c.alignment;
        // Each case frees its edit, so the next AddEdit starts from a fresh control at the same
        // place.
        edit->Free();
    }
}

// Key with alt set posts WM_SYSKEYDOWN and WM_SYSKEYUP with the context bit set; without a drop
// button nothing fires.
TEST_F(EditTest, AltDownDropsDownOnlyWithAButton) {
    auto* edit = AddEdit();
    Focus(edit);
    std::vector<AnsiString> events;
    edit->OnDropDown = [&](TObject*) {
        events.push_back("down");
        // Inside OnDropDown, DroppedDown is already true, so the state changes before the event
        // fires.
        EXPECT_TRUE(edit->DroppedDown());
    };
    edit->OnCloseUp = [&](TObject*) { events.push_back("up"); };
    Key(edit, VK_DOWN, true);
    EXPECT_TRUE(events.empty()) << "no drop button";
    edit->SetDropButtonVisible(true);
    Focus(edit);
    // SetModifiers changes the thread's key state that GetKeyState reads, so the edit sees Shift
    // held down; it is cleared right after so the plain Alt+Down that follows is unshifted.
    SetModifiers(true, false);
    Key(edit, VK_DOWN, true);
    SetModifiers(false, false);
    EXPECT_TRUE(events.empty()) << "Shift+Alt+Down";
    Key(edit, VK_DOWN, true);
    // One Alt+Down both opens and closes: "down" then "up", after which the edit is no longer
    // dropped down and the button is back up.
    EXPECT_EQ(events, (std::vector<AnsiString>{"down", "up"}));
    EXPECT_FALSE(edit->DroppedDown());
    EXPECT_EQ(edit->ButtonState(), bsUp);
}

// The drop button takes the right of the window, the left under right-to-left layout: its face
// is painted there, the client area gives way to it, and a click there drops down.
TEST_F(EditTest, DropButtonTakesItsSideOfTheWindowAndAClickThere) {
    // The button is as wide as a vertical scroll bar.
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode);
        auto* edit = AddEdit();
        auto* other = AddEdit(50);
        edit->SetBiDiMode(mode);
        edit->SetColor(clYellow);
        edit->SetDropButtonVisible(true);
        Focus(other);
        const bool rtl = mode == bdRightToLeft;
        // The client area gives up both two-pixel borders and the button: for a 17-pixel button
        // ClientWidth is at most 120 - 4 - 17 + 1 = 100.
        EXPECT_LE(edit->ClientWidth(), 120 - 4 - button + 1);
        RECT window;
        GetWindowRect(edit->Handle(), &window);
        // The button's centre column: for a 17-pixel button it is 120 - 2 - 8 = 110 left to right,
        // or 2 + 8 = 10 right to left; textX lies on the opposite side.
        const int buttonX = rtl ? 2 + button / 2 : 120 - 2 - button / 2;
        const int textX = rtl ? 110 : 10;
        const TPoint origin = edit->ClientToScreen(TPoint(0, 0));
        // Right to left, the client area starts after the left border and the button (2 + 17 = 19
        // for a 17-pixel button); left to right, it starts after the border alone (2).
        EXPECT_EQ(origin.X - window.left, rtl ? 2 + button : 2) << "the client's left edge";
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(buttonX, 4), ColorToRGB(clBtnFace)) << "the button's face";
        EXPECT_EQ(shot.At(textX, 10), ColorToRGB(clYellow)) << "the text area";

        int drops = 0;
        edit->OnDropDown = [&](TObject*) {
            ++drops;
            EXPECT_TRUE(edit->Focused()) << "focused before it drops down";
        };
        // ReleaseCapture in OnCloseUp frees any mouse capture held when the drop-down closes, so
        // the next posted click is not affected by it.
        edit->OnCloseUp = [&](TObject*) { ReleaseCapture(); };
        // The button lies in the non-client area: the hit test decides where a click lands.
        for (const int x : {textX, buttonX}) {
            // Both points are expected to hit-test as HTCLIENT; the clicks are then posted in
            // client coordinates, which for the button point fall outside the client width (110 -
            // 2 = 108 against at most 100).
            const POINT screen{window.left + x, window.top + 10};
            const LRESULT hit =
                SendMessageA(edit->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            EXPECT_EQ(hit, HTCLIENT);
            POINT client = screen;
            ScreenToClient(edit->Handle(), &client);
            PostMessageA(edit->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
            PostMessageA(edit->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
            Pump();
            // The text point is clicked first, so drops is still 0 after it and 1 only after the
            // button.
            EXPECT_EQ(drops, x == buttonX ? 1 : 0) << x;
        }
        EXPECT_TRUE(edit->Focused());
        // Both edits are freed so the next layout mode gets a fresh pair.
        edit->Free();
        other->Free();
    }
}

// A flat drop button takes the state colour until the edit is hot; hot, it shows the flat
// button colour, with a one-pixel bevel when that is the button face.
TEST_F(EditTest, AFlatDropButtonShowsTheStateColourUntilHot) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    edit->SetColor(clYellow);
    edit->SetDropButtonVisible(true);
    edit->SetFlatButtons(true);
    // For a 17-pixel button, left is 101; the face sample three pixels in and four down lies past
    // the bevel.
    const int left = 120 - 2 - button;  // the button column inside the two-pixel border
    const int faceX = left + 3, faceY = 4;
    Focus(other);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(left, 2), ColorToRGB(clYellow)) << "not hot: the state colour";
        EXPECT_EQ(shot.At(faceX, faceY), ColorToRGB(clYellow));
    }
    // The focus colour is aqua, so a hot face that shows clBtnFace instead proves that the hot
    // button uses the flat button colour, not the state colour.
    edit->SetFocusColor(clAqua);
    Focus(edit);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(left, 2), ColorToRGB(clBtnHighlight)) << "hot: the raised bevel";
        // The shadow is read at column 117 and row Height() - 3, the button's lower-right bevel
        // inside the border.
        EXPECT_EQ(shot.At(117, edit->Height() - 3), ColorToRGB(clBtnShadow));
        EXPECT_EQ(shot.At(faceX, faceY), ColorToRGB(clBtnFace)) << "the flat button colour";
    }
    edit->SetFlatButtonColor(clLime);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(faceX, faceY), ColorToRGB(clLime));
    }
    Focus(other);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(faceX, faceY), ColorToRGB(clYellow)) << "not hot again";
    }
    // Turning flat buttons off brings back the raised face whether the edit is hot or not.
    edit->SetFlatButtons(false);
    {
        WindowShot shot(edit);
        EXPECT_EQ(shot.At(faceX, faceY), ColorToRGB(clBtnFace)) << "a raised scroll button";
    }
}

// A right click on the drop button is no click on the text: no context menu, no drop-down.
TEST_F(EditTest, ARightClickOnTheDropButtonOpensNoMenu) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    auto* edit = AddEdit();
    edit->SetDropButtonVisible(true);
    int menus = 0, drops = 0;
    // Setting handled stops a real menu from opening; the count alone records that the menu was
    // asked for.
    edit->OnContextPopup = [&](TObject*, TPoint, bool& handled) {
        ++menus;
        handled = true;
    };
    edit->OnDropDown = [&](TObject*) { ++drops; };
    RECT window;
    GetWindowRect(edit->Handle(), &window);
    for (const int x : {10, 120 - 2 - button / 2}) {
        const POINT screen{window.left + x, window.top + 10};
        // The hit test is sent before each click, as moving the mouse would, and its result is not
        // checked here.
        SendMessageA(edit->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        POINT client = screen;
        ScreenToClient(edit->Handle(), &client);
        PostMessageA(edit->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
        PostMessageA(edit->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
        Pump();
    }
    // Of the two right clicks, only the one at x = 10 over the text asks for a menu, and neither
    // one drops down.
    EXPECT_EQ(menus, 1) << "only the click on the text asks for the menu";
    EXPECT_EQ(drops, 0);
}

// Over the drop button the mouse shows the arrow, over the text the text cursor.
TEST_F(EditTest, TheDropButtonShowsTheArrowCursor) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    auto* edit = AddEdit();
    edit->SetDropButtonVisible(true);
    RECT window;
    GetWindowRect(edit->Handle(), &window);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const HCURSOR beam = LoadCursor(nullptr, IDC_IBEAM);
    for (const int x : {10, 120 - 2 - button / 2}) {
        const POINT screen{window.left + x, window.top + 10};
        const LRESULT hit =
            SendMessageA(edit->Handle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        // The cursor is cleared first, so GetCursor shows only what the edit's WM_SETCURSOR
        // handling sets.
        SetCursor(nullptr);
        // As WM_SETCURSOR expects, the low word carries the hit-test code and the high word the
        // mouse message.
        SendMessageA(edit->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(edit->Handle()),
                     MAKELPARAM(hit, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), x == 10 ? beam : arrow) << x;
    }
}

TEST_F(EditTest, OlderFormsFlatFrameSettingsAreReadAndNeverWritten) {
    const struct {
        bool flat;
        TFrameStyle style, hotStyle;
    } cases[] = {{true, fsStatus, fsLowered}, {false, fsFlat, fsBump}};
    for (const auto& c : cases) {
        auto* edit = AddEdit();
        TMemoryStream stream;
        {
            // The writer's scope ends before the stream is rewound, so its buffered output has
            // reached the stream.
            TWriter writer(&stream);
            writer.WritePropName("FrameFocusStyle");
            writer.WriteIdent("fsBump");
            writer.WritePropName("FrameFlatStyle");
            writer.WriteIdent("fsWhatever");
            writer.WritePropName("FrameFlat");
            writer.WriteBoolean(c.flat);
            // 4711 follows the three properties: reading it back right after them shows each
            // property, the unknown ident "fsWhatever" included, consumed exactly its own value.
            writer.WriteInteger(4711);
        }
        stream.SetPosition(0);
        TReader reader(&stream);
        for (int i = 0; i < 3; ++i) reader.ReadProperty(edit);
        EXPECT_EQ(reader.ReadInteger(), 4711);
        EXPECT_EQ(edit->FrameHotTrack(), c.flat);
        EXPECT_EQ(edit->FrameStyle(), c.style);
        EXPECT_EQ(edit->FrameHotStyle(), c.hotStyle);
        TMemoryStream out;
        {
            TWriter writer(&out);
            writer.WriteProperties(edit);
        }
        const AnsiString written(static_cast<const char*>(out.Memory()),
                                 static_cast<int>(out.Size()));
        // Pos returns 0 when the name is absent, so neither old property name is written out
        // again.
        EXPECT_EQ(written.Pos("FrameFlat"), 0);
        EXPECT_EQ(written.Pos("FrameFocusStyle"), 0);
        edit->Free();
    }
}

// An edit that counts the non-client paints it is sent.
class TNCPaintCountingEdit : public TUiEdit {
public:
    explicit TNCPaintCountingEdit(TComponent* owner) : TUiEdit(owner) {}
    int ncPaints = 0;
    // Each WM_NCPAINT is counted before the edit handles it as usual; tests reset ncPaints before
    // the step they measure.
    void Dispatch(TMessage& message) override {
        if (message.Msg == WM_NCPAINT) ++ncPaints;
        TUiEdit::Dispatch(message);
    }
};

TEST_F(EditTest, TheDropButtonIsRepaintedWhenTheEditIsEnabledOrDisabled) {
    auto* edit = Add<TNCPaintCountingEdit>(10, 10, 120, 21);
    edit->SetDropButtonVisible(true);
    edit->SetDisabledColor(clWindow);  // no colour change repaints the frame for it
    Pump();
    for (bool enabled : {false, true}) {
        edit->ncPaints = 0;
        // The counter is read right after SetEnabled with no Pump, so the non-client paint must be
        // sent during the call itself.
        edit->SetEnabled(enabled);
        EXPECT_GT(edit->ncPaints, 0) << "the button is painted anew at once, " << enabled;
    }
}

TEST_F(EditTest, ReadOnlySetToItsOwnValueChangesNothing) {
    auto* edit = Add<TNCPaintCountingEdit>(10, 10, 120, 21);
    edit->SetDropButtonVisible(true);
    Pump();
    edit->ncPaints = 0;
    // ReadOnly is already false, so this call must cause no non-client paint; only the change to
    // true repaints, and setting true again paints nothing.
    edit->SetReadOnly(false);
    EXPECT_EQ(edit->ncPaints, 0) << "unchanged: no change handling";
    edit->SetReadOnly(true);
    EXPECT_GT(edit->ncPaints, 0) << "a change repaints the button";
    edit->ncPaints = 0;
    edit->SetReadOnly(true);
    EXPECT_EQ(edit->ncPaints, 0);
}

TEST_F(EditTest, ReadOnlyEditRefusesTypingAndShowsItsColour) {
    auto* edit = AddEdit();
    auto* other = AddEdit(50);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetReadOnly(true);
    Focus(other);
    // Unfocused, the read-only edit shows clInfoBk, the default read-only colour; typed text is
    // refused and OnChange never fires.
    EXPECT_EQ(edit->Color(), clInfoBk);
    Focus(edit);
    Type(edit, "xy");
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_EQ(changes, 0);
}

TEST_F(EditTest, FrameControllerSetsTheAdmittedSettingsAndTheFormStoresTheRest) {
    auto* controller = new TUiFrameController(form);
    auto* edit = AddEdit();
    // The mask clears only the frame-colour bit, so the edit keeps its own lime frame colour while
    // taking every other controller setting.
    edit->SetFrameControllerNotifications(AllFrameControllerNotifications &
                                          ~(1u << fcpFrameColor));
    edit->SetFrameColor(clLime);
    controller->SetFrameStyle(fsLowered);
    controller->SetFrameColor(clRed);
    controller->SetFocusColor(clYellow);
    edit->SetFrameController(controller);
    EXPECT_EQ(edit->FrameStyle(), fsLowered);
    EXPECT_EQ(edit->FocusColor(), clYellow);
    EXPECT_EQ(edit->FrameColor(), clLime) << "its bit is clear";
    const TPropertyInfo* style = FindProperty(edit, "FrameStyle");
    const TPropertyInfo* color = FindProperty(edit, "FrameColor");
    ASSERT_TRUE(style && color && style->IsStored && color->IsStored);
    // A setting the controller supplies is not stored by the form, while the frame colour, whose
    // bit is clear, is.
    EXPECT_FALSE(style->IsStored(edit));
    EXPECT_TRUE(color->IsStored(edit));
    controller->SetFrameStyle(fsBump);
    EXPECT_EQ(edit->FrameStyle(), fsBump);
    controller->SetFramingPreference(fpCustomFraming);
    EXPECT_EQ(edit->FramingPreference(), fpCustomFraming);
    const TPropertyInfo* framing = FindProperty(edit, "FramingPreference");
    ASSERT_TRUE(framing && framing->IsStored);
    EXPECT_FALSE(framing->IsStored(edit)) << "the controller supplies it";
    // Freeing the controller clears the edit's reference, and the edit's style and framing
    // preference are stored again.
    controller->Free();
    EXPECT_EQ(edit->FrameController(), nullptr);
    EXPECT_TRUE(style->IsStored(edit));
    EXPECT_TRUE(framing->IsStored(edit));
}

// Giving the edit its controller again takes the controller's settings again.
TEST_F(EditTest, AssigningTheSameControllerAgainTakesItsSettingsAgain) {
    auto* controller = new TUiFrameController(form);
    auto* edit = AddEdit();
    controller->SetFrameColor(clRed);
    edit->SetFrameController(controller);
    edit->SetFrameColor(clLime);
    // Assigning the controller it already has applies the controller's red again, over the lime
    // set just before.
    edit->SetFrameController(controller);
    EXPECT_EQ(edit->FrameColor(), clRed);
    EXPECT_EQ(edit->FrameController(), controller);
    controller->SetFrameColor(clBlue);
    EXPECT_EQ(edit->FrameColor(), clBlue) << "registered once: still told of changes";
}

// The form keeps a focus colour set apart from the user's colour, also while the focused edit
// shows it as its colour.
TEST_F(EditTest, AFocusedEditStoresTheFocusColourSetApart) {
    auto* edit = AddEdit();
    edit->SetFocusColor(clYellow);
    Focus(edit);
    ASSERT_EQ(edit->Color(), clYellow);
    const TPropertyInfo* focus = FindProperty(edit, "FocusColor");
    ASSERT_TRUE(focus && focus->IsStored);
    EXPECT_TRUE(focus->IsStored(edit));
    // clWindow equals the user's colour, so the focus colour is no longer set apart and is not
    // stored.
    edit->SetFocusColor(clWindow);
    EXPECT_FALSE(focus->IsStored(edit)) << "the user's colour";
}

TEST_F(EditTest, DisabledEditStoresItsOwnColour) {
    auto* edit = AddEdit();
    edit->SetColor(clLime);
    const TPropertyInfo* color = FindProperty(edit, "Color");
    ASSERT_TRUE(color && color->IsStored);
    // Disabled, the edit shows clBtnFace, yet the stored Color property still reads back lime.
    edit->SetEnabled(false);
    EXPECT_EQ(edit->Color(), clBtnFace);
    EXPECT_TRUE(color->IsStored(edit));
    EXPECT_EQ(color->GetOrd(edit), clLime);
}

TEST_F(EditTest, ValidationErrorCarriesTheHandlersMessage) {
    auto* edit = AddEdit();
    // In the mask "000;1;_", three digits are required, literals are kept, and '_' marks a blank,
    // so "1" is incomplete; Modified must be true for ValidateEdit to check it.
    edit->SetEditMask("000;1;_");
    edit->SetText("1");
    edit->SetModified(true);
    EXPECT_THROW(edit->ValidateEdit(), EDBEditError) << "the masked edit's own error";
    edit->OnValidateError = [](TObject*, AnsiString& message) { message = "Three digits"; };
    // The try block, rather than EXPECT_THROW, lets the test read the message the OnValidateError
    // handler put on the exception.
    try {
        edit->ValidateEdit();
        FAIL() << "no error";
    } catch (const EDBEditError& e) {
        EXPECT_EQ(AnsiString(e.Message()), "Three digits");
    }
}

}  // namespace
