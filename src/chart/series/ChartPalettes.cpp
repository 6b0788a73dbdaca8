// The named colour palettes.
#include "ChartPalettes.h"

#include <iterator>

#include "Chart.h"
#include "PlotProcs.h"

const TColor ExcelPalette[22] = {
    RGB(153, 153, 255), RGB(153, 51, 102), RGB(255, 255, 204), RGB(204, 255, 255), RGB(102, 0, 102),
    RGB(255, 128, 128), RGB(0, 102, 204),  RGB(204, 204, 255), RGB(0, 0, 128),     RGB(255, 0, 255),
    RGB(255, 255, 0),   RGB(0, 255, 255),  RGB(128, 0, 128),   RGB(128, 0, 0),     RGB(0, 128, 128),
    RGB(0, 0, 255),     RGB(0, 204, 255),  RGB(204, 255, 255), RGB(204, 255, 204), RGB(255, 255, 0),
    RGB(153, 204, 255), RGB(255, 153, 204)};
const TColor VictorianPalette[11] = {RGB(93, 165, 161),  RGB(196, 83, 49),   RGB(231, 150, 9),
                                     RGB(246, 232, 74),  RGB(177, 162, 167), RGB(201, 167, 132),
                                     RGB(140, 121, 81),  RGB(216, 205, 183), RGB(8, 101, 83),
                                     RGB(247, 216, 123), RGB(1, 100, 132)};
const TColor PastelsPalette[14] = {RGB(204, 255, 255), RGB(255, 255, 204), RGB(204, 204, 255),
                                   RGB(0, 204, 204),   RGB(204, 204, 204), RGB(0, 153, 153),
                                   RGB(153, 153, 153), RGB(255, 204, 204), RGB(255, 204, 102),
                                   RGB(204, 204, 255), RGB(255, 153, 153), RGB(255, 255, 153),
                                   RGB(153, 204, 255), RGB(204, 255, 204)};
const TColor SolidPalette[8] = {RGB(0, 0, 255),   RGB(255, 0, 0),    RGB(0, 255, 0),
                                RGB(255, 204, 0), RGB(64, 64, 64),   RGB(255, 255, 0),
                                RGB(255, 0, 192), RGB(255, 255, 255)};
const TColor ClassicPalette[12] = {RGB(0, 0, 255), RGB(0, 255, 0),   RGB(0, 255, 255),
                                   RGB(255, 0, 0), RGB(255, 0, 255), RGB(255, 255, 0),
                                   RGB(0, 0, 128), RGB(0, 128, 0),   RGB(0, 128, 128),
                                   RGB(128, 0, 0), RGB(128, 0, 128), RGB(128, 128, 0)};
const TColor WebPalette[9] = {RGB(255, 165, 0),  RGB(0, 0, 206),     RGB(0, 206, 0),
                              RGB(255, 255, 64), RGB(64, 255, 255),  RGB(255, 64, 255),
                              RGB(255, 64, 0),   RGB(128, 128, 165), RGB(128, 128, 64)};
const TColor ModernPalette[14] = {RGB(255, 153, 102), RGB(255, 102, 102), RGB(153, 204, 255),
                                  RGB(102, 153, 102), RGB(204, 204, 153), RGB(153, 102, 204),
                                  RGB(204, 102, 102), RGB(255, 204, 153), RGB(153, 102, 255),
                                  RGB(204, 204, 204), RGB(102, 255, 204), RGB(102, 153, 255),
                                  RGB(153, 102, 153), RGB(204, 204, 255)};
const TColor RainbowPalette[25] = {
    RGB(153, 0, 0),    RGB(195, 0, 0),    RGB(238, 0, 0),    RGB(255, 26, 0),   RGB(255, 70, 0),
    RGB(255, 115, 0),  RGB(255, 159, 0),  RGB(255, 203, 0),  RGB(255, 247, 0),  RGB(227, 244, 8),
    RGB(195, 231, 17), RGB(163, 218, 27), RGB(131, 205, 37), RGB(99, 192, 46),  RGB(66, 179, 56),
    RGB(34, 166, 66),  RGB(2, 154, 75),   RGB(12, 135, 106), RGB(26, 117, 138), RGB(40, 99, 170),
    RGB(54, 80, 203),  RGB(68, 62, 235),  RGB(97, 42, 255),  RGB(150, 21, 255), RGB(204, 0, 255)};
