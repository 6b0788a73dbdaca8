/*
 * Provides an owner-drawn combo box whose rows are colours, each row's colour kept in the item's
 * object slot. It also provides TUiColorNames, which holds the row texts, and registers both
 * classes' streamed properties at static initialisation. CreateWnd rebuilds the rows from the
 * names and the show switches each time the window is made: an optional default row, the 16
 * standard colours, the 25 system colours when shown, then an optional custom row last. The names
 * object links back to the box, so renaming an entry rewrites its row and marks the names for
 * storing. A colour set while loading or without a window waits in pendingColor_ until CreateWnd
 * or Loaded settles it. Switching entries maps the selection through whole-table entry numbers so
 * that it keeps its colour.
 */
#include "UiColorComboBox.h"

#include "UiColorPicker.h"
#include "UiComponentLink.h"

namespace {

// StdNames, StdColors and the names' std_ slots run in parallel: index i names StdColors[i] and is
// also the published property name of that slot.
const char* const StdNames[TUiColorNames::StdColorCount] = {
    "Black", "Maroon", "Green",  "Olive", "Navy", "Purple",  "Teal", "Gray",
    "Silver", "Red",   "Lime",   "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
const TColor StdColors[TUiColorNames::StdColorCount] = {
    clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
    clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
// These are the display texts of the system entries, in the order SysColorValue numbers them. The
// names constructor copies them as the starting row texts, while SysPropertyNames below gives the
// property names.
const char* const SysNames[TUiColorNames::SysColorCount] = {
    "ScrollBar",   "Background",     "ActiveCaption", "InactiveCaption",    "Menu",
    "Window",      "WindowFrame",    "MenuText",      "WindowText",         "CaptionText",
    "ActiveBorder", "InactiveBorder", "AppWorkSpace", "Highlight",          "HighlightText",
    "BtnFace",     "BtnShadow",      "GrayText",      "BtnText",            "InactiveCaptionText",
    "BtnHighlight", "3DDkShadow",    "3DLight",       "InfoText",           "InfoBk"};
// The published names of the system entries (an identifier cannot start with a digit).
const char* const SysPropertyNames[TUiColorNames::SysColorCount] = {
    "ScrollBar",   "Background",     "ActiveCaption", "InactiveCaption",    "Menu",
    "Window",      "WindowFrame",    "MenuText",      "WindowText",         "CaptionText",
    "ActiveBorder", "InactiveBorder", "AppWorkSpace", "Highlight",          "HighlightText",
    "BtnFace",     "BtnShadow",      "GrayText",      "BtnText",            "InactiveCaptionText",
    "BtnHighlight", "DkShadow3D",    "Light3D",       "InfoText",           "InfoBk"};

// Returns the digit's value, 0 to 15, or -1 for any other character, which ends the parse in
// HexLow24Bits.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The low 24 bits of a value written in hexadecimal digits only: no sign, no blanks, and any
// number of digits (the bits above are dropped, not saturated).
int HexLow24Bits(const AnsiString& text) {
    unsigned value = 0;
    bool valid = !text.IsEmpty();
    // AnsiString indices start at 1. The loop stops at the first non-digit, and each step shifts
    // in four bits and then masks to 24, so "1ABCDEF0" ends as 0xBCDEF0.
    for (int i = 1; valid && i <= text.Length(); ++i) {
        const int digit = HexDigitValue(text[i]);
        valid = digit >= 0;
        value = ((value << 4) | unsigned(digit)) & 0xFFFFFFu;
    }
    // Empty text fails too, since valid starts false for it.
    if (!valid) throw EConvertError("'" + text + "' is not a valid integer value");
    return int(value);
}

// Marks a system entry by setting the top bit over its table index, so index 13 gives 0x8000000D.
// CreateWnd and EntryColor both build system colours through this, so their values match.
TColor SysColorValue(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }

// The colour travels in the item's object slot as a pointer-sized integer. ObjectColor turns it
// back by taking the low 32 bits, so the pair round-trips any TColor; the slot holds no object.
TObject* ColorObject(TColor color) {
    return reinterpret_cast<TObject*>(static_cast<UINT_PTR>(static_cast<uint32_t>(color)));
}

TColor ObjectColor(TObject* object) {
    return static_cast<TColor>(static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(object)));
}

// Wraps a typed getter and setter as a string property. The lambdas cast the TObject without a
// check, so the property fits only objects of TUiColorNames.
TPropertyInfo NameProperty(const char* name, std::function<AnsiString(TUiColorNames*)> get,
                           std::function<void(TUiColorNames*, const AnsiString&)> set) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkString;
    info.GetText = [get](TObject* o) { return get(static_cast<TUiColorNames*>(o)); };
    info.SetText = [set](TObject* o, const AnsiString& v) { set(static_cast<TUiColorNames*>(o), v); };
    return info;
}

// Runs once during static initialisation; the flag exists only to make the lambda run.
const bool colorNamePropertiesRegistered = [] {
    using N = TUiColorNames;
    const TMetaClass* names = N::StaticClass();
    // Properties follow the table order: Default, the standard names, the system names under their
    // identifier-safe names, then Custom. Each lambda captures its index by value.
    RegisterProperty(names, NameProperty("Default", [](N* n) { return n->Default(); },
                                         [](N* n, const AnsiString& v) { n->SetDefault(v); }));
    for (int i = 0; i < N::StdColorCount; ++i)
        RegisterProperty(names, NameProperty(StdNames[i], [i](N* n) { return n->GetStdColor(i); },
                                             [i](N* n, const AnsiString& v) { n->SetStdColor(i, v); }));
    for (int i = 0; i < N::SysColorCount; ++i)
        RegisterProperty(names,
                         NameProperty(SysPropertyNames[i], [i](N* n) { return n->GetSysColor(i); },
                                      [i](N* n, const AnsiString& v) { n->SetSysColor(i, v); }));
    RegisterProperty(names, NameProperty("Custom", [](N* n) { return n->Custom(); },
                                         [](N* n, const AnsiString& v) { n->SetCustom(v); }));

    using C = TUiColorComboBox;
    const TMetaClass* meta = C::StaticClass();
    // The colours make the items.
    HideProperties(meta, {"Style", "Items", "ItemIndex", "Text", "Sorted", "AllowEdit",
                          "AutoComplete", "KeepSearchCase", "CharCase", "MaxLength", "ImeMode",
                          "ImeName"});
    // ColorNames is streamed only when ColorNamesChanged is true, which only Rename sets. Names
    // filled from the tables leave it false, so an untouched box stores no names.
    TPropertyInfo colorNames = SubObjectProperty<C>("ColorNames", &C::ColorNames);
    colorNames.IsStored = [](TObject* o) { return static_cast<C*>(o)->ColorNamesChanged(); };
    RegisterProperty(meta, colorNames);
    // The clBlack defaults match the fields' initial values in the class.
    RegisterColors<C>(meta, {{"CustomColor", &C::CustomColor, &C::SetCustomColor, clBlack},
                             {"DefaultColor", &C::DefaultColor, &C::SetDefaultColor, clBlack}});
    RegisterFlags<C>(meta,
                     {{"ShowColorNames", &C::ShowColorNames, &C::SetShowColorNames, true},
                      {"ShowCustomColor", &C::ShowCustomColor, &C::SetShowCustomColor, true},
                      {"ShowDefaultColor", &C::ShowDefaultColor, &C::SetShowDefaultColor, true},
                      {"ShowSysColors", &C::ShowSysColors, &C::SetShowSysColors, true}});
    RegisterProperty(meta, ColorDlgOptionsProperty<C>());
    RegisterProperty(meta, SubObjectProperty<C>("CustomColors", &C::CustomColors));
    RegisterProperty(meta, ComponentProperty<C, TUiRegIniFile>("RegIniFile", &C::RegIniFile,
                                                               &C::SetRegIniFile));
    RegisterProperty(meta, OrdinalProperty<C>("SelectedColor", pkColor, &C::SelectedColor,
                                              &C::SetSelectedColor));
    RegisterClass(TUiColorComboBox::StaticClass());
    return true;
}();

}  // namespace

