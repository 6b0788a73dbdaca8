/*
 * Adds incremental search, auto-completion, a read-only mode, a flat drop-down button and a
 * painted frame to a combo box. Keys reach it in two ways: Dispatch handles the combo window's
 * messages, with list styles searching in ListChar, and ComboWndProc intercepts the edit part's
 * messages while autoComplete_ is on and passes them through EditKeyDown, EditChar, EditBackspace
 * and EditTypedChar, which all end in FindClosest or FindListItem. searchText_ holds the text
 * typed so far and is shared by every path, and a timer empties it after a pause in list searches.
 * Event handlers may free the control, so calls that fire events go through Survives or a Watch,
 * and handling stops once the control is gone. The keyPressRan_ flag makes KeyPress run once per
 * character, and suppress_ keeps CM_TEXTCHANGED from completing text this code set itself.
 */
#include "UiCustomComboBox.h"

#include <optional>

#include "UiThemeSrv.h"
#include "UiUtils.h"

namespace {

// Control characters below 32 are never searched for; 255 is the top of the single-byte range of a
// char.
bool IsCharKey(WPARAM key) { return key >= 32 && key <= 255; }

const bool comboPropertiesRegistered = [] {
    using C = TUiCustomComboBox;
    const TMetaClass* meta = C::StaticClass();
    RegisterFramedProperties<C>(fpubReadOnlyColors | fpubNotifications);
    RegisterFlags<C>(meta,
                     {{"AllowEdit", &C::AllowEdit, &C::SetAllowEdit, true},
                      {"AutoComplete", &C::AutoComplete, &C::SetAutoComplete, true},
                      {"BeepOnInvalidKey", &C::BeepOnInvalidKey, &C::SetBeepOnInvalidKey, true},
                      {"KeepSearchCase", &C::KeepSearchCase, &C::SetKeepSearchCase, false},
                      {"ReadOnly", &C::ReadOnly, &C::SetReadOnly, false},
                      {"TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false}});
    RegisterFlatButtonProperties<C>();
    RegisterProperty(meta, OrdinalProperty<C>("DropDownWidth", pkInteger, &C::DropDownWidth,
                                              &C::SetDropDownWidth, 0));
    TPropertyInfo itemHeight =
        OrdinalProperty<C>("ItemHeight", pkInteger, &C::GetItemHeight, &C::SetItemHeight);
    // ItemHeight is written to a form only for the owner-draw styles, the only ones where
    // SetItemHeight applies it.
    itemHeight.IsStored = [](TObject* o) {
        const TComboBoxStyle style = static_cast<C*>(o)->Style();
        return style == csOwnerDrawFixed || style == csOwnerDrawVariable;
    };
    RegisterProperty(meta, itemHeight);
    RegisterProperty(meta, AboutProperty());
    return true;
}();

}  // namespace

TUiCustomComboBox::TUiCustomComboBox(TComponent* owner)
    : TUiFramedControl<TCustomComboBox>(owner), searchTimer_(new TTimer(nullptr)) {
    ControlStyle.erase(csSetCaption);
    // The base class's own completion is switched off; autoComplete_ drives completion here, in
    // ComboWndProc and on CM_TEXTCHANGED.
    TCustomComboBox::SetAutoComplete(false);
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(IncrementalSearchResetDelay);
    searchTimer_->SetOnTimer([this](TObject* sender) { SearchTimerExpired(sender); });
}

void TUiCustomComboBox::BeforeDestruction() {
    searchTimer_->Free();
    searchTimer_ = nullptr;
    TUiFramedControl<TCustomComboBox>::BeforeDestruction();
}

void TUiCustomComboBox::SetFlatButtons(bool value) {
    if (StoreChanged(flatButtons_, value)) Invalidate();
}

void TUiCustomComboBox::SetFlatButtonColor(TColor value) {
    if (StoreChanged(flatButtonColor_, value)) Invalidate();
}

void TUiCustomComboBox::SetReadOnly(bool value) {
    if (!StoreChanged(readOnly_, value)) return;
    if (HandleAllocated())
        if (HWND edit = EditHandle()) SendMessageA(edit, EM_SETREADONLY, value, 0);
    // ShowsColorOf reports the read-only state from readOnly_, so the colors are worked out again.
    UpdateColors();
    Invalidate();
}

// The frame is painted in the client area: the 3-D look goes while it shows, the window stays.
void TUiCustomComboBox::FrameVisibleChanged() {
    SetParentCtl3D(!FrameVisible());
    SetCtl3D(!FrameVisible());
    Invalidate();
}

int TUiCustomComboBox::GetItemHeight() {
    // While loading, SetItemHeight holds the value, so a read at that time returns the held height
    // rather than the window's.
    return pendingItemHeight_.Pending() ? pendingItemHeight_.Value() : ItemHeight();
}

void TUiCustomComboBox::SetItemHeight(int height) {
    // During loading the height is held and applied by Loaded once every property is read;
    // otherwise it takes effect only for owner-draw styles and is dropped for the others.
    if (InState(csLoading)) return pendingItemHeight_.Keep(height);
    if (IsOwnerDraw()) TCustomComboBox::SetItemHeight(height);
}

int TUiCustomComboBox::FindClosest(const AnsiString& s) {
    // CB_FINDSTRING with -1 searches the whole list from the start for the first item beginning
    // with s, ignoring case, and returns -1 when none does; an empty s matches the first item.
    return static_cast<int>(
        SendMessageA(Handle(), CB_FINDSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(s.c_str())));
}

bool TUiCustomComboBox::FindItem(const AnsiString& s) {
    // This is an exact match; -1 clears the selection.
    const int index = Items()->IndexOf(s);
    SetItemIndex(index);
    return index >= 0;
}

bool TUiCustomComboBox::FindClosestItem(const AnsiString& s) {
    const int index = FindClosest(s);
    SetItemIndex(index);
    return index >= 0;
}

void TUiCustomComboBox::ForceText(const AnsiString& value) {
    if (value == GetText()) return;
    const bool previous = autoComplete_;
    // Completion is off while the text is set, so CM_TEXTCHANGED leaves the given text as it is;
    // the old setting comes back even when SetText throws.
    autoComplete_ = false;
    try {
        SetText(value);
    } catch (...) {
        autoComplete_ = previous;
        throw;
    }
    autoComplete_ = previous;
}

void TUiCustomComboBox::InvalidKeyPressed() {
    if (beepOnInvalidKey_) MessageBeep(0);
}

void TUiCustomComboBox::UpdateFrame(bool byMouse, bool value) {
    (byMouse ? overControl_ : inControl_) = value;
    // The repaint happens only when hover or focus changes what is drawn and a window exists; with
    // frame hot-tracking the whole client area is invalidated.
    if ((flatButtons_ || FrameHotTrack()) && HandleAllocated() && !DroppedDown()) {
        RECT r;
        ::GetClientRect(WindowHandle(), &r);
        // Only the button's strip, on the side the button is: under right-to-left layout the
        // button is at the left, and a strip at the right would leave it drawn cold.
        if (!FrameHotTrack() && UseRightToLeftAlignment())
            r.right = r.left + GetSystemMetrics(SM_CXVSCROLL) + 2;
        else if (!FrameHotTrack())
            r.left = r.right - GetSystemMetrics(SM_CXVSCROLL) - 2;
        RedrawWindow(WindowHandle(), &r, nullptr, RDW_INVALIDATE | RDW_NOERASE);
    }
    UpdateColors();
}

bool TUiCustomComboBox::ShowsColorOf(TUiColorState state) {
    switch (state) {
    case csDisabledState: return !Enabled();
    // hasFocus_ is kept by the CM_ENTER and CM_EXIT branches of Dispatch.
    case csFocusedState: return hasFocus_;
    case csReadOnlyState: return readOnly_;
    default: return false;
    }
}

void TUiCustomComboBox::TrackUserColor() {
    // Color changes made while applyingColor_ is set are not taken as the normal color.
    if (applyingColor_) return;
    // A focus color equal to the old normal color follows the new one: normal and focus both
    // clWindow, then Color set to clYellow, makes both clYellow. A distinct focus color stays.
    if (FocusColor() == normalColor_) SetFocusColor(Color());
    normalColor_ = Color();
}

bool TUiCustomComboBox::ClickAndChange() {
    // The && short-circuits: Change is skipped when Click freed the control, and false means the
    // control is gone.
    return Survives([this] { Click(); }) && Survives([this] { Change(); });
}

bool TUiCustomComboBox::SelectAndNotify(int index) {
    SetItemIndex(index);
    return ClickAndChange();
}

bool TUiCustomComboBox::RunKeyPress(TMessage& message) {
    // keyPressRan_ is reset for each WM_CHAR by the guards in Dispatch and ComboWndProc, so
    // KeyPress runs at most once per character.
    if (keyPressRan_) return true;
    // A local copy: any change a handler makes to key is not written back to the message here.
    char key = static_cast<char>(message.WParam);
    if (!Survives([&] { KeyPress(key); })) return false;
    keyPressRan_ = true;
    return true;
}

void TUiCustomComboBox::RestartSearchTimer() {
    // Disabling and enabling again restarts the countdown from the full interval.
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(IncrementalSearchResetDelay);
    searchTimer_->SetEnabled(true);
}

void TUiCustomComboBox::UpdateIndex(const AnsiString& s, TMessage& message) {
    const int index = FindClosest(s);
    // When no item begins with s, the beep is the only effect: the search text and the selection
    // stay as they were.
    if (index < 0) return InvalidKeyPressed();
    searchText_ = s;
    if (SelectAndNotify(index)) RunKeyPress(message);
}

void TUiCustomComboBox::SearchTimerExpired(TObject*) {
    // A tick while ListChar is handling a key (keyInProgress_ set) leaves the search text alone;
    // ListChar restarts the timer afterwards.
    if (keyInProgress_ != 0) return;
    searchTimer_->SetEnabled(false);
    searchText_ = "";
}

bool TUiCustomComboBox::FindListItem(const AnsiString& s, TMessage& message) {
    const int previous = ItemIndex();
    const int index = FindClosest(s);
    if (index < 0) return false;
    const AnsiString item = Items()->Get(index);
    // The typed prefix keeps the user's case and the rest comes from the item: s "ab" and item
    // "ABcd" give "ab" + SubString(3, 4) = "abcd". suppress_ stops CM_TEXTCHANGED completing it
    // again.
    if (keepSearchCase_) {
        suppress_ = true;
        SetText(s + item.SubString(s.Length() + 1, item.Length()));
        suppress_ = false;
    } else {
        // Clearing first makes the second call a real change even when index is already selected,
        // so the edit takes the item's own text.
        SetItemIndex(-1);
        SetItemIndex(index);
    }
    // Once a handler freed the combo box the match is told of no further.
    if (!ClickAndChange() || !RunKeyPress(message)) return true;
    // This highlights the completed tail: s "ab" and item "abcd" give SelStart 2 and SelLength 2,
    // so the next typed character replaces "cd".
    SetSelStart(s.Length());
    SetSelLength(item.Length() - s.Length());
    // Match fires only when the search moved the selection.
    if (ItemIndex() != previous) Match();
    return true;
}

void TUiCustomComboBox::DeleteItem(int, void* data) {
    if (OnDeleteItem) OnDeleteItem(this, data);
}

void TUiCustomComboBox::Loaded() {
    TUiFramedControl<TCustomComboBox>::Loaded();
    // The height held during loading is applied now, when the style is known.
    pendingItemHeight_.Settle([this](int height) { SetItemHeight(height); });
}

void TUiCustomComboBox::CreateWnd() {
    TUiFramedControl<TCustomComboBox>::CreateWnd();
    // A width of 0 leaves the list at the width the system chooses.
    if (DropDownWidth() != 0) SendMessageA(WindowHandle(), CB_SETDROPPEDWIDTH, DropDownWidth(), 0);
    // Each window makes its edit part anew: a box read-only before it (read from a form) or across
    // a new one stays so, or its text could be typed into.
    if (readOnly_)
        if (HWND edit = EditHandle()) SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
}

void TUiCustomComboBox::KeyPress(char& key) {
    // With TabOnEnter, Enter on a closed list becomes Tab. The key is zeroed so nothing else
    // handles it, and the Tab is posted so it is handled after this handler returns.
    if (tabOnEnter_ && key == VK_RETURN && !DroppedDown()) {
        key = 0;
        PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
        return;
    }
    // A full box with nothing selected to replace refuses printable keys: with MaxLength 5 and
    // text "abcde", 'f' beeps and becomes 0. With a selection the character replaces it and the
    // length does not grow.
    if (Style() == csDropDown && MaxLength() > 0 && static_cast<unsigned char>(key) >= 32 &&
        GetText().Length() >= MaxLength() && SelLength() == 0) {
        InvalidKeyPressed();
        key = 0;
    }
    if (!Survives([&] { TCustomComboBox::KeyPress(key); })) return;
    if (!AutoDropDown()) return;
    if (key == VK_TAB) {
        if (DroppedDown()) SetDroppedDown(false);
    } else if (key != VK_BACK && key != VK_ESCAPE && !DroppedDown()) {
        SetDroppedDown(true);
    }
}

void TUiCustomComboBox::CloseUp() {
    // The flat button looks different while dropped, so it is repainted once the list closes.
    if (!Survives([this] { TCustomComboBox::CloseUp(); })) return;
    Invalidate();
}

// The system's lines per notch; with its "one screen at a time" setting, which as a count of
// lines would wrap the top index round and move the list the wrong way, the rows the dropped list
// shows.
int TUiCustomComboBox::DroppedRowsPerNotch() {
    if (!WheelScrollsPages()) return static_cast<int>(Mouse->WheelScrollLines());
    RECT client{};
    const HWND list = ListHandle();
    const int rowHeight = static_cast<int>(SendMessageA(Handle(), CB_GETITEMHEIGHT, 0, 0));
    if (!list || !::GetClientRect(list, &client) || rowHeight <= 0) return 1;
    // A list client 160 pixels high with 16-pixel rows scrolls 10 rows per notch; with no list
    // window or no row height it scrolls 1.
    return Max(1, static_cast<int>(client.bottom - client.top) / rowHeight);
}

bool TUiCustomComboBox::DoMouseWheelDown(TShiftState, TPoint) {
    // A read-only box takes in the wheel without scrolling or changing the selection.
    if (readOnly_) return true;
    if (DroppedDown()) {
        const int top = static_cast<int>(SendMessageA(Handle(), CB_GETTOPINDEX, 0, 0));
        SendMessageA(Handle(), CB_SETTOPINDEX, top + DroppedRowsPerNotch(), 0);
    } else if (ItemIndex() < Items()->Count() - 1) {
        SelectAndNotify(ItemIndex() + 1);
    }
    return true;
}

bool TUiCustomComboBox::DoMouseWheelUp(TShiftState, TPoint) {
    if (readOnly_) return true;
    if (DroppedDown()) {
        const int top = static_cast<int>(SendMessageA(Handle(), CB_GETTOPINDEX, 0, 0));
        SendMessageA(Handle(), CB_SETTOPINDEX, Max(0, top - DroppedRowsPerNotch()), 0);
    } else if (ItemIndex() <= 0) {
        SetItemIndex(0);
    } else {
        SelectAndNotify(ItemIndex() - 1);
    }
    return true;
}

// The incremental search of the list styles; true when the character was consumed.
bool TUiCustomComboBox::ListChar(TMessage& message) {
    const WPARAM key = message.WParam;
    if (key == VK_BACK) {
        if (searchText_.IsEmpty()) {
            InvalidKeyPressed();
            // The empty search matches the first item, so the selection goes back to item 0 with
            // its events.
            UpdateIndex("", message);
            return true;
        }
        // The search shrinks by one character, for example "abc" to "ab", and is run again from
        // the start of the list.
        const AnsiString rest = WithoutLastChar(searchText_);
        if (!rest.IsEmpty()) {
            UpdateIndex(rest, message);
            return true;
        }
        // The last typed character is gone: item 0 is selected, and the search is emptied only if
        // the control survived.
        if (!SelectAndNotify(0)) return true;
        searchText_ = "";
        RunKeyPress(message);
        return true;
    }
    if (key == VK_ESCAPE) {
        // An Escape that closed the dropped list (flagged on WM_KEYDOWN) only clears the flag; an
        // Escape on a closed list selects item 0.
        if (escapeWhileDropped_)
            escapeWhileDropped_ = false;
        else
            SelectAndNotify(0);
        return true;
    }
    if (!IsCharKey(key)) return false;
    // keyInProgress_ is held at 1 for this scope, so a timer tick cannot empty searchText_ in the
    // middle of a search.
    const TLifeline::TValueGuard<int> busy(Lifeline(), keyInProgress_, 1);
    // The key is appended to the search, for example "ab" and 'c' give "abc"; the timer restarts
    // only if the control survived.
    if (Survives([&] { UpdateIndex(searchText_ + static_cast<char>(key), message); }))
        RestartSearchTimer();
    return true;
}

void TUiCustomComboBox::Dispatch(TMessage& message) {
    using Base = TUiFramedControl<TCustomComboBox>;
    switch (message.Msg) {
    case CM_CTL3DCHANGED:
        return;  // the combo box's window has no 3-D border to make again
    case CM_ENTER:
        if (!Survives([&] { TCustomComboBox::Dispatch(message); })) return;
        hasFocus_ = true;
        return UpdateFrame(false, true);
    case CM_EXIT:
        if (!Survives([&] { TCustomComboBox::Dispatch(message); })) return;
        hasFocus_ = false;
        UpdateFrame(false, false);
        // Leaving an editable box whose text matches no item exactly reports NotInList.
        if (Style() == csDropDown && !GetText().IsEmpty() && Items()->IndexOf(GetText()) < 0)
            NotInList();
        return;
    case WM_KEYDOWN:
        // The flag is recorded before the read-only check so that ListChar's Escape branch sees
        // it.
        if (message.WParam == VK_ESCAPE && DroppedDown()) escapeWhileDropped_ = true;
        // A read-only list-style box drops key-downs entirely, so arrows cannot change the
        // selection.
        if (readOnly_ && IsListStyle()) return;
        // VK_PRIOR to VK_DOWN covers PgUp, PgDn, End, Home and the arrows: moving by hand starts
        // the next search afresh.
        if (message.WParam == VK_ESCAPE || (message.WParam >= VK_PRIOR && message.WParam <= VK_DOWN))
            searchText_ = "";
        return Base::Dispatch(message);
    case WM_SYSKEYDOWN:
        // Read-only boxes drop Alt combinations, which could open the list; Alt+F4 still passes.
        if (readOnly_ && message.WParam != VK_F4) return;
        return Base::Dispatch(message);
    case WM_CHAR: {
        // keyPressRan_ starts false for this character and is restored when it is done.
        const TLifeline::TValueGuard<bool> fresh(Lifeline(), keyPressRan_, false);
        if (IsListStyle()) {
            // A read-only list box eats every character; otherwise ListChar decides whether the
            // base class sees it.
            if (readOnly_ || ListChar(message)) return;
        }
        return Base::Dispatch(message);
    }
    case WM_KILLFOCUS:
        searchText_ = "";
        return Base::Dispatch(message);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Read-only boxes ignore clicks so that the list cannot be dropped.
        if (readOnly_) return;
        return Base::Dispatch(message);
    case WM_CUT:
    case WM_PASTE:
        // Without allowEdit_ cut and paste are dropped; otherwise the edited text is searched
        // again.
        if (!allowEdit_ || !Survives([&] { Base::Dispatch(message); })) return;
        searchText_ = GetText();
        FindListItem(searchText_, message);
        return;
    case WM_PAINT:
        Base::Dispatch(message);
        // The frame and button are painted over the system's drawing, so they come after it.
        return PaintClient();
    case WM_SIZE:
        Base::Dispatch(message);
        if (FrameVisible() && !UseThemes()) Invalidate();
        return;
    case CN_COMMAND:
        if (!Survives([&] { Base::Dispatch(message); })) return;
        if (HIWORD(message.WParam) == CBN_SELENDOK) {
            // suppress_ keeps the text change caused by accepting the selection from being
            // completed again; the next CM_TEXTCHANGED clears it.
            suppress_ = true;
            SelEndOk();
        } else if (HIWORD(message.WParam) == CBN_SELENDCANCEL) {
            SelEndCancel();
        }
        return;
    case CN_DRAWITEM:
        return DrawOwnerItem(message);
    case CN_DELETEITEM:
        return DeleteItemMessage(message);
    case CM_TEXTCHANGED:
        if (!Survives([&] { Base::Dispatch(message); })) return;
        // The search asks the window, made here when there is none yet; a box without a parent
        // can make none (it would raise) and keeps the text as given.
        if (autoComplete_ && !InState(csDesigning) && !suppress_ && Style() == csDropDown &&
            (HandleAllocated() || Parent()) && !DroppedDown()) {
            // enterPressed_ is set by EditChar on Enter: the change that Enter causes keeps the
            // search text instead of taking the edit text.
            if (enterPressed_)
                enterPressed_ = false;
            else
                searchText_ = GetText();
            // Every item begins with the empty text: emptying the box must not fill it again.
            const int index = FindClosest(searchText_);
            // This highlights the completed tail, as in FindListItem: search "ab" and item "abcd"
            // select characters 2 to 4.
            if (index >= 0 && !searchText_.IsEmpty()) {
                SetItemIndex(index);
                SetSelStart(searchText_.Length());
                SetSelLength(Items()->Get(index).Length() - searchText_.Length());
            }
        }
        suppress_ = false;
        return;
    default:
        Base::Dispatch(message);
    }
}

// Keys pressed in the edit part; true when the key was swallowed.
bool TUiCustomComboBox::EditKeyDown(TMessage& message, bool& reSearch) {
    // Any key-down ends the Alt sequence, so EditChar passes through only the character straight
    // after an Alt key.
    altPressed_ = false;
    const WPARAM key = message.WParam;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        // Moving through the list changes the text, which must not be completed; a read-only box
        // swallows these keys.
        suppress_ = true;
        searchText_ = "";
        return readOnly_;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
        // Moving the caret makes the search start again from the whole edit text.
        searchText_ = GetText();
        return false;
    case VK_INSERT:
        // Shift+Insert pastes, so the new text is searched once the edit has handled it; without
        // allowEdit_ the key is zeroed before the edit sees it.
        if (GetKeyState(VK_SHIFT) < 0) reSearch = true;
        if (!allowEdit_) message.WParam = 0;
        return false;
    case VK_DELETE: {
        const AnsiString text = GetText();
        const int start = SelStart();
        // At least one character goes, a whole double-byte one at the caret: text "abcd", caret 1
        // and no selection give searchText_ "acd".
        const int cut = Max(SelLength(), CharLengthAt(text, start));
        searchText_ = text;
        searchText_.Delete(start + 1, cut);
        // Without allowEdit_ Delete is passed on only when it clears the whole text.
        if (!allowEdit_ && !(start == 0 && SelLength() >= text.Length())) message.WParam = 0;
        return false;
    }
    case VK_F4:
        // F4 opens the list, so a read-only box swallows it.
        return readOnly_;
    default:
        return false;
    }
}

// Backspace while completing; true when the key was swallowed.
bool TUiCustomComboBox::EditBackspace(TMessage& message) {
    // With nothing typed there is a beep, and the edit handles the key itself.
    if (searchText_.IsEmpty()) {
        InvalidKeyPressed();
        return false;
    }
    AnsiString text = searchText_;
    const int start = SelStart();
    const int length = SelLength();
    bool selectionCut = false;
    // A caret at or past the typed text removes its last character: typed "ab" completed to "abcd"
    // with "cd" selected has SelStart 2, so the search becomes "a".
    if (start >= text.Length()) {
        text = WithoutLastChar(text);
    } else if (length > 0 && allowEdit_) {
        text.Delete(start + 1, length);
        SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start));
        selectionCut = true;
    } else if (length == 0 && allowEdit_ && start > 0) {
        // With no selection the character before the caret goes, both bytes of a double-byte one.
        const int from = PrevCharStart(text, start);
        text.Delete(from + 1, start - from);
    }
    // Each handler on the way may free the combo box: the key then goes no further.
    const TLifeline::TWatch watch = Watch();
    Change();
    if (watch.Ended()) return true;
    // All typed text gone: the selection is cleared and Click, Change and KeyPress fire.
    if (text.IsEmpty()) {
        SetItemIndex(-1);
        if (keepSearchCase_) SetText("");
        searchText_ = "";
        if (!ClickAndChange() || !RunKeyPress(message)) return true;
    }
    searchText_ = text;
    // A match, or a freed control, swallows the key so that the edit does not delete once more.
    if (FindListItem(text, message) || watch.Ended()) return true;
    if (!selectionCut || text.IsEmpty()) return false;
    // Clearing the list's selection also empties the edit: without a match the typed text, less
    // the selection this key cut, is put back, and the key goes no further (or it would wipe the
    // user's text, or cut once more).
    suppress_ = true;
    SetText(text);
    suppress_ = false;
    SetSelStart(start);
    SetSelLength(0);
    return true;
}

