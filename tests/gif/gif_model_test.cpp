// The block model: colour tables, the header with its logical screen and a frame's extension
// list, against the cases their descriptions give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GIFImage.h"
#include "cl_streams.h"
#include "gif_corpus.h"
#include "gif_error.h"

namespace {

const TGIFColor kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kGrey{128, 128, 128};

// An image that records the texts of its warnings.
struct TWarnedImage {
    TOwnedPtr<TGIFImage> Image{new TGIFImage};
    std::vector<std::string> Warnings;
    TWarnedImage()
    {
        // The handler captures this, so a TWarnedImage must stay where it was built: a copy or
        // move would leave the image writing into the old object's Warnings.
        Image->OnWarning = [this](TObject*, TGIFSeverity severity, const AnsiString& message) {
            // Only warnings are expected through this handler; any other severity reported here
            // fails the current test, while errors are checked as thrown messages through
            // GIFErrorOf.
            EXPECT_EQ(severity, gsWarning);
            Warnings.push_back(message.c_str());
        };
    }
    TGIFColorMap* Map() const { return Image->GetColorMap(); }
};

void Fill(TMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.Clear();
    stream.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Rewinding is needed because Write leaves the position at the end, and every loader below
    // reads from the current position.
    stream.SetPosition(0);
}

std::vector<uint8_t> Contents(TMemoryStream& stream)
{
    // The buffer is sized from Size, so it holds everything written so far, whatever the current
    // position is; the read leaves the position at the end.
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
    stream.SetPosition(0);
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// A frame of the image over its global table, width x 1 pixels of the given values.
TGIFSubImage* AddFrame(TGIFImage* image, const std::vector<uint8_t>& pixels)
{
    auto* frame = new TGIFSubImage(image);
    // The frame is created with the image as its parent and then added; the helper never frees it.
    image->Add(frame);
    frame->SetBounds(3, static_cast<int>(pixels.size()));
    frame->SetBounds(4, 1);
    // The bounds are set first because Data() is written with pixels.size() bytes, one per pixel
    // of the single row.
    std::copy(pixels.begin(), pixels.end(), frame->Data());
    return frame;
}

TEST(GIFColorMap, CapacityGrowsTo16ThenInStepsOf32UpTo256AndNeverShrinks)
{
    TWarnedImage image;
    for (const auto& [asked, capacity] : {std::pair{17, 32}, {200, 224}, {250, 256}, {3, 16}, {16, 16}, {33, 64}}) {
        // Clear resets the capacity to 0, as checked at the end, so each case grows from empty;
        // without it the larger capacity of an earlier case would stay. Traced: 17 gives 32, 200
        // gives 7 x 32 = 224, 250 is capped at 256, 33 gives 64.
        image.Map()->Clear();
        image.Map()->SetCapacity(asked);
        EXPECT_EQ(image.Map()->Capacity(), capacity) << asked;
    }
    // Nothing is cleared after the last case, so asking for 17 keeps the 64 it already has.
    image.Map()->SetCapacity(17);
    EXPECT_EQ(image.Map()->Capacity(), 64);
    image.Map()->Clear();
    EXPECT_EQ(image.Map()->Capacity(), 0);
}

// A table is written as a power of two of entries, filled up with black; an empty one not at all.
TEST(GIFColorMap, WritesAPowerOfTwoEntriesFilledUpWithBlack)
{
    TWarnedImage image;
    struct Case {
        int Colours;
        size_t Bytes;
    };
    // Traced: 5 colours round up to 8 entries, 24 bytes; 1 colour to 2 entries, 6 bytes; 129 to
    // 256 entries, 768 bytes; 0 colours write nothing.
    for (const Case& c : {Case{5, 24}, Case{1, 6}, Case{0, 0}, Case{129, 768}}) {
        image.Map()->Clear();
        for (int i = 0; i < c.Colours; ++i)
            image.Map()->Add(TGIFColor{200, static_cast<uint8_t>(i), 7});
        TMemoryStream stream;
        image.Map()->SaveToStream(&stream);
        const std::vector<uint8_t> bytes = Contents(stream);
        ASSERT_EQ(bytes.size(), c.Bytes) << c.Colours;
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int entry = static_cast<int>(i / 3);
            // Each entry is three bytes in red, green, blue order; entries past the real count are
            // all zero. The index cast fits because at most 129 colours are added.
            const uint8_t wanted = entry >= c.Colours ? 0 : i % 3 == 0 ? 200 : i % 3 == 1 ? entry : 7;
            EXPECT_EQ(bytes[i], wanted) << c.Colours << " colours, byte " << i;
        }
    }
}

TEST(GIFColorMap, IndexOfSearchesFromTheMostUsedEndWhenSorted)
{
    TWarnedImage image;
    for (const TGIFColor& c : {kRed, kGreen, kRed, kBlue})
        image.Map()->Add(c);
    // With the table unsorted the search finds the later of the two reds, index 2, and AddUnique
    // answers that index without adding.
    EXPECT_EQ(image.Map()->IndexOf(kRed), 2);
    EXPECT_EQ(image.Map()->AddUnique(kRed), 2);
    image.Map()->SortedByUse = true;
    // Once flagged as sorted the search runs from the front, so the first red at index 0 is found;
    // an absent colour answers -1 and AddUnique appends it at index 4.
    EXPECT_EQ(image.Map()->IndexOf(kRed), 0);
    EXPECT_EQ(image.Map()->IndexOf(kGrey), -1);
    EXPECT_EQ(image.Map()->AddUnique(kGrey), 4);
    EXPECT_EQ(image.Map()->Count(), 5);
}

TEST(GIFColorMap, GetColorOutsideTheTableWarnsThenAnswersEntryZeroOrFails)
{
    TWarnedImage image;
    for (const TGIFColor& c : {kGreen, kRed, kBlue, kGrey})
        image.Map()->Add(c);
    // Index 300 is past the four entries, so a warning is reported and entry 0 is answered.
    EXPECT_EQ(image.Map()->GetColor(300), RGB2Color(kGreen));
    EXPECT_EQ(image.Warnings, std::vector<std::string>{"Invalid color index"});
    // Entry 2 is blue; TColor holds red in the low byte, so blue is 0xFF0000.
    EXPECT_EQ(image.Map()->GetColor(2), static_cast<TColor>(0xFF0000));

    image.Warnings.clear();
    image.Map()->Clear();
    // With no entries even index 0 is outside; the warning is still reported first, then the
    // empty-table error is thrown.
    EXPECT_EQ(GIFErrorOf([&] { image.Map()->GetColor(0); }), "Color table is empty");
    EXPECT_EQ(image.Warnings, std::vector<std::string>{"Invalid color index"});
}

// Add, Delete and SetColor refuse what the table cannot hold; Add and Delete clear the sort
// flag, SetColor keeps it.
TEST(GIFColorMap, EditsRefuseBadIndexesAndKeepTheSortFlagAsTheyShould)
{
    TWarnedImage image;
    TGIFColorMap* map = image.Map();
    for (int i = 0; i < 3; ++i)
        map->Add(TGIFColor{static_cast<uint8_t>(i), 0, 0});
    // Valid indexes are 0 to 2 here; both 3 and -1 are refused by each of these calls.
    EXPECT_EQ(GIFErrorOf([&] { map->Delete(3); }), "Invalid color index");
    EXPECT_EQ(GIFErrorOf([&] { map->Delete(-1); }), "Invalid color index");
    EXPECT_EQ(GIFErrorOf([&] { map->SetColor(3, clRed); }), "Invalid color index");
    EXPECT_EQ(GIFErrorOf([&] { map->Entry(3); }), "Invalid color index");

    map->SortedByUse = true;
    // The low byte of the TColor becomes red, so 0x030201 is stored as red 1, green 2, blue 3.
    map->SetColor(1, static_cast<TColor>(0x030201));
    EXPECT_TRUE(map->SortedByUse);
    EXPECT_EQ(map->Entry(1), (TGIFColor{1, 2, 3}));
    map->Delete(0);
    EXPECT_FALSE(map->SortedByUse);
    // Deleting entry 0 shifts the later entries down one place.
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{{1, 2, 3}, {2, 0, 0}}));
    map->SortedByUse = true;
    map->Add(kRed);
    EXPECT_FALSE(map->SortedByUse);

    while (map->Count() < 256)
        map->Add(kBlue);
    EXPECT_EQ(map->Capacity(), 256);
    // At 256 entries the table is full; the refused Add leaves the count unchanged.
    EXPECT_EQ(GIFErrorOf([&] { map->Add(kGrey); }), "Color table overflow");
    EXPECT_EQ(map->Count(), 256);
}

