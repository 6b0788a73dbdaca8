/*
 * Makes the fixed palettes and the quantiser-based ones; ReduceColors renders a bitmap through one
 * of them. ChooseReduction picks a palette and a colour lookup for the method. ReduceColors then
 * reads the source as 24-bit rows, dithers each row into 8-bit indices through that lookup and
 * stores the rows into a new bitmap. TReduction owns the palette made for the reduction and
 * deletes it when ReduceColors returns; the caller's custom palette is only copied, never deleted.
 */
#include "gif_reduce.h"

#include <memory>

#include "gif_colors.h"
#include "gif_error.h"
#include "gif_quantize.h"

namespace {

// Each level becomes one grey entry with all three channels equal, so {0, 255} gives black and
// white.
std::vector<TGIFColor> Greys(std::initializer_list<int> levels)
{
    std::vector<TGIFColor> colors;
    for (int level : levels)
        colors.push_back(TGIFColor{static_cast<uint8_t>(level), static_cast<uint8_t>(level),
                                   static_cast<uint8_t>(level)});
    return colors;
}

std::vector<TGIFColor> SystemColors()
{
    return PaletteColors(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
}

// The quantiser's colours; the palette entries' flags are their reserved byte, 0.
std::vector<TGIFColor> QuantizedColors(const TColorQuantizer& quantizer)
{
    std::vector<RGBQUAD> table;
    quantizer.FillColorTable(table);
    std::vector<TGIFColor> colors;
    for (const RGBQUAD& quad : table)
        colors.push_back(TGIFColor{quad.rgbRed, quad.rgbGreen, quad.rgbBlue});
    return colors;
}

HPALETTE PaletteFromQuantizer(const TColorQuantizer& quantizer, int colours, bool withSystemColors)
{
    std::vector<TGIFColor> found = QuantizedColors(quantizer);
    if (!withSystemColors) {
        // Without system colours the palette has exactly colours entries. Missing entries are
        // black and surplus ones are cut off.
        found.resize(colours, TGIFColor{0, 0, 0});
        return CreateColorPalette(found, 0);
    }
    // With system colours there are always 256 entries: the stock palette's first 10 colours, 236
    // quantised ones (padded with black or cut), then entries 10 to 19 of the stock palette padded
    // to 20 with black.
    std::vector<TGIFColor> system = SystemColors();
    system.resize(20, TGIFColor{0, 0, 0});
    std::vector<TGIFColor> colors(system.begin(), system.begin() + 10);
    found.resize(236, TGIFColor{0, 0, 0});
    colors.insert(colors.end(), found.begin(), found.end());
    colors.insert(colors.end(), system.begin() + 10, system.end());
    return CreateColorPalette(colors, 0);
}

void AddBitmap(TColorQuantizer& quantizer, TBitmap* bitmap)
{
    TDIBReader reader(bitmap, pf24bit);
    quantizer.AddImage(&reader);
}

}  // namespace

HPALETTE WebPalette() { return CreateColorPalette(WebPaletteColors(), 0); }

HPALETTE GreyRampPalette()
{
    std::vector<TGIFColor> colors;
    // Entry i has all three channels equal to i. PC_NOCOLLAPSE keeps GDI from mapping entries onto
    // existing system palette entries.
    for (int i = 0; i < 256; ++i)
        colors.push_back(TGIFColor{static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)});
    return CreateColorPalette(colors, PC_NOCOLLAPSE);
}

HPALETTE BlackWhitePalette() { return CreateColorPalette(Greys({0, 255}), PC_NOCOLLAPSE); }

HPALETTE FourGreyPalette() { return CreateColorPalette(Greys({0, 128, 192, 255}), PC_NOCOLLAPSE); }

HPALETTE HalftonePalette()
{
    HDC dc = RequireGDIHandle(GetDC(nullptr));
    HPALETTE palette = CreateHalftonePalette(dc);
    ReleaseDC(nullptr, dc);
    // A palette GDI could not make is reported, not turned into an empty reduction.
    return RequireGDIHandle(palette);
}

HPALETTE OptimizedPaletteForReader(TDIBReader* reader, int colours, int depth, bool withSystemColors)
{
    // The quantiser allows 236 leaves when the system colours take the other 20 places; otherwise
    // it allows the wanted count.
    TColorQuantizer quantizer(withSystemColors ? 236 : colours, depth);
    quantizer.AddImage(reader);
    return PaletteFromQuantizer(quantizer, colours, withSystemColors);
}

HPALETTE OptimizedPaletteForBitmap(TBitmap* bitmap, int colours, int depth, bool withSystemColors)
{
    TColorQuantizer quantizer(withSystemColors ? 236 : colours, depth);
    AddBitmap(quantizer, bitmap);
    return PaletteFromQuantizer(quantizer, colours, withSystemColors);
}

