// The averages of a test: the overall and EPA radon averages in both units, tests too short
// or without a calibration factor, the sensor averages and the reading flags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "RadonAverages.h"
#include "cl_number.h"

namespace {

// Values stored in UnitsIndex: 0 gives averages in Bq/m3 and 1 in pCi/l, where 1 pCi/l reads as 37
// Bq/m3 (4.0 pCi/l becomes 148.0).
constexpr uint32_t Becquerel = 0, Picocurie = 1;

// NumMeasurements counts records with record 0 included, so a record of n holds n - 1 readings: n
// = 1 or 0 has none, and the EPA average needs more than four readings, so n of at least 6.
std::unique_ptr<TDeviceRecord> MakeRecord(const char* model, uint16_t n, float cf1, float cf2,
                                    uint32_t units) {
    auto record = std::make_unique<TDeviceRecord>();
    record->ModelNumber = model;
    record->NumMeasurements = n;
    record->CF1 = cf1;
    record->CF2 = cf2;
    record->UnitsIndex = units;
    return record;
}

// Fills every entry of the array, record 0 and those past N - 1 included, so these tests pass only
// if the averages skip the entries that are not readings.
void FillCounts(TDeviceRecord& record, uint16_t alpha0, uint16_t alpha1) {
    for (TMeasurement& m : record.Measurements) {
        m.Alpha0Counts = alpha0;
        m.Alpha1Counts = alpha1;
    }
}

// Expected values are compared within 1e-9; a flag that is false comes with an expected average of
// 0.
struct AverageCase {
    const char* name;
    const char* model;
    uint16_t n;
    float cf1, cf2;
    uint32_t units;
    double hours;
    bool hasOverall, hasEpa;
    double overall, epa;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const AverageCase& c) { return os << c.name; }

class RadonAverages : public ::testing::TestWithParam<AverageCase> {};

// Every reading counts 10 on detector 0 and 30 on detector 1.
TEST_P(RadonAverages, OfEvenCounts) {
    const AverageCase& c = GetParam();
    auto record = MakeRecord(c.model, c.n, c.cf1, c.cf2, c.units);
    FillCounts(*record, 10, 30);
    // Detector 0 gives 10 / 2.5 / 1 h = 4.0 pCi/l. A 6916 over 2 h averages 10 / 2.5 / 2 = 2 and
    // 30 / 2.5 / 2 = 6 into 4.0; over 1 h it averages 4 and 12 into 8.0.
    const TRadonAverages a = ComputeRadonAverages(*record, c.hours);
    EXPECT_EQ(a.HasOverall, c.hasOverall);
    EXPECT_EQ(a.HasEpa, c.hasEpa);
    EXPECT_NEAR(a.Overall, c.overall, 1e-9);
    EXPECT_NEAR(a.Epa, c.epa, 1e-9);
}

// The name generator uses each case's name, so names must stay unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tests, RadonAverages,
    ::testing::Values(
        AverageCase{"6915_49_readings_pCi", "6915", 49, 2.5f, 0, Picocurie, 1.0, true, true, 4.0, 4.0},
        AverageCase{"6915_49_readings_Bq", "6915", 49, 2.5f, 0, Becquerel, 1.0, true, true, 148.0, 148.0},
        AverageCase{"6916_two_hours", "6916", 10, 2.5f, 2.5f, Picocurie, 2.0, true, true, 4.0, 4.0},
        AverageCase{"6916_two_hours_Bq", "6916", 10, 2.5f, 2.5f, Becquerel, 2.0, true, true, 148.0, 148.0},
        AverageCase{"6915_ignores_CF2_of_0", "6915", 49, 2.5f, 0, Picocurie, 1.0, true, true, 4.0, 4.0},
        AverageCase{"N6_first_EPA", "6915", 6, 2.5f, 0, Picocurie, 1.0, true, true, 4.0, 4.0},
        AverageCase{"N5_no_EPA", "6915", 5, 2.5f, 0, Picocurie, 1.0, true, false, 4.0, 0},
        AverageCase{"N2_no_EPA", "6916", 2, 2.5f, 2.5f, Picocurie, 1.0, true, false, 8.0, 0},
        AverageCase{"N1_nothing", "6915", 1, 2.5f, 0, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"N0_nothing", "6916", 0, 2.5f, 2.5f, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"CF1_0", "6915", 49, 0, 2.5f, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"6916_CF2_0", "6916", 49, 2.5f, 0, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"no_interval", "6915", 49, 2.5f, 0, Picocurie, 0.0, false, false, 0, 0},
        // A factor that is no positive number gives no concentration, whatever it is.
        AverageCase{"CF1_negative", "6915", 49, -2.5f, 0, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"CF1_NaN", "6915", 49, NAN, 0, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"CF1_infinite", "6915", 49, INFINITY, 0, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"6916_CF2_negative", "6916", 49, 2.5f, -2.5f, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"6916_CF2_infinite", "6916", 49, 2.5f, INFINITY, Picocurie, 1.0, false, false, 0, 0},
        AverageCase{"6915_ignores_CF2_NaN", "6915", 49, 2.5f, NAN, Picocurie, 1.0, true, true, 4.0, 4.0}),
    [](const ::testing::TestParamInfo<AverageCase>& info) { return info.param.name; });

