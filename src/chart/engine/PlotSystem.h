// The chart canvas unit's link to the system: optional GDI entry points loaded at run time
// (AlphaBlend, SetDCBrushColor, SetDCPenColor), its empty region, the default chart font and
// library loading.
#pragma once

#include <windows.h>

#include "cl_string.h"

using TPlotSetDCColor = COLORREF(WINAPI*)(HDC dc, COLORREF color);
using TPlotAlphaBlend = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int,
                                      BLENDFUNCTION);

// Looked up when the unit starts, from libraries it holds until it ends; null when the system
// lacks them, and callers then use their fallbacks.
extern TPlotSetDCColor PlotSetDCBrushColor;
extern TPlotSetDCColor PlotSetDCPenColor;
extern TPlotAlphaBlend PlotAlphaBlend;

// The unit's region, created (0, 0, 0, 0) when it starts and deleted when it ends: a clip copies
// the device's clip region into it to learn whether the device has one.
extern HRGN PlotEmptyRegion;

// The default chart font, from the texts PlotMsg_DefaultFontName and PlotMsg_DefaultFontSize
// (on Japanese systems the system's default font instead of "Arial" 8).
AnsiString GetDefaultFontName();
int GetDefaultFontSize();

// Loads a library without the system's open-file error boxes.
HMODULE PlotLoadLibrary(const AnsiString& fileName);
// Unloads it, except on Windows 95, where libraries stay loaded.
void PlotFreeLibrary(HMODULE module);
