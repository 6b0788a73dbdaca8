// Size panel: bar drags on every edge through real mouse messages, limits from the margins
// and the parent's working area, the hot spot's collapse and restore, and docked controls kept
// clear of the bar.
#include <cmath>
#include <functional>
#include <utility>

#include "UiSizePanel.h"
#include "cl_extctrls.h"
#include "cl_stdctrls.h"
#include "cursor_image.h"
#include "drag_feedback.h"
#include "form_fixture.h"
#include "freed_object_guard.h"
#include "stream_checks.h"

namespace {

// Fixture helpers that build panels on the test form and drive them only through window messages
// sent to the panel's handle, so every drag goes through the panel's own mouse handling.
class SizePanelTest : public FormTest {
protected:
    // Creates a panel owned and parented by the form. Top and bottom panels get the size as their
    // height, all others as their width. Pending messages are handled before returning, so the
    // aligned bounds and the window are in place when the test reads them.
    TUiSizePanel* MakePanel(TAlign align, int size = 150) {
        auto* panel = new TUiSizePanel(form);
        panel->SetParent(form);
        panel->SetAlign(align);
        if (align == alTop || align == alBottom)
            panel->SetHeight(size);
        else
            panel->SetWidth(size);
        Application->ProcessMessages();
        return panel;
    }
    // The point is packed into the LPARAM in the panel's client coordinates. SendMessageA returns
    // only after the panel has handled the message, so its state can be checked right after each
    // call.
    void Send(TControl* c, UINT msg, WPARAM keys, TPoint p) {
        SendMessageA(static_cast<TWinControl*>(c)->WindowHandle(), msg, keys, MAKELPARAM(p.X, p.Y));
    }
    static TPoint Middle(const TRect& r) {
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Presses on the bar (away from the hot spot), moves by (dx, dy) and releases there.
    void Drag(TUiSizePanel* p, int dx, int dy) {
        // A bar that runs across the panel (HotSpotTopBottom true) is pressed 5 pixels in from its
        // left end at mid-height; an upright bar is pressed 5 pixels below its top at mid-width.
        // The hot spot sits centred on the bar, so these points stay off it.
        const TRect bar = p->GetSizeBarRect();
        const TPoint start = p->HotSpotTopBottom() ? TPoint(bar.Left + 5, Middle(bar).Y)
                                                   : TPoint(Middle(bar).X, bar.Top + 5);
        const TPoint end(start.X + dx, start.Y + dy);
        Send(p, WM_LBUTTONDOWN, MK_LBUTTON, start);
        Send(p, WM_MOUSEMOVE, MK_LBUTTON, end);
        Send(p, WM_LBUTTONUP, 0, end);
    }
    void ClickHotSpot(TUiSizePanel* p) {
        p->GetSizeBarRect();
        const TPoint point = Middle(p->HotSpotRect());
        Send(p, WM_LBUTTONDOWN, MK_LBUTTON, point);
        Send(p, WM_LBUTTONUP, 0, point);
    }
    // The size that a drag changes: height for a panel whose bar runs across it, width otherwise.
    static int Size(TUiSizePanel* p) { return p->HotSpotTopBottom() ? p->Height() : p->Width(); }
};

// Each case gives the alignment, live or outline dragging, the mouse offset and the expected size.
// For example, a left panel of 150 dragged right by 30 ends at 180, or 181 when live. A right
// panel grows when dragged left: -30 gives 180, or 179 when live. A bottom panel of 100 dragged up
// by 20 gives 120 and dragged down by 10 gives 90.
TEST_F(SizePanelTest, DragsResizeFromEveryEdge) {
    const struct {
        TAlign align;
        bool realTime;
        int dx, dy, size;
    } cases[] = {
        {alLeft, false, 30, 0, 180},   {alLeft, true, 30, 0, 181},    {alLeft, false, -40, 0, 110},
        {alRight, false, -30, 0, 180}, {alRight, true, -30, 0, 179},  {alRight, false, 25, 0, 125},
        {alTop, false, 0, 20, 120},
        {alTop, true, 0, 20, 121},     {alBottom, false, 0, -20, 120}, {alBottom, false, 0, 10, 90},
    };
    for (const auto& c : cases) {
        // Top and bottom panels start at 100, side panels at 150.
        auto* p = MakePanel(c.align, c.align == alTop || c.align == alBottom ? 100 : 150);
        p->SetRealTimeDrag(c.realTime);
        Drag(p, c.dx, c.dy);
        EXPECT_EQ(Size(p), c.size) << c.align << " " << c.realTime << " " << c.dx + c.dy;
        EXPECT_FALSE(p->Dragging());
        // A panel on the far edge must grow or shrink toward the inside while staying flush with
        // the form's client edge.
        if (c.align == alRight) {
            EXPECT_EQ(p->Left() + p->Width(), form->ClientWidth());
        }
        if (c.align == alBottom) {
            EXPECT_EQ(p->Top() + p->Height(), form->ClientHeight());
        }
        // Each panel is freed before the next case, so it never shares an edge with an earlier
        // one.
        p->Free();
    }
}

// Only right and bottom panels are checked here, because growing moves their origin under the
// mouse.
TEST_F(SizePanelTest, LiveDragsAtTheNearEdgeFollowEveryMove) {
    for (TAlign align : {alRight, alBottom}) {
        SCOPED_TRACE(align);
        auto* p = MakePanel(align, 100);
        p->SetRealTimeDrag(true);
        const bool vertical = align == alBottom;
        const int client = vertical ? form->ClientHeight() : form->ClientWidth();
        const TRect bar = p->GetSizeBarRect();
        const TPoint start = vertical ? TPoint(bar.Left + 5, Middle(bar).Y)
                                      : TPoint(Middle(bar).X, bar.Top + 5);
        // The mouse keeps its place on the screen while the panel grows under it.
        const TPoint screenStart = p->ClientToScreen(start);
        Send(p, WM_LBUTTONDOWN, MK_LBUTTON, start);
        const struct {
            int move, size;
        } steps[] = {{-40, 139}, {-80, 179}, {-1000, client - 1}, {1000, 5}};
        for (const auto& step : steps) {
            const TPoint screen = vertical ? TPoint(screenStart.X, screenStart.Y + step.move)
                                           : TPoint(screenStart.X + step.move, screenStart.Y);
            // The screen point is turned back into client coordinates after the earlier steps have
            // moved the panel, so each message carries where the mouse now is relative to the
            // moved panel.
            Send(p, WM_MOUSEMOVE, MK_LBUTTON, p->ScreenToClient(screen));
            // Pushed to the clamp the panel keeps the bar's width and one pixel.
            EXPECT_EQ(Size(p), step.size) << step.move;
            // After every step the panel's far edge still matches the form's client edge.
            EXPECT_EQ(vertical ? p->Top() + p->Height() : p->Left() + p->Width(), client);
        }
        // This release only ends the drag; nothing is checked after it.
        Send(p, WM_LBUTTONUP, 0, TPoint(0, 0));
        p->Free();
    }
}

// A right panel of 100 takes room from the left panel's working area, so it enters the upper
// limit.
TEST_F(SizePanelTest, MarginsAndTheWorkingAreaLimitTheDrag) {
    auto* other = MakePanel(alRight, 100);
    auto* p = MakePanel(alLeft, 150);
    p->SetHotSpotVisible(true);
    // With the hot spot visible, the bar is 7 pixels wide.
    EXPECT_EQ(p->SizeBarWidth(), 7);
    p->SetMarginMin(20);
    Drag(p, -500, 0);
    // Dragging far left stops at the minimum margin plus the bar and one pixel: 20 + 7 + 1 = 28.
    EXPECT_EQ(p->Width(), 28);
    p->SetMarginMax(30);
    Drag(p, 1000, 0);
    // The widest the panel can get is the client width less the right panel and the 30-pixel
    // maximum margin.
    EXPECT_EQ(p->Width(), form->ClientWidth() - other->Width() - 30);
    // Setting a margin clamps it to the room available: 5000 is cut down to that room, and -4
    // rises to 0.
    p->SetMarginMin(5000);
    EXPECT_EQ(p->MarginMin(), form->ClientWidth() - other->Width() - 30);
    p->SetMarginMin(-4);
    EXPECT_EQ(p->MarginMin(), 0);
    // A panel with no parent has no area to measure margins against, so setting one throws.
    auto* orphan = new TUiSizePanel(form);
    try {
        orphan->SetMarginMin(10);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "No parent specified");
    }
}

// The 30-pixel parent is narrower than the 50-pixel maximum margin, so no position fits.
TEST_F(SizePanelTest, ParentShrunkBelowTheMarginsLeavesNoNegativeSize) {
    auto* box = new TPanel(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 200, 200);
    auto* p = new TUiSizePanel(form);
    p->SetParent(box);
    p->SetWidth(100);
    p->SetMarginMax(50);
    box->SetWidth(30);
    for (int position : {500, -500, 10}) {
        // CheckPosition writes the clamped value back into its argument. Here every input, whether
        // above, below or inside the range, comes back as 0.
        p->CheckPosition(position);
        EXPECT_EQ(position, 0);
    }
    // No room left for the other margin: the new one stays at 0, never below.
    p->SetMarginMin(10);
    EXPECT_EQ(p->MarginMin(), 0);
}

// The panel is not aligned, so it is placed by hand at x 200 with a size of 150×200. The button is
// 60×25 and does not move. The 30-pixel top panel is aligned.
TEST_F(SizePanelTest, FreeStandingControlsCountOnThePanelsSide) {
    auto* p = MakePanel(alNone, 150);
    p->SetBounds(200, 0, 150, 200);
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 60, 25);
    MakePanel(alTop, 30);
    // The aligned top panel always takes 30 off the top. On the chosen side, the button's and the
    // panel's extents add up: sdLeft gives Left = 60 + 150 = 210, and sdTop gives Top = 30 + 25 +
    // 200 = 255.
    for (TSide side : {sdLeft, sdRight, sdTop, sdBottom}) {
        p->SetSide(side);
        const TRect wr = p->GetParentWorkingRect();
        const TRect client = form->ClientRect();
        // The panel itself, free-standing too, counts on its side with the button.
        EXPECT_EQ(wr.Left, side == sdLeft ? 60 + 150 : 0) << side;
        EXPECT_EQ(wr.Right, client.Right - (side == sdRight ? 60 + 150 : 0)) << side;
        EXPECT_EQ(wr.Top, 30 + (side == sdTop ? 25 + 200 : 0)) << side;
        EXPECT_EQ(wr.Bottom, client.Bottom - (side == sdBottom ? 25 + 200 : 0)) << side;
    }
}

