/*
 * A control that paints from an off-screen bitmap. The bitmap is redrawn only when the client area
 * changes size, through the owner's OnNeedRender handler or, without one, by filling it with the
 * control's colour. Every paint then copies the bitmap to the screen. Its published properties are
 * registered with the class library at static start-up, before any box is made.
 */
#include "BufferedPaintBox.h"

#include "UiCommon.h"

namespace {

// The paint box publishes its canvas, alignment and colour besides what every control has.
const bool paintBoxPropertiesRegistered = [] {
    using C = TBufferedPaintBox;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, SubObjectProperty<C>("Canvas", &C::Canvas));
    RegisterProperty(meta, ControlColorProperty(clWindow));
    HideProperties(meta, {"Anchors", "Constraints", "Caption", "Visible", "Enabled",
                          "ParentColor", "Font", "ParentFont", "ParentShowHint", "ShowHint",
                          "BiDiMode", "ParentBiDiMode", "PopupMenu", "Action", "DragCursor",
                          "DragKind", "DragMode", "TabStop", "TabOrder", "Ctl3D", "ParentCtl3D",
                          "ImeMode", "ImeName"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

TBufferedPaintBox::TBufferedPaintBox(TComponent* owner)
    : TCustomControl(owner), buffer_(new TBitmap) {
    // Opaque, because the copied bitmap covers the whole client area and nothing beneath it needs
    // erasing first.
    ControlStyle.insert(csOpaque);
    SetColor(clWindow);
}

void TBufferedPaintBox::EmptyBuffer() {
    TCanvas* canvas = buffer_->Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(TRect(0, 0, buffer_->Width(), buffer_->Height()));
}

void TBufferedPaintBox::DoNeedRender() {
    if (OnNeedRender)
        OnNeedRender(this);
    else
        EmptyBuffer();
}

void TBufferedPaintBox::Paint() {
    const TRect client = ClientRect();
    if (InState(csDesigning)) {
        Canvas()->Pen()->SetStyle(psDash);
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->Rectangle(client);
        return;
    }
    // The client rect starts at 0,0, so Right and Bottom are its width and height. A paint at an
    // unchanged size only copies the bitmap. A new size, say 200 by 100 after 180 by 100, resizes
    // the bitmap and asks for a fresh picture before copying.
    if (buffer_->Width() != client.Right || buffer_->Height() != client.Bottom) {
        buffer_->SetSize(client.Right, client.Bottom);
        // The owner's handler may free the box.
        if (!Survives([this] { DoNeedRender(); })) return;
    }
    Canvas()->Draw(0, 0, buffer_.get());
}

// The arrow keys come to the control instead of moving the focus.
void TBufferedPaintBox::Dispatch(TMessage& message) {
    // WM_GETDLGCODE is answered here without the base class, so DLGC_WANTARROWS is the only code
    // the dialog manager sees.
    if (message.Msg == WM_GETDLGCODE) {
        message.Result = DLGC_WANTARROWS;
        return;
    }
    TCustomControl::Dispatch(message);
}
