// The preferences window with the monitor simulator on the far end of COM8: company texts, PIN,
// units and clock read and sent as the monitor receives them, the refusals while a test is in
// the monitor and for a bad PIN, Cancel against OK, refused entries and a cleared monitor clock.
#include "Preferences.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Radon.h"
#include "RadonMainForm.h"
#include "ReportPicture.h"
#include "SettingsFile.h"
#include "TestDataFile.h"
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiComboBox.h"
#include "UiDateTimePicker.h"
#include "UiEdit.h"
#include "UiLabel.h"
#include "UiPageControl.h"
#include "UiRadioGroup.h"
#include "cl_datetime.h"
#include "cl_dialogs.h"
#include "cl_graphics.h"
#include "cl_hooks.h"
#include "cl_locale.h"
#include "cl_settings.h"
#include "cl_number.h"
#include "cl_printer.h"
#include "cl_sys.h"
#include "monitor_simulator.h"
#include "shown_chart.h"
#include "main_window_environment.h"
#include "test_pump.h"

namespace {

using testsupport::FillTest;
using testsupport::MonitorSimulator;
using testsupport::SimMonitor;

// The main window environment opens port 7 for the program, and each Serve starts a simulator on
// port 8, the end of the link that answers the program's requests.
constexpr int ProgramPort = 7, SimulatorPort = 8;

// Google Test sets up global environments in the order they are added and tears them down in
// reverse, so the controls exist before the main window environment builds its window and outlive
// it.
const auto* controls = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
const auto* environment =
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(ProgramPort));

// The time that the Now hook returns while a test runs. SetUp gives it a fixed value, so the tests
// that expect "now" in the clock pickers can compare with known values, for example the time
// 10:20.
TDateTime clockNow = 0;

// What runs inside the window's modal loop, once it shows.
std::function<void()>& WhileShownAction() {
    // Held in a function-local static so that it exists before the first test uses it. WhileShown
    // fills it and RunWhileShown empties it.
    static std::function<void()> action;
    return action;
}

// Runs from the modal loop of whatever window show() opened. The timer is posted to the thread's
// queue, and the first message loop that dispatches it is the window's own loop. It is killed
// first so that it fires only once, even when the action pumps messages itself.
void CALLBACK RunWhileShown(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    // A moved-from std::function has an unspecified state, so the slot is also set to null
    // explicitly. WhileShown relies on an empty slot to tell that the action ran.
    auto action = std::move(WhileShownAction());
    WhileShownAction() = nullptr;
    if (action) action();
}

// The monitor pads each company text with spaces to its field width. This helper strips the
// trailing ones, so a received city of "Fargo" plus padding compares equal to "Fargo".
std::string Trimmed(const std::string& text) { return TrimRight(AnsiString(text)).c_str(); }

// The fixture that drives the shared preferences window against a fresh simulator. Boxes() records
// every message box instead of showing it, so a test can count the boxes and read their texts.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        // The application's single preferences window. Every test uses the same instance, so each
        // test resets the state it changes itself.
        form = frmPreferences;
        clockNow = EncodeDate(2020, 5, 6) + EncodeTime(10, 20, 0, 0);
        Hooks().Now = [] { return clockNow; };
        Boxes().clear();
        // With no settings file, ReadSettings and OK start from the defaults. A test that expects
        // "no file" after a refused OK depends on this.
        DeleteFileA(SettingsFileName().c_str());
        // No measurements in the monitor record means no test is in the monitor, so nothing locks
        // the monitor settings at the start of a test.
        Monitor->NumMeasurements = 0;
    }
    void TearDown() override {
        // The simulator goes first so that port 8 is closed before the next test starts a new one.
        sim.reset();
        Hooks().Now = nullptr;
        Monitor->NumMeasurements = 0;
    }

    void Serve(const SimMonitor& config) {
        // Plain assignment would construct the new simulator before it destroyed the old one, and
        // both would then need port 8. Resetting first frees the port.
        sim.reset();
        sim = std::make_unique<MonitorSimulator>(SimulatorPort, config);
        sim->Start();
    }
    // Shows the window through `show` and runs `action` while it is up; the action closes it.
    void WhileShown(const std::function<void()>& show, const std::function<void()>& action) {
        WhileShownAction() = action;
        // The 30 ms timer only fires once a message loop runs, and the window's modal loop inside
        // show() is that loop.
        SetTimer(nullptr, 0, 30, RunWhileShown);
        // Blocks until the action closes the window, so any state the action leaves is visible
        // right after this returns.
        show();
        // If the action is still pending, the timer never ran inside the window's loop, which
        // means the window never showed modally.
        ASSERT_FALSE(WhileShownAction()) << "the window never showed";
        ASSERT_FALSE(form->Visible());
    }
    void MonitorSettings(bool lock, const std::function<void()>& action) {
        // Page 0 is the monitor sheet and page 1 the printing sheet; the helpers pick them before
        // showing. The lock flag is passed on unchanged.
        form->PageControl->SetActivePageIndex(0);
        WhileShown([&] { EXPECT_TRUE(form->ShowMonitorSettings(lock)); }, action);
    }
    void PrintPreferences(const std::function<void()>& action) {
        form->PageControl->SetActivePageIndex(1);
        WhileShown([&] { EXPECT_TRUE(form->ShowPrintPreferences()); }, action);
    }
    // Counts the requests the simulator has received with a given command byte since the last
    // ClearRequests. Each match adds 1 and every other request adds 0.
    int RequestsOf(uint8_t command) const {
        int count = 0;
        for (const auto& request : sim->Requests()) count += request.command == command;
        return count;
    }
    // The monitor sheet's controls that a test in the monitor disables, all thirteen of them.
    // AllEnabled checks all of them at once.
    std::vector<TControl*> MonitorControls() const {
        return {form->CompanyNameEdit,   form->Address1Edit,      form->Address2Edit,
                form->CityEdit,          form->StateEdit,         form->ZipEdit,
                form->PhoneNumberEdit,   form->LicenseNumberEdit, form->DatePicker,
                form->TimePicker,        form->SetMonitorTimeCB,  form->PinNumberEdit,
                form->RadonUnitsComboBox};
    }
    bool AllEnabled(bool enabled) const {
        for (TControl* control : MonitorControls())
            if (control->Enabled() != enabled) return false;
        return true;
    }
    // The warning shown when the monitor holds a test. ASSERT_GT only leaves this helper on
    // failure, and the caller's checks go on.
    void ExpectLockedBox(size_t index = 0) {
        ASSERT_GT(Boxes().size(), index);
        EXPECT_EQ(Boxes()[index].text,
                  "There is radon data in the monitor. Radon monitor information update is not "
                  "allowed.\nPlease clear the radon data to update the monitor information");
        EXPECT_EQ(Boxes()[index].caption, "Message");
        EXPECT_EQ(Boxes()[index].flags, static_cast<unsigned>(MB_ICONEXCLAMATION));
    }

    TfrmPreferences* form = nullptr;
    std::unique_ptr<MonitorSimulator> sim;
};

TEST_F(Preferences, RetrieveShowsTheMonitorAndSendWritesWhatTheUserChanged) {
    SimMonitor config;
    // The trailing spaces mimic the monitor's padding. Retrieve must show the text without them.
    config.companyName = "Radon Inspections Inc.   ";
    Serve(config);
    MonitorSettings(true, [&] {
        EXPECT_EQ(form->PageControl->PageCount(), 2);
        // Send stays disabled until a retrieval has filled the sheet.
        EXPECT_FALSE(form->SetupSendRMBtn->Enabled());
        form->btnRetrieve->Click();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(form->CompanyNameEdit->GetText(), "Radon Inspections Inc.");
        // The expected values other than the company name are the simulator's defaults for
        // SimMonitor.
        EXPECT_EQ(form->Address1Edit->GetText(), "12 Main Street");
        EXPECT_EQ(form->CityEdit->GetText(), "Springfield");
        EXPECT_EQ(form->LicenseNumberEdit->GetText(), "LIC-7788");
        EXPECT_EQ(form->PinNumberEdit->GetText(), "3142");
        EXPECT_EQ(form->RadonUnitsComboBox->ItemIndex(), 1);
        EXPECT_EQ(form->FirmwareVersionVal->Caption(), "213");
        EXPECT_EQ(form->SerialNumberVal->Caption(), "SN00012345");
        EXPECT_EQ(form->ModelNumber, "6916");
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2009, 7, 4));
        // "nn" is minutes in FormatDateTime, and the picker's own format below uses "mm" for
        // minutes with "tt" for AM or PM.
        EXPECT_EQ(FormatDateTime("hh:nn", form->TimePicker->Time()), "13:45");
        EXPECT_EQ(form->TimePicker->Format(), "hh:mm tt");
        EXPECT_EQ(form->TemperatureUnitsLabel->Caption(), "Fahrenheit");
        EXPECT_EQ(form->PressureUnitsValue->Caption(), "inHg");
        EXPECT_TRUE(form->SetupSendRMBtn->Enabled());
        EXPECT_TRUE(AllEnabled(true));

        form->CompanyNameEdit->SetText("QMC Homes");
        form->CityEdit->SetText("Fargo");
        form->LicenseNumberEdit->SetText("L-42");
        form->PinNumberEdit->SetText("4321");
        form->RadonUnitsComboBox->SetItemIndex(0);
        // Checking Set Monitor Time can reset the pickers to the current time, as the test of that
        // box shows, so the date is set again after the box is checked.
        form->DatePicker->SetDate(EncodeDate(2021, 3, 5));
        form->SetMonitorTimeCB->SetChecked(true);
        form->DatePicker->SetDate(EncodeDate(2021, 3, 5));
        form->TimePicker->SetTime(EncodeTime(8, 7, 31, 0));
        // Clears the requests so that the counts below cover only this Send.
        sim->ClearRequests();
        form->SetupSendRMBtn->Click();
        EXPECT_TRUE(Boxes().empty());
        // A successful Send unchecks Set Monitor Time. The second Send then leaves the clock out.
        EXPECT_FALSE(form->SetMonitorTimeCB->GetChecked());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_EQ(RequestsOf(72), 1);
        EXPECT_EQ(RequestsOf(71), 1);

        sim->ClearRequests();
        form->SetupSendRMBtn->Click();
        EXPECT_EQ(RequestsOf(1), 1);
        EXPECT_EQ(RequestsOf(72), 1);
        EXPECT_EQ(RequestsOf(71), 0) << "the clock goes only while Set Monitor Time is checked";
        form->btnCancel->Click();
    });
    const SimMonitor received = sim->Monitor();
    // The monitor keeps the name at its 30-character width: "QMC Homes" is 9 characters plus 21
    // spaces.
    EXPECT_EQ(received.companyName, std::string("QMC Homes") + std::string(21, ' '));
    EXPECT_EQ(Trimmed(received.city), "Fargo");
    EXPECT_EQ(Trimmed(received.license), "L-42");
    // Address 2 was never edited, so it comes back as the simulator's own default.
    EXPECT_EQ(Trimmed(received.address2), "Suite 4");
    EXPECT_EQ(received.pin, "4321");
    EXPECT_EQ(received.unitsIndex, 0);
    // The clock arrives as year, month, day, hour and minute; the 31 seconds set in the picker are
    // not part of it.
    const uint16_t clock[5] = {2021, 3, 5, 8, 7};
    EXPECT_TRUE(std::equal(clock, clock + 5, received.clock));
}

