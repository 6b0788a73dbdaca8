// Text, font, name and window helpers: string edge cases (empty strings included), identifiers,
// component names, pop-ups centred on windows, fonts on the screen, glyph strips in image lists
// and the Windows version.
#include <gtest/gtest.h>

#include "UiSysRes.h"
#include "UiUtils.h"
#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_stdctrls.h"
#include "cl_sys.h"

namespace {

TEST(ValueHelpers, SwapExchangesIntegersAndWords) {
    int a = -7, b = 40000;
    Swap(a, b);
    EXPECT_EQ(a, 40000);
    EXPECT_EQ(b, -7);
    uint16_t x = 1, y = 0xFFFF;
    Swap(x, y);
    EXPECT_EQ(x, 0xFFFF);
    EXPECT_EQ(y, 1);
}

TEST(TextHelpers, PrefixCharsAndCopies) {
    const struct {
        const char* in;
        const char* out;
    } prefixes[] = {{"&File", "File"}, {"Save && Exit", "Save & Exit"}, {"A&", "A&"},
                    {"", ""},          {"&", "&"},                     {"Plain", "Plain"}};
    for (const auto& c : prefixes) EXPECT_EQ(RemovePrefixChars(c.in), c.out) << c.in;
    // From the start, as many characters as the position where the count is reached.
    const struct {
        const char* in;
        int start, n;
        const char* out;
    } copies[] = {{"a.b.c", 1, 2, "a.b."},  {"a.b.c", 1, 5, "a.b.c"}, {"a.b.c.d", 3, 1, "b.c."},
                  {"a.b.c", 3, 1, "b.c"},   {"a.b", 2, 0, ".b"},      {"abc", 9, 1, "abc"},
                  {"", 1, 1, ""},           {"a.b", 0, 1, "a."}};
    for (const auto& c : copies)
        EXPECT_EQ(CopyEx(c.in, c.start, '.', c.n), c.out) << c.in << " " << c.start << " " << c.n;
    EXPECT_EQ(CountChar('.', "a.b.c"), 2);
    EXPECT_EQ(CountChar('.', ""), 0);
    EXPECT_EQ(LastChar("abc"), 'c');
    EXPECT_EQ(LastChar(""), '\0');
    AnsiString s = "a-b-c";
    EXPECT_TRUE(RemoveChar(s, '-'));
    EXPECT_EQ(s, "ab-c");
    AnsiString empty;
    EXPECT_FALSE(RemoveChar(empty, '-'));
}

TEST(TextHelpers, IdentifiersAndEnvironment) {
    // What is left always starts like an identifier: digits after a dropped first character
    // go too, and nothing left gives the fallback.
    const struct {
        const char* in;
        const char* out;
    } idents[] = {{"1abc", "abc"}, {"12ab", "ab"},   {"123", "X"},      {"$$", "X"},
                  {"", "X"},       {"ok_1", "ok_1"}, {"a b-c", "abc"}, {"-_9", "_9"}};
    for (const auto& c : idents) EXPECT_EQ(CreateValidIdent(c.in, "X"), c.out) << c.in;
    SetEnvironmentVariableA("UI_UTILS_TEST", "value");
    EXPECT_EQ(ExpandEnvironmentVariables("x%UI_UTILS_TEST%y"), "xvaluey");
    EXPECT_EQ(ExpandEnvironmentVariables(""), "");
}

TEST(TextHelpers, NewComponentNames) {
    TForm* form = new TForm(nullptr);
    TButton* button = new TButton(form);
    button->SetName("Button1");
    EXPECT_EQ(GetNewComponentName(form, "Button", true), "Button");
    EXPECT_EQ(GetNewComponentName(form, "Button", false), "Button2");
    form->Free();
}

TEST(GeometryHelpers, CenterRectTruncates) {
    EXPECT_EQ(CenterRect(TRect(0, 0, 11, 11), 4, 4), TRect(3, 3, 7, 7));
    EXPECT_EQ(CenterRect(TRect(-3, 0, 0, 3), 2, 2), TRect(-2, 0, 0, 2));
}

// A pop-up is centred on the window's place on the screen, for a top-level window and for a
// child window alike.
TEST(GeometryHelpers, PopupsAreCentredOnTheWindowsScreenPlace) {
    TForm* form = new TForm(nullptr);
    form->SetBounds(200, 150, 400, 300);
    TButton* inner = new TButton(form);
    inner->SetParent(form);
    inner->SetBounds(20, 30, 200, 100);
    TButton* popup = new TButton(form);
    popup->SetBounds(0, 0, 100, 50);
    const struct {
        const char* name;
        HWND window;
        TPoint expected;
    } cases[] = {{"form", form->Handle(), TPoint(200 + 150, 150 + 125)},
                 {"child", inner->Handle(), form->ClientToScreen(TPoint(20 + 50, 30 + 25))}};
    for (const auto& c : cases) {
        int left = 0, top = 0;
        CenterToWindow(popup, c.window, left, top);
        EXPECT_EQ(left, c.expected.X) << c.name;
        EXPECT_EQ(top, c.expected.Y) << c.name;
    }
    int left = 0, top = 0;
    CenterToForm(popup, form, left, top);
    EXPECT_EQ(TPoint(left, top), cases[0].expected);
    form->Free();
}

// A centred pop-up starts at 0 rather than left of or above the screen, and ends at the work
// area's right and bottom edges rather than beyond them.
TEST(GeometryHelpers, CentredPopupsStayInTheWorkArea) {
    TForm* form = new TForm(nullptr);
    TButton* popup = new TButton(form);
    popup->SetBounds(0, 0, 100, 50);
    form->SetBounds(-400, -300, 200, 100);
    int left = 1, top = 1;
    CenterToForm(popup, form, left, top);
    EXPECT_EQ(TPoint(left, top), TPoint(0, 0));
    const TRect work = GetActiveWorkArea(form->Handle());
    form->SetBounds(work.Right - 50, work.Bottom - 20, 200, 100);
    const TRect limit = GetActiveWorkArea(form->Handle());
    CenterToForm(popup, form, left, top);
    EXPECT_EQ(TPoint(left, top), TPoint(limit.Right - 100, limit.Bottom - 50));
    form->Free();
}

TEST(FontHelpers, MeasuresOnTheScreen) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-13);
    EXPECT_TRUE(IsTrueTypeFont(&font));
    EXPECT_GT(GetMinFontHeight(&font), 13);
    const int average = GetAvgCharWidth(&font);
    EXPECT_GT(average, 3);
    EXPECT_LT(average, 13);
    HFONT rotated = RotateFont(&font, 90);
    LOGFONTA lf = {};
    ASSERT_TRUE(GetObjectA(rotated, sizeof(lf), &lf));
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfHeight, -13);
    DeleteObject(rotated);
}

