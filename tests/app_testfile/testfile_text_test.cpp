// The test data file and the raw-data text as pure text: byte-exact files of a 6915 and a 6916
// test, reading them back, damaged files, round trips and the raw-data examples, each in the
// English formats and again with a comma decimal separator and other date and time separators.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "FixedFormText.h"
#include "RawDataText.h"
#include "cl_locale.h"
#include "sample_tests.h"

namespace {

using ::testing::HasSubstr;

// The locale formats of the process for one test, put back afterwards.
class LocaleFormats : public ::testing::TestWithParam<bool> {
protected:
    // Runs after the constructor, so the members below already hold the process formats. The false
    // parameter leaves the formats as they are. The true one switches to a comma decimal
    // separator, dots between thousands and in dates and times, and a day-first short date.
    void SetUp() override {
        if (!GetParam()) return;
        DecimalSeparator = ',';
        ThousandSeparator = '.';
        DateSeparator = '.';
        TimeSeparator = '.';
        ShortDateFormat = "dd/mm/yyyy";
    }
    // Restores every format whatever the parameter was, so no test in either variant passes its
    // formats on to the next test.
    void TearDown() override {
        DecimalSeparator = decimal_;
        ThousandSeparator = thousand_;
        DateSeparator = date_;
        TimeSeparator = time_;
        ShortDateFormat = shortDate_;
    }

private:
    // These initialisers run when gtest builds the fixture for each test, which is before SetUp.
    // They therefore capture the formats as they stood before this test changed anything.
    char decimal_ = DecimalSeparator, thousand_ = ThousandSeparator, date_ = DateSeparator,
         time_ = TimeSeparator;
    AnsiString shortDate_ = ShortDateFormat;
};

// Every file is written under the same program version string. Two equal tests therefore give
// byte-equal files, which the fixture and reopen comparisons rely on.
std::string FileOf(const SampleTest& test) {
    return TestDataFileText(*test.Record, test.Window, "1.2.0.0").str();
}

// Each call reads into a new heap object, so no field of an earlier read can carry over. A failing
// read throws out of here before anything is returned.
std::unique_ptr<TLoadedTest> Read(const std::string& text) {
    auto loaded = std::make_unique<TLoadedTest>();
    TStringStream stream(text);
    ReadTestDataFile(stream, *loaded);
    return loaded;
}

// The message of reading `text`, empty when it reads without failing.
std::string ReadFailure(const std::string& text) {
    // Only ETestFileError is caught. Any other exception escapes and fails the calling test, so an
    // expected failure must come through that type to be compared at all.
    try {
        Read(text);
    } catch (const ETestFileError& e) {
        return e.Message().str();
    }
    return "";
}

// Splits on CR LF only, so text with LF or CR line ends comes back as a single element. The piece
// after the last CR LF is always pushed: text ending in CR LF yields a trailing empty element, and
// Joined puts that final CR LF back.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each pass takes the text up to the next CR LF and steps past its two bytes.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    // The separator goes before every line but the first, so Joined(Lines(t)) returns t unchanged.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// The file with line `number` (1-based) replaced.
std::string WithLine(const std::string& text, int number, const std::string& line) {
    std::vector<std::string> lines = Lines(text);
    // The line number is 1-based. at throws std::out_of_range for a line past the end, so a wrong
    // number fails the test instead of editing nothing.
    lines.at(number - 1) = line;
    return Joined(lines);
}

std::string FirstLines(const std::string& text, int count) {
    std::vector<std::string> lines = Lines(text);
    lines.resize(count);
    return Joined(lines);
}

using TestDataFileTest = LocaleFormats;

// Runs under both locales against the same fixture bytes. The writer's output must therefore not
// follow the process decimal, date or time separators.
TEST_P(TestDataFileTest, SavedFilesMatchTheFixturesByteForByte) {
    EXPECT_EQ(FileOf(Sample6915()), Fixture("test6915.txt"));
    EXPECT_EQ(FileOf(Sample6916()), Fixture("test6916.txt"));
}

// Reads the fixture that the test above matches byte for byte, so each value here is what the 6915
// sample saved.
TEST_P(TestDataFileTest, The6915FixtureOpensWithEveryField) {
    const auto loaded = Read(Fixture("test6915.txt"));
    const TDeviceRecord& r = loaded->Record;
    EXPECT_EQ(r.ModelNumber, "6915");
    EXPECT_EQ(r.SerialNumber, "15001");
    EXPECT_EQ(r.CF1, 2.7f);
    EXPECT_EQ(r.CF2, 2.65f);
    EXPECT_EQ(r.CalibrationDate, "03/15/2026");
    EXPECT_EQ(r.CompanyName, "Acme Radon Testing");
    EXPECT_EQ(r.Address2, "");
    EXPECT_EQ(r.LicenseNumber, "IL-4411");
    EXPECT_EQ(r.BatteryVoltage, 3.3f);
    EXPECT_EQ(r.IntervalIndex, 0u);
    EXPECT_EQ(r.DurationIndex, 2u);
    EXPECT_EQ(r.UnitsIndex, 1u);
    EXPECT_EQ(r.DelayIndex, 0u);
    EXPECT_EQ(r.NumMeasurements, 6);
    EXPECT_EQ(Stamp(r.StartTime), "2026-03-14 21:30:00");
    const uint16_t counts[] = {0, 247, 0, 1234, 65535, 12};
    const uint8_t flags[] = {0, 0, 0x10, 0, 0, 0};
    // Starts at 1 because Measurements[0] holds no reading; the check after the loop confirms that
    // slot stays zero. 65535 is the largest count a uint16_t holds.
    for (int i = 1; i < 6; ++i) {
        EXPECT_EQ(r.Measurements[i].Alpha0Counts, counts[i]) << i;
        EXPECT_EQ(r.Measurements[i].Flags, flags[i]) << i;
    }
    EXPECT_EQ(r.Measurements[0].Alpha0Counts, 0);
    const TTestFileWindow& w = loaded->Window;
    EXPECT_TRUE(w.MitigationInstalled);
    EXPECT_EQ(w.MitigationWorking, 0);
    EXPECT_EQ(w.InspectorName, "Pat Inspector");
    EXPECT_EQ(w.Billing[6], "309-555-0111");
    EXPECT_EQ(w.Site[1], "99 Lake Dr");
    EXPECT_EQ(w.Site[6], "");
}

// The file keeps the mean count of a 6916's two chambers; it opens split between them as their
// factors (1.25 and 1.3 here) share a concentration, so both factors give it back.
TEST_P(TestDataFileTest, The6916FixtureOpensWithTheCountsSharedByTheFactors) {
    // The model line decides how the file's mean count is split. Here both chambers get a share,
    // unlike the 6917 and 6915 reads elsewhere.
    const auto loaded = Read(Fixture("test6916.txt"));
    const TDeviceRecord& r = loaded->Record;
    EXPECT_EQ(r.ModelNumber, "6916");
    EXPECT_EQ(r.CF2, 1.3f);
    EXPECT_EQ(r.BatteryVoltage, 8.9f);
    EXPECT_EQ(r.IntervalIndex, 8u);
    EXPECT_EQ(r.DelayIndex, 1u);
    EXPECT_EQ(Stamp(r.StartTime), "2026-06-01 08:15:00");
    const int sums[] = {0, 220, 201, 0, 10001};
    const int chamber0[] = {0, 108, 99, 0, 4902};  // sum x 1.25 / 2.55, rounded
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(r.Measurements[i].Alpha0Counts, chamber0[i]) << i;
        // The second chamber takes what the first leaves, so the sum comes back exactly. For
        // reading 1, 220 - 108 = 112, and 108 / 1.25 = 86.4 lies close to 112 / 1.3 = 86.2.
        EXPECT_EQ(r.Measurements[i].Alpha1Counts, sums[i] - chamber0[i]) << i;
    }
    EXPECT_EQ(r.Measurements[2].Flags, 0x10);
    EXPECT_EQ(r.Measurements[4].Flags, 0);
    // Reading 3 has zero counts but still carries its negative temperature, so sensor values are
    // read even when the counts are empty.
    EXPECT_EQ(r.Measurements[3].Temperature, -3.3f);
    EXPECT_EQ(r.Measurements[2].Pressure, 29.9f);
    EXPECT_EQ(r.Measurements[4].Humidity, 99.9f);
    EXPECT_FALSE(loaded->Window.MitigationInstalled);
    EXPECT_EQ(loaded->Window.MitigationWorking, -1);
    EXPECT_EQ(loaded->Window.InspectorName, "");
}