// Any units index but 0 means pCi/l: a monitor's index 2 shows as "pCi/l", and Send writes the
// index of the unit shown, not one that selects no item.
TEST_F(Preferences, AUnitsIndexAbove1ShowsAndSendsPicocuries) {
    SimMonitor config;
    config.unitsIndex = 2;
    Serve(config);
    // With lock false, the sheet is shown without the lock warning. Retrieve then reads the units
    // index of 2.
    MonitorSettings(false, [&] {
        form->btnRetrieve->Click();
        EXPECT_TRUE(Boxes().empty());
        // Index 2 selects no combo item, so it is shown as item 1, pCi/l.
        EXPECT_EQ(form->RadonUnitsComboBox->ItemIndex(), 1);
        EXPECT_EQ(form->TemperatureUnitsLabel->Caption(), "Fahrenheit");
        EXPECT_EQ(form->PressureUnitsValue->Caption(), "inHg");
        // Unchecked so that Send writes no clock; only the units matter here.
        form->SetMonitorTimeCB->SetChecked(false);
        form->SetupSendRMBtn->Click();
        EXPECT_TRUE(Boxes().empty());
        form->btnCancel->Click();
    });
    // Send wrote the index of the item shown, 1, not the 2 the monitor held.
    EXPECT_EQ(sim->Monitor().unitsIndex, 1);
    // The print preferences take their units from UnitsIndex. The same mapping shows 2 as item 1
    // there too.
    form->UnitsIndex = 2;  // as the main window hands it over
    PrintPreferences([&] {
        EXPECT_EQ(form->RadonUnitsComboBox->ItemIndex(), 1);
        form->btnCancel->Click();
    });
    form->UnitsIndex = 0;
}

// Each company text is typed up to the width of its field in the monitor, and sent and read
// back whole at that width.
TEST_F(Preferences, EachCompanyTextTakesWhatTheMonitorHoldsAndComesBackWhole) {
    // Member pointers tie each edit to its width in the monitor and to the simulator field that
    // receives it, so one loop can check them all.
    struct Field {
        TUiEdit* TfrmPreferences::*edit;
        int width;
        std::string SimMonitor::*received;
    };
    const Field fields[] = {
        {&TfrmPreferences::CompanyNameEdit, 30, &SimMonitor::companyName},
        {&TfrmPreferences::Address1Edit, 30, &SimMonitor::address1},
        {&TfrmPreferences::Address2Edit, 30, &SimMonitor::address2},
        {&TfrmPreferences::CityEdit, 20, &SimMonitor::city},
        {&TfrmPreferences::StateEdit, 10, &SimMonitor::state},
        {&TfrmPreferences::ZipEdit, 10, &SimMonitor::zip},
        {&TfrmPreferences::PhoneNumberEdit, 20, &SimMonitor::phone},
        {&TfrmPreferences::LicenseNumberEdit, 10, &SimMonitor::license},
    };
    Serve(SimMonitor{});
    MonitorSettings(true, [&] {
        form->btnRetrieve->Click();
        char letter = 'a';
        for (const Field& field : fields) {
            TUiEdit* edit = form->*field.edit;
            // EM_GETLIMITTEXT returns the edit's text limit, which must equal the monitor's field
            // width, for example 20 for the city.
            EXPECT_EQ(SendMessageA(edit->Handle(), EM_GETLIMITTEXT, 0, 0), field.width)
                << edit->Name().c_str();
            // Each field gets its own letter, from 'a' up, at full width. Text sent to the wrong
            // field, or cut short, then fails the comparison below.
            edit->SetText(StringOfChar(letter++, field.width));
        }
        // Unchecked so that the Send writes only the texts.
        form->SetMonitorTimeCB->SetChecked(false);
        form->SetupSendRMBtn->Click();
        EXPECT_TRUE(Boxes().empty());
        form->btnCancel->Click();
    });
    char letter = 'a';
    for (const Field& field : fields)
        EXPECT_EQ(sim->Monitor().*field.received, std::string(field.width, letter++));
}