// A count below 0 is refused with the lists' count error, and the table stays as it was.
TEST(GIFColorMap, LoadingANegativeCountIsRefusedAndChangesNothing)
{
    TWarnedImage image;
    TGIFColorMap* map = image.Map();
    map->Add(kRed);
    TMemoryStream stream;
    AnsiString error;
    // EListError is caught directly because the count error comes from the list code, not as a GIF
    // error that GIFErrorOf would read.
    try {
        map->LoadFromStream(&stream, -1);
    } catch (const EListError& e) {
        error = e.Message();
    }
    EXPECT_EQ(error, AnsiString("List count out of bounds (-1)"));
    EXPECT_EQ(map->Colors(), std::vector<TGIFColor>{kRed});
}

// A red and blue image of one frame, drawn once: it holds a composite bitmap and a palette.
TGIFSubImage* DrawnRedAndBlue(TWarnedImage& image)
{
    image.Map()->Add(kRed);
    image.Map()->Add(kBlue);
    TGIFSubImage* frame = AddFrame(image.Image.get(), {0, 1});
    // Asking for the bitmap and palette makes the image hold both, which the tests below expect an
    // edit or a Free to discard.
    EXPECT_NE(image.Image->GetBitmap(), nullptr);
    EXPECT_NE(image.Image->Palette(), nullptr);
    return frame;
}

