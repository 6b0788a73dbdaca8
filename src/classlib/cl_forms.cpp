/*
 * Implements the form layer on top of Win32: scroll bars that move a control's children, scrolling
 * containers, top-level and docked forms with their show, close and modal cycles, the hint window,
 * the application object with its message loop, and the screen's cursors, monitors and form list.
 * The Application and Screen globals are made during static initialisation; each form adds itself
 * to Screen when constructed and is removed in BeforeDestruction. TApplication::HandleMessage
 * takes one message, lets key and hint pre-processing consume it, then dispatches it, and goes
 * idle when the queue is empty; ShowModal drives the same call until the form gets a modal result.
 * Handlers that may free their object are called through Survives, lifeline watches or copies of
 * the handler, so the caller stops touching an object once it is gone.
 */
#include "cl_forms.h"

#include <commctrl.h>
#include <ole2.h>

#include <algorithm>
#include <optional>

#include "cl_actions.h"
#include "cl_dragging.h"
#include "cl_hooks.h"
#include "cl_listwalk.h"
#include "cl_sys.h"
#include "cl_threads.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;
// Factory that SetShowHint and ShowCurrentHint call to make the application's hint window; as a
// plain global it can be replaced by another factory before the hint window is first made.
THintWindowClass HintWindowClass = [](TComponent* owner) { return new THintWindow(owner); };

namespace {

// Id of the hint timer on the application window; WindowHandler sends WM_TIMER with this id to
// HintTimerExpired.
constexpr UINT_PTR HintTimerId = 1;

// The application and screen objects live from start-up until the process ends.
struct GlobalObjects {
    // Runs during static initialisation, Application before Screen. A form constructed before this
    // finds Screen null and is not added to its list, because the form constructor checks for it.
    GlobalObjects() {
        Application = new TApplication(nullptr);
        Screen = new TScreen(nullptr);
    }
} globalObjects;

// MessageBox uses this to send boxes raised on any other thread down the task-modal path with no
// owner window.
bool IsMainThread() { return GetCurrentThreadId() == MainThreadID; }

// The control whose hint shows for `control`: itself or the nearest parent with a hint.
TControl* HintSource(TControl* control) {
    // The walk stops at the first control whose short hint is non-empty; if that control has
    // ShowHint off, the result is null even when a further parent would show one. For example, a
    // button with hint "Save|Writes the file" and ShowHint false gives null.
    for (TControl* c = control; c; c = c->Parent())
        if (!GetShortHint(c->Hint()).IsEmpty()) return c->ShowHint() ? c : nullptr;
    return nullptr;
}

// The hint text of a control or of its nearest parent that has one.
AnsiString InheritedHint(TControl* control) {
    // Unlike HintSource, this ignores ShowHint and tests the whole text, so a hint of "|long text"
    // counts here (its short part is empty) but is skipped there.
    for (TControl* c = control; c; c = c->Parent())
        if (!c->Hint().IsEmpty()) return c->Hint();
    return AnsiString();
}

// Offers the action to `control` and, depth first, to its visible children.
bool OfferActionToControls(TControl* control, TBasicAction* action, bool execute) {
    // A hidden control is skipped together with its whole subtree.
    if (!control->Visible()) return false;
    // The first control that accepts ends the search, so its later siblings and their children are
    // not offered the action.
    if (execute ? control->ExecuteAction(action) : control->UpdateAction(action)) return true;
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (!windowed) return false;
    for (int i = 0; i < windowed->ControlCount(); ++i)
        if (OfferActionToControls(windowed->Controls(i), action, execute)) return true;
    return false;
}

// The width of a caption bar's text, in the system's caption font.
int CaptionTextWidth(HWND window, const NONCLIENTMETRICSA& metrics) {
    // GetWindowTextA copies at most 1023 characters here, so a longer caption is measured in its
    // cut form.
    char caption[1024];
    const int length = GetWindowTextA(window, caption, sizeof caption);
    if (length <= 0) return 0;
    HDC dc = GetDC(window);
    // A font is made from the caption font metrics for this one measurement; the previous font is
    // put back into the DC before the new one is deleted, so the deleted font is never selected.
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, caption, length, &size);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(window, dc);
    return size.cx;
}

