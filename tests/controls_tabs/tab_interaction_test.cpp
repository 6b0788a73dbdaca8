// Tab control interaction through real messages: hit tests along the tab outlines, clicks and
// focus, an index outside the tabs, the scroller, hot tracking with tab hints, mnemonics, the
// menu button, and closing and dragging tabs of the collection tab control.
#include "UiTabButtons.h"
#include "UiTabControl.h"
#include "form_fixture.h"

namespace {

// Fixture for driving a TUiTabControl through real window messages and recording its
// notifications, in the order they arrive, in events.
class TabInteractionTest : public FormTest {
protected:
    // Builds a control 150 pixels high at the form's origin with one collection item per caption
    // and selects tab 0. The handlers are attached only after SetTabIndex(0), so that first
    // selection leaves no entry in events. OnTabOrderChange records both indices, e.g. "order 0 2"
    // for a move from 0 to 2.
    TUiTabControl* AddTabs(std::initializer_list<const char*> captions, int width = 400) {
        auto* tabs = Add<TUiTabControl>(0, 0, width, 150);
        for (const char* caption : captions) tabs->Tabs()->Add()->SetCaption(caption);
        tabs->SetTabIndex(0);
        tabs->OnChange = [this](TObject*) { events.push_back("change"); };
        tabs->OnTabClick = [this](TObject*) { events.push_back("click"); };
        tabs->OnTabOrderChange = [this](TObject*, int from, int to) {
            events.push_back("order " + std::to_string(from) + " " + std::to_string(to));
        };
        // Handles the messages queued by creating the window before the test uses the control.
        Application->ProcessMessages();
        return tabs;
    }
    // Gives the centre of a tab's mapped rectangle in control coordinates. CheckCalcNeeded runs
    // first so the rectangle matches the current layout; a tab at 0,0,60,20 gives (30, 10).
    static TPoint Middle(TUiCustomTabControl* tabs, int index) {
        tabs->CheckCalcNeeded();
        const TRect r = tabs->CalcMappedTabRect(index, tabs->GetTabDataList()->GetItem(index));
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Posts the press and the release and then pumps both, so the control handles them from its
    // queue as it would real input. The release carries no key flags because the button is up by
    // then.
    void Click(TWinControl* control, TPoint p) {
        PostMessageA(control->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PostMessageA(control->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        Application->ProcessMessages();
    }
    // Moves the real cursor to the same point as the posted move, so any code that reads the
    // cursor position agrees with the message.
    void Hover(TUiCustomTabControl* tabs, TPoint p) {
        Mouse->SetCursorPos(tabs->ClientToScreen(p));
        PostMessageA(tabs->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
        Application->ProcessMessages();
    }
    // Names of the control's notifications in the order they fired; tests clear it before the
    // steps they check.
    std::vector<std::string> events;
};

TEST_F(TabInteractionTest, HitsFollowTheOutlinesAndTheActiveTabComesFirst) {
    TUiTabControl* tabs = AddTabs({"One", "Two", "Three"});
    tabs->SetTabWidth(60);
    tabs->SetTabHeight(20);
    Application->ProcessMessages();  // the paint lays the tabs out
    // Tab 0 spans 0..60 and slants from (40, 0) down to (60, 20); tab 1 starts at 51.
    const struct {
        TPoint point;
        int active, hit;
    } cases[] = {
        {{55, 3}, 0, 1},   // beside tab 0's slant: only tab 1
        {{52, 15}, 0, 0},  // inside both: the active tab
        {{52, 15}, 1, 1},
        {{52, 15}, -1, 0},  // none active: from the first tab shown
        {{250, 5}, 0, -1},  // the empty strip
        {{100, 80}, 0, -1}, // the card
    };
    // The active tab is set before each hit test because it wins where two outlines overlap. At y
    // = 15 the slant of tab 0 is at x = 40 + 15 = 55, so x = 52 lies in tab 0 and also in tab 1,
    // which starts at 51. At y = 3 the slant is at 43, so x = 55 lies only in tab 1.
    for (const auto& c : cases) {
        tabs->SetTabIndex(c.active);
        EXPECT_EQ(tabs->TabAtPos(c.point), c.hit) << c.point.X << "," << c.point.Y << " active " << c.active;
    }
}

TEST_F(TabInteractionTest, ClickingTheActiveTabTakesTheFocusOthersOnlySelect) {
    TUiTabControl* tabs = AddTabs({"One", "Two", "Three"});
    tabs->Tabs()->GetItem(2)->SetEnabled(false);
    // The first click moves the selection from tab 0 to tab 1 without focusing the control; the
    // second click lands on the now active tab.
    Click(tabs, Middle(tabs, 1));
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_FALSE(tabs->Focused());
    Click(tabs, Middle(tabs, 1));
    EXPECT_TRUE(tabs->Focused());
    // Across both clicks exactly one change and one click must be reported, in that order.
    EXPECT_EQ(events, (std::vector<std::string>{"change", "click"}))
        << "a press on the active tab only takes the focus";
    // The control keeps the index of the tab under the last press.
    EXPECT_EQ(tabs->MouseDownTabIndex(), 1);

    events.clear();
    // With TabStop off the control cannot take the focus this way, so the same press is reported
    // as a tab click.
    tabs->SetTabStop(false);
    Click(tabs, Middle(tabs, 1));
    EXPECT_EQ(events, (std::vector<std::string>{"click"})) << "without TabStop it is a tab click";

    events.clear();
    // Tab 2 was disabled above, so this press neither selects it nor fires any event.
    Click(tabs, Middle(tabs, 2));
    EXPECT_EQ(tabs->TabIndex(), 1) << "a disabled tab is not selected";
    EXPECT_EQ(tabs->MouseDownTabIndex(), 2) << "but remembered as pressed";
    EXPECT_TRUE(events.empty());
}

// At design time too a press selects only an enabled tab; a disabled one is only remembered.
TEST_F(TabInteractionTest, ADesignTimePressSelectsOnlyAnEnabledTab) {
    TUiTabControl* tabs = AddTabs({"One", "Two", "Three"});
    tabs->Tabs()->GetItem(1)->SetEnabled(false);
    // Marks the control as being designed so the press takes the design-time path; the state is
    // removed at the end so the control runs at run time again.
    tabs->IncludeState(csDesigning);
    Click(tabs, Middle(tabs, 1));
    EXPECT_EQ(tabs->TabIndex(), 0);
    EXPECT_EQ(tabs->MouseDownTabIndex(), 1);
    Click(tabs, Middle(tabs, 2));
    EXPECT_EQ(tabs->TabIndex(), 2);
    tabs->ExcludeState(csDesigning);
}

TEST_F(TabInteractionTest, TheScrollerScrollsASingleRowThatDoesNotFit) {
    // Six captions in a strip 220 pixels wide cannot fit on one row, so the scroller is needed.
    TUiTabControl* tabs = AddTabs({"Inspection", "Chart", "Pictures", "Checklist", "Notes", "Photos"}, 220);
    // The repaint and the pump lay the tabs out and show the scroller before it is queried.
    tabs->Repaint();
    Application->ProcessMessages();
    ASSERT_TRUE(tabs->ScrollerNeeded());
    TUiTabScroller* scroller = tabs->Scroller();
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(scroller->Visible());
    EXPECT_GT(scroller->Left(), tabs->Width() / 2) << "at the far end of the strip";
    // One point sits 3 pixels inside the scroller's right edge and one 2 pixels inside its left
    // edge, both at mid height: the right half scrolls forward and the left half scrolls back.
    const TPoint right(scroller->Width() - 3, scroller->Height() / 2), left(2, scroller->Height() / 2);
    Click(scroller, right);
    EXPECT_EQ(tabs->ScrollIndex(), 1);
    Click(scroller, left);
    EXPECT_EQ(tabs->ScrollIndex(), 0);
    Click(scroller, left);
    EXPECT_EQ(tabs->ScrollIndex(), 0) << "nothing before the first tab";

    // Only the press is posted here, so the button stays held while the loop pumps messages for
    // 700 ms and its repeat can fire.
    PostMessageA(scroller->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(right.X, right.Y));
    const DWORD until = GetTickCount() + 700;
    while (GetTickCount() < until) {
        Application->ProcessMessages();
        Sleep(10);
    }
    PostMessageA(scroller->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(right.X, right.Y));
    Application->ProcessMessages();
    // Each repeat adds at least one step and the release adds one more, so the index must have
    // reached at least 2.
    EXPECT_GE(tabs->ScrollIndex(), 2) << "holding repeats, the release scrolls once more";

    // Selecting a tab that has been scrolled out of view scrolls the strip back to it.
    tabs->SetTabIndex(0);
    EXPECT_EQ(tabs->ScrollIndex(), 0) << "selecting a tab scrolled away brings it back";
    tabs->SetTabIndex(5);
    EXPECT_TRUE(tabs->TabInView(tabs->GetTabDataList()->GetItem(5)));
}

// A half of the scroller whose way cannot be scrolled shows a grey arrow, the other a black one.
TEST_F(TabInteractionTest, TheScrollerGreysTheHalfThatCannotScroll) {
    TUiTabControl* tabs =
        AddTabs({"Hidden", "Inspection", "Chart", "Pictures", "Checklist", "Notes", "Photos"}, 220);
    tabs->Repaint();
    Application->ProcessMessages();
    TUiTabScroller* scroller = tabs->Scroller();
    ASSERT_NE(scroller, nullptr);
    // Counts black pixels in one half of the scroller on a snapshot of the form. The scroller's
    // position is offset by the control's own position to get form coordinates, and the messages
    // are pumped first so any pending repaint is drawn. The forward half starts one pixel past the
    // middle so the two halves never share a column.
    auto blackIn = [&](bool forwardHalf) {
        Application->ProcessMessages();
        const int x = tabs->Left() + scroller->Left(), y = tabs->Top() + scroller->Top();
        const int half = scroller->Width() / 2;
        const TRect r = forwardHalf ? TRect(x + half + 1, y, x + scroller->Width(), y + scroller->Height())
                                    : TRect(x, y, x + half, y + scroller->Height());
        return Snapshot(form).Count(r, clBlack);
    };
    EXPECT_EQ(blackIn(false), 0) << "nothing before the first tab";
    EXPECT_GT(blackIn(true), 0);
    const TPoint right(scroller->Width() - 3, scroller->Height() / 2);
    Click(scroller, right);
    EXPECT_GT(blackIn(false), 0);
    // After one step forward the strip starts at index 1; hiding tab 0 leaves no visible tab
    // before it, so the back half must turn grey again.
    tabs->Tabs()->GetItem(0)->SetVisible(false);
    tabs->Repaint();
    ASSERT_EQ(tabs->ScrollIndex(), 1);
    EXPECT_EQ(blackIn(false), 0) << "only a hidden tab before the first one shown";
    while (tabs->CanScrollTabs(true)) Click(scroller, right);
    EXPECT_EQ(blackIn(true), 0) << "the last tab in view";
    EXPECT_GT(blackIn(false), 0);
}

// Tabs removed while the strip was scrolled toward its end leave a first tab shown beyond the
// list until the next layout: hit tests meanwhile and that layout stay within the tabs left.
TEST_F(TabInteractionTest, TabsRemovedFromAScrolledStripLeaveNoIndexBeyondThem) {
    // Seven captions in a strip 160 pixels wide overflow by several tabs, so the strip can scroll
    // to an index of 4 or more.
    TUiTabControl* tabs = AddTabs({"Inspection", "Chart", "Pictures", "Checklist", "Notes",
                                   "Photos", "Summary"},
                                  160);
    tabs->Repaint();
    while (tabs->CanScrollTabs(true)) tabs->ScrollTabs(true);
    ASSERT_GE(tabs->ScrollIndex(), 4);
    // Deleting index 3 four times removes Checklist, Notes, Photos and Summary and leaves three
    // tabs, while the scroll index still points at 4 or beyond.
    for (int i = 0; i < 4; ++i) tabs->Tabs()->Delete(3);
    ASSERT_EQ(tabs->GetTabDataList()->GetCount(), 3);
    // The hit test runs before any new layout, while the scroll index is still past the end of the
    // list.
    EXPECT_NO_THROW(tabs->TabAtPos(TPoint(20, 10)));
    EXPECT_NO_THROW(tabs->CheckCalcNeeded());
    EXPECT_TRUE(tabs->ScrollerNeeded()) << "the tabs left still overflow the strip";
    EXPECT_GE(tabs->ScrollIndex(), 0);
    EXPECT_LT(tabs->ScrollIndex(), 3);
    // After the layout the first tab shown lies within the three remaining tabs and is in view.
    EXPECT_TRUE(tabs->TabInView(tabs->GetTabDataList()->GetItem(tabs->ScrollIndex())));
}

// A tab control whose Changing refuses the third tab after asking OnChanging.
class TRefusingTabs : public TUiTabControl {
public:
    using TUiTabControl::TUiTabControl;
    // Records the allow flag as it arrives, lets the base class consult OnChanging, and then
    // refuses index 2 whatever the base decided.
    void Changing(int newIndex, bool& allowChange) override {
        answers.push_back(allowChange);
        TUiTabControl::Changing(newIndex, allowChange);
        if (newIndex == 2) allowChange = false;
    }
    // The allow value received by each call to Changing, recorded before the base class runs.
    std::vector<bool> answers;
};

// Changing answers through its allow argument, which comes in true; the base version asks
// OnChanging.
TEST_F(TabInteractionTest, ChangingAnswersThroughItsAllowArgument) {
    // Built without AddTabs, so no tab is selected at the start and no event handlers are
    // attached.
    auto* tabs = Add<TRefusingTabs>(0, 0, 400, 150);
    for (const char* caption : {"A", "B", "C"}) tabs->Tabs()->Add()->SetCaption(caption);
    std::vector<int> asked;
    // This handler only records the index it is asked about and leaves the answer untouched.
    tabs->OnChanging = [&](TObject*, int index, bool&) { asked.push_back(index); };
    tabs->SetTabIndex(2);
    // The refusal of index 2 leaves the selection where it was, which is no tab.
    EXPECT_EQ(tabs->TabIndex(), -1);
    tabs->SetTabIndex(1);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(asked, (std::vector<int>{2, 1}));
    // Both calls received allow as true, including the second call, which came after the refusal.
    EXPECT_EQ(tabs->answers, (std::vector<bool>{true, true}));
}

// An index outside the tabs clears the selection and reports nothing.
TEST_F(TabInteractionTest, AnIndexOutsideTheTabsOnlyClearsTheSelection) {
    TUiTabControl* tabs = AddTabs({"One", "Two"});
    tabs->OnPageChange = [this](TObject*) { events.push_back("page"); };
    // For both -1 and 2 (one past the last of the two tabs), tab 1 is selected first and the
    // events are cleared, so only the out-of-range call is checked.
    for (int index : {-1, 2}) {
        tabs->SetTabIndex(1);
        events.clear();
        tabs->SetTabIndex(index);
        EXPECT_EQ(tabs->TabIndex(), -1) << index;
        EXPECT_TRUE(events.empty()) << index;
    }
}

TEST_F(TabInteractionTest, TabHintsNeverShowAnotherTabsHintNorUndoACodedHint) {
    TUiTabControl* tabs = AddTabs({"One", "Two"});
    // The control's own hint is "card"; only tab 0 is given a hint of its own.
    tabs->SetHint("card");
    tabs->SetTabHints(true);
    tabs->Tabs()->GetItem(0)->SetHint("first");
    Hover(tabs, Middle(tabs, 0));
    EXPECT_EQ(tabs->Hint(), "first");
    Hover(tabs, Middle(tabs, 1));
    EXPECT_EQ(tabs->Hint(), "card") << "a tab without a hint shows the control's own";
    // Moving over the card puts the control's own hint back before tab hints are switched off.
    Hover(tabs, TPoint(200, 100));
    tabs->SetTabHints(false);
    // With tab hints off, this hint must survive passing over a tab and then the card.
    tabs->SetHint("changed");
    Hover(tabs, Middle(tabs, 0));
    Hover(tabs, TPoint(200, 100));
    EXPECT_EQ(tabs->Hint(), "changed") << "hot tracking alone leaves the hint alone";
}

TEST_F(TabInteractionTest, HotTrackingAndTabHintsFollowThePointer) {
    TUiTabControl* tabs = AddTabs({"One", "Two"});
    tabs->SetHint("card");
    tabs->SetTabHints(true);
    tabs->Tabs()->GetItem(1)->SetHint("second");
    Hover(tabs, Middle(tabs, 1));
    EXPECT_EQ(tabs->HotTabIndex(), 1);
    // The hot-track timer runs while a tab is hot.
    EXPECT_TRUE(tabs->HotTrackTimerRunning());
    EXPECT_EQ(tabs->Hint(), "second");
    // The point (300, 5) lies in the strip but past both tabs of the 400-pixel-wide control.
    Hover(tabs, TPoint(300, 5));
    EXPECT_EQ(tabs->HotTabIndex(), -1);
    EXPECT_FALSE(tabs->HotTrackTimerRunning());
    EXPECT_EQ(tabs->Hint(), "") << "the empty strip shows no hint";
    Hover(tabs, TPoint(200, 100));
    EXPECT_EQ(tabs->Hint(), "card") << "the card shows the control's own hint";

    Hover(tabs, Middle(tabs, 0));
    ASSERT_TRUE(tabs->HotTrackTimerRunning());
    // Only the real cursor moves here and no mouse move is sent, so the hot tab can clear only
    // through the timer's own check.
    Mouse->SetCursorPos(tabs->ClientToScreen(TPoint(200, 300)));
    const DWORD until = GetTickCount() + 300;
    // Waits up to 300 ms and stops as soon as the hot index clears.
    while (GetTickCount() < until && tabs->HotTabIndex() != -1) {
        Application->ProcessMessages();
        Sleep(10);
    }
    EXPECT_EQ(tabs->HotTabIndex(), -1) << "leaving without a mouse move ends hot tracking";
}

// Over no tab, hot tracking stops and the strip is repainted, also when no tab was hot.
TEST_F(TabInteractionTest, APointerOverNoTabRepaintsTheStrip) {
    TUiTabControl* tabs = AddTabs({"One", "Two"});
    // Pumps the pending paints so the window starts with an empty update region.
    Application->ProcessMessages();
    ASSERT_EQ(tabs->HotTabIndex(), -1);
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(tabs->WindowHandle(), &pending, FALSE));
    Mouse->SetCursorPos(tabs->ClientToScreen(TPoint(200, 100)));
    // The message is sent rather than posted, so it is handled before GetUpdateRect runs.
    SendMessageA(tabs->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 100));
    ASSERT_TRUE(GetUpdateRect(tabs->WindowHandle(), &pending, FALSE));
    const TRect strip = tabs->GetIndexRect();
    // The invalidated area is the index rectangle extended one pixel past its Right and Bottom.
    // For example, a strip of 0,0,399,20 would leave 0,0,400,21 pending.
    EXPECT_EQ(pending.left, strip.Left);
    EXPECT_EQ(pending.top, strip.Top);
    EXPECT_EQ(pending.right, strip.Right + 1);
    EXPECT_EQ(pending.bottom, strip.Bottom + 1);
}

TEST_F(TabInteractionTest, AMnemonicSelectsItsTab) {
    TUiTabControl* tabs = AddTabs({"&One", "&Two", "T&hree"});
    tabs->Tabs()->GetItem(1)->SetEnabled(false);
    // Only the disabled "&Two" has T as its mnemonic, because the mnemonic of "T&hree" is h, so no
    // enabled tab answers 'T'.
    EXPECT_EQ(tabs->Perform(CM_DIALOGCHAR, 'T'), 0) << "a disabled tab does not answer";
    // 'H' matches the lowercase mnemonic of "T&hree", so the match ignores case; a return of 1
    // means the character was handled.
    EXPECT_EQ(tabs->Perform(CM_DIALOGCHAR, 'H'), 1);
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_TRUE(tabs->Focused());
}

TEST_F(TabInteractionTest, TheMenuButtonListsTheVisibleTabs) {
    TUiTabControl* tabs = AddTabs({"One", "Two", "Three", "Four"});
    // Hiding tab 1 leaves One, Three and Four visible, so the menu has three items.
    tabs->Tabs()->GetItem(1)->SetVisible(false);
    tabs->SetTabIndex(2);
    tabs->SetShowMenuButton(true);
    tabs->Repaint();
    TUiTabMenuButton* button = tabs->MenuButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Visible());
    button->BuildMenu();
    TMenuItem* items = button->Menu()->Items();
    ASSERT_EQ(items->Count(), 3);
    EXPECT_EQ(items->Items(1)->Caption(), "Three");
    EXPECT_TRUE(items->Items(1)->Checked());
    EXPECT_FALSE(items->Items(0)->Checked());
    // Menu item 2 is "Four", which is tab 3 once the hidden tab is counted, so the menu index maps
    // back past the hidden tab.
    items->Items(2)->Click();
    EXPECT_EQ(tabs->TabIndex(), 3);
}

// The scroller erases nothing and takes clicks at design time; the close and menu buttons leave
// both to the class library, which erases their background in their colour.
TEST_F(TabInteractionTest, OnlyTheScrollerSkipsErasingAndTakesDesignTimeClicks) {
    // Each button is created on the fixture's form, given red as its colour, and checked for its
    // design-time hit answer and whether it erases its background.
    const struct {
        const char* name;
        TUiTabButton* button;
        LRESULT designHit;
        bool erased;
    } cases[] = {{"scroller", new TUiTabScroller(form), 1, false},
                 {"close", new TUiTabCloseButton(form), 0, true},
                 {"menu", new TUiTabMenuButton(form), 0, true}};
    for (const auto& c : cases) {
        c.button->SetParent(form);
        c.button->SetBounds(10, 10, 16, 16);
        c.button->SetColor(clRed);
        // A design hit test at (4, 4) inside each button returns 1 only for the scroller.
        EXPECT_EQ(c.button->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(4, 4)), c.designHit) << c.name;
        // A white 16 x 16 bitmap is the erase target: a red centre pixel means the button painted
        // its own colour, and white means nothing was drawn.
        TBitmap target;
        target.SetSize(16, 16);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 16, 16));
        EXPECT_EQ(c.button->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(target.Canvas()->Handle())), 1)
            << c.name;
        EXPECT_EQ(target.Canvas()->Pixels(8, 8), c.erased ? clRed : clWhite) << c.name;
    }
}

