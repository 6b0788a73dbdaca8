/*
 * Tests a list box whose items are reordered by dragging with the left button or by Shift with the
 * arrow, Home and End keys. Each reorder is reported through OnMoveItem as a (from, to) pair and
 * collected in `moves`. The helpers post raw mouse messages and pump the queue after each one, so
 * the list has handled every message before the next check runs. The tests cover drags past either
 * end, moving only on release when MoveOnDrag is off, and ending the drag when the list loses the
 * mouse or a press handler takes it. Compile-time checks show that some selection setters of the
 * plain list are not reachable on the rank list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "UiRankListBox.h"
#include "list_fixture.h"

namespace {

using Moves = std::vector<std::pair<int, int>>;

class RankListTest : public ListBoxTest {
protected:
    TUiRankListBox* MakeRank(std::initializer_list<const char*> items) {
        auto* list = MakeList<TUiRankListBox>(items);
        // MakeList has already counted clicks and matches; this adds the record of every reorder,
        // in the order the list reports them.
        list->OnMoveItem = [this](TObject*, int from, int to) { moves.push_back({from, to}); };
        return list;
    }
    static void Press(TUiRankListBox* list, TPoint p, bool shift, UINT message = WM_LBUTTONDOWN) {
        // MK_LBUTTON is always set, so the list sees the button held during the press. Shift is
        // added only on request, which decides whether a press with the default modifier starts a
        // drag.
        const WPARAM keys = MK_LBUTTON | (shift ? MK_SHIFT : 0);
        PostMessageA(list->Handle(), message, keys, MAKELPARAM(p.X, p.Y));
        Pump();
    }
    // A click, then the second press of a double click.
    static void DoubleClickPress(TUiRankListBox* list, TPoint p, bool shift) {
        Press(list, p, shift);
        // The release between the two presses completes the first click. The second press is
        // posted directly as WM_LBUTTONDBLCLK, so the test does not depend on the system's
        // double-click timing.
        Release(list, p.X, p.Y);
        Press(list, p, shift, WM_LBUTTONDBLCLK);
    }
    // Whether a move with no button down reorders nothing.
    void ExpectAMoveWithoutTheButtonMovesNothing(TUiRankListBox* list) {
        const AnsiString second = list->Items()->Get(1);
        // WPARAM 0 means no button is down. During a live drag, a move to the bottom row would
        // carry the item there, so both an empty record and an unchanged row 1 show that the drag
        // is over.
        PostMessageA(list->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, list->ClientHeight() - 2));
        Pump();
        EXPECT_TRUE(moves.empty());
        EXPECT_STREQ(second.c_str(), list->Items()->Get(1).c_str());
    }
    static void MoveTo(TUiRankListBox* list, int x, int y) {
        // The casts keep only the low 16 bits of each coordinate, so a point above the list such
        // as y = -30 is packed as 0xFFE2.
        PostMessageA(list->Handle(), WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        Pump();
    }
    static void Release(TUiRankListBox* list, int x, int y) {
        PostMessageA(list->Handle(), WM_LBUTTONUP, 0,
                     MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        Pump();
    }
    // Each test starts with an empty record. Tests that loop over cases clear it before each case.
    Moves moves;
};

TEST_F(RankListTest, DraggingPastTheEndsMovesToTheEnds) {
    auto* list = MakeRank({"a", "b", "c", "d"});
    // With no modifier required, a plain press starts the drag.
    list->SetModifierKey(mkNone);
    Press(list, RowCentre(list, 1), false);
    EXPECT_TRUE(list->Moving());
    // A point 30 pixels below the client area lies past the last row, so "b" goes to index 3 and
    // the selection follows it.
    MoveTo(list, 20, list->ClientHeight() + 30);
    EXPECT_STREQ("b", list->Items()->Get(3).c_str());
    EXPECT_EQ(3, list->ItemIndex());
    MoveTo(list, 20, -30);
    EXPECT_STREQ("b", list->Items()->Get(0).c_str());
    Release(list, 20, -30);
    EXPECT_FALSE(list->Moving());
    // Each step of the drag is reported on its own: first 1 to 3, then 3 to 0. The order ends as
    // b, a, c, d.
    EXPECT_EQ(Moves({{1, 3}, {3, 0}}), moves);
    EXPECT_STREQ("a", list->Items()->Get(1).c_str());
}

TEST_F(RankListTest, WithoutMoveOnDragTheItemMovesOnRelease) {
    auto* list = MakeRank({"a", "b", "c", "d"});
    list->SetMoveOnDrag(false);
    Press(list, RowCentre(list, 0), true);
    // MoveOnDrag cannot change while a drag is in progress.
    EXPECT_THROW(list->SetMoveOnDrag(true), Exception);
    const TPoint target = RowCentre(list, 2);
    MoveTo(list, target.X, target.Y);
    // With MoveOnDrag off, passing over row 2 reports nothing. The single move 0 to 2 comes with
    // the release.
    EXPECT_TRUE(moves.empty());
    Release(list, target.X, target.Y);
    EXPECT_EQ(Moves({{0, 2}}), moves);
    EXPECT_STREQ("a", list->Items()->Get(2).c_str());
    EXPECT_EQ(2, list->ItemIndex());
    list->SetMoveOnDrag(true);
}

// The list has given the mouse up when the release moves the item: an OnMoveItem that raises
// still ends the drag (the cursor comes back, MoveOnDrag may change again), and its error goes
// to the application.
TEST_F(RankListTest, AnOnMoveItemRaisingOnTheReleaseStillEndsTheDrag) {
    Screen->SetCursor(crDefault);
    auto* list = MakeRank({"a", "b", "c", "d"});
    list->SetMoveOnDrag(false);
    // This replaces the recorder, so `moves` stays empty and only the exception's message is
    // checked.
    list->OnMoveItem = [](TObject*, int, int) { throw Exception("refused"); };
    Press(list, RowCentre(list, 0), true);
    ASSERT_TRUE(list->Moving());
    std::vector<std::string> reported;
    // The error raised during the pumped release reaches the application's handler rather than
    // escaping from Pump.
    Application->OnException = [&](TObject*, Exception* e) {
        reported.push_back(e->Message().c_str());
    };
    const TPoint target = RowCentre(list, 2);
    MoveTo(list, target.X, target.Y);
    Release(list, target.X, target.Y);
    // The handler is cleared so it cannot catch errors from later tests.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<std::string>{"refused"});
    // The item has already moved when OnMoveItem raises, and the raise does not undo the reorder.
    EXPECT_STREQ("a", list->Items()->Get(2).c_str()) << "moved before OnMoveItem";
    EXPECT_FALSE(list->Moving());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_NO_THROW(list->SetMoveOnDrag(true));
    EXPECT_EQ(GetCapture(), nullptr);
}

// The second press of a double click starts a drag like a first press: the list holds the mouse
// for it until the release.
TEST_F(RankListTest, ADoubleClicksSecondPressStartsADrag) {
    Screen->SetCursor(crDefault);
    auto* list = MakeRank({"a", "b", "c", "d"});
    DoubleClickPress(list, RowCentre(list, 1), true);
    ASSERT_TRUE(list->Moving());
    // While the drag lasts, the cursor shows crDrag and the list holds the mouse capture.
    EXPECT_EQ(Screen->Cursor(), crDrag);
    EXPECT_EQ(GetCapture(), list->Handle());
    const TPoint target = RowCentre(list, 3);
    MoveTo(list, target.X, target.Y);
    EXPECT_STREQ("b", list->Items()->Get(3).c_str());
    EXPECT_EQ(3, list->ItemIndex());
    Release(list, target.X, target.Y);
    EXPECT_FALSE(list->Moving());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Moves({{1, 3}}), moves);
}

// A drag whose release will not reach the list ends where the list loses the mouse: the cursor
// comes back, MoveOnDrag may change again, and moves without the button reorder nothing.
TEST_F(RankListTest, ADragEndsWhenTheListLosesTheMouse) {
    // There are three ways for the list to lose the mouse, and each is tried after a single press
    // and after the second press of a double click.
    const struct {
        const char* what;
        std::function<void(TUiRankListBox*)> lose;
    } cases[] = {
        {"another window takes the capture",
         [](TUiRankListBox* list) { SetCapture(list->Parent()->Handle()); }},
        {"the system's cancel mode",
         [](TUiRankListBox* list) { SendMessageA(list->Handle(), WM_CANCELMODE, 0, 0); }},
        {"another control takes the mouse",
         [](TUiRankListBox* list) {
             // CM_CANCELMODE names the parent in LParam as the control that now has the mouse.
             list->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(list->Parent()));
         }},
    };
    for (const auto& c : cases)
        for (bool doubleClick : {false, true}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(doubleClick ? "second press of a double click" : "press");
            // Each run starts from a cleared record, the default cursor and a new list.
            moves.clear();
            Screen->SetCursor(crDefault);
            auto* list = MakeRank({"a", "b", "c", "d"});
            list->SetModifierKey(mkNone);
            if (doubleClick)
                DoubleClickPress(list, RowCentre(list, 1), false);
            else
                Press(list, RowCentre(list, 1), false);
            ASSERT_TRUE(list->Moving());
            EXPECT_EQ(Screen->Cursor(), crDrag);
            c.lose(list);
            Pump();
            EXPECT_FALSE(list->Moving());
            EXPECT_EQ(Screen->Cursor(), crDefault);
            // The first case left the capture with the parent form. Releasing it keeps that
            // capture out of later runs.
            ReleaseCapture();
            Pump();
            // The setter raises only during a drag, so succeeding here shows the drag has ended.
            EXPECT_NO_THROW(list->SetMoveOnDrag(false));
            ExpectAMoveWithoutTheButtonMovesNothing(list);
            // The list is freed so that the lists from earlier runs do not pile up on the form.
            list->Free();
        }
}

// The drag starts only once the press's handlers have run, and not when one took the mouse away
// (a modal box, or a capture of its own): the release of that press never reaches the list. The
// second press of a double click runs OnDblClick, then OnMouseDown.
TEST_F(RankListTest, APressWhoseHandlerTakesTheMouseStartsNoDrag) {
    // The box sets its own modal result when shown, so ShowModal returns without input. Its modal
    // loop still takes the mouse away from the list during the press.
    const std::function<void(TUiRankListBox*)> modalBox = [](TUiRankListBox*) {
        auto* box = new TForm(nullptr);
        box->OnShow = [box](TObject*) { box->SetModalResult(mrOk); };
        box->ShowModal();
        box->Free();
    };
    const std::function<void(TUiRankListBox*)> ownCapture = [](TUiRankListBox* list) {
        SetCapture(list->Parent()->Handle());
    };
    const struct {
        const char* what;
        bool doubleClick;
        bool inOnDblClick;
        std::function<void(TUiRankListBox*)> handler;
    } cases[] = {
        {"OnMouseDown opens a modal box", false, false, modalBox},
        {"OnMouseDown takes the capture", false, false, ownCapture},
        {"OnMouseDown of a double click opens a modal box", true, false, modalBox},
        {"OnMouseDown of a double click takes the capture", true, false, ownCapture},
        {"OnDblClick opens a modal box", true, true, modalBox},
        {"OnDblClick takes the capture", true, true, ownCapture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moves.clear();
        Screen->SetCursor(crDefault);
        auto* list = MakeRank({"a", "b", "c"});
        list->SetModifierKey(mkNone);
        bool moving = true;
        // Moving() is read inside the handler, before the press finishes. It must be false,
        // because the drag may begin only after the handlers have run.
        const auto handle = [&] {
            c.handler(list);
            moving = list->Moving();
        };
        if (c.inOnDblClick)
            list->OnDblClick = [&](TObject*) { handle(); };
        else
            list->OnMouseDown = [&](TObject*, TMouseButton, TShiftState shift, int, int) {
                // OnMouseDown fires on both presses of a double click. The ssDouble count selects
                // only the press this case targets: the first press for a single click, the second
                // for a double click.
                if (shift.count(ssDouble) == (c.doubleClick ? 1u : 0u)) handle();
            };
        if (c.doubleClick)
            DoubleClickPress(list, RowCentre(list, 1), false);
        else
            Press(list, RowCentre(list, 1), false);
        EXPECT_FALSE(moving) << "no drag while the handler runs";
        EXPECT_FALSE(list->Moving());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        ReleaseCapture();
        Pump();
        ExpectAMoveWithoutTheButtonMovesNothing(list);
        list->Free();
    }
}

// The default modifier is not held here, so the press selects row 1 and nothing reorders, even
// after a move past the end and a release there.
TEST_F(RankListTest, PressWithoutTheModifierSelectsOnly) {
    auto* list = MakeRank({"a", "b", "c"});
    Press(list, RowCentre(list, 1), false);
    EXPECT_FALSE(list->Moving());
    EXPECT_EQ(1, list->ItemIndex());
    MoveTo(list, 20, list->ClientHeight() + 30);
    Release(list, 20, list->ClientHeight() + 30);
    EXPECT_TRUE(moves.empty());
    EXPECT_STREQ("b", list->Items()->Get(1).c_str());
}

TEST_F(RankListTest, ShiftKeysMoveTheSelectedItem) {
    auto* list = MakeRank({"a", "b", "c", "d", "e"});
    SetModifiers(true, false);
    const struct {
        int selected;
        UINT key;
        const char* order;
        int index;
    } cases[] = {{4, VK_DOWN, "abcde", 4}, {3, VK_HOME, "dabce", 0}, {0, VK_UP, "dabce", 0},
                 {1, VK_END, "dbcea", 4},  {2, VK_UP, "dcbea", 1}};
    for (const auto& c : cases) {
        list->SetItemIndex(c.selected);
        Key(list, c.key);
        AnsiString order;
        for (int i = 0; i < list->Items()->Count(); ++i) order += list->Items()->Get(i);
        EXPECT_STREQ(c.order, order.c_str()) << c.selected << " " << c.key;
        EXPECT_EQ(c.index, list->ItemIndex()) << c.selected << " " << c.key;
    }
    // Only three moves are reported, because keys that cannot move the item past an end report
    // nothing.
    EXPECT_EQ(Moves({{3, 0}, {1, 4}, {2, 1}}), moves);
    SetModifiers(false, false);
    list->SetItemIndex(0);
    Key(list, VK_DOWN);  // without Shift: plain selection
    EXPECT_EQ(1, list->ItemIndex());
    // The count is still three, so a plain Down only changed the selection.
    EXPECT_EQ(3u, moves.size());
}

// What the list keeps fixed cannot be set through it: neither from a form nor from code.
template <class L> using SetsColumns = decltype(std::declval<L&>().SetColumns(2));
template <class L> using SetsDragCursor = decltype(std::declval<L&>().SetDragCursor(crArrow));
template <class L> using SetsDragMode = decltype(std::declval<L&>().SetDragMode(dmAutomatic));
template <class L>
using SetsExtendedSelect = decltype(std::declval<L&>().SetExtendedSelect(true));
template <class L> using SetsMultiSelect = decltype(std::declval<L&>().SetMultiSelect(true));
template <class L> using SetsSorted = decltype(std::declval<L&>().SetSorted(true));
// The primary template is chosen whenever Call<L> is ill-formed, and it yields false.
template <template <class> class Call, class L, class = void>
struct Reachable : std::false_type {};
// std::void_t<Call<L>> makes this specialization viable only when the call expression is valid.
template <template <class> class Call, class L>
struct Reachable<Call, L, std::void_t<Call<L>>> : std::true_type {};
// The first half proves the setter exists on the plain list. That way a misspelled alias cannot
// make the check pass without testing anything.
template <template <class> class Call> constexpr bool FixedOnTheRankListOnly() {
    return Reachable<Call, TUiListBox>::value && !Reachable<Call, TUiRankListBox>::value;
}
static_assert(FixedOnTheRankListOnly<SetsColumns>());
static_assert(FixedOnTheRankListOnly<SetsDragCursor>());
static_assert(FixedOnTheRankListOnly<SetsDragMode>());
static_assert(FixedOnTheRankListOnly<SetsExtendedSelect>());
static_assert(FixedOnTheRankListOnly<SetsMultiSelect>());
static_assert(FixedOnTheRankListOnly<SetsSorted>());

TEST_F(RankListTest, SelectionSettingsAreFixed) {
    auto* list = MakeRank({"a", "b"});
    EXPECT_FALSE(list->ExtendedSelect());
    // The property is written through run-time type information, as a form reader would write it,
    // not through a C++ setter.
    const TPropertyInfo* sorted = FindProperty(list, "Sorted");
    ASSERT_NE(nullptr, sorted);
    sorted->SetOrd(list, 1);
    // Writing 1 leaves Sorted false, and the property is never stored when streaming.
    EXPECT_FALSE(list->Sorted());
    EXPECT_FALSE(sorted->IsStored(list));
}

}  // namespace
