/*
 * Registers the published properties of both button classes and implements their behaviour. Mouse
 * presses and the Space key set showPressed_, and a release over the button calls ChangeState. In
 * TUiButton, ChangeState flips Down for a grouped button and then calls Click. When a grouped
 * button goes down it broadcasts CM_UIBUTTONPRESSED, and its siblings raise themselves in
 * ButtonPressed. Paint draws one of three faces (themed, hot-track or classic), then the down
 * pattern, the 3-D caption and the focus rectangle. Focus messages keep actsAsDefault_ up to date,
 * and DialogKey uses it to decide whether Enter clicks the button.
 */
#include "UiButton.h"

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "cl_filer.h"
#include "cl_forms.h"

namespace {

// DT_CALCRECT makes DrawTextA only measure and return the text height, drawing nothing. With
// DT_WORDBREAK that height is measured for wrapping at the rectangle's width.
constexpr UINT MeasureFlags = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_VCENTER | DT_CENTER;

// Draws the whole text once in one colour, shifted by dx/dy, into a copy of the rectangle. Stacked
// calls build the shadow and highlight layers.
void DrawLayer(HDC dc, const AnsiString& text, TRect rect, int dx, int dy, UINT flags,
               TColor color) {
    RECT r = ToRECT(rect);
    OffsetRect(&r, dx, dy);
    SetTextColor(dc, ColorToRGB(color));
    DrawTextA(dc, text.c_str(), -1, &r, flags);
}

// A one-pixel ring without its four corner pixels.
void DrawInnerRing(TCanvas* canvas, const TRect& b, TColor color) {
    // LineTo leaves out its end pixel and Right/Bottom are exclusive, so each side stops short of
    // the corners. For b = (0,0,10,10) the left column covers y 1..8 and the top row covers x
    // 1..8, leaving (0,0), (9,0), (0,9) and (9,9) untouched.
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(b.Left, b.Top + 1);
    canvas->LineTo(b.Left, b.Bottom - 1);
    canvas->MoveTo(b.Right - 1, b.Top + 1);
    canvas->LineTo(b.Right - 1, b.Bottom - 1);
    canvas->MoveTo(b.Left + 1, b.Top);
    canvas->LineTo(b.Right - 1, b.Top);
    canvas->MoveTo(b.Left + 1, b.Bottom - 1);
    canvas->LineTo(b.Right - 1, b.Bottom - 1);
}

// The lambda runs once during static initialisation, and the bool exists only to trigger it. Each
// default given here equals the member's initial value in the header or the constructor (TabStop
// true, TextShadowDepth 2, FrameColor cl3DDkShadow, and so on), so keep the two in step.
const bool buttonPropertiesRegistered = [] {
    {
        using C = TUiCustomButton;
        // The inner braces scope this C and meta, so the same names can be declared again for
        // TUiButton below.
        const TMetaClass* meta = C::StaticClass();
        RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
        RegisterProperty(meta, EnumProperty<C>("AlignmentVertical", &C::AlignmentVertical,
                                               &C::SetAlignmentVertical,
                                               {"avTop", "avCenter", "avBottom"}, avCenter));
        RegisterProperty(meta, OrdinalProperty<C>("HotTrack", pkBool, &C::HotTrack,
                                                  &C::SetHotTrack, 0));
        RegisterProperty(meta, OrdinalProperty<C>("HotTrackColor", pkColor, &C::HotTrackColor,
                                                  &C::SetHotTrackColor, 0x149BF0));
        RegisterProperty(meta, EnumProperty<C>("HotTrackColorType", &C::HotTrackColorType,
                                               &C::SetHotTrackColorType,
                                               {"htctComplement", "htctActual"}, htctActual));
        RegisterProperty(meta, OrdinalProperty<C>("HighlightColor", pkColor, &C::HighlightColor,
                                                  &C::SetHighlightColor, clHighlight));
        RegisterProperty(meta, OrdinalProperty<C>("LightTextStyle", pkBool, &C::LightTextStyle,
                                                  &C::SetLightTextStyle, 0));
        RegisterProperty(meta, EnumProperty<C>("TextStyle", &C::TextStyle, &C::SetTextStyle,
                                               TextStyleIdents(), tsNormal));
        RegisterProperty(meta, OrdinalProperty<C>("TextHighlightColor", pkColor,
                                                  &C::TextHighlightColor,
                                                  &C::SetTextHighlightColor, clBtnHighlight));
        RegisterProperty(meta, OrdinalProperty<C>("TextShadowColor", pkColor,
                                                  &C::TextShadowColor, &C::SetTextShadowColor,
                                                  clBtnShadow));
        RegisterProperty(meta, OrdinalProperty<C>("TextShadowDepth", pkInteger,
                                                  &C::TextShadowDepth, &C::SetTextShadowDepth,
                                                  2));
    }
    using C = TUiButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("ThemeAware", pkBool, &C::ThemeAware,
                                              &C::SetThemeAware, 1));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taCenter));
    RegisterFlags<C>(meta, {{"AllowAllUp", &C::AllowAllUp, &C::SetAllowAllUp, false},
                            {"Cancel", &C::Cancel, &C::SetCancel, false},
                            {"Default", &C::Default, &C::SetDefault, false},
                            {"DropDownOnEnter", &C::DropDownOnEnter, &C::SetDropDownOnEnter, true},
                            {"ShowDownPattern", &C::ShowDownPattern, &C::SetShowDownPattern, true},
                            {"ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true}});
    RegisterProperty(meta, OrdinalProperty<C>("FrameColor", pkColor, &C::FrameColor,
                                              &C::SetFrameColor, cl3DDkShadow));
    RegisterProperty(meta, OrdinalProperty<C>("GroupIndex", pkInteger, &C::GroupIndex,
                                              &C::SetGroupIndex, 0));
    RegisterProperty(meta, OrdinalProperty<C>("Down", pkBool, &C::Down, &C::SetDown, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ModalResult", pkInteger, &C::ModalResult,
                                              &C::SetModalResult, mrNone));
    // Only TUiButton is registered as a class. TUiCustomButton has the pure virtual ChangeState
    // and only contributes its properties.
    RegisterClass(TUiButton::StaticClass());
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
TUiCustomButton::TUiCustomButton(TComponent* owner) : TCustomControl(owner) {
    // csCaptureMouse keeps mouse messages coming to the button while a press is dragged outside
    // it, which MouseMove relies on.
    ControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csReplicatable, csReflector};
    // This size is replaced by TUiButton's own constructor.
    SetBounds(0, 0, 115, 17);
    SetTabStop(true);
}

// Both ThemeAware and enabled visual styles are needed. Otherwise Paint falls back to the
// hot-track or classic face.
bool TUiCustomButton::Themed() const {
    return themeAware_ && ThemeServices()->GetThemesEnabled();
}

// With htctActual, light is the hot colour blended with white and hot is the colour itself. With
// htctComplement, both come from the complement of HotTrackColor, and hot is a darker step of
// light.
void TUiCustomButton::HotColors(TColor& light, TColor& hot) const {
    if (hotTrackColorType_ == htctActual) {
        light = BlendColors(clWhite, hotTrackColor_, 190);
        hot = hotTrackColor_;
    } else {
        light = ComplementaryColor(hotTrackColor_, 180);
        hot = DarkerColor(light, 30);
    }
}

// The generated setter invalidates only when StoreChanged returns true, so assigning the current
// value causes no repaint. The macro is undefined at the end of the file.
#define UI_SETTER(Class, Name, Type, field)           \
    void Class::Set##Name(Type value) {               \
        if (StoreChanged(field, value)) Invalidate(); \
    }

// SetHotTrack generated here is extended by TUiButton::SetHotTrack, which also switches
// transparency.
UI_SETTER(TUiCustomButton, AlignmentVertical, TAlignmentVertical, alignmentVertical_)
UI_SETTER(TUiCustomButton, HotTrack, bool, hotTrack_)
UI_SETTER(TUiCustomButton, HotTrackColor, TColor, hotTrackColor_)
UI_SETTER(TUiCustomButton, HotTrackColorType, TUiHotTrackColorType, hotTrackColorType_)
UI_SETTER(TUiCustomButton, HighlightColor, TColor, highlightColor_)
UI_SETTER(TUiCustomButton, LightTextStyle, bool, lightTextStyle_)
UI_SETTER(TUiCustomButton, TextStyle, TTextStyle, textStyle_)
UI_SETTER(TUiCustomButton, TextHighlightColor, TColor, textHighlightColor_)
UI_SETTER(TUiCustomButton, TextShadowColor, TColor, textShadowColor_)
UI_SETTER(TUiCustomButton, TextShadowDepth, int, textShadowDepth_)
UI_SETTER(TUiCustomButton, ThemeAware, bool, themeAware_)
UI_SETTER(TUiCustomButton, Transparent, bool, transparent_)

void TUiCustomButton::Draw3DText(TCanvas* canvas, const TRect& rect, UINT flags) {
    // A clear brush and a transparent background mode let each offset layer draw over the previous
    // ones without erasing them. The brush is set back to solid at the end.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName("System");
    canvas->SetFont(Font());
    const AnsiString text = Caption();
    const HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    RECT measured = ToRECT(rect);
    // Measuring uses a separate RECT, so `rect` keeps its size; h is the wrapped text height.
    const int h = DrawTextA(dc, text.c_str(), -1, &measured, MeasureFlags);
    TRect r = rect;
    // Worked example with Top 5, Bottom 20 and h 13: avCenter gives Top (5+20-13)/2 = 6 and Bottom
    // 19. avTop gives Top 5 and Bottom 18. avBottom gives Top 6 and keeps Bottom 20.
    switch (alignmentVertical_) {
    case avTop:
        r.Bottom = r.Top + h;
        break;
    case avCenter:
        r.Top = (r.Top + r.Bottom - h) / 2;
        r.Bottom = r.Top + h;
        break;
    case avBottom:
        r.Top = r.Bottom - h - 1;
        break;
    }
    if (UseRightToLeftAlignment()) flags |= DT_RTLREADING;
    // A disabled caption is engraved: a highlight copy one pixel down-right under a shadow copy.
    // The font colour is not used.
    if (!Enabled()) {
        DrawLayer(dc, text, r, 1, 1, flags, clBtnHighlight);
        DrawLayer(dc, text, r, 0, 0, flags, clBtnShadow);
    } else {
        // Raised puts the shadow colour at +1,+1 and the highlight at -1,-1, and recessed swaps
        // the two colours. With LightTextStyle, raised keeps only the -1,-1 layer and recessed
        // keeps only the +1,+1 layer.
        if (textStyle_ == tsRaised || textStyle_ == tsRecessed) {
            const bool raised = textStyle_ == tsRaised;
            const TColor farColor = raised ? textShadowColor_ : textHighlightColor_;
            const TColor nearColor = raised ? textHighlightColor_ : textShadowColor_;
            if (!raised || !lightTextStyle_) DrawLayer(dc, text, r, 1, 1, flags, farColor);
            if (raised || !lightTextStyle_) DrawLayer(dc, text, r, -1, -1, flags, nearColor);
        } else if (textStyle_ == tsShadow) {
            // For right-aligned text the shadow gets no horizontal offset; instead the main text
            // is moved left by the depth below. With depth 2 the shadow lands at (0,2) and the
            // text at (-2,0), so the shadow still sits to the right.
            const int dx = (flags & DT_RIGHT) ? 0 : textShadowDepth_;
            DrawLayer(dc, text, r, dx, textShadowDepth_, flags, textShadowColor_);
        }
        // This left shift applies to every enabled text style whenever DT_RIGHT is set, not only
        // to tsShadow.
        if (flags & DT_RIGHT) r = MovedRect(r, -textShadowDepth_, 0);
        // The font-coloured layer goes last, so it sits on top of the shadow and highlight layers.
        DrawLayer(dc, text, r, 0, 0, flags, Font()->Color());
    }
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiCustomButton::Dispatch(TMessage& message) {
    // A press whose release will not reach the button ends where the button loses the mouse:
    // its face would stay pressed, and follow the pointer later with no button held.
    if (mouseTracking_ && !mouseLent_ && TakesTheMouseAway(this, message)) {
        mouseTracking_ = false;
        showPressed_ = false;
        UpdateDisplay();
    }
    switch (message.Msg) {
    // After the inherited handling the face is repainted at once, so the focus rectangle and the
    // default frame follow the focus. The repaint is skipped if the button was freed.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // OnEnter and OnExit may free the button.
        if (Survives([&] { TCustomControl::Dispatch(message); })) RepaintDisplay();
        return;
    case WM_ERASEBKGND:
        // PaintBackground is a no-op in the base class. TUiButton uses it to copy the parent into
        // the corners of a transparent button.
        PaintBackground(reinterpret_cast<HDC>(message.WParam));
        // The inherited fill would paint the button's colour over the parent that a
        // transparent button has just drawn in its corners; its face covers the rest.
        if (Transparent()) {
            // A non-zero result reports the background as erased, so the inherited erase does not
            // run.
            message.Result = 1;
            return;
        }
        TCustomControl::Dispatch(message);
        return;
    case CM_ENABLEDCHANGED:
        // EnabledChanged runs after the inherited handling, and it also tells the window and the
        // form about the new Enabled value.
        TCustomControl::Dispatch(message);
        EnabledChanged();
        return;
    case CM_TEXTCHANGED:
        TCustomControl::Dispatch(message);
        Repaint();
        return;
    case CM_MOUSEENTER:
        // Enter and leave share one path that differs only in the flag and the event fired.
        return MouseEnterLeave(message, true);
    case CM_MOUSELEAVE:
        return MouseEnterLeave(message, false);
    default:
        TCustomControl::Dispatch(message);
    }
}

// A button that becomes disabled gives up the form's focus. The window handle is enabled or
// disabled to match, except in the designer.
void TUiCustomButton::EnabledChanged() {
    if (!Enabled() && Parent()) {
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, false);
    }
    if (HandleAllocated() && !InState(csDesigning)) EnableWindow(WindowHandle(), Enabled());
    Invalidate();
}

// mouseInControl_ is set before the inherited handling and the event, so both already see the new
// state. Only hot-track or themed faces change on hover, so other faces get no repaint, and the
// FALSE argument invalidates without erasing.
void TUiCustomButton::MouseEnterLeave(TMessage& message, bool inside) {
    mouseInControl_ = inside;
    TCustomControl::Dispatch(message);
    const TNotifyEvent& handler = inside ? OnMouseEnter : OnMouseLeave;
    if (handler && !Survives([&] { handler(this); })) return;
    if ((hotTrack_ || Themed()) && HandleAllocated()) {
        RECT r = ToRECT(GetHotTrackRect());
        InvalidateRect(WindowHandle(), &r, FALSE);
    }
}

// Uses half-open client coordinates: x from 0 to ClientWidth - 1. A release exactly at ClientWidth
// counts as outside.
bool TUiCustomButton::InClient(int x, int y) {
    return x >= 0 && x < ClientWidth() && y >= 0 && y < ClientHeight();
}

void TUiCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // OnMouseDown, and OnEnter when the press focuses the button, may free it.
    if (!Survives([&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
    // Only an enabled left press starts tracking.
    if (button != mbLeft || !Enabled()) return;
    // If focus could not be taken, for example because another control's OnExit kept it, no press
    // starts.
    if (!Survives([this] { SetFocus(); }) || !Focused()) return;
    showPressed_ = true;
    mouseTracking_ = true;
    UpdateDisplay();
}

// While tracking, dragging off the button raises its face and dragging back presses it again.
// UpdateDisplay runs only when showPressed_ actually changes.
void TUiCustomButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseMove(shift, x, y); }) || !mouseTracking_) return;
    const bool inside = InClient(x, y);
    if (StoreChanged(showPressed_, inside)) UpdateDisplay();
}

void TUiCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseUp(button, shift, x, y); }) || !mouseTracking_)
        return;
    // The press state is cleared before ChangeState, so Click handlers already see a released
    // button.
    mouseTracking_ = false;
    showPressed_ = false;
    const TLifeline::TWatch watch = Watch();
    // Releasing outside the client area cancels the click. The watch lets the display update be
    // skipped if ChangeState, through Click, freed the button.
    if (InClient(x, y)) ChangeState();
    if (!watch.Ended()) UpdateDisplay();
}

// ---------------------------------------------------------------------------------------------
TUiButton::TUiButton(TComponent* owner) : TUiCustomButton(owner) {
    // A colour of clBtnFace selects the standard borders in PaintClassicFace and the grey ring in
    // DisabledRingColor.
    SetBounds(0, 0, 75, 25);
    SetColor(clBtnFace);
}

UI_SETTER(TUiButton, Alignment, TAlignment, alignment_)
UI_SETTER(TUiButton, FrameColor, TColor, frameColor_)
UI_SETTER(TUiButton, ShowDownPattern, bool, showDownPattern_)
UI_SETTER(TUiButton, ShowFocusRect, bool, showFocusRect_)

void TUiButton::DefineProperties(TFiler* filer) {
    TUiCustomButton::DefineProperties(filer);
    // A null writer means FrameFlat is only ever read and never written back. Routing it through
    // SetHotTrack also sets Transparent.
    filer->DefineProperty("FrameFlat", [this](TReader* reader) {
        SetHotTrack(reader->ReadBoolean());
    }, nullptr, false);
}