// A hold whose release will not reach the button ends where the button loses the mouse: it is
// drawn up again, the scroller stops repeating, and a release that comes later clicks nothing.
TEST_F(TabInteractionTest, AButtonHoldEndsWhenTheButtonLosesTheMouse) {
    // Three ways in which a held button can lose the mouse before the release comes.
    const struct {
        const char* what;
        std::function<void(TUiTabButton*)> lose;
    } ways[] = {
        {"another window takes the capture", [this](TUiTabButton*) { SetCapture(form->Handle()); }},
        {"the system's cancel mode",
         [](TUiTabButton* button) { SendMessageA(button->Handle(), WM_CANCELMODE, 0, 0); }},
        {"another control takes the mouse",
         [this](TUiTabButton* button) {
             // The form is passed as the control that now takes the mouse.
             button->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(form));
         }},
    };
    // Counts both the scroller's forward click and the close button's close, so any late
    // activation from either button is seen.
    int clicks = 0;
    auto* scroller = new TUiTabScroller(form);
    scroller->OnUpRightClick = [&](TObject*) { ++clicks; };
    auto* close = new TUiTabCloseButton(form);
    close->OnClose = [&](TObject*) { ++clicks; };
    for (TUiTabButton* button : {static_cast<TUiTabButton*>(scroller), static_cast<TUiTabButton*>(close)}) {
        button->SetParent(form);
        // At a width of 31 pixels the point (25, 8) lies in the scroller's right half, whose click
        // counts as forward.
        button->SetBounds(10, 10, 31, 16);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.what);
            clicks = 0;
            // The press is sent rather than posted, so the held state can be checked at once.
            SendMessageA(button->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 8));
            ASSERT_TRUE(button->MouseHeld());
            way.lose(button);
            EXPECT_FALSE(button->MouseHeld());
            EXPECT_FALSE(button->PressedInside()) << "drawn up";
            // Waits long enough for a repeat to fire if the scroller were still repeating; any
            // repeat would raise clicks.
            const DWORD until = GetTickCount() + 450;  // past the first repeat
            while (GetTickCount() < until) {
                Application->ProcessMessages();
                Sleep(10);
            }
            // Clears any capture left by the way just tried before the late release is sent
            // straight to the button.
            ReleaseCapture();
            SendMessageA(button->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(25, 8));
            EXPECT_EQ(clicks, 0);
        }
    }
}

