/*
 * Implements a progress bar that draws itself without a window and publishes its settings for form
 * streaming. Percent is set directly or derived from parts done over a total; while a form is read
 * these setters store values without side effects, and Loaded limits parts done afterwards. Paint
 * builds an off-screen image: PaintFrame draws a themed track, over a status bar pane when the
 * parent is a status bar, or the library's borders plus interior rings, and returns the inner
 * rectangle that PaintBar fills by style. On a status bar the rightmost pixels pass hit tests on
 * to the status bar.
 */
#include "UiProgressBar.h"

#include <algorithm>
#include <cmath>

#include "UiDrawing.h"
#include "UiStatusBar.h"
#include "UiThemeSrv.h"
#include "cl_graphics.h"

namespace {

// Pixels at the right of a bar on a status bar that stay with the status bar's size grip.
constexpr int GripWidth = 12;

// Runs once during static initialisation, so the metaclass knows the published properties, their
// defaults and the hidden ones before any form is read. The defaults passed here (lowered frame,
// white back colour, 20 segments, percent shown, highlight font) match the starting values that
// the constructor and field initialisers give.
const bool progressBarPropertiesRegistered = [] {
    PublishFontDefaults(TUiProgressBarFont::StaticClass(), clHighlight);
    using C = TUiCustomProgressBar;
    const TMetaClass* meta = TUiProgressBar::StaticClass();
    PublishParentFontDefault(meta, false);
    PublishBorderProperties<C, false>(meta, fsLowered);
    PublishProgressLook<C>(meta, clWhite, 20, true);
    RegisterProperty(meta, OrdinalProperty<C>("InteriorOffset", pkInteger, &C::InteriorOffset,
                                              &C::SetInteriorOffset, 0));
    RegisterProperty(meta, EnumProperty<C>("Orientation", &C::Orientation, &C::SetOrientation,
                                           {"orHorizontal", "orVertical"}, orHorizontal));
    RegisterProperty(meta, OrdinalProperty<C>("ThemeAware", pkBool, &C::ThemeAware,
                                              &C::SetThemeAware, true));
    RegisterProperty(meta, AboutProperty());
    HideProperties(meta, {"Action", "BiDiMode", "ParentBiDiMode", "Caption", "Color",
                          "ParentColor", "Enabled", "DragCursor", "DragMode"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

TUiProgressBarFont::TUiProgressBarFont() { SetColor(clHighlight); }

TUiCustomProgressBar::TUiCustomProgressBar(TComponent* owner)
    : TGraphicControl(owner), TUiBorderSettings(this, fsLowered) {
    // Marked opaque because Paint copies a full-size image over the whole client area.
    ControlStyle.insert(csOpaque);
    // Called from the constructor, this reaches this class's own SetBounds, which also derives the
    // orientation: 200 by 24 gives orHorizontal.
    SetBounds(Left(), Top(), 200, 24);
    UseFont(new TUiProgressBarFont);
}

void TUiCustomProgressBar::BeforeDestruction() {
    SetFrameController(nullptr);
    TGraphicControl::BeforeDestruction();
}

// A form stores the font's colour of its own: read, the bar's colour leaves it alone.
void TUiCustomProgressBar::SetBarColor(TColor value) {
    if (!StoreChanged(barColor_, value)) return;
    if (!InState(csLoading)) Font()->SetColor(value);
    Invalidate();
}

// A form stores the percent text and the interior offset of their own: read, the style leaves
// them alone.
void TUiCustomProgressBar::SetBarStyle(TBarStyle value) {
    if (!StoreChanged(barStyle_, value)) return;
    if (!InState(csLoading)) {
        // For example, bsLED turns the percent off and sets a one-pixel interior offset;
        // bsTraditional or bsGradient turn it on and set the offset to 0.
        showPercent_ = value != bsLED;
        interiorOffset_ = value == bsLED ? 1 : 0;
    }
    Invalidate();
}

void TUiCustomProgressBar::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove) FrameControllerRemoved(component);
}

// Read from a form after the parts done, the total keeps them; the stored percent follows.
void TUiCustomProgressBar::SetTotalParts(unsigned value) {
    if (!StoreChanged(totalParts_, value)) return;
    // Outside loading the count restarts: parts are zeroed directly rather than through
    // SetPartsComplete, and SetPercent(0) fires OnChange only if the percent was not already 0.
    if (InState(csLoading)) return;
    partsComplete_ = 0;
    SetPercent(0);
}

// While a form is read, the total may still follow: Loaded limits the parts to it.
void TUiCustomProgressBar::SetPartsComplete(unsigned value) {
    // Outside loading the value is cut to the total, so the percent below stays within 0 to 100.
    // With no total the parts are kept but the percent is left alone, which also avoids dividing
    // by zero.
    if (!InState(csLoading)) value = std::min(value, totalParts_);
    if (!StoreChanged(partsComplete_, value)) return;
    if (InState(csLoading) || totalParts_ == 0) return;
    // Rounded by nearbyint in the current rounding mode, to nearest-even by default: 1 of 3 gives
    // 33, 2 of 3 gives 67, and 1 of 8 (12.5) gives 12.
    SetPercent(static_cast<uint16_t>(std::nearbyint(100.0 * value / totalParts_)));
}

void TUiCustomProgressBar::Loaded() {
    TGraphicControl::Loaded();
    // Runs once every property is read, whatever their order, so parts done read before the total
    // are limited now; the percent is not recomputed.
    partsComplete_ = std::min(partsComplete_, totalParts_);
}

void TUiCustomProgressBar::SetPercent(uint16_t value) {
    if (!StoreChanged(percent_, value)) return;
    // Invalidates only if Survives reports the bar still there after PercentChanged, which runs
    // OnChange with the stored percent.
    if (Survives([this] { PercentChanged(); })) Invalidate();  // OnChange may free the bar
}

void TUiCustomProgressBar::PercentChanged() {
    // Virtual, so a subclass can react to a percent change; the handler receives the percent
    // already stored.
    if (OnChange) OnChange(this, percent_);
}

void TUiCustomProgressBar::SetBounds(int left, int top, int width, int height) {
    // The new size runs OnResize, which may free the bar.
    if (!Survives([&] { TGraphicControl::SetBounds(left, top, width, height); })) return;
    // Each size change resets the orientation from the shape, replacing any Orientation set
    // before: 24 by 200 gives orVertical, and a square counts as orHorizontal.
    orientation_ = Width() < Height() ? orVertical : orHorizontal;
}

TUiStatusBar* TUiCustomProgressBar::StatusBar() const {
    // Only a direct parent counts; null when there is no parent or it is not a TUiStatusBar.
    return dynamic_cast<TUiStatusBar*>(Parent());
}

bool TUiCustomProgressBar::UseThemes() const {
    // ThemeAware off or themes disabled rules theming out first; after that a bar that is not on a
    // status bar is themed, and one on a status bar only when its visual style is vsWinXP.
    if (!themeAware_ || !ThemeServices()->GetThemesEnabled()) return false;
    const TUiStatusBar* statusBar = StatusBar();
    return !statusBar || statusBar->VisualStyle() == vsWinXP;
}

void TUiCustomProgressBar::Dispatch(TMessage& message) {
    TGraphicControl::Dispatch(message);
    // The base has handled the message; for hit tests only, its result may be overwritten below.
    if (message.Msg != CM_HITTEST) return;
    TUiStatusBar* statusBar = StatusBar();
    const TPoint point(message.XPos(), message.YPos());
    // Only points in the last GripWidth pixels of the client area on a status bar are passed on:
    // with a client width of 150, x from 138 on.
    if (!statusBar || point.X < ClientRect().Right - GripWidth) return;
    // WM_NCHITTEST takes screen coordinates, packed into low and high words by MAKELPARAM; the
    // status bar's answer becomes this message's result.
    const TPoint screen = ClientToScreen(point);
    message.Result = statusBar->Perform(WM_NCHITTEST, 0, MAKELPARAM(screen.X, screen.Y));
}

// Called from PaintFrame only when the bar has a status bar parent, so statusBar is not null here.
TRect TUiCustomProgressBar::PaintStatusPane(TCanvas* canvas, TRect rect) {
    TUiStatusBar* statusBar = StatusBar();
    TBitmap background;
    // The whole status bar background is drawn off screen, then the part under this bar is copied,
    // with Left() and Top() as the bar's position in its parent, so the bar's image continues the
    // status bar's.
    background.SetSize(statusBar->Width(), statusBar->Height());
    ThemeServices()->DrawElement(background.Canvas()->Handle(),
                                 TThemeServices::GetElementDetails(tsStatusRoot),
                                 TRect(0, 0, statusBar->Width(), statusBar->Height()));
    BitBlt(canvas->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(),
           background.Canvas()->Handle(), Left(), Top(), SRCCOPY);
    ThemeServices()->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(tsPane),
                                 rect);
    // The track's place inside the pane: offset 0 shrinks by 3 and 2, offset n by n + 2 and n + 1,
    // so offsets 0 and 1 both give 3 and 2.
    if (interiorOffset_ == 0)
        Shrink(rect, 3, 2);
    else
        Shrink(rect, interiorOffset_ + 2, interiorOffset_ + 1);
    return rect;
}

TRect TUiCustomProgressBar::PaintFrame(TCanvas* canvas, TRect rect) {
    if (UseThemes()) {
        const bool onStatusBar = StatusBar() != nullptr;
        if (onStatusBar) rect = PaintStatusPane(canvas, rect);
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(orientation_ == orVertical ? tpBarVert : tpBar),
            rect);
        // LED bars keep 1 pixel inside the track and others 3, plus the interior offset: the
        // default traditional bar gets 3, an LED bar with the offset of 1 that SetBarStyle gives
        // gets 2.
        const int inset = interiorOffset_ + (barStyle_ == bsLED ? 1 : 3);
        Shrink(rect, inset, inset);
        return rect;
    }
    canvas->Brush()->SetStyle(bsSolid);
    // Unthemed, the whole area is first filled with the border colour; DrawBorders then returns
    // the rectangle used from here on.
    canvas->Brush()->SetColor(BorderColor());
    canvas->FillRect(rect);
    rect = DrawBorders(canvas, rect, backColor_, false, true);
    if (interiorOffset_ > 0) {
        canvas->Pen()->SetColor(backColor_);
        canvas->Pen()->SetWidth(1);
        canvas->Brush()->SetStyle(bsClear);
        TRect ring = rect;
        // Each pass outlines the ring in the back colour, with a clear brush so only the outline
        // is drawn, and moves it in one pixel per side: offset 2 on 0,0,100,20 outlines that and
        // 1,1,99,19, leaving 2,2,98,18 for the bar.
        for (int i = 0; i < interiorOffset_; ++i) {
            canvas->Rectangle(ring.Left, ring.Top, ring.Right, ring.Bottom);
            InflateRect(reinterpret_cast<RECT*>(&ring), -1, -1);
        }
        rect = ring;
    }
    return rect;
}

