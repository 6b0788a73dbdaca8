// The test view through the main window, with the monitor simulator on the far end of COM6:
// a whole retrieval and every label, the averages in both units, the calibration reminder,
// failed retrievals that keep the previous view and device record, short tests and calibration
// factors of 0, a loaded test, and monitor failures that escape a handler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ErrorCodes.h"
#include "MonitorErrorDisplay.h"
#include "Preferences.h"
#include "PreviewDialog.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "SettingsFile.h"
#include "UiComboBox.h"
#include "UiDateTimePicker.h"
#include "UiLabel.h"
#include "UiPageControl.h"
#include "UiProgressStatus.h"
#include "cl_datetime.h"
#include "cl_locale.h"
#include "cl_number.h"
#include "main_window_environment.h"
#include "monitor_simulator.h"
#include "test_pump.h"

namespace {

using testsupport::FillTest;
using testsupport::MonitorSimulator;
using testsupport::SimMonitor;
using testsupport::SimRecord;

constexpr int ProgramPort = 5, SimulatorPort = 6;

const auto* controls = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
// The application as start-up builds it, the monitor on COM5.
const auto* mainWindow =
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(ProgramPort));

TDateTime clockNow = 0;

// An average as the labels show it: the class library's fixed text, precision 4, one decimal.
std::string Fixed1(double value) { return FloatToStrF(value, ffFixed, 4, 1).c_str(); }

// A label's number written with '.', as the system's decimal separator shows it.
std::string Decimal(std::string text) {
    for (char& c : text)
        if (c == '.') c = DecimalSeparator;
    return text;
}

// The start of the simulator's test as the labels show it, in the system's separators.
std::string SimulatedStart() {
    return FormatDateTime("mm/dd/yyyy hh:nn", EncodeDate(2009, 3, 1) + EncodeTime(10, 2, 0, 0))
        .c_str();
}

// The mean concentration of readings `first` to N - 1 of a simulated test, in pCi/l.
double MeanConcentration(const SimMonitor& m, int first, double hours) {
    double sum = 0;
    int count = 0;
    for (int k = first; k < m.numMeasurements; ++k, ++count) {
        const double c0 = m.records[k].alpha0 / hours / m.cf1;
        const double c1 = m.records[k].alpha1 / hours / m.cf2;
        sum += m.model == "6916" ? (c0 + c1) / 2 : c0;
    }
    return sum / count;
}

// A 6916 test of `records` records in pCi/l with the simulator's other defaults and counts
// of a home between 1 and 40 pCi/l.
SimMonitor Test6916(uint16_t records) {
    SimMonitor m;
    FillTest(m, records);
    for (size_t k = 0; k < m.records.size(); ++k) m.records[k].alpha1 = uint16_t(2 * k + 11);
    return m;
}

// A 6915 test of 49 records, one hour apart, CF1 = 2.5 and 10 counts in each reading.
SimMonitor EvenTest6915(uint16_t units) {
    SimMonitor m;
    m.model = "6915";
    m.cf1 = 2.5f;
    m.unitsIndex = units;
    m.intervalIndex = 0;
    m.numMeasurements = 49;
    SimRecord reading;
    reading.alpha0 = 10;
    m.records.assign(49, reading);
    return m;
}

class TestView : public ::testing::Test {
protected:
    void SetUp() override {
        form = RadonMainForm;
        if (!form->ButtonRetrive->OnClick)
            form->ButtonRetrive->OnClick = Bind(form, &TRadonMainForm::ButtonRetriveClick);
        clockNow = EncodeDate(2009, 6, 1);
        Hooks().Now = [] { return clockNow; };
        Boxes().clear();
    }
    void TearDown() override {
        sim.reset();
        Hooks().Now = nullptr;
    }

