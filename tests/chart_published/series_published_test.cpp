// The chart, every series type and every tool publish what their documentation lists, no more
// and no less, and every sample, all set together, is written to a form stream and read back;
// the chart types' sub-objects publish their lists.
#include <gtest/gtest.h>

#include "AreaSeries.h"
#include "BarSeries.h"
#include "Chart.h"
#include "ChartLegend.h"
#include "ChartTitles.h"
#include "ChartTools.h"
#include "FastLineSeries.h"
#include "GridBandTool.h"
#include "MyPoint.h"
#include "NearestTool.h"
#include "PieSeries.h"
#include "PlotPageNumTool.h"
#include "RotateTool.h"
#include "chart_published_checks.h"

namespace {

// A line series of eight points in the chart, so that its second page exists.
void SetSamplePage(TPersistent* instance) {
    // Runs as the Page row's hook on the chart instance. A failed cast fails the test and returns
    // before any series is made.
    auto* chart = dynamic_cast<TChart*>(instance);
    ASSERT_NE(chart, nullptr);
    // The series gets the chart's owner and a name of its own, distinct from Source and Watched
    // used by the other hooks.
    auto* series = new TLineSeries(chart->Owner());
    series->SetName("Paged");
    series->SetParentChart(chart);
    // Marks the series to store its points, so the read-back chart has the points from which its
    // pages are counted.
    series->AlwaysStoreData = true;
    // Adds eight points, (0,0), (1,1) up to (7,49). With the MaxPointsPerPage sample of 3, which
    // ChartEntry lists before the Page row, that gives three pages, so page 2 lies inside the
    // range.
    for (int i = 0; i < 8; ++i) series->AddXY(i, i * i);
    // Sets the page only after the points exist. The row's value "2" is what the read-back chart
    // must report.
    chart->SetPage(2);
}

// A line series of the tool's chart for the tool to watch.
void SetSampleToolSeries(TPersistent* instance) {
    // Shared by every tool entry through kSeriesRow. The cast targets the common tool base, so one
    // hook serves all those tools.
    auto* tool = dynamic_cast<TPlotCustomTool*>(instance);
    ASSERT_NE(tool, nullptr);
    // The watched series takes the tool's owner and the tool's parent chart.
    auto* series = new TLineSeries(tool->Owner());
    series->SetName("Watched");
    series->SetParentChart(tool->ParentChart());
    // Sets Series through the published property looked up by name. The hook therefore needs no
    // setter from any concrete tool class.
    FindProperty(tool, "Series")->SetComponent(tool, series);
}

// The one row for every tool that watches a series. Its value is only a description; the hook
// creates the series and sets it.
const std::vector<TPublishedProperty> kSeriesRow = {
    {"Series", pkComponent, "a line series of the chart", SetSampleToolSeries}};

// Published by every series type and never stored: the series is its chart's child.
// The marks' symbol writes its pen as its frame.
const std::vector<const char*> kSeriesNotStored = {"ParentChart", "Marks.BackColor",
                                                   "Marks.ArrowLength", "Marks.Symbol.Pen"};

// A chart title's samples: the framed box, its custom place, then the title's own text settings.
// Text is two lines, each ending in a carriage return and line feed.
const std::vector<TPublishedProperty>& TitleRows() {
    // Built once, on the first call, from ShapeRows and PositionRows, which are themselves built
    // once.
    static const std::vector<TPublishedProperty> rows =
        JoinRows({ShapeRows(), PositionRows(),
                  {{"Text", pkString, "Radon\r\nThoron\r\n"},
                   {"Alignment", pkEnum, "taRightJustify"},
                   {"AdjustFrame", pkBool, "False"},
                   {"TextFormat", pkEnum, "ttfHtml"},
                   {"Transparent", pkBool, "False"},
                   {"Visible", pkBool, "False"},
                   {"Frame.Visible", pkBool, "False"}}});
    return rows;
}

// A wall's samples. Only BackWall takes the whole run; the left, bottom and right walls sample a
// single row each in ChartEntry.
const std::vector<TPublishedProperty>& WallRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"AutoHide", pkBool, "True"},         {"Dark3D", pkBool, "False"},
        {"Transparent", pkBool, "False"},
        {"Size", pkInteger, "3"},             {"Color", pkColor, "clTeal"},
        {"Pen.Width", pkInteger, "3"},        {"Brush.Color", pkColor, "clOlive"},
        {"Gradient.Visible", pkBool, "True"}, {"Transparency", pkInteger, "30"},
        {"Visible", pkBool, "False"}};
    return rows;
}

