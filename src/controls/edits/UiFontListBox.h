// A list box of the font families installed for the screen or the printer, filtered by kind,
// each row marked with its kind and drawn as a name, a sample or both, with an optional preview.
#pragma once

#include "UiFontListControl.h"
#include "UiListBox.h"

class TUiFontListBox : public TUiFontListControl<TUiCustomListBox> {
    CL_COMPONENT_CLASS(TUiFontListBox, TUiCustomListBox)

    explicit TUiFontListBox(TComponent* owner);

    // The chosen family in FontSize and FontStyle; null when none is selected. The control
    // keeps the font.
    virtual TFont* GetSelectedFont();
    // Puts the selected family at the top of the recent fonts and selects it there.
    void AddFontToMRUList();

protected:
    ~TUiFontListBox() override = default;

    virtual void ShowPreviewPanel();
    int FamilyIndex(const AnsiString& name) override {
        return name.IsEmpty() ? -1 : Items()->IndexOf(name);
    }
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;
};
