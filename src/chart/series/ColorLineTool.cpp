// Colour line tool.
#include "ColorLineTool.h"

#include "PlotAxis.h"
#include "PlotAxisPanel.h"
#include "PlotPublished.h"
#include "Plotproco.h"

// Only the line's own settings are copied; the drag state is not.
void TColorLineTool::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TColorLineTool*>(source)) {
        allowDrag_ = other->allowDrag_;
        dragRepaint_ = other->dragRepaint_;
        draw3D_ = other->draw3D_;
        drawBehind_ = other->drawBehind_;
        noLimitDrag_ = other->noLimitDrag_;
        style_ = other->style_;
        value_ = other->value_;
    }
    TPlotCustomToolAxis::Assign(source);
}

AnsiString TColorLineTool::Description() const { return Plotproco::PlotMsg_ColorLineTool; }

void TColorLineTool::SetStyle(TColorLineStyle value) {
    if (StoreChanged(style_, value)) RepaintChart();
}

// Any value set outside of loading switches the style to clCustom, so the line stays at this value
// instead of an axis minimum, centre or maximum. During a drag without DragRepaint the XOR drawing
// shows the change, so no repaint is made.
void TColorLineTool::SetValue(double value) {
    if (!ComponentState().count(csReading)) style_ = clCustom;
    if (StoreChanged(value_, value) && (!dragging_ || dragRepaint_)) RepaintChart();
}

void TColorLineTool::RepaintChart() {
    if (TCustomAxisPanel* chart = Chart()) chart->Invalidate();
}

// A line not yet given an axis has no axis range to follow nor a pixel: it stands at its stored
// value, which nothing limits, and no point lies on it.
double TColorLineTool::CalcValue() const {
    TChartAxis* axis = Axis();
    if (!axis) return value_;
    // With an axis of 0..10, clCenter gives 5, clMaximum gives 10 and clMinimum gives 0.
    switch (style_) {
        case clMaximum:
            return axis->Maximum();
        case clCenter:
            return (axis->Maximum() + axis->Minimum()) * 0.5;
        case clMinimum:
            return axis->Minimum();
        default:
            return value_;
    }
}

// Limits the value to the values at the axis's two end pixels, taken in either order so inverted
// axes work too. For example, with a = 100, b = 0 and value 120, the result is 100.
double TColorLineTool::LimitValue(double value) const {
    TChartAxis* axis = Axis();
    if (!axis) return value;
    const double a = axis->CalcPosPoint(axis->StartPixel), b = axis->CalcPosPoint(axis->EndPixel);
    return Max(Min(a, b), Min(Max(a, b), value));
}

// A hit is within 2 pixels across the line and inside the plot rectangle along it. For example, a
// line at pixel 200 takes x from 198 to 202.
bool TColorLineTool::Clicked(int x, int y) {
    TChartAxis* axis = Axis();
    if (!axis || !Chart()) return false;
    const TRect& r = Chart()->ChartRect;
    const int p = axis->CalcPosValue(CalcValue());
    if (axis->Horizontal()) return std::abs(x - p) <= 2 && y >= r.Top && y <= r.Bottom;
    return std::abs(y - p) <= 2 && x >= r.Left && x <= r.Right;
}

// The depth line runs from z 0 to the chart depth along the bottom (or left) edge. The across line
// is drawn at the back depth when the line is drawn behind or in 3D.
void TColorLineTool::DrawBehindForm() {
    TCustomAxisPanel* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect& r = chart->ChartRect;
    const int depth = chart->DepthWidth, p = Axis()->CalcPosValue(CalcValue());
    if (draw3D_) {
        if (Axis()->Horizontal())
            canvas->ZLine3D(p, r.Bottom, 0, depth);
        else
            canvas->ZLine3D(r.Left, p, 0, depth);
    }
    if (drawBehind_ || draw3D_) DrawAcross(depth);
}

// The depth line runs along the top (or right) edge. The across line at the front is drawn only
// when the line is not drawn behind.
void TColorLineTool::DrawFrontForm() {
    TCustomAxisPanel* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect& r = chart->ChartRect;
    const int depth = chart->DepthWidth, p = Axis()->CalcPosValue(CalcValue());
    if (draw3D_) {
        if (Axis()->Horizontal())
            canvas->ZLine3D(p, r.Top, 0, depth);
        else
            canvas->ZLine3D(r.Right, p, 0, depth);
    }
    if (!drawBehind_) DrawAcross(0);
}

void TColorLineTool::ChartEvent(TChartToolEvent event) {
    // Only the two phases the band passes in DrawEdgeLine are handled.
    if (!Axis() || (event != cteBeforeDrawSeries && event != cteAfterDraw)) return;
    TCustomAxisPanel* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->AssignVisiblePen(Pen());
    canvas->SetBackMode(cbmTransparent);
    // The stored value is limited on every paint while dragging is allowed and limited. A value
    // set by code that lies outside the axis is therefore moved onto it.
    if (allowDrag_ && !noLimitDrag_) value_ = LimitValue(value_);
    // During a 2D drag without DragRepaint the front form is skipped, because the XOR copy is
    // already on screen.
    if (event == cteBeforeDrawSeries)
        DrawBehindForm();
    else if (chart->View3D() || !dragging_ || dragRepaint_)
        DrawFrontForm();
}

