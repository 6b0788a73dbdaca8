// Date-time steps and calendar stepping, the palette, hit tests, crossing lines, fields and
// names, format translation, the sort by index and bitmap services; the engine's rounding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "../support/raised_by.h"
#include "PlotBlend.h"
#include "PlotProcs.h"
#include "PlotSystem.h"
#include "chart_test_support.h"
#include "cl_forms.h"
#include "cl_locale.h"
#include "cl_number.h"
#include "cl_settings.h"

namespace {

// FindDateTimeStep maps a length in days to the step of exactly that length, and gives dtNone when
// no step matches, as with 0.3 days. NextDateTimeStep gives the next longer step: 45 minutes lies
// between thirty minutes and one hour and gives one hour, and 200 days is past six months (182)
// and gives a year (365).
TEST(ChartDateSteps, FindAndNextStep) {
    EXPECT_EQ(FindDateTimeStep(1.0 / 24), dtOneHour);
    EXPECT_EQ(FindDateTimeStep(0.3), dtNone);
    EXPECT_EQ(FindDateTimeStep(365), dtOneYear);
    EXPECT_EQ(FindDateTimeStep(15.0 / 86400), dtFifteenSeconds);
    EXPECT_DOUBLE_EQ(NextDateTimeStep(1.0 / 24), 2.0 / 24);
    EXPECT_DOUBLE_EQ(NextDateTimeStep(1), 2);
    EXPECT_DOUBLE_EQ(NextDateTimeStep(45.0 / 1440), 1.0 / 24);
    EXPECT_DOUBLE_EQ(NextDateTimeStep(200), 365);
}

// Months count as fixed lengths of 30 days, six months as 182 and a year as 365. dtNone is given a
// length of one day.
TEST(ChartDateSteps, EachStepsLengthInDays) {
    const struct {
        TDateTimeStep step;
        double days;
    } steps[] = {
        {dtOneMicroSecond, 1 / 86400000000.0}, {dtOneMillisecond, 1 / 86400000.0},
        {dtOneSecond, 1 / 86400.0},            {dtFiveSeconds, 5 / 86400.0},
        {dtTenSeconds, 10 / 86400.0},          {dtFifteenSeconds, 15 / 86400.0},
        {dtThirtySeconds, 30 / 86400.0},       {dtOneMinute, 1 / 1440.0},
        {dtFiveMinutes, 5 / 1440.0},           {dtTenMinutes, 10 / 1440.0},
        {dtFifteenMinutes, 15 / 1440.0},       {dtThirtyMinutes, 30 / 1440.0},
        {dtOneHour, 1 / 24.0},                 {dtTwoHours, 2 / 24.0},
        {dtSixHours, 0.25},                    {dtTwelveHours, 0.5},
        {dtOneDay, 1},                         {dtTwoDays, 2},
        {dtThreeDays, 3},                      {dtOneWeek, 7},
        {dtHalfMonth, 15},                     {dtOneMonth, 30},
        {dtTwoMonths, 60},                     {dtThreeMonths, 90},
        {dtFourMonths, 120},                   {dtSixMonths, 182},
        {dtOneYear, 365},                      {dtNone, 1},
    };
    // Streaming the step's enum value names the failing entry.
    for (const auto& s : steps) EXPECT_DOUBLE_EQ(DateTimeStep[s.step], s.days) << s.step;
}

// PlotRoundDate moves back to the start of the step's period and drops the time of day. A half
// month goes back to the 1st or the 15th, three months and one month to the 1st of the same month
// (May 1, not the start of a quarter), a year to 1 January, and two days to midnight of the same
// day.
TEST(ChartDateSteps, RoundingToTheStartOfAStep) {
    const TDateTime may20 = EncodeDateTime(2009, 5, 20, 15, 30, 0, 0);
    const struct {
        TDateTimeStep step;
        TDateTime expected;
    } cases[] = {
        {dtHalfMonth, EncodeDate(2009, 5, 15)}, {dtThreeMonths, EncodeDate(2009, 5, 1)},
        {dtOneMonth, EncodeDate(2009, 5, 1)},   {dtOneYear, EncodeDate(2009, 1, 1)},
        {dtTwoDays, EncodeDate(2009, 5, 20)},
    };
    for (const auto& c : cases) EXPECT_EQ(PlotRoundDate(may20, c.step), c.expected) << c.step;
    // The 3rd comes before the 15th, so the half month goes back to the 1st.
    EXPECT_EQ(PlotRoundDate(EncodeDate(2009, 5, 3), dtHalfMonth), EncodeDate(2009, 5, 1));
    const TDateTime old = EncodeDateTime(1899, 6, 20, 10, 0, 0, 0);
    // A date in 1899 comes back unchanged, time of day included, instead of being rounded to 1
    // January.
    EXPECT_EQ(PlotRoundDate(old, dtOneYear), old);
    // Past the last day a date holds (an axis' margin beyond a test ending in 9999).
    const TDateTime beyond = EncodeDate(9999, 12, 31) + 40.5;
    // A value past the last representable day is first held at 31 December 9999 and then rounded:
    // a day gives that date, a month gives 1 December, a year gives 1 January.
    EXPECT_EQ(PlotRoundDate(beyond, dtOneDay), EncodeDate(9999, 12, 31));
    EXPECT_EQ(PlotRoundDate(beyond, dtOneMonth), EncodeDate(9999, 12, 1));
    EXPECT_EQ(PlotRoundDate(beyond, dtOneYear), EncodeDate(9999, 1, 1));
}

// With true as its first argument, PlotDateTimeIncrement moves by calendar units chosen by the
// step kind. Backward by half months goes to the last 1st or 15th strictly before the date, so the
// 15th goes to the 1st. Forward goes to the next one, crossing into January of the following year.
TEST(ChartDateSteps, CalendarStepping) {
    const struct {
        TDateTime from;
        TDateTimeStep step;
        bool forward;
        TDateTime expected;
    } cases[] = {
        {EncodeDate(2009, 3, 1), dtHalfMonth, false, EncodeDate(2009, 2, 15)},
        {EncodeDate(2009, 3, 20), dtHalfMonth, false, EncodeDate(2009, 3, 15)},
        {EncodeDate(2009, 3, 15), dtHalfMonth, false, EncodeDate(2009, 3, 1)},
        {EncodeDate(2009, 3, 2), dtHalfMonth, false, EncodeDate(2009, 3, 1)},
        {EncodeDate(2009, 3, 20), dtHalfMonth, true, EncodeDate(2009, 4, 1)},
        {EncodeDate(2009, 3, 14), dtHalfMonth, true, EncodeDate(2009, 3, 15)},
        {EncodeDate(2009, 12, 20), dtHalfMonth, true, EncodeDate(2010, 1, 1)},
        {EncodeDate(2009, 1, 15), dtThreeMonths, false, EncodeDate(2008, 10, 1)},
        {EncodeDate(2009, 1, 31), dtOneMonth, true, EncodeDate(2009, 2, 1)},
        {EncodeDate(2009, 11, 5), dtSixMonths, true, EncodeDate(2010, 5, 1)},
        {EncodeDate(2009, 6, 5), dtOneYear, false, EncodeDate(2008, 6, 5)},
        // 29 February stays in February of a common year.
        {EncodeDate(2008, 2, 29), dtOneYear, true, EncodeDate(2009, 2, 28)},
        {EncodeDate(2008, 2, 29), dtOneYear, false, EncodeDate(2007, 2, 28)},
    };
    for (const auto& c : cases) {
        double value = c.from + 0.75;  // the time of day is dropped
        // Three months back from 15 January lands on 1 October of the year before, and six months
        // forward from 5 November lands on 1 May. A year step keeps the month and the day.
        PlotDateTimeIncrement(true, c.forward, value, DateTimeStep[c.step], c.step);
        // The failure message carries the starting date and the step.
        EXPECT_EQ(value, c.expected)
            << FormatDateTime("yyyy-mm-dd", c.from).c_str() << " " << c.step;
    }
    // A year step of several years' length moves by that many years.
    double years = EncodeDate(2010, 1, 1);
    // A length of four years with dtOneYear moves four calendar years, 2010-01-01 to 2006-01-01.
    // The forward call with two years then gives 2008-01-01.
    PlotDateTimeIncrement(true, false, years, 4 * DateTimeStep[dtOneYear], dtOneYear);
    EXPECT_EQ(years, EncodeDate(2006, 1, 1));
    PlotDateTimeIncrement(true, true, years, 2 * DateTimeStep[dtOneYear], dtOneYear);
    EXPECT_EQ(years, EncodeDate(2008, 1, 1));
    // With false as the first argument the length is simply subtracted or added and the step kind
    // is ignored: 10.5 − 2 = 8.5, then 8.5 + 30 = 38.5. The time of day is kept.
    double plain = 10.5;
    PlotDateTimeIncrement(true, false, plain, 2, dtTwoDays);
    EXPECT_EQ(plain, 8.5);
    PlotDateTimeIncrement(false, true, plain, 30, dtOneMonth);
    EXPECT_EQ(plain, 38.5);
}

// Leap years give February 29 days. A month outside 1 to 12 raises a list-index error whose
// message carries the month as given, negative values included.
TEST(ChartDateSteps, MonthLengthsAreGivenForMonthsOneToTwelveOnly) {
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 1), 31);
    EXPECT_EQ(DaysInMonth(2023, 12), 31);
    for (int month : {0, 13, -1})
        EXPECT_EQ(RaisedBy([month] { DaysInMonth(2024, month); }),
                  "List index out of bounds (" + std::to_string(month) + ")");
}