// Edits the CR LF text with WithLine first, because Lines splits only on CR LF. Only after the
// edits is every CR stripped, leaving an LF-only file.
TEST_P(TestDataFileTest, FilesWithLfLineEndsOtherModelsAndOtherFlagsOpen) {
    std::string text = Fixture("test6916.txt");
    text = WithLine(text, 6, "Continuous Radon Monitor:\t6917");
    // The flag field becomes "X". The expectations below show it reads as 0, so only the flag the
    // writer writes as "M" sets a bit.
    text = WithLine(text, 56, "09:15\t100.5\t21.5\t29.9\t50.0\tX\t");
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    const auto loaded = Read(lf);
    // With a model other than 6916 the whole count stays in chamber 0: 201 and 10001 are the sums
    // that the 6916 read splits.
    EXPECT_EQ(loaded->Record.ModelNumber, "6917");
    EXPECT_EQ(loaded->Record.Measurements[2].Alpha0Counts, 201);
    EXPECT_EQ(loaded->Record.Measurements[2].Flags, 0);
    EXPECT_EQ(loaded->Record.Measurements[4].Alpha0Counts, 10001);
}

// One way to damage the good 6915 fixture: replace one line with `text`, or cut the file short.
struct Damage {
    const char* name;
    int line;            // 0: the file cut after `cutAfter` lines instead
    const char* text;
    int cutAfter;
    // Compared with StartsWith, so an entry may give only the opening of the failure message, as
    // the factor entries of 0, nan and inf do.
    const char* message;
};

// Line numbers are those of the 6915 fixture: 9 and 10 hold the factors, 45 to 50 the battery,
// indexes and reading count, 52 the first day's date and 55 the first reading. The 00:30 reading
// sits on 61, after the next day's date block. A token too long for its field is quoted to its
// first 24 characters followed by "...". The time cases show minutes and hours read as decimal
// digits only.
const Damage Damages6915[] = {
    {"EmptyFile", 0, "", 0, "Line 1: the file ends before this line"},
    {"CutInTheHeader", 0, "", 30, "Line 31: the file ends before this line"},
    {"CutBeforeTheLastReading", 0, "", 62, "Line 63: the file ends before this line"},
    {"CommaInACalibrationFactor", 9, "Calibration Factor 1:\t2,7", 0,
     "Line 9: '2,7' is not a valid floating point value"},
    {"LettersInTheBattery", 45, "Battery:\t3.3V", 0,
     "Line 45: '3.3V' is not a valid floating point value"},
    {"LettersInAnIndex", 47, "Duration Interval Index:\ttwo", 0,
     "Line 47: 'two' is not a valid integer value"},
    {"IntervalWithoutHours", 46, "Measurement Interval Index:\t9", 0,
     "Line 46: 'Unknown' is not a valid floating point value"},
    {"NegativeDelay", 49, "Delay Index:\t-1", 0,
     "Line 49: the delay index -1 is out of range (0 to 2147483647)"},
    {"MoreReadingsThanATestHolds", 50, "Number of Measurements:\t721", 0,
     "Line 50: the number of measurements 721 is out of range (0 to 720)"},
    {"MoreReadingsThanTheFileHolds", 50, "Number of Measurements:\t720", 0,
     "Line 64: the file ends before this line"},
    {"ImpossibleDate", 52, "Date:\t 02/30/2026", 0,
     "Line 52: the date 02/30/2026 is no day of the calendar"},
    // 1900 was no leap year.
    {"TheTwentyNinthOfFebruary1900", 52, "Date:\t 02/29/1900", 0,
     "Line 52: the date 02/29/1900 is no day of the calendar"},
    {"EmptyDate", 52, "Date:\t ", 0, "Line 52: the first reading's date is missing"},
    // A date is month, day and year in decimal digits between two separators: each text that
    // is not is named as it stands.
    {"DateWithoutSeparators", 52, "Date:\t 06012026", 0,
     "Line 52: the date 06012026 is not written month/day/year in decimal digits"},
    {"DateOfANegativeYear", 52, "Date:\t 05/01/-2026", 0,
     "Line 52: the date 05/01/-2026 is not written month/day/year in decimal digits"},
    {"DateWithAHexadecimalMonth", 52, "Date:\t 0x6/01/2026", 0,
     "Line 52: the date 0x6/01/2026 is not written month/day/year in decimal digits"},
    {"DateWithATime", 52, "Date:\t 06/01/2026 12:00", 0,
     "Line 52: the date 06/01/2026 12:00 is not written month/day/year in decimal digits"},
    {"DateWithADayOfThreeDigits", 52, "Date:\t 06/001/2026", 0,
     "Line 52: the date 06/001/2026 has a day of more than two digits"},
    {"TimeWithSeconds", 55, "08:45:30\t247.0\t \t", 0,
     "Line 55: the time 08:45:30 is not written hours:minutes in decimal digits"},
    {"TimeWithAHexadecimalHour", 55, "0x8:30\t247.0\t \t", 0,
     "Line 55: the time 0x8:30 is not written hours:minutes in decimal digits"},
    {"TimeWithoutMinutes", 55, "08\t247.0\t \t", 0,
     "Line 55: the time 08 is not written hours:minutes in decimal digits"},
    // Reading times count days from 12/30/1899; earlier ones would not save as they read.
    {"DateBeforeTheFirstDay", 52, "Date:\t 12/29/1899", 0,
     "Line 52: the date 12/29/1899 lies before 12/30/1899"},
    {"DateOfTheFirstCentury", 52, "Date:\t 06/01/20", 0,
     "Line 52: the date 06/01/20 lies before 12/30/1899"},
    // The parser reads four digits of a year: more would read as another date.
    {"DateOfAYearPastTheLast", 52, "Date:\t 01/01/10000", 0,
     "Line 52: the date 01/01/10000 lies past 12/31/9999"},
    {"DateOfAFiveDigitYear", 52, "Date:\t 03/14/02026", 0,
     "Line 52: the date 03/14/02026 has no year of four digits"},
    {"ImpossibleTime", 55, "25:30\t247.0\t \t", 0, "Line 55: the time 25:30 is no time of day"},
    {"TimeLongerThanItsField", 55, "0000022:30\t247.0\t \t", 0,
     "Line 55: '0000022:30' is longer than its field of 9 characters"},
    {"CountsLongerThanTheirField", 56, "23:30\t0000000000.0\tM\t", 0,
     "Line 56: '0000000000.0' is longer than its field of 9 characters"},
    {"FlagLongerThanItsField", 56, "23:30\t0.0\tM   \t", 0,
     "Line 56: 'M   \t' is longer than its field of 4 characters"},
    {"CountsNotANumber", 61, "00:30\t12x4.0\t \t", 0,
     "Line 61: '12x4.0' is not a valid floating point value"},
    {"CountsOutOfRange", 62, "01:30\t65536.0\t \t", 0,
     "Line 62: the counts '65536.0' are out of range"},
    {"ReadingWithoutFlag", 63, "02:30\t12.0", 0, "Line 63: the reading has too few fields"},
    {"TokenQuotedShort", 55, "22:30:000000000000000000000000000000000000\t247.0\t \t", 0,
     "Line 55: '22:30:000000000000000000...' is longer than its field of 9 characters"},
    // Dates count days up to 12/31/9999, and the chart labels a day past the last reading.
    {"ReadingsPastTheLastDay", 52, "Date:\t 12/31/9999", 0,
     "Line 52: the readings from 12/31/9999 end after 12/31/9999, past 12/30/9999, the last day "
     "the program shows a test on"},
    {"ReadingsIntoTheLastDay", 52, "Date:\t 12/30/9999", 0,
     "Line 52: the readings from 12/30/9999 end on 12/31/9999, past 12/30/9999, the last day "
     "the program shows a test on"},
    // Every factor that is no positive number is refused alike: no concentration could be told.
    {"NegativeCalibrationFactor", 9, "Calibration Factor 1:\t-1.25", 0,
     "Line 9: the calibration factor 1 is -1.25, not a positive number: the test's "
     "concentrations cannot be computed"},
    {"CalibrationFactorOf0", 9, "Calibration Factor 1:\t0", 0,
     "Line 9: the calibration factor 1 is 0, not a positive number"},
    {"CalibrationFactorBelowTheSmallestFloat", 9, "Calibration Factor 1:\t1e-50", 0,
     "Line 9: the calibration factor 1 is 0, not a positive number"},
    {"CalibrationFactorNoNumber", 9, "Calibration Factor 1:\tNAN", 0,
     "Line 9: the calibration factor 1 is nan, not a positive number"},
    {"CalibrationFactorInfinite", 9, "Calibration Factor 1:\tinf", 0,
     "Line 9: the calibration factor 1 is inf, not a positive number"},
};