// A retrieval that fails part-way puts back the test the main window shows, so that Save and
// the raw-data commands never mix two tests.
TEST_F(Preferences, AFailedRetrievalLeavesTheShownTestAsItWas) {
    // A reference to the record the main window shows, given values the simulator's test will not
    // have. Anything the retrieval leaves behind then differs from the snapshot.
    TDeviceRecord& record = *Monitor;
    record.ModelNumber = "6915";
    record.SerialNumber = "SHOWN-1";
    record.CompanyName = "Shown Company";
    record.CF1 = 1.5f;
    record.NumMeasurements = 3;
    record.Measurements[1].Alpha0Counts = 77;
    // A copy taken before the retrieval, to compare against afterwards.
    const auto shown = std::make_unique<TDeviceRecord>(record);
    SimMonitor config;
    // A test of six measurements, so that the retrieval goes on to read records and the fault can
    // strike part-way.
    FillTest(config, 6);
    Serve(config);
    testsupport::Fault fault;
    fault.kind = testsupport::FaultKind::UnsolicitedStatus;
    fault.command = 49;  // the first record, after the header and the company texts
    fault.times = 1;
    fault.otherCommand = 113;
    // The fault fires once, on the request named above, and the simulator answers with a status
    // for the other command.
    sim->AddFault(fault);
    MonitorSettings(false, [&] {
        form->btnRetrieve->Click();
        // The failure is reported once, in a "Monitor Error" box.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].caption, "Monitor Error");
        form->btnCancel->Click();
    });
    EXPECT_EQ(record.ModelNumber, shown->ModelNumber);
    EXPECT_EQ(record.SerialNumber, shown->SerialNumber);
    EXPECT_EQ(record.CompanyName, shown->CompanyName);
    EXPECT_EQ(record.CF1, shown->CF1);
    EXPECT_EQ(record.NumMeasurements, shown->NumMeasurements);
    EXPECT_EQ(record.UnitsIndex, shown->UnitsIndex);
    EXPECT_EQ(record.StartTime, shown->StartTime);
    // The measurement record also comes back, not just the header fields.
    EXPECT_EQ(record.Measurements[1].Alpha0Counts, 77);
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

// What the main window shows of its test (labels, the calibration mark, the chart) and the
// fields that Save and the report take from it.
std::vector<std::string> MainWindowShows() {
    // Collects everything the main window shows, and every field it computes from its test, into
    // one list of strings. Two states of the window are then equal only if every item matches.
    const TRadonMainForm& f = *RadonMainForm;
    std::vector<std::string> shown;
    for (TUiLabel* label :
         {f.ModelNumberLB, f.SerialNumberLB, f.CalibrationDateLB, f.BatteryStatusLB, f.CFLB,
          f.StartDateVal, f.NumMeasurementsVal, f.MeasurementIntervalVal, f.HoursDelayVal,
          f.TestDurationVal, f.LabelOverallAverage, f.LabelEPAAverage, f.InspectorInfo})
        shown.push_back(std::string(label->Name().c_str()) + " " + label->Caption().c_str());
    // The calibration date's colour and boldness are part of what the window shows, so they go
    // into the list too.
    TFont* calibration = f.CalibrationDateLB->Font();
    shown.push_back("calibration mark " + std::to_string(calibration->Color()) +
                    (calibration->Style().count(fsBold) ? " bold" : ""));
    // %.17g writes enough digits to tell any two different doubles apart, so equal texts mean
    // equal numbers.
    const auto number = [&shown](const char* name, double value) {
        char text[64];
        snprintf(text, sizeof text, "%s %.17g", name, value);
        shown.push_back(text);
    };
    number("OverallAverage", f.OverallAverage);
    number("EpaAverage", f.EpaAverage);
    number("IntervalHours", f.IntervalHours);
    number("AvgTemperature", f.AvgTemperature);
    number("AvgPressure", f.AvgPressure);
    number("AvgHumidity", f.AvgHumidity);
    number("MotionDetected", f.MotionDetected);
    number("TestFromMonitor", f.TestFromMonitor);
    number("TestShown", f.TestShown);
    const std::vector<std::string> chart = ShownChart();
    shown.insert(shown.end(), chart.begin(), chart.end());
    return shown;
}

// The window's retrieval reads the record the main window shows: the main window then shows
// the test read as after its own Retrieve, so that Save and the report take its averages, not
// those of the test shown before; a monitor emptied meanwhile shows no readings.
TEST_F(Preferences, RetrieveShowsTheTestReadInTheMainWindowAsItsOwnRetrieveDoes) {
    SimMonitor earlier;
    earlier.model = "6915";
    earlier.calibrationDate = "03/15/2020";
    earlier.cf1 = 1.9f;
    earlier.intervalIndex = 8;
    // The earlier test differs from the two tests read later in model, calibration date, factor,
    // interval and count. Reading it changes what the main window shows.
    FillTest(earlier, 9);
    SimMonitor test6916;
    FillTest(test6916, 30);
    SimMonitor emptied;
    FillTest(emptied, 0);
    // Once with a 30-measurement test and once with an emptied monitor, whose retrieval must show
    // no readings.
    for (const SimMonitor* read : {&test6916, &emptied}) {
        SCOPED_TRACE(read->numMeasurements);
        Serve(*read);
        RadonMainForm->ButtonRetriveClick(nullptr);
        // The display that the main window's own Retrieve gives for this test, which is the
        // reference.
        const std::vector<std::string> ownRetrieve = MainWindowShows();
        Serve(earlier);
        RadonMainForm->ButtonRetriveClick(nullptr);
        // Checks that showing the earlier test really changed the display, so that the final
        // comparison can fail at all.
        ASSERT_NE(MainWindowShows(), ownRetrieve);

        Serve(*read);
        MonitorSettings(true, [&] {
            form->btnRetrieve->Click();
            form->btnCancel->Click();
        });
        // After the window's Retrieve, the main window must show exactly what its own Retrieve
        // gave.
        EXPECT_EQ(MainWindowShows(), ownRetrieve);
    }
}

// Like the main window's Retrieve, the window's is refused while a print job runs, whose pages
// print the test that the retrieval would replace.
TEST_F(Preferences, RetrieveIsRefusedWhileAPrintJobRuns) {
    SimMonitor config;
    FillTest(config, 6);
    Serve(config);
    // Printer objects are made by this hook, so no real printer is needed.
    Hooks().CreatePrinterStandIn = [] { return TPrinterStandIn(); };
    // SetPrinter hands back the printer object it replaces, and that object is deleted here.
    delete SetPrinter(nullptr);
    // Starts the print job that must block the retrieval while it runs.
    Printer()->BeginDoc();
    MonitorSettings(false, [&] {
        form->btnRetrieve->Click();
        form->btnCancel->Click();
    });
    Printer()->EndDoc();
    delete SetPrinter(nullptr);
    Hooks().CreatePrinterStandIn = nullptr;
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_STREQ(Boxes()[0].text.c_str(), "Cannot print now. Printing in process.");
    EXPECT_STREQ(Boxes()[0].caption.c_str(), "Warning");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    // The refusal comes before any request reaches the monitor, and the record keeps no
    // measurements.
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_EQ(Monitor->NumMeasurements, 0);
}

// The monitor's clock and the clock handed over by the main window read the same whatever the
// system's time separator.
TEST_F(Preferences, TheMonitorClockReadsTheSameWithAnyTimeSeparator) {
    const char saved = TimeSeparator;
    // A separator other than ':' would break any reading of the time that goes through the
    // system's separator.
    TimeSeparator = '.';
    Serve(SimMonitor{});
    MonitorSettings(false, [&] {
        // A time the retrieval does not produce, so that a retrieval which fails to set the picker
        // shows.
        form->TimePicker->SetTime(EncodeTime(1, 2, 0, 0));
        form->btnRetrieve->Click();
        EXPECT_TRUE(Boxes().empty());
        // TDateTime counts days, so 1e-6 is under a tenth of a second.
        EXPECT_NEAR(form->TimePicker->Time(), EncodeTime(13, 45, 0, 0), 1e-6);
        form->btnCancel->Click();
    });
    // The time is handed over with a colon and must read as 9:05 despite the '.' separator.
    form->TestTime = "9:5";
    MonitorSettings(false, [&] {
        EXPECT_NEAR(form->TimePicker->Time(), EncodeTime(9, 5, 0, 0), 1e-6);
        form->btnCancel->Click();
    });
    TimeSeparator = saved;
    form->TestTime = "";
}

// The refusal is shown with the cursor already back from the hourglass.
TEST_F(Preferences, ABadPinSendsNothingAndLeavesTheRecordAlone) {
    Serve(SimMonitor{});
    // Keeps the recording hook and wraps it, so that each box is still recorded and the cursor at
    // that moment is noted too.
    const auto recordBox = Hooks().ShowMessageBox;
    std::vector<TCursor> cursorsAtBoxes;
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption,
                                 unsigned flags) {
        cursorsAtBoxes.push_back(Screen->Cursor());
        return recordBox(text, caption, flags);
    };
    MonitorSettings(true, [&] {
        form->btnRetrieve->Click();
        // The record's values before the refused Sends, which every refusal must leave as they
        // are.
        const AnsiString company = Monitor->CompanyName;
        const uint32_t units = Monitor->UnitsIndex;
        form->CompanyNameEdit->SetText("Changed");
        form->RadonUnitsComboBox->SetItemIndex(0);
        form->SetMonitorTimeCB->SetChecked(true);
        // Each of these is expected to be refused. Only the "Invalid Pin value" text of the box is
        // checked, not which rule refused it.
        for (const char* pin : {"1259", "123", "12345", "abcd"}) {
            SCOPED_TRACE(pin);
            Boxes().clear();
            sim->ClearRequests();
            form->PinNumberEdit->SetText(pin);
            form->SetupSendRMBtn->Click();
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].caption, "Monitor Error");
            // Pos is 1-based and gives 0 when the text is absent.
            EXPECT_NE(Boxes()[0].text.Pos("Invalid Pin value"), 0);
            EXPECT_TRUE(sim->Requests().empty());
            EXPECT_EQ(Monitor->CompanyName, company);
            EXPECT_EQ(Monitor->UnitsIndex, units);
            EXPECT_EQ(Monitor->GetPin(), "3142");
            // A refusal leaves Set Monitor Time checked, unlike a successful Send.
            EXPECT_TRUE(form->SetMonitorTimeCB->GetChecked());
            EXPECT_EQ(Screen->Cursor(), crDefault);
            ASSERT_FALSE(cursorsAtBoxes.empty());
            // The cursor must already be back from the hourglass when the box opens, not only
            // after it closes.
            EXPECT_EQ(cursorsAtBoxes.back(), crDefault);
        }
        form->btnCancel->Click();
    });
    Hooks().ShowMessageBox = recordBox;
    // The monitor keeps its PIN, since no request was sent.
    EXPECT_EQ(sim->Monitor().pin, "3142");
}

// The clock goes after the company texts, PIN and units were sent: its failure is left to the
// application's exception handling (which shows it in the "Monitor Error" box), with the cursor
// back and "Set Monitor Time" still checked.
TEST_F(Preferences, AFailedClockSendReachesTheCallerWithTheCursorBack) {
    Serve(SimMonitor{});
    MonitorSettings(false, [&] {
        form->btnRetrieve->Click();
        form->SetMonitorTimeCB->SetChecked(true);
        Boxes().clear();
        sim->ClearRequests();
        // The simulator gives no echo to request 71, once.
        sim->AddFault({testsupport::FaultKind::NoEcho, 71, 1});
        bool raised = false;
        try {
            // Calling the handler directly lets this test catch the exception that a click would
            // pass to the application's handler.
            form->SetupSendRMBtnClick(nullptr);
        } catch (const QMCRadonDataError&) {
            raised = true;
        }
        EXPECT_TRUE(raised);
        EXPECT_TRUE(Boxes().empty()) << "the window does not catch the clock's failure";
        // Request 72 went out before the failing request.
        EXPECT_EQ(RequestsOf(72), 1);
        EXPECT_TRUE(form->SetMonitorTimeCB->GetChecked());
        EXPECT_EQ(Screen->Cursor(), crDefault);
        form->btnCancel->Click();
    });
}

