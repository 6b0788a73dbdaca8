/*
 * Implements a toolbar panel that keeps its own ordered list of child controls, lays them out in
 * rows (or columns), sizes itself to fit them, shows a chevron when one unwrapped row runs past
 * its edge, and saves or restores that order in a registry/INI store. Reading a form puts control
 * names into the list's stored_ set and holds a TextOptions value back, and Loaded then resolves
 * the names, settles the option against the button settings read, adopts the controls and lays
 * them out. At run time AlignControls takes in new children and calls PositionControls, which runs
 * PlaceHorizontally or PlaceVertically and then ResizeToContents. Many of these steps can run
 * handlers that free the toolbar, so the calls are wrapped in Survives and the method stops when
 * it returns false.
 */
#include "UiToolbar.h"

#include <functional>


#include "UiColors.h"
#include "UiFrmCustomizeToolbar.h"
#include "UiRegIniFile.h"
#include "UiSpacer.h"
#include "UiThemeSrv.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "UiToolbarChevron.h"
#include "UiToolbarTexts.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_imagelist.h"

namespace {
constexpr int ChevronWidth = 14;
constexpr const char* HiddenPrefix = "##";

// Property names of the customisation texts, in the order of DefaultCaptions; entry i is published
// for caption index i + 1.
constexpr const char* CaptionNames[TUiCustomizeCaptions::Count] = {
    "Title", "Hint", "Close", "MoveUp", "MoveDown", "TextOptions", "NoTextLabels",
    "ShowTextLabels", "SelectiveTextOnRight"};
// The button settings a text option other than ttoCustom gives.
struct TTextOptionPreset {
    TButtonLayout layout;
    bool captions;
    int width, height;
};
// Traced: ttoNoTextLabels gives glyph left, no captions, 25 by 25; ttoShowTextLabels gives glyph
// top, captions, 60 by 40; ttoSelectiveTextOnRight gives glyph left, captions, 60 by 25.
// SetTextOptions and SettleTextOptions return before calling this for ttoCustom.
TTextOptionPreset PresetOf(TUiToolbarTextOptions options) {
    return {options == ttoShowTextLabels ? blGlyphTop : blGlyphLeft, options != ttoNoTextLabels,
            options == ttoNoTextLabels ? 25 : 60, options == ttoShowTextLabels ? 40 : 25};
}

// The string-table entries of the customisation texts' defaults.
constexpr UINT DefaultCaptions[TUiCustomizeCaptions::Count] = {
    IDS_CUSTOMIZE_TITLE,          IDS_CUSTOMIZE_HINT,           IDS_CUSTOMIZE_CLOSE,
    IDS_CUSTOMIZE_MOVE_UP,        IDS_CUSTOMIZE_MOVE_DOWN,      IDS_CUSTOMIZE_TEXT_OPTIONS,
    IDS_CUSTOMIZE_NO_TEXT_LABELS, IDS_CUSTOMIZE_SHOW_TEXT_LABELS,
    IDS_CUSTOMIZE_SELECTIVE_TEXT_ON_RIGHT};

// Publishes the panel's properties with toolbar defaults, then the toolbar's own properties with
// their defaults.
void PublishToolbar() {
    using C = TUiToolbar;
    const TMetaClass* meta = C::StaticClass();
    // Align is left out of the panel list here and registered again below with the toolbar's own
    // default of alTop.
    for (TPropertyInfo info : PanelPropertyInfos({"Align"}, {{"BorderOuter", fsGroove},
                                                             {"BorderSides", SideBit(sdTop)},
                                                             {"FullRepaint", false},
                                                             {"ShowDockClientCaptions", false}})) {
        // With AutoStyle the borders follow the alignment and are not stored.
        if (info.Name == "BorderInner" || info.Name == "BorderOuter" || info.Name == "BorderSides")
            info.IsStored = [](TObject* o) { return !static_cast<C*>(o)->AutoStyle(); };
        RegisterProperty(meta, info);
    }
    // Re-registered so that a toolbar aligned to alTop stores no Align value.
    RegisterProperty(meta,
                     EnumProperty<C>("Align", &C::GetAlign, &C::SetAlign, AlignIdents(), alTop));
    // The last value in each entry is its default, which decides whether the value is written to a
    // form.
    RegisterFlags<C>(
        meta, {{"AutoResize", &C::AutoResize, &C::SetAutoResize, true},
               {"AutoStyle", &C::AutoStyle, &C::SetAutoStyle, true},
               {"ShowButtonCaptions", &C::ShowButtonCaptions, &C::SetShowButtonCaptions, false},
               {"ShowDivider", &C::ShowDivider, &C::SetShowDivider, true},
               {"WrapControls", &C::WrapControls, &C::SetWrapControls, true}});
    // Default button size, margins and row height. SetButtonWidth, SetButtonHeight and
    // SetRowHeight also record that they were read from a form (HoldWhileLoading).
    RegisterIntegers<C>(meta, {{"ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth, 25},
                               {"ButtonHeight", &C::ButtonHeight, &C::SetButtonHeight, 25},
                               {"Margin", &C::Margin, &C::SetMargin, 4},
                               {"TopMargin", &C::TopMargin, &C::SetTopMargin, 2},
                               {"RowHeight", &C::RowHeight, &C::SetRowHeight, 25}});
    RegisterProperty(meta, EnumProperty<C>("ButtonLayout", &C::ButtonLayout, &C::SetButtonLayout,
                                           ButtonLayoutIdents(), blGlyphLeft));
    RegisterProperty(meta, EnumProperty<C>("Orientation", &C::Orientation, &C::SetOrientation,
                                           OrientationIdents(), orHorizontal));
    // After the button settings, which a stored preset sets again.
    RegisterProperty(meta, EnumProperty<C>("TextOptions", &C::TextOptions, &C::SetTextOptions,
                                           {"ttoNoTextLabels", "ttoShowTextLabels",
                                            "ttoSelectiveTextOnRight", "ttoCustom"},
                                           ttoNoTextLabels));
    RegisterProperty(meta, SubObjectProperty<C>("Background", &C::Background));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images, &C::SetImages));
    RegisterProperty(meta, ComponentProperty<C, TUiRegIniFile>("RegIniFile", &C::RegIniFile,
                                                               &C::SetRegIniFile));
    TPropertyInfo captions = SubObjectProperty<C>("CustomizeCaptions", &C::CustomizeCaptions);
    // The texts are written only when one of them was set after the string-table defaults were
    // loaded.
    captions.IsStored = [](TObject* o) { return static_cast<C*>(o)->CustomizeCaptions()->Changed(); };
    RegisterProperty(meta, captions);
}

