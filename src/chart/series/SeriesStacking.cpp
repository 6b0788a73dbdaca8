// What stacked series share.
#include "SeriesStacking.h"

#include "PlotAxisPanel.h"
#include "PlotSeries.h"
#include "PlotValueList.h"

// Finds where a stacked point starts and how far a series' stacked points reach. StackedOrigin
// sums, at one index, the values of the active series that stack with the given one and lie on its
// side of zero. StackedExtreme gets each point's origin through a callback, so StackedOrigin can
// be passed there.
double StackedOrigin(TChartSeries* series, int index, bool sumAll, const TStacksWith& stacksWith) {
    TCustomAxisPanel* chart = series->ParentChart();
    if (!chart) return 0;
    const bool positive = series->MandatoryList->GetValue(index) >= 0;
    double sum = 0;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* other = chart->GetSeries(i);
        // Without sumAll only series earlier in the chart's order count, and reaching the series
        // itself ends the loop.
        if (!sumAll && other == series) break;
        if (!other->Active() || other->Count() <= index || !stacksWith(other)) continue;
        const double value = other->GetOriginValue(index);
        // A zero value counts on the positive side, so a series whose own value is negative never
        // adds it.
        if (positive ? value >= 0 : value < 0) sum += value;
    }
    return sum;
}

double StackedExtreme(TChartSeries* series, TChartValueList* values, double start, bool largest,
                      const std::function<double(int index)>& originAt) {
    double result = start;
    for (int i = 0; i < series->Count(); ++i) {
        const double end = originAt(i) + values->GetValue(i);
        result = largest ? Max(result, end) : Min(result, end);
    }
    return result;
}
