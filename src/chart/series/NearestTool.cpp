// Nearest-point tool.
#include "NearestTool.h"

#include <cmath>

#include "PlotAxis.h"
#include "PlotAxisPanel.h"
#include "PlotPublished.h"
#include "Plotproco.h"

// The pen is white and dotted, and its handler is attached only after both settings are made.
TNearestToolPen::TNearestToolPen(const TNotifyEvent& onChange) : TChartPen() {
    SetColor(clWhite);
    SetStyle(psDot);
    OnChange = onChange;
}

// A clear brush leaves the marker shape as an outline.
TNearestToolBrush::TNearestToolBrush(const TNotifyEvent& onChange) : TChartBrush() {
    SetStyle(bsClear);
    OnChange = onChange;
}

// The tool's own pen and brush classes are installed, and it owns a separate pen for the line to
// the mouse.
TNearestTool::TNearestTool(TComponent* owner)
    : TPlotCustomToolSeries(owner), linePen_(CreateChartPen()) {
    UseBrush(new TNearestToolBrush);
    UsePen(new TNearestToolPen);
}

// The tool frees the line pen that it owns.
TNearestTool::~TNearestTool() { TObject::Free(linePen_); }

AnsiString TNearestTool::Description() const { return Plotproco::PlotMsg_NearestTool; }

// The tool repaints only when StoreChanged reports that the style really changed.
void TNearestTool::SetStyle(TNearestToolStyle value) {
    if (StoreChanged(style_, value)) Repaint();
}

// The tool's own parent chart comes first, then the chart of its series, and otherwise null.
TCustomAxisPanel* TNearestTool::Chart() const {
    return ParentChart() ? ParentChart() : Series() ? Series()->ParentChart() : nullptr;
}

