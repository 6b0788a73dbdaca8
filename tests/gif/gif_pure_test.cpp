// The codec's utilities, colour lookups, ditherers, quantiser and image clean-ups against the
// exact cases their descriptions give.
#include <gtest/gtest.h>

#include <array>

#include "GIFImage.h"
#include "gif_colors.h"
#include "gif_corpus.h"
#include "gif_dib.h"
#include "gif_error.h"
#include "gif_extensions.h"
#include "gif_io.h"
#include "gif_quantize.h"
#include "gif_reduce.h"

namespace {

TEST(GIFUtilities, RowSizesAndBitsForColours)
{
    struct Row {
        int Count, Bits, Bytes;
    };
    for (const Row& r : {Row{3, 8, 4}, Row{3, 24, 12}, Row{5, 24, 16}, Row{33, 1, 8}, Row{1, 4, 4}})
        EXPECT_EQ(AlignedRowBytes(r.Count, r.Bits, 32), r.Bytes) << r.Count << " x " << r.Bits;
    const std::pair<int, int> bits[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {256, 8}, {257, 9}};
    for (const auto& [colours, expected] : bits)
        EXPECT_EQ(BitsForColors(colours), expected) << colours;
}

TEST(GIFUtilities, TextsGoInSubBlocksOfAtMost255Bytes)
{
    TGIFMemoryBytes out;
    WriteStringBlocks(out, {AnsiString(std::string(300, 'x').c_str()), AnsiString(), AnsiString("ab")});
    const Bytes& bytes = out.Bytes();
    ASSERT_EQ(bytes.size(), 1u + 255 + 1 + 45 + 1 + 2 + 1);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[256], 45);
    EXPECT_EQ(bytes[302], 2);
    EXPECT_EQ(bytes.back(), 0);
    TGIFMemoryBytes in(bytes.data(), bytes.size());
    std::vector<AnsiString> lines;
    ReadStringBlocks(in, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Length(), 255);
    EXPECT_EQ(lines[1].Length(), 45);
    EXPECT_EQ(lines[2], "ab");
    // Cut before the terminator: the complete blocks; cut inside a block: an error.
    TGIFMemoryBytes noTerminator(bytes.data(), bytes.size() - 1);
    ReadStringBlocks(noTerminator, lines);
    EXPECT_EQ(lines.size(), 3u);
    TGIFMemoryBytes cut(bytes.data(), 100);
    EXPECT_THROW(ReadStringBlocks(cut, lines), GIFException);
    // A zero byte ends a line's text.
    const Bytes zero{3, 'a', 0, 'b', 0};
    TGIFMemoryBytes withZero(zero.data(), zero.size());
    ReadStringBlocks(withZero, lines);
    EXPECT_EQ(lines, (std::vector<AnsiString>{AnsiString("a")}));
}

