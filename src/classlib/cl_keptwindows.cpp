#include "cl_keptwindows.h"

#include <algorithm>
#include <map>

#include "cl_controls.h"

namespace {

constexpr UINT WM_DESTROYKEPT = WM_APP + 0x0D1;

// Windows are created, notified and destroyed on the main thread only.
std::map<HWND, int> notificationDepths;
std::vector<HWND> systemCodeFrames;
std::vector<HWND> keptWindows;

bool RunsSystemCode(HWND window) {
    return std::find(systemCodeFrames.begin(), systemCodeFrames.end(), window) !=
           systemCodeFrames.end();
}

bool IsKept(HWND window) {
    return std::find(keptWindows.begin(), keptWindows.end(), window) != keptWindows.end();
}

bool InUse(HWND window) { return IsNotifying(window) || RunsSystemCode(window); }

void DestroyKeptWindows() {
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

}  // namespace

TNotificationScope::TNotificationScope(HWND window) : window_(window) {
    ++notificationDepths[window_];
}

TNotificationScope::~TNotificationScope() {
    const auto depth = notificationDepths.find(window_);
    if (--depth->second == 0) notificationDepths.erase(depth);
    DestroyWhenUnused(window_);
}

TSystemCodeScope::TSystemCodeScope(HWND window) : window_(window) {
    systemCodeFrames.push_back(window_);
}

TSystemCodeScope::~TSystemCodeScope() {
    systemCodeFrames.erase(
        std::find(systemCodeFrames.rbegin(), systemCodeFrames.rend(), window_).base() - 1);
    DestroyWhenUnused(window_);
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
    DestroyWhenUnused(window);
}