TEST_F(TabInteractionTest, TheCloseButtonClosesOnlyWhatOnCloseAllows) {
    TUiTabControl* tabs = AddTabs({"One", "Two", "Three"});
    tabs->SetShowCloseButton(true);
    // Tab 1, "Two", is made active so that it is the tab the first allowed close removes.
    tabs->SetTabIndex(1);
    tabs->Repaint();
    Application->ProcessMessages();
    TUiTabCloseButton* close = tabs->CloseButton();
    ASSERT_NE(close, nullptr);
    const TPoint middle(close->Width() / 2, close->Height() / 2);
    Click(close, middle);
    // Without an OnClose handler no tab is closed.
    EXPECT_EQ(tabs->Tabs()->Count(), 3) << "no handler, nothing closed";

    tabs->OnClose = [](TObject*, bool& allow) { allow = true; };
    events.clear();
    // Closes "Two": the selection moves to the tab before it, index 0, and only one change is
    // reported.
    Click(close, middle);
    ASSERT_EQ(tabs->Tabs()->Count(), 2);
    EXPECT_EQ(tabs->TabIndex(), 0) << "the previous tab";
    EXPECT_EQ(tabs->Tabs()->GetItem(0)->Caption(), "One");
    EXPECT_EQ(events, std::vector<std::string>{"change"});
    // Closing "One", the first tab, keeps index 0, which now holds "Three".
    Click(close, middle);
    EXPECT_EQ(tabs->TabIndex(), 0) << "the first tab closed: the new first";
    EXPECT_EQ(tabs->Tabs()->GetItem(0)->Caption(), "Three");
}

