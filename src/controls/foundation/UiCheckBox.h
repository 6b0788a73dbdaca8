// The library's check box and radio button: a windowed button that paints its own box or circle
// (custom strip, visual style, hot-track or classic drawing) and caption, off screen.
#pragma once

#include "UiButton.h"
#include "UiDrawing.h"
#include "cl_actions.h"

class TUiFrameController;
class TUiCustomGlyphButton;

// Links an action's Checked to the button without running the button's OnClick.
class TUiCheckedActionLink : public TControlActionLink {
    CL_CLASS(TUiCheckedActionLink, TControlActionLink)

    explicit TUiCheckedActionLink(TControl* client);
    void AssignClient(TControl* client) override;
    bool IsCheckedLinked() const override;
    void SetChecked(bool checked) override;

private:
    // Set by AssignClient; null when the client is not a glyph button.
    TUiCustomGlyphButton* button_ = nullptr;
};

// Base of the check box and radio button. It owns the glyph strip and the cached background,
// places the glyph and caption, and paints off screen. Its subclasses supply the glyph's look
// through SelectGlyph and the checked state through GetChecked and SetChecked.
class TUiCustomGlyphButton : public TUiCustomButton, public TUiCustomFramingNotifier {
    CL_CLASS(TUiCustomGlyphButton, TUiCustomButton)

    explicit TUiCustomGlyphButton(TComponent* owner);

    TAlignment Alignment() const { return alignment_; }
    virtual void SetAlignment(TAlignment value);
    // The base holds no checked state; the subclasses override both, and the action link reads and
    // writes through them.
    virtual bool GetChecked() const { return false; }
    virtual void SetChecked(bool) {}
    TBitmap* CustomGlyphs() const { return customGlyphs_; }
    virtual void SetCustomGlyphs(TBitmap* value);
    bool UseCustomGlyphs() const { return useCustomGlyphs_; }
    virtual void SetUseCustomGlyphs(bool value);
    TColor FillColor() const { return fillColor_; }
    virtual void SetFillColor(TColor value);
    TColor FocusColor() const { return focusColor_; }
    virtual void SetFocusColor(TColor value);
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value);
    TColor DisabledColor() const { return disabledColor_; }
    virtual void SetDisabledColor(TColor value);
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool value);
    TColor ReadOnlyColor() const { return readOnlyColor_; }
    virtual void SetReadOnlyColor(TColor value);
    bool ReadOnlyColorOnFocus() const { return readOnlyColorOnFocus_; }
    void SetReadOnlyColorOnFocus(bool value);
    TUiButtonHotTrackStyle HotTrackStyle() const { return hotTrackStyle_; }
    void SetHotTrackStyle(TUiButtonHotTrackStyle value);
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    TColor TransparentColor() const { return transparentColor_; }
    virtual void SetTransparentColor(TColor value);
    TColor WinMaskColor() const { return winMaskColor_; }
    virtual void SetWinMaskColor(TColor value);
    TUiFrameController* FrameController() const { return frameController_; }
    virtual void SetFrameController(TUiFrameController* value);
    TUiFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications value) {
        notifications_ = value;
    }
    void SetTransparent(bool value) override;

    // Where the glyph sits in the client area.
    TRect GlyphRect();
    int GlyphWidth() const { return glyphWidth_; }
    int GlyphHeight() const { return glyphHeight_; }
    bool ClicksSuppressed() const { return clicksSuppressed_; }
    // Turned on only for a scope by the action link's guard; the subclasses' state setters skip
    // Click while it is on.
    void SetClicksSuppressed(bool value) { clicksSuppressed_ = value; }

    void CustomFramingChanged() override;
    void Notification(TComponent* component, TOperation operation) override;
    // Reads the older "Flat" into HotTrack.
    void DefineProperties(TFiler* filer) override;
    void Dispatch(TMessage& message) override;
    void ActionChange(TObject* sender, bool checkDefaults) override;
    TControlActionLinkClass GetActionLinkClass() override;
    TAlignment GetControlsAlignment() const override;

