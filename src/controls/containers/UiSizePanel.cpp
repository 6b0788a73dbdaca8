#include "UiSizePanel.h"

#include <algorithm>

#include "UiDrawing.h"
#include "UiUtils.h"
#include "cl_except.h"
#include "cl_filer.h"

namespace {

const bool sizePanelPropertiesRegistered = [] {
    using C = TUiCustomSizePanel;
    const TMetaClass* meta = C::StaticClass();
    PublishPanelProperties(meta, {"Align"}, {{"BorderOuter", fsNone}});
    RegisterProperty(meta, EnumProperty<C>("Align", &C::GetAlign, &C::SetAlign, AlignIdents(),
                                           alLeft));
    RegisterProperty(meta, EnumProperty<C>("Side", &C::Side, &C::SetSide,
                                           {"sdLeft", "sdTop", "sdRight", "sdBottom"}, sdLeft));
    RegisterProperty(meta, EnumProperty<C>("SizeBarStyle", &C::SizeBarStyle, &C::SetSizeBarStyle,
                                           SplitterStyleIdents(), ssStandard));
    RegisterProperty(meta, EnumProperty<C>("GradientPath", &C::GradientPath, &C::SetGradientPath,
                                           GroupBarGradientPathIdents(), gpTopToBottom));
    RegisterIntegers<C>(
        meta, {{"SizeBarWidth", &C::SizeBarWidth, &C::SetSizeBarWidth, 4},
               {"MarginMin", &C::MarginMin, &C::SetMarginMin, 0},
               {"MarginMax", &C::MarginMax, &C::SetMarginMax, 0},
               {"HotSpotSizePercent", &C::HotSpotSizePercent, &C::SetHotSpotSizePercent, 40},
               {"GradientColorAdjustment", &C::GradientColorAdjustment,
                &C::SetGradientColorAdjustment, 30}});
    RegisterFlags<C>(meta, {{"LockBar", &C::LockBar, &C::SetLockBar, false},
                            {"RealTimeDrag", &C::RealTimeDrag, &C::SetRealTimeDrag, false},
                            {"HotSpotVisible", &C::HotSpotVisible, &C::SetHotSpotVisible, false},
                            {"HotSpotIgnoreMargins", &C::HotSpotIgnoreMargins,
                             &C::SetHotSpotIgnoreMargins, false}});
    PublishHotSpotColors<C>(meta);
    RegisterClass(TUiSizePanel::StaticClass());
    return true;
}();

}  // namespace

TUiCustomSizePanel::TUiCustomSizePanel(TComponent* owner) : TUiCustomPanel(owner) {
    ControlStyle.insert(csCaptureMouse);
    SetBorderOuter(fsNone);
    TControl::SetAlign(alLeft);
}

void TUiCustomSizePanel::DefineProperties(TFiler* filer) {
    TUiCustomPanel::DefineProperties(filer);
    filer->DefineProperty(
        "HotSpotClosed", [this](TReader* reader) { hotSpotClosed_ = reader->ReadBoolean(); },
        [this](TWriter* writer) { writer->WriteBoolean(hotSpotClosed_); }, hotSpotClosed_);
    filer->DefineProperty(
        "HotSpotPosition", [this](TReader* reader) { hotSpotPosition_ = reader->ReadInteger(); },
        [this](TWriter* writer) { writer->WriteInteger(hotSpotPosition_); }, hotSpotClosed_);
}

bool TUiCustomSizePanel::HasBar() { return Align() != alClient; }

TSide TUiCustomSizePanel::Edge() {
    switch (Align()) {
    case alTop: return sdTop;
    case alBottom: return sdBottom;
    case alLeft: return sdLeft;
    case alRight: return sdRight;
    default: return side_;
    }
}

bool TUiCustomSizePanel::HotSpotTopBottom() { return Edge() == sdTop || Edge() == sdBottom; }

void TUiCustomSizePanel::SetAlign(TAlign value) {
    // The parent's realignment may resize the panel, whose OnResize may free it.
    if (!Survives([&] { TControl::SetAlign(value); })) return;
    Realign();
    Invalidate();
}

