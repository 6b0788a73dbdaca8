// The page control on the tab control: clicks and code switching pages through OnChanging,
// a refused switch, sheets with hidden tabs, selection repair that moves the page, the next-page
// search, moving, colouring, closing and unloading pages.
#include <functional>
#include <utility>

#include "UiPageControl.h"
#include "UiTabButtons.h"
#include "UiTabControl.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"

namespace {

class PageControlTabsTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        pages = Add<TUiPageControl>(0, 0, 400, 250);
        for (const char* caption : {"Inspection", " Chart ", "Pictures", "Checklist"}) {
            auto* sheet = new TUiTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        pages->SetActivePage(sheets[0]);
        pages->OnChanging = [&](TObject*, int index, bool& allow) {
            asked.push_back(index);
            allow = allowChange;
        };
        pages->OnChange = [&](TObject*) { events.push_back("change"); };
        pages->OnPageChange = [&](TObject*) { events.push_back("page"); };
        Application->ProcessMessages();
    }
    std::vector<TUiTabSheet*> Shown() const {
        std::vector<TUiTabSheet*> shown;
        for (TUiTabSheet* sheet : sheets)
            if (sheet->Visible()) shown.push_back(sheet);
        return shown;
    }
    // The middle of the tab's mapped rectangle, clicked with real messages.
    void ClickTab(int tab) {
        pages->CheckCalcNeeded();
        const TRect r = pages->CalcMappedTabRect(tab, pages->GetTabDataList()->GetItem(tab));
        const int x = r.Left + r.Width() / 2, y = r.Top + r.Height() / 2;
        PostMessageA(pages->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageA(pages->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Application->ProcessMessages();
    }
    TUiPageControl* pages = nullptr;
    std::vector<TUiTabSheet*> sheets;
    std::vector<int> asked;
    std::vector<std::string> events;
    bool allowChange = true;
};

TEST_F(PageControlTabsTest, ClicksSwitchPagesUnlessRefused) {
    ASSERT_EQ(pages->GetTabDataList()->GetCount(), 4);
    ClickTab(2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[2]});
    EXPECT_EQ(events, (std::vector<std::string>{"change", "page"}));

    allowChange = false;
    events.clear();
    ClickTab(1);
    pages->SetActivePage(sheets[3]);
    EXPECT_EQ(asked, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[2]}) << "only the old page stays visible";
    EXPECT_TRUE(events.empty());
}

TEST_F(PageControlTabsTest, ASheetWithAHiddenTabStillBecomesActive) {
    sheets[1]->SetTabVisible(false);
    EXPECT_EQ(pages->GetTabDataList()->GetCount(), 3);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    pages->SetActivePage(sheets[1]);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(events, std::vector<std::string>{"page"});
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[1]});

    pages->SetActivePage(sheets[2]);
    sheets[2]->SetTabVisible(false);
    EXPECT_EQ(pages->TabIndex(), -1) << "hiding the active page's tab keeps the page";
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[2]});
}

// Activating a sheet whose tab is hidden fires OnPageChange before the tab selection is cleared,
// and fires it again when that sheet is activated once more.
TEST_F(PageControlTabsTest, AHiddenTabsSheetFiresPageChangeBeforeTheSelectionClears) {
    sheets[1]->SetTabVisible(false);
    pages->OnPageChange = [&](TObject*) { events.push_back("page " + std::to_string(pages->TabIndex())); };
    pages->SetActivePage(sheets[1]);
    pages->SetActivePage(sheets[1]);
    EXPECT_EQ(events, (std::vector<std::string>{"page 0", "page -1"}));
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_TRUE(asked.empty());
}

// When the active page's tab can no longer be selected, the next recalculation moves the
// selection on, asking for it, and the page follows; refused everywhere, both stay.
TEST_F(PageControlTabsTest, SelectionRepairMovesThePageWithTheSelection) {
    pages->SetActivePage(sheets[1]);
    asked.clear();
    events.clear();
    sheets[1]->SetTabEnabled(false);
    pages->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[2]});
    EXPECT_EQ(events, (std::vector<std::string>{"change", "page"}));

    allowChange = false;
    asked.clear();
    sheets[2]->SetTabEnabled(false);
    pages->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(asked, (std::vector<int>{3, 0}));
    EXPECT_EQ(pages->TabIndex(), 2);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[2]});
}

// What a control shows on the screen.
class OnScreen : public PixelGrid {
public:
    explicit OnScreen(TWinControl* control) {
        HDC dc = GetDC(control->Handle());
        const int width = control->Width(), height = control->Height();
        Capture(dc, width, height,
                [&](HDC into) { BitBlt(into, 0, 0, width, height, dc, 0, 0, SRCCOPY); });
        ReleaseDC(control->Handle(), dc);
    }
    bool operator==(const OnScreen& other) const { return pixels_ == other.pixels_; }
};

