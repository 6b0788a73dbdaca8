/*
 * Keeps a most-recently-used history in the combo box. Text confirmed with Enter, text left behind
 * on exit, or an item picked from the drop-down moves to the top of the list, and the list is
 * saved to a linked TUiRegIniFile or to a registry store at MruPath, under MruSection and MruID.
 * Loading happens after streaming, in saved order, or on the first window creation at run time.
 * AfterConstruction builds an embedded popup menu in three steps: create, set up, add. Its items
 * are edit commands with captions from the shell library plus a remove-item entry, and its OnPopup
 * enables each item from the current focus, selection, text, undo and clipboard state.
 */
#include "UiMRUComboBox.h"

#include "UiComponentLink.h"
#include "cl_clipboard.h"

namespace {

// A string of the system shell library, empty when it lacks one.
AnsiString ShellString(UINT id) {
    HMODULE shell = LoadLibraryA("Shell32");
    if (!shell) return "";
    char buffer[256] = {};
    // The zeroed 256-byte buffer with a 255-character limit keeps room for the terminator, and a
    // zero or negative length yields an empty string.
    const int length = LoadStringA(shell, id, buffer, 255);
    FreeLibrary(shell);
    return AnsiString(buffer, Max(length, 0));
}

// Runs once during static initialization; the stored flag only forces the lambda to run.
const bool mruPropertiesRegistered = [] {
    using C = TUiMRUComboBox;
    const TMetaClass* meta = C::StaticClass();
    // The history orders the items and the control's own menu is its popup menu.
    HideProperties(meta, {"KeepSearchCase", "PopupMenu", "Sorted", "ItemIndex"});
    // The last argument, 25, is the registered default for MaxHistory.
    RegisterProperty(meta, OrdinalProperty<C>("MaxHistory", pkInteger, &C::MaxHistory,
                                              &C::SetMaxHistory, 25));
    RegisterProperty(meta, OrdinalProperty<C>("SelectFirstItemOnLoad", pkBool,
                                              &C::SelectFirstItemOnLoad,
                                              &C::SetSelectFirstItemOnLoad, false));
    RegisterProperty(meta, StringProperty<C>("MruPath", &C::MruPath, &C::SetMruPath));
    RegisterProperty(meta, StringProperty<C>("MruSection", &C::MruSection, &C::SetMruSection));
    RegisterProperty(meta, StringProperty<C>("MruID", &C::MruID, &C::SetMruID));
    RegisterProperty(meta, StringProperty<C>("RemoveItemCaption", &C::RemoveItemCaption,
                                             &C::SetRemoveItemCaption));
    RegisterProperty(meta, ComponentProperty<C, TUiRegIniFile>("MruRegIniFile", &C::MruRegIniFile,
                                                               &C::SetMruRegIniFile));
    RegisterClass(TUiMRUComboBox::StaticClass());
    return true;
}();

}  // namespace

// The menu is owned by the control. Sorting stays off because the item order is the history order.
TUiMRUComboBox::TUiMRUComboBox(TComponent* owner)
    : TUiCustomComboBox(owner), menu_(new TPopupMenu(this)) {
    SetSorted(false);
    menu_->OnPopup = [this](TObject* sender) { EmbeddedMenuPopupHandler(sender); };
    SetPopupMenu(menu_);
}

// The order matters: setting up needs the items to exist, and adding needs their captions and
// handlers in place.
void TUiMRUComboBox::AfterConstruction() {
    TUiCustomComboBox::AfterConstruction();
    CreatePopupMenuItems();
    InitializePopupMenuItems();
    AddMenuItemsToPopupMenu();
}

TPopupMenu* TUiMRUComboBox::EmbeddedMenu() {
    FinishConstruction();
    return menu_;
}

void TUiMRUComboBox::CreatePopupMenuItems() {
    for (TMenuItem*& item : items_) item = new TMenuItem(menu_);
}

void TUiMRUComboBox::InitializePopupMenuItems() {
    // Turns a member-function pointer into a TNotifyEvent bound to this box, so each menu item
    // calls its handler on this instance.
    auto handler = [this](void (TUiMRUComboBox::*method)(TObject*)) -> TNotifyEvent {
        return [this, method](TObject* sender) { (this->*method)(sender); };
    };
    const TNotifyEvent none;
    // Every item is unchecked, not a radio item, in group 0 and without a shortcut. Separators use
    // the caption "-" and have no click handler.
    SetupMenuItem(items_[miUndo], ShellString(33563), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuUndoClickHandler));
    SetupMenuItem(items_[miSep1], "-", false, false, 0, scNone, none);
    SetupMenuItem(items_[miCut], ShellString(33560), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuCutClickHandler));
    SetupMenuItem(items_[miCopy], ShellString(33561), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuCopyClickHandler));
    SetupMenuItem(items_[miPaste], ShellString(33562), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuPasteClickHandler));
    SetupMenuItem(items_[miDelete], ShellString(33553), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuDeleteClickHandler));
    SetupMenuItem(items_[miSep2], "-", false, false, 0, scNone, none);
    SetupMenuItem(items_[miSelectAll], ShellString(4171), false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuSelectAllClickHandler));
    SetupMenuItem(items_[miSep3], "-", false, false, 0, scNone, none);
    SetupMenuItem(items_[miRemove], removeItemCaption_, false, false, 0, scNone,
                  handler(&TUiMRUComboBox::MnuRemoveItemClickHandler));
}

