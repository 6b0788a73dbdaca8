/*
 * Turns colours into palette indexes and dithers picture rows with them. A lookup answers an index
 * and the colour that index shows; an error-spreading ditherer asks its lookup once per pixel,
 * takes the difference between wanted and shown colour per channel and adds shares of it to pixels
 * not yet visited. Each DitherPixel or SkipPixel moves WalkColumn one step in WalkDirection, and
 * AdvanceRow must follow every row to flush that row's state and reverse the walk. DitherRow
 * drives one row in that order, and CreateDitherer picks the engine for a mode.
 */
#include "gif_colors.h"

#include <algorithm>
#include <cstdlib>

#include "gif_dib.h"

namespace {

// Keeps a channel plus its spread error inside 0..255, e.g. 250 + 12 gives 255.
int Clamp(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

}  // namespace

// Each table cell covers the top 5 bits of each channel, 32 × 32 × 32 cells, and starts at -1 for
// "not yet answered".
TFastColorLookup::TFastColorLookup(HPALETTE palette)
    : PaletteCopy(PaletteColors(palette)), InverseTable(32768, -1)
{
    ColorCount = static_cast<int>(PaletteCopy.size());
    for (int i = 0; i < ColorCount; ++i) {
        const TGIFColor& c = PaletteCopy[i];
        // Only the first palette colour landing in a cell claims it, so a duplicate or near
        // duplicate later in the palette never answers that cell; (255, 0, 0) lands in cell 31.
        int16_t& cell = InverseTable[(c.Red >> 3) + (c.Green >> 3) * 32 + (c.Blue >> 3) * 1024];
        if (cell < 0)
            cell = static_cast<int16_t>(i);
    }
}

// An empty cell is filled by a full search on first use and the answer is kept, so every later
// colour in that 8-step cube gets the same index without a search.
uint8_t TFastColorLookup::FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                    uint8_t& g, uint8_t& b)
{
    int16_t& cell = InverseTable[(red >> 3) + (green >> 3) * 32 + (blue >> 3) * 1024];
    if (cell < 0) {
        // Above the largest possible distance, 3 × 255, so the first colour always wins at least
        // once; the strict "<" leaves ties with the lower index.
        int best = 196608;
        // With an empty palette the loop never runs and the cell answers 0, shown as black below.
        cell = 0;
        for (int i = 0; i < ColorCount; ++i) {
            const TGIFColor& c = PaletteCopy[i];
            const int distance = std::abs(c.Red - red) + std::abs(c.Green - green) + std::abs(c.Blue - blue);
            if (distance < best) {
                best = distance;
                cell = static_cast<int16_t>(i);
            }
        }
    }
    const TGIFColor shown = ColorCount > 0 ? PaletteCopy[cell] : TGIFColor{0, 0, 0};
    r = shown.Red;
    g = shown.Green;
    b = shown.Blue;
    return static_cast<uint8_t>(cell);
}

uint8_t TNetscapeColorLookup::FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                        uint8_t& g, uint8_t& b)
{
    // Rounds each channel to the nearest of six levels: 47 gives 50 / 51 = 0, 48 gives 1, 255
    // gives 5. (255, 128, 0) becomes index 5 × 36 + 2 × 6 + 0 = 192, shown as (255, 102, 0).
    const int lr = (red + 3) / 51, lg = (green + 3) / 51, lb = (blue + 3) / 51;
    r = static_cast<uint8_t>(51 * lr);
    g = static_cast<uint8_t>(51 * lg);
    b = static_cast<uint8_t>(51 * lb);
    return static_cast<uint8_t>(lr * 36 + lg * 6 + lb);
}

uint8_t TGrayScaleLookup::FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                    uint8_t& g, uint8_t& b)
{
    // The weights sum to 256, so the shift keeps the result in 0..255 and white maps to 255.
    const uint8_t grey = static_cast<uint8_t>((77 * red + 150 * green + 29 * blue) >> 8);
    r = g = b = grey;
    return grey;
}

uint8_t TMonochromeLookup::FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                     uint8_t& g, uint8_t& b)
{
    // 32512 is 127 × 256, so white means a weighted brightness above 127.
    const bool white = 77 * red + 150 * green + 29 * blue > 32512;
    r = g = b = white ? 255 : 0;
    return white ? 1 : 0;
}

uint8_t TDitherEngine::DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                   uint8_t& g, uint8_t& b)
{
    const uint8_t index = ColorSource->FindIndex(red, green, blue, r, g, b);
    // The column moves even though no error is kept, which is what ends DitherRow's loop.
    WalkColumn += WalkDirection;
    return index;
}

void TDitherEngine::AdvanceRow()
{
    // Rows alternate direction, so the next row starts at the end where this one finished.
    WalkDirection = -WalkDirection;
    WalkColumn = WalkDirection == 1 ? 0 : PixelWidth - 1;
}

TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup* lookup)
    : TDitherEngine(width, lookup)
{
    // Two cells beyond the width let the walk's shares fall off either edge without a bounds
    // check.
    for (std::vector<int>& errors : Errors)
        errors.assign(width + 2, 0);
}

uint8_t TFloydSteinbergDitherer::DitherPixel(uint8_t red, uint8_t green, uint8_t blue,
                                             uint8_t& r, uint8_t& g, uint8_t& b)
{
    const uint8_t wanted[3] = {red, green, blue};
    int v[3];
    // Shares are kept in sixteenths and rounded: an error of 16 carried as 7 × 16 adds (112 + 8) /
    // 16 = 7 to the next pixel.
    for (int c = 0; c < 3; ++c)
        v[c] = Clamp(wanted[c] + (Errors[c][Position] + Carry[c] + 8) / 16);
    const uint8_t index = TDitherEngine::DitherPixel(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                                                     static_cast<uint8_t>(v[2]), r, g, b);
    const uint8_t shown[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        const int e = v[c] - shown[c];
        if (e == 0) {
            Carry[c] = 0;
            continue;
        }
        // Each cell of the single error row is rewritten as the walk passes it, which is why one
        // row is enough. PendingBelow and PendingFar hold the shares of the two pixels just
        // visited; the value written here is their sum plus this pixel's 3/16, while the 7/16 goes
        // to the next pixel through Carry.
        Errors[c][Position] = PendingBelow[c] + 3 * e;
        PendingBelow[c] = PendingFar[c] + 5 * e;
        PendingFar[c] = e;
        Carry[c] = 7 * e;
    }
    Position += WalkDirection;
    return index;
}

void TFloydSteinbergDitherer::SkipPixel()
{
    // The error row is not touched, so a skipped pixel neither takes nor passes on error.
    TDitherEngine::SkipPixel();
    Position += WalkDirection;
}

void TFloydSteinbergDitherer::AdvanceRow()
{
    for (int c = 0; c < 3; ++c) {
        // The last pixel's pending shares have no later pixel to write them, so they are flushed
        // here before the walk turns and every running share is cleared.
        Errors[c][Position] = PendingBelow[c];
        Carry[c] = PendingBelow[c] = PendingFar[c] = 0;
    }
    TDitherEngine::AdvanceRow();
    Position = WalkDirection == 1 ? 0 : PixelWidth + 1;
}

TMatrixDitherer::TMatrixDitherer(int width, TColorLookup* lookup, int rows, int margin, int divisor)
    : TDitherEngine(width, lookup), Margin(margin), Divisor(divisor)
{
    // Cell = column + margin, so shares up to margin columns beyond either edge land in padding.
    for (auto& channel : Rows)
        channel.assign(rows, std::vector<int>(width + 2 * margin, 0));
    Position = FirstCell();
}

uint8_t TMatrixDitherer::DitherPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r,
                                     uint8_t& g, uint8_t& b)
{
    const uint8_t wanted[3] = {red, green, blue};
    int v[3];
    for (int c = 0; c < 3; ++c)
        v[c] = Clamp(wanted[c] + (Rows[c][0][Position] + Divisor / 2) / Divisor);
    const uint8_t index = TDitherEngine::DitherPixel(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]),
                                                     static_cast<uint8_t>(v[2]), r, g, b);
    const uint8_t shown[3] = {r, g, b};
    for (int c = 0; c < 3; ++c) {
        const int e = v[c] - shown[c];
        if (e == 0)
            continue;
        // Four slots cover the deepest matrix, the four-row one.
        int* row[4];
        for (size_t k = 0; k < Rows[c].size(); ++k)
            row[k] = Rows[c][k].data() + Position;
        SpreadRows(row, e);
    }
    Position += WalkDirection;
    return index;
}

void TMatrixDitherer::SkipPixel()
{
    TDitherEngine::SkipPixel();
    Position += WalkDirection;
}

void TMatrixDitherer::AdvanceRow()
{
    for (auto& channel : Rows) {
        // Row 0 is done: it is cleared and rotated to the end, so the old row 1 becomes the
        // current row and a zero row is ready at the bottom.
        std::fill(channel[0].begin(), channel[0].end(), 0);
        std::rotate(channel.begin(), channel.begin() + 1, channel.end());
    }
    TDitherEngine::AdvanceRow();
    // The step offsets follow the new direction, so each matrix is mirrored on backward rows.
    Step2 = 2 * WalkDirection;
    Step3 = 3 * WalkDirection;
    Position = FirstCell();
}