TEST_F(Preferences, ATestInTheMonitorLocksItsSettings) {
    SimMonitor config;
    FillTest(config, 6);
    Serve(config);
    MonitorSettings(true, [&] {
        // Before the retrieval the record holds no measurements, so showing the window raises no
        // warning.
        EXPECT_TRUE(Boxes().empty()) << "no test known before the retrieval";
        form->btnRetrieve->Click();
        // The retrieval finds six measurements, warns, and disables the monitor controls.
        ExpectLockedBox();
        for (TControl* control : MonitorControls()) {
            // The two clock pickers stay usable; every other monitor control is disabled.
            if (control != form->DatePicker && control != form->TimePicker) {
                EXPECT_FALSE(control->Enabled()) << control->Name().c_str();
            }
        }
        EXPECT_TRUE(form->DatePicker->Enabled());
        EXPECT_TRUE(form->TimePicker->Enabled());
        EXPECT_FALSE(form->SetupSendRMBtn->Enabled());
        // Controls of the printing sheet stay enabled.
        EXPECT_TRUE(form->InspectorNameEdit->Enabled());

        Boxes().clear();
        sim->ClearRequests();
        // Calling the handler directly, past the disabled button, must still refuse without any
        // request.
        form->SetupSendRMBtnClick(nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "Cannot update monitor until test is cleared");
        EXPECT_EQ(Boxes()[0].caption, "Update Message");
        EXPECT_TRUE(sim->Requests().empty());
        form->btnCancel->Click();
    });

    Boxes().clear();
    // The record now holds the test, and with lock true the warning comes as soon as the window
    // shows.
    MonitorSettings(true, [&] {
        ExpectLockedBox();
        EXPECT_TRUE(AllEnabled(false));
        form->btnCancel->Click();
    });
    Boxes().clear();
    // The print preferences disable the same controls but give no warning.
    PrintPreferences([&] {
        EXPECT_TRUE(AllEnabled(false));
        form->btnCancel->Click();
    });
    EXPECT_TRUE(Boxes().empty());
    // With lock false neither the warning nor the disabling happens.
    MonitorSettings(false, [&] {
        EXPECT_TRUE(AllEnabled(true));
        form->btnCancel->Click();
    });
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Preferences, UnitLabelsFollowTheUnitsAndTheModel) {
    struct Case {
        int units;
        const char* model;
        uint16_t measurements;
        const char *temperature, *pressure;
        bool visible;
    };
    // Units 0 give Celsius and kPa, and 1 gives Fahrenheit and inHg. Only the case of model 6915
    // with measurements hides the labels.
    const Case cases[] = {{0, "6916", 0, "Celsius", "kPa", true},
                          {1, "6916", 0, "Fahrenheit", "inHg", true},
                          {1, "6915", 3, "Fahrenheit", "inHg", false},
                          {0, "6916", 3, "Celsius", "kPa", true}};
    for (const Case& c : cases) {
        // Both labels are made visible first, so that the visibility checked comes from this
        // case's handler call alone.
        form->TemperatureUnitsLabel->SetVisible(true);
        form->PressureUnitsValue->SetVisible(true);
        form->ModelNumber = c.model;
        Monitor->NumMeasurements = c.measurements;
        form->RadonUnitsComboBox->SetItemIndex(c.units);
        // The change handler is called directly, so that the result does not depend on whether
        // setting the index raises it.
        form->RadonUnitsComboBoxChange(nullptr);
        EXPECT_EQ(form->TemperatureUnitsLabel->Caption(), c.temperature);
        EXPECT_EQ(form->PressureUnitsValue->Caption(), c.pressure);
        EXPECT_EQ(form->TemperatureUnitsLabel->Visible(), c.visible) << c.model;
        EXPECT_EQ(form->PressureUnitsValue->Visible(), c.visible) << c.model;
    }
}

TEST_F(Preferences, AClearedOrImpossibleMonitorClockShowsNow) {
    SimMonitor config;
    // A cleared monitor clock, all fields zero.
    std::fill(config.clock, config.clock + 5, 0);
    Serve(config);
    MonitorSettings(true, [&] {
        // A date the retrieval will not produce, so that a picker left unchanged shows.
        form->DatePicker->SetDate(EncodeDate(2001, 1, 1));
        form->btnRetrieve->Click();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2020, 5, 6));
        // The cleared clock gives today's date but midnight, whereas the impossible clock below
        // gives the current time.
        EXPECT_EQ(FormatDateTime("hh:nn", form->TimePicker->Time()), "00:00");
        EXPECT_TRUE(form->SetupSendRMBtn->Enabled());
        form->btnCancel->Click();
    });

    // A handed-over date of zeros also falls back to the Now hook's date.
    form->TestDate = "0/0/0";
    form->TestTime = "0:0";
    MonitorSettings(false, [&] {
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2020, 5, 6));
        form->btnCancel->Click();
    });
    // Every clock field at 99 gives a value that is no date or time.
    std::fill(config.clock, config.clock + 5, 99);
    Serve(config);
    MonitorSettings(true, [&] {
        form->btnRetrieve->Click();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2020, 5, 6));
        EXPECT_EQ(FormatDateTime("hh:nn", form->TimePicker->Time()), "10:20");
        form->btnCancel->Click();
    });
    // A valid handed-over date and time are shown as they are.
    form->TestDate = "7/4/2009";
    form->TestTime = "13:45";
    MonitorSettings(false, [&] {
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2009, 7, 4));
        EXPECT_EQ(FormatDateTime("hh:nn", form->TimePicker->Time()), "13:45");
        form->btnCancel->Click();
    });
    // Cleared so that later tests see no handed-over clock.
    form->TestDate = "";
    form->TestTime = "";
}

// Every printing checkbox is toggled in turn, with a known date in the picker. Only the Set
// Monitor Time box may move the picker.
TEST_F(Preferences, OnlySetMonitorTimeResetsTheClockPickers) {
    form->SetMonitorTimeCB->SetChecked(true);
    for (TUiCheckBox* box :
         {form->PrintStructureTypechk, form->PrintYearBuiltchk,
          form->PrintAtomosphericConditionschk, form->PrintSQFTchk, form->PrintMonitorLocationchk,
          form->PrintWindchk, form->DisplayDataOnChartchk}) {
        form->DatePicker->SetDate(EncodeDate(2001, 1, 1));
        box->SetChecked(!box->GetChecked());
        EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2001, 1, 1)) << box->Name().c_str();
    }
    form->SetMonitorTimeCB->SetChecked(false);
    // Unchecking disables the pickers and still resets them to the current time, as the date below
    // shows.
    EXPECT_FALSE(form->DatePicker->Enabled());
    EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2020, 5, 6));
    form->DatePicker->SetDate(EncodeDate(2001, 1, 1));
    // Checking enables the pickers again and resets them again, overwriting the date set just
    // before.
    form->SetMonitorTimeCB->SetChecked(true);
    EXPECT_TRUE(form->TimePicker->Enabled());
    EXPECT_EQ(form->DatePicker->Date(), EncodeDate(2020, 5, 6));
    EXPECT_EQ(FormatDateTime("hh:nn", form->TimePicker->Time()), "10:20");
}

TEST_F(Preferences, EachShowingShowsOnlyTheSelectedSheet) {
    // The page control is left on 0, then 1, then 0, so that each show method is tried after a
    // showing left either sheet active.
    for (int page : {0, 1, 0}) {
        SCOPED_TRACE(page);
        MonitorSettings(false, [&] {
            form->PageControl->SetActivePageIndex(page);
            form->btnCancel->Click();
        });
        // After page 0 the print preferences are shown, and after page 1 the monitor settings, so
        // that each time the sheet left visible by the last showing must hide.
        const bool print = page == 0;
        WhileShown(
            [&] {
                form->PageControl->SetActivePageIndex(print ? 1 : 0);
                print ? form->ShowPrintPreferences() : form->ShowMonitorSettings(false);
            },
            [&] {
                // IsWindowVisible tests the sheet's own window. Exactly one of the two sheets may
                // be visible.
                EXPECT_EQ(IsWindowVisible(form->PrintingSheet->Handle()) != 0, print);
                EXPECT_EQ(IsWindowVisible(form->MonitorSheet->Handle()) != 0, !print);
                form->btnCancel->Click();
            });
    }
}

// The settings fields as the main window copies them from the controls after the window closed.
TPrintSettings CopiedFromControls(TfrmPreferences* form) {
    // Starts from the settings in force, the TPrintSettings part of the form, then overwrites the
    // fields the main window reads from the controls, so the result is what the main window would
    // take after the window closes.
    TPrintSettings s = *form;
    s.InspectorName = form->InspectorNameEdit->GetText();
    s.PrintWind = form->PrintWindchk->GetChecked();
    s.CreateCoverPage = form->CreateCoverPagechk->GetChecked();
    s.DigitalSignature = form->editDigitalSignaturePath->GetText();
    s.LetterHeadSpace = static_cast<float>(StrToFloat(form->LetterHeadSpaceEdit->GetText()));
    s.ActionLevel = StrToFloat(form->ActionLevelEdit->GetText());
    s.HeaderImageAlignment = form->radioHeaderImageAlignment->ItemIndex();
    return s;
}

void WriteStoredPreferences() {
    TIniFile ini(SettingsFileName());
    // Values with more decimals than the edits show: 1.125 shows as "1.13" and 3.333 as "3.33",
    // which tells what is shown from what is kept.
    ini.WriteString("Inspector", "Name", "Pat Smith");
    ini.WriteString("LetterHeadSpace", "Space", "1.125");
    ini.WriteString("ActionLevel", "Level", "3.333");
    // Entered by hand: no control edits it, and it survives every OK as it stands.
    ini.WriteString("Print", "PrintFactor", "0.5");
    ini.WriteBool("Print", "PrintWind", true);
}

// A signature picture that OK can read, beside the settings file.
AnsiString SignatureFile() {
    // Created once and reused. Its 12 x 5 size differs from the 37-pixel pictures of the picture
    // tests.
    const AnsiString file = ExtractFilePath(SettingsFileName()) + "changed_signature.bmp";
    if (!FileExists(file)) {
        TBitmap bitmap;
        bitmap.SetSize(12, 5);
        bitmap.SaveToFile(file);
    }
    return file;
}