// Runs while static objects are initialised, so the properties are registered and the class is
// known before any form is read.
const bool toolbarPropertiesRegistered = [] {
    for (int i = 0; i < TUiCustomizeCaptions::Count; ++i) {
        TPropertyInfo info;
        info.Name = CaptionNames[i];
        info.Kind = pkString;
        // The captions' accessors are 1-based, so the property at position i uses index i + 1.
        info.GetText = [i](TObject* o) { return static_cast<TUiCustomizeCaptions*>(o)->GetCaption(i + 1); };
        info.SetText = [i](TObject* o, const AnsiString& text) {
            static_cast<TUiCustomizeCaptions*>(o)->SetCaption(i + 1, text);
        };
        // All of the caption properties share one Changed flag, so either every text is stored or
        // none is.
        info.IsStored = [](TObject* o) { return static_cast<TUiCustomizeCaptions*>(o)->Changed(); };
        RegisterProperty(TUiCustomizeCaptions::StaticClass(), info);
    }
    PublishToolbar();
    RegisterClass(TUiToolbar::StaticClass());
    return true;
}();
}  // namespace

// Loads the defaults from the string table. changed_ stays unset, so a toolbar whose texts were
// not touched stores none of them.
TUiCustomizeCaptions::TUiCustomizeCaptions() {
    for (int i = 0; i < Count; ++i) texts_[i] = StringTableText(DefaultCaptions[i]);
}

AnsiString TUiCustomizeCaptions::GetCaption(int index) const {
    // Valid indexes run from 1 to Count. Any other index goes to ListIndexError.
    if (index < 1 || index > Count) ListIndexError(index);
    return texts_[index - 1];
}

void TUiCustomizeCaptions::SetCaption(int index, const AnsiString& text) {
    if (index < 1 || index > Count) ListIndexError(index);
    texts_[index - 1] = text;
    // Marks the set as changed even when the text is the same as the old one.
    changed_ = true;
}

void TUiCustomizeCaptions::Assign(TPersistent* source) {
    auto* captions = dynamic_cast<TUiCustomizeCaptions*>(source);
    // A source of another class is handed to the base Assign.
    if (!captions) return TPersistent::Assign(source);
    for (int i = 0; i < Count; ++i) texts_[i] = captions->texts_[i];
    // The changed flag is copied along with the texts, so the copy is stored exactly when the
    // source would be.
    changed_ = captions->changed_;
}

TUiToolbarControlList::~TUiToolbarControlList() {
    // The list owns both its entries and any stored entries that were never resolved.
    for (TUiToolbarControl* entry : entries_) delete entry;
    for (TUiToolbarControl* entry : stored_) delete entry;
}

void TUiToolbarControlList::Put(int index, TUiToolbarControl* entry) {
    CheckIndex(index);
    // Putting back the entry already held returns early. Otherwise the entry would be deleted and
    // then stored as a dangling pointer.
    if (entries_[index] == entry) return;
    delete entries_[index];
    entries_[index] = entry;
}

int TUiToolbarControlList::IndexOf(TControl* control) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[i]->Control == control) return i;
    return -1;
}

int TUiToolbarControlList::IndexOfName(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(entries_[i]->ControlName(), name)) return i;
    return -1;
}

TUiToolbarControl* TUiToolbarControlList::CreateToolBarControl(TControl* control,
                                                               const AnsiString& name) {
    return new TUiToolbarControl(control, name);
}

int TUiToolbarControlList::AddControl(TControl* control) {
    // A control that is already listed is not added twice; the index of its existing entry is
    // returned.
    const int index = IndexOf(control);
    if (index >= 0) return index;
    entries_.push_back(CreateToolBarControl(control, control->Name()));
    return Count() - 1;
}

int TUiToolbarControlList::AddControlName(const AnsiString& name) {
    const int index = IndexOfName(name);
    if (index >= 0) return index;
    entries_.push_back(CreateToolBarControl(nullptr, name));
    return Count() - 1;
}

int TUiToolbarControlList::RemoveAt(int index) {
    // A negative index (a name or control not found) removes nothing and returns -1 to the caller.
    if (index < 0) return -1;
    delete entries_[index];
    entries_.erase(entries_.begin() + index);
    return index;
}

int TUiToolbarControlList::RemoveControl(TControl* control) { return RemoveAt(IndexOf(control)); }