// The legend keeps the box rows except those under Gradient. Its own Gradient.Direction,
// StartColor and EndColor take their place, so Gradient.StartColor is not sampled twice.
const std::vector<TPublishedProperty>& LegendRows() {
    // The Symbol and Title rows reach into the legend symbol and legend title classes, whose name
    // lists the second test checks.
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {RowsWithout(ShapeRows(), {"Gradient"}), PositionRows(),
         {{"Alignment", pkEnum, "laLeft"},
          {"CheckBoxes", pkBool, "True"},
          {"CheckBoxesStyle", pkEnum, "cbsRadio"},
          {"ColorWidth", pkInteger, "23"},
          {"CurrentPage", pkBool, "False"},
          {"FirstValue", pkInteger, "3"},
          {"FontSeriesColor", pkBool, "True"},
          {"HorizMargin", pkInteger, "3"},
          {"Inverted", pkBool, "True"},
          {"LegendStyle", pkEnum, "lsValues"},
          {"MaxNumRows", pkInteger, "13"},
          {"ResizeChart", pkBool, "False"},
          {"TextStyle", pkEnum, "ltsPlain"},
          {"TopPos", pkInteger, "13"},
          {"VertMargin", pkInteger, "35"},
          {"VertSpacing", pkInteger, "3"},
          {"Transparent", pkBool, "True"},
          {"Visible", pkBool, "False"},
          {"DividingLines.Visible", pkBool, "True"},
          {"Gradient.Direction", pkEnum, "gdTopBottom"},
          {"Gradient.StartColor", pkColor, "clMaroon"},
          {"Gradient.EndColor", pkColor, "clNavy"},
          {"Symbol.Continuous", pkBool, "True"},
          {"Symbol.DefaultPen", pkBool, "False"},
          {"Symbol.Pen.Width", pkInteger, "2"},
          {"Symbol.Position", pkEnum, "spRight"},
          {"Symbol.Squared", pkBool, "True"},
          {"Symbol.Visible", pkBool, "False"},
          {"Symbol.WidthUnits", pkEnum, "lcsPixels"},
          {"Title.Text", pkString, "Series\r\n"},
          {"Title.TextAlignment", pkEnum, "taCenter"},
          {"Title.TextFormat", pkEnum, "ttfHtml"},
          {"Title.Transparent", pkBool, "False"},
          {"Title.Font.Style", pkSet, ""},
          {"Title.Shadow.HorizSize", pkInteger, "4"},
          {"Title.Bevel", pkEnum, "bvLowered"}}});
    return rows;
}