    void Serve(const SimMonitor& config) {
        sim.reset();
        sim = std::make_unique<MonitorSimulator>(SimulatorPort, config);
        sim->Start();
    }
    // Clicks "Retrieve Data From Monitor" and waits until the click has run: every way out
    // of it advances the progress pane by at least 100.
    void Retrieve() {
        form->ProgressStatus->SetPercent(0);
        PostClick(form->ButtonRetrive->WindowHandle());
        ASSERT_TRUE(PumpUntil([&] { return form->ProgressStatus->Percent() >= 100; }, 60000));
        Application->ProcessMessages();
    }
    void Show(const SimMonitor& config) {
        Serve(config);
        Retrieve();
        ASSERT_TRUE(form->TestShown);
        Boxes().clear();
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> captions;
        for (TUiLabel* label :
             {form->ModelNumberLB, form->SerialNumberLB, form->CalibrationDateLB,
              form->BatteryStatusLB, form->CFLB, form->StartDateVal, form->NumMeasurementsVal,
              form->MeasurementIntervalVal, form->HoursDelayVal, form->TestDurationVal,
              form->LabelOverallAverage, form->LabelEPAAverage, form->InspectorInfo})
            captions.push_back(label->Caption().c_str());
        return captions;
    }
    int RequestsOf(uint8_t command) const {
        int count = 0;
        for (const auto& request : sim->Requests()) count += request.command == command;
        return count;
    }
    void ExpectMonitorError(const std::string& text) {
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, text.c_str());
        EXPECT_EQ(Boxes()[0].caption, "Monitor Error");
        EXPECT_EQ(Boxes()[0].flags, static_cast<unsigned>(MB_OK));
    }

    TRadonMainForm* form = nullptr;
    std::unique_ptr<MonitorSimulator> sim;
};

