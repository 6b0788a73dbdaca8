#include "ReportPicture.h"

#include <algorithm>

#include "cl_sys.h"

void DrawReportPicture(TCanvas* canvas, TPicture* picture, const TRect& rect, const TRect& page) {
    TGraphic* graphic = picture->Graphic();
    if (graphic == nullptr || graphic->Empty()) return;
    const TRect onPage(std::max(rect.Left, page.Left), std::max(rect.Top, page.Top),
                       std::min(rect.Right, page.Right), std::min(rect.Bottom, page.Bottom));
    if (onPage.Width() <= 0 || onPage.Height() <= 0) return;
    try {
        TBitmap scaled;
        scaled.SetSize(onPage.Width(), onPage.Height());
        scaled.Canvas()->StretchDraw(TRect(rect.Left - onPage.Left, rect.Top - onPage.Top,
                                           rect.Right - onPage.Left, rect.Bottom - onPage.Top),
                                     graphic);
        canvas->StretchDraw(onPage, &scaled);
    } catch (const Exception&) {
        // Left out: the report prints without it.
    }
}
