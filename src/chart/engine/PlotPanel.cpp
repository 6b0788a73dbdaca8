/*
 * Hosts a chart inside a panel control: it works out the chart rectangle from the frame and
 * margins, draws through an internal 3-D canvas bound to the control's own canvas, and forwards
 * mouse and chart events to registered listeners. Paint either lets the internal canvas repaint or
 * calls Draw, which sizes ChartRect, calls InternalDraw and shows the image on the target. Bitmap,
 * metafile, clipboard and printer output all go through NonBufferDraw, with buffering off and, for
 * metafiles and printing, Metafiling on. Printing also sets a device mapping, IsPrinting and
 * PrintDashScale, and guards restore each of them on every exit. Listener lists and listeners keep
 * references to each other, so freeing either side unlinks both.
 */
#include "PlotPanel.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "PlotHandlers.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "cl_clipboard.h"
#include "cl_filer.h"
#include "cl_forms.h"

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* owner) : TCustomPanel(owner) {
    // The panel's control style is built without csSetCaption.
    ControlStyle.erase(csSetCaption);
}

// A list holds its listeners as references that keep them alive until removed; a C++ listener
// is freed by its owner whatever lists hold it. So each listener knows the lists holding it and
// leaves them when freed: no panel calls a freed listener, during a broadcast neither.
IPlotEventListener::~IPlotEventListener() {
    while (!heldBy_.empty()) heldBy_.back()->Remove(this);
}

// Each Remove also takes this list out of the listener's heldBy_, so no surviving listener keeps a
// pointer to the freed list.
TPlotEventListeners::~TPlotEventListeners() {
    while (!items_.empty()) Remove(items_.back());
}

int TPlotEventListeners::Add(IPlotEventListener* listener) {
    // A listener added twice keeps its first place: its index comes back and no second
    // back-reference is recorded.
    for (int i = 0; i < Count(); ++i)
        if (items_[i] == listener) return i;
    // The entry and the back-reference are added together, which Remove relies on when it erases
    // this list from heldBy_.
    items_.push_back(listener);
    listener->heldBy_.push_back(this);
    return Count() - 1;
}

// Returns the index the listener had, or -1 when it is not in the list; the list stays in the same
// order after the erase.
int TPlotEventListeners::Remove(IPlotEventListener* listener) {
    const auto found = std::find(items_.begin(), items_.end(), listener);
    if (found == items_.end()) return -1;
    const int index = static_cast<int>(found - items_.begin());
    items_.erase(found);
    std::vector<TPlotEventListeners*>& lists = listener->heldBy_;
    // The list is always present here, because Add recorded it in heldBy_ when it put the listener
    // in items_.
    lists.erase(std::find(lists.begin(), lists.end(), this));
    return index;
}

void TZoomPanning::Activate(int x, int y) {
    // Both corners start at the press point, so the drag rectangle is empty until X1 and Y1 move.
    X0 = X1 = x;
    Y0 = Y1 = y;
    Active = true;
}

// Orders the corners after a drag in any direction: a drag from (50,40) to (10,60) gives X0=10,
// X1=50, Y0=40, Y1=60.
void TZoomPanning::Check() {
    if (X0 > X1) std::swap(X0, X1);
    if (Y0 > Y1) std::swap(Y0, Y1);
}

// Draws one bevel and narrows rect inside it for the next ring. Raised uses highlight at top-left
// and shadow at bottom-right, lowered the reverse, and any other cut uses highlight on both sides.
void DrawBevel(TPlotCanvas* canvas, TBevelCut bevel, TRect& rect, int width, int round) {
    if (bevel == bvNone) return;
    const TColor colors[2] = {clBtnHighlight, clBtnShadow};
    const bool lowered = bevel == bvLowered;
    // A rounded panel gets a single-coloured round rectangle and is then narrowed by width on
    // every side.
    if (round > 0) {
        canvas->Pen()->SetColor(colors[lowered ? 1 : 0]);
        canvas->RoundRect(rect, round, round);
        rect = {rect.Left + width, rect.Top + width, rect.Right - width, rect.Bottom - width};
        return;
    }
    canvas->Frame3D(rect, colors[lowered ? 1 : 0], colors[bevel == bvRaised ? 1 : 0], width);
}

// ---------------------------------------------------------------------------------------------
// TCustomPlotPanel

TCustomPlotPanel::TCustomPlotPanel(TComponent* owner) : TCustomPanelNoCaption(owner) {
    // The border pen and the shadow both report their changes through this event, which repaints
    // the panel.
    const TNotifyEvent changed = [this](TObject* sender) { CanvasChanged(sender); };
    border_ = new TChartHiddenPen(changed);
    border_->SetEndStyle(esFlat);
    border_->DefaultEndStyle = esFlat;
    shadow_ = new TPlotShadow(changed);
    view3DOptions_ = new TView3DOptions(this);
    Panning = new TZoomPanning;
    // ControlCanvas is the control's own canvas; the internal canvas draws onto it, and Draw binds
    // it back to it after every drawing.
    ControlCanvas = Canvas();
    InternalCanvas = new TPlotCanvas3D;
    InternalCanvas->SetCanvas(ControlCanvas);
    // The cursor is saved so that a mouse leave can restore it after panning or hover cursors.
    SavedCursor = Cursor();
    if (PlotEraseBack) PlotEraseBack = !InState(csDesigning);
    PlotRegisterHandCursor();
    // Gives the panel a default size of 400 x 250 and keeps its position.
    SetBounds(Left(), Top(), 400, 250);
}

