#include "UiImageComboBox.h"

#include <algorithm>
#include <set>

#include "UiComponentLink.h"
#include "UiUtils.h"
#include "cl_forms.h"

namespace {

const bool imageComboPropertiesRegistered = [] {
    using C = TUiCustomImageComboBox;
    const TMetaClass* meta = TUiImageComboBox::StaticClass();
    // The rows are item objects, added in code.
    HideProperties(meta, {"Style", "Items", "ItemIndex", "Text", "AllowEdit", "AutoComplete",
                          "BeepOnInvalidKey", "KeepSearchCase"});
    RegisterProperty(meta, OrdinalProperty<C>("AutoSizeHeight", pkBool, &C::AutoSizeHeight,
                                              &C::SetAutoSizeHeight, true));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    RegisterProperty(meta, OrdinalProperty<C>("ItemIndent", pkInteger, &C::ItemIndent,
                                              &C::SetItemIndent, 12));
    RegisterClass(meta);
    return true;
}();

}  // namespace

void TUiImageComboBoxItem::Changed() {
    if (owner_) owner_->Invalidate();
}

void TUiImageComboBoxItem::SetCaption(const AnsiString& value) {
    caption_ = value;
    Changed();
}

void TUiImageComboBoxItem::SetImageIndex(int value) {
    imageIndex_ = value;
    Changed();
}

void TUiImageComboBoxItem::SetOverlayIndex(int value) {
    overlayIndex_ = value;
    Changed();
}

void TUiImageComboBoxItem::SetIndentLevel(int value) {
    indentLevel_ = value;
    Changed();
}

TUiCustomImageComboBox::TUiCustomImageComboBox(TComponent* owner) : TUiCustomComboBox(owner) {
    drawFocusBorder_ = false;
    SetStyle(csOwnerDrawFixed);
}

void TUiCustomImageComboBox::BeforeDestruction() {
    // Only the link goes: measuring the rows without the images would re-create the window of
    // a control that is being freed.
    StoreComponentLink(this, images_, static_cast<TCustomImageList*>(nullptr));
    TUiCustomComboBox::BeforeDestruction();
    for (TUiImageComboBoxItem* item : owned_) TObject::Free(item);
    owned_.clear();
}

// The same list given again is measured again: that is how the rows follow a list whose
// image size changed.
void TUiCustomImageComboBox::SetImages(TCustomImageList* value) {
    StoreComponentLink(this, images_, value);
    Invalidate();
    if (!InState(csLoading)) AdjustItemHeight(Font()->Handle());
}

void TUiCustomImageComboBox::SetItemIndent(int value) {
    if (StoreChanged(itemIndent_, value)) Invalidate();
}

