#include "TestDataFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CompanyTexts.h"
#include "FixedFormText.h"
#include "RadonAverages.h"
#include "RawDataText.h"

namespace {

const char* const CompanyLabels[CompanyTextCount] = {
    "Company Name:\t", "Address 1:\t", "Address 2:\t", "City:\t",
    "State:\t",        "Zip:\t",       "Phone:\t",     "License Number:\t"};
const char* const CustomerLabels[CustomerFieldCount] = {
    "Name:\t", "Address 1:\t", "Address 2:\t", "City:\t", "State:\t", "Zip:\t", "Phone :\t"};

constexpr int CalibrationFactorLine = 9;
constexpr int FirstDateLine = 52;
constexpr int TokenLimit = 9;
constexpr int FlagLimit6915 = 4;
// A sensor value in the exponent form of the largest float, "-3.4028E+38".
constexpr int SensorTokenLimit = 11;
// A 6916 reading keeps the sum of its two chambers.
constexpr double MaxCountsSum = 2.0 * UINT16_MAX;
// A label and its TAB before the longest value.
constexpr int MaxLineLength = MaxFieldLength + 32;
// Longer than any number the file holds; such a text is quoted cut.
constexpr int MaxNumberLength = 32;
// What of a text a message quotes.
constexpr int QuotedLength = 24;
// Dates count days up to 12/31/9999, and the chart's time axis labels up to a day past its
// last reading: a test's readings end by 12/30/9999, the last up to a second before its end (a
// margin for the steps of the interval).
constexpr double EndOfTheLastDay = 2958465.0;  // 12/31/9999 00:00
// The parser reads four digits of a year.
constexpr int YearDigits = 4;

// The text in quotes, cut after its first characters when it is long.
AnsiString Quoted(const AnsiString& text) {
    return "'" + (text.Length() > QuotedLength ? text.SubString(1, QuotedLength) + "..." : text) +
           "'";
}

// A line of the file ends at any line break: one inside a text (a monitor stores its texts as
// it receives them) is written as a space, so that the fields after it keep their lines.
AnsiString OneLine(const AnsiString& text) {
    std::string line = text.str();
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

AnsiString AddressLines(const AnsiString (&fields)[CustomerFieldCount]) {
    AnsiString text;
    for (int i = 0; i < CustomerFieldCount; ++i)
        text += CustomerLabels[i] + Trim(OneLine(fields[i])) + "\n";
    return text + "\n";
}

// The file's lines, counted from 1; every failure names the line last taken.
class TFileLines {
public:
    explicit TFileLines(TStream& stream) : stream_(stream) {}

    AnsiString Next() {
        ++number_;
        AnsiString line;
        if (!ReadLine(line)) Fail("the file ends before this line");
        return line;
    }
    void Skip(int count) {
        for (int i = 0; i < count; ++i) Next();
    }
    AnsiString Value() {
        const AnsiString value = FieldValue(Next());
        if (value.Length() > MaxFieldLength)
            Fail(Format("the value is longer than %d characters, more than a field holds",
                        MaxFieldLength));
        return value;
    }

    [[noreturn]] void Fail(const AnsiString& what) const { FailAt(number_, what); }
    [[noreturn]] static void FailAt(int number, const AnsiString& what) {
        throw ETestFileError("Line %d: %s", number, what);
    }
    // Runs a conversion of the current line's text, naming the line when it fails.
    template <class F> auto OnLine(F convert) const {
        try {
            return convert();
        } catch (const EConvertError& e) {
            Fail(e.Message());
        }
    }

private:
    // Reads up to the line's LF, or its CR LF; stops at once at what no test data file holds.
    bool ReadLine(AnsiString& line) {
        std::string text;
        char c;
        bool any = false;
        while (stream_.Read(&c, 1) == 1) {
            any = true;
            if (c == '\n') break;
            if (c == '\r') {
                ExpectLineFeed();
                break;
            }
            if (c == '\0')
                Fail("the line holds a zero byte: the file is UTF-16 or binary, not single-byte "
                     "text");
            if (text.size() == static_cast<size_t>(MaxLineLength))
                Fail(Format("the line is longer than %d characters, more than any line of a test "
                            "data file",
                            MaxLineLength));
            text += c;
        }
        line = text;
        return any;
    }
    // After a CR: the LF of a CR LF, or the end of the file.
    void ExpectLineFeed() {
        char next;
        if (stream_.Read(&next, 1) != 1 || next == '\n') return;
        Fail("the line ends in a carriage return alone: a test data file's lines end in CR LF or "
             "LF");
    }

    TStream& stream_;
    int number_ = 0;
};

void CheckNumberLength(const TFileLines& lines, const AnsiString& token) {
    if (Trim(token).Length() > MaxNumberLength) lines.Fail(Quoted(token) + " is not a number");
}

// A number of the current line as the record's 32-bit float holds it.
float FloatOf(const TFileLines& lines, const AnsiString& token) {
    CheckNumberLength(lines, token);
    const double value = lines.OnLine([&] { return FixedTextToAnyFloat(token); });
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        lines.Fail(Quoted(token) + " is out of range");
    return static_cast<float>(value);
}

float ReadFloat(TFileLines& lines) { return FloatOf(lines, lines.Value()); }

// A sensor value that is no finite number has no place on the chart's axis and no part in an
// average: the file is refused as for any other bad value, rather than showing a test that
// cannot be read.
float SensorValueOf(const TFileLines& lines, const AnsiString& token) {
    const float value = FloatOf(lines, token);
    if (!std::isfinite(value)) lines.Fail(Quoted(token) + " is not a finite number");
    return value;
}

int ReadInt(TFileLines& lines) {
    const AnsiString value = lines.Value();
    CheckNumberLength(lines, value);
    return lines.OnLine([&] { return StrToInt(value); });
}

int ReadRanged(TFileLines& lines, int low, int high, const char* what) {
    const int value = ReadInt(lines);
    if (value < low || value > high)
        lines.Fail(Format("the %s %d is out of range (%d to %d)", what, value, low, high));
    return value;
}

void ReadCustomer(TFileLines& lines, AnsiString (&fields)[CustomerFieldCount]) {
    for (AnsiString& field : fields) field = lines.Value();
}

void ReadHeader(TFileLines& lines, TLoadedTest& test) {
    TDeviceRecord& record = test.Record;
    TTestFileWindow& window = test.Window;
    lines.Skip(5);
    record.ModelNumber = lines.Value();
    lines.Skip(1);
    record.SerialNumber = lines.Value();
    record.CF1 = ReadFloat(lines);
    record.CF2 = ReadFloat(lines);
    record.CalibrationDate = lines.Value();
    lines.Skip(1);
    window.MitigationInstalled = ReadInt(lines) != 0;
    window.MitigationWorking = std::clamp(ReadInt(lines), -1, 1);
    lines.Skip(2);
    window.InspectorName = lines.Value();
    for (AnsiString* text : CompanyTexts(record)) *text = lines.Value();
    lines.Skip(2);
    ReadCustomer(lines, window.Billing);
    lines.Skip(2);
    ReadCustomer(lines, window.Site);
    lines.Skip(1);
    record.BatteryVoltage = ReadFloat(lines);
    record.IntervalIndex = ReadRanged(lines, 0, INT32_MAX, "interval index");
    // An index without hours of its own fails here, on its line.
    lines.OnLine([&] { return IntervalDays(record.IntervalIndex); });
    record.DurationIndex = ReadRanged(lines, 0, INT32_MAX, "duration index");
    record.UnitsIndex = ReadRanged(lines, 0, INT32_MAX, "unit index");
    record.DelayIndex = ReadRanged(lines, 0, INT32_MAX, "delay index");
    record.NumMeasurements =
        static_cast<uint16_t>(ReadRanged(lines, 0, MaxMeasurements, "number of measurements"));
    // Named on the factor's own line, as soon as the count tells that the test uses it.
    if (const int factor = UnusableCalibrationFactor(record))
        TFileLines::FailAt(CalibrationFactorLine + factor - 1,
                           "the " + UnusableCalibrationFactorText(record, factor));
}

// A reading's line cut at its TABs: the fields before the last one, each at most as long as
// its limit, and the rest of the line after them (the flag and its TAB).
struct TRowFields {
    AnsiString Tokens[5];
    AnsiString Rest;
};

void CheckLength(const TFileLines& lines, const AnsiString& token, int limit) {
    if (token.Length() > limit)
        lines.Fail(Format("%s is longer than its field of %d characters", Quoted(token), limit));
}

// Time and counts, then for the 6916 layout the three sensor values.
int TokenLimitOf(int field) { return field < 2 ? TokenLimit : SensorTokenLimit; }

TRowFields CutRow(const TFileLines& lines, const AnsiString& row, int tokenCount, int restLimit) {
    TRowFields fields;
    int start = 1;
    for (int i = 0; i < tokenCount; ++i) {
        const int tab = row.SubString(start, row.Length()).Pos("\t");
        if (tab == 0) lines.Fail("the reading has too few fields");
        fields.Tokens[i] = row.SubString(start, tab - 1);
        CheckLength(lines, fields.Tokens[i], TokenLimitOf(i));
        start += tab;
    }
    fields.Rest = row.SubString(start, row.Length());
    CheckLength(lines, fields.Rest, restLimit);
    return fields;
}

double ReadCounts(const TFileLines& lines, const AnsiString& token, double scale, double most) {
    const double value = lines.OnLine([&] { return FixedTextToFloat(token); });
    const double counts = std::trunc(value * scale);
    if (counts < 0 || counts > most) lines.Fail("the counts " + Quoted(token) + " are out of range");
    return counts;
}

uint8_t FlagsOf(const AnsiString& rest) { return Trim(rest) == "M" ? 0x10 : 0; }

// A 6916 file keeps the mean count of both chambers. Calibrated chambers in the same air count
// in proportion to their factors, so the sum is shared out in that proportion: both factors
// then give back the concentration that the mean stands for. Any other model keeps the sum in
// chamber 0 as far as it fits.
void ShareCounts(double sum, const TDeviceRecord& record, TMeasurement& reading) {
    double first = std::min<double>(sum, UINT16_MAX);
    if (IsModel6916(record))
        first = std::round(sum * record.CF1 / (static_cast<double>(record.CF1) + record.CF2));
    first = std::clamp(first, sum - UINT16_MAX, static_cast<double>(UINT16_MAX));
    reading.Alpha0Counts = static_cast<uint16_t>(first);
    reading.Alpha1Counts = static_cast<uint16_t>(sum - first);
}

void ReadRow(const TFileLines& lines, const AnsiString& row, const TDeviceRecord& record,
             TMeasurement& reading) {
    if (!HasSensorColumns(record)) {
        const TRowFields fields = CutRow(lines, row, 2, FlagLimit6915);
        reading.Alpha0Counts =
            static_cast<uint16_t>(ReadCounts(lines, fields.Tokens[1], 1, UINT16_MAX));
        reading.Flags = FlagsOf(fields.Rest);
        return;
    }
    const TRowFields fields = CutRow(lines, row, 5, TokenLimit);
    ShareCounts(ReadCounts(lines, fields.Tokens[1], 2, MaxCountsSum), record, reading);
    reading.Temperature = SensorValueOf(lines, fields.Tokens[2]);
    reading.Pressure = SensorValueOf(lines, fields.Tokens[3]);
    reading.Humidity = SensorValueOf(lines, fields.Tokens[4]);
    reading.Flags = FlagsOf(fields.Rest);
}

AnsiString FirstToken(const AnsiString& row) {
    const int tab = row.Pos("\t");
    return tab ? row.SubString(1, tab - 1) : row;
}

// The next reading's line, passing over empty lines and a new day's three header lines.
AnsiString NextRow(TFileLines& lines) {
    AnsiString row = lines.Next();
    while (Trim(row).IsEmpty()) row = lines.Next();
    if (Trim(FirstToken(row)) == "Date:") {
        lines.Skip(2);
        row = lines.Next();
    }
    return row;
}

// The numbers of a date or time text between its separators, as they stand; false when the
// text holds anything but decimal digits and separators, or a number is empty: a sign, a
// hexadecimal prefix or a blank would otherwise be read as a number (or as no number where the
// text holds one).
bool DecimalParts(const AnsiString& text, const char* separators, std::vector<std::string>& parts) {
    parts.assign(1, std::string());
    for (char c : text.str()) {
        if (std::strchr(separators, c) != nullptr)
            parts.emplace_back();
        else if (c >= '0' && c <= '9')
            parts.back() += c;
        else
            return false;
    }
    return std::none_of(parts.begin(), parts.end(), [](const std::string& p) { return p.empty(); });
}

// A date of the file is its month, day and year in decimal digits between two separators ('/'
// or '-'), the day of at most two digits: read otherwise, the parser would take a part of the
// text for another number, or name a part of it that is not the fault.
void CheckDateWriting(const TFileLines& lines, const AnsiString& text) {
    if (text.IsEmpty()) lines.Fail("the first reading's date is missing");
    std::vector<std::string> parts;
    if (!DecimalParts(text, "/-", parts) || parts.size() != 3)
        lines.Fail("the date " + text + " is not written month/day/year in decimal digits");
    if (parts[1].size() > 2) lines.Fail("the date " + text + " has a day of more than two digits");
    if (parts[2].size() > YearDigits) {
        int value = 0;
        if (TryStrToInt(parts[2].c_str(), value) && value > 9999)
            lines.Fail("the date " + text + " lies past 12/31/9999");
        lines.Fail("the date " + text + " has no year of four digits");
    }
}

// A time of the file is its hours and minutes in decimal digits about one ':', the minutes of
// at most two digits.
void CheckTimeWriting(const TFileLines& lines, const AnsiString& text) {
    std::vector<std::string> parts;
    if (!DecimalParts(text, ":", parts) || parts.size() != 2 || parts[1].size() > 2)
        lines.Fail("the time " + text + " is not written hours:minutes in decimal digits");
}

// Reading times count days from 12/30/1899: an earlier date would not save as it reads. A year
// of more digits than the parser reads would be read as another date. The fields are encoded as
// they stand (taken as 16-bit values, a month of 65537 would read as January), and one that
// makes no date is named as such.
TDateTime ReadStartDate(TFileLines& lines, AnsiString& text) {
    text = lines.Value();
    CheckDateWriting(lines, text);
    TDateTimeFields fields;
    lines.OnLine([&] { String2Date(&fields, text); });
    TDateTime date = 0;
    if (!TryEncodeDate(fields.Year, fields.Month, fields.Day, date))
        lines.Fail("the date " + Trim(text) + " is no day of the calendar");
    if (date < 0) lines.Fail("the date " + Trim(text) + " lies before 12/30/1899");
    return date;
}

TDateTime StartTimeOf(const TFileLines& lines, const AnsiString& firstRow) {
    const AnsiString token = FirstToken(firstRow);
    CheckLength(lines, token, TokenLimit);
    CheckTimeWriting(lines, Trim(token));
    TDateTimeFields fields;
    lines.OnLine([&] { String2Time(&fields, token); });
    TDateTime time = 0;
    if (!TryEncodeTime(fields.Hour, fields.Minute, 0, 0, time))
        lines.Fail("the time " + Trim(token) + " is no time of day");
    return time;
}

// An average is shown with one decimal. The question is for a figure the reopened test shows
// otherwise: one shown alike changes nothing the test says, however far its hundredths moved,
// and one within half a decimal is the same figure but for where its rounding falls (a count or
// so shared out to the other chamber). An average that comes or goes always counts.
bool AverageMoves(double shown, bool hasShown, double again, bool hasAgain) {
    constexpr double HalfTheShownDecimal = 0.05;
    if (hasShown != hasAgain) return true;
    return hasShown && AverageText(again, true) != AverageText(shown, true) &&
           std::fabs(again - shown) >= HalfTheShownDecimal;
}

// The last reading's time, stepped from the start by the interval as the windows step it.
double LastReadingTime(const TDeviceRecord& record) {
    const double interval = IntervalDays(record.IntervalIndex);
    double t = record.StartTime;
    for (int i = ReadingCount(record); i > 0; --i) t += interval;
    return t;
}

// The day that readings past 12/30/9999 end on, for a message: "on 12/31/9999", or "after
// 12/31/9999", the last day a date-time holds.
AnsiString LastReadingDayText(const TDeviceRecord& record) {
    const double t = LastReadingTime(record);
    return t < EndOfTheLastDay + 1 ? "on " + FixedDateText(std::max(t, EndOfTheLastDay))
                                   : AnsiString("after 12/31/9999");
}

void ReadReadings(TFileLines& lines, TDeviceRecord& record) {
    // A test without readings is saved without its raw-data section (and its start time).
    if (record.NumMeasurements < 2) return;
    lines.Skip(1);
    AnsiString dateText;
    const TDateTime date = ReadStartDate(lines, dateText);
    lines.Skip(2);
    AnsiString row = lines.Next();
    // Reading 1 lies one interval after the start, whatever the delay.
    record.StartTime = date + StartTimeOf(lines, row) - IntervalDays(record.IntervalIndex);
    // Before day 0 a date-time counts its time of day backwards, so the times stepped from
    // such a start would be shown wrong.
    if (record.StartTime < 0)
        lines.Fail("the test starts an interval before this reading, before 12/30/1899 00:00, "
                   "the earliest time a test data file holds");
    if (ReadingsRunPastTheLastDay(record))
        TFileLines::FailAt(FirstDateLine, "the readings from " + Trim(dateText) + " end " +
                                              LastReadingDayText(record) +
                                              ", past 12/30/9999, the last day the program "
                                              "shows a test on");
    for (int i = 1; i < record.NumMeasurements; ++i) {
        if (i > 1) row = NextRow(lines);
        ReadRow(lines, row, record, record.Measurements[i]);
    }
}

}  // namespace

AnsiString CompanyBlockText(const AnsiString& inspectorName, const TDeviceRecord& record) {
    AnsiString text = "Name:\t" + OneLine(inspectorName) + "\n";
    const auto texts = CompanyTexts(record);
    for (size_t i = 0; i < texts.size(); ++i)
        text += CompanyLabels[i] + Trim(OneLine(*texts[i])) + "\n";
    return text;
}

AnsiString CustomerBlockText(const TTestFileWindow& window) {
    return "Customer Billing Information:\n" + AddressLines(window.Billing) +
           "Customer Site Information\n" + AddressLines(window.Site);
}

AnsiString InspectorInfoText(const AnsiString& inspectorName, const TDeviceRecord& record) {
    AnsiString text;
    if (!Trim(inspectorName).IsEmpty()) text += inspectorName + "\r\n";
    auto add = [&](const AnsiString& value, const char* prefix, const char* ending) {
        const AnsiString trimmed = Trim(value);
        if (trimmed != "None") text += prefix + trimmed + ending;
    };
    add(record.CompanyName, "", "\r\n");
    add(record.Address1, "", "\r\n");
    if (!Trim(record.Address2).IsEmpty()) add(record.Address2, "", "\r\n");
    add(record.City, "", "\r\n");
    add(record.State, "", "-");
    add(record.Zip, "", "\r\n");
    add(record.PhoneNumber, "Phone: ", "\r\n");
    add(record.LicenseNumber, "License Number : ", "");
    return text;
}

AnsiString TestDataFileText(const TDeviceRecord& record, const TTestFileWindow& window,
                            const AnsiString& softwareVersion) {
    AnsiString text =
        "** WARNING! Editing this file can cause it to become unusable with the Radon "
        "software.\n\nSoftware Version:\t" +
        softwareVersion + "\nFile Revision:\tA\nQuillmoor Corporation\n";
    text += AnsiString("Continuous Radon Monitor:\t") +
            (record.ModelNumber == "6916" ? "6916" : "6915") + "\n\n";
    text += "Serial Number:\t" + OneLine(record.SerialNumber) + "\n";
    text += "Calibration Factor 1:\t" + StreamFloatText(record.CF1) + "\n";
    text += "Calibration Factor 2:\t" + StreamFloatText(record.CF2) + "\n";
    text += "Calibration Date:\t" + OneLine(record.CalibrationDate) + "\n\n";
    text += AnsiString("Mitigation System Installed:\t") + (window.MitigationInstalled ? "1" : "0");
    text += "\nMitigation System Working:\t" + IntToStr(window.MitigationWorking) + "\n\n";
    text += "Inspection Company:\n" + CompanyBlockText(window.InspectorName, record) + "\n";
    text += CustomerBlockText(window);
    text += "Battery:\t" + FixedFloatText(record.BatteryVoltage, ffGeneral, 2, 2) + "\n";
    text += "Measurement Interval Index:\t" + IntToStr(record.IntervalIndex) + "\n";
    text += "Duration Interval Index:\t" + IntToStr(record.DurationIndex) + "\n";
    text += "Unit Index:\t" + IntToStr(record.UnitsIndex) + "\n";
    text += "Delay Index:\t" + IntToStr(record.DelayIndex) + "\n";
    text += "Number of Measurements:\t" + IntToStr(record.NumMeasurements);
    text += RawDataText(record, false, AnsiString());
    return WithCrLf(text);
}

bool HasSensorColumns(const TDeviceRecord& record) { return record.ModelNumber != "6915"; }

bool StartTimeKnown(const TDeviceRecord& record, bool fromMonitor) {
    return fromMonitor || record.NumMeasurements >= 2;
}

bool ReadingsRunPastTheLastDay(const TDeviceRecord& record) {
    return std::round(LastReadingTime(record) * SecsPerDay) > EndOfTheLastDay * SecsPerDay - 1;
}

AnsiString AveragesTheFileWouldChange(const TDeviceRecord& record, const TTestFileWindow& window,
                                      double hours) {
    TStringStream file(TestDataFileText(record, window, AnsiString()));
    const auto reopened = std::make_unique<TLoadedTest>();
    ReadTestDataFile(file, *reopened);
    const TRadonAverages shown = ComputeRadonAverages(record, hours);
    const TRadonAverages again = ComputeRadonAverages(reopened->Record, hours);
    if (!AverageMoves(shown.Overall, shown.HasOverall, again.Overall, again.HasOverall) &&
        !AverageMoves(shown.Epa, shown.HasEpa, again.Epa, again.HasEpa))
        return AnsiString();
    const AnsiString overall = AverageText(shown.Overall, shown.HasOverall),
                     epa = AverageText(shown.Epa, shown.HasEpa),
                     overallAgain = AverageText(again.Overall, again.HasOverall),
                     epaAgain = AverageText(again.Epa, again.HasEpa);
    return "The test data file keeps the mean count of both chambers, which the calibration "
           "factors cannot share out again as they were counted: opened from the file, the "
           "test shows an overall average of " +
           overallAgain + " and an EPA average of " + epaAgain + " instead of " + overall +
           " and " + epa + ".";
}

AnsiString FieldValue(const AnsiString& line) {
    const int tab = line.Pos("\t");
    return tab ? Trim(line.SubString(tab, line.Length())) : line;
}

AnsiString ReadFieldValue(TStream& stream) {
    TFileLines lines(stream);
    return lines.Value();
}

void ReadTestDataFile(TStream& stream, TLoadedTest& test) {
    TFileLines lines(stream);
    ReadHeader(lines, test);
    ReadReadings(lines, test.Record);
}

void LoadTestDataFile(const AnsiString& fileName, TLoadedTest& test) {
    TMemoryStream contents;
    {
        TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
        if (file.Size() > MaxTestFileSize)
            throw ETestFileError(
                "The file \"%s\" is far larger than any test data file and is not read.",
                fileName);
        contents.LoadFromStream(&file);
    }
    ReadTestDataFile(contents, test);
}

void CopyTestFileFields(const TDeviceRecord& from, TDeviceRecord& to) {
    to.ModelNumber = from.ModelNumber;
    to.SerialNumber = from.SerialNumber;
    to.CF1 = from.CF1;
    to.CF2 = from.CF2;
    to.CalibrationDate = from.CalibrationDate;
    const auto fromTexts = CompanyTexts(from);
    const auto toTexts = CompanyTexts(to);
    for (int i = 0; i < CompanyTextCount; ++i) *toTexts[i] = *fromTexts[i];
    to.BatteryVoltage = from.BatteryVoltage;
    to.IntervalIndex = from.IntervalIndex;
    to.DurationIndex = from.DurationIndex;
    to.UnitsIndex = from.UnitsIndex;
    to.DelayIndex = from.DelayIndex;
    to.NumMeasurements = from.NumMeasurements;
    to.StartTime = from.StartTime;
    for (int i = 1; i < from.NumMeasurements; ++i) {
        const TMeasurement& source = from.Measurements[i];
        TMeasurement& target = to.Measurements[i];
        target.Alpha0Counts = source.Alpha0Counts;
        target.Alpha1Counts = source.Alpha1Counts;
        target.Temperature = source.Temperature;
        target.Pressure = source.Pressure;
        target.Humidity = source.Humidity;
        target.Flags = source.Flags;
    }
}

AnsiString WithTxtExtension(const AnsiString& fileName) {
    const AnsiString ending = fileName.SubString(fileName.Length() - 3, 4);
    return fileName.Length() >= 4 && ending == ".txt" ? fileName : fileName + ".txt";
}
