// The codec's smaller units against the exact cases of their descriptions: the unit settings,
// colour reduction, the application-extension lookup, the encoders' failure output, the
// composite bitmap's palette, copying progress and the unit's end.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <stdexcept>

#include "GIFImage.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "gif_corpus.h"
#include "gif_dib.h"
#include "gif_encoder.h"
#include "gif_error.h"
#include "gif_extensions.h"
#include "gif_quantize.h"
#include "gif_reduce.h"
#include "gif_stream.h"

namespace {

std::vector<TGIFColor> Entries(HPALETTE palette)
{
    std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
    GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    std::vector<TGIFColor> colours;
    for (const PALETTEENTRY& e : entries)
        colours.push_back(TGIFColor{e.peRed, e.peGreen, e.peBlue});
    return colours;
}

// What a new image takes from the unit settings.
struct TImageSeeds {
    TGIFDrawOptions Options;
    TColorReduction Reduction;
    int Bits;
    TDitherMode Dither;
    TGIFCompression Compression;
    TThreadPriority Priority;
    int Speed;
    bool operator==(const TImageSeeds& o) const
    {
        return Options == o.Options && Reduction == o.Reduction && Bits == o.Bits && Dither == o.Dither &&
               Compression == o.Compression && Priority == o.Priority && Speed == o.Speed;
    }
};

TImageSeeds UnitSeeds()
{
    return {GIFImageDefaultDrawOptions, GIFImageDefaultColorReduction, GIFImageDefaultColorReductionBits,
            GIFImageDefaultDitherMode, GIFImageDefaultCompression, GIFImageDefaultThreadPriority,
            GIFImageDefaultAnimationSpeed};
}

void SetUnitSeeds(const TImageSeeds& seeds)
{
    GIFImageDefaultDrawOptions = seeds.Options;
    GIFImageDefaultColorReduction = seeds.Reduction;
    GIFImageDefaultColorReductionBits = seeds.Bits;
    GIFImageDefaultDitherMode = seeds.Dither;
    GIFImageDefaultCompression = seeds.Compression;
    GIFImageDefaultThreadPriority = seeds.Priority;
    GIFImageDefaultAnimationSpeed = seeds.Speed;
}

TImageSeeds SeedsOf(TGIFImage* image)
{
    return {image->DrawOptions(), image->ColorReduction, image->ReductionBits(), image->DitherMode,
            image->Compression, image->ThreadPriority, image->AnimationSpeed()};
}

// The unit settings start at their published values; those of an image seed every new image,
// also after a program changed them.
TEST(GIFUnitSettings, StartAtTheirPublishedValuesAndSeedEveryNewImage)
{
    const TImageSeeds published{0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0200 | 0x0400,
                                rmNetscape, 8, dmNearest, gcLZW, tpNormal, 100};
    EXPECT_TRUE(UnitSeeds() == published);
    EXPECT_EQ(GIFDelayExp, 12);
    EXPECT_EQ(GIFDefaultDelay, 10);
    EXPECT_EQ(GIFMinimumDelay, 3);
    EXPECT_EQ(GIFMaximumDelay, 1000);
    EXPECT_FALSE(GIFImageRenderOnLoad);
    EXPECT_FALSE(GIFImageOptimizeOnStream);
    HDC screen = GetDC(nullptr);
    const bool paletteScreen = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) <= 8;
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(PaletteDevice, paletteScreen);
    EXPECT_EQ(DoAutoDither, paletteScreen);
    EXPECT_EQ(CF_GIF, RegisterClipboardFormatA("GIF Image"));

    TOwnedPtr<TGIFImage> image(new TGIFImage);
    EXPECT_TRUE(SeedsOf(image.get()) == published);
    EXPECT_EQ(image->DrawBackgroundColor, clNone);

    const TImageSeeds changed{GIFOption(goTile), rmQuantize, 5, dmFloydSteinberg, gcRLE, tpLowest, 250};
    const TImageSeeds saved = UnitSeeds();
    SetUnitSeeds(changed);
    TOwnedPtr<TGIFImage> seeded(new TGIFImage);
    SetUnitSeeds(saved);
    EXPECT_TRUE(SeedsOf(seeded.get()) == changed);
}

TEST(GIFUnitSettings, RegisterTakesLoopingOutOfTheDefaultDrawOptions)
{
    const TGIFDrawOptions saved = GIFImageDefaultDrawOptions;
    Register();
    EXPECT_EQ(GIFImageDefaultDrawOptions, saved & ~GIFOption(goLoop));
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    EXPECT_FALSE(HasOption(image->DrawOptions(), goLoop));
    EXPECT_TRUE(HasOption(image->DrawOptions(), goAnimate));
    GIFImageDefaultDrawOptions = saved;
}