void TUiCustomSizePanel::SetSide(TSide value) {
    if (StoreChanged(side_, value)) Invalidate();
}

void TUiCustomSizePanel::SetSizeBarWidth(int value) {
    value = std::max(value, 1);
    if (!StoreChanged(sizeBarWidth_, value)) return;
    Realign();
    Invalidate();
}

void TUiCustomSizePanel::SetSizeBarStyle(TSplitterStyle value) {
    if (!StoreChanged(sizeBarStyle_, value)) return;
    if (value != ssStandard && BarNeedsWidth(this, sizeBarWidth_, StyledBarWidth))
        SetSizeBarWidth(StyledBarWidth);
    Invalidate();
}

void TUiCustomSizePanel::SetHotSpotVisible(bool value) {
    if (!StoreChanged(bar_.HotSpotVisible, value)) return;
    if (!value) hotSpotClosed_ = false;
    if (value && BarNeedsWidth(this, sizeBarWidth_, HotSpotBarWidth))
        SetSizeBarWidth(HotSpotBarWidth);
    Invalidate();
}

void TUiCustomSizePanel::SetHotSpotSizePercent(int value) {
    if (StoreChanged(hotSpotSizePercent_, value)) Invalidate();
}

void TUiCustomSizePanel::SetGradientColorAdjustment(int value) {
    if (StoreChanged(gradientColorAdjustment_, value)) Invalidate();
}

void TUiCustomSizePanel::SetGradientPath(TUiGroupBarGradientPath value) {
    if (StoreChanged(gradientPath_, value)) Invalidate();
}

TRect TUiCustomSizePanel::GetParentWorkingRect() {
    TWinControl* parent = Parent();
    if (!parent) throw Exception("No parent specified");
    TRect rect = parent->ClientRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);  // the panel itself among them
        TSide side;
        switch (child->Align()) {
        case alTop: side = sdTop; break;
        case alBottom: side = sdBottom; break;
        case alLeft: side = sdLeft; break;
        case alRight: side = sdRight; break;
        case alClient: continue;
        default: side = side_;
        }
        if (side == sdTop) rect.Top += child->Height();
        if (side == sdBottom) rect.Bottom -= child->Height();
        if (side == sdLeft) rect.Left += child->Width();
        if (side == sdRight) rect.Right -= child->Width();
    }
    return rect;
}

int TUiCustomSizePanel::GetMarginExtent(const TRect& wr) {
    if (!HasBar()) return 0;
    switch (Edge()) {
    case sdTop: return wr.Bottom - Top();
    case sdBottom: return wr.Bottom + Height() - wr.Top;
    case sdLeft: return wr.Right - Left();
    case sdRight: return wr.Right + Width() - wr.Left;
    }
    return 0;
}

// A margin is lowered to fit the parent, but not below 0: a negative one would let the panel
// shrink under its own bar.
void TUiCustomSizePanel::SetMarginMin(int value) {
    const int extent = GetMarginExtent(GetParentWorkingRect());
    marginMin_ = std::max(value, 0);
    if (marginMin_ + marginMax_ > extent) marginMin_ = std::max(extent - marginMax_, 0);
}

void TUiCustomSizePanel::SetMarginMax(int value) {
    const int extent = GetMarginExtent(GetParentWorkingRect());
    marginMax_ = std::max(value, 0);
    if (marginMin_ + marginMax_ > extent) marginMax_ = std::max(extent - marginMin_, 0);
}

void TUiCustomSizePanel::CheckPosition(int& p) {
    const TRect wr = GetParentWorkingRect();
    const int minimum = MinimumExtent();
    switch (Edge()) {
    case sdTop: p = std::min(std::max(p, minimum), wr.Bottom - marginMax_ - Top()); break;
    case sdLeft: p = std::min(std::max(p, minimum), wr.Right - marginMax_ - Left()); break;
    case sdBottom: p = std::min(std::max(p, wr.Top + marginMax_ - Top()), Height() - minimum); break;
    case sdRight: p = std::min(std::max(p, wr.Left + marginMax_ - Left()), Width() - minimum); break;
    }
    // A parent too small for the margins must still leave the panel a size of its own.
    if (FarEdge())
        p = std::max(p, 0);
    else
        p = std::min(p, Extent());
}

