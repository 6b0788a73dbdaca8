// Whole retrievals against the simulated 6915 and 6916: request order, progress steps and every
// field of the device record; and the test headers a retrieval must refuse.
#include "monitor_link.h"

#include <cfloat>
#include <cmath>

#include "cl_datetime.h"

namespace {

using testsupport::FillTest;
using testsupport::SimMonitor;
using Bytes = std::vector<uint8_t>;

// One parameter set for the Retrieval suite. readingSteps is the count of one-percent progress
// steps expected after the ten fixed ones. intervalIndex picks the entry of IntervalHours that
// spaces the expected reading times; it defaults to index 0.
struct RetrievalCase {
    const char* model;
    uint16_t records;
    int readingSteps;  // progress steps of one percent while the readings come in
    uint16_t intervalIndex = 0;
};

// Lets gtest name a failing case by its model, record count and interval index. readingSteps is
// not printed.
std::ostream& operator<<(std::ostream& os, const RetrievalCase& c) {
    return os << c.model << " with " << c.records << " records, interval index "
              << c.intervalIndex;
}

// Hours per interval index, for indices 0 to 8; index 8 is half an hour. The same table is
// expected of IntervalIndexHours in the text tests. Multiplied by the hour constant below, it
// gives a reading spacing in days: index 3 gives 8 × hour.
const double IntervalHours[] = {1.0, 2.0, 4.0, 8.0, 12.0, 16.0, 20.0, 24.0, 0.5};

// The fixture combines MonitorLink's simulator and connected radon object with the gtest
// parameter.
class Retrieval : public MonitorLink, public ::testing::WithParamInterface<RetrievalCase> {};

// Cuts the text to width, then fills it with spaces up to width. For example, "abc" at width 5
// gives "abc  ", and a 12-character text at width 10 keeps its first 10 characters. The device
// record's text fields are expected in this fixed-width form.
std::string Padded(const std::string& text, size_t width) {
    std::string s = text.substr(0, width);
    s.resize(width, ' ');
    return s;
}

// One request the retrieval must send: its command, and the record number it carries as payload.
struct ExpectedRequest {
    uint8_t command;
    int record;  // -1 when the request has no payload
};

// Builds the whole request sequence in order: seven opening commands, six more only for the 6916,
// seventeen common ones, then one command-49 request per record. Command 32 appears in both the
// first and the third group, so it is asked twice. A 6915 with 0 records gives 7 + 17 + 1 = 25
// requests. A 6916 with 50 records gives 7 + 6 + 17 + 50 = 80 requests.
std::vector<ExpectedRequest> ExpectedRequests(bool is6916, uint16_t records) {
    std::vector<ExpectedRequest> out;
    for (uint8_t c : {70, 32, 33, 8, 9, 34, 35}) out.push_back({c, -1});
    if (is6916)
        for (uint8_t c : {98, 97, 96, 36, 37, 39}) out.push_back({c, -1});
    for (uint8_t c : {32, 80, 81, 82, 83, 1, 2, 3, 4, 5, 6, 7, 128, 112, 64, 71, 48})
        out.push_back({c, -1});
    // Uses max(records, 1), so an empty test still reads record 0.
    for (int k = 0; k < std::max<int>(records, 1); ++k) out.push_back({49, k});
    return out;
}

// The expected steps below hold when double is computed in its own precision, as SSE2 does in
// both builds; on the x87 unit the sum of eighteen 1/18 could come out exactly 1.
static_assert(FLT_EVAL_METHOD == 0, "double must be computed in SSE2 registers");

// Fixed steps of 35 percent, then a step each time the readings' share of 40/N per reading has
// gone past one percent: 50 readings step every second reading; 720 readings (1/18 each) every
// 18th, as eighteen doubles of 1/18 add up to just over 1.
std::vector<uint16_t> ExpectedProgress(int readingSteps) {
    // Five steps of 2 and five of 5 make the fixed 35 percent. The readingSteps ones follow, so 50
    // readings (24 steps) give 34 entries in all.
    std::vector<uint16_t> steps{2, 2, 2, 2, 2, 5, 5, 5, 5, 5};
    steps.insert(steps.end(), readingSteps, 1);
    return steps;
}

// Runs one whole retrieval. It then checks the exact request stream, the progress steps, every
// field of the device record and every record read.
TEST_P(Retrieval, ReadsTheWholeTestInOrder) {
    const RetrievalCase c = GetParam();
    const bool is6916 = std::string(c.model) == "6916";
    SimMonitor config;
    config.model = c.model;
    config.intervalIndex = c.intervalIndex;
    FillTest(config, c.records);
    Connect(config);

    // Everything below is checked after RetrieveAll has returned: the simulator's request log and
    // what radon stored.
    radon->RetrieveAll();

    const auto requests = sim->Requests();
    const auto expected = ExpectedRequests(is6916, c.records);
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].command, expected[i].command) << "request " << i;
        // Every request, whatever its command, must carry sub-code 0x99.
        EXPECT_EQ(requests[i].subCode, 0x99) << "request " << i;
        // A record request's payload is the record number as two bytes, low byte first. Record 300
        // gives {0x2C, 0x01}; requests without a record must have an empty payload.
        const Bytes payload = expected[i].record < 0
                                  ? Bytes{}
                                  : Bytes{uint8_t(expected[i].record & 0xFF), uint8_t(expected[i].record >> 8)};
        EXPECT_EQ(requests[i].payload, payload) << "request " << i;
    }
    // progress is the fixture's log of the steps reported during the retrieval. It must match the
    // steps exactly, in count and in order.
    EXPECT_EQ(progress, ExpectedProgress(c.readingSteps));
    // RecordIndex ends at the number of records read, which is at least 1 even for an empty test.
    EXPECT_EQ(RecordIndex, std::max<uint16_t>(c.records, 1));

    EXPECT_EQ(radon->FirmwareVersion, config.firmwareVersion);
    EXPECT_EQ(radon->ModelNumber, AnsiString(c.model));
    EXPECT_EQ(radon->SerialNumber, AnsiString(Padded(config.serialNumber, 10)));
    EXPECT_EQ(radon->CalibrationDate, AnsiString(config.calibrationDate));
    EXPECT_EQ(radon->Pin, AnsiString(config.pin));
    EXPECT_EQ(radon->CF1, config.cf1);
    EXPECT_EQ(radon->CF2, config.cf2);
    // For a 6915 none of the 6916-only requests are made, so these fields are expected to stay 0
    // on a freshly connected radon.
    EXPECT_EQ(radon->HumiditySlope, is6916 ? config.humiditySlope : 0.0f);
    EXPECT_EQ(radon->HumidityF0, is6916 ? config.humidityF0 : 0.0f);
    EXPECT_EQ(radon->Command39Value[3], is6916 ? config.command39[3] : 0);
    EXPECT_EQ(radon->Command96Value[1], is6916 ? config.command96[1] : 0);
    EXPECT_EQ(radon->Command97Value[1], is6916 ? config.command97[1] : 0);
    EXPECT_EQ(radon->Command98Value[1], is6916 ? config.command98[1] : 0);
    EXPECT_EQ(radon->UnitsIndex, config.unitsIndex);
    EXPECT_EQ(radon->DelayIndex, config.delayIndex);
    EXPECT_EQ(radon->IntervalIndex, config.intervalIndex);
    EXPECT_EQ(radon->DurationIndex, config.durationIndex);
    EXPECT_EQ(radon->CompanyName, AnsiString(Padded(config.companyName, 30)));
    EXPECT_EQ(radon->Address1, AnsiString(Padded(config.address1, 30)));
    EXPECT_EQ(radon->Address2, AnsiString(Padded(config.address2, 30)));
    EXPECT_EQ(radon->City, AnsiString(Padded(config.city, 20)));
    EXPECT_EQ(radon->State, AnsiString(Padded(config.state, 10)));
    EXPECT_EQ(radon->Zip, AnsiString(Padded(config.zip, 10)));
    EXPECT_EQ(radon->PhoneNumber, AnsiString(Padded(config.phone, 20)));
    EXPECT_EQ(radon->LicenseNumber, AnsiString(Padded(config.license, 10)));
    EXPECT_EQ(radon->BatteryVoltage, config.battery);
    EXPECT_EQ(radon->Command112Value, config.command112);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(radon->ErrorCodes[i], config.notices[i]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(radon->SystemTime[i], config.clock[i]);
    // NumMeasurements is the header's count and may be 0. The records read, in contrast, number at
    // least 1.
    EXPECT_EQ(radon->NumMeasurements, c.records);
    EXPECT_EQ(radon->StartYear, config.startYear);
    EXPECT_EQ(radon->StartDayOfYear, config.startDayOfYear);
    EXPECT_EQ(radon->StartHour, config.startHour);
    EXPECT_EQ(radon->StartSeconds, config.startSeconds);
    EXPECT_EQ(radon->HeaderWord1, config.headerWord1);
    EXPECT_EQ(radon->HeaderWord2, config.headerWord2);

    // Day 60 of 2009 is 1 March; 125 seconds into hour 10 is 10:02:05.
    const double start = c.records ? EncodeDate(2009, 3, 1) + EncodeTime(10, 2, 5, 0)
                                   : EncodeDate(1970, 7, 31);
    // For an empty test, StartTime comes from the fallback date of 31 July 1970, which is also
    // held in DefaultTestDate.
    EXPECT_DOUBLE_EQ(radon->StartTime, start);
    if (!c.records) {
        EXPECT_EQ(radon->DefaultTestDate.Month, 7);
        EXPECT_EQ(radon->DefaultTestDate.Day, 31);
        EXPECT_EQ(radon->DefaultTestDate.Year, 1970);
    }
    // This fixed constant lies just under 1/24 of a day. Expected reading times are built from
    // multiples of it.
    const double hour = 0.0416666666642414;
    const double interval = IntervalHours[c.intervalIndex] * hour;
    // The loop includes record 0 even for an empty test, matching the single record request made
    // in that case.
    for (int k = 0; k < std::max<int>(c.records, 1); ++k) {
        const testsupport::SimRecord& r = config.records[k];
        const TMeasurement& m = radon->Measurements[k];
        ASSERT_EQ(m.RecordNumber, r.recordNumber) << "record " << k;
        EXPECT_EQ(m.Alpha0Counts, r.alpha0) << "record " << k;
        EXPECT_EQ(m.Alpha1Counts, r.alpha1) << "record " << k;
        EXPECT_EQ(m.Temperature, r.temperature) << "record " << k;
        EXPECT_EQ(m.Pressure, r.pressure) << "record " << k;
        EXPECT_EQ(m.Humidity, r.humidity) << "record " << k;
        EXPECT_EQ(m.Flags, r.flags) << "record " << k;
        // Record 0 lies delayIndex × 12 hours before start. Record k ≥ 1 lies k − 1 intervals
        // after start, so record 1 sits exactly at start. At interval index 3 (8 hours), record 3
        // is start + 16 hours.
        const double time = k == 0 ? start - config.delayIndex * 12 * hour : start + (k - 1) * interval;
        // A tolerance of 1e-9 days is about 86 microseconds; it absorbs rounding in the summed day
        // fractions.
        EXPECT_NEAR(m.Time, time, 1e-9) << "record " << k;
    }
}

