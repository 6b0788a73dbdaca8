// A window-less progress indicator: a solid bar with its percent, a row of LED segments or a
// two-colour gradient bar, framed by the library's borders, set directly or from parts done.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "UiBorderSettings.h"
#include "UiCommon.h"
#include "cl_controls.h"

class TUiStatusBar;

using TProgressChangeEvent = std::function<void(TObject* sender, int percent)>;

// The parts done after a step of `count`: the sum is taken in 64 bits and stops at the largest
// count, since wrapped round, more parts done would show less progress.
inline unsigned PartsAfterStep(unsigned done, unsigned count) {
    return static_cast<unsigned>(std::min<uint64_t>(uint64_t(done) + count, UINT32_MAX));
}

// The bar's font: in the bar's own default colour, the highlight colour.
class TUiProgressBarFont : public TFont {
    CL_CLASS(TUiProgressBarFont, TFont)

    TUiProgressBarFont();
};

class TUiCustomProgressBar : public TGraphicControl, public TUiBorderSettings {
    CL_COMPONENT_CLASS(TUiCustomProgressBar, TGraphicControl)

    explicit TUiCustomProgressBar(TComponent* owner);

    TColor BackColor() const { return backColor_; }
    virtual void SetBackColor(TColor value) { Change(backColor_, value); }
    TColor BackColorStop() const { return backColorStop_; }
    void SetBackColorStop(TColor value) { Change(backColorStop_, value); }
    TColor BarColor() const { return barColor_; }
    // Also the colour of the percent text.
    virtual void SetBarColor(TColor value);
    TColor BarColorStop() const { return barColorStop_; }
    void SetBarColorStop(TColor value) { Change(barColorStop_, value); }
    TBarStyle BarStyle() const { return barStyle_; }
    // LED segments hide the percent and keep one pixel off the border; the others show it.
    virtual void SetBarStyle(TBarStyle value);
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    void SetGradientDirection(TGradientDirection value) { Change(gradientDirection_, value); }
    uint8_t InteriorOffset() const { return interiorOffset_; }
    virtual void SetInteriorOffset(uint8_t value) { Change(interiorOffset_, value); }
    int NumSegments() const { return numSegments_; }
    // A count outside 1..100 takes the nearer bound.
    virtual void SetNumSegments(int value) { Change(numSegments_, std::clamp(value, 1, 100)); }
    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value) { Change(orientation_, value); }
    unsigned PartsComplete() const { return partsComplete_; }
    // Limited to TotalParts; sets Percent from the share done (not while a form is read).
    virtual void SetPartsComplete(unsigned value);
    unsigned TotalParts() const { return totalParts_; }
    // Starts counting afresh: no parts done, 0 percent.
    virtual void SetTotalParts(unsigned value);
    uint16_t Percent() const { return percent_; }
    virtual void SetPercent(uint16_t value);
    bool ShowPercent() const { return showPercent_; }
    virtual void SetShowPercent(bool value) { Change(showPercent_, value); }
    bool ThemeAware() const { return themeAware_; }
    virtual void SetThemeAware(bool value) { Change(themeAware_, value); }
    // Themed unless ThemeAware is off or the bar sits on a status bar of the classic style.
    bool UseThemes() const;

    void Notification(TComponent* component, TOperation operation) override;
    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;
    void BeforeDestruction() override;
    // Keeps the last pixels of a bar on a status bar for the status bar's own hit test.
    void Dispatch(TMessage& message) override;

    TProgressChangeEvent OnChange;

protected:
    ~TUiCustomProgressBar() override = default;
    void Paint() override;
    virtual void PercentChanged();
    void TakeColor(TColor color) override { backColor_ = color; }

private:
    template <class T>
    void Change(T& field, T value) {
        if (StoreChanged(field, value)) Invalidate();
    }
    TUiStatusBar* StatusBar() const;
    // The status bar's themed background and pane under the bar; returns the track's place.
    TRect PaintStatusPane(TCanvas* canvas, TRect rect);
    TRect PaintFrame(TCanvas* canvas, TRect rect);
    void PaintBar(TCanvas* canvas, const TRect& rect);

    TColor backColor_ = clWhite;
    TColor backColorStop_ = clBtnFace;
    TColor barColor_ = clHighlight;
    TColor barColorStop_ = clHotLight;
    TBarStyle barStyle_ = bsTraditional;
    TGradientDirection gradientDirection_ = gdHorizontalCenter;
    uint8_t interiorOffset_ = 0;
    int numSegments_ = 20;
    TOrientation orientation_ = orHorizontal;
    unsigned partsComplete_ = 0;
    unsigned totalParts_ = 0;
    uint16_t percent_ = 0;
    bool showPercent_ = true;
    bool themeAware_ = true;
};

class TUiProgressBar : public TUiCustomProgressBar {
    CL_COMPONENT_CLASS(TUiProgressBar, TUiCustomProgressBar)

    explicit TUiProgressBar(TComponent* owner) : TUiCustomProgressBar(owner) {}

    void IncParts(unsigned n) { SetPartsComplete(PartsAfterStep(PartsComplete(), n)); }
    void IncPartsByOne() { IncParts(1); }

protected:
    ~TUiProgressBar() override = default;
};

// Publishes the look and the progress that the progress bar and the status bar's progress pane
// share, with the defaults each gives.
template <class C>
void PublishProgressLook(const TMetaClass* meta, TColor backColor, int numSegments,
                         bool showPercent) {
    RegisterColors<C>(meta,
                      {{"BarColor", &C::BarColor, &C::SetBarColor, clHighlight},
                       {"BarColorStop", &C::BarColorStop, &C::SetBarColorStop, clHotLight},
                       {"BackColor", &C::BackColor, &C::SetBackColor, backColor},
                       {"BackColorStop", &C::BackColorStop, &C::SetBackColorStop, clBtnFace}});
    RegisterProperty(meta, EnumProperty<C>("BarStyle", &C::BarStyle, &C::SetBarStyle,
                                           {"bsTraditional", "bsLED", "bsGradient"},
                                           bsTraditional));
    RegisterProperty(meta, EnumProperty<C>("GradientDirection", &C::GradientDirection,
                                           &C::SetGradientDirection, GradientDirectionIdents(),
                                           gdHorizontalCenter));
    RegisterProperty(meta, OrdinalProperty<C>("Percent", pkInteger, &C::Percent, &C::SetPercent,
                                              0));
    RegisterProperty(meta, OrdinalProperty<C>("TotalParts", pkInteger, &C::TotalParts,
                                              &C::SetTotalParts, 0));
    RegisterProperty(meta, OrdinalProperty<C>("PartsComplete", pkInteger, &C::PartsComplete,
                                              &C::SetPartsComplete, 0));
    RegisterProperty(meta, OrdinalProperty<C>("NumSegments", pkInteger, &C::NumSegments,
                                              &C::SetNumSegments, numSegments));
    // After the bar style, which sets it.
    RegisterProperty(meta, OrdinalProperty<C>("ShowPercent", pkBool, &C::ShowPercent,
                                              &C::SetShowPercent, showPercent));
}
