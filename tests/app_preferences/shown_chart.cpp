/*
 * Turns the main window's five chart series into text, one vector of lines, so that two states of
 * the chart compare as equal or not: each series gives its name with "active" or "inactive", then
 * an x line and a y line per point.
 */
#include "shown_chart.h"

#include <cstdio>
#include <initializer_list>

#include "LineSeries.h"
#include "RadonMainForm.h"

namespace {

std::string Line(const char* name, double value) {
    char text[64];
    // 17 significant digits tell any two different doubles apart, so points print alike only when
    // their values are equal.
    snprintf(text, sizeof text, "%s %.17g", name, value);
    return text;
}

}  // namespace

std::vector<std::string> ShownChart() {
    const TRadonMainForm& f = *RadonMainForm;
    std::vector<std::string> shown;
    // The fixed order keeps the lines of two calls aligned series by series.
    for (TCustomSeries* series : std::initializer_list<TCustomSeries*>{
             f.RadonSeries, f.TemperatureSeries, f.PressureSeries, f.HumiditySeries,
             f.MotionErrorSeries}) {
        shown.push_back(std::string(series->Name().c_str()) +
                        (series->Active() ? " active" : " inactive"));
        for (int i = 0; i < series->Count(); ++i) {
            shown.push_back(Line("  x", series->GetxValue(i)));
            shown.push_back(Line("  y", series->GetyValue(i)));
        }
    }
    return shown;
}
