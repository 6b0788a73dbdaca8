/*
 * A list box whose every row carries a packet, an enabled flag and a three-way check state, drawn
 * as a box beside the row's text. TUiCheckListStrings stands over the list box's own strings and
 * repeats each insert, delete, move and exchange on packets_, so that packet i belongs to line i.
 * It also streams the packets as the ItemEnabled and ItemState lists and reads and writes a text
 * form with one "&E S text" line per item. TUiCheckList draws the box from a custom glyph strip,
 * the theme or its own colours. It toggles the state on a click in the box zone or on the space
 * key, asking OnChanging first.
 */
#include "UiCheckList.h"

#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_except.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "cl_sys.h"

namespace {

// Message for a line that starts with '&' but that ParseStateLine refuses; it takes the 1-based
// line number and the line itself.
const char* const kBadLine = "Line %d is no check list item: \"%s\"";

// One line of the text form; false for a line that does not follow it.
bool ParseStateLine(const AnsiString& line, AnsiString& text, TPacket& packet) {
    // The form uses 1-based positions: position 1 is '&', 2 is the enabled digit, 4 is the state
    // digit 0..2 and the text starts at 6. Positions 3 and 5 are not checked. For example, "&1 2
    // Mail" gives an enabled item in the grayed state with text "Mail". A line of exactly five
    // characters gives empty text, and any digit other than '1' at position 2 means disabled.
    if (line.Length() < 5 || line[1] != '&' || line[4] < '0' || line[4] > '2') return false;
    packet.Enabled = line[2] == '1';
    packet.State = static_cast<TCheckBoxState>(line[4] - '0');
    text = line.SubString(6, line.Length() - 5);
    return true;
}

// The inverse of ParseStateLine: an enabled, checked "Mail" is written as "&1 1 Mail" plus CRLF,
// with the state as a single digit.
AnsiString StateLine(const AnsiString& text, const TPacket& packet) {
    return AnsiString("&") + (packet.Enabled ? "1" : "0") + " " +
           static_cast<char>('0' + packet.State) + " " + text + "\r\n";
}

// Runs once during static initialization, before any check list exists, and registers the
// published properties with their default values.
const bool checkListPropertiesRegistered = [] {
    using C = TUiCheckList;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("AllowGrayed", pkBool, &C::AllowGrayed,
                                              &C::SetAllowGrayed, 0));
    RegisterProperty(meta, OrdinalProperty<C>("ToggleOnItemClick", pkBool, &C::ToggleOnItemClick,
                                              &C::SetToggleOnItemClick, 0));
    RegisterProperty(meta, OrdinalProperty<C>("TransparentColor", pkColor, &C::TransparentColor,
                                              &C::SetTransparentColor, clOlive));
    RegisterProperty(meta, OrdinalProperty<C>("HighlightColor", pkColor, &C::HighlightColor,
                                              &C::SetHighlightColor, clHighlight));
    RegisterProperty(meta, OrdinalProperty<C>("ItemFillColor", pkColor, &C::ItemFillColor,
                                              &C::SetItemFillColor, clWindow));
    RegisterProperty(meta, OrdinalProperty<C>("ItemFocusColor", pkColor, &C::ItemFocusColor,
                                              &C::SetItemFocusColor, clWindow));
    RegisterProperty(meta, OrdinalProperty<C>("ItemFrameColor", pkColor, &C::ItemFrameColor,
                                              &C::SetItemFrameColor, clBtnShadow));
    RegisterProperty(meta, OrdinalProperty<C>("ShowGroups", pkBool, &C::ShowGroups,
                                              &C::SetShowGroups, 1));
    RegisterProperty(meta, EnumProperty<C>("Style", &C::Style, &C::SetStyle, ListBoxStyleNames(),
                                           lbOwnerDrawFixed));
    RegisterProperty(meta, SubObjectProperty<C>("Items", &C::Items));
    TPropertyInfo glyphs = SubObjectProperty<C>("CustomGlyphs", &C::CustomGlyphs);
    // The glyph bitmap goes into the stream only when it holds a picture.
    glyphs.IsStored = [](TObject* o) { return !static_cast<C*>(o)->CustomGlyphs()->Empty(); };
    RegisterProperty(meta, glyphs);
    RegisterProperty(meta, OrdinalProperty<C>("UseCustomGlyphs", pkBool, &C::UseCustomGlyphs,
                                              &C::SetUseCustomGlyphs, 0));
    RegisterClass(meta);
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// TUiCheckListStrings

// The list box's own Clear empties the items behind this list's back: packets past the items are
// stale, never an item's.
void TUiCheckListStrings::CheckIndex(int index) const {
    // An index must reach both the lines and packets_, so a line without a packet is refused as
    // well.
    if (index < 0 || index >= GetCount() || index >= static_cast<int>(packets_.size()))
        IndexError(index);
}

// Each list holds one value per item, in item order; the writers run only when the list has items.
void TUiCheckListStrings::DefineProperties(TFiler* filer) {
    TStrings::DefineProperties(filer);
    const bool hasItems = GetCount() > 0;
    filer->DefineProperty(
        "ItemEnabled",
        [this](TReader* reader) {
            ReadItemValues(reader, [this, reader](int index) {
                const bool enabled = reader->ReadBoolean();
                // A value read past the last item is consumed but dropped.
                if (index >= 0) list_->SetItemEnabled(index, enabled);
            });
        },
        [this](TWriter* writer) {
            writer->WriteListBegin();
            for (int i = 0; i < GetCount(); ++i) writer->WriteBoolean(Packet(i).Enabled);
            writer->WriteListEnd();
        },
        hasItems);
    filer->DefineProperty(
        "ItemState",
        [this](TReader* reader) {
            ReadItemValues(reader, [this, reader](int index) {
                const int state = reader->ReadInteger();
                // A stored state the three states cannot hold is a damaged form, not a state.
                if (state < cbUnchecked || state > cbGrayed)
                    throw EReadError("Invalid property value " + IntToStr(state));
                if (index >= 0) list_->SetItemState(index, static_cast<TCheckBoxState>(state));
            });
        },
        [this](TWriter* writer) {
            writer->WriteListBegin();
            for (int i = 0; i < GetCount(); ++i) writer->WriteInteger(Packet(i).State);
            writer->WriteListEnd();
        },
        hasItems);
}

// `apply` reads one value; its index is -1 past the last item.
template <class Apply>
void TUiCheckListStrings::ReadItemValues(TReader* reader, Apply apply) {
    reader->ReadListBegin();
    // Every stored value is read, even surplus ones, so the reader is left at the list's end
    // marker for ReadListEnd.
    for (int index = 0; !reader->EndOfList(); ++index) apply(index < GetCount() ? index : -1);
    reader->ReadListEnd();
}

TPacket& TUiCheckListStrings::Packet(int index) {
    CheckIndex(index);
    return packets_[index];
}

const TPacket& TUiCheckListStrings::Packet(int index) const {
    CheckIndex(index);
    return packets_[index];
}

AnsiString TUiCheckListStrings::Get(int index) const { return items_->Get(index); }

int TUiCheckListStrings::GetCount() const { return items_->GetCount(); }

// Text is replaced by deleting and reinserting the line. The packet, the object and the list box
// selection are carried over, and the place InsertItem returns is used because it may differ from
// index.
void TUiCheckListStrings::Put(int index, const AnsiString& s) {
    const TPacket packet = Packet(index);
    TObject* object = items_->GetObject(index);
    const int selected = list_->ItemIndex();
    BeginUpdate();
    Delete(index);
    const int at = InsertItem(index, s);
    items_->PutObject(at, object);
    packets_[at] = packet;
    list_->SetItemIndex(selected);
    EndUpdate();
}

TObject* TUiCheckListStrings::GetObject(int index) const { return items_->GetObject(index); }

void TUiCheckListStrings::PutObject(int index, TObject* object) { items_->PutObject(index, object); }

// The line may land at a sorted place, so the packet goes in at the returned index. While the
// block runs the line exists without its packet, and DrawListItem returns early while adding_ is
// set.
int TUiCheckListStrings::Add(const AnsiString& s) {
    int index;
    {
        TFlagGuard adding(list_->adding_);
        index = items_->Add(s);
        // A negative index means the list box did not take the line.
        if (index < 0) throw EOutOfResources("Unable to insert a line");
        // The min keeps the insert inside packets_ when the index points past its end.
        packets_.insert(packets_.begin() + std::min<size_t>(index, packets_.size()), TPacket());
    }
    // The repaint is asked for only after the block, once the packet is in place.
    list_->Invalidate();
    return index;
}

int TUiCheckListStrings::InsertItem(int index, const AnsiString& s) {
    if (index < 0 || index > GetCount()) IndexError(index);
    int at = index;
    {
        TFlagGuard adding(list_->adding_);
        // A sorted list without a window goes through Add, which picks its own place; the packet
        // follows that place, and the place is returned so callers can use it.
        if (!list_->HandleAllocated() && list_->Sorted())
            at = items_->Add(s);
        else
            items_->Insert(index, s);
        packets_.insert(packets_.begin() + at, TPacket());
    }
    list_->Invalidate();
    return at;
}

void TUiCheckListStrings::Insert(int index, const AnsiString& s) { InsertItem(index, s); }

void TUiCheckListStrings::InsertObject(int index, const AnsiString& s, TObject* object) {
    items_->PutObject(InsertItem(index, s), object);
}

// The line and its packet are removed together, after one index check.
void TUiCheckListStrings::Delete(int index) {
    CheckIndex(index);
    items_->Delete(index);
    packets_.erase(packets_.begin() + index);
}

// Empties both the lines and packets_.
void TUiCheckListStrings::Clear() {
    items_->Clear();
    packets_.clear();
}

// Both places are checked before anything changes, and the update ends on every path: a new
// place outside the list would lose the item on its way, and an error inside the update would
// keep the list from being drawn again.
void TUiCheckListStrings::Move(int currentIndex, int newIndex) {
    if (currentIndex == newIndex) return;
    // Reading the packet checks currentIndex before anything changes.
    const TPacket packet = Packet(currentIndex);
    CheckIndex(newIndex);
    const AnsiString text = Get(currentIndex);
    TObject* object = GetObject(currentIndex);
    InUpdate([&] {
        Delete(currentIndex);
        const int at = InsertItem(newIndex, text);
        items_->PutObject(at, object);
        packets_[at] = packet;
    });
}

// Position i of the new packets takes the old packet from[i]. For example, from {2, 0, 1} leaves
// old packets 2, 0 and 1 in that order.
void TUiCheckListStrings::Reorder(const std::vector<int>& from) {
    std::vector<TPacket> reordered;
    reordered.reserve(from.size());
    for (int index : from) reordered.push_back(ListItem(packets_, index));
    packets_.swap(reordered);
}

// The base exchange moves the texts and objects; the packets are swapped here so each one stays
// with its text.
void TUiCheckListStrings::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    InUpdate([&] {
        TStrings::Exchange(index1, index2);
        std::swap(packets_[index1], packets_[index2]);
    });
}