TOwnedPtr<TBitmap> ColourBitmap(int width, int height)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->Canvas()->SetPixels(x, y, static_cast<TColor>((x * 40) | (y * 60) << 8 | 0x300000));
    return bitmap;
}

// The quantiser takes 0 to 8 reduction bits (1 to 256 colours); others are refused.
TEST(GIFColourReduction, QuantizingTakesZeroToEightBits)
{
    TOwnedPtr<TBitmap> source = ColourBitmap(6, 4);
    TOwnedPtr<TBitmap> one(ReduceColors(source.get(), rmQuantize, dmNearest, 0, nullptr));
    ASSERT_EQ(one->Width(), 6);
    ASSERT_EQ(one->PixelFormat(), pf8bit);
    const auto* first = static_cast<const uint8_t*>(one->ScanLine(0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(static_cast<const uint8_t*>(one->ScanLine(y))[x], first[0]) << x << "," << y;
    TOwnedPtr<TBitmap> all(ReduceColors(source.get(), rmQuantize, dmNearest, 8, nullptr));
    EXPECT_EQ(all->PixelFormat(), pf8bit);
    for (int bits : {-1, 9})
        EXPECT_THROW(TOwnedPtr<TBitmap>(ReduceColors(source.get(), rmQuantize, dmNearest, bits, nullptr)),
                     GIFException)
            << bits;
}

TEST(GIFColourReduction, AnEmptyBitmapHasInvalidDimensions)
{
    for (TColorReduction reduction : {rmNetscape, rmQuantize, rmGrayScale}) {
        TOwnedPtr<TBitmap> empty(new TBitmap);
        try {
            TOwnedPtr<TBitmap> reduced(ReduceColors(empty.get(), reduction, dmNearest, 8, nullptr));
            ADD_FAILURE() << "reduced " << reduction;
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.Message().c_str(), "Invalid image dimensions");
        }
    }
}

template <typename E, typename F> std::string MessageOf(F action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message().c_str();
    }
    return "(nothing raised)";
}

HPALETTE RedRampPalette(int count)
{
    std::vector<TGIFColor> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(TGIFColor{static_cast<uint8_t>(10 * i + 10), 0, 0});
    return CreateColorPalette(colours, 0);
}

void FillRow(TDIBWriter& writer, int row, int width, uint8_t index)
{
    std::memset(writer.RowPointer(row), index, static_cast<size_t>(width));
}

// The bitmap takes the writer's pixels when the writer stores them, and only then: freed
// without storing (as on an error path), or stored before any row was asked, the writer leaves
// the bitmap as it was. Storing changes the bitmap, and an error of its handler reaches the
// writer's owner.
TEST(GIFDIBWriter, LeavesTheBitmapAloneUntilItsRowsAreStored)
{
    TOwnedPtr<TBitmap> bitmap = ColourBitmap(3, 2);
    const TColor before = bitmap->Canvas()->Pixels(2, 1);
    {
        TDIBWriter unstored(bitmap.get(), pf8bit, 5, 5, nullptr);
        FillRow(unstored, 0, 5, 0);
    }
    TDIBWriter(bitmap.get(), pf8bit, 5, 5, nullptr).StoreIntoBitmap();
    EXPECT_EQ(bitmap->Width(), 3);
    EXPECT_EQ(bitmap->Height(), 2);
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 1), before);
    bitmap->OnChange = [](TObject*) { throw Exception("refused"); };
    TDIBWriter writer(bitmap.get(), pf8bit, 5, 5, nullptr);
    FillRow(writer, 0, 5, 0);
    EXPECT_EQ(MessageOf<Exception>([&] { writer.StoreIntoBitmap(); }), "refused");
    bitmap->OnChange = nullptr;
}

TEST(GIFDIBWriter, RowZeroIsTheTopRowAndTheColourTableIsThePalettesThenBlack)
{
    HPALETTE palette = RedRampPalette(20);
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    {
        TDIBWriter writer(bitmap.get(), pf8bit, 3, 10, palette);
        for (int y = 0; y < 10; ++y)
            FillRow(writer, y, 3, 20);
        FillRow(writer, 0, 3, 19);
        FillRow(writer, 9, 3, 0);
        EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { writer.RowPointer(10); }),
                  "Scan line index out of range");
        EXPECT_EQ(MessageOf<EInvalidGraphicOperation>([&] { writer.RowPointer(-1); }),
                  "Scan line index out of range");
        writer.StoreIntoBitmap();
    }
    DeleteObject(palette);
    ASSERT_EQ(bitmap->Width(), 3);
    ASSERT_EQ(bitmap->Height(), 10);
    EXPECT_EQ(bitmap->Canvas()->Pixels(2, 0), static_cast<TColor>(200));
    EXPECT_EQ(bitmap->Canvas()->Pixels(0, 9), static_cast<TColor>(10));
    EXPECT_EQ(bitmap->Canvas()->Pixels(1, 5), static_cast<TColor>(0));
}

