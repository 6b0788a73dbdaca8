/*
 * Implements the control tree (window-less TControl, windowed TWinControl, and the painted
 * TGraphicControl and TCustomControl) along with the window procedure that joins them to the
 * system, the mouse object and helper windows. CreateWindowHandle leaves the control in the
 * thread-local creatingControl so that ControlWindowProc attaches it, under a per-process window
 * property, on the window's first message. Every later message goes through CallControlWindowProc,
 * WindowProc, WndProc and Dispatch, and ends in DefaultHandler, which calls the system procedure
 * or, for a control with no window, emulates the text messages. Window-less children take mouse
 * messages routed from their parent's window and are painted into the parent's DC by
 * PaintControls. The capture holder and the control under the cursor live in file-wide pointers
 * that BeforeDestruction clears, and many steps take a Watch or use Survives so that a handler
 * that frees the control cuts the rest of the step short.
 */
#include "cl_controls.h"

#include <algorithm>
#include <map>

#include "cl_actions.h"
#include "cl_docking.h"
#include "cl_dragging.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_keptwindows.h"
#include "cl_listwalk.h"
#include "cl_menus.h"
#include "cl_sys.h"

TControlActionLinkClass DefaultControlActionLinkClass;
// Hooks read by ReflectNotification and HandleContextMenu; both test each function before calling
// it, so while a hook is empty, menu messages go unanswered by it and no popup menu is shown.
TMenuHooks MenuHooks;

// Declared ahead because RegisterControlClass and DetachHandle compare against or install this
// procedure before its definition.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

// The one TMouse of the program; the public Mouse pointer below points at it.
TMouse mouseObject;

// The control whose window is being created; the first message of the new window takes it.
thread_local TWinControl* creatingControl = nullptr;
// The control that took the mouse through SetMouseCapture. For a window-less control the system
// capture is on its parent's window, which is how RouteMouseToGraphicChild can send it every mouse
// message. It is cleared by SetMouseCapture(false), by WM_CAPTURECHANGED and by BeforeDestruction.
TControl* captureControl = nullptr;
// The control last under the cursor. Only UpdateMouseControl changes it, sending the leave and
// enter notices; WM_MOUSELEAVE and BeforeDestruction clear it.
TControl* mouseControl = nullptr;

// The process id in the name means a window of another process that runs this same code carries
// the property under a different name, so its value is never read here as a pointer. The string is
// static, so the returned pointer stays valid for the program's life.
const char* ControlPropertyName() {
    static const AnsiString name = "ClassLib.Control." + IntToStr(static_cast<int>(GetCurrentProcessId()));
    return name.c_str();
}

// Classes are registered and windows created under the executable's module handle, which a null
// name returns.
HINSTANCE ModuleInstance() { return GetModuleHandleA(nullptr); }

// Registers (once) the window class for a control: our procedure over the class described by
// `params`, named after the base class and the class style.
AnsiString RegisterControlClass(const TCreateParams& params) {
    // The class style goes into the name as four hex digits. Two controls whose classes differ
    // only in CS_DBLCLKS therefore get two window classes: the base parameters give
    // "ClassLib.TClassLibControl.0003" without double clicks and ".000B" with them.
    AnsiString name = "ClassLib." + params.WinClassName + "." +
                      IntToHex(static_cast<int>(params.WindowClass.style), 4);
    WNDCLASSA existing{};
    // Once a name is registered it is reused as it stands, so the cursor, brush and other fields
    // of the first registration hold for every later control with the same name.
    if (GetClassInfoA(ModuleInstance(), name.c_str(), &existing)) return name;
    WNDCLASSA wc = params.WindowClass;
    // Every window of the class comes through ControlWindowProc. The system procedure that
    // CreateSubClass found is kept in defWndProc_ and reached only through DefaultHandler.
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = name.c_str();
    wc.lpszMenuName = nullptr;
    // The global flag a copied system class carries is dropped, so the class stays private to this
    // module.
    wc.style &= ~CS_GLOBALCLASS;
    // Failure raises the last system error as an exception, so CreateWnd never goes on with an
    // unregistered class.
    if (!RegisterClassA(&wc)) RaiseLastOSError();
    return name;
}

// Ids for child windows. The first call returns 101; the count climbs and, on reaching 0xFFF0,
// starts again at 101, so the ids run from 101 to 0xFFEF. ReflectTarget finds a child again by
// this id for WM_MEASUREITEM.
UINT NextControlId() {
    static UINT next = 100;
    if (++next >= 0xFFF0) next = 101;
    return next;
}

// An exception that reaches a window procedure is reported through Application when there is one
// and dropped otherwise; one thrown by the reporting itself is swallowed as well.
void HandleBarrierException(TObject* sender) {
    try {
        if (Application) Application->HandleException(sender);
    } catch (...) {
        // Nothing may leave a window procedure.
    }
}

// The press, release and double-click messages of the left, right and middle buttons; wheel and
// extra-button messages are not among them.
bool IsMouseButtonMessage(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

// A double click arrives in place of the second press, so it counts as a button going down too,
// and it takes the capture in WndProc.
bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
           msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

// A button's release gives back the mouse that its press took, on every path of the release: a
// handler that raises there would otherwise leave the control holding the mouse, taking every
// move and the next click, until another press. Nothing is touched when a handler freed it.
void GiveBackMouseAfter(TControl* control, const TMessage& message,
                        const TLifeline::TWatch& watch) {
    // Only a release frees the mouse, and only when the control that gets the release is the one
    // holding the capture; a release routed to some other control leaves the holder as it is.
    if (!watch.Ended() && IsMouseButtonMessage(message.Msg) && !IsButtonDown(message.Msg) &&
        captureControl == control)
        control->SetMouseCapture(false);
}

// A floating window's client area takes the rectangle's size, its frame starting at its corner.
void PlaceFloatingHost(TWinControl* host, const TRect& rect) {
    // SetBounds first sets the outer frame to the rectangle's size, then the client setters widen
    // it by the frame. With 8 pixels of frame across, a 200-pixel rectangle gives a client 192
    // wide, so SetClientWidth asks for 200 + 200 - 192 = 208.
    host->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    host->SetClientWidth(rect.Width());
    host->SetClientHeight(rect.Height());
}

// TWinControl and every class derived from it count as windowed; graphic controls do not.
bool IsWindowedControl(const TControl* control) {
    return dynamic_cast<const TWinControl*>(control) != nullptr;
}

// The window's own show state: IsWindowVisible is false for any child of a hidden window.
bool HasVisibleStyle(HWND window) {
    return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Windows of the calling thread that a modal window or box disables meanwhile.
BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list) {
    try {
        // Only windows that are both visible and enabled are taken, so EnableTaskWindows turns
        // back on exactly what DisableTaskWindows turned off; hidden or already disabled windows
        // keep their state.
        if (IsWindowVisible(window) && IsWindowEnabled(window))
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        // TRUE lets the enumeration go on. After an exception it stops, and the windows collected
        // so far are still disabled by the caller.
        return TRUE;
    } catch (...) {
        HandleBarrierException(nullptr);
        return FALSE;
    }
}

}  // namespace

// Points at the file's own TMouse object, so every user of Mouse shares one instance.
TMouse* Mouse = &mouseObject;

namespace {

// A property that follows the parent's setting unless its Parent... switch is off: written only
// then, and always then, since reading it is what turns the switch off.
template <class C> TPropertyInfo UnlessFromParent(TPropertyInfo info, bool (C::*fromParent)() const) {
    // With no default, the value is written every time IsStored allows it, even when it equals the
    // class's default value.
    info.HasDefault = false;
    // With ParentColor on, for one, Color is not written at all, because the parent supplies it
    // when the form is read back.
    info.IsStored = [fromParent](TObject* o) { return !(static_cast<C*>(o)->*fromParent)(); };
    return info;
}

// Every limit defaults to 0, which ApplyConstraints reads as no limit, so an unconstrained control
// writes none of the four.
void RegisterConstraintsProperties() {
    using S = TSizeConstraints;
    const TMetaClass* meta = S::StaticClass();
    RegisterProperty(meta, OrdinalProperty<S>("MaxHeight", pkInteger, &S::MaxHeight,
                                              &S::SetMaxHeight, 0));
    RegisterProperty(meta, OrdinalProperty<S>("MaxWidth", pkInteger, &S::MaxWidth,
                                              &S::SetMaxWidth, 0));
    RegisterProperty(meta, OrdinalProperty<S>("MinHeight", pkInteger, &S::MinHeight,
                                              &S::SetMinHeight, 0));
    RegisterProperty(meta, OrdinalProperty<S>("MinWidth", pkInteger, &S::MinWidth,
                                              &S::SetMinWidth, 0));
}

void RegisterControlProperties() {
    using C = TControl;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("Left", pkInteger, &C::Left, &C::SetLeft));
    RegisterProperty(meta, OrdinalProperty<C>("Top", pkInteger, &C::Top, &C::SetTop));
    RegisterProperty(meta, OrdinalProperty<C>("Width", pkInteger, &C::Width, &C::SetWidth));
    RegisterProperty(meta, OrdinalProperty<C>("Height", pkInteger, &C::Height, &C::SetHeight));
    RegisterProperty(meta, EnumProperty<C>("Align", &C::Align, &C::SetAlign,
                                           {"alNone", "alTop", "alBottom", "alLeft", "alRight",
                                            "alClient", "alCustom"},
                                           alNone));
    // The default text matches the one anchor set that RememberAnchorBase treats as plain
    // placement, so only other sets are written.
    TPropertyInfo anchors = SetProperty<C, TAnchorKind>(
        "Anchors", &C::Anchors, &C::SetAnchors, {"akLeft", "akTop", "akRight", "akBottom"});
    anchors.DefaultText = "akLeft,akTop";
    RegisterProperty(meta, anchors);
    RegisterProperty(meta, SubObjectProperty<C>("Constraints", &C::Constraints));
    RegisterProperty(meta, StringProperty<C>("Caption", &C::GetText, &C::SetText));
    RegisterProperty(meta, OrdinalProperty<C>("Visible", pkBool, &C::Visible, &C::SetVisible, 1));
    RegisterProperty(meta, OrdinalProperty<C>("Enabled", pkBool, &C::Enabled, &C::SetEnabled, 1));
    RegisterProperty(meta, OrdinalProperty<C>("ParentColor", pkBool, &C::ParentColor,
                                              &C::SetParentColor, 0));
    RegisterProperty(meta, UnlessFromParent(OrdinalProperty<C>("Color", pkColor, &C::Color,
                                                               &C::SetColor),
                                            &C::ParentColor));
    // ParentFont is registered through the public helper with the default true; a class that
    // registers it again on its own metaclass with false changes what counts as its default.
    PublishParentFontDefault(meta, true);
    RegisterProperty(meta, UnlessFromParent(SubObjectProperty<C>("Font", &C::Font),
                                            &C::ParentFont));
    RegisterProperty(meta, StringProperty<C>("Hint", &C::Hint, &C::SetHint));
    RegisterProperty(meta, OrdinalProperty<C>("ParentShowHint", pkBool, &C::ParentShowHint,
                                              &C::SetParentShowHint, 1));
    RegisterProperty(meta, UnlessFromParent(OrdinalProperty<C>("ShowHint", pkBool, &C::ShowHint,
                                                               &C::SetShowHint),
                                            &C::ParentShowHint));
    TPropertyInfo biDiMode = EnumProperty<C>(
        "BiDiMode", &C::BiDiMode, &C::SetBiDiMode,
        {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"},
        bdLeftToRight);
    // Like the UnlessFromParent properties, BiDiMode is written only while ParentBiDiMode is off,
    // but HasDefault is not cleared here, so it keeps whatever default EnumProperty gave it.
    biDiMode.IsStored = [](TObject* o) { return !static_cast<C*>(o)->ParentBiDiMode(); };
    RegisterProperty(meta, biDiMode);
    RegisterProperty(meta, OrdinalProperty<C>("ParentBiDiMode", pkBool, &C::ParentBiDiMode,
                                              &C::SetParentBiDiMode, 1));
    RegisterProperty(meta, OrdinalProperty<C>("Cursor", pkInteger, &C::Cursor, &C::SetCursor,
                                              crDefault));
    RegisterProperty(meta, ComponentProperty<C, TPopupMenu>("PopupMenu", &C::PopupMenu,
                                                            &C::SetPopupMenu));
    RegisterProperty(meta, ComponentProperty<C, TBasicAction>("Action", &C::Action,
                                                              &C::SetAction));
    RegisterProperty(meta, OrdinalProperty<C>("DragCursor", pkInteger, &C::DragCursor,
                                              &C::SetDragCursor, crDrag));
    RegisterProperty(meta, EnumProperty<C>("DragKind", &C::DragKind, &C::SetDragKind,
                                           {"dkDrag", "dkDock"}, dkDrag));
    RegisterProperty(meta, EnumProperty<C>("DragMode", &C::DragMode, &C::SetDragMode,
                                           {"dmManual", "dmAutomatic"}, dmManual));
}

}  // namespace

// Registers ParentFont on the given class with the given default, so each class can state whether
// its controls follow the parent's font by default.
void PublishParentFontDefault(const TMetaClass* controlClass, bool parentFont) {
    RegisterProperty(controlClass, OrdinalProperty<TControl>("ParentFont", pkBool,
                                                             &TControl::ParentFont,
                                                             &TControl::SetParentFont, parentFont));
}

namespace {

void RegisterWinControlProperties() {
    using W = TWinControl;
    const TMetaClass* meta = W::StaticClass();
    // TabStop defaults to off, so only controls that take Tab focus write it.
    RegisterProperty(meta, OrdinalProperty<W>("TabStop", pkBool, &W::TabStop, &W::SetTabStop, 0));
    // Every child keeps its place in the tab order; a form on no parent has none.
    TPropertyInfo tabOrder = OrdinalProperty<W>("TabOrder", pkInteger, &W::TabOrder,
                                                &W::SetTabOrder);
    tabOrder.IsStored = [](TObject* o) { return static_cast<W*>(o)->Parent() != nullptr; };
    RegisterProperty(meta, tabOrder);
    RegisterProperty(meta, OrdinalProperty<W>("ParentCtl3D", pkBool, &W::ParentCtl3D,
                                              &W::SetParentCtl3D, 1));
    RegisterProperty(meta, UnlessFromParent(OrdinalProperty<W>("Ctl3D", pkBool, &W::Ctl3D,
                                                               &W::SetCtl3D),
                                            &W::ParentCtl3D));
    RegisterProperty(meta, EnumProperty<W>("ImeMode", &W::ImeMode, &W::SetImeMode,
                                           {"imDisable", "imClose", "imOpen", "imDontCare"},
                                           imDontCare));
    RegisterProperty(meta, StringProperty<W>("ImeName", &W::ImeName, &W::SetImeName));
}

// The published properties of every control, for the component streams.
const bool controlPropertiesRegistered = [] {
    // Runs once during static initialization of this file, so the properties are in place before
    // any component stream is read; Tag is registered here on TComponent itself.
    RegisterProperty(TComponent::StaticClass(),
                     OrdinalProperty<TComponent>("Tag", pkInteger, &TComponent::Tag,
                                                 &TComponent::SetTag, 0));
    RegisterConstraintsProperties();
    RegisterControlProperties();
    RegisterWinControlProperties();
    return true;
}();

}  // namespace

