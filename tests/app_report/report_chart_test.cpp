// The test chart on the report's page: its sensor lines and their legend samples are dashed at
// the length they have on the screen, whatever the scale the page gives the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PreviewDialog.h"
#include "cl_number.h"
#include "report_fixture.h"
#include "test_pump.h"

// The chart drawn at its screen size (report_chart_screen.cpp).
TBitmap* ChartAsOnScreen();
// The chart engine's switch that prints the chart's panel in its colour (PlotProcs.h, whose
// enumerations clash with the controls' headers that the report's fixture includes).
extern bool PrintPlotPanel;

namespace {

int Median(std::vector<int> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The longest train of dashes of `colour` (runs apart by gaps of less than 12 pixels) along a
// row of a band of the bitmap: how many dashes, the longest and the middle gap.
struct Dashes {
    int count = 0, longest = 0, gap = 0;
};

Dashes DashesOf(TBitmap* bitmap, TColor colour, int top, int bottom) {
    const std::vector<std::string> rows = PixelRows(bitmap);
    Dashes most;
    for (int y = top; y < bottom; ++y) {
        const auto* row = reinterpret_cast<const uint8_t*>(rows[y].data());
        std::vector<int> dashes, gaps;
        auto endTrain = [&] {
            if (static_cast<int>(dashes.size()) > most.count)
                most = {static_cast<int>(dashes.size()),
                        *std::max_element(dashes.begin(), dashes.end()), Median(gaps)};
            dashes.clear();
            gaps.clear();
        };
        int run = 0;
        bool inDash = false;
        for (int x = 0; x <= bitmap->Width(); ++x) {
            const uint8_t* p = row + 3 * x;
            const bool on = x < bitmap->Width() && p[2] == GetRValue(colour) &&
                            p[1] == GetGValue(colour) && p[0] == GetBValue(colour);
            if (on == inDash) {
                ++run;
                continue;
            }
            if (inDash) {
                dashes.push_back(run);
            } else if (!dashes.empty()) {
                if (run >= 12) endTrain();
                else gaps.push_back(run);
            }
            inDash = on;
            run = 1;
        }
        endTrain();
    }
    return most;
}

class ReportChart : public ::testing::Test {
protected:
    void SetUp() override {
        DefaultReportPreferences();
        ShownTestSpec spec;
        spec.Model = "6916";
        spec.Count = 49;
        ShowTest(spec);
        FeedShownTest();
    }
};

// The chart at one and a half times its screen size on a page of the screen's resolution: its
// dashes and gaps keep the lengths they have on the screen, as on a printer they keep them in
// inches.
TEST_F(ReportChart, SensorLinesAndLegendSamplesKeepTheirScreenDashesAtAnyScale) {
    std::unique_ptr<TBitmap> screen(ChartAsOnScreen());
    TBitmap page;
    page.SetPixelFormat(pf24bit);
    page.SetSize(screen->Width() * 3 / 2, screen->Height() * 3 / 2);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, page.Width(), page.Height()));
    RadonMainForm->PrintChart(page.Canvas(), TRect(0, 0, page.Width(), page.Height()));
    const struct {
        const char* what;
        TColor colour;
    } lines[] = {{"temperature (dashes)", clRed}, {"pressure (dash and dot)", clLime},
                 {"humidity (dash and dot)", clBlue}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        // The plot above the legend, then the legend's samples.
        for (const auto& [from, to] : {std::pair{0.05, 0.82}, std::pair{0.88, 1.0}}) {
            SCOPED_TRACE(from < 0.5 ? "line" : "legend sample");
            const Dashes onScreen = DashesOf(screen.get(), line.colour, static_cast<int>(from * screen->Height()),
                                             static_cast<int>(to * screen->Height()));
            const Dashes onPage = DashesOf(&page, line.colour, static_cast<int>(from * page.Height()),
                                           static_cast<int>(to * page.Height()));
            ASSERT_GE(onScreen.count, 2);
            EXPECT_GE(onPage.count, onScreen.count);
            EXPECT_NEAR(onPage.longest, onScreen.longest, 1);
            EXPECT_NEAR(onPage.gap, onScreen.gap, 1);
        }
    }
}

