// Finding the windows a test's code shows on its own (hints, balloons, message boxes) by their
// text.
#pragma once

#include <windows.h>

#include "cl_string.h"

// A shown top-level window of this thread with the text; null when there is none.
HWND ShownWindowWithText(const AnsiString& text);
