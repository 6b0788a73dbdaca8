// The date-time edit: text taken in and rewritten, stepping keys, the range with its messages,
// one change notice per change, and the day mask.
#include <vector>

#include "UiCalendar.h"
#include "UiDateTimeEdit.h"
#include "UiPopupPanel.h"
#include "UiTimePicker.h"
#include "cl_hooks.h"
#include "edit_fixture.h"
#include "freed_object_guard.h"

namespace {

const TDateTime Today = EncodeDate(2024, 3, 31);
const TDateTime Clock = Today + EncodeTime(10, 30, 0, 0);

class DateTimeEditTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        Hooks().Now = [] { return Clock; };
        Hooks().ShowMessageBox = [this](const AnsiString& text, const AnsiString&, unsigned) {
            messages.push_back(text);
            return IDOK;
        };
        edit = Add<TUiDateTimeEdit>(10, 10, 120, 21);
        other = Add<TUiEdit>(10, 50, 120, 21);
        edit->OnDateTimeChange = [this](TObject*, TDateTime) { ++notices; };
        edit->SetBeepOnInvalidKey(false);
    }
    void TearDown() override {
        EditFormTest::TearDown();
        Hooks().Now = nullptr;
        Hooks().ShowMessageBox = nullptr;
    }
    TUiDateTimeEdit* edit = nullptr;
    TUiEdit* other = nullptr;
    int notices = 0;
    std::vector<AnsiString> messages;
};

TEST_F(DateTimeEditTest, EmptyTimeStaysEmptyAndTypedMidnightIsShownFormatted) {
    edit->SetEditType(etTime);
    Focus(edit);
    Focus(other);
    EXPECT_EQ(edit->GetText(), "");
    Focus(edit);
    Type(edit, "00:00");
    Focus(other);
    EXPECT_EQ(edit->GetText(), FormatDateTime("t", 0));
}

TEST_F(DateTimeEditTest, KeysStepTheDate) {
    const struct {
        TDateTime start;
        UINT key;
        bool shift;
        TDateTime result;
    } cases[] = {
        {EncodeDate(2024, 3, 31), VK_NEXT, false, EncodeDate(2024, 2, 29)},
        {EncodeDate(2024, 2, 29), VK_PRIOR, true, EncodeDate(2025, 2, 28)},
        {EncodeDate(2024, 12, 31), VK_UP, false, EncodeDate(2025, 1, 1)},
        {EncodeDate(2024, 3, 1), VK_DOWN, false, EncodeDate(2024, 2, 29)},
    };
    Focus(edit);
    for (const auto& c : cases) {
        edit->SetDate(c.start);
        SetModifiers(c.shift, false);
        Key(edit, c.key);
        SetModifiers(false, false);
        EXPECT_EQ(edit->GetDate(), c.result) << c.key;
        EXPECT_EQ(edit->GetText(), FormatDateTime("ddddd", c.result));
    }
}

TEST_F(DateTimeEditTest, PlusAndMinusStepFromTodayWhenEmpty) {
    Focus(edit);
    Type(edit, "+");
    EXPECT_EQ(edit->GetDate(), Today + 1);
    Type(edit, "--");
    EXPECT_EQ(edit->GetDate(), Today - 1);
    EXPECT_EQ(edit->GetText(), FormatDateTime("ddddd", Today - 1));
}

TEST_F(DateTimeEditTest, TimeStepsWrapAroundMidnight) {
    Focus(edit);
    const struct {
        TDateTime start;
        UINT key;
        TDateTime timeOfDay;
    } cases[] = {
        {EncodeTime(23, 59, 0, 0), VK_UP, 0},
        {EncodeTime(0, 0, 30, 0), VK_DOWN, EncodeTime(23, 59, 30, 0)},
        {EncodeTime(8, 15, 0, 0), VK_PRIOR, EncodeTime(9, 15, 0, 0)},
    };
    for (const auto& c : cases) {
        edit->SetTime(c.start);
        Key(edit, c.key);
        EXPECT_NEAR(edit->GetTime() - (edit->GetTime() > 0.9999 ? 1 : 0), c.timeOfDay, 1e-8);
    }
    edit->Clear();
    Key(edit, VK_UP);
    EXPECT_NEAR(edit->GetTime(), EncodeTime(10, 31, 0, 0), 1e-8) << "from the current time";
}