TEST(GIFDIBWriter, WithoutAPaletteEveryEntryIsBlack)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    {
        TDIBWriter writer(bitmap.get(), pf8bit, 2, 2, nullptr);
        FillRow(writer, 0, 2, 0);
        FillRow(writer, 1, 2, 255);
        writer.StoreIntoBitmap();
    }
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(bitmap->Canvas()->Pixels(1, y), static_cast<TColor>(0)) << y;
}

TEST(GIFDIBWriter, RefusesOtherFormatsAndEmptySizes)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    for (TPixelFormat format : {pf1bit, pf4bit, pf16bit, pf32bit})
        EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(bitmap.get(), format, 2, 2, nullptr); }),
                  "Unsupported PixelFormat")
            << format;
    EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(bitmap.get(), pf24bit, 0, 2, nullptr); }),
              "Invalid image dimensions");
    EXPECT_EQ(MessageOf<GIFException>([&] { TDIBWriter(bitmap.get(), pf8bit, 2, 0, nullptr); }),
              "Invalid image dimensions");
}

TEST(GIFUtilities, TheDIBExtractionPairSizesAndReadsABitmapInTheAskedFormat)
{
    TOwnedPtr<TBitmap> bitmap = ColourBitmap(3, 2);
    const TColor corner = bitmap->Canvas()->Pixels(2, 0);
    struct Size {
        TPixelFormat Format;
        int Info, Image;
    };
    for (const Size& s : {Size{pf1bit, 48, 8}, Size{pf4bit, 104, 8}, Size{pf8bit, 1064, 8}, Size{pf24bit, 40, 24}}) {
        int info = 0, image = 0;
        InternalGetDIBSizes(bitmap->Handle(), info, image, s.Format);
        EXPECT_EQ(info, s.Info) << s.Format;
        EXPECT_EQ(image, s.Image) << s.Format;
    }
    std::vector<uint8_t> info(40), bits(24);
    ASSERT_TRUE(InternalGetDIB(bitmap->Handle(), nullptr, info.data(), bits.data(), pf24bit));
    // Bottom-up rows of blue, green, red: the top row is the second one.
    const uint8_t* topRight = bits.data() + 12 + 6;
    EXPECT_EQ(RGB(topRight[2], topRight[1], topRight[0]), static_cast<COLORREF>(corner));
    int info32 = 0, image32 = 0;
    EXPECT_EQ(MessageOf<GIFException>([&] { InternalGetDIBSizes(bitmap->Handle(), info32, image32, pf32bit); }),
              "Unsupported PixelFormat");
    EXPECT_EQ(MessageOf<GIFException>([&] { InternalGetDIBSizes(nullptr, info32, image32, pf24bit); }),
              "Bitmap image is not valid");
}

TEST(GIFUtilities, AFailedGDIResultRaisesTheSystemsTextOrOutOfResources)
{
    EXPECT_EQ(RequireGDIHandle(7), 7);
    SetLastError(0);
    EXPECT_EQ(MessageOf<EOutOfResources>([] { RequireGDIHandle<HDC>(nullptr); }), "Out of system resources");
    SetLastError(ERROR_INVALID_HANDLE);
    const std::string text = MessageOf<EOutOfResources>([] { RequireGDIHandle<HDC>(nullptr); });
    EXPECT_NE(text, "Out of system resources");
    EXPECT_NE(text, "(nothing raised)");
}

// A 24-bit bitmap one row high with the given colours.
TOwnedPtr<TBitmap> RowBitmap(std::initializer_list<int> colours)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(static_cast<int>(colours.size()), 1);
    int x = 0;
    for (int colour : colours)
        bitmap->Canvas()->SetPixels(x++, 0, static_cast<TColor>(colour));
    return bitmap;
}

struct TFixedPaletteCase {
    const char* Name;
    HPALETTE (*Make)();
    std::vector<int> Greys;
    BYTE Flags;
};