// A typed character while completing; true when it was swallowed.
bool TUiCustomComboBox::EditTypedChar(TMessage& message) {
    char typed = static_cast<char>(message.WParam);
    // KeyPress runs first, so a handler can change or cancel the character; a freed control
    // swallows it.
    if (!Survives([&] { KeyPress(typed); })) return true;
    keyPressRan_ = true;
    // The character the handlers left is what goes on; zero or a control character gets the
    // default handling.
    message.WParam = static_cast<unsigned char>(typed);
    if (!IsCharKey(message.WParam)) return false;
    const int start = SelStart();
    const int length = SelLength();
    AnsiString text = searchText_;
    // The typed character replaces any selection inside the search text: search "ab", caret 1 and
    // 'x' give "axb".
    if (length > 0) text.Delete(start + 1, length);
    const AnsiString previous = text;
    AnsiString inserted(typed);
    MSG trail{};
    // For a double-byte lead byte the trail character is peeked, not removed, so that the search
    // sees the whole character.
    const bool lead = IsDBCSLeadByte(static_cast<BYTE>(typed)) &&
                      PeekMessageA(&trail, EditHandle(), WM_CHAR, WM_CHAR, PM_NOREMOVE);
    if (lead) inserted += static_cast<char>(trail.wParam);
    text.Insert(inserted, start + 1);
    searchText_ = text;
    const TLifeline::TWatch watch = Watch();
    if (FindListItem(text, message)) {
        // On a match the key is swallowed, so the trail is removed here or it would arrive as a
        // character of its own.
        if (!watch.Ended() && lead) PeekMessageA(&trail, EditHandle(), WM_CHAR, WM_CHAR, PM_REMOVE);
        return true;
    }
    // With no match and no free editing there is a beep, the search goes back and the key is
    // zeroed so that the edit inserts nothing.
    if (!allowEdit_) {
        InvalidKeyPressed();
        searchText_ = previous;
        message.WParam = 0;
        return false;
    }
    suppress_ = true;
    // With free editing the completion tail is dropped and the caret is put back; returning false
    // lets the edit insert the character there.
    SetText(previous);
    suppress_ = false;
    SetSelStart(start);
    SetSelLength(0);
    return false;
}

