// No text drawn over another on the test chart, on the screen and on the report's first page
// as the preview paints it for each paper the printer may hold: the ink of every text is
// measured on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PreviewDialog.h"
#include "UiPageControl.h"
#include "cl_hooks.h"
#include "cl_printer.h"
#include "report_fixture.h"
#include "text_ink.h"

namespace {

// A 6916 test of two days whose radon swings between 1.6 and 4.8 pCi/l, the sensors' averages
// as a retrieval leaves them: the left axis ends a little above 5, so that its end labels ("0"
// and "5") are narrower than those between them ("4.8").
void ShowSwingingTest(uint32_t units) {
    ShownTestSpec spec;
    spec.Model = "6916";
    spec.Count = 49;
    spec.Units = units;
    ShowTest(spec);
    TRadon& r = *Monitor;
    r.CF1 = 2.7f;
    r.CF2 = 2.9f;
    for (int i = 1; i < spec.Count; ++i) {
        const double c = 3.2 + 1.62 * std::sin(i * 3.14159265358979 / 12);
        TMeasurement& m = r.Measurements[i];
        m.Alpha0Counts = static_cast<uint16_t>(std::lround(c * r.CF1));
        m.Alpha1Counts = static_cast<uint16_t>(std::lround(c * r.CF2));
        m.Temperature = 21;
        m.Humidity = 46;
    }
    frmPreferences->ActionLevel = units ? 4 : 148;
    FeedShownTest();
    TRadonMainForm& form = *RadonMainForm;
    form.AvgTemperature = 70;
    form.AvgPressure = 30;
    form.AvgHumidity = 46;
}

std::string Listed(const std::vector<TTextInk>& inks) {
    std::string list;
    for (const TTextInk& ink : inks)
        list += "  \"" + ink.Text + "\" " + std::to_string(ink.Box.Left) + "," +
                std::to_string(ink.Box.Top) + "-" + std::to_string(ink.Box.Right) + "," +
                std::to_string(ink.Box.Bottom) + "\n";
    return list;
}

void ExpectNoTextOverAnother(const std::vector<TTextInk>& inks) {
    const std::vector<std::string> overlaps = OverlappingTexts(inks);
    for (const std::string& overlap : overlaps) ADD_FAILURE() << overlap;
    if (!overlaps.empty()) ADD_FAILURE() << "the texts:\n" << Listed(inks);
}

bool Drawn(const std::vector<TTextInk>& inks, const std::string& text) {
    for (const TTextInk& ink : inks)
        if (ink.Text == text) return true;
    return false;
}

// The texts of the report's first page as the preview paints it.
std::vector<TTextInk> FirstPreviewPageTexts() {
    TRadonMainForm& form = *RadonMainForm;
    frmPrintPreview->SetupPreviewTarget(form.ReportTarget);
    TTextInkRecorder recorder;
    size_t firstPageEnd = 0;
    const std::function<void()> addPage = form.ReportTarget.NewPage;
    form.ReportTarget.NewPage = [&] {
        if (firstPageEnd == 0) firstPageEnd = recorder.Inks().size();
        addPage();
    };
    form.ReportScale = form.ReportScaleDown = 1.0;
    form.PaintReport();
    frmPrintPreview->AddLastPage();
    return {recorder.Inks().begin(), recorder.Inks().begin() + firstPageEnd};
}

const char* UnitsName(uint32_t units) { return units ? "pCi/l" : "Bq/m3"; }

class ReportTextLayout : public ::testing::TestWithParam<Paper> {
protected:
    void SetUp() override {
        DefaultReportPreferences();
        InstallPrinter(GetParam());
    }
    void TearDown() override { InstallPrinter({"Letter", 8.5, 11}); }
};

TEST_P(ReportTextLayout, NoTextOfTheFirstPageLiesOverAnother) {
    for (uint32_t units : {1u, 0u}) {
        SCOPED_TRACE(UnitsName(units));
        ShowSwingingTest(units);
        const std::vector<TTextInk> inks = FirstPreviewPageTexts();
        ASSERT_TRUE(Drawn(inks, "Radon") && Drawn(inks, "Action") && Drawn(inks, "Avg Humd: 46 %"))
            << Listed(inks);
        ExpectNoTextOverAnother(inks);
    }
}

INSTANTIATE_TEST_SUITE_P(Papers, ReportTextLayout,
                         ::testing::Values(Paper{"Letter", 8.5, 11}, Paper{"Legal", 8.5, 14},
                                           Paper{"A4", 8.27, 11.69},
                                           Paper{"Executive", 7.25, 10.5}),
                         [](const auto& info) { return std::string(info.param.Name); });

// On A5 the report's lines lie closer than a text's cell is high: no line may wipe out the
// lowest ink of the one above it (its descenders), as a filled cell would.
TEST(ReportTextInk, EveryTextOfTheFirstPageKeepsItsLowestInkOnA5) {
    DefaultReportPreferences();
    InstallPrinter({"A5", 5.83, 8.27});
    ShowSwingingTest(1);
    const std::vector<TTextInk> inks = FirstPreviewPageTexts();
    const std::vector<std::string> page = PixelRows(frmPrintPreview->Pages.at(0).get());
    ASSERT_TRUE(Drawn(inks, "Inspection Company")) << Listed(inks);
    for (const TTextInk& ink : inks) {
        const auto* row = reinterpret_cast<const uint8_t*>(page.at(ink.Box.Bottom - 1).data());
        bool inked = false;
        for (int x = ink.Box.Left; x < ink.Box.Right && !inked; ++x)
            inked = row[3 * x] + row[3 * x + 1] + row[3 * x + 2] < 3 * 250;
        EXPECT_TRUE(inked) << "\"" << ink.Text << "\" lost its lowest row of ink, at y "
                           << ink.Box.Bottom - 1;
    }
    InstallPrinter({"Letter", 8.5, 11});
}

TEST(ChartTextLayout, NoTextOfTheChartOnTheScreenLiesOverAnother) {
    DefaultReportPreferences();
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.ChartSheet);
    for (uint32_t units : {1u, 0u}) {
        SCOPED_TRACE(UnitsName(units));
        ShowSwingingTest(units);
        TTextInkRecorder recorder;
        form.RedrawChart();
        ASSERT_TRUE(Drawn(recorder.Inks(), "Radon") && Drawn(recorder.Inks(), "Action"))
            << Listed(recorder.Inks());
        ExpectNoTextOverAnother(recorder.Inks());
    }
    form.UiPageControl1->SetActivePage(form.InspectionSheet);
}

