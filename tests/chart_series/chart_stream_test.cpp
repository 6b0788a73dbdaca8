// The chart component written to a component stream and read back: its own parts, the legend,
// titles, walls, the line family of series with their points and functions, and the text-box tools.
#include <gtest/gtest.h>

#include "AreaSeries.h"
#include "Chart.h"
#include "FastLineSeries.h"
#include "PlotPageNumTool.h"
#include "PlotSources.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "stream_checks.h"

namespace {

class ChartStreamTest : public ::testing::Test {
protected:
    // The series classes are registered so the reader can build them from the class names in the
    // stream.
    void SetUp() override {
        for (const TMetaClass* c : {TLineSeries::StaticClass(), TPointSeries::StaticClass(),
                                    TAreaSeries::StaticClass(), TFastLineSeries::StaticClass()})
            RegisterClass(c);
    }
    void TearDown() override {
        // Copies are freed before originals; both owners have no owner, so only this frees them.
        TObject::Free(copyOwner);
        TObject::Free(owner);
    }

    TChart* NewChart(const char* name, TComponent* chartOwner) {
        auto* chart = new TChart(chartOwner);
        chart->SetName(name);
        return chart;
    }
    // Series are created under the chart's owner, so they stream as sibling components of the
    // chart.
    template <class T>
    T* AddSeries(TChart* chart, const char* name, std::initializer_list<double> values) {
        auto* series = new T(chart->Owner());
        series->SetName(name);
        chart->AddSeries(series);
        // AlwaysStoreData makes the points part of what is written; the values are added only
        // after it is set.
        series->AlwaysStoreData = true;
        for (double value : values) series->Add(value);
        return series;
    }
    // The source is written, the stream rewound, and the data read into a fresh chart of the same
    // name under copyOwner.
    TChart* RoundTrip(TChart* source) {
        TMemoryStream stream;
        WriteComponentToStream(&stream, source);
        // Without the rewind the reader would start at the end of what was just written.
        stream.SetPosition(0);
        TChart* copy = NewChart("Chart1", copyOwner);
        ReadComponentFromStream(&stream, copy, copyOwner);
        return copy;
    }
    template <class T>
    T* SeriesOf(TChart* chart, int index) {
        // CheckedCast checks the series' class while giving the typed pointer.
        return CheckedCast<T>(chart->GetSeries(index));
    }

