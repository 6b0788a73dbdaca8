/*
 * Converts numbers, dates and times to and from the locale-independent text the program's files
 * use. Writing goes through the class library's formatting and swaps the locale's decimal
 * separator for '.'. Reading parses with std::from_chars, which ignores the locale. Reading a time
 * uses the class library's parser and keeps only the hour and minute.
 */
#include "FixedFormText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include "Radonmath.h"
#include "cl_except.h"
#include "cl_locale.h"

AnsiString FixedFloatText(Extended value, TFloatFormat format, int precision, int digits) {
    AnsiString text = FloatToStrF(value, format, precision, digits);
    // Every occurrence of the separator is swapped. With ',' as the separator, 1234.5 as ffFixed
    // 7,1 gives "1234,5", which becomes "1234.5".
    for (char& c : text.str())
        if (c == DecimalSeparator) c = '.';
    return text;
}

AnsiString StreamFloatText(double value) {
    std::ostringstream stream;
    // The classic locale keeps '.' whatever the global locale is.
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

double FixedTextToFloat(const AnsiString& text) {
    const std::string trimmed = Trim(text).str();
    const char* const end = trimmed.data() + trimmed.size();
    double value = 0;
    const auto result = std::from_chars(trimmed.data(), end, value);
    // The whole trimmed text must be consumed, so "1.5x" stops before the x and is refused, as is
    // an empty text. Values out of range, infinities and NaN are refused too.
    if (trimmed.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        throw EConvertError("'%s' is not a valid floating point value", text);
    return value;
}

double FixedTextToAnyFloat(const AnsiString& text) {
    const AnsiString word = UpperCase(Trim(text));
    // The special words are checked before FixedTextToFloat, which refuses every value that is not
    // finite.
    if (word == "NAN" || word == "-NAN" || word == "+NAN")
        return std::numeric_limits<double>::quiet_NaN();
    if (word == "INF" || word == "+INF") return std::numeric_limits<double>::infinity();
    if (word == "-INF") return -std::numeric_limits<double>::infinity();
    return FixedTextToFloat(text);
}

AnsiString FixedDateText(TDateTime value) { return FormatDateTime("mm'/'dd'/'yyyy", value); }

AnsiString FixedTimeText(TDateTime value) { return FormatDateTime("hh':'nn", value); }

TDateTime FixedTextToTime(const AnsiString& text) {
    TDateTimeFields fields;
    TDateTime time = 0;
    try {
        String2Time(&fields, text);
    } catch (const EConvertError&) {
        // The parser's own message is replaced by the invalid-time message quoting the original
        // text.
        throw EConvertError(SInvalidTime, text);
    }
    // Seconds are dropped here. An hour of 24 or a minute of 60 fails to encode and raises the
    // same error.
    if (!TryEncodeTime(fields.Hour, fields.Minute, 0, 0, time))
        throw EConvertError(SInvalidTime, text);
    return time;
}

TDateTime FixedTextToTimeOrNow(const AnsiString& text) {
    try {
        return FixedTextToTime(text);
    } catch (const EConvertError&) {
        return Now();
    }
}
