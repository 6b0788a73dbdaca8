/*
 * Drives an editable list box through real window messages and checks when its in-place editor
 * opens, where it sits, how its text is written back and which events fire. The fixture gives each
 * list an item-changed handler that appends every reported index to `changed`, so a test can check
 * both the rows and the order of notifications. A window hook counts the item strings sent to one
 * list window, which shows the text is written back exactly once when handlers reenter the closing
 * path. Several tests free the list from inside its own handlers and use a memory watch to check
 * that nothing touches it afterwards.
 */
#include <gtest/gtest.h>

#include "UiEditListBox.h"
#include "freed_memory_watch.h"
#include "list_fixture.h"

#include <functional>
#include <utility>

namespace {

// The items written into one list box window, counted as the window is sent them.
HWND countedList = nullptr;
// These are globals because a hook procedure gets no user data. The test sets countedList to the
// list's handle and zeroes itemsWritten just before it installs the hook.
int itemsWritten = 0;
// Installed as a WH_CALLWNDPROC hook on the test thread, so it sees the messages sent to that
// thread's windows before their window procedures run. It does not see posted messages.
LRESULT CALLBACK CountItemWrites(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The `&&` short-circuit means lParam is read as a CWPSTRUCT only when code is HC_ACTION. Both
    // the insert and the add message count, so either way of writing the item back is seen.
    if (code == HC_ACTION && sent->hwnd == countedList &&
        (sent->message == LB_INSERTSTRING || sent->message == LB_ADDSTRING))
        ++itemsWritten;
    // Every message is passed on, so the list still receives what the hook counted.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class EditListTest : public ListBoxTest {
protected:
    TUiEditListBox* MakeEditList(std::initializer_list<const char*> items) {
        auto* list = MakeList<TUiEditListBox>(items);
        // Indices are appended in the order the notifications arrive, so {1, 1} means row 1 was
        // reported twice.
        list->OnItemChanged = [this](TObject*, int index) { changed.push_back(index); };
        return list;
    }
    // A press and release the system does not report as a double click.
    static void SingleClick(TUiEditListBox* list, int row) {
        ClickRow(list, row);
        Pump();
    }
    // Returns what PumpUntil reports for the editor becoming visible within ms milliseconds. A
    // false result after a short wait is how the tests show the editor did not open too early.
    static bool EditorOpensWithin(TUiEditListBox* list, int ms) {
        return PumpUntil([&] { return list->PopupVisible(); }, ms);
    }
    // Keys go to the editor's own window rather than the list, because the editor holds the focus
    // while it is open.
    static void EditorKey(TUiEditListBox* list, UINT key) {
        PostKey(list->Editor()->Handle(), key);
        Pump();
    }
    std::vector<int> changed;
    // Kept in the fixture so a handler can clear it while it frees the list. The test then reads
    // nullptr instead of a dangling pointer.
    TUiEditListBox* freeing = nullptr;
};

TEST_F(EditListTest, SecondClickOnTheSelectedItemOpensTheEditorAfterAPause) {
    auto* list = MakeEditList({"one", "two", "three"});
    // The first click only selects row 1. Waiting 700 ms shows that a click which selects a row
    // never starts an edit.
    SingleClick(list, 1);
    EXPECT_EQ(1, list->ItemIndex());
    EXPECT_FALSE(EditorOpensWithin(list, 700));
    // A second single click on the row that is already selected starts the delayed open, and the
    // editor must not appear at once.
    SingleClick(list, 1);
    EXPECT_FALSE(list->PopupVisible());  // not before the pause
    ASSERT_TRUE(EditorOpensWithin(list, 30000));
    EXPECT_STREQ("two", list->Editor()->GetText().c_str());
    // While the editor is open the list shows no selection. The Escape tests check that row 1 is
    // selected again after the editor closes.
    EXPECT_EQ(-1, list->ItemIndex());
    EXPECT_EQ(GetFocus(), list->Editor()->Handle());
    const TRect row = list->ItemRect(1);
    RECT shown;
    GetWindowRect(list->Editor()->Handle(), &shown);
    // The editor starts 2 pixels above the row and is 4 pixels taller, so it overhangs the row by
    // 2 at each end. For example, a 16-pixel row gives a 20-pixel editor running from Top - 2 to
    // Bottom + 2.
    const TPoint origin = list->ClientToScreen(TPoint(row.Left, row.Top - 2));
    EXPECT_EQ(origin.X, shown.left);
    EXPECT_EQ(origin.Y, shown.top);
    EXPECT_EQ(row.Height() + 4, shown.bottom - shown.top);
}

// Any button's release over an item starts the click timer: the right button's too, which
// opens the editor again on the item just edited.
TEST_F(EditListTest, ARightButtonReleaseOverTheItemStartsTheClickTimerToo) {
    auto* list = MakeEditList({"one", "two", "three"});
    SingleClick(list, 1);
    SingleClick(list, 1);
    ASSERT_TRUE(EditorOpensWithin(list, 30000));
    // Escape closes the editor and selects row 1 again, which leaves a row that is both selected
    // and already clicked.
    EditorKey(list, VK_ESCAPE);
    ASSERT_FALSE(list->PopupVisible());
    ASSERT_EQ(1, list->ItemIndex());
    const TPoint p = RowCentre(list, 1);
    // The right press and release are posted directly, without ClickRow, so the left button plays
    // no part.
    PostMessageA(list->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.X, p.Y));
    PostMessageA(list->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    EXPECT_TRUE(EditorOpensWithin(list, 30000));
}

TEST_F(EditListTest, DoubleClickOpensNoEditor) {
    auto* list = MakeEditList({"one", "two"});
    SingleClick(list, 0);
    const TPoint p = RowCentre(list, 0);
    // Posted together so they arrive as one burst after the first click, with the system's
    // double-click message between the two presses.
    PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    PostMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    PostMessageA(list->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    PostMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    // Nothing opening within 900 ms shows that neither press of the double click started the
    // delayed open.
    EXPECT_FALSE(EditorOpensWithin(list, 900));
}

TEST_F(EditListTest, EnterWritesBackEscapeDiscards) {
    auto* list = MakeEditList({"one", "two"});
    list->SetItemIndex(1);
    // F2 opens the editor at once, with no click timer involved.
    Key(list, VK_F2);
    ASSERT_TRUE(list->PopupVisible());
    list->Editor()->SetText("second");
    // Escape still reports row 1 as changed, even though its text stays "two".
    EditorKey(list, VK_ESCAPE);
    EXPECT_FALSE(list->PopupVisible());
    EXPECT_FALSE(IsWindowVisible(list->Editor()->Handle()));
    EXPECT_STREQ("two", list->Items()->Get(1).c_str());
    EXPECT_EQ(1, list->ItemIndex());
    EXPECT_EQ(std::vector<int>({1}), changed);
    EXPECT_EQ(GetFocus(), list->Handle());
    Key(list, VK_F2);
    list->Editor()->SetText("second");
    // Enter writes the new text into row 1 and reports that row a second time.
    EditorKey(list, VK_RETURN);
    EXPECT_FALSE(list->PopupVisible());
    EXPECT_STREQ("second", list->Items()->Get(1).c_str());
    EXPECT_EQ(std::vector<int>({1, 1}), changed);
}

// The editor is part of the list: while it is open, and once the focus is back from it, the list
// shows its focus colour, a mouse passing over it in between or not.
TEST_F(EditListTest, TheListKeepsItsFocusColourWhileEditing) {
    auto* list = MakeEditList({"one", "two"});
    list->SetFocusColor(clLime);
    ASSERT_EQ(list->Color(), clLime);
    list->SetItemIndex(1);
    Key(list, VK_F2);
    ASSERT_TRUE(list->PopupVisible());
    // Sent through Perform while the editor holds the focus, so the hover handling runs while the
    // list itself is unfocused.
    list->Perform(CM_MOUSEENTER, 0, 0);
    list->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(list->Color(), clLime) << "editing";
    EditorKey(list, VK_ESCAPE);
    ASSERT_EQ(GetFocus(), list->Handle());
    EXPECT_EQ(list->Color(), clLime) << "edited";
}

TEST_F(EditListTest, EditedItemOfASortedListMovesAndStaysSelected) {
    auto* list = MakeEditList({"apple", "banana", "cherry"});
    // Sorting leaves the three items where they are, since they are already in order. Renaming
    // "apple" to "date" then moves it after "cherry".
    list->SetSorted(true);
    TObject marker;
    // The object attached to row 0 must end up with the renamed text at row 2.
    list->Items()->PutObject(0, &marker);
    list->SetItemIndex(0);
    Focus(list);
    Key(list, VK_F2);
    list->Editor()->SetText("date");
    EditorKey(list, VK_RETURN);
    EXPECT_STREQ("date", list->Items()->Get(2).c_str());
    EXPECT_EQ(&marker, list->Items()->GetObject(2));
    EXPECT_EQ(2, list->ItemIndex());
    // The change is reported with the row's new index, not the index it was edited at.
    EXPECT_EQ(std::vector<int>({2}), changed);
}

TEST_F(EditListTest, LeavingTheEditorWritesBack) {
    auto* list = MakeEditList({"one", "two"});
    // A second control that takes the focus away from the editor.
    auto* other = Add<TUiListBox>(200, 10, 100, 100);
    list->SetItemIndex(0);
    Key(list, VK_F2);
    list->Editor()->SetText("first");
    // Moving the focus away, with neither Enter nor Escape, also commits the edited text.
    other->SetFocus();
    Pump();
    EXPECT_FALSE(list->PopupVisible());
    EXPECT_STREQ("first", list->Items()->Get(0).c_str());
}

// A hiding handler that moves the focus takes it from the editor, whose leaving closes the editor
// again while it closes: that closing is left out, so the text is written back, and the events
// fire, once.
TEST_F(EditListTest, AHidingHandlerThatMovesTheFocusClosesTheEditorOnce) {
    auto* other = Add<TUiListBox>(200, 10, 100, 100);
    // Unsorted case: "banana" at row 1 becomes "date" and stays at row 1. Sorted case: "apple" at
    // row 0 becomes "date" and ends at row 2, after "banana" and "cherry".
    const struct {
        bool sorted;
        int edited;
        int placed;
    } cases[] = {{false, 1, 1}, {true, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sorted ? "sorted" : "unsorted");
        changed.clear();
        auto* list = MakeEditList({"apple", "banana", "cherry"});
        list->SetSorted(c.sorted);
        int hiding = 0;
        // Moving the focus here makes the editor lose it while the editor is already closing.
        list->OnHidingEditor = [&](TObject*) {
            ++hiding;
            other->SetFocus();
        };
        list->SetItemIndex(c.edited);
        Key(list, VK_F2);
        ASSERT_TRUE(list->PopupVisible());
        list->Editor()->SetText("date");
        // Set before the hook is installed, so every message the hook sees is counted against this
        // list.
        countedList = list->Handle();
        itemsWritten = 0;
        HHOOK hook =
            SetWindowsHookExA(WH_CALLWNDPROC, &CountItemWrites, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        EditorKey(list, VK_RETURN);
        // The hook is removed straight after the key, before any ASSERT below can return early and
        // leave it installed.
        UnhookWindowsHookEx(hook);
        // Exactly one item string reached the list during the whole close.
        EXPECT_EQ(1, itemsWritten);
        EXPECT_EQ(1, hiding);
        EXPECT_EQ(std::vector<int>({c.placed}), changed);
        EXPECT_FALSE(list->PopupVisible());
        ASSERT_EQ(3, list->Items()->Count());
        EXPECT_STREQ("date", list->Items()->Get(c.placed).c_str());
        // Each case frees its own list, while the other list box is shared by all cases.
        list->Free();
    }
}

TEST_F(EditListTest, EventsShapeAndVetoTheEditor) {
    auto* list = MakeEditList({"one", "two"});
    // allow starts false, so OnShowingEditor vetoes the first F2.
    bool allow = false;
    int hiding = 0;
    bool visibleWhileHiding = false;
    list->OnShowingEditor = [&](TObject*, int index, bool& ok) {
        EXPECT_EQ(1, index);
        ok = allow;
    };
    // The handler may reshape the editor's rectangle. Here it changes only the width, fixing it at
    // 50 pixels.
    list->OnSizeEditRect = [](TObject*, int, TRect& rect) { rect.Right = rect.Left + 50; };
    list->OnHidingEditor = [&](TObject*) {
        ++hiding;
        visibleWhileHiding = list->PopupVisible();
    };
    list->SetItemIndex(1);
    Key(list, VK_F2);
    EXPECT_FALSE(list->PopupVisible());
    allow = true;
    // ItemIndex is set again before the second F2, so both attempts start from the same selected
    // row.
    list->SetItemIndex(1);
    Key(list, VK_F2);
    ASSERT_TRUE(list->PopupVisible());
    RECT shown;
    GetWindowRect(list->Editor()->Handle(), &shown);
    EXPECT_EQ(50, shown.right - shown.left);
    EditorKey(list, VK_RETURN);
    EXPECT_EQ(1, hiding);
    EXPECT_TRUE(visibleWhileHiding) << "the editor is told hiding before it is marked hidden";
    EXPECT_FALSE(list->PopupVisible());
    // allow is still true here, so only SetAllowEdit(false) keeps this F2 from opening the editor.
    list->SetAllowEdit(false);
    Key(list, VK_F2);
    EXPECT_FALSE(list->PopupVisible());
}

// Every way of closing the editor runs handlers that may free the list, and the editor with
// it: nothing of them is touched afterwards.
TEST_F(EditListTest, AListFreedWhileItsEditorClosesIsLeftAlone) {
    auto* other = Add<TUiListBox>(200, 10, 100, 100);
    const struct {
        const char* name;
        std::function<void(TUiPopupEdit*)> close;
    } ways[] = {
        {"Enter", [](TUiPopupEdit* editor) { PostKey(editor->Handle(), VK_RETURN); }},
        {"Escape", [](TUiPopupEdit* editor) { PostKey(editor->Handle(), VK_ESCAPE); }},
        {"leaving it", [other](TUiPopupEdit*) { other->SetFocus(); }},
        {"cancel mode from another control",
         [other](TUiPopupEdit* editor) {
             editor->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(other));
         }},
    };
    // Each way gets a fresh list. The editor pointer is taken before closing, because freeing the
    // list destroys the editor with it.
    for (const auto& way : ways) {
        freeing = MakeEditList({"one", "two"});
        freeing->SetItemIndex(0);
        Key(freeing, VK_F2);
        ASSERT_TRUE(freeing->PopupVisible()) << way.name;
        TUiPopupEdit* editor = freeing->Editor();
        // Bound to the list's handler, which goes with the list: it touches only the fixture.
        freeing->OnItemChanged = [this](TObject*, int) { std::exchange(freeing, nullptr)->Free(); };
        TFreedMemoryWatch watch;
        way.close(editor);
        Pump();
        EXPECT_EQ(freeing, nullptr) << way.name;
        EXPECT_TRUE(watch.Freed(editor)) << way.name;
        EXPECT_TRUE(watch.Untouched()) << way.name << ": something wrote into the freed objects";
    }
}

// A handler that shapes the editor may free the list: the editor is then not shown.
TEST_F(EditListTest, AListFreedWhileItsEditorIsShapedIsLeftAlone) {
    freeing = MakeEditList({"one", "two"});
    freeing->SetItemIndex(0);
    TUiPopupEdit* editor = freeing->Editor();
    // This handler frees the list while the list is still placing the editor, before the editor
    // has been shown.
    freeing->OnSizeEditRect = [this](TObject*, int, TRect&) {
        std::exchange(freeing, nullptr)->Free();
    };
    TFreedMemoryWatch watch;
    Key(freeing, VK_F2);
    EXPECT_EQ(freeing, nullptr);
    EXPECT_TRUE(watch.Freed(editor));
    EXPECT_TRUE(watch.Untouched()) << "something wrote into the freed list or editor";
}

TEST_F(EditListTest, DeleteKeyRemovesSelectedItemsWhenAllowed) {
    auto* list = MakeEditList({"one", "two", "three"});
    list->SetItemIndex(1);
    // The Delete key is ignored until AllowDeleteByKbd is set.
    Key(list, VK_DELETE);
    EXPECT_EQ(3, list->Items()->Count());
    list->SetAllowDeleteByKbd(true);
    Key(list, VK_DELETE);
    ASSERT_EQ(2, list->Items()->Count());
    // Removing row 1 moves "three" up into its place.
    EXPECT_STREQ("three", list->Items()->Get(1).c_str());
}

}  // namespace