// The chart takes the lower part of the first page: from 5 % to 95 % of the width and down to
// 95 % of the height, its top two lines below the exposure time; a top above 48 % of the page
// moves four lines lower, measured without the letter head. The chart's panel, printed here in
// yellow, shows its rectangle on the preview's page.
TEST_F(ReportChart, TheChartTakesItsRectangleItsTopNeverAbove48PercentOfThePage) {
    ShownTestSpec spec;
    ShowTest(spec);
    FeedShownTest();
    TfrmPrintPreview* preview = frmPrintPreview;
    auto* chart = dynamic_cast<TControl*>(RadonMainForm->FindComponent("RadonChart"));
    ASSERT_TRUE(chart);
    const TColor colour = chart->Color();
    chart->SetColor(clYellow);
    PrintPlotPanel = true;
    for (float inches : {0.0f, 2.0f}) {
        SCOPED_TRACE(inches);
        frmPreferences->LetterHeadSpace = inches;
        preview->SetupPreviewTarget(RadonMainForm->ReportTarget);
        RadonMainForm->ReportScale = RadonMainForm->ReportScaleDown = 1.0;
        RadonMainForm->PaintReport();
        preview->AddLastPage();
        const std::vector<std::string> page = PixelRows(preview->Pages.at(0).get());
        const int height = static_cast<int>(page.size()), width = static_cast<int>(page[0].size() / 3);
        TRecordingCanvas canvas(width, height);
        const TCanvasCall* exposure = PaintPagesOn(canvas, width, height)[0].TextStarting("Exposure Time: ");
        ASSERT_TRUE(exposure);
        const int pitch = height / 60;
        const int letterHead = static_cast<int>(static_cast<int>(height / 11.0) * double(inches));
        const int line = (exposure->Args[1] - letterHead) / pitch + 2;
        const bool moved = static_cast<double>(line * pitch + letterHead) / height < 0.48;
        EXPECT_EQ(moved, inches == 0) << "the case the test means";
        const int top = moved ? (line + 4) * pitch : line * pitch + letterHead;
        const TRect rect(static_cast<int>(0.05 * width), top, static_cast<int>(0.95 * width),
                         static_cast<int>(0.95 * height));
        // The chart lays itself out at its panel's size (no print shrink) and the page's device
        // scales that into the rectangle, each way rounding. The panel's yellow lies between
        // the page pixels onto which its one-pixel frame, the panel's first and last pixels,
        // falls; at the bottom or right edge that may be the rectangle's edge itself, outside
        // it, where the clip takes the frame.
        const int panelWidth = chart->ClientWidth(), panelHeight = chart->ClientHeight();
        const auto frame = [](int pageEdge, int pageSide, int panelSide, int inward) {
            return MulDiv(MulDiv(pageEdge, panelSide, pageSide) + inward, pageSide, panelSide);
        };
        const TRect box = ColourBox(page, clYellow);
        EXPECT_EQ(box.Left, frame(rect.Left, rect.Width(), panelWidth, 0) + 1);
        EXPECT_EQ(box.Top, frame(rect.Top, rect.Height(), panelHeight, 0) + 1);
        EXPECT_EQ(box.Right, frame(rect.Right, rect.Width(), panelWidth, -1));
        EXPECT_EQ(box.Bottom, frame(rect.Bottom, rect.Height(), panelHeight, -1));
    }
    chart->SetColor(colour);
    PrintPlotPanel = false;
    frmPreferences->LetterHeadSpace = 0;
}