void TUiCustomProgressBar::PaintBar(TCanvas* canvas, const TRect& rect) {
    switch (barStyle_) {
    case bsTraditional:
        DrawPercentBar(canvas, rect, orientation_, barColor_, backColor_, percent_, showPercent_,
                       false);
        break;
    case bsLED:
        // The LED painter gets no percent flag, so ShowPercent plays no part for this style here.
        DrawLEDBar(canvas, rect, orientation_, barColor_, backColor_, numSegments_, percent_,
                   themeAware_, false);
        break;
    case bsGradient:
        DrawGradientPercentBar(canvas, rect, orientation_, barColor_, barColorStop_, backColor_,
                               backColorStop_, gradientDirection_, percent_, showPercent_, false);
        break;
    }
}

void TUiCustomProgressBar::Paint() {
    // Frame and bar are drawn into an off-screen bitmap of the control's size and copied in one
    // Draw, so the screen receives only the finished image.
    TBitmap image;
    image.SetSize(Width(), Height());
    TCanvas* canvas = image.Canvas();
    // The bitmap canvas takes the bar's font, whose colour SetBarColor keeps equal to the bar
    // colour outside loading.
    canvas->Font()->Assign(Font());
    const TRect inner = PaintFrame(canvas, TRect(0, 0, Width(), Height()));
    PaintBar(canvas, inner);
    Canvas()->Draw(0, 0, &image);
}
