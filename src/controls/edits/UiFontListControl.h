// What the font combo box and the font list box are built on: the published font settings, the
// kind marks, the preview panel and the selected font, and the rows kept while the window is away.
#pragma once

#include <vector>

#include "UiComponentLink.h"
#include "UiFontLists.h"

template <class Base>
class TUiFontListControl : public Base {
public:
    // `maintainMRUFonts` is the class's default for keeping the recent fonts at the top.
    TUiFontListControl(TComponent* owner, bool maintainMRUFonts)
        : Base(owner), maintainMRUFonts_(maintainMRUFonts), font_(new TFont) {
        panel_ = new TUiPreviewFontPanel(this);
    }

    void AfterConstruction() override {
        Base::AfterConstruction();
        LoadBitmaps();
    }

    void BeforeDestruction() override {
        Base::BeforeDestruction();
        delete font_;
        font_ = nullptr;
    }

    TUiFontDevice FontDevice() const { return fontDevice_; }
    virtual void SetFontDevice(TUiFontDevice value) {
        if (StoreChanged(fontDevice_, value)) this->RecreateWnd();
    }
    TUiFontType FontType() const { return fontType_; }
    virtual void SetFontType(TUiFontType value) {
        if (StoreChanged(fontType_, value)) this->RecreateWnd();
    }
    bool ShowSymbolFonts() const { return showSymbolFonts_; }
    virtual void SetShowSymbolFonts(bool value) {
        if (StoreChanged(showSymbolFonts_, value)) this->RecreateWnd();
    }
    TUiShowStyle ShowStyle() const { return showStyle_; }
    virtual void SetShowStyle(TUiShowStyle value) {
        if (StoreChanged(showStyle_, value)) this->Invalidate();
    }
    virtual AnsiString GetFontName() {
        if (!this->HandleAllocated() || this->InState(csLoading)) return keptName_;
        const int index = this->ItemIndex();
        return index < 0 ? AnsiString() : this->Items()->Get(index);
    }
    // The families are listed once the window exists and, while a form is read, its filters
    // are read; until then the name waits.
    virtual void SetFontName(const AnsiString& value) {
        if (!this->HandleAllocated() || this->InState(csLoading)) {
            keptName_ = value;
            return;
        }
        this->SetItemIndex(FamilyIndex(value));
    }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int value) { fontSize_ = value; }
    const TFontStyles& FontStyle() const { return fontStyle_; }
    void SetFontStyle(const TFontStyles& value) { fontStyle_ = value; }
    bool MaintainMRUFonts() const { return maintainMRUFonts_; }
    void SetMaintainMRUFonts(bool value) { maintainMRUFonts_ = value; }
    TCustomEdit* PreviewEdit() const { return previewEdit_; }
    virtual void SetPreviewEdit(TCustomEdit* value) {
        StoreComponentLink(this, previewEdit_, value);
    }
    const AnsiString& PreviewText() const { return previewText_; }
    void SetPreviewText(const AnsiString& value) { previewText_ = value; }
    virtual int GetPreviewFontSize() { return panel_->Font()->Size(); }
    virtual void SetPreviewFontSize(int value) { panel_->Font()->SetSize(value); }
    virtual int GetPreviewHeight() { return panel_->Height(); }
    virtual void SetPreviewHeight(int value) { panel_->SetHeight(value); }
    virtual int GetPreviewWidth() { return panel_->Width(); }
    virtual void SetPreviewWidth(int value) { panel_->SetWidth(value); }
    // Selects the row named like the font (none when it is not listed).
    virtual void SetSelectedFont(TFont* value) {
        SetFontName(value ? value->Name() : AnsiString());
    }
    // The index of the last recent-font row; -1 when there is none.
    int MRUCount() const { return mruCount_; }
    TUiPreviewFontPanel* PreviewPanel() const { return panel_; }

    virtual void LoadFonts() {
        LoadFontFamilies(this->Items(), fontDevice_, fontType_, showSymbolFonts_);
    }
    virtual void LoadBitmaps() { bitmaps_.Load(); }
    virtual void HidePreviewPanel() { panel_->HidePanel(); }

protected:
    ~TUiFontListControl() override = default;

    // The row of the family to select by name, -1 for none.
    virtual int FamilyIndex(const AnsiString& name) = 0;
    // Selects the family kept while the window was away or the form was read.
    virtual void RestoreFontName() { SetFontName(keptName_); }

    void Notification(TComponent* component, TOperation operation) override {
        Base::Notification(component, operation);
        if (operation == opRemove && component == previewEdit_) previewEdit_ = nullptr;
    }
    void Loaded() override {
        Base::Loaded();
        if (this->HandleAllocated()) RestoreFontName();
    }
    void CreateWnd() override {
        Base::CreateWnd();
        LoadFonts();
        mruCount_ = RestoreMRUFonts(this->Items(), keptMRUFonts_);
        keptMRUFonts_.clear();
        if (!this->InState(csLoading)) RestoreFontName();
    }
    void DestroyWnd() override {
        keptName_ = GetFontName();
        keptMRUFonts_ = MRUFontNames(this->Items(), mruCount_);
        Base::DestroyWnd();
    }

    // The selected font, named `name`, at FontSize and FontStyle.
    TFont* SelectedFontNamed(const AnsiString& name) {
        font_->SetName(name);
        font_->SetSize(fontSize_);
        font_->SetStyle(fontStyle_);
        return font_;
    }
    // Moves the selected row to the top of the recent fonts; the index to select, or -1.
    int AddSelectedToMRUFonts() {
        return AddToMRUFonts(this->Items(), this->ItemIndex(), mruCount_);
    }
    TBitmap* KindMark(int index) {
        this->FinishConstruction();  // the marks are loaded after construction
        return bitmaps_.For(RowPitchAndFamily(this->Items(), index), fontDevice_);
    }
    void UpdatePreviewText() {
        panel_->UpdatePreviewText(previewEdit_, previewText_, GetPreviewWidth());
    }

    AnsiString keptName_;

private:
    TUiFontDevice fontDevice_ = fdScreen;
    TUiFontType fontType_ = ftAll;
    bool showSymbolFonts_ = true;
    TUiShowStyle showStyle_ = ssFontName;
    int fontSize_ = 8;
    TFontStyles fontStyle_;
    bool maintainMRUFonts_;
    TCustomEdit* previewEdit_ = nullptr;
    AnsiString previewText_;
    TFont* font_;
    TUiFontKindBitmaps bitmaps_;
    TUiPreviewFontPanel* panel_;
    int mruCount_ = -1;
    std::vector<AnsiString> keptMRUFonts_;
};
