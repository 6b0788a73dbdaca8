/*
 * A two-pane splitter control and the drawing and cursor helpers its size bar shares with other
 * sizing controls. TUiSplitter owns two TUiSplitterPane children and lays them out on either side
 * of barRect_. A drag through bar_ or a click on the hot spot ends in SetPosition, which clamps
 * the value with CheckPosition, asks OnChanging, stores the position and a matching percent, and
 * calls ResizePanes. Resize then keeps the upper-left size, the lower-right size, or the percent,
 * according to FixedPane and UsePercent. Each pane's settings are published through a TUiPaneData
 * sub-object. Streaming writes the bar rect, the collapse state and the names of the controls in
 * each pane, and Loaded reparents those controls by name. User events are called inside Survives
 * because a handler may free the splitter.
 */
#include "UiSplitter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "UiDrawing.h"
#include "UiUtils.h"
#include "cl_cursorfile.h"
#include "cl_except.h"
#include "cl_filer.h"
#include "cl_forms.h"

namespace {

// This uses the default round-to-nearest mode, where halves go to the even integer. For example,
// 40% of 75 gives 30, and 50% of 25 gives 12.5, which rounds to 12.
int RoundPercentOf(int percent, int extent) {
    return static_cast<int>(std::nearbyint(percent / 100.0 * extent));
}

// A position or size that may lie beyond the integers (a hidden pane keeps any position)
// saturates instead of wrapping.
int Saturated(double value) {
    // The value is clamped in double before the cast, because converting an out-of-range double to
    // int is undefined.
    return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, value)));
}

}  // namespace

// Builds a one-bit 8 by 8 pattern bitmap. Its rows are passed as WORDs because each scan line
// given to CreateBitmap must be word-aligned. The caller owns the returned bitmap.
HBITMAP CreateMaskBitmap() {
    WORD rows[8];
    for (int y = 0; y < 8; ++y) rows[y] = (y % 2) ? 0x55 : 0xAA;  // set bit = white, x = 0 first
    return CreateBitmap(8, 8, 1, 1, rows);
}

// Paints on the whole screen with PATINVERT, which XORs the pattern. Drawing the same rect a
// second time restores the screen, and that is how drag feedback is removed.
void InvertMaskRect(HBITMAP mask, const TRect& rect) {
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreatePatternBrush(mask);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, PATINVERT);
    // The old brush is selected back before the pattern brush is deleted, so the brush is not
    // deleted while still selected into the DC.
    SelectObject(dc, old);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
}

// This is true only outside loading, so a width read from the stream is never widened while the
// form loads.
bool BarNeedsWidth(const TControl* bar, int width, int least) {
    return width < least && !bar->InState(csLoading);
}

// The spot is centred on the bar. For example, a horizontal bar 100 long at 40% gives a length of
// 40 and half of 20, so with Left 0 the spot spans 30 to 70. An odd length loses a pixel, so 41
// still gives 20 on each side.
TRect CentredHotSpot(const TRect& bar, bool horizontalBar, int percent) {
    const int length = horizontalBar ? bar.Width() : bar.Height();
    const int half = RoundPercentOf(percent, length) / 2;
    if (horizontalBar) {
        const int centre = bar.Left + bar.Width() / 2;
        return TRect(centre - half, bar.Top, centre + half, bar.Bottom);
    }
    const int centre = bar.Top + bar.Height() / 2;
    return TRect(bar.Left, centre - half, bar.Right, centre + half);
}

bool TSizingBar::StartDrag(TPoint point, const TRect& bar, const TRect& hotSpot) {
    // A press outside the bar never starts a drag. A locked bar still accepts a press on a visible
    // hot spot, so it can still be collapsed.
    if (!bar.Contains(point)) return false;
    const bool onHotSpot = HotSpotVisible && hotSpot.Contains(point);
    if (!onHotSpot && LockBar) return false;
    if (!control_->InState(csDesigning) && !RealTimeDrag && control_->CanFocus())
        control_->SetFocus();
    // Capture keeps the moves and the release coming to the control after the pointer leaves the
    // bar.
    control_->SetMouseCapture(true);
    dragging_ = true;
    hotSpotPressed_ = onHotSpot;
    return true;
}

void TSizingBar::StopDrag() {
    dragging_ = false;
    control_->SetMouseCapture(false);
}

bool TSizingBar::ShowCursor(TPoint point, const TRect& bar, const TRect& hotSpot,
                            bool sizesVertically) const {
    // The method returns false outside the bar or when the bar is locked, even over the hot spot,
    // and the caller then leaves the inherited cursor in place.
    if (!bar.Contains(point) || LockBar) return false;
    const bool onHotSpot = HotSpotVisible && hotSpot.Contains(point);
    ::SetCursor(cursors_.Get(sizesVertically, onHotSpot));
    return true;
}

