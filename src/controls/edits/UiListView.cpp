/*
 * Adds to the framed list view owner-drawn report headers with sort arrows and hot tracking,
 * column sorting by click, a last column that stretches to the client width, check-box change
 * events and item context menus. The header window is subclassed: SubclassHeader stores the view
 * as a window property and installs HeaderProc, which finds the view through that property and
 * hands messages to HeaderWndProc before the header's previous procedure. Dispatch sends reflected
 * notifications to HandleReflectedNotify, header notifications to HandleHeaderNotify, and header
 * WM_DRAWITEM to DrawHeaderItem, which leads to DrawHeader, DefaultDrawHeader and
 * DrawHeaderSortGlyphs. The header fields (header_, headerProc_, hotHeaderItem_,
 * headerButtonDown_) are shared by the header procedure, the painting and mouse moves.
 * UnsubclassHeader runs before the window or the object goes, so the header no longer points at a
 * dead view.
 */
#include "UiListView.h"

#include <algorithm>

#include "UiShellUtils.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_forms.h"

namespace {

// Name of the header window's property that holds the owning view. SubclassHeader sets it,
// HeaderProc reads it, and UnsubclassHeader and WM_NCDESTROY remove it.
const char* const kListViewProperty = "UiListView";

// Asked on each call rather than kept in a field.
bool ThemesActive() { return ThemeServices()->GetThemesEnabled(); }

// The sort-arrow box for a rectangle: a side of (top + bottom) / 2 - 1 at its left edge.
TRect ArrowBox(const TRect& r) {
    // Example: Top 0 and Bottom 20 give a = 9, a box 10 wide (Left to Left + 10) and 9 high (Top 4
    // to 13). The side comes from the sum of top and bottom, not from the height.
    const int a = (r.Top + r.Bottom) / 2 - 1;
    TRect box;
    box.Left = r.Left;
    box.Right = r.Left + a + 1;
    box.Top = ((r.Top + r.Bottom) - a) / 2 - 1;
    box.Bottom = box.Top + a;
    return box;
}

// Moves the rectangle sideways and keeps its width.
TRect Shifted(TRect r, int dx) {
    r.Left += dx;
    r.Right += dx;
    return r;
}

void DrawArrow(TCanvas* canvas, const TRect& rect, TColor background, TColor arrow, bool up) {
    // The triangle is h high and 2h - 1 wide, so its apex at w / 2 falls on the middle pixel.
    // Example: a 9-pixel rect gives h = 6, w = 11, apex 5 pixels in, base on the rect's bottom
    // edge.
    const int h = (rect.Bottom - rect.Top) * 3 / 4;
    const int w = 2 * h - 1;
    const int top = rect.Bottom - h;
    const int left = rect.Left;
    // With clNone nothing is filled and the arrow goes over what is already drawn. The header
    // glyphs pass clNone.
    if (background != clNone) {
        canvas->Brush()->SetColor(background);
        canvas->FillRect(TRect(left, top, left + w, top + h));
    }
    // Pen and brush share the arrow colour, so outline and fill match.
    canvas->Pen()->SetColor(arrow);
    canvas->Brush()->SetColor(arrow);
    if (up)
        canvas->Polygon({TPoint(left + w / 2, top), TPoint(left, top + h - 1),
                         TPoint(left + w - 1, top + h - 1)});
    else
        canvas->Polygon({TPoint(left, top), TPoint(left + w - 1, top),
                         TPoint(left + w / 2, top + h - 1)});
    // The brush goes back to the background colour; clNone is no colour a brush can paint, so
    // without a background it keeps the arrow's.
    if (background != clNone) canvas->Brush()->SetColor(background);
}

// Column 0 is the caption and column n is sub-item n - 1. A column past the sub-items gives an
// empty string, e.g. column 3 of an item with two sub-items.
AnsiString ColumnText(TListItem* item, int column) {
    if (column == 0) return item->Caption();
    return column <= item->SubItems()->Count() ? item->SubItems()->Strings(column - 1)
                                               : AnsiString();
}

// Installed as the header's window procedure. Once the property is gone it falls back to
// DefWindowProcA, not to the header's previous procedure.
LRESULT CALLBACK HeaderProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = static_cast<TUiCustomListView*>(GetPropA(window, kListViewProperty));
    if (!view) return DefWindowProcA(window, msg, wParam, lParam);
    return view->HeaderWndProc(msg, wParam, lParam);
}

