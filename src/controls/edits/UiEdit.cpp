/*
 * A framed masked edit with an optional drop button in the non-client area, on the right, or on
 * the left under right-to-left alignment. WM_NCCALCSIZE narrows the client area by the button's
 * width. WM_NCHITTEST marks when the mouse is over the button and reports that spot as client
 * area. Mouse messages there go to DoDropDown, which raises OnDropDown and then OnCloseUp. The
 * button is painted on WM_NCPAINT by PaintDropButton and DrawButton. buttonState_, inControl_ and
 * overControl_ are shared between the mouse handling and the painting. Enter can act as Tab,
 * invalid keys can beep, and OnValidateError can supply the validation message.
 */
#include "UiEdit.h"

#include "UiThemeSrv.h"
#include "cl_sys.h"

namespace {

using TFramedEdit = TUiFramedControl<TCustomMaskEdit>;

// Enter in a right-justified edit of Windows 4.0 is swallowed. The select-all on entry that the
// same system needed is the class library's own entry handling, on every version.
bool IsWindows40() { return Win32MajorVersion == 4 && Win32MinorVersion == 0; }

// Used both for the client area's width in WM_NCCALCSIZE and for the button's rectangle.
int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The framed edit's settings, published by every framed edit; those that only some publish are
// registered hidden here and published by them (the drop button by those that have one).
const bool editPropertiesRegistered = [] {
    using C = TUiCustomEdit;
    const TMetaClass* meta = C::StaticClass();
    // These inherited properties are hidden from every framed edit.
    HideProperties(meta, {"Action", "BorderStyle"});
    RegisterFramedProperties<C>(fpubReadOnlyColors | fpubNotifications);
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taLeftJustify));
    RegisterProperty(meta, BoolProperty<C>("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false));
    RegisterProperty(meta, BoolProperty<C>("ReadOnly", &C::GetReadOnly, &C::SetReadOnly, false));
    RegisterProperty(meta, AboutProperty());
    RegisterProperty(meta, BoolProperty<C>("BeepOnInvalidKey", &C::BeepOnInvalidKey,
                                           &C::SetBeepOnInvalidKey, true));
    RegisterFlatButtonProperties<C>();
    HideProperties(meta, {"BeepOnInvalidKey", "FlatButtons", "FlatButtonColor"});
    RegisterClass(TUiEdit::StaticClass());
    return true;
}();

}  // namespace

TUiCustomEdit::TUiCustomEdit(TComponent* owner) : TFramedEdit(owner) {
    ControlStyle.insert(csCaptureMouse);
    ControlStyle.erase(csSetCaption);
    // Default size of 121 by 21 pixels.
    SetBounds(0, 0, 121, 21);
}

void TUiCustomEdit::SetDropButtonVisible(bool value) {
    // A new window makes WM_NCCALCSIZE run again, so the client area gains or loses the button
    // column.
    if (StoreChanged(dropButtonVisible_, value)) RecreateWnd();
}

void TUiCustomEdit::SetFlatButtons(bool value) {
    if (StoreChanged(flatButtons_, value)) RepaintButton();
}

void TUiCustomEdit::SetReadOnly(bool readOnly) {
    // Nothing happens when the value is unchanged; otherwise the button, colours and painting
    // follow the new state.
    if (readOnly == ReadOnly()) return;
    TCustomMaskEdit::SetReadOnly(readOnly);
    ReadOnlyChanged();
}

void TUiCustomEdit::ReadOnlyChanged() {
    if (ReadOnly())
        HideButton();
    else
        ShowButton();
    UpdateColors();
    RepaintButton();
}

void TUiCustomEdit::EnabledChanged() {
    TFramedEdit::EnabledChanged();
    RepaintButton();
}

void TUiCustomEdit::InvalidKeyPressed() {
    // BeepOnInvalidKey is registered with a default of true.
    if (beepOnInvalidKey_) MessageBeep(0);
}

void TUiCustomEdit::SetButtonState(TButtonState state) {
    // Ignored when there is no drop button; repaints only when the state changes.
    if (dropButtonVisible_ && StoreChanged(buttonState_, state)) RepaintButton();
}

void TUiCustomEdit::RepaintButton() {
    // Goes through this edit's WM_NCPAINT handling, where the button is drawn.
    if (HandleAllocated()) SendMessageA(WindowHandle(), WM_NCPAINT, 0, 0);
}

void TUiCustomEdit::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TUiCustomEdit::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TUiCustomEdit::DoDropDown() {
    if (!dropButtonVisible_) return;
    // While the guard holds droppedDown_, MouseCancel leaves the button down.
    TLifeline::TFlagGuard dropping(Lifeline(), droppedDown_);
    SetMouseCapture(true);
    SetButtonState(bsDown);
    // The choice made in the drop-down, OnDropDown or OnCloseUp may free the edit.
    if (!Survives([this] { DropDown(); }) || !Survives([this] { CloseUp(); })) return;
    // Reached only if the edit outlived both handlers.
    SetButtonState(bsUp);
}

