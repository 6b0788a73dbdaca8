#include "UiRadioGroup.h"

#include "cl_filer.h"

namespace {
const bool radioGroupPropertiesRegistered = [] {
    using C = TUiCustomRadioGroup;
    RegisterProperty(C::StaticClass(), OrdinalProperty<C>("ItemIndex", pkInteger, &C::ItemIndex,
                                                          &C::SetItemIndex, -1));
    PublishGroupBoxProperties(TUiRadioGroup::StaticClass());
    RegisterClass(TUiRadioGroup::StaticClass());
    return true;
}();
}  // namespace

TUiGroupButton::TUiGroupButton(TUiCustomRadioGroup* group) : TUiGroupItem(group) {}

TUiCustomRadioGroup::TUiCustomRadioGroup(TComponent* owner) : TUiCustomItemGroup(owner) {}

TUiGroupButton* TUiCustomRadioGroup::GetButtons(int index) const {
    return static_cast<TUiGroupButton*>(Item(index));
}

TUiCustomGlyphButton* TUiCustomRadioGroup::CreateItem() {
    auto* button = new TUiGroupButton(this);
    button->OnClick = [this](TObject* sender) { ButtonClicked(sender); };
    return button;
}

bool TUiCustomRadioGroup::CanChange(int newIndex) {
    return AskAllowed(OnChanging, this, newIndex);
}

void TUiCustomRadioGroup::CheckOnly(int index) {
    const TLifeline::TFlagGuard inClick(Lifeline(), inClick_);
    for (int i = 0; i < ItemCount(); ++i) GetButtons(i)->SetChecked(i == index);
}

// OnChanging is asked before anything is stored: a refusal leaves the index and the check marks
// as they were, rather than an index whose button is not checked.
void TUiCustomRadioGroup::SetItemIndex(int index) {
    if (Reading()) {
        itemIndex_ = index;
        return;
    }
    index = Max(-1, Min(index, ItemCount() - 1));
    if (index == itemIndex_) return;
    bool allow = true;
    // OnChanging may refuse, or free the group.
    if (index >= 0 && (!Survives([&] { allow = CanChange(index); }) || !allow)) return;
    itemIndex_ = index;
    CheckOnly(index);
    if (index >= 0) Selected();
}

// A button checked by the mouse, a key or the focus.
void TUiCustomRadioGroup::ButtonClicked(TObject* sender) {
    if (inClick_) return;
    const int index = IndexOfItem(sender);
    // A radio button reports a click only when it becomes checked, so the selected item never
    // reports one. A click from a button that is not checked is dropped: taking it would leave
    // ItemIndex on an unchecked button.
    if (index < 0 || index == itemIndex_ || !GetButtons(index)->GetChecked()) return;
    bool allow = false;
    // OnChanging may free the group.
    if (!Survives([&] { allow = CanChange(index); })) return;
    if (allow) {
        itemIndex_ = index;
        Selected();
        return;
    }
    // The old selection is marked again here, not by its taking the focus: a selected item that
    // cannot take the focus (disabled or hidden) would leave the refused one marked, and
    // focusing it would raise.
    CheckOnly(itemIndex_);
    if (itemIndex_ < 0) return;
    TUiGroupButton* selected = GetButtons(itemIndex_);
    if (!selected->CanFocus()) return;
    // The item's OnEnter may free the group.
    const TLifeline::TFlagGuard inClick(Lifeline(), inClick_);
    selected->SetFocus();
}

// A handler of the notification may free the group.
void TUiCustomRadioGroup::Selected() {
    if (Survives([this] { Changed(); })) Click();
}

void TUiCustomRadioGroup::ItemsChanged() {
    itemIndex_ = Min(itemIndex_, Items()->Count() - 1);
    TUiCustomItemGroup::ItemsChanged();
}

void TUiCustomRadioGroup::MarkItems() {
    itemIndex_ = Max(-1, Min(itemIndex_, ItemCount() - 1));
    CheckOnly(itemIndex_);
}

// The caption's mnemonic focuses the selected item: focusing the first one would select it.
TUiCustomGlyphButton* TUiCustomRadioGroup::AcceleratorTarget() {
    if (itemIndex_ >= 0 && GetButtons(itemIndex_)->CanFocus()) return GetButtons(itemIndex_);
    return TUiCustomItemGroup::AcceleratorTarget();
}

void TUiCustomRadioGroup::DefineProperties(TFiler* filer) {
    TUiCustomItemGroup::DefineProperties(filer);
    filer->DefineProperty(
        "Flat", [this](TReader* reader) { SetItemHotTrack(reader->ReadBoolean()); }, nullptr,
        false);
}
