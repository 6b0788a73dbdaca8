/*
 * Turns edit text into numbers and back for the numeric edit. EvaluateNumericText strips
 * formatting and IsNegative decides the sign, so a value written by DisplayFormat reads back as
 * itself; FormatText goes the other way. Typed keys pass IsValidChar after the base KeyPress.
 * Entering reformats the text. Leaving checks the range through CheckValue and OnRangeError before
 * reformatting. Text writes can run OnChange, which may free the edit, so they are wrapped in
 * Survives or watched, and the method stops once the edit is gone.
 */
#include "UiNumericEdit.h"

#include "UiUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsExponent(char c) { return c == 'E' || c == 'e'; }

// The number's sign: parentheses; a minus and no exponent letter; a minus before the first
// exponent letter. A minus after the last digit that is no exponent's sign counts too: a
// display format with the sign last writes an exponent's value that way ("1.5E+3-"), and the
// text must read back as the value it shows.
bool IsNegative(const AnsiString& text) {
    // Any opening parenthesis makes the number negative wherever it stands, as in "(1,234)".
    if (text.Pos("(") > 0) return true;
    const int minus = text.Pos("-");
    if (minus == 0) return false;
    int exponent = 0;
    // The loop stops at the first E or e, so a later exponent letter is never looked at.
    for (int i = 1; i <= text.Length() && exponent == 0; ++i)
        if (IsExponent(text[i])) exponent = i;
    // A minus before the first exponent letter, or with no letter at all, is the mantissa's sign:
    // "5-3" and "-1.5E3" are negative.
    if (exponent == 0 || minus < exponent) return true;
    // Otherwise the first minus belongs to the exponent, as in "1.5E-3". Only a minus after the
    // last digit that doesn't follow an exponent letter still counts: in "1.5E+3-" the last digit
    // is at 6 and the minus at 7 follows '3'.
    int lastDigit = 0;
    for (int i = 1; i <= text.Length(); ++i)
        if (IsDigit(text[i])) lastDigit = i;
    for (int i = lastDigit + 1; lastDigit > 0 && i <= text.Length(); ++i)
        if (text[i] == '-' && !IsExponent(text[i - 1])) return true;
    return false;
}

// Registers the published properties with their defaults at static initialization; the lambda's
// value only lets it run as an initializer.
const bool numericEditPropertiesRegistered = [] {
    using C = TUiNumericEdit;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("AllowBlank", pkBool, &C::AllowBlank,
                                              &C::SetAllowBlank, 0));
    RegisterProperty(meta, FloatProperty<C>("BlankValue", &C::BlankValue, &C::SetBlankValue));
    RegisterProperty(meta, OrdinalProperty<C>("CheckRange", pkBool, &C::CheckRange,
                                              &C::SetCheckRange, 0));
    RegisterProperty(meta, OrdinalProperty<C>("IntegersOnly", pkBool, &C::IntegersOnly,
                                              &C::SetIntegersOnly, 1));
    RegisterProperty(meta, FloatProperty<C>("Min", &C::Min, &C::SetMin));
    RegisterProperty(meta, FloatProperty<C>("Max", &C::Max, &C::SetMax));
    RegisterProperty(meta, FloatProperty<C>("Value", &C::GetValue, &C::SetValue));
    TPropertyInfo format =
        StringProperty<C>("DisplayFormat", &C::DisplayFormat, &C::SetDisplayFormat);
    // DisplayFormat is written to the stream only when it differs from the default the field
    // starts with.
    format.IsStored = [](TObject* o) {
        return static_cast<C*>(o)->DisplayFormat() != ",0;(,0)";
    };
    RegisterProperty(meta, format);
    RegisterProperty(meta, OrdinalProperty<C>("BeepOnInvalidKey", pkBool, &C::BeepOnInvalidKey,
                                              &C::SetBeepOnInvalidKey, 1));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           {"taLeftJustify", "taRightJustify", "taCenter"},
                                           taRightJustify));
    RegisterClass(TUiNumericEdit::StaticClass());
    return true;
}();

}  // namespace