int TUiToolbarControlList::RemoveControlName(const AnsiString& name) {
    return RemoveAt(IndexOfName(name));
}

void TUiToolbarControlList::CheckIndex(int index) const { CheckListIndex(index, Count()); }

// Both indexes must be in range. After the erase, inserting at `to` puts the entry exactly at
// `to`: moving from 0 to 2 in A B C gives B C A.
void TUiToolbarControlList::Move(int from, int to) {
    CheckIndex(from);
    CheckIndex(to);
    TUiToolbarControl* entry = entries_[from];
    entries_.erase(entries_.begin() + from);
    entries_.insert(entries_.begin() + to, entry);
}

void TUiToolbarControlList::ReadControl(TReader* reader) {
    // Names read from a form go to stored_ and not to the live list. The components they name may
    // not exist yet, so ControlsAreLoaded resolves them later.
    stored_.push_back(CreateToolBarControl(nullptr, reader->ReadIdent()));
}

void TUiToolbarControlList::ReadControls(TReader* reader) {
    reader->ReadListBegin();
    while (!reader->EndOfList()) ReadControl(reader);
    reader->ReadListEnd();
}

void TUiToolbarControlList::WriteControl(TWriter* writer, TUiToolbarControl* entry) {
    writer->WriteIdent(entry->ControlName());
}

void TUiToolbarControlList::WriteControls(TWriter* writer) {
    writer->WriteListBegin();
    for (TUiToolbarControl* entry : entries_) WriteControl(writer, entry);
    writer->WriteListEnd();
}

// Lists every child except the chevron; children already listed keep their places.
void TUiToolbarControlList::AppendMissingChildren() {
    for (int i = 0; i < toolbar_->ControlCount(); ++i) {
        TControl* child = toolbar_->Controls(i);
        if (child != toolbar_->Chevron()) AddControl(child);
    }
}

// With no stored order, the children are listed in child order.
void TUiToolbarControlList::ControlsAreLoaded(TComponent* owner) {
    if (stored_.empty()) {
        AppendMissingChildren();
        return;
    }
    bool rebuild = false;
    for (TUiToolbarControl* entry : stored_) {
        // Each stored name is looked up among the owner's components. Names with no component (or
        // no owner) are dropped.
        auto* control = dynamic_cast<TControl*>(owner ? owner->FindComponent(entry->Name) : nullptr);
        if (!control) continue;
        // A named control that now sits on another parent means the stored order no longer fits,
        // so the remaining children are appended afterwards.
        if (control->Parent() != toolbar_) {
            rebuild = true;
            continue;
        }
        // A resolved entry takes the stored entry's settings through AssignElements.
        Get(AddControl(control))->AssignElements(entry);
    }
    // Stored entries are freed once they have been applied, so a later load starts from an empty
    // set.
    for (TUiToolbarControl* entry : stored_) delete entry;
    stored_.clear();
    if (rebuild) AppendMissingChildren();
}

// Sets up the panel defaults the toolbar needs, its fixed starting geometry and its owned objects.
TUiToolbar::TUiToolbar(TComponent* owner) : TUiCustomPanel(owner) {
    SetBevelOuter(bvNone);
    SetFullRepaint(false);
    SetShowDockClientCaptions(false);
    // The alignment and the size are set before the toolbar sizes itself: a new toolbar is 32
    // by 32 until it is laid out among its parent's controls.
    autoStyle_ = autoResize_ = false;
    SetAlign(alTop);
    SetBounds(0, 0, 32, 32);
    autoStyle_ = autoResize_ = true;
    // The default style, which matches what AdjustStyle gives for alTop with the divider shown.
    StoreBorders(fsNone, fsGroove, SideBit(sdTop));
    ControlStyle.insert(csAcceptsControls);
    background_ = new TBitmap();
    // A new background bitmap repaints the toolbar, and a changed image list repaints it through
    // the link.
    background_->OnChange = [this](TObject*) { Invalidate(); };
    customizeCaptions_ = new TUiCustomizeCaptions();
    imageChangeLink_ = new TChangeLink();
    imageChangeLink_->OnChange = [this](TObject*) { Repaint(); };
}

TUiToolbar::~TUiToolbar() {
    delete imageChangeLink_;
    delete customizeCaptions_;
    delete background_;
    delete controlList_;
    // Nulled because Notification tests controlList_ before it removes entries, and the base
    // destructor still tears down the children after this.
    controlList_ = nullptr;
}

void TUiToolbar::AfterConstruction() {
    TUiCustomPanel::AfterConstruction();
    // The list is made here rather than in the constructor. ListedCount covers layout calls made
    // before this point.
    controlList_ = CreateToolbarControlList();
}

TUiToolbarControlList* TUiToolbar::ToolbarControls() {
    FinishConstruction();
    return controlList_;
}

TUiToolbarControlList* TUiToolbar::CreateToolbarControlList() {
    return new TUiToolbarControlList(this);
}

// A button that takes a new size realigns the toolbar.
bool TUiToolbar::NotifyChildren(UINT message) {
    // The message goes to each child in turn. Returns false, without reaching the rest, once a
    // child's handling freed the toolbar.
    for (int i = 0; i < ControlCount(); ++i)
        if (!Survives([&] { Controls(i)->Perform(message, 0, 0); })) return false;
    return true;
}

void TUiToolbar::HoldWhileLoading(TPresetSetting setting) {
    // One bit per setting, recorded only while a form is read. SettleTextOptions then leaves those
    // settings as read.
    if (InState(csLoading)) heldSettings_ |= 1u << setting;
}

