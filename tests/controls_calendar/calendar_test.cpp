// The month calendar: keys and clicks that pick days, the range, Today and Clear, the view and
// its grid, the arrows' accelerating repeat, handlers that free it, and its looks.
#include "UiCalendar.h"
#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "UiTimePicker.h"
#include "../controls_edits/edit_fixture.h"
#include "freed_object_guard.h"
#include "cl_filer.h"
#include "cl_hooks.h"
#include "cl_streams.h"
#include "cl_locale.h"

#include <functional>
#include <vector>

namespace {

// Each test uses one calendar on the form, at (10, 10), with Monday as the first day. OnChange and
// OnClick are counted in changes and clicks. The clock and the locale formats are fixed during
// SetUp so that dates, grids and messages come out the same on every machine.
class CalendarTest : public EditFormTest {
protected:
    void SetUp() override {
        SetDefaultLocaleFormats();
        // The calendar's clock reads CalendarClock. The tests below expect it to fall on 15 June
        // 2010.
        Hooks().Now = [] { return CalendarClock; };
        // The clock and the formats are set before the base SetUp and before the calendar exists,
        // because a new calendar starts on today's date.
        EditFormTest::SetUp();
        calendar = new TUiCalendar(form);
        calendar->SetParent(form);
        calendar->SetLeft(10);
        calendar->SetTop(10);
        // Monday replaces the locale's first day, which is the default, so that the grid positions
        // used below do not depend on the machine.
        calendar->SetFirstDayOfWeek(fdowMonday);
        calendar->OnChange = [this](TObject*) { ++changes; };
        calendar->OnClick = [this](TObject*) { ++clicks; };
        // Pumping lets the window be created and laid out before a test reads its areas or
        // hit-tests.
        Pump();
    }
    void TearDown() override {
        // The teardown runs in the reverse order of SetUp: the base class first, then the clock
        // hook and the locale formats are put back.
        EditFormTest::TearDown();
        Hooks().Now = nullptr;
        InitLocaleFormats();
    }
    // CalcAreas fills the rectangles of every area in client coordinates. Only the one asked for
    // is returned.
    TRect Area(TUiCalendarArea area) {
        TUiCalendarAreas areas;
        calendar->CalcAreas(areas);
        return areas[area];
    }
    // A client point inside the day cell of `date`.
    TPoint CellOf(TDateTime date) {
        // The day area is scanned on a 3-pixel grid, starting 2 pixels inside. The first point
        // that HitTest maps to the date is returned. If no point matches, a failure is recorded
        // and (0, 0) is returned, so the test can go on and report the rest.
        const TRect days = Area(caDays);
        for (int y = days.Top + 2; y < days.Bottom; y += 3)
            for (int x = days.Left + 2; x < days.Right; x += 3)
                if (calendar->HitTest(x, y) == date) return TPoint(x, y);
        ADD_FAILURE() << "no cell for " << DateToStr(date).c_str();
        return TPoint(0, 0);
    }
    // The colour the screen shows at a client point, once pending messages have run.
    TColor ShownColourAt(TPoint at) {
        Pump();
        // The shot covers the whole window, border included. Client coordinates are therefore
        // shifted by the client origin's offset from the window's corner. For example, an origin 2
        // pixels inside the corner maps client (5, 5) to (7, 7) in the shot.
        const WindowShot shot(calendar);
        const TPoint origin = calendar->ClientOrigin();
        RECT window;
        GetWindowRect(calendar->Handle(), &window);
        return shot.At(origin.X - window.left + at.X, origin.Y - window.top + at.Y);
    }
    static TPoint Middle(const TRect& r) {
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    // The mouse moves over the point (as the system tells with WM_NCHITTEST) and presses.
    void Press(TPoint at) {
        // WM_NCHITTEST takes screen coordinates, so the point is converted first. The button
        // message that follows takes client coordinates.
        POINT screen = {at.X, at.Y};
        ClientToScreen(calendar->Handle(), &screen);
        calendar->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        SendMessageA(calendar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
    }
    void Release(TPoint at) {
        // The release is sent synchronously, and the pump afterwards runs whatever it left queued
        // before the test checks the result.
        SendMessageA(calendar->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
        Pump();
    }
    void ClickAt(TPoint at) {
        Press(at);
        Release(at);
    }
    TUiCalendar* calendar = nullptr;
    int changes = 0;
    int clicks = 0;
};

// A calendar fresh from its constructor, without the fixture's settings: Monday is not set here,
// so the first day is still fdowLocale.
TEST_F(CalendarTest, ANewCalendarHasTheDocumentedSettings) {
    auto* c = new TUiCalendar(form);
    EXPECT_EQ(c->ButtonColor(), clBtnFace);
    EXPECT_EQ(c->ButtonFontColor(), clWindowText);
    EXPECT_EQ(c->CaptionClearBtn(), "");
    EXPECT_EQ(c->CaptionTodayBtn(), "");
    // Even the default date comes from the fixture's clock.
    EXPECT_EQ(c->Date(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(c->MinDate(), 0);
    EXPECT_EQ(c->MaxDate(), 0);
    EXPECT_EQ(c->FirstDayOfWeek(), fdowLocale);
    EXPECT_EQ(c->Elements(), (TUiCalendarElements{ceYear, ceMonth, ceArrows, ceDaysOfWeek,
                                                  ceFillDays, ceTodayButton, ceClearButton}));
    EXPECT_TRUE(c->ShowDays());
    EXPECT_TRUE(c->ThemeAware());
    EXPECT_EQ(c->Color(), clWindow);
    EXPECT_EQ(c->FlatColorAdjustment(), 0);
    EXPECT_EQ(c->BorderOuter(), fsLowered);
    EXPECT_TRUE(c->TabStop());
    EXPECT_TRUE(c->AutoSize());
    EXPECT_TRUE(c->DoubleBuffered());
    const TColor colours[] = {clWindowText, clBtnShadow, clWindowText, clBtnShadow,
                              clHighlight,  clHighlightText, clMaroon};
    // The seven colour slots 0 to 6 are checked against their defaults in order. Slot 7 is
    // expected to hold clNone.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c->CalendarColors()->GetColor(i), colours[i]) << i;
    EXPECT_EQ(c->CalendarColors()->GetColor(7), clNone);
    EXPECT_FALSE(c->ControlStyle.count(csAcceptsControls));
    EXPECT_TRUE(c->ControlStyle.count(csReflector));
}

TEST_F(CalendarTest, StartsOnTodayWithItsMonthInView) {
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 6, 1));
    // June 2010 begins on a Tuesday: the grid starts on Monday 31 May.
    EXPECT_EQ(calendar->FirstGridDate(), EncodeDate(2010, 5, 31));
}

// The cases cross month and year bounds. Left from 1 June gives 31 May, and Right from 31 December
// gives 1 January. Up and Down move by 7 days. Home and End go to the month's first and last day,
// with 29 February in leap year 2012. Page Up and Page Down move one month and clamp the day: 31
// March becomes 28 February, and so does 31 January.
TEST_F(CalendarTest, KeysMoveTheSelectedDay) {
    const struct {
        UINT key;
        TDateTime from, to;
    } cases[] = {
        {VK_LEFT, EncodeDate(2010, 6, 1), EncodeDate(2010, 5, 31)},
        {VK_RIGHT, EncodeDate(2010, 12, 31), EncodeDate(2011, 1, 1)},
        {VK_UP, EncodeDate(2010, 6, 3), EncodeDate(2010, 5, 27)},
        {VK_DOWN, EncodeDate(2010, 6, 28), EncodeDate(2010, 7, 5)},
        {VK_HOME, EncodeDate(2010, 6, 15), EncodeDate(2010, 6, 1)},
        {VK_END, EncodeDate(2012, 2, 3), EncodeDate(2012, 2, 29)},
        {VK_PRIOR, EncodeDate(2010, 3, 31), EncodeDate(2010, 2, 28)},
        {VK_NEXT, EncodeDate(2010, 1, 31), EncodeDate(2010, 2, 28)},
    };
    // The focus sends the key messages to the calendar.
    Focus(calendar);
    for (const auto& c : cases) {
        calendar->SetDateProperty(c.from);
        Key(calendar, c.key);
        EXPECT_EQ(calendar->Date(), c.to) << "key " << c.key;
        // The view date is always the first of a month, so only the months are compared.
        int y, m, d, vy, vm, vd;
        DecodeDate(c.to, y, m, d);
        DecodeDate(calendar->ViewDate(), vy, vm, vd);
        EXPECT_EQ(vm, m) << "the new day's month is in view";
    }
    calendar->Clear();
    Key(calendar, VK_RIGHT);
    // With no date, the step starts from today, 15 June, so Right gives the 16th.
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 16)) << "a cleared calendar steps from today";
}

// The range is 10 June to 20 July. A key that would leave the range is dropped without OnChange,
// but the property writers raise EUiCalendarError.
TEST_F(CalendarTest, TheRangeRefusesQuietlyFromKeysAndLoudlyFromTheWriters) {
    calendar->SetMinDate(EncodeDate(2010, 6, 10));
    calendar->SetMaxDate(EncodeDate(2010, 7, 20));
    calendar->SetDateProperty(EncodeDate(2010, 6, 10));
    Focus(calendar);
    changes = 0;
    Key(calendar, VK_LEFT);
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 10));
    EXPECT_EQ(changes, 0);
    try {
        calendar->SetDateProperty(EncodeDate(2010, 7, 21));
        FAIL() << "no error";
    } catch (const EUiCalendarError& e) {
        // The date in the message is in the default locale format that SetUp installs.
        EXPECT_EQ(e.Message(), "Date exceeds maximum of 7/20/2010");
    }
    EXPECT_THROW(calendar->SetDateProperty(EncodeDate(2010, 6, 9)), EUiCalendarError);
    // A minimum above the current maximum, or a maximum below the current minimum, is refused in
    // the same way as an out-of-range date.
    EXPECT_THROW(calendar->SetMinDate(EncodeDate(2010, 8, 1)), EUiCalendarError);
    EXPECT_THROW(calendar->SetMaxDate(EncodeDate(2010, 6, 1)), EUiCalendarError);
    calendar->SetMinDate(EncodeDate(2010, 6, 20));
    // Raising the minimum past the current date, 10 June, moves the date to 20 June instead of
    // raising.
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 20)) << "a raised minimum moves the date";
    calendar->SetViewDate(EncodeDate(2010, 9, 1));
    // A view of September lies past the July maximum. It is refused, and June stays in view.
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 6, 1)) << "months past the range stay out";
}

