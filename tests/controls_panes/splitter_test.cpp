// Splitter: bar drags through real mouse messages, limits from margins and hidden panes, the
// hot spot's collapse and restore, percentages on resize and the vetoed change.
#include <climits>
#include <functional>
#include <utility>

#include "UiSplitter.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_stdctrls.h"
#include "cursor_image.h"
#include "drag_feedback.h"
#include "form_fixture.h"
#include "raised_by.h"
#include "stream_checks.h"

namespace {

// Starts the application once for every test of the program.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// A splitter whose hot spot paints as under the mouse at `mouse`.
class LitSplitter : public TUiSplitter {
public:
    explicit LitSplitter(TComponent* owner) : TUiSplitter(owner) {}
    TPoint mouse;

protected:
    void DrawHotSpot(bool, TPoint) override { TUiSplitter::DrawHotSpot(true, mouse); }
};

class SplitterTest : public FormTest {
protected:
    TUiSplitter* MakeSplitter() {
        auto* splitter = Add<TUiSplitter>(10, 10, 300, 120);
        Application->ProcessMessages();
        return splitter;
    }
    void Send(TUiSplitter* s, UINT msg, WPARAM keys, int x, int y) {
        SendMessageA(s->WindowHandle(), msg, keys, MAKELPARAM(x, y));
    }
    // Presses on the bar's middle, moves by dx and releases there.
    void Drag(TUiSplitter* s, int dx) {
        const int x = s->Position() + 1, y = 20;
        Send(s, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(s, WM_MOUSEMOVE, MK_LBUTTON, x + dx, y);
        Send(s, WM_LBUTTONUP, 0, x + dx, y);
    }
    void ClickHotSpot(TUiSplitter* s) {
        const TRect r = s->HotSpotRect();
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        Send(s, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(s, WM_LBUTTONUP, 0, x, y);
    }
};

TEST_F(SplitterTest, DragsMoveTheBarWithinTheMargins) {
    const struct {
        bool realTime;
        int marginMin, marginMax, dx, position;
    } cases[] = {
        {false, 0, 0, 30, 130},  {true, 0, 0, -40, 60},
        {false, 20, 0, -500, 20}, {false, 0, 30, 500, 300 - 30 - 4},
        {true, 0, 0, 5000, 296},  {false, 0, 0, -5000, 0},
    };
    for (const auto& c : cases) {
        auto* s = MakeSplitter();
        s->SetRealTimeDrag(c.realTime);
        s->SetMarginMin(c.marginMin);
        s->SetMarginMax(c.marginMax);
        Drag(s, c.dx);
        EXPECT_EQ(s->Position(), c.position) << c.dx;
        EXPECT_EQ(s->UpperLeft()->Width(), c.position);
        EXPECT_EQ(s->LowerRight()->Left(), c.position + 4);
        EXPECT_EQ(s->LowerRight()->Width(), 300 - c.position - 4);
        EXPECT_FALSE(s->Dragging());
        s->Free();
    }
}

// The panes fill the client rectangle inside the border model; the bar stops short of the far
// end by the margin, its own width and twice the border offset (left and top frame widths).
TEST_F(SplitterTest, PanesAndLimitsFollowTheBorders) {
    const struct {
        const char* name;
        TOrientation orientation;
        TFrameStyleEx outer, inner;
        TSides sides;
        int bevelWidth, borderWidth;
        TRect client;
        int limit;
    } cases[] = {
        {"none", orHorizontal, fsNone, fsNone, AllSides, 1, 0, {0, 0, 300, 120}, 296},
        {"raised", orHorizontal, fsRaised, fsNone, AllSides, 1, 0, {2, 2, 298, 118}, 288},
        {"raised, vertical", orVertical, fsRaised, fsNone, AllSides, 1, 0, {2, 2, 298, 118}, 108},
        {"flat", orHorizontal, fsFlat, fsNone, AllSides, 1, 0, {1, 1, 299, 119}, 292},
        {"band", orHorizontal, fsNone, fsNone, AllSides, 1, 3, {3, 3, 297, 117}, 290},
        {"top and bottom", orHorizontal, fsRaised, fsNone, SideBit(sdTop) | SideBit(sdBottom), 1,
         0, {0, 2, 300, 118}, 292},
        {"status and flat", orHorizontal, fsStatus, fsFlat, AllSides, 3, 0, {4, 4, 296, 116}, 280},
        {"flat bold", orHorizontal, fsFlatBold, fsNone, AllSides, 1, 0, {2, 2, 298, 118}, 296},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = MakeSplitter();
        s->SetBevelWidth(c.bevelWidth);
        s->SetBorderWidth(c.borderWidth);
        s->SetBorderSides(c.sides);
        s->SetBorderOuter(c.outer);
        s->SetBorderInner(c.inner);
        s->SetOrientation(c.orientation);
        s->SetPosition(60);
        EXPECT_EQ(s->ClientRect(), c.client);
        const TRect r = c.client;
        if (c.orientation == orHorizontal) {
            EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(r.Left, r.Top, r.Left + 60, r.Bottom));
            EXPECT_EQ(s->BarRect(), TRect(r.Left + 60, r.Top, r.Left + 64, r.Bottom));
            EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(r.Left + 64, r.Top, r.Right, r.Bottom));
        } else {
            EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(r.Left, r.Top, r.Right, r.Top + 60));
            EXPECT_EQ(s->BarRect(), TRect(r.Left, r.Top + 60, r.Right, r.Top + 64));
            EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(r.Left, r.Top + 64, r.Right, r.Bottom));
        }
        s->SetPosition(INT_MAX);
        EXPECT_EQ(s->Position(), c.limit);
        s->Free();
    }
}