namespace {

// The order matches the index in TSplitCursors::Get: horizontal sizing, then its hot-spot cursor,
// then vertical sizing and its hot-spot cursor.
constexpr const char* CursorNames[4] = {"UISPLIT_HORZ", "UISPLIT_HORZHOTSPOT", "UISPLIT_VERT",
                                        "UISPLIT_VERTHOTSPOT"};

// Splitters running Loaded: alignment and the designer's notices wait meanwhile.
int loadingDepth = 0;

// A filled triangle 5 pixels across and 3 deep whose tip points along the centre line.
void DrawArrow(TCanvas* canvas, int along, int across, bool horizontalBar, bool towardStart) {
    // The base lies at across - d and the tip at across + d. For example, a horizontal bar with
    // along 10, across 5 and towardStart gives a base from (8,6) to (12,6) and a tip at (10,4).
    const int d = towardStart ? -1 : 1;
    std::vector<TPoint> points;
    if (horizontalBar)  // the bar lies horizontally: arrows point up or down
        points = {{along - 2, across - d}, {along + 2, across - d}, {along, across + d}};
    else
        points = {{across - d, along - 2}, {across - d, along + 2}, {across + d, along}};
    canvas->Polygon(points);
}

// A property of the pane data that reads and writes the same property of its pane.
TPropertyInfo PaneDataProperty(const TPropertyInfo& paneProperty) {
    // Keeps the pane property's name, kind and default. Each accessor the pane property has is
    // replaced by one that first resolves the pane through TUiPaneData::Pane(), and accessors it
    // lacks stay empty.
    TPropertyInfo info = paneProperty;
    auto pane = [](TObject* o) { return static_cast<TUiPaneData*>(o)->Pane(); };
    if (paneProperty.GetOrd) info.GetOrd = [get = paneProperty.GetOrd, pane](TObject* o) { return get(pane(o)); };
    if (paneProperty.SetOrd)
        info.SetOrd = [set = paneProperty.SetOrd, pane](TObject* o, int v) { set(pane(o), v); };
    if (paneProperty.GetText)
        info.GetText = [get = paneProperty.GetText, pane](TObject* o) { return get(pane(o)); };
    if (paneProperty.SetText)
        info.SetText = [set = paneProperty.SetText, pane](TObject* o, const AnsiString& v) { set(pane(o), v); };
    if (paneProperty.IsStored)
        info.IsStored = [stored = paneProperty.IsStored, pane](TObject* o) { return stored(pane(o)); };
    return info;
}

void PublishPanes() {
    const TMetaClass* pane = TUiSplitterPane::StaticClass();
    // These properties are published on the pane class itself, with BorderOuter defaulting to
    // fsNone as the pane constructor sets it.
    PublishChosenPanelProperties(pane,
                                 {"BorderColor", "BorderOuter", "BorderInner", "BorderWidth",
                                  "FlatColor", "FlatColorAdjustment", "ShowDockClientCaptions"},
                                 {{"BorderOuter", fsNone}});
    // The splitter places its panes and passes their settings on.
    HideProperties(pane, {"Action", "Align", "Anchors", "BiDiMode", "Caption", "Constraints",
                          "Ctl3D", "DragCursor", "DragKind", "DragMode", "Enabled", "Font",
                          "ImeMode", "ImeName", "ParentBiDiMode", "ParentColor", "ParentCtl3D",
                          "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder"});
    // The pane data also carries DockSite, which the pane class does not republish. Color and
    // Visible are added by hand below.
    std::vector<TPropertyInfo> data = ChosenPanelProperties(
        {"BorderColor", "BorderInner", "BorderOuter", "BorderWidth", "FlatColor",
         "FlatColorAdjustment", "DockSite", "ShowDockClientCaptions"},
        {{"BorderOuter", fsNone}});
    TPropertyInfo color =
        OrdinalProperty<TControl>("Color", pkColor, &TControl::Color, &TControl::SetColor);
    // Color is written only when the pane does not take its parent's colour.
    color.IsStored = [](TObject* o) { return !static_cast<TControl*>(o)->ParentColor(); };
    data.push_back(color);
    data.push_back(
        OrdinalProperty<TControl>("Visible", pkBool, &TControl::Visible, &TControl::SetVisible, 1));
    // Every entry is registered on TUiPaneData in its forwarding form, so the splitter's UpperLeft
    // and LowerRight sub-objects read and write the real panes.
    for (const TPropertyInfo& info : data)
        RegisterProperty(TUiPaneData::StaticClass(), PaneDataProperty(info));
}

void PublishSplitter() {
    using S = TUiSplitter;
    const TMetaClass* meta = S::StaticClass();
    PublishPanelProperties(meta, {"Alignment", "AlignmentVertical", "FullRepaint", "GridColor",
                                  "GridStyle", "GridXSize", "GridYSize", "Locked",
                                  "ShowDockClientCaptions", "ShowGrid", "TextMargin",
                                  "TextMarginVertical", "WordWrap"},
                           {{"BorderOuter", fsNone}});
    RegisterProperty(meta, EnumProperty<S>("Orientation", &S::Orientation, &S::SetOrientation,
                                           OrientationIdents(), orHorizontal));
    // Always stored: the position is what a form restores first.
    RegisterProperty(meta, OrdinalProperty<S>("Position", pkInteger, &S::Position, &S::SetPosition));
    RegisterIntegers<S>(
        meta, {{"Percent", &S::Percent, &S::SetPercent, 50},
               {"PercentMin", &S::PercentMin, &S::SetPercentMin, 0},
               {"PercentMax", &S::PercentMax, &S::SetPercentMax, 100},
               {"MarginMin", &S::MarginMin, &S::SetMarginMin, 0},
               {"MarginMax", &S::MarginMax, &S::SetMarginMax, 0},
               {"SplitterWidth", &S::SplitterWidth, &S::SetSplitterWidth, 4},
               {"GradientColorAdjustment", &S::GradientColorAdjustment,
                &S::SetGradientColorAdjustment, 30},
               {"HotSpotSizePercent", &S::HotSpotSizePercent, &S::SetHotSpotSizePercent, 40}});
    RegisterFlags<S>(meta, {{"UsePercent", &S::UsePercent, &S::SetUsePercent, false},
                            {"LockBar", &S::LockBar, &S::SetLockBar, false},
                            {"RealTimeDrag", &S::RealTimeDrag, &S::SetRealTimeDrag, false},
                            {"ParentColor", &S::GetParentColor, &S::SetParentColor, false},
                            {"HotSpotVisible", &S::HotSpotVisible, &S::SetHotSpotVisible, false},
                            {"HotSpotIgnoreMargins", &S::HotSpotIgnoreMargins,
                             &S::SetHotSpotIgnoreMargins, true}});
    RegisterProperty(meta, EnumProperty<S>("FixedPane", &S::FixedPane, &S::SetFixedPane,
                                           {"fpUpperLeft", "fpLowerRight"}, fpUpperLeft));
    RegisterProperty(meta, EnumProperty<S>("SplitterStyle", &S::SplitterStyle, &S::SetSplitterStyle,
                                           SplitterStyleIdents(), ssStandard));
    RegisterProperty(meta, EnumProperty<S>("GradientPath", &S::GradientPath, &S::SetGradientPath,
                                           GroupBarGradientPathIdents(), gpTopToBottom));
    TPropertyInfo selected = EnumProperty<S>("SelectedPane", &S::SelectedPane, &S::SetSelectedPane,
                                             {"spUpperLeft", "spLowerRight"}, spUpperLeft);
    // SelectedPane is never written to a form. It only chooses which pane the designer shows on
    // top.
    selected.IsStored = [](TObject*) { return false; };
    RegisterProperty(meta, selected);
    // Two object-kind properties are published, with getters GetPaneData(0) and GetPaneData(1), so
    // each pane's settings stream as nested properties of the splitter.
    for (int index : {0, 1}) {
        TPropertyInfo data;
        data.Name = index == 0 ? "UpperLeft" : "LowerRight";
        data.Kind = pkObject;
        data.GetSubObject = [index](TObject* o) -> TPersistent* {
            return static_cast<S*>(o)->GetPaneData(index);
        };
        RegisterProperty(meta, data);
    }
    RegisterProperty(meta, EnumProperty<S>("HotSpotDirection", &S::HotSpotDirection,
                                           &S::SetHotSpotDirection,
                                           {"hsdMin", "hsdMax", "hsdBoth"}, hsdMin));
    PublishHotSpotColors<S>(meta);
}

// Panes are published before the splitter that refers to their pane data, and this runs once at
// static initialisation.
const bool splitterPropertiesRegistered = [] {
    PublishPanes();
    PublishSplitter();
    RegisterClasses({TUiSplitter::StaticClass(), TUiSplitterPane::StaticClass()});
    return true;
}();

}  // namespace

const std::vector<AnsiString>& SplitterStyleIdents() {
    static const std::vector<AnsiString> idents = {"ssStandard", "ssGroove", "ssBump", "ssGroupBar"};
    return idents;
}

const std::vector<AnsiString>& GroupBarGradientPathIdents() {
    static const std::vector<AnsiString> idents = {"gpTopToBottom", "gpBottomToTop"};
    return idents;
}

// Loads the four cursors by name from the executable's module. An entry whose load failed stays
// null, and the destructor skips it.
TSplitCursors::TSplitCursors() {
    for (int i = 0; i < 4; ++i)
        cursors_[i] = LoadCursorFile(GetModuleHandleA(nullptr), CursorNames[i]);
}

TSplitCursors::~TSplitCursors() {
    for (HCURSOR cursor : cursors_)
        if (cursor) DestroyCursor(cursor);
}