// A new limit moves the date as the Date writer would: one change, and a view change only
// when the month changes.
TEST_F(CalendarTest, ANewLimitMovesTheDateLikeAnyOtherSetting) {
    calendar->SetDateProperty(EncodeDate(2010, 6, 10));
    std::vector<TDateTime> views;
    calendar->OnViewDateChange = [&](TObject*, TDateTime view) { views.push_back(view); };
    changes = 0;
    // The date moves from 10 to 20 June: one OnChange, but no OnViewDateChange, since June stays
    // in view.
    calendar->SetMinDate(EncodeDate(2010, 6, 20));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 20));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(views.empty()) << "the month in view stays";
    // The maximum is set first so that the 5 July minimum stays below it. Otherwise SetMinDate
    // would raise, as in the range test. The move to 5 July then gives the second change and a
    // single view event for 1 July.
    calendar->SetMaxDate(EncodeDate(2010, 7, 31));
    calendar->SetMinDate(EncodeDate(2010, 7, 5));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 7, 5));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(views, std::vector<TDateTime>{EncodeDate(2010, 7, 1)});
}

TEST_F(CalendarTest, TodayAndClearIgnoreTheRangeAndCanBeVetoed) {
    // The raised minimum first moves the date to 1 July, and the counter is reset after that.
    calendar->SetMinDate(EncodeDate(2010, 7, 1));
    ASSERT_EQ(calendar->Date(), EncodeDate(2010, 7, 1));
    changes = 0;
    // Today brings back 15 June even though it is below the minimum. Clear then empties the date,
    // and each gives one OnChange.
    calendar->Today();
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    calendar->Clear();
    EXPECT_TRUE(calendar->IsClear());
    EXPECT_EQ(changes, 2);
    // The handler vetoes by setting allow to false, so the date stays cleared.
    calendar->OnToday = [](TObject*, bool& allow) { allow = false; };
    calendar->Today();
    EXPECT_TRUE(calendar->IsClear());
}

TEST_F(CalendarTest, ClickingADayPicksItAndBringsItsMonthIntoView) {
    // A click on 23 June selects it and fires OnClick once.
    ClickAt(CellOf(EncodeDate(2010, 6, 23)));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 23));
    EXPECT_EQ(clicks, 1);
    // A grey day of the next month.
    ClickAt(CellOf(EncodeDate(2010, 7, 2)));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 7, 2));
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 7, 1));
    EXPECT_EQ(clicks, 2);
}

// A click focuses a calendar on a form, not one shown in a popup.
TEST_F(CalendarTest, AClickFocusesTheCalendarUnlessItIsAPopup) {
    // The spinner holds the focus before each click, so the check shows whether the click moved
    // the focus.
    auto* other = Add<TUiSpinner>(200, 10, 60, 21);
    for (const bool popup : {false, true}) {
        // IsPopup is a plain field set directly. The popup pass clicks the 22nd, and the final
        // date check shows that the click still picked the day.
        calendar->IsPopup = popup;
        Focus(other);
        ClickAt(CellOf(EncodeDate(2010, 6, popup ? 22 : 23)));
        EXPECT_EQ(calendar->Focused(), !popup) << popup;
    }
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 22));
}

