/*
 * Implements the shared base of the list and tree views along with free helpers they call. It
 * registers their published properties at static initialisation, builds window-creation
 * parameters, and forwards colours after colour and font messages. It also translates hit-test
 * flags, nests redraw locks, moves change links when an image list is swapped, and runs
 * custom-draw handlers on the view's canvas. A lifeline watch notices when a handler frees the
 * view, and from then on the helpers leave the view alone.
 */
#include "cl_itemviews.h"

#include "cl_stdctrls.h"

namespace {

// What the tree and the list view publish alike: no caption, a tab stop and the border.
const bool itemViewPropertiesRegistered = [] {
    using C = TCustomItemView;
    // The lambda runs once during static initialisation; the bool exists only to trigger it.
    const TMetaClass* meta = C::StaticClass();
    HideProperties(meta, {"Caption"});
    // The default of true matches the constructor's SetTabStop(true).
    RegisterProperty(meta, BoolProperty<C>("TabStop", &C::TabStop, &C::SetTabStop, true));
    RegisterProperty(meta, EnumProperty<C>("BorderStyle", &C::BorderStyle, &C::SetBorderStyle,
                                           BorderStyleNames(), bsSingle));
    return true;
}();

}  // namespace

TCustomItemView::TCustomItemView(TComponent* owner, int width, int height)
    : TWinControl(owner), canvas_(new TControlCanvas) {
    ControlStyle = {csCaptureMouse, csDoubleClicks};
    canvas_->SetControl(this);
    SetBounds(0, 0, width, height);
    SetTabStop(true);
    SetColor(clWindow);
}

TCustomItemView::~TCustomItemView() { delete canvas_; }

void TCustomItemView::BeforeDestruction() {
    // The window goes before ClearItems, so the items are cleared with no window handle.
    DestroyHandle();
    ClearItems();
    TWinControl::BeforeDestruction();
}

void TCustomItemView::CreateViewParams(TCreateParams& params, DWORD classes,
                                       const char* className, DWORD style) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), classes};
    // The common-control classes are registered before the window class is used.
    InitCommonControlsEx(&controls);
    TWinControl::CreateParams(params);
    CreateSubClass(params, className);
    params.Style |= style;
    AddSingleBorder(params, borderStyle_, Ctl3D());
}

void TCustomItemView::SetStyleFlag(bool& flag, bool value) {
    // Styles take effect only when the window is created, so a changed value recreates the window.
    if (StoreChanged(flag, value)) RecreateWnd();
}

void TCustomItemView::SetBorderStyle(TBorderStyle value) {
    if (StoreChanged(borderStyle_, value)) RecreateWnd();
}

void TCustomItemView::ApplyColors() {
    if (HandleAllocated()) SendColors(ColorToRGB(Color()), ColorToRGB(Font()->Color()));
}

void TCustomItemView::Dispatch(TMessage& message) {
    TWinControl::Dispatch(message);
    // Runs after the base handling, so Color() and Font() already hold the new values.
    if (message.Msg == CM_COLORCHANGED || message.Msg == CM_FONTCHANGED) ApplyColors();
}

THitTests HitTestsOf(UINT flags, std::initializer_list<std::pair<UINT, THitTest>> table,
                     UINT onItem) {
    THitTests result;
    for (const auto& flag : table)
        if (flags & flag.first) result.insert(flag.second);
    if (flags & onItem) result.insert(htOnItem);
    return result;
}

void BeginRedrawLock(TWinControl* view, int& updateCount) {
    // Only the first begin stops redrawing, and the count rises even when there is no window.
    if (updateCount++ == 0 && view->HandleAllocated())
        SendMessageA(view->WindowHandle(), WM_SETREDRAW, FALSE, 0);
}

void EndRedrawLock(TWinControl* view, int& updateCount) {
    // A count already at 0 is ignored. Redrawing resumes only when the count returns to 0 with a
    // window, and the whole client area is repainted with its background erased.
    if (updateCount == 0 || --updateCount > 0 || !view->HandleAllocated()) return;
    SendMessageA(view->WindowHandle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(view->WindowHandle(), nullptr, TRUE);
}

void SwapImageList(TComponent* view, TCustomImageList*& field, TCustomImageList* images,
                   TChangeLink* link) {
    // The old list drops the link before the field changes, so no list keeps a stale link.
    if (field) field->UnRegisterChanges(link);
    SetComponentReference(view, field, images);
    if (field) field->RegisterChanges(link);
}

// A view freed by the handler is gone with its canvas: nothing more is drawn.
bool DrawWithCanvas(const TComponent* view, TControlCanvas* canvas, HDC dc,
                    const std::function<bool()>& handler) {
    // The watch is taken before the handler runs, so a view freed inside the handler is detected.
    const TLifeline::TWatch watch = view->Watch();
    TCanvasDCGuard binding(canvas, dc, false, view);
    return handler() && !watch.Ended();
}

LRESULT PrePaintAnswer(const TComponent* view, TControlCanvas* canvas, const NMCUSTOMDRAW& custom,
                       const std::function<bool(TCustomDrawTarget)>& isCustomDrawn,
                       const std::function<bool(const TRect&)>& customDraw) {
    // A control-level handler that returns false stops all default drawing.
    if (isCustomDrawn(dtControl) &&
        !DrawWithCanvas(view, canvas, custom.hdc, [&] { return customDraw(ToTRect(custom.rc)); }))
        return CDRF_SKIPDEFAULT;
    return isCustomDrawn(dtItem) ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
}

bool DrawItemWithCanvas(const TComponent* view, TControlCanvas* canvas, TFont* font, HDC dc,
                        COLORREF& textColor, COLORREF& backColor,
                        const std::function<bool()>& handler) {
    const TLifeline::TWatch watch = view->Watch();
    HFONT itemFont = nullptr;
    const bool defaultDraw = DrawWithCanvas(view, canvas, dc, [&] {
        // The canvas starts from the item's font and colours, so a handler that changes nothing
        // leaves them as they were.
        canvas->Font()->Assign(font);
        canvas->Font()->SetColor(static_cast<TColor>(textColor));
        canvas->Brush()->SetColor(static_cast<TColor>(backColor));
        const bool answer = handler();
        // Once the view is freed, neither its canvas nor the colours are read.
        if (watch.Ended()) return false;
        itemFont = canvas->Font()->Handle();
        textColor = ColorToRGB(canvas->Font()->Color());
        backColor = ColorToRGB(canvas->Brush()->Color());
        return answer;
    });
    // The handler's font is selected into dc only when the default drawing follows.
    if (defaultDraw) SelectObject(dc, itemFont);
    return defaultDraw;
}