    TComponent* owner = new TComponent(nullptr);
    // The copy's components live apart, as on a second form.
    TComponent* copyOwner = new TComponent(nullptr);
};

TEST_F(ChartStreamTest, ChartPartsComeBackAsWritten) {
    TChart* chart = NewChart("Chart1", owner);
    chart->Title()->SetCaption("Radon");
    chart->Title()->SetAlignment(taLeftJustify);
    chart->Foot()->SetCaption("Foot");
    chart->Legend()->SetAlignment(laBottom);
    chart->Legend()->SetCheckBoxes(true);
    // A top position of 0 is set, not left to its default, and must come back as 0.
    chart->Legend()->SetTopPos(0);
    chart->Legend()->SetVertMargin(35);
    chart->Legend()->SetLegendStyle(lsSeries);
    chart->Legend()->Symbol()->SetSquared(true);
    chart->Legend()->Title()->SetCaption("Series");
    chart->BackWall()->SetColor(clYellow);
    chart->LeftWall()->SetSize(4);
    chart->ScrollMouseButton = mbMiddle;

    TChart* copy = RoundTrip(chart);
    EXPECT_STREQ(copy->Title()->Caption().c_str(), "Radon");
    EXPECT_EQ(copy->Title()->Alignment(), taLeftJustify);
    EXPECT_STREQ(copy->Foot()->Caption().c_str(), "Foot");
    EXPECT_EQ(copy->Legend()->Alignment(), laBottom);
    EXPECT_TRUE(copy->Legend()->CheckBoxes());
    EXPECT_EQ(copy->Legend()->TopPos(), 0);
    EXPECT_EQ(copy->Legend()->VertMargin(), 35);
    EXPECT_EQ(copy->Legend()->LegendStyle(), lsSeries);
    EXPECT_TRUE(copy->Legend()->Symbol()->Squared());
    EXPECT_STREQ(copy->Legend()->Title()->Caption().c_str(), "Series");
    EXPECT_EQ(copy->BackWall()->Color(), clYellow);
    EXPECT_EQ(copy->LeftWall()->Size(), 4);
    // The left wall colour was never set; the copy's matches the source's all the same.
    EXPECT_EQ(copy->LeftWall()->Color(), chart->LeftWall()->Color());
    EXPECT_EQ(copy->ScrollMouseButton, mbMiddle);
}

// Older streams name the back wall colour "BackColor", as a colour identifier or an integer;
// "ColorPaletteIndex" applies that named palette when it is read.
TEST_F(ChartStreamTest, PaletteIndexAndLegacyBackColourAreReadBack) {
    const struct {
        int paletteIndex;
        size_t paletteColours;
        TColor lastColour;
        bool identifier;
        TColor backColour;
    } cases[] = {{3, 14, PlotRGB(204, 255, 204), true, clRed},
                 {8, 25, PlotRGB(204, 0, 255), false, PlotRGB(0, 128, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paletteIndex);
        TMemoryStream stream;
        {
            // The writer is scoped, so it is destroyed and its output finished before the stream
            // is rewound and read.
            TWriter writer(&stream);
            writer.WritePropName("ColorPaletteIndex");
            writer.WriteInteger(c.paletteIndex);
            writer.WritePropName("BackColor");
            if (c.identifier)
                writer.WriteIdent("clRed");
            else
                writer.WriteInteger(c.backColour);
            writer.WriteListEnd();
        }
        stream.SetPosition(0);
        TChart* chart = NewChart("Chart1", owner);
        auto* series = AddSeries<TLineSeries>(chart, "Line1", {1, 2});
        // An explicit series colour is set before the palette is read.
        series->SetSeriesColor(clOlive);
        TReader reader(&stream);
        while (!reader.EndOfList()) reader.ReadProperty(chart);
        EXPECT_EQ(chart->ColorPaletteIndex, c.paletteIndex);
        // Palette 3 holds 14 colours, palette 8 holds 25.
        ASSERT_EQ(chart->SeriesPalette.size(), c.paletteColours);
        EXPECT_EQ(chart->SeriesPalette.back(), c.lastColour);
        EXPECT_EQ(chart->BackWall()->Color(), c.backColour);
        // Applying the palette leaves the series with its explicitly set colour.
        EXPECT_EQ(series->GetSeriesColor(), clOlive);
        TObject::Free(chart);
    }
}

// A "BackColor" name that names no colour is refused, naming it, as the colour conversion
// refuses it; the back wall keeps its colour.
TEST_F(ChartStreamTest, ALegacyBackColourThatNamesNoColourIsRefused) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("BackColor");
        writer.WriteIdent("clRadonGreen");
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TChart* chart = NewChart("Chart1", owner);
    const TColor before = chart->BackWall()->Color();
    TReader reader(&stream);
    // Reading the unknown identifier should raise EReadError.
    try {
        reader.ReadProperty(chart);
        ADD_FAILURE() << "read without a word";
    } catch (const EReadError& e) {
        // Pos is 1-based and returns 0 when absent, so a non-zero result means the message names
        // the identifier.
        EXPECT_NE(e.Message().Pos("clRadonGreen"), 0) << e.Message().c_str();
    }
    // The failed read left the back wall colour unchanged.
    EXPECT_EQ(chart->BackWall()->Color(), before);
    TObject::Free(chart);
}

TEST_F(ChartStreamTest, SeriesComeBackWithTheirSettingsAndPoints) {
    TChart* chart = NewChart("Chart1", owner);
    auto* line = AddSeries<TLineSeries>(chart, "Line1", {3, 1, 4});
    line->SetTitle("Radon");
    line->SetStairs(true);
    line->SetSeriesColor(clTeal);
    line->Pointer()->SetVisible(true);
    // The line series is put on the right axis, which the copy must keep.
    line->SetVertAxis(aRightAxis);
    auto* points = AddSeries<TPointSeries>(chart, "Point1", {1, 5});
    points->SetShowInLegend(false);
    points->Pointer()->SetStyle(psDiamond);
    points->Pointer()->SetVisible(false);
    auto* area = AddSeries<TAreaSeries>(chart, "Area1", {2, 7, 1, 8});
    area->SetUseOrigin(true);
    area->SetOrigin(2.5);
    area->SetMultiArea(maStacked);
    auto* fast = AddSeries<TFastLineSeries>(chart, "Fast1", {9});
    fast->SetIgnoreNulls(false);
    fast->SetActive(false);

    TChart* copy = RoundTrip(chart);
    ASSERT_EQ(copy->SeriesCount(), 4);
    auto* lineCopy = SeriesOf<TLineSeries>(copy, 0);
    EXPECT_STREQ(lineCopy->Title().c_str(), "Radon");
    EXPECT_TRUE(lineCopy->Stairs());
    EXPECT_EQ(lineCopy->SeriesColor(), clTeal);
    EXPECT_TRUE(lineCopy->Pointer()->Visible());
    EXPECT_EQ(lineCopy->VertAxis(), aRightAxis);
    ASSERT_EQ(lineCopy->Count(), 3);
    EXPECT_EQ(lineCopy->YValues->GetValue(2), 4);
    auto* pointsCopy = SeriesOf<TPointSeries>(copy, 1);
    EXPECT_FALSE(pointsCopy->ShowInLegend());
    // ClickableLine was never set on the source; the copy reports false for it.
    EXPECT_FALSE(pointsCopy->ClickableLine());
    EXPECT_EQ(pointsCopy->Pointer()->Style(), psDiamond);
    EXPECT_FALSE(pointsCopy->Pointer()->Visible());
    auto* areaCopy = SeriesOf<TAreaSeries>(copy, 2);
    EXPECT_TRUE(areaCopy->UseYOrigin());
    EXPECT_EQ(areaCopy->YOrigin(), 2.5);
    EXPECT_EQ(areaCopy->MultiArea(), maStacked);
    EXPECT_EQ(areaCopy->Count(), 4);
    auto* fastCopy = SeriesOf<TFastLineSeries>(copy, 3);
    EXPECT_FALSE(fastCopy->IgnoreNulls());
    EXPECT_FALSE(fastCopy->Active());
    // Each series read back belongs to the copy, not to the source chart.
    EXPECT_EQ(fastCopy->ParentChart(), copy);
}

// A series' function is written as its child and read back by its class name; on a form, which
// finds the series' source by its name.
TEST_F(ChartStreamTest, SeriesFunctionsComeBackWithTheirSettings) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    TChart* chart = NewChart("Chart1", form.get());
    // The chart is parented on the form so the form's copy contains it.
    chart->SetParent(form.get());
    auto* source = AddSeries<TLineSeries>(chart, "Source1", {3, 1, 4, 1, 5});
    // This series gets no values; its points come from its function and source.
    auto* whole = AddSeries<TLineSeries>(chart, "Whole1", {});
    auto* wholeFunction = new TPlotFunction(form.get());
    wholeFunction->SetName("Function1");
    whole->SetFunction(wholeFunction);
    whole->SetDataSource(source);
    // The period alignment is set after the source is attached.
    wholeFunction->SetPeriodAlign(TFunctionPeriodAlign::paLast);
    auto* moving = AddSeries<TLineSeries>(chart, "Moving1", {});
    auto* movingFunction = new TPlotMovingFunction(form.get());
    movingFunction->SetName("Function2");
    moving->SetFunction(movingFunction);
    moving->SetDataSource(source);
    movingFunction->SetPeriod(3);