// For a right or bottom panel, a maximum margin of 5000 is clamped to the parent's full client
// width or height.
TEST_F(SizePanelTest, MarginsOfNearEdgePanelsStayWithinTheParent) {
    for (TAlign align : {alRight, alBottom}) {
        SCOPED_TRACE(align);
        auto* p = MakePanel(align, 100);
        const int client = align == alBottom ? form->ClientHeight() : form->ClientWidth();
        p->SetMarginMax(5000);
        EXPECT_EQ(p->MarginMax(), client);
        p->Free();
    }
}

// A free-standing panel on the right or bottom side collapses to 5 and restores to 100. It keeps
// its Left and Top both times instead of moving its near edge toward the far side.
TEST_F(SizePanelTest, AFreeStandingNearEdgePanelKeepsItsPlaceWhenResized) {
    for (TSide side : {sdRight, sdBottom}) {
        SCOPED_TRACE(side);
        auto* p = MakePanel(alNone, 100);
        p->SetSide(side);
        p->SetBounds(200, 40, 100, 100);
        p->CloseHotSpot();
        EXPECT_EQ(Size(p), 5);
        EXPECT_EQ(p->Left(), 200);
        EXPECT_EQ(p->Top(), 40);
        p->RestoreHotSpot();
        EXPECT_EQ(Size(p), 100);
        EXPECT_EQ(p->Left(), 200);
        EXPECT_EQ(p->Top(), 40);
        p->Free();
    }
}