const TColor WindowsXPPalette[13] = {RGB(130, 155, 254), RGB(252, 209, 36),  RGB(124, 188, 13),
                                     RGB(253, 133, 47),  RGB(253, 254, 252), RGB(226, 78, 33),
                                     RGB(41, 56, 214),   RGB(183, 148, 0),   RGB(90, 134, 0),
                                     RGB(210, 70, 0),    RGB(211, 229, 250), RGB(216, 216, 216),
                                     RGB(95, 113, 123)};

namespace {

// One entry of the palette list: the name added to the string list, plus the colours and how many
// there are.
struct TNamedPalette {
    const char* name;
    const TColor* colors;
    int count;
};

// N is deduced from a reference to the array, so a plain pointer cannot be passed and the stored
// count always matches the array.
template <size_t N>
constexpr TNamedPalette Named(const char* name, const TColor (&colors)[N]) {
    return {name, colors, static_cast<int>(N)};
}

// The palettes of the list's entries 1 to 9, in order.
const TNamedPalette NamedPalettes[] = {
    Named("Excel", ExcelPalette),     Named("Victorian", VictorianPalette),
    Named("Pastels", PastelsPalette), Named("Solid", SolidPalette),
    Named("Classic", ClassicPalette), Named("Web", WebPalette),
    Named("Modern", ModernPalette),   Named("Rainbow", RainbowPalette),
    Named("Win. XP", WindowsXPPalette),
};

}  // namespace

// Entry 0 is "Default"; the names follow in NamedPalettes order, so list index i (from 1) maps to
// NamedPalettes[i - 1].
TColorPalettes::TColorPalettes() {
    Add("Default");
    for (const TNamedPalette& palette : NamedPalettes) Add(palette.name);
}

void TColorPalettes::ApplyPalette(TCustomChart* chart, int index) {
    // For example, index 4 picks NamedPalettes[3], which has 8 colours, so highIndex is 7. Index
    // 0, a negative index or anything above 9 takes the else branch and empties the palette.
    if (index >= 1 && index <= static_cast<int>(std::size(NamedPalettes))) {
        const TNamedPalette& palette = NamedPalettes[index - 1];
        ApplyPalette(chart, palette.colors, palette.count - 1);
    } else {
        ApplyPalette(chart, nullptr, -1);
    }
    // The index is stored even when it was out of range, and only after the colours are set.
    // Invalidate then asks the chart to repaint with them.
    chart->ColorPaletteIndex = index;
    chart->Invalidate();
}

// highIndex is the last index, not a count: highIndex 7 copies colors[0..7], eight colours.
void TColorPalettes::ApplyPalette(TCustomChart* chart, const TColor* colors, int highIndex) {
    // Below -1 the count of colours would be negative, and no array holds no colours to copy:
    // refused, the palette stays.
    if (highIndex < -1 || (!colors && highIndex >= 0)) PaletteCountError(highIndex);
    // With null colours and highIndex -1, both iterators are null, so the range is empty and the
    // chart's palette is cleared. ColorPaletteChanged runs after the new contents are in place.
    chart->SeriesPalette.assign(colors, colors ? colors + highIndex + 1 : colors);
    chart->ColorPaletteChanged();
}

// Made when the program starts, freed when it ends.
TColorPalettes* ColorPalettes = nullptr;

namespace {
// A namespace-scope object: its constructor makes the list during static initialization of this
// unit, and its destructor frees the list and nulls the pointer, so later code sees null rather
// than a freed list.
struct PalettesLifetime {
    PalettesLifetime() { ColorPalettes = new TColorPalettes; }
    ~PalettesLifetime() {
        delete ColorPalettes;
        ColorPalettes = nullptr;
    }
} palettesLifetime;
}  // namespace
