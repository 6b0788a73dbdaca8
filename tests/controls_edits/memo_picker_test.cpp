// The framed memo (caret line and column, its events, wheel scrolling, Enter as Tab, frame)
// and the framed date-time picker (formats, range, calendar colours, frame).
#include <algorithm>
#include <vector>

#include "UiDateTimePicker.h"
#include "UiFrameController.h"
#include "UiMemo.h"
#include "UiRichEdit.h"
#include "UiThemeSrv.h"
#include "edit_fixture.h"
#include "freed_object_guard.h"
#include "stream_checks.h"

namespace {

class MemoTest : public EditFormTest {
protected:
    TUiMemo* AddMemo() {
        auto* memo = Add<TUiMemo>(10, 10, 200, 80);
        memo->SetText("first\r\nsecond line\r\nthird");
        return memo;
    }
    // A focused memo of the given height holding forty lines.
    TUiMemo* AddFocusedMemoOfFortyLines(int height) {
        // Forty lines give the wheel and page tests room to scroll; the height decides how many
        // show at once.
        auto* memo = Add<TUiMemo>(10, 10, 200, height);
        AnsiString text;
        for (int i = 1; i <= 40; ++i) text += "line " + IntToStr(i) + "\r\n";
        memo->SetText(text);
        Focus(memo);
        return memo;
    }
};

TEST_F(MemoTest, CaretLineAndColumnCountFromOne) {
    auto* memo = AddMemo();
    Focus(memo);
    std::vector<std::pair<int, int>> moves;
    // Every caret change reported is kept, so the later check can count exactly what fired.
    memo->OnLineColChange = [&](TObject*, int line, int column) { moves.push_back({line, column}); };
    // Lines and columns count from 1; column 12 on "second line" (11 letters) and column 6 on
    // "first" lie just past each line's last letter, and the memo accepts them.
    const struct {
        int line, column, gotLine, gotColumn;
    } cases[] = {{2, 3, 2, 3}, {2, 12, 2, 12}, {3, 1, 3, 1}, {1, 6, 1, 6}};
    for (const auto& c : cases) {
        memo->JumpTo(c.line, c.column);
        EXPECT_EQ(memo->GetLine(), c.gotLine);
        EXPECT_EQ(memo->GetColumn(), c.gotColumn);
    }
    // Cleared so the check below holds only what the next three calls report.
    moves.clear();
    memo->JumpTo(2, 1);
    memo->SetColumn(13);
    EXPECT_EQ(memo->GetColumn(), 1) << "two past the end of the line does nothing";
    memo->SetLine(9);
    // Exactly two reports, both (2,1), are expected, so SetLine(9) on a three-line memo must add
    // none.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{2, 1}, {2, 1}}))
        << "a line past the last fires nothing";
}

// The caret's place comes from the memo's own selection: an unfocused memo does not own the
// thread's caret, and an index past 65,535 does not wrap.
TEST_F(MemoTest, CaretLineAndColumnComeFromTheMemosOwnSelection) {
    auto* memo = AddMemo();
    auto* other = Add<TUiMemo>(10, 120, 200, 60);
    other->SetText("elsewhere");
    Focus(other);
    SendMessageA(other->Handle(), EM_SETSEL, 0, 0);
    memo->SetSelStart(7 + 7);  // "second |line"
    EXPECT_EQ(memo->GetLine(), 2);
    EXPECT_EQ(memo->GetColumn(), 8) << "the other memo's caret is not this memo's";
    SendMessageA(memo->Handle(), EM_SETSEL, 7 + 2, 7 + 13 + 3);  // "se[cond line\r\nthi]rd"
    EXPECT_EQ(memo->GetLine(), 3) << "an unfocused memo's caret is at the selection's end";
    EXPECT_EQ(memo->GetColumn(), 4);

    Focus(memo);
    SendMessageA(memo->Handle(), EM_SETSEL, 7 + 13 + 3, 7 + 2);  // selected backwards
    Pump();
    EXPECT_EQ(memo->GetLine(), 2) << "the caret at the selection's start";
    EXPECT_EQ(memo->GetColumn(), 3);
    SendMessageA(memo->Handle(), EM_SETSEL, 7 + 2, 7 + 13 + 3);
    Pump();
    EXPECT_EQ(memo->GetLine(), 3);
    EXPECT_EQ(memo->GetColumn(), 4);

    memo->SetWordWrap(false);  // lines as the text has them
    AnsiString text;
    // Each line is 98 letters plus CR LF, 100 characters, so 700 lines make 70,000, past the
    // 16-bit range.
    const AnsiString line = StringOfChar('x', 98) + "\r\n";
    for (int i = 0; i < 700; ++i) text += line;
    memo->SetText(text);
    ASSERT_EQ(memo->GetTextLen(), 70000);
    memo->SetSelStart(690 * 100 + 42);
    EXPECT_EQ(memo->GetLine(), 691);
    EXPECT_EQ(memo->GetColumn(), 43);
}

TEST_F(MemoTest, TypingReportsTheCaretAndTheClipboardState) {
    auto* memo = AddMemo();
    Focus(memo);
    // Column 6 is just past "third", so typing two letters moves the caret to column 8.
    memo->JumpTo(3, 6);
    std::pair<int, int> last{0, 0};
    // Starts true so that false afterwards proves the handler ran and reported no selection.
    bool selection = true;
    memo->OnLineColChange = [&](TObject*, int line, int column) { last = {line, column}; };
    memo->OnClipboardChange = [&](TObject*, bool hasSelection, bool) { selection = hasSelection; };
    Type(memo, "xy");
    EXPECT_EQ(last, (std::pair<int, int>{3, 8}));
    EXPECT_FALSE(selection);
    memo->SelectAll();
    // Shift changes no text; the selection made by SelectAll is expected to be reported after this
    // key.
    Key(memo, VK_SHIFT);
    EXPECT_TRUE(selection);
}

TEST_F(MemoTest, EnterWithTabOnEnterMovesTheFocusWithoutALineBreak) {
    auto* memo = AddMemo();
    auto* next = Add<TUiMemo>(10, 120, 200, 60);
    memo->SetTabOnEnter(true);
    Focus(memo);
    const AnsiString before = memo->Text();
    Type(memo, "\r");
    // Pumped until the next memo has the focus, so a move that happens only after further messages
    // still counts.
    EXPECT_TRUE(PumpUntil([&] { return next->Focused(); }, 30000));
    EXPECT_EQ(memo->Text(), before);
}

TEST_F(MemoTest, WheelScrollsByTheSystemsLinesPerNotch) {
    auto* memo = AddFocusedMemoOfFortyLines(40);
    memo->SetLine(1);
    // 3 stays if the system call fails; the expected first lines scale with whatever it reports.
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // The cases run in order on the same memo: half a notch (-60) scrolls nothing, one notch down
    // scrolls lines, two more reach 3 × lines, one notch up comes back to 2 × lines; with 3 lines
    // per notch that is 0, 3, 9, 6.
    const struct {
        int delta, firstLine;
    } cases[] = {{-60, 0}, {-120, static_cast<int>(lines)}, {-240, 3 * static_cast<int>(lines)},
                 {120, 2 * static_cast<int>(lines)}};
    for (const auto& c : cases) {
        SendMessageA(memo->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), MAKELPARAM(20, 20));
        EXPECT_EQ(SendMessageA(memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0), c.firstLine)
            << c.delta;
    }
}