TEST(GIFColourLookups, AnswerTheIndexAndTheColourShown)
{
    const std::vector<TGIFColor> palette{{0, 0, 0}, {200, 0, 0}, {207, 7, 7}, {200, 0, 0}};
    // Every lookup is made from a palette; only the fast one reads it.
    HPALETTE handle = CreateColorPalette(palette, 0);
    TFastColorLookup fast(handle);
    TNetscapeColorLookup netscape(handle);
    TGrayScaleLookup grey(handle);
    TMonochromeLookup mono(handle);
    DeleteObject(handle);
    struct Case {
        const char* Name;
        TColorLookup* Lookup;
        TGIFColor In;
        int Index;
        TGIFColor Shown;
    };
    const Case cases[] = {
        {"netscape 47", &netscape, {47, 47, 47}, 0, {0, 0, 0}},
        {"netscape 48", &netscape, {48, 0, 0}, 36, {51, 0, 0}},
        {"netscape white", &netscape, {255, 255, 255}, 215, {255, 255, 255}},
        {"netscape levels", &netscape, {99, 150, 201}, 2 * 36 + 3 * 6 + 4, {102, 153, 204}},
        {"grey", &grey, {100, 100, 100}, 100, {100, 100, 100}},
        {"grey weights", &grey, {255, 0, 0}, 76, {76, 76, 76}},
        {"mono 128", &mono, {128, 128, 128}, 1, {255, 255, 255}},
        {"mono 127", &mono, {127, 127, 127}, 0, {0, 0, 0}},
        {"fast: the first entry of a cell", &fast, {207, 7, 7}, 1, {200, 0, 0}},
        {"fast: never the second of two equal entries", &fast, {200, 0, 0}, 1, {200, 0, 0}},
        {"fast: a tie goes to the lower index", &fast, {100, 0, 0}, 0, {0, 0, 0}},
        {"fast: a searched cell keeps its answer", &fast, {103, 0, 0}, 0, {0, 0, 0}},
        {"fast: the nearest entry", &fast, {195, 0, 8}, 1, {200, 0, 0}},
        {"fast: another colour of that cell, nearer entry 2", &fast, {199, 7, 15}, 1, {200, 0, 0}},
    };
    for (const Case& c : cases) {
        uint8_t r = 1, g = 1, b = 1;
        EXPECT_EQ(c.Lookup->FindIndex(c.In.Red, c.In.Green, c.In.Blue, r, g, b), c.Index) << c.Name;
        EXPECT_EQ((TGIFColor{r, g, b}), c.Shown) << c.Name;
    }
    EXPECT_EQ(netscape.ColorCount, 216);
    EXPECT_EQ(mono.ColorCount, 2);
    EXPECT_EQ(fast.ColorCount, 4);
    EXPECT_EQ(grey.ColorCount, 256);

    TFastColorLookup empty(nullptr);
    uint8_t r = 1, g = 1, b = 1;
    EXPECT_EQ(empty.FindIndex(90, 90, 90, r, g, b), 0);
    EXPECT_EQ((TGIFColor{r, g, b}), (TGIFColor{0, 0, 0}));
    EXPECT_EQ(empty.ColorCount, 0);
}

// The web palette: the 6 x 6 x 6 cube in the lookup's index order, entries without flags.
TEST(GIFColourLookups, TheWebPaletteIsTheCubeInIndexOrder)
{
    HPALETTE palette = WebPalette();
    PALETTEENTRY entries[256] = {};
    ASSERT_EQ(GetPaletteEntries(palette, 0, 256, entries), 216u);
    DeleteObject(palette);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                const PALETTEENTRY& e = entries[r * 36 + g * 6 + b];
                EXPECT_EQ((TGIFColor{e.peRed, e.peGreen, e.peBlue}),
                          (TGIFColor{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)}));
                EXPECT_EQ(e.peFlags, 0);
            }
}

// One row of grey pixels through each ditherer with the web palette: the error of a dark grey
// (level 0) is carried ahead until a pixel reaches the next level (index 43, grey 51).
TEST(GIFDitherers, SpreadTheirErrorsWithTheirOwnWeights)
{
    struct Case {
        TDitherMode Mode;
        uint8_t Grey;
        std::vector<uint8_t> Indexes;
    };
    const Case cases[] = {
        {dmNearest, 40, {0, 0, 0}},          {dmFloydSteinberg, 40, {0, 43, 0}},
        {dmStucki, 40, {0, 43, 0}},          {dmSierra, 40, {0, 0, 43}},
        {dmJaJuNI, 40, {0, 0, 43}},          {dmBurkes, 40, {0, 43, 0}},
        {dmSteveArche, 45, {0, 0, 43, 43}},
    };
    for (const Case& c : cases) {
        TNetscapeColorLookup lookup(nullptr);
        const int width = static_cast<int>(c.Indexes.size());
        std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(c.Mode, width, &lookup);
        ASSERT_NE(ditherer, nullptr) << c.Mode;
        const std::vector<uint8_t> row(3 * width, c.Grey);
        std::vector<uint8_t> indexes(width);
        DitherRow(*ditherer, row.data(), 3, indexes.data());
        EXPECT_EQ(indexes, c.Indexes) << "mode " << c.Mode;
    }
    TNetscapeColorLookup lookup(nullptr);
    EXPECT_EQ(CreateDitherer(7, 3, &lookup), nullptr);
}