// Characters typed into the edit part; true when the character was swallowed.
bool TUiCustomComboBox::EditChar(TMessage& message, bool& reSearch) {
    const WPARAM key = message.WParam;
    // The character straight after an Alt key passes through unhandled.
    if (altPressed_) {
        altPressed_ = false;
        return false;
    }
    // A read-only box swallows every character except 3 (Ctrl+C), so copying still works.
    if (readOnly_) return key != 3;
    switch (key) {
    case VK_RETURN:
        // Enter on a dropped list accepts the selection first; a freed control swallows it.
        if (DroppedDown() && !Survives([this] { SelEndOk(); })) return true;
        enterPressed_ = true;
        return false;
    // 22 and 24 are Ctrl+V and Ctrl+X: blocked without allowEdit_, otherwise searched again once
    // the edit has changed the text.
    case 22:
    case 24:
        if (!allowEdit_)
            message.WParam = 0;
        else
            reSearch = true;
        return false;
    case VK_ESCAPE:
        // Escape on a dropped list goes on and closes it; on a closed one it clears the selection
        // and the search.
        if (DroppedDown()) return false;
        SetItemIndex(-1);
        searchText_ = "";
        if (ClickAndChange()) RunKeyPress(message);
        return true;
    case VK_BACK:
        return EditBackspace(message);
    default:
        return IsCharKey(key) && EditTypedChar(message);
    }
}