// The selection repair runs inside a paint, and so do the handlers it fires. One that shows
// another page (or moves the focus onto one) is asked for it and gets it, so the page shown
// stays the selected tab's; one that paints the control again leaves the screen as a later
// paint draws it.
TEST_F(PageControlTabsTest, HandlersOfTheRepairInsideAPaintKeepPageAndTabTogether) {
    auto* edit = new TEdit(form);
    edit->SetParent(sheets[3]);
    const struct {
        const char* name;
        std::function<void()> handler;
        int page;
        bool focused;
    } cases[] = {
        {"shows another page", [&] { pages->SetActivePage(sheets[3]); }, 3, false},
        {"moves the focus onto another page",
         [&] {
             pages->MakeControlVisible(edit);
             if (edit->CanFocus()) edit->SetFocus();
         },
         3, true},
        {"paints again", [&] { pages->Repaint(); }, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheets[1]->SetTabEnabled(true);
        pages->SetActivePage(sheets[1]);
        pages->SetFocus();
        Application->ProcessMessages();
        asked.clear();
        bool ran = false;
        pages->OnChange = [&](TObject*) {
            if (!std::exchange(ran, true)) c.handler();
        };
        sheets[1]->SetTabEnabled(false);
        pages->Repaint();
        Application->ProcessMessages();
        EXPECT_TRUE(ran);
        EXPECT_EQ(pages->ActivePage(), sheets[c.page]);
        EXPECT_EQ(pages->TabIndex(), c.page);
        EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[c.page]});
        EXPECT_EQ(asked.back(), c.page) << "the handler's choice is asked for too";
        EXPECT_EQ(edit->Focused(), c.focused);
        const OnScreen shown(pages);
        pages->Repaint();
        EXPECT_TRUE(shown == OnScreen(pages)) << "the screen holds what a new paint draws";
        pages->OnChange = nullptr;
    }
}

TEST_F(PageControlTabsTest, TheNextPageSkipsSheetsWithoutTabsAndWraps) {
    sheets[2]->SetTabVisible(false);
    const struct {
        bool forward;
        TUiTabSheet* expected;
    } steps[] = {{true, sheets[1]}, {true, sheets[3]}, {true, sheets[0]}, {false, sheets[3]}, {false, sheets[1]}};
    for (const auto& step : steps) {
        pages->SelectNextPage(step.forward);
        EXPECT_EQ(pages->ActivePage(), step.expected);
    }
    EXPECT_EQ(pages->FindNextPage(nullptr, true, false), sheets[0]) << "from outside the list";
    EXPECT_EQ(pages->FindNextPage(sheets[1], true, false), sheets[2]) << "any sheet when not only visible";
}

TEST_F(PageControlTabsTest, MovingAPageReordersItsTabAndRefusesBadIndexes) {
    std::vector<std::pair<int, int>> moves;
    pages->OnTabOrderChange = [&](TObject*, int from, int to) { moves.emplace_back(from, to); };
    sheets[3]->SetPageIndex(0);
    EXPECT_EQ(pages->Pages(0), sheets[3]);
    EXPECT_EQ(sheets[0]->PageIndex(), 1);
    pages->CheckCalcNeeded();
    EXPECT_EQ(pages->GetTabDataList()->GetItem(0)->Caption, "Checklist");
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{3, 0}}));
    try {
        sheets[0]->SetPageIndex(4);
        ADD_FAILURE();
    } catch (const EUiTabControlError& e) {
        EXPECT_STREQ(e.what(), "4 is an invalid PageIndex value. PageIndex must be between 0 and 3");
    }
    try {
        sheets[0]->SetVisible(true);
        ADD_FAILURE();
    } catch (const EUiTabControlError& e) {
        EXPECT_STREQ(e.what(), "You cannot change the Visible property of a page");
    }
}

TEST_F(PageControlTabsTest, AColouredSheetSwitchesToColouredTabsAndBack) {
    EXPECT_FALSE(pages->UseColoredTabs());
    sheets[1]->SetColor(clYellow);
    EXPECT_TRUE(pages->UseColoredTabs());
    pages->CheckCalcNeeded();
    EXPECT_EQ(pages->GetTabDataList()->GetItem(1)->Color, clYellow);
    pages->SetUseColoredTabs(false);
    for (TUiTabSheet* sheet : sheets) EXPECT_EQ(sheet->Color(), pages->Color());
}

