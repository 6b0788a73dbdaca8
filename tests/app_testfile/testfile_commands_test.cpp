// The main window's file commands through the dialog and message-box hooks: Save and Open of
// the fixture files, the refusals and required customer fields, damaged and missing files that
// leave the shown test as it was, Copy Billing Address, and Copy and Write Raw Data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <utility>
#include <cmath>

#include "ErrorCodes.h"
#include "Preferences.h"
#include "PreviewDialog.h"
#include "QMCAbout.h"
#include "Radon.h"
#include "RadonAverages.h"
#include "RadonMainForm.h"
#include "SettingsFile.h"
#include "UiCheckBox.h"
#include "UiEdit.h"
#include "UiLabel.h"
#include "UiRadioGroup.h"
#include "cl_clipboard.h"
#include "cl_dialogs.h"
#include "cl_number.h"
#include "cl_sys.h"
#include "main_window_environment.h"
#include "sample_tests.h"
#include "test_pump.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const char* const Version = "1.2.0.0";

// The about box shows a fixed version, which the raw-data text carries.
class FileCommandsEnvironment : public MainWindowEnvironment {
public:
    FileCommandsEnvironment() : MainWindowEnvironment(0) {}
    void SetUp() override {
        MainWindowEnvironment::SetUp();
        RadonMainForm->QMCAboutComponent->AboutBox()->Version->SetCaption(Version);
    }
};

const auto* controls = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
const auto* mainWindow = ::testing::AddGlobalTestEnvironment(new FileCommandsEnvironment);