HCURSOR TSplitCursors::Get(bool sizesVertically, bool onHotSpot) const {
    // For example, a vertically sizing bar with the pointer on the hot spot uses index 2 + 1 = 3.
    return cursors_[(sizesVertically ? 2 : 0) + (onHotSpot ? 1 : 0)];
}

void DrawBarHotSpot(TCanvas* canvas, const TRect& rect, bool horizontalBar, const THotSpotLook& look,
                    const THotSpotState& state) {
    // DrawSides frames the rect in frameColor and returns the area inside the frame, which is then
    // filled.
    const TRect inner = DrawSides(canvas, rect, look.frameColor, look.frameColor, AllSides);
    const int start = horizontalBar ? rect.Left : rect.Top;
    const int length = horizontalBar ? rect.Right - rect.Left : rect.Bottom - rect.Top;
    const int centre = horizontalBar ? (rect.Top + rect.Bottom) / 2 : (rect.Left + rect.Right) / 2;
    // The middle along the spot splits the half highlights and places the divider line.
    const int middle = start + length / 2;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(look.color);
    canvas->FillRect(inner);
    if (state.highlight != hhNone) {
        TRect lit = inner;
        // References to the lit rect's edges let one path trim either the horizontal or the
        // vertical span.
        int& low = horizontalBar ? lit.Left : lit.Top;
        int& high = horizontalBar ? lit.Right : lit.Bottom;
        if (state.highlight == hhFirstHalf) high = middle;
        if (state.highlight == hhSecondHalf) low = middle;
        canvas->Brush()->SetColor(look.highlight);
        canvas->FillRect(lit);
    }
    if (state.divided) {
        canvas->Pen()->SetColor(look.frameColor);
        if (horizontalBar) {
            canvas->MoveTo(middle, rect.Top);
            canvas->LineTo(middle, rect.Bottom);
        } else {
            canvas->MoveTo(rect.Left, middle);
            canvas->LineTo(rect.Right, middle);
        }
    }
    canvas->Pen()->SetColor(look.dotColor);
    canvas->Brush()->SetColor(look.dotColor);
    // One arrow sits 8 pixels from the start and the other 9 from the end. Each takes its
    // direction from its own flag.
    DrawArrow(canvas, start + 8, centre, horizontalBar, state.firstTowardStart);
    DrawArrow(canvas, start + length - 9, centre, horizontalBar, state.secondTowardStart);
    // The quotient truncates: a length of 30 or 31 still has one dot.
    const int lastDot = (length - 32) / 3;
    for (int i = 0; i <= lastDot; ++i) {
        const int along = start + 15 + 3 * i;
        // Dots within 3 pixels of the divider are skipped so they do not touch the line.
        if (state.divided && std::abs(along - middle) <= 3) continue;
        canvas->SetPixels(horizontalBar ? along : centre, horizontalBar ? centre : along, look.dotColor);
    }
}

void DrawBarGrooves(TCanvas* canvas, const TRect& rect, TSplitterStyle style, bool horizontalBar) {
    // ssGroove uses fsStatus frames and every other style given here uses fsPopup. Two 3-pixel
    // strips meet at the bar's centre line.
    const TFrameStyleEx frame = style == ssGroove ? fsStatus : fsPopup;
    TRect first = rect, second = rect;
    if (horizontalBar) {
        const int middle = (rect.Top + rect.Bottom) / 2;
        first = TRect(rect.Left, middle - 3, rect.Right, middle);
        second = TRect(rect.Left, middle, rect.Right, middle + 3);
    } else {
        const int middle = (rect.Left + rect.Right) / 2;
        first = TRect(middle - 3, rect.Top, middle, rect.Bottom);
        second = TRect(middle, rect.Top, middle + 3, rect.Bottom);
    }
    DrawBorder(canvas, first, frame);
    DrawBorder(canvas, second, frame);
}

// ---------------------------------------------------------------------------------------------
// TUiSplitterPane

TUiSplitterPane::TUiSplitterPane(TComponent* owner)
    : TUiCustomPanel(owner), splitter_(dynamic_cast<TUiSplitter*>(owner)) {
    // splitter_ is null when the owner is not a splitter, and the code below checks it before use.
    // Panes accept child controls so controls can be dropped into them.
    SetBorderOuter(fsNone);
    SetTabStop(false);
    ControlStyle.insert({csAcceptsControls, csDisplayDragImage});
}

void TUiSplitterPane::Dispatch(TMessage& message) {
    // At run time a pane that is not a dock site answers HTTRANSPARENT, so Windows passes its
    // mouse hits to the window beneath it in the same thread.
    if (message.Msg == WM_NCHITTEST && !InState(csDesigning) && !DockSite()) {
        message.Result = HTTRANSPARENT;
        return;
    }
    if (!Survives([&] { TUiCustomPanel::Dispatch(message); })) return;  // OnEnter, OnExit
    // Showing or hiding a pane changes the layout: with one pane hidden, ResizePanes gives the
    // other the whole client and the bar no thickness.
    if (message.Msg == CM_VISIBLECHANGED && splitter_) splitter_->ResizePanes();
    if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) Invalidate();
}

void TUiSplitterPane::ReadState(TReader* reader) {
    // A pane read as a splitter's child reads its own children with the reader's root as their
    // owner. The previous owner is put back on both the normal and the exception path.
    if (!dynamic_cast<TUiSplitter*>(reader->Parent())) return TUiCustomPanel::ReadState(reader);
    TComponent* owner = reader->Owner();
    reader->SetOwner(reader->Root());
    try {
        TUiCustomPanel::ReadState(reader);
    } catch (...) {
        reader->SetOwner(owner);
        throw;
    }
    reader->SetOwner(owner);
}

// At design time a pane without borders shows where it is: a grey hatch, and a dotted
// outline on the selected pane.
void TUiSplitterPane::Paint() {
    TUiCustomPanel::Paint();
    if (!InState(csDesigning) || BorderOuter() != fsNone || BorderInner() != fsNone) return;
    TCanvas* canvas = Canvas();
    // The hatch slant follows the splitter's orientation, so the two layouts look different in the
    // designer.
    const bool horizontal = !splitter_ || splitter_->Orientation() == orHorizontal;
    canvas->Brush()->SetColor(clGray);
    canvas->Brush()->SetStyle(horizontal ? bsBDiagonal : bsFDiagonal);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    canvas->FillRect(ClientRect());
    canvas->Brush()->SetStyle(bsSolid);
    if (splitter_ && splitter_->ControlCount() > 0 && splitter_->Controls(0) == this)
        canvas->DrawFocusRect(ClientRect());
}

// ---------------------------------------------------------------------------------------------
// TUiPaneData

void TUiPaneData::Assign(TPersistent* source) {
    // Copies setting by setting through this object's setters, so each value reaches the real
    // pane. Sources that are not pane data fall back to TPersistent::Assign.
    auto* data = dynamic_cast<TUiPaneData*>(source);
    if (!data) return TPersistent::Assign(source);
    SetBorderColor(data->BorderColor());
    SetBorderInner(data->BorderInner());
    SetBorderOuter(data->BorderOuter());
    SetBorderWidth(data->BorderWidth());
    SetColor(data->Color());
    SetFlatColor(data->FlatColor());
    SetFlatColorAdjustment(data->FlatColorAdjustment());
    SetDockSite(data->DockSite());
    SetShowDockClientCaptions(data->ShowDockClientCaptions());
    SetVisible(data->Visible());
}

