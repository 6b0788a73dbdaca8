/*
 * Docks a panel at the bottom of its form as a status bar that can show a size grip and a
 * simple-status caption. The grip is live only while the parent form has a sizable border and is
 * not maximized; a left press on it hands the drag to the form's own system sizing. SimpleStatus
 * hides every child and paints one framed caption instead. Hand-set borders turn automatic styling
 * off, and Loaded reapplies it through AdjustStyle only while it is still on. With AutoScalePanes,
 * each width change is shared among the children in proportion to their widths before it.
 */
#include "UiStatusBar.h"

#include <cmath>
#include <utility>
#include <vector>

#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "cl_forms.h"

namespace {
// The low bits of SC_SIZE pick the edge to size from; 8 is the bottom-right corner, so the form
// sizes as though its own corner were dragged.
constexpr WPARAM SizeFromBottomRight = SC_SIZE + 8;

// Theme drawing needs both the vsWinXP style and enabled themes; other cases use the classic or
// gradient drawing.
bool Themed(TUiVisualStyle style) {
    return style == vsWinXP && ThemeServices()->GetThemesEnabled();
}

// Six 2-by-2 squares whose corner is the bottom-right point (x, y).
void PaintGripDots(TCanvas* canvas, int x, int y, TColor color) {
    // Three squares in the column 4 pixels left of x, two at 8 and one at 12, stepping upward, so
    // together they make a triangle pointing into the corner.
    static const int offsets[][2] = {{4, 12}, {4, 8}, {4, 4}, {8, 8}, {8, 4}, {12, 4}};
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    for (const auto& o : offsets)
        canvas->FillRect(TRect(x - o[0], y - o[1], x - o[0] + 2, y - o[1] + 2));
}
// Runs once during static initialisation; the flag only forces the lambda to run. The Align and
// BorderOuter defaults match what the constructor sets.
const bool statusBarPropertiesRegistered = [] {
    using C = TUiStatusBar;
    const TMetaClass* meta = C::StaticClass();
    PublishPanelProperties(meta,
                           {"Alignment", "AlignmentVertical", "GridColor", "GridStyle", "GridXSize",
                            "GridYSize", "ShowGrid", "TextMargin", "TextMarginVertical", "WordWrap"},
                           {{"Align", alBottom}, {"BorderOuter", fsNone}});
    RegisterFlags<C>(meta, {{"AutoScalePanes", &C::AutoScalePanes, &C::SetAutoScalePanes, false},
                            {"AutoStyle", &C::AutoStyle, &C::SetAutoStyle, true},
                            {"ShowSizeGrip", &C::ShowSizeGrip, &C::SetShowSizeGrip, true},
                            {"SimpleStatus", &C::SimpleStatus, &C::SetSimpleStatus, false}});
    RegisterProperty(meta, StringProperty<C>("SimpleCaption", &C::SimpleCaption,
                                             &C::SetSimpleCaption));
    // SimpleFrameStyle is a TFrameStyle, so only the first FrameStyleCount identifiers are
    // offered.
    std::vector<AnsiString> frameStyles = FrameStyleExIdents();
    frameStyles.resize(FrameStyleCount);
    RegisterProperty(meta, EnumProperty<C>("SimpleFrameStyle", &C::SimpleFrameStyle,
                                           &C::SetSimpleFrameStyle, frameStyles, fsFlat));
    RegisterClass(meta);
    return true;
}();

}  // namespace

// SetBorderOuter goes through the override, which clears autoStyle_ when the value changes, so
// autoStyle_ must be set after it.
TUiStatusBar::TUiStatusBar(TComponent* owner) : TUiCustomPanel(owner) {
    SetBorderOuter(fsNone);
    autoStyle_ = true;
    SetAlign(alBottom);
    SetBounds(0, 0, 200, 19);
    ControlStyle.insert(csAcceptsControls);
}

// A border set by hand clears autoStyle_ so that Loaded does not overwrite it; setting the current
// value leaves it on.
void TUiStatusBar::SetBorderInner(TFrameStyleEx value) {
    if (value == BorderInner()) return;
    TUiCustomPanel::SetBorderInner(value);
    autoStyle_ = false;
}

void TUiStatusBar::SetBorderOuter(TFrameStyleEx value) {
    if (value == BorderOuter()) return;
    TUiCustomPanel::SetBorderOuter(value);
    autoStyle_ = false;
}

void TUiStatusBar::SetBorderSides(TSides value) {
    if (value == BorderSides()) return;
    TUiCustomPanel::SetBorderSides(value);
    autoStyle_ = false;
}

void TUiStatusBar::AdjustStyle() {
    // The setters below clear autoStyle_, so it is saved first and restored at the end.
    const bool autoStyle = autoStyle_;
    SetBorderInner(fsNone);
    SetBorderOuter(fsNone);
    SetBorderSides(AllSides);
    // The new height runs OnResize, which may free the bar.
    if (!Survives([this] { SetHeight(19); })) return;
    SetBorderWidth(0);
    autoStyle_ = autoStyle;
}

