// The codec's pure parts: the file decoder against ImageMagick's decoding of the corpus,
// encoder round trips, a bounded mutation run, and the LZW decoder's and encoders' edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "GIFImage.h"
#include "cl_streams.h"
#include "gif_corpus.h"
#include "gif_decoder.h"
#include "gif_encoder.h"
#include "gif_error.h"
#include "gif_file.h"

namespace {

const TGIFWarningSink kIgnoreWarnings = [](TGIFSeverity, const AnsiString&) {};

TGIFDecodedFile DecodeBytes(const Bytes& bytes, std::vector<std::string>* warnings = nullptr)
{
    TGIFMemoryBytes stream(bytes.data(), bytes.size());
    TGIFDecodedFile file;
    DecodeGIFFile(stream, file, [&](TGIFSeverity, const AnsiString& message) {
        if (warnings)
            warnings->push_back(message.c_str());
    });
    return file;
}

// Counts the pixels of a decoded frame that differ from ImageMagick's RGBA decoding;
// transparent pixels are compared by their alpha only.
int CountDifferences(const TGIFDecodedFile& file, const TGIFDecodedFrame& frame,
                     const ReferenceFrame& reference)
{
    const std::vector<TGIFColor>& table = frame.LocalTable.empty() ? file.GlobalTable : frame.LocalTable;
    int differences = 0;
    for (size_t p = 0; p < frame.Pixels.size(); ++p) {
        const uint8_t* expected = &reference.Rgba[4 * p];
        const uint8_t index = frame.Pixels[p];
        if (frame.Transparent && index == frame.TransparentIndex) {
            differences += expected[3] != 0;
            continue;
        }
        const TGIFColor c = index < table.size() ? table[index] : TGIFColor{0, 0, 0};
        differences += expected[0] != c.Red || expected[1] != c.Green || expected[2] != c.Blue ||
                       expected[3] != 255;
    }
    return differences;
}

TEST(GIFCorpus, DecodesEveryFrameAsImageMagickDoes)
{
    const std::vector<std::string> names = CorpusNames();
    ASSERT_GE(names.size(), 15u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TGIFDecodedFile file = DecodeBytes(ReadFileBytes(CorpusPath(name + ".gif")));
        const std::vector<ReferenceFrame> reference = ReferenceFrames(name);
        ASSERT_EQ(file.Frames.size(), reference.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            const TGIFDecodedFrame& frame = file.Frames[i];
            ASSERT_EQ(frame.Width, reference[i].Width);
            ASSERT_EQ(frame.Height, reference[i].Height);
            EXPECT_EQ(frame.Descriptor.Left(), reference[i].Left);
            EXPECT_EQ(frame.Descriptor.Top(), reference[i].Top);
            ASSERT_EQ(reference[i].Rgba.size(), frame.Pixels.size() * 4);
            EXPECT_EQ(CountDifferences(file, frame, reference[i]), 0) << "frame " << i;
        }
    }
}

TEST(GIFCorpus, CoversTheFeaturesItIsMeantTo)
{
    const TGIFDecodedFile interlaced = DecodeBytes(ReadFileBytes(CorpusPath("interlaced.gif")));
    EXPECT_TRUE(interlaced.Frames.at(0).Descriptor.Interlaced());
    const TGIFDecodedFile local = DecodeBytes(ReadFileBytes(CorpusPath("local_tables.gif")));
    EXPECT_FALSE(local.Frames.at(1).LocalTable.empty());
    const TGIFDecodedFile transparent = DecodeBytes(ReadFileBytes(CorpusPath("transparent.gif")));
    EXPECT_TRUE(transparent.Frames.at(0).Transparent);
    const TGIFDecodedFile bits1 = DecodeBytes(ReadFileBytes(CorpusPath("bits1.gif")));
    EXPECT_EQ(bits1.GlobalTable.size(), 2u);
    std::set<int> disposals;
    for (const char* name : {"dispose_none", "dispose_background", "dispose_previous", "dispose_mixed"})
        for (const TGIFDecodedFrame& frame : DecodeBytes(ReadFileBytes(CorpusPath(std::string(name) + ".gif"))).Frames)
            disposals.insert(frame.Disposal);
    EXPECT_EQ(disposals, (std::set<int>{dmNone, dmNoDisposal, dmBackground, dmPrevious}));
}

// Writes every corpus file again through both encoders; ImageMagick's decoding of these is
// checked by the host step that follows this test.
TEST(GIFCorpus, ReEncodesEveryFileThroughBothEncoders)
{
    for (const std::string& name : CorpusNames()) {
        SCOPED_TRACE(name);
        const TGIFDecodedFile file = DecodeBytes(ReadFileBytes(CorpusPath(name + ".gif")));
        for (TGIFCompression compression : {gcLZW, gcRLE}) {
            TGIFMemoryBytes encoded;
            EncodeGIFFile(encoded, file, compression);
            const TGIFDecodedFile again = DecodeBytes(encoded.Bytes());
            ASSERT_EQ(again.Frames.size(), file.Frames.size());
            for (size_t i = 0; i < file.Frames.size(); ++i)
                EXPECT_EQ(again.Frames[i].Pixels, file.Frames[i].Pixels) << "frame " << i;
            WriteFileBytes(RoundTripPath(name + (compression == gcLZW ? ".lzw.gif" : ".rle.gif")),
                           encoded.Bytes());
        }
    }
}

// Decoding damaged data must end in a GIF error or a partial image: never another exception,
// a crash or a hang.
void DecodeDamaged(const Bytes& bytes)
{
    TGIFMemoryBytes stream(bytes.data(), bytes.size());
    TGIFDecodedFile file;
    try {
        DecodeGIFFile(stream, file, kIgnoreWarnings);
    } catch (const EInvalidGraphic&) {
    }
}

TEST(GIFMutation, DamagedCorpusFilesEndCleanly)
{
    std::mt19937 random(20261210);
    int runs = 0;
    for (const std::string& name : CorpusNames()) {
        const Bytes original = ReadFileBytes(CorpusPath(name + ".gif"));
        for (size_t cut = 0; cut < original.size(); cut += 1 + original.size() / 64, ++runs)
            DecodeDamaged(Bytes(original.begin(), original.begin() + cut));
        for (int trial = 0; trial < 150; ++trial, ++runs) {
            Bytes damaged = original;
            const int flips = 1 + trial % 4;
            for (int f = 0; f < flips; ++f)
                damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            DecodeDamaged(damaged);
        }
        for (size_t at = 0; at < original.size(); at += 1 + original.size() / 40) {
            for (uint8_t value : {0x00, 0x01, 0x0C, 0xFF}) {
                Bytes damaged = original;
                damaged[at] = value;
                DecodeDamaged(damaged);
                ++runs;
            }
        }
    }
    EXPECT_GT(runs, 5000);
}

Bytes ImageData(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

std::vector<uint8_t> Decode(const Bytes& data, int width, int height, bool interlaced = false,
                            std::vector<std::string>* warnings = nullptr)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0xEE);
    TGIFMemoryBytes stream(data.data(), data.size());
    DecompressImageData(stream, TGIFPixelTarget{pixels.data(), width, height, interlaced},
                        [&](TGIFSeverity, const AnsiString& m) {
                            if (warnings)
                                warnings->push_back(m.c_str());
                        });
    return pixels;
}

