/*
 * Implements the standard controls (label, edit, masked edit, memo, combo box, list box, buttons,
 * check and radio boxes, static text) over the system's window classes and registers their
 * published properties. Settings chosen before a window exists are stored in fields, applied from
 * CreateParams or CreateWnd, and pushed to a live window by message. Style settings the system
 * reads only at creation go through RecreateWnd. Combo and list items go through TWinItemStrings,
 * which keeps them in its own vector while there is no window and moves them in and out around
 * CreateWnd and DestroyWnd. Handlers that may free their control run from copies or under Survives
 * or a lifeline watch.
 */
#include "cl_stdctrls.h"

#include <algorithm>
#include <vector>

#include "cl_clipboard.h"
#include "cl_forms.h"
#include "cl_graphics.h"

namespace {

// Indexed by the alignment in the order of AlignmentNames: left, right, center.
constexpr DWORD kEditAlign[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
// Milliseconds of typing pause after which the list box's auto-complete starts a new prefix;
// compared with GetTickCount differences in TCustomListBox::KeyPress.
constexpr DWORD kAutoCompletePause = 500;
// Same index order as kEditAlign, for the static text's window style.
constexpr DWORD kStaticAlign[] = {SS_LEFT, SS_RIGHT, SS_CENTER};
// Indexed by the char case in the order of kCharCaseNames; normal adds no style bit.
constexpr DWORD kEditCharCase[] = {0, ES_UPPERCASE, ES_LOWERCASE};
constexpr DWORD kComboCharCase[] = {0, CBS_UPPERCASE, CBS_LOWERCASE};

// Maps each ODS_ bit of a DRAWITEMSTRUCT's itemState to its own odXxx member, one test per bit, so
// any combination of bits gives the same combination of members.
TOwnerDrawState ToOwnerDrawState(UINT itemState) {
    TOwnerDrawState state;
    if (itemState & ODS_SELECTED) state.insert(odSelected);
    if (itemState & ODS_GRAYED) state.insert(odGrayed);
    if (itemState & ODS_DISABLED) state.insert(odDisabled);
    if (itemState & ODS_CHECKED) state.insert(odChecked);
    if (itemState & ODS_FOCUS) state.insert(odFocused);
    if (itemState & ODS_DEFAULT) state.insert(odDefault);
    if (itemState & ODS_NOACCEL) state.insert(odNoAccel);
    if (itemState & ODS_NOFOCUSRECT) state.insert(odNoFocusRect);
    if (itemState & ODS_COMBOBOXEDIT) state.insert(odComboBoxEdit);
    return state;
}

// Answers an owner-draw request on `canvas` bound to the request's DC, in the control's colours.
template <class DrawFn>
void AnswerDrawItem(TControlCanvas* canvas, TWinControl* control, TMessage& message,
                    DrawFn drawItem) {
    // The request's own structure: its DC, item rectangle, item ID and state drive everything
    // below.
    const DRAWITEMSTRUCT& draw = *message.DrawItemStruct();
    TOwnerDrawState state = ToOwnerDrawState(draw.itemState);
    // OnDrawItem may free the control, and its canvas with it.
    const TLifeline::TWatch watch = control->Watch();
    // The canvas draws on the request's DC only while `binding` lives; the font and brush are then
    // reset from the control so each row starts from the control's colours.
    TCanvasDCGuard binding(canvas, draw.hDC, false, control);
    canvas->Font()->Assign(control->Font());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(control->Brush()->Color());
    // A selected row gets the system highlight colours over the control's brush and font colours.
    if (state.count(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    // itemID is unsigned; cast to int, an ID of -1 (a request with no item, as for an empty list)
    // is negative and only clears the rectangle.
    TRect rect = ToTRect(draw.rcItem);
    if (static_cast<int>(draw.itemID) >= 0) drawItem(static_cast<int>(draw.itemID), rect, state);
    else canvas->FillRect(rect);
    // If OnDrawItem freed the control, its canvas is gone too: return before touching it or the
    // message again.
    if (watch.Ended()) return;
    // The focus rectangle follows the drawing so it lies over whatever the item drew;
    // ODS_NOFOCUSRECT suppresses it.
    if (state.count(odFocused) && !state.count(odNoFocusRect)) canvas->DrawFocusRect(rect);
    message.Result = TRUE;
}

// Answers a measure request with `height`, or what `measure` makes of it where rows vary.
template <class MeasureFn>
void AnswerMeasureItem(TMessage& message, int height, bool variable, MeasureFn measure) {
    // `height` is a by-value copy, so `measure` changes only this call's value; fixed rows keep
    // the control's item height.
    MEASUREITEMSTRUCT* item = message.MeasureItemStruct();
    if (variable) measure(static_cast<int>(item->itemID), height);
    item->itemHeight = static_cast<UINT>(height);
    message.Result = TRUE;
}

// A row drawn without OnDrawItem: cleared, with its item's text while there is one.
void DrawPlainItem(TCanvas* canvas, TStrings* items, int count, int index, const TRect& rect) {
    // The rectangle is cleared first; text is written only for an index below `count`, two pixels
    // in from the left edge.
    canvas->FillRect(rect);
    if (index < count) canvas->TextOut(rect.Left + 2, rect.Top, items->Get(index));
}

// A caption's accelerator moves the focus to its focus control.
void FocusOnAccel(TControl* caption, TWinControl* focusControl, bool showAccelChar,
                  TMessage& message) {
    // All five conditions must hold; the accelerator is matched against the caption only when
    // accelerators are shown, and Result 1 marks the character as handled.
    if (focusControl && caption->Enabled() && showAccelChar &&
        IsAccel(static_cast<uint16_t>(message.WParam), caption->Caption()) &&
        focusControl->CanFocus()) {
        focusControl->SetFocus();
        message.Result = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The memo's lines, always read from and written to the memo's text (lines end at CR LF; an
// empty last line after a final CR LF does not count).
class TMemoStrings : public TStrings {
    // No line list is cached: each call splits the memo's current text afresh, so edits made in
    // the window are always seen.
    CL_CLASS(TMemoStrings, TStrings)

    explicit TMemoStrings(TCustomMemo* memo) : memo_(memo) {}

    AnsiString Get(int index) const override {
        std::vector<Span> lines = Lines();
        if (index < 0 || index >= LineCount(lines)) IndexError(index);
        return Text().SubString(lines[index].start + 1, lines[index].length);
    }
    // The trailing empty span after a final CR LF is not counted, so "a\r\n" has one line and an
    // empty text none.
    int GetCount() const override { return LineCount(Lines()); }
    // The span's characters are replaced in place; its CR LF, which lies outside the span, stays.
    void Put(int index, const AnsiString& s) override {
        std::vector<Span> lines = Lines();
        if (index < 0 || index >= LineCount(lines)) IndexError(index);
        AnsiString text = Text();
        text.Delete(lines[index].start + 1, lines[index].length);
        text.Insert(s, lines[index].start + 1);
        memo_->SetText(text);
    }
    // Insertion at LineCount is allowed and appends. For "a\r\n" the spans are {0,1},{3,0};
    // inserting "b" at 1 puts "b\r\n" at the trailing empty span, giving "a\r\nb\r\n". For "a" the
    // spans are only {0,1}, so "\r\nb" is appended, giving "a\r\nb".
    void Insert(int index, const AnsiString& s) override {
        std::vector<Span> lines = Lines();
        if (index < 0 || index > LineCount(lines)) IndexError(index);
        AnsiString text = Text();
        // An empty text has the one span {0,0}, so inserting at 0 takes this branch and gives
        // "s\r\n".
        if (index < static_cast<int>(lines.size()))
            text.Insert(s + "\r\n", lines[index].start + 1);
        else
            text += "\r\n" + s;
        memo_->SetText(text);
    }
    void Delete(int index) override {
        std::vector<Span> lines = Lines();
        if (index < 0 || index >= LineCount(lines)) IndexError(index);
        int end = index + 1 < static_cast<int>(lines.size()) ? lines[index + 1].start
                                                            : lines[index].start + lines[index].length;
        AnsiString text = Text();
        text.Delete(lines[index].start + 1, end - lines[index].start);
        memo_->SetText(text);
    }
    // An empty memo text, which Lines splits into a single empty span and so zero lines.
    void Clear() override { memo_->SetText(AnsiString()); }

protected:
    // The memo text already holds CR LF breaks, so it is handed out unchanged.
    AnsiString GetTextStr() const override { return Text(); }
    // TStringList splits the text at whatever breaks it accepts; the lines are then rejoined with
    // CR LF, so the memo only ever holds CR LF breaks.
    void SetTextStr(const AnsiString& text) override {
        TStringList lines;
        lines.SetText(text);
        AnsiString joined;
        for (int i = 0; i < lines.Count(); ++i) joined += (i ? "\r\n" : "") + lines[i];
        // A text ending in CR or LF keeps one final CR LF, so setting "a\n" gives "a\r\n" and
        // still one line.
        bool endsWithBreak = !text.IsEmpty() && (text[text.Length()] == '\n' ||
                                                 text[text.Length()] == '\r');
        memo_->SetText(endsWithBreak ? joined + "\r\n" : joined);
    }

private:
    // A line's 0-based offset in the text and its length without the CR LF.
    struct Span {
        int start;
        int length;
    };
    AnsiString Text() const { return memo_->Text(); }
    // Splits only at CR immediately followed by LF; a lone CR or LF stays inside a line. One span
    // more than the number of CR LF pairs is always pushed, the last covering whatever follows the
    // final pair, possibly nothing.
    std::vector<Span> Lines() const {
        const AnsiString text = Text();
        std::vector<Span> lines;
        int start = 0;
        for (int i = 0; i < text.Length(); ++i) {
            // text is 1-based, so text[i + 1] is the character at offset i; the length test keeps
            // the read of text[i + 2] inside the text.
            if (text[i + 1] == '\r' && i + 1 < text.Length() && text[i + 2] == '\n') {
                lines.push_back({start, i - start});
                start = i + 2;
                // Skips the LF; the next line starts after it.
                ++i;
            }
        }
        lines.push_back({start, text.Length() - start});
        return lines;
    }
    static int LineCount(const std::vector<Span>& lines) {
        int count = static_cast<int>(lines.size());
        // Lines always returns at least one span, so back() is safe; only a trailing empty span is
        // dropped, and an empty text gives 0.
        return lines.back().length == 0 ? count - 1 : count;
    }

    TCustomMemo* memo_;
};

}  // namespace

// Names in the order of the list box style values, which also indexes kStyles in
// TCustomListBox::CreateParams; built once on first call.
const std::vector<AnsiString>& ListBoxStyleNames() {
    static const std::vector<AnsiString> names = {"lbStandard", "lbOwnerDrawFixed",
                                                  "lbOwnerDrawVariable", "lbVirtual",
                                                  "lbVirtualOwnerDraw"};
    return names;
}

// In the order of TAlignment, which also indexes kEditAlign and kStaticAlign.
const std::vector<AnsiString>& AlignmentNames() {
    static const std::vector<AnsiString> names = {"taLeftJustify", "taRightJustify", "taCenter"};
    return names;
}

// In the order of the border style values, as the edit and list box properties store them.
const std::vector<AnsiString>& BorderStyleNames() {
    static const std::vector<AnsiString> names = {"bsNone",   "bsSingle",     "bsSizeable",
                                                  "bsDialog", "bsToolWindow", "bsSizeToolWin"};
    return names;
}

namespace {

// In the order of TEditCharCase, matching kEditCharCase and kComboCharCase.
const std::vector<AnsiString> kCharCaseNames = {"ecNormal", "ecUpperCase", "ecLowerCase"};

// A character stored as a text of one character; #0 (none) is the empty text.
TPropertyInfo PasswordCharProperty() {
    // Built by hand instead of through a helper: the char is streamed as a text, so the none value
    // #0 reads back as empty.
    TPropertyInfo info;
    info.Name = "PasswordChar";
    info.Kind = pkString;
    info.GetText = [](TObject* o) {
        const char c = static_cast<TCustomEdit*>(o)->PasswordChar();
        // A non-zero char becomes a one-character text; '\0' becomes the empty text.
        return c ? AnsiString(c) : AnsiString();
    };
    info.SetText = [](TObject* o, const AnsiString& text) {
        // Only the first character of a longer text is kept; an empty text clears the password
        // char.
        static_cast<TCustomEdit*>(o)->SetPasswordChar(text.IsEmpty() ? '\0' : text[1]);
    };
    return info;
}

void RegisterLabelProperties() {
    using C = TCustomLabel;
    const TMetaClass* meta = C::StaticClass();
    // Label: the last argument of each property is the default the stream leaves out.
    RegisterProperty(meta, OrdinalProperty<C>("ParentColor", pkBool, &C::ParentColor,
                                              &C::SetParentColor, 1));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentNames(), taLeftJustify));
    RegisterProperty(meta, BoolProperty<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, true));
    RegisterProperty(meta, BoolProperty<C>("ShowAccelChar", &C::ShowAccelChar,
                                           &C::SetShowAccelChar, true));
    RegisterProperty(meta, BoolProperty<C>("Transparent", &C::Transparent, &C::SetTransparent,
                                           false));
    RegisterProperty(meta, BoolProperty<C>("WordWrap", &C::WordWrap, &C::SetWordWrap, false));
}

void RegisterEditProperties() {
    using C = TCustomEdit;
    const TMetaClass* meta = C::StaticClass();
    // Hidden so the edit's caption is not streamed beside its Text.
    HideProperties(meta, {"Caption"});
    RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
    RegisterProperty(meta, BoolProperty<C>("AutoSelect", &C::AutoSelect, &C::SetAutoSelect, true));
    RegisterProperty(meta, BoolProperty<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, true));
    RegisterProperty(meta, EnumProperty<C>("BorderStyle", &C::BorderStyle, &C::SetBorderStyle,
                                           BorderStyleNames(), bsSingle));
    RegisterProperty(meta, EnumProperty<C>("CharCase", &C::CharCase, &C::SetCharCase,
                                           kCharCaseNames, ecNormal));
    RegisterProperty(meta, BoolProperty<C>("HideSelection", &C::HideSelection,
                                           &C::SetHideSelection, true));
    RegisterProperty(meta, OrdinalProperty<C>("MaxLength", pkInteger, &C::MaxLength,
                                              &C::SetMaxLength, 0));
    RegisterProperty(meta, BoolProperty<C>("OEMConvert", &C::OEMConvert, &C::SetOEMConvert,
                                           false));
    RegisterProperty(meta, PasswordCharProperty());
    // Text is read and written through the window text.
    RegisterProperty(meta, StringProperty<C>("Text", &C::GetText, &C::SetText));
    // The masked edit stores its masked text.
    using M = TCustomMaskEdit;
    // Registered on the masked edit class separately, so streams hold the text that Text returns
    // through the mask rules, not the raw edit text.
    RegisterProperty(M::StaticClass(), StringProperty<M>("Text", &M::Text, &M::SetText));
}

// The memo stores its text as its lines; the single-line edit's own settings are not its.
void RegisterMemoProperties() {
    using C = TCustomMemo;
    const TMetaClass* meta = C::StaticClass();
    // These are edit properties the memo inherits; hiding them on the memo's class keeps them out
    // of its streams, since Lines carries the text.
    HideProperties(meta, {"Text", "AutoSelect", "CharCase", "OEMConvert", "PasswordChar"});
    RegisterProperty(meta, BoolProperty<C>("AutoSize", &C::AutoSize, &C::SetAutoSize, false));
    RegisterProperty(meta, EnumProperty<C>("Alignment", &C::Alignment, &C::SetAlignment,
                                           AlignmentNames(), taLeftJustify));
    // Lines is streamed as a sub-object, so the memo's text goes through TMemoStrings.
    RegisterProperty(meta, SubObjectProperty<C>("Lines", &C::Lines));
    RegisterProperty(meta, EnumProperty<C>("ScrollBars", &C::ScrollBars, &C::SetScrollBars,
                                           {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
                                           ssNone));
    // The three flags are registered as one group, each with its default; WantReturns and WordWrap
    // default on.
    RegisterFlags<C>(meta, {{"WantReturns", &C::WantReturns, &C::SetWantReturns, true},
                            {"WantTabs", &C::WantTabs, &C::SetWantTabs, false},
                            {"WordWrap", &C::WordWrap, &C::SetWordWrap, true}});
}

void RegisterComboBoxProperties() {
    using C = TCustomComboBox;
    const TMetaClass* meta = C::StaticClass();
    HideProperties(meta, {"Caption"});
    RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
    // Names in the order of the style values, which also indexes kStyles in
    // TCustomComboBox::CreateParams.
    RegisterProperty(meta, EnumProperty<C>("Style", &C::Style, &C::SetStyle,
                                           {"csDropDown", "csSimple", "csDropDownList",
                                            "csOwnerDrawFixed", "csOwnerDrawVariable"},
                                           csDropDown));
    RegisterProperty(meta, BoolProperty<C>("AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown,
                                           false));
    RegisterProperty(meta, EnumProperty<C>("CharCase", &C::CharCase, &C::SetCharCase,
                                           kCharCaseNames, ecNormal));
    RegisterProperty(meta, OrdinalProperty<C>("DropDownCount", pkInteger, &C::DropDownCount,
                                              &C::SetDropDownCount, 8));
    RegisterProperty(meta, OrdinalProperty<C>("MaxLength", pkInteger, &C::MaxLength,
                                              &C::SetMaxLength, 0));
    RegisterProperty(meta, BoolProperty<C>("Sorted", &C::Sorted, &C::SetSorted, false));
    // Items are registered before ItemIndex and Text, so a stream written in this order holds the
    // items before the index and text that refer to them.
    RegisterProperty(meta, SubObjectProperty<C>("Items", &C::Items));
    // -1, no selection, is the default and is not stored.
    RegisterProperty(meta, OrdinalProperty<C>("ItemIndex", pkInteger, &C::ItemIndex,
                                              &C::SetItemIndex, -1));
    RegisterProperty(meta, StringProperty<C>("Text", &C::Text, &C::SetText));
}

void RegisterListBoxProperties() {
    using C = TCustomListBox;
    const TMetaClass* meta = C::StaticClass();
    // The list box's caption is not streamed.
    HideProperties(meta, {"Caption"});
    RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
    RegisterProperty(meta, EnumProperty<C>("Style", &C::Style, &C::SetStyle, ListBoxStyleNames(),
                                           lbStandard));
    RegisterProperty(meta, EnumProperty<C>("BorderStyle", &C::BorderStyle, &C::SetBorderStyle,
                                           BorderStyleNames(), bsSingle));
    RegisterProperty(meta, OrdinalProperty<C>("Columns", pkInteger, &C::Columns, &C::SetColumns,
                                              0));
    RegisterProperty(meta, BoolProperty<C>("ExtendedSelect", &C::ExtendedSelect,
                                           &C::SetExtendedSelect, true));
    RegisterProperty(meta, BoolProperty<C>("IntegralHeight", &C::IntegralHeight,
                                           &C::SetIntegralHeight, false));
    // Standard items follow the font unless the program set their height.
    TPropertyInfo itemHeight = OrdinalProperty<C>("ItemHeight", pkInteger, &C::ItemHeight,
                                                  &C::SetItemHeight);
    // Without this the height would be stored whenever it differs from a default; here it is
    // stored only when the program set it or the style is an owner-draw one other than lbVirtual
    // (lbVirtualOwnerDraw counts as owner-draw).
    itemHeight.IsStored = [](TObject* o) {
        auto* list = static_cast<C*>(o);
        return list->ItemHeightSet() ||
               (list->Style() != lbStandard && list->Style() != lbVirtual);
    };
    RegisterProperty(meta, itemHeight);
    RegisterProperty(meta, BoolProperty<C>("MultiSelect", &C::MultiSelect, &C::SetMultiSelect,
                                           false));
    RegisterProperty(meta, BoolProperty<C>("Sorted", &C::Sorted, &C::SetSorted, false));
    RegisterProperty(meta, OrdinalProperty<C>("TabWidth", pkInteger, &C::TabWidth,
                                              &C::SetTabWidth, 0));
    // Items before ItemIndex, so the index refers to items already read.
    RegisterProperty(meta, SubObjectProperty<C>("Items", &C::Items));
    RegisterProperty(meta, OrdinalProperty<C>("ItemIndex", pkInteger, &C::ItemIndex,
                                              &C::SetItemIndex, -1));
}

// The published properties of the standard controls, for the component streams.
const bool standardControlPropertiesRegistered = [] {
    // Runs once, while this unit's statics are initialised; the bool exists only to give the
    // lambda somewhere to run. RegisterMemoProperties runs after RegisterEditProperties, whose
    // edit properties it hides on the memo class.
    RegisterLabelProperties();
    RegisterEditProperties();
    RegisterMemoProperties();
    RegisterComboBoxProperties();
    RegisterListBoxProperties();
    return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    // Opaque until Transparent is set; SetTransparent toggles this same style bit.
    ControlStyle.insert(csOpaque);
    ControlStyle.insert(csReplicatable);
    // Default bounds; with AutoSize on, AdjustBounds later resizes to the caption.
    SetBounds(0, 0, 65, 17);
    // The label takes its parent's colour until a colour of its own is set.
    SetParentColor(true);
    SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
    // Repaints only when StoreChanged reports a change.
    if (StoreChanged(alignment_, alignment)) Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
    if (StoreChanged(layout_, layout)) Invalidate();
}

void TCustomLabel::SetWordWrap(bool wordWrap) {
    // Wrapping changes the measured size, so the bounds are refitted before the repaint.
    if (!StoreChanged(wordWrap_, wordWrap)) return;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetTransparent(bool transparent) {
    // Transparent is read back from csOpaque, so no field is kept for it.
    if (transparent == Transparent()) return;
    if (transparent)
        ControlStyle.erase(csOpaque);
    else
        ControlStyle.insert(csOpaque);
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool showAccelChar) {
    // Whether '&' is a prefix changes the measured text, hence the refit.
    if (!StoreChanged(showAccelChar_, showAccelChar)) return;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
    // SetComponentReference is what makes Notification report the focus control's removal.
    SetComponentReference(this, focusControl_, control);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Drops the reference when the focus control is freed, so the accelerator never reaches a
    // freed control.
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::SetAutoSize(bool value) {
    // The base setting comes first, so AdjustBounds sees the new AutoSize.
    TGraphicControl::SetAutoSize(value);
    AdjustBounds();
}

AnsiString TCustomLabel::GetLabelText() { return Caption(); }

void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
    AnsiString text = GetLabelText();
    // Only while measuring: an empty caption, or a lone "&" that prefix handling would draw as
    // nothing, is measured as a space so the label keeps one line's height.
    if ((flags & DT_CALCRECT) && (text.IsEmpty() || (showAccelChar_ && text == "&"))) text += " ";
    // With accelerators hidden, '&' is drawn literally.
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    HDC dc = canvas->Handle();
    // The background is left to Paint, so text never fills its own cells.
    SetBkMode(dc, TRANSPARENT);
    RECT r = ToRECT(rect);
    // Measuring always takes this branch, so a disabled label measures the same as an enabled one.
    if (Enabled() || (flags & DT_CALCRECT)) {
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        DrawTextA(dc, text.c_str(), -1, &r, flags);
    } else {
        // Disabled: the text is drawn once in the highlight colour offset one pixel down and
        // right, then in the shadow colour at the true place, for an etched look.
        OffsetRect(&r, 1, 1);
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        DrawTextA(dc, text.c_str(), -1, &r, flags);
        OffsetRect(&r, -1, -1);
        SetTextColor(dc, ColorToRGB(clBtnShadow));
        DrawTextA(dc, text.c_str(), -1, &r, flags);
    }
    // With DT_CALCRECT the system has grown or shrunk `r` to the text, and the caller gets that
    // size back.
    rect = ToTRect(r);
}

void TCustomLabel::Paint() {
    TCanvas* canvas = Canvas();
    TRect rect = ClientRect();
    // A transparent label paints no background.
    if (!Transparent()) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(rect);
    }
    // A clear brush, so the text's drawing does not fill behind it.
    canvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | AlignmentDrawTextFlags[alignment_];
    // Vertical layout: the text is measured first. With a client height of 40 and text 16 high,
    // spare is 24; tlBottom moves the top down 24, centre by 12.
    if (layout_ != tlTop) {
        TRect measured = rect;
        DoDrawText(measured, flags | DT_CALCRECT);
        int spare = rect.Height() - measured.Height();
        rect.Top += layout_ == tlBottom ? spare : spare / 2;
    }
    DoDrawText(rect, flags);
}

void TCustomLabel::AdjustBounds() {
    // Skipped while loading, so the streamed bounds are not changed before all properties are
    // read.
    if (!AutoSize() || InState(csLoading)) return;
    TRect rect = ClientRect();
    {
        // The label may have no DC of its own yet, so the measurement uses a screen DC bound to
        // the canvas for this block only.
        ScreenDC dc;
        TCanvasDCGuard binding(static_cast<TControlCanvas*>(Canvas()), dc);
        // The alignment flags are left out: only the size of the text matters here.
        DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
    }
    int left = Left();
    // Right-justified labels keep their right edge: a label 65 wide whose text measures 40 moves
    // its left 25 to the right.
    if (alignment_ == taRightJustify) left += Width() - rect.Right;
    // The measured right and bottom become the new width and height.
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        // The repaint comes first, then the refit to the new caption.
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        // The base handling runs first, so the font is current when AdjustBounds measures.
        TGraphicControl::Dispatch(message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        return FocusOnAccel(this, focusControl_, showAccelChar_, message);
    // The handler is copied before it runs, so freeing the label inside it leaves nothing of the
    // label to read afterwards.
    case CM_MOUSEENTER:  // from a copy: the handler may free the label
        if (const TNotifyEvent handler = OnMouseEnter) handler(this);
        return;
    case CM_MOUSELEAVE:
        if (const TNotifyEvent handler = OnMouseLeave) handler(this);
        return;
    default:
        TGraphicControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    // Default bounds; with AutoSize and a single border, AdjustHeight sets the height once the
    // window exists.
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
    SetAutoSize(true);
}

void TCustomEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, "EDIT");
    // ES_AUTOHSCROLL is always set here; TCustomMemo removes it again when it wraps words.
    params.Style |= ES_AUTOHSCROLL | kEditAlign[alignment_] | kEditCharCase[charCase_];
    // AddSingleBorder chooses the border from borderStyle_ and Ctl3D.
    AddSingleBorder(params, borderStyle_, Ctl3D());
    if (readOnly_) params.Style |= ES_READONLY;
    if (!hideSelection_) params.Style |= ES_NOHIDESEL;
    if (oemConvert_) params.Style |= ES_OEMCONVERT;
    // ES_PASSWORD only at creation; the actual character is sent in CreateWnd.
    if (passwordChar_) params.Style |= ES_PASSWORD;
}

void TCustomEdit::CreateWnd() {
    // While creating_ is set, EN_CHANGE notifications from creation do not run Change; the flag is
    // reset even when creation throws, so later changes still report.
    creating_ = true;
    try {
        TWinControl::CreateWnd();
    } catch (...) {
        creating_ = false;
        throw;
    }
    creating_ = false;
    // Settings that live in the window are applied after creation; a MaxLength of 0 gives the
    // system's default limit.
    SendMessageA(WindowHandle(), EM_LIMITTEXT, maxLength_, 0);
    if (passwordChar_)
        SendMessageA(WindowHandle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
    AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
    // Only single-bordered edits with AutoSize on are sized here.
    if (!AutoSize() || borderStyle_ != bsSingle) return;
    TEXTMETRICA metrics{};
    {
        ScreenDC dc;
        SelectedObject font(dc, Font()->Handle());
        // The font is selected into a screen DC only for this block to read its metrics.
        GetTextMetricsA(dc, &metrics);
    }
    // Text height plus border room: with tmHeight 13 and SM_CYBORDER 1, a 3D edit gets 13 + 8 =
    // 21, a flat one 19.
    SetHeight(metrics.tmHeight + GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6));
}

void TCustomEdit::SetAutoSize(bool value) {
    TWinControl::SetAutoSize(value);
    // Without a window, CreateWnd adjusts the height later.
    if (value && HandleAllocated()) AdjustHeight();
}

void TCustomEdit::SetMaxLength(int maxLength) {
    // Stored so CreateWnd can reapply it to a new window.
    maxLength_ = maxLength;
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_LIMITTEXT, maxLength, 0);
}

void TCustomEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // Also reapplied at creation through ES_READONLY in CreateParams.
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_SETREADONLY, readOnly, 0);
}