// Until its property is set, a new window has no control. On its first message it takes the one
// CreateWindowHandle left in creatingControl; a window of this class with neither is handed to
// DefWindowProcA.
LRESULT CALLBACK ControlWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = static_cast<TWinControl*>(GetPropA(window, ControlPropertyName()));
    if (!control) {
        control = creatingControl;
        if (!control) return DefWindowProcA(window, msg, wParam, lParam);
        // Cleared before attaching, so any other window created while this message is handled is
        // not tied to the same control.
        creatingControl = nullptr;
        // Attaching sets the window property, so every later message finds the control by the
        // lookup above.
        control->AttachHandle(window);
    }
    TMessage message{msg, wParam, lParam, 0};
    const LRESULT result = CallControlWindowProc(control, message);
    // WM_NCDESTROY is the window's last message. handle_ is cleared only when it still names this
    // window, because a control that detached or recreated its window may already hold a new one.
    if (msg == WM_NCDESTROY) {
        RemovePropA(window, ControlPropertyName());
        if (control->handle_ == window) control->handle_ = nullptr;
    }
    return result;
}

LRESULT CallControlWindowProc(TControl* control, TMessage& message) {
    // The watch is taken before the call, so an exception thrown after a handler freed the control
    // is reported without the freed sender.
    const TLifeline::TWatch watch = control->Watch();
    try {
        control->WindowProc(message);
    } catch (...) {
        // A handler that freed the control and then raised leaves no sender to report.
        HandleBarrierException(watch.Ended() ? nullptr : control);
    }
    // The result a handler stored in the message is what the system receives.
    return message.Result;
}

// EnumThreadWindows lists only the thread's top-level windows, so child windows keep their own
// state. The returned list is meant for EnableTaskWindows once the modal loop ends.
std::vector<HWND> DisableTaskWindows(HWND except) {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow,
                      reinterpret_cast<LPARAM>(&windows));
    // The excepted window, often the modal window itself, stays enabled; a null `except` removes
    // nothing.
    windows.erase(std::remove(windows.begin(), windows.end(), except), windows.end());
    for (HWND window : windows) EnableWindow(window, FALSE);
    return windows;
}

void EnableTaskWindows(const std::vector<HWND>& windows) {
    // IsWindow skips windows destroyed while they were disabled.
    for (HWND window : windows)
        if (IsWindow(window)) EnableWindow(window, TRUE);
}

LPARAM PointToLParam(TPoint point) {
    // Each coordinate is cut to a signed 16-bit value, so negative points survive: X = -5 and Y =
    // 300 give 0xFFFB in the low word and 0x012C in the high word, and XPos() reads back -5. A
    // value beyond 16 bits wraps, so 70000 becomes 4464.
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(point.X)),
                      static_cast<WORD>(static_cast<short>(point.Y)));
}

namespace {

// A setting that follows the parent's takes the parent's value again (`take` goes through the
// setter, which clears `follows`; it stays set).
void FollowParent(bool& follows, const TWinControl* parent, const std::function<void()>& take) {
    // Nothing happens while the switch is off or there is no parent to follow, which is why
    // InsertControl sends these notices again once the parent is set.
    if (!follows || !parent) return;
    take();
    follows = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::SetMinWidth(int value) {
    if (!StoreChanged(minWidth_, value)) return;
    // MaxWidth 0 means no maximum. Raising the minimum past a set maximum pulls the maximum up
    // with it: MinWidth 150 with MaxWidth 100 leaves both at 150.
    if (maxWidth_ > 0 && maxWidth_ < minWidth_) maxWidth_ = minWidth_;
    Change();
}

void TSizeConstraints::SetMinHeight(int value) {
    if (!StoreChanged(minHeight_, value)) return;
    // The same rule for heights: the maximum is raised to the new minimum only when it is set and
    // smaller.
    if (maxHeight_ > 0 && maxHeight_ < minHeight_) maxHeight_ = minHeight_;
    Change();
}

void TSizeConstraints::SetMaxWidth(int value) {
    if (!StoreChanged(maxWidth_, value)) return;
    // Lowering the maximum under the minimum pulls the minimum down: MaxWidth 80 with MinWidth 100
    // leaves both at 80. Setting MaxWidth to 0 removes the limit and leaves the minimum alone.
    if (maxWidth_ > 0 && minWidth_ > maxWidth_) minWidth_ = maxWidth_;
    Change();
}

void TSizeConstraints::SetMaxHeight(int value) {
    if (!StoreChanged(maxHeight_, value)) return;
    // The same rule for heights, applied only when the new maximum is set.
    if (maxHeight_ > 0 && minHeight_ > maxHeight_) minHeight_ = maxHeight_;
    Change();
}

// All four values are copied as they stand, without the cross-clamping of the setters, and Change
// runs once for the lot; any other source goes to the base Assign.
void TSizeConstraints::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TSizeConstraints*>(source);
    if (!other) return TPersistent::Assign(source);
    minWidth_ = other->minWidth_;
    minHeight_ = other->minHeight_;
    maxWidth_ = other->maxWidth_;
    maxHeight_ = other->maxHeight_;
    Change();
}

void TSizeConstraints::Change() {
    // The control's own bounds are set again so that SetBounds runs ApplyConstraints: a control
    // 300 wide given MaxWidth 200 becomes 200 wide here.
    if (control_) control_->SetBounds(control_->Left(), control_->Top(), control_->Width(),
                                      control_->Height());
    // OnChange runs after the control has been resized.
    if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* control) {
    // Binding the same control again keeps the current DC; a new control first gives back the DC
    // taken for the old one.
    if (control_ == control) return;
    FreeHandle();
    control_ = control;
}

void TControlCanvas::FreeHandle() {
    // Only a DC the canvas took itself in CreateHandle is given back here; a DC lent through
    // BindDC is never released by the canvas.
    if (!ownDC_) return;
    HDC dc = ownDC_;
    HWND window = ownWindow_;
    // The fields are cleared before the release, so the canvas never holds a DC that has already
    // been given back.
    ownDC_ = nullptr;
    ownWindow_ = nullptr;
    SetHandle(nullptr);
    ReleaseDC(window, dc);
}

// The lent DC replaces any DC the canvas took itself; BindDC(nullptr) only unbinds.
void TControlCanvas::BindDC(HDC dc) {
    FreeHandle();
    SetHandle(dc);
}

TCanvasDCGuard::TCanvasDCGuard(TControlCanvas* canvas, HDC dc, bool lock, const TComponent* owner)
    : canvas_(canvas), locked_(lock) {
    // The owner's watch lets the destructor tell whether the control, and its canvas with it, was
    // freed during the paint.
    if (owner) owner_.emplace(owner->Watch());
    // The canvas is locked before the DC is bound and unlocked only after it is unbound.
    if (locked_) canvas_->Lock();
    canvas_->BindDC(dc);
}

TCanvasDCGuard::~TCanvasDCGuard() {
    // TCustomControl deletes its canvas in its destructor, so once the owner has ended the guard
    // touches nothing.
    if (owner_ && owner_->Ended()) return;
    canvas_->BindDC(nullptr);
    if (locked_) canvas_->Unlock();
}

void TControlCanvas::CreateHandle() {
    if (!control_) return;
    // A windowed control draws on a DC of its own window.
    if (auto* windowed = dynamic_cast<TWinControl*>(control_)) {
        ownWindow_ = windowed->Handle();
        ownDC_ = GetDCEx(ownWindow_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    } else {
        TWinControl* parent = control_->Parent();
        // A window-less control with no parent has no window to draw on, so the canvas stays
        // without a DC.
        if (!parent) return;
        ownWindow_ = parent->Handle();
        ownDC_ = GetDCEx(ownWindow_, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
        // The parent's DC is moved to the control's corner and clipped to its size, so drawing at
        // (0,0) lands at the control's Left and Top inside the parent.
        SetViewportOrgEx(ownDC_, control_->Left(), control_->Top(), nullptr);
        IntersectClipRect(ownDC_, 0, 0, control_->Width(), control_->Height());
    }
    SetHandle(ownDC_);
}

// ---------------------------------------------------------------------------------------------
// TDragObject

TCursor TDragObject::GetDragCursor(bool accepted, int, int) {
    // An accepted drop shows the dragged control's DragCursor, or crDrag when the object has no
    // control; a refused one shows crNoDrop.
    return accepted ? (Control ? Control->DragCursor() : crDrag) : crNoDrop;
}

void TDragObject::Finished(TObject*, int, int, bool) {}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
    // Perform and ControlWindowProc both go through WindowProc, so code that replaces it sees
    // every message before WndProc does.
    WindowProc = [this](TMessage& message) { WndProc(message); };
    // By default a control takes the mouse while a button is down, gets click and double-click
    // events, and treats its text as its caption.
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    font_ = new TFont();
    // Any change to the font, including one made by assigning the parent's font, turns ParentFont
    // off; FollowParent sets it back afterwards.
    font_->OnChange = [this](TObject* sender) { FontChanged(sender); };
    // The constraints know the control, so each change to them re-applies the control's bounds.
    constraints_ = new TSizeConstraints(this);
}

TControl::~TControl() {
    delete constraints_;
    delete font_;
}

// Every file-wide and outside reference to the control (drag state, mouse, capture, hint, dock
// site, parent and action link) is cleared while the control is still whole.
void TControl::BeforeDestruction() {
    ForgetDragControl(this);
    if (mouseControl == this) mouseControl = nullptr;
    if (captureControl == this) {
        captureControl = nullptr;
        // The system capture was taken on this control's window or its parent's, so it is released
        // as well.
        ReleaseCapture();
    }
    if (Application && Application->HintControl() == this) Application->CancelHint();
    if (hostDockSite_) hostDockSite_->ForgetDockClient(this);
    // RemoveControl repaints the vacated area and realigns the parent.
    if (parent_) parent_->RemoveControl(this);
    TObject::Free(actionLink_);
    actionLink_ = nullptr;
    TComponent::BeforeDestruction();
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // A freed popup menu is simply forgotten.
    if (static_cast<TComponent*>(popupMenu_) == component) popupMenu_ = nullptr;
    // A freed action goes through SetAction(nullptr), so the action link is freed too.
    if (static_cast<TComponent*>(action_) == component) SetAction(nullptr);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Constraints apply first, so the no-change test compares constrained values: asking for width
    // 500 with MaxWidth 300, when the control is already 300 wide in the same place, returns at
    // once.
    ApplyConstraints(width, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const bool resized = width != width_ || height != height_;
    // The old area is invalidated before the move and the new area after it; both are erased
    // unless the control is opaque.
    InvalidateControl(visible_, ControlStyle.count(csOpaque) != 0);
    SetBoundsFields(left, top, width, height);
    InvalidateControl(visible_, ControlStyle.count(csOpaque) != 0);
    // The new bounds become the anchor base, so a later resize of the parent is measured from
    // here.
    RememberAnchorBase();
    // The parent's realignment runs handlers that may free the parent, and this control with it.
    if (Survives([this] { RequestAlign(); }) && resized) Resize();
}

void TControl::SetBoundsFields(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

// OnConstrainedResize may change copies of the limits without touching the stored constraints.
void TControl::ApplyConstraints(int& width, int& height) {
    int minW = constraints_->MinWidth(), minH = constraints_->MinHeight();
    int maxW = constraints_->MaxWidth(), maxH = constraints_->MaxHeight();
    ConstrainedResize(minW, minH, maxW, maxH);
    // Maximums are applied before minimums, so the minimum wins when the two conflict: MinWidth
    // 100 with a handler's MaxWidth 80 gives width 100.
    if (maxW > 0 && width > maxW) width = maxW;
    if (maxH > 0 && height > maxH) height = maxH;
    if (width < minW) width = minW;
    if (height < minH) height = minH;
}

void TControl::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
    if (OnConstrainedResize) OnConstrainedResize(this, minWidth, minHeight, maxWidth, maxHeight);
}

void TControl::RememberAnchorBase() {
    // Moves made while the parent aligns come from alignment or anchors, so they must not become
    // the new base.
    if (!parent_ || parent_->aligning_) return;
    // Plain left and top anchoring needs no base; AlignControls skips a control whose base is not
    // valid.
    if (anchors_ == TAnchors{akLeft, akTop}) {
        anchorBaseValid_ = false;
        return;
    }
    const TRect client = parent_->GetClientRect();
    anchorBounds_ = BoundsRect();
    // The parent's client size at this moment; ApplyAnchors moves the control by how far the
    // parent has grown since.
    anchorParentSize_ = {client.Width(), client.Height()};
    anchorBaseValid_ = true;
}

TRect TControl::GetClientRect() { return Rect(0, 0, width_, height_); }

// The frame is added back: a control 100 wide with a 96-pixel client asked for client width 200
// becomes 204 wide.
void TControl::SetClientWidth(int value) { SetWidth(value + width_ - ClientWidth()); }

void TControl::SetClientHeight(int value) { SetHeight(value + height_ - ClientHeight()); }

void TControl::SetClientSize(int width, int height) {
    SetClientWidth(width);
    SetClientHeight(height);
}

// A windowed control with a window asks the system. Otherwise the Left and Top offsets are summed
// up the parent chain, and a control with no parent uses its own Left and Top as screen
// coordinates.
TPoint TControl::ClientOrigin() {
    auto* windowed = dynamic_cast<TWinControl*>(this);
    if (windowed && windowed->HandleAllocated()) {
        POINT origin{0, 0};
        ::ClientToScreen(windowed->WindowHandle(), &origin);
        return {origin.x, origin.y};
    }
    if (!parent_) return {left_, top_};
    TPoint origin = parent_->ClientOrigin();
    return {origin.X + left_, origin.Y + top_};
}

TPoint TControl::ClientToScreen(TPoint point) {
    TPoint origin = ClientOrigin();
    return {point.X + origin.X, point.Y + origin.Y};
}

TPoint TControl::ScreenToClient(TPoint point) {
    TPoint origin = ClientOrigin();
    return {point.X - origin.X, point.Y - origin.Y};
}

// Paint order follows the parent's controls_ list, and ControlAtPos searches it from the end, so
// the last control is drawn on top and gets the mouse first. Only the list changes; the window
// stacking of a windowed control is not touched here.
void TControl::BringToFront() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    Invalidate();
}

// Moving to the front of the list makes the control the first painted and the last found by
// ControlAtPos.
void TControl::SendToBack() {
    if (!parent_) return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    list.insert(list.begin(), this);
    Invalidate();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    // The check runs before the control leaves its old parent, so a refused parent leaves the
    // control where it was.
    CheckParent(parent);
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

// Walks up from the proposed parent; finding this control anywhere on the way would make a cycle
// in the parent chain.
void TControl::CheckParent(TWinControl* parent) const {
    if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
    for (const TWinControl* above = parent; above; above = above->parent_)
        if (above == this) throw EInvalidOperation("A control cannot be placed inside itself");
}

// A window-less control shows only while it and every parent above it are visible; without a
// parent it never shows.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::Show() {
    // The parent chain is asked first, so a hidden container (a page, for one) can bring itself
    // forward before the control becomes visible.
    if (parent_) parent_->ShowControl(this);
    SetVisible(true);
}

// Every form in the parent chain is told, not only the nearest one.
void TControl::SendCancelMode(TControl* sender) {
    for (TControl* control = this; control; control = control->parent_)
        if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SendCancelMode(sender);
}

void TControl::FlipChildren(bool) {}

// Docks as if dropped at the centre of the site's client area; GetSiteInfo, DockOver and the
// site's CM_DOCKCLIENT handling each get a say, and success is judged by the host afterwards. A
// null site floats the control at its current screen place instead.
bool TControl::ManualDock(TWinControl* newDockSite, TControl* dropControl, TAlign controlSide) {
    // A control with no parent is already placed in screen coordinates.
    const TPoint origin = parent_ ? ClientToScreen({0, 0}) : TPoint(left_, top_);
    if (!newDockSite) return ManualFloat(Bounds(origin.X, origin.Y, width_, height_));
    TRect influence;
    const TRect site = newDockSite->ClientRect();
    const TPoint siteOrigin = newDockSite->ClientToScreen({0, 0});
    TDragDockObject source(this);
    source.DropOnControl = dropControl;
    source.DropAlign = controlSide;
    // With the site's client at screen (100,50) and 200 by 100 in size, DockRect is
    // (100,50,300,150) and the centre below is (200,100).
    source.DockRect = Bounds(siteOrigin.X, siteOrigin.Y, site.Width(), site.Height());
    const TPoint center = {(source.DockRect.Left + source.DockRect.Right) / 2,
                           (source.DockRect.Top + source.DockRect.Bottom) / 2};
    bool canDock = true;
    newDockSite->GetSiteInfo(this, influence, center, canDock);
    // GetSiteInfo and its OnGetSiteInfo handler can refuse the dock.
    if (!canDock) return false;
    bool accept = true;
    const TPoint local = newDockSite->ScreenToClient(center);
    // DockOver lets the dock manager place DockRect and OnDockOver accept or refuse the drop.
    newDockSite->DockOver(&source, local.X, local.Y, dsDragMove, accept);
    if (!accept) return false;
    TCMDockClient info{&source, center};
    newDockSite->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&info));
    // The site's handler can refuse or dock the control elsewhere, so success is judged only by
    // where the control ended up.
    if (hostDockSite_ != newDockSite) return false;
    // OnEndDock gets the drop point in the site's client coordinates.
    if (OnEndDock) OnEndDock(this, newDockSite, local.X, local.Y);
    return true;
}

