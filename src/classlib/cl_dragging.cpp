/*
 * Runs one mouse drag at a time, either a plain drag-and-drop or a docking drag, as a state
 * machine held in the file-level run. BeginControlDrag captures the mouse and records the start
 * point. DragMessage then feeds in the dragged control's mouse messages: it starts the drag once
 * the pointer passes the threshold, moves it, and ends it on release or on lost capture. Plain
 * drags ask the control under the pointer through DragOver, while docking drags ask the registered
 * dock sites through DockOver and show an inverted frame. Any handler may end the drag or remove
 * controls, so ForgetDragControl clears references in run and finishing, and run.control is
 * rechecked after each callback.
 */
#include "cl_dragging.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cl_forms.h"
#include "cl_graphics.h"

namespace {

// The drag that runs. Until `started` it only waits for the pointer to pass the threshold.
struct TDragRun {
    TControl* control = nullptr;
    TDragObject* object = nullptr;
    // Set when no OnStartDrag or OnStartDock handler supplied an object. The drag then makes its
    // own object, frees it at the end, and shows the control to targets as the source.
    bool ownsObject = false;
    bool docking = false;
    bool started = false;
    // Set once ending starts, so that EndControlDrag and DragMessage do not run the ending twice.
    bool ending = false;
    // Whether the drag took the mouse capture itself, rather than finding the control already
    // holding it.
    bool tookCapture = false;
    // Begun with the left button down: a move without it means the release was lost.
    bool leftButton = false;
    // The window holding the capture right after BeginControlDrag. Losing the capture from this
    // window to another one cancels the drag.
    HWND captureWindow = nullptr;
    int threshold = DefaultDragThreshold;
    TPoint startPos;
    TPoint pos;
    // The control under the pointer (a plain drag) or the dock site (a docking drag).
    TControl* target = nullptr;
    bool accepted = false;
    // A docking drag: the control's screen rectangle when the drag started.
    TRect startRect;
};

// Reset to a default TDragRun whenever no drag runs, so a null run.control means idle.
TDragRun run;
// A drag whose drop and end events are being fired (null: none).
TDragRun* finishing = nullptr;
// Last position and left-button state from NoteMouseMessage. Once any message has been noted, a
// new drag starts from these values; until then it uses the live cursor.
TPoint lastMousePos;
bool lastLeftButton = false;
bool mouseNoted = false;
// Registration order matters, because FindDockSite falls back to the first candidate.
std::vector<TWinControl*> dockSites;
// The dock rectangle inverted on the screen (none while `frameShown` is false).
TRect frame;
bool frameShown = false;

constexpr int FrameWidth = 3;

TRect Offset(const TRect& rect, int dx, int dy) {
    return {rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
}

TRect ScreenBounds(TControl* control) {
    const TPoint origin = control->Parent()
                              ? control->Parent()->ClientToScreen(control->BoundsRect().TopLeft())
                              : control->BoundsRect().TopLeft();
    return Bounds(origin.X, origin.Y, control->Width(), control->Height());
}

// Inverts four strips of FrameWidth pixels with DSTINVERT: top and bottom at full width, and the
// sides between them. Inverting the same rect again restores the screen. Rects under 6 pixels high
// get zero-height sides.
void InvertFrame(const TRect& rect) {
    ScreenDC dc;
    const int inner = std::max(0, rect.Height() - 2 * FrameWidth);
    PatBlt(dc, rect.Left, rect.Top, rect.Width(), FrameWidth, DSTINVERT);
    PatBlt(dc, rect.Left, rect.Bottom - FrameWidth, rect.Width(), FrameWidth, DSTINVERT);
    PatBlt(dc, rect.Left, rect.Top + FrameWidth, FrameWidth, inner, DSTINVERT);
    PatBlt(dc, rect.Right - FrameWidth, rect.Top + FrameWidth, FrameWidth, inner, DSTINVERT);
}

void HideFrame() {
    if (!frameShown) return;
    InvertFrame(frame);
    frameShown = false;
}

// An unchanged rect is left alone, which avoids flicker. Otherwise the old frame is erased before
// the new one is drawn.
void ShowFrame(const TRect& rect) {
    if (frameShown && frame == rect) return;
    HideFrame();
    InvertFrame(rect);
    frame = rect;
    frameShown = true;
}

// What drop targets see as the source: the control, or the object its OnStartDrag gave.
TObject* Source(const TDragRun& drag) {
    return drag.ownsObject ? static_cast<TObject*>(drag.control) : drag.object;
}

TDragDockObject* DockObject() { return static_cast<TDragDockObject*>(run.object); }

// accept starts false, so a target that leaves it alone refuses.
bool AskTarget(TControl* target, TDragState state) {
    const TPoint local = target->ScreenToClient(run.pos);
    bool accept = false;
    target->DragOver(Source(run), local.X, local.Y, state, accept);
    return accept;
}

// The site first offers its client area; DockOver may place the rectangle elsewhere.
bool AskSite(TWinControl* site, TDragState state) {
    // Each ask resets the dock rect, drop control and align, so answers from an earlier site do
    // not carry over.
    TDragDockObject* object = DockObject();
    const TPoint origin = site->ClientToScreen({0, 0});
    const TRect client = site->ClientRect();
    object->DockRect = Bounds(origin.X, origin.Y, client.Width(), client.Height());
    object->DropOnControl = nullptr;
    object->DropAlign = alNone;
    const TPoint local = site->ScreenToClient(run.pos);
    // Unlike AskTarget, a site that leaves accept alone accepts.
    bool accept = true;
    site->DockOver(object, local.X, local.Y, state, accept);
    return accept;
}

// A site qualifies when it is showing and has a window, is neither the dragged control nor inside
// it, and is not the floating host the control already sits in.
bool MayHost(TWinControl* site) {
    if (!site->Showing() || !site->HandleAllocated()) return false;
    for (TControl* control = site; control; control = control->Parent())
        if (control == run.control) return false;
    return !(site == run.control->HostDockSite() && run.control->Floating());
}

// Of the sites whose influence rectangle holds the point, the innermost one under the pointer,
// else the first registered.
TWinControl* FindDockSite(TPoint pos) {
    std::vector<TWinControl*> candidates;
    // Iterates a copy because GetSiteInfo handlers may register or remove sites. Sites are skipped
    // once a handler has cleared run.control.
    for (TWinControl* site : std::vector<TWinControl*>(dockSites)) {
        if (!run.control || !MayHost(site)) continue;
        TRect influence;
        bool canDock = true;
        site->GetSiteInfo(run.control, influence, pos, canDock);
        if (canDock && influence.Contains(pos)) candidates.push_back(site);
    }
    // Walking up from the control under the pointer picks the innermost candidate that contains
    // it.
    for (TControl* under = FindDragTarget(pos, false); under; under = under->Parent())
        if (std::find(candidates.begin(), candidates.end(), under) != candidates.end())
            return static_cast<TWinControl*>(under);
    return candidates.empty() ? nullptr : candidates.front();
}

// Asks the control (or site) under the pointer; a new one gets dsDragEnter after the old
// one's dsDragLeave.
void MoveDrag() {
    TControl* target = FindDragTarget(run.pos, false);
    TDragState state = dsDragMove;
    // run.target changes before dsDragLeave goes out, so a handler acting during the leave sees
    // the new target. The check below catches a target that was cleared meanwhile.
    if (target != run.target) {
        TControl* left = run.target;
        run.target = target;
        if (left) AskTarget(left, dsDragLeave);
        state = dsDragEnter;
    }
    run.accepted = target && run.target == target && AskTarget(target, state);
    if (!run.control) return;
    // The cursor follows the object's answer for accepted or refused.
    const TCursor cursor = run.object->GetDragCursor(run.accepted, run.pos.X, run.pos.Y);
    ::SetCursor(Screen->Cursors(cursor));
}

// Asks the site (if any): the dock rectangle lies on the site when it accepts, otherwise the
// control floats where the pointer has taken it.
void PlaceDockRect(TWinControl* site, TDragState state) {
    // A docking drag away from any accepting site floats, and its dock rect follows the pointer
    // from startRect. Start rect (100,100,200,150) picked at (120,110), with the pointer now at
    // (170,140), gives (150,130,250,180).
    run.accepted = site && run.target == site && AskSite(site, state);
    if (!run.control) return;
    TDragDockObject* object = DockObject();
    object->Floating = !run.accepted;
    if (object->Floating)
        object->DockRect = Offset(run.startRect, run.pos.X - run.startPos.X,
                                  run.pos.Y - run.startPos.Y);
}

void MoveDock() {
    TWinControl* site = FindDockSite(run.pos);
    if (!run.control) return;
    TDragState state = dsDragMove;
    if (site != run.target) {
        auto* left = static_cast<TWinControl*>(run.target);
        run.target = site;
        if (left) AskSite(left, dsDragLeave);
        state = dsDragEnter;
    }
    PlaceDockRect(site, state);
    // run.control is rechecked because DockOver handlers may forget the control.
    if (run.control) ShowFrame(DockObject()->DockRect);
}

void MoveTo(TPoint pos) {
    run.pos = pos;
    if (!run.object) return;  // OnStartDrag or OnStartDock still runs
    if (run.docking)
        MoveDock();
    else
        MoveDrag();
}

void StartDrag() {
    TControl* control = run.control;
    run.started = true;
    // Clearing these stops the button release that ends the drag from counting as a click.
    control->ControlState.erase(csLButtonDown);
    control->ControlState.erase(csClicked);
    if (control->DragKind() == dkDock) {
        run.docking = true;
        TDragDockObject* object = nullptr;
        if (control->OnStartDock) control->OnStartDock(control, object);
        // A handler that ended or forgot the drag leaves run changed, so nothing more is set up.
        if (run.control != control) return;
        // Without an object from the handler, the drag makes one and owns it.
        run.ownsObject = !object;
        run.object = object ? object : new TDragDockObject(control);
        run.startRect = ScreenBounds(control);
    } else {
        TDragObject* object = nullptr;
        if (control->OnStartDrag) control->OnStartDrag(control, object);
        if (run.control != control) return;
        run.ownsObject = !object;
        run.object = object ? object : new TDragObject();
        // A supplied object without a Control gets the dragged control.
        if (!run.object->Control) run.object->Control = control;
    }
}

// Nothing is released when the drag neither started nor took the capture, or when the capture has
// already moved to another window. A control still marked as capturing releases through
// SetMouseCapture, so its own state stays in step.
void ReleaseDragCapture(const TDragRun& drag) {
    if (!drag.started && !drag.tookCapture) return;
    if (GetCapture() != drag.captureWindow) return;
    if (drag.control && drag.control->MouseCapture())
        drag.control->SetMouseCapture(false);
    else
        ReleaseCapture();
}

TPoint LocalPoint(TControl* control, TPoint screenPos) {
    return control ? control->ScreenToClient(screenPos) : TPoint();
}

// Keeps an ending drag within ForgetDragControl's reach while its events run, then frees the
// drag object it made.
class TFinishingGuard {
public:
    // Saving the outer finishing pointer lets nested drags restore it. The destructor frees an
    // owned object on every exit, early returns and exceptions included.
    explicit TFinishingGuard(TDragRun& drag) : drag_(drag), outer_(finishing) {
        finishing = &drag;
    }
    ~TFinishingGuard() {
        finishing = outer_;
        if (drag_.ownsObject) delete drag_.object;
    }
    TFinishingGuard(const TFinishingGuard&) = delete;
    TFinishingGuard& operator=(const TFinishingGuard&) = delete;

private:
    TDragRun& drag_;
    TDragRun* outer_;
};

void FinishDrag(TDragRun& drag, bool drop) {
    // A drop needs a release, an accepted answer and a target that is still present.
    const bool dropped = drop && drag.accepted && drag.target;
    if (dropped) {
        const TPoint local = drag.target->ScreenToClient(drag.pos);
        drag.target->DragDrop(Source(drag), local.X, local.Y);
    }
    // The drop may have freed the target.
    TControl* target = dropped ? drag.target : nullptr;
    const TPoint local = LocalPoint(target, drag.pos);
    // Finished and OnEndDrag get the target only when dropped, with the point in its client
    // coordinates. Otherwise they get null and a default point.
    if (drag.object) drag.object->Finished(target, local.X, local.Y, target != nullptr);
    if (drag.control && drag.control->OnEndDrag)
        drag.control->OnEndDrag(drag.control, target, local.X, local.Y);
}

void FinishDock(TDragRun& drag, bool drop) {
    auto* object = static_cast<TDragDockObject*>(drag.object);
    // Docking happens only on an accepted release. The site is reported only if the control then
    // sits on it.
    auto* site = static_cast<TWinControl*>(drop && drag.accepted ? drag.target : nullptr);
    if (site) {
        TCMDockClient info{object, drag.pos};
        site->Perform(CM_DOCKCLIENT, 0, reinterpret_cast<LPARAM>(&info));
        if (!drag.control || drag.control->HostDockSite() != site) site = nullptr;
    } else if (drop && drag.control) {
        drag.control->ManualFloat(object->DockRect);
    }
    const TPoint local = LocalPoint(site, drag.pos);
    object->Finished(site, local.X, local.Y, site != nullptr);
    if (drag.control && drag.control->OnEndDock)
        drag.control->OnEndDock(drag.control, site, local.X, local.Y);
}

}  // namespace

void BeginControlDrag(TControl* control, bool immediate, int threshold) {
    // A second call while a drag runs, or a call with a null control, is ignored.
    if (run.control || !control) return;
    run = TDragRun();
    run.control = control;
    // A negative threshold means DefaultDragThreshold.
    run.threshold = threshold < 0 ? DefaultDragThreshold : threshold;
    run.startPos = run.pos = mouseNoted ? lastMousePos : Mouse->CursorPos();
    run.leftButton = mouseNoted ? lastLeftButton : GetKeyState(VK_LBUTTON) < 0;
    run.tookCapture = !control->MouseCapture();
    control->SetMouseCapture(true);
    run.captureWindow = GetCapture();
    // If the capture could not be taken, the drag is abandoned before it starts.
    if (!run.captureWindow) {
        run = TDragRun();
        return;
    }
    if (!immediate) return;
    StartDrag();
    // The first move is sent only if OnStartDrag or OnStartDock did not end the drag.
    if (run.control == control) MoveTo(run.pos);
}

TControl* DragControl() { return run.control; }

void EndControlDrag(bool drop) {
    if (!run.control || run.ending) return;
    run.ending = true;
    // The target gets dsDragLeave before the end. For a dock drag this recomputes acceptance and
    // the dock rect. For a plain drag the leave answer decides acceptance, which is kept only if
    // the target did not change meanwhile.
    if (run.started && run.target) {
        TControl* target = run.target;
        if (run.docking) {
            PlaceDockRect(static_cast<TWinControl*>(target), dsDragLeave);
        } else {
            const bool accepted = AskTarget(target, dsDragLeave);
            run.accepted = accepted && run.target == target;
        }
    }
    // A handler forgot the control during the leave, and that path has already cleaned up.
    if (!run.control) return;
    // run is copied and reset before any end event, so handlers may start a new drag.
    TDragRun drag = run;
    run = TDragRun();
    HideFrame();
    ReleaseDragCapture(drag);
    TFinishingGuard guard(drag);
    // A drag that never started ends without drop or end events.
    if (!drag.started || !drag.object) return;
    if (drag.docking)
        FinishDock(drag, drop);
    else
        FinishDrag(drag, drop);
    Screen->SetCursor(Screen->Cursor());
}

bool DragMessage(TControl* control, TMessage& message) {
    if (!run.control || run.ending) return false;
    const UINT msg = message.Msg;
    // Losing the capture from the drag's window to another window cancels the drag.
    if (msg == WM_CAPTURECHANGED) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed && windowed->WindowHandle() == run.captureWindow &&
            reinterpret_cast<HWND>(message.LParam) != run.captureWindow)
            EndControlDrag(false);
        return false;
    }
    // Only the dragged control's mouse messages, except the wheel, drive the drag.
    if (control != run.control || msg < WM_MOUSEFIRST || msg > WM_MOUSELAST ||
        msg == WM_MOUSEWHEEL)
        return false;
    const TPoint pos = control->ClientToScreen(message.Pos());
    // A move without the left button, after starting with it down, is taken as a lost release.
    const bool released = msg == WM_LBUTTONUP ||
                          (msg == WM_MOUSEMOVE && run.leftButton && !(message.WParam & MK_LBUTTON));
    if (released) {
        // A release before passing the threshold cancels the drag, and the message goes on so the
        // click behaves normally.
        if (!run.started) {
            EndControlDrag(false);
            return false;
        }
        MoveTo(pos);
        EndControlDrag(true);
        return true;
    }
    if (msg == WM_MOUSEMOVE) {
        if (!run.started) {
            // With threshold 5 and start (100,100), a move to (104,97) stays pending, while a move
            // to (106,100) starts the drag.
            if (std::abs(pos.X - run.startPos.X) <= run.threshold &&
                std::abs(pos.Y - run.startPos.Y) <= run.threshold)
                return false;
            StartDrag();
            if (run.control != control) return true;
        }
        MoveTo(pos);
        return true;
    }
    // Other mouse messages are consumed only while the drag runs.
    return run.started;
}

