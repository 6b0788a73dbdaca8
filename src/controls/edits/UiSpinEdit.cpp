/*
 * A numeric edit with an embedded TUiSpinButtons child at its right edge, or at its left edge
 * under right-to-left alignment. The value lives in the text: GetValue parses it, and SetValue
 * clamps it, formats it with the decimals and writes it, but while loading it only keeps the value
 * until Loaded. Buttons, arrow keys, page keys and the mouse wheel all step through IncValue and
 * DecValue into Step, which asks CanChange, sets the value and fires OnButtonClick. ResizeButtons
 * places the buttons and SetEditRect reserves their width as a text margin.
 */
#include "UiSpinEdit.h"

#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_locale.h"
#include "cl_number.h"

namespace {

// A custom glyph and its cell count go with the form; the drawn arrows need neither.
bool UpGlyphIsCustom(TObject* o) {
    return !static_cast<TUiSpinEdit*>(o)->GetButtonUpGlyph()->Empty();
}
bool DownGlyphIsCustom(TObject* o) {
    return !static_cast<TUiSpinEdit*>(o)->GetButtonDownGlyph()->Empty();
}

const bool spinEditPropertiesRegistered = [] {
    using C = TUiSpinEdit;
    const TMetaClass* meta = C::StaticClass();
    // The text is the value's: it goes with the form as Value.
    HideProperties(meta, {"MaxLength", "Text"});
    // The FlatButtons-related properties become published here; BeepOnInvalidKey is made visible
    // as well.
    PublishProperties(meta, {"BeepOnInvalidKey", "FlatButtons", "FlatButtonColor"});
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentIdents(), taRightJustify));
    // By default the range is not checked, only integers are typed, and key editing and blank text
    // are off.
    RegisterFlags<C>(meta, {{"CheckRange", &C::CheckRange, &C::SetCheckRange, false},
                            {"IntegersOnly", &C::IntegersOnly, &C::SetIntegersOnly, true},
                            {"AllowKeyEdit", &C::AllowKeyEdit, &C::SetAllowKeyEdit, false},
                            {"AllowBlank", &C::AllowBlank, &C::SetAllowBlank, false}});
    RegisterProperty(meta, SubrangeProperty<TIntSubrange<0, 255>, C>("Decimals", &C::Decimals,
                                                                     &C::SetDecimals, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ButtonWidth", pkInteger, &C::ButtonWidth,
                                              &C::SetButtonWidth, 17));
    RegisterProperty(meta, EnumProperty<C>("Direction", &C::GetDirection, &C::SetDirection,
                                           {"sdUpDown", "sdLeftRight"}, sdUpDown));
    RegisterProperty(meta, EnumProperty<C>("Orientation", &C::GetOrientation,
                                           &C::SetOrientation, {"orHorizontal", "orVertical"},
                                           orVertical));
    TPropertyInfo upGlyph = SubObjectProperty<C>("ButtonUpGlyph", &C::GetButtonUpGlyph);
    TPropertyInfo upCells = SubrangeProperty<TIntSubrange<1, 4>, C>(
        "ButtonUpNumGlyphs", &C::GetButtonUpNumGlyphs, &C::SetButtonUpNumGlyphs, 2);
    upCells.IsStored = UpGlyphIsCustom;
    TPropertyInfo downGlyph = SubObjectProperty<C>("ButtonDownGlyph", &C::GetButtonDownGlyph);
    TPropertyInfo downCells = SubrangeProperty<TIntSubrange<1, 4>, C>(
        "ButtonDownNumGlyphs", &C::GetButtonDownNumGlyphs, &C::SetButtonDownNumGlyphs, 2);
    downCells.IsStored = DownGlyphIsCustom;
    for (const TPropertyInfo* info : {&upGlyph, &upCells, &downGlyph, &downCells})
        RegisterProperty(meta, *info);
    // The numeric properties share one shape: an Extended getter and setter with a double default.
    const struct {
        const char* name;
        Extended (C::*get)() const;
        void (C::*set)(Extended);
        double def;
    } numbers[] = {{"Min", &C::Min, &C::SetMin, 0},
                   {"Max", &C::Max, &C::SetMax, 100},
                   {"Increment", &C::Increment, &C::SetIncrement, 1},
                   {"PageSize", &C::PageSize, &C::SetPageSize, 10},
                   {"BlankValue", &C::BlankValue, &C::SetBlankValue, 0}};
    for (const auto& p : numbers)
        RegisterProperty(meta, FloatProperty<C>(p.name, p.get, p.set, p.def));
    RegisterProperty(meta, FloatProperty<C>("Value", &C::GetValue, &C::SetValue, 0));
    RegisterClass(TUiSpinEdit::StaticClass());
    return true;
}();

}  // namespace

