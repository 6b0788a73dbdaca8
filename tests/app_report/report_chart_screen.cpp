// The test chart as the screen draws it, apart from the report tests' control headers, which
// the chart's own headers do not go with.
#include "Chart.h"
#include "RadonMainForm.h"

TBitmap* ChartAsOnScreen() {
    TChart* chart = RadonMainForm->RadonChart;
    return chart->PlotCreateBitmap(clWhite, chart->GetRectangle(), pf24bit);
}