// Each Damage entry becomes one instance of this test.
class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, IsRefusedNamingTheLine) {
    const Damage& d = GetParam();
    const std::string good = Fixture("test6915.txt");
    // A nonzero line replaces that line. A zero line keeps only the first cutAfter lines, and a
    // cutAfter of 0 yields the empty file.
    const std::string text = d.line ? WithLine(good, d.line, d.text) : FirstLines(good, d.cutAfter);
    const std::string message = ReadFailure(text);
    EXPECT_THAT(message, ::testing::StartsWith(d.message));
}

// The entry names become test names, so they are kept to letters and digits, as gtest needs.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(Damages6915),
                         [](const auto& info) { return std::string(info.param.name); });

// A 6916 test uses both factors, a 6915 test only the first; a test without readings none.
TEST(DamagedFileLayoutTest, CalibrationFactorsAreCheckedAsTheTestUsesThem) {
    const std::string model6916 = Fixture("test6916.txt");
    EXPECT_EQ(ReadFailure(WithLine(model6916, 10, "Calibration Factor 2:\t-0.5")),
              "Line 10: the calibration factor 2 is -0.5, not a positive number: the test's "
              "concentrations cannot be computed");
    const std::string model6915 = Fixture("test6915.txt");
    // A 6915 test never uses its second factor, so each of these values reads without failure.
    for (const char* unused : {"0", "-2", "nan", "inf"})
        EXPECT_EQ(ReadFailure(WithLine(model6915, 10, std::string("Calibration Factor 2:\t") + unused)), "")
            << unused;
    // Keeps the header up to the reading count and sets that count to 1, so the test has no
    // reading. It then zeroes the first factor; with no reading, no factor is used and the file
    // reads.
    const std::string noReadings =
        WithLine(WithLine(FirstLines(model6915, 50), 50, "Number of Measurements:\t1"), 9,
                 "Calibration Factor 1:\t0");
    EXPECT_EQ(ReadFailure(noReadings), "");
}

// What is not a test data file at all, and lines and fields longer than any that a test data
// file holds, are refused at once with one line that says what is wrong (the long inputs are
// made here: megabytes of text).
TEST(DamagedFileLayoutTest, TextThatIsNoTestDataFileIsRefusedInOneLine) {
    const std::string good = Fixture("test6915.txt");
    std::string utf16 = "\xFF\xFE";
    for (char c : good) utf16 += std::string{c, '\0'};
    std::string crOnly;
    // Removing every LF leaves each line ended by a CR alone.
    for (char c : good)
        if (c != '\n') crOnly += c;
    // Exactly MaxFieldLength characters. The messages put the line limit at 32799, above the field
    // limit of 32767, so "longest + yy" (32769 characters with no tab) passes the line check and
    // fails the field check.
    const std::string longest(MaxFieldLength, 'x');
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"UTF-16", utf16,
         "Line 1: the line holds a zero byte: the file is UTF-16 or binary, not single-byte text"},
        {"CR only", crOnly,
         "Line 1: the line ends in a carriage return alone: a test data file's lines end in CR "
         "LF or LF"},
        {"4 MB inspector", WithLine(good, 17, "Name:\t" + std::string(4 << 20, 'I')),
         "Line 17: the line is longer than 32799 characters, more than any line of a test data "
         "file"},
        {"15 MB billing name", WithLine(good, 28, "Name:\t" + std::string(15 << 20, 'B')),
         "Line 28: the line is longer than 32799 characters, more than any line of a test data "
         "file"},
        {"1 MB reading token", WithLine(good, 55, "22:30\t" + std::string(1 << 20, '7') + "\t \t"),
         "Line 55: the line is longer than 32799 characters, more than any line of a test data "
         "file"},
        {"value longer than a field", WithLine(good, 30, longest + "yy"),
         "Line 30: the value is longer than 32767 characters, more than a field holds"},
    };
    // Compared for equality, not as a prefix: each of these messages is the whole text.
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(c.text), c.message) << c.name;
    // A value of exactly MaxFieldLength after the tab reads in full, the boundary next to the
    // refused case above.
    const auto loaded = Read(WithLine(good, 30, "Address 2:\t" + longest));
    EXPECT_EQ(loaded->Window.Billing[2].Length(), MaxFieldLength);
}