TEST_F(TestView, AWholeRetrievalFillsEveryLabelAndThePreferences) {
    const SimMonitor config = Test6916(25);
    Serve(config);
    TCursor duringRetrieval = crDefault;
    const auto progress = Monitor->OnIncProgress;
    Monitor->OnIncProgress = [&](uint16_t n) {
        duringRetrieval = Screen->Cursor();
        progress(n);
    };
    form->TestFromMonitor = false;
    Retrieve();
    Monitor->OnIncProgress = progress;

    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(duringRetrieval, crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_TRUE(form->TestShown);
    EXPECT_TRUE(form->TestFromMonitor);
    // 5 + 35 fixed + 24 readings + 20 for the labels + 100 twice at the end.
    EXPECT_EQ(form->ProgressStatus->Percent(), 284);

    const double overall = MeanConcentration(config, 1, 1.0);
    const double epa = MeanConcentration(config, 5, 1.0);
    const std::vector<std::string> expected = {
        "Model Number: 6916", "Serial Number: SN00012345", "Calibration Date: 03/15/2009",
        Decimal("Battery: v8.8"), Decimal("CF: 2.7, 2.9"), SimulatedStart(), "25", "1.0", "12.0", "24.0",
        Fixed1(overall), Fixed1(epa), form->InspectorInfoText().c_str()};
    EXPECT_EQ(Labels(), expected);
    EXPECT_NEAR(form->OverallAverage, overall, 1e-9);
    EXPECT_NEAR(form->EpaAverage, epa, 1e-9);
    EXPECT_EQ(form->IntervalHours, 1.0);
    EXPECT_TRUE(form->MotionDetected);  // record 3 carries the motion flag

    double temperature = 0, pressure = 0, humidity = 0;
    for (int k = 1; k < 25; ++k) {
        temperature += config.records[k].temperature * 1.8 + 32;
        pressure += config.records[k].pressure;
        humidity += config.records[k].humidity;
    }
    EXPECT_NEAR(form->AvgTemperature, temperature / 24, 1e-9);
    EXPECT_NEAR(form->AvgPressure, pressure / 24, 1e-9);
    EXPECT_NEAR(form->AvgHumidity, humidity / 24, 1e-9);

    // The header is read a second time, after the records.
    EXPECT_EQ(RequestsOf(48), 2);
    EXPECT_EQ(sim->Requests().back().command, 48);

    TfrmPreferences& p = *frmPreferences;
    EXPECT_EQ(p.CompanyName, "Radon Inspections Inc.");
    EXPECT_EQ(p.Address1, "12 Main Street");
    EXPECT_EQ(p.Address2, "Suite 4");
    EXPECT_EQ(p.City, "Springfield");
    EXPECT_EQ(p.State, "IL");
    EXPECT_EQ(p.Zip, "62701");
    EXPECT_EQ(p.PhoneNumber, "217-555-0100");
    EXPECT_EQ(p.LicenseNumber, "LIC-7788");
    EXPECT_EQ(p.FirmwareVersion, "213");
    EXPECT_EQ(p.SerialNumber, "SN00012345");
    EXPECT_EQ(p.ModelNumber, "6916");
    EXPECT_EQ(p.UnitsIndex, 1);
    EXPECT_EQ(p.RadonUnitsComboBox->ItemIndex(), 1);
    EXPECT_EQ(p.TemperatureUnitsLabel->Caption(), "Fahrenheit");
    EXPECT_EQ(p.Pin, "3142");
    EXPECT_EQ(p.TestDate, "7/4/2009");
    EXPECT_EQ(p.TestTime, "13:45");
    EXPECT_EQ(p.TimePicker->Format(), "hh:mm tt");
    EXPECT_NEAR(p.TimePicker->Time(), EncodeTime(13, 45, 0, 0), 1e-6);

    if (const char* hold = std::getenv("TESTVIEW_HOLD_MS"))
        PumpUntil([] { return false; }, std::atoi(hold));
}

TEST_F(TestView, AveragesOfEvenCountsInBothUnits) {
    const struct {
        uint16_t units;
        const char* average;
    } cases[] = {{1, "4.0"}, {0, "148.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.average);
        Show(EvenTest6915(c.units));
        EXPECT_EQ(form->LabelOverallAverage->Caption(), Decimal(c.average).c_str());
        EXPECT_EQ(form->LabelEPAAverage->Caption(), Decimal(c.average).c_str());
        EXPECT_EQ(form->ModelNumberLB->Caption(), "Model Number: 6915");
        EXPECT_EQ(form->CFLB->Caption(), Decimal("CF: 2.5").c_str());
        EXPECT_EQ(form->NumMeasurementsVal->Caption(), "49");
        EXPECT_FALSE(form->MotionDetected);
        EXPECT_EQ(form->AvgTemperature, 0);
        EXPECT_EQ(form->AvgPressure, 0);
        EXPECT_EQ(form->AvgHumidity, 0);
        EXPECT_EQ(frmPreferences->TemperatureUnitsLabel->Caption(),
                  c.units ? "Fahrenheit" : "Celsius");
    }
}

TEST_F(TestView, CalibrationReminderAfter350Days) {
    const struct {
        const char* date;
        int daysLater;
        bool reminder;
        TColor color;
    } cases[] = {
        {"03/15/2009", 351, true, clRed},
        {"never     ", 351, false, clRed},  // no date: the font stays as it was
        {"13/45/2009", 351, false, clRed},
        {"03/15/2009", 349, false, clBlack},
        {"07/31/2008", 351, true, clRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " + " + std::to_string(c.daysLater));
        SimMonitor config = Test6916(8);
        config.calibrationDate = c.date;
        TDateTimeFields fields;
        String2Date(&fields, c.date[0] == '0' ? c.date : "03/15/2009");
        clockNow = EncodeDate(fields.Year, fields.Month, fields.Day) + c.daysLater + 0.5;
        Serve(config);
        Retrieve();
        EXPECT_TRUE(form->TestShown);
        if (c.reminder) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text,
                      "The EPA requires an annual calibration for all continuous radon monitors."
                      "\nPlease return your device for service according to the displayed "
                      "calibration date.");
            EXPECT_EQ(Boxes()[0].caption, "Calibration Reminder");
            EXPECT_EQ(Boxes()[0].flags, static_cast<unsigned>(MB_OK));
        } else {
            EXPECT_TRUE(Boxes().empty());
        }
        EXPECT_EQ(form->CalibrationDateLB->Font()->Color(), c.color);
        EXPECT_EQ(form->CalibrationDateLB->Font()->Style().count(fsBold), c.color == clRed ? 1u : 0u);
        EXPECT_EQ(form->CalibrationDateLB->Caption(), AnsiString("Calibration Date: ") + c.date);
        Boxes().clear();
    }
}