int TCustomEdit::SelStart() {
    DWORD start = 0;
    // Handle() is used, not WindowHandle(); EM_GETSEL writes the selection start into `start`.
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void TCustomEdit::SetSelStart(int selStart) { SendMessageA(Handle(), EM_SETSEL, selStart, selStart); }

int TCustomEdit::SelLength() {
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // For a selection from 3 to 7 the length is 4; with no selection start and end are equal,
    // giving 0.
    return static_cast<int>(end - start);
}

void TCustomEdit::SetSelLength(int selLength) {
    int start = SelStart();
    // Keeps the current start and moves the end: start 3 and length 4 select 3 to 7.
    SendMessageA(Handle(), EM_SETSEL, start, start + selLength);
}

// SelStart is 0-based, SubString 1-based, hence the +1.
AnsiString TCustomEdit::SelText() { return GetText().SubString(SelStart() + 1, SelLength()); }

void TCustomEdit::SetSelText(const AnsiString& text) {
    // TRUE makes the replacement undoable.
    SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void TCustomEdit::SelectAll() {
    // 0 to -1 selects the whole text; without a window nothing happens.
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_SETSEL, 0, -1);
}

void TCustomEdit::ClearSelection() { Perform(WM_CLEAR); }

bool TCustomEdit::Modified() {
    // Without a window the edit reads as unmodified.
    return HandleAllocated() && SendMessageA(WindowHandle(), EM_GETMODIFY, 0, 0) != 0;
}

void TCustomEdit::SetModified(bool modified) {
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_SETMODIFY, modified, 0);
}