TEST(GIFDecoder, HandlesClearCodesAndTheStringPlusFirstValueCase)
{
    // No leading clear code; two clears in a row; code 6 = next code (previous + its first).
    EXPECT_EQ(Decode(Codes(2, {{1, 3}, {2, 3}, {5, 3}}), 2, 1), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {4, 3}, {3, 3}, {5, 3}}), 1, 1), (std::vector<uint8_t>{3}));
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {1, 3}, {6, 3}, {5, 4}}), 3, 1), (std::vector<uint8_t>{1, 1, 1}));
    // The code after a clear is stored as it is, even the end code (its low byte).
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {5, 3}, {5, 3}}), 1, 1), (std::vector<uint8_t>{5}));
}

TEST(GIFDecoder, StopsEarlyOnEndCodeOrTerminatorAndKeepsTheFill)
{
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {2, 3}, {5, 3}}), 3, 1), (std::vector<uint8_t>{2, 0xEE, 0xEE}));
    // Cut mid-code at a terminator: the stray bits make no pixel, and the read after them
    // finds the bit buffer empty.
    std::vector<std::string> warnings;
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {3, 3}}), 2, 2, false, &warnings),
              (std::vector<uint8_t>{3, 0xEE, 0xEE, 0xEE}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Decoder bit buffer under-run"}));
    // A frame whose pixels all arrived needs no end code and reports nothing.
    warnings.clear();
    EXPECT_EQ(Decode(Codes(2, {{4, 3}, {1, 3}, {2, 3}}), 2, 1, false, &warnings), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(warnings, (std::vector<std::string>{}));
    // A sub-block longer than the data: one warning, the pixels that arrived remain.
    Bytes truncated = Codes(2, {{4, 3}, {1, 3}, {2, 3}, {1, 3}, {5, 3}}, false);
    truncated[1] = 200;
    warnings.clear();
    EXPECT_EQ(Decode(truncated, 3, 1, false, &warnings), (std::vector<uint8_t>{1, 2, 1}));
    EXPECT_EQ(warnings, (std::vector<std::string>{"Premature end of data"}));
}

// Damaged data is decoded on as the format's rules allow, and each kind of damage is told once:
// an end code before the last pixel, a code beyond the next free entry, and a code after a clear
// code that is no pixel value (the next free entry, which would be defined by itself).
TEST(GIFDecoder, TellsDamagedDataOnceAndDecodesOn)
{
    const struct {
        const char* name;
        Bytes data;
        int width;
        std::vector<uint8_t> pixels;
        std::vector<std::string> warnings;
    } cases[] = {
        {"an end code before the last pixel", Codes(2, {{4, 3}, {2, 3}, {5, 3}}), 3, {2, 0xEE, 0xEE},
         {"Image data ended before the last pixel"}},
        // 14 and 15 lie beyond the next free entries 10 and 11; each is taken as the string
        // before it and its first value (15 follows 14, which names nothing: its value is 0).
        {"codes beyond the table", Codes(3, {{8, 4}, {1, 4}, {14, 4}, {15, 4}, {9, 4}}), 6, {1, 1, 1, 0, 0, 1},
         {"Decoder code beyond the table"}},
        {"a self-referring code after a clear code", Codes(2, {{4, 3}, {6, 3}, {1, 3}, {4, 3}, {6, 3}, {5, 3}}),
         3, {6, 1, 6}, {"Decoder code after a clear code is no pixel value"}},
        {"a code that is the next free entry", Codes(2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}), 3, {1, 1, 1}, {}},
        {"a clear code and the end code after the last pixel", Codes(2, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {5, 3}}),
         2, {1, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        EXPECT_EQ(Decode(c.data, c.width, 1, false, &warnings), c.pixels);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(GIFDecoder, RefusesCodeSizesAboveElevenAndCircularTables)
{
    EXPECT_THROW(Decode(ImageData({12, 1, 0, 0}), 4, 4), GIFException);
    EXPECT_THROW(Decode(ImageData({255, 0}), 4, 4), GIFException);
    // Codes 7 (undefined) then 1 define entry 7 as its own prefix: a self-referring entry.
    EXPECT_THROW(Decode(Codes(2, {{4, 3}, {1, 3}, {7, 3}, {1, 3}, {7, 4}, {5, 4}}), 8, 1), GIFException);
    // Entries 6 -> 7 -> 6: a longer cycle, which must be stopped all the same.
    EXPECT_THROW(Decode(Codes(2, {{4, 3}, {7, 3}, {6, 3}, {0, 3}, {6, 4}, {5, 4}}), 8, 1), GIFException);
}

TEST(GIFDecoder, ASelfReferringEntryRaisesWithItsFirstValueWaitingSoTheExtraReadTakesNoData)
{
    // Clears fill the sub-block's first bits; then 6, 6 (defining entry 6 as its own prefix)
    // and 6 again, which raises with one value already on the stack. The read after the
    // exception takes that value: it asks for no further sub-block, so the next one, cut
    // short, is never read and reports nothing. Only the code after the clears is told.
    Bytes data = Codes(2, {{4, 3}, {4, 3}, {4, 3}, {4, 3}, {6, 3}, {6, 3}, {6, 3}}, false);
    data.push_back(10);
    data.push_back(0xAA);
    std::vector<std::string> warnings;
    EXPECT_THROW(Decode(data, 8, 1, false, &warnings), GIFException);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Decoder code after a clear code is no pixel value"}));
}

TEST(GIFDecoder, LeavesTheStreamAfterTheTerminatorAndFillsInterlacedRowsInPassOrder)
{
    Bytes data = Codes(2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {5, 3}});
    data.push_back(0x3B);
    TGIFMemoryBytes stream(data.data(), data.size());
    std::vector<uint8_t> pixels(3);
    DecompressImageData(stream, TGIFPixelTarget{pixels.data(), 1, 3, true}, kIgnoreWarnings);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 2, 1}));
    EXPECT_EQ(stream.GetPosition(), static_cast<int64_t>(data.size()) - 1);
}

