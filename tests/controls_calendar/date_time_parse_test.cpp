// Free-form date and time texts: tables of typed texts with the value each gives or its refusal,
// under English formats and a fixed today (15 June 2010).
#include <gtest/gtest.h>

#include "UiDateTimeParse.h"
#include "cl_except.h"
#include "cl_hooks.h"
#include "cl_locale.h"

namespace {

class DateTimeParseTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultLocaleFormats();
        Hooks().Now = [] { return EncodeDate(2010, 6, 15) + EncodeTime(9, 41, 0, 0); };
    }
    void TearDown() override {
        Hooks().Now = nullptr;
        InitLocaleFormats();
    }
};

struct DateCase {
    const char* text;
    int year, month, day;  // year 0: refused
};

void ExpectDates(std::initializer_list<DateCase> cases) {
    for (const DateCase& c : cases) {
        TDateTime date = -1;
        const bool parsed = StrToDateEx(c.text, date);
        if (c.year == 0) {
            EXPECT_FALSE(parsed) << '"' << c.text << "\" gave " << DateToStr(date).c_str();
            EXPECT_EQ(-1, date) << c.text;
        } else {
            ASSERT_TRUE(parsed) << '"' << c.text << '"';
            EXPECT_EQ(EncodeDate(c.year, c.month, c.day), date) << '"' << c.text << '"';
        }
    }
}

TEST_F(DateTimeParseTest, DatesInMonthDayYearOrder) {
    ExpectDates({
        {"12/25/2005", 2005, 12, 25},
        {"25/12/2005", 2005, 12, 25},  // 25 cannot be a month
        {"12/25", 2010, 12, 25},       // the year stays today's
        {"12-25-2005", 2005, 12, 25},  // any separator
        {"2005 12 25", 2005, 12, 25},  // four digits are the year wherever they stand
        {"March 5 2004", 2004, 3, 5},
        {"5 MARCH 2004", 2004, 3, 5},  // the name takes the month, the numbers the rest
        {"Fri, Mar 5, 2004", 2004, 3, 5},
        {"june", 2010, 6, 15},
        {"March 2004", 2004, 3, 15},  // four digits beside a name are the year, not 20 and 04
        {"120305", 2005, 12, 3},  // digits alone: month, day, two-digit year
        {"1225", 2010, 12, 25},
        {"12252005", 2005, 12, 25},
        {"12/25/99", 1999, 12, 25},
        {"12/25/49", 2049, 12, 25},
        {"2/29/2004", 2004, 2, 29},
        // numbers after the three parts are ignored: a time typed after the date
        {"6/17/2010 9:00 AM", 2010, 6, 17},
        {"6/17/10 1430", 2010, 6, 17},
        {"12/25/2005/7", 2005, 12, 25},
        {"12/25/2005 99999999999", 2005, 12, 25},  // not read: no integer error
        {"March 3 4 2004", 2004, 3, 3},
        // five, six and eight digits are cut wherever they stand when no date separator is
        // typed: a compact date followed by a time
        {"12252005 9:00", 2005, 12, 25},
        {"120305 0930", 2005, 12, 3},
        {"12305 14:30", 2005, 1, 23},
        {"March 120305", 2003, 3, 12},
    });
}

TEST_F(DateTimeParseTest, DatesThatNameNoValidDayAreRefused) {
    ExpectDates({
        {"", 0, 0, 0},
        {"   ", 0, 0, 0},
        {"hello world", 0, 0, 0},   // words only: not today
        {"13/14/2005", 0, 0, 0},    // two numbers that can only be days
        {"2005/12/2004", 0, 0, 0},  // two years
        {"March April 2004", 0, 0, 0},
        {"2/30/2004", 0, 0, 0},
        {"2/29/2005", 0, 0, 0},
        {"12/32/2005", 0, 0, 0},
        {"12/25/10000", 0, 0, 0},
        {"65537/1/2005", 0, 0, 0},  // no 16-bit wrap to 1/1
        {"1234567890", 0, 0, 0},    // an integer, too long for any part
        {"1225 2005", 0, 0, 0},     // four digits beside other numbers are a year: two years
        {"12/25 120305", 0, 0, 0},  // with a date separator no run is cut: 120305 is no year
        {"12 25 120305", 0, 0, 0},  // only the year is left: the run is one number, no year
    });
}

TEST_F(DateTimeParseTest, DatesFollowTheLocaleOrder) {
    ShortDateFormat = "yyyy-mm-dd";
    DateSeparator = '-';
    ExpectDates({
        {"2005-12-25", 2005, 12, 25},
        {"20051225", 2005, 12, 25},  // the four-digit year where the order puts it
        {"051225", 2005, 12, 25},
        {"25 December 2005", 2005, 12, 25},
    });
    ShortDateFormat = "d.m.yyyy";
    DateSeparator = '.';
    ExpectDates({
        {"3.12.05", 2005, 12, 3},
        {"25122005", 2005, 12, 25},
        {"25.12.2005", 2005, 12, 25},
        {"12.25.2005", 0, 0, 0},  // the day came first, and 25 cannot be a month
        {"25.13.2005", 0, 0, 0},
    });
}

struct TimeCase {
    const char* text;
    int hour, minute, second;  // hour -1: refused
};