// ---------------------------------------------------------------------------------------------
// TUiSplitter

TUiSplitter::TUiSplitter(TComponent* owner)
    : TUiCustomPanel(owner), upperLeftNames_(new TStringList), lowerRightNames_(new TStringList) {
    // The splitter takes no controls itself. Dropped controls belong in the panes.
    ControlStyle.erase(csAcceptsControls);
    ControlStyle.insert({csCaptureMouse, csOpaque, csDisplayDragImage});
    SetBorderOuter(fsNone);
    SetBounds(Left(), Top(), 200, 100);
    // Both panes exist before ResizePanes, which returns early while either pointer is null.
    upperLeft_ = MakePane();
    lowerRight_ = MakePane();
    // Each pane's dock events are forwarded to the splitter's own per-pane events for that pane.
    WireDockEvents(upperLeft_, &TUiSplitter::OnULGetSiteInfo, &TUiSplitter::OnULDockOver,
                   &TUiSplitter::OnULDockDrop, &TUiSplitter::OnULUnDock);
    WireDockEvents(lowerRight_, &TUiSplitter::OnLRGetSiteInfo, &TUiSplitter::OnLRDockOver,
                   &TUiSplitter::OnLRDockDrop, &TUiSplitter::OnLRUnDock);
    // The splitter owns both pane-data objects and deletes them in its destructor.
    paneData_[0] = new TUiPaneData(upperLeft_);
    paneData_[1] = new TUiPaneData(lowerRight_);
    ResizePanes();
}

TUiSplitter::~TUiSplitter() {
    for (TUiPaneData* data : paneData_) delete data;
    delete upperLeftNames_;
    delete lowerRightNames_;
}

TUiSplitterPane* TUiSplitter::MakePane() {
    auto* pane = new TUiSplitterPane(this);
    pane->SetParent(this);
    return pane;
}

void TUiSplitter::WireDockEvents(TUiSplitterPane* pane, TGetSiteInfoEvent TUiSplitter::*siteInfo,
                                 TDockOverEvent TUiSplitter::*over, TDockDropEvent TUiSplitter::*drop,
                                 TUnDockEvent TUiSplitter::*undock) {
    // The member pointer is read at each call, so a handler assigned after construction is still
    // used. The handler receives the splitter as sender, not the pane.
    pane->OnGetSiteInfo = [this, siteInfo](TObject*, TControl* client, TRect& influence,
                                           TPoint mouse, bool& canDock) {
        if (this->*siteInfo) (this->*siteInfo)(this, client, influence, mouse, canDock);
    };
    pane->OnDockOver = [this, over](TObject*, TDragDockObject* source, int x, int y,
                                    TDragState state, bool& accept) {
        if (this->*over) (this->*over)(this, source, x, y, state, accept);
    };
    pane->OnDockDrop = [this, drop](TObject*, TDragDockObject* source, int x, int y) {
        if (this->*drop) (this->*drop)(this, source, x, y);
    };
    pane->OnUnDock = [this, undock](TObject*, TControl* client, TWinControl* target, bool& allow) {
        if (this->*undock) (this->*undock)(this, client, target, allow);
    };
}

TUiPaneData* TUiSplitter::GetPaneData(int index) const {
    // The index is checked against the two entries before use.
    CheckListIndex(index, static_cast<int>(std::size(paneData_)));
    return paneData_[index];
}

// The splitter keeps its own pane-data object and only copies the values from value into it.
void TUiSplitter::SetPaneData(int index, TUiPaneData* value) { GetPaneData(index)->Assign(value); }

bool TUiSplitter::Loading() const { return InState(csLoading); }

void TUiSplitter::CreateParams(TCreateParams& params) {
    TUiCustomPanel::CreateParams(params);
    // WS_CLIPCHILDREN keeps the splitter's own painting off the pane windows, so only the bar area
    // is drawn.
    params.Style |= WS_CLIPCHILDREN;
}

void TUiSplitter::CreateWnd() {
    TUiCustomPanel::CreateWnd();
    ResizePanes();
}

TRect TUiSplitter::GetClientRect() {
    TRect rect = TUiCustomPanel::GetClientRect();
    if (!DockSite()) FixClientRect(rect, true);
    return rect;
}

void TUiSplitter::AlignControls(TControl* control, TRect& rect) {
    // Alignment waits while any splitter is inside Loaded, or while this one is loading. Loaded
    // lays out the panes itself afterwards.
    if (loadingDepth > 0 || Loading()) return;
    TUiCustomPanel::AlignControls(control, rect);
}

int TUiSplitter::GetBorderOffset() {
    auto width = [this](TFrameStyleEx style) {
        switch (style) {
        case fsFlat: return 1;
        case fsStatus:
        case fsPopup: return BevelWidth();
        case fsGroove:
        case fsBump:
        case fsLowered:
        case fsButtonDown:
        case fsRaised:
        case fsButtonUp: return 2;
        default: return 0;
        }
    };
    // For example, BorderWidth 0 with outer fsRaised and inner fsNone, on all sides, gives 2 for
    // left plus 2 for top, so 4.
    int offset = BorderWidth();
    for (TFrameStyleEx style : {BorderOuter(), BorderInner()}) {
        if (HasSide(BorderSides(), sdLeft)) offset += width(style);
        if (HasSide(BorderSides(), sdTop)) offset += width(style);
    }
    return offset;
}

void TUiSplitter::SetBorderInner(TFrameStyleEx value) {
    if (value == BorderInner()) return;
    TUiCustomPanel::SetBorderInner(value);
    // A new frame changes the client rect, so the panes are laid out again.
    ResizePanes();
}

void TUiSplitter::SetBorderOuter(TFrameStyleEx value) {
    if (value == BorderOuter()) return;
    TUiCustomPanel::SetBorderOuter(value);
    ResizePanes();
}

void TUiSplitter::SetBorderSides(TSides value) {
    if (value == BorderSides()) return;
    TUiCustomPanel::SetBorderSides(value);
    ResizePanes();
}

void TUiSplitter::SetParentColor(bool value) {
    TUiCustomPanel::SetParentColor(value);
    // The panes follow the splitter's ParentColor so they share its colour.
    upperLeft_->SetParentColor(value);
    lowerRight_->SetParentColor(value);
}

void TUiSplitter::SetTransparent(bool value) {
    TUiCustomPanel::SetTransparent(value);
    upperLeft_->SetTransparent(value);
    lowerRight_->SetTransparent(value);
}

void TUiSplitter::CheckPosition(int& position) {
    // A position set while a pane is hidden is left unclamped. ResizePanes fits it to the client
    // instead.
    if (!BothPanesVisible()) return;
    const bool ignore = hotSpotClosed_ && hotSpotIgnoreMargins_;
    const int low = ignore ? 0 : marginMin_;
    const int high = ignore ? 0 : marginMax_;
    position = std::max(position, low);
    // For example, with extent 200, marginMin 20, marginMax 30, bar 4 and border offset 0, the
    // position is kept between 20 and 166. Closed with margins ignored, the range is 0 to 196.
    position = std::min(position, Extent() - high - splitterWidth_ - 2 * GetBorderOffset());
    // A splitter smaller than its margins and bar still gives no pane a negative size.
    position = std::max(position, 0);
}