// The framed list view's settings, which the shell list publishes as well.
const bool listViewPropertiesRegistered = [] {
    using C = TUiCustomListView;
    // Runs once, when the namespace-scope flag is initialised.
    const TMetaClass* meta = C::StaticClass();
    RegisterFramedProperties<C>(fpubNotifications);
    RegisterProperty(meta, OrdinalProperty<C>("AlphaSortAll", pkBool, &C::AlphaSortAll,
                                              &C::SetAlphaSortAll, 0));
    RegisterProperty(meta, OrdinalProperty<C>("EditOnRowClick", pkBool, &C::EditOnRowClick,
                                              &C::SetEditOnRowClick, 0));
    RegisterProperty(meta, OrdinalProperty<C>("FillLastColumn", pkBool, &C::FillLastColumn,
                                              &C::SetFillLastColumn, 1));
    RegisterProperty(meta, OrdinalProperty<C>("HeaderDefaultDrawing", pkBool,
                                              &C::HeaderDefaultDrawing,
                                              &C::SetHeaderDefaultDrawing, 1));
    RegisterProperty(meta, EnumProperty<C>("HeaderSortDisplayMode", &C::HeaderSortDisplayMode,
                                           &C::SetHeaderSortDisplayMode,
                                           {"hsdmNone", "hsdmLeftAlign", "hsdmRightOfText",
                                            "hsdmRightAlign"},
                                           hsdmRightOfText));
    // The About property and the class registration go on TUiListView only, not on the custom
    // base.
    RegisterProperty(TUiListView::StaticClass(), AboutProperty());
    RegisterClass(TUiListView::StaticClass());
    return true;
}();

}  // namespace

// Called with clNone by the header glyphs, so no background is filled.
void DrawUpArrow(TCanvas* canvas, const TRect& rect, TColor background, TColor arrow) {
    DrawArrow(canvas, rect, background, arrow, true);
}

void DrawDownArrow(TCanvas* canvas, const TRect& rect, TColor background, TColor arrow) {
    DrawArrow(canvas, rect, background, arrow, false);
}

// Null items or a negative column compare equal. A non-empty text sorts before an empty one, so
// blank cells go last when ascending: "b" against "" gives -1, "" against "a" gives 1. Otherwise
// CompareText decides.
int UiCustomSortProc(TListItem* item1, TListItem* item2, int column) {
    if (!item1 || !item2 || column < 0) return 0;
    const AnsiString text1 = ColumnText(item1, column);
    const AnsiString text2 = ColumnText(item2, column);
    if (text2.IsEmpty() && !text1.IsEmpty()) return -1;
    if (text1.IsEmpty() && !text2.IsEmpty()) return 1;
    return CompareText(text1, text2);
}

// Negates the whole result, so blank cells come first when descending.
int UiCustomSortDescendingProc(TListItem* item1, TListItem* item2, int column) {
    return -UiCustomSortProc(item1, item2, column);
}

// The header canvas is owned here. It holds a device context only while DrawHeaderItem draws.
TUiCustomListView::TUiCustomListView(TComponent* owner)
    : TUiFramedControl<TCustomListView>(owner), headerCanvas_(new TCanvas) {}

TUiCustomListView::~TUiCustomListView() { delete headerCanvas_; }

// The header gets its previous procedure back, and loses the property, before the base tears the
// object down.
void TUiCustomListView::BeforeDestruction() {
    UnsubclassHeader();
    TUiFramedControl<TCustomListView>::BeforeDestruction();
}

// The header goes with the list's window. Clearing header_ here lets CreateWnd subclass the new
// header.
void TUiCustomListView::DestroyWnd() {
    UnsubclassHeader();
    TUiFramedControl<TCustomListView>::DestroyWnd();
}

// Loading passes true, so the last column leaves room for a vertical scroll bar. The header is
// then bound to whatever HeaderHandle now returns.
void TUiCustomListView::Loaded() {
    TUiFramedControl<TCustomListView>::Loaded();
    if (fillLastColumn_) ResizeLastColumn(true);
    ResetHeaderHandle();
}

// WM_PARENTNOTIFY may already have subclassed the header while the base created the window. The
// posted AM_INITSTAGE2 runs SetHeaderODStyle once more from the message queue, after creation has
// returned.
void TUiCustomListView::CreateWnd() {
    TUiFramedControl<TCustomListView>::CreateWnd();
    if (!header_) SubclassHeader(HeaderHandle());
    SetHeaderODStyle();
    PostMessageA(WindowHandle(), AM_INITSTAGE2, 0, 0);
}

// No frame repaint while the control is still loading.
void TUiCustomListView::RepaintFrame() {
    if (!InState(csLoading)) RepaintFrameOverBounds();
}

// SetHeaderODStyle does nothing outside report view, so entering report view applies the header
// formats.
void TUiCustomListView::SetViewStyle(TViewStyle style) {
    TUiFramedControl<TCustomListView>::SetViewStyle(style);
    if (style == vsReport) SetHeaderODStyle();
}

// Compared before the base call, because afterwards the current bounds already equal the new ones.
void TUiCustomListView::SetBounds(int left, int top, int width, int height) {
    const bool changed =
        left != Left() || top != Top() || width != Width() || height != Height();
    // OnResize may free the list view.
    if (!Survives([&] { TUiFramedControl<TCustomListView>::SetBounds(left, top, width, height); }))
        return;
    // The last column is refitted only on a real change and only while a header is subclassed.
    if (changed && header_) ResizeLastColumn();
}