// An edit discards the image's palette only once it is done: a handler of the image's change
// sees the table as it now is.
TEST(GIFColorMap, TheChangeOfAnEditIsReportedAfterTheTableChanged)
{
    const auto countsSeen = [](const std::function<void(TGIFColorMap*)>& edit) {
        // A fresh image per edit, so each edit starts from the same two colours.
        TWarnedImage image;
        DrawnRedAndBlue(image);
        std::vector<int> counts;
        // The handler is set after DrawnRedAndBlue so the set-up's own changes are not counted; it
        // records the count at the moment of the report, 3 after an Add and 1 after a Delete.
        image.Image->OnChange = [&](TObject*) { counts.push_back(image.Map()->Count()); };
        edit(image.Map());
        return counts;
    };
    EXPECT_EQ(countsSeen([](TGIFColorMap* map) { map->Add(kGreen); }), std::vector<int>{3});
    EXPECT_EQ(countsSeen([](TGIFColorMap* map) { map->Delete(0); }), std::vector<int>{1});
}

// A table freed with Free discards its owner's palette: a header's the image's, a frame's the
// frame's. The change is told outside the destructor, so an error of its handler reaches the
// caller of Free (from a destructor it would end the program).
TEST(GIFColorMap, FreeingATableDiscardsItsOwnersPalette)
{
    TWarnedImage image;
    TGIFSubImage* frame = DrawnRedAndBlue(image);
    int changes = 0;
    image.Image->OnChange = [&](TObject*) { ++changes; };
    // A header built on the image and freed at once makes exactly one change report on that image.
    TObject::Free(new TGIFHeader(image.Image.get()));
    EXPECT_EQ(changes, 1);

    // Two colours in the frame's own table; the frame's palette and bitmap are then rebuilt from
    // it, so the next Free has something to discard.
    frame->ColorMap()->Add(kGreen);
    frame->ColorMap()->Add(kGrey);
    frame->FreeBitmap();
    ASSERT_NE(frame->GetPalette(), nullptr);
    ASSERT_NE(frame->GetBitmap(), nullptr);
    TObject::Free(new TGIFLocalColorMap(frame));
    EXPECT_FALSE(frame->HasBitmap());

    TWarnedImage refusing;
    DrawnRedAndBlue(refusing);
    // The handler throws so that the change report is seen to run outside the destructor: the
    // exception reaches the caller of Free.
    refusing.Image->OnChange = [](TObject*) { throw Exception("refused"); };
    EXPECT_THROW(TObject::Free(new TGIFHeader(refusing.Image.get())), Exception);
    // The throwing handler is removed before refusing is torn down at the end of the test.
    refusing.Image->OnChange = nullptr;
}