// PlotRound must give the same int as Round for exact halves, for values just beside halves, and
// for the edges of the int range. It must also agree on 2^52 − 0.5, the last double with a half
// fraction, on values far past int range, on NaN and on infinity, whatever Round does with them.
TEST(ChartRounding, PlotRoundAgreesWithRoundOnHalvesNeighboursAndExtremes) {
    const double cases[] = {0.0,      -0.0,     0.5,     1.5,      2.5,     -0.5,    -1.5,
                            -2.5,     0.49999,  0.50001, -0.49999, -0.50001, 2.4999999999999996,
                            1e6 + .5, -1e6 - .5, 4503599627370495.5, 4503599627370497.0,
                            2147483647.5, -2147483648.5, 2147483646.5, 2147483646.75,
                            -2147483646.5, 2147483647.0, -2147483647.0, -2147483647.25, 1e17 + 3, 3.9e18, 4.1e18, 1e300,
                            -1e300,   std::nextafter(0.5, 0.0), std::nextafter(-1.5, -2.0),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (const double value : cases)
        EXPECT_EQ(PlotRound(value), static_cast<int>(Round(value))) << value;
    // Sweeps 8001 values from −500 to 500 in eighths, each shifted by up to ±0.006 through step %
    // 7, which is negative for negative steps. When step % 7 is zero the value is exact: step 28
    // gives 3.5, an exact half.
    for (int step = -4000; step <= 4000; ++step) {
        const double value = step * 0.125 + 1e-3 * (step % 7);
        EXPECT_EQ(PlotRound(value), static_cast<int>(Round(value))) << value;
    }
}

TEST(ChartCursor, HandCursorIsTheLibrarysResource) {
    // crPlotHand must resolve to a cursor of its own, not the default one.
    HCURSOR own = Screen->Cursors(crPlotHand);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Screen->Cursors(crDefault));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(own, &info));
    // GetIconInfo reports a cursor, not an icon, with its hotspot at (5, 0).
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 5u);  // the fingertip
    EXPECT_EQ(info.yHotspot, 0u);
    // GetIconInfo creates copies of the mask and colour bitmaps, which the caller has to delete.
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
}