// The EM_SCROLL commands the watched window received while the hook was set.
HWND scrolledWindow;
// Globals, because a hook procedure gets no pointer of its own to the test.
std::vector<WPARAM> scrollCommands;
// A WH_CALLWNDPROC hook sees each message sent to a window of the thread before its window
// procedure; only EM_SCROLL to the watched memo is kept, and the chain is passed on every time.
LRESULT CALLBACK RecordScroll(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == scrolledWindow && sent->message == EM_SCROLL)
        scrollCommands.push_back(sent->wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A wheel setting of 65535 lines, as the system's own page setting, means a page per notch.
TEST_F(MemoTest, WheelScrollsAPagePerNotchWhenTheSettingSaysSo) {
    scrolledWindow = AddFocusedMemoOfFortyLines(60)->Handle();
    UINT saved = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    // Hooked on this thread only, where SendMessageA below runs the memo's window procedure
    // directly.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &RecordScroll, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // Both the literal 65535 and WHEEL_PAGESCROLL must be taken as a page per notch.
    for (UINT setting : {65535u, static_cast<UINT>(WHEEL_PAGESCROLL)}) {
        // The setting is system-wide; with no update flags it is not written to the user profile,
        // and the saved value is put back at the end.
        SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, setting, nullptr, 0);
        // Back to the top so both page-downs have room.
        SendMessageA(scrolledWindow, WM_VSCROLL, SB_TOP, 0);
        scrollCommands.clear();
        // Two notches down (-240) must turn into two SB_PAGEDOWN commands and nothing else.
        SendMessageA(scrolledWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)),
                     MAKELPARAM(20, 20));
        EXPECT_EQ(scrollCommands, (std::vector<WPARAM>{SB_PAGEDOWN, SB_PAGEDOWN})) << setting;
    }
    // Reached even after a failed EXPECT in the loop, so the hook and the setting are restored;
    // the ASSERT before the loop can end the test only before anything was changed.
    UnhookWindowsHookEx(hook);
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

