// Bitmaps (DIB sections, scan lines, pixel formats, BMP files), JPEG decoding and the picture's
// format registry, checked against ImageMagick's decoding of the same files.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "cl_graphics.h"
#include "cl_jpeg.h"
#include "cl_streams.h"
#include "graphics_support.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// Wraps the bytes in a memory stream, rewinds it and loads a fresh TBitmap, so tests can feed
// patched or truncated BMP data. Whatever LoadFromStream throws reaches the caller, and the
// half-built bitmap is freed by its unique_ptr. An empty vector skips the write and leaves the
// stream empty.
std::unique_ptr<TBitmap> LoadBitmap(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Rewinding is needed because WriteBuffer leaves the position at the end, where loading would
    // find no data.
    stream.SetPosition(0);
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(&stream);
    return bitmap;
}

// Same as LoadBitmap but decodes through TJPEGImage, so a failed decode surfaces as the exception
// thrown from LoadFromStream.
std::unique_ptr<TJPEGImage> LoadJpeg(const std::vector<uint8_t>& bytes) {
    TMemoryStream stream;
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(&stream);
    return jpeg;
}

// ---- bitmaps ----

TEST(Bitmap, ScanLineOutsideTheBitmapRaises) {
    auto bitmap = FilledBitmap(4, 3, clWhite);
    // Rows -1 and 3 lie just outside the 3-row bitmap, and 100 lies far outside it. Each must
    // throw with the exact message; a call that returns records a failure naming the row.
    for (int row : {-1, 3, 100}) {
        try {
            bitmap->ScanLine(row);
            ADD_FAILURE() << "row " << row;
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(e.Message(), "Scan line index out of range");
        }
    }
    // A default bitmap has no rows at all, so even row 0 is out of range.
    TBitmap empty;
    EXPECT_THROW(empty.ScanLine(0), EInvalidGraphicOperation);
}

TEST(Bitmap, ScanLineAddressesTheRowTopDown) {
    // A 24-bit row of 5 pixels needs 15 bytes, padded to a multiple of 4, which gives the 16
    // checked below.
    auto bitmap = FilledBitmap(5, 4, clWhite);
    // Row index 2 counts from the top. Pixel 3 starts at byte 3*3 = 9 and holds blue, green and
    // red in that order, so the canvas must report RGB(0x30, 0x20, 0x10).
    auto* row = static_cast<uint8_t*>(bitmap->ScanLine(2));
    row[3 * 3 + 0] = 0x10;  // blue
    row[3 * 3 + 1] = 0x20;
    row[3 * 3 + 2] = 0x30;
    EXPECT_EQ(bitmap->Canvas()->Pixels(3, 2), static_cast<TColor>(RGB(0x30, 0x20, 0x10)));
    EXPECT_EQ(bitmap->BytesPerScanLine(), 16);
    // Row 1 lies one stride above row 2 in memory: the rows are stored bottom-up while ScanLine
    // indexes them from the top.
    EXPECT_EQ(static_cast<uint8_t*>(bitmap->ScanLine(1)) - row, 16);
}

TEST(Bitmap, PixelFormatsKeepBlackAndWhite) {
    // Black and white exist in every palette and bit depth listed, including the 15-bit and device
    // forms, so each conversion must keep every pixel exactly.
    const TPixelFormat formats[] = {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice};
    for (TPixelFormat format : formats) {
        auto bitmap = FilledBitmap(9, 5, clWhite);
        bitmap->Canvas()->Brush()->SetColor(clBlack);
        bitmap->Canvas()->FillRect(Rect(0, 0, 4, 5));
        // The snapshot is taken before the conversion, so the black block on the left and the
        // white area on the right are compared pixel for pixel.
        const RgbImage before = PixelsOf(bitmap.get());
        bitmap->SetPixelFormat(format);
        EXPECT_EQ(bitmap->PixelFormat(), format);
        EXPECT_EQ(MaxDifference(PixelsOf(bitmap.get()), before), 0) << "format " << format;
        bitmap->Canvas()->SetPixels(8, 4, clBlack);  // the canvas follows the new DIB
        EXPECT_EQ(bitmap->Canvas()->Pixels(8, 4), clBlack);
    }
}

// The palette handle must list all 256 entries of the file's colour table. Replacing it with a
// grey ramp, where entry i is (i, i, i), must recolour pixel (0, 0) through its unchanged index.
TEST(Bitmap, PaletteOfAnEightBitBitmapComesFromItsColourTable) {
    TBitmap bitmap;
    bitmap.LoadFromFile(FixturePath("pal8.bmp").c_str());
    HPALETTE palette = bitmap.Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    PALETTEENTRY grey[256];
    for (int i = 0; i < 256; ++i) grey[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    LOGPALETTE* log = static_cast<LOGPALETTE*>(malloc(sizeof(LOGPALETTE) + sizeof grey));
    log->palVersion = 0x300;
    log->palNumEntries = 256;
    std::memcpy(log->palPalEntry, grey, sizeof grey);
    // The index is read from the raw scan line before the palette changes, so the expected grey
    // follows from the pixel data alone.
    const uint8_t index = static_cast<uint8_t*>(bitmap.ScanLine(0))[0];
    // SetPalette takes the new handle; the scratch LOGPALETTE is freed once CreatePalette has
    // built the palette from it.
    bitmap.SetPalette(CreatePalette(log));
    free(log);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), static_cast<TColor>(RGB(index, index, index)));
}

