/*
 * Free helpers shared by the controls. They cover byte-level string edits that respect double-byte
 * characters, identifier and component-name building, font and text-metric queries, image-list
 * glue, platform checks, and monitor and work-area geometry. AnsiString indices are 1-based here,
 * while CharLengthAt and PrevCharStart take 0-based byte offsets. The centring functions compute a
 * left and top through CenterIn and hand them back through reference parameters; they never move
 * the control themselves.
 */
#include "UiUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "cl_controls.h"
#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_sys.h"

namespace {

// The cast to unsigned char keeps bytes above 127 from reaching isalpha and isalnum as negative
// values.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsValidIdent(const AnsiString& s) {
    // The first character must be a letter or an underscore. The rest may also be digits, and an
    // empty string is never valid.
    if (s.IsEmpty() || !IsIdentStart(s[1])) return false;
    for (int i = 2; i <= s.Length(); ++i)
        if (!IsIdentChar(s[i])) return false;
    return true;
}

// Places a box of the control's size centred on `reference`, kept inside `limit`.
void CenterIn(TControl* control, const TRect& reference, const TRect& limit, int& left, int& top) {
    // The lower bound is 0, not limit.Left, and the right and bottom limits are applied last. A
    // control larger than limit can therefore end up with a negative position.
    left = reference.Left + (reference.Width() - control->Width()) / 2;
    if (left < 0) left = 0;
    if (left + control->Width() > limit.Right) left = limit.Right - control->Width();
    top = reference.Top + (reference.Height() - control->Height()) / 2;
    if (top < 0) top = 0;
    if (top + control->Height() > limit.Bottom) top = limit.Bottom - control->Height();
}

}  // namespace

TRect CenterRect(const TRect& rect, int width, int height) {
    // The box is centred by the midpoint of the rectangle. For example, a rect of 0..10 and a
    // width of 4 give left = 3, right = 7.
    const int left = (rect.Left + rect.Right - width) / 2;
    const int top = (rect.Top + rect.Bottom - height) / 2;
    return TRect(left, top, left + width, top + height);
}

// An empty string yields '\0' rather than indexing position 0.
char LastChar(const AnsiString& s) { return s.IsEmpty() ? '\0' : s[s.Length()]; }

int CharLengthAt(const AnsiString& s, int pos) {
    // pos is a 0-based offset, so s[pos + 1] is the byte at that offset. A lead byte in the last
    // position still counts as 1, so a walk never runs past the end.
    return pos < s.Length() && IsDBCSLeadByte(static_cast<BYTE>(s[pos + 1])) ? 2 : 1;
}

// Walked from the beginning: in a double-byte code page a trail byte may look like a lead byte,
// so the byte before a character's last one tells nothing.
int PrevCharStart(const AnsiString& s, int end) {
    // The result is the 0-based start of the last character that begins before end. For example,
    // "abc" with end 3 returns 2, and end 0 returns 0.
    int start = 0;
    for (int next = 0; next < end; next += CharLengthAt(s, next)) start = next;
    return start;
}

AnsiString WithoutLastChar(const AnsiString& s) {
    // Keeping PrevCharStart bytes drops the whole final character: "abc" keeps 2 bytes and becomes
    // "ab", and a trailing double-byte character loses both of its bytes.
    return s.IsEmpty() ? s : s.SubString(1, PrevCharStart(s, s.Length()));
}

int CountChar(char c, const AnsiString& s) {
    int count = 0;
    for (int i = 1; i <= s.Length(); ++i) count += s[i] == c;
    return count;
}

AnsiString CopyEx(const AnsiString& s, int start, char c, int n) {
    // The search runs to the nth occurrence of c, counted from start. With start 1,
    // CopyEx("a,b,c", 1, ',', 2) returns "a,b,", and with fewer than n matches the whole string
    // comes back. A start past the end also returns s unchanged.
    if (s.Length() < start) return s;
    int count = 0;
    for (int p = std::max(start, 1); p <= s.Length(); ++p) {
        if (s[p] == c) ++count;
        if (n == 0 || count == n) return s.SubString(start, p);
    }
    return s;
}

bool RemoveChar(AnsiString& s, char c) {
    // Only the first occurrence is removed. The result is false, with s untouched, when c is
    // absent.
    const int at = s.Pos(AnsiString(c));
    if (at == 0) return false;
    s = s.SubString(1, at - 1) + s.SubString(at + 1, s.Length());
    return true;
}

AnsiString RemovePrefixChars(const AnsiString& s) {
    AnsiString result;
    const int n = s.Length();
    // An ampersand is dropped unless another follows, which halves "&&". For example, "&File"
    // gives "File" and "A&&B" gives "A&B". The last character is always kept, so a trailing "&"
    // stays.
    for (int i = 1; i < n; ++i)
        if (s[i] != '&' || s[i + 1] == '&') result += s[i];
    if (n > 0) result += s[n];
    return result;
}