// With a window present, the header is bound again after the parent change.
void TUiCustomListView::SetParent(TWinControl* parent) {
    TUiFramedControl<TCustomListView>::SetParent(parent);
    if (HandleAllocated()) ResetHeaderHandle();
}

// Each set refits the last column. When false, ResizeLastColumn returns at once and the column
// keeps its width.
void TUiCustomListView::SetFillLastColumn(bool value) {
    fillLastColumn_ = value;
    ResizeLastColumn();
}

void TUiCustomListView::SetHeaderDefaultDrawing(bool value) {
    if (StoreChanged(headerDefaultDrawing_, value)) InvalidateHeader();
}

void TUiCustomListView::SetHeaderSortDisplayMode(TUiLVHeaderSortDisplayMode value) {
    // Below common controls 4.70 the mode is held at hsdmNone, so the header stays string-drawn.
    sortDisplayMode_ = COMCTL32_VER.High < ModuleVersionHigh(4, 70) ? hsdmNone : value;
    if (!HandleAllocated()) return;
    SetHeaderODStyle();
    InvalidateHeader();
}

// Example: client width 400 and the other columns 100 and 120 give others = 220. With no items or
// while loading, a scroll-bar width (say 17) comes off, so the last column gets 163. Nothing
// changes when the others already fill the width, and the width is at least 5. The item updates
// are closed on both paths.
void TUiCustomListView::ResizeLastColumn(bool loading) {
    if (!fillLastColumn_ || ViewStyle() != vsReport || InState(csDestroying) ||
        Columns()->Count() == 0)
        return;
    Items()->BeginUpdate();
    try {
        const int last = Columns()->Count() - 1;
        int others = 0;
        for (int i = 0; i < last; ++i) others += Column(i)->Width();
        int width = ClientWidth();
        // Keeps room for a vertical scroll bar when there are no items or during loading.
        if (Items()->Count() == 0 || loading) width -= GetSystemMetrics(SM_CXVSCROLL);
        if (others < width) Column(last)->SetWidth(std::max(width - others, 5));
    } catch (...) {
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
}

// The pixel distance uses the current top row's height for every row. Example: top index 10,
// target 4 and height 18 give Scroll(0, -108).
void TUiCustomListView::SetTopIndex(int index) {
    TListItem* top = TopItem();
    if (!top || index == top->Index()) return;
    // Worked out in 64 bits and held to the rows' whole height: an index far outside the rows
    // scrolls to their end, never wrapping round the other way.
    const long long height = top->DisplayRect(drBounds).Height();
    const long long all = std::min<long long>(Items()->Count() * height, MaxInt);
    const long long distance = (static_cast<long long>(index) - top->Index()) * height;
    Scroll(0, static_cast<int>(std::clamp(distance, -all, all)));
}

// ---------------------------------------------------------------------------------------------
// Header

void TUiCustomListView::SubclassHeader(HWND header) {
    // Subclassing the same header twice would store HeaderProc as the previous procedure, and
    // HeaderWndProc would then call itself without end.
    if (!header || header_ == header) return;
    header_ = header;
    SetPropA(header_, kListViewProperty, this);
    // The previous procedure is kept so every message is passed on and the header can be restored.
    headerProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeaderProc)));
}

// Restores only while the window still exists and a previous procedure is known. The fields are
// cleared in every case.
void TUiCustomListView::UnsubclassHeader() {
    if (header_ && headerProc_ && IsWindow(header_)) {
        SetWindowLongPtrA(header_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(headerProc_));
        RemovePropA(header_, kListViewProperty);
    }
    header_ = nullptr;
    headerProc_ = nullptr;
}

void TUiCustomListView::ResetHeaderHandle() {
    UnsubclassHeader();
    SubclassHeader(HeaderHandle());
}

