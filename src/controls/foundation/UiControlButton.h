// A small window-less button for use inside other controls: a spin arrow, a drop-down arrow or a
// plain face with a glyph, optionally repeating its click while held.
#pragma once

#include <cstdint>

#include "UiCommon.h"
#include "cl_extctrls.h"

// The order matters: DrawSpinButton's tables are indexed by these values, and Style streams them
// as identifiers in this order.
enum TUiControlButtonStyle { cbsNone, cbsLeft, cbsUp, cbsRight, cbsDown, cbsDropDown };

class TUiControlButton : public TGraphicControl {
    CL_COMPONENT_CLASS(TUiControlButton, TGraphicControl)

    explicit TUiControlButton(TComponent* owner);

    TUiControlButtonStyle Style() const { return style_; }
    virtual void SetStyle(TUiControlButtonStyle value);
    bool Flat() const { return flat_; }
    virtual void SetFlat(bool value);
    // Owned by the button and freed in its destructor.
    TBitmap* Glyph() const { return glyph_; }
    // Copies the bitmap.
    virtual void SetGlyph(TBitmap* value);
    int NumGlyphs() const { return numGlyphs_; }
    // Clamps to 1..4; changing the glyph can recount the cells afterwards.
    virtual void SetNumGlyphs(int value);
    bool RepeatClicks() const { return repeatClicks_; }
    // Takes effect at the next press.
    void SetRepeatClicks(bool value) { repeatClicks_ = value; }
    uint16_t InitialDelay() const { return initialDelay_; }
    // Milliseconds until the first repeated click; Delay is the time between later ones.
    void SetInitialDelay(uint16_t value) { initialDelay_ = value; }
    uint16_t Delay() const { return delay_; }
    void SetDelay(uint16_t value) { delay_ = value; }
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

    // True from an enabled left press until the release or CM_CANCELMODE.
    bool Pressed() const { return pressed_; }
    bool MouseInControl() const { return mouseInControl_; }
    // The size of one glyph cell: the strip's width divided by NumGlyphs, and its full height.
    virtual TSize GetImageSize();
    // Public, so the repeat timer's callback can call it.
    void Click() override { TGraphicControl::Click(); }
    void Dispatch(TMessage& message) override;
    HPALETTE GetPalette() override;

protected:
    ~TUiControlButton() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual void DrawBtnFace(TRect& rect);
    virtual void DrawSpinButton(TRect& rect);
    virtual void DrawDropDownButton(TRect& rect);
    virtual void DrawGlyph(const TRect& rect);

private:
    bool InSpinEdit() const;
    void DrawClassicFace(TRect& rect, TFrameStyleEx upStyle, TColor face);
    bool Active() const;
    bool ThemesEnabled() const;
    void RepeatTimerFired(TObject* sender);
    void GlyphChanged(TObject* sender);
    void UpdateTracking();
    void MouseEnterLeave(TMessage& message, bool inside);

    TUiControlButtonStyle style_ = cbsNone;
    bool flat_ = false;
    TBitmap* glyph_;
    int numGlyphs_ = 1;
    bool repeatClicks_ = false;
    uint16_t initialDelay_ = 400;
    uint16_t delay_ = 100;
    bool pressed_ = false;
    // Set only by an enabled left press; it decides whether the release clicks.
    bool mouseTracking_ = false;
    // Set by CM_MOUSEENTER and CM_MOUSELEAVE, and cleared on release until UpdateTracking sends
    // one of them.
    bool mouseInControl_ = false;
    // Null until the first press with RepeatClicks on; it has no owner, so the destructor frees
    // it.
    TTimer* repeatTimer_ = nullptr;
};
