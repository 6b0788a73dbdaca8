/*
 * Draws and drives a window-less button. Paint chooses by Style among a plain face with a centred
 * glyph, a drop-down arrow and a spin arrow, each drawn as a theme element when themes are on and
 * with classic borders otherwise. An enabled left press sets the pressed and tracking state. The
 * release clears that state, clicks when it lands inside, and re-derives the hover state from the
 * cursor. With RepeatClicks, a press also starts a timer that clicks after InitialDelay and then
 * every Delay; a release or CM_CANCELMODE stops it. Calls whose handlers may free the button run
 * inside Survives, and the method stops when that returns false.
 */
#include "UiControlButton.h"

#include "UiButton.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"

namespace {

// Theme element state offsets: normal, hot, pressed, disabled.
int ElementStep(bool active, bool pressed, bool flat, bool enabled) {
    // The result is added to a theme part's normal state, so the parts' states must follow the
    // order normal, hot, pressed, disabled. For example, an active pressed button gives 2, an
    // inactive disabled non-flat one gives 3, and an inactive disabled flat one stays at 0.
    if (active) return pressed ? 2 : 1;
    return !flat && !enabled ? 3 : 0;
}

// Draws the element with its left border and top two rows outside the rectangle.
void DrawElementClipped(TCanvas* canvas, const TThemedElementDetails& details, const TRect& rect) {
    // For a 17x21 rect the scratch bitmap is 20x25 and the element covers (-1,-2,19,23). Its left
    // column and top two rows fall off the bitmap, which is then drawn at the rect's corner.
    TBitmap work;
    work.SetSize(rect.Width() + 3, rect.Height() + 4);
    ThemeServices()->DrawElement(work.Canvas()->Handle(), details,
                                 TRect(-1, -2, work.Width() - 1, work.Height() - 2));
    canvas->Draw(rect.Left, rect.Top, &work);
}

// Runs during static initialisation and registers the streamed properties, their defaults and the
// hidden inherited ones. The Style identifiers follow the enum's order.
const bool controlButtonPropertiesRegistered = [] {
    using C = TUiControlButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("Style", &C::Style, &C::SetStyle,
                                           {"cbsNone", "cbsLeft", "cbsUp", "cbsRight", "cbsDown",
                                            "cbsDropDown"},
                                           cbsNone));
    RegisterProperty(meta, OrdinalProperty<C>("Flat", pkBool, &C::Flat, &C::SetFlat, 0));
    // The glyph before its cell count, which a new glyph resets.
    RegisterProperty(meta, SubObjectProperty<C>("Glyph", &C::Glyph));
    // A stored NumGlyphs outside 1..4 raises EReadError when read; the setter itself clamps
    // instead.
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<1, 4>, C>("NumGlyphs", &C::NumGlyphs,
                                                                   &C::SetNumGlyphs, 1));
    RegisterProperty(meta, OrdinalProperty<C>("RepeatClicks", pkBool, &C::RepeatClicks,
                                              &C::SetRepeatClicks, 0));
    // The 0..65535 range matches the uint16_t fields, so the setters' conversion loses nothing for
    // a value that passes.
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<0, 65535>, C>(
                               "InitialDelay", &C::InitialDelay, &C::SetInitialDelay, 400));
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<0, 65535>, C>("Delay", &C::Delay,
                                                                       &C::SetDelay, 100));
    HideProperties(meta, {"Align", "Anchors", "Constraints", "ParentColor", "Font",
                          "ParentFont", "ParentShowHint", "BiDiMode", "ParentBiDiMode"});
    RegisterClass(TUiControlButton::StaticClass());
    return true;
}();

}  // namespace

TUiControlButton::TUiControlButton(TComponent* owner)
    : TGraphicControl(owner), glyph_(new TBitmap()) {
    // Replaces the inherited style set with mouse capture alone. Capture keeps the release coming
    // to the button, and the repeat timer checks for it.
    ControlStyle = {csCaptureMouse};
    SetBounds(0, 0, 17, 21);
    SetColor(clBtnFace);
    SetDragMode(dmManual);
    // Every change to the glyph bitmap recounts its cells through GlyphChanged.
    glyph_->OnChange = [this](TObject* sender) { GlyphChanged(sender); };
}