TCustomPlotPanel::~TCustomPlotPanel() = default;

void TCustomPlotPanel::BeforeDestruction() {
    TCustomPanelNoCaption::BeforeDestruction();
    // FreeAndNil leaves each pointer null. Paint and Invalidate test InternalCanvas for null, so
    // calls that arrive later in destruction find nothing to draw.
    FreeAndNil(InternalCanvas);
    FreeAndNil(border_);
    FreeAndNil(shadow_);
    FreeAndNil(view3DOptions_);
    FreeAndNil(Panning);
}

void TCustomPlotPanel::CanvasChanged(TObject*) { Invalidate(); }

void TCustomPlotPanel::Invalidate() {
    // While RepaintEnabled is off, neither the internal canvas nor the control is invalidated.
    if (!RepaintEnabled) return;
    if (InternalCanvas) InternalCanvas->Invalidate();
    TCustomPanelNoCaption::Invalidate();
}

// The four margins are a fixed array: an index outside it is refused, not read or written.
int TCustomPlotPanel::GetMargin(int index) const {
    CheckListIndex(index, 4);
    return margins_[index];
}

void TCustomPlotPanel::SetMargin(int index, int value) {
    CheckListIndex(index, 4);
    // Through SetIntegerProperty the panel repaints only when the margin actually changes.
    SetIntegerProperty(margins_[index], value);
}

TRect TCustomPlotPanel::GetRectangle() {
    // Without a parent the rectangle is the panel's own width and height from 0,0; otherwise it is
    // the client rectangle.
    if (!Parent()) return {0, 0, Width(), Height()};
    return GetClientRect();
}

void TCustomPlotPanel::Draw() { Draw(ControlCanvas, GetRectangle()); }

// Adds the border width, one BevelWidth for each bevel that is present, and the border pen's width
// when it is visible. For example, BorderWidth 0, a raised outer bevel of 1, no inner bevel and a
// visible pen of width 2 give 3.
int TCustomPlotPanel::FrameWidth() {
    int frame = BorderWidth();
    if (BevelInner() != bvNone) frame += BevelWidth();
    if (BevelOuter() != bvNone) frame += BevelWidth();
    if (border_->Visible()) frame += border_->Width();
    return frame;
}

void TCustomPlotPanel::Draw(TCanvas* canvas, const TRect& rect) {
    // Whatever the body of the chart does, the panel's repaint switch and the chart canvas's
    // binding to the control come back.
    struct Restore {
        TCustomPlotPanel* panel;
        bool repaintEnabled;
        bool shown = false;
        ~Restore() {
            panel->RepaintEnabled = repaintEnabled;
            if (!shown) panel->InternalCanvas->SetCanvas(panel->ControlCanvas);
        }
    } restore{this, RepaintEnabled};
    // The drawing bounds come from the canvas's window set-up for the target rectangle, not from
    // the rectangle as passed in.
    DrawBounds = InternalCanvas->InitWindow(canvas, view3DOptions_, Color(), view3D_, rect);
    const int w = DrawBounds.Width(), h = DrawBounds.Height();
    const int frame = FrameWidth();
    // A large margin times the size, or added to the edges, would overflow: the margin is
    // worked out in 64 bits and kept within an eighth of the integer range, far beyond any
    // drawing, so the edges and the widths taken from them stay whole.
    auto margin = [this](int index, int size) {
        const long long m = margins_[index];
        // In percent units a margin is a share of the panel's side: the default top margin 4 on a
        // height of 250 gives 10 pixels.
        const long long pixels = marginUnits_ == muPixels ? m : m * size / 100;
        return static_cast<int>(std::clamp<long long>(pixels, -(INT_MAX / 8), INT_MAX / 8));
    };
    // With bounds 0,0,400,250, a frame of 1 and margins 3,4,3,4 percent, ChartRect is
    // 13,11,387,239.
    ChartRect = {DrawBounds.Left + frame + margin(0, w), DrawBounds.Top + frame + margin(1, h),
                 DrawBounds.Right - frame - margin(2, w), DrawBounds.Bottom - frame - margin(3, h)};
    // ChartRect must be corrected before InternalDraw reads its width, height and centre.
    ReCalcWidthHeight();
    InternalDraw(DrawBounds);
    InternalCanvas->ShowImage(canvas, ControlCanvas, rect);
    // Once ShowImage has run, the canvas binding is left as ShowImage set it; only an exit before
    // this point rebinds it to the control canvas.
    restore.shown = true;
}