// Keeps digits, exponent letters and minus signs that directly follow an exponent letter, turning
// the given separator into the locale's DecimalSeparator, then prefixes one minus when IsNegative
// says so. With '.' as separator, "(1,234.50)" keeps "1234.50" and gives -1234.5, and "1.5E+3-"
// keeps "1.5E3" (a plus is dropped) and gives -1500.
Extended EvaluateNumericText(const AnsiString& text, char decimalSeparator) {
    if (text.IsEmpty()) return 0;
    AnsiString digits;
    for (int i = 1; i <= text.Length(); ++i) {
        const char c = text[i];
        // A minus is kept here only right after E or e; every other minus is left to IsNegative.
        const bool exponentSign = c == '-' && i > 1 && IsExponent(text[i - 1]);
        if (IsDigit(c) || IsExponent(c) || exponentSign) digits += c;
        if (c == decimalSeparator) digits += DecimalSeparator;
    }
    // Text without digits or exponent letters, such as "-" or "abc", gives 0 before any
    // conversion.
    if (digits.IsEmpty()) return 0;
    if (IsNegative(text)) digits = "-" + digits;
    // Leftovers that still don't form a number, such as "1E" or two separators, give 0.
    return StrToFloatDef(digits, 0);
}

// Right-justified, 65 by 21 pixels, and without csSetCaption so the component's name is not copied
// into the text; the text starts as 0 in the default format.
TUiNumericEdit::TUiNumericEdit(TComponent* owner) : TUiEdit(owner) {
    SetAlignment(taRightJustify);
    SetBounds(Left(), Top(), 65, 21);
    ControlStyle.erase(csSetCaption);
    SetText(FormatText(0));
}

// Rounded as a floating-point value: one too large for a 64-bit integer is whole already and
// stays as it is instead of turning into an integer's overflow.
void TUiNumericEdit::SetIntegersOnly(bool value) {
    // Only switching IntegersOnly on rounds the current value; switching it off, setting the same
    // value, or an edit freed while reading leaves the text alone.
    Extended current = 0;
    if (StoreChanged(integersOnly_, value) && value && ReadValue(current))
        SetValue(RoundToWhole(current));
}

void TUiNumericEdit::SetMin(Extended value) {
    // Repaints only when the range reports that the bound changed.
    if (range_.SetMin(value)) Invalidate();
}

void TUiNumericEdit::SetMax(Extended value) {
    if (range_.SetMax(value)) Invalidate();
}

// An empty text is the blank value when allowed; otherwise the minimum, written into the text.
Extended TUiNumericEdit::GetValue() {
    try {
        if (GetText().IsEmpty()) {
            // With AllowBlank an empty text stays empty and reads as BlankValue.
            if (allowBlank_) return blankValue_;
            const Extended min = range_.Min;
            if (!Survives([&] { SetText(FormatText(min)); })) return min;  // freed by OnChange
        }
        return EvaluateText();
    } catch (const std::exception&) {
        return range_.Min;
    }
}

void TUiNumericEdit::SetValue(Extended value) {
    // Comparing with the value the text already shows skips a write, and so an OnChange, when
    // nothing would change; an empty text compares as 0 here.
    if (value != EvaluateText()) SetText(FormatText(value));
}

// Each step may write the text, whose OnChange may free the edit.
void TUiNumericEdit::SetDisplayFormat(const AnsiString& value) {
    // Reading ignores formatting, so the value can still be taken from the text written in the old
    // format.
    if (!StoreChanged(displayFormat_, value)) return;
    Extended current = 0;
    // The first read may itself write Min into an empty text.
    if (!ReadValue(current) || !Survives([&] { SetValue(current); })) return;
    // While loading, the text keeps its old format and Loaded reformats it later; otherwise the
    // value is read again and written in the new format.
    if (!InState(csLoading) && ReadValue(current)) SetText(FormatText(current));
}

bool TUiNumericEdit::ReadValue(Extended& value) {
    return Survives([&] { value = GetValue(); });
}

// Judges the key against the text and the selection it would replace. With IntegersOnly, only
// digits, parentheses, signs and control characters other than Enter pass the first test, so a
// decimal separator is refused there.
bool TUiNumericEdit::IsValidChar(char key) {
    const AnsiString text = GetText();
    const int start = SelStart(), length = SelLength();
    const AnsiString selected = SelText();
    const unsigned char code = static_cast<unsigned char>(key);
    if (integersOnly_ && !(IsDigit(key) || key == '(' || key == ')' || IsSign(key) ||
                           (code < 32 && key != '\r')))
        return false;
    const AnsiString separator(DecimalSeparator);
    // A separator is accepted when the text has none yet or the selection being replaced holds the
    // existing one: in "1.5" with ".5" selected, a new '.' is allowed.
    if (key == DecimalSeparator)
        return text.Pos(separator) == 0 || (length > 0 && selected.Pos(separator) > 0);
    // Without IntegersOnly any other key is accepted here.
    if (!integersOnly_) return true;
    // A sign may go at the start of a text that has none, replace the whole text, or replace a
    // selection at the start that holds the sign.
    if (IsSign(key))
        return (start == 0 && !HasSign(text)) || length == text.Length() ||
               (start == 0 && length > 0 && HasSign(selected));
    // Any other key is refused only when typed at position 0, with nothing selected, before an
    // existing sign: with "-5" and the caret at 0, '3' is refused.
    return !(start == 0 && length == 0 && !text.IsEmpty() && IsSign(text[1]));
}

