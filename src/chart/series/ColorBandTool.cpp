// Colour band tool.
#include "ColorBandTool.h"

#include "PlotAxis.h"
#include "PlotAxisPanel.h"
#include "PlotBlend.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "PlotView3D.h"
#include "Plotproco.h"

// The gradient repaints the band whenever it changes. The two edge lines are created here with no
// owner, and the destructor frees them.
TColorBandTool::TColorBandTool(TComponent* owner)
    : TPlotCustomToolAxis(owner),
      gradient_(new TPlotGradient([this](TObject*) { Repaint(); })),
      startLine_(NewLine()),
      endLine_(NewLine()) {}

// Frees only what the constructor created: both edge lines and the gradient.
TColorBandTool::~TColorBandTool() {
    TObject::Free(startLine_);
    TObject::Free(endLine_);
    TObject::Free(gradient_);
}

// Each edge line starts inactive, so it takes no mouse input until ResizeStart or ResizeEnd turns
// it on. DragRepaint is set on, so DragLine updates the band on every move. If a caller turns
// DragRepaint off through StartLine() or EndLine(), the band takes the value only when the drag
// ends, in EndDragLine.
TColorLineTool* TColorBandTool::NewLine() {
    auto* line = new TColorLineTool(nullptr);
    line->SetActive(false);
    line->SetDragRepaint(true);
    line->OnDragLine = [this](TObject* sender) { DragLine(sender); };
    line->OnEndDragLineInternal = [this](TObject* sender) { EndDragLine(sender); };
    return line;
}

AnsiString TColorBandTool::Description() const { return Plotproco::PlotMsg_ColorBandTool; }

// Values read while loading are pushed to the lines once loading is done, so each line starts at
// its band edge.
void TColorBandTool::Loaded() {
    TPlotCustomToolAxis::Loaded();
    MoveLines();
}

// The lines receive the chart only to draw on, and SetAxis leaves their parent chart unset, so the
// band itself passes them their drawing and mouse events. This step is skipped while the band is
// being destroyed.
void TColorBandTool::SetParentChart(TCustomAxisPanel* chart) {
    TPlotCustomToolAxis::SetParentChart(chart);
    if (InState(csDestroying)) return;
    startLine_->SetDrawingChart(chart);
    endLine_->SetDrawingChart(chart);
}

// Both lines follow the band's axis and are left with no parent chart. Only the band drives them.
void TColorBandTool::SetAxis(TChartAxis* axis) {
    TPlotCustomToolAxis::SetAxis(axis);
    for (TColorLineTool* line : {startLine_, endLine_}) {
        line->SetAxis(axis);
        line->SetParentChart(nullptr);
    }
}

// Passed on to the lines, so neither keeps an axis the band has dropped.
void TColorBandTool::AxisFreed(TChartAxis* axis) {
    TPlotCustomToolAxis::AxisFreed(axis);
    startLine_->AxisFreed(axis);
    endLine_->AxisFreed(axis);
}

void TColorBandTool::MoveLines() {
    startLine_->SetValue(startValue_);
    endLine_->SetValue(endValue_);
}

// The line is moved even when the band's value is unchanged, which keeps the two in step.
void TColorBandTool::SetStartValue(double value) {
    SetDoubleProperty(startValue_, value);
    startLine_->SetValue(value);
}

void TColorBandTool::SetEndValue(double value) {
    SetDoubleProperty(endValue_, value);
    endLine_->SetValue(value);
}

void TColorBandTool::SetTransparency(int value) {
    if (StoreChanged(transparency_, value)) Repaint();
}

// The line's Active flag is the ResizeStart property itself; the band keeps no field for it.
void TColorBandTool::SetResizeStart(bool value) {
    startLine_->SetActive(value);
    Repaint();
}

void TColorBandTool::SetResizeEnd(bool value) {
    endLine_->SetActive(value);
    Repaint();
}

// Called for each move of a drag. SetStartValue then sets the line to the value it already has, so
// the line does not repaint a second time.
void TColorBandTool::DragLine(TObject* sender) {
    auto* line = static_cast<TColorLineTool*>(sender);
    if (!line->DragRepaint()) return;
    if (line == startLine_)
        SetStartValue(line->Value());
    else
        SetEndValue(line->Value());
}