// Importing a table that is the map's own storage, and assigning a map to itself, keep its colours.
TEST(GIFColorMap, ImportingOrAssigningItsOwnColoursKeepsThem)
{
    TWarnedImage image;
    TGIFColorMap* map = image.Map();
    for (const TGIFColor& c : {kRed, kGreen, kBlue})
        map->Add(c);
    // The source overlaps the map's own storage; only the first two entries are taken, so blue is
    // dropped and red and green stay in place.
    map->ImportColorMap(&map->Entry(0), 2);
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{kRed, kGreen}));
    map->SortedByUse = true;
    // Self-assignment leaves the colours and the sort flag as they were.
    map->Assign(map);
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{kRed, kGreen}));
    EXPECT_TRUE(map->SortedByUse);
}

// Palettes and DIB colour tables come in as red, green, blue; a palette goes out with every
// entry marked PC_NOCOLLAPSE. Imports that find colours report a change.
TEST(GIFColorMap, ImportsAndExportsPalettesAndDIBColourTables)
{
    TWarnedImage image;
    TGIFColorMap* map = image.Map();
    map->Add(kGrey);
    HPALETTE exported = map->ExportPalette();
    ASSERT_NE(exported, nullptr);
    map->Clear();
    // An empty table exports no palette at all.
    EXPECT_EQ(map->ExportPalette(), nullptr);

    const RGBQUAD quads[3] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    // RGBQUAD holds blue, green, red, reserved, so {1, 2, 3, 0} comes in as red 3, green 2, blue
    // 1.
    map->ImportColorTable(quads, 3);
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}));
    HPALETTE palette = map->ExportPalette();
    PALETTEENTRY entries[4] = {};
    // GetPaletteEntries answers the number it copied: the palette holds three entries although
    // four were asked.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 4, entries), 3u);
    for (const PALETTEENTRY& e : {entries[0], entries[1], entries[2]})
        EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(entries[1].peRed, 6);
    EXPECT_EQ(entries[1].peBlue, 4);

    // Importing replaces the table: the one-grey palette leaves only grey, then the three-entry
    // palette brings its colours back.
    map->ImportPalette(exported);
    EXPECT_EQ(map->Colors(), std::vector<TGIFColor>{kGrey});
    map->ImportPalette(palette);
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{{3, 2, 1}, {6, 5, 4}, {9, 8, 7}}));
    DeleteObject(exported);
    DeleteObject(palette);

    struct {
        BITMAPINFOHEADER Header;
        RGBQUAD Colours[2];
    } info{};
    // A 2 x 2 DIB of one bit per pixel, uncompressed, whose header declares the two colours that
    // follow it.
    info.Header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    info.Colours[0] = RGBQUAD{255, 0, 0, 0};
    info.Colours[1] = RGBQUAD{0, 128, 255, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // ImportDIBColors is given only the DC, so the DIB is selected into it while the colours are
    // read.
    HGDIOBJ old = SelectObject(dc, dib);
    map->ImportDIBColors(dc);
    // Again blue, green, red order: {255, 0, 0} is pure blue and {0, 128, 255} is red 255, green
    // 128, blue 0.
    EXPECT_EQ(map->Colors(), (std::vector<TGIFColor>{{0, 0, 255}, {255, 128, 0}}));
    // The previous object goes back into the DC before the DC and the DIB are deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
}

// A frame of the given pixels over a global table of red, green, blue and grey.
struct TOptimizeCase : TWarnedImage {
    TGIFSubImage* Frame;
    explicit TOptimizeCase(const std::vector<uint8_t>& pixels)
    {
        for (const TGIFColor& c : {kRed, kGreen, kBlue, kGrey})
            Map()->Add(c);
        Frame = AddFrame(Image.get(), pixels);
    }
    // DataSize bytes from Data(), one index per pixel of the frame's single row.
    std::vector<uint8_t> Pixels() const { return {Frame->Data(), Frame->Data() + Frame->DataSize()}; }
};

