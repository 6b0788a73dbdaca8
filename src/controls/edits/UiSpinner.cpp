/*
 * Implements the self-drawn integer spinner: the value lives in value_, is held to range_ by
 * CheckValue, and moves by button clicks, a repeat timer while a button is held, and keys. Every
 * call that can run a user handler (OnChanging, OnChange, OnMouseDown, OnEnter and the like) is
 * wrapped in Survives, and the method stops as soon as that reports the spinner freed. A left
 * press on a button arms the timer at 400 ms and then 100 ms, and the release steps once and ends
 * the hold. Values set while a form loads are kept in pendingValue_ and applied in Loaded.
 * Painting draws the frame, the centred value text and the two buttons, themed or flat.
 */
#include "UiSpinner.h"

#include <algorithm>
#include <climits>

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiFrameController.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_forms.h"

namespace {

// The first repeat of a held button comes 400 ms after the press, and each later one 100 ms after
// the one before.
constexpr unsigned InitialRepeatDelay = 400;
constexpr unsigned RepeatDelay = 100;
constexpr int ThemeBorderColorProperty = 3801;

// Falls back to clBtnShadow when UxTheme offers no GetThemeColor or the call fails, so the
// separator lines are always drawn in some colour.
TColor ThemedBorderColor(const TThemedElementDetails& details) {
    COLORREF color = 0;
    if (!UxTheme::GetThemeColor ||
        FAILED(UxTheme::GetThemeColor(ThemeServices()->GetTheme(details.Element), details.Part,
                                      details.State, ThemeBorderColorProperty, &color)))
        return clBtnShadow;
    return static_cast<TColor>(color);
}

// Runs once during static initialisation: it hides the inherited properties the spinner does not
// publish, registers its own with the defaults the fields start with, and registers the class for
// streaming.
const bool spinnerPropertiesRegistered = [] {
    using C = TUiSpinner;
    const TMetaClass* meta = C::StaticClass();
    HideProperties(meta, {"Action", "BiDiMode", "Caption", "ParentBiDiMode", "ParentColor",
                          "ParentFont", "PopupMenu", "Visible", "Ctl3D", "ParentCtl3D",
                          "ImeMode", "ImeName"});
    RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
    RegisterIntegers<C>(meta, {{"Value", &C::Value, &C::SetValue, 0},
                               {"Min", &C::Min, &C::SetMin, 0},
                               {"Max", &C::Max, &C::SetMax, 100},
                               {"Increment", &C::Increment, &C::SetIncrement, 1},
                               {"PageSize", &C::PageSize, &C::SetPageSize, 10},
                               {"ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth, 18},
                               {"ImageIndexMinus", &C::ImageIndexMinus, &C::SetImageIndexMinus, -1},
                               {"ImageIndexPlus", &C::ImageIndexPlus, &C::SetImageIndexPlus, -1}});
    RegisterFlags<C>(meta, {{"CheckRange", &C::CheckRange, &C::SetCheckRange, false},
                            {"ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true},
                            {"ShowHexValue", &C::ShowHexValue, &C::SetShowHexValue, false},
                            {"TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false},
                            {"ThemeAware", &C::ThemeAware, &C::SetThemeAware, true}});
    RegisterProperty(meta, OrdinalProperty<C>("ButtonColor", pkColor, &C::ButtonColor,
                                              &C::SetButtonColor, clBtnFace));
    RegisterProperty(meta, OrdinalProperty<C>("FrameColor", pkColor, &C::FrameColor,
                                              &C::SetFrameColor, clBtnShadow));
    TPropertyInfo prefix = StringProperty<C>("HexValuePrefix", &C::HexValuePrefix,
                                             &C::SetHexValuePrefix);
    // Stored only when it differs from "$", the prefix hexValuePrefix_ starts with, so a form
    // keeps only a changed prefix.
    prefix.IsStored = [](TObject* o) { return static_cast<C*>(o)->HexValuePrefix() != "$"; };
    RegisterProperty(meta, prefix);
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    RegisterProperty(meta, ComponentProperty<C, TUiFrameController>(
                               "FrameController", &C::FrameController, &C::SetFrameController));
    RegisterProperty(meta, FrameControllerNotificationsProperty<C>());
    // Each entry is a copy, so setting IsStored here only changes what is registered; both glyph
    // properties share one bitmap and are never written to a form.
    for (TPropertyInfo glyph : {SubObjectProperty<C>("GlyphMinus", &C::GlyphMinus),
                                SubObjectProperty<C>("GlyphPlus", &C::GlyphPlus)}) {
        glyph.IsStored = [](TObject*) { return false; };
        RegisterProperty(meta, glyph);
    }
    RegisterClass(TUiSpinner::StaticClass());
    return true;
}();

}  // namespace

TUiSpinner::TUiSpinner(TComponent* owner)
    : TUiSpinControl(owner), imageLink_(new TChangeLink), glyph_(new TBitmap) {
    // A change in the attached image list can make its images larger, so the button width and
    // height are checked again before the repaint.
    imageLink_->OnChange = [this](TObject*) {
        EnforceImageSize();
        Invalidate();
    };
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    SetBounds(0, 0, 85, 21);
}

// The frame controller is unlinked before the base teardown runs; the link and bitmap owned by the
// spinner are deleted only after it and set to null.
void TUiSpinner::BeforeDestruction() {
    SetFrameController(nullptr);
    TCustomControl::BeforeDestruction();
    delete imageLink_;
    imageLink_ = nullptr;
    delete glyph_;
    glyph_ = nullptr;
}

int TUiSpinner::CheckValue(int value) const { return range_.Clamp(value); }

// While loading, the value is only kept, because the range may not have been read yet. After
// clamping, an unchanged value fires no events. OnChanging can veto, and Change runs only after
// the new value is stored and the repaint is queued.
void TUiSpinner::SetValue(int value) {
    if (InState(csLoading)) return pendingValue_.Keep(value);
    value = CheckValue(value);
    if (value == value_) return;
    bool allowed = false;  // OnChanging may free the spinner, allowing the change or not
    if (!Survives([&] { allowed = CanChange(value); }) || !allowed) return;
    value_ = value;
    Invalidate();
    if (!Survives([this] { Change(); })) return;  // OnChange may free the spinner
    if (InState(csDesigning)) UpdateObjectInspector(this);
}

// Settle applies the kept value only if one was set during loading, clamped to the range that has
// now been read, with no OnChanging or OnChange.
void TUiSpinner::Loaded() {
    TCustomControl::Loaded();
    pendingValue_.Settle([this](int value) {
        value_ = CheckValue(value);
        Invalidate();
    });
}

// The value a step leads to, added in 64 bits and held to the range, then to the integer's own
// bounds: a step past MaxInt stops there instead of going round to a value that fell.
int TUiSpinner::SteppedValue(long long amount) const {
    // Example: value_ at INT_MAX - 1 and amount 10 gives INT_MAX + 9 in 64 bits, which the range
    // clamps when range_.Limits() holds and the final clamp otherwise holds to INT_MAX.
    long long value = static_cast<long long>(value_) + amount;
    if (range_.Limits()) value = std::clamp<long long>(value, range_.Min, range_.Max);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// OnChange may free the spinner: it is left alone then.
void TUiSpinner::IncValue(int amount) {
    // The value before the step is kept so that OnIncrement fires only when the value really
    // moved, not when it sat at a bound or OnChanging vetoed it.
    const int before = value_;
    if (!Survives([&] { SetValue(SteppedValue(amount)); })) return;
    if (value_ != before && OnIncrement) OnIncrement(this, amount);
}

void TUiSpinner::DecValue(int amount) {
    const int before = value_;
    // The amount is negated in 64 bits, so even INT_MIN turns into a positive step without
    // overflowing.
    if (!Survives([&] { SetValue(SteppedValue(-static_cast<long long>(amount))); })) return;
    if (value_ != before && OnDecrement) OnDecrement(this, amount);
}

void TUiSpinner::Change() {
    if (OnChange) OnChange(this);
}

void TUiSpinner::SetImages(TCustomImageList* value) {
    // The old list is unregistered before the field changes so its later changes no longer reach
    // this spinner. FreeNotification makes Notification clear the field if the new list is freed
    // first.
    if (images_) images_->UnRegisterChanges(imageLink_);
    images_ = value;
    if (images_) {
        images_->RegisterChanges(imageLink_);
        images_->FreeNotification(this);
        EnforceImageSize();
    }
    Invalidate();
}

void TUiSpinner::EnforceImageSize() {
    if (!images_) return;
    // Only grows: for example, 20-pixel images with an 18-pixel button width give a width of 24.
    // The width is written to the field directly, so the caller's repaint is what shows it.
    if (buttonWidth_ < images_->Width()) buttonWidth_ = images_->Width() + 4;
    if (Height() < images_->Height()) SetHeight(images_->Height() + 4);
}

void TUiSpinner::SetFrameController(TUiFrameController* value) {
    TUiFrameController::Link(this, controller_, value);
}

void TUiSpinner::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    // SetImages(nullptr) also unregisters the change link from the list being removed.
    if (component == images_) SetImages(nullptr);
    if (component == controller_) controller_ = nullptr;
}

void TUiSpinner::CustomFramingChanged() {
    // Does nothing unless a controller is attached and its frame is visible. Each property is
    // taken only when notifications_ admits it, and a single repaint follows.
    if (!controller_ || !controller_->FrameVisible()) return;
    auto admitted = [this](TUiFrameControllerProperty p) {
        return NotificationsInclude(notifications_, p);
    };
    if (admitted(fcpFrameColor)) frameColor_ = controller_->FrameColor();
    if (admitted(fcpFlatButtonColor)) buttonColor_ = controller_->FlatButtonColor();
    if (admitted(fcpColor)) SetColor(controller_->Color());
    if (admitted(fcpParentColor)) SetParentColor(controller_->ParentColor());
    Invalidate();
}

void TUiSpinner::DefineProperties(TFiler* filer) {
    TCustomControl::DefineProperties(filer);
    // The names used by older forms are read and dropped; with no writer they are never written
    // again.
    filer->DefineProperty("NumGlyphsMinus", &TUiOldPropReader::ReadOldIntegerProp, nullptr, false);
    filer->DefineProperty("NumGlyphsPlus", &TUiOldPropReader::ReadOldIntegerProp, nullptr, false);
    filer->DefineProperty("Flat", &TUiOldPropReader::ReadOldBooleanProp, nullptr, false);
}

// Example: value 255 with the "$" prefix shows "$FF"; IntToHex is asked for at least one digit, so
// 0 shows "$0".
AnsiString TUiSpinner::ValueText() const {
    if (!showHexValue_) return IntToStr(value_);
    return hexValuePrefix_ + IntToHex(value_, 1);
}

TUiSpinnerArea TUiSpinner::HitTest(int x, int y) const {
    // Points above or below the control count as the value area. The minus button is tested first,
    // so if the control is narrower than two buttons the overlap goes to minus. Example: width 85
    // and button width 18 give minus for x 0 to 17 and plus for x 67 to 84.
    if (y < 0 || y >= Height()) return saValue;
    if (x >= 0 && x < buttonWidth_) return saMinusButton;
    if (x >= Width() - buttonWidth_ && x < Width()) return saPlusButton;
    return saValue;
}

bool TUiSpinner::UseThemes() const { return themeAware_ && ThemeServices()->GetThemesEnabled(); }

// The buttons are drawn after the frame and the value. The focus rectangle covers only the gap
// between the two buttons.
void TUiSpinner::Paint() {
    DrawFrame();
    DrawValue();
    DrawButton(saMinusButton, minusPressed_, TRect(1, 1, buttonWidth_ - 1, Height() - 1));
    DrawButton(saPlusButton, plusPressed_,
               TRect(Width() - buttonWidth_ + 1, 1, Width() - 1, Height() - 1));
    if (Focused() && showFocusRect_) {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->DrawFocusRect(TRect(buttonWidth_ + 1, 2, Width() - buttonWidth_ - 1, Height() - 2));
    }
}

void TUiSpinner::DrawFrame() {
    TCanvas* canvas = Canvas();
    const TRect client(0, 0, Width(), Height());
    // Both branches leave the pen in the border colour, and the two separator lines below are
    // drawn with it at each button's inner edge.
    if (UseThemes()) {
        const TThemedElementDetails details =
            TThemeServices::GetElementDetails(Enabled() ? teEditTextNormal : teEditTextDisabled);
        ThemeServices()->DrawElement(canvas->Handle(), details, client);
        canvas->Pen()->SetColor(ThemedBorderColor(details));
    } else {
        canvas->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
        canvas->Pen()->SetColor(Enabled() ? frameColor_ : clBtnShadow);
        canvas->Rectangle(client);
    }
    for (int x : {buttonWidth_ - 1, Width() - buttonWidth_}) {
        canvas->MoveTo(x, 1);
        canvas->LineTo(x, Height() - 1);
    }
}

void TUiSpinner::DrawValue() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    if (!Enabled()) canvas->Font()->SetColor(clBtnShadow);
    const AnsiString text = ValueText();
    const TRect r(buttonWidth_, 1, Width() - buttonWidth_, Height() - 1);
    canvas->Brush()->SetStyle(bsClear);
    // With TA_CENTER the x given to TextRect is the text's centre, here the middle of the control,
    // and the text is clipped to the value area. The alignment and brush style are put back
    // afterwards because the canvas is shared with the button drawing.
    SetTextAlign(canvas->Handle(), TA_CENTER);
    canvas->TextRect(r, Width() / 2, r.Top + (r.Height() - canvas->TextHeight(text)) / 2, text);
    SetTextAlign(canvas->Handle(), TA_LEFT);
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiSpinner::DrawButton(TUiSpinnerArea area, bool pressed, const TRect& rect) {
    TCanvas* canvas = Canvas();
    const bool minus = area == saMinusButton;
    const bool hot = minus ? overMinus_ : overPlus_;
    if (UseThemes()) {
        // Pressed takes precedence over disabled, then hot, then normal. The minus button uses the
        // theme's horizontal "down" parts and plus the "up" parts.
        const TThemedSpin part =
            minus ? (pressed ? tsDownHorzPressed : !Enabled() ? tsDownHorzDisabled
                              : hot ? tsDownHorzHot : tsDownHorzNormal)
                  : (pressed ? tsUpHorzPressed : !Enabled() ? tsUpHorzDisabled
                              : hot ? tsUpHorzHot : tsUpHorzNormal);
        ThemeServices()->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(part),
                                     rect);
        canvas->Pen()->SetColor(clWindow);
        const int x = minus ? rect.Right - 1 : rect.Left;
        canvas->MoveTo(x, rect.Top);
        canvas->LineTo(x, rect.Bottom);
    } else {
        // DrawBox returns the area inside the box it drew. A hot button gets a second, darker box
        // inside that and a lighter fill.
        TRect inside = DrawBox(canvas, rect, clWindow);
        if (pressed)
            canvas->Brush()->SetColor(DarkerColor(buttonColor_, 20));
        else if (!Enabled())
            canvas->Brush()->SetColor(clBtnFace);
        else if (!hot)
            canvas->Brush()->SetColor(buttonColor_);
        else {
            inside = DrawBox(canvas, inside, DarkerColor(buttonColor_, 20));
            canvas->Brush()->SetColor(LighterColor(buttonColor_, 10));
        }
        canvas->FillRect(inside);
        const int index = imageIndex_[minus ? 0 : 1];
        // An image is used only with both a list and an index other than -1, centred on the
        // button; otherwise an arrow points left for minus and right for plus.
        if (images_ && index != -1) {
            const int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
            images_->Draw(canvas, cx - images_->Width() / 2, cy - images_->Height() / 2, index,
                          Enabled());
        } else {
            DrawSpinArrow(canvas, rect, uiWindows95, minus ? dirLeft : dirRight, pressed,
                          Enabled());
        }
    }
    // Pen and brush are reset so later drawing does not inherit the button colours.
    canvas->Pen()->SetColor(clWindowText);
    canvas->Brush()->SetColor(clWindow);
}

// The value area steps nothing and returns true.
bool TUiSpinner::StepBy(TUiSpinnerArea area, int amount) {
    return Survives([&] {
        if (area == saPlusButton) IncValue(amount);
        if (area == saMinusButton) DecValue(amount);
    });
}

void TUiSpinner::TimerExpired(TObject*) {
    // From the first expiry on, the timer runs at the shorter interval. The step goes to the
    // button now under the cursor, so holding the mouse over the value area repeats nothing.
    timer_->SetInterval(RepeatDelay);
    const TPoint cursor = ScreenToClient(Mouse->CursorPos());
    RunRepeatedClick(this, timer_, [&] { StepBy(HitTest(cursor.X, cursor.Y), increment_); });
}

// The hold starts once OnMouseDown has run, and only while the spinner still holds the mouse: a
// handler that opens a modal box or takes the capture leaves a press whose release never comes
// here, and a hold begun for it would go on stepping.
void TUiSpinner::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
    if (!InState(csDesigning) && !Survives([this] { SetFocus(); })) return;
    const TUiSpinnerArea area = HitTest(x, y);
    // Only a left press on a button starts a hold, and only while this window still has the
    // capture after OnMouseDown and the focus change.
    if (button != mbLeft || area == saValue || GetCapture() != WindowHandle()) return;
    (area == saMinusButton ? minusPressed_ : plusPressed_) = true;
    // The timer is created on the first hold and owned by the spinner; every later hold reuses it.
    if (!timer_) {
        timer_ = new TTimer(this);
        timer_->SetOnTimer([this](TObject* sender) { TimerExpired(sender); });
    }
    timer_->SetInterval(InitialRepeatDelay);
    timer_->SetEnabled(true);
    // Repaint rather than Invalidate shows the pressed button at once, before the first repeat.
    Repaint();
}

void TUiSpinner::EndHold() {
    if (timer_) timer_->SetEnabled(false);
    minusPressed_ = plusPressed_ = false;
    Repaint();
}

// The release steps by the button it is over, whichever area was pressed. The hold ends on every
// path, also where OnMouseUp or the step raises, unless a handler freed the spinner.
void TUiSpinner::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The watch is taken before any handler runs, so Ended tells both steps whether OnMouseUp or
    // the step freed the spinner.
    const TLifeline::TWatch watch = Watch();
    TryFinally(
        [&] {
            TCustomControl::MouseUp(button, shift, x, y);
            if (button == mbLeft && !watch.Ended()) StepBy(HitTest(x, y), increment_);
        },
        [&] {
            if (button == mbLeft && !watch.Ended()) EndHold();
        });
}