// Hot tracking and transparency go together: turning HotTrack on makes the button transparent, and
// turning it off makes it opaque. The whole window is invalidated with erasing, so WM_ERASEBKGND
// redraws the parent in the corners.
void TUiButton::SetHotTrack(bool value) {
    TUiCustomButton::SetHotTrack(value);
    SetTransparent(value);
    if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
}

// actsAsDefault_ is not set here. The form is asked to perform CM_FOCUSCHANGED for its active
// control, the message FocusChanged handles. Before a handle exists, CreateWnd copies default_
// into actsAsDefault_ instead.
void TUiButton::SetDefault(bool value) {
    default_ = value;
    if (!HandleAllocated()) return;
    if (TCustomForm* form = GetParentForm(this)) {
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    }
}

void TUiButton::SetAllowAllUp(bool value) {
    // The broadcast hands the new AllowAllUp to the whole group, because ButtonPressed copies the
    // sender's value.
    allowAllUp_ = value;
    UpdateExclusive();
}

void TUiButton::SetGroupIndex(int value) {
    // Broadcasting after a group change raises any sibling in the new group that is down while
    // this button is down.
    groupIndex_ = value;
    UpdateExclusive();
}

// Only a button of a group can be down: while the form is read, the group may still follow.
void TUiButton::SetDown(bool value) {
    // Kept values are applied by Loaded through SetDown, once GroupIndex has been read as well.
    if (InState(csLoading)) return pendingDown_.Keep(value);
    if (groupIndex_ == 0) value = false;
    // A down button in a group without AllowAllUp cannot be raised by SetDown(false). For example,
    // with group 1 and button A down, A.SetDown(false) leaves A down. B.SetDown(true) raises A
    // through the broadcast.
    if ((down_ && !allowAllUp_ && groupIndex_ != 0) || !StoreChanged(down_, value)) return;
    // Only going down broadcasts. A button going up leaves its siblings as they are.
    state_ = value ? bsExclusive : bsUp;
    Invalidate();
    if (value) UpdateExclusive();
}

