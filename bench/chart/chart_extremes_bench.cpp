// Times the application's test chart (a radon line on the left axis, three dashed sensor lines
// of width 2 on a right axis that starts at 0, 720 readings) painted into a 1024 x 600 DIB and
// printed at half that size (where the chart places the dashes itself), with usual sensor
// values and again with one reading far beyond the axis: the largest floats and the largest
// doubles, either sign.
#include <windows.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Chart.h"
#include "LineSeries.h"
#include "cl_datetime.h"
#include "cl_forms.h"

namespace {

constexpr int Width = 1024, Height = 600, Readings = 720;

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

TLineSeries* AddSeries(TChart* chart, TComponent* owner, TVertAxis axis, TPenStyle style) {
    auto* series = new TLineSeries(owner);
    series->XValues->SetDateTime(true);
    series->SetVertAxis(axis);
    series->LinePen()->SetStyle(style);
    series->LinePen()->SetWidth(2);
    chart->AddSeries(series);
    return series;
}

// The test chart, its middle reading's sensor values all `extreme` (0: usual values).
TChart* MakeTestChart(TComponent* owner, double extreme) {
    auto* chart = new TChart(owner);
    chart->SetBounds(0, 0, Width, Height);
    chart->SetView3D(false);
    chart->SetColor(clWhite);
    chart->SetBufferedDisplay(false);
    chart->Legend()->SetAlignment(laBottom);
    chart->Legend()->SetCheckBoxes(true);
    TChartAxis* right = chart->RightAxis;
    right->SetAutomatic(false);
    right->SetAutomaticMinimum(false);
    right->SetAutomaticMaximum(true);
    right->SetDesiredIncrement(10);
    TLineSeries* radon = AddSeries(chart, owner, aLeftAxis, psSolid);
    TLineSeries* sensors[] = {AddSeries(chart, owner, aRightAxis, psDash),
                              AddSeries(chart, owner, aRightAxis, psDashDot),
                              AddSeries(chart, owner, aRightAxis, psDashDot)};
    const double start = EncodeDate(2026, 12, 1);
    for (int i = 0; i < Readings; ++i) {
        const double x = start + i / 24.0;
        radon->AddXY(x, 4 + 2 * std::sin(i / 30.0));
        for (int s = 0; s < 3; ++s) {
            const double usual = 20 + 30 * s + 5 * std::sin(i / 20.0 + s);
            sensors[s]->AddXY(x, i == Readings / 2 && extreme != 0 ? extreme : usual);
        }
    }
    return chart;
}

// The best of `rounds` times of `paint`, in milliseconds.
double BestTime(int rounds, const std::function<void()>& paint) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        paint();
        QueryPerformanceCounter(&b);
        best = std::min(best, Seconds(a, b) * 1000);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Application->Initialize();
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    const struct {
        const char* name;
        double value;
    } cases[] = {{"usual values", 0},     {"-3.4E38", -FLT_MAX}, {"3.4E38", FLT_MAX},
                 {"-1.8E308", -DBL_MAX},  {"1.8E308", DBL_MAX}};
    std::printf("test chart, 4 series of %d readings, %d x %d; best of %d, ms\n", Readings, Width,
                Height, rounds);
    std::printf("%-14s %10s %10s\n", "sensor value", "screen", "printed");
    for (const auto& c : cases) {
        TChart* chart = MakeTestChart(owner.get(), c.value);
        const double screen =
            BestTime(rounds, [&] { chart->Draw(bitmap->Canvas(), Rect(0, 0, Width, Height)); });
        const double printed = BestTime(rounds, [&] {
            chart->PrintPartialCanvas(bitmap->Canvas(), Rect(0, 0, Width / 2, Height / 2));
        });
        std::printf("%-14s %10.1f %10.1f\n", c.name, screen, printed);
        chart->Free();
    }
    return 0;
}
