// Bar series layout (sizes, margins, side-by-side and stacked places), drawing into a bitmap,
// click tests, and the line-point and bar-join series.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "BarSeries.h"
#include "ChartRegistry.h"
#include "MyPoint.h"
#include "PlotMarks.h"
#include "chart_fixture.h"

namespace {

class BarSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawn.chart->Legend()->SetVisible(false);
        drawn.chart->Title()->SetVisible(false);
    }
    template <class T = TBarSeries>
    T* Add(std::initializer_list<double> values, TColor color = clRed) {
        auto* series = new T(drawn.owner);
        for (double v : values) series->Add(v);
        series->SetSeriesColor(color);
        series->Marks()->SetVisible(false);
        drawn.chart->AddSeries(series);
        return series;
    }
    COLORREF Pixel(int x, int y) { return GetPixel(drawn.bitmap->Canvas()->Handle(), x, y); }
    TChartAxis* Bottom() { return drawn.chart->BottomAxis; }
    TChartAxis* Left() { return drawn.chart->LeftAxis; }

    BitmapChart drawn{400, 300};
};

TEST_F(BarSeriesTest, SideBySideBarsShareTheSlotOfA600PixelAxis) {
    TBarSeries* first = Add({1, 2, 3, 4, 5});
    TBarSeries* second = Add({5, 4, 3, 2, 1});
    drawn.Render();
    EXPECT_EQ(first->MaxBarPoints(), 6);
    EXPECT_EQ(first->BarCount(), 2);
    EXPECT_EQ(first->OrderPosition(), 1);
    EXPECT_EQ(second->OrderPosition(), 2);
    Bottom()->AxisPixels = 600;
    int left = 0, right = 0;
    first->CalcHorizMargins(left, right);
    EXPECT_EQ(first->BarSize(), 36);  // round(70) div 2 = 35, odd, so 36
    EXPECT_EQ(left, 72);
    EXPECT_EQ(right, 72);
    second->CalcHorizMargins(left, right);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(first->CalcXPos(i), Bottom()->CalcPosValue(i) - 36);
        EXPECT_EQ(second->CalcXPos(i), Bottom()->CalcPosValue(i));
    }
}

// The arrangement is the chart's: a bar series that joins takes it with its drawing of every
// point for self-stacked bars, and setting it, changed or not, gives it to every bar series.
TEST_F(BarSeriesTest, TheArrangementAndItsClippingReachEveryBarSeries) {
    TBarSeries* first = Add({1, 1, 1}, clBlue);
    first->SetMultiBar(mbSelfStack);
    EXPECT_FALSE(first->ClipToVisibleRange);
    TBarSeries* joined = Add({1, 1, 1, 1, 1});
    EXPECT_EQ(joined->MultiBar(), mbSelfStack);
    EXPECT_FALSE(joined->ClipToVisibleRange);
    drawn.Render();
    // The top of the joined series' stack, beyond its place on the axis, is drawn.
    const int x = joined->CalcXPos(4) + joined->BarSize() / 2;
    const int y = (joined->CalcYPos(4) + joined->GetOriginPos(4)) / 2;
    EXPECT_EQ(Pixel(x, y), RGB(255, 0, 0));

    joined->SetMultiBar(mbSelfStack);
    EXPECT_FALSE(joined->ClipToVisibleRange);
    // A series given another arrangement by a copy gets the chart's again from an unchanged set.
    auto* model = new TBarSeries(drawn.owner);
    model->SetMultiBar(mbStacked);
    model->SetSideMargins(false);
    joined->Assign(model);
    ASSERT_EQ(joined->MultiBar(), mbStacked);
    first->SetMultiBar(mbSelfStack);
    EXPECT_EQ(joined->MultiBar(), mbSelfStack);
    EXPECT_TRUE(joined->SideMargins());
    first->SetSideMargins(true);
    EXPECT_TRUE(joined->SideMargins());
    first->SetMultiBar(mbSide);
    EXPECT_TRUE(first->ClipToVisibleRange);
    EXPECT_TRUE(joined->ClipToVisibleRange);
}

// A lone bar series given another arrangement or margins repaints, as one among others does.
TEST_F(BarSeriesTest, ANewArrangementOrMarginRepaintsALoneSeries) {
    TBarSeries* bars = Add({1, 2, 3});
    const struct {
        const char* name;
        std::function<void()> set;
    } changes[] = {{"side margins off", [bars] { bars->SetSideMargins(false); }},
                   {"stacked", [bars] { bars->SetMultiBar(mbStacked); }}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        drawn.chart->invalidations = 0;
        change.set();
        EXPECT_GT(drawn.chart->invalidations, 0);
        drawn.chart->invalidations = 0;
        change.set();
        EXPECT_EQ(drawn.chart->invalidations, 0) << "the same value again changes nothing";
    }
}