TEST(GIFColorMap, OptimizeSortsByUseAndDropsUnusedColoursOnlyWhenTheOrderChanges)
{
    {
        // Red is used three times and green twice, so the sorted order is the table's own; blue is
        // unused but is kept because the order did not change. Optimize still answers true and
        // sets the flag.
        TOptimizeCase inOrder({1, 0, 0, 1, 0});
        inOrder.Map()->Delete(3);
        EXPECT_TRUE(inOrder.Map()->Optimize());
        EXPECT_TRUE(inOrder.Map()->SortedByUse);
        EXPECT_EQ(inOrder.Map()->Colors(), (std::vector<TGIFColor>{kRed, kGreen, kBlue}));
        EXPECT_EQ(inOrder.Pixels(), (std::vector<uint8_t>{1, 0, 0, 1, 0}));
    }
    {
        TOptimizeCase reordered({0, 1, 1, 1});
        // The control block marks index 1 as transparent, so the remap must carry that index along
        // with the pixels.
        auto* control = new TGIFGraphicControlExtension(reordered.Frame);
        reordered.Frame->Extensions()->Add(control);
        control->SetTransparentColorIndex(1);
        control->SetTransparent(true);
        // Green is used three times and red once, so green moves first; blue and grey are unused
        // and dropped. Pixels 0 and 1 swap, giving {1, 0, 0, 0}, and the transparent index 1
        // becomes 0.
        EXPECT_TRUE(reordered.Map()->Optimize());
        EXPECT_TRUE(reordered.Map()->SortedByUse);
        EXPECT_EQ(reordered.Map()->Colors(), (std::vector<TGIFColor>{kGreen, kRed}));
        EXPECT_EQ(reordered.Pixels(), (std::vector<uint8_t>{1, 0, 0, 0}));
        EXPECT_EQ(reordered.Frame->TransparentIndex(), 0);
    }
    TWarnedImage noFrames;
    noFrames.Map()->Add(kRed);
    noFrames.Map()->Add(kGreen);
    // With no frames there is nothing to count, and Optimize answers false.
    EXPECT_FALSE(noFrames.Map()->Optimize());
    TOptimizeCase single({0});
    single.Map()->Clear();
    single.Map()->Add(kRed);
    // A single colour gives nothing to reorder: Optimize answers false and leaves the flag clear.
    EXPECT_FALSE(single.Map()->Optimize());
    EXPECT_FALSE(single.Map()->SortedByUse);
}

