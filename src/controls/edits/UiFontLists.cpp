/*
 * Lists the font families of a screen or printer DC through the system's family enumeration,
 * filtered and deduplicated, into a string list whose row objects carry each family's
 * pitch-and-family byte; that byte later picks one of five kind marks. Row painting, the
 * recent-font rows kept at the top (mruCount is the index of the last such row, -1 for none) and a
 * pop-up preview panel that asks its control to hide it all work on these lists.
 */
#include "UiFontLists.h"

#include "UiUtils.h"
#include "cl_forms.h"
#include "cl_printer.h"

namespace {

// The order matches KindIndex's results 0 to 4 and the slots of TUiFontKindBitmaps, so a mark and
// its resource name share one index.
const char* const KindResources[] = {"UICMBOBX_TRUETYPEFIXED", "UICMBOBX_TRUETYPE",
                                     "UICMBOBX_FIXEDPITCH", "UICMBOBX_PRINTER",
                                     "UICMBOBX_DEVICE"};

// TrueType wins over the device kinds, and a clear variable-pitch bit counts as fixed pitch. For
// example, 0x05 has both bits set (TrueType, variable pitch), so it gives 1. 0x00 is fixed pitch,
// so 2. 0x01 gives 3 on the printer and 4 on the screen.
int KindIndex(BYTE pitchAndFamily, TUiFontDevice device) {
    const bool trueType = (pitchAndFamily & TrueTypeBit) != 0;
    const bool fixed = (pitchAndFamily & VariablePitchBit) == 0;
    if (trueType) return fixed ? 0 : 1;
    if (fixed) return 2;
    return device == fdPrinter ? 3 : 4;
}

// Passed through the enumeration's LPARAM; it lives on EnumerateFontFamilies' stack, which the
// synchronous enumeration never outlives.
struct EnumContext {
    TUiFontType type;
    bool showSymbolFonts;
    std::vector<TUiFontFamily>* families;
};

// Returning 1 on every path keeps the enumeration going, also after a filtered family or an error.
int CALLBACK AddFamily(const LOGFONTA* font, const TEXTMETRICA* metric, DWORD fontType,
                       LPARAM data) {
    auto* context = reinterpret_cast<EnumContext*>(data);
    // No exception may unwind through the system's enumeration: one is reported to the
    // application, or dropped when there is none, and the enumeration continues.
    try {
        if (!FontFamilyPasses(font->lfCharSet, metric->tmPitchAndFamily, fontType,
                              context->type, context->showSymbolFonts))
            return 1;
        // A family reported again (for another character set) is listed once.
        for (const TUiFontFamily& listed : *context->families)
            if (SameText(listed.Name, font->lfFaceName)) return 1;
        context->families->push_back({font->lfFaceName, metric->tmPitchAndFamily});
    } catch (...) {
        if (Application) Application->HandleException(nullptr);
    }
    return 1;
}

// Holds the screen DC for a scope and releases it even when the enumeration throws; copying is
// deleted so it is released once.
class TScreenDC {
public:
    TScreenDC() : dc_(GetDC(nullptr)) {}
    ~TScreenDC() { ReleaseDC(nullptr, dc_); }
    TScreenDC(const TScreenDC&) = delete;
    TScreenDC& operator=(const TScreenDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

bool FontFamilyPasses(BYTE charSet, BYTE pitchAndFamily, DWORD fontType, TUiFontType type,
                      bool showSymbolFonts) {
    // Symbol fonts are dropped under every filter when hidden. ftPrinter tests the enumeration's
    // font-type flags, the others the pitch byte; a type outside the enumeration lists nothing.
    if (charSet == SYMBOL_CHARSET && !showSymbolFonts) return false;
    switch (type) {
    case ftAll:
        return true;
    case ftTrueType:
        return (pitchAndFamily & TrueTypeBit) != 0;
    case ftFixedPitch:
        return (pitchAndFamily & VariablePitchBit) == 0;
    case ftPrinter:
        return (fontType & DEVICE_FONTTYPE) != 0;
    }
    return false;
}

std::vector<TUiFontFamily> EnumerateFontFamilies(HDC dc, TUiFontType type, bool showSymbolFonts) {
    std::vector<TUiFontFamily> families;
    EnumContext context{type, showSymbolFonts, &families};
    // A null face name asks for one entry per family rather than the faces of one family.
    EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(&AddFamily),
                      reinterpret_cast<LPARAM>(&context));
    return families;
}

// All enumeration happens before `items` is touched, so a printer error leaves the old rows in
// place; with ftPrinter on the screen and no printer selected, the list is just cleared.
void LoadFontFamilies(TStrings* items, TUiFontDevice device, TUiFontType type,
                      bool showSymbolFonts) {
    std::vector<TUiFontFamily> families;
    if (device == fdPrinter) {
        families = EnumerateFontFamilies(Printer()->Handle(), type, showSymbolFonts);
    } else if (type == ftPrinter) {
        // The printer's own families; a screen list raises no printer error: without a printer
        // it has no such family.
        if (Printer()->PrinterIndex() != -1)
            families = EnumerateFontFamilies(Printer()->Handle(), type, showSymbolFonts);
    } else {
        TScreenDC screen;
        families = EnumerateFontFamilies(screen.Handle(), type, showSymbolFonts);
    }
    items->BeginUpdate();
    try {
        items->Clear();
        // The byte rides in the row's object pointer rather than pointing to an object;
        // RowPitchAndFamily reads it back.
        for (const TUiFontFamily& family : families)
            items->AddObject(family.Name, reinterpret_cast<TObject*>(
                                              static_cast<UINT_PTR>(family.PitchAndFamily)));
    } catch (...) {
        items->EndUpdate();
        throw;
    }
    items->EndUpdate();
}

TUiFontKindBitmaps::~TUiFontKindBitmaps() {
    for (TBitmap*& bitmap : bitmaps_) {
        delete bitmap;
        bitmap = nullptr;
    }
}

void TUiFontKindBitmaps::Load() {
    for (int i = 0; i < 5; ++i) {
        // Slots already loaded are kept, so a second Load neither reloads nor leaks.
        if (bitmaps_[i]) continue;
        bitmaps_[i] = new TBitmap;
        bitmaps_[i]->LoadFromResourceName(GetModuleHandleA(nullptr), KindResources[i]);
    }
}

// Null until Load has filled the slot.
TBitmap* TUiFontKindBitmaps::For(BYTE pitchAndFamily, TUiFontDevice device) const {
    return bitmaps_[KindIndex(pitchAndFamily, device)];
}

const char* TUiFontKindBitmaps::ResourceName(BYTE pitchAndFamily, TUiFontDevice device) {
    return KindResources[KindIndex(pitchAndFamily, device)];
}

namespace {

void DrawMark(const TUiFontRowPaint& row) {
    // A missing or empty mark leaves the mark's space blank.
    if (!row.Mark || row.Mark->Empty()) return;
    TBitmap cell;
    cell.SetSize(12, 12);
    cell.Canvas()->Brush()->SetColor(row.Control->Color());
    cell.Canvas()->FillRect(TRect(0, 0, 12, 12));
    // BrushCopy turns the mark's olive pixels into the brush colour, the control's, so olive acts
    // as the transparent colour.
    cell.Canvas()->BrushCopy(TRect(0, 0, 12, 12), row.Mark, TRect(0, 0, 12, 12), clOlive);
    const TRect& r = row.Rect;
    // The 12-pixel cell sits 20 pixels left of the text rectangle, centred vertically: a row from
    // top 32 with height 18 puts it at 32 + 3 = 35.
    row.Canvas->Draw(r.Left - 20, r.Top + (r.Height() - 12) / 2, &cell);
}

void DrawText(TCanvas* canvas, const TRect& clip, int x, int y, const AnsiString& text,
              bool clipped) {
    if (clipped)
        canvas->TextRect(clip, x, y, text);
    else
        canvas->TextOut(x, y, text);
}

}  // namespace

void DrawFontRow(const TUiFontRowPaint& row) {
    TCanvas* canvas = row.Canvas;
    const TRect& r = row.Rect;
    // The background uses the brush the caller set, before the brush turns clear for the text.
    canvas->FillRect(r);
    DrawMark(row);
    const bool enabled = row.Control->Enabled();
    if (!enabled) canvas->Font()->SetColor(clBtnShadow);
    // Centred with the control font's height, measured before a sample style switches the font: a
    // 16-pixel row with 13-pixel text gives y = Top + 1.
    const int y = r.Top + (r.Height() - canvas->TextHeight("Yy")) / 2;
    canvas->Brush()->SetStyle(bsClear);
    switch (row.Style) {
    case ssFontName:
    case ssFontPreview:
        DrawText(canvas, r, r.Left + 2, y, row.Name, row.ClipTexts);
        break;
    case ssFontSample:
        // The canvas font keeps this family after the row is drawn.
        canvas->Font()->SetName(row.Name);
        DrawText(canvas, r, r.Left + 2, y, row.Name, row.ClipTexts);
        break;
    // The row is split at its middle: with Left 24 and Width 200, middle is 124, the name is
    // clipped to 24..120, the divider is drawn at 122 and the sample starts at 126. Both halves
    // are clipped whatever ClipTexts says.
    case ssFontNameAndSample: {
        const int middle = r.Left + r.Width() / 2;
        canvas->TextRect(TRect(r.Left, r.Top, middle - 4, r.Bottom), r.Left + 2, y, row.Name);
        canvas->Pen()->SetColor(enabled ? clWindowText : clBtnShadow);
        canvas->MoveTo(middle - 2, r.Top);
        canvas->LineTo(middle - 2, r.Bottom);
        canvas->Font()->SetName(row.Name);
        canvas->TextRect(TRect(middle, r.Top, r.Right, r.Bottom), middle + 2, y, row.Name);
        break;
    }
    }
    canvas->Brush()->SetStyle(bsSolid);
    // The separator spans from x 0, under the mark as well, to the row's right edge.
    if (row.MRUSeparator) {
        canvas->Pen()->SetColor(enabled ? clWindowText : clBtnShadow);
        canvas->MoveTo(0, r.Bottom - 1);
        canvas->LineTo(r.Right, r.Bottom - 1);
    }
}

int AddToMRUFonts(TStrings* items, int selected, int& mruCount) {
    // Row 0 is already on top, and an out-of-range index selects nothing.
    if (selected <= 0 || selected >= items->Count()) return -1;
    const AnsiString name = items->Get(selected);
    int found = -1;
    // Only the recent-font rows 0..mruCount are searched, so a family already among them is moved
    // rather than copied again.
    for (int i = 0; i <= mruCount && i < items->Count(); ++i)
        if (items->Get(i) == name) {
            found = i;
            break;
        }
    if (found >= 0) {
        items->Move(found, 0);
        return 0;
    }
    // The copy keeps the row's object, the pitch byte, so its mark is drawn. For example, with
    // mruCount -1 and row 5 chosen, the family is inserted at 0, the list's own row moves to 6 and
    // mruCount becomes 0; choosing row 6 later finds the copy at 0 and only moves it.
    items->InsertObject(0, name, items->Objects(selected));
    if (selected > mruCount) ++mruCount;
    return 0;
}

std::vector<AnsiString> MRUFontNames(TStrings* items, int mruCount) {
    std::vector<AnsiString> names;
    // Stops at the list's end should mruCount exceed it.
    for (int i = 0; i <= mruCount && i < items->Count(); ++i) names.push_back(items->Get(i));
    return names;
}

// Each name still listed is copied, in saved order, to the next top row. For example, saved Arial,
// Gone, Tahoma, with Gone no longer installed, gives copies at 0 and 1 and returns 1; none found
// returns -1.
int RestoreMRUFonts(TStrings* items, const std::vector<AnsiString>& names) {
    int mruCount = -1;
    for (const AnsiString& name : names) {
        const int listed = items->IndexOf(name);
        if (listed < 0) continue;
        ++mruCount;
        items->InsertObject(mruCount, items->Get(listed), items->Objects(listed));
    }
    return mruCount;
}

// The hidden 260 by 65 panel with a 36-point font matches the defaults RegisterFontListProperties
// gives PreviewWidth, PreviewHeight and PreviewFontSize. Without a windowed owner control_ is null
// and the panel has no parent, so ShowBeside and HideRequest do nothing.
TUiPreviewFontPanel::TUiPreviewFontPanel(TComponent* owner)
    : TCustomPanel(owner), control_(dynamic_cast<TWinControl*>(owner)) {
    SetVisible(false);
    SetColor(clWindow);
    SetBounds(0, 0, 260, 65);
    SetCaption("AaBbYyZz");
    SetBevelOuter(bvNone);
    Font()->SetSize(36);
    if (control_) SetParent(control_);
}

void TUiPreviewFontPanel::CreateParams(TCreateParams& params) {
    TCustomPanel::CreateParams(params);
    // A pop-up rather than a child window can reach past the control's bounds; CS_SAVEBITS lets
    // the system restore what it covered when it hides.
    params.Style = (params.Style & ~WS_CHILD) | WS_POPUP;
    params.WindowClass.style |= CS_SAVEBITS;
}

void TUiPreviewFontPanel::Paint() {
    TCustomPanel::Paint();
    // A clear brush makes the rectangle only an outline in the pen colour over the painted
    // caption.
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Rectangle(GetClientRect());
    Canvas()->Brush()->SetStyle(bsSolid);
}

void TUiPreviewFontPanel::HideRequest() {
    // The hide goes through the owning control, sent synchronously, and is skipped when the
    // control has no window.
    if (control_ && control_->HandleAllocated())
        SendMessageA(control_->Handle(), CM_HIDEPREVIEWPANEL, 0, 0);
}

void TUiPreviewFontPanel::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // Swallowed so Visible changes do not show or hide the pop-up; ShowBeside and HidePanel place
    // it with SetWindowPos.
    case CM_SHOWINGCHANGED:
        return;
    case WM_KILLFOCUS:
        TCustomPanel::Dispatch(message);
        return HideRequest();
    case CM_CANCELMODE:
        TCustomPanel::Dispatch(message);
        // A cancel-mode message naming the panel itself leaves it open; any other closes it.
        if (message.LParam != reinterpret_cast<LPARAM>(this)) HideRequest();
        return;
    default:
        TCustomPanel::Dispatch(message);
    }
}

