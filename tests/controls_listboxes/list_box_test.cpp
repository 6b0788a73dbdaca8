/*
 * Checks the plain list box built by the shared fixture: incremental search by typing, the click
 * event, deletion with a neighbour kept selected, and group rows marked by a prefix and how they
 * are drawn. It also covers item hints for clipped text, the horizontal extent, and freeing the
 * list from its resize handler. The fixture's counters clicks and matches add up across a test, so
 * each expected value includes everything typed or clicked before it. Drawing checks take a window
 * shot and add the frame width to client coordinates.
 */
#include "shown_window.h"
#include <gtest/gtest.h>

#include "UiColors.h"
#include "UiCommon.h"
#include "UiUtils.h"
#include "freed_object_guard.h"
#include "list_fixture.h"
#include "../controls_edits/owner_draw_states.h"

namespace {

// Registered during static initialisation. gtest takes ownership of the environment and runs its
// set-up before the tests.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

TEST_F(ListBoxTest, TypingSearchesPrefixesIgnoringCase) {
    auto* list = MakeList({"Car", "Cat", "Dog"});
    // Each step types one character, and the search text grows only while some item still starts
    // with it, ignoring case. After "cat", typing "x" matches nothing, so the search text, the
    // selection and the match count all stay as they were.
    const struct {
        const char* typed;
        int index;
        const char* search;
        int matches;
    } steps[] = {{"c", 0, "c", 1}, {"a", 0, "ca", 2}, {"t", 1, "cat", 3}, {"x", 1, "cat", 3}};
    for (const auto& step : steps) {
        Type(list, step.typed);
        EXPECT_EQ(step.index, list->ItemIndex()) << step.typed;
        EXPECT_STREQ(step.search, list->SearchText().c_str()) << step.typed;
        EXPECT_EQ(step.matches, matches) << step.typed;
    }
    // Typing selects rows without firing a click.
    EXPECT_EQ(0, clicks);
}

TEST_F(ListBoxTest, BackspaceAndEscape) {
    auto* list = MakeList({"Car", "Cat", "Dog"});
    Type(list, "d");
    EXPECT_EQ(2, list->ItemIndex());
    Type(list, "\b");  // the only search character removed: item 0, a click
    EXPECT_EQ(0, list->ItemIndex());
    EXPECT_EQ(1, clicks);
    EXPECT_STREQ("", list->SearchText().c_str());
    // Typing "cat" and then a backspace leaves "ca", which still selects "Car" at row 0.
    Type(list, "cat\b");
    EXPECT_EQ(0, list->ItemIndex());
    EXPECT_STREQ("ca", list->SearchText().c_str());
    // Escape clears the selection entirely.
    Type(list, "\x1b");
    EXPECT_EQ(-1, list->ItemIndex());
}

TEST_F(ListBoxTest, SearchStartsAfreshAfterDelayOrNavigationKey) {
    const int saved = IncrementalSearchResetDelay;
    // The global reset delay is shortened so the wait below stays short. It is restored before the
    // navigation-key check.
    IncrementalSearchResetDelay = 50;
    auto* list = MakeList({"Car", "Cat", "Dog"});
    Type(list, "d");
    // Row 0 being selected shows that "c" started a new search rather than extending "d".
    PumpUntil([&] { return list->SearchText().IsEmpty(); }, 2000);
    Type(list, "c");
    EXPECT_EQ(0, list->ItemIndex());
    IncrementalSearchResetDelay = saved;
    // A navigation key empties the search text at once.
    Key(list, VK_DOWN);
    EXPECT_STREQ("", list->SearchText().c_str());
}

TEST_F(ListBoxTest, SpaceIsNotSearchedInPlainMultiSelect) {
    auto* list = MakeList({"a", " b"});
    list->SetMultiSelect(true);
    // In plain multi-select, a space is kept out of the search. With extended select on, it is
    // searched and finds " b".
    list->SetExtendedSelect(false);
    Focus(list);
    Type(list, " ");
    EXPECT_EQ(0, matches);
    EXPECT_STREQ("", list->SearchText().c_str());
    list->SetExtendedSelect(true);
    Focus(list);
    Type(list, " ");
    EXPECT_EQ(1, matches);
    EXPECT_TRUE(list->Selected(1));
}

TEST_F(ListBoxTest, EnterMovesOnWithTabOnEnterAndTypingWithoutSearchFindsNothing) {
    auto* list = MakeList({"Car", "Cat", "Dog"});
    auto* next = Add<TUiListBox>(170, 10, 100, 100);
    list->SetTabOnEnter(true);
    Focus(list);
    // With TabOnEnter set, Enter moves the focus to the next control. The test pumps until the
    // focus gets there.
    Type(list, "\r");
    EXPECT_TRUE(PumpUntil([&] { return next->Focused(); }, 30000));
    list->SetIncrementalSearch(false);
    Focus(list);
    // With searching off, typed characters neither match anything nor build search text.
    Type(list, "ca");
    EXPECT_EQ(0, matches);
    EXPECT_STREQ("", list->SearchText().c_str());
    list->SetIncrementalSearch(true);
    // matches stayed at 0 during the disabled run, so it reaches 2 here: one for each character of
    // "ca".
    Type(list, "ca");
    EXPECT_EQ(2, matches);
    ClickRow(list, 2);
    EXPECT_STREQ("", list->SearchText().c_str()) << "a press starts the search afresh";
}

TEST_F(ListBoxTest, ClickFiresForMouseAndKeysNotForProgram) {
    auto* list = MakeList({"a", "b", "c"});
    // Setting ItemIndex from code fires no click, while mouse clicks and navigation keys each fire
    // one.
    list->SetItemIndex(1);
    EXPECT_EQ(0, clicks);
    ClickRow(list, 2);
    EXPECT_EQ(2, list->ItemIndex());
    EXPECT_EQ(1, clicks);
    Key(list, VK_UP);
    EXPECT_EQ(1, list->ItemIndex());
    EXPECT_EQ(2, clicks);
    Key(list, VK_HOME);
    EXPECT_EQ(0, list->ItemIndex());
    EXPECT_EQ(3, clicks);
}

TEST_F(ListBoxTest, DeleteKeepsANeighbourSelected) {
    auto* list = MakeList({"a", "b", "c"});
    list->SetItemIndex(2);
    // Deleting the selected last row selects the new last row, row 1, and counts as one click.
    list->Delete(2);
    EXPECT_EQ(1, list->ItemIndex());
    EXPECT_EQ(1, clicks);
    // Deleting a row above the selection keeps the same item selected at its new index, 0.
    list->Delete(0);
    EXPECT_EQ(0, list->ItemIndex());
    list->SetItemIndex(-1);
    // With nothing selected, deleting leaves nothing selected. By this point two clicks have been
    // counted in all.
    list->Delete(0);
    EXPECT_EQ(-1, list->ItemIndex());
    EXPECT_EQ(2, clicks);
}

TEST_F(ListBoxTest, DeleteSelectedItemsInMultiSelect) {
    auto* list = MakeList({"a", "b", "c", "d"});
    list->SetMultiSelect(true);
    int deletes = 0;
    list->OnDeleteItems = [&](TObject*) { ++deletes; };
    // Rows 1 and 3 ("b" and "d") are removed in one call, leaving "a" and "c", and OnDeleteItems
    // fires once.
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    list->DeleteSelectedItems();
    ASSERT_EQ(2, list->Items()->Count());
    EXPECT_STREQ("c", list->Items()->Get(1).c_str());
    EXPECT_EQ(1, deletes);
    list->SelectAll();
    EXPECT_EQ(2, list->SelCount());
    list->UnselectAll();
    EXPECT_EQ(0, list->SelCount());
    // SelectedItem is empty when no row is selected.
    EXPECT_STREQ("", list->SelectedItem().c_str());
}

TEST_F(ListBoxTest, GroupLayout) {
    // With no prefix set, "//" marks rows 0 and 2 as group rows, and the groups are numbered 0 and
    // 1 in order.
    auto* list = MakeList({"//Fruits", "Apple", "//Vegetables", "Leek"});
    EXPECT_TRUE(list->GetItemIsGroup(0));
    EXPECT_FALSE(list->GetItemIsGroup(1));
    EXPECT_FALSE(list->GetItemIsGroup(4));
    // ItemIndexOfGroup maps a group number to its row (group 1 is row 2), and GroupIndexOfItem
    // maps a group row back to its number. Both return -1 when there is no such group or the row
    // is not a group.
    EXPECT_EQ(2, list->ItemIndexOfGroup(1));
    EXPECT_EQ(-1, list->ItemIndexOfGroup(2));
    EXPECT_EQ(-1, list->ItemIndexOfGroup(-1));
    EXPECT_EQ(1, list->ItemsInGroup(0));
    EXPECT_EQ(0, list->ItemsInGroup(5)) << "no items above the first group row";
    // ItemGroupIndex gives the row of the group an item belongs to: "Leek" at row 3 sits under the
    // group row at row 2.
    EXPECT_EQ(2, list->ItemGroupIndex(3));
    EXPECT_EQ(1, list->GroupIndexOfItem(2));
    EXPECT_EQ(-1, list->GroupIndexOfItem(1));
    EXPECT_STREQ("Vegetables", list->ItemCaption(2).c_str());
    EXPECT_STREQ("Leek", list->ItemCaption(3).c_str());
    EXPECT_STREQ("", list->ItemCaption(9).c_str());
    // InsertItemIntoGroup takes a group number and a position within that group. Group 0 holds one
    // item, so position 2 is out of range, and there is no group 3. Inserting "Pear" at position 1
    // of Fruits puts it at row 2, which pushes Vegetables to row 3 and "Leek" to row 4.
    EXPECT_EQ(-1, list->InsertItemIntoGroup(0, 2, "Plum"));
    EXPECT_EQ(-1, list->InsertItemIntoGroup(3, 0, "Plum"));
    EXPECT_EQ(2, list->InsertItemIntoGroup(0, 1, "Pear"));
    // "Kale" is therefore added to group 1 at row 5, after "Leek", while group 2 does not exist.
    // AddGroup then appends the prefixed row at row 6.
    EXPECT_EQ(5, list->AddItemToGroup(1, "Kale"));
    EXPECT_EQ(-1, list->AddItemToGroup(2, "Kale"));
    EXPECT_EQ(6, list->AddGroup("Nuts"));
    EXPECT_STREQ("//Nuts", list->Items()->Get(6).c_str());
    auto* loose = MakeList({"Loose", "Stray", "//Fruits", "Apple"});
    EXPECT_EQ(2, loose->ItemsInGroup(5)) << "a missing group counts the items above the first";
    // A group number of -1 is treated like a missing group.
    EXPECT_EQ(2, loose->ItemsInGroup(-1));
    EXPECT_EQ(1, loose->ItemsInGroup(0));
    list->SetItemIndex(1);
    // ItemToGroup and GroupToItem add and remove the prefix in place, keeping the selection on the
    // row.
    list->ItemToGroup(1);
    EXPECT_STREQ("//Apple", list->Items()->Get(1).c_str());
    EXPECT_EQ(1, list->ItemIndex());
    list->GroupToItem(1);
    EXPECT_STREQ("Apple", list->Items()->Get(1).c_str());
    EXPECT_EQ(1, list->ItemIndex());
    // With an empty prefix, the plain row 1 counts as a group row.
    list->SetGroupPrefix("");
    EXPECT_TRUE(list->GetItemIsGroup(1));
}

TEST_F(ListBoxTest, GroupRowsAreDrawnAsHeaders) {
    auto* list = MakeList({"//Fruits", "Apple"});
    list->SetUseGradients(false);
    list->SetGroupColor(clRed);
    list->SetOwnerDrawIndent(20);
    list->SetShowGroups(true);
    list->SetItemIndex(-1);
    Pump();
    // Showing groups switches the list to fixed owner draw.
    EXPECT_EQ(lbOwnerDrawFixed, list->Style());
    // Rows are the font's text height plus 2.
    EXPECT_EQ(GetMinFontHeight(list->Font()), list->ItemHeight());
    const int frame = FrameWidth(list);
    const TRect group = list->ItemRect(0);
    const TRect item = list->ItemRect(1);
    EXPECT_EQ(item.Top, list->ItemHeight());
    WindowShot shot(list);
    // With gradients off, the pixel three in from the group row's right end and one below its top
    // is in the group colour.
    EXPECT_EQ(clRed, shot.At(frame + group.Right - 3, frame + group.Top + 1));
    // The indented item leaves its first 20 pixels in the list's colour.
    for (int x = frame; x < frame + 20; ++x)
        EXPECT_EQ(ColorToRGB(clWindow), shot.At(x, frame + (item.Top + item.Bottom) / 2)) << x;
    // Another prefix draws the same header: the prefix is never drawn, the caption is.
    list->SetGroupPrefix("#");
    list->Items()->Put(0, "#Fruits");
    list->SetItemIndex(-1);
    WindowShot other(list);
    // Non-red pixels in the first shot are counted. More than ten of them proves a caption was
    // drawn, so the pixel-for-pixel match is not just between two plain bars.
    int textPixels = 0;
    for (int y = frame + group.Top; y < frame + group.Bottom; ++y)
        for (int x = frame; x < frame + group.Right; ++x) {
            EXPECT_EQ(shot.At(x, y), other.At(x, y)) << x << "," << y;
            if (shot.At(x, y) != clRed) ++textPixels;
        }
    EXPECT_GT(textPixels, 10);
}

// Selected rows, a group row and an item, are filled with the highlight and their text is drawn
// in the highlight text colour; an unselected group row's caption takes the group font's colour.
TEST_F(ListBoxTest, RowsAreDrawnInTheirStatesColours) {
    auto* list = MakeList({"//Fruits", "Apple pie and more"});
    list->SetUseGradients(false);
    list->SetGroupColor(clRed);
    list->GroupFont()->SetColor(clLime);
    list->SetShowGroups(true);
    Focus(form);
    const int frame = FrameWidth(list);
    // Sorts each pixel of a row into the paper colour, the text colour or neither.
    struct Count {
        int paper = 0, text = 0, other = 0;
    };
    auto count = [&](const WindowShot& shot, int row, TColor paper, TColor text) {
        const TRect r = list->ItemRect(row);
        Count c;
        // The outermost pixel on each side of the row is left out of the count.
        for (int y = frame + r.Top + 1; y < frame + r.Bottom - 1; ++y)
            for (int x = frame + 1; x < frame + r.Right - 1; ++x) {
                const TColor at = shot.At(x, y);
                if (at == ColorToRGB(paper))
                    ++c.paper;
                else if (at == ColorToRGB(text))
                    ++c.text;
                else
                    ++c.other;
            }
        return c;
    };
    list->SetItemIndex(-1);
    // When unselected, the group row's caption shows in the group font's lime.
    const Count group = count(WindowShot(list), 0, clRed, clLime);
    EXPECT_GT(group.text, 5) << "the caption in the group font's colour";
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        list->SetItemIndex(row);
        const Count c = count(WindowShot(list), row, clHighlight, clHighlightText);
        EXPECT_GT(c.text, 5) << "the text in the highlight text colour";
        // The highlight must cover more than ten times as many pixels as the colours that are
        // neither highlight nor highlight text.
        EXPECT_GT(c.paper, 10 * c.other) << "the rest in the highlight";
    }
}

