// The series types' gallery sub-styles and thumbnails, the horizontal line series' marks and
// copying a series with its function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AreaSeries.h"
#include "BarSeries.h"
#include "ChartRegistry.h"
#include "FastLineSeries.h"
#include "PlotMarks.h"
#include "PlotSources.h"
#include "chart_fixture.h"

namespace {

// Names are collected in the order CreateSubGallery reports them. A name's position in the vector
// is the index the tests pass to SetSubGallery.
std::vector<std::string> SubGalleryNames(const TChartSeries* series) {
    std::vector<std::string> names;
    series->CreateSubGallery([&](const AnsiString& name) { names.push_back(name.str()); });
    return names;
}

template <class T>
T* AddTo(BitmapChart& drawn) {
    auto* series = new T(drawn.owner);
    // Each series gets a fresh name from GetNewSeriesName on the shared owner before it joins the
    // chart.
    series->SetName(GetNewSeriesName(drawn.owner));
    drawn.chart->AddSeries(series);
    return series;
}

TEST(SubGallery, EachSeriesTypeOffersItsSubStylesInIndexOrder) {
    BitmapChart drawn;
    using Names = std::vector<std::string>;
    EXPECT_EQ(SubGalleryNames(AddTo<TLineSeries>(drawn)),
              (Names{"Normal", "Stairs", "Points", "Height", "Hollow", "Colors", "Marks",
                     "No Border", "Outline"}));
    // The horizontal line series offers exactly the line series' list.
    EXPECT_EQ(SubGalleryNames(AddTo<THorizLineSeries>(drawn)),
              SubGalleryNames(AddTo<TLineSeries>(drawn)));
    EXPECT_EQ(SubGalleryNames(AddTo<TPointSeries>(drawn)),
              (Names{"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient", "Point 2D",
                     "Triangle", "Star", "Circle", "Down Tri.", "Cross", "Diamond"}));
    EXPECT_EQ(SubGalleryNames(AddTo<TAreaSeries>(drawn)),
              (Names{"Normal", "Stairs", "Marks", "Colors", "Hollow", "No Lines", "Stack",
                     "Stack 100%", "Points", "Gradient"}));
    EXPECT_EQ(SubGalleryNames(AddTo<TFastLineSeries>(drawn)),
              (Names{"Normal", "Marks", "Dotted", "Stairs"}));
    EXPECT_EQ(SubGalleryNames(AddTo<TBarSeries>(drawn)),
              (Names{"Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid", "Gradient",
                     "Stack", "Stack 100%", "Self Stacked", "Sides", "Side All"}));
}

// A point series type that offers no extra symbol styles.
class PlainPointSeries : public TPointSeries {
public:
    using TPointSeries::TPointSeries;
    // With extras off, the point list ends after "Gradient" with six entries, which the next test
    // checks.
    bool CanDoExtra() const override { return false; }
};

TEST(SubGallery, APointSeriesTypeWithoutExtrasStopsAtTheGradient) {
    BitmapChart drawn;
    EXPECT_EQ(SubGalleryNames(AddTo<PlainPointSeries>(drawn)),
              (std::vector<std::string>{"Normal", "Colors", "Marks", "Hollow", "No Border",
                                        "Gradient"}));
}

// One sub-style applied to a fresh series of the type, and what it must have changed.
template <class T>
struct SubStyleCase {
    // index is the value passed to SetSubGallery. applied reports whether that style's setting is
    // in place.
    int index;
    bool (*applied)(T*);
};

template <class T>
void ExpectSubStyles(std::initializer_list<SubStyleCase<T>> cases) {
    // Each case runs on a fresh chart. applied must be false before the style is set, so a setting
    // that is already the default fails the row. For example, line index 3 requires LineHeight not
    // to start at 5.
    for (const SubStyleCase<T>& c : cases) {
        BitmapChart drawn;
        T* series = AddTo<T>(drawn);
        EXPECT_FALSE(c.applied(series)) << T::StaticClass()->ClassName().c_str() << " " << c.index;
        series->SetSubGallery(c.index);
        EXPECT_TRUE(c.applied(series)) << T::StaticClass()->ClassName().c_str() << " " << c.index;
    }
}

TEST(SubGallery, LineSubStylesChangeTheirSetting) {
    using L = TLineSeries;
    ExpectSubStyles<L>({
        {1, [](L* s) { return s->Stairs(); }},
        {2, [](L* s) { return s->Pointer()->Visible(); }},
        {3, [](L* s) { return s->LineHeight() == 5; }},
        {4, [](L* s) { return s->LineBrush() == bsClear; }},
        {5, [](L* s) { return s->ColorEachPoint(); }},
        {6, [](L* s) { return s->Marks()->Visible(); }},
        {7, [](L* s) { return !s->LinePen()->Visible(); }},
        {8, [](L* s) { return s->OutLine()->Visible(); }},
    });
}

TEST(SubGallery, PointSubStylesChangeTheirSetting) {
    using P = TPointSeries;
    ExpectSubStyles<P>({
        {1, [](P* s) { return s->ColorEachPoint(); }},
        {2, [](P* s) { return s->Marks()->Visible(); }},
        {3, [](P* s) { return s->Pointer()->Brush()->Style() == bsClear; }},
        {4, [](P* s) { return !s->Pointer()->Frame()->Visible(); }},
        {5, [](P* s) { return s->Pointer()->Gradient()->Visible(); }},
        {6, [](P* s) { return !s->Pointer()->Draw3D(); }},
        {7, [](P* s) { return s->Pointer()->Style() == psTriangle; }},
        {8, [](P* s) { return s->Pointer()->Style() == psStar; }},
        {9, [](P* s) {
             return s->Pointer()->Style() == psCircle && s->Pointer()->HorizSize() == 8 &&
                    s->Pointer()->VertSize() == 8;
         }},
        {10, [](P* s) { return s->Pointer()->Style() == psDownTriangle; }},
        {11, [](P* s) { return s->Pointer()->Style() == psCross; }},
        {12, [](P* s) { return s->Pointer()->Style() == psDiamond; }},
    });
}

TEST(SubGallery, AreaAndFastLineSubStylesChangeTheirSetting) {
    using A = TAreaSeries;
    ExpectSubStyles<A>({
        {1, [](A* s) { return s->Stairs(); }},
        {2, [](A* s) { return s->Marks()->Visible(); }},
        {3, [](A* s) { return s->ColorEachPoint(); }},
        {4, [](A* s) { return s->AreaBrush() == bsClear; }},
        {5, [](A* s) { return !s->AreaLinesPen()->Visible(); }},
        {6, [](A* s) { return s->MultiArea() == maStacked; }},
        {7, [](A* s) { return s->MultiArea() == maStacked100; }},
        {8, [](A* s) { return s->Pointer()->Visible(); }},
        {9, [](A* s) { return s->Gradient()->Visible(); }},
    });
    using F = TFastLineSeries;
    ExpectSubStyles<F>({
        {1, [](F* s) { return s->Marks()->Visible(); }},
        {2, [](F* s) { return s->LinePen()->SmallDots(); }},
        {3, [](F* s) { return s->Stairs(); }},
    });
}

TEST(SubGallery, BarSubStylesSetStylesAndAddASecondSeriesForTheModes) {
    using B = TBarSeries;
    ExpectSubStyles<B>({
        {1, [](B* s) { return s->ColorEachPoint(); }},
        {2, [](B* s) { return s->BarStyle() == bsPyramid; }},
        {3, [](B* s) { return s->BarStyle() == bsEllipse; }},
        {4, [](B* s) { return s->BarStyle() == bsInvPyramid; }},
        {5, [](B* s) { return s->BarStyle() == bsRectGradient; }},
    });
    // Gallery indexes 6 to 10 map to modes[index - 6]. For example, 6 gives mbStacked and 10 gives
    // mbSideAll.
    const TMultiBar modes[] = {mbStacked, mbStacked100, mbSelfStack, mbSide, mbSideAll};
    // A lone bar series given a mode index gains a second bar series named Series2. It has an
    // empty title and the same 60% width. Both series have marks off and share the mode. Applying
    // the index again adds no third series.
    for (int index = 6; index <= 10; ++index) {
        BitmapChart drawn;
        B* bars = AddTo<B>(drawn);
        bars->SetBarWidthPercent(60);
        bars->Marks()->SetVisible(true);
        bars->SetSubGallery(index);
        ASSERT_EQ(drawn.chart->SeriesCount(), 2) << index;
        auto* second = dynamic_cast<B*>(drawn.chart->GetSeries(1));
        ASSERT_NE(second, nullptr) << index;
        EXPECT_STREQ(second->Name().c_str(), "Series2");
        EXPECT_TRUE(second->Title().IsEmpty());
        EXPECT_FALSE(second->Marks()->Visible());
        EXPECT_FALSE(bars->Marks()->Visible());
        EXPECT_EQ(second->BarWidthPercent(), 60);
        EXPECT_EQ(bars->MultiBar(), modes[index - 6]) << index;
        EXPECT_EQ(second->MultiBar(), modes[index - 6]) << index;
        bars->SetSubGallery(index);
        EXPECT_EQ(drawn.chart->SeriesCount(), 2) << "a series that is not alone adds none";
    }
}

// Bars that offer no stacked sub-styles.
class SideOnlyBars : public TBarSeries {
    CL_COMPONENT_CLASS(SideOnlyBars, TBarSeries)