TEST_F(MemoTest, ReadOnlyColourAndHotFrame) {
    auto* memo = AddMemo();
    auto* other = Add<TUiMemo>(10, 120, 200, 60);
    memo->SetFramingPreference(fpCustomFraming);
    memo->SetFrameHotTrack(true);
    memo->SetFrameColor(clRed);
    memo->SetFrameHotColor(clBlue);
    memo->SetReadOnly(true);
    // Unfocused, a read-only memo shows clInfoBk and its red cold frame; focused, clWindow and the
    // blue hot frame.
    Focus(other);
    EXPECT_EQ(memo->Color(), clInfoBk);
    EXPECT_EQ(WindowShot(memo).At(0, 40), clRed);
    Focus(memo);
    EXPECT_EQ(memo->Color(), clWindow);
    EXPECT_EQ(WindowShot(memo).At(1, 40), clBlue);
}

TEST_F(MemoTest, RichEditCaretAndDisabledState) {
    auto* rich = Add<TUiRichEdit>(10, 10, 200, 80);
    rich->SetText("first\r\nsecond line");
    Focus(rich);
    rich->JumpTo(2, 4);
    EXPECT_EQ(rich->GetLine(), 2);
    EXPECT_EQ(rich->GetColumn(), 4);
    // The rich edit gives back its plain text here, with a CR LF added after the last line.
    EXPECT_EQ(rich->GetRtfData(), "first\r\nsecond line\r\n");
    rich->SetDisabledColor(clSilver);
    rich->SetEnabled(false);
    EXPECT_EQ(rich->Color(), clSilver);
    // Disabling the focused rich edit moves the keyboard focus to the form.
    EXPECT_FALSE(HasKeyboardFocus(rich)) << "the form takes the focus";
    EXPECT_NE(GetWindowLongPtrA(rich->Handle(), GWL_STYLE) & WS_DISABLED, 0);
}

// Disabled while another form is active, the rich edit stops being its form's active control.
TEST_F(MemoTest, ADisabledRichEditLeavesItsFormWhileAnotherIsActive) {
    auto* rich = Add<TUiRichEdit>(10, 10, 200, 80);
    Focus(rich);
    ASSERT_EQ(form->ActiveControl(), rich);
    // Owned by nothing, so it is freed by hand at the end of the test.
    TForm* other = new TForm(nullptr);
    other->SetBounds(300, 300, 200, 120);
    other->Show();
    // Bringing the other form forward takes the keyboard focus from the rich edit before it is
    // disabled, so disabling alone must drop it as its form's ActiveControl.
    SetForegroundWindow(other->Handle());
    other->SetFocus();
    Pump();
    ASSERT_FALSE(HasKeyboardFocus(rich));
    rich->SetEnabled(false);
    EXPECT_NE(form->ActiveControl(), rich);
    other->Free();
}

