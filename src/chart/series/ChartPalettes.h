// The named colour palettes a chart can take for its series of automatic colour, and the base
// of chart themes.
#pragma once

#include "cl_lists.h"

class TCustomChart;

// The list of palette names; entry 0 is the engine's default palette.
class TColorPalettes : public TStringList {
    CL_CLASS(TColorPalettes, TStringList)

    TColorPalettes();
    // Entries 1 to 9 give the chart that palette, any other index the default one.
    static void ApplyPalette(TCustomChart* chart, int index);
    // colors[0 .. highIndex] become the chart's palette; highIndex -1 empties it.
    static void ApplyPalette(TCustomChart* chart, const TColor* colors, int highIndex);
};

extern TColorPalettes* ColorPalettes;

// The colours of the named palettes, in the list's order from entry 1; a caller may hand any of
// them to ApplyPalette with its last index.
extern const TColor ExcelPalette[22];
extern const TColor VictorianPalette[11];
extern const TColor PastelsPalette[14];
extern const TColor SolidPalette[8];
extern const TColor ClassicPalette[12];
extern const TColor WebPalette[9];
extern const TColor ModernPalette[14];
extern const TColor RainbowPalette[25];
extern const TColor WindowsXPPalette[13];

class TChartTheme : public TPersistent {
    CL_CLASS(TChartTheme, TPersistent)

    explicit TChartTheme(TCustomChart* chart) : Chart(chart) {}
    // The theme made through its class reference (TChartThemeClass); each theme class has one.
    static TChartTheme* Create(TCustomChart* chart) { return new TChartTheme(chart); }
    virtual void Apply() {}
    virtual AnsiString Description() { return "Default"; }

    TCustomChart* Chart;
};

using TChartThemeClass = TChartTheme* (*)(TCustomChart* chart);
