/*
 * Builds the table of published panel properties (name, accessors, default and the identifiers
 * that enumerations and sets are written with) and publishes it for TUiPanel when the program
 * starts. Other panel classes can publish the whole table minus some names, or only chosen names,
 * with their own defaults. TUiCustomPanel paints its sided borders, then a solid or gradient fill,
 * an optional grid and a caption placed by margins and alignment, double-buffering the paint once
 * it has a dock manager. Disabling the panel records each child's enabled state in a string list
 * keyed by the child pointer, and enabling restores it. Window-position messages remember the size
 * before a change, so that only the strips of the old border need repainting.
 */
#include "UiPanel.h"

#include <algorithm>

#include "UiFrameController.h"
#include "UiPanelDockManager.h"
#include "cl_filer.h"

namespace {

using P = TUiCustomPanel;

// A published property and the identifiers its enumeration or set is written with.
struct TPanelProperty {
    TPropertyInfo Info;
    // Null for ordinal and component entries; SetDefault dereferences it for enum and set kinds.
    const std::vector<AnsiString>* Names;
};

// Builds a fresh list on every call, so ListedPanelProperties can change defaults in its copy
// without affecting what another class publishes.
std::vector<TPanelProperty> PanelProperties() {
    std::vector<TPanelProperty> list;
    // Accessors are taken generically and the default is passed as a plain int ordinal.
    auto ordinal = [&list](const char* name, TPropertyKind kind, auto get, auto set, int def) {
        list.push_back({OrdinalProperty<P>(name, kind, get, set, def), nullptr});
    };
    // Stores the address of `names`, so the list passed in must outlive the returned table.
    auto enumeration = [&list](const char* name, auto get, auto set,
                               const std::vector<AnsiString>& names, int def) {
        list.push_back({EnumProperty<P>(name, get, set, names, def), &names});
    };
    // An enumeration's default is an index into its identifier list; SetDefault turns an
    // overridden index into the identifier text.
    enumeration("Align", &TControl::Align, &TControl::SetAlign, AlignIdents(), alNone);
    enumeration("Alignment", &P::Alignment, &P::SetAlignment, AlignmentIdents(), taCenter);
    ordinal("BevelWidth", pkInteger, &P::BevelWidth, &P::SetBevelWidth, 1);
    ordinal("BorderWidth", pkInteger, &P::BorderWidth, &P::SetBorderWidth, 0);
    ordinal("FullRepaint", pkBool, &P::FullRepaint, &P::SetFullRepaint, true);
    ordinal("Locked", pkBool, &P::Locked, &P::SetLocked, false);
    ordinal("DockSite", pkBool, &P::DockSite, &P::SetDockSite, false);
    ordinal("UseDockManager", pkBool, &P::UseDockManager, &P::SetUseDockManager, true);
    enumeration("AlignmentVertical", &P::AlignmentVertical, &P::SetAlignmentVertical,
                AlignmentVerticalIdents(), avCenter);
    enumeration("BorderInner", &P::BorderInner, &P::SetBorderInner, FrameStyleExIdents(), fsNone);
    enumeration("BorderOuter", &P::BorderOuter, &P::SetBorderOuter, FrameStyleExIdents(),
                fsRaised);
    // BorderSides is a bit set: its default is the AllSides mask, and its identifiers name the
    // bits.
    list.push_back({BitSetProperty<P>("BorderSides", &P::BorderSides, &P::SetBorderSides,
                                      SideNames(), AllSides),
                    &SideNames()});
    ordinal("BorderColor", pkColor, &P::BorderColor, &P::SetBorderColor, clBtnFace);
    ordinal("BorderHighlight", pkColor, &P::BorderHighlight, &P::SetBorderHighlight,
            clBtnHighlight);
    ordinal("BorderShadow", pkColor, &P::BorderShadow, &P::SetBorderShadow, clBtnShadow);
    ordinal("FlatColor", pkColor, &P::FlatColor, &P::SetFlatColor, clBtnShadow);
    ordinal("FlatColorAdjustment", pkInteger, &P::FlatColorAdjustment, &P::SetFlatColorAdjustment,
            30);
    list.push_back({ComponentProperty<P, TUiFrameController>("FrameController", &P::FrameController,
                                                             &P::SetFrameController),
                    nullptr});
    list.push_back({FrameControllerNotificationsProperty<P>(), &FrameControllerPropertyNames()});
    enumeration("GradientColorStyle", &P::GradientColorStyle, &P::SetGradientColorStyle,
                GradientColorStyleIdents(), gcsSystem);
    ordinal("GradientColorStart", pkColor, &P::GradientColorStart, &P::SetGradientColorStart,
            clWhite);
    ordinal("GradientColorStop", pkColor, &P::GradientColorStop, &P::SetGradientColorStop,
            clBtnFace);
    enumeration("GradientDirection", &P::GradientDirection, &P::SetGradientDirection,
                GradientDirectionIdents(), gdHorizontalEnd);
    ordinal("GridColor", pkColor, &P::GridColor, &P::SetGridColor, clBtnShadow);
    // Static, because the table keeps a pointer to this list after the function returns.
    static const std::vector<AnsiString> gridStyles = {"gsDots", "gsDottedLines", "gsSolidLines"};
    enumeration("GridStyle", &P::GridStyle, &P::SetGridStyle, gridStyles, gsDots);
    ordinal("GridXSize", pkInteger, &P::GridXSize, &P::SetGridXSize, 8);
    ordinal("GridYSize", pkInteger, &P::GridYSize, &P::SetGridYSize, 8);
    ordinal("PaintClientArea", pkBool, &P::PaintClientArea, &P::SetPaintClientArea, true);
    ordinal("ShowDockClientCaptions", pkBool, &P::ShowDockClientCaptions,
            &P::SetShowDockClientCaptions, true);
    ordinal("ShowGrid", pkBool, &P::ShowGrid, &P::SetShowGrid, false);
    ordinal("TextMargin", pkInteger, &P::TextMargin, &P::SetTextMargin, 0);
    ordinal("TextMarginVertical", pkInteger, &P::TextMarginVertical, &P::SetTextMarginVertical, 0);
    ordinal("Transparent", pkBool, &P::Transparent, &P::SetTransparent, false);
    enumeration("VisualStyle", &P::VisualStyle, &P::SetVisualStyle, VisualStyleIdents(), vsWinXP);
    ordinal("WordWrap", pkBool, &P::WordWrap, &P::SetWordWrap, true);
    return list;
}

// For an enum the default becomes the identifier at that position (for GridStyle, 1 gives
// "gsDottedLines"), so the value must lie within the list. For a set the bits are written out as
// text, and any other kind stores the raw ordinal with HasDefault raised.
void SetDefault(TPanelProperty& property, int value) {
    TPropertyInfo& info = property.Info;
    if (info.Kind == pkEnum) {
        info.DefaultText = (*property.Names)[value];
    } else if (info.Kind == pkSet) {
        info.DefaultText = BitSetText(static_cast<unsigned>(value), *property.Names);
    } else {
        info.HasDefault = true;
        info.DefaultOrd = value;
    }
}

// Runs once during static initialisation; the bool only exists to trigger the lambda.
const bool panelPropertiesRegistered = [] {
    PublishPanelProperties(TUiPanel::StaticClass());
    RegisterClass(TUiPanel::StaticClass());
    return true;
}();

}  // namespace

