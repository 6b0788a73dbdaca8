// The chart and series streams from any bytes, with a draw: a chart holding series of the
// standard types (their points in the series' "Data" blocks) read into a new chart, which is
// then drawn into a bitmap in 2-D and 3-D. A malformed stream raises EReadError; the chart
// draws whatever was read.
#include "AreaSeries.h"
#include "BarSeries.h"
#include "Chart.h"
#include "ChartRegistry.h"
#include "ChartTools.h"
#include "FastLineSeries.h"
#include "FuzzDriver.h"
#include "LineSeries.h"
#include "PieSeries.h"
#include "WrittenStream.h"
#include "cl_datetime.h"
#include "cl_filer.h"
#include "cl_forms.h"

namespace {

template <class T> T* AddSeries(TChart* chart, const char* name) {
    T* series = new T(chart->Owner());
    series->SetName(name);
    series->AlwaysStoreData = true;
    chart->AddSeries(series);
    return series;
}

// The application's kind of chart and one series of each other kind, written by the writer.
std::string ChartStream() {
    TComponent* owner = new TComponent(nullptr);
    TChart* chart = new TChart(owner);
    chart->SetName("Chart1");
    chart->Title()->SetCaption("Radon");
    chart->Legend()->SetCheckBoxes(true);
    chart->BottomAxis->SetDateTimeFormat("dd.mm hh:nn");
    auto* line = AddSeries<TLineSeries>(chart, "Radon");
    line->XValues->SetDateTime(true);
    line->Pointer()->SetVisible(true);
    const double start = EncodeDate(2026, 12, 1);
    for (int i = 0; i < 12; ++i) line->AddXY(start + i / 24.0, 4 + i % 5, "", i == 3 ? clRed : clDefault);
    line->AddNullXY(start + 0.6, 0);
    auto* bars = AddSeries<TBarSeries>(chart, "Bars");
    for (double v : {3.0, -1.0, 7.5}) bars->Add(v, "label");
    AddSeries<TAreaSeries>(chart, "Area")->Add(2);
    AddSeries<THorizBarSeries>(chart, "HorizBars")->Add(5);
    AddSeries<TFastLineSeries>(chart, "Fast")->AddXY(1, 2);
    AddSeries<TPointSeries>(chart, "Points")->AddXY(0, 4.9e-324);
    return WrittenStream(chart, owner);
}

std::string PieStream() {
    TComponent* owner = new TComponent(nullptr);
    TChart* chart = new TChart(owner);
    chart->SetName("Chart1");
    auto* pie = AddSeries<TPieSeries>(chart, "Pie");
    for (double v : {1.0, 2.0, 0.0, 5.0}) pie->Add(v, "slice");
    return WrittenStream(chart, owner);
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    RegisterPlotStandardSeries();
    RegisterChartTools();
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(400, 300);
    TFuzzTarget target;
    target.Run = [&bitmap](const uint8_t* data, size_t size) {
        TMemoryStream stream;
        if (size) stream.WriteBuffer(data, static_cast<int>(size));
        stream.SetPosition(0);
        TComponent* owner = new TComponent(nullptr);
        TChart* chart = new TChart(owner);
        chart->SetName("Chart1");
        chart->SetBounds(0, 0, 400, 300);
        try {
            ReadComponentFromStream(&stream, chart, owner);
        } catch (const EReadError&) {
        }
        for (bool view3D : {false, true}) {
            chart->SetView3D(view3D);
            chart->Draw(bitmap.Canvas(), Rect(0, 0, 400, 300));
        }
        TObject::Free(owner);
    };
    target.Seeds = {ChartStream(), PieStream()};
    target.Dictionary = {"Data", "TLineSeries", "TBarSeries", "TPieSeries", "Logarithmic",
                         "LeftAxis.Logarithmic", "BottomAxis.Increment", "LabelsSeparation",
                         "LogarithmicBase", "DateTime", "Title.Text.Strings", "Font.Height",
                         std::string("\0\0\0\0\0\0\xF0\x7F", 8), std::string("\1\0\0\0\0\0\0\0", 8),
                         std::string("\0\0\0\0\0\0\xF8\x7F", 8), "\x06", "\x0D", "\xFF\xFF"};
    target.MaxLength = 16 * 1024;
    return RunFuzzer(argc, argv, "series_stream", target);
}
