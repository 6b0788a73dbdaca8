/*
 * Keeps a group box filled with glyph buttons, one for each line of the Items string list.
 * UpdateItems resizes the button list, copies captions and then calls ArrangeItems. ArrangeItems
 * places the buttons column by column inside the adjusted client area and copies the shared look
 * onto each one. The item font follows the group's Font until it is set on its own. While the
 * component is being read, item updates are held back until ReadState ends. Changes to font,
 * strip, style, transparency, size and text all lead back to ArrangeItems.
 */
#include "UiGroupItems.h"

#include "UiFrameController.h"
#include "UiUtils.h"
#include "cl_filer.h"

namespace {
// SetColumns clamps to this upper bound.
constexpr int MaxColumns = 16;
// Glyph width assumed for layout when no custom strip is in use.
constexpr int DefaultGlyphSize = 13;
// The columns are fitted to a custom strip's width over six cells, in a check group too (whose
// check boxes draw from nine).
constexpr int LayoutGlyphCells = 6;

// Measures in the font already selected into dc, with prefix characters removed to match the drawn
// text.
int CaptionWidth(HDC dc, TControl* item) {
    const AnsiString text = RemovePrefixChars(item->Caption());
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
    return size.cx;
}

}  // namespace

TUiItemFont::TUiItemFont() {
    SetName("MS Sans Serif");
    SetSize(8);
}

TUiCustomItemGroup::TUiCustomItemGroup(TComponent* owner)
    : TUiCustomGroupBox(owner),
      items_(new TStringList),
      itemFont_(new TUiItemFont),
      customGlyphs_(new TBitmap) {
    // The field initialisers run before the body, so the OnChange handlers below can use all three
    // objects.
    ControlStyle.erase(csReplicatable);
    SetBounds(0, 0, 185, 105);
    itemFont_->OnChange = [this](TObject*) { ItemFontChanged(); };
    items_->OnChange = [this](TObject*) {
        // While reading_ is set, Items edits are skipped; ReadState calls UpdateItems once when
        // reading is done.
        if (!reading_) ItemsChanged();
    };
    // The bitmap reports a change before its pixels are in place: the items get their copies
    // from SetCustomGlyphs, once the strip is whole. A new strip is used at once, but one read
    // from a form keeps the use read with it. An emptied strip turns the use off: drawn from
    // no strip, the items would show no glyph at all.
    customGlyphs_->OnChange = [this](TObject*) {
        // Example: a 78-pixel-wide strip outside loading turns the use on, and TakeGlyphSize sets
        // glyphWidth_ to 78 / 6 = 13.
        TakeGlyphSize(InState(csLoading) ? look_.UseCustomGlyphs : !customGlyphs_->Empty());
        Invalidate();
    };
}

void TUiCustomItemGroup::BeforeDestruction() {
    // The handlers are cleared first, so deleting the objects below cannot call back into a group
    // that is being destroyed.
    items_->OnChange = nullptr;
    itemFont_->OnChange = nullptr;
    customGlyphs_->OnChange = nullptr;
    TUiCustomGroupBox::BeforeDestruction();
    delete items_;
    items_ = nullptr;
    delete itemFont_;
    // With itemFont_ null, any later ArrangeItems returns at its guard.
    itemFont_ = nullptr;
    customGlyphs_->Free();
    customGlyphs_ = nullptr;
}

void TUiCustomItemGroup::SetColumns(int columns) {
    // Example: 0 becomes 1 and 20 becomes 16. Keeping columns_ at least 1 also keeps the row
    // division in ArrangeItems defined.
    columns = Max(1, Min(columns, MaxColumns));
    if (!StoreChanged(columns_, columns)) return;
    ArrangeItems();
    Invalidate();
}

void TUiCustomItemGroup::SetCustomGlyphs(TBitmap* glyphs) {
    // Assign fires the strip's OnChange, which updates glyphWidth_. ArrangeItems then hands the
    // finished strip to each item through ApplyLook.
    customGlyphs_->Assign(glyphs);
    ArrangeItems();
}

void TUiCustomItemGroup::SetUseCustomGlyphs(bool value) {
    if (value == look_.UseCustomGlyphs) return;
    TakeGlyphSize(value);
    ArrangeItems();
}

void TUiCustomItemGroup::TakeGlyphSize(bool useCustomGlyphs) {
    look_.UseCustomGlyphs = useCustomGlyphs;
    // Turning the use on with an empty strip gives a glyph width of 0.
    glyphWidth_ = useCustomGlyphs ? customGlyphs_->Width() / LayoutGlyphCells : DefaultGlyphSize;
}