TEST_F(SplitterTest, NewSplittersAndPanesHaveNoBorder) {
    auto* s = MakeSplitter();
    EXPECT_EQ(s->BorderOuter(), fsNone);
    for (TUiSplitterPane* pane : {s->UpperLeft(), s->LowerRight()}) {
        EXPECT_EQ(pane->BorderOuter(), fsNone);
        EXPECT_EQ(pane->ClientRect(), TRect(0, 0, pane->Width(), pane->Height()));
    }
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(0, 0, 100, 120));
}

// With one pane hidden the other fills the client area and the position is taken as it comes.
TEST_F(SplitterTest, WithAPaneHiddenThePositionIsNotClamped) {
    auto* s = MakeSplitter();
    s->SetMarginMin(20);
    s->SetMarginMax(10);
    s->LowerRight()->Hide();
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(0, 0, 300, 120));
    EXPECT_EQ(s->BarRect(), TRect(0, 0, 0, 120)) << "no thickness, at the client area's start";
    s->SetOrientation(orVertical);
    EXPECT_EQ(s->BarRect(), TRect(0, 0, 300, 0));
    s->SetOrientation(orHorizontal);
    for (int position : {5, -50, INT_MAX}) {
        s->SetPosition(position);
        EXPECT_EQ(s->Position(), position);
        EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(0, 0, 300, 120));
    }
    s->LowerRight()->Show();
    s->SetPosition(150);
    EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(154, 0, 300, 120));
    s->UpperLeft()->Hide();
    EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(0, 0, 300, 120));
    EXPECT_EQ(s->BarRect(), TRect(0, 0, 0, 120));
    s->SetPosition(-7);
    EXPECT_EQ(s->Position(), -7);
}

TEST_F(SplitterTest, HotSpotCollapsesIgnoringMarginsAndRestores) {
    const struct {
        THotSpotDirection direction;
        bool ignoreMargins;
        int collapsed;
    } cases[] = {{hsdMin, true, 0}, {hsdMin, false, 20}, {hsdMax, true, 293}};
    for (const auto& c : cases) {
        auto* s = MakeSplitter();
        s->SetHotSpotVisible(true);
        EXPECT_EQ(s->SplitterWidth(), 7);
        s->SetMarginMin(20);
        s->SetHotSpotDirection(c.direction);
        s->SetHotSpotIgnoreMargins(c.ignoreMargins);
        int clicks = 0;
        s->OnHotSpotClick = [&](TObject*) { ++clicks; };
        ClickHotSpot(s);
        EXPECT_TRUE(s->HotSpotClosed());
        EXPECT_EQ(s->Position(), c.collapsed);
        ClickHotSpot(s);
        EXPECT_FALSE(s->HotSpotClosed());
        EXPECT_EQ(s->Position(), 100);
        EXPECT_EQ(clicks, 2);
        s->Free();
    }
}

