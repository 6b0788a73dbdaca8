// The report painter on a recording canvas: lines per page, page breaks with repeated day
// headers, footers with logo and page numbers, the closing block's own page, the optional
// pages, the table's columns and the texts for a test opened from a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "cl_hooks.h"
#include "cl_number.h"
#include "UiComboBox.h"
#include "UiRadioGroup.h"
#include "ReportPicture.h"
#include "main_window_environment.h"
#include "report_fixture.h"
#include "test_pump.h"

namespace {

// A printer of 600 pixels per inch on 8.5 x 11 inch paper, drawing on a recording canvas.
const bool printerStandIn = [] {
    Hooks().CreatePrinterStandIn = [] {
        TPrinterStandIn standIn;
        standIn.CreateCanvas = [](const TPrinterDeviceCaps&) { return new TRecordingCanvas; };
        return standIn;
    };
    return true;
}();
const auto* controls = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);
const auto* mainWindow = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(0));

// Page size of the painted report: line pitch 18, page numbers at y 1083.
constexpr int W = 850, H = 1100, Pitch = H / 60;
constexpr int NumberY = H - 22 + 5;
// The logo: right 2 % in from the edge, an eighth of the page wide, bottom 2 % up.
const std::vector<int> LogoRect = {729, 1055, 833, 1078};

bool IsLogo(const TCanvasCall& call) {
    return call.Name == "StretchDraw" && call.Args == LogoRect;
}
int LogoCount(const PaintedPage& page) {
    int n = 0;
    for (const TCanvasCall& call : page.Calls) n += IsLogo(call);
    return n;
}
// The page number of a page, "" when it has none.
std::string PageNumber(const PaintedPage& page) {
    for (const TCanvasCall& call : page.Calls)
        if (call.Name == "TextOut" && call.Args == std::vector<int>{W / 2, NumberY}) return call.Text;
    return "";
}
bool IsDayHeader(const TCanvasCall& call) {
    return call.Name == "TextOut" && call.Text.rfind("  *******  ", 0) == 0;
}
// Texts of the table's time column: "hh:nn" at 0.1 of the width.
std::vector<const TCanvasCall*> TimeRows(const PaintedPage& page) {
    std::vector<const TCanvasCall*> rows;
    for (const TCanvasCall& call : page.Calls)
        if (call.Name == "TextOut" && call.Args[0] == 85 && call.Text.size() == 5 &&
            call.Text[2] == ':')
            rows.push_back(&call);
    return rows;
}

class ReportFlow : public ::testing::Test {
protected:
    void SetUp() override { DefaultReportPreferences(); }
};

TEST_F(ReportFlow, TableRunsToLine49PerPageAndRepeatsTheDayHeaderAfterEachBreak) {
    ShownTestSpec spec;
    spec.Count = 101;  // 100 readings from 23:30, across four midnights
    ShowTest(spec);
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    ASSERT_GE(pages.size(), 4u);

    int reading = 0;
    for (size_t p = 1; p < pages.size(); ++p) {
        const PaintedPage& page = pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const std::vector<const TCanvasCall*> rows = TimeRows(page);
        if (rows.empty() && p + 1 == pages.size()) break;  // the closing block's own page
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(PageNumber(page), std::to_string(p + 1));
        const bool closingFollowsAlone = p + 2 == pages.size() && TimeRows(pages.back()).empty();
        EXPECT_EQ(LogoCount(page), closingFollowsAlone ? 0 : 1);
        EXPECT_TRUE(IsDayHeader(page.Calls.front()));
        EXPECT_EQ(page.Calls.front().Args[1], Pitch) << "the header repeats on line 1";
        for (size_t k = 0; k < rows.size(); ++k) {
            ++reading;
            EXPECT_EQ(rows[k]->Text, FormatDateTime("hh:nn", spec.Start + reading * OneHour).c_str());
            EXPECT_LE(rows[k]->Args[1], 49 * Pitch);
        }
        if (p + 1 < pages.size()) {
            EXPECT_EQ(rows.back()->Args[1], 49 * Pitch) << "page not full";
        }
    }
    EXPECT_EQ(reading, 100);
    EXPECT_TRUE(pages.back().TextStarting("Error Flags:"));
}

TEST_F(ReportFlow, ANewDayStartsAfterOneBlankLineWithItsHeadings) {
    ShownTestSpec spec;
    spec.Count = 4;  // 23:30, then 00:30 and 01:30 of the next day
    ShowTest(spec);
    const PaintedPage table = PaintPages(W, H)[1];
    std::vector<std::pair<int, std::string>> lines;
    for (const TCanvasCall& call : table.Calls)
        if (call.Name == "TextOut" && call.Args[1] < 10 * Pitch && call.Args[0] <= W / 5)
            lines.push_back({call.Args[1] / Pitch, call.Text});
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "  *******  03/14/2026  *******  "}, {2, "Time"}, {2, "Counts"}, {3, "pCi/l"},
        {4, "23:30"}, {4, "4.0"},
        {6, "  *******  03/15/2026  *******  "}, {7, "Time"}, {7, "Counts"}, {8, "pCi/l"},
        {9, "00:30"}, {9, "8.0"}};
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].first, expected[i].first) << i;
        EXPECT_EQ(lines[i].second, expected[i].second) << i;
    }
}