// Copies are taken first because WM_NCDESTROY clears the fields while the call to the previous
// procedure still needs them. Exceptions go to Application->HandleException so none leaves the
// window procedure, and the message is still passed on.
LRESULT TUiCustomListView::HeaderWndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND header = header_;
    WNDPROC previous = headerProc_;
    try {
        switch (msg) {
        // The previous procedure runs first. Then the property and fields are cleared, so a later
        // UnsubclassHeader does not touch the dead window.
        case WM_NCDESTROY: {
            const LRESULT result = CallWindowProcA(previous, header, msg, wParam, lParam);
            RemovePropA(header, kListViewProperty);
            header_ = nullptr;
            headerProc_ = nullptr;
            return result;
        }
        // At design time hit tests fall through to the window beneath the header.
        case WM_NCHITTEST:
            if (InState(csDesigning)) return HTTRANSPARENT;
            break;
        // Hot tracking only under themes and with no button held. HDM_HITTEST gives the item under
        // the cursor or -1, and the whole header repaints without erasing.
        case WM_MOUSEMOVE:
            if (ThemesActive() && !headerButtonDown_) {
                HDHITTESTINFO hit{};
                // Cast through short so coordinates left of or above the header stay negative.
                hit.pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                hotHeaderItem_ =
                    static_cast<int>(SendMessageA(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
                InvalidateRect(header, nullptr, FALSE);
            }
            break;
        // DrawHeader reads this for the pressed look, and hot tracking stops while it is set.
        case WM_LBUTTONDOWN:
            headerButtonDown_ = true;
            break;
        case WM_LBUTTONUP:
            headerButtonDown_ = false;
            break;
        default:
            break;
        }
    } catch (...) {
        Application->HandleException(this);
    }
    return CallWindowProcA(previous, header, msg, wParam, lParam);
}

void TUiCustomListView::InvalidateHeader(bool erase) {
    if (header_) InvalidateRect(header_, nullptr, erase);
}

// A negative index, such as -1 for no sort column, is ignored. The item repaints only when its
// rectangle can be read.
void TUiCustomListView::InvalidateHeaderItem(int index) {
    if (!header_ || index < 0) return;
    RECT r{};
    if (SendMessageA(header_, HDM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)))
        InvalidateRect(header_, &r, TRUE);
}

// Both the old and the new column are invalidated before sortColumn_ changes. From common controls
// 6.0 the formats are applied again.
void TUiCustomListView::SetHeaderSortColumn(int index) {
    if (index == sortColumn_) return;
    InvalidateHeaderItem(sortColumn_);
    InvalidateHeaderItem(index);
    sortColumn_ = index;
    if (COMCTL32_VER.High >= ModuleVersionHigh(6, 0)) SetHeaderODStyle();
}

// Update paints the invalidated item now rather than at the next idle paint.
void TUiCustomListView::SetHeaderSortDirection(TUiLVSortDirection value) {
    if (!StoreChanged(sortDirection_, value)) return;
    InvalidateHeaderItem(sortColumn_);
    if (COMCTL32_VER.High >= ModuleVersionHigh(6, 0)) SetHeaderODStyle();
    Update();
}