// Collapsing while ignoring margins leaves the bar and one pixel (7 + 1 = 8). Collapsing with
// margins adds the 20-pixel minimum (28).
TEST_F(SizePanelTest, HotSpotCollapsesWithOrWithoutMarginsAndRestores) {
    const struct {
        TAlign align;
        bool ignoreMargins;
        int collapsed;
    } cases[] = {{alLeft, true, 8}, {alLeft, false, 28}, {alBottom, false, 28}, {alRight, true, 8}};
    for (const auto& c : cases) {
        auto* p = MakePanel(c.align, 150);
        p->SetHotSpotVisible(true);
        p->SetMarginMin(20);
        p->SetHotSpotIgnoreMargins(c.ignoreMargins);
        int clicks = 0;
        // The handler captures the counter by reference; the panel is freed at the end of the same
        // iteration, before the counter goes out of scope.
        p->OnHotSpotClick = [&](TObject*) { ++clicks; };
        ClickHotSpot(p);
        EXPECT_TRUE(p->HotSpotClosed());
        EXPECT_EQ(Size(p), c.collapsed) << c.align;
        // HotSpotPosition keeps the size from before the collapse, and the second click restores
        // it.
        EXPECT_EQ(p->HotSpotPosition(), 150);
        ClickHotSpot(p);
        EXPECT_FALSE(p->HotSpotClosed());
        EXPECT_EQ(Size(p), 150);
        EXPECT_EQ(clicks, 2);
        p->CloseHotSpot();
        EXPECT_EQ(Size(p), 28) << "CloseHotSpot keeps the margin";
        // The drag goes toward the inside for every alignment: left for right panels, up for
        // bottom panels, and right otherwise.
        Drag(p, c.align == alRight ? -10 : 10, c.align == alBottom ? -10 : 0);
        EXPECT_FALSE(p->HotSpotClosed()) << "growing opens it";
        // With the hot spot hidden, closing it and then showing and hiding it again leaves the
        // panel not closed.
        p->SetHotSpotVisible(false);
        p->CloseHotSpot();
        p->SetHotSpotVisible(true);
        p->SetHotSpotVisible(false);
        EXPECT_FALSE(p->HotSpotClosed());
        p->Free();
    }
}