// "GIF89a", a 2 x 1 screen, the given packed fields and aspect ratio, then the table bytes.
std::vector<uint8_t> HeaderBytes(uint8_t packed, uint8_t aspect, int tableEntries)
{
    // Width 2 and height 1 are little-endian pairs, then the packed byte, background index 0 and
    // the aspect ratio.
    std::vector<uint8_t> bytes{'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, packed, 0, aspect};
    // The table bytes count up from 0 and wrap past 255, so entry n starts with byte 3n.
    for (int i = 0; i < 3 * tableEntries; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

TEST(GIFHeader, ReadsTheGlobalTableThatItsFlagAndSizeBitsGive)
{
    TWarnedImage image;
    TGIFHeader* header = image.Image->Header();
    TMemoryStream stream;
    struct Case {
        uint8_t Packed;
        int Stored, Entries;
    };
    // Traced: 0x87 sets the table flag with size bits 7, 2^(7+1) = 256 entries; 0x80 gives 2^1 =
    // 2; 0x07 lacks the flag, so no table; 0xF9 has size bits 1, giving 4 entries.
    for (const Case& c : {Case{0x87, 256, 256}, Case{0x80, 2, 2}, Case{0x07, 0, 0}, Case{0xF9, 4, 4}}) {
        image.Map()->Clear();
        // The red added before each load shows that the load replaces the table, emptying it when
        // the flag is clear.
        image.Map()->Add(kRed);
        Fill(stream, HeaderBytes(c.Packed, 0, c.Stored));
        header->LoadFromStream(&stream);
        EXPECT_EQ(image.Map()->Count(), c.Entries) << int(c.Packed);
        EXPECT_EQ(stream.Position(), stream.Size()) << int(c.Packed);
        // Even 0xF9, whose sort bit is set, leaves SortedByUse false.
        EXPECT_FALSE(image.Map()->SortedByUse) << int(c.Packed);
        EXPECT_EQ(header->Width(), 2);
        EXPECT_EQ(header->Height(), 1);
    }
    // The last case, 0xF9, loaded four entries; entry 3 is bytes 9, 10 and 11.
    EXPECT_EQ(image.Map()->Entry(3), (TGIFColor{9, 10, 11}));
    // The signature read was GIF89a, yet the version answered follows the header's content: aspect
    // 0 gives 87a and a non-zero aspect gives 89a.
    EXPECT_EQ(header->GetVersion(), gv87a);
    header->SetAspectRatio(49);
    EXPECT_EQ(header->GetVersion(), gv89a);

    // 0x81 declares 2^2 = 4 entries, 12 bytes, but only 9 are present.
    Fill(stream, HeaderBytes(0x81, 0, 3));
    EXPECT_EQ(GIFErrorOf([&] { header->LoadFromStream(&stream); }), "Premature end of data");
    // Dropping the aspect byte leaves a header of 12 bytes, one short of 13.
    std::vector<uint8_t> cut = HeaderBytes(0, 0, 0);
    cut.pop_back();
    Fill(stream, cut);
    EXPECT_EQ(GIFErrorOf([&] { header->LoadFromStream(&stream); }), "Premature end of data");
}

// The header writes the signature with the image's version, the screen with packed fields made
// afresh (table flag, sort flag, resolution and size from the image) and the global table.
TEST(GIFHeader, WritesItsPackedFieldsFromTheTableAndTheImage)
{
    TWarnedImage image;
    TMemoryStream stream;
    // An image with no colours and no frames cannot be written; the error is thrown before any
    // output.
    EXPECT_EQ(GIFErrorOf([&] { image.Image->Header()->SaveToStream(&stream); }), "Unsupported GIF version");
    for (int i = 0; i < 5; ++i)
        image.Map()->Add(TGIFColor{static_cast<uint8_t>(i + 1), 0, 0});
    AddFrame(image.Image.get(), {0, 4});
    // The stored packed byte is overwritten with 0x07 to show that saving builds the packed fields
    // afresh rather than copying this byte.
    image.Image->Header()->LogicalScreen.Bytes[4] = 0x07;
    image.Map()->SortedByUse = true;
    stream.Clear();
    image.Image->Header()->SaveToStream(&stream);
    const std::vector<uint8_t> bytes = Contents(stream);
    // Five colours round up to 8 entries, 24 bytes after the 13 header bytes.
    ASSERT_EQ(bytes.size(), 13u + 24u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6),
              std::string("GIF") + GIFVersions[image.Image->GetVersion()]);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 6, bytes.begin() + 13),
              (std::vector<uint8_t>{2, 0, 1, 0, 0x88 + 0x20 + 2, 0, 0}));
    // Byte 25 is the red of entry 4, which was added as 4 + 1.
    EXPECT_EQ(bytes[13 + 12], 5);
    // Bytes 28 to 36 are entries 5 to 7, filled with black.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 28, bytes.end()), std::vector<uint8_t>(9, 0));

    image.Map()->Clear();
    // With the table empty, Prepare clears the table and sort flags that the save above had set.
    image.Image->Header()->Prepare();
    EXPECT_EQ(image.Image->Header()->LogicalScreen.Bytes[4] & 0x88, 0);
}