void TUiButton::Loaded() {
    TUiCustomButton::Loaded();
    // Settle hands over the Down value kept during loading, so group rules apply to it as they
    // would at run time.
    pendingDown_.Settle([this](bool down) { SetDown(down); });
}

// Nothing is sent for ungrouped or parentless buttons. The message also returns to this button,
// and ButtonPressed ignores it there.
void TUiButton::UpdateExclusive() {
    if (groupIndex_ == 0 || !Parent()) return;
    TMessage message{CM_UIBUTTONPRESSED, static_cast<WPARAM>(groupIndex_),
                     reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(message);
}

void TUiButton::ButtonPressed(TMessage& message) {
    // LParam holds the sending object, and dynamic_cast drops a sender that is not a TUiButton.
    auto* sender = dynamic_cast<TUiButton*>(reinterpret_cast<TObject*>(message.LParam));
    if (!sender || sender == this || static_cast<int>(message.WParam) != groupIndex_) return;
    // Sibling is raised only when the sender is down, so a broadcast from SetAllowAllUp or
    // SetGroupIndex on a raised button only shares AllowAllUp.
    if (sender->Down() && down_) {
        down_ = false;
        state_ = bsUp;
        Invalidate();
    }
    allowAllUp_ = sender->AllowAllUp();
}

void TUiButton::ChangeState() {
    // An ungrouped button just repaints. A grouped one toggles through SetDown, which may refuse
    // to raise it.
    if (groupIndex_ == 0) Invalidate();
    else SetDown(!down_);
    // inClick_ is raised around Click through the guard, and PaintClassicFace draws the dark frame
    // while it is set.
    TLifeline::TFlagGuard clicking(Lifeline(), inClick_);
    Click();
}

void TUiButton::Click() {
    // The form's modal result is written before OnClick runs, including mrNone.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TUiCustomButton::Click();
}

void TUiButton::CreateWnd() {
    TUiCustomButton::CreateWnd();
    // Default takes effect from the moment the handle exists. FocusChanged adjusts it afterwards.
    actsAsDefault_ = default_;
}

void TUiButton::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomButton::KeyDown(key, shift); })) return;
    // Alt+Space is left alone. Only a Space pressed on the focused button arms a click for KeyUp.
    if (key != VK_SPACE || shift.count(ssAlt)) return;
    spaceArmed_ = true;
    showPressed_ = true;
    UpdateDisplay();
}

