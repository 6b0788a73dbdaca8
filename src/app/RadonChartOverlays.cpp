// What the main window draws over the test chart after each paint (motion markers, the action
// level line, the summary row) and its answer to a click on the legend.
#include "RadonMainForm.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Chart.h"
#include "LineSeries.h"
#include "Preferences.h"
#include "Radon.h"
#include "RadonAverages.h"
#include "RadonTexts.h"
#include "cl_number.h"

namespace {

constexpr int ActionLevelPenWidth = 3;
constexpr int ActionTextGap = 4;  // between "Action" and the axis title
constexpr int SummaryInset = 4;

// The test's interval in days; 0 when the interval text is no number (e.g. "Unknown").
double IntervalDays(const TRadon& record) {
    try {
        const double hours = IntervalIndexHours(record.IntervalIndex);
        return std::isfinite(hours) ? hours * OneHour : 0;
    } catch (const Exception&) {
        return 0;
    }
}

// "Action" and "Level" at the outer edge of the left axis' title column, which is made wide
// enough for them before the title and the labels (RadonChartBeforeDraw). At a fixed 52 pixels
// left of the chart they would run over the axis' labels and title.
void DrawActionLevel(TChart& chart, int y) {
    TPlotCanvas3D* canvas = chart.InternalCanvas;
    const TRect& r = chart.ChartRect;
    canvas->Pen()->SetColor(clRed);
    canvas->Pen()->SetWidth(ActionLevelPenWidth);
    canvas->Line(r.Left, y, r.Right, y);
    const TChartAxis* axis = chart.LeftAxis;
    const int x = axis->TitlePos - axis->TitleSize();
    canvas->AssignFont(axis->LabelsFont());
    canvas->TextOut(x, y - 8, "Action");
    canvas->TextOut(x, y + 2, "Level");
}

// The legend's height with its items in one row: a legend that wraps keeps the summary row in
// the gap above its top, clear of the bottom axis' labels.
int OneRowLegendHeight(TChartLegend& legend) {
    const int rows = std::max(legend.RowCount, 1);
    const int rowHeight = (legend.RectLegend().Height() - 2) / rows;
    return legend.GetHeight() - (rows - 1) * rowHeight;
}

}  // namespace

void TRadonMainForm::RadonChartBeforeDraw(TObject*) {
    TChartAxis* axis = RadonChart->LeftAxis;
    TPlotCanvas3D* canvas = RadonChart->InternalCanvas;
    canvas->AssignFont(axis->LabelsFont());
    const int texts = std::max(canvas->TextWidth("Action"), canvas->TextWidth("Level"));
    canvas->AssignFont(axis->Title()->Font());
    axis->SetTitleSize(texts + ActionTextGap + canvas->FontHeight());
}

void TRadonMainForm::RadonChartAfterDraw(TObject*) {
    const TRadon& record = *Monitor;
    const TRect& r = RadonChart->ChartRect;
    const double actionLevel = frmPreferences->ActionLevel;
    const int y = RadonChart->LeftAxis->CalcPosValue(actionLevel);
    const double interval = IntervalDays(record);
    if (TestShown && interval > 0) {
        double x = record.StartTime + interval;
        const int readings = std::min<int>(record.NumMeasurements, MaxMeasurements) - 1;
        for (int i = 1; i <= readings; ++i, x += interval)
            if (record.Measurements[i].Flags != 0) DrawMotionLine(x);
    }
    if (y >= r.Top && y <= r.Bottom && ActionLevelSeries->Active() && record.CF1 != 0)
        DrawActionLevel(*RadonChart, y);
    if (record.CF1 == 0 || !frmPreferences->DisplayDataOnChart) return;

    TChartLegend* legend = RadonChart->Legend();
    TPlotCanvas3D* canvas = RadonChart->InternalCanvas;
    // The legend's font at the resolution of the canvas drawn on (a printer's too), plain.
    canvas->AssignFont(legend->Font());
    canvas->Font()->SetStyle({});
    const int width = legend->GetWidth();
    int x = legend->GetLeft() + SummaryInset;
    const int top = legend->GetTop() - OneRowLegendHeight(*legend) + SummaryInset;
    // A text longer than its share of the legend (an average of 10,000 or more is written in
    // E-notation) would run into the next one: that one starts after it, a space apart. The
    // texts after keep their own places, `x`, unless they too would meet the one before.
    int free = x;
    const auto text = [&](const AnsiString& summary) {
        const int left = std::max(x, free);
        canvas->TextOut(left, top, summary);
        free = left + canvas->TextWidth(summary + " ");
    };
    const TRadonAverages known = ComputeRadonAverages(record, IntervalHours);
    text("Overall Avg: " + AverageText(OverallAverage, known.HasOverall));
    x += record.ModelNumber == "6915" ? width / 3 : width / 6;
    text(MotionDetected ? "Motion Detected" : "No Motion Detected");
    if (record.ModelNumber != "6916") return;
    const bool imperial = record.UnitsIndex != 0;
    const TSensorAverages sensors = ComputeSensorAverages(record);
    x += 2 * (width / 6);
    text("Avg Temp: " + SensorAverageText(AvgTemperature, sensors.HasTemperature) +
         (imperial ? " F" : " C"));
    x += width / 6;
    text("Avg Press: " + SensorAverageText(AvgPressure, sensors.HasPressure) +
         (imperial ? " inHg" : " kPa"));
    x += width / 6;
    text("Avg Humd: " + SensorAverageText(AvgHumidity, sensors.HasHumidity) + " %");
}

void TRadonMainForm::RadonChartClickLegend(TCustomChart*, TMouseButton, TShiftState, int, int) {
    if (frmPreferences->ModelNumber != "6915") return;
    TLineSeries* sensors[] = {TemperatureSeries, HumiditySeries, PressureSeries};
    if (!std::any_of(std::begin(sensors), std::end(sensors),
                     [](TLineSeries* s) { return s->Active(); }))
        return;
    for (TLineSeries* series : sensors) {
        series->SetShowInLegend(false);
        series->SetActive(false);
    }
    Application->MessageBox("This feature is available only for Model 6916.", "Message", MB_OK);
}
