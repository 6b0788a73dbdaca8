// The chart engine's sub-objects: each class publishes what its documentation lists, no more
// and no less. Their samples stream with the chart and the series that own them.
#include <gtest/gtest.h>

#include "Chart.h"
#include "PlotAxis.h"
#include "PlotFont.h"
#include "PlotMarks.h"
#include "PlotPanelExtended.h"
#include "PlotPens.h"
#include "PlotPointer.h"
#include "PlotShadow.h"
#include "PlotValueList.h"
#include "PlotView3D.h"
#include "chart_published_checks.h"

namespace {

// Names every point symbol publishes. TSeriesPointer uses them as they stand, and both callout
// classes build on them, so a name added here is expected from all three classes.
const std::vector<const char*> kPointerNames = {
    "Brush",        "Dark3D",   "Draw3D", "Gradient", "HorizSize", "InflateMargins", "Pen",
    "Style",        "Transparency", "VertSize", "Visible"};

// Each row pairs a sub-object class with the names it must publish. ExpectSubObjectsMatch compares
// them both ways, so a listed name the class lacks and a published name the list lacks each fail,
// with the class name in the trace.
TEST(ChartEnginePublished, SubObjectsPublishTheirLists) {
    // Ends the test before the table is built if the chart's class comes back null.
    ASSERT_NE(TChart::StaticClass(), nullptr);
    // Shared by the plain and the depth axis. It holds Horizontal and OtherSide, which AxisRows
    // does not sample. It also holds the sub-objects Axis, Title, Grid, MinorGrid, MinorTicks,
    // Ticks, TicksInner and LabelsFont, which AxisRows reaches only through dotted rows.
    const std::vector<const char*> axisNames = {
        "Automatic",      "AutomaticMaximum", "AutomaticMinimum", "Increment",
        "Maximum",        "Minimum",          "Logarithmic",      "LogarithmicBase",
        "MaximumOffset",  "MinimumOffset",    "Axis",             "ZPosition",
        "Title",          "TitleSize",        "Grid",             "GridCentered",
        "LabelsAlign",    "LabelsAlternate",  "LabelsAngle",      "LabelsOnAxis",
        "LabelsSeparation", "LabelsSize",     "LabelStyle",       "LabelsExponent",
        "LabelsMultiLine", "AxisValuesFormat", "DateTimeFormat",  "ExactDateTime",
        "RoundFirstLabel", "MinorGrid",       "MinorTickCount",   "MinorTickLength",
        "MinorTicks",     "Ticks",            "TicksInner",       "TickInnerLength",
        "TickLength",     "TickOnLabelsOnly", "Inverted",         "Horizontal",
        "OtherSide",      "Visible",          "StartPosition",    "EndPosition",
        "PositionPercent", "PositionUnits",   "Labels",           "LabelsFont"};
    // The plain callout adds its four arrow settings to the 11 pointer names, giving 15. The marks
    // callout adds Length on top, giving 16.
    const std::vector<const char*> calloutNames =
        JoinNames({kPointerNames, {"Arrow", "ArrowHead", "ArrowHeadSize", "Distance"}});
    // Pens that share ChartPenNames all publish the same seven names. The grid pen adds ZPosition
    // and the font gradient adds Outline. The marks list keeps BackColor and ArrowLength: they are
    // published, but kSeriesNotStored lists them as never stored. The ASSERT_NE inside the check's
    // loop ends the whole check at the first null class.
    ExpectSubObjectsMatch({
        {TChartPen::StaticClass(), ChartPenNames()},
        {TChartHiddenPen::StaticClass(), ChartPenNames()},
        {TDottedGrayPen::StaticClass(), ChartPenNames()},
        {TDarkGrayPen::StaticClass(), ChartPenNames()},
        {TWhitePen::StaticClass(), ChartPenNames()},
        {TChartAxisPen::StaticClass(), ChartPenNames()},
        {TAxisGridPen::StaticClass(), JoinNames({ChartPenNames(), {"ZPosition"}})},
        {TPlotZoomPen::StaticClass(), ChartPenNames()},
        {TChartBrush::StaticClass(), {"Color", "Style", "Image"}},
        {TPlotZoomBrush::StaticClass(), {"Color", "Style", "Image"}},
        {TCalloutBrush::StaticClass(), {"Color", "Style", "Image"}},
        {TView3DOptions::StaticClass(),
         {"Elevation", "FontZoom", "HorizOffset", "Orthogonal", "OrthoAngle", "Perspective",
          "Rotation", "Tilt", "VertOffset", "Zoom", "ZoomText"}},
        {TPlotGradient::StaticClass(), GradientNames()},
        {TPlotFontGradient::StaticClass(), JoinNames({GradientNames(), {"Outline"}})},
        {TSeriesMarksGradient::StaticClass(), GradientNames()},
        {TPlotShadow::StaticClass(), {"Color", "HorizSize", "VertSize", "Smooth", "Transparency"}},
        {TPlotFont::StaticClass(),
         {"Charset", "Color", "Gradient", "Height", "InterCharSize", "Name", "OutLine", "Shadow",
          "Style"}},
        {TChartAxis::StaticClass(), axisNames},
        {TChartDepthAxis::StaticClass(), axisNames},
        {TChartAxisTitle::StaticClass(), {"Angle", "Caption", "Font", "Visible"}},
        {TPlotZoom::StaticClass(),
         {"Allow", "Animated", "AnimatedSteps", "Brush", "Direction", "KeyShift",
          "MinimumPixels", "MouseButton", "Pen", "UpLeftZooms"}},
        {TPlotShape::StaticClass(),
         {"Bevel", "BevelWidth", "Color", "Font", "Gradient", "Shadow", "ShapeStyle",
          "Transparent"}},
        {TSeriesPointer::StaticClass(), kPointerNames},
        {TCallout::StaticClass(), calloutNames},
        {TMarksCallout::StaticClass(), JoinNames({calloutNames, {"Length"}})},
        {TSeriesMarksSymbol::StaticClass(),
         {"Bevel", "BevelWidth", "Brush", "Frame", "Gradient", "Pen", "Shadow", "ShapeStyle",
          "Transparency", "Visible"}},
        {TSeriesMarks::StaticClass(),
         {"Angle", "Arrow", "ArrowLength", "Callout", "BackColor", "Bevel", "BevelWidth",
          "Brush", "Clip", "Color", "DrawEvery", "Font", "Frame", "Gradient", "MultiLine",
          "Shadow", "ShapeStyle", "Style", "Symbol", "Transparency", "Transparent", "Visible"}},
        {TMarksItem::StaticClass(),
         {"Bevel", "BevelWidth", "Color", "Font", "Gradient", "Shadow", "ShapeStyle",
          "Transparency", "Transparent"}},
        {TChartValueList::StaticClass(), {"DateTime", "Name", "Order", "ValueSource"}},
    });
}

}  // namespace
