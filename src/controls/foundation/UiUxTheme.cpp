#include "UiUxTheme.h"

namespace UxTheme {

#define UI_UXTHEME_DEFINE_ENTRY_POINT(name, result, parameters) \
    result(WINAPI* name) parameters = nullptr;
UI_UXTHEME_ENTRY_POINTS(UI_UXTHEME_DEFINE_ENTRY_POINT)
#undef UI_UXTHEME_DEFINE_ENTRY_POINT

#define UI_UXTHEME_ENTRY_POINT_NAME(name, result, parameters) #name,
const char* const EntryPointNames[EntryPointCount] = {
    UI_UXTHEME_ENTRY_POINTS(UI_UXTHEME_ENTRY_POINT_NAME)};
#undef UI_UXTHEME_ENTRY_POINT_NAME

namespace {

// Binds every entry point of `library` by its name, in order; no library clears them all.
void BindEntryPoints(HMODULE library) {
#define UI_UXTHEME_BIND_ENTRY_POINT(name, result, parameters)                            \
    name = library ? reinterpret_cast<decltype(name)>(                                   \
                         reinterpret_cast<void*>(GetProcAddress(library, #name)))        \
                   : nullptr;
    UI_UXTHEME_ENTRY_POINTS(UI_UXTHEME_BIND_ENTRY_POINT)
#undef UI_UXTHEME_BIND_ENTRY_POINT
}

}  // namespace

}  // namespace UxTheme

namespace {

HMODULE themeLibrary = nullptr;
int referenceCount = 0;

// Initialised where it stays: a critical section must not be copied once it is made.
struct TLibraryLock {
    TLibraryLock() { InitializeCriticalSection(&section); }
    CRITICAL_SECTION section;
};

struct Locked {
    Locked() { EnterCriticalSection(&ThemeLibraryLock()); }
    ~Locked() { LeaveCriticalSection(&ThemeLibraryLock()); }
};

// At the program's exit the library goes, whatever references are left.
struct TReleaseAtExit {
    ~TReleaseAtExit() {
        while (referenceCount > 0) FreeThemeLibrary();
    }
};

}  // namespace

// The lock lives for the whole process, so that it exists before and after every user.
CRITICAL_SECTION& ThemeLibraryLock() {
    static TLibraryLock lock;
    return lock.section;
}

bool InitThemeLibrary() {
    // Made at the first use, so it is undone after everything made later (the services).
    static const TReleaseAtExit release;
    Locked locked;
    ++referenceCount;
    if (!themeLibrary) {
        themeLibrary = LoadLibraryA("uxtheme.dll");
        if (themeLibrary) UxTheme::BindEntryPoints(themeLibrary);
    }
    return themeLibrary != nullptr;
}

void FreeThemeLibrary() {
    Locked locked;
    if (referenceCount > 0) --referenceCount;
    if (!themeLibrary || referenceCount > 0) return;
    FreeLibrary(themeLibrary);
    themeLibrary = nullptr;
    UxTheme::BindEntryPoints(nullptr);
}

bool UseThemes() {
    return themeLibrary && UxTheme::IsAppThemed && UxTheme::IsThemeActive &&
           UxTheme::IsAppThemed() && UxTheme::IsThemeActive();
}
