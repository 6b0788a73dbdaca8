/*
 * Converts colours between RGB and an HSL model whose components run 0..240, and derives darker,
 * lighter, blended and complementary shades from it. It also supplies the gradient colours the
 * controls paint each kind of surface with. Each gradient getter first asks whether the Office
 * style applies with visual styles on. If so it reads the fixed colours of the scheme detected
 * from the registry at start-up; otherwise it derives colours from system colours such as
 * clHighlight and clBtnFace. TUiCustomColors holds sixteen name=hex lines, normalises every value
 * it takes in, and reads or writes them through an attached TUiRegIniFile, which it forgets when
 * that store is removed.
 */
#include "UiColors.h"

#include <algorithm>
#include <cmath>

#include "UiRegIniFile.h"
#include "UiThemeSrv.h"
#include "cl_graphics.h"
#include "cl_lists.h"
#include "cl_number.h"
#include "cl_settings.h"

namespace {

// Packs channels with red in the low byte, the same layout the masks in ColorToHSL and BlendColors
// unpack; each channel must already be in 0..255, since nothing is masked here.
TColor Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Any scheme other than green or silver, blue included, falls back to the blue table.
const TUiSchemeColors& SchemeColors() {
    switch (CurrentXPColorScheme) {
    case xpcsGreen: return xpOfficeGreen;
    case xpcsSilver: return xpOfficeSilver;
    default: return xpOfficeBlue;
    }
}

// The scheme tables apply only when the MS Office style is asked for and visual styles are on;
// every other case derives its colours from system colours.
bool Themed(TUiGradientColorStyle style) {
    return style == gcsMSOffice && ThemeServices()->GetThemesEnabled();
}

}  // namespace

// Built only from constexpr values, so these tables are filled before any dynamic initialiser runs
// and can be read from one.
const TUiSchemeColors xpOfficeBlue = {
    xpOfficeBlue_Selection_FrameColor, xpOfficeBlue_Selection_ColorStart,
    xpOfficeBlue_Selection_ColorStop,  xpOfficeBlue_Panel_ColorStart,
    xpOfficeBlue_Panel_ColorStop,      xpOfficeBlue_Panel_FrameColor,
    xpOfficeBlue_GroupBar_ColorStart,  xpOfficeBlue_GroupBar_ColorStop};
const TUiSchemeColors xpOfficeGreen = {
    xpOfficeGreen_Selection_FrameColor, xpOfficeGreen_Selection_ColorStart,
    xpOfficeGreen_Selection_ColorStop,  xpOfficeGreen_Panel_ColorStart,
    xpOfficeGreen_Panel_ColorStop,      xpOfficeGreen_Panel_FrameColor,
    xpOfficeGreen_GroupBar_ColorStart,  xpOfficeGreen_GroupBar_ColorStop};
const TUiSchemeColors xpOfficeSilver = {
    xpOfficeSilver_Selection_FrameColor, xpOfficeSilver_Selection_ColorStart,
    xpOfficeSilver_Selection_ColorStop,  xpOfficeSilver_Panel_ColorStart,
    xpOfficeSilver_Panel_ColorStop,      xpOfficeSilver_Panel_FrameColor,
    xpOfficeSilver_GroupBar_ColorStart,  xpOfficeSilver_GroupBar_ColorStop};

// GetDeviceCaps gives -1 for NUMCOLORS on displays deeper than 8 bits per pixel, so only those
// count as full colour; palette displays report a count instead.
bool IsFullColorSupported() { return GetDeviceCaps(ScreenDC(), NUMCOLORS) == -1; }

TUiXPColorScheme GetXPColorScheme() {
    // Reads the name of the active colour scheme; it is upper-cased so the comparisons ignore
    // case, and a missing value or an unknown name leaves blue.
    TRegistryIniFile store("\\Software\\Microsoft\\Windows\\CurrentVersion", KEY_READ);
    const AnsiString name = UpperCase(store.ReadString("ThemeManager", "ColorName", ""));
    if (name == "HOMESTEAD") return xpcsGreen;
    if (name == "METALLIC") return xpcsSilver;
    return xpcsBlue;
}

// Both are fixed by dynamic initialisation when the module loads, so a display or scheme change
// while running is not seen by the getters below.
bool FullColorSupported = IsFullColorSupported();
TUiXPColorScheme CurrentXPColorScheme = GetXPColorScheme();

