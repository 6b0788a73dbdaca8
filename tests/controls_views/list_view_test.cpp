// The framed list view: the filled last column, sorting by column clicks with header arrows,
// check-box events (also on selected items) by code, keyboard and mouse, label editing in
// row-select report views, item menus, and the disabled look.
#include <climits>

#include "UiListView.h"
#include "cl_imagelist.h"
#include "UiFrameController.h"
#include "view_fixture.h"
#include "framed_defaults.h"

namespace {

// Fixture for the list tests. `list` is set by AddReport and then read by AddItem, Captions and
// ClickHeader, so AddReport must run first. When a test builds several views, `list` points at the
// last one built.
class ListViewTest : public EditFormTest {
protected:
    // A report view whose client area is `clientWidth` wide, with columns of these widths.
    TUiListView* AddReport(int clientWidth, std::vector<int> widths, int height = 180) {
        // The view is placed with `clientWidth` as its outer width for now. Its bounds are set
        // again below, once the window exists and the space outside its client area can be
        // measured.
        list = Add<TUiListView>(10, 10, clientWidth, height);
        list->SetViewStyle(vsReport);
        for (size_t i = 0; i < widths.size(); ++i) {
            TListColumn* column = list->Columns()->Add();
            column->SetCaption("Column " + IntToStr(static_cast<int>(i)));
            column->SetWidth(widths[i]);
        }
        // Pumping lets the window and its header settle, so Width() - ClientWidth() gives
        // everything outside the client area at this moment.
        Pump();
        // The outer width is the wanted client width plus the measured border. For example, a
        // difference of 4 turns a client width of 400 into an outer width of 404.
        list->SetBounds(10, 10, clientWidth + list->Width() - list->ClientWidth(), height);
        // A second pump lets the size change be handled, including the refill of the last column.
        Pump();
        return list;
    }
    // Adds an item to `list`; its sub-items fill the columns after the first, in order.
    TListItem* AddItem(const char* caption, std::vector<const char*> subItems = {}) {
        TListItem* item = list->Items()->Add();
        item->SetCaption(caption);
        for (const char* s : subItems) item->SubItems()->Add(s);
        return item;
    }
    // Reads the captions in the list's current order, so sorting results can be compared as a
    // whole.
    std::vector<AnsiString> Captions() {
        std::vector<AnsiString> result;
        for (int i = 0; i < list->Items()->Count(); ++i)
            result.push_back(list->Items()->Item(i)->Caption());
        return result;
    }
    // Clicks the centre of header item `column` as a user would. The rectangle comes from the
    // header, and the button messages are posted and then pumped, so they arrive through the queue
    // like real input and become a column click.
    void ClickHeader(int column) {
        RECT r{};
        SendMessageA(list->GetHeaderHandle(), HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        PostMessageA(list->GetHeaderHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageA(list->GetHeaderHandle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }
    TUiListView* list = nullptr;
};

TEST_F(ListViewTest, ANewListHasTheDocumentedSettings) {
    auto* c = Add<TUiListView>(10, 10, 200, 150);
    EXPECT_FALSE(c->AlphaSortAll());
    EXPECT_FALSE(c->EditOnRowClick());
    EXPECT_TRUE(c->FillLastColumn());
    EXPECT_TRUE(c->HeaderDefaultDrawing());
    EXPECT_EQ(c->HeaderSortDisplayMode(), hsdmRightOfText);
    ExpectFramedDefaults(c);
}

TEST_F(ListViewTest, LastColumnFillsTheClientWidth) {
    // The width of a vertical scroll bar, which an empty list is expected to leave free.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const struct {
        std::vector<int> widths;
        bool items;
        int last;
    } cases[] = {{{100, 80, 50}, true, 220},   {{100, 80, 50}, false, 220 - bar},
                 {{250, 150, 50}, true, 50},   {{250, 147, 50}, true, 5},
                 {{100}, true, 400}};
    for (const auto& c : cases) {
        AddReport(400, c.widths);
        if (c.items) AddItem("x");
        list->ResizeLastColumn();
        EXPECT_EQ(list->Columns()->Items(list->Columns()->Count() - 1)->Width(), c.last)
            << c.widths.size() << " columns, items " << c.items;
        // Each case builds a fresh list, so one case's widths cannot carry into the next.
        list->Free();
    }
    AddReport(400, {100, 80, 50});
    AddItem("x");
    // Shrinking the client area to 300 should refill on its own: 300 - 100 - 80 = 120.
    list->SetBounds(10, 10, 300 + list->Width() - list->ClientWidth(), 180);
    EXPECT_EQ(list->Column(2)->Width(), 120) << "a change of size fills again";
    // A divider dragged or double-clicked in the header fills it again too.
    for (UINT code : {UINT(HDN_ENDTRACKA), UINT(HDN_DIVIDERDBLCLICKA)}) {
        // Setting the first column through the window message alone does not refill; the ASSERT
        // checks the last column is still 120 before the notification is sent.
        SendMessageA(list->Handle(), LVM_SETCOLUMNWIDTH, 0, 60);
        ASSERT_EQ(list->Column(2)->Width(), 120);
        NMHEADERA header{};
        header.hdr.hwndFrom = list->GetHeaderHandle();
        header.hdr.idFrom = 0;
        header.hdr.code = code;
        header.iItem = 0;
        // A header notification built by hand and sent to the list, as the header would send it at
        // the end of a drag or on a divider double click.
        SendMessageA(list->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        // (the list itself may size the first column to its text on a double click)
        EXPECT_EQ(list->Column(2)->Width(),
                  300 - list->Column(0)->Width() - list->Column(1)->Width())
            << code;
        // Column 0 goes back to 100 and the last column is refilled, so the next round again
        // starts from 120.
        SendMessageA(list->Handle(), LVM_SETCOLUMNWIDTH, 0, 100);
        list->ResizeLastColumn();
    }
}

// Captions b, a, C with sub-items. Ascending on column 0 gives a, b, C, so the comparison ignores
// case. Descending gives C, b, a. A third click turns back to ascending.
TEST_F(ListViewTest, ColumnClicksSortUpDownAndUpWithEmptyCellsLast) {
    AddReport(400, {100, 100, 100});
    list->SetAlphaSortAll(true);
    AddItem("b", {"", "2"});
    AddItem("a", {"y"});
    AddItem("C", {"x"});
    int clicks = 0;
    // The column-click event still fires on every click, alongside the sorting.
    list->OnColumnClick = [&](TObject*, TListColumn*) { ++clicks; };
    ClickHeader(0);
    EXPECT_EQ(Captions(), (std::vector<AnsiString>{"a", "b", "C"}));
    EXPECT_EQ(list->HeaderSortColumn(), 0);
    EXPECT_EQ(list->HeaderSortDirection(), sdAscending);
    ClickHeader(0);
    EXPECT_EQ(Captions(), (std::vector<AnsiString>{"C", "b", "a"}));
    EXPECT_EQ(list->HeaderSortDirection(), sdDescending);
    ClickHeader(0);
    EXPECT_EQ(list->HeaderSortDirection(), sdAscending);
    EXPECT_EQ(clicks, 3);

    // Column 1 holds "" for b, "y" for a and "x" for C. Ascending gives C (x), a (y), then b,
    // whose empty cell goes last.
    ClickHeader(1);
    EXPECT_EQ(Captions(), (std::vector<AnsiString>{"C", "a", "b"})) << "empty sub-item last";
    ClickHeader(1);
    // Descending reverses this, so the empty cell of b comes first.
    EXPECT_EQ(Captions(), (std::vector<AnsiString>{"b", "a", "C"})) << "and first descending";
    // Only b has a third cell ("2"); a and C have none. b coming first means this call sorts
    // ascending, with the missing cells placed last like empty ones.
    list->SortByColumn(2, false);
    EXPECT_EQ(Captions()[0], "b") << "a missing sub-item counts as empty";
    EXPECT_EQ(list->HeaderSortColumn(), 2);
}

// A multi-select report view with check boxes. `asked` records each checking request with the
// state asked for, `changed` records each change made, and `allow` is the answer given to the
// request.
TEST_F(ListViewTest, CheckEventsFollowTheBoxWhateverElseIsSelected) {
    AddReport(300, {150, 100});
    list->SetCheckboxes(true);
    list->SetMultiSelect(true);
    TListItem* first = AddItem("first");
    TListItem* second = AddItem("second");
    Pump();
    std::vector<std::pair<TListItem*, bool>> asked;
    std::vector<TListItem*> changed;
    bool allow = true;
    list->OnCheckStateChanging = [&](TObject*, TListItem* item, bool toBeChecked, bool& ok) {
        asked.push_back({item, toBeChecked});
        ok = allow;
    };
    list->OnCheckStateChange = [&](TObject*, TListItem* item) { changed.push_back(item); };

    Focus(list);
    // Selecting and focusing items, with both selected at once, must not reach either check event.
    second->SetSelected(true);
    second->SetFocused(true);
    first->SetSelected(true);
    EXPECT_TRUE(asked.empty()) << "selecting is no check change";
    // A change made by code goes through the request first and is reported after, even though the
    // item is selected.
    second->SetChecked(true);
    EXPECT_EQ(asked, (std::vector<std::pair<TListItem*, bool>>{{second, true}}));
    EXPECT_EQ(changed, std::vector<TListItem*>{second}) << "a selected item reports its check";
    EXPECT_TRUE(second->Checked());

    // Deselecting and reselecting a checked item leaves the check count alone.
    second->SetSelected(false);
    second->SetSelected(true);
    EXPECT_EQ(changed.size(), 1u) << "selecting a checked item is no check change";

    allow = false;
    // With the request refused, the box stays checked and no change is reported.
    second->SetChecked(false);
    EXPECT_TRUE(second->Checked()) << "a refusal keeps the box";
    EXPECT_EQ(changed.size(), 1u);

    allow = true;
    asked.clear();
    changed.clear();
    list->SetSelected(first);
    first->SetFocused(true);
    // Space on the focused, selected item checks it through the same request.
    Key(list, VK_SPACE);
    EXPECT_EQ(asked, (std::vector<std::pair<TListItem*, bool>>{{first, true}})) << "Space";
    EXPECT_TRUE(first->Checked());

    changed.clear();
    // The check box lies at the left of the item's bounds, before the label. Eight pixels in is
    // inside the box, and the ASSERT guards that this point is still left of the label.
    const TRect icon = second->DisplayRect(drBounds);
    const TRect label = second->DisplayRect(drLabel);
    const int boxX = icon.Left + 8, y = (icon.Top + icon.Bottom) / 2;
    ASSERT_LT(boxX, label.Left);
    list->SetSelected(second);
    // A real click on the box of the checked item unchecks it and reports the change once.
    PostClick(list->Handle(), boxX, y);
    Pump();
    EXPECT_EQ(changed, std::vector<TListItem*>{second}) << "a click on the box";
    EXPECT_FALSE(second->Checked());
}

// In a row-select report, EditCaption follows the mouse. With columns of 120 and 120, x = 180 is
// over the second column, which does not start an edit; a point just inside the label does.
TEST_F(ListViewTest, RowSelectEditsOnlyFromTheLabelOrByCode) {
    AddReport(300, {120, 120});
    list->SetRowSelect(true);
    TListItem* item = AddItem("name", {"value"});
    Focus(list);
    list->SetSelected(item);
    const TRect label = item->DisplayRect(drLabel);
    const int y = (label.Top + label.Bottom) / 2;
    MoveCursorTo(list, 180, y);
    EXPECT_FALSE(item->EditCaption()) << "the second column is no label";
    MoveCursorTo(list, label.Left + 3, y);
    EXPECT_TRUE(item->EditCaption());
    item->CancelEdit();
    Pump();
    MoveCursorTo(list, 180, y);
    // EditItemCaption starts an edit by code wherever the cursor is. EditOnRowClick lets
    // EditCaption start one from anywhere on the row. A null item returns false.
    EXPECT_TRUE(list->EditItemCaption(item)) << "by code, wherever the mouse is";
    item->CancelEdit();
    list->SetEditOnRowClick(true);
    EXPECT_TRUE(item->EditCaption());
    item->CancelEdit();
    EXPECT_FALSE(list->EditItemCaption(nullptr));
}

// The handler is told the right-clicked item and swaps in its own menu. Only that menu opens,
// once. The control's own menu is not shown, and it is set back afterwards.
TEST_F(ListViewTest, RightClickOnAnItemOpensTheChosenMenuOnce) {
    AddReport(300, {150, 100});
    TListItem* item = AddItem("first");
    AddItem("second");
    auto* own = new TRecordingMenu(form);
    auto* chosen = new TRecordingMenu(form);
    list->SetPopupMenu(own);
    TListItem* menuItem = nullptr;
    list->OnItemContextMenu = [&](TObject*, TListItem* i, TPoint&, TPopupMenu*& menu) {
        menuItem = i;
        menu = chosen;
    };
    Focus(list);
    const TRect r = item->DisplayRect(drLabel);
    RightClick(list, r.Left + 3, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(menuItem, item);
    EXPECT_EQ(chosen->shown.size(), 1u);
    EXPECT_TRUE(own->shown.empty());
    EXPECT_EQ(list->PopupMenu(), own) << "the control's menu is put back";

    list->SetSelected(item);
    item->SetFocused(true);
    // The menu key with a focused, selected item opens the chosen menu again. It opens at the
    // centre of the item's icon rectangle, in screen coordinates.
    Key(list, VK_APPS);
    ASSERT_EQ(chosen->shown.size(), 2u);
    const TRect icon = item->DisplayRect(drIcon);
    EXPECT_EQ(chosen->shown[1], list->ClientToScreen(TPoint((icon.Left + icon.Right) / 2,
                                                            (icon.Top + icon.Bottom) / 2)));
}

// Beside the items the control's own menu opens at the click, and only once: with no item
// focused, and with a focused item while nothing is selected.
TEST_F(ListViewTest, ARightClickBesideTheItemsOpensTheControlsMenuOnce) {
    // Both rows sit near the top of the 180-pixel-high list, so the point (40, 150) is below them.
    AddReport(300, {150, 100});
    TListItem* item = AddItem("first");
    AddItem("second");
    auto* own = new TRecordingMenu(form);
    list->SetPopupMenu(own);
    int asked = 0;
    list->OnItemContextMenu = [&](TObject*, TListItem*, TPoint&, TPopupMenu*&) { ++asked; };
    Focus(list);
    // Nothing selected and nothing focused: the item handler is not asked, and the control's menu
    // opens at the click.
    list->SetSelected(nullptr);
    for (int i = 0; i < list->Items()->Count(); ++i) list->Items()->Item(i)->SetFocused(false);
    ASSERT_EQ(list->ItemFocused(), nullptr);
    const TPoint below(40, 150);
    RightClick(list, below.X, below.Y);
    ASSERT_EQ(own->shown.size(), 1u);
    EXPECT_EQ(own->shown[0], list->ClientToScreen(below));
    // A focused item with no selection still counts as beside the items. The down and up of one
    // right click must open the menu only once.
    item->SetFocused(true);
    list->SetSelected(nullptr);
    ASSERT_EQ(list->ItemFocused(), item);
    RightClick(list, below.X, below.Y);
    EXPECT_EQ(own->shown.size(), 2u) << "the release asks for no second menu";
    EXPECT_EQ(asked, 0);
}

// 40 rows in a 120-pixel-high list, so only a few fit and the top index can move.
TEST_F(ListViewTest, SetTopIndexScrollsTheRowsUp) {
    AddReport(300, {150, 100}, 120);
    for (int i = 0; i < 40; ++i) AddItem("row");
    Pump();
    list->SetTopIndex(10);
    EXPECT_EQ(list->TopItem()->Index(), 10);
    list->SetTopIndex(4);
    EXPECT_EQ(list->TopItem()->Index(), 4);
    // Asking for the last row gives the highest top the list can reach, which is taken as the end.
    list->SetTopIndex(39);
    const int lastTop = list->TopItem()->Index();
    // Moving back to 4 first means the INT_MAX request has to move the view again, rather than
    // pass by staying where it was.
    list->SetTopIndex(4);
    list->SetTopIndex(INT_MAX);
    EXPECT_EQ(list->TopItem()->Index(), lastTop) << "an index far beyond the rows goes to the end";
    list->SetTopIndex(INT_MIN);
    EXPECT_EQ(list->TopItem()->Index(), 0) << "a far negative index goes to the start";
}

// A wheel notch scrolls by the wheel's lines, 16 pixels each (32 in the icon view): as far as
// the list's own scrolling by that many pixels goes.
TEST_F(ListViewTest, TheWheelScrollsByLinesOfSixteenOrThirtyTwoPixels) {
    // For example, 3 lines per notch is 48 pixels in the report view and 96 in the icon view.
    const int lines = static_cast<int>(Mouse->WheelScrollLines());
    for (TViewStyle style : {vsReport, vsIcon}) {
        SCOPED_TRACE(style);
        // Two identical lists per style: one is scrolled by the wheel, the other by LVM_SCROLL
        // with the expected pixel count. Their scroll positions must then match.
        TUiListView* lists[2];
        for (TUiListView*& view : lists) {
            view = AddReport(300, {150, 100}, 120);
            view->SetViewStyle(style);
            for (int i = 0; i < 60; ++i) view->Items()->Add()->SetCaption("row " + IntToStr(i));
            Pump();
        }
        // The wheel delta sits in the high word; a negative notch scrolls down.
        SendMessageA(lists[0]->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                     MAKELPARAM(50, 50));
        SendMessageA(lists[1]->Handle(), LVM_SCROLL, 0, lines * (style == vsIcon ? 32 : 16));
        Pump();
        EXPECT_GT(GetScrollPos(lists[0]->Handle(), SB_VERT), 0);
        EXPECT_EQ(GetScrollPos(lists[0]->Handle(), SB_VERT),
                  GetScrollPos(lists[1]->Handle(), SB_VERT));
        // One notch back up returns to the top, so the scroll is symmetrical.
        SendMessageA(lists[0]->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA),
                     MAKELPARAM(50, 50));
        Pump();
        EXPECT_EQ(GetScrollPos(lists[0]->Handle(), SB_VERT), 0);
        // Both lists are freed so the next style starts with new ones.
        for (TUiListView* view : lists) view->Free();
    }
}

// The system's page setting scrolls the client height per notch: taken as a count of lines it
// would wrap round and go the other way.
TEST_F(ListViewTest, TheWheelScrollsAPagePerNotchWhenTheSettingSaysSo) {
    // Keeps the user's setting (3 if it cannot be read) and writes it back at the end, since the
    // setting applies to the whole system.
    UINT saved = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
    TUiListView* lists[2];
    for (TUiListView*& view : lists) {
        view = AddReport(300, {150, 100}, 120);
        for (int i = 0; i < 60; ++i) view->Items()->Add()->SetCaption("row " + IntToStr(i));
        Pump();
    }
    SendMessageA(lists[0]->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(50, 50));
    // The comparison list scrolls by exactly its client height in pixels.
    SendMessageA(lists[1]->Handle(), LVM_SCROLL, 0, lists[1]->ClientHeight());
    Pump();
    EXPECT_GT(GetScrollPos(lists[0]->Handle(), SB_VERT), 0);
    EXPECT_EQ(GetScrollPos(lists[0]->Handle(), SB_VERT), GetScrollPos(lists[1]->Handle(), SB_VERT));
    for (TUiListView* view : lists) view->Free();
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

// An arrow takes three quarters of the rectangle's height, twice that less one wide, at its
// bottom left, over its background colour.
TEST_F(ListViewTest, SortArrowsAreTrianglesAtTheBottomLeft) {
    for (const bool up : {true, false}) {
        TBitmap bitmap;
        bitmap.SetSize(40, 20);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(clBlue);
        canvas->FillRect(TRect(0, 0, 40, 20));
        // The rectangle is 16 high, so the arrow is 12 high, 2 * 12 - 1 = 23 wide, and starts at
        // 16 - 12 = 4. Its bottom row is 15, and its left edge is x = 2.
        const TRect r(2, 0, 30, 16);  // h = 12, w = 23, top = 4
        // The third argument (white) fills the arrow's box; the fourth (red) is the arrow itself.
        if (up)
            DrawUpArrow(canvas, r, clWhite, clRed);
        else
            DrawDownArrow(canvas, r, clWhite, clRed);
        auto at = [&](int x, int y) { return canvas->Pixels(x, y); };
        const TColor red = ColorToRGB(clRed), white = ColorToRGB(clWhite);
        // The tip is at the middle of the 23 columns, x = 2 + 11. It sits on the top row for an up
        // arrow and on the bottom row for a down arrow. The base runs across the opposite row,
        // from x = 2 to x = 24.
        EXPECT_EQ(at(2 + 11, up ? 4 : 15), red) << "the tip, " << up;
        EXPECT_EQ(at(2, up ? 15 : 4), red) << "the base";
        EXPECT_EQ(at(2 + 22, up ? 15 : 4), red);
        EXPECT_EQ(at(2, up ? 4 : 15), white) << "the box beside the tip";
        // Row 3 and column 25 lie outside the arrow's box, so the blue fill must still show there.
        EXPECT_EQ(at(2, 3), ColorToRGB(clBlue)) << "above the box";
        EXPECT_EQ(at(2 + 23, 10), ColorToRGB(clBlue)) << "right of the box";
    }
}

// The pixels of the header window.
int ShadowPixels(HWND header, const RECT& area) {
    // Counts the pixels of the button-shadow colour inside `area`, leaving out 3 pixels on each
    // side so the item's edges are not counted. The header is read through its window DC, so it
    // must be visible and uncovered.
    HDC dc = GetDC(header);
    int count = 0;
    const COLORREF shadow = ColorToRGB(clBtnShadow);
    for (int y = area.top + 3; y < area.bottom - 3; ++y)
        for (int x = area.left + 3; x < area.right - 3; ++x) count += GetPixel(dc, x, y) == shadow;
    ReleaseDC(header, dc);
    return count;
}

TEST_F(ListViewTest, HeaderShowsTheSortArrowOnlyWhereItFits) {
    AddReport(400, {150, 100, 100});
    AddItem("x");
    HWND header = list->GetHeaderHandle();
    ASSERT_NE(header, nullptr);
    // Redraws the header at once and pumps before reading, so the count reflects the current sort
    // settings.
    auto columnPixels = [&](int column) {
        RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Pump();
        RECT r{};
        SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
        return ShadowPixels(header, r);
    };
    // The count with no arrow, which the arrow must raise by more than 10 pixels.
    const int plain = columnPixels(0);
    list->SetHeaderSortColumn(0);
    EXPECT_GT(columnPixels(0), plain + 10) << "an arrow right of the text";
    list->SetHeaderSortDirection(sdDescending);
    EXPECT_GT(columnPixels(0), plain + 10);
    // Re-creating the window makes a new header. The list must take it over, with HeaderHandle and
    // GetHeaderHandle agreeing, and still draw the arrow on it.
    list->RecreateWnd();
    Pump();
    header = list->GetHeaderHandle();
    ASSERT_EQ(header, list->HeaderHandle()) << "the new header is taken over";
    EXPECT_GT(columnPixels(0), plain + 10) << "and drawn with its arrow";
    list->SetHeaderSortColumn(1);
    // At 18 pixels the column is too narrow for an arrow, and no shadow pixels at all are expected
    // inside its inset area.
    list->Column(1)->SetWidth(18);
    EXPECT_EQ(columnPixels(1), 0) << "too narrow for an arrow";
}

// The header item's pixels as drawn now: the header redrawn, then read back.
struct HeaderItemShot {
    // Pixels are stored as rows indexed [y][x] relative to the item's top left corner. The header
    // is redrawn at once, so the shot matches the current settings.
    HeaderItemShot(HWND header, int column) {
        RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        SendMessageA(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(header);
        for (int y = r.top; y < r.bottom; ++y) {
            pixels.emplace_back();
            for (int x = r.left; x < r.right; ++x) pixels.back().push_back(GetPixel(dc, x, y));
        }
        ReleaseDC(header, dc);
    }
    // The first column (from the item's left) holding `colour` inside the item's 2-pixel
    // border, -1 for none; likewise the row.
    int FirstX(COLORREF colour) const {
        for (size_t x = 2; x + 2 < pixels[0].size(); ++x)
            for (size_t y = 2; y + 2 < pixels.size(); ++y)
                if (pixels[y][x] == colour) return static_cast<int>(x);
        return -1;
    }
    // Scans row by row from the top, with the same 2-pixel margin as FirstX.
    int FirstY(COLORREF colour) const {
        for (size_t y = 2; y + 2 < pixels.size(); ++y)
            for (size_t x = 2; x + 2 < pixels[y].size(); ++x)
                if (pixels[y][x] == colour) return static_cast<int>(y);
        return -1;
    }
    RECT r{};
    std::vector<std::vector<COLORREF>> pixels;
};

TEST_F(ListViewTest, HeaderItemsAreFilledWithoutAnEdgeOfTheirOwn) {
    AddReport(400, {150, 100, 100});
    const HeaderItemShot shot(list->GetHeaderHandle(), 0);
    const COLORREF face = ColorToRGB(clBtnFace);
    // The rightmost column and the bottom row of the item are plain button face, so the header
    // item draws no edge there.
    for (const auto& row : shot.pixels) EXPECT_EQ(row.back(), face);
    for (COLORREF c : shot.pixels.back()) EXPECT_EQ(c, face);
}

// A left-aligned sort arrow comes before the column's image; beside the text, the image and the
// text come first and the arrow follows the text.
TEST_F(ListViewTest, TheColumnImageStaysBesideTheSortArrow) {
    AddReport(400, {150, 100, 100});
    // An 8 x 8 image list holding one red square, so the image can be found by colour in the
    // header.
    auto* images = new TCustomImageList(form, 8, 8);
    TBitmap red;
    red.SetSize(8, 8);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 8, 8));
    images->Add(&red, nullptr);
    list->SetSmallImages(images);
    list->Column(0)->SetImageIndex(0);
    list->SetHeaderSortColumn(0);
    for (const TUiLVHeaderSortDisplayMode mode : {hsdmLeftAlign, hsdmRightOfText}) {
        list->SetHeaderSortDisplayMode(mode);
        Pump();
        const HeaderItemShot shot(list->GetHeaderHandle(), 0);
        // The first x of each colour marks where the arrow (shadow), the image (red) and the text
        // start in the item.
        const int arrow = shot.FirstX(ColorToRGB(clBtnShadow));
        const int image = shot.FirstX(ColorToRGB(clRed));
        const int text = shot.FirstX(ColorToRGB(clBtnText));
        ASSERT_GE(arrow, 0) << mode;
        ASSERT_GE(image, 0) << mode;
        ASSERT_GE(text, 0) << mode;
        if (mode == hsdmLeftAlign) {
            EXPECT_LT(arrow, image) << "the arrow first, then the image";
        } else {
            EXPECT_LT(image, text) << "the image, then the text";
            EXPECT_LT(text, arrow) << "and the arrow after the text";
        }
    }
}

// The topmost row of the header item `column` holding `colour` when the item is drawn 40
// pixels high into a bitmap (as the header asks for it); -1 for none.
int HeaderInkTop(TUiListView* list, int column, TColor colour) {
    TBitmap item;
    item.SetSize(140, 40);
    DRAWITEMSTRUCT request{};
    request.CtlType = ODT_HEADER;
    request.itemID = column;
    request.hwndItem = list->GetHeaderHandle();
    request.hDC = item.Canvas()->Handle();
    request.rcItem = {0, 0, 140, 40};
    SendMessageA(list->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&request));
    for (int y = 2; y < 38; ++y)
        for (int x = 2; x < 138; ++x)
            if (item.Canvas()->Pixels(x, y) == ColorToRGB(colour)) return y;
    return -1;
}

TEST_F(ListViewTest, RightAlignedTextBesideTheArrowKeepsToTheTextsHeight) {
    AddReport(400, {150, 100, 100});
    // The first column cannot be right-aligned, so the sorted, right-aligned column is column 1.
    // Column 2 serves as the unsorted reference.
    list->Column(1)->SetAlignment(taRightJustify);  // the first column is always left-aligned
    list->SetHeaderSortColumn(1);
    Pump();
    const int sorted = HeaderInkTop(list, 1, clBtnText);
    const int plain = HeaderInkTop(list, 2, clBtnText);  // centred in the item's height
    TBitmap measure;
    measure.Canvas()->Font()->Assign(list->Font());
    // The free space above the text when it is centred between the 2-pixel margins. For example, a
    // text height of 13 gives (36 - 13) / 2 = 11. The sorted column's text must start that much
    // higher.
    const int spare = (40 - 4 - measure.Canvas()->TextHeight("Column 0")) / 2;
    ASSERT_GE(plain, 0);
    EXPECT_EQ(sorted, plain - spare) << "drawn at the top of the item";
}

// A frame repaint names the rectangle (0, 0, Width, Height) of the client area: the window's
// bottom and right edges, not its top and left ones.
TEST_F(ListViewTest, AFrameRepaintNamesTheControlsOwnBounds) {
    AddReport(300, {150, 100});
    // Custom framing with a visible frame, so that changing the frame colour leads to a frame
    // repaint.
    list->SetFramingPreference(fpCustomFraming);
    list->SetFrameVisible(true);
    EXPECT_EQ(RepaintedFrameArea(list, [this] { list->SetFrameColor(clRed); }),
              OwnBoundsInWindow(list));
}

TEST_F(ListViewTest, AFrameControllerSetsTheFrameWithoutANewWindow) {
    AddReport(400, {150, 100, 100});
    auto* controller = new TUiFrameController(form);
    controller->SetFrameVisible(true);
    const HWND window = list->Handle();
    // Taking the frame from a controller turns it on without re-creating the window.
    list->SetFrameController(controller);
    EXPECT_TRUE(list->FrameVisible());
    EXPECT_EQ(list->Handle(), window);
    list->SetFrameController(nullptr);
    // Turning the frame off by hand, with no controller, re-creates the window.
    list->SetFrameVisible(false);
    EXPECT_NE(list->Handle(), window) << "set by hand, the frame takes a new window";
}

TEST_F(ListViewTest, DisabledItemsArePaintedInTheDisabledColour) {
    AddReport(300, {150, 100});
    TListItem* item = AddItem("first");
    // Yellow stands for the disabled colour so it can be told apart in the shot.
    list->SetDisabledColor(clYellow);
    list->SetEnabled(false);
    Pump();
    WindowShot shot(list);
    const TRect label = item->DisplayRect(drLabel);
    // The border is taken as the same on both sides. It converts the label's client coordinates
    // into the window shot's coordinates.
    const int border = (list->Width() - list->ClientWidth()) / 2;
    EXPECT_EQ(shot.At(border + label.Right - 2, border + label.Top + 1), clYellow);
}

// A window re-created inside the list's own notification is kept for the system control a while:
// the header of the new window still carries the list's handling, then and after.
TEST_F(ListViewTest, AWindowRecreatedByItsOwnNotificationKeepsTheHeaderHandling) {
    AddReport(200, {60, 60});
    AddItem("one");
    Pump();
    // The header counts as handled when the list's header handle is set, matches GetHeaderHandle,
    // and carries the list in its "UiListView" property.
    const auto headerHandled = [this] {
        const HWND header = list->HeaderHandle();
        return header && list->GetHeaderHandle() == header && GetPropA(header, "UiListView") == list;
    };
    ASSERT_TRUE(headerHandled());
    const HWND oldWindow = list->WindowHandle();
    bool recreated = false;
    list->OnChange = [&](TObject*, TListItem*, TItemChange) {
        // The flag keeps the re-creation to the first change notification, since the new window
        // can send changes of its own.
        if (recreated) return;
        recreated = true;
        // Setting ReadOnly here re-creates the window inside the list's own notification, as the
        // NE check below confirms.
        list->SetReadOnly(true);
    };
    list->Items()->Item(0)->SetSelected(true);
    ASSERT_TRUE(recreated);
    EXPECT_NE(list->WindowHandle(), oldWindow);
    EXPECT_TRUE(headerHandled()) << "while the old window is kept";
    // Once the queue runs, the old window is destroyed, and the header of the new one must still
    // be handled.
    Pump();
    EXPECT_FALSE(IsWindow(oldWindow));
    EXPECT_TRUE(headerHandled()) << "once the old window is gone";
}

}  // namespace