TRect TUiCustomSizePanel::GetSizeBarRect() {
    const int d = DockSite() ? 1 : 0;
    const int w = Width(), h = Height(), bar = sizeBarWidth_ + d;
    TRect rect;
    if (HasBar()) {
        switch (Edge()) {
        case sdTop: rect = TRect(0, h - bar, w, h); break;
        case sdBottom: rect = TRect(0, 0, w, bar); break;
        case sdLeft: rect = TRect(w - bar, 0, w, h); break;
        case sdRight: rect = TRect(0, 0, bar, h); break;
        }
    }
    UpdateHotSpotRect(rect);
    return rect;
}

void TUiCustomSizePanel::UpdateHotSpotRect(const TRect& bar) {
    hotSpotRect_ = CentredHotSpot(bar, HotSpotTopBottom(), hotSpotSizePercent_);
}

TRect TUiCustomSizePanel::GetClientRect() {
    TRect rect = TUiCustomPanel::GetClientRect();
    if (!HasBar()) return rect;
    const int bar = sizeBarWidth_ + 1;
    switch (Edge()) {
    case sdTop: rect.Bottom -= bar; break;
    case sdBottom: rect.Top += bar; break;
    case sdLeft: rect.Right -= bar; break;
    case sdRight: rect.Left += bar; break;
    }
    return rect;
}

TRect TUiCustomSizePanel::GetControlRect() {
    TRect rect(0, 0, Width(), Height());
    if (!HasBar()) return rect;
    switch (Edge()) {
    case sdTop: rect.Bottom -= sizeBarWidth_; break;
    case sdBottom: rect.Top += sizeBarWidth_; break;
    case sdLeft: rect.Right -= sizeBarWidth_; break;
    case sdRight: rect.Left += sizeBarWidth_; break;
    }
    return rect;
}

void TUiCustomSizePanel::FixClientRect(TRect& rect, bool includeBorderWidth) {
    if (!hotSpotClosed_) TUiCustomPanel::FixClientRect(rect, includeBorderWidth);
}

// Without a window a move reports itself here, as a new size does in the class library.
void TUiCustomSizePanel::SetBounds(int left, int top, int width, int height) {
    const bool movedOnly = (left != Left() || top != Top()) && width == Width() && height == Height();
    TUiCustomPanel::SetBounds(left, top, width, height);
    if (movedOnly) Resize();
}

// A panel with a window reports from its WM_WINDOWPOSCHANGED alone, once for every change of
// size, place, z-order or visibility: the class library's own calls for a new size would
// report the same change twice.
void TUiCustomSizePanel::Resize() {
    if (HandleAllocated() && !windowPosChanged_) return;
    if (!InState(csLoading) && !destroyingWindow_) TUiCustomPanel::Resize();
}

// A window hides as it is destroyed, which is no change of the panel's to report: mostly the
// panel or its form is being freed, and a handler run then would reach what the form's
// OnDestroy or the freeing has already freed. A window made anew, or taken off its parent, goes
// the same way and cannot be told apart here, so it reports nothing either.
void TUiCustomSizePanel::DestroyWnd() {
    const TLifeline::TFlagGuard going(Lifeline(), destroyingWindow_);
    TUiCustomPanel::DestroyWnd();
}

void TUiCustomSizePanel::SetExtent(int size) {
    if (size == Extent()) return;
    // Only the size changes; an aligned panel is placed by its parent's alignment.
    if (HotSpotTopBottom())
        SetBounds(Left(), Top(), Width(), size);
    else
        SetBounds(Left(), Top(), size, Height());
}

void TUiCustomSizePanel::CloseHotSpot() {
    if (hotSpotClosed_) return;
    hotSpotClosed_ = true;
    hotSpotPosition_ = Extent();
    SetExtent(MinimumExtent());
}