// The cases cover an empty test, one record, 50 records and 720 records on each model. Interval
// indices 3, 7 and 8 check non-default spacing, including the half-hour entry. The readingSteps
// values of 24 and 39 follow the rule described at ExpectedProgress.
INSTANTIATE_TEST_SUITE_P(Models, Retrieval,
                         ::testing::Values(RetrievalCase{"6915", 0, 0}, RetrievalCase{"6915", 1, 0},
                                           RetrievalCase{"6915", 50, 24},
                                           RetrievalCase{"6915", 50, 24, 3},
                                           RetrievalCase{"6915", 720, 39},
                                           RetrievalCase{"6916", 0, 0}, RetrievalCase{"6916", 1, 0},
                                           RetrievalCase{"6916", 50, 24, 8},
                                           RetrievalCase{"6916", 720, 39},
                                           RetrievalCase{"6916", 720, 39, 7}));

// With 3 records, the last three requests of a retrieval are the record reads 0, 1 and 2. The
// third from last must therefore ask for record 0 again, not continue from where the first
// retrieval stopped.
TEST_F(MonitorLink, SecondRetrievalStartsAgainAtRecordZero) {
    SimMonitor config;
    FillTest(config, 3);
    Connect(config);
    radon->RetrieveAll();
    sim->ClearRequests();
    radon->RetrieveAll();
    const auto requests = sim->Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[requests.size() - 3].payload, (Bytes{0, 0}));
}