    explicit SideOnlyBars(TComponent* owner) : TBarSeries(owner) {}
    // Without the stack entries the list has eight names. "Sides" and "Side All" move from 9 and
    // 10 to 6 and 7, and indexes 6 and 7 then give mbSide and mbSideAll.
    bool SubGalleryStack() const override { return false; }
};

TEST(SubGallery, BarsWithoutStackEntriesMapTheFirstModesToSides) {
    BitmapChart drawn;
    SideOnlyBars* bars = AddTo<SideOnlyBars>(drawn);
    const std::vector<std::string> names = SubGalleryNames(bars);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[6], "Sides");
    EXPECT_EQ(names[7], "Side All");
    bars->SetSubGallery(6);
    EXPECT_EQ(bars->MultiBar(), mbSide);
    bars->SetSubGallery(7);
    EXPECT_EQ(bars->MultiBar(), mbSideAll);
}

TEST(GalleryThumbnail, PointAreaAndBarSeriesPrepareTheirLook) {
    BitmapChart wide(200, 100);
    // Two point series on one chart get different styles: rectangle for the first and triangle for
    // the second. Their pointer size is 6 in a 200 by 100 chart but 4 in a 40 by 40 chart.
    TPointSeries* first = AddTo<TPointSeries>(wide);
    TPointSeries* second = AddTo<TPointSeries>(wide);
    first->PrepareForGallery(true);
    second->PrepareForGallery(true);
    EXPECT_EQ(first->Pointer()->HorizSize(), 6);
    EXPECT_EQ(first->Pointer()->VertSize(), 6);
    EXPECT_EQ(first->Pointer()->Style(), psRectangle);
    EXPECT_EQ(second->Pointer()->Style(), psTriangle);
    EXPECT_EQ(first->Count(), 4);

    BitmapChart narrow(40, 40);
    TPointSeries* small = AddTo<TPointSeries>(narrow);
    small->PrepareForGallery(true);
    EXPECT_EQ(small->Pointer()->HorizSize(), 4);

    TAreaSeries* area = AddTo<TAreaSeries>(wide);
    area->PrepareForGallery(true);
    EXPECT_TRUE(area->Gradient()->Visible());
    EXPECT_EQ(area->Gradient()->EndColor(), area->GetSeriesColor());
    EXPECT_EQ(AddTo<THorizAreaSeries>(wide)->NumSampleValues(), 10);

    BitmapChart barChart;
    TBarSeries* bars = AddTo<TBarSeries>(barChart);
    bars->SetMultiBar(mbStacked);
    // Preparing bars sets width 85 and the gradient rect style, and resets the stacked mode to
    // mbNone.
    bars->PrepareForGallery(true);
    EXPECT_EQ(bars->BarWidthPercent(), 85);
    EXPECT_EQ(bars->BarStyle(), bsRectGradient);
    EXPECT_TRUE(bars->Gradient()->Visible());
    EXPECT_EQ(bars->MultiBar(), mbNone);
}