TEST(GIFColourReduction, TheFixedPalettesHoldTheirColoursAndFlags)
{
    std::vector<int> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back(i);
    for (const TFixedPaletteCase& c : std::vector<TFixedPaletteCase>{
             {"grey ramp", GreyRampPalette, ramp, PC_NOCOLLAPSE},
             {"black and white", BlackWhitePalette, {0, 255}, PC_NOCOLLAPSE},
             {"four greys", FourGreyPalette, {0, 128, 192, 255}, PC_NOCOLLAPSE}}) {
        HPALETTE palette = c.Make();
        std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
        GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
        DeleteObject(palette);
        ASSERT_EQ(entries.size(), c.Greys.size()) << c.Name;
        for (size_t i = 0; i < entries.size(); ++i) {
            const PALETTEENTRY& e = entries[i];
            EXPECT_TRUE(e.peRed == c.Greys[i] && e.peGreen == c.Greys[i] && e.peBlue == c.Greys[i] &&
                        e.peFlags == c.Flags)
                << c.Name << " " << i;
        }
    }
}

TEST(GIFColourReduction, OptimisedPalettesTakeTheQuantisersColoursAndTheSystemsWhenAsked)
{
    TOwnedPtr<TBitmap> bitmap = RowBitmap({0x0000F0, 0x00F000, 0x200000});
    HPALETTE plain = OptimizedPaletteForBitmap(bitmap.get(), 16, 8, false);
    std::vector<TGIFColor> colours = Entries(plain);
    DeleteObject(plain);
    ASSERT_EQ(colours.size(), 16u);
    EXPECT_EQ(colours[0], (TGIFColor{0, 0, 0x20}));
    EXPECT_EQ(colours[1], (TGIFColor{0, 0xF0, 0}));
    EXPECT_EQ(colours[2], (TGIFColor{0xF0, 0, 0}));
    {
        // A reader brings its bitmap whole: to the quantiser, and to the palette made through it.
        TDIBReader reader(bitmap.get(), pf24bit);
        TColorQuantizer quantizer(16, 8);
        EXPECT_TRUE(quantizer.AddImage(&reader));
        EXPECT_EQ(quantizer.Leaves(), 3);
        HPALETTE fromReader = OptimizedPaletteForReader(&reader, 16, 8, false);
        EXPECT_EQ(Entries(fromReader), colours);
        DeleteObject(fromReader);
    }

    HPALETTE withSystem = OptimizedPaletteForBitmap(bitmap.get(), 16, 8, true);
    colours = Entries(withSystem);
    DeleteObject(withSystem);
    const std::vector<TGIFColor> system = Entries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)));
    ASSERT_EQ(colours.size(), 256u);
    ASSERT_EQ(system.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(colours[i], system[i]) << i;
        EXPECT_EQ(colours[246 + i], system[10 + i]) << i;
    }
    EXPECT_EQ(colours[12], (TGIFColor{0xF0, 0, 0}));

    TList empty;
    EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(&empty, 16, 8, false); }),
              "Invalid bitmap list");
    EXPECT_EQ(MessageOf<GIFException>([&] { CreateOptimizedPaletteFromManyBitmaps(nullptr, 16, 8, false); }),
              "Invalid bitmap list");
}

TEST(GIFColourReduction, NoReductionCopiesTo24BitsAndTheOthersConvertTheSource)
{
    TOwnedPtr<TBitmap> source = ColourBitmap(4, 3);
    source->SetPixelFormat(pf32bit);
    const TColor corner = source->Canvas()->Pixels(3, 2);
    TOwnedPtr<TBitmap> copy(ReduceColors(source.get(), rmNone, dmNearest, 8, nullptr));
    EXPECT_EQ(copy->PixelFormat(), pf24bit);
    EXPECT_EQ(copy->Canvas()->Pixels(3, 2), corner);
    EXPECT_EQ(source->PixelFormat(), pf32bit);
    TOwnedPtr<TBitmap> web(ReduceColors(source.get(), rmNetscape, dmNearest, 8, nullptr));
    EXPECT_EQ(source->PixelFormat(), pf24bit);
    EXPECT_EQ(web->PixelFormat(), pf8bit);
}

TEST(GIFColourReduction, AnUnknownMethodOrDitherModeAnswersAnEmptyBitmap)
{
    TOwnedPtr<TBitmap> source = ColourBitmap(4, 3);
    TOwnedPtr<TBitmap> badMode(ReduceColors(source.get(), rmNetscape, static_cast<TDitherMode>(7), 8, nullptr));
    EXPECT_EQ(badMode->Width(), 0);
    TOwnedPtr<TBitmap> badMethod(
        ReduceColors(source.get(), static_cast<TColorReduction>(rmPalette + 1), dmNearest, 8, nullptr));
    EXPECT_EQ(badMethod->Width(), 0);
}