void TUiMRUComboBox::AddMenuItemsToPopupMenu() {
    for (TMenuItem* item : items_) menu_->Items()->Add(item);
}

void TUiMRUComboBox::SetupMenuItem(TMenuItem* item, const AnsiString& caption, bool checked,
                                   bool radioItem, int groupIndex, TShortCut shortCut,
                                   TNotifyEvent onClick) {
    item->SetCaption(caption);
    item->SetChecked(checked);
    item->SetRadioItem(radioItem);
    item->SetGroupIndex(static_cast<uint8_t>(groupIndex));
    item->SetShortCut(shortCut);
    item->OnClick = std::move(onClick);
    // Tags count up from menuItemCounter_ in setup order.
    item->SetTag(menuItemCounter_++);
}

void TUiMRUComboBox::SetRemoveItemCaption(const AnsiString& value) {
    removeItemCaption_ = value;
    // Before the menu is built the caption waits for it.
    if (items_[miRemove]) items_[miRemove]->SetCaption(value);
}

void TUiMRUComboBox::SetMruRegIniFile(TUiRegIniFile* value) {
    // Notification below clears this pointer when the linked component is removed.
    StoreComponentLink(this, mruRegIniFile_, value);
}

void TUiMRUComboBox::Notification(TComponent* component, TOperation operation) {
    TUiCustomComboBox::Notification(component, operation);
    if (operation == opRemove && component == mruRegIniFile_) mruRegIniFile_ = nullptr;
}

// Needs a place to store the data (a path or a linked file) plus both a section and an ID. With
// MruPath set but MruID empty, nothing is loaded or saved.
bool TUiMRUComboBox::CanUseStore() const {
    return (!mruPath_.IsEmpty() || mruRegIniFile_) && !mruSection_.IsEmpty() &&
           !mruID_.IsEmpty();
}

// A linked file takes precedence; otherwise a temporary registry store opened on mruPath_ does the
// work.
void TUiMRUComboBox::WithStore(const std::function<void(TUiRegIniFile*)>& work) {
    if (mruRegIniFile_) return work(mruRegIniFile_);
    // Freed by FreeAfter: freeing runs notifications, which may raise.
    FreeAfter<TUiRegIniFile>(new TUiRegIniFile(this), [&](TUiRegIniFile* store) {
        store->SetPathType(ptRegistry);
        store->SetPath(mruPath_);
        work(store);
    });
}

void TUiMRUComboBox::LoadMRUData(bool reorder) {
    if (!CanUseStore() || InState(csDesigning)) return;
    WithStore([&](TUiRegIniFile* store) {
        const int count = store->ReadInteger(mruSection_, mruID_ + "_Count", 0);
        // Each saved entry goes to its own number's place (the last place when the list is
        // shorter), so an empty saved entry leaves its place to what follows.
        for (int i = 0; i < count; ++i) {
            const AnsiString text = store->ReadString(mruSection_, ItemKey(i), "");
            if (text.IsEmpty()) continue;
            int index = Items()->IndexOf(text);
            if (index < 0) index = Items()->Add(text);
            // Example: the list holds "b" and two entries are saved, "a" then "b". "a" is added at
            // index 1 and moved to min(0, 1) = 0, giving "a", "b". "b" is then found at 1 and
            // stays at min(1, 1) = 1.
            if (reorder) Items()->Move(index, Min(i, Items()->Count() - 1));
        }
    });
    if (selectFirstItemOnLoad_ && Items()->Count() > 0) SetItemIndex(0);
    // Marks the data as loaded, so CreateWnd does not load it again.
    loaded_ = true;
}

void TUiMRUComboBox::SaveMRUData() {
    if (!CanUseStore()) return;
    WithStore([&](TUiRegIniFile* store) {
        // Items past MaxHistory stay in the list but are not saved.
        const int count = Min(Items()->Count(), maxHistory_);
        store->WriteInteger(mruSection_, mruID_ + "_Count", count);
        for (int i = 0; i < count; ++i) store->WriteString(mruSection_, ItemKey(i), Items()->Get(i));
        // Removes keys left from a longer earlier history. With 3 items and MaxHistory 25, keys 0
        // to 2 are written and keys 3 to 24 are deleted.
        for (int i = count; i < maxHistory_; ++i) store->DeleteKey(mruSection_, ItemKey(i));
    });
}