HPALETTE CreateOptimizedPaletteFromManyBitmaps(TList* bitmaps, int colours, int depth,
                                               bool withSystemColors)
{
    if (!bitmaps || bitmaps->Count() == 0)
        RaiseGIFError("Invalid bitmap list");
    TColorQuantizer quantizer(withSystemColors ? 236 : colours, depth);
    for (int i = 0; i < bitmaps->Count(); ++i)
        AddBitmap(quantizer, static_cast<TBitmap*>(bitmaps->Items(i)));
    return PaletteFromQuantizer(quantizer, colours, withSystemColors);
}

namespace {

struct TReduction {
    HPALETTE Palette = nullptr;
    std::unique_ptr<TColorLookup> Lookup;
    // Every palette ChooseReduction makes is owned here, including the copies made for rmWindows20
    // and rmPalette.
    ~TReduction()
    {
        if (Palette)
            DeleteObject(Palette);
    }
};

// The palette and lookup of a method; false for a method outside the enumeration.
bool ChooseReduction(TReduction& r, TBitmap* bitmap, TDIBReader& reader, TColorReduction reduction,
                     int bits, HPALETTE customPalette)
{
    switch (reduction) {
    case rmWindows20:
        // A copy of the stock palette, so that the palette deleted at the end is our own.
        r.Palette = CreateColorPalette(SystemColors(), 0);
        break;
    case rmWindows256: r.Palette = HalftonePalette(); break;
    case rmWindowsGray: r.Palette = FourGreyPalette(); break;
    // Monochrome, greyscale and web palettes get their own lookups and return at once. The other
    // methods break out to the general TFastColorLookup.
    case rmMonochrome:
        r.Palette = BlackWhitePalette();
        r.Lookup = std::make_unique<TMonochromeLookup>(r.Palette);
        return true;
    case rmGrayScale:
        r.Palette = GreyRampPalette();
        r.Lookup = std::make_unique<TGrayScaleLookup>(r.Palette);
        return true;
    case rmNetscape:
        r.Palette = WebPalette();
        r.Lookup = std::make_unique<TNetscapeColorLookup>(r.Palette);
        return true;
    case rmQuantize:
        if (bits < 0 || bits > 8)
            RaiseGIFError("Invalid Bits Per Pixel value");
        // The palette gets 1 << bits colours: 0 gives 1 colour, 4 gives 16 and 8 gives 256, with
        // the full eight-level tree.
        r.Palette = OptimizedPaletteForReader(&reader, 1 << bits, 8, false);
        break;
    case rmQuantizeWindows: r.Palette = OptimizedPaletteForBitmap(bitmap, 256, 8, true); break;
    case rmPalette: {
        if (!customPalette)
            return false;
        // At most 256 entries are copied: the 8-bit DIB's colour table holds no more.
        r.Palette = CreateColorPalette(PaletteColors(customPalette), 0);
        break;
    }
    default: return false;
    }
    r.Lookup = std::make_unique<TFastColorLookup>(r.Palette);
    return true;
}

}  // namespace

TBitmap* ReduceColors(TBitmap* bitmap, TColorReduction reduction, TDitherMode dither,
                      int reductionBits, HPALETTE customPalette)
{
    TOwnedPtr<TBitmap> result(new TBitmap);
    if (reduction == rmNone) {
        // No palette is made here: the result is a plain 24-bit copy.
        result->Assign(bitmap);
        result->SetPixelFormat(pf24bit);
        return result.release();
    }
    const int width = bitmap->Width(), height = bitmap->Height();
    if (static_cast<int64_t>(width) * height > 500000)
        result->SetPixelFormat(pf1bit);
    TDIBReader reader(bitmap, pf24bit);
    TReduction chosen;
    // An unknown method, a missing custom palette or a lookup without colours returns the result
    // with no pixels written.
    if (!ChooseReduction(chosen, bitmap, reader, reduction, reductionBits, customPalette) ||
        chosen.Lookup->ColorCount == 0)
        return result.release();
    std::unique_ptr<TDitherEngine> ditherer = CreateDitherer(dither, width, chosen.Lookup.get());
    // An unknown dither mode leaves the ditherer null and returns the same empty result.
    if (!ditherer)
        return result.release();
    // The writer has the source's size and the chosen palette. Each source row of 3-byte pixels is
    // dithered into one index row. StoreIntoBitmap puts the rows into result before TReduction
    // deletes the palette on return.
    TDIBWriter writer(result.get(), pf8bit, width, height, chosen.Palette);
    for (int y = 0; y < height; ++y)
        DitherRow(*ditherer, static_cast<const uint8_t*>(reader.RowPointer(y)), 3,
                  static_cast<uint8_t*>(writer.RowPointer(y)));
    writer.StoreIntoBitmap();
    return result.release();
}