TEST(GIFColourReduction, EachMethodRendersThroughItsPaletteAndLookup)
{
    TOwnedPtr<TBitmap> source = RowBitmap({0x808080, 0x7F7F7F});
    TOwnedPtr<TBitmap> mono(ReduceColors(source.get(), rmMonochrome, dmNearest, 8, nullptr));
    EXPECT_EQ(mono->Canvas()->Pixels(0, 0), static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(mono->Canvas()->Pixels(1, 0), static_cast<TColor>(0));
    TOwnedPtr<TBitmap> grey(ReduceColors(source.get(), rmWindowsGray, dmNearest, 8, nullptr));
    EXPECT_EQ(grey->Canvas()->Pixels(0, 0), static_cast<TColor>(0x808080));
    EXPECT_EQ(grey->Canvas()->Pixels(1, 0), static_cast<TColor>(0x808080));
    HPALETTE custom = RedRampPalette(3);
    TOwnedPtr<TBitmap> own(ReduceColors(source.get(), rmPalette, dmNearest, 8, custom));
    DeleteObject(custom);
    EXPECT_EQ(own->Canvas()->Pixels(0, 0), static_cast<TColor>(30));
}

// The class for the bytes after an application extension's label: none when its size byte, or
// the ten bytes of a size-10 block, cannot be read; the stream is left where it was.
TEST(GIFExtensionLookup, ApplicationBlocksAreNarrowedByTheirIdentifier)
{
    auto block = [](uint8_t size, const char* id, size_t length) {
        Bytes bytes{0xFF, size};
        bytes.insert(bytes.end(), id, id + length);
        return bytes;
    };
    struct Case {
        const char* Name;
        Bytes Label;
        const TGIFExtensionClass* Expected;
    };
    const Case cases[] = {
        {"no size byte", {0xFF}, nullptr},
        {"size 10", block(10, "ABCDEFGHIJ", 10), &TGIFUnknownAppExtension::Class},
        {"size 10 cut short", block(10, "ABCDE", 5), nullptr},
        {"NETSCAPE2.0", block(11, "NETSCAPE2.0", 11), &TGIFAppExtNSLoop::Class},
        {"ANIMEXTS1.0", block(11, "ANIMEXTS1.0", 11), &TGIFAppExtNSLoop::Class},
        {"unregistered", block(11, "XYZWVUTS1.0", 11), &TGIFUnknownAppExtension::Class},
        {"size 11 cut short", block(11, "NETSC", 5), &TGIFApplicationExtension::Class},
        {"size 5", block(5, "ABCDE", 5), &TGIFApplicationExtension::Class},
        {"comment", {0xFE, 0}, &TGIFCommentExtension::Class},
        {"label 0x02", {0x02, 0}, nullptr},
        {"no label", {}, nullptr},
    };
    for (const Case& c : cases) {
        TGIFMemoryBytes stream(c.Label.data(), c.Label.size());
        EXPECT_EQ(TGIFExtension::FindExtension(stream), c.Expected) << c.Name;
        EXPECT_EQ(stream.GetPosition(), 0) << c.Name;
    }
}

// Two registered classes that each name the other as the sub-class for the bytes.
extern const TGIFExtensionClass kNamesTheSecond, kNamesTheFirst;
const TGIFExtensionClass kNamesTheSecond{"first", nullptr, [](TGIFByteStream& stream) {
                                             ReadStreamByte(stream);
                                             return &kNamesTheFirst;
                                         }};
const TGIFExtensionClass kNamesTheFirst{"second", nullptr, [](TGIFByteStream& stream) {
                                            ReadStreamByte(stream);
                                            return &kNamesTheSecond;
                                        }};

// Classes that name each other as sub-classes end the lookup after a few steps, with one of
// them, and the stream where it was.
TEST(GIFExtensionLookup, ClassesThatNameEachOtherEndTheLookup)
{
    struct TDefaultRegistries {
        ~TDefaultRegistries() { FreeExtensionRegistries(); }  // made again, as at the start
    } restore;
    TGIFExtension::RegisterExtension(0x7E, &kNamesTheSecond);
    const Bytes label{0x7E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    TGIFMemoryBytes stream(label.data(), label.size());
    const TGIFExtensionClass* found = TGIFExtension::FindExtension(stream);
    EXPECT_TRUE(found == &kNamesTheSecond || found == &kNamesTheFirst);
    EXPECT_EQ(stream.GetPosition(), 0);
}

// A failing encoder writes what it buffered; with nothing buffered, nothing follows the minimum
// code size (a lone zero byte would read as a block terminator).
TEST(GIFEncoder, AFailureWithNothingBufferedWritesNoTerminator)
{
    const uint8_t outside[4] = {2, 0, 0, 0};
    for (TGIFCompression compression : {gcLZW, gcRLE}) {
        TGIFMemoryBytes out;
        EXPECT_THROW(CreateGIFEncoder(compression)->EncodeFrame(out, 1, 2, 2, false, outside, 2), GIFException);
        EXPECT_EQ(out.Bytes(), (Bytes{2})) << compression;
    }
}

// A failure while a frame is encoded is the one reported, also when writing the bytes it had
// buffered fails afterwards.
TEST(GIFEncoder, TheFirstFailureIsReportedWhenWritingTheBufferedBytesFailsToo)
{
    struct TFullDisk : TGIFMemoryBytes {
        int Write(const void* buffer, int count) override
        {
            if (GetPosition() > 0)  // the minimum code size goes in, nothing after it
                throw std::runtime_error("disk full");
            return TGIFMemoryBytes::Write(buffer, count);
        }
    };
    const uint8_t pixels[8] = {0, 1, 0, 1, 0, 1, 0, 2};  // 2 is beyond two colours
    for (TGIFCompression compression : {gcLZW, gcRLE}) {
        TFullDisk out;
        std::string raised = "(nothing raised)";
        try {
            CreateGIFEncoder(compression)->EncodeFrame(out, 1, 4, 2, false, pixels, 2);
        } catch (const GIFException& e) {
            raised = e.Message().c_str();
        } catch (const std::exception& e) {
            raised = e.what();
        }
        EXPECT_EQ(raised, "Color not in color table") << compression;
    }
}

// A frame decodes its own image data: into a buffer of its size first filled with its
// transparent index, which the pixels the data do not reach keep; the stream is left after the
// block terminator.
TEST(GIFFrame, DecompressesItsImageDataIntoItsPixels)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 3);
    frame->SetBounds(4, 2);
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetTransparentColorIndex(5);
    control->SetTransparent(true);
    TGIFMemoryBytes data;
    const uint8_t pixels[4] = {1, 2, 3, 4};
    TLZWEncoder().EncodeFrame(data, 3, 2, 2, false, pixels, 8);  // four pixels for six
    TMemoryStream stream;
    stream.WriteBuffer(data.Bytes().data(), static_cast<int>(data.Bytes().size()));
    const uint8_t trailer = 0x3B;
    stream.WriteBuffer(&trailer, 1);
    stream.SetPosition(0);
    frame->Decompress(&stream);
    EXPECT_EQ(std::vector<uint8_t>(frame->Data(), frame->Data() + frame->DataSize()),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(stream.Position(), static_cast<int64_t>(data.Bytes().size()));
}

// The sub-block stream base transfers nothing: reading, writing and seeking are refused.
TEST(GIFStream, RefusesReadingWritingAndSeeking)
{
    TMemoryStream destination;
    TOwnedPtr<TGIFStream> stream(new TGIFStream(&destination));
    uint8_t byte = 0;
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"Read", [&] { stream->Read(&byte, 1); }},
        {"Write", [&] { stream->Write(&byte, 1); }},
        {"Seek", [&] { stream->Seek(0, soBeginning); }}};
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.Message().c_str(), "Invalid stream operation");
        }
    }
    EXPECT_EQ(destination.Size(), 0);
}