void TCustomEdit::SetBorderStyle(TBorderStyle borderStyle) {
    // The border, case, selection, OEM and alignment settings are window styles read only at
    // creation, so each change recreates the window.
    if (StoreChanged(borderStyle_, borderStyle)) RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase charCase) {
    if (StoreChanged(charCase_, charCase)) RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool hideSelection) {
    if (StoreChanged(hideSelection_, hideSelection)) RecreateWnd();
}

void TCustomEdit::SetOEMConvert(bool oemConvert) {
    if (StoreChanged(oemConvert_, oemConvert)) RecreateWnd();
}

void TCustomEdit::SetAlignment(TAlignment alignment) {
    if (StoreChanged(alignment_, alignment)) RecreateWnd();
}

void TCustomEdit::SetPasswordChar(char passwordChar) {
    // Unchanged values do nothing; without a window the char is only stored, for CreateWnd.
    if (!StoreChanged(passwordChar_, passwordChar)) return;
    if (!HandleAllocated()) return;
    SendMessageA(WindowHandle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar), 0);
    Invalidate();
}

// Runs from a copy: the handler may free the edit.
void TCustomEdit::Change() {
    // The copy means freeing the edit inside OnChange does not reach back into the edit.
    if (const TNotifyEvent handler = OnChange) handler(this);
}

void TCustomEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // Every EN_CHANGE runs Change except those sent during CreateWnd.
        if (HIWORD(message.WParam) == EN_CHANGE && !creating_) Change();
        return;
    case CM_ENTER:
        // Entering by mouse click (left button down) keeps the caret where the click puts it;
        // entering otherwise selects all, and the base handling follows.
        if (autoSelect_ && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
        TWinControl::Dispatch(message);
        return;
    case CM_FONTCHANGED:
        TWinControl::Dispatch(message);
        // The base handling first records the new font, then the height follows it.
        if (HandleAllocated()) AdjustHeight();
        return;
    default:
        TWinControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomMaskEdit

void TCustomMaskEdit::SetEditMask(const TEditMask& mask) {
    // The unmasked text is read under the old mask and written back under the new one, so it
    // survives the change.
    if (mask == editMask_) return;
    const AnsiString text = Text();
    editMask_ = mask;
    SetText(text);
}

AnsiString TCustomMaskEdit::Text() {
    // Without a mask the plain window text is returned.
    if (!IsMasked()) return TControl::GetText();
    // TMaskRules turns the displayed edit text into the text the mask keeps.
    return TMaskRules(editMask_).TextFor(EditText());
}

// Formats `text` through the mask and shows the result.
void TCustomMaskEdit::SetText(const AnsiString& text) { SetEditText(FormatMaskText(editMask_, text)); }

void TCustomMaskEdit::CreateWnd() {
    TCustomEdit::CreateWnd();
    // A new masked window with no text shows the mask's blank form at once.
    if (IsMasked() && EditText().IsEmpty()) SetText(AnsiString());
}

void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked()) return;
    // A negative place means every place is valid.
    const int place = TMaskRules(editMask_).FirstInvalidPlace(EditText());
    if (place < 0) return;
    // Selects the one offending character before the error is raised.
    if (HandleAllocated()) SendMessageA(WindowHandle(), EM_SETSEL, place, place + 1);
    ValidateError();
}

void TCustomMaskEdit::ValidateError() {
    MessageBeep(0);
    // Beeps, then throws; CM_EXIT lets the exception leave the exit handling.
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

bool TCustomMaskEdit::TypeText(const AnsiString& text) {
    const TMaskRules rules(editMask_);
    // Conforms first, so every place the loop writes exists.
    AnsiString editText = rules.ConformEditText(EditText());
    int place = SelStart();
    bool typed = false;
    for (int i = 1; i <= text.Length(); ++i) {
        const char c = text[i];
        // A typed character equal to the literal at the caret steps over that literal without
        // writing.
        if (place < rules.Count() && rules.IsLiteral(place) && rules.Place(place).Literal == c) {
            ++place;
            continue;
        }
        // Otherwise the character goes to the next data place at or after `place`.
        place = rules.NextDataPlace(place);
        const char accepted = rules.Accept(place, c);
        // Accept gives the character the place takes (possibly converted) or 0; the first refusal
        // stops typing, keeping what was already written.
        if (!accepted) break;
        // place is 0-based, the text 1-based.
        editText[place + 1] = accepted;
        place = rules.NextDataPlace(place + 1);
        typed = true;
    }
    // Nothing written leaves the text and the caret as they were; the caller decides whether to
    // beep.
    if (!typed) return false;
    SetEditText(editText);
    SetModified(true);
    // The caret ends at the data place after the last typed character.
    SendMessageA(WindowHandle(), EM_SETSEL, place, place);
    return true;
}

void TCustomMaskEdit::ClearPlaces(int first, int last) {
    const TMaskRules rules(editMask_);
    AnsiString editText = EditText();
    // Literal places keep their characters; data places in [first, last) become the mask's blank.
    // The loop stops at the text's end, so a range past it is safe.
    for (int place = first; place < last && place < editText.Length(); ++place)
        if (!rules.IsLiteral(place)) editText[place + 1] = rules.Blank();
    SetEditText(editText);
    SetModified(true);
    // The caret goes to the start of the cleared range.
    SendMessageA(WindowHandle(), EM_SETSEL, first, first);
}

void TCustomMaskEdit::KeepToMask() {
    const AnsiString editText = EditText();
    const AnsiString conformed = TMaskRules(editMask_).ConformEditText(editText);
    // Written back only when conforming changed something, so an already conforming text causes no
    // extra set.
    if (conformed != editText) SetEditText(conformed);
}

void TCustomMaskEdit::KeyDown(uint16_t& key, TShiftState shift) {
    // The base handler may free the edit; nothing runs then.
    if (!Survives([&] { TCustomEdit::KeyDown(key, shift); })) return;
    if (!IsMasked() || ReadOnly()) return;
    // The system edit would paste and cut these itself, past the mask.
    if ((key == VK_INSERT || key == VK_DELETE) && shift == TShiftState{ssShift}) {
        Perform(key == VK_INSERT ? WM_PASTE : WM_CUT, 0, 0);
        key = 0;
        return;
    }
    if (key != VK_DELETE) return;
    const int start = SelStart(), length = SelLength();
    // Delete with a selection blanks it; with none it blanks the one place at the caret.
    ClearPlaces(start, start + (length > 0 ? length : 1));
    key = 0;
}

void TCustomMaskEdit::KeyPress(char& key) {
    if (!Survives([&] { TCustomEdit::KeyPress(key); })) return;
    // Unmasked, read-only or already consumed keys go to the system edit unchanged.
    if (!IsMasked() || key == 0 || ReadOnly()) return;
    if (key == '\b') {
        const int start = SelStart(), length = SelLength();
        if (length > 0) {
            // Backspace over a selection blanks it; otherwise it blanks the data place before the
            // caret, if there is one (a negative place means none).
            ClearPlaces(start, start + length);
        } else {
            const int place = TMaskRules(editMask_).PreviousDataPlace(start);
            if (place >= 0) ClearPlaces(place, place + 1);
        }
        key = 0;
    } else if (static_cast<unsigned char>(key) >= ' ') {
        if (!TypeText(AnsiString(key))) MessageBeep(0);
        key = 0;
    }
}

void TCustomMaskEdit::Dispatch(TMessage& message) {
    // Unmasked edits take the plain edit handling for every message.
    if (!IsMasked()) return TCustomEdit::Dispatch(message);
    switch (message.Msg) {
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(message.LParam);
        // A null text counts as empty; the window receives the conformed text instead.
        const AnsiString conformed = TMaskRules(editMask_).ConformEditText(text ? text : "");
        // `conformed` lives until the end of this block, past the base dispatch that reads the
        // pointer.
        message.LParam = reinterpret_cast<LPARAM>(conformed.c_str());
        TCustomEdit::Dispatch(message);
        return;
    }
    case WM_PASTE:
        // A paste types the clipboard text through the mask, stopping at the first character the
        // mask refuses.
        if (!ReadOnly()) TypeText(Clipboard()->AsText());
        return;
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(message.LParam);
        // Replacing the selection blanks it, then types the new text from its start.
        ClearPlaces(SelStart(), SelStart() + SelLength());
        TypeText(text ? text : "");
        return;
    }
    case WM_UNDO:
    case EM_UNDO:
        TCustomEdit::Dispatch(message);
        // The system's undo may restore a text that breaks the mask, so it is conformed
        // afterwards.
        KeepToMask();
        return;
    case WM_CUT:
    case WM_CLEAR:
        if (ReadOnly()) return;
        // A cut copies the selected text before blanking it; a clear only blanks it.
        if (message.Msg == WM_CUT) Clipboard()->SetAsText(SelText());
        ClearPlaces(SelStart(), SelStart() + SelLength());
        return;
    case CM_EXIT:
        TCustomEdit::Dispatch(message);
        // Leaving a modified edit validates it; an invalid value selects the bad place and throws.
        if (Modified()) ValidateEdit();
        return;
    default:
        TCustomEdit::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner), lines_(new TMemoStrings(this)) {
    // A memo is larger by default and never auto-sized.
    SetBounds(0, 0, 185, 89);
    SetAutoSize(false);
}

void TCustomMemo::BeforeDestruction() {
    TCustomEdit::BeforeDestruction();
    // The lines object is freed here and the pointer cleared, so later access through lines_ sees
    // null rather than a freed object.
    delete lines_;
    lines_ = nullptr;
}