void ExpectTimes(std::initializer_list<TimeCase> cases) {
    for (const TimeCase& c : cases) {
        TDateTime time = -1;
        const bool parsed = StrToTimeEx(c.text, time);
        if (c.hour < 0) {
            EXPECT_FALSE(parsed) << '"' << c.text << "\" gave " << TimeToStr(time).c_str();
            EXPECT_EQ(-1, time) << c.text;
        } else {
            ASSERT_TRUE(parsed) << '"' << c.text << '"';
            EXPECT_EQ(EncodeTime(c.hour, c.minute, c.second, 0), time) << '"' << c.text << '"';
        }
    }
}

TEST_F(DateTimeParseTest, Times) {
    ExpectTimes({
        {"2:30 PM", 14, 30, 0},
        {"2:30pm", 14, 30, 0},
        {"12:15 am", 0, 15, 0},
        {"12:15 P", 12, 15, 0},
        {"1430", 14, 30, 0},  // digits alone: hour and minutes
        {"930", 9, 30, 0},
        {"14.30.15", 14, 30, 15},
        {"0:00", 0, 0, 0},  // midnight is a time, not a failure
        {"7", 7, 0, 0},
        {"14h30", 14, 30, 0},  // unknown words are skipped
        {"1:02:03:04", 1, 2, 3},  // the long time format has no fourth part: ignored
        {"2:30:00 PM 6/17/2010", 14, 30, 0},
        {"14:30 PM", 14, 30, 0},    // an hour of the 24-hour clock stays what it is
        {"13:15 AM", 13, 15, 0},
        {"0:30 PM", 12, 30, 0},
        {"2:30 PM AM", 14, 30, 0},  // the first half-day word counts
        {"1430 15", 14, 30, 15},    // digits typed together among other numbers
        {"9 1015", 9, 10, 15},
        // hours past the day's last go round the clock
        {"24:00", 0, 0, 0},
        {"25:30", 1, 30, 0},
        {"48:15:20", 0, 15, 20},
    });
    ExpectTimes({
        {"", -1, 0, 0},
        {"PM", -1, 0, 0},
        {"25:70", -1, 0, 0},
        {"23:60", -1, 0, 0},
        {"12:30:60", -1, 0, 0},
        {"1234567890:00", -1, 0, 0},
    });
}

// A digit run beyond the integer's range raises the class library's conversion error.
TEST_F(DateTimeParseTest, ANumberBeyondTheIntegerRaisesTheConversionError) {
    const struct {
        const char* text;
        bool time;
        const char* run;
    } cases[] = {{"99999999999999999999/1/1", false, "99999999999999999999"},
                 {"12345678901", false, "12345678901"},
                 {"1/2147483648/2005", false, "2147483648"},
                 {"99999999999999:00", true, "99999999999999"},
                 {"12:2147483648", true, "2147483648"}};
    for (const auto& c : cases) {
        TDateTime value = -1;
        try {
            c.time ? StrToTimeEx(c.text, value) : StrToDateEx(c.text, value);
            ADD_FAILURE() << '"' << c.text << "\" raised nothing";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + AnsiString(c.run) + "' is not a valid integer value");
        }
        EXPECT_EQ(-1, value) << c.text;
    }
}

TEST_F(DateTimeParseTest, SharedPieces) {
    EXPECT_EQ("MDY", GetFormatOrder("M/d/yyyy", "DMY"));
    EXPECT_EQ("DMY", GetFormatOrder("dd.MM.yy", "DMY"));
    EXPECT_EQ("HNSM", GetFormatOrder("h:nn:ss ampm", "HMNSZ"));

    AnsiString text = "  12/Mar..";
    AnsiString token;
    EXPECT_EQ(1, NextToken(text, token));
    EXPECT_EQ("12", token);
    EXPECT_EQ(-1, NextToken(text, token));
    EXPECT_EQ("Mar", token);
    EXPECT_EQ(0, NextToken(text, token));
    EXPECT_TRUE(token.IsEmpty());
    EXPECT_TRUE(text.IsEmpty());

    EXPECT_EQ(3, MonthFromName("MAR"));
    EXPECT_EQ(12, MonthFromName("DECEMBER"));
    EXPECT_EQ(-1, MonthFromName("MONDAY"));
    EXPECT_EQ("March", LocaleMonthName(0x409, 3));
    EXPECT_EQ(-1, AmPmFromName("A"));
    EXPECT_EQ(1, AmPmFromName("PM"));
    EXPECT_EQ(0, AmPmFromName("pm"));  // the caller upper-cases
}

// A millisecond count of three digits is not cut like hours and minutes typed together.
TEST_F(DateTimeParseTest, MillisecondsKeepTheirDigits) {
    LongTimeFormat = "hh:nn:ss.zzz";
    TDateTime time = -1;
    ASSERT_TRUE(StrToTimeEx("12:30:15.250", time));
    EXPECT_EQ(EncodeTime(12, 30, 15, 250), time);
    // More than three digits: the count drops its last digits until it is below a second.
    ASSERT_TRUE(StrToTimeEx("12:30:15.2500", time));
    EXPECT_EQ(EncodeTime(12, 30, 15, 250), time);
    ASSERT_TRUE(StrToTimeEx("12:30:15.123456", time));
    EXPECT_EQ(EncodeTime(12, 30, 15, 123), time);
}

// A locale that writes its half-day words in lower case: they are known in the upper-cased text.
TEST_F(DateTimeParseTest, LowerCaseHalfDayWordsOfTheLocale) {
    TimeAMString = "vm";
    TimePMString = "nm";
    EXPECT_EQ(-1, AmPmFromName("VM"));
    EXPECT_EQ(1, AmPmFromName("NM"));
    ExpectTimes({{"2:30 nm", 14, 30, 0}, {"12:10 vm", 0, 10, 0}});
}

}  // namespace
