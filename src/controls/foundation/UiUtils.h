// Small helpers the controls share: rectangles, strings, identifiers and component names,
// fonts, image lists, Windows versions, monitors and the centring of pop-up windows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "UiCommon.h"
#include "cl_graphics.h"

class TComponent;
class TControl;
class TCustomForm;
class TChangeLink;
class TCustomImageList;
class TMonitor;

// The rectangle of that size centred in `rect` (Min and Max are the class library's).
TRect CenterRect(const TRect& rect, int width, int height);
// The centre point of `r`, rounded towards its top left.
inline TPoint CentreOf(const TRect& r) {
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Exchanges two integers, or two 16-bit unsigned values.
inline void Swap(int& a, int& b) {
    const int t = a;
    a = b;
    b = t;
}
inline void Swap(uint16_t& a, uint16_t& b) {
    const uint16_t t = a;
    a = b;
    b = t;
}

// The last character; '\0' for an empty string.
char LastChar(const AnsiString& s);
// The length of the character at byte `pos` (0-based): 2 for a double-byte lead byte, else 1.
int CharLengthAt(const AnsiString& s, int pos);
// Where (0-based) the character that ends at byte `end` of `s` starts: one byte back, or two for
// a double-byte character; 0 for an `end` of 0.
int PrevCharStart(const AnsiString& s, int end);
// `s` without its last character, a double-byte character removed whole.
AnsiString WithoutLastChar(const AnsiString& s);
int CountChar(char c, const AnsiString& s);
// Sign characters of a typed number.
inline bool IsSign(char c) { return c == '+' || c == '-'; }
inline bool HasSign(const AnsiString& text) { return text.Pos("+") > 0 || text.Pos("-") > 0; }
// From `start`, as many characters as the position of the n-th `c` counted from there (from
// position 1: up to and including it; n = 0 takes the first position scanned); s itself when
// shorter than start or when there are fewer than n.
AnsiString CopyEx(const AnsiString& s, int start, char c, int n);
// Deletes the first `c`; true when there was one.
bool RemoveChar(AnsiString& s, char c);
// Without accelerator marks: "&&" becomes "&", a trailing "&" stays.
AnsiString RemovePrefixChars(const AnsiString& s);
AnsiString ExpandEnvironmentVariables(const AnsiString& s);
AnsiString CreateValidIdent(const AnsiString& s, const AnsiString& fallback);
AnsiString GetNewComponentName(TComponent* owner, const AnsiString& base, bool tryBaseFirst);

// A new font handle (the caller deletes it) for `font` turned by `angle` degrees.
HFONT RotateFont(TFont* font, int angle);
bool IsTrueTypeFont(TFont* font);
int GetMinFontHeight(TFont* font);
int GetAvgCharWidth(TFont* font);
// The system's wheel setting asks for a screen per notch: its own page setting, or 65535 lines.
bool WheelScrollsPages();

// Adds a glyph (and, for a strip with `withDisabled`, its disabled image); the indexes stay
// -1 when nothing was added.
void AddImageToImageList(TCustomImageList* images, TBitmap* glyph, bool withDisabled,
                         int& imageIndex, int& disabledIndex);
// Moves `link` from the image list in `slot` to `value`, which will tell `control` when it is
// freed; false when `value` is already in the slot.
bool RelinkImageList(TComponent* control, TCustomImageList*& slot, TCustomImageList* value,
                     TChangeLink* link);
// Tells a form designer that the control changed; nothing at run time.
void UpdateObjectInspector(TControl* control);

bool RunningUnder(TUiWindowsVersion version);

TRect GetActiveWorkArea(HWND window);
int GetActiveWorkAreaWidth(HWND window);
int GetActiveWorkAreaHeight(HWND window);
TRect GetMonitorWorkArea(HMONITOR monitor);
TRect GetMonitorBoundsRect(HMONITOR monitor);
TMonitor* GetMonitorContainingPoint(TPoint point);
// The desktop less the taskbar.
TRect GetDesktopClientRect();

void CenterToWindow(TControl* control, HWND window, int& left, int& top);
void CenterToForm(TControl* control, TCustomForm* form, int& left, int& top);
void CenterToMDIChild(TControl* control, TCustomForm* child, int& left, int& top);
