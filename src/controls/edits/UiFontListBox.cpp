#include "UiFontListBox.h"

#include "UiComponentLink.h"

namespace {

const bool fontListPropertiesRegistered = [] {
    using C = TUiFontListBox;
    const TMetaClass* meta = C::StaticClass();
    // The families make the items; the family name, not the row, is the selection that a form
    // keeps, since the rows are the fonts of the machine.
    HideProperties(meta, {"Items", "Style", "MultiSelect", "ExtendedSelect", "Columns",
                          "IntegralHeight", "TabWidth", "BorderStyle", "IncrementalSearch",
                          "ShowGroups", "GroupColor", "GroupFont", "GroupPrefix", "UseGradients",
                          "OwnerDrawIndent", "HorzExtent", "HorzScrollBar", "ShowItemHints",
                          "ImeMode", "ImeName"});
    RegisterProperty(meta, BoolProperty<C>("Sorted", &C::Sorted, &C::SetSorted, true));
    TPropertyInfo itemIndex = OrdinalProperty<C>("ItemIndex", pkInteger, &C::ItemIndex,
                                                 &C::SetItemIndex);
    itemIndex.IsStored = [](TObject*) { return false; };
    RegisterProperty(meta, itemIndex);
    RegisterFontListProperties<C>(false);
    RegisterClass(TUiFontListBox::StaticClass());
    return true;
}();

}  // namespace

TUiFontListBox::TUiFontListBox(TComponent* owner)
    : TUiCustomListBox(owner), selectedFont_(new TFont), previewPanel_(nullptr) {
    SetStyle(lbOwnerDrawFixed);
    SetSorted(true);
    LoadBitmaps();
    previewPanel_ = new TUiPreviewFontPanel(this);
}

void TUiFontListBox::BeforeDestruction() {
    TUiCustomListBox::BeforeDestruction();
    delete selectedFont_;
    selectedFont_ = nullptr;
}

void TUiFontListBox::SetFontDevice(TUiFontDevice value) {
    if (StoreChanged(fontDevice_, value)) RecreateWnd();
}

void TUiFontListBox::SetFontType(TUiFontType value) {
    if (StoreChanged(fontType_, value)) RecreateWnd();
}

void TUiFontListBox::SetShowSymbolFonts(bool value) {
    if (StoreChanged(showSymbolFonts_, value)) RecreateWnd();
}

void TUiFontListBox::SetShowStyle(TUiShowStyle value) {
    if (StoreChanged(showStyle_, value)) Invalidate();
}

AnsiString TUiFontListBox::GetFontName() {
    if (!HandleAllocated() || InState(csLoading)) return keptFontName_;
    const int index = ItemIndex();
    return index >= 0 ? Items()->Get(index) : AnsiString();
}

// The families are listed once the window exists and, while a form is read, its filters are
// read; until then the name waits.
void TUiFontListBox::SetFontName(const AnsiString& value) {
    if (!HandleAllocated() || InState(csLoading)) {
        keptFontName_ = value;
        return;
    }
    SetItemIndex(value.IsEmpty() ? -1 : Items()->IndexOf(value));
}

void TUiFontListBox::SetPreviewEdit(TCustomEdit* value) {
    StoreComponentLink(this, previewEdit_, value);
}

int TUiFontListBox::GetPreviewFontSize() { return previewPanel_->Font()->Size(); }
void TUiFontListBox::SetPreviewFontSize(int value) { previewPanel_->Font()->SetSize(value); }
int TUiFontListBox::GetPreviewHeight() { return previewPanel_->Height(); }
void TUiFontListBox::SetPreviewHeight(int value) { previewPanel_->SetHeight(value); }
int TUiFontListBox::GetPreviewWidth() { return previewPanel_->Width(); }
void TUiFontListBox::SetPreviewWidth(int value) { previewPanel_->SetWidth(value); }

TFont* TUiFontListBox::GetSelectedFont() {
    const AnsiString name = GetFontName();
    if (name.IsEmpty()) return nullptr;
    selectedFont_->SetName(name);
    selectedFont_->SetSize(fontSize_);
    selectedFont_->SetStyle(fontStyle_);
    return selectedFont_;
}

void TUiFontListBox::SetSelectedFont(TFont* font) {
    SetFontName(font ? font->Name() : AnsiString());
}

void TUiFontListBox::AddFontToMRUList() {
    const int index = AddToMRUFonts(Items(), ItemIndex(), mruCount_);
    if (index >= 0) SetItemIndex(index);
}

void TUiFontListBox::LoadFonts() {
    LoadFontFamilies(Items(), fontDevice_, fontType_, showSymbolFonts_);
}

void TUiFontListBox::UpdatePreviewText() {
    previewPanel_->UpdatePreviewText(previewEdit_, previewText_, GetPreviewWidth());
}

void TUiFontListBox::ShowPreviewPanel() {
    if (Items()->Count() == 0) return;
    previewPanel_->ShowBeside(Width());
}

void TUiFontListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    const AnsiString name = Items()->Get(index);
    TUiFontRowPaint row{ItemCanvas(),
                        this,
                        rect,
                        name,
                        bitmaps_.For(RowPitchAndFamily(Items(), index), fontDevice_),
                        showStyle_,
                        false,
                        maintainMRUFonts_ && index == mruCount_};
    DrawFontRow(row);
    if (showStyle_ == ssFontPreview && state.count(odFocused)) {
        previewPanel_->Font()->SetName(name);
        UpdatePreviewText();
    }
}

void TUiFontListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (showStyle_ == ssFontPreview) UpdatePreviewText();
    TUiCustomListBox::MouseDown(button, shift, x, y);
    if (showStyle_ == ssFontPreview) ShowPreviewPanel();
}

void TUiFontListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TUiCustomListBox::MouseUp(button, shift, x, y);
    if (showStyle_ == ssFontPreview) HidePreviewPanel();
}

void TUiFontListBox::Notification(TComponent* component, TOperation operation) {
    TUiCustomListBox::Notification(component, operation);
    if (operation == opRemove && component == previewEdit_) previewEdit_ = nullptr;
}

void TUiFontListBox::CreateWnd() {
    TUiCustomListBox::CreateWnd();
    LoadFonts();
    mruCount_ = RestoreMRUFonts(Items(), keptMRUFonts_);
    keptMRUFonts_.clear();
    if (!InState(csLoading)) SetFontName(keptFontName_);
}

void TUiFontListBox::Loaded() {
    TUiCustomListBox::Loaded();
    if (HandleAllocated()) SetFontName(keptFontName_);
}

void TUiFontListBox::DestroyWnd() {
    keptFontName_ = GetFontName();
    keptMRUFonts_ = MRUFontNames(Items(), mruCount_);
    TUiCustomListBox::DestroyWnd();
}

void TUiFontListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_CANCELMODE:
        TUiCustomListBox::Dispatch(message);
        if (showStyle_ == ssFontPreview && message.Control() != this) HidePreviewPanel();
        return;
    case CM_HIDEPREVIEWPANEL:
        return HidePreviewPanel();
    case CM_FONTCHANGED:
        TUiCustomListBox::Dispatch(message);
        if (HandleAllocated()) RecreateWnd();
        return;
    default:
        TUiCustomListBox::Dispatch(message);
    }
}