TEST(DamagedFileLayoutTest, The6916LayoutChecksEveryField) {
    const std::string good = Fixture("test6916.txt");
    EXPECT_EQ(ReadFailure(WithLine(good, 55, "08:45\t110.0\t20.0\t30.0\t4x.5\t \t")),
              "Line 55: '4x.5' is not a valid floating point value");
    // 1e39 fits the field but lies beyond the float range, so it is refused as out of range.
    EXPECT_EQ(ReadFailure(WithLine(good, 56, "09:15\t100.5\t21.5\t1e39\t50.0\tM\t")),
              "Line 56: '1e39' is out of range");
    // Four fields where a 6916 reading needs six.
    EXPECT_EQ(ReadFailure(WithLine(good, 57, "09:45\t0.0\t-3.3\t28.5")),
              "Line 57: the reading has too few fields");
    // A mean count above 65535 is refused, even by half a count.
    EXPECT_EQ(ReadFailure(WithLine(good, 58, "10:15\t65535.5\t20.0\t30.0\t99.9\t \t")),
              "Line 58: the counts '65535.5' are out of range");
    // Twelve characters against a sensor field of 11: the length is reported rather than the
    // range.
    EXPECT_EQ(ReadFailure(WithLine(good, 58, "10:15\t1.0\t-3.4028E+380\t30.0\t99.9\t \t")),
              "Line 58: '-3.4028E+380' is longer than its field of 11 characters");
}

// A sensor value that is no finite number, in each form the writer gives one and in any letter
// case, is refused naming its line; the largest floats are numbers like any other.
TEST(DamagedFileLayoutTest, ASensorValueThatIsNoFiniteNumberIsRefused) {
    const std::string good = Fixture("test6916.txt");
    const struct {
        const char *row, *message;
    } cases[] = {
        {"10:15\t5000.5\tNAN\t30.0\t99.9\t \t", "Line 58: 'NAN' is not a finite number"},
        {"10:15\t5000.5\t20.0\tINF\t99.9\t \t", "Line 58: 'INF' is not a finite number"},
        {"10:15\t5000.5\t20.0\t30.0\t-INF\t \t", "Line 58: '-INF' is not a finite number"},
        {"10:15\t5000.5\t20.0\t30.0\tnan\t \t", "Line 58: 'nan' is not a finite number"},
        {"10:15\t5000.5\t-nan\t30.0\t99.9\t \t", "Line 58: '-nan' is not a finite number"},
        {"10:15\t5000.5\t20.0\t+inf\t99.9\t \t", "Line 58: '+inf' is not a finite number"},
        {"10:15\t5000.5\t-3.4028E+38\t3.4028E+38\t-3.4028E+38\t \t", ""},
    };
    // The last case writes the largest floats in their 11-character exponent form and expects no
    // failure.
    for (const auto& c : cases) EXPECT_EQ(ReadFailure(WithLine(good, 58, c.row)), c.message) << c.row;
}

// A test of no reading (a count of 0 or 1) is saved without a raw-data section; it opens again
// with everything else it holds, and saves the same file again.
TEST(TestFileRecordTest, ATestWithoutReadingsOpensAgain) {
    // Covers both models, each with no reading at all and with only slot 0 counted.
    for (const bool model6916 : {false, true}) {
        for (const uint16_t count : {0, 1}) {
            SCOPED_TRACE(testing::Message() << model6916 << " " << count);
            SampleTest test = model6916 ? Sample6916() : Sample6915();
            test.Record->NumMeasurements = count;
            test.Window.InspectorName = "Pat Inspector";
            const std::string file = FileOf(test);
            EXPECT_EQ(ReadFailure(file), "");
            const auto loaded = Read(file);
            EXPECT_EQ(loaded->Record.NumMeasurements, count);
            EXPECT_EQ(loaded->Record.SerialNumber, test.Record->SerialNumber);
            // Site values come back trimmed, so they are compared with the trimmed original.
            EXPECT_EQ(loaded->Window.Site[1], Trim(test.Window.Site[1]));
            SampleTest reopened;
            // Copies the read record into a fresh sample and writes it again. An equal file shows
            // the reader drops nothing that the writer put in.
            CopyTestFileFields(loaded->Record, *reopened.Record);
            reopened.Window = loaded->Window;
            EXPECT_EQ(FileOf(reopened), file);
        }
    }
}

struct RoundTrip {
    bool model6916;
    uint32_t units;
    uint32_t delay;
};

