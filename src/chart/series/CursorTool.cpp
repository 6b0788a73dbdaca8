// Cursor tool.
#include "CursorTool.h"

#include <cmath>
#include <cstdlib>

#include "PlotAxisPanel.h"
#include "PlotPublished.h"
#include "Plotproco.h"

AnsiString TCursorTool::Description() const { return Plotproco::PlotMsg_CursorTool; }

bool TCursorTool::HasAxes() const { return GetHorizAxis() && GetVertAxis(); }

void TCursorTool::SetSeries(TChartSeries* series) {
    TPlotCustomToolSeries::SetSeries(series);
    // A null series or a tool still being read from a stream keeps its values as they are;
    // snapping and repainting wait until the tool is in use.
    if (!series || ComponentState().count(csReading)) return;
    SnapToPoint();
    Repaint();
}

void TCursorTool::SetStyle(TCursorToolStyle value) {
    style_ = value;
    // The style is stored first because NearestPoint measures distance by it: a horizontal cursor
    // compares Y values only, so the snapped point can change with the style.
    SnapToPoint();
    Repaint();
}

void TCursorTool::SetXValue(double value) {
    // StoreChanged reports whether the stored value differed, so setting the same value fires no
    // OnChange and no repaint.
    if (StoreChanged(xValue_, value)) DoChange();
}

void TCursorTool::SetYValue(double value) {
    if (StoreChanged(yValue_, value)) DoChange();
}

// The values were set by the program: the position follows them, even before the first
// drawing placed the cursor (which would otherwise put it back in the middle).
void TCursorTool::DoChange() {
    // Without a chart or both axes the pixel position is left as it is and is worked out again
    // after the next drawing.
    if (ParentChart() && HasAxes()) ScreenFromValues();
    // OnChange may free the tool: then nothing of it is touched any more.
    const TLifeline::TWatch watch(Lifeline());
    // The index -1 tells OnChange that a value set by the program is not tied to any series point.
    Changed(-1);
    if (!watch.Ended()) Repaint();
}

void TCursorTool::Changed(int valueIndex) {
    RunHandler(this, OnChange, this, screenX_, screenY_, xValue_, yValue_, Series(), valueIndex);
}

TRect TCursorTool::GetAxisRect() {
    // With UseChartRect, OnGetAxisRect is not asked at all.
    if (useChartRect_) return ParentChart()->ChartRect;
    TChartAxis* horizontal = GetHorizAxis();
    TChartAxis* vertical = GetVertAxis();
    // Left and right come from the horizontal axis' pixel span, and top and bottom from the
    // vertical one; the handler may change the rectangle through its reference.
    TRect r(horizontal->StartPixel, vertical->StartPixel, horizontal->EndPixel,
            vertical->EndPixel);
    // Run from a copy: the handler may free the tool.
    RunHandler(this, OnGetAxisRect, this, r);
    return r;
}

int TCursorTool::Z() const { return useSeriesZ_ && Series() ? Series()->StartZ : 0; }

bool TCursorTool::InAxisRectangle(int x, int y) {
    // Calculate2DPosition moves the projected point back to the cursor's depth, so the test
    // against the flat axis rectangle also holds in 3D views.
    if (useSeriesZ_) ParentChart()->InternalCanvas->Calculate2DPosition(x, y, Z());
    return PointInRect(GetAxisRect(), x, y);
}

TCursorClicked TCursorTool::Clicked(int x, int y) {
    // OnGetAxisRect may free the tool: then nothing is grabbed.
    const TLifeline::TWatch watch(Lifeline());
    if (!InAxisRectangle(x, y) || watch.Ended()) return ccNone;
    // InAxisRectangle took x and y by value, so they are converted again here before they are
    // compared with the cursor's pixels.
    if (useSeriesZ_) ParentChart()->InternalCanvas->Calculate2DPosition(x, y, Z());
    // With a tolerance of 2 and the horizontal line at pixel 100, presses from y 98 to 102 hit it.
    const bool onHorizontal = std::abs(y - screenY_) <= clickTolerance_;
    const bool onVertical = std::abs(x - screenX_) <= clickTolerance_;
    // Both lines are tested first, so a press on the crossing grabs both lines; a cssBoth cursor
    // hit near one line only grabs that line.
    if (style_ == cssBoth && onHorizontal && onVertical) return ccBoth;
    if (style_ != cssVertical && onHorizontal) return ccHorizontal;
    if (style_ != cssHorizontal && onVertical) return ccVertical;
    return ccNone;
}