// The codec's sub-block writer is a stream of the class library: what is written to it goes
// out in sub-blocks of at most 255 bytes, the last, shorter one when it is flushed (none after a
// multiple of 255), and never a terminator; reading and seeking stay refused. Freed without a
// flush, it writes nothing more: a write can fail, and a destructor could tell nobody.
TEST(GIFStream, TheWriterPacksWhatIsWrittenIntoSubBlocks)
{
    static_assert(std::is_base_of_v<TGIFStream, TGIFWriter>);
    for (auto [count, expected] : std::vector<std::pair<int, Bytes>>{
             {255, {255}}, {256, {255, 1}}, {510, {255, 255}}, {3, {3}}, {0, {}}}) {
        SCOPED_TRACE(count);
        TMemoryStream destination;
        TOwnedPtr<TGIFWriter> writer(new TGIFWriter(&destination));
        TStream* stream = writer.get();
        const Bytes data(count, 7);
        stream->WriteBuffer(data.data(), count / 2);
        for (int i = count / 2; i < count; ++i)
            writer->PutByte(7);
        uint8_t byte = 0;
        EXPECT_THROW(stream->Read(&byte, 1), Exception);
        EXPECT_THROW(stream->Seek(0, soBeginning), Exception);
        writer->FlushSubBlocks();
        writer.reset();
        const auto* bytes = static_cast<const uint8_t*>(destination.Memory());
        Bytes sizes;
        for (int64_t at = 0; at < destination.Size(); at += bytes[at] + 1)
            sizes.push_back(bytes[at]);
        EXPECT_EQ(sizes, expected);
        EXPECT_EQ(destination.Size(), count + static_cast<int64_t>(sizes.size()));
    }
    TMemoryStream destination;
    TOwnedPtr<TGIFWriter> unflushed(new TGIFWriter(&destination));
    unflushed->PutByte(7);
    unflushed.reset();
    EXPECT_EQ(destination.Size(), 0);
}

