// What stacked series share: where a point starts on the points stacked below it, and how far
// a series' stacked points reach.
#pragma once

#include <functional>

class TChartSeries;
class TChartValueList;

// Whether another series of the chart stacks with the one asking.
using TStacksWith = std::function<bool(TChartSeries* other)>;

// The sum, at `index`, of the values of the chart's active series that have a point there, stack
// with `series` and lie on the side of zero of `series`' own value there: of the series before
// `series` in the chart, or with `sumAll` of them all. 0 outside a chart.
double StackedOrigin(TChartSeries* series, int index, bool sumAll, const TStacksWith& stacksWith);

// The largest (or smallest) of `start` and the ends of `series`' stacked points: the origin
// `originAt` gives each point plus its value in `values`.
double StackedExtreme(TChartSeries* series, TChartValueList* values, double start, bool largest,
                      const std::function<double(int index)>& originAt);
