/*
 * Backs menus with Win32 menu handles. Each TMenuItem takes a command id from a process-wide map
 * at construction and gives it back in BeforeDestruction. That map is how WM_COMMAND,
 * WM_MEASUREITEM and WM_DRAWITEM find the item to click, measure or draw. An item's handle is
 * created lazily by Handle and filled by RebuildHandle from its visible children. A property
 * change rebuilds the parent's handle, because the item's entry lives there. TMenu owns the root
 * item and installs the MenuHooks on its first construction, so windows route menu messages,
 * shortcuts and popups here.
 */
#include "cl_menus.h"

#include <algorithm>
#include <map>

#include "cl_controls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_graphics.h"
#include "cl_imagelist.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Shortcut texts.
struct KeyName {
    uint16_t key;
    const char* name;
};

// Names for the keys that KeyToText does not cover by a range; the first entry with a matching key
// wins.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},   {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"},  {VK_NEXT, "PgDn"},    {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},   {VK_UP, "Up"},        {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},  {VK_DELETE, "Del"},   {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};

struct ModifierName {
    TShortCut bit;
    const char* prefix;
};

// This order fixes the order of prefixes in ShortCutToText: Ctrl+Shift with 'S' is written
// "Shift+Ctrl+S".
constexpr ModifierName kModifierNames[] = {
    {scShift, "Shift+"}, {scCtrl, "Ctrl+"}, {scAlt, "Alt+"}};