TEST(GalleryThumbnail, BarSamplesFollowAnotherBarSeriesExplicitX) {
    BitmapChart drawn;
    TBarSeries* plain = AddTo<TBarSeries>(drawn);
    // With no other bar series holding explicit X values, the samples get X values 0 to 4.
    plain->AddSampleValues(5);
    EXPECT_EQ(plain->Count(), 5) << "Y values only";
    EXPECT_DOUBLE_EQ(plain->XValues->GetValue(4), 4);

    TBarSeries* spaced = AddTo<TBarSeries>(drawn);
    for (double x : {10, 20, 30}) spaced->AddXY(x, 1);
    // After a series with explicit X values 10, 20 and 30, asking for three samples gives six
    // points.
    TBarSeries* follower = AddTo<TBarSeries>(drawn);
    follower->AddSampleValues(3);
    EXPECT_EQ(follower->Count(), 6) << "a run with X values, then one with Y values only";
}

// Records where each mark of a series of the class Series was put.
template <class Series>
class MarkProbe : public Series {
public:
    explicit MarkProbe(TComponent* owner) : Series(owner) {}
    // Copies the position before and after the base class places the mark. Each call overwrites
    // MarkLength and WidestMark, so they hold the values from the last mark.
    void DrawMark(int valueIndex, const AnsiString& text,
                  TSeriesMarkPosition* position) override {
        Before.push_back(*position);
        Series::DrawMark(valueIndex, text, position);
        After.push_back(*position);
        MarkLength = this->CalcMarkLength();
        WidestMark = this->MaxMarkWidth();
    }
    std::vector<TSeriesMarkPosition> Before, After;
    int MarkLength = 0, WidestMark = 0;
};