void TUiCustomSizePanel::RestoreHotSpot() {
    if (!hotSpotClosed_) return;
    hotSpotClosed_ = false;
    if (FarEdge()) CheckPosition(hotSpotPosition_);
    SetExtent(hotSpotPosition_);
}

void TUiCustomSizePanel::HotSpotClick() {
    if (OnHotSpotClick) OnHotSpotClick(this);
}

// The new size's OnResize may free the panel.
void TUiCustomSizePanel::ToggleHotSpot() {
    const bool survived = Survives([this] {
        if (hotSpotClosed_) {
            RestoreHotSpot();
        } else {
            hotSpotClosed_ = true;
            hotSpotPosition_ = Extent();
            SetExtent((hotSpotIgnoreMargins_ ? 0 : marginMin_) + sizeBarWidth_ + 1);
        }
    });
    if (!survived) return;
    Realign();
    Invalidate();
}

void TUiCustomSizePanel::DrawMask(int position) {
    if (bar_.RealTimeDrag) return;
    const TRect bar = GetSizeBarRect();
    TPoint corner(0, 0);
    const int at = FarEdge() ? position - sizeBarWidth_ : position + 1;
    (HotSpotTopBottom() ? corner.Y : corner.X) = at;
    const TPoint screen = ClientToScreen(corner);
    bar_.InvertFeedback(TRect(screen.X, screen.Y, screen.X + bar.Width(), screen.Y + bar.Height()));
}

void TUiCustomSizePanel::DrawHotSpot(bool highlight) {
    if (HandleAllocated()) PaintHotSpot(Canvas(), highlight);
}

void TUiCustomSizePanel::PaintHotSpot(TCanvas* canvas, bool highlight) {
    const bool towardStart = FarEdge() != hotSpotClosed_;
    DrawBarHotSpot(canvas, hotSpotRect_, HotSpotTopBottom(), HotSpotLook(),
                   {highlight ? hhWhole : hhNone, towardStart, towardStart, false});
}

void TUiCustomSizePanel::DrawSizeBar() { PaintSizeBar(Canvas()); }

// A client-aligned panel has no bar, and so no hot spot to draw.
void TUiCustomSizePanel::PaintSizeBar(TCanvas* canvas) {
    TRect rect = GetSizeBarRect();
    if (rect.Width() <= 0 || rect.Height() <= 0) return;
    TColor fill = Color();
    if (sizeBarStyle_ == ssGroupBar && VisualStyle() != vsClassic) {
        switch (Edge()) {
        case sdLeft: rect.Left -= 1; break;
        case sdRight: rect.Right += 1; break;
        case sdBottom:
            rect.Bottom += 1;
            fill = LighterColor(Color(), static_cast<uint8_t>(gradientColorAdjustment_));
            break;
        case sdTop: break;
        }
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(fill);
    canvas->FillRect(rect);
    if (sizeBarStyle_ == ssGroove || sizeBarStyle_ == ssBump) {
        DrawBarGrooves(canvas, rect, sizeBarStyle_, HotSpotTopBottom());
    } else if (sizeBarStyle_ == ssGroupBar && !HotSpotTopBottom()) {
        DrawGroupBarBackground(canvas, rect, VisualStyle(), GradientColorStyle(), gradientPath_,
                               GradientColorStart(), GradientColorStop());
    }
    if (bar_.HotSpotVisible) PaintHotSpot(canvas, false);
}

void TUiCustomSizePanel::Paint() {
    TUiCustomPanel::Paint();
    DrawSizeBar();
}

int TUiCustomSizePanel::NearCoordinate() { return HotSpotTopBottom() ? Top() : Left(); }

int TUiCustomSizePanel::ScreenAlong(int x, int y) {
    const TPoint screen = ClientToScreen(TPoint(x, y));
    return HotSpotTopBottom() ? screen.Y : screen.X;
}

void TUiCustomSizePanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomPanel::MouseDown(button, shift, x, y); })) return;
    if (button != mbLeft || !bar_.StartDrag(TPoint(x, y), GetSizeBarRect(), hotSpotRect_)) return;
    const int start = FarEdge() ? Extent() : 0;
    bar_.SetStart(start, ScreenAlong(x, y));
    sizeAtDown_ = Extent();
    nearAtDown_ = NearCoordinate();
    DrawMask(start);
}