// Returns the index of the drawn point closest to (x, y) in pixels, or -1 when there is none.
// Points outside ChartRect and, unless includeNulls is set, null points are skipped. Only
// distances under 10000 can win.
int TNearestTool::GetNearestPoint(TChartSeries* series, int x, int y, bool includeNulls) {
    const int count = series ? series->Count() : 0;
    if (count == 0 || !series->ParentChart()) return -1;
    // The range is clamped to the values. With 10 points and LastValueIndex -1, the scan runs from
    // 0 to 9, and a negative FirstValueIndex becomes 0.
    const int first = Max(0, series->FirstValueIndex);
    const int last = series->LastValueIndex < 0 || series->LastValueIndex >= count
                         ? count - 1
                         : series->LastValueIndex;
    const TRect& plot = series->ParentChart()->ChartRect;
    int nearest = -1, nearestDistance = 10000;
    for (int i = first; i <= last; ++i) {
        if (!includeNulls && series->IsNull(i)) continue;
        // No series type here carries a depth value per point, so every point lies in the
        // series' front plane and its flat position is the one to measure.
        const int px = series->CalcXPos(i), py = series->CalcYPos(i);
        if (!PointInRect(plot, px, py)) continue;
        // With the mouse at (100, 100) and a point at (103, 104), the rounded distance is 5.
        const int distance = PlotRound(std::hypot(px - x, py - y));
        // The comparison is strict, so among equal distances the lowest index wins.
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Returns the pixel position of a value on the chart's depth axis, or 0 when there is no chart.
int TNearestTool::ZAxisCalc(double value) const {
    TCustomAxisPanel* chart = Chart();
    return chart ? chart->DepthAxis->CalcPosValue(value) : 0;
}

// Without a full repaint the pen draws in not-xor mode, so painting the same marker twice erases
// it. ChartMouseEvent and ChartEvent rely on this to remove the old marker before drawing the new
// one.
void TNearestTool::PaintHint() {
    TChartSeries* series = Series();
    // The point is -1 before the first move, when no point is near and after the mouse left:
    // without the test for it every paint in that time would ask the series for point -1 and
    // raise.
    if (!series || point_ < 0 || point_ >= series->Count() || !series->ParentChart()) return;
    TCustomAxisPanel* chart = series->ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const bool is3D = chart->View3D();
    // The series' front depth: no series type here has a depth value per point.
    const int x = series->CalcXPos(point_), y = series->CalcYPos(point_), z = series->StartZ;
    canvas->AssignVisiblePen(Pen());
    if (!fullRepaint_) canvas->Pen()->SetMode(pmNotXor);
    canvas->AssignBrush(Brush(), Brush()->Color());
    DrawShape(canvas, x, y, z, is3D);
    if (DrawLine()) {
        canvas->AssignVisiblePen(linePen_);
        if (!fullRepaint_) canvas->Pen()->SetMode(pmNotXor);
        // The line starts at the mouse in flat canvas coordinates and ends at the point. In 3-D it
        // ends at the point's projected position at the series' front depth.
        canvas->MoveTo(mouse_.X, mouse_.Y);
        if (is3D)
            canvas->LineTo3D(x, y, z);
        else
            canvas->LineTo(x, y);
    }
    // Copy mode is restored so later drawing on the canvas is not xored.
    if (!fullRepaint_) canvas->Pen()->SetMode(pmCopy);
}

// The box extends size_ on every side of the point, so a Size of 20 gives a 40 by 40 shape. The
// diamond always goes through PolygonWithZ, and hsNone draws nothing.
void TNearestTool::DrawShape(TPlotCanvas3D* canvas, int x, int y, int z, bool is3D) {
    const TRect box(x - size_, y - size_, x + size_, y + size_);
    switch (style_) {
        case hsCircle:
            if (is3D)
                canvas->EllipseWithZ(box.Left, box.Top, box.Right, box.Bottom, z);
            else
                canvas->Ellipse(box);
            break;
        case hsRectangle:
            if (is3D)
                canvas->RectangleWithZ(box, z);
            else
                canvas->Rectangle(box);
            break;
        case hsDiamond: {
            const TPoint points[4] = {{x, y - size_}, {x + size_, y}, {x, y + size_}, {x - size_, y}};
            canvas->PolygonWithZ(points, 4, z);
            break;
        }
        case hsNone:
            break;
    }
}

// Only moves act, and only when a series is set. The old marker is xored away, the nearest point
// and mouse position are updated, and the new marker is xored in. When RunHandler returns false,
// the method stops before touching the chart.
void TNearestTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton, TShiftState, int x,
                                   int y) {
    if (event != cmeMove || !Series()) return;
    if (!fullRepaint_) PaintHint();
    point_ = GetNearestPoint(Series(), x, y);
    mouse_ = TPoint(x, y);
    if (!fullRepaint_) PaintHint();
    if (!RunHandler(this, OnChange, this)) return;
    // With a full repaint, nothing is drawn here. The invalidated chart paints the marker through
    // cteAfterDraw.
    if (fullRepaint_ && Chart()) Chart()->Invalidate();
}

void TNearestTool::ChartEvent(TChartToolEvent event) {
    if (event == cteAfterDraw) {
        PaintHint();
    } else if (event == cteMouseLeave) {
        // On leaving, the marker is erased and the point reset to -1, so later paints draw nothing
        // until the next move.
        if (!fullRepaint_) PaintHint();
        point_ = -1;
        if (fullRepaint_ && Chart()) Chart()->Invalidate();
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The published pen and brush defaults match what TNearestToolPen and TNearestToolBrush set in
// their constructors.
const bool nearestPropertiesRegistered = [] {
    PublishChartPen(TNearestToolPen::StaticClass(), clWhite, psDot, 1);
    PublishChartBrush(TNearestToolBrush::StaticClass(), clDefault, bsClear);
    using T = TNearestTool;
    const TMetaClass* tool = T::StaticClass();
    RegisterProperty(tool, SubObjectProperty<T>("Brush", &T::Brush));
    RegisterProperty(tool, OrdinalProperty<T>("DrawLine", pkBool, &T::DrawLine, &T::SetDrawLine,
                                              1));
    RegisterProperty(tool, OrdinalProperty<T>("FullRepaint", pkBool, &T::FullRepaint,
                                              &T::SetFullRepaint, 1));
    RegisterProperty(tool, SubObjectProperty<T>("LinePen", &T::LinePen));
    RegisterProperty(tool, SubObjectProperty<T>("Pen", &T::Pen));
    RegisterProperty(tool, ComponentProperty<T, TChartSeries>("Series", &T::Series,
                                                              &T::SetSeries));
    RegisterProperty(tool, OrdinalProperty<T>("Size", pkInteger, &T::Size, &T::SetSize, 20));
    RegisterProperty(tool, EnumProperty<T>("Style", &T::Style, &T::SetStyle,
                                           {"hsNone", "hsCircle", "hsRectangle", "hsDiamond"},
                                           hsCircle));
    return true;
}();

}  // namespace
