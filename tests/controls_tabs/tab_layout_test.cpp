// Tab control layout driven through a real window: tab rectangles in every orientation and
// sequence, rows of a multi-line strip, hidden tabs, the card and the room left for children,
// selection repair and clicks with vetoes.
#include "UiTabButtons.h"
#include "UiTabs.h"
#include "cl_extctrls.h"
#include "form_fixture.h"

namespace {

// Registering the environment at namespace scope runs the call during static initialisation,
// before any test runs; the variable only holds the result of that call.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Fixture for driving a bare TUiCustomTabControl, whose tabs are TUiTabData entries added straight
// to its data list.
class TabLayoutTest : public FormTest {
protected:
    // Adds count data entries, each captioned "Tab", and rebuilds the control so its layout sees
    // them. Unlike the collection control, no tab is selected here.
    TUiCustomTabControl* AddTabs(int count, int width, int height) {
        auto* tabs = Add<TUiCustomTabControl>(0, 0, width, height);
        for (int i = 0; i < count; ++i) {
            auto* tab = new TUiTabData;
            tab->Caption = "Tab";
            tabs->GetTabDataList()->Add(tab);
        }
        tabs->Rebuild();
        return tabs;
    }
    // The tab's rectangle in control coordinates after the pending recalculation.
    static TRect Mapped(TUiCustomTabControl* tabs, int index) {
        tabs->CheckCalcNeeded();
        return tabs->CalcMappedTabRect(index, tabs->GetTabDataList()->GetItem(index));
    }
    static TUiTabData* Tab(TUiCustomTabControl* tabs, int index) {
        return tabs->GetTabDataList()->GetItem(index);
    }
    // Posts a press and a release at client coordinates and pumps both through the control's
    // queue.
    void Click(TUiCustomTabControl* tabs, int x, int y) {
        PostMessageA(tabs->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageA(tabs->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Application->ProcessMessages();
    }
};

TEST_F(TabLayoutTest, TabsSitOnEverySideInBothSequences) {
    // 400 x 200, tabs 60 long and 20 deep overlapping by half their depth.
    const struct {
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
        TRect first, second;
    } cases[] = {
        {toTop, tsStandard, {0, 0, 60, 20}, {51, 0, 111, 20}},
        {toBottom, tsStandard, {0, 179, 60, 199}, {51, 179, 111, 199}},
        {toLeft, tsStandard, {0, 139, 20, 199}, {0, 88, 20, 148}},
        {toRight, tsStandard, {379, 0, 399, 60}, {379, 51, 399, 111}},
        {toTop, tsReverse, {339, 0, 399, 20}, {288, 0, 348, 20}},
        {toBottom, tsReverse, {339, 179, 399, 199}, {288, 179, 348, 199}},
        {toLeft, tsReverse, {0, 0, 20, 60}, {0, 51, 20, 111}},
        {toRight, tsReverse, {379, 139, 399, 199}, {379, 88, 399, 148}},
    };
    for (const auto& c : cases) {
        TUiCustomTabControl* tabs = AddTabs(3, 400, 200);
        // TabWidth and TabHeight follow the screen axes, so side tabs get a width of 20 and a
        // height of 60 to keep a length of 60 and a depth of 20.
        const bool across = c.orientation == toTop || c.orientation == toBottom;
        tabs->SetTabWidth(across ? 60 : 20);
        tabs->SetTabHeight(across ? 20 : 60);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        EXPECT_EQ(Mapped(tabs, 0), c.first) << c.orientation << " " << c.sequence;
        EXPECT_EQ(Mapped(tabs, 1), c.second) << c.orientation << " " << c.sequence;
        // The strip's depth is 20 in every case.
        EXPECT_EQ(tabs->FixedDimension(), 20);
    }
}

// A child that notes whether its tab control was due a layout when it heard of a new font.
class FontProbe : public TGraphicControl {
public:
    explicit FontProbe(TComponent* owner) : TGraphicControl(owner) {}
    void Dispatch(TMessage& message) override {
        if (message.Msg == CM_PARENTFONTCHANGED)
            parentDue = static_cast<TUiCustomTabControl*>(Parent())->CalcNeeded();
        TGraphicControl::Dispatch(message);
    }
    bool parentDue = false;
};

// The pending layout is cleared first, so a true reading can only come from the font change,
// proving the flag was set before the children were told.
TEST_F(TabLayoutTest, ANewFontIsLaidOutBeforeTheChildrenHearOfIt) {
    TUiCustomTabControl* tabs = AddTabs(2, 300, 100);
    auto* probe = new FontProbe(form);
    probe->SetParent(tabs);
    tabs->CheckCalcNeeded();
    ASSERT_FALSE(tabs->CalcNeeded());
    tabs->Font()->SetHeight(-20);
    EXPECT_TRUE(probe->parentDue);
}

// The captions are measured in the font the control has now (round corners make a tab's length
// the caption's width and a fixed frame).
TEST_F(TabLayoutTest, TabsAreMeasuredInTheControlsFont) {
    TUiCustomTabControl* tabs = AddTabs(2, 300, 100);
    // With round corners a tab's length follows its caption, so a larger font must lengthen it.
    tabs->SetTabStyle(tsRoundCorners);
    tabs->CheckCalcNeeded();
    const int depth = tabs->FixedDimension(), length = Tab(tabs, 0)->LayoutRect.Width();
    // A font 30 pixels high must grow both the strip's depth and tab 0's length by more than 10
    // pixels.
    tabs->Font()->SetHeight(-30);
    tabs->CheckCalcNeeded();
    EXPECT_GT(tabs->FixedDimension(), depth + 10);
    EXPECT_GT(Tab(tabs, 0)->LayoutRect.Width(), length + 10);
}

TEST_F(TabLayoutTest, HiddenTabsTakeNoRoom) {
    TUiCustomTabControl* tabs = AddTabs(3, 400, 200);
    tabs->SetTabWidth(60);
    tabs->SetTabHeight(20);
    Tab(tabs, 0)->Visible = false;
    tabs->Rebuild();
    // Tab 0 is hidden, so tab 1 takes its place at the start of the strip and tab 2 follows at 51.
    EXPECT_EQ(Mapped(tabs, 1), TRect(0, 0, 60, 20));
    EXPECT_EQ(Mapped(tabs, 2), TRect(51, 0, 111, 20));
    EXPECT_EQ(tabs->ScrollIndex(), 1) << "the first tab shown is the first visible one";
}

TEST_F(TabLayoutTest, MultiLineRowsAndTheChosenRowComesToTheFront) {
    // Five tabs 100 pixels long do not fit in one row of a 300-pixel-wide strip: tabs 0 to 2 fill
    // the first row, and 3 and 4 go to a second row.
    TUiCustomTabControl* tabs = AddTabs(5, 300, 200);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    tabs->SetMultiLine(true);
    tabs->CheckCalcNeeded();
    EXPECT_EQ(tabs->RowExtent(), 2);
    const int rows[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tab(tabs, i)->RowIndex, rows[i]) << i;
    // The front row lies lower (y 15 to 35) and is not indented; each tab starts 91 pixels after
    // the one before it, so tab 2 starts at 2 x 91 = 182.
    EXPECT_EQ(Mapped(tabs, 2), TRect(182, 15, 282, 35));
    EXPECT_EQ(Mapped(tabs, 3), TRect(5, 0, 105, 20)) << "a back row is indented";
    // The display rectangle begins one pixel below the front row, at 36.
    EXPECT_EQ(tabs->GetDisplayRect(), TRect(1, 36, 292, 197));

    // The point (50, 5) lies only in tab 3 of the back row (x 5 to 105, y 0 to 20).
    Click(tabs, 50, 5);
    EXPECT_EQ(tabs->TabIndex(), 3);
    const int front[] = {1, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Tab(tabs, i)->RowIndex, front[i]) << i;
    // Tab 3's row becomes the front row, loses its indent and moves down to y 15.
    EXPECT_EQ(Mapped(tabs, 3), TRect(0, 15, 100, 35));
}

// Selecting a tab of the third row brings that row to the front; the rows keep their cyclic
// order, so the former front row becomes the second.
TEST_F(TabLayoutTest, TheChosenOfThreeRowsComesToTheFront) {
    // Eight tabs at three per row make three rows: 3, 3 and 2 tabs.
    TUiCustomTabControl* tabs = AddTabs(8, 300, 200);
    tabs->SetTabWidth(100);
    tabs->SetTabHeight(20);
    tabs->SetMultiLine(true);
    tabs->CheckCalcNeeded();
    ASSERT_EQ(tabs->RowExtent(), 3);
    const int rows[] = {0, 0, 0, 1, 1, 1, 2, 2};
    for (int i = 0; i < 8; ++i) ASSERT_EQ(Tab(tabs, i)->RowIndex, rows[i]) << i;
    // The top of each row before the selection, taken from the first tab of rows 0, 1 and 2.
    const int tops[] = {Tab(tabs, 0)->LayoutRect.Top, Tab(tabs, 3)->LayoutRect.Top,
                        Tab(tabs, 6)->LayoutRect.Top};
    // Selecting tab 6 brings row 2 to the front: row 0 becomes 1 and row 1 becomes 2. Each tab
    // then sits at the top that its new row index had before.
    tabs->SetTabIndex(6);
    const int front[] = {1, 1, 1, 2, 2, 2, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Tab(tabs, i)->RowIndex, front[i]) << i;
        EXPECT_EQ(Tab(tabs, i)->LayoutRect.Top, tops[front[i]]) << i;
    }
}

// AlignTabs widens every row, the last one included, to the strip's length less the rows'
// indents, sharing the room out among its tabs; with TabWidth set on top tabs it does nothing.
TEST_F(TabLayoutTest, AlignTabsWidensEveryRowToTheStrip) {
    // Ten tabs of default length in a 300-pixel strip need at least two rows.
    TUiCustomTabControl* tabs = AddTabs(10, 300, 200);
    tabs->SetMultiLine(true);
    tabs->CheckCalcNeeded();
    ASSERT_GE(tabs->RowExtent(), 2);
    std::vector<int> before;
    for (int i = 0; i < 10; ++i) before.push_back(Tab(tabs, i)->LayoutRect.Width());
    tabs->SetAlignTabs(true);
    tabs->CheckCalcNeeded();
    // The room each row must fill is the index width less one indent for every row after the
    // first. For example, a width of 296 with 3 rows and an indent of 5 gives 296 - 2 x 5 = 286.
    const int avail = tabs->GetIndexWidth() - (tabs->RowExtent() - 1) * tabs->RowIndent();
    for (int row = 0; row < tabs->RowExtent(); ++row) {
        std::vector<int> members;
        for (int i = 0; i < 10; ++i)
            if (Tab(tabs, i)->RowIndex == row) members.push_back(i);
        ASSERT_FALSE(members.empty()) << row;
        EXPECT_EQ(Tab(tabs, members.back())->LayoutRect.Right - Tab(tabs, members.front())->LayoutRect.Left,
                  avail)
            << row;
        std::vector<int> growth;
        for (int i : members) growth.push_back(Tab(tabs, i)->LayoutRect.Width() - before[i]);
        // Each row's growth never increases from tab to tab and varies by at most one pixel, so
        // the extra room is split evenly and the first tabs take the remainder. For example, 7
        // spare pixels over 3 tabs give 3, 2 and 2.
        for (size_t k = 1; k < growth.size(); ++k)
            EXPECT_LE(growth[k], growth[k - 1]) << "the first tabs take the remainder, row " << row;
        EXPECT_LE(growth.front() - growth.back(), 1) << row;
    }
    // A fixed TabWidth overrides the alignment, so every tab is exactly 60 pixels long.
    tabs->SetTabWidth(60);
    tabs->CheckCalcNeeded();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Tab(tabs, i)->LayoutRect.Width(), 60) << i;
}

// The close button sits at the far end of the strip, the menu button 2 pixels before it, both
// 2 pixels from the card side.
TEST_F(TabLayoutTest, TheCloseAndMenuButtonsSitAtTheStripsFarEnd) {
    const struct {
        TUiTabOrientation orientation;
        TUiTabSequence sequence;
    } cases[] = {{toTop, tsStandard},  {toTop, tsReverse},  {toBottom, tsStandard}, {toBottom, tsReverse},
                 {toLeft, tsStandard}, {toLeft, tsReverse}, {toRight, tsStandard},  {toRight, tsReverse}};
    for (const auto& c : cases) {
        TUiCustomTabControl* tabs = AddTabs(2, 300, 200);
        tabs->SetTabOrientation(c.orientation);
        tabs->SetTabSequence(c.sequence);
        tabs->SetShowCloseButton(true);
        tabs->SetShowMenuButton(true);
        // Update handles any pending paint before the button bounds are read.
        tabs->Update();
        const TRect ir = tabs->GetIndexRect();
        const int s = tabs->GetCloseButtonSize();
        ASSERT_GT(s, 0);
        // Gives a button's top-left corner when it sits before pixels in from the strip's far end,
        // 2 pixels from the card side. The close button uses 0, and the menu button uses the
        // button size plus a 2-pixel gap.
        auto place = [&](int before) {
            const bool rev = c.sequence == tsReverse;
            switch (c.orientation) {
            case toTop: return TPoint(rev ? ir.Left + before : ir.Right - s - before - 1, ir.Bottom - s - 2);
            case toBottom: return TPoint(rev ? ir.Left + before : ir.Right - s - before + 1, ir.Top + 2);
            case toLeft: return TPoint(ir.Right - s - 2, rev ? ir.Bottom - s - before + 1 : ir.Top + before);
            case toRight: return TPoint(ir.Left + 2, rev ? ir.Top + before : ir.Bottom - s - before + 1);
            }
            return TPoint();
        };
        const TPoint close = place(0), menu = place(s + 2);
        EXPECT_EQ(tabs->CloseButton()->BoundsRect(), TRect(close.X, close.Y, close.X + s, close.Y + s))
            << c.orientation << " " << c.sequence;
        EXPECT_EQ(tabs->MenuButton()->BoundsRect(), TRect(menu.X, menu.Y, menu.X + s, menu.Y + s))
            << c.orientation << " " << c.sequence;
        // Each case frees its control so the next case starts without it.
        tabs->Free();
    }
}

TEST_F(TabLayoutTest, ATabLongerThanTheStripIsClamped) {
    const struct {
        TUiTabStyle style;
        int length;
    } cases[] = {{tsSingleSlant, 297}, {tsRoundCorners, 293}};
    for (const auto& c : cases) {
        TUiCustomTabControl* tabs = AddTabs(1, 300, 200);
        // A TabWidth of 500 exceeds the 300-pixel strip, so the tab is clamped to a
        // style-dependent length and stays on one row.
        tabs->SetTabWidth(500);
        tabs->SetTabHeight(20);
        tabs->SetMultiLine(true);
        tabs->SetTabStyle(c.style);
        tabs->CheckCalcNeeded();
        EXPECT_EQ(Tab(tabs, 0)->LayoutRect.Width(), c.length) << c.style;
        EXPECT_EQ(tabs->RowExtent(), 1);
    }
}

// BoldCurrentTab measures every caption bold, so each tab grows with it and the selection, which
// makes one caption bold, changes no size.
TEST_F(TabLayoutTest, BoldCurrentTabSizesEveryTabAndTheSelectionNone) {
    // The strip is 600 pixels wide so that the three captions fit even when bold.
    TUiCustomTabControl* tabs = AddTabs(3, 600, 200);
    const char* const captions[] = {"Inspection", "Chart", "Pictures"};
    for (int i = 0; i < 3; ++i) Tab(tabs, i)->Caption = captions[i];
    tabs->SetTabIndex(0);
    tabs->Rebuild();
    // Recalculates the layout before reading the three tab lengths.
    auto widths = [tabs] {
        tabs->CheckCalcNeeded();
        std::vector<int> result;
        for (int i = 0; i < 3; ++i) result.push_back(Tab(tabs, i)->LayoutRect.Width());
        return result;
    };
    const std::vector<int> plain = widths();
    tabs->SetBoldCurrentTab(true);
    const std::vector<int> bold = widths();
    for (int i = 0; i < 3; ++i) EXPECT_GT(bold[i], plain[i]) << captions[i];
    tabs->SetTabIndex(2);
    // Moving the selection to tab 2 makes a different caption bold but leaves every length
    // unchanged.
    EXPECT_EQ(widths(), bold) << "the selection changes no size";
}

// Vertical text measures the default face along the text: a tab without a caption is as deep
// as "A" (or "AAA" with round corners) is long, not as deep as the font's line is high.
TEST_F(TabLayoutTest, VerticalTextMeasuresTheDefaultFaceAlongTheText) {
    const struct {
        TUiTabStyle style;
        const char* text;
        // Combined with the measured text width, this frame gives the expected depth: for round
        // corners it is the width of "AAA" plus 16.
        int frame;  // what the style adds to the face's height
    } cases[] = {{tsSingleSlant, "A", 2 + 4}, {tsRoundCorners, "AAA", 2 + 14}};
    for (const auto& c : cases) {
        TUiCustomTabControl* tabs = AddTabs(1, 400, 200);
        Tab(tabs, 0)->Caption = "";
        tabs->SetTabStyle(c.style);
        tabs->SetTextOrientation(orVertical);
        tabs->CheckCalcNeeded();
        // Measures with a screen DC holding the control's font, then puts back the DC's old object
        // and releases the DC.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, tabs->Font()->Handle());
        SIZE text = {}, line = {};
        GetTextExtentPoint32A(dc, c.text, lstrlenA(c.text), &text);
        GetTextExtentPoint32A(dc, "A", 1, &line);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        // If the text width equalled the font's line height, the check could not tell which of the
        // two was measured.
        ASSERT_NE(text.cx, line.cy) << "the two measures must differ for the case to tell";
        EXPECT_EQ(tabs->FixedDimension(), text.cx + c.frame) << c.text;
    }
}

TEST_F(TabLayoutTest, CardAndRoomForChildren) {
    TUiCustomTabControl* empty = AddTabs(0, 400, 200);
    empty->CheckCalcNeeded();
    // With no tabs the card fills the whole 400 x 200 control (right 399, bottom 199), and the
    // display rectangle sits one pixel inside its top and left edges.
    EXPECT_EQ(empty->CalcMappedCardRect(0), TRect(0, 0, 399, 199));
    EXPECT_EQ(empty->GetDisplayRect(), TRect(1, 1, 397, 197));

    TUiCustomTabControl* tabs = AddTabs(2, 400, 200);
    tabs->SetTabHeight(20);
    auto* child = new TPanel(form);
    child->SetParent(tabs);
    child->SetAlign(alClient);
    tabs->CheckCalcNeeded();
    Application->ProcessMessages();
    // With a tab depth of 20, the client-aligned child starts at y 21, one pixel below the strip,
    // and keeps the other edges of the empty control's display rectangle.
    EXPECT_EQ(child->BoundsRect(), TRect(1, 21, 397, 197));

    tabs->SetShowCard(false);
    // Without a card the display rectangle is the degenerate rectangle -2,-2,-1,-1.
    EXPECT_EQ(tabs->GetDisplayRect(), TRect(-2, -2, -1, -1));
}

TEST_F(TabLayoutTest, SelectionRepairKeepsOrMovesTheSelection) {
    TUiCustomTabControl* tabs = AddTabs(3, 400, 200);
    tabs->SetTabIndex(2);
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    // Disabling the active tab 2 makes the next layout move the selection to tab 1, the nearest
    // selectable tab before it, with one OnChange.
    Tab(tabs, 2)->Enabled = false;
    tabs->Rebuild();
    tabs->CheckCalcNeeded();
    EXPECT_EQ(tabs->TabIndex(), 1) << "the nearest selectable tab before it";
    EXPECT_EQ(changes, 1);

    // With every tab disabled there is nowhere to move, so the repair keeps index 1.
    for (int i = 0; i < 3; ++i) Tab(tabs, i)->Enabled = false;
    tabs->Rebuild();
    tabs->CheckCalcNeeded();
    EXPECT_EQ(tabs->TabIndex(), 1) << "nothing selectable: the selection stays";
}

// An owner that shortens the list under the selection, leaving no tab that can be selected,
// keeps TabIndex beyond the list: the paint and hit tests then have no active tab.
TEST_F(TabLayoutTest, ASelectionBeyondAShortenedListIsNoActiveTab) {
    TUiCustomTabControl* tabs = AddTabs(3, 400, 200);
    // Coloured tabs make the paint draw each tab's own colour, so the paint below also runs with
    // the selection beyond the list.
    tabs->SetUseColoredTabs(true);
    tabs->SetTabIndex(2);
    Application->ProcessMessages();
    // Deleting indices 2 and 1 and disabling tab 0 leave TabIndex 2 pointing past the single
    // remaining tab, with nothing that the repair could select.
    tabs->GetTabDataList()->Delete(2);
    tabs->GetTabDataList()->Delete(1);
    Tab(tabs, 0)->Enabled = false;
    tabs->Rebuild();
    std::vector<std::string> reported;
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message().c_str()); };
    tabs->Update();
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{});
    EXPECT_EQ(tabs->TabIndex(), 2);
    EXPECT_EQ(tabs->ActiveTab(), nullptr);
    const TRect first = Mapped(tabs, 0);
    // A point 5 pixels in from tab 0's left edge and 3 pixels above its bottom still hits tab 0,
    // with no active tab in front of it.
    EXPECT_EQ(tabs->TabAtPos(TPoint(first.Left + 5, first.Bottom - 3)), 0);
}