// The alphabet's width over 52, a half going to the even neighbour.
TEST(FontHelpers, AverageWidthRoundsHalvesToEven) {
    TFont font;
    font.SetName("Arial");
    int halves = 0;
    for (int height = 6; height <= 200; ++height) {
        font.SetHeight(-height);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font.Handle());
        SIZE size = {};
        GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        const int whole = size.cx / 52, rest = size.cx % 52;
        const int expected = rest < 26 ? whole : rest > 26 ? whole + 1 : whole + whole % 2;
        EXPECT_EQ(GetAvgCharWidth(&font), expected) << "height " << height << ", width " << size.cx;
        halves += rest == 26 && whole % 2 == 0;
    }
    EXPECT_GT(halves, 0) << "no size ended half way on an even width";
}

TEST(ImageHelpers, GlyphsAndStripsGoIntoTheList) {
    TCustomImageList* images = new TCustomImageList(nullptr);
    images->SetSize(16, 16);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    int image = 0, disabled = 0;
    AddImageToImageList(images, &glyph, false, image, disabled);
    EXPECT_EQ(image, 0);
    EXPECT_EQ(disabled, -1);
    TBitmap strip;
    strip.SetSize(32, 16);
    AddImageToImageList(images, &strip, true, image, disabled);
    EXPECT_EQ(image, 1);
    EXPECT_EQ(disabled, 2);
    // A glyph lower than 16 rows still finds its mask colour inside the bitmap.
    TBitmap low;
    low.SetSize(24, 8);
    AddImageToImageList(images, &low, false, image, disabled);
    EXPECT_EQ(image, 3);
    AddImageToImageList(nullptr, &glyph, false, image, disabled);
    EXPECT_EQ(image, -1);
    TBitmap empty;
    AddImageToImageList(images, &empty, false, image, disabled);
    EXPECT_EQ(image, -1) << "an empty bitmap names no image";
    EXPECT_EQ(images->Count(), 4);
    images->Free();
}

// A glyph lower than 16 rows is masked in the colour of its last row's first pixel: drawn from
// the list over white, its background is not seen and its mark is.
TEST(ImageHelpers, LowGlyphsAreMaskedInTheirOwnBackground) {
    const struct {
        int width;
        bool withDisabled;
    } cases[] = {{12, false}, {24, true}};
    for (const auto& c : cases) {
        TCustomImageList* images = new TCustomImageList(nullptr);
        images->SetSize(12, 12);
        TBitmap glyph;
        glyph.SetPixelFormat(pf24bit);
        glyph.SetSize(c.width, 12);
        glyph.Canvas()->Brush()->SetColor(clRed);
        glyph.Canvas()->FillRect(TRect(0, 0, c.width, 12));
        glyph.Canvas()->SetPixels(5, 5, clBlue);
        int image = -1, disabled = -1;
        AddImageToImageList(images, &glyph, c.withDisabled, image, disabled);
        ASSERT_EQ(image, 0) << c.width;
        TBitmap target;
        target.SetPixelFormat(pf24bit);
        target.SetSize(12, 12);
        target.Canvas()->Brush()->SetColor(clWhite);
        target.Canvas()->FillRect(TRect(0, 0, 12, 12));
        images->Draw(target.Canvas(), 0, 0, image);
        EXPECT_EQ(target.Canvas()->Pixels(0, 0), clWhite) << c.width;
        EXPECT_EQ(target.Canvas()->Pixels(5, 5), clBlue) << c.width;
        images->Free();
    }
}