// A calendar or a time picker on a window that is no form takes the focus when it is pressed,
// as on a form.
TEST_F(CalendarTest, APressFocusesAPanelHostedOutsideAForm) {
    // Both controls are created without an owner and are hung on the form's window only by handle,
    // through SetParentWindow. Each one is therefore freed by hand at the end of its pass.
    for (TWinControl* hosted :
         std::initializer_list<TWinControl*>{new TUiCalendar(nullptr), new TUiTimePicker(nullptr)}) {
        SCOPED_TRACE(hosted->ClassName().c_str());
        hosted->SetLeft(200);
        hosted->SetTop(10);
        hosted->SetParentWindow(form->Handle());
        // The handle is created now, so the check that it lacks the focus runs before the press.
        hosted->HandleNeeded();
        ASSERT_NE(GetFocus(), hosted->Handle());
        // The point is three pixels in from the bottom-right corner, in client coordinates.
        const LPARAM corner = MAKELPARAM(hosted->Width() - 3, hosted->Height() - 3);
        SendMessageA(hosted->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, corner);
        SendMessageA(hosted->Handle(), WM_LBUTTONUP, 0, corner);
        EXPECT_EQ(GetFocus(), hosted->Handle());
        hosted->Free();
    }
}

// A day of another month whose OnChange clears the date brings no month into view.
TEST_F(CalendarTest, AClickWhoseChangeClearsTheDateKeepsTheView) {
    // Clear itself raises OnChange, as the Today-and-Clear test counts. The IsClear check keeps
    // the handler from clearing again inside its own call.
    calendar->OnChange = [this](TObject*) {
        if (!calendar->IsClear()) calendar->Clear();
    };
    ClickAt(CellOf(EncodeDate(2010, 7, 2)));
    EXPECT_TRUE(calendar->IsClear());
    // The click picked 2 July, but the handler cleared the date, so no July view follows and June
    // stays.
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 6, 1));
}

TEST_F(CalendarTest, ADayOutsideTheRangeSelectsNothingAndFiresNoClick) {
    // 25 June lies past the 20 June maximum. The press on it changes nothing: no OnChange and no
    // OnClick.
    calendar->SetMaxDate(EncodeDate(2010, 6, 20));
    changes = 0;
    ClickAt(CellOf(EncodeDate(2010, 6, 25)));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CalendarTest, TheButtonsClearAndGoToToday) {
    // Each of the two buttons counts as a click. The Clear button also sets ClearClicked.
    ClickAt(Middle(Area(caClearButton)));
    EXPECT_TRUE(calendar->IsClear());
    EXPECT_TRUE(calendar->ClearClicked);
    EXPECT_EQ(clicks, 1);
    ClickAt(Middle(Area(caTodayButton)));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(clicks, 2);
}

// A handler of the calendar's own events (the day or the month changing under a key or a click,
// Clear and Today asking) may free it: nothing of it is touched afterwards.
TEST_F(CalendarTest, AHandlerThatFreesTheCalendarLeavesItAlone) {
    // Each case puts a new guarded calendar on the form and hooks one event to free it. It then
    // drives the event with raw messages, and expects exactly one free and no access afterwards.
    enum TFreeingEvent { feChange, feViewChange, feClear, feToday };
    const struct {
        const char* name;
        TFreeingEvent event;
        // A zero key means the case clicks at the point that `at` gives.
        UINT key;  // 0: a click at `at`
        std::function<TPoint()> at;
    } cases[] = {
        {"Right's new day", feChange, VK_RIGHT, nullptr},
        {"Page Down's new month", feViewChange, VK_NEXT, nullptr},
        {"a pressed day", feChange, 0, [this] { return CellOf(EncodeDate(2010, 6, 23)); }},
        {"a clicked day of the next month", feViewChange, 0,
         [this] { return CellOf(EncodeDate(2010, 7, 2)); }},
        {"Clear's change", feChange, 0, [this] { return Middle(Area(caClearButton)); }},
        {"Clear asking", feClear, 0, [this] { return Middle(Area(caClearButton)); }},
        {"Today asking", feToday, 0, [this] { return Middle(Area(caTodayButton)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's own calendar stays on the form. The pointer is replaced here and is nulled
        // by the handler.
        calendar = new TGuarded<TUiCalendar>(form);
        calendar->SetParent(form);
        calendar->SetFirstDayOfWeek(fdowMonday);
        Pump();
        // The handle is kept in a local because the handler sets `calendar` to null. The fixture's
        // Press and Release read that pointer, so the messages are sent by hand instead.
        const HWND window = calendar->Handle();
        // The point is worked out now, while the calendar is alive, because CellOf and Area both
        // read it.
        const TPoint at = c.at ? c.at() : TPoint(0, 0);
        // Bound to the calendar: it is done with the test before the calendar goes.
        const auto freeCalendar = [this] { std::exchange(calendar, nullptr)->Free(); };
        switch (c.event) {
        case feChange: calendar->OnChange = [=](TObject*) { freeCalendar(); }; break;
        case feViewChange:
            calendar->OnViewDateChange = [=](TObject*, TDateTime) { freeCalendar(); };
            break;
        case feClear: calendar->OnClear = [=](TObject*, bool&) { freeCalendar(); }; break;
        case feToday: calendar->OnToday = [=](TObject*, bool&) { freeCalendar(); }; break;
        }
        // The guard is made only after setup, so only what happens while the events run is
        // counted.
        TFreedObjectGuard guard;
        if (c.key) {
            // lParam 1 gives a repeat count of one. From 15 June, Right gives a new day, and Page
            // Down gives a new month in view.
            SendMessageA(window, WM_KEYDOWN, c.key, 1);
        } else {
            POINT screen = {at.X, at.Y};
            ClientToScreen(window, &screen);
            SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
            SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
        }
        // Pumping lets any work left queued by the messages also run under the guard.
        Pump();
        EXPECT_EQ(calendar, nullptr) << "the handler did not run";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed calendar";
    }
}

TEST_F(CalendarTest, ButtonAcceleratorsWorkWithoutTheButtonsShown) {
    // The button elements are dropped, but the ampersands in the captions still mark c and t as
    // accelerators.
    calendar->SetElements({ceYear, ceMonth, ceArrows, ceDaysOfWeek});
    calendar->SetCaptionClearBtn("&Clear");
    calendar->SetCaptionTodayBtn("&Today");
    // A handled accelerator returns 1: c clears the date, and t brings back 15 June.
    EXPECT_EQ(calendar->Perform(CM_DIALOGCHAR, 'c', 0), 1);
    EXPECT_TRUE(calendar->IsClear());
    EXPECT_EQ(calendar->Perform(CM_DIALOGCHAR, 't', 0), 1);
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    EXPECT_EQ(calendar->Perform(CM_DIALOGCHAR, 'x', 0), 0) << "no button's accelerator";
    calendar->SetEnabled(false);
    // A disabled calendar returns 0 and does nothing, so the date set by t stays.
    EXPECT_EQ(calendar->Perform(CM_DIALOGCHAR, 'c', 0), 0) << "a disabled calendar";
    EXPECT_FALSE(calendar->IsClear());
}

TEST_F(CalendarTest, WithoutTheDaysTheCalendarCanBeMadeNarrower) {
    // With the days hidden and AutoSize off, a width 60 pixels below the natural one is kept.
    calendar->SetShowDays(false);
    calendar->SetAutoSize(false);
    const int wide = calendar->Width();
    calendar->SetWidth(wide - 60);
    EXPECT_EQ(calendar->Width(), wide - 60);
    calendar->SetShowDays(true);
    // With the days shown, a width of 40 is refused, and the calendar stays wider.
    calendar->SetWidth(40);
    EXPECT_GT(calendar->Width(), 40) << "the days keep their room";
}

TEST_F(CalendarTest, WithoutTheDaysTheOwnMinimumWidthIsKeptAndHandedOn) {
    calendar->SetShowDays(false);
    calendar->SetAutoSize(false);
    calendar->Constraints()->SetMinWidth(200);
    // The -1 tells apart a handler that was never called.
    int handedMinWidth = -1;
    calendar->OnConstrainedResize = [&](TObject*, int& minWidth, int&, int&, int&) {
        handedMinWidth = minWidth;
    };
    // The constraint's own minimum of 200 is passed to OnConstrainedResize and wins over the
    // requested 50.
    calendar->SetWidth(50);
    EXPECT_EQ(handedMinWidth, 200);
    EXPECT_EQ(calendar->Width(), 200);
}

TEST_F(CalendarTest, AHeldArrowStepsFasterAndFaster) {
    const TPoint arrow = Middle(Area(caRightArrow));
    // The press itself steps the view once, from June to July.
    Press(arrow);
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 7, 1)) << "one step on the press";
    // WM_TIMER is performed directly, so the number of ticks, and not real time, decides the
    // steps. Steps on ticks 5, 10, 15 and 20 move July four months on, to November.
    for (int tick = 1; tick <= 20; ++tick) calendar->Perform(WM_TIMER, 0, 0);
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 11, 1)) << "and on ticks 5, 10, 15, 20";
    // Ticks 21 to 199 are not checked one by one. Only the view reached after them is kept.
    for (int tick = 21; tick <= 199; ++tick) calendar->Perform(WM_TIMER, 0, 0);
    const TDateTime view = calendar->ViewDate();
    calendar->Perform(WM_TIMER, 0, 0);  // tick 200
    calendar->Perform(WM_TIMER, 0, 0);  // tick 201
    EXPECT_EQ(calendar->ViewDate(), IncMonth(view, 2)) << "every tick from 200 on";
    Release(arrow);
    // After the release, a further tick leaves the view where it was.
    calendar->Perform(WM_TIMER, 0, 0);
    EXPECT_EQ(calendar->ViewDate(), IncMonth(view, 2)) << "the release stops it";
}