// A selection handler that frees the rich edit leaves it alone: no clipboard state is told.
TEST_F(MemoTest, ARichEditFreedByItsSelectionHandlerIsLeftAlone) {
    // The test expects the guard from freed_object_guard.h to count one freed object and no read
    // or write of it after the free.
    auto* rich = new TGuarded<TUiRichEdit>(form);
    rich->SetParent(form);
    rich->SetBounds(10, 10, 200, 80);
    rich->SetText("first\r\nsecond line");
    // The window must exist so that EM_SETSEL reaches it and raises the selection change at once.
    rich->HandleNeeded();
    bool freed = false, told = false;
    // The handler frees the rich edit in the middle of the selection message; anything the control
    // then did to itself, such as telling the clipboard state, would touch freed memory.
    rich->OnSelectionChange = [&freed](TObject* sender) {
        freed = true;
        sender->Free();
    };
    rich->OnClipboardChange = [&told](TObject*, bool, bool) { told = true; };
    TFreedObjectGuard guard;
    SendMessageA(rich->Handle(), EM_SETSEL, 2, 4);
    ASSERT_TRUE(freed);
    EXPECT_FALSE(told);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed rich edit";
}

class PickerTest : public EditFormTest {
protected:
    // A picker with its own hot-tracked frame, red, blue when hot.
    TUiDateTimePicker* AddHotFramedPicker() {
        // A fixed size for every hot-framed picker, so pixel places in the frame tests hold.
        auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
        picker->SetFramingPreference(fpCustomFraming);
        picker->SetFrameHotTrack(true);
        picker->SetFrameColor(clRed);
        picker->SetFrameHotColor(clBlue);
        return picker;
    }
};

// Reads the picker's window text, which for the native picker is the date or time as shown; the
// 64-byte buffer cuts anything longer.
AnsiString WindowText(TWinControl* control) {
    char text[64] = {};
    GetWindowTextA(control->Handle(), text, sizeof text);
    return text;
}

// A controller supplies the frame settings, which the form then leaves out, but the picker's
// FramingPreference is written all the same.
TEST_F(PickerTest, AControllerLeavesOutTheFrameSettingsButNotTheFramingPreference) {
    auto* controller = new TUiFrameController(form);
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    // The picker takes its FramingPreference from the controller it is given, which the assert
    // confirms.
    controller->SetFramingPreference(fpCustomFraming);
    picker->SetFrameController(controller);
    ASSERT_EQ(picker->FramingPreference(), fpCustomFraming);
    const TPropertyInfo* style = FindProperty(picker, "FrameStyle");
    // IsStored must be a function here, since it is called with the picker next.
    ASSERT_TRUE(style && style->IsStored);
    // The controller supplies FrameStyle, so the picker does not store it, while FramingPreference
    // is still written.
    EXPECT_FALSE(style->IsStored(picker));
    EXPECT_TRUE(WritesProperty(WrittenProperties(picker), "FramingPreference"));
}

TEST_F(PickerTest, FormatsShowTheValueAndSurviveANewWindow) {
    // MM/dd/yyyy is month, day and year; hh with tt is a 12-hour clock with AM or PM and HH the
    // 24-hour clock, so 14:05 shows as 02:05 PM and as 14:05.
    const struct {
        TDateTimeKind kind;
        const char* format;
        TDateTime value;
        const char* shown;
    } cases[] = {
        {dtkDate, "MM/dd/yyyy", EncodeDate(2024, 3, 7), "03/07/2024"},
        {dtkTime, "hh:mm tt", EncodeTime(14, 5, 0, 0), "02:05 PM"},
        {dtkTime, "HH:mm", EncodeTime(14, 5, 0, 0), "14:05"},
    };
    for (const auto& c : cases) {
        auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
        picker->SetKind(c.kind);
        picker->SetFormat(c.format);
        picker->SetDateTime(c.value);
        Pump();
        EXPECT_EQ(WindowText(picker), c.shown);
        // Showing the frame makes the window again, so the format and value must reach the new
        // window too.
        picker->SetFrameVisible(true);
        EXPECT_EQ(picker->Format(), c.format);
        EXPECT_EQ(WindowText(picker), c.shown) << "after the window was made again";
        // Freed so each case starts from a new picker.
        picker->Free();
    }
}

