// Theme services on the classic path that Wine takes by default: the library binds by name,
// nothing is themed, no handle opens, and the element details follow the schema's numbering.
#include <gtest/gtest.h>
#include <windows.h>
#include <uxtheme.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "UiThemeSrv.h"
#include "cl_forms.h"
#include "cl_graphics.h"

namespace {

// FreeThemeServices first, so the count starts from no services object. Two Inits take the count
// to 2. The first Free leaves it at 1 with the entry points still bound, and the second Free
// unloads the library and clears them.
TEST(ThemeLibrary, BindsAndUnbindsByCount) {
    FreeThemeServices();
    ASSERT_TRUE(InitThemeLibrary());
    EXPECT_NE(UxTheme::OpenThemeData, nullptr);
    EXPECT_NE(UxTheme::DrawThemeParentBackground, nullptr);
    ASSERT_TRUE(InitThemeLibrary());
    FreeThemeLibrary();
    EXPECT_NE(UxTheme::OpenThemeData, nullptr);
    FreeThemeLibrary();
    EXPECT_EQ(UxTheme::OpenThemeData, nullptr);
    FreeThemeLibrary();  // an extra release does not go below zero
    // With the library unloaded, UseThemes reports no theme.
    EXPECT_FALSE(UseThemes());
}

// The entry points, each a variable named as the library's function, in the order they are bound.
struct EntryPointCase {
    const char* name;
    void* (*bound)();
};
// The macro stringizes the name, so the name in a row and the variable it reads can never differ.
#define ENTRY_POINT(name) \
    { #name, [] { return reinterpret_cast<void*>(UxTheme::name); } }
// The order must match UxTheme::EntryPointNames, which is checked index by index below.
const EntryPointCase EntryPointsInOrder[] = {
    ENTRY_POINT(OpenThemeData), ENTRY_POINT(CloseThemeData), ENTRY_POINT(DrawThemeBackground),
    ENTRY_POINT(DrawThemeText), ENTRY_POINT(GetThemeBackgroundContentRect),
    ENTRY_POINT(GetThemeBackgroundExtent), ENTRY_POINT(GetThemePartSize),
    ENTRY_POINT(GetThemeTextExtent), ENTRY_POINT(GetThemeTextMetrics),
    ENTRY_POINT(GetThemeBackgroundRegion), ENTRY_POINT(HitTestThemeBackground),
    ENTRY_POINT(DrawThemeEdge), ENTRY_POINT(DrawThemeIcon), ENTRY_POINT(IsThemePartDefined),
    ENTRY_POINT(IsThemeBackgroundPartiallyTransparent), ENTRY_POINT(GetThemeColor),
    ENTRY_POINT(GetThemeMetric), ENTRY_POINT(GetThemeString), ENTRY_POINT(GetThemeBool),
    ENTRY_POINT(GetThemeInt), ENTRY_POINT(GetThemeEnumValue), ENTRY_POINT(GetThemePosition),
    ENTRY_POINT(GetThemeFont), ENTRY_POINT(GetThemeRect), ENTRY_POINT(GetThemeMargins),
    ENTRY_POINT(GetThemeIntList), ENTRY_POINT(GetThemePropertyOrigin),
    ENTRY_POINT(SetWindowTheme), ENTRY_POINT(GetThemeFilename), ENTRY_POINT(GetThemeSysColor),
    ENTRY_POINT(GetThemeSysColorBrush), ENTRY_POINT(GetThemeSysBool),
    ENTRY_POINT(GetThemeSysSize), ENTRY_POINT(GetThemeSysFont), ENTRY_POINT(GetThemeSysString),
    ENTRY_POINT(GetThemeSysInt), ENTRY_POINT(IsThemeActive), ENTRY_POINT(IsAppThemed),
    ENTRY_POINT(GetWindowTheme), ENTRY_POINT(EnableThemeDialogTexture),
    ENTRY_POINT(IsThemeDialogTextureEnabled), ENTRY_POINT(GetThemeAppProperties),
    ENTRY_POINT(SetThemeAppProperties), ENTRY_POINT(GetCurrentThemeName),
    ENTRY_POINT(GetThemeDocumentationProperty), ENTRY_POINT(DrawThemeParentBackground),
    ENTRY_POINT(EnableTheming)};
#undef ENTRY_POINT

// Loaded, each variable holds the library's function of its name (null where the library has
// none); unloaded, every one is null again.
TEST(ThemeLibrary, EachEntryPointIsAVariableNamedAsItsFunction) {
    // The counts are checked first, so that indexing EntryPointNames by position stays within the
    // table.
    ASSERT_EQ(std::size(EntryPointsInOrder), size_t(UxTheme::EntryPointCount));
    FreeThemeServices();
    ASSERT_TRUE(InitThemeLibrary());
    // GetModuleHandleA takes no reference of its own; the module is the one InitThemeLibrary
    // loaded.
    HMODULE library = GetModuleHandleA("uxtheme.dll");
    ASSERT_NE(library, nullptr);
    int i = 0;
    for (const EntryPointCase& entry : EntryPointsInOrder) {
        EXPECT_STREQ(UxTheme::EntryPointNames[i++], entry.name);
        // GetProcAddress gives null for a function the library does not export, so a null variable
        // matches exactly in that case.
        EXPECT_EQ(entry.bound(), reinterpret_cast<void*>(GetProcAddress(library, entry.name)))
            << entry.name;
    }
    // One Free is enough because this test made the only reference after FreeThemeServices.
    FreeThemeLibrary();
    for (const EntryPointCase& entry : EntryPointsInOrder)
        EXPECT_EQ(entry.bound(), nullptr) << entry.name;
}

// An entry point the library lacks is null: it is not called, and no theme is in use.
TEST(ThemeLibrary, AMissingEntryPointIsNotCalled) {
    FreeThemeServices();
    ASSERT_TRUE(InitThemeLibrary());
    // The real pointer is saved so that it can be put back after the check.
    const auto isAppThemed = UxTheme::IsAppThemed;
    UxTheme::IsAppThemed = nullptr;
    // UseThemes must see the null entry point and answer false without calling through it.
    EXPECT_FALSE(UseThemes());
    // The pointer is restored before the release, so the library is unloaded in the state it was
    // bound in.
    UxTheme::IsAppThemed = isAppThemed;
    FreeThemeLibrary();
}

// The lock is the section that was initialised: its debug record points back at it, where a
// copy's would point at the section it was copied from.
TEST(ThemeLibrary, LockIsTheSectionThatWasInitialised) {
    CRITICAL_SECTION& lock = ThemeLibraryLock();
    // Both values are ruled out before the record is followed in the next check.
    ASSERT_NE(lock.DebugInfo, nullptr);
    ASSERT_NE(lock.DebugInfo, reinterpret_cast<PRTL_CRITICAL_SECTION_DEBUG>(-1));
    EXPECT_EQ(lock.DebugInfo->CriticalSection, &lock);
}

TEST(ThemeLibrary, PropertyOriginsKeepTheLibrarysNumbers) {
    // Each origin must keep the number that uxtheme.h gives it, because these values are compared
    // with what the library returns.
    EXPECT_EQ(UxTheme::PO_STATE, ::PO_STATE);
    EXPECT_EQ(UxTheme::PO_PART, ::PO_PART);
    EXPECT_EQ(UxTheme::PO_CLASS, ::PO_CLASS);
    EXPECT_EQ(UxTheme::PO_GLOBAL, ::PO_GLOBAL);
    EXPECT_EQ(UxTheme::PO_NOTFOUND, ::PO_NOTFOUND);
}

TEST(ThemeServicesClassic, NothingIsThemedWithoutAVisualStyle) {
    TThemeServices* services = ThemeServices();
    // The library is present, so themes count as available even when none is enabled.
    EXPECT_TRUE(services->ThemesAvailable());
    // Only the classic path is checked; with themed controls in force, the results below would
    // differ.
    if (services->GetThemesEnabled()) GTEST_SKIP() << "themed controls are in force";
    // No theme handle opens for any element.
    EXPECT_EQ(services->GetTheme(teButton), nullptr);
    const TThemedElementDetails details = TThemeServices::GetElementDetails(tbPushButtonNormal);
    // With no theme, a colour comes back unchanged, with or without element details.
    EXPECT_EQ(services->ColorToRGB(clRed, &details), clRed);
    EXPECT_EQ(services->ColorToRGB(clBtnFace, nullptr), clBtnFace);
    // Nothing drawn: the content is the bounding rectangle, and no background comes through.
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    HDC dc = bitmap.Canvas()->Handle();
    const TThemedElementDetails edit = TThemeServices::GetElementDetails(teEditTextNormal);
    // The content rectangle is the bounding rectangle itself, with no margins taken off.
    EXPECT_EQ(services->ContentRect(dc, edit, TRect(1, 2, 30, 40)), TRect(1, 2, 30, 40));
    EXPECT_FALSE(services->HasTransparentParts(edit));
    // Nothing is drawn from the parent, so the call reports false.
    EXPECT_FALSE(services->DrawParentBackground(GetDesktopWindow(), dc, &edit, true));
}

// One expected mapping: the details an enumerator yields against its element, part and state.
struct DetailsCase {
    TThemedElementDetails details;
    TThemedElement element;
    int part, state;
};

// Part 0 is the root of each family, with DontCare as state 1 and Root as state 2. Real parts
// start at 1, and states count within their part: tbCheckBoxMixedDisabled is part 3, state 12.
TEST(ThemeServicesDetails, PartsAndStatesFollowTheSchema) {
    const DetailsCase cases[] = {
        {TThemeServices::GetElementDetails(tbButtonDontCare), teButton, 0, 1},
        {TThemeServices::GetElementDetails(tbButtonRoot), teButton, 0, 2},
        {TThemeServices::GetElementDetails(tbPushButtonNormal), teButton, 1, 1},
        {TThemeServices::GetElementDetails(tbPushButtonDefaulted), teButton, 1, 5},
        {TThemeServices::GetElementDetails(tbRadioButtonUncheckedNormal), teButton, 2, 1},
        {TThemeServices::GetElementDetails(tbRadioButtonCheckedDisabled), teButton, 2, 8},
        {TThemeServices::GetElementDetails(tbCheckBoxMixedDisabled), teButton, 3, 12},
        {TThemeServices::GetElementDetails(tbGroupBoxDisabled), teButton, 4, 2},
        {TThemeServices::GetElementDetails(tbUserButton), teButton, 5, 1},
        {TThemeServices::GetElementDetails(teEditTextAssist), teEdit, 1, 7},
        {TThemeServices::GetElementDetails(teEditCaret), teEdit, 2, 1},
        {TThemeServices::GetElementDetails(tsPane), teStatus, 1, 1},
        {TThemeServices::GetElementDetails(tsGripper), teStatus, 3, 1},
        {TThemeServices::GetElementDetails(tcDropDownButtonDisabled), teComboBox, 1, 4},
        {TThemeServices::GetElementDetails(tpChunkVert), teProgress, 4, 1},
        {TThemeServices::GetElementDetails(tebNormalGroupBackground), teExplorerBar, 5, 1},
        {TThemeServices::GetElementDetails(tebSpecialGroupHead), teExplorerBar, 12, 1},
        {TThemeServices::GetElementDetails(tsDownHorzDisabled), teSpin, 4, 4},
        {TThemeServices::GetElementDetails(tsArrowBtnRightPressed), teScrollBar, 1, 15},
        {TThemeServices::GetElementDetails(tsGripperVertDisabled), teScrollBar, 9, 4},
        {TThemeServices::GetElementDetails(tsSizeBoxLeftAlign), teScrollBar, 10, 2},
        {TThemeServices::GetElementDetails(ttbButtonCheckedHot), teToolBar, 1, 6},
        {TThemeServices::GetElementDetails(ttbSeparatorVertCheckedHot), teToolBar, 6, 6},
    };
    for (const DetailsCase& c : cases) {
        EXPECT_EQ(c.details.Element, c.element);
        // Element, part and state are printed so a failing row can be found.
        EXPECT_EQ(c.details.Part, c.part) << c.element << "/" << c.part << "/" << c.state;
        EXPECT_EQ(c.details.State, c.state) << c.element << "/" << c.part << "/" << c.state;
    }
}

// Every family: its number of values, and its last value in the last part the schema numbers
// (a short states-per-part list would leave it outside every group).
struct FamilyCase {
    const char* family;
    // size is the last enumerator plus one, so it equals the family's count only if the values run
    // from 0 with no gaps.
    int size, expectedSize;
    TThemedElementDetails last;
    TThemedElement element;
    int lastPart, lastState;
};

// For "button", an expected size of 30 means tbUserButton must be value 29. It must also land in
// part 5, state 1, the last part the schema numbers for buttons.
template <typename Enum>
FamilyCase Family(const char* name, Enum last, int expectedSize, TThemedElement element,
                  int lastPart, int lastState) {
    return {name, last + 1, expectedSize, TThemeServices::GetElementDetails(last), element,
            lastPart, lastState};
}

TEST(ThemeServicesDetails, EveryFamilyHasItsSizeAndEndsInItsLastPart) {
    const FamilyCase cases[] = {
        Family("button", tbUserButton, 30, teButton, 5, 1),
        Family("clock", tclTimeNormal, 3, teClock, 1, 1),
        Family("combo box", tcDropDownButtonDisabled, 6, teComboBox, 1, 4),
        Family("edit", teEditCaret, 10, teEdit, 2, 1),
        Family("explorer bar", tebSpecialGroupHead, 33, teExplorerBar, 12, 1),
        Family("header", thHeaderSortArrowSortedDown, 13, teHeader, 4, 2),
        Family("list view", tlvEmptyText, 11, teListView, 5, 1),
        Family("menu", tmSeparator, 10, teMenu, 6, 1),
        Family("page", tpgDownHorzDisabled, 18, tePage, 4, 4),
        Family("progress", tpChunkVert, 6, teProgress, 4, 1),
        Family("rebar", trChevronVertDisabled, 18, teRebar, 5, 4),
        Family("scroll bar", tsSizeBoxLeftAlign, 52, teScrollBar, 10, 2),
        Family("spin", tsDownHorzDisabled, 18, teSpin, 4, 4),
        Family("start panel", tspPreview, 17, teStartPanel, 11, 1),
        Family("status", tsGripper, 5, teStatus, 3, 1),
        Family("tab", ttabBody, 44, teTab, 10, 1),
        Family("task band", ttbdFlashButtonGroupMenu, 5, teTaskBand, 3, 1),
        Family("task bar", ttkbBackgroundBottom, 3, teTaskBar, 1, 1),
        Family("tool bar", ttbSeparatorVertCheckedHot, 38, teToolBar, 6, 6),
        Family("tool tip", tttClosePressed, 13, teToolTip, 5, 3),
        Family("track bar", ttrbTicsVert, 36, teTrackBar, 10, 1),
        Family("tray notify", ttnAnimBackground, 4, teTrayNotify, 2, 1),
        Family("tree view", ttvBranch, 10, teTreeview, 3, 1),
        Family("window", twSmallFrameBottomSizingTemplate, 117, teWindow, 37, 1),
    };
    // A wrong count of states for any part shifts the later values, so the last value would miss
    // its part or the size would be off.
    for (const FamilyCase& c : cases) {
        EXPECT_EQ(c.size, c.expectedSize) << c.family;
        EXPECT_EQ(c.last.Element, c.element) << c.family;
        EXPECT_EQ(c.last.Part, c.lastPart) << c.family;
        EXPECT_EQ(c.last.State, c.lastState) << c.family;
    }
}

// These cases test parts in the middle of each family: window parts run to 29 and beyond, and part
// 0 again holds DontCare and Root.
TEST(ThemeServicesDetails, ElementsOfTheFurtherFamiliesMapToTheirPartAndState) {
    const DetailsCase cases[] = {
        {TThemeServices::GetElementDetails(twWindowDontCare), teWindow, 0, 1},
        {TThemeServices::GetElementDetails(twWindowRoot), teWindow, 0, 2},
        {TThemeServices::GetElementDetails(twCaptionDisabled), teWindow, 1, 3},
        {TThemeServices::GetElementDetails(twFrameBottomInactive), teWindow, 9, 2},
        {TThemeServices::GetElementDetails(twSysButtonNormal), teWindow, 13, 1},
        {TThemeServices::GetElementDetails(twSmallCloseButtonNormal), teWindow, 19, 1},
        {TThemeServices::GetElementDetails(twSmallCloseButtonPushed), teWindow, 19, 3},
        {TThemeServices::GetElementDetails(twSmallCloseButtonDisabled), teWindow, 19, 4},
        {TThemeServices::GetElementDetails(twMDIHelpButtonInactive), teWindow, 24, 5},
        {TThemeServices::GetElementDetails(twVertThumbDisabled), teWindow, 28, 4},
        {TThemeServices::GetElementDetails(twDialog), teWindow, 29, 1},
        {TThemeServices::GetElementDetails(trRebarRoot), teRebar, 0, 2},
        {TThemeServices::GetElementDetails(trGripperVert), teRebar, 2, 1},
        {TThemeServices::GetElementDetails(trBandHotChecked), teRebar, 3, 6},
        {TThemeServices::GetElementDetails(trChevronNormal), teRebar, 4, 1},
        {TThemeServices::GetElementDetails(trChevronPressed), teRebar, 4, 3},
        {TThemeServices::GetElementDetails(trChevronVertHot), teRebar, 5, 2},
        {TThemeServices::GetElementDetails(thHeaderItemPressed), teHeader, 1, 3},
        {TThemeServices::GetElementDetails(thHeaderItemRightNormal), teHeader, 3, 1},
        {TThemeServices::GetElementDetails(tlvListItemSelectedNotFocus), teListView, 1, 5},
        {TThemeServices::GetElementDetails(tmMenuItemDemoted), teMenu, 1, 3},
        {TThemeServices::GetElementDetails(tmMenuDropDown), teMenu, 2, 1},
        {TThemeServices::GetElementDetails(tpgUpHorzHot), tePage, 3, 2},
        {TThemeServices::GetElementDetails(tspLogOffButtonsPressed), teStartPanel, 9, 3},
        {TThemeServices::GetElementDetails(ttabTopTabItemFocused), teTab, 5, 5},
        {TThemeServices::GetElementDetails(ttabPane), teTab, 9, 1},
        {TThemeServices::GetElementDetails(tttStandardTitleLink), teToolTip, 2, 2},
        {TThemeServices::GetElementDetails(tttCloseHot), teToolTip, 5, 2},
        {TThemeServices::GetElementDetails(ttrbThumbNormal), teTrackBar, 3, 1},
        {TThemeServices::GetElementDetails(ttrbThumbVertFocused), teTrackBar, 6, 4},
        {TThemeServices::GetElementDetails(ttvGlyphOpened), teTreeview, 2, 2},
        {TThemeServices::GetElementDetails(ttnBackground), teTrayNotify, 1, 1},
        {TThemeServices::GetElementDetails(ttbdGroupCount), teTaskBand, 1, 1},
    };
    for (const DetailsCase& c : cases) {
        EXPECT_EQ(c.details.Element, c.element);
        EXPECT_EQ(c.details.Part, c.part) << c.element << "/" << c.part << "/" << c.state;
        EXPECT_EQ(c.details.State, c.state) << c.element << "/" << c.part << "/" << c.state;
    }
}

}  // namespace

namespace {

TEST(ThemeServicesWindow, ThemeChangesReachTheHandlerUntilTheWindowGoes) {
    // A plain STATIC window is enough; the services attach to whatever window they are given.
    HWND window = CreateWindowA("STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Built on this window, the services take its messages; the sends below reach them through the
    // window.
    TThemeServices* services = new TThemeServices(window);
    int changes = 0;
    TObject* sender = nullptr;
    services->OnThemeChange = [&](TObject* s) {
        ++changes;
        sender = s;
    };
    // These tests count message 0x031A as a theme change; a synchronous send means the handler has
    // run by the next line.
    SendMessageA(window, 0x031A, 0, 0);
    EXPECT_EQ(changes, 1);
    // The handler receives the services object as its sender.
    EXPECT_EQ(sender, services);
    DestroyWindow(window);
    // After the window is gone, both calls must still return without touching it.
    services->UpdateThemes();
    services->UnloadThemeData();  // a destroyed window leaves the handles alone
    // The services are deleted after the window they were attached to has been destroyed.
    delete services;
}

// The program's own exit releases the services object (the application window gets its window
// procedure back) and the visual-style library, then frees the library's lock. A child run of
// this test program makes the services and checks all three in an exit handler registered before
// them, so it runs after them.
constexpr char ChildVariable[] = "UI_THEMES_EXIT_CHILD";
// Both are set in the child test and read in the exit handler, since that handler runs after the
// test has returned.
WNDPROC applicationProc = nullptr;
const CRITICAL_SECTION* libraryLock = nullptr;

// Each failure ends the process through _exit with its own code, skipping any remaining exit
// handlers, so the parent sees the first failed check: 3, then 4, then 5.
void CheckReleasedAtExit() {
    const bool libraryFreed = UxTheme::OpenThemeData == nullptr;
    const bool procRestored = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(
                                  Application->Handle(), GWLP_WNDPROC)) == applicationProc;
    // A deleted section has given back its debug record.
    const bool lockFreed = !libraryLock || libraryLock->DebugInfo == nullptr;
    if (!procRestored) _exit(3);
    if (!libraryFreed) _exit(4);
    if (!lockFreed) _exit(5);
}

TEST(ThemeServicesAtExit, ChildProcessMakesTheServices) {
    // The environment variable marks the child run; the parent skips this test.
    if (!GetEnvironmentVariableA(ChildVariable, nullptr, 0)) GTEST_SKIP() << "the child's part";
    // The application window is created here, so its window procedure can be recorded before the
    // services replace it.
    Application->Initialize();
    applicationProc =
        reinterpret_cast<WNDPROC>(GetWindowLongPtrA(Application->Handle(), GWLP_WNDPROC));
    FreeThemeServices();
    // atexit handlers run in reverse order of registration, so a handler registered before the
    // services' exit cleanup runs after it.
    atexit(CheckReleasedAtExit);
    ASSERT_TRUE(ThemeServices()->ThemesAvailable());
    // The extra reference is never released, so a passing check shows the exit unloads the library
    // regardless of the count.
    ASSERT_TRUE(InitThemeLibrary());  // a reference nobody releases: the exit still unloads
    // Only the lock's address is kept, so the exit handler can check its debug record after the
    // cleanup.
    libraryLock = &ThemeLibraryLock();
}

TEST(ThemeServicesAtExit, ServicesAndLibraryAreReleased) {
    if (GetEnvironmentVariableA(ChildVariable, nullptr, 0)) GTEST_SKIP() << "the parent's part";
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // The path is quoted in case it has spaces, and the filter runs only the child's test.
    std::string command = std::string("\"") + program +
                          "\" --gtest_filter=ThemeServicesAtExit.ChildProcessMakesTheServices";
    // CreateProcessA with a null environment gives the child a copy of this process's environment,
    // so the variable is set just before and cleared just after, leaving the parent unmarked.
    SetEnvironmentVariableA(ChildVariable, "1");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableA(ChildVariable, nullptr);
    ASSERT_TRUE(started);
    // The wait is capped at 60 seconds. A child still running reports STILL_ACTIVE, which is not
    // 0, so a hang fails the test.
    WaitForSingleObject(process.hProcess, 60000);
    // The code starts at 1 so that a failed GetExitCodeProcess never reads as success.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u) << "3: the window procedure was not given back; 4: the library stays; "
                           "5: the lock stays";
}

}  // namespace

namespace {

// The window's own procedure: it records the messages the services pass on and, at WM_DESTROY,
// whether it is the window's procedure again.
int passedThemeChanges = 0;
// Set only at WM_DESTROY; true if the window's procedure was already RecordingProc again by then.
bool destroyReachedARestoredWindow = false;

// RecordingProc is the class's own procedure. Messages reach it only when the services forward
// them, so its counter shows what they pass on.
LRESULT CALLBACK RecordingProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == 0x031A) ++passedThemeChanges;
    if (msg == WM_DESTROY)
        destroyReachedARestoredWindow =
            reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &RecordingProc;
    return DefWindowProcA(window, msg, wParam, lParam);
}

