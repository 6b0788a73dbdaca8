/*
 * Wraps the visual-styles functions reached through the UxTheme entry points, as one instance that
 * ThemeServices creates on first use. The instance subclasses the application window: a theme
 * change refreshes its state and raises OnThemeChange, and a window being destroyed gets its
 * procedure back. Theme handles are opened per element on first request and closed whenever themes
 * are reconsidered or the instance goes. GetElementDetails turns each element's enum value into
 * the part and state numbers that the drawing methods pass on. Those methods fall back to nothing
 * or a neutral answer when an entry point they need is missing, and those needing a theme handle
 * also do so when none is open.
 */
#include "UiThemeSrv.h"

#include <shlwapi.h>

#include <initializer_list>
#include <vector>

#include "cl_controls.h"
#include "cl_forms.h"

namespace {

// Indexed by TThemedElement, so the order must follow that enum; each name is the class whose
// theme OpenThemeData opens for that element.
const wchar_t* const ClassNames[ThemedElementCount] = {
    L"button", L"clock", L"combobox", L"edit", L"explorerbar", L"header", L"listview", L"menu",
    L"page", L"progress", L"rebar", L"scrollbar", L"spin", L"startpanel", L"status", L"tab",
    L"taskband", L"taskbar", L"toolbar", L"tooltip", L"trackbar", L"traynotify", L"treeview",
    L"window"};

constexpr DWORD STAP_ALLOW_CONTROLS_BIT = 2;
constexpr UINT WM_THEMECHANGED_MSG = 0x031A;

// The single instance made by ThemeServices and deleted by FreeThemeServices.
TThemeServices* instance = nullptr;
// Window property that holds the instance; it is the only way the static WindowProc finds it.
const char* const ServicesProperty = "UiThemeServices";

// Part and state of the value of ordinal `ordinal`, given the number of states of each part.
TThemedElementDetails Details(TThemedElement element, int ordinal,
                              std::initializer_list<int> statesPerPart) {
    // Ordinals 0 and 1 are part 0 with states 1 and 2; from ordinal 2 on, each part takes as many
    // ordinals as it has states, in order. With {5, 8, ...}, ordinals 2..6 are part 1 states 1..5
    // and ordinal 7 is part 2 state 1. An ordinal beyond the list gives part 0 state 1.
    if (ordinal < 2) return {element, 0, ordinal + 1};
    int first = 2, part = 1;
    for (int states : statesPerPart) {
        if (ordinal < first + states) return {element, part, ordinal - first + 1};
        first += states;
        ++part;
    }
    return {element, 0, 1};
}

// Version of the common-controls library, major in the high word.
DWORD CommonControlsVersion() {
    // The library is loaded only to ask its version and is released again. A missing library or
    // DllGetVersion gives 0, which fails the version test in UpdateThemes.
    HMODULE library = LoadLibraryA("comctl32.dll");
    if (!library) return 0;
    DWORD version = 0;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetVersion")));
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof(info);
    if (getVersion && SUCCEEDED(getVersion(&info)))
        version = MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
    FreeLibrary(library);
    return version;
}

}  // namespace

TThemeServices::TThemeServices(HWND window) : window_(window) {
    if (window_) {
        // The property is set before the procedure is swapped, so the first message reaching
        // WindowProc already finds the instance.
        SetPropA(window_, ServicesProperty, this);
        previousProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TThemeServices::WindowProc)));
    }
    // The library is loaded before UpdateThemes, which reads its entry points.
    themesAvailable_ = InitThemeLibrary();
    UpdateThemes();
}

TThemeServices::~TThemeServices() {
    // The window stops calling into the instance first, and theme handles are closed while their
    // library is still loaded.
    Unsubclass();
    UnloadThemeData();
    FreeThemeLibrary();
}

void TThemeServices::Unsubclass() {
    // A second call finds previousProc_ null and does nothing.
    if (!previousProc_) return;
    // A window already gone has no procedure left to give back.
    if (IsWindow(window_)) {
        SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        RemovePropA(window_, ServicesProperty);
    }
    previousProc_ = nullptr;
}

LRESULT CALLBACK TThemeServices::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<TThemeServices*>(GetPropA(window, ServicesProperty));
    // previous is read before WM_DESTROY runs Unsubclass, which clears previousProc_, so the
    // destroy message still reaches the original procedure.
    WNDPROC previous = self ? self->previousProc_ : nullptr;
    if (self) {
        try {
            if (msg == WM_DESTROY) {
                self->Unsubclass();
            } else if (msg == WM_THEMECHANGED_MSG) {
                self->UpdateThemes();
                self->DoOnThemeChange();
            }
        } catch (...) {
            // An error cannot leave through the system's call of this procedure: it is reported
            // as the message loop reports one, and the message still goes on.
            if (Application) Application->HandleException(nullptr);
        }
    }
    return previous ? CallWindowProcA(previous, window, msg, wParam, lParam)
                    : DefWindowProcA(window, msg, wParam, lParam);
}