void TCustomPlotPanel::ReCalcWidthHeight() {
    TRect& r = ChartRect;
    // The chart rectangle never starts left of or above the drawing bounds.
    if (r.Left < DrawBounds.Left) r.Left = DrawBounds.Left;
    if (r.Top < DrawBounds.Top) r.Top = DrawBounds.Top;
    // A reversed side is made one pixel wide, while a zero-width side is given the panel's full
    // width: Left 200 = Right 200 on a 400-wide panel gives Right 600.
    if (r.Right < r.Left)
        r.Right = r.Left + 1;
    else if (r.Right == r.Left)
        r.Right = r.Left + Width();
    if (r.Bottom < r.Top)
        r.Bottom = r.Top + 1;
    else if (r.Bottom == r.Top)
        r.Bottom = r.Top + Height();
    ChartRectWidth = r.Right - r.Left;
    ChartRectHeight = r.Bottom - r.Top;
    RectCenter(r, ChartRectCenterX, ChartRectCenterY);
}

void TCustomPlotPanel::Paint() {
    // Nothing is painted while printing or once the internal canvas has been freed.
    if (IsPrinting || !InternalCanvas) return;
    // The chart is drawn again only when ReDrawBitmap returns false.
    if (!InternalCanvas->ReDrawBitmap()) Draw();
}

// Draws the rings from the outside in: the border pen, the outer bevel, the BorderWidth ring, then
// the inner bevel, each narrowing r for the next.
void TCustomPlotPanel::DrawPanelBevels(TRect r) {
    TPlotCanvas3D* canvas = InternalCanvas;
    canvas->Brush()->SetStyle(bsClear);
    if (border_->Visible()) {
        canvas->AssignVisiblePen(border_);
        int w;
        if (border_->SmallDots()) {
            w = 1;
        } else {
            // The pen is drawn inset by about half its width, so it stays inside r. With width 4,
            // w=3, Left and Top move by 2, half becomes 0 because an odd half is lowered by one,
            // and after the rectangle r shrinks by 1. With width 6, Left and Top move by 3, Right
            // and Bottom by 2, and r then shrinks by 3.
            w = border_->Width() - 1;
            if (w > 0) {
                r.Left += w / 2 + w % 2;
                r.Top += w / 2 + w % 2;
                int half = w / 2;
                if (half % 2 != 0) --half;
                r.Right -= half;
                r.Bottom -= half;
                w = half;
            }
        }
        if (borderRound_ > 0) {
            // The rounded path takes one pixel off the right and bottom before drawing, and unlike
            // the square path it does not widen w afterwards.
            --r.Right;
            --r.Bottom;
            canvas->RoundRect(r, borderRound_, borderRound_);
        } else {
            canvas->Rectangle(r);
            if (!border_->SmallDots()) ++w;
        }
        r = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    }
    // When printing without PrintPlotPanel, only the border pen is drawn and the bevels are left
    // out.
    if (IsPrinting && !PrintPlotPanel) return;
    // The pen is reset so that the bevels are always solid and one pixel wide, whatever pen the
    // border left on the canvas.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetMode(pmCopy);
    DrawBevel(canvas, BevelOuter(), r, BevelWidth(), borderRound_);
    // The BorderWidth ring is drawn in the panel's colour on both sides, between the two bevels.
    if (BorderWidth() > 0) canvas->Frame3D(r, Color(), Color(), BorderWidth());
    DrawBevel(canvas, BevelInner(), r, BevelWidth(), borderRound_);
}

void TCustomPlotPanel::SetBrushCanvas(TColor color, TChartBrush* brush, TColor backColor) {
    // A hatched brush in the same colour as the background would be invisible, so it is drawn
    // black instead, or white when the background is black: a white bsCross brush on white becomes
    // black.
    if (brush->Style() != bsSolid && color == backColor)
        color = backColor == clBlack ? clWhite : clBlack;
    InternalCanvas->AssignBrushColor(brush, color, backColor);
}

// Printing into a canvas also metafiles; then both switches must allow the clip.
bool TCustomPlotPanel::CanClip() {
    // A canvas with full rotation is never clipped, whatever the two switches say.
    if (InternalCanvas->GetSupportsFullRotation()) return false;
    if (IsPrinting && !PlotClipWhenPrinting) return false;
    if (InternalCanvas->Metafiling && !PlotClipWhenMetafiling) return false;
    return true;
}

bool TCustomPlotPanel::IsScreenHighColor() {
    // A canvas with full rotation always counts as high colour; otherwise the device needs at
    // least 15 bits per pixel across its planes, so 16 bits on one plane qualifies and 8 bits does
    // not.
    if (InternalCanvas->GetSupportsFullRotation()) return true;
    HDC dc = InternalCanvas->GetHandle();
    return GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) >= 15;
}

// The mouse position in the panel's client coordinates.
TPoint TCustomPlotPanel::GetCursorPos() { return ScreenToClient(Mouse->CursorPos()); }

// ---------------------------------------------------------------------------------------------
// Setters

void TCustomPlotPanel::SetStringProperty(AnsiString& field, const AnsiString& value) {
    // Each of these setters repaints only when StoreChanged reports that the stored value changed.
    if (StoreChanged(field, value)) Invalidate();
}

void TCustomPlotPanel::SetDoubleProperty(double& field, double value) {
    if (StoreChanged(field, value)) Invalidate();
}

void TCustomPlotPanel::SetColorProperty(TColor& field, TColor value) {
    if (StoreChanged(field, value)) Invalidate();
}