TEST_F(TabLayoutTest, ClicksSelectTabsUnlessVetoed) {
    TUiCustomTabControl* tabs = AddTabs(3, 400, 200);
    tabs->SetTabWidth(60);
    tabs->SetTabHeight(20);
    tabs->SetTabIndex(0);
    bool allow = false;
    std::vector<int> asked;
    tabs->OnChanging = [&](TObject*, int index, bool& allowChange) {
        asked.push_back(index);
        allowChange = allow;
    };
    // Called only so the layout is calculated before the click.
    Mapped(tabs, 0);
    // At y = 10 the slant of tab 0 is at x = 50, so the point (80, 10) hits only tab 1, which
    // spans 51 to 111; the handler refuses this first click.
    Click(tabs, 80, 10);
    EXPECT_EQ(tabs->TabIndex(), 0);
    allow = true;
    Click(tabs, 80, 10);
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(asked, (std::vector<int>{1, 1}));
    Tab(tabs, 2)->Enabled = false;
    // The point (130, 10) hits tab 2, which spans 102 to 162. Because the tab is disabled,
    // OnChanging is not even asked.
    Click(tabs, 130, 10);
    EXPECT_EQ(tabs->TabIndex(), 1) << "a disabled tab is not selected";
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(TabLayoutTest, ArrowsHomeAndEndSkipTabsThatCannotBeSelected) {
    TUiCustomTabControl* tabs = AddTabs(4, 400, 200);
    Tab(tabs, 2)->Enabled = false;
    tabs->SetTabIndex(1);
    tabs->SetFocus();
    const struct {
        WPARAM key;
        int selected;
    } steps[] = {{VK_RIGHT, 3}, {VK_DOWN, 0}, {VK_LEFT, 3}, {VK_UP, 1}, {VK_END, 3}, {VK_HOME, 0}};
    for (const auto& step : steps) {
        PostMessageA(tabs->WindowHandle(), WM_KEYDOWN, step.key, 0);
        Application->ProcessMessages();
        EXPECT_EQ(tabs->TabIndex(), step.selected) << step.key;
    }
    tabs->SetTabSequence(tsReverse);
    // With the sequence reversed, Right steps back from 0 and wraps to 3.
    PostMessageA(tabs->WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
    Application->ProcessMessages();
    EXPECT_EQ(tabs->TabIndex(), 3) << "reverse tabs step the other way";

    // With no selection and every tab disabled, the key must leave the index at -1 instead of
    // searching forever.
    tabs->SetTabIndex(-1);
    for (int i = 0; i < 4; ++i) Tab(tabs, i)->Enabled = false;
    PostMessageA(tabs->WindowHandle(), WM_KEYDOWN, VK_RIGHT, 0);
    Application->ProcessMessages();
    EXPECT_EQ(tabs->TabIndex(), -1) << "the search ends when nothing can be selected";
}

TEST_F(TabLayoutTest, TheSelectionIsRepairedByThePaintNotByAligningOrHitTesting) {
    TUiCustomTabControl* tabs = AddTabs(3, 300, 100);
    tabs->SetTabIndex(0);
    Application->ProcessMessages();
    int changes = 0;
    tabs->OnChange = [&](TObject*) { ++changes; };
    // Hiding the active tab 0 leaves it unselectable, but rebuilding, realigning and hit testing
    // must not repair the selection.
    Tab(tabs, 0)->Visible = false;
    tabs->Rebuild();
    tabs->Realign();
    tabs->TabAtPos(TPoint(30, 10));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tabs->TabIndex(), 0);
    // The paint run by Update moves the selection to tab 1 and reports the one change.
    tabs->Update();
    EXPECT_EQ(tabs->TabIndex(), 1);
    EXPECT_EQ(changes, 1);
}

}  // namespace
