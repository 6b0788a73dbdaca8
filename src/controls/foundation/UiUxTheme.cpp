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

struct Locked {
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    CRITICAL_SECTION& lock_;
};

// Counts one user less under `lock`; the last one unloads the library.
void Release(CRITICAL_SECTION& lock) {
    Locked locked(lock);
    if (referenceCount > 0) --referenceCount;
    if (!themeLibrary || referenceCount > 0) return;
    FreeLibrary(themeLibrary);
    themeLibrary = nullptr;
    UxTheme::BindEntryPoints(nullptr);
}

// The unit's lifetime. Made at the first use, before any user can take a reference, so it is
// undone after everything made later (the services and their release); at the program's exit the
// library goes, whatever references are left, and then the lock those releases take.
struct TBinding {
    TBinding() { InitializeCriticalSection(&lock); }
    ~TBinding() {
        while (referenceCount > 0) Release(lock);
        DeleteCriticalSection(&lock);
    }
    // Initialised where it stays: a critical section must not be copied once it is made.
    CRITICAL_SECTION lock;
};

TBinding& Binding() {
    static TBinding binding;
    return binding;
}

}  // namespace

CRITICAL_SECTION& ThemeLibraryLock() {
    return Binding().lock;
}

bool InitThemeLibrary() {
    Locked locked(ThemeLibraryLock());
    ++referenceCount;
    if (!themeLibrary) {
        themeLibrary = LoadLibraryA("uxtheme.dll");
        if (themeLibrary) UxTheme::BindEntryPoints(themeLibrary);
    }
    return themeLibrary != nullptr;
}

void FreeThemeLibrary() {
    Release(ThemeLibraryLock());
}

bool UseThemes() {
    // A library that lacks either entry point (it stays null) has no theme in use.
    return themeLibrary && UxTheme::IsAppThemed && UxTheme::IsThemeActive &&
           UxTheme::IsAppThemed() && UxTheme::IsThemeActive();
}