void TUiSpinEdit::DefineProperties(TFiler* filer) {
    TUiCustomEdit::DefineProperties(filer);
    // The old boolean is accepted when reading older forms; with no writer it is never saved
    // again.
    filer->DefineProperty("FlatButtonParentColor", &TUiOldPropReader::ReadOldBooleanProp, nullptr,
                          false);
}

TUiSpinEdit::TUiSpinEdit(TComponent* owner) : TUiSpinControl(owner) {
    // The edit owns and parents the buttons. Making itself their FocusControl means a press on a
    // button focuses the edit.
    buttons_ = new TUiSpinButtons(this);
    buttons_->SetBounds(0, 0, 17, 17);
    buttons_->SetVisible(true);
    buttons_->SetParent(this);
    buttons_->SetFocusControl(this);
    buttons_->OnUpRightClick = [this](TObject* sender) { UpRightClickHandler(sender); };
    buttons_->OnDownLeftClick = [this](TObject* sender) { DownLeftClickHandler(sender); };
    ControlStyle.erase(csSetCaption);
    SetWidth(47);
    SetAlignment(taRightJustify);
    // With the default decimals of 0, the text becomes "0".
    SetValue(0);
}

// An empty text is the blank value when allowed; otherwise the minimum, written into the text.
Extended TUiSpinEdit::GetValue() {
    // While loading, the value waiting for Loaded is returned rather than the text.
    if (pendingValue_.Pending()) return pendingValue_.Value();
    if (Text().IsEmpty()) {
        if (allowBlank_) return blankValue_;
        const Extended min = range_.Min;
        // With no blank allowed, the minimum is written into the empty text; if OnChange freed the
        // edit, the minimum is still returned.
        if (!Survives([&] { SetText(FloatToStr(min)); })) return min;  // freed by OnChange
    }
    try {
        return StrToFloat(Text());
    } catch (const std::exception&) {
        // A text that is not a number reads as the minimum.
        return range_.Min;
    }
}

Extended TUiSpinEdit::CheckValue(Extended value) { return range_.Clamp(value); }

void TUiSpinEdit::SetValue(Extended value) {
    // The range and the decimals that shape the value may be read after it.
    if (InState(csLoading)) return pendingValue_.Keep(value);
    // A value of 3.14159 with 2 decimals becomes "3.14"; the clamp comes from the range object.
    const AnsiString text = FloatToStrF(CheckValue(value), ffFixed, 18, decimals_);
    // Without a parent, or with text selected, the text is written and the caret is left alone.
    if (!Parent() || SelLength() != 0) return SetText(text);
    const int caret = SelStart(), oldLength = Text().Length();
    if (!Survives([&] { SetText(text); })) return;  // OnChange may free the edit
    // The caret moves by one place toward the change in length: the text "9" with the caret at 1
    // becomes "10" with the caret at 2.
    const int grown = text.Length() - oldLength;
    // A caret at the start of a text that shrank stays at the start.
    SetSelStart(std::max(0, caret + (grown > 0 ? 1 : grown < 0 ? -1 : 0)));
}

void TUiSpinEdit::RefitValue() {
    Extended current = 0;
    // Nothing is written when reading the value freed the edit.
    if (ReadValue(current)) SetValue(current);
}

bool TUiSpinEdit::ReadValue(Extended& value) {
    // Returns false when the edit was freed during the read, as OnChange can do while an empty
    // text is filled.
    return Survives([&] { value = GetValue(); });
}

void TUiSpinEdit::SetDecimals(int value) {
    if (StoreChanged(decimals_, value)) RefitValue();
}

// Rounded as a floating-point value: one too large for a 64-bit integer is whole already and
// stays as it is instead of turning into an integer's overflow. The value is rounded, halves to
// even, before the decimals go, so that the text never shows a half rounded the other way.
void TUiSpinEdit::SetIntegersOnly(bool value) {
    Extended current = 0;
    if (!StoreChanged(integersOnly_, value) || !value || !ReadValue(current)) return;
    // 2.5 rounds to 2 and 3.5 to 4; only after that do the decimals drop to 0.
    if (Survives([&] { SetValue(RoundToWhole(current)); })) SetDecimals(0);  // OnChange
}

void TUiSpinEdit::SetButtonWidth(int value) {
    // A negative width counts as 0.
    value = std::max(0, value);
    if (!StoreChanged(buttonWidth_, value)) return;
    // Side by side, the buttons need twice the width.
    buttons_->SetWidth(GetOrientation() == orVertical ? value : value * 2);
    // An edit lower than its font takes the font's height: its OnResize may free it.
    if (Survives([this] { ResizeButtons(); })) Invalidate();
}