void TUiCustomSizePanel::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomPanel::MouseMove(shift, x, y); })) return;
    if (!bar_.Dragging()) {
        TrackHotSpot(TPoint(x, y));
        return;
    }
    if (bar_.Held()) return;
    // P is kept in the mouse-down geometry; a live drag has moved the panel's near side since.
    const int moved = nearAtDown_ - NearCoordinate();
    int p = bar_.PositionAt(ScreenAlong(x, y)) + moved;
    CheckPosition(p);
    p -= moved;
    const int last = bar_.LastPosition();
    if (p == last) return;
    bar_.ReleaseHotSpot();
    if (FarEdge() ? p > last : p < last) hotSpotClosed_ = false;
    DrawMask(last);
    DrawMask(p);
    if (bar_.RealTimeDrag) {
        // The live size at the near edge runs one pixel under the bar's coordinate, so at the
        // clamp it would fall under the smallest size the margins allow: it stops there.
        const int size = FarEdge() ? p + 1 : std::max(sizeAtDown_ - p - 1, MinimumExtent());
        // OnResize may free the panel.
        if (!Survives([&] { SetExtent(size); })) return;
        TellDesigner();
    }
    bar_.SetLastPosition(p);
}

void TUiCustomSizePanel::TellDesigner() {
    const TAlign align = Align();
    if (align == alTop || align == alBottom || align == alLeft || align == alRight)
        UpdateObjectInspector(this);
}

void TUiCustomSizePanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomPanel::MouseUp(button, shift, x, y); })) return;
    if (!bar_.EndedBy(button)) return;
    bar_.StopDrag();
    if (!bar_.RealTimeDrag) {
        const int last = bar_.LastPosition();
        DrawMask(last);
        // OnResize may free the panel.
        if (!Survives([&] { SetExtent(FarEdge() ? last : sizeAtDown_ - last); })) return;
        UpdateObjectInspector(this);
    }
    if (!bar_.HotSpotPressed()) return;
    bar_.ReleaseHotSpot();
    GetSizeBarRect();
    if (hotSpotRect_.Contains(TPoint(x, y)) && Survives([this] { ToggleHotSpot(); }))
        HotSpotClick();
}

// Escape also lets go of a press on the hot spot: the release would otherwise end the drag a
// second time, drawing the feedback taken off here back onto the screen.
void TUiCustomSizePanel::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomPanel::KeyDown(key, shift); })) return;
    if (key != VK_ESCAPE || !bar_.Dragging()) return;
    bar_.StopDrag();
    bar_.ReleaseHotSpot();
    DrawMask(bar_.LastPosition());
}

void TUiCustomSizePanel::TrackHotSpot(TPoint point) {
    if (!bar_.HotSpotVisible) return;
    GetSizeBarRect();
    if (hotSpotRect_.Contains(point)) {
        if (outsideHotSpot_) DrawHotSpot(true);
        outsideHotSpot_ = false;
    } else if (!outsideHotSpot_) {
        DrawHotSpot(false);
        outsideHotSpot_ = true;
    }
}

// The sizing cursor over the bar; false where the inherited cursor applies.
bool TUiCustomSizePanel::SetBarCursor() {
    const TPoint point = CursorPosition();
    TrackHotSpot(point);
    return bar_.ShowCursor(point, GetSizeBarRect(), hotSpotRect_, HotSpotTopBottom());
}