// combo_ is still null here, so these assignments reach no rows and mark nothing changed.
TUiColorNames::TUiColorNames() : default_("Default"), custom_("Custom") {
    for (int i = 0; i < StdColorCount; ++i) std_[i] = StdNames[i];
    for (int i = 0; i < SysColorCount; ++i) sys_[i] = SysNames[i];
}

// A hidden entry's new name marks the names changed too: otherwise the form would not store it
// and the name would be lost by the time the entry is shown again.
void TUiColorNames::Rename(bool shown, int index, const AnsiString& value) {
    // Unlinked names change only their stored text. When linked, the row is rewritten only if
    // shown, but the names are marked changed either way.
    if (!combo_) return;
    if (shown) combo_->ReplaceItemText(index, value);
    combo_->namesChanged_ = true;
}

void TUiColorNames::SetDefault(const AnsiString& value) {
    default_ = value;
    // The default row is always item 0 when it is shown.
    Rename(showDefaultColor_, 0, value);
}

const AnsiString& TUiColorNames::GetStdColor(int index) const {
    CheckListIndex(index, StdColorCount);
    return std_[index];
}

void TUiColorNames::SetStdColor(int index, const AnsiString& value) {
    CheckListIndex(index, StdColorCount);
    std_[index] = value;
    // Standard rows follow the default row: standard index 0 ("Black") is item 1 with the default
    // shown and item 0 without.
    Rename(true, index + (showDefaultColor_ ? 1 : 0), value);
}