protected:
    ~TUiCustomGlyphButton() override;
    // Draws the current glyph into the bitmap of the glyph's size.
    virtual void SelectGlyph(TBitmap* glyph) = 0;
    virtual void BlendButtonFrame(TBitmap*) {}
    virtual void DrawGlyph(TCanvas* canvas);
    virtual void ExtractGlyph(int index, TBitmap* destination, TBitmap* source, int width,
                              int height);
    void Paint() override;
    void PaintBackground(HDC dc) override;
    void UpdateDisplay() override { Repaint(); }
    void RepaintDisplay() override { Repaint(); }
    // Hot tracking follows the glyph's rectangle, not the whole control.
    TRect GetHotTrackRect() override { return GlyphRect(); }
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    TUiButtonDisplayState DisplayState() const;
    TUiGlyphColors GlyphColors() const;

    // Number of cells in the custom strip. The subclasses set 6 and 9, and SetUseCustomGlyphs
    // divides the strip width by it.
    int glyphStateCount_ = 2;
    // True from a mouse press until its release, or until the mouse is taken away. The radio
    // button's focus handling and the check box's read-only test read it.
    bool mouseDriven_ = false;

private:
    void CustomGlyphsChanged(TObject* sender);
    void ComposeGlyph(TCanvas* canvas, TBitmap* glyph, TBitmap* work, const TRect& place);

    // Holds only taLeftJustify or taRightJustify, since SetAlignment refuses taCenter.
    TAlignment alignment_ = taRightJustify;
    // Owned here and freed by the destructor, as is background_.
    TBitmap* customGlyphs_;
    TBitmap* background_;
    // Set by anything that changes what lies behind the glyph; Paint rebuilds background_ and
    // clears the flag.
    bool backgroundStale_ = true;
    bool useCustomGlyphs_ = false;
    // 13 x 13 unless a custom strip sets the size.
    int glyphWidth_ = 13;
    int glyphHeight_ = 13;
    TColor fillColor_ = clWindow;
    TColor focusColor_ = clWindow;
    TColor frameColor_ = clBtnShadow;
    TColor disabledColor_ = clBtnFace;
    bool readOnly_ = false;
    TColor readOnlyColor_ = clInfoBk;
    bool readOnlyColorOnFocus_ = false;
    TUiButtonHotTrackStyle hotTrackStyle_ = htsInterior;
    bool tabOnEnter_ = false;
    TColor transparentColor_ = 0x008080;
    TColor winMaskColor_ = 0x00FF00;
    TUiFrameController* frameController_ = nullptr;
    // Which frame controller settings CustomFramingChanged copies; all of them by default.
    TUiFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
    bool clicksSuppressed_ = false;
};

class TUiRadioButton : public TUiCustomGlyphButton {
    CL_COMPONENT_CLASS(TUiRadioButton, TUiCustomGlyphButton)

    explicit TUiRadioButton(TComponent* owner);

    bool GetChecked() const override { return checked_; }
    // Checking unchecks the other radio buttons of the parent, then runs OnClick.
    void SetChecked(bool value) override;
    // The parent's radio buttons are read-only together.
    void SetReadOnly(bool value) override;
    // Runs after a double click, only if the button survives the press handled before it.
    TNotifyEvent OnDblClick;

    void Dispatch(TMessage& message) override;

protected:
    ~TUiRadioButton() override = default;
    void ChangeState() override;
    void SelectGlyph(TBitmap* glyph) override;
    void BlendButtonFrame(TBitmap* glyph) override;

private:
    bool checked_ = false;
};

class TUiCustomCheckBox : public TUiCustomGlyphButton {
    CL_COMPONENT_CLASS(TUiCustomCheckBox, TUiCustomGlyphButton)

    explicit TUiCustomCheckBox(TComponent* owner);

    TCheckBoxState State() const { return state_; }
    // Stores, paints and runs OnClick when the state changes.
    virtual void SetState(TCheckBoxState value);
    // Stores and paints without OnClick.
    void InitState(TCheckBoxState value);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    bool GetChecked() const override { return state_ == cbChecked; }
    void SetChecked(bool value) override;

    void Dispatch(TMessage& message) override;

protected:
    ~TUiCustomCheckBox() override = default;
    void ChangeState() override;
    void SelectGlyph(TBitmap* glyph) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void DoExit() override;

private:
    // Used as an index into the strip and into the theme table, so it must stay within the three
    // states.
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    // Set by a Space press and cleared by Escape; KeyUp toggles only while it is set.
    bool spaceArmed_ = false;
};

// The concrete check box; it adds no behaviour to its base.
class TUiCheckBox : public TUiCustomCheckBox {
    CL_COMPONENT_CLASS(TUiCheckBox, TUiCustomCheckBox)

    explicit TUiCheckBox(TComponent* owner) : TUiCustomCheckBox(owner) {}

protected:
    ~TUiCheckBox() override = default;
};