void TCustomPlotPanel::SetBooleanProperty(bool& field, bool value) {
    if (StoreChanged(field, value)) Invalidate();
}

void TCustomPlotPanel::SetIntegerProperty(int& field, int value) {
    if (StoreChanged(field, value)) Invalidate();
}

void TCustomPlotPanel::SetMarginUnits(TPlotUnits value) {
    if (StoreChanged(marginUnits_, value)) Invalidate();
}

void TCustomPlotPanel::SetView3D(bool value) {
    // Only a real change repaints and sends the view-3D event, so listeners hear of each switch
    // once.
    if (!StoreChanged(view3D_, value)) return;
    Invalidate();
    TPlotView3DEvent event;
    BroadcastPlotEvent(&event);
}

void TCustomPlotPanel::SetBorderRound(int value) {
    // While the panel is loading, the window region is left for Loaded to apply.
    if (StoreChanged(borderRound_, value) && !InState(csLoading)) SetControlRounded();
}

void TCustomPlotPanel::SetControlRounded() {
    // settingRegion_ stops a call made while the region is being set from setting it again;
    // without a parent no region is set.
    if (settingRegion_ || !Parent()) return;
    settingRegion_ = true;
    // A radius of 0 passes a null region to SetWindowRgn, which removes any rounding; the region
    // is always sized to the current Width and Height.
    HRGN region = borderRound_ > 0
                      ? CreateRoundRectRgn(0, 0, Width(), Height(), borderRound_, borderRound_)
                      : nullptr;
    SetWindowRgn(Handle(), region, TRUE);
    settingRegion_ = false;
}

void TCustomPlotPanel::SetInternalCanvas(TPlotCanvas3D* canvas) {
    // A null canvas is ignored. A canvas that is accepted is bound to the control canvas and is
    // freed by the panel when it is later replaced.
    if (!canvas) return;
    canvas->SetCanvas(ControlCanvas);
    // The canvas already installed is kept: replacing it by itself would free the canvas the
    // panel goes on drawing with.
    if (InternalCanvas && InternalCanvas != canvas) {
        const bool repaint = RepaintEnabled;
        // Repainting is off while the new canvas takes the old canvas's settings, so copying them
        // causes no redraw.
        RepaintEnabled = false;
        canvas->Assign(InternalCanvas);
        RepaintEnabled = repaint;
        TObject::Free(InternalCanvas);
    }
    InternalCanvas = canvas;
    if (RepaintEnabled) Invalidate();
}

void TCustomPlotPanel::Loaded() {
    TCustomPanelNoCaption::Loaded();
    // The cursor is saved again once the streamed value is in place, so a mouse leave restores the
    // streamed cursor.
    SavedCursor = Cursor();
    // Applies the rounding that SetBorderRound put off during loading.
    if (borderRound_ > 0) SetControlRounded();
}

void TCustomPlotPanel::Resize() {
    TCustomPanelNoCaption::Resize();
    // The region is built from Width and Height, so each resize rebuilds it.
    if (!InState(csLoading) && borderRound_ > 0) SetControlRounded();
}

void TCustomPlotPanel::CreateParams(TCreateParams& params) {
    TCustomPanelNoCaption::CreateParams(params);
    // A panel whose colour is clNone gets a transparent window style.
    if (Color() == clNone) params.ExStyle |= WS_EX_TRANSPARENT;
    if (InternalCanvas) InternalCanvas->View3DOptions = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Events

TPlotEvent* TCustomPlotPanel::BroadcastPlotEvent(TPlotEvent* event) {
    // No event is sent while the panel is being destroyed; the event comes back unchanged.
    if (InState(csDestroying)) return event;
    event->Sender = this;
    // For mouse events, the first listener that sets MouseHandled stops the broadcast; other
    // events reach every listener.
    const bool mouse = dynamic_cast<TPlotMouseEvent*>(event) != nullptr;
    // A listener may free the panel: the broadcast ends there.
    for (int i = 0; i < listeners_.Count(); ++i) {
        if (!Survives([&] { listeners_.Get(i)->HandlePlotEvent(event); })) break;
        if (mouse && MouseHandled) break;
    }
    return event;
}

void TCustomPlotPanel::BroadcastMouseEvent(TPlotMouseEventKind kind, TMouseButton button,
                                           TShiftState shift, int x, int y) {
    // With no listeners, no event is built.
    if (listeners_.Count() == 0) return;
    TPlotMouseEvent event;
    event.Event = kind;
    event.Button = button;
    event.Shift = shift;
    event.X = x;
    event.Y = y;
    BroadcastPlotEvent(&event);
}

void TCustomPlotPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The flag is cleared before each press, move and double-click, but MouseUp leaves it as the
    // listeners of the press set it.
    MouseHandled = false;
    // OnMouseDown may free the panel: nothing is left to tell then.
    if (!Survives([&] { TCustomPanelNoCaption::MouseDown(button, shift, x, y); })) return;
    BroadcastMouseEvent(meDown, button, shift, x, y);
}

void TCustomPlotPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomPanelNoCaption::MouseUp(button, shift, x, y); })) return;
    BroadcastMouseEvent(meUp, button, shift, x, y);
}