TEST_F(BarSeriesTest, MaximumBarPointsGrowsOnlyForALargerSeries) {
    TBarSeries* first = Add({1, 2, 3, 4, 5});
    Add({1, 2, 3, 4, 5, 6});
    drawn.Render();
    EXPECT_EQ(first->MaxBarPoints(), 6);
}

TEST_F(BarSeriesTest, WithoutCountedBarsTheSizeIsZero) {
    TBarSeries* bars = Add({1, 2});
    int left = -1, right = -1;
    bars->CalcHorizMargins(left, right);  // before any drawing counted the bars
    EXPECT_EQ(bars->BarSize(), 0);
    EXPECT_EQ(left, 0);
    bars->SetActive(false);
    drawn.Render();
    bars->CalcHorizMargins(left, right);
    EXPECT_EQ(bars->BarSize(), 0);
}

// With AutoBarSize the slot is the axis' pixels over its range plus 2; a range reversed by 2 or
// more has no slot and no bar size.
TEST_F(BarSeriesTest, AutoBarSizeOfAReversedRangeIsZero) {
    TBarSeries* bars = Add({1, 2, 3});
    bars->SetAutoBarSize(true);
    drawn.Render();
    Bottom()->SetAutomatic(false);
    const struct {
        double min, max;
        int size;
    } rows[] = {{0, 4, 70}, {10, 8, 0}, {10, 2, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.max);
        Bottom()->InternalSetMinimum(row.min);
        Bottom()->InternalSetMaximum(row.max);
        Bottom()->AxisPixels = 600;
        int left = 0, right = 0;
        bars->CalcHorizMargins(left, right);
        EXPECT_EQ(bars->BarSize(), row.size);
    }
}

TEST_F(BarSeriesTest, NegativeValuesStackOnlyOnNegativeOnes) {
    TBarSeries* up = Add({3});
    TBarSeries* down = Add({-2}, clBlue);
    up->SetMultiBar(mbStacked);
    EXPECT_EQ(down->MultiBar(), mbStacked);
    drawn.Render();
    EXPECT_EQ(down->PointOrigin(0, false), 0);
    EXPECT_EQ(down->GetOriginPos(0), Left()->CalcPosValue(0));
    EXPECT_EQ(down->CalcYPos(0), Left()->CalcPosValue(-2));
    EXPECT_EQ(up->CalcYPos(0), Left()->CalcPosValue(3));
}

// A bar type of its own: no mark room across the callout unless it says so, and a stack
// origin of its own that its bars start from.
class RaisedBars : public TBarSeries {
public:
    using TBarSeries::TBarSeries;
    double PointOrigin(int, bool) override { return 5; }
};

class PlainBars : public TCustomBarSeries {
public:
    using TCustomBarSeries::TCustomBarSeries;
};

TEST_F(BarSeriesTest, ABarTypeMayGiveItsMarkRoomAndStackOrigin) {
    PlainBars* plain = Add<PlainBars>({3});
    EXPECT_EQ(plain->InternalCalcMarkLength(0), 0);
    plain->SetActive(false);
    RaisedBars* raised = Add<RaisedBars>({2});
    raised->SetMultiBar(mbStacked);
    int fontHeight = 0, markRoom = 0;
    drawn.chart->OnAfterDraw = [&](TObject*) {
        fontHeight = drawn.chart->InternalCanvas->FontHeight();
        markRoom = raised->InternalCalcMarkLength(0);
    };
    drawn.Render();
    EXPECT_EQ(raised->CalcYPos(0), Left()->CalcPosValue(7));
    EXPECT_EQ(raised->GetOriginPos(0), Left()->CalcPosValue(5));
    EXPECT_EQ(markRoom, fontHeight) << "vertical bars: the font height";
}

// Only the active bars of a stack group stack on each other.
TEST_F(BarSeriesTest, StacksTakeTheActiveBarsOfTheirOwnGroup) {
    TBarSeries* first = Add({3});
    TBarSeries* other = Add({4});
    TBarSeries* hidden = Add({6});
    TBarSeries* last = Add({5});
    first->SetMultiBar(mbStacked);
    other->SetStackGroup(1);
    hidden->SetActive(false);
    const struct {
        TBarSeries* series;
        double below, whole, top;
    } cases[] = {{first, 0, 8, 3}, {other, 0, 4, 4}, {last, 3, 8, 8}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.series->PointOrigin(0, false), c.below);
        EXPECT_DOUBLE_EQ(c.series->PointOrigin(0, true), c.whole);
        EXPECT_DOUBLE_EQ(c.series->MaxMandatoryValue(0), c.top);
    }
}