// A button setting read from a form leaves the text option read with it.
void TUiToolbar::ChangeButtonSetting(UINT message) {
    // When the toolbar is freed by a child's reaction, nothing more is touched.
    if (!NotifyChildren(message)) return;
    // A direct change after loading makes the text option ttoCustom. For example, setting
    // ButtonWidth to 30 on a ttoNoTextLabels toolbar leaves TextOptions at ttoCustom.
    if (!applyingTextOptions_ && !InState(csLoading)) textOptions_ = ttoCustom;
}

void TUiToolbar::SetButtonWidth(int width) {
    HoldWhileLoading(psWidth);
    if (StoreChanged(buttonWidth_, width)) ChangeButtonSetting(CM_TOOLBARBUTTONSIZECHANGED);
}

void TUiToolbar::SetButtonHeight(int height) {
    HoldWhileLoading(psHeight);
    if (StoreChanged(buttonHeight_, height)) ChangeButtonSetting(CM_TOOLBARBUTTONSIZECHANGED);
}

void TUiToolbar::SetButtonLayout(TButtonLayout layout) {
    HoldWhileLoading(psLayout);
    if (StoreChanged(buttonLayout_, layout)) ChangeButtonSetting(CM_TOOLBARBUTTONLAYOUTCHANGED);
}

void TUiToolbar::SetShowButtonCaptions(bool value) {
    HoldWhileLoading(psCaptions);
    if (StoreChanged(showButtonCaptions_, value)) ChangeButtonSetting(CM_TOOLBARSHOWCAPTIONCHANGED);
}

// Read from a form, the alignment leaves the size stored: loading places the controls and sizes
// a toolbar that sizes itself.
void TUiToolbar::SetAlign(TAlign align) {
    // With AutoStyle the border side follows the new alignment before the panel realigns.
    if (autoStyle_) AdjustStyle(align);
    // The parent's realignment may resize the toolbar, whose OnResize may free it.
    if (!Survives([&] { TUiCustomPanel::SetAlign(align); })) return;
    // After loading, the toolbar takes a starting size across its docking side: 32 wide when
    // docked left or right, 32 high otherwise.
    if (!autoResize_ || InState(csLoading)) return;
    if (align == alLeft || align == alRight)
        SetWidth(32);
    else
        SetHeight(32);
}

void TUiToolbar::AdjustStyle(TAlign align) {
    // alLeft, alRight and alBottom pick their own side. alTop and every other alignment pick the
    // top side.
    const TSides sides = align == alLeft     ? SideBit(sdLeft)
                         : align == alRight  ? SideBit(sdRight)
                         : align == alBottom ? SideBit(sdBottom)
                                             : SideBit(sdTop);
    // The inner border is cleared. The outer groove is kept only while the divider is shown.
    StoreBorders(fsNone, showDivider_ ? fsGroove : fsNone, sides);
    Invalidate();
}

// Read from a form, the divider leaves the outer border read with it.
void TUiToolbar::SetShowDivider(bool value) {
    // While loading, only the flag is kept, so the borders read from the form stay as read.
    showDivider_ = value;
    if (InState(csLoading)) return;
    StoreBorders(BorderInner(), value ? fsGroove : fsNone, BorderSides());
    Invalidate();
}

void TUiToolbar::SetBorderInner(TFrameStyleEx value) {
    if (value == BorderInner()) return;
    TUiCustomPanel::SetBorderInner(value);
    // A border set by hand turns AutoStyle off. From then on alignment no longer restyles the
    // borders, and the published borders are stored.
    autoStyle_ = false;
}

void TUiToolbar::SetBorderOuter(TFrameStyleEx value) {
    if (value == BorderOuter()) return;
    TUiCustomPanel::SetBorderOuter(value);
    autoStyle_ = false;
}

void TUiToolbar::SetBorderSides(TSides value) {
    if (value == BorderSides()) return;
    TUiCustomPanel::SetBorderSides(value);
    autoStyle_ = false;
}

void TUiToolbar::DefineProperties(TFiler* filer) {
    TUiCustomPanel::DefineProperties(filer);
    // The ordered control names are written only when the list holds any.
    filer->DefineProperty(
        "ToolbarControls", [this](TReader* reader) { ToolbarControls()->ReadControls(reader); },
        [this](TWriter* writer) { ToolbarControls()->WriteControls(writer); },
        ToolbarControls()->Count() > 0);
}

void TUiToolbar::Loaded() {
    // Set while the base Loaded runs so that AlignControls neither lists children nor places them
    // before the stored order is resolved. It is cleared again on an exception.
    awaitingControls_ = true;
    try {
        TUiCustomPanel::Loaded();
    } catch (...) {
        awaitingControls_ = false;
        throw;
    }
    awaitingControls_ = false;
    bool alive = true;
    // Settle hands the option kept by SetTextOptions during loading to SettleTextOptions. alive
    // turns false when applying it freed the toolbar.
    pendingTextOptions_.Settle(
        [&](TUiToolbarTextOptions options) { alive = SettleTextOptions(options); });
    if (!alive) return;
    // Cleared so that held settings affect only this load.
    heldSettings_ = 0;
    ToolbarControls()->ControlsAreLoaded(Owner());
    for (int i = 0; i < controlList_->Count(); ++i)
        if (TControl* control = controlList_->Get(i)->Control) Adopt(control);
    if (!Survives([this] { PositionControls(); })) return;
    // The borders are restyled for the loaded alignment once layout is done.
    if (autoStyle_) AdjustStyle(Align());
}

