// The test chart on the report's page: its sensor lines and their legend samples are dashed at
// the length they have on the screen, whatever the scale the page gives the chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "report_fixture.h"

// The chart drawn at its screen size (report_chart_screen.cpp).
TBitmap* ChartAsOnScreen();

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

}  // namespace