// A letter-head space entered by hand is used where it leaves the first page's chart at least
// the height it has without one less what 2 inches take; otherwise it is told and the report
// laid out without it. On a 100-dpi printer's Letter page, painted here, (1076 pixels: lines 17
// apart, 97 pixels an inch) the chart's line, two below the exposure time's line 25, lies at
// 27 x 17 + trunc(97 x space); without a letter head the chart starts four lines lower, at 527,
// so it may start at 527 + 194: up to 262 pixels, 2.71 inches, but not 2.72. The chart's
// panel, printed in yellow, shows its rectangle.
TEST_F(ReportChart, ALetterHeadSpaceIsUsedOnlyWhereItLeavesTheChartItsRoom) {
    auto* chart = dynamic_cast<TControl*>(RadonMainForm->FindComponent("RadonChart"));
    ASSERT_TRUE(chart);
    InstallPrinter({"Letter", 8.5, 11}, 100, 100);
    const int width = Printer()->PageWidth(), height = Printer()->PageHeight();
    EXPECT_EQ(height, 1076);
    const TColor colour = chart->Color();
    chart->SetColor(clYellow);
    PrintPlotPanel = true;
    // The first page: its chart's rectangle and where its title and exposure time lie.
    struct FirstPage {
        TRect Chart;
        int TitleY = -1, ExposureY = -1;
    };
    const auto paint = [&](float inches) {
        frmPreferences->LetterHeadSpace = inches;
        Boxes().clear();
        TRecordingCanvas canvas(width, height);
        TBitmap first;
        first.SetPixelFormat(pf24bit);
        first.SetSize(width, height);
        size_t firstCalls = 0;
        TRadonMainForm& form = *RadonMainForm;
        form.ReportTarget = {width, height, [&] {
                                 if (firstCalls != 0) return;
                                 firstCalls = canvas.Calls().size();
                                 BitBlt(first.Canvas()->Handle(), 0, 0, width, height,
                                        canvas.Handle(), 0, 0, SRCCOPY);
                             },
                             &canvas};
        form.ReportScale = form.ReportScaleDown = 1.0;
        form.PaintReport();
        FirstPage page;
        page.Chart = ColourBox(PixelRows(&first), clYellow);
        for (size_t i = 0; i < firstCalls; ++i) {
            const TCanvasCall& call = canvas.Calls()[i];
            if (call.Name != "TextOut") continue;
            if (call.Text == "Continuous Radon Monitor") page.TitleY = call.Args[1];
            if (call.Text == "Exposure Time: ") page.ExposureY = call.Args[1];
        }
        return page;
    };
    const FirstPage bare = paint(0);
    EXPECT_EQ(bare.Chart.Top - 1, 527);
    EXPECT_EQ(bare.ExposureY, 25 * 17) << "the case the test means";
    // A refused space is named by the digits it was entered with, never by the noise of its
    // 32-bit float's double (2.72000002861023).
    const struct {
        float inches;
        bool used;
        const char* named;
    } spaces[] = {{1.0f, true, ""},       {2.0f, true, ""},       {2.71f, true, ""},
                  {2.72f, false, "2.72"}, {6.6f, false, "6.6"}, {6.25f, false, "6.25"},
                  {1e30f, false, "1E30"}};
    for (const auto& [inches, used, named] : spaces) {
        SCOPED_TRACE(inches);
        const FirstPage painted = paint(inches);
        const int letterHead = used ? static_cast<int>(97 * static_cast<double>(inches)) : 0;
        EXPECT_EQ(painted.TitleY, 17 + letterHead);
        if (used) {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_EQ(painted.Chart.Top - 1, 27 * 17 + letterHead);
            EXPECT_GE(painted.Chart.Height(), bare.Chart.Height() - 194);
            continue;
        }
        EXPECT_EQ(painted.Chart, bare.Chart);
        EXPECT_EQ(frmPreferences->LetterHeadSpace, inches) << "kept as entered";
        EXPECT_EQ(Boxes().size(), 1u);
        if (Boxes().size() != 1u) continue;
        EXPECT_EQ(Boxes()[0].text, AnsiString("The letter head space of ") + named +
                                       " inches cannot be used:\nIt would leave the chart on "
                                       "the first page too little room.\nThe report is printed "
                                       "without it.");
    }
    chart->SetColor(colour);
    PrintPlotPanel = false;
    frmPreferences->LetterHeadSpace = 0;
    InstallPrinter({"Letter", 8.5, 11});
}

}  // namespace