// Showing the hot spot widens a bar narrower than 7 and repaints, also when it shows already.
TEST_F(SplitterTest, ShowingTheHotSpotWidensANarrowBarEachTime) {
    auto* s = MakeSplitter();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        s->SetSplitterWidth(4);
        ValidateRect(s->Handle(), nullptr);
        s->SetHotSpotVisible(true);
        EXPECT_EQ(s->SplitterWidth(), 7);
        RECT update;
        EXPECT_TRUE(GetUpdateRect(s->Handle(), &update, FALSE));
    }
}

TEST_F(SplitterTest, HotSpotPressThenMoveDragsInstead) {
    auto* s = MakeSplitter();
    s->SetHotSpotVisible(true);
    const TRect r = s->HotSpotRect();
    const int x = r.Left + 2, y = (r.Top + r.Bottom) / 2;
    Send(s, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    Send(s, WM_MOUSEMOVE, MK_LBUTTON, x + 25, y);
    Send(s, WM_LBUTTONUP, 0, x + 25, y);
    EXPECT_FALSE(s->HotSpotClosed());
    EXPECT_EQ(s->Position(), 125);
}

// The press takes the focus before the drag starts: an OnEnter that moves the bar moves the
// drag's start with it, and every feedback drawn on the way is taken off again.
TEST_F(SplitterTest, TheDragStartsWhereTakingTheFocusLeftTheBar) {
    auto* edit = Add<TEdit>(10, 140, 80, 20);
    auto* s = new FeedbackKept<TUiSplitter>(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 300, 120);
    Application->ProcessMessages();
    edit->SetFocus();
    s->OnEnter = [s](TObject*) { s->SetPosition(s->Position() + 20); };
    Send(s, WM_LBUTTONDOWN, MK_LBUTTON, 101, 20);
    ASSERT_TRUE(s->Focused());
    Send(s, WM_MOUSEMOVE, MK_LBUTTON, 131, 20);
    Send(s, WM_LBUTTONUP, 0, 131, 20);
    EXPECT_EQ(s->Position(), 150);
    EXPECT_TRUE(s->shown.empty()) << "stray feedback at " << *s->shown.begin();
}

TEST_F(SplitterTest, VetoAndEscapeLeaveThePosition) {
    auto* s = MakeSplitter();
    s->OnChanging = [](TObject*, int, bool& allow) { allow = false; };
    Drag(s, 40);
    EXPECT_EQ(s->Position(), 100);
    s->OnChanging = nullptr;
    Send(s, WM_LBUTTONDOWN, MK_LBUTTON, 101, 20);
    Send(s, WM_MOUSEMOVE, MK_LBUTTON, 141, 20);
    SendMessageA(s->WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(s->Dragging());
    Send(s, WM_LBUTTONUP, 0, 141, 20);
    EXPECT_EQ(s->Position(), 100);
}

// A drag whose release will not reach the splitter (another window takes the mouse, or the
// system cancels the mode) ends there as Escape ends it: the feedback comes off and the bar
// stays; later moves and the release move nothing.
TEST_F(SplitterTest, ADragEndsWhenTheMouseIsTakenAway) {
    auto* s = new FeedbackKept<TUiSplitter>(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 300, 120);
    Application->ProcessMessages();
    HWND window = s->WindowHandle();
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"capture taken", [this] { SetCapture(form->Handle()); }},
        {"mode cancelled", [window] { SendMessageA(window, WM_CANCELMODE, 0, 0); }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        Send(s, WM_LBUTTONDOWN, MK_LBUTTON, 101, 20);
        Send(s, WM_MOUSEMOVE, MK_LBUTTON, 131, 20);
        ASSERT_TRUE(s->Dragging());
        lose();
        ReleaseCapture();
        EXPECT_FALSE(s->Dragging());
        EXPECT_TRUE(s->shown.empty()) << "stray feedback at " << *s->shown.begin();
        Send(s, WM_MOUSEMOVE, MK_LBUTTON, 151, 20);
        Send(s, WM_LBUTTONUP, 0, 151, 20);
        EXPECT_EQ(s->Position(), 100);
        EXPECT_TRUE(s->shown.empty());
    }
}

TEST_F(SplitterTest, EscapeDuringAHotSpotPressLeavesTheReleaseNothingToDo) {
    auto* s = new FeedbackKept<TUiSplitter>(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 300, 120);
    s->SetHotSpotVisible(true);
    Application->ProcessMessages();
    int clicks = 0;
    s->OnHotSpotClick = [&](TObject*) { ++clicks; };
    const TRect r = s->HotSpotRect();
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    Send(s, WM_LBUTTONDOWN, MK_LBUTTON, x, y);
    SendMessageA(s->WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Send(s, WM_LBUTTONUP, 0, x, y);
    EXPECT_TRUE(s->shown.empty()) << "stray feedback at " << *s->shown.begin();
    EXPECT_FALSE(s->HotSpotClosed());
    EXPECT_EQ(s->Position(), 100);
    EXPECT_EQ(clicks, 0);
}

TEST_F(SplitterTest, ExtremePositionsStayInRange) {
    auto* s = MakeSplitter();
    s->LowerRight()->Hide();
    s->SetWidth(20);
    s->SetPosition(INT_MAX);
    EXPECT_EQ(s->Percent(), INT_MAX);
    s->SetPosition(INT_MIN);
    EXPECT_EQ(s->Percent(), INT_MIN);
    s->SetWidth(300);
    s->SetPosition(INT_MAX);
    s->SetFixedPane(fpLowerRight);
    s->SetWidth(310);
    EXPECT_EQ(s->Position(), INT_MAX) << "the lower-right pane's size is kept without overflow";
    auto* narrow = Add<TUiSplitter>(10, 150, 3, 40);
    narrow->SetPosition(2);
    EXPECT_EQ(narrow->Position(), 0) << "a splitter narrower than its bar";
    EXPECT_EQ(narrow->UpperLeft()->Width(), 0);
}

TEST(SplitterMask, IsWhiteExceptWhereXPlusYIsOdd) {
    HBITMAP mask = CreateMaskBitmap();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(GetPixel(dc, x, y), (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255))
                << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mask);
}

TEST_F(SplitterTest, PercentHoldsOnResizeAndFixedPaneKeepsItsSize) {
    auto* s = MakeSplitter();
    s->SetSplitterWidth(7);
    s->SetPercent(50);
    s->SetUsePercent(true);
    s->SetWidth(201);
    EXPECT_EQ(s->Position(), 99);
    s->SetUsePercent(false);
    s->SetFixedPane(fpLowerRight);
    s->SetWidth(301);
    EXPECT_EQ(s->Width() - s->Position(), 201 - 99);
    s->SetSplitterStyle(ssBump);
    EXPECT_EQ(s->SplitterWidth(), 7);
    s->SetSplitterWidth(4);
    s->SetSplitterStyle(ssGroove);
    EXPECT_EQ(s->SplitterWidth(), 6);
}

// Turning the percentage on makes the upper-left pane the fixed one through the fixed-pane
// setter: the lower-right pane's size is not kept as the upper-left pane's chosen position,
// and a later resize leaves the position alone.
TEST_F(SplitterTest, PercentOnAndOffAfterALowerRightFixedPaneKeepsThePosition) {
    auto* s = MakeSplitter();
    s->SetFixedPane(fpLowerRight);
    s->SetUsePercent(true);
    EXPECT_EQ(s->FixedPane(), fpUpperLeft);
    s->SetUsePercent(false);
    s->SetWidth(320);
    EXPECT_EQ(s->Position(), 100);
}

// A pane squeezed by a margin while the splitter shrinks regains its chosen size when the
// splitter grows again, whichever pane keeps its size. For the lower-right pane the sizes
// compared are that pane's: its chosen size against what it has now.
TEST_F(SplitterTest, ASqueezedPaneRegainsItsSizeWhenTheSplitterGrows) {
    const struct {
        TFixedPane fixed;
        int marginMin, marginMax, squeezed;
    } cases[] = {{fpUpperLeft, 0, 60, 250 - 60 - 4}, {fpLowerRight, 180, 0, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixed == fpUpperLeft ? "upper left" : "lower right");
        auto* s = MakeSplitter();
        s->SetLockedPosition(200);
        s->SetFixedPane(c.fixed);
        s->SetMarginMin(c.marginMin);
        s->SetMarginMax(c.marginMax);
        s->SetWidth(250);
        EXPECT_EQ(s->Position(), c.squeezed);
        s->SetWidth(300);
        EXPECT_EQ(s->Position(), 200);
        s->Free();
    }
}

// An orientation change with a kept percentage turns the panes even where the position stays:
// a square splitter, and one whose pane the hot spot collapsed to nothing.
TEST_F(SplitterTest, TurningTheOrientationTurnsThePanesWhenThePositionStays) {
    for (bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "square");
        auto* s = Add<TUiSplitter>(10, 10, 120, 120);
        s->SetPercent(50);
        if (collapsed) s->CloseHotSpot(true);
        const int position = s->Position();
        s->SetOrientation(orVertical);
        EXPECT_EQ(s->Position(), position);
        EXPECT_EQ(s->UpperLeft()->BoundsRect(), TRect(0, 0, 120, position));
        EXPECT_EQ(s->BarRect(), TRect(0, position, 120, position + 4));
        EXPECT_EQ(s->LowerRight()->BoundsRect(), TRect(0, position + 4, 120, 120));
        s->Free();
    }
}