bool TControl::ManualFloat(const TRect& screenRect) {
    // A form floats by itself: it undocks, leaves any parent and shows at the rectangle.
    if (auto* form = dynamic_cast<TCustomForm*>(this)) {
        if (hostDockSite_) Dock(nullptr, screenRect);
        // OnUnDock can refuse the undock, which leaves the form docked and the float failed.
        if (hostDockSite_) return false;
        form->SetParent(nullptr);
        form->SetBoundsRect(screenRect);
        form->Show();
        return true;
    }
    // A control already hosted by a floating dock form only moves and resizes that form.
    if (hostDockSite_ && hostDockSite_->InheritsFrom(TFloatingDockForm::StaticClass())) {
        PlaceFloatingHost(hostDockSite_, screenRect);
        return true;
    }
    // A host the control did not take goes at once; freeing it runs notifications, which may
    // raise, so it is freed here and not by a destructor.
    auto* host = new TFloatingDockForm(Owner());
    bool docked = false;
    TryFinally(
        [&] {
            PlaceFloatingHost(host, screenRect);
            // Inside the new host the control fills the host's client area from its corner.
            Dock(host, Rect(0, 0, screenRect.Width(), screenRect.Height()));
            // The host counts as taken only when the dock really put the control in it.
            docked = hostDockSite_ == host;
        },
        [&] {
            if (!docked) TObject::Free(host);
        });
    // On failure the host has already been freed by the finally step above.
    if (!docked) return false;
    host->Show();
    return true;
}

void TControl::Dock(TWinControl* newDockSite, const TRect& rect) {
    // Docking to the same site again skips the undock and list changes and re-places the control
    // through DoAddDockClient.
    TWinControl* previous = hostDockSite_;
    // The old site's DoUnDock, through OnUnDock, can veto the move; the control then stays where
    // it is.
    if (previous && previous != newDockSite && !previous->DoUnDock(newDockSite, this)) return;
    if (previous != newDockSite) {
        if (previous) {
            auto& clients = previous->dockClients_;
            clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
        }
        // The control is listed on the new site before DoAddDockClient runs, so the site sees it
        // among its clients while placing it.
        if (newDockSite) newDockSite->dockClients_.push_back(this);
    }
    hostDockSite_ = newDockSite;
    if (newDockSite) newDockSite->DoAddDockClient(this, rect);
    // The old site hears of the removal only after the control sits in its new place;
    // Dock(nullptr) unlists the control and adds it nowhere.
    if (previous && previous != newDockSite) previous->DoRemoveDockClient(this);
}

// Docked in a floating dock form counts as floating, and so does an undocked form with no parent.
bool TControl::Floating() const {
    if (hostDockSite_) return hostDockSite_->InheritsFrom(TFloatingDockForm::StaticClass());
    return !parent_ && dynamic_cast<const TCustomForm*>(this) != nullptr;
}

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    // Hiding invalidates while the control still counts as visible, so its old area is repainted.
    if (!value) InvalidateControl(true, false);
    visible_ = value;
    // The notice may run a handler of the control's (its visibility event) that frees it.
    if (!Survives([&] { Perform(CM_VISIBLECHANGED, value); })) return;
    // A descendant's reaction may run its handlers too.
    if (!Survives([this] { VisibleChanged(); })) return;
    // So may the parent's realignment, which frees this control when it frees the parent.
    if (!Survives([this] { RequestAlign(); })) return;
    // Showing invalidates only after the notices and realignment, so the area painted is the
    // control's final place.
    if (value) InvalidateControl(true, false);
    // The dock site hears of the change last, after the control and its parent have reacted.
    if (hostDockSite_) hostDockSite_->NotifyDockClientChange(this, CM_VISIBLECHANGED, value, 0);
}

void TControl::VisibleChanged() {}

void TControl::SetEnabled(bool value) {
    // The notice is sent only when the value really changed.
    if (StoreChanged(enabled_, value)) Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value) {
    // Setting a colour explicitly stops following the parent even when the value is unchanged.
    parentColor_ = false;
    if (StoreChanged(color_, value)) Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    // Only turning the switch on, with a parent present, pulls the parent's colour at once;
    // turning it off keeps the current colour.
    if (StoreChanged(parentColor_, value) && value && parent_) Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetBiDiMode(TBiDiMode value) {
    // An explicit mode stops following the parent, as with colour.
    parentBiDiMode_ = false;
    if (StoreChanged(biDiMode_, value)) Perform(CM_BIDIMODECHANGED);
}

void TControl::SetParentBiDiMode(bool value) {
    // As with colour, turning the switch on with a parent takes the parent's mode at once.
    if (StoreChanged(parentBiDiMode_, value) && value && parent_) Perform(CM_PARENTBIDIMODECHANGED);
}

// Under right-to-left alignment the horizontal flag is mirrored: DT_RIGHT is removed, so the text
// aligns left, while left-aligned text, with neither DT_RIGHT nor DT_CENTER, gets DT_RIGHT;
// centred text stays centred. The reading-order flags are added in every case.
UINT TControl::DrawTextBiDiModeFlags(UINT flags) const {
    if (UseRightToLeftAlignment()) {
        if (flags & DT_RIGHT)
            flags &= ~static_cast<UINT>(DT_RIGHT);
        else if (!(flags & DT_CENTER))
            flags |= DT_RIGHT;
    }
    return flags | DrawTextBiDiModeFlagsReadingOnly();
}

void TControl::SetParentFont(bool value) {
    // As with colour, turning the switch on with a parent takes the parent's font at once.
    if (StoreChanged(parentFont_, value) && value && parent_) Perform(CM_PARENTFONTCHANGED);
}

// Takes ownership of the new font and deletes the old one; FontChanged then turns ParentFont off
// and repaints, as any font change does.
void TControl::UseFont(TFont* font) {
    delete font_;
    font_ = font;
    font_->OnChange = [this](TObject* sender) { FontChanged(sender); };
    FontChanged(font_);
}

void TControl::FontChanged(TObject*) {
    // A font change of any kind makes the control stop following its parent's font.
    parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetShowHint(bool value) {
    // An explicit ShowHint stops following the parent's setting even when the value is unchanged.
    parentShowHint_ = false;
    if (StoreChanged(showHint_, value)) Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    // As with colour, turning the switch on with a parent takes the parent's setting at once.
    if (StoreChanged(parentShowHint_, value) && value && parent_) Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor value) {
    if (StoreChanged(cursor_, value)) Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu* value) {
    // SetComponentReference keeps the control told when the menu is freed, which Notification
    // handles.
    SetComponentReference(this, popupMenu_, value);
}

void TControl::SetAlign(TAlign value) {
    // Only a change asks the parent to realign.
    if (StoreChanged(align_, value)) RequestAlign();
}

void TControl::SetAnchors(const TAnchors& value) {
    // Each anchor change records a new base from the current bounds.
    anchors_ = value;
    RememberAnchorBase();
}

void TControl::SetAutoSize(bool value) {
    // Only switching AutoSize on adjusts at once; switching it off leaves the size as it is.
    if (StoreChanged(autoSize_, value) && value) AdjustSize();
}

// The base class leaves the size unchanged, so AdjustSize calls SetBounds with the current bounds,
// which returns at once unless the constraints alter them.
bool TControl::CanAutoSize(int&, int&) { return true; }

void TControl::AdjustSize() {
    int width = width_, height = height_;
    if (autoSize_ && CanAutoSize(width, height)) SetBounds(left_, top_, width, height);
}

AnsiString TControl::GetText() { return GetTextBuf(); }

int TControl::GetTextLen() { return static_cast<int>(Perform(WM_GETTEXTLENGTH)); }

// The buffer has room for the terminator. The copied count is clamped to between 0 and the
// reported length, so a handler returning more or less cannot grow the string or make it negative:
// length 5 with 5 copied gives the five characters.
AnsiString TControl::GetTextBuf() {
    const int length = GetTextLen();
    std::string buffer(length + 1, '\0');
    const int copied = static_cast<int>(
        Perform(WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&buffer[0])));
    buffer.resize(std::max(0, std::min(copied, length)));
    return AnsiString(std::move(buffer));
}

void TControl::SetTextBuf(const AnsiString& text) {
    // Going through the message lets a windowed control set its window text through the system
    // procedure, and a window-less one store it in text_.
    Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TControl::SetText(const AnsiString& value) {
    // Unchanged text sends nothing, so no change notice and no OnChange runs.
    if (GetText() == value) return;
    // The window's change notice runs OnChange, which may free the control.
    if (!Survives([&] { SetTextBuf(value); }) || !Survives([this] { Perform(CM_TEXTCHANGED); }))
        return;
    // The dock site is told last, with the new text, so it can update a caption it shows for the
    // client.
    if (hostDockSite_)
        hostDockSite_->NotifyDockClientChange(this, WM_SETTEXT, 0,
                                              reinterpret_cast<LPARAM>(value.c_str()));
}

void TControl::InvalidateControl(bool isVisible, bool isOpaque) {
    // Only window-less controls are invalidated on their parent; a windowed control repaints its
    // own window. Erasing is asked for unless the control is opaque.
    if (!isVisible || !parent_ || !parent_->HandleAllocated() || IsWindowedControl(this)) return;
    RECT area = {left_, top_, left_ + width_, top_ + height_};
    InvalidateRect(parent_->WindowHandle(), &area, !isOpaque);
}

void TControl::Invalidate() { InvalidateControl(visible_, ControlStyle.count(csOpaque) != 0); }

// After invalidating, the parent window is painted at once instead of at the next paint message.
void TControl::Repaint() {
    if (!visible_ || !parent_ || !parent_->HandleAllocated()) return;
    Invalidate();
    UpdateWindow(parent_->WindowHandle());
}

void TControl::Update() {
    // A window-less control has no window of its own, so the update is the parent's.
    if (parent_) parent_->Update();
}

void TControl::RequestAlign() {
    // While the parent is aligning, its own SetBounds calls come back here; skipping them keeps
    // AlignControls from starting again inside itself.
    if (parent_ && !parent_->aligning_) parent_->Realign();
}

// The message goes straight to WindowProc, not through the system, and its result is returned.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    TMessage message{msg, wParam, lParam, 0};
    WindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) {
    const bool mouse = message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST &&
                       message.Msg != WM_MOUSEWHEEL;
    // The mouse position is noted in screen coordinates before anything else, including drag
    // handling.
    if (mouse)
        NoteMouseMessage(ClientToScreen(message.Pos()), (message.WParam & MK_LBUTTON) != 0);
    // Windowed controls run the drag filter in TWinControl::WndProc before reaching this point.
    if (!IsWindowedControl(this) && DragMessage(this, message)) return;
    // The capture is taken before any handler runs, so moves and the release come back to this
    // control even outside it.
    if (IsButtonDown(message.Msg) && ControlStyle.count(csCaptureMouse)) SetMouseCapture(true);
    if (message.Msg == WM_MOUSEMOVE && Application) Application->HintMouseMessage(this, message);
    // Any press or double click cancels a shown hint.
    if (IsMouseButtonMessage(message.Msg) && IsButtonDown(message.Msg) && Application)
        Application->CancelHint();
    // Decided before dispatch, since the control may be gone afterwards; nothing starts dragging
    // in design mode.
    const bool autoDrag = (message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK) &&
                          dragMode_ == dmAutomatic && !InState(csDesigning);
    // A handler may free the control (a menu command, for one): nothing is left to drag.
    const TLifeline::TWatch watch = Watch();
    // The release gives the mouse back even when a handler throws.
    TryFinally([&] { Dispatch(message); }, [&] { GiveBackMouseAfter(this, message, watch); });
    if (watch.Ended()) return;
    if (autoDrag) BeginDrag(false);
}

void TControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_LBUTTONDOWN: return HandleMouseButton(message, mbLeft, true, false);
    case WM_LBUTTONDBLCLK: return HandleMouseButton(message, mbLeft, true, true);
    case WM_LBUTTONUP: return HandleMouseButton(message, mbLeft, false, false);
    case WM_RBUTTONDOWN: return HandleMouseButton(message, mbRight, true, false);
    case WM_RBUTTONDBLCLK: return HandleMouseButton(message, mbRight, true, true);
    case WM_RBUTTONUP: return HandleMouseButton(message, mbRight, false, false);
    case WM_MBUTTONDOWN: return HandleMouseButton(message, mbMiddle, true, false);
    case WM_MBUTTONDBLCLK: return HandleMouseButton(message, mbMiddle, true, true);
    case WM_MBUTTONUP: return HandleMouseButton(message, mbMiddle, false, false);
    case WM_MOUSEMOVE:
        // MouseMove runs only if the default handling left the control alive.
        if (Survives([&] { DefaultHandler(message); }))
            MouseMove(KeysToShiftState(message.Keys()), message.XPos(), message.YPos());
        return;
    case WM_MOUSEWHEEL: {
        TPoint pos = {message.XPos(), message.YPos()};
        // The key state of a wheel message is in the low word of WParam. Handled wheels return 1;
        // unhandled ones go to the default handling.
        if (DoMouseWheel(KeysToShiftState(LOWORD(message.WParam)), message.WheelDelta(), pos))
            message.Result = 1;
        else
            DefaultHandler(message);
        return;
    }
    // The whole rectangle counts as a hit. ControlAtPos asks this after its own rectangle test, so
    // a descendant can answer 0 for spots that let the mouse through.
    case CM_HITTEST:
        message.Result = HTCLIENT;
        return;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
        Invalidate();
        return;
    case CM_PARENTCOLORCHANGED:
        // Each Parent... notice takes the parent's value through the ordinary setter and sets the
        // switch back afterwards.
        return FollowParent(parentColor_, parent_, [this] { SetColor(parent_->Color()); });
    case CM_PARENTFONTCHANGED:
        // Assigning the font runs FontChanged, which clears parentFont_; FollowParent turns it
        // back on.
        return FollowParent(parentFont_, parent_, [this] { font_->Assign(parent_->Font()); });
    case CM_PARENTSHOWHINTCHANGED:
        return FollowParent(parentShowHint_, parent_,
                            [this] { SetShowHint(parent_->ShowHint()); });
    case CM_BIDIMODECHANGED:
        Invalidate();
        return;
    case CM_PARENTBIDIMODECHANGED:
        return FollowParent(parentBiDiMode_, parent_,
                            [this] { SetBiDiMode(parent_->BiDiMode()); });
    default:
        DefaultHandler(message);
    }
}

