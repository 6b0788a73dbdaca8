// The blinking that labels and status panes share: the Blinking switch, the blink colour, the
// intervals of the one shared blink timer and the answers to that timer's messages.
#pragma once

#include <cstdint>

#include "UiCommon.h"
#include "cl_controls.h"

// The control hands itself to the constructor (registering with the blinking-controls list stays
// with the control). A changed blink colour repaints it.
class TUiBlinkSettings {
public:
    bool Blinking() const { return blinking_; }
    // Switching off shows the normal colour again.
    virtual void SetBlinking(bool value);
    TColor BlinkColor() const { return blinkColor_; }
    virtual void SetBlinkColor(TColor value);
    // The intervals of the shared blinking list: the same for every blinking control.
    virtual uint16_t GetBlinkIntervalOff() const;
    virtual void SetBlinkIntervalOff(uint16_t value);
    virtual uint16_t GetBlinkIntervalOn() const;
    virtual void SetBlinkIntervalOn(uint16_t value);
    // bsOff shows BlinkColor, bsOn the normal colour; repaints at once.
    virtual void Blink(TBlinkState state) = 0;

protected:
    explicit TUiBlinkSettings(TControl* control) : control_(control) {}
    virtual ~TUiBlinkSettings() = default;

    // Answers the blink timer's CM_GETBLINKING and CM_BLINK; false for any other message.
    bool DispatchBlink(TMessage& message);
    // Blinking was switched off: back to the normal colour.
    virtual void BlinkingStopped() = 0;

private:
    TControl* control_;
    bool blinking_ = false;
    TColor blinkColor_ = clHighlight;
};