void TUiCustomItemGroup::ItemFontChanged() {
    // Only changes that do not come from following Font count as the item font being set. Once
    // set, the flag stays set in this code.
    if (!followingFont_) itemFontSet_ = true;
    ArrangeItems();
}

// The items follow Font until their own font is set.
void TUiCustomItemGroup::FontChanged() {
    if (!itemFontSet_) {
        // The guard marks the copy as following Font, so ItemFontChanged does not treat it as the
        // font being set on its own.
        TFlagGuard guard(followingFont_);
        itemFont_->Assign(Font());
    }
    Invalidate();
}

bool TUiCustomItemGroup::GetItemEnabled(int index) const { return Item(index)->Enabled(); }

void TUiCustomItemGroup::SetItemEnabled(int index, bool value) { Item(index)->SetEnabled(value); }

// After the panel's handling every item takes the group's state: the items' own settings do
// not survive disabling and enabling the group.
void TUiCustomItemGroup::EnabledChanged() {
    Invalidate();
    for (TUiCustomGlyphButton* item : buttons_) item->SetEnabled(Enabled());
}

void TUiCustomItemGroup::SetTransparent(bool value) {
    if (value == Transparent()) return;
    // ArrangeItems passes the new transparency to every item through ApplyLook.
    TUiCustomGroupBox::SetTransparent(value);
    ArrangeItems();
}

void TUiCustomItemGroup::SetGroupBoxStyle(TUiGroupBoxStyle style) {
    if (style == GroupStyle()) return;
    // The style changes the inset from AdjustClientRect, so the items must move.
    TUiCustomGroupBox::SetGroupBoxStyle(style);
    ArrangeItems();
    Invalidate();
}

void TUiCustomItemGroup::ItemsChanged() { UpdateItems(); }

void TUiCustomItemGroup::UpdateItems() {
    SetItemCount(items_->Count());
    // Captions are copied by position: line i of Items goes to item i.
    for (int i = 0; i < ItemCount(); ++i) Item(i)->SetCaption(items_->Get(i));
    MarkItems();
    ArrangeItems();
    Invalidate();
}

void TUiCustomItemGroup::SetItemCount(int count) {
    while (ItemCount() > count) buttons_.back()->Free();
    while (ItemCount() < count) {
        TUiCustomGlyphButton* item = CreateItem();
        // New items stay hidden until ArrangeItems gives them bounds. ParentFont is off because
        // ApplyLook gives them itemFont_.
        item->SetVisible(false);
        item->SetEnabled(Enabled());
        item->SetParentShowHint(false);
        item->SetParentFont(false);
        item->SetParent(this);
        buttons_.push_back(item);
    }
}

// Freed items leave the group's list.
void TUiCustomItemGroup::Notification(TComponent* component, TOperation operation) {
    TUiCustomGroupBox::Notification(component, operation);
    // Only removals are looked up; components that are not items give -1 and are ignored.
    const int index = operation == opRemove ? IndexOfItem(component) : -1;
    if (index >= 0) buttons_.erase(buttons_.begin() + index);
}

int TUiCustomItemGroup::IndexOfItem(TObject* item) const {
    for (int i = 0; i < ItemCount(); ++i)
        if (buttons_[i] == item) return i;
    return -1;
}

std::vector<int> TUiCustomItemGroup::ColumnWidths(int columns, int rows) {
    if (spaceEvenly_)
        return std::vector<int>(columns,
                                (Width() - startXPos_ - 2 * BorderWidth() - 10) / columns);
    std::vector<int> widths(columns, 0);
    ScreenDC screen;
    HGDIOBJ previous = SelectObject(screen, itemFont_->Handle());
    for (int i = 0; i < ItemCount(); ++i) {
        // Items fill columns top to bottom. With 5 items and 3 rows, items 0–2 go in column 0 and
        // items 3–4 in column 1, so i / rows never reaches columns.
        int& width = widths[i / rows];
        // Each column is as wide as its widest caption plus the glyph plus 12 pixels.
        width = Max(width, CaptionWidth(screen, Item(i)) + glyphWidth_ + 12);
    }
    SelectObject(screen, previous);
    return widths;
}