void TUiToolbar::ChangeScale(int multiplier, int divider) {
    if (!Survives([&] { TUiCustomPanel::ChangeScale(multiplier, divider); })) return;
    // The row height scales with the form, rounded by MulDiv: 25 at 144/96 becomes 38.
    SetRowHeight(MulDiv(rowHeight_, multiplier, divider));
}

TPoint TUiToolbar::InvalidateMarginSize() {
    // A single horizontal row that shows the chevron reports its own margin instead of the
    // panel's.
    if (orientation_ == orHorizontal && !wrapControls_ && chevronShown_) return TPoint(15, 1);
    return TUiCustomPanel::InvalidateMarginSize();
}

void TUiToolbar::SetVisualStyle(TUiVisualStyle style) {
    if (style == VisualStyle()) return;
    TUiCustomPanel::SetVisualStyle(style);
    // Buttons are told of the style change so that they can redraw to match.
    NotifyChildren(CM_TOOLBARVISUALSTYLECHANGED);
}

void TUiToolbar::SetGradientColorStyle(TUiGradientColorStyle style) {
    if (style == GradientColorStyle()) return;
    TUiCustomPanel::SetGradientColorStyle(style);
    NotifyChildren(CM_TOOLBARVISUALSTYLECHANGED);
}

void TUiToolbar::SetMargin(int value) {
    // Each layout setting lays the controls out again only when its value changes.
    if (StoreChanged(margin_, value)) PositionControls();
}

void TUiToolbar::SetTopMargin(int value) {
    if (StoreChanged(topMargin_, value)) PositionControls();
}

void TUiToolbar::SetRowHeight(int height) {
    // Recorded while loading, so that a stored text option does not overwrite the row height that
    // was read.
    HoldWhileLoading(psRowHeight);
    if (StoreChanged(rowHeight_, height)) PositionControls();
}

void TUiToolbar::SetWrapControls(bool value) {
    if (StoreChanged(wrapControls_, value)) PositionControls();
}

void TUiToolbar::SetOrientation(TOrientation orientation) {
    if (!StoreChanged(orientation_, orientation)) return;
    // A turned spacer realigns the toolbar, whose OnResize may free it.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* spacer = dynamic_cast<TUiSpacer*>(Controls(i)))
            if (!Survives([&] { spacer->SetOrientation(orientation); })) return;
    PositionControls();
}

// Inside a control whose class name is TPageScroller or TToolbar, auto resize is forced off
// whatever is asked. This is tested by class name only.
void TUiToolbar::CheckAutoResize(bool& value) {
    if (!Parent()) return;
    const AnsiString parentClass = Parent()->ClassName();
    if (parentClass == "TPageScroller" || parentClass == "TToolbar") value = false;
}

void TUiToolbar::SetAutoResize(bool value) {
    CheckAutoResize(value);
    if (StoreChanged(autoResize_, value)) PositionControls();
}

void TUiToolbar::SetParent(TWinControl* parent) {
    if (!Survives([&] { TUiCustomPanel::SetParent(parent); })) return;
    // Moving to a new parent checks again whether auto resize may stay on.
    bool value = autoResize_;
    CheckAutoResize(value);
    if (StoreChanged(autoResize_, value)) PositionControls();
}

// Repaints also when given the list it has.
void TUiToolbar::SetImages(TCustomImageList* images) {
    // RelinkImageList moves the change link from the old list to the new one.
    RelinkImageList(this, images_, images, imageChangeLink_);
    Invalidate();
}

void TUiToolbar::SetRegIniFile(TUiRegIniFile* store) {
    regIniFile_ = store;
    if (store) store->FreeNotification(this);
}

void TUiToolbar::Notification(TComponent* component, TOperation operation) {
    TUiCustomPanel::Notification(component, operation);
    if (operation != opRemove) return;
    // The freed component is cleared from whichever reference held it.
    if (component == images_) SetImages(nullptr);
    if (component == regIniFile_) regIniFile_ = nullptr;
    if (component == chevron_) chevron_ = nullptr;
    auto* control = dynamic_cast<TControl*>(component);
    // A freed listed control leaves the list and the layout closes the gap. This is skipped while
    // the toolbar itself is being destroyed.
    if (control && control != this && controlList_ && !InState(csDestroying) &&
        controlList_->RemoveControl(control) >= 0)
        PositionControls();
}

// The class library shows or hides the window once the visibility notice has gone round: the
// event waits for that, so that its handler finds the toolbar showing as its Visible says.
void TUiToolbar::VisibleChanged() {
    TUiCustomPanel::VisibleChanged();
    if (OnVisibleChanged) OnVisibleChanged(this);
}

void TUiToolbar::Dispatch(TMessage& message) {
    TUiCustomPanel::Dispatch(message);
    // A new reading order places the controls from the other end.
    if (message.Msg == CM_BIDIMODECHANGED) PositionControls();
}

// Read from a form, the option waits for the end of loading: the button settings and row height
// read with it stay, and it gives those the form did not hold.
void TUiToolbar::SetTextOptions(TUiToolbarTextOptions options) {
    // While loading, the option is only kept; Loaded applies it once all the other properties have
    // been read.
    if (InState(csLoading)) return pendingTextOptions_.Keep(options);
    if (options == textOptions_) return;
    // applyingTextOptions_ is set while the preset is applied, so ChangeButtonSetting does not
    // turn the option back into ttoCustom.
    const TLifeline::TFlagGuard applying(Lifeline(), applyingTextOptions_);
    textOptions_ = options;
    if (options == ttoCustom) return;
    const TTextOptionPreset preset = PresetOf(options);
    // The layout is set first. Size and captions follow only when that step did not free the
    // toolbar.
    if (Survives([&] { SetButtonLayout(preset.layout); }))
        UpdateButtonSize(preset.width, preset.height, preset.captions);
}

