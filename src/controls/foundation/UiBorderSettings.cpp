/*
 * Implements the frame and border settings. Setters store a changed value and then either repaint
 * the framed control or call BordersResized. CustomFramingChanged copies whatever the frame
 * controller's notifications admit. DrawBorders and DeflateByBorders turn the same widths, styles
 * and sides into painting and into the interior rectangle, so the two must agree.
 */
#include "UiBorderSettings.h"

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiFrameController.h"

// For example, fsStatus with a bevel width of 3 takes 3 pixels, and fsFlat always takes 1. Any
// style not listed here takes 2.
int BorderStylePixels(TFrameStyleEx style, int bevelWidth) {
    switch (style) {
    case fsNone: return 0;
    case fsFlat: return 1;
    case fsStatus:
    case fsPopup: return bevelWidth;
    default: return 2;
    }
}

void TUiFrameSettings::SetFlatColor(TColor value) {
    if (StoreChanged(flatColor_, value)) control_->Invalidate();
}

void TUiFrameSettings::SetFlatColorAdjustment(int value) {
    if (StoreChanged(flatColorAdjustment_, value)) control_->Invalidate();
}

TColor TUiFrameSettings::AdjustedFlatColor() const {
    return AdjustColor(flatColor_, flatColorAdjustment_);
}

void TUiFrameSettings::SetFrameController(TUiFrameController* value) {
    TUiFrameController::Link(control_, frameController_, value);
}

// A component that is not the current controller is ignored.
void TUiFrameSettings::FrameControllerRemoved(TComponent* component) {
    if (component == frameController_) frameController_ = nullptr;
}

void TUiFrameSettings::TakeColor(TColor color) { control_->SetColor(color); }

// The order matters: TakeShades reads the control's colour, so it must run after TakeColor. The
// flat colour fields are written directly, bypassing their setters, so that the single Invalidate
// at the end does all the repainting.
void TUiFrameSettings::CustomFramingChanged() {
    const TUiFrameController* controller = frameController_;
    if (!controller || !controller->FrameVisible()) return;
    if (Admits(fcpFrameStyle)) TakeFrameStyle(controller->FrameStyle());
    if (Admits(fcpFrameSides)) TakeFrameSides(controller->FrameSides());
    if (Admits(fcpFrameColor)) {
        flatColor_ = controller->FrameColor();
        flatColorAdjustment_ = 0;
    }
    if (Admits(fcpColor)) TakeColor(controller->Color());
    if (Admits(fcpParentColor)) control_->SetParentColor(controller->ParentColor());
    if (Admits(fcpColor)) TakeShades();
    control_->Invalidate();
}

void TUiBorderSettings::SetBevelWidth(int value) {
    if (StoreChanged(bevelWidth_, value)) BordersResized();
}

void TUiBorderSettings::SetBorderWidth(int value) {
    if (StoreChanged(borderWidth_, value)) BordersResized();
}

void TUiBorderSettings::SetBorderColor(TColor value) {
    if (StoreChanged(borderColor_, value)) FramedControl()->Invalidate();
}

void TUiBorderSettings::SetBorderInner(TFrameStyleEx value) {
    if (StoreChanged(borderInner_, value)) BordersResized();
}

void TUiBorderSettings::SetBorderOuter(TFrameStyleEx value) {
    if (StoreChanged(borderOuter_, value)) BordersResized();
}

// The default only repaints; a derived class can override it to react to the changed widths.
void TUiBorderSettings::BordersResized() { FramedControl()->Invalidate(); }

void TUiBorderSettings::GetBorderFlatColor(TColor& color, int& adjustment) {
    color = FlatColor();
    adjustment = FlatColorAdjustment();
}

TRect TUiBorderSettings::DrawBorders(TCanvas* canvas, const TRect& rect, TColor color,
                                     bool transparent, bool softInnerFlat) {
    const TControl* control = FramedControl();
    // A control without a parent uses its own colour for the corners.
    const TColor parentColor = control->Parent() ? control->Parent()->Color() : control->Color();
    TColor flatColor;
    int adjustment;
    GetBorderFlatColor(flatColor, adjustment);
    return DrawInnerOuterBorders(canvas, rect, borderOuter_, borderInner_, BorderWidth(),
                                 borderSides_, BevelWidth(), borderColor_, borderHighlight_,
                                 borderShadow_, flatColor, adjustment, color, parentColor,
                                 transparent, softInnerFlat);
}

// The band shrinks all four sides, but the styles only shrink the sides that are drawn. Example:
// rect (0,0,50,50), BorderWidth 2, outer fsFlat, inner fsNone, sides left and top give
// (2,2,48,48), then (3,3,48,48).
void TUiBorderSettings::DeflateByBorders(TRect& rect, bool withBorderWidth) const {
    if (withBorderWidth)
        InflateRect(reinterpret_cast<RECT*>(&rect), -BorderWidth(), -BorderWidth());
    for (TFrameStyleEx style : {borderOuter_, borderInner_}) {
        const int pixels = BorderStylePixels(style, BevelWidth());
        if (HasSide(borderSides_, sdLeft)) rect.Left += pixels;
        if (HasSide(borderSides_, sdTop)) rect.Top += pixels;
        if (HasSide(borderSides_, sdRight)) rect.Right -= pixels;
        if (HasSide(borderSides_, sdBottom)) rect.Bottom -= pixels;
    }
}

// Ignores the sides. Example: outer fsStatus with bevel width 2, BorderWidth 3 and inner fsFlat
// give 2 + 3 + 1 = 6.
int TUiBorderSettings::BorderPixelsPerSide() const {
    return BorderStylePixels(borderOuter_, BevelWidth()) + BorderWidth() +
           BorderStylePixels(borderInner_, BevelWidth());
}

void TUiSidedBorderSettings::SetBorderSides(TSides value) {
    if (StoreChanged(borderSides_, value)) BordersResized();
}

void TUiSidedBorderSettings::SetBorderHighlight(TColor value) {
    if (StoreChanged(borderHighlight_, value)) FramedControl()->Invalidate();
}

void TUiSidedBorderSettings::SetBorderShadow(TColor value) {
    if (StoreChanged(borderShadow_, value)) FramedControl()->Invalidate();
}

// Highlight and shadow are derived from the control's current colour, lightened by 100 and
// darkened by 50. The values are stored without repainting, because the caller invalidates
// afterwards.
void TUiSidedBorderSettings::TakeShades() {
    const TColor color = FramedControl()->Color();
    borderHighlight_ = LighterColor(color, 100);
    borderShadow_ = DarkerColor(color, 50);
}