bool TUiSplitter::CanChange(int newPos) {
    return AskAllowed(OnChanging, this, newPos);
}

void TUiSplitter::Change() {
    if (OnChange) OnChange(this);
}

void TUiSplitter::HotSpotClick() {
    if (OnHotSpotClick) OnHotSpotClick(this);
}

// OnChanging and OnChange may free the splitter.
void TUiSplitter::SetPosition(int value) {
    // The same value returns early except during Resize, where it must be clamped again against
    // the new extent.
    if (value == position_ && !resizing_) return;
    // The clamp comes before OnChanging, so the handler sees the position that would really be
    // applied.
    CheckPosition(value);
    bool allow = false;
    if (!Survives([&] { allow = CanChange(value); }) || !allow) return;
    // The comparison is made before storing, so the object inspector is refreshed only for a real
    // move.
    const bool changed = value != position_;
    position_ = value;
    const int e = EffectiveExtent();
    // For example, position 50 of extent 200 gives 25. A zero extent gives 0 instead of dividing
    // by zero.
    percent_ = e == 0 ? 0 : Saturated(std::nearbyint(static_cast<double>(value) / e * 100));
    ResizePanes();
    // fixedSize_ follows the fixed pane's size so that Resize can give that pane the same size
    // again.
    UpdateFixedSize();
    if (!Survives([this] { Change(); })) return;
    if (changed && InState(csDesigning) && !Loading() && loadingDepth == 0)
        UpdateObjectInspector(this);
}

void TUiSplitter::SetLockedPosition(int value) {
    if (value == position_) return;
    // The manual position is recorded only after SetPosition survived, so it matches what was
    // applied.
    if (Survives([&] { SetPosition(value); })) UpdateManualPosition(position_);
}

void TUiSplitter::UpdateManualPosition(int position) {
    // This is the fixed pane's chosen size measured from its own edge. For example, with extent
    // 200 and position 150, a fixed lower-right pane gives 50.
    manualPosition_ = fixedPane_ == fpUpperLeft ? position : Saturated(double(Extent()) - position);
}

void TUiSplitter::UpdateFixedSize() {
    fixedSize_ = fixedPane_ == fpUpperLeft ? position_ : Saturated(double(Extent()) - position_);
}

void TUiSplitter::SetPercent(int value) {
    if (!StoreChanged(percent_, value)) return;
    // While loading, only the value is stored. Resize or Loaded turn it into a position later.
    if (Loading()) return;
    SetUsePercent(true);
    SetPosition(RoundPercentOf(value, EffectiveExtent()));
}

void TUiSplitter::SetUsePercent(bool value) {
    if (!StoreChanged(usePercent_, value)) return;
    // Percent mode needs the upper-left pane fixed. Its margins are then recomputed from the
    // percent limits.
    if (value) {
        SetFixedPane(fpUpperLeft);
        SetPercentMin(percentMin_);
        SetPercentMax(percentMax_);
    }
    SetPosition(position_);
}

void TUiSplitter::SetPercentMin(int value) {
    // Only the lower limit is clamped here, at 0. SetPercentMax clamps its upper limit at 100.
    percentMin_ = std::max(value, 0);
    if (usePercent_ && !Loading()) SetMarginMin(RoundPercentOf(percentMin_, EffectiveExtent()));
}

void TUiSplitter::SetPercentMax(int value) {
    percentMax_ = std::min(value, 100);
    // For example, extent 200 with percentMax 80 gives marginMax = 200 - 160 = 40.
    if (usePercent_ && !Loading())
        SetMarginMax(EffectiveExtent() - RoundPercentOf(percentMax_, EffectiveExtent()));
}

void TUiSplitter::ApplyPercentMargins() {
    // This runs without the usePercent and loading checks of the two setters. Resize and
    // SetOrientation call it only in percent mode.
    const int e = EffectiveExtent();
    SetMarginMin(RoundPercentOf(percentMin_, e));
    SetMarginMax(e - RoundPercentOf(percentMax_, e));
}

// A margin is lowered to fit the extent with the other one, but not below 0: a negative one
// would let the bar pass the splitter's edge.
void TUiSplitter::SetMarginMin(int value) {
    marginMin_ = std::max(value, 0);
    // For example, with extent 100 and marginMax 70, a requested marginMin of 50 becomes min(50,
    // 30) = 30.
    marginMin_ = std::max(0, std::min(marginMin_, Extent() - marginMax_));
}

void TUiSplitter::SetMarginMax(int value) {
    marginMax_ = std::max(value, 0);
    marginMax_ = std::max(0, std::min(marginMax_, Extent() - marginMin_));
}

void TUiSplitter::SetFixedPane(TFixedPane value) {
    if (!StoreChanged(fixedPane_, value)) return;
    // A fixed lower-right pane cannot use percents. The field is cleared directly, without
    // SetUsePercent's new position.
    if (value == fpLowerRight) usePercent_ = false;
    UpdateManualPosition(position_);
    UpdateFixedSize();
}

void TUiSplitter::SetOrientation(TOrientation value) {
    if (!StoreChanged(orientation_, value)) return;
    if (usePercent_) {
        const int before = position_;
        // OnChanging and OnChange may free the splitter.
        if (!Survives([this] { SetPosition(RoundPercentOf(percent_, EffectiveExtent())); }))
            return;
        ApplyPercentMargins();
        // A position that stays (a square splitter, a collapsed pane) or that OnChanging keeps
        // lays out nothing: the panes still need turning to the new orientation.
        if (position_ == before) ResizePanes();
    } else {
        ResizePanes();
    }
    DrawSplitterBar();
}

void TUiSplitter::SetSelectedPane(TSelectedPane value) {
    // At run time or while loading, the value is only stored and no pane moves.
    if (!InState(csDesigning) || Loading()) {
        selectedPane_ = value;
        return;
    }
    if (value == selectedPane_) return;
    // Focus inside the splitter is first moved to the splitter itself. After the swap, an active
    // splitter hands it back through SelectFirst.
    ActivateSplitterIfFocusInside();
    selectedPane_ = value;
    (value == spUpperLeft ? lowerRight_ : upperLeft_)->BringToFront();
    upperLeft_->Invalidate();
    lowerRight_->Invalidate();
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() == this) SelectFirst();
    ResizePanes();
}

TUiSplitterPane* TUiSplitter::GetSelectedPaneControl() const {
    return selectedPane_ == spUpperLeft ? upperLeft_ : lowerRight_;
}

void TUiSplitter::ActivateSplitterIfFocusInside() {
    TCustomForm* form = GetParentForm(this);
    if (form && form->ActiveControl() && ContainsControl(form->ActiveControl()))
        form->SetActiveControl(this);
}

void TUiSplitter::ShowControl(TControl* control) {
    auto* pane = dynamic_cast<TUiSplitterPane*>(control);
    // Only the splitter's own panes get special treatment. A hidden pane is shown, which relays
    // the panes through CM_VISIBLECHANGED.
    if (pane != upperLeft_ && pane != lowerRight_) return TUiCustomPanel::ShowControl(control);
    if (Loading() || pane->Visible()) return;
    ActivateSplitterIfFocusInside();
    pane->SetVisible(true);
}