int TCursorTool::NearestPoint(TCursorToolStyle style, double& difference) {
    difference = -1;
    TChartSeries* series = Series();
    if (!series || series->Count() == 0) return -1;
    const int count = series->Count();
    // The scan is limited to the series' visible index range: a negative first index starts at 0,
    // and a last index that is unset or past the end stops at the last point.
    const int first = Max(0, series->FirstValueIndex);
    const int last = series->LastValueIndex < 0 || series->LastValueIndex >= count
                         ? count - 1
                         : series->LastValueIndex;
    int nearest = -1;
    for (int i = first; i <= last; ++i) {
        const double dx = std::fabs(xValue_ - series->XValues->GetValue(i));
        const double dy = std::fabs(yValue_ - series->YValues->GetValue(i));
        // Distance is in axis values: a horizontal line sits at one Y value, so only dy counts; a
        // vertical line uses only dx; both lines use straight-line distance, e.g. dx 3 and dy 4
        // give 5.
        const double distance = style == cssHorizontal ? dy
                                : style == cssVertical ? dx
                                                       : std::sqrt(dx * dx + dy * dy);
        // Only a strictly smaller distance replaces the best one, so among equal distances the
        // lowest index is kept.
        if (nearest != -1 && distance >= difference) continue;
        nearest = i;
        difference = distance;
    }
    return nearest;
}

int TCursorTool::SnapToPoint() {
    if (!Series() || !snap_) return -1;
    double difference;
    const int index = NearestPoint(style_, difference);
    if (index == -1) return -1;
    // Each line takes only its own coordinate from the point: a vertical cursor keeps its Y value
    // and a horizontal one keeps its X value.
    if (style_ != cssVertical) yValue_ = Series()->YValues->GetValue(index);
    if (style_ != cssHorizontal) xValue_ = Series()->XValues->GetValue(index);
    return index;
}

void TCursorTool::CalcValuePositions(int x, int y) {
    if (useSeriesZ_) ParentChart()->InternalCanvas->Calculate2DPosition(x, y, Z());
    // Dragging the vertical line changes only X, and dragging the horizontal line only Y; with
    // nothing dragged, as when following the mouse, both values follow the pixel.
    if (dragged_ != ccVertical) yValue_ = GetVertAxis()->CalcPosPoint(y);
    if (dragged_ != ccHorizontal) xValue_ = GetHorizAxis()->CalcPosPoint(x);
}

void TCursorTool::ScreenFromValues() {
    screenX_ = GetHorizAxis()->CalcPosValue(xValue_);
    screenY_ = GetVertAxis()->CalcPosValue(yValue_);
}

void TCursorTool::CalcScreenPositions() {
    // Once the cursor has been placed, each drawing recomputes the pixels from the held values, so
    // the cursor stays on its values through zoom and scroll.
    if (screenX_ != -1 && screenY_ != -1) {
        ScreenFromValues();
        return;
    }
    TChartAxis* horizontal = GetHorizAxis();
    TChartAxis* vertical = GetVertAxis();
    // On the first placement the cursor starts at the middle of the axes; for example, a
    // horizontal axis spanning pixels 40 to 440 gives x 240, which is then snapped and reported.
    CalcValuePositions((horizontal->StartPixel + horizontal->EndPixel) / 2,
                       (vertical->StartPixel + vertical->EndPixel) / 2);
    const int snapped = SnapToPoint();
    ScreenFromValues();
    Changed(snapped);
}

bool TCursorTool::RedrawCursor() {
    // OnGetAxisRect may free the tool, or the chart with it: then nothing is drawn.
    const TLifeline::TWatch watch(Lifeline());
    const TRect r = GetAxisRect();
    if (watch.Ended()) return false;
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // A chart colour of clDefault is taken as the button face colour when the XOR colour is worked
    // out.
    const TColor back = chart->Color() == clDefault ? clBtnFace : chart->Color();
    // The pen colour is XORed with the background first, so XOR drawing over the background gives
    // back the pen colour: (pen ^ back) ^ back = pen.
    canvas->AssignVisiblePenColor(Pen(), static_cast<TColor>(ColorToRGB(Pen()->Color()) ^
                                                             ColorToRGB(back)));
    canvas->Brush()->SetStyle(bsClear);
    {
        TPenModeScope xorMode(canvas->Pen(), pmXor);
        const int z = Z();
        if (style_ != cssVertical) canvas->HorizLine3D(r.Left, r.Right, screenY_, z);
        if (style_ != cssHorizontal) canvas->VertLine3D(screenX_, r.Top, r.Bottom, z);
    }
    canvas->Invalidate();
    return true;
}

