// Windows of system controls while their notifications run. A handler that such a notification
// runs may free the control or re-create its window, but the system control goes on using the
// state of its window once the notification has returned to it: such a window is kept till then.
#pragma once

#include <windows.h>

#include <vector>

// Marks `window` as notifying while the scope lives.
class TNotificationScope {
public:
    explicit TNotificationScope(HWND window);
    ~TNotificationScope();
    TNotificationScope(const TNotificationScope&) = delete;
    TNotificationScope& operator=(const TNotificationScope&) = delete;

private:
    HWND window_;
};

// Marks the system control's own procedure as running for `window` while the scope lives: a
// notification returns into it, and it may run message loops of its own before it is done.
class TSystemCodeScope {
public:
    explicit TSystemCodeScope(HWND window);
    ~TSystemCodeScope();
    TSystemCodeScope(const TSystemCodeScope&) = delete;
    TSystemCodeScope& operator=(const TSystemCodeScope&) = delete;

private:
    HWND window_;
};

bool IsNotifying(HWND window);
// The notifying windows among the descendants of `window`.
std::vector<HWND> NotifyingDescendants(HWND window);
// Hides `window` (already detached from its object) and takes it out of its parent onto a hidden
// keeper window. It is destroyed from the message loop once neither a notification of it nor its
// system control's procedure runs any longer.
void KeepUntilNotified(HWND window);