TEST_F(BarSeriesTest, StackedToHundredWithAZeroTotalSitsAtPixelZero) {
    TBarSeries* a = Add({0, 1});
    Add({0, 3});
    a->SetMultiBar(mbStacked100);
    drawn.Render();
    EXPECT_EQ(a->CalcYPos(0), 0);
    EXPECT_EQ(a->GetOriginPos(0), 0);
    EXPECT_EQ(a->CalcYPos(1), Left()->CalcPosValue(25));
}

TEST_F(BarSeriesTest, FullWidthBarsTouchTheirNeighbours) {
    TBarSeries* bars = Add({1, 2, 3});
    bars->SetBarWidthPercent(100);
    drawn.Render();
    for (int i = 0; i < 2; ++i) {
        bars->CalcBarBounds(i);
        EXPECT_EQ(bars->BarBounds().Right, bars->CalcXPos(i + 1));
    }
    bars->CalcBarBounds(2);
    EXPECT_EQ(bars->BarBounds().Right - bars->BarBounds().Left, bars->BarSize() + 1);
}

// A bar rectangle with no width or no height is a line, and one thinner than the outline pen
// an outline: both in the brush's colour, the bar's, instead of the black pen's.
TEST_F(BarSeriesTest, ABarTooThinToFillIsDrawnInItsColour) {
    TBarSeries* bars = Add({1});
    bars->SetActive(false);
    bars->BarPen()->SetColor(clBlack);
    bars->BarPen()->SetWidth(3);
    const struct {
        TRect rect;
        TPoint inside;
    } cases[] = {
        {{100, 50, 100, 150}, {100, 100}},
        {{100, 100, 200, 100}, {150, 100}},
        {{100, 50, 102, 150}, {101, 100}},
    };
    for (const auto& c : cases) {
        drawn.chart->OnAfterDraw = [&](TObject*) {
            bars->SetPenBrushBar(clBlue);
            bars->BarRectangle(clBlue, c.rect.Left, c.rect.Top, c.rect.Right, c.rect.Bottom);
        };
        drawn.Render();
        EXPECT_EQ(Pixel(c.inside.X, c.inside.Y), RGB(0, 0, 255)) << c.inside.X;
    }
}

TEST_F(BarSeriesTest, BarsAreFilledAndANullPointLeavesAGap) {
    TBarSeries* bars = Add({4, 4, 4});
    bars->SetNull(1);
    drawn.Render();
    const int y = Left()->CalcPosValue(2) + 2;
    for (int i = 0; i < 3; ++i) {
        const int x = Bottom()->CalcPosValue(i) + 3;
        EXPECT_EQ(Pixel(x, y), i == 1 ? RGB(255, 255, 255) : RGB(255, 0, 0)) << i;
    }
}

TEST_F(BarSeriesTest, HorizontalBarsRunFromTheOriginAlongX) {
    auto* bars = Add<THorizBarSeries>({2, 4});
    drawn.Render();
    const int y = Left()->CalcPosValue(1) + 2;
    EXPECT_EQ(Pixel(Bottom()->CalcPosValue(3.3), y), RGB(255, 0, 0));
    const int y0 = Left()->CalcPosValue(0) + 2;
    EXPECT_EQ(Pixel(Bottom()->CalcPosValue(1.3), y0), RGB(255, 0, 0));
    int lastRed = -1;
    for (int x = 0; x < 400; ++x)
        if (Pixel(x, y0) == RGB(255, 0, 0)) lastRed = x;
    EXPECT_EQ(lastRed, bars->CalcXPos(0) - 2);  // the outline takes the last column
    EXPECT_GT(bars->BarSize(), 0);
}

TEST_F(BarSeriesTest, HorizontalBarMarksStandBesideTheBarEnd) {
    auto* bars = Add<THorizBarSeries>({});
    bars->AddBar(4, "a rather long mark", clRed);
    bars->AddBar(-3, "left", clRed);
    bars->Marks()->SetStyle(smsLabel);
    bars->Marks()->SetVisible(true);
    int widest = 0, length = 0;
    drawn.chart->OnAfterDraw = [&](TObject*) {
        widest = bars->MaxMarkWidth();
        length = bars->CalcMarkLength(-1);
    };
    drawn.Render();
    TMarksCallout* callout = bars->Marks()->GetCallout();
    const int gap = callout->Length() + callout->Distance();
    // The margins make room for the widest mark, not for the font height.
    ASSERT_GT(widest, 40);
    EXPECT_EQ(length, widest + callout->Length() + 2 * bars->Marks()->Pen()->Width());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TSeriesMarkPosition* mark = bars->Marks()->Positions().Get(i);
        ASSERT_NE(mark, nullptr);
        const int end = bars->CalcXPos(i);
        const int middle = bars->CalcYPos(i) + bars->BarSize() / 2;
        const TRect box = mark->Bounds();
        EXPECT_LE(std::abs((box.Top + box.Bottom) / 2 - middle), 1);
        EXPECT_EQ(mark->MarkPoint.Y, middle);
        if (i == 0) {
            EXPECT_EQ(mark->MarkPoint.X, end + gap);
            EXPECT_GE(box.Left, end + gap - 1);
        } else {  // a bar growing leftwards has its mark on its left
            EXPECT_EQ(mark->MarkPoint.X, end - gap - mark->BoxWidth);
            EXPECT_LE(box.Right, end - gap + 1);
        }
    }
}

