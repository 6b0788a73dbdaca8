/*
 * Keeps tools and charts linked both ways. A tool's SetParentChart moves it between charts'
 * TChartTools lists, and TChartTools::Add only sets the parent, so membership always changes
 * through the tool. Series tools drop their series when it is removed and fall back to the chart's
 * bottom and left axes. Axis tools follow their axis to its chart and stream it as its index,
 * "AxisID". The file also draws an element's editor bitmap, tests held mouse buttons and registers
 * the Axis property as published but not stored.
 */
#include "PlotTools.h"

#include "PlotAxisPanel.h"
#include "PlotProcs.h"
#include "cl_filer.h"

// ---------------------------------------------------------------------------------------------
// TPlotCustomTool

void TPlotCustomTool::SetParentChart(TCustomAxisPanel* chart) {
    TCustomAxisPanel* old = ParentChart();
    if (chart == old) return;
    if (old) {
        old->Tools->Remove(this);
        // The old chart is redrawn here only when the tool leaves for no chart.
        if (!chart) old->Invalidate();
    }
    TCustomChartElement::SetParentChart(chart);
    // TList::Add, not TChartTools::Add: the latter calls SetParentChart and would come back here.
    if (chart) chart->Tools->TList::Add(this);
}

// ---------------------------------------------------------------------------------------------
// TPlotCustomToolSeries

void TPlotCustomToolSeries::SetSeries(TChartSeries* series) {
    if (series != series_) SetComponentReference(this, series_, series);
}

void TPlotCustomToolSeries::Notification(TComponent* component, TOperation operation) {
    TPlotCustomTool::Notification(component, operation);
    // Clears the reference when the series is removed, so the axis getters fall back to the
    // chart's axes.
    if (operation == opRemove && component == series_) SetSeries(nullptr);
}

// A tool on no chart has no axes to fall back on: none.
TChartAxis* TPlotCustomToolSeries::GetHorizAxis() const {
    if (series_) return series_->GetHorizAxis();
    return ParentChart() ? ParentChart()->BottomAxis : nullptr;
}

TChartAxis* TPlotCustomToolSeries::GetVertAxis() const {
    if (series_) return series_->GetVertAxis();
    return ParentChart() ? ParentChart()->LeftAxis : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TPlotCustomToolAxis

void TPlotCustomToolAxis::SetAxis(TChartAxis* axis) {
    if (!StoreChanged(axis_, axis)) return;
    // A null axis also takes the tool off its chart.
    SetParentChart(axis ? axis->ParentChart() : nullptr);
    Repaint();
}

void TPlotCustomToolAxis::AxisFreed(TChartAxis* axis) {
    if (axis != axis_) return;
    axis_ = nullptr;
    Repaint();
}

int TPlotCustomToolAxis::AxisID() const {
    if (!axis_ || !axis_->ParentChart()) return -1;
    return axis_->ParentChart()->Axes->IndexOf(axis_);
}

void TPlotCustomToolAxis::SetAxisID(int index) {
    TCustomAxisPanel* chart = ParentChart();
    // An index naming no axis is ignored here; the stream reader refuses it instead.
    if (!chart || index < 0 || index >= chart->Axes->Count()) return;
    SetAxis(chart->Axes->Get(index));
}

// ---------------------------------------------------------------------------------------------
// TChartTools

TPlotCustomTool* TChartTools::Add(TPlotCustomTool* tool) {
    tool->SetParentChart(chart_);
    return tool;
}

void TChartTools::Clear() {
    while (Count() > 0) {
        TPlotCustomTool* tool = Get(0);
        tool->Free();
        // Drops the entry itself when freeing left the tool at the front, so each pass shortens
        // the list and the loop ends.
        if (Count() > 0 && Get(0) == tool) TList::Delete(0);
    }
    TList::Clear();
}

void TChartTools::SetActive(bool value) {
    for (int i = 0; i < Count(); ++i) Get(i)->SetActive(value);
}

// ---------------------------------------------------------------------------------------------

void PlotDrawBitmapEditor(TCanvas* canvas, TCustomChartElement* element, int left, int top) {
    TBitmap bitmap;
    PlotGetBitmapEditor(element, &bitmap);
    canvas->Draw(left, top, &bitmap);
}

void TPlotCustomToolAxis::DefineProperties(TFiler* filer) {
    TPlotCustomTool::DefineProperties(filer);
    filer->DefineProperty(
        "AxisID",
        // An index that names no axis of the chart is refused as bad data, not read from past
        // the axis list.
        [this](TReader* reader) {
            const int index = reader->ReadInteger();
            TCustomAxisPanel* chart = ParentChart();
            // The parent chart must be set before this property is read; without it the read
            // fails.
            if (!chart || index < 0 || index >= chart->Axes->Count())
                throw EConvertError(Format("Axis index %d out of range", index));
            SetAxisID(index);
        },
        [this](TWriter* writer) { writer->WriteInteger(AxisID()); }, axis_ != nullptr);
}

bool MouseButtonHeld(TMouseButton button, const TShiftState& shift) {
    switch (button) {
        case mbLeft:
            return shift.count(ssLeft) > 0;
        case mbRight:
            return shift.count(ssRight) > 0;
        default:
            // Any button other than left and right is checked against the middle button.
            return shift.count(ssMiddle) > 0;
    }
}

namespace {

// Every axis tool publishes its axis; it is never stored itself, "AxisID" holds its index.
const bool axisToolPropertiesRegistered = [] {
    using T = TPlotCustomToolAxis;
    TPropertyInfo axis = SubObjectProperty<T>("Axis", &T::Axis);
    axis.IsStored = [](TObject*) { return false; };
    RegisterProperty(T::StaticClass(), axis);
    return true;
}();

}  // namespace