// An entry point that the library lacks stays null: each call below checks its own first and,
// without it, does nothing (opens or draws nothing, answers false, or gives back the rectangle it
// was given) where calling it would crash.
void TThemeServices::UpdateThemes() {
    // Handles of the old theme are closed first, and GetTheme reopens them on demand. Themes are
    // used only when UseThemes() agrees and the common controls are major version 6 or later.
    if (useThemes_) UnloadThemeData();
    useThemes_ = UseThemes() && CommonControlsVersion() >= 0x60000;
    controlsEnabled_ = false;
    if (useThemes_) {
        // Themed controls also need the application's allow-controls bit.
        controlsEnabled_ = UxTheme::GetThemeAppProperties &&
                           (UxTheme::GetThemeAppProperties() & STAP_ALLOW_CONTROLS_BIT) != 0;
    }
}

void TThemeServices::UnloadThemeData() {
    // With the window already destroyed, nothing is closed.
    if (window_ && !IsWindow(window_)) return;
    for (UxTheme::HTHEME& theme : themes_) {
        if (theme && UxTheme::CloseThemeData) UxTheme::CloseThemeData(theme);
        theme = nullptr;
    }
}

void TThemeServices::DoOnThemeChange() {
    if (OnThemeChange) OnThemeChange(this);
}

UxTheme::HTHEME TThemeServices::GetTheme(TThemedElement element) {
    // Opened once per element and cached; a failed open stays null and is tried again on the next
    // request. With themes off, the cache stays empty and null is returned.
    if (useThemes_ && !themes_[element] && UxTheme::OpenThemeData)
        themes_[element] = UxTheme::OpenThemeData(window_, ClassNames[element]);
    return themes_[element];
}