// The hot-spot and gradient settings repaint the splitter when they change, and only then.
TEST_F(SplitterTest, HotSpotAndGradientSettingsRepaintOnAChangeOnly) {
    auto* s = MakeSplitter();
    const std::function<void(TUiSplitter*, int)> setters[] = {
        [](TUiSplitter* t, int v) { t->SetGradientColorAdjustment(30 + v); },
        [](TUiSplitter* t, int v) { t->SetHotSpotIgnoreMargins(v == 0); },
        [](TUiSplitter* t, int v) { t->SetHotSpotDirection(v ? hsdBoth : hsdMin); },
        [](TUiSplitter* t, int v) { t->SetGradientPath(v ? gpBottomToTop : gpTopToBottom); },
        [](TUiSplitter* t, int v) { t->SetHotSpotHighlight(v ? clRed : clWindow); },
        [](TUiSplitter* t, int v) {
            THotSpotLook look = t->HotSpotLook();
            look.dotColor = v ? clRed : clHighlight;
            t->SetHotSpotColors(look);
        },
    };
    auto repainted = [s](const std::function<void(TUiSplitter*, int)>& set, int value) {
        ValidateRect(s->Handle(), nullptr);
        set(s, value);
        RECT update;
        return GetUpdateRect(s->Handle(), &update, FALSE) != FALSE;
    };
    for (size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(repainted(setters[i], 0)) << "the value it has";
        EXPECT_TRUE(repainted(setters[i], 1));
        EXPECT_FALSE(repainted(setters[i], 1));
    }
}

