#include "RawDataText.h"

#include <string>

#include "FixedFormText.h"
#include "RadonAverages.h"
#include "RadonTexts.h"
#include "cl_datetime.h"
#include "cl_number.h"
#include "cl_types.h"

namespace {

// The converted text is the user's: its numbers, dates and times take the system's separators.
// The counts go into the test data file in the program's fixed forms.
struct TConversion {
    bool convert;
    bool bequerel;
    TConcentration concentration;

    AnsiString Number(double value, int precision) const {
        return convert ? FloatToStrF(value, ffFixed, precision, 1)
                       : FixedFloatText(value, ffFixed, precision, 1);
    }
    AnsiString Counts(double counts) const { return Number(counts, 6); }
    AnsiString Sensor(double value) const { return Number(value, 5); }
    AnsiString Date(TDateTime t) const {
        return convert ? FormatDateTime("mm/dd/yyyy", t) : FixedDateText(t);
    }
    AnsiString Time(TDateTime t) const {
        return convert ? FormatDateTime("hh:nn", t) : FixedTimeText(t);
    }
};

TConversion ConversionOf(const TDeviceRecord& record, bool convert, double hours) {
    return {convert, record.UnitsIndex == 0, TConcentration(record, hours)};
}

// The converted pressure in Bq/m3 mode is in hectopascals, as the report heads it; the test
// data file's counts keep the file's own heading.
AnsiString DayHeader(bool model6916, const TConversion& c, TDateTime day) {
    AnsiString header = "\n\nDate:\t " + c.Date(day);
    if (model6916)
        return header + "\nTime\tCounts\tTemp\tPressure\tHumidity\tFlags\n\t" +
               (!c.bequerel ? "pCi/l\tF\tinHg" : c.convert ? "Bq/M3\tC\thPa" : "Bq/M3\tC\tPa");
    return header + "\nTime\tCounts\tFlags" + (c.bequerel ? "\n\tBq/m3" : "\n\tpCi/l");
}

AnsiString Fields6915(const TMeasurement& reading, const TConversion& c) {
    const double counts = c.convert ? c.concentration.Of(reading) : reading.Alpha0Counts;
    return c.Counts(counts) + "\t" + FlagsText(reading.Flags) + "\t";
}

// Not converted, the mean count of both chambers.
AnsiString Fields6916(const TMeasurement& reading, const TConversion& c) {
    const double counts = c.convert ? c.concentration.Of(reading)
                                    : (reading.Alpha0Counts + reading.Alpha1Counts) * 0.5;
    const double temperature =
        c.convert && !c.bequerel ? reading.Temperature * 9 * 0.2 + 32 : reading.Temperature;
    const double pressure = c.convert && c.bequerel ? reading.Pressure * 33.85 : reading.Pressure;
    return c.Counts(counts) + "\t" + c.Sensor(temperature) + "\t" +
           c.Sensor(pressure) + "\t" + c.Sensor(reading.Humidity) + "\t" +
           FlagsText(reading.Flags) + "\t";
}

AnsiString Footer(const TDeviceRecord& record, const AnsiString& productVersion) {
    return "\n\nError Flags:\nM Motion:\n\n\nInspector Signature " + StringOfChar('_', 43) +
           "\n\nPC Software Version:\t" + productVersion + "\nEmbedded Software Version:\t" +
           UIntToStr(record.FirmwareVersion);
}

}  // namespace

double IntervalHours(uint32_t intervalIndex) { return IntervalIndexHours(intervalIndex); }

double IntervalDays(uint32_t intervalIndex) { return IntervalHours(intervalIndex) * OneHour; }

AnsiString RawDataText(const TDeviceRecord& record, bool convert,
                       const AnsiString& productVersion) {
    const double hours = IntervalHours(record.IntervalIndex);
    const double interval = hours * OneHour;
    const TConversion conversion = ConversionOf(record, convert, hours);
    const bool model6916 = IsModel6916(record);
    AnsiString text;
    double t = record.StartTime + interval;
    long long lastDay = 0;
    // Up to the readings the record holds: a count past them (a damaged header) would read on
    // beyond its measurements.
    for (int i = 1; i <= ReadingCount(record); ++i, t += interval) {
        // The first reading always opens a day, as the day test alone would not on 12/30/1899
        // (day 0): a test data file of that day would then have no first date to be read by.
        if (i == 1 || Trunc(t) != lastDay) {
            lastDay = Trunc(t);
            text += DayHeader(model6916, conversion, t);
        }
        const TMeasurement& reading = record.Measurements[i];
        text += "\n" + conversion.Time(t) + "\t" +
                (model6916 ? Fields6916(reading, conversion) : Fields6915(reading, conversion));
    }
    if (convert) text += Footer(record, productVersion);
    return text;
}

AnsiString WithCrLf(const AnsiString& text) {
    std::string result;
    result.reserve(text.str().size() + text.str().size() / 16);
    for (char c : text.str()) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}