TEST(Bitmap, ResizingKeepsTheContentThatFits) {
    // Growing from 10x10 to 20x15 keeps the old red square at the top left. The added area, tested
    // at (15, 12), comes out black.
    auto bitmap = FilledBitmap(10, 10, clRed);
    bitmap->SetSize(20, 15);
    EXPECT_EQ(bitmap->Canvas()->Pixels(9, 9), clRed);
    EXPECT_EQ(bitmap->Canvas()->Pixels(15, 12), clBlack);
    // A zero width makes the bitmap empty even though its height is still 15.
    bitmap->SetWidth(0);
    EXPECT_TRUE(bitmap->Empty());
}

TEST(Bitmap, TransparentColourDefaultsToTheBottomLeftPixel) {
    // In a 6x6 bitmap the bottom-left pixel is (0, 5). In tmAuto mode TransparentColor reads that
    // pixel, so painting it lime changes the answer.
    auto bitmap = FilledBitmap(6, 6, clWhite);
    bitmap->Canvas()->SetPixels(0, 5, clLime);
    EXPECT_EQ(bitmap->TransparentColor(), clLime);
    EXPECT_EQ(bitmap->TransparentMode(), tmAuto);
    // Setting a colour explicitly switches the mode to tmFixed, after which the bottom-left pixel
    // no longer matters.
    bitmap->SetTransparentColor(clRed);
    EXPECT_EQ(bitmap->TransparentColor(), clRed);
    EXPECT_EQ(bitmap->TransparentMode(), tmFixed);
}

TEST(Bitmap, TransparentDrawingSkipsTheTransparentColour) {
    // The lime border is also the bottom-left colour. With Transparent set it is skipped and the
    // blue target shows through, while the red square from (3,3) to (7,7) is drawn.
    auto glyph = FilledBitmap(10, 10, clLime);
    glyph->Canvas()->Brush()->SetColor(clRed);
    glyph->Canvas()->FillRect(Rect(3, 3, 7, 7));
    glyph->SetTransparent(true);
    auto target = FilledBitmap(10, 10, clBlue);
    target->Canvas()->Draw(0, 0, glyph.get());
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clBlue);
    EXPECT_EQ(target->Canvas()->Pixels(5, 5), clRed);

    // The mask is white where the glyph is transparent and black where it is drawn. It is read
    // back by selecting it into a memory DC.
    HBITMAP mask = glyph->MaskHandle();
    ASSERT_NE(mask, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
    // Restoring the DC's original object before DeleteDC leaves the mask selected into no DC.
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST(Bitmap, AssignMakesAnIndependentCopy) {
    // Painting the original after Assign must not reach the copy, which keeps red and the source's
    // 24-bit format. Assigning nullptr then empties the copy.
    auto original = FilledBitmap(8, 8, clRed);
    TBitmap copy;
    copy.Assign(original.get());
    original->Canvas()->SetPixels(1, 1, clBlue);
    EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(copy.PixelFormat(), pf24bit);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

// A change handler that copies the picture sees it whole: new size, header and pixels together.
TEST(Bitmap, ChangeIsReportedOnceThePictureIsWhole) {
    TBitmap source;
    source.SetPixelFormat(pf24bit);
    source.SetSize(3, 2);
    source.Canvas()->SetPixels(2, 1, clRed);
    TMemoryStream bmp;
    source.SaveToStream(&bmp);

    TBitmap target;
    std::vector<TColor> seen;
    // The handler ignores every notification while the width is not 3, so the clearing
    // Assign(nullptr) adds nothing. Each counted call therefore comes from a moment when the size
    // is final, and copying the target shows whether its pixels arrived too.
    target.OnChange = [&](TObject*) {
        if (target.Width() != 3) return;
        TBitmap copy;
        copy.Assign(&target);
        seen.push_back(copy.Canvas()->Pixels(2, 1));
    };
    // The expected counts are 1 after Assign, 2 after LoadFromStream and 3 after SetSize. SetSize
    // to 3x3 keeps pixel (2, 1) red because it lies inside both sizes.
    target.Assign(&source);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), clRed) << "after Assign";
    target.Assign(nullptr);
    bmp.SetPosition(0);
    target.LoadFromStream(&bmp);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back(), clRed) << "after LoadFromStream";
    target.SetSize(3, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), clRed) << "after SetSize";
}

TEST(Bitmap, BmpStreamsRoundTripEveryFormat) {
    // Each listed format must save and reload as the same format with identical pixels. The black
    // rectangle makes both colours appear in every format.
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        auto bitmap = FilledBitmap(13, 7, clWhite);
        bitmap->Canvas()->Brush()->SetColor(clBlack);
        bitmap->Canvas()->FillRect(Rect(2, 1, 9, 4));
        bitmap->SetPixelFormat(format);
        TMemoryStream stream;
        bitmap->SaveToStream(&stream);
        stream.SetPosition(0);
        TBitmap loaded;
        loaded.LoadFromStream(&stream);
        EXPECT_EQ(loaded.PixelFormat(), format);
        EXPECT_EQ(MaxDifference(PixelsOf(&loaded), PixelsOf(bitmap.get())), 0) << "format " << format;
    }
}