// Restyles only if autoStyle_ is still set once the stored properties have been read.
void TUiStatusBar::Loaded() {
    TUiCustomPanel::Loaded();
    if (autoStyle_) AdjustStyle();
}

void TUiStatusBar::SetShowSizeGrip(bool value) {
    // Unlike the other setters, this one does not compare first; it always recomputes whether the
    // grip can be used.
    showSizeGrip_ = value;
    UpdateGripUsable();
    Invalidate();
}

void TUiStatusBar::SetSimpleCaption(const AnsiString& caption) {
    if (StoreChanged(simpleCaption_, caption)) Invalidate();
}

void TUiStatusBar::SetSimpleFrameStyle(TFrameStyle style) {
    if (StoreChanged(simpleFrameStyle_, style)) Invalidate();
}

void TUiStatusBar::SetSimpleStatus(bool value) {
    if (!StoreChanged(simpleStatus_, value)) return;
    // A child's visibility handler may free children, or the bar: the children are taken
    // first and each is reached while it is still there.
    std::vector<std::pair<TControl*, TLifeline::TWatch>> children;
    for (int i = 0; i < ControlCount(); ++i)
        children.emplace_back(Controls(i), Controls(i)->Watch());
    const TLifeline::TWatch watch = Watch();
    // Alignment is held while the children change visibility so it does not run once per child; if
    // the bar is freed, the function returns before EnableAlign.
    DisableAlign();
    for (const auto& [child, alive] : children) {
        if (watch.Ended()) return;
        // Every child that still exists is hidden when simple status turns on and shown when it
        // turns off.
        if (!alive.Ended()) child->SetVisible(!value);
    }
    if (watch.Ended()) return;
    EnableAlign();
    Invalidate();
}

TRect TUiStatusBar::GetClientRect() {
    TRect rect = TUiCustomPanel::GetClientRect();
    // Without themes the area reaches one pixel lower; in simple status it starts at row 2,
    // otherwise at row 1 and one pixel wider on each side.
    if (!ThemeServices()->ThemesAvailable()) {
        rect.Bottom += 1;
        if (simpleStatus_) {
            rect.Top = 2;
        } else {
            rect.Top = 1;
            rect.Left -= 1;
            rect.Right += 1;
        }
    } else if (simpleStatus_) {
        rect.Left += 1;
        rect.Top += 1;
        rect.Right -= 1;
    }
    return rect;
}

void TUiStatusBar::GetGradientColors(TColor& start, TColor& stop) {
    if (GradientColorStyle() == gcsCustom) {
        start = GradientColorStop();
        stop = GradientColorStart();
        return;
    }
    TColor shade;
    // Preset styles take their pair from the status-bar gradient table, and the third colour is
    // not used.
    GetGradientStatusBarColors(GradientColorStyle(), start, stop, shade);
}

void TUiStatusBar::UpdateGripUsable() {
    TCustomForm* form = GetParentForm(this);
    gripUsable_ = false;
    if (!form) return;
    const TFormBorderStyle style = form->BorderStyle();
    // Once a window exists, IsZoomed reports the real state; before that, the stored WindowState
    // is used.
    const bool maximized = form->HandleAllocated() ? IsZoomed(form->WindowHandle()) != FALSE
                                                   : form->WindowState() == wsMaximized;
    // Without a parent form the grip stays unusable.
    gripUsable_ = (style == bsSizeable || style == bsSizeToolWin) && !maximized;
}

bool TUiStatusBar::InGrip(int x, int y) {
    return GripRect().Contains(x, y);
}

void TUiStatusBar::CreateWnd() {
    // Computed before the window exists so that the first paint already knows whether to draw the
    // grip.
    UpdateGripUsable();
    TUiCustomPanel::CreateWnd();
}

void TUiStatusBar::WndProc(TMessage& message) {
    // The grip takes no mouse input at design time.
    const bool grip = GripActive() && !InState(csDesigning);
    if (message.Msg == WM_LBUTTONDOWN && grip &&
        InGrip(message.XPos(), message.YPos())) {
        // The capture taken by the press is released so the form's sizing loop can get the mouse;
        // the message then stops here, so the panel never sees the click.
        ReleaseCapture();
        if (TCustomForm* form = GetParentForm(this))
            SendMessageA(form->WindowHandle(), WM_SYSCOMMAND, SizeFromBottomRight, 0);
        return;
    }
    if (message.Msg == WM_SETCURSOR && grip && HandleAllocated()) {
        // WM_SETCURSOR carries no coordinates, so the cursor position is read and converted to
        // client coordinates; a Result of 1 keeps the default handling from resetting the cursor.
        POINT p;
        GetCursorPos(&p);
        ::ScreenToClient(WindowHandle(), &p);
        if (InGrip(p.x, p.y)) {
            ::SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
            message.Result = 1;
            return;
        }
    }
    TUiCustomPanel::WndProc(message);
    if (message.Msg != WM_PAINT) return;
    // Rechecked on each paint because the form may have been maximized or restored since the last
    // one.
    UpdateGripUsable();
    if (!GripActive()) return;
    TControlCanvas canvas;
    canvas.SetControl(this);
    // A nonzero WParam is a device context supplied by the caller; the canvas draws into it and is
    // unbound afterwards.
    if (message.WParam) canvas.BindDC(reinterpret_cast<HDC>(message.WParam));
    PaintSizeGrip(&canvas);
    if (message.WParam) canvas.BindDC(nullptr);
}