// The cube's own colours come out as their cube indexes under every ditherer; rows run in
// alternating directions.
TEST(GIFDitherers, CubeColoursComeOutUnchangedRowAfterRow)
{
    const int width = 5;
    std::vector<uint8_t> rows[2];
    std::vector<int> expected[2];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = (x + y) % 6, g = (2 * x) % 6, b = (x * y + 1) % 6;
            rows[y].insert(rows[y].end(), {static_cast<uint8_t>(51 * b), static_cast<uint8_t>(51 * g),
                                           static_cast<uint8_t>(51 * r)});
            expected[y].push_back(r * 36 + g * 6 + b);
        }
    for (int mode = dmNearest; mode <= dmBurkes; ++mode) {
        TNetscapeColorLookup lookup(nullptr);
        std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(mode, width, &lookup);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(ditherer->WalkColumn, y == 0 ? 0 : width - 1) << mode;
            std::vector<uint8_t> indexes(width);
            DitherRow(*ditherer, rows[y].data(), 3, indexes.data());
            EXPECT_EQ(std::vector<int>(indexes.begin(), indexes.end()), expected[y]) << "mode " << mode;
        }
    }
}

// Shows every colour exactly except on one call, where it shows black: the picture's only error
// is that pixel's colour, and the colours asked afterwards show where the ditherer spread it.
class TOneErrorLookup : public TColorLookup {
public:
    explicit TOneErrorLookup(int errorCall) : ErrorCall(errorCall) { ColorCount = 256; }
    uint8_t FindIndex(uint8_t red, uint8_t green, uint8_t blue, uint8_t& r, uint8_t& g,
                      uint8_t& b) override
    {
        Asked.push_back(TGIFColor{red, green, blue});
        const bool error = static_cast<int>(Asked.size()) == ErrorCall;
        r = error ? 0 : red;
        g = error ? 0 : green;
        b = error ? 0 : blue;
        return 0;
    }
    const int ErrorCall;
    std::vector<TGIFColor> Asked;
};

// A share of the error that reached a pixel: weight / divisor of it, rounded as the ditherers do.
struct TShare {
    int Row, Column, Weight;
};

// Dithers a width x height picture of one colour whose pixel (errorRow, errorColumn) alone
// shows black; answers, per pixel, what the ditherer added to each channel before its lookup.
std::vector<std::vector<TGIFColor>> SpreadShares(TDitherMode mode, int width, int height, int errorRow,
                                                 int errorColumn, const TGIFColor& colour)
{
    const int errorCall = errorRow * width + (errorRow % 2 == 0 ? errorColumn : width - 1 - errorColumn) + 1;
    TOneErrorLookup lookup(errorCall);
    std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(mode, width, &lookup);
    const std::vector<uint8_t> row = [&] {
        std::vector<uint8_t> bytes;
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {colour.Blue, colour.Green, colour.Red});
        return bytes;
    }();
    std::vector<uint8_t> indexes(width);
    std::vector<std::vector<TGIFColor>> shares(height, std::vector<TGIFColor>(width));
    size_t call = 0;
    for (int y = 0; y < height; ++y) {
        DitherRow(*ditherer, row.data(), 3, indexes.data());
        for (int i = 0; i < width; ++i) {
            const TGIFColor& asked = lookup.Asked.at(call++);
            shares[y][y % 2 == 0 ? i : width - 1 - i] =
                TGIFColor{static_cast<uint8_t>(asked.Red - colour.Red), static_cast<uint8_t>(asked.Green - colour.Green),
                          static_cast<uint8_t>(asked.Blue - colour.Blue)};
        }
    }
    return shares;
}

std::vector<std::vector<TGIFColor>> ExpectedShares(int width, int height, const TGIFColor& error,
                                                   int divisor, const std::vector<TShare>& spread)
{
    std::vector<std::vector<TGIFColor>> shares(height, std::vector<TGIFColor>(width, TGIFColor{0, 0, 0}));
    const auto part = [&](int weight, int e) { return static_cast<uint8_t>((weight * e + divisor / 2) / divisor); };
    for (const TShare& s : spread)
        if (s.Column >= 0 && s.Column < width && s.Row < height)
            shares[s.Row][s.Column] = TGIFColor{part(s.Weight, error.Red), part(s.Weight, error.Green),
                                                part(s.Weight, error.Blue)};
    return shares;
}