// Emulates the system text messages for a window-less control with text_; any other message is
// ignored.
void TControl::DefaultHandler(TMessage& message) {
    switch (message.Msg) {
    case WM_GETTEXTLENGTH:
        message.Result = text_.Length();
        return;
    case WM_GETTEXT: {
        // A buffer of size zero gets nothing written and the result stays 0.
        if (message.WParam == 0) return;
        // At most WParam - 1 characters are copied and then terminated: "Cancel" with a buffer of
        // 4 gives "Can" and result 3.
        const size_t count = std::min<size_t>(text_.Length(), message.WParam - 1);
        char* target = reinterpret_cast<char*>(message.LParam);
        std::copy(text_.c_str(), text_.c_str() + count, target);
        target[count] = '\0';
        message.Result = static_cast<LRESULT>(count);
        return;
    }
    case WM_SETTEXT:
        text_ = reinterpret_cast<const char*>(message.LParam);
        // TRUE reports the text as taken, as the system's own procedure does.
        message.Result = TRUE;
        return;
    default:
        return;
    }
}

void TControl::HandleMouseButton(TMessage& message, TMouseButton button, bool down, bool dbl) {
    if (button == mbLeft && down) {
        // A left press tells every form up the chain to cancel modes, then marks the button as
        // down.
        SendCancelMode(this);
        ControlState.insert(csLButtonDown);
    } else if (button == mbLeft) {
        ControlState.erase(csLButtonDown);
    }
    // The system's own handling may already run a handler (a list box's selection click) that
    // frees the control; so may each step after it.
    const TLifeline::TWatch watch = Watch();
    // The system handling runs before the mouse events, so its effects (focus, selection) are in
    // place when the handlers run.
    DefaultHandler(message);
    if (watch.Ended()) return;
    TShiftState shift = KeysToShiftState(message.Keys());
    const int x = message.XPos(), y = message.YPos();
    if (down) {
        // Only a left press with click events arms a click.
        if (button == mbLeft && ControlStyle.count(csClickEvents)) ControlState.insert(csClicked);
        // A double click reaches MouseDown with ssDouble in the shift state.
        if (dbl) shift.insert(ssDouble);
        MouseDown(button, shift, x, y);
        // DblClick follows MouseDown, and only if MouseDown left the control alive.
        if (dbl && !watch.Ended() && ControlStyle.count(csClickEvents)) DblClick();
        return;
    }
    // The armed state is read and cleared on every left release, so a click never carries over to
    // a later release.
    const bool clicked = button == mbLeft && ControlState.count(csClicked);
    if (button == mbLeft) ControlState.erase(csClicked);
    // A click counts only if the release is inside the control: released at (-3,10) after a press,
    // no Click runs. Click runs before MouseUp.
    if (clicked && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
    if (!watch.Ended()) MouseUp(button, shift, x, y);
}

TShiftState TControl::KeysToShiftState(UINT keys) {
    TShiftState shift;
    if (keys & MK_SHIFT) shift.insert(ssShift);
    if (keys & MK_CONTROL) shift.insert(ssCtrl);
    if (keys & MK_LBUTTON) shift.insert(ssLeft);
    if (keys & MK_RBUTTON) shift.insert(ssRight);
    if (keys & MK_MBUTTON) shift.insert(ssMiddle);
    // Mouse key flags carry no Alt, so Alt comes from the keyboard state.
    if (GetKeyState(VK_MENU) < 0) shift.insert(ssAlt);
    return shift;
}

TShiftState TControl::KeyDataToShiftState(LPARAM keyData) {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift.insert(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) shift.insert(ssCtrl);
    // Here Alt is read from a bit of the key data and not from the keyboard state, while Shift and
    // Ctrl come from the keyboard state.
    if (keyData & 0x20000000) shift.insert(ssAlt);
    return shift;
}

// Runs from a copy, as the mouse handlers do: the handler may free the control.
void TControl::Click() {
    // The action link executes only when there is no OnClick.
    if (const TNotifyEvent handler = OnClick)
        handler(this);
    else if (actionLink_)
        actionLink_->Execute(this);
}

// Sends CM_CHANGED with this control in LParam, so the receiver knows which control changed.
void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

// Runs from a copy, as the mouse handlers do: the handler may free the control.
void TControl::DblClick() {
    if (const TNotifyEvent handler = OnDblClick) handler(this);
}

// The mouse handlers run from a copy: a handler may free the control, and itself with it.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (const TMouseEvent handler = OnMouseDown) handler(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (const TMouseMoveEvent handler = OnMouseMove) handler(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (const TMouseEvent handler = OnMouseUp) handler(this, button, shift, x, y);
}

// The wheel handlers run from a copy; one that freed the control has had the wheel.
bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    const TMouseWheelEvent handler = OnMouseWheel;
    // A wheel handler that freed the control counts as having handled the wheel.
    if (handler && !Survives([&] { handler(this, shift, wheelDelta, mousePos, handled); }))
        return true;
    if (handled) return true;
    const TLifeline::TWatch watch = Watch();
    // A negative delta scrolls down and any other value up: -120 calls DoMouseWheelDown.
    handled = wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    // A direction handler that freed the control also counts as handled, so no default handling
    // follows.
    return handled || watch.Ended();
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (const TMouseWheelUpDownEvent handler = OnMouseWheelDown)
        handler(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    bool handled = false;
    if (const TMouseWheelUpDownEvent handler = OnMouseWheelUp)
        handler(this, shift, mousePos, handled);
    return handled;
}

// Runs from a copy: the handler may free the control.
void TControl::Resize() {
    if (const TNotifyEvent handler = OnResize) handler(this);
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) {
    if (OnContextPopup) OnContextPopup(this, mousePos, handled);
}

// True only for the control recorded as capture holder, not for the window that holds the system
// capture.
bool TControl::MouseCapture() const { return captureControl == this; }

void TControl::SetMouseCapture(bool value) {
    if (value == MouseCapture()) return;
    if (!value) {
        // The record is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no
        // holder to cancel.
        captureControl = nullptr;
        ReleaseCapture();
        return;
    }
    HWND window = nullptr;
    // Taking the window may create it (Handle() creates it on demand); a window-less control
    // captures through its parent's window.
    if (auto* windowed = dynamic_cast<TWinControl*>(this))
        window = windowed->Handle();
    else if (parent_)
        window = parent_->Handle();
    // Without a parent window nothing is captured and MouseCapture stays false.
    if (!window) return;
    ::SetCapture(window);
    captureControl = this;
}

void TControl::SetAction(TBasicAction* value) {
    // The old action no longer tells this control when it is freed.
    if (action_) action_->RemoveFreeNotification(this);
    action_ = value;
    if (!value) {
        TObject::Free(actionLink_);
        actionLink_ = nullptr;
        return;
    }
    // The link is created once, from GetActionLinkClass, and reused when the action changes; an
    // empty link class leaves the control with no link.
    if (!actionLink_) {
        TControlActionLinkClass linkClass = GetActionLinkClass();
        if (linkClass) actionLink_ = linkClass(this);
    }
    if (actionLink_) actionLink_->SetAction(value);
    // The new action tells the control when it is freed, which clears it through Notification.
    value->FreeNotification(this);
}

void TControl::ActionChange(TObject*, bool) {}

void TControl::BeginDrag(bool immediate, int threshold) {
    BeginControlDrag(this, immediate, threshold);
}

void TControl::EndDrag(bool drop) {
    // Only the control being dragged can end the drag.
    if (Dragging()) EndControlDrag(drop);
}

bool TControl::Dragging() const { return DragControl() == this; }

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    // Without a handler the control refuses every drop; with one, acceptance starts true and the
    // handler may turn it off.
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::ChangeScale(int multiplier, int divider) {
    // Equal factors, or a zero divider, leave the control unscaled.
    if (multiplier == divider || divider == 0) return;
    // MulDiv rounds each value: scaling by 120/96 turns Left 40 into 50 and Width 80 into 100.
    SetBounds(MulDiv(left_, multiplier, divider), MulDiv(top_, multiplier, divider),
              MulDiv(width_, multiplier, divider), MulDiv(height_, multiplier, divider));
    // A font that follows the parent is not scaled here; it takes the parent's scaled font
    // instead.
    if (!parentFont_) font_->SetSize(MulDiv(font_->Size(), multiplier, divider));
}

TComponent* TControl::GetParentComponent() const { return parent_; }

void TControl::SetParentComponent(TComponent* parent) {
    // Only a windowed parent is taken from a stream; any other component leaves the parent as it
    // is.
    if (auto* windowed = dynamic_cast<TWinControl*>(parent)) SetParent(windowed);
}

void TControl::ReadState(TReader* reader) {
    // The state is on while the properties are read and is cleared on both the normal and the
    // failing path.
    ControlState.insert(csReadingState);
    auto* parent = dynamic_cast<TWinControl*>(reader->Parent());
    // The parent is set before the properties are read, so properties that follow the parent start
    // from its values.
    if (parent && parent != this) SetParent(parent);
    try {
        TComponent::ReadState(reader);
    } catch (...) {
        ControlState.erase(csReadingState);
        throw;
    }
    ControlState.erase(csReadingState);
}

void TControl::Loaded() {
    TComponent::Loaded();
    // During loading, Realign only marks itself pending and anchor bases are skipped, so both are
    // done once the control is whole.
    RememberAnchorBase();
    RequestAlign();
}

void AddSingleBorder(TCreateParams& params, TBorderStyle borderStyle, bool ctl3D) {
    // Only a single border adds style bits: a client edge under Ctl3D, a plain border otherwise.
    if (borderStyle != bsSingle) return;
    if (ctl3D)
        params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        params.Style |= WS_BORDER;
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
    brush_ = new TBrush();
    // The brush starts with the control's colour and follows it on each CM_COLORCHANGED.
    brush_->SetColor(Color());
}

TWinControl::~TWinControl() {
    delete dockManager_;
    delete brush_;
}

void TWinControl::BeforeDestruction() {
    // Focus moves away before the window goes.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
    // Windows are destroyed while the children are still attached, descendants first.
    DestroyHandle();
    // The base step clears the file-wide references and takes the control out of its own parent.
    TControl::BeforeDestruction();
    while (!controls_.empty()) controls_.back()->Free();
}

void TWinControl::Loaded() {
    TControl::Loaded();
    if (parent_) parent_->SettleTabOrders();
    pendingTabOrder_.Settle([this](int order) { MoveInTabOrder(order); });
    if (alignPending_) Realign();
}

// Only children owned by the root are passed on. A copy of the list is walked, so the callback may
// change the children.
void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    for (TControl* child : std::vector<TControl*>(controls_))
        if (child->Owner() == root) proc(child);
}

void TWinControl::ReadState(TReader* reader) {
    // Alignment is held off while the stream is read and restored on both paths.
    DisableAlign();
    TComponent* savedParent = reader->Parent();
    try {
        auto* parent = dynamic_cast<TWinControl*>(savedParent);
        // A stream that places a control inside itself is malformed.
        try {
            if (parent && parent != this) SetParent(parent);
        } catch (const EInvalidOperation& e) {
            // A stream that places a control inside itself becomes a read error.
            throw EReadError(e.Message());
        }
        // The reader's parent becomes this control, so the children read next are placed inside
        // it; the old parent is restored afterwards.
        reader->SetParent(this);
        TControl::ReadState(reader);
    } catch (...) {
        reader->SetParent(savedParent);
        EnableAlign();
        throw;
    }
    reader->SetParent(savedParent);
    EnableAlign();
}