void TUiCustomItemGroup::ArrangeItems() {
    // Nothing is placed while reading, when there are no items, or after BeforeDestruction has
    // freed the font.
    if (buttons_.empty() || reading_ || !itemFont_) return;
    // Rounds up: 5 items in 2 columns give 3 rows.
    const int rows = (ItemCount() + columns_ - 1) / columns_;
    const std::vector<int> widths = ColumnWidths(columns_, rows);
    TRect area = ClientRect();
    AdjustClientRect(area);
    const int top = area.Top + startYPos_;
    for (int i = 0; i < ItemCount(); ++i) {
        const int column = i / rows, row = i % rows;
        int x = 0;
        for (int c = 0; c < column; ++c) x += widths[c];
        // With measured widths, each item is 4 pixels narrower than its column, which leaves a gap
        // between columns.
        const int width = spaceEvenly_ ? widths[column] : widths[column] - 4;
        // Right to left, the columns run from the right edge, mirrored.
        const int left = UseRightToLeftReading() ? ClientWidth() - x - width - startXPos_
                                                 : x + startXPos_;
        TUiCustomGlyphButton* item = Item(i);
        // Example: row 2 with height 17 and spacing 3 starts 40 pixels below top.
        item->SetBounds(left, row * (itemHeight_ + verticalSpacing_) + top, width, itemHeight_);
        item->SetVisible(true);
        ApplyLook(item);
    }
}

void TUiCustomItemGroup::ApplyLook(TUiCustomGlyphButton* item) {
    item->SetFont(itemFont_);
    item->SetBiDiMode(BiDiMode());
    item->SetTextHighlightColor(look_.TextHighlightColor);
    item->SetTextShadowColor(look_.TextShadowColor);
    item->SetTextShadowDepth(look_.TextShadowDepth);
    item->SetLightTextStyle(look_.LightTextStyle);
    item->SetTextStyle(look_.TextStyle);
    item->SetTransparent(Transparent());
    item->SetWinMaskColor(look_.WinMaskColor);
    item->SetTransparentColor(look_.TransparentColor);
    // The strip is handed over when the group has one, or when the item still holds one. An
    // emptied group strip therefore also clears the items' copies.
    if (!customGlyphs_->Empty() || !item->CustomGlyphs()->Empty())
        item->SetCustomGlyphs(customGlyphs_);
    item->SetUseCustomGlyphs(look_.UseCustomGlyphs);
    item->SetFrameColor(look_.FrameColor);
    item->SetHotTrack(look_.HotTrack);
    item->SetHighlightColor(look_.HighlightColor);
    item->SetHotTrackColor(look_.HotTrackColor);
    item->SetHotTrackColorType(look_.HotTrackColorType);
}

void TUiCustomItemGroup::ReadState(TReader* reader) {
    {
        // The braces end the guard before UpdateItems; otherwise ArrangeItems would still see
        // reading_ and do nothing.
        TFlagGuard guard(reading_);
        TUiCustomGroupBox::ReadState(reader);
    }
    UpdateItems();
}

void TUiCustomItemGroup::ChangeScale(int multiplier, int divider) {
    TUiCustomGroupBox::ChangeScale(multiplier, divider);
    // An item font that still follows Font is left alone here and gets Font's size when it next
    // follows it. Example: ItemHeight 17 at 120/96 becomes MulDiv(17,120,96) = 21.
    if (itemFontSet_) itemFont_->SetSize(MulDiv(itemFont_->Size(), multiplier, divider));
    verticalSpacing_ = MulDiv(verticalSpacing_, multiplier, divider);
    itemHeight_ = MulDiv(itemHeight_, multiplier, divider);
    startYPos_ = MulDiv(startYPos_, multiplier, divider);
    ArrangeItems();
}

void TUiCustomItemGroup::CustomFramingChanged() {
    TUiFrameController* controller = FrameController();
    // Without a controller showing its frame, neither the group nor its items take its colours.
    if (!controller || !controller->FrameVisible()) return;
    TUiCustomGroupBox::CustomFramingChanged();
    SetItemFrameColor(controller->FrameColor());
    for (TUiCustomGlyphButton* item : buttons_) item->SetDisabledColor(controller->DisabledColor());
}

void TUiCustomItemGroup::KeyPress(char& key) {
    if (!tabOnEnter_ || key != '\r') return TUiCustomGroupBox::KeyPress(key);
    // Enter is swallowed and replaced by a posted Tab key-down, which moves the focus on as Tab
    // would. The posted key is lost if there is no window handle yet.
    key = 0;
    if (HandleAllocated()) PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
}

// The first item that can take the focus: a disabled or hidden one would refuse it.
TUiCustomGlyphButton* TUiCustomItemGroup::AcceleratorTarget() {
    for (TUiCustomGlyphButton* item : buttons_)
        if (item->CanFocus()) return item;
    return nullptr;
}

