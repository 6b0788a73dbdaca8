#include "cl_keptwindows.h"

#include <algorithm>
#include <map>

#include "cl_controls.h"

namespace {

constexpr UINT WM_DESTROYKEPT = WM_APP + 0x0D1;

// Windows are created, notified and destroyed on the main thread only.
std::map<HWND, int> notificationDepths;
std::vector<HWND> keptWindows;

void DestroyKeptWindows() {
    for (HWND window : std::vector<HWND>(keptWindows)) {
        if (IsNotifying(window)) continue;
        keptWindows.erase(std::find(keptWindows.begin(), keptWindows.end(), window));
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

bool IsKept(HWND window) {
    return std::find(keptWindows.begin(), keptWindows.end(), window) != keptWindows.end();
}

}  // namespace

TNotificationScope::TNotificationScope(HWND window) : window_(window) {
    ++notificationDepths[window_];
}

TNotificationScope::~TNotificationScope() {
    const auto depth = notificationDepths.find(window_);
    if (--depth->second > 0) return;
    notificationDepths.erase(depth);
    // Posted: the system control still runs the code that sent the notification.
    if (IsKept(window_)) PostMessageA(Keeper(), WM_DESTROYKEPT, 0, 0);
}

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
    SetParent(window, Keeper());
    keptWindows.push_back(window);
    if (!IsNotifying(window)) PostMessageA(Keeper(), WM_DESTROYKEPT, 0, 0);
}