void TCustomMemo::CreateParams(TCreateParams& params) {
    // Indexed by TScrollStyle in the order ssNone, ssHorizontal, ssVertical, ssBoth.
    static const DWORD kScrollBars[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
    TCustomEdit::CreateParams(params);
    params.Style |= ES_MULTILINE | ES_AUTOVSCROLL | kScrollBars[scrollBars_];
    // Wrapping words clears the ES_AUTOHSCROLL that TCustomEdit::CreateParams set.
    if (wordWrap_) params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
    if (StoreChanged(wordWrap_, wordWrap)) RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle scrollBars) {
    if (StoreChanged(scrollBars_, scrollBars)) RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
    DWORD start = 0;
    SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    int line = static_cast<int>(SendMessageA(WindowHandle(), EM_LINEFROMCHAR, start, 0));
    int lineStart = static_cast<int>(SendMessageA(WindowHandle(), EM_LINEINDEX, line, 0));
    return {static_cast<int>(start) - lineStart, line};
}

void TCustomMemo::SetCaretPos(TPoint pos) {
    // The inverse of CaretPos: the line's first offset plus the column.
    int position = static_cast<int>(SendMessageA(Handle(), EM_LINEINDEX, pos.Y, 0)) + pos.X;
    SendMessageA(WindowHandle(), EM_SETSEL, position, position);
}

void TCustomMemo::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_GETDLGCODE:
        TCustomEdit::Dispatch(message);
        // The edit's own answer is adjusted: tabs are wanted only with WantTabs, so otherwise Tab
        // moves the focus.
        if (wantTabs_)
            message.Result |= DLGC_WANTTAB;
        else
            message.Result &= ~static_cast<LRESULT>(DLGC_WANTTAB);
        // Without WantReturns, Return is left to the dialog, such as a default button.
        if (!wantReturns_) message.Result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
        return;
    case WM_CHAR:
        // Unwanted Return and Tab characters are dropped here as well, so they never reach the
        // edit.
        if ((message.WParam == VK_RETURN && !wantReturns_) ||
            (message.WParam == VK_TAB && !wantTabs_))
            return;
        TCustomEdit::Dispatch(message);
        return;
    default:
        TCustomEdit::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TWinItemStrings

const TWinItemStrings::Messages TWinItemStrings::ComboBox = {
    CB_GETCOUNT, CB_GETLBTEXT, CB_GETLBTEXTLEN, CB_GETITEMDATA, CB_SETITEMDATA,
    CB_INSERTSTRING, CB_ADDSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_FINDSTRINGEXACT,
    CB_GETCURSEL, CB_SETCURSEL, static_cast<UINT>(CB_ERR)};
// The same fields in the same order as ComboBox, so every TWinItemStrings method works for either
// class through messages_; the last field is the class's error value.
const TWinItemStrings::Messages TWinItemStrings::ListBox = {
    LB_GETCOUNT, LB_GETTEXT, LB_GETTEXTLEN, LB_GETITEMDATA, LB_SETITEMDATA,
    LB_INSERTSTRING, LB_ADDSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_FINDSTRINGEXACT,
    LB_GETCURSEL, LB_SETCURSEL, static_cast<UINT>(LB_ERR)};

TWinItemStrings::TWinItemStrings(TWinControl* control, const Messages& messages)
    : control_(control), messages_(messages) {}

LRESULT TWinItemStrings::Send(UINT msg, WPARAM wParam, LPARAM lParam) const {
    // Goes to WindowHandle() of the control, which does not create a window.
    return SendMessageA(control_->WindowHandle(), msg, wParam, lParam);
}

void TWinItemStrings::CheckIndex(int index) const {
    // Valid indexes are 0 to GetCount() - 1.
    if (index < 0 || index >= GetCount()) IndexError(index);
}

int TWinItemStrings::AddStored(const AnsiString& s, TObject* object) {
    // Unsorted items go at the end.
    auto at = stored_.end();
    if (sorted_)
        at = std::upper_bound(stored_.begin(), stored_.end(), s,
                              [](const AnsiString& text, const StoredItem& item) {
                                  // upper_bound places the new item after every item that compares
                                  // equal, so equal texts keep the order they were added: adding
                                  // "b" to ["a","B","c"] gives ["a","B","b","c"].
                                  return CompareText(text, item.text) < 0;
                              });
    // The insertion may move the items: measure from the new start.
    const auto inserted = stored_.insert(at, {s, object});
    // Returns the new item's index.
    return static_cast<int>(inserted - stored_.begin());
}

AnsiString TWinItemStrings::Get(int index) const {
    auto* listBox = dynamic_cast<TCustomListBox*>(control_);
    CheckIndex(index);
    // A virtual list box has no items of its own: each text comes from GetItemText.
    if (listBox && listBox->IsVirtual()) return listBox->GetItemText(index);
    // Without a window the stored copy answers.
    if (!Live()) return stored_[index].text;
    // One char more than the reported length, for the terminator the system writes.
    std::string text(static_cast<size_t>(Send(messages_.getTextLen, index)) + 1, '\0');
    LRESULT length = Send(messages_.getText, index, reinterpret_cast<LPARAM>(&text[0]));
    // The buffer is cut to the returned length; a negative answer (an error) gives an empty text.
    text.resize(length < 0 ? 0 : static_cast<size_t>(length));
    return AnsiString(std::move(text));
}

int TWinItemStrings::GetCount() const {
    auto* listBox = dynamic_cast<TCustomListBox*>(control_);
    if (listBox && listBox->IsVirtual()) return listBox->Count();
    // Virtual list boxes report their own count; otherwise the window's or the stored count.
    return Live() ? static_cast<int>(Send(messages_.getCount)) : static_cast<int>(stored_.size());
}

TObject* TWinItemStrings::GetObject(int index) const {
    CheckIndex(index);
    if (!Live()) return stored_[index].object;
    // The object pointer lives in the window's item data.
    return reinterpret_cast<TObject*>(Send(messages_.getData, index));
}

void TWinItemStrings::PutObject(int index, TObject* object) {
    CheckIndex(index);
    if (!Live())
        stored_[index].object = object;
    else
        Send(messages_.setData, index, reinterpret_cast<LPARAM>(object));
}

void TWinItemStrings::Insert(int index, const AnsiString& s) {
    // Index may equal the count, which appends.
    if (index < 0 || index > GetCount()) IndexError(index);
    if (!Live()) {
        // A sorted stored list ignores `index` and places the item by its text.
        if (sorted_)
            AddStored(s, nullptr);
        else
            stored_.insert(stored_.begin() + index, {s, nullptr});
        return;
    }
    // A negative answer from the window means the item was not added.
    if (Send(messages_.insert, index, reinterpret_cast<LPARAM>(s.c_str())) < 0)
        throw EOutOfResources("Out of system resources");
}

int TWinItemStrings::Add(const AnsiString& s) {
    // Without a window the item is stored, sorted if Sorted is set.
    if (!Live()) return AddStored(s, nullptr);
    LRESULT index = Send(messages_.add, 0, reinterpret_cast<LPARAM>(s.c_str()));
    if (index < 0) throw EOutOfResources("Out of system resources");
    return static_cast<int>(index);
}

void TWinItemStrings::Delete(int index) {
    CheckIndex(index);
    if (!Live())
        stored_.erase(stored_.begin() + index);
    else
        Send(messages_.remove, index);
}

void TWinItemStrings::Clear() {
    if (!Live()) {
        stored_.clear();
        // The stored selection is cleared along with the stored items.
        storedIndex_ = -1;
        return;
    }
    // With a window, its content is reset instead.
    Send(messages_.reset);
}

int TWinItemStrings::IndexOf(const AnsiString& s) const {
    if (!Live()) {
        // SameText, so the stored search ignores case like the window's.
        for (size_t i = 0; i < stored_.size(); ++i)
            if (SameText(stored_[i].text, s)) return static_cast<int>(i);
        return -1;
    }
    // The system's search may also match an item that only starts with `s`: check it.
    for (int from = -1;;) {
        // Each search starts after the last found item; the window wraps round to the start, so a
        // found index at or before `from` means the whole list was searched.
        LRESULT found = Send(messages_.findExact, static_cast<WPARAM>(from),
                             reinterpret_cast<LPARAM>(s.c_str()));
        if (found < 0 || found <= from) return -1;
        if (SameText(Get(static_cast<int>(found)), s)) return static_cast<int>(found);
        from = static_cast<int>(found);
    }
}

std::vector<int> TWinItemStrings::SetSorted(bool sorted) {
    // Stored here even while a window exists; the sorting itself is then the window's, after
    // RecreateWnd.
    sorted_ = sorted;
    std::vector<int> from;
    // Nothing is reordered when switching sorting off or with no stored items; an empty result
    // means no reordering.
    if (!sorted || stored_.empty()) return from;
    from.resize(stored_.size());
    // Starts as the identity: from[i] = i.
    for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<int>(i);
    // stable_sort keeps equal texts in their stored order. For ["c","a","b"] the result is from =
    // [1, 2, 0]: from[new] is the old index of the item now at `new`.
    std::stable_sort(from.begin(), from.end(), [this](int a, int b) {
        return CompareText(stored_[a].text, stored_[b].text) < 0;
    });
    std::vector<StoredItem> sortedItems;
    sortedItems.reserve(stored_.size());
    for (int index : from) sortedItems.push_back(stored_[index]);
    // The reordered copies replace the stored items; the mapping returned lets the caller move
    // anything kept per item.
    stored_.swap(sortedItems);
    return from;
}

int TWinItemStrings::ItemIndex() const {
    // The window's current selection, or the stored one, -1 for none.
    return Live() ? static_cast<int>(Send(messages_.getCurSel)) : storedIndex_;
}

void TWinItemStrings::SetItemIndex(int index) {
    if (Live())
        Send(messages_.setCurSel, static_cast<WPARAM>(index));
    else
        storedIndex_ = index;
}

void TWinItemStrings::SaveFromWindow() {
    stored_.clear();
    // The count is read straight from the window; Get and GetObject still read the window here, so
    // this must run while it exists, as DestroyWnd calls it.
    const int count = static_cast<int>(Send(messages_.getCount));
    for (int i = 0; i < count; ++i) stored_.push_back({Get(i), GetObject(i)});
    // The window's selection is kept for LoadIntoWindow.
    storedIndex_ = static_cast<int>(Send(messages_.getCurSel));
}

std::vector<int> TWinItemStrings::LoadIntoWindow() {
    // A sorting window places each item among those already there.
    std::vector<int> from;
    for (size_t i = 0; i < stored_.size(); ++i) {
        const StoredItem& item = stored_[i];
        // Each item is added at whatever index the window gives it, the end or, for a sorting
        // window, its sorted place.
        const int index = static_cast<int>(
            Send(messages_.add, 0, reinterpret_cast<LPARAM>(item.text.c_str())));
        // An item the window refused is skipped.
        if (index < 0) continue;
        Send(messages_.setData, index, reinterpret_cast<LPARAM>(item.object));
        // Every added item shifts those at or after its index, so inserting its stored index at
        // the same place keeps from[window index] = stored index. Stored ["b","a"] in a sorting
        // window: "b" lands at 0, from = [0]; "a" lands at 0, from = [1, 0].
        from.insert(from.begin() + std::min<size_t>(index, from.size()), static_cast<int>(i));
    }
    // The stored selection is looked up through the mapping: with from = [1, 0] and a stored
    // selection of 0, the window selects 1.
    const auto selected = std::find(from.begin(), from.end(), storedIndex_);
    if (storedIndex_ >= 0 && selected != from.end())
        Send(messages_.setCurSel, static_cast<WPARAM>(selected - from.begin()));
    // The window now holds the items, so the stored copy and selection are emptied.
    stored_.clear();
    storedIndex_ = -1;
    return from;
}

void TWinItemStrings::SetUpdateState(bool updating) {
    if (!Live()) return;
    // Redraw is off while updating and back on at the end, when the whole window is invalidated so
    // it repaints once.
    Send(WM_SETREDRAW, !updating);
    if (!updating) InvalidateRect(control_->WindowHandle(), nullptr, TRUE);
}

// ---------------------------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner),
      items_(new TWinItemStrings(this, TWinItemStrings::ComboBox)),
      canvas_(new TControlCanvas) {
    // The canvas draws for this box in owner-draw requests.
    canvas_->SetControl(this);
    // Assigned as a whole, so no inherited style stays.
    ControlStyle = {csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight};
    SetBounds(0, 0, 145, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomComboBox::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    // Items and canvas are freed and their pointers cleared.
    delete items_;
    items_ = nullptr;
    delete canvas_;
    canvas_ = nullptr;
}

void TCustomComboBox::CreateParams(TCreateParams& params) {
    // Indexed by style_ in the order of the style names registered above; both owner-draw styles
    // are also drop-down lists.
    static const DWORD kStyles[] = {CBS_DROPDOWN, CBS_SIMPLE, CBS_DROPDOWNLIST,
                                    CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                                    CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE};
    TWinControl::CreateParams(params);
    CreateSubClass(params, "COMBOBOX");
    params.Style |= WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL | kStyles[style_] |
                    kComboCharCase[charCase_] | (sorted_ ? CBS_SORT : 0);
    // A drop-down box's window height includes its list: a box 21 high with items of 16 and
    // DropDownCount 8 gets 21 + 128 + 2 = 151. Zero or negative counts are taken as 1.
    if (style_ != csSimple) params.Height = Height() + itemHeight_ * Max(dropDownCount_, 1) + 2;
}

void TCustomComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    // Items stored while there was no window move into the new one.
    items_->LoadIntoWindow();
    SendMessageA(WindowHandle(), CB_LIMITTEXT, maxLength_, 0);
    if (dropDownWidth_ > 0) SendMessageA(WindowHandle(), CB_SETDROPPEDWIDTH, dropDownWidth_, 0);
    // Owner-draw boxes get their item height through CN_MEASUREITEM instead.
    if (!IsOwnerDraw()) SendMessageA(WindowHandle(), CB_SETITEMHEIGHT, 0, itemHeight_);
    // Last, once the window and its edit exist.
    SubclassEdit();
}

void TCustomComboBox::DestroyWnd() {
    // The items are copied out while the window still answers; then the edit's own window
    // procedure and the property are restored before the window goes.
    items_->SaveFromWindow();
    if (editWindow_ && IsWindow(editWindow_)) {
        SetWindowLongPtrA(editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editDefProc_));
        RemovePropA(editWindow_, "ClassLib.ComboBox");
    }
    editWindow_ = nullptr;
    TWinControl::DestroyWnd();
}

