// The test data file: a retrieved test with its customer, company and mitigation answers as
// labelled, tab-separated lines, written and read as plain text apart from any window.
#pragma once

#include <cstdint>

#include "RadonRecord.h"
#include "cl_except.h"
#include "cl_streams.h"

constexpr int CustomerFieldCount = 7;
// The longest text a field of the file holds: far more than any name or address, and what the
// windows' edits that feed the file take.
constexpr int MaxFieldLength = 32767;
// Far more than any test data file holds: 720 readings and the texts of the windows.
constexpr int64_t MaxTestFileSize = 16 * 1024 * 1024;

// What the file holds of the windows. The customer fields run name, address 1, address 2,
// city, state, zip, phone.
struct TTestFileWindow {
    bool MitigationInstalled = false;
    int MitigationWorking = -1;  // 0 "Yes", 1 "No", -1 none
    AnsiString InspectorName;
    AnsiString Billing[CustomerFieldCount];
    AnsiString Site[CustomerFieldCount];
};

// A test read from a file, kept apart from the shown test until the whole file was read.
struct TLoadedTest {
    TDeviceRecord Record;
    TTestFileWindow Window;
};

// A file that cannot be read whole; the message names the line ("Line 9: ...").
CL_DECLARE_EXCEPTION(ETestFileError, Exception);

// The inspector and the company texts of the record, one labelled line each, LF ended.
AnsiString CompanyBlockText(const AnsiString& inspectorName, const TDeviceRecord& record);
// The billing and site addresses, labelled, trimmed, LF ended.
AnsiString CustomerBlockText(const TTestFileWindow& window);
// The inspector and company lines of the main window, leaving out texts that are "None".
AnsiString InspectorInfoText(const AnsiString& inspectorName, const TDeviceRecord& record);

// The whole file as it lies on disk (CR LF line ends), the raw readings after line 50.
AnsiString TestDataFileText(const TDeviceRecord& record, const TTestFileWindow& window,
                            const AnsiString& softwareVersion);

// Empty when the file of the test would show its radon averages again as `hours` give them,
// to within half their shown decimal; otherwise why not, with both figures. A 6916 file keeps
// the mean count of both chambers, shared out again by the factors: factors far apart, or counts
// near the top, may not give the counts back.
AnsiString AveragesTheFileWouldChange(const TDeviceRecord& record, const TTestFileWindow& window,
                                      double hours);

// The text after the first TAB of a line, trimmed; a line without a TAB as it stands.
AnsiString FieldValue(const AnsiString& line);
// Reads one line (its CR LF or LF dropped) and gives its FieldValue.
AnsiString ReadFieldValue(TStream& stream);

// The rows of every model text but "6915" carry the three sensor columns.
bool HasSensorColumns(const TDeviceRecord& record);
// A file holds a test's start time only with its readings: a test opened from a file without
// any has none (one retrieved from the monitor always has one).
bool StartTimeKnown(const TDeviceRecord& record, bool fromMonitor);
// Reading times count days from 12/30/1899, and the windows show them up to 12/30/9999 (the
// chart labels up to a day past the last reading, and dates end with 12/31/9999): true when the
// last reading, stepped from the start by the interval as the windows step it, falls past that
// day, a test that could then not be shown or printed. The steps' rounding is forgiven: a last
// reading at 23:59:59 to the nearest second is on the day.
bool ReadingsRunPastTheLastDay(const TDeviceRecord& record);

// Reads a whole file into `test`; raises ETestFileError for a missing line, a value that is
// not a number or a date (or a date before 12/30/1899, or readings past 12/30/9999), a sensor
// value that is no finite number, a calibration factor the test uses that is no positive number,
// a token longer than its field, a line or value longer than any of the file, a zero byte or a
// lone CR (text that is not a test data file), or more readings than a test holds. The message
// names the line and quotes long texts cut. A 6916's mean counts are shared between its chambers
// as their factors share a concentration.
// A file of fewer than two measurements ends after their number, leaving the start time as it
// was.
void ReadTestDataFile(TStream& stream, TLoadedTest& test);

// Reads the named file into `test`. Raises ETestFileError naming the file when it is larger
// than MaxTestFileSize, before anything is read; EFOpenError when it cannot be opened; and
// whatever ReadTestDataFile raises.
void LoadTestDataFile(const AnsiString& fileName, TLoadedTest& test);

// Copies into the shown test what a file holds of the device record: identity, calibration,
// company, battery, indexes, count, start time and readings 1 to NumMeasurements - 1.
void CopyTestFileFields(const TDeviceRecord& from, TDeviceRecord& to);

// The name with ".txt" appended unless it already ends in exactly ".txt" (letter case counts).
AnsiString WithTxtExtension(const AnsiString& fileName);