// The parameter is a fixture file name; the reference pixels come from the same name with ".ppm"
// appended.
class BmpFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(BmpFixture, DecodesLikeImageMagick) {
    const std::string name = GetParam();
    TBitmap bitmap;
    bitmap.LoadFromFile(FixturePath(name).c_str());
    // A difference of 0 demands an exact match with the reference for every fixture, including the
    // RLE, core-header and 32-bit ones.
    EXPECT_EQ(MaxDifference(PixelsOf(&bitmap), ReadPnm(FixturePath(name + ".ppm"))), 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BmpFixture,
                         ::testing::Values("rgb24.bmp", "pal8.bmp", "rle8.bmp", "pal4.bmp",
                                           "mono.bmp", "core24.bmp", "argb32.bmp"));

TEST(Bitmap, TopDownBmpReadsLikeBottomUp) {
    // The fixture is read as a bottom-up 24-bit file with a 54-byte header (a 14-byte file header
    // plus a 40-byte info header). It holds 30 rows of 120 bytes, which is 40 pixels of 3 bytes
    // with no padding.
    std::vector<uint8_t> bytes = ReadFileBytes(FixturePath("rgb24.bmp"));
    const int height = 30, stride = 120, pixels = 54;
    // The header is copied first, then the rows are appended from the last stored row to the
    // first, reversing their order.
    std::vector<uint8_t> flipped(bytes.begin(), bytes.begin() + pixels);
    for (int row = height - 1; row >= 0; --row) {
        flipped.insert(flipped.end(), bytes.begin() + pixels + row * stride,
                       bytes.begin() + pixels + (row + 1) * stride);
    }
    // A negative biHeight marks top-down rows. biHeight sits at offset 22 (14 + 8) in the file,
    // and memcpy writes the int32 in little-endian order as BMP expects.
    const int32_t topDown = -height;
    std::memcpy(flipped.data() + 22, &topDown, 4);
    auto bitmap = LoadBitmap(flipped);
    EXPECT_EQ(MaxDifference(PixelsOf(bitmap.get()), ReadPnm(FixturePath("rgb24.bmp.ppm"))), 0);
}

TEST(Bitmap, LoadsBitmapResourcesByIdAndName) {
    TBitmap logo;
    // Resource 1000 and the resource named "LOGO" are looked up in the test executable itself,
    // hence GetModuleHandleA(nullptr). They must match the rgb24 and pal8 references.
    logo.LoadFromResourceID(GetModuleHandleA(nullptr), 1000);
    EXPECT_EQ(logo.PixelFormat(), pf24bit);
    EXPECT_EQ(MaxDifference(PixelsOf(&logo), ReadPnm(FixturePath("rgb24.bmp.ppm"))), 0);
    TBitmap named;
    named.LoadFromResourceName(GetModuleHandleA(nullptr), "LOGO");
    EXPECT_EQ(named.PixelFormat(), pf8bit);
    EXPECT_EQ(MaxDifference(PixelsOf(&named), ReadPnm(FixturePath("pal8.bmp.ppm"))), 0);
    // A missing resource throws EResNotFound and leaves the bitmap as it was loaded before, still
    // 40 wide.
    EXPECT_THROW(named.LoadFromResourceID(GetModuleHandleA(nullptr), 4242), EResNotFound);
    EXPECT_EQ(named.Width(), 40);
}

TEST(Bitmap, AdoptsTopDownDibSectionsAndDeviceBitmaps) {
    // Builds a 3x2 32-bit DIB with a negative height, so its first row in memory is the top row.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP topDown = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Stored little-endian, 0x00FF0000 puts blue, green, red and unused in memory as 00, 00, FF,
    // 00, which is pure red.
    static_cast<uint32_t*>(bits)[0] = 0x00FF0000;  // first row, first pixel: red
    TBitmap bitmap;
    // The adopted handle must keep its top-down layout: ScanLine(0) reaches the pixel written at
    // the start of the bits.
    bitmap.SetHandle(topDown);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
    EXPECT_EQ(static_cast<uint32_t*>(bitmap.ScanLine(0))[0], 0x00FF0000u);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);

    // A screen-compatible bitmap is a device bitmap with no pixel pointer. After SetHandle the
    // bitmap reports bmDIB, and scan lines are reachable down to the last row, 3.
    HDC screen = GetDC(nullptr);
    HBITMAP device = CreateCompatibleBitmap(screen, 5, 4);
    ReleaseDC(nullptr, screen);
    bitmap.SetHandle(device);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.HandleType(), bmDIB);
    EXPECT_NO_THROW(bitmap.ScanLine(3));
}

TEST(Bitmap, BrokenBmpFilesRaiseInvalidGraphic) {
    const std::vector<uint8_t> good = ReadFileBytes(FixturePath("rgb24.bmp"));
    // Copies the good file and overwrites the bytes starting at offset with value.
    auto patched = [&good](size_t offset, std::vector<uint8_t> value) {
        std::vector<uint8_t> bytes = good;
        std::copy(value.begin(), value.end(), bytes.begin() + offset);
        return bytes;
    };
    // The cases by index are: 0 empty, 1 signature only, 2 wrong signature, 3 pixels cut short, 4
    // zero width, 5 unsupported bit depth, 6 unknown compression and 7 info header cut short.
    // Offsets 18, 28 and 30 are biWidth, biBitCount and biCompression in the standard layout.
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        {'B', 'M'},
        patched(0, {'X', 'X'}),
        std::vector<uint8_t>(good.begin(), good.begin() + 1000),  // pixels cut short
        patched(18, {0, 0, 0, 0}),                                // width 0
        patched(28, {7, 0}),                                      // 7 bits per pixel
        patched(30, {9, 0, 0, 0}),                                // unknown compression
        std::vector<uint8_t>(good.begin(), good.begin() + 30),    // header cut short
    };
    // Each case must throw EInvalidGraphic with the same message; a load that returns records
    // which case got through.
    for (size_t i = 0; i < broken.size(); ++i) {
        try {
            LoadBitmap(broken[i]);
            ADD_FAILURE() << "case " << i;
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Bitmap image is not valid") << "case " << i;
        }
    }
}