void TCustomPlotPanel::MouseMove(TShiftState shift, int x, int y) {
    MouseHandled = false;
    if (!Survives([&] { TCustomPanelNoCaption::MouseMove(shift, x, y); })) return;
    // At design time moves are not sent to listeners.
    if (!InState(csDesigning)) BroadcastMouseEvent(meMove, mbLeft, shift, x, y);
}

void TCustomPlotPanel::DblClick() {
    MouseHandled = false;
    // OnDblClick may free the panel: nothing of it is read afterwards.
    if (!Survives([this] { TCustomPanelNoCaption::DblClick(); })) return;
    // When the inherited double-click left MouseHandled set, Abort ends the rest of the
    // double-click's handling with a silent exception.
    if (MouseHandled) Abort();
}

void TCustomPlotPanel::Dispatch(TMessage& message) {
    switch (message.Msg) {
        case CM_MOUSELEAVE:
            // Leaving the panel restores the saved cursor and ends any panning drag.
            SetCursor(SavedCursor);
            Panning->Active = false;
            TCustomPanelNoCaption::Dispatch(message);
            return;
        case WM_GETDLGCODE:
            TCustomPanelNoCaption::Dispatch(message);
            // Arrow keys are asked for, so they reach the panel instead of moving focus.
            message.Result |= DLGC_WANTARROWS;
            return;
        case WM_ERASEBKGND:
            // The message always reports the background as erased, and only lets the inherited
            // code erase it when PlotEraseBack is on.
            if (PlotEraseBack) TCustomPanelNoCaption::Dispatch(message);
            message.Result = 1;
            return;
        case CM_SYSCOLORCHANGE:
            TCustomPanelNoCaption::Dispatch(message);
            // A system colour change repaints the chart, since the bevels use system colours.
            Invalidate();
            return;
        default:
            TCustomPanelNoCaption::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// Export

void TCustomPlotPanel::NonBufferDraw(TCanvas* canvas, const TRect& rect) {
    struct Restore {
        TPlotCanvas3D* canvas;
        bool buffered;
        ~Restore() { canvas->SetUseBuffer(buffered); }
    } restore{InternalCanvas, InternalCanvas->GetUseBuffer()};
    InternalCanvas->SetUseBuffer(false);
    Draw(canvas, rect);
}

// Metafiling makes CanClip consult PlotClipWhenMetafiling; it is reset to false, not to its
// earlier value, on every exit.
void TCustomPlotPanel::DrawToMetaCanvas(TCanvas* canvas, const TRect& rect) {
    struct Restore {
        TPlotCanvas3D* canvas;
        ~Restore() { canvas->Metafiling = false; }
    } restore{InternalCanvas};
    InternalCanvas->Metafiling = true;
    NonBufferDraw(canvas, rect);
}

// The caller owns the returned bitmap, and TOwnedPtr frees it if drawing throws. A canvas with
// full rotation forces 24-bit pixels.
TBitmap* TCustomPlotPanel::PlotCreateBitmap(TColor color, const TRect& rect, TPixelFormat format) {
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(InternalCanvas->GetSupportsFullRotation() ? pf24bit : format);
    bitmap->SetSize(rect.Width(), rect.Height());
    // Only a non-white colour is painted first, as a backdrop for the chart.
    if (color != clWhite) {
        bitmap->Canvas()->Brush()->SetColor(color);
        bitmap->Canvas()->FillRect(rect);
    }
    NonBufferDraw(bitmap->Canvas(), rect);
    return bitmap.release();
}

void TCustomPlotPanel::SaveToBitmapFile(const AnsiString& fileName) {
    SaveToBitmapFile(fileName, GetRectangle());
}

void TCustomPlotPanel::SaveToBitmapFile(const AnsiString& fileName, const TRect& rect) {
    TOwnedPtr<TBitmap> bitmap(PlotCreateBitmap(clWhite, rect));
    bitmap->SaveToFile(fileName);
}

void TCustomPlotPanel::CopyToClipboardBitmap() { CopyToClipboardBitmap(GetRectangle()); }

void TCustomPlotPanel::CopyToClipboardBitmap(const TRect& rect) {
    TOwnedPtr<TBitmap> bitmap(PlotCreateBitmap(clWhite, rect));
    Clipboard()->Assign(bitmap.get());
}

// The caller owns the returned metafile, which is at least 1 x 1.
TMetafile* TCustomPlotPanel::PlotCreateMetafile(bool enhanced, const TRect& rect) {
    TOwnedPtr<TMetafile> metafile(new TMetafile);
    metafile->SetEnhanced(enhanced);
    metafile->SetWidth(Max(1, rect.Width()));
    metafile->SetHeight(Max(1, rect.Height()));
    {
        TOwnedPtr<TMetafileCanvas> canvas(new TMetafileCanvas(metafile.get(), nullptr));
        DrawToMetaCanvas(canvas.get(), rect);
    }
    return metafile.release();
}

void TCustomPlotPanel::SaveToMetafile(const AnsiString& fileName) {
    SaveToMetafileRect(false, fileName, GetRectangle());
}

void TCustomPlotPanel::SaveToMetafileEnh(const AnsiString& fileName) {
    SaveToMetafileRect(true, fileName, GetRectangle());
}

void TCustomPlotPanel::SaveToMetafileRect(bool enhanced, const AnsiString& fileName,
                                          const TRect& rect) {
    TOwnedPtr<TMetafile> metafile(PlotCreateMetafile(enhanced, rect));
    metafile->SaveToFile(fileName);
}

void TCustomPlotPanel::CopyToClipboardMetafile(bool enhanced) {
    CopyToClipboardMetafile(enhanced, GetRectangle());
}

void TCustomPlotPanel::CopyToClipboardMetafile(bool enhanced, const TRect& rect) {
    TOwnedPtr<TMetafile> metafile(PlotCreateMetafile(enhanced, rect));
    Clipboard()->Assign(metafile.get());
}

void TCustomPlotPanel::AssignTo(TPersistent* dest) {
    // A graphic or picture target receives a bitmap of the whole panel drawn on the panel's
    // colour; any other target goes to the inherited AssignTo.
    if (dynamic_cast<TGraphic*>(dest) || dynamic_cast<TPicture*>(dest)) {
        TOwnedPtr<TBitmap> bitmap(PlotCreateBitmap(Color(), GetRectangle()));
        dest->Assign(bitmap.get());
        return;
    }
    TCustomPanelNoCaption::AssignTo(dest);
}

// Copies the appearance and print settings of another panel; any other source goes to the
// inherited Assign.
void TCustomPlotPanel::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TCustomPlotPanel*>(source);
    if (!other) {
        TCustomPanelNoCaption::Assign(source);
        return;
    }
    border_->Assign(other->border_);
    // borderRound_ and view3D_ are written directly, so no window region is set and no view-3D
    // event is sent here.
    borderRound_ = other->borderRound_;
    SetBufferedDisplay(other->GetBufferedDisplay());
    for (int i = 0; i < 4; ++i) PrintMargins[i] = other->PrintMargins[i];
    PrintProportional = other->PrintProportional;
    PrintShrinkPercent = other->PrintShrinkPercent;
    for (int i = 0; i < 4; ++i) margins_[i] = other->margins_[i];
    marginUnits_ = other->marginUnits_;
    SetMonochrome(other->GetMonochrome());
    shadow_->Assign(other->shadow_);
    view3D_ = other->view3D_;
    view3DOptions_->Assign(other->view3DOptions_);
    SetColor(other->Color());
}

// ---------------------------------------------------------------------------------------------
// Printing

void TCustomPlotPanel::CalcMetaBounds(TRect& r, const TRect& panel, TSize& logical,
                                      TSize& target) const {
    target = {r.Width(), r.Height()};
    logical = {panel.Width() - MulDiv(panel.Width(), PrintShrinkPercent, 100),
               panel.Height() - MulDiv(panel.Height(), PrintShrinkPercent, 100)};
    r = {MulDiv(r.Left, logical.cx, target.cx), MulDiv(r.Top, logical.cy, target.cy),
         MulDiv(r.Right, logical.cx, target.cx), MulDiv(r.Bottom, logical.cy, target.cy)};
}

void TCustomPlotPanel::PrintPartialCanvas(TCanvas* canvas, const TRect& rect) {
    HDC dc = canvas->Handle();
    // The target in the canvas's device units, as the chart's own mapping replaces the one the
    // canvas draws with (a PDF page maps its page dots onto its reference device).
    POINT corners[2] = {{rect.Left, rect.Top}, {rect.Right, rect.Bottom}};
    LPtoDP(dc, corners, 2);
    // OrientRectangle puts the corners back in order if the device mapping reversed them.
    TRect r = OrientRectangle(TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y));
    TSize logical, target;
    CalcMetaBounds(r, GetRectangle(), logical, target);
    const int tw = target.cx, th = target.cy, lw = logical.cx, lh = logical.cy;
    // An empty target or chart has nothing to scale into.
    if (tw <= 0 || th <= 0 || lw <= 0 || lh <= 0) return;
    // The target's mapping comes back on every exit.
    struct Mapping {
        HDC dc;
        int mode;
        SIZE windowExt, viewportExt;
        POINT windowOrg, viewportOrg;
        explicit Mapping(HDC d) : dc(d), mode(GetMapMode(d)) {
            GetWindowExtEx(dc, &windowExt);
            GetViewportExtEx(dc, &viewportExt);
            GetWindowOrgEx(dc, &windowOrg);
            GetViewportOrgEx(dc, &viewportOrg);
        }
        ~Mapping() {
            SetMapMode(dc, mode);
            // Extents only apply to these two mapping modes, so they are restored only for them,
            // after the mode itself.
            if (mode == MM_ANISOTROPIC || mode == MM_ISOTROPIC) {
                SetWindowExtEx(dc, windowExt.cx, windowExt.cy, nullptr);
                SetViewportExtEx(dc, viewportExt.cx, viewportExt.cy, nullptr);
            }
            SetWindowOrgEx(dc, windowOrg.x, windowOrg.y, nullptr);
            SetViewportOrgEx(dc, viewportOrg.x, viewportOrg.y, nullptr);
        }
    } mapping(dc);
    // With an anisotropic mapping, lw x lh chart units span tw x th device pixels: a chart 400
    // units wide in a 4000-pixel target draws each unit 10 pixels wide.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, lw, lh, nullptr);
    SetViewportExtEx(dc, tw, th, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // The panel's printing state comes back unless a handler freed the panel.
    struct Printing {
        TCustomPlotPanel* panel;
        TCanvas* canvas;
        TLifeline::TWatch watch;
        bool clipped = false;
        ~Printing() {
            // Only a clip of the chart's own is undone, and on every exit: an unclip with none
            // made would drop the clip the target had before (a report page's), and one
            // skipped by a failure would leave the target clipped to the chart.
            if (clipped) UnClipCanvas(canvas);
            if (watch.Ended()) return;
            panel->IsPrinting = false;
            panel->InternalCanvas->PrintDashScale = 0;
        }
    } printing{this, canvas, Watch()};
    // IsPrinting keeps Paint from drawing and switches bevels and clipping to their printing
    // rules.
    IsPrinting = true;
    // The device's scaling leaves a dash pattern to the device, in its own pixels (a sixth of
    // the screen's at 600 dpi): dashes are sized here instead, at the length the screen shows
    // them rather than grown with a chart printed larger, which is how the reader knows them.
    // A screen pixel of dash is the target's pixels of a screen pixel, in the chart's units. The
    // device sizes the chart's texts by their height: where they come out smaller than on the
    // screen (a rectangle flatter or smaller than the chart), the dashes shrink with them, so
    // that a legend's sample, a part of its texts' width, still shows its line's dashes.
    const double textScale = static_cast<double>(th) / lh * ScreenPixelsPerInch() /
                             GetDeviceCaps(dc, LOGPIXELSY);
    // For lw=400, tw=4000 at 600 dpi on a 96 dpi screen this is 0.1 * 600 / 96 = 0.625 chart
    // units, which come out as 6.25 device pixels, one screen pixel at 600 dpi. With th/lh = 10,
    // textScale is 1.6, so the min keeps 1.
    InternalCanvas->PrintDashScale = static_cast<double>(lw) / tw * GetDeviceCaps(dc, LOGPIXELSX) /
                                     ScreenPixelsPerInch() * std::min(1.0, textScale);
    if (CanClip()) {
        ClipCanvas(canvas, r);
        // Marks the clip as the chart's own, so the guard undoes exactly this clip.
        printing.clipped = true;
    }
    // The chart is drawn only when RunHandler returns true.
    if (RunHandler(this, OnBeforePrint, this, canvas, r)) DrawToMetaCanvas(canvas, r);
}

void TCustomPlotPanel::PrintPartial(const TRect& rect) {
    // Draws onto the global printer's canvas, so a print job must already be open, as PrintRect
    // ensures.
    PrintPartialCanvas(::Printer()->Canvas(), rect);
}

void TCustomPlotPanel::PrintRect(const TRect& rect) {
    RunPrintJob([&] { PrintPartial(rect); });
}

void TCustomPlotPanel::RunPrintJob(const std::function<void()>& body) {
    TPrinter* printer = ::Printer();
    // The job takes the panel's name as its title when the panel has one.
    if (!Name().IsEmpty()) printer->SetTitle(Name());
    printer->BeginDoc();
    try {
        body();
        printer->EndDoc();
    } catch (...) {
        // Abort raises of its own when no job is open any more (an EndDoc that failed after
        // closing it): the error that stopped the job goes on to the caller.
        if (printer->Printing()) printer->Abort();
        if (printer->Printing()) printer->EndDoc();
        throw;
    }
}

TRect TCustomPlotPanel::ChartPrintRect() {
    // Proportional printing overwrites PrintMargins, so the computed values stay after the print.
    if (PrintProportional) {
        const TRect m = CalcProportionalMargins();
        PrintMargins[0] = m.Left;
        PrintMargins[1] = m.Top;
        PrintMargins[2] = m.Right;
        PrintMargins[3] = m.Bottom;
    }
    TPrinter* printer = ::Printer();
    const int pw = printer->PageWidth(), ph = printer->PageHeight();
    const int dx = printer->DeviceCaps(LOGPIXELSX), dy = printer->DeviceCaps(LOGPIXELSY);
    const double kx = pw * 0.01 / dx, ky = ph * 0.01 / dy;
    // Each margin is a percent of the page, as dx cancels: a margin of 15 on a page 4800 wide
    // gives 720.
    return {static_cast<int>(Round(dx * PrintMargins[0] * kx)),
            static_cast<int>(Round(dy * PrintMargins[1] * ky)),
            pw - static_cast<int>(Round(dx * PrintMargins[2] * kx)),
            ph - static_cast<int>(Round(dy * PrintMargins[3] * ky))};
}

// Keeps 15 percent margins on the panel's longer side and sizes the other two so the chart keeps
// the panel's proportion. For a 400 x 250 panel on a 4800 x 6600 page, round(100 * (6600 - 0.7 *
// 4800 * 0.625) / 6600) = 68, halved to 34, so top and bottom are 34 percent each.
TRect TCustomPlotPanel::CalcProportionalMargins() {
    const TRect r = GetRectangle();
    const double w = r.Width(), h = r.Height();
    double pageWidth, pageHeight, c = 1;
    try {
        TPrinter* printer = ::Printer();
        pageWidth = printer->PageWidth();
        pageHeight = printer->PageHeight();
        c = static_cast<double>(printer->DeviceCaps(LOGPIXELSX)) / printer->DeviceCaps(LOGPIXELSY);
    } catch (const EPrinter&) {
        pageWidth = Screen->Width();
        pageHeight = Screen->Height();
        c = 1;
    }
    auto m = [c](double a, double b, double x) {
        // The rounding comes first and the halving is integer division, so an odd percentage loses
        // its half: 69 gives 34.
        return static_cast<int>(Round(100 * (b - 0.7 * a * x * c) / b)) / 2;
    };
    if (w > h) {
        const int v = m(pageWidth, pageHeight, h / w);
        return {15, v, 15, v};
    }
    // A panel of no height (here of no width either) has no proportion: W / H is taken as 0,
    // as 0 / 0 is no number and would round to no margin at all.
    const int v = m(pageHeight, pageWidth, h > 0 ? w / h : 0);
    return {v, 15, v, 15};
}

void TCustomPlotPanel::Print() { PrintRect(ChartPrintRect()); }

void TCustomPlotPanel::PrintOrientation(TPrinterOrientation orientation) {
    TPrinter* printer = ::Printer();
    const TPrinterOrientation saved = printer->Orientation();
    TryFinally(
        [&] {
            // The printer's orientation comes back even if printing fails.
            printer->SetOrientation(orientation);
            Print();
        },
        [&] { printer->SetOrientation(saved); });
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TCustomPlotPanel::DefineProperties(TFiler* filer) {
    TCustomPanelNoCaption::DefineProperties(filer);
    // A read-only legacy property: the identifier bsSingle sets bsSingle and any other identifier
    // sets bsNone, and nothing is ever written back.
    filer->DefineProperty(
        "BorderStyle",
        [this](TReader* reader) {
            SetBorderStyle(reader->ReadIdent() == "bsSingle" ? bsSingle : bsNone);
        },
        nullptr, false);
}

namespace {

// A published margin that reads and writes through GetMargin and SetMargin, so an index outside
// the four is refused and a change repaints the panel.
TPropertyInfo MarginProperty(const char* name, int index, int def) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkInteger;
    info.GetOrd = [index](TObject* o) {
        return static_cast<TCustomPlotPanel*>(o)->GetMargin(index);
    };
    info.SetOrd = [index](TObject* o, int v) {
        static_cast<TCustomPlotPanel*>(o)->SetMargin(index, v);
    };
    info.HasDefault = true;
    info.DefaultOrd = def;
    return info;
}

// The chart panel's published properties, for the component streams.
const bool panelPropertiesRegistered = [] {
    using P = TCustomPlotPanel;
    const TMetaClass* panel = P::StaticClass();
    RegisterProperty(panel, SubObjectProperty<P>("Border", &P::Border));
    RegisterProperty(panel, OrdinalProperty<P>("BorderRound", pkInteger, &P::BorderRound,
                                               &P::SetBorderRound, 0));
    RegisterProperty(panel, MarginProperty("MarginLeft", 0, 3));
    RegisterProperty(panel, MarginProperty("MarginTop", 1, 4));
    RegisterProperty(panel, MarginProperty("MarginRight", 2, 3));
    RegisterProperty(panel, MarginProperty("MarginBottom", 3, 4));
    RegisterProperty(panel, EnumProperty<P>("MarginUnits", &P::MarginUnits, &P::SetMarginUnits,
                                            {"muPercent", "muPixels"}, muPercent));
    RegisterProperty(panel, SubObjectProperty<P>("Shadow", &P::Shadow));
    RegisterProperty(panel, OrdinalProperty<P>("View3D", pkBool, &P::View3D, &P::SetView3D, 1));
    RegisterProperty(panel, SubObjectProperty<P>("View3DOptions", &P::View3DOptions));
    RegisterProperty(panel, OrdinalProperty<P>("Monochrome", pkBool, &P::GetMonochrome,
                                               &P::SetMonochrome, 0));
    RegisterProperty(panel, FieldProperty<P>("PrintProportional", pkBool, &P::PrintProportional, 1));
    // The class library panel's bevels and border, which frame the chart.
    RegisterProperty(panel, EnumProperty<P>("BevelInner", &P::BevelInner, &P::SetBevelInner,
                                            BevelCutNames(), bvNone));
    RegisterProperty(panel, EnumProperty<P>("BevelOuter", &P::BevelOuter, &P::SetBevelOuter,
                                            BevelCutNames(), bvRaised));
    RegisterProperty(panel, OrdinalProperty<P>("BevelWidth", pkInteger, &P::BevelWidth,
                                               &P::SetBevelWidth, 1));
    RegisterProperty(panel, OrdinalProperty<P>("BorderWidth", pkInteger, &P::BorderWidth,
                                               &P::SetBorderWidth, 0));
    return true;
}();

}  // namespace