TUiControlButton::~TUiControlButton() {
    glyph_->Free();
    // The timer exists only after a repeating press and has no owner, so the button must free it.
    if (repeatTimer_) repeatTimer_->Free();
}

void TUiControlButton::SetStyle(TUiControlButtonStyle value) {
    if (StoreChanged(style_, value)) Invalidate();
}

void TUiControlButton::SetFlat(bool value) {
    if (StoreChanged(flat_, value)) Repaint();
}

void TUiControlButton::SetGlyph(TBitmap* value) { glyph_->Assign(value); }

void TUiControlButton::GlyphChanged(TObject*) {
    const int w = glyph_->Width(), h = glyph_->Height();
    // The count is recomputed only when the width is an exact multiple of the height. For example,
    // 64x16 gives 4 cells, 80x16 gives a ratio of 5 and so 1 cell, and 50x16 leaves the count
    // unchanged. A width of 0 yields 1.
    if (h > 0 && w % h == 0) numGlyphs_ = w / h >= 5 ? 1 : std::max(1, w / h);
    Invalidate();
}

void TUiControlButton::SetNumGlyphs(int value) {
    // Clamping keeps numGlyphs_ within 1..4, which GetImageSize divides by. For example, 7 becomes
    // 4.
    value = std::max(1, std::min(4, value));
    if (StoreChanged(numGlyphs_, value)) Invalidate();
}

// One cell's width, rounded down: a 50-pixel strip of 4 cells gives 12.
TSize TUiControlButton::GetImageSize() { return {glyph_->Width() / numGlyphs_, glyph_->Height()}; }

HPALETTE TUiControlButton::GetPalette() { return glyph_->Palette(); }

bool TUiControlButton::ThemesEnabled() const { return ThemeServices()->GetThemesEnabled(); }

bool TUiControlButton::Active() const {
    // Design time counts as active, so the designer shows the active face.
    return pressed_ || (mouseInControl_ && Enabled()) || InState(csDesigning);
}

void TUiControlButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The inherited handler may run OnMouseDown, which can free the button.
    if (!Survives([&] { TGraphicControl::MouseDown(button, shift, x, y); })) return;
    if (button == mbLeft && Enabled()) {
        if (!pressed_) {
            pressed_ = true;
            Invalidate();
        }
        mouseTracking_ = true;
    }
    // The timer starts for a press of any mouse button, but it clicks only while pressed_ is set
    // and the button holds the capture.
    if (!repeatClicks_) return;
    if (!repeatTimer_) {
        repeatTimer_ = new TTimer(nullptr);
        repeatTimer_->SetOnTimer([this](TObject* sender) { RepeatTimerFired(sender); });
    }
    // With the defaults, the first tick comes after 400 ms; RepeatTimerFired then switches to 100
    // ms.
    repeatTimer_->SetInterval(initialDelay_);
    repeatTimer_->SetEnabled(true);
}

void TUiControlButton::RepeatTimerFired(TObject*) {
    // The interval changes before the click. RunRepeatedClick stops the timer when the click
    // raises.
    repeatTimer_->SetInterval(delay_);
    if (pressed_ && MouseCapture()) RunRepeatedClick(this, repeatTimer_, [this] { Click(); });
}

void TUiControlButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseUp(button, shift, x, y); })) return;
    // Only a press that set mouseTracking_ (an enabled left press) can click on release.
    if (mouseTracking_) {
        mouseTracking_ = false;
        pressed_ = false;
        // Cleared here and then re-derived by UpdateTracking from where the cursor is now.
        mouseInControl_ = false;
        Repaint();
        // The click's handler, and OnMouseEnter or OnMouseLeave, may free the button.
        const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
        if (inside && !Survives([this] { Click(); })) return;
        if (!Survives([this] { UpdateTracking(); })) return;
    }
    // Any release stops the repeating, including that of another button.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TUiControlButton::UpdateTracking() {
    // Hover changes the look only of flat or themed buttons, and a disabled button never turns
    // hot.
    if (!(flat_ || ThemesEnabled()) || !Enabled()) return;
    const bool over = FindDragTarget(Mouse->CursorPos(), true) == this;
    // The message reaches MouseEnterLeave through Dispatch, which sets mouseInControl_ and
    // repaints.
    Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE);
}