// Wine sizes a message box by its text and buttons alone, and cuts a caption that is longer.
// Shown, the box is widened to show its caption whole (text, close button and a margin of a
// caption's height), its contents moved along to stay centred.
void WidenToCaption(HWND box) {
    char name[16] = {};
    GetClassNameA(box, name, sizeof name);
    // Only windows of the system dialog class are widened; the hook also sees other windows of the
    // thread.
    if (lstrcmpA(name, "#32770") != 0) return;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return;
    RECT outer, client;
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    const int width = outer.right - outer.left;
    // The client rectangle starts at 0, so width minus client.right is the total width taken by
    // the frame.
    const int frame = width - client.right;
    // Example: a box 300 wide with a client 294 wide has frame 6; with caption text 350,
    // iCaptionWidth 18 and iCaptionHeight 18 it needs 6 + 350 + 18 + 18 = 392, so grow is 92,
    // every child moves 46 right and the box moves 46 left and becomes 392 wide.
    const int grow = frame + CaptionTextWidth(box, metrics) + metrics.iCaptionWidth +
                     metrics.iCaptionHeight - width;
    if (grow <= 0) return;
    // Each child's screen rectangle is mapped into the box's client coordinates before it is
    // moved, since SetWindowPos positions a child relative to its parent.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, r.left + grow / 2, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The box shifts left by the same half of the growth, keeping its centre on the screen where
    // it was.
    SetWindowPos(box, nullptr, outer.left - grow / 2, outer.top, width + grow,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Once the box has laid itself out (its buttons too), at the end of its WM_INITDIALOG.
LRESULT CALLBACK MessageBoxLaidOut(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    // WH_CALLWNDPROCRET calls this after each window procedure on the thread returns, so a
    // WM_INITDIALOG seen here has already finished its own layout. The message is only read when
    // code is HC_ACTION.
    if (code == HC_ACTION && sent->message == WM_INITDIALOG) WidenToCaption(sent->hwnd);
    // The call is passed down the hook chain whatever the code.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system's message box, widened to its caption.
int SystemMessageBox(HWND owner, const AnsiString& text, const AnsiString& caption, UINT flags) {
    // The hook is set for the current thread only, around the modal call, and removed after it; if
    // setting it fails, the box is shown without widening.
    HHOOK hook =
        SetWindowsHookExA(WH_CALLWNDPROCRET, MessageBoxLaidOut, nullptr, GetCurrentThreadId());
    const int answer = ::MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
    if (hook) UnhookWindowsHookEx(hook);
    return answer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TControlScrollBar

int TControlScrollBar::ClientSize() {
    const TRect client = control_->GetClientRect();
    // The client length along the bar's direction: width for a horizontal bar, height for a
    // vertical one.
    return kind_ == sbHorizontal ? client.Width() : client.Height();
}

// How far the content can scroll: range 500 with a client of 200 gives 300; a range not larger
// than the client gives 0.
int TControlScrollBar::MaxPosition() { return std::max(0, range_ - ClientSize()); }

void TControlScrollBar::SetRange(int value) {
    // A negative range is stored as 0; Update then shows or hides the bar and may pull the
    // position back.
    range_ = std::max(0, value);
    Update();
}

void TControlScrollBar::SetPosition(int value) {
    // Example: range 500, client 200, position 100, request 350: the value is clamped to 300,
    // delta is 100 − 300 = −200, and the children move 200 pixels left or up.
    value = std::max(0, std::min(value, MaxPosition()));
    if (value == position_) return;
    const int delta = position_ - value;
    position_ = value;
    // The content moves against the position: a larger position gives a negative delta, which
    // moves children left or up.
    if (kind_ == sbHorizontal)
        control_->ScrollBy(delta, 0);
    else
        control_->ScrollBy(0, delta);
    // Update runs after the scroll; its own SetPosition call finds the value unchanged and returns
    // at once.
    Update();
}

void TControlScrollBar::SetVisible(bool value) {
    visible_ = value;
    Update();
}

// A range equal to the client length shows no bar; it must be strictly larger.
bool TControlScrollBar::IsScrollBarVisible() { return visible_ && range_ > ClientSize(); }

void TControlScrollBar::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TControlScrollBar*>(source);
    // Sources that are not scroll bars go to the base Assign.
    if (!other) return TPersistent::Assign(source);
    increment_ = other->increment_;
    visible_ = other->visible_;
    // The range is set before the position so the copied position is clamped against the copied
    // range; both go through their setters, so children scroll and the bar is refreshed.
    SetRange(other->range_);
    SetPosition(other->position_);
}

// A smaller range or a larger client leaves fewer positions: the position comes back into range
// through SetPosition, so that the children move with it and stay where the position says.
void TControlScrollBar::Update() {
    // Without a window handle nothing happens; TScrollingWinControl::CreateWnd calls Update again
    // once the handle exists. The flag on the control stops SetPosition's call back into Update
    // from recursing, and since it belongs to the control, an Update of the other bar that starts
    // during this one also returns at once.
    if (!control_->HandleAllocated() || control_->updatingScrollBars_) return;
    control_->updatingScrollBars_ = true;
    const int bar = kind_ == sbHorizontal ? SB_HORZ : SB_VERT;
    if (!IsScrollBarVisible()) {
        // With no bar the position goes back to 0, which moves the children back to their
        // unscrolled places.
        if (position_ != 0) SetPosition(0);
        ShowScrollBar(control_->Handle(), bar, FALSE);
    } else {
        ShowScrollBar(control_->Handle(), bar, TRUE);
        // Clamps again after the bar is shown, because showing it can shrink the client and so
        // lower MaxPosition.
        SetPosition(position_);
        // The range becomes nMin 0 and nMax range − 1, the page the client length plus one; for
        // example range 500 and client 200 give nMax 499 and nPage 201.
        SCROLLINFO info{sizeof(info), SIF_ALL, 0, range_ - 1,
                        static_cast<UINT>(ClientSize() + 1), position_, 0};
        SetScrollInfo(control_->Handle(), bar, &info, TRUE);
    }
    control_->updatingScrollBars_ = false;
}

void TControlScrollBar::ScrollMessage(TMessage& message) {
    // A page is the client length, at least 1, so page steps always move the position.
    const int page = std::max(1, ClientSize());
    int position = position_;
    switch (LOWORD(message.WParam)) {
    case SB_LINEUP: position -= increment_; break;
    case SB_LINEDOWN: position += increment_; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    // The range is past MaxPosition; SetPosition clamps it to the last position.
    case SB_BOTTOM: position = range_; break;
    case SB_THUMBPOSITION:
    // Thumb messages read the 32-bit track position from the bar, not the 16-bit one carried in
    // WParam.
    case SB_THUMBTRACK: {
        SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(control_->Handle(), kind_ == sbHorizontal ? SB_HORZ : SB_VERT, &info);
        position = info.nTrackPos;
        break;
    }
    // Other codes, such as SB_ENDSCROLL, leave the position as it is.
    default: return;
    }
    // Every handled code ends here, where the value is clamped, the children scrolled and the bar
    // refreshed.
    SetPosition(position);
}

// ---------------------------------------------------------------------------------------------
// TScrollingWinControl

TScrollingWinControl::TScrollingWinControl(TComponent* owner) : TWinControl(owner) {
    // Both bars are owned by this control and deleted in the destructor; each keeps a pointer back
    // to it for its client size, handle and ScrollBy.
    horzScrollBar_ = new TControlScrollBar(this, sbHorizontal);
    vertScrollBar_ = new TControlScrollBar(this, sbVertical);
    ControlStyle.insert(csAcceptsControls);
}

TScrollingWinControl::~TScrollingWinControl() {
    delete horzScrollBar_;
    delete vertScrollBar_;
}

void TScrollingWinControl::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // Drops the whole-window redraw on horizontal and vertical resizing for this window class.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TScrollingWinControl::CreateWnd() {
    TWinControl::CreateWnd();
    // The bars can only be applied once a handle exists; Update does nothing before that.
    horzScrollBar_->Update();
    vertScrollBar_->Update();
}

void TScrollingWinControl::SetAutoScroll(bool value) {
    // Nothing happens when the value is unchanged. Turning auto-scroll off sets both ranges to 0;
    // with a handle, Update then hides the bars and scrolls back to position 0.
    if (!StoreChanged(autoScroll_, value)) return;
    if (value)
        CalcAutoRange();
    else {
        horzScrollBar_->SetRange(0);
        vertScrollBar_->SetRange(0);
    }
}

void TScrollingWinControl::EnableAutoRange() {
    // Recalculates only when the last nested disable ends; a call while the count is already 0
    // does nothing.
    if (autoRangeDisabled_ > 0 && --autoRangeDisabled_ == 0) CalcAutoRange();
}

void TScrollingWinControl::AlignControls(TControl* control, TRect& rect) {
    TWinControl::AlignControls(control, rect);
    // Alignment can move children, so the scroll range is recomputed after the base alignment.
    CalcAutoRange();
}

void TScrollingWinControl::CalcAutoRange() {
    // Skipped while auto-scroll is off or range calculation is held off, as during ScrollBy.
    if (!autoScroll_ || autoRangeDisabled_ > 0) return;
    int right = 0, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        // Hidden children and aligned children are left out of the range; ScrollBy likewise leaves
        // aligned children in place.
        if (!child->Visible() || child->Align() != alNone) continue;
        // Children sit shifted by the current position, so adding it back gives their extent in
        // unscrolled coordinates. Example: a child at Left −100, 300 wide, with horizontal
        // position 100 gives a right edge of 300.
        right = std::max(right, child->Left() + child->Width() + horzScrollBar_->Position());
        bottom = std::max(bottom, child->Top() + child->Height() + vertScrollBar_->Position());
    }
    horzScrollBar_->SetRange(right);
    vertScrollBar_->SetRange(bottom);
}

void TScrollingWinControl::ScrollBy(int deltaX, int deltaY) {
    // Alignment and range calculation are held off while the children move, so the SetBounds calls
    // neither realign nor recompute the range part way through.
    DisableAlign();
    DisableAutoRange();
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* child = Controls(i);
        if (child->Align() != alNone) continue;
        child->SetBounds(child->Left() + deltaX, child->Top() + deltaY, child->Width(),
                         child->Height());
    }
    // Lowers the count directly rather than through EnableAutoRange, so no recalculation follows.
    // When called from SetPosition, position_ already holds the new value and each child's Left
    // plus the position is unchanged, so the range would come out the same.
    --autoRangeDisabled_;
    EnableAlign();
    Invalidate();
}

void TScrollingWinControl::ScrollInView(TControl* control) {
    // Null controls and controls that are not inside this one are ignored.
    if (!control || !ContainsControl(control)) return;
    const TRect client = GetClientRect();
    TPoint origin = {control->Left(), control->Top()};
    // Adds each intermediate parent's offset to get the control's position in this control's
    // client coordinates.
    for (TWinControl* p = control->Parent(); p && p != this; p = p->Parent()) {
        origin.X += p->Left();
        origin.Y += p->Top();
    }
    const TRect r = Bounds(origin.X, origin.Y, control->Width(), control->Height());
    // Left of the client: scroll back by the overhang. Right of it: scroll forward by the overhang
    // but at most by r.Left, so a control wider than the client ends with its left edge at 0.
    // Example: client right 200, control from 50 to 400: overhang 200, r.Left 50, so the position
    // grows by 50.
    if (r.Left < 0)
        horzScrollBar_->SetPosition(horzScrollBar_->Position() + r.Left);
    else if (r.Right > client.Right)
        horzScrollBar_->SetPosition(horzScrollBar_->Position() +
                                    std::min(r.Right - client.Right, r.Left));
    // The vertical case works the same way with top and bottom.
    if (r.Top < 0)
        vertScrollBar_->SetPosition(vertScrollBar_->Position() + r.Top);
    else if (r.Bottom > client.Bottom)
        vertScrollBar_->SetPosition(vertScrollBar_->Position() +
                                    std::min(r.Bottom - client.Bottom, r.Top));
}

void TScrollingWinControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_HSCROLL:
        // A nonzero LParam is the handle of a scroll bar control sending its own message; only the
        // window's own bars, with LParam 0, are handled here.
        if (message.LParam) break;
        return horzScrollBar_->ScrollMessage(message);
    case WM_VSCROLL:
        if (message.LParam) break;
        return vertScrollBar_->ScrollMessage(message);
    case WM_SIZE:
        // The base handling runs first so the bars recompute against the new client size.
        TWinControl::Dispatch(message);
        horzScrollBar_->Update();
        vertScrollBar_->Update();
        return;
    default:
        break;
    }
    TWinControl::Dispatch(message);
}

// ---------------------------------------------------------------------------------------------
// TScrollBox

TScrollBox::TScrollBox(TComponent* owner) : TScrollingWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::SetBorderStyle(TBorderStyle value) {
    if (StoreChanged(borderStyle_, value)) RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params) {
    TScrollingWinControl::CreateParams(params);
    // A borderless box gets no edge; otherwise Ctl3D gives a sunken client edge and plain style a
    // one-pixel border.
    if (borderStyle_ == bsNone) return;
    if (Ctl3D())
        params.ExStyle |= WS_EX_CLIENTEDGE;
    else
        params.Style |= WS_BORDER;
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TScrollingWinControl(owner) {
    // Forms start hidden. The form is added to Screen's list only when Screen already exists.
    SetVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    canvas_ = new TControlCanvas();
    canvas_->SetControl(this);
    if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() { delete canvas_; }

void TCustomForm::BeforeDestruction() {
    // OnDestroy fires only for a form whose DoCreate ran. Screen and Application drop their
    // pointers to the form before the base destruction; if it was the main form, Application is
    // left with none.
    if (created_ && OnDestroy) OnDestroy(this);
    if (Screen) Screen->RemoveForm(this);
    if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
    canvas_->FreeHandle();
    TScrollingWinControl::BeforeDestruction();
}

void TCustomForm::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // When the form is the streaming root, the components it owns that report no parent are listed
    // first; the base then lists the rest.
    if (root == this)
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent()) proc(Components(i));
    TScrollingWinControl::GetChildren(proc, root);
}

void TCustomForm::Loaded() {
    TScrollingWinControl::Loaded();
    // OnCreate runs after the streamed state is loaded.
    DoCreate();
}

void TCustomForm::DoCreate() {
    // created_ keeps OnCreate to a single call whether DoCreate comes from Loaded or from
    // FormCreated.
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (StoreChanged(borderStyle_, value)) RecreateWnd();
}

void TCustomForm::SetBorderIcons(const TBorderIcons& value) {
    if (StoreChanged(borderIcons_, value)) RecreateWnd();
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (!StoreChanged(windowState_, value)) return;
    // The state is stored even without a showing window; UpdateShowing uses windowState_ when the
    // form is next shown.
    if (!HandleAllocated() || !Showing()) return;
    ShowWindow(WindowHandle(), value == wsMaximized   ? SW_SHOWMAXIMIZED
                               : value == wsMinimized ? SW_MINIMIZE
                                                      : SW_RESTORE);
}

void TCustomForm::SetMenu(TMainMenu* value) {
    menu_ = value;
    // The menu is kept without a handle and attached by CreateWnd later. A null menu, or a missing
    // MenuHooks.Handle, removes the window's menu.
    if (!HandleAllocated()) return;
    ::SetMenu(WindowHandle(), value && MenuHooks.Handle ? MenuHooks.Handle(value) : nullptr);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (!StoreChanged(activeControl_, control)) return;
    // Focus moves now only when the form shows and is active and the control can take focus;
    // otherwise HandleActivate focuses the stored control on the next activation.
    if (control && Showing() && active_ && control->CanFocus()) ::SetFocus(control->Handle());
}

void TCustomForm::SetClientWidth(int value) {
    // Before a handle exists the value is remembered, and CreateWnd applies it again after the
    // window is made.
    if (!HandleAllocated()) pendingClientWidth_ = value;
    TScrollingWinControl::SetClientWidth(value);
}

void TCustomForm::SetClientHeight(int value) {
    if (!HandleAllocated()) pendingClientHeight_ = value;
    TScrollingWinControl::SetClientHeight(value);
}

void TCustomForm::ApplyPendingClientSize() {
    // −1 marks no pending value. Both are cleared before use, so each applies once, and TControl's
    // setter is called directly, past this class and TScrollingWinControl.
    const int width = pendingClientWidth_, height = pendingClientHeight_;
    pendingClientWidth_ = pendingClientHeight_ = -1;
    if (width >= 0) TControl::SetClientWidth(width);
    if (height >= 0) TControl::SetClientHeight(height);
}