// OnRangeError may free the edit: the checked value is then only handed back.
Extended TUiNumericEdit::CheckValue(Extended value, bool& rangeError) {
    Extended result = value;
    if (range_.Limits()) {
        bool autoCorrect = true;
        const bool below = value < range_.Min;
        // Out of range, the nearer bound is reported; a handler that leaves autoCorrect true gets
        // the value clamped. For example, Min 0, Max 10 and 15 entered report 10 and return 10
        // unless the handler clears autoCorrect.
        if (below || value > range_.Max) {
            const Extended bound = below ? range_.Min : range_.Max;
            if (!Survives([&] { RangeError(value, bound, autoCorrect); })) return value;
            if (autoCorrect) result = bound;
        }
        // rangeError is only ever set here, never cleared, so callers start it false.
        if (!autoCorrect) rangeError = true;
    }
    // lastValue_ records the accepted value, clamped or kept, and also an in-range value
    // unchanged.
    lastValue_ = result;
    return result;
}

void TUiNumericEdit::RangeError(Extended entered, Extended adjusted, bool& autoCorrect) {
    if (OnRangeError) OnRangeError(this, entered, adjusted, autoCorrect);
}

void TUiNumericEdit::Loaded() {
    TUiEdit::Loaded();
    // Keeps the reformatting write from raising OnChange once the base Loaded has run; the flag is
    // cleared on both paths and an exception is passed on.
    suppressChange_ = true;
    try {
        lastValue_ = EvaluateText();
        SetText(FormatText(lastValue_));
    } catch (...) {
        suppressChange_ = false;
        throw;
    }
    suppressChange_ = false;
}

void TUiNumericEdit::Change() {
    // Swallows changes while loading and during Loaded's own reformatting.
    if (InState(csLoading) || suppressChange_) return;
    TUiEdit::Change();
}

void TUiNumericEdit::KeyPress(char& key) {
    // The base KeyPress runs first, so an OnKeyPress handler can change or clear the key before
    // filtering; a cleared key (0) is not filtered.
    if (!Survives([&] { TUiEdit::KeyPress(key); })) return;
    if (key != 0 && !IsValidChar(key)) {
        key = 0;
        InvalidKeyPressed();
    }
}

// The text written on entering and on leaving, and OnRangeError, may free the edit (OnChange).
void TUiNumericEdit::Enter(TMessage& message) {
    // The value on entering is kept in lastValue_; without AllowBlank the text is rewritten in
    // DisplayFormat, so an empty text shows a formatted 0.
    lastValue_ = EvaluateText();
    if (!allowBlank_ && !Survives([this] { SetText(FormatText(lastValue_)); })) return;
    TUiEdit::Dispatch(message);
}

void TUiNumericEdit::Exit(TMessage& message) {
    // An empty text is left as is when blanks are allowed; anything else is range-checked and
    // rewritten.
    if (!(allowBlank_ && GetText().IsEmpty())) {
        // The watch tells after each step whether the edit was freed meanwhile, also from inside
        // CheckValue's OnRangeError.
        const TLifeline::TWatch watch = Watch();
        bool rangeError = false;
        Extended value;
        try {
            value = CheckValue(EvaluateText(), rangeError);
        } catch (const std::exception&) {
            if (watch.Ended()) return;
            value = range_.Min;
            SetValue(range_.Min);
        }
        if (watch.Ended()) return;
        // A kept out-of-range value takes the focus back and skips the base exit handling, so the
        // user stays in the edit.
        if (rangeError) {
            SetFocus();
            return;
        }
        if (!Survives([&] { SetText(FormatText(value)); })) return;
    }
    TUiEdit::Dispatch(message);
}

// Routes focus messages to Enter and Exit and drops paste and cut on a read-only edit; all else
// goes to the base.
void TUiNumericEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_ENTER: return Enter(message);
    case CM_EXIT: return Exit(message);
    case WM_PASTE:
    case WM_CUT:
        if (!ReadOnly()) TUiEdit::Dispatch(message);
        return;
    default:
        TUiEdit::Dispatch(message);
    }
}