HWND TWinControl::Handle() {
    // The window is made on demand, parents first.
    HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded() {
    if (handle_) return;
    // Creating the parent's window may already create this one (CreateHandle updates the showing
    // of every child), hence the second test.
    if (parent_) parent_->HandleNeeded();
    if (!handle_) CreateHandle();
}

void TWinControl::SetParentWindow(HWND value) {
    // Only a control with no parent uses the outside parent window.
    if (!StoreChanged(parentWindow_, value)) return;
    if (handle_ && !parent_) {
        // A new parent window moves the existing window under it; clearing it destroys the window.
        if (value)
            ::SetParent(handle_, value);
        else
            DestroyHandle();
    }
    UpdateShowing();
}

void TWinControl::CreateHandle() {
    if (handle_) return;
    CreateWnd();
    // The children's showing is updated so that visible windowed children get their windows.
    for (TControl* child : std::vector<TControl*>(controls_)) child->UpdateShowing();
    // Alignment that waited for a window is carried out now.
    if (alignPending_ || !controls_.empty()) Realign();
}

void TWinControl::CreateParams(TCreateParams& params) {
    // The parameters are rebuilt from scratch. The caption comes from text_, which DestroyWnd
    // fills, so a recreated window gets its old text back.
    params = TCreateParams{};
    params.Caption = text_;
    params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (visible_) params.Style |= WS_VISIBLE;
    if (!enabled_) params.Style |= WS_DISABLED;
    if (ControlStyle.count(csAcceptsControls)) params.Style |= WS_CLIPCHILDREN;
    params.X = left_;
    params.Y = top_;
    params.Width = width_;
    params.Height = height_;
    // A child window lives in its parent's window, and a control with no parent in the outside
    // parent window.
    params.WndParent = parent_ ? parent_->WindowHandle() : parentWindow_;
    if (UseRightToLeftReading()) params.ExStyle |= WS_EX_RTLREADING;
    if (UseRightToLeftScrollBar()) params.ExStyle |= WS_EX_LEFTSCROLLBAR;
    // Under right-to-left alignment the alignment is mirrored: left-justified asks for
    // WS_EX_RIGHT, right-justified for WS_EX_LEFT, centred for neither.
    if (UseRightToLeftAlignment() && GetControlsAlignment() != taCenter)
        params.ExStyle |= GetControlsAlignment() == taLeftJustify ? WS_EX_RIGHT : WS_EX_LEFT;
    params.WindowClass.style = CS_HREDRAW | CS_VREDRAW;
    if (ControlStyle.count(csDoubleClicks)) params.WindowClass.style |= CS_DBLCLKS;
    params.WindowClass.lpfnWndProc = DefWindowProcA;
    params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The base name of a plain control's class; RegisterControlClass adds the prefix and the
    // style.
    params.WinClassName = "TClassLibControl";
    // With no system class underneath, DefaultHandler falls back to DefWindowProcA.
    defWndProc_ = DefWindowProcA;
}

void TWinControl::CreateSubClass(TCreateParams& params, const char* sysClassName) {
    WNDCLASSA system{};
    // System classes are looked up first, then classes registered by this module.
    if (!GetClassInfoA(nullptr, sysClassName, &system) &&
        !GetClassInfoA(ModuleInstance(), sysClassName, &system))
        throw EInvalidOperation("Unknown window class " + AnsiString(sysClassName));
    // The double-click choice made from the control's style is kept; the system class's own is
    // dropped.
    const UINT keep = params.WindowClass.style & CS_DBLCLKS;
    params.WindowClass = system;
    params.WindowClass.style = (system.style & ~(CS_GLOBALCLASS | CS_DBLCLKS)) | keep;
    params.WinClassName = sysClassName;
    // Messages the control does not handle go to the system class's procedure through
    // DefaultHandler.
    defWndProc_ = system.lpfnWndProc;
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child window cannot exist without a parent window, so creation stops with a message naming
    // the control.
    if ((params.Style & WS_CHILD) && !params.WndParent)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    params.WinClassName = RegisterControlClass(params);
    CreateWindowHandle(params);
    if (!handle_) RaiseLastOSError();
    ApplyFont();
    // The enabled state is applied to the window once it exists.
    if (!enabled_) EnableWindow(handle_, FALSE);
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
    // Only child windows get an id from NextControlId; a top-level window passes no menu.
    HMENU id = (params.Style & WS_CHILD) ? reinterpret_cast<HMENU>(
                                               static_cast<UINT_PTR>(NextControlId()))
                                         : nullptr;
    // ControlWindowProc attaches the window to this control on its first message, so messages sent
    // during creation already reach the control.
    creatingControl = this;
    HWND window = CreateWindowExA(params.ExStyle, params.WinClassName.c_str(),
                                  params.Caption.c_str(), params.Style, params.X, params.Y,
                                  params.Width, params.Height, params.WndParent, id,
                                  ModuleInstance(), params.Param);
    // Cleared even when creation failed, so no later window takes this control.
    creatingControl = nullptr;
    // If no message reached the window during creation, it is attached here.
    if (window && !handle_) AttachHandle(window);
}

void TWinControl::AttachHandle(HWND handle) {
    handle_ = handle;
    SetPropA(handle, ControlPropertyName(), this);
}

void TWinControl::DestroyHandle() {
    if (!handle_) return;
    // Descendants' windows go first, so each child saves its text before its window is destroyed
    // along with this one.
    for (TControl* child : controls_)
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) windowed->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    // The window's text is saved in text_, where the next CreateParams finds it.
    text_ = GetText();
    // The next window must ask again for leave tracking.
    trackingLeave_ = false;
    DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    HWND window = handle_;
    if (!window) return;
    // Descendants still running a notification are handled first.
    KeepNotifyingDescendants(window);
    // A window still running a notification is not destroyed while that code runs: it is detached
    // now and destroyed after the notification returns.
    if (IsNotifying(window)) {
        DetachHandle();
        KeepUntilNotified(window);
        return;
    }
    DestroyWindow(window);
    // ControlWindowProc may already have cleared handle_ on WM_NCDESTROY; this clears it when that
    // did not happen.
    if (handle_ == window) {
        RemovePropA(window, ControlPropertyName());
        handle_ = nullptr;
    }
}

void TWinControl::DetachHandle() {
    // Removing the property means ControlWindowProc no longer finds the control for this window.
    RemovePropA(handle_, ControlPropertyName());
    // The system control gets its own messages straight from now on, its destruction included.
    if (GetWindowLongPtrA(handle_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&ControlWindowProc))
        SetWindowLongPtrA(handle_, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(defWndProc_ ? defWndProc_ : DefWindowProcA));
    handle_ = nullptr;
}

void TWinControl::KeepNotifyingDescendants(HWND window) {
    // Each such descendant that belongs to a control has its handle destroyed, and those under
    // this window are kept until their notification ends.
    for (HWND notifying : NotifyingDescendants(window)) {
        if (TWinControl* control = FindControl(notifying)) control->DestroyHandle();
        if (IsChild(window, notifying)) KeepUntilNotified(notifying);
    }
}

void TWinControl::RecreateWnd() {
    // Only a control that had a window gets one again; UpdateShowing recreates it if the control
    // is visible and its parent has a window.
    if (!handle_) return;
    DestroyHandle();
    UpdateShowing();
}

void TWinControl::UpdateShowing() {
    // A child needs its parent's window; a control with no parent needs the outside parent window.
    const bool hasParentWindow = parent_ ? parent_->HandleAllocated() : parentWindow_ != nullptr;
    if (visible_ && hasParentWindow) {
        // A new window shows itself through WS_VISIBLE, so no showing notice is needed.
        if (!handle_) {
            CreateHandle();
            return;
        }
        // An existing hidden window is shown and the children's showing updated.
        if (!HasVisibleStyle(handle_)) Perform(CM_SHOWINGCHANGED, TRUE);
        for (TControl* child : std::vector<TControl*>(controls_)) child->UpdateShowing();
    } else if (handle_ && !visible_ && HasVisibleStyle(handle_)) {
        // A control that is still visible but whose parent has no window keeps its window as it
        // is; only a hidden control hides its window.
        Perform(CM_SHOWINGCHANGED, FALSE);
    }
}

void TWinControl::VisibleChanged() { UpdateShowing(); }

void TWinControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    CheckParent(parent);
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    // After the list change the window follows the new parent.
    UpdateControlState();
}

void TWinControl::UpdateControlState() {
    // A control with no window only decides whether one is needed now.
    if (!handle_) {
        UpdateShowing();
        return;
    }
    // The window moves under the new parent's window, or the outside parent window; with neither
    // it is destroyed.
    if (parent_ && parent_->HandleAllocated())
        ::SetParent(handle_, parent_->WindowHandle());
    else if (!parent_ && parentWindow_)
        ::SetParent(handle_, parentWindow_);
    else
        DestroyHandle();
    UpdateShowing();
}

bool TWinControl::Showing() const {
    if (!visible_) return false;
    if (parent_) return parent_->Showing();
    // A control with no parent shows when its own window is visible.
    return handle_ && IsWindowVisible(handle_);
}