TEST_F(SizePanelTest, LockedBarOnlyAnswersTheHotSpotAndEscapeKeepsTheSize) {
    auto* p = MakePanel(alLeft, 150);
    p->SetHotSpotVisible(true);
    // A locked bar ignores the drag but still toggles on the hot spot; the second click restores
    // 150 before the lock is lifted.
    p->SetLockBar(true);
    Drag(p, 40, 0);
    EXPECT_EQ(p->Width(), 150);
    ClickHotSpot(p);
    EXPECT_TRUE(p->HotSpotClosed());
    ClickHotSpot(p);
    p->SetLockBar(false);
    const TRect bar = p->GetSizeBarRect();
    const TPoint start(Middle(bar).X, bar.Top + 5);
    Send(p, WM_LBUTTONDOWN, MK_LBUTTON, start);
    Send(p, WM_MOUSEMOVE, MK_LBUTTON, TPoint(start.X + 40, start.Y));
    // Escape in the middle of a drag ends it, and the release that follows leaves the width at
    // 150.
    SendMessageA(p->WindowHandle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(p->Dragging());
    Send(p, WM_LBUTTONUP, 0, TPoint(start.X + 40, start.Y));
    EXPECT_EQ(p->Width(), 150);
}

// A drag whose release will not reach the panel (another window takes the mouse, or the
// system cancels the mode) ends there as Escape ends it: the feedback comes off and the size
// stays; later moves and the release resize nothing.
TEST_F(SizePanelTest, ADragEndsWhenTheMouseIsTakenAway) {
    // FeedbackKept exposes `shown`, which the checks below expect to be empty once no drag
    // feedback is left on screen.
    auto* p = new FeedbackKept<TUiSizePanel>(form);
    p->SetParent(form);
    p->SetAlign(alLeft);
    p->SetWidth(150);
    Application->ProcessMessages();
    HWND window = p->WindowHandle();
    // Two ways the panel loses the mouse: the form takes the capture, or the window receives
    // WM_CANCELMODE.
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"capture taken", [this] { SetCapture(form->Handle()); }},
        {"mode cancelled", [window] { SendMessageA(window, WM_CANCELMODE, 0, 0); }},
    };
    const TRect bar = p->GetSizeBarRect();
    const TPoint start(Middle(bar).X, bar.Top + 5);
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        Send(p, WM_LBUTTONDOWN, MK_LBUTTON, start);
        Send(p, WM_MOUSEMOVE, MK_LBUTTON, TPoint(start.X + 30, start.Y));
        ASSERT_TRUE(p->Dragging());
        lose();
        // The capture is released before the checks, so the next loss starts from a fresh press.
        ReleaseCapture();
        EXPECT_FALSE(p->Dragging());
        EXPECT_TRUE(p->shown.empty()) << "stray feedback at " << *p->shown.begin();
        Send(p, WM_MOUSEMOVE, MK_LBUTTON, TPoint(start.X + 50, start.Y));
        Send(p, WM_LBUTTONUP, 0, TPoint(start.X + 50, start.Y));
        EXPECT_EQ(p->Width(), 150);
        EXPECT_TRUE(p->shown.empty());
    }
}