AnsiString ExpandEnvironmentVariables(const AnsiString& s) {
    // The first call returns the size needed, terminator included. If either call fails, the input
    // comes back unexpanded.
    const DWORD size = ExpandEnvironmentStringsA(s.c_str(), nullptr, 0);
    if (size == 0) return s;
    std::vector<char> buffer(size + 1);
    if (ExpandEnvironmentStringsA(s.c_str(), buffer.data(), size + 1) == 0) return s;
    return AnsiString(buffer.data());
}

// What is left always starts like an identifier: digits after a dropped first character go
// too ("12ab" gives "ab").
AnsiString CreateValidIdent(const AnsiString& s, const AnsiString& fallback) {
    if (IsValidIdent(s)) return s;
    // A string with nothing usable, such as "" or "123", yields fallback.
    if (s.IsEmpty()) return fallback;
    AnsiString result;
    if (IsIdentStart(s[1])) result += s[1];
    for (int i = 2; i <= s.Length(); ++i)
        if (IsIdentChar(s[i])) result += s[i];
    if (!result.IsEmpty() && !IsIdentStart(result[1])) {
        int first = 1;
        while (first <= result.Length() && !IsIdentStart(result[first])) ++first;
        result = result.SubString(first, result.Length());
    }
    return result.IsEmpty() ? fallback : result;
}

AnsiString GetNewComponentName(TComponent* owner, const AnsiString& base, bool tryBaseFirst) {
    // Names are compared without regard to case among the owner's components only. With "Button"
    // and "Button1" taken, the result is "Button2"; with tryBaseFirst false, numbering starts at 1
    // even if base is free.
    auto taken = [owner](const AnsiString& name) {
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (SameText(owner->Components(i)->Name(), name)) return true;
        return false;
    };
    if (tryBaseFirst && !taken(base)) return base;
    for (int n = 1;; ++n)
        if (!taken(base + IntToStr(n))) return base + IntToStr(n);
}