TEST(ChartPalette, DefaultColoursRepeatAndCanBeReplaced) {
    // Without arguments the 20 default colours are set. An index past the end still yields a
    // colour: 21 gives clGreen.
    SetDefaultColorPalette();
    EXPECT_EQ(GetDefaultColor(0), clRed);
    EXPECT_EQ(GetDefaultColor(21), clGreen);
    EXPECT_EQ(GetDefaultColor(19), static_cast<TColor>(0xA4A0A0));
    const TColor mine[] = {clBlue, clAqua, clBlack};
    SetDefaultColorPalette(mine, 2);
    EXPECT_EQ(GetDefaultColor(4), clAqua);
    // A count of zero leaves the 20 defaults in place instead of installing an empty palette.
    SetDefaultColorPalette(mine, 0);
    EXPECT_EQ(ColorPalette.size(), 20u);
    SetDefaultColorPalette(mine, 2);
    // A null array with a nonzero count also puts the defaults back, as the full check below
    // shows.
    SetDefaultColorPalette(nullptr, 2);
    // The default colours, in their order.
    const TColor defaults[] = {0x0000FF, 0x008000, 0x00FFFF, 0xFF0000, 0xFFFFFF,
                               0x808080, 0xFF00FF, 0x808000, 0x800000, 0x000080,
                               0x00FF00, 0x008080, 0x800080, 0xC0C0C0, 0xFFFF00,
                               0x000000, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};
    // ASSERT stops the test here, so the loop below cannot read past the palette's end.
    ASSERT_EQ(ColorPalette.size(), std::size(defaults));
    for (size_t i = 0; i < std::size(defaults); ++i)
        EXPECT_EQ(GetDefaultColor(static_cast<int>(i)), defaults[i]) << i;
}