void TUiSplitter::SetSplitterWidth(int value) {
    if (!StoreChanged(splitterWidth_, value)) return;
    (orientation_ == orHorizontal ? barRect_.Right : barRect_.Bottom) =
        (orientation_ == orHorizontal ? barRect_.Left : barRect_.Top) + value;
    ResizePanes();
    Invalidate();
}

void TUiSplitter::SetSplitterStyle(TSplitterStyle value) {
    if (!StoreChanged(splitterStyle_, value)) return;
    // A styled bar is widened to at least StyledBarWidth, except while loading.
    if (value != ssStandard && BarNeedsWidth(this, splitterWidth_, StyledBarWidth))
        SetSplitterWidth(StyledBarWidth);
    Invalidate();
}

void TUiSplitter::SetGradientPath(TUiGroupBarGradientPath value) {
    if (StoreChanged(gradientPath_, value)) Invalidate();
}

// Also when unchanged: a bar narrowed since the hot spot was shown widens again.
void TUiSplitter::SetHotSpotVisible(bool value) {
    bar_.HotSpotVisible = value;
    if (value && BarNeedsWidth(this, splitterWidth_, HotSpotBarWidth))
        SetSplitterWidth(HotSpotBarWidth);
    Invalidate();
}

void TUiSplitter::SetHotSpotDirection(THotSpotDirection value) {
    if (StoreChanged(hotSpotDirection_, value)) Invalidate();
}

void TUiSplitter::SetHotSpotSizePercent(int value) {
    hotSpotSizePercent_ = value;
    // The hot spot is placed again on the current bar using the new percent.
    UpdateHotSpotRect();
    Invalidate();
}

void TUiSplitter::CloseHotSpot(bool toMin) {
    if (hotSpotClosed_) return;
    hotSpotClosed_ = true;
    // The open position is kept so RestoreHotSpot can return to it.
    hotSpotPosition_ = position_;
    (toMin ? closedToMin_ : closedToMax_) = true;
    // 0 and INT_MAX are pulled back by CheckPosition to the near or far limit, with margins
    // ignored when HotSpotIgnoreMargins is set. With a pane hidden, ResizePanes clamps the
    // position instead.
    SetPosition(toMin ? 0 : INT_MAX);
}

void TUiSplitter::RestoreHotSpot() {
    if (!hotSpotClosed_) return;
    ResetHotSpot();
    // The manual position follows only when the splitter survived the move.
    if (Survives([this] { SetPosition(hotSpotPosition_); })) UpdateManualPosition(position_);
}

void TUiSplitter::ResetHotSpot() { hotSpotClosed_ = closedToMin_ = closedToMax_ = false; }

void TUiSplitter::ResizePanes() {
    // This returns early while loading and during construction before both panes exist.
    if (Loading() || !upperLeft_ || !lowerRight_) return;
    const TRect r = GetClientRect();
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    const bool horizontal = orientation_ == orHorizontal;
    const int extent = std::max(horizontal ? w : h, 0);
    const bool both = BothPanesVisible();
    // A position set while a pane was hidden is not clamped: the panes stay inside the client.
    const int upperSize = both ? std::clamp(position_, 0, extent) : upperLeft_->Visible() ? extent : 0;
    const int barSize = both ? splitterWidth_ : 0;
    const int lowerStart = both ? std::min(upperSize + barSize, extent) : 0;
    const int lowerSize = !lowerRight_->Visible() ? 0 : both ? extent - lowerStart : extent;
    // With a pane hidden the bar has no thickness and lies at the client area's start.
    const int barStart = both ? upperSize : 0;
    // Alignment is held while both panes and nested splitters move, then run once by EnableAlign.
    DisableAlign();
    if (horizontal) {
        upperLeft_->SetBounds(r.Left, r.Top, upperSize, h);
        barRect_ = TRect(r.Left + barStart, r.Top, r.Left + barStart + barSize, r.Bottom);
    } else {
        upperLeft_->SetBounds(r.Left, r.Top, w, upperSize);
        barRect_ = TRect(r.Left, r.Top + barStart, r.Right, r.Top + barStart + barSize);
    }
    // The hot spot must follow the new bar before anything paints it.
    UpdateHotSpotRect();
    if (horizontal)
        lowerRight_->SetBounds(r.Left + lowerStart, r.Top, lowerSize, h);
    else
        lowerRight_->SetBounds(r.Left, r.Top + lowerStart, w, lowerSize);
    // Splitters placed directly in a pane are laid out again for the pane's new size.
    for (TUiSplitterPane* pane : {upperLeft_, lowerRight_})
        for (int i = 0; i < pane->ControlCount(); ++i)
            if (auto* inner = dynamic_cast<TUiSplitter*>(pane->Controls(i))) inner->ResizePanes();
    EnableAlign();
    // During a live drag the panes repaint at once, so the moving layout is visible before the
    // next paint message.
    if (bar_.RealTimeDrag) {
        upperLeft_->Update();
        lowerRight_->Update();
    }
    DrawSplitterBar();
}

void TUiSplitter::UpdateHotSpotRect() {
    // A vertical splitter's bar lies horizontally, so the spot is centred along its width.
    hotSpotRect_ = CentredHotSpot(barRect_, orientation_ == orVertical, hotSpotSizePercent_);
}

// OnResize, OnChanging and OnChange may free the splitter: it is then left alone.
void TUiSplitter::Resize() {
    if (!Survives([this] { TUiCustomPanel::Resize(); })) return;
    if (!upperLeft_ || InState(csWriting) || InState(csDestroying)) return;
    // The guard raises resizing_ for this call, so SetPosition clamps again even when the value is
    // unchanged.
    TLifeline::TFlagGuard resizing(Lifeline(), resizing_);
    const auto moved = [this](int position) { return Survives([&] { SetPosition(position); }); };
    const int e = EffectiveExtent();
    if (fixedPane_ == fpUpperLeft && usePercent_) {
        ApplyPercentMargins();
        // A collapsed splitter stays collapsed at 0 or at the full extent. Otherwise the stored
        // percent gives the new position.
        SetPosition(closedToMin_ ? 0 : closedToMax_ ? e : RoundPercentOf(percent_, e));
    } else if (fixedPane_ == fpUpperLeft) {
        if (!moved(closedToMin_ ? 0 : closedToMax_ ? INT_MAX : position_)) return;
        // For example, a manual position of 150 clamped to 120 when the splitter shrank moves back
        // toward 150 when it grows, unless collapsed.
        if (!hotSpotClosed_ && manualPosition_ > position_) SetPosition(manualPosition_);
    } else if (!usePercent_) {
        // A lower-right pane squeezed by the margins regains its chosen size: its chosen size
        // is compared with its own size now, not with the upper-left pane's.
        if (!moved(Saturated(double(Extent()) - fixedSize_))) return;
        const int manual = Saturated(double(Extent()) - manualPosition_);
        if (!hotSpotClosed_ && manual < position_ && !moved(manual)) return;
        // While collapsed, the remembered open position is kept at the lower pane's chosen size
        // for the new extent.
        if (hotSpotClosed_) hotSpotPosition_ = manual;
    }
}