// Four combinations cover both units, delays 0 and 3 and both models, each starting late on the
// last day of a year.
TEST_P(TestDataFileTest, RoundTripsInBothUnitsAndDelaysRestoreTheTest) {
    for (const RoundTrip trip : {RoundTrip{false, 0, 0}, RoundTrip{false, 1, 3},
                                 RoundTrip{true, 0, 3}, RoundTrip{true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << trip.model6916 << " units " << trip.units << " delay "
                                        << trip.delay);
        SampleTest test = trip.model6916 ? Sample6916() : Sample6915();
        test.Window.InspectorName = "Pat Inspector";
        TDeviceRecord& saved = *test.Record;
        saved.UnitsIndex = trip.units;
        saved.DelayIndex = trip.delay;
        // Past midnight at the third reading, on the last day of a year.
        saved.StartTime = EncodeDate(2025, 12, 31) + EncodeTime(23, 10, 0, 0);
        const auto loaded = Read(FileOf(test));
        const TDeviceRecord& read = loaded->Record;
        EXPECT_EQ(read.ModelNumber, saved.ModelNumber);
        EXPECT_EQ(read.SerialNumber, saved.SerialNumber);
        EXPECT_EQ(read.CF1, saved.CF1);
        EXPECT_EQ(read.CF2, saved.CF2);
        EXPECT_EQ(read.CompanyName, Trim(saved.CompanyName));
        EXPECT_EQ(read.UnitsIndex, trip.units);
        EXPECT_EQ(read.DelayIndex, trip.delay);
        EXPECT_EQ(read.IntervalIndex, saved.IntervalIndex);
        EXPECT_EQ(read.NumMeasurements, saved.NumMeasurements);
        // The start is rebuilt from date and time text, so it is compared as days within 1e-9
        // rather than exactly.
        EXPECT_NEAR(read.StartTime, saved.StartTime, 1e-9);
        for (int i = 1; i < saved.NumMeasurements; ++i) {
            const TMeasurement& s = saved.Measurements[i];
            const TMeasurement& r = read.Measurements[i];
            // A 6916 file holds only the mean of the two chambers, so the sum is compared. A 6915
            // test counts chamber 0 alone.
            EXPECT_EQ(r.Alpha0Counts + r.Alpha1Counts,
                      s.Alpha0Counts + (trip.model6916 ? s.Alpha1Counts : 0));
            if (!trip.model6916) {
                EXPECT_EQ(r.Alpha1Counts, 0);
            }
            // Only the 0x10 flag survives the file; any other flag value reads back as 0.
            EXPECT_EQ(r.Flags, s.Flags == 0x10 ? 0x10 : 0);
            if (trip.model6916) {
                // Sensor values are written to one decimal, so they come back within 0.05.
                EXPECT_NEAR(r.Temperature, s.Temperature, 0.051);
                EXPECT_NEAR(r.Pressure, s.Pressure, 0.051);
                EXPECT_NEAR(r.Humidity, s.Humidity, 0.051);
            }
        }
        EXPECT_EQ(loaded->Window.MitigationInstalled, test.Window.MitigationInstalled);
        EXPECT_EQ(loaded->Window.MitigationWorking, test.Window.MitigationWorking);
        EXPECT_EQ(loaded->Window.Billing[0], test.Window.Billing[0]);
        EXPECT_EQ(loaded->Window.Site[5], test.Window.Site[5]);
        // The opened test, copied into a shown one, saves the same file again.
        SampleTest reopened;
        CopyTestFileFields(read, *reopened.Record);
        reopened.Window = loaded->Window;
        EXPECT_EQ(FileOf(reopened), FileOf(test));
    }
}

// Whatever a retrieval keeps is saved, so it must open again: values outside the readings that
// are no number, sensor values written in exponent form, and 6916 counts whose sum no longer
// fits one chamber. A sensor value that is no finite number is written as it is, and refused
// when the file is opened.
TEST_P(TestDataFileTest, EveryValueTheWriterWritesOpensAgain) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SampleTest test = Sample6916();
    TDeviceRecord& saved = *test.Record;
    saved.BatteryVoltage = nan;
    // Reading 1 gets both chambers at 65535, then a temperature, pressure and humidity that are no
    // finite number.
    SetReading(saved, 1, 65535, 65535, nan, inf, -inf, 0);
    SetReading(saved, 2, 40000, 30000, -123456.0f, FLT_MAX, -FLT_MAX, 0x10);
    // The mean of 65535 and 65535 is written as 65535.0, and the three sensor values are written
    // as they are.
    EXPECT_THAT(FileOf(test), HasSubstr("\t65535.0\tNAN\tINF\t-INF\t \t\r\n"));
    EXPECT_EQ(ReadFailure(FileOf(test)), "Line 55: 'NAN' is not a finite number");
    // Replacing reading 1 with finite values leaves only the NaN battery outside the readings.
    SetReading(saved, 1, 65535, 65535, -40.0f, 0.5f, 100.0f, 0);
    const std::string file = FileOf(test);
    EXPECT_THAT(file, HasSubstr("Battery:\tNAN\r\n"));
    // 40000 + 30000 is written as the mean 35000.0. -123456 takes exponent form with five
    // significant digits, -1.2346E+05, which reads back as -123460. FLT_MAX is written as
    // 3.4028E+38, and flag 0x10 as M.
    EXPECT_THAT(file, HasSubstr("\t35000.0\t-1.2346E+05\t3.4028E+38\t-3.4028E+38\tM\t\r\n"));

    const auto loaded = Read(file);
    const TDeviceRecord& read = loaded->Record;
    EXPECT_TRUE(std::isnan(read.BatteryVoltage));
    const TMeasurement& first = read.Measurements[1];
    // 131070 is more than one uint16_t chamber holds, so the reader must split it between the two.
    EXPECT_EQ(first.Alpha0Counts + first.Alpha1Counts, 131070);
    EXPECT_EQ(first.Temperature, -40.0f);
    const TMeasurement& second = read.Measurements[2];
    EXPECT_EQ(second.Alpha0Counts, 34314) << "70000 x 1.25 / 2.55";
    EXPECT_EQ(second.Alpha1Counts, 70000 - 34314);
    EXPECT_EQ(second.Temperature, -123460.0f);
    EXPECT_EQ(second.Pressure, 3.4028e38f);
    EXPECT_EQ(second.Flags, 0x10);

    SampleTest reopened;
    CopyTestFileFields(read, *reopened.Record);
    reopened.Window = loaded->Window;
    // Although the sensor values changed in the round trip, the reopened test writes the same
    // bytes, so the written form is stable.
    EXPECT_EQ(FileOf(reopened), file);
    // A 6915 test does not use its second factor.
    SampleTest model6915 = Sample6915();
    // The second factor is written as lowercase "inf" and reads back, since a 6915 test does not
    // use it. An infinite battery also reads back.
    model6915.Record->CF2 = inf;
    model6915.Record->BatteryVoltage = -inf;
    EXPECT_THAT(FileOf(model6915), HasSubstr("Calibration Factor 2:\tinf\r\n"));
    EXPECT_EQ(Read(FileOf(model6915))->Record.CF2, inf);
    EXPECT_EQ(Read(FileOf(model6915))->Record.BatteryVoltage, -inf);
    model6915.Record->CF2 = nan;
    // The unused factor may even be NaN.
    EXPECT_TRUE(std::isnan(Read(FileOf(model6915))->Record.CF2));
}

// A monitor of another model is kept as the 6915 that the window shows, and opens as one.
TEST(TestFileRecordTest, AnotherModelIsSavedAsA6915AndOpensAsOne) {
    SampleTest test = Sample6916();
    test.Record->ModelNumber = "7000";
    const std::string file = FileOf(test);
    // The model line is written as 6915 whatever model the record held.
    EXPECT_THAT(file, HasSubstr("Continuous Radon Monitor:\t6915\r\n"));
    const auto loaded = Read(file);
    EXPECT_EQ(loaded->Record.ModelNumber, "6915");
    // As a 6915, only chamber 0 is written and read, so the Alpha0 counts come back.
    for (int i = 1; i < test.Record->NumMeasurements; ++i)
        EXPECT_EQ(loaded->Record.Measurements[i].Alpha0Counts,
                  test.Record->Measurements[i].Alpha0Counts) << i;
}

// The first day that dates count holds a test's start, the last day shown its last reading.
TEST(TestFileRecordTest, StartsFromTheFirstMidnightToReadingsOnTheLastDayOpenAgain) {
    // Interval indexes 0, 1 and 8 are tried from the midnight of day 0 and from noon of
    // 12/30/9999. With index 1 the sample's five readings, two hours apart, end at 22:00 that same
    // day.
    for (const uint32_t interval : {0u, 1u, 8u}) {
        for (const TDateTime start : {0.0, EncodeDate(9999, 12, 30) + EncodeTime(12, 0, 0, 0)}) {
            SCOPED_TRACE(testing::Message() << interval << " " << Stamp(start));
            SampleTest test = Sample6915();
            test.Record->IntervalIndex = interval;
            test.Record->StartTime = start;
            const auto loaded = Read(FileOf(test));
            // Stamp checks the start to the second, and the formatted text checks it as the writer
            // shows it.
            EXPECT_EQ(Stamp(loaded->Record.StartTime), Stamp(start));
            EXPECT_EQ(FormatDateTime("mm/dd/yyyy hh:nn", loaded->Record.StartTime),
                      FormatDateTime("mm/dd/yyyy hh:nn", start));
        }
    }
}