// Closing the last tab leaves TabIndex 0 with no item at it, and the close button shown: a
// further close deletes nothing, fires no OnChange and raises nothing.
TEST_F(TabInteractionTest, ACloseWithNoItemAtTheTabIndexDeletesNothing) {
    TUiTabControl* tabs = AddTabs({"One"});
    tabs->SetShowCloseButton(true);
    tabs->OnClose = [](TObject*, bool& allow) { allow = true; };
    tabs->Repaint();
    Application->ProcessMessages();
    TUiTabCloseButton* close = tabs->CloseButton();
    ASSERT_NE(close, nullptr);
    const TPoint middle(close->Width() / 2, close->Height() / 2);
    events.clear();
    std::vector<std::string> reported;
    // Exceptions raised while messages are handled go to Application; they are collected here so
    // the test can require that none occurred.
    Application->OnException = [&](TObject*, Exception* e) {
        reported.push_back(e->Message().c_str());
    };
    Click(close, middle);
    const int count = tabs->Tabs()->Count(), index = tabs->TabIndex();
    const bool shown = close->Visible();
    Click(close, middle);
    // The handler is removed before any ASSERT can return early, because it captures the local
    // vector by reference.
    Application->OnException = nullptr;
    EXPECT_EQ(count, 0);
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(reported, std::vector<std::string>{});
    EXPECT_EQ(events, std::vector<std::string>{"change"}) << "the first close only";
    EXPECT_EQ(tabs->Tabs()->Count(), 0);
}