// A retrieval clears nothing: what it does not read (the 6916's own values after a 6915, the
// records from the new count on) keeps what the last retrieval stored.
TEST_F(MonitorLink, ARetrievalKeepsWhatItDoesNotRead) {
    // The first retrieval runs on a default monitor with 6 records. The fifth record is kept so
    // the second retrieval can be compared against it, and it must be non-zero so that "kept"
    // cannot be confused with "cleared".
    SimMonitor sensors;
    FillTest(sensors, 6);
    Connect(sensors);
    radon->RetrieveAll();
    const TMeasurement fifth = radon->Measurements[4];
    ASSERT_NE(fifth.Alpha0Counts, 0);

    // The old simulator is destroyed before a new 6915 with 3 records is built with the same first
    // argument. radon is not reconnected, so the same object retrieves again.
    sim.reset();
    SimMonitor counts;
    counts.model = "6915";
    FillTest(counts, 3);
    sim = std::make_unique<testsupport::MonitorSimulator>(6, counts);
    sim->Start();
    radon->RetrieveAll();

    EXPECT_EQ(radon->ModelNumber, AnsiString("6915"));
    EXPECT_EQ(radon->NumMeasurements, 3);
    EXPECT_EQ(radon->HumiditySlope, sensors.humiditySlope);
    EXPECT_EQ(radon->HumidityF0, sensors.humidityF0);
    EXPECT_EQ(radon->Command39Value[3], sensors.command39[3]);
    EXPECT_EQ(radon->Command96Value[1], sensors.command96[1]);
    EXPECT_EQ(radon->Command97Value[1], sensors.command97[1]);
    EXPECT_EQ(radon->Command98Value[1], sensors.command98[1]);
    // Measurements[4] lies beyond the new count of 3, so it must still hold the first retrieval's
    // fifth record.
    EXPECT_EQ(radon->Measurements[4].Alpha0Counts, fifth.Alpha0Counts);
    EXPECT_EQ(radon->Measurements[4].Humidity, fifth.Humidity);
    EXPECT_EQ(radon->Measurements[4].Time, fifth.Time);
}

