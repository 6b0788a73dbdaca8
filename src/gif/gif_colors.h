// Colour lookups (a colour to a palette index and the colour that index shows) and the
// ditherers that walk a picture's rows and spread each pixel's error over its neighbours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "gif_types.h"

// Every lookup is made from the palette its answers index; only the fast lookup reads it.
class TColorLookup {
public:
    virtual ~TColorLookup() = default;
    // The index for (red, green, blue); r, g, b receive the colour that index shows.
    virtual uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                              uint8_t& b) = 0;
    int ColorCount = 0;
};

// Any palette: the first colour of each 15-bit cell pays for a search (summed channel
// distance, ties to the lower index); later colours of the cell reuse its answer. The palette's
// entries (at most 256) are copied: the caller keeps the palette.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(HPALETTE palette);
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                      uint8_t& b) override;

private:
    std::vector<TGIFColor> PaletteCopy;
    std::vector<int16_t> InverseTable;
};

// The 216-colour cube of WebPalette: entry r * 36 + g * 6 + b is (51 r, 51 g, 51 b).
class TNetscapeColorLookup : public TColorLookup {
public:
    explicit TNetscapeColorLookup(HPALETTE) { ColorCount = 216; }
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                      uint8_t& b) override;
};

// A 256-entry grey ramp.
class TGrayScaleLookup : public TColorLookup {
public:
    explicit TGrayScaleLookup(HPALETTE) { ColorCount = 256; }
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                      uint8_t& b) override;
};

// Black (0) and white (1).
class TMonochromeLookup : public TColorLookup {
public:
    explicit TMonochromeLookup(HPALETTE) { ColorCount = 2; }
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                      uint8_t& b) override;
};

// The plain walk (dmNearest): rows in alternating directions, no error spread.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup* lookup) : ColorSource(lookup), PixelWidth(width) {}
    virtual ~TDitherEngine() = default;
    virtual uint8_t DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                                uint8_t& b);
    virtual void AdvanceRow();
    // Moves past a pixel that is not dithered (a transparent one); no error is spread.
    virtual void SkipPixel() { WalkColumn += WalkDirection; }
    int Width() const { return PixelWidth; }

    int WalkDirection = 1;
    int WalkColumn = 0;

protected:
    TColorLookup* ColorSource;
    int PixelWidth;
};

class TFloydSteinbergDitherer : public TDitherEngine {
public:
    TFloydSteinbergDitherer(int width, TColorLookup* lookup);
    uint8_t DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                        uint8_t& b) override;
    void AdvanceRow() override;
    void SkipPixel() override;

private:
    std::vector<int> Errors[3];
    int Position = 0;
    int Carry[3] = {};
    int PendingBelow[3] = {};
    int PendingFar[3] = {};
};

// Error spreading over the current and following rows: one array of sums per row and channel,
// margin cells wide on each side, with the pointer of each row at the current pixel's cell.
class TMatrixDitherer : public TDitherEngine {
public:
    uint8_t DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                        uint8_t& b) override;
    void AdvanceRow() override;
    void SkipPixel() override;

protected:
    TMatrixDitherer(int width, TColorLookup* lookup, int rows, int margin, int divisor);
    // Adds the shares of one channel's error; row[k] points at the current cell of row k, and
    // offsets count in the walking direction (WalkDirection, Step2, Step3).
    virtual void SpreadRows(int* const* row, int error) = 0;

    int Step2 = 2;
    int Step3 = 3;

private:
    int FirstCell() const { return WalkDirection > 0 ? Margin : PixelWidth + Margin - 1; }

    int Margin;
    int Divisor;
    std::vector<std::vector<int>> Rows[3];
    int Position;
};

// The three-row ditherers: each spreads an error over the current row and the two below.
class T5by3Ditherer : public TMatrixDitherer {
protected:
    T5by3Ditherer(int width, TColorLookup* lookup, int divisor)
        : TMatrixDitherer(width, lookup, 3, 2, divisor) {}
    virtual void Spread(int* row0, int* row1, int* row2, int error) = 0;

private:
    void SpreadRows(int* const* row, int error) override { Spread(row[0], row[1], row[2], error); }
};
class TStuckiDitherer : public T5by3Ditherer {
public:
    TStuckiDitherer(int width, TColorLookup* lookup) : T5by3Ditherer(width, lookup, 42) {}

protected:
    void Spread(int* row0, int* row1, int* row2, int error) override;
};
class TSierraDitherer : public T5by3Ditherer {
public:
    TSierraDitherer(int width, TColorLookup* lookup) : T5by3Ditherer(width, lookup, 32) {}

protected:
    void Spread(int* row0, int* row1, int* row2, int error) override;
};
class TJaJuNiDitherer : public T5by3Ditherer {
public:
    TJaJuNiDitherer(int width, TColorLookup* lookup) : T5by3Ditherer(width, lookup, 48) {}

protected:
    void Spread(int* row0, int* row1, int* row2, int error) override;
};
class TSteveArcheDitherer : public TMatrixDitherer {
public:
    TSteveArcheDitherer(int width, TColorLookup* lookup) : TMatrixDitherer(width, lookup, 4, 3, 200) {}

protected:
    void SpreadRows(int* const* row, int error) override;
};
class TBurkesDitherer : public TMatrixDitherer {
public:
    TBurkesDitherer(int width, TColorLookup* lookup) : TMatrixDitherer(width, lookup, 2, 2, 32) {}

protected:
    void SpreadRows(int* const* row, int error) override;
};

// The ditherer of a mode; null for a value outside TDitherMode.
std::unique_ptr<TDitherEngine> CreateDitherer(int mode, int width, TColorLookup* lookup);
// One row through the driving protocol: source pixels as blue, green, red bytes
// (bytesPerPixel apart), indexes into target; then AdvanceRow.
void DitherRow(TDitherEngine& ditherer, const uint8_t* source, int bytesPerPixel,
               uint8_t* target);

// The web palette's 216 colours in index order.
std::vector<TGIFColor> WebPaletteColors();
