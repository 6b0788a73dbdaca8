/*
 * Tests a list box that splits each item into cells at tab characters and sets its tab stops in
 * character units. A character unit is the font's average character width in pixels. Stops can be
 * fitted automatically to the widest cell of each column, set by hand, or taken from a header's
 * sections. Every change is forwarded to the window in LB_SETTABSTOPS, which the TStopsSeenList
 * subclass intercepts. Other tests cover cell access, owner-drawn group rows (items beginning
 * "//"), streaming of equal stops and the horizontal scroll extent.
 */
#include <gtest/gtest.h>

#include "UiColors.h"
#include "UiTabbedListBox.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "UiUtils.h"
#include "list_fixture.h"

namespace {

class TabbedListTest : public ListBoxTest {
protected:
    TUiTabbedListBox* MakeTabbed(std::initializer_list<const char*> items) {
        return MakeList<TUiTabbedListBox>(items);
    }
    // Copies the stops into a vector, so whole lists of stops can be compared in one assertion.
    static std::vector<int> Stops(TUiCustomTabbedListBox* list) {
        std::vector<int> stops;
        for (int i = 0; i < list->TabStops()->GetCount(); ++i)
            stops.push_back(list->TabStops()->GetItem(i));
        return stops;
    }
};

TEST_F(TabbedListTest, AutomaticStopsFitTheWidestCellOfEachColumn) {
    auto* list = MakeTabbed({"a\tbbbb", "ccccccc\td"});
    EXPECT_EQ(GetAvgCharWidth(list->Font()), list->CharUnit());
    list->SetTabStopsMode(tsmAutomatic);
    const int unit = list->CharUnit();
    // The widest first cell, in pixels, is divided by the unit (truncating), and a gap of 4 units
    // is added. The last column of a row gets no stop, so two-cell rows give one stop.
    const int first = TextWidth(list->Font(), "ccccccc") / unit + 4;
    EXPECT_EQ(std::vector<int>({first}), Stops(list));
    list->Items()->Add("x\tyyyyyyyyyyyyyyyyyyyy\tz");
    // A row with a third cell adds a second stop. It is counted from the first stop, not from the
    // left edge.
    const int second = first + TextWidth(list->Font(), "yyyyyyyyyyyyyyyyyyyy") / unit + 4;
    EXPECT_EQ(std::vector<int>({first, second}), Stops(list));
    // Removing that row removes the stop it added.
    list->Items()->Delete(2);
    EXPECT_EQ(std::vector<int>({first}), Stops(list));
}

TEST_F(TabbedListTest, GroupCellsAreMeasuredInTheGroupFontWithoutPrefix) {
    auto* list = MakeTabbed({"//Wide group caption\tx", "a\tb"});
    list->GroupFont()->SetSize(14);
    list->SetTabStopsMode(tsmAutomatic);
    EXPECT_FALSE(list->ShowGroups());
    // The caption is measured without its "//" and in GroupFont, even though ShowGroups is off.
    const int expected = TextWidth(list->GroupFont(), "Wide group caption") / list->CharUnit() + 4;
    EXPECT_EQ(std::vector<int>({expected}), Stops(list));
    list->GroupFont()->SetSize(8);  // a group font change fits the stops again
    EXPECT_EQ(std::vector<int>({TextWidth(list->GroupFont(), "Wide group caption") /
                                    list->CharUnit() + 4}),
              Stops(list));
}

TEST_F(TabbedListTest, StopsWaitForTheEndOfAnItemsUpdate) {
    auto* list = MakeTabbed({"a\tb"});
    list->SetTabStopsMode(tsmAutomatic);
    const std::vector<int> before = Stops(list);
    list->Items()->BeginUpdate();
    list->Items()->Add("a much wider first cell\tb");
    EXPECT_EQ(before, Stops(list));
    list->Items()->EndUpdate();
    // Ending the update leaves the stops unchanged. The next change to the items, the Add below,
    // is what refits the wider first cell.
    EXPECT_EQ(before, Stops(list));
    list->Items()->Add("c");
    EXPECT_GT(Stops(list)[0], before[0]);
}

// The smallest font this platform offers still measures a letter a pixel wide on average: the
// character unit follows it, and the stops and the scroll extent are counted in it.
TEST_F(TabbedListTest, ATinyFontGivesStopsInItsOwnUnit) {
    auto* list = MakeTabbed({"abc\tdef"});
    list->Font()->SetHeight(1);
    const int unit = GetAvgCharWidth(list->Font());
    // The check stops here if the platform's smallest font is not one pixel wide on average,
    // because the expected stop below assumes a unit of 1.
    ASSERT_EQ(unit, 1);
    EXPECT_EQ(list->CharUnit(), unit);
    list->SetTabStopsMode(tsmAutomatic);
    list->SetHorzScrollBar(true);
    list->Items()->Add("x\ty");
    EXPECT_EQ(std::vector<int>({TextWidth(list->Font(), "abc") / unit + 4}), Stops(list));
}

TEST_F(TabbedListTest, CellsBetweenTabs) {
    auto* list = MakeTabbed({"a\tb", "one"});
    // GetCellText takes the column first, then the row. "one" has no tab and is the single cell 0
    // of row 1.
    EXPECT_STREQ("a", list->GetCellText(0, 0).c_str());
    EXPECT_STREQ("b", list->GetCellText(1, 0).c_str());
    EXPECT_STREQ("one", list->GetCellText(0, 1).c_str());
    const struct {
        int column, row;
        const char* error;
    } bad[] = {{2, 0, "Column parameter out of range"}, {1, 1, "Column parameter out of range"},
               {-1, 0, "Column parameter out of range"}, {0, 2, "Row parameter out of range"},
               {0, -1, "Row parameter out of range"}};
    // Each bad index must raise EListError, from both the getter and the setter. Column errors are
    // checked against the row's own cell count, so column 1 of row 1 is out of range.
    for (const auto& c : bad) {
        try {
            list->GetCellText(c.column, c.row);
            ADD_FAILURE() << c.column << "," << c.row;
        } catch (const EListError& e) {
            EXPECT_STREQ(c.error, e.Message().c_str());
        }
        EXPECT_THROW(list->SetCellText(c.column, c.row, "X"), EListError);
    }
    list->SetCellText(0, 0, "X");
    EXPECT_STREQ("X\tb", list->Items()->Get(0).c_str());
    // Only the addressed cell is replaced, and the tab separating it from its neighbour is kept.
    list->SetCellText(1, 0, "longer");
    EXPECT_STREQ("X\tlonger", list->Items()->Get(0).c_str());
    list->SetCellText(0, 1, "");
    EXPECT_STREQ("", list->Items()->Get(1).c_str());
}

// Stops from a header's sections: the header control takes every section, the negative last
// stop running to the list's right edge; the older header stops before its last section.
TEST_F(TabbedListTest, StopsFromAHeaderControlAndAnOlderHeader) {
    auto* list = MakeTabbed({"a\tb\tc"});
    const int unit = list->CharUnit();
    const struct {
        bool older;
        std::vector<int> stops;
    } cases[] = {
        {false, {60 / unit + 1, 1 - (150 + 40) / unit, 1 - list->Width() / unit}},
        {true, {60 / unit + 1, 1 - (150 + 40) / unit, -3}},
    };
    THeaderControl* header = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.older);
        header = c.older ? Add<THeader>(10, 200, 300, 20) : Add<THeaderControl>(10, 200, 300, 20);
        header->Sections()->Add("one", 60);
        header->Sections()->Add("two", 90);
        header->Sections()->Add("three", 40);
        // The same three stops are set before each case, so both header kinds start from an
        // identical list.
        list->TabStops()->Clear();
        list->TabStops()->Add(1);
        list->TabStops()->Add(-2);
        list->TabStops()->Add(-3);
        list->UpdateFromHeader(header);
        EXPECT_EQ(c.stops, Stops(list));
    }
    try {
        // A control that is neither header kind raises EHeaderError with this exact message.
        list->UpdateFromHeader(list);
        ADD_FAILURE();
    } catch (const EHeaderError& e) {
        EXPECT_STREQ("Only THeader and THeaderControl components can be passed to "
                     "TUiCustomTabbedListBox.UpdateFromHeader",
                     e.Message().c_str());
    }
}