// The image data with its codes cut into sub-blocks of the given size.
Bytes Reblocked(const Bytes& data, size_t size)
{
    Bytes codes;
    for (size_t at = 1; at < data.size() && data[at] > 0; at += data[at] + 1)
        codes.insert(codes.end(), data.begin() + at + 1, data.begin() + at + 1 + data[at]);
    Bytes blocked{data[0]};
    for (size_t at = 0; at < codes.size(); at += size) {
        const size_t length = std::min(size, codes.size() - at);
        blocked.push_back(static_cast<uint8_t>(length));
        blocked.insert(blocked.end(), codes.begin() + at, codes.begin() + at + length);
    }
    blocked.push_back(0);
    return blocked;
}

// A code may need more bits than a short sub-block holds: it goes on through as many of them as
// it takes. Noise of 8 bits runs from 9-bit codes up to a full table's 12-bit ones, which in
// sub-blocks of one byte spread over three of them.
TEST(GIFDecoder, CodesGoOnThroughSubBlocksShorterThanThemselves)
{
    std::mt19937 random(11);
    std::vector<uint8_t> pixels(300 * 40);
    for (uint8_t& pixel : pixels)
        pixel = static_cast<uint8_t>(random());
    TGIFMemoryBytes out;
    TLZWEncoder().EncodeFrame(out, 8, 300, 40, false, pixels.data(), 256);
    for (size_t size : {255, 2, 1}) {
        std::vector<std::string> warnings;
        EXPECT_EQ(Decode(Reblocked(out.Bytes(), size), 300, 40, false, &warnings), pixels) << size;
        EXPECT_TRUE(warnings.empty()) << size;
    }
}

