// The drop-target side that the shell tree and list share: the control's registered drop
// target, the data of the drag over it, the buttons it entered with, the probing of item
// targets and edge autoscrolling.
#pragma once

#include "UiShellDataTransfer.h"
#include "UiShellIntf.h"
#include "UiShellUtils.h"
#include "cl_controls.h"

class TUiShellDropState {
public:
    TUiShellDropState() = default;
    // The data of a drag still over a control that goes is let go with it.
    ~TUiShellDropState() { Leave(); }
    TUiShellDropState(const TUiShellDropState&) = delete;
    TUiShellDropState& operator=(const TUiShellDropState&) = delete;

    // The control's own drop target (TUiControlDropTarget) on its window: registered once, and
    // only while the window exists. The revoke takes it off the window, when there still is
    // one, and releases it.
    template <class Control> void Register(Control* control) {
        if (registered_ || !control->HandleAllocated()) return;
        RegisterTarget(control->WindowHandle(), new TUiControlDropTarget<Control>(control));
    }
    void Revoke(TWinControl* control);

    // A drag enters: its data is held (one reference) until it leaves or drops; the autoscroll
    // waits from now.
    void Enter(IDataObject_NRC* data, DWORD keyState);
    void Leave();
    DWORD EnterKeyState() const { return keyState_; }

    // What `target` would do with the drag entering, or moving over it (entered with the held
    // data); it is left again at once. No target: no effect.
    HRESULT ProbeEnter(IDropTarget_NRC* target, DWORD keyState, POINTL point, DWORD& effect) const;
    HRESULT ProbeOver(IDropTarget_NRC* target, DWORD keyState, POINTL point, DWORD& effect) const;

    // Scrolls `control` one line towards each edge the point is near (26 pixels across, 20
    // down), at most once in 100 ms; whether a bar moved.
    bool Autoscroll(TWinControl* control, TPoint clientPoint, DWORD now);

    // Drops on the target `findTarget` returns (a reference the drop gives up; null: nothing
    // dropped), with the buttons the drag entered with, then calls `dropped`. On every path the
    // drag ends: `unhighlight`, and the data released; unless `dropped` (a refresh whose
    // handler may free the control) freed `control`, which holds this state, and went with it.
    template <class FindTarget, class Dropped, class Unhighlight>
    HRESULT Drop(const TComponent& control, IDataObject_NRC* data, DWORD keyState, POINTL point,
                 DWORD& effect, FindTarget findTarget, Dropped dropped, Unhighlight unhighlight) {
        const TLifeline::TWatch watch = control.Watch();
        TUiInterfaceGuard<IDropTarget_NRC> target;
        HRESULT result = S_OK;
        auto end = [&] {
            if (watch.Ended()) return;
            unhighlight();
            Leave();
        };
        try {
            target.Out() = findTarget();
            if (target.Get()) {
                keyState |= keyState_ & (MK_LBUTTON | MK_RBUTTON);
                result = DeliverDrop(target.Get(), data, keyState, point, effect);
                dropped();
            } else {
                effect = DROPEFFECT_NONE;
            }
        } catch (...) {
            end();
            throw;
        }
        end();
        return result;
    }

private:
    void RegisterTarget(HWND window, IDropTarget_NRC* target);

    IDropTarget_NRC* registered_ = nullptr;
    IDataObject_NRC* data_ = nullptr;
    DWORD keyState_ = 0;
    DWORD scrollTick_ = 0;
};
