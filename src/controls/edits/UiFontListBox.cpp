/*
 * Registers the font list box's properties and implements a fixed owner-drawn list of font
 * families from TUiFontListControl. Rows are drawn by DrawFontRow, and CN_DRAWITEM first moves
 * each row's left edge 24 px to the right. With ssFontPreview, the focused row's name goes to the
 * preview panel. The panel is shown on mouse-down and hidden on mouse-up, so it stays visible only
 * while the button is held. It is also hidden on cancel-mode from another control or
 * CM_HIDEPREVIEWPANEL.
 */
#include "UiFontListBox.h"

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
    // IsStored is false, so a form never saves ItemIndex, and the selection is set only at run
    // time.
    itemIndex.IsStored = [](TObject*) { return false; };
    RegisterProperty(meta, itemIndex);
    RegisterFontListProperties<C>(false);
    RegisterClass(TUiFontListBox::StaticClass());
    return true;
}();

}  // namespace

TUiFontListBox::TUiFontListBox(TComponent* owner) : TUiFontListControl(owner, false) {
    SetStyle(lbOwnerDrawFixed);
    // Sorted is set here to match its registered default of true.
    SetSorted(true);
}

TFont* TUiFontListBox::GetSelectedFont() {
    const AnsiString name = GetFontName();
    // An empty family name gives no font.
    return name.IsEmpty() ? nullptr : SelectedFontNamed(name);
}

void TUiFontListBox::AddFontToMRUList() {
    const int index = AddSelectedToMRUFonts();
    // A negative result leaves the selection as it is.
    if (index >= 0) SetItemIndex(index);
}

void TUiFontListBox::ShowPreviewPanel() {
    if (Items()->Count() == 0) return;
    // The panel sits beside the list box's own width, since a list box has no drop-down width.
    PreviewPanel()->ShowBeside(Width());
}

void TUiFontListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    const AnsiString name = Items()->Get(index);
    TUiFontRowPaint row{ItemCanvas(),
                        this,
                        rect,
                        name,
                        KindMark(index),
                        ShowStyle(),
                        false,
                        MaintainMRUFonts() && index == MRUCount()};
    DrawFontRow(row);
    if (ShowStyle() == ssFontPreview && state.count(odFocused)) {
        PreviewPanel()->Font()->SetName(name);
        UpdatePreviewText();
    }
}

void TUiFontListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The preview text is updated before the base mouse-down, and the panel is shown afterwards
    // only if the list box survived.
    if (ShowStyle() == ssFontPreview) UpdatePreviewText();
    if (!Survives([&] { TUiCustomListBox::MouseDown(button, shift, x, y); })) return;
    if (ShowStyle() == ssFontPreview) ShowPreviewPanel();
}

void TUiFontListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomListBox::MouseUp(button, shift, x, y); })) return;
    // The panel is hidden when the button is released, and only if the list box survived the base
    // mouse-up.
    if (ShowStyle() == ssFontPreview) HidePreviewPanel();
}

void TUiFontListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_DRAWITEM:  // the kind mark's room, at the left whatever the reading order
        // For example, an item rectangle whose left edge is 0 arrives at the base with its left
        // edge at 24.
        message.DrawItemStruct()->rcItem.left += 24;
        return TUiCustomListBox::Dispatch(message);
    case CM_CANCELMODE:
        TUiCustomListBox::Dispatch(message);
        // The base handles the message first. The panel is then hidden unless the cancel-mode came
        // from this list box.
        if (ShowStyle() == ssFontPreview && message.Control() != this) HidePreviewPanel();
        return;
    case CM_HIDEPREVIEWPANEL:
        return HidePreviewPanel();
    case CM_FONTCHANGED:
        TUiCustomListBox::Dispatch(message);
        // The window is recreated only if it exists. Without a handle, the new font is used when
        // the window is first created.
        if (HandleAllocated()) RecreateWnd();
        return;
    default:
        TUiCustomListBox::Dispatch(message);
    }
}