// The chart's entry gathers the control runs shared with other controls, then the chart's own
// settings and its sub-objects. SeriesList and Frame are its names that are published but never
// stored.
TPublishedEntry ChartEntry() {
    // RowsNamed keeps only Color, PopupMenu and Visible of the control rows. Only BottomAxis takes
    // the whole axis run, so the maximum-before-minimum order is checked on one axis. The other
    // axes, the lesser titles and three of the walls sample one or two rows each.
    return {"TChart",
            JoinRows({EveryControlRows(), PlacementRows(), DragRows(), HintRows(),
                      RowsNamed(ControlRows(), {"Color", "PopupMenu", "Visible"}), TabRows(),
                      {{"BevelInner", pkEnum, "bvLowered"},
                       {"BevelOuter", pkEnum, "bvNone"},
                       {"BevelWidth", pkInteger, "3"},
                       {"BorderWidth", pkInteger, "2"},
                       {"ScrollMouseButton", pkEnum, "mbMiddle"},
                       {"AllowPanning", pkEnum, "pmNone"},
                       {"BackImage", pkObject, "TBitmap"},
                       {"BackImageInside", pkBool, "True"},
                       {"BackImageMode", pkEnum, "pbmTile"},
                       {"BackImageTransp", pkBool, "True"},
                       {"Border.Visible", pkBool, "True"},
                       {"Border.EndStyle", pkEnum, "esRound"},
                       {"BorderRound", pkInteger, "3"},
                       {"MarginBottom", pkInteger, "5"},
                       {"MarginLeft", pkInteger, "6"},
                       {"MarginRight", pkInteger, "7"},
                       {"MarginTop", pkInteger, "8"},
                       {"MarginUnits", pkEnum, "muPixels"},
                       {"PrintProportional", pkBool, "False"},
                       {"AxisBehind", pkBool, "False"},
                       {"AxisVisible", pkBool, "False"},
                       {"CustomAxes", pkObject, "2"},
                       {"Chart3DPercent", pkInteger, "18"},
                       {"ClipPoints", pkBool, "False"},
                       {"MaxPointsPerPage", pkInteger, "3"},
                       {"Page", pkInteger, "2", SetSamplePage},
                       {"Monochrome", pkBool, "True"},
                       {"ScaleLastPage", pkBool, "False"},
                       {"View3D", pkBool, "False"},
                       {"View3DWalls", pkBool, "False"},
                       {"DepthAxis.Visible", pkBool, "True"},
                       {"DepthTopAxis.Visible", pkBool, "True"},
                       {"LeftAxis.Inverted", pkBool, "True"},
                       {"RightAxis.Visible", pkBool, "False"},
                       {"TopAxis.Labels", pkBool, "False"}},
                      RowsBelow("BottomAxis", AxisRows()),
                      RowsBelow("Gradient", GradientRows()),
                      RowsBelow("Shadow", ShadowRows()),
                      RowsBelow("View3DOptions", View3DOptionsRows()),
                      RowsBelow("Zoom", ZoomRows()),
                      RowsBelow("Title", TitleRows()),
                      RowsBelow("SubTitle", {{"Visible", pkBool, "False"},
                                             {"Font.Color", pkColor, "clBlack"}}),
                      RowsBelow("Foot", {{"Font.Color", pkColor, "clBlack"}}),
                      RowsBelow("SubFoot", {{"Font.Style", pkSet, ""}}),
                      RowsBelow("BackWall", WallRows()),
                      RowsBelow("LeftWall", {{"Visible", pkBool, "False"}}),
                      RowsBelow("BottomWall", {{"Size", pkInteger, "4"}}),
                      RowsBelow("RightWall", {{"Visible", pkBool, "True"}}),
                      RowsBelow("Legend", LegendRows())}),
            {"SeriesList", "Frame"}};
}

// A point symbol's samples, each unlike the defaults of every series type that has one.
const std::vector<TPublishedProperty>& PointerRows() {
    // The point symbol's samples, placed under Pointer by the line, point and area entries.
    // Visibility and 3-D drawing are left to each series entry.
    static const std::vector<TPublishedProperty> rows = {
        {"Brush.Color", pkColor, "clTeal"},      {"Dark3D", pkBool, "False"},
        {"Gradient.Visible", pkBool, "True"},    {"HorizSize", pkInteger, "7"},
        {"InflateMargins", pkBool, "False"},     {"Pen.Width", pkInteger, "2"},
        {"Style", pkEnum, "psCircle"},           {"VertSize", pkInteger, "6"}};
    return rows;
}

// What the line and area classes share: the series base, their line settings, then the point
// symbol.
const std::vector<TPublishedProperty>& CustomSeriesRows() {
    // Dark3D and LinePen sit here, so every line and area class must publish, store and read them
    // back.
    static const std::vector<TPublishedProperty> rows =
        JoinRows({SeriesBaseRows(),
                  {{"ClickableLine", pkBool, "False"},
                   {"ColorEachLine", pkBool, "False"},
                   {"Dark3D", pkBool, "False"},
                   {"InvertedStairs", pkBool, "True"},
                   {"LinePen.Width", pkInteger, "3"},
                   {"Stairs", pkBool, "True"}},
                  RowsBelow("Pointer", PointerRows())});
    return rows;
}

