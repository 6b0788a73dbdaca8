/*
 * Finds a visible top-level window of the calling thread whose text equals a given string, by
 * enumerating the thread's windows into a shared text-and-window pair.
 */
#include "shown_window.h"

#include <utility>

namespace {

BOOL CALLBACK FindShownText(HWND window, LPARAM data) {
    auto* wanted = reinterpret_cast<std::pair<AnsiString, HWND>*>(data);
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    // Enumeration never stops early, so when several visible windows match, the last one
    // enumerated is the one kept.
    if (IsWindowVisible(window) && wanted->first == text) wanted->second = window;
    return TRUE;
}

}  // namespace

HWND ShownWindowWithText(const AnsiString& text) {
    std::pair<AnsiString, HWND> wanted(text, nullptr);
    EnumThreadWindows(GetCurrentThreadId(), &FindShownText, reinterpret_cast<LPARAM>(&wanted));
    return wanted.second;
}