void TUiCustomSizePanel::Dispatch(TMessage& message) {
    // A drag whose release will not reach the panel (another window takes the mouse, or the
    // system cancels the mode) ends here as Escape ends it: left running, its feedback would
    // stay inverted on the screen and a later release over the bar would resize the panel.
    if (bar_.Dragging() && TakesTheMouseAway(this, message)) {
        bar_.Abandon();
        DrawMask(bar_.LastPosition());
    }
    switch (message.Msg) {
    case WM_SETCURSOR:
        if (!InState(csDestroying) && HasBar() && SetBarCursor()) {
            message.Result = 1;
            return;
        }
        break;
    case CM_DESIGNHITTEST:
        message.Result = bar_.Dragging() || GetSizeBarRect().Contains(message.Pos()) ? 1 : 0;
        return;
    case WM_PAINT:
        return PaintBuffered(message);
    case WM_WINDOWPOSCHANGED: {
        // The inherited handling's realignment and OnResize may free the panel.
        if (!Survives([&] { TUiCustomPanel::Dispatch(message); })) return;
        const TLifeline::TFlagGuard reporting(Lifeline(), windowPosChanged_);
        Resize();
        return;
    }
    default:
        break;
    }
    if (!Survives([&] { TUiCustomPanel::Dispatch(message); })) return;  // OnMouseLeave
    if (message.Msg == CM_MOUSELEAVE && !bar_.Held() && HandleAllocated()) {
        if (!outsideHotSpot_ && bar_.HotSpotVisible) DrawHotSpot(false);
        outsideHotSpot_ = true;
    }
}

IDockManager* TUiCustomSizePanel::CreateDockManager() {
    IDockManager* manager = DockManager();
    if (!manager && DockSite() && UseDockManager()) manager = new TUiSizePanelDockManager(this);
    if (manager) SetDoubleBuffered(true);
    return manager;
}

TUiSizePanelDockManager::TUiSizePanelDockManager(TUiCustomSizePanel* panel)
    : TUiPanelDockManager(panel), panel_(panel) {}

void TUiSizePanelDockManager::PositionDockRect(TControl* client, TControl* dropControl,
                                               TAlign dropAlign, TRect& dockRect) {
    TUiPanelDockManager::PositionDockRect(client, dropControl, dropAlign, dockRect);
    if (panel_->Align() == alRight) dockRect.Left += panel_->SizeBarWidth();
    if (panel_->Align() == alBottom) dockRect.Top += panel_->SizeBarWidth();
}

// Paints on the device context it is handed, so that the grabbers reach an off-screen buffer.
void TUiSizePanelDockManager::PaintSite(HDC dc) {
    if (panel_->HotSpotClosed()) return;
    TControlCanvas canvas;
    canvas.SetControl(panel_);
    canvas.BindDC(dc);
    canvas.Lock();
    panel_->PaintSizeBar(&canvas);
    const int bar = panel_->SizeBarWidth();
    for (TControl* control : Zones()) {
        if (!control->Visible()) continue;
        TRect frame = FrameRect(control);
        if (panel_->Align() == alRight) frame = TRect(frame.Left - bar, frame.Top, frame.Right + bar, frame.Bottom);
        if (panel_->Align() == alBottom) frame = TRect(frame.Left, frame.Top - bar, frame.Right, frame.Bottom + bar);
        PaintDockFrame(&canvas, control, frame);
    }
    canvas.Unlock();
    canvas.BindDC(nullptr);
}

void TUiSizePanelDockManager::PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& r) {
    if (!panel_->ShowDockClientCaptions()) return TUiPanelDockManager::PaintDockFrame(canvas, control, r);
    const int bar = panel_->SizeBarWidth();
    const int grabber = GrabberSize();
    switch (panel_->Align()) {
    case alTop:
    case alBottom: {
        const int inset = panel_->Align() == alBottom ? bar : 0;
        const int top = r.Top + inset;
        DrawGrabber(canvas, control, TRect(r.Left, top, r.Left + grabber, r.Bottom - inset), true,
                    TRect(r.Left + 1, top + 1, r.Left + grabber - 1, top + 13));
        break;
    }
    case alLeft:
    case alRight: {
        const int inset = panel_->Align() == alRight ? bar : 0;
        const int right = r.Right - inset;
        DrawGrabber(canvas, control, TRect(r.Left + inset, r.Top, right, r.Top + grabber), false,
                    TRect(right - grabber - 1, r.Top + 1, right - 1, r.Top + 12));
        break;
    }
    default: break;
    }
}