HFONT RotateFont(TFont* font, int angle) {
    LOGFONTA lf = {};
    lf.lfHeight = font->Height();
    // Escapement is in tenths of a degree, so an angle of 90 becomes 900. The caller owns the
    // returned font handle.
    lf.lfEscapement = angle * 10;
    const TFontStyles& style = font->Style();
    lf.lfWeight = style.count(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = style.count(fsItalic) != 0;
    lf.lfUnderline = style.count(fsUnderline) != 0;
    lf.lfStrikeOut = style.count(fsStrikeOut) != 0;
    lf.lfCharSet = font->Charset();
    lf.lfPitchAndFamily = font->Pitch() == fpVariable ? VARIABLE_PITCH
                          : font->Pitch() == fpFixed  ? FIXED_PITCH
                                                      : DEFAULT_PITCH;
    // lstrcpynA cuts a longer face name to LF_FACESIZE bytes, terminator included.
    lstrcpynA(lf.lfFaceName, font->Name().c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

namespace {

TEXTMETRICA ScreenMetrics(TFont* font) {
    ScreenDC dc;
    SelectedObject selected(dc, font->Handle());
    // The metrics start zeroed, so a failed GetTextMetricsA reads as height 0 and not TrueType.
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    return metrics;
}

}  // namespace

bool IsTrueTypeFont(TFont* font) {
    return (ScreenMetrics(font).tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// Two pixels are added to the selected font's full character height.
int GetMinFontHeight(TFont* font) { return ScreenMetrics(font).tmHeight + 2; }

bool WheelScrollsPages() {
    return Mouse->IsWheelPageScroll() || Mouse->WheelScrollLines() == 65535;
}

int GetAvgCharWidth(TFont* font) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ScreenDC dc;
    SelectedObject selected(dc, font->Handle());
    SIZE size = {};
    // The width is averaged over all 52 letters. An extent of 338 gives 6.5, which rounds to 6.
    GetTextExtentPoint32A(dc, alphabet, 52, &size);
    return static_cast<int>(std::nearbyint(size.cx / 52.0));  // a half goes to the even width
}

bool RelinkImageList(TComponent* control, TCustomImageList*& slot, TCustomImageList* value,
                     TChangeLink* link) {
    // The return value is true only when the slot changes. The change link moves from the old list
    // to the new one, and the free notification lets the control learn when the list is destroyed.
    if (value == slot) return false;
    if (slot) slot->UnRegisterChanges(link);
    slot = value;
    if (slot) {
        slot->RegisterChanges(link);
        slot->FreeNotification(control);
    }
    return true;
}

void AddImageToImageList(TCustomImageList* images, TBitmap* glyph, bool withDisabled,
                         int& imageIndex, int& disabledIndex) {
    // Both indices read -1 when nothing is added.
    imageIndex = disabledIndex = -1;
    // An empty bitmap adds nothing, so it is treated as missing: counting back from the list's
    // end would name an image added before.
    if (!images || !glyph || glyph->Empty()) return;
    // The mask colour is the pixel at (0, 15). A glyph lower than 16 rows has no pixel there: read
    // outside, the colour would be an invalid one and nothing would be masked, so its last row's
    // pixel stands in.
    auto maskColor = [](TBitmap* bitmap) {
        return bitmap->Canvas()->Pixels(0, std::min(15, bitmap->Height() - 1));
    };
    if (glyph->Width() == glyph->Height()) {
        images->AddMasked(glyph, maskColor(glyph));
        imageIndex = images->Count() - 1;
    } else if (withDisabled) {
        images->AddMasked(glyph, maskColor(glyph));
        imageIndex = images->Count() - 2;
        disabledIndex = images->Count() - 1;
    } else {
        // Otherwise only the top-left part of one list image's size is copied and added, and the
        // rest of the glyph is ignored.
        TBitmap part;
        part.SetSize(images->Width(), images->Height());
        part.Canvas()->CopyRect(TRect(0, 0, images->Width(), images->Height()), glyph->Canvas(),
                                TRect(0, 0, images->Width(), images->Height()));
        images->AddMasked(&part, maskColor(&part));
        imageIndex = images->Count() - 1;
    }
}

void UpdateObjectInspector(TControl*) {
    // The product has no form designer: controls are never in design mode here.
}

bool RunningUnder(TUiWindowsVersion version) {
    const bool nt = Win32Platform == VER_PLATFORM_WIN32_NT;
    const int major = Win32MajorVersion, minor = Win32MinorVersion;
    switch (version) {
    // The platform ID and the major and minor version together pick the match, for example NT 5.1
    // for WinXP. A value with no case returns false.
    case Win95: return !nt && major <= 4 && minor == 0;
    case WinNT: return nt && major <= 4;
    case Win98: return !nt && major <= 4 && minor == 10;
    case WinMe: return !nt && major <= 4 && minor == 90;
    case Win2000: return nt && major == 5 && minor == 0;
    case WinXP: return nt && major == 5 && minor == 1;
    case WinServer2003: return nt && major == 5 && minor == 2;
    }
    return false;
}

TRect GetActiveWorkArea(HWND window) {
    // Using the nearest monitor means a window that is off every screen still gets a work area.
    return GetMonitorWorkArea(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int GetActiveWorkAreaWidth(HWND window) { return GetActiveWorkArea(window).Width(); }
int GetActiveWorkAreaHeight(HWND window) { return GetActiveWorkArea(window).Height(); }

TRect GetMonitorWorkArea(HMONITOR monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    // The result of GetMonitorInfoA is not checked, so a failed call leaves the zeroed info and
    // gives an empty rectangle.
    GetMonitorInfoA(monitor, &info);
    return ToTRect(info.rcWork);
}

TRect GetMonitorBoundsRect(HMONITOR monitor) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    GetMonitorInfoA(monitor, &info);
    return ToTRect(info.rcMonitor);
}

TMonitor* GetMonitorContainingPoint(TPoint point) {
    // The first monitor whose bounds contain the point is returned. A point on no monitor gives
    // nullptr.
    for (int i = 0; i < Screen->MonitorCount(); ++i) {
        if (Screen->Monitors(i)->BoundsRect().Contains(point)) return Screen->Monitors(i);
    }
    return nullptr;
}

TRect GetDesktopClientRect() {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    TRect result = ToTRect(desktop);
    // Without a taskbar window, the whole desktop rectangle is returned.
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return result;
    RECT trayRect, bar;
    GetWindowRect(tray, &trayRect);
    // The taskbar's side is read from its clipped rectangle. At the top-left corner, a bar of full
    // width is at the top and any other is at the left. A bar starting at the left edge lower down
    // is at the bottom, and anything else is at the right. For example, 1024x768 with a bar at
    // 0,738..1024,768 gives Bottom = 738.
    IntersectRect(&bar, &trayRect, &desktop);
    const int w = bar.right - bar.left, h = bar.bottom - bar.top;
    if (bar.left == desktop.left && bar.top == desktop.top) {
        if (w == desktop.right - desktop.left)
            result.Top += h;
        else
            result.Left += w;
    } else if (bar.left == desktop.left) {
        result.Bottom -= h;
    } else {
        result.Right -= w;
    }
    return result;
}

// Centred on the window's place on the screen, taken as it stands for a top-level window and
// a child alike: its rectangle is not converted from client coordinates a second time.
void CenterToWindow(TControl* control, HWND window, int& left, int& top) {
    RECT r;
    GetWindowRect(window, &r);
    CenterIn(control, ToTRect(r), GetActiveWorkArea(window), left, top);
}

void CenterToForm(TControl* control, TCustomForm* form, int& left, int& top) {
    // The form's bounds are taken as screen coordinates, and the limit is the work area of the
    // monitor nearest the form.
    CenterIn(control, form->BoundsRect(), GetActiveWorkArea(form->Handle()), left, top);
}

void CenterToMDIChild(TControl* control, TCustomForm* child, int& left, int& top) {
    // An MDI child's bounds are relative to the main form's client window. They are moved to
    // screen coordinates keeping their size, and then kept inside the desktop minus the taskbar.
    TRect reference = child->BoundsRect();
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // Without a main form's client window there is nothing to convert from: the bounds stand.
    if (main && main->ClientHandle()) {
        POINT p = {reference.Left, reference.Top};
        ClientToScreen(main->ClientHandle(), &p);
        reference = TRect(p.x, p.y, p.x + reference.Width(), p.y + reference.Height());
    }
    CenterIn(control, reference, GetDesktopClientRect(), left, top);
}
