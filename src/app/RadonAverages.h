// Concentrations and averages of the test in a device record: a reading's radon concentration
// with the rule for calibration factors, the overall and EPA radon averages in the display unit,
// the sensor averages, and whether any reading carries a flag.
#pragma once

#include "RadonRecord.h"
#include "cl_string.h"

// Bq/m3 per pCi/l.
constexpr double BecquerelPerPicocurie = 37.0;

bool IsModel6916(const TDeviceRecord& record);
// The readings 1 to N - 1 that the record holds.
int ReadingCount(const TDeviceRecord& record);

// A calibration factor turns counts into a concentration only when it is a positive, finite
// number.
bool IsCalibrationFactor(float factor);
// The factor (1 or 2) of a test with readings that the test uses (the second for a 6916 only)
// and that is no calibration factor; 0 when every factor it uses is one.
int UnusableCalibrationFactor(const TDeviceRecord& record);
// Why the test's factor `factor` cannot be used, to follow "the": "calibration factor 1 is -2.7,
// not a positive number: ...".
AnsiString UnusableCalibrationFactorText(const TDeviceRecord& record, int factor);

// A reading's radon concentration, the one conversion of counts that the test view, the chart,
// the report and the raw-data text share: the counts of an interval of `hours` divided by the
// hours and the chamber's calibration factor, in pCi/l, or Bq/m3 for units index 0; for a 6916
// the mean of both chambers.
class TConcentration {
public:
    TConcentration(const TDeviceRecord& record, double hours);
    // False when the factors the test uses or the interval give no concentration.
    bool Known() const { return known_; }
    double Of(const TMeasurement& reading) const;
    // The same for counts of each chamber summed over readings.
    double OfCounts(double counts0, double counts1) const;

private:
    bool model6916_;
    double k0_, k1_;
    bool known_;
};

struct TRadonAverages {
    double Overall = 0;
    double Epa = 0;
    // False when the test cannot give the average (too few readings, no concentration); the
    // value is then 0.
    bool HasOverall = false;
    bool HasEpa = false;
};

// The sensor averages in the display unit (degrees F or C, inHg or kPa, percent); 0 for a
// 6915 or a test without readings, and 0 but not known when a reading's value is no number.
struct TSensorAverages {
    double Temperature = 0;
    double Pressure = 0;
    double Humidity = 0;
    bool HasTemperature = false;
    bool HasPressure = false;
    bool HasHumidity = false;
};

// Overall: the mean concentration of the readings; EPA: the same without the first four.
TRadonAverages ComputeRadonAverages(const TDeviceRecord& record, double intervalHours);
// The sensor averages of a 6916 test; 0 for any other model.
TSensorAverages ComputeSensorAverages(const TDeviceRecord& record);
// The sensor averages of the readings whatever the model text.
TSensorAverages AverageSensorReadings(const TDeviceRecord& record);
bool AnyReadingFlagged(const TDeviceRecord& record);

// A radon average as the window, the chart and the report show it: fixed, one decimal, or
// "n/a" when the test cannot give it.
AnsiString AverageText(double value, bool known);
// A sensor average as the chart shows it: fixed, no decimals, or "n/a".
AnsiString SensorAverageText(double value, bool known);
