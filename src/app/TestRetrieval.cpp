#include "TestRetrieval.h"

#include <memory>

#include "Radon.h"
#include "RadonTexts.h"
#include "cl_number.h"
#include "cl_string.h"

namespace {

constexpr uint8_t TestHeaderCommand = 48;

void ConfirmRecordCount(TRadon& monitor) {
    const uint16_t read = monitor.NumMeasurements;
    monitor.SendMessageA(0, TestHeaderCommand, ReadSubCode, nullptr);
    if (monitor.NumMeasurements == read) return;
    throw QMCRadonDataError("The monitor's test changed while it was read: " + IntToStr(read) +
                            " records were read, the monitor now holds " +
                            IntToStr(monitor.NumMeasurements) +
                            ".\nPlease retrieve the data again.");
}

// A test data file names the model as 6915 or 6916 and counts its dates from 12/30/1899, day 0
// of every date-time: a test it could not hold as it is is not taken.
void ConfirmAFileCanHoldTheTest(const TRadon& monitor) {
    if (monitor.ModelNumber != "6915" && monitor.ModelNumber != "6916")
        throw QMCRadonDataError("The monitor reports the model " + monitor.ModelNumber +
                                "; this program reads the models 6915 and 6916 only. The test "
                                "was not retrieved.");
    if (monitor.NumMeasurements == 0 || monitor.StartTime >= 0) return;
    int month = 0, day = 0;
    DayOfYearToDate(monitor.StartYear, monitor.StartDayOfYear, month, day);
    throw QMCRadonDataError(Format("The test header's start date %.2d/%.2d/%.4d lies before "
                                   "12/30/1899, the earliest date a test data file holds. The "
                                   "test was not retrieved.",
                                   month, day, int(monitor.StartYear)));
}

// The shown test hands the monitor's clock on as a time of day.
void ConfirmClockIsATimeOfDay(const TRadon& monitor) {
    const uint16_t hour = monitor.SystemTime[3], minute = monitor.SystemTime[4];
    if (hour <= 23 && minute <= 59) return;
    throw QMCRadonDataError("The monitor's clock time (hour " + IntToStr(int(hour)) +
                            ", minute " + IntToStr(int(minute)) +
                            ") is out of range. The test was not retrieved.");
}

void RetrieveConfirmed(TRadon& monitor, void (*confirmForUse)(const TRadon&)) {
    TDeviceRecord& record = monitor;
    const auto before = std::make_unique<TDeviceRecord>(record);
    try {
        monitor.RetrieveAll();
        ConfirmRecordCount(monitor);
        ConfirmAFileCanHoldTheTest(monitor);
        if (confirmForUse) confirmForUse(monitor);
    } catch (...) {
        record = *before;
        throw;
    }
}

}  // namespace

void RetrieveWholeTest(TRadon& monitor) { RetrieveConfirmed(monitor, nullptr); }

void RetrieveTestToShow(TRadon& monitor) { RetrieveConfirmed(monitor, ConfirmClockIsATimeOfDay); }
