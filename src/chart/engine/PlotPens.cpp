/*
 * Implements the chart pens and the chart brush. Each setter stores its value and calls Changed
 * only when StoreChanged reports a difference. Subclasses set their colour and style before
 * attaching the handler, so those initial settings never reach it. The brush owns a picture it
 * creates on first use, plus a bitmap copy made from pictures of other kinds; that copy is dropped
 * whenever the image changes.
 */
#include "PlotPens.h"

#include "PlotPublished.h"

TChartPen::TChartPen(const TNotifyEvent& onChange) { OnChange = onChange; }

void TChartPen::Assign(TPersistent* source) {
    // The chart-only fields are copied directly, and TPen::Assign then copies the class-library
    // pen part.
    if (auto* pen = dynamic_cast<TChartPen*>(source)) {
        visible_ = pen->visible_;
        smallDots_ = pen->smallDots_;
        endStyle_ = pen->endStyle_;
    }
    TPen::Assign(source);
}

void TChartPen::SetEndStyle(TPenEndStyle value) {
    if (StoreChanged(endStyle_, value)) Changed();
}

void TChartPen::SetSmallDots(bool value) {
    if (StoreChanged(smallDots_, value)) Changed();
}

void TChartPen::SetVisible(bool value) {
    if (StoreChanged(visible_, value)) Changed();
}

TChartHiddenPen::TChartHiddenPen(const TNotifyEvent& onChange) : TChartPen(onChange) {
    // InitVisible stores the value without firing, and DefaultVisible is also set to false, so the
    // hidden state is not streamed and only a shown pen is.
    InitVisible(false);
    DefaultVisible = false;
}

// The base is built with no handler, and OnChange is set last, so the colour and style set here
// are not reported to the owner.
TDottedGrayPen::TDottedGrayPen(const TNotifyEvent& onChange) : TChartPen() {
    SetColor(clGray);
    SetStyle(psDot);
    OnChange = onChange;
}

TDarkGrayPen::TDarkGrayPen(const TNotifyEvent& onChange) : TChartPen() {
    SetColor(clGray);
    OnChange = onChange;
}

TWhitePen::TWhitePen(const TNotifyEvent& onChange) : TChartPen() {
    SetColor(clWhite);
    OnChange = onChange;
}

TChartBrush::TChartBrush(const TNotifyEvent& onChange) {
    SetColor(clDefault);
    OnChange = onChange;
}

TChartBrush::~TChartBrush() {
    TObject::Free(image_);
    TObject::Free(pattern_);
}

void TChartBrush::Assign(TPersistent* source) {
    if (auto* brush = dynamic_cast<TChartBrush*>(source)) {
        // A source with an image is copied into this brush's picture, which is created if needed.
        // A source without one empties this brush's graphic but keeps the picture object itself.
        if (brush->image_)
            GetImage()->Assign(brush->image_);
        else if (image_)
            image_->SetGraphic(nullptr);
    }
    TBrush::Assign(source);
}

TPicture* TChartBrush::GetImage() {
    if (!image_) {
        image_ = new TPicture;
        // Every change to the picture drops the cached pattern and notifies the brush's owner.
        image_->OnChange = [this](TObject* sender) { ImageChanged(sender); };
    }
    return image_;
}

void TChartBrush::ImageChanged(TObject*) {
    FreeAndNil(pattern_);
    Changed();
}

TBitmap* TChartBrush::ImageBitmap() {
    TGraphic* graphic = image_ ? image_->Graphic() : nullptr;
    if (!graphic || graphic->Empty()) return nullptr;
    // A bitmap is returned as it stands. Any other graphic, for example a 16×16 non-bitmap
    // picture, is drawn once into a 16×16 pattern_, which is reused until the image changes.
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return bitmap;
    if (!pattern_) {
        pattern_ = new TBitmap;
        pattern_->SetSize(graphic->Width(), graphic->Height());
        pattern_->Canvas()->Draw(0, 0, graphic);
    }
    return pattern_;
}

void TChartBrush::SetImage(TPicture* picture) {
    if (picture)
        GetImage()->Assign(picture);
    else
        FreeAndNil(image_);
    // The pattern is freed and Changed fires even when the new picture equals the old one.
    FreeAndNil(pattern_);
    Changed();
}

void TChartBrush::Clear() {
    SetStyle(bsClear);
    SetImage(nullptr);
}

namespace {

// The pens' and the brush's published properties, for the component streams.
const bool penPropertiesRegistered = [] {
    // Runs once at static initialisation; each default passed here matches what that class's
    // constructor sets, so only values that differ are written.
    PublishChartPen(TChartPen::StaticClass(), clBlack, psSolid, 1);
    PublishChartPen(TDottedGrayPen::StaticClass(), clGray, psDot, 1);
    PublishChartPen(TDarkGrayPen::StaticClass(), clGray, psSolid, 1);
    PublishChartPen(TWhitePen::StaticClass(), clWhite, psSolid, 1);
    PublishChartBrush(TChartBrush::StaticClass(), clDefault, bsSolid);
    return true;
}();

}  // namespace