TEST_F(PageControlTabsTest, SavedResourcesDropTheWindowsOfPagesLeft) {
    for (TUiTabSheet* sheet : sheets) sheet->HandleNeeded();
    pages->SetSaveResources(true);
    EXPECT_TRUE(sheets[0]->HandleAllocated());
    EXPECT_FALSE(sheets[1]->HandleAllocated());
    pages->SetActivePage(sheets[1]);
    Application->ProcessMessages();
    EXPECT_FALSE(sheets[0]->HandleAllocated());
    EXPECT_TRUE(sheets[1]->HandleAllocated()) << "shown again with a new window";
}

// An index outside the pages only clears the tab selection: the page stays shown, and
// neither OnChange nor OnPageChange fires.
TEST_F(PageControlTabsTest, IndexesOutsideThePagesLeaveNoTabSelected) {
    for (int index : {-1, 4}) {
        pages->SetActivePageIndex(1);
        events.clear();
        pages->SetActivePageIndex(index);
        EXPECT_EQ(pages->TabIndex(), -1) << index;
        EXPECT_EQ(pages->ActivePage(), sheets[1]) << index;
        EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[1]}) << index;
        EXPECT_TRUE(events.empty()) << index;
    }
}

// Tab pressed in the focused control, with Ctrl and Shift as the keyboard state holds them.
void PressTab(bool ctrl, bool shift) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    PostMessageA(GetFocus(), WM_KEYUP, VK_TAB, 0xC0000001);
    Application->ProcessMessages();
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

// Ctrl+Tab in a control on a page reaches the page control as the form's dialog key: it shows
// the next page with a tab, wrapping round; Ctrl+Shift+Tab the one before. Tab alone, or Ctrl+Tab
// in a control outside the page control, leaves the pages as they are.
TEST_F(PageControlTabsTest, CtrlTabCyclesThroughThePagesWithTabs) {
    auto* inside = new TEdit(form);
    inside->SetParent(sheets[0]);
    auto* outside = new TEdit(form);
    outside->SetParent(form);
    outside->SetBounds(0, 260, 80, 21);
    sheets[2]->SetTabVisible(false);
    inside->SetFocus();
    Application->ProcessMessages();
    const struct {
        bool shift;
        TUiTabSheet* shown;
    } presses[] = {{false, sheets[1]}, {false, sheets[3]}, {false, sheets[0]},
                   {true, sheets[3]},  {true, sheets[1]}};
    for (const auto& press : presses) {
        PressTab(true, press.shift);
        EXPECT_EQ(pages->ActivePage(), press.shown) << press.shift;
        EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{press.shown});
    }
    PressTab(false, false);
    EXPECT_EQ(pages->ActivePage(), sheets[1]) << "Tab alone";
    outside->SetFocus();
    Application->ProcessMessages();
    PressTab(true, false);
    EXPECT_EQ(pages->ActivePage(), sheets[1]) << "from outside the page control";
}

// The page to show after loading may be a sheet of another page control, owned elsewhere: it is
// forgotten when it is freed, as a sheet of this control is.
TEST_F(PageControlTabsTest, AFreedDefaultPageIsForgotten) {
    TOwnedPtr<TUiPageControl> other(new TUiPageControl(nullptr));
    other->SetParent(form);
    auto* foreign = new TUiTabSheet(nullptr);
    foreign->SetPageControl(other.get());
    pages->SetActivePageDefault(foreign);
    foreign->Free();
    EXPECT_EQ(pages->ActivePageDefault(), nullptr);
    pages->SetActivePageDefault(sheets[2]);
    sheets[2]->Free();
    sheets.erase(sheets.begin() + 2);
    EXPECT_EQ(pages->ActivePageDefault(), nullptr);
}

// A sheet's tab settings rebuild the tabs whenever they are set, also to the value they have,
// and the rebuilt tabs select the active page's tab again.
TEST_F(PageControlTabsTest, SettingATabSettingRebuildsTheTabs) {
    const std::function<void(TUiTabSheet*)> setters[] = {
        [](TUiTabSheet* sheet) { sheet->SetTabVisible(true); },
        [](TUiTabSheet* sheet) { sheet->SetTabEnabled(true); },
    };
    for (const auto& set : setters) {
        pages->SetActivePageIndex(1);
        pages->SetActivePageIndex(-1);
        ASSERT_EQ(pages->TabIndex(), -1);
        set(sheets[0]);
        EXPECT_EQ(pages->TabIndex(), 1);
        EXPECT_EQ(pages->ActivePage(), sheets[1]);
    }
}

