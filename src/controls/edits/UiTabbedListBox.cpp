/*
 * Implements a list box whose rows are split into columns by tab characters, with tab stops
 * counted in average character widths (charUnit_). TUiTabStopList holds the stops and calls
 * UpdateTabStops after every edit, which sends them to the window in dialog units. TabPositions
 * gives the same stops in pixels for measuring and drawing. In automatic mode AdjustTabStops
 * rebuilds the stops from the widest cell of each column whenever items, fonts or the mode change.
 * Cell access splits a row at its tabs, and UpdateFromHeader sets the stops from a header
 * control's section widths.
 */
#include "UiTabbedListBox.h"

#include <algorithm>
#include <limits>

#include "UiColors.h"
#include "UiGrafx.h"
#include "UiUtils.h"

namespace {

// Text of the EHeaderError raised by UpdateFromHeader.
const char* const HeaderErrorText =
    "Only THeader and THeaderControl components can be passed to "
    "TUiCustomTabbedListBox.UpdateFromHeader";

// The width of `text` expanded at the stops, in `font` on a screen DC.
int TabbedWidth(TFont* font, const AnsiString& text, const std::vector<int>& positions) {
    // The width is the low word of the result of GetTabbedTextExtentA; the high word holds the
    // height.
    ScreenDC dc;
    SelectedObject selected(dc, font->Handle());
    const DWORD size = GetTabbedTextExtentA(dc, text.c_str(), text.Length(),
                                            static_cast<int>(positions.size()),
                                            positions.empty() ? nullptr : positions.data());
    return LOWORD(size);
}

int PlainWidth(TFont* font, const AnsiString& text) {
    ScreenDC dc;
    SelectedObject selected(dc, font->Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), text.Length(), &size);
    return size.cx;
}

// What the tabbed list box and the check list publish: the tab stops in place of the list box's
// tab width.
const bool tabbedPropertiesRegistered = [] {
    using C = TUiCustomTabbedListBox;
    const TMetaClass* meta = C::StaticClass();
    // The tab stops take the place of the list box's single tab width.
    HideProperties(meta, {"TabWidth"});
    RegisterProperty(meta, BoolProperty<C>("ShowItemHints", &C::ShowItemHints,
                                           &C::SetShowItemHints, false));
    TPropertyInfo stops = SubObjectProperty<C>("TabStops", &C::TabStops);
    // Stored only when there is at least one stop.
    stops.IsStored = [](TObject* o) { return static_cast<C*>(o)->TabStops()->GetCount() > 0; };
    RegisterProperty(meta, stops);
    RegisterProperty(meta, EnumProperty<C>("TabStopsMode", &C::TabStopsMode, &C::SetTabStopsMode,
                                           {"tsmManual", "tsmAutomatic"}, tsmManual));
    RegisterClass(TUiTabbedListBox::StaticClass());
    return true;
}();

}  // namespace

