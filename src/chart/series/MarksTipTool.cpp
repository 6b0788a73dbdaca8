// Mark-tips tool.
#include "MarksTipTool.h"

#include "PlotAxisPanel.h"
#include "PlotHandlers.h"
#include "PlotMarks.h"
#include "Plotproco.h"
#include "cl_forms.h"

AnsiString TMarksTipTool::Description() const { return Plotproco::PlotMsg_MarksTipTool; }

TCustomAxisPanel* TMarksTipTool::Chart() const {
    return Series() ? Series()->ParentChart() : ParentChart();
}

int TMarksTipTool::MouseDelay() const { return Application->HintPause(); }

void TMarksTipTool::SetMouseDelay(int value) { Application->SetHintPause(value); }

void TMarksTipTool::ClearHint() {
    if (TCustomAxisPanel* chart = Chart()) chart->SetHint(AnsiString());
}

void TMarksTipTool::SetActive(bool value) {
    TPlotCustomToolSeries::SetActive(value);
    if (!value) ClearHint();
}

void TMarksTipTool::SetMouseAction(TMarkToolMouseAction value) {
    mouseAction_ = value;
    ClearHint();
}

TChartSeries* TMarksTipTool::PointAt(int x, int y, int& index) {
    index = -1;
    if (Series()) {
        index = Series()->Clicked(x, y);
        return index != -1 ? Series() : nullptr;
    }
    TCustomAxisPanel* chart = Chart();
    for (int i = chart->SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* series = chart->GetSeries(i);
        // A hidden series shows no points: it would tip values the user does not see, from
        // positions it had when it was last drawn.
        if (!series->Active()) continue;
        // The hit test may run a handler that frees the series (a point symbol's click): a
        // series gone has no mark to tip.
        const TLifeline::TWatch watch(series->Lifeline());
        index = series->Clicked(x, y);
        if (watch.Ended()) return nullptr;
        if (index != -1) return series;
    }
    return nullptr;
}

bool TMarksTipTool::OtherTipToolOnChart() const {
    TCustomAxisPanel* chart = Chart();
    for (int i = 0; i < chart->Tools->Count(); ++i) {
        TPlotCustomTool* tool = chart->Tools->Get(i);
        if (tool != this && dynamic_cast<TMarksTipTool*>(tool)) return true;
    }
    return false;
}

bool TMarksTipTool::TipText(TChartSeries* series, int index, AnsiString& text) {
    TCustomAxisPanel* chart = series->ParentChart();
    TSeriesMarks* marks = series->Marks();
    const TLifeline::TWatch seriesAlive = series->Watch(), chartAlive = chart->Watch();
    const bool repaint = chart->RepaintEnabled;
    const TSeriesMarksStyle style = marks->Style();
    // The marks take the tool's style only for the text; neither change repaints the chart.
    // Both come back on every path, unless the mark text's handler freed their owner.
    chart->RepaintEnabled = false;
    TryFinally(
        [&] {
            marks->SetStyle(style_);
            text = series->GetMarkText(index);
        },
        [&] {
            if (!seriesAlive.Ended()) marks->SetStyle(style);
            if (!chartAlive.Ended()) chart->RepaintEnabled = repaint;
        });
    return !seriesAlive.Ended() && !chartAlive.Ended();
}

void TMarksTipTool::ShowTip(TChartSeries* series, int index, int x, int y) {
    TCustomAxisPanel* chart = Chart();
    AnsiString text;
    // A series gone while its mark text was built has no tip.
    if (!TipText(series, index, text)) return;
    const TLifeline::TWatch self = Watch(), chartAlive = chart->Watch();
    RunHandler(this, OnGetText, this, text);
    if (self.Ended() || chartAlive.Ended() || text == chart->Hint()) return;
    chart->SetShowHint(true);
    chart->SetHint(text);
    Application->ActivateHint(chart->ClientToScreen(TPoint(x, y)));
}

void TMarksTipTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton, TShiftState, int x,
                                    int y) {
    const bool acts = mouseAction_ == mtmMove ? event == cmeMove : event == cmeDown;
    if (!acts || !Chart()) return;
    int index = -1;
    if (TChartSeries* series = PointAt(x, y, index)) {
        ShowTip(series, index, x, y);
    } else if (!OtherTipToolOnChart()) {
        ClearHint();
        Application->CancelHint();
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool marksTipPropertiesRegistered = [] {
    using T = TMarksTipTool;
    const TMetaClass* tool = T::StaticClass();
    RegisterProperty(tool, EnumProperty<T>("MouseAction", &T::MouseAction, &T::SetMouseAction,
                                           {"mtmMove", "mtmClick"}, mtmMove));
    // The delay belongs to the application and is written only when it differs from its
    // usual value.
    RegisterProperty(tool, OrdinalProperty<T>("MouseDelay", pkInteger, &T::MouseDelay,
                                              &T::SetMouseDelay, 500));
    RegisterProperty(tool, ComponentProperty<T, TChartSeries>("Series", &T::Series,
                                                              &T::SetSeries));
    RegisterProperty(tool, EnumProperty<T>("Style", &T::Style, &T::SetStyle,
                                           {"smsValue", "smsPercent", "smsLabel",
                                            "smsLabelPercent", "smsLabelValue", "smsLegend",
                                            "smsPercentTotal", "smsLabelPercentTotal",
                                            "smsXValue", "smsXY"},
                                           smsLabel));
    return true;
}();

}  // namespace