// Returns false when a step freed the toolbar.
bool TUiToolbar::SettleTextOptions(TUiToolbarTextOptions options) {
    textOptions_ = options;
    if (options == ttoCustom) return true;
    const TTextOptionPreset preset = PresetOf(options);
    const TLifeline::TFlagGuard applying(Lifeline(), applyingTextOptions_);
    // A setting read from the form counts as done without being set. Otherwise the setter runs and
    // the result reports whether the toolbar survived it.
    const auto give = [this](TPresetSetting setting, const std::function<void()>& set) {
        return (heldSettings_ >> setting) & 1 || Survives(set);
    };
    // The && chain stops at the first step that freed the toolbar.
    return give(psLayout, [&] { SetButtonLayout(preset.layout); }) &&
           give(psCaptions, [&] { SetShowButtonCaptions(preset.captions); }) &&
           give(psWidth, [&] { SetButtonWidth(preset.width); }) &&
           give(psHeight, [&] { SetButtonHeight(preset.height); }) &&
           give(psRowHeight, [&] {
               // The row height follows the buttons across the rows: ttoShowTextLabels gives 40 on
               // a horizontal toolbar and 60 on a vertical one.
               SetRowHeight(orientation_ == orHorizontal ? preset.height : preset.width);
           });
}

// Every step may resize the toolbar, whose OnResize may free it.
void TUiToolbar::UpdateButtonSize(int width, int height, bool captions) {
    if (!Survives([&] { SetShowButtonCaptions(captions); }) ||
        !Survives([&] { SetButtonWidth(width); }) || !Survives([&] { SetButtonHeight(height); }))
        return;
    // The older speed buttons do not answer the toolbar's messages: they are set here.
    for (int i = 0; i < ControlCount(); ++i) {
        auto* button = dynamic_cast<TUiToolbarButton*>(Controls(i));
        if (!button) continue;
        if (!Survives([&] { button->SetBounds(button->Left(), button->Top(), width, height); }))
            return;
        button->SetShowCaption(captions);
        // Glyphs go above captions only on tall buttons. ttoShowTextLabels (height 40) gets
        // blGlyphTop, ttoSelectiveTextOnRight (height 25) gets blGlyphLeft.
        button->SetLayout(captions && height > 30 ? blGlyphTop : blGlyphLeft);
    }
    // Row height is taken from the button height when horizontal and from the button width when
    // vertical, the same rule SettleTextOptions uses.
    SetRowHeight(orientation_ == orHorizontal ? height : width);
}

bool TUiToolbar::IsPlaceable(TControl* control) const {
    // Controls being destroyed are skipped. Hidden controls are skipped too, except at design
    // time, where they keep their places.
    return control && !control->InState(csDestroying) &&
           (control->Visible() || InState(csDesigning));
}

void TUiToolbar::Adopt(TControl* control) {
    // Adopted controls report their freeing to Notification, which takes them out of the list.
    control->FreeNotification(this);
    if (auto* button = dynamic_cast<TUiToolButton*>(control)) button->PickupToolbarStyles();
}

void TUiToolbar::AppendNewChildren() {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // The chevron and children that are already listed are passed over.
        if (child == chevron_ || ToolbarControls()->IndexOf(child) >= 0) continue;
        controlList_->AddControl(child);
        Adopt(child);
    }
}

// The class library's align pass names no control that asked for it, so every child not yet
// listed is taken in: a child placed on the toolbar in code joins the list at the next pass.
void TUiToolbar::AlignControls(TControl*, TRect&) {
    // Skipped while loading and during the base Loaded; Loaded lays the controls out itself
    // afterwards.
    if (!InState(csLoading) && !awaitingControls_) {
        AppendNewChildren();
        if (!Survives([this] { PositionControls(); })) return;
    }
    // The chevron is placed on every pass, after the controls.
    PlaceChevron();
}

// Every row has the same height here. The row number is not used.
int TUiToolbar::CalculateRowHeight(int) { return rowHeight_; }

void TUiToolbar::PositionControl(int index, int row, int& pos) {
    // Entries whose control is missing or being destroyed do not move pos, so they take no room.
    TControl* control = controlList_->Get(index)->Control;
    if (!control || control->InState(csDestroying)) return;
    if (orientation_ == orHorizontal) {
        // The control is centred in its row. Row 2 with row height 25, top margin 2 and a control
        // 22 high gives 25 + 2 + 12 - 11 = 28.
        const int top = (row - 1) * currentRowHeight_ + topMargin_ + rowHeight_ / 2 -
                        control->Height() / 2;
        // In right-to-left reading, pos counts from the right edge: on a toolbar 200 wide, pos 4
        // and a control 23 wide give left 173.
        const int left = UseRightToLeftReading() ? Width() - control->Width() - pos : pos;
        control->SetBounds(left, top, control->Width(), control->Height());
        pos += control->Width();
    } else {
        // In columns the cross offset starts at margin_ instead of topMargin_.
        const int left = (row - 1) * currentRowHeight_ + margin_ + rowHeight_ / 2 -
                         control->Width() / 2;
        control->SetBounds(left, pos, control->Width(), control->Height());
        pos += control->Height();
    }
}