int ScaleTabStop(int stop, int numerator, int denominator) {
    // Rounds half away from zero in 64 bits, then clamps to int. Example: stop 3, numerator 7 and
    // denominator 2 give 21, and (21 + 1) / 2 = 11; -21 gives (-21 - 1) / 2 = -11.
    const long long product = static_cast<long long>(stop) * numerator;
    const long long half = denominator / 2;
    const long long scaled = (product >= 0 ? product + half : product - half) / denominator;
    return static_cast<int>(std::clamp<long long>(scaled, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------------------------------------
// TUiTabStopList

TUiTabStopList::TUiTabStopList(TUiCustomTabbedListBox* listBox) : listBox_(listBox) {
    // Unsorted, and every stop set by hand or read from a form is kept, equal ones too: the
    // integer list's default would drop a repeated stop, moving every later stop a column.
    SetDuplicates(dupAccept);
    SetMax(2147483647);
    SetMin(-2147483647);
}

// The list can exist without a list box, and then edits notify nothing.
void TUiTabStopList::Changed() {
    if (listBox_) listBox_->UpdateTabStops();
}

// Each editing method notifies after the base edit has finished, so UpdateTabStops sees the
// changed list.
void TUiTabStopList::SetItem(int index, int value) {
    TUiIntegerList::SetItem(index, value);
    Changed();
}

int TUiTabStopList::Add(int value) {
    const int index = TUiIntegerList::Add(value);
    Changed();
    return index;
}

void TUiTabStopList::Insert(int index, int value) {
    TUiIntegerList::Insert(index, value);
    Changed();
}

void TUiTabStopList::Delete(int index) {
    TUiIntegerList::Delete(index);
    Changed();
}

void TUiTabStopList::Clear() {
    TUiIntegerList::Clear();
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TUiCustomTabbedListBox

TUiCustomTabbedListBox::TUiCustomTabbedListBox(TComponent* owner)
    : TUiCustomListBox(owner), tabStops_(nullptr) {
    // The field is null until the list exists, so any UpdateTabStops reached before then returns
    // at its null check.
    tabStops_ = new TUiTabStopList(this);
    SetShowItemHints(false);
}

// The stop list is deleted only after the base teardown has run.
void TUiCustomTabbedListBox::BeforeDestruction() {
    TUiCustomListBox::BeforeDestruction();
    delete tabStops_;
    tabStops_ = nullptr;
}

void TUiCustomTabbedListBox::SetTabStops(TUiIntegerList* list) {
    tabStops_->Assign(list);
    UpdateTabStops();
}

void TUiCustomTabbedListBox::SetTabStopsMode(TUiTabStopsMode value) {
    if (StoreChanged(tabStopsMode_, value)) AdjustIfAutomatic();
}

void TUiCustomTabbedListBox::AdjustIfAutomatic() {
    if (tabStopsMode_ == tsmAutomatic && !InItemsUpdate()) AdjustTabStops();
}

void TUiCustomTabbedListBox::GetTabArray(int& count, int* array) {
    // At most MaxTabStops stops are copied, so array must hold that many. Each stop is scaled with
    // a numerator of 4, as the list box message expects dialog units, four to an average
    // character.
    count = Min(tabStops_->GetCount(), MaxTabStops);
    for (int i = 0; i < count; ++i) array[i] = ScaleTabStop(tabStops_->GetItem(i), 4);
}

void TUiCustomTabbedListBox::UpdateTabStops() {
    // Without a window handle, CreateWnd sends the stops later.
    if (!tabStops_ || !HandleAllocated()) return;
    std::vector<int> array(MaxTabStops);
    int count = 0;
    GetTabArray(count, array.data());
    // With no stops a null pointer is sent, which returns the list box to its default stops.
    SendMessageA(WindowHandle(), LB_SETTABSTOPS, static_cast<WPARAM>(count),
                 count > 0 ? reinterpret_cast<LPARAM>(array.data()) : 0);
    Invalidate();
}

// The same stops as GetTabArray, but in pixels (stops scaled by charUnit_), for the text APIs that
// measure and draw.
std::vector<int> TUiCustomTabbedListBox::TabPositions() {
    std::vector<int> positions;
    const int count = Min(tabStops_->GetCount(), MaxTabStops);
    for (int i = 0; i < count; ++i)
        positions.push_back(ScaleTabStop(tabStops_->GetItem(i), charUnit_));
    return positions;
}

void TUiCustomTabbedListBox::AdjustTabStops() {
    // While a form is loading or the control is being destroyed, the stops are left as they are;
    // Loaded calls this again.
    if (InState(csLoading) || InState(csDestroying)) return;
    // Clear and each Add notify through Changed, so the window is updated after every stop is
    // added.
    tabStops_->Clear();
    const int count = Items()->Count();
    int columns = 0;
    std::vector<AnsiString> rest;
    for (int row = 0; row < count; ++row) {
        rest.push_back(Items()->Get(row));
        // The number of columns is the largest count of tabs in any row; the last cell of the
        // longest rows gets no stop.
        columns = Max(columns, CountChar('\t', rest.back()));
    }
    for (int column = 0; column < columns; ++column) {
        int widest = 0;
        for (int row = 0; row < count; ++row) {
            AnsiString& text = rest[row];
            const int tab = text.Pos("\t");
            AnsiString cell = tab > 0 ? text.SubString(1, tab - 1) : text;
            // A row with fewer cells has nothing left for the later columns: its last cell is
            // measured in its own column only.
            text = tab > 0 ? text.SubString(tab + 1, text.Length()) : AnsiString();
            int width;
            if (GetItemIsGroup(row)) {
                // A group row's first cell drops the group prefix and is measured in the group
                // font, without the initial offset that normal rows add.
                if (column == 0) cell = cell.SubString(GroupPrefix().Length() + 1, cell.Length());
                width = PlainWidth(GroupFont(), cell);
            } else {
                width = PlainWidth(Font(), cell) + (column == 0 ? InitialTabStopOffset() : 0);
            }
            widest = Max(widest, width);
        }
        const int last = tabStops_->GetCount() > 0 ? tabStops_->GetItem(tabStops_->GetCount() - 1)
                                                   : 0;
        // Each stop is the previous one plus the widest cell in whole characters, plus four.
        // Example: charUnit_ 7 and a widest cell of 50 pixels after a stop at 0 give 0 + 7 + 4 =
        // 11.
        tabStops_->Add(last + widest / charUnit_ + 4);
    }
}

void TUiCustomTabbedListBox::FindCell(int column, int row, int& start, int& length) {
    if (row < 0 || row >= Items()->Count()) throw EListError("Row parameter out of range");
    if (column < 0) throw EListError("Column parameter out of range");
    const AnsiString text = Items()->Get(row);
    // start is 1-based. Each skipped column moves it past one more tab, and too few tabs throw.
    // Example: "a\tbc\td" with column 1 gives start 3 and length 2, the text "bc".
    start = 1;
    for (int skipped = 0; skipped < column; ++skipped) {
        const int tab = text.SubString(start, text.Length()).Pos("\t");
        if (tab == 0) throw EListError("Column parameter out of range");
        start += tab;
    }
    const int next = text.SubString(start, text.Length()).Pos("\t");
    length = next > 0 ? next - 1 : text.Length() - start + 1;
}

AnsiString TUiCustomTabbedListBox::GetCellText(int column, int row) {
    int start = 0, length = 0;
    FindCell(column, row, start, length);
    return Items()->Get(row).SubString(start, length);
}

void TUiCustomTabbedListBox::SetCellText(int column, int row, const AnsiString& text) {
    int start = 0, length = 0;
    FindCell(column, row, start, length);
    AnsiString item = Items()->Get(row);
    // The text before the cell and everything after it, including the next tab, are kept, so the
    // other columns stay where they are.
    item = item.SubString(1, start - 1) + text + item.SubString(start + length, item.Length());
    Items()->Put(row, item);
}

void TUiCustomTabbedListBox::UpdateFromHeader(TControl* control) {
    auto* header = dynamic_cast<THeaderControl*>(control);
    if (!header) throw EHeaderError(HeaderErrorText);
    THeaderSections* sections = header->Sections();
    // The older header leaves out its last section; a negative stop then always has a next one.
    const bool older = dynamic_cast<THeader*>(control) != nullptr;
    // Only as many stops as both the sections and the existing stops allow are changed; no stop is
    // added.
    const int last = Min(sections->Count() - (older ? 2 : 1), tabStops_->GetCount() - 1);
    int total = 0;
    for (int i = 0; i <= last; ++i) {
        total += sections->Items(i)->Width();
        // A stop that is not negative becomes the right edge of its section, in characters, plus
        // one. A negative stop right-aligns text, so it is set to the negated right edge of the
        // next section. Example: widths 70, 35 and 14 with charUnit_ 7 give a first stop of 11
        // and, for a negative second stop, 1 - 119 / 7 = -16.
        if (tabStops_->GetItem(i) >= 0)
            tabStops_->SetItem(i, total / charUnit_ + 1);
        else if (i + 1 < sections->Count())
            tabStops_->SetItem(i, 1 - (total + sections->Items(i + 1)->Width()) / charUnit_);
        else  // the last section's: up to this list's own right edge
            tabStops_->SetItem(i, 1 - Width() / charUnit_);
    }
}

void TUiCustomTabbedListBox::AdjustHorzExtent() {
    const std::vector<int> positions = TabPositions();
    int widest = 0;
    for (int i = 0; i < Items()->Count(); ++i)
        widest = Max(widest, TabbedWidth(Font(), Items()->Get(i) + "x", positions));
    // Only the low 16 bits of the extent are kept.
    SetHorzExtent((OwnerDrawItemIndent() + widest) & 0xFFFF);
}

void TUiCustomTabbedListBox::DrawTabbedText(const AnsiString& text, TRect rect) {
    // The text is centred vertically by the height of "Pp" within the item height.
    const int offset = (ItemHeight() - ItemCanvas()->TextHeight("Pp")) / 2;
    HDC dc = ItemCanvas()->Handle();
    // SaveDC and RestoreDC undo both the clip and the right-to-left text alignment set below.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);
    const std::vector<int> positions = TabPositions();
    int x = rect.Left + 2;
    if (UseRightToLeftAlignment()) {
        SetTextAlign(dc, TA_RIGHT | TA_RTLREADING);
        x = rect.Right - 2;
    }
    TabbedTextOutA(dc, x, rect.Top + offset, text.c_str(), text.Length(),
                   static_cast<int>(positions.size()),
                   positions.empty() ? nullptr : positions.data(), 0);
    RestoreDC(dc, saved);
}

void TUiCustomTabbedListBox::DefaultDrawItem(int index, TRect rect, TOwnerDrawState) {
    // An index beyond the items is only filled, because it has no row text to draw.
    ItemCanvas()->FillRect(rect);
    // As a plain row: an index beyond the items draws nothing more (there is no text to ask for).
    if (index < Count()) DrawTabbedText(RowText(index), rect);
}

void TUiCustomTabbedListBox::DrawGroup(int index, TRect rect, TOwnerDrawState state) {
    TCanvas* canvas = ItemCanvas();
    canvas->Font()->Assign(GroupFont());
    if (state.count(odSelected)) {
        canvas->Font()->SetColor(clHighlightText);
        canvas->Brush()->SetColor(clHighlight);
        canvas->FillRect(rect);
    } else if (!UseGradients() || !FullColorSupported) {
        canvas->Brush()->SetColor(GroupColor());
        canvas->FillRect(rect);
    } else if (UseRightToLeftAlignment()) {
        PaintGradient(canvas, rect, gdVerticalEnd, Color(), GroupColor(), 1);
    } else {
        PaintGradient(canvas, rect, gdVerticalEnd, GroupColor(), Color(), 1);
    }
    // The text is drawn over the fill with a clear brush, and the previous brush style is put back
    // afterwards.
    const TBrushStyle brushStyle = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsClear);
    DrawTabbedText(ItemCaption(index), rect);
    canvas->Brush()->SetStyle(brushStyle);
}

void TUiCustomTabbedListBox::GroupFontChanged() { AdjustIfAutomatic(); }

void TUiCustomTabbedListBox::FontChanged() {
    // The unit is updated before the base handler runs, so anything that it triggers already
    // divides by the new width.
    charUnit_ = Max(1, GetAvgCharWidth(Font()));  // stops are divided by it: never 0
    TUiCustomListBox::FontChanged();
    AdjustIfAutomatic();
}

void TUiCustomTabbedListBox::Loaded() {
    TUiCustomListBox::Loaded();
    AdjustIfAutomatic();
    // The stops read with the form are sent to the window whether or not automatic mode rebuilt
    // them.
    UpdateTabStops();
}

void TUiCustomTabbedListBox::CreateParams(TCreateParams& params) {
    TUiCustomListBox::CreateParams(params);
    // Without LBS_USETABSTOPS the list box would not expand the tabs in its rows.
    params.Style |= LBS_USETABSTOPS;
}

void TUiCustomTabbedListBox::CreateWnd() {
    TUiCustomListBox::CreateWnd();
    // A newly created window starts without this list's stops, so they are sent again each time
    // the handle is recreated.
    UpdateTabStops();
}

void TUiCustomTabbedListBox::Dispatch(TMessage& message) {
    TUiCustomListBox::Dispatch(message);
    switch (message.Msg) {
    // The string is already added or removed when the base dispatch returns, so automatic stops
    // are rebuilt from the new items.
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
        return AdjustIfAutomatic();
    default:
        return;
    }
}