// Changes every control that the Cancel and OK checks below look at, including ones outside
// TPrintSettings such as the structure type.
void ChangePrintControls(TfrmPreferences* form) {
    form->InspectorNameEdit->SetText("Jane Roe");
    form->PrintWindchk->SetChecked(false);
    form->CreateCoverPagechk->SetChecked(true);
    form->editDigitalSignaturePath->SetText(SignatureFile());
    form->LetterHeadSpaceEdit->SetText("1.5");
    form->ActionLevelEdit->SetText("6.5");
    form->radioHeaderImageAlignment->SetItemIndex(2);
    form->StructureTypeEdit->SetText("Ranch");
    form->WindDirCB->SetItemIndex(3);
    form->PrintMitigationSystemInstalledchk->SetChecked(true);
    form->radioMitigationWorking->SetItemIndex(1);
}

TEST_F(Preferences, CancelKeepsThePreferencesAndOkWritesThem) {
    WriteStoredPreferences();
    // The wind direction shown before, which Cancel must restore.
    const int windShown = form->WindDirCB->ItemIndex();
    PrintPreferences([&] {
        EXPECT_EQ(form->InspectorNameEdit->GetText(), "Pat Smith");
        EXPECT_EQ(form->LetterHeadSpaceEdit->GetText(), "1.13");
        EXPECT_EQ(form->ActionLevelEdit->GetText(), "3.33");
        ChangePrintControls(form);
        form->btnCancel->Click();
    });
    // After Cancel, the controls give back the stored numbers exactly, 1.125 and 3.333, not the
    // two-decimal texts shown.
    const TPrintSettings copied = CopiedFromControls(form);
    EXPECT_EQ(copied.InspectorName, "Pat Smith");
    EXPECT_TRUE(copied.PrintWind);
    EXPECT_FALSE(copied.CreateCoverPage);
    EXPECT_EQ(copied.DigitalSignature, "");
    EXPECT_EQ(copied.LetterHeadSpace, 1.125f);
    EXPECT_EQ(copied.ActionLevel, 3.333);
    EXPECT_EQ(copied.HeaderImageAlignment, 1);
    EXPECT_EQ(form->StructureTypeEdit->GetText(), "NA");
    EXPECT_EQ(form->WindDirCB->ItemIndex(), windShown);
    EXPECT_FALSE(form->PrintMitigationSystemInstalledchk->GetChecked());
    // With the mitigation box back to unchecked, the working choice is disabled again and reset to
    // item 0.
    EXPECT_FALSE(form->radioMitigationWorking->Enabled());
    EXPECT_EQ(form->radioMitigationWorking->ItemIndex(), 0);
    {
        TIniFile ini(SettingsFileName());
        EXPECT_EQ(ini.ReadString("Inspector", "Name", ""), "Pat Smith");
        // Cancel wrote nothing to the file: the cover-page key was never stored.
        EXPECT_FALSE(ini.ValueExists("Print", "CreateCoverPage"));
    }

    WhileShown([&] { form->ShowMonitorSettings(false); },
               [&] {
                   ChangePrintControls(form);
                   // Closing through the close box must act as Cancel.
                   form->Close();
               });
    EXPECT_EQ(form->InspectorNameEdit->GetText(), "Pat Smith") << "closed by its close box";
    EXPECT_TRUE(form->PrintWindchk->GetChecked());

    PrintPreferences([&] {
        ChangePrintControls(form);
        form->btnOK->Click();
    });
    // OK puts the entries in force and writes them to the file.
    EXPECT_EQ(form->InspectorName, "Jane Roe");
    EXPECT_FALSE(form->PrintWind);
    EXPECT_TRUE(form->CreateCoverPage);
    EXPECT_EQ(form->LetterHeadSpace, 1.5f);
    EXPECT_EQ(form->ActionLevel, 6.5);
    EXPECT_EQ(form->HeaderImageAlignment, 2);
    EXPECT_EQ(form->StructureTypeEdit->GetText(), "Ranch");
    EXPECT_TRUE(form->radioMitigationWorking->Enabled());
    TIniFile ini(SettingsFileName());
    const TPrintSettings stored = ReadPrintSettings(ini);
    EXPECT_EQ(stored.InspectorName, "Jane Roe");
    EXPECT_FALSE(stored.PrintWind);
    EXPECT_TRUE(stored.CreateCoverPage);
    EXPECT_EQ(stored.DigitalSignature, SignatureFile());
    EXPECT_EQ(stored.LetterHeadSpace, 1.5f);
    EXPECT_EQ(stored.ActionLevel, 6.5);
    EXPECT_EQ(stored.HeaderImageAlignment, 2);
    // The hand-entered print factor survives OK.
    EXPECT_EQ(stored.PrintFactor, 0.5);
}

// The settings file refuses the write (another program holds it open for reading only, which a
// read-only file does for a user who is not root): the window says so and stays open with the
// entries, the preferences in force stay those of the file, and Cancel shows them again.
TEST_F(Preferences, OkWithASettingsFileThatRefusesTheWriteSaysSoAndKeepsWhatIsInForce) {
    WriteStoredPreferences();
    const std::string file = SettingsFileName().c_str();
    // Held open for reading with only read sharing, so any open that asks for write access fails
    // until the handle is closed.
    HANDLE reader = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    PrintPreferences([&] {
        ChangePrintControls(form);
        form->btnOK->Click();
        ASSERT_EQ(Boxes().size(), 1u);
        // The box names the file and the system's reason, and says the preferences stay as they
        // were.
        EXPECT_EQ(Boxes()[0].text, "The preferences could not be saved: Unable to write to " +
                                       file + "\nThey stay as they were.");
        EXPECT_EQ(Boxes()[0].caption, "Message");
        EXPECT_TRUE(form->Visible());
        // ModalResult stays mrNone, so the window stays open with the user's entries.
        EXPECT_EQ(form->ModalResult(), mrNone);
        EXPECT_EQ(form->InspectorNameEdit->GetText(), "Jane Roe") << "the entries stay";
        // The values in force are still those read from the file.
        EXPECT_EQ(form->InspectorName, "Pat Smith");
        EXPECT_TRUE(form->PrintWind);
        EXPECT_FALSE(form->CreateCoverPage);
        EXPECT_EQ(form->ActionLevel, 3.333);
        form->btnCancel->Click();
    });
    // After Cancel, the controls show the file's values again.
    const TPrintSettings copied = CopiedFromControls(form);
    EXPECT_EQ(copied.InspectorName, "Pat Smith");
    EXPECT_EQ(copied.ActionLevel, 3.333);
    EXPECT_FALSE(copied.CreateCoverPage);
    // The handle is closed before the file is read back, though reading would also work while it
    // is held.
    CloseHandle(reader);
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ReadPrintSettings(ini).InspectorName, "Pat Smith");
    EXPECT_FALSE(ini.ValueExists("Print", "CreateCoverPage"));
}

TEST_F(Preferences, PicturesAreChosenIntoThePathAndLoadedOnOk) {
    const AnsiString file = ExtractFilePath(SettingsFileName()) + "signature_test.bmp";
    {
        // The 37-pixel width marks this picture in the checks below.
        auto* bitmap = new TBitmap;
        bitmap->SetSize(37, 11);
        bitmap->SaveToFile(file);
        delete bitmap;
    }
    // An empty picture, so that a load shows as a nonzero width.
    form->ImageDigitalSignature->Picture()->SetGraphic(nullptr);
    // Replaces the open dialog: it checks that the filter offers the picture types and picks the
    // test file, as if the user had chosen it.
    Hooks().ExecuteDialog = [&](TCommonDialog& dialog) {
        auto& open = dynamic_cast<TOpenDialog&>(dialog);
        EXPECT_NE(open.Filter().Pos("All (*.gif;*.jpg;*.jpeg;*.bmp)|"), 0);
        open.SetFileName(file);
        return true;
    };
    PrintPreferences([&] {
        form->btnSelectDigitalSignatureClick(nullptr);
        EXPECT_EQ(form->editDigitalSignaturePath->GetText(), file);
        // The caret is placed after the last character of the chosen path.
        EXPECT_EQ(form->editDigitalSignaturePath->SelStart(), file.Length());
        form->btnSelectHeaderImageClick(nullptr);
        EXPECT_EQ(form->editHeaderImagePath->GetText(), file);
        // Clears the header path; the button names are used as they stand.
        form->UiToolButton2Click(nullptr);
        EXPECT_EQ(form->editHeaderImagePath->GetText(), "");
        // Choosing a file only fills the path. The picture is loaded on OK.
        EXPECT_EQ(form->ImageDigitalSignature->Picture()->Width(), 0);
        form->btnOK->Click();
    });
    Hooks().ExecuteDialog = nullptr;
    EXPECT_EQ(form->DigitalSignature, file);
    EXPECT_EQ(form->ImageDigitalSignature->Picture()->Width(), 37);
    EXPECT_EQ(form->HeaderImage, "");
    // Clearing the signature path leaves the loaded picture until another is loaded.
    form->UiToolButton1Click(nullptr);
    EXPECT_EQ(form->editDigitalSignaturePath->GetText(), "");
    EXPECT_EQ(form->ImageDigitalSignature->Picture()->Width(), 37) << "kept until one is loaded";
    DeleteFileA(file.c_str());
}