// From a header: its table and all seven screen bytes; from a table: a cleared screen and the table.
TEST(GIFHeader, AssignsAHeaderOrATable)
{
    TWarnedImage source, target;
    source.Map()->Add(kRed);
    source.Map()->Add(kBlue);
    source.Map()->SortedByUse = true;
    const uint8_t screen[7] = {3, 1, 2, 0, 0x91, 1, 49};
    std::copy_n(screen, 7, source.Image->Header()->LogicalScreen.Bytes);
    target.Map()->Add(kGrey);
    // The packed byte 0x91 is copied as it stands, not rebuilt from the table.
    target.Image->Header()->Assign(source.Image->Header());
    EXPECT_EQ(target.Map()->Colors(), (std::vector<TGIFColor>{kRed, kBlue}));
    EXPECT_TRUE(target.Map()->SortedByUse);
    EXPECT_TRUE(std::equal(screen, screen + 7, target.Image->Header()->LogicalScreen.Bytes));

    target.Image->Header()->Assign(source.Image->Header()->ColorMap());
    EXPECT_EQ(target.Map()->Colors(), (std::vector<TGIFColor>{kRed, kBlue}));
    // Assigning a bare table zeroes the screen: width 0 and aspect 0.
    EXPECT_EQ(target.Image->Header()->Width(), 0);
    EXPECT_EQ(target.Image->Header()->GetAspectRatio(), 0);
}

TEST(GIFHeader, TheSignatureIsCaseBlindAnyVersionAndMayFollowFourBytes)
{
    TWarnedImage image;
    TMemoryStream stream;
    std::vector<uint8_t> lower = HeaderBytes(0, 0, 0);
    // copy_n takes the six characters without the string's terminator; the mixed-case signature
    // and the unknown version are both accepted.
    std::copy_n("gIfxyz", 6, lower.begin());
    Fill(stream, lower);
    image.Image->Header()->LoadFromStream(&stream);
    EXPECT_EQ(image.Image->Header()->Width(), 2);

    std::vector<uint8_t> later{1, 2, 3, 4};
    const std::vector<uint8_t> header = HeaderBytes(0, 0, 0);
    later.insert(later.end(), header.begin(), header.end());
    Fill(stream, later);
    image.Image->Header()->LoadFromStream(&stream);
    EXPECT_EQ(stream.Position(), stream.Size());

    // With one leading byte removed three are left before the signature, and the signature is
    // refused.
    later.erase(later.begin());
    Fill(stream, later);
    EXPECT_EQ(GIFErrorOf([&] { image.Image->Header()->LoadFromStream(&stream); }), "Invalid GIF signature");
}

TEST(GIFHeader, ABackgroundIndexOutsideTheTableIsWarnedOfAndStoredAsZero)
{
    TWarnedImage image;
    // With an empty table the index is stored unchecked and no warning is reported.
    image.Image->SetBackgroundColorIndex(7);
    EXPECT_EQ(image.Image->GetBackgroundColorIndex(), 7);
    EXPECT_TRUE(image.Warnings.empty());
    image.Map()->Add(kRed);
    image.Map()->Add(kBlue);
    // Only 0 and 1 are valid with two colours, so 2 is warned of and stored as 0.
    image.Image->SetBackgroundColorIndex(2);
    EXPECT_EQ(image.Image->GetBackgroundColorIndex(), 0);
    EXPECT_EQ(image.Warnings, std::vector<std::string>{"Invalid color index"});
    // Green is not in the table; the index answered afterwards is 2, the slot after red and blue.
    image.Image->SetBackgroundColor(static_cast<TColor>(0x00FF00));
    EXPECT_EQ(image.Image->GetBackgroundColorIndex(), 2);
    EXPECT_EQ(image.Image->GetBackgroundColor(), static_cast<TColor>(0x00FF00));
}