const AnsiString& TUiColorNames::GetSysColor(int index) const {
    CheckListIndex(index, SysColorCount);
    return sys_[index];
}

void TUiColorNames::SetSysColor(int index, const AnsiString& value) {
    CheckListIndex(index, SysColorCount);
    sys_[index] = value;
    // System rows come after the default row and all 16 standard rows, so system index 0 is item
    // 17 with the default shown and item 16 without.
    Rename(showSysColors_, index + StdColorCount + (showDefaultColor_ ? 1 : 0), value);
}

void TUiColorNames::SetCustom(const AnsiString& value) {
    custom_ = value;
    // Custom is always the last item. With no rows the index is -1, which ReplaceItemText ignores,
    // and only the changed flag is set.
    if (combo_) Rename(showCustomColor_, combo_->Items()->Count() - 1, value);
}

void TUiColorNames::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TUiColorNames*>(source);
    // A source of another kind goes to the base Assign.
    if (!other) return TPersistent::Assign(source);
    // The default, system and custom names are copied only when shown, so hidden ones keep their
    // own names; the standard names are always copied. Going through the setters renames the rows
    // and marks the names changed when linked.
    if (showDefaultColor_) SetDefault(other->default_);
    for (int i = 0; i < StdColorCount; ++i) SetStdColor(i, other->std_[i]);
    if (showSysColors_)
        for (int i = 0; i < SysColorCount; ++i) SetSysColor(i, other->sys_[i]);
    if (showCustomColor_) SetCustom(other->custom_);
}

TUiColorComboBox::TUiColorComboBox(TComponent* owner)
    : TUiCustomComboBox(owner), colorNames_(new TUiColorNames), customColors_(new TStringList) {
    // Fixed owner-drawn rows make every row come through DrawItem.
    SetStyle(csOwnerDrawFixed);
    colorNames_->combo_ = this;
}

void TUiColorComboBox::AfterConstruction() {
    TUiCustomComboBox::AfterConstruction();
    // The table texts are no change of the names: they are filled in while unlinked.
    colorNames_->combo_ = nullptr;
    // InitColorNames is virtual; unlinking around it keeps an override that uses the setters from
    // marking the names changed or rewriting rows.
    InitColorNames();
    colorNames_->combo_ = this;
}

TUiColorNames* TUiColorComboBox::ColorNames() {
    FinishConstruction();
    return colorNames_;
}

void TUiColorComboBox::BeforeDestruction() {
    // The ini-file link is dropped before the base teardown runs.
    SetRegIniFile(nullptr);
    TUiCustomComboBox::BeforeDestruction();
    // Both owned objects are freed after the base teardown, and the pointers are cleared.
    delete colorNames_;
    colorNames_ = nullptr;
    delete customColors_;
    customColors_ = nullptr;
}

void TUiColorComboBox::InitColorNames() {
    // A fresh names object holds the table texts. Copying its fields resets every name without
    // touching the show flags or the link, and without calling Rename.
    TUiColorNames fresh;
    colorNames_->default_ = fresh.default_;
    for (int i = 0; i < TUiColorNames::StdColorCount; ++i) colorNames_->std_[i] = fresh.std_[i];
    for (int i = 0; i < TUiColorNames::SysColorCount; ++i) colorNames_->sys_[i] = fresh.sys_[i];
    colorNames_->custom_ = fresh.custom_;
}

