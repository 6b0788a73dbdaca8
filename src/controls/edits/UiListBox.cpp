/*
 * A framed list box with several added features. Group header rows are rows whose text starts with
 * the group prefix, and they are owner-drawn with a group font and an optional gradient. The
 * horizontal scroll extent is measured from the widest row. Incremental type-ahead search is reset
 * by a timer, and hint windows appear over rows wider than the client area. Dispatch routes
 * messages to these parts: CN_DRAWITEM goes to HandleDrawItem, WM_CHAR to HandleChar, mouse
 * messages to the item hint, and string-list messages to re-measuring the extent. Steps that run
 * user handlers go through Survives and stop once the list box has been freed.
 */
#include "UiListBox.h"

#include "UiColors.h"
#include "UiGrafx.h"
#include "UiUtils.h"

namespace {

// Runs once during static initialization of this file; the bool only exists to trigger the
// registration.
const bool listPropertiesRegistered = [] {
    using C = TUiCustomListBox;
    const TMetaClass* meta = C::StaticClass();
    RegisterFramedProperties<C>(fpubNotifications);
    RegisterProperty(meta, AboutProperty());
    RegisterFlags<C>(meta,
                     {{"BeepOnInvalidKey", &C::BeepOnInvalidKey, &C::SetBeepOnInvalidKey, true},
                      {"HorzScrollBar", &C::HorzScrollBar, &C::SetHorzScrollBar, false},
                      {"IncrementalSearch", &C::IncrementalSearch, &C::SetIncrementalSearch, true},
                      {"ShowGroups", &C::ShowGroups, &C::SetShowGroups, false},
                      {"ShowItemHints", &C::ShowItemHints, &C::SetShowItemHints, true},
                      {"TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter, false},
                      {"UseGradients", &C::UseGradients, &C::SetUseGradients, true}});
    RegisterProperty(meta, OrdinalProperty<C>("GroupColor", pkColor, &C::GroupColor,
                                              &C::SetGroupColor, clInactiveCaptionText));
    // These match the style and colour that TUiGroupFont's constructor applies, so the published
    // defaults describe a fresh group font.
    PublishFontDefaults(TUiGroupFont::StaticClass(), clHighlight, {fsBold});
    TPropertyInfo groupFont = SubObjectProperty<C>("GroupFont", &C::GroupFont);
    groupFont.IsStored = [](TObject* o) { return static_cast<C*>(o)->GroupFontChangedByUser(); };
    RegisterProperty(meta, groupFont);
    TPropertyInfo prefix = StringProperty<C>("GroupPrefix", &C::GroupPrefix, &C::SetGroupPrefix);
    prefix.IsStored = [](TObject* o) { return static_cast<C*>(o)->GroupPrefix() != "//"; };
    RegisterProperty(meta, prefix);
    RegisterProperty(meta, OrdinalProperty<C>("HorzExtent", pkInteger, &C::HorzExtent,
                                              &C::SetHorzExtent, 0));
    RegisterProperty(meta, OrdinalProperty<C>("OwnerDrawIndent", pkInteger, &C::OwnerDrawIndent,
                                              &C::SetOwnerDrawIndent, 0));
    RegisterClass(TUiListBox::StaticClass());
    return true;
}();

}  // namespace

// Assign comes first, so the copied font's own style and colour are then replaced by bold and the
// highlight colour.
TUiGroupFont::TUiGroupFont(TFont* controlFont) {
    Assign(controlFont);
    SetStyle({fsBold});
    SetColor(clHighlight);
}

// The timer has no owner, so BeforeDestruction frees it explicitly; the group font starts as a
// copy of the control's font.
TUiCustomListBox::TUiCustomListBox(TComponent* owner)
    : TUiFramedControl<TCustomListBox>(owner),
      searchTimer_(new TTimer(nullptr)),
      groupFont_(new TUiGroupFont(Font())) {
    // The type-ahead used here is HandleChar's own incremental search.
    SetAutoComplete(false);
    // The timer stays off until a matched key restarts it in HandleChar, and a tick ends the
    // current search text.
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(IncrementalSearchResetDelay);
    searchTimer_->SetOnTimer([this](TObject* sender) { SearchTimerExpired(sender); });
    // Marks the group font as changed, lets GroupFontChanged react, then repaints every row.
    groupFont_->OnChange = [this](TObject*) {
        groupFontChanged_ = true;
        GroupFontChanged();
        Invalidate();
    };
}

// The timer goes first, so no tick can reach SearchTimerExpired on a box being destroyed. OnChange
// is cleared before the base teardown and the delete, so font changes made then do not call back
// into the control.
void TUiCustomListBox::BeforeDestruction() {
    searchTimer_->Free();
    searchTimer_ = nullptr;
    groupFont_->OnChange = nullptr;
    TUiFramedControl<TCustomListBox>::BeforeDestruction();
    delete groupFont_;
    groupFont_ = nullptr;
}

void TUiCustomListBox::SetHorzExtent(int value) {
    // Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535.
    value &= 0xFFFF;
    if (StoreChanged(horzExtent_, value)) SetHorzExtentWindow();
}

void TUiCustomListBox::SetHorzExtentWindow() {
    // Without a window the value is only stored; CreateWnd sends it once the window exists.
    if (HandleAllocated())
        SendMessageA(WindowHandle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(horzExtent_), 0);
}

void TUiCustomListBox::SetHorzScrollBar(bool value) {
    // WS_HSCROLL is a creation style, so the window is re-created and CreateParams adds or removes
    // it.
    if (StoreChanged(horzScrollBar_, value)) RecreateWnd();
}

void TUiCustomListBox::SetOwnerDrawIndent(int value) {
    if (StoreChanged(ownerDrawIndent_, value)) Invalidate();
}

void TUiCustomListBox::SetGroupColor(TColor value) {
    if (StoreChanged(groupColor_, value)) Invalidate();
}

void TUiCustomListBox::SetGroupPrefix(const AnsiString& value) {
    if (StoreChanged(groupPrefix_, value)) Invalidate();
}

void TUiCustomListBox::SetShowGroups(bool value) {
    // Turning groups on forces the fixed owner-draw style, so rows arrive as CN_DRAWITEM. Turning
    // them off leaves the style as it is.
    if (!StoreChanged(showGroups_, value)) return;
    if (value) {
        SetStyle(lbOwnerDrawFixed);
        UpdateItemHeight();
    }
    Invalidate();
}

void TUiCustomListBox::SetUseGradients(bool value) {
    if (StoreChanged(useGradients_, value)) Invalidate();
}

// Row height is the minimum height GetMinFontHeight gives for the control font.
void TUiCustomListBox::UpdateItemHeight() { SetItemHeight(GetMinFontHeight(Font())); }

// Keeps a row selected after the deletion. With 5 rows and row 4 selected, count becomes 4 and row
// 3 is selected. With row 2 selected and row 0 deleted, index 2 stays and now points at the former
// row 3. An empty list or no previous selection skips both the reselect and Click.
void TUiCustomListBox::Delete(int index) {
    const int selected = ItemIndex();
    GetItems()->Delete(index);
    const int count = GetItems()->Count();
    if (count == 0 || selected < 0) return;
    SetItemIndex(selected == count ? selected - 1 : selected);
    Click();
}

AnsiString TUiCustomListBox::SelectedItem() {
    // In multi-select mode ItemIndex can still name a row when nothing is selected, so an empty
    // selection returns an empty string first.
    if (MultiSelect() && SelCount() == 0) return "";
    const int index = ItemIndex();
    return index >= 0 && index < Items()->Count() ? Items()->Get(index) : AnsiString();
}

bool TUiCustomListBox::FindItem(const AnsiString& s) {
    // A missing string gives -1, which also clears the selection.
    const int index = Items()->IndexOf(s);
    SetItemIndex(index);
    return index >= 0;
}

void TUiCustomListBox::SelectAll() {
    // LB_SETSEL with -1 applies to every row and is only meaningful for multi-select boxes, hence
    // the check.
    if (MultiSelect()) SendMessageA(Handle(), LB_SETSEL, TRUE, -1);
}

void TUiCustomListBox::UnselectAll() {
    if (MultiSelect()) SendMessageA(Handle(), LB_SETSEL, FALSE, -1);
}

// Shows the hourglass and suspends redraw for the whole deletion. On an exception it restores both
// and rethrows, so DoDeleteItems runs only after a complete pass.
void TUiCustomListBox::DeleteSelectedItems() {
    Screen->SetCursor(crHourGlass);
    GetItems()->BeginUpdate();
    try {
        // Walks from the last row up, so a deletion never shifts rows not yet visited.
        for (int i = GetItems()->Count() - 1; i >= 0; --i)
            if (Selected(i)) GetItems()->Delete(i);
    } catch (...) {
        GetItems()->EndUpdate();
        Screen->SetCursor(crDefault);
        throw;
    }
    GetItems()->EndUpdate();
    Screen->SetCursor(crDefault);
    DoDeleteItems();
}

int TUiCustomListBox::FindClosest(const AnsiString& s) {
    // Starting index -1 searches from the first row for the first row whose text begins with s,
    // ignoring case; no match gives -1.
    return static_cast<int>(SendMessageA(Handle(), LB_FINDSTRING, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(s.c_str())));
}

// ---------------------------------------------------------------------------------------------
// Groups

bool TUiCustomListBox::GetItemIsGroup(int index) {
    if (index < 0 || index >= Items()->Count()) return false;
    // With the prefix "//", "//Fruit" is a group and "/Fruit" is not. An empty prefix compares
    // equal for every row, so every row counts as a group.
    return Items()->Get(index).SubString(1, groupPrefix_.Length()) == groupPrefix_;
}

int TUiCustomListBox::AddGroup(const AnsiString& caption) {
    return GetItems()->Add(groupPrefix_ + caption);
}

void TUiCustomListBox::ItemToGroup(int index) {
    // Rows that are already groups are not prefixed a second time.
    if (index < 0 || index >= GetItems()->Count() || GetItemIsGroup(index)) return;
    // The selection is read before Put replaces the row's text and is restored afterwards.
    const bool selected = Selected(index);
    GetItems()->Put(index, groupPrefix_ + GetItems()->Get(index));
    if (selected) SetSelected(index, true);
}

void TUiCustomListBox::GroupToItem(int index) {
    if (!GetItemIsGroup(index)) return;
    const bool selected = Selected(index);
    GetItems()->Put(index, ItemCaption(index));
    if (selected) SetSelected(index, true);
}

// Groups are numbered from 0 in row order. For rows "//A", "x", "//B", "y", group 1 is row 2.
// There cannot be more groups than rows, so group >= count fails early.
int TUiCustomListBox::ItemIndexOfGroup(int group) {
    const int count = Items()->Count();
    if (count == 0 || group < 0 || group >= count) return -1;
    for (int index = 0, found = -1; index < count; ++index)
        if (GetItemIsGroup(index) && ++found == group) return index;
    return -1;
}

// A group that does not exist counts from the top: the items above the first group row.
int TUiCustomListBox::ItemsInGroup(int group) {
    // A missing group gives row -1, so counting starts at row 0.
    const int row = ItemIndexOfGroup(group);
    int items = 0;
    // Counts rows up to the next group row or the end. For "//A", "x", "y", "//B", group 0 has 2
    // items.
    for (int index = row + 1; index < Items()->Count() && !GetItemIsGroup(index); ++index) ++items;
    return items;
}

int TUiCustomListBox::InsertItemIntoGroup(int group, int position, const AnsiString& text) {
    const int row = ItemIndexOfGroup(group);
    // The position may range from 0 to the group's item count, where the count appends at the
    // group's end. Unlike ItemsInGroup, a missing group is rejected here.
    if (row < 0 || position < 0 || position > ItemsInGroup(group)) return -1;
    // For a group at row 2 and position 1, the text is inserted at row 4, and that row is
    // returned.
    GetItems()->Insert(row + 1 + position, text);
    return row + 1 + position;
}

int TUiCustomListBox::AddItemToGroup(int group, const AnsiString& text) {
    // Appends after the group's last item; it returns -1 when the group does not exist.
    return InsertItemIntoGroup(group, ItemsInGroup(group), text);
}

AnsiString TUiCustomListBox::ItemCaption(int index) {
    if (index < 0 || index >= Items()->Count()) return "";
    const AnsiString text = Items()->Get(index);
    if (!GetItemIsGroup(index)) return text;
    // With the prefix "//", "//Fruit" gives SubString(3, 7), that is "Fruit".
    return text.SubString(groupPrefix_.Length() + 1, text.Length());
}

int TUiCustomListBox::ItemGroupIndex(int index) {
    // Walks up from the row, clamped to the last row, to the nearest group row; a group row
    // returns itself. Rows above the first group give -1.
    for (int row = Min(index, Items()->Count() - 1); row >= 0; --row)
        if (GetItemIsGroup(row)) return row;
    return -1;
}

int TUiCustomListBox::GroupIndexOfItem(int index) {
    // Only group rows have an ordinal: the number of group rows above them. This is the value that
    // ItemIndexOfGroup maps back to the row.
    if (!GetItemIsGroup(index)) return -1;
    int groups = 0;
    for (int row = 0; row < index; ++row)
        if (GetItemIsGroup(row)) ++groups;
    return groups;
}

// ---------------------------------------------------------------------------------------------
// Horizontal extent

void TUiCustomListBox::AdjustHorzExtent() {
    // Each row is measured with an extra "x" as a margin, and the widest becomes the extent; an
    // empty list sets 0.
    ScreenDC dc;
    SelectedObject font(dc, Font()->Handle());
    int widest = 0;
    for (int i = 0; i < Items()->Count(); ++i) {
        const AnsiString text = Items()->Get(i) + "x";
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
        widest = Max(widest, static_cast<int>(size.cx));
    }
    SetHorzExtent(widest);
}

void TUiCustomListBox::CreateParams(TCreateParams& params) {
    TUiFramedControl<TCustomListBox>::CreateParams(params);
    if (horzScrollBar_)
        params.Style |= WS_HSCROLL;
    else
        params.Style &= ~WS_HSCROLL;
}

void TUiCustomListBox::CreateWnd() {
    TUiFramedControl<TCustomListBox>::CreateWnd();
    SetHorzExtentWindow();
    // After the window exists, the bar is shown or hidden to match horzScrollBar_.
    ShowScrollBar(WindowHandle(), SB_HORZ, horzScrollBar_);
}

void TUiCustomListBox::Loaded() {
    TUiFramedControl<TCustomListBox>::Loaded();
    // The extent is measured once after streaming, except while the items are in an update.
    if (horzScrollBar_ && !InItemsUpdate()) AdjustHorzExtent();
}

// OnResize may free the list box.
void TUiCustomListBox::Resize() {
    // Gradient group rows span the row width, so a resize repaints the whole box.
    if (!Survives([this] { TUiFramedControl<TCustomListBox>::Resize(); })) return;
    if (useGradients_) Invalidate();
}

void TUiCustomListBox::FontChanged() {
    // Group rows take their height from the font, and text widths change with it, so the extent is
    // measured again.
    if (showGroups_) UpdateItemHeight();
    if (horzScrollBar_ && !InItemsUpdate()) AdjustHorzExtent();
}

// ---------------------------------------------------------------------------------------------
// Drawing

AnsiString TUiCustomListBox::RowText(int index) {
    // A virtual list box stores no strings, so the text comes from GetItemText.
    return IsVirtual() ? GetItemText(index) : Items()->Get(index);
}

void TUiCustomListBox::HandleDrawItem(TMessage& message) {
    const DRAWITEMSTRUCT& draw = *message.DrawItemStruct();
    // itemID can be -1 when there is no row to draw; such a rect is only filled.
    const int index = static_cast<int>(draw.itemID);
    const TOwnerDrawState state = OwnerDrawStateOf(draw.itemState);
    TRect rect = ToTRect(draw.rcItem);
    const bool group = showGroups_ && index >= 0 && GetItemIsGroup(index);
    // Group rows span the full width. Other rows are indented on the reading-start side, the right
    // for right-to-left.
    if (!group) {
        if (UseRightToLeftAlignment())
            rect.Right -= OwnerDrawItemIndent();
        else
            rect.Left += OwnerDrawItemIndent();
    }
    TControlCanvas* canvas = ItemCanvas();
    // The canvas draws on the DC passed with the message and is unbound both at the end and on an
    // exception.
    canvas->BindDC(draw.hDC);
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Brush()->Color());
    // Selection colours are set before drawing, so DrawItem and OnDrawItem paint over them;
    // DrawGroup replaces the font.
    if (index >= 0 && state.count(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    try {
        if (index < 0)
            canvas->FillRect(rect);
        else if (group)
            DrawGroup(index, rect, state);
        else
            DrawItem(index, rect, state);
        // The focus rectangle goes over the content that was just drawn.
        if (state.count(odFocused)) canvas->DrawFocusRect(rect);
    } catch (...) {
        canvas->BindDC(nullptr);
        throw;
    }
    canvas->BindDC(nullptr);
    message.Result = TRUE;
}

void TUiCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    DrawListItem(index, rect, state);
}

void TUiCustomListBox::DrawListItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem)
        OnDrawItem(this, index, rect, state);
    else
        DefaultDrawItem(index, rect, state);
}

