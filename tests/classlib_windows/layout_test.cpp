// Layout and painting: alignment, anchors, constraints, client rectangles, synchronous
// repaint of graphic and custom controls, mouse enter/leave and double clicks, hints, the
// Synchronize wake-up of the application window, and a sample form for a screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cl_threads.h"
#include "test_controls.h"

namespace {

// A bare container: no window, so its client rectangle is its size.
class TBox : public TWinControl {
public:
    // Adding csAcceptsControls to the style is the box's only setup; the tests parent every swatch
    // to this box.
    explicit TBox(TComponent* owner) : TWinControl(owner) {
        ControlStyle.insert(csAcceptsControls);
    }

protected:
    // The protected destructor means a box cannot live on the stack or be deleted from outside, so
    // it has to be released through Free.
    ~TBox() override = default;
};

// A control whose interior is inset by a two-pixel border.
class TBordered : public TWinControl {
public:
    explicit TBordered(TComponent* owner) : TWinControl(owner) {}
    // The base client rectangle is inset by two pixels on each side. For bounds of 100x50 this
    // gives Rect(2, 2, 98, 48), which ClientWidthIsTheInteriorsRightEdge checks.
    TRect GetClientRect() override {
        TRect r = TWinControl::GetClientRect();
        return Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    }

protected:
    ~TBordered() override = default;
};

// Each test gets a fresh owner and a 400x300 box. Every control here is created with owner as its
// owner, and TearDown frees only owner.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = new TComponent(nullptr);
        box = new TBox(owner);
        box->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override { TObject::Free(owner); }
    // The bounds come first and the parent comes last. The given size is what alignment keeps in
    // the fixed direction (the height for alTop and alBottom, the width for alLeft and alRight).
    // The given position decides the order among siblings with the same alignment.
    TSwatch* Child(TAlign align, TRect bounds) {
        auto* child = new TSwatch(owner);
        child->SetBoundsRect(bounds);
        child->SetAlign(align);
        child->SetParent(box);
        return child;
    }
    TComponent* owner = nullptr;
    TBox* box = nullptr;
};

// The Top bands stack in order of their starting y, so the band area ends at 20 + 30 = 50. Bottom
// takes 290..300. Left and right fill 50..290, which is 240 high. The client gets the rest: x from
// 50 and width 400 - 50 - 60 = 290.
TEST_F(LayoutTest, AlignedChildrenShareTheClientAreaSideBySide) {
    TSwatch* top = Child(alTop, Bounds(0, 0, 10, 20));
    TSwatch* lowerTop = Child(alTop, Bounds(0, 100, 10, 30));
    TSwatch* bottom = Child(alBottom, Bounds(0, 0, 10, 10));
    TSwatch* left = Child(alLeft, Bounds(0, 0, 50, 10));
    TSwatch* right = Child(alRight, Bounds(0, 0, 60, 10));
    TSwatch* client = Child(alClient, Bounds(0, 0, 10, 10));
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 400, 20));
    EXPECT_EQ(lowerTop->BoundsRect(), Bounds(0, 20, 400, 30));
    EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 290, 400, 10));
    EXPECT_EQ(left->BoundsRect(), Bounds(0, 50, 50, 240));
    EXPECT_EQ(right->BoundsRect(), Bounds(340, 50, 60, 240));
    EXPECT_EQ(client->BoundsRect(), Bounds(50, 50, 290, 240));

    // A negative top puts lowerTop ahead of top in the stacking order, so the two bands swap
    // places.
    lowerTop->SetTop(-1);
    EXPECT_EQ(lowerTop->BoundsRect(), Bounds(0, 0, 400, 30));
    EXPECT_EQ(top->BoundsRect(), Bounds(0, 30, 400, 20));
    // Growing the box only changes the client's share: the width becomes 500 - 50 - 60 = 390 and
    // the height becomes 400 - 50 - 10 = 340.
    box->SetBounds(0, 0, 500, 400);
    EXPECT_EQ(client->BoundsRect(), Bounds(50, 50, 390, 340));
    // A hidden aligned control gives up its strip, so the client widens by 60 to 450.
    right->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Bounds(50, 50, 450, 340));
}

