/*
 * Holds the step lengths of date-time axes and the functions that pick, match and apply them.
 * NextDateTimeStep and FindDateTimeStep scan the table from the top down, and PlotRoundDate snaps
 * a date to the start of a half month, month or year. PlotDateTimeIncrement either adds a plain
 * length or, for calendar steps from half month up, decodes the date, moves its day, month or year
 * with AddMonths and encodes it back. The table is indexed by TDateTimeStep, so its order and
 * ascending lengths must follow the enum.
 */
#include "PlotDateSteps.h"

#include <cmath>

#include "PlotGeometry.h"
#include "cl_except.h"
#include "cl_locale.h"
#include "cl_types.h"

// Lengths in days, ascending through dtOneYear: 1.0 / 86400 is one second and 1.0 / 1440 one
// minute; month and year steps use 30, 60, 90, 120, 182 and 365 days. The dtNone slot holds 1.
const double DateTimeStep[dtNone + 1] = {1.0 / 86400000000.0,
                                         1.0 / 86400000.0,
                                         1.0 / 86400,
                                         5.0 / 86400,
                                         10.0 / 86400,
                                         15.0 / 86400,
                                         30.0 / 86400,
                                         1.0 / 1440,
                                         5.0 / 1440,
                                         10.0 / 1440,
                                         15.0 / 1440,
                                         30.0 / 1440,
                                         1.0 / 24,
                                         2.0 / 24,
                                         0.25,
                                         0.5,
                                         1,
                                         2,
                                         3,
                                         7,
                                         15,
                                         30,
                                         60,
                                         90,
                                         120,
                                         182,
                                         365,
                                         1};

namespace {

// PlotRoundDate leaves any date at or before this one unrounded, including zero and negative
// values.
const TDateTime kFirstLabelDateLimit = EncodeDate(1900, 1, 1);

// Moves by whole months; the day is kept, clamped to the target month's length.
void AddMonths(int& year, int& month, int& day, int months) {
    // Counts months from year 0 so that a year boundary carries. For example, December 2023 plus
    // one month gives index 2023 * 12 + 11 + 1 = 24288, which is year 2024, month 1. A 31st moved
    // into February clamps to its 28th or 29th.
    int index = year * 12 + (month - 1) + months;
    year = index / 12;
    month = index % 12 + 1;
    day = Min(day, DaysInMonth(year, month));
}

}  // namespace

int DaysInMonth(int year, int month) {
    // The table holds months 1 to 12 only.
    if (month < 1 || month > 12) ListIndexError(month);
    return MonthDays[IsLeapYear(year) ? 1 : 0][month];
}

AnsiString DateTimeDefaultFormat(double range) {
    return range > 1 ? ShortDateFormat : ShortTimeFormat;
}

double NextDateTimeStep(double step) {
    // The scan starts at dtSixMonths, so s + 1 is at most dtOneYear. A step of 0.3 days finds 0.25
    // (dtSixHours) and returns 0.5, and any step of 182 days or more returns 365. A step below one
    // microsecond returns the microsecond.
    for (int s = dtSixMonths; s >= dtOneMicroSecond; --s)
        if (DateTimeStep[s] <= step) return DateTimeStep[s + 1];
    return DateTimeStep[dtOneMicroSecond];
}

TDateTimeStep FindDateTimeStep(double step) {
    // The tolerance is one microsecond in days. dtNone is never matched.
    for (int s = dtOneYear; s >= dtOneMicroSecond; --s)
        if (std::fabs(DateTimeStep[s] - step) < DateTimeStep[dtOneMicroSecond])
            return static_cast<TDateTimeStep>(s);
    return dtNone;
}

TDateTime PlotRoundDate(TDateTime date, TDateTimeStep step) {
    if (date <= kFirstLabelDateLimit) return date;
    int year, month, day;
    // Later dates are decoded as the last label date.
    DecodeDate(Min(date, LastLabelDate), year, month, day);
    switch (step) {
        case dtHalfMonth:
            // Days 15 to 31 go to the 15th, and days 1 to 14 go to the 1st.
            day = day >= 15 ? 15 : 1;
            break;
        case dtOneMonth:
        case dtTwoMonths:
        case dtThreeMonths:
        case dtFourMonths:
        case dtSixMonths:
            day = 1;
            break;
        case dtOneYear:
            day = 1;
            month = 1;
            break;
        // Other steps keep the day, but the time of day is still dropped by EncodeDate.
        default:
            break;
    }
    return EncodeDate(year, month, day);
}

void PlotDateTimeIncrement(bool calendar, bool forward, double& value, double stepLength,
                           TDateTimeStep step) {
    const int monthSteps[] = {1, 2, 3, 4, 6};
    const bool monthly = step >= dtOneMonth && step <= dtSixMonths;
    // Without calendar stepping, and for every step below a half month, the value moves by its
    // plain length and keeps its time of day.
    if (!calendar || (step != dtHalfMonth && !monthly && step != dtOneYear)) {
        value += forward ? stepLength : -stepLength;
        return;
    }
    int year, month, day;
    DecodeDate(value, year, month, day);
    if (step == dtHalfMonth) {
        if (forward) {
            // Forward, days before the 15th go to the 15th, and the 15th or later goes to the 1st
            // of the next month.
            if (day < 15) {
                day = 15;
            } else {
                day = 1;
                // The day is set before AddMonths, so its clamp never changes it.
                AddMonths(year, month, day, 1);
            }
        } else if (day > 15) {
            day = 15;
        } else if (day >= 2) {
            day = 1;
        } else {
            day = 15;
            AddMonths(year, month, day, -1);
        }
    } else if (monthly) {
        day = 1;
        // This needs dtOneMonth to dtSixMonths to be contiguous in the enum, in the same order as
        // monthSteps.
        const int months = monthSteps[step - dtOneMonth];
        AddMonths(year, month, day, forward ? months : -months);
    } else {
        // A step of several years (an axis increment doubled past one year) moves by as many.
        const int years = Max(1, PlotRound(stepLength / DateTimeStep[dtOneYear]));
        AddMonths(year, month, day, forward ? 12 * years : -12 * years);
    }
    // Calendar steps drop the time of day, because only the date parts are encoded.
    value = EncodeDate(year, month, day);
}