void TUiButton::KeyUp(uint16_t& key, TShiftState shift) {
    // Any other key release does nothing here.
    if (!Survives([&] { TUiCustomButton::KeyUp(key, shift); }) || key != VK_SPACE) return;
    showPressed_ = false;
    const TLifeline::TWatch watch = Watch();
    // A Space release clicks only if the Space press also came to this button, so a press that
    // started on another control does nothing.
    if (spaceArmed_) ChangeState();
    if (watch.Ended()) {
        key = 0;  // used up by the freed button: nothing more is done with it
        return;
    }
    UpdateDisplay();
}

void TUiButton::DialogKey(TMessage& message) {
    const WPARAM key = message.WParam;
    // Enter counts only while the button acts as default, and Escape only if Cancel is set. Either
    // is ignored with modifiers held or when the button cannot take focus.
    const bool wanted = (key == VK_RETURN && actsAsDefault_) || (key == VK_ESCAPE && cancel_);
    if (!wanted || !KeyDataToShiftState(message.LParam).empty() || !CanFocus())
        return TUiCustomButton::Dispatch(message);
    {
        // EnterClick() reports true during this Click only for Enter with DropDownOnEnter off. The
        // key calls Click directly, with no pressed look and no group toggle.
        const bool enterClick = key == VK_RETURN && !dropDownOnEnter_;
        TLifeline::TFlagGuard entering(Lifeline(), enterClick_, enterClick);
        Click();
    }
    // A result of 1 marks the dialog key as used.
    message.Result = 1;
}