void TColorLineTool::DrawXor() {
    TCustomAxisPanel* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->AssignVisiblePen(Pen());
    // NotXor mode makes a second identical draw erase the first. The caller in ChartMouseEvent
    // restores pmCopy.
    canvas->Pen()->SetMode(pmNotXor);
    // Without depth both forms are the one line across the plot: drawn twice it would cancel
    // itself, so it is drawn once.
    if (chart->DepthWidth == 0) {
        DrawAcross(0);
        return;
    }
    DrawBehindForm();
    DrawFrontForm();
}

void TColorLineTool::DrawAcross(int z) {
    TCustomAxisPanel* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect& r = chart->ChartRect;
    const int p = Axis()->CalcPosValue(CalcValue());
    if (Axis()->Horizontal())
        canvas->VertLine3D(p, r.Top, r.Bottom, z);
    else
        canvas->HorizLine3D(r.Left, r.Right, p, z);
}

void TColorLineTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState,
                                     int x, int y) {
    TChartAxis* axis = Axis();
    TCustomAxisPanel* chart = Chart();
    if (!allowDrag_ || !axis || !chart) return;
    switch (event) {
        case cmeDown:
            if (button != mbLeft) return;
            // The mouse is marked as handled exactly when a drag begins on the line.
            dragging_ = Clicked(x, y);
            chart->MouseHandled = dragging_;
            if (dragging_) RunHandler(this, OnBeginDragLine, this);
            break;
        case cmeMove:
            if (dragging_) {
                // The mouse position along the axis direction is turned back into an axis value.
                double v = axis->CalcPosPoint(axis->Horizontal() ? x : y);
                if (!noLimitDrag_) v = LimitValue(v);
                if (dragRepaint_) {
                    SetValue(v);
                } else if (v != CalcValue()) {
                    // Erases the old XOR line, moves the value, then draws the new one. The style
                    // and value are set directly so that SetValue does not repaint.
                    DrawXor();
                    style_ = clCustom;
                    value_ = v;
                    DrawXor();
                    chart->InternalCanvas->Pen()->SetMode(pmCopy);
                }
                chart->MouseHandled = true;
                RunHandler(this, OnDragLine, this);
            } else if (Clicked(x, y)) {
                chart->SetCursor(axis->Horizontal() ? crHSplit : crVSplit);
                chart->MouseHandled = true;
            }
            break;
        case cmeUp: {
            if (!dragging_) return;
            // A drag drawn with XOR ends with a full repaint, which replaces the XOR image with a
            // normal drawing.
            if (!dragRepaint_) chart->Invalidate();
            // An end-of-drag handler may free the line: then its state is not touched.
            const TLifeline::TWatch watch(Lifeline());
            DoEndDragLine();
            if (!watch.Ended()) dragging_ = false;
            break;
        }
    }
}

void TColorLineTool::DoEndDragLine() {
    // The public OnEndDragLine runs only when RunHandler returns true for the internal handler
    // that the band uses.
    if (RunHandler(this, OnEndDragLineInternal, this)) RunHandler(this, OnEndDragLine, this);
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool colorLinePropertiesRegistered = [] {
    using L = TColorLineTool;
    const TMetaClass* line = L::StaticClass();
    // AllowDrag and Draw3D default to 1; the other flags default to 0.
    RegisterProperty(line, OrdinalProperty<L>("AllowDrag", pkBool, &L::AllowDrag, &L::SetAllowDrag, 1));
    RegisterProperty(line, OrdinalProperty<L>("DragRepaint", pkBool, &L::DragRepaint,
                                              &L::SetDragRepaint, 0));
    RegisterProperty(line, OrdinalProperty<L>("Draw3D", pkBool, &L::Draw3D, &L::SetDraw3D, 1));
    RegisterProperty(line, OrdinalProperty<L>("DrawBehind", pkBool, &L::DrawBehind,
                                              &L::SetDrawBehind, 0));
    RegisterProperty(line, OrdinalProperty<L>("NoLimitDrag", pkBool, &L::NoLimitDrag,
                                              &L::SetNoLimitDrag, 0));
    RegisterProperty(line, SubObjectProperty<L>("Pen", &L::Pen));
    RegisterProperty(line, EnumProperty<L>("Style", &L::Style, &L::SetStyle,
                                           {"clCustom", "clMaximum", "clCenter", "clMinimum"},
                                           clCustom));
    RegisterProperty(line, FloatProperty<L>("Value", &L::Value, &L::SetValue, kAlwaysStored));
    return true;
}();

}  // namespace