// A probed series of two points with visible marks, whose callout is 7 long at distance 3.
template <class Series>
MarkProbe<Series>* TwoMarkedPoints(BitmapChart& drawn) {
    // The points are (5,0) and (8,1). Callout length 7 plus distance 3 give the total shift of 10
    // the tests expect.
    auto* series = AddTo<MarkProbe<Series>>(drawn);
    series->AddXY(5, 0);
    series->AddXY(8, 1);
    series->Marks()->SetVisible(true);
    TMarksCallout* callout = series->Marks()->GetCallout();
    callout->SetLength(7);
    callout->SetDistance(3);
    return series;
}

TEST(HorizontalLineMarks, StandBesideThePointOnTheSideAwayFromTheOrigin) {
    for (bool inverted : {false, true}) {
        BitmapChart drawn;
        auto* series = TwoMarkedPoints<THorizLineSeries>(drawn);
        drawn.chart->BottomAxis->SetMinMax(0, 10);
        drawn.chart->BottomAxis->SetInverted(inverted);
        drawn.Render();
        ASSERT_EQ(series->After.size(), 2u);
        // The origin is the axis' start, or its end when inverted: the marks go to the right,
        // or to the left of an inverted axis' points.
        for (int i = 0; i < 2; ++i) {
            const TSeriesMarkPosition& before = series->Before[i];
            const TSeriesMarkPosition& after = series->After[i];
            // A point lies before its origin only when the axis is inverted.
            EXPECT_EQ(before.DataPoint.X < series->GetOriginPos(i), inverted);
            // The box shifts right by 10, or left by 10 plus its width. For example, with BoxWidth
            // 30 inverted, the box origin moves by -40 + 15 = -25 and the mark point by -40.
            const int length = inverted ? -10 - before.BoxWidth : 10;
            EXPECT_EQ(after.BoxOrigin.X, before.BoxOrigin.X + length + before.BoxWidth / 2) << i;
            EXPECT_EQ(after.BoxOrigin.Y, before.BoxOrigin.Y + before.BoxHeight / 2) << i;
            EXPECT_EQ(after.MarkPoint.X, before.MarkPoint.X + length) << i;
            EXPECT_EQ(after.DataPoint.X, before.DataPoint.X + (inverted ? -3 : 3)) << i;
        }
        // The mark length is the widest mark's width, not the callout's 7 + 3.
        EXPECT_EQ(series->MarkLength, series->WidestMark);
        EXPECT_GT(series->MarkLength, 0);
        EXPECT_NE(series->MarkLength, 10) << "not the callout length and distance";
    }
}