// An owner-drawn row's state holds the member of every bit of the low word of the system's state.
TEST_F(ListBoxTest, AnOwnerDrawnRowGetsEveryStateOfItsLowWord) {
    auto* list = MakeList({"one"});
    list->SetStyle(lbOwnerDrawFixed);
    TOwnerDrawState seen;
    list->OnDrawItem = [&](TObject*, int, TRect, TOwnerDrawState state) { seen = state; };
    // Each shared case pairs raw state bits with the set of states they must map to.
    for (const OwnerDrawStateCase& c : OwnerDrawStateCases) {
        SCOPED_TRACE(c.bits);
        // Cleared on each pass, so each comparison sees only what this request delivered.
        seen.clear();
        SendRowDrawRequest(list, ODT_LISTBOX, c.bits);
        EXPECT_EQ(seen, c.state);
    }
    // The handler writes into the local seen by reference, so it is removed before the test
    // returns.
    list->OnDrawItem = nullptr;
}

// With gradients a group row fades from the group colour on its left to the list's colour on its
// right; right to left the other way round.
TEST_F(ListBoxTest, GroupRowsFadeFromTheGroupColourToTheListsColour) {
    // Without full colour support the gradient cannot be compared, so the test stops here.
    ASSERT_TRUE(FullColorSupported);
    // A group row holding only the prefix has no caption over the gradient.
    auto* list = MakeList({"//"});
    list->SetGroupColor(clRed);
    list->SetShowGroups(true);
    list->SetItemIndex(-1);
    Focus(form);
    const TRect row = list->ItemRect(0);
    ExpectRedToWhiteInBothDirections(list, row, (row.Top + row.Bottom) / 2);
}