void TUiCustomListBox::DefaultDrawItem(int index, TRect rect, TOwnerDrawState) {
    TCanvas* canvas = ItemCanvas();
    canvas->FillRect(rect);
    // Indexes past Count get only the background fill.
    if (index >= Count()) return;
    const AnsiString text = RowText(index);
    RECT r = ToRECT(rect);
    // Leaves a 2-pixel text margin on the reading-start side.
    if (UseRightToLeftAlignment())
        r.right -= 2;
    else
        r.left += 2;
    // DT_NOPREFIX draws '&' literally, and DT_VCENTER centres the single line in the row.
    DrawTextA(canvas->Handle(), text.c_str(), text.Length(), &r,
              DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
}

void TUiCustomListBox::DrawGroup(int index, TRect rect, TOwnerDrawState state) {
    TCanvas* canvas = ItemCanvas();
    // Replaces the control font assigned in HandleDrawItem, including any selection colour;
    // selected rows set it again below.
    canvas->Font()->Assign(groupFont_);
    TColor background = groupColor_;
    // With visual styles, theme colours replace both the group font colour and groupColor_.
    if (VisualStylesEnabled()) {
        canvas->Font()->SetColor(GetXPThemeColor(xptcListGroupFont));
        background = GetXPThemeColor(xptcListGroupFill);
    }
    if (state.count(odSelected)) {
        canvas->Font()->SetColor(clHighlightText);
        canvas->Brush()->SetColor(clHighlight);
        canvas->FillRect(rect);
    } else if (!useGradients_ || !FullColorSupported) {
        canvas->Brush()->SetColor(background);
        canvas->FillRect(rect);
    } else if (UseRightToLeftAlignment()) {
        // The two colours are swapped for right-to-left layout.
        PaintGradient(canvas, rect, gdVerticalEnd, Color(), background, 1);
    } else {
        PaintGradient(canvas, rect, gdVerticalEnd, background, Color(), 1);
    }
    DrawGroupCaption(index, rect);
}

void TUiCustomListBox::DrawGroupCaption(int index, TRect rect) {
    TCanvas* canvas = ItemCanvas();
    const TBrushStyle brushStyle = canvas->Brush()->Style();
    // A clear brush keeps the text from painting over the fill or gradient; the style is restored
    // afterwards.
    canvas->Brush()->SetStyle(bsClear);
    HDC dc = canvas->Handle();
    // The clip keeps the caption inside the row, and RestoreDC removes the clip again.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    const AnsiString caption = ItemCaption(index);
    RECT r = ToRECT(rect);
    // With ItemHeight 20 and a text height of 14, the top moves down 3 pixels.
    r.top += (ItemHeight() - canvas->TextHeight("Pp")) / 2;
    if (UseRightToLeftAlignment())
        r.right -= 2;
    else
        r.left += 2;
    DrawTextA(dc, caption.c_str(), caption.Length(), &r,
              DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
    RestoreDC(dc, saved);
    canvas->Brush()->SetStyle(brushStyle);
}

// ---------------------------------------------------------------------------------------------
// Incremental search

void TUiCustomListBox::InvalidKeyPressed() {
    if (beepOnInvalidKey_) MessageBeep(0);
}

void TUiCustomListBox::RunKeyPress(TMessage& message) {
    // Changes that a KeyPress handler makes to the key stay in this local copy.
    char key = static_cast<char>(message.WParam);
    KeyPress(key);
}

// Returns false only when a handler freed the box. A miss beeps and returns true, leaving the
// selection and searchText_ unchanged, so the failed character never joins the search text.
bool TUiCustomListBox::SearchFor(const AnsiString& text, TMessage& message) {
    const int previous = ItemIndex();
    const int found = FindClosest(text);
    if (found < 0) {
        InvalidKeyPressed();
        return true;
    }
    // In multi-select mode the previously focused row is deselected, and the match is selected and
    // given the caret.
    if (MultiSelect()) {
        if (previous >= 0) SetSelected(previous, false);
        SetSelected(found, true);
        SendMessageA(Handle(), LB_SETCARETINDEX, static_cast<WPARAM>(found), FALSE);
    } else {
        SetItemIndex(found);
    }
    searchText_ = text;
    // OnKeyPress, then OnMatch, may free the list box.
    return Survives([&] { RunKeyPress(message); }) && Survives([this] { Match(); });
}

void TUiCustomListBox::HandleChar(TMessage& message) {
    const WPARAM key = message.WParam;
    const AnsiString text = searchText_;
    // Backspace shortens the search text. "abc" searches "ab", while "a" selects row 0, clicks and
    // clears the text.
    if (key == VK_BACK) {
        if (text.IsEmpty()) {
            InvalidKeyPressed();
            SearchFor(text, message);
            return;
        }
        const AnsiString rest = WithoutLastChar(text);
        if (!rest.IsEmpty()) {
            SearchFor(rest, message);
            return;
        }
        SetItemIndex(0);
        if (!Survives([this] { Click(); })) return;
        searchText_ = "";
        return RunKeyPress(message);
    }
    if (key == VK_RETURN) {
        if (tabOnEnter_) {
            // A posted Tab key-down moves focus once this message has returned.
            PostMessageA(Handle(), WM_KEYDOWN, VK_TAB, 0);
            return;
        }
        return RunKeyPress(message);
    }
    // Escape clears the selection.
    if (key == VK_ESCAPE) return SetItemIndex(-1);
    // Control codes and values above 255 are ignored, and so is a space in plain multi-select
    // mode.
    if (key < 32 || key > 255 || (key == ' ' && MultiSelect() && !ExtendedSelect())) return;
    // keyInProgress_ holds 1 for the scope of the search, so a timer tick meanwhile leaves
    // searchText_ alone.
    const TLifeline::TValueGuard<int> busy(Lifeline(), keyInProgress_, 1);
    if (!SearchFor(text + static_cast<char>(key), message)) return;
    // Disabling and re-enabling restarts the countdown, so the text resets one delay after the
    // last matched key.
    searchTimer_->SetEnabled(false);
    searchTimer_->SetInterval(IncrementalSearchResetDelay);
    searchTimer_->SetEnabled(true);
}

void TUiCustomListBox::SearchTimerExpired(TObject*) {
    // A tick during a search keeps the timer running, and a later tick clears the text.
    if (keyInProgress_ != 0) return;
    searchTimer_->SetEnabled(false);
    searchText_ = "";
}

// ---------------------------------------------------------------------------------------------
// Item hints

void TUiCustomListBox::UpdateItemHint(TPoint point) {
    // A hint appears only over an existing row whose text is wider than the client area, while the
    // application is active and not at design time.
    const int index = ItemAtPos(point, true);
    if (InState(csDesigning) || index < 0) return ReleaseItemHint();
    const AnsiString text = Items()->Get(index);
    TCanvas* canvas = ItemCanvas();
    canvas->Font()->Assign(Font());
    if (ClientWidth() >= canvas->TextWidth(text) + 2 || !Application->Active())
        return ReleaseItemHint();
    if (!itemHint_) {
        // A plain hint window laid over the row, also while the application's hints are
        // balloons: a balloon's tail and frame would not sit on the clipped text.
        itemHint_ = new THintWindow(this);
        itemHint_->SetColor(Application->HintColor());
    }
    AnsiString hint;
    // Each tab becomes eight spaces.
    for (int i = 1; i <= text.Length(); ++i)
        hint += text[i] == '\t' ? AnsiString("        ") : AnsiString(text[i]);
    TRect rect = itemHint_->CalcHintRect(Screen->Width(), hint, nullptr);
    const TRect row = ItemRect(index);
    const TPoint origin = ClientToScreen(TPoint(row.Left, row.Top));
    const int height = rect.Bottom - rect.Top;
    // Places the hint 1 pixel left of the row and centred on it, 2 pixels higher. For a row 16
    // high and a hint 20 high, dy is origin.Y - 4.
    const int dx = origin.X - 1;
    const int dy = origin.Y + (row.Bottom - row.Top - height) / 2 - 2;
    rect = TRect(rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy);
    // A hint already shown at the same place is left alone, so mouse moves within one row do not
    // activate it again.
    if (itemHint_->HandleAllocated() && IsWindowVisible(itemHint_->WindowHandle())) {
        RECT shown;
        GetWindowRect(itemHint_->WindowHandle(), &shown);
        if (shown.left == rect.Left && shown.top == rect.Top) return;
    }
    itemHint_->ActivateHint(rect, hint);
}

void TUiCustomListBox::ReleaseItemHint() {
    // Only the window goes; the hint object is reused by the next UpdateItemHint.
    if (itemHint_) itemHint_->ReleaseHandle();
}

// ---------------------------------------------------------------------------------------------
// Messages

void TUiCustomListBox::Dispatch(TMessage& message) {
    using Base = TUiFramedControl<TCustomListBox>;
    switch (message.Msg) {
    case CN_DRAWITEM:
        // Drawing is handled fully here and does not reach the base class.
        return HandleDrawItem(message);
    case WM_CHAR:
        // With search off, characters get the base class's handling.
        if (!incrementalSearch_) return Base::Dispatch(message);
        return HandleChar(message);
    case WM_KEYDOWN:
        // Escape and the navigation keys from VK_PRIOR to VK_DOWN end the current search text.
        if (message.WParam == VK_ESCAPE ||
            (message.WParam >= VK_PRIOR && message.WParam <= VK_DOWN))
            searchText_ = "";
        return Base::Dispatch(message);
    case WM_LBUTTONDOWN:
        searchText_ = "";
        return Base::Dispatch(message);
    case WM_MOUSEMOVE:
        // The base handling may run handlers that free the box, so the hint is updated only if it
        // survived.
        if (!Survives([&] { Base::Dispatch(message); })) return;
        if (showItemHints_)
            UpdateItemHint(message.Pos());
        return;
    case CM_MOUSEENTER:
        if (!Survives([&] { Base::Dispatch(message); })) return;
        if (showItemHints_)
            UpdateItemHint(ScreenToClient(Mouse->CursorPos()));
        return;
    case CM_MOUSELEAVE:
        if (!Survives([&] { Base::Dispatch(message); })) return;
        return ReleaseItemHint();
    case CM_PARENTCOLORCHANGED:
        Base::Dispatch(message);
        // The visible frame is repainted after the parent's colour changes.
        if (FrameVisible()) RepaintFrame();
        return;
    case CM_FONTCHANGED:
        Base::Dispatch(message);
        return FontChanged();
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
        Base::Dispatch(message);
        // Runs after the base handling so the changed rows are counted; it is skipped during an
        // items update.
        if (horzScrollBar_ && !InItemsUpdate()) AdjustHorzExtent();
        return;
    default:
        Base::Dispatch(message);
    }
}