// A retrieval that fails keeps the view, the device record and the preferences as they were.
class FailedRetrieval : public TestView {
protected:
    void SetUp() override {
        TestView::SetUp();
        Show(Test6916(12));
        form->TestFromMonitor = false;  // as after opening a file
        before = Labels();
        serialBefore = Monitor->SerialNumber;
        companyBefore = frmPreferences->CompanyName;
        failing = Test6916(20);
        failing.serialNumber = "SN77777777";
        failing.companyName = "Other Company";
    }
    void ExpectPreviousViewKept() {
        EXPECT_EQ(Labels(), before);
        EXPECT_STREQ(Monitor->SerialNumber.c_str(), serialBefore.c_str());
        EXPECT_EQ(Monitor->NumMeasurements, 12);
        EXPECT_STREQ(frmPreferences->CompanyName.c_str(), companyBefore.c_str());
        EXPECT_FALSE(form->TestShown);
        EXPECT_FALSE(form->TestFromMonitor);
        EXPECT_EQ(Screen->Cursor(), crDefault);
    }

    std::vector<std::string> before;
    AnsiString serialBefore, companyBefore;
    SimMonitor failing;
};

TEST_F(FailedRetrieval, AProtocolFailureShowsTheMonitorErrorBox) {
    Serve(failing);
    testsupport::Fault fault;
    fault.kind = testsupport::FaultKind::UnsolicitedStatus;
    fault.command = 35;
    fault.times = 1;
    fault.otherCommand = 113;
    sim->AddFault(fault);
    Retrieve();
    ExpectMonitorError("Device sent an STATUS message. Check Errors.");
    // 5 at the press, 2 + 2 before the calibration factors, 100 for the failure.
    EXPECT_EQ(form->ProgressStatus->Percent(), 109);
    ExpectPreviousViewKept();
}

TEST_F(FailedRetrieval, ATestThatGrowsWhileItIsReadIsNotShown) {
    Serve(failing);
    SimMonitor grown = failing;
    FillTest(grown, 21);
    int calls = 0;
    const auto progress = Monitor->OnIncProgress;
    // After the header and record 0 the monitor takes one more reading.
    Monitor->OnIncProgress = [&](uint16_t n) {
        progress(n);
        if (++calls == 10) Serve(grown);
    };
    Retrieve();
    Monitor->OnIncProgress = progress;
    ExpectMonitorError(
        "The monitor's test changed while it was read: 20 records were read, the monitor now "
        "holds 21.\nPlease retrieve the data again.");
    ExpectPreviousViewKept();
}

// A retrieval that fails with an error of another kind than the protocol's (a port whose send
// fails) also ends with the progress pane full; the error reaches the application's exception
// display and the view is kept.
TEST_F(FailedRetrieval, AFailureOfAnotherKindEndsWithThePaneFullAndPassesOn) {
    Serve(failing);
    const auto progress = Monitor->OnIncProgress;
    Monitor->OnIncProgress = [](uint16_t) { throw Exception("Send Error: 5"); };
    Retrieve();
    Monitor->OnIncProgress = progress;
    EXPECT_EQ(form->ProgressStatus->Percent(), 105);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Send Error: 5");
    EXPECT_EQ(Boxes()[0].caption, Application->Title());
    ExpectPreviousViewKept();
}