TOwnedPtr<TGIFImage> TwoFrameImage()
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{10, 20, 30}, TGIFColor{200, 100, 50}, TGIFColor{0, 255, 0}})
        image->GetColorMap()->Add(c);
    for (int f = 0; f < 2; ++f) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(1, f);
        frame->SetBounds(3, 4);
        frame->SetBounds(4, 3);
        std::fill(frame->Data(), frame->Data() + frame->DataSize(), static_cast<uint8_t>(f + 1));
    }
    return image;
}

// Copying an image adds its frames one by one, each a change of the image (none for a source
// without frames); the composite bitmap reports its changes to the image from its making on.
TEST(GIFImage, ChangesAreReportedForEachFrameAddedAndFromTheCompositesMaking)
{
    int changes = 0;
    TOwnedPtr<TGIFImage> copy(new TGIFImage);
    copy->OnChange = [&](TObject*) { ++changes; };
    TOwnedPtr<TGIFImage> source = TwoFrameImage();
    copy->Assign(source.get());
    EXPECT_EQ(changes, 2);
    changes = 0;
    TOwnedPtr<TGIFImage> empty(new TGIFImage);
    copy->Assign(empty.get());
    EXPECT_EQ(changes, 0);

    // Frame 0 covers the screen (the composite is its copy) or does not (it is drawn there).
    for (const bool whole : {true, false}) {
        for (TBitmap* (TGIFImage::*make)() : {&TGIFImage::GetBitmap, &TGIFImage::NewBitmap}) {
            SCOPED_TRACE(std::string(make == &TGIFImage::GetBitmap ? "GetBitmap" : "NewBitmap") +
                         (whole ? ", whole screen" : ""));
            TOwnedPtr<TGIFImage> image = TwoFrameImage();
            if (whole) {
                image->Frame(1)->SetBounds(1, 0);
                image->SetWidth(4);
            }
            ASSERT_EQ(image->Frame(0)->Width() == image->Width(), whole);
            changes = 0;
            image->OnChange = [&](TObject*) { ++changes; };
            ASSERT_NE((image.get()->*make)(), nullptr);
            EXPECT_GT(changes, 0);
        }
    }
}

// Streamed into a form resource, as a graphic of its own or as a picture's graphic, an image is
// optimised first when GIFImageOptimizeOnStream is set (its comment goes), and reads back.
TEST(GIFImage, StreamingIntoAFormResourceOptimisesWhenAsked)
{
    const bool wasSet = GIFImageOptimizeOnStream;
    for (const bool optimise : {false, true}) {
        for (const bool inPicture : {false, true}) {
            SCOPED_TRACE(std::string(optimise ? "optimised" : "as it is") + (inPicture ? ", in a picture" : ""));
            TOwnedPtr<TGIFImage> image = TwoFrameImage();
            auto* comment = new TGIFCommentExtension(image->Frame(0));
            image->Frame(0)->Extensions()->Add(comment);
            comment->TextLines->Add("secret");
            TOwnedPtr<TPicture> picture(new TPicture);
            picture->SetGraphic(image.get());
            TPersistent* streamed = inPicture ? static_cast<TPersistent*>(picture.get()) : image.get();
            GIFImageOptimizeOnStream = optimise;
            TMemoryStream stream;
            {
                TWriter writer(&stream);
                writer.WriteProperties(streamed);
            }
            GIFImageOptimizeOnStream = wasSet;
            const auto* bytes = static_cast<const char*>(stream.Memory());
            EXPECT_EQ(std::search(bytes, bytes + stream.Size(), "secret", "secret" + 6) != bytes + stream.Size(),
                      !optimise);
            stream.SetPosition(0);
            TOwnedPtr<TPicture> readPicture(new TPicture);
            TOwnedPtr<TGIFImage> readImage(new TGIFImage);
            TReader reader(&stream);
            reader.ReadProperty(inPicture ? static_cast<TPersistent*>(readPicture.get()) : readImage.get());
            TGraphic* read = inPicture ? readPicture->Graphic() : readImage.get();
            ASSERT_NE(dynamic_cast<TGIFImage*>(read), nullptr);
            EXPECT_EQ(static_cast<TGIFImage*>(read)->FrameCount(), 2);
        }
    }
}