void TUiControlButton::MouseEnterLeave(TMessage& message, bool inside) {
    // Set before the inherited dispatch and the handler, so both see the new state.
    mouseInControl_ = inside;
    TGraphicControl::Dispatch(message);
    const TNotifyEvent& handler = inside ? OnMouseEnter : OnMouseLeave;
    if (handler && !Survives([&] { handler(this); })) return;
    // Skipped when the handler freed the button, since that path returns first.
    if (flat_ || ThemesEnabled()) Repaint();
}

void TUiControlButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_MOUSEENTER:
        return MouseEnterLeave(message, true);
    case CM_MOUSELEAVE:
        return MouseEnterLeave(message, false);
    case CM_CANCELMODE:
        // A hold whose release will not come ends here: the button comes up and repeats no more.
        if (mouseTracking_) {
            mouseTracking_ = false;
            pressed_ = false;
            Repaint();
        }
        if (repeatTimer_) repeatTimer_->SetEnabled(false);
        // The inherited handling still runs after the button comes up.
        return TGraphicControl::Dispatch(message);
    default:
        TGraphicControl::Dispatch(message);
    }
}

void TUiControlButton::DrawBtnFace(TRect& rect) {
    TCanvas* canvas = Canvas();
    // On return, rect is the face's interior: themed faces shrink it by 2 on each side, and
    // classic ones by what the border takes.
    if (ThemesEnabled()) {
        if (!Active() && flat_) {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
        } else {
            // The button's states use the horizontal scroll-bar thumb part, offset by ElementStep.
            const int step = ElementStep(Active(), pressed_, flat_, Enabled());
            DrawElementClipped(canvas,
                               TThemeServices::GetElementDetails(
                                   static_cast<TThemedScrollBar>(tsThumbBtnHorzNormal + step)),
                               rect);
        }
        rect = InflatedRect(rect, -2, -2);
        return;
    }
    DrawClassicFace(rect, fsRaised, clBtnFace);
}

// Flat: a popup or status border only while active, on the control's colour. Otherwise the
// `upStyle` border, or a shadow box while pressed, on `face`.
void TUiControlButton::DrawClassicFace(TRect& rect, TFrameStyleEx upStyle, TColor face) {
    TCanvas* canvas = Canvas();
    if (flat_) {
        // A flat button shows a border only while active: sunken while pressed, raised otherwise.
        // rect becomes the area inside that border.
        if (Active()) rect = DrawBorder(canvas, rect, pressed_ ? fsStatus : fsPopup);
        canvas->Brush()->SetColor(Color());
    } else {
        // A pressed non-flat button shows a shadow-coloured box instead of the up border.
        rect = pressed_ ? DrawBox(canvas, rect, clBtnShadow) : DrawBorder(canvas, rect, upStyle);
        canvas->Brush()->SetColor(face);
    }
    canvas->FillRect(rect);
}

// The spin edit's buttons sit in a pair owned by the edit; the edit lives in the edits library.
bool TUiControlButton::InSpinEdit() const {
    const TComponent* pair = Owner();
    const TComponent* edit = pair ? pair->Owner() : nullptr;
    // Matching by class name along the parent chain also accepts classes derived from TUiSpinEdit.
    for (const TMetaClass* c = edit ? edit->ClassType() : nullptr; c; c = c->ClassParent())
        if (c->ClassName() == "TUiSpinEdit") return true;
    return false;
}