void TCursorTool::ChartEvent(TChartToolEvent event) {
    // Only after a full drawing, which has wiped the old XOR lines, is the cursor drawn once at
    // its recomputed position.
    if (event != cteAfterDraw || !ParentChart() || !HasAxes()) return;
    // Placing a new cursor reports OnChange, which may free the tool.
    const TLifeline::TWatch watch(Lifeline());
    CalcScreenPositions();
    if (!watch.Ended()) RedrawCursor();
}

void TCursorTool::MoveTo(int x, int y) {
    // The first XOR drawing erases the lines at the old position, and the second draws them at the
    // new one.
    if (!RedrawCursor()) return;
    CalcValuePositions(x, y);
    const int snapped = SnapToPoint();
    ScreenFromValues();
    if (!RedrawCursor()) return;
    // OnChange and OnSnapChange may free the tool: after OnChange nothing of it is touched once
    // it went, and the last snapped index is updated before OnSnapChange, as nothing reads it
    // in between.
    const TLifeline::TWatch watch(Lifeline());
    Changed(snapped);
    if (watch.Ended()) return;
    // OnSnapChange fires only when the snapped index differs from the last one, so moves that stay
    // on the same point report only OnChange.
    const bool snapChanged = snapped != lastSnap_;
    lastSnap_ = snapped;
    if (snapChanged)
        RunHandler(this, OnSnapChange, this, screenX_, screenY_, xValue_, yValue_, Series(),
                   snapped);
}

void TCursorTool::ShowGrabCursor(int x, int y) {
    const TLifeline::TWatch watch(Lifeline());
    const TCursorClicked clicked = Clicked(x, y);
    if (watch.Ended()) return;
    TCustomAxisPanel* chart = ParentChart();
    switch (clicked) {
        case ccHorizontal:
            // The horizontal line moves up and down, so it shows the vertical split cursor; the
            // vertical line shows the horizontal one.
            chart->SetCursor(crVSplit);
            break;
        case ccVertical:
            chart->SetCursor(crHSplit);
            break;
        case ccBoth:
            chart->SetCursor(crSizeAll);
            break;
        case ccNone:
            // Away from the lines the mouse is left unhandled, so the chart and other tools can
            // react to it.
            chart->MouseHandled = false;
            return;
    }
    chart->MouseHandled = true;
}

void TCursorTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift,
                                  int x, int y) {
    if (!ParentChart() || !HasAxes()) return;
    // OnGetAxisRect, asked on the way, may free the tool.
    const TLifeline::TWatch watch(Lifeline());
    switch (event) {
        case cmeDown: {
            // A cursor that follows the mouse ignores presses and starts no drag.
            if (followMouse_) return;
            const TCursorClicked clicked = Clicked(x, y);
            if (watch.Ended()) return;
            dragged_ = clicked;
            // The pressed button is kept, so that later moves can check that it is still held.
            dragButton_ = button;
            if (dragged_ != ccNone) ParentChart()->MouseHandled = true;
            return;
        }
        case cmeMove: {
            // A release lost to another window ends the drag.
            if (dragged_ != ccNone && !MouseButtonHeld(dragButton_, shift)) dragged_ = ccNone;
            // Moves outside the axis rectangle never move the cursor; they only update the hover
            // cursor.
            const bool moving = (dragged_ != ccNone || followMouse_) && InAxisRectangle(x, y);
            if (watch.Ended()) return;
            if (moving)
                MoveTo(x, y);
            else
                ShowGrabCursor(x, y);
            return;
        }
        case cmeUp:
            dragged_ = ccNone;
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool cursorToolPropertiesRegistered = [] {
    using C = TCursorTool;
    const TMetaClass* tool = C::StaticClass();
    // The last arguments give the defaults, which match the field initializers in the header:
    // tolerance 2, false flags and cssBoth.
    RegisterProperty(tool, OrdinalProperty<C>("ClickTolerance", pkInteger, &C::ClickTolerance,
                                              &C::SetClickTolerance, 2));
    RegisterProperty(tool, OrdinalProperty<C>("FollowMouse", pkBool, &C::FollowMouse,
                                              &C::SetFollowMouse, 0));
    RegisterProperty(tool, SubObjectProperty<C>("Pen", &C::Pen));
    RegisterProperty(tool, ComponentProperty<C, TChartSeries>("Series", &C::Series, &C::SetSeries));
    RegisterProperty(tool, OrdinalProperty<C>("Snap", pkBool, &C::Snap, &C::SetSnap, 0));
    RegisterProperty(tool, EnumProperty<C>("Style", &C::Style, &C::SetStyle,
                                           {"cssHorizontal", "cssVertical", "cssBoth"}, cssBoth));
    RegisterProperty(tool, OrdinalProperty<C>("UseSeriesZ", pkBool, &C::UseSeriesZ,
                                              &C::SetUseSeriesZ, 0));
    return true;
}();

}  // namespace