// A client-aligned panel has no bar: nothing of a hot spot is drawn.
TEST_F(SizePanelTest, AClientAlignedPanelDrawsNoHotSpot) {
    // The panel is client-aligned. Visible hot-spot colours are set so that any hot-spot drawing
    // would show up as red pixels inside its bounds.
    auto* p = MakePanel(alClient);
    p->SetHotSpotVisible(true);
    THotSpotLook look;
    look.dotColor = look.frameColor = clRed;
    p->SetHotSpotColors(look);
    Application->ProcessMessages();
    // A zero area means the bar rectangle is empty in at least one direction.
    EXPECT_EQ(p->GetSizeBarRect().Width() * p->GetSizeBarRect().Height(), 0);
    EXPECT_EQ(Snapshot(form).Count(p->BoundsRect(), clRed), 0);
}

// The press takes the focus before the drag starts: an OnEnter that moves the form 40 pixels
// leaves the drag measured from where the bar then is, and every feedback drawn on the way is
// taken off again.
TEST_F(SizePanelTest, TheDragStartsWhereTakingTheFocusLeftTheBar) {
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(250, 10, 80, 20);
    auto* p = new FeedbackKept<TUiSizePanel>(form);
    p->SetParent(form);
    p->SetAlign(alLeft);
    p->SetWidth(150);
    Application->ProcessMessages();
    // The edit holds the focus first, so pressing the panel is a focus change and runs OnEnter.
    edit->SetFocus();
    p->OnEnter = [this](TObject*) { form->SetLeft(form->Left() + 40); };
    Drag(p, -50, 0);
    EXPECT_TRUE(p->Focused());
    // The width is 150 - 50 = 100: the 40-pixel move of the form does not enter the drag distance.
    EXPECT_EQ(p->Width(), 100);
    EXPECT_TRUE(p->shown.empty()) << "stray feedback at " << *p->shown.begin();
}

TEST_F(SizePanelTest, BarAndHotSpotAreDrawnOnTheInnerEdge) {
    auto* p = MakePanel(alTop, 80);
    p->SetHotSpotVisible(true);
    THotSpotLook look;
    look.color = clYellow;
    look.frameColor = clRed;
    look.dotColor = clBlue;
    p->SetHotSpotColors(look);
    // On an 80-pixel top panel, the 7-pixel bar sits on the inner (bottom) edge, rows 73 to 80.
    // The client area ends one pixel above it, at 72.
    EXPECT_EQ(p->GetSizeBarRect(), TRect(0, 73, p->Width(), 80));
    EXPECT_EQ(p->ClientRect().Bottom, 80 - 8);
    const TRect spot = p->HotSpotRect();
    EXPECT_EQ(spot.Top, 73);
    // The hot spot spans 40% of the width, rounded and then made even. For example, a width of 437
    // gives 174.8, which rounds to 175 and becomes 174. Its left and right edges sum to the width
    // rounded down to even, which centres it.
    EXPECT_EQ(spot.Width(), 2 * (static_cast<int>(std::nearbyint(0.4 * p->Width())) / 2));
    EXPECT_EQ(spot.Left + spot.Right, p->Width() / 2 * 2);
    Application->ProcessMessages();
    Snapshot shot(form);
    // The thresholds expect a yellow fill, a red frame along both long sides (more than twice the
    // width), and blue dots. Above row 70 there must be no yellow.
    EXPECT_GT(shot.Count(spot, clYellow), 20);
    EXPECT_GT(shot.Count(spot, clRed), 2 * spot.Width());
    EXPECT_GT(shot.Count(spot, clBlue), 10);
    EXPECT_EQ(shot.Count(TRect(0, 0, p->Width(), 70), clYellow), 0);
}