// A sheet and a collection tab's item describe their tab alike: a tab record assigned from
// either takes its caption, colour, enabled and visible state, hint and both image indexes.
TEST_F(FormTest, SheetsAndTabItemsFillATabRecord) {
    auto* sheet = new TUiTabSheet(form);
    sheet->SetCaption("Graph");
    sheet->SetColor(clRed);
    sheet->SetTabEnabled(false);
    sheet->SetTabVisible(false);
    sheet->SetHint("Chart");
    sheet->SetImageIndex(2);
    sheet->SetDisabledIndex(3);
    TUiTabCollectionItem* item = Add<TUiTabControl>(0, 0, 300, 100)->Tabs()->Add();
    item->SetCaption("Graph");
    item->SetColor(clRed);
    item->SetEnabled(false);
    item->SetVisible(false);
    item->SetHint("Chart");
    item->SetImageIndex(2);
    item->SetDisabledIndex(3);
    for (TPersistent* source : std::initializer_list<TPersistent*>{sheet, item}) {
        SCOPED_TRACE(source == sheet ? "sheet" : "item");
        TUiTabData data;
        data.Assign(source);
        EXPECT_EQ(data.Caption, "Graph");
        EXPECT_EQ(data.Color, clRed);
        EXPECT_FALSE(data.Enabled);
        EXPECT_FALSE(data.Visible);
        EXPECT_EQ(data.Hint, "Chart");
        EXPECT_EQ(data.ImageIndex, 2);
        EXPECT_EQ(data.DisabledIndex, 3);
    }
}

// A sheet fires OnShow and OnHide through DoShow and DoHide, which a descendant may take over;
// what the handlers raise goes to the application and stops there.
TEST_F(PageControlTabsTest, ShowingAndHidingGoThroughDoShowAndDoHide) {
    class TCountingSheet : public TUiTabSheet {
    public:
        using TUiTabSheet::TUiTabSheet;
        std::vector<std::string> calls;

    protected:
        void DoShow() override {
            calls.push_back("show");
            TUiTabSheet::DoShow();
        }
        void DoHide() override {
            calls.push_back("hide");
            TUiTabSheet::DoHide();
        }
    };
    auto* sheet = new TCountingSheet(form);
    sheet->SetPageControl(pages);
    std::vector<std::string> fired, reported;
    sheet->OnShow = [&](TObject*) {
        fired.push_back("OnShow");
        throw Exception("shown");
    };
    sheet->OnHide = [&](TObject*) {
        fired.push_back("OnHide");
        throw Exception("hidden");
    };
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message().c_str()); };
    pages->SetActivePage(sheet);
    pages->SetActivePage(sheets[0]);
    Application->OnException = nullptr;
    EXPECT_EQ(sheet->calls, (std::vector<std::string>{"show", "hide"}));
    EXPECT_EQ(fired, (std::vector<std::string>{"OnShow", "OnHide"}));
    EXPECT_EQ(reported, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
}

TEST_F(PageControlTabsTest, ClosingTheActivePageSelectsThePreviousOne) {
    pages->SetActivePage(sheets[2]);
    pages->OnClose = [](TObject*, bool& allow) { allow = true; };
    pages->SetShowCloseButton(true);
    pages->Repaint();
    Application->ProcessMessages();
    TUiTabCloseButton* close = pages->CloseButton();
    ASSERT_NE(close, nullptr);
    PostMessageA(close->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageA(close->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Application->ProcessMessages();
    ASSERT_EQ(pages->PageCount(), 3);
    sheets.erase(sheets.begin() + 2);  // freed with its tab
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(Shown(), std::vector<TUiTabSheet*>{sheets[1]});
}

TEST_F(FormTest, SheetsRedrawOnlyWhatASizeChangeUncovers) {
    auto* pages = Add<TUiPageControl>(0, 0, 300, 200);
    auto* sheet = new TUiTabSheet(form);
    sheet->SetPageControl(pages);
    pages->SetActivePage(sheet);
    const DWORD style = GetClassLongA(sheet->Handle(), GCL_STYLE);
    EXPECT_EQ(style & (CS_HREDRAW | CS_VREDRAW), 0u);
}

TEST_F(FormTest, InsertingAPageMakesThePageControlsWindow) {
    auto* pages = new TUiPageControl(form);
    pages->SetVisible(false);
    pages->SetParent(form);
    ASSERT_FALSE(pages->HandleAllocated());
    auto* sheet = new TUiTabSheet(form);
    sheet->SetPageControl(pages);
    EXPECT_TRUE(pages->HandleAllocated());
}

TEST_F(FormTest, ASheetWithoutATabFillsTheCardAndTakesTheFocus) {
    auto* pages = Add<TUiPageControl>(0, 0, 400, 250);
    auto* sheet = new TUiTabSheet(form);
    sheet->SetPageControl(pages);
    sheet->SetTabVisible(false);
    auto* edit = new TEdit(form);
    edit->SetParent(sheet);
    pages->SetActivePage(sheet);
    Application->ProcessMessages();
    EXPECT_EQ(pages->GetTabDataList()->GetCount(), 0);
    EXPECT_EQ(sheet->BoundsRect(), pages->GetDisplayRect());
    pages->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(edit->Focused());
}

}  // namespace