TEST(GIFEncoder, WritesSubBlocksOfAtMost255Bytes)
{
    for (auto [count, expected] : std::vector<std::pair<int, Bytes>>{
             {255, {255}}, {256, {255, 1}}, {510, {255, 255}}, {3, {3}}}) {
        TGIFMemoryBytes out;
        {
            TGIFSubBlockPacker writer(out);
            for (int i = 0; i < count; ++i)
                writer.PutByte(7);
            writer.FlushSubBlocks();
        }
        Bytes sizes;
        for (size_t at = 0; at < out.Bytes().size(); at += out.Bytes()[at] + 1)
            sizes.push_back(out.Bytes()[at]);
        EXPECT_EQ(sizes, expected) << count;
    }
}

TEST(GIFEncoder, UsesCodeSizeTwoForTwoColoursAndWritesEmptyFramesAsEndCodeOnly)
{
    TGIFMemoryBytes empty;
    TLZWEncoder().EncodeFrame(empty, 1, 0, 0, false, nullptr, 2);
    EXPECT_EQ(empty.Bytes(), (Bytes{2, 1, 5, 0}));
    const uint8_t pixels[4] = {0, 1, 1, 0};
    TGIFMemoryBytes out;
    TLZWEncoder().EncodeFrame(out, 1, 2, 2, false, pixels, 2);
    EXPECT_EQ(out.Bytes()[0], 2);
    EXPECT_EQ(Decode(out.Bytes(), 2, 2), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_THROW(TLZWEncoder().EncodeFrame(out, 1, 2, 2, false, (const uint8_t*)"\0\2\0\0", 2),
                 GIFException);
}

TEST(GIFEncoder, BothEncodersRoundTripLongRunsNoiseAndFullTables)
{
    std::mt19937 random(7);
    struct Case { int width, height, bits; bool interlaced; int kind; };
    for (const Case& c : std::vector<Case>{{640, 480, 8, false, 0}, {333, 77, 1, true, 1},
                                          {1, 1, 2, false, 2}, {1000, 200, 4, false, 3},
                                          {257, 9, 8, true, 0}, {4000, 300, 8, false, 2}}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = c.kind == 0 ? random() % (1 << c.bits)
                        : c.kind == 1 ? (i / 37) % (1 << c.bits)
                        : c.kind == 2 ? 1
                                      : (random() % 9 ? (i ? pixels[i - 1] : 0) : random() % (1 << c.bits));
        for (TGIFCompression compression : {gcLZW, gcRLE}) {
            TGIFMemoryBytes out;
            CreateGIFEncoder(compression)->EncodeFrame(out, c.bits, c.width, c.height, c.interlaced,
                                                       pixels.data(), 1 << c.bits);
            EXPECT_EQ(Decode(out.Bytes(), c.width, c.height, c.interlaced), pixels)
                << c.width << "x" << c.height << " kind " << c.kind << " rle " << compression;
        }
    }
}

// An interlaced frame's rows go out in the format's four passes: read back as a frame that is
// not interlaced, a frame whose row y holds the value y shows the rows in pass order.
TEST(GIFEncoder, WritesAnInterlacedFramesRowsInPassOrder)
{
    const std::vector<std::vector<uint8_t>> orders{
        {0}, {0, 1}, {0, 2, 1}, {0, 2, 1, 3}, {0, 4, 2, 1, 3}, {0, 8, 4, 2, 6, 1, 3, 5, 7},
        {0, 8, 4, 12, 2, 6, 10, 1, 3, 5, 7, 9, 11}};
    for (const std::vector<uint8_t>& order : orders) {
        const int height = static_cast<int>(order.size());
        std::vector<uint8_t> pixels;
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), {uint8_t(y), uint8_t(y)});
        for (TGIFCompression compression : {gcLZW, gcRLE}) {
            TGIFMemoryBytes out;
            CreateGIFEncoder(compression)->EncodeFrame(out, 4, 2, height, true, pixels.data(), 16);
            std::vector<uint8_t> stored;
            for (uint8_t y : order)
                stored.insert(stored.end(), {y, y});
            EXPECT_EQ(Decode(out.Bytes(), 2, height), stored) << height << " rows, rle " << compression;
        }
    }
}

