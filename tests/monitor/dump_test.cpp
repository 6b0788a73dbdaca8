// The raw-data dump of the device record: its text for both models, and the file it is written
// to or the message when the file cannot be written.
#include "RadonDump.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "Radon.h"
#include "cl_datetime.h"
#include "cl_except.h"
#include "cl_hooks.h"

namespace {

// Fills every header field with the values the Header text below spells out, so the two must
// change together. `count` becomes NumMeasurements, but only records 0 to 2 get readings: record k
// holds counts 10+k and 65530+k, temperature 20.5+k and humidity 40-k, with flags 0x01, or 0x10 on
// record 2.
void FillRecord(TDeviceRecord& r, const char* model, uint16_t count) {
    r.ModelNumber = model;
    r.SerialNumber = "SN00012345";
    r.CalibrationDate = "03/15/2009";
    r.CF1 = 2.7f;
    r.CF2 = 2.9f;
    r.HumiditySlope = 0.0377f;
    r.HumidityF0 = 15373.0f;
    r.StartYear = 2009;
    r.StartDayOfYear = 60;
    r.StartHour = 10;
    r.StartSeconds = 125;
    const uint16_t clock[5] = {2009, 7, 4, 13, 45};
    std::copy(clock, clock + 5, r.SystemTime);
    r.CompanyName = "Radon Inc.";
    r.Address1 = "12 Main Street";
    r.Address2 = "";
    r.City = "Springfield";
    r.State = "IL";
    r.Zip = "62701";
    r.PhoneNumber = "217-555-0100";
    r.LicenseNumber = "LIC-7788";
    r.NumMeasurements = count;
    // The first listed reading carries this start time with the seconds dropped, so 10:02:05
    // prints as 10:02.
    r.StartTime = EncodeDate(2009, 3, 1) + EncodeTime(10, 2, 5, 0);
    r.DelayIndex = 1;
    r.IntervalIndex = 1;  // two hours
    for (int k = 0; k < 3; ++k) {
        TMeasurement& m = r.Measurements[k];
        m.Alpha0Counts = static_cast<uint16_t>(10 + k);
        m.Alpha1Counts = static_cast<uint16_t>(65530 + k);
        m.Temperature = 20.5f + k;
        m.Pressure = 29.25f;
        m.Humidity = 40.0f - k;
        m.Flags = k == 2 ? 0x10 : 0x01;
    }
}

// The expected header, with %s for the model. Floats print with six decimals as %f gives them, so
// CF 2.7 reads 2.700000, and every line ends in \r\n.
const char* const Header =
    "Continuous Radon Monitor\tProgram Version\t0.00\tFile Version 0.01\r\n"
    "Model Number\t%s\tSerial Number\tSN00012345\r\n"
    "Calibration Date\t03/15/2009\tCF\t2.700000\tCF\t2.900000\r\n\r\n"
    "Humidity Slop\t0.037700\tHumidity F0\t15373.000000\r\n\r\n"
    "Beginning Year, day\t2009 - 60\tBeginning hour, Seconds\t10 - 125\r\n"
    "Monitor time \t2009/7/4 13:45\r\n"
    "Company Name\tRadon Inc.\r\n"
    "Address1\t12 Main Street\r\n"
    "Address2\t\r\n"
    "City\tSpringfield\r\nState\tIL\tZip\t62701\r\n"
    "Phone Number\t217-555-0100\r\n"
    "License Number\tLIC-7788\r\n\r\n"
    "Test Summary\r\n";

std::string WithHeader(const char* model, const std::string& rows) {
    return AnsiString().sprintf(Header, model).str() + rows;
}

// Model 6916 with a count of 3 leaves record 0 out and lists readings 1 and 2, two hours apart, in
// all six columns. Flags 0x01 print as a blank and record 2's 0x10 as M.
TEST(MonitorDumpText, SensorModelListsTheReadingsWithAllValues) {
    TDeviceRecord r;
    FillRecord(r, "6916", 3);
    EXPECT_EQ(MonitorDumpText(r).str(),
              WithHeader("6916",
                         "Time\tAlpha0 Counts\tAlpha1 Counts\tTemp C\tPressure\tHumidity\tFlags\r\n"
                         "03/01/09 10:02\t11\t65531\t21.500000\t29.250000\t39.000000\t \r\n"
                         "03/01/09 12:02\t12\t65532\t22.500000\t29.250000\t38.000000\tM\r\n"));
}

// Model 6915 lists only counts and flags, but it includes record 0, stamped twelve hours before
// the start in this setup, so a count of 3 gives three rows.
TEST(MonitorDumpText, CountsModelStartsWithTheRecordBeforeTheTest) {
    TDeviceRecord r;
    FillRecord(r, "6915", 3);
    EXPECT_EQ(MonitorDumpText(r).str(), WithHeader("6915",
                                               "Time\tAlpha0 Counts\tFlags\r\n"
                                               "02/28/09 22:02\t10\t \r\n"
                                               "03/01/09 10:02\t11\t \r\n"
                                               "03/01/09 12:02\t12\tM\r\n"));
}

// A count of 1 leaves no reading to stamp, so the unusable interval index 9 goes unread and only
// the column line appears; a count of 2 puts a reading in the table and the same index makes the
// dump raise EConvertError.
TEST(MonitorDumpText, WithoutReadingsTheIntervalIsNotNeeded) {
    TDeviceRecord r;
    FillRecord(r, "6916", 1);
    r.IntervalIndex = 9;
    EXPECT_EQ(MonitorDumpText(r).str(),
              WithHeader("6916",
                         "Time\tAlpha0 Counts\tAlpha1 Counts\tTemp C\tPressure\tHumidity\tFlags\r\n"));
    r.NumMeasurements = 2;
    EXPECT_THROW(MonitorDumpText(r), EConvertError);
}

// A count beyond the record array lists the records the array holds, and nothing past it.
TEST(MonitorDumpText, ACountBeyondTheRecordArrayListsOnlyTheArray) {
    const auto r = std::make_unique<TDeviceRecord>();
    // 800 is past the 720 records the array holds, so the listing must stop at record 719.
    FillRecord(*r, "6915", 800);
    const std::string text = MonitorDumpText(*r).str();
    const size_t table = text.find("Time\tAlpha0 Counts\tFlags\r\n");
    ASSERT_NE(table, std::string::npos);
    size_t rows = 0;
    // Counts one row per newline after the column line. The text ends in \r\n, so the last search
    // lands on its final newline and the position then reaches the text's size.
    for (size_t at = text.find('\n', table) + 1; at < text.size(); at = text.find('\n', at) + 1)
        ++rows;
    EXPECT_EQ(rows, 720u);  // record 0 and readings 1 to 719
}

// Binary mode keeps the \r\n line ends as written, so the file can be compared byte for byte with
// the dump text.
std::string FileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(WriteRawData, WritesTheDumpOrSaysWhyItCannot) {
    TRadon* radon = new TRadon(nullptr);
    FillRecord(*radon, "6915", 2);
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const AnsiString path = AnsiString(folder) + "raw_data_test.txt";
    radon->WriteRawData(path);
    EXPECT_EQ(FileText(path.c_str()), MonitorDumpText(*radon).str());
    DeleteFileA(path.c_str());

    std::vector<std::tuple<std::string, std::string, unsigned>> boxes;
    // Captures each box instead of showing it. The hook is cleared before the asserts, so a failed
    // assertion never leaves it bound to this test's local vector.
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption, unsigned flags) {
        boxes.emplace_back(text.c_str(), caption.c_str(), flags);
        return IDOK;
    };
    // The missing folder makes the open fail: exactly one box is expected, with the path in its
    // text and RawDataWrite as its caption. MB_ICONMASK keeps only the icon bits of the flags.
    const AnsiString missing = AnsiString(folder) + "no such folder\\raw.txt";
    radon->WriteRawData(missing);
    Hooks().ShowMessageBox = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::get<0>(boxes[0]), "Unable to open output file " + missing.str());
    EXPECT_EQ(std::get<1>(boxes[0]), "RawDataWrite");
    EXPECT_EQ(std::get<2>(boxes[0]) & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    TObject::Free(radon);
}

}  // namespace