// While the root is loading, SetAlign and SetParent leave the child at its default 40x30.
// Alignment happens only once EndLoading runs.
TEST(Loading, AlignmentWaitsForTheEndOfLoading) {
    auto* root = new TBox(nullptr);
    root->SetBounds(0, 0, 200, 100);
    BeginLoading(root);
    auto* child = new TSwatch(root);
    child->SetAlign(alClient);
    child->SetParent(root);
    EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 40, 30));
    EndLoading(root);
    EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 200, 100));
    root->Free();
}

// A border width of 5 on every side leaves 400 - 10 by 300 - 10, starting at (5, 5).
TEST_F(LayoutTest, BorderWidthShrinksTheAlignedArea) {
    box->SetBorderWidth(5);
    TSwatch* client = Child(alClient, Bounds(0, 0, 10, 10));
    EXPECT_EQ(client->BoundsRect(), Bounds(5, 5, 390, 290));
}

// The box grows by 100 in each direction. Fixed left and top keep the position. Right and bottom
// move it by 100. Both horizontal anchors stretch the width from 50 to 150, and both vertical
// anchors stretch the height from 20 to 120. With no horizontal anchor the control moves by half
// the growth, to 350.
TEST_F(LayoutTest, AnchorsKeepEdgeDistancesWhenTheParentResizes) {
    struct Case {
        TAnchors anchors;
        TRect expected;
    };
    const Case cases[] = {
        {{akLeft, akTop}, Bounds(300, 250, 50, 20)},
        {{akRight, akBottom}, Bounds(400, 350, 50, 20)},
        {{akLeft, akRight, akTop}, Bounds(300, 250, 150, 20)},
        {{akLeft, akTop, akBottom}, Bounds(300, 250, 50, 120)},
        {{akTop}, Bounds(350, 250, 50, 20)},
    };
    for (const Case& c : cases) {
        // The previous case left the box at 500x400, and anchors record their distances only at
        // the size in effect when they are set. The child is freed at the end of each case, so it
        // never shares the box with an earlier one.
        box->SetBounds(0, 0, 400, 300);
        TSwatch* child = Child(alNone, Bounds(300, 250, 50, 20));
        child->SetAnchors(c.anchors);
        box->SetBounds(0, 0, 500, 400);
        EXPECT_EQ(child->BoundsRect(), c.expected);
        child->Free();
    }
}

// Constraints clamp any requested size: a width of 300 becomes MaxWidth 100, and a height of 10
// becomes MinHeight 40. The same clamp holds under alClient, so only the height fills the box.
TEST_F(LayoutTest, ConstraintsClampTheSize) {
    TSwatch* child = Child(alNone, Bounds(0, 0, 50, 50));
    child->Constraints()->SetMaxWidth(100);
    child->Constraints()->SetMinHeight(40);
    child->SetBounds(0, 0, 300, 10);
    EXPECT_EQ(child->Width(), 100);
    EXPECT_EQ(child->Height(), 40);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), Bounds(0, 0, 100, 300));
}

TEST_F(LayoutTest, ClientWidthIsTheInteriorsRightEdge) {
    auto* bordered = new TBordered(owner);
    bordered->SetBounds(0, 0, 100, 50);
    EXPECT_EQ(bordered->ClientWidth(), 98);
    EXPECT_EQ(bordered->ClientHeight(), 48);
    EXPECT_EQ(bordered->ClientRect(), Rect(2, 2, 98, 48));
}

// The swatch has no window of its own, yet SetCaption and Perform still route through WindowProc.
// The wrapper records each message id and then forwards it to the saved handler.
TEST_F(LayoutTest, PerformReachesWindowlessControlsThroughTheReplaceableWindowProc) {
    TSwatch* child = Child(alNone, Bounds(0, 0, 10, 10));
    std::vector<UINT> seen;
    auto original = child->WindowProc;
    child->WindowProc = [&](TMessage& message) {
        seen.push_back(message.Msg);
        original(message);
    };
    child->SetCaption("swatch");
    EXPECT_EQ(child->Caption(), "swatch");
    EXPECT_EQ(child->Perform(CM_HITTEST, 0, 0), HTCLIENT);
    EXPECT_NE(std::find(seen.begin(), seen.end(), CM_TEXTCHANGED), seen.end());
    // The wrapper refers to seen and original, which end with this test, but the child lives until
    // TearDown. Restoring the handler keeps later messages away from them.
    child->WindowProc = original;
}

