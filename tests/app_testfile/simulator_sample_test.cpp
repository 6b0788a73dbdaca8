// The monitor simulator's sample test as Save would keep it in a test data file.
#include <gtest/gtest.h>

#include <memory>

#include "SampleTest.h"
#include "TestDataFile.h"
#include "cl_datetime.h"

namespace {

// The simulator's ordinary test (factors 2.7 and 2.9, about ten counts a chamber an hour)
// reopens, whatever hour it starts at and in either unit, with averages within a few
// hundredths of a becquerel of the retrieved ones: the same figures but for where their
// rounding may fall. Save asks nothing of such a test.
TEST(SimulatorSample, IsSavedWithoutAQuestionOfItsAverages) {
    for (int hour = 0; hour < 24; ++hour) {
        SYSTEMTIME now{};
        now.wYear = 2026;
        now.wMonth = 6;
        now.wDay = 15;
        now.wHour = static_cast<WORD>(hour);
        const testsupport::SimMonitor sample = SampleTest(now);
        for (const uint32_t units : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "start hour " << hour << ", units " << units);
            const auto record = std::make_unique<TDeviceRecord>();
            TDeviceRecord& r = *record;
            r.ModelNumber = sample.model.c_str();
            r.CF1 = sample.cf1;
            r.CF2 = sample.cf2;
            r.UnitsIndex = units;
            r.IntervalIndex = sample.intervalIndex;
            r.NumMeasurements = sample.numMeasurements;
            r.StartTime = EncodeDate(2026, 6, 13) + EncodeTime(static_cast<WORD>(hour), 0, 0, 0);
            for (int k = 0; k < sample.numMeasurements; ++k) {
                const testsupport::SimRecord& from = sample.records[k];
                TMeasurement& to = r.Measurements[k];
                to.Alpha0Counts = from.alpha0;
                to.Alpha1Counts = from.alpha1;
                to.Temperature = from.temperature;
                to.Pressure = from.pressure;
                to.Humidity = from.humidity;
            }
            EXPECT_EQ(AveragesTheFileWouldChange(r, TTestFileWindow{}, 1.0), "");
        }
    }
}

}  // namespace