void TUiCustomComboBox::ComboWndProc(TMessage& message, HWND window, WNDPROC previous) {
    if (!autoComplete_) return TCustomComboBox::ComboWndProc(message, window, previous);
    bool reSearch = false;
    bool swallowed = false;
    // The flag belongs to the character being handled: the messages its handling sends the edit
    // (its text, its selection) come through here too and leave it alone.
    std::optional<TLifeline::TValueGuard<bool>> fresh;
    if (message.Msg == WM_CHAR) fresh.emplace(Lifeline(), keyPressRan_, false);
    switch (message.Msg) {
    case WM_KEYDOWN:
        swallowed = EditKeyDown(message, reSearch);
        break;
    case WM_SYSKEYDOWN:
        altPressed_ = true;
        swallowed = readOnly_ && message.WParam != VK_F4;
        break;
    case WM_LBUTTONDOWN:
        if (Style() == csDropDown) searchText_ = GetText();
        break;
    case WM_CHAR:
        swallowed = EditChar(message, reSearch);
        break;
    default:
        break;
    }
    // Swallowed messages never reach the edit.
    if (swallowed) return;
    // The edit's own handling changes the text, whose handlers may free the combo box.
    const TLifeline::TWatch watch = Watch();
    if (message.Msg == WM_CHAR && keyPressRan_) {
        // The key events have had this character: the edit only inserts it.
        if (message.WParam == 0) return;
        // The character goes straight to the edit's own window procedure, bypassing the base
        // handling that would raise the key events again.
        message.Result = CallWindowProcA(previous, window, message.Msg, message.WParam,
                                         message.LParam);
    } else {
        TCustomComboBox::ComboWndProc(message, window, previous);
    }
    if (watch.Ended()) return;
    // After a paste or cut the edit's new text drives completion; the empty message gives
    // RunKeyPress a zero character.
    if (reSearch && autoComplete_ && allowEdit_) {
        searchText_ = GetText();
        TMessage none{WM_CHAR, 0, 0, 0};
        FindListItem(searchText_, none);
    }
}

