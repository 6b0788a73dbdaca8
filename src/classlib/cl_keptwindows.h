// Windows of system controls while their notifications run. A handler that such a notification
// runs may free the control or re-create its window, but the system control goes on using the
// state of its window once the notification has returned to it: such a window is kept till then.
#pragma once

#include <windows.h>

#include <vector>

// Marks `window` as notifying while the scope lives. A window kept meanwhile is destroyed once
// the last scope over it has ended, from the message loop, when the system control is done.
class TNotificationScope {
public:
    explicit TNotificationScope(HWND window);
    ~TNotificationScope();
    TNotificationScope(const TNotificationScope&) = delete;
    TNotificationScope& operator=(const TNotificationScope&) = delete;

private:
    HWND window_;
};

bool IsNotifying(HWND window);
// The notifying windows among the descendants of `window`.
std::vector<HWND> NotifyingDescendants(HWND window);
// Hides `window` (already detached from its object), takes it out of its parent onto a hidden
// keeper window, and destroys it once no notification of it runs.
void KeepUntilNotified(HWND window);