void TUiCustomEdit::MouseCancel() {
    // A running drop-down keeps the button down. Capture is released only if this window holds it.
    if (!droppedDown_) SetButtonState(bsUp);
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
}

void TUiCustomEdit::UpdateFrame(bool byMouse, bool value) {
    (byMouse ? overControl_ : inControl_) = value;
    if (dropButtonVisible_) {
        // While the button is down it is not redrawn, so hover changes cannot replace its pressed
        // look.
        if ((flatButtons_ || FrameHotTrack() || VisualStylesEnabled()) && buttonState_ != bsDown &&
            HandleAllocated()) {
            TRect r = ClientRect();
            // The button lies outside the client rectangle, so the strip reaches ButtonWidth
            // beyond the client edge and 2 pixels back inside it.
            if (!FrameHotTrack())
                r = UseRightToLeftAlignment()
                        ? TRect(r.Left - ButtonWidth(), r.Top, r.Left + 2, r.Bottom)
                        : TRect(r.Right - 2, r.Top, r.Right + ButtonWidth(), r.Bottom);
            const RECT update = ToRECT(r);
            RedrawWindow(WindowHandle(), &update, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_FRAME);
        }
    } else if (FrameHotTrack()) {
        RepaintFrame();
    }
    UpdateColors();
}

TRect TUiCustomEdit::ButtonRect(const TRect& window) const {
    // A full-height column of the scroll-bar width, at the left under right-to-left alignment,
    // else at the right.
    if (UseRightToLeftAlignment())
        return TRect(window.Left, window.Top, window.Left + ButtonWidth(), window.Bottom);
    return TRect(window.Right - ButtonWidth(), window.Top, window.Right, window.Bottom);
}

void TUiCustomEdit::PaintDropButton() {
    TWindowDC dc(WindowHandle());
    TCanvasBinding binding(canvas_, dc.Handle());
    TRect r(0, 0, Width(), Height());
    // With a single border, the button is inset by 1 pixel under visual styles and 2 otherwise,
    // and clipped so the border is not overdrawn.
    if (BorderStyle() == bsSingle) {
        const int inset = VisualStylesEnabled() ? 1 : 2;
        r = TRect(r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset);
        IntersectClipRect(dc.Handle(), r.Left, r.Top, r.Right, r.Bottom);
    }
    const TRect column = ButtonRect(r);
    TRect button = column;
    DrawButton(canvas_, button);
    ExcludeClipRect(dc.Handle(), button.Left, button.Top, button.Right, button.Bottom);
    canvas_->FillRect(column);
}

void TUiCustomEdit::DrawButton(TCanvas* canvas, const TRect& rect) {
    const bool hot = inControl_ || overControl_;
    const bool down = buttonState_ == bsDown;
    if (VisualStylesEnabled()) {
        // A flat button that is not hot shows only the arrow on the edit's colour.
        if (flatButtons_ && !hot) {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
            return DrawDropDownArrow(canvas, rect, uiWindowsXP, false, Enabled());
        }
        // Disabled takes precedence over pressed, and pressed over hot.
        const TThemedComboBox part = !Enabled() ? tcDropDownButtonDisabled
                                     : down     ? tcDropDownButtonPressed
                                     : hot      ? tcDropDownButtonHot
                                                : tcDropDownButtonNormal;
        return ThemeServices()->DrawElement(canvas->Handle(),
                                            TThemeServices::GetElementDetails(part), rect);
    }
    if (!flatButtons_) {
        // The classic combo-box button, drawn pushed and flat while down and greyed while
        // disabled.
        UINT state = DFCS_SCROLLCOMBOBOX;
        if (down) state |= DFCS_PUSHED | DFCS_FLAT;
        if (!Enabled()) state |= DFCS_INACTIVE;
        canvas->Brush()->SetColor(clBtnFace);
        RECT r = ToRECT(rect);
        DrawFrameControl(canvas->Handle(), &r, DFC_SCROLL, state);
        return;
    }
    TRect inside = rect;
    if (hot) {
        canvas->Brush()->SetColor(flatButtonColor_);
        // Button-face colour gets a 3D bevel, reversed while down. Other colours get a coloured
        // border.
        if (flatButtonColor_ == clBtnFace)
            inside = down ? DrawBevel(canvas, rect, clBtnShadow, clBtnHighlight, 1, AllSides)
                          : DrawBevel(canvas, rect, clBtnHighlight, clBtnShadow, 1, AllSides);
        else
            inside = DrawColorBorder(canvas, rect, flatButtonColor_, down ? fsStatus : fsPopup);
    } else {
        // A flat button that is not hot takes the edit's state colour, so it blends with the text
        // area.
        canvas->Brush()->SetColor(StateColor(ColorState()));
    }
    canvas->FillRect(inside);
    DrawDropDownArrow(canvas, inside, uiWindows95, hot && down, Enabled());
}