// drawn3D and shown fill Pointer.Draw3D and Pointer.Visible; both line classes here pass "False"
// and "True". The brush, outline, shadow and Stacked rows are line-only rows on top of
// CustomSeriesRows.
TPublishedEntry LineEntry(const char* className, const char* drawn3D, const char* shown) {
    // Pointer.Transparency is sampled only for the line classes, since PointerRows leaves it out.
    return {className,
            JoinRows({CustomSeriesRows(),
                      {{"Brush.Color", pkColor, "clOlive"},
                       {"LineBrush", pkEnum, "bsCross"},
                       {"LineHeight", pkInteger, "3"},
                       {"OutLine.Visible", pkBool, "True"},
                       {"Shadow.Color", pkColor, "clTeal"},
                       {"Stacked", pkEnum, "cssStack"},
                       {"Pointer.Draw3D", pkBool, drawn3D},
                       {"Pointer.Visible", pkBool, shown},
                       {"Pointer.Transparency", pkInteger, "30"},
                       {"Marks.Visible", pkBool, "True"}}}),
            kSeriesNotStored, "TChart"};
}

// The point classes skip CustomSeriesRows, so they take no LinePen, Stairs or Dark3D rows. They
// hide the pointer and end with own, where TPointSeries gives Draw3D False and TMyPointSeries
// gives Draw3D True plus its lines pen.
TPublishedEntry PointEntry(const char* className, std::vector<TPublishedProperty> own) {
    // This Transparency is the series' own, not the pointer's.
    return {className,
            JoinRows({SeriesBaseRows(),
                      {{"ClickableLine", pkBool, "True"},
                       {"Stacked", pkEnum, "cssStack"},
                       {"Transparency", pkInteger, "30"},
                       {"Pointer.Visible", pkBool, "False"},
                       {"Marks.Visible", pkBool, "True"}},
                      RowsBelow("Pointer", PointerRows()), own}),
            kSeriesNotStored, "TChart"};
}

// Both area classes share one run: the line rows of CustomSeriesRows plus the area's brush,
// colours, gradient and origin, with the pointer shown.
TPublishedEntry AreaEntry(const char* className) {
    // The top-level Gradient rows are the area's own gradient. Gradient.Visible also appears under
    // Pointer, which is a separate object.
    return {className,
            JoinRows({CustomSeriesRows(),
                      {{"AreaBrush", pkEnum, "bsCross"},
                       {"AreaChartBrush.Color", pkColor, "clTeal"},
                       {"AreaColor", pkColor, "clOlive"},
                       {"AreaLinesPen.Visible", pkBool, "False"},
                       {"DrawArea", pkBool, "False"},
                       {"Gradient.Visible", pkBool, "True"},
                       {"Gradient.Balance", pkInteger, "30"},
                       {"MultiArea", pkEnum, "maStacked"},
                       {"Transparency", pkInteger, "30"},
                       {"UseYOrigin", pkBool, "True"},
                       {"YOrigin", pkFloat, "2.5"},
                       {"Pointer.Visible", pkBool, "True"},
                       {"Marks.Visible", pkBool, "True"}}}),
            kSeriesNotStored, "TChart"};
}

// The bar classes take the series base directly and end with own, where each samples the custom
// width or height it publishes. Marks are hidden here; every other series entry shows them.
TPublishedEntry BarEntry(const char* className, std::vector<TPublishedProperty> own) {
    // The Gradient rows sample the bar gradient, whose class publishes no EndColor, so none is
    // given.
    return {className,
            JoinRows({SeriesBaseRows(),
                      {{"AutoBarSize", pkBool, "True"},
                       {"AutoMarkPosition", pkBool, "False"},
                       {"BarBrush.Color", pkColor, "clTeal"},
                       {"BarPen.Width", pkInteger, "3"},
                       {"BarStyle", pkEnum, "bsPyramid"},
                       {"BarWidthPercent", pkInteger, "73"},
                       {"BevelSize", pkInteger, "4"},
                       {"Dark3D", pkBool, "False"},
                       {"DepthPercent", pkInteger, "95"},
                       {"MultiBar", pkEnum, "mbStacked"},
                       {"OffsetPercent", pkInteger, "3"},
                       {"SideMargins", pkBool, "False"},
                       {"StackGroup", pkInteger, "3"},
                       {"TickLines.Visible", pkBool, "True"},
                       {"UseYOrigin", pkBool, "False"},
                       {"YOrigin", pkFloat, "2.5"},
                       {"Gradient.Balance", pkInteger, "30"},
                       {"Gradient.Direction", pkEnum, "gdFromCenter"},
                       {"Gradient.MidColor", pkColor, "clOlive"},
                       {"Gradient.Relative", pkBool, "True"},
                       {"Gradient.StartColor", pkColor, "clMaroon"},
                       {"Gradient.Visible", pkBool, "False"},
                       {"Marks.Visible", pkBool, "False"}},
                      own}),
            kSeriesNotStored, "TChart"};
}