void TUiColorComboBox::ReplaceItemText(int index, const AnsiString& text) {
    // Out-of-range indices are ignored, as when no rows are built yet.
    if (index < 0 || index >= Items()->Count()) return;
    // Deleting the row can move or clear the selection, so the index is read first and restored
    // afterwards. The row's object, its colour, is carried over to the new row.
    const int selected = ItemIndex();
    TObject* object = Items()->Objects(index);
    Items()->Delete(index);
    Items()->InsertObject(index, text, object);
    SetItemIndex(selected);
}

void TUiColorComboBox::AddColor(const AnsiString& text, TColor color) {
    Items()->AddObject(text, ColorObject(color));
}

void TUiColorComboBox::CreateWnd() {
    FinishConstruction();
    TUiCustomComboBox::CreateWnd();
    Items()->BeginUpdate();
    // The rows are rebuilt from nothing with each new window, in the order the index mapping
    // elsewhere assumes: default, standard, system, custom.
    Items()->Clear();
    // The rows are named from ColorNames itself, not from the table's texts with the kept
    // names copied over them after: names a form gives before the first window name the rows.
    if (showDefaultColor_) {
        // The default and custom rows are added with a placeholder colour and then get their real
        // one through the setters. The setters need the handle and at least one row, and both
        // exist by now.
        AddColor(colorNames_->default_, clBlack);
        SetDefaultColor(defaultColor_);
    }
    for (int i = 0; i < TUiColorNames::StdColorCount; ++i)
        AddColor(colorNames_->std_[i], StdColors[i]);
    if (showSysColors_)
        for (int i = 0; i < TUiColorNames::SysColorCount; ++i)
            AddColor(colorNames_->sys_[i], SysColorValue(i));
    if (showCustomColor_) {
        AddColor(colorNames_->custom_, clBlack);
        SetCustomColor(customColor_);
    }
    Items()->EndUpdate();
    // A pending colour wins unless the form is still loading, in which case Loaded settles it.
    // Otherwise the row kept by DestroyWnd comes back, clamped to the last row: a kept index of 42
    // with the system colours hidden (18 rows) becomes 17.
    if (pendingColor_.Pending() && !InState(csLoading))
        pendingColor_.Settle([this](TColor color) { SelectColor(color); });
    else
        SetItemIndex(Min(keptIndex_, Items()->Count() - 1));
}

void TUiColorComboBox::DestroyWnd() {
    // The selection is kept by row number across the window's rebuild.
    keptIndex_ = ItemIndex();
    TUiCustomComboBox::DestroyWnd();
}

void TUiColorComboBox::Loaded() {
    TUiCustomComboBox::Loaded();
    // Without a window the colour keeps waiting for CreateWnd.
    if (HandleAllocated()) pendingColor_.Settle([this](TColor color) { SelectColor(color); });
    // A loaded box with nothing pending and nothing selected starts on row 0.
    if (!pendingColor_.Pending() && ItemIndex() < 0) SetItemIndex(0);
}

void TUiColorComboBox::Notification(TComponent* component, TOperation operation) {
    TUiCustomComboBox::Notification(component, operation);
    // Forgets the ini file when it is freed, so later load or save calls raise ENoRegIniFile.
    if (operation == opRemove && component == regIniFile_) regIniFile_ = nullptr;
}

void TUiColorComboBox::SetRegIniFile(TUiRegIniFile* value) {
    StoreComponentLink(this, regIniFile_, value);
}

TColor TUiColorComboBox::GetColorFromItem(int index) {
    // Reads the colour back from the row's object slot; the index is not checked here.
    return ObjectColor(Items()->Objects(index));
}

TColor TUiColorComboBox::GetSelectedColor() {
    // A waiting colour is reported as if it were selected. With no row selected, the default
    // colour is returned.
    if (pendingColor_.Pending()) return pendingColor_.Value();
    const int index = ItemIndex();
    return index < 0 ? defaultColor_ : GetColorFromItem(index);
}

void TUiColorComboBox::SetSelectedColor(TColor value) {
    // The list is built with the window, from entries that a form may read after the colour:
    // until then the colour waits, but the change is told at once.
    if (InState(csLoading) || !HandleAllocated())
        pendingColor_.Keep(value);
    else
        SelectColor(value);
    // Change fires on every call, even when the colour waits or equals the current one.
    Change();
}