void TUiSplitter::DrawMask(int position) {
    // During a live drag there is no feedback, because the panes themselves move.
    if (bar_.RealTimeDrag) return;
    const int b = GetBorderOffset();
    TPoint corner(b, b);
    (orientation_ == orHorizontal ? corner.X : corner.Y) += position;
    const TPoint screen = ClientToScreen(corner);
    bar_.InvertFeedback(TRect(screen.X, screen.Y, screen.X + barRect_.Right - barRect_.Left,
                              screen.Y + barRect_.Bottom - barRect_.Top));
}

void TUiSplitter::DrawHotSpot(bool highlight, TPoint point) {
    if (!HandleAllocated()) return;
    const bool open = !hotSpotClosed_;
    THotSpotState state{highlight ? hhWhole : hhNone, true, true, false};
    // With both directions the spot is split in two. When open, the half under the pointer is lit.
    if (hotSpotDirection_ == hsdBoth) {
        const int middle = orientation_ == orVertical ? (hotSpotRect_.Left + hotSpotRect_.Right) / 2
                                                      : (hotSpotRect_.Top + hotSpotRect_.Bottom) / 2;
        if (highlight && open)
            state.highlight = (orientation_ == orVertical ? point.X : point.Y) < middle
                                  ? hhFirstHalf
                                  : hhSecondHalf;
        // When open, the arrows point outward and the spot is divided. Collapsed to max, both
        // arrows point toward the start; collapsed to min, both point away.
        state.firstTowardStart = open || closedToMax_;
        state.secondTowardStart = !open && closedToMax_;
        state.divided = open;
    } else {
        // For example, with hsdMin the arrows point toward the start while open and away once
        // closed. hsdMax is the reverse.
        state.firstTowardStart = state.secondTowardStart = (hotSpotDirection_ == hsdMin) == open;
    }
    DrawBarHotSpot(Canvas(), hotSpotRect_, orientation_ == orVertical, HotSpotLook(), state);
}

void TUiSplitter::DrawSplitterBar() {
    if (!HandleAllocated()) return;
    TCanvas* canvas = Canvas();
    // Groove and bump bars fill the bar with the splitter's colour first. The group-bar gradient
    // is drawn only outside the classic visual style, and ssStandard adds nothing to the panel's
    // own paint.
    if (splitterStyle_ == ssGroove || splitterStyle_ == ssBump) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(barRect_);
        DrawBarGrooves(canvas, barRect_, splitterStyle_, orientation_ == orVertical);
    } else if (splitterStyle_ == ssGroupBar && VisualStyle() != vsClassic) {
        DrawGroupBarBackground(canvas, barRect_, VisualStyle(), GradientColorStyle(), gradientPath_,
                               GradientColorStart(), GradientColorStop());
    }
    // The hot spot is drawn unlit, so the point passed to it is not used.
    if (bar_.HotSpotVisible) DrawHotSpot(false, TPoint(0, 0));
}

void TUiSplitter::Paint() {
    TUiCustomPanel::Paint();
    DrawSplitterBar();
}

void TUiSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The inherited handler, and any OnMouseDown it fires, may free the splitter. If it does,
    // nothing more happens.
    if (!Survives([&] { TUiCustomPanel::MouseDown(button, shift, x, y); })) return;
    if (button != mbLeft || !bar_.StartDrag(TPoint(x, y), barRect_, hotSpotRect_)) return;
    // The drag starts at the current position. The first feedback is drawn here, and each move and
    // the release erase it by drawing it again.
    bar_.SetStart(position_, Along(x, y));
    DrawMask(position_);
}

void TUiSplitter::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomPanel::MouseMove(shift, x, y); })) return;
    if (!bar_.Dragging() || bar_.Held()) return;
    int p = bar_.PositionAt(Along(x, y));
    CheckPosition(p);
    // OnChanging, here and in SetPosition, and OnChange may free the splitter.
    bool allow = false;
    // Nothing moves when OnChanging refuses, or when the clamped position equals the last one
    // drawn.
    if (!Survives([&] { allow = CanChange(p); }) || !allow || p == bar_.LastPosition()) return;
    // Moving the bar by hand clears any collapse, so the splitter counts as open again.
    ResetHotSpot();
    bar_.ReleaseHotSpot();
    // The old feedback is drawn again to XOR it off, then the new one is drawn.
    DrawMask(bar_.LastPosition());
    DrawMask(p);
    if (bar_.RealTimeDrag) {
        if (!Survives([&] { SetPosition(p); })) return;
        // Only a live drag applies the position at each move. Otherwise the release applies it.
        UpdateManualPosition(p);
    }
    bar_.SetLastPosition(p);
}

void TUiSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiCustomPanel::MouseUp(button, shift, x, y); })) return;
    if (!bar_.EndedBy(button)) return;
    bar_.StopDrag();
    if (!bar_.RealTimeDrag) {
        // The last feedback is erased before the final move, so none stays on the screen.
        DrawMask(bar_.LastPosition());
        // OnChanging and OnChange may free the splitter.
        if (!Survives([this] { SetPosition(bar_.LastPosition()); })) return;
        UpdateManualPosition(bar_.LastPosition());
    }
    if (!bar_.HotSpotPressed()) return;
    bar_.ReleaseHotSpot();
    // The collapse toggles only when the release is still over the hot spot.
    if (hotSpotRect_.Contains(TPoint(x, y))) ToggleHotSpot(TPoint(x, y));
}

void TUiSplitter::ToggleHotSpot(TPoint point) {
    // A horizontal splitter has an upright bar, so the pointer's y decides the half. For example,
    // with hsdBoth a release in the first half collapses toward the minimum.
    const int middle = orientation_ == orHorizontal ? (hotSpotRect_.Top + hotSpotRect_.Bottom) / 2
                                                    : (hotSpotRect_.Left + hotSpotRect_.Right) / 2;
    const int along = orientation_ == orHorizontal ? point.Y : point.X;
    const bool toMin =
        hotSpotDirection_ == hsdMin || (hotSpotDirection_ == hsdBoth && along < middle);
    // The new position's OnChanging and OnChange may free the splitter.
    if (Survives([&] { hotSpotClosed_ ? RestoreHotSpot() : CloseHotSpot(toMin); })) HotSpotClick();
}

// Escape also lets go of a press on the hot spot: the release would otherwise end the drag a
// second time, drawing the feedback taken off here back onto the screen.
void TUiSplitter::KeyDown(uint16_t& key, TShiftState shift) {
    if (!Survives([&] { TUiCustomPanel::KeyDown(key, shift); })) return;
    if (key != VK_ESCAPE || !bar_.Dragging()) return;
    bar_.StopDrag();
    bar_.ReleaseHotSpot();
    DragCancelled();
}

void TUiSplitter::DragCancelled() {
    // A live drag has already applied its positions and drew no feedback. Otherwise the feedback
    // is erased and the manual position returns to the unchanged position.
    if (bar_.RealTimeDrag) return;
    DrawMask(bar_.LastPosition());
    UpdateManualPosition(position_);
}

void TUiSplitter::TrackHotSpot(TPoint point) {
    if (!bar_.HotSpotVisible) return;
    // Redraws happen only on entering or leaving the spot. With both directions, each move inside
    // redraws, because the lit half follows the pointer.
    if (hotSpotRect_.Contains(point)) {
        if (outsideHotSpot_ || hotSpotDirection_ == hsdBoth) DrawHotSpot(true, point);
        outsideHotSpot_ = false;
    } else if (!outsideHotSpot_) {
        DrawHotSpot(false, point);
        outsideHotSpot_ = true;
    }
}