TEST_F(DateTimeEditTest, TimeEditRefusesLettersButThoseOfAmAndPm) {
    edit->SetEditType(etTime);
    Focus(edit);
    Type(edit, "1x:2b0 pqM");
    EXPECT_EQ(edit->GetText(), "1:20 pM");
}

// A typed change is told once more after the value's own notice: twice when it changed the
// value, once when it did not; the edit's own rewriting of its text is no typed change.
TEST_F(DateTimeEditTest, ATypedChangeIsToldOnceMoreAfterTheValuesOwnNotice) {
    edit->SetDate(EncodeDate(2024, 5, 6));
    std::vector<double> told;
    edit->OnDateTimeChange = [&](TObject*, TDateTime value) { told.push_back(value); };
    Focus(edit);
    const TDateTime next = EncodeDate(2024, 5, 7);
    const AnsiString text = FormatDateTime("ddddd", next);
    edit->SelectAll();
    Paste(edit, text);
    EXPECT_EQ(told, (std::vector<double>{next, next})) << "the new value, then once more";
    told.clear();
    edit->SelectAll();
    Paste(edit, text);
    EXPECT_EQ(told, (std::vector<double>{next})) << "the same value: told once";
    told.clear();
    edit->AdjustDay(1);
    EXPECT_EQ(told, (std::vector<double>{next + 1}));
}

TEST_F(DateTimeEditTest, FreeTextIsReadAndUnreadableTextKeepsTheValue) {
    Focus(edit);
    Type(edit, "5 March 2004");
    EXPECT_EQ(edit->GetDate(), EncodeDate(2004, 3, 5));
    Type(edit, " April");  // a second month: no valid date
    EXPECT_EQ(edit->GetDate(), EncodeDate(2004, 3, 5));
    edit->SelectAll();
    Type(edit, "3/5/2004");
    Focus(other);
    EXPECT_EQ(edit->GetText(), FormatDateTime("ddddd", EncodeDate(2004, 3, 5)));

    edit->SetEditType(etTime);
    Focus(edit);
    edit->SelectAll();
    Paste(edit, "2:30 pm");
    EXPECT_EQ(edit->GetTime(), EncodeTime(14, 30, 0, 0));
    edit->SelectAll();
    Paste(edit, "25:70");
    EXPECT_EQ(edit->GetTime(), EncodeTime(14, 30, 0, 0));
    edit->SelectAll();
    Type(edit, "\b");
    EXPECT_EQ(edit->GetTime(), 0) << "an emptied text clears the time";
    Focus(other);
    EXPECT_EQ(edit->GetText(), "");
    EXPECT_TRUE(messages.empty());
}

// A date format that also shows the time: the time typed after the date is ignored.
TEST_F(DateTimeEditTest, ADateTypedWithATimeIsTakenIn) {
    const AnsiString format = "m/d/yyyy h:nn AM/PM";
    edit->SetFormat(format);
    edit->SetDate(EncodeDate(2024, 1, 10));
    Focus(edit);
    edit->SelectAll();
    Paste(edit, "6/17/2010 9:00 AM");
    EXPECT_EQ(edit->GetDate(), EncodeDate(2010, 6, 17));
    Focus(other);
    EXPECT_EQ(edit->GetText(), FormatDateTime(format, EncodeDate(2010, 6, 17)));
    EXPECT_TRUE(messages.empty());
}

