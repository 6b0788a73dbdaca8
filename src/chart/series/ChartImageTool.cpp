// Chart image tool.
#include "ChartImageTool.h"

#include "PlotAxis.h"
#include "PlotAxisPanel.h"
#include "PlotView3D.h"
#include "Plotproco.h"

// The picture's OnChange repaints the tool, so loading or editing the picture shows at once.
TChartImageTool::TChartImageTool(TComponent* owner)
    : TPlotCustomToolSeries(owner), picture_(new TPicture) {
    picture_->OnChange = [this](TObject*) { Repaint(); };
}

TChartImageTool::~TChartImageTool() { TObject::Free(picture_); }

AnsiString TChartImageTool::Description() const { return Plotproco::PlotMsg_ImageTool; }

// Repaints because the picture's target rectangle follows the series' value range.
void TChartImageTool::SetSeries(TChartSeries* series) {
    TPlotCustomToolSeries::SetSeries(series);
    Repaint();
}

// Pixel rectangle the picture is stretched over. The top edge takes the maximum Y value, since
// pixel rows grow downward. Without a series it spans both axes' whole ranges.
TRect TChartImageTool::TargetRect() {
    if (TChartSeries* series = Series())
        return TRect(series->CalcXPosValue(series->MinXValue()),
                     series->CalcYPosValue(series->MaxYValue()),
                     series->CalcXPosValue(series->MaxXValue()),
                     series->CalcYPosValue(series->MinYValue()));
    TChartAxis* horizontal = GetHorizAxis();
    TChartAxis* vertical = GetVertAxis();
    return TRect(horizontal->CalcPosValue(horizontal->Minimum()),
                 vertical->CalcPosValue(vertical->Maximum()),
                 horizontal->CalcPosValue(horizontal->Maximum()),
                 vertical->CalcPosValue(vertical->Minimum()));
}

// Draws only at cteBeforeDrawSeries, so series paint over the picture. It does nothing without a
// chart or with an empty graphic.
void TChartImageTool::ChartEvent(TChartToolEvent event) {
    TCustomAxisPanel* chart = ParentChart();
    TGraphic* graphic = picture_->Graphic();
    if (event != cteBeforeDrawSeries || !chart || !graphic || graphic->Empty()) return;
    // An empty series has no range of values to stretch the picture over.
    if (Series() && Series()->Count() == 0) return;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect rect = TargetRect();
    const int depth = chart->DepthWidth;
    const bool clip = chart->CanClip();
    if (clip) canvas->ClipCube(chart->ChartRect, 0, depth);
    const TUnclipScope unclip(canvas, clip);
    // Flat and orthogonal views project the rectangle to the chart's depth first. Perspective
    // views let the canvas place the picture at that depth.
    if (!chart->View3D() || chart->View3DOptions()->Orthogonal())
        canvas->StretchDraw(canvas->CalcRect3D(rect, depth), graphic);
    else
        canvas->StretchDraw(rect, graphic, depth);
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The lambda runs once during static initialization; the bool only gives it a variable to
// initialize.
const bool chartImagePropertiesRegistered = [] {
    using T = TChartImageTool;
    RegisterProperty(T::StaticClass(), SubObjectProperty<T>("Picture", &T::Picture));
    RegisterProperty(T::StaticClass(), ComponentProperty<T, TChartSeries>("Series", &T::Series,
                                                                          &T::SetSeries));
    return true;
}();

}  // namespace