void TCustomForm::CreateParams(TCreateParams& params) {
    TScrollingWinControl::CreateParams(params);
    // Style and ExStyle are rebuilt from scratch here, dropping whatever the base set.
    params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.ExStyle = 0;
    // bsNone is a bare popup, bsDialog a popup with a caption and a modal-dialog frame; the single
    // and sizeable kinds differ only in their frame.
    switch (borderStyle_) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle: case bsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable: case bsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    }
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
        params.ExStyle |= WS_EX_TOOLWINDOW;
    // A system menu needs a border: bsNone never gets one.
    if (borderStyle_ != bsNone && borderIcons_.count(biSystemMenu)) params.Style |= WS_SYSMENU;
    // Minimize and maximize boxes appear only on bsSingle and bsSizeable; the context-help button
    // only when neither box is in the style.
    const bool framed = borderStyle_ == bsSingle || borderStyle_ == bsSizeable;
    if (framed && borderIcons_.count(biMinimize)) params.Style |= WS_MINIMIZEBOX;
    if (framed && borderIcons_.count(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    if (borderIcons_.count(biHelp) && !(params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
        params.ExStyle |= WS_EX_CONTEXTHELP;
    TCustomForm* mainForm = Application ? Application->MainForm() : nullptr;
    // Any other form is owned by the main form's window once that exists, so it stays above it;
    // the main form itself, and forms made before its window, have no owner.
    if (mainForm && mainForm != this && mainForm->HandleAllocated())
        params.WndParent = mainForm->WindowHandle();
    else
        params.WndParent = nullptr;
    // CW_USEDEFAULT only applies to overlapped windows, so popups keep their own coordinates.
    if ((position_ == poDefault || position_ == poDefaultPosOnly) && !(params.Style & WS_POPUP))
        params.X = params.Y = CW_USEDEFAULT;
    params.WindowClass.style = CS_DBLCLKS;
    params.WinClassName = "TClassLibForm";
    // A parented form then overwrites all of this with child-window parameters.
    if (Parent()) MakeChildParams(params);
}

// A form placed on a control (docked on a site) is a frameless child window there.
void TCustomForm::MakeChildParams(TCreateParams& params) {
    params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // Visibility goes into the style here, since UpdateShowing hands parented forms to the base
    // behaviour and never calls ShowWindow for them.
    if (Visible()) params.Style |= WS_VISIBLE;
    if (!Enabled()) params.Style |= WS_DISABLED;
    params.ExStyle = 0;
    params.X = Left();
    params.Y = Top();
    params.WndParent = Parent()->WindowHandle();
}

void TCustomForm::SetParent(TWinControl* parent) {
    // Going from no parent to a parent, or back, needs a different kind of window, so the handle
    // is destroyed; moving between two parents keeps it.
    if (HandleAllocated() && (parent == nullptr) != (Parent() == nullptr)) DestroyHandle();
    TScrollingWinControl::SetParent(parent);
}

void TCustomForm::CreateWnd() {
    TScrollingWinControl::CreateWnd();
    if (menu_ && MenuHooks.Handle) ::SetMenu(WindowHandle(), MenuHooks.Handle(menu_));
    // Applied after the menu is attached, so a client height set early is measured below the menu
    // bar.
    ApplyPendingClientSize();
}

bool TCustomForm::Showing() const {
    // True only when the Visible flag is set and the window both exists and is visible on screen.
    return Visible() && WindowHandle() && IsWindowVisible(WindowHandle());
}

void TCustomForm::UpdateShowing() {
    // Parented forms show and hide through the base behaviour.
    if (Parent()) return TScrollingWinControl::UpdateShowing();
    if (Visible()) {
        HandleNeeded();
        // The start position is applied once, on the first show.
        if (!positioned_) ApplyPosition();
        // An already visible window gets no second OnShow.
        if (IsWindowVisible(WindowHandle())) return;
        // A showing or hiding handler may free the form: nothing here touches it after that.
        if (!Survives([this] { DoShow(); })) return;
        ShowWindow(WindowHandle(), windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                                   : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                                 : SW_SHOWNORMAL);
        // With no active control, the one FindNextControl returns first becomes it; focus itself
        // is set on activation.
        if (activeControl_ == nullptr) FocusFirstControl();
    } else if (HandleAllocated() && IsWindowVisible(WindowHandle())) {
        if (!Survives([this] { DoHide(); })) return;
        ShowWindow(WindowHandle(), SW_HIDE);
    }
}

void TCustomForm::ApplyPosition() {
    // Marked as positioned even for the values that leave the bounds alone.
    positioned_ = true;
    // The area defaults to the primary screen; the centre-on-form kinds fall back to it when the
    // target form is missing, is this form, or has no handle.
    TRect area = Bounds(0, 0, Screen->Width(), Screen->Height());
    TCustomForm* center = nullptr;
    if (position_ == poMainFormCenter) center = Application->MainForm();
    if (position_ == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(Owner());
    switch (position_) {
    case poMainFormCenter:
    case poOwnerFormCenter:
        if (center && center != this && center->HandleAllocated()) area = center->BoundsRect();
        break;
    case poScreenCenter:
    case poDesktopCenter:
        break;
    default:
        // Every other position value leaves the bounds untouched.
        return;
    }
    // Example: an area of 1024×768 and a form of 320×240 give left (1024 − 320) / 2 = 352 and top
    // (768 − 240) / 2 = 264.
    SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2,
              Width(), Height());
}

void TCustomForm::FocusFirstControl() {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) activeControl_ = first;
}

void TCustomForm::Show() {
    // The form is brought forward only if the showing handlers left it alive.
    if (!Survives([this] { SetVisible(true); })) return;
    BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::BringToFront() {
    // Nothing happens for a form that is not showing.
    if (!Showing()) return;
    SetWindowPos(WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(WindowHandle());
}

// The form's handlers run from a copy: a handler may free the form.
void TCustomForm::DoShow() {
    if (const TNotifyEvent handler = OnShow) handler(this);
}

void TCustomForm::DoHide() {
    if (const TNotifyEvent handler = OnHide) handler(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    // The action is passed by reference; the handler may change it to caNone, caMinimize or
    // caFree.
    if (const TCloseEvent handler = OnClose) handler(this, action);
}

bool TCustomForm::CloseQuery() {
    // Starts true, so with no handler the form may always close.
    bool canClose = true;
    if (const TCloseQueryEvent handler = OnCloseQuery) handler(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // Inside a modal loop, Close only sets mrCancel; ShowModal's loop then calls CloseModal, where
    // the query and close handlers run.
    if (formState_.count(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    // The closing handlers may free the form, which is then left alone.
    bool canClose = false;
    if (!Survives([&] { canClose = CloseQuery(); }) || !canClose) return;
    TCloseAction action = caHide;
    if (!Survives([&] { DoClose(action); })) return;
    if (action == caNone) return;
    // Closing the main form ends the application for every action except caNone, which returned
    // above.
    if (Application && Application->MainForm() == this) {
        // Terminate posts WM_QUIT; ProcessMessage sets terminated_ when it arrives.
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    // caFree goes through Release, so a form with a handle is freed only after the current
    // message.
    case caFree: Release(); break;
    default: break;
    }
}

void TCustomForm::CloseModal() {
    // The action stays caNone unless the query agrees; it then starts as caHide, which OnClose may
    // change.
    TCloseAction action = caNone;
    bool canClose = false;
    // The closing handlers may free the form, which is then left alone.
    if (!Survives([&] { canClose = CloseQuery(); })) return;
    if (canClose) {
        action = caHide;
        if (!Survives([&] { DoClose(action); })) return;
    }
    // caNone, from a refused query or from OnClose, resets the result to mrNone so ShowModal keeps
    // looping; caFree releases the form; caHide and caMinimize keep the result, so the loop ends
    // and finish hides the form.
    if (action == caNone) modalResult_ = mrNone;
    else if (action == caFree) Release();
}

int TCustomForm::ShowModal() {
    // Raises for a form that is already visible, disabled or modal.
    if (Visible() || !Enabled() || formState_.count(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    // A window holding the mouse capture gets WM_CANCELMODE before the capture is released.
    if (GetCapture()) SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    // The window active before the dialog is reactivated at the end, if it still exists.
    HWND previous = GetActiveWindow();
    formState_.insert(fsModal);
    modalResult_ = mrNone;
    // The other windows of the task are disabled for the duration; finish enables them again.
    std::vector<HWND> disabled = DisableTaskWindows(nullptr);
    // A handler run while the form shows, waits or hides may free it: the loop then ends as
    // cancelled and leaves the form alone.
    const TLifeline::TWatch form = Watch();
    // finish runs once on either exit: it enables the windows again, hides the form and clears
    // fsModal if the form still exists, and reactivates the previous window.
    auto finish = [&] {
        EnableTaskWindows(disabled);
        if (!form.Ended() && Survives([this] { Hide(); })) formState_.erase(fsModal);
        if (previous && IsWindow(previous)) SetActiveWindow(previous);
    };
    try {
        Show();
        // Each pass handles one message or idles. Termination of the application becomes mrCancel;
        // any other result set by a handler goes through CloseModal, which may reset it to mrNone
        // and so continue the loop.
        while (!form.Ended() && modalResult_ == mrNone) {
            Application->HandleMessage();
            if (form.Ended()) break;
            if (Application->Terminated())
                modalResult_ = mrCancel;
            else if (modalResult_ != mrNone)
                CloseModal();
        }
    } catch (...) {
        finish();
        throw;
    }
    // The result is read before finish runs; a form freed during the loop reports mrCancel.
    const int result = form.Ended() ? mrCancel : modalResult_;
    finish();
    return result;
}

void TCustomForm::Release() {
    // With a handle, freeing waits for the posted CM_RELEASE, which Dispatch turns into Free after
    // the current message is done; without one the form is freed at once.
    if (HandleAllocated())
        PostMessageA(WindowHandle(), CM_RELEASE, 0, 0);
    else
        Free();
}

void TCustomForm::SetFocus() {
    // Raises when the form is not showing.
    if (!Showing()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetForegroundWindow(WindowHandle());
    // Focus goes to the active control when it can take it, otherwise to the form's own window.
    if (activeControl_ && activeControl_->CanFocus())
        ::SetFocus(activeControl_->Handle());
    else
        ::SetFocus(WindowHandle());
}

void TCustomForm::FocusControl(TWinControl* control) {
    activeControl_ = control;
    // The control is dereferenced when the form is showing, so it must not be null then.
    if (Showing() && control->CanFocus()) ::SetFocus(control->Handle());
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    // When the form itself is being removed, its records are left alone. Otherwise an active or
    // focused control inside `control` moves up to its parent, or to null when `control` is being
    // removed.
    if (removing && control == this) return;
    if (activeControl_ && control->ContainsControl(activeControl_))
        activeControl_ = removing ? nullptr : control->Parent();
    if (focusedControl_ && control->ContainsControl(focusedControl_))
        focusedControl_ = removing ? nullptr : control->Parent();
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
    // The same control again returns true and sends no messages.
    if (focusedControl_ == control) return true;
    TWinControl* old = focusedControl_;
    focusedControl_ = control;
    // The form never becomes its own active control.
    if (control != this) activeControl_ = control;
    // CM_EXIT goes from the old focus upward and stops at the first ancestor that also contains
    // the new control, which is not exited, or at the form. Example: moving from Edit1 in Panel1
    // to Edit2 in Panel2 exits Edit1, then Panel1.
    for (TWinControl* c = old; c && c != this && !c->ContainsControl(control); c = c->Parent())
        c->Perform(CM_EXIT);
    std::vector<TWinControl*> entering;
    // CM_ENTER goes to the new control and its ancestors up to the first that contains the old
    // focus, collected inner first and sent outermost first: Panel2, then Edit2.
    for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old));
         c = c->Parent())
        entering.push_back(c);
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) (*it)->Perform(CM_ENTER);
    TMessage changed{CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control), 0};
    Broadcast(changed);
    // Handlers of these messages may move focus elsewhere; the result tells whether the control
    // still holds it.
    return focusedControl_ == control;
}

TBitmap* TCustomForm::GetFormImage() {
    // The caller owns the returned bitmap; on any exception it is freed and the exception passed
    // on.
    auto* image = new TBitmap();
    try {
        const TRect client = GetClientRect();
        image->SetSize(client.Right, client.Bottom);
        if (HandleAllocated()) {
            HDC dc = image->Canvas()->Handle();
            // The form paints itself into the bitmap's DC through erase and paint messages
            // carrying the DC in WParam; then each visible windowed child paints at its own
            // offset. Controls that are not TWinControl are not drawn here.
            Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
            for (int i = 0; i < ControlCount(); ++i)
                if (auto* child = dynamic_cast<TWinControl*>(Controls(i)))
                    if (child->Visible()) child->PaintTo(dc, child->Left(), child->Top());
        }
    } catch (...) {
        image->Free();
        throw;
    }
    return image;
}

void TCustomForm::SendCancelMode(TControl* sender) {
    // The focused control, or else the active one, hears of the cancel, and only while the form is
    // active.
    TWinControl* focused = focusedControl_ ? focusedControl_ : activeControl_;
    if (active_ && focused)
        focused->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(sender));
}

bool TCustomForm::DispatchAction(TBasicAction* action, bool execute) {
    // Order: the focused or active control, then the form itself, then every visible control depth
    // first; the first that accepts ends it.
    TWinControl* focused = focusedControl_ ? focusedControl_ : activeControl_;
    if (focused && (execute ? focused->ExecuteAction(action) : focused->UpdateAction(action)))
        return true;
    if (execute ? ExecuteAction(action) : UpdateAction(action)) return true;
    for (int i = 0; i < ControlCount(); ++i)
        if (OfferActionToControls(Controls(i), action, execute)) return true;
    return false;
}

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE:
        // Result is 1 when some control or the form took the action, 0 otherwise.
        message.Result = DispatchAction(reinterpret_cast<TBasicAction*>(message.LParam),
                                        message.Msg == CM_ACTIONEXECUTE);
        return;
    case WM_CLOSE:
        // WM_CLOSE goes through Close instead of the default handling, which would destroy the
        // window.
        return Close();
    case CM_RELEASE:
        // CM_RELEASE, posted by Release, frees the form; nothing touches it afterwards.
        return Free();
    case WM_ACTIVATE:
        return HandleActivate(message);
    case CM_DIALOGKEY:
        return HandleDialogKey(message);
    case WM_GETMINMAXINFO:
        return HandleGetMinMaxInfo(message);
    case WM_SETFOCUS:
        // Focus given to the form's window passes on to its active control when that can take it.
        if (activeControl_ && activeControl_ != this && activeControl_->CanFocus()) {
            ::SetFocus(activeControl_->Handle());
            return;
        }
        return DefaultHandler(message);
    case WM_SIZE:
        // windowState_ follows the user's size changes so the next show uses the same state; other
        // size codes leave it alone.
        if (message.WParam == SIZE_MAXIMIZED) windowState_ = wsMaximized;
        else if (message.WParam == SIZE_MINIMIZED) windowState_ = wsMinimized;
        else if (message.WParam == SIZE_RESTORED) windowState_ = wsNormal;
        return TScrollingWinControl::Dispatch(message);
    case WM_HELP: {
        auto* info = reinterpret_cast<HELPINFO*>(message.LParam);
        int context = 0;
        // The help context comes from the control under the help request and its parents, the
        // first nonzero one winning, then from the form; Result is TRUE even when no context was
        // found.
        for (TControl* c = FindControl(static_cast<HWND>(info->hItemHandle)); c && !context;
             c = c->Parent())
            context = c->HelpContext();
        if (!context) context = HelpContext();
        if (context && Application) Application->HelpContext(context);
        message.Result = TRUE;
        return;
    }
    default:
        TScrollingWinControl::Dispatch(message);
    }
}

void TCustomForm::HandleActivate(TMessage& message) {
    const bool activating = LOWORD(message.WParam) != WA_INACTIVE;
    active_ = activating;
    // On deactivation the default handling runs first, then OnDeactivate.
    if (!activating) {
        DefaultHandler(message);
        if (const TNotifyEvent handler = OnDeactivate) handler(this);
        return;
    }
    // Screen's active form is set before focus moves.
    if (Screen) Screen->SetActiveForm(this);
    TWinControl* target = activeControl_;
    // When the stored control cannot take focus, the first control from FindNextControl is tried.
    if (!target || !target->CanFocus()) target = FindNextControl(nullptr, true, true, false);
    // A nonzero high word of WParam means the window is minimised; focus is then left to the
    // default handling.
    if (target && !HIWORD(message.WParam)) {
        activeControl_ = target;
        ::SetFocus(target->Handle());
    } else {
        DefaultHandler(message);
    }
    if (const TNotifyEvent handler = OnActivate) handler(this);
}

void TCustomForm::HandleDialogKey(TMessage& message) {
    const uint16_t key = message.CharCode();
    // Only without Alt held: GetKeyState is negative for a key that is down. Tab without Ctrl
    // moves through the form's controls, backwards with Shift.
    if (GetKeyState(VK_MENU) >= 0) {
        if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
            SelectNext(activeControl_, GetKeyState(VK_SHIFT) >= 0, true);
            message.Result = 1;
            return;
        }
        const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
        // Arrow keys move among the controls of the active control's parent, Right and Down
        // forward, Left and Up back.
        if (arrow && activeControl_ && activeControl_->Parent()) {
            activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN,
                                                 false);
            message.Result = 1;
            return;
        }
    }
    // Keys not handled here go to the base handling.
    TScrollingWinControl::Dispatch(message);
}

void TCustomForm::HandleGetMinMaxInfo(TMessage& message) {
    // The default limits come first; the constraints then replace only the positive ones, so 0
    // means no limit.
    DefaultHandler(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    TSizeConstraints* c = Constraints();
    if (c->MinWidth() > 0) info->ptMinTrackSize.x = c->MinWidth();
    if (c->MinHeight() > 0) info->ptMinTrackSize.y = c->MinHeight();
    if (c->MaxWidth() > 0) info->ptMaxTrackSize.x = c->MaxWidth();
    if (c->MaxHeight() > 0) info->ptMaxTrackSize.y = c->MaxHeight();
}

// ---------------------------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetVisible(false);
    SetColor(clInfoBk);
    // Hints start hidden and use the system's tooltip colours.
    Font()->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // A bordered, topmost popup with the tool-window style, so it has no taskbar button;
    // CS_SAVEBITS keeps what lies beneath it. It is owned by the application window when there is
    // one.
    params.Style = WS_POPUP | WS_BORDER;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WindowClass.style |= CS_SAVEBITS;
    params.WndParent = Application ? Application->Handle() : nullptr;
}

void THintWindow::ActivateHint(TRect rect, const AnsiString& hint) {
    SetCaption(hint);
    // The handle must exist before SetWindowPos can place it; HideHint's ReleaseHandle destroys it
    // between hints.
    HandleNeeded();
    SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
    // Shown topmost without activation, so the window with focus keeps it; then painted at once.
    SetWindowPos(WindowHandle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
    Update();
}

void THintWindow::ActivateHintData(TRect rect, const AnsiString& hint, void*) {
    ActivateHint(rect, hint);
}

TRect THintWindow::CalcHintRect(int maxWidth, const AnsiString& hint, void*) {
    RECT r = {0, 0, maxWidth, 0};
    ScreenDC dc;
    SelectedObject font(dc, Font()->Handle());
    DrawTextA(dc, hint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // DT_CALCRECT word-wraps the text at maxWidth and sets the rectangle to its size; the result
    // grows by 6 in width and 2 in height. Example: text measured at 100×13 gives a 106×15
    // rectangle.
    return Rect(0, 0, r.right + 6, r.bottom + 2);
}

// Hiding a hint destroys its window; ActivateHint recreates it through HandleNeeded.
void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Paint() {
    HDC dc = Canvas()->Handle();
    RECT r;
    ::GetClientRect(WindowHandle(), &r);
    // Text is drawn 2 pixels from the left and 1 from the top, with a transparent background, in
    // the font's colour.
    r.left += 2;
    r.top += 1;
    HGDIOBJ old = SelectObject(dc, Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorToRGB(Font()->Color()));
    AnsiString text = Caption();
    DrawTextA(dc, text.c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // The DC's previous font is put back.
    SelectObject(dc, old);
}

void THintWindow::NCPaint(HDC dc) {
    RECT r;
    GetWindowRect(WindowHandle(), &r);
    // The window rectangle is moved to the origin for the window DC and framed one pixel wide in
    // the window-frame colour.
    OffsetRect(&r, -r.left, -r.top);
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void THintWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCPAINT: {
        WindowDC dc(WindowHandle());
        NCPaint(dc);
        return;
    }
    case WM_NCHITTEST:
        // HTTRANSPARENT sends mouse messages to the window beneath, so the hint never takes
        // clicks.
        message.Result = HTTRANSPARENT;
        return;
    case CM_TEXTCHANGED:
        Invalidate();
        return;
    default:
        TCustomControl::Dispatch(message);
    }
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
    const AnsiString exe = ExtractFileName(ExeFileName());
    const int dot = exe.LastDelimiter(".");
    // The title is the executable's name without its last extension: "app.exe" gives "app"; a name
    // with no dot is kept whole.
    title_ = dot ? exe.SubString(1, dot - 1) : exe;
}

void TApplication::Initialize() {
    // A second call does nothing once the application window exists.
    if (handle_) return;
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES |
                                      ICC_TREEVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                      ICC_BAR_CLASSES | ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&controls);
    OleInitialize(nullptr);
    // The window from AllocateHWnd gets the application's own messages through WindowHandler:
    // synchronize requests, activation and the hint timer.
    handle_ = AllocateHWnd([this](TMessage& message) { WindowHandler(message); });
    SetWindowTextA(handle_, title_.c_str());
    HWND window = handle_;
    // Other threads wake the main thread by posting CM_SYNCHRONIZE to this window; the handle is
    // copied into the lambda, not read from the object.
    WakeMainThread = [window] { PostMessageA(window, CM_SYNCHRONIZE, 0, 0); };
    EnableSynchronize(true);
    POINT cursor{};
    GetCursorPos(&cursor);
    // Starts from the present cursor position so the first Idle does not see a move.
    lastMousePos_ = {cursor.x, cursor.y};
}

void TApplication::BeforeDestruction() {
    // The hint is cancelled before its window is freed; synchronisation is turned off and
    // WakeMainThread cleared before the window is destroyed, so no post goes to a dead handle.
    CancelHint();
    TObject::Free(hintWindow_);
    hintWindow_ = nullptr;
    TComponent::BeforeDestruction();
    if (handle_) {
        EnableSynchronize(false);
        WakeMainThread = nullptr;
        DeallocateHWnd(handle_);
        handle_ = nullptr;
    }
}

AnsiString TApplication::ExeName() const { return ExeFileName(); }

void TApplication::FormCreated(TCustomForm* form) {
    // The form's construction is finished first; the first form that arrives here becomes the main
    // form, and OnCreate then fires once.
    form->FinishConstruction();
    if (!mainForm_) mainForm_ = form;
    form->DoCreate();
}

void TApplication::Run() {
    try {
        // The main form is shown unless the application was already terminated; an exception from
        // showing is reported and the loop still runs.
        if (mainForm_ && !terminated_) mainForm_->Show();
    } catch (...) {
        HandleException(this);
    }
    while (!terminated_) HandleMessage();
    // After the loop ends, every form the application owns is freed.
    DestroyForms();
}

void TApplication::DestroyForms() {
    // Owned components are walked backwards; freeing one form can free other components, so an
    // index past the shrunken list is skipped.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        if (i >= ComponentCount()) continue;
        if (auto* form = dynamic_cast<TCustomForm*>(Components(i))) form->Free();
    }
}

void TApplication::Terminate() { PostQuitMessage(0); }

bool TApplication::ProcessMessage(MSG& msg) {
    // Whatever the last message's handling constructed is complete now.
    TComponent::FinishPendingConstructions();
    // False when the queue is empty, so HandleMessage goes idle.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    bool handled = false;
    // OnMessage may mark the message handled; it is then neither translated nor dispatched.
    if (OnMessage) OnMessage(msg, handled);
    if (!handled && !IsPreProcessed(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool TApplication::IsPreProcessed(MSG& msg) {
    // Escape during a control drag cancels the drag and is consumed.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && DragControl()) {
        EndControlDrag(false);
        return true;
    }
    switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN:
        // Key presses and mouse-button presses, in the client or non-client area, hide any hint
        // and stop its timer; processing then continues.
        CancelHint();
        break;
    default:
        break;
    }
    return IsKeyMessage(msg);
}

bool TApplication::IsKeyMessage(MSG& msg) {
    // Only keyboard messages are candidates.
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    TWinControl* control = nullptr;
    // The target window and its parents are searched for the nearest one that has a control.
    for (HWND window = msg.hwnd; window && !control; window = GetParent(window))
        control = FindControl(window);
    if (!control) return false;
    // Key-downs first go to the shortcuts of the form's main menu through MenuHooks.IsShortCut; a
    // match consumes the message.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && MenuHooks.IsShortCut) {
        TCustomForm* form = GetParentForm(control);
        TMessage key{msg.message, msg.wParam, msg.lParam, 0};
        if (form && form->Menu() && MenuHooks.IsShortCut(form->Menu(), key)) return true;
    }
    // Otherwise the control sees the key as CN_BASE plus the message, and a nonzero result
    // consumes it before TranslateMessage.
    return control->Perform(CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

void TApplication::ProcessMessages() {
    MSG msg;
    try {
        // Drains the queue; the first exception stops the draining and is reported, and pending
        // synchronize calls run afterwards.
        while (ProcessMessage(msg)) {
        }
    } catch (...) {
        HandleException(this);
    }
    CheckSynchronize();
}

void TApplication::HandleMessage() {
    try {
        MSG msg;
        // An exception from a handler or from Idle is reported here, so the loop calling
        // HandleMessage keeps going.
        if (!ProcessMessage(msg)) Idle();
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Idle() {
    POINT cursor{};
    GetCursorPos(&cursor);
    // When the mouse has moved since the last idle pass, the control under it is updated.
    if (cursor.x != lastMousePos_.X || cursor.y != lastMousePos_.Y) {
        lastMousePos_ = {cursor.x, cursor.y};
        UpdateMouseControl(FindDragTarget(lastMousePos_, false));
    }
    // done starts true; an OnIdle handler can set it false to get another idle pass at once
    // instead of waiting.
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    // The events objects' handlers run from a copy here and below: one may free its object.
    EachEvents([&](TApplicationEvents* events) {
        if (const TIdleEvent handler = events->OnIdle) handler(this, done);
    });
    // Synchronize work that ran means another pass follows rather than a wait.
    if (CheckSynchronize()) done = false;
    // WaitMessage blocks until a new message arrives.
    if (done) WaitMessage();
}

void TApplication::WindowHandler(TMessage& message) {
    switch (message.Msg) {
    case CM_SYNCHRONIZE:
        CheckSynchronize();
        return;
    case WM_ACTIVATEAPP:
        // Activation fires its handlers at once; deactivation is deferred by posting CM_DEACTIVATE
        // to this window.
        active_ = message.WParam != 0;
        if (active_) {
            if (OnActivate) OnActivate(this);
            EachEvents([this](TApplicationEvents* events) {
                if (const TNotifyEvent handler = events->OnActivate) handler(this);
            });
        } else {
            PostMessageA(handle_, CM_DEACTIVATE, 0, 0);
        }
        return;
    case CM_DEACTIVATE:
        CancelHint();
        if (OnDeactivate) OnDeactivate(this);
        EachEvents([this](TApplicationEvents* events) {
            if (const TNotifyEvent handler = events->OnDeactivate) handler(this);
        });
        return;
    case WM_TIMER:
        // Timers other than the hint timer are ignored.
        if (message.WParam == HintTimerId) HintTimerExpired();
        return;
    default:
        message.Result = DefWindowProcA(handle_, message.Msg, message.WParam, message.LParam);
    }
}

void TApplication::HandleException(TObject* sender) {
    // Meant to be called from a catch block; with no exception in flight it returns at once.
    std::exception_ptr error = std::current_exception();
    if (!error) return;
    try {
        try {
            std::rethrow_exception(error);
        } catch (EAbort&) {
            return;
        } catch (Exception& e) {
            ReportException(sender, &e);
        } catch (...) {
            // Other exceptions become an Exception: OnTranslateException may supply the text;
            // otherwise a std::exception gives what(), and anything else leaves the text empty.
            AnsiString text;
            if (!OnTranslateException || !OnTranslateException(error, text)) {
                try {
                    std::rethrow_exception(error);
                } catch (std::exception& e) {
                    text = e.what();
                } catch (...) {
                }
            }
            Exception translated(text);
            ReportException(sender, &translated);
        }
    } catch (...) {
        // A failing handler must not take the program down.
    }
}

bool TApplication::AnyEvents(const std::function<bool(TApplicationEvents*)>& ask) {
    return AnyStillListed(events_, ask);
}

void TApplication::EachEvents(const std::function<void(TApplicationEvents*)>& call) {
    AnyStillListed(events_, call);
}

void TApplication::ReportException(TObject* sender, Exception* e) {
    // The application's OnException wins; otherwise the first events object with a handler;
    // otherwise a message box. Only one of them runs.
    if (OnException) return OnException(sender, e);
    for (TApplicationEvents* events : events_)
        if (const TExceptionEvent handler = events->OnException) return handler(sender, e);
    ShowException(e);
}

void TApplication::ShowException(Exception* e) {
    // The box uses the application title as caption with a stop icon.
    MessageBox(e->Message(), title_, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
    // A ShowMessageBox hook takes over entirely. On any other thread the box is task modal with no
    // owner; on the main thread it is owned by the active form's window, or else the application
    // window, with the task's windows disabled around it.
    if (Hooks().ShowMessageBox) return Hooks().ShowMessageBox(text, caption, flags);
    if (!IsMainThread()) return SystemMessageBox(nullptr, text, caption, flags | MB_TASKMODAL);
    TCustomForm* active = Screen ? Screen->ActiveForm() : nullptr;
    HWND owner = active && active->HandleAllocated() ? active->WindowHandle() : handle_;
    std::vector<HWND> disabled = DisableTaskWindows(nullptr);
    const int answer = SystemMessageBox(owner, text, caption, flags);
    EnableTaskWindows(disabled);
    return answer;
}

bool TApplication::HelpCommand(uint16_t command, int data) {
    auto handledBy = [command, data](const THelpEvent handler) {
        // A handler counts only if it returns true and also clears callHelp.
        if (!handler) return false;
        bool callHelp = true;
        return handler(command, data, callHelp) && !callHelp;
    };
    // Order: the active form's OnHelp, or the main form's when no form is active, then the
    // application's, then each events object's.
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    if (!form) form = mainForm_;
    if (form && handledBy(form->OnHelp)) return true;
    if (handledBy(OnHelp)) return true;
    return AnyEvents([&](TApplicationEvents* events) { return handledBy(events->OnHelp); });
}

bool TApplication::HelpContext(int context) { return HelpCommand(HELP_CONTEXT_COMMAND, context); }

void TApplication::SetShowHint(bool value) {
    // A change frees the hint window and, when hints are turned on, makes a new one through
    // HintWindowClass.
    if (!StoreChanged(showHint_, value)) return;
    CancelHint();
    TObject::Free(hintWindow_);
    hintWindow_ = nullptr;
    if (value) hintWindow_ = HintWindowClass(this);
}

AnsiString GetShortHint(const AnsiString& hint) {
    const int bar = hint.Pos("|");
    // The text before the first "|", or the whole hint without one: "Open|Opens a file" gives
    // "Open".
    return bar ? hint.SubString(1, bar - 1) : hint;
}

AnsiString GetLongHint(const AnsiString& hint) {
    const int bar = hint.Pos("|");
    // The text after the first "|": "Open|Opens a file" gives "Opens a file".
    return bar ? hint.SubString(bar + 1, hint.Length()) : hint;
}

void TApplication::SetHint(const AnsiString& value) {
    if (!StoreChanged(hint_, value)) return;
    // handled is true when the application has an OnHint or an events object's OnHint ran; only
    // when neither did does the hint go to a THintAction that is executed here.
    bool handled = static_cast<bool>(OnHint);
    if (OnHint) OnHint(this);
    EachEvents([&](TApplicationEvents* events) {
        const TNotifyEvent handler = events->OnHint;
        if (!handler) return;
        handler(this);
        handled = true;
    });
    if (handled) return;
    // Freed on every path by FreeAfter: freeing runs notifications, which may raise.
    FreeAfter<THintAction>(new THintAction(this), [&value](THintAction* action) {
        action->SetHint(value);
        action->Execute();
    });
}

bool TApplication::ExecuteAction(TBasicAction* action) {
    return OfferAction(action, OnActionExecute, [](TApplicationEvents* events) {
        return events->OnActionExecute;
    });
}

bool TApplication::UpdateAction(TBasicAction* action) {
    return OfferAction(action, OnActionUpdate, [](TApplicationEvents* events) {
        return events->OnActionUpdate;
    });
}

bool TApplication::OfferAction(TBasicAction* action, const TActionHandler& own,
                               const std::function<TActionHandler(TApplicationEvents*)>& handlerOf) {
    bool handled = false;
    // The watch exists only for a non-null action, so a null action is never treated as freed.
    const std::optional<TLifeline::TWatch> watch =
        action ? std::optional<TLifeline::TWatch>(action->Watch()) : std::nullopt;
    const auto actionGone = [&watch] { return watch && watch->Ended(); };
    // The application's own handler goes first; then each events object is asked until one sets
    // handled or the action is freed.
    if (own) own(action, handled);
    AnyEvents([&](TApplicationEvents* events) {
        if (handled || actionGone()) return true;
        if (const TActionHandler handler = handlerOf(events)) handler(action, handled);
        return false;
    });
    return handled;
}

void TApplication::HintMouseMessage(TControl* control, TMessage&) {
    // The status hint follows every control except the hint window itself, using the long part of
    // the nearest hint.
    if (control != hintWindow_) SetHint(GetLongHint(InheritedHint(control)));
    // Timers stay as they are when hints are off, when the mouse stays on the same control, or
    // when it is over the hint window.
    if (!showHint_ || control == hintControl_ || control == hintWindow_) return;
    const bool wasShowing = hintActive_;
    HideHint();
    hintControl_ = control;
    // Moving on while a hint shows uses the short pause instead of the full one; with no hint
    // source the timer stops.
    if (HintSource(control))
        StartHintTimer(wasShowing ? hintShortPause_ : hintPause_);
    else
        StopHintTimer();
}

void TApplication::StartHintTimer(int delay) {
    if (!handle_) return;
    // The delay is at least 1 millisecond; SetTimer with the same id on the same window replaces
    // the running timer.
    SetTimer(handle_, HintTimerId, static_cast<UINT>(std::max(1, delay)), nullptr);
    hintTimerRunning_ = true;
}

void TApplication::StopHintTimer() {
    if (hintTimerRunning_ && handle_) KillTimer(handle_, HintTimerId);
    hintTimerRunning_ = false;
}

void TApplication::HintTimerExpired() {
    StopHintTimer();
    // The one timer does both jobs: expiring while a hint shows hides it; otherwise it shows the
    // hint and rearms for the hide pause.
    if (hintActive_) return HideHint();
    if (ShowCurrentHint()) StartHintTimer(hintHidePause_);
}

bool TApplication::ShowCurrentHint() {
    TControl* source = HintSource(hintControl_);
    if (!source || !showHint_) return false;
    POINT cursor{};
    GetCursorPos(&cursor);
    THintInfo info;
    info.HintControl = source;
    // The hint goes 20 pixels below the cursor and may be as wide as the screen.
    info.HintPos = {cursor.x, cursor.y + 20};
    info.HintMaxWidth = Screen->Width();
    info.HintColor = hintColor_;
    info.CursorRect = source->ClientRect();
    info.CursorPos = source->ScreenToClient({cursor.x, cursor.y});
    info.HideTimeout = hintHidePause_;
    info.HintStr = GetShortHint(source->Hint());
    // A nonzero reply to CM_HINTSHOW suppresses the hint; the control may also change the fields
    // of info.
    if (source->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) return false;
    bool canShow = true;
    if (OnShowHint) OnShowHint(info.HintStr, canShow, info);
    EachEvents([&](TApplicationEvents* events) {
        if (const TShowHintEvent handler = events->OnShowHint) handler(info.HintStr, canShow, info);
    });
    // Handlers may cancel the hint or empty its text, and either stops it.
    if (!canShow || info.HintStr.IsEmpty()) return false;
    if (!hintWindow_) hintWindow_ = HintWindowClass(this);
    hintWindow_->SetColor(info.HintColor);
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    // CalcHintRect supplies only the size; the position comes from info.HintPos.
    r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
    hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
    hintActive_ = true;
    // A positive HideTimeout set by a handler becomes the hide pause for this hint and for later
    // ones.
    if (info.HideTimeout != hintHidePause_ && info.HideTimeout > 0) hintHidePause_ = info.HideTimeout;
    return true;
}

void TApplication::HideHint() {
    if (!hintActive_) return;
    hintActive_ = false;
    // The hint window is destroyed, not just hidden.
    if (hintWindow_) hintWindow_->ReleaseHandle();
}

void TApplication::CancelHint() {
    HideHint();
    StopHintTimer();
    // Forgetting the control means the next mouse message over the same control starts the hint
    // timer again.
    hintControl_ = nullptr;
}

void TApplication::ActivateHint(TPoint screenPos) {
    CancelHint();
    // The hint is shown at once for the control under the given point, with no timer.
    hintControl_ = FindDragTarget(screenPos, true);
    ShowCurrentHint();
}

void TApplication::BringToFront() {
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    if (!form) form = mainForm_;
    if (form) form->BringToFront();
}

// ---------------------------------------------------------------------------------------------
// TApplicationEvents

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
    // Each events object adds itself to the application's list on construction.
    if (Application) Application->events_.push_back(this);
}

void TApplicationEvents::BeforeDestruction() {
    if (Application) {
        auto& list = Application->events_;
        // Every entry for this object is removed before the base destruction.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    TComponent::BeforeDestruction();
}

// ---------------------------------------------------------------------------------------------
// TScreen and TMonitor

TRect TMonitor::BoundsRect() const {
    MONITORINFO info{sizeof(info), {}, {}, 0};
    // When GetMonitorInfoA fails the zeroed rectangle is returned.
    GetMonitorInfoA(handle_, &info);
    return Rect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                info.rcMonitor.bottom);
}

TRect TMonitor::WorkareaRect() const {
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoA(handle_, &info);
    return Rect(info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom);
}

bool TMonitor::Primary() const {
    MONITORINFO info{sizeof(info), {}, {}, 0};
    GetMonitorInfoA(handle_, &info);
    return (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
}

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

void TScreen::BeforeDestruction() {
    // The TMonitor objects made by MonitorFor are freed here.
    for (TMonitor* monitor : monitors_) monitor->Free();
    monitors_.clear();
    TObject::Free(menuFont_);
    menuFont_ = nullptr;
    TComponent::BeforeDestruction();
}

void TScreen::SetCursor(TCursor value) {
    cursor_ = value;
    // A non-default cursor is set at once. crDefault asks the window under the pointer to set its
    // own, through a WM_SETCURSOR carrying that window's hit-test code.
    if (value != crDefault) {
        ::SetCursor(Cursors(value));
        return;
    }
    POINT p{};
    GetCursorPos(&p);
    HWND window = WindowFromPoint(p);
    if (window)
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)),
                                WM_MOUSEMOVE));
}

HCURSOR TScreen::Cursors(int index) {
    auto found = cursors_.find(index);
    // Each index is loaded once and cached; crNone caches null, unknown indices map to the arrow,
    // and a failed load also falls back to the arrow.
    if (found != cursors_.end()) return found->second;
    const char* id = IDC_ARROW;
    switch (index) {
    case crNone: return cursors_[index] = nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: case crVSplit: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: case crHSplit: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNoDrop: case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
    }
    HCURSOR cursor = LoadCursorA(nullptr, id);
    return cursors_[index] = cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW);
}

// Overrides whatever is cached for the index, including the built-in cursors.
void TScreen::SetCursors(int index, HCURSOR cursor) { cursors_[index] = cursor; }

// Both sizes are those of the primary display.
int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

int TScreen::PixelsPerInch() const { return ScreenPixelsPerInch(); }

TFont* TScreen::MenuFont() {
    // Made on first use; if the metrics cannot be read, a default TFont is kept.
    if (!menuFont_) {
        menuFont_ = new TFont();
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            menuFont_->SetHandle(CreateFontIndirectA(&metrics.lfMenuFont));
    }
    return menuFont_;
}

namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    // An exception is reported here instead of leaving the system callback; FALSE stops the
    // enumeration.
    try {
        reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
        return TRUE;
    } catch (...) {
        Application->HandleException(nullptr);
        return FALSE;
    }
}

}  // namespace

