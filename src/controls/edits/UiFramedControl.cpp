/*
 * Helpers behind the framed-control template: identifier tables for stored enumerations, a focus
 * test, the owner-draw state taken from a system item state, and frame painting onto the window's
 * DC.
 */
#include "UiFramedControl.h"

#include "UiThemeSrv.h"

// Index i names enumeration value i; ReadFrameFocusStyle casts the found index back.
const std::vector<AnsiString>& FrameStyleIdents() {
    static const std::vector<AnsiString> names = {
        "fsNone",   "fsFlat",     "fsGroove", "fsBump",  "fsLowered", "fsButtonDown",
        "fsRaised", "fsButtonUp", "fsStatus", "fsPopup", "fsFlatBold"};
    return names;
}

const std::vector<AnsiString>& FramingPreferenceIdents() {
    static const std::vector<AnsiString> names = {"fpCustomFraming", "fpXPThemes"};
    return names;
}

bool HasKeyboardFocus(TWinControl* control) {
    if (!control->HandleAllocated()) return false;
    HWND focus = GetFocus();
    // IsChild covers nested children too, so focus in an inner edit counts.
    return focus && (focus == control->WindowHandle() || IsChild(control->WindowHandle(), focus));
}

TOwnerDrawState OwnerDrawStateOf(UINT itemState) {
    TOwnerDrawState state;
    for (int bit = odSelected; bit <= odComboBoxEdit; ++bit)
        if (itemState & (1u << bit)) state.insert(static_cast<TOwnerDrawStateItem>(bit));
    return state;
}

bool VisualStylesEnabled() { return ThemeServices()->GetThemesEnabled(); }

void PaintWindowFrame(TWinControl* control, TControlCanvas* canvas, TFrameStyle style,
                      TColor frameColor, TSides sides) {
    // The binding is destroyed before the DC, so the canvas is detached before the DC is released.
    TWindowDC dc(control->WindowHandle());
    TCanvasBinding binding(canvas, dc.Handle());
    DrawFrame(canvas, control->Width(), control->Height(), style, control->Color(), frameColor,
              sides, false);
}