TEST_F(ListBoxTest, ClippedItemsShowTheirTextAsAHint) {
    auto* list = MakeList({"short", "a text\tmuch wider than the list"});
    list->SetWidth(60);
    // The hint shows item 1 with its tab replaced by eight spaces.
    const AnsiString expanded = "a text        much wider than the list";
    auto moveOver = [&](int row) {
        const TPoint p = RowCentre(list, row);
        PostMessageA(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
        Pump();
    };
    moveOver(1);
    HWND hint = ShownWindowWithText(expanded);
    ASSERT_NE(nullptr, hint);
    RECT shown;
    GetWindowRect(hint, &shown);
    const TRect item = list->ItemRect(1);
    const TPoint row = list->ClientToScreen(TPoint(0, item.Top));
    // The hint starts one pixel left of the row and is centred on it vertically, then raised 2
    // pixels. For a 16-pixel row and a 20-pixel hint, top = row.Y + (16 - 20) / 2 - 2 = row.Y - 4.
    EXPECT_EQ(row.X - 1, shown.left);
    const int height = shown.bottom - shown.top;
    EXPECT_EQ(row.Y + (item.Height() - height) / 2 - 2, shown.top) << "centred on the row, 2 up";
    moveOver(0);
    // Moving over the short row, which fits, hides the hint.
    EXPECT_EQ(nullptr, ShownWindowWithText(expanded));

    // The application's own hint window class (balloons) is not the item hint's.
    bool madeByTheClass = false;
    // HintWindowClass is swapped for a factory that records whether it was called. The saved value
    // is restored before the checks.
    const THintWindowClass saved = HintWindowClass;
    HintWindowClass = [&](TComponent* owner) {
        madeByTheClass = true;
        return new THintWindow(owner);
    };
    auto* other = MakeList({"a text much wider than the list"});
    other->SetWidth(60);
    const TPoint p = RowCentre(other, 0);
    PostMessageA(other->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
    Pump();
    HintWindowClass = saved;
    EXPECT_NE(nullptr, ShownWindowWithText("a text much wider than the list"));
    EXPECT_FALSE(madeByTheClass);
    other->Free();

    // With item hints off, the clipped row shows no hint.
    list->SetShowItemHints(false);
    moveOver(1);
    EXPECT_EQ(nullptr, ShownWindowWithText(expanded));
}

TEST_F(ListBoxTest, HorizontalExtentFollowsTheWidestItem) {
    auto* list = MakeList({"a"});
    list->SetHorzScrollBar(true);
    list->Items()->Add("a much wider item than the first");
    // The extent is the widest item's text width plus the width of one "x".
    const int wide = TextWidth(list->Font(), "a much wider item than the firstx");
    EXPECT_EQ(wide, list->HorzExtent());
    EXPECT_EQ(wide, SendMessageA(list->Handle(), LB_GETHORIZONTALEXTENT, 0, 0));
    // Items added during an update leave the extent unchanged, and EndUpdate does not recompute it
    // either.
    list->Items()->BeginUpdate();
    list->Items()->Add("an even wider item than all the others here");
    EXPECT_EQ(wide, list->HorzExtent());
    list->Items()->EndUpdate();
    EXPECT_EQ(wide, list->HorzExtent());
    TFont* font = list->Font();
    // A font change measures the items again and picks up the item added during the update.
    font->SetSize(font->Size() + 2);
    EXPECT_EQ(TextWidth(list->Font(), "an even wider item than all the others herex"), list->HorzExtent());
    // Once an extent is set, the window has the horizontal scroll bar style.
    EXPECT_TRUE(GetWindowLongA(list->Handle(), GWL_STYLE) & WS_HSCROLL);
}

// OnResize may free the list box: a list drawn with gradients is then not repainted.
TEST_F(ListBoxTest, AListFreedByItsResizeIsLeftAlone) {
    auto* list = Add<TGuarded<TUiListBox>>(10, 10, 150, 120);
    // Gradients are on so that the resize includes the repaint the freed list must skip.
    list->SetUseGradients(true);
    list->HandleNeeded();
    bool freed = false;
    list->OnResize = [&freed](TObject* sender) {
        freed = true;
        sender->Free();
    };
    TFreedObjectGuard guard;
    // Widening the list fires OnResize, which frees the list inside SetBounds.
    list->SetBounds(10, 10, 180, 120);
    ASSERT_TRUE(freed);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed list";
}

}  // namespace
