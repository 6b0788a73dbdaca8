// Progress bar: percent from parts, the reset by a new total, orientation from the bounds, the
// bar style's side effects and the drawn bar.
#include <utility>

#include "UiProgressBar.h"
#include "form_fixture.h"

namespace {

class ProgressBarTest : public FormTest {};

TEST_F(ProgressBarTest, PercentFollowsThePartsDone) {
    auto* bar = Add<TUiProgressBar>(10, 10, 200, 24);
    std::vector<int> changes;
    bar->OnChange = [&](TObject*, int percent) { changes.push_back(percent); };
    bar->SetTotalParts(3);
    const struct {
        unsigned parts, stored, percent;
    } cases[] = {{1, 1, 33}, {2, 2, 67}, {5, 3, 100}};
    for (const auto& c : cases) {
        bar->SetPartsComplete(c.parts);
        EXPECT_EQ(bar->PartsComplete(), c.stored);
        EXPECT_EQ(bar->Percent(), c.percent);
    }
    bar->SetTotalParts(8);
    EXPECT_EQ(bar->PartsComplete(), 0u);
    EXPECT_EQ(bar->Percent(), 0);
    bar->IncParts(3);
    bar->IncPartsByOne();
    EXPECT_EQ(bar->Percent(), 50);
    // Halves go to the even neighbour: 12.5 gives 12 and 62.5 gives 62, not 13 and 63.
    for (const auto& c : {std::pair<unsigned, int>{1, 12}, {5, 62}}) {
        bar->SetPartsComplete(c.first);
        EXPECT_EQ(bar->Percent(), c.second) << c.first << " of 8";
    }
    EXPECT_EQ(changes, (std::vector<int>{33, 67, 100, 0, 38, 50, 12, 62}));
    bar->SetPercent(150);
    EXPECT_EQ(bar->Percent(), 150) << "the percent is not limited";
}

// A step too large to add stops at the total: it does not wrap round to fewer parts done.
TEST_F(ProgressBarTest, AStepPastTheLargestCountCompletesTheBar) {
    auto* bar = Add<TUiProgressBar>(10, 10, 200, 24);
    bar->SetTotalParts(10);
    bar->SetPartsComplete(5);
    bar->IncParts(UINT32_MAX);
    EXPECT_EQ(bar->PartsComplete(), 10u);
    EXPECT_EQ(bar->Percent(), 100);
}

TEST_F(ProgressBarTest, ShapeAndStyleSettings) {
    auto* bar = Add<TUiProgressBar>(10, 10, 200, 24);
    EXPECT_EQ(bar->Orientation(), orHorizontal);
    bar->SetBounds(10, 10, 20, 100);
    EXPECT_EQ(bar->Orientation(), orVertical);
    bar->SetBarStyle(bsLED);
    EXPECT_FALSE(bar->ShowPercent());
    EXPECT_EQ(bar->InteriorOffset(), 1);
    bar->SetBarStyle(bsGradient);
    EXPECT_TRUE(bar->ShowPercent());
    EXPECT_EQ(bar->InteriorOffset(), 0);
    bar->SetBarColor(clRed);
    EXPECT_EQ(bar->Font()->Color(), clRed);
}

// A segment count outside 1..100 is brought to the nearer bound: no LED bar without segments,
// and the bar looks as one set to that bound.
TEST_F(ProgressBarTest, SegmentCountStaysInItsRange) {
    auto ledBar = [this](int top) {
        auto* bar = Add<TUiProgressBar>(10, top, 200, 24);
        bar->SetThemeAware(false);
        bar->SetBarStyle(bsLED);
        bar->SetBarColor(clBlue);
        bar->SetBackColor(clYellow);
        bar->SetPercent(50);
        return bar;
    };
    TUiProgressBar* bar = ledBar(10);
    TUiProgressBar* reference = ledBar(50);
    const struct {
        int count, stored;
    } cases[] = {{0, 1}, {-5, 1}, {101, 100}, {100, 100}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        bar->SetNumSegments(c.count);
        EXPECT_EQ(bar->NumSegments(), c.stored) << c.count;
        reference->SetNumSegments(c.stored);
        Snapshot shot(form);
        int differing = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 200; ++x)
                differing += shot.At(10 + x, 10 + y) != shot.At(10 + x, 50 + y);
        EXPECT_EQ(differing, 0) << c.count;
    }
}

TEST_F(ProgressBarTest, HalfABarIsDrawnInBarColour) {
    auto* bar = Add<TUiProgressBar>(10, 10, 200, 24);
    bar->SetThemeAware(false);
    bar->SetShowPercent(false);
    bar->SetBarColor(clBlue);
    bar->SetBackColor(clYellow);
    bar->SetPercent(50);
    Snapshot shot(form);
    EXPECT_EQ(shot.At(40, 22), ColorToRGB(clBlue));
    EXPECT_EQ(shot.At(180, 22), ColorToRGB(clYellow));
    EXPECT_EQ(shot.At(10, 10), ColorToRGB(clBtnShadow)) << "the lowered outer border";
}

}  // namespace
