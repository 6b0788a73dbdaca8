// What the chart's sub-objects publish, compared both ways with their classes, and the runs of
// sample rows that the chart, series and tool entries share. Where an owner gives its pen, brush
// or font defaults of its own, a row samples the plain class's default, which must come back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "LineSeries.h"
#include "published_runs.h"
#include "stream_checks.h"

// A class that is only ever streamed as a sub-object, with the names it publishes.
struct TPublishedSubObject {
    const TMetaClass* Class;
    std::vector<const char*> Names;
};

// Each class publishes exactly the names of its entry; each miss names itself.
inline void ExpectSubObjectsMatch(const std::vector<TPublishedSubObject>& table) {
    for (const TPublishedSubObject& entry : table) {
        ASSERT_NE(entry.Class, nullptr);
        SCOPED_TRACE(entry.Class->ClassName().c_str());
        ExpectSamePublishedNames(entry.Class, {"", {}, entry.Names});
    }
}

// What every chart gradient publishes.
inline const std::vector<const char*>& GradientNames() {
    static const std::vector<const char*> names = {"Balance",  "Direction", "EndColor",
                                                   "MidColor", "RadialX",   "RadialY",
                                                   "StartColor", "Visible"};
    return names;
}

// What every chart pen publishes: the class library pen's and the chart's own.
inline const std::vector<const char*>& ChartPenNames() {
    static const std::vector<const char*> names = {"Color",    "Mode",      "Style", "Width",
                                                   "EndStyle", "SmallDots", "Visible"};
    return names;
}

// A pen's samples, each unlike every chart pen's default.
inline const std::vector<TPublishedProperty>& PenRows() {
    static const std::vector<TPublishedProperty> rows = {{"Color", pkColor, "clTeal"},
                                                         {"Mode", pkEnum, "pmNotXor"},
                                                         {"Style", pkEnum, "psDashDot"},
                                                         {"Width", pkInteger, "3"},
                                                         {"EndStyle", pkEnum, "esSquare"},
                                                         {"SmallDots", pkBool, "True"}};
    return rows;
}

// A gradient's samples, each unlike any chart gradient's default.
inline const std::vector<TPublishedProperty>& GradientRows() {
    static const std::vector<TPublishedProperty> rows = {{"Balance", pkInteger, "35"},
                                                         {"Direction", pkEnum, "gdFromCenter"},
                                                         {"EndColor", pkColor, "clNavy"},
                                                         {"MidColor", pkColor, "clOlive"},
                                                         {"RadialX", pkInteger, "7"},
                                                         {"RadialY", pkInteger, "9"},
                                                         {"StartColor", pkColor, "clMaroon"}};
    return rows;
}

// A shadow's samples.
inline const std::vector<TPublishedProperty>& ShadowRows() {
    static const std::vector<TPublishedProperty> rows = {{"Color", pkColor, "clTeal"},
                                                         {"HorizSize", pkInteger, "6"},
                                                         {"VertSize", pkInteger, "7"},
                                                         {"Smooth", pkBool, "False"},
                                                         {"Transparency", pkInteger, "40"}};
    return rows;
}

// A chart font's samples: its own and those of its outline, shadow and gradient.
inline const std::vector<TPublishedProperty>& PlotFontRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {{{"Charset", pkInteger, "238"},
          {"Color", pkColor, "clTeal"},
          {"Height", pkInteger, "-17"},
          {"InterCharSize", pkInteger, "2"},
          {"Name", pkString, "Courier New"},
          {"Style", pkSet, "fsUnderline"},
          {"Gradient.Visible", pkBool, "True"},
          {"Gradient.Outline", pkBool, "True"},
          {"OutLine.Visible", pkBool, "True"},
          {"Shadow.HorizSize", pkInteger, "2"}}});
    return rows;
}