TEST_F(PickerTest, MinimumDateHoldsAgainstEarlierValues) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    picker->SetFormat("MM/dd/yyyy");
    picker->SetMinDate(EncodeDate(1970, 2, 1));
    picker->SetDate(EncodeDate(1970, 2, 1));
    Focus(picker);
    // Down arrow steps the field with the focus back one; at the minimum date the value must stay.
    Key(picker, VK_DOWN);
    EXPECT_EQ(picker->Date(), EncodeDate(1970, 2, 1)) << "no day before the minimum";
    SYSTEMTIME range[2] = {};
    // DTM_GETRANGE reports GDTR_MIN when a minimum is set and writes it to the first SYSTEMTIME.
    EXPECT_EQ(SendMessageA(picker->Handle(), DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)) &
                  GDTR_MIN,
              GDTR_MIN);
    EXPECT_EQ(range[0].wYear, 1970);
    EXPECT_EQ(range[0].wMonth, 2);
    EXPECT_EQ(range[0].wDay, 1);
}

TEST_F(PickerTest, CalendarColoursReachTheWindowWhenItIsMade) {
    auto* picker = new TUiDateTimePicker(form);
    // Set before the window exists; the value is kept and must reach the window once it is made.
    picker->CalColors()->SetColor(MCSC_TITLEBK, clRed);
    EXPECT_FALSE(picker->HandleAllocated());
    picker->SetParent(form);
    picker->HandleNeeded();
    EXPECT_EQ(SendMessageA(picker->Handle(), DTM_GETMCCOLOR, MCSC_TITLEBK, 0),
              static_cast<LRESULT>(ColorToRGB(clRed)));
    // With the window made, a new colour goes straight to it.
    picker->CalColors()->SetColor(MCSC_TEXT, clBlue);
    EXPECT_EQ(SendMessageA(picker->Handle(), DTM_GETMCCOLOR, MCSC_TEXT, 0),
              static_cast<LRESULT>(ColorToRGB(clBlue)));
}

TEST_F(PickerTest, CalendarColourIndexesOutsideTheSixRaiseTheIndexError) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    TUiMonthCalColors* colors = picker->CalColors();
    // Valid indexes are 0 to 5; -1, 6 and 1000 must raise EListError with the list-index message,
    // on write and on read.
    for (int index : {-1, 6, 1000}) {
        try {
            colors->SetColor(index, clRed);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), ListIndexErrorText(index));
        }
        EXPECT_THROW(colors->GetColor(index), EListError) << index;
    }
    // In MCSC order: background, text, title background, title text, month background and trailing
    // text; the failed writes above must have changed none of them.
    const TColor defaults[] = {clWindow, clWindowText, clActiveCaption,
                               clCaptionText, clWindow, clGray};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(colors->GetColor(i), defaults[i]) << i;
}

// Drops the picker's calendar with a click on its button and gives back what it then was;
// closes it again.
struct DroppedCalendar {
    // Style bits, outer size and first day, as seen while the calendar was open.
    LONG_PTR style = 0;
    int width = 0, height = 0, firstDay = -1;
};
DroppedCalendar DropCalendar(TUiDateTimePicker* picker) {
    DroppedCalendar seen;
    // Runs while the calendar is down; ASSERT_NE here only leaves the lambda, so a missing
    // calendar shows as a zero width in the caller.
    picker->OnDropDown = [&](TObject*) {
        HWND calendar = picker->MonthCalHandle();
        ASSERT_NE(calendar, nullptr);
        seen.style = GetWindowLongPtrA(calendar, GWL_STYLE);
        RECT r;
        GetWindowRect(calendar, &r);
        seen.width = r.right - r.left;
        seen.height = r.bottom - r.top;
        // The low word is the first day, 0 for Monday up to 6 for Sunday.
        seen.firstDay = LOWORD(SendMessageA(calendar, MCM_GETFIRSTDAYOFWEEK, 0, 0));
    };
    // Six pixels in from the client area's right edge, half way down: on the drop button.
    const LPARAM button = MAKELPARAM(picker->ClientWidth() - 6, picker->ClientHeight() / 2);
    SendMessageA(picker->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, button);
    SendMessageA(picker->Handle(), WM_LBUTTONUP, 0, button);
    // Lets the drop-down and its OnDropDown run before the next click.
    Application->ProcessMessages();
    SendMessageA(picker->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, button);  // a second click
    SendMessageA(picker->Handle(), WM_LBUTTONUP, 0, button);
    Application->ProcessMessages();
    EXPECT_FALSE(picker->CalendarShown());
    // Cleared because the handler holds a reference to seen, which dies when this function
    // returns.
    picker->OnDropDown = nullptr;
    return seen;
}