// Digits and capital letters are their own character, F1 to F24 become "F1".."F24", and numpad
// keys become "Num 0".."Num 9". An empty answer means the key has no text.
AnsiString KeyToText(uint16_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return AnsiString(static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F24) return "F" + IntToStr(key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return "Num " + IntToStr(key - VK_NUMPAD0);
    for (const KeyName& entry : kKeyNames)
        if (entry.key == key) return entry.name;
    return AnsiString();
}

// Reverses KeyToText by trying every key code from 1 to 255 and comparing case-insensitively, so
// "f5" finds VK_F5. The lowest code with that name wins, and 0 means no key has that name.
uint16_t TextToKey(const AnsiString& text) {
    for (int key = 1; key <= 0xFF; ++key) {
        AnsiString name = KeyToText(static_cast<uint16_t>(key));
        if (!name.IsEmpty() && SameText(name, text)) return static_cast<uint16_t>(key);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Command ids: one pool for every menu item of the process.
std::map<UINT, TMenuItem*>& Commands() {
    // Maps each live item's command id to the item; it is shared by every menu, so an id is unique
    // across the process.
    static std::map<UINT, TMenuItem*> commands;
    return commands;
}

UINT AllocateCommand(TMenuItem* item) {
    static UINT next = 0;
    auto& commands = Commands();
    // Ids cycle through 1..0xEFFF and skip any id still in use. After 0xEFFF the next id is 1, and
    // 0 is never handed out; 0 is what TrackPopupMenu with TPM_RETURNCMD answers when nothing is
    // chosen.
    do next = next % 0xEFFF + 1;
    while (commands.count(next));
    commands[next] = item;
    return next;
}

TOwnerDrawState ToMenuDrawState(UINT itemState) {
    // Each ODS_ bit set in itemState adds its matching owner-draw state.
    static const std::pair<UINT, TOwnerDrawStateItem> kStates[] = {
        {ODS_SELECTED, odSelected}, {ODS_GRAYED, odGrayed},     {ODS_DISABLED, odDisabled},
        {ODS_CHECKED, odChecked},   {ODS_FOCUS, odFocused},     {ODS_DEFAULT, odDefault},
        {ODS_HOTLIGHT, odHotLight}, {ODS_INACTIVE, odInactive}, {ODS_NOACCEL, odNoAccel},
        {ODS_NOFOCUSRECT, odNoFocusRect}, {ODS_COMBOBOXEDIT, odComboBoxEdit}};
    TOwnerDrawState state;
    for (const auto& [flag, item] : kStates)
        if (itemState & flag) state.insert(item);
    return state;
}

bool IsMenuCommand(const TMessage& message) {
    // A menu sends WM_COMMAND with a zero notification code and no control handle; accelerators
    // and controls set one of these.
    return message.Msg == WM_COMMAND && HIWORD(message.WParam) == 0 && message.LParam == 0;
}

// Answers true only when the message was a menu message that found its item, so the caller can
// fall back to its own handling otherwise.
bool DispatchMenuMessage(TWinControl*, TMessage& message) {
    switch (message.Msg) {
    case WM_COMMAND:
        return IsMenuCommand(message) && DispatchMenuCommand(LOWORD(message.WParam));
    case WM_MEASUREITEM:
        return DispatchMenuMeasureItem(*message.MeasureItemStruct());
    case WM_DRAWITEM:
        return DispatchMenuDrawItem(*message.DrawItemStruct());
    default:
        return false;
    }
}

void InstallMenuHooks() {
    // Installing once is enough; later menus find the hooks already set.
    if (MenuHooks.DispatchMessage) return;
    MenuHooks.DispatchMessage = DispatchMenuMessage;
    MenuHooks.Popup = [](TPopupMenu* menu, TControl* control, TPoint screenPos) {
        // A false answer tells the caller the popup did not run, leaving the event to its default
        // handling.
        if (!menu->AutoPopup()) return false;
        menu->SetPopupComponent(control);
        menu->Popup(screenPos.X, screenPos.Y);
        return true;
    };
    MenuHooks.IsShortCut = [](TMainMenu* menu, TMessage& keyMessage) {
        // The key's WPARAM is turned into a shortcut together with the current Shift, Ctrl and Alt
        // state by TMenu::IsShortCut.
        return menu->IsShortCut(keyMessage.WParam);
    };
    MenuHooks.Handle = [](TMainMenu* menu) { return menu->Handle(); };
}

struct MenuWindowSearch {
    HMENU menu;
    HWND window;
};

BOOL CALLBACK FindMenuWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<MenuWindowSearch*>(data);
    // Returning FALSE stops EnumThreadWindows at the first window whose menu is the one searched
    // for.
    if (GetMenu(window) != search->menu) return TRUE;
    search->window = window;
    return FALSE;
}

// A canvas on the screen with the menu font, for measuring.
class MenuMeasureCanvas {
public:
    MenuMeasureCanvas() {
        // The canvas borrows the screen DC and gets the menu font when Screen exists; the
        // destructor takes the handle back before the members go.
        canvas_.SetHandle(dc_);
        canvas_.Font()->Assign(Screen ? Screen->MenuFont() : nullptr);
    }
    ~MenuMeasureCanvas() { canvas_.SetHandle(nullptr); }
    TCanvas* Canvas() { return &canvas_; }

private:
    ScreenDC dc_;
    TCanvas canvas_;
};

// Space on each side of the caption text.
constexpr int kTextMargin = 6;
// Gap between a caption and its right-aligned shortcut text.
constexpr int kShortCutGap = 16;
// Smallest width of the glyph column that holds an image, check or bullet.
constexpr int kGlyphArea = 16;

// The menus' published properties, for the component streams.
const bool menuPropertiesRegistered = [] {
    const TMetaClass* item = TMenuItem::StaticClass();
    RegisterProperty(item, StringProperty<TMenuItem>("Caption", &TMenuItem::Caption,
                                                     &TMenuItem::SetCaption));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("Checked", pkBool, &TMenuItem::Checked,
                                                      &TMenuItem::SetChecked, false));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("Default", pkBool, &TMenuItem::Default,
                                                      &TMenuItem::SetDefault, false));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("Enabled", pkBool, &TMenuItem::Enabled,
                                                      &TMenuItem::SetEnabled, true));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("GroupIndex", pkInteger,
                                                      &TMenuItem::GroupIndex,
                                                      &TMenuItem::SetGroupIndex, 0));
    RegisterProperty(item, StringProperty<TMenuItem>("Hint", &TMenuItem::Hint,
                                                     &TMenuItem::SetHint));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("ImageIndex", pkInteger,
                                                      &TMenuItem::ImageIndex,
                                                      &TMenuItem::SetImageIndex, -1));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("RadioItem", pkBool, &TMenuItem::RadioItem,
                                                      &TMenuItem::SetRadioItem, false));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("ShortCut", pkInteger,
                                                      &TMenuItem::ShortCut,
                                                      &TMenuItem::SetShortCut, scNone));
    RegisterProperty(item, OrdinalProperty<TMenuItem>("Visible", pkBool, &TMenuItem::Visible,
                                                      &TMenuItem::SetVisible, true));
    const TMetaClass* menu = TMenu::StaticClass();
    RegisterProperty(menu, ComponentProperty<TMenu, TCustomImageList>("Images", &TMenu::Images,
                                                                      &TMenu::SetImages));
    RegisterProperty(menu, OrdinalProperty<TMenu>("OwnerDraw", pkBool, &TMenu::OwnerDraw,
                                                  &TMenu::SetOwnerDraw, false));
    const TMetaClass* popup = TPopupMenu::StaticClass();
    RegisterProperty(popup, EnumProperty<TPopupMenu>("Alignment", &TPopupMenu::Alignment,
                                                     &TPopupMenu::SetAlignment,
                                                     {"paLeft", "paRight", "paCenter"}, paLeft));
    RegisterProperty(popup, OrdinalProperty<TPopupMenu>("AutoPopup", pkBool,
                                                        &TPopupMenu::AutoPopup,
                                                        &TPopupMenu::SetAutoPopup, true));
    RegisterProperty(TCustomForm::StaticClass(),
                     ComponentProperty<TCustomForm, TMainMenu>("Menu", &TCustomForm::Menu,
                                                               &TCustomForm::SetMenu));
    return true;
}();