TEST_F(TabInteractionTest, AssignedTabsAreCopiedIntoTheControlsOwnCollection) {
    TUiTabControl* tabs = AddTabs({"A", "B"});
    TUiTabControl* other = AddTabs({"X", "Y", "Z"});
    other->Tabs()->GetItem(1)->SetEnabled(false);
    // Assigning another control's collection copies its items, so the two controls keep separate
    // collections.
    tabs->SetTabCollection(other->GetTabCollection());
    EXPECT_NE(tabs->GetTabCollection(), other->GetTabCollection());
    TUiTabDataList* list = tabs->GetTabDataList();
    ASSERT_EQ(list->GetCount(), 3);
    const char* const captions[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->Tabs()->GetItem(i)->Caption(), captions[i]) << i;
        EXPECT_EQ(list->GetItem(i)->Caption, captions[i]) << i;
        // The copy also carries each item's Enabled state into the tab data list, so only item 1
        // ("Y") is disabled.
        EXPECT_EQ(list->GetItem(i)->Enabled, i != 1) << i;
    }
}

TEST_F(TabInteractionTest, CollectionChangesKeepTheSelectionOnItsItem) {
    TUiTabControl* tabs = AddTabs({"A", "B", "C", "D"});
    tabs->SetTabIndex(2);
    // Deleting "D", which comes after the active tab, leaves the index at 2.
    tabs->Tabs()->Delete(3);
    EXPECT_EQ(tabs->TabIndex(), 2) << "after the active one";
    // Deleting "A", which comes before the active tab, shifts the index from 2 to 1, so the
    // selection stays on "C".
    tabs->Tabs()->Delete(0);
    EXPECT_EQ(tabs->TabIndex(), 1) << "before the active one";
    // With A and D gone, B is hidden here; the data list still holds two tabs and "C" stays at
    // index 1.
    tabs->Tabs()->GetItem(0)->SetVisible(false);
    tabs->CheckCalcNeeded();
    EXPECT_EQ(tabs->GetTabDataList()->GetCount(), 2) << "an invisible item keeps its tab";
    EXPECT_EQ(tabs->GetTabDataList()->GetItem(1)->Caption, "C");
    tabs->Tabs()->Clear();
    EXPECT_EQ(tabs->TabIndex(), -1);

    TUiTabCollectionItem* a = tabs->Tabs()->Add();
    TUiTabCollectionItem* b = tabs->Tabs()->Add();
    a->SetCaption("Graph");
    a->SetColor(clRed);
    a->SetEnabled(false);
    a->SetHint("hint");
    a->SetImageIndex(3);
    a->SetDisabledIndex(4);
    a->Tag = 7;
    // Assign copies caption, colour, enabled state, hint and both image indices from a to b.
    b->Assign(a);
    EXPECT_EQ(b->Caption(), "Graph");
    EXPECT_EQ(b->Color(), clRed);
    EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(b->Hint(), "hint");
    EXPECT_EQ(b->ImageIndex(), 3);
    EXPECT_EQ(b->DisabledIndex(), 4);
    EXPECT_EQ(b->Tag, 0) << "Tag is not copied";
}