TEST(ChartHitTests, LinesAndPolygons) {
    // With the default tolerance a point one unit from the segment hits and one two units away
    // misses. An explicit tolerance of 2 accepts a point three units off.
    EXPECT_TRUE(PointInLine(Point(5, 1), 0, 0, 10, 0));
    EXPECT_FALSE(PointInLine(Point(5, 2), 0, 0, 10, 0));
    EXPECT_TRUE(PointInLine(Point(5, 3), 0, 0, 10, 0, 2));
    // A segment reduced to one point is hit by that very point.
    EXPECT_TRUE(PointInLine(Point(3, 3), Point(3, 3), Point(3, 3)));
    // A point on the line's extension past the end at 10 misses, so the test is against the
    // segment, not the infinite line.
    EXPECT_FALSE(PointInLine(Point(13, 0), 0, 0, 10, 0, 1));

    const TPoint square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The third argument is the last corner's index (3 for four corners), and −1 gives no polygon
    // and no hit. The top edge counts as inside and the bottom edge does not.
    EXPECT_TRUE(PointInPolygon(Point(5, 0), square, 3));    // top edge
    EXPECT_FALSE(PointInPolygon(Point(5, 10), square, 3));  // bottom edge
    EXPECT_TRUE(PointInPolygon(Point(5, 5), square, 3));
    EXPECT_FALSE(PointInPolygon(Point(5, 5), square, -1));
    // Coordinates whose products pass 32 bits.
    const TPoint huge[3] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    // The products of these coordinates exceed 32-bit ints, yet the centre still hits and a point
    // near the far corner still misses.
    EXPECT_TRUE(PointInPolygon(Point(0, 0), huge, 2));
    EXPECT_FALSE(PointInPolygon(Point(1999999999, 1999999999), huge, 2));

    EXPECT_TRUE(PointInTriangle(Point(50, 20), 0, 100, 50, 0));
    EXPECT_FALSE(PointInTriangle(Point(5, 5), 0, 100, 50, 0));
    EXPECT_TRUE(PointInHorizTriangle(Point(20, 50), 0, 100, 0, 100));
    EXPECT_TRUE(PointInEllipse(Point(10, 5), Rect(0, 0, 20, 10)));
    EXPECT_FALSE(PointInEllipse(Point(1, 1), Rect(0, 0, 20, 10)));
    // A rectangle of zero width holds no ellipse, so even its corner misses.
    EXPECT_FALSE(PointInEllipse(Point(0, 0), Rect(0, 0, 0, 10)));
}