TEST(Icon, LoadsAndDrawsTheLargestImage) {
    TIcon icon;
    // The icon must report 32x32 and, drawn onto white, match the reference within 2 per channel.
    // Saving it must produce exactly the file's byte count.
    icon.LoadFromFile(FixturePath("icon.ico").c_str());
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_EQ(icon.Height(), 32);
    auto target = FilledBitmap(32, 32, clWhite);
    target->Canvas()->Draw(0, 0, &icon);
    EXPECT_LE(MaxDifference(PixelsOf(target.get()), ReadPnm(FixturePath("icon.ico.ppm"))), 2);
    TMemoryStream saved;
    icon.SaveToStream(&saved);
    EXPECT_EQ(saved.Size(), static_cast<int64_t>(ReadFileBytes(FixturePath("icon.ico")).size()));
}

TEST(Icon, IconsMadeInMemorySaveAsIcoFiles) {
    // A red 16x16 colour image with a black 4x4 corner; the mask is white only over that corner.
    auto image = FilledBitmap(16, 16, clRed);
    image->Canvas()->Brush()->SetColor(clBlack);
    image->Canvas()->FillRect(Rect(0, 0, 4, 4));
    auto mask = FilledBitmap(16, 16, clBlack);
    mask->Canvas()->Brush()->SetColor(clWhite);
    mask->Canvas()->FillRect(Rect(0, 0, 4, 4));
    // The AND mask is monochrome: white mask pixels make the icon transparent there, and black
    // ones show the colour image.
    mask->SetMonochrome(true);
    // ICONINFO fields in order are: an icon rather than a cursor, hotspot (0, 0), the mask, then
    // the colour bitmap.
    ICONINFO parts{TRUE, 0, 0, mask->Handle(), image->Handle()};
    TIcon made;
    made.SetHandle(CreateIconIndirect(&parts));
    ASSERT_FALSE(made.Empty());
    TMemoryStream stream;
    made.SaveToStream(&stream);
    stream.SetPosition(0);
    TIcon loaded;
    // After saving and reloading, the corner at (1, 1) must let the white target show through,
    // while (8, 8) shows the red image.
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.Width(), 16);
    auto target = FilledBitmap(16, 16, clWhite);
    target->Canvas()->Draw(0, 0, &loaded);
    EXPECT_EQ(target->Canvas()->Pixels(1, 1), clWhite);
    EXPECT_EQ(target->Canvas()->Pixels(8, 8), clRed);
}

// ---- JPEG ----

class JpegFixture : public ::testing::TestWithParam<std::pair<const char*, int>> {};

// The parameter pairs a fixture with the largest per-channel difference allowed from its
// ImageMagick reference. Every fixture must be 40x30 and decode to a 24-bit bitmap, grey and CMYK
// included.
TEST_P(JpegFixture, DecodesLikeImageMagick) {
    const std::string name = GetParam().first;
    TJPEGImage jpeg;
    jpeg.LoadFromFile(FixturePath(name).c_str());
    ASSERT_FALSE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 40);
    EXPECT_EQ(jpeg.Height(), 30);
    EXPECT_EQ(jpeg.Bitmap()->PixelFormat(), pf24bit);
    EXPECT_LE(MaxDifference(PixelsOf(jpeg.Bitmap()), ReadPnm(FixturePath(name + ".ppm"))),
              GetParam().second);
}

// CMYK is the only fixture allowed any difference, up to 3.
INSTANTIATE_TEST_SUITE_P(Fixtures, JpegFixture,
                         ::testing::Values(std::make_pair("photo.jpg", 0),
                                           std::make_pair("gray.jpg", 0),
                                           std::make_pair("progressive.jpg", 0),
                                           std::make_pair("cmyk.jpg", 3)));

// libjpeg's texts for image data that ends early or is corrupt.
bool SaysDataIsDamaged(const AnsiString& message) {
    // AnsiString::Pos is 1-based and returns 0 when the text is absent, so either phrase anywhere
    // in the message counts.
    return message.Pos("Premature end") != 0 || message.Pos("Corrupt JPEG data") != 0;
}

// Where `marker` first stands in `bytes`, or npos.
size_t Find(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> marker) {
    // std::search returns bytes.end() when there is no match, which is mapped to npos.
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    return at == bytes.end() ? std::string::npos : static_cast<size_t>(at - bytes.begin());
}

TEST(Jpeg, CorruptFilesRaiseAClearError) {
    // The cases are: nothing, a BMP, the first 40 bytes of a JPEG, the JPEG with bytes 2 to 199
    // overwritten while its start-of-image marker stays, and a start-of-image marker followed
    // directly by end-of-image.
    const std::vector<uint8_t> good = ReadFileBytes(FixturePath("photo.jpg"));
    std::vector<uint8_t> scrambled = good;
    // The cast keeps only the low 8 bits of i * 37, giving a varying byte pattern.
    for (size_t i = 2; i < 200 && i < scrambled.size(); ++i) scrambled[i] = static_cast<uint8_t>(i * 37);
    const std::vector<std::vector<uint8_t>> broken = {
        {},
        ReadFileBytes(FixturePath("rgb24.bmp")),
        std::vector<uint8_t>(good.begin(), good.begin() + 40),
        scrambled,
        {0xFF, 0xD8, 0xFF, 0xD9},
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        try {
            LoadJpeg(broken[i]);
            ADD_FAILURE() << "case " << i;
        } catch (const EInvalidGraphic& e) {
            // Pos returning 1 means the message starts with "JPEG error #"; the full message is
            // printed on failure.
            EXPECT_EQ(e.Message().Pos("JPEG error #"), 1) << e.Message().c_str();
        }
    }
}

