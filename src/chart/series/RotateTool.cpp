// Rotate tool.
#include "RotateTool.h"

#include <cmath>

#include "PlotAxisPanel.h"
#include "PlotPublished.h"
#include "PlotView3D.h"
#include "Plotproco.h"

TRotateToolPen::TRotateToolPen(const TNotifyEvent& onChange) : TChartHiddenPen() {
    SetColor(clWhite);
    // XOR mode lets a second drawing of the same frame restore the pixels under it, which is how
    // Rotate erases the previous wire frame before drawing the next one.
    SetMode(pmXor);
    OnChange = onChange;
}

TRotateTool::TRotateTool(TComponent* owner) : TPlotCustomTool(owner) {
    UsePen(new TRotateToolPen);
}

void TRotateTool::BeforeDestruction() {
    // Ending the drag first gives a frozen chart its repaint switch back before the tool goes.
    EndDrag();
    TPlotCustomTool::BeforeDestruction();
}

void TRotateTool::SetActive(bool value) {
    if (!value) EndDrag();
    TPlotCustomTool::SetActive(value);
}

void TRotateTool::SetParentChart(TCustomAxisPanel* chart) {
    // A drag in progress belongs to the old chart, so it is ended there before the tool moves.
    if (chart != ParentChart()) EndDrag();
    TPlotCustomTool::SetParentChart(chart);
}

AnsiString TRotateTool::Description() const { return Plotproco::PlotMsg_RotateTool; }

// Example: 350 moved by +20 gives 370, then 10; 10 moved by -20 gives -10, which becomes 0 with
// full rotation, else 350. A positive result of exactly 360 is kept.
int TRotateTool::RotationChange(bool fullRotation, int value, int change) {
    if (change == 0) return value;
    int result = value + change;
    if (change > 0) {
        if (result > 360) result -= 360;
    } else if (fullRotation) {
        result = Max(0, result);
    } else if (result < 0) {
        result += 360;
    }
    return result;
}

// Example: 350 moved by +20 is capped at 360; 280 moved by -20 gives 260, raised to 270 without
// full rotation.
int TRotateTool::ElevationChange(bool fullRotation, int value, int change) {
    if (change == 0) return value;
    const int result = value + change;
    if (change > 0) return Min(360, result);
    return Max(fullRotation ? 0 : 270, result);
}

void TRotateTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift,
                                  int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return;
    static const TShiftStateItem held[] = {ssLeft, ssRight, ssMiddle};
    switch (event) {
        case cmeDown:
            if (button != button_) return;
            // Any earlier drag is ended so its frozen chart repaints before a new drag starts.
            EndDrag();
            dragging_ = true;
            firstStep_ = true;
            last_ = TPoint(x, y);
            chart->MouseHandled = true;
            break;
        case cmeMove:
            if (!dragging_) return;
            // A release the chart never heard of (the capture was taken away) ends the drag.
            if (!shift.count(held[button_])) {
                EndDrag();
                return;
            }
            Rotate(x, y);
            break;
        case cmeUp:
            if (dragging_) EndDrag();
            break;
    }
}

void TRotateTool::Rotate(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    // A chart of no size turns by nothing.
    const int width = chart->Width(), height = chart->Height();
    // A drag across the whole width turns by 90 degrees: on a 600-pixel chart, 100 pixels to the
    // right gives 15.
    int rotation = width > 0 ? PlotRound((x - last_.X) * 90.0 / width) : 0;
    int elevation =
        height > 0 ? PlotRound((last_.Y - y) * 90.0 / height) : 0;
    if (inverted_) {
        rotation = -rotation;
        elevation = -elevation;
    }
    const bool wireFrame = Pen()->Visible();
    if (wireFrame) {
        // On the first step, repainting is switched off so the chart does not draw over the XOR
        // frame; on later steps, the old frame is drawn again to erase it before the view changes.
        if (firstStep_) {
            frozenChart_ = chart;
            savedRepaint_ = chart->RepaintEnabled;
            chart->RepaintEnabled = false;
        } else {
            DrawWireFrame();
        }
    }
    firstStep_ = false;
    chart->SetView3D(true);
    TView3DOptions* view = chart->View3DOptions();
    view->SetOrthogonal(false);
    // Rotation wraps around, while elevation stays within 270 .. 360, since both pass false for
    // full rotation.
    if (style_ != rsElevation) view->SetRotation(RotationChange(false, view->Rotation(), rotation));
    if (style_ != rsRotation)
        view->SetElevation(ElevationChange(false, view->Elevation(), elevation));
    last_ = TPoint(x, y);
    chart->MouseHandled = true;
    // The new frame is drawn with the angles just set, ready to be erased on the next step.
    if (wireFrame) DrawWireFrame();
    RunHandler(this, OnRotate, this);
}

void TRotateTool::DrawWireFrame() {
    TCustomAxisPanel* chart = ParentChart();
    const TRect& r = chart->ChartRect;
    // A chart rectangle with no area has no frame to draw.
    if (r.Width() <= 0 || r.Height() <= 0) return;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->Is3DActive = true;
    canvas->OrthoActive = false;
    // The trigonometry and projection are recomputed from the view just changed, so the frame
    // matches the new angles.
    canvas->CalcTrigValues();
    canvas->Projection(chart->DepthWidth, chart->DrawBounds, r);
    canvas->Brush()->SetStyle(bsClear);
    canvas->AssignVisiblePen(Pen());
    const int depth = chart->DepthWidth;
    // The front and back faces, at depth 0 and at the chart's depth, are joined at their four
    // corners below.
    canvas->RectangleWithZ(r, 0);
    canvas->RectangleWithZ(r, depth);
    for (const TPoint& corner : {r.TopLeft(), TPoint(r.Right, r.Top), r.BottomRight(),
                                 TPoint(r.Left, r.Bottom)}) {
        canvas->MoveTo3D(corner.X, corner.Y, 0);
        canvas->LineTo3D(corner.X, corner.Y, depth);
    }
}

void TRotateTool::EndDrag() {
    dragging_ = false;
    // Only a drag that drew the wire frame switched repainting off, so only then is there
    // something to restore.
    if (!frozenChart_) return;
    TCustomAxisPanel* chart = frozenChart_;
    // Clearing the pointer first makes a second call do nothing.
    frozenChart_ = nullptr;
    // A chart being freed keeps its repaint switched off.
    if (chart->InState(csDestroying)) return;
    chart->RepaintEnabled = savedRepaint_;
    // The repaint also removes the last XOR frame from the screen.
    chart->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool rotatePropertiesRegistered = [] {
    // The pen's published defaults match its constructor: white, solid, width 1, XOR.
    PublishChartPen(TRotateToolPen::StaticClass(), clWhite, psSolid, 1, pmXor);
    using T = TRotateTool;
    const TMetaClass* tool = T::StaticClass();
    RegisterProperty(tool, EnumProperty<T>("Button", &T::Button, &T::SetButton,
                                           {"mbLeft", "mbRight", "mbMiddle"}, mbLeft));
    RegisterProperty(tool, OrdinalProperty<T>("Inverted", pkBool, &T::Inverted, &T::SetInverted,
                                              0));
    RegisterProperty(tool, SubObjectProperty<T>("Pen", &T::Pen));
    RegisterProperty(tool, EnumProperty<T>("Style", &T::Style, &T::SetStyle,
                                           {"rsAll", "rsRotation", "rsElevation"}, rsAll));
    return true;
}();

}  // namespace
