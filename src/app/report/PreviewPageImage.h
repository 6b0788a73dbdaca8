// The print preview's page: the page bitmap stretched to the zoomed size of the sheet.
#pragma once

#include "cl_extctrls.h"

// Shrunk below its size, each screen pixel shows the mean of the page pixels it covers, so that
// strokes one pixel wide (normal-weight text, rules) stay visible in grey instead of vanishing
// with the rows and columns that a plain shrink leaves out.
class TPreviewPageImage : public TImage {
    CL_COMPONENT_CLASS(TPreviewPageImage, TImage)

    explicit TPreviewPageImage(TComponent* owner) : TImage(owner) {}
    // A page painted at the shown size, or at a smaller one and enlarged, drawn in place of the
    // page bitmap; not owned.
    void SetPaintedPage(TBitmap* page);

protected:
    void Paint() override;

private:
    TBitmap* paintedPage_ = nullptr;
};