TEST_F(SizePanelTest, DockedControlsStayClearOfTheBar) {
    auto* p = MakePanel(alRight, 150);
    p->SetDockSite(true);
    p->SetUseDockManager(true);
    ASSERT_NE(dynamic_cast<TUiSizePanelDockManager*>(p->DockManager()), nullptr);
    // As a dock site with the dock manager in use, the panel is double buffered and its bar grows
    // from 4 to 5 pixels.
    EXPECT_TRUE(p->DoubleBuffered());
    EXPECT_EQ(p->GetSizeBarRect(), TRect(0, 0, 5, p->Height())) << "one more pixel as a site";
    auto* docked = new TPanel(form);
    docked->SetParent(form);
    docked->SetBounds(10, 10, 60, 60);
    docked->ManualDock(p);
    Application->ProcessMessages();
    EXPECT_EQ(docked->Parent(), p);
    // The docked panel must lie between the bar and the panel's right edge.
    EXPECT_GE(docked->Left(), 5);
    EXPECT_LE(docked->Left() + docked->Width(), p->Width());
    TRect dockRect;
    p->DockManager()->PositionDockRect(docked, nullptr, alClient, dockRect);
    TRect plain;
    // The qualified call runs the base TDockTree placement, bypassing the override, so the two
    // results can be compared. The panel's manager shifts the rectangle 4 pixels right.
    static_cast<TDockTree*>(p->DockManager())->TDockTree::PositionDockRect(docked, nullptr, alClient,
                                                                          plain);
    EXPECT_EQ(dockRect.Left, plain.Left + 4);
    Snapshot shot(form);
    const TPoint onBar(p->Left() + 2, p->Top() + p->Height() / 2);
    // A pixel 2 pixels in from the panel's left edge lies on the bar and must show the panel's own
    // colour, not a docked control.
    EXPECT_EQ(shot.At(onBar.X, onBar.Y), ColorToRGB(p->Color()));
}

// On the size bar the cursor is a sizing cursor of the bar's direction (the hot-spot one on the
// hot spot) and the designer leaves the mouse to the panel.
TEST_F(SizePanelTest, TheBarShowsTheSizingCursorsAndTakesTheDesignersMouse) {
    const struct {
        TAlign align;
        bool onHotSpot;
        const char* cursor;
    } cases[] = {{alLeft, false, "UISPLIT_HORZ"},
                 {alRight, true, "UISPLIT_HORZHOTSPOT"},
                 {alTop, false, "UISPLIT_VERT"},
                 {alBottom, true, "UISPLIT_VERTHOTSPOT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto* p = MakePanel(c.align, 100);
        p->SetHotSpotVisible(true);
        const TRect bar = p->GetSizeBarRect();
        // On the plain bar the test point is one pixel inside its corner; on the hot spot it is
        // the middle of the hot spot.
        const TPoint point = c.onHotSpot ? Middle(p->HotSpotRect()) : TPoint(bar.Left + 1, bar.Top + 1);
        EXPECT_EQ(CursorSetAt(p, point), ResourceCursorImage(c.cursor));
        // The design hit test answers 1 on the bar or hot spot and 0 in the middle of the client
        // area.
        EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(point.X, point.Y)), 1);
        EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(Middle(p->ClientRect()).X, Middle(p->ClientRect()).Y)), 0);
        p->Free();
    }
}

