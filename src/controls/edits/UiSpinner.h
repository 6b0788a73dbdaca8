// The library's self-drawn integer spinner: a minus button, the value and a plus button in one
// box; steps by click (repeating while held), keys and wheel, clamped to a range.
#pragma once

#include "UiCommon.h"
#include "UiSpinControl.h"
#include "cl_controls.h"
#include "cl_extctrls.h"
#include "cl_imagelist.h"

class TUiFrameController;

enum TUiSpinnerArea { saValue, saMinusButton, saPlusButton };
using TUiSpinnerEvent = std::function<void(TObject* sender, int newValue, bool& allowChange)>;
using TUiSpinnerIncDecEvent = std::function<void(TObject* sender, int amount)>;

class TUiSpinner : public TUiSpinControl<TCustomControl, int>,
                   public TUiCustomFramingNotifier {
    CL_COMPONENT_CLASS(TUiSpinner, TCustomControl)

    explicit TUiSpinner(TComponent* owner);
    void BeforeDestruction() override;

    int Value() const { return pendingValue_.Pending() ? pendingValue_.Value() : value_; }
    virtual void SetValue(int value);
    TColor ButtonColor() const { return buttonColor_; }
    virtual void SetButtonColor(TColor value) { StoreAndInvalidate(buttonColor_, value); }
    int ButtonWidth() const { return buttonWidth_; }
    virtual void SetButtonWidth(int value) { StoreAndInvalidate(buttonWidth_, value); }
    TColor FrameColor() const { return frameColor_; }
    virtual void SetFrameColor(TColor value) { StoreAndInvalidate(frameColor_, value); }
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool value) { showFocusRect_ = value; }
    bool ShowHexValue() const { return showHexValue_; }
    virtual void SetShowHexValue(bool value) { StoreAndInvalidate(showHexValue_, value); }
    const AnsiString& HexValuePrefix() const { return hexValuePrefix_; }
    virtual void SetHexValuePrefix(const AnsiString& value) {
        StoreAndInvalidate(hexValuePrefix_, value);
    }
    bool TabOnEnter() const { return tabOnEnter_; }
    void SetTabOnEnter(bool value) { tabOnEnter_ = value; }
    bool ThemeAware() const { return themeAware_; }
    virtual void SetThemeAware(bool value) { StoreAndInvalidate(themeAware_, value); }
    TCustomImageList* Images() const { return images_; }
    virtual void SetImages(TCustomImageList* value);
    // The image of each button: index 0 the minus button's, 1 the plus button's; another index
    // raises the lists' index error.
    virtual int GetImageIndex(int index) const { return imageIndex_[ButtonIndex(index)]; }
    virtual void SetImageIndex(int index, int value) {
        StoreAndInvalidate(imageIndex_[ButtonIndex(index)], value);
    }
    int ImageIndexMinus() const { return GetImageIndex(0); }
    void SetImageIndexMinus(int value) { SetImageIndex(0, value); }
    int ImageIndexPlus() const { return GetImageIndex(1); }
    void SetImageIndexPlus(int value) { SetImageIndex(1, value); }
    TUiFrameController* FrameController() const { return controller_; }
    virtual void SetFrameController(TUiFrameController* value);
    TUiFrameControllerNotifications FrameControllerNotifications() const { return notifications_; }
    void SetFrameControllerNotifications(TUiFrameControllerNotifications value) {
        notifications_ = value;
    }
    // Published for older forms only: both are one empty bitmap, read-only and never stored.
    TBitmap* GlyphMinus() const { return glyph_; }
    TBitmap* GlyphPlus() const { return glyph_; }
    // The text the value area shows.
    AnsiString ValueText() const;
    TUiSpinnerArea HitTest(int x, int y) const;
    void CustomFramingChanged() override;

    TNotifyEvent OnChange;
    TUiSpinnerIncDecEvent OnIncrement;
    TUiSpinnerIncDecEvent OnDecrement;

protected:
    ~TUiSpinner() override = default;
    // The value read with a form takes its place in the range read with it, without events.
    void Loaded() override;

    virtual void DrawFrame();
    virtual void DrawValue();
    virtual void DrawButton(TUiSpinnerArea area, bool pressed, const TRect& rect);
    void IncValue(int amount) override;
    void DecValue(int amount) override;
    void RefitValue() override { SetValue(Value()); }
    virtual int CheckValue(int value) const;
    virtual void Change();
    void Paint() override;
    void Notification(TComponent* component, TOperation operation) override;
    void DefineProperties(TFiler* filer) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;

private:
    static int ButtonIndex(int index) {
        CheckListIndex(index, 2);
        return index;
    }
    template <class T> void StoreAndInvalidate(T& field, const T& value) {
        if (StoreChanged(field, value)) Invalidate();
    }
    void TimerExpired(TObject* sender);
    // Ends a hold of a button: no more repeats, both buttons drawn up.
    void EndHold();
    // Steps by the button of the area (none for the value); false when a handler freed the
    // spinner.
    bool StepBy(TUiSpinnerArea area, int amount);
    int SteppedValue(long long amount) const;
    void UpdateHotArea(TUiSpinnerArea area);
    void EnforceImageSize();
    bool UseThemes() const;

    int value_ = 0;
    TDeferredSetting<int> pendingValue_;
    TColor buttonColor_ = clBtnFace;
    int buttonWidth_ = 18;
    TColor frameColor_ = clBtnShadow;
    bool showFocusRect_ = true;
    bool showHexValue_ = false;
    AnsiString hexValuePrefix_ = "$";
    bool tabOnEnter_ = false;
    bool themeAware_ = true;
    TCustomImageList* images_ = nullptr;
    int imageIndex_[2] = {-1, -1};
    TChangeLink* imageLink_;
    TBitmap* glyph_;
    TUiFrameController* controller_ = nullptr;
    TUiFrameControllerNotifications notifications_ = AllFrameControllerNotifications;
    bool minusPressed_ = false;
    bool plusPressed_ = false;
    bool overMinus_ = false;
    bool overPlus_ = false;
    TUiSpinnerArea hotArea_ = saValue;
    TTimer* timer_ = nullptr;
};