// Packets are copied from another check list. From any other strings each line is parsed in the
// text form, and a line that does not parse stays plain text with a default packet.
void TUiCheckListStrings::AddStrings(TStrings* strings) {
    auto* checkList = dynamic_cast<TUiCheckListStrings*>(strings);
    BeginUpdate();
    try {
        for (int i = 0; i < strings->GetCount(); ++i) {
            AnsiString text = strings->Get(i);
            TPacket packet;
            // A line that only looks like the text form ("&File") stays text: refusing it would
            // leave an assigned list cleared and half filled.
            if (checkList)
                packet = checkList->Packet(i);
            else if (!ParseStateLine(strings->Get(i), text, packet))
                packet = TPacket();
            // AddObject gives the row a default packet at the place it returns, and that packet is
            // overwritten with the copied one.
            const int index = AddObject(text, strings->GetObject(i));
            packets_[index] = packet;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Every line is checked before the list is cleared: a file with a malformed line is refused
// whole and the list keeps what it held, rather than losing it for the part read before the line.
void TUiCheckListStrings::LoadFromStream(TStream* stream) {
    // The first pass only parses and collects; the second replaces the contents inside one update.
    TStringList lines;
    lines.LoadFromStream(stream);
    std::vector<std::pair<AnsiString, TPacket>> loaded;
    for (int i = 0; i < lines.Count(); ++i) {
        const AnsiString& line = lines[i];
        AnsiString text = line;
        TPacket packet;
        // Only lines that start with '&' must follow the text form, and any other line is plain
        // text. "&File", for example, fails at position 4 and the whole load is refused with its
        // line number.
        if (line.Length() > 0 && line[1] == '&' && !ParseStateLine(line, text, packet))
            throw EConvertError(Format(kBadLine, i + 1, line));
        loaded.push_back({text, packet});
    }
    BeginUpdate();
    try {
        Clear();
        // Add's returned place is used, since a sorted list may put the line elsewhere.
        for (const auto& item : loaded) packets_[Add(item.first)] = item.second;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TUiCheckListStrings::SaveToStream(TStream* stream) const {
    AnsiString text;
    // One text-form line is written per item, and nothing at all for an empty list.
    for (int i = 0; i < GetCount(); ++i) text += StateLine(Get(i), packets_[i]);
    if (text.Length() > 0) stream->WriteBuffer(text.c_str(), text.Length());
}

// While an update runs, WM_SETREDRAW stops the list box from painting, and a refresh shows the
// result at the end; without a window there is nothing to hold.
void TUiCheckListStrings::SetUpdateState(bool updating) {
    if (!list_->HandleAllocated()) return;
    SendMessageA(list_->WindowHandle(), WM_SETREDRAW, !updating, 0);
    if (!updating) list_->Refresh();
}

// ---------------------------------------------------------------------------------------------
// TUiCheckList

TUiCheckList::TUiCheckList(TComponent* owner)
    : TUiCustomTabbedListBox(owner),
      items_(new TUiCheckListStrings(this, TCustomListBox::Items())),
      customGlyphs_(new TBitmap) {
    // Every change to the glyph bitmap goes to CustomGlyphsChanged.
    customGlyphs_->OnChange = Bind(this, &TUiCheckList::CustomGlyphsChanged);
    // Rows are owner drawn at one fixed height, which comes from the glyph and the font.
    SetStyle(lbOwnerDrawFixed);
    SetShowGroups(true);
    UpdateItemHeight();
}

TUiCheckList::~TUiCheckList() {
    delete customGlyphs_;
    delete items_;
}

void TUiCheckList::BeforeDestruction() {
    // Unhooks the bitmap so a change during teardown no longer calls into this check list.
    customGlyphs_->OnChange = nullptr;
    TUiCustomTabbedListBox::BeforeDestruction();
}

void TUiCheckList::CustomGlyphsChanged(TObject*) {
    // While loading, UseCustomGlyphs comes from the stream itself. Afterwards, assigning a picture
    // turns custom glyphs on and emptying the bitmap turns them off.
    if (InState(csLoading)) return;
    SetUseCustomGlyphs(!customGlyphs_->Empty());
    Invalidate();
}

void TUiCheckList::SetUseCustomGlyphs(bool value) {
    if (!StoreChanged(useCustomGlyphs_, value)) return;
    // A custom strip holds six glyphs side by side: unchecked, checked and grayed when enabled,
    // then the same three when disabled. A 78 by 13 strip, for example, gives 13-pixel glyphs;
    // without a strip the glyph is 13 by 13.
    glyphWidth_ = value ? customGlyphs_->Width() / 6 : 13;
    glyphHeight_ = value ? customGlyphs_->Height() : 13;
    UpdateItemHeight();
    Invalidate();
}

void TUiCheckList::SetColorProperty(TColor& field, TColor value) {
    if (StoreChanged(field, value)) Invalidate();
}

void TUiCheckList::UpdateItemHeight() {
    // A row is the glyph's height plus 4 pixels, or the font's minimum height if that is larger.
    SetItemHeight(std::max(glyphHeight_ + 4, GetMinFontHeight(Font())));
}

bool TUiCheckList::GetItemChecked(int index) { return items_->Packet(index).State == cbChecked; }

void TUiCheckList::SetItemChecked(int index, bool value) {
    SetItemState(index, value ? cbChecked : cbUnchecked);
}

bool TUiCheckList::GetItemEnabled(int index) { return items_->Packet(index).Enabled; }

void TUiCheckList::SetItemEnabled(int index, bool value) {
    TPacket& packet = items_->Packet(index);
    if (StoreChanged(packet.Enabled, value)) Invalidate();
}

TCheckBoxState TUiCheckList::GetItemState(int index) { return items_->Packet(index).State; }

// Only the packet is stored and no event fires. When StoreChanged reports a change and a window
// exists, only the box area of the row is repainted.
void TUiCheckList::SetItemState(int index, TCheckBoxState value) {
    TPacket& packet = items_->Packet(index);
    if (!StoreChanged(packet.State, value)) return;
    if (!HandleAllocated()) return;
    const TRect item = ItemRect(index);
    // With a row height of 17 and a 13-pixel glyph the margin is 2, and the box is the glyph's
    // width plus 4 pixels at the row's leading edge.
    const int margin = (ItemHeight() - glyphHeight_) / 2;
    const int left = UseRightToLeftAlignment() ? item.Right - glyphWidth_ - 4 : item.Left;
    const RECT box{left, item.Top + margin, left + glyphWidth_ + 4, item.Bottom - margin};
    InvalidateRect(WindowHandle(), &box, FALSE);
}

int TUiCheckList::AddEx(const AnsiString& text, bool checked, bool enabled) {
    // Add's returned index is used, since a sorted list may place the line anywhere.
    const int index = items_->Add(text);
    SetItemChecked(index, checked);
    SetItemEnabled(index, enabled);
    return index;
}

void TUiCheckList::AddItem(const AnsiString& text, TObject* object) { items_->AddObject(text, object); }

void TUiCheckList::CheckAll() {
    for (int i = 0; i < items_->Count(); ++i) SetItemChecked(i, true);
}

void TUiCheckList::UncheckAll() {
    for (int i = 0; i < items_->Count(); ++i) SetItemChecked(i, false);
}

int TUiCheckList::ItemsChecked() {
    int count = 0;
    // Only checked rows that are not group rows are counted.
    for (int i = 0; i < items_->Count(); ++i) count += GetItemChecked(i) && !GetItemIsGroup(i);
    return count;
}

// A group that does not exist counts from the top: the items above the first group row.
template <typename Apply>
void TUiCheckList::ForGroupItems(int group, Apply apply) {
    // The walk stops at the next group row or at the end of the list.
    const int row = ItemIndexOfGroup(group);
    for (int index = row + 1; index < items_->Count() && !GetItemIsGroup(index); ++index)
        apply(index);
}

void TUiCheckList::CheckGroup(int group) {
    ForGroupItems(group, [this](int index) { SetItemChecked(index, true); });
}

void TUiCheckList::UncheckGroup(int group) {
    ForGroupItems(group, [this](int index) { SetItemChecked(index, false); });
}

void TUiCheckList::EnableGroup(int group) {
    ForGroupItems(group, [this](int index) { SetItemEnabled(index, true); });
}

void TUiCheckList::DisableGroup(int group) {
    ForGroupItems(group, [this](int index) { SetItemEnabled(index, false); });
}

void TUiCheckList::SetGroupState(int group, TCheckBoxState state) {
    ForGroupItems(group, [this, state](int index) { SetItemState(index, state); });
}

void TUiCheckList::LoadFromFile(const AnsiString& fileName) {
    // Others may still read the file while it loads.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TUiCheckList::SaveToFile(const AnsiString& fileName) {
    // The whole text is built in memory first, then written to the file in one call.
    TMemoryStream stream;
    SaveToStream(&stream);
    WriteFileWhole(fileName, stream.Memory(), static_cast<size_t>(stream.Size()));
}

bool TUiCheckList::CanChange(int index, TCheckBoxState newState) {
    return AskAllowed(OnChanging, this, index, newState);
}

void TUiCheckList::Change(int index, TCheckBoxState newState) {
    if (OnChange) OnChange(this, index, newState);
}

void TUiCheckList::ToggleCheckState() {
    // The toggle is disarmed first, so every return below leaves it disarmed.
    toggleArmed_ = false;
    const int index = ItemIndex();
    if (index < 0 || index >= items_->Count() || !GetItemEnabled(index) || GetItemIsGroup(index))
        return;
    TCheckBoxState next;
    // With AllowGrayed the cycle runs unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate, and a grayed item always goes to checked.
    switch (GetItemState(index)) {
    case cbUnchecked: next = allowGrayed_ ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    default: next = cbChecked; break;
    }
    // OnChanging may free the check list.
    const TLifeline::TWatch watch = Watch();
    if (!CanChange(index, next) || watch.Ended()) return;
    // The state is stored only after OnChanging allowed it, and OnChange follows.
    SetItemState(index, next);
    Change(index, next);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TUiCheckList::SelectGlyph(int index, TBitmap* bitmap) {
    const TPacket& packet = items_->Packet(index);
    const TRect whole(0, 0, glyphWidth_, glyphHeight_);
    if (useCustomGlyphs_) {
        // The disabled glyphs follow the three enabled ones, so a disabled grayed item takes slot
        // 5, at x = 5 times the glyph width.
        const int n = packet.State + (packet.Enabled ? 0 : 3);
        bitmap->Canvas()->CopyRect(whole, customGlyphs_->Canvas(),
                                   TRect(n * glyphWidth_, 0, (n + 1) * glyphWidth_, glyphHeight_));
        return;
    }
    if (ThemeServices()->GetThemesEnabled()) {
        static const TThemedButton enabled[] = {tbCheckBoxUncheckedNormal, tbCheckBoxCheckedNormal,
                                                tbCheckBoxMixedNormal};
        static const TThemedButton disabled[] = {
            tbCheckBoxUncheckedDisabled, tbCheckBoxCheckedDisabled, tbCheckBoxMixedDisabled};
        // The state indexes the arrays in enum order: unchecked, checked, mixed.
        const TThemedButton part = (packet.Enabled ? enabled : disabled)[packet.State];
        ThemeServices()->DrawElement(bitmap->Canvas()->Handle(),
                                     TThemeServices::GetElementDetails(part), whole);
        return;
    }
    const TUiGlyphColors colors{itemFrameColor_, highlightColor_, itemFillColor_, itemFocusColor_,
                                DisabledColor(), clLime, clRed, clWindow};
    DrawCheckBox(bitmap->Canvas(), whole, packet.State, packet.Enabled ? bdsNormal : bdsDisabled,
                 Focused(), htsInterior, colors, false, false);
}

void TUiCheckList::DrawGlyph(int index, const TRect& rect) {
    TCanvas* canvas = Canvas();
    const TRect whole(0, 0, glyphWidth_, glyphHeight_);
    TBitmap glyph, shown;
    glyph.SetSize(glyphWidth_, glyphHeight_);
    shown.SetSize(glyphWidth_, glyphHeight_);
    // The glyph is drawn over transparentColor_, and BrushCopy then replaces that colour with the
    // control's colour, so that the box's surroundings match the list.
    glyph.Canvas()->Brush()->SetColor(transparentColor_);
    glyph.Canvas()->FillRect(whole);
    SelectGlyph(index, &glyph);
    shown.Canvas()->Brush()->SetColor(Color());
    shown.Canvas()->BrushCopy(whole, &glyph, whole, transparentColor_);
    // The box sits 4 pixels before the text rectangle's leading edge, or after it in right-to-left
    // mode, and is centred in the row.
    const int x = UseRightToLeftAlignment() ? rect.Right + 4 : rect.Left - glyphWidth_ - 4;
    canvas->Draw(x, rect.Top + (ItemHeight() - glyphHeight_) / 2, &shown);
}

void TUiCheckList::DrawListItem(int index, TRect rect, TOwnerDrawState state) {
    // Nothing is drawn while a line is being added or for a row beyond the lines, since its packet
    // may not exist yet.
    if (adding_ || index >= items_->Count()) return;
    TCanvas* canvas = Canvas();
    const TColor brush = canvas->Brush()->Color();
    // The room left of the text, where the box goes, is no part of the row's rectangle: it is
    // filled here, or the box would stand on what the row showed before.
    const int indent = OwnerDrawItemIndent();
    canvas->Brush()->SetColor(Color());
    if (UseRightToLeftAlignment())
        canvas->FillRect(TRect(rect.Right, rect.Top, rect.Right + indent, rect.Bottom));
    else
        canvas->FillRect(TRect(rect.Left - indent, rect.Top, rect.Left, rect.Bottom));
    canvas->Brush()->SetColor(brush);
    canvas->FillRect(rect);
    DrawGlyph(index, rect);

    canvas->Font()->Assign(Font());
    // Disabled text is drawn in button shadow, or in button face when the background is that
    // shadow colour, so that it stays visible.
    if (!GetItemEnabled(index) || !Enabled())
        canvas->Font()->SetColor(ColorToRGB(Color()) == ColorToRGB(clBtnShadow) ? clBtnFace
                                                                                 : clBtnShadow);
    HDC dc = canvas->Handle();
    // Drawing is clipped to the row, and the DC is restored on both the normal and the error path.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    // Selected rows get highlight colours before OnDrawItem or the default drawing runs.
    if (state.count(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    try {
        if (OnDrawItem)
            OnDrawItem(this, index, rect, state);
        else
            DefaultDrawItem(index, rect, state);
    } catch (...) {
        RestoreDC(canvas->Handle(), saved);
        throw;
    }
    RestoreDC(canvas->Handle(), saved);
}

void TUiCheckList::DefaultDrawItem(int index, TRect rect, TOwnerDrawState) {
    TCanvas* canvas = Canvas();
    const AnsiString text = items_->Get(index);
    // The text is centred vertically using the height of "Pp".
    const int y = rect.Top + (ItemHeight() - canvas->TextHeight("Pp")) / 2;
    std::vector<int> stops(MaxTabStops);
    int count = 0;
    GetTabArray(count, stops.data());
    for (int i = 0; i < count; ++i) stops[i] = ScaleTabStop(stops[i], CharUnit(), 4);
    HDC dc = canvas->Handle();
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    SetBkColor(dc, ColorToRGB(canvas->Brush()->Color()));
    int x = rect.Left + 2;
    if (UseRightToLeftAlignment()) {
        SetTextAlign(dc, TA_RIGHT | TA_RTLREADING);
        x = rect.Right - 2;
    }
    // When no tab stops are set, a null array is passed.
    TabbedTextOutA(dc, x, y, text.c_str(), text.Length(), count, count ? stops.data() : nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Mouse, keys, messages

bool TUiCheckList::InCheckZone(int index, int x) {
    // The check zone is the glyph's width plus 4 pixels from the item's leading edge: the left
    // edge, or the right edge in right-to-left mode.
    const TRect item = ItemRect(index);
    if (UseRightToLeftAlignment()) return x >= item.Right - glyphWidth_ - 4 && x < item.Right;
    return x >= item.Left && x < item.Left + glyphWidth_ + 4;
}

void TUiCheckList::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const int index = ItemAtPos(TPoint(x, y), true);
    // A left press on the box, or anywhere on the row with ToggleOnItemClick, only arms the
    // toggle; the state changes in MouseUp.
    if (button == mbLeft && index >= 0 && (toggleOnItemClick_ || InCheckZone(index, x))) {
        toggleArmed_ = true;
        armedIndex_ = index;
    } else if (button == mbRight && index >= 0 && index != ItemIndex()) {
        SetItemIndex(index);
        if (!Survives([this] { Click(); })) return;
    }
    TUiCustomTabbedListBox::MouseDown(button, shift, x, y);
}

void TUiCheckList::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // The toggle fires only if the release is inside the client area and the armed row is
        // still selected, so dragging off the list cancels it.
        if (toggleArmed_ && ItemIndex() == armedIndex_ && x >= 0 && y >= 0 &&
            x < ClientWidth() && y < ClientHeight() && !Survives([this] { ToggleCheckState(); }))
            return;
        toggleArmed_ = false;
    }
    TUiCustomTabbedListBox::MouseUp(button, shift, x, y);
}

void TUiCheckList::KeyDown(uint16_t& key, TShiftState shift) {
    // Space arms the toggle; the selected row is noted on every key.
    if (key == VK_SPACE) toggleArmed_ = true;
    armedIndex_ = ItemIndex();
    TUiCustomTabbedListBox::KeyDown(key, shift);
}

void TUiCheckList::KeyUp(uint16_t& key, TShiftState shift) {
    // The toggle happens when space is released, not on repeated key-downs.
    if (toggleArmed_ && key == VK_SPACE && !Survives([this] { ToggleCheckState(); })) return;
    TUiCustomTabbedListBox::KeyUp(key, shift);
}

void TUiCheckList::CreateWnd() {
    TUiCustomTabbedListBox::CreateWnd();
    // Restores the top row and selection that DestroyWnd saved; -1 in both means nothing was
    // saved.
    if (savedItemIndex_ < 0 && savedTopIndex_ < 0) return;
    SetTopIndex(std::max(savedTopIndex_, 0));
    SetItemIndex(savedItemIndex_);
    savedTopIndex_ = savedItemIndex_ = -1;
}

void TUiCheckList::Loaded() {
    TUiCustomTabbedListBox::Loaded();
    if (InState(csDesigning) && items_->Count() > 0) Invalidate();
}

void TUiCheckList::DestroyWnd() {
    // The view is saved only outside loading and when there are items to keep a place in.
    if (!InState(csLoading) && items_->Count() > 0) {
        savedTopIndex_ = TopIndex();
        savedItemIndex_ = ItemIndex();
    }
    TUiCustomTabbedListBox::DestroyWnd();
}

void TUiCheckList::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_CHAR:
        // A space character goes no further, since KeyUp has already handled the space.
        if (message.WParam == ' ') return;
        return TUiCustomTabbedListBox::Dispatch(message);
    case CM_FONTCHANGED:
        TUiCustomTabbedListBox::Dispatch(message);
        // The row height is recomputed after the base has applied the new font.
        return UpdateItemHeight();
    case CM_ENABLEDCHANGED:
        TUiCustomTabbedListBox::Dispatch(message);
        // Every item's enabled flag is set to the control's own state, which overwrites flags set
        // one by one.
        for (int i = 0; i < items_->Count(); ++i) SetItemEnabled(i, Enabled());
        return;
    default:
        TUiCustomTabbedListBox::Dispatch(message);
    }
}