// Counts the changes its link is told of and the components it hears are freed.
class TImageUser : public TComponent {
    CL_COMPONENT_CLASS(TImageUser, TComponent)

    explicit TImageUser(TComponent* owner) : TComponent(owner) {
        Link.OnChange = [this](TObject*) { ++Changes; };
    }
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == Images) Images = nullptr;
    }

    TChangeLink Link;
    TCustomImageList* Images = nullptr;
    int Changes = 0;
};

TEST(ImageHelpers, RelinkingMovesTheChangeLinkAndTheFreeNotification) {
    TImageUser* user = new TImageUser(nullptr);
    TCustomImageList* first = new TCustomImageList(nullptr);
    TCustomImageList* second = new TCustomImageList(nullptr);
    const struct {
        TCustomImageList* value;
        bool relinked;
        int changesAfterClearingFirst, changesAfterClearingSecond;
    } steps[] = {{first, true, 1, 0},  {first, false, 1, 0},  {second, true, 0, 1},
                 {nullptr, true, 0, 0}, {nullptr, false, 0, 0}, {second, true, 0, 1}};
    for (const auto& step : steps) {
        EXPECT_EQ(RelinkImageList(user, user->Images, step.value, &user->Link), step.relinked);
        EXPECT_EQ(user->Images, step.value);
        user->Changes = 0;
        first->Clear();
        EXPECT_EQ(user->Changes, step.changesAfterClearingFirst);
        user->Changes = 0;
        second->Clear();
        EXPECT_EQ(user->Changes, step.changesAfterClearingSecond);
    }
    // The list in the slot tells the user when it is freed.
    second->Free();
    EXPECT_EQ(user->Images, nullptr);
    first->Free();
    user->Free();
}

// Each version matches its platform and numbers only; later systems match none.
TEST(SystemHelpers, RunningUnderFollowsThePlatformAndVersion) {
    const int savedPlatform = Win32Platform, savedMajor = Win32MajorVersion,
              savedMinor = Win32MinorVersion;
    constexpr int Nine = VER_PLATFORM_WIN32_WINDOWS, Nt = VER_PLATFORM_WIN32_NT;
    const struct {
        int platform, major, minor;
        int matches;  // the version that matches, -1 for none
    } cases[] = {{Nine, 4, 0, Win95},  {Nine, 4, 10, Win98},     {Nine, 4, 90, WinMe},
                 {Nine, 4, 3, -1},     {Nt, 4, 0, WinNT},        {Nt, 3, 51, WinNT},
                 {Nt, 5, 0, Win2000},  {Nt, 5, 1, WinXP},        {Nt, 5, 2, WinServer2003},
                 {Nt, 6, 0, -1},       {Nt, 6, 1, -1},           {Nt, 10, 0, -1}};
    for (const auto& c : cases) {
        Win32Platform = c.platform;
        Win32MajorVersion = c.major;
        Win32MinorVersion = c.minor;
        for (int v = Win95; v <= WinServer2003; ++v)
            EXPECT_EQ(RunningUnder(static_cast<TUiWindowsVersion>(v)), v == c.matches)
                << c.platform << " " << c.major << "." << c.minor << " asked " << v;
    }
    Win32Platform = savedPlatform;
    Win32MajorVersion = savedMajor;
    Win32MinorVersion = savedMinor;
}

// The primary monitor spans the screen and holds its work area; a point on it finds it, a point
// far off the screen finds none.
TEST(SystemHelpers, MonitorsAndTheirAreas) {
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const TRect bounds = GetMonitorBoundsRect(primary);
    EXPECT_EQ(bounds, TRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    const TRect work = GetMonitorWorkArea(primary);
    EXPECT_TRUE(work.Left >= bounds.Left && work.Top >= bounds.Top && work.Right <= bounds.Right &&
                work.Bottom <= bounds.Bottom);
    TMonitor* found = GetMonitorContainingPoint(TPoint(1, 1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Handle(), primary);
    EXPECT_EQ(GetMonitorContainingPoint(TPoint(-100000, -100000)), nullptr);
    EXPECT_EQ(GetActiveWorkArea(GetDesktopWindow()), work);
}

TEST(SystemHelpers, VersionsAndResources) {
    EXPECT_EQ(GetFreeSystemResources(gfsr_GDIResources), 0);
    EXPECT_EQ(GetModuleHandleA("RSRC32.DLL"), nullptr);
    const TRect desktop = GetDesktopClientRect();
    EXPECT_GT(desktop.Width(), 0);
    EXPECT_GT(desktop.Height(), 0);
    EXPECT_GT(GetActiveWorkAreaWidth(GetDesktopWindow()), 0);
}

}  // namespace