void TUiSpinEdit::SetOrientation(TOrientation value) {
    buttons_->SetOrientation(value);
    if (Survives([this] { ResizeButtons(); })) Invalidate();
}

void TUiSpinEdit::SetFlatButtons(bool value) {
    TUiCustomEdit::SetFlatButtons(value);
    buttons_->SetFlat(value);
    ResizeButtons();
}

void TUiSpinEdit::SetFrameStyle(TFrameStyle value) {
    TUiCustomEdit::SetFrameStyle(value);
    ResizeButtons();
}

TUiControlButton* TUiSpinEdit::GetButton(TSpinButtonType type) const {
    return type == sbUp ? buttons_->UpRightButton() : buttons_->DownLeftButton();
}

TRect TUiSpinEdit::GetEditRect() {
    TRect r = ClientRect();
    // A read-only edit hides its buttons, so the whole client area is used.
    if (!ReadOnly()) r.Right -= buttons_->Width() + 2;
    return r;
}

void TUiSpinEdit::ResizeButtons() {
    if (InState(csLoading)) return;
    const int minHeight = GetMinFontHeight(Font());
    if (Height() < minHeight) {
        // The height change comes back through WM_SIZE, which calls ResizeButtons again, so the
        // placement is left to that call.
        SetHeight(minHeight);
        return;
    }
    const int w = buttons_->Width();
    if (UseRightToLeftAlignment())
        buttons_->SetBounds(0, 0, w, Height() - 4);
    else if (FrameVisible() || Ctl3D()) {
        if (VisualStylesEnabled())
            buttons_->SetBounds(Width() - w - 3, -1, w, Height() - 2);
        else
            buttons_->SetBounds(Width() - w - 4, 0, w, Height() - 4);
    } else {
        buttons_->SetBounds(Width() - w - 1, 1, w, Height() - 2);
    }
    SetEditRect();
}

void TUiSpinEdit::SetEditRect() {
    // Without a window the margins cannot be sent; CreateWnd sets them later.
    if (!HandleAllocated()) return;
    if (ReadOnly()) {
        // A read-only edit hides its buttons, so both margins are zero.
        SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
        return;
    }
    // Loaded calls ResizeButtons, which sets the margins again.
    if (InState(csLoading)) return;
    const int margin = buttons_->Width() + 2;
    // MAKELONG puts the left margin in the low word, so right-to-left reserves the left side.
    const LPARAM margins = UseRightToLeftAlignment() ? MAKELONG(margin, 0) : MAKELONG(0, margin);
    SendMessageA(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, margins);
}

bool TUiSpinEdit::IsValidChar(char key) {
    const unsigned char code = static_cast<unsigned char>(key);
    const bool control = code < 32 && key != '\r';
    const bool separator = !integersOnly_ && key == DecimalSeparator;
    // Control characters pass, except Enter; so do signs and digits, and the decimal separator
    // unless IntegersOnly is set.
    if (!(control || IsSign(key) || (key >= '0' && key <= '9') || separator)) return false;
    const AnsiString text = Text();
    const int length = SelLength();
    if (separator) {
        const AnsiString sep(DecimalSeparator);
        // A second separator is refused unless the selection it replaces contains the existing
        // one.
        if (text.Pos(sep) > 0 && !(length > 0 && SelText().Pos(sep) > 0)) return false;
    }
    // A sign is accepted at the start of a text that has none, or when it replaces the whole text.
    if (IsSign(key) && !(SelStart() == 0 && !HasSign(text)) && length != text.Length())
        return false;
    // Without AllowKeyEdit only control keys get through, and Backspace is not one of them.
    if (!allowKeyEdit_ && (code == 8 || code >= 32)) return false;
    return true;
}

void TUiSpinEdit::UpRightClickHandler(TObject*) { IncValue(increment_); }
void TUiSpinEdit::DownLeftClickHandler(TObject*) { DecValue(increment_); }
void TUiSpinEdit::IncValue(Extended step) { Step(step, sbUp); }
// Stepping down is stepping by the negated amount.
void TUiSpinEdit::DecValue(Extended step) { Step(-step, sbDown); }

void TUiSpinEdit::Step(Extended delta, TSpinButtonType button) {
    // A read-only edit refuses the step the same way it refuses an invalid key.
    if (ReadOnly()) {
        InvalidKeyPressed();
        return;
    }
    // Each handler on the way may free the edit: OnChange of a text written (an empty one made
    // the minimum, then the new value) and OnChanging.
    const TLifeline::TWatch watch = Watch();
    const Extended value = GetValue() + delta;
    // The watch is checked after the read and again after CanChange, because either may run
    // handlers that free the edit. Value 5 with an increment of 1 asks about 6, and SetValue then
    // clamps it.
    if (watch.Ended() || !CanChange(value) || watch.Ended()) return;
    SetValue(value);
    // OnButtonClick fires for keys and the wheel too, not only for button presses.
    if (!watch.Ended()) DoButtonClick(button);
}

