// Index and flag texts, padding, notice texts and the day-of-year conversion.
#include "RadonTexts.h"

#include "Radon.h"
#include "cl_except.h"
#include "cl_locale.h"

#include <gtest/gtest.h>

namespace {

// Each index is checked against all three tables at once. Duration texts exist for indices 0 to
// 10, interval texts for 0 to 8, and delay texts stay at 48.0 from index 3 on. Index 65535 checks
// that a large index gives the table's fallback and does not wrap.
TEST(IndexTexts, TablesAndTheirEnds) {
    struct Case { uint32_t index; const char* duration; const char* interval; const char* delay; };
    const Case cases[] = {
        {0, "1.0", "1.0", "0.0"},     {1, "12.0", "2.0", "12.0"},  {2, "24.0", "4.0", "24.0"},
        {3, "36.0", "8.0", "48.0"},   {4, "48.0", "12.0", "48.0"}, {5, "60.0", "16.0", "48.0"},
        {6, "72.0", "20.0", "48.0"},  {7, "84.0", "24.0", "48.0"}, {8, "96.0", "0.5", "48.0"},
        {9, "100.0", "Unknown", "48.0"}, {10, "999.0", "Unknown", "48.0"},
        {11, "Unknown", "Unknown", "48.0"}, {65535, "Unknown", "Unknown", "48.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationIndexText(c.index), AnsiString(c.duration)) << c.index;
        EXPECT_EQ(IntervalIndexText(c.index), AnsiString(c.interval)) << c.index;
        EXPECT_EQ(DelayIndexText(c.index), AnsiString(c.delay)) << c.index;
    }
}

// The interval's hours step the readings' times: a decimal comma in the system's number format
// must not turn "0.5" into a failure; an index beyond the table is no number.
TEST(IndexTexts, IntervalHoursWhateverTheDecimalSeparator) {
    // DecimalSeparator is a global. EXPECT checks do not return early, so the saved value is
    // restored at the end even when an expectation fails.
    const char saved = DecimalSeparator;
    DecimalSeparator = ',';
    const double hours[] = {1.0, 2.0, 4.0, 8.0, 12.0, 16.0, 20.0, 24.0, 0.5};
    for (uint32_t index = 0; index < 9; ++index)
        EXPECT_EQ(IntervalIndexHours(index), hours[index]) << index;
    // Index 9 gives "Unknown", which does not convert to a number and so throws EConvertError.
    EXPECT_THROW(IntervalIndexHours(9), EConvertError);
    DecimalSeparator = saved;
}

// Units index 0 reads Bq/m3, and any other index (1, or 7) reads pCi/l. Only flags exactly 0x10
// give "M"; 0x11, with an extra bit, gives a blank.
TEST(IndexTexts, UnitsAndFlags) {
    EXPECT_EQ(UnitsIndexText(0), AnsiString("Bq/m3"));
    EXPECT_EQ(UnitsIndexText(1), AnsiString("pCi/l"));
    EXPECT_EQ(UnitsIndexText(7), AnsiString("pCi/l"));
    EXPECT_EQ(FlagsText(0x10), AnsiString("M"));
    EXPECT_EQ(FlagsText(0x11), AnsiString(" "));
    EXPECT_EQ(FlagsText(0x01), AnsiString(" "));
}

// The three cases cover padding with spaces, cutting at the width, and an empty text becoming all
// spaces.
TEST(PaddedText, PadsOrCutsToTheWidth) {
    EXPECT_EQ(PaddedText("abc", 10), AnsiString("abc       "));
    EXPECT_EQ(PaddedText("abcdefghijklmnopqrstuvwxy", 20), AnsiString("abcdefghijklmnopqrst"));
    EXPECT_EQ(PaddedText("", 4), AnsiString("    "));
}

// The 32 notice texts by bit number, as the monitor object holds them from its construction.
TEST(NoticeTexts, EveryBitHasItsText) {
    const char* const expected[32] = {
        "Reset Error: Monitor has reset. Data recording stopped at reset. Monitor date and time has been cleared.",
        "Temperature Read Notice: The monitor was unable to read the temperature sensor.",
        "Pressure Read Notice: The monitor was unable to read the pressure sensor.",
        "Humidity Read Notice: The monitor was unable to read the humidity sensor.",
        "Memory Read Error: The monitor was unable to read the flash memory.",
        "Memory Write Error: The monitor was unable to write the flash memory.",
        "High Voltage Flyback Error: The monitor was unable to read the high voltage.",
        "High Voltage Charging Error: The monitor was not able to charge the high voltage",
        "3 Volt Shutdown Notice: 3 volt supply did not shutdown properly.",
        "5 Volt Shutdown Notice: 5 volt supply did not shutdown properly.",
        "9 Volt Battery Notice: Monitor could not read the 9 volt battery voltage.",
        "Alpha Interrupt Notice: The alpha interrupt did not function correctly.",
        "Hour Interval Notice: The hour interval counter overflowed",
        "Alpha 0 Self Test Error: Alpha 0 self test failed.",
        "Alpha 1 Self Test Error: Alpha 1 self test failed.",
        "Flash Self Test Error: Flash self test failed.",
        "3 Volt Turn On Notice: 3 Volt supply did not turn on properly.",
        "5 Volt Turn On Notice: 5 Volt supply did not turn on properly.",
        "Display Turn On Notice: Display did not turn on properly.",
        "9 Volt Out Of Range Notice: 9 volt battery reading is out of range.",
        "High Voltage Flyback Out Of Range Error: High voltage reading is out of range.",
        "Setup Array Out Of Range Notice: Setup array is out of range.",
        "Counter Overflow Notice: The alpha counter reached the max value.",
        "Environmental Sensor Out Of Range Notice: One of the environmental sensor readings is out of range.",
        "Seconds Out Of Range Notice: Seconds counter is out of range.",
        "Humidity Capture Notice: Humidity capture did not function properly.",
        "Mode Incorrect Notice: The monitor mode of operation is incorrect.",
        "High Voltage Overrun Notice: High voltage recharge timer Overflowed",
        "Alpha 0 Dead Error: Alpha 0 channel detector is not working.",
        "Alpha 1 Dead Error: Alpha 1 channel detector is not working.",
        "Month Calculation Notice: Month calculation incorrect.",
        "Test Delay Notice: Test delay timer overflowed.",
    };
    // A radon object made with a null owner must carry the same 32 texts in Errors as NoticeText
    // gives. It is released with TObject::Free.
    TRadon* radon = new TRadon(nullptr);
    for (int bit = 0; bit < 32; ++bit) {
        EXPECT_STREQ(NoticeText(bit), expected[bit]) << "bit " << bit;
        EXPECT_EQ(radon->Errors[bit], AnsiString(expected[bit])) << "bit " << bit;
    }
    TObject::Free(radon);
    // Bit numbers just outside 0 to 31, on either side, throw EListError.
    for (int bit : {-1, 32}) EXPECT_THROW(NoticeText(bit), EListError) << "bit " << bit;
}

// Day 60 falls on 1 March in 2009 but on 29 February in 2008. Days 365 and 366 are the last day of
// a common year and of a leap year.
TEST(DayOfYear, CommonAndLeapYears) {
    struct Case { int year, dayOfYear, month, day; };
    const Case cases[] = {
        {2009, 1, 1, 1},   {2009, 31, 1, 31},  {2009, 59, 2, 28},  {2009, 60, 3, 1},
        {2008, 60, 2, 29}, {2008, 61, 3, 1},   {2009, 365, 12, 31}, {2008, 366, 12, 31},
        {1900, 60, 2, 29},  // every fourth year is a leap year, centuries too
    };
    for (const Case& c : cases) {
        int month = -1, day = -1;
        EXPECT_TRUE(DayOfYearToDate(c.year, c.dayOfYear, month, day)) << c.year << " " << c.dayOfYear;
        EXPECT_EQ(month, c.month) << c.year << " " << c.dayOfYear;
        EXPECT_EQ(day, c.day) << c.year << " " << c.dayOfYear;
    }
}

// Month and day are preset to 4 and 5, so any write by a failing conversion would show. Days 0,
// −3, 366 in a common year and 367 in a leap year all return false.
TEST(DayOfYear, DaysOutsideTheYearLeaveMonthAndDayUnchanged) {
    for (auto [year, dayOfYear] : {std::pair{2009, 366}, {2008, 367}, {2009, 0}, {2009, -3}}) {
        int month = 4, day = 5;
        EXPECT_FALSE(DayOfYearToDate(year, dayOfYear, month, day));
        EXPECT_EQ(month, 4);
        EXPECT_EQ(day, 5);
    }
}

}  // namespace