TEST_F(TabInteractionTest, DraggingTheActiveTabMovesItsItem) {
    TUiTabControl* tabs = AddTabs({"A", "B", "C", "D"});
    tabs->SetAllowTabDragging(true);
    bool accept = false;
    // The source is the control itself, and tab 0 is active, so the drag over it is refused.
    tabs->DragOver(tabs, Middle(tabs, 0).X, Middle(tabs, 0).Y, dsDragMove, accept);
    EXPECT_FALSE(accept) << "the active tab is no target";
    tabs->DragOver(tabs, Middle(tabs, 2).X, Middle(tabs, 2).Y, dsDragMove, accept);
    EXPECT_TRUE(accept);
    EXPECT_EQ(tabs->DragOverTabIndex(), 2);
    // A leave message resets the tab under the drag to -1.
    tabs->DragOver(tabs, Middle(tabs, 2).X, Middle(tabs, 2).Y, dsDragLeave, accept);
    EXPECT_EQ(tabs->DragOverTabIndex(), -1);

    events.clear();
    // The point (300, 100) lies in the card below the strip, so the drop hits no tab and reports
    // nothing.
    tabs->DragDrop(tabs, 300, 100);
    EXPECT_TRUE(events.empty()) << "dropped outside any tab";
    const TPoint third = Middle(tabs, 2);
    // The drop moves the active item "A" from index 0 to index 2, giving B C A D. The selection
    // follows it to index 2, and the order change is reported before the change.
    tabs->DragDrop(tabs, third.X, third.Y);
    EXPECT_EQ(tabs->Tabs()->GetItem(2)->Caption(), "A");
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"order 0 2", "change"}));
}

