// An owner-drawn framed combo box offering colours: an optional default, the 16 standard and
// the 25 system colours and a custom colour picked in the colour dialog, each with its swatch.
#pragma once

#include "UiCustomComboBox.h"
#include "UiRegIniFile.h"
#include "cl_dialogs.h"

class TUiColorComboBox;

// The texts of the colour combo box's rows; each can be changed on its own.
class TUiColorNames : public TPersistent {
    CL_CLASS(TUiColorNames, TPersistent)

    static constexpr int StdColorCount = 16;
    static constexpr int SysColorCount = 25;

    TUiColorNames();
    void Assign(TPersistent* source) override;

    const AnsiString& Default() const { return default_; }
    void SetDefault(const AnsiString& value);
    // The 16 standard and the 25 system colours by index; another index raises the lists'
    // index error.
    const AnsiString& GetStdColor(int index) const;
    void SetStdColor(int index, const AnsiString& value);
    const AnsiString& GetSysColor(int index) const;
    void SetSysColor(int index, const AnsiString& value);
    const AnsiString& Custom() const { return custom_; }
    void SetCustom(const AnsiString& value);

private:
    friend class TUiColorComboBox;
    // Rewrites the combo box's row `index` when linked and `shown`.
    void Rename(bool shown, int index, const AnsiString& value);

    AnsiString default_, std_[StdColorCount], sys_[SysColorCount], custom_;
    bool showDefaultColor_ = true;
    bool showCustomColor_ = true;
    bool showSysColors_ = true;
    TUiColorComboBox* combo_ = nullptr;
};

class TUiColorComboBox : public TUiCustomComboBox {
    CL_COMPONENT_CLASS(TUiColorComboBox, TUiCustomComboBox)

    explicit TUiColorComboBox(TComponent* owner);
    void BeforeDestruction() override;

    // Filled by InitColorNames after construction.
    TUiColorNames* ColorNames();
    void AfterConstruction() override;
    // Keeps the selected colour (and tells of it through OnChange).
    void SetFrameVisible(bool value) override;
    virtual void SetColorNames(TUiColorNames* value) { ColorNames()->Assign(value); }
    const TColorDialogOptions& ColorDlgOptions() const { return colorDlgOptions_; }
    void SetColorDlgOptions(const TColorDialogOptions& value) { colorDlgOptions_ = value; }
    TColor CustomColor() const { return customColor_; }
    virtual void SetCustomColor(TColor value);
    TStrings* CustomColors() const { return customColors_; }
    virtual void SetCustomColors(TStrings* value);
    TColor DefaultColor() const { return defaultColor_; }
    virtual void SetDefaultColor(TColor value);
    TUiRegIniFile* RegIniFile() const { return regIniFile_; }
    virtual void SetRegIniFile(TUiRegIniFile* value);
    TColor SelectedColor() { return GetSelectedColor(); }
    virtual TColor GetSelectedColor();
    virtual void SetSelectedColor(TColor value);
    bool ShowColorNames() const { return showColorNames_; }
    virtual void SetShowColorNames(bool value);
    bool ShowCustomColor() const { return showCustomColor_; }
    virtual void SetShowCustomColor(bool value);
    bool ShowDefaultColor() const { return showDefaultColor_; }
    virtual void SetShowDefaultColor(bool value);
    bool ShowSysColors() const { return showSysColors_; }
    virtual void SetShowSysColors(bool value);
    bool ColorNamesChanged() const { return namesChanged_; }

    virtual TColor GetColorFromItem(int index);
    void LoadCustomColors(const AnsiString& section);
    void SaveCustomColors(const AnsiString& section);

protected:
    ~TUiColorComboBox() override = default;

    // Rewrites every custom colour as six hexadecimal digits of its low 24 bits.
    virtual void FixupCustomColors();
    virtual void InitColorNames();
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void DrawOwnerItem(TMessage& message) override;
    void CloseUp() override;
    void Dispatch(TMessage& message) override;

private:
    friend class TUiColorNames;
    void ReplaceItemText(int index, const AnsiString& text);
    // Selects the first item of the colour, else makes it the custom colour.
    void SelectColor(TColor value);
    void AddColor(const AnsiString& text, TColor color);
    bool IsCustomItem(int index) { return showCustomColor_ && index == Items()->Count() - 1; }
    void PickCustomColor();
    void SwitchEntries(bool& shown, bool& namesShown, bool value);
    static constexpr int CustomEntry =
        1 + TUiColorNames::StdColorCount + TUiColorNames::SysColorCount;
    int EntryOfIndex(int index) const;
    // The entry's item index in the list the switches give now; -1 when it is not listed.
    int IndexOfEntry(int entry) const;
    TColor EntryColor(int entry) const;
    // Where a selection of the entry goes: the entry, else the first item of its colour, else
    // the custom entry taking the colour.
    int IndexForEntry(int entry);

    TUiColorNames* colorNames_;
    TColorDialogOptions colorDlgOptions_ = {cdFullOpen};
    TColor customColor_ = clBlack;
    TStringList* customColors_;
    TColor defaultColor_ = clBlack;
    TUiRegIniFile* regIniFile_ = nullptr;
    bool showColorNames_ = true;
    bool showCustomColor_ = true;
    bool showDefaultColor_ = true;
    bool showSysColors_ = true;
    bool namesChanged_ = false;
    int keptIndex_ = 0;
    // A colour chosen while the entries may still change or before the list is built.
    TDeferredSetting<TColor> pendingColor_;
    bool cancelled_ = false;
};
