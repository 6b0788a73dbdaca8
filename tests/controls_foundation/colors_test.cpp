// The colour model: HSL conversions, shades, blends and complements by the numbers, the
// gradient colour sources with visual styles off, and the custom colours' normalising and store.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "UiColors.h"
#include "UiRegIniFile.h"
#include "cl_graphics.h"
#include "cl_lists.h"
#include "cl_settings.h"

namespace {

struct HslCase {
    TColor color;
    int h, s, l;
};

// Hue, saturation and luminance all run from 0 to 240, and a TColor holds red in its low byte. So
// pure red is hue 0, green is hue 80 and blue (0xFF0000) is hue 160, a third of the scale apart.
// Grey 0x808080 has no saturation and sits at luminance 120, half of 240.
TEST(ColorModel, ColorToHslFollowsTheTwoFortyScale) {
    const HslCase cases[] = {{clWhite, 0, 0, 240},   {clBlack, 0, 0, 0},
                             {0x0000FF, 0, 240, 120}, {0xFF0000, 160, 240, 120},
                             {0x00FF00, 80, 240, 120}, {0x808080, 0, 0, 120}};
    for (const HslCase& c : cases) {
        // The outputs are bytes, so the expected ints are compared as numbers; 240 still fits.
        uint8_t h, s, l;
        ColorToHSL(c.color, h, s, l);
        EXPECT_EQ(h, c.h) << std::hex << c.color;
        EXPECT_EQ(s, c.s) << std::hex << c.color;
        EXPECT_EQ(l, c.l) << std::hex << c.color;
    }
}

TEST(ColorModel, HslToColorDividesHueBy239) {
    // With zero saturation the hue plays no part: luminance 120 gives 0x80 on each channel, the
    // grey that ColorToHSL maps back to 120.
    EXPECT_EQ(HSLtoColor(0, 0, 120), 0x808080);
    // Full saturation at hue 0 and middle luminance gives pure red in the low byte.
    EXPECT_EQ(HSLtoColor(0, 240, 120), 0x0000FF);
    EXPECT_EQ(HSLtoColor(0, 0, 0), 0);
    // Cyan at 120 lands just short of the sextant's start because of the 239.
    EXPECT_EQ(HSLtoColor(120, 240, 120), 0xFFFC00);
    // 239 is red again; 240 runs past the last sextant into the red-to-yellow formula.
    EXPECT_EQ(HSLtoColor(239, 240, 120), 0x0000FF);
    EXPECT_EQ(HSLtoColor(240, 240, 120), 0x0006FF);
}

// An RGB value, a primary, a system colour and black all reach pure white or pure black at the
// largest amount, 255. The shade clamps at the ends instead of wrapping.
TEST(ColorModel, ShadesClampTowardBlackAndWhite) {
    for (TColor c : {TColor(0x123456), TColor(clRed), TColor(clBtnFace), TColor(clBlack)}) {
        EXPECT_EQ(LighterColor(c, 255), 0xFFFFFF) << std::hex << c;
        EXPECT_EQ(DarkerColor(c, 255), 0) << std::hex << c;
    }
    // A zero amount returns the colour itself, so a system colour stays a system colour and is not
    // turned into its RGB value.
    EXPECT_EQ(AdjustColor(clBtnFace, 0), clBtnFace);
    // The sign of the amount picks the direction: negative darkens and positive lightens, each by
    // the same amount as the matching shade function.
    EXPECT_EQ(AdjustColor(0x808080, -20), DarkerColor(0x808080, 20));
    EXPECT_EQ(AdjustColor(0x808080, 20), LighterColor(0x808080, 20));
    // Amounts past 255 in either direction still stop at black or white.
    EXPECT_EQ(AdjustColor(0x808080, -300), 0);
    EXPECT_EQ(AdjustColor(0x808080, 300), 0xFFFFFF);
    // Shading works on the luminance scale: 0x808080 sits at luminance 120, and 60 darker is the
    // grey at luminance 60.
    EXPECT_EQ(DarkerColor(0x808080, 60), HSLtoColor(0, 0, 60));
}

// The weight, out of 255, belongs to the first colour: 255 gives it whole and 0 gives the second
// colour. Black at 128 over white leaves 255 × 127 / 255 = 127, which is 0x7F on each channel.
TEST(ColorModel, BlendsWeighTheFirstColour) {
    EXPECT_EQ(BlendColors(clBlack, clWhite, 128), 0x7F7F7F);
    EXPECT_EQ(BlendColors(0x123456, 0xABCDEF, 255), 0x123456);
    EXPECT_EQ(BlendColors(0x123456, 0xABCDEF, 0), 0xABCDEF);
    // A system colour blended with itself comes back as its RGB value, so system colours are
    // resolved before they are mixed.
    EXPECT_EQ(BlendColors(clBtnFace, clBtnFace, 77), ColorToRGB(clBtnFace));
}

TEST(ColorModel, ComplementsAndClosenessUseHueAndLuminance) {
    // The complement turns the hue by half the scale and gives full saturation. Grey at hue 0
    // becomes hue 120. Blue at hue 160 becomes 160 + 120 − 240 = 40, and the second argument then
    // sets the luminance, here 140.
    EXPECT_EQ(ComplementaryColor(0x808080), HSLtoColor(120, 240, 120));
    EXPECT_EQ(ComplementaryColor(0xFF0000, 140), HSLtoColor(40, 240, 140));
    EXPECT_TRUE(ColorsTooClose(0x808080, 0x909090));
    EXPECT_FALSE(ColorsTooClose(clBlack, clWhite));
    // Pure red and pure blue share luminance 120, so only their hue keeps them apart.
    EXPECT_FALSE(ColorsTooClose(0x0000FF, 0xFF0000));
}

TEST(GradientColors, WithStylesOffTheSystemColumnApplies) {
    // FullColorSupported is global: it is saved here and put back below. The EXPECTs do not stop
    // the test, so the restore still runs after a failure.
    const bool saved = FullColorSupported;
    FullColorSupported = true;
    TColor frame, start, stop;
    GetGradientSelectionColors(gcsMSOffice, frame, start, stop);
    const TColor blend = BlendColors(clHighlight, clWindow, 77);
    EXPECT_EQ(frame, clHighlight);
    // With full colour the gradient starts 20 lighter than its stop, a blend that weighs the
    // highlight at 77.
    EXPECT_EQ(start, LighterColor(blend, 20));
    EXPECT_EQ(stop, blend);
    FullColorSupported = false;
    GetGradientSelectionColors(gcsMSOffice, frame, start, stop);
    // Without full colour the gradient is flat: start and stop are equal.
    EXPECT_EQ(start, stop);
    FullColorSupported = saved;

    GetGradientPanelColors(gcsMSOffice, start, stop);
    EXPECT_EQ(start, clWindow);
    EXPECT_EQ(stop, DarkerColor(clBtnFace, 10));
    EXPECT_EQ(GetGradientPanelFrameColor(gcsSystem), LighterColor(clBtnShadow, 30));
    TColor a, b, c;
    GetGradientStatusBarColors(gcsSystem, a, b, c);
    EXPECT_EQ(a, DarkerColor(clBtnFace, 20));
    EXPECT_EQ(b, clWindow);
    EXPECT_EQ(c, DarkerColor(clBtnFace, 40));
    // The custom group bar blends black over the button face, at weight 40 for the start and 80
    // for the stop, so the stop is the darker.
    GetGradientGroupBarColors(gcsCustom, start, stop);
    EXPECT_EQ(start, BlendColors(clBlack, clBtnFace, 40));
    EXPECT_EQ(stop, BlendColors(clBlack, clBtnFace, 80));
    EXPECT_EQ(GetXPThemeColor(xptcGroupBoxFont), clBtnFace);
}

// Sets the colour scheme for a test and puts the one of start-up back.
class SchemeGuard {
public:
    // The scheme is saved and set at construction and put back at destruction. This holds for each
    // loop pass even when an EXPECT inside it fails.
    explicit SchemeGuard(TUiXPColorScheme scheme) : saved_(CurrentXPColorScheme) {
        CurrentXPColorScheme = scheme;
    }
    ~SchemeGuard() { CurrentXPColorScheme = saved_; }

private:
    TUiXPColorScheme saved_;
};

// With visual styles off every style takes the system column, which differs for silver.
TEST(GradientColors, GroupAndOutlookColoursWithStylesOff) {
    // Blue and green both give colours derived from the highlight; only silver gives fixed RGB
    // values.
    for (TUiXPColorScheme scheme : {xpcsBlue, xpcsGreen, xpcsSilver}) {
        SchemeGuard guard(scheme);
        const bool silver = scheme == xpcsSilver;
        TColor c1, c2, c3, c4, c5, c6;
        GetGradientGroupItemColors(gcsMSOffice, c1, c2);
        EXPECT_EQ(c1, silver ? TColor(0x3D3D3F) : DarkerColor(clHighlight, 30)) << scheme;
        EXPECT_EQ(c2, silver ? TColor(0x7C7C7E) : TColor(clHighlight)) << scheme;
        GetGradientOutlookGroupColors(gcsMSOffice, c1, c2, c3, c4, c5, c6);
        EXPECT_EQ(c1, clWindow) << scheme;
        EXPECT_EQ(c2, DarkerColor(clBtnFace, 10)) << scheme;
        EXPECT_EQ(c3, silver ? TColor(0x000000) : DarkerColor(clHighlight, 30)) << scheme;
        EXPECT_EQ(c4, silver ? TColor(0x555556) : TColor(clHighlight)) << scheme;
        // The last pair of outlook colours repeats the first pair.
        EXPECT_EQ(c5, c1) << scheme;
        EXPECT_EQ(c6, c2) << scheme;
    }
}

// The ten colours c1 .. c10 of a category group.
void CategoryGroupColors(TUiGradientColorStyle style, bool flag, TColor (&c)[10]) {
    // Adapts the ten output parameters to an array, so the loops below compare by index; c[i] is
    // colour i + 1.
    GetGradientCategoryGroupColors(style, flag, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7],
                                   c[8], c[9]);
}