// With no tab active and an OnChanging that refuses the press starting the drag, there is no
// item to move: dropping the tab on another moves nothing and raises nothing.
TEST_F(TabInteractionTest, ADragStartedWithNoActiveTabMovesNothing) {
    TUiTabControl* tabs = AddTabs({"A", "B", "C"});
    tabs->SetAllowTabDragging(true);
    // No tab is active, and the OnChanging below refuses every change, so the press that starts
    // the drag selects nothing.
    tabs->SetTabIndex(-1);
    tabs->OnChanging = [](TObject*, int, bool& allow) { allow = false; };
    events.clear();
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception* e) {
        reported.push_back(e->Message().c_str());
    };
    const TPoint start = Middle(tabs, 1), drop = Middle(tabs, 2);
    // Sends the messages synchronously so that each one is fully handled before the next.
    auto send = [tabs](UINT msg, TPoint p, WPARAM keys) {
        SendMessageA(tabs->WindowHandle(), msg, keys, MAKELPARAM(p.X, p.Y));
    };
    send(WM_LBUTTONDOWN, start, MK_LBUTTON);
    // A first move of 2 pixels from the press, then a move to the drop point, starts the drag and
    // carries it over tab 2.
    send(WM_MOUSEMOVE, TPoint(start.X + 2, start.Y), MK_LBUTTON);
    send(WM_MOUSEMOVE, drop, MK_LBUTTON);
    // Dragging is read before the release, which ends the drag.
    const bool dragged = tabs->Dragging();
    send(WM_LBUTTONUP, drop, 0);
    // The handler is removed before the asserts, because it captures the local vector and
    // ASSERT_TRUE can return early.
    Application->OnException = nullptr;
    ASSERT_TRUE(dragged);
    EXPECT_EQ(reported, std::vector<std::string>{});
    EXPECT_EQ(events, std::vector<std::string>{});
    EXPECT_EQ(tabs->TabIndex(), -1);
    const char* const order[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs->Tabs()->GetItem(i)->Caption(), order[i]);
}