    // Copying the form lets the reader find each function's source series by name.
    TOwnedPtr<TForm> copyForm(CopyOfForm(form.get()));
    auto* copy = CheckedCast<TChart>(copyForm->FindComponent("Chart1"));
    ASSERT_EQ(copy->SeriesCount(), 3);
    const struct {
        const TMetaClass* functionClass;
        double period;
        TFunctionPeriodAlign align;
        int points;
    } expected[] = {{TPlotFunction::StaticClass(), 0, TFunctionPeriodAlign::paLast, 2},
                    {TPlotMovingFunction::StaticClass(), 3, TFunctionPeriodAlign::paCenter, 3}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Index i + 1 skips series 0, the source.
        TChartSeries* series = copy->GetSeries(i + 1);
        TPlotFunction* function = series->SeriesFunction;
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->ClassType(), expected[i].functionClass);
        EXPECT_EQ(function->ParentSeries(), series);
        EXPECT_EQ(function->Period(), expected[i].period);
        EXPECT_EQ(function->PeriodAlign(), expected[i].align);
        // Each source resolves to the copy's own first series, not the original.
        EXPECT_EQ(series->GetDataSource(), copy->GetSeries(0));
        EXPECT_EQ(series->Count(), expected[i].points);
    }
}

TEST_F(ChartStreamTest, TextBoxToolsComeBackWithTheirBoxAndCallout) {
    TChart* chart = NewChart("Chart1", owner);
    auto* note = new TAnnotationTool(owner);
    note->SetName("Note1");
    note->SetParentChart(chart);
    // The carriage return inside the text must survive the round trip.
    note->SetText("Radon\rhigh");
    note->SetPosition(ppRightBottom);
    note->SetTextAlignment(taCenter);
    note->SetCursor(crHandPoint);
    note->Shape()->SetColor(clYellow);
    note->Shape()->SetTransparency(40);
    note->Callout()->SetVisible(true);
    note->Callout()->SetXPosition(120);
    note->Callout()->SetYPosition(80);
    note->Callout()->SetZPosition(3);
    note->Callout()->Arrow()->SetVisible(true);
    note->SetActive(false);
    auto* box = new TRectangleTool(owner);
    box->SetName("Box1");
    box->SetParentChart(chart);
    box->SetLeft(30);
    box->SetTop(40);
    box->SetWidth(90);
    box->SetHeight(25);
    box->SetPositionUnits(muPercent);
    auto* pages = new TPageNumTool(owner);
    pages->SetName("Pages1");
    pages->SetParentChart(chart);
    auto* custom = new TPageNumTool(owner);
    custom->SetName("Pages2");
    custom->SetParentChart(chart);
    custom->SetFormat("%d / %d");

    TChart* copy = RoundTrip(chart);
    // The tools come back in the order they were attached.
    ASSERT_EQ(copy->Tools->Count(), 4);
    auto* noteCopy = CheckedCast<TAnnotationTool>(copy->Tools->Get(0));
    EXPECT_STREQ(noteCopy->Text().c_str(), "Radon\rhigh");
    EXPECT_EQ(noteCopy->Position(), ppRightBottom);
    EXPECT_EQ(noteCopy->TextAlignment(), taCenter);
    EXPECT_EQ(noteCopy->Cursor(), crHandPoint);
    // The annotation was given no size, so it is auto-sized.
    EXPECT_TRUE(noteCopy->AutoSize());
    EXPECT_FALSE(noteCopy->Active());
    EXPECT_EQ(noteCopy->Shape()->Color(), clYellow);
    EXPECT_EQ(noteCopy->Shape()->Transparency(), 40);
    // The preset Position leaves the shape without a custom position.
    EXPECT_FALSE(noteCopy->Shape()->CustomPosition());
    EXPECT_TRUE(noteCopy->Callout()->Visible());
    EXPECT_EQ(noteCopy->Callout()->XPosition(), 120);
    EXPECT_EQ(noteCopy->Callout()->YPosition(), 80);
    EXPECT_EQ(noteCopy->Callout()->ZPosition(), 3);
    EXPECT_TRUE(noteCopy->Callout()->Arrow()->Visible());
    EXPECT_EQ(noteCopy->ParentChart(), copy);

    auto* boxCopy = CheckedCast<TRectangleTool>(copy->Tools->Get(1));
    EXPECT_FALSE(boxCopy->AutoSize());
    EXPECT_TRUE(boxCopy->Shape()->CustomPosition());
    // Left 30 and width 90 give a right edge of 119, top 40 and height 25 a bottom of 64.
    EXPECT_EQ(boxCopy->Shape()->ShapeBounds, Rect(30, 40, 119, 64));
    EXPECT_EQ(boxCopy->PositionUnits(), muPercent);
    // Transparency and cursor were never set on the rectangle tool; the copy shows 75 and
    // crHandPoint.
    EXPECT_EQ(boxCopy->Shape()->Transparency(), 75);
    EXPECT_EQ(boxCopy->Cursor(), crHandPoint);

    // The first page tool, given no format, comes back with "Page %d of %d".
    EXPECT_STREQ(CheckedCast<TPageNumTool>(copy->Tools->Get(2))->Format().c_str(),
                 "Page %d of %d");
    EXPECT_STREQ(CheckedCast<TPageNumTool>(copy->Tools->Get(3))->Format().c_str(), "%d / %d");
}

TEST_F(ChartStreamTest, AnAutoSizedAnnotationStoresNeitherSizeNorTheStandardPageFormat) {
    // The raw bytes of the stream are kept in a string so property names can be searched for.
    auto streamed = [](TComponent* component) {
        TMemoryStream stream;
        WriteComponentToStream(&stream, component);
        return std::string(static_cast<const char*>(stream.Memory()),
                           static_cast<size_t>(stream.Size()));
    };
    auto* pages = new TPageNumTool(owner);
    pages->SetName("Pages1");
    std::string bytes = streamed(pages);
    // An untouched page tool writes no format, width or position.
    EXPECT_EQ(bytes.find("Format"), std::string::npos);
    EXPECT_EQ(bytes.find("Width"), std::string::npos);
    EXPECT_EQ(bytes.find("Left"), std::string::npos);
    // Setting a width and a non-default format makes both written, and with the width, AutoSize
    // appears too.
    pages->SetWidth(70);
    pages->SetFormat("%d");
    bytes = streamed(pages);
    EXPECT_NE(bytes.find("Format"), std::string::npos);
    EXPECT_NE(bytes.find("Width"), std::string::npos);
    EXPECT_NE(bytes.find("AutoSize"), std::string::npos);
}

}  // namespace