// A horizontal area's mark stands right of its point by the callout length and distance,
// centred on the point's height, its arrow level from the point.
TEST(HorizontalAreaMarks, StandRightOfThePointByLengthAndDistance) {
    BitmapChart drawn;
    auto* series = TwoMarkedPoints<THorizAreaSeries>(drawn);
    drawn.Render();
    ASSERT_EQ(series->After.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TSeriesMarkPosition& before = series->Before[i];
        const TSeriesMarkPosition& after = series->After[i];
        EXPECT_EQ(after.BoxOrigin.X, before.BoxOrigin.X + 10 + before.BoxWidth / 2);
        // The box is centred on the point's height. For example, BoxHeight 14 puts its origin 7
        // above MarkPoint.Y.
        EXPECT_EQ(after.BoxOrigin.Y, before.MarkPoint.Y - before.BoxHeight / 2);
        EXPECT_EQ(after.MarkPoint.X, before.MarkPoint.X + 10);
        EXPECT_EQ(after.MarkPoint.Y, before.MarkPoint.Y);
        EXPECT_EQ(after.DataPoint.X, before.DataPoint.X + 3);
        EXPECT_EQ(after.DataPoint.Y, before.MarkPoint.Y);
        EXPECT_EQ(after.BoxOrigin.X, series->CalcXPos(i) + 10);  // the box starts there
        // The position stored in the marks' list must match the one placed.
        const TSeriesMarkPosition* stored = series->Marks()->Positions().Get(i);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->MarkPoint.X, after.MarkPoint.X);
    }
}

// Sums each window of Period points of the source.
class WindowSum : public TPlotFunction {
    CL_COMPONENT_CLASS(WindowSum, TPlotFunction)

    explicit WindowSum(TComponent* owner) : TPlotFunction(owner) { InternalSetPeriod(2); }
    double Calculate(TChartSeries* source, int first, int last) override {
        double sum = 0;
        for (int i = first; i <= last; ++i) sum += ValueList(source)->GetValue(i);
        return sum;
    }
};

// A clone is made with a function of the original's class, of its own settings, so it keeps
// it; a series assigned from the original takes the original's function away.
TEST(SeriesCopies, ACloneHasAFunctionOfItsOwnAndAnAssignedSeriesTakesTheOriginals) {
    // The class is registered before cloning makes a function of this class.
    RegisterClass(WindowSum::StaticClass());
    BitmapChart drawn;
    TLineSeries* source = AddTo<TLineSeries>(drawn);
    for (double y : {1, 2, 3, 4, 5, 6}) source->Add(y);
    TChartSeries* sums = CreateNewSeries(drawn.owner, drawn.chart, TLineSeries::StaticClass(),
                                         WindowSum::StaticClass());
    // Period 3 with paLast over the values 1 to 6 gives two sums: 1+2+3 = 6 and 4+5+6 = 15.
    sums->SeriesFunction->SetPeriod(3);
    sums->SeriesFunction->SetPeriodAlign(TFunctionPeriodAlign::paLast);
    sums->SetDataSource(source);
    ASSERT_EQ(sums->Count(), 2);
    TPlotFunction* original = sums->SeriesFunction;

    // The clone's function is a new WindowSum with the default period 2. It gives three sums, 3, 7
    // and 11, so value 1 is 7.
    TChartSeries* clone = CloneChartSeries(sums);
    EXPECT_EQ(sums->SeriesFunction, original);
    ASSERT_TRUE(dynamic_cast<WindowSum*>(clone->SeriesFunction));
    EXPECT_NE(clone->SeriesFunction, original);
    EXPECT_EQ(clone->SeriesFunction->ParentSeries(), clone);
    EXPECT_EQ(clone->SeriesFunction->Period(), 2);
    ASSERT_EQ(clone->Count(), 3);
    EXPECT_EQ(clone->YValues->GetValue(1), 7);

    TLineSeries* target = AddTo<TLineSeries>(drawn);
    // Assign moves the original function to the target, which recomputes 6 and 15. sums loses its
    // function but keeps its two computed points.
    target->Assign(sums);
    EXPECT_EQ(target->SeriesFunction, original);
    EXPECT_EQ(original->ParentSeries(), target);
    EXPECT_EQ(sums->SeriesFunction, nullptr);
    EXPECT_EQ(original->Period(), 3);
    ASSERT_EQ(target->Count(), 2);
    EXPECT_EQ(target->YValues->GetValue(1), 15);
    EXPECT_EQ(sums->Count(), 2);
    EXPECT_EQ(sums->YValues->GetValue(0), 6);
}

}  // namespace
