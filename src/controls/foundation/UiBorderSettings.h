// The frame and border settings that framed controls publish (flat colour, frame controller,
// inner and outer borders), what they take from the frame controller and how the borders paint.
#pragma once

#include "UiCommon.h"
#include "UiFrameController.h"
#include "cl_controls.h"

// Pixels a border style takes on each side it draws.
int BorderStylePixels(TFrameStyleEx style, int bevelWidth);

// The flat colour and the frame controller of a framed control, which hands itself to the
// constructor. A changed colour repaints the control; the controller's settings reach it through
// CustomFramingChanged, each where the notifications admit it.
class TUiFrameSettings : public TUiCustomFramingNotifier {
public:
    TColor FlatColor() const { return flatColor_; }
    virtual void SetFlatColor(TColor value);
    int FlatColorAdjustment() const { return flatColorAdjustment_; }
    virtual void SetFlatColorAdjustment(int value);
    // The flat colour shaded by its adjustment, as the frame lines use it.
    TColor AdjustedFlatColor() const;
    TUiFrameController* FrameController() const { return frameController_; }
    virtual void SetFrameController(TUiFrameController* value);
    TUiFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications value) {
        notifications_ = value;
    }

    // Takes, in this order, the controller's frame style, frame sides, frame colour (as the flat
    // colour, unshaded), colour and parent colour, then shades, and repaints; nothing while the
    // controller shows no frames.
    void CustomFramingChanged() override;

protected:
    explicit TUiFrameSettings(TControl* control) : control_(control) {}
    ~TUiFrameSettings() override = default;

    TControl* FramedControl() const { return control_; }
    // For the control's Notification: forgets a controller that is being freed.
    void FrameControllerRemoved(TComponent* component);
    virtual void TakeFrameStyle(TFrameStyle style) = 0;
    virtual void TakeFrameSides(TSides) {}
    virtual void TakeColor(TColor color);
    // After the colours: derives what follows from the control's colour.
    virtual void TakeShades() {}

private:
    bool Admits(TUiFrameControllerPropertyConnection property) const {
        return NotificationsInclude(notifications_, property);
    }

    TControl* control_;
    TColor flatColor_ = clBtnShadow;
    int flatColorAdjustment_ = 30;
    TUiFrameController* frameController_ = nullptr;
    TUiFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
};

// An outer border, a band of BorderWidth and an inner border around a control's interior, drawn
// here on all four sides with the system's highlight and shadow (TUiSidedBorderSettings makes
// those settings). Style, width and side changes call BordersResized, colour changes repaint.
// The widths are virtual for a control that keeps them itself.
class TUiBorderSettings : public TUiFrameSettings {
public:
    virtual int BevelWidth() const { return bevelWidth_; }
    virtual void SetBevelWidth(int value);
    virtual int BorderWidth() const { return borderWidth_; }
    virtual void SetBorderWidth(int value);
    TColor BorderColor() const { return borderColor_; }
    virtual void SetBorderColor(TColor value);
    TFrameStyleEx BorderInner() const { return borderInner_; }
    virtual void SetBorderInner(TFrameStyleEx value);
    TFrameStyleEx BorderOuter() const { return borderOuter_; }
    virtual void SetBorderOuter(TFrameStyleEx value);

protected:
    TUiBorderSettings(TControl* control, TFrameStyleEx outer)
        : TUiFrameSettings(control), borderOuter_(outer) {}

    // Draws the borders inside `rect` around an interior of `color` (the parent's colour shows
    // at rounded corners) and returns the interior.
    TRect DrawBorders(TCanvas* canvas, const TRect& rect, TColor color, bool transparent,
                      bool softInnerFlat);
    // Shrinks `rect` by the borders on the sides drawn, by the band only when asked.
    void DeflateByBorders(TRect& rect, bool withBorderWidth) const;
    // Pixels the borders take on each side drawn.
    int BorderPixelsPerSide() const;
    // The flat colour and adjustment the borders are drawn with.
    virtual void GetBorderFlatColor(TColor& color, int& adjustment);
    virtual void BordersResized();
    void TakeFrameStyle(TFrameStyle style) override { borderOuter_ = style; }

    TFrameStyleEx borderInner_ = fsNone;
    TFrameStyleEx borderOuter_;
    TSides borderSides_ = AllSides;
    TColor borderHighlight_ = clBtnHighlight;
    TColor borderShadow_ = clBtnShadow;

private:
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TColor borderColor_ = clBtnFace;
};

// Borders whose sides, highlight and shadow colours are settings too: the controller's frame
// sides reach them, and its colour gives the shades.
class TUiSidedBorderSettings : public TUiBorderSettings {
public:
    TSides BorderSides() const { return borderSides_; }
    virtual void SetBorderSides(TSides value);
    TColor BorderHighlight() const { return borderHighlight_; }
    virtual void SetBorderHighlight(TColor value);
    TColor BorderShadow() const { return borderShadow_; }
    virtual void SetBorderShadow(TColor value);

protected:
    using TUiBorderSettings::TUiBorderSettings;

    void TakeFrameSides(TSides sides) override { borderSides_ = sides; }
    void TakeShades() override;
};

// Publishes the border properties that the border, the label and the progress bar share: the
// bevel and border widths, the styles of the two borders, their colours, the flat colour and
// its adjustment, the frame controller and its notifications. `Shades` adds the sides, the
// highlight and the shadow colours, which the progress bar lacks.
template <class C, bool Shades = true>
void PublishBorderProperties(const TMetaClass* meta, TFrameStyleEx outer) {
    RegisterProperty(meta, OrdinalProperty<C>("BevelWidth", pkInteger, &C::BevelWidth,
                                              &C::SetBevelWidth, 1));
    RegisterProperty(meta, OrdinalProperty<C>("BorderWidth", pkInteger, &C::BorderWidth,
                                              &C::SetBorderWidth, 0));
    RegisterProperty(meta, OrdinalProperty<C>("BorderColor", pkColor, &C::BorderColor,
                                              &C::SetBorderColor, clBtnFace));
    RegisterProperty(meta, EnumProperty<C>("BorderInner", &C::BorderInner, &C::SetBorderInner,
                                           FrameStyleExIdents(), fsNone));
    RegisterProperty(meta, EnumProperty<C>("BorderOuter", &C::BorderOuter, &C::SetBorderOuter,
                                           FrameStyleExIdents(), outer));
    if constexpr (Shades) {
        RegisterProperty(meta, OrdinalProperty<C>("BorderHighlight", pkColor, &C::BorderHighlight,
                                                  &C::SetBorderHighlight, clBtnHighlight));
        RegisterProperty(meta, OrdinalProperty<C>("BorderShadow", pkColor, &C::BorderShadow,
                                                  &C::SetBorderShadow, clBtnShadow));
        RegisterProperty(meta, BitSetProperty<C>("BorderSides", &C::BorderSides,
                                                 &C::SetBorderSides, SideNames(), AllSides));
    }
    RegisterProperty(meta, OrdinalProperty<C>("FlatColor", pkColor, &C::FlatColor,
                                              &C::SetFlatColor, clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("FlatColorAdjustment", pkInteger,
                                              &C::FlatColorAdjustment, &C::SetFlatColorAdjustment,
                                              30));
    RegisterProperty(meta, ComponentProperty<C, TUiFrameController>(
                               "FrameController", &C::FrameController, &C::SetFrameController));
    RegisterProperty(meta, FrameControllerNotificationsProperty<C>());
}