void TUiStatusBar::PaintSizeGrip(TCanvas* canvas) {
    TRect rect = GetClientRect();
    rect.Bottom -= 1;
    if (Themed(VisualStyle())) {
        ThemeServices()->DrawElement(canvas->Handle(),
                                     TThemeServices::GetElementDetails(tsGripper),
                                     TRect(rect.Right - 20, rect.Top, rect.Right, rect.Bottom));
        return;
    }
    TColor light = clBtnHighlight, dark = clBtnShadow;
    if (VisualStyle() == vsGradient) {
        TColor first;
        GetGradientStatusBarColors(GradientColorStyle(), first, light, dark);
    }
    // The light dots sit one pixel below and to the right of the dark ones, giving each dark
    // square a raised edge.
    PaintGripDots(canvas, rect.Right - 1, rect.Bottom, light);
    PaintGripDots(canvas, rect.Right - 2, rect.Bottom - 1, dark);
}

void TUiStatusBar::Paint() {
    // In theme drawing the bar's own painting and borders are skipped entirely; the caption is a
    // single line centred vertically in the client area.
    if (Themed(VisualStyle())) {
        ThemeServices()->DrawElement(Canvas()->Handle(),
                                     TThemeServices::GetElementDetails(tsStatusRoot),
                                     TRect(0, 0, Width(), Height()));
        if (simpleStatus_ && !simpleCaption_.IsEmpty())
            ThemeServices()->DrawText(Canvas()->Handle(),
                                      TThemeServices::GetElementDetails(tsStatusRoot),
                                      simpleCaption_, GetClientRect(),
                                      DT_SINGLELINE | DT_VCENTER, 0);
        return;
    }
    TUiCustomPanel::Paint();
    if (!simpleStatus_) return;
    TRect rect = GetClientRect();
    rect.Bottom -= 1;
    DrawSimpleStatusBorder(rect);
    rect = TRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    PaintSimpleCaption(rect);
}

void TUiStatusBar::PaintSimpleCaption(TRect rect) {
    if (simpleCaption_.IsEmpty()) return;
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    canvas->Brush()->SetStyle(bsClear);
    // The height of "Pp" covers ascenders and descenders. For example, a 16-pixel rect with
    // 13-pixel text places the top one pixel down.
    const int height = canvas->TextHeight("Pp");
    canvas->TextRect(rect, rect.Left + 2, rect.Top + (rect.Bottom - rect.Top - height) / 2,
                     simpleCaption_);
}

void TUiStatusBar::DrawSimpleStatusBorder(TRect rect) {
    TCanvas* canvas = Canvas();
    if (Themed(VisualStyle())) {
        ThemeServices()->DrawElement(canvas->Handle(), TThemeServices::GetElementDetails(tsPane),
                                     rect);
        return;
    }
    // The gradient style draws no frame around the simple caption.
    if (VisualStyle() != vsClassic) return;
    if (simpleFrameStyle_ != fsFlat) {
        DrawBorder(canvas, rect, simpleFrameStyle_);
        return;
    }
    DrawSoftFlatBorder(canvas, rect, AdjustedFlatColor());
}

void TUiStatusBar::Resize() {
    // OnResize may free the bar.
    if (!Survives([this] { TUiCustomPanel::Resize(); })) return;
    // The first resize counts as no change, so the starting width is not treated as growth; going
    // from 200 to 300 gives 100.
    const int change = firstResize_ ? 0 : Width() - lastWidth_;
    firstResize_ = false;
    // A bar that had no width has no proportions to keep.
    if (autoScalePanes_ && ControlCount() > 0 && change != 0 && lastWidth_ > 0)
        RescalePanes(change);
    lastWidth_ = Width();
}

void TUiStatusBar::RescalePanes(int change) {
    DisableAlign();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* pane = Controls(i);
        // Each pane grows by its share of the change at the old width: a 50-pixel pane on a
        // 200-pixel bar that grows by 100 gets 25 more, ending at 75.
        const float ratio = static_cast<float>(pane->Width()) / static_cast<float>(lastWidth_);
        // Only the ratio is single precision; the product is exact, so one lying just off a
        // half rounds the way it lies.
        const double grown = static_cast<double>(change) * static_cast<double>(ratio);
        pane->SetWidth(pane->Width() + static_cast<int>(std::nearbyint(grown)));
    }
    EnableAlign();
}