// The fixture's bytes with the size in its frame header (baseline or progressive) replaced:
// its few scan bytes then stand for a picture of that size.
std::vector<uint8_t> DeclaringSize(const std::string& fixture, int width, int height) {
    std::vector<uint8_t> bytes = ReadFileBytes(FixturePath(fixture));
    // The loop starts at 2 to skip the start-of-image marker. The condition i + 9 < size keeps
    // bytes i + 5 to i + 8 inside the vector.
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        // 0xFFC0 and 0xFFC2 are the baseline and progressive start-of-frame markers.
        if (bytes[i] != 0xFF || (bytes[i + 1] != 0xC0 && bytes[i + 1] != 0xC2)) continue;
        // After the marker the frame header holds a 2-byte length and a 1-byte precision, then
        // height and width big-endian, hence offsets 5 to 8. For example, width 4097 = 0x1001
        // writes 0x10 and then 0x01.
        bytes[i + 5] = static_cast<uint8_t>(height >> 8);
        bytes[i + 6] = static_cast<uint8_t>(height);
        bytes[i + 7] = static_cast<uint8_t>(width >> 8);
        bytes[i + 8] = static_cast<uint8_t>(width);
        return bytes;
    }
    // With no frame header the test fails, but the caller still gets the unchanged bytes.
    ADD_FAILURE() << "no frame header in " << fixture;
    return bytes;
}

// A picture of more than 16 M pixels is refused from its header, before anything is decoded or
// allocated: a 32-bit program could not hold it, and a progressive one needs more again.
TEST(Jpeg, APictureLargerThanTheCeilingIsRefusedFromItsHeader) {
    // The ceiling is 4096 x 4096 = 16777216 pixels. 4097 x 4096 = 16781312 is just over it, and
    // 65500 stays below the 16-bit JPEG limit of 65535.
    const struct {
        int width, height;
        const char* message;
    } cases[] = {
        {4097, 4096, "JPEG image of 4097 x 4096 pixels is larger than a picture may be (16777216 pixels)"},
        {20000, 20000, "JPEG image of 20000 x 20000 pixels is larger than a picture may be (16777216 pixels)"},
        {65500, 65500, "JPEG image of 65500 x 65500 pixels is larger than a picture may be (16777216 pixels)"},
    };
    // Both fixtures are patched, so the check must hold for baseline and progressive headers
    // alike.
    for (const char* fixture : {"photo.jpg", "progressive.jpg"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(fixture) + " " + std::to_string(c.width));
            try {
                LoadJpeg(DeclaringSize(fixture, c.width, c.height));
                ADD_FAILURE() << "loaded";
            } catch (const EInvalidGraphic& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        // At the ceiling the picture is decoded, until its few scan bytes run out.
        try {
            // Exactly 4096 x 4096 is allowed, so decoding starts and then fails on the missing
            // scan data with a damaged-data message instead of the size message.
            LoadJpeg(DeclaringSize(fixture, 4096, 4096));
            ADD_FAILURE() << "a picture of a few bytes loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_TRUE(SaysDataIsDamaged(e.Message())) << e.Message().c_str();
        }
    }
}

// A picture whose image data ends early or holds a stray marker would decode half grey: it is
// refused like one cut in its header, whatever the scan structure.
TEST(Jpeg, ImageDataThatEndsEarlyOrIsCorruptIsRefused) {
    for (const char* fixture : {"photo.jpg", "progressive.jpg"}) {
        const std::vector<uint8_t> good = ReadFileBytes(FixturePath(fixture));
        // 0xFFDA is the start-of-scan marker. Its 2-byte big-endian length counts itself and the
        // rest of the scan header, so data points at the first byte of entropy-coded data.
        const size_t scan = Find(good, {0xFF, 0xDA});
        ASSERT_NE(scan, std::string::npos) << fixture;
        const size_t data = scan + 2 + (good[scan + 2] << 8 | good[scan + 3]);
        std::vector<uint8_t> strayMarker = good;
        // 0xFF 0xD3 is a restart marker (RST3), placed 8 bytes into the scan data.
        strayMarker[data + 8] = 0xFF;
        strayMarker[data + 9] = 0xD3;
        // Three cuts at different depths plus one stray marker. Every case must be refused with a
        // message that starts "JPEG error #" and names the damage.
        const std::pair<const char*, std::vector<uint8_t>> cases[] = {
            {"cut in the first scan", std::vector<uint8_t>(good.begin(), good.begin() + data + 20)},
            {"cut a third from the end", std::vector<uint8_t>(good.begin(), good.end() - good.size() / 3)},
            {"cut ten bytes before its end", std::vector<uint8_t>(good.begin(), good.end() - 10)},
            {"a stray marker in the first scan", strayMarker},
        };
        for (const auto& [name, bytes] : cases) {
            SCOPED_TRACE(std::string(fixture) + ", " + name);
            try {
                LoadJpeg(bytes);
                ADD_FAILURE() << "loaded";
            } catch (const EInvalidGraphic& e) {
                EXPECT_EQ(e.Message().Pos("JPEG error #"), 1) << e.Message().c_str();
                EXPECT_TRUE(SaysDataIsDamaged(e.Message())) << e.Message().c_str();
            }
        }
    }
}

// ---- libjpeg itself, to make damaged files and hear what it says of them ----

struct PlainLibjpeg {
    // Holds everything one libjpeg session needs. Decoder and encoder share the single error
    // manager, jump is the setjmp target the error exit returns to, and warnings collects
    // formatted warning text. Both callbacks find this struct through client_data.
    jpeg_decompress_struct decoder;
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    jmp_buf jump;
    char warnings[4096];
};

// Replaces libjpeg's default error exit, so a fatal error returns to the caller's setjmp with
// value 1 instead of ending the process.
extern "C" void PlainErrorExit(j_common_ptr info) {
    longjmp(static_cast<PlainLibjpeg*>(info->client_data)->jump, 1);
}

extern "C" void PlainEmitMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for warnings and 0 or more for trace messages; only warnings are kept.
    if (level >= 0) return;
    auto* plain = static_cast<PlainLibjpeg*>(info->client_data);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    // Appends after the text already collected, with "|" between entries. snprintf stops at the
    // buffer's end, so a long run of warnings is cut short rather than overflowing.
    const size_t used = std::strlen(plain->warnings);
    std::snprintf(plain->warnings + used, sizeof plain->warnings - used, "%s%s",
                  used ? "|" : "", text);
}