// Every tool: its tag and whether it works.
const std::vector<TPublishedProperty> kActiveRow =
    JoinRows({ComponentRows(), {{"Active", pkBool, "False"}}});

// Every tool entry starts with the tag and Active rows. notStored names what a tool publishes but
// does not write; it is empty unless given.
TPublishedEntry ToolEntry(const char* className, std::vector<TPublishedProperty> rows,
                          std::vector<const char*> notStored = {}) {
    // JoinRows puts kActiveRow ahead of the tool's rows, keeping the order in which the rows are
    // listed.
    return {className, JoinRows({kActiveRow, rows}), notStored, "TChart"};
}

// The annotation tools' samples: the callout's place and arrow, the position, and then, under
// Shape, the framed box without its Transparency row, joined with the box's custom place.
const std::vector<TPublishedProperty>& AnnotationRows() {
    // Callout.Brush.Color samples clDefault, as the marks' callout rows do.
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {{{"Callout.Visible", pkBool, "True"},
          {"Callout.Brush.Color", pkColor, "clDefault"},
          {"Callout.XPosition", pkInteger, "30"},
          {"Callout.YPosition", pkInteger, "40"},
          {"Callout.ZPosition", pkInteger, "5"},
          {"Callout.Distance", pkInteger, "3"},
          {"Callout.Arrow.Visible", pkBool, "True"},
          {"Position", pkEnum, "ppRightBottom"},
          {"PositionUnits", pkEnum, "muPercent"},
          {"Shape.Visible", pkBool, "False"},
          {"Shape.Transparent", pkBool, "True"},
          {"TextAlignment", pkEnum, "taRightJustify"}},
         RowsBelow("Shape", JoinRows({RowsWithout(ShapeRows(), {"Transparency"}),
                                      PositionRows()}))});
    return rows;
}

const std::vector<const char*> kAnnotationNames = {
    "AutoSize", "Callout", "Cursor", "Position", "PositionUnits", "Shape", "Text",
    "TextAlignment", "Height", "Width"};

// The box sizes are only stored while the box does not size itself.
const std::vector<TPublishedProperty> kFixedSize = {{"AutoSize", pkBool, "False"},
                                                    {"Height", pkInteger, "44"},
                                                    {"Width", pkInteger, "66"}};