TEST(GradientColors, CategoryGroupColoursWithStylesOff) {
    for (TUiXPColorScheme scheme : {xpcsBlue, xpcsSilver}) {
        SchemeGuard guard(scheme);
        const bool silver = scheme == xpcsSilver;
        TColor c[10];
        // The unflagged system style is compared with the flagged Office style. The last two
        // colours, button face and white, are the same in both.
        CategoryGroupColors(gcsSystem, false, c);
        const TColor plain[10] = {clBtnFace,
                                  clWindow,
                                  DarkerColor(clBtnFace, 10),
                                  silver ? TColor(0x000000) : DarkerColor(clHighlight, 30),
                                  silver ? TColor(0x555556) : TColor(clHighlight),
                                  clWindow,
                                  DarkerColor(clBtnFace, 20),
                                  clHighlight,
                                  clBtnFace,
                                  0xFFFFFF};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i], plain[i]) << scheme << " c" << i + 1;
        CategoryGroupColors(gcsMSOffice, true, c);
        const TColor flagged[10] = {clHighlight,
                                    clHighlight,
                                    DarkerColor(clHighlight, 20),
                                    clHighlightText,
                                    LighterColor(clHighlight, 30),
                                    clHighlight,
                                    LighterColor(clHighlight, 30),
                                    clHighlight,
                                    clBtnFace,
                                    0xFFFFFF};
        for (int i = 0; i < 10; ++i) EXPECT_EQ(c[i], flagged[i]) << scheme << " c" << i + 1;
    }
}