// The hot spot's dots, every 3 pixels from 15 in: (length - 32) div 3 + 1 of them, the
// quotient truncated, so from a length of 30 on there is one.
TEST(HotSpotPainter, DotsFollowTheLength) {
    const THotSpotLook look{clAqua, clYellow, clRed, clBlue};
    const THotSpotState state{hhNone, true, true, false};
    const struct {
        int length, dots;
    } cases[] = {{29, 0}, {30, 1}, {31, 1}, {32, 1}, {35, 2}};
    for (const auto& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(10, 40);
        DrawBarHotSpot(bitmap.Canvas(), TRect(0, 0, 7, c.length), false, look, state);
        int dots = 0;
        // Between the arrows, which reach 10 pixels in from either end.
        for (int y = 12; y < c.length - 11; ++y)
            dots += GetPixel(bitmap.Canvas()->Handle(), 3, y) == static_cast<COLORREF>(clBlue);
        EXPECT_EQ(dots, c.dots) << c.length;
    }
}

// A hot spot that collapses either pane: the half under the mouse lit, a divider across its
// middle with no dots next to it, and arrows pointing away from the divider; collapsed, all of
// it lit, no divider, and both arrows pointing back.
TEST_F(SplitterTest, ADoubleHotSpotShowsItsHalvesAndItsState) {
    auto* s = new LitSplitter(form);
    s->SetParent(form);
    s->SetBounds(0, 0, 300, 120);
    s->SetHotSpotVisible(true);
    s->SetHotSpotDirection(hsdBoth);
    s->SetHotSpotColors({clAqua, clYellow, clRed, clBlue});
    const struct {
        const char* name;
        bool collapse;
        int mouseY;
        bool firstLit, secondLit, divided, firstPointsLeft, secondPointsLeft;
    } cases[] = {
        {"open, upper half", false, 40, true, false, true, true, false},
        {"open, lower half", false, 70, false, true, true, true, false},
        {"collapsed to the start", true, 70, true, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.collapse) s->CloseHotSpot(true);
        const TRect spot = s->HotSpotRect();
        ASSERT_EQ(spot.Height(), 48);
        s->mouse = TPoint(spot.Left + 2, c.mouseY);
        Application->ProcessMessages();
        Snapshot shot(form);
        const int x = spot.Left + 2, centre = (spot.Left + spot.Right) / 2, top = spot.Top;
        const int middle = top + 24;
        EXPECT_EQ(shot.At(x, top + 4) == ColorToRGB(clYellow), c.firstLit);
        EXPECT_EQ(shot.At(x, middle + 10) == ColorToRGB(clYellow), c.secondLit);
        EXPECT_EQ(shot.Count(TRect(spot.Left + 1, middle, spot.Right - 1, middle + 1), clRed) ==
                      spot.Width() - 2,
                  c.divided);
        // Dots every 3 pixels from 15 in: those within 3 pixels of the middle only undivided.
        for (int along : {15, 18, 30})
            EXPECT_EQ(shot.At(centre, top + along), ColorToRGB(clBlue)) << along;
        for (int along : {21, 24, 27})
            EXPECT_EQ(shot.At(centre, top + along) == ColorToRGB(clBlue), !c.divided) << along;
        // An arrow pointing left has its 5-pixel base on the right of the centre line.
        auto pointsLeft = [&](int along) {
            const TRect right(centre + 1, top + along - 2, centre + 2, top + along + 3);
            const TRect left(centre - 1, top + along - 2, centre, top + along + 3);
            return shot.Count(right, clBlue) > shot.Count(left, clBlue);
        };
        EXPECT_EQ(pointsLeft(8), c.firstPointsLeft);
        EXPECT_EQ(pointsLeft(48 - 9), c.secondPointsLeft);
    }
}