// Leaving with a text that names no date or time keeps the text and the focus, with a message.
TEST_F(DateTimeEditTest, UnreadableTextIsKeptAndTheUserIsTold) {
    const struct {
        TUiDTEditType type;
        const char* typed;
        const char* message;
    } cases[] = {{etDate, "2/30/2004", "'2/30/2004' is not a valid date"},
                 {etTime, "25:70", "'25:70' is not a valid time"},
                 {etDate, "99999999999", "'99999999999' is not a valid date"}};
    for (const auto& c : cases) {
        messages.clear();
        edit->SetEditType(c.type);
        edit->Clear();
        Focus(edit);
        Type(edit, c.typed);
        Focus(other);
        EXPECT_EQ(messages, (std::vector<AnsiString>{c.message}));
        EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }, 30000)) << c.typed;
        EXPECT_EQ(edit->GetText(), c.typed);
        edit->SelectAll();
        Type(edit, "\b");
    }
}

// Clearing through the class library's edit empties the value, not only the text.
TEST_F(DateTimeEditTest, ClearThroughTheBaseEditEmptiesTheValue) {
    edit->SetDate(EncodeDate(2024, 1, 10));
    TCustomEdit* base = edit;
    base->Clear();
    EXPECT_EQ(edit->GetDate(), 0);
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(DateTimeEditTest, ADateBeyondTheRangeKeepsTheFocusWithAMessage) {
    edit->SetMaxDate(EncodeDate(2024, 6, 30));
    Focus(edit);
    Type(edit, FormatDateTime("ddddd", EncodeDate(2024, 7, 4)).c_str());
    Focus(other);
    EXPECT_EQ(messages, (std::vector<AnsiString>{"Date is beyond valid date range"}));
    EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }, 30000));
    try {
        edit->SetDate(EncodeDate(2024, 7, 1));
        FAIL() << "no error";
    } catch (const EUiCalendarError& e) {
        EXPECT_EQ(e.Message(),
                  "Date exceeds maximum of " + FormatDateTime("ddddd", EncodeDate(2024, 6, 30)));
    }
}

TEST_F(DateTimeEditTest, RangeSettersCheckEachOtherAndMoveTheDate) {
    edit->SetDate(EncodeDate(2024, 1, 10));
    edit->SetMaxDate(EncodeDate(2024, 6, 30) + 0.75);
    EXPECT_EQ(edit->MaxDate(), EncodeDate(2024, 6, 30)) << "whole days only";
    EXPECT_THROW(edit->SetMinDate(EncodeDate(2024, 7, 1)), EUiCalendarError);
    edit->SetMinDate(EncodeDate(2024, 2, 1));
    EXPECT_EQ(edit->GetDate(), EncodeDate(2024, 2, 1));
    EXPECT_EQ(edit->DateInRange(EncodeDate(2024, 1, 31)), -1);
    EXPECT_EQ(edit->DateInRange(EncodeDate(2024, 7, 1)), 1);
    EXPECT_EQ(edit->DateInRange(EncodeDate(2024, 3, 1)), 0);
}

// A new limit moves the date while the other limits still hold; the new one is taken after the
// move. A date stepped outside the range (steps do not check it) still moves to a new limit.
TEST_F(DateTimeEditTest, ANewLimitMovesTheDateWhileTheOldLimitsHold) {
    const TDateTime max = EncodeDate(2024, 6, 30), min = EncodeDate(2024, 2, 1);
    edit->SetDate(EncodeDate(2024, 1, 10));
    edit->SetMaxDate(max);
    std::vector<std::pair<double, double>> limits;  // MinDate and MaxDate while told
    edit->OnDateTimeChange = [&](TObject*, TDateTime) {
        limits.push_back({edit->MinDate(), edit->MaxDate()});
    };
    edit->SetMinDate(min);
    EXPECT_EQ(limits, (std::vector<std::pair<double, double>>{{0, max}}));
    EXPECT_EQ(edit->MinDate(), min);

    edit->AdjustDay(-5);
    ASSERT_EQ(edit->GetDate(), min - 5);
    limits.clear();
    const TDateTime lower = min - 3;
    edit->SetMinDate(lower);
    EXPECT_EQ(edit->GetDate(), lower);
    EXPECT_EQ(edit->MinDate(), lower);
    EXPECT_EQ(limits, (std::vector<std::pair<double, double>>{{min, max}}));

    edit->SetDate(EncodeDate(2024, 6, 20));
    limits.clear();
    edit->SetMaxDate(EncodeDate(2024, 6, 10));
    EXPECT_EQ(edit->GetDate(), EncodeDate(2024, 6, 10));
    EXPECT_EQ(limits, (std::vector<std::pair<double, double>>{{lower, max}}));
}

