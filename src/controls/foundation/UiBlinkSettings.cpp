/*
 * Implements the blink settings: each setter acts only when StoreChanged reports a change, the
 * intervals pass straight through to the one shared timer, and DispatchBlink lets the owning
 * control answer that timer's messages.
 */
#include "UiBlinkSettings.h"

void TUiBlinkSettings::SetBlinking(bool value) {
    // Only a switch to off calls BlinkingStopped; switching on waits for the timer's next
    // CM_BLINK.
    if (StoreChanged(blinking_, value) && !value) BlinkingStopped();
}

void TUiBlinkSettings::SetBlinkColor(TColor value) {
    if (StoreChanged(blinkColor_, value)) control_->Invalidate();
}

uint16_t TUiBlinkSettings::GetBlinkIntervalOff() const { return SharedBlinkIntervalOff(); }
void TUiBlinkSettings::SetBlinkIntervalOff(uint16_t value) { SetSharedBlinkIntervalOff(value); }
uint16_t TUiBlinkSettings::GetBlinkIntervalOn() const { return SharedBlinkIntervalOn(); }
void TUiBlinkSettings::SetBlinkIntervalOn(uint16_t value) { SetSharedBlinkIntervalOn(value); }

bool TUiBlinkSettings::DispatchBlink(TMessage& message) {
    switch (message.Msg) {
    case CM_GETBLINKING:
        message.Result = blinking_ ? 1 : 0;
        return true;
    case CM_BLINK:
        // The blink state arrives in WParam. A control that is not blinking still claims the
        // message, but nothing changes.
        if (blinking_) Blink(static_cast<TBlinkState>(message.WParam));
        return true;
    default: return false;
    }
}