// The loop checks that each class named here has a class object before any entry is built; a null
// one stops the test.
TEST(ChartTypesPublished, EveryClassMatchesItsListAndStreamsItsSamples) {
    for (const TMetaClass* meta : std::initializer_list<const TMetaClass*>
         {TChart::StaticClass(), THorizLineSeries::StaticClass(), TAreaSeries::StaticClass(),
          TFastLineSeries::StaticClass(), TBarSeries::StaticClass(), TPieSeries::StaticClass(),
          TMyPointSeries::StaticClass(), TPageNumTool::StaticClass()})
        ASSERT_NE(meta, nullptr);
    // Registers the tool classes, then the line series that the hooks add, so each can be created
    // by class name when a stream is read back.
    RegisterChartTools();
    RegisterClasses({TLineSeries::StaticClass()});
    // TBarJoinSeries samples both the custom bar width and its join pen.
    const std::vector<TPublishedProperty> barJoinRows = {{"CustomBarWidth", pkInteger, "3"},
                                                         {"JoinPen.Width", pkInteger, "3"}};
    // One entry per published class; the entry helpers give several classes the same run.
    // TFastLineSeries drops ColorEachPoint and ColorSource from the base rows. TPieSeries drops
    // ColorEachPoint and adds it back later as "False" in place of the base's "True". The axis
    // tools list Axis as not stored. The annotation tools list Left and Top, and TRectangleTool,
    // which sizes itself, also lists Height and Width.
    ExpectPublishedClassesMatch({
        ChartEntry(),
        LineEntry("TLineSeries", "False", "True"),
        LineEntry("THorizLineSeries", "False", "True"),
        PointEntry("TPointSeries", {{"Pointer.Draw3D", pkBool, "False"}}),
        PointEntry("TMyPointSeries",
                   {{"Pointer.Draw3D", pkBool, "True"}, {"LinesPen.Width", pkInteger, "3"},
                    {"LinesPen.Color", pkColor, "clBlack"}}),
        AreaEntry("TAreaSeries"),
        AreaEntry("THorizAreaSeries"),
        {"TFastLineSeries",
         JoinRows({RowsWithout(SeriesBaseRows(), {"ColorEachPoint", "ColorSource"}),
                   {{"AutoRepaint", pkBool, "False"},
                    {"DrawAllPoints", pkBool, "False"},
                    {"IgnoreNulls", pkBool, "False"},
                    {"InvertedStairs", pkBool, "True"},
                    {"LinePen.Style", pkEnum, "psDash"},
                    {"Stairs", pkBool, "True"},
                    {"Marks.Visible", pkBool, "True"}}}),
         kSeriesNotStored, "TChart"},
        BarEntry("TBarSeries", {{"CustomBarWidth", pkInteger, "3"}}),
        BarEntry("THorizBarSeries", {{"CustomBarHeight", pkInteger, "3"}}),
        BarEntry("TBarJoinSeries", barJoinRows),
        {"TPieSeries",
         JoinRows({RowsWithout(SeriesBaseRows(), {"ColorEachPoint"}),
                   {{"Circled", pkBool, "True"},
                    {"CustomXRadius", pkInteger, "30"},
                    {"CustomYRadius", pkInteger, "40"},
                    {"RotationAngle", pkInteger, "90"},
                    {"CircleBackColor", pkColor, "clTeal"},
                    {"Gradient.Visible", pkBool, "True"},
                    {"AngleSize", pkInteger, "180"},
                    {"AutoMarkPosition", pkBool, "False"},
                    {"ColorEachPoint", pkBool, "False"},
                    {"Dark3D", pkBool, "False"},
                    {"DarkPen", pkInteger, "3"},
                    {"ExplodeBiggest", pkInteger, "3"},
                    {"MultiPie", pkEnum, "mpDisabled"},
                    {"OtherSlice.Color", pkColor, "clTeal"},
                    {"OtherSlice.Style", pkEnum, "poBelowValue"},
                    {"OtherSlice.Text", pkString, "Rest"},
                    {"OtherSlice.Value", pkFloat, "2.5"},
                    {"OtherSlice.Legend.Visible", pkBool, "True"},
                    {"PiePen.Width", pkInteger, "3"},
                    {"PieValues.DateTime", pkBool, "True"},
                    {"PieValues.Name", pkString, "Share"},
                    {"Shadow.Color", pkColor, "clTeal"},
                    {"UsePatterns", pkBool, "True"},
                    {"Marks.Visible", pkBool, "True"}}}),
         kSeriesNotStored, "TChart"},
        ToolEntry("TCursorTool", JoinRows({kSeriesRow,
                                           {{"ClickTolerance", pkInteger, "5"},
                                            {"FollowMouse", pkBool, "True"},
                                            {"Pen.Width", pkInteger, "3"},
                                            {"Snap", pkBool, "True"},
                                            {"Style", pkEnum, "cssVertical"},
                                            {"UseSeriesZ", pkBool, "True"}}})),
        ToolEntry("TDragMarksTool", kSeriesRow),
        ToolEntry("TAxisArrowTool",
                  {{"Brush.Color", pkColor, "clTeal"},
                   {"Length", pkInteger, "19"},
                   {"Pen.Width", pkInteger, "3"},
                   {"Position", pkEnum, "aaEnd"},
                   {"ScrollInverted", pkBool, "True"},
                   {"ScrollPercent", pkInteger, "13"}},
                  {"Axis"}),
        ToolEntry("TAxisScrollTool", {{"ScrollInverted", pkBool, "True"}}, {"Axis"}),
        ToolEntry("TDrawLineTool", JoinRows({kSeriesRow,
                                             {{"Button", pkEnum, "mbRight"},
                                              {"ClickTolerance", pkInteger, "3"},
                                              {"EnableDraw", pkBool, "False"},
                                              {"EnableSelect", pkBool, "False"},
                                              {"Lines", pkObject, "2"},
                                              {"Pen.Width", pkInteger, "3"}}})),
        ToolEntry("TNearestTool", JoinRows({kSeriesRow,
                                            {{"Brush.Color", pkColor, "clTeal"},
                                             {"DrawLine", pkBool, "False"},
                                             {"FullRepaint", pkBool, "False"},
                                             {"LinePen.Width", pkInteger, "3"},
                                             {"Brush.Style", pkEnum, "bsSolid"},
                                             {"Pen.Color", pkColor, "clBlack"},
                                             {"Pen.Style", pkEnum, "psSolid"},
                                             {"Size", pkInteger, "23"},
                                             {"Style", pkEnum, "hsDiamond"}}})),
        ToolEntry("TColorBandTool",
                  {{"Brush.Color", pkColor, "clTeal"},
                   {"Color", pkColor, "clOlive"},
                   {"Cursor", pkInteger, "-21"},
                   {"DrawBehind", pkBool, "False"},
                   {"DrawBehindAxes", pkBool, "True"},
                   {"StartValue", pkFloat, "2.5"},
                   {"EndValue", pkFloat, "7.5"},
                   {"Gradient.Visible", pkBool, "True"},
                   {"Pen.Width", pkInteger, "3"},
                   {"Transparency", pkInteger, "30"},
                   {"ResizeStart", pkBool, "True"},
                   {"ResizeEnd", pkBool, "True"},
                   {"StartLinePen.Width", pkInteger, "3"},
                   {"EndLinePen.Width", pkInteger, "4"}},
                  {"Axis"}),
        // The style comes after the value: setting a value makes the line's style clCustom.
        ToolEntry("TColorLineTool",
                  {{"AllowDrag", pkBool, "False"},
                   {"DragRepaint", pkBool, "True"},
                   {"Draw3D", pkBool, "False"},
                   {"DrawBehind", pkBool, "True"},
                   {"NoLimitDrag", pkBool, "True"},
                   {"Pen.Width", pkInteger, "3"},
                   {"Value", pkFloat, "2.5"},
                   {"Style", pkEnum, "clMaximum"}},
                  {"Axis"}),
        ToolEntry("TGridBandTool",
                  {{"Band1.Color", pkColor, "clTeal"},
                   {"Band1.BackColor", pkColor, "clOlive"},
                   {"Band1.Transparency", pkInteger, "30"},
                   {"Band2.Color", pkColor, "clNavy"}},
                  {"Axis"}),
        ToolEntry("TRotateTool",
                  {{"Button", pkEnum, "mbRight"},
                   {"Inverted", pkBool, "True"},
                   {"Pen.Visible", pkBool, "True"},
                   {"Pen.Color", pkColor, "clBlack"},
                   {"Pen.Mode", pkEnum, "pmCopy"},
                   {"Style", pkEnum, "rsRotation"}}),
        ToolEntry("TChartImageTool", JoinRows({kSeriesRow, {{"Picture", pkObject, "TBitmap"}}})),
        ToolEntry("TMarksTipTool", JoinRows({kSeriesRow,
                                             {{"MouseAction", pkEnum, "mtmClick"},
                                              {"MouseDelay", pkInteger, "503"},
                                              {"Style", pkEnum, "smsValue"}}})),
        ToolEntry("TClipSeriesTool", kSeriesRow),
        ToolEntry("TSeriesAnimationTool", JoinRows({kSeriesRow,
                                                    {{"DrawEvery", pkInteger, "3"},
                                                     {"Loop", pkEnum, "salCircular"},
                                                     {"StartAtMin", pkBool, "False"},
                                                     {"StartValue", pkFloat, "2.5"},
                                                     {"Steps", pkInteger, "103"}}})),
        ToolEntry("TAnnotationTool",
                  JoinRows({AnnotationRows(), kFixedSize,
                            {{"Cursor", pkInteger, "-21"}, {"Text", pkString, "Radon"}}}),
                  {"Left", "Top"}),
        ToolEntry("TRectangleTool",
                  JoinRows({AnnotationRows(),
                            {{"AutoSize", pkBool, "True"},
                             {"Cursor", pkInteger, "0"},
                             {"Text", pkString, "Radon"}}}),
                  {"Left", "Top", "Height", "Width"}),
        ToolEntry("TPageNumTool",
                  JoinRows({AnnotationRows(), kFixedSize,
                            {{"Cursor", pkInteger, "-21"},
                             {"Format", pkString, "Seite %d von %d"},
                             {"Text", pkString, "Seite %d von %d", nullptr, "Format"}}}),
                  {"Left", "Top"}),
    });
}