// The largest frame the format holds, 65535 x 65535 pixels, has more pixels than an int counts:
// the walk over it still goes on after its first pixel. It is followed without reading a pixel,
// so that no such frame needs to be made.
TEST(GIFEncoder, TheWalkOverTheLargestFrameGoesOnAfterItsFirstPixel)
{
    struct TWalkCounter : TGIFEncoder {
        int Steps = 0;
        void EncodePixels() override
        {
            const uint8_t* first = PixelPtr;
            while (Steps < 3 && NextPixelPosition())
                ++Steps;
            EXPECT_EQ(PixelPtr, first + Steps);
        }
    } counter;
    const uint8_t pixel = 0;
    TGIFMemoryBytes out;
    counter.EncodeFrame(out, 8, 65535, 65535, false, &pixel, 256);
    EXPECT_EQ(counter.Steps, 3);
}

TEST(GIFEncoder, RunLengthArithmetic)
{
    for (auto [r, root] : std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {65535, 255}})
        EXPECT_EQ(IntegerSqrt(r), root) << r;
    // Runs 1, 2, 3, ... : 6 pixels take 3 codes, 7 take 4; after 3 codes the sizes restart.
    EXPECT_EQ(CodesForRun(6, 100), 3);
    EXPECT_EQ(CodesForRun(7, 100), 4);
    EXPECT_EQ(CodesForRun(6 + 6 + 1, 3), 7);
}