// The services handle a theme change and a destruction, then pass both on to the window's own
// procedure; at destruction that procedure is the window's again.
TEST(ThemeServicesWindow, MessagesGoOnToThePreviousProcedure) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "UiThemesRecordingWindow";
    // The class registration uses RecordingProc, so each new window starts with it as its
    // procedure.
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("UiThemesRecordingWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    TThemeServices* services = new TThemeServices(window);
    // Building the services replaced the window's procedure with their own.
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)), &RecordingProc);
    int changes = 0;
    services->OnThemeChange = [&](TObject*) { ++changes; };
    // The counters are globals shared with other tests, so they are reset before each check.
    passedThemeChanges = 0;
    SendMessageA(window, 0x031A, 0, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(passedThemeChanges, 1);
    destroyReachedARestoredWindow = false;
    DestroyWindow(window);
    // The services put RecordingProc back before WM_DESTROY reached it.
    EXPECT_TRUE(destroyReachedARestoredWindow);
    delete services;
}

// A theme-change handler that raises is reported to the application, and the message still goes
// on to the window's own procedure.
TEST(ThemeServicesWindow, ARaisingHandlerIsReportedAndTheMessageGoesOn) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "UiThemesRaisingWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("UiThemesRaisingWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    TThemeServices* services = new TThemeServices(window);
    // The handler always throws, so this test checks the error path.
    services->OnThemeChange = [](TObject*) { throw Exception("the handler failed"); };
    AnsiString reported;
    // OnException captures the report instead of letting the application show it.
    Application->OnException = [&](TObject*, Exception* e) { reported = e->Message(); };
    passedThemeChanges = 0;
    SendMessageA(window, 0x031A, 0, 0);
    // The handler is cleared at once, because it refers to a local that goes out of scope when the
    // test ends.
    Application->OnException = nullptr;
    EXPECT_EQ(reported, "the handler failed");
    // The throwing handler did not stop the message from reaching the window's own procedure.
    EXPECT_EQ(passedThemeChanges, 1);
    DestroyWindow(window);
    delete services;
}

}  // namespace