// The first text pixel of a row, from the left.
int FirstInk(const WindowShot& shot, int left, int right, int top, int bottom, TColor paper) {
    // The scan moves column by column from the left, and down each column. It returns the first x
    // whose pixel differs from the paper colour, or -1 if the rectangle is blank.
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (shot.At(x, y) != paper) return x;
    return -1;
}

TEST_F(TabbedListTest, OwnerDrawnCellsStartAtTheirStops) {
    // Both rows have an empty first cell, so their first ink comes from the text after the tab.
    // Row 1 is a group row with an empty caption.
    auto* list = MakeTabbed({"\tX", "//\tY"});
    list->SetStyle(lbOwnerDrawFixed);
    list->SetShowGroups(true);
    list->SetUseGradients(false);
    list->SetGroupColor(clYellow);
    list->TabStops()->Add(10);
    // With no selection, focus on the form and white for both colours, the only non-paper pixels
    // in row 0 are text. Row 1 is flat yellow because gradients are off.
    list->SetItemIndex(-1);
    list->SetFocusColor(clWhite);
    list->SetColor(clWhite);
    Focus(form);
    const int frame = FrameWidth(list);
    const int stop = 10 * list->CharUnit();  // tabs count from the client's left edge
    WindowShot shot(list);
    for (int row = 0; row < 2; ++row) {
        const TRect r = list->ItemRect(row);
        // ItemRect is in client coordinates, while the shot covers the whole window, so the frame
        // width is added to every coordinate.
        const int ink = FirstInk(shot, frame + 1, frame + r.Right - 1, frame + r.Top + 1,
                                 frame + r.Bottom - 1, row == 0 ? clWhite : clYellow);
        // The text must start at the stop, or at most 3 pixels past it.
        EXPECT_GE(ink - frame, stop) << row;
        EXPECT_LE(ink - frame, stop + 3) << row;
    }
}

