#include "PreviewPageImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The rows and columns of `size` source pixels that destination pixel `index` of `shrunk`
// covers: the destination pixels share the source out, each taking at least one.
struct TSpan {
    int First, End;
};

TSpan SpanOf(int index, int size, int shrunk) {
    const int first = static_cast<int>(static_cast<int64_t>(index) * size / shrunk);
    const int end = static_cast<int>(static_cast<int64_t>(index + 1) * size / shrunk);
    return {first, std::max(end, first + 1)};
}

// `source` shrunk to `width` x `height`, every pixel the mean of the source pixels it covers.
void ShrinkByAveraging(TBitmap& source, TBitmap& shrunk, int width, int height) {
    source.SetPixelFormat(pf32bit);
    shrunk.SetPixelFormat(pf32bit);
    shrunk.SetSize(width, height);
    std::vector<const uint8_t*> sourceRows(source.Height());
    for (int row = 0; row < source.Height(); ++row)
        sourceRows[row] = static_cast<const uint8_t*>(source.ScanLine(row));
    for (int y = 0; y < height; ++y) {
        const TSpan rows = SpanOf(y, source.Height(), height);
        auto* out = static_cast<uint8_t*>(shrunk.ScanLine(y));
        for (int x = 0; x < width; ++x) {
            const TSpan columns = SpanOf(x, source.Width(), width);
            unsigned sum[3] = {0, 0, 0};
            for (int row = rows.First; row < rows.End; ++row)
                for (int column = columns.First; column < columns.End; ++column)
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += sourceRows[row][4 * column + channel];
            const unsigned count = (rows.End - rows.First) * (columns.End - columns.First);
            for (int channel = 0; channel < 3; ++channel)
                out[4 * x + channel] = static_cast<uint8_t>(sum[channel] / count);
            out[4 * x + 3] = 0;
        }
    }
}

}  // namespace

void TPreviewPageImage::SetPaintedPage(TBitmap* page) {
    paintedPage_ = page;
    Invalidate();
}

// A page painted for the shown size, or a smaller one enlarged, is drawn in place of the page
// bitmap; else the bitmap enlarged or at its size is drawn as any picture, and shrunk, through a
// bitmap of the shown size averaged from it.
void TPreviewPageImage::Paint() {
    auto* page = dynamic_cast<TBitmap*>(Picture()->Graphic());
    const TRect shown = DestRect();
    if (paintedPage_ && paintedPage_->Width() <= shown.Width() &&
        paintedPage_->Height() <= shown.Height())
        return TGraphicControl::Canvas()->StretchDraw(shown, paintedPage_);
    if (!page || page->Empty() || shown.Width() <= 0 || shown.Height() <= 0 ||
        (shown.Width() >= page->Width() && shown.Height() >= page->Height()))
        return TImage::Paint();
    TBitmap source, shrunk;
    source.Assign(page);
    ShrinkByAveraging(source, shrunk, shown.Width(), shown.Height());
    TGraphicControl::Canvas()->Draw(shown.Left, shown.Top, &shrunk);
}
