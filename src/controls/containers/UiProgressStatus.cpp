/*
 * Implements the progress pane and the bar drawing it shares with the resource pane. A percentage
 * arrives directly through SetPercent, or from SetPartsComplete as completed parts over
 * TotalParts, and each change repaints at once. Parts read from a form wait in pendingParts_ until
 * Loaded, so they are clamped against the total read with them. Paint builds a TUiStatusBarLook
 * from the fields and passes it to DrawStatusPercentBar.
 */
#include "UiProgressStatus.h"

#include <algorithm>
#include <vector>

#include "UiDrawing.h"
#include "UiProgressBar.h"

namespace {

// Runs during static initialisation, so the properties and class are registered before any form is
// read.
const bool progressPropertiesRegistered = [] {
    using C = TUiProgressStatus;
    const TMetaClass* meta = C::StaticClass();
    PublishProgressLook<C>(meta, clBtnFace, 15, false);
    PublishProperties(meta, {"Alignment"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

void DrawStatusPercentBar(TCanvas* canvas, const TRect& rect, const TUiStatusBarLook& look,
                          unsigned percent) {
    switch (look.style) {
    case bsTraditional:
        DrawPercentBar(canvas, rect, look.orientation, look.barColor, look.backColor, percent,
                       look.showPercent, true);
        break;
    case bsLED:
        // The segments end at the bar's end; a percentage beyond 100 lights them all.
        DrawLEDBar(canvas, rect, look.orientation, look.barColor, look.backColor, look.segments,
                   static_cast<int>(std::min(percent, 100u)), false, true);
        break;
    case bsGradient:
        DrawGradientPercentBar(canvas, rect, look.orientation, look.barColor, look.barColorStop,
                               look.backColor, look.backColorStop, look.direction, percent,
                               look.showPercent, true);
        break;
    }
}

TUiProgressStatus::TUiProgressStatus(TComponent* owner) : TUiCustomStatusPane(owner) {
    SetShowHint(true);
}

// Repaints only on a real change, so repeated equal values cost nothing.
void TUiProgressStatus::SetPercent(uint16_t value) {
    if (StoreChanged(percent_, value)) Repaint();
}

void TUiProgressStatus::SetPartsComplete(unsigned value) {
    // While loading, the total may not be read yet, so the value is only held for Loaded.
    if (InState(csLoading)) return pendingParts_.Keep(value);
    if (value == partsComplete_) return;
    // Clamped to the total: with a total of 3, setting 5 stores 3, and 1 of 3 gives Round(33.33),
    // which is 33.
    partsComplete_ = std::min(value, totalParts_);
    // A zero total gives no percentage and avoids dividing by zero.
    if (totalParts_ == 0) return;
    SetPercent(static_cast<uint16_t>(Round(partsComplete_ * 100.0L / totalParts_)));
}

void TUiProgressStatus::IncParts(unsigned count) {
    SetPartsComplete(PartsAfterStep(PartsComplete(), count));
}

void TUiProgressStatus::SetTotalParts(unsigned value) {
    if (!StoreChanged(totalParts_, value)) return;
    // During loading the stored parts must stay, so Loaded can clamp them against this total.
    if (InState(csLoading)) return;
    partsComplete_ = 0;
    SetPercent(0);
}

// Loaded, the parts are held to the total and give no percentage: the form holds the one shown.
void TUiProgressStatus::Loaded() {
    TUiCustomStatusPane::Loaded();
    pendingParts_.Settle([this](unsigned parts) { partsComplete_ = std::min(parts, totalParts_); });
}

// A new style shows no percentage, unless it is read from a form with the setting.
void TUiProgressStatus::SetBarStyle(TBarStyle value) {
    if (!StoreChanged(barStyle_, value)) return;
    if (!InState(csLoading)) showPercent_ = false;
    Invalidate();
}

// Values outside 1..100 are clamped; for example, 0 becomes 1 segment.
void TUiProgressStatus::SetNumSegments(int value) { Change(numSegments_, std::clamp(value, 1, 100)); }

void TUiProgressStatus::Paint() {
    DrawStatusBorder();
    Canvas()->SetFont(Font());
    TRect bar = GetCaptionRect();
    // Shrinks the bar by one pixel at the top and bottom, inside the caption rect.
    bar.Top += 1;
    bar.Bottom -= 1;
    const TUiStatusBarLook look = {barStyle_,       orHorizontal,      barColor_,
                                   barColorStop_,   backColor_,        backColorStop_,
                                   gradientDirection_, numSegments_,   showPercent_};
    DrawStatusPercentBar(Canvas(), bar, look, percent_);
}
