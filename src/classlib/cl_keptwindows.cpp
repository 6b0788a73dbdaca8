/*
 * Counts, per window handle, the nested notification and system-code scopes open for it, and holds
 * windows passed to KeepUntilNotified under a hidden keeper window until both counts are gone.
 * When a scope ends and its window is kept and no longer in use, WM_DESTROYKEPT is posted to the
 * keeper. The keeper's procedure then destroys each kept window still unused, so destruction
 * happens from the message loop rather than inside the ending scope.
 */
#include "cl_keptwindows.h"

#include <algorithm>
#include <map>

#include "cl_controls.h"

namespace {

constexpr UINT WM_DESTROYKEPT = WM_APP + 0x0D1;

// Windows are created, notified and destroyed on the main thread only. Each map counts the
// nested frames of a window.
using TFrameCounts = std::map<HWND, int>;
TFrameCounts notificationDepths;
TFrameCounts systemCodeDepths;
std::vector<HWND> keptWindows;

bool IsKept(HWND window) {
    return std::find(keptWindows.begin(), keptWindows.end(), window) != keptWindows.end();
}

// A window is in use while any notification frame or system-code frame for it is open.
bool InUse(HWND window) { return IsNotifying(window) || systemCodeDepths.count(window) > 0; }

void DestroyKeptWindows() {
    // Works on a copy because DestroyWindow may run handlers that keep or release windows, so each
    // window is looked up again before it is erased.
    for (HWND window : std::vector<HWND>(keptWindows)) {
        if (InUse(window)) continue;
        const auto kept = std::find(keptWindows.begin(), keptWindows.end(), window);
        if (kept == keptWindows.end()) continue;
        keptWindows.erase(kept);
        if (IsWindow(window)) DestroyWindow(window);
    }
}

HWND Keeper() {
    static const HWND keeper = AllocateHWnd([](TMessage& message) {
        if (message.Msg == WM_DESTROYKEPT)
            DestroyKeptWindows();
        else
            message.Result = DefWindowProcA(Keeper(), message.Msg, message.WParam, message.LParam);
    });
    return keeper;
}

// Posted, not done at once: whatever called into the system control is still on the stack.
void DestroyWhenUnused(HWND window) {
    if (IsKept(window) && !InUse(window)) PostMessageA(Keeper(), WM_DESTROYKEPT, 0, 0);
}

void LeaveFrame(TFrameCounts& frames, HWND window) {
    const auto depth = frames.find(window);
    // Counts leave the map at zero, so count() alone tells whether a window is in use.
    if (--depth->second == 0) frames.erase(depth);
    DestroyWhenUnused(window);
}

}  // namespace

TNotificationScope::TNotificationScope(HWND window) : window_(window) {
    ++notificationDepths[window_];
}

TNotificationScope::~TNotificationScope() { LeaveFrame(notificationDepths, window_); }

TSystemCodeScope::TSystemCodeScope(HWND window) : window_(window) { ++systemCodeDepths[window_]; }

TSystemCodeScope::~TSystemCodeScope() { LeaveFrame(systemCodeDepths, window_); }

bool IsNotifying(HWND window) { return notificationDepths.count(window) > 0; }

std::vector<HWND> NotifyingDescendants(HWND window) {
    std::vector<HWND> descendants;
    for (const auto& [notifying, depth] : notificationDepths)
        if (IsChild(window, notifying)) descendants.push_back(notifying);
    return descendants;
}

void KeepUntilNotified(HWND window) {
    if (IsKept(window)) return;
    ShowWindow(window, SW_HIDE);
    // As a child of the keeper, the window no longer goes down with its old parent.
    SetParent(window, Keeper());
    keptWindows.push_back(window);
    DestroyWhenUnused(window);
}
