// Binding of the visual-styles library "uxtheme.dll" at run time, by name, so that the program
// also starts where it is missing; a counted, locked load and unload.
#pragma once

#include <windows.h>
#include <uxtheme.h>

// The library's 47 entry points in binding order, each with its result and parameters.
#define UI_UXTHEME_ENTRY_POINTS(X)                                                              \
    X(OpenThemeData, HTHEME, (HWND, LPCWSTR))                                                   \
    X(CloseThemeData, HRESULT, (HTHEME))                                                        \
    X(DrawThemeBackground, HRESULT, (HTHEME, HDC, int, int, const RECT*, const RECT*))          \
    X(DrawThemeText, HRESULT,                                                                   \
      (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*))                         \
    X(GetThemeBackgroundContentRect, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))      \
    X(GetThemeBackgroundExtent, HRESULT, (HTHEME, HDC, int, int, const RECT*, RECT*))           \
    X(GetThemePartSize, HRESULT, (HTHEME, HDC, int, int, RECT*, THEMESIZE, SIZE*))              \
    X(GetThemeTextExtent, HRESULT,                                                              \
      (HTHEME, HDC, int, int, LPCWSTR, int, DWORD, const RECT*, RECT*))                         \
    X(GetThemeTextMetrics, HRESULT, (HTHEME, HDC, int, int, TEXTMETRICW*))                      \
    X(GetThemeBackgroundRegion, HRESULT, (HTHEME, HDC, int, int, const RECT*, HRGN*))           \
    X(HitTestThemeBackground, HRESULT,                                                          \
      (HTHEME, HDC, int, int, DWORD, const RECT*, HRGN, POINT, WORD*))                          \
    X(DrawThemeEdge, HRESULT, (HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*))          \
    X(DrawThemeIcon, HRESULT, (HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int))            \
    X(IsThemePartDefined, BOOL, (HTHEME, int, int))                                             \
    X(IsThemeBackgroundPartiallyTransparent, BOOL, (HTHEME, int, int))                          \
    X(GetThemeColor, HRESULT, (HTHEME, int, int, int, COLORREF*))                               \
    X(GetThemeMetric, HRESULT, (HTHEME, HDC, int, int, int, int*))                              \
    X(GetThemeString, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                            \
    X(GetThemeBool, HRESULT, (HTHEME, int, int, int, BOOL*))                                    \
    X(GetThemeInt, HRESULT, (HTHEME, int, int, int, int*))                                      \
    X(GetThemeEnumValue, HRESULT, (HTHEME, int, int, int, int*))                                \
    X(GetThemePosition, HRESULT, (HTHEME, int, int, int, POINT*))                               \
    X(GetThemeFont, HRESULT, (HTHEME, HDC, int, int, int, LOGFONTW*))                           \
    X(GetThemeRect, HRESULT, (HTHEME, int, int, int, RECT*))                                    \
    X(GetThemeMargins, HRESULT, (HTHEME, HDC, int, int, int, RECT*, MARGINS*))                  \
    X(GetThemeIntList, HRESULT, (HTHEME, int, int, int, INTLIST*))                              \
    X(GetThemePropertyOrigin, HRESULT, (HTHEME, int, int, int, UxTheme::PROPERTYORIGIN*))       \
    X(SetWindowTheme, HRESULT, (HWND, LPCWSTR, LPCWSTR))                                        \
    X(GetThemeFilename, HRESULT, (HTHEME, int, int, int, LPWSTR, int))                          \
    X(GetThemeSysColor, COLORREF, (HTHEME, int))                                                \
    X(GetThemeSysColorBrush, HBRUSH, (HTHEME, int))                                             \
    X(GetThemeSysBool, BOOL, (HTHEME, int))                                                     \
    X(GetThemeSysSize, int, (HTHEME, int))                                                      \
    X(GetThemeSysFont, HRESULT, (HTHEME, int, LOGFONTW*))                                       \
    X(GetThemeSysString, HRESULT, (HTHEME, int, LPWSTR, int))                                   \
    X(GetThemeSysInt, HRESULT, (HTHEME, int, int*))                                             \
    X(IsThemeActive, BOOL, ())                                                                  \
    X(IsAppThemed, BOOL, ())                                                                    \
    X(GetWindowTheme, HTHEME, (HWND))                                                           \
    X(EnableThemeDialogTexture, HRESULT, (HWND, DWORD))                                         \
    X(IsThemeDialogTextureEnabled, BOOL, (HWND))                                                \
    X(GetThemeAppProperties, DWORD, ())                                                         \
    X(SetThemeAppProperties, void, (DWORD))                                                     \
    X(GetCurrentThemeName, HRESULT, (LPWSTR, int, LPWSTR, int, LPWSTR, int))                    \
    X(GetThemeDocumentationProperty, HRESULT, (LPCWSTR, LPCWSTR, LPWSTR, int))                  \
    X(DrawThemeParentBackground, HRESULT, (HWND, HDC, RECT*))                                   \
    X(EnableTheming, HRESULT, (BOOL))

namespace UxTheme {

using HTHEME = ::HTHEME;

// Where a theme property's value comes from, as GetThemePropertyOrigin reports it.
enum PROPERTYORIGIN { PO_STATE, PO_PART, PO_CLASS, PO_GLOBAL, PO_NOTFOUND };

// One variable per entry point, named as the library's function: null while the library is not
// loaded, and where the library lacks that function.
#define UI_UXTHEME_DECLARE_ENTRY_POINT(name, result, parameters) \
    extern result(WINAPI* name) parameters;
UI_UXTHEME_ENTRY_POINTS(UI_UXTHEME_DECLARE_ENTRY_POINT)
#undef UI_UXTHEME_DECLARE_ENTRY_POINT

// The names the entry points are bound by, in binding order.
constexpr int EntryPointCount = 47;
extern const char* const EntryPointNames[EntryPointCount];

}  // namespace UxTheme

// The lock under which the library is counted, loaded and freed.
CRITICAL_SECTION& ThemeLibraryLock();
// Counts one more user; loads and binds the library on the first. True when it is loaded.
bool InitThemeLibrary();
// Counts one user less; unloads the library and clears the entry points at the last.
void FreeThemeLibrary();
// The library is loaded, the application is themed and a theme is active.
bool UseThemes();