// A count past the readings the record holds prints the readings it holds, no more.
TEST_F(ReportFlow, ACountPastTheRecordPrintsTheReadingsItHolds) {
    ShownTestSpec spec;
    spec.Count = MaxMeasurements;
    ShowTest(spec);
    Monitor->NumMeasurements = UINT16_MAX;
    size_t rows = 0;
    for (const PaintedPage& page : PaintPages(W, H)) rows += TimeRows(page).size();
    EXPECT_EQ(rows, static_cast<size_t>(MaxMeasurements - 1));
}

// The first day that dates count has its header like any other, also after a page break.
TEST_F(ReportFlow, ATestOnTheFirstDayHasItsDayHeader) {
    ShownTestSpec spec;
    spec.Start = 0;
    spec.Interval = HalfHourInterval;  // the first page break falls on the first day
    spec.Count = 60;
    ShowTest(spec);
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    for (size_t p : {1, 2}) {
        SCOPED_TRACE(p);
        const std::vector<const TCanvasCall*> rows = TimeRows(pages.at(p));
        ASSERT_FALSE(rows.empty());
        const auto header = std::find_if(pages[p].Calls.begin(), pages[p].Calls.end(), IsDayHeader);
        ASSERT_NE(header, pages[p].Calls.end());
        EXPECT_EQ(header->Text, "  *******  " + FormatDateTime("mm/dd/yyyy", 0.5).str() + "  *******  ");
        EXPECT_LT(header->Args[1], rows[0]->Args[1]);
    }
}

struct ClosingCase {
    const char* Name;
    uint16_t Count;
    float LetterHeadInches;
    int LastRowLine;  // of the first table page, 0 when it has no rows
    bool ClosingOnOwnPage;
    int ErrorFlagsLine;
};

class ClosingBlock : public ReportFlow, public ::testing::WithParamInterface<ClosingCase> {};