void NoteMouseMessage(TPoint screenPos, bool leftButton) {
    lastMousePos = screenPos;
    lastLeftButton = leftButton;
    mouseNoted = true;
}

// The control is removed from the dock sites and from any finishing drag's fields, so later events
// there see null.
void ForgetDragControl(TControl* control) {
    dockSites.erase(std::remove(dockSites.begin(), dockSites.end(), control), dockSites.end());
    if (finishing) {
        if (finishing->control == control) finishing->control = nullptr;
        if (finishing->target == control) finishing->target = nullptr;
    }
    if (!run.control) return;
    if (run.target == control) run.target = nullptr;
    if (run.control != control) return;
    // The dragged control goes: the target lets go, no end events.
    if (run.started && run.target && !run.ending) {
        run.ending = true;
        if (run.docking)
            AskSite(static_cast<TWinControl*>(run.target), dsDragLeave);
        else
            AskTarget(run.target, dsDragLeave);
    }
    TDragRun drag = run;
    run = TDragRun();
    HideFrame();
    ReleaseDragCapture(drag);
    if (drag.ownsObject) delete drag.object;
}

// Removing first keeps each site in the list once, and re-registering moves it to the end.
void RegisterDockSite(TWinControl* site, bool isSite) {
    dockSites.erase(std::remove(dockSites.begin(), dockSites.end(), site), dockSites.end());
    if (isSite) dockSites.push_back(site);
}