// A held arrow whose release will not reach the calendar stops where the calendar loses the
// mouse, also where the press's own step opened a modal box.
TEST_F(CalendarTest, AHeldArrowStopsWhenTheCalendarLosesTheMouse) {
    const struct {
        const char* what;
        std::function<void(TUiCalendar*)> lose;
    } ways[] = {
        {"another window takes the capture",
         [](TUiCalendar* c) { SetCapture(c->Parent()->Handle()); }},
        {"the system's cancel mode",
         [](TUiCalendar* c) { SendMessageA(c->Handle(), WM_CANCELMODE, 0, 0); }},
        {"another control is pressed",
         [](TUiCalendar* c) { c->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(c->Parent())); }},
        {"a modal box opens", [](TUiCalendar*) { OpenAModalBox(); }},
        {"the press's step opens a modal box", nullptr},
    };
    // Each way presses the same arrow. The view is read after the loss, and 25 ticks cover several
    // step points, so any repeat left running would move it.
    const TPoint arrow = Middle(Area(caRightArrow));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        if (!way.lose) {
            // In the last way there is no loss after the press. The handler opens the modal box
            // from within the press's own first step. It is removed right after the press, so
            // later ticks and passes open no more boxes.
            calendar->OnViewDateChange = [](TObject*, TDateTime) { OpenAModalBox(); };
        }
        Press(arrow);
        calendar->OnViewDateChange = nullptr;
        if (way.lose) {
            // The press must have captured the mouse, so that taking the capture away is a real
            // loss.
            ASSERT_EQ(GetCapture(), calendar->Handle());
            way.lose(calendar);
        }
        Pump();
        const TDateTime view = calendar->ViewDate();
        for (int tick = 1; tick <= 25; ++tick) calendar->Perform(WM_TIMER, 0, 0);
        EXPECT_EQ(calendar->ViewDate(), view) << "no more steps";
        // Any capture is released so that the next pass starts clean.
        ReleaseCapture();
    }
}

// The release ends the press on every path: a click handler that raises hands its error to the
// application, and the button no longer looks pressed under the mouse.
TEST_F(CalendarTest, AReleaseWhoseClickHandlerRaisesStillEndsThePress) {
    const TRect today = Area(caTodayButton);
    auto topLeft = [&] { return ShownColourAt(today.TopLeft()); };
    // The top-left colour of the Today button at rest, to compare with after the click.
    const TColor raised = topLeft();
    std::vector<AnsiString> reported;
    // The application's exception handler collects the messages. It is removed right after the
    // click, so errors in later checks are not swallowed.
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
    calendar->OnClick = [](TObject*) { throw Exception("refused"); };
    ClickAt(Middle(today));
    Application->OnException = nullptr;
    EXPECT_EQ(reported, std::vector<AnsiString>{"refused"});
    // The button shows its raised face again although OnClick raised.
    EXPECT_EQ(topLeft(), raised);
    ReleaseCapture();
}

TEST_F(CalendarTest, TheYearOpensASpinnerThatStepsTheViewWithinTheRange) {
    // The maximum, 10 March 2011, sets the spinner's top year and later stops the step.
    calendar->SetMaxDate(EncodeDate(2011, 3, 10));
    Focus(calendar);
    const TRect header = Area(caYear);
    // The click lands three quarters across the header, right of its middle, where the spinner
    // then covers the year.
    ClickAt(TPoint(header.Left + header.Width() * 3 / 4, (header.Top + header.Bottom) / 2));
    ASSERT_EQ(calendar->ControlCount(), 1);
    auto* spinner = dynamic_cast<TUiYearSpinner*>(calendar->Controls(0));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(IsWindowVisible(spinner->Handle()));
    EXPECT_EQ(spinner->Value(), 2010);
    EXPECT_EQ(spinner->Max(), 2011);
    EXPECT_TRUE(spinner->CheckRange());
    // Over the year: from a space and a button left of the month's end, the year between two
    // spaces and two buttons wide, one pixel taller than the header at each end.
    TCanvas* canvas = calendar->Canvas();
    canvas->Font()->Assign(calendar->Font());
    // With the font's space width and the spinner's button width, the expected rectangle starts
    // one button and one space left of the month's right end. It spans two spaces, the text "2010"
    // and two buttons, and goes one pixel past the header at the top and at the bottom.
    const int space = canvas->TextWidth(" "), buttons = spinner->ButtonWidth();
    const int left = Area(caMonth).Right - buttons - space;
    EXPECT_EQ(spinner->BoundsRect(),
              TRect(left, header.Top - 1,
                    left + 2 * space + canvas->TextWidth("2010") + 2 * buttons, header.Bottom + 1));
    // The increment is called directly. A step to 2011 would bring June 2011 past the maximum, so
    // the view stops at the maximum's month, March 2011.
    spinner->OnIncrement(spinner, 1);
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2011, 3, 1)) << "held at the maximum's month";
    Key(spinner, VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(spinner->Handle()));
}