// libjpeg's warnings, joined by "|", for a whole decode of `bytes`; "error" when it gives up.
std::string WarningsOf(const std::vector<uint8_t>& bytes) {
    // Heap allocation keeps the large struct off the stack and gives client_data a fixed address.
    auto plain = std::make_unique<PlainLibjpeg>();
    PlainLibjpeg* p = plain.get();
    p->decoder.err = jpeg_std_error(&p->errors);
    p->errors.error_exit = PlainErrorExit;
    p->errors.emit_message = PlainEmitMessage;
    p->decoder.client_data = p;
    p->warnings[0] = 0;
    jpeg_create_decompress(&p->decoder);
    // setjmp returns nonzero when PlainErrorExit jumps back. Any warnings gathered so far are
    // dropped and "error" is returned.
    if (setjmp(p->jump)) {
        jpeg_destroy_decompress(&p->decoder);
        return "error";
    }
    jpeg_mem_src(&p->decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&p->decoder, TRUE);
    jpeg_start_decompress(&p->decoder);
    // A one-row sample buffer of width times components bytes, taken from the image pool so
    // libjpeg releases it itself.
    JSAMPARRAY row = (*p->decoder.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&p->decoder), JPOOL_IMAGE,
        p->decoder.output_width * p->decoder.output_components, 1);
    // Reading every scanline makes libjpeg walk all the entropy data, so warnings about the whole
    // file are emitted and not only those about the header.
    while (p->decoder.output_scanline < p->decoder.output_height)
        jpeg_read_scanlines(&p->decoder, row, 1);
    jpeg_finish_decompress(&p->decoder);
    jpeg_destroy_decompress(&p->decoder);
    return p->warnings;
}

// `bytes` recoded losslessly with arithmetic coding, as libjpeg writes it.
std::vector<uint8_t> ArithmeticCoded(const std::vector<uint8_t>& bytes) {
    // Coefficients are read from the decoder and written unchanged by the encoder, so the pixels
    // decode identically; only the entropy coding switches to arithmetic.
    auto plain = std::make_unique<PlainLibjpeg>();
    PlainLibjpeg* p = plain.get();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Both objects share the error manager and client_data, so a single setjmp catches a failure
    // in either one.
    p->decoder.err = p->encoder.err = jpeg_std_error(&p->errors);
    p->errors.error_exit = PlainErrorExit;
    p->decoder.client_data = p->encoder.client_data = p;
    jpeg_create_decompress(&p->decoder);
    jpeg_create_compress(&p->encoder);
    // On a libjpeg error both objects are destroyed, any output buffer is freed and an empty
    // vector is returned, which callers check with ASSERT_FALSE(empty()).
    if (setjmp(p->jump)) {
        jpeg_destroy_compress(&p->encoder);
        jpeg_destroy_decompress(&p->decoder);
        std::free(out);
        return {};
    }
    jpeg_mem_src(&p->decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&p->decoder, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&p->decoder);
    jpeg_copy_critical_parameters(&p->decoder, &p->encoder);
    p->encoder.arith_code = TRUE;
    // jpeg_mem_dest allocates and grows out itself; size holds the final length once compression
    // finishes.
    jpeg_mem_dest(&p->encoder, &out, &size);
    jpeg_write_coefficients(&p->encoder, coefficients);
    // The encoder is finished before the decoder, because the coefficient arrays it writes belong
    // to the decoder's memory.
    jpeg_finish_compress(&p->encoder);
    jpeg_finish_decompress(&p->decoder);
    // The bytes are copied out before out is released with std::free, which matches the buffer
    // jpeg_mem_dest allocates.
    std::vector<uint8_t> coded(out, out + size);
    jpeg_destroy_compress(&p->encoder);
    jpeg_destroy_decompress(&p->decoder);
    std::free(out);
    return coded;
}

// Where the image data of the first scan starts.
size_t ScanData(const std::vector<uint8_t>& bytes) {
    // Same computation as in the truncation test: the marker position plus 2 plus the scan
    // header's length.
    const size_t scan = Find(bytes, {0xFF, 0xDA});
    return scan + 2 + (bytes.at(scan + 2) << 8 | bytes.at(scan + 3));
}

// The first copy of `good` with one bit of its image data flipped whose only warning from
// libjpeg contains `warning`; empty when no bit gives that.
std::vector<uint8_t> WithFlippedBitWarning(const std::vector<uint8_t>& good, const std::string& warning) {
    // The loop stops two bytes before the end, so the end-of-image marker itself is never flipped.
    for (size_t i = ScanData(good); i + 2 < good.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> damaged = good;
            damaged[i] ^= static_cast<uint8_t>(1 << bit);
            // Bytes that are 0xFF, or would become 0xFF, are skipped. In entropy data 0xFF starts
            // a marker or precedes a stuffed zero, so touching it would change the marker
            // structure rather than one coded bit.
            if (damaged[i] == 0xFF || good[i] == 0xFF) continue;
            const std::string warnings = WarningsOf(damaged);
            // No "|" means libjpeg gave exactly one warning. An "error" result or a silent decode
            // fails the match, and the search moves on.
            if (warnings.find('|') == std::string::npos && warnings.find(warning) != std::string::npos)
                return damaged;
        }
    return {};
}