void TUiToolbar::PositionControls() {
    // positioning_ keeps the SetBounds calls made below, which set off align passes, from starting
    // a nested layout.
    if (positioning_ || InState(csLoading) || InState(csDestroying)) return;
    // Sizing itself runs OnResize, which may free the toolbar: it is then left alone.
    const TLifeline::TWatch watch = Watch();
    // Align is enabled again and the flag cleared on every exit, including exceptions. This is
    // skipped once the watch shows the toolbar was freed.
    const auto finish = [&] {
        if (watch.Ended()) return;
        positioning_ = false;
        EnableAlign();
    };
    positioning_ = true;
    DisableAlign();
    try {
        if (orientation_ == orHorizontal)
            PlaceHorizontally();
        else
            PlaceVertically();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TUiToolbar::PlaceHorizontally() {
    const int count = ListedCount();
    // Without wrapping, the chevron is shown when the last listed control's right edge, as it
    // stands, passes Width - margin_.
    if (!wrapControls_ && count > 0) {
        TControl* last = controlList_->Get(count - 1)->Control;
        SetShowToolbarPopupButton(last && last->Left() + last->Width() > Width() - margin_);
    } else if (chevronShown_) {
        // A toolbar that wraps, or lists no control, has nothing past its edge: a chevron left
        // from before would cover its last control and offer an empty drop-down.
        SetShowToolbarPopupButton(false);
    }
    // Rows count from 1. widest is the farthest right edge reached, and it already includes the
    // leading margin.
    int pos = margin_, row = 1, widest = 0;
    currentRowHeight_ = CalculateRowHeight(1);
    bool first = true;
    for (int i = 0; i < count; ++i) {
        TControl* control = controlList_->Get(i)->Control;
        if (!IsPlaceable(control)) continue;
        // The first placed control never wraps, so no row is left empty. With Width 100 and margin
        // 4, pos 80 and a control 23 wide give 103 > 96, so the control starts row 2.
        if (!first && wrapControls_ && pos + control->Width() > Width() - margin_) {
            pos = margin_;
            ++row;
            currentRowHeight_ = CalculateRowHeight(row);
        }
        first = false;
        PositionControl(i, row, pos);
        if (pos > widest) widest = pos;
    }
    if (!autoResize_) return;
    if (Align() == alLeft || Align() == alRight) {
        // Docked to a side, the width becomes margin + widest, which adds a trailing margin.
        // widest stays 0 when nothing was placed, and the size is then left alone.
        if (widest > 0) ResizeToContents(margin_ + widest, Height());
    } else if (Align() == alNone || Align() == alTop || Align() == alBottom) {
        // Across the top or bottom, the height fits the rows: 2 rows of 25 with top margin 2 give
        // 54.
        ResizeToContents(Width(), rowHeight_ * row + 2 * topMargin_);
    }
}

// The toolbar lays itself out (and sizes itself) while it constructs, before its list is made.
int TUiToolbar::ListedCount() const { return controlList_ ? controlList_->Count() : 0; }

void TUiToolbar::PlaceVertically() {
    // A vertical toolbar never shows the chevron.
    if (chevronShown_) SetShowToolbarPopupButton(false);
    int pos = margin_, column = 1, tallest = 0;
    currentRowHeight_ = CalculateRowHeight(1);
    bool first = true;
    for (int i = 0; i < ListedCount(); ++i) {
        TControl* control = controlList_->Get(i)->Control;
        if (!IsPlaceable(control)) continue;
        // Wrapping starts a new column when the next control would pass Height - margin_, except
        // for the first control placed.
        if (!first && wrapControls_ && pos + control->Height() > Height() - margin_) {
            pos = margin_;
            ++column;
            currentRowHeight_ = CalculateRowHeight(column);
        }
        first = false;
        PositionControl(i, column, pos);
        if (pos > tallest) tallest = pos;
    }
    if (!autoResize_) return;
    if (Align() == alLeft || Align() == alRight) {
        // Docked to a side, the width fits the columns: 2 columns of 25 with top margin 2 give 54.
        ResizeToContents(rowHeight_ * column + topMargin_ + 2, Height());
    } else if (Align() == alNone || Align() == alTop || Align() == alBottom) {
        if (tallest > 0) ResizeToContents(Width(), margin_ + tallest);
    }
}

// Setting the size and telling the parent are taken as part of a size change, like the repaint:
// a layout that keeps the size has nothing for the parent to realign.
void TUiToolbar::ResizeToContents(int width, int height) {
    // An unchanged size returns before the repaint and before the parent is told.
    if (width == Width() && height == Height()) return;
    Invalidate();
    if (!Survives([&] { SetBounds(Left(), Top(), width, height); })) return;
    TWinControl* parent = Parent();
    if (!parent || !parent->HandleAllocated() || !parent->Visible()) return;
    HWND window = parent->WindowHandle();
    // WM_SIZE is posted with the parent's current show state and size, so the parent realigns
    // later with the same arguments it would get from a real resize.
    const WPARAM type = IsZoomed(window) ? SIZE_MAXIMIZED : IsIconic(window) ? SIZE_MINIMIZED
                                                                              : SIZE_RESTORED;
    PostMessageA(window, WM_SIZE, type, MAKELPARAM(parent->Width(), parent->Height()));
}

void TUiToolbar::SetShowToolbarPopupButton(bool show) {
    // The chevron is made on first need as a hidden child, so it does not show before its frame
    // colour is set.
    if (show && !chevron_) {
        chevron_ = new TUiToolbarPopupButton(this);
        chevron_->SetParent(this);
        chevron_->SetVisible(false);
        chevron_->SetFrameColor(AdjustedFlatColor());
    }
    chevronShown_ = show;
    if (chevron_) chevron_->SetVisible(show);
    Invalidate();
}

void TUiToolbar::PlaceChevron() {
    if (!chevron_ || !chevronShown_ || orientation_ != orHorizontal || wrapControls_ ||
        InState(csLoading))
        return;
    // Fills the right edge, ChevronWidth wide and the toolbar's full height, over whatever control
    // lies there.
    chevron_->SetBounds(Width() - ChevronWidth, 0, ChevronWidth, Height());
}

void TUiToolbar::SetBackground(TBitmap* bitmap) { background_->Assign(bitmap); }

void TUiToolbar::SetCustomizeCaptions(TUiCustomizeCaptions* captions) {
    customizeCaptions_->Assign(captions);
}

// An empty bitmap draws nothing.
void TUiToolbar::TileBackground() {
    const int w = background_->Width(), h = background_->Height();
    if (w <= 0 || h <= 0) return;
    TRect r = ClientRect();
    FixClientRect(r, true);
    HDC dc = Canvas()->Handle();
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
    // Rounded up, so the last tile overhangs and is clipped: a 100-wide area with 32-wide tiles
    // takes 4 columns.
    const int columns = (r.Width() + w - 1) / w, rows = (r.Height() + h - 1) / h;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            Canvas()->Draw(r.Left + column * w, r.Top + row * h, background_);
    // Restores the clip region saved before the tiling.
    RestoreDC(dc, saved);
}

void TUiToolbar::Paint() {
    // Themed XP style draws the rebar background in place of the panel frame and the tiled bitmap.
    if (VisualStyle() == vsWinXP && ThemeServices()->GetThemesEnabled()) {
        ThemeServices()->DrawElement(Canvas()->Handle(),
                                     TThemeServices::GetElementDetails(trRebarRoot), ClientRect());
    } else {
        TUiCustomPanel::Paint();
        TileBackground();
    }
    // The chevron is repainted after the background, so it shows on top of it.
    if (chevron_ && chevronShown_) chevron_->Invalidate();
}

void TUiToolbar::SaveLayout() {
    // Both saving and restoring need a store; without one they raise ENoRegIniFile.
    if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE));
    // The section is the toolbar's name, with keys Count, TextOptions and Control0, Control1 and
    // so on, in list order.
    const AnsiString section = Name();
    regIniFile_->WriteInteger(section, "TextOptions", textOptions_);
    regIniFile_->WriteInteger(section, "Count", ToolbarControls()->Count());
    for (int i = 0; i < controlList_->Count(); ++i) {
        const TUiToolbarControl* entry = controlList_->Get(i);
        // Hidden controls are written with HiddenPrefix before the name, so restoring can hide
        // them again.
        const bool hidden = entry->Control && !entry->Control->Visible();
        regIniFile_->WriteString(section, "Control" + IntToStr(i),
                                 (hidden ? AnsiString(HiddenPrefix) : AnsiString()) +
                                     entry->ControlName());
    }
}

