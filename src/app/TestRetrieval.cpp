/*
 * Reads a whole test through the monitor, then rereads its header and checks that the test can be
 * kept. RetrieveWholeTest copies the device record first and puts the copy back if any step
 * throws. The checks therefore run only after RetrieveAll, and every failure, including a refused
 * test, leaves the record as it was.
 */
#include "TestRetrieval.h"

#include <memory>

#include "Radon.h"
#include "RadonAverages.h"
#include "RadonTexts.h"
#include "TestDataFile.h"
#include "cl_number.h"
#include "cl_string.h"

namespace {

constexpr uint8_t TestHeaderCommand = 48;

// Rereading the header overwrites NumMeasurements. A different count means the monitor's test
// changed during the read, so the records read are refused.
void ConfirmRecordCount(TRadon& monitor) {
    const uint16_t read = monitor.NumMeasurements;
    monitor.SendMessageA(0, TestHeaderCommand, ReadSubCode, nullptr);
    if (monitor.NumMeasurements == read) return;
    throw QMCRadonDataError("The monitor's test changed while it was read: " + IntToStr(read) +
                            " records were read, the monitor now holds " +
                            IntToStr(monitor.NumMeasurements) +
                            ".\nPlease retrieve the data again.");
}

// The test header's start date, "mm/dd/yyyy".
AnsiString HeaderStartDate(const TRadon& monitor) {
    int month = 0, day = 0;
    DayOfYearToDate(monitor.StartYear, monitor.StartDayOfYear, month, day);
    return Format("%.2d/%.2d/%.4d", month, day, int(monitor.StartYear));
}

// A test data file counts its dates from 12/30/1899, day 0 of every date-time, and the windows
// show readings up to 12/30/9999: a test beyond is not taken. Nor is one whose concentrations
// no calibration factor could give.
void ConfirmTheTestCanBeKept(const TRadon& monitor) {
    // A nonzero result names the unusable factor; zero lets the test pass this check.
    if (const int factor = UnusableCalibrationFactor(monitor))
        throw QMCRadonDataError("The monitor's " + UnusableCalibrationFactorText(monitor, factor) +
                                ". The test was not retrieved.");
    // An empty test has no readings to place in time, so the date checks are skipped.
    if (monitor.NumMeasurements == 0) return;
    if (monitor.StartTime < 0)
        throw QMCRadonDataError("The test header's start date " + HeaderStartDate(monitor) +
                                " lies before 12/30/1899, the earliest date a test data file "
                                "holds. The test was not retrieved.");
    if (ReadingsRunPastTheLastDay(monitor))
        throw QMCRadonDataError("The test header's start date " + HeaderStartDate(monitor) +
                                " puts the readings past 12/30/9999, the last day the program "
                                "shows a test on. The test was not retrieved.");
}

}  // namespace

void RetrieveWholeTest(TRadon& monitor) {
    TDeviceRecord& record = monitor;
    // Only the device record part of the monitor is copied, and assigning it back restores only
    // that part.
    const auto before = std::make_unique<TDeviceRecord>(record);
    try {
        monitor.RetrieveAll();
        ConfirmRecordCount(monitor);
        ConfirmTheTestCanBeKept(monitor);
    } catch (...) {
        record = *before;
        throw;
    }
}