// A test that a test data file cannot hold as it is is not retrieved: its dates count days from
// 12/30/1899 to 12/31/9999. Nor is one whose calibration factors give no concentrations or whose
// interval could not step the readings' times; nor one whose monitor replies with more than a
// reply holds (the reply is dropped at every send until the resends are spent).
TEST_F(FailedRetrieval, ATestThatCouldNotBeKeptOrShownIsRefused) {
    struct Case {
        const char* what;
        void (*change)(SimMonitor&);
        const char* message;
    } const cases[] = {
        {"year 1800", [](SimMonitor& m) { m.startYear = 1800, m.startDayOfYear = 10; },
         "The test header's start date 01/10/1800 lies before 12/30/1899, the earliest date a "
         "test data file holds. The test was not retrieved."},
        {"year 1899", [](SimMonitor& m) { m.startYear = 1899, m.startDayOfYear = 363; },
         "The test header's start date 12/29/1899 lies before 12/30/1899, the earliest date a "
         "test data file holds. The test was not retrieved."},
        {"last reading on 12/31/9999",
         [](SimMonitor& m) { m.startYear = 9999, m.startDayOfYear = 365, m.startHour = 0; },
         "The test header's start date 12/31/9999 puts the readings past 12/30/9999, the last "
         "day the program shows a test on. The test was not retrieved."},
        {"last reading past 9999",
         [](SimMonitor& m) { m.startYear = 9999, m.startDayOfYear = 364, m.startHour = 23; },
         "The test header's start date 12/30/9999 puts the readings past 12/30/9999, the last "
         "day the program shows a test on. The test was not retrieved."},
        {"CF1 negative", [](SimMonitor& m) { m.cf1 = -2.7f; },
         "The monitor's calibration factor 1 is -2.7, not a positive number: the test's "
         "concentrations cannot be computed. The test was not retrieved."},
        {"CF1 of 0", [](SimMonitor& m) { m.cf1 = 0; },
         "The monitor's calibration factor 1 is 0, not a positive number: the test's "
         "concentrations cannot be computed. The test was not retrieved."},
        {"CF2 no number", [](SimMonitor& m) { m.cf2 = NAN; },
         "The monitor's calibration factor 2 is nan, not a positive number: the test's "
         "concentrations cannot be computed. The test was not retrieved."},
        {"company name of 200 characters", [](SimMonitor& m) { m.companyName.assign(200, 'C'); },
         "Intermittent communication Problem. Message Not Resent."},
        {"interval 9", [](SimMonitor& m) { m.intervalIndex = 9; },
         "The monitor's measurement interval index 9 is out of range (0 to 8). The test was not "
         "retrieved."},
        {"interval 65535", [](SimMonitor& m) { m.intervalIndex = 65535; },
         "The monitor's measurement interval index 65535 is out of range (0 to 8). The test was "
         "not retrieved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimMonitor monitor = failing;
        c.change(monitor);
        Serve(monitor);
        Retrieve();
        ExpectMonitorError(c.message);
        ExpectPreviousViewKept();
        Boxes().clear();
    }
}

// The monitor's clock is a setting of the monitor, not part of its test: a clock that reads no
// time of day still shows the test, and the preferences' time picker shows now, as the
// preferences window shows such a clock; the clock's text is kept as the monitor gave it.
TEST_F(TestView, AMonitorClockOfNoTimeOfDayShowsTheTestWithThePickerAtNow) {
    const struct {
        uint16_t hour, minute;
        const char* text;
    } cases[] = {{24, 45, "24:45"}, {13, 60, "13:60"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SimMonitor config = Test6916(20);
        config.clock[3] = c.hour;
        config.clock[4] = c.minute;
        clockNow = EncodeDate(2009, 6, 1) + EncodeTime(9, 17, 0, 0);
        frmPreferences->TimePicker->SetTime(EncodeTime(3, 3, 0, 0));
        form->TestFromMonitor = false;
        form->NumMeasurementsVal->SetCaption("");
        form->AvgTemperature = 0;
        Serve(config);
        Retrieve();
        EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
        EXPECT_TRUE(form->TestShown);
        EXPECT_TRUE(form->TestFromMonitor);
        EXPECT_EQ(Monitor->NumMeasurements, 20);
        EXPECT_EQ(form->NumMeasurementsVal->Caption(), "20");
        EXPECT_EQ(form->LabelOverallAverage->Caption(),
                  Fixed1(MeanConcentration(config, 1, 1.0)).c_str());
        EXPECT_TRUE(form->MotionDetected) << "the chart was fed: record 3 carries motion";
        EXPECT_GT(form->AvgTemperature, 32) << "and the sensor averages stored";
        EXPECT_EQ(frmPreferences->TestTime, c.text);
        EXPECT_EQ(frmPreferences->TimePicker->Format(), "hh:mm tt");
        EXPECT_EQ(FormatDateTime("hh':'nn", frmPreferences->TimePicker->Time()), "09:17");
        Boxes().clear();
    }
}

// A monitor that names another model is shown as a 6915, the model without sensors, and its
// test is kept like any other.
TEST_F(TestView, AMonitorOfAnotherModelIsShownAsA6915) {
    SimMonitor config = Test6916(12);
    config.model = "7000";
    Show(config);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form->ModelNumberLB->Caption(), "Model Number: 7000");
    EXPECT_EQ(form->CFLB->Caption(), Decimal("CF: 2.7").c_str());
    EXPECT_EQ(form->LabelOverallAverage->Caption(),
              Fixed1(MeanConcentration(config, 1, 1.0)).c_str());
    EXPECT_EQ(Monitor->NumMeasurements, 12);
}

// A test that starts on the first day that dates count, at its midnight, starts there.
TEST_F(TestView, ATestMayStartAtTheFirstMidnight) {
    SimMonitor config = Test6916(12);
    config.startYear = 1899;
    config.startDayOfYear = 364;
    config.startHour = 0;
    config.startSeconds = 0;
    config.delayIndex = 0;
    Show(config);
    EXPECT_EQ(form->StartDateVal->Caption(), FormatDateTime("mm/dd/yyyy hh:nn", 0.0));
    EXPECT_EQ(Monitor->StartTime, 0.0);
}

TEST_F(TestView, ShortTestsAndUnusedCalibrationFactorsShowNumbersOrNA) {
    const struct {
        const char* name;
        const char* model;
        uint16_t records;
        float cf1, cf2;
        bool hasOverall, hasEpa;
        const char* factors;
    } cases[] = {
        {"four records", "6916", 4, 2.7f, 2.9f, true, false, "CF: 2.7, 2.9"},
        {"six records", "6916", 6, 2.7f, 2.9f, true, true, "CF: 2.7, 2.9"},
        {"one record", "6916", 1, 2.7f, 2.9f, false, false, "CF: 2.7, 2.9"},
        {"no record", "6915", 0, 2.7f, 2.9f, false, false, "CF: 2.7"},
        {"6915 without its CF2", "6915", 30, 2.7f, 0, true, true, "CF: 2.7"},
        {"no reading with CF1 of 0", "6915", 1, 0, 2.9f, false, false, "CF: 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimMonitor config = Test6916(c.records);
        config.model = c.model;
        config.cf1 = c.cf1;
        config.cf2 = c.cf2;
        Show(config);
        EXPECT_EQ(form->LabelOverallAverage->Caption(),
                  c.hasOverall ? Fixed1(MeanConcentration(config, 1, 1.0)).c_str() : "n/a");
        EXPECT_EQ(form->LabelEPAAverage->Caption(),
                  c.hasEpa ? Fixed1(MeanConcentration(config, 5, 1.0)).c_str() : "n/a");
        EXPECT_EQ(form->CFLB->Caption(), Decimal(c.factors).c_str());
        EXPECT_EQ(form->NumMeasurementsVal->Caption(), IntToStr(int(c.records)));
        EXPECT_EQ(form->StartDateVal->Caption(), c.records ? SimulatedStart().c_str() : "None");
        for (double value : {form->OverallAverage, form->EpaAverage, form->AvgTemperature,
                             form->AvgPressure, form->AvgHumidity})
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(TestView, ALoadedTestWithoutFlagsShowsNoMotion) {
    Show(Test6916(25));
    ASSERT_TRUE(form->MotionDetected);
    const double humidity = form->AvgHumidity;
    // What the file reader leaves in the record: a 6915 test of 3 records without flags.
    Monitor->ModelNumber = "6915";
    Monitor->NumMeasurements = 3;
    Monitor->UnitsIndex = 0;
    for (int k = 0; k < 4; ++k) {
        Monitor->Measurements[k].Alpha0Counts = 10;
        Monitor->Measurements[k].Flags = 0;
    }
    Monitor->CF1 = 2.5f;
    Monitor->IntervalIndex = 1;  // 2 hours
    form->TestShown = false;
    form->ShowLoadedTest();
    EXPECT_TRUE(form->TestShown);
    EXPECT_FALSE(form->MotionDetected);
    EXPECT_EQ(form->IntervalHours, 2.0);
    EXPECT_EQ(form->LabelOverallAverage->Caption(), Decimal("74.0").c_str());
    EXPECT_EQ(form->LabelEPAAverage->Caption(), "n/a");
    EXPECT_EQ(form->NumMeasurementsVal->Caption(), "3");
    EXPECT_EQ(form->MeasurementIntervalVal->Caption(), "2.0");
    EXPECT_EQ(form->CFLB->Caption(), Decimal("CF: 2.5").c_str());
    EXPECT_EQ(frmPreferences->UnitsIndex, 0);
    EXPECT_EQ(form->AvgHumidity, humidity);  // the file reader's, not recomputed
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(TestView, MonitorFailuresEscapingAHandlerShowTheMonitorErrorBox) {
    auto* button = new TButton(form);
    button->SetParent(form->InspectionSheet);
    button->SetBounds(300, 300, 80, 24);
    const struct {
        bool monitor;
        const char* text;
    } cases[] = {{true, "Checksum error in the reply."}, {false, "A plain failure"},
                 {true, "Communication lost."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Boxes().clear();
        button->OnClick = [&](TObject*) {
            if (c.monitor) throw QMCRadonDataError(c.text);
            throw Exception(c.text);
        };
        PostClick(button->WindowHandle());
        ASSERT_TRUE(PumpUntil([] { return !Boxes().empty(); }));
        if (c.monitor) {
            ExpectMonitorError(c.text);
        } else {
            EXPECT_EQ(Boxes()[0].text, c.text);
            EXPECT_EQ(Boxes()[0].caption, Application->Title());
            EXPECT_EQ(Boxes()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONSTOP));
        }
    }
    button->Free();
}

// Setup > Software Reset asks first; OK resets the monitor's test set-up and clears its notices;
// a monitor failure is shown in the "Monitor Error" box once the cursor is back.
TEST_F(TestView, SoftwareResetAsksThenResetsTheSetUpOrShowsTheMonitorError) {
    const auto saved = std::make_unique<TDeviceRecord>(*Monitor);
    SimMonitor config = Test6916(3);
    config.unitsIndex = 1, config.delayIndex = 2, config.intervalIndex = 3, config.durationIndex = 7;
    Serve(config);
    std::vector<TCursor> cursorAtBox;
    const auto recordBox = Hooks().ShowMessageBox;
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption, unsigned flags) {
        cursorAtBox.push_back(Screen->Cursor());
        return recordBox(text, caption, flags);
    };
    Screen->SetCursor(crHandPoint);

    Answer() = IDCANCEL;
    form->SoftwareReset1Click(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Performing a software reset will corrupt monitor test");
    EXPECT_EQ(Boxes()[0].caption, "Warning");
    EXPECT_EQ(Boxes()[0].flags & MB_TYPEMASK, static_cast<unsigned>(MB_OKCANCEL));
    EXPECT_TRUE(sim->Requests().empty());

    Boxes().clear();
    Answer() = IDOK;
    form->SoftwareReset1Click(nullptr);
    const std::vector<std::pair<uint8_t, std::vector<uint8_t>>> expected = {
        {64, {}}, {80, {0, 0}}, {81, {0, 0}}, {82, {0, 0}}, {83, {2, 0}}, {65, {}}};
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint8_t command = expected[i].first;
        EXPECT_EQ(requests[i].command, command) << i;
        EXPECT_EQ(requests[i].subCode, command == 64 || command == 65 ? 0x99 : 0x00) << i;
        EXPECT_EQ(requests[i].payload, expected[i].second) << i;
    }
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Monitor->UnitsIndex, 0u);
    EXPECT_EQ(Monitor->DelayIndex, 0u);
    EXPECT_EQ(Monitor->IntervalIndex, 0u);
    EXPECT_EQ(Monitor->DurationIndex, 2u);
    EXPECT_EQ(sim->Monitor().durationIndex, 2);
    EXPECT_EQ(Screen->Cursor(), crHandPoint);

    Boxes().clear();
    cursorAtBox.clear();
    sim->AddFault({testsupport::FaultKind::UnsolicitedStatus, 81, 1, {}, 113});
    form->SoftwareReset1Click(nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    Boxes().erase(Boxes().begin());
    ExpectMonitorError("Device sent an STATUS message. Check Errors.");
    EXPECT_EQ(cursorAtBox, (std::vector<TCursor>{crHandPoint, crHandPoint}));
    EXPECT_EQ(Screen->Cursor(), crHandPoint);

    Hooks().ShowMessageBox = recordBox;
    Screen->SetCursor(crDefault);
    static_cast<TDeviceRecord&>(*Monitor) = *saved;
}

// The Finnish run shows the view under another time separator only while Wine really gives it
// one: hours and minutes apart by '.', decimals by ','.
TEST(TestViewLocale, TheFinnishRunHasItsOwnSeparators) {
    const char* language = std::getenv("LANG");
    if (!language || std::string(language).rfind("fi_FI", 0) != 0) GTEST_SKIP();
    EXPECT_EQ(TimeSeparator, '.');
    EXPECT_EQ(DecimalSeparator, ',');
}

}  // namespace