// Each matrix ditherer's weights, for offsets -3 to +3 in the walking direction, rows 0 (the
// current row) and following.
struct TMatrix {
    TDitherMode Mode;
    int Divisor;
    std::vector<std::array<int, 7>> Rows;
};

TEST(GIFDitherers, MatrixDitherersSpreadAnErrorOverTheirWeightsInTheWalkingDirection)
{
    const TMatrix matrices[] = {
        {dmStucki, 42, {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0, 1, 2, 4, 2, 1, 0}}},
        {dmSierra, 32, {{0, 0, 0, 0, 5, 3, 0}, {0, 2, 4, 5, 4, 2, 0}, {0, 0, 2, 3, 2, 0, 0}}},
        {dmJaJuNI, 48, {{0, 0, 0, 0, 7, 5, 0}, {0, 3, 5, 7, 5, 3, 0}, {0, 1, 3, 5, 3, 1, 0}}},
        {dmBurkes, 32, {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}}},
        {dmSteveArche, 200,
         {{0, 0, 0, 0, 0, 32, 0}, {12, 0, 26, 0, 30, 0, 16}, {0, 12, 0, 26, 0, 12, 0}, {5, 0, 12, 0, 12, 0, 5}}},
    };
    const TGIFColor colour{160, 96, 40};
    const int width = 9, height = 6;
    for (const TMatrix& m : matrices)
        for (const auto& [errorRow, errorColumn] : {std::pair{0, 4}, {1, 4}, {1, 0}, {2, 8}}) {
            const int direction = errorRow % 2 == 0 ? 1 : -1;
            std::vector<TShare> spread;
            for (int r = 0; r < static_cast<int>(m.Rows.size()); ++r)
                for (int offset = -3; offset <= 3; ++offset)
                    if (m.Rows[r][offset + 3])
                        spread.push_back({errorRow + r, errorColumn + offset * direction, m.Rows[r][offset + 3]});
            EXPECT_EQ(SpreadShares(m.Mode, width, height, errorRow, errorColumn, colour),
                      ExpectedShares(width, height, colour, m.Divisor, spread))
                << "mode " << m.Mode << ", error at row " << errorRow << " column " << errorColumn;
        }
}

// Floyd-Steinberg keeps one row of sums: the cell of a pixel takes 3/16 of its error for the row
// below, seven sixteenths go to the next pixel, and 5/16 wait to be written one cell on, which
// happens only when a later pixel of the row has an error of its own, else at the row's end.
// A right-to-left row's cells lie two columns on, so the sums reach the row below shifted;
// a cell that no error overwrites keeps its sum for the rows after.
TEST(GIFDitherers, FloydSteinbergCarriesItsSumsAsItsRowsRun)
{
    const TGIFColor colour{160, 96, 40};
    const int width = 7, height = 4;
    struct Case {
        int Row, Column;
        std::vector<TShare> Spread;
    };
    const Case cases[] = {
        {0, 3, {{0, 4, 7}, {1, 5, 5}, {1, 1, 3}, {2, 3, 3}, {3, 1, 3}}},
        {1, 3, {{1, 2, 7}, {2, 1, 5}, {2, 5, 3}, {3, 3, 3}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadShares(dmFloydSteinberg, width, height, c.Row, c.Column, colour),
                  ExpectedShares(width, height, colour, 16, c.Spread))
            << "error at row " << c.Row << " column " << c.Column;
}

// The plain walk spreads nothing; on a one-pixel-wide picture every row still turns round.
TEST(GIFDitherers, ThePlainWalkSpreadsNothingAndOnePixelRowsTurnRound)
{
    const TGIFColor colour{160, 96, 40};
    EXPECT_EQ(SpreadShares(dmNearest, 3, 3, 0, 1, colour), ExpectedShares(3, 3, colour, 1, {}));
    TOneErrorLookup recorder(0);
    TDitherEngine walk(3, &recorder);
    const uint8_t row[9] = {0, 0, 10, 0, 0, 11, 0, 0, 12};
    uint8_t indexes[3];
    DitherRow(walk, row, 3, indexes);
    DitherRow(walk, row, 3, indexes);
    std::vector<int> visited;
    for (const TGIFColor& c : recorder.Asked)
        visited.push_back(c.Red - 10);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 2, 1, 0}));
    TNetscapeColorLookup lookup(nullptr);
    for (int mode = dmNearest; mode <= dmBurkes; ++mode) {
        std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(mode, 1, &lookup);
        std::vector<int> directions;
        const uint8_t pixel[3] = {40, 40, 40};
        uint8_t index = 0;
        for (int y = 0; y < 4; ++y) {
            directions.push_back(ditherer->WalkDirection);
            EXPECT_EQ(ditherer->WalkColumn, 0) << mode;
            DitherRow(*ditherer, pixel, 3, &index);
        }
        EXPECT_EQ(directions, (std::vector<int>{1, -1, 1, -1})) << mode;
    }
}