// A framed box's samples: bevel, colour, style, transparency and its sub-objects.
inline const std::vector<TPublishedProperty>& ShapeRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({{{"Bevel", pkEnum, "bvRaised"},
                   {"BevelWidth", pkInteger, "5"},
                   {"Color", pkColor, "clTeal"},
                   {"ShapeStyle", pkEnum, "fosRoundRectangle"},
                   {"Transparency", pkInteger, "30"},
                   {"Brush.Color", pkColor, "clOlive"},
                   {"Frame.Width", pkInteger, "3"},
                   {"Gradient.Visible", pkBool, "True"},
                   {"Gradient.StartColor", pkColor, "clMaroon"}},
                  RowsBelow("Font", PlotFontRows()),
                  RowsBelow("Shadow", ShadowRows())});
    return rows;
}

// A positioned box's samples: its custom place.
inline const std::vector<TPublishedProperty>& PositionRows() {
    static const std::vector<TPublishedProperty> rows = {{"CustomPosition", pkBool, "True"},
                                                         {"Left", pkInteger, "13"},
                                                         {"Top", pkInteger, "17"}};
    return rows;
}

// An axis's samples; the range lies above the default maximum, so that a minimum read before
// its maximum fails.
inline const std::vector<TPublishedProperty>& AxisRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {{{"Automatic", pkBool, "False"},
          {"AutomaticMaximum", pkBool, "False"},
          {"AutomaticMinimum", pkBool, "False"},
          {"Maximum", pkFloat, "200.5"},
          {"Minimum", pkFloat, "150.5"},
          {"Increment", pkFloat, "2.5"},
          {"Logarithmic", pkBool, "True"},
          {"LogarithmicBase", pkFloat, "12.5"},
          {"MaximumOffset", pkInteger, "3"},
          {"MinimumOffset", pkInteger, "4"},
          {"ZPosition", pkFloat, "2.5"},
          {"TitleSize", pkInteger, "3"},
          {"GridCentered", pkBool, "True"},
          {"LabelsAlign", pkEnum, "alOpposite"},
          {"LabelsAlternate", pkBool, "True"},
          {"LabelsAngle", pkInteger, "90"},
          {"LabelsOnAxis", pkBool, "False"},
          {"LabelsSeparation", pkInteger, "13"},
          {"LabelsSize", pkInteger, "3"},
          {"LabelStyle", pkEnum, "talValue"},
          {"LabelsExponent", pkBool, "True"},
          {"LabelsMultiLine", pkBool, "True"},
          {"AxisValuesFormat", pkString, "0.00"},
          {"DateTimeFormat", pkString, "dd.mm"},
          {"ExactDateTime", pkBool, "False"},
          {"RoundFirstLabel", pkBool, "False"},
          {"MinorTickCount", pkInteger, "6"},
          {"MinorTickLength", pkInteger, "5"},
          {"TickInnerLength", pkInteger, "3"},
          {"TickLength", pkInteger, "7"},
          {"TickOnLabelsOnly", pkBool, "False"},
          {"Inverted", pkBool, "True"},
          {"Visible", pkBool, "False"},
          {"StartPosition", pkFloat, "2.5"},
          {"EndPosition", pkFloat, "97.5"},
          {"PositionPercent", pkFloat, "4.5"},
          {"PositionUnits", pkEnum, "muPixels"},
          {"Labels", pkBool, "False"},
          {"Axis.Width", pkInteger, "1"},
          {"Grid.Visible", pkBool, "False"},
          {"Grid.Color", pkColor, "clBlack"},
          {"Grid.Style", pkEnum, "psSolid"},
          {"Grid.ZPosition", pkFloat, "40.5"},
          {"MinorGrid.Visible", pkBool, "True"},
          {"MinorTicks.Color", pkColor, "clTeal"},
          {"Ticks.Width", pkInteger, "2"},
          {"Ticks.Color", pkColor, "clBlack"},
          {"TicksInner.Visible", pkBool, "False"},
          {"Title.Angle", pkInteger, "45"},
          {"Title.Caption", pkString, "Bq/m3"},
          {"Title.Visible", pkBool, "False"},
          {"Title.Font.Color", pkColor, "clTeal"}},
         RowsBelow("LabelsFont", PlotFontRows())});
    return rows;
}