// Readings are records 1 to 9. With the factors 2 and 4, the counts 8 and 16 both give 4.0;
// readings 1 to 4 give 40 on detector 0, so only the EPA average, over readings 5 to 9, stays at
// 4.0.
TEST(RadonAveragesTest, EpaAverageLeavesOutTheFirstFourReadingsAndRecordZero) {
    auto record = MakeRecord("6916", 10, 2.0f, 4.0f, Picocurie);
    FillCounts(*record, 8, 16);  // 4.0 pCi/l on each detector
    record->Measurements[0].Alpha0Counts = 9999;
    for (int i = 1; i <= 4; ++i) record->Measurements[i].Alpha0Counts = 80;  // 40 pCi/l
    // Index 10 equals N, one past the last reading, so this count must be ignored.
    record->Measurements[10].Alpha0Counts = 9999;                            // beyond N - 1
    const TRadonAverages a = ComputeRadonAverages(*record, 1.0);
    EXPECT_DOUBLE_EQ(a.Epa, 4.0);
    // Sums detector 0 as 160 + 20 and detector 1 as 36, then (216) × 0.5 / 9 = 12.0.
    EXPECT_DOUBLE_EQ(a.Overall, ((4 * 40.0 + 5 * 4.0) + 9 * 4.0) * 0.5 / 9);
}