void TUiSpinEdit::DoButtonClick(TSpinButtonType button) {
    if (OnButtonClick) OnButtonClick(this, button);
}

void TUiSpinEdit::Loaded() {
    TUiCustomEdit::Loaded();
    // The value kept while loading is set now, after the range and the decimals have been read.
    pendingValue_.Settle([this](Extended value) { SetValue(value); });
    ResizeButtons();
}

void TUiSpinEdit::CreateWnd() {
    TUiCustomEdit::CreateWnd();
    SetEditRect();
}

// `hot`: the frame's new hot value (pointer over, or entered); a focused edit is hot too.
void TUiSpinEdit::ApplyButtonColors(bool newHot) {
    // A focused edit counts as hot. With visual styles a hot edit gets raised buttons; otherwise
    // hot changes only the color.
    const bool hot = newHot || HasKeyboardFocus(this);
    if (VisualStylesEnabled()) {
        buttons_->SetFlat(!hot);
        buttons_->SetColor(Color());
    } else {
        buttons_->SetColor(hot ? FlatButtonColor() : Color());
    }
}

void TUiSpinEdit::UpdateFrame(bool byMouse, bool value) {
    TUiCustomEdit::UpdateFrame(byMouse, value);
    if (FlatButtons()) ApplyButtonColors(value);
}

void TUiSpinEdit::ReadOnlyChanged() {
    TUiCustomEdit::ReadOnlyChanged();
    // The buttons are hidden while read-only; ResizeButtons then resets the margins.
    buttons_->SetVisible(!ReadOnly());
    ResizeButtons();
}

void TUiSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomEdit::KeyDown(key, shift); })) return;
    switch (key) {
    case VK_DELETE:
        // Delete is swallowed without AllowKeyEdit.
        if (!allowKeyEdit_) {
            key = 0;
            InvalidKeyPressed();
        }
        return;
    case VK_PRIOR: IncValue(pageSize_); break;
    case VK_NEXT: DecValue(pageSize_); break;
    case VK_UP: IncValue(increment_); break;
    case VK_DOWN: DecValue(increment_); break;
    default: return;
    }
    // A handled step key is cleared so the edit does not act on it as well.
    key = 0;
}

void TUiSpinEdit::KeyPress(char& key) {
    if (!Survives([&] { TUiCustomEdit::KeyPress(key); })) return;
    // A key cleared by the inherited handler is not checked.
    if (key != 0 && !IsValidChar(key)) {
        key = 0;
        InvalidKeyPressed();
    }
}

void TUiSpinEdit::Enter(TMessage& message) {
    if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;
    SetEditRect();
    // A focus gained by a left click is not selected, so the click can place the caret.
    if (AutoSelect() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
}

void TUiSpinEdit::Exit(TMessage& message) {
    if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;
    SetEditRect();
    // An allowed empty text stays empty; any other text is reparsed and written back clamped and
    // formatted, with an unparsable one becoming the minimum.
    if (allowBlank_ && Text().IsEmpty()) return;
    Extended value;
    try {
        value = StrToFloat(Text());
    } catch (const std::exception&) {
        value = range_.Min;
    }
    SetValue(value);
}

void TUiSpinEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SIZE:
        TUiCustomEdit::Dispatch(message);
        ResizeButtons();
        return;
    case CM_ENTER: return Enter(message);
    case CM_EXIT: return Exit(message);
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut need AllowKeyEdit and a writable edit; copy is not blocked.
        if (allowKeyEdit_ && !ReadOnly()) TUiCustomEdit::Dispatch(message);
        return;
    case CM_ENABLEDCHANGED:
        TUiCustomEdit::Dispatch(message);
        // The buttons follow the edit's enabled state, and flat buttons take its color.
        buttons_->SetAllEnabled(Enabled());
        if (FlatButtons()) buttons_->SetColor(Color());
        SetEditRect();
        return;
    case CM_FONTCHANGED:
        // The height that follows the font runs OnResize, which may free the edit.
        if (!Survives([&] { TUiCustomEdit::Dispatch(message); })) return;
        buttons_->SetAllEnabled(Enabled());
        SetEditRect();
        return;
    case CM_COLORCHANGED:
        TUiCustomEdit::Dispatch(message);
        buttons_->SetColor(Color());
        return;
    default: TUiCustomEdit::Dispatch(message);
    }
}