TRect TUiCustomComboBox::ButtonRect(int inset) {
    const int button = GetSystemMetrics(SM_CXVSCROLL);
    // Under right-to-left layout the button sits at the left: width 145, a 17-pixel scroll bar and
    // inset 2 give left 126 and right 143 when it is at the right.
    if (UseRightToLeftAlignment()) return TRect(inset, inset, inset + button, Height() - inset);
    return TRect(Width() - button - inset, inset, Width() - inset, Height() - inset);
}

void TUiCustomComboBox::PaintTextBand(const TRect& button) {
    TRect band(0, 0, ClientWidth(), ClientHeight());
    if (UseRightToLeftAlignment())
        band.Left = button.Right;
    else
        band.Right = button.Left;
    band.Left += 1;
    band.Top += 1;
    band.Right -= 1;
    band.Bottom -= 1;
    if (ColorToRGB(Color()) != ColorToRGB(clWhite))
        DrawBevel(canvas_, band, Color(), Color(), 2, AllSides);
}

void TUiCustomComboBox::PaintFlatButton(const TRect& button, bool themed) {
    // A cold button is a flat fill in the box color with a plain arrow.
    if (!inControl_ && !overControl_) {
        canvas_->Brush()->SetColor(Color());
        canvas_->FillRect(button);
        DrawDropDownArrow(canvas_, button, themed ? uiWindowsXP : uiWindows95, false, Enabled());
        return;
    }
    const bool dropped = DroppedDown();
    if (themed) {
        ThemeServices()->DrawElement(
            canvas_->Handle(),
            TThemeServices::GetElementDetails(dropped ? tcDropDownButtonPressed
                                                      : tcDropDownButtonHot),
            button);
        return;
    }
    TRect inner;
    // A clBtnFace button gets a 3-D bevel whose light and dark sides swap while dropped; other
    // colors get a colored border.
    if (flatButtonColor_ == clBtnFace)
        inner = DrawBevel(canvas_, button, dropped ? clBtnShadow : clBtnHighlight,
                          dropped ? clBtnHighlight : clBtnShadow, 1, AllSides);
    else
        inner = DrawColorBorder(canvas_, button, flatButtonColor_, dropped ? fsStatus : fsPopup);
    canvas_->Brush()->SetColor(flatButtonColor_);
    canvas_->FillRect(inner);
    DrawDropDownArrow(canvas_, inner, uiWindows95, dropped, Enabled());
}