// The scheme comes from the user's "ThemeManager" "ColorName", upper-cased; anything else and a
// missing value give blue.
TEST(GradientColors, SchemeIsReadFromTheThemeManagerColourName) {
    // The test writes the real per-user key. It reads any existing value with its type and size
    // first and writes it back at the end.
    const char* const key = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
    HKEY handle = nullptr;
    // The test stops before changing anything if the key cannot be opened or created.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
    char saved[256] = {};
    // savedSize goes in as the buffer's capacity and comes back as the stored value's length,
    // which the restore reuses.
    DWORD savedSize = sizeof saved, type = 0;
    const bool hadValue = RegQueryValueExA(handle, "ColorName", nullptr, &type,
                                           reinterpret_cast<BYTE*>(saved), &savedSize) ==
                          ERROR_SUCCESS;
    const struct {
        const char* name;
        TUiXPColorScheme scheme;
    } cases[] = {{"HomeStead", xpcsGreen}, {"metallic", xpcsSilver}, {"NormalColor", xpcsBlue},
                 {nullptr, xpcsBlue}};
    for (const auto& c : cases) {
        if (c.name)
            RegSetValueExA(handle, "ColorName", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.name),
                           static_cast<DWORD>(strlen(c.name) + 1));
        else
            RegDeleteValueA(handle, "ColorName");
        // Each case sees the value just written, so the scheme is read from the registry on every
        // call.
        EXPECT_EQ(GetXPColorScheme(), c.scheme) << (c.name ? c.name : "(missing)");
    }
    if (hadValue)
        RegSetValueExA(handle, "ColorName", 0, type, reinterpret_cast<const BYTE*>(saved),
                       savedSize);
    RegCloseKey(handle);
}