TEST(GIFFile, SignatureIsCaseBlindAndMayFollowFourOtherBytes)
{
    const Bytes gif = ReadFileBytes(CorpusPath("one_by_one.gif"));
    Bytes lower = gif;
    lower[0] = 'g', lower[1] = 'i', lower[2] = 'f', lower[3] = 'x', lower[4] = 'y', lower[5] = 'z';
    EXPECT_EQ(DecodeBytes(lower).Frames.size(), 1u);
    Bytes prefixed{1, 2, 3, 4};
    prefixed.insert(prefixed.end(), gif.begin(), gif.end());
    EXPECT_EQ(DecodeBytes(prefixed).Frames.size(), 1u);
    Bytes five{1, 2, 3, 4, 5};
    five.insert(five.end(), gif.begin(), gif.end());
    EXPECT_THROW(DecodeBytes(five), GIFException);
}

TEST(GIFFile, OversizedFramesAreRefusedBeforeAllocation)
{
    Bytes gif = ReadFileBytes(CorpusPath("one_by_one.gif"));
    const int64_t saved = GIFMaximumFramePixels;
    GIFMaximumFramePixels = 1000 * 1000;
    std::vector<uint8_t> pixels;
    EXPECT_THROW(AllocateFramePixels(pixels, 65535, 65535, 0), GIFException);
    EXPECT_NO_THROW(AllocateFramePixels(pixels, 1000, 1000, 0));
    GIFMaximumFramePixels = saved;
}

// Loads the bytes as the picture class loads a GIF file.
void LoadWithTheImageClass(const Bytes& bytes)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    image->LoadFromStream(&stream);
}

// A 29-byte file whose logical screen is 49708 x 13211 pixels (656 million) around one pixel:
// the screen is held to the frames' limit, by the decoder and by the image class.
TEST(GIFFile, OversizedLogicalScreensAreRefused)
{
    const Bytes huge{'G', 'I', 'F', '8', '9', 'a', 0x2C, 0xC2, 0x9B, 0x33, 0, 0, 0,
                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                     2, 2, 0x44, 0x01, 0, 0x3B};
    EXPECT_THROW(DecodeBytes(huge), GIFException);
    EXPECT_THROW(LoadWithTheImageClass(huge), GIFException);
    Bytes largest = huge;  // 4096 x 4096, the most pixels a frame may have
    largest[6] = 0, largest[7] = 0x10, largest[8] = 0, largest[9] = 0x10;
    EXPECT_EQ(DecodeBytes(largest).Frames.size(), 1u);
}

// A 77-byte file (found by fuzzing) whose first frame is 10244 x 2048 pixels: 21 million, which
// took seconds and hundreds of megabytes to draw once loaded (a frame is rendered at its full
// size). The largest frame the reader takes is 4096 x 4096 pixels; this one is refused as read.
TEST(GIFFile, FramesOfMoreThan4096By4096PixelsAreRefused)
{
    const Bytes file = ReadFileBytes(FixturePath("wide_10244x2048.gif"));
    ASSERT_FALSE(file.empty());
    EXPECT_THROW(DecodeBytes(file), GIFException);
    EXPECT_THROW(LoadWithTheImageClass(file), GIFException);
    std::vector<uint8_t> pixels;
    EXPECT_THROW(AllocateFramePixels(pixels, 4097, 4096, 0), GIFException);
    EXPECT_NO_THROW(AllocateFramePixels(pixels, 4096, 4096, 0));
}

// A file of the given number of frames of the largest size (4096 x 4096), each without data:
// 2 KB for a hundred of them, which took 5.7 s and 1.6 GB to read when each frame was held to
// the frames' limit alone.
Bytes EmptyLargestFrames(int frames)
{
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 0, 0x10, 0, 0x10, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    for (int i = 0; i < frames; ++i) {
        const Bytes frame{0x2C, 0, 0, 0, 0, 0, 0x10, 0, 0x10, 0, 2, 1, 0x2C, 0};  // clear, end
        gif.insert(gif.end(), frame.begin(), frame.end());
    }
    gif.push_back(0x3B);
    return gif;
}