// A list owns its items: Delete and Clear free them, Remove only takes one out.
TEST(GIFList, DeleteAndClearFreeTheirItemsRemoveDoesNot)
{
    TWarnedImage image;
    TGIFSubImage* frame = AddFrame(image.Image.get(), {0});
    TGIFExtensionList* list = frame->Extensions();
    auto* comment = new TGIFCommentExtension(frame);
    auto* control = new TGIFGraphicControlExtension(frame);
    EXPECT_EQ(list->Add(comment), 0);
    EXPECT_EQ(list->Add(control), 1);
    // Remove answers the index the item had and leaves it alive; the frame still answers it as its
    // control block.
    EXPECT_EQ(list->Remove(control), 1);
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(frame->GraphicControlExtension(), control);
    list->Insert(0, control);
    EXPECT_EQ(list->First(), control);
    EXPECT_EQ(list->Last(), comment);
    // Delete frees the control block, and the frame then answers null.
    list->Delete(0);
    EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
    list->Add(new TGIFGraphicControlExtension(frame));
    EXPECT_NE(frame->GraphicControlExtension(), nullptr);
    list->Clear();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
    // An index outside the list is the lists' index error.
    list->Add(new TGIFCommentExtension(frame));
    // With one item only index 0 is valid, so each of these refers to index 1 or -1.
    const std::pair<const char*, std::function<void()>> outside[] = {
        {"GetItem", [&] { list->GetItem(1); }},   {"Delete", [&] { list->Delete(-1); }},
        {"Exchange", [&] { list->Exchange(0, 1); }}, {"Move", [&] { list->Move(1, 0); }},
        {"SetItem", [&] { list->SetItem(1, nullptr); }},
    };
    for (const auto& [name, action] : outside)
        EXPECT_THROW(action(), EListError) << name;
    // None of the refused calls changed the list.
    EXPECT_EQ(list->GetCount(), 1);
    list->Clear();
    // First and Last on an empty list throw instead of answering null.
    EXPECT_THROW(list->First(), EListError);
    EXPECT_THROW(list->Last(), EListError);
}

// A block that keeps its file elsewhere: saving and loading a file are its own to change.
class TRecordingItem : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    // The stream overrides do nothing, so only the file calls leave a record.
    void SaveToStream(TStream*) override {}
    void LoadFromStream(TStream*) override {}
    void SaveToFile(const AnsiString& fileName) override
    {
        Calls.push_back("save " + std::string(fileName.c_str()));
    }
    void LoadFromFile(const AnsiString& fileName) override
    {
        Calls.push_back("load " + std::string(fileName.c_str()));
    }
    std::vector<std::string> Calls;
};

TEST(GIFItem, SavingAndLoadingAFileReachTheBlocksOwnWays)
{
    // The item has no owner and lives on the stack, so nothing else frees it.
    TRecordingItem item(nullptr);
    // The calls go through a base pointer, so they reach the overrides only if the file methods
    // are virtual.
    TGIFItem* block = &item;
    block->SaveToFile("out.gif");
    block->LoadFromFile("in.gif");
    EXPECT_EQ(item.Calls, (std::vector<std::string>{"save out.gif", "load in.gif"}));
}

// The list reads extensions up to an image separator or the trailer and leaves the stream on
// the byte that ended it.
TEST(GIFExtensionList, StopsOnTheByteThatEndsTheListAndRefusesUnknownLabels)
{
    TWarnedImage image;
    // The frame is added without bounds or pixels; only its extension list is used.
    auto* frame = new TGIFSubImage(image.Image.get());
    image.Image->Add(frame);
    TGIFExtensionList* list = frame->Extensions();
    TMemoryStream stream;
    for (uint8_t end : {0x2C, 0x3B}) {
        Fill(stream, {end, 1, 2});
        list->LoadFromStream(&stream, frame);
        EXPECT_EQ(list->GetCount(), 0);
        // The ending byte is not consumed: the position stays 0, so the caller can read the
        // separator or trailer itself.
        EXPECT_EQ(stream.Position(), 0);
    }
    EXPECT_TRUE(image.Warnings.empty());

    // A comment extension with one one-byte sub-block and its terminator, then a 0x00 that is
    // neither an introducer nor an ending byte.
    Fill(stream, {0x21, 0xFE, 1, 'a', 0, 0x00, 0x2C});
    list->LoadFromStream(&stream, frame);
    EXPECT_EQ(list->GetCount(), 1);
    // The stream is left on the 0x00 at offset 5, after a warning rather than an error.
    EXPECT_EQ(stream.Position(), 5);
    EXPECT_EQ(image.Warnings, std::vector<std::string>{"Invalid extension introducer"});

    Fill(stream, {0x21, 0x99, 0});
    // An introducer followed by a label the list does not know is an error, not a warning.
    EXPECT_EQ(GIFErrorOf([&] { list->LoadFromStream(&stream, frame); }), "Unknown extension type");
    Fill(stream, {});
    // An empty stream ends the load at once; the list still holds one item afterwards.
    list->LoadFromStream(&stream, frame);
    EXPECT_EQ(list->GetCount(), 1);
}

}  // namespace
