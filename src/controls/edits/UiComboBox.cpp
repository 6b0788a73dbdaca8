/*
 * Pairs each display item with a value string kept in values_, a list held in step with Items() so
 * that entry i of one belongs to entry i of the other. GetItemValue and GetValue fall back to the
 * item text or the edit text when no non-empty value exists for an index. SetValue selects the
 * first item whose resolved value matches. The settingValue_ and valuesChanging_ flags keep Change
 * and Click from feeding selections made here back into SetValue, and a change to the value list
 * re-resolves the current value.
 */
#include "UiComboBox.h"

namespace {

const bool comboBoxPropertiesRegistered = [] {
    RegisterProperty(TUiComboBox::StaticClass(),
                     SubObjectProperty<TUiComboBox>("Values", &TUiComboBox::Values));
    RegisterClass(TUiComboBox::StaticClass());
    return true;
}();

}  // namespace

TUiComboBox::TUiComboBox(TComponent* owner) : TUiCustomComboBox(owner), values_(new TStringList) {
    SetBounds(0, 0, 145, 21);
    // Any change to the value list re-runs SetValue on the current value, so the selection follows
    // the new pairing.
    values_->OnChange = [this](TObject* sender) { ValuesChangedHandler(sender); };
}

void TUiComboBox::BeforeDestruction() {
    values_->OnChange = nullptr;
    delete values_;
    values_ = nullptr;
    TUiCustomComboBox::BeforeDestruction();
}

void TUiComboBox::ClearItemsValues() {
    Items()->Clear();
    values_->Clear();
}

void TUiComboBox::AddItemValue(const AnsiString& item, const AnsiString& value) {
    Items()->Add(item);
    values_->Add(value);
}

void TUiComboBox::InsertItemValue(int index, const AnsiString& item, const AnsiString& value) {
    Items()->Insert(index, item);
    values_->Insert(index, value);
}

AnsiString TUiComboBox::GetItemValue(int index) {
    if (index >= 0 && index < values_->Count() && !values_->Get(index).IsEmpty())
        return values_->Get(index);
    if (index >= 0 && index < Items()->Count()) return Items()->Get(index);
    return "";
}

AnsiString TUiComboBox::GetValue() {
    const bool listStyle = Style() != csDropDown && Style() != csSimple;
    const AnsiString text = GetText();
    // List styles take the selected index; editable styles look the typed text up, so text that
    // matches no item (or is empty, giving -1) is returned as it stands.
    const int index = listStyle ? ItemIndex() : (text.IsEmpty() ? -1 : Items()->IndexOf(text));
    if (index >= 0 && index < values_->Count() && !values_->Get(index).IsEmpty())
        return values_->Get(index);
    return text;
}

void TUiComboBox::SetValue(const AnsiString& value) {
    // The early return is skipped while valuesChanging_ is set, so an unchanged value is still
    // searched for again after the value list changed.
    if (value == value_ && !valuesChanging_) return;
    settingValue_ = true;
    try {
        int index = 0;
        while (index < Items()->Count() && GetItemValue(index) != value) ++index;
        SetItemIndex(index < Items()->Count() ? index : -1);
    } catch (...) {
        settingValue_ = false;
        throw;
    }
    settingValue_ = false;
    value_ = value;
}

void TUiComboBox::TakeSelectedValue() {
    if (ItemIndex() >= 0) SetValue(GetItemValue(ItemIndex()));
}

void TUiComboBox::Change() {
    if (settingValue_ || valuesChanging_) return;
    if (!Survives([this] { TUiCustomComboBox::Change(); })) return;
    TakeSelectedValue();
}

void TUiComboBox::Click() {
    if (settingValue_) return;
    if (!Survives([this] { TUiCustomComboBox::Click(); })) return;
    TakeSelectedValue();
}

void TUiComboBox::ValuesChangedHandler(TObject*) {
    valuesChanging_ = true;
    try {
        SetValue(GetValue());
    } catch (...) {
        valuesChanging_ = false;
        throw;
    }
    valuesChanging_ = false;
}
