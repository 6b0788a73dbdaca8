// The date-time edit's drop-downs: the calendar and the clock-face picker in a popup, what a
// choice, Clear or a cancel leaves in the edit.
#include "UiDateTimeEdit.h"
#include "../controls_edits/edit_fixture.h"
#include "cl_hooks.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"

namespace {

// Callback for EnumThreadWindows. It skips windows that have no control, are hidden, or whose
// control's class is not TUiPopup, and returns TRUE so the search goes on. The first match is
// stored through `found` as a TWinControl*, and FALSE stops the enumeration.
BOOL CALLBACK FindPopupWindow(HWND window, LPARAM found) {
    TWinControl* control = FindControl(window);
    if (!control || !IsWindowVisible(window) || control->ClassName() != "TUiPopup") return TRUE;
    *reinterpret_cast<TWinControl**>(found) = control;
    return FALSE;
}

// The control shown in the popup that is up, or null.
template <class T> T* PoppedUp() {
    TWinControl* popup = nullptr;
    // EnumThreadWindows covers only the current thread's top-level windows, so the popup is found
    // only while it shows as such a window of the test's thread.
    EnumThreadWindows(GetCurrentThreadId(), FindPopupWindow, reinterpret_cast<LPARAM>(&popup));
    if (!popup || popup->ControlCount() == 0) return nullptr;
    // The popup's first child is taken as the popped-up control. dynamic_cast gives null when that
    // child is not a T, so asking for a calendar while the time picker is up reads as nothing up.
    return dynamic_cast<T*>(popup->Controls(0));
}

class DateTimePopupTest : public EditFormTest {
protected:
    void SetUp() override {
        // The clock hook is set before the base SetUp, so controls made from here on read
        // CalendarClock as now. The tests take it as 15 June 2010.
        Hooks().Now = [] { return CalendarClock; };
        EditFormTest::SetUp();
        edit = Add<TUiDateTimeEdit>(10, 10, 120, 21);
        // Each event ends in a space, so one full drop-down reads "drop close ".
        edit->OnDropDown = [this](TObject*) { events += "drop "; };
        edit->OnCloseUp = [this](TObject*) { events += "close "; };
        // A thread timer with no window and no callback posts WM_TIMER every 100 ms. This keeps
        // waking the popup's message loop, so OnIdle keeps running.
        timer = SetTimer(nullptr, 0, 100, nullptr);
    }
    void TearDown() override {
        KillTimer(nullptr, timer);
        Application->OnIdle = nullptr;
        EditFormTest::TearDown();
        // The hook is reset only after the base TearDown, so it stays in place while the fixture's
        // controls are freed.
        Hooks().Now = nullptr;
    }
    // Drops the edit down with Alt+Down and runs `step` on the popped-up control once.
    template <class T> void DropWith(std::function<void(T*)> step) {
        bool done = false;
        const DWORD start = GetTickCount();
        // The handler refers to `done` and `start` in this frame, which is why it is cleared
        // before DropWith returns. Once the step has run, each later idle only checks the
        // 30-second limit and then sends Escape to whatever has focus.
        Application->OnIdle = [&](TObject*, bool&) {
            T* shown = PoppedUp<T>();
            if (!shown) return;
            if (!done) {
                done = true;
                step(shown);
            } else if (GetTickCount() - start > 30000) {
                ADD_FAILURE() << "the popup did not end";
                PostKey(GetFocus(), VK_ESCAPE);
            }
        };
        Focus(edit);
        Key(edit, VK_DOWN, true);
        // Pumps until the step has run and the popup has gone. The edit is then read only after
        // its drop-down has ended.
        PumpUntil([&] { return done && !PoppedUp<T>(); });
        Application->OnIdle = nullptr;
        EXPECT_TRUE(done) << "nothing dropped down";
    }
    static void ClickOn(TControl* control, TPoint at) {
        auto* windowed = static_cast<TWinControl*>(control);
        POINT screen = {at.X, at.Y};
        ClientToScreen(windowed->Handle(), &screen);
        // WM_NCHITTEST takes screen coordinates, so the client point is converted first and the
        // click is then posted at the client point.
        windowed->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        PostClick(windowed->Handle(), at.X, at.Y);
    }
    static TPoint Middle(const TRect& r) {
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // Scans the day area on a 3-pixel grid, starting 2 pixels in from its top-left. It returns the
    // first point that HitTest maps to `date`, or (0, 0) when none does, such as for a date
    // outside the shown month.
    static TPoint CellOf(TUiCalendar* calendar, TDateTime date) {
        TUiCalendarAreas areas;
        calendar->CalcAreas(areas);
        for (int y = areas[caDays].Top + 2; y < areas[caDays].Bottom; y += 3)
            for (int x = areas[caDays].Left + 2; x < areas[caDays].Right; x += 3)
                if (calendar->HitTest(x, y) == date) return TPoint(x, y);
        return TPoint(0, 0);
    }

    TUiDateTimeEdit* edit = nullptr;
    std::string events;
    UINT_PTR timer = 0;
};

TEST_F(DateTimePopupTest, AnEmptyDateDropsDownOnTodayAndKeepsItWhenCancelled) {
    DropWith<TUiCalendar>([](TUiCalendar* calendar) {
        // The edit holds no date, so the calendar opens on the hooked today.
        EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
        EXPECT_TRUE(calendar->IsPopup);
        PostKey(GetFocus(), VK_ESCAPE);
    });
    EXPECT_EQ(edit->GetDate(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(events, "drop close ");
}

// Today outside the range: the empty edit starts on the nearest limit, and the button still opens
// the calendar.
TEST_F(DateTimePopupTest, AnEmptyDateWhoseTodayIsOutsideTheRangeDropsDownOnTheNearestLimit) {
    const struct {
        TDateTime min, max;
    } ranges[] = {{EncodeDate(2010, 6, 20), 0}, {0, EncodeDate(2010, 6, 1)}};
    for (const auto& range : ranges) {
        // Clear empties the edit. Both bounds are set on every pass, so the first case's minimum
        // goes back to zero in the second.
        edit->Clear();
        edit->SetMinDate(range.min);
        edit->SetMaxDate(range.max);
        const TDateTime limit = range.min != 0 ? range.min : range.max;
        events.clear();
        DropWith<TUiCalendar>([&](TUiCalendar* calendar) {
            EXPECT_EQ(calendar->Date(), limit);
            PostKey(GetFocus(), VK_ESCAPE);
        });
        EXPECT_EQ(edit->GetDate(), limit);
        EXPECT_EQ(events, "drop close ");
    }
}

TEST_F(DateTimePopupTest, AClickedDayIsTakenAndClearEmptiesTheEdit) {
    edit->SetMinDate(EncodeDate(2010, 6, 10));
    edit->SetDate(EncodeDate(2010, 6, 12));
    DropWith<TUiCalendar>([](TUiCalendar* calendar) {
        EXPECT_EQ(calendar->MinDate(), EncodeDate(2010, 6, 10));
        // 24 June lies inside the minimum set above, so clicking its cell picks that day.
        ClickOn(calendar, CellOf(calendar, EncodeDate(2010, 6, 24)));
    });
    EXPECT_EQ(edit->GetDate(), EncodeDate(2010, 6, 24));
    // The text uses the short date format, "ddddd".
    EXPECT_EQ(edit->GetText(), FormatDateTime("ddddd", EncodeDate(2010, 6, 24)));
    DropWith<TUiCalendar>([](TUiCalendar* calendar) {
        TUiCalendarAreas areas;
        calendar->CalcAreas(areas);
        ClickOn(calendar, Middle(areas[caClearButton]));
    });
    // After Clear the edit reads date 0 and empty text.
    EXPECT_EQ(edit->GetDate(), 0);
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(DateTimePopupTest, TheTimePickerSetsTheTimeWithItsSetButton) {
    edit->SetTime(EncodeTime(10, 20, 0, 0));
    DropWith<TUiTimePicker>([](TUiTimePicker* picker) {
        EXPECT_EQ(picker->Time(), EncodeTime(10, 20, 0, 0));
        EXPECT_TRUE(picker->ShowSetButton());
        // ChangeToPM moves 10:20 to 22:20, and the edit takes it only through the Set button.
        picker->ChangeToPM();
        ClickOn(picker, Middle(picker->SetRect()));
    });
    EXPECT_EQ(edit->GetTime(), EncodeTime(22, 20, 0, 0));
    DropWith<TUiTimePicker>([](TUiTimePicker* picker) {
        picker->ChangeToAM();
        PostKey(GetFocus(), VK_ESCAPE);
    });
    EXPECT_EQ(edit->GetTime(), EncodeTime(22, 20, 0, 0)) << "a cancel keeps the time";
}

// The calendar's month change runs the edit's handler while the calendar is still dropped down;
// a handler that frees the edit frees the drop-down with it, which ends there as cancelled and
// leaves everything freed alone.
TEST_F(DateTimePopupTest, AnEditFreedWhileItsCalendarIsUpIsLeftAlone) {
    // A guarded edit: its reads and writes after it is freed are counted by the guard below.
    edit = new TGuarded<TUiDateTimeEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 40, 120, 21);
    edit->SetDate(EncodeDate(2010, 6, 15));
    edit->OnDropDown = [this](TObject*) { events += "drop "; };
    edit->OnCloseUp = [this](TObject*) { events += "close "; };
    // `armed` is set only inside the step, once the calendar is up, so the Page Down view change
    // is the one that frees the edit.
    bool armed = false;
    // Bound to the calendar too: it is done with the test before the edit goes.
    edit->OnViewDateChange = [this, &armed](TObject*, TDateTime) {
        // std::exchange nulls the field before Free, so the test sees the edit gone.
        if (armed) std::exchange(edit, nullptr)->Free();
    };
    TFreedObjectGuard guard;
    {
        TFreedMemoryWatch watch;
        DropWith<TUiCalendar>([&](TUiCalendar*) {
            armed = true;
            PostKey(GetFocus(), VK_NEXT);
        });
        EXPECT_TRUE(watch.Untouched()) << "something wrote into freed memory";
    }
    EXPECT_EQ(edit, nullptr);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed edit";
    // Only "drop ": the freed edit fires no OnCloseUp.
    EXPECT_EQ(events, "drop ");
}

TEST_F(DateTimePopupTest, AReadOnlyEditOpensNothing) {
    edit->SetReadOnly(true);
    Focus(edit);
    Key(edit, VK_DOWN, true);
    EXPECT_EQ(events, "");
    // Checked at once, without pumping messages, right after Alt+Down.
    EXPECT_EQ(PoppedUp<TUiCalendar>(), nullptr);
}

}  // namespace
