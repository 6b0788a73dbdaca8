// The report's one tie to the test chart: the chart drawn into a rectangle of a report page.
#include "RadonMainForm.h"

#include "Chart.h"
#include "PlotCanvas3D.h"

namespace {

// The page's font, pen and brush, given back when the chart, which draws with its own, is done.
// Giving them back tells their change, whose handlers may raise: it is a step of its own, run
// on every way out, never a destructor's; each tool comes back even when another one fails.
class TCanvasTools {
public:
    explicit TCanvasTools(TCanvas* canvas) {
        font_.Assign(canvas->Font());
        pen_.Assign(canvas->Pen());
        brush_.Assign(canvas->Brush());
    }
    TCanvasTools(const TCanvasTools&) = delete;
    TCanvasTools& operator=(const TCanvasTools&) = delete;

    void GiveBackTo(TCanvas* canvas) {
        TryFinally([&] { canvas->SetFont(&font_); },
                   [&] {
                       TryFinally([&] { canvas->SetPen(&pen_); },
                                  [&] { canvas->SetBrush(&brush_); });
                   });
    }

private:
    TFont font_;
    TPen pen_;
    TBrush brush_;
};

// The chart draws its turned texts (the axis titles) smoothed, whatever the page asks of its
// letters: on a page that asks its letters for a quality (the preview's smoothed and solid
// paintings), they take it too while the chart draws, so that they are darkened with the others.
class TTurnedTextQuality {
public:
    explicit TTurnedTextQuality(TFontQuality quality) : kept_(PlotFontAntiAlias) {
        if (quality != fqDefault) PlotFontAntiAlias = quality;
    }
    ~TTurnedTextQuality() { PlotFontAntiAlias = kept_; }
    TTurnedTextQuality(const TTurnedTextQuality&) = delete;
    TTurnedTextQuality& operator=(const TTurnedTextQuality&) = delete;

private:
    int kept_;
};

}  // namespace

void TRadonMainForm::PrintChart(TCanvas* canvas, const TRect& rect) {
    TCanvasTools pageTools(canvas);
    const TTurnedTextQuality turnedText(canvas->Font()->Quality());
    TryFinally([&] { RadonChart->PrintPartialCanvas(canvas, rect); },
               [&] { pageTools.GiveBackTo(canvas); });
}
