// A framed combo box listing the screen's or the printer's font families by kind, each row
// marked with its kind and drawn as a name, a sample or both, recent choices kept on top.
#pragma once

#include "UiCustomComboBox.h"
#include "UiFontListControl.h"

class TUiFontComboBox : public TUiFontListControl<TUiCustomComboBox> {
    CL_COMPONENT_CLASS(TUiFontComboBox, TUiCustomComboBox)

    explicit TUiFontComboBox(TComponent* owner);
    void BeforeDestruction() override;

    AnsiString FontName() { return GetFontName(); }
    // The chosen family at FontSize and FontStyle, owned by the control; null when none.
    TFont* SelectedFont() { return GetSelectedFont(); }
    virtual TFont* GetSelectedFont();
    virtual void ShowPreviewPanel();

protected:
    ~TUiFontComboBox() override = default;

    int FamilyIndex(const AnsiString& name) override { return IndexOf(name); }
    void RestoreFontName() override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void DrawOwnerItem(TMessage& message) override;
    void DropDown() override;
    void CloseUp() override;
    void Dispatch(TMessage& message) override;
};