void TUiButton::FocusChanged(TControl* focused) {
    // When focus moves to a button of either kind, that button alone acts as default. Otherwise
    // the button with Default set does. For example, with OK as default and Cancel focused, only
    // Cancel acts; when focus moves to an edit, OK acts again.
    const bool isButton = dynamic_cast<TUiButton*>(focused) || dynamic_cast<TButton*>(focused);
    const bool acts = isButton ? focused == this : default_;
    if (StoreChanged(actsAsDefault_, acts)) Invalidate();
}

void TUiButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_DIALOGKEY:
        return DialogKey(message);
    case CM_DIALOGCHAR:
        // An accelerator character in the caption clicks the button directly.
        if (!IsAccel(static_cast<uint16_t>(message.WParam), Caption()) || !CanFocus())
            return TUiCustomButton::Dispatch(message);
        Click();
        message.Result = 1;
        return;
    case CM_FOCUSCHANGED:
        return FocusChanged(message.Control());
    case CM_UIBUTTONPRESSED:
        return ButtonPressed(message);
    case WM_KILLFOCUS:
        // Losing focus cancels a Space press that has not been released yet.
        spaceArmed_ = false;
        showPressed_ = false;
        TUiCustomButton::Dispatch(message);
        UpdateDisplay();
        return;
    default:
        TUiCustomButton::Dispatch(message);
    }
}

bool TUiButton::Pressed() const {
    // Combines the latched group states with the short-lived press from the mouse or Space.
    return state_ == bsDown || state_ == bsExclusive || showPressed_;
}

TColor TUiButton::DisabledRingColor() const {
    // On the standard face colour a lightened shadow is used; any other colour is darkened.
    return Color() == clBtnFace ? LighterColor(clBtnShadow, 30) : DarkerColor(Color(), 80);
}

void TUiButton::PaintBackground(HDC dc) {
    // Only a transparent button shows parts of its parent.
    if (!Transparent()) return;
    TRect r = GetClientRect();
    r = InflatedRect(r, Enabled() ? -1 : -2, Enabled() ? -1 : -2);
    // Three overlapping rectangles are cut from the clip, leaving only the cut corners. For an
    // enabled 75x25 button the cuts are (1,1,74,24), (0,2,75,23) and (2,0,73,25), leaving three
    // pixels per corner, such as (0,0), (1,0) and (0,1). The clip is reset afterwards.
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    r = InflatedRect(r, 1, -1);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    r = InflatedRect(r, -2, 2);
    ExcludeClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    DrawParentImage(this, dc);
    SelectClipRgn(dc, nullptr);
}