// A signature or header file that is no readable picture is reported once; its picture stays
// empty and every reading of the settings and showing of the window goes on.
TEST_F(Preferences, AnUnreadablePictureIsReportedOnceAndLeftEmpty) {
    const AnsiString folder = ExtractFilePath(SettingsFileName());
    const AnsiString signature = folder + "unreadable_signature.bmp";
    const AnsiString header = folder + "unreadable_header.jpg";
    for (const AnsiString& name : {signature, header}) {
        const char junk[] = "this is no picture";
        // Bytes that are no picture, in files with picture extensions.
        WriteFileWhole(name, junk, sizeof junk);
    }
    {
        TIniFile ini(SettingsFileName());
        ini.WriteString("Print", "DigitalSignature", signature);
        ini.WriteString("Print", "HeaderImage", header);
    }
    // A 5 x 5 picture, so that a picture left in place rather than emptied would show.
    form->ImageDigitalSignature->Picture()->Bitmap()->SetSize(5, 5);
    form->ReadSettings();
    // One box for each unreadable file.
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_NE(Boxes()[0].text.Pos(FilePictureName(signature)), 0) << Boxes()[0].text.c_str();
    EXPECT_NE(Boxes()[1].text.Pos(FilePictureName(header)), 0) << Boxes()[1].text.c_str();
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_EQ(form->ImageDigitalSignature->Picture()->Graphic(), nullptr);
    EXPECT_EQ(form->ImageHeaderImage->Picture()->Graphic(), nullptr);
    EXPECT_EQ(form->DigitalSignature, signature);
    // The reading went on past the bad pictures: the action level has its default of 4.
    EXPECT_EQ(form->ActionLevel, 4.0) << "every key is read";

    Boxes().clear();
    // Reading again and showing both sheets must not report the same files a second time.
    form->ReadSettings();
    MonitorSettings(false, [&] {
        EXPECT_EQ(form->editDigitalSignaturePath->GetText(), signature);
        form->btnCancel->Click();
    });
    PrintPreferences([&] { form->btnCancel->Click(); });
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form->ImageDigitalSignature->Picture()->Graphic(), nullptr);
    for (const AnsiString& name : {signature, header}) DeleteFileA(name.c_str());
}

// OK reads the chosen pictures before it keeps anything: a signature or header path that names
// no file (a missing one, a folder) or a file that cannot be read (no picture, a GIF whose
// header is damaged, a GIF whose image data ends before its frame is full) is refused by its
// name with the reason, the focus on its path and the window open; the settings file, the
// preferences in force and their pictures stay as they were.
TEST_F(Preferences, OkRefusesAChosenPictureThatCannotBeRead) {
    const AnsiString folder = ExtractFilePath(SettingsFileName());
    const AnsiString good = folder + "good_signature.bmp";
    {
        TBitmap bitmap;
        bitmap.SetSize(37, 11);
        bitmap.SaveToFile(good);
    }
    const AnsiString junk = folder + "no_picture.bmp";
    const char text[] = "this is no picture";
    WriteFileWhole(junk, text, sizeof text);
    // The fixture folder is reached through drive Z:, with a backslash after it.
    const AnsiString fixtures = AnsiString("Z:") + COMMANDS_FIXTURE_DIR + "\\";
    const struct {
        AnsiString file;
        // A null reason accepts any reason after the name, since the junk file's reason is not
        // fixed here.
        const char* reason;
    } bad[] = {{folder + "missing_signature.bmp", "There is no such file."},
               {ExcludeTrailingPathDelimiter(folder), "It is a folder, not a file."},
               {junk, nullptr},
               {fixtures + "damaged_header.gif",
                "Its header gives the picture a size of 65535 x 65535 pixels, while its image is "
                "300 x 80 pixels; a GIF picture may have at most 16777216 pixels."},
               {fixtures + "cut_data.gif", "Decoder bit buffer under-run"}};
    // Each bad file is tried in each of the two path fields.
    for (TUiEdit* TfrmPreferences::*path :
         {&TfrmPreferences::editDigitalSignaturePath, &TfrmPreferences::editHeaderImagePath}) {
        for (const auto& c : bad) {
            SCOPED_TRACE(c.file.c_str());
            // Each case starts with both pictures good, in the file and in force, so that a change
            // from the refused OK would show.
            WriteStoredPreferences();
            {
                TIniFile ini(SettingsFileName());
                ini.WriteString("Print", "DigitalSignature", good);
                ini.WriteString("Print", "HeaderImage", good);
            }
            form->ReadSettings();
            Boxes().clear();
            PrintPreferences([&] {
                (form->*path)->SetText(c.file);
                // A second change on the same OK, which must not be stored either.
                form->ActionLevelEdit->SetText("6.5");
                form->btnOK->Click();
                ASSERT_EQ(Boxes().size(), 1u);
                const AnsiString named = FilePictureName(c.file) + " cannot be read:\n";
                // Pos equal to 1 means the box starts with the picture's name.
                EXPECT_EQ(Boxes()[0].text.Pos(named), 1) << Boxes()[0].text.c_str();
                if (c.reason) {
                    EXPECT_EQ(Boxes()[0].text, named + c.reason);
                }
                EXPECT_EQ(Boxes()[0].caption, "Message");
                EXPECT_TRUE(form->Visible());
                EXPECT_EQ(form->ModalResult(), mrNone);
                // The focus goes to the path field that holds the bad file.
                EXPECT_EQ(form->ActiveControl(), form->*path);
                form->btnCancel->Click();
            });
            TIniFile ini(SettingsFileName());
            EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "3.333");
            EXPECT_EQ(ini.ReadString("Print", "DigitalSignature", ""), good);
            EXPECT_EQ(ini.ReadString("Print", "HeaderImage", ""), good);
            EXPECT_EQ(form->DigitalSignature, good);
            EXPECT_EQ(form->HeaderImage, good);
            EXPECT_EQ(form->ActionLevel, 3.333);
            // Both pictures in force keep the good one's 37-pixel width.
            EXPECT_EQ(form->ImageDigitalSignature->Picture()->Width(), 37);
            EXPECT_EQ(form->ImageHeaderImage->Picture()->Width(), 37);
        }
    }
    // Removes the files and the settings, and reads the defaults back for the tests that follow.
    for (const AnsiString& name : {good, junk}) DeleteFileA(name.c_str());
    DeleteFileA(SettingsFileName().c_str());
    form->ReadSettings();
}

// A long path is named shortened in its middle, its first and last 32 characters kept, so that
// the box keeps to the screen with the reason in view; one of 64 characters is named whole.
TEST_F(Preferences, AChosenPictureOfALongPathIsNamedShortenedInItsMiddle) {
    // Exactly 32 characters, the part kept at the start of a shortened path.
    const std::string head = "C:\\Radon\\Customers\\Lakeside Dr\\2";
    // Exactly 32 characters too, the part kept at the end.
    const std::string tail = "\\2026\\front of the house (1).gif";
    const struct {
        size_t length;
        std::string named;
    } cases[] = {{64, head + tail}, {65, head + "..." + tail}, {300, head + "..." + tail},
                 {MaxSettingLength, head + "..." + tail}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string path = head;
        while (path.size() < c.length - tail.size()) path += "Pictures\\";
        // Cuts the padding to the exact length before adding the tail, so the path is exactly
        // c.length characters.
        path = path.substr(0, c.length - tail.size()) + tail;
        Boxes().clear();
        PrintPreferences([&] {
            form->editHeaderImagePath->SetText(path.c_str());
            form->btnOK->Click();
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text.str(),
                      "The picture \"" + c.named + "\" cannot be read:\nThere is no such file.");
            form->btnCancel->Click();
        });
    }
}

// A JPEG cut inside its image data gets the answer of any unreadable picture: named with
// libjpeg's reason, left out of the report, never half grey.
TEST_F(Preferences, AJpegCutInItsImageDataIsReportedAndLeftEmpty) {
    const AnsiString signature = AnsiString("Z:") + COMMANDS_FIXTURE_DIR + "/cut.jpg";
    {
        TIniFile ini(SettingsFileName());
        ini.WriteString("Print", "DigitalSignature", signature);
        // No header picture, so the cut JPEG gives the only box.
        ini.WriteString("Print", "HeaderImage", "");
    }
    // A picture that must be emptied rather than kept half-drawn.
    form->ImageDigitalSignature->Picture()->Bitmap()->SetSize(5, 5);
    form->ReadSettings();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_NE(Boxes()[0].text.Pos("Premature end of JPEG file"), 0) << Boxes()[0].text.c_str();
    // The box also says the report is printed without the picture.
    EXPECT_NE(Boxes()[0].text.Pos("\nThe report is printed without it."), 0);
    EXPECT_EQ(form->ImageDigitalSignature->Picture()->Graphic(), nullptr);
    DeleteFileA(SettingsFileName().c_str());
}

// An inspector name in the settings file longer than any field holds (20 MB here, made by the
// test) is cut to what a field holds, and that is said once.
TEST_F(Preferences, AnInspectorNameLongerThanAFieldIsCutWithAMessageOnce) {
    // 20 << 20 is 20971520 characters of 'N' in the key.
    const std::string text = "[Inspector]\r\nName=" + std::string(20 << 20, 'N') + "\r\n";
    WriteFileWhole(SettingsFileName(), text.data(), text.size());
    form->ReadSettings();
    // Cut to 32766, the most an inspector name field holds.
    EXPECT_EQ(form->InspectorName.Length(), 32766);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "The inspector name in the settings file is longer than 32766 characters; its "
              "first 32766 are used.");
    EXPECT_EQ(Boxes()[0].caption, "Message");
    // A second reading of the same file gives no second box.
    form->ReadSettings();
    EXPECT_EQ(Boxes().size(), 1u);
    DeleteFileA(SettingsFileName().c_str());
    // Without the file, the name is empty again.
    form->ReadSettings();
    EXPECT_EQ(form->InspectorName, "");
}