// A group row fades from the group colour on the left to the list's colour on the right (the
// other way round right to left); selected, it takes the highlight and its caption the highlight
// text colour.
TEST_F(TabbedListTest, GroupRowsFadeAndTakeTheHighlightWhenSelected) {
    // The gradient and highlight checks compare exact colours, which requires full colour.
    ASSERT_TRUE(FullColorSupported);
    auto* list = MakeTabbed({"//Group\tcell"});
    list->SetStyle(lbOwnerDrawFixed);
    list->SetShowGroups(true);
    list->SetGroupColor(clRed);
    list->SetItemIndex(-1);
    Focus(form);
    const TRect row = list->ItemRect(0);
    ExpectRedToWhiteInBothDirections(list, row, row.Top + 1);
    // The helper leaves the list right to left, so the direction is restored before the selected
    // row is checked.
    list->SetBiDiMode(bdLeftToRight);
    list->SetItemIndex(0);
    WindowShot shot(list);
    const int frame = FrameWidth(list);
    int highlight = 0, text = 0;
    for (int py = frame + row.Top + 1; py < frame + row.Bottom - 1; ++py)
        for (int px = frame + row.Left + 1; px < frame + row.Right - 1; ++px) {
            highlight += shot.At(px, py) == ColorToRGB(clHighlight);
            text += shot.At(px, py) == ColorToRGB(clHighlightText);
        }
    // More than half of the row's interior, excluding its top and bottom lines, must be in the
    // highlight colour.
    EXPECT_GT(highlight, row.Width() * (row.Height() - 2) / 2);
    EXPECT_GT(text, 5);
}

TEST_F(TabbedListTest, EqualStopsAreKeptByHandAndThroughAStream) {
    auto* list = MakeTabbed({"a\tb\tc"});
    list->SetName("Tabbed1");
    // Add returns the new stop's index, and an equal value is appended rather than merged.
    EXPECT_EQ(0, list->TabStops()->Add(10));
    EXPECT_EQ(1, list->TabStops()->Add(10));
    list->TabStops()->Insert(0, 10);
    list->TabStops()->Add(20);
    EXPECT_EQ(Stops(list), (std::vector<int>{10, 10, 10, 20}));
    TMemoryStream stream;
    WriteComponentToStream(&stream, list);
    stream.SetPosition(0);
    auto* copy = new TUiTabbedListBox(form);
    copy->SetName("Tabbed2");
    // The stream is read into a second list with a different name, and the copy must hold all
    // three equal stops.
    ReadComponentFromStream(&stream, copy, form);
    EXPECT_EQ(Stops(copy), (std::vector<int>{10, 10, 10, 20}));
}