// Checks the sub-objects that only the chart types, series and tools bring, each class against its
// list both ways.
TEST(ChartTypesPublished, SubObjectsPublishTheirLists) {
    // The names every positioned box publishes; the titles and the legend build on this list.
    const std::vector<const char*> positioned = {
        "Bevel", "BevelWidth", "Brush", "Color", "CustomPosition", "Font", "Frame", "Gradient",
        "Left", "Top", "Shadow", "ShapeStyle", "Transparency", "Transparent", "Visible"};
    // Titles add their text settings; the foot title publishes exactly the same names.
    const std::vector<const char*> titleNames =
        JoinNames({positioned, {"Text", "Alignment", "AdjustFrame", "TextFormat"}});
    // Shared by the plain, back and right walls.
    const std::vector<const char*> wallNames = {"AutoHide", "Dark3D", "Size", "Color", "Pen",
                                                "Brush", "Gradient", "Transparency",
                                                "Transparent", "Visible"};
    // TBarSeriesGradient lacks EndColor and adds Relative. TAnnotationCallout repeats the pointer
    // and callout names and adds the three position coordinates. The tool pens and the MyPoint
    // lines pen share ChartPenNames.
    ExpectSubObjectsMatch({
        {TChartTitle::StaticClass(), titleNames},
        {TChartFootTitle::StaticClass(), titleNames},
        {TChartWall::StaticClass(), wallNames},
        {TChartBackWall::StaticClass(), wallNames},
        {TChartRightWall::StaticClass(), wallNames},
        {TChartLegend::StaticClass(),
         JoinNames({positioned,
                    {"Alignment", "CheckBoxes", "CheckBoxesStyle", "ColorWidth", "CurrentPage",
                     "DividingLines", "FirstValue", "FontSeriesColor", "HorizMargin", "Inverted",
                     "LegendStyle", "MaxNumRows", "ResizeChart", "Symbol", "TextStyle", "Title",
                     "TopPos", "VertMargin", "VertSpacing"}})},
        {TLegendSymbol::StaticClass(),
         {"Continuous", "DefaultPen", "Pen", "Position", "Squared", "Visible", "Width",
          "WidthUnits"}},
        {TLegendTitle::StaticClass(),
         {"Bevel", "BevelWidth", "Color", "Font", "Gradient", "Shadow", "ShapeStyle",
          "Transparent", "Text", "TextAlignment", "TextFormat"}},
        {TChartLegendGradient::StaticClass(), GradientNames()},
        {TBarSeriesGradient::StaticClass(),
         {"Balance", "Direction", "MidColor", "Relative", "StartColor", "Visible"}},
        {TPieOtherSlice::StaticClass(), {"Color", "Legend", "Style", "Text", "Value"}},
        {TPieShadow::StaticClass(), {"Color", "HorizSize", "VertSize", "Smooth", "Transparency"}},
        {TPlotShapePosition::StaticClass(), positioned},
        {TAnnotationCallout::StaticClass(),
         {"Brush", "Dark3D", "Draw3D", "Gradient", "HorizSize", "InflateMargins", "Pen", "Style",
          "Transparency", "VertSize", "Visible", "Arrow", "ArrowHead", "ArrowHeadSize",
          "Distance", "XPosition", "YPosition", "ZPosition"}},
        {TGridBandBrush::StaticClass(), {"Color", "Style", "Image", "BackColor", "Transparency"}},
        {TNearestToolPen::StaticClass(), ChartPenNames()},
        {TNearestToolBrush::StaticClass(), {"Color", "Style", "Image"}},
        {TRotateToolPen::StaticClass(), ChartPenNames()},
        {TMyPointLinesPen::StaticClass(), ChartPenNames()},
    });
}

}  // namespace
