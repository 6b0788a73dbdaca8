// Balloon hints: the hint window class while the component lives, the application's pauses,
// placement at the screen's edges, the plain look, the drawn balloon and its pictures, and
// mouse messages on a shown balloon.
#include "UiBalloonHint.h"
#include "cl_extctrls.h"
#include "form_fixture.h"
#include "freed_memory_watch.h"
#include "ui_pump.h"

namespace {

class BalloonHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = GetSystemMetrics(SM_CXSCREEN);
        screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // The form is owned by the application rather than created alone, and TearDown frees it
        // explicitly; the hint component created below is owned by the form, so it goes with it.
        form = new TForm(Application);
        // Covering the whole screen means every point ShowAt uses lies over this form, so
        // ActivateHint finds the form's own hint unless a child control sits under the point.
        form->SetBounds(0, 0, screenWidth, screenHeight);
        form->SetColor(clBtnFace);
        form->SetHint("A hint for the whole form");
        form->SetShowHint(true);
        form->Show();
        // Lets the show and paint messages run before the hint component is created, so the form
        // is on screen when the first hint is asked for.
        Application->ProcessMessages();
        hints = new TUiBalloonHints(form);
        hints->SetColor(clYellow);
        hints->SetFrameColor(clBlue);
        // hcLowerRight is the corner the placement test expects to keep in the middle of the
        // screen; the colours are what the pixel checks look for as fill and frame.
        hints->SetCorner(hcLowerRight);
    }
    void TearDown() override {
        // Freeing the form also frees the hint component and any panel it owns; the message pump
        // then lets pending destroy messages run before the next test starts.
        form->Free();
        Application->ProcessMessages();
    }
    TUiCustomHintWindow* Window() {
        // Yields null when the application's hint window is not the balloon class, for example the
        // plain THintWindow the application uses once the component is gone.
        return dynamic_cast<TUiCustomHintWindow*>(Application->HintWindow());
    }
    // Shows the form's hint as if the mouse rested at the point.
    TUiCustomHintWindow* ShowAt(int x, int y) {
        // Moving the real cursor keeps the pointer and the hint's point the same, so later mouse
        // checks on the balloon are measured from where the hint was asked for.
        SetCursorPos(x, y);
        Application->ActivateHint(TPoint(x, y));
        Application->ProcessMessages();
        return Window();
    }
    TRect WindowRect(TUiCustomHintWindow* window) {
        RECT r;
        GetWindowRect(window->WindowHandle(), &r);
        return TRect(r.left, r.top, r.right, r.bottom);
    }
    // The screen's pixel as a TColor.
    TColor ScreenPixel(int x, int y) {
        HDC dc = GetDC(nullptr);
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(nullptr, dc);
        // GetPixel returns a COLORREF, which the checks compare with ColorToRGB of the expected
        // colour rather than with a system colour constant.
        return static_cast<TColor>(c);
    }
    int screenWidth = 0, screenHeight = 0;
    TForm* form = nullptr;
    TUiBalloonHints* hints = nullptr;
};

TEST_F(BalloonHintTest, ComponentInstallsTheBalloonWindowWhileItLives) {
    TUiCustomHintWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Component, hints);
    EXPECT_EQ(hints->Window(), window);
    EXPECT_TRUE(window->ShowBalloon);
    EXPECT_EQ(window->Color(), clYellow);
    // The pause setters pass straight through to the application, in both directions: a value set
    // on the component is read from the application and the other way round.
    hints->SetHintPause(50);
    EXPECT_EQ(Application->HintPause(), 50);
    Application->SetHintShortPause(70);
    EXPECT_EQ(hints->GetHintShortPause(), 70);
    // Freeing the component restores the application's plain hint window; hints is set to null so
    // nothing later refers to the freed component.
    hints->Free();
    hints = nullptr;
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_EQ(Application->HintWindow()->ClassName(), "THintWindow");
    EXPECT_FALSE(Application->OnShowHint) << "the balloon's handler leaves with its window";
    form->SetHint("plain");
    SetCursorPos(200, 200);
    Application->ActivateHint(TPoint(200, 200));
    Application->ProcessMessages();
    const HWND plain = Application->HintWindow()->WindowHandle();
    ASSERT_TRUE(IsWindowVisible(plain)) << "the next hint is shown by the plain window";
    EXPECT_EQ(Application->HintWindow()->Caption(), "plain");
    // GetWindowRgn returns ERROR when the window has no region, which is how a plain rectangular
    // window is told apart from a shaped balloon.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(plain, region), ERROR) << "a rectangle, not a balloon";
    DeleteObject(region);
}