// A shown form with a graphic swatch and a custom paint box.
class PaintTest : public ::testing::Test {
protected:
    // Each test gets a shown 300x200 form holding a windowless swatch at (10, 10) and a paint box
    // at (100, 10). ProcessMessages lets the first painting happen before any pixel is read.
    void SetUp() override {
        Application->Initialize();
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(50, 50, 300, 200);
        swatch = new TSwatch(owner);
        swatch->SetBounds(10, 10, 40, 30);
        swatch->SetParent(form);
        paintBox = new TPaintBox(owner);
        paintBox->SetBounds(100, 10, 60, 40);
        paintBox->SetParent(form);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { TObject::Free(owner); }
    // The point is taken from control coordinates to screen coordinates and then into the form's
    // client area, and it is read from the form window's DC. For example, swatch (5, 5) becomes
    // form (15, 15).
    COLORREF PixelOf(TControl* control, int x, int y) {
        HWND window = form->WindowHandle();
        HDC dc = GetDC(window);
        const TPoint p = form->ScreenToClient(control->ClientToScreen({x, y}));
        const COLORREF pixel = GetPixel(dc, p.X, p.Y);
        ReleaseDC(window, dc);
        return pixel;
    }
    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TSwatch* swatch = nullptr;
    TPaintBox* paintBox = nullptr;
};

// Pixels are read without pumping messages, so both the Paints count and the colours show that
// Repaint painted before it returned. Form point (80, 100) lies outside both children and keeps
// the clBtnFace background.
TEST_F(PaintTest, RepaintPaintsBeforeItReturns) {
    swatch->Fill = clLime;
    const int before = swatch->Paints;
    swatch->Repaint();
    EXPECT_EQ(swatch->Paints, before + 1);
    EXPECT_EQ(PixelOf(swatch, 5, 5), RGB(0, 255, 0));
    paintBox->Fill = clFuchsia;
    paintBox->Repaint();
    EXPECT_EQ(PixelOf(paintBox, 30, 20), RGB(255, 0, 255));
    EXPECT_EQ(PixelOf(form, 80, 100), static_cast<COLORREF>(ColorToRGB(clBtnFace)));
}

// The canvas paints onto the swatch's area directly, outside any paint cycle. The canvas is freed
// before the pixel is read.
TEST_F(PaintTest, ControlCanvasDrawsOutsidePaint) {
    auto* canvas = new TControlCanvas();
    canvas->SetControl(swatch);
    canvas->Brush()->SetColor(clNavy);
    canvas->FillRect(Rect(0, 0, 10, 10));
    canvas->Free();
    EXPECT_EQ(PixelOf(swatch, 3, 3), RGB(0, 0, 128));
}

// Each tracked control's WindowProc is wrapped to log enter and leave, and to check that the
// message names the control itself.
TEST_F(PaintTest, MouseEnterAndLeaveReachGraphicAndWindowedControls) {
    std::vector<std::string> log;
    auto track = [&log](TControl* control, const char* name) {
        auto original = control->WindowProc;
        control->WindowProc = [&log, control, name, original](TMessage& message) {
            if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
                EXPECT_EQ(message.Control(), control);
                log.push_back(std::string(message.Msg == CM_MOUSEENTER ? "enter " : "leave ") +
                              name);
            }
            original(message);
        };
    };
    // Clearing the current mouse control first means the first move produces only "enter swatch",
    // with no leave for a control left over from an earlier test.
    UpdateMouseControl(nullptr);
    track(swatch, "swatch");
    track(paintBox, "box");
    track(form, "form");
    // Point (15, 15) falls inside the swatch, and (200, 150) falls outside both children. The
    // third move comes through the paint box's own window, and the explicit WM_MOUSELEAVE ends
    // that stay.
    SendMessageA(form->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
    SendMessageA(form->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    SendMessageA(paintBox->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageA(paintBox->WindowHandle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter swatch", "leave swatch", "enter form",
                                             "leave form", "enter box", "leave box"}));
}

// Form point (15, 12) is swatch point (5, 2). The expected log shows that a double click arrives
// as a mouse down carrying ssDouble, followed by OnDblClick, and that the button-up after it still
// fires OnClick.
TEST_F(PaintTest, DoubleClickIsAMouseDownWithDoubleThenDblClick) {
    std::string events;
    swatch->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int x, int y) {
        events += "down" + std::string(shift.count(ssDouble) ? "+double" : "") + "@" +
                  std::to_string(x) + "," + std::to_string(y) + ";";
    };
    swatch->OnDblClick = [&](TObject*) { events += "dblclick;"; };
    swatch->OnClick = [&](TObject*) { events += "click;"; };
    HWND window = form->WindowHandle();
    // Without CS_DBLCLKS on the form's class, Windows would not generate the WM_LBUTTONDBLCLK that
    // the test sends by hand.
    EXPECT_TRUE(GetClassLongA(window, GCL_STYLE) & CS_DBLCLKS);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 12));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(15, 12));
    SendMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(15, 12));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(15, 12));
    EXPECT_EQ(events, "down@5,2;click;down+double@5,2;dblclick;click;");
}