// The drop-down calendar takes the options at each drop-down: the today line and circle, week
// numbers (with room for them), the first day of the week and several months at once.
TEST_F(PickerTest, DropDownCalendarTakesTheOptions) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    Focus(picker);
    const DroppedCalendar plain = DropCalendar(picker);
    ASSERT_GT(plain.width, 4);
    // By default the calendar hides the today line and circle and shows no week numbers.
    EXPECT_NE(plain.style & MCS_NOTODAY, 0);
    EXPECT_NE(plain.style & MCS_NOTODAYCIRCLE, 0);
    EXPECT_EQ(plain.style & MCS_WEEKNUMBERS, 0);
    // Four pixels beyond one month are taken as the calendar's own margin: a width of 180 gives
    // month 176 and, with two columns, an expected 2 × 180 = 360.
    const int month = plain.width - 4;  // the calendar's own width of one month

    picker->SetShowToday(true);
    picker->SetShowTodayCircle(true);
    picker->SetFirstDayOfWeek(dowSunday);
    // Two columns and two rows should double both the width and the height.
    picker->SetDropColumns(2);
    picker->SetDropRows(2);
    const DroppedCalendar wide = DropCalendar(picker);
    EXPECT_EQ(wide.style & (MCS_NOTODAY | MCS_NOTODAYCIRCLE), 0);
    EXPECT_EQ(wide.firstDay, 6) << "Sunday";
    EXPECT_EQ(wide.width, 2 * (month + 4));
    EXPECT_EQ(wide.height, 2 * plain.height);

    picker->SetShowWeekNumbers(true);
    picker->SetDropColumns(1);
    picker->SetDropRows(1);
    // Back to one month and the locale's first day, so only the week numbers widen it.
    picker->SetFirstDayOfWeek(dowLocaleDefault);
    const DroppedCalendar numbered = DropCalendar(picker);
    EXPECT_NE(numbered.style & MCS_WEEKNUMBERS, 0);
    EXPECT_GT(numbered.width, month + 4) << "room for the week numbers";
    char first[4] = {};
    // The locale gives one digit with the same 0-for-Monday numbering as MCM_GETFIRSTDAYOFWEEK.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, first, sizeof first);
    EXPECT_EQ(numbered.firstDay, first[0] - '0') << "the locale's first day";
}

// The messages the drop-down calendar received while the hook was set, in their order.
std::vector<UINT> calendarMessages;
// Keeps each message sent to any month-calendar window on the thread, found by class name with
// case ignored.
LRESULT CALLBACK RecordCalendarMessage(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    char name[32] = {};
    if (code == HC_ACTION && GetClassNameA(sent->hwnd, name, sizeof name) &&
        lstrcmpiA(name, MONTHCAL_CLASSA) == 0)
        calendarMessages.push_back(sent->message);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// At the drop-down the calendar is told its first day of the week before its style and size.
TEST_F(PickerTest, TheDropDownCalendarLearnsItsFirstDayBeforeItsStyle) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    Focus(picker);
    picker->SetFirstDayOfWeek(dowSunday);
    calendarMessages.clear();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &RecordCalendarMessage, nullptr,
                                   GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const DroppedCalendar dropped = DropCalendar(picker);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(dropped.firstDay, 6);
    // Index of a message's first occurrence, or the list's size when it never came.
    const auto at = [](UINT message) {
        return std::find(calendarMessages.begin(), calendarMessages.end(), message) -
               calendarMessages.begin();
    };
    const auto firstDay = at(MCM_SETFIRSTDAYOFWEEK);
    // The first day must have been sent at all; otherwise its index would be the size.
    ASSERT_LT(firstDay, static_cast<ptrdiff_t>(calendarMessages.size()));
    EXPECT_LT(firstDay, at(WM_STYLECHANGING));
}

