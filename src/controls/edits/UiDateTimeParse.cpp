#include "UiDateTimeParse.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "UiUtils.h"
#include "cl_locale.h"
#include "cl_number.h"

namespace {

struct Token {
    int kind;
    AnsiString text;
};

std::vector<Token> Tokenize(AnsiString text) {
    std::vector<Token> tokens;
    AnsiString token;
    while (int kind = NextToken(text, token)) tokens.push_back({kind, token});
    return tokens;
}

bool IsDigitRun(const AnsiString& text) {
    if (text.IsEmpty()) return false;
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A run of decimal digits as a number; false for anything else or a run too long for any part.
// Numbers are kept whole, never cut to their low 16 bits: a cut number (65537 as 1) would name a
// part nobody typed. A run beyond the integer's range raises the class library's conversion
// error, as its integer reading does.
bool ReadNumber(const AnsiString& digits, int& value) {
    if (!IsDigitRun(digits)) return false;
    value = StrToInt(digits);
    return digits.Length() <= 9;
}

// Cuts a run of digits typed without separators into its parts: 1 + 2 or 2 + 2 digits, then
// 1 + 2 + 2 or 2 + 2 + 2; eight digits hold a four-digit year where the order puts the year (cut
// 2 + 2 + 4 in a year-first order, 20051225 would give the year 20 and the month 5).
std::vector<AnsiString> CutCompact(const AnsiString& digits, const AnsiString& order) {
    std::vector<int> widths;
    switch (digits.Length()) {
        case 3: widths = {1, 2}; break;
        case 4: widths = {2, 2}; break;
        case 5: widths = {1, 2, 2}; break;
        case 6: widths = {2, 2, 2}; break;
        case 8:
            for (int i = 1; i <= order.Length(); ++i) widths.push_back(order[i] == 'Y' ? 4 : 2);
            break;
        default: return {digits};
    }
    std::vector<AnsiString> parts;
    int pos = 1;
    for (int width : widths) {
        parts.push_back(digits.SubString(pos, width));
        pos += width;
    }
    return parts;
}

struct DateParts {
    int year = 0, month = 0, day = 0;
    AnsiString order;  // the letters of the parts not given yet
};

// A number goes to the year when it has four digits, to the day when it cannot be a month,
// else to the next part in the locale's order. A part given twice makes the date invalid: its
// first number would be lost and today's would stand in for the part left open (13/14/2005 is
// no 14th of this month).
bool PlaceDateNumber(DateParts& parts, int value) {
    if (parts.order.IsEmpty()) return false;
    const char first = parts.order[1];
    const char part = value > 999 ? 'Y' : value > 12 && first != 'Y' ? 'D' : first;
    if (!RemoveChar(parts.order, part)) return false;
    (part == 'D' ? parts.day : part == 'M' ? parts.month : parts.year) = value;
    return true;
}

// The digit runs of a date text, each run typed without separators cut into its parts. With no
// date separator in the text, runs of five, six and eight digits are cut wherever they stand (a
// compact date followed by a time); runs of three and four only when typed alone, since beside
// a month name or other numbers four digits are a year ("March 2004", "2005 12 25"). A run that
// comes when only the year is left stays whole.
std::vector<AnsiString> CutCompactRuns(const std::vector<AnsiString>& runs, bool alone,
                                       bool noSeparator, DateParts open,
                                       const AnsiString& fullOrder) {
    std::vector<AnsiString> numbers;
    for (const AnsiString& digits : runs) {
        const int length = digits.Length();
        const bool compact = length == 5 || length == 6 || length == 8 ||
                             (alone && (length == 3 || length == 4));
        const std::vector<AnsiString> cut = noSeparator && compact && open.order != "Y"
                                                ? CutCompact(digits, fullOrder)
                                                : std::vector<AnsiString>{digits};
        // Only where the parts go is worked out here: the numbers are read below.
        for (const AnsiString& number : cut) {
            if (IsDigitRun(number) && number.Length() <= 9)
                PlaceDateNumber(open, StrToInt(number));
            numbers.push_back(number);
        }
    }
    return numbers;
}

bool EncodeDateParts(const DateParts& parts, const AnsiString& fullOrder, TDateTime& date) {
    if (parts.year >= 100) return TryEncodeDate(parts.year, parts.month, parts.day, date);
    // A year of one or two digits: the class library's date reading supplies the century.
    AnsiString text;
    for (int i = 1; i <= fullOrder.Length(); ++i) {
        const char part = fullOrder[i];
        if (i > 1) text += DateSeparator;
        text += IntToStr(part == 'D' ? parts.day : part == 'M' ? parts.month : parts.year);
    }
    return TryStrToDate(text, date);
}

// The time parts in the order of the long time format, minutes named once: the M of "ampm"
// after "nn" would hand a later number to the minute again.
AnsiString TimeOrder() {
    AnsiString order;
    const AnsiString letters = GetFormatOrder(LongTimeFormat, "HMNSZ");
    for (int i = 1; i <= letters.Length(); ++i) {
        const char part = letters[i] == 'N' ? 'M' : letters[i];
        if (order.Pos(AnsiString(part)) == 0) order += part;
    }
    return order;
}

}  // namespace

AnsiString GetFormatOrder(const AnsiString& format, const AnsiString& letters) {
    const AnsiString upper = UpperCase(format);
    AnsiString order;
    for (int i = 1; i <= upper.Length(); ++i) {
        const AnsiString c(upper[i]);
        if (letters.Pos(c) > 0 && order.Pos(c) == 0) order += c;
    }
    return order;
}

int CharKind(char c) {
    if (!IsCharAlphaNumericA(c)) return 0;
    return IsCharAlphaA(c) ? -1 : 1;
}

int NextToken(AnsiString& text, AnsiString& token) {
    int start = 1;
    while (start <= text.Length() && CharKind(text[start]) == 0) ++start;
    if (start > text.Length()) {
        token = AnsiString();
        text = AnsiString();
        return 0;
    }
    const int kind = CharKind(text[start]);
    int end = start;
    while (end + 1 <= text.Length() && CharKind(text[end + 1]) == kind) ++end;
    token = text.SubString(start, end - start + 1);
    text = text.SubString(end + 1, text.Length() - end);
    return kind;
}

AnsiString LocaleMonthName(unsigned long locale, int month) {
    SYSTEMTIME day = {};
    day.wYear = 2000;
    day.wMonth = static_cast<WORD>(month);
    day.wDay = 1;
    char buffer[128];
    if (GetDateFormatA(locale, 0, &day, "dd MMMM", buffer, sizeof buffer) == 0) return "";
    return AnsiString(buffer).SubString(4, sizeof buffer);
}

int MonthFromName(const AnsiString& word) {
    for (int month = 1; month <= 12; ++month) {
        if (word == AnsiUpperCase(ShortMonthNames[month]) ||
            word == AnsiUpperCase(LongMonthNames[month]) ||
            word == AnsiUpperCase(LocaleMonthName(LOCALE_USER_DEFAULT, month)) ||
            word == AnsiUpperCase(LocaleMonthName(0x409, month)))
            return month;
    }
    return -1;
}

// The locale's words are compared upper-cased like the text: one the locale writes in lower
// case would otherwise never be known.
int AmPmFromName(const AnsiString& word) {
    if (word == AnsiUpperCase(TimeAMString) || word == "AM" || word == "A") return -1;
    if (word == AnsiUpperCase(TimePMString) || word == "PM" || word == "P") return 1;
    return 0;
}

bool StrToDateEx(const AnsiString& text, TDateTime& date) {
    const std::vector<Token> tokens = Tokenize(AnsiUpperCase(text));
    const AnsiString fullOrder = GetFormatOrder(ShortDateFormat, "DMY");
    DateParts parts;
    parts.order = fullOrder;
    DecodeDate(Trunc(Now()), parts.year, parts.month, parts.day);

    // Month names first, so that the numbers fill the parts the names leave: a number read
    // before the name would take the month and be lost (5 MARCH 2004). A second name is a
    // month given twice.
    std::vector<AnsiString> numbers;
    bool named = false;
    for (const Token& token : tokens) {
        if (token.kind == 1) {
            numbers.push_back(token.text);
            continue;
        }
        const int month = MonthFromName(token.text);
        if (month < 0) continue;
        if (named) return false;
        named = true;
        parts.month = month;
        RemoveChar(parts.order, 'M');
    }
    // Words alone name no date: today's would stand for a text that holds none.
    if (numbers.empty() && !named) return false;
    numbers = CutCompactRuns(numbers, !named && numbers.size() == 1,
                             text.Pos(AnsiString(DateSeparator)) == 0, parts, fullOrder);
    // Numbers after those of the open parts (a time typed after the date) are ignored.
    if (numbers.size() > static_cast<size_t>(parts.order.Length()))
        numbers.resize(parts.order.Length());
    // Four-digit years first, wherever they stand: the other numbers then share the day and
    // month, where in a year-first order the first of them would take the year and the year
    // would come twice (12 25 2005 in a "yyyy-mm-dd" locale).
    std::vector<int> values;
    for (const AnsiString& digits : numbers) {
        int value;
        if (!ReadNumber(digits, value)) return false;
        values.push_back(value);
    }
    std::stable_partition(values.begin(), values.end(), [](int value) { return value > 999; });
    for (int value : values)
        if (!PlaceDateNumber(parts, value)) return false;
    TDateTime result;
    if (!EncodeDateParts(parts, fullOrder, result)) return false;
    date = result;
    return true;
}

bool StrToTimeEx(const AnsiString& text, TDateTime& time) {
    const std::vector<Token> tokens = Tokenize(AnsiUpperCase(text));
    AnsiString order = TimeOrder();
    int values[4] = {0, 0, 0, 0};  // hour, minute, second, millisecond
    int mark = 0;
    std::vector<AnsiString> numbers;
    for (const Token& token : tokens) {
        if (token.kind == 1) {
            numbers.push_back(token.text);
            continue;
        }
        if (mark == 0) mark = AmPmFromName(token.text);
    }
    // No number names no time: midnight, or noon after a PM word, would stand for the text.
    if (numbers.empty()) return false;
    std::vector<AnsiString> parts;
    for (const AnsiString& digits : numbers) {
        if (parts.size() >= static_cast<size_t>(order.Length())) break;  // beyond the format's parts
        // Three or four digits typed together are hours and minutes ("1430"); a millisecond
        // count keeps its digits (cut the same way, 250 would become 2).
        const bool compact = digits.Length() == 3 || digits.Length() == 4;
        if (!compact || order[parts.size() + 1] == 'Z') {
            parts.push_back(digits);
            continue;
        }
        const int hourWidth = digits.Length() - 2;
        parts.push_back(digits.SubString(1, hourWidth));
        parts.push_back(digits.SubString(hourWidth + 1, 2));
    }
    for (const AnsiString& digits : parts) {
        int value;
        if (order.IsEmpty()) break;  // numbers beyond the format's parts are ignored
        if (!ReadNumber(digits, value)) return false;
        const int part = AnsiString("HMSZ").Pos(AnsiString(order[1])) - 1;
        order.Delete(1, 1);
        values[part] = value;
    }
    int& hour = values[0];
    // An hour past 12 is one of the 24-hour clock, whatever word follows it.
    if (mark > 0 && hour < 12) hour += 12;
    if (mark < 0 && hour == 12) hour = 0;
    hour %= 24;
    // Digits past the third of a millisecond count are finer than the value holds.
    int& millisecond = values[3];
    while (millisecond > 999) millisecond /= 10;
    // A minute or second of 60 or more is refused rather than dropped to 0: a time nobody typed
    // (25:70 as 01:00) would take the place of the text.
    TDateTime result;
    if (!TryEncodeTime(hour, values[1], values[2], values[3], result)) return false;
    time = result;
    return true;
}