// A tab control that records where its active tab is moved.
class TMoveRecordingTabs : public TUiTabControl {
public:
    using TUiTabControl::TUiTabControl;
    // Records each target passed to ActiveTabMoved and then lets the base class carry out the
    // move.
    void ActiveTabMoved(int target) override {
        targets.push_back(target);
        TUiTabControl::ActiveTabMoved(target);
    }
    std::vector<int> targets;
};

// A drop on any tab, the active one included, hands the target to the move; outside none. (A
// drag over the active tab is refused, so the drag itself never drops there.)
TEST_F(TabInteractionTest, ADropOnATabAlwaysMovesTheActiveTabThere) {
    auto* tabs = Add<TMoveRecordingTabs>(0, 0, 400, 150);
    for (const char* caption : {"A", "B", "C"}) tabs->Tabs()->Add()->SetCaption(caption);
    tabs->SetTabIndex(1);
    tabs->SetAllowTabDragging(true);
    Application->ProcessMessages();
    // A drop in the card (300, 100) hits no tab, so ActiveTabMoved is not called.
    tabs->DragDrop(tabs, 300, 100);
    const TPoint active = Middle(tabs, 1);
    // The drop on the active tab still passes its own index, 1, as the target, so "B" stays at
    // index 1.
    tabs->DragDrop(tabs, active.X, active.Y);
    EXPECT_EQ(tabs->targets, std::vector<int>{1});
    EXPECT_EQ(tabs->Tabs()->GetItem(1)->Caption(), "B");
}

}  // namespace