// Each scheme colour by its own name and in its scheme's group.
TEST(GradientColors, SchemeTablesHoldTheirValues) {
    // Each row checks the named constant and the field of the scheme's record against the same
    // literal, so the two tables cannot drift apart.
    const struct {
        const char* element;
        TColor named, grouped, value;
    } cases[] = {
        {"Blue Selection_FrameColor", xpOfficeBlue_Selection_FrameColor, xpOfficeBlue.Selection_FrameColor, 0x800000},
        {"Green Selection_FrameColor", xpOfficeGreen_Selection_FrameColor, xpOfficeGreen.Selection_FrameColor, 0x385D3F},
        {"Silver Selection_FrameColor", xpOfficeSilver_Selection_FrameColor, xpOfficeSilver.Selection_FrameColor, 0x6F4B4B},
        {"Blue Selection_ColorStart", xpOfficeBlue_Selection_ColorStart, xpOfficeBlue.Selection_ColorStart, 0xC2EEFF},
        {"Green Selection_ColorStart", xpOfficeGreen_Selection_ColorStart, xpOfficeGreen.Selection_ColorStart, 0xC2EEFF},
        {"Silver Selection_ColorStart", xpOfficeSilver_Selection_ColorStart, xpOfficeSilver.Selection_ColorStart, 0xC2EEFF},
        {"Blue Selection_ColorStop", xpOfficeBlue_Selection_ColorStop, xpOfficeBlue.Selection_ColorStop, 0xA0D9FF},
        {"Green Selection_ColorStop", xpOfficeGreen_Selection_ColorStop, xpOfficeGreen.Selection_ColorStop, 0xA0D9FF},
        {"Silver Selection_ColorStop", xpOfficeSilver_Selection_ColorStop, xpOfficeSilver.Selection_ColorStop, 0xA0D9FF},
        {"Blue Panel_ColorStart", xpOfficeBlue_Panel_ColorStart, xpOfficeBlue.Panel_ColorStart, 0xFFEFE3},
        {"Green Panel_ColorStart", xpOfficeGreen_Panel_ColorStart, xpOfficeGreen.Panel_ColorStart, 0xEDFFFF},
        {"Silver Panel_ColorStart", xpOfficeSilver_Panel_ColorStart, xpOfficeSilver.Panel_ColorStart, 0xFFF9F9},
        {"Blue Panel_ColorStop", xpOfficeBlue_Panel_ColorStop, xpOfficeBlue.Panel_ColorStop, 0xEABB99},
        {"Green Panel_ColorStop", xpOfficeGreen_Panel_ColorStop, xpOfficeGreen.Panel_ColorStop, 0x92C7B8},
        {"Silver Panel_ColorStop", xpOfficeSilver_Panel_ColorStop, xpOfficeSilver.Panel_ColorStop, 0xD0BCBD},
        {"Blue Panel_FrameColor", xpOfficeBlue_Panel_FrameColor, xpOfficeBlue.Panel_FrameColor, 0xBF7F57},
        {"Green Panel_FrameColor", xpOfficeGreen_Panel_FrameColor, xpOfficeGreen.Panel_FrameColor, 0x77A17F},
        {"Silver Panel_FrameColor", xpOfficeSilver_Panel_FrameColor, xpOfficeSilver.Panel_FrameColor, 0xB19F9F},
        {"Blue GroupBar_ColorStart", xpOfficeBlue_GroupBar_ColorStart, xpOfficeBlue.GroupBar_ColorStart, 0xE7A27B},
        {"Green GroupBar_ColorStart", xpOfficeGreen_GroupBar_ColorStart, xpOfficeGreen.GroupBar_ColorStart, 0xADD9CC},
        {"Silver GroupBar_ColorStart", xpOfficeSilver_GroupBar_ColorStart, xpOfficeSilver.GroupBar_ColorStart, 0xD4C8C4},
        {"Blue GroupBar_ColorStop", xpOfficeBlue_GroupBar_ColorStop, xpOfficeBlue.GroupBar_ColorStop, 0xD67563},
        {"Green GroupBar_ColorStop", xpOfficeGreen_GroupBar_ColorStop, xpOfficeGreen.GroupBar_ColorStop, 0x84BDA5},
        {"Silver GroupBar_ColorStop", xpOfficeSilver_GroupBar_ColorStop, xpOfficeSilver.GroupBar_ColorStop, 0xC8B3B1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.named, c.value) << c.element;
        EXPECT_EQ(c.grouped, c.value) << c.element;
    }
}

