/*
 * Registers the edit list box's properties and implements in-place item editing. TUiEditListBox
 * owns a hidden TUiPopupEdit child and a 400 ms one-shot timer. A mouse-up over an item restarts
 * the timer. When the timer fires and the selection still equals the one seen at the last
 * button-down with showOnNextClick_ set, ShowEditor places the editor over the item and focuses
 * it. The editor passes Enter, Escape, focus loss and cancel-mode back to HideEditor, which writes
 * the text back, hides the editor, reselects the item and raises ItemChanged. Calls whose handlers
 * may free the controls run through Survives, and the code stops when it returns false.
 */
#include "UiEditListBox.h"

namespace {

// Runs once during static initialisation. AllowEdit defaults to true and AllowDeleteByKbd to
// false. PopupVisible is given a getter only.
const bool editListPropertiesRegistered = [] {
    using C = TUiEditListBox;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("AllowEdit", pkBool, &C::AllowEdit,
                                              &C::SetAllowEdit, true));
    RegisterProperty(meta, OrdinalProperty<C>("AllowDeleteByKbd", pkBool, &C::AllowDeleteByKbd,
                                              &C::SetAllowDeleteByKbd, false));
    TPropertyInfo popupVisible;
    popupVisible.Name = "PopupVisible";
    popupVisible.Kind = pkBool;
    popupVisible.GetOrd = [](TObject* o) { return static_cast<C*>(o)->PopupVisible() ? 1 : 0; };
    RegisterProperty(meta, ShownOnly(popupVisible));
    RegisterClass(TUiEditListBox::StaticClass());
    return true;
}();

// Hides the window and leaves its position, size, Z order and activation as they are. HideEditor
// uses it.
constexpr UINT HiddenFlags =
    SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TUiPopupEdit

TUiPopupEdit::TUiPopupEdit(TComponent* owner) : TCustomEdit(owner) {
    // The editor starts hidden and is never a tab stop. Only the list box shows it.
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetTabStop(false);
    SetBorderStyle(bsSingle);
    SetVisible(false);
}

void TUiPopupEdit::CreateParams(TCreateParams& params) {
    TCustomEdit::CreateParams(params);
    // CS_SAVEBITS makes the system save the screen under the window, so hiding the editor can
    // restore the items beneath it without repainting them.
    params.WindowClass.style |= CS_SAVEBITS;
}

void TUiPopupEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // Enter accepts the text and Escape discards it. The key is zeroed so the base edit does not
    // act on it as well. With no list box set, both keys go on to the base.
    if (listBox_ && (key == VK_RETURN || key == VK_ESCAPE)) {
        const bool accept = key == VK_RETURN;
        key = 0;
        listBox_->HideEditor(accept);
        return;
    }
    // Tab is swallowed, so it can't move the focus out of the editor.
    if (key == VK_TAB) key = 0;
    TCustomEdit::KeyDown(key, shift);
}

void TUiPopupEdit::KeyPress(char& key) {
    // The character forms of Enter, Escape and Tab are zeroed too, so the base edit never receives
    // them.
    if (key == '\r' || key == '\x1b' || key == '\t') key = 0;
    TCustomEdit::KeyPress(key);
}

void TUiPopupEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // Ignored so the base's showing logic does nothing. The list box shows and hides the window
    // itself with SetWindowPos.
    case CM_SHOWINGCHANGED:
        return;
    case WM_GETDLGCODE:
        TCustomEdit::Dispatch(message);
        // Asks for every key, Tab included, so that Enter, Escape and Tab reach KeyDown instead of
        // being used for dialog navigation.
        message.Result |= DLGC_WANTALLKEYS | DLGC_WANTTAB;
        return;
    case CN_KEYDOWN:
        if (message.WParam == VK_ESCAPE && listBox_) listBox_->HideEditor(false);
        // Escape and the 'C' key code stop here without reaching the base handler.
        if (message.WParam == VK_ESCAPE || message.WParam == 'C') return;
        return TCustomEdit::Dispatch(message);
    case WM_KILLFOCUS:
        // Losing the focus accepts the text, but only if the base handling left this editor alive.
        if (Survives([&] { TCustomEdit::Dispatch(message); }) && listBox_)
            listBox_->HideEditor(true);
        return;
    case CM_CANCELMODE:
        // The closing's handlers may free the list box, and this editor with it.
        if (message.Control() != this && listBox_ &&
            !Survives([this] { listBox_->HideEditor(true); }))
            return;
        return TCustomEdit::Dispatch(message);
    default:
        TCustomEdit::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TUiEditListBox

TUiEditListBox::TUiEditListBox(TComponent* owner)
    : TUiListBox(owner), editor_(new TUiPopupEdit(this)), clickTimer_(new TTimer(this)) {
    editor_->SetListBox(this);
    editor_->SetParent(this);
    clickTimer_->SetEnabled(false);
    // The 400 ms delay after a mouse-up lets a double click within that time clear
    // showOnNextClick_ before the editor would open.
    clickTimer_->SetInterval(400);
    clickTimer_->SetOnTimer([this](TObject* sender) { TimerExpired(sender); });
}

int TUiEditListBox::CaretIndex() {
    return static_cast<int>(SendMessageA(Handle(), LB_GETCARETINDEX, 0, 0));
}