void TUiCustomImageComboBox::Notification(TComponent* component, TOperation operation) {
    TUiCustomComboBox::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

TUiImageComboBoxItem* TUiCustomImageComboBox::AddItem(const AnsiString& caption, int imageIndex,
                                                      int indentLevel) {
    FreeOrphanedItems();
    auto* item = new TUiImageComboBoxItem(this);
    owned_.push_back(item);
    item->caption_ = caption;
    item->imageIndex_ = imageIndex;
    item->indentLevel_ = indentLevel;
    item->index_ = Items()->AddObject(RunningUnder(WinNT) ? AnsiString() : caption, item);
    return item;
}

TUiImageComboBoxItem* TUiCustomImageComboBox::GetImageComboBoxItem(int index) {
    return CheckedCast<TUiImageComboBoxItem>(Items()->Objects(index));
}

TUiImageComboBoxItem* TUiCustomImageComboBox::ItemAt(int index) {
    return dynamic_cast<TUiImageComboBoxItem*>(Items()->Objects(index));
}

void TUiCustomImageComboBox::Delete(int index) {
    // Without a window no WM_DELETEITEM reports the row: it is reported here.
    TObject* windowless = HandleAllocated() ? nullptr : Items()->Objects(index);
    const TLifeline::TFlagGuard deleting(Lifeline(), deleting_);
    if (!Survives([&] { Items()->Delete(index); })) return;  // OnDeleteItem freed the box
    if (windowless) DeleteItem(index, windowless);
}

int TUiCustomImageComboBox::IndexOf(const AnsiString& caption) {
    for (int i = 0; i < Items()->Count(); ++i) {
        TUiImageComboBoxItem* item = ItemAt(i);
        if (AnsiCompareText(item ? item->Caption() : AnsiString(), caption) == 0) return i;
    }
    return -1;
}

int TUiCustomImageComboBox::IndexOfItem(TUiImageComboBoxItem* item) {
    return Items()->IndexOfObject(item);
}

int TUiCustomImageComboBox::IndexOfData(void* data) {
    for (int i = 0; i < Items()->Count(); ++i) {
        TUiImageComboBoxItem* item = ItemAt(i);
        if (item && item->Data() == data) return i;
    }
    return -1;
}

void TUiCustomImageComboBox::FreeItem(TUiImageComboBoxItem* item) {
    auto found = std::find(owned_.begin(), owned_.end(), item);
    if (found == owned_.end()) return;
    owned_.erase(found);
    TObject::Free(item);
}

// Items that no row holds any more: rows cleared (CB_RESETCONTENT) or deleted other than by
// Delete. Kept alive until the control goes, they would pile up with every refill (the shell
// combo refills on each change of folder). They are freed here, at the next AddItem, and not
// when their rows went: a row's text set, or a row moved, goes out and comes back in with the
// same item (the strings' Put and Move delete and insert again). Rows may hold objects of their
// own beside the items, so the rows are looked through whatever their number.
void TUiCustomImageComboBox::FreeOrphanedItems() {
    if (owned_.empty()) return;
    std::set<TObject*> held;
    for (int i = 0; i < Items()->Count(); ++i) held.insert(Items()->Objects(i));
    const auto orphaned = std::stable_partition(
        owned_.begin(), owned_.end(), [&](TUiImageComboBoxItem* item) { return held.count(item); });
    for (auto it = orphaned; it != owned_.end(); ++it) TObject::Free(*it);
    owned_.erase(orphaned, owned_.end());
}

void TUiCustomImageComboBox::DeleteItem(int, void* data) {
    auto* item = dynamic_cast<TUiImageComboBoxItem*>(static_cast<TObject*>(data));
    if (!item) return;
    // A handler that frees the box frees the item with the box's other items.
    if (OnDeleteItem && !Survives([&] { OnDeleteItem(this, item); })) return;
    if (deleting_ || InState(csDestroying)) FreeItem(item);
}

void TUiCustomImageComboBox::AdjustItemHeight(HFONT font) {
    if (!autoSizeHeight_) return;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metric{};
    GetTextMetricsA(dc, &metric);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int height = std::abs(static_cast<int>(metric.tmHeight)) + 4;
    if (images_) height = Max(height, images_->Height());
    if (height != ItemHeight()) SetItemHeight(height);
}

void TUiCustomImageComboBox::CreateParams(TCreateParams& params) {
    TUiCustomComboBox::CreateParams(params);
    if (RunningUnder(WinNT)) params.Style &= ~CBS_HASSTRINGS;
}

void TUiCustomImageComboBox::CreateWnd() {
    // The rows take their height before the window exists: no re-creation from inside it. A
    // window re-created for the height a font message measured keeps that height.
    if (!settingFont_) AdjustItemHeight(Font()->Handle());
    TUiCustomComboBox::CreateWnd();
    SendMessageA(WindowHandle(), CB_SETEXTENDEDUI, TRUE, 0);
}

void TUiCustomImageComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    if (TUiImageComboBoxItem* item = GetImageComboBoxItem(index)) DrawRow(item, rect, state);
}

void TUiCustomImageComboBox::DrawRow(TUiImageComboBoxItem* item, TRect rect,
                                     const TOwnerDrawState& state) {
    TCanvas* canvas = Canvas();
    GetItemData(item);
    const int indent = state.count(odComboBoxEdit) ? 0 : itemIndent_ * item->IndentLevel();
    const TColor rowBrush = canvas->Brush()->Color();
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(rect);
    if (images_) {
        const TColor background = images_->BkColor();
        images_->SetBkColor(Color());
        const int x = rect.Left + 2 + indent;
        const int y = (rect.Top + rect.Bottom - images_->Height()) / 2;
        // The image is drawn as it is also when the control is disabled: only the caption dims.
        if (item->OverlayIndex() < 0)
            images_->Draw(canvas, x, y, item->ImageIndex());
        else
            images_->DrawOverlay(canvas, x, y, item->ImageIndex(), item->OverlayIndex());
        images_->SetBkColor(background);
    }
    canvas->Brush()->SetColor(state.count(odSelected) ? clHighlight : rowBrush);
    if (item->Caption().IsEmpty()) return;
    const int left = rect.Left + indent + (images_ ? images_->Width() + 5 : 5);
    const TRect text(left, rect.Top, left + canvas->TextWidth(item->Caption()) + 3,
                     rect.Bottom - 1);
    if (!Enabled()) canvas->Font()->SetColor(clBtnShadow);
    canvas->TextRect(text, text.Left + 1, text.Top + 1, item->Caption());
}

void TUiCustomImageComboBox::EraseBackground(TMessage& message) {
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    HBRUSH brush = CreateSolidBrush(ColorToRGB(form ? form->Color() : clWindow));
    RECT r;
    ::GetClientRect(WindowHandle(), &r);
    FillRect(reinterpret_cast<HDC>(message.WParam), &r, brush);
    DeleteObject(brush);
    message.Result = 1;
}

void TUiCustomImageComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND:
        return EraseBackground(message);
    case WM_SETFONT:
        // The window's new font sets the row height; the re-created window's own font
        // message, sent from within, is not measured again.
        if (!settingFont_) {
            TFlagGuard guard(settingFont_);
            AdjustItemHeight(reinterpret_cast<HFONT>(message.WParam));
        }
        return TUiCustomComboBox::Dispatch(message);
    default:
        TUiCustomComboBox::Dispatch(message);
    }
}