void TUiControlButton::DrawSpinButton(TRect& rect) {
    // Both tables are indexed by style_, so style_ must be below cbsDropDown. Entry 0 (cbsNone) is
    // filled but Paint never sends that style here. Horizontal spin parts are named down for left
    // and up for right.
    static const TDirection directions[] = {dirLeft, dirLeft, dirUp, dirRight, dirDown};
    static const TThemedSpin bases[] = {tsDownHorzNormal, tsDownHorzNormal, tsUpNormal,
                                        tsUpHorzNormal, tsDownNormal};
    TCanvas* canvas = Canvas();
    const TDirection direction = directions[style_];
    if (ThemesEnabled()) {
        // A themed flat button at rest draws no element, only its colour and the arrow.
        if (flat_ && !Active()) {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
            DrawSpinArrow(canvas, rect, uiWindowsXP, direction, pressed_, Enabled());
        } else {
            const int step = ElementStep(Active(), pressed_, flat_, Enabled());
            ThemeServices()->DrawElement(
                canvas->Handle(),
                TThemeServices::GetElementDetails(static_cast<TThemedSpin>(bases[style_] + step)),
                rect);
        }
        rect = InflatedRect(rect, -2, -2);
        return;
    }
    // Inside a spin edit the classic face is button-face coloured; elsewhere it takes the
    // control's own colour.
    DrawClassicFace(rect, fsButtonUp, InSpinEdit() ? clBtnFace : Color());
    DrawSpinArrow(canvas, rect, uiWindows95, direction, pressed_, Enabled());
}

void TUiControlButton::DrawDropDownButton(TRect& rect) {
    TCanvas* canvas = Canvas();
    if (ThemesEnabled()) {
        // The element is drawn one pixel beyond each side. For a 17x21 button, the rect becomes
        // (-1,-1,18,22) and then (1,1,16,20) for what follows.
        rect = InflatedRect(rect, 1, 1);
        if (flat_ && !Active()) {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
            DrawDropDownArrow(canvas, rect, uiWindowsXP, pressed_, Enabled());
        } else {
            const int step = ElementStep(Active(), pressed_, flat_, Enabled());
            ThemeServices()->DrawElement(
                canvas->Handle(),
                TThemeServices::GetElementDetails(
                    static_cast<TThemedComboBox>(tcDropDownButtonNormal + step)),
                rect);
        }
        rect = InflatedRect(rect, -2, -2);
        return;
    }
    DrawClassicFace(rect, fsButtonUp, clBtnFace);
    DrawDropDownArrow(canvas, rect, uiWindows95, pressed_, Enabled());
}

void TUiControlButton::DrawGlyph(const TRect& rect) {
    const int w = rect.Width(), h = rect.Height();
    // A strip narrower than its cell count has cells of no width: there is nothing to draw.
    if (w <= 0 || h <= 0) return;
    int cell = 0;
    // Cell 2 is the pressed image when there are at least 3 cells, and cell 1 the disabled image
    // when there are at least 2; otherwise cell 0. For example, 2 cells while pressed use cell 0.
    if (numGlyphs_ > 2 && pressed_) cell = 2;
    else if (numGlyphs_ >= 2 && !Enabled()) cell = 1;
    TBitmap work;
    work.SetSize(w, h);
    work.Canvas()->Brush()->SetColor(Color());
    // The bitmap starts as a copy of the face under rect, so the glyph's transparent pixels show
    // that face.
    work.Canvas()->CopyRect(TRect(0, 0, w, h), Canvas(), rect);
    DrawFullTransparentBitmap(work.Canvas(), glyph_, TRect(0, 0, w, h),
                              TRect(cell * w, 0, cell * w + w, h), glyph_->TransparentColor());
    Canvas()->Draw(rect.Left, rect.Top, &work);
}

void TUiControlButton::Paint() {
    TRect r(0, 0, Width(), Height());
    switch (style_) {
    case cbsNone: {
        DrawBtnFace(r);
        if (glyph_->Empty()) return;
        const TSize size = GetImageSize();
        TRect place = CenterRect(InflatedRect(r, -1, -1), size.cx, size.cy);
        // The pressed glyph moves one pixel right, and one pixel down only without themes.
        if (pressed_) place = MovedRect(place, 1, ThemesEnabled() ? 0 : 1);
        DrawGlyph(place);
        return;
    }
    case cbsDropDown:
        return DrawDropDownButton(r);
    default:
        return DrawSpinButton(r);
    }
}