// A panel that takes every child key it is asked about, and remembers them.
class TKeyTakingPanel : public TPanel {
public:
    explicit TKeyTakingPanel(TComponent* owner) : TPanel(owner) {}
    std::vector<WPARAM> asked;
    // Every CM_CHILDKEY is recorded and answered with 1, meaning the panel took the key. The
    // message is not passed on, and all other messages go to TPanel.
    void Dispatch(TMessage& message) override {
        if (message.Msg == CM_CHILDKEY) {
            asked.push_back(message.WParam);
            message.Result = 1;
            return;
        }
        TPanel::Dispatch(message);
    }
};

TEST_F(CalendarTest, TheYearSpinnerTakesCAsAnOrdinaryKey) {
    auto* panel = new TKeyTakingPanel(form);
    panel->SetParent(form);
    auto* spinner = new TUiYearSpinner(form);
    spinner->SetParent(panel);
    spinner->Show();
    // Key 0x43 returns 0 and is never offered to the panel. Key 0x44 is offered, taken and
    // answered with 1, so only 0x44 is recorded.
    EXPECT_EQ(spinner->Perform(CN_KEYDOWN, 0x43, 0), 0);
    EXPECT_EQ(spinner->Perform(CN_KEYDOWN, 0x44, 0), 1) << "other keys as before";
    EXPECT_EQ(panel->asked, (std::vector<WPARAM>{0x44}));
}

TEST_F(CalendarTest, TheYearSpinnerKeepsTabAndClosesOnEnterOrLeaving) {
    auto* other = Add<TUiSpinner>(200, 10, 60, 21);
    Focus(calendar);
    const TRect header = Area(caYear);
    const TPoint year(header.Left + header.Width() * 3 / 4, (header.Top + header.Bottom) / 2);
    ClickAt(year);
    auto* spinner = dynamic_cast<TUiYearSpinner*>(calendar->Controls(0));
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(IsWindowVisible(spinner->Handle()));
    EXPECT_TRUE(spinner->Focused()) << "the spinner takes the keys";
    // Tab, which would normally move the focus on, stays in the spinner.
    Key(spinner, VK_TAB);

    EXPECT_TRUE(IsWindowVisible(spinner->Handle())) << "Tab stays in the spinner";
    EXPECT_TRUE(spinner->Focused());
    // Enter hides the spinner and hands the focus back to the calendar.
    Key(spinner, VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(spinner->Handle()));
    EXPECT_TRUE(calendar->Focused()) << "the calendar takes the focus back";
    ClickAt(year);
    ASSERT_TRUE(IsWindowVisible(spinner->Handle()));
    // When the focus moves to another control, the spinner hides without pulling the focus back.
    Focus(other);
    EXPECT_FALSE(IsWindowVisible(spinner->Handle())) << "losing the focus hides it";
    EXPECT_TRUE(other->Focused()) << "and the focus stays where it went";
}

// A hold of the year spinner's button ends where another control takes the mouse, which also
// hides the spinner.
TEST_F(CalendarTest, TheYearSpinnersHoldEndsWhenAnotherControlTakesTheMouse) {
    auto* other = Add<TUiSpinner>(200, 10, 60, 21);
    Focus(calendar);
    const TRect header = Area(caYear);
    ClickAt(TPoint(header.Left + header.Width() * 3 / 4, (header.Top + header.Bottom) / 2));
    auto* spinner = dynamic_cast<TUiYearSpinner*>(calendar->Controls(0));
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(IsWindowVisible(spinner->Handle()));
    // The point is three pixels in from the spinner's right edge, at half its height, on the plus
    // button.
    const TPoint plus(spinner->Width() - 3, spinner->Height() / 2);
    const TPoint screen = spinner->ClientToScreen(plus);
    // The real cursor is placed over the button before the press, so the hold starts with the
    // mouse on it.
    SetCursorPos(screen.X, screen.Y);
    SendMessageA(spinner->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(plus.X, plus.Y));
    ASSERT_EQ(GetCapture(), spinner->Handle());
    // The cancel message names the other control in LParam as the one taking the mouse. It must
    // hide the spinner and end the hold.
    spinner->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(other));
    EXPECT_FALSE(IsWindowVisible(spinner->Handle()));
    const int value = spinner->Value();
    // 700 of pumping gives a repeat that was still running time to step, so the value would
    // change.
    PumpUntil([] { return false; }, 700);
    EXPECT_EQ(spinner->Value(), value) << "no more steps";
    ReleaseCapture();
}

TEST_F(CalendarTest, EnterClicksAndAPressLeftElsewhereDoesNot) {
    Focus(calendar);
    // Enter fires OnClick once and leaves the date, 15 June, where it was.
    Key(calendar, VK_RETURN);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
    // A press without a release already selects the day.
    Press(CellOf(EncodeDate(2010, 6, 23)));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 23)) << "the press picks the day";
    const TPoint away = Middle(Area(caYear));
    POINT screen = {away.X, away.Y};
    ClientToScreen(calendar->Handle(), &screen);
    // The hit test moves the calendar's idea of the mouse to the header before the release. A
    // release there, away from the pressed day, adds no click.
    calendar->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    Release(away);
    EXPECT_EQ(clicks, 1) << "released over the header: no click";
}

// The natural size, from the font's digit and the button captions.
TEST_F(CalendarTest, TheNaturalSizeFollowsTheElementsAndTheFont) {
    calendar->Font()->SetSize(12);
    TCanvas* canvas = calendar->Canvas();
    canvas->Font()->Assign(calendar->Font());
    // The sizes are computed from the width and height of one digit and the two default captions.
    // For example, with cw = 7 each day column is 2*7+5 = 19 wide, and seven columns take 133,
    // plus 4*7 = 28 of margin.
    const int cw = canvas->TextWidth("0"), ch = canvas->TextHeight("0");
    const int today = canvas->TextWidth("Today"), clear = canvas->TextWidth("Clear");
    // Six rows of weeks, each one digit high plus 2 pixels, and one more pixel.
    const int days = 6 * (ch + 2) + 1;
    const struct {
        TUiCalendarElements elements;
        int width, height;
    } cases[] = {
        {{ceYear, ceMonth, ceArrows, ceDaysOfWeek, ceFillDays, ceTodayButton, ceClearButton},
         std::max(7 * (2 * cw + 5), 34 + today + 5 + clear) + 4 * cw,
         4 + ch + 5 + days + ch + 3 + ch + 17},
        {{ceMonth, ceWeekNumbers}, 8 * (2 * cw + 5) + 4 * cw, 4 + ch + 5 + days},
        {{ceTodayButton}, std::max(7 * (2 * cw + 5), 34 + today) + 4 * cw, 4 + days + ch + 17},
        {{ceClearButton}, std::max(7 * (2 * cw + 5), 34 + clear) + 4 * cw, 4 + days + ch + 17},
    };
    for (const auto& c : cases) {
        calendar->SetElements(c.elements);
        EXPECT_EQ(calendar->Width(), c.width);
        EXPECT_EQ(calendar->Height(), c.height);
    }
}

