// A pair of auto-repeating arrow buttons in one windowed control, stacked or side by side; used
// by the spin edit and usable on its own.
#pragma once

#include "UiControlButton.h"
#include "cl_controls.h"

// sdUpDown draws up and down arrows; sdLeftRight draws right and left arrows on the same two
// buttons.
enum TSpinDirection { sdUpDown, sdLeftRight };

class TUiSpinButtons : public TWinControl {
    CL_COMPONENT_CLASS(TUiSpinButtons, TWinControl)

    explicit TUiSpinButtons(TComponent* owner);

    TSpinDirection Direction() const { return direction_; }
    virtual void SetDirection(TSpinDirection value);
    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value);
    // Read from the up/right button alone; SetFlat keeps both buttons equal.
    bool Flat() const { return UpRightButton()->Flat(); }
    virtual void SetFlat(bool value);
    // GetColor and GetAllEnabled report only the control's own state, which the setters copy to
    // the buttons.
    virtual TColor GetColor() const { return Color(); }
    virtual void SetColor(TColor value);
    virtual bool GetAllEnabled() const { return Enabled(); }
    virtual void SetAllEnabled(bool value);
    // Both delays are read from the up/right button alone; the setters write both buttons.
    uint16_t Delay() const { return UpRightButton()->Delay(); }
    void SetDelay(uint16_t value);
    uint16_t InitialDelay() const { return UpRightButton()->InitialDelay(); }
    void SetInitialDelay(uint16_t value);
    // The glyph getters return the button's own bitmap; when it is empty, the drawn arrow is
    // shown.
    virtual TBitmap* GetUpRightGlyph() const { return UpRightButton()->Glyph(); }
    virtual void SetUpRightGlyph(TBitmap* value);
    virtual TBitmap* GetDownLeftGlyph() const { return DownLeftButton()->Glyph(); }
    virtual void SetDownLeftGlyph(TBitmap* value);
    virtual int GetUpRightNumGlyphs() const { return UpRightButton()->NumGlyphs(); }
    virtual void SetUpRightNumGlyphs(int value) { UpRightButton()->SetNumGlyphs(value); }
    virtual int GetDownLeftNumGlyphs() const { return DownLeftButton()->NumGlyphs(); }
    virtual void SetDownLeftNumGlyphs(int value) { DownLeftButton()->SetNumGlyphs(value); }
    // Cleared by Notification when that control is removed.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* value);
    // Made in the step after construction, which asking for them runs now if it is still due.
    TUiControlButton* UpRightButton() const;
    TUiControlButton* DownLeftButton() const;

    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnUpRightClick;
    TNotifyEvent OnDownLeftClick;

protected:
    ~TUiSpinButtons() override = default;
    void AfterConstruction() override;

    // Called twice from AfterConstruction, first for up/right; an override must return a button
    // parented to this control.
    virtual TUiControlButton* CreateButton();
    virtual void BtnClickHandler(TObject* sender);
    virtual void BtnMouseDownHandler(TObject* sender, TMouseButton button, TShiftState shift,
                                     int x, int y);
    virtual void BtnGlyphChangeHandler(TObject* sender);
    // Splits the given size between the two buttons according to the orientation.
    virtual void AdjustDimensions(int width, int height);
    virtual void UpRightClick();
    virtual void DownLeftClick();
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Dispatch(TMessage& message) override;

private:
    void UpdateStyles();

    // Both stay null until AfterConstruction and are owned as child components.
    TUiControlButton* upRight_ = nullptr;
    TUiControlButton* downLeft_ = nullptr;
    // True while the matching button shows a non-empty custom glyph.
    bool upRightCustom_ = false;
    bool downLeftCustom_ = false;
    TSpinDirection direction_ = sdUpDown;
    TOrientation orientation_ = orVertical;
    TWinControl* focusControl_ = nullptr;
};