// The first copy of `good` with a run of its image data overwritten by noise whose first
// warning from libjpeg is `warning`; empty when none is found.
std::vector<uint8_t> WithNoiseWarning(const std::vector<uint8_t>& good, const std::string& warning) {
    // A fixed seed makes the search find the same damaged copy on every run.
    uint32_t noise = 12345;
    // Windows of 32 bytes start every 5 bytes of scan data; at + 40 < size keeps each window clear
    // of the file's last bytes.
    for (size_t at = ScanData(good); at + 40 < good.size(); at += 5)
        for (int tries = 0; tries < 8; ++tries) {
            std::vector<uint8_t> damaged = good;
            for (size_t i = at; i < at + 32; ++i) {
                // A linear congruential step. The state carries over, so each of the 8 tries at
                // one offset uses different noise.
                noise = noise * 1103515245 + 12345;
                // Taking the value modulo 0xFF gives 0 to 254, so the noise never writes a 0xFF
                // marker prefix.
                damaged[i] = static_cast<uint8_t>((noise >> 16) % 0xFF);
            }
            // rfind from position 0 tests for a prefix: the first warning must begin with "Corrupt
            // JPEG data: " followed by the wanted text. Later warnings are allowed.
            if (WarningsOf(damaged).rfind("Corrupt JPEG data: " + warning, 0) == 0) return damaged;
        }
    return {};
}

// Returns the message of a refused load, or an empty string when the bytes load, so a test can
// search the message or see that nothing was refused.
std::string RefusalOf(const std::vector<uint8_t>& bytes) {
    try {
        LoadJpeg(bytes);
    } catch (const EInvalidGraphic& e) {
        return e.Message().c_str();
    }
    return "";
}

// Damage whose only sign is a bad arithmetic code, or bytes of image data left over before the
// end marker (a flipped Huffman bit), would print garbled: refused like the other damage.
TEST(Jpeg, DamageThatLibjpegOnlyWarnsOfIsRefused) {
    const std::vector<uint8_t> photo = ReadFileBytes(FixturePath("photo.jpg"));
    // The arithmetic-coded copy must first decode to exactly the pixels of the Huffman-coded
    // original, so any later refusal comes from the damage and not from the coding.
    const std::vector<uint8_t> arithmetic = ArithmeticCoded(photo);
    ASSERT_FALSE(arithmetic.empty());
    const auto whole = LoadJpeg(arithmetic);
    EXPECT_EQ(MaxDifference(PixelsOf(whole->Bitmap()), PixelsOf(LoadJpeg(photo)->Bitmap())), 0)
        << "an arithmetic-coded file reads as its Huffman-coded original";
    // Each damaged copy is found by search before the loop runs. An empty one means no damage of
    // that kind was found, and that case fails at the ASSERT.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* warning;
    } cases[] = {
        {"noise in arithmetic-coded data", WithNoiseWarning(arithmetic, "bad arithmetic code"),
         "bad arithmetic code"},
        {"a flipped bit of Huffman-coded data", WithFlippedBitWarning(photo, "extraneous bytes before marker 0xd9"),
         "extraneous bytes before marker 0xd9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty()) << "no such damage found";
        const std::string refusal = RefusalOf(c.bytes);
        // The refusal must start with "JPEG error #" and carry libjpeg's warning text.
        EXPECT_EQ(refusal.rfind("JPEG error #", 0), 0u) << refusal;
        EXPECT_NE(refusal.find(c.warning), std::string::npos) << refusal;
    }
}

// The end marker is all that is missing: every pixel is decoded and the picture reads as the
// whole file. Without the last scan of a progressive file, or the end of an arithmetic-coded
// one, whose decoder reads zeros past its data unwarned, the pixels are not all there.
TEST(Jpeg, AFileLackingOnlyItsEndMarkerReadsWhenEveryPixelWasDecoded) {
    // Dropping the final 0xFF 0xD9 from a complete file must still load and match the full decode
    // pixel for pixel, for baseline and progressive files alike.
    for (const char* fixture : {"photo.jpg", "progressive.jpg"}) {
        SCOPED_TRACE(fixture);
        const std::vector<uint8_t> good = ReadFileBytes(FixturePath(fixture));
        ASSERT_EQ(good[good.size() - 2], 0xFF);
        ASSERT_EQ(good.back(), 0xD9);
        const std::vector<uint8_t> noEnd(good.begin(), good.end() - 2);
        std::unique_ptr<TJPEGImage> jpeg;
        ASSERT_NO_THROW(jpeg = LoadJpeg(noEnd));
        EXPECT_EQ(MaxDifference(PixelsOf(jpeg->Bitmap()), PixelsOf(LoadJpeg(good)->Bitmap())), 0);
    }
    const std::vector<uint8_t> progressive = ReadFileBytes(FixturePath("progressive.jpg"));
    // Ends at the position of the last start-of-scan marker, so the cut below drops that scan and
    // everything after it.
    size_t lastScan = 0;
    for (size_t i = 0; i + 1 < progressive.size(); ++i)
        if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA) lastScan = i;
    const std::vector<uint8_t> arithmetic = ArithmeticCoded(ReadFileBytes(FixturePath("photo.jpg")));
    // Both files must be refused with libjpeg's premature-end text, even though only trailing data
    // is missing.
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"a progressive file without its last scan",
         std::vector<uint8_t>(progressive.begin(), progressive.begin() + lastScan)},
        {"an arithmetic-coded file without its end marker",
         std::vector<uint8_t>(arithmetic.begin(), arithmetic.end() - 2)},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        const std::string refusal = RefusalOf(bytes);
        EXPECT_NE(refusal.find("Premature end of JPEG file"), std::string::npos) << refusal;
    }
}