void TUiCustomEdit::CreateParams(TCreateParams& params) {
    TFramedEdit::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN;
    if (Alignment() == taRightJustify) params.Style |= ES_RIGHT;
    // The edit is always single-line, whatever the base class's parameters ask for.
    params.Style &= ~static_cast<DWORD>(ES_MULTILINE);
}

void TUiCustomEdit::ValidateError() {
    // A non-empty message from the handler raises EDBEditError with that text. An empty one falls
    // through to the base class's error.
    if (OnValidateError) {
        AnsiString message;
        OnValidateError(this, message);
        if (!message.IsEmpty()) throw EDBEditError(message);
    }
    TCustomMaskEdit::ValidateError();
}

void TUiCustomEdit::KeyPress(char& key) {
    if (tabOnEnter_ && key == '\r') {
        // The key is cleared and a Tab key-down is posted, so focus moves as for Tab once the
        // current message is done.
        key = 0;
        PostMessageA(WindowHandle(), WM_KEYDOWN, VK_TAB, 0);
        return;
    }
    if (Alignment() == taRightJustify && IsWindows40() && key == '\r') {
        key = 0;
        return;
    }
    TCustomMaskEdit::KeyPress(key);
}

void TUiCustomEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // The base class's key handling may free the edit; then nothing more is done.
    if (!Survives([&] { TCustomMaskEdit::KeyDown(key, shift); })) return;
    // Exactly Alt+Down opens the drop-down; any other shift key held as well leaves the key to the
    // edit.
    if (dropButtonVisible_ && key == VK_DOWN && shift == TShiftState{ssAlt}) {
        DoDropDown();
        key = 0;
    }
}

bool TUiCustomEdit::HandleButtonMouse(TMessage& message) {
    // Set by the last WM_NCHITTEST.
    if (!mouseOverButton_) return false;
    // A right button press on the button is swallowed without dropping. Other clicks first take
    // focus and drop only if the edit outlived SetFocus.
    if (message.Msg != WM_RBUTTONDOWN && (Focused() || Survives([this] { SetFocus(); })))
        DoDropDown();
    // The message counts as handled, so the text part never sees a click on the button.
    message.Result = 0;
    return true;
}

void TUiCustomEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCCALCSIZE:
        if (dropButtonVisible_) {
            auto* proposed = reinterpret_cast<RECT*>(message.LParam);
            // Under visual styles the client area is cut one pixel less than the button's width.
            const int width = ButtonWidth() - (VisualStylesEnabled() ? 1 : 0);
            if (UseRightToLeftAlignment())
                proposed->left += width;
            else
                proposed->right -= width;
        }
        return TFramedEdit::Dispatch(message);
    case WM_NCHITTEST:
        TFramedEdit::Dispatch(message);
        // The base class reports HTNOWHERE over the button column. Reporting HTCLIENT instead
        // brings the clicks there as client mouse messages.
        mouseOverButton_ = dropButtonVisible_ && message.Result == HTNOWHERE;
        if (mouseOverButton_) message.Result = HTCLIENT;
        return;
    case WM_NCPAINT:
        // The base class draws the frame first; the button is then painted over its part of the
        // non-client area.
        TFramedEdit::Dispatch(message);
        if (dropButtonVisible_ && canvas_ && HandleAllocated()) {
            PaintDropButton();
            message.Result = 0;
        }
        return;
    case WM_SETCURSOR:
        if (mouseOverButton_)
            message.LParam = MAKELPARAM(HTNOWHERE, HIWORD(message.LParam));
        return TFramedEdit::Dispatch(message);
    case WM_LBUTTONDOWN:
        if (HandleButtonMouse(message)) return;
        // After a click in the text, a failed focus change clears the button state and capture,
        // provided the edit survived the click.
        if (Survives([&] { TFramedEdit::Dispatch(message); }) && !Focused()) MouseCancel();
        return;
    case WM_CONTEXTMENU:
        // The release of a right click on the drop button would still ask for the text's menu;
        // the button has none. The keyboard's menu key (no position) is left alone.
        if (mouseOverButton_ && message.LParam != -1) {
            message.Result = 0;
            return;
        }
        return TFramedEdit::Dispatch(message);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        if (HandleButtonMouse(message)) return;
        return TFramedEdit::Dispatch(message);
    case WM_LBUTTONUP:
        // Clears the pressed state and capture before the base class sees the release.
        MouseCancel();
        return TFramedEdit::Dispatch(message);
    case WM_KILLFOCUS:
        TFramedEdit::Dispatch(message);
        // Losing focus also clears the pressed state and releases capture.
        return MouseCancel();
    default:
        TFramedEdit::Dispatch(message);
    }
}