// b shrinks as each ring is drawn, and Paint fills the down pattern into the rectangle that is
// left.
void TUiButton::PaintHotTrackFace(TCanvas* canvas, TRect& b) {
    // The outer ring is darker on the top and left and lighter on the right and bottom, with its
    // corners rounded off by single pixels.
    const TColor dark = DarkerColor(clBtnFace, 20), light = LighterColor(clBtnFace, 20);
    canvas->Pen()->SetColor(dark);
    canvas->MoveTo(b.Left, b.Top + 2);
    canvas->LineTo(b.Left, b.Bottom - 2);
    canvas->MoveTo(b.Left + 2, b.Top);
    canvas->LineTo(b.Right - 2, b.Top);
    canvas->Pen()->SetColor(light);
    canvas->MoveTo(b.Right - 1, b.Top + 2);
    canvas->LineTo(b.Right - 1, b.Bottom - 2);
    canvas->MoveTo(b.Left + 2, b.Bottom - 1);
    canvas->LineTo(b.Right - 2, b.Bottom - 1);
    canvas->SetPixels(b.Left + 1, b.Top + 1, dark);
    canvas->SetPixels(b.Right - 2, b.Top + 1, dark);
    canvas->SetPixels(b.Left + 1, b.Bottom - 2, dark);
    canvas->SetPixels(b.Right - 2, b.Bottom - 2, light);
    b = InflatedRect(b, -1, -1);
    DrawInnerRing(canvas, b, frameColor_);
    b = InflatedRect(b, -1, -1);
    // A pressed face is a flat darker fill with no shading rows and no highlight box.
    if (Pressed()) {
        canvas->Brush()->SetColor(DarkerColor(Color(), 10));
        canvas->FillRect(b);
        return;
    }
    canvas->Pen()->SetColor(DarkerColor(Color(), 20));
    canvas->MoveTo(b.Left, b.Bottom - 2);
    canvas->LineTo(b.Right, b.Bottom - 2);
    canvas->Pen()->SetColor(DarkerColor(Color(), 30));
    canvas->MoveTo(b.Left, b.Bottom - 1);
    canvas->LineTo(b.Right, b.Bottom - 1);
    // Two bottom rows keep their shading, and the gradient and the down pattern stay above them.
    b.Bottom -= 2;
    if (FullColorSupported) {
        PaintGradient(canvas, b, gdHorizontalEnd, LighterColor(Color(), 30), DarkerColor(Color(), 10));
    } else {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(b);
    }
    // Hover takes priority over the default or focus highlight.
    if (MouseInControl()) {
        TColor first, second;
        HotColors(first, second);
        DrawHighlightBox(canvas, b, gdHorizontalEnd, first, second);
    } else if (groupIndex_ == 0 && (actsAsDefault_ || Focused()) && !showPressed_) {
        TColor h = HighlightColor();
        // A highlight colour too close to the button face is darkened so the box stays visible.
        if (ColorsTooClose(h, clBtnFace)) h = DarkerColor(h, 30);
        const TColor l = LighterColor(Color(), 30);
        DrawHighlightBox(canvas, b, gdHorizontalEnd, BlendColors(h, l, 60), BlendColors(h, l, 160));
    }
}

void TUiButton::PaintClassicFace(TCanvas* canvas, TRect& b) {
    // The dark outer frame marks an ungrouped button that is default or focused and not being
    // pressed, and also appears during its Click.
    if (groupIndex_ == 0 && (((actsAsDefault_ || Focused()) && !showPressed_) || inClick_))
        b = DrawSides(canvas, b, clWindowFrame, clWindowFrame, AllSides);
    const bool pressed = Pressed();
    if (Color() == clBtnFace) {
        // Ungrouped buttons sink only while being pressed. Grouped buttons sink while latched down
        // as well.
        if (groupIndex_ == 0) b = DrawButtonBorder(canvas, b, showPressed_);
        else b = DrawBorder(canvas, b, pressed ? fsLowered : fsButtonUp);
    } else if (groupIndex_ == 0) {
        b = DrawColorButtonBorder(canvas, b, Color(), showPressed_);
    } else if (pressed) {
        b = DrawColorBorder(canvas, b, Color(), fsLowered);
    } else {
        b = DrawColorButtonBorder(canvas, b, Color(), false);
    }
    // Each border call returns the rectangle left inside it, and the face colour fills that
    // rectangle.
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(b);
}