class CustomColorsTest : public ::testing::Test {
protected:
    // Each test gets a fresh, ownerless TUiCustomColors, freed in TearDown.
    void SetUp() override { colors = new TUiCustomColors(nullptr); }
    void TearDown() override { colors->Free(); }
    TUiCustomColors* colors = nullptr;
};

TEST_F(CustomColorsTest, StartsWithSixteenWhiteLines) {
    ASSERT_EQ(colors->Colors()->Count(), 16);
    EXPECT_EQ(colors->Colors()->Strings(0), "ColorA=FFFFFF");
    EXPECT_EQ(colors->Colors()->Strings(15), "ColorP=FFFFFF");
    // Colour indices start at 0, so index 1 names the second line.
    EXPECT_EQ(colors->GetColorName(1), "ColorB");
}

TEST_F(CustomColorsTest, ValuesAreNormalisedToSixHexDigits) {
    TStringList lines;
    lines.Add("ColorB=abc");
    lines.Add("ColorC=1FFFFFF");
    colors->SetColors(&lines);
    EXPECT_EQ(colors->Colors()->Strings(0), "ColorB=000ABC");
    EXPECT_EQ(colors->Colors()->Strings(1), "ColorC=FFFFFF");
    lines.Clear();
    lines.Add("ColorD=1");
    lines.Add("ColorD=abc");
    // The lines are copied first and each value is then set by its name. The name finds the first
    // ColorD, which ends with the last value normalised, while the second line stays as it was
    // given.
    colors->SetColors(&lines);
    EXPECT_EQ(colors->Colors()->Strings(0), "ColorD=000ABC") << "set through the name";
    EXPECT_EQ(colors->Colors()->Strings(1), "ColorD=abc");
    lines.Clear();
    lines.Add("ColorA=xyz");
    // A value that is not hexadecimal raises the conversion error.
    EXPECT_THROW(colors->SetColors(&lines), EConvertError);
}

TEST_F(CustomColorsTest, LoadAndSaveNeedAStore) {
    // FAIL is reached only if Load returns without raising.
    try {
        colors->Load("Colors");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(), "Cannot load Custom Colors--No TUiRegIniFile component specified");
    }
    try {
        colors->Save("Colors");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(), "Cannot save Custom Colors--No TUiRegIniFile component specified");
    }
}

// The texts of the missing store are the program's string-table entries 65412 to 65418.
TEST(CommonTexts, TheMissingStoreTextsAreStringTableEntries) {
    const char* const texts[] = {
        "No TUiRegIniFile component specified",
        "Cannot load Custom Framing settings--No TUiRegIniFile component specified",
        "Cannot save Custom Framing settings--No TUiRegIniFile component specified",
        "Cannot load Custom Colors--No TUiRegIniFile component specified",
        "Cannot save Custom Colors--No TUiRegIniFile component specified",
        "Cannot restore Form State--No TUiRegIniFile component specified",
        "Cannot save Form State--No TUiRegIniFile component specified"};
    // Ids run upward from 65412 in the order of the texts.
    UINT id = 65412;
    for (const char* text : texts) {
        char buffer[256] = {};
        // LoadStringA returns 0 when the module has no such entry, and the test then stops at that
        // id.
        ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, text) << id;
        ++id;
    }
}

TEST_F(CustomColorsTest, RegistryLoadReplacesTheDefaults) {
    TUiRegIniFile* store = new TUiRegIniFile(nullptr);
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\CustomColors");
    // Erasing the section first drops anything left by an earlier run, so the load sees only what
    // this test saves.
    store->EraseSection("Colors");
    colors->SetRegIniFile(store);
    TStringList lines;
    lines.Add("ColorA=0000FF");
    lines.Add("ColorB=00FF00");
    colors->SetColors(&lines);
    colors->Save("Colors");

    // A second instance starts with the sixteen defaults; the load leaving exactly two lines shows
    // that it replaces them.
    TUiCustomColors* loaded = new TUiCustomColors(nullptr);
    loaded->SetRegIniFile(store);
    loaded->Load("Colors");
    ASSERT_EQ(loaded->Colors()->Count(), 2);
    EXPECT_EQ(loaded->Colors()->Strings(0), "ColorA=0000FF");
    EXPECT_EQ(loaded->Colors()->Strings(1), "ColorB=00FF00");
    // Freeing the store clears the link in both instances, so neither is left pointing at a freed
    // store.
    store->Free();
    EXPECT_EQ(loaded->RegIniFile(), nullptr);
    EXPECT_EQ(colors->RegIniFile(), nullptr);
    loaded->Free();
}

}  // namespace
