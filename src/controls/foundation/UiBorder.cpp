/*
 * Implements the border control, a graphic control that also carries sided border settings. A
 * static initializer registers its published properties, and its client rectangle is derived from
 * the border settings. Mouse enter and leave messages raise its events after the base dispatch has
 * handled them. Paint hands the whole bounds to DrawBorders.
 */
#include "UiBorder.h"

namespace {

// Runs once during static initialization, so the metaclass and its properties exist before any
// form streams a TUiBorder. The lambda returns true only so that the result can initialise a
// constant.
const bool borderPropertiesRegistered = [] {
    const TMetaClass* meta = TUiBorder::StaticClass();
    PublishBorderProperties<TUiBorder>(meta, fsGroove);
    RegisterProperty(meta, AboutProperty());
    HideProperties(meta, {"Action", "BiDiMode", "ParentBiDiMode", "Caption", "Color",
                          "ParentColor", "Font", "ParentFont", "PopupMenu"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

TUiBorder::TUiBorder(TComponent* owner)
    : TGraphicControl(owner), TUiSidedBorderSettings(this, fsGroove) {
    SetCaption("");
    // Keeps the current position and sets the default size to 50 x 50.
    SetBounds(Left(), Top(), 50, 50);
}

void TUiBorder::BeforeDestruction() {
    // Unlinks from any frame controller while the control is still whole, before the base
    // destruction runs.
    SetFrameController(nullptr);
    TGraphicControl::BeforeDestruction();
}

void TUiBorder::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove) FrameControllerRemoved(component);
}

void TUiBorder::AdjustClientRect(TRect& rect) {
    DeflateByBorders(rect, true);
    // A border wider than the control would invert the rectangle, so it becomes the empty
    // rectangle instead. For example, a 4 x 4 control with 3 pixels on each side would give Left 3
    // and Right 1.
    if (rect.Right < rect.Left || rect.Bottom < rect.Top) rect = TRect(0, 0, 0, 0);
}

TRect TUiBorder::GetClientRect() {
    TRect rect = TGraphicControl::GetClientRect();
    AdjustClientRect(rect);
    return rect;
}

void TUiBorder::Dispatch(TMessage& message) {
    TGraphicControl::Dispatch(message);
    if (message.Msg == CM_MOUSEENTER && OnMouseEnter) OnMouseEnter(this);
    if (message.Msg == CM_MOUSELEAVE && OnMouseLeave) OnMouseLeave(this);
}

void TUiBorder::Paint() {
    TRect rect(0, 0, Width(), Height());
    TCanvas* canvas = Canvas();
    // At design time a border with no outer style but a nonzero band would be invisible. A dotted
    // outline marks the bounds, and the borders are then drawn one pixel inside it.
    if (InState(csDesigning) && BorderOuter() == fsNone && BorderWidth() != 0) {
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetColor(clBlack);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
        InflateRect(reinterpret_cast<RECT*>(&rect), -1, -1);
    }
    // Unless the control style includes csOpaque, the interior is drawn transparently.
    DrawBorders(canvas, rect, InteriorColor(), ControlStyle.count(csOpaque) == 0, false);
}