// The swatch holds the mouse logically, while Windows capture sits on the form's window because
// the swatch has none. The move to (200, 120) still reaches the swatch as (190, 110). The move
// after the release does not, so only one entry is logged.
TEST_F(PaintTest, AGraphicControlKeepsTheMouseWhileAButtonIsDown) {
    std::vector<std::string> moves;
    swatch->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        moves.push_back(std::to_string(x) + "," + std::to_string(y));
    };
    HWND window = form->WindowHandle();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    EXPECT_TRUE(swatch->MouseCapture());
    EXPECT_EQ(GetCapture(), window);
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 120));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(200, 120));
    EXPECT_FALSE(swatch->MouseCapture());
    SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(210, 120));
    EXPECT_EQ(moves, (std::vector<std::string>{"190,110"}));
}

// A release whose handler raises still gives the mouse back, for a control that holds it through
// its parent's window as for one with a window of its own: kept, the control would take every
// move and the next click, whatever window it was meant for.
TEST_F(PaintTest, AReleaseWhoseHandlerRaisesGivesTheMouseBack) {
    // The swatch receives its mouse messages through the form's window, and the paint box through
    // its own. Form point (15, 15) lies in the swatch, and (5, 5) lies in the paint box.
    const struct {
        TControl* holder;
        TWinControl* target;  // the window the mouse messages come to
    } cases[] = {{swatch, form}, {paintBox, paintBox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holder->ClassName().c_str());
        c.holder->OnMouseUp = [](TObject*, TMouseButton, TShiftState, int, int) {
            throw Exception("raised by the handler");
        };
        const TPoint at = c.target == form ? TPoint{15, 15} : TPoint{5, 5};
        // Perform delivers the message straight to the target, so the exception thrown by
        // OnMouseUp comes out where EXPECT_THROW can catch it.
        c.target->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
        ASSERT_TRUE(c.holder->MouseCapture());
        EXPECT_THROW(c.target->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y)), Exception);
        EXPECT_FALSE(c.holder->MouseCapture());
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// The global HintWindowClass factory is replaced with one that counts the windows it creates. It
// is put back at the end, because the replacement refers to the local created.
TEST_F(PaintTest, HintShowsTheShortPartInAWindowOfTheChosenClass) {
    int created = 0;
    THintWindowClass previous = HintWindowClass;
    HintWindowClass = [&](TComponent* hintOwner) {
        ++created;
        return new THintWindow(hintOwner);
    };
    // Only the text before the '|' is expected as the hint's caption.
    paintBox->SetHint("Start the test|Starts a new test");
    paintBox->SetShowHint(true);
    Application->ActivateHint(paintBox->ClientToScreen({5, 5}));
    THintWindow* hint = Application->HintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(IsWindowVisible(hint->WindowHandle()));
    EXPECT_EQ(hint->Caption(), "Start the test");
    // CancelHint releases the hint window's handle, while HintWindow still returns the same
    // object.
    Application->CancelHint();
    EXPECT_FALSE(hint->HandleAllocated());
    HintWindowClass = previous;
}