// The areas, laid out from the font's digit, the button captions and the client rectangle
// inside the lowered border.
TEST_F(CalendarTest, TheAreasAreLaidOutFromTheFont) {
    calendar->SetElements({ceYear, ceMonth, ceArrows, ceWeekNumbers, ceDaysOfWeek, ceFillDays,
                           ceTodayButton, ceClearButton});
    calendar->SetAutoSize(false);
    // A 260 by 230 calendar has a client area of 2 to 258 by 2 to 228, just inside its border.
    calendar->SetBounds(10, 10, 260, 230);
    TCanvas* canvas = calendar->Canvas();
    canvas->Font()->Assign(calendar->Font());
    const int cw = canvas->TextWidth("0"), ch = canvas->TextHeight("0");
    const int todayW = canvas->TextWidth("Today"), clearW = canvas->TextWidth("Clear");
    auto centred = [](const TRect& in, int w, int h) {
        const int l = in.Left + (in.Width() - w) / 2, t = in.Top + (in.Height() - h) / 2;
        return TRect(l, t, l + w, t + h);
    };
    TRect r(2, 2, 258, 228);
    // The header is one digit high plus 5. The two arrows are squares of that height at its ends.
    const TRect year(r.Left, r.Top, r.Right, r.Top + ch + 5);
    EXPECT_EQ(Area(caYear), year);
    EXPECT_EQ(Area(caLeftArrow), TRect(year.Left, year.Top, year.Left + ch + 5, year.Bottom));
    EXPECT_EQ(Area(caRightArrow), TRect(year.Right - ch - 5, year.Top, year.Right, year.Bottom));
    r.Top = year.Bottom;
    // The remaining area gets side margins of 2*cw-1 on the left and 2*cw+1 on the right.
    r.Left += 2 * cw - 1;
    r.Right -= 2 * cw + 1;
    // The button strip is ch+18 high at the bottom. It is split where the Today part takes its
    // caption width plus half of what is left after both captions and a 5-pixel gap. Each button,
    // caption plus 17 by ch+7, is centred in its part.
    TRect b(r.Left, r.Bottom - ch - 18, r.Right, r.Bottom);
    TRect todayPart = b;
    todayPart.Right = todayW + (b.Left + b.Right - todayW - clearW - 5) / 2;
    b.Left = todayPart.Right + 5;
    EXPECT_EQ(Area(caTodayButton), centred(todayPart, todayW + 17, ch + 7));
    EXPECT_EQ(Area(caClearButton), centred(b, clearW + 17, ch + 7));
    // The days reach one pixel into the button strip.
    r.Bottom = b.Top + 1;
    // The week-number column is 2*cw+10 wide, left of the day columns.
    TRect weeks(r.Left, r.Top, r.Left + 2 * cw + 10, r.Bottom);
    r.Left += 2 * cw + 10;
    // dayHeight is (height - 2) / 7 in integers. For example, a height of 142 gives 20.
    const int dayWidth = r.Width() / 7, dayHeight = (r.Height() - 7 + 5) / 7;
    EXPECT_EQ(Area(caDaysOfWeek), TRect(r.Left, r.Top, r.Right, r.Top + dayHeight));
    weeks.Top = r.Top + dayHeight;
    EXPECT_EQ(Area(caWeekNumbers), weeks);
    // The day grid starts one day row plus 2 pixels below the top, under the day names.
    r.Top += dayHeight + 2;
    EXPECT_EQ(Area(caDays), r);
    // The first cell of the grid is DayWidth wide and DayHeight high, one pixel above caDays.
    const TDateTime first = calendar->FirstGridDate();
    // HitTest maps the first cell from one pixel above caDays, dayWidth by dayHeight. One pixel to
    // the right is the next day, and one row down is the next week.
    EXPECT_EQ(calendar->HitTest(r.Left, r.Top - 1), first);
    EXPECT_EQ(calendar->HitTest(r.Left + dayWidth - 1, r.Top - 2 + dayHeight), first);
    EXPECT_EQ(calendar->HitTest(r.Left + dayWidth, r.Top - 1), first + 1);
    EXPECT_EQ(calendar->HitTest(r.Left, r.Top - 1 + dayHeight), first + 7);
}

// Plain separators in the Lines colour: under the day names, beside the week numbers and above
// the buttons.
TEST_F(CalendarTest, SeparatorsAreDrawnInTheLinesColour) {
    calendar->SetElements({ceYear, ceMonth, ceArrows, ceWeekNumbers, ceDaysOfWeek, ceFillDays,
                           ceTodayButton, ceClearButton});
    // Slot 3 is set to red, so every separator pixel sampled below must be red.
    calendar->CalendarColors()->SetColor(3, clRed);
    Pump();
    const WindowShot shot(calendar);
    const TRect names = Area(caDaysOfWeek), weeks = Area(caWeekNumbers), days = Area(caDays);
    // underNames is the last pixel row of the day-name area.
    const int underNames = names.Top + names.Height() - 1;
    EXPECT_EQ(shot.At(weeks.Right - 5, underNames), clRed) << "from the week column's line";
    EXPECT_EQ(shot.At(names.Right - 1, underNames), clRed);
    EXPECT_EQ(shot.At(weeks.Right - 5, (days.Top + days.Bottom) / 2), clRed) << "beside the weeks";
    EXPECT_EQ(shot.At((days.Left + days.Right) / 2, days.Bottom - 1), clRed) << "above the buttons";
}

// The ink of a text drawn right-aligned on one line in a cell of the given size.
int InkOf(TFont* font, const AnsiString& text, int width, int height) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, width, height));
    canvas->Font()->Assign(font);
    canvas->Font()->SetColor(clBlack);
    canvas->Brush()->SetStyle(bsClear);
    RECT r = {0, 0, width, height};
    // DT_NOPREFIX draws an ampersand as itself. The text sits on one line, right-aligned and
    // centred vertically, in the cell's size.
    DrawTextA(canvas->Handle(), text.c_str(), text.Length(), &r,
              DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    int ink = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ink += canvas->Pixels(x, y) == ColorToRGB(clBlack);
    return ink;
}