void TUiMRUComboBox::UpdateMRUList() {
    const AnsiString text = GetText();
    // Empty text is never recorded.
    if (text.IsEmpty()) return;
    const int index = Items()->IndexOf(text);
    if (index < 0) {
        Items()->Insert(0, text);
    } else {
        Items()->Move(index, 0);
        if (Style() == csDropDownList) {
            SetItemIndex(0);
        } else {
            // Other styles put the text back into the edit with AutoComplete off for that
            // assignment only, so the box shows exactly the text just recorded.
            const bool complete = AutoComplete();
            SetAutoComplete(false);
            SetText(text);
            SetAutoComplete(complete);
        }
    }
    SaveMRUData();
}

// Does nothing when no item is selected. Otherwise the chosen item goes to the top and stays
// selected.
void TUiMRUComboBox::UpdateMRUListFromCloseUp() {
    const int index = ItemIndex();
    if (index < 0) return;
    Items()->Move(index, 0);
    SetItemIndex(0);
    SaveMRUData();
}

void TUiMRUComboBox::Loaded() {
    TUiCustomComboBox::Loaded();
    // Reordering makes the saved order win over any items that were streamed in.
    LoadMRUData(true);
}

void TUiMRUComboBox::CreateWnd() {
    TUiCustomComboBox::CreateWnd();
    // Runs on each window creation, but loads only once and outside streaming, without reordering
    // what the list already holds.
    if (!InState(csLoading) && !loaded_ && CanUseStore()) LoadMRUData(false);
}

void TUiMRUComboBox::KeyPress(char& key) {
    if (key == VK_RETURN && !DroppedDown()) {
        UpdateMRUList();
        // Stops here when the event handler freed the box. With TabOnEnter set, the Enter key is
        // swallowed and a Tab key-down is posted to the box's own window.
        if (!Survives([this] { EnterKeyPressed(); })) return;
        if (TabOnEnter()) {
            key = 0;
            PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
        }
        return;
    }
    // Escape and Enter, while the list is closed, never reach the base KeyPress.
    if (key == VK_ESCAPE) return EscapeKeyPressed();
    TUiCustomComboBox::KeyPress(key);
}

void TUiMRUComboBox::CloseUp() {
    // The base close-up and its handlers run first; the reorder is skipped if they freed the box.
    if (!Survives([this] { TUiCustomComboBox::CloseUp(); })) return;
    UpdateMRUListFromCloseUp();
}

void TUiMRUComboBox::DoExit() {
    // The base exit handling runs first; the text is recorded only if the box survives it.
    if (!Survives([this] { TUiCustomComboBox::DoExit(); })) return;
    UpdateMRUList();
}

void TUiMRUComboBox::ComboWndProc(TMessage& message, HWND window, WNDPROC previous) {
    if (message.Msg == WM_CONTEXTMENU) {
        // Re-sends the message to the combo box itself with its own handle as wParam, so the box's
        // context-menu handling runs for this window.
        message.Result = Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()),
                                 message.LParam);
        return;
    }
    TUiCustomComboBox::ComboWndProc(message, window, previous);
}

void TUiMRUComboBox::MnuUndoClickHandler(TObject*) {
    // Does nothing when the box has no edit window.
    if (HWND edit = EditHandle()) SendMessageA(edit, EM_UNDO, 0, 0);
}

void TUiMRUComboBox::MnuCutClickHandler(TObject*) { Perform(WM_CUT, 0, 0); }
void TUiMRUComboBox::MnuCopyClickHandler(TObject*) { Perform(WM_COPY, 0, 0); }
void TUiMRUComboBox::MnuPasteClickHandler(TObject*) { Perform(WM_PASTE, 0, 0); }
void TUiMRUComboBox::MnuDeleteClickHandler(TObject*) { Perform(WM_CLEAR, 0, 0); }

void TUiMRUComboBox::MnuSelectAllClickHandler(TObject*) {
    // A start of 0 and an end of -1 select the whole edit text.
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

void TUiMRUComboBox::MnuRemoveItemClickHandler(TObject*) {
    const int index = Items()->IndexOf(GetText());
    // The entry is deleted and the history saved only when the text matches an item; the text is
    // cleared and Change fires either way.
    if (index >= 0) {
        Items()->Delete(index);
        SaveMRUData();
    }
    SetText("");
    Change();
}

void TUiMRUComboBox::EmbeddedMenuPopupHandler(TObject*) {
    // The focus handlers (this box's OnEnter, another control's OnExit) may free the box.
    if (!Survives([this] { SetFocus(); }) || !Focused()) return;
    const bool selected = SelLength() > 0;
    const bool hasText = !GetText().IsEmpty();
    HWND edit = EditHandle();
    // Cut, Copy and Delete need a selection, Paste needs clipboard text, and Select All and Remove
    // need text in the box.
    items_[miUndo]->SetEnabled(edit && SendMessageA(edit, EM_CANUNDO, 0, 0) != 0);
    items_[miCut]->SetEnabled(selected);
    items_[miCopy]->SetEnabled(selected);
    items_[miDelete]->SetEnabled(selected);
    items_[miPaste]->SetEnabled(!Clipboard()->AsText().IsEmpty());
    items_[miSelectAll]->SetEnabled(hasText);
    items_[miRemove]->SetEnabled(hasText);
}