// The child reaches 150 + 50 = 200, which is beyond the 100-pixel box, so the range is 200 and the
// bar is shown. Position 40 moves the child to 150 - 40 = 110. The range stays at 200 after
// ScrollInView, so it is measured without the scroll offset. SB_TOP puts the child back at 150.
TEST_F(PaintTest, ScrollBoxRangeFollowsItsChildrenAndScrollingMovesThem) {
    auto* box = new TScrollBox(owner);
    box->SetBounds(170, 10, 100, 100);
    box->SetParent(form);
    auto* distant = new TSwatch(owner);
    distant->SetBounds(10, 150, 40, 50);
    distant->SetParent(box);
    EXPECT_EQ(box->VertScrollBar()->Range(), 200);
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    box->VertScrollBar()->SetPosition(40);
    EXPECT_EQ(distant->Top(), 110);
    box->VertScrollBar()->SetPosition(0);
    box->ScrollInView(distant);
    EXPECT_LE(distant->Top() + distant->Height(), box->ClientHeight());
    EXPECT_EQ(box->VertScrollBar()->Range(), 200);
    SendMessageA(box->WindowHandle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(distant->Top(), 150);
}

// Scrolled to the end, a child that shrinks or a box that grows leaves fewer positions: the
// position comes back into range and the child moves with it, so that scrolling to the top
// still brings the child's top edge into view.
TEST_F(PaintTest, AScrollBoxWhoseRangeShrinksKeepsItsChildWhereThePositionSays) {
    // SB_BOTTOM puts the sheet's bottom at the client edge, at position 300 - client. Shrinking
    // the sheet to 200 leaves at most 200 - client, so the position drops by 100 and the sheet's
    // top moves down by 100 to match.
    auto* box = new TScrollBox(owner);
    box->SetBounds(170, 10, 100, 100);
    box->SetParent(form);
    auto* sheet = new TSwatch(owner);
    sheet->SetBounds(0, 0, 40, 300);
    sheet->SetParent(box);
    TControlScrollBar* bar = box->VertScrollBar();
    SendMessageA(box->WindowHandle(), WM_VSCROLL, SB_BOTTOM, 0);
    const int client = box->ClientHeight();
    EXPECT_EQ(sheet->Top() + sheet->Height(), client);
    // The current top is used here, so this call changes only the height.
    sheet->SetBounds(sheet->Left(), sheet->Top(), 40, 200);
    EXPECT_EQ(bar->Range(), 200);
    EXPECT_EQ(bar->Position(), 200 - client);
    EXPECT_EQ(sheet->Top(), -bar->Position());
    // A taller box has a larger client height, so the position clamps again to 200 minus the new
    // client height.
    box->SetBounds(170, 10, 100, 150);
    EXPECT_EQ(sheet->Top(), -bar->Position());
    EXPECT_EQ(bar->Position(), 200 - box->ClientHeight());
    SendMessageA(box->WindowHandle(), WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(sheet->Top(), 0);
}

TEST_F(PaintTest, HintAppearsAfterThePauseOverAControlAndGoesOnMouseDown) {
    // The pause is cut to 30 ms so the hint appears quickly. The old value is restored at the end.
    const int pause = Application->HintPause();
    Application->SetHintPause(30);
    swatch->SetHint("Radon level");
    swatch->SetShowHint(true);
    int hintShows = 0;
    auto original = swatch->WindowProc;
    // The LParam of CM_HINTSHOW is read as a THintInfo. The wrapper checks the control and text it
    // carries and counts how many times the hint is shown.
    swatch->WindowProc = [&](TMessage& message) {
        if (message.Msg == CM_HINTSHOW) {
            auto* info = reinterpret_cast<THintInfo*>(message.LParam);
            EXPECT_EQ(info->HintControl, swatch);
            EXPECT_EQ(info->HintStr, "Radon level");
            ++hintShows;
        }
        original(message);
    };
    // The real cursor goes there too: idle processing follows the control under it.
    POINT onSwatch{15, 15};
    ClientToScreen(form->WindowHandle(), &onSwatch);
    SetCursorPos(onSwatch.x, onSwatch.y);
    // The mouse moves off the swatch and then back onto it, so the swatch is entered afresh, and
    // the hint must be shown exactly once.
    SendMessageA(form->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    SendMessageA(form->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(15, 15));
    EXPECT_TRUE(PumpUntil([&] {
        return Application->HintWindow() && Application->HintWindow()->HandleAllocated() &&
               IsWindowVisible(Application->HintWindow()->WindowHandle());
    }));
    EXPECT_EQ(hintShows, 1);
    // The clicks are posted rather than sent, so they pass through the application's message
    // processing, and the hint is expected to be gone afterwards.
    PostMessageA(form->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
    PostMessageA(form->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    Application->ProcessMessages();
    EXPECT_FALSE(Application->HintWindow()->HandleAllocated());
    swatch->WindowProc = original;
    Application->SetHintPause(pause);
}

// The thread is created suspended, and Execute only hands call_ to Synchronize, so call_ runs on
// the main thread while the worker waits.
class TSyncThread : public TThread {
public:
    explicit TSyncThread(std::function<void()> call) : TThread(true), call_(std::move(call)) {}

protected:
    ~TSyncThread() override = default;
    void Execute() override { Synchronize(call_); }

private:
    std::function<void()> call_;
};

// Both ProcessMessages and the blocking HandleMessage have to run the queued call on the main
// thread.
TEST(Synchronize, ProcessMessagesAndTheMessageLoopRunQueuedCalls) {
    Application->Initialize();
    for (bool useHandleMessage : {false, true}) {
        DWORD ranOn = 0;
        auto* thread = new TSyncThread([&] { ranOn = GetCurrentThreadId(); });
        thread->Start();
        // HandleMessage waits for a message. The 200 ms thread timer wakes it regularly, so the
        // five-second deadline is still checked even if the Synchronize wake-up never comes.
        const UINT_PTR guard = SetTimer(nullptr, 0, 200, nullptr);
        const DWORD start = GetTickCount();
        while (!ranOn && GetTickCount() - start < 5000) {
            if (useHandleMessage)
                Application->HandleMessage();
            else
                Application->ProcessMessages();
        }
        KillTimer(nullptr, guard);
        EXPECT_EQ(ranOn, MainThreadID);
        thread->WaitFor();
        thread->Free();
    }
}

// Nothing pumps messages here, so WaitFor itself has to run the queued call. Otherwise the worker
// would stay in Synchronize and WaitFor would never return.
TEST(Synchronize, AMainThreadWaitServicesTheWorker) {
    Application->Initialize();
    bool ran = false;
    auto* thread = new TSyncThread([&] { ran = true; });
    thread->Start();
    thread->WaitFor();
    EXPECT_TRUE(ran);
    thread->Free();
}

// Shows a sample form for a screenshot when CLASSLIB_SAMPLE_SECONDS is set.
TEST(SampleForm, ShowsForAScreenshot) {
    // The test skips unless the variable is set. A value atoi cannot read gives 0 seconds, which
    // puts the deadline at the start time, so the loop ends at once.
    const char* seconds = std::getenv("CLASSLIB_SAMPLE_SECONDS");
    if (!seconds) GTEST_SKIP() << "set CLASSLIB_SAMPLE_SECONDS to look at the sample form";
    Application->Initialize();
    auto* owner = new TComponent(nullptr);
    auto* form = new TForm(owner);
    form->SetCaption("Sample form");
    form->SetBounds(40, 40, 360, 240);
    auto* top = new TPaintBox(owner);
    top->Fill = clTeal;
    // The height is set before alTop, and alTop keeps it at 30 while filling the form's width; the
    // left strip keeps its width of 80 the same way.
    top->SetHeight(30);
    top->SetAlign(alTop);
    top->SetParent(form);
    auto* side = new TPaintBox(owner);
    side->Fill = clSilver;
    side->SetWidth(80);
    side->SetAlign(alLeft);
    side->SetParent(form);
    auto* swatch = new TSwatch(owner);
    swatch->SetBounds(100, 50, 60, 40);
    swatch->SetParent(form);
    auto* edit = new TTestEdit(owner);
    edit->SetBounds(100, 110, 150, 21);
    edit->SetParent(form);
    edit->SetText("Edit text");
    auto* ok = new TTestButton(owner);
    ok->SetCaption("OK");
    ok->SetBounds(260, 170, 75, 25);
    // With right and bottom anchors, the OK button keeps its distance from the form's lower right
    // corner when the form is resized.
    ok->SetAnchors({akRight, akBottom});
    ok->SetParent(form);
    form->Show();
    const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(seconds) * 1000);
    while (GetTickCount() < until) {
        Application->ProcessMessages();
        Sleep(20);
    }
    // Every control was created with owner as its owner, and this Free is the only cleanup.
    owner->Free();
}

}  // namespace