// Over the bar the cursor is one of the library's four sizing cursors; with a locked bar, or
// off the bar, the inherited one.
TEST_F(SplitterTest, TheBarShowsTheLibrarysSizingCursors) {
    const struct {
        TOrientation orientation;
        bool lockBar, onHotSpot;
        const char* cursor;  // null: not a sizing cursor
    } cases[] = {{orHorizontal, false, false, "UISPLIT_HORZ"},
                 {orHorizontal, false, true, "UISPLIT_HORZHOTSPOT"},
                 {orVertical, false, false, "UISPLIT_VERT"},
                 {orVertical, false, true, "UISPLIT_VERTHOTSPOT"},
                 {orHorizontal, true, false, nullptr}};
    std::vector<std::vector<uint8_t>> sizing;
    for (const char* name : {"UISPLIT_HORZ", "UISPLIT_HORZHOTSPOT", "UISPLIT_VERT", "UISPLIT_VERTHOTSPOT"}) {
        sizing.push_back(ResourceCursorImage(name));
        ASSERT_FALSE(sizing.back().empty()) << name;
    }
    for (const auto& c : cases) {
        auto* s = MakeSplitter();
        s->SetOrientation(c.orientation);
        s->SetHotSpotVisible(true);
        s->SetLockBar(c.lockBar);
        const TRect bar = s->BarRect(), spot = s->HotSpotRect();
        const TPoint point = c.onHotSpot ? TPoint((spot.Left + spot.Right) / 2, (spot.Top + spot.Bottom) / 2)
                                         : TPoint(bar.Left + 2, bar.Top + 2);
        const std::vector<uint8_t> shown = CursorSetAt(s, point);
        if (c.cursor) {
            EXPECT_EQ(shown, ResourceCursorImage(c.cursor)) << c.cursor;
        } else {
            for (const auto& image : sizing) EXPECT_NE(shown, image);
        }
        s->Free();
    }
}