void TUiCustomComboBox::PaintClient() {
    if (!canvas_) return;
    const bool themed = VisualStylesEnabled();
    const TRect button = ButtonRect(themed ? 1 : 2);
    const bool frame = FrameVisible() && !UseThemes();
    TCanvasBinding binding(canvas_, nullptr);
    if (frame && themed && ColorToRGB(Color()) != ColorToRGB(clWhite))
        DrawBox(canvas_, TRect(0, 0, ClientWidth(), ClientHeight()), Color());
    if (themed) {
        PaintTextBand(button);
        canvas_->Brush()->SetColor(Color());
        // The 2-pixel gap between the text band and the button is filled with the box color.
        canvas_->FillRect(UseRightToLeftAlignment()
                              ? TRect(button.Right, button.Top, button.Right + 2, button.Bottom)
                              : TRect(button.Left - 2, button.Top, button.Left, button.Bottom));
    }
    if (flatButtons_ && !readOnly_) PaintFlatButton(button, themed);
    // A read-only box blanks the button area, so no drop-down button shows.
    if (readOnly_) {
        canvas_->Brush()->SetColor(Color());
        canvas_->FillRect(button);
    }
    if (!frame) return;
    const bool hot = IsHot();
    DrawFrame(canvas_, Width(), Height(), hot ? FrameHotStyle() : FrameStyle(), Color(),
              hot ? FrameHotColor() : FrameColor(), FrameSides(), themed);
}