void ColorToHSL(TColor color, uint8_t& h, uint8_t& s, uint8_t& l) {
    // ColorToRGB first turns system colour constants into their actual RGB value so the masks
    // below read real channels.
    const TColor rgb = ColorToRGB(color);
    const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0,
                 b = ((rgb >> 16) & 0xFF) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double lum = (max + min) / 2;
    double hue = 0, sat = 0;
    if (max != min) {
        const double d = max - min;
        // Below mid lightness the spread is divided by the channel sum, above it by the distance
        // of that sum from 2, so a fully saturated colour reaches 1 on either side.
        sat = lum < 0.5 ? d / (max + min) : d / (2 - max - min);
        // Hue starts as a position in sixths measured from whichever channel is largest; dividing
        // by 6 and wrapping negatives gives 0..1. Example: pure red has max 1, min 0, so lum 0.5,
        // sat 1 and hue 0, giving h 0, s 240, l 120.
        if (r == max)
            hue = (g - b) / d;
        else if (g == max)
            hue = (b - r) / d + 2;
        else
            hue = (r - g) / d + 4;
        hue /= 6;
        if (hue < 0) hue += 1;
    }
    // Each component is scaled to the 0..240 range and rounded half to even.
    h = static_cast<uint8_t>(RoundEven(hue * 240));
    s = static_cast<uint8_t>(RoundEven(sat * 240));
    l = static_cast<uint8_t>(RoundEven(lum * 240));
}

// Each single-component getter runs the full conversion and keeps one of its outputs.
uint8_t ColorHue(TColor color) {
    uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    return h;
}

uint8_t ColorSaturation(TColor color) {
    uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    return s;
}

uint8_t ColorLuminance(TColor color) {
    uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    return l;
}

TColor HSLtoColor(uint8_t hue, uint8_t saturation, uint8_t luminance) {
    // v becomes the largest channel and m the smallest. Example: h 0, s 240, l 120 gives l 0.5, v
    // 1, m 0, sextant 0, so r 1, g 0, b 0, which is pure red again.
    const double h = hue / 239.0, s = saturation / 240.0, l = luminance / 240.0;
    const double v = l < 0.5 ? l * (1 + s) : l + s - l * s;
    // Luminance 0 gives black at once, which also keeps the division by v below away from zero.
    if (v <= 0) return 0;
    const double m = 2 * l - v;
    const double sv = (v - m) / v;
    const double h6 = h * 6;
    // The whole part of h*6 picks which channel is highest, which is lowest and which rises or
    // falls between them; any value outside 1..5 takes the default case.
    const int sextant = static_cast<int>(h6);
    const double vsf = v * sv * (h6 - sextant);
    const double mid1 = m + vsf, mid2 = v - vsf;
    double r, g, b;
    switch (sextant) {
    case 1: r = mid2, g = v, b = m; break;
    case 2: r = m, g = v, b = mid1; break;
    case 3: r = m, g = mid2, b = v; break;
    case 4: r = mid1, g = m, b = v; break;
    case 5: r = v, g = m, b = mid2; break;
    default: r = v, g = mid1, b = m; break;
    }
    // Channels above 1 are held at 1, so a luminance pushed past 240 still yields at most 255 per
    // channel.
    auto channel = [](double c) { return RoundEven(std::min(c, 1.0) * 255); };
    return Rgb(channel(r), channel(g), channel(b));
}

TColor DarkerColor(TColor color, uint8_t amount) {
    uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    // Only luminance moves, with a floor of 0; hue and saturation go through the 0..240 round
    // trip, so a little precision can be lost.
    return HSLtoColor(h, s, static_cast<uint8_t>(std::max(l - amount, 0)));
}

TColor LighterColor(TColor color, uint8_t amount) {
    uint8_t h, s, l;
    ColorToHSL(color, h, s, l);
    // The cap is 255 rather than 240; anything past 240 comes out as white through the channel
    // clamp in HSLtoColor.
    return HSLtoColor(h, s, static_cast<uint8_t>(std::min(l + amount, 255)));
}

TColor AdjustColor(TColor color, int amount) {
    if (amount < 0) return DarkerColor(color, static_cast<uint8_t>(std::min(-amount, 255)));
    if (amount > 0) return LighterColor(color, static_cast<uint8_t>(std::min(amount, 255)));
    return color;
}