// A tabbed list box that records the stops its window is given.
class TStopsSeenList : public TUiTabbedListBox {
    CL_COMPONENT_CLASS(TStopsSeenList, TUiTabbedListBox)
    explicit TStopsSeenList(TComponent* owner) : TUiTabbedListBox(owner) {}
    int sends = 0;
    int count = -1;
    bool withArray = false;
    std::vector<int> sent;

protected:
    // LB_SETTABSTOPS carries the count in WParam and a pointer to the stops in LParam. Both are
    // recorded, and the message is then passed on so the window still applies them.
    void Dispatch(TMessage& message) override {
        if (message.Msg == LB_SETTABSTOPS) {
            ++sends;
            count = static_cast<int>(message.WParam);
            withArray = message.LParam != 0;
            const auto* array = reinterpret_cast<const int*>(message.LParam);
            // With a null LParam, nothing is read and `sent` is emptied.
            sent.assign(array, array + (withArray ? count : 0));
        }
        TUiTabbedListBox::Dispatch(message);
    }
};

// Every change of the stops reaches the window in dialog units, four to a character; no stops
// restore the window's own; the window takes at most 1000; a new window gets them again.
TEST_F(TabbedListTest, TheWindowReceivesEveryChangeOfTheStops) {
    auto* list = MakeList<TStopsSeenList>({"a\tb"});
    list->TabStops()->Add(10);
    // Each stop is sent as 4 dialog units per character, so 10 becomes 40.
    EXPECT_EQ(std::vector<int>({40}), list->sent);
    list->TabStops()->Insert(0, -3);
    EXPECT_EQ(std::vector<int>({-12, 40}), list->sent);
    list->TabStops()->SetItem(1, 12);
    EXPECT_EQ(std::vector<int>({-12, 48}), list->sent);
    list->TabStops()->Delete(0);
    EXPECT_EQ(std::vector<int>({48}), list->sent);
    list->TabStops()->Clear();
    // Clearing the stops sends a count of 0 with no array.
    EXPECT_EQ(0, list->count);
    EXPECT_FALSE(list->withArray) << "no stops: no array";
    TUiIntegerList many;
    for (int i = 1; i <= 1001; ++i) many.Add(i);
    list->SetTabStops(&many);
    EXPECT_EQ(1001, list->TabStops()->GetCount());
    // The list keeps all 1001 stops, but the window gets only the first 1000. The last one sent is
    // 1000 × 4 = 4000.
    EXPECT_EQ(1000, list->count);
    EXPECT_EQ(4000, list->sent.back());
    list->TabStops()->Clear();
    list->TabStops()->Add(7);
    const int sends = list->sends;
    list->RecreateWnd();
    list->HandleNeeded();
    EXPECT_GT(list->sends, sends);
    // The new window gets the current stop again: 7 × 4 = 28.
    EXPECT_EQ(std::vector<int>({28}), list->sent);
    // The smallest integer is refused with EOutOfRange, while one above it is kept as given.
    EXPECT_THROW(list->TabStops()->Add(-2147483647 - 1), EOutOfRange);
    EXPECT_EQ(-2147483647, list->TabStops()->GetItem(list->TabStops()->Add(-2147483647)));
}

// Four times a far stop lies beyond the integers: the window gets the largest (or the smallest)
// integer, on the stop's own side, not a product wrapped round to the other.
TEST_F(TabbedListTest, AFarStopReachesTheWindowOnItsOwnSide) {
    auto* list = MakeList<TStopsSeenList>({"a\tb"});
    list->TabStops()->Add(1000000000);
    list->TabStops()->Add(-1000000000);
    list->TabStops()->Add(-2147483647);
    list->TabStops()->Add(9);
    // 1e9 × 4 exceeds the largest integer, so it is sent as 2147483647. The two negative products
    // fall below the smallest integer and are sent as -2147483648. The stop 9 is sent as 36.
    EXPECT_EQ(std::vector<int>({2147483647, -2147483647 - 1, -2147483647 - 1, 36}), list->sent);
}

TEST_F(TabbedListTest, HorizontalExtentExpandsTabs) {
    auto* list = MakeTabbed({"a\tb"});
    list->TabStops()->Add(40);
    list->SetHorzScrollBar(true);
    list->AdjustHorzExtent();
    // Cell "b" starts at stop 40, which is 40 × CharUnit pixels. The expected extent adds the
    // width of "bx", one character more than the cell's text, and allows a pixel of rounding
    // either way.
    const int expected = 40 * list->CharUnit() + TextWidth(list->Font(), "bx");
    EXPECT_NEAR(expected, list->HorzExtent(), 1);
}

}  // namespace