void TUiColorComboBox::SelectColor(TColor value) {
    int index = 0;
    while (index < Items()->Count() && GetColorFromItem(index) != value) ++index;
    if (index == Items()->Count()) {
        // Only a custom entry can take a colour the list lacks.
        SetCustomColor(value);
        index = showCustomColor_ ? Items()->Count() - 1 : -1;
    }
    SetItemIndex(index);
}

void TUiColorComboBox::SetDefaultColor(TColor value) {
    defaultColor_ = value;
    // The field always takes the value. Row 0 is updated only when it is the default row and the
    // rows exist; otherwise CreateWnd applies the colour later.
    if (!showDefaultColor_ || !HandleAllocated() || Items()->Count() == 0) return;
    Items()->PutObject(0, ColorObject(value));
    Invalidate();
}

void TUiColorComboBox::SetCustomColor(TColor value) {
    // A value of -1 is stored as 0. The last row is updated only when it is the custom row and the
    // rows exist.
    customColor_ = value == -1 ? 0 : value;
    if (!showCustomColor_ || !HandleAllocated() || Items()->Count() == 0) return;
    Items()->PutObject(Items()->Count() - 1, ColorObject(customColor_));
    Invalidate();
}

void TUiColorComboBox::SetCustomColors(TStrings* value) {
    // Assign copies the strings. FixupCustomColors then rewrites the values and raises
    // EConvertError at the first one that is not hexadecimal, leaving the lines before it
    // rewritten.
    customColors_->Assign(value);
    FixupCustomColors();
}

void TUiColorComboBox::SetShowColorNames(bool value) {
    if (StoreChanged(showColorNames_, value)) Invalidate();
}

void TUiColorComboBox::SetShowCustomColor(bool value) {
    // SwitchEntries sets the box's switch and the names' copy together, so Rename computes rows
    // from the same switches CreateWnd builds with.
    SwitchEntries(showCustomColor_, colorNames_->showCustomColor_, value);
}

void TUiColorComboBox::SetShowDefaultColor(bool value) {
    SwitchEntries(showDefaultColor_, colorNames_->showDefaultColor_, value);
}

void TUiColorComboBox::SetShowSysColors(bool value) {
    SwitchEntries(showSysColors_, colorNames_->showSysColors_, value);
}

// The entries move when one of them is switched: the kept item index would select another
// colour without a word. The selection follows its entry instead, or, when that entry goes, its
// colour as SelectedColor would find it; only a colour the new list cannot show is a change.
void TUiColorComboBox::SwitchEntries(bool& shown, bool& namesShown, bool value) {
    // window means a live list whose selection is real rather than waiting. Without it, the row
    // kept by DestroyWnd stands for the selection.
    if (shown == value) return;
    const bool window = HandleAllocated() && !pendingColor_.Pending();
    const TColor before = window ? GetSelectedColor() : clNone;
    const int entry = EntryOfIndex(window ? ItemIndex() : keptIndex_);
    // The switches change before IndexForEntry because IndexOfEntry reads them; IndexForEntry may
    // also set the custom colour, which the rebuilt window then shows. Example: with the default
    // shown, system row 20 selected and the system colours switched off, no shown entry has that
    // colour, so it becomes the custom colour and the index is 17.
    shown = namesShown = value;
    const int index = IndexForEntry(entry);
    RecreateWnd();
    // A colour still waiting is settled by CreateWnd, so the entry mapping is skipped.
    if (pendingColor_.Pending()) return;
    if (!HandleAllocated()) {
        keptIndex_ = index;
        return;
    }
    SetItemIndex(index);
    // Change fires only when the colour differs, as when no shown row can take it and the
    // selection clears to the default colour.
    if (window && GetSelectedColor() != before) Change();
}

// Entries of the whole table: Default 0, the standard colours 1 to 16, the system colours 17 to
// 41, Custom 42.
int TUiColorComboBox::EntryOfIndex(int index) const {
    // Example: with the default and system colours hidden, item 16 gives entry 17, which is pushed
    // past the system entries to 42, Custom. An index past Custom gives -1.
    if (index < 0) return -1;
    int entry = index + (showDefaultColor_ ? 0 : 1);
    if (entry > TUiColorNames::StdColorCount && !showSysColors_)
        entry += TUiColorNames::SysColorCount;
    return entry <= CustomEntry ? entry : -1;
}