// The counter stops re-entry: HDM_SETITEMA makes the header send change notifications, and
// HandleHeaderNotify answers those with another call here. Each column keeps only its
// justification bits. It is then either fully owner-drawn, when a sort display is on, or a string
// plus an image when the column has one and small images exist.
void TUiCustomListView::SetHeaderODStyle() {
    if (!HandleAllocated() || !header_ || ViewStyle() != vsReport || headerStyleUpdates_ > 0)
        return;
    ++headerStyleUpdates_;
    for (int i = Columns()->Count() - 1; i >= 0; --i) {
        HDITEMA item{};
        item.mask = HDI_FORMAT;
        // A column whose format cannot be read is left as it is.
        if (!SendMessageA(header_, HDM_GETITEMA, i, reinterpret_cast<LPARAM>(&item))) continue;
        int format = item.fmt & HDF_JUSTIFYMASK;
        if (sortDisplayMode_ != hsdmNone)
            format |= HDF_OWNERDRAW;
        else
            format |= HDF_STRING | (Column(i)->ImageIndex() >= 0 && SmallImages() ? HDF_IMAGE : 0);
        item.fmt = format;
        SendMessageA(header_, HDM_SETITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    --headerStyleUpdates_;
    InvalidateHeader();
}

// The DC state is saved, and the canvas takes the handle only while drawing. Both are undone on
// the normal and the exception path, so the canvas does not keep the DC. Result 1 marks the item
// as drawn.
void TUiCustomListView::DrawHeaderItem(TMessage& message) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    const int saved = SaveDC(draw->hDC);
    headerCanvas_->SetHandle(draw->hDC);
    try {
        const int index = static_cast<int>(draw->itemID);
        DrawHeader(index, ToTRect(draw->rcItem), index == hotHeaderItem_, headerButtonDown_);
    } catch (...) {
        headerCanvas_->SetHandle(nullptr);
        RestoreDC(draw->hDC, saved);
        throw;
    }
    headerCanvas_->SetHandle(nullptr);
    RestoreDC(draw->hDC, saved);
    message.Result = 1;
}

// The flag stays up for the base call, and FrameVisibleChanged ignores frame changes while it is
// up.
void TUiCustomListView::SetFrameController(TUiFrameController* value) {
    TFlagGuard assigning(assigningController_);
    TUiFramedControl<TCustomListView>::SetFrameController(value);
}

void TUiCustomListView::FrameVisibleChanged() {
    if (!assigningController_) TUiFramedControl<TCustomListView>::FrameVisibleChanged();
}

// Unthemed, the item is filled with button face and the drawing area shrinks by 2 pixels on each
// side. Themed, the element draws its own background. With headerDefaultDrawing_ false, only that
// fill happens here.
void TUiCustomListView::DrawHeader(int index, TRect rect, bool hot, bool pressed) {
    headerCanvas_->Font()->Assign(Font());
    headerCanvas_->Font()->SetColor(clBtnText);
    headerCanvas_->Brush()->SetColor(clBtnFace);
    headerCanvas_->Brush()->SetStyle(bsSolid);
    if (!ThemesActive()) {
        headerCanvas_->FillRect(rect);
        rect = TRect(rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
    }
    if (headerDefaultDrawing_) DefaultDrawHeader(index, rect, hot, pressed);
}

// The pressed part needs both hot and a held button. Text is inset a further 2 pixels when themed
// and 4 on each side. Clipping keeps text and glyphs inside the item. The caption is read back
// from the header, at most 255 characters.
void TUiCustomListView::DefaultDrawHeader(int index, TRect rect, bool hot, bool pressed) {
    if (index < 0 || index >= Columns()->Count()) return;
    HDC dc = headerCanvas_->Handle();
    const bool themed = ThemesActive();
    if (themed) {
        const TThemedHeader part = hot && pressed ? thHeaderItemPressed
                                   : hot          ? thHeaderItemHot
                                                  : thHeaderItemNormal;
        ThemeServices()->DrawElement(dc, TThemeServices::GetElementDetails(part), rect);
    }
    TRect text = rect;
    if (themed) text = TRect(text.Left + 2, text.Top + 2, text.Right - 2, text.Bottom - 2);
    text.Left += 4;
    text.Right -= 4;
    IntersectClipRect(dc, rect.Left, rect.Top, rect.Right, rect.Bottom);

    char caption[256] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = caption;
    item.cchTextMax = 255;
    SendMessageA(header_, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    const int justify = item.fmt & HDF_JUSTIFYMASK;
    const UINT align = justify == HDF_RIGHT ? DT_RIGHT : justify == HDF_CENTER ? DT_CENTER : DT_LEFT;
    TListColumn* column = Column(index);
    headerCanvas_->Brush()->SetStyle(themed ? bsClear : bsSolid);
    const AnsiString label = caption;
    auto drawCaption = [&](TRect r) {
        RECT area = ToRECT(r);
        SetBkMode(headerCanvas_->Handle(), TRANSPARENT);
        DrawTextA(headerCanvas_->Handle(), label.c_str(), label.Length(), &area,
                  align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    // The column's image, then the caption, in what the sort arrow left of the rectangle; the
    // rectangle's left edge moves past the image.
    auto drawText = [&](TRect& r) {
        if (column->ImageIndex() >= 0 && SmallImages()) {
            SmallImages()->Draw(headerCanvas_, r.Left, r.Top, column->ImageIndex());
            r.Left += SmallImages()->Width() + 4;
        }
        drawCaption(r);
    };
    // Only the sort column gets a glyph. Every case except the right-of-text, left-aligned one
    // moves the text edges before drawText.
    if (index == sortColumn_) {
        switch (sortDisplayMode_) {
        case hsdmLeftAlign:
            // The arrow sits at the text's left edge only in columns wider than 15 pixels, and the
            // text starts 5 pixels past it.
            if (column->Width() > 15) {
                const TRect box = ArrowBox(text);
                DrawHeaderSortGlyphs(index, box);
                text.Left = box.Right + 5;
            }
            break;
        case hsdmRightOfText: {
            // Left-aligned text is drawn first, and the arrow goes 5 pixels after the measured
            // caption. Example: text from 10 with a 40-pixel caption gives a box at 55. Returning
            // skips the second drawText.
            if (align == DT_LEFT) {
                drawText(text);
                const int width = std::min(headerCanvas_->TextWidth(label), text.Width());
                TRect measured = text;
                measured.Right = measured.Left + width;
                DrawHeaderSortGlyphs(index, ArrowBox(Shifted(measured, width + 5)));
                return;
            }
            // The box is sized from one caption line, not the whole header, and placed 5 pixels
            // from the right end. Right-aligned text ends 5 pixels before it. Centred text loses
            // the box width plus 5 on both sides, so it stays centred.
            text.Bottom = text.Top + headerCanvas_->TextHeight(label);
            TRect box = ArrowBox(text);
            box = Shifted(box, text.Width() - box.Width() - 5);
            DrawHeaderSortGlyphs(index, box);
            if (align == DT_RIGHT) {
                text.Right = box.Left - 5;
            } else {
                text.Left += box.Width() + 5;
                text.Right -= box.Width() + 5;
            }
            break;
        }
        case hsdmRightAlign: {
            // Right end whatever the caption's alignment; the text stops 5 pixels short of the
            // box.
            TRect box = ArrowBox(text);
            box = Shifted(box, text.Width() - box.Width() - 5);
            DrawHeaderSortGlyphs(index, box);
            text.Right = box.Left - 5;
            break;
        }
        case hsdmNone:
            break;
        }
    }
    drawText(text);
}

void TUiCustomListView::DrawHeaderSortGlyphs(int index, const TRect& box) {
    // Skipped when twice the box width reaches the column width, e.g. a 10-wide box in a 20-pixel
    // column.
    if (2 * box.Width() >= Column(index)->Width()) return;
    if (sortDirection_ == sdDescending)
        DrawDownArrow(headerCanvas_, box, clNone, clBtnShadow);
    else
        DrawUpArrow(headerCanvas_, box, clNone, clBtnShadow);
}

// The header notifies in the character form the system list view asks of it, which this view
// does not choose: both forms are taken.
void TUiCustomListView::HandleHeaderNotify(TMessage& message) {
    // An item click invalidates the whole header before the base handles it.
    const UINT code = message.NMHdr()->code;
    if (code == HDN_ITEMCLICKW || code == HDN_ITEMCLICKA) InvalidateHeader();
    // The base handles the notification first. Tracking and item changes then get their formats
    // back and repaint the frame. The end of a track and a divider double-click refit the last
    // column.
    TUiFramedControl<TCustomListView>::Dispatch(message);
    switch (code) {
    case HDN_BEGINTRACKA:
    case HDN_BEGINTRACKW:
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
        SetHeaderODStyle();
        if (FrameVisible()) Invalidate();
        return;
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
        SetHeaderODStyle();
        if (FrameVisible()) Invalidate();
        return ResizeLastColumn();
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW:
        return ResizeLastColumn();
    default:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Sorting, drawing, label editing

void TUiCustomListView::ColClick(TListColumn* column) {
    // Clicking the column last sorted ascending sorts it descending and clears the record; any
    // other click sorts ascending. Example: clicks on column 2 go ascending, descending,
    // ascending. The base ColClick runs in every case.
    if (alphaSortAll_) {
        const int index = column->Index();
        if (index == lastAscendingColumn_) {
            SetHeaderSortColumn(index);
            SetHeaderSortDirection(sdDescending);
            CustomSort([index](TListItem* a, TListItem* b) {
                return UiCustomSortDescendingProc(a, b, index);
            });
            lastAscendingColumn_ = -1;
        } else {
            SetHeaderSortColumn(index);
            SetHeaderSortDirection(sdAscending);
            CustomSort(
                [index](TListItem* a, TListItem* b) { return UiCustomSortProc(a, b, index); });
            lastAscendingColumn_ = index;
        }
    }
    TUiFramedControl<TCustomListView>::ColClick(column);
}

void TUiCustomListView::SortByColumn(int index, bool descending) {
    // Descending pretends the column was last sorted ascending, so ColClick turns it round. Only
    // alphaSortAll_ makes this sort.
    lastAscendingColumn_ = descending ? index : -1;
    ColClick(Column(index));
}

bool TUiCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) {
    // At run time a disabled list asks for item pre-paint, so CustomDrawItem gets to set the
    // disabled colour.
    if (target == dtItem && stage == cdPrePaint && !Enabled() && !InState(csDesigning))
        return true;
    return TUiFramedControl<TCustomListView>::IsCustomDrawn(target, stage);
}

bool TUiCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state,
                                       TCustomDrawStage stage) {
    // The brush is set before the base call, which draws with this canvas.
    if (!Enabled() && !InState(csDesigning)) Canvas()->Brush()->SetColor(DisabledColor());
    return TUiFramedControl<TCustomListView>::CustomDrawItem(item, state, stage);
}

bool TUiCustomListView::EditItemCaption(TListItem* item) {
    if (!item) return false;
    // Cleared after, unless OnEditing freed the list view.
    TLifeline::TFlagGuard byCode(Lifeline(), editingByCode_);
    return item->EditCaption();
}

bool TUiCustomListView::EditSelectedCaption() { return EditItemCaption(Selected()); }

bool TUiCustomListView::RefusesLabelEdit() {
    // When refused, the begin-edit handler still allows the edit if the cursor is on the item's
    // label.
    return !editingByCode_ && RowSelect() && ViewStyle() == vsReport && !editOnRowClick_;
}

// ---------------------------------------------------------------------------------------------
// Check boxes

bool TUiCustomListView::CanCheckStateChange(TListItem* item, bool toBeChecked) {
    return AskAllowed(OnCheckStateChanging, this, item, toBeChecked);
}

void TUiCustomListView::CheckStateChange(TListItem* item) {
    if (OnCheckStateChange) OnCheckStateChange(this, item);
}

// A check change is a state-image change between the checked and the unchecked box, whatever
// else (selection, focus) changes with it. The whole new state compared with the two boxes would
// report a check change for an unchecked item merely deselected, and none for a check that comes
// with a selection.
void TUiCustomListView::HandleCheckChange(TMessage& message, bool changed) {
    // Check boxes use state image 1 for unchecked and 2 for checked. Moves to or from any other
    // image, such as none, are ignored. Example: unchecked and selected to checked counts as a
    // check change.
    const auto* info = reinterpret_cast<const NMLISTVIEW*>(message.LParam);
    if (!Checkboxes() || !(info->uChanged & LVIF_STATE) || info->iItem < 0) return;
    const UINT newImage = info->uNewState & LVIS_STATEIMAGEMASK;
    const UINT oldImage = info->uOldState & LVIS_STATEIMAGEMASK;
    const UINT checked = INDEXTOSTATEIMAGEMASK(2), unchecked = INDEXTOSTATEIMAGEMASK(1);
    if ((newImage != checked && newImage != unchecked) ||
        (oldImage != checked && oldImage != unchecked) || newImage == oldImage)
        return;
    TListItem* item = ItemOfIndex(info->iItem);
    if (!item) return;
    // While changing, a refusal sets Result to TRUE, and the list view keeps the old state.
    if (changed)
        CheckStateChange(item);
    else if (!CanCheckStateChange(item, newImage == checked))
        message.Result = TRUE;
}

void TUiCustomListView::HandleReflectedNotify(TMessage& message) {
    using Base = TUiFramedControl<TCustomListView>;
    switch (message.NMHdr()->code) {
    // The check question is asked only if the base has not already refused the change.
    case LVN_ITEMCHANGING:
        Base::Dispatch(message);
        if (message.Result == 0) HandleCheckChange(message, false);
        return;
    case LVN_ITEMCHANGED:
        Base::Dispatch(message);
        return HandleCheckChange(message, true);
    case LVN_BEGINLABELEDITA: {
        // A refused edit still goes ahead when the cursor is inside the item's label. A missing
        // item gives an empty rectangle and is refused. Result TRUE cancels the edit.
        if (RefusesLabelEdit()) {
            const int index = reinterpret_cast<const NMLVDISPINFOA*>(message.LParam)->item.iItem;
            TListItem* item = ItemOfIndex(index);
            const TPoint cursor = ScreenToClient(Mouse->CursorPos());
            const TRect label = item ? item->DisplayRect(drLabel) : TRect();
            if (cursor.X < label.Left || cursor.X >= label.Right || cursor.Y < label.Top ||
                cursor.Y >= label.Bottom) {
                message.Result = TRUE;
                return;
            }
        }
        return Base::Dispatch(message);
    }
    case NM_RCLICK:
        // The menu's command may free the list view.
        if (Survives([this] { RightClick(); })) Base::Dispatch(message);
        return;
    default:
        return Base::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Context menu

void TUiCustomListView::ItemContextMenu(TListItem* item, TPoint& pos, TPopupMenu*& menu) {
    if (OnItemContextMenu) OnItemContextMenu(this, item, pos, menu);
}

// The menu's popup component is this list, so its handlers can reach it.
void TUiCustomListView::ShowMenu(TPopupMenu* menu, TPoint clientPos) {
    const TPoint screen = ClientToScreen(clientPos);
    SendCancelMode(this);
    menu->SetPopupComponent(this);
    menu->Popup(screen.X, screen.Y);
}

// OnItemContextMenu may change the position or the menu, both passed by reference. menuShown_ goes
// up even when it leaves no menu, so WM_CONTEXTMENU shows nothing more.
void TUiCustomListView::DoItemContextMenu(TPoint pos) {
    TPopupMenu* menu = PopupMenu();
    if (!Survives([&] { ItemContextMenu(ItemFocused(), pos, menu); })) return;
    menuShown_ = true;
    if (menu) ShowMenu(menu, pos);
}

// A right click on an item shows the item menu at the cursor. Otherwise, with no focused item, the
// default menu shows if it auto-pops. A focused selected item gets the menu at its icon's centre.
// No selection gives the default menu at pos. Otherwise the first selected item's icon is used.
void TUiCustomListView::DoPreItemContextMenu(TPoint pos) {
    TListItem* focused = ItemFocused();
    if (!focused || rightClickOnItem_) {
        if (rightClickOnItem_) {
            DoItemContextMenu(pos);
        } else if (PopupMenu() && PopupMenu()->AutoPopup()) {
            // The flag goes up before the menu shows rather than after: a command of the menu
            // may free the list view, and then nothing is left to write. Nothing reads the flag
            // while the menu tracks; the context-menu and right-button-up messages that read it
            // come after.
            menuShown_ = true;
            ShowMenu(PopupMenu(), pos);
        }
    } else if (focused->Selected()) {
        DoItemContextMenu(CentreOf(focused->DisplayRect(drIcon)));
    } else if (SelCount() == 0) {
        if (PopupMenu()) ShowMenu(PopupMenu(), pos);
    } else {
        DoItemContextMenu(CentreOf(Selected()->DisplayRect(drIcon)));
    }
}

void TUiCustomListView::RightClick() {
    // Reached from NM_RCLICK. The guard records whether the cursor is over an item.
    const TPoint pos = ScreenToClient(Mouse->CursorPos());
    // Cleared on every path, unless the menu's command freed the list view.
    TLifeline::TFlagGuard onItem(Lifeline(), rightClickOnItem_, GetItemAt(pos.X, pos.Y) != nullptr);
    DoPreItemContextMenu(pos);
}

void TUiCustomListView::ContextMenuMessage(TMessage& message) {
    // Nothing here at design time, after a right click already showed a menu, or without a
    // selection and a focused item.
    if (InState(csDesigning) || menuShown_ || SelCount() == 0 || !ItemFocused()) return;
    const int x = static_cast<short>(LOWORD(message.LParam));
    const int y = static_cast<short>(HIWORD(message.LParam));
    // (-1, -1) is the keyboard form of the message. Other positions come in screen coordinates.
    if (x == -1 && y == -1)
        DoPreItemContextMenu(TPoint(0, 0));
    else
        DoItemContextMenu(ScreenToClient(TPoint(x, y)));
}

// menuShown_ is cleared on each right-button release. After a shown menu, the popup is detached
// while the base handles the release so it is not shown a second time. It is reattached unless the
// view has been freed.
void TUiCustomListView::RightButtonUp(TMessage& message) {
    using Base = TUiFramedControl<TCustomListView>;
    TPopupMenu* menu = PopupMenu();
    const bool detach = menuShown_ && menu;
    menuShown_ = false;
    if (!detach) return Base::Dispatch(message);
    SetPopupMenu(nullptr);
    const TLifeline::TWatch watch = Watch();
    try {
        Base::Dispatch(message);
    } catch (...) {
        if (!watch.Ended()) SetPopupMenu(menu);
        throw;
    }
    if (!watch.Ended()) SetPopupMenu(menu);
}

void TUiCustomListView::KeyDown(uint16_t& key, TShiftState shift) {
    // The menu key alone, or Shift+F10, is consumed and takes the keyboard path, since
    // rightClickOnItem_ is down.
    if ((key == VK_APPS && shift.empty()) || (key == VK_F10 && shift == TShiftState{ssShift})) {
        key = 0;
        return DoPreItemContextMenu(TPoint(0, 0));
    }
    TUiFramedControl<TCustomListView>::KeyDown(key, shift);
}

// ---------------------------------------------------------------------------------------------
// Mouse and messages

void TUiCustomListView::MouseMove(TShiftState shift, int x, int y) {
    // A mouse move over the list means none over the header, so the hot item is cleared and the
    // header repaints without erasing.
    if (ThemesActive() && ViewStyle() == vsReport && hotHeaderItem_ != -1) {
        hotHeaderItem_ = -1;
        InvalidateHeader(false);
    }
    TUiFramedControl<TCustomListView>::MouseMove(shift, x, y);
}

void TUiCustomListView::ScrollByWheel(int direction) {
    // The system's page setting, which as a count of lines would wrap round and scroll the other
    // way, scrolls the client height.
    if (Mouse->IsWheelPageScroll()) return Scroll(0, direction * ClientHeight());
    // Example: 3 wheel lines in report view scroll 48 pixels; in icon view, 96.
    const int step = ViewStyle() == vsIcon ? 32 : 16;
    Scroll(0, direction * static_cast<int>(Mouse->WheelScrollLines()) * step);
}

bool TUiCustomListView::DoMouseWheelDown(TShiftState, TPoint) {
    // Returning true marks the wheel message as handled.
    ScrollByWheel(1);
    return true;
}

bool TUiCustomListView::DoMouseWheelUp(TShiftState, TPoint) {
    ScrollByWheel(-1);
    return true;
}

void TUiCustomListView::Dispatch(TMessage& message) {
    using Base = TUiFramedControl<TCustomListView>;
    switch (message.Msg) {
    case CN_NOTIFY:
        return HandleReflectedNotify(message);
    case WM_NOTIFY:
        // Header notifications are recognised by their sender.
        if (header_ && message.NMHdr()->hwndFrom == header_) return HandleHeaderNotify(message);
        return Base::Dispatch(message);
    case WM_DRAWITEM:
        if (header_ &&
            reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam)->hwndItem == header_)
            return DrawHeaderItem(message);
        return Base::Dispatch(message);
    case WM_PARENTNOTIFY:
        Base::Dispatch(message);
        // A created child whose ID is 0 is subclassed as the header if none is yet. Each parent
        // notification then applies the formats again.
        if (LOWORD(message.WParam) == WM_CREATE && !header_)
            SubclassHeader(GetDlgItem(WindowHandle(), 0));
        return SetHeaderODStyle();
    case AM_INITSTAGE2:
        return SetHeaderODStyle();
    case WM_CONTEXTMENU:
        return ContextMenuMessage(message);
    case WM_RBUTTONUP:
        return RightButtonUp(message);
    default:
        Base::Dispatch(message);
    }
}