// The counterpart of DragLine: it acts only for lines without DragRepaint, which are drawn by XOR
// during the drag and reach the band only when the drag ends.
void TColorBandTool::EndDragLine(TObject* sender) {
    auto* line = static_cast<TColorLineTool*>(sender);
    if (line->DragRepaint()) return;
    if (line == startLine_)
        SetStartValue(line->Value());
    else
        SetEndValue(line->Value());
}

// ---------------------------------------------------------------------------------------------
// Geometry

int TColorBandTool::ZPosition() const {
    return drawBehind_ && ParentChart() ? ParentChart()->DepthWidth : 0;
}

// Starts from the whole plot rectangle and narrows it along the axis only. The two values are
// sorted first, so start 10 with end 5 gives the same band as 5 with 10. For example, on an axis
// of 0..100 with pixels 50..450, the values 20..200 pass the range test. Left becomes max(50,
// pixel of 20), and Right becomes min(450, pixel of 200), which is 450.
TRect TColorBandTool::BoundsRect() {
    TChartAxis* axis = Axis();
    TCustomAxisPanel* chart = ParentChart();
    if (!axis || !chart) return TRect();
    TRect r = chart->ChartRect;
    double first = Min(startValue_, endValue_), second = Max(startValue_, endValue_);
    if (second < axis->Minimum() || first > axis->Maximum()) return TRect();
    // On an inverted axis the larger value maps to the smaller pixel, so swapping the values keeps
    // Left ≤ Right (or Top ≤ Bottom).
    if (axis->Inverted()) std::swap(first, second);
    const bool penVisible = Pen()->Visible();
    if (axis->Horizontal()) {
        r.Left = Max(axis->StartPixel, axis->CalcPosValue(first));
        r.Right = Min(axis->EndPixel, axis->CalcPosValue(second));
        if (penVisible) ++r.Right;
    } else {
        // On a vertical axis a larger value lies higher on screen, so the larger value sets Top
        // and the smaller one sets Bottom.
        r.Top = Max(axis->StartPixel, axis->CalcPosValue(second));
        r.Bottom = Min(axis->EndPixel, axis->CalcPosValue(first));
        ++r.Left;
        ++r.Bottom;
        // Without a pen, the rectangle grows one more pixel on the bottom and right.
        if (!penVisible) {
            ++r.Bottom;
            ++r.Right;
        }
    }
    return r;
}