TColor BlendColors(TColor color1, TColor color2, uint8_t weight) {
    const TColor a = ColorToRGB(color1), b = ColorToRGB(color2);
    // The weight becomes a 0..1 factor and each channel is c1*f + c2*(1-f). Example: weight 77
    // gives f of about 0.302, so channels 200 and 100 blend to 130.2 and round to 130.
    const float f = weight / 255.0f;
    auto channel = [&](int shift) {
        const float c1 = static_cast<float>((a >> shift) & 0xFF);
        const float c2 = static_cast<float>((b >> shift) & 0xFF);
        return RoundEven(c1 * f + (1 - f) * c2) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

bool ColorsTooClose(TColor color1, TColor color2) {
    uint8_t h1, s1, l1, h2, s2, l2;
    ColorToHSL(color1, h1, s1, l1);
    ColorToHSL(color2, h2, s2, l2);
    // Close means hue within 20 and luminance within 60 on the 240 scale, both at once; saturation
    // is not compared.
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

TColor ComplementaryColor(TColor color, uint8_t luminance) {
    const uint8_t h = ColorHue(color);
    // Adding or taking 120 turns the hue half way round the 240 scale, so 30 becomes 150 and 200
    // becomes 80; saturation is forced to 240.
    return HSLtoColor(static_cast<uint8_t>(h < 120 ? h + 120 : h - 120), 240, luminance);
}

TColor ComplementaryColor(TColor color) {
    // Keeps the source colour's own luminance.
    return ComplementaryColor(color, ColorLuminance(color));
}

void GetGradientSelectionColors(TUiGradientColorStyle style, TColor& frame, TColor& start,
                                TColor& stop) {
    if (Themed(style)) {
        const TUiSchemeColors& scheme = SchemeColors();
        frame = scheme.Selection_FrameColor;
        start = scheme.Selection_ColorStart;
        stop = scheme.Selection_ColorStop;
    } else {
        // Weight 77 of 255 lays about 30 percent highlight over the window colour; the start is
        // that blend lifted by 20 luminance steps, so the gradient runs from lighter into the
        // blend.
        const TColor blend = BlendColors(clHighlight, clWindow, 77);
        frame = clHighlight;
        start = LighterColor(blend, 20);
        stop = blend;
    }
    // Without full colour the start is set equal to the stop, so the selection is filled with one
    // colour in every style.
    if (!FullColorSupported) start = stop;
}

void GetGradientPanelColors(TUiGradientColorStyle style, TColor& start, TColor& stop) {
    if (Themed(style)) {
        start = SchemeColors().Panel_ColorStart;
        stop = SchemeColors().Panel_ColorStop;
    } else {
        start = clWindow;
        stop = DarkerColor(clBtnFace, 10);
    }
}

TColor GetGradientPanelFrameColor(TUiGradientColorStyle style) {
    return Themed(style) ? SchemeColors().Panel_FrameColor : LighterColor(clBtnShadow, 30);
}

// Themed, the three colours reuse the panel pair as stop, start, stop; unthemed, the button face
// shaded by 20 and by 40 surrounds the window colour.
void GetGradientStatusBarColors(TUiGradientColorStyle style, TColor& a, TColor& b, TColor& c) {
    if (Themed(style)) {
        a = SchemeColors().Panel_ColorStop;
        b = SchemeColors().Panel_ColorStart;
        c = SchemeColors().Panel_ColorStop;
    } else {
        a = DarkerColor(clBtnFace, 20);
        b = clWindow;
        c = DarkerColor(clBtnFace, 40);
    }
}

void GetGradientGroupBarColors(TUiGradientColorStyle style, TColor& start, TColor& stop) {
    if (Themed(style)) {
        start = SchemeColors().GroupBar_ColorStart;
        stop = SchemeColors().GroupBar_ColorStop;
    } else {
        // Weight 80 puts more black into the stop than weight 40 puts into the start.
        start = BlendColors(clBlack, clBtnFace, 40);
        stop = BlendColors(clBlack, clBtnFace, 80);
    }
}

void GetGradientGroupItemColors(TUiGradientColorStyle style, TColor& c1, TColor& c2) {
    const bool themed = Themed(style);
    // Silver returns its fixed pair whether or not it is themed; green and blue use fixed pairs
    // only when themed, and otherwise break out to the highlight-derived pair below.
    switch (CurrentXPColorScheme) {
    case xpcsSilver: c1 = 0x3D3D3F, c2 = 0x7C7C7E; return;
    case xpcsGreen:
        if (themed) {
            c1 = 0x2D6656, c2 = 0x1D9272;
            return;
        }
        break;
    default:
        if (themed) {
            c1 = 0xC65D21, c2 = 0xFF8E42;
            return;
        }
        break;
    }
    c1 = DarkerColor(clHighlight, 30);
    c2 = clHighlight;
}

void GetGradientOutlookGroupColors(TUiGradientColorStyle style, TColor& c1, TColor& c2,
                                   TColor& c3, TColor& c4, TColor& c5, TColor& c6) {
    const bool themed = Themed(style);
    // The two middle colours follow the same scheme rules as the group-item pair; c5 and c6 then
    // repeat the panel pair written into c1 and c2.
    if (CurrentXPColorScheme == xpcsSilver) {
        c3 = themed ? 0x3D3D3F : 0x000000;
        c4 = themed ? 0x7C7C7E : 0x555556;
    } else if (themed && CurrentXPColorScheme == xpcsGreen) {
        c3 = 0x1C674B, c4 = 0x1D9272;
    } else if (themed) {
        c3 = 0xA53C00, c4 = 0xFF8E42;
    } else {
        c3 = DarkerColor(clHighlight, 30), c4 = clHighlight;
    }
    GetGradientPanelColors(style, c1, c2);
    c5 = c1;
    c6 = c2;
}

namespace {

// The ten category-group colours into `c`.
void CategoryGroupColors(TUiGradientColorStyle style, bool flag, TColor c[10]) {
    // The first index is the scheme's enum value, so it must lie in 0..2 and the rows follow that
    // enum's order; the second index is flag.
    static const TColor themedColors[3][2][10] = {
        {{0xFFFFFF, 0xFFFFFF, 0xF7D3C6, 0xA53C00, 0xFF8E42, 0xFCFCFC, 0xD9BAB3, 0xC56A31,
          0xF7DFD6, 0xFFFFFF},
         {0xC56A31, 0xBE500F, 0xCE5D29, 0xFFFFFF, 0xF7DFD6, 0xC35E2F, 0xDE9A6A, 0xC56A31,
          0xFFF3EF, 0xFFFFFF}},
        {{0xB8E7E0, 0xD5F3F1, 0xB8E7E0, 0x1C674B, 0x1D9272, 0xFCFCFC, 0xBED5CA, 0x70A093,
          0xECF6F6, 0xFFFFFF},
         {0x70A093, 0x4E9682, 0x67A896, 0xFFFFFF, 0xA9D6C8, 0x4FA382, 0x81B7A9, 0x70A093,
          0xECF6F6, 0xFFFFFF}},
        {{0xE0D7D6, 0xFCFBFB, 0xE0D7D6, 0x3D3D3F, 0x7C7C7E, 0xFCFCFC, 0xD1C5C3, 0xBFB4B2,
          0xF5F1F0, 0xFFFFFF},
         {0xAB9594, 0xA58D8C, 0xC7B6B4, 0xFFFFFF, 0xE0D7D6, 0x96746E, 0xDEC7C1, 0xBFB4B2,
          0xF5F1F0, 0xFFFFFF}}};
    if (Themed(style)) {
        std::copy_n(themedColors[CurrentXPColorScheme][flag ? 1 : 0], 10, c);
        return;
    }
    // Even unthemed, silver substitutes fixed dark colours for the two entries that the other
    // schemes derive from clHighlight.
    const bool silver = CurrentXPColorScheme == xpcsSilver;
    if (!flag) {
        const TColor list[10] = {clBtnFace, clWindow, DarkerColor(clBtnFace, 10),
                                 silver ? 0x000000 : DarkerColor(clHighlight, 30),
                                 silver ? 0x555556 : clHighlight, clWindow,
                                 DarkerColor(clBtnFace, 20), clHighlight, clBtnFace, 0xFFFFFF};
        std::copy_n(list, 10, c);
    } else {
        // With flag set, the entries are built around the highlight colour instead of the button
        // face.
        const TColor list[10] = {clHighlight, clHighlight, DarkerColor(clHighlight, 20),
                                 clHighlightText, LighterColor(clHighlight, 30), clHighlight,
                                 LighterColor(clHighlight, 30), clHighlight, clBtnFace, 0xFFFFFF};
        std::copy_n(list, 10, c);
    }
}

}  // namespace

void GetGradientCategoryGroupColors(TUiGradientColorStyle style, bool flag, TColor& c1,
                                    TColor& c2, TColor& c3, TColor& c4, TColor& c5, TColor& c6,
                                    TColor& c7, TColor& c8, TColor& c9, TColor& c10) {
    TColor colors[10];
    CategoryGroupColors(style, flag, colors);
    // Maps each position of the array to its output parameter, in order.
    TColor* const out[10] = {&c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &c9, &c10};
    for (int i = 0; i < 10; ++i) *out[i] = colors[i];
}

TColor GetXPThemeColor(TUiXPThemeColor which) {
    TThemeServices* services = ThemeServices();
    // With visual styles off, the theme API is not called at all.
    if (!services->GetThemesEnabled()) return clBtnFace;
    struct Source {
        TThemedElementDetails details;
        int property;
    };
    // which indexes this array directly, so it must lie in 0..6 and the entries must stay in the
    // enum's order.
    const Source sources[] = {
        {TThemeServices::GetElementDetails(teEditRoot), 3801},
        {TThemeServices::GetElementDetails(tebNormalGroupBackground), 3803},
        {TThemeServices::GetElementDetails(tebSpecialGroupBackground), 3803},
        {TThemeServices::GetElementDetails(tebNormalGroupBackground), 3802},
        {TThemeServices::GetElementDetails(tebExplorerBarRoot), 3810},
        {TThemeServices::GetElementDetails(tebSpecialGroupHead), 3802},
        {TThemeServices::GetElementDetails(tbGroupBoxNormal), 3803}};
    const Source& source = sources[which];
    COLORREF color = 0;
    // GetThemeColor is tested as a pointer first, since the entry point may be absent; absence or
    // a failed call both give clBtnFace.
    if (!UxTheme::GetThemeColor ||
        FAILED(UxTheme::GetThemeColor(services->GetTheme(source.details.Element),
                                      source.details.Part, source.details.State, source.property,
                                      &color)))
        return clBtnFace;
    return static_cast<TColor>(color);
}

TUiCustomColors::TUiCustomColors(TComponent* owner)
    : TComponent(owner), colors_(new TStringList) {
    // Starts as sixteen lines, ColorA to ColorP, each white.
    for (char letter = 'A'; letter <= 'P'; ++letter)
        colors_->Add(AnsiString("Color") + letter + "=FFFFFF");
}

TUiCustomColors::~TUiCustomColors() { delete colors_; }

void TUiCustomColors::SetColors(TStrings* list) {
    // Assign replaces every line, so the list then has as many lines as the source, sixteen or
    // not.
    colors_->Assign(list);
    Normalize();
}

// Each value is set through its name, so a name that appears twice has its first line take
// the later line's value.
void TUiCustomColors::Normalize() {
    for (int i = 0; i < colors_->Count(); ++i) {
        // The "$" prefix makes StrToInt read the value as hexadecimal, and the mask keeps 24 bits.
        // Example: "ff" becomes "0000FF" and "1ABCDEF" becomes "ABCDEF".
        const int value = StrToInt("$" + colors_->ValueFromIndex(i)) & 0xFFFFFF;
        colors_->SetValue(colors_->Names(i), IntToHex(value, 6).UpperCase());
    }
}

void TUiCustomColors::SetRegIniFile(TUiRegIniFile* store) {
    // Setting the store already held does nothing.
    if (store == regIniFile_) return;
    SetComponentReference(this, regIniFile_, store);
}

void TUiCustomColors::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Clearing the pointer when the store is destroyed makes Load and Save throw ENoRegIniFile
    // rather than reach a freed object.
    if (operation == opRemove && component == regIniFile_) regIniFile_ = nullptr;
}

void TUiCustomColors::Load(const AnsiString& section) {
    if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE_COLORS_LOAD));
    // Both kinds of store replace the lines held: a registry section is read by appending, and
    // appended after the sixteen lines it would leave every name twice (the later copy never
    // normalised, written back by Save) and grow the list with every Load.
    colors_->Clear();
    regIniFile_->ReadSectionValues(section, colors_);
    Normalize();
}

void TUiCustomColors::Save(const AnsiString& section) {
    if (!regIniFile_) throw ENoRegIniFile(StringTableText(IDS_NO_REG_INI_FILE_COLORS_SAVE));
    // One WriteString per line, in list order, with each value written exactly as held.
    for (int i = 0; i < colors_->Count(); ++i)
        regIniFile_->WriteString(section, colors_->Names(i), colors_->ValueFromIndex(i));
}

// The index goes straight to Names.
AnsiString TUiCustomColors::GetColorName(int index) const { return colors_->Names(index); }

namespace {

// The published properties, for the component streams.
const bool customColorsPropertiesRegistered = [] {
    using C = TUiCustomColors;
    // Runs during static initialisation of this module; the bool exists only to make the lambda
    // run once.
    RegisterProperty(C::StaticClass(), SubObjectProperty<C>("Colors", &C::Colors));
    RegisterProperty(C::StaticClass(), ComponentProperty<C, TUiRegIniFile>(
                                           "RegIniFile", &C::RegIniFile, &C::SetRegIniFile));
    RegisterClass(TUiCustomColors::StaticClass());
    return true;
}();

}  // namespace