// A day-name cell narrower than the widest short day name shows two letters of the name.
TEST_F(CalendarTest, NarrowDayNameCellsShowTwoLetters) {
    // Slot 2 is set to black so that the ink of the day names can be counted as black pixels.
    calendar->CalendarColors()->SetColor(2, clBlack);
    calendar->SetFirstDayOfWeek(fdowMonday);
    for (const bool wide : {false, true}) {
        calendar->SetAutoSize(false);
        // 147 pixels is too narrow for the whole short name of a day, and 420 is wide enough.
        calendar->SetBounds(10, 10, wide ? 420 : 147, 200);
        Pump();
        const TRect row = Area(caDaysOfWeek);
        const int dayWidth = row.Width() / 7;
        TUiCalendarAreas areas;
        calendar->CalcAreas(areas);
        const int dayHeight = areas[caDaysOfWeek].Height();
        const WindowShot shot(calendar);
        int ink = 0;
        // The count covers one row starting a pixel above the area, dayHeight high, and the first
        // cell's width less 2. This is the box that InkOf reproduces.
        for (int y = row.Top - 1; y < row.Top - 1 + dayHeight; ++y)
            for (int x = row.Left; x < row.Left + dayWidth - 2; ++x)
                ink += shot.At(x, y) == ColorToRGB(clBlack);
        TFont font;
        font.Assign(calendar->Font());
        // The reference font is one size smaller than the calendar's, the size at which the ink is
        // expected to match.
        font.SetSize(calendar->Font()->Size() - 1);
        // Index 2 gives the name the test treats as Monday, the first column under fdowMonday.
        const AnsiString monday = ShortDayNames[2];
        const int two = InkOf(&font, monday.SubString(1, 2), dayWidth - 2, dayHeight);
        const int whole = InkOf(&font, monday, dayWidth - 2, dayHeight);
        // If the two-letter text and the whole name gave the same ink, the test could not tell
        // them apart, so it stops here.
        ASSERT_NE(two, whole);
        EXPECT_EQ(ink, wide ? whole : two) << (wide ? "wide" : "narrow");
    }
}

// The day format colours a cell widened by two pixels; today's day is framed.
TEST_F(CalendarTest, DayFormatsAndTodaysFrameAreDrawn) {
    // The selected day is moved to the 23rd, so its highlight touches none of the cells sampled
    // below.
    calendar->SetDateProperty(EncodeDate(2010, 6, 23));
    calendar->OnGetDayFormat = [](TObject*, TDateTime, uint16_t, uint16_t, uint16_t day,
                                  TColor& back, TColor&, TFontStyles&) {
        // The handler colours any day 9. That includes 9 July, which is also in the June grid, but
        // the test only samples the June cell.
        if (day == 9) back = clYellow;
    };
    auto topLeft = [&](TDateTime date) {
        // Starting inside the cell, the point walks left and up while HitTest still gives the same
        // date, and ends at the cell's top-left pixel.
        TPoint p = CellOf(date);
        while (calendar->HitTest(p.X - 1, p.Y) == date) --p.X;
        while (calendar->HitTest(p.X, p.Y - 1) == date) --p.Y;
        return p;
    };
    Pump();
    const WindowShot shot(calendar);
    const TPoint origin = calendar->ClientOrigin();
    RECT window;
    GetWindowRect(calendar->Handle(), &window);
    // dx and dy turn client points into points of the window shot, as in ShownColourAt.
    const int dx = origin.X - window.left, dy = origin.Y - window.top;
    const TPoint ninth = topLeft(EncodeDate(2010, 6, 9));
    EXPECT_EQ(shot.At(dx + ninth.X + 1, dy + ninth.Y + 1), clYellow);
    const TPoint tenth = topLeft(EncodeDate(2010, 6, 10));
    // The ninth's yellow reaches past its own cell: the pixel just left of the tenth's corner is
    // still yellow. A pixel inside the tenth shows the window colour.
    EXPECT_EQ(shot.At(dx + tenth.X - 1, dy + tenth.Y + 1), clYellow) << "two pixels wider";
    EXPECT_EQ(shot.At(dx + tenth.X + 1, dy + tenth.Y + 1), ColorToRGB(clWindow));
    const TPoint fifteenth = topLeft(EncodeDate(2010, 6, 15));
    // Today, the 15th, is framed in slot 6's default colour, clMaroon, on both its left and its
    // top edge.
    EXPECT_EQ(shot.At(dx + fifteenth.X, dy + fifteenth.Y + 3), ColorToRGB(clMaroon));
    EXPECT_EQ(shot.At(dx + fifteenth.X + 3, dy + fifteenth.Y), ColorToRGB(clMaroon));
}

// The month menu holds the twelve long month names, tagged 1 to 12; a choice moves the view to
// that month of the year in view.
TEST_F(CalendarTest, TheMonthMenuMovesTheViewToTheChosenMonth) {
    TPopupMenu* menu = nullptr;
    // The menu is the first popup menu among the calendar's owned components.
    for (int i = 0; i < calendar->ComponentCount() && !menu; ++i)
        menu = dynamic_cast<TPopupMenu*>(calendar->Components(i));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->Items()->Count(), 12);
    for (int month = 1; month <= 12; ++month) {
        EXPECT_EQ(menu->Items()->Items(month - 1)->Caption(), LongMonthNames[month]);
        EXPECT_EQ(menu->Items()->Items(month - 1)->Tag(), month);
    }
    std::vector<TDateTime> views;
    calendar->OnViewDateChange = [&](TObject*, TDateTime view) { views.push_back(view); };
    // Index 8 holds tag 9, September, and it moves the view to 1 September 2010. Index 0 then
    // brings January. Each choice fires one view event.
    menu->Items()->Items(8)->Click();
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 9, 1));
    menu->Items()->Items(0)->Click();
    EXPECT_EQ(calendar->ViewDate(), EncodeDate(2010, 1, 1));
    EXPECT_EQ(views, (std::vector<TDateTime>{EncodeDate(2010, 9, 1), EncodeDate(2010, 1, 1)}));
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15)) << "the date stays";
}

// A button shows pressed only while it is pressed and the mouse is over it.
TEST_F(CalendarTest, AButtonLooksPressedOnlyWhileTheMouseIsOnIt) {
    const TRect today = Area(caTodayButton);
    auto topLeft = [&] { return ShownColourAt(today.TopLeft()); };
    const TColor raised = topLeft();
    // A press on the Today button changes its top-left pixel from the raised colour.
    Press(Middle(today));
    EXPECT_NE(topLeft(), raised) << "pressed";
    const TPoint away = Middle(Area(caYear));
    POINT screen = {away.X, away.Y};
    ClientToScreen(calendar->Handle(), &screen);
    // The hit test moves the mouse to the header while the button is still held, and the button
    // returns to its raised colour.
    calendar->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(topLeft(), raised) << "the mouse went off the button";
    Release(away);
    // Released away from the button, Today does not act, and the date stays 15 June.
    EXPECT_EQ(calendar->Date(), EncodeDate(2010, 6, 15));
}