TMonitor* TScreen::MonitorFor(HMONITOR handle) {
    // One TMonitor is made per handle and kept until Screen is destroyed, so the same pointer
    // comes back for the same monitor.
    for (TMonitor* monitor : monitors_)
        if (monitor->Handle() == handle) return monitor;
    monitors_.push_back(new TMonitor(handle));
    return monitors_.back();
}

int TScreen::MonitorCount() { return GetSystemMetrics(SM_CMONITORS); }

TMonitor* TScreen::Monitors(int index) {
    // The monitors are enumerated on every call, and the index is checked against the number
    // found.
    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&handles));
    CheckListIndex(index, static_cast<int>(handles.size()));
    return MonitorFor(handles[index]);
}

TMonitor* TScreen::MonitorFromPoint(TPoint point) {
    // A point outside every monitor gives the nearest monitor.
    return MonitorFor(::MonitorFromPoint({point.X, point.Y}, MONITOR_DEFAULTTONEAREST));
}

TMonitor* TScreen::MonitorFromWindow(HWND window) {
    return MonitorFor(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

TRect TScreen::WorkAreaRect() const {
    RECT r{};
    // The work area of the primary display.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return Rect(r.left, r.top, r.right, r.bottom);
}

TRect TScreen::DesktopRect() const {
    // The virtual screen spanning every monitor; its origin can be negative.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return Bounds(x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

TWinControl* TScreen::ActiveControl() const {
    return activeForm_ ? activeForm_->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
    // Every entry for the form is removed, and the active form is cleared if it was this one.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (activeForm_ == form) activeForm_ = nullptr;
}