namespace {
// Filters the full table by name, compared without regard to case. With listedArePublished false
// the listed names are dropped, so {"Align"} gives every property but Align; with true only the
// listed ones are kept. Overridden defaults are applied only to the properties that are kept.
std::vector<TPropertyInfo> ListedPanelProperties(std::initializer_list<const char*> names,
                                                 bool listedArePublished,
                                                 std::initializer_list<TPublishedDefault> defaults) {
    std::vector<TPropertyInfo> infos;
    for (TPanelProperty& property : PanelProperties()) {
        const AnsiString& name = property.Info.Name;
        auto named = [&name](const char* other) { return SameText(name, other); };
        // Keeps the property exactly when "is listed" matches the mode, which makes the two modes
        // complements of each other.
        if (std::any_of(names.begin(), names.end(), named) != listedArePublished) continue;
        // Each matching default overwrites the previous one, so when a name appears twice the
        // later value wins.
        for (const TPublishedDefault& d : defaults)
            if (named(d.Name)) SetDefault(property, d.Value);
        infos.push_back(property.Info);
    }
    return infos;
}
}  // namespace

// Every panel property except those in `omitted`.
std::vector<TPropertyInfo> PanelPropertyInfos(std::initializer_list<const char*> omitted,
                                              std::initializer_list<TPublishedDefault> defaults) {
    return ListedPanelProperties(omitted, false, defaults);
}