// The composite bitmap, drawn or new, carries a copy of the image's palette.
TEST(GIFImage, TheCompositeBitmapCarriesACopyOfThePalette)
{
    TOwnedPtr<TGIFImage> drawn = TwoFrameImage();
    const std::vector<TGIFColor> expected = drawn->GetColorMap()->Colors();
    ASSERT_EQ(drawn->Width(), 5);
    TBitmap* composite = drawn->GetBitmap();
    ASSERT_NE(composite, nullptr);
    ASSERT_NE(composite->Palette(), nullptr);
    EXPECT_EQ(Entries(composite->Palette()), expected);
    TOwnedPtr<TGIFImage> fresh = TwoFrameImage();
    HPALETTE own = fresh->Palette();
    TBitmap* empty = fresh->NewBitmap();
    ASSERT_NE(empty->Palette(), nullptr);
    EXPECT_NE(empty->Palette(), own);
    EXPECT_EQ(Entries(empty->Palette()), expected);
}

// A composite made while the rendering of frame 0 (of the screen's size) is cancelled is not
// left empty: it takes the screen's size, and frame 0 is drawn into it once it renders.
TEST(GIFImage, ACompositeWhoseFrameRenderingIsCancelledHasTheScreensSize)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 4);
    frame->SetBounds(4, 3);
    int cancels = 1;
    image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&,
                            const AnsiString& text) {
        if (text == "Rendering..." && stage == psRunning && cancels-- > 0)
            throw EAbort("cancelled");
    };
    TBitmap* composite = image->GetBitmap();
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->Width(), 4);
    EXPECT_EQ(composite->Height(), 3);
    EXPECT_EQ(composite->Canvas()->Pixels(3, 2), static_cast<TColor>(0x0000FF));
}

// A copy that fails on its way still reports its end, with 0, through the source's handler.
TEST(GIFImage, AFailedCopyReportsItsEnd)
{
    TOwnedPtr<TGIFImage> source = TwoFrameImage();
    std::vector<std::pair<TProgressStage, int>> reported;
    source->OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                             const AnsiString&) {
        reported.emplace_back(stage, percent);
        if (stage == psRunning)
            throw EAbort("cancelled");
    };
    TOwnedPtr<TGIFImage> copy(new TGIFImage);
    EXPECT_THROW(copy->Assign(source.get()), EAbort);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(reported.back(), std::make_pair(psEnding, 0));
    EXPECT_FALSE(static_cast<bool>(copy->OnProgress));
}

bool HeapsAreWhole()
{
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    for (DWORD i = 0; i < count && i < 64; ++i)
        if (!HeapValidate(heaps[i], 0, nullptr))
            return false;
    return _heapchk() == _HEAPOK;
}

// Looks, at the very end of the program (its watcher is made before the GIF unit starts, so it
// goes after the unit has ended), whether the picture class still knows GIF files.
struct TUnitEndWatch {
    TUnitEndWatch() { TPicture::FileFormatClass("gif"); }
    ~TUnitEndWatch()
    {
        if (Armed && TPicture::FileFormatClass("gif"))
            _exit(3);
        if (CheckHeap && !HeapsAreWhole())
            _exit(4);
    }
    bool Armed = false;
    bool CheckHeap = false;  // the heap must be whole once everything has been destroyed
};
__attribute__((init_priority(101))) TUnitEndWatch unitEndWatch;

TEST(GIFUnit, TheUnitEndUnregistersTheImageClass)
{
    ASSERT_EQ(TPicture::FileFormatClass("gif"), TGIFImage::StaticClass());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unitEndWatch.Armed = true;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Reads a comment and an application block through the image class, then ends the program.
[[noreturn]] void ReadExtensionsAndExit()
{
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x21, 0xFE};
    for (int i = 0; i < 1000; ++i)
        gif.insert(gif.end(), {1, 'x'});
    gif.insert(gif.end(), {0, 0x21, 0xFF, 11, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', '1', '.', '0', 1, 'y', 0});
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    TMemoryStream stream;
    stream.WriteBuffer(gif.data(), static_cast<int>(gif.size()));
    stream.SetPosition(0);
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->LoadFromStream(&stream);
    image.reset();
    unitEndWatch.CheckHeap = true;
    std::exit(0);
}

// The unit's end runs among the program's static destructors and frees the registries that
// reading extensions made: a program that read extensions ends cleanly.
TEST(GIFUnit, AProgramThatReadExtensionsEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadExtensionsAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