// Only the four corners have a picture: any other corner, hcNone among them, is the lists' index
// error.
TEST(BalloonBitmaps, APictureIsAskedOnlyForTheFourCorners) {
    TUiBalloonBitmaps bitmaps;
    EXPECT_EQ(bitmaps.Picture(hcLowerLeft), bitmaps.LowerLeft());
    EXPECT_EQ(bitmaps.Picture(hcUpperRight), bitmaps.UpperRight());
    EXPECT_THROW(bitmaps.Picture(hcNone), EListError);
    EXPECT_THROW(bitmaps.Picture(static_cast<TUiHintCorner>(-1)), EListError);
}

// A window that is not the application's connects to no component and keeps its own look.
TEST_F(BalloonHintTest, AWindowOfItsOwnKeepsItsDefaults) {
    // TOwnedPtr frees the window at the end of the test; it is never made the application's hint
    // window.
    TOwnedPtr<TUiCustomHintWindow> window(new TUiCustomHintWindow(nullptr));
    EXPECT_EQ(window->Component, nullptr);
    EXPECT_EQ(window->CaptionWidth, 100);
    EXPECT_EQ(window->FrameColor, clInfoText);
    EXPECT_EQ(window->Alignment, taLeftJustify);
    EXPECT_EQ(window->Corner, hcUpperRight);
    EXPECT_FALSE(window->ShowBalloon);
    EXPECT_EQ(window->Font()->Name(), "Tahoma") << "the face that exists, not a misspelt one";
    EXPECT_EQ(window->Font()->Size(), 8);
}

// The window styles one component at a time; the one it lets go holds no window any more,
// whatever happens to that window later.
TEST_F(BalloonHintTest, SeveralComponentsShareTheWindowOneAtATime) {
    // Creating a second component moves the window to it; the first component's Window() then
    // reports null.
    auto* second = new TUiBalloonHints(form);
    second->SetColor(clLime);
    TUiCustomHintWindow* window = Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Component, second) << "the last one found";
    EXPECT_EQ(second->Window(), window);
    EXPECT_EQ(hints->Window(), nullptr) << "the first let the window go";
    // Turning the application's hints off removes the hint window, so neither component holds one
    // afterwards.
    Application->SetShowHint(false);
    EXPECT_EQ(hints->Window(), nullptr);
    EXPECT_EQ(second->Window(), nullptr);
    Application->SetShowHint(true);
    // With the second component freed, the first one, still alive, styles the window again, which
    // is why the yellow colour returns.
    second->Free();
    window = Window();
    ASSERT_NE(window, nullptr) << "the first component's balloon class is back";
    EXPECT_EQ(window->Component, hints) << "the component that stays styles the new window";
    EXPECT_EQ(hints->Window(), window);
    EXPECT_EQ(window->Color(), clYellow);
}

// The tail is at the top for lower corners and at the bottom for upper corners; near an edge the
// corner flips so the balloon stays on the screen.
TEST_F(BalloonHintTest, PlacementTurnsAtTheScreensEdges) {
    const int w = screenWidth, h = screenHeight;
    const struct {
        const char* where;
        TPoint at;
        TUiHintCorner corner;
    } cases[] = {
        {"middle", {w / 2, h / 2}, hcLowerRight},
        {"bottom edge", {w / 2, h - 5}, hcUpperRight},
        {"right edge", {w - 5, h / 2}, hcLowerLeft},
        {"bottom-right corner", {w - 5, h - 5}, hcUpperLeft},
    };
    for (const auto& c : cases) {
        TUiCustomHintWindow* window = ShowAt(c.at.X, c.at.Y);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->CornerInUse(), c.corner) << c.where;
        const TRect r = WindowRect(window);
        EXPECT_GE(r.Width(), 55);
        switch (c.corner) {
        case hcLowerRight:
            // Lower corners put the tail's tip column 10 pixels in from the left, so on a
            // 1920-wide screen the middle point 960 gives a left edge at 950.
            EXPECT_EQ(r.Left, c.at.X - 10) << "the tail's tip column is on the mouse";
            EXPECT_EQ(r.Top, c.at.Y);
            break;
        case hcUpperRight:
            EXPECT_EQ(r.Left, c.at.X - 10);
            EXPECT_EQ(r.Bottom, c.at.Y);
            break;
        case hcLowerLeft:
            // Left corners end one pixel short of the mouse column: the right edge is x - 1.
            EXPECT_EQ(r.Right, c.at.X - 1);
            EXPECT_EQ(r.Top, c.at.Y);
            break;
        default:
            EXPECT_EQ(r.Right, c.at.X - 1);
            EXPECT_EQ(r.Bottom, c.at.Y);
            break;
        }
        // Whatever the corner, the window ends no further right or lower than the screen.
        EXPECT_LE(r.Right, w) << c.where;
        EXPECT_LE(r.Bottom, h) << c.where;
        Application->CancelHint();
    }
}