// Half-hour readings from midnight: the first reading on line 4, 46 fill the page to line 49.
// A letter head of one inch (100 pixels, 5 lines) moves every line down by its height and
// counts its 5 lines against the page: the table breaks after line 44 and the closing block
// takes a page of its own below line 39, where it starts on line 5.
TEST_P(ClosingBlock, FollowsTheTableOrMovesToAPageWithLogoButNoNumber) {
    const ClosingCase c = GetParam();
    frmPreferences->LetterHeadSpace = c.LetterHeadInches;
    const int letterHead = static_cast<int>(H / 11 * c.LetterHeadInches);
    ShownTestSpec spec;
    spec.Interval = HalfHourInterval;
    spec.Start = EncodeDate(2026, 3, 14);
    spec.Count = c.Count;
    ShowTest(spec);
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    const std::vector<const TCanvasCall*> rows = TimeRows(pages.at(1));
    const int lastRowY = c.LastRowLine == 0 ? 0 : c.LastRowLine * Pitch + letterHead;
    EXPECT_EQ(rows.empty() ? 0 : rows.back()->Args[1], lastRowY);
    const PaintedPage& last = pages.back();
    const TCanvasCall* flags = last.TextStarting("Error Flags:");
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->Args[1], c.ErrorFlagsLine * Pitch + letterHead);
    EXPECT_EQ(LogoCount(last), 1);
    const PaintedPage& lastTable = pages[pages.size() - 2];
    if (c.ClosingOnOwnPage) {
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(PageNumber(last), "");
        EXPECT_EQ(PageNumber(lastTable), "2");
        EXPECT_EQ(LogoCount(lastTable), 0);
    } else {
        EXPECT_EQ(PageNumber(last), std::to_string(pages.size()));
    }
    const TCanvasCall* signature = last.TextStarting("Inspector Signature ");
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->Text, "Inspector Signature " + std::string(43, '_'));
    EXPECT_TRUE(last.TextStarting("PC Software Version: "));
    EXPECT_TRUE(last.HasText("Embedded Software Version: 412"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingBlock,
    ::testing::Values(ClosingCase{"SameTablePage", 20, 0, 22, false, 25},
                      ClosingCase{"OwnPageAfterLine44", 43, 0, 45, true, 2},
                      ClosingCase{"EmptyPageAfterAFullTable", 47, 0, 49, false, 4},
                      ClosingCase{"NoReadings", 1, 0, 0, false, 4},
                      ClosingCase{"LetterHeadBreaksTheTableAtLine44", 43, 1, 44, false, 7},
                      ClosingCase{"LetterHeadOwnPageOnLine5", 37, 1, 39, true, 7}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportFlow, CoverRiskAndPicturePagesComeAndGoWithTheirPreferences) {
    ShownTestSpec spec;
    ShowTest(spec);
    EXPECT_EQ(PaintPages(W, H).size(), 2u) << "first page and one table page only";

    frmPreferences->CreateCoverPage = true;
    frmPreferences->PrintRiskInformation = true;
    frmPreferences->PrintUnderstandingResults = true;
    RadonMainForm->cbPrintImage4->SetChecked(true);
    RadonMainForm->txtImage4Comments->SetText("Basement");
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_TRUE(pages[0].HasText("Site Address:"));
    EXPECT_EQ(PageNumber(pages[0]), "") << "the cover has no number";
    EXPECT_EQ(LogoCount(pages[0]), 0);
    EXPECT_TRUE(pages[1].HasText("Continuous Radon Monitor"));
    EXPECT_EQ(PageNumber(pages[1]), "1");
    EXPECT_EQ(PageNumber(pages[2]), "2");
    EXPECT_TRUE(pages[3].HasText("Radon Risk Information"));
    EXPECT_TRUE(pages[3].HasText("Understanding Time-Sensitive Testing Protocols"));
    EXPECT_EQ(PageNumber(pages[3]), "3");
    EXPECT_EQ(LogoCount(pages[3]), 1);
    EXPECT_EQ(PageNumber(pages[4]), "4");
    EXPECT_EQ(LogoCount(pages[4]), 1);
    const TCanvasCall* comment = pages[4].TextStarting("Basement");
    ASSERT_TRUE(comment);
    // Slot 4: right column, middle row; its comment one line below the picture.
    EXPECT_EQ(comment->Args, (std::vector<int>{510, 341 + 176 + Pitch}));
}

TEST_F(ReportFlow, RiskLinesKeepTheirLengthsAndTheProtocolStatesItsBoundsInTheTestsUnits) {
    frmPreferences->PrintRiskInformation = true;
    frmPreferences->PrintUnderstandingResults = true;
    ShownTestSpec spec;
    ShowTest(spec);
    PaintedPage risk = PaintPages(W, H)[2];
    const size_t lengths[] = {80, 80, 84, 93, 83, 83, 84, 83, 85, 51};
    std::vector<size_t> found;
    for (const TCanvasCall& call : risk.Calls)
        if (call.Name == "TextOut" && call.Args[0] == 127 && call.FontSize == 10 &&
            call.FontStyle.empty())
            found.push_back(call.Text.size());
    ASSERT_GE(found.size(), 10u);
    EXPECT_EQ(std::vector<size_t>(found.begin(), found.begin() + 10),
              std::vector<size_t>(std::begin(lengths), std::end(lengths)));
    EXPECT_TRUE(risk.HasText("Single test result average 4.0 pCi/lor more"));
    EXPECT_TRUE(risk.HasText("Single test result average between 2.0 and 4.0 pCi/l"));

    spec.Units = 0;
    frmPreferences->ActionLevel = 148;
    ShowTest(spec);
    risk = PaintPages(W, H)[2];
    EXPECT_TRUE(risk.HasText("Single test result average 148.0 Bq/m3or more"));
    EXPECT_TRUE(risk.HasText("Single test result average between 74.0 and 148.0 Bq/m3"));
    EXPECT_TRUE(risk.TextStarting("Less than 148.0 Bq/m3: confirm"));
}

struct ColumnCase {
    const char* Name;
    const char* Model;
    uint32_t Units;
    std::vector<std::string> Units_;
    std::vector<std::string> FirstRow;
    float SecondFactor = 2.0f;
};

class TableColumns : public ReportFlow, public ::testing::WithParamInterface<ColumnCase> {};

// Reading 1: 10 and 20 counts an hour, 20 degrees C, 29.9 inHg, 45 %.
TEST_P(TableColumns, ShowTheReadingInTheUnitsOfTheTest) {
    const ColumnCase c = GetParam();
    ShownTestSpec spec;
    spec.Model = c.Model;
    spec.Units = c.Units;
    ShowTest(spec);
    Monitor->CF2 = c.SecondFactor;
    const PaintedPage table = PaintPages(W, H)[1];
    const int unitsLine = std::string(c.Model) == "6916" ? 4 : 3;
    std::vector<std::string> units, row;
    for (const TCanvasCall& call : table.Calls) {
        if (call.Name != "TextOut") continue;
        if (call.Args[1] == unitsLine * Pitch) units.push_back(call.Text);
        if (call.Args[1] == (unitsLine + 1) * Pitch) row.push_back(call.Text);
    }
    EXPECT_EQ(units, c.Units_);
    EXPECT_EQ(row, c.FirstRow);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableColumns,
    ::testing::Values(
        ColumnCase{"Model6915pCi", "6915", 1, {"pCi/l"}, {"23:30", "4.0", " "}},
        ColumnCase{"Model6915Bq", "6915", 0, {"Bq/m3"}, {"23:30", "148.0", " "}},
        // A 6915 uses no second factor: one of 0 changes nothing.
        ColumnCase{"Model6915NoSecondFactor", "6915", 1, {"pCi/l"}, {"23:30", "4.0", " "}, 0},
        ColumnCase{"Model6916pCi", "6916", 1, {"pCi/l", "F", "inHg", "%"},
                   {"23:30", "7.0", "68.0", "29.9", "45.0", " "}},
        ColumnCase{"Model6916Bq", "6916", 0, {"Bq/M3", "C", "hPa", "%"},
                   {"23:30", "259.0", "20.0", "1012.1", "45.0", " "}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without any site condition to print (every flag off, no mitigation system), the block is left
// out whole: the test summary follows the address columns, whose longest ends with the licence
// on line 13, two lines down.
TEST_F(ReportFlow, WithoutSiteConditionsTheSummaryFollowsTheColumnsTwoLinesDown) {
    TfrmPreferences& p = *frmPreferences;
    p.PrintAtomosphericConditions = p.PrintWind = p.PrintMonitorLocation = false;
    p.PrintStructureType = p.PrintYearBuilt = p.PrintSQFT = false;
    ShowTest(ShownTestSpec{});
    const PaintedPage first = PaintPages(W, H)[0];
    EXPECT_FALSE(first.TextStarting("Site & Condition"));
    EXPECT_FALSE(first.TextStarting("Mitigation System: "));
    const TCanvasCall* licence = first.TextStarting("License Number: ");
    const TCanvasCall* summary = first.TextStarting("Test Summary");
    ASSERT_TRUE(licence && summary);
    EXPECT_EQ(licence->Args[1], 13 * Pitch);
    EXPECT_EQ(summary->Args[1], 15 * Pitch);
}

// A picture's comment of blanks is drawn, one line below the picture, and shows nothing; an
// empty one is not drawn.
TEST_F(ReportFlow, APictureCommentOfBlanksIsDrawnAndAnEmptyOneIsNot) {
    ShowTest(ShownTestSpec{});
    TRadonMainForm& form = *RadonMainForm;
    form.cbPrintImage1->SetChecked(true);
    form.cbPrintImage2->SetChecked(true);
    form.txtImage1Comments->SetText("   ");
    form.txtImage2Comments->SetText("");
    const PaintedPage pictures = PaintPages(W, H).back();
    form.txtImage1Comments->SetText("");
    // The top row's bottom: 1 % of the width down, plus 16 % of the height.
    const int commentY = static_cast<int>(0.01 * W) + static_cast<int>(0.16 * H) + Pitch;
    std::vector<std::pair<int, std::string>> comments;
    for (const TCanvasCall& call : pictures.Calls)
        if (call.Name == "TextOut" && call.Args[1] == commentY)
            comments.push_back({call.Args[0], call.Text});
    EXPECT_EQ(comments, (std::vector<std::pair<int, std::string>>{{W / 10, "   "}}));
}

TEST_F(ReportFlow, ATestOpenedFromAFileHasNoMonitorClockOrFirmwareVersion) {
    ShownTestSpec spec;
    ShowTest(spec);
    std::vector<PaintedPage> pages = PaintPages(W, H);
    EXPECT_TRUE(pages[0].HasText("3/20/2026 9:5"));
    EXPECT_TRUE(pages.back().HasText("Embedded Software Version: 412"));

    spec.FromMonitor = false;
    ShowTest(spec);
    pages = PaintPages(W, H);
    EXPECT_TRUE(pages[0].HasText("Not Available"));
    EXPECT_FALSE(pages[0].HasText("3/20/2026 9:5"));
    EXPECT_TRUE(pages.back().HasText("Embedded Software Version: Not Available"));
}

// The text at `x` on the line of the text `label` of a page, "" when there is none.
std::string TextBeside(const PaintedPage& page, const std::string& label, int x) {
    const TCanvasCall* at = page.TextStarting(label);
    if (!at) return "";
    for (const TCanvasCall& call : page.Calls)
        if (call.Name == "TextOut" && call.Args == std::vector<int>{x, at->Args[1]}) return call.Text;
    return "";
}

// The mitigation row says how the system stands: not installed, installed and working ("Yes"
// chosen), or installed but not working (any other choice, none included).
TEST_F(ReportFlow, TheMitigationRowFollowsTheInstalledBoxAndTheWorkingChoice) {
    ShowTest(ShownTestSpec{});
    TfrmPreferences& p = *frmPreferences;
    const std::pair<int, const char*> cases[] = {
        {0, "Installed and working"}, {1, "Installed but not working"}, {-1, "Installed but not working"}};
    for (const auto& [working, text] : cases) {
        SCOPED_TRACE(working);
        p.PrintMitigationSystemInstalledchk->SetChecked(true);
        p.radioMitigationWorking->SetItemIndex(working);
        EXPECT_EQ(TextBeside(PaintPages(W, H)[0], "Mitigation System: ", int(0.24 * W)), text);
    }
    p.PrintMitigationSystemInstalledchk->SetChecked(false);
    EXPECT_EQ(TextBeside(PaintPages(W, H)[0], "Mitigation System: ", int(0.24 * W)), "Not Installed");
    p.radioMitigationWorking->SetItemIndex(0);
}

// A 6915 uses one calibration factor: its line shows that one alone, in fixed notation with two
// decimals. Thirty readings two hours apart are an exposure of 2 days and 12 hours.
TEST_F(ReportFlow, A6915ShowsOneFactorAndTheExposureIsDaysAndHours) {
    ShownTestSpec spec;
    spec.Count = 31;
    spec.Interval = 1;  // 2 hours
    ShowTest(spec);
    const PaintedPage first = PaintPages(W, H)[0];
    const TCanvasCall* factors = first.TextStarting("CF: ");
    ASSERT_TRUE(factors);
    EXPECT_EQ(factors->Text, "CF: 2.50");
    EXPECT_EQ(factors->Args, (std::vector<int>{int(0.45 * W), 3 * Pitch}));
    EXPECT_EQ(TextBeside(first, "Exposure Time: ", int(0.21 * W)), "2 Days  12 hrs");
}

// A test data file holds the start only with the readings: a test opened without any has no
// start, end or inspection date to print. Averages the test cannot give read "n/a", as on the
// screen, never a number.
TEST_F(ReportFlow, WhatTheTestCannotTellIsPrintedAsNotAvailable) {
    ShownTestSpec spec;
    spec.Count = 1;
    spec.FromMonitor = false;
    ShowTest(spec);
    Monitor->StartTime = 0;  // as the file leaves it
    frmPreferences->CreateCoverPage = true;
    FeedShownTest();
    std::vector<PaintedPage> pages = PaintPages(W, H);
    const PaintedPage& cover = pages[0];
    const TCanvasCall* date = cover.TextStarting("Inspection Date:");
    ASSERT_TRUE(date);
    EXPECT_TRUE(cover.HasText("Not Available"));
    EXPECT_FALSE(cover.TextStarting("December 30, 1899"));
    const PaintedPage& first = pages[1];
    EXPECT_EQ(TextBeside(first, "Start Time: ", W / 5), "Not Available");
    EXPECT_EQ(TextBeside(first, "End Time: ", W / 5), "Not Available");
    EXPECT_EQ(TextBeside(first, "Overall Avg: ", int(0.54 * W)), "n/a");
    EXPECT_EQ(TextBeside(first, "EPA Avg: ", int(0.54 * W)), "n/a");

    // Retrieved, the start is the monitor's; four readings give no EPA average.
    spec.Count = 5;
    spec.FromMonitor = true;
    ShowTest(spec);
    frmPreferences->CreateCoverPage = false;
    FeedShownTest();
    pages = PaintPages(W, H);
    EXPECT_EQ(TextBeside(pages[0], "Start Time: ", W / 5),
              FormatDateTime("mm/dd/yyyy hh:nn", spec.Start).c_str());
    EXPECT_EQ(TextBeside(pages[0], "Overall Avg: ", int(0.54 * W)), "10.0 pCi/l");
    EXPECT_EQ(TextBeside(pages[0], "EPA Avg: ", int(0.54 * W)), "n/a");
}

TEST_F(ReportFlow, FirstPageListsIdentityColumnsAndSummary) {
    ShownTestSpec spec;
    spec.Model = "6916";
    spec.Count = 49;  // 48 hours
    ShowTest(spec);
    const PaintedPage first = PaintPages(W, H)[0];
    for (const char* text : {"Continuous Radon Monitor", "Model Number: ", "6916",
                             "Serial Number: 15001", "CF: 2.50, 2.00", "Pat Inspector",
                             "Acme Radon Testing", "Springfield, IL-62701",
                             "Phone Number: 217-555-0100", "License Number: IL-4411",
                             "Jane Homeowner", "Peoria, IL-61602", "Peoria, IL-61603",
                             "Phone: 309-555-0111", "Phone: ", "Site & Condition",
                             "Not Installed", "Test Summary", "2 Days  0 hrs"})
        EXPECT_TRUE(first.HasText(text)) << text;
    EXPECT_TRUE(first.HasText(FormatDateTime("mm/dd/yyyy hh:nn", spec.Start).c_str()));
    EXPECT_TRUE(first.HasText("3.3 pCi/l") || first.HasText("3.2 pCi/l"));
    EXPECT_EQ(PageNumber(first), "1");
    EXPECT_EQ(LogoCount(first), 1);
}

TEST_F(ReportFlow, TheLetterHeadSpaceMovesEveryTextLineDown) {
    // The stand-in printer's paper is 6600 pixels at 600 per inch: 11 inches.
    frmPreferences->LetterHeadSpace = 1.0f;
    ShownTestSpec spec;
    ShowTest(spec);
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    const int offset = H / 11;
    const TCanvasCall* title = pages[0].TextStarting("Continuous Radon Monitor");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Args[1], Pitch + offset);
    EXPECT_EQ(pages[1].Calls.front().Args[1], Pitch + offset);
}

// The offset is trunc(trunc(H / paper inches) x space) in double: on a page 6600 pixels high
// of 11-inch paper, 600 x 0.7 (0.699999988 as the space's float) is 419.99999, 419 pixels;
// 600 x 0.9 is 539.99998, 539.
TEST_F(ReportFlow, TheLetterHeadOffsetTruncatesTheExactProduct) {
    ShowTest(ShownTestSpec{});
    const int height = 6600, pitch = height / 60;
    for (const auto& [space, offset] : {std::pair{0.7f, 419}, std::pair{0.9f, 539},
                                        std::pair{0.5f, 300}}) {
        SCOPED_TRACE(space);
        frmPreferences->LetterHeadSpace = space;
        TRecordingCanvas canvas(5100, height, 600);
        const std::vector<PaintedPage> pages = PaintPagesOn(canvas, 5100, height);
        const TCanvasCall* title = pages[0].TextStarting("Continuous Radon Monitor");
        ASSERT_TRUE(title);
        EXPECT_EQ(title->Args[1], pitch + offset);
    }
}

// A 48 x 32 picture at a report scale of 2 is drawn 96 x 64 pixels where that covers no text:
// the header above the first line, in a letter head of 60 pixels.
TEST_F(ReportFlow, HeaderAndSignaturePicturesTakeTheirSizeTimesTheReportScale) {
    frmPreferences->LetterHeadSpace = 0.6f;
    const AnsiString picture = AnsiString(COMMANDS_FIXTURE_DIR) + "/slot.bmp";
    frmPreferences->HeaderImage = picture;
    frmPreferences->ImageHeaderImage->Picture()->LoadFromFile(picture);
    frmPreferences->DigitalSignature = picture;
    frmPreferences->ImageDigitalSignature->Picture()->LoadFromFile(picture);
    frmPreferences->PrintSignatureOnFirstPage = true;
    ShowTest(ShownTestSpec{});
    auto pictures = [](const PaintedPage& page) {
        std::vector<std::vector<int>> rects;
        for (const TCanvasCall& call : page.Calls)
            if (call.Name == "StretchDraw" && !IsLogo(call)) rects.push_back(call.Args);
        return rects;
    };
    const std::pair<int, std::vector<int>> alignments[] = {
        {0, {42, 11, 138, 75}}, {1, {377, 11, 473, 75}}, {2, {711, 11, 807, 75}}};
    for (const auto& [alignment, rect] : alignments) {
        frmPreferences->HeaderImageAlignment = alignment;
        TRecordingCanvas canvas(W, H);
        const std::vector<PaintedPage> pages = PaintPagesOn(canvas, W, H, 2.0);
        const auto first = pictures(pages[0]);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0], rect) << "header, alignment " << alignment;
        const TCanvasCall* exposure = pages[0].TextStarting("Exposure Time: ");
        ASSERT_TRUE(exposure);
        EXPECT_EQ(first[1], (std::vector<int>{595, exposure->Args[1] + Pitch - 64, 691,
                                              exposure->Args[1] + Pitch}));
        EXPECT_TRUE(pages[0].HasText("Inspector Signature"));
        const auto closing = pictures(pages.back());
        const TCanvasCall* line = pages.back().TextStarting("Inspector Signature ");
        ASSERT_EQ(closing.size(), 1u);
        ASSERT_TRUE(line);
        EXPECT_EQ(closing[0], (std::vector<int>{255, line->Args[1] - 64, 467, line->Args[1]}));
    }
    frmPreferences->HeaderImage = "";
    frmPreferences->DigitalSignature = "";
}

// A picture that claims the size it is given and records the rectangles it is drawn into, or
// raises when drawn, as a damaged picture that loaded may.
class TStandInPicture : public TGraphic {
    CL_CREATABLE_CLASS(TStandInPicture, TGraphic)

    static inline std::vector<TRect> drawn;
    int width = 0, height = 0;
    bool fails = false;

    bool Empty() const override { return false; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void SetWidth(int value) override { width = value; }
    void SetHeight(int value) override { height = value; }
    void LoadFromStream(TStream*) override {}
    void SaveToStream(TStream*) override {}
    void Assign(TPersistent* source) override {
        const auto* other = CheckedCast<TStandInPicture>(source);
        width = other->width, height = other->height, fails = other->fails;
    }

protected:
    void Draw(TCanvas* canvas, const TRect& rect) override {
        if (fails) throw EInvalidGraphic("The picture cannot be drawn");
        drawn.push_back(rect);
        canvas->Brush()->SetColor(clGray);
        canvas->FillRect(rect);
    }
};

// The header and signature pictures (named in the settings) and a picture slot, each holding
// `picture`; the file named is one that exists.
void PlaceEverywhere(const TStandInPicture& picture) {
    const AnsiString file = AnsiString(COMMANDS_FIXTURE_DIR) + "/slot.bmp";
    TStandInPicture copy;
    copy.Assign(const_cast<TStandInPicture*>(&picture));
    frmPreferences->HeaderImage = frmPreferences->DigitalSignature = file;
    frmPreferences->ImageHeaderImage->Picture()->SetGraphic(&copy);
    frmPreferences->ImageDigitalSignature->Picture()->SetGraphic(&copy);
    frmPreferences->PrintSignatureOnFirstPage = true;
    RadonMainForm->Image1->Picture()->SetGraphic(&copy);
    RadonMainForm->cbPrintImage1->SetChecked(true);
}

// Pictures are drawn scaled to their place, never copied at their own size first; the part
// that lies on the page is all that is drawn. A picture that cannot be drawn is left out, the
// report goes on, and the user is told of each such picture once.
TEST_F(ReportFlow, PicturesOfAnySizeOrThatFailToDrawLeaveTheReportWhole) {
    ShowTest(ShownTestSpec{});
    const AnsiString file = AnsiString(COMMANDS_FIXTURE_DIR) + "/slot.bmp";
    struct Case {
        const char* what;
        int width, height;
        bool fails;
        size_t drawn;
        std::vector<std::string> told;
    } const cases[] = {
        {"a picture of 200000 x 150000 pixels", 200000, 150000, false, 4, {}},
        {"a picture that raises when drawn", 48, 32, true, 0,
         {std::string(FilePictureName(file).c_str()) +
              " cannot be drawn:\nThe picture cannot be drawn\nThe report is printed without it.",
          "Picture 1 of the Pictures tab cannot be drawn:\nThe picture cannot be drawn\nThe report "
          "is printed without it."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStandInPicture picture;
        picture.width = c.width, picture.height = c.height, picture.fails = c.fails;
        PlaceEverywhere(picture);
        TStandInPicture::drawn.clear();
        Boxes().clear();
        RadonMainForm->PictureFailureNotices.StartCommand();
        TRecordingCanvas canvas(W, H);
        std::vector<PaintedPage> pages;
        EXPECT_NO_THROW(pages = PaintPagesOn(canvas, W, H, 2.0));
        EXPECT_EQ(TStandInPicture::drawn.size(), c.drawn);
        std::vector<std::string> told;
        for (const ShownBox& box : Boxes()) {
            told.push_back(box.text.c_str());
            EXPECT_EQ(box.caption, "Message");
        }
        EXPECT_EQ(told, c.told);
        for (const PaintedPage& page : pages)
            for (const TCanvasCall& call : page.Calls)
                if (call.Name == "StretchDraw" && !IsLogo(call)) {
                    EXPECT_GE(call.Args[0], 0);
                    EXPECT_GE(call.Args[1], 0);
                    EXPECT_LE(call.Args[2], W);
                    EXPECT_LE(call.Args[3], H);
                }
        EXPECT_EQ(pages.size(), 3u);
        if (pages.size() != 3u) continue;
        EXPECT_TRUE(pages[1].TextStarting("PC Software Version: "));
        EXPECT_EQ(PageNumber(pages[2]), "3");
    }
    DefaultReportPreferences();
    frmPreferences->HeaderImage = frmPreferences->DigitalSignature = "";
    for (TPicture* picture : {frmPreferences->ImageHeaderImage->Picture(),
                              frmPreferences->ImageDigitalSignature->Picture(),
                              RadonMainForm->Image1->Picture()})
        picture->SetGraphic(nullptr);
}

// Cover lines from line 30: the site address, the inspection date two lines down, the billing
// name's two lines, then the company; texts of "None" are left out.
TEST_F(ReportFlow, CoverPageLeavesOutAbsentTextsButKeepsTheirLines) {
    frmPreferences->CreateCoverPage = true;
    ShowTest(ShownTestSpec{});
    for (AnsiString* text : {&Monitor->CompanyName, &Monitor->Address1, &Monitor->Address2,
                             &Monitor->City, &Monitor->State, &Monitor->Zip,
                             &Monitor->PhoneNumber, &Monitor->LicenseNumber})
        *text = "None";
    RadonMainForm->CustomerNameEdit->SetText("  ");
    frmPreferences->InspectorName = "";
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    std::vector<std::pair<int, std::string>> cover;
    for (const TCanvasCall& call : pages[0].Calls)
        if (call.Name == "TextOut") cover.push_back({call.Args[1] / Pitch, call.Text});
    const std::vector<std::pair<int, std::string>> expected = {
        {30, "Site Address:"}, {31, "99 Lake Dr"}, {32, "Unit 2"}, {33, "Peoria, IL-61603"},
        {35, "Inspection Date:"}, {36, "March 15, 2026"}, {40, "Report Prepared By:"},
        {41, "None"}, {43, "Inspector:"}, {44, " #None"}};
    EXPECT_EQ(cover, expected);
    const PaintedPage& first = pages[1];
    EXPECT_FALSE(first.HasText("None"));
    EXPECT_FALSE(first.TextStarting("Phone Number: "));
    EXPECT_FALSE(first.HasText("Jane Homeowner")) << "no billing name, no name row";
}

// With a billing name, the heading and the name fill the second and third of the four lines
// between the inspection date and "Report Prepared By:". A monitor whose company texts are all
// "None" leaves the first page's company column with the inspector's name alone.
TEST_F(ReportFlow, CoverNamesTheBillingCustomerAndNoneTextsLeaveTheInspectorAlone) {
    frmPreferences->CreateCoverPage = true;
    ShowTest(ShownTestSpec{});
    for (AnsiString* text : {&Monitor->CompanyName, &Monitor->Address1, &Monitor->Address2,
                             &Monitor->City, &Monitor->State, &Monitor->Zip,
                             &Monitor->PhoneNumber, &Monitor->LicenseNumber})
        *text = "None";
    const std::vector<PaintedPage> pages = PaintPages(W, H);
    std::vector<std::pair<int, std::string>> cover;
    for (const TCanvasCall& call : pages[0].Calls)
        if (call.Name == "TextOut" && call.Args[1] >= 35 * Pitch && call.Args[1] <= 42 * Pitch)
            cover.push_back({call.Args[1] / Pitch, call.Text});
    const std::vector<std::pair<int, std::string>> expected = {
        {35, "Inspection Date:"},     {36, "March 15, 2026"}, {38, "Report Prepared For:"},
        {39, "Jane Homeowner"},       {41, "Report Prepared By:"}, {42, "None"}};
    EXPECT_EQ(cover, expected);
    const TCanvasCall* conditions = pages[1].TextStarting("Site & Condition");
    ASSERT_TRUE(conditions);
    std::vector<std::string> company;
    for (const TCanvasCall& call : pages[1].Calls)
        if (call.Name == "TextOut" && call.Args[0] == static_cast<int>(0.1f * W) &&
            call.Args[1] > 6 * Pitch && call.Args[1] < conditions->Args[1])
            company.push_back(call.Text);
    EXPECT_EQ(company, std::vector<std::string>{"Pat Inspector"});
}

// Windows' font mapper weighs a fixed pitch above the face name, so the report's fixed-pitch
// "Times New Roman" comes out in Courier New on Windows' pages, while Wine keeps the named face.
// With `windowsFaces` this canvas resolves fixed-pitch fonts as Windows does. It keeps the
// width of every text drawn, in drawing order.
class TMeasuringCanvas : public TRecordingCanvas {
public:
    TMeasuringCanvas(int width, int height, bool windowsFaces)
        : TRecordingCanvas(width, height), windowsFaces_(windowsFaces) {}

    TSize TextExtent(const AnsiString& text) override {
        const AnsiString asked = Font()->Name();
        const bool fixedFace = windowsFaces_ && Font()->Pitch() == fpFixed;
        if (fixedFace) Font()->SetName("Courier New");
        const TSize size = TRecordingCanvas::TextExtent(text);
        if (fixedFace) Font()->SetName(asked);
        return size;
    }
    void TextOut(int x, int y, const AnsiString& text) override {
        Widths.push_back(TextExtent(text).cx);
        TRecordingCanvas::TextOut(x, y, text);
    }

    std::vector<int> Widths;

private:
    bool windowsFaces_;
};

struct PlacedText {
    int X, Right;
    std::string Text;
};
// Page by page, the texts of each line (same top) from left to right.
using PageLines = std::map<int, std::vector<PlacedText>>;

std::vector<PageLines> PaintLines(bool windowsFaces) {
    TMeasuringCanvas canvas(W, H, windowsFaces);
    const std::vector<PaintedPage> pages = PaintPagesOn(canvas, W, H);
    std::vector<PageLines> lines;
    size_t text = 0;
    for (const PaintedPage& page : pages) {
        PageLines& pageLines = lines.emplace_back();
        for (const TCanvasCall* call : page.Named("TextOut")) {
            const int x = call->Args[0];
            pageLines[call->Args[1]].push_back({x, x + canvas.Widths.at(text++), call->Text});
        }
    }
    EXPECT_EQ(text, canvas.Widths.size());
    for (PageLines& page : lines)
        for (auto& [y, texts] : page)
            std::stable_sort(texts.begin(), texts.end(),
                             [](const PlacedText& a, const PlacedText& b) { return a.X < b.X; });
    return lines;
}

const PlacedText* FindText(const std::vector<PageLines>& pages, const std::string& text) {
    for (const PageLines& page : pages)
        for (const auto& [y, texts] : page)
            for (const PlacedText& placed : texts)
                if (placed.Text == text) return &placed;
    return nullptr;
}

// The text drawn right after `label` on its line.
const PlacedText* ValueAfter(const std::vector<PageLines>& pages, const std::string& label) {
    for (const PageLines& page : pages)
        for (const auto& [y, texts] : page)
            for (size_t i = 0; i + 1 < texts.size(); ++i)
                if (texts[i].Text == label) return &texts[i + 1];
    return nullptr;
}

struct OverlapCase {
    const char* Name;
    const char* Model;
    uint32_t Units;
};

class NoOverlap : public ReportFlow, public ::testing::WithParamInterface<OverlapCase> {
protected:
    // Every optional block on, the longest mitigation text, a comment under a picture.
    void SetUp() override {
        ReportFlow::SetUp();
        TfrmPreferences& p = *frmPreferences;
        p.CreateCoverPage = p.PrintRiskInformation = p.PrintUnderstandingResults = true;
        p.PrintAtomosphericConditions = p.PrintWind = p.PrintMonitorLocation = true;
        p.PrintStructureType = p.PrintYearBuilt = p.PrintSQFT = true;
        p.PrintOverallAverage = p.PrintEPAAverage = true;
        p.PrintMitigationSystemInstalledchk->SetChecked(true);
        p.radioMitigationWorking->SetItemIndex(1);
        p.AtomosphericConditionsCB->SetItemIndex(6);
        p.WindDirCB->SetItemIndex(2);
        p.WindSpeedCB->SetItemIndex(3);
        RadonMainForm->cbPrintImage2->SetChecked(true);
        RadonMainForm->txtImage2Comments->SetText("Monitor on the basement shelf");
        const OverlapCase c = GetParam();
        ShownTestSpec spec;
        spec.Model = c.Model;
        spec.Units = c.Units;
        spec.Count = 30;
        ShowTest(spec);
        frmPreferences->ActionLevel = c.Units == 0 ? 148 : 4;
    }
    void TearDown() override {
        frmPreferences->radioMitigationWorking->SetItemIndex(0);
        RadonMainForm->txtImage2Comments->SetText("");
    }
};

// Where a label runs past its value's column the value starts one space after it; a value
// whose label fits keeps its column.
TEST_P(NoOverlap, NoTextOfALineRunsIntoTheNext) {
    for (bool windowsFaces : {true, false}) {
        SCOPED_TRACE(windowsFaces ? "fixed pitch as on Windows" : "Wine's own faces");
        const std::vector<PageLines> pages = PaintLines(windowsFaces);
        for (size_t p = 0; p < pages.size(); ++p)
            for (const auto& [y, texts] : pages[p])
                for (size_t i = 0; i + 1 < texts.size(); ++i)
                    EXPECT_LE(texts[i].Right, texts[i + 1].X)
                        << "page " << p + 1 << ", line at " << y << ": \"" << texts[i].Text
                        << "\" runs into \"" << texts[i + 1].Text << "\"";
        const PlacedText* label = FindText(pages, "Calibration Date: ");
        const PlacedText* value = ValueAfter(pages, "Calibration Date: ");
        ASSERT_TRUE(label && value);
        EXPECT_EQ(value->Text, "03/15/2026");
        EXPECT_EQ(value->X, std::max(label->Right, static_cast<int>(0.23f * W)));
        // The lists of the preferences window, never shown here, give their chosen items.
        const PlacedText* wind = ValueAfter(pages, "Wind: ");
        const PlacedText* weather = ValueAfter(pages, "Atmospheric Condition: ");
        ASSERT_TRUE(wind && weather);
        EXPECT_EQ(wind->Text, "NE 10-15mph");
        EXPECT_EQ(weather->Text, "Recent Snow Fall");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoOverlap,
                         ::testing::Values(OverlapCase{"Model6915pCi", "6915", 1},
                                           OverlapCase{"Model6915Bq", "6915", 0},
                                           OverlapCase{"Model6916pCi", "6916", 1},
                                           OverlapCase{"Model6916Bq", "6916", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ReportFlow, AnIntervalOfUnknownLengthEndsThePaintingWithAConversionError) {
    ShownTestSpec spec;
    spec.Interval = 99;
    ShowTest(spec);
    EXPECT_THROW(PaintPages(W, H), EConvertError);
}

}  // namespace