// Registers on `meta` each property that PanelPropertyInfos keeps.
void PublishPanelProperties(const TMetaClass* meta, std::initializer_list<const char*> omitted,
                            std::initializer_list<TPublishedDefault> defaults) {
    for (const TPropertyInfo& info : PanelPropertyInfos(omitted, defaults))
        RegisterProperty(meta, info);
}

// Registers on `meta` only the properties named in `chosen`.
void PublishChosenPanelProperties(const TMetaClass* meta, std::initializer_list<const char*> chosen,
                                  std::initializer_list<TPublishedDefault> defaults) {
    for (const TPropertyInfo& info : ChosenPanelProperties(chosen, defaults))
        RegisterProperty(meta, info);
}

std::vector<TPropertyInfo> ChosenPanelProperties(std::initializer_list<const char*> chosen,
                                                 std::initializer_list<TPublishedDefault> defaults) {
    return ListedPanelProperties(chosen, true, defaults);
}

const std::vector<AnsiString>& OrientationIdents() {
    static const std::vector<AnsiString> idents = {"orHorizontal", "orVertical"};
    return idents;
}

// The outer bevel is turned off, and the sided border settings do the border drawing, starting
// with a raised frame. Dropping csSetCaption keeps the caption from being filled in from the
// component's name.
TUiCustomPanel::TUiCustomPanel(TComponent* owner)
    : TCustomPanel(owner), TUiSidedBorderSettings(this, fsRaised), enabledStates_(new TStringList) {
    SetBevelOuter(bvNone);
    ControlStyle.erase(csSetCaption);
}

// The frame controller is detached first. The state list is freed after the base handler and then
// nulled, so a later removal notice finds no list in ForgetEnabledState and does nothing.
void TUiCustomPanel::BeforeDestruction() {
    SetFrameController(nullptr);
    TCustomPanel::BeforeDestruction();
    delete enabledStates_;
    enabledStates_ = nullptr;
}

// A removed component may be the frame controller or a child recorded by EnabledChanged; each
// handler deals with its own case.
void TUiCustomPanel::Notification(TComponent* component, TOperation operation) {
    TCustomPanel::Notification(component, operation);
    if (operation != opRemove) return;
    FrameControllerRemoved(component);
    ForgetEnabledState(component);
}

// A freed child's record goes with it: left behind, it would be taken for the record of a
// child added later at the same address, which would then stay disabled.
void TUiCustomPanel::ForgetEnabledState(TComponent* child) {
    // enabledStates_ is null once BeforeDestruction has run.
    const int record = enabledStates_ ? enabledStates_->IndexOfObject(child) : -1;
    if (record >= 0) enabledStates_->Delete(record);
}

void TUiCustomPanel::SetTransparent(bool value) {
    if (!StoreChanged(transparent_, value)) return;
    // Without csOpaque the area behind the panel is not taken as covered. Children are invalidated
    // too, because what shows behind them changes.
    if (value)
        ControlStyle.erase(csOpaque);
    else
        ControlStyle.insert(csOpaque);
    Invalidate();
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
}

TPoint TUiCustomPanel::CursorPosition() {
    // The cursor's screen position, converted to this panel's client coordinates.
    POINT point{};
    GetCursorPos(&point);
    return ScreenToClient(TPoint(point.x, point.y));
}

void TUiCustomPanel::FixClientRect(TRect& rect, bool includeBorderWidth) {
    DeflateByBorders(rect, includeBorderWidth);
}