TEST_F(BalloonHintTest, ShortHintStillGetsTheMinimumWidth) {
    form->SetHint("Hi");
    hints->SetShowBalloon(false);
    // With the balloon off, even a two-letter hint gets the minimum width of 55.
    TUiCustomHintWindow* window = ShowAt(300, 200);
    EXPECT_EQ(WindowRect(window).Width(), 55);
}

TEST_F(BalloonHintTest, RightToLeftHintsAreReadRightToLeft) {
    form->SetHint("W.");
    hints->SetShowBalloon(false);
    TUiCustomHintWindow* window = ShowAt(300, 200);
    // The top of the first ink from the left: the W's top, or lower down the dot's.
    std::vector<int> tops;
    // The same hint is drawn once left to right and once right to left, and each time the top row
    // of the leftmost ink is recorded.
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeftReadingOnly}) {
        window->SetBiDiMode(mode);
        window->ActivateHint(TRect(300, 220, 400, 250), "W.");
        Application->ProcessMessages();
        const TRect r = WindowRect(window);
        int top = -1;
        // The outer loop stops at the first column holding ink, since top is then no longer -1.
        for (int x = r.Left + 2; x < r.Right - 2 && top < 0; ++x)
            for (int y = r.Top + 2; y < r.Bottom - 2; ++y) {
                const TColor c = ScreenPixel(x, y);
                // Any pixel that is neither the fill nor the frame colour counts as text ink.
                if (c != ColorToRGB(clYellow) && c != ColorToRGB(clBlue)) {
                    top = y - r.Top;
                    break;
                }
            }
        tops.push_back(top);
    }
    ASSERT_GE(tops[0], 0);
    EXPECT_GT(tops[1], tops[0] + 3) << "read right to left, the dot comes first";
}

TEST_F(BalloonHintTest, PlainHintIsAFramedRectangleLeftOfTheLibrarysPlace) {
    hints->SetShowBalloon(false);
    TUiCustomHintWindow* window = ShowAt(300, 200);
    const TRect r = WindowRect(window);
    // The library places the hint 20 pixels below the mouse; the frame adds 2 on each side.
    EXPECT_EQ(r.Left, 300 - 2 - 10);
    // 200 + 20 - 2 gives 218.
    EXPECT_EQ(r.Top, 200 + 20 - 2);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window->WindowHandle(), region), ERROR) << "no window region";
    DeleteObject(region);
    // The outermost pixels are the blue frame, and one pixel in from the corner the yellow fill
    // begins.
    EXPECT_EQ(ScreenPixel(r.Left, r.Top + 5), ColorToRGB(clBlue)) << "frame";
    EXPECT_EQ(ScreenPixel(r.Right - 1, r.Bottom - 1), ColorToRGB(clBlue));
    EXPECT_EQ(ScreenPixel(r.Left + 1, r.Top + 1), ColorToRGB(clYellow));
}