TEST_F(SplitterTest, TheDesignerHandlesTheMouseOnTheBarUnlessShiftAndCtrlAreHeld) {
    auto* s = MakeSplitter();
    auto hitTest = [s](WPARAM keys, int x) {
        return s->Perform(CM_DESIGNHITTEST, keys, MAKELPARAM(x, 30));
    };
    EXPECT_EQ(hitTest(0, 102), 1);
    EXPECT_EQ(hitTest(MK_SHIFT, 102), 1);
    EXPECT_EQ(hitTest(MK_SHIFT | MK_CONTROL, 102), 0);
    EXPECT_EQ(hitTest(0, 50), 0);
}

// The pane data, the selected pane, the shared colour and transparency settings and the docking
// events all reach the right pane; the events come with the splitter as sender.
TEST_F(SplitterTest, PaneSettingsAndEventsReachTheirPanes) {
    auto* s = MakeSplitter();
    auto* other = MakeSplitter();
    other->GetPaneData(1)->SetColor(clNavy);
    other->GetPaneData(1)->SetBorderWidth(3);
    other->GetPaneData(1)->SetShowDockClientCaptions(false);
    s->SetPaneData(0, other->GetPaneData(1));
    EXPECT_EQ(s->UpperLeft()->Color(), clNavy);
    EXPECT_EQ(s->UpperLeft()->BorderWidth(), 3);
    EXPECT_FALSE(s->UpperLeft()->ShowDockClientCaptions());
    EXPECT_NE(s->LowerRight()->Color(), clNavy);
    for (const int index : {-1, 2}) {
        const std::string error = "List index out of bounds (" + std::to_string(index) + ")";
        EXPECT_EQ(RaisedBy([&] { s->GetPaneData(index); }), error);
        EXPECT_EQ(RaisedBy([&] { s->SetPaneData(index, other->GetPaneData(1)); }), error);
    }
    EXPECT_NE(s->LowerRight()->Color(), clNavy) << "a wrong index sets no pane";
    EXPECT_EQ(s->GetSelectedPaneControl(), s->UpperLeft());
    s->SetSelectedPane(spLowerRight);
    EXPECT_EQ(s->GetSelectedPaneControl(), s->LowerRight());
    s->SetParentColor(true);
    s->SetTransparent(true);
    for (TUiSplitterPane* pane : {s->UpperLeft(), s->LowerRight()}) {
        EXPECT_TRUE(pane->ParentColor());
        EXPECT_TRUE(pane->Transparent());
    }
    std::vector<std::pair<TObject*, char>> calls;
    s->OnULGetSiteInfo = [&](TObject* sender, TControl*, TRect&, TPoint, bool&) {
        calls.emplace_back(sender, 'U');
    };
    s->OnLRGetSiteInfo = [&](TObject* sender, TControl*, TRect&, TPoint, bool&) {
        calls.emplace_back(sender, 'L');
    };
    TRect influence;
    bool canDock = true;
    s->LowerRight()->GetSiteInfo(other, influence, TPoint(0, 0), canDock);
    s->UpperLeft()->GetSiteInfo(other, influence, TPoint(0, 0), canDock);
    EXPECT_EQ(calls, (std::vector<std::pair<TObject*, char>>{{s, 'L'}, {s, 'U'}}));
}

class SplitterStreamTest : public SplitterTest {
protected:
    void SetUp() override {
        SplitterTest::SetUp();
        RegisterClasses({TPanel::StaticClass()});
        form->SetName("Host");
    }
    TPanel* AddPanel(TWinControl* parent, const char* name, TRect bounds) {
        auto* panel = new TPanel(form);
        panel->SetName(name);
        panel->SetParent(parent);
        panel->SetBoundsRect(bounds);
        return panel;
    }
};