// The 3-D view's samples.
inline const std::vector<TPublishedProperty>& View3DOptionsRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"Elevation", pkInteger, "348"}, {"FontZoom", pkInteger, "103"},
        {"HorizOffset", pkInteger, "3"}, {"Orthogonal", pkBool, "False"},
        {"OrthoAngle", pkInteger, "48"}, {"Perspective", pkInteger, "18"},
        {"Rotation", pkInteger, "348"},  {"Tilt", pkInteger, "3"},
        {"VertOffset", pkInteger, "3"},  {"Zoom", pkInteger, "103"},
        {"ZoomText", pkBool, "False"}};
    return rows;
}

// The mouse zoom's samples.
inline const std::vector<TPublishedProperty>& ZoomRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"Allow", pkBool, "False"},          {"Animated", pkBool, "True"},
        {"AnimatedSteps", pkInteger, "11"},  {"Direction", pkEnum, "tzdVertical"},
        {"KeyShift", pkSet, "ssShift"},      {"MinimumPixels", pkInteger, "19"},
        {"MouseButton", pkEnum, "mbRight"},  {"UpLeftZooms", pkBool, "True"},
        {"Brush.Color", pkColor, "clTeal"},  {"Brush.Style", pkEnum, "bsSolid"},
        {"Pen.Visible", pkBool, "False"},    {"Pen.Color", pkColor, "clBlack"}};
    return rows;
}

// A series' marks' samples: the box and the marks' own settings ("BackColor" and "ArrowLength"
// only show "Color" and "Callout.Length"); whether they show is each series type's own.
inline const std::vector<TPublishedProperty>& MarksRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {ShapeRows(),
         {{"Angle", pkInteger, "30"},
          {"Clip", pkBool, "True"},
          {"DrawEvery", pkInteger, "4"},
          {"MultiLine", pkBool, "True"},
          {"Style", pkEnum, "smsValue"},
          {"Transparent", pkBool, "True"},
          {"Arrow.Color", pkColor, "clBlack"},
          {"Callout.Length", pkInteger, "13"},
          {"Callout.Visible", pkBool, "True"},
          {"Callout.ArrowHead", pkEnum, "ahSolid"},
          {"Callout.Brush.Color", pkColor, "clDefault"},
          {"Symbol.Visible", pkBool, "True"},
          {"Symbol.Frame.Width", pkInteger, "2"}}});
    return rows;
}

// A value column's samples.
inline const std::vector<TPublishedProperty>& ValueListRows() {
    static const std::vector<TPublishedProperty> rows = {{"DateTime", pkBool, "True"},
                                                         {"Name", pkString, "Radon"},
                                                         {"Order", pkEnum, "loDescending"},
                                                         {"ValueSource", pkString, "Level"}};
    return rows;
}

// A series of the same chart, for the series that reads its points from it.
inline void SetSampleDataSource(TPersistent* instance) {
    auto* series = dynamic_cast<TChartSeries*>(instance);
    ASSERT_NE(series, nullptr);
    auto* source = new TLineSeries(series->Owner());
    source->SetName("Source");
    source->SetParentChart(series->ParentChart());
    series->SetDataSource(source);
}

// The series base's samples, the component's tag among them.
inline const std::vector<TPublishedProperty>& SeriesBaseRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {ComponentRows(),
         {{"Active", pkBool, "False"},
          {"ColorEachPoint", pkBool, "True"},
          {"ColorSource", pkString, "Colour"},
          {"Cursor", pkInteger, "-21"},
          {"Depth", pkInteger, "2"},
          {"HorizAxis", pkEnum, "aTopAxis"},
          {"DataSource", pkComponent, "a line series of the chart", SetSampleDataSource},
          {"PercentFormat", pkString, "0 %"},
          {"SeriesColor", pkColor, "clTeal"},
          {"ShowInLegend", pkBool, "False"},
          {"Title", pkString, "Radon"},
          {"ValueFormat", pkString, "0.0"},
          {"VertAxis", pkEnum, "aRightAxis"},
          {"XLabelsSource", pkString, "Label"}},
         RowsBelow("Marks", MarksRows()),
         RowsBelow("XValues", ValueListRows()),
         RowsBelow("YValues", {{"DateTime", pkBool, "True"}, {"Name", pkString, "Level"}})});
    return rows;
}
