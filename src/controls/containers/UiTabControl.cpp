/*
 * Registers the streamed properties of tab items and the tab control, and ties a collection of
 * items to the tab strip. Any item change reaches TUiTabCollection::Update, which calls Rebuild on
 * the control. Rebuild empties the control's tab data list and fills it again with one record per
 * item, copied field by field through AssignTo, then hands over to the base Rebuild. The
 * collection's Delete and Clear adjust the selected index through SetTabIndexField before they
 * rebuild.
 */
#include "UiTabControl.h"

#include "cl_sys.h"

namespace {

// Runs once during static initialisation. The defaults given match the values an item holds once
// it is constructed; the constructor sets Visible to true even though its field starts false.
const bool tabControlPropertiesRegistered = [] {
    using I = TUiTabCollectionItem;
    const TMetaClass* item = I::StaticClass();
    RegisterProperty(item, StringProperty<I>("Caption", &I::Caption, &I::SetCaption));
    RegisterProperty(item, OrdinalProperty<I>("Color", pkColor, &I::Color, &I::SetColor,
                                              clBtnFace));
    RegisterProperty(item, OrdinalProperty<I>("DisabledIndex", pkInteger, &I::DisabledIndex,
                                              &I::SetDisabledIndex, -1));
    RegisterProperty(item, OrdinalProperty<I>("Enabled", pkBool, &I::Enabled, &I::SetEnabled,
                                              true));
    RegisterProperty(item, StringProperty<I>("Hint", &I::Hint, &I::SetHint));
    RegisterProperty(item, OrdinalProperty<I>("ImageIndex", pkInteger, &I::ImageIndex,
                                              &I::SetImageIndex, -1));
    // Tag is a plain field with no accessors, so its property is built by hand from lambdas that
    // read and write the field directly.
    TPropertyInfo tag;
    tag.Name = "Tag";
    tag.GetOrd = [](TObject* o) { return static_cast<I*>(o)->Tag; };
    tag.SetOrd = [](TObject* o, int value) { static_cast<I*>(o)->Tag = value; };
    tag.HasDefault = true;
    RegisterProperty(item, tag);
    RegisterProperty(item, OrdinalProperty<I>("Visible", pkBool, &I::Visible, &I::SetVisible,
                                              true));

    const TMetaClass* control = TUiTabControl::StaticClass();
    RegisterTabControlProperties(control, true);
    RegisterProperty(control, SubObjectProperty<TUiCollectionTabControl>(
                                  "Tabs", &TUiCollectionTabControl::Tabs));
    RegisterClasses({control});
    return true;
}();

}  // namespace

TUiTabCollectionItem::TUiTabCollectionItem(TCollection* collection) : TCollectionItem(collection) {
    TUiCollectionTabControl* tabs = GetTabControl();
    // A caption is generated only for an item added at design time outside loading; the item at
    // Index 2 becomes "Tab3". Streamed items keep the caption they load.
    if (tabs && tabs->InState(csDesigning) && !tabs->InState(csLoading))
        caption_ = "Tab" + IntToStr(Index() + 1);
    // Since visible_ starts false, this always counts as a change, so Changed fires and the
    // collection's Update rebuilds the tabs to include the new item.
    SetVisible(true);
}

TUiCollectionTabControl* TUiTabCollectionItem::GetTabControl() const {
    auto* collection = dynamic_cast<TUiTabCollection*>(Collection());
    return collection ? collection->TabControl() : nullptr;
}

// Each setter calls Changed only when its value differs. The final Changed(true) still notifies
// when every field already matched.
void TUiTabCollectionItem::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiTabCollectionItem*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    SetCaption(other->caption_);
    SetColor(other->color_);
    SetEnabled(other->enabled_);
    SetVisible(other->visible_);
    SetHint(other->hint_);
    SetImageIndex(other->imageIndex_);
    SetDisabledIndex(other->disabledIndex_);
    Changed(true);
}

void TUiTabCollectionItem::AssignTo(TPersistent* dest) {
    // This lets a tab record take its fields from an item, as Rebuild does through
    // tab->Assign(item); any other destination goes to the base class.
    if (auto* data = dynamic_cast<TUiTabData*>(dest))
        AssignToTabData(data);
    else
        TCollectionItem::AssignTo(dest);
}

