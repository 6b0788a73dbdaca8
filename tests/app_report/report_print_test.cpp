// Whole reports of a 6915 and a 6916 test printed through Test Results on the system's default
// printer (CUPS' PDF queue under Wine): what each job should hold is written to the check file
// that check_printed_reports.sh compares with the PDF files. The window's commands that would
// change the report while its job prints are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "PreviewDialog.h"
#include "UiBitBtn.h"
#include "UiEdit.h"
#include "UiPageControl.h"
#include "cl_dialogs.h"
#include "cl_hooks.h"
#include "cl_menus.h"
#include "cl_printer.h"
#include "main_window_environment.h"
#include "report_fixture.h"
#include "test_pump.h"

namespace {

const auto* controls = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
const auto* mainWindow = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(0));

struct PrintCase {
    const char* Model;
    uint32_t Units;
};

// The host check finds the job's PDF file by the token and compares it with the preview.
void ExpectPrinted(const AnsiString& token, const char* model, uint32_t units, size_t pages) {
    static bool firstJob = true;
    std::ofstream check(PRINT_CHECK_FILE,
                        std::ios::binary | (firstJob ? std::ios::trunc : std::ios::app));
    firstJob = false;
    check << token.c_str() << " " << model << " " << (units ? "pCi/l" : "Bq/m3") << " " << pages
          << "\n";
}

// A test of 73 readings shown with the risk and protocol pages, whose customer name is the
// token that finds its job's PDF file.
AnsiString ShowTestToPrint(const PrintCase& c) {
    DefaultReportPreferences();
    frmPreferences->PrintRiskInformation = true;
    frmPreferences->PrintUnderstandingResults = true;
    ShownTestSpec spec;
    spec.Model = c.Model;
    spec.Units = c.Units;
    spec.Count = 73;
    ShowTest(spec);
    FeedShownTest();
    const AnsiString token =
        "Check" + IntToStr(static_cast<int>(GetTickCount() % 1000000)) + c.Model;
    RadonMainForm->CustomerNameEdit->SetText(token);
    return token;
}

class PrintedReport : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintedReport, GoesToTheDefaultPrinterAfterThePreview) {
    if (Printer()->PrinterIndex() == -1) GTEST_SKIP() << "no printer installed";
    const PrintCase c = GetParam();
    const AnsiString token = ShowTestToPrint(c);
    Hooks().ExecuteDialog = [](TCommonDialog&) { return true; };
    WhileModal([] { frmPrintPreview->PrintSpeedButtonClick(nullptr); });
    RadonMainForm->TestResults1Click(nullptr);
    Hooks().ExecuteDialog = nullptr;
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->Title(), "Radon Report");
    ExpectPrinted(token, c.Model, c.Units, frmPrintPreview->Pages.size());
}

INSTANTIATE_TEST_SUITE_P(Models, PrintedReport,
                         ::testing::Values(PrintCase{"6915", 1}, PrintCase{"6916", 0}),
                         [](const auto& info) { return std::string(info.param.Model); });

