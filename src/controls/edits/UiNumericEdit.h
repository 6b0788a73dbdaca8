// The library's numeric edit: a framed edit holding a number; it filters typed keys, reads its
// text as a number whatever formatting it carries and checks a range on leaving.
#pragma once

#include "UiEdit.h"
#include "UiValueRange.h"
#include "cl_locale.h"
#include "cl_number.h"

using TUiRangeErrorEvent = std::function<void(TObject* sender, Extended enteredValue,
                                              Extended adjustedValue, bool& autoCorrect)>;

// The number a text stands for: thousands separators, currency signs, spaces and letters are
// dropped; parentheses, a minus (one before the first exponent letter when there is one) or a
// minus after the last digit make it negative ("12-" and "5-3" are -12 and -53, "1.5E+3-" is
// -1500); a minus right after an exponent letter is the exponent's sign. Unconvertible text
// gives 0.
Extended EvaluateNumericText(const AnsiString& text, char decimalSeparator);

class TUiNumericEdit : public TUiEdit {
    CL_COMPONENT_CLASS(TUiNumericEdit, TUiEdit)

    explicit TUiNumericEdit(TComponent* owner);

    bool AllowBlank() const { return allowBlank_; }
    void SetAllowBlank(bool value) { allowBlank_ = value; }
    Extended BlankValue() const { return blankValue_; }
    void SetBlankValue(Extended value) { blankValue_ = value; }
    bool CheckRange() const { return range_.CheckRange; }
    void SetCheckRange(bool value) { range_.CheckRange = value; }
    bool IntegersOnly() const { return integersOnly_; }
    virtual void SetIntegersOnly(bool value);
    Extended Min() const { return range_.Min; }
    virtual void SetMin(Extended value);
    Extended Max() const { return range_.Max; }
    virtual void SetMax(Extended value);
    // An empty text reads as BlankValue with AllowBlank; otherwise Min is written into the text
    // and read.
    virtual Extended GetValue();
    virtual void SetValue(Extended value);
    // A value beyond the int range reads as the nearest end of it, never as a wrapped number.
    virtual int GetIntValue() { return RoundToInt(GetValue()); }
    virtual void SetIntValue(int value) { SetValue(value); }
    const AnsiString& DisplayFormat() const { return displayFormat_; }
    virtual void SetDisplayFormat(const AnsiString& value);

    virtual bool IsValidChar(char key);
    virtual AnsiString FormatText(Extended value) { return FormatFloat(displayFormat_, value); }
    virtual Extended EvaluateText() { return EvaluateNumericText(GetText(), DecimalSeparator); }
    // The value clamped to the range when the range applies; `rangeError` is set when an
    // OnRangeError handler kept the value as entered.
    virtual Extended CheckValue(Extended value, bool& rangeError);

    TUiRangeErrorEvent OnRangeError;

protected:
    ~TUiNumericEdit() override = default;

    virtual void RangeError(Extended entered, Extended adjusted, bool& autoCorrect);
    void Loaded() override;
    void Change() override;
    void KeyPress(char& key) override;
    void Dispatch(TMessage& message) override;

private:
    void Enter(TMessage& message);
    void Exit(TMessage& message);
    // Reads the value (which may write the text): false when the text's OnChange freed the edit.
    bool ReadValue(Extended& value);

    bool allowBlank_ = false;
    Extended blankValue_ = 0;
    bool integersOnly_ = true;
    TUiValueRange<Extended> range_{0, 0};
    AnsiString displayFormat_ = ",0;(,0)";
    Extended lastValue_ = 0;
    bool suppressChange_ = false;
};