// Three distinct colours asked to become sixteen stay three, in the octree's order (the high
// bit of red, then green, then blue). The table's entries are blue, green, red and a zero byte.
TEST(GIFQuantizer, KeepsFewerColoursThanAskedInOctreeOrder)
{
    // Rows of blue, green, red bytes.
    const auto colours = [](TColorQuantizer& quantizer, int width, int height, std::vector<uint8_t> pixels) {
        quantizer.AddImage(width, height, [&](int y) { return pixels.data() + 3 * width * y; });
        std::vector<RGBQUAD> table;
        quantizer.FillColorTable(table);
        std::vector<TGIFColor> found;
        for (const RGBQUAD& quad : table) {
            EXPECT_EQ(quad.rgbReserved, 0);
            found.push_back(TGIFColor{quad.rgbRed, quad.rgbGreen, quad.rgbBlue});
        }
        return found;
    };
    TColorQuantizer quantizer(16, 8);
    std::vector<uint8_t> three;
    for (int i = 0; i < 5; ++i)
        three.insert(three.end(), {10, 10, 200, 10, 200, 10, 200, 10, 10});
    EXPECT_EQ(colours(quantizer, 3, 5, three),
              (std::vector<TGIFColor>{{10, 10, 200}, {10, 200, 10}, {200, 10, 10}}));
    TColorQuantizer two(2, 8);
    EXPECT_EQ(colours(two, 2, 2, {0, 0, 0, 10, 10, 10, 250, 250, 250, 240, 240, 240}),
              (std::vector<TGIFColor>{{5, 5, 5}, {245, 245, 245}}));
}

// A one-frame image with a local table: Pack moves the colours to the global table.
TEST(GIFImageCleanUps, PackMovesALoneFramesTableToTheGlobalOne)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    const std::vector<TGIFColor> colours{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (const TGIFColor& c : colours)
        frame->ColorMap()->Add(c);
    frame->SetBounds(3, 2);
    frame->SetBounds(4, 2);
    image->Pack();
    EXPECT_EQ(image->GetColorMap()->Colors(), colours);
    EXPECT_EQ(frame->ColorMap()->Count(), 0);
}

// Cleaning up a one-frame image drops its looping extension, a plain control block and a
// comment; a transparent control block stays.
TEST(GIFImageCleanUps, CleanupDropsWhatAOneFrameImageCannotUse)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 255, 255});
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 2);
    frame->SetBounds(4, 2);
    frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetDelay(20);
    frame->Extensions()->Add(new TGIFCommentExtension(frame));
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    EXPECT_EQ(frame->Extensions()->GetCount(), 0);

    auto* transparent = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(transparent);
    transparent->SetTransparentColorIndex(1);
    transparent->SetTransparent(true);
    frame->Data()[0] = 1;
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    EXPECT_EQ(frame->Extensions()->GetCount(), 1);
    EXPECT_TRUE(frame->Transparent());
}

}  // namespace
