// Times the application's test chart (2-D, six line series without symbols, a check-box legend,
// title and foot, a date-time bottom axis, 720 readings) painted into a 1024 x 600 DIB against
// the floor of bare GDI drawing the same polylines and the same label texts into that DIB; then
// a chart whose left axis alternates 721 value labels.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Chart.h"
#include "LineSeries.h"
#include "cl_datetime.h"
#include "cl_forms.h"

namespace {

// Width and Height set both the chart bounds and the DIB size, so each paint covers the whole
// bitmap; Readings is the point count per series, and Readings + 1 is the label count of the
// second chart.
constexpr int Width = 1024, Height = 600, Readings = 720, SeriesCount = 6;

// Divides the tick difference by the counter frequency; with a frequency of 10,000,000 ticks per
// second, a difference of 25,000 ticks gives 0.0025 s.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// A text with the position the chart gave it, so the floor can draw the same string at the same
// place.
struct PlacedText {
    int x, y;
    std::string text;
};

// A chart canvas that notes the texts it is asked to draw.
class TextNotingCanvas : public TPlotCanvas3D {
public:
    using TPlotCanvas3D::TextOut;
    // Each text is noted and then passed on, so the chart still paints it. The using-declaration
    // keeps the base class's other TextOut overloads visible, because overriding one overload
    // hides the rest.
    void TextOut(int x, int y, const AnsiString& text) override {
        Texts.push_back({x, y, text.str()});
        TPlotCanvas3D::TextOut(x, y, text);
    }
    std::vector<PlacedText> Texts;
};

// Series 1 stays on the left axis and series 2 to 6 go on the right one. Each series gets Readings
// points whose x values are 1/24 apart. Each y value is 100 + 40 s plus a sine of amplitude 30, so
// series index s lies in 70 + 40 s .. 130 + 40 s; for example, s = 2 gives 150..210, and
// neighbouring bands overlap by 20.
TChart* MakeChart(TComponent* owner) {
    auto* chart = new TChart(owner);
    chart->SetBounds(0, 0, Width, Height);
    chart->SetView3D(false);
    chart->SetColor(clWhite);
    chart->SetBufferedDisplay(false);
    chart->Title()->SetCaption("Radon test 42");
    chart->Foot()->SetCaption("Monitor 6916");
    chart->Legend()->SetAlignment(laBottom);
    chart->Legend()->SetLegendStyle(lsSeries);
    chart->Legend()->SetCheckBoxes(true);
    chart->Legend()->SetTopPos(0);
    chart->Legend()->SetVertMargin(35);
    chart->BottomAxis->SetDateTimeFormat("dd.mm hh:nn");
    const double start = EncodeDate(2026, 12, 1);
    for (int s = 0; s < SeriesCount; ++s) {
        auto* series = new TLineSeries(owner);
        series->SetTitle(("Series " + std::to_string(s + 1)).c_str());
        series->XValues->SetDateTime(true);
        if (s > 0) series->SetVertAxis(aRightAxis);
        series->BeginUpdate();
        for (int i = 0; i < Readings; ++i)
            series->AddXY(start + i / 24.0, 100 + 40 * s + 30 * std::sin(i / 30.0 + s));
        series->EndUpdate();
        chart->AddSeries(series);
    }
    return chart;
}

// The series' pixel points and the texts of one drawing, for the floor.
struct GdiFloor {
    std::vector<std::vector<POINT>> lines;
    std::vector<PlacedText> texts;
};

// One paint runs through the noting canvas to collect every text. The point positions are read
// from the series only after that paint. A plain canvas then replaces the noting one, so the timed
// paints do not pay for copying texts into the vector.
GdiFloor CaptureFloor(TChart* chart, TBitmap* bitmap) {
    auto* noting = new TextNotingCanvas;
    noting->SetUseBuffer(false);
    chart->SetInternalCanvas(noting);
    chart->Draw(bitmap->Canvas(), Rect(0, 0, Width, Height));
    GdiFloor gdiFloor;
    gdiFloor.texts = noting->Texts;
    // One polyline per series, in series order, holding every point of the series as the pixel
    // position the series computes for it.
    for (int s = 0; s < chart->SeriesCount(); ++s) {
        TChartSeries* series = chart->GetSeries(s);
        std::vector<POINT> points;
        for (int i = 0; i < series->Count(); ++i)
            points.push_back({series->CalcXPos(i), series->CalcYPos(i)});
        gdiFloor.lines.push_back(points);
    }
    auto* plain = new TPlotCanvas3D;
    plain->SetUseBuffer(false);
    chart->SetInternalCanvas(plain);
    return gdiFloor;
}

// Clears the DIB to white and draws every polyline with one 1-pixel pen. All texts are then drawn
// in whatever font the DC holds. The old pen is selected back before DeleteObject, because GDI
// must not delete a pen that is still selected into a DC.
void DrawFloor(const GdiFloor& gdiFloor, HDC dc) {
    PatBlt(dc, 0, 0, Width, Height, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const auto& line : gdiFloor.lines) Polyline(dc, line.data(), static_cast<int>(line.size()));
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // Transparent mode draws only the glyphs, without filling each text's background box.
    SetBkMode(dc, TRANSPARENT);
    for (const PlacedText& t : gdiFloor.texts)
        TextOutA(dc, t.x, t.y, t.text.c_str(), static_cast<int>(t.text.size()));
}

// One line series over 0..720 with a left axis labelled at every whole number, alternating
// (which halves the increment of 2 asked for).
TChart* MakeAlternateLabelsChart(TComponent* owner) {
    auto* chart = new TChart(owner);
    chart->SetBounds(0, 0, Width, Height);
    chart->SetView3D(false);
    chart->SetBufferedDisplay(false);
    chart->Legend()->SetVisible(false);
    chart->LeftAxis->SetLabelsAlternate(true);
    chart->LeftAxis->SetLabelsSeparation(0);
    chart->LeftAxis->SetDesiredIncrement(2);
    auto* series = new TLineSeries(owner);
    series->BeginUpdate();
    // There are 721 points with x = y from 0 to 720, so the left axis spans 0..720 and, at one
    // label per whole number, carries 721 labels.
    for (int i = 0; i <= Readings; ++i) series->AddXY(i, i);
    series->EndUpdate();
    chart->AddSeries(series);
    return chart;
}

// Each round times 5 paints and keeps their mean in ms. After sorting, index 0 is the best time
// and index size/2 is the median; for 5 rounds that is index 2, and for an even count it is the
// upper of the two middle times.
void TimeAlternateLabels(TComponent* owner, TBitmap* bitmap, int rounds) {
    TChart* chart = MakeAlternateLabelsChart(owner);
    const int paints = 5;
    std::printf("vertical axis of %d alternating labels, %d paints per round\n", Readings + 1,
                paints);
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        for (int p = 0; p < paints; ++p) chart->Draw(bitmap->Canvas(), Rect(0, 0, Width, Height));
        QueryPerformanceCounter(&b);
        times.push_back(Seconds(a, b) / paints * 1000);
        std::printf("  paint %.2f ms\n", times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("alternating labels: best %.2f ms, median %.2f ms per paint\n", times.front(),
                times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    // The round count comes from the first argument, and is at least 1. atoi gives 0 for a
    // non-number, which max raises to 1; with no argument the count is 5.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int paints = 20;
    Application->Initialize();
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TChart* chart = MakeChart(owner.get());
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(Width, Height);
    // The floor is captured once, before any timing, and is then replayed unchanged in every
    // round.
    const GdiFloor gdiFloor = CaptureFloor(chart, bitmap.get());
    std::printf("test chart, %d series of %d readings, %d texts, %d x %d DIB, %d paints per round\n",
                SeriesCount, Readings, static_cast<int>(gdiFloor.texts.size()), Width, Height, paints);
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        LARGE_INTEGER a, b, c;
        QueryPerformanceCounter(&a);
        for (int p = 0; p < paints; ++p) chart->Draw(bitmap->Canvas(), Rect(0, 0, Width, Height));
        QueryPerformanceCounter(&b);
        // The floor draws into the same DIB through the canvas's DC, so both measurements write
        // the same pixels.
        HDC dc = bitmap->Canvas()->Handle();
        for (int p = 0; p < paints; ++p) DrawFloor(gdiFloor, dc);
        // GDI may batch calls, so GdiFlush makes the floor's drawing finish before the counter is
        // read; without it, part of that work could fall outside the measured time.
        GdiFlush();
        QueryPerformanceCounter(&c);
        // Both times are per paint. For example, a chart time of 6 ms and a floor time of 2 ms
        // give a ratio of 3.00.
        const double chartTime = Seconds(a, b) / paints, floorTime = Seconds(b, c) / paints;
        std::printf("  chart %.2f ms, floor %.2f ms, ratio %.2f\n", chartTime * 1000,
                    floorTime * 1000, chartTime / floorTime);
        ratios.push_back(chartTime / floorTime);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio to the GDI floor: best %.2f, median %.2f (goal below 2)\n", ratios.front(),
                ratios[ratios.size() / 2]);
    // The second measurement reuses the same owner and bitmap.
    TimeAlternateLabels(owner.get(), bitmap.get(), rounds);
    return 0;
}