bool TWinControl::ContainsControl(TControl* control) const {
    // Walks up from the given control, so a control contains itself.
    for (TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint point, bool allowDisabled, bool allowWinControls) {
    // Searched from the end of the list, so the control drawn on top wins.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* child = *it;
        if (!allowWinControls && IsWindowedControl(child)) continue;
        if (!child->Visible() || (!allowDisabled && !child->Enabled())) continue;
        const TRect r = child->BoundsRect();
        // Edges are half open: a child at (10,10) sized 20 by 20 takes (29,29) but not (30,30).
        // The point is in this control's client coordinates.
        if (point.X < r.Left || point.Y < r.Top || point.X >= r.Right || point.Y >= r.Bottom)
            continue;
        const TPoint local = {point.X - r.Left, point.Y - r.Top};
        // The hit test gets the point relative to the child's corner.
        if (child->Perform(CM_HITTEST, 0, PointToLParam(local)) != 0) return child;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
    // Stops at the first child whose handler sets a non-zero result.
    SendToChildren(message, true);
}

void TWinControl::NotifyControls(UINT msg) {
    TMessage message{msg, 0, 0, 0};
    // Every child gets the notice; results are ignored.
    SendToChildren(message, false);
}

void TWinControl::SendToChildren(TMessage& message, bool untilAnswered) {
    // A child's handler (an accelerator's click) may free other children or this control: the
    // round works on a copy and skips whatever has gone since.
    const TLifeline::TWatch watch = Watch();
    // AnyStillListed walks a copy and skips children removed meanwhile; the watch ends the round
    // if this control goes.
    AnyStillListed(controls_, [&](TControl* child) {
        child->WindowProc(message);
        return untilAnswered && message.Result != 0;
    }, &watch);
}

void TWinControl::InsertControl(TControl* control) {
    control->parent_ = this;
    controls_.push_back(control);
    // A windowed child joins the tab order at the end.
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) tabList_.push_back(windowed);
    // Each setting that follows the parent takes the new parent's value at once.
    if (control->parentFont_) control->Perform(CM_PARENTFONTCHANGED);
    if (control->parentColor_) control->Perform(CM_PARENTCOLORCHANGED);
    if (control->parentShowHint_) control->Perform(CM_PARENTSHOWHINTCHANGED);
    if (control->parentBiDiMode_) control->Perform(CM_PARENTBIDIMODECHANGED);
    control->RememberAnchorBase();
    // The parent realigns, since the new child may be aligned.
    Realign();
    control->Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
    // The area is invalidated while the control still lies in the parent.
    control->Invalidate();
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    control->parent_ = nullptr;
    // The remaining children realign into the freed room.
    Realign();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    ApplyConstraints(width, height);
    // As in TControl::SetBounds, the no-change test uses constrained values.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const bool resized = width != width_ || height != height_;
    // The fields are set before SetWindowPos, so the WM_WINDOWPOSCHANGED it sends finds
    // UpdateBounds with nothing different.
    SetBoundsFields(left, top, width, height);
    // The window's new size, and placing the children, run handlers that may free the control.
    if (handle_ && !Survives([&] {
            SetWindowPos(handle_, nullptr, left, top, width, height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }))
        return;
    // The anchor base is taken after the window has moved.
    RememberAnchorBase();
    RequestAlign();
    // The children are placed inside the new size before OnResize runs.
    if (resized && Survives([this] { Realign(); })) Resize();
}

void TWinControl::UpdateBounds() {
    RECT r;
    GetWindowRect(handle_, &r);
    HWND parentWindow = GetParent(handle_);
    // A child window's rectangle is turned into the parent's client coordinates.
    if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
        MapWindowPoints(HWND_DESKTOP, parentWindow, reinterpret_cast<POINT*>(&r), 2);
    } else if (IsIconic(handle_) || IsZoomed(handle_)) {
        // A minimized or maximized top-level window keeps its stored bounds, so restoring it
        // brings back its normal size.
        return;
    }
    const bool resized = r.right - r.left != width_ || r.bottom - r.top != height_;
    // A move without resize only updates the fields; a resize also realigns the children and runs
    // OnResize.
    if (!resized && r.left == left_ && r.top == top_) return;
    SetBoundsFields(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (resized) {
        if (!Survives([this] { Realign(); })) return;
        Resize();
    }
}

TRect TWinControl::GetClientRect() {
    RECT r{};
    // With a window the client area comes from the system.
    if (handle_) {
        ::GetClientRect(handle_, &r);
        return Rect(r.left, r.top, r.right, r.bottom);
    }
    TCreateParams params;
    CreateParams(params);
    // Without a window the frame is worked out from the creation parameters, scroll bars excluded:
    // if it adds 2 pixels on each side, r becomes (-2,-2,2,2) and a control 100 wide reports 96.
    // The result never goes below 0.
    AdjustWindowRectEx(&r, params.Style & ~WS_VSCROLL & ~WS_HSCROLL, FALSE, params.ExStyle);
    return Rect(0, 0, std::max(0, width_ - static_cast<int>(r.right - r.left)),
                std::max(0, height_ - static_cast<int>(r.bottom - r.top)));
}

void TWinControl::AdjustClientRect(TRect& rect) {
    // BorderWidth takes the same margin from every side of the area given to aligned children.
    rect.Left += borderWidth_;
    rect.Top += borderWidth_;
    rect.Right -= borderWidth_;
    rect.Bottom -= borderWidth_;
}

void TWinControl::EnableAlign() {
    // Calls nest: only the last EnableAlign realigns, and only if a realignment was asked for
    // meanwhile.
    if (--alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign() {
    // Asked while held off, already aligning, loading or being destroyed, the realignment is only
    // remembered for later.
    if (alignDisabled_ || aligning_ || InState(csLoading) || InState(csDestroying)) {
        alignPending_ = true;
        return;
    }
    alignPending_ = false;
    // Placing the controls may run a handler that frees this control: it is then left alone.
    const TLifeline::TFlagGuard aligning(Lifeline(), aligning_);
    // Aligned children share the client area less the border.
    TRect rect = GetClientRect();
    AdjustClientRect(rect);
    AlignControls(nullptr, rect);
}

namespace {

bool Contains(const std::vector<TControl*>& controls, const TControl* control) {
    return std::find(controls.begin(), controls.end(), control) != controls.end();
}

}  // namespace

// A child's new bounds run its OnResize, which may free it, another child or this control: the
// pass goes on with the children still here, and stops when this control went.
void TWinControl::AlignControls(TControl*, TRect& rect) {
    const TLifeline::TWatch self = Watch();
    // Anchors are measured against the whole client area, not the part left over after alignment.
    const TRect client = GetClientRect();
    // Top controls take from the area first, then bottom, left, right, and client fills what is
    // left.
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        AlignGroup(align, rect);
        if (self.Ended()) return;
    }
    for (TControl* child : std::vector<TControl*>(controls_)) {
        // A child freed or removed during the pass is skipped; aligned children and plain-anchored
        // ones are not moved by anchors.
        if (!Contains(controls_, child) || child->align_ != alNone || !child->anchorBaseValid_)
            continue;
        ApplyAnchors(child, client);
        if (self.Ended()) return;
    }
    // The dock manager lays its clients out after the other children.
    if (dockManager_ && useDockManager_) dockManager_->ResetBounds(false);
}

void TWinControl::AlignGroup(TAlign align, TRect& rect) {
    std::vector<TControl*> group;
    for (TControl* child : controls_)
        if (child->align_ == align && child->visible_) group.push_back(child);
    // Top controls sort by Top. Bottom controls sort by the negative of their bottom edge, so the
    // lowest goes first and stays nearest the bottom: bottoms of 300 and 250 put the 300 one at
    // the edge and the 250 one above it. Left and right work the same way.
    auto key = [align](TControl* c) {
        switch (align) {
        case alTop: return c->top_;
        case alBottom: return -(c->top_ + c->height_);
        case alLeft: return c->left_;
        case alRight: return -(c->left_ + c->width_);
        default: return 0;
        }
    };
    // A stable sort keeps controls with equal keys in list order.
    std::stable_sort(group.begin(), group.end(),
                     [&key](TControl* a, TControl* b) { return key(a) < key(b); });
    const TLifeline::TWatch self = Watch();
    for (TControl* c : group) {
        if (self.Ended()) return;
        // A child that left the list during the pass is skipped.
        if (!Contains(controls_, c)) continue;
        // A child freed by its OnResize leaves its room to the others.
        const TLifeline::TWatch child = c->Watch();
        const auto place = [&](int left, int top, int width, int height) {
            c->SetBounds(left, top, width, height);
            return !child.Ended();
        };
        switch (align) {
        case alTop:
            // The area shrinks by the child's height after SetBounds, which may have been
            // constrained: a top of 0 and a height of 30 give the next top control 30.
            if (place(rect.Left, rect.Top, rect.Width(), c->height_)) rect.Top += c->height_;
            break;
        case alBottom:
            if (place(rect.Left, rect.Bottom - c->height_, rect.Width(), c->height_))
                rect.Bottom -= c->height_;
            break;
        case alLeft:
            // The area's left edge moves right by the child's placed width.
            if (place(rect.Left, rect.Top, c->width_, rect.Height())) rect.Left += c->width_;
            break;
        case alRight:
            if (place(rect.Right - c->width_, rect.Top, c->width_, rect.Height()))
                rect.Right -= c->width_;
            break;
        default:
            // alClient fills the rest without shrinking it, so several client controls overlap.
            place(rect.Left, rect.Top, rect.Width(), rect.Height());
            break;
        }
    }
}

void TWinControl::ApplyAnchors(TControl* c, const TRect& client) {
    // How far the parent's client has grown since the anchor base was taken.
    const int dx = client.Width() - c->anchorParentSize_.cx;
    const int dy = client.Height() - c->anchorParentSize_.cy;
    TRect r = c->anchorBounds_;
    const bool left = c->anchors_.count(akLeft), right = c->anchors_.count(akRight);
    const bool top = c->anchors_.count(akTop), bottom = c->anchors_.count(akBottom);
    // Both side anchors stretch the control; only the right anchor moves it; no horizontal anchor
    // moves it half the way. With the client grown from 100 to 160, a right-anchored control at
    // Left 70 moves to 130 and an unanchored one to 100. Odd growth rounds toward zero: 5 moves by
    // 2.
    if (left && right) r.Right += dx;
    else if (right) { r.Left += dx; r.Right += dx; }
    else if (!left) { r.Left += dx / 2; r.Right += dx / 2; }
    // Vertical anchors follow the same rules as horizontal ones.
    if (top && bottom) r.Bottom += dy;
    else if (bottom) { r.Top += dy; r.Bottom += dy; }
    else if (!top) { r.Top += dy / 2; r.Bottom += dy / 2; }
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TWinControl::SetDockSite(bool value) {
    if (!StoreChanged(dockSite_, value)) return;
    // RegisterDockSite is told of the change, and the manager is set up when docking is on.
    RegisterDockSite(this, value);
    UpdateDockManager();
}

void TWinControl::SetUseDockManager(bool value) {
    if (StoreChanged(useDockManager_, value)) UpdateDockManager();
}

void TWinControl::UpdateDockManager() {
    // A manager is made only while the control is a dock site and uses one.
    if (!dockSite_ || !useDockManager_) return;
    IDockManager* manager = CreateDockManager();
    if (manager != dockManager_) {
        delete dockManager_;
        dockManager_ = manager;
    }
    if (dockManager_) {
        SetDoubleBuffered(true);
        // Turning the manager on lists every client already docked; painting goes double-buffered.
        for (TControl* client : dockClients_) dockManager_->InsertControl(client, alNone, nullptr);
    }
}

IDockManager* TWinControl::CreateDockManager() {
    // An existing manager is kept; a new one is a TDockTree on this control.
    if (dockManager_ || !dockSite_ || !useDockManager_) return dockManager_;
    return new TDockTree(this);
}

void TWinControl::DoAddDockClient(TControl* client, const TRect& rect) {
    // The client is placed by becoming a child of the site at the given rectangle.
    client->SetParent(this);
    client->SetBoundsRect(rect);
}

void TWinControl::DoRemoveDockClient(TControl*) {}

bool TWinControl::DoUnDock(TWinControl* newTarget, TControl* client) {
    bool allow = true;
    // OnUnDock can veto the client leaving.
    if (OnUnDock) OnUnDock(this, client, newTarget, allow);
    if (!allow) return false;
    // The manager forgets the client before the undock notice is sent.
    if (dockManager_ && useDockManager_) dockManager_->RemoveControl(client);
    Perform(CM_UNDOCKCLIENT, reinterpret_cast<WPARAM>(newTarget), reinterpret_cast<LPARAM>(client));
    return true;
}

void TWinControl::ForgetDockClient(TControl* client) {
    dockClients_.erase(std::remove(dockClients_.begin(), dockClients_.end(), client),
                       dockClients_.end());
    client->hostDockSite_ = nullptr;
    // A site being destroyed no longer updates its manager.
    if (dockManager_ && !InState(csDestroying)) dockManager_->RemoveControl(client);
}

void TWinControl::NotifyDockClientChange(TControl* client, UINT msg, WPARAM wParam,
                                         LPARAM lParam) {
    // The client's change is wrapped as a message, and CM_DOCKNOTIFICATION gets a pointer to it.
    TMessage change{msg, wParam, lParam, 0};
    Perform(CM_DOCKNOTIFICATION, reinterpret_cast<WPARAM>(client),
            reinterpret_cast<LPARAM>(&change));
}

void TWinControl::GetSiteInfo(TControl* client, TRect& influenceRect, TPoint mousePos,
                              bool& canDock) {
    const TPoint origin = ClientToScreen({0, 0});
    const TRect client_ = ClientRect();
    // The influence area reaches 10 pixels past the client area on each side: a 200 by 100 client
    // at screen (100,50) gives (90,40,310,160).
    influenceRect = Rect(origin.X - 10, origin.Y - 10, origin.X + client_.Right + 10,
                         origin.Y + client_.Bottom + 10);
    if (OnGetSiteInfo) OnGetSiteInfo(this, client, influenceRect, mousePos, canDock);
}

// The manager places DockRect before OnDockOver runs, so the handler sees the placed rectangle;
// without a handler `accept` stays as the caller set it.
void TWinControl::DockOver(TDragDockObject* source, int x, int y, TDragState state,
                           bool& accept) {
    if (dockManager_ && useDockManager_)
        dockManager_->PositionDockRect(source->Control, source->DropOnControl, source->DropAlign,
                                       source->DockRect);
    if (OnDockOver) OnDockOver(this, source, x, y, state, accept);
}

void TWinControl::DockDrop(TDragDockObject* source, int x, int y) {
    // The manager inserts the client before OnDockDrop runs.
    if (dockManager_ && useDockManager_)
        dockManager_->InsertControl(source->Control, source->DropAlign, source->DropOnControl);
    if (OnDockDrop) OnDockDrop(this, source, x, y);
}

void TWinControl::HandleDockClient(TMessage& message) {
    auto* info = reinterpret_cast<TCMDockClient*>(message.LParam);
    TDragDockObject* source = info->DockSource;
    // The dock rectangle arrives in screen coordinates and is turned into this control's client
    // coordinates.
    const TPoint topLeft = ScreenToClient(source->DockRect.TopLeft());
    const TRect rect = Bounds(topLeft.X, topLeft.Y, source->DockRect.Width(),
                              source->DockRect.Height());
    source->Control->Dock(this, rect);
    // The drop runs only if the dock really placed the control here; Result stays 0 either way.
    if (source->Control->HostDockSite() != this) return;
    const TPoint mouse = ScreenToClient(info->MousePos);
    DockDrop(source, mouse.X, mouse.Y);
    message.Result = 0;
}

void TWinControl::ShowControl(TControl*) {
    // Climbs the chain so every container above can bring itself forward.
    if (parent_) parent_->ShowControl(this);
}

void TWinControl::FlipChildren(bool allLevels) {
    // Alignment is held off during the flip and restored on both paths.
    DisableAlign();
    try {
        const int clientWidth = ClientWidth();
        for (TControl* child : std::vector<TControl*>(controls_)) {
            // Left and right alignment swap; anchors on one side swap too, so each child keeps its
            // place relative to the mirrored side.
            if (child->align_ == alLeft)
                child->align_ = alRight;
            else if (child->align_ == alRight)
                child->align_ = alLeft;
            if (child->anchors_.count(akLeft) != child->anchors_.count(akRight)) {
                TAnchors anchors = child->anchors_;
                const bool left = anchors.count(akLeft) != 0;
                anchors.erase(left ? akLeft : akRight);
                anchors.insert(left ? akRight : akLeft);
                child->SetAnchors(anchors);
            }
            // Mirrors across the client width: with a 300-pixel client, a child at Left 20 and 50
            // wide moves to 230.
            child->SetLeft(clientWidth - child->left_ - child->width_);
            if (allLevels) child->FlipChildren(true);
        }
    } catch (...) {
        EnableAlign();
        throw;
    }
    EnableAlign();
}

void TWinControl::SetFocus() {
    // The form decides on focus. A control under an outside parent window takes the system focus
    // directly; otherwise nothing happens.
    if (TCustomForm* form = GetParentForm(this)) {
        form->FocusControl(this);
    } else if (parentWindow_) {
        ::SetFocus(Handle());
    }
}

// Only a control with a window can have the focus.
bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

// Every control from this one up to the form, and the form itself, must be visible and enabled; a
// control with no form cannot be focused.
bool TWinControl::CanFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (TWinControl* c = this; c != form; c = c->parent_)
        if (!c->visible_ || !c->enabled_) return false;
    return form->Visible() && form->Enabled();
}

int TWinControl::TabOrder() const {
    // While loading, the kept value is reported before it is applied.
    if (pendingTabOrder_.Pending()) return pendingTabOrder_.Value();
    // A control with no parent, or one missing from the list, reports -1.
    if (!parent_) return -1;
    const auto& list = parent_->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// While loading, the siblings that come later in the tab order may not be there yet: the
// places wait until they are (SettleTabOrders).
void TWinControl::SetTabOrder(int value) {
    // While loading, the value is only kept; SettleTabOrders or Loaded places it later.
    if (InState(csLoading)) return pendingTabOrder_.Keep(value);
    MoveInTabOrder(value);
}

// Placed from the first place on, each control keeps its place while the later ones go in.
void TWinControl::SettleTabOrders() {
    // Only children with a kept value take part.
    std::vector<TWinControl*> waiting;
    for (TWinControl* child : tabList_)
        if (child->pendingTabOrder_.Pending()) waiting.push_back(child);
    // Applied in increasing order, so each move leaves earlier places where they are: kept values
    // 2, 0 and 1 are placed as 0, then 1, then 2.
    std::stable_sort(waiting.begin(), waiting.end(), [](TWinControl* a, TWinControl* b) {
        return a->pendingTabOrder_.Value() < b->pendingTabOrder_.Value();
    });
    for (TWinControl* child : waiting)
        child->pendingTabOrder_.Settle([child](int order) { child->MoveInTabOrder(order); });
}

void TWinControl::MoveInTabOrder(int value) {
    if (!parent_) return;
    auto& list = parent_->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped to the list: 99 with three other siblings goes to the end, and -1 goes first.
    value = std::max(0, std::min(value, static_cast<int>(list.size())));
    list.insert(list.begin() + value, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
    // Depth first: each child comes before its own children in the flattened order.
    for (TWinControl* child : tabList_) {
        list.push_back(child);
        child->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward,
                                          bool checkTabStop, bool checkParent) {
    // The search runs over every descendant in tab order.
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // An unknown or null current starts forward search at the last entry, so the first step wraps
    // to the first; backward search starts at the first, so its first step wraps to the last.
    int start = it == list.end() ? (goForward ? count - 1 : 0)
                                 : static_cast<int>(it - list.begin());
    int i = start;
    for (int step = 0; step < count; ++step) {
        // Steps wrap around the list in either direction.
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* candidate = list[i];
        // Coming back round to the current control ends the search without returning it.
        if (candidate == current) break;
        if ((!checkTabStop || candidate->tabStop_) && (!checkParent || candidate->parent_ == this) &&
            candidate->CanFocus())
            return candidate;
    }
    return nullptr;
}

void TWinControl::SelectFirst() {
    // The first focusable tab stop at any depth gets the focus.
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // When tab stops are ignored, only direct children are candidates.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::SetCtl3D(bool value) {
    // An explicit value stops following the parent even when unchanged.
    parentCtl3D_ = false;
    if (StoreChanged(ctl3D_, value)) Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
    // As with colour, turning the switch on with a parent takes the parent's value at once.
    if (StoreChanged(parentCtl3D_, value) && value && parent_) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetBorderWidth(int value) {
    if (!StoreChanged(borderWidth_, value)) return;
    // The border changes the area left for aligned children, so they are placed again.
    Realign();
    Invalidate();
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
    // Painting starts at the given control, or at the start when none is given; a control not in
    // the list paints nothing.
    auto it = first ? std::find(controls_.begin(), controls_.end(), first) : controls_.begin();
    for (; it != controls_.end(); ++it) {
        TControl* child = *it;
        // Windowed children paint in their own windows.
        if (IsWindowedControl(child) || !child->visible_) continue;
        const RECT area = {child->left_, child->top_, child->left_ + child->width_,
                           child->top_ + child->height_};
        // Children outside the DC's clip region are skipped.
        if (!RectVisible(dc, &area)) continue;
        const int saved = SaveDC(dc);
        POINT origin;
        GetViewportOrgEx(dc, &origin);
        // Each child gets the DC with its origin at the child's corner and clipped to its size;
        // RestoreDC undoes both.
        SetViewportOrgEx(dc, origin.x + child->left_, origin.y + child->top_, nullptr);
        IntersectClipRect(dc, 0, 0, child->width_, child->height_);
        child->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
    const int saved = SaveDC(dc);
    POINT origin;
    GetViewportOrgEx(dc, &origin);
    // The offset adds to the DC's current origin, so nested calls place each windowed descendant
    // at its total offset.
    SetViewportOrgEx(dc, origin.x + x, origin.y + y, nullptr);
    IntersectClipRect(dc, 0, 0, width_, height_);
    // The control is erased and painted into the given DC through its own handlers, then its
    // visible windowed children are drawn at their places.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    for (TControl* child : controls_) {
        auto* windowed = dynamic_cast<TWinControl*>(child);
        if (windowed && windowed->visible_) windowed->PaintTo(dc, child->left_, child->top_);
    }
    RestoreDC(dc, saved);
}

void TWinControl::PaintWindow(HDC dc) {
    TMessage message{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
    // Hands the DC to the default handling; TCustomControl paints through its canvas instead.
    DefaultHandler(message);
}

void TWinControl::Invalidate() {
    // The whole window is invalidated, erased unless opaque; without a window nothing happens.
    if (handle_) InvalidateRect(handle_, nullptr, !ControlStyle.count(csOpaque));
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::Update() {
    if (handle_) UpdateWindow(handle_);
}

void TWinControl::ApplyFont() {
    // Without a window the font is applied when CreateWnd makes one.
    if (handle_)
        SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), FALSE);
}

void TWinControl::WndProc(TMessage& message) {
    const UINT msg = message.Msg;
    // The drag filter sees every message first.
    if (DragMessage(this, message)) return;
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL) {
        // The dock manager can take mouse messages for its grabbers and buttons.
        if (dockManager_ && useDockManager_ && dockManager_->MouseMessage(message)) return;
        if (msg == WM_MOUSEMOVE) TrackMouseLeave();
        // A window-less child under the mouse, or holding the capture, takes the message instead
        // of this control.
        if (RouteMouseToGraphicChild(message)) return;
        if (msg == WM_MOUSEMOVE) UpdateMouseControl(this);
    }
    TControl::WndProc(message);
}

bool TWinControl::RouteMouseToGraphicChild(TMessage& message) {
    TControl* target = nullptr;
    // A window-less child of this control holding the capture gets every mouse message; otherwise
    // the child under the point does, unless this control holds the capture.
    if (captureControl && captureControl->parent_ == this && !IsWindowedControl(captureControl))
        target = captureControl;
    else if (!captureControl || captureControl != this)
        target = ControlAtPos(message.Pos(), false);
    if (!target) return false;
    if (message.Msg == WM_MOUSEMOVE) UpdateMouseControl(target);
    TMessage routed = message;
    // The point is made relative to the child: (50,40) over a child at (30,20) becomes (20,20).
    routed.LParam = PointToLParam({message.XPos() - target->left_, message.YPos() - target->top_});
    target->WindowProc(routed);
    // The child's answer becomes the answer for this window.
    message.Result = routed.Result;
    return true;
}

void TWinControl::TrackMouseLeave() {
    // Tracking is asked for once per entry; WM_MOUSELEAVE and DestroyWnd clear the flag.
    if (trackingLeave_ || !handle_) return;
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, handle_, 0};
    trackingLeave_ = TrackMouseEvent(&track) != FALSE;
}

void TWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_PAINT:
        return PaintHandler(message);
    case WM_ERASEBKGND:
        return EraseBackground(message);
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        // The mouse control is cleared only when it is this control or a window-less child; a
        // windowed child that has the mouse keeps it.
        if (mouseControl == this || (mouseControl && mouseControl->parent_ == this &&
                                     !IsWindowedControl(mouseControl)))
            UpdateMouseControl(nullptr);
        return;
    case WM_SETCURSOR:
        return HandleSetCursor(message);
    case WM_CONTEXTMENU:
        return HandleContextMenu(message);
    case WM_WINDOWPOSCHANGED:
        DefaultHandler(message);
        // After the default handling, the stored bounds follow the window's.
        if (handle_) UpdateBounds();
        return;
    case WM_SETFOCUS: {
        TCustomForm* form = GetParentForm(this);
        // The form can refuse the focus, and then the default handling never runs.
        if (form && form != this && !form->SetFocusedControl(this)) return;
        return DefaultHandler(message);
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return PassKeyOn(message, &TWinControl::DoKeyDown);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return PassKeyOn(message, &TWinControl::DoKeyUp);
    case WM_CHAR:
        return PassKeyOn(message, &TWinControl::DoKeyPress);
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        return HandleKeyDownPreprocessing(message);
    case CN_CHAR:
    case CN_SYSCHAR: {
        TCustomForm* form = GetParentForm(this);
        // A control that asks for characters keeps them on CN_CHAR.
        const bool wantsChars = message.Msg == CN_CHAR && (Perform(WM_GETDLGCODE) & DLGC_WANTCHARS);
        // Tab never becomes a dialog character on CN_CHAR; system characters (with Alt) are always
        // offered to the form, which marks the key handled by answering non-zero.
        if (form && !wantsChars && (message.Msg == CN_SYSCHAR || message.CharCode() != VK_TAB) &&
            form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
            message.Result = 1;
        return;
    }
    case CM_CHILDKEY:
        // The notice climbs to the top control; any non-zero answer on the way marks the key
        // taken.
        if (parent_) message.Result = parent_->Perform(CM_CHILDKEY, message.WParam, message.LParam);
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        // Dialog keys and characters, and focus changes, go to the children until one answers.
        return Broadcast(message);
    case CM_SHOWINGCHANGED:
        // SW_SHOWNA shows the window without activating it.
        if (handle_) ShowWindow(handle_, message.WParam ? SW_SHOWNA : SW_HIDE);
        return;
    case CM_DOCKCLIENT:
        return HandleDockClient(message);
    case CM_UNDOCKCLIENT:
        // Nothing happens here on undock; DoUnDock has already told the manager.
        return;
    case CM_DOCKNOTIFICATION:
        if (dockManager_ && useDockManager_) {
            // The manager lays out its clients again after a client's change.
            dockManager_->ResetBounds(true);
            Invalidate();
        }
        return;
    case CM_ENTER:
        return DoEnter();
    case CM_EXIT:
        return DoExit();
    case CM_COLORCHANGED:
        // The brush follows the new colour before the children take it.
        brush_->SetColor(Color());
        NotifyControls(CM_PARENTCOLORCHANGED);
        Invalidate();
        return;
    case CM_FONTCHANGED:
        // The window gets the new font, then the children that follow the parent.
        ApplyFont();
        NotifyControls(CM_PARENTFONTCHANGED);
        Invalidate();
        return;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        return;
    case CM_BIDIMODECHANGED:
        // The right-to-left extended styles are decided in CreateParams, so the window must be
        // made again.
        if (handle_) RecreateWnd();
        NotifyControls(CM_PARENTBIDIMODECHANGED);
        Invalidate();
        return;
    case CM_PARENTCTL3DCHANGED:
        return FollowParent(parentCtl3D_, parent_, [this] { SetCtl3D(parent_->Ctl3D()); });
    case CM_CTL3DCHANGED:
        // Three-D borders are decided by the creation parameters, so the window is made again.
        RecreateWnd();
        NotifyControls(CM_PARENTCTL3DCHANGED);
        return;
    case CM_ENABLEDCHANGED:
        // The window's enabled state follows the control's.
        if (handle_) EnableWindow(handle_, Enabled());
        Invalidate();
        return;
    case CM_TEXTCHANGED:
        return;
    case CM_SYSCOLORCHANGE:
        NotifyControls(CM_SYSCOLORCHANGE);
        return;
    case WM_SYSCOLORCHANGE:
        NotifyControls(CM_SYSCOLORCHANGE);
        // The system change is passed down as CM_SYSCOLORCHANGE and also handled by default.
        return DefaultHandler(message);
    // The capture went to another window: a holder that is this control or one of its children is
    // forgotten. When LParam names this control's own window, the capture only moved within it and
    // the holder stays.
    case WM_CAPTURECHANGED:
        if (captureControl && (captureControl == this || captureControl->parent_ == this) &&
            reinterpret_cast<HWND>(message.LParam) != handle_) {
            TControl* holder = captureControl;
            captureControl = nullptr;
            // A window-less control held the mouse through this window and will not see the
            // release: it is told that the mouse is taken, as a focused control is.
            if (holder != this && !IsWindowedControl(holder)) holder->Perform(CM_CANCELMODE);
        }
        return DefaultHandler(message);
    case CN_CTLCOLORBTN: case CN_CTLCOLORDLG: case CN_CTLCOLOREDIT: case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORMSGBOX: case CN_CTLCOLORSCROLLBAR: case CN_CTLCOLORSTATIC:
        return HandleCtlColor(message);
    default:
        // Notifications from children are reflected to them before the common handling.
        if (ReflectNotification(message)) return;
        TControl::Dispatch(message);
    }
}

void TWinControl::DefaultHandler(TMessage& message) {
    // A control with no window uses TControl's text emulation.
    if (!handle_) return TControl::DefaultHandler(message);
    // Component messages and reflected notifications mean nothing to the system's procedures.
    if (message.Msg >= CM_BASE && message.Msg < 0xC000) return;
    HWND window = handle_;
    // The scope marks the window as running system code for the call's duration.
    const TSystemCodeScope running(window);
    message.Result = CallWindowProcA(defWndProc_ ? defWndProc_ : DefWindowProcA, window,
                                     message.Msg, message.WParam, message.LParam);
}

TWinControl* TWinControl::ReflectTarget(TMessage& message) {
    // Finds the child window that sent the message, looking in each message's own place for it.
    HWND child = nullptr;
    switch (message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_CHARTOITEM: case WM_VKEYTOITEM:
        child = reinterpret_cast<HWND>(message.LParam);
        break;
    case WM_NOTIFY:
        child = message.NMHdr()->hwndFrom;
        break;
    case WM_DRAWITEM:
        // Owner-drawn menu items have no child control.
        if (message.DrawItemStruct()->CtlType == ODT_MENU) return nullptr;
        child = message.DrawItemStruct()->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (message.MeasureItemStruct()->CtlType == ODT_MENU || !handle_) return nullptr;
        // WM_MEASUREITEM carries no window handle, so the child is found by its id, the one
        // NextControlId gave it.
        child = GetDlgItem(handle_, static_cast<int>(message.MeasureItemStruct()->CtlID));
        break;
    case WM_DELETEITEM:
        child = reinterpret_cast<DELETEITEMSTRUCT*>(message.LParam)->hwndItem;
        break;
    case WM_COMPAREITEM:
        child = reinterpret_cast<COMPAREITEMSTRUCT*>(message.LParam)->hwndItem;
        break;
    default:
        return nullptr;
    }
    // A window that belongs to no control here gives no target.
    return child ? FindControl(child) : nullptr;
}

bool TWinControl::ReflectNotification(TMessage& message) {
    const UINT msg = message.Msg;
    // WM_COMMAND with LParam 0 comes from a menu or accelerator, not a child window.
    const bool menuMessage =
        (msg == WM_COMMAND && message.LParam == 0) ||
        (msg == WM_DRAWITEM && message.DrawItemStruct()->CtlType == ODT_MENU) ||
        (msg == WM_MEASUREITEM && message.MeasureItemStruct()->CtlType == ODT_MENU) ||
        msg == WM_INITMENUPOPUP || msg == WM_MENUSELECT || msg == WM_MENUCHAR;
    // Menu messages go to the menu hook, and count as handled only when it says so.
    if (menuMessage) return MenuHooks.DispatchMessage && MenuHooks.DispatchMessage(this, message);
    TWinControl* target = ReflectTarget(message);
    // A message from this control's own window is not reflected back to it.
    if (!target || target == this) return false;
    const TNotificationScope notifying(target->handle_);
    // The child gets the message as CN_BASE plus the original number, and its answer goes back to
    // the system.
    message.Result = target->Perform(CN_BASE + msg, message.WParam, message.LParam);
    return true;
}

void TWinControl::HandleCtlColor(TMessage& message) {
    HDC dc = reinterpret_cast<HDC>(message.WParam);
    // The child's font colour and brush colour are used for the DC.
    SetTextColor(dc, ColorToRGB(Font()->Color()));
    SetBkColor(dc, ColorToRGB(brush_->Color()));
    // The child's brush is returned as the background brush.
    message.Result = reinterpret_cast<LRESULT>(brush_->Handle());
}

void TWinControl::PaintHandler(TMessage& message) {
    bool hasGraphicChildren = false;
    for (TControl* child : controls_)
        if (!IsWindowedControl(child)) hasGraphicChildren = true;
    IDockManager* manager = useDockManager_ ? dockManager_ : nullptr;
    // A window with no graphic children, no dock manager painting and no custom painting lets the
    // system paint it.
    if (!hasGraphicChildren && !manager && !ControlState.count(csCustomPaint))
        return DefaultHandler(message);
    // A paint may run handlers (a custom control's layout does) that free the control.
    if (message.WParam) {
        // A DC passed in (by PaintTo, or a parent's PaintControls) is painted directly.
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        if (!Survives([&] { PaintWindow(dc); })) return;
        PaintControls(dc, nullptr);
        if (manager) manager->PaintSite(dc);
        return;
    }
    PaintDC dc(handle_);
    // Without double buffering the window paints straight into the paint DC.
    if (!doubleBuffered_) {
        if (!Survives([&] { PaintWindow(dc); })) return;
        PaintControls(dc, nullptr);
        if (manager) manager->PaintSite(dc);
        return;
    }
    const TRect client = GetClientRect();
    // The memory bitmap covers the client area from (0,0), so it is blitted at the same place.
    OwnedGdiObject bitmap(CreateCompatibleBitmap(dc, client.Right, client.Bottom));
    MemoryDC memory(bitmap, dc);
    // The erase goes to the memory DC, so EraseBackground fills the bitmap and not the screen.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<HDC>(memory)), 0);
    if (!Survives([&] { PaintWindow(memory); })) return;
    PaintControls(memory, nullptr);
    if (manager) manager->PaintSite(memory);
    // One copy to the screen at the end shows the finished picture at once.
    BitBlt(dc, 0, 0, client.Right, client.Bottom, memory, 0, 0, SRCCOPY);
}

void TWinControl::EraseBackground(TMessage& message) {
    // A control over a system class lets that class erase its own background.
    if (defWndProc_ != DefWindowProcA && defWndProc_) return DefaultHandler(message);
    // A double-buffered control skips erasing its real window DC, since the whole bitmap is copied
    // over it. The memory DC belongs to no window, so it is filled below.
    if (doubleBuffered_ && reinterpret_cast<HDC>(message.WParam) != nullptr &&
        WindowFromDC(reinterpret_cast<HDC>(message.WParam)) == handle_) {
        message.Result = 1;
        return;
    }
    RECT area;
    ::GetClientRect(handle_, &area);
    // The whole client area is filled with the control's brush.
    FillRect(reinterpret_cast<HDC>(message.WParam), &area, brush_->Handle());
    message.Result = 1;
}

void TWinControl::HandleSetCursor(TMessage& message) {
    // Only this window's client area is handled; other hit areas and child windows get the default
    // handling.
    if (reinterpret_cast<HWND>(message.WParam) == handle_ && LOWORD(message.LParam) == HTCLIENT) {
        // A screen cursor other than crDefault overrides every control.
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) {
            POINT p;
            GetCursorPos(&p);
            ::ScreenToClient(handle_, &p);
            TControl* child = ControlAtPos({p.x, p.y}, false);
            cursor = child ? child->Cursor() : Cursor();
            // A child that leaves its cursor at crDefault falls back to this control's cursor.
            if (cursor == crDefault && child) cursor = Cursor();
        }
        // crDefault to the end leaves the class cursor to the default handling.
        if (cursor != crDefault && Screen) {
            ::SetCursor(Screen->Cursors(cursor));
            message.Result = TRUE;
            return;
        }
    }
    DefaultHandler(message);
}

void TWinControl::HandleContextMenu(TMessage& message) {
    TPoint pos = {message.XPos(), message.YPos()};
    // A context menu from the keyboard comes with (-1,-1) and is placed at this control's client
    // corner.
    if (pos.X == -1 && pos.Y == -1) pos = ClientToScreen({0, 0});
    TControl* target = this;
    if (handle_) {
        const TPoint local = ScreenToClient(pos);
        // A window-less child under the point takes the request.
        if (TControl* child = ControlAtPos(local, false)) target = child;
    }
    bool handled = false;
    // OnContextPopup may free the control it asks or this window: either has had the message.
    const TLifeline::TWatch self = Watch();
    const TLifeline::TWatch asked = target->Watch();
    target->DoContextPopup(target->ScreenToClient(pos), handled);
    if (handled || self.Ended() || asked.Ended()) return;
    // The popup menu is searched from the target up through its parents; the first shown answers
    // 1.
    for (TControl* c = target; c; c = c->parent_) {
        if (c->PopupMenu() && MenuHooks.Popup && MenuHooks.Popup(c->PopupMenu(), c, pos)) {
            message.Result = 1;
            return;
        }
    }
    DefaultHandler(message);
}

void TWinControl::HandleKeyDownPreprocessing(TMessage& message) {
    const uint16_t key = message.CharCode();
    // Before the control sees a key, any control up the chain can take it through CM_CHILDKEY.
    if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) {
        message.Result = 1;
        return;
    }
    UINT mask = 0;
    switch (key) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
    // Other keys end here with no result, so the control gets them as usual.
    case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: return;
    }
    // A control that asks for the key through CM_WANTSPECIALKEY keeps it.
    if (Perform(CM_WANTSPECIALKEY, key, message.LParam) != 0) return;
    // A control whose dialog code wants this kind of key keeps it too.
    if (Perform(WM_GETDLGCODE) & mask) return;
    TCustomForm* form = GetParentForm(this);
    // Otherwise the form gets it as a dialog key; a non-zero answer marks it handled.
    if (form && form->Perform(CM_DIALOGKEY, key, message.LParam) != 0) message.Result = 1;
}

void TWinControl::PassKeyOn(TMessage& message, bool (TWinControl::*handler)(TMessage&)) {
    // A key not used up by the handler goes to the default handling.
    const TLifeline::TWatch watch = Watch();
    // A key handler that freed the control leaves no window to take the key.
    if (!(this->*handler)(message) && !watch.Ended()) DefaultHandler(message);
}

bool TWinControl::FormTakesKey(TMessage& message, bool (TWinControl::*handler)(TMessage&)) {
    TCustomForm* form = GetParentForm(this);
    // Only a form with KeyPreview sees the key first. The form runs the same Do method; its own
    // FormTakesKey stops at form == this, so it does not loop.
    if (!form || form == this || !form->KeyPreview()) return false;
    bool taken = false;
    // A form's key handler that freed the control used the key up.
    return !Survives([&] { taken = (form->*handler)(message); }) || taken;
}

bool TWinControl::DeliverKey(TMessage& message,
                             void (TWinControl::*event)(uint16_t&, TShiftState)) {
    uint16_t key = message.CharCode();
    (this->*event)(key, KeyDataToShiftState(message.LParam));
    // A handler's change to the key is written back, so the default handling sees the new key;
    // setting it to 0 marks it used up.
    message.WParam = key;
    return key == 0;
}

bool TWinControl::DoKeyDown(TMessage& message) {
    return FormTakesKey(message, &TWinControl::DoKeyDown) ||
           DeliverKey(message, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TMessage& message) {
    return FormTakesKey(message, &TWinControl::DoKeyUp) ||
           DeliverKey(message, &TWinControl::KeyUp);
}

bool TWinControl::DoKeyPress(TMessage& message) {
    if (FormTakesKey(message, &TWinControl::DoKeyPress)) return true;
    char key = static_cast<char>(message.WParam);
    KeyPress(key);
    // The changed character goes back to the message; 0 means used up.
    message.WParam = static_cast<unsigned char>(key);
    return key == 0;
}

// The key, enter and exit handlers run from a copy: a handler may free the control.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    if (const TKeyEvent handler = OnKeyDown) handler(this, key, shift);
}

void TWinControl::KeyUp(uint16_t& key, TShiftState shift) {
    if (const TKeyEvent handler = OnKeyUp) handler(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (const TKeyPressEvent handler = OnKeyPress) handler(this, key);
}

void TWinControl::DoEnter() {
    if (const TNotifyEvent handler = OnEnter) handler(this);
}

void TWinControl::DoExit() {
    if (const TNotifyEvent handler = OnExit) handler(this);
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl and TCustomControl

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
    canvas_ = new TControlCanvas();
    canvas_->SetControl(this);
}

TGraphicControl::~TGraphicControl() { delete canvas_; }

void TGraphicControl::Dispatch(TMessage& message) {
    // Only a WM_PAINT that carries a DC, as PaintControls sends, is painted through the canvas;
    // everything else gets the common handling.
    if (message.Msg != WM_PAINT || !message.WParam) return TControl::Dispatch(message);
    // The canvas is locked and bound to the DC for the length of Paint.
    TCanvasDCGuard painting(canvas_, reinterpret_cast<HDC>(message.WParam), true);
    Paint();
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
    canvas_ = new TControlCanvas();
    canvas_->SetControl(this);
    // Custom painting makes PaintHandler call PaintWindow even with no graphic children.
    ControlState.insert(csCustomPaint);
}

TCustomControl::~TCustomControl() { delete canvas_; }

void TCustomControl::PaintWindow(HDC dc) {
    // With the control as owner, a Paint that frees the control leaves the freed canvas untouched.
    TCanvasDCGuard painting(canvas_, dc, true, this);
    Paint();
}

// ---------------------------------------------------------------------------------------------
// Mouse, lookups, utility windows

TPoint TMouse::CursorPos() const {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

void TMouse::SetCursorPos(TPoint point) { ::SetCursorPos(point.X, point.Y); }

UINT TMouse::WheelScrollLines() const {
    // 3 stays when the system call fails and leaves the value unset.
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return lines;
}

TControl* TMouse::Capture() const {
    // The recorded holder comes first, so a window-less holder is found even though the system
    // capture is on its parent's window.
    if (captureControl) return captureControl;
    return FindControl(GetCapture());
}

// A null control releases the recorded holder, or the system capture when there is none.
void TMouse::SetCapture(TControl* control) {
    if (control)
        control->SetMouseCapture(true);
    else if (captureControl)
        captureControl->SetMouseCapture(false);
    else
        ReleaseCapture();
}

namespace {

// A window deallocated by its own handler (a timer freed by its OnTimer) keeps its handler
// until the calls running it have returned.
struct UtilityWindowData {
    // The handler that answers every message of the window.
    std::function<void(TMessage&)> handler;
    // How many calls of the handler are running at this moment, counting nested ones.
    int running = 0;
    // Set when the window was deallocated while the handler ran; the last returning call deletes
    // the data.
    bool deallocated = false;
};

LRESULT CALLBACK UtilityWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* data = reinterpret_cast<UtilityWindowData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages before AllocateHWnd attaches the data, or after DeallocateHWnd takes it away, go to
    // DefWindowProcA.
    if (!data) return DefWindowProcA(window, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    ++data->running;
    try {
        data->handler(message);
    } catch (...) {
        HandleBarrierException(nullptr);
    }
    // The last running call frees data deallocated meanwhile.
    if (--data->running == 0 && data->deallocated) delete data;
    return message.Result;
}

const char* UtilityWindowClass() {
    // The class is registered once, on first use, and the same name is returned every time.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = UtilityWindowProc;
        wc.hInstance = ModuleInstance();
        wc.lpszClassName = "ClassLib.UtilWindow";
        RegisterClassA(&wc);
        return "ClassLib.UtilWindow";
    }();
    return name;
}

}  // namespace

HWND AllocateHWnd(std::function<void(TMessage&)> handler) {
    // A hidden pop-up tool window, used only to receive messages.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, UtilityWindowClass(), "", WS_POPUP, 0, 0, 0,
                                  0, nullptr, nullptr, ModuleInstance(), nullptr);
    if (!window) RaiseLastOSError();
    // The data is attached after creation, so messages sent during creation get the default
    // handling.
    auto* data = new UtilityWindowData{std::move(handler)};
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    return window;
}

void DeallocateHWnd(HWND window) {
    if (!window) return;
    auto* data = reinterpret_cast<UtilityWindowData*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The data is taken from the window before it is destroyed, so the destruction messages never
    // reach the handler.
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    // Data in use by a running call is freed by that call when it returns; otherwise it is freed
    // now.
    if (data && data->running > 0)
        data->deallocated = true;
    else
        delete data;
}

TWinControl* FindControl(HWND window) {
    if (!window) return nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A window of another process is refused before its property is read.
    if (process != GetCurrentProcessId()) return nullptr;
    return static_cast<TWinControl*>(GetPropA(window, ControlPropertyName()));
}

TWinControl* FindWinControlAt(TPoint screenPos) {
    // Walks up from the window under the point to the first one that belongs to a control, so a
    // system child window inside a control finds the control.
    for (HWND window = WindowFromPoint({screenPos.X, screenPos.Y}); window;
         window = GetParent(window))
        if (TWinControl* control = FindControl(window)) return control;
    return nullptr;
}

TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
    TWinControl* windowed = FindWinControlAt(screenPos);
    if (!windowed) return nullptr;
    // A window-less child at the point is preferred to the windowed control.
    TControl* graphic = windowed->ControlAtPos(windowed->ScreenToClient(screenPos), allowDisabled);
    return graphic ? graphic : windowed;
}