void TUiPreviewFontPanel::ShowBeside(int shift) {
    if (!control_) return;
    const TPoint origin = control_->ClientOrigin();
    // For example, client origin x 100 and shift 150 put the panel at 250. A 260-wide panel fits
    // when the right edge is at least 510; otherwise it moves to 100 - 260 = -160, left of the
    // control. It is then placed one pixel further left.
    TPoint p(origin.X + shift, origin.Y);
    int rightEdge;
    // Without a monitor at the point, the active work area width of the parent's (or else the
    // control's) window serves as the right edge.
    if (TMonitor* monitor = GetMonitorContainingPoint(p))
        rightEdge = GetMonitorWorkArea(monitor->Handle()).Right;
    else
        rightEdge = GetActiveWorkAreaWidth(control_->Parent() ? control_->Parent()->Handle()
                                                              : control_->Handle());
    if (rightEdge < p.X + Width()) p.X = origin.X - Width();
    // SWP_NOACTIVATE keeps the focus in the control while the panel shows on top.
    SetWindowPos(Handle(), HWND_TOP, p.X - 1, p.Y, Width(), Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    panelVisible_ = true;
}

void TUiPreviewFontPanel::HidePanel() {
    // Only a shown panel is hidden, so no SetWindowPos is issued before ShowBeside.
    if (!panelVisible_) return;
    panelVisible_ = false;
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int TUiPreviewFontPanel::MeasuredWidth(const AnsiString& text) {
    // The panel's font is copied first so the width is measured in the preview font size, not the
    // canvas's previous font.
    Canvas()->Font()->Assign(Font());
    return Canvas()->TextWidth(text);
}

void TUiPreviewFontPanel::UpdatePreviewText(TCustomEdit* previewEdit,
                                            const AnsiString& previewText, int previewWidth) {
    // Starts from the centred text or its default. A preview edit then replaces it,
    // left-justified, with its selection or its first ten characters (SubString is 1-based).
    SetAlignment(taCenter);
    SetCaption(previewText.IsEmpty() ? AnsiString("AaBbYyZz") : previewText);
    if (previewEdit) {
        SetAlignment(taLeftJustify);
        SetCaption(previewEdit->SelLength() > 0 ? previewEdit->SelText()
                                                : previewEdit->GetText().SubString(1, 10));
    } else if (MeasuredWidth(previewText) >= previewWidth) {
        // The width measured is that of `previewText` in the preview font.
        SetCaption("AaBbYy");
    }
}