// A first reading in the first hour of 12/30/1899 puts the start before day 0, whose times of
// day count backwards: the file is refused, whatever the delay, as the monitor's test is.
TEST(TestFileRecordTest, AStartBeforeTheFirstMidnightIsRefused) {
    // Moves the first day to 12/30/1899, day 0 of the dates.
    const std::string firstDay = WithLine(Fixture("test6915.txt"), 52, "Date:\t 12/30/1899");
    for (const char* delay : {"0", "2"}) {
        const std::string file = WithLine(firstDay, 49, std::string("Delay Index:\t") + delay);
        // 6915 readings fall an hour apart, so a first reading at 00:30 puts the start at 23:30 of
        // the day before day 0.
        EXPECT_EQ(ReadFailure(WithLine(file, 55, "00:30\t247.0\t \t")),
                  "Line 55: the test starts an interval before this reading, before 12/30/1899 "
                  "00:00, the earliest time a test data file holds")
            << delay;
        // 01:00 puts the start exactly at the midnight of day 0, which is accepted.
        const auto onTheFirstMidnight = Read(WithLine(file, 55, "01:00\t247.0\t \t"));
        EXPECT_EQ(Stamp(onTheFirstMidnight->Record.StartTime), "1899-12-30 00:00:00") << delay;
    }
}

// A test whose last reading falls in the last second of the last day shown is kept with every
// interval, its start told by the monitor to the second; one a second later is not.
TEST(TestFileRecordTest, ReadingsEndingInTheLastSecondShownAreKeptWithEveryInterval) {
    // The day numbered 2958465 is 12/31/9999, so one second before it begins is the last second of
    // 12/30/9999.
    const long long lastSecond = 2958465LL * SecsPerDay - 1;  // 12/30/9999 23:59:59
    for (uint32_t index = 0; index <= 8; ++index) {
        for (const int late : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "interval index " << index << ", late " << late);
            TDeviceRecord record;
            record.NumMeasurements = MaxMeasurements;
            record.IntervalIndex = index;
            // Steps back MaxMeasurements - 1 intervals, in whole seconds, from the last reading.
            // That reading then lands on lastSecond, or one second later when late is 1. For index
            // 0 the step back is 719 x 3600 = 2588400 seconds.
            const long long start = lastSecond + late -
                                    static_cast<long long>(IntervalHours(index) * 3600) *
                                        (MaxMeasurements - 1);
            // start stays positive for every index, so / and % split it into a whole day and a
            // second of that day.
            const int second = static_cast<int>(start % SecsPerDay);
            record.StartTime = static_cast<double>(start / SecsPerDay) +
                               EncodeTime(second / 3600, second / 60 % 60, second % 60, 0);
            // Expects the readings to run past the last day only when the last reading falls a
            // second after lastSecond.
            EXPECT_EQ(ReadingsRunPastTheLastDay(record), late == 1);
        }
    }
}

// A monitor's texts are stored as it sends them, line breaks included; a line of the file ends
// at one, so they are written as spaces and the file opens again with every field in place.
TEST(TestFileRecordTest, TextsWithLineBreaksAreSavedOnOneLineAndOpenAgain) {
    SampleTest test = Sample6915();
    TDeviceRecord& r = *test.Record;
    r.SerialNumber = "15\r\n001";
    r.CalibrationDate = "01/02\n/2026";
    r.CompanyName = "ACME\rRadon";
    r.LicenseNumber = "L\n7";
    test.Window.InspectorName = "Pat\r\nInspector";
    test.Window.Site[0] = "Jane\nDoe";
    const auto loaded = Read(FileOf(test));
    // Each CR and each LF becomes a space of its own, so a CR LF pair gives two spaces.
    EXPECT_EQ(loaded->Record.SerialNumber, "15  001");
    EXPECT_EQ(loaded->Record.CalibrationDate, "01/02 /2026");
    EXPECT_EQ(loaded->Record.CompanyName, "ACME Radon");
    EXPECT_EQ(loaded->Record.LicenseNumber, "L 7");
    EXPECT_EQ(loaded->Window.InspectorName, "Pat  Inspector");
    EXPECT_EQ(loaded->Window.Site[0], "Jane Doe");
    // A field without line breaks comes back trimmed, as usual.
    EXPECT_EQ(loaded->Window.Site[1], Trim(test.Window.Site[1]));
    EXPECT_EQ(loaded->Record.NumMeasurements, r.NumMeasurements);
    EXPECT_EQ(loaded->Record.Measurements[4].Alpha0Counts, r.Measurements[4].Alpha0Counts);
}

TEST(TestFileRecordTest, TheReaderStaysInsideTheRecordForTheLargestTest) {
    SampleTest test = Sample6915();
    TDeviceRecord& r = *test.Record;
    r.NumMeasurements = MaxMeasurements;
    // Reading i gets i counts, and odd readings get the 0x10 flag, so the last reading (719)
    // carries both a count and the flag.
    for (int i = 1; i < MaxMeasurements; ++i) SetReading(r, i, i, 0, 0, 0, 0, i % 2 ? 0x10 : 0);
    const auto loaded = Read(FileOf(test));
    EXPECT_EQ(loaded->Record.NumMeasurements, MaxMeasurements);
    // Slot MaxMeasurements - 1 is the last the record holds; reading it proves the reader fills
    // the record to its end.
    EXPECT_EQ(loaded->Record.Measurements[MaxMeasurements - 1].Alpha0Counts, 719);
    EXPECT_EQ(loaded->Record.Measurements[MaxMeasurements - 1].Flags, 0x10);
}

TEST(TestFileRecordTest, CopyTakesOnlyWhatTheFileHolds) {
    const auto loaded = Read(Fixture("test6915.txt"));
    TDeviceRecord shown;
    // The PIN, firmware version, slot 0 and a reading's time are not in the file; the copy must
    // leave them as they are.
    shown.Pin = "1234";
    shown.FirmwareVersion = 9;
    shown.Measurements[0].Alpha0Counts = 77;
    shown.Measurements[2].Time = 5;
    CopyTestFileFields(loaded->Record, shown);
    EXPECT_EQ(shown.Pin, "1234");
    EXPECT_EQ(shown.FirmwareVersion, 9);
    EXPECT_EQ(shown.Measurements[0].Alpha0Counts, 77);
    EXPECT_EQ(shown.Measurements[2].Time, 5);
    // A reading's flag is in the file, so it is copied over.
    EXPECT_EQ(shown.Measurements[2].Flags, 0x10);
    EXPECT_EQ(shown.SerialNumber, "15001");
    EXPECT_EQ(shown.StartTime, loaded->Record.StartTime);
}