// A framed picker paints a copy of itself with its normal frame, its face two pixels in.
TEST_F(PickerTest, PaintToDrawsTheFrameAndTheFace) {
    auto* picker = AddHotFramedPicker();
    auto* other = Add<TUiMemo>(10, 60, 150, 40);
    picker->SetFrameVisible(true);
    picker->SetColor(clYellow);
    Focus(picker);
    ASSERT_TRUE(picker->IsHot());
    TBitmap copy;
    // A lime bitmap larger than the picker on every side, so any pixel the picker does not paint
    // stays lime.
    copy.SetSize(170, 41);
    copy.Canvas()->Brush()->SetColor(clLime);
    copy.Canvas()->FillRect(TRect(0, 0, 170, 41));
    // Painted at (10,10): bitmap x 10 is the picker's left edge, (13,12) lies three across and two
    // down inside it, and x 162 is past its 150-pixel width.
    picker->PaintTo(copy.Canvas()->Handle(), 10, 10);
    TCanvas* c = copy.Canvas();
    EXPECT_EQ(c->Pixels(10, 20), ColorToRGB(clRed)) << "the normal frame, not the hot one";
    EXPECT_EQ(c->Pixels(5, 20), ColorToRGB(clLime)) << "nothing left of the origin";
    EXPECT_EQ(c->Pixels(13, 12), ColorToRGB(clYellow)) << "the face two pixels in";
    EXPECT_EQ(c->Pixels(10 + 150 + 2, 20), ColorToRGB(clLime)) << "clipped to the picker's width";
    Focus(other);
}

TEST_F(PickerTest, FramedPickerShowsItsFrameAndFocusColour) {
    auto* picker = AddHotFramedPicker();
    auto* other = Add<TUiMemo>(10, 60, 150, 40);
    picker->SetFrameHotStyle(fsFlat);
    // Focused, the picker shows clYellow and the flat blue hot frame; unfocused, the red one;
    // disabled, clBtnFace.
    picker->SetFocusColor(clYellow);
    Focus(other);
    EXPECT_EQ(WindowShot(picker).At(0, 10), clRed);
    Focus(picker);
    EXPECT_EQ(picker->Color(), clYellow);
    EXPECT_EQ(WindowShot(picker).At(0, 10), clBlue);
    picker->SetEnabled(false);
    EXPECT_EQ(picker->Color(), clBtnFace);
}

// A new parent colour repaints the frame also when the picker keeps a colour of its own.
TEST_F(PickerTest, AParentsNewColourRepaintsTheFrame) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    picker->SetFramingPreference(fpCustomFraming);
    picker->SetFrameVisible(true);
    picker->SetFrameColor(clRed);
    picker->SetColor(clYellow);
    ASSERT_FALSE(picker->ParentColor());
    ASSERT_EQ(WindowShot(picker).At(0, 10), clRed);
    {
        // Paints the frame's two left columns lime straight through the window DC, so only a
        // repaint of the frame can bring red back.
        HDC dc = GetWindowDC(picker->Handle());
        const RECT strip{0, 0, 2, picker->Height()};
        HBRUSH lime = CreateSolidBrush(ColorToRGB(clLime));
        FillRect(dc, &strip, lime);
        DeleteObject(lime);
        ReleaseDC(picker->Handle(), dc);
    }
    ASSERT_EQ(PixelAsShown(picker, 0, 10), clLime);
    // The picker keeps its own colour because ParentColor is false, yet the form's new colour must
    // still repaint its frame.
    form->SetColor(clBlue);
    Pump();
    EXPECT_EQ(PixelAsShown(picker, 0, 10), clRed);
    EXPECT_EQ(picker->Color(), clYellow);
}

// A framed yellow picker with a flat drop button, and where that button lies in its window.
struct FlatDropButton {
    // WindowShot works in window coordinates, so client points are shifted by this offset.
    int dx, dy;      // the client area's offset in the window
    int left;        // the button's left edge, client coordinates
    int arrowX, arrowY;
};

// The button is as wide as a vertical scroll bar: for a 150 by 21 picker and a width of 17, left
// is 150 - 17 - 4 = 129, the arrow's centre 129 + 8 - 1 = 136 and its row 21 / 2 = 10.
FlatDropButton MakeFlatDropButton(TUiDateTimePicker* picker) {
    picker->SetFramingPreference(fpCustomFraming);
    picker->SetFrameVisible(true);
    picker->SetFlatButtons(true);
    picker->SetColor(clYellow);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The client origin against the window rectangle gives the frame's offset.
    const TPoint client = picker->ClientToScreen({0, 0});
    RECT window;
    GetWindowRect(picker->Handle(), &window);
    const int left = picker->Width() - scroll - 4;
    return {client.X - window.left, client.Y - window.top, left, left + scroll / 2 - 1,
            picker->Height() / 2};
}