void TUiEditListBox::ShowEditor() {
    // With no items there is nothing to edit.
    if (Items()->Count() == 0) return;
    // The caret item is the one edited. The selection is cleared while editing, and HideEditor
    // restores it.
    currentIndex_ = CaretIndex();
    SendMessageA(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(currentIndex_), FALSE);
    if (MultiSelect())
        UnselectAll();
    else
        SetItemIndex(-1);
    editor_->SetText(Items()->Get(currentIndex_));
    bool allow = true;
    // DoShowingEditor can cancel editing by setting allow to false. popupVisible_ then stays
    // false.
    if (!Survives([&] { DoShowingEditor(currentIndex_, allow); }) || !allow) return;
    TRect rect = ItemRect(currentIndex_);
    // The editor is 2 px taller on each side than the item. For an item spanning Top 32 to Bottom
    // 48, the editor spans 30 to 50, a height of 20.
    rect.Top -= 2;
    rect.Bottom += 2;
    if (!Survives([&] { SizeEditRect(currentIndex_, rect); })) return;
    SetWindowPos(editor_->Handle(), HWND_TOP, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetFocus(editor_->Handle());
    popupVisible_ = true;
}

void TUiEditListBox::HideEditor(bool accept) {
    // Writing back and the hiding handler may move the focus, which closes the editor again.
    if (!popupVisible_ || hiding_) return;
    // Keeps hiding_ raised for the whole call, so a re-entrant call returns at the check above.
    TLifeline::TFlagGuard hiding(Lifeline(), hiding_);
    if (accept) {
        const AnsiString text = editor_->GetText();
        // Put would break the sort order. So the item is deleted and added again with its object,
        // and currentIndex_ follows the item to its sorted position.
        if (Sorted()) {
            TObject* object = Items()->GetObject(currentIndex_);
            Items()->Delete(currentIndex_);
            currentIndex_ = Items()->AddObject(text, object);
        } else {
            Items()->Put(currentIndex_, text);
        }
        SendMessageA(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(currentIndex_), FALSE);
    }
    if (!Survives([this] { DoHidingEditor(); })) return;
    popupVisible_ = false;
    SetWindowPos(editor_->Handle(), nullptr, 0, 0, 0, 0, HiddenFlags);
    ::SetFocus(Handle());
    if (MultiSelect())
        SetSelected(currentIndex_, true);
    else
        SetItemIndex(currentIndex_);
    // Raised whether the text was accepted or discarded.
    ItemChanged(currentIndex_);
}

void TUiEditListBox::TimerExpired(TObject*) {
    // The timer is one-shot: it turns itself off before any check.
    clickTimer_->SetEnabled(false);
    const int selected = ItemIndex();
    if (allowEdit_ && selected >= 0 && selected == editorIndex_ && showOnNextClick_) ShowEditor();
}

// The selection read here is the one before the click, because the base handles WM_LBUTTONDOWN
// afterwards. For example, clicking item 5 while item 3 is selected sets showOnNextClick_, and
// editorIndex_ becomes 3, so the timer finds 5 ≠ 3 and no editor opens. A second, slower click on
// item 5 sets editorIndex_ to 5 and showOnNextClick_ to true, so the timer opens the editor. The
// first click after the focus arrives only clears justGotFocus_.
void TUiEditListBox::LeftButtonDown() {
    const int selected = ItemIndex();
    if (justGotFocus_)
        justGotFocus_ = false;
    else if (selected != editorIndex_)
        showOnNextClick_ = true;
    else
        showOnNextClick_ = !showOnNextClick_;
    editorIndex_ = selected;
}

void TUiEditListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiListBox::MouseUp(button, shift, x, y); })) return;
    // The mouse-up that ends a double click does not start the timer.
    if (doubleClicked_) {
        doubleClicked_ = false;
        return;
    }
    if (ItemAtPos(TPoint(x, y), true) >= 0) {
        // Turning the timer off and on again restarts the 400 ms count, and only clicks that land
        // on an item do this.
        clickTimer_->SetEnabled(false);
        clickTimer_->SetEnabled(true);
    }
}

void TUiEditListBox::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE) {
        // HideEditor returns at once when no editor is showing.
        HideEditor(false);
        key = 0;
        return;
    }
    if (key == VK_DELETE && allowDeleteByKbd_) {
        DeleteSelectedItems();
        key = 0;
        return;
    }
    if (key == VK_F2 && allowEdit_) {
        showOnNextClick_ = true;
        ShowEditor();
        key = 0;
        return;
    }
    TUiListBox::KeyDown(key, shift);
}

void TUiEditListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        justGotFocus_ = true;
        return TUiListBox::Dispatch(message);
    case WM_LBUTTONDOWN:
        LeftButtonDown();
        return TUiListBox::Dispatch(message);
    case WM_LBUTTONDBLCLK:
        if (!Survives([&] { TUiListBox::Dispatch(message); })) return;  // OnDblClick freed it
        // Clearing showOnNextClick_ stops a pending timer from opening the editor. doubleClicked_
        // makes the following MouseUp skip the timer.
        showOnNextClick_ = false;
        doubleClicked_ = true;
        return;
    default:
        TUiListBox::Dispatch(message);
    }
}