bool TColorBandTool::Clicked(int x, int y) {
    const TRect r = BoundsRect();
    // An empty band, or one outside the axis range, is never hit.
    if (r.Width() <= 0 || r.Height() <= 0) return false;
    // The point is tested against the band's corners projected at its depth, so clicks match what
    // is drawn in 3D.
    const TFourPoints corners = ParentChart()->InternalCanvas->FourPointsFromRect(r, ZPosition());
    return PointInPolygon(TPoint(x, y), corners.data(), 3);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TColorBandTool::ChartEvent(TChartToolEvent event) {
    // Picks one drawing phase per frame. DrawBehindAxes wins and draws before the axes. Otherwise
    // DrawBehind draws before the series. With neither set, the band draws after the whole chart.
    const bool now = event == cteAfterDraw     ? !drawBehind_ && !drawBehindAxes_
                     : event == cteBeforeDrawSeries ? drawBehind_ && !drawBehindAxes_
                     : event == cteBeforeDrawAxes   ? drawBehindAxes_
                                                    : false;
    if (now && Axis() && ParentChart()) Paint();
}

void TColorBandTool::Paint() {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect r = BoundsRect();
    if (r.Width() > 0 && r.Height() > 0) {
        canvas->AssignBrush(Brush(), color_);
        canvas->AssignVisiblePen(Pen());
        const int z = ZPosition();
        // The gradient is drawn only in an orthogonal view, on a rectangle one pixel smaller. The
        // brush is then cleared, so the rectangle adds just its outline over the gradient.
        if (gradient_->Visible() && chart->View3DOptions()->Orthogonal()) {
            gradient_->Draw(canvas, canvas->CalcRect3D(TRect(r.Left, r.Top, r.Right - 1,
                                                             r.Bottom - 1),
                                                       z));
            canvas->Brush()->SetStyle(bsClear);
        }
        TPlotBlend* blend = nullptr;
        // Any transparency above 0 blends the band over the area it covers, projected at depth z
        // in 3D.
        if (transparency_ > 0)
            blend = canvas->BeginBlending(chart->View3D() ? canvas->RectFromRectZ(r, z) : r,
                                          transparency_);
        // The blend ends also when the band's drawing fails: what was drawn is mixed, and no
        // blend stays open.
        canvas->DrawBlended(blend, [&] {
            if (chart->View3D())
                canvas->RectangleWithZ(r, z);
            else
                canvas->Rectangle(r);
        });
    }
    // The edge lines are drawn even when the band rectangle is empty, as long as they are active.
    DrawEdgeLine(endLine_, endValue_);
    DrawEdgeLine(startLine_, startValue_);
}

// The value is set again before drawing, so the line always sits at the band's edge. The phase
// passed matches the band's DrawBehind, which picks the line's behind or front form.
void TColorBandTool::DrawEdgeLine(TColorLineTool* line, double value) {
    if (!line->Active()) return;
    line->SetValue(value);
    line->ChartEvent(drawBehind_ ? cteBeforeDrawSeries : cteAfterDraw);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TColorBandTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button,
                                     TShiftState shift, int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    // A line's drag handlers may free the band (and the lines with it) or the chart: the event
    // ends there.
    const TLifeline::TWatch chartWatch = chart->Watch();
    // A line's handler may free the band or the chart. The event stops when either is gone, and
    // nothing of the band is touched after that.
    const auto passOn = [&](TColorLineTool* line) {
        return Survives([&] { line->ChartMouseEvent(event, button, shift, x, y); }) &&
               !chartWatch.Ended();
    };
    if (startLine_->Active() && !passOn(startLine_)) return;
    // The end line gets the event only if the start line did not claim it, so one press never
    // drags both lines.
    if (endLine_->Active() && !chart->MouseHandled && !passOn(endLine_)) return;
    // The hover cursor applies only with a non-default cursor, over the band and when no line took
    // the move. It claims the mouse only while zoom and panning are off, so those keep working
    // over the band.
    if (event == cmeMove && cursor_ != crDefault && !chart->MouseHandled && Clicked(x, y)) {
        chart->SetCursor(cursor_);
        if (!chart->Zoom()->Active && !chart->Panning->Active) chart->MouseHandled = true;
    } else if (event == cmeDown && OnClick && Clicked(x, y)) {
        RunHandler(this, OnClick, this, button, shift, x, y);
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The defaults given here match the field initializers. ResizeStart and ResizeEnd default to 0
// because the lines are created inactive.
const bool colorBandPropertiesRegistered = [] {
    using B = TColorBandTool;
    const TMetaClass* band = B::StaticClass();
    RegisterProperty(band, SubObjectProperty<B>("Brush", &B::Brush));
    RegisterProperty(band, OrdinalProperty<B>("Color", pkColor, &B::Color, &B::SetColor, clWhite));
    RegisterProperty(band, OrdinalProperty<B>("Cursor", pkInteger, &B::Cursor, &B::SetCursor,
                                              crDefault));
    RegisterProperty(band, OrdinalProperty<B>("DrawBehind", pkBool, &B::DrawBehind,
                                              &B::SetDrawBehind, 1));
    RegisterProperty(band, OrdinalProperty<B>("DrawBehindAxes", pkBool, &B::DrawBehindAxes,
                                              &B::SetDrawBehindAxes, 0));
    RegisterProperty(band, FloatProperty<B>("EndValue", &B::EndValue, &B::SetEndValue));
    RegisterProperty(band, SubObjectProperty<B>("EndLinePen", &B::EndLinePen));
    RegisterProperty(band, SubObjectProperty<B>("Gradient", &B::Gradient));
    RegisterProperty(band, SubObjectProperty<B>("Pen", &B::Pen));
    RegisterProperty(band, OrdinalProperty<B>("ResizeEnd", pkBool, &B::ResizeEnd,
                                              &B::SetResizeEnd, 0));
    RegisterProperty(band, OrdinalProperty<B>("ResizeStart", pkBool, &B::ResizeStart,
                                              &B::SetResizeStart, 0));
    RegisterProperty(band, SubObjectProperty<B>("StartLinePen", &B::StartLinePen));
    RegisterProperty(band, FloatProperty<B>("StartValue", &B::StartValue, &B::SetStartValue));
    RegisterProperty(band, OrdinalProperty<B>("Transparency", pkInteger, &B::Transparency,
                                              &B::SetTransparency, 0));
    return true;
}();

}  // namespace
