// Dragging a page control's tab with real mouse messages: a press on a tab, a move past the
// drag threshold and a release on another tab moves the page; other drops move nothing.
#include "UiPageControl.h"
#include "form_fixture.h"
#include "freed_object_guard.h"

namespace {

class TabDraggingTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        pages = Add<TGuarded<TUiPageControl>>(0, 0, 400, 250);
        for (const char* caption : {"Inspection", "Chart", "Pictures", "Checklist"}) {
            auto* sheet = new TUiTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        pages->SetActivePage(sheets[0]);
        pages->SetAllowTabDragging(true);
        pages->OnTabOrderChange = [this](TObject*, int from, int to) {
            moves.emplace_back(from, to);
        };
        Application->ProcessMessages();
    }
    TPoint Middle(int tab) {
        pages->CheckCalcNeeded();
        const TRect r = pages->CalcMappedTabRect(tab, pages->GetTabDataList()->GetItem(tab));
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void Send(UINT msg, TPoint p, WPARAM keys = MK_LBUTTON) {
        SendMessageA(pages->WindowHandle(), msg, keys, MAKELPARAM(p.X, p.Y));
    }
    // Presses on the tab, moves a little, then on to the drop point and releases there.
    void DragTab(int tab, TPoint drop) {
        const TPoint start = Middle(tab);
        Send(WM_LBUTTONDOWN, start);
        Send(WM_MOUSEMOVE, TPoint(start.X + 2, start.Y));
        Send(WM_MOUSEMOVE, drop);
        ASSERT_TRUE(pages->Dragging());
        Send(WM_LBUTTONUP, drop, 0);
        EXPECT_FALSE(pages->Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
    }
    std::vector<TUiTabSheet*> Order() {
        std::vector<TUiTabSheet*> order;
        for (int i = 0; i < pages->PageCount(); ++i) order.push_back(pages->Pages(i));
        return order;
    }

    TUiPageControl* pages = nullptr;
    std::vector<TUiTabSheet*> sheets;
    std::vector<std::pair<int, int>> moves;
};

TEST_F(TabDraggingTest, DroppingATabOnAnotherTabMovesItsPage) {
    DragTab(1, Middle(3));
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(Order(), (std::vector<TUiTabSheet*>{sheets[0], sheets[2], sheets[3], sheets[1]}));
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(pages->TabIndex(), 3);
}

TEST_F(TabDraggingTest, DroppingOnTheActiveTabOrOutsideTheTabsMovesNothing) {
    const struct {
        const char* where;
        TPoint drop;
    } cases[] = {
        {"the dragged tab itself", Middle(1)},
        {"the page", TPoint(200, 150)},
        {"beyond the strip's end", TPoint(380, Middle(1).Y)},
        {"outside the control", TPoint(410, 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        DragTab(1, c.drop);
        EXPECT_TRUE(moves.empty());
        EXPECT_EQ(Order(), sheets);
        EXPECT_EQ(pages->ActivePage(), sheets[1]);
    }
}

// With no page active and an OnChanging that refuses the press starting the drag, there is no
// page to move: dropping the tab on another moves nothing and raises nothing.
TEST_F(TabDraggingTest, ADragStartedWithNoActivePageMovesNothing) {
    pages->SetActivePage(nullptr);
    pages->OnChanging = [](TObject*, int, bool& allow) { allow = false; };
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message().c_str()); };
    DragTab(1, Middle(3));
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{});
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(Order(), sheets);
    EXPECT_EQ(pages->ActivePage(), nullptr);
}

// A drag over no tab starts the strip's scrolling timer; a drag that ends elsewhere stops it.
TEST_F(TabDraggingTest, TheScrollTimerStopsOnceADragEndedElsewhere) {
    const TPoint start = Middle(1), strip(380, start.Y);
    Send(WM_LBUTTONDOWN, start);
    Send(WM_MOUSEMOVE, TPoint(start.X + 2, start.Y));
    Send(WM_MOUSEMOVE, strip);
    ASSERT_TRUE(pages->Dragging());
    EXPECT_TRUE(pages->DragScrollTimerRunning()) << "over no tab";
    Send(WM_LBUTTONUP, strip, 0);
    ASSERT_FALSE(pages->Dragging());
    const DWORD until = GetTickCount() + 1500;
    while (pages->DragScrollTimerRunning() && GetTickCount() < until) {
        Application->ProcessMessages();
        Sleep(20);
    }
    EXPECT_FALSE(pages->DragScrollTimerRunning());
}

TEST_F(TabDraggingTest, ADisabledTabIsNotDragged) {
    sheets[2]->SetTabEnabled(false);
    pages->CheckCalcNeeded();
    const TPoint start = Middle(2);
    Send(WM_LBUTTONDOWN, start);
    Send(WM_MOUSEMOVE, TPoint(start.X + 2, start.Y));
    Send(WM_MOUSEMOVE, Middle(3));
    EXPECT_FALSE(pages->Dragging());
    Send(WM_LBUTTONUP, Middle(3), 0);
    EXPECT_TRUE(moves.empty());
}

// A drag-over handler that frees the control while one of its own tabs is dragged: the control
// is left alone, and the drag ends with it.
TEST_F(TabDraggingTest, AControlFreedByItsOwnDragOverIsLeftAlone) {
    bool freed = false;
    pages->OnDragOver = [&freed](TObject* sender, TObject*, int, int, TDragState, bool&) {
        freed = true;
        sender->Free();
    };
    const TPoint start = Middle(1), drop = Middle(3);
    HWND window = pages->WindowHandle();
    TFreedObjectGuard guard;
    Send(WM_LBUTTONDOWN, start);
    Send(WM_MOUSEMOVE, TPoint(start.X + 2, start.Y));
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.X, drop.Y));
    ASSERT_TRUE(freed);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