// Each list gives the number of states of the element's parts 1, 2, ... in order, so it must match
// the enum's layout. For buttons, ordinals 2..6 are part 1 and ordinals 7..14 are part 2.
TThemedElementDetails TThemeServices::GetElementDetails(TThemedButton value) {
    return Details(teButton, value, {5, 8, 12, 2, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedComboBox value) {
    return Details(teComboBox, value, {4});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedEdit value) {
    return Details(teEdit, value, {7, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedExplorerBar value) {
    return Details(teExplorerBar, value, {3, 3, 6, 3, 1, 3, 3, 1, 1, 3, 3, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedProgress value) {
    return Details(teProgress, value, {1, 1, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedScrollBar value) {
    return Details(teScrollBar, value, {16, 4, 4, 4, 4, 4, 4, 4, 4, 2});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedToolBar value) {
    return Details(teToolBar, value, {6, 6, 6, 6, 6, 6});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedSpin value) {
    return Details(teSpin, value, {4, 4, 4, 4});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedStatus value) {
    return Details(teStatus, value, {1, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedClock value) {
    return Details(teClock, value, {1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedHeader value) {
    return Details(teHeader, value, {3, 3, 3, 2});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedListview value) {
    return Details(teListView, value, {5, 1, 1, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedMenu value) {
    return Details(teMenu, value, {3, 1, 1, 1, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedPage value) {
    return Details(tePage, value, {4, 4, 4, 4});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedRebar value) {
    return Details(teRebar, value, {1, 1, 6, 4, 4});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedStartPanel value) {
    return Details(teStartPanel, value, {1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTab value) {
    return Details(teTab, value, {5, 5, 5, 5, 5, 5, 5, 5, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTaskBand value) {
    return Details(teTaskBand, value, {1, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTaskBar value) {
    return Details(teTaskBar, value, {1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedToolTip value) {
    return Details(teToolTip, value, {2, 2, 2, 2, 3});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTrackBar value) {
    return Details(teTrackBar, value, {1, 1, 5, 5, 5, 5, 5, 5, 1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTrayNotify value) {
    return Details(teTrayNotify, value, {1, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedTreeview value) {
    return Details(teTreeview, value, {5, 2, 1});
}
TThemedElementDetails TThemeServices::GetElementDetails(TThemedWindow value) {
    return Details(teWindow, value, {3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                        4, 4, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1});
}

void TThemeServices::DrawElement(HDC dc, const TThemedElementDetails& details, const TRect& rect,
                                 const TRect* clip) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    if (!UxTheme::DrawThemeBackground || !theme) return;
    const RECT r = ToRECT(rect);
    // c is passed only when a clip rectangle was given; a null clip clips nothing.
    RECT c = clip ? ToRECT(*clip) : RECT{};
    UxTheme::DrawThemeBackground(theme, dc, details.Part, details.State, &r, clip ? &c : nullptr);
}

void TThemeServices::DrawText(HDC dc, const TThemedElementDetails& details,
                              const AnsiString& text, const TRect& rect, DWORD flags,
                              DWORD flags2) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    if (!UxTheme::DrawThemeText || !theme) return;
    // The first call measures the UTF-16 length in the ANSI code page. The buffer holds one more
    // element, left zero, and the exact length is passed along.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), nullptr, 0);
    std::vector<wchar_t> wide(length + 1);
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), wide.data(), length);
    const RECT r = ToRECT(rect);
    UxTheme::DrawThemeText(theme, dc, details.Part, details.State, wide.data(), length, flags,
                           flags2, &r);
}

TRect TThemeServices::ContentRect(HDC dc, const TThemedElementDetails& details,
                                  const TRect& bounding) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    const RECT r = ToRECT(bounding);
    // Without a theme the library gives no content rectangle: the bounding one stands.
    RECT result = r;
    if (UxTheme::GetThemeBackgroundContentRect && theme)
        UxTheme::GetThemeBackgroundContentRect(theme, dc, details.Part, details.State, &r,
                                               &result);
    return ToTRect(result);
}

void TThemeServices::DrawEdge(HDC dc, const TThemedElementDetails& details, const TRect& rect,
                              UINT edge, UINT flags, TRect* contentRect) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    if (!UxTheme::DrawThemeEdge || !theme) return;
    const RECT r = ToRECT(rect);
    // content starts as the given rectangle and is filled in only when the caller asks for it.
    RECT content = r;
    UxTheme::DrawThemeEdge(theme, dc, details.Part, details.State, &r, edge, flags,
                           contentRect ? &content : nullptr);
    if (contentRect) *contentRect = ToTRect(content);
}

void TThemeServices::DrawIcon(HDC dc, const TThemedElementDetails& details, const TRect& rect,
                              HANDLE imageList, int index) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    if (!UxTheme::DrawThemeIcon || !theme) return;
    const RECT r = ToRECT(rect);
    UxTheme::DrawThemeIcon(theme, dc, details.Part, details.State, &r,
                           static_cast<HIMAGELIST>(imageList), index);
}

bool TThemeServices::HasTransparentParts(const TThemedElementDetails& details) {
    UxTheme::HTHEME theme = GetTheme(details.Element);
    return UxTheme::IsThemeBackgroundPartiallyTransparent && theme &&
           UxTheme::IsThemeBackgroundPartiallyTransparent(theme, details.Part, details.State) != 0;
}

bool TThemeServices::DrawParentBackground(HWND window, HDC dc,
                                          const TThemedElementDetails* details,
                                          bool onlyIfTransparent, const TRect* bounds) {
    // With onlyIfTransparent and details, an opaque element needs no parent background, so false
    // is returned at once.
    if (onlyIfTransparent && details && !HasTransparentParts(*details)) return false;
    if (!UxTheme::DrawThemeParentBackground) return false;
    RECT r = bounds ? ToRECT(*bounds) : RECT{};
    return SUCCEEDED(UxTheme::DrawThemeParentBackground(window, dc, bounds ? &r : nullptr));
}

TColor TThemeServices::ColorToRGB(TColor color, const TThemedElementDetails* details) {
    // Non-negative values are plain RGB and are returned unchanged, as is any colour given without
    // details. A negative value is a system colour whose index is the value with the top bit
    // cleared; for example, 0x80000005 asks for index 5.
    if (static_cast<int32_t>(color) >= 0 || !details) return color;
    // Without the library there is no theme colour to ask: the system colour stands in.
    if (!UxTheme::GetThemeSysColor) return ::ColorToRGB(color);
    return UxTheme::GetThemeSysColor(GetTheme(details->Element), color & 0x7FFFFFFF);
}

// Draws the themed edit frame over the non-client border of a control with a client edge. The
// frame is a 2-pixel band at the window's outer edge, in window coordinates starting at 0, 0.
void TThemeServices::PaintBorder(TWinControl* control, bool eraseCorner) {
    HWND window = control->Handle();
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_CLIENTEDGE)) return;
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    TRect r(0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top);
    WindowDC dc(window);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // With both scroll bars, and when asked, the square where they meet is filled with the button
    // face colour.
    if (eraseCorner && (style & WS_HSCROLL) && (style & WS_VSCROLL)) {
        TRect inner(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
        RECT cell = {inner.Right - GetSystemMetrics(SM_CXVSCROLL),
                     inner.Bottom - GetSystemMetrics(SM_CYHSCROLL), inner.Right, inner.Bottom};
        FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
    }
    // Everything inside the 2-pixel band is clipped away, so the element paints only the border.
    ExcludeClipRect(dc, r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
    DrawElement(dc, GetElementDetails(teEditTextNormal), r);
}

namespace {

// At the program's exit the services go: the application window gets its procedure back.
struct TReleaseAtExit {
    // Runs when static objects are destroyed at exit.
    ~TReleaseAtExit() { FreeThemeServices(); }
};

}  // namespace

TThemeServices* ThemeServices() {
    if (!instance) {
        // Without an application there is no window, and the instance subclasses nothing.
        instance = new TThemeServices(Application ? Application->Handle() : nullptr);
        // Made after the library's own release (the constructor loads it), so undone before it.
        static const TReleaseAtExit release;
    }
    return instance;
}

void FreeThemeServices() {
    // Deleting restores the window procedure and closes the handles. The pointer is cleared so
    // that a later ThemeServices() makes a new instance, and a second call deletes null, which
    // does nothing.
    delete instance;
    instance = nullptr;
}