void TUiTabCollectionItem::AssignToTabData(TUiTabData* data) const {
    data->Caption = caption_;
    data->Color = color_;
    data->Enabled = enabled_;
    data->Visible = visible_;
    data->Hint = hint_;
    data->ImageIndex = imageIndex_;
    data->DisabledIndex = disabledIndex_;
}

AnsiString TUiTabCollectionItem::GetDisplayName() const {
    return caption_.IsEmpty() ? TCollectionItem::GetDisplayName() : caption_;
}

TUiTabCollection::TUiTabCollection(TUiCollectionTabControl* tabControl)
    : TCollection(TUiTabCollectionItem::StaticClass()), tabControl_(tabControl) {}

TPersistent* TUiTabCollection::GetOwner() { return tabControl_; }

void TUiTabCollection::Update(TCollectionItem*) {
    if (tabControl_) tabControl_->Rebuild();
}

// After the removal the selection moves back by one when it was at or after the deleted index.
// With tabs 0 to 3 and tab 2 selected, deleting 1 selects 1, while deleting 3 leaves 2. A
// selection of 0, or a collection left empty, keeps its index.
void TUiTabCollection::Delete(int index) {
    TCollection::Delete(index);
    const int selected = tabControl_->TabIndex();
    if (selected >= index && selected > 0 && Count() > 0) tabControl_->SetTabIndexField(selected - 1);
    tabControl_->Rebuild();
}

void TUiTabCollection::Clear() {
    TCollection::Clear();
    tabControl_->SetTabIndexField(-1);
    tabControl_->Rebuild();
}

void TUiTabCollection::Move(int from, int to) {
    GetItem(from)->SetIndex(to);
    tabControl_->TabOrderChange(from, to);
}

TUiCollectionTabControl::TUiCollectionTabControl(TComponent* owner)
    : TUiCustomTabControl(owner), tabs_(new TUiTabCollection(this)) {}

// tabs_ is cleared before the collection is freed and before base teardown, so a Rebuild reached
// during that teardown finds it null and returns early.
void TUiCollectionTabControl::BeforeDestruction() {
    TUiTabCollection* tabs = tabs_;
    tabs_ = nullptr;
    delete tabs;
    TUiCustomTabControl::BeforeDestruction();
}

void TUiCollectionTabControl::SetTabCollection(TUiTabCollection* value) {
    tabs_->Assign(value);
    Rebuild();
}

void TUiCollectionTabControl::Rebuild() {
    // Clearing the list frees the old records, because TUiTabDataList owns what it holds.
    TUiTabDataList* list = GetTabDataList();
    if (!list || !tabs_) return;
    list->Clear();
    for (int i = 0; i < tabs_->Count(); ++i) {
        // An item still being constructed joins when its constructor sets it visible.
        auto* item = dynamic_cast<TUiTabCollectionItem*>(tabs_->Items(i));
        if (!item) continue;
        auto* tab = new TUiTabData;
        tab->Assign(item);
        list->Add(tab);
    }
    TUiCustomTabControl::Rebuild();
}

// Deleting the last item leaves TabIndex at 0 (Delete moves it back only while items remain)
// with the close button still shown: a close then finds no item at TabIndex and deletes nothing,
// where deleting the item at 0 would raise a list index error.
void TUiCollectionTabControl::DestroyActiveTab() {
    if (TabIndex() < 0 || TabIndex() >= tabs_->Count()) return;
    tabs_->Delete(TabIndex());
    Change();
}

void TUiCollectionTabControl::ActiveTabMoved(int target) {
    // A drag can start with no tab active (OnChanging refused the press): there is then no item
    // to move, and moving the item at -1 would raise a list index error from the drop.
    if (TabIndex() < 0) return;
    // OnTabOrderChange may free the control.
    if (Survives([&] { tabs_->Move(TabIndex(), target); })) SetTabIndex(target);
}

void TUiCollectionTabControl::HideAllTabs() {
    // Each item that changes calls Changed separately, so hiding n visible tabs can rebuild the
    // strip n times.
    for (int i = 0; i < tabs_->Count(); ++i) tabs_->GetItem(i)->SetVisible(false);
}

void TUiCollectionTabControl::ShowAllTabs() {
    for (int i = 0; i < tabs_->Count(); ++i) tabs_->GetItem(i)->SetVisible(true);
}