TEST(ChartHitTests, CrossingLines) {
    double x = 0, y = 0;
    // The result is whether the segments cross, and the crossing point is written to x and y.
    EXPECT_TRUE(CrossingLines(0, 0, 10, 10, 0, 10, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    // Parallel segments return false, yet the outputs are still written: x becomes 10, the end of
    // the first segment.
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 0, 5, 10, 5, x, y));
    EXPECT_EQ(x, 10);
    // Vertical segments.
    EXPECT_TRUE(CrossingLines(5, -5, 5, 5, 0, 0, 10, 0, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_TRUE(CrossingLines(0, 0, 10, 0, 5, -5, 5, 5, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_FALSE(CrossingLines(5, 1, 5, 5, 0, 0, 10, 0, x, y));
    // A vertical segment that misses still leaves finite outputs, not the NaN a division by a zero
    // run would give.
    EXPECT_FALSE(std::isnan(x) || std::isnan(y));
    // Segments that only touch do not cross, whichever side the free end lies on.
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 5, 0, 5, -5, x, y));
    EXPECT_FALSE(CrossingLines(0, 0, 10, 0, 5, 0, 5, 5, x, y));
}

// The crossing point comes from the slopes, and lines whose slopes differ by at most 1e-15
// count as parallel, however long or short the segments are.
TEST(ChartHitTests, CrossingPointFollowsTheSlopes) {
    const struct {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool crosses;
        double x, y;
    } cases[] = {
        // Short segments at slopes 0 and 1e-8: a small determinant, yet not parallel.
        {0, 0, 1e-4, 0, 0, -5e-13, 1e-4, 5e-13, true, 5e-5, 0},
        // Long segments at slopes 0 and 1e-16: parallel, the point is the first one's end.
        {0, 0, 1e6, 0, 0, 1, 1e6, 1.0000000001, false, 1e6, 0},
        // Slopes 1 and -1.
        {0, 0, 4, 4, 0, 4, 4, 0, true, 2, 2},
    };
    for (const auto& c : cases) {
        // Every case has a different x2, so tracing it names the failing case.
        SCOPED_TRACE(c.x2);
        // Starting at −1 makes an output the function never wrote show up as a mismatch.
        double x = -1, y = -1;
        EXPECT_EQ(CrossingLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y), c.crosses);
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
}

TEST(ChartFields, FieldsAndSeparators) {
    // Fields count from 1. An index past the last field gives the last field (7 gives "c"), and
    // index 0 gives an empty string.
    EXPECT_EQ(PlotExtractField("a;b;c", 2), "b");
    EXPECT_EQ(PlotExtractField("a;b;c", 7), "c");
    EXPECT_EQ(PlotExtractField("a;b;c", 1), "a");
    EXPECT_EQ(PlotExtractField("", 1), "");
    EXPECT_EQ(PlotExtractField("a;b", 0), "");
    // A trailing separator counts an empty third field, while an empty string has no fields at
    // all.
    EXPECT_EQ(PlotNumFields("a;b;"), 3);
    EXPECT_EQ(PlotNumFields(""), 0);
    EXPECT_EQ(PlotNumFields("x|y", "|"), 2);
    EXPECT_EQ(PlotExtractField("x|y|z", 3, "|"), "z");
    EXPECT_EQ(PlotFieldsSeparator, ";");
    EXPECT_EQ(ReplaceChar("1,234,5", ',', '.'), "1.234.5");
    // Replacing with '\0' removes the character instead of writing a null into the string.
    EXPECT_EQ(ReplaceChar("1,234,5", ',', '\0'), "12345");
    EXPECT_EQ(PlotStr(-42), "-42");
}

TEST(ChartFields, FormatTranslationFollowsTheLocale) {
    // The separators are global locale settings, so they are saved here and put back at the end
    // for the tests that follow.
    const char decimal = DecimalSeparator, thousand = ThousandSeparator;
    DecimalSeparator = ',';
    ThousandSeparator = '.';
    // The invariant format uses ',' for grouping and '.' for decimals, and each is swapped for the
    // locale's own separator, in both directions.
    EXPECT_EQ(InvariantToLocalFormat("#,##0.###"), "#.##0,###");
    EXPECT_EQ(LocalToInvariantFormat("#.##0,###"), "#,##0.###");
    // A locale without a thousand separator.
    DecimalSeparator = '.';
    ThousandSeparator = '\0';
    // With no thousand separator the grouping in the format is dropped, so 12345.5 prints with no
    // group mark at all.
    EXPECT_EQ(FormatFloat(InvariantToLocalFormat("#,##0.###"), 12345.5), "12345.5");
    // With no local thousand separator the ',' is left as it is.
    EXPECT_EQ(LocalToInvariantFormat("#,##0.###"), "#,##0.###");
    DecimalSeparator = decimal;
    ThousandSeparator = thousand;
}

TEST(ChartFields, UniqueNames) {
    TOwnedPtr<TComponent> form(new TComponent(nullptr));
    // The name gets the lowest number not yet taken among the owner's components: 1 for an empty
    // owner, 3 once Series1 and Series2 exist. A null owner gives 1.
    EXPECT_EQ(PlotGetUniqueName(form.get(), "Series"), "Series1");
    (new TComponent(form.get()))->SetName("Series1");
    (new TComponent(form.get()))->SetName("Series2");
    EXPECT_EQ(PlotGetUniqueName(form.get(), "Series"), "Series3");
    EXPECT_EQ(PlotGetUniqueName(nullptr, "Series"), "Series1");
}

TEST(ChartSort, SortsTheCallersDataByIndex) {
    for (std::vector<int> data : {std::vector<int>{5, 3, 9, 1, 1, 7, 2, 8}, std::vector<int>{1},
                                  std::vector<int>{2, 1}, std::vector<int>{4, 4, 4, 4}}) {
        // PlotSort sorts the inclusive index range from 0 to size − 1 only through the callbacks:
        // compare returns −1, 0 or 1 for two indexes, and swap exchanges them. The cases cover
        // duplicates, a single element, two elements and all-equal data.
        PlotSort(
            0, static_cast<int>(data.size()) - 1,
            [&data](int a, int b) { return data[a] < data[b] ? -1 : data[a] > data[b]; },
            [&data](int a, int b) { std::swap(data[a], data[b]); });
        EXPECT_TRUE(std::is_sorted(data.begin(), data.end()));
    }
}

TEST(ChartBitmaps, GreyScaleMethods) {
    const struct {
        int method;
        bool inverted;
        int grey;
    } cases[] = {{0, false, 33}, {1, false, 30}, {0, true, 222}};
    for (const auto& c : cases) {
        auto bitmap = FilledBitmap(2, 2, PlotRGB(100, 0, 0));
        // For a pure red of 100, method 0 gives grey 33 and method 1 gives 30. The inverted result
        // of method 0 is 255 − 33 = 222.
        PlotGrayScale(bitmap.get(), c.inverted, c.method);
        EXPECT_EQ(PixelOf(bitmap.get(), 1, 1), PlotRGB(c.grey, c.grey, c.grey)) << c.method;
    }
}

TEST(ChartBitmaps, BlendingAndResampling) {
    auto background = FilledBitmap(20, 20, clWhite);
    auto overlay = FilledBitmap(5, 5, clBlack);
    // An overlay placed wholly outside the background leaves every background pixel white.
    PlotBlendBitmaps(50, overlay.get(), background.get(), Point(30, 30));  // beyond: nothing
    EXPECT_TRUE(AllPixels(background.get(), Rect(0, 0, 20, 20), clWhite));
    // A percentage of 0 copies the overlay in fully, so the pixel becomes black.
    PlotBlendBitmaps(0, overlay.get(), background.get(), Point(2, 2));
    EXPECT_EQ(PixelOf(background.get(), 3, 3), clBlack);

    auto source = FilledBitmap(1, 4, clRed);
    auto destination = FilledBitmap(10, 8, clWhite);
    // Stretching a 1×4 red strip to 10×8 keeps the far corner red within a small margin.
    SmoothStretch(source.get(), destination.get());
    const TColor corner = PixelOf(destination.get(), 9, 7);
    EXPECT_GT(RedOf(corner), 240);
    EXPECT_LT(GreenOf(corner) + BlueOf(corner), 20);
    // Down to one pixel across (the other way kept): the source's colour, whichever filter.
    for (TSmoothStretchOption option : {ssBestQuality, ssBestPerformance}) {
        auto grey = FilledBitmap(6, 5, PlotRGB(100, 120, 140));
        for (auto size : {std::make_pair(1, 1), std::make_pair(1, 5), std::make_pair(6, 1)}) {
            auto dot = FilledBitmap(size.first, size.second, clWhite);
            SmoothStretch(grey.get(), dot.get(), option);
            const TColor pixel = PixelOf(dot.get(), size.first - 1, size.second - 1);
            EXPECT_NEAR(RedOf(pixel), 100, 2) << size.first << "x" << size.second;
            EXPECT_NEAR(GreenOf(pixel), 120, 2) << size.first << "x" << size.second;
            EXPECT_NEAR(BlueOf(pixel), 140, 2) << size.first << "x" << size.second;
        }
    }
    TBitmap empty;
    // A source or destination bitmap with no size raises instead of stretching.
    EXPECT_THROW(SmoothStretch(&empty, destination.get()), Exception);
    EXPECT_THROW(SmoothStretch(source.get(), &empty), Exception);

    // PointAtDistance moves from the second point toward the first by the distance: from (0, 10)
    // toward (0, 0) by 3 gives (0, 7), and from (10, 0) by 4 gives (6, 0).
    EXPECT_EQ(PointAtDistance(Point(0, 0), Point(0, 10), 3), Point(0, 7));
    EXPECT_EQ(PointAtDistance(Point(0, 10), Point(0, 0), 3), Point(0, 3));
    EXPECT_EQ(PointAtDistance(Point(0, 0), Point(10, 0), 4), Point(6, 0));
    // PlotDistance gives the hypotenuse of the two lengths: 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(PlotDistance(3, 4), 5);
}

// The default chart font is the one the texts name: "Arial" at size 8.
TEST(ChartUnit, TheDefaultFontIsTheOneTheTextsName) {
    EXPECT_EQ(GetDefaultFontName(), "Arial");
    EXPECT_EQ(GetDefaultFontSize(), 8);
}

// What the canvas unit holds from its start, seen before any test can have drawn: the empty
// region, and the system's drawing functions that it looks up.
struct SeenAtStart {
    // Both flags are filled in by the environment below before any test runs, and are only read
    // afterwards.
    bool emptyRegion = false;
    bool systemEntries = false;
} seenAtStart;

// A global environment's SetUp runs once before the first test. It captures the unit's start-up
// state, which a later test could no longer see untouched.
class UnitStartWatch : public testing::Environment {
    void SetUp() override {
        // The box starts out non-empty, so the empty result has to come from GetRgnBox itself.
        RECT box{1, 1, 1, 1};
        seenAtStart.emptyRegion = GetObjectType(PlotEmptyRegion) == OBJ_REGION &&
                                  GetRgnBox(PlotEmptyRegion, &box) == NULLREGION;
        // All three looked-up system functions must be present, not just some of them.
        seenAtStart.systemEntries = PlotAlphaBlend && PlotSetDCBrushColor && PlotSetDCPenColor;
    }
};
// Registering during static initialisation puts the environment in place before the test run
// starts, and Google Test takes ownership of it.
testing::Environment* const unitStartWatch = testing::AddGlobalTestEnvironment(new UnitStartWatch);

TEST(ChartUnit, TheEmptyRegionAndTheSystemFunctionsAreThereFromTheStart) {
    EXPECT_TRUE(seenAtStart.emptyRegion);
    EXPECT_TRUE(seenAtStart.systemEntries);
}

TEST(ChartBlend, RectanglesAreKeptOnTheCanvas) {
    BitmapCanvas target(50, 40);
    // A rectangle wholly outside the canvas becomes a 1×1 rectangle at the origin, and one that
    // runs past the right edge is cut at the canvas width of 50.
    TPlotBlend outside(target.canvas.get(), Rect(-20, -20, -5, -5));
    EXPECT_EQ(outside.Rectangle(), Rect(0, 0, 1, 1));
    TPlotBlend wide(target.canvas.get(), Rect(30, 10, 90, 20));
    EXPECT_EQ(wide.Rectangle(), Rect(30, 10, 50, 20));

    target.canvas->Brush()->SetColor(clRed);
    // A blend of 0 keeps what was drawn after BeginBlending, and a blend of 100 restores what was
    // there before, so the second square comes back white.
    TPlotBlend* keep = target.canvas->BeginBlending(Rect(0, 0, 10, 10), 0);
    target.canvas->FillRect(Rect(0, 0, 10, 10));
    target.canvas->EndBlending(keep);
    EXPECT_EQ(target.At(5, 5), clRed);
    TPlotBlend* undo = target.canvas->BeginBlending(Rect(20, 0, 30, 10), 100);
    target.canvas->FillRect(Rect(20, 0, 30, 10));
    target.canvas->EndBlending(undo);
    EXPECT_EQ(target.At(25, 5), clWhite);
}

// A blend is cut at the window rectangle's right and bottom, also when the drawing goes to the
// buffer at its origin; what lies past the buffer is not blended.
TEST(ChartBlend, RectanglesAreCutAtTheWindowRectangle) {
    auto destination = FilledBitmap(120, 80, clWhite);
    TPlotCanvas3D canvas;
    // The window rectangle from (10, 20) to (110, 70) gives a 100×50 buffer, and drawing goes to
    // the buffer at its origin.
    canvas.InitWindow(destination->Canvas(), nullptr, clWhite, false, Rect(10, 20, 110, 70));
    canvas.Brush()->SetColor(clWhite);
    canvas.FillRect(Rect(0, 0, 100, 50));
    TPlotBlend edge(&canvas, Rect(90, 0, 105, 10));
    // A rectangle inside the window's width is kept whole, even where it runs past the 100-wide
    // buffer.
    EXPECT_EQ(edge.Rectangle(), Rect(90, 0, 105, 10));
    TPlotBlend past(&canvas, Rect(100, 60, 130, 90));
    // A rectangle past the window is cut at the window's right and bottom, 110 and 70.
    EXPECT_EQ(past.Rectangle(), Rect(100, 60, 110, 70));

    canvas.Brush()->SetColor(clRed);
    TPlotBlend* undo = canvas.BeginBlending(Rect(90, 0, 105, 10), 100);
    canvas.FillRect(Rect(90, 0, 100, 10));
    canvas.EndBlending(undo);
    // ShowImage copies the buffer to the window position. Destination pixels 100 to 110 across and
    // 20 to 30 down come from buffer pixels 90 to 100 and 0 to 10, which the blend of 100 restored
    // to white.
    canvas.ShowImage(destination->Canvas(), destination->Canvas(), Rect(10, 20, 110, 70));
    EXPECT_TRUE(AllPixels(destination.get(), Rect(100, 20, 110, 30), clWhite));
}

TEST(ChartOptions, PerUserOptionsFallBackToTheirDefaults) {
    // A missing option gives back the default passed in, and a saved value is read back in place
    // of the default.
    EXPECT_EQ(PlotReadIntegerOption("NoSuchOption", 17), 17);
    PlotSaveIntegerOption("TestOption", 42);
    EXPECT_EQ(PlotReadIntegerOption("TestOption", 0), 42);
    PlotSaveBoolOption("TestFlag", true);
    EXPECT_TRUE(PlotReadBoolOption("TestFlag", false));
}

// An option stored as another type is an error of the registry, not a missing option.
TEST(ChartOptions, AnOptionOfAnotherTypeRaisesTheRegistryError) {
    {
        // The scope closes the registry key before the options are read.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("Software\\QMC\\Radon Monitor\\Chart Options", true));
        registry.WriteString("TextOption", "not a number");
    }
    // The value is stored as a string, so reading it as an integer or a flag raises the registry's
    // error instead of giving back the default.
    EXPECT_THROW(PlotReadIntegerOption("TextOption", 5), ERegistryException);
    EXPECT_THROW(PlotReadBoolOption("TextOption", true), ERegistryException);
}

}  // namespace