int TUiColorComboBox::IndexOfEntry(int entry) const {
    // Example: entry 42 with the default and system colours hidden is item 42 - 1 - 25 = 16.
    const bool system = entry > TUiColorNames::StdColorCount && entry < CustomEntry;
    if ((entry == 0 && !showDefaultColor_) || (system && !showSysColors_) ||
        (entry == CustomEntry && !showCustomColor_))
        return -1;
    int index = entry - (showDefaultColor_ ? 0 : 1);
    if (entry == CustomEntry && !showSysColors_) index -= TUiColorNames::SysColorCount;
    return index;
}

TColor TUiColorComboBox::EntryColor(int entry) const {
    // Entries 1 to 16 are the standard colours, 17 to 41 the system colours counted from 0, and 42
    // the custom colour.
    if (entry == 0) return defaultColor_;
    if (entry <= TUiColorNames::StdColorCount) return StdColors[entry - 1];
    if (entry < CustomEntry) return SysColorValue(entry - 1 - TUiColorNames::StdColorCount);
    return customColor_;
}

int TUiColorComboBox::IndexForEntry(int entry) {
    if (entry < 0) return -1;
    // The fallback scans entries from 0, so a shown default row of the same colour is chosen
    // before a standard row.
    if (IndexOfEntry(entry) >= 0) return IndexOfEntry(entry);
    const TColor color = EntryColor(entry);
    for (int other = 0; other <= CustomEntry; ++other)
        if (IndexOfEntry(other) >= 0 && EntryColor(other) == color) return IndexOfEntry(other);
    // With no custom row the selection clears.
    if (!showCustomColor_) return -1;
    SetCustomColor(color);
    return IndexOfEntry(CustomEntry);
}

void TUiColorComboBox::FixupCustomColors() {
    // Each name=value line keeps its name and gets its value as exactly six lowercase hex digits:
    // "ColorA=abc" becomes "ColorA=000abc" and "ColorA=1234567" becomes "ColorA=234567".
    for (int i = 0; i < customColors_->Count(); ++i) {
        const AnsiString name = customColors_->Names(i);
        const int value = HexLow24Bits(customColors_->ValueFromIndex(i));
        customColors_->Put(i, name + "=" + Format("%.6x", value));
    }
}

void TUiColorComboBox::LoadCustomColors(const AnsiString& section) {
    if (!regIniFile_)
        throw ENoRegIniFile("Cannot load Custom Colors--No TUiRegIniFile component specified");
    // Both kinds of store replace the old colours (a registry section is read by appending).
    customColors_->Clear();
    // Each line read is normalised, so a bad value raises EConvertError with the list already
    // replaced.
    regIniFile_->ReadSectionValues(section, customColors_);
    FixupCustomColors();
}

void TUiColorComboBox::SaveCustomColors(const AnsiString& section) {
    if (!regIniFile_)
        throw ENoRegIniFile("Cannot save Custom Colors--No TUiRegIniFile component specified");
    // Only keys in the list are written; keys already in the section that the list lacks stay
    // there.
    for (int i = 0; i < customColors_->Count(); ++i)
        regIniFile_->WriteString(section, customColors_->Names(i),
                                 customColors_->ValueFromIndex(i));
}

void TUiColorComboBox::DrawOwnerItem(TMessage& message) {
    // With names shown, the row handed to the base drawing starts 24 pixels to the right, and
    // DrawItem puts the swatch in that margin.
    if (showColorNames_) message.DrawItemStruct()->rcItem.left += 24;
    TUiCustomComboBox::DrawOwnerItem(message);
}

void TUiColorComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas* canvas = Canvas();
    const bool selected = state.count(odSelected) != 0;
    canvas->FillRect(rect);
    // Example: a dropped-down row with rect.Left 24 gives swatch.Left 28, and the names branch
    // then makes it span 4 to 20, a 16-pixel swatch left of the text. The edit part
    // (odComboBoxEdit) skips the 2-pixel shift.
    TRect swatch(rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
    if (!state.count(odComboBoxEdit)) {
        swatch.Left += 2;
        swatch.Right += 2;
    }
    if (showColorNames_) {
        swatch.Right = swatch.Left - 8;
        swatch.Left -= 24;
    } else if (IsCustomItem(index)) {
        // Without names the swatch fills the row. The custom row leaves 20 pixels on the right for
        // its dots.
        swatch.Right -= 20;
    }
    const TColor color = GetColorFromItem(index);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Rectangle(swatch);
    const TColor rgb = ColorToRGB(color);
    // Any channel above 128 counts as light and gets grey sides, otherwise black. System colours
    // are resolved through ColorToRGB first.
    const bool light = GetRValue(rgb) > 128 || GetGValue(rgb) > 128 || GetBValue(rgb) > 128;
    DrawSides(canvas, swatch, light ? clGray : clBlack, light ? clGray : clBlack, AllSides);
    const TColor text = selected ? clHighlightText : (Enabled() ? clWindowText : clBtnShadow);
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    canvas->Pen()->SetColor(text);
    // The custom row gets three 2-by-3 dots near its right edge in the text colour, and the brush
    // then goes back to the row background.
    if (IsCustomItem(index)) {
        canvas->Brush()->SetColor(text);
        for (int left : {rect.Right - 16, rect.Right - 12, rect.Right - 8})
            canvas->FillRect(TRect(left, rect.Bottom - 7, left + 2, rect.Bottom - 4));
        canvas->Brush()->SetColor(selected ? clHighlight : Color());
    }
    if (!showColorNames_) return;
    // The name keeps the row's font colour (the control's, or the selection's); grey when disabled.
    if (!Enabled()) canvas->Font()->SetColor(clBtnShadow);
    // The clear brush keeps the name from painting a box over the row. The text is centred
    // vertically by the height of "Yy", and the brush is set solid again afterwards.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(rect.Left + 2, rect.Top + (rect.Height() - canvas->TextHeight("Yy")) / 2,
                    Items()->Get(index));
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiColorComboBox::SetFrameVisible(bool value) {
    // The colour is read before the base call and restored by value afterwards, so the selection
    // follows the colour rather than a row number.
    const TColor selected = GetSelectedColor();
    TUiCustomComboBox::SetFrameVisible(value);
    SetSelectedColor(selected);
}

void TUiColorComboBox::PickCustomColor() {
    // The box owns the dialog, so freeing the box frees the dialog too; the watch tells whether
    // that happened while the dialog ran.
    auto* dialog = new TColorDialog(this);
    const TLifeline::TWatch watch = Watch();
    // The dialog goes on every way out, unless it went with the box (a handler freed it);
    // freeing runs notifications, which may raise, so no destructor does it.
    TryFinally(
        [&] {
            // The dialog starts from the current selection, the stored custom colours and the
            // options.
            dialog->SetColor(GetSelectedColor());
            dialog->CustomColors()->Assign(customColors_);
            dialog->SetOptions(colorDlgOptions_);
            // Cancelling changes nothing. On OK, the dialog's custom colours replace the list and
            // are normalised, and the chosen colour becomes the custom row's colour.
            if (!dialog->Execute()) return;
            customColors_->Assign(dialog->CustomColors());
            FixupCustomColors();
            SetCustomColor(dialog->Color());
        },
        [&] {
            if (!watch.Ended()) TObject::Free(dialog);
        });
}

void TUiColorComboBox::CloseUp() {
    // The base close-up can run handlers that free the box, and then nothing more may touch it.
    if (!Survives([this] { TUiCustomComboBox::CloseUp(); })) return;
    // The dialog opens only when the drop-down closed with a choice and the custom row is
    // selected.
    if (!cancelled_ && showCustomColor_ && ItemIndex() == Items()->Count() - 1) PickCustomColor();
}

void TUiColorComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // cancelled_ records how the last drop-down selection ended, for CloseUp to read.
        if (HIWORD(message.WParam) == CBN_SELENDCANCEL) cancelled_ = true;
        if (HIWORD(message.WParam) == CBN_SELENDOK) cancelled_ = false;
        return TUiCustomComboBox::Dispatch(message);
    case CM_FONTCHANGED:
        TUiCustomComboBox::Dispatch(message);
        // The window is rebuilt after the base handles the font change, and CreateWnd refills the
        // rows.
        return RecreateWnd();
    default:
        TUiCustomComboBox::Dispatch(message);
    }
}