void TUiCustomComboBox::DrawOwnerItem(TMessage& message) {
    const DRAWITEMSTRUCT& draw = *message.DrawItemStruct();
    const TOwnerDrawState state = OwnerDrawStateOf(draw.itemState);
    const int index = static_cast<int>(draw.itemID);
    const TRect rect = ToTRect(draw.rcItem);
    TControlCanvas* canvas = Canvas();
    // The canvas is bound to the item's device context only for this call and unbound even if
    // drawing throws.
    canvas->BindDC(draw.hDC);
    try {
        canvas->Font()->Assign(Font());
        canvas->Brush()->Assign(Brush());
        const bool selected = state.count(odSelected) != 0;
        // Index -1 is a row with no item: it gets only a focus border when selected, or a fill.
        if (index >= 0) {
            if (selected) {
                canvas->Brush()->SetColor(clHighlight);
                canvas->Font()->SetColor(clHighlightText);
            }
            DrawItem(index, rect, state);
            if (selected && drawFocusBorder_) DrawFocusBorder(canvas, rect);
        } else if (selected) {
            DrawFocusBorder(canvas, rect);
        } else {
            canvas->FillRect(rect);
        }
    } catch (...) {
        canvas->BindDC(nullptr);
        throw;
    }
    canvas->BindDC(nullptr);
    message.Result = TRUE;
}

void TUiCustomComboBox::DeleteItemMessage(TMessage& message) {
    auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam);
    // Only items with data are reported, and the data is set to 0 once reported.
    if (item->itemData != 0) {
        DeleteItem(static_cast<int>(item->itemID), reinterpret_cast<void*>(item->itemData));
        item->itemData = 0;
    }
    message.Result = TRUE;
}