// The averages are the counts' sums times the factors k / CF / h, divided by the number of
// readings: a mean of the readings' own concentrations rounds each reading and can land on the
// other side of the shown decimal (231.25 would read 231.2).
TEST(RadonAveragesTest, AreTheCountSumsTimesTheFactors) {
    // k is 37 for Bq/m3 and 1 for pCi/l and picks the units. An empty alpha1 marks a 6915, which
    // uses detector 0 only.
    struct Case {
        const char* model;
        float cf;
        double hours, k;
        std::vector<uint16_t> alpha0, alpha1;
    } cases[] = {
        {"6915", 3.0f, 1, 37, {34, 19, 12, 25, 7, 40, 10, 3}, {}},
        {"6916", 2.5f, 2, 1, {11, 16, 27, 31, 40, 28}, {15, 11, 26, 33, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const int readings = static_cast<int>(c.alpha0.size());
        // One record more than readings, because record 0 is no reading; the counts go into
        // records 1 onward.
        auto record = MakeRecord(c.model, static_cast<uint16_t>(readings + 1), c.cf, c.cf,
                                 c.k == 1 ? Picocurie : Becquerel);
        double s0 = 0, s1 = 0, first0 = 0, first1 = 0;
        for (int i = 0; i < readings; ++i) {
            record->Measurements[i + 1].Alpha0Counts = c.alpha0[i];
            s0 += c.alpha0[i];
            first0 += i < 4 ? c.alpha0[i] : 0;
            if (c.alpha1.empty()) continue;
            record->Measurements[i + 1].Alpha1Counts = c.alpha1[i];
            s1 += c.alpha1[i];
            first1 += i < 4 ? c.alpha1[i] : 0;
        }
        // Both factors use c.cf because MakeRecord receives it as CF1 and CF2 alike.
        const double f0 = c.k / c.cf / c.hours, f1 = c.k / c.cf / c.hours;
        const bool both = std::string(c.model) == "6916";
        const double overall = both ? (s0 * f0 + s1 * f1) * 0.5 / readings : s0 * f0 / readings;
        const double epa = both ? ((s0 - first0) * f0 + (s1 - first1) * f1) * 0.5 / (readings - 4)
                                : (s0 - first0) * f0 / (readings - 4);
        const TRadonAverages a = ComputeRadonAverages(*record, c.hours);
        // The comparisons are exact. For the 6915 the sum is 150 and 150 × 37 / 3 / 8 = 231.25;
        // the EPA average drops the first four readings (90) and gives 60 × 37 / 3 / 4 = 185.
        EXPECT_EQ(a.Overall, overall);
        EXPECT_EQ(a.Epa, epa);
    }
    auto record = MakeRecord("6915", 9, 3.0f, 0, Becquerel);
    const uint16_t counts[] = {34, 19, 12, 25, 7, 40, 10, 3};
    for (int i = 0; i < 8; ++i) record->Measurements[i + 1].Alpha0Counts = counts[i];
    const TRadonAverages a = ComputeRadonAverages(*record, 1.0);
    EXPECT_EQ(a.Overall, 231.25);
    // 231.25 shown with one decimal must read 231.3, which the exact average gives.
    EXPECT_EQ(AverageText(a.Overall, a.HasOverall),
              FloatToStrF(231.3, ffFixed, 4, 1)) << "the exact average's half rounds up";
}

TEST(RadonAveragesTest, ARecordCountBeyondTheArrayReadsOnlyTheArray) {
    // 65535 exceeds the array, so the reading count is capped at MaxMeasurements - 1 and every
    // reading still averages 10 / 2.5 = 4.0.
    auto record = MakeRecord("6915", 65535, 2.5f, 0, Picocurie);
    FillCounts(*record, 10, 0);
    EXPECT_EQ(ReadingCount(*record), MaxMeasurements - 1);
    EXPECT_DOUBLE_EQ(ComputeRadonAverages(*record, 1.0).Overall, 4.0);
}

TEST(SensorAveragesTest, InBothUnitsAndNoneForA6915OrATestWithoutReadings) {
    auto record = MakeRecord("6916", 3, 2.5f, 2.5f, Picocurie);
    // The 99s sit in record 0 and must not enter the averages. With 3 records only readings 1 and
    // 2 count.
    const float temperatures[] = {99, 20, 30}, pressures[] = {99, 29, 30}, humidities[] = {99, 40, 50};
    for (int i = 0; i < 3; ++i) {
        record->Measurements[i].Temperature = temperatures[i];
        record->Measurements[i].Pressure = pressures[i];
        record->Measurements[i].Humidity = humidities[i];
    }
    TSensorAverages s = ComputeSensorAverages(*record);
    // In pCi/l the temperature is reported in Fahrenheit, with 20 and 30 becoming 68 and 86.
    EXPECT_DOUBLE_EQ(s.Temperature, (68.0 + 86.0) / 2);
    EXPECT_DOUBLE_EQ(s.Pressure, 29.5);
    EXPECT_DOUBLE_EQ(s.Humidity, 45.0);

    record->UnitsIndex = Becquerel;
    s = ComputeSensorAverages(*record);
    // In Bq/m3 the temperature averages the stored values as they are, and the pressure is scaled
    // by 3.385.
    EXPECT_DOUBLE_EQ(s.Temperature, 25.0);
    EXPECT_NEAR(s.Pressure, 29.5 * 3.385, 1e-9);
    EXPECT_DOUBLE_EQ(s.Humidity, 45.0);

    // One record leaves no readings, so every sensor average is 0.
    record->NumMeasurements = 1;
    s = ComputeSensorAverages(*record);
    EXPECT_EQ(s.Temperature, 0);
    EXPECT_EQ(s.Pressure, 0);
    EXPECT_EQ(s.Humidity, 0);

    record->NumMeasurements = 3;
    record->ModelNumber = "6915";
    s = ComputeSensorAverages(*record);
    EXPECT_EQ(s.Temperature, 0);
    EXPECT_EQ(s.Humidity, 0);
}

TEST(ReadingFlagsTest, OnlyTheReadingsCount) {
    auto record = MakeRecord("6915", 5, 2.5f, 0, Picocurie);
    // With N = 5 the readings are records 1 to 4, so flags on record 0 and record 5 are ignored
    // while any nonzero flags on record 4 count.
    record->Measurements[0].Flags = 0x10;
    record->Measurements[5].Flags = 0x10;
    EXPECT_FALSE(AnyReadingFlagged(*record));
    record->Measurements[4].Flags = 0x01;
    EXPECT_TRUE(AnyReadingFlagged(*record));
}

}  // namespace
