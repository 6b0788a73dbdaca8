// A popup menu that records where it would open instead of tracking, and right clicks on a
// window at a client point (the cursor moved there first, as the views read it).
#pragma once

#include "edit_fixture.h"
#include "cl_menus.h"

class TRecordingMenu : public TPopupMenu {
public:
    explicit TRecordingMenu(TComponent* owner) : TPopupMenu(owner) {}
    void Popup(int x, int y) override { shown.push_back(TPoint(x, y)); }
    std::vector<TPoint> shown;

protected:
    ~TRecordingMenu() override = default;
};

inline void MoveCursorTo(TWinControl* control, int x, int y) {
    const TPoint screen = control->ClientToScreen(TPoint(x, y));
    SetCursorPos(screen.X, screen.Y);
}

inline void RightClick(TWinControl* control, int x, int y) {
    MoveCursorTo(control, x, y);
    PostMessageA(control->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
    PostMessageA(control->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(x, y));
    Application->ProcessMessages();
}

inline void LeftPress(TWinControl* control, int x, int y) {
    MoveCursorTo(control, x, y);
    PostMessageA(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Application->ProcessMessages();
}

inline void LeftRelease(TWinControl* control, int x, int y) {
    PostMessageA(control->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Application->ProcessMessages();
}

// The part of the window, in window coordinates, that the non-client painting after `repaint`
// names (the whole window when the painting names no region).
inline TRect RepaintedFrameArea(TWinControl* control, const std::function<void()>& repaint) {
    HWND window = control->Handle();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    Application->ProcessMessages();
    RECT bounds{};
    GetWindowRect(window, &bounds);
    TRect area(-1, -1, -1, -1);
    const auto previous = control->WindowProc;
    control->WindowProc = [&](TMessage& message) {
        if (message.Msg == WM_NCPAINT && area.Left < 0) {
            RECT box{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
            if (message.WParam > 1) {
                GetRgnBox(reinterpret_cast<HRGN>(message.WParam), &box);
                OffsetRect(&box, -bounds.left, -bounds.top);
            }
            area = TRect(box.left, box.top, box.right, box.bottom);
        }
        previous(message);
    };
    repaint();
    UpdateWindow(window);
    Application->ProcessMessages();
    control->WindowProc = previous;
    return area;
}

// The rectangle (0, 0, Width, Height) of the client area, in window coordinates.
inline TRect OwnBoundsInWindow(TWinControl* control) {
    RECT window{};
    GetWindowRect(control->Handle(), &window);
    const TPoint origin = control->ClientOrigin();
    return TRect(origin.X - window.left, origin.Y - window.top, control->Width(),
                 control->Height());
}