// Legacy properties are read from old streams and never written back, since no writer is given and
// the stored flag is false. Of these, only UseGradients has an effect: true switches to the
// gradient style, and false leaves the style unchanged.
void TUiCustomPanel::DefineProperties(TFiler* filer) {
    TCustomPanel::DefineProperties(filer);
    filer->DefineProperty("FrameSides", &TUiOldPropReader::ReadOldSetProp, nullptr, false);
    filer->DefineProperty("ThemeAware", &TUiOldPropReader::ReadOldBooleanProp, nullptr, false);
    filer->DefineProperty(
        "UseGradients",
        [this](TReader* reader) {
            if (reader->ReadBoolean()) SetVisualStyle(vsGradient);
        },
        nullptr, false);
}

// An existing manager is reused. A TUiPanelDockManager is created only when DockSite and
// UseDockManager are both on. Any manager switches on double buffering, which PaintBuffered
// depends on.
IDockManager* TUiCustomPanel::CreateDockManager() {
    IDockManager* manager = DockManager();
    if (!manager && DockSite() && UseDockManager()) manager = new TUiPanelDockManager(this);
    if (manager) SetDoubleBuffered(true);
    return manager;
}

void TUiCustomPanel::PaintBuffered(TMessage& message) {
    // When WParam carries a DC from the caller, or buffering is off, the base class paints
    // directly.
    if (!DoubleBuffered() || message.WParam) return TCustomPanel::Dispatch(message);
    PaintDC dc(WindowHandle());
    const int width = Width(), height = Height();
    // The background, the window, the child controls and the dock site are all drawn into an
    // off-screen bitmap and copied in a single BitBlt.
    OwnedGdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
    MemoryDC memory(bitmap, dc);
    // Sent through Perform, so Dispatch's WM_ERASEBKGND case applies here too and a transparent
    // panel gets its parent's image in the buffer.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<HDC>(memory)), 0);
    PaintWindow(memory);
    PaintControls(memory, nullptr);
    if (UseDockManager() && DockManager()) DockManager()->PaintSite(memory);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

void TUiCustomPanel::AdjustClientRect(TRect& rect) {
    TCustomPanel::AdjustClientRect(rect);
    // Only a dock site shrinks its client rectangle by the borders, which keeps docked clients off
    // the frame.
    if (DockSite()) FixClientRect(rect, false);
}

void TUiCustomPanel::AlignControls(TControl* control, TRect& rect) {
    // Aligned children are laid out inside the borders, without the border width.
    FixClientRect(rect, false);
    TCustomPanel::AlignControls(control, rect);
}

// A bottom- or right-aligned panel keeps its far edge when it grows; bounds read from a form
// are taken as they stand.
void TUiCustomPanel::SetBounds(int left, int top, int width, int height) {
    if (!InState(csLoading)) {
        // An alBottom panel at top 200, height 50, asked for height 80 gets top 170, so its bottom
        // stays at 250.
        if (Align() == alBottom && height != Height()) top -= height - Height();
        if (Align() == alRight && width != Width()) left -= width - Width();
    }
    TCustomPanel::SetBounds(left, top, width, height);
}

void TUiCustomPanel::GetGradientColors(TColor& start, TColor& stop) {
    // With gcsCustom the panel's own start and stop colours are used; any other style supplies its
    // own pair.
    if (gradientColorStyle_ == gcsCustom) {
        start = gradientColorStart_;
        stop = gradientColorStop_;
    } else {
        GetGradientPanelColors(gradientColorStyle_, start, stop);
    }
}

void TUiCustomPanel::GetGradientFrameColor(TColor& frameColor, int& adjustment) {
    // A gradient panel with a predefined style takes that style's frame colour with no adjustment.
    // In every other case the flat colour and its adjustment apply.
    if (visualStyle_ == vsGradient && gradientColorStyle_ != gcsCustom) {
        frameColor = GetGradientPanelFrameColor(gradientColorStyle_);
        adjustment = 0;
    } else {
        frameColor = FlatColor();
        adjustment = FlatColorAdjustment();
    }
}

void TUiCustomPanel::Paint() {
    TCanvas* canvas = Canvas();
    // DrawBorders returns the rectangle inside the frame; the fill, grid and caption use only that
    // rectangle.
    const TRect rect = DrawBorders(canvas, GetControlRect(), Color(), transparent_, false);
    if (!transparent_ && paintClientArea_) {
        if (visualStyle_ == vsGradient) {
            TColor start, stop;
            GetGradientColors(start, stop);
            PaintGradient(canvas, rect, gradientDirection_, start, stop, 1);
        } else {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
        }
    }
    if (showGrid_) DrawGrid(rect);
    // A clear brush keeps the caption from painting a background box; the brush is set back to
    // solid afterwards.
    canvas->Brush()->SetStyle(bsClear);
    DrawCaption(rect);
    canvas->Brush()->SetStyle(bsSolid);
    // OnPaint runs last, so whatever it draws lies over the panel's own painting.
    if (OnPaint) OnPaint(this);
}

void TUiCustomPanel::DrawCaption(TRect rect) {
    const AnsiString caption = Caption();
    if (caption.IsEmpty()) return;
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // The margins shrink the text area on both sides; vertical placement is then worked out below
    // from the measured height.
    rect = TRect(rect.Left + textMargin_, rect.Top + textMarginVertical_,
                 rect.Right - textMargin_, rect.Bottom - textMarginVertical_);
    const UINT flags = DT_EXPANDTABS | DT_VCENTER | DrawTextWordWrap[wordWrap_] |
                       DrawTextAlignments[Alignment()];
    HDC dc = canvas->Handle();
    RECT measured = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    // DT_CALCRECT measures into a copy, so `rect` is left unchanged; the returned value is the
    // text height.
    const int height = DrawTextA(dc, caption.c_str(), -1, &measured, flags | DT_CALCRECT);
    switch (alignmentVertical_) {
    case avTop:
        rect.Bottom = Min(rect.Bottom, rect.Top + height);
        break;
    case avCenter:
        // With top 10, bottom 50 and height 16: top becomes (60 − 16) / 2 = 22 and bottom becomes
        // min(50, 38) = 38.
        rect.Top = (rect.Top + rect.Bottom - height) / 2;
        rect.Bottom = Min(rect.Bottom, rect.Top + height);
        break;
    case avBottom:
        // With bottom 50 and height 16 the top becomes 33, but it never rises above the margin.
        rect.Top = Max(rect.Top, rect.Bottom - height - 1);
        break;
    }
    SetBkMode(dc, TRANSPARENT);
    // A disabled caption is drawn in highlight colour one pixel down and to the right, then in
    // shadow colour on top of it, giving an etched look.
    if (!Enabled()) {
        RECT shifted = {rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1};
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        DrawTextA(dc, caption.c_str(), -1, &shifted, flags);
        canvas->Font()->SetColor(clBtnShadow);
    }
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    RECT target = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    DrawTextA(dc, caption.c_str(), -1, &target, flags);
}

void TUiCustomPanel::DrawGrid(const TRect& rect) {
    // A size of zero or less draws no grid and avoids dividing by zero. A width of 100 with size 8
    // gives 12 columns.
    const int nx = gridXSize_ > 0 ? rect.Width() / gridXSize_ : 0;
    const int ny = gridYSize_ > 0 ? rect.Height() / gridYSize_ : 0;
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(gridColor_);
    HDC dc = canvas->Handle();
    const COLORREF color = ColorToRGB(gridColor_);
    // The −1 puts each line on the last pixel of its cell, so with size 8 the first column is at
    // Left + 7.
    auto xAt = [&](int i) { return rect.Left + gridXSize_ * i - 1; };
    auto yAt = [&](int j) { return rect.Top + gridYSize_ * j - 1; };
    switch (gridStyle_) {
    case gsDots:
        for (int i = 1; i <= nx; ++i)
            for (int j = 1; j <= ny; ++j) SetPixel(dc, xAt(i), yAt(j), color);
        break;
    case gsSolidLines:
        for (int i = 1; i <= nx; ++i) {
            canvas->MoveTo(xAt(i), rect.Top);
            canvas->LineTo(xAt(i), rect.Bottom);
        }
        for (int j = 1; j <= ny; ++j) {
            canvas->MoveTo(rect.Left, yAt(j));
            canvas->LineTo(rect.Right, yAt(j));
        }
        break;
    case gsDottedLines:
        for (int i = 1; i <= nx; ++i)
            for (int y = rect.Top + 1; y < rect.Bottom; y += 2) SetPixel(dc, xAt(i), y, color);
        for (int j = 1; j <= ny; ++j)
            for (int x = rect.Left + 1; x < rect.Right; x += 2) SetPixel(dc, x, yAt(j), color);
        break;
    }
}

// Disabling records each child's state; enabling gives every child back the state it had.
void TUiCustomPanel::EnabledChanged() {
    Invalidate();
    if (!Enabled()) {
        // The list is cleared, so only the current children are recorded. Each entry holds "1" or
        // "0", with the child as its object. FreeNotification makes a freed child's entry go
        // through Notification.
        enabledStates_->Clear();
        for (int i = 0; i < ControlCount(); ++i) {
            enabledStates_->AddObject(Controls(i)->Enabled() ? "1" : "0", Controls(i));
            Controls(i)->FreeNotification(this);
        }
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetEnabled(false);
        return;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        // A child with no entry, for example one added while the panel was disabled, is enabled.
        // Entries stay in the list until the next disable clears it.
        const int record = enabledStates_->IndexOfObject(Controls(i));
        Controls(i)->SetEnabled(record < 0 || enabledStates_->Get(record) == "1");
    }
}

// The class library stores a new size before the window takes it, so the size the window had
// is read while the change is still pending.
void TUiCustomPanel::RememberSizeBeforeChange(const WINDOWPOS& pos) {
    if (!HandleAllocated() || (pos.flags & SWP_NOSIZE)) return;
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The outer window size, taken while the new size is still pending.
    sizeBeforeChange_ = TPoint(window.right - window.left, window.bottom - window.top);
}

// Only the old border area, which becomes interior or moves, needs repainting.
void TUiCustomPanel::InvalidateOldBorders(const WINDOWPOS& pos) {
    if (!HandleAllocated()) return;
    // A full repaint, or a caption whose position depends on the size, needs the whole panel
    // invalidated.
    if (FullRepaint() || !Caption().IsEmpty()) {
        Invalidate();
        return;
    }
    if (pos.flags & SWP_NOSIZE) return;
    const int oldWidth = sizeBeforeChange_.X, oldHeight = sizeBeforeChange_.Y;
    TRect frame(0, 0, oldWidth, oldHeight);
    FixClientRect(frame, true);
    const TPoint margin = InvalidateMarginSize();
    // With old width 100, a frame right edge of 98 after the borders and a margin of 2, the strip
    // from 96 to 100 is repainted.
    if (pos.cx != oldWidth) {
        RECT strip = {frame.Right - margin.X, 0, oldWidth, oldHeight};
        InvalidateRect(Handle(), &strip, TRUE);
    }
    if (pos.cy != oldHeight) {
        RECT strip = {0, frame.Bottom - margin.Y, oldWidth, oldHeight};
        InvalidateRect(Handle(), &strip, TRUE);
    }
}

// Position messages are examined before the base handler; the enabled-state and theme updates run
// after it.
void TUiCustomPanel::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_WINDOWPOSCHANGING:
        RememberSizeBeforeChange(*reinterpret_cast<WINDOWPOS*>(message.LParam));
        break;
    case WM_WINDOWPOSCHANGED:
        InvalidateOldBorders(*reinterpret_cast<WINDOWPOS*>(message.LParam));
        break;
    case WM_ERASEBKGND:
        // A transparent panel's background is its parent's image: the class library's erase,
        // which fills the client area with the panel's colour, would paint over it.
        if (transparent_ && paintClientArea_) {
            DrawParentImage(this, reinterpret_cast<HDC>(message.WParam), true);
            message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TCustomPanel::Dispatch(message);
    if (message.Msg == CM_ENABLEDCHANGED) EnabledChanged();
    if (message.Msg == WM_THEMECHANGED) CurrentXPColorScheme = GetXPColorScheme();
}