void TUiSpinner::UpdateHotArea(TUiSpinnerArea area) {
    // The flags are refreshed on every call, but a repaint happens only when the hot area actually
    // changed.
    overMinus_ = area == saMinusButton;
    overPlus_ = area == saPlusButton;
    if (StoreChanged(hotArea_, area)) Repaint();
}

void TUiSpinner::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseMove(shift, x, y); })) return;
    UpdateHotArea(HitTest(x, y));
}

// Page Up and Page Down step by PageSize; the arrow keys and the keypad plus and minus keys step
// by Increment.
void TUiSpinner::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TCustomControl::KeyDown(key, shift); })) return;
    switch (key) {
    case VK_PRIOR: IncValue(pageSize_); break;
    case VK_NEXT: DecValue(pageSize_); break;
    case VK_LEFT:
    case VK_DOWN:
    case VK_SUBTRACT: DecValue(increment_); break;
    case VK_UP:
    case VK_RIGHT:
    case VK_ADD: IncValue(increment_); break;
    default: break;
    }
}

void TUiSpinner::KeyPress(char& key) {
    // The Enter key is swallowed and a Tab key-down is posted in its place, so focus moves as if
    // Tab had been pressed, after the current message is done.
    if (tabOnEnter_ && key == '\r') {
        key = 0;
        PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
        return;
    }
    TCustomControl::KeyPress(key);
}