void TUiCustomItemGroup::Dispatch(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<uint16_t>(message.WParam), Caption()) &&
        CanFocus()) {
        // The accelerator is handled here before the group box's own handler. If no item can take
        // the focus, the message falls through to it.
        if (TUiCustomGlyphButton* target = AcceleratorTarget()) {
            target->SetFocus();
            message.Result = 1;
            return;
        }
    }
    TUiCustomGroupBox::Dispatch(message);
    switch (message.Msg) {
    case CM_ENABLEDCHANGED:
        return EnabledChanged();
    case CM_FONTCHANGED:
        return FontChanged();
    case CM_TEXTCHANGED:
    case WM_SIZE:
        // Caption changes can alter the client inset, and size changes alter the column widths, so
        // both lead to a new arrangement.
        return ArrangeItems();
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
namespace {

TPropertyInfo StartPosProperty(const char* name, int which, int def) {
    using C = TUiCustomItemGroup;
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkInteger;
    // which selects the coordinate: 1 reads StartXPos, any other value reads StartYPos. The same
    // which is passed on to SetStartPos.
    info.GetOrd = [which](TObject* o) {
        return which == 1 ? static_cast<C*>(o)->StartXPos() : static_cast<C*>(o)->StartYPos();
    };
    info.SetOrd = [which](TObject* o, int v) { static_cast<C*>(o)->SetStartPos(which, v); };
    info.HasDefault = true;
    info.DefaultOrd = def;
    return info;
}

const bool itemGroupPropertiesRegistered = [] {
    PublishFontWithoutDefaults(TUiItemFont::StaticClass());
    using C = TUiCustomItemGroup;
    const TMetaClass* meta = C::StaticClass();
    // Caption is registered here along with the item group's other properties.
    RegisterProperty(meta, StringProperty<C>("Caption", &C::GetCaption, &C::SetCaption));
    RegisterIntegers<C>(meta,
                        {{"Columns", &C::Columns, &C::SetColumns, 1},
                         {"ItemHeight", &C::ItemHeight, &C::SetItemHeight, 17},
                         {"VerticalSpacing", &C::VerticalSpacing, &C::SetVerticalSpacing, 3},
                         {"TextShadowDepth", &C::TextShadowDepth, &C::SetTextShadowDepth, 2}});
    RegisterProperty(meta, StartPosProperty("StartXPos", 1, 8));
    RegisterProperty(meta, StartPosProperty("StartYPos", 2, 2));
    RegisterFlags<C>(meta, {{"SpaceEvenly", &C::SpaceEvenly, &C::SetSpaceEvenly, false},
                            {"ItemHotTrack", &C::ItemHotTrack, &C::SetItemHotTrack, false},
                            {"UseCustomGlyphs", &C::UseCustomGlyphs, &C::SetUseCustomGlyphs, false},
                            {"LightTextStyle", &C::LightTextStyle, &C::SetLightTextStyle, false},
                            {"TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false}});
    RegisterColors<C>(
        meta,
        {{"ItemFrameColor", &C::ItemFrameColor, &C::SetItemFrameColor, clBtnShadow},
         {"ItemHighlightColor", &C::ItemHighlightColor, &C::SetItemHighlightColor, clHighlight},
         {"ItemHotTrackColor", &C::ItemHotTrackColor, &C::SetItemHotTrackColor, 0x149BF0},
         {"TransparentColor", &C::TransparentColor, &C::SetTransparentColor, clOlive},
         {"WinMaskColor", &C::WinMaskColor, &C::SetWinMaskColor, clTeal},
         {"TextHighlightColor", &C::TextHighlightColor, &C::SetTextHighlightColor, clBtnHighlight},
         {"TextShadowColor", &C::TextShadowColor, &C::SetTextShadowColor, clBtnShadow}});
    RegisterProperty(meta, EnumProperty<C>("ItemHotTrackColorType", &C::ItemHotTrackColorType,
                                           &C::SetItemHotTrackColorType,
                                           {"htctComplement", "htctActual"}, htctActual));
    RegisterProperty(meta, EnumProperty<C>("TextStyle", &C::TextStyle, &C::SetTextStyle,
                                           {"tsNormal", "tsRaised", "tsRecessed", "tsShadow"},
                                           tsNormal));
    TPropertyInfo itemFont = SubObjectProperty<C>("ItemFont", &C::ItemFont);
    // ItemFont is written to a form only when ItemFontSetOnItsOwn reports it; a font that follows
    // Font is not stored.
    itemFont.IsStored = [](TObject* o) { return static_cast<C*>(o)->ItemFontSetOnItsOwn(); };
    RegisterProperty(meta, itemFont);
    RegisterProperty(meta, SubObjectProperty<C>("CustomGlyphs", &C::CustomGlyphs));
    RegisterProperty(meta, SubObjectProperty<C>("Items", &C::Items));
    return true;
}();

}  // namespace