TEST(Jpeg, AssignsToABitmapAndSavesItsOriginalBytes) {
    // Assign copies the decoded pixels into the bitmap. SaveToStream must then reproduce the
    // loaded file byte for byte rather than re-encode it.
    TJPEGImage jpeg;
    jpeg.LoadFromFile(FixturePath("photo.jpg").c_str());
    TBitmap bitmap;
    bitmap.Assign(&jpeg);
    EXPECT_EQ(MaxDifference(PixelsOf(&bitmap), PixelsOf(jpeg.Bitmap())), 0);
    TMemoryStream saved;
    jpeg.SaveToStream(&saved);
    const std::vector<uint8_t> original = ReadFileBytes(FixturePath("photo.jpg"));
    ASSERT_EQ(saved.Size(), static_cast<int64_t>(original.size()));
    EXPECT_EQ(std::memcmp(saved.Memory(), original.data(), original.size()), 0);
    auto target = FilledBitmap(80, 60, clWhite);
    // Stretching 40x30 onto 80x60 doubles each axis, so target pixel (4, 4) comes from source
    // pixel (2, 2).
    target->Canvas()->StretchDraw(Rect(0, 0, 80, 60), &jpeg);
    EXPECT_EQ(target->Canvas()->Pixels(4, 4), jpeg.Bitmap()->Canvas()->Pixels(2, 2));
}

// ---- picture ----

TEST(Picture, PicksTheGraphicClassByExtensionIgnoringCase) {
    // The scratch file gets an upper-case .JPG extension, so the lookup must ignore case.
    const std::string upper = ScratchPath(".JPG");
    WriteFileBytes(upper, ReadFileBytes(FixturePath("photo.jpg")));
    TPicture picture;
    int changes = 0;
    // Counts notifications; loading must raise at least one.
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(upper.c_str());
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 40);
    EXPECT_GE(changes, 1);
    // Loading a .bmp into the same picture replaces the JPEG graphic with a TBitmap.
    picture.LoadFromFile(FixturePath("pal8.bmp").c_str());
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    DeleteFileA(upper.c_str());
}

TEST(Picture, UnreadableOrUnknownFilesRaiseAndKeepThePicture) {
    // Creates two scratch files: a .bmp holding a signature and three bytes, and a .jpeg of five
    // arbitrary bytes.
    const std::string corrupt = ScratchPath(".bmp");
    WriteFileBytes(corrupt, {'B', 'M', 1, 2, 3});
    const std::string corruptJpeg = ScratchPath(".jpeg");
    WriteFileBytes(corruptJpeg, {1, 2, 3, 4, 5});
    TPicture picture;
    picture.LoadFromFile(FixturePath("photo.jpg").c_str());
    TGraphic* before = picture.Graphic();
    // The names are a .ppm, a path that does not exist, the two scratch files and a name with no
    // extension. Each must throw EInvalidGraphic and leave the same graphic object in place.
    const std::string names[] = {FixturePath("source.ppm"), "Z:/no/such/file.bmp", corrupt,
                                 corruptJpeg, FixturePath("photo")};
    for (const std::string& name : names) {
        EXPECT_THROW(picture.LoadFromFile(name.c_str()), EInvalidGraphic) << name;
        EXPECT_EQ(picture.Graphic(), before);
    }
    // An unregistered extension gets its own message, which names the extension with its dot.
    try {
        picture.LoadFromFile("picture.xyz");
        ADD_FAILURE() << "no error for an unknown extension";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
    }
    DeleteFileA(corrupt.c_str());
    DeleteFileA(corruptJpeg.c_str());
}

TEST(Picture, AssignCopiesAndBitmapReplacesOtherGraphics) {
    TPicture source;
    source.LoadFromFile(FixturePath("photo.jpg").c_str());
    TPicture copy;
    // Assign gives the copy its own TJPEGImage rather than sharing the source's object.
    copy.Assign(&source);
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_NE(copy.Graphic(), source.Graphic());
    EXPECT_EQ(copy.Graphic()->ClassName(), "TJPEGImage");
    // Calling Bitmap() on a picture that holds a JPEG replaces the graphic with a new, empty
    // TBitmap instead of converting it.
    TBitmap* bitmap = copy.Bitmap();
    EXPECT_EQ(copy.Graphic(), bitmap);
    EXPECT_TRUE(bitmap->Empty());
    // Assigning a picture to a TBitmap, by contrast, takes the decoded JPEG, 40 pixels wide.
    TBitmap fromPicture;
    fromPicture.Assign(&source);
    EXPECT_EQ(fromPicture.Width(), 40);
}

TEST(Picture, RegistryListsFormatsAndAcceptsNewOnes) {
    // Extension lookup ignores case; an unregistered extension such as gif yields nullptr.
    EXPECT_EQ(TPicture::FileFormatClass("JPEG"), TJPEGImage::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), TBitmap::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass("gif"), nullptr);
    // The filter for TGraphic covers every registered class, so it lists both the JPEG and the
    // bitmap entries.
    const AnsiString filter = TPicture::GraphicFilter(TGraphic::StaticClass());
    EXPECT_GT(filter.Pos("*.jpg"), 0);
    EXPECT_GT(filter.Pos("Bitmaps (*.bmp)|*.bmp"), 0);
    // The registry is shared static state, so a registered extension is visible to all later
    // lookups.
    TPicture::RegisterFileFormat("dib", "Device independent bitmaps", TBitmap::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass("DIB"), TBitmap::StaticClass());
    // Unregistering a class removes its extensions. ico is registered again afterwards, so later
    // tests still find it.
    TPicture::UnregisterGraphicClass(TIcon::StaticClass());
    EXPECT_EQ(TPicture::FileFormatClass("ico"), nullptr);
    TPicture::RegisterFileFormat("ico", "Icons", TIcon::StaticClass());
}

}  // namespace