void TUiSpinner::Dispatch(TMessage& message) {
    // A hold whose release will not reach the spinner ends where the spinner loses the mouse.
    if (TakesTheMouseAway(this, message) && (minusPressed_ || plusPressed_)) EndHold();
    switch (message.Msg) {
    // DLGC_WANTARROWS keeps dialog navigation from taking the arrow keys that KeyDown uses for
    // stepping.
    case WM_GETDLGCODE:
        TCustomControl::Dispatch(message);
        message.Result |= DLGC_WANTARROWS;
        return;
    // At design time a press on a button goes to the spinner, so it can be tried there, unless
    // both Shift and Ctrl are held, which leaves the press to the designer.
    case CM_DESIGNHITTEST: {
        const TUiSpinnerArea area = HitTest(message.XPos(), message.YPos());
        const bool bothShifts = GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0;
        message.Result = area != saValue && !bothShifts ? 1 : 0;
        return;
    }
    // The hot area is taken from the cursor position, because this message carries none.
    case CM_MOUSEENTER: {
        TCustomControl::Dispatch(message);
        const TPoint p = ScreenToClient(Mouse->CursorPos());
        return UpdateHotArea(HitTest(p.X, p.Y));
    }
    case CM_MOUSELEAVE: {
        TCustomControl::Dispatch(message);
        const bool wasButton = hotArea_ != saValue;
        overMinus_ = overPlus_ = false;
        // The last hot area goes with the flags: kept, a return onto the same button would set
        // its flag without the repaint that shows it hot.
        hotArea_ = saValue;
        if (wasButton) Repaint();
        return;
    }
    // Focus changes and enabling change what Paint draws: the focus rectangle, the frame, the text
    // and the button colours.
    case CM_ENTER:
    case CM_EXIT:
    case CM_ENABLEDCHANGED:  // OnEnter and OnExit may free the spinner
        if (!Survives([&] { TCustomControl::Dispatch(message); })) return;
        return Invalidate();
    default:
        TCustomControl::Dispatch(message);
    }
}