// One refused header: a case name, the header values written into the simulated monitor, and the
// exact error text expected.
struct BadHeader {
    const char* name;
    uint16_t records, year, dayOfYear, hour, seconds;
    const char* text;
};

// Each case fills a normal 5-record test and then overwrites one header value. RetrieveAll must
// throw with the given text.
TEST_F(MonitorLink, HeadersOutsideTheRecordOrTheCalendarEndTheRetrievalClearly) {
    const BadHeader cases[] = {
        {"too many records", 721, 2009, 60, 10, 0,
         "The monitor holds a test of 721 records, more than the 720 this program can read. "
         "The test was not retrieved."},
        {"day beyond a common year", 5, 2009, 366, 10, 0,
         "The test header's start day 366 lies outside the year 2009. The test was not retrieved."},
        {"day zero", 5, 2008, 0, 10, 0,
         "The test header's start day 0 lies outside the year 2008. The test was not retrieved."},
        {"day 60 of 1900, a leap year by the monitor's count", 5, 1900, 60, 10, 0,
         "The test header's start day 60 of the year 1900 is February 29, a day that year does "
         "not have. The test was not retrieved."},
        {"day 60 of 2100", 5, 2100, 60, 10, 0,
         "The test header's start day 60 of the year 2100 is February 29, a day that year does "
         "not have. The test was not retrieved."},
        {"year 0", 5, 0, 61, 10, 0,
         "The test header's start year 0 is out of range. The test was not retrieved."},
        {"hour 24", 5, 2009, 60, 24, 0,
         "The test header's start time (hour 24, second 0 of the hour) is out of range. The test "
         "was not retrieved."},
        {"seconds beyond the hour", 5, 2009, 60, 10, 3600,
         "The test header's start time (hour 10, second 3600 of the hour) is out of range. The "
         "test was not retrieved."},
    };
    for (const BadHeader& h : cases) {
        SimMonitor config;
        config.model = "6915";
        FillTest(config, 5);
        // The header count is set separately from the filled records, so a count of 721 can be
        // announced while only 5 records exist.
        config.numMeasurements = h.records;
        config.startYear = h.year;
        config.startDayOfYear = h.dayOfYear;
        config.startHour = h.hour;
        config.startSeconds = h.seconds;
        Connect(config);
        EXPECT_EQ(ErrorOf([&] { radon->RetrieveAll(); }), AnsiString(h.text)) << h.name;
        // Command 48 is the last request before the record reads in ExpectedRequests. The header
        // is therefore judged after it is read, and before any record is asked for.
        EXPECT_EQ(RequestedCommands().back(), 48) << h.name << ": no record is read";
        // Each case tears down its own connection, so the next Connect starts from a fresh link.
        TearDown();
    }
    radon = nullptr;
}

// Second 3599 of hour 10 is 10:59:59, the last accepted second. Second 3600 is refused in the
// header test above.
TEST_F(MonitorLink, LastSecondOfTheStartHour) {
    SimMonitor config;
    FillTest(config, 2);
    config.startSeconds = 3599;
    Connect(config);
    radon->RetrieveAll();
    EXPECT_DOUBLE_EQ(radon->StartTime, EncodeDate(2009, 3, 1) + EncodeTime(10, 59, 59, 0));
}

}  // namespace