// The inspector name takes as many characters as a settings key holds, and OK stores exactly
// that; one character more (set by a program, as typing stops at the edit's limit) is refused
// with its reason and writes nothing. (A picture path that long names no file, which OK refuses
// before anything is stored.)
TEST_F(Preferences, EveryStoredTextSurvivesOkAtItsLongestAndOneMoreIsRefused) {
    struct Field {
        TUiEdit* TfrmPreferences::*edit;
        AnsiString TPrintSettings::*stored;
        const char* refusal;
    };
    // Only the inspector name is checked; the existing comment gives why picture paths are left
    // out.
    const Field fields[] = {
        {&TfrmPreferences::InspectorNameEdit, &TPrintSettings::InspectorName, "inspector name"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.refusal);
        DeleteFileA(SettingsFileName().c_str());
        Boxes().clear();
        TUiEdit* edit = form->*field.edit;
        // EM_GETLIMITTEXT gives the edit's limit, which must equal what a settings key holds.
        const int limit = static_cast<int>(SendMessageA(edit->Handle(), EM_GETLIMITTEXT, 0, 0));
        ASSERT_EQ(limit, 32766);
        // Ends in 'z' so that a value losing its last character would not compare equal.
        const AnsiString longest = StringOfChar('k', limit - 1) + "z";
        PrintPreferences([&] {
            edit->SetText(longest);
            form->btnOK->Click();
        });
        EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
        {
            TIniFile ini(SettingsFileName());
            EXPECT_TRUE(ReadPrintSettings(ini).*field.stored == longest);
        }
        // Deleting the file lets the refused OK below be checked by the file's absence.
        DeleteFileA(SettingsFileName().c_str());
        PrintPreferences([&] {
            // Set by program, since typing stops at the limit.
            edit->SetText(longest + "x");
            form->btnOK->Click();
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, AnsiString("The preferences could not be saved: The ") +
                                           field.refusal +
                                           " is longer than 32766 characters, more than the "
                                           "settings file holds\nThey stay as they were.");
            EXPECT_TRUE(form->Visible());
            form->btnCancel->Click();
        });
        // INVALID_FILE_ATTRIBUTES means the file does not exist, so the refused OK wrote nothing.
        EXPECT_EQ(GetFileAttributesA(SettingsFileName().c_str()), INVALID_FILE_ATTRIBUTES);
        // Emptied so that no later test starts with the long name.
        edit->SetText("");
    }
}

// A value of the settings file that the program cannot use is told by the file, section and key
// the first time it is read, with what is used in its place; reading it again says nothing more.
TEST_F(Preferences, ValuesTheProgramCannotUseAreToldOnceByFileSectionAndKey) {
    {
        TIniFile ini(SettingsFileName());
        ini.WriteString("Print", "PrintFactor", "INF");
        ini.WriteString("LetterHeadSpace", "Space", "-0.25");
    }
    form->ReadSettings();
    // One box tells both values at once, each with what is used in its place.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "The settings file " + SettingsFileName() +
                  " holds values that the program cannot use:\n"
                  "Section \"LetterHeadSpace\", key \"Space\": \"-0.25\" is below 0; the report "
                  "leaves no room for a letter head.\n"
                  "Section \"Print\", key \"PrintFactor\": \"INF\" is not a number; the default, "
                  "6.5, is used.");
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    // The print factor falls back to 6.5, while the negative space stays in force although it is
    // reported.
    EXPECT_EQ(form->PrintFactor, 6.5);
    EXPECT_EQ(form->LetterHeadSpace, -0.25f);

    // Reading again and showing the window add no box for values already told.
    form->ReadSettings();
    PrintPreferences([&] { form->btnCancel->Click(); });
    EXPECT_EQ(Boxes().size(), 1u) << "told once";
    {
        TIniFile ini(SettingsFileName());
        // A value not told before is told on the next reading.
        ini.WriteString("Print", "PrintFactor", "1e999");
    }
    form->ReadSettings();
    ASSERT_EQ(Boxes().size(), 2u) << "another value is told";
    EXPECT_NE(Boxes()[1].text.Pos("key \"PrintFactor\": \"1e999\""), 0);
    // The new box names only the new value, not the space told earlier.
    EXPECT_EQ(Boxes()[1].text.Pos("Space"), 0);
    DeleteFileA(SettingsFileName().c_str());
    form->ReadSettings();
}

// OK writes back the numbers the user did not change as the file holds them, and keeps their
// values in force: shown with two decimals, or written with fifteen digits, they would come back
// as other numbers (the least action level as 0, the largest print factor as no number at all).
TEST_F(Preferences, OkWritesBackTheNumbersTheUserDidNotChangeAsTheFileHoldsThem) {
    {
        TIniFile ini(SettingsFileName());
        ini.WriteString("LetterHeadSpace", "Space", "0.0625");
        // 4.9e-324 is the smallest positive double, and the print factor's text is DBL_MAX.
        ini.WriteString("ActionLevel", "Level", "4.9e-324");
        ini.WriteString("Print", "PrintFactor", "1.7976931348623157E308");
    }
    PrintPreferences([&] {
        // Two decimals would turn 4.9e-324 into 0, so the text shown differs from the value in
        // force.
        EXPECT_EQ(form->LetterHeadSpaceEdit->GetText(), "0.06");
        EXPECT_EQ(form->ActionLevelEdit->GetText(), "0.00");
        form->btnOK->Click();
    });
    // Applies what OK kept before the values are checked.
    RadonMainForm->ApplyPrintPreferences();
    EXPECT_EQ(form->LetterHeadSpace, 0.0625f);
    EXPECT_EQ(form->ActionLevel, 4.9e-324);
    EXPECT_EQ(form->PrintFactor, DBL_MAX);
    {
        TIniFile ini(SettingsFileName());
        EXPECT_EQ(ini.ReadString("LetterHeadSpace", "Space", ""), "0.0625");
        EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "4.9e-324");
        // The untouched texts are written back character for character, including the capital E.
        EXPECT_EQ(ini.ReadString("Print", "PrintFactor", ""), "1.7976931348623157E308");
    }

    PrintPreferences([&] {
        // Only the action level is changed, so only its text is written anew.
        form->ActionLevelEdit->SetText("4.5");
        form->btnOK->Click();
    });
    RadonMainForm->ApplyPrintPreferences();
    EXPECT_EQ(form->ActionLevel, 4.5);
    EXPECT_EQ(form->LetterHeadSpace, 0.0625f);
    TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString("ActionLevel", "Level", ""), "4.5");
    EXPECT_EQ(ini.ReadString("LetterHeadSpace", "Space", ""), "0.0625");
    DeleteFileA(SettingsFileName().c_str());
    form->ReadSettings();
}

