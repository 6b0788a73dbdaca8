// What the calendar and the time picker share as panels that a drop-down shows: the lowered,
// focusable look, the buttons' colours, theme awareness, their colour sets and button painting.
#pragma once

#include <array>

#include "UiPanel.h"

// Publishes on a panel that a popup shows the border, frame controller and control properties
// it publishes, with its constructor's defaults: lowered, without flat colour adjustment, a tab
// stop.
void PublishPopupContentProperties(const TMetaClass* meta);
// Publishes its ButtonColor and ButtonFontColor with their defaults.
void PublishPopupButtonColors(const TMetaClass* meta);

class TUiPopupContent : public TUiCustomPanel {
public:
    explicit TUiPopupContent(TComponent* owner);

    TColor ButtonColor() const { return buttonColor_; }
    virtual void SetButtonColor(TColor value);
    TColor ButtonFontColor() const { return buttonFontColor_; }
    virtual void SetButtonFontColor(TColor value);
    bool ThemeAware() const { return themeAware_; }
    virtual void SetThemeAware(bool value);

    // Set by an owner that shows the panel in a popup: a click then takes no focus.
    bool IsPopup = false;

    void AdjustClientRect(TRect& rect) override;
    void Dispatch(TMessage& message) override;

protected:
    ~TUiPopupContent() override = default;

    // Measures the font that the layout follows.
    virtual void CalcFontSize() = 0;
    void AdjustForFont();
    void ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth,
                           int& maxHeight) override;
    void DoEnter() override;
    void DoExit() override;

    bool Themed() const;
    bool Flat() const;
    // The themed edit box or the panel's own borders, then the control's font on the canvas.
    void PaintBackground();
    // A band in the buttons' colour (the theme's when themed), bordered unless flat.
    void PaintBand(TRect rect);
    void PaintButton(const TRect& rect, const AnsiString& caption, bool pressed);

    // One line of text in the rectangle, as DrawText places it with `flags`.
    static void DrawLine(TCanvas* canvas, const TRect& rect, const AnsiString& text, UINT flags);

private:
    TColor buttonColor_ = clBtnFace;
    TColor buttonFontColor_ = clWindowText;
    bool themeAware_ = true;
};

// A panel's fixed set of colours, published by index; a change repaints the panel. Self is the
// set's own class, whose sets alone it takes over.
template <class Self, int Count>
class TUiPanelColors : public TPersistent {
public:
    // clNone for an index outside the set.
    virtual TColor GetColor(int index) const {
        return index >= 0 && index < Count ? colors_[index] : clNone;
    }
    virtual void SetColor(int index, TColor value) {
        if (index < 0 || index >= Count) return;
        colors_[index] = value;
        if (panel_) panel_->Invalidate();
    }
    void Assign(TPersistent* source) override {
        if (auto* other = dynamic_cast<Self*>(source)) {
            for (int i = 0; i < Count; ++i) SetColor(i, other->GetColor(i));
            return;
        }
        TPersistent::Assign(source);
    }

    // Publishes the colours under `names`, in index order, with the set's defaults.
    static void PublishColors(const char* const (&names)[Count]) {
        const Self defaults(nullptr);
        for (int i = 0; i < Count; ++i)
            RegisterProperty(Self::StaticClass(),
                             IndexedColorProperty<Self>(names[i], i, defaults.GetColor(i)));
    }

protected:
    TUiPanelColors(TControl* panel, const std::array<TColor, Count>& defaults)
        : panel_(panel), colors_(defaults) {}

private:
    TControl* panel_;
    std::array<TColor, Count> colors_;
};