// Only clBtnFace itself gives the buttons the system's 3-D border; any other colour, also one
// of the same red, green and blue, borders them in shades of that colour.
TEST_F(CalendarTest, AButtonColourOfTheButtonFacesRgbIsBorderedInItsShades) {
    if (ThemeServices()->GetThemesEnabled()) GTEST_SKIP() << "themed push buttons";
    // This value has clBtnFace's red, green and blue but is not the clBtnFace constant itself.
    const TColor rgb = static_cast<TColor>(ColorToRGB(clBtnFace));
    calendar->SetButtonColor(rgb);
    const TRect today = Area(caTodayButton);
    const TRect box(0, 0, today.Width(), today.Height());
    TBitmap system, shaded;
    for (TBitmap* b : {&system, &shaded}) b->SetSize(box.Width(), box.Height());
    // Both kinds of border are drawn in bitmaps of the button's size. The first pixel that differs
    // is looked for in the two outer columns on each side, at mid-height, so that the sample tells
    // the two apart.
    DrawCtl3DBorder(system.Canvas(), box, false);
    DrawColorButtonBorder(shaded.Canvas(), box, rgb, false);
    TPoint differs(-1, -1);
    for (int i = 0; i < 2 && differs.X < 0; ++i)
        for (const TPoint p : {TPoint(i, box.Height() / 2), TPoint(box.Width() - 1 - i, box.Height() / 2)})
            if (differs.X < 0 && system.Canvas()->Pixels(p.X, p.Y) != shaded.Canvas()->Pixels(p.X, p.Y))
                differs = p;
    ASSERT_GE(differs.X, 0) << "the two borders look alike here";
    Pump();
    const WindowShot shot(calendar);
    const TPoint origin = calendar->ClientOrigin();
    RECT window;
    GetWindowRect(calendar->Handle(), &window);
    // The calendar's Today button must match the shaded border at that pixel.
    EXPECT_EQ(shot.At(origin.X - window.left + today.Left + differs.X,
                      origin.Y - window.top + today.Top + differs.Y),
              shaded.Canvas()->Pixels(differs.X, differs.Y));
}

TEST_F(CalendarTest, TheGridStartsOnTheChosenFirstDayWithSomeOfThePreviousMonth) {
    calendar->SetFirstDayOfWeek(fdowSunday);
    // August 2010 starts on a Sunday. With Sunday first, the grid still shows a whole week of July
    // before it, from the 25th.
    calendar->SetDateProperty(EncodeDate(2010, 8, 10));  // August 2010 begins on a Sunday
    EXPECT_EQ(calendar->FirstGridDate(), EncodeDate(2010, 7, 25));
    // With Monday first, that Sunday takes the last column, and the grid starts on 26 July.
    calendar->SetFirstDayOfWeek(fdowMonday);
    EXPECT_EQ(calendar->FirstGridDate(), EncodeDate(2010, 7, 26));
    auto* windowless = new TUiCalendar(form);
    windowless->SetFirstDayOfWeek(fdowSunday);
    windowless->SetDateProperty(EncodeDate(2010, 8, 10));
    EXPECT_FALSE(windowless->HandleAllocated());
    // FirstGridDate works from the chosen day alone, before any window exists.
    EXPECT_EQ(windowless->FirstGridDate(), EncodeDate(2010, 7, 25)) << "a chosen day needs no window";
}

TEST_F(CalendarTest, BoldDaysAndWeekNumbersComeFromTheEvents) {
    std::vector<int> months;
    // Each call records its month. One repaint asks first for June, the month in view, and then
    // for May and July, whose days fill the grid.
    calendar->OnGetBoldDays = [&](TObject*, uint16_t, uint16_t month, uint32_t& mask) {
        months.push_back(month);
        // Day n sets bit n-1, so 1, 15 and 31 give bits 0, 14 and 30. Days 0 and 32 fall outside a
        // month and add nothing.
        mask = TUiCalendar::DaysToBitmask({1, 15, 31, 0, 32});
        EXPECT_EQ(mask, 1u | (1u << 14) | (1u << 30));
        // A vector built inside the handler, holding one value, the month. Its bit must be
        // month-1.
        const std::vector<int> held(1, month);  // days a handler works out as it runs
        EXPECT_EQ(TUiCalendar::DaysToBitmask(held), 1u << (month - 1));
    };
    std::vector<int> weeks;
    calendar->SetElements({ceYear, ceMonth, ceArrows, ceWeekNumbers, ceDaysOfWeek, ceFillDays});
    // The handler only records the week numbers it is handed. The six rows from Monday 31 May
    // bring weeks 22 to 27.
    calendar->OnGetWeekNumber = [&](TObject*, TDateTime, int& week) { weeks.push_back(week); };
    calendar->Repaint();
    EXPECT_EQ(months, (std::vector<int>{6, 5, 7})) << "the view month first";
    EXPECT_EQ(weeks, (std::vector<int>{22, 23, 24, 25, 26, 27}));
}

TEST_F(CalendarTest, PropertiesSurviveAStreamRoundTrip) {
    calendar->SetName("Calendar1");
    calendar->SetMinDate(EncodeDate(2010, 1, 1));
    calendar->SetDateProperty(EncodeDate(2010, 2, 3));
    calendar->SetFirstDayOfWeek(fdowSunday);
    calendar->SetCaptionTodayBtn("&Now");
    calendar->SetButtonColor(clYellow);
    TMemoryStream stream;
    // The stream is rewound before the copy reads it.
    WriteComponentToStream(&stream, calendar);
    stream.SetPosition(0);
    auto* copy = new TUiCalendar(form);
    copy->SetName("Calendar2");
    // The copy reads the written properties. The maximum was never set and stays 0.
    ReadComponentFromStream(&stream, copy, form);
    EXPECT_EQ(copy->MinDate(), EncodeDate(2010, 1, 1));
    EXPECT_EQ(copy->MaxDate(), 0);
    EXPECT_EQ(copy->Date(), EncodeDate(2010, 2, 3));
    EXPECT_EQ(copy->FirstDayOfWeek(), fdowSunday);
    EXPECT_EQ(copy->CaptionTodayBtn(), "&Now");
    EXPECT_EQ(copy->ButtonColor(), clYellow);
}

TEST_F(CalendarTest, Looks) {
    calendar->SetElements({ceYear, ceMonth, ceArrows, ceWeekNumbers, ceDaysOfWeek, ceFillDays,
                           ceTodayButton, ceClearButton});
    Pump();
    const WindowShot shot(calendar);
    const TRect header = Area(caYear);
    // The header's fill is sampled 3 pixels in from its top-left corner.
    EXPECT_EQ(shot.At(header.Left + 3, header.Top + 3), ColorToRGB(clBtnFace))
        << "the header is filled with the button colour";
    // The selected day is 15 June, and CellOf finds a point inside its cell.
    const TPoint selected = CellOf(calendar->Date());
    EXPECT_EQ(shot.At(selected.X, selected.Y), ColorToRGB(clHighlight))
        << "the selected day is filled with the selection colour";
}

}  // namespace
