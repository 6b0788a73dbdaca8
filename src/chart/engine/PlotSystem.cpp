/*
 * Links the chart unit to the system. A static object built at program start loads gdi32 (and
 * msimg32 on NT), fills the global entry pointers from them and creates the empty region; its
 * destructor undoes all of this. The default font name and size are built once, at the first call
 * of either getter, from the message texts. On Japanese systems the system GUI font replaces them
 * while the texts keep their defaults.
 */
#include "PlotSystem.h"

#include "Plotconst.h"
#include "cl_number.h"
#include "cl_sys.h"

TPlotSetDCColor PlotSetDCBrushColor = nullptr;
TPlotSetDCColor PlotSetDCPenColor = nullptr;
TPlotAlphaBlend PlotAlphaBlend = nullptr;
HRGN PlotEmptyRegion = nullptr;

namespace {

constexpr int LangJapanese = 0x11;

template <class Function>
Function EntryOf(HMODULE module, const char* name) {
    // A missing library gives a null entry without calling GetProcAddress, so each pointer is null
    // whenever its library failed to load.
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                  : nullptr;
}

// The unit's start and end: the system's optional drawing functions and the empty region.
struct SystemUnit {
    SystemUnit() {
        if (IsWindowsNT()) {
            msimg32 = PlotLoadLibrary("msimg32.dll");
            PlotAlphaBlend = EntryOf<TPlotAlphaBlend>(msimg32, "AlphaBlend");
        }
        PlotEmptyRegion = CreateRectRgn(0, 0, 0, 0);
        gdi32 = PlotLoadLibrary("gdi32.dll");
        PlotSetDCBrushColor = EntryOf<TPlotSetDCColor>(gdi32, "SetDCBrushColor");
        PlotSetDCPenColor = EntryOf<TPlotSetDCColor>(gdi32, "SetDCPenColor");
    }
    ~SystemUnit() {
        // The pointers are cleared before the libraries are freed, so none is left pointing into
        // an unloaded library.
        PlotSetDCBrushColor = PlotSetDCPenColor = nullptr;
        PlotAlphaBlend = nullptr;
        if (gdi32) PlotFreeLibrary(gdi32);
        if (msimg32) PlotFreeLibrary(msimg32);
        DeleteObject(PlotEmptyRegion);
        PlotEmptyRegion = nullptr;
    }
    SystemUnit(const SystemUnit&) = delete;
    SystemUnit& operator=(const SystemUnit&) = delete;

    HMODULE msimg32 = nullptr;
    HMODULE gdi32 = nullptr;
} systemUnit;

// Taken from the texts at its first use rather than when the program starts: the units of a
// program start in no fixed order, and the texts must have been set first.
struct DefaultFont {
    DefaultFont() {
        const bool japanese = PRIMARYLANGID(GetSystemDefaultLangID()) == LangJapanese;
        LOGFONTA system{};
        if (japanese) GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(system), &system);
        size = StrToIntDef(Plotconst::PlotMsg_DefaultFontSize, 8);
        // The text's 8 (also its fallback for a non-number) is replaced only on a Japanese system.
        if (size == 8 && japanese) {
            HDC screen = GetDC(nullptr);
            // The font's pixel height becomes points: an lfHeight of -12 at 96 pixels per inch
            // gives -MulDiv(-12, 72, 96) = 9.
            size = -MulDiv(system.lfHeight, 72, GetDeviceCaps(screen, LOGPIXELSY));
            ReleaseDC(nullptr, screen);
        }
        name = Plotconst::PlotMsg_DefaultFontName;
        if (name == "Arial" && japanese) name = system.lfFaceName;
    }
    AnsiString name;
    int size = 8;
};

const DefaultFont& TheDefaultFont() {
    static DefaultFont font;
    return font;
}

}  // namespace

AnsiString GetDefaultFontName() { return TheDefaultFont().name; }
int GetDefaultFontSize() { return TheDefaultFont().size; }

HMODULE PlotLoadLibrary(const AnsiString& fileName) {
    const UINT oldMode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    HMODULE module = static_cast<HMODULE>(SafeLoadLibrary(fileName));
    SetErrorMode(oldMode);
    return module;
}

void PlotFreeLibrary(HMODULE module) {
    const bool windows95 = Win32Platform == 1 && Win32MinorVersion == 0;
    if (module && !windows95) FreeLibrary(module);
}
