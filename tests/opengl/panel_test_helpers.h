// What the OpenGL panel's tests share: the colours they draw in and the files they write to the
// temporary folder.
#pragma once

#include <windows.h>

#include "cl_graphics.h"
#include "cl_sys.h"

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000;

// `name` in the temporary folder.
inline AnsiString TempFile(const char* name) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return IncludeTrailingPathDelimiter(folder) + name;
}