// Weights sum to 42, the divisor, so the whole error is spread.
void TStuckiDitherer::Spread(int* row0, int* row1, int* row2, int e)
{
    const int d = WalkDirection;
    row0[d] += 8 * e;
    row0[Step2] += 4 * e;
    row1[-Step2] += 2 * e;
    row1[-d] += 4 * e;
    row1[0] += 8 * e;
    row1[d] += 4 * e;
    row1[Step2] += 2 * e;
    row2[-Step2] += e;
    row2[-d] += 2 * e;
    row2[0] += 4 * e;
    row2[d] += 2 * e;
    row2[Step2] += e;
}

// Weights sum to 32, the divisor.
void TSierraDitherer::Spread(int* row0, int* row1, int* row2, int e)
{
    const int d = WalkDirection;
    row0[d] += 5 * e;
    row0[Step2] += 3 * e;
    row1[-Step2] += 2 * e;
    row1[-d] += 4 * e;
    row1[0] += 5 * e;
    row1[d] += 4 * e;
    row1[Step2] += 2 * e;
    row2[-d] += 2 * e;
    row2[0] += 3 * e;
    row2[d] += 2 * e;
}

// Weights sum to 48, the divisor.
void TJaJuNiDitherer::Spread(int* row0, int* row1, int* row2, int e)
{
    const int d = WalkDirection;
    row0[d] += 7 * e;
    row0[Step2] += 5 * e;
    row1[-Step2] += 3 * e;
    row1[-d] += 5 * e;
    row1[0] += 7 * e;
    row1[d] += 5 * e;
    row1[Step2] += 3 * e;
    row2[-Step2] += e;
    row2[-d] += 3 * e;
    row2[0] += 5 * e;
    row2[d] += 3 * e;
    row2[Step2] += e;
}

// Weights sum to 200, the divisor; offsets reach three cells, the margin this ditherer is built
// with.
void TSteveArcheDitherer::SpreadRows(int* const* row, int e)
{
    const int d = WalkDirection;
    row[0][Step2] += 32 * e;
    row[1][-Step3] += 12 * e;
    row[1][-d] += 26 * e;
    row[1][d] += 30 * e;
    row[1][Step3] += 16 * e;
    row[2][-Step2] += 12 * e;
    row[2][0] += 26 * e;
    row[2][Step2] += 12 * e;
    row[3][-Step3] += 5 * e;
    row[3][-d] += 12 * e;
    row[3][d] += 12 * e;
    row[3][Step3] += 5 * e;
}

// Two rows only; weights sum to 32, the divisor.
void TBurkesDitherer::SpreadRows(int* const* row, int e)
{
    const int d = WalkDirection;
    row[0][d] += 8 * e;
    row[0][Step2] += 4 * e;
    row[1][-Step2] += 2 * e;
    row[1][-d] += 4 * e;
    row[1][0] += 8 * e;
    row[1][d] += 4 * e;
    row[1][Step2] += 2 * e;
}

// The caller owns the result; the lookup is only kept as a pointer and must outlive the ditherer.
std::unique_ptr<TDitherEngine> CreateDitherer(int mode, int width, TColorLookup* lookup)
{
    switch (mode) {
    case dmNearest: return std::make_unique<TDitherEngine>(width, lookup);
    case dmFloydSteinberg: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
    case dmStucki: return std::make_unique<TStuckiDitherer>(width, lookup);
    case dmSierra: return std::make_unique<TSierraDitherer>(width, lookup);
    case dmJaJuNI: return std::make_unique<TJaJuNiDitherer>(width, lookup);
    case dmSteveArche: return std::make_unique<TSteveArcheDitherer>(width, lookup);
    case dmBurkes: return std::make_unique<TBurkesDitherer>(width, lookup);
    default: return nullptr;
    }
}

void DitherRow(TDitherEngine& ditherer, const uint8_t* source, int bytesPerPixel, uint8_t* target)
{
    uint8_t r, g, b;
    // DitherPixel itself moves WalkColumn, so this runs one row in walk order, right to left on
    // backward rows, and stops once the column leaves the row.
    while (ditherer.WalkColumn >= 0 && ditherer.WalkColumn < ditherer.Width()) {
        const int column = ditherer.WalkColumn;
        const uint8_t* pixel = source + column * bytesPerPixel;
        // Source pixels are stored blue first, so red is byte 2.
        target[column] = ditherer.DitherPixel(pixel[2], pixel[1], pixel[0], r, g, b);
    }
    ditherer.AdvanceRow();
}

// Order r × 36 + g × 6 + b, the same index TNetscapeColorLookup answers.
std::vector<TGIFColor> WebPaletteColors()
{
    std::vector<TGIFColor> colors;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors.push_back(TGIFColor{static_cast<uint8_t>(51 * r), static_cast<uint8_t>(51 * g),
                                           static_cast<uint8_t>(51 * b)});
    return colors;
}