// A form stream brings the splitter back with its settings, its pane settings, its collapsed
// hot spot and the controls of each pane in their places.
TEST_F(SplitterStreamTest, AFormStreamRestoresSettingsPanesAndTheirControls) {
    auto* s = MakeSplitter();
    s->SetName("Split");
    s->SetOrientation(orVertical);
    s->SetSplitterWidth(9);
    s->SetHotSpotVisible(true);
    s->SetHotSpotDirection(hsdMax);
    s->SetBorderOuter(fsFlat);
    s->SetPosition(50);
    s->GetPaneData(0)->SetColor(clYellow);
    s->GetPaneData(1)->SetBorderOuter(fsLowered);
    AddPanel(s->UpperLeft(), "Top1", TRect(5, 6, 45, 26));
    AddPanel(s->LowerRight(), "Bottom1", TRect(1, 2, 31, 12));
    AddPanel(s->LowerRight(), "Bottom2", TRect(40, 2, 60, 12));
    s->CloseHotSpot();
    ASSERT_EQ(s->Position(), 120 - 9 - 2 * 2);
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    auto* twin = dynamic_cast<TUiSplitter*>(copy->FindComponent("Split"));
    ASSERT_NE(twin, nullptr);
    ExpectSameProperties(s, twin);
    EXPECT_TRUE(twin->HotSpotClosed());
    EXPECT_TRUE(twin->HotSpotClosedToMax());
    EXPECT_EQ(twin->HotSpotPosition(), 50);
    EXPECT_EQ(twin->Position(), s->Position());
    EXPECT_EQ(twin->BarRect(), s->BarRect());
    EXPECT_EQ(twin->HotSpotRect(), s->HotSpotRect());
    EXPECT_EQ(twin->GetPaneData(0)->Color(), clYellow);
    EXPECT_EQ(twin->LowerRight()->BorderOuter(), fsLowered);
    for (const char* name : {"Top1", "Bottom1", "Bottom2"}) {
        auto* original = static_cast<TControl*>(form->FindComponent(name));
        auto* read = static_cast<TControl*>(copy->FindComponent(name));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->Parent(), original->Parent() == s->UpperLeft()
                                      ? static_cast<TWinControl*>(twin->UpperLeft())
                                      : twin->LowerRight())
            << name;
        EXPECT_EQ(read->BoundsRect(), original->BoundsRect()) << name;
    }
    twin->RestoreHotSpot();
    EXPECT_EQ(twin->Position(), 50);
}

// The controls a form stream places into a pane keep their tab order there.
TEST_F(SplitterStreamTest, ThePanesControlsKeepTheirTabOrder) {
    RegisterClasses({TEdit::StaticClass()});
    auto* s = MakeSplitter();
    s->SetName("Split");
    const char* names[] = {"Second", "Third", "First"};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new TEdit(form);
        edit->SetName(names[i]);
        edit->SetParent(s->UpperLeft());
        edit->SetBounds(5, 5 + 25 * i, 80, 20);
    }
    static_cast<TEdit*>(form->FindComponent("First"))->SetTabOrder(0);
    static_cast<TEdit*>(form->FindComponent("Third"))->SetTabOrder(2);
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    for (const char* name : names) {
        auto* original = static_cast<TEdit*>(form->FindComponent(name));
        auto* read = static_cast<TEdit*>(copy->FindComponent(name));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->TabOrder(), original->TabOrder()) << name;
    }
}

// The pane-name lists skip names nothing has; the legacy position limits are read and dropped.
TEST_F(SplitterStreamTest, UnknownNamesAndLegacyLimitsAreSkipped) {
    auto* s = MakeSplitter();
    auto* loose = AddPanel(form, "Loose", TRect(0, 0, 20, 20));
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("PositionMin");
        writer.WriteInteger(10);
        writer.WritePropName("PositionMax");
        writer.WriteInteger(200);
        writer.WritePropName("UpperLeftControls");
        writer.WriteListBegin();
        writer.WriteIdent("Ghost");
        writer.WriteIdent("Loose");
        writer.WriteListEnd();
        writer.WriteInteger(4711);
    }
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        for (int i = 0; i < 3; ++i) reader.ReadProperty(s);
        EXPECT_EQ(reader.ReadInteger(), 4711);
    }
    s->Loaded();
    EXPECT_EQ(loose->Parent(), s->UpperLeft());
    EXPECT_EQ(s->Position(), 100);
    const AnsiString written = WrittenProperties(s);
    for (const char* name : {"PositionMin", "PositionMax"}) EXPECT_FALSE(WritesProperty(written, name));
    for (const char* name : {"Position", "BarSize", "UpperLeftControls", "LowerRightControls"})
        EXPECT_TRUE(WritesProperty(written, name)) << name;
    EXPECT_FALSE(WritesProperty(written, "HotSpotClosed"));
}

}  // namespace