TEST(TestFileRecordTest, TxtIsAppendedUnlessTheNameEndsInExactlyIt) {
    EXPECT_EQ(WithTxtExtension("report"), "report.txt");
    EXPECT_EQ(WithTxtExtension("report.txt"), "report.txt");
    // The match is case-sensitive: ".TXT" and ".Txt" still get ".txt" appended.
    EXPECT_EQ(WithTxtExtension("report.TXT"), "report.TXT.txt");
    EXPECT_EQ(WithTxtExtension("report.Txt"), "report.Txt.txt");
    // A name that is only ".txt" already ends in it and stays as it is.
    EXPECT_EQ(WithTxtExtension(".txt"), ".txt");
    EXPECT_EQ(WithTxtExtension("report.csv"), "report.csv.txt");
    EXPECT_EQ(WithTxtExtension("txt"), "txt.txt");
    // Only the end of the whole path counts, not a ".txt" inside a directory name.
    EXPECT_EQ(WithTxtExtension("C:\\a.txt\\b"), "C:\\a.txt\\b.txt");
}

TEST(TextBlocksTest, FieldValueIsTheTrimmedTextAfterTheFirstTab) {
    // Blanks around the value are trimmed, while the tab inside it is kept.
    EXPECT_EQ(FieldValue("Name:\t  Pat\tX  "), "Pat\tX");
    // A line without a tab yields the whole line.
    EXPECT_EQ(FieldValue("Customer Site Information"), "Customer Site Information");
    EXPECT_EQ(FieldValue("Zip:\t"), "");
    // ReadFieldValue consumes one line through its CR LF. A last line without a line end is read
    // as well.
    TStringStream stream("Serial Number:\t 15001 \r\nnext");
    EXPECT_EQ(ReadFieldValue(stream), "15001");
    EXPECT_EQ(ReadFieldValue(stream), "next");
}

TEST(TextBlocksTest, InspectorInfoLeavesOutNoneAndKeepsAnEmptyAddress) {
    SampleTest none = Sample6916();
    // A name made only of blanks gives an empty block.
    EXPECT_EQ(InspectorInfoText("   ", *none.Record), "");
    SampleTest acme = Sample6915();
    acme.Record->Address1 = "";
    acme.Record->PhoneNumber = "None";
    // The name keeps its leading blanks, the emptied Address1 leaves an empty line, a phone of
    // "None" is left out, and an empty Address2 adds no line.
    EXPECT_EQ(InspectorInfoText("  Pat", *acme.Record),
              "  Pat\r\nAcme Radon Testing\r\n\r\nSpringfield\r\nIL-62701\r\n"
              "License Number : IL-4411");
    // A nonempty Address2 is trimmed and gets its own line. A real phone number is written after
    // "Phone: ".
    acme.Record->Address2 = " Suite 5 ";
    acme.Record->PhoneNumber = "217";
    EXPECT_THAT(InspectorInfoText("", *acme.Record).str(),
                HasSubstr("\r\nSuite 5\r\nSpringfield\r\nIL-62701\r\nPhone: 217\r\nLicense"));
}

// Ends lines in LF alone, trims each value, and follows each phone line with an empty line; the
// site's empty phone comes last.
TEST(TextBlocksTest, CustomerBlockIsTrimmedWithTwoBreaksAfterEachPhone) {
    SampleTest test = Sample6915();
    test.Window.Billing[0] = "\t Jane  ";
    const std::string block = CustomerBlockText(test.Window).str();
    EXPECT_THAT(block, ::testing::StartsWith("Customer Billing Information:\nName:\tJane\n"));
    EXPECT_THAT(block, HasSubstr("Phone :\t309-555-0111\n\nCustomer Site Information\n"));
    EXPECT_THAT(block, ::testing::EndsWith("Zip:\t61603\nPhone :\t\n\n"));
}

// A test of 3 records with the values of the examples: reading 1 and reading 2.
TDeviceRecord& ExampleRecord(TDeviceRecord& r, const char* model, uint32_t units,
                             uint32_t interval) {
    // NumMeasurements 3 counts slot 0, so the record holds two readings. The firmware version
    // appears in the report as the embedded software version.
    r.ModelNumber = model;
    r.UnitsIndex = units;
    r.IntervalIndex = interval;
    r.NumMeasurements = 3;
    // A 10:00 start; with index 0 the readings land at 11:00 and 12:00, and with index 1 at 12:00
    // and 14:00.
    r.StartTime = EncodeDate(2009, 7, 4) + EncodeTime(10, 0, 0, 0);
    r.FirmwareVersion = 65535;
    return r;
}

using RawDataTextTest = LocaleFormats;

TEST_P(RawDataTextTest, The6915ExampleInBothVariants) {
    TDeviceRecord r;
    ExampleRecord(r, "6915", 0, 0);
    r.CF1 = 2.0f;
    r.CF2 = 0;
    // Flags 0x10 and 0x11 are both written as M.
    SetReading(r, 1, 100, 0, 0, 0, 0, 0x10);
    SetReading(r, 2, 3, 0, 0, 0, 0, 0x11);
    // The file variant writes the counts as they are, with no flag legend or versions. Its
    // separators are literal, so under the comma locale it must stay English.
    EXPECT_EQ(RawDataText(r, false, "9.9"),
              "\n\nDate:\t 07/04/2009\nTime\tCounts\tFlags\n\tBq/m3"
              "\n11:00\t100.0\tM\t\n12:00\t3.0\t \t");
    // The report writes 18.5 times each count with CF1 at 2.0: 100 gives 1850.0 and 3 gives 55.5.
    // Its braced separators go through Localized, so it is compared with the locale's own text.
    EXPECT_EQ(RawDataText(r, true, "1.2.0.0"),
              Localized("\n\nDate:\t 07{/}04{/}2009\nTime\tCounts\tFlags\n\tBq/m3"
                        "\n11{:}00\t1850{.}0\tM\t\n12{:}00\t55{.}5\t \t"
                        "\n\nError Flags:\nM Motion:\n\n\nInspector Signature "
                        "___________________________________________\n\n"
                        "PC Software Version:\t1.2.0.0\nEmbedded Software Version:\t65535"));
}