// A value that is a time of day alone holds no date: the range neither refuses nor moves it.
TEST_F(DateTimeEditTest, ATimeOfDayAloneHoldsNoDateForTheRange) {
    edit->SetEditType(etTime);
    edit->SetTime(EncodeTime(12, 0, 0, 0));
    edit->SetMinDate(EncodeDate(2024, 2, 1));
    EXPECT_NO_THROW(edit->SetEditType(etDate));
    EXPECT_EQ(edit->EditType(), etDate);
    edit->SetMinDate(EncodeDate(2024, 3, 1));
    EXPECT_EQ(edit->GetDate(), 0);
    EXPECT_EQ(edit->GetTime(), EncodeTime(12, 0, 0, 0));
}

// The dialog manager leaves the arrow keys and the characters to the edit, and nothing else.
TEST_F(DateTimeEditTest, AsksForArrowsAndCharacters) {
    EXPECT_EQ(SendMessageA(edit->Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// The days come as a brace list or as an array filled at run time.
TEST(DateTimeEditDaysTest, DaysToBitmask) {
    EXPECT_EQ(TUiDateTimeEdit::DaysToBitmask({1, 15, 31}), (1u << 0) | (1u << 14) | (1u << 30));
    EXPECT_EQ(TUiDateTimeEdit::DaysToBitmask({0, 32}), 0u);
    std::vector<int> days;
    for (int day = 0; day <= 32; day += 8) days.push_back(day);
    EXPECT_EQ(TUiDateTimeEdit::DaysToBitmask(days), (1u << 7) | (1u << 15) | (1u << 23));
    const uint8_t bytes[] = {2, 200};
    EXPECT_EQ(TUiDateTimeEdit::DaysToBitmask(bytes), 1u << 1);
}

// A choice from the drop-down whose change handler frees the edit: what the drop-down restores
// after the choice (its panel, its flags, AutoSelect, OnEnter and OnExit) leaves the freed edit
// alone.
TEST_F(DateTimeEditTest, AChoiceThatFreesTheEditLeavesItAlone) {
    for (const TUiDTEditType type : {etDate, etTime}) {
        SCOPED_TRACE(type == etDate ? "calendar" : "clock");
        auto* dropping = new TGuarded<TUiDateTimeEdit>(form);
        dropping->SetParent(form);
        dropping->SetBounds(10, 90, 120, 21);
        dropping->SetEditType(type);
        dropping->SetDate(Today);
        dropping->SetTime(EncodeTime(9, 0, 0, 0));
        Focus(dropping);
        bool chosen = false, freed = false;
        Application->OnIdle = [&](TObject*, bool&) {
            for (int i = 0; !chosen && i < dropping->ComponentCount(); ++i) {
                auto* panel = dynamic_cast<TUiPopupPanel*>(dropping->Components(i));
                if (!panel || !panel->Active()) continue;
                chosen = true;
                for (int k = 0; k < panel->ComponentCount(); ++k) {
                    if (auto* calendar = dynamic_cast<TUiCalendar*>(panel->Components(k)))
                        calendar->SetDateProperty(Today + 1);
                    if (auto* clock = dynamic_cast<TUiTimePicker*>(panel->Components(k)))
                        clock->SetTime(EncodeTime(11, 0, 0, 0));
                }
                dropping->OnDateTimeChange = [&freed](TObject* sender, TDateTime) {
                    freed = true;
                    sender->Free();
                };
                panel->Close(nullptr);
            }
        };
        TFreedObjectGuard guard;
        dropping->Perform(WM_SYSKEYDOWN, VK_DOWN, 0x20000001);
        Application->OnIdle = nullptr;
        EXPECT_TRUE(chosen);
        ASSERT_TRUE(freed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed edit";
        Pump();
    }
}

}  // namespace