TEST_F(BalloonHintTest, BalloonHasCutCornersAndATailOnTheMouse) {
    TUiCustomHintWindow* window = ShowAt(300, 200);
    const TRect r = WindowRect(window);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // A balloon has a window region; the points below are in window coordinates, as the region is.
    ASSERT_NE(GetWindowRgn(window->WindowHandle(), region), ERROR);
    const int w = r.Width(), h = r.Height();
    // With the corner at hcLowerRight, the tail band takes the top 20 rows and the body starts at
    // row 20 with cut corners; the tip is at column 10 near row 0.
    const struct {
        int x, y;
        bool inside;
    } points[] = {
        {0, 20, false},     {0, 24, true},     {4, 20, true},  // the body's cut top-left corner
        {w - 1, h - 1, false}, {w - 5, h - 1, true},
        {10, 1, true},      {5, 5, false},     {15, 15, true},  // tail and the space beside it
    };
    for (const auto& p : points)
        EXPECT_EQ(PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    DeleteObject(region);
    // The outline runs down the tip column, the tail's inside is filled, and at row 20, where the
    // tail joins the body, the fill continues with no drawn seam.
    EXPECT_EQ(ScreenPixel(r.Left + 10, r.Top + 3), ColorToRGB(clBlue)) << "tail outline";
    EXPECT_EQ(ScreenPixel(r.Left + 12, r.Top + 18), ColorToRGB(clYellow)) << "tail inside";
    EXPECT_EQ(ScreenPixel(r.Left + 12, r.Top + 20), ColorToRGB(clYellow)) << "no seam";
    EXPECT_EQ(ScreenPixel(r.Left + 5, r.Top + 20), ColorToRGB(clBlue)) << "body top edge";
    EXPECT_EQ(ScreenPixel(r.Left + 3, r.Bottom - 3), ColorToRGB(clYellow));
}

TEST_F(BalloonHintTest, OnePictureIsMirroredForTheOtherCorners) {
    // Red top-left quarter on blue, stretched over a 120 x 120 window without text.
    TBitmap picture;
    picture.SetSize(40, 40);
    picture.Canvas()->Brush()->SetColor(clBlue);
    picture.Canvas()->FillRect(TRect(0, 0, 40, 40));
    picture.Canvas()->Brush()->SetColor(clRed);
    picture.Canvas()->FillRect(TRect(0, 0, 20, 20));
    // Only the upper-right picture is set; the other three corners show it mirrored.
    hints->Bitmaps()->SetUpperRight(&picture);
    // The size handler forces every hint to 120 x 120, and the single-space hint leaves no visible
    // text over the picture.
    hints->SetOnSetHintWinSize([](TObject*, TCanvas*, int& width, int& height,
                                  const AnsiString&, TUiHintCorner) { width = height = 120; });
    form->SetHint(" ");
    const struct {
        TUiHintCorner corner;
        bool redLeft, redTop;
    } cases[] = {{hcUpperRight, true, true}, {hcLowerLeft, false, false},
                 {hcUpperLeft, false, true}, {hcLowerRight, true, false}};
    // Mirroring works like this: hcUpperRight shows red top-left as drawn; hcLowerLeft flips both
    // ways, putting red bottom-right; hcUpperLeft flips only sideways, putting red top-right;
    // hcLowerRight flips only up and down, putting red bottom-left.
    for (const auto& c : cases) {
        hints->SetCorner(c.corner);
        TUiCustomHintWindow* window = ShowAt(screenWidth / 2, screenHeight / 2);
        const TRect r = WindowRect(window);
        ASSERT_EQ(r.Width(), 120);
        // Points of the body, away from the tail band.
        const int left = r.Left + 30, right = r.Left + 90, top = r.Top + 40, bottom = r.Top + 80;
        EXPECT_EQ(ScreenPixel(c.redLeft ? left : right, c.redTop ? top : bottom),
                  ColorToRGB(clRed)) << c.corner;
        EXPECT_EQ(ScreenPixel(c.redLeft ? right : left, c.redTop ? bottom : top),
                  ColorToRGB(clBlue)) << c.corner;
        Application->CancelHint();
    }
}

// Without a hint control the tail points at the top-left of the rectangle handed in, which the
// window takes as its bounds first; not at wherever the window stood before.
TEST_F(BalloonHintTest, WithoutAHintControlTheTailPointsAtTheRectanglesCorner) {
    TOwnedPtr<TUiCustomHintWindow> window(new TUiCustomHintWindow(nullptr));
    window->ShowBalloon = true;
    window->Corner = hcLowerRight;
    // These bounds are set only to show they are not used: the window takes the rectangle passed
    // to ActivateHint.
    window->SetBounds(400, 300, 60, 30);
    window->ActivateHint(TRect(100, 120, 200, 150), "Loose");
    Application->ProcessMessages();
    const TRect r = WindowRect(window.get());
    EXPECT_EQ(r.Left, 100 - 10) << "the tail's tip column";
    EXPECT_EQ(r.Top, 120);
    // The 100 x 30 rectangle grows by 4 on each side to 108 wide, and the tail band adds 20 rows,
    // making 58 high.
    EXPECT_EQ(r.Width(), 100 + 8);
    EXPECT_EQ(r.Height(), 30 + 8 + 20) << "the body grown by 4 on each side, and the tail band";
}

// Every shown balloon belongs to the application's window, also one whose window was given
// to another owner since it was made.
TEST_F(BalloonHintTest, BalloonBelongsToTheApplicationWindow) {
    TUiCustomHintWindow* window = ShowAt(300, 200);
    ASSERT_NE(Application->Handle(), nullptr);
    const HWND handle = window->WindowHandle();
    EXPECT_EQ(GetWindow(handle, GW_OWNER), Application->Handle());
    // Gives the window another owner by hand; the next ActivateHint is expected to put the
    // application window back as owner.
    SetWindowLongPtrA(handle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(form->Handle()));
    ASSERT_EQ(GetWindow(handle, GW_OWNER), form->Handle());
    window->ActivateHint(TRect(300, 200, 400, 230), "Again");
    ASSERT_EQ(window->WindowHandle(), handle);
    EXPECT_EQ(GetWindow(handle, GW_OWNER), Application->Handle());
}

TEST_F(BalloonHintTest, MouseOnTheBalloonReachesTheHintControl) {
    TUiCustomHintWindow* window = ShowAt(300, 200);
    HWND handle = window->WindowHandle();
    // WM_NCHITTEST carries screen coordinates; 330,240 lies inside a balloon whose top-left is
    // 290,200, and HTTRANSPARENT passes the hit to the window below.
    EXPECT_EQ(SendMessageA(handle, WM_NCHITTEST, 0, MAKELPARAM(330, 240)), HTTRANSPARENT)
        << "clicks pass to the window under the balloon";
    std::vector<TPoint> downs;
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        downs.push_back(TPoint(x, y));
    };
    const TRect r = WindowRect(window);
    // Client coordinates 30,40 in the balloon are converted through the screen into the form's
    // client coordinates before they reach the form's OnMouseDown.
    SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    SendMessageA(handle, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
    ASSERT_EQ(downs.size(), 1u);
    const TPoint expected = form->ScreenToClient(TPoint(r.Left + 30, r.Top + 40));
    EXPECT_EQ(downs[0].X, expected.X) << "in the control's own coordinates";
    EXPECT_EQ(downs[0].Y, expected.Y);
    // The hint is shown again so the mouse-move checks start from a freshly active hint.
    window = ShowAt(300, 200);
    handle = window->WindowHandle();
    ASSERT_TRUE(window->HintActive());
    // Point 10,1 lies on the tail's tip, which is the hint's own mouse point, so the hint stays
    // up; 40,40 is away from it and closes the hint.
    PostMessageA(handle, WM_MOUSEMOVE, 0, MAKELPARAM(10, 1));
    Application->ProcessMessages();
    EXPECT_TRUE(window->HintActive()) << "still at the hint's mouse position";
    PostMessageA(handle, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    Application->ProcessMessages();
    EXPECT_FALSE(window->HintActive());
    EXPECT_FALSE(IsWindow(handle) && IsWindowVisible(handle));
}

// The control whose hint is up may be freed meanwhile: the mouse on the balloon then reaches
// nothing and the freed control is left alone.
TEST_F(BalloonHintTest, AFreedHintControlIsForgotten) {
    // The panel covers 300,200, so the panel rather than the form becomes the hint control.
    auto* panel = new TCustomPanel(form);
    panel->SetParent(form);
    panel->SetBounds(250, 150, 200, 150);
    panel->SetHint("A panel's hint");
    panel->SetShowHint(true);
    int downs = 0;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    TUiCustomHintWindow* window = ShowAt(300, 200);
    ASSERT_TRUE(window->HintActive());
    // The watch's checks expect freed memory to be kept, and to be left unwritten while the mouse
    // messages reach the balloon.
    TFreedMemoryWatch watch;
    panel->Free();
    // Perform delivers the messages at once, without the message queue, while the freed panel is
    // still the last hint control seen.
    window->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(10, 1));
    window->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(downs, 0);
    EXPECT_GT(watch.Kept(), 0);
    EXPECT_TRUE(watch.Untouched());
}

}  // namespace