// A docked control's grabber is the panel dock manager's caption bar, on the side the panel's
// alignment gives and clear of the size bar; without dock client captions it is not.
TEST_F(SizePanelTest, DockedControlsGetCaptionBarGrabbers) {
    const TColor bar = ColorToRGB(clInactiveCaption);
    for (TAlign align : {alRight, alLeft, alTop, alBottom}) {
        SCOPED_TRACE(align);
        auto* p = MakePanel(align, 120);
        p->SetDockSite(true);
        ASSERT_NE(dynamic_cast<TUiPanelDockManager*>(p->DockManager()), nullptr);
        auto* docked = new TPanel(form);
        docked->SetParent(form);
        docked->SetBounds(200, 150, 60, 40);
        docked->SetCaption("Notes");
        ASSERT_TRUE(docked->ManualDock(p));
        Application->ProcessMessages();
        const TRect c = docked->BoundsRect();
        // Left and right panels put the 14-pixel grabber strip above the docked control; top and
        // bottom panels put it to the control's left.
        const bool onTop = align == alLeft || align == alRight;
        const TRect strip = onTop ? TRect(c.Left, c.Top - 14, c.Right, c.Top)
                                  : TRect(c.Left - 14, c.Top, c.Left, c.Bottom);
        const TRect closeBox = onTop ? TRect(c.Right - 15, c.Top - 13, c.Right - 1, c.Top - 2)
                                     : TRect(c.Left - 13, c.Top + 1, c.Left - 1, c.Top + 13);
        // The docked control's bounds and the bar rectangle are relative to the panel; onForm
        // shifts them by the panel's origin into the form coordinates the snapshot uses.
        const TPoint origin(p->Left(), p->Top());
        auto onForm = [&](TRect r) {
            return TRect(r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y);
        };
        const TRect sizeBar = onForm(p->GetSizeBarRect());
        Snapshot shot(form);
        // More than two thirds of the strip must be caption colour. The close box must hold some
        // other colour, and the size bar must hold none.
        EXPECT_GT(shot.Count(onForm(strip), bar), strip.Width() * strip.Height() * 2 / 3);
        EXPECT_LT(shot.Count(onForm(closeBox), bar), closeBox.Width() * closeBox.Height());
        EXPECT_EQ(shot.Count(sizeBar, bar), 0);
        p->SetShowDockClientCaptions(false);
        p->Invalidate();
        Application->ProcessMessages();
        // With dock client captions off, fewer than two strip-widths of caption colour may remain.
        EXPECT_LT(Snapshot(form).Count(onForm(strip), bar), strip.Width() * 2);
        docked->Free();
        p->Free();
    }
}

// Every published property, the hot-spot colours and a collapsed state come back from a
// written form; a new panel writes no default.
TEST_F(SizePanelTest, SettingsAndTheCollapsedStateSurviveAFormStream) {
    // The class is registered so that reading the copied form can create the panels by class name.
    RegisterClass(TUiSizePanel::StaticClass());
    ExpectDefaultsNotWritten(MakePanel(alLeft));
    auto* p = MakePanel(alTop, 120);
    p->SetName("Tray");
    p->SetSide(sdBottom);
    p->SetSizeBarWidth(9);
    p->SetSizeBarStyle(ssGroove);
    p->SetMarginMin(3);
    p->SetMarginMax(20);
    p->SetLockBar(true);
    p->SetRealTimeDrag(true);
    p->SetHotSpotVisible(true);
    p->SetHotSpotIgnoreMargins(true);
    p->SetHotSpotSizePercent(60);
    // The order of these colours puts frameColor third, which is why the copy's frame colour is
    // checked against clNavy.
    p->SetHotSpotColors({clYellow, clAqua, clNavy, clRed});
    p->SetGradientColorAdjustment(-10);
    p->SetGradientPath(gpBottomToTop);
    p->SetBorderOuter(fsFlat);
    p->SetGridStyle(gsDottedLines);
    // The collapse is done last, so the stream must carry both the closed state and the position
    // of 120 to restore.
    p->CloseHotSpot();
    auto* other = MakePanel(alNone);
    other->SetName("Loose");
    TForm* copy = CopyOfForm(form);
    for (const char* name : {"Tray", "Loose"}) {
        TComponent* twin = copy->FindComponent(name);
        ASSERT_NE(twin, nullptr) << name;
        ExpectSameProperties(form->FindComponent(name), twin);
    }
    auto* tray = static_cast<TUiSizePanel*>(copy->FindComponent("Tray"));
    EXPECT_TRUE(tray->HotSpotClosed());
    EXPECT_EQ(tray->HotSpotPosition(), 120);
    EXPECT_EQ(tray->Height(), p->Height());
    EXPECT_EQ(tray->HotSpotLook().frameColor, clNavy);
    copy->Free();
}