void TCustomComboBox::SubclassEdit() {
    // Only styles with an edit have one; otherwise nothing is subclassed.
    editWindow_ = EditHandle();
    if (!editWindow_) return;
    // The property carries the box to EditWindowProc, which is static.
    SetPropA(editWindow_, "ClassLib.ComboBox", this);
    // The edit's previous procedure is kept for ComboWndProc to call on and for DestroyWnd to
    // restore.
    editDefProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        editWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditWindowProc)));
}

LRESULT CALLBACK TCustomComboBox::EditWindowProc(HWND window, UINT msg, WPARAM wParam,
                                                 LPARAM lParam) {
    auto* combo = static_cast<TCustomComboBox*>(GetPropA(window, "ClassLib.ComboBox"));
    // Without the property the edit is no longer the box's, so the default procedure answers.
    if (!combo) return DefWindowProcA(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    // Any exception is caught here so none leaves the window procedure; Application reports it
    // when it exists, and the message result stays as it was.
    try {
        combo->ComboWndProc(message, window, combo->editDefProc_);
    } catch (...) {
        if (Application) Application->HandleException(combo);
    }
    return message.Result;
}

void TCustomComboBox::ComboWndProc(TMessage& message, HWND window, WNDPROC previous) {
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key the box's handlers consume never reaches the edit.
        if (DoKeyDown(message)) return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(message)) return;
        break;
    case WM_CHAR:
        if (DoKeyPress(message)) return;
        break;
    default:
        break;
    }
    // Every other message goes on to the edit's previous procedure.
    message.Result = CallWindowProcA(previous, window, message.Msg, message.WParam, message.LParam);
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
    if (StoreChanged(style_, style)) RecreateWnd();
}

void TCustomComboBox::SetSorted(bool sorted) {
    if (!StoreChanged(sorted_, sorted)) return;
    // The stored items are sorted before the new window is created with or without CBS_SORT.
    items_->SetSorted(sorted);
    RecreateWnd();
}

void TCustomComboBox::SetMaxLength(int maxLength) {
    maxLength_ = maxLength;
    // 0 gives the system's default limit.
    if (HandleAllocated()) SendMessageA(WindowHandle(), CB_LIMITTEXT, maxLength, 0);
}

void TCustomComboBox::SetCharCase(TEditCharCase charCase) {
    if (StoreChanged(charCase_, charCase)) RecreateWnd();
}

int TCustomComboBox::ItemHeight() {
    // Without a window the stored height answers.
    if (!HandleAllocated()) return itemHeight_;
    return static_cast<int>(SendMessageA(WindowHandle(), CB_GETITEMHEIGHT, 0, 0));
}

void TCustomComboBox::SetItemHeight(int height) {
    // Heights of zero or less are ignored.
    if (height <= 0) return;
    itemHeight_ = height;
    // Owner-draw heights are asked for only while the window is being created, so the window is
    // recreated; otherwise the live window is told directly.
    if (IsOwnerDraw())
        RecreateWnd();
    else if (HandleAllocated())
        SendMessageA(WindowHandle(), CB_SETITEMHEIGHT, 0, height);
}

bool TCustomComboBox::DroppedDown() {
    // A box without a window is never dropped down.
    return HandleAllocated() && SendMessageA(WindowHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool droppedDown) {
    SendMessageA(Handle(), CB_SHOWDROPDOWN, droppedDown, 0);
}

int TCustomComboBox::SelStart() {
    DWORD start = 0;
    // Handle() is used here, as in the other edit-selection methods.
    SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), 0);
    return static_cast<int>(start);
}

void TCustomComboBox::SetSelStart(int selStart) {
    // The edit selection is packed into lParam as start and end words.
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(selStart, selStart));
}

int TCustomComboBox::SelLength() {
    DWORD start = 0, end = 0;
    SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end - start);
}

void TCustomComboBox::SetSelLength(int selLength) {
    int start = SelStart();
    // Keeps the current start: start 2 and length 3 select 2 to 5.
    SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(start, start + selLength));
}

// SelStart is 0-based, SubString 1-based.
AnsiString TCustomComboBox::SelText() { return GetText().SubString(SelStart() + 1, SelLength()); }

void TCustomComboBox::SetSelText(const AnsiString& text) {
    // Replaces the selection only when the box has an edit.
    if (HWND edit = EditHandle())
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// -1 as the end selects to the end of the text.
void TCustomComboBox::SelectAll() { SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, -1)); }

HWND TCustomComboBox::EditHandle() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    // Drop-down lists and owner-draw boxes report no edit; so does a failed GetComboBoxInfo.
    if (style_ == csDropDownList || IsOwnerDraw() || !GetComboBoxInfo(Handle(), &info))
        return nullptr;
    return info.hwndItem;
}

HWND TCustomComboBox::ListHandle() {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    return GetComboBoxInfo(Handle(), &info) ? info.hwndList : nullptr;
}

void TCustomComboBox::SetDropDownWidth(int width) {
    dropDownWidth_ = width;
    // Applied again in CreateWnd while positive.
    if (HandleAllocated()) SendMessageA(WindowHandle(), CB_SETDROPPEDWIDTH, width, 0);
}

int TCustomComboBox::ItemIndex() const {
    // During loading the kept index answers until Loaded settles it.
    return pendingIndex_.Pending() ? pendingIndex_.Value() : items_->ItemIndex();
}

void TCustomComboBox::SetItemIndex(int index) {
    // While loading, the index is kept and applied after the items exist.
    if (InState(csLoading)) return pendingIndex_.Keep(index);
    items_->SetItemIndex(index);
}

AnsiString TCustomComboBox::Text() {
    // During loading the kept text answers.
    if (pendingText_.Pending()) return pendingText_.Value();
    // Boxes with an edit return their window text.
    if (style_ != csDropDownList && !IsOwnerDraw()) return GetText();
    const int index = ItemIndex();
    // Other styles return the selected item's text, or empty for no selection or an index out of
    // range.
    return index >= 0 && index < items_->Count() ? items_->Strings(index) : AnsiString();
}

void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    // The index settles before the text, so for a list-style box a streamed Text has the last
    // word, selecting by text.
    pendingIndex_.Settle([this](int index) { SetItemIndex(index); });
    pendingText_.Settle([this](const AnsiString& text) { SetText(text); });
}

void TCustomComboBox::SetText(const AnsiString& text) {
    // While loading, the text is kept for Loaded.
    if (InState(csLoading)) return pendingText_.Keep(text);
    // Without an edit, text selects the item whose text matches; IndexOf's -1 clears the
    // selection.
    if (style_ == csDropDownList || IsOwnerDraw())
        SetItemIndex(items_->IndexOf(text));
    else
        TControl::SetText(text);
}

