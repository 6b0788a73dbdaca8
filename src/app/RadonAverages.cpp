/*
 * Turns a device record's readings into radon concentrations, averages and their texts.
 * ReadingCount fixes which readings exist: indexes 1 to NumMeasurements - 1, capped by
 * MaxMeasurements, so index 0 is never read. TConcentration precomputes a factor per chamber from
 * the units index, calibration factors and interval, and reports whether they give any
 * concentration. ComputeRadonAverages uses it through StoreMean for the overall and EPA means,
 * while the sensor averages convert each reading by the units index.
 */
#include "RadonAverages.h"

#include <algorithm>
#include <cmath>

#include "FixedFormText.h"
#include "cl_number.h"

namespace {

// With 10 readings the overall mean covers 1 to 10 and the EPA mean 5 to 10; with 4 or fewer there
// is no EPA average.
constexpr int EpaSkippedReadings = 4;
const char* const NotAvailable = "n/a";

// The mean concentration of readings `first` to the last: the sums of each chamber's counts
// times the chamber's factor, divided by the number of readings. Summing the counts first keeps
// an exact average exact, where a sum of rounded concentrations may land on the other side of
// the shown decimal. Not known without readings.
void StoreMean(const TDeviceRecord& record, const TConcentration& concentration, int first,
               double& average, bool& has) {
    const int readings = ReadingCount(record);
    double sum0 = 0, sum1 = 0;
    for (int i = first; i <= readings; ++i) {
        sum0 += record.Measurements[i].Alpha0Counts;
        sum1 += record.Measurements[i].Alpha1Counts;
    }
    const double mean = concentration.OfCounts(sum0, sum1) / (readings - first + 1);
    // When first exceeds readings the division still runs, but this test marks the mean unknown;
    // non-finite counts are caught too.
    has = first <= readings && std::isfinite(mean);
    average = has ? mean : 0;
}

}  // namespace

bool IsModel6916(const TDeviceRecord& record) { return record.ModelNumber == "6916"; }

int ReadingCount(const TDeviceRecord& record) {
    // For example NumMeasurements 10 gives 9 readings; 0 or a negative count gives 0.
    return std::max(0, std::min<int>(record.NumMeasurements, MaxMeasurements) - 1);
}

// NaN, infinities, zero and negatives are all rejected.
bool IsCalibrationFactor(float factor) { return std::isfinite(factor) && factor > 0; }

int UnusableCalibrationFactor(const TDeviceRecord& record) {
    // A test without readings reports no unusable factor; with both factors bad, 1 is reported.
    if (ReadingCount(record) < 1) return 0;
    if (!IsCalibrationFactor(record.CF1)) return 1;
    return IsModel6916(record) && !IsCalibrationFactor(record.CF2) ? 2 : 0;
}

AnsiString UnusableCalibrationFactorText(const TDeviceRecord& record, int factor) {
    return "calibration factor " + IntToStr(factor) + " is " +
           StreamFloatText(factor == 1 ? record.CF1 : record.CF2) +
           ", not a positive number: the test's concentrations cannot be computed";
}

TConcentration::TConcentration(const TDeviceRecord& record, double hours)
    : model6916_(IsModel6916(record)) {
    // Units index 0 multiplies by 37 for Bq/m3. With CF1 2.0 and one hour, 100 counts give 50
    // pCi/l, or 1850 Bq/m3.
    const double unit = record.UnitsIndex != 0 ? 1.0 : BecquerelPerPicocurie;
    k0_ = unit / record.CF1 / hours;
    k1_ = unit / record.CF2 / hours;
    // The factors are computed even when unusable; known_ is what gates their use. CF2 matters
    // only for a 6916.
    known_ = hours > 0 && std::isfinite(hours) && IsCalibrationFactor(record.CF1) &&
             (!model6916_ || IsCalibrationFactor(record.CF2));
}

double TConcentration::Of(const TMeasurement& reading) const {
    return OfCounts(reading.Alpha0Counts, reading.Alpha1Counts);
}

double TConcentration::OfCounts(double counts0, double counts1) const {
    const double c0 = counts0 * k0_;
    // A 6915 ignores counts1.
    return model6916_ ? (c0 + counts1 * k1_) * 0.5 : c0;
}

TRadonAverages ComputeRadonAverages(const TDeviceRecord& record, double intervalHours) {
    TRadonAverages averages;
    const TConcentration concentration(record, intervalHours);
    // Without a concentration both averages stay 0 and unknown.
    if (!concentration.Known()) return averages;
    StoreMean(record, concentration, 1, averages.Overall, averages.HasOverall);
    StoreMean(record, concentration, EpaSkippedReadings + 1, averages.Epa, averages.HasEpa);
    return averages;
}

TSensorAverages ComputeSensorAverages(const TDeviceRecord& record) {
    return IsModel6916(record) ? AverageSensorReadings(record) : TSensorAverages{};
}

TSensorAverages AverageSensorReadings(const TDeviceRecord& record) {
    TSensorAverages averages;
    const int readings = ReadingCount(record);
    if (readings < 1) return averages;
    const bool imperial = record.UnitsIndex != 0;
    for (int i = 1; i <= readings; ++i) {
        const TMeasurement& m = record.Measurements[i];
        // Units index other than 0: Celsius to Fahrenheit, so 20 gives 68, and pressure kept in
        // inHg; otherwise pressure is multiplied by 3.385 for kPa.
        averages.Temperature += imperial ? m.Temperature * 1.8 + 32 : m.Temperature;
        averages.Pressure += imperial ? m.Pressure : m.Pressure * 3.385;
        averages.Humidity += m.Humidity;
    }
    const auto settle = [readings](double& average, bool& has) {
        // A non-finite sum marks that average unknown and leaves it 0.
        has = std::isfinite(average);
        average = has ? average / readings : 0;
    };
    settle(averages.Temperature, averages.HasTemperature);
    settle(averages.Pressure, averages.HasPressure);
    settle(averages.Humidity, averages.HasHumidity);
    return averages;
}

bool AnyReadingFlagged(const TDeviceRecord& record) {
    const int readings = ReadingCount(record);
    for (int i = 1; i <= readings; ++i)
        if (record.Measurements[i].Flags != 0) return true;
    return false;
}

// One decimal, so 4.26 shows as "4.3".
AnsiString AverageText(double value, bool known) {
    return known ? FloatToStrF(value, ffFixed, 4, 1) : AnsiString(NotAvailable);
}

// No decimals, so 68.4 shows as "68".
AnsiString SensorAverageText(double value, bool known) {
    return known ? FloatToStrF(value, ffFixed, 4, 0) : AnsiString(NotAvailable);
}