void TUiButton::Paint() {
    TCanvas* canvas = Canvas();
    TRect b = GetClientRect();
    const bool themed = Themed();
    const bool pressed = Pressed();
    TRect f = b;
    // The focus rectangle is taken from the full client area before the face shrinks b: an inset
    // of 3 for hot-track or themed faces and 4 for classic ones. It shifts with a latched group
    // button, as the caption does.
    f = InflatedRect(f, HotTrack() || themed ? -3 : -4, HotTrack() || themed ? -3 : -4);
    if (groupIndex_ != 0 && pressed) f = MovedRect(f, 1, 1);
    if (themed) {
        TThemedButton element = tbPushButtonNormal;
        // Priority is disabled, then pressed, then hot, then defaulted, then normal.
        if (!Enabled()) element = tbPushButtonDisabled;
        else if (pressed) element = tbPushButtonPressed;
        else if (MouseInControl()) element = tbPushButtonHot;
        else if (groupIndex_ == 0 && (actsAsDefault_ || Focused())) element = tbPushButtonDefaulted;
        const TThemedElementDetails details = TThemeServices::GetElementDetails(element);
        // The parent is drawn first, so the transparent parts of the themed element show what lies
        // behind.
        ThemeServices()->DrawParentBackground(WindowHandle(), canvas->Handle(), &details, true, &b);
        ThemeServices()->DrawElement(canvas->Handle(), details, b);
    } else if (HotTrack() && Enabled()) {
        PaintHotTrackFace(canvas, b);
    } else if (HotTrack()) {
        b = InflatedRect(b, -1, -1);
        DrawInnerRing(canvas, b, DisabledRingColor());
        b = InflatedRect(b, -1, -1);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(b);
    } else {
        PaintClassicFace(canvas, b);
    }
    // Only bsExclusive shows the pattern. On a themed face b is still the full client area here.
    if (groupIndex_ != 0 && state_ == bsExclusive && showDownPattern_) {
        TBitmap* pattern = CreateBrushPattern();
        try {
            canvas->Brush()->SetBitmap(pattern);
            canvas->FillRect(b);
            canvas->Brush()->SetBitmap(nullptr);
        } catch (...) {
            canvas->Brush()->SetBitmap(nullptr);
            pattern->Free();
            throw;
        }
        pattern->Free();
    }
    canvas->SetFont(Font());
    canvas->Brush()->SetColor(Color());
    DrawButtonContent(canvas);
    if (Focused() && showFocusRect_) DrawFocusBorder(canvas, f);
}

TBitmap* TUiButton::CreateBrushPattern() {
    auto* pattern = new TBitmap();
    pattern->SetSize(8, 8);
    TCanvas* canvas = pattern->Canvas();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(TRect(0, 0, 8, 8));
    // ColorToRGB resolves system colours first. On a silver face the dots are gray, so the checker
    // stays visible.
    const TColor dots = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x % 2 == y % 2) canvas->SetPixels(x, y, dots);
    return pattern;
}

TRect TUiButton::GetCaptionRect() {
    TRect r = GetClientRect();
    r = InflatedRect(r, -5, -5);
    const bool classic = !HotTrack() && !Themed();
    const bool latched = groupIndex_ != 0 && (state_ == bsDown || state_ == bsExclusive);
    // Only the classic face moves its caption when pressed. For a 75x25 button the rectangle is
    // (5,5,70,20), and (6,6,71,21) when pressed.
    if (classic && (latched || showPressed_)) r = MovedRect(r, 1, 1);
    return r;
}

void TUiButton::DrawButtonContent(TCanvas* canvas) {
    TAlignment alignment = alignment_;
    // Right-to-left mirrors left and right alignment; centred text is unchanged.
    if (UseRightToLeftAlignment() && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    Draw3DText(canvas, GetCaptionRect(),
               DrawTextAlignments[alignment] | DT_WORDBREAK | DT_EXPANDTABS);
}

#undef UI_SETTER