// The frames of one picture may take four times the largest frame together; the frame that
// would take more is refused before its pixels are allocated, by the decoder and the image.
TEST(GIFFile, ThePixelsOfAllFramesTogetherAreCapped)
{
    EXPECT_EQ(DecodeBytes(EmptyLargestFrames(4)).Frames.size(), 4u);
    EXPECT_NO_THROW(LoadWithTheImageClass(EmptyLargestFrames(4)));
    for (int frames : {5, 100}) {
        SCOPED_TRACE(frames);
        const Bytes file = EmptyLargestFrames(frames);
        try {
            DecodeBytes(file);
            ADD_FAILURE() << "decoded";
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.Message().c_str(), "Image is too large");
        }
        EXPECT_THROW(LoadWithTheImageClass(file), GIFException);
    }
}

// A file of one-pixel frames, each 15 bytes, with the given bytes before each frame's image.
Bytes OnePixelFrames(int frames, const Bytes& beforeEachImage = {})
{
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    const Bytes image{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0};
    for (int i = 0; i < frames; ++i) {
        gif.insert(gif.end(), beforeEachImage.begin(), beforeEachImage.end());
        gif.insert(gif.end(), image.begin(), image.end());
    }
    gif.push_back(0x3B);
    return gif;
}

void ExpectRefusal(const std::function<void()>& load, const char* message)
{
    try {
        load();
        ADD_FAILURE() << "loaded";
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.Message().c_str(), message);
    }
}

// Many tiny frames pass the pixel limits: 600,000 one-pixel frames (13.8 MB) took 15.6 s and
// 303 MB to read. A picture has at most GIFMaximumFrames frames.
TEST(GIFFile, TheFramesOfAPictureAreCapped)
{
    ASSERT_EQ(GIFMaximumFrames, 10000);
    const Bytes most = OnePixelFrames(GIFMaximumFrames);
    EXPECT_EQ(DecodeBytes(most).Frames.size(), 10000u);
    EXPECT_NO_THROW(LoadWithTheImageClass(most));
    const Bytes more = OnePixelFrames(GIFMaximumFrames + 1);
    ExpectRefusal([&] { DecodeBytes(more); }, "Image has too many frames");
    ExpectRefusal([&] { LoadWithTheImageClass(more); }, "Image has too many frames");
}

// A one-byte block of a comment or of an application's data is a line or a block object in
// memory: such records are held to GIFMaximumRecordBytes together.
TEST(GIFFile, TheRecordsOfAPictureAreCapped)
{
    auto manyOneByteBlocks = [](Bytes head, int blocks) {
        for (int i = 0; i < blocks; ++i)
            head.insert(head.end(), {1, 'x'});
        head.push_back(0);
        return head;
    };
    const Bytes comment{0x21, 0xFE};
    const Bytes application{0x21, 0xFF, 11, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', '1', '.', '0'};
    for (const Bytes& head : {comment, application}) {
        SCOPED_TRACE(head[1]);
        EXPECT_NO_THROW(LoadWithTheImageClass(OnePixelFrames(1, manyOneByteBlocks(head, 1000))));
        // 17 million record bytes are far beyond: a 1.6 MB file.
        ExpectRefusal([&] { LoadWithTheImageClass(OnePixelFrames(1, manyOneByteBlocks(head, 800000))); },
                      "Image is too large");
    }
    // Each frame's record counts too: 30 extensions before each of 5000 frames.
    Bytes controls;
    for (int i = 0; i < 30; ++i)
        controls.insert(controls.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});
    ExpectRefusal([&] { LoadWithTheImageClass(OnePixelFrames(5000, controls)); }, "Image is too large");
}

// 38 bytes: three graphic control blocks of block size 3, the last cut short, and no image. The
// first block's size is told; its six bytes run into the second, whose label is then refused as
// an extension introducer; the bytes from there start no image, so the frame keeps its control
// block only.
TEST(GIFFile, BytesAfterARefusedExtensionIntroducerStartNoImage)
{
    std::vector<std::string> warnings;
    const TGIFDecodedFile file = DecodeBytes(ReadFileBytes(FixturePath("no_image_38_bytes.gif")), &warnings);
    ASSERT_EQ(file.Frames.size(), 1u);
    EXPECT_TRUE(file.Frames[0].Pixels.empty());
    EXPECT_TRUE(file.Frames[0].Transparent);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Invalid graphic control block size", "Invalid extension introducer",
                                                  "Unknown GIF block type"}));
}

}  // namespace