// OK refuses every entry that the settings file's reader would not use (a letter-head space that
// is no number, beyond the range of its 32-bit float or below 0; an action level that is no
// number) and a letter-head space above 2 inches, keeping the window open; any other number is
// taken, and the settings file keeps it so that the next reading takes it without a word.
TEST_F(Preferences, OkRefusesWhatTheSettingsFileWouldNotUseAndASpaceAbove2Inches) {
    struct Case {
        const char *space, *level, *message;
        TUiEdit* TfrmPreferences::*focused;
        // Whether the settings reader reports the same text as unusable. "2.01" is taken by the
        // reader and refused only by OK, while an empty level is no value to the reader.
        bool readerRefuses;
    };
    const Case cases[] = {
        {"2.01", "4", "Letter head space can not be more than 2 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, false},
        {"abc", "4", "'abc' is not a valid floating point value",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"1e39", "4", "Letter head space can not be more than 2 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"-1e39", "4", "Letter head space can not be less than 0 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        // Beyond a double's range, but a number that the class library reads.
        {"1e309", "4", "Letter head space can not be more than 2 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"-1e309", "4", "Letter head space can not be less than 0 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"1e5000", "4", "'1e5000' is not a valid floating point value",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"-0.01", "4", "Letter head space can not be less than 0 inches",
         &TfrmPreferences::LetterHeadSpaceEdit, true},
        {"1", "high", "'high' is not a valid floating point value",
         &TfrmPreferences::ActionLevelEdit, true},
        {"1", "1e309", "'1e309' is not a valid floating point value",
         &TfrmPreferences::ActionLevelEdit, true},
        {"1", "", "'' is not a valid floating point value", &TfrmPreferences::ActionLevelEdit,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Boxes().clear();
        PrintPreferences([&] {
            // A change that would be stored if OK went through, so that the refusal can be seen in
            // the file and in force.
            form->InspectorNameEdit->SetText("Refused");
            form->LetterHeadSpaceEdit->SetText(c.space);
            form->ActionLevelEdit->SetText(c.level);
            form->btnOK->Click();
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].text, c.message);
            EXPECT_EQ(Boxes()[0].caption, "Message");
            EXPECT_TRUE(form->Visible());
            EXPECT_EQ(form->ModalResult(), mrNone);
            EXPECT_EQ(form->ActiveControl(), form->*c.focused);
            form->btnCancel->Click();
        });
        // The refused OK wrote no file at all.
        EXPECT_EQ(GetFileAttributesA(SettingsFileName().c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(form->InspectorName, "");
        // The action level keeps its default of 4 when nothing is read.
        EXPECT_EQ(form->ActionLevel, 4.0);
        // The reader judges the same texts by the same rule (an empty one is no value to it).
        {
            TIniFile ini(SettingsFileName());
            ini.WriteString("LetterHeadSpace", "Space", c.space);
            ini.WriteString("ActionLevel", "Level", c.level);
            TPrintSettingsFindings findings;
            // The findings list each unusable value that the reader met.
            ReadPrintSettings(ini, &findings);
            EXPECT_EQ(findings.Unusable.size(), c.readerRefuses ? 1u : 0u);
        }
        DeleteFileA(SettingsFileName().c_str());
    }

    const std::pair<const char*, const char*> taken[] = {
        {"2", "0"},     {"0", "-1"},   {"1.75", "1000000.5"},
        {"0.5", "1e300"}, {"1", "-1e-5"}, {"0.1", "1.7976931348623157e308"}};
    for (const auto& [space, level] : taken) {
        SCOPED_TRACE(std::string(space) + " " + level);
        Boxes().clear();
        PrintPreferences([&] {
            form->LetterHeadSpaceEdit->SetText(space);
            form->ActionLevelEdit->SetText(level);
            form->btnOK->Click();
        });
        EXPECT_TRUE(Boxes().empty());
        // The space goes through double and then float, as the program keeps it, so "0.1" compares
        // at float precision.
        const float heldSpace = static_cast<float>(static_cast<double>(StrToFloat(space)));
        const double heldLevel = static_cast<double>(StrToFloat(level));
        EXPECT_EQ(form->LetterHeadSpace, heldSpace);
        EXPECT_EQ(form->ActionLevel, heldLevel);
        // Reading the file again must take the same numbers without any box.
        form->ReadSettings();
        EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text.c_str();
        EXPECT_EQ(form->LetterHeadSpace, heldSpace) << "kept by the settings file";
        EXPECT_EQ(form->ActionLevel, heldLevel) << "kept by the settings file";
    }
    DeleteFileA(SettingsFileName().c_str());
    form->ReadSettings();
}

// A number's text as long as a key holds (32766 characters) goes back as it stands. A longer one
// reads right, but the profile functions would write it as junk or as nothing: it goes back as
// the program's own form of the number in force, which reads back as that number.
TEST_F(Preferences, OkWritesANumberTextThatNoKeyHoldsAsTheNumberInForce) {
    const struct {
        const char *section, *key, *number;
    } numbers[] = {{"LetterHeadSpace", "Space", "1.1"},
                   {"ActionLevel", "Level", "0.30000000000000004"},
                   {"Print", "PrintFactor", "2.5"}};
    // 32766 is the most a key holds, and the two longer texts are beyond it.
    for (const int length : {32766, 32767, 65536}) {
        SCOPED_TRACE(length);
        std::string file;
        std::vector<std::string> texts;
        for (const auto& n : numbers) {
            // Zeros after the decimals keep the value: "1.1" padded to 32766 characters still
            // reads as 1.1.
            texts.push_back(n.number + std::string(length - strlen(n.number), '0'));
            file += std::string("[") + n.section + "]\r\n" + n.key + "=" + texts.back() + "\r\n";
        }
        WriteFileWhole(SettingsFileName(), file.data(), file.size());
        Boxes().clear();
        PrintPreferences([&] {
            // The long text is shown in the edit with two decimals.
            EXPECT_EQ(form->LetterHeadSpaceEdit->GetText(), "1.10");
            form->btnOK->Click();
        });
        EXPECT_TRUE(Boxes().empty());
        {
            TIniFile ini(SettingsFileName());
            for (size_t i = 0; i < std::size(numbers); ++i) {
                const AnsiString written = ini.ReadString(numbers[i].section, numbers[i].key, "");
                // Up to 32766 characters the text is written back whole. A longer one is written
                // as the number in force, "1.1" for the space.
                EXPECT_TRUE(written == (length <= 32766 ? texts[i].c_str() : numbers[i].number))
                    << numbers[i].key << " is written with " << written.Length()
                    << " characters: " << written.SubString(1, 20).c_str();
            }
        }
        form->ReadSettings();
        EXPECT_TRUE(Boxes().empty());
        // Either way the next reading gives the same numbers without a box.
        EXPECT_EQ(form->LetterHeadSpace, 1.1f);
        EXPECT_EQ(form->ActionLevel, 0.30000000000000004);
        EXPECT_EQ(form->PrintFactor, 2.5);
    }
    DeleteFileA(SettingsFileName().c_str());
    form->ReadSettings();
}

// An alignment outside 0 to 2 is told once, by file, section and key; OK writes it back as the
// file holds it while the user leaves the radio group alone, and the chosen item once the user
// chose one.
TEST_F(Preferences, AnAlignmentOutside0To2IsToldOnceAndKeptUntilTheUserChoosesOne) {
    const struct {
        const char* text;
        int shown;
    } cases[] = {{"99", 2}, {"-7", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            TIniFile ini(SettingsFileName());
            ini.WriteString("Print", "HeaderImageAlignment", c.text);
        }
        Boxes().clear();
        PrintPreferences([&] {
            EXPECT_EQ(form->radioHeaderImageAlignment->ItemIndex(), c.shown);
            form->btnOK->Click();
        });
        // One box, naming the file, section, key and text, and saying the picture is placed right.
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, "The settings file " + SettingsFileName() +
                                       " holds values that the program cannot use:\nSection "
                                       "\"Print\", key \"HeaderImageAlignment\": \"" +
                                       c.text +
                                       "\" is not 0, 1 or 2; the header picture is placed right.");
        EXPECT_EQ(Boxes()[0].caption, "Message");
        {
            TIniFile ini(SettingsFileName());
            // With the radio group untouched, OK writes the alignment back as the file held it.
            EXPECT_EQ(ini.ReadString("Print", "HeaderImageAlignment", ""), c.text);
        }
        PrintPreferences([&] {
            // Once the user chooses item 0, OK writes "0", and nothing more is told.
            form->radioHeaderImageAlignment->SetItemIndex(0);
            form->btnOK->Click();
        });
        EXPECT_EQ(Boxes().size(), 1u) << "told once";
        TIniFile ini(SettingsFileName());
        EXPECT_EQ(ini.ReadString("Print", "HeaderImageAlignment", ""), "0");
        EXPECT_EQ(form->HeaderImageAlignment, 0);
        DeleteFileA(SettingsFileName().c_str());
    }
    // Reads the defaults back after the settings file was removed in the loop.
    form->ReadSettings();
}

// The window as its form makes it: each list with its items and the item chosen (none where the
// form chooses none), and the states the form gives its other controls when created.
TEST(PreferencesWindow, IsMadeWithItsListsAndTheirChosenItemsAndItsCreationStates) {
    // A new window with no owner, so that the states come from its creation and not from other
    // tests.
    auto* window = new TfrmPreferences(nullptr);
    const struct {
        TUiComboBox* List;
        std::vector<std::string> Items;
        int Chosen;
    } lists[] = {
        {window->RadonUnitsComboBox, {"Bq/m3", "pCi/l"}, 1},
        {window->AtomosphericConditionsCB,
         {"NA", "Clear and Dry", "Overcast", "Raining", "Recent Rainfall", "Snowing",
          "Recent Snow Fall"},
         -1},
        {window->WindDirCB, {"NA", "N", "NE", "E", "SE", "S", "SW", "W", "NW"}, -1},
        {window->WindSpeedCB, {"", "0 - 5mph", "1-10mph", "10-15mph", "15-20mph", ">20mph"}, -1},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.List->Name().c_str());
        std::vector<std::string> items;
        for (int i = 0; i < list.List->Items()->Count(); ++i)
            items.push_back(list.List->Items()->Strings(i).c_str());
        EXPECT_EQ(items, list.Items);
        EXPECT_EQ(list.List->ItemIndex(), list.Chosen);
    }
    const std::pair<TUiEdit*, const char*> edits[] = {
        {window->StructureTypeEdit, "NA"},  {window->YearBuildEdit, "NA"},
        {window->SqftEdit, "NA"},           {window->LocationEdit, "NA"},
        {window->LetterHeadSpaceEdit, "0.0"}, {window->ActionLevelEdit, "4"}};
    for (const auto& [edit, text] : edits) EXPECT_EQ(edit->GetText(), text) << edit->Name().c_str();
    // The caption the form gives at creation, before any units change sets the label.
    EXPECT_EQ(window->TemperatureUnitsLabel->Caption(), "Celcius");
    EXPECT_EQ(window->PressureUnitsValue->Caption(), "kPa");
    EXPECT_TRUE(window->SetMonitorTimeCB->GetChecked());
    EXPECT_FALSE(window->SetupSendRMBtn->Enabled());
    EXPECT_EQ(window->radioHeaderImageAlignment->ItemIndex(), 1);
    EXPECT_EQ(window->radioMitigationWorking->ItemIndex(), 0);
    // Disabled at creation, as after Cancel with the mitigation box unchecked.
    EXPECT_FALSE(window->radioMitigationWorking->Enabled());
    // Freed here, since the window has no owner to free it.
    window->Free();
}

}  // namespace