TAddressEdits BillingEdits() { return RadonMainForm->BillingEdits(); }
TAddressEdits SiteEdits() { return RadonMainForm->SiteEdits(); }

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Boxes().clear();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "app_testfile_" + std::to_string(GetCurrentProcessId());
        folder_ += "\\";
        CreateDirectoryA(folder_.c_str(), nullptr);
        Hooks().ExecuteDialog = [this](TCommonDialog& dialog) {
            auto& file = dynamic_cast<TOpenDialog&>(dialog);
            dialogs_.push_back(&file);
            startNames_.push_back(file.FileName().str());
            filters_.push_back(file.Filter().str());
            std::string answer = answer_;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            if (answer.empty()) return false;
            file.SetFileName(answer.c_str());
            return true;
        };
    }
    void TearDown() override {
        Hooks().ExecuteDialog = nullptr;
        for (const char* name : {"saved.txt", "saved.TXT.txt", "raw.txt", "other.txt", "damaged.txt",
                                 "infinite.txt", "large.txt"})
            DeleteFileA((folder_ + name).c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    // Puts a sample into the device record and the window, as a retrieval would leave them.
    void Show(const SampleTest& test) {
        static_cast<TDeviceRecord&>(*Monitor) = *test.Record;
        frmPreferences->InspectorName = test.Window.InspectorName;
        const TTestFileWindow& window = test.Window;
        frmPreferences->PrintMitigationSystemInstalledchk->SetChecked(window.MitigationInstalled);
        frmPreferences->radioMitigationWorking->SetItemIndex(test.Window.MitigationWorking);
        for (int i = 0; i < CustomerFieldCount; ++i) {
            BillingEdits()[i]->SetText(test.Window.Billing[i]);
            SiteEdits()[i]->SetText(test.Window.Site[i]);
        }
        RadonMainForm->TestFromMonitor = true;
    }

    std::string folder_;
    std::string answer_;    // the name every dialog is answered with; empty: cancelled
    std::deque<std::string> answers_;  // the next dialogs' answers, before answer_
    std::vector<TOpenDialog*> dialogs_;
    std::vector<std::string> startNames_;  // the name each dialog held when it was shown
    std::vector<std::string> filters_;
};

TEST_F(FileCommandsTest, SaveRefusesATestNotRetrievedOrMissing) {
    Show(Sample6915());
    RadonMainForm->TestFromMonitor = false;
    RadonMainForm->mnuSaveDataClick(nullptr);
    Monitor->CF1 = 0;
    RadonMainForm->TestFromMonitor = true;
    RadonMainForm->mnuSaveDataClick(nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text,
              "Only data from the device can be saved into a file.\nPlease connect the device "
              "and retrieve the data.");
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    EXPECT_EQ(Boxes()[1].text, "There is no data to save.");
    EXPECT_EQ(Boxes()[1].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_TRUE(dialogs_.empty());
}

TEST_F(FileCommandsTest, SaveNamesTheFirstEmptyRequiredCustomerFieldAndFocusesIt) {
    struct Case {
        bool site;
        int field;
        const char* message;
    };
    const Case cases[] = {{false, 0, "Customer name is a required field."},
                          {false, 1, "Address 1 is a required field."},
                          {false, 3, "City is a required field."},
                          {true, 4, "State is a required field."},
                          {true, 5, "Zai code is a required field."}};
    for (const Case& c : cases) {
        Show(Sample6915());
        (c.site ? SiteEdits() : BillingEdits())[c.field]->SetText("  ");
        Boxes().clear();
        RadonMainForm->mnuSaveDataClick(nullptr);
        ASSERT_EQ(Boxes().size(), 1u) << c.message;
        EXPECT_EQ(Boxes()[0].text, c.message);
        EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
        EXPECT_EQ(RadonMainForm->ActiveControl(), (c.site ? SiteEdits() : BillingEdits())[c.field]);
    }
    for (int i = 0; i < CustomerFieldCount; ++i) BillingEdits()[i]->SetText("");
    Boxes().clear();
    RadonMainForm->SaveDialog1->SetFilter("");
    RadonMainForm->mnuSaveDataClick(nullptr);
    EXPECT_EQ(Boxes().at(0).text, "Customer name is a required field.");
    EXPECT_TRUE(dialogs_.empty());
    // The dialog's filter is set before the customer fields are checked.
    EXPECT_EQ(RadonMainForm->SaveDialog1->Filter(), "Text file (*.txt)|*.txt");
}

// The raw-data section of a test data file as the clipboard holds it: the file's text after
// the number of line 50, with LF line ends.
std::string RawSectionOf(const std::string& file) {
    size_t at = 0;
    for (int line = 1; line < 50; ++line) at = file.find("\r\n", at) + 2;
    std::string raw;
    for (size_t i = file.find("\r\n", at); i < file.size(); ++i)
        if (file[i] != '\r') raw += file[i];
    return raw;
}

// Save also leaves the raw readings on the clipboard, as the data section of the file holds
// them; a Save that writes nothing leaves the clipboard alone.
TEST_F(FileCommandsTest, SaveWritesTheFixturesAndPutsTheRawReadingsOnTheClipboard) {
    Clipboard()->SetAsText("the user's text");
    Show(Sample6915());
    RadonMainForm->TestFromMonitor = false;
    RadonMainForm->mnuSaveDataClick(nullptr);  // refused
    RadonMainForm->TestFromMonitor = true;
    Monitor->CF1 = 0;
    RadonMainForm->mnuSaveDataClick(nullptr);  // no test
    Show(Sample6915());
    BillingEdits()[0]->SetText("");
    RadonMainForm->mnuSaveDataClick(nullptr);  // refused
    Show(Sample6915());
    RadonMainForm->mnuSaveDataClick(nullptr);  // cancelled
    answer_ = folder_ + "missing\\saved";
    RadonMainForm->mnuSaveDataClick(nullptr);  // cannot be written
    EXPECT_EQ(Boxes().size(), 4u);
    EXPECT_EQ(Clipboard()->AsText(), "the user's text");
    Boxes().clear();

    answer_ = folder_ + "saved";
    RadonMainForm->mnuSaveDataClick(nullptr);
    EXPECT_EQ(ReadBytes(folder_ + "saved.txt"), Fixture("test6915.txt"));
    EXPECT_THAT(RadonMainForm->CustomerText.str(),
                StartsWith("Customer Billing Information:\nName:\tJane Homeowner\n"));
    const std::string raw6915 = RawSectionOf(Fixture("test6915.txt"));
    EXPECT_THAT(raw6915, StartsWith("\n\nDate:\t "));
    EXPECT_EQ(Clipboard()->AsText(), raw6915.c_str());

    Show(Sample6916());
    answer_ = folder_ + "saved.TXT";
    RadonMainForm->mnuSaveDataClick(nullptr);
    EXPECT_EQ(ReadBytes(folder_ + "saved.TXT.txt"), Fixture("test6916.txt"));
    EXPECT_EQ(filters_, std::vector<std::string>(4, "Text file (*.txt)|*.txt"));
    EXPECT_EQ(dialogs_.at(0), RadonMainForm->SaveDialog1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Clipboard()->AsText(), RawSectionOf(Fixture("test6916.txt")).c_str());
}

TEST_F(FileCommandsTest, SaveIntoAMissingFolderIsReported) {
    Show(Sample6915());
    answer_ = folder_ + "missing\\saved";
    RadonMainForm->mnuSaveDataClick(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_THAT(Boxes()[0].text.str(), HasSubstr("saved.txt"));
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
}

// A test whose readings cannot be written raises the conversion error before any file is
// written: an existing file keeps what it held, none is left cut after its header.
TEST_F(FileCommandsTest, SaveOfATestWithoutIntervalHoursRaisesAndLeavesTheFileAlone) {
    WriteFileWhole((folder_ + "saved.txt").c_str(), "earlier", 7);
    SampleTest test = Sample6915();
    test.Record->IntervalIndex = 9;
    Show(test);
    answer_ = folder_ + "saved";
    try {
        RadonMainForm->mnuSaveDataClick(nullptr);
        ADD_FAILURE() << "nothing raised";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'Unknown' is not a valid floating point value");
    }
    EXPECT_EQ(ReadBytes(folder_ + "saved.txt"), "earlier");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileCommandsTest, OpenShowsTheFileAndSaveIsThenRefused) {
    Show(Sample6915());
    Monitor->Pin = "4321";
    answer_ = FixtureDir() + "test6916.txt";
    RadonMainForm->mnuLoadDataClick(nullptr);
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
    EXPECT_EQ(dialogs_.at(0), RadonMainForm->OpenDialog1);
    EXPECT_EQ(RadonMainForm->OpenDialog1->Title(), "Load Measured Data");
    EXPECT_EQ(filters_.at(0), "Text file (*.txt)|*.txt");
    EXPECT_EQ(Monitor->ModelNumber, "6916");
    EXPECT_EQ(Monitor->SerialNumber, "16042");
    EXPECT_EQ(Monitor->Measurements[1].Alpha0Counts, 108);
    EXPECT_EQ(Monitor->Measurements[1].Alpha1Counts, 112);
    EXPECT_EQ(Monitor->Pin, "4321");
    EXPECT_EQ(Stamp(Monitor->StartTime), "2026-06-01 08:15:00");
    EXPECT_FALSE(RadonMainForm->TestFromMonitor);
    EXPECT_EQ(frmPreferences->InspectorName, "");
    EXPECT_FALSE(frmPreferences->PrintMitigationSystemInstalledchk->GetChecked());
    EXPECT_EQ(frmPreferences->radioMitigationWorking->ItemIndex(), -1);
    EXPECT_EQ(RadonMainForm->SiteCustomerAddress1Edit->Text(), "99 Lake Dr");
    EXPECT_EQ(RadonMainForm->CustomerPhoneNumberEdit->Text(), "309-555-0111");
    // Units index 0: degrees C as read, inHg turned into kPa.
    EXPECT_NEAR(RadonMainForm->AvgTemperature, (20.0 + 21.5 - 3.3 + 20.0) / 4, 1e-5);
    EXPECT_NEAR(RadonMainForm->AvgHumidity, (45.5 + 50.0 + 0.0 + 99.9) / 4, 1e-5);
    EXPECT_NEAR(RadonMainForm->AvgPressure, (30.0 + 29.9 + 28.5 + 30.0) / 4 * 3.385, 1e-4);

    answer_ = FixtureDir() + "test6915.txt";
    RadonMainForm->mnuLoadDataClick(nullptr);
    EXPECT_EQ(frmPreferences->InspectorName, "Pat Inspector");
    EXPECT_TRUE(frmPreferences->PrintMitigationSystemInstalledchk->GetChecked());
    EXPECT_EQ(frmPreferences->radioMitigationWorking->ItemIndex(), 0);
    EXPECT_TRUE(Boxes().empty());

    RadonMainForm->mnuSaveDataClick(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_THAT(Boxes()[0].text.str(), StartsWith("Only data from the device"));
}

// A retrieved test without readings is saved, and the file opens again with its customer.
TEST_F(FileCommandsTest, ATestWithoutReadingsIsSavedAndOpensAgain) {
    for (const uint16_t count : {0, 1}) {
        SCOPED_TRACE(count);
        DeleteFileA((folder_ + "saved.txt").c_str());
        SampleTest test = Sample6916();
        test.Record->NumMeasurements = count;
        Show(test);
        answer_ = folder_ + "saved.txt";
        RadonMainForm->mnuSaveDataClick(nullptr);
        Show(Sample6915());
        RadonMainForm->mnuLoadDataClick(nullptr);
        EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
        EXPECT_EQ(Monitor->ModelNumber, "6916");
        EXPECT_EQ(Monitor->NumMeasurements, count);
        EXPECT_EQ(RadonMainForm->SiteCustomerAddress1Edit->Text(), "99 Lake Dr");
        EXPECT_FALSE(RadonMainForm->TestFromMonitor);
        // The file holds no start time without readings: none is shown in place of one.
        EXPECT_EQ(RadonMainForm->StartDateVal->Caption(), "None");
        EXPECT_EQ(RadonMainForm->LabelOverallAverage->Caption(), "n/a");
    }
}

// Any model text but "6915" reads the rows with their sensor columns, and averages them.
TEST_F(FileCommandsTest, AFileOfAnotherModelGetsTheAveragesOfItsSensorColumns) {
    std::string text = Fixture("test6916.txt");
    text.replace(text.find("Monitor:\t6916"), 14, "Monitor:\t6917");
    {
        std::ofstream out(folder_ + "damaged.txt", std::ios::binary);
        out << text;
    }
    Show(Sample6915());
    answer_ = folder_ + "damaged.txt";
    RadonMainForm->mnuLoadDataClick(nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Monitor->ModelNumber, "6917");
    EXPECT_NEAR(RadonMainForm->AvgTemperature, (20.0 + 21.5 - 3.3 + 20.0) / 4, 1e-5);
    EXPECT_NEAR(RadonMainForm->AvgHumidity, (45.5 + 50.0 + 0.0 + 99.9) / 4, 1e-5);
    EXPECT_NEAR(RadonMainForm->AvgPressure, (30.0 + 29.9 + 28.5 + 30.0) / 4 * 3.385, 1e-4);
}

// A 6915 file holds no sensor columns: the averages are those of zero sums, so in pCi/l the
// temperature average is 0 degrees C as Fahrenheit, 32; in Bq/m3 it is 0.
TEST_F(FileCommandsTest, A6915FileGivesTheSensorAveragesOfZeroSums) {
    std::string text = Fixture("test6915.txt");
    text.replace(text.find("Unit Index:\t1"), 13, "Unit Index:\t0");
    {
        std::ofstream out(folder_ + "bq.txt", std::ios::binary);
        out << text;
    }
    for (const auto& [file, temperature] :
         {std::pair{FixtureDir() + "test6915.txt", 32.0}, std::pair{folder_ + "bq.txt", 0.0}}) {
        SCOPED_TRACE(file);
        Show(Sample6916());
        answer_ = file;
        RadonMainForm->mnuLoadDataClick(nullptr);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(Monitor->ModelNumber, "6915");
        EXPECT_EQ(RadonMainForm->AvgTemperature, temperature);
        EXPECT_EQ(RadonMainForm->AvgPressure, 0);
        EXPECT_EQ(RadonMainForm->AvgHumidity, 0);
    }
}

// The file keeps one count per 6916 reading, the mean of both chambers, which counted alike
// but for their factors and the counts' chance. Opened again, the counts are shared by the
// factors, so that the averages come back as the retrieval computed them (well within their one
// decimal), whatever the two factors.
TEST_F(FileCommandsTest, A6916TestReopenedKeepsTheAveragesOfItsRetrieval) {
    for (const auto& [cf1, cf2] : {std::pair{1.25f, 1.3f}, {2.7f, 2.9f}, {2.7f, 3.5f}}) {
        SCOPED_TRACE(testing::Message() << cf1 << " " << cf2);
        DeleteFileA((folder_ + "saved.txt").c_str());
        SampleTest test = Sample6916();
        TDeviceRecord& r = *test.Record;
        r.CF1 = cf1;
        r.CF2 = cf2;
        r.UnitsIndex = 1;
        r.IntervalIndex = 0;
        r.NumMeasurements = 49;
        for (int i = 1; i < 49; ++i) {
            const double radon = 3.4 + 1.3 * std::cos(i / 4.0);  // pCi/l
            const double chance = 1 + 0.04 * std::sin(i * 7.0);
            SetReading(r, i, uint16_t(std::lround(radon * cf1)),
                       uint16_t(std::lround(radon * cf2 * chance)), 20, 30, 40, 0);
        }
        Show(test);
        RadonMainForm->IntervalHours = 1;
        RadonMainForm->ComputeAverages();
        const double overall = RadonMainForm->OverallAverage, epa = RadonMainForm->EpaAverage;
        answer_ = folder_ + "saved";
        RadonMainForm->mnuSaveDataClick(nullptr);
        answer_ = folder_ + "saved.txt";
        RadonMainForm->mnuLoadDataClick(nullptr);
        ASSERT_TRUE(Boxes().empty());
        EXPECT_NEAR(RadonMainForm->OverallAverage, overall, 0.005);
        EXPECT_NEAR(RadonMainForm->EpaAverage, epa, 0.005);
    }
}

// Factors far apart, or all the counts in the chamber of the smaller factor, cannot be shared
// out again from the mean count as they were counted: Save says which averages the file would
// reopen with, saves nothing on No, and on Yes the file reopens with just those.
TEST_F(FileCommandsTest, A6916TestThatWouldReopenWithOtherAveragesIsSavedOnlyOnYes) {
    const struct {
        float cf1, cf2;
        uint16_t a0, a1;
    } cases[] = {{1e-30f, 1e30f, 3000, 3000}, {2.7f, 2.9f, 0, 65535}, {2.7f, 2.9f, 65535, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cf1 << " " << c.cf2 << " " << c.a0 << " " << c.a1);
        DeleteFileA((folder_ + "saved.txt").c_str());
        SampleTest test = Sample6916();
        TDeviceRecord& r = *test.Record;
        r.CF1 = c.cf1;
        r.CF2 = c.cf2;
        r.UnitsIndex = 1;
        r.IntervalIndex = 0;
        r.NumMeasurements = 9;
        for (int i = 1; i < 9; ++i) SetReading(r, i, c.a0, c.a1, 20, 30, 40, 0);
        Show(test);
        RadonMainForm->IntervalHours = 1;
        RadonMainForm->ComputeAverages();
        const AnsiString shown = AverageText(RadonMainForm->OverallAverage, true);
        // The file's mean count shared out in proportion to the factors, rounded.
        const double sum = double(c.a0) + c.a1;
        const double first = std::round(sum * c.cf1 / (double(c.cf1) + c.cf2));
        const AnsiString reopened =
            AverageText((first / c.cf1 + (sum - first) / c.cf2) * 0.5, true);
        ASSERT_NE(shown, reopened);
        answer_ = folder_ + "saved";
        Clipboard()->SetAsText("the user's text");
        Answer() = IDNO;
        RadonMainForm->mnuSaveDataClick(nullptr);
        Answer() = IDOK;
        EXPECT_EQ(Clipboard()->AsText(), "the user's text");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text,
                  "The test data file keeps the mean count of both chambers, which the "
                  "calibration factors cannot share out again as they were counted: opened from "
                  "the file, the test shows an overall average of " + reopened +
                      " and an EPA average of " + reopened + " instead of " + shown + " and " +
                      shown + ".\n\nSave the test all the same?");
        EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
        EXPECT_EQ(GetFileAttributesA((folder_ + "saved.txt").c_str()), INVALID_FILE_ATTRIBUTES);
        Boxes().clear();
        Answer() = IDYES;
        RadonMainForm->mnuSaveDataClick(nullptr);
        Answer() = IDOK;
        ASSERT_EQ(Boxes().size(), 1u);
        Boxes().clear();
        answer_ = folder_ + "saved.txt";
        RadonMainForm->mnuLoadDataClick(nullptr);
        ASSERT_TRUE(Boxes().empty());
        EXPECT_EQ(RadonMainForm->LabelOverallAverage->Caption(), reopened);
        EXPECT_EQ(RadonMainForm->LabelEPAAverage->Caption(), reopened);
    }
}

// An average that reopens a few hundredths away but shows the same figure changes nothing the
// test says: Save asks no question naming the same figures twice. Here the chambers count 1 and
// 3 with factors 3 and 5, 0.47 pCi/l; shared out again by the factors, 2 and 2, 0.53 pCi/l:
// "0.5" both.
TEST_F(FileCommandsTest, A6916TestWhoseReopenedAveragesShowTheSameFiguresIsSavedWithoutAQuestion) {
    SampleTest test = Sample6916();
    TDeviceRecord& r = *test.Record;
    r.CF1 = 3;
    r.CF2 = 5;
    r.UnitsIndex = 1;
    r.IntervalIndex = 0;
    r.NumMeasurements = 2;
    SetReading(r, 1, 1, 3, 20, 30, 40, 0);
    Show(test);
    RadonMainForm->IntervalHours = 1;
    answer_ = folder_ + "saved";
    RadonMainForm->mnuSaveDataClick(nullptr);
    EXPECT_TRUE(Boxes().empty()) << (Boxes().empty() ? "" : Boxes()[0].text.c_str());
    ASSERT_NE(GetFileAttributesA((folder_ + "saved.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    answer_ = folder_ + "saved.txt";
    RadonMainForm->mnuLoadDataClick(nullptr);
    // In the system's decimal form, as the label shows its figures.
    EXPECT_EQ(RadonMainForm->LabelOverallAverage->Caption(), FloatToStrF(0.5, ffFixed, 4, 1));
}

TEST_F(FileCommandsTest, DamagedOrMissingFilesLeaveTheShownTest) {
    std::string damaged = Fixture("test6915.txt");
    damaged.replace(damaged.find("Serial Number:\t15001"), 20, "Serial Number:\t99999");
    damaged.replace(damaged.find("01:30\t65535.0"), 13, "01:30\t6553x.0");
    std::string infinite = Fixture("test6916.txt");
    infinite.replace(infinite.find("Serial Number:\t16042"), 20, "Serial Number:\t99999");
    infinite.replace(infinite.find("\t30.0\t99.9"), 10, "\t-INF\t99.9");
    for (const auto& [name, text] : {std::pair(folder_ + "damaged.txt", damaged),
                                     std::pair(folder_ + "infinite.txt", infinite)}) {
        std::ofstream out(name, std::ios::binary);
        out << text;
    }
    Show(Sample6916());
    const TDateTime shownStart = Monitor->StartTime;
    for (const std::string& file :
         {folder_ + "damaged.txt", folder_ + "infinite.txt", folder_ + "absent.txt"}) {
        answer_ = file;
        Boxes().clear();
        RadonMainForm->mnuLoadDataClick(nullptr);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_THAT(Boxes()[0].text.str(), StartsWith("Error occured while opening the file.\n\n"));
        EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
        EXPECT_EQ(Monitor->SerialNumber, "16042");
        EXPECT_EQ(Monitor->ModelNumber, "6916");
        EXPECT_EQ(Monitor->StartTime, shownStart);
        EXPECT_EQ(Monitor->Measurements[1].Alpha0Counts, 100);
        EXPECT_EQ(RadonMainForm->SiteCustomerAddress1Edit->Text(), " 99 Lake Dr ");
        EXPECT_TRUE(RadonMainForm->TestFromMonitor);
    }
    answer_ = folder_ + "damaged.txt";
    Boxes().clear();
    RadonMainForm->mnuLoadDataClick(nullptr);
    EXPECT_EQ(Boxes().at(0).text,
              "Error occured while opening the file.\n\nLine 62: '6553x.0' is not a valid "
              "floating point value");
    answer_ = folder_ + "infinite.txt";
    Boxes().clear();
    RadonMainForm->mnuLoadDataClick(nullptr);
    EXPECT_EQ(Boxes().at(0).text,
              "Error occured while opening the file.\n\nLine 58: '-INF' is not a finite number");
}

// A file far larger than any test is refused before it is read, naming the file.
TEST_F(FileCommandsTest, OpenRefusesAFileFarLargerThanAnyTest) {
    const std::string large = folder_ + "large.txt";
    {
        std::ofstream out(large, std::ios::binary);
        out << Fixture("test6915.txt");
    }
    HANDLE file = CreateFileA(large.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    end.QuadPart = MaxTestFileSize + 1;
    ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
    Show(Sample6916());
    answer_ = large;
    RadonMainForm->mnuLoadDataClick(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, ("Error occured while opening the file.\n\nThe file \"" + large +
                                "\" is far larger than any test data file and is not read.")
                                   .c_str());
    EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    EXPECT_EQ(Monitor->SerialNumber, "16042");
    EXPECT_TRUE(RadonMainForm->TestFromMonitor);
}

TEST_F(FileCommandsTest, CopyBillingAddressCopiesTheTextsUnchanged) {
    const char* const texts[] = {" Ann ", "1 Road", "", "Town", "ST", "00001", "555"};
    for (int i = 0; i < CustomerFieldCount; ++i) {
        BillingEdits()[i]->SetText(texts[i]);
        SiteEdits()[i]->SetText("old");
    }
    RadonMainForm->btnCopyAddressClick(nullptr);
    for (int i = 0; i < CustomerFieldCount; ++i) EXPECT_EQ(SiteEdits()[i]->Text(), texts[i]);
}

TEST_F(FileCommandsTest, CopyRawDataPutsTheConvertedTextOnTheClipboard) {
    Show(Sample6916());
    Monitor->CF1 = 0;
    Clipboard()->SetAsText("the user's text");
    RadonMainForm->CopyDatamnuClick(nullptr);
    EXPECT_EQ(Clipboard()->AsText(), "the user's text");
    Show(Sample6915());
    RadonMainForm->CopyDatamnuClick(nullptr);
    EXPECT_EQ(Clipboard()->AsText(), ConvertedText6915(Version));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileCommandsTest, WriteRawDataWritesTheConvertedTextWithCrLfAndPutsItOnTheClipboard) {
    Show(Sample6915());
    Monitor->CF1 = 0;
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "There is no data to write in a file");
    EXPECT_EQ(Boxes()[0].caption, "Message");
    EXPECT_TRUE(dialogs_.empty());

    Show(Sample6915());
    Clipboard()->SetAsText("the user's text");
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);  // cancelled
    EXPECT_EQ(Clipboard()->AsText(), "the user's text");
    answer_ = folder_ + "raw";
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    std::string expected;
    for (char c : ConvertedText6915(Version)) expected += c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(ReadBytes(folder_ + "raw.txt"), expected);
    EXPECT_EQ(filters_, std::vector<std::string>(2, "Text file (*.txt)|*.txt"));
    EXPECT_EQ(Clipboard()->AsText(), ConvertedText6915(Version)) << "also on the clipboard";
    EXPECT_EQ(Boxes().size(), 1u);

    answer_ = folder_ + "missing\\raw";
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_THAT(Boxes()[1].text.str(), HasSubstr("raw.txt"));
    EXPECT_EQ(Boxes()[1].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
}

// Another thread holds the clipboard open, as another program may, while this lives.
class ClipboardHeldElsewhere {
public:
    ClipboardHeldElsewhere()
        : opened_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
          thread_(CreateThread(nullptr, 0, &Hold, this, 0, nullptr)) {
        WaitForSingleObject(opened_, INFINITE);
    }
    ~ClipboardHeldElsewhere() {
        SetEvent(release_);
        WaitForSingleObject(thread_, INFINITE);
        for (HANDLE handle : {thread_, release_, opened_}) CloseHandle(handle);
    }
    bool Held() const { return held_; }

private:
    static DWORD WINAPI Hold(void* self) {
        auto* holder = static_cast<ClipboardHeldElsewhere*>(self);
        holder->held_ = OpenClipboard(nullptr) != 0;
        SetEvent(holder->opened_);
        WaitForSingleObject(holder->release_, INFINITE);
        if (holder->held_) CloseClipboard();
        return 0;
    }

    HANDLE opened_, release_, thread_;
    bool held_ = false;
};

// A clipboard that another program holds open costs no file: Write Raw Data and Save write
// theirs and say that the clipboard does not hold the text; Copy Raw Data says it copied nothing.
TEST_F(FileCommandsTest, AClipboardHeldElsewhereCostsNoFileAndEachCommandSaysSo) {
    Show(Sample6915());
    Clipboard()->SetAsText("the user's text");
    {
        ClipboardHeldElsewhere held;
        ASSERT_TRUE(held.Held());
        answer_ = folder_ + "raw";
        RadonMainForm->WriteRawDatasubmnuClick(nullptr);
        answer_ = folder_ + "saved";
        RadonMainForm->mnuSaveDataClick(nullptr);
        RadonMainForm->CopyDatamnuClick(nullptr);
    }
    std::string converted;
    for (char c : ConvertedText6915(Version)) converted += c == '\n' ? "\r\n" : std::string(1, c);
    EXPECT_EQ(ReadBytes(folder_ + "raw.txt"), converted);
    EXPECT_EQ(ReadBytes(folder_ + "saved.txt"), Fixture("test6915.txt"));
    EXPECT_EQ(Clipboard()->AsText(), "the user's text");
    const std::string notOnIt = " could not be put on the clipboard (Cannot open clipboard); "
                                "another program may be holding it open.";
    const std::string told[] = {
        "The raw data was written to " + folder_ + "raw.txt, but it" + notOnIt,
        "The test was saved to " + folder_ + "saved.txt, but its readings" + notOnIt,
        "The raw data" + notOnIt};
    ASSERT_EQ(Boxes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Boxes()[i].text, told[i].c_str());
        EXPECT_EQ(Boxes()[i].caption, "Warning");
        EXPECT_EQ(Boxes()[i].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
    }
}

// Each command's dialog starts from the name it chose itself, so that Write Raw Data never
// offers the saved test's file; a file that exists is replaced only on Yes (No is the default
// button), by either command. No shows the dialog again with the chosen name in place, where
// the user may cancel or choose another name.
TEST_F(FileCommandsTest, SaveAndWriteRawDataStartFromTheirOwnNamesAndAskBeforeReplacing) {
    const std::string saved = folder_ + "saved.txt", raw = folder_ + "raw.txt";
    Show(Sample6915());
    answer_ = folder_ + "saved";
    RadonMainForm->mnuSaveDataClick(nullptr);
    answer_ = folder_ + "raw";
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    answer_.clear();
    RadonMainForm->mnuSaveDataClick(nullptr);
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    ASSERT_EQ(startNames_.size(), 4u);
    EXPECT_NE(startNames_[1], saved);
    EXPECT_EQ(startNames_[2], saved);
    EXPECT_EQ(startNames_[3], raw);
    EXPECT_TRUE(Boxes().empty());

    // No: Write Raw Data's dialog comes back with "raw" and is cancelled; Save's comes back
    // with "saved", and another name is chosen there.
    for (const std::string& file : {saved, raw}) WriteFileWhole(file.c_str(), "kept", 4);
    Answer() = IDNO;
    startNames_.clear();
    answers_ = {folder_ + "raw", ""};
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    answers_ = {folder_ + "saved", folder_ + "other"};
    RadonMainForm->mnuSaveDataClick(nullptr);
    Answer() = IDOK;
    ASSERT_EQ(startNames_.size(), 4u) << "each No shows the dialog once more";
    EXPECT_EQ(startNames_[1], folder_ + "raw");
    EXPECT_EQ(startNames_[3], folder_ + "saved");
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, (raw + " already exists.\nDo you want to replace it?").c_str());
    EXPECT_EQ(Boxes()[1].text, (saved + " already exists.\nDo you want to replace it?").c_str());
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.flags, static_cast<unsigned>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
    }
    EXPECT_EQ(ReadBytes(raw), "kept");
    EXPECT_EQ(ReadBytes(saved), "kept");
    EXPECT_EQ(ReadBytes(folder_ + "other.txt"), Fixture("test6915.txt"));

    // Yes replaces the files; Save starts from the name it wrote last.
    Answer() = IDYES;
    startNames_.clear();
    answers_ = {folder_ + "raw"};
    RadonMainForm->WriteRawDatasubmnuClick(nullptr);
    answers_ = {folder_ + "saved"};
    RadonMainForm->mnuSaveDataClick(nullptr);
    Answer() = IDOK;
    ASSERT_EQ(startNames_.size(), 2u);
    EXPECT_EQ(startNames_[1], folder_ + "other.txt");
    EXPECT_EQ(Boxes().size(), 4u);
    EXPECT_THAT(ReadBytes(raw), StartsWith("\r\n\r\nDate:"));
    EXPECT_EQ(ReadBytes(saved), Fixture("test6915.txt"));
}

}  // namespace