// OnResize follows every change of the window's place, size, visibility or z-order, once, also
// one made on the window itself, and stays quiet while the panel loads and when it goes. The
// changes are made one after the other on one panel.
TEST_F(SizePanelTest, ResizeEventFollowsEveryWindowChangeOutsideLoading) {
    auto* p = MakePanel(alNone);
    p->SetBounds(10, 10, 100, 80);
    auto* other = MakePanel(alNone);
    other->SetBounds(200, 10, 100, 80);
    int fired = 0;
    p->OnResize = [&](TObject*) { ++fired; };
    // The changes run in order on the same panel, and each one differs from the state the previous
    // change left.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"move", [&] { p->SetBounds(20, 10, 100, 80); }},
        {"new size", [&] { p->SetBounds(20, 10, 120, 80); }},
        {"move on the window",
         [&] {
             SetWindowPos(p->WindowHandle(), nullptr, 30, 15, 120, 80,
                          SWP_NOZORDER | SWP_NOACTIVATE);
             EXPECT_EQ(p->Left(), 30);
         }},
        {"new size on the window",
         [&] {
             SetWindowPos(p->WindowHandle(), nullptr, 30, 15, 140, 80,
                          SWP_NOZORDER | SWP_NOACTIVATE);
             EXPECT_EQ(p->Width(), 140);
         }},
        {"hide", [&] { p->SetVisible(false); }},
        {"show", [&] { p->SetVisible(true); }},
        {"z-order",
         [&] {
             // The other panel is raised first, so raising p is a real z-order change even if p
             // was already on top.
             const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
             SetWindowPos(other->WindowHandle(), HWND_TOP, 0, 0, 0, 0, keep);
             SetWindowPos(p->WindowHandle(), HWND_TOP, 0, 0, 0, 0, keep);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        fired = 0;
        c.make();
        EXPECT_EQ(fired, 1);
    }
    // The last change left the count at 1. Moves, resizes and visibility changes while loading
    // must leave it there.
    const int beforeLoading = fired;
    BeginLoading(p);
    p->SetBounds(40, 15, 130, 90);
    SetWindowPos(p->WindowHandle(), nullptr, 50, 15, 130, 90, SWP_NOZORDER | SWP_NOACTIVATE);
    p->SetVisible(false);
    p->SetVisible(true);
    EndLoading(p);
    EXPECT_EQ(fired, beforeLoading);
    fired = 0;
    // The count is reset, so only a resize fired while freeing would show up here.
    p->Free();
    EXPECT_EQ(fired, 0) << "a window destroyed with its panel is no change to report";
}

// A new size given to the window itself runs OnResize, which may free the panel: it is left
// alone then.
TEST_F(SizePanelTest, APanelFreedByItsResizeOnTheWindowIsLeftAlone) {
    // TGuarded and TFreedObjectGuard together count frees of the panel and any access to it after
    // it is freed.
    auto* p = new TGuarded<TUiSizePanel>(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 100, 80);
    bool freed = false;
    p->OnResize = [&freed](TObject* sender) {
        freed = true;
        sender->Free();
    };
    HWND window = p->WindowHandle();
    TFreedObjectGuard guard;
    // SetWindowPos runs OnResize inside the call, and the handler frees the panel. The guard then
    // expects one free, no later access, and the window destroyed.
    SetWindowPos(window, nullptr, 10, 10, 140, 80, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(freed);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed panel";
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
