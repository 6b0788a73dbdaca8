/*
 * Holds the non-template half of the shared drop-target state: registering and revoking a
 * control's OLE drop target, keeping the data object of the drag under way, asking an item's drop
 * target what it would do, and stepping scroll bars near the edges. Reference counts are kept by
 * hand: one reference for the registration and one for the held data.
 */
#include "UiShellDropState.h"

#include "UiShellHelpers.h"

void TUiShellDropState::RegisterTarget(HWND window, IDropTarget_NRC* target) {
    // On failure the reference taken here is given back and registered_ stays null, so a later
    // Register tries again.
    target->AddRef();
    if (SUCCEEDED(RegisterDragDrop(window, target)))
        registered_ = target;
    else
        target->Release();
}

void TUiShellDropState::Revoke(TWinControl* control) {
    if (!registered_) return;
    if (control->HandleAllocated()) RevokeDragDrop(control->WindowHandle());
    registered_->Release();
    registered_ = nullptr;
}

void TUiShellDropState::Enter(IDataObject_NRC* data, DWORD keyState) {
    scrollTick_ = GetTickCount();
    // Leave releases data still held from an earlier drag before the new data is referenced.
    Leave();
    data_ = data;
    if (data_) data_->AddRef();
    keyState_ = keyState;
}

void TUiShellDropState::Leave() {
    if (data_) data_->Release();
    data_ = nullptr;
}

HRESULT TUiShellDropState::ProbeEnter(IDropTarget_NRC* target, DWORD keyState, POINTL point,
                                      DWORD& effect) const {
    if (!target) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const HRESULT result = target->DragEnter(data_, keyState, point, &effect);
    // The target is left at once, so probing never leaves it believing a drag is over it.
    target->DragLeave();
    return result;
}

HRESULT TUiShellDropState::ProbeOver(IDropTarget_NRC* target, DWORD keyState, POINTL point,
                                     DWORD& effect) const {
    if (!target) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    target->DragEnter(data_, keyState, point, &effect);
    const HRESULT result = target->DragOver(keyState, point, &effect);
    target->DragLeave();
    return result;
}

bool TUiShellDropState::Autoscroll(TWinControl* control, TPoint clientPoint, DWORD now) {
    // Unsigned subtraction keeps the 100 ms gap correct across tick-count wraparound.
    if (now - scrollTick_ <= 100) return false;
    bool moved = false;
    if (clientPoint.X < 26)
        moved = ScrollOneStep(control, SB_HORZ, SB_LINELEFT);
    else if (clientPoint.X > control->ClientWidth() - 26)
        moved = ScrollOneStep(control, SB_HORZ, SB_LINERIGHT);
    // The vertical step runs whether or not a horizontal one moved; `|| moved` follows the call so
    // it is never skipped.
    if (clientPoint.Y < 20)
        moved = ScrollOneStep(control, SB_VERT, SB_LINEUP) || moved;
    else if (clientPoint.Y > control->ClientHeight() - 20)
        moved = ScrollOneStep(control, SB_VERT, SB_LINEDOWN) || moved;
    scrollTick_ = now;
    return moved;
}
