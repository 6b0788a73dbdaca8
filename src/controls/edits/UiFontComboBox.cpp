/*
 * Registers the font combo's properties and implements a fixed owner-drawn combo whose rows come
 * from TUiFontListControl. The properties that the family list sets itself are hidden, and Sorted
 * defaults to true and DropDownCount to 14. Each row is drawn by DrawFontRow after its rectangle
 * is narrowed to leave room for the kind mark. With ssFontPreview, the focused row's name goes to
 * the preview panel. The panel is shown beside the list on drop-down and hidden on close-up or on
 * cancel-mode from another control. On close-up with MaintainMRUFonts, the selection is added to
 * the recent fonts.
 */
#include "UiFontComboBox.h"

namespace {

const bool fontComboPropertiesRegistered = [] {
    using C = TUiFontComboBox;
    const TMetaClass* meta = C::StaticClass();
    // The families make the items.
    HideProperties(meta, {"Style", "Items", "ItemIndex", "Text", "AllowEdit", "AutoComplete",
                          "KeepSearchCase", "CharCase", "MaxLength", "ImeMode", "ImeName"});
    RegisterProperty(meta, BoolProperty<C>("Sorted", &C::Sorted, &C::SetSorted, true));
    RegisterProperty(meta, OrdinalProperty<C>("DropDownCount", pkInteger, &C::DropDownCount,
                                              &C::SetDropDownCount, 14));
    RegisterFontListProperties<C>(true);
    RegisterClass(TUiFontComboBox::StaticClass());
    return true;
}();

}  // namespace

// The defaults set here match the registered defaults.
TUiFontComboBox::TUiFontComboBox(TComponent* owner) : TUiFontListControl(owner, true) {
    SetStyle(csOwnerDrawFixed);
    SetSorted(true);
    SetDropDownCount(14);
}

void TUiFontComboBox::BeforeDestruction() {
    // The preview edit is detached before the base's BeforeDestruction runs.
    SetPreviewEdit(nullptr);
    TUiFontListControl::BeforeDestruction();
}

TFont* TUiFontComboBox::GetSelectedFont() {
    // With no selection there is no font.
    return ItemIndex() < 0 ? nullptr : SelectedFontNamed(FontName());
}

void TUiFontComboBox::RestoreFontName() {
    // An empty kept name leaves the current font name unchanged.
    if (!keptName_.IsEmpty()) SetFontName(keptName_);
}

void TUiFontComboBox::DrawOwnerItem(TMessage& message) {
    RECT& r = message.DrawItemStruct()->rcItem;
    // The item is narrowed by 24 px on the left and 1 px on the right before the base draws it.
    // For example, 0..200 becomes 24..199.
    r.left += 24;
    r.right -= 1;
    TUiCustomComboBox::DrawOwnerItem(message);
}

void TUiFontComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // In the edit part, name-and-sample style shows the name only. The last flag is set for the
    // row at index MRUCount, but never in the edit part.
    const bool edit = state.count(odComboBoxEdit) != 0;
    TUiFontRowPaint row{Canvas(),
                        this,
                        rect,
                        Items()->Get(index),
                        KindMark(index),
                        edit && ShowStyle() == ssFontNameAndSample ? ssFontName : ShowStyle(),
                        true,
                        MaintainMRUFonts() && !edit && index == MRUCount()};
    DrawFontRow(row);
    if (ShowStyle() == ssFontPreview && state.count(odFocused)) {
        PreviewPanel()->Font()->SetName(row.Name);
        UpdatePreviewText();
    }
}

void TUiFontComboBox::ShowPreviewPanel() {
    if (Items()->Count() == 0) return;
    // The panel sits beside the drop-down list's width, or the control's width when DropDownWidth
    // is 0.
    PreviewPanel()->ShowBeside(DropDownWidth() != 0 ? DropDownWidth() : Width());
}

void TUiFontComboBox::DropDown() {
    UpdatePreviewText();
    // The preview text is updated before the list drops, and the panel is shown only if the
    // control survived.
    if (!Survives([this] { TUiCustomComboBox::DropDown(); })) return;
    if (ShowStyle() == ssFontPreview) ShowPreviewPanel();
}

void TUiFontComboBox::CloseUp() {
    if (!Survives([this] { TUiCustomComboBox::CloseUp(); })) return;
    if (ShowStyle() == ssFontPreview) HidePreviewPanel();
    // When AddSelectedToMRUFonts returns 0, the selection is set to row 0.
    if (MaintainMRUFonts() && AddSelectedToMRUFonts() == 0) SetItemIndex(0);
}

void TUiFontComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_HIDEPREVIEWPANEL:
        return HidePreviewPanel();
    case CM_CANCELMODE:
        // A cancel-mode whose LParam is this control leaves the panel showing.
        if (ShowStyle() == ssFontPreview && message.LParam != reinterpret_cast<LPARAM>(this))
            HidePreviewPanel();
        return TUiCustomComboBox::Dispatch(message);
    case CM_FONTCHANGED:
        TUiCustomComboBox::Dispatch(message);
        // The window is recreated after a font change, because an owner-draw-fixed combo measures
        // its item height only when the window is created.
        return RecreateWnd();
    default:
        TUiCustomComboBox::Dispatch(message);
    }
}
