// What the shell forms share: the dialog's look handed on to their controls, and the smallest
// size the user may drag them to.
#pragma once

#include "UiCommon.h"
#include "cl_controls.h"

class TUiCustomButton;
class TUiToolButton;

template <class FramedControl>
void ApplyFraming(FramedControl* control, TColor frameColor, TFrameStyle frameStyle,
                  bool frameVisible, TFramingPreference framingPreference) {
    control->SetFrameColor(frameColor);
    control->SetFrameStyle(frameStyle);
    control->SetFrameVisible(frameVisible);
    control->SetFramingPreference(framingPreference);
}

void ApplyHotTracking(TUiCustomButton* button, bool hotTrack, TColor highlightColor,
                      TColor hotTrackColor, TUiHotTrackColorType hotTrackColorType);
void ApplyToolButtonLook(TUiToolButton* button, TUiGradientColorStyle gradientStyle,
                         TColor selectionStart, TColor selectionStop, TColor selectionFrame,
                         TUiVisualStyle visualStyle);
// Raises the minimum tracking size of a WM_GETMINMAXINFO answer to at least width x height.
void LimitTrackSize(TMessage& message, int width, int height);