// Averages of 10,000 or more are written in E-notation, wider than their share of the legend:
// the summary row's texts still keep apart, on the screen and on the report's first page.
TEST(ChartTextLayout, LargeAveragesInTheSummaryRowLieOverNoOtherText) {
    DefaultReportPreferences();
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.ChartSheet);
    ShowSwingingTest(1);
    form.OverallAverage = 123456.0;
    form.AvgTemperature = -123456789.0;
    form.AvgPressure = 987654321.0;
    form.AvgHumidity = 12345678.0;
    {
        TTextInkRecorder recorder;
        form.RedrawChart();
        ASSERT_TRUE(Drawn(recorder.Inks(), "Motion Detected") ||
                    Drawn(recorder.Inks(), "No Motion Detected"))
            << Listed(recorder.Inks());
        ExpectNoTextOverAnother(recorder.Inks());
    }
    form.UiPageControl1->SetActivePage(form.InspectionSheet);
    InstallPrinter({"Letter", 8.5, 11});
    ExpectNoTextOverAnother(FirstPreviewPageTexts());
}

// A long first text moves only the text it would run into: the sensor averages' ink lies where
// it lies beside a short overall average.
TEST(ChartTextLayout, ALongAverageMovesOnlyTheTextItWouldRunInto) {
    DefaultReportPreferences();
    TRadonMainForm& form = *RadonMainForm;
    form.UiPageControl1->SetActivePage(form.ChartSheet);
    ShowSwingingTest(1);
    const auto inksWith = [&](double overall) {
        form.OverallAverage = overall;
        TTextInkRecorder recorder;
        form.RedrawChart();
        return recorder.Inks();
    };
    const auto boxOf = [](const std::vector<TTextInk>& inks, const char* part) {
        for (const TTextInk& ink : inks)
            if (ink.Text.find(part) != std::string::npos) return ink.Box;
        ADD_FAILURE() << part << " not drawn";
        return TRect();
    };
    const std::vector<TTextInk> shortRow = inksWith(3.25), longRow = inksWith(-1.23456789e250);
    const TRect overall = boxOf(longRow, "Overall Avg: ");
    const TRect motion = boxOf(longRow, "Motion Detected");
    EXPECT_GT(motion.Left, boxOf(shortRow, "Motion Detected").Left) << Listed(longRow);
    EXPECT_GT(motion.Left, overall.Right);
    for (const char* prefix : {"Avg Temp: ", "Avg Press: ", "Avg Humd: "}) {
        SCOPED_TRACE(prefix);
        EXPECT_GT(boxOf(longRow, prefix).Left, motion.Right);
        EXPECT_EQ(boxOf(longRow, prefix).Left, boxOf(shortRow, prefix).Left) << Listed(longRow);
    }
    form.UiPageControl1->SetActivePage(form.InspectionSheet);
}

}  // namespace
