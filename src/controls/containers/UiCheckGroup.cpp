/*
 * Each item is a TUiGroupCheck made by CreateItem, whose click goes through CheckClicked and
 * Change to OnChange with the item's index and its new state. AllowGrayed lives on the group and
 * is handed to every existing check when it changes, and to each check when it is created or
 * restyled. Check states are streamed as one "CheckStates" integer list. Reading only buffers that
 * list in storedStates_, and Loaded applies it once the base class has finished loading.
 */
#include "UiCheckGroup.h"

#include <vector>

#include "cl_filer.h"

namespace {
// Runs once during static initialisation. It registers AllowGrayed as a boolean property read by
// AllowGrayed and written by SetAllowGrayed, publishes the group-box properties on TUiCheckGroup,
// and registers that class.
const bool checkGroupPropertiesRegistered = [] {
    using C = TUiCustomCheckGroup;
    RegisterProperty(C::StaticClass(), OrdinalProperty<C>("AllowGrayed", pkBool, &C::AllowGrayed,
                                                          &C::SetAllowGrayed, 0));
    PublishGroupBoxProperties(TUiCheckGroup::StaticClass());
    RegisterClass(TUiCheckGroup::StaticClass());
    return true;
}();
}  // namespace

TUiGroupCheck::TUiGroupCheck(TUiCustomCheckGroup* group) : TUiGroupItem(group) {}

TUiCustomCheckGroup::TUiCustomCheckGroup(TComponent* owner) : TUiCustomItemGroup(owner) {
    // Many items share a state, so the buffer must keep equal values. Each entry's position is the
    // index of the item it belongs to.
    storedStates_.SetDuplicates(dupAccept);
}

TUiGroupCheck* TUiCustomCheckGroup::GetChecks(int index) const {
    return static_cast<TUiGroupCheck*>(Item(index));
}

TUiCustomGlyphButton* TUiCustomCheckGroup::CreateItem() {
    auto* check = new TUiGroupCheck(this);
    // A new check starts with the group's current setting. Its click is routed back through the
    // group, which finds its index.
    check->SetAllowGrayed(allowGrayed_);
    check->OnClick = [this](TObject* sender) { CheckClicked(sender); };
    return check;
}

void TUiCustomCheckGroup::ApplyLook(TUiCustomGlyphButton* item) {
    TUiCustomItemGroup::ApplyLook(item);
    static_cast<TUiGroupCheck*>(item)->SetAllowGrayed(allowGrayed_);
}

void TUiCustomCheckGroup::Change(int index, TCheckBoxState state) {
    if (OnChange) OnChange(this, index, state);
}

void TUiCustomCheckGroup::CheckClicked(TObject* sender) {
    // A sender that is not one of the items gives a negative index and reports nothing.
    const int index = IndexOfItem(sender);
    if (index >= 0) Change(index, GetChecks(index)->State());
}

bool TUiCustomCheckGroup::GetItemChecked(int index) const { return GetChecks(index)->GetChecked(); }

void TUiCustomCheckGroup::SetItemChecked(int index, bool value) {
    GetChecks(index)->SetChecked(value);
}

TCheckBoxState TUiCustomCheckGroup::GetItemState(int index) const {
    return GetChecks(index)->State();
}

void TUiCustomCheckGroup::SetItemState(int index, TCheckBoxState state) {
    GetChecks(index)->SetState(state);
}

void TUiCustomCheckGroup::SetAllowGrayed(bool value) {
    // Unchanged values return here, so the checks are touched only on a real change.
    if (!StoreChanged(allowGrayed_, value)) return;
    for (int i = 0; i < ItemCount(); ++i) GetChecks(i)->SetAllowGrayed(value);
}

void TUiCustomCheckGroup::ReadCheckStates(TReader* reader) {
    // Cleared first, so reading again replaces the buffer instead of appending to it.
    storedStates_.Clear();
    reader->ReadListBegin();
    while (!reader->EndOfList()) storedStates_.Add(reader->ReadInteger());
    reader->ReadListEnd();
}

void TUiCustomCheckGroup::WriteCheckStates(TWriter* writer) {
    writer->WriteListBegin();
    // One state per item in item order, the same order ReadCheckStates and Loaded use.
    for (int i = 0; i < ItemCount(); ++i) writer->WriteInteger(GetItemState(i));
    writer->WriteListEnd();
}

void TUiCustomCheckGroup::DefineProperties(TFiler* filer) {
    TUiCustomItemGroup::DefineProperties(filer);
    // The last argument is ItemCount() > 0, so whether the list is written depends on the group
    // having items.
    filer->DefineProperty(
        "CheckStates", [this](TReader* reader) { ReadCheckStates(reader); },
        [this](TWriter* writer) { WriteCheckStates(writer); }, ItemCount() > 0);
}

// States beyond the items or outside the state range are left out.
void TUiCustomCheckGroup::Loaded() {
    TUiCustomItemGroup::Loaded();
    std::vector<int> states;
    // The states are copied and the buffer is emptied before any are applied, so nothing stale is
    // left for a later load. For example, stored states {1, 1, 7} for two items apply only to
    // items 0 and 1, and the 7 would be skipped anyway as out of range.
    for (int i = 0; i < storedStates_.GetCount(); ++i) states.push_back(storedStates_[i]);
    storedStates_.Clear();
    for (int i = 0; i < Min(ItemCount(), static_cast<int>(states.size())); ++i) {
        if (states[i] < cbUnchecked || states[i] > cbGrayed) continue;
        // OnChange may free the group.
        if (!Survives([&] { SetItemState(i, static_cast<TCheckBoxState>(states[i])); })) return;
    }
}