// The items that `root` owns, for the component streams.
void EnumerateOwnedItems(const std::vector<TMenuItem*>& items, const TGetChildProc& proc,
                         TComponent* root) {
    // Walks a copy so that proc may change the list. Only items owned by root are reported, so
    // items with another owner are not streamed with it.
    for (TMenuItem* item : std::vector<TMenuItem*>(items))
        if (item->Owner() == root) proc(item);
}

// The reader's parent while a menu or item reads its own items.
class ReaderParent {
public:
    // Points the reader at `parent` for this object's lifetime and restores the earlier parent on
    // exit, also when reading throws.
    ReaderParent(TReader* reader, TComponent* parent) : reader_(reader), saved_(reader->Parent()) {
        reader->SetParent(parent);
    }
    ~ReaderParent() { reader_->SetParent(saved_); }
    ReaderParent(const ReaderParent&) = delete;
    ReaderParent& operator=(const ReaderParent&) = delete;

private:
    TReader* reader_;
    TComponent* saved_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
TShortCut ShortCut(uint16_t key, const TShiftState& shift) {
    // Only the key's low byte is kept; Shift, Ctrl and Alt are ORed in as flag bits, so Ctrl with
    // 'S' gives 'S' | scCtrl.
    TShortCut result = key & 0xFF;
    if (shift.count(ssShift)) result |= scShift;
    if (shift.count(ssCtrl)) result |= scCtrl;
    if (shift.count(ssAlt)) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift.clear();
    if (shortCut & scShift) shift.insert(ssShift);
    if (shortCut & scCtrl) shift.insert(ssCtrl);
    if (shortCut & scAlt) shift.insert(ssAlt);
}

// A key without a name gives an empty text, and its modifiers are dropped with it.
AnsiString ShortCutToText(TShortCut shortCut) {
    AnsiString key = KeyToText(shortCut & 0xFF);
    if (key.IsEmpty()) return key;
    AnsiString text;
    for (const ModifierName& modifier : kModifierNames)
        if (shortCut & modifier.bit) text += modifier.prefix;
    return text + key;
}

TShortCut TextToShortCut(const AnsiString& text) {
    AnsiString rest = text;
    TShortCut modifiers = 0;
    // Prefixes are stripped repeatedly, in any order and any case, until none match. So
    // "ctrl+shift+F5" gives VK_F5 | scCtrl | scShift.
    for (bool found = true; found;) {
        found = false;
        for (const ModifierName& modifier : kModifierNames) {
            AnsiString prefix = modifier.prefix;
            if (SameText(rest.SubString(1, prefix.Length()), prefix)) {
                modifiers |= modifier.bit;
                rest = rest.SubString(prefix.Length() + 1, rest.Length());
                found = true;
            }
        }
    }
    uint16_t key = TextToKey(rest);
    // An unknown or empty key name gives scNone even when modifiers were read.
    return key ? static_cast<TShortCut>(key | modifiers) : scNone;
}

TShiftState KeyboardShiftState() {
    TShiftState shift;
    // A negative GetKeyState means the key is down.
    if (GetKeyState(VK_SHIFT) < 0) shift.insert(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.insert(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) shift.insert(ssAlt);
    return shift;
}

// Each '&' is dropped and the character after it kept. "Save &As" becomes "Save As", "&&" becomes
// "&", and a lone trailing '&' vanishes.
AnsiString StripHotkey(const AnsiString& text) {
    AnsiString result;
    for (int i = 1; i <= text.Length(); ++i) {
        if (text[i] == '&') {
            if (i == text.Length()) break;
            ++i;
        }
        result += text[i];
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
    command_ = AllocateCommand(this);
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::BeforeDestruction() {
    // The destroying state is set first, so each child's Remove on this item skips rebuilding a
    // handle that is about to go. Each Free takes the child out of items_ through its own
    // BeforeDestruction; that is what lets the loop end.
    IncludeState(csDestroying);
    while (!items_.empty()) items_.back()->Free();
    if (parent_) parent_->Remove(this);
    if (handle_) DestroyMenu(handle_);
    handle_ = nullptr;
    // The id returns to the pool last, after the handle that used it is gone.
    Commands().erase(command_);
    TComponent::BeforeDestruction();
}

void TMenuItem::SetCaption(const AnsiString& caption) {
    if (StoreChanged(caption_, caption)) Changed(true);
}

void TMenuItem::SetChecked(bool checked) {
    if (!StoreChanged(checked_, checked)) return;
    // Checking a radio item unchecks the others of its group under the same parent.
    if (checked && radioItem_) UncheckGroupSiblings();
    Changed(true);
}

// Siblings are changed directly without their own Changed calls. The caller's Changed(true)
// rebuilds the parent's handle, and that rebuild rereads every sibling.
void TMenuItem::UncheckGroupSiblings() {
    if (!parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_)
            sibling->checked_ = false;
}

void TMenuItem::SetRadioItem(bool radioItem) {
    if (!StoreChanged(radioItem_, radioItem)) return;
    // The new flag is stored before siblings are unchecked, so the group check sees it.
    if (checked_ && radioItem_) UncheckGroupSiblings();
    Changed(true);
}

void TMenuItem::SetGroupIndex(uint8_t groupIndex) {
    if (!StoreChanged(groupIndex_, groupIndex)) return;
    // The sibling check uses the new group index, so the item's new group is the one cleared.
    if (checked_ && radioItem_) UncheckGroupSiblings();
    Changed(true);
}

void TMenuItem::SetEnabled(bool enabled) {
    if (StoreChanged(enabled_, enabled)) Changed(true);
}

void TMenuItem::SetVisible(bool visible) {
    if (StoreChanged(visible_, visible)) Changed(true);
}

void TMenuItem::SetDefault(bool isDefault) {
    if (isDefault == default_) return;
    // Clears the flag on every sibling, this item included, so a parent has at most one default
    // item. Without a parent nothing else is cleared.
    if (isDefault && parent_)
        for (TMenuItem* sibling : parent_->items_) sibling->default_ = false;
    default_ = isDefault;
    Changed(true);
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
    if (StoreChanged(shortCut_, shortCut)) Changed(true);
}

void TMenuItem::SetImageIndex(int imageIndex) {
    if (StoreChanged(imageIndex_, imageIndex)) Changed(true);
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range (" + IntToStr(index) + ")");
    return items_[index];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
    // An item can sit under one parent only; moving it needs a Remove first.
    if (item->parent_) throw EMenuError("Menu inserted twice");
    // Construction is finished before the index check, so an item is finished even when its
    // insertion then throws.
    item->FinishConstruction();  // an item handed to a menu is whole
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range (" + IntToStr(index) + ")");
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    // A checked radio item entering a group unchecks the group's other members.
    if (item->checked_ && item->radioItem_) item->UncheckGroupSiblings();
    RebuildHandle();
    // A first child turns this item's own entry into a submenu, so its parent's handle is rebuilt
    // too.
    if (Count() == 1) Changed(true);
}

void TMenuItem::Remove(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) throw EMenuError("Menu item not found");
    items_.erase(it);
    item->parent_ = nullptr;
    // During destruction the handle is not rebuilt; it is destroyed right after.
    if (InState(csDestroying)) return;
    RebuildHandle();
    // With the last child gone, this item's entry in its parent no longer has a submenu.
    if (items_.empty()) Changed(true);
}

// Freeing the item takes it out of items_ through its BeforeDestruction.
void TMenuItem::Delete(int index) { Items(index)->Free(); }

void TMenuItem::Clear() {
    while (!items_.empty()) items_.back()->Free();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

TMenuItem* TMenuItem::Find(const AnsiString& caption) const {
    // Captions compare without '&' and case-insensitively, so "&File" finds "file"; the first
    // match wins.
    AnsiString wanted = StripHotkey(caption);
    for (TMenuItem* item : items_)
        if (SameText(StripHotkey(item->caption_), wanted)) return item;
    return nullptr;
}

int TMenuItem::MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* root = this;
    while (root->parent_) root = root->parent_;
    // The answer is the menu_ of the topmost item, or null when that root belongs to no menu.
    return root->menu_;
}

TComponent* TMenuItem::GetParentComponent() const {
    // Children of a menu's root report the TMenu as parent, so streams never see the hidden root
    // item.
    if (parent_ && parent_->menu_) return parent_->menu_;
    return parent_;
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
    EnumerateOwnedItems(items_, proc, root);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    // A menu parent adds the item to its root item. Parents of any other type are ignored.
    if (auto* menu = dynamic_cast<TMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
}

void TMenuItem::ReadState(TReader* reader) {
    // The item joins the reader's current parent before reading, so items read inside it attach to
    // a parented tree.
    if (!parent_ && reader->Parent()) SetParentComponent(reader->Parent());
    ReaderParent parent(reader, this);
    TComponent::ReadState(reader);
}

TCustomImageList* TMenuItem::GetImageList() const {
    TMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

bool TMenuItem::IsTopLevel() const {
    // Only children of the root of a TMainMenu are top level; those of a popup's root are not.
    return parent_ && parent_->menu_ && dynamic_cast<TMainMenu*>(parent_->menu_);
}

HMENU TMenuItem::Handle() {
    if (!handle_) {
        // Only a menu's root asks the menu for its handle; every other item gets a popup menu,
        // filled at once by RebuildHandle.
        handle_ = (menu_ && !parent_) ? menu_->CreateMenuHandle() : CreatePopupMenu();
        RebuildHandle();
    }
    return handle_;
}

void TMenuItem::SetMenu(TMenu* menu) { menu_ = menu; }

void TMenuItem::RebuildHandle() {
    // Without a handle there is nothing to refill yet; Handle fills it when it is first created.
    if (!handle_ || InState(csDestroying)) return;
    while (GetMenuItemCount(handle_) > 0) RemoveMenu(handle_, 0, MF_BYPOSITION);
    TMenu* menu = GetParentMenu();
    bool ownerDraw = menu && menu->OwnerDraw();
    for (TMenuItem* item : items_)
        if (item->visible_) item->AppendTo(handle_, ownerDraw);
    // The root tells its menu so that a window showing it redraws its menu bar.
    if (menu_ && !parent_) menu_->MenuChanged();
}

void TMenuItem::AppendTo(HMENU menu, bool ownerDraw) {
    AnsiString text = caption_;
    // Windows shows text after a tab right-aligned, which places the shortcut; separators never
    // get one.
    if (shortCut_ != scNone && !IsLine()) text += "\t" + ShortCutToText(shortCut_);
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_SUBMENU;
    info.fType = IsLine() ? MFT_SEPARATOR : 0;
    if (ownerDraw) info.fType |= MFT_OWNERDRAW;
    if (radioItem_) info.fType |= MFT_RADIOCHECK;
    info.fState = (checked_ ? MFS_CHECKED : 0) | (enabled_ ? 0 : MFS_GRAYED) |
                  (default_ ? MFS_DEFAULT : 0);
    info.wID = command_;
    // The command is also the item data, so owner-draw messages, which carry only the data, map
    // back through FindMenuItem.
    info.dwItemData = command_;
    // A child with items gets its own handle here, created on demand.
    info.hSubMenu = items_.empty() ? nullptr : Handle();
    info.dwTypeData = const_cast<char*>(text.c_str());
    // Inserting at the current count appends, keeping the order of items_; Windows copies the
    // string, so the local text may go afterwards.
    InsertMenuItemA(menu, GetMenuItemCount(menu), TRUE, &info);
}

void TMenuItem::Changed(bool rebuildParent) {
    // An item's entry lives in its parent's handle, so the parent is what gets rebuilt.
    if (rebuildParent && parent_) parent_->RebuildHandle();
}

TMenuItem* TMenuItem::FindByShortCut(TShortCut shortCut) {
    // A disabled item hides its whole subtree from shortcuts.
    if (!enabled_) return nullptr;
    for (TMenuItem* item : items_) {
        if (item->shortCut_ == shortCut && item->enabled_) return item;
        // The search goes depth first: each child is tried before its own descendants, then the
        // next child.
        if (TMenuItem* found = item->FindByShortCut(shortCut)) return found;
    }
    return nullptr;
}

// Runs from a copy: the handler may free the item.
void TMenuItem::Click() {
    if (const TNotifyEvent handler = OnClick) handler(this);
}

void TMenuItem::MeasureItem(TCanvas* canvas, int& width, int& height) {
    // The default size is computed first, so an OnMeasureItem handler only adjusts it.
    DefaultMeasureItem(canvas, width, height);
    if (OnMeasureItem) OnMeasureItem(this, canvas, width, height);
}

// Separators are a glyph area wide and half a menu row high. Other items are the caption width
// plus two margins, at least a menu row high. Below the top level they also get a glyph column and
// the shortcut with its gap. For example, caption width 40, no images and shortcut width 30 give
// 40+12+16+16+30 = 114.
void TMenuItem::DefaultMeasureItem(TCanvas* canvas, int& width, int& height) {
    if (IsLine()) {
        width = kGlyphArea;
        height = GetSystemMetrics(SM_CYMENUSIZE) / 2;
        return;
    }
    width = canvas->TextWidth(StripHotkey(caption_)) + 2 * kTextMargin;
    height = Max(canvas->TextHeight("Wg") + 4, GetSystemMetrics(SM_CYMENUSIZE));
    if (IsTopLevel()) return;
    TCustomImageList* images = GetImageList();
    width += images ? Max(images->Width(), kGlyphArea) : kGlyphArea;
    if (images) height = Max(height, images->Height() + 4);
    if (shortCut_ != scNone) width += kShortCutGap + canvas->TextWidth(ShortCutToText(shortCut_));
}

void TMenuItem::AdvancedDrawItem(TCanvas* canvas, TRect rect, TOwnerDrawState state,
                                 bool topLevel) {
    // A handler replaces the default drawing entirely.
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(this, canvas, rect, state);
    else
        DefaultDrawItem(canvas, rect, state, topLevel);
}

void TMenuItem::DefaultDrawItem(TCanvas* canvas, TRect rect, const TOwnerDrawState& state,
                                bool topLevel) {
    bool selected = state.count(odSelected) != 0;
    canvas->Brush()->SetColor(selected ? clHighlight : (topLevel ? clMenuBar : clMenu));
    canvas->FillRect(rect);
    if (IsLine()) {
        // The separator is an etched edge across a 2-pixel band at mid height.
        RECT line{rect.Left, rect.Top + rect.Height() / 2 - 1, rect.Right,
                  rect.Top + rect.Height() / 2 + 1};
        DrawEdge(canvas->Handle(), &line, EDGE_ETCHED, BF_TOP);
        return;
    }
    bool disabled = state.count(odDisabled) || state.count(odGrayed);
    canvas->Font()->SetColor(disabled ? clGrayText : (selected ? clHighlightText : clMenuText));
    TFontStyles style = canvas->Font()->Style();
    if (default_) style.insert(fsBold);
    canvas->Font()->SetStyle(style);
    TRect textRect = rect;
    if (!topLevel) {
        TCustomImageList* images = GetImageList();
        int glyph = images ? Max(images->Width(), kGlyphArea) : kGlyphArea;
        // A valid image index draws the image, dimmed when disabled. Otherwise a checked item gets
        // a bullet or a check mark in the glyph area.
        if (images && imageIndex_ >= 0 && imageIndex_ < images->Count())
            images->Draw(canvas, rect.Left + 2, rect.Top + (rect.Height() - images->Height()) / 2,
                         imageIndex_, !disabled);
        else if (checked_) {
            RECT mark{rect.Left + 2, rect.Top + (rect.Height() - kGlyphArea) / 2,
                      rect.Left + 2 + kGlyphArea, rect.Top + (rect.Height() + kGlyphArea) / 2};
            DrawFrameControl(canvas->Handle(), &mark, DFC_MENU,
                             radioItem_ ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        }
        textRect.Left += glyph + kTextMargin;
    }
    // A clear brush keeps the text from painting over the background filled above.
    canvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | (topLevel ? DT_CENTER : 0);
    RECT r{textRect.Left, textRect.Top, textRect.Right - kTextMargin, textRect.Bottom};
    DrawTextA(canvas->Handle(), caption_.c_str(), -1, &r, flags);
    if (!topLevel && shortCut_ != scNone) {
        AnsiString shortCutText = ShortCutToText(shortCut_);
        // The shortcut is right-aligned and ends two margins from the item's right edge.
        r.right -= kTextMargin;
        DrawTextA(canvas->Handle(), shortCutText.c_str(), -1, &r,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

// ---------------------------------------------------------------------------------------------
TMenu::TMenu(TComponent* owner) : TComponent(owner) {
    // Installing the hooks here means they are in place before any menu exists.
    InstallMenuHooks();
    items_ = new TMenuItem(this);
    // Marking the root with its menu is what lets GetParentMenu, Handle and RebuildHandle treat it
    // as a menu's root.
    items_->SetMenu(this);
}

TMenu::~TMenu() = default;

void TMenu::BeforeDestruction() {
    // The window drops the menu before the items and their handles are destroyed.
    if (HWND window = WindowHandle()) ::SetMenu(window, nullptr);
    TComponent::BeforeDestruction();
}

void TMenu::SetImages(TCustomImageList* images) {
    SetComponentReference(this, images_, images);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // A removed image list is forgotten, so menus stop drawing and measuring with it.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Only the root's children are enumerated; the root item itself is never streamed.
    EnumerateOwnedItems(items_->items_, proc, root);
}

void TMenu::ReadState(TReader* reader) {
    ReaderParent parent(reader, this);
    TComponent::ReadState(reader);
}

void TMenu::SetOwnerDraw(bool ownerDraw) {
    if (!StoreChanged(ownerDraw_, ownerDraw)) return;
    // Owner draw is a flag on each entry set by AppendTo, so every handle in the tree is refilled.
    // Items without a handle skip the refill in RebuildHandle.
    std::function<void(TMenuItem*)> rebuild = [&](TMenuItem* item) {
        item->RebuildHandle();
        for (TMenuItem* child : item->items_) rebuild(child);
    };
    rebuild(items_);
}

HMENU TMenu::Handle() { return items_->Handle(); }

HWND TMenu::WindowHandle() const {
    if (!items_->handle_) return nullptr;
    MenuWindowSearch search{items_->handle_, nullptr};
    // Only top-level windows of the calling thread are searched; null means none shows this menu
    // or no handle exists yet.
    EnumThreadWindows(GetCurrentThreadId(), FindMenuWindow, reinterpret_cast<LPARAM>(&search));
    return search.window;
}

void TMenu::MenuChanged() {
    if (HWND window = WindowHandle()) DrawMenuBar(window);
}

bool TMenu::IsShortCut(TShortCut shortCut) {
    // scNone is refused first because items without a shortcut hold scNone and would otherwise
    // match.
    if (shortCut == scNone) return false;
    TMenuItem* item = items_->FindByShortCut(shortCut);
    if (!item) return false;
    item->Click();
    return true;
}

bool TMenu::IsShortCut(WPARAM key) {
    return IsShortCut(::ShortCut(static_cast<uint16_t>(key), KeyboardShiftState()));
}

TMenuItem* TMenu::FindItem(UINT command) const {
    // The global lookup is narrowed to items whose root belongs to this menu.
    TMenuItem* item = FindMenuItem(command);
    return item && item->GetParentMenu() == this ? item : nullptr;
}

bool TMenu::DispatchCommand(UINT command) {
    TMenuItem* item = FindItem(command);
    if (!item) return false;
    item->Click();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Runs from a copy: the handler may free the menu.
void TPopupMenu::DoPopup(TObject* sender) {
    if (const TNotifyEvent handler = OnPopup) handler(sender);
}

void TPopupMenu::Popup(int x, int y) {
    // OnPopup, or whatever runs while the menu is open, may free the menu.
    const TLifeline::TWatch watch = Watch();
    DoPopup(this);
    if (watch.Ended()) return;
    // Indexed by alignment_ in the order paLeft, paRight, paCenter, which matches the streamed
    // names.
    static const UINT kAlignments[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
    HWND owner = nullptr;
    // A temporary window owns the popup so that its WM_MEASUREITEM and WM_DRAWITEM messages reach
    // DispatchMenuMessage. The lambda reads owner by reference, so it sees the handle once
    // AllocateHWnd returns.
    owner = AllocateHWnd([&owner](TMessage& message) {
        if (DispatchMenuMessage(nullptr, message))
            message.Result = TRUE;
        else
            message.Result = DefWindowProcA(owner, message.Msg, message.WParam, message.LParam);
    });
    // The foreground switch before tracking and the WM_NULL posted after it follow the usual Win32
    // pattern for popups owned by a window, which lets the menu close when the user clicks
    // elsewhere.
    SetForegroundWindow(owner);
    UINT command = TrackPopupMenu(Handle(), kAlignments[alignment_] | TPM_RETURNCMD |
                                  TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    PostMessageA(owner, WM_NULL, 0, 0);
    DeallocateHWnd(owner);
    // With TPM_RETURNCMD the choice is returned rather than sent. It is dispatched after the
    // window is gone, and only if the menu survived tracking.
    if (command && !watch.Ended()) DispatchCommand(command);
}

// ---------------------------------------------------------------------------------------------
TMenuItem* FindMenuItem(UINT command) {
    auto it = Commands().find(command);
    // Unknown ids, 0 and the ids of freed items, answer null.
    return it == Commands().end() ? nullptr : it->second;
}

bool DispatchMenuCommand(UINT command) {
    // Unlike TMenu::DispatchCommand, this finds an item of any menu in the process.
    TMenuItem* item = FindMenuItem(command);
    if (!item) return false;
    item->Click();
    return true;
}

bool DispatchMenuMeasureItem(MEASUREITEMSTRUCT& measure) {
    if (measure.CtlType != ODT_MENU) return false;
    TMenuItem* item = FindMenuItem(static_cast<UINT>(measure.itemData));
    if (!item) return false;
    MenuMeasureCanvas canvas;
    // The sizes Windows proposed are the starting values, and negative results are clamped to 0
    // before going back as unsigned.
    int width = static_cast<int>(measure.itemWidth), height = static_cast<int>(measure.itemHeight);
    item->MeasureItem(canvas.Canvas(), width, height);
    measure.itemWidth = static_cast<UINT>(Max(width, 0));
    measure.itemHeight = static_cast<UINT>(Max(height, 0));
    return true;
}

bool DispatchMenuDrawItem(const DRAWITEMSTRUCT& draw) {
    if (draw.CtlType != ODT_MENU) return false;
    TMenuItem* item = FindMenuItem(static_cast<UINT>(draw.itemData));
    if (!item) return false;
    // Font and brush changes made while drawing are undone by restoring the DC, after the canvas
    // has let go of the handle.
    int saved = SaveDC(draw.hDC);
    TCanvas canvas;
    canvas.SetHandle(draw.hDC);
    if (Screen) canvas.Font()->Assign(Screen->MenuFont());
    TRect rect{draw.rcItem.left, draw.rcItem.top, draw.rcItem.right, draw.rcItem.bottom};
    item->AdvancedDrawItem(&canvas, rect, ToMenuDrawState(draw.itemState), item->IsTopLevel());
    canvas.SetHandle(nullptr);
    RestoreDC(draw.hDC, saved);
    return true;
}