// While a job prints, the printer lets the window's messages run (under Wine once, as the job
// starts). Open Measured Data, Retrieve and Clear Screen chosen then are refused with the
// report commands' message, so that the pages print the test and customer the preview showed:
// the file's test of 6 readings would otherwise take the place of the 73 readings, and the
// pages would lose the customer's name and addresses.
TEST(PrintJob, CommandsThatWouldChangeItsPagesAreRefusedWhileItPrints) {
    if (Printer()->PrinterIndex() == -1) GTEST_SKIP() << "no printer installed";
    const PrintCase c{"6915", 1};
    const AnsiString token = ShowTestToPrint(c);
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.InspectionSheet);

    int opened = 0;
    Hooks().ExecuteDialog = [&opened](TCommonDialog& dialog) {
        if (auto* open = dynamic_cast<TOpenDialog*>(&dialog)) {
            ++opened;
            open->SetFileName(TESTFILE_FIXTURE_DIR "test6915.txt");
        }
        return true;
    };
    // The commands are chosen the first time the printer lets the messages run: the preview
    // has closed then, and the job is under way.
    bool chosen = false, chosenWhilePrinting = false;
    const std::function<void()> pump = PrinterMessagePump;
    PrinterMessagePump = [&] {
        if (!chosen) {
            chosen = true;
            chosenWhilePrinting = Printer()->Printing();
            const HWND window = form.WindowHandle();
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(form.mnuLoadData->Command(), 0), 0);
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(form.Data1->Command(), 0), 0);
            PostClick(form.buttonClearScreen->WindowHandle());
        }
        pump();
    };
    Boxes().clear();
    WhileModal([] { frmPrintPreview->PrintSpeedButtonClick(nullptr); });
    form.TestResults1Click(nullptr);
    PrinterMessagePump = pump;
    Hooks().ExecuteDialog = nullptr;

    ExpectPrinted(token, c.Model, c.Units, frmPrintPreview->Pages.size());
    ASSERT_TRUE(chosen) << "the printer let no message run during the job";
    EXPECT_TRUE(chosenWhilePrinting);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Monitor->NumMeasurements, 73);
    EXPECT_STREQ(form.CustomerNameEdit->Text().c_str(), token.c_str());
    EXPECT_STREQ(form.SiteCustomerAddress1Edit->Text().c_str(), "99 Lake Dr");
    ASSERT_EQ(Boxes().size(), 3u);
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.text, "Cannot print now. Printing in process.");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    }
}

// A long job lets the window's messages run at the end of every page, not only as it starts:
// the window repaints, and the commands chosen on any later page (a report command again among
// them) are refused, the pages printing the test and customer the preview showed.
TEST(PrintJob, TheWindowRepaintsAndRefusesCommandsOnEveryPageOfTheJob) {
    if (Printer()->PrinterIndex() == -1) GTEST_SKIP() << "no printer installed";
    const PrintCase c{"6916", 0};
    const AnsiString token = ShowTestToPrint(c);
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.InspectionSheet);

    int opened = 0;
    Hooks().ExecuteDialog = [&opened](TCommonDialog& dialog) {
        opened += dynamic_cast<TOpenDialog*>(&dialog) != nullptr;
        return true;
    };
    const HWND window = form.WindowHandle();
    const HWND button = form.ButtonRetrive->Handle();
    std::set<int> choosingPages;
    int leftUnpainted = 0;
    const std::function<void()> pump = PrinterMessagePump;
    PrinterMessagePump = [&] {
        const int page = Printer()->PageNumber();
        if (page >= 2 && choosingPages.insert(page).second) {
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
            for (TMenuItem* command : {form.mnuLoadData, form.Data1, form.PrintPreview1})
                PostMessageA(window, WM_COMMAND, MAKEWPARAM(command->Command(), 0), 0);
            PostClick(form.buttonClearScreen->WindowHandle());
            pump();
            for (const HWND painted : {window, button})
                leftUnpainted += GetUpdateRect(painted, nullptr, FALSE) != FALSE;
            return;
        }
        pump();
    };
    Boxes().clear();
    WhileModal([] { frmPrintPreview->PrintSpeedButtonClick(nullptr); });
    form.TestResults1Click(nullptr);
    PrinterMessagePump = pump;
    Hooks().ExecuteDialog = nullptr;

    const size_t pages = frmPrintPreview->Pages.size();
    ExpectPrinted(token, c.Model, c.Units, pages);
    std::set<int> laterPages;
    for (int page = 2; page <= static_cast<int>(pages); ++page) laterPages.insert(page);
    EXPECT_EQ(choosingPages, laterPages);
    EXPECT_EQ(leftUnpainted, 0);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Monitor->NumMeasurements, 73);
    EXPECT_STREQ(form.CustomerNameEdit->Text().c_str(), token.c_str());
    ASSERT_EQ(Boxes().size(), 4 * laterPages.size());
    for (const ShownBox& box : Boxes()) {
        EXPECT_EQ(box.text, "Cannot print now. Printing in process.");
        EXPECT_EQ(box.caption, "Warning");
        EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
    }
}

}  // namespace