TEST_F(PickerTest, FlatDropButtonIsPaintedOnlyInDropDownMode) {
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    const auto [dx, dy, left, arrowX, arrowY] = MakeFlatDropButton(picker);
    WindowShot shot(picker);
    EXPECT_EQ(shot.At(dx + left + 1, dy + 2), clYellow) << "the button face in the control colour";
    EXPECT_EQ(shot.At(dx + arrowX, dy + arrowY - 2), clBlack) << "the arrow";
    // In up-down mode there is no drop button, so the arrow pixel must not be black.
    picker->SetDateMode(dmUpDown);
    EXPECT_NE(WindowShot(picker).At(dx + arrowX, dy + arrowY - 2), clBlack);
}

// Hot (the picker focused), the flat button is raised in FlatButtonColor, its arrow one pixel
// further right; a disabled picker's arrow is grey.
TEST_F(PickerTest, HotFlatDropButtonTakesTheFlatButtonColour) {
    if (VisualStylesEnabled()) GTEST_SKIP() << "a themed tool-bar button is drawn instead";
    auto* picker = Add<TUiDateTimePicker>(10, 10, 150, 21);
    auto* other = Add<TUiMemo>(10, 60, 150, 40);
    const auto [dx, dy, left, coldX, arrowY] = MakeFlatDropButton(picker);
    // The hot arrow sits one pixel right of the cold one; with the numbers above, hotEdge is 140
    // and widest is 6.
    const int hotX = coldX + 1;
    // Inside the hot arrow, on the outline of the cold one (the outline takes the pen colour).
    const int hotEdge = hotX + 3, widest = arrowY - 4;
    Focus(other);
    EXPECT_NE(WindowShot(picker).At(dx + hotEdge, dy + widest), clBlack) << "cold";
    Focus(picker);
    WindowShot face(picker);
    EXPECT_EQ(face.At(dx + left, dy + 5), ColorToRGB(clBtnHighlight)) << "raised: light left edge";
    EXPECT_EQ(face.At(dx + left + 2, dy + 2), ColorToRGB(clBtnFace)) << "filled with FlatButtonColor";
    EXPECT_EQ(face.At(dx + hotEdge, dy + widest), clBlack) << "the arrow one pixel further right";
    picker->SetFlatButtonColor(clRed);
    EXPECT_EQ(WindowShot(picker).At(dx + left + 3, dy + 3), clRed);
    Focus(other);
    picker->SetEnabled(false);
    // The focus left first, so the disabled arrow is drawn cold, at its cold place, in
    // clBtnShadow.
    EXPECT_EQ(WindowShot(picker).At(dx + coldX, dy + arrowY - 2), ColorToRGB(clBtnShadow)) << "disabled";
}

// While the calendar is down the mouse coming and going changes nothing: a mouse that entered
// then is not counted once the calendar is closed.
TEST_F(PickerTest, WhileTheCalendarIsDownTheMouseChangesNothing) {
    auto* picker = AddHotFramedPicker();
    auto* other = Add<TUiMemo>(10, 60, 150, 40);
    picker->SetFocusColor(clYellow);
    Focus(picker);
    // On the drop button, as in DropCalendar; each click both presses and releases it.
    const LPARAM button = MAKELPARAM(picker->ClientWidth() - 6, picker->ClientHeight() / 2);
    auto click = [&] {
        SendMessageA(picker->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, button);
        SendMessageA(picker->Handle(), WM_LBUTTONUP, 0, button);
        Application->ProcessMessages();
    };
    click();
    ASSERT_TRUE(picker->CalendarShown());
    int entered = 0;
    picker->OnMouseEnter = [&](TObject*) { ++entered; };
    // Sent while the calendar is open: OnMouseEnter still runs, but the hot state must not count
    // it.
    picker->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(entered, 1) << "the event still fires";
    click();
    ASSERT_FALSE(picker->CalendarShown());
    // With the calendar shut and the focus gone, neither the focus nor the earlier mouse entry may
    // leave the picker hot, so the frame is the red cold one.
    Focus(other);
    EXPECT_FALSE(picker->IsHot());
    EXPECT_EQ(WindowShot(picker).At(0, 10), clRed);
}

}  // namespace