void TUiToolbar::RestoreLayout() {
    if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE));
    const AnsiString section = Name();
    const int count = regIniFile_->ReadInteger(section, "Count", 0);
    // The order is restored only when the stored count matches the list's current count. Otherwise
    // only the text option is read.
    if (count > 0 && count == ToolbarControls()->Count()) {
        for (int i = 0; i < count; ++i) {
            AnsiString name = regIniFile_->ReadString(section, "Control" + IntToStr(i), "");
            // An empty entry leaves position i with whichever control is there now.
            if (name.IsEmpty()) continue;
            const bool hidden = name.Pos(HiddenPrefix) == 1;
            // The two prefix characters are removed: "##Button1" becomes "Button1".
            if (hidden) name = name.SubString(3, name.Length() - 2);
            // A name no listed control has fails the move: the controls moved before it keep
            // their new places.
            controlList_->Move(controlList_->IndexOfName(name), i);
            // Showing, hiding and placing the controls may resize the toolbar, whose OnResize
            // may free it.
            TControl* control = controlList_->Get(i)->Control;
            if (control && !Survives([&] { control->SetVisible(!hidden); })) return;
        }
        if (!Survives([this] { PositionControls(); })) return;
    }
    // A value no text option has (a damaged store) changes nothing.
    const int options = regIniFile_->ReadInteger(section, "TextOptions", -1);
    // A missing key reads as -1 and is ignored like any value outside the enumeration.
    if (options >= ttoNoTextLabels && options <= ttoCustom)
        SetTextOptions(static_cast<TUiToolbarTextOptions>(options));
}

void TUiToolbar::Customize(bool showTextOptions) {
    FreeAfter<TUiFrmCustomizeToolbar>(
        new TUiFrmCustomizeToolbar(Application), [&](TUiFrmCustomizeToolbar* form) {
            // The form gets the toolbar and its owner before UpdateControls fills it.
            form->SetToolbar(this);
            form->SetToolbarOwner(Owner());
            // Filled first, so that a form without text options is placed at its own height.
            form->UpdateControls(customizeCaptions_, showTextOptions);
            form->Reposition();
            // Shown modally, so the toolbar is changed only while the dialog is open.
            form->ShowModal();
        });
}
