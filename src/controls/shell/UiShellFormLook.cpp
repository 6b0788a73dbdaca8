/*
 * Passes shared appearance settings from the dialog to its buttons and tool buttons one property
 * at a time, and enforces a minimum window size by raising the minimum in a WM_GETMINMAXINFO
 * answer.
 */
#include "UiShellFormLook.h"

#include <algorithm>

#include "UiButton.h"
#include "UiToolButton.h"

void ApplyHotTracking(TUiCustomButton* button, bool hotTrack, TColor highlightColor,
                      TColor hotTrackColor, TUiHotTrackColorType hotTrackColorType) {
    button->SetHotTrack(hotTrack);
    button->SetHighlightColor(highlightColor);
    button->SetHotTrackColor(hotTrackColor);
    button->SetHotTrackColorType(hotTrackColorType);
}

void ApplyToolButtonLook(TUiToolButton* button, TUiGradientColorStyle gradientStyle,
                         TColor selectionStart, TColor selectionStop, TColor selectionFrame,
                         TUiVisualStyle visualStyle) {
    button->SetGradientColorStyle(gradientStyle);
    button->SetSelectionColorStart(selectionStart);
    button->SetSelectionColorStop(selectionStop);
    button->SetSelectionFrameColor(selectionFrame);
    button->SetVisualStyle(visualStyle);
}

void LimitTrackSize(TMessage& message, int width, int height) {
    // LParam points to a MINMAXINFO only for this message, so every other message is left
    // untouched.
    if (message.Msg != WM_GETMINMAXINFO) return;
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    // Taking the larger value keeps any bigger minimum already written by earlier handling.
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, width);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, height);
}