TEST_F(BarSeriesTest, ClicksHitTheBarShape) {
    TBarSeries* bars = Add({4, 8});
    drawn.Render();
    const int x1 = Bottom()->CalcPosValue(1);
    EXPECT_EQ(bars->Clicked(x1, Left()->CalcPosValue(7)), 1);
    EXPECT_EQ(bars->Clicked(x1, Left()->CalcPosValue(8.5)), -1);
    EXPECT_EQ(bars->Clicked(Bottom()->CalcPosValue(0), Left()->CalcPosValue(5)), -1);
    bars->SetBarStyle(bsPyramid);
    // Near the top, only the middle of a pyramid is inside.
    EXPECT_EQ(bars->Clicked(x1, Left()->CalcPosValue(7.5)), 1);
    EXPECT_EQ(bars->Clicked(bars->CalcXPos(1) + 1, Left()->CalcPosValue(7.5)), -1);
}

TEST_F(BarSeriesTest, OnePointPerPageShowsTheCurrentPageBar) {
    TBarSeries* bars = Add({1, 2, 3});
    drawn.chart->SetMaxPointsPerPage(1);
    drawn.chart->SetPage(2);
    drawn.Render();
    EXPECT_EQ(bars->FirstValueIndex, 1);
    EXPECT_EQ(bars->LastValueIndex, 1);
}

TEST_F(BarSeriesTest, RelativeGradientOfEqualValuesTakesTheBarColour) {
    TBarSeries* bars = Add({0, 0}, clBlue);
    bars->SetBarStyle(bsRectGradient);
    bars->Gradient()->SetRelative(true);
    bars->Gradient()->SetDirection(gdTopBottom);
    drawn.Render();  // must not divide by zero
    Add({5, 5});
    bars->SetYOrigin(5);
    drawn.Render();
    EXPECT_EQ(bars->Gradient()->EndColor(), clBlue);
}

TEST_F(BarSeriesTest, BarJoinLinksTheTopsOfNeighbouringBars) {
    auto* bars = Add<TBarJoinSeries>({3, 3, 4}, clRed);
    bars->JoinPen()->SetColor(clBlue);
    drawn.Render();
    bars->CalcBarBounds(0);
    const TRect first = bars->BarBounds();
    bars->CalcBarBounds(1);
    const int gapMiddle = (first.Right + bars->BarBounds().Left) / 2;
    EXPECT_EQ(Pixel(gapMiddle, first.Top), RGB(0, 0, 255));

    BitmapChart single{400, 300};
    auto* one = new TBarJoinSeries(single.owner);
    one->Add(4);
    one->JoinPen()->SetColor(clBlue);
    single.chart->AddSeries(one);
    single.Render();
    int blue = 0;
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 300; y += 3)
            blue += GetPixel(single.bitmap->Canvas()->Handle(), x, y) == RGB(0, 0, 255);
    EXPECT_EQ(blue, 0);
}

// A point gets drop lines to both axes; a null point has no symbol, and no lines point at it
// either.
TEST_F(BarSeriesTest, LinePointDrawsDropLinesToBothAxesButNotForANullPoint) {
    for (bool null : {false, true}) {
        SCOPED_TRACE(null);
        auto* points = Add<TMyPointSeries>({});
        if (null)
            points->AddNullXY(2, 5);
        else
            points->AddXY(2, 5);
        points->AddXY(0, 0);
        points->AddXY(4, 10);
        drawn.Render();
        const int x = Bottom()->CalcPosValue(2), y = Left()->CalcPosValue(5);
        const int axisX = Left()->AxisLinePos, axisY = Bottom()->AxisLinePos;
        EXPECT_EQ(Pixel((axisX + x) / 2 - 10, y) == RGB(255, 0, 0), !null);
        EXPECT_EQ(Pixel(x, (y + axisY) / 2 + 10) == RGB(255, 0, 0), !null);
        TObject::Free(points);
    }
}

TEST(MyPointRegistration, BothSeriesAreInTheGallery) {
    ASSERT_NE(PlotSeriesTypes, nullptr);
    EXPECT_NE(PlotSeriesTypes->Find(TMyPointSeries::StaticClass()), nullptr);
    EXPECT_NE(PlotSeriesTypes->Find(TBarJoinSeries::StaticClass()), nullptr);
    EXPECT_EQ(PlotSeriesTypes->Find(TBarSeries::StaticClass()), nullptr);
}

}  // namespace