TEST_P(RawDataTextTest, The6916ExamplesOfCountsAndSensors) {
    TDeviceRecord r;
    ExampleRecord(r, "6916", 1, 1);
    r.CF1 = r.CF2 = 1.0f;
    // Flag 0x20 is written as a blank.
    SetReading(r, 1, 100, 120, 20.0f, 30.0f, 45.0f, 0x20);
    SetReading(r, 2, 7, 8, -40.0f, 29.5f, 100.0f, 0x10);
    const char* const header =
        "\n\nDate:\t 07/04/2009\nTime\tCounts\tTemp\tPressure\tHumidity\tFlags\n\t";
    // The report turns 220 counts into 55.0 pCi/l and 15 into 3.8 (3.75 rounded). It writes 20 C
    // as 68.0 F and keeps pressure in inHg.
    EXPECT_THAT(RawDataText(r, true, "").str(),
                ::testing::StartsWith(Localized(
                    "\n\nDate:\t 07{/}04{/}2009\nTime\tCounts\tTemp\tPressure\tHumidity\tFlags"
                    "\n\tpCi/l\tF\tinHg\n12{:}00\t55{.}0\t68{.}0\t30{.}0\t45{.}0\t \t"
                    "\n14{:}00\t3{.}8\t-40{.}0\t29{.}5\t100{.}0\tM\t\n\nError Flags:")));
    // The file variant writes the chambers' mean count, 110.0 and 7.5, with the sensor values as
    // stored.
    EXPECT_EQ(RawDataText(r, false, ""),
              std::string(header) + "pCi/l\tF\tinHg\n12:00\t110.0\t20.0\t30.0\t45.0\t \t" +
                  "\n14:00\t7.5\t-40.0\t29.5\t100.0\tM\t");
    // In Bq/m3 the pressure is in hectopascals, headed as the report heads it; the test data
    // file's counts keep the file's heading.
    r.UnitsIndex = 0;
    // In Bq/m3, 55.0 pCi/l becomes 2035.0 (37 times as much), and the stored 30.0 becomes 1015.5
    // hPa.
    EXPECT_THAT(RawDataText(r, true, "").str(),
                HasSubstr(Localized(
                    "Bq/M3\tC\thPa\n12{:}00\t2035{.}0\t20{.}0\t1015{.}5\t45{.}0\t \t")));
    EXPECT_THAT(RawDataText(r, false, "").str(),
                HasSubstr("Bq/M3\tC\tPa\n12:00\t110.0\t20.0\t30.0\t45.0\t \t"));
}

TEST_P(RawDataTextTest, ADayBlockStartsAtEachNewDate) {
    TDeviceRecord r;
    // Index 8 puts readings half an hour apart: from 22:50 they fall at 23:20, 23:50, 00:20 and
    // 00:50.
    ExampleRecord(r, "6915", 1, 8);
    r.CF1 = 1.0f;
    r.NumMeasurements = 5;
    r.StartTime = EncodeDate(2009, 12, 31) + EncodeTime(22, 50, 0, 0);
    const std::string text = RawDataText(r, false, "").str();
    // The 00:20 reading falls on a new date, so it opens a second block with its own date,
    // headings and units.
    EXPECT_EQ(text,
              "\n\nDate:\t 12/31/2009\nTime\tCounts\tFlags\n\tpCi/l\n23:20\t0.0\t \t"
              "\n23:50\t0.0\t \t"
              "\n\nDate:\t 01/01/2010\nTime\tCounts\tFlags\n\tpCi/l\n00:20\t0.0\t \t"
              "\n00:50\t0.0\t \t");
    // The first reading opens its day also on 12/30/1899, day 0 of the dates.
    r.NumMeasurements = 3;
    r.StartTime = 0;
    EXPECT_EQ(RawDataText(r, false, ""),
              "\n\nDate:\t 12/30/1899\nTime\tCounts\tFlags\n\tpCi/l\n00:30\t0.0\t \t"
              "\n01:00\t0.0\t \t");
    // With no reading, the file variant is empty while the report still writes its flag legend.
    r.NumMeasurements = 1;
    EXPECT_EQ(RawDataText(r, false, ""), "");
    EXPECT_THAT(RawDataText(r, true, "").str(), ::testing::StartsWith("\n\nError Flags:"));
}

// A count past the readings the record holds (a damaged header) writes the 719 readings it
// holds, the last one last, and reads no further.
TEST_P(RawDataTextTest, ACountPastTheRecordWritesOnlyTheReadingsItHolds) {
    TDeviceRecord r;
    ExampleRecord(r, "6915", 1, 0);
    r.CF1 = 1.0f;
    // Only the last slot is filled, so its count identifies the final line written.
    SetReading(r, MaxMeasurements - 1, 4321, 0, 0, 0, 0, 0);
    // 721 lies just past the record and 65535 far past it; both must stop at the record's end.
    for (const uint16_t count : {721, 65535}) {
        SCOPED_TRACE(count);
        r.NumMeasurements = count;
        std::istringstream text(RawDataText(r, false, "").str());
        int readings = 0;
        std::string last;
        for (std::string line; std::getline(text, line);)
            if (line.size() > 5 && line[2] == ':' && line[5] == '\t') {
                ++readings;
                last = line;
            }
        EXPECT_EQ(readings, MaxMeasurements - 1);
        // 719 hours after 10:00.
        EXPECT_EQ(last, "09:00\t4321.0\t \t");
    }
}

TEST_P(RawDataTextTest, AnIntervalWithoutHoursRaises) {
    TDeviceRecord r;
    ExampleRecord(r, "6915", 0, 9);
    r.CF1 = 1;
    // Interval index 9 has no hours, so writing the raw data throws EConvertError.
    EXPECT_THROW(RawDataText(r, true, ""), EConvertError);
    // Every LF becomes CR LF, including the one that ends an empty line.
    EXPECT_EQ(WithCrLf("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
}

TEST_P(RawDataTextTest, FixedFormsIgnoreTheLocale) {
    EXPECT_EQ(FixedFloatText(1234.5, ffFixed, 6, 1), "1234.5");
    // 1234567 needs seven digits, more than the precision of 6, so it takes exponent form.
    EXPECT_EQ(FixedFloatText(1234567.0, ffFixed, 6, 1), "1.23457E+06");
    EXPECT_EQ(StreamFloatText(2.7f), "2.7");
    EXPECT_EQ(StreamFloatText(0.1234567), "0.123457");
    // Blanks around the text are accepted, and the exponent form reads back.
    EXPECT_EQ(FixedTextToFloat(" 1.23457E+06 "), 1234570.0);
    EXPECT_EQ(FixedTextToFloat("-3.5"), -3.5);
    // Refused: empty text, a comma, a trailing dot, infinities and NaN, hexadecimal and a blank
    // inside the number.
    for (const char* bad : {"", "1,5", "1.5.", "inf", "nan", "0x10", "1 5"})
        EXPECT_THROW(FixedTextToFloat(bad), EConvertError) << bad;
    const TDateTime t = EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 0, 0);
    // Under the comma locale, dates and times are still written with slashes and colons.
    EXPECT_EQ(FixedDateText(t), "01/02/2026");
    EXPECT_EQ(FixedTimeText(t), "03:04");
}

// Each locale suite runs once with English formats (false) and once with the comma formats (true),
// named after the parameter.
INSTANTIATE_TEST_SUITE_P(Locales, TestDataFileTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Comma" : "English"; });
INSTANTIATE_TEST_SUITE_P(Locales, RawDataTextTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Comma" : "English"; });

}  // namespace