void TCustomComboBox::AdjustDropDown() {
    // Rows in the list: at least 1, at most DropDownCount. With 3 items and a count of 8, the list
    // is 3 rows.
    int count = Max(1, Min(items_->Count(), dropDownCount_));
    // The flag holds only during this SetWindowPos, whose WM_WINDOWPOSCHANGED Dispatch then hands
    // to DefaultHandler instead of TWinControl's handling.
    droppingDown_ = true;
    SetWindowPos(WindowHandle(), nullptr, 0, 0, Width(), ItemHeight() * count + Height() + 2,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    droppingDown_ = false;
}

// The box's handlers run from a copy: a handler may free the box.
void TCustomComboBox::DropDown() {
    if (const TNotifyEvent handler = OnDropDown) handler(this);
}

void TCustomComboBox::CloseUp() {
    if (const TNotifyEvent handler = OnCloseUp) handler(this);
}

void TCustomComboBox::Select() {
    const TNotifyEvent handler = OnSelect;
    // OnSelect runs from a copy; if it frees the box, OnChange does not run.
    if (handler && !Survives([&] { handler(this); })) return;
    Change();
}

void TCustomComboBox::Change() {
    if (const TNotifyEvent handler = OnChange) handler(this);
}

// No action for deleted items.
void TCustomComboBox::DeleteItem(int, void*) {}

void TCustomComboBox::HandleCommand(TMessage& message) {
    switch (HIWORD(message.WParam)) {
    case CBN_DBLCLK:
        // A double click on a list item.
        DblClick();
        return;
    case CBN_EDITCHANGE:
        // Typing in the edit runs OnChange; list selections reach OnChange through Select.
        Change();
        return;
    case CBN_DROPDOWN:  // OnDropDown may free the box
        // The list is resized to the items only if the box outlived OnDropDown.
        if (Survives([this] { DropDown(); })) AdjustDropDown();
        return;
    case CBN_SELCHANGE: {
        // For boxes with an edit, the chosen item's text is written to the window first, so Text
        // already gives it when Click and Select run.
        int index = ItemIndex();
        if (index >= 0 && style_ != csDropDownList && !IsOwnerDraw())
            SetWindowTextA(WindowHandle(), items_->Get(index).c_str());
        // Select runs only if the box outlived Click.
        if (Survives([this] { Click(); })) Select();
        return;
    }
    case CBN_CLOSEUP:
        CloseUp();
        return;
    default:
        return;
    }
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    // Without OnDrawItem the row is drawn plain, with the item's text.
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    DrawPlainItem(canvas_, items_, items_->Count(), index, rect);
}

void TCustomComboBox::MeasureItem(int index, int& height) {
    // Without OnMeasureItem the fixed item height stays.
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomComboBox::HandleDrawItem(TMessage& message) {
    AnswerDrawItem(canvas_, this, message, [this](int index, TRect rect, TOwnerDrawState state) {
        DrawItem(index, rect, state);
    });
}

void TCustomComboBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        return HandleCommand(message);
    case CN_DRAWITEM:
        return HandleDrawItem(message);
    case CN_MEASUREITEM:
        // Only csOwnerDrawVariable asks MeasureItem for each row; other styles answer the stored
        // item height.
        return AnswerMeasureItem(message, itemHeight_, style_ == csOwnerDrawVariable,
                                 [this](int index, int& height) { MeasureItem(index, height); });
    case CN_DELETEITEM: {
        // The item's ID and data from the delete request.
        auto* item = reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam);
        DeleteItem(static_cast<int>(item->itemID), reinterpret_cast<void*>(item->itemData));
        message.Result = TRUE;
        return;
    }
    case WM_WINDOWPOSCHANGED:
        // The resize in AdjustDropDown takes the default handling only.
        if (droppingDown_) return DefaultHandler(message);
        return TWinControl::Dispatch(message);
    default:
        TWinControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomListBox

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      items_(new TWinItemStrings(this, TWinItemStrings::ListBox)),
      canvas_(new TControlCanvas) {
    // The canvas draws for this list box in owner-draw requests.
    canvas_->SetControl(this);
    // Assigned as a whole, so no inherited style stays.
    ControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
}

void TCustomListBox::BeforeDestruction() {
    TWinControl::BeforeDestruction();
    // Items and canvas are freed and their pointers cleared.
    delete items_;
    items_ = nullptr;
    delete canvas_;
    canvas_ = nullptr;
}

void TCustomListBox::CreateParams(TCreateParams& params) {
    // Indexed by style_ in the order of ListBoxStyleNames; both virtual styles hold no data and
    // are drawn by the owner.
    static const DWORD kStyles[] = {0, LBS_OWNERDRAWFIXED, LBS_OWNERDRAWVARIABLE,
                                    LBS_OWNERDRAWFIXED | LBS_NODATA,
                                    LBS_OWNERDRAWFIXED | LBS_NODATA};
    TWinControl::CreateParams(params);
    CreateSubClass(params, "LISTBOX");
    params.Style |= LBS_NOTIFY | WS_VSCROLL | kStyles[style_];
    // Virtual lists hold no strings and cannot sort; the others keep strings and may sort.
    if (!IsVirtual()) params.Style |= LBS_HASSTRINGS | (sorted_ ? LBS_SORT : 0);
    // Multiple selection is extended (Shift and Ctrl) or simple (each click toggles).
    if (multiSelect_) params.Style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
    if (columns_ > 0) params.Style |= LBS_MULTICOLUMN | WS_HSCROLL;
    if (!integralHeight_) params.Style |= LBS_NOINTEGRALHEIGHT;
    if (tabWidth_ != 0) params.Style |= LBS_USETABSTOPS;
    AddSingleBorder(params, borderStyle_, Ctl3D());
}

void TCustomListBox::CreateWnd() {
    TWinControl::CreateWnd();
    HWND window = WindowHandle();
    // A virtual list gets only its count; other lists load their stored items and report how the
    // window ordered them.
    if (IsVirtual())
        SendMessageA(window, LB_SETCOUNT, virtualCount_, 0);
    else
        ItemsReordered(items_->LoadIntoWindow());
    // A standard list keeps the font's height unless the program set one.
    if (style_ == lbStandard && itemHeightSet_) SendMessageA(window, LB_SETITEMHEIGHT, 0, itemHeight_);
    // Columns share the width: 121 pixels over 2 columns gives 60 each.
    if (columns_ > 0) SendMessageA(window, LB_SETCOLUMNWIDTH, Width() / columns_, 0);
    // One tab stop, read from tabWidth_.
    if (tabWidth_ != 0) SendMessageA(window, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
}

void TCustomListBox::DestroyWnd() {
    // The virtual count is read from the window before it goes; other lists save their items.
    if (IsVirtual())
        virtualCount_ = Count();
    else
        items_->SaveFromWindow();
    TWinControl::DestroyWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
    if (StoreChanged(style_, style)) RecreateWnd();
}

int TCustomListBox::Count() const {
    if (!IsVirtual()) return items_->Count();
    // A live virtual list reports the window's count, otherwise the kept count.
    return HandleAllocated()
               ? static_cast<int>(SendMessageA(WindowHandle(), LB_GETCOUNT, 0, 0))
               : virtualCount_;
}

void TCustomListBox::SetCount(int count) {
    // Only virtual lists have a count of their own.
    if (!IsVirtual()) throw EInvalidOperation("Count can only be set for virtual list boxes");
    if (count < 0) ListCountError(count);
    virtualCount_ = count;
    // Kept for CreateWnd and sent to a live window.
    if (HandleAllocated()) SendMessageA(WindowHandle(), LB_SETCOUNT, count, 0);
}

int TCustomListBox::ItemIndex() {
    if (pendingIndex_.Pending()) return pendingIndex_.Value();
    // Without a window, the stored selection.
    if (!HandleAllocated()) return items_->ItemIndex();
    // With multiple selection the caret item stands for the index.
    UINT msg = multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL;
    return static_cast<int>(SendMessageA(WindowHandle(), msg, 0, 0));
}

void TCustomListBox::SetItemIndex(int index) {
    // While loading, the index is kept for Loaded.
    if (InState(csLoading)) return pendingIndex_.Keep(index);
    if (!HandleAllocated()) return items_->SetItemIndex(index);
    if (multiSelect_)
        SendMessageA(WindowHandle(), LB_SETCARETINDEX, index, FALSE);
    else
        SendMessageA(WindowHandle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    pendingIndex_.Settle([this](int index) { SetItemIndex(index); });
}

int TCustomListBox::ItemHeight() {
    // Variable rows have no single height in the window, so the stored value answers.
    if (!HandleAllocated() || style_ == lbOwnerDrawVariable) return itemHeight_;
    return static_cast<int>(SendMessageA(WindowHandle(), LB_GETITEMHEIGHT, 0, 0));
}

void TCustomListBox::SetItemHeight(int height) {
    // Heights of zero or less are ignored.
    if (height <= 0) return;
    itemHeight_ = height;
    // Marks the height as the program's, so CreateWnd applies it and the stream stores it.
    itemHeightSet_ = true;
    RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool value) {
    if (StoreChanged(multiSelect_, value)) RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool value) {
    if (StoreChanged(extendedSelect_, value)) RecreateWnd();
}

bool TCustomListBox::Selected(int index) {
    LRESULT result = SendMessageA(Handle(), LB_GETSEL, index, 0);
    // LB_ERR, an index outside the list, raises a list error.
    if (result == LB_ERR) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return result != 0;
}

// -1 stands for every item (or none); any other index lies in the list, as Selected's does.
void TCustomListBox::SetSelected(int index, bool selected) {
    // -1 passes without a check; every other index must lie in the list.
    if (index != -1) CheckListIndex(index, Count());
    if (multiSelect_)
        SendMessageA(Handle(), LB_SETSEL, selected, index);
    else
        SendMessageA(Handle(), LB_SETCURSEL, selected ? index : -1, 0);
}

int TCustomListBox::SelCount() {
    return static_cast<int>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}

int TCustomListBox::TopIndex() {
    return static_cast<int>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(int index) { SendMessageA(Handle(), LB_SETTOPINDEX, index, 0); }

void TCustomListBox::SetSorted(bool sorted) {
    if (!StoreChanged(sorted_, sorted)) return;
    // An empty mapping means nothing was reordered.
    const std::vector<int> from = items_->SetSorted(sorted);
    // ItemsReordered receives from[new] = old, as TWinItemStrings::SetSorted returns it.
    if (!from.empty()) ItemsReordered(from);
    // The new window then gets or drops LBS_SORT.
    RecreateWnd();
}

void TCustomListBox::SetColumns(int columns) {
    if (StoreChanged(columns_, columns)) RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool value) {
    if (StoreChanged(integralHeight_, value)) RecreateWnd();
}

void TCustomListBox::SetTabWidth(int width) {
    if (StoreChanged(tabWidth_, width)) RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle borderStyle) {
    if (StoreChanged(borderStyle_, borderStyle)) RecreateWnd();
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) {
    // Points outside the client area always give -1.
    if (ClientRect().Contains(pos)) {
        const int count = Count();
        // Items above the top index are scrolled out of view and are not tested.
        for (int index = TopIndex(); index < count; ++index) {
            if (ItemRect(index).Contains(pos)) return index;
        }
        // A point in the client area below every item gives Count() when `existing` is false, -1
        // otherwise.
        if (!existing) return count;
    }
    return -1;
}

TRect TCustomListBox::ItemRect(int index) {
    RECT rect{};
    SendMessageA(Handle(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return ToTRect(rect);
}

void TCustomListBox::AddItem(const AnsiString& item, TObject* object) {
    // With a window the item goes there, otherwise into the stored items.
    items_->AddObject(item, object);
}

void TCustomListBox::Clear() {
    // A virtual list is cleared by setting its count to 0.
    if (IsVirtual())
        SetCount(0);
    else
        items_->Clear();
}

void TCustomListBox::DeleteSelected() {
    if (multiSelect_) {
        // Deleting from the end keeps the indexes of the items still to be checked.
        for (int i = Count() - 1; i >= 0; --i)
            if (Selected(i)) items_->Delete(i);
    } else if (ItemIndex() >= 0) {
        items_->Delete(ItemIndex());
    }
}

void TCustomListBox::SelectAll() {
    // -1 with TRUE selects every item; single-selection lists are left as they are.
    if (multiSelect_) SendMessageA(Handle(), LB_SETSEL, TRUE, -1);
}

AnsiString TCustomListBox::GetItemText(int index) {
    AnsiString text;
    // The text stays empty when no OnData handler answers.
    if (OnData) OnData(this, index, text);
    return text;
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    // Without OnDrawItem the row is drawn plain.
    DrawPlainItem(canvas_, items_, Count(), index, rect);
}

void TCustomListBox::MeasureItem(int index, int& height) {
    if (OnMeasureItem) OnMeasureItem(this, index, height);
}

void TCustomListBox::HandleDrawItem(TMessage& message) {
    AnswerDrawItem(canvas_, this, message, [this](int index, TRect rect, TOwnerDrawState state) {
        DrawItem(index, rect, state);
    });
}

void TCustomListBox::KeyPress(char& key) {
    if (!Survives([&] { TWinControl::KeyPress(key); })) return;
    // Control characters and empty lists are left to the base handling.
    if (!autoComplete_ || static_cast<unsigned char>(key) < ' ' || Count() == 0) return;
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when GetTickCount wraps; a pause of 500 ms or more
    // starts a new prefix.
    if (now - lastTyped_ >= kAutoCompletePause) typed_ = AnsiString();
    lastTyped_ = now;
    typed_ += key;
    // Printable keys are consumed here whether or not an item matches.
    key = 0;
    for (int i = 0; i < Count(); ++i) {
        const AnsiString text = IsVirtual() ? GetItemText(i) : items_->Strings(i);
        // The first item whose start matches the typed prefix, ignoring case, wins: after typing
        // "ba", "Banana" matches, "Apple" does not.
        if (!SameText(text.SubString(1, typed_.Length()), typed_)) continue;
        // Click runs only when the selection moves.
        if (i != ItemIndex()) {
            SetItemIndex(i);
            Click();
        }
        return;
    }
}

void TCustomListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // Both notifications are tested, so either runs its handler.
        if (HIWORD(message.WParam) == LBN_SELCHANGE) Click();
        if (HIWORD(message.WParam) == LBN_DBLCLK) DblClick();
        return;
    case CN_DRAWITEM:
        return HandleDrawItem(message);
    case CN_MEASUREITEM:
        // Only lbOwnerDrawVariable asks MeasureItem for each row.
        return AnswerMeasureItem(message, itemHeight_, style_ == lbOwnerDrawVariable,
                                 [this](int index, int& height) { MeasureItem(index, height); });
    default:
        TWinControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // Clicks come from the system's BN_CLICKED only.
    ControlStyle = {csSetCaption, csDoubleClicks};
    SetTabStop(true);
    // Buttons take the parent's colour.
    SetParentColor(true);
}

void TButtonControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, "BUTTON");
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    // The default button gets the default push style at creation.
    params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
    if (!StoreChanged(default_, value)) return;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    // While a button has the focus it carries the default look, so the style waits for the next
    // focus change.
    if (!dynamic_cast<TButton*>(focused)) SetButtonStyle(value);
}

void TButton::SetButtonStyle(bool isDefault) {
    // active_ records whether the default look is on, also without a window.
    active_ = isDefault;
    if (HandleAllocated())
        SendMessageA(WindowHandle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
    TCustomForm* form = GetParentForm(this);
    // A button with a modal result sets it on the form before OnClick runs.
    if (form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        if (HIWORD(message.WParam) == BN_CLICKED) Click();
        return;
    case CM_DIALOGKEY: {
        // The active button: the focused one, or the default one while no button has the focus.
        TCustomForm* form = GetParentForm(this);
        TWinControl* focused = form ? form->ActiveControl() : nullptr;
        // With a button focused only that one takes Return; with none, the default button does.
        bool active = dynamic_cast<TButton*>(focused) ? focused == this : default_;
        const WPARAM key = message.WParam;
        // Return for the active button or Escape for a cancel button clicks it, but only with no
        // shift keys down and when it can take the focus.
        if (((key == VK_RETURN && active) || (key == VK_ESCAPE && cancel_)) &&
            KeyDataToShiftState(message.LParam).empty() && CanFocus()) {
            Click();
            message.Result = 1;
        }
        return;
    }
    case CM_DIALOGCHAR:
        // Its accelerator clicks the button.
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && CanFocus()) {
            Click();
            message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED: {
        TControl* focused = message.Control();
        // The default look follows the focus: a focused button takes it and the others drop it;
        // with no button focused only the default button has it.
        SetButtonStyle(dynamic_cast<TButton*>(focused) ? focused == this : default_);
        return;
    }
    default:
        TButtonControl::Dispatch(message);
    }
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    // Default bounds of a check box.
    SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    // BS_3STATE leaves the check to this code: the system does not change it on a click, Toggle
    // does. Left-justified text goes on the left of the box.
    params.Style |= BS_3STATE | (alignment_ == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TCustomCheckBox::CreateWnd() {
    TButtonControl::CreateWnd();
    // The stored state is shown in the new window.
    SendMessageA(WindowHandle(), BM_SETCHECK, state_, 0);
}

void TCustomCheckBox::SetState(TCheckBoxState state) {
    if (!StoreChanged(state_, state)) return;
    if (HandleAllocated()) SendMessageA(WindowHandle(), BM_SETCHECK, state, 0);
    // A state change runs Click unless clicks are disabled.
    if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment alignment) {
    if (StoreChanged(alignment_, alignment)) RecreateWnd();
}

// The cycle is unchecked, then grayed if allowed, then checked, then unchecked again; without
// grayed, it is unchecked and checked.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed) {
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbGrayed: return cbChecked;
    default: return cbUnchecked;
    }
}

void TCustomCheckBox::Toggle() { SetState(NextCheckBoxState(state_, allowGrayed_)); }

void TCustomCheckBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // Each system click advances the state once.
        if (HIWORD(message.WParam) == BN_CLICKED) Toggle();
        return;
    case CM_DIALOGCHAR:
        // Its accelerator focuses and then toggles the box.
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && CanFocus()) {
            // Entering the box runs OnEnter, which may free it.
            if (Survives([this] { SetFocus(); })) Toggle();
            message.Result = 1;
        }
        return;
    default:
        TButtonControl::Dispatch(message);
    }
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
    // Only the checked radio button is a tab stop; SetChecked moves it.
    SetTabStop(false);
}

void TRadioButton::CreateParams(TCreateParams& params) {
    TButtonControl::CreateParams(params);
    // A plain radio button, so the system does not check it: SetChecked does.
    params.Style |= BS_RADIOBUTTON | (alignment_ == taLeftJustify ? BS_LEFTTEXT : 0);
}

void TRadioButton::CreateWnd() {
    TButtonControl::CreateWnd();
    // The stored check is shown in the new window.
    SendMessageA(WindowHandle(), BM_SETCHECK, checked_, 0);
}

void TRadioButton::SetChecked(bool checked) {
    if (!StoreChanged(checked_, checked)) return;
    // The tab stop follows the check.
    SetTabStop(checked);
    if (HandleAllocated()) SendMessageA(WindowHandle(), BM_SETCHECK, checked, 0);
    // Unchecking stops here, so siblings unchecked below do not recurse further or click.
    if (!checked) return;
    // Checking this button unchecks every other radio button with the same parent.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)))
                if (sibling != this) sibling->SetChecked(false);
    // Only a change to checked runs Click, and only when clicks are not disabled.
    if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment alignment) {
    if (StoreChanged(alignment_, alignment)) RecreateWnd();
}

void TRadioButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CN_COMMAND:
        // A system click checks this button and unchecks its siblings.
        if (HIWORD(message.WParam) == BN_CLICKED) SetChecked(true);
        if (HIWORD(message.WParam) == BN_DOUBLECLICKED) DblClick();
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && CanFocus()) {
            // Its accelerator focuses and checks the button, if it outlives the focus change.
            if (Survives([this] { SetFocus(); })) SetChecked(true);
            message.Result = 1;
        }
        return;
    default:
        TButtonControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomStaticText

