// The report's one tie to the test chart: the chart drawn into a rectangle of a report page.
#include "RadonMainForm.h"

#include "Chart.h"

namespace {

// The page's font, pen and brush, given back when the chart, which draws with its own, is done.
class TCanvasToolsKeeper {
public:
    explicit TCanvasToolsKeeper(TCanvas* canvas) : canvas_(canvas) {
        font_.Assign(canvas->Font());
        pen_.Assign(canvas->Pen());
        brush_.Assign(canvas->Brush());
    }
    ~TCanvasToolsKeeper() {
        canvas_->SetFont(&font_);
        canvas_->SetPen(&pen_);
        canvas_->SetBrush(&brush_);
    }
    TCanvasToolsKeeper(const TCanvasToolsKeeper&) = delete;
    TCanvasToolsKeeper& operator=(const TCanvasToolsKeeper&) = delete;

private:
    TCanvas* canvas_;
    TFont font_;
    TPen pen_;
    TBrush brush_;
};

}  // namespace

void TRadonMainForm::PrintChart(TCanvas* canvas, const TRect& rect) {
    TCanvasToolsKeeper keeper(canvas);
    RadonChart->PrintPartialCanvas(canvas, rect);
}