TCustomForm* GetParentForm(TControl* control) {
    while (control && control->Parent()) control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

TCustomForm* ValidParentForm(TControl* control) {
    TCustomForm* form = GetParentForm(control);
    // Like GetParentForm, but a control with no form is an error naming it.
    if (!form) throw EInvalidOperation("Control '" + (control ? control->Name() : AnsiString()) +
                                       "' has no parent form");
    return form;
}

bool IsAccel(uint16_t key, const AnsiString& caption) {
    const int at = caption.Pos("&");
    // Positions start at 1 and Pos gives 0 when absent; a caption with no '&', or with '&' only as
    // its last character, has no accelerator.
    if (at == 0 || at >= caption.Length()) return false;
    int i = at;
    while (i < caption.Length()) {
        // "&&" stands for a literal '&' and is stepped over. In "Save && &Exit" the search skips
        // the pair at 6 and 7 and compares 'E' with the key, both upper-cased.
        if (caption[i] == '&' && caption[i + 1] != '&')
            return CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(
                       static_cast<unsigned char>(caption[i + 1])))) ==
                   CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>(key & 0xFF)));
        // Plain characters step by one, a doubled '&' by two.
        i += caption[i] == '&' ? 2 : 1;
    }
    return false;
}

TControl* MouseControl() { return mouseControl; }

void UpdateMouseControl(TControl* underCursor) {
    // Staying over the same control sends nothing.
    if (underCursor == mouseControl) return;
    TControl* old = mouseControl;
    // The new control is recorded before the leave notice, so its handler already sees the change.
    mouseControl = underCursor;
    if (old) old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    // The enter notice is sent only if the leave handler did not move the mouse control elsewhere
    // meanwhile.
    if (underCursor && mouseControl == underCursor)
        underCursor->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(underCursor));
}