TCustomStaticText::TCustomStaticText(TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 65, 17);
    SetParentColor(true);
    // Sized to its text once the text exists.
    SetAutoSize(true);
}

void TCustomStaticText::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    CreateSubClass(params, "STATIC");
    // SS_NOTIFY lets the control report clicks; alignment and prefix handling are window styles
    // read at creation.
    params.Style |= SS_NOTIFY | kStaticAlign[alignment_] | (showAccelChar_ ? 0 : SS_NOPREFIX);
    if (borderStyle_ == sbsSingle) params.Style |= WS_BORDER;
    // The single border is a window border; the sunken one is the static's own style.
    if (borderStyle_ == sbsSunken) params.Style |= SS_SUNKEN;
}

void TCustomStaticText::SetAlignment(TAlignment alignment) {
    if (StoreChanged(alignment_, alignment)) RecreateWnd();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle borderStyle) {
    if (!StoreChanged(borderStyle_, borderStyle)) return;
    // The window is recreated first, then the size follows the new border.
    RecreateWnd();
    AdjustBounds();
}

void TCustomStaticText::SetShowAccelChar(bool value) {
    if (!StoreChanged(showAccelChar_, value)) return;
    RecreateWnd();
    AdjustBounds();
}

void TCustomStaticText::SetFocusControl(TWinControl* control) {
    SetComponentReference(this, focusControl_, control);
}

void TCustomStaticText::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    // Drops the reference when the focus control is freed.
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomStaticText::SetAutoSize(bool value) {
    TWinControl::SetAutoSize(value);
    // The base setting comes first, so AdjustBounds sees the new AutoSize.
    AdjustBounds();
}

void TCustomStaticText::AdjustBounds() {
    // Skipped while loading, as the label does.
    if (!AutoSize() || InState(csLoading)) return;
    AnsiString text = GetText();
    // An empty text is measured as a space, keeping one line's height.
    if (text.IsEmpty()) text = " ";
    RECT rect{0, 0, 0, 0};
    {
        ScreenDC dc;
        SelectedObject font(dc, Font()->Handle());
        // The font is selected into a screen DC only for this measure.
        DrawTextA(dc, text.c_str(), -1, &rect,
                  DT_CALCRECT | DT_EXPANDTABS | (showAccelChar_ ? 0 : DT_NOPREFIX));
    }
    // Any border adds 2 pixels: text 40 by 13 becomes 42 by 15.
    const int border = borderStyle_ == sbsNone ? 0 : 2;
    int width = rect.right + border, height = rect.bottom + border;
    int left = Left();
    // Right-justified text keeps its right edge: 65 wide shrinking to 42 moves the left by 23.
    if (alignment_ == taRightJustify) left += Width() - width;
    SetBounds(left, Top(), width, height);
}

void TCustomStaticText::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
        // The base handling runs first, so the new text or font is in place when AdjustBounds
        // measures.
        TWinControl::Dispatch(message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // Its accelerator moves the focus to the focus control.
        return FocusOnAccel(this, focusControl_, showAccelChar_, message);
    default:
        TWinControl::Dispatch(message);
    }
}