// The sizing cursor over the bar; false where the inherited cursor applies.
bool TUiSplitter::SetBarCursor() {
    const TPoint point = CursorPosition();
    TrackHotSpot(point);
    return bar_.ShowCursor(point, barRect_, hotSpotRect_, orientation_ == orVertical);
}

bool TUiSplitter::DesignHitTest(const TMessage& message) {
    const bool shiftAndCtrl = (message.WParam & MK_SHIFT) && (message.WParam & MK_CONTROL);
    // In the designer the splitter takes the mouse during a drag or over the bar. Holding Shift
    // with Ctrl leaves the bar to the designer.
    return bar_.Dragging() || (barRect_.Contains(message.Pos()) && !shiftAndCtrl);
}

void TUiSplitter::Dispatch(TMessage& message) {
    // A drag whose release will not reach the splitter (another window takes the mouse, or the
    // system cancels the mode) ends here as Escape ends it: left running, its feedback would
    // stay inverted on the screen and a later release over the bar would move it.
    if (bar_.Dragging() && TakesTheMouseAway(this, message)) {
        bar_.Abandon();
        DragCancelled();
    }
    switch (message.Msg) {
    case WM_SETCURSOR:
        if (!InState(csDestroying) && SetBarCursor()) {
            // A result of 1 tells Windows the cursor is set. Otherwise the inherited handler picks
            // one.
            message.Result = 1;
            return;
        }
        break;
    case CM_DESIGNHITTEST:
        message.Result = DesignHitTest(message) ? 1 : 0;
        return;
    case WM_SHOWWINDOW:
        if (!InState(csDestroying)) {
            upperLeft_->Invalidate();
            lowerRight_->Invalidate();
        }
        break;
    case WM_PAINT:
        // Buffered painting handles the whole paint message, and the inherited dispatch does not
        // run for it.
        return PaintBuffered(message);
    default:
        break;
    }
    if (!Survives([&] { TUiCustomPanel::Dispatch(message); })) return;  // OnMouseLeave
    // After the pointer leaves, the hot spot is drawn unlit again.
    if (message.Msg == CM_MOUSELEAVE && HandleAllocated()) TrackHotSpot(CursorPosition());
}

// ---------------------------------------------------------------------------------------------
// Form streaming

void TUiSplitter::ReadBarSize(TReader* reader) {
    // Four integers are read in the order Left, Top, Right, Bottom, the same order WriteBarSize
    // writes them.
    reader->ReadListBegin();
    barRect_.Left = reader->ReadInteger();
    barRect_.Top = reader->ReadInteger();
    barRect_.Right = reader->ReadInteger();
    barRect_.Bottom = reader->ReadInteger();
    reader->ReadListEnd();
    UpdateHotSpotRect();
}

void TUiSplitter::WriteBarSize(TWriter* writer) {
    writer->WriteListBegin();
    for (int value : {barRect_.Left, barRect_.Top, barRect_.Right, barRect_.Bottom})
        writer->WriteInteger(value);
    writer->WriteListEnd();
}

void TUiSplitter::ReadNames(TReader* reader, TStringList* names) {
    names->Clear();
    reader->ReadListBegin();
    while (!reader->EndOfList()) names->Add(reader->ReadIdent());
    reader->ReadListEnd();
}

void TUiSplitter::WritePaneNames(TWriter* writer, TUiSplitterPane* pane) {
    writer->WriteListBegin();
    for (int i = 0; i < pane->ControlCount(); ++i)
        if (!pane->Controls(i)->Name().IsEmpty()) writer->WriteIdent(pane->Controls(i)->Name());
    writer->WriteListEnd();
}

void TUiSplitter::DefineProperties(TFiler* filer) {
    TUiCustomPanel::DefineProperties(filer);
    filer->DefineProperty(
        "BarSize", [this](TReader* reader) { ReadBarSize(reader); },
        [this](TWriter* writer) { WriteBarSize(writer); }, filer->Ancestor() == nullptr);
    const struct {
        const char* name;
        bool* field;
    } collapse[] = {{"HotSpotClosed", &hotSpotClosed_},
                    {"HotSpotClosedToMin", &closedToMin_},
                    {"HotSpotClosedToMax", &closedToMax_}};
    // The collapse flags, and HotSpotPosition below, are written only while collapsed.
    for (const auto& flag : collapse)
        filer->DefineProperty(
            flag.name, [field = flag.field](TReader* reader) { *field = reader->ReadBoolean(); },
            [field = flag.field](TWriter* writer) { writer->WriteBoolean(*field); },
            hotSpotClosed_);
    filer->DefineProperty(
        "HotSpotPosition", [this](TReader* reader) { hotSpotPosition_ = reader->ReadInteger(); },
        [this](TWriter* writer) { writer->WriteInteger(hotSpotPosition_); }, hotSpotClosed_);
    filer->DefineProperty(
        "UpperLeftControls", [this](TReader* reader) { ReadNames(reader, upperLeftNames_); },
        [this](TWriter* writer) { WritePaneNames(writer, upperLeft_); }, true);
    filer->DefineProperty(
        "LowerRightControls", [this](TReader* reader) { ReadNames(reader, lowerRightNames_); },
        [this](TWriter* writer) { WritePaneNames(writer, lowerRight_); }, true);
    // These old properties are still read when found in a stream but are never written.
    filer->DefineProperty("PositionMin", &TUiOldPropReader::ReadOldIntegerProp, nullptr, false);
    filer->DefineProperty("PositionMax", &TUiOldPropReader::ReadOldIntegerProp, nullptr, false);
}

void TUiSplitter::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TUiCustomPanel::GetChildren(proc, root);
    // Controls in the panes that have the splitter's owner are reported as children, so the form
    // writes them. The name lists let Loaded put them back into their panes.
    for (TUiSplitterPane* pane : {upperLeft_, lowerRight_})
        for (int i = 0; i < pane->ControlCount(); ++i)
            if (pane->Controls(i)->Owner() == Owner()) proc(pane->Controls(i));
}

void TUiSplitter::AdoptNamedControls(TUiSplitterPane* pane, const TStringList* names) {
    // Each name is looked up among the owner's components. A name that is missing, or that is not
    // a control, is skipped.
    for (int i = 0; i < names->Count(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Owner()->FindComponent(names->Get(i))))
            control->SetParent(pane);
}

void TUiSplitter::Loaded() {
    // While the depth is raised, AlignControls in every splitter and the object-inspector refresh
    // wait. The depth is lowered again on the exception path.
    ++loadingDepth;
    try {
        TUiCustomPanel::Loaded();
        auto* form = dynamic_cast<TCustomForm*>(Owner());
        // The form's active control is saved because moving controls into panes may change it, and
        // it is restored afterwards.
        TWinControl* active = form ? form->ActiveControl() : nullptr;
        UpdateManualPosition(position_);
        ResizePanes();
        if (Owner()) {
            DisableAlign();
            AdoptNamedControls(upperLeft_, upperLeftNames_);
            AdoptNamedControls(lowerRight_, lowerRightNames_);
            EnableAlign();
        }
        if (form) form->SetActiveControl(active);
    } catch (...) {
        --loadingDepth;
        throw;
    }
    --loadingDepth;
}
