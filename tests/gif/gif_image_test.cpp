// The GIF image classes: loading through the picture class against ImageMagick's decoding,
// saving (checked by ImageMagick afterwards), drawing with transparency, the painter's
// disposal handling against ImageMagick's composed frames, extensions and damaged files.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "GIFImage.h"
#include "ReportPicture.h"
#include "cl_extctrls.h"
#include "cl_forms.h"
#include "cl_streams.h"
#include "freed_object_guard.h"
#include "gif_corpus.h"
#include "gif_encoder.h"
#include "gif_error.h"
#include "gif_file.h"
#include "gif_painter.h"
#include "raised_by.h"

namespace {

constexpr TColor kMagenta = 0xFF00FF;

struct Loaded {
    std::vector<std::string> Warnings;  // declared first: outlives the image that reports to it
    TOwnedPtr<TGIFImage> Image{new TGIFImage};
};

void LoadBytes(Loaded& loaded, const Bytes& bytes)
{
    loaded.Image->OnWarning = [&loaded](TObject*, TGIFSeverity, const AnsiString& message) {
        loaded.Warnings.push_back(message.c_str());
    };
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    loaded.Image->LoadFromStream(&stream);
}

Bytes SaveBytes(TGIFImage* image)
{
    TMemoryStream stream;
    image->SaveToStream(&stream);
    const auto* data = static_cast<const uint8_t*>(stream.Memory());
    return Bytes(data, data + stream.Size());
}

// The frame's pixels as RGBA through its active colour table, transparent pixels with alpha 0.
int CountDifferences(TGIFSubImage* frame, const ReferenceFrame& reference)
{
    const std::vector<TGIFColor> table = frame->ActiveColorMap()->FullTable();
    int differences = 0;
    for (int p = 0; p < frame->DataSize(); ++p) {
        const uint8_t* expected = &reference.Rgba[4 * p];
        const uint8_t index = frame->Data()[p];
        if (frame->Transparent() && index == frame->TransparentIndex()) {
            differences += expected[3] != 0;
            continue;
        }
        differences += expected[0] != table[index].Red || expected[1] != table[index].Green ||
                       expected[2] != table[index].Blue || expected[3] != 255;
    }
    return differences;
}

// Pixels of a 24-bit bitmap against RGBA: alpha 0 must show magenta, the rest the colour.
int CountBitmapDifferences(TBitmap* bitmap, const Bytes& rgba)
{
    int differences = 0;
    for (int y = 0; y < bitmap->Height(); ++y) {
        const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < bitmap->Width(); ++x) {
            const uint8_t* expected = &rgba[4 * (static_cast<size_t>(y) * bitmap->Width() + x)];
            const uint8_t* got = row + 3 * x;
            if (expected[3] == 0)
                differences += !(got[2] == 255 && got[1] == 0 && got[0] == 255);
            else
                differences += got[2] != expected[0] || got[1] != expected[1] || got[0] != expected[2];
        }
    }
    return differences;
}

TOwnedPtr<TBitmap> MagentaBitmap(int width, int height)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    bitmap->Canvas()->Brush()->SetColor(kMagenta);
    bitmap->Canvas()->FillRect(Rect(0, 0, width, height));
    return bitmap;
}

TEST(GIFImage, PictureClassLoadsEveryCorpusFileAsImageMagickDoes)
{
    for (const std::string& name : CorpusNames()) {
        SCOPED_TRACE(name);
        TOwnedPtr<TPicture> picture(new TPicture);
        picture->LoadFromFile(CorpusPath(name + ".gif").c_str());
        auto* image = dynamic_cast<TGIFImage*>(picture->Graphic());
        ASSERT_NE(image, nullptr);
        const std::vector<ReferenceFrame> reference = ReferenceFrames(name);
        ASSERT_EQ(image->FrameCount(), static_cast<int>(reference.size()));
        for (int i = 0; i < image->FrameCount(); ++i) {
            TGIFSubImage* frame = image->Frame(i);
            ASSERT_EQ(frame->Width(), reference[i].Width);
            ASSERT_EQ(frame->Height(), reference[i].Height);
            EXPECT_EQ(frame->Left(), reference[i].Left);
            EXPECT_EQ(frame->Top(), reference[i].Top);
            EXPECT_EQ(CountDifferences(frame, reference[i]), 0) << "frame " << i;
        }
    }
}

TEST(GIFImage, SavesEveryCorpusFileWithBothEncoders)
{
    for (const std::string& name : CorpusNames()) {
        SCOPED_TRACE(name);
        Loaded loaded;
        LoadBytes(loaded, ReadFileBytes(CorpusPath(name + ".gif")));
        for (TGIFCompression compression : {gcLZW, gcRLE}) {
            loaded.Image->Compression = compression;
            const Bytes saved = SaveBytes(loaded.Image.get());
            Loaded again;
            LoadBytes(again, saved);
            ASSERT_EQ(again.Image->FrameCount(), loaded.Image->FrameCount());
            for (int i = 0; i < loaded.Image->FrameCount(); ++i) {
                const Bytes before(loaded.Image->Frame(i)->Data(), loaded.Image->Frame(i)->Data() + loaded.Image->Frame(i)->DataSize());
                const Bytes after(again.Image->Frame(i)->Data(), again.Image->Frame(i)->Data() + again.Image->Frame(i)->DataSize());
                EXPECT_EQ(before, after) << "frame " << i;
            }
            WriteFileBytes(RoundTripPath(name + (compression == gcLZW ? ".image-lzw.gif" : ".image-rle.gif")), saved);
        }
    }
}

// Two frames: the first uses a 2-colour global table, the second a 16-colour local one, so
// the image needs more bits than its global table. Frames are 8x6 at 0,0 and 5x4 at 2,1.
struct TwoTableFrame {
    int Left, Top, Width, Height;
    std::vector<TGIFColor> Table;
};

std::vector<TwoTableFrame> TwoTableFrames()
{
    std::vector<TGIFColor> local;
    for (int i = 0; i < 16; ++i)
        local.push_back(TGIFColor{static_cast<uint8_t>(16 * i), static_cast<uint8_t>(255 - 9 * i), 77});
    return {{0, 0, 8, 6, {{10, 20, 30}, {240, 230, 220}}}, {2, 1, 5, 4, local}};
}

uint8_t TwoTablePixel(int frame, int p) { return static_cast<uint8_t>(frame == 0 ? p % 3 % 2 : (7 * p) % 16); }

TOwnedPtr<TGIFImage> TwoTableImage()
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    const std::vector<TwoTableFrame> frames = TwoTableFrames();
    for (const TGIFColor& colour : frames[0].Table)
        image->GetColorMap()->Add(colour);
    for (size_t f = 0; f < frames.size(); ++f) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        if (f > 0)
            for (const TGIFColor& colour : frames[f].Table)
                frame->ColorMap()->Add(colour);
        frame->SetBounds(1, frames[f].Left);
        frame->SetBounds(2, frames[f].Top);
        frame->SetBounds(3, frames[f].Width);
        frame->SetBounds(4, frames[f].Height);
        for (int p = 0; p < frame->DataSize(); ++p)
            frame->Data()[p] = TwoTablePixel(static_cast<int>(f), p);
    }
    return image;
}

// What every decoder must show: each frame's pixels through its own table, as RGBA.
Bytes TwoTableRgba(const TwoTableFrame& frame, int index)
{
    Bytes rgba;
    for (int p = 0; p < frame.Width * frame.Height; ++p) {
        const TGIFColor& c = frame.Table[TwoTablePixel(index, p)];
        rgba.insert(rgba.end(), {c.Red, c.Green, c.Blue, 255});
    }
    return rgba;
}

// Saved with either encoder, the file's global table is as long as its header says, and our
// decoder shows the pixels given; the files go to ImageMagick with their expected frames.
TEST(GIFImage, SavesALocalTableLargerThanTheGlobalOne)
{
    const std::vector<TwoTableFrame> frames = TwoTableFrames();
    std::string sizes;
    for (size_t f = 0; f < frames.size(); ++f) {
        sizes += std::to_string(frames[f].Width) + " " + std::to_string(frames[f].Height) + " +" +
                 std::to_string(frames[f].Left) + " +" + std::to_string(frames[f].Top) + "\n";
        WriteFileBytes(RoundTripPath("two_tables." + std::to_string(f) + ".rgba"),
                       TwoTableRgba(frames[f], static_cast<int>(f)));
    }
    WriteFileBytes(RoundTripPath("two_tables.frames"), Bytes(sizes.begin(), sizes.end()));

    for (TGIFCompression compression : {gcLZW, gcRLE}) {
        SCOPED_TRACE(compression == gcLZW ? "lzw" : "rle");
        TOwnedPtr<TGIFImage> image = TwoTableImage();
        image->Compression = compression;
        const Bytes saved = SaveBytes(image.get());
        ASSERT_GT(saved.size(), 13u);
        ASSERT_EQ(saved[10] & 0x87, 0x83);  // a global table of 16 entries is announced
        ASSERT_GT(saved.size(), 13u + 3 * 16);
        EXPECT_EQ(saved[13 + 3 * 16], 0x2C) << "the first image must follow the announced table";
        Loaded again;
        LoadBytes(again, saved);
        EXPECT_TRUE(again.Warnings.empty());
        ASSERT_EQ(again.Image->FrameCount(), 2);
        for (int f = 0; f < 2; ++f) {
            ReferenceFrame expected;
            expected.Rgba = TwoTableRgba(frames[f], f);
            ASSERT_EQ(again.Image->Frame(f)->DataSize(), frames[f].Width * frames[f].Height);
            EXPECT_EQ(CountDifferences(again.Image->Frame(f), expected), 0) << "frame " << f;
        }
        const char* file = compression == gcLZW ? "two_tables.image-lzw.gif" : "two_tables.image-rle.gif";
        WriteFileBytes(RoundTripPath(file), saved);
    }
}

std::string TempFilePath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Loadable files whose frames hold colour indices beyond their colour table, which both
// encoders refuse: every way of saving to a file leaves the file as it was, or absent.
TEST(GIFImage, ASaveTheEncoderRefusesLeavesTheFileAsItWas)
{
    using Save = void (*)(TPicture*, const AnsiString&);
    const std::pair<const char*, Save> saves[] = {
        {"picture", [](TPicture* picture, const AnsiString& file) { picture->SaveToFile(file); }},
        {"image", [](TPicture* picture, const AnsiString& file) { picture->Graphic()->SaveToFile(file); }},
        {"frame", [](TPicture* picture, const AnsiString& file) {
             static_cast<TGIFImage*>(picture->Graphic())->Frame(0)->SaveToFile(file);
         }}};
    const std::string target = TempFilePath("refused_save.gif");
    const Bytes before{'k', 'e', 'p', 't'};
    for (const char* name : {"index_beyond_global_table.gif", "index_beyond_local_table.gif",
                             "index_without_table.gif"}) {
        TOwnedPtr<TPicture> picture(new TPicture);
        picture->LoadFromFile(FixturePath(name).c_str());
        auto* image = dynamic_cast<TGIFImage*>(picture->Graphic());
        ASSERT_NE(image, nullptr) << name;
        for (TGIFCompression compression : {gcLZW, gcRLE}) {
            image->Compression = compression;
            for (const auto& [how, save] : saves) {
                SCOPED_TRACE(std::string(name) + " " + how + (compression == gcLZW ? " lzw" : " rle"));
                for (const bool existing : {true, false}) {
                    DeleteFileA(target.c_str());
                    if (existing)
                        WriteFileBytes(target, before);
                    try {
                        save(picture.get(), target.c_str());
                        ADD_FAILURE() << "saved";
                    } catch (const GIFException& e) {
                        EXPECT_STREQ(e.Message().c_str(), "Color not in color table");
                    }
                    if (existing)
                        EXPECT_EQ(ReadFileBytes(target), before);
                    else
                        EXPECT_FALSE(FileExists(target));
                }
            }
        }
    }
    DeleteFileA(target.c_str());
}

TEST(GIFImage, DrawsStillPicturesWithTheirTransparency)
{
    for (const char* name : {"bits8", "interlaced", "transparent", "one_by_one", "odd_size"}) {
        SCOPED_TRACE(name);
        Loaded loaded;
        LoadBytes(loaded, ReadFileBytes(CorpusPath(std::string(name) + ".gif")));
        TOwnedPtr<TBitmap> target = MagentaBitmap(loaded.Image->Width(), loaded.Image->Height());
        target->Canvas()->StretchDraw(Rect(0, 0, target->Width(), target->Height()), loaded.Image.get());
        EXPECT_EQ(CountBitmapDifferences(target.get(), ReferenceFrames(name)[0].Rgba), 0);
    }
}

TEST(GIFImage, AnAnimationOnABitmapCanvasShowsItsFirstFrame)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TOwnedPtr<TBitmap> target = MagentaBitmap(loaded.Image->Width(), loaded.Image->Height());
    target->Canvas()->StretchDraw(Rect(0, 0, target->Width(), target->Height()), loaded.Image.get());
    EXPECT_EQ(CountBitmapDifferences(target.get(), ReadFileBytes(CorpusPath("dispose_none.coalesced.0.rgba"))), 0);
    EXPECT_EQ(loaded.Image->ActivePainter(), nullptr);
}

TEST(GIFImage, RendersTheTransparencyMaskBitByBit)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->ColorMap()->Add(TGIFColor{0, 0, 0});
    frame->ColorMap()->Add(TGIFColor{255, 255, 255});
    frame->SetBounds(3, 3);
    frame->SetBounds(4, 2);
    const uint8_t pixels[6] = {1, 0, 1, 1, 1, 1};
    std::copy(pixels, pixels + 6, frame->Data());
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetTransparentColorIndex(1);
    control->SetTransparent(true);
    ASSERT_TRUE(frame->HasMask());
    uint8_t bits[4] = {};
    GetBitmapBits(frame->Mask(), sizeof bits, bits);
    EXPECT_EQ(bits[0], 0xA0);
    EXPECT_EQ(bits[2], 0xE0);
}

// A transparent frame rendered dithered to the web palette: its exact web colours keep their
// cube index, transparent pixels are masked as on the plain path and spread no error (the dark
// grey after the last one stays black; a spread error would lift it to the next level). A
// rendering after a new palette, which has its mask already, steps over them in the same way.
TEST(GIFImage, RendersATransparentFrameDitheredWithTheSameMask)
{
    const std::vector<TGIFColor> table{{255, 0, 0}, {0, 51, 204}, {153, 255, 102}, {47, 47, 47}, {40, 40, 40}};
    const int transparent = 3;
    const uint8_t pixels[3][5] = {{0, 3, 1, 2, 3}, {3, 3, 0, 1, 2}, {2, 1, 0, 3, 4}};
    const int cubeIndex[] = {5 * 36, 1 * 6 + 4, 3 * 36 + 5 * 6 + 2, -1, 0};
    const TGIFColor shown[] = {{255, 0, 0}, {0, 51, 204}, {153, 255, 102}, {}, {0, 0, 0}};
    const uint8_t maskRows[3] = {0x48, 0xC0, 0x10};

    for (const bool dithered : {true, false}) {
        SCOPED_TRACE(dithered ? "dithered" : "plain");
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        image->SetDrawOptions(GIFOption(goTransparent) | (dithered ? GIFOption(goDither) : 0));
        ASSERT_EQ(image->GetDoDither(), dithered);
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        for (const TGIFColor& colour : table)
            frame->ColorMap()->Add(colour);
        frame->SetBounds(3, 5);
        frame->SetBounds(4, 3);
        for (int y = 0; y < 3; ++y)
            std::copy(pixels[y], pixels[y] + 5, frame->GetScanline(y));
        auto* control = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(control);
        control->SetTransparentColorIndex(transparent);
        control->SetTransparent(true);

        ASSERT_TRUE(frame->HasMask());
        uint8_t bits[6] = {};
        GetBitmapBits(frame->Mask(), sizeof bits, bits);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(bits[2 * y], maskRows[y]) << "mask row " << y;
        if (dithered) {
            auto rendered = [&] {
                Bytes indexes;
                for (int y = 0; y < 3; ++y) {
                    const auto* row = static_cast<const uint8_t*>(frame->GetBitmap()->ScanLine(y));
                    indexes.insert(indexes.end(), row, row + 5);
                }
                return indexes;
            };
            const Bytes first = rendered();
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    if (pixels[y][x] != transparent) {
                        EXPECT_EQ(first[5 * y + x], cubeIndex[pixels[y][x]]) << x << "," << y;
                    }
                }
            }
            frame->SetPalette(nullptr);
            ASSERT_FALSE(frame->HasBitmap());
            EXPECT_EQ(rendered(), first);
        }

        TOwnedPtr<TBitmap> target = MagentaBitmap(5, 3);
        target->Canvas()->StretchDraw(Rect(0, 0, 5, 3), image.get());
        for (int y = 0; y < 3; ++y) {
            const auto* row = static_cast<const uint8_t*>(target->ScanLine(y));
            for (int x = 0; x < 5; ++x) {
                const uint8_t* got = row + 3 * x;
                const TGIFColor expected = pixels[y][x] == transparent ? TGIFColor{255, 0, 255}
                                           : dithered                  ? shown[pixels[y][x]]
                                                                       : table[pixels[y][x]];
                EXPECT_EQ((TGIFColor{got[2], got[1], got[0]}), expected) << x << "," << y;
            }
        }
    }
}

struct PaintRecorder {
    std::vector<Bytes> Frames;
    int Painted = 0;
    bool Ended = false;
};

Bytes Capture(TBitmap* bitmap)
{
    Bytes rgba;
    for (int y = 0; y < bitmap->Height(); ++y) {
        const auto* row = static_cast<const uint8_t*>(bitmap->ScanLine(y));
        for (int x = 0; x < bitmap->Width(); ++x) {
            const uint8_t* p = row + 3 * x;
            const bool magenta = p[2] == 255 && p[1] == 0 && p[0] == 255;
            rgba.insert(rgba.end(), {p[2], p[1], p[0], static_cast<uint8_t>(magenta ? 0 : 255)});
        }
    }
    return rgba;
}

// Frame i alone on an empty screen: what a painter shows when every frame restores the
// previous picture (GIF89a's "restore to previous" also for the first frame).
Bytes AloneOnScreen(const std::string& name, int i, int width, int height)
{
    const ReferenceFrame frame = ReferenceFrames(name)[i];
    Bytes screen(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < frame.Height; ++y)
        std::copy_n(&frame.Rgba[4 * static_cast<size_t>(y) * frame.Width], 4 * frame.Width,
                    &screen[4 * ((static_cast<size_t>(frame.Top) + y) * width + frame.Left)]);
    return screen;
}

// Pixels captured from a painter's target against RGBA: where alpha is 0 nothing may be drawn.
int CountRgbaDifferences(const Bytes& expected, const Bytes& got)
{
    if (expected.size() != got.size())
        return static_cast<int>(std::max(expected.size(), got.size()) / 4);
    int differences = 0;
    for (size_t p = 0; p < expected.size(); p += 4) {
        if (expected[p + 3] == 0)
            differences += got[p + 3] != 0;
        else
            differences += !std::equal(&expected[p], &expected[p + 3], &got[p]);
    }
    return differences;
}

// ImageMagick's composed frames are the reference, except that ImageMagick keeps a first
// frame whose disposal is "restore to previous", where the painter restores the empty screen.
TEST(GIFPainter, ComposesEveryDisposalMethodAsImageMagickDoes)
{
    for (const char* name : {"dispose_none", "dispose_background", "dispose_previous", "dispose_mixed"}) {
        SCOPED_TRACE(name);
        Loaded loaded;
        LoadBytes(loaded, ReadFileBytes(CorpusPath(std::string(name) + ".gif")));
        loaded.Image->SetAnimationSpeed(1000);
        const int width = loaded.Image->Width(), height = loaded.Image->Height();
        TOwnedPtr<TBitmap> target = MagentaBitmap(width, height);
        PaintRecorder recorder;
        loaded.Image->OnFramePainted = [&](TObject*) { recorder.Frames.push_back(Capture(target.get())); };
        loaded.Image->Paint(target->Canvas(), Rect(0, 0, width, height),
                            GIFOption(goAnimate) | GIFOption(goTransparent));
        ASSERT_EQ(recorder.Frames.size(), static_cast<size_t>(loaded.Image->FrameCount()));
        for (size_t i = 0; i < recorder.Frames.size(); ++i) {
            const Bytes expected =
                std::string(name) == "dispose_previous"
                    ? AloneOnScreen(name, static_cast<int>(i), width, height)
                    : ReadFileBytes(CorpusPath(std::string(name) + ".coalesced." + std::to_string(i) + ".rgba"));
            EXPECT_EQ(CountRgbaDifferences(expected, recorder.Frames[i]), 0) << "frame " << i;
        }
    }
}

// With goValidateCanvas a painter that composes its frames checks its target before each of
// them: a bitmap's canvas (a memory device context, as the composite of every animation shown
// in a window) is played to the end; a device context deleted meanwhile ends the painting.
TEST(GIFPainter, ValidatingTheCanvasStopsOnlyWhenItsDeviceContextIsGone)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_background.gif")));
    TGIFImage* image = loaded.Image.get();
    ASSERT_EQ(image->FrameCount(), 4);
    image->SetAnimationSpeed(1000);
    const TRect rect = Rect(0, 0, image->Width(), image->Height());
    const TGIFDrawOptions options = GIFOption(goAnimate) | GIFOption(goTransparent) | GIFOption(goValidateCanvas);
    int painted = 0;
    image->OnFramePainted = [&](TObject*) { ++painted; };
    TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
    image->Paint(target->Canvas(), rect, options);
    EXPECT_EQ(painted, 4);
    EXPECT_EQ(CountRgbaDifferences(ReadFileBytes(CorpusPath("dispose_background.coalesced.3.rgba")),
                                   Capture(target.get())),
              0);

    HDC dc = CreateCompatibleDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    painted = 0;
    image->OnFramePainted = [&](TObject*) {
        if (++painted == 2) {
            canvas.SetHandle(nullptr);
            DeleteDC(dc);
        }
    };
    image->Paint(&canvas, rect, options);
    EXPECT_EQ(painted, 2);
}

void PumpUntil(const std::function<bool()>& done, int milliseconds)
{
    for (int waited = 0; waited < milliseconds && !done(); waited += 5) {
        Application->ProcessMessages();
        Sleep(5);
    }
}

TEST(GIFPainter, AsynchronousPaintersPlayPauseAndStopWithoutStrayCalls)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    loaded.Image->SetAnimationSpeed(1000);
    TOwnedPtr<TBitmap> target = MagentaBitmap(loaded.Image->Width(), loaded.Image->Height());
    PaintRecorder once;
    loaded.Image->OnFramePainted = [&](TObject*) { ++once.Painted; };
    loaded.Image->OnPaintEnd = [&](TObject*) { once.Ended = true; };
    ASSERT_NE(loaded.Image->Paint(target->Canvas(), Rect(0, 0, 60, 40),
                                  GIFOption(goAsync) | GIFOption(goAnimate)), nullptr);
    PumpUntil([&] { return once.Ended; }, 30000);
    EXPECT_TRUE(once.Ended);
    EXPECT_EQ(once.Painted, 4);
    loaded.Image->PaintStop();

    PaintRecorder forever;
    loaded.Image->OnFramePainted = [&](TObject*) { ++forever.Painted; };
    loaded.Image->OnPaintEnd = [&](TObject*) { forever.Ended = true; };
    loaded.Image->Paint(target->Canvas(), Rect(0, 0, 60, 40),
                        GIFOption(goAsync) | GIFOption(goAnimate) | GIFOption(goLoop) | GIFOption(goLoopContinously));
    PumpUntil([&] { return forever.Painted >= 6; }, 30000);
    loaded.Image->PaintPause();
    PumpUntil([] { return false; }, 100);
    const int paused = forever.Painted;
    PumpUntil([] { return false; }, 300);
    EXPECT_LE(forever.Painted, paused + 1);
    loaded.Image->PaintResume();
    PumpUntil([&] { return forever.Painted >= paused + 3; }, 30000);
    EXPECT_GE(forever.Painted, paused + 3);
    loaded.Image->PaintStop();
    const int stopped = forever.Painted;
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(forever.Painted, stopped);
    EXPECT_FALSE(forever.Ended);
    TList* painters = loaded.Image->Painters()->LockList();
    EXPECT_EQ(painters->Count(), 0);
    loaded.Image->Painters()->UnlockList();
}

// A paused painter goes on after PaintStart, PaintRestart or PaintResume; resuming a painter
// that is not paused does not cut its wait short.
TEST(GIFPainter, StartRestartAndResumeEndAPause)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TGIFImage* image = loaded.Image.get();
    image->SetAnimationSpeed(1000);
    TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
    int painted = 0;
    image->OnFramePainted = [&](TObject*) { ++painted; };
    const TGIFDrawOptions forever =
        GIFOption(goAsync) | GIFOption(goAnimate) | GIFOption(goLoop) | GIFOption(goLoopContinously);
    const TRect rect = Rect(0, 0, image->Width(), image->Height());
    ASSERT_NE(image->Paint(target->Canvas(), rect, forever), nullptr);
    PumpUntil([&] { return painted >= 2; }, 30000);
    const std::pair<const char*, void (TGIFImage::*)()> goOn[] = {
        {"PaintStart", &TGIFImage::PaintStart},
        {"PaintRestart", &TGIFImage::PaintRestart},
        {"PaintResume", &TGIFImage::PaintResume}};
    for (const auto& [name, action] : goOn) {
        SCOPED_TRACE(name);
        image->PaintPause();
        PumpUntil([] { return false; }, 150);
        const int paused = painted;
        (image->*action)();
        PumpUntil([&] { return painted >= paused + 3; }, 30000);
        EXPECT_GE(painted, paused + 3);
    }
    image->PaintStop();

    image->SetAnimationSpeed(0);  // the first frame is shown at once, the next one never
    painted = 0;
    ASSERT_NE(image->Paint(target->Canvas(), rect, forever), nullptr);
    PumpUntil([&] { return painted >= 1; }, 30000);
    image->PaintResume();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(painted, 1);
    image->PaintStop();
}

// A new speed wakes an animating painter from its wait; a painter that shows frame 0 only has
// no wait to cut short: it plays its pass again.
TEST(GIFPainter, ANewSpeedRestartsAPainterThatDoesNotAnimate)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TGIFImage* image = loaded.Image.get();
    TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
    int passes = 0;
    bool ended = false;
    image->OnPaintBegin = [&](TObject*) { ++passes; };
    image->OnFramePaint = [&](TObject* painter) {
        if (passes == 1)
            static_cast<TGIFPainter*>(painter)->SetAnimationSpeed(50);
    };
    image->OnPaintEnd = [&](TObject*) { ended = true; };
    ASSERT_NE(image->Paint(target->Canvas(), Rect(0, 0, image->Width(), image->Height()), GIFOption(goAsync)),
              nullptr);
    PumpUntil([&] { return ended; }, 30000);
    EXPECT_TRUE(ended);
    EXPECT_EQ(passes, 2);
    image->PaintStop();
}

// An animation drawn by a window plays into the composite bitmap, which the window draws when
// the image reports a change: the next frame waits until the window drew the last one.
TEST(GIFPainter, NoFrameIsShownBeforeTheWindowDrewTheLastOne)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TGIFImage* image = loaded.Image.get();
    image->SetAnimationSpeed(1000);
    int painted = 0;
    image->OnFramePainted = [&](TObject*) { ++painted; };
    TCanvas screen;
    HDC dc = GetDC(nullptr);
    screen.SetHandle(dc);
    const TRect rect = Rect(0, 0, image->Width(), image->Height());
    screen.StretchDraw(rect, image);
    ASSERT_NE(image->ActivePainter(), nullptr);
    PumpUntil([&] { return painted >= 1; }, 30000);
    PumpUntil([] { return false; }, 400);  // ten frame delays, and the window never draws
    EXPECT_EQ(painted, 1);
    screen.StretchDraw(rect, image);
    PumpUntil([&] { return painted >= 2; }, 30000);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(painted, 2);
    image->PaintStop();
    screen.SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
}

// Frames whose drawing takes the main thread longer than their delay: between two frames the
// main thread is left at least as long as the last frame kept it busy.
TEST(GIFPainter, SlowFramesLeaveTheMainThreadHalfItsTime)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TGIFImage* image = loaded.Image.get();
    image->SetAnimationSpeed(1000);
    constexpr DWORD kBusy = 60;  // each frame's drawing, ten times its delay
    std::vector<std::pair<DWORD, DWORD>> busy;
    image->OnFramePaint = [&](TObject*) {
        busy.emplace_back(timeGetTime(), 0);
        Sleep(kBusy);
    };
    image->OnFramePainted = [&](TObject*) { busy.back().second = timeGetTime(); };
    TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
    ASSERT_NE(image->Paint(target->Canvas(), Rect(0, 0, image->Width(), image->Height()),
                           GIFOption(goAsync) | GIFOption(goAnimate) | GIFOption(goLoop) |
                               GIFOption(goLoopContinously)),
              nullptr);
    PumpUntil([&] { return busy.size() >= 6; }, 30000);
    image->PaintStop();
    ASSERT_GE(busy.size(), 6u);
    for (size_t i = 1; i + 1 < busy.size(); ++i)
        EXPECT_GE(busy[i].first - busy[i - 1].second, kBusy * 9 / 10) << "before frame " << i;
}

// An endless animation of square two-colour frames, 2 hundredths of a second apart.
TOwnedPtr<TGIFImage> EndlessAnimation(int frames, int size)
{
    TOwnedPtr<TGIFImage> gif(new TGIFImage);
    gif->GetColorMap()->Add(TGIFColor{0, 0, 0});
    gif->GetColorMap()->Add(TGIFColor{255, 255, 255});
    for (int i = 0; i < frames; ++i) {
        auto* frame = new TGIFSubImage(gif.get());
        gif->Add(frame);
        frame->SetBounds(3, size);
        frame->SetBounds(4, size);
        for (int p = 0; p < frame->DataSize(); ++p)
            frame->Data()[p] = static_cast<uint8_t>((p / 7 + i) % 2);
        if (i == 0)
            frame->Extensions()->Add(new TGIFAppExtNSLoop(frame));
        auto* control = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(control);
        control->SetDelay(2);
    }
    return gif;
}

int probePaints = 0;

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    ++probePaints;
    return 0;
}

// What the window's thread was left to do between two frames of any animation: a message
// posted, a window invalidated and the ticks of a timer of the shortest period.
struct TResponsiveness {
    static constexpr UINT kProbe = WM_APP + 77;
    HWND ProbeWindow = nullptr;
    UINT_PTR Timer = 0;
    int Ticks = 0;
    int Posted = 0;
    int Handled = 0;
    int TicksAtFrameEnd = -1;  // -1 before the first frame
    int PaintsAtFrameEnd = 0;
    int Frames = 0;
    bool InFrame = false;
    int Overlapping = 0, Unhandled = 0, Unpainted = 0, NoTick = 0;

    TResponsiveness()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ProbeWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "GIFResponsivenessProbe";
        RegisterClassA(&windowClass);
        ProbeWindow = CreateWindowExA(0, "GIFResponsivenessProbe", "", WS_POPUP | WS_VISIBLE, 400, 40,
                                      20, 20, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        Timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr);
    }
    ~TResponsiveness()
    {
        KillTimer(nullptr, Timer);
        DestroyWindow(ProbeWindow);
    }
    // A frame's work begins: no other frame's is under way, and what waited after the last
    // frame has been handled.
    void FrameBegins()
    {
        Overlapping += InFrame;
        InFrame = true;
        if (TicksAtFrameEnd < 0)
            return;
        Unhandled += Handled < Posted;
        Unpainted += probePaints == PaintsAtFrameEnd;
        NoTick += Ticks == TicksAtFrameEnd;
    }
    // A frame's work ends: a message is posted and the probe window invalidated.
    void FrameEnds()
    {
        InFrame = false;
        ++Frames;
        PostMessageA(nullptr, kProbe, 0, 0);
        ++Posted;
        InvalidateRect(ProbeWindow, nullptr, FALSE);
        TicksAtFrameEnd = Ticks;
        PaintsAtFrameEnd = probePaints;
    }
    // Handles the thread's messages until done holds (or a minute passes, which fails).
    void Pump(const std::function<bool()>& done)
    {
        for (const DWORD end = timeGetTime() + 60000; !done();) {
            ASSERT_LT(static_cast<int>(timeGetTime() - end), 0) << Frames << " frames in a minute";
            MSG message;
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
                continue;
            }
            if (!message.hwnd && message.message == WM_TIMER && message.wParam == Timer)
                ++Ticks;
            else if (!message.hwnd && message.message == kProbe)
                ++Handled;
            else {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
};

// The picture slots of the program: a window shows, stretched, endless animations whose frames
// keep its thread busier than their delay (every frame's handler takes 20 ms, of a 2.4 ms delay):
// one of two 4096 x 4096 frames, or eight together. Between any two frames the thread handles
// what waits for it (messages, painting, timer ticks), and frames keep coming while it does.
TEST(GIFPainter, AWindowShowingSlowFramesStaysResponsive)
{
    struct Case {
        const char* Name;
        int Slots;
        int Frames;
        int Size;
    };
    const Case cases[] = {{"one slot of 4096 x 4096 frames", 1, 2, 4096}, {"eight slots", 8, 4, 256}};
    Application->Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwnedPtr<TGIFImage> gif = EndlessAnimation(c.Frames, c.Size);
        TResponsiveness window;
        TOwnedPtr<TComponent> owner(new TComponent(nullptr));
        auto* form = new TForm(owner.get());
        form->SetBounds(40, 40, 340, 340);
        std::vector<TGIFImage*> shown;
        std::vector<int> framesShown(c.Slots, 0);
        for (int i = 0; i < c.Slots; ++i) {
            auto* slot = new TImage(form);
            slot->SetParent(form);
            slot->SetBounds(10 + i % 4 * 80, 10 + i / 4 * 160, 75, 150);
            slot->SetStretch(true);
            slot->Picture()->SetGraphic(gif.get());
            shown.push_back(static_cast<TGIFImage*>(slot->Picture()->Graphic()));
            shown.back()->SetAnimationSpeed(1000);
            shown.back()->OnFramePaint = [&](TObject*) {
                window.FrameBegins();
                Sleep(20);
            };
            shown.back()->OnFramePainted = [&, i](TObject*) {
                ++framesShown[i];
                window.FrameEnds();
            };
        }
        form->Show();
        window.Pump([&] { return *std::min_element(framesShown.begin(), framesShown.end()) >= 4; });
        for (TGIFImage* image : shown)
            image->PaintStop();
        form->Hide();
        EXPECT_EQ(window.Overlapping, 0) << window.Frames << " frames";
        EXPECT_EQ(window.Unhandled, 0) << window.Frames << " frames";
        EXPECT_EQ(window.Unpainted, 0) << window.Frames << " frames";
        EXPECT_EQ(window.NoTick, 0) << window.Frames << " frames";
    }
}

// The thread runs timers of its own at the shortest period the system has, the period at which
// the painters' turns are dealt: one of them is due whenever a turn could be dealt. The window's
// animation still goes on.
TEST(GIFPainter, AnAnimationGoesOnWhileOtherTimersTickAsOftenAsTheTurns)
{
    Application->Initialize();
    TOwnedPtr<TGIFImage> gif = EndlessAnimation(2, 16);
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    auto* form = new TForm(owner.get());
    form->SetBounds(40, 40, 200, 200);
    auto* slot = new TImage(form);
    slot->SetParent(form);
    slot->SetBounds(10, 10, 64, 64);
    slot->Picture()->SetGraphic(gif.get());
    auto* shown = static_cast<TGIFImage*>(slot->Picture()->Graphic());
    shown->SetAnimationSpeed(1000);
    int frames = 0;
    shown->OnFramePainted = [&](TObject*) { ++frames; };
    std::vector<UINT_PTR> timers;
    for (int i = 0; i < 16; ++i)
        timers.push_back(SetTimer(nullptr, 0, USER_TIMER_MINIMUM, nullptr));
    form->Show();
    // The thread is busy for longer than the period between two rounds of its messages, so that
    // all its timers are due together in each.
    for (int round = 0; round < 500 && frames < 50; ++round) {
        Application->ProcessMessages();
        Sleep(30);
    }
    shown->PaintStop();
    form->Hide();
    for (UINT_PTR timer : timers)
        KillTimer(nullptr, timer);
    EXPECT_GE(frames, 50);
}

// Two frames on a 2 x 1 screen; frame 0 shows its left pixel transparent.
TOwnedPtr<TGIFImage> TwoFramesFirstTransparent()
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{0, 255, 0});
    for (int i = 0; i < 2; ++i) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(3, 2);
        frame->SetBounds(4, 1);
        frame->Data()[1] = 1;
        auto* control = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(control);
        control->SetDelay(10);
        control->SetTransparentColorIndex(0);
        control->SetTransparent(i == 0);
    }
    return image;
}

// Whether a frame shows a transparent colour is GetIsTransparent; the image's Transparent is the
// graphic's own setting, as for every graphic, whatever its frames hold.
TEST(GIFImage, TransparentIsTheGraphicsOwnSetting)
{
    TOwnedPtr<TGIFImage> transparent = TwoFramesFirstTransparent();
    TOwnedPtr<TGIFImage> opaque = TwoFramesFirstTransparent();
    static_cast<TGIFGraphicControlExtension*>(opaque->Frame(0)->Extensions()->GetExtension(0))
        ->SetTransparent(false);
    for (TGIFImage* image : {transparent.get(), opaque.get()}) {
        SCOPED_TRACE(image == transparent.get() ? "transparent frame" : "opaque frames");
        EXPECT_EQ(image->GetIsTransparent(), image == transparent.get());
        EXPECT_FALSE(image->Transparent());
        image->SetTransparent(true);
        EXPECT_TRUE(image->Transparent());
        image->SetTransparent(false);
        EXPECT_FALSE(image->Transparent());
    }
}

// Drawing an animation off the screen (a report, a copy) shows frame 0 through its mask and
// leaves the image free to animate in the window that shows it afterwards.
TEST(GIFImage, DrawingOffTheScreenLeavesTheAnimationToTheWindow)
{
    const std::pair<const char*, void (*)(TGIFImage*)> offScreen[] = {
        {"bitmap canvas", [](TGIFImage* image) {
             TOwnedPtr<TBitmap> target = MagentaBitmap(2, 1);
             target->Canvas()->StretchDraw(Rect(0, 0, 2, 1), image);
             EXPECT_EQ(Capture(target.get()), (Bytes{255, 0, 255, 0, 0, 255, 0, 255}));
         }},
        {"copy to a bitmap", [](TGIFImage* image) {
             TOwnedPtr<TBitmap> copy(new TBitmap);
             copy->Assign(image);
         }}};
    for (const auto& [name, draw] : offScreen) {
        SCOPED_TRACE(name);
        TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
        draw(image.get());
        EXPECT_EQ(image->ActivePainter(), nullptr);
        TCanvas screen;
        HDC dc = GetDC(nullptr);
        screen.SetHandle(dc);
        screen.StretchDraw(Rect(0, 0, 2, 1), image.get());
        EXPECT_NE(image->ActivePainter(), nullptr);
        screen.SetHandle(nullptr);
        ReleaseDC(nullptr, dc);
        image->PaintStop();
    }
}

// A canvas over a shown window's device context, with an area filled in a colour.
struct TShownWindowCanvas {
    TShownWindowCanvas(TColor colour, const TRect& area)
    {
        Form->SetBounds(40, 40, 200, 200);
        Form->Show();
        Application->ProcessMessages();
        DC = GetDC(Form->Handle());
        Canvas.SetHandle(DC);
        Canvas.Brush()->SetColor(colour);
        Canvas.FillRect(area);
    }
    ~TShownWindowCanvas()
    {
        Canvas.SetHandle(nullptr);
        ReleaseDC(Form->Handle(), DC);
        Form->Hide();
    }
    TOwnedPtr<TComponent> Owner{new TComponent(nullptr)};
    TForm* Form = new TForm(Owner.get());
    HDC DC = nullptr;
    TCanvas Canvas;
};

// A transparent frame tiled over a bitmap goes through its mask tile by tile; the canvas is told
// once, afterwards, that it changed.
TEST(GIFImage, ATiledTransparentFrameTellsItsCanvasOnce)
{
    TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
    TOwnedPtr<TBitmap> target = MagentaBitmap(6, 3);
    int changes = 0;
    target->OnChange = [&](TObject*) { ++changes; };
    image->Frame(0)->StretchDraw(target->Canvas(), Rect(0, 0, 6, 3), true, true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Capture(target.get())[4 * 8 + 3], 0) << "the left pixel of the middle row's second tile shows through";
    EXPECT_EQ(GetPixel(target->Canvas()->Handle(), 3, 1), RGB(0, 255, 0));
}

// A window shows the composite bitmap of an animation shrunk to its place, and the animation
// starts on what the window showed there, stretched over the whole composite.
TEST(GIFImage, AWindowShowsTheCompositeAtItsPlace)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    image->GetColorMap()->Add(TGIFColor{0, 0, 255});
    for (int f = 0; f < 2; ++f) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(3, f == 0 ? 8 : 4);
        frame->SetBounds(4, 8);
        for (int p = 0; p < frame->DataSize(); ++p)
            frame->Data()[p] = static_cast<uint8_t>(p % frame->Width() >= 4);
        auto* control = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(control);
        control->SetDelay(100);
    }
    int painted = 0;
    image->OnFramePainted = [&](TObject*) { ++painted; };
    TShownWindowCanvas window(clLime, Rect(0, 0, 4, 4));
    window.Canvas.StretchDraw(Rect(0, 0, 4, 4), image.get());
    EXPECT_EQ(GetPixel(image->GetBitmap()->Canvas()->Handle(), 7, 7), RGB(0, 255, 0));
    PumpUntil([&] { return painted >= 1; }, 30000);
    window.Canvas.StretchDraw(Rect(0, 0, 4, 4), image.get());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetPixel(window.DC, x, y), x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x << "," << y;
    image->PaintStop();
}

// A file may give its logical screen no size. Its animation still plays and is drawn, also tiled
// and with frames disposed to the background: the composite takes a pixel, and no tiling steps by
// the screen's size of 0, which would never end.
TEST(GIFImage, AnAnimationOnAScreenOfNoSizePlays)
{
    for (const bool tile : {false, true}) {
        SCOPED_TRACE(tile ? "tiled" : "stretched");
        TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
        for (int i = 0; i < 2; ++i)
            image->Frame(i)->GraphicControlExtension()->SetDisposal(dmBackground);
        image->Header()->SetWidth(0);
        image->Header()->SetHeight(0);
        image->SetAnimationSpeed(1000);
        image->SetDrawOptions(image->DrawOptions() | (tile ? GIFOption(goTile) : 0));
        int painted = 0;
        image->OnFramePainted = [&](TObject*) { ++painted; };
        TShownWindowCanvas window(clLime, Rect(0, 0, 4, 4));
        window.Canvas.StretchDraw(Rect(0, 0, 4, 4), image.get());
        ASSERT_NE(image->ActivePainter(), nullptr);
        // The window shows each frame, as the picture's owner repaints on every change.
        PumpUntil([&] {
            window.Canvas.StretchDraw(Rect(0, 0, 4, 4), image.get());
            return painted >= 2;
        }, 30000);
        EXPECT_EQ(painted, 2);
        image->PaintStop();
    }
}

// Drawn without goAsync, an animation plays at once into the composite bitmap; the window's
// next paint shows the frame it ended on, and nothing is played again.
TEST(GIFImage, TheNextPaintShowsWhatASynchronousDrawPlayed)
{
    TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
    image->SetAnimationSpeed(1000);
    image->SetDrawOptions(image->DrawOptions() & static_cast<TGIFDrawOptions>(~GIFOption(goAsync)));
    int plays = 0;
    image->OnPaintBegin = [&](TObject*) { ++plays; };
    TShownWindowCanvas window(kMagenta, Rect(0, 0, 2, 1));
    window.Canvas.StretchDraw(Rect(0, 0, 2, 1), image.get());
    EXPECT_EQ(plays, 1);
    window.Canvas.StretchDraw(Rect(0, 0, 2, 1), image.get());
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(GetPixel(window.DC, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(window.DC, 1, 0), RGB(0, 255, 0));
}

// A painter in a thread of its own that is stopped before it was started ends at once: its
// thread is let go, sees that it was stopped and ends without drawing or calling a handler.
TEST(GIFPainter, StoppedBeforeItsStartItsThreadEnds)
{
    TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
    int calls = 0;
    image->OnPaintBegin = image->OnFramePaint = image->OnPaintEnd = [&](TObject*) { ++calls; };
    TOwnedPtr<TBitmap> target = MagentaBitmap(2, 1);
    auto* painter = new TGIFPainter(image.get(), target->Canvas(), Rect(0, 0, 2, 1),
                                    GIFOption(goAsync) | GIFOption(goAnimate));
    painter->Stop();
    PumpUntil([painter] { return painter->Finished(); }, 5000);
    ASSERT_TRUE(painter->Finished());  // the image frees the painter that ended
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Capture(target.get()), Capture(MagentaBitmap(2, 1).get()));
}

// A painter's termination handler is its clean-up: the painter leaves the image's painters and
// the slot that names it, and ends.
TEST(GIFPainter, ItsTerminationHandlerIsItsCleanUp)
{
    TOwnedPtr<TGIFImage> image = TwoFramesFirstTransparent();
    TOwnedPtr<TBitmap> target = MagentaBitmap(2, 1);
    TGIFPainter* slot = nullptr;
    auto* painter = new TGIFPainter(&slot, image.get(), target->Canvas(), Rect(0, 0, 2, 1),
                                    GIFOption(goAsync) | GIFOption(goAnimate));
    image->Painters()->Add(painter);
    ASSERT_EQ(slot, painter);
    ASSERT_TRUE(static_cast<bool>(painter->OnTerminate));
    painter->OnTerminate(painter);
    EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(painter->Ended());
    TList* painters = image->Painters()->LockList();
    EXPECT_EQ(painters->IndexOf(painter), -1);
    image->Painters()->UnlockList();
}

// A picture drawn with an animation played in the caller's thread, whose handler frees the
// picture (as a message the painter lets through may): drawing touches the picture no more.
TEST(GIFImage, ASynchronousDrawWhosePictureIsFreedMeanwhileTouchesItNoMore)
{
    TFreedObjectGuard guard;
    auto* image = new TGuarded<TGIFImage>;
    image->Assign(TwoFramesFirstTransparent().get());
    image->SetAnimationSpeed(1000);
    image->SetDrawOptions(image->DrawOptions() & static_cast<TGIFDrawOptions>(~GIFOption(goAsync)));
    bool freed = false;
    image->OnFramePainted = [&](TObject*) {
        if (!freed) {
            freed = true;
            TObject::Free(image);
        }
    };
    TShownWindowCanvas window(kMagenta, Rect(0, 0, 2, 1));
    window.Canvas.StretchDraw(Rect(0, 0, 2, 1), image);
    EXPECT_TRUE(freed);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// A handler may stop or clear the image it plays: the painter ends without waiting for itself
// (an asynchronous one waited for the main thread, which waited for it) and without being freed
// under its own feet (a synchronous one).
TEST(GIFPainter, HandlersMayStopOrClearTheirOwnImage)
{
    struct Action {
        const char* Name;
        void (*Run)(TGIFImage*);
        bool StopsPaint;  // StopDraw stops only the animation that drawing started
    };
    const Action actions[] = {{"PaintStop", [](TGIFImage* image) { image->PaintStop(); }, true},
                              {"StopDraw", [](TGIFImage* image) { image->StopDraw(); }, false},
                              {"Clear", [](TGIFImage* image) { image->Clear(); }, true}};
    for (const bool async : {true, false}) {
        for (const auto& [name, action, stopsPaint] : actions) {
            SCOPED_TRACE(std::string(name) + (async ? " async" : " sync"));
            Loaded loaded;
            LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
            TGIFImage* image = loaded.Image.get();
            image->SetAnimationSpeed(1000);
            int calls = 0;
            image->OnFramePainted = [&, action = action](TObject*) {
                if (calls++ == 0)
                    action(image);
            };
            const TRect rect = Rect(0, 0, image->Width(), image->Height());
            TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
            if (async) {
                TCanvas screen;  // a window's drawing animates into the composite bitmap
                HDC dc = GetDC(nullptr);
                screen.SetHandle(dc);
                screen.StretchDraw(rect, image);
                ASSERT_NE(image->ActivePainter(), nullptr);
                PumpUntil([&] { return calls > 0 && image->ActivePainter() == nullptr; }, 30000);
                screen.SetHandle(nullptr);
                ReleaseDC(nullptr, dc);
            } else {
                image->Paint(target->Canvas(), rect, GIFOption(goAnimate));
            }
            EXPECT_EQ(calls, async || stopsPaint ? 1 : 4);
            EXPECT_EQ(image->ActivePainter(), nullptr);
            TList* painters = image->Painters()->LockList();
            EXPECT_EQ(painters->Count(), 0);
            image->Painters()->UnlockList();
        }
    }
}

// Playing for ever from an empty frame shows nothing: the painter ends instead of turning
// round without a pause.
TEST(GIFPainter, AnEmptyFirstFrameEndsAnEndlessAnimation)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 255, 255});
    image->Add(new TGIFSubImage(image.get()));
    auto* shown = new TGIFSubImage(image.get());
    image->Add(shown);
    shown->SetBounds(3, 2);
    shown->SetBounds(4, 2);
    bool ended = false;
    image->OnPaintEnd = [&](TObject*) { ended = true; };
    TOwnedPtr<TBitmap> target = MagentaBitmap(2, 2);
    ASSERT_NE(image->Paint(target->Canvas(), Rect(0, 0, 2, 2),
                           GIFOption(goAsync) | GIFOption(goAnimate) | GIFOption(goLoop) |
                               GIFOption(goLoopContinously)),
              nullptr);
    PumpUntil([&] { return ended; }, 5000);
    EXPECT_TRUE(ended);
    image->PaintStop();
}

// An empty frame ends the pass: a looping animation whose second frame is empty shows its
// first frame once, whatever its loop count asks.
TEST(GIFPainter, AnEmptyFrameEndsThePass)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 255, 255});
    auto* shown = new TGIFSubImage(image.get());
    image->Add(shown);
    shown->SetBounds(3, 2);
    shown->SetBounds(4, 2);
    auto* loop = new TGIFAppExtNSLoop(shown);
    loop->LoopCount = 3;
    shown->Extensions()->Add(loop);
    image->Add(new TGIFSubImage(image.get()));
    image->SetAnimationSpeed(1000);
    int painted = 0, ended = 0;
    image->OnFramePainted = [&](TObject*) { ++painted; };
    image->OnPaintEnd = [&](TObject*) { ++ended; };
    TOwnedPtr<TBitmap> target = MagentaBitmap(2, 2);
    image->Paint(target->Canvas(), Rect(0, 0, 2, 2), GIFOption(goAnimate) | GIFOption(goLoop));
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(ended, 1);
}

// A frame of one row at Left on a screen one row high, with a control block of its delay and,
// when given, its transparent index.
TGIFSubImage* AddRowFrame(TGIFImage* image, int left, const Bytes& pixels, int delay, int transparentIndex = -1)
{
    auto* frame = new TGIFSubImage(image);
    image->Add(frame);
    frame->SetBounds(1, left);
    frame->SetBounds(3, static_cast<int>(pixels.size()));
    frame->SetBounds(4, 1);
    std::copy(pixels.begin(), pixels.end(), frame->Data());
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetDelay(delay);
    if (transparentIndex >= 0) {
        control->SetTransparentColorIndex(transparentIndex);
        control->SetTransparent(true);
    }
    return frame;
}

// Two frames of black and red whose first frame carries a looping extension.
TOwnedPtr<TGIFImage> LoopingAnimation(int loopCount)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    TGIFSubImage* first = AddRowFrame(image.get(), 0, {0}, 1);
    auto* loop = new TGIFAppExtNSLoop(first);
    loop->LoopCount = static_cast<uint16_t>(loopCount);
    first->Extensions()->Insert(0, loop);
    AddRowFrame(image.get(), 0, {1}, 1);
    image->SetAnimationSpeed(1000);
    return image;
}

// The handlers a painter calls, in order: Begin, a frame Painted, Restart of a loop, End.
struct HandlerTrace {
    explicit HandlerTrace(TGIFImage* image)
    {
        image->OnPaintBegin = [this](TObject*) { Calls += "Begin "; };
        image->OnFramePainted = [this](TObject*) { Calls += "Painted "; };
        image->OnLoopRestart = [this](TObject*) { Calls += "Restart "; };
        image->OnPaintEnd = [this](TObject*) { Calls += "End"; };
    }
    std::string Calls;
};

// LoopCount 2 met in frame 0 plays the frames twice (the pass that met it counts) with one
// OnLoopRestart between; without goLoop, and with LoopCount 0 in the caller's thread, they play
// once; without goAnimate frame 0 alone is shown.
TEST(GIFPainter, TheLoopingExtensionSetsHowOftenTheFramesPlay)
{
    const TGIFDrawOptions animate = GIFOption(goAnimate), loop = GIFOption(goLoop);
    const struct {
        int LoopCount;
        TGIFDrawOptions Options;
        const char* Calls;
    } cases[] = {
        {2, animate | loop, "Begin Painted Painted Restart Painted Painted End"},
        {2, animate, "Begin Painted Painted End"},
        {0, animate | loop, "Begin Painted Painted End"},
        {2, loop, "Begin Painted End"},
    };
    for (const auto& c : cases) {
        TOwnedPtr<TGIFImage> image = LoopingAnimation(c.LoopCount);
        HandlerTrace trace(image.get());
        TOwnedPtr<TBitmap> target = MagentaBitmap(1, 1);
        image->Paint(target->Canvas(), Rect(0, 0, 1, 1), c.Options);
        EXPECT_EQ(trace.Calls, c.Calls) << "LoopCount " << c.LoopCount << ", options " << c.Options;
    }

    // In a thread of its own, LoopCount 0 plays until the painter is stopped.
    TOwnedPtr<TGIFImage> image = LoopingAnimation(0);
    int restarts = 0;
    bool ended = false;
    image->OnLoopRestart = [&](TObject*) { ++restarts; };
    image->OnPaintEnd = [&](TObject*) { ended = true; };
    TOwnedPtr<TBitmap> target = MagentaBitmap(1, 1);
    ASSERT_NE(image->Paint(target->Canvas(), Rect(0, 0, 1, 1), GIFOption(goAsync) | animate | loop), nullptr);
    PumpUntil([&] { return restarts >= 3 || ended; }, 30000);
    EXPECT_GE(restarts, 3);
    EXPECT_FALSE(ended);
    image->PaintStop();
}

// With goClearOnLoop the area of frame 0 goes back to what lay under the animation before frame
// 0 of each pass, so its transparent pixel shows that again; without, it shows the frame before.
TEST(GIFPainter, ClearingOnLoopShowsWhatLayUnderTheAnimationAgain)
{
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "goClearOnLoop" : "no clearing");
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 0, 0}, TGIFColor{0, 0, 255}})
            image->GetColorMap()->Add(c);
        TGIFSubImage* first = AddRowFrame(image.get(), 0, {0, 1}, 1, 0);  // transparent, red
        auto* loop = new TGIFAppExtNSLoop(first);
        loop->LoopCount = 2;
        first->Extensions()->Add(loop);
        AddRowFrame(image.get(), 0, {2}, 1);  // blue over the transparent pixel
        image->SetAnimationSpeed(1000);
        TOwnedPtr<TBitmap> target = MagentaBitmap(2, 1);
        std::vector<Bytes> shown;
        image->OnFramePainted = [&](TObject*) { shown.push_back(Capture(target.get())); };
        image->Paint(target->Canvas(), Rect(0, 0, 2, 1),
                     GIFOption(goAnimate) | GIFOption(goLoop) | GIFOption(goTransparent) |
                         (clear ? GIFOption(goClearOnLoop) : 0));
        ASSERT_EQ(shown.size(), 4u);
        const Bytes magentaRed{255, 0, 255, 0, 255, 0, 0, 255}, blueRed{0, 0, 255, 255, 255, 0, 0, 255};
        EXPECT_EQ(shown[0], magentaRed);
        EXPECT_EQ(shown[1], blueRed);
        EXPECT_EQ(shown[2], clear ? magentaRed : blueRed);
    }
}

// A painter in the caller's thread is not paused: nothing could end its pause, and the caller
// would wait for ever. (A watchdog stops a painter that hangs.)
TEST(GIFPainter, PausingDoesNotHoldAPainterInTheCallersThread)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("dispose_none.gif")));
    TGIFImage* image = loaded.Image.get();
    image->SetAnimationSpeed(1000);
    std::atomic<TGIFPainter*> painter{nullptr};
    int painted = 0;
    image->OnFramePainted = [&](TObject* sender) {
        if (painted++ == 0) {
            painter = static_cast<TGIFPainter*>(sender);
            image->PaintPause();
        }
    };
    std::atomic<bool> done{false}, stoppedByWatchdog{false};
    std::thread watchdog([&] {
        for (int waited = 0; waited < 5000 && !done; waited += 10)
            Sleep(10);
        if (!done && painter) {
            stoppedByWatchdog = true;
            painter.load()->Stop();
        }
    });
    TOwnedPtr<TBitmap> target = MagentaBitmap(image->Width(), image->Height());
    image->Paint(target->Canvas(), Rect(0, 0, image->Width(), image->Height()), GIFOption(goAnimate));
    done = true;
    watchdog.join();
    EXPECT_FALSE(stoppedByWatchdog);
    EXPECT_EQ(painted, image->FrameCount());
}

// A one-pixel GIF89a with the given bytes between the global colour table and the image.
Bytes OnePixelGIF(const Bytes& extensions, const Bytes& afterImage = {0x3B})
{
    Bytes gif{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    gif.insert(gif.end(), extensions.begin(), extensions.end());
    const Bytes descriptor{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    gif.insert(gif.end(), descriptor.begin(), descriptor.end());
    TGIFMemoryBytes data;
    const uint8_t pixel = 1;
    TLZWEncoder().EncodeFrame(data, 1, 1, 1, false, &pixel, 2);
    gif.insert(gif.end(), data.Bytes().begin(), data.Bytes().end());
    gif.insert(gif.end(), afterImage.begin(), afterImage.end());
    return gif;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes AppBlock(const char* id, const Bytes& data) { return Concat({{0x21, 0xFF, 11}, Bytes(id, id + 11), data}); }

// A frame waits the delay of its own control block, the first of its list (a later block does
// not count), raised to 3 hundredths of a second and, in the caller's thread, lowered to 1000;
// without one, or with a delay of 0, it waits 10. A hundredth is 12 ms at speed 100, less half
// of what the frame before took beyond its wait.
TEST(GIFPainter, FramesWaitTheirOwnDelayAtTheAnimationSpeed)
{
    auto control = [](int delay) {
        return Bytes{0x21, 0xF9, 4, 0, static_cast<uint8_t>(delay), static_cast<uint8_t>(delay >> 8), 0, 0};
    };
    const struct {
        const char* Name;
        Bytes Extensions;
        bool Async;
        int Delay;
    } frames[] = {
        {"no control block", {}, true, 10},
        {"a delay of 0", control(0), true, 10},
        {"a delay of 1", control(1), true, 3},
        {"a delay of 20, then a block of 0", Concat({control(20), control(0)}), true, 20},
        {"a delay of 0, then a block of 20", Concat({control(0), control(20)}), true, 10},
        {"a delay of 5000", control(5000), true, 5000},
        {"a delay of 5000 in the caller's thread", control(5000), false, 1000},
    };
    for (const auto& f : frames) {
        Loaded loaded;
        LoadBytes(loaded, OnePixelGIF(f.Extensions));
        ASSERT_EQ(loaded.Image->FrameCount(), 1) << f.Name;
        EXPECT_EQ(TGIFPainter::FrameDelay(loaded.Image->Frame(0), f.Async), f.Delay) << f.Name;
    }
    const struct {
        int Delay, Speed, Overrun, Wait;
    } waits[] = {{10, 100, 0, 120}, {3, 100, 0, 36},   {10, 200, 0, 60},
                 {10, 50, 0, 240},  {10, 100, 40, 100}, {10, 100, -40, 140}};
    for (const auto& w : waits)
        EXPECT_EQ(TGIFPainter::DelayWait(w.Delay, w.Speed, w.Overrun), w.Wait)
            << w.Delay << " at " << w.Speed << " %, " << w.Overrun << " ms over";
}

TEST(GIFExtensions, ReadsControlLoopingCommentAndUnknownBlocks)
{
    Loaded loaded;
    LoadBytes(loaded, OnePixelGIF(Concat({{0x21, 0xF9, 0x04, 0x09, 0x0A, 0x00, 0x05, 0x00},
                                          AppBlock("NETSCAPE2.0", {3, 1, 2, 0, 0}),
                                          AppBlock("ANIMEXTS1.0", {3, 1, 0, 0, 0}),
                                          AppBlock("XYZWVUTS1.0", {2, 7, 8, 1, 9, 0}),
                                          {0x21, 0xFE, 2, 'a', 'b', 2, 'c', 'd', 0}})));
    TGIFSubImage* frame = loaded.Image->Frame(0);
    TGIFGraphicControlExtension* control = frame->GraphicControlExtension();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(frame->Transparent());
    EXPECT_EQ(control->Disposal(), dmBackground);
    EXPECT_EQ(control->Delay(), 10);
    EXPECT_EQ(control->TransparentColorIndex(), 5);
    TGIFExtensionList* list = frame->Extensions();
    ASSERT_EQ(list->GetCount(), 5);
    EXPECT_EQ(dynamic_cast<TGIFAppExtNSLoop*>(list->GetExtension(1))->LoopCount, 2);
    EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(list->GetExtension(2)), nullptr);
    auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(list->GetExtension(3));
    ASSERT_NE(unknown, nullptr);
    auto* comment = dynamic_cast<TGIFCommentExtension*>(list->GetExtension(4));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->TextLines->Count(), 2);
    TMemoryStream written;
    unknown->SaveToStream(&written);
    const auto* bytes = static_cast<const uint8_t*>(written.Memory());
    EXPECT_EQ(Bytes(bytes, bytes + written.Size()), AppBlock("XYZWVUTS1.0", {2, 7, 8, 1, 9, 0}));
    TMemoryStream commentBytes;
    comment->SaveToStream(&commentBytes);
    bytes = static_cast<const uint8_t*>(commentBytes.Memory());
    EXPECT_EQ(Bytes(bytes, bytes + commentBytes.Size()), (Bytes{0x21, 0xFE, 2, 'a', 'b', 2, 'c', 'd', 0}));
    delete control;
    EXPECT_FALSE(frame->Transparent());
    EXPECT_EQ(frame->GraphicControlExtension(), nullptr);
}

TEST(GIFExtensions, DamagedBlocksEndInGIFErrors)
{
    struct Case {
        Bytes Extensions;
        const char* Message;
    };
    for (const Case& c : std::vector<Case>{
             {AppBlock("NETSCAPE2.0", {2, 1, 0, 0}), "Invalid GIF data"},
             {{0x21, 0xFF, 5, 1, 2, 3, 4, 5, 0}, "Unsupported Application Extension block size"},
             {{0x21, 0x02, 0}, "Unknown extension type"}}) {
        Loaded loaded;
        try {
            LoadBytes(loaded, OnePixelGIF(c.Extensions));
            ADD_FAILURE() << c.Message;
        } catch (const GIFException& e) {
            EXPECT_STREQ(e.Message().c_str(), c.Message);
        }
    }
}

// The file ends inside an extension after the image: a control block cut after three of its six
// bytes warns, leaves its frame opaque and keeps the bytes it holds; an application block longer
// than its identifier whose rest is missing is skipped, and so is a looping sub-block's. The files
// load.
TEST(GIFExtensions, ACutControlBlockOrApplicationBlockStillLoads)
{
    Loaded cutControl;
    LoadBytes(cutControl, OnePixelGIF({}, {0x21, 0xF9, 0x04, 0x09, 0x0A}));
    ASSERT_EQ(cutControl.Image->FrameCount(), 2);
    TGIFSubImage* frame = cutControl.Image->Frame(1);
    EXPECT_EQ(cutControl.Warnings, std::vector<std::string>{"Premature end of data"});
    EXPECT_FALSE(frame->Transparent());
    ASSERT_NE(frame->GraphicControlExtension(), nullptr);
    TMemoryStream written;
    frame->GraphicControlExtension()->SaveToStream(&written);
    const auto* bytes = static_cast<const uint8_t*>(written.Memory());
    EXPECT_EQ(Bytes(bytes, bytes + written.Size()), (Bytes{0x21, 0xF9, 4, 9, 10, 0, 0, 0}));

    Loaded cutApplication;
    LoadBytes(cutApplication, OnePixelGIF({}, Concat({{0x21, 0xFF, 14}, Bytes(11, 'x'), {1}})));
    ASSERT_EQ(cutApplication.Image->FrameCount(), 2);
    EXPECT_EQ(cutApplication.Image->Frame(1)->Extensions()->GetCount(), 1);

    // A looping sub-block whose bytes past its loop count lie beyond the end: the count is read
    // and the rest skipped.
    Loaded cutLoop;
    LoadBytes(cutLoop, OnePixelGIF({}, Concat({{0x21, 0xFF, 11}, Bytes{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'},
                                               {5, 1, 2, 0}})));
    ASSERT_EQ(cutLoop.Image->FrameCount(), 2);
    ASSERT_EQ(cutLoop.Image->Frame(1)->Extensions()->GetCount(), 1);
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(cutLoop.Image->Frame(1)->Extensions()->GetExtension(0));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->LoopCount, 2);
}

TEST(GIFImage, WarnsOfUnknownBlocksAndKeepsTheFramesRead)
{
    Loaded loaded;
    LoadBytes(loaded, OnePixelGIF({0x00}, {0x99, 0x3B}));
    EXPECT_EQ(loaded.Image->FrameCount(), 1);
    EXPECT_EQ(loaded.Warnings, (std::vector<std::string>{"Unknown GIF block type", "Invalid Image trailer"}));
    Loaded cut;  // a control block cut short, and no image after it
    const Bytes whole = OnePixelGIF({0x21, 0xF9, 0x04, 0x01});
    EXPECT_THROW(LoadBytes(cut, Bytes(whole.begin(), whole.begin() + 19 + 5)), GIFException);
    EXPECT_EQ(cut.Warnings, (std::vector<std::string>{"Premature end of data"}));
}

TEST(GIFImage, DamagedFilesLoadAndDrawOrFailCleanly)
{
    std::mt19937 random(8);
    int runs = 0;
    for (const std::string& name : CorpusNames()) {
        const Bytes original = ReadFileBytes(CorpusPath(name + ".gif"));
        for (int trial = 0; trial < 40; ++trial, ++runs) {
            Bytes damaged = original;
            if (trial % 4 == 0)
                damaged.resize(random() % damaged.size());
            for (int f = 0; f < 1 + trial % 5 && !damaged.empty(); ++f)
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
            Loaded loaded;
            try {
                LoadBytes(loaded, damaged);
            } catch (const EInvalidGraphic&) {
            }
            TOwnedPtr<TBitmap> target = MagentaBitmap(16, 16);
            loaded.Image->SetDrawOptions(GIFOption(goTransparent));
            target->Canvas()->StretchDraw(Rect(0, 0, 16, 16), loaded.Image.get());
        }
    }
    EXPECT_GT(runs, 500);
}

// Draws the picture as the report draws its header picture: at its size times the printer's
// scale, centred at the top of a page; answers whether the colour shows anywhere on the page.
bool ShowsOnReportPage(TPicture* picture, const TGIFColor& colour)
{
    const int pageWidth = 850, pageHeight = 1100;
    TOwnedPtr<TBitmap> page = MagentaBitmap(pageWidth, pageHeight);
    const int width = picture->Width() * 13 / 2, height = picture->Height() * 13 / 2;
    const int left = (pageWidth - width) / 2, top = pageHeight / 100;
    DrawReportPicture(page->Canvas(), picture, Rect(left, top, left + width, top + height),
                      Rect(0, 0, pageWidth, pageHeight));
    for (int y = 0; y < pageHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(page->ScanLine(y));
        for (int x = 0; x < pageWidth; ++x)
            if (TGIFColor{row[3 * x + 2], row[3 * x + 1], row[3 * x]} == colour)
                return true;
    }
    return false;
}

// Loads the bytes as the report loads a picture: from a file whose extension picks the class.
TOwnedPtr<TPicture> LoadPicture(const Bytes& bytes)
{
    const std::string file = TempFilePath("report_picture.gif");
    WriteFileBytes(file, bytes);
    TOwnedPtr<TPicture> picture(new TPicture);
    picture->LoadFromFile(file.c_str());
    DeleteFileA(file.c_str());
    return picture;
}

// 38 bytes: a 4 x 3 screen, a two-colour table and three graphic control blocks of block size
// 3, the last cut short; no image descriptor. The first block's size is told; its fixed six
// bytes run into the next block, whose remaining bytes start no image: they are warned of and
// no image is made of them (taken as an image descriptor they made a frame of 8448 x 1017
// pixels). A file that brings no image is refused; the frame read so far stays in the image.
TEST(GIFImage, ControlBlocksWithoutAnImageAreRefused)
{
    Loaded loaded;
    try {
        LoadBytes(loaded, ReadFileBytes(FixturePath("no_image_38_bytes.gif")));
        ADD_FAILURE() << "loaded";
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.Message().c_str(), "No image in GIF file");
    }
    EXPECT_EQ(loaded.Warnings,
              (std::vector<std::string>{"Invalid graphic control block size", "Invalid extension introducer",
                                        "Unknown GIF block type", "Invalid Image trailer"}));
    EXPECT_EQ(loaded.Image->Width(), 4);
    EXPECT_EQ(loaded.Image->Height(), 3);
    ASSERT_EQ(loaded.Image->FrameCount(), 1);
    EXPECT_TRUE(loaded.Image->Frame(0)->Empty());
    EXPECT_EQ(loaded.Image->Frame(0)->DataSize(), 0);
    EXPECT_NE(loaded.Image->Frame(0)->GraphicControlExtension(), nullptr);
}

// Pictures as the Pictures tab and the report's settings load them: a GIF from which no image
// can be read is refused with the picture class's error and a message, as a damaged JPEG is,
// and the picture keeps what it showed.
TEST(GIFImage, AFileWithoutAnImageIsRefusedAsADamagedJPEGIs)
{
    const Bytes header{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    struct Case {
        const char* Name;
        Bytes File;
        const char* Extension;
        const char* Message;
    };
    const Case cases[] = {
        {"garbage after the header", Concat({header, {0x99, 0x12, 0x34, 0x56, 0x3B}}), "gif", "No image in GIF file"},
        {"the header alone", header, "gif", "No image in GIF file"},
        {"the header and the trailer", Concat({header, {0x3B}}), "gif", "No image in GIF file"},
        {"a JPEG cut after its start", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, "jpg", "JPEG error #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TOwnedPtr<TPicture> picture = LoadPicture(OnePixelGIF({}));
        TGraphic* shown = picture->Graphic();
        const std::string file = TempFilePath((std::string("damaged_picture.") + c.Extension).c_str());
        WriteFileBytes(file, c.File);
        try {
            picture->LoadFromFile(file.c_str());
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().Pos(c.Message), 1) << e.Message().c_str();
        }
        EXPECT_EQ(picture->Graphic(), shown);
        DeleteFileA(file.c_str());
    }
}

// A file cut inside a frame's image data is refused, as a cut JPEG is, by the image class and
// by the whole-file decoder alike: the picture would show the frame half drawn. A file that ends
// once every pixel has been read, without its terminator or its trailer, loads.
TEST(GIFImage, AFileCutInsideItsImageDataIsRefused)
{
    Bytes whole{'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x81, 0, 0};
    for (uint8_t c : {0, 85, 170, 255})
        whole.insert(whole.end(), {c, c, c});
    whole.insert(whole.end(), {0x2C, 0, 0, 0, 0, 16, 0, 16, 0, 0});
    std::mt19937 random(74);
    Bytes pixels(256);
    for (uint8_t& pixel : pixels)
        pixel = static_cast<uint8_t>(random() % 4);
    TGIFMemoryBytes data;
    TLZWEncoder().EncodeFrame(data, 2, 16, 16, false, pixels.data(), 4);
    whole = Concat({whole, data.Bytes(), {0x3B}});
    const size_t descriptorEnd = 13 + 12 + 10;
    struct Case {
        const char* Name;
        size_t Length;
        bool Loads;
    };
    const Case cases[] = {{"cut inside the data", whole.size() - 20, false},
                          {"cut after the descriptor", descriptorEnd, false},
                          {"cut after the minimum code size", descriptorEnd + 1, false},
                          {"without the trailer", whole.size() - 1, true},
                          {"without the terminator and the trailer", whole.size() - 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bytes file(whole.begin(), whole.begin() + c.Length);
        Loaded loaded;
        TGIFMemoryBytes stream(file.data(), file.size());
        TGIFDecodedFile decoded;
        if (c.Loads) {
            EXPECT_NO_THROW(LoadBytes(loaded, file));
            EXPECT_EQ(Bytes(loaded.Image->Frame(0)->Data(), loaded.Image->Frame(0)->Data() + 256), pixels);
            EXPECT_NO_THROW(DecodeGIFFile(stream, decoded, [](TGIFSeverity, const AnsiString&) {}));
            continue;
        }
        for (const auto& load : std::vector<std::function<void()>>{
                 [&] { LoadBytes(loaded, file); },
                 [&] { DecodeGIFFile(stream, decoded, [](TGIFSeverity, const AnsiString&) {}); }}) {
            try {
                load();
                ADD_FAILURE() << "loaded";
            } catch (const GIFException& e) {
                EXPECT_STREQ(e.Message().c_str(), "Premature end of data");
            }
        }
    }
}

// A frame of 14613 x 1121 pixels (just under the frames' limit) placed wholly right of its
// 4 x 3 screen cannot show on the report's page and is not rendered; moved one column into the
// screen (and made smaller), it is rendered and its one blue pixel shows.
// A GIF89a of a 3 x 1 screen with four colours: the extensions, then a 3 x 1 image of the given
// data (a side of 0 in the descriptor when asked), then the trailer.
Bytes ThreePixelGIF(const Bytes& extensions, const Bytes& imageData, bool zeroWidth = false)
{
    const Bytes screen{'G', 'I', 'F', '8', '9', 'a', 3, 0, 1, 0, 0x81, 0, 0,
                       0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Bytes descriptor{0x2C, 0, 0, 0, 0, static_cast<uint8_t>(zeroWidth ? 0 : 3), 0, 1, 0, 0};
    return Concat({screen, extensions, descriptor, imageData, {0x3B}});
}

// The picture's refusal as the report reads it from a file, or "" when it is read.
std::string ReportRefusal(const Bytes& bytes)
{
    const std::string file = TempFilePath("report_picture.gif");
    WriteFileBytes(file, bytes);
    TPicture picture;
    std::string refusal;
    try {
        LoadReportPicture(&picture, file.c_str());
    } catch (const EInvalidGraphic& e) {
        const std::string named = FilePictureName(file.c_str()).str() + " cannot be read:\n";
        refusal = e.Message().str();
        EXPECT_EQ(refusal.rfind(named, 0), 0u) << refusal;
        refusal.erase(0, named.size());
    }
    DeleteFileA(file.c_str());
    return refusal;
}

// A control block of another size than the format's 4 is read as its six bytes stand and told,
// whether its size byte alone is wrong or the block is as long as its size says.
TEST(GIFExtensions, AControlBlockOfAnotherSizeIsTold)
{
    const Bytes pixels = Codes(2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {5, 3}});
    const Bytes sizeByteWrong{0x21, 0xF9, 0xFF, 0x01, 0x0A, 0x00, 0x02, 0x00};
    Bytes longBlock{0x21, 0xF9, 0xFF, 0x01, 0x0A, 0x00, 0x02};
    longBlock.resize(longBlock.size() + 251, 0);
    longBlock.push_back(0);
    for (const Bytes& block : {sizeByteWrong, longBlock}) {
        SCOPED_TRACE(block.size());
        Loaded loaded;
        LoadBytes(loaded, ThreePixelGIF(block, pixels));
        ASSERT_FALSE(loaded.Warnings.empty());
        EXPECT_EQ(loaded.Warnings[0], "Invalid graphic control block size");
        ASSERT_NE(loaded.Image->Frame(0)->GraphicControlExtension(), nullptr);
        EXPECT_EQ(loaded.Image->Frame(0)->GraphicControlExtension()->TransparentColorIndex(), 2);
    }
}

// The report refuses a GIF whose image data is damaged (not cut) at the choice, with the codec's
// reason: data overwritten, data that ends at its own end code before the last pixel, a code far
// ahead of the table, a self-referring code, a control block of 255 bytes.
TEST(ReportPictures, DamagedGIFsAreRefusedWithTheirReason)
{
    const struct {
        const char* name;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"an end code before the last pixel", ThreePixelGIF({}, Codes(2, {{4, 3}, {2, 3}, {5, 3}})),
         "Image data ended before the last pixel"},
        {"a code far ahead of the table", ThreePixelGIF({}, Codes(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}})),
         "Decoder code beyond the table"},
        {"a self-referring code", ThreePixelGIF({}, Codes(2, {{4, 3}, {6, 3}, {1, 3}, {2, 3}, {5, 3}})),
         "Decoder code after a clear code is no pixel value"},
        {"a 255-byte control block",
         ThreePixelGIF(Concat({{0x21, 0xF9, 0xFF}, Bytes(255, 0), {0}}), Codes(2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {5, 3}})),
         "Invalid graphic control block size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReportRefusal(c.file), c.reason);
    }
    // A 300 x 80 picture with 200 bytes of its image data overwritten, at several places.
    std::mt19937 random(87);
    Bytes pixels(300 * 80);
    for (uint8_t& pixel : pixels)
        pixel = static_cast<uint8_t>(random() % 4);
    TGIFMemoryBytes data;
    TLZWEncoder().EncodeFrame(data, 2, 300, 80, false, pixels.data(), 4);
    const Bytes screen{'G', 'I', 'F', '8', '9', 'a', 44, 1, 80, 0, 0x81, 0, 0, 0, 0, 0, 0, 0, 128,
                       255, 255, 255, 200, 200, 200};
    const Bytes whole = Concat({screen, {0x2C, 0, 0, 0, 0, 44, 1, 80, 0, 0}, data.Bytes(), {0x3B}});
    ASSERT_EQ(ReportRefusal(whole), "");
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        Bytes damaged = whole;
        const size_t at = screen.size() + 10 + 2 + (data.Bytes().size() - 250) * trial / 8;
        for (size_t i = at; i < at + 200; ++i)
            damaged[i] = static_cast<uint8_t>(random());
        EXPECT_NE(ReportRefusal(damaged), "");
    }
}

// Whole GIFs of every kind are read for the report: the corpus, and a picture whose frame the
// codec warns of as taking the logical screen's size.
TEST(ReportPictures, WholeGIFsOfEveryKindAreRead)
{
    for (const std::string& name : CorpusNames()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReportRefusal(ReadFileBytes(CorpusPath(name + ".gif"))), "");
    }
    Loaded zeroWidth;
    const Bytes sideOfZero = ThreePixelGIF({}, Codes(2, {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {5, 3}}), true);
    LoadBytes(zeroWidth, sideOfZero);
    EXPECT_EQ(zeroWidth.Warnings, std::vector<std::string>{"Image exceeds Logical Screen size"});
    EXPECT_EQ(ReportRefusal(sideOfZero), "");
}

TEST(GIFImage, AFrameWhollyOutsideTheScreenIsNotRendered)
{
    struct Case {
        int Left, Width;
        bool Shows;
    };
    const Bytes outside = ReadFileBytes(FixturePath("frame_outside_screen.gif"));
    for (const Case& c : {Case{4, 14613, false}, Case{3, 40, true}}) {
        SCOPED_TRACE(c.Left);
        Bytes bytes = outside;
        const size_t descriptor = 13 + 6 + 8;
        ASSERT_EQ(bytes[descriptor], 0x2C);
        bytes[descriptor + 1] = static_cast<uint8_t>(c.Left);
        bytes[descriptor + 5] = static_cast<uint8_t>(c.Width), bytes[descriptor + 6] = static_cast<uint8_t>(c.Width >> 8);
        TOwnedPtr<TPicture> picture = LoadPicture(bytes);
        auto* image = dynamic_cast<TGIFImage*>(picture->Graphic());
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->FrameCount(), 1);
        ASSERT_EQ(image->Frame(0)->Width(), c.Width);
        EXPECT_EQ(ShowsOnReportPage(picture.get(), TGIFColor{0, 0, 255}), c.Shows);
        EXPECT_EQ(image->Frame(0)->HasBitmap(), c.Shows);
    }
}

TEST(GIFImage, OptionsAndAssignment)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    EXPECT_THROW(image->SetReductionBits(2), GIFException);
    EXPECT_THROW(image->SetReductionBits(9), GIFException);
    image->SetReductionBits(3);
    image->SetAnimationSpeed(-5);
    EXPECT_EQ(image->AnimationSpeed(), 0);
    image->SetAnimationSpeed(5000);
    EXPECT_EQ(image->AnimationSpeed(), 1000);

    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            bitmap->Canvas()->SetPixels(x, y, static_cast<TColor>((x * 12) | (y * 12) << 8));
    image->ColorReduction = rmNone;
    EXPECT_THROW(image->Assign(bitmap.get()), GIFException);
    image->ColorReduction = rmNetscape;
    image->Assign(bitmap.get());
    ASSERT_EQ(image->FrameCount(), 1);
    EXPECT_EQ(image->Width(), 20);
    const std::vector<TGIFColor> table = image->Frame(0)->ActiveColorMap()->FullTable();
    for (int p = 0; p < image->Frame(0)->DataSize(); ++p) {
        const TGIFColor& c = table[image->Frame(0)->Data()[p]];
        EXPECT_TRUE(c.Red % 51 == 0 && c.Green % 51 == 0 && c.Blue % 51 == 0) << p;
    }

    image->SetDrawOptions(GIFOption(goAnimate) | GIFOption(goTile));
    image->DitherMode = dmBurkes;
    image->Compression = gcRLE;
    image->ThreadPriority = tpLowest;
    image->DrawBackgroundColor = static_cast<TColor>(0x123456);
    TOwnedPtr<TGIFImage> copy(new TGIFImage);
    copy->SetReductionBits(5);
    copy->SetAnimationSpeed(300);
    copy->OnWarning = [](TObject*, TGIFSeverity, const AnsiString&) {};
    copy->OnProgress = [](TObject*, TProgressStage, uint8_t, bool, const TRect&, const AnsiString&) {};
    copy->Assign(image.get());
    EXPECT_EQ(copy->FrameCount(), 1);
    EXPECT_EQ(copy->DrawOptions(), GIFOption(goAnimate) | GIFOption(goTile));
    EXPECT_EQ(copy->ColorReduction, rmNetscape);
    EXPECT_EQ(copy->DitherMode, dmBurkes);
    EXPECT_EQ(copy->ThreadPriority, tpLowest);
    EXPECT_EQ(copy->DrawBackgroundColor, static_cast<TColor>(0x123456));
    EXPECT_EQ(copy->ReductionBits(), 5);
    EXPECT_EQ(copy->Compression, gcLZW);
    EXPECT_EQ(copy->AnimationSpeed(), 300);
    EXPECT_FALSE(static_cast<bool>(copy->OnWarning));
    EXPECT_FALSE(static_cast<bool>(copy->OnProgress));
}

// A frame without an image (a comment after the last picture) is copied with its extensions,
// which the copy writes again.
TEST(GIFImage, CopyingKeepsTheExtensionsOfAFrameWithoutAnImage)
{
    Loaded loaded;
    LoadBytes(loaded, OnePixelGIF({}, {0x21, 0xFE, 2, 'h', 'i', 0, 0x3B}));
    ASSERT_EQ(loaded.Image->FrameCount(), 2);
    TOwnedPtr<TGIFImage> copy(new TGIFImage);
    copy->Assign(loaded.Image.get());
    ASSERT_EQ(copy->FrameCount(), 2);
    ASSERT_EQ(copy->Frame(1)->Extensions()->GetCount(), 1);
    auto* comment = dynamic_cast<TGIFCommentExtension*>(copy->Frame(1)->Extensions()->GetExtension(0));
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->Frame(), copy->Frame(1));
    EXPECT_EQ(comment->TextLines->Text(), "hi\r\n");
    EXPECT_EQ(SaveBytes(copy.get()), SaveBytes(loaded.Image.get()));
}

TEST(GIFImage, OptimizeColorMapMergesLocalTablesAndKeepsTheColours)
{
    Loaded loaded;
    LoadBytes(loaded, ReadFileBytes(CorpusPath("local_tables.gif")));
    loaded.Image->OptimizeColorMap();
    const std::vector<ReferenceFrame> reference = ReferenceFrames("local_tables");
    for (int i = 0; i < loaded.Image->FrameCount(); ++i) {
        EXPECT_EQ(loaded.Image->Frame(i)->ColorMap()->Count(), 0);
        EXPECT_EQ(CountDifferences(loaded.Image->Frame(i), reference[i]), 0) << "frame " << i;
    }
    EXPECT_TRUE(loaded.Image->GetColorMap()->SortedByUse);
    Loaded single;
    LoadBytes(single, ReadFileBytes(CorpusPath("bits4.gif")));
    single.Image->Optimize(GIFOptimizeOption(ooColorMap) | GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    EXPECT_EQ(CountDifferences(single.Image->Frame(0), ReferenceFrames("bits4")[0]), 0);
}

// 257 colours in two local tables: the least used (pure red) is one too many for the global
// table and takes the kept colour nearest to it channel by channel, (250, 0, 0), not pure green,
// whose channel differences add up to 0.
TEST(GIFImage, AColourBeyondTheGlobalTableTakesItsNearestKeptColour)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto addFrame = [&](const std::vector<TGIFColor>& colours, const std::vector<int>& uses) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        for (const TGIFColor& c : colours)
            frame->ColorMap()->Add(c);
        std::vector<uint8_t> pixels;
        for (size_t i = 0; i < colours.size(); ++i)
            pixels.insert(pixels.end(), uses[i], static_cast<uint8_t>(i));
        frame->SetBounds(3, static_cast<int>(pixels.size()));
        frame->SetBounds(4, 1);
        std::copy(pixels.begin(), pixels.end(), frame->Data());
        return frame;
    };
    std::vector<TGIFColor> first{{0, 255, 0}, {250, 0, 0}};
    for (int i = 0; i < 198; ++i)
        first.push_back(TGIFColor{static_cast<uint8_t>(i), 100, 200});
    std::vector<TGIFColor> second{{255, 0, 0}};
    for (int i = 0; i < 56; ++i)
        second.push_back(TGIFColor{static_cast<uint8_t>(i), 50, 50});
    addFrame(first, std::vector<int>(first.size(), 2));
    std::vector<int> secondUses(second.size(), 2);
    secondUses[0] = 1;
    TGIFSubImage* frame = addFrame(second, secondUses);
    image->OptimizeColorMap();
    ASSERT_EQ(image->GetColorMap()->Count(), 256);
    EXPECT_EQ(image->GetColorMap()->Colors()[frame->Data()[0]], (TGIFColor{250, 0, 0}));
}

// Colours used equally often come into the merged table in the order of their entries read as
// one 32-bit value (red the low byte, blue the high one), the greatest first.
TEST(GIFImage, TheMergedTableOrdersEquallyUsedColoursByTheirValue)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    for (const TGIFColor& c : {TGIFColor{1, 0, 0}, TGIFColor{0, 0, 1}, TGIFColor{0, 1, 0}})
        frame->ColorMap()->Add(c);
    frame->SetBounds(3, 3);
    frame->SetBounds(4, 1);
    const uint8_t pixels[3] = {0, 1, 2};
    std::copy(pixels, pixels + 3, frame->Data());
    image->OptimizeColorMap();
    EXPECT_EQ(image->GetColorMap()->Colors(),
              (std::vector<TGIFColor>{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(Bytes(frame->Data(), frame->Data() + 3), (Bytes{2, 0, 1}));
}

// Sorting a table by use puts the most used colour first and drops the colours no pixel uses.
TEST(GIFImage, OptimizingAColorMapSortsByUseAndDropsUnusedColours)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    const std::vector<TGIFColor> colours{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}};
    for (const TGIFColor& c : colours)
        image->GetColorMap()->Add(c);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 5);
    frame->SetBounds(4, 1);
    const uint8_t pixels[5] = {3, 1, 3, 3, 1};
    std::copy(pixels, pixels + 5, frame->Data());
    image->Optimize(GIFOptimizeOption(ooColorMap), rmNone, dmNearest, 8);
    EXPECT_EQ(image->GetColorMap()->Colors(), (std::vector<TGIFColor>{colours[3], colours[1]}));
    EXPECT_TRUE(image->GetColorMap()->SortedByUse);
    EXPECT_EQ(Bytes(frame->Data(), frame->Data() + 5), (Bytes{0, 1, 0, 0, 1}));
}

// Optimising counts six steps a frame: a stage that was asked for reports each frame it went
// through, one that was not is passed over in one go.
TEST(GIFImage, OptimizingReportsEachFrameOfTheStagesAsked)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 255, 255});
    for (int f = 0; f < 3; ++f) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(3, 1);
        frame->SetBounds(4, 1);
    }
    std::vector<int> progress;
    image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&, const AnsiString&) {
        if (stage == psRunning)
            progress.push_back(percent);
    };
    image->Optimize(GIFOptimizeOption(ooColorMap), rmNone, dmNearest, 8);
    EXPECT_EQ(progress, (std::vector<int>{5, 11, 16, 33, 50, 66, 83, 100}));
}

// Frame 0 is cleared to the background and frame 1, which covers it, restores the picture from
// before itself: cleaning up must keep frame 0's disposal, or the restored picture shows frame 0.
TEST(GIFImage, CleanupKeepsADisposalThatTheNextFrameRestores)
{
    for (const TDisposalMethod next : {dmPrevious, dmNone}) {
        SCOPED_TRACE(next);
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 255, 255}, TGIFColor{255, 0, 0}})
            image->GetColorMap()->Add(c);
        image->DrawBackgroundColor = clBlue;
        const struct {
            int Width;
            uint8_t Pixel;
            TDisposalMethod Disposal;
        } frames[] = {{2, 2, dmBackground}, {2, 1, next}, {1, 0, dmNone}};
        for (const auto& f : frames) {
            auto* frame = new TGIFSubImage(image.get());
            image->Add(frame);
            frame->SetBounds(3, f.Width);
            frame->SetBounds(4, 1);
            std::fill_n(frame->Data(), f.Width, f.Pixel);
            auto* control = new TGIFGraphicControlExtension(frame);
            frame->Extensions()->Add(control);
            control->SetDisposal(f.Disposal);
            control->SetDelay(1);
        }
        auto lastFrame = [&] {
            TOwnedPtr<TBitmap> target = MagentaBitmap(2, 1);
            Bytes shown;
            image->OnFramePainted = [&](TObject*) { shown = Capture(target.get()); };
            image->Paint(target->Canvas(), Rect(0, 0, 2, 1), GIFOption(goAnimate));
            return shown;
        };
        const Bytes before = lastFrame();
        std::vector<int> progress;
        image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                                const AnsiString&) {
            if (stage == psRunning)
                progress.push_back(percent);
        };
        image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
        EXPECT_EQ(image->Frame(0)->GraphicControlExtension()->Disposal(),
                  next == dmPrevious ? dmBackground : dmNone);
        EXPECT_EQ(lastFrame(), before);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), 100);
    }
}

// Optimizing tells the image's change once it has given the painters' lock back: the owner's
// handler may free the image, and its painter list with it.
TEST(GIFImage, OptimizingTellsItsChangeOutsideThePaintersLock)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    AddRowFrame(image.get(), 0, {0, 0}, 0);
    std::vector<std::thread> takers;
    std::vector<bool> lockedAtChange;
    HANDLE taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    image->OnChange = [&](TObject*) {
        // Another thread takes the lock at once only when this one holds it no more.
        ResetEvent(taken);
        takers.emplace_back([&image, taken] {
            image->Painters()->LockList();
            SetEvent(taken);
            image->Painters()->UnlockList();
        });
        lockedAtChange.push_back(WaitForSingleObject(taken, 5000) != WAIT_OBJECT_0);
    };
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    for (std::thread& taker : takers)
        taker.join();
    CloseHandle(taken);
    ASSERT_FALSE(lockedAtChange.empty());
    EXPECT_FALSE(lockedAtChange.back());
}

// Merging a frame of the global table may take another frame's transparent index, but not one
// that the frame itself shows: its pixels of that colour would turn transparent.
TEST(GIFImage, MergingTakesNoTransparentIndexTheFrameShows)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 0, 0}, TGIFColor{0, 255, 0}})
        image->GetColorMap()->Add(c);
    auto addFrame = [&](std::initializer_list<uint8_t> pixels, int transparentIndex) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(3, 3);
        frame->SetBounds(4, 1);
        std::copy(pixels.begin(), pixels.end(), frame->Data());
        if (transparentIndex >= 0) {
            auto* control = new TGIFGraphicControlExtension(frame);
            frame->Extensions()->Add(control);
            control->SetTransparentColorIndex(transparentIndex);
            control->SetTransparent(true);
        }
        return frame;
    };
    TGIFSubImage* previous = addFrame({2, 2, 2}, -1);
    TGIFSubImage* other = addFrame({1, 0, 0}, 1);
    TGIFSubImage* merged = addFrame({2, 1, 0}, -1);
    merged->Merge(previous);
    ASSERT_TRUE(merged->Transparent());
    EXPECT_EQ(merged->Data()[0], merged->TransparentIndex());
    EXPECT_NE(merged->Data()[1], merged->TransparentIndex()) << "the red pixel is hidden";
    EXPECT_NE(merged->Data()[2], merged->TransparentIndex()) << "the black pixel is hidden";
    EXPECT_EQ(merged->ActiveColorMap()->Entry(merged->Data()[1]), (TGIFColor{255, 0, 0}));
    EXPECT_EQ(other->TransparentIndex(), 1);

    // Where the frame does not show it, the other frame's index is taken and nothing is added.
    TGIFSubImage* reusing = addFrame({2, 0, 0}, -1);
    reusing->Merge(previous);
    ASSERT_TRUE(reusing->Transparent());
    EXPECT_EQ(reusing->TransparentIndex(), 1);
    EXPECT_EQ(image->GetColorMap()->Count(), 4);
}

// Cleaning up deletes a frame's first control block when only a later one makes the frame
// transparent; cleaning up again finds that transparency unused and takes it away, though the
// frame has no first control block any more.
TEST(GIFImage, CleaningUpTwiceDropsATransparencyThatOutlivedTheFirstControlBlock)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 255, 255}, TGIFColor{255, 0, 0}})
        image->GetColorMap()->Add(c);
    TGIFSubImage* frame = AddRowFrame(image.get(), 0, {1, 1}, 0);
    frame->GraphicControlExtension()->SetTransparentColorIndex(1);  // shown, but not transparent
    auto* later = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(later);
    later->SetTransparentColorIndex(2);
    later->SetTransparent(true);
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    ASSERT_EQ(frame->GraphicControlExtension(), later);
    ASSERT_TRUE(frame->Transparent());
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    EXPECT_FALSE(frame->Transparent());
    EXPECT_EQ(frame->Extensions()->GetCount(), 0);
}

// The first byte of the frame's transparency mask.
uint8_t FirstMaskByte(TGIFSubImage* frame)
{
    if (!frame->HasMask())
        return 0;
    uint8_t bits[2] = {};
    GetBitmapBits(frame->Mask(), sizeof bits, bits);
    return bits[0];
}

// When a frame's own control block goes, the next one of its list takes its place, as it does
// when the saved file is read again: the frame is transparent in the colour that block names.
TEST(GIFImage, ALaterControlBlockTakesThePlaceOfTheFirstOneCleanedUp)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 255, 255}})
        image->GetColorMap()->Add(c);
    TGIFSubImage* frame = AddRowFrame(image.get(), 0, {1, 1, 0, 0}, 0);  // plain, index 0
    auto* later = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(later);
    later->SetTransparentColorIndex(1);
    later->SetTransparent(true);
    image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
    ASSERT_EQ(frame->Extensions()->GetCount(), 1);
    EXPECT_EQ(frame->GraphicControlExtension(), later);
    EXPECT_EQ(frame->TransparentIndex(), 1);
    EXPECT_EQ(FirstMaskByte(frame), 0xC0);
    Loaded reloaded;
    LoadBytes(reloaded, SaveBytes(image.get()));
    ASSERT_EQ(reloaded.Image->FrameCount(), 1);
    EXPECT_EQ(FirstMaskByte(reloaded.Image->Frame(0)), 0xC0);
}

// Deleting a transparent control block leaves the frame transparent while another of its blocks
// still is, as the saved file reads back; when the block left is plain, the frame is opaque.
TEST(GIFImage, ATransparentFrameStaysSoWhileOneOfItsControlBlocksIs)
{
    struct TCase {
        const char* name;
        bool laterTransparent;
        bool transparent;
        uint8_t maskByte;
    };
    for (const TCase& c : {TCase{"a transparent block left", true, true, 0xC0},
                           TCase{"a plain block left", false, false, 0x00}}) {
        SCOPED_TRACE(c.name);
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& colour : {TGIFColor{0, 0, 0}, TGIFColor{255, 255, 255}})
            image->GetColorMap()->Add(colour);
        TGIFSubImage* frame = AddRowFrame(image.get(), 0, {1, 1, 0, 0}, 0, 0);
        auto* later = new TGIFGraphicControlExtension(frame);
        frame->Extensions()->Add(later);
        later->SetTransparentColorIndex(1);
        if (c.laterTransparent) later->SetTransparent(true);
        frame->Extensions()->Delete(0);
        EXPECT_EQ(frame->Transparent(), c.transparent);
        EXPECT_EQ(frame->GraphicControlExtension(), later);
        EXPECT_EQ(frame->TransparentIndex(), 1);
        EXPECT_EQ(FirstMaskByte(frame), c.maskByte);
        Loaded reloaded;
        LoadBytes(reloaded, SaveBytes(image.get()));
        ASSERT_EQ(reloaded.Image->FrameCount(), 1);
        EXPECT_EQ(reloaded.Image->Frame(0)->Transparent(), c.transparent);
        EXPECT_EQ(FirstMaskByte(reloaded.Image->Frame(0)), c.maskByte);
    }
}

// A frame drawn once, then given another transparency through its control block, is drawn with
// the new one: its bitmap and mask of the first drawing do not outlive the change.
TEST(GIFExtensions, AFrameDrawnOnceShowsItsChangedTransparency)
{
    const Bytes red{255, 0, 0, 255}, blue{0, 0, 255, 255}, paper{255, 0, 255, 0};
    using Change = std::function<void(TGIFSubImage*)>;
    auto control = [](TGIFSubImage* frame) { return frame->GraphicControlExtension(); };
    const struct {
        const char* name;
        int transparentIndex;  // of the frame drawn first; -1 opaque
        Change change;
        Bytes shown;
    } cases[] = {
        {"made transparent", -1,
         [&](TGIFSubImage* f) {
             control(f)->SetTransparentColorIndex(0);
             control(f)->SetTransparent(true);
         },
         Concat({paper, blue})},
        {"made opaque", 0, [&](TGIFSubImage* f) { control(f)->SetTransparent(false); }, Concat({red, blue})},
        {"another index", 0, [&](TGIFSubImage* f) { control(f)->SetTransparentColorIndex(1); },
         Concat({red, paper})},
        {"another colour", 0, [&](TGIFSubImage* f) { control(f)->SetTransparentColor(0xFF0000); },
         Concat({red, paper})},
        {"its control block freed", 0, [&](TGIFSubImage* f) { f->Extensions()->Delete(0); },
         Concat({red, blue})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& colour : {TGIFColor{255, 0, 0}, TGIFColor{0, 0, 255}})
            image->GetColorMap()->Add(colour);
        TGIFSubImage* frame = AddRowFrame(image.get(), 0, {0, 1}, 0, c.transparentIndex);
        TOwnedPtr<TBitmap> first = MagentaBitmap(2, 1);
        first->Canvas()->StretchDraw(Rect(0, 0, 2, 1), image.get());
        c.change(frame);
        TOwnedPtr<TBitmap> again = MagentaBitmap(2, 1);
        again->Canvas()->StretchDraw(Rect(0, 0, 2, 1), image.get());
        EXPECT_EQ(Capture(again.get()), c.shown);
    }
}

// A handler that frees the image from a warning, a change or a progress report of a setter
// leaves the setter's object alone afterwards: a transparent index beyond the colour table, a
// text colour added to the frame's table, a frame grown beyond the screen, a frame rendered.
TEST(GIFImage, AnObjectFreedWithItsImageByASettersHandlerIsLeftAlone)
{
    struct Case {
        const char* name;
        std::function<void(TGIFImage*, const std::function<void()>&)> handle;  // binds `free`
        std::function<std::function<void()>(TGIFImage*)> prepare;  // answers the setter's call
    };
    const auto onWarning = [](TGIFImage* image, const std::function<void()>& free) {
        image->OnWarning = [free](TObject*, TGIFSeverity, const AnsiString&) { free(); };
    };
    const Case cases[] = {
        {"a transparent index beyond the table", onWarning,
         [](TGIFImage* image) -> std::function<void()> {
             TGIFSubImage* frame = AddRowFrame(image, 0, {0, 1}, 0);
             auto* control = new TGuarded<TGIFGraphicControlExtension>(frame);
             frame->Extensions()->Add(control);
             return [control] { control->SetTransparentColorIndex(5); };
         }},
        {"a text colour added to the frame's table",
         [](TGIFImage* image, const std::function<void()>& free) {
             image->OnChange = [free](TObject*) { free(); };
         },
         [](TGIFImage* image) -> std::function<void()> {
             TGIFSubImage* frame = AddRowFrame(image, 0, {0, 1}, 0);
             frame->ColorMap()->Add(TGIFColor{0, 0, 0});
             frame->ColorMap()->Add(TGIFColor{9, 9, 9});
             frame->GetBitmap();
             auto* text = new TGuarded<TGIFTextExtension>(frame);
             frame->Extensions()->Add(text);
             return [text] { text->SetForegroundColor(clRed); };
         }},
        {"a frame grown beyond the screen", onWarning,
         [](TGIFImage* image) -> std::function<void()> {
             auto* frame = new TGuarded<TGIFSubImage>(image);
             image->Add(frame);
             frame->SetBounds(3, 2);
             frame->SetBounds(4, 1);
             return [frame] { frame->SetBounds(3, 10); };
         }},
        {"a frame rendered",
         [](TGIFImage* image, const std::function<void()>& free) {
             image->OnProgress = [free](TObject*, TProgressStage, uint8_t, bool, const TRect&,
                                        const AnsiString&) { free(); };
         },
         [](TGIFImage* image) -> std::function<void()> {
             auto* frame = new TGuarded<TGIFSubImage>(image);
             image->Add(frame);
             frame->SetBounds(3, 2);
             frame->SetBounds(4, 1);
             return [frame] { frame->SetHasBitmap(true); };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFreedObjectGuard guard;
        auto* image = new TGIFImage;
        for (const TGIFColor& colour : {TGIFColor{0, 0, 0}, TGIFColor{255, 0, 0}})
            image->GetColorMap()->Add(colour);
        const std::function<void()> setter = c.prepare(image);
        bool freed = false;
        c.handle(image, [image, &freed] {
            if (!freed) {
                freed = true;
                TObject::Free(image);
            }
        });
        setter();
        EXPECT_TRUE(freed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// A warning of an index outside a colour table whose handler frees the table (with its frame or
// image) leaves the table alone: the answer is the colour it held first, or the error of a table
// that was empty.
TEST(GIFImage, AColourTableFreedByItsIndexWarningIsReadNoMore)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty table" : "two colours");
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        TGIFSubImage* frame = AddRowFrame(image.get(), 0, {0, 0}, 0);
        TFreedObjectGuard guard;
        auto* table = new TGuarded<TGIFLocalColorMap>(frame);
        if (!empty) {
            table->Add(TGIFColor{10, 20, 30});
            table->Add(TGIFColor{40, 50, 60});
        }
        int warnings = 0;
        image->OnWarning = [table, &warnings](TObject*, TGIFSeverity, const AnsiString&) {
            if (++warnings == 1)
                TObject::Free(table);
        };
        if (empty)
            EXPECT_THROW(table->GetColor(300), GIFException);
        else
            EXPECT_EQ(table->GetColor(300), RGB2Color(TGIFColor{10, 20, 30}));
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// Drawing an animation on a window first sizes its composite bitmap and copies the window into
// it, each a change of the image: an owner's handler that frees the picture at any of them ends
// the drawing without touching the picture again.
TEST(GIFImage, ADrawWhosePictureItsOwnChangeFreesTouchesItNoMore)
{
    for (const int freeAt : {1, 2, 3}) {
        SCOPED_TRACE(freeAt);
        TShownWindowCanvas window(kMagenta, Rect(0, 0, 2, 1));
        TFreedObjectGuard guard;
        auto* image = new TGuarded<TGIFImage>;
        image->Assign(TwoFramesFirstTransparent().get());
        image->SetAnimationSpeed(1000);
        image->SetDrawOptions(image->DrawOptions() & static_cast<TGIFDrawOptions>(~GIFOption(goAsync)));
        int changes = 0;
        image->OnChange = [&](TObject*) {
            if (++changes == freeAt)
                TObject::Free(image);
        };
        window.Canvas.StretchDraw(Rect(0, 0, 2, 1), image);
        if (changes < freeAt)  // the picture outlived the draw
            TObject::Free(image);
        EXPECT_GE(changes, freeAt);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// A guarded image of one or two row frames whose owner's handler frees it at its freeAt-th
// change, counted in changes; frame 0 fills the screen, or a second frame widens it.
TGIFImage* ImageFreedAtChange(bool firstFillsScreen, int freeAt, int& changes)
{
    auto* image = new TGuarded<TGIFImage>;
    image->GetColorMap()->Add(TGIFColor{0, 0, 0});
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    AddRowFrame(image, 0, {0, 1}, 0);
    if (!firstFillsScreen)
        AddRowFrame(image, 1, {1, 1}, 0);
    image->OnChange = [image, freeAt, &changes](TObject*) {
        if (++changes == freeAt)
            TObject::Free(image);
    };
    return image;
}

// Making the composite bitmap for a caller is a change of the image at each step (sizing it,
// taking or drawing frame 0 into it): an owner's handler that frees the image there gets no
// bitmap answered and the image is not touched again.
TEST(GIFImage, ACompositeWhoseImageItsChangeFreesIsNotAnswered)
{
    for (const bool firstFillsScreen : {true, false}) {
        for (const int freeAt : {1, 2, 3}) {
            SCOPED_TRACE(std::string(firstFillsScreen ? "copied" : "drawn") + " at change " +
                         std::to_string(freeAt));
            TFreedObjectGuard guard;
            int changes = 0;
            TGIFImage* image = ImageFreedAtChange(firstFillsScreen, freeAt, changes);
            TBitmap* composite = image->GetBitmap();
            if (changes < freeAt)  // the image outlived the making
                TObject::Free(image);
            else
                EXPECT_EQ(composite, nullptr);
            EXPECT_EQ(guard.Freed(), 1);
            EXPECT_EQ(guard.Touched(), 0);
        }
    }
}

// Placing the picture on the clipboard makes its composite first: an owner's handler that frees
// the image at any change of that leaves nothing handed out, and the image is not touched again.
TEST(GIFImage, AClipboardPutWhoseCompositeFreesTheImageHandsOutNothing)
{
    for (const bool firstFillsScreen : {true, false}) {
        for (int freeAt = 1;; ++freeAt) {
            SCOPED_TRACE(std::string(firstFillsScreen ? "copied" : "drawn") + " at change " +
                         std::to_string(freeAt));
            TFreedObjectGuard guard;
            int changes = 0;
            TGIFImage* image = ImageFreedAtChange(firstFillsScreen, freeAt, changes);
            UINT format = 0;
            HANDLE data = nullptr;
            HPALETTE palette = nullptr;
            const bool outlived = RaisedBy([&] { image->SaveToClipboardFormat(format, data, palette); }) ==
                                  "Failed to store GIF on clipboard";  // the clipboard is not open
            if (outlived)
                TObject::Free(image);
            EXPECT_EQ(outlived, changes < freeAt);
            EXPECT_EQ(format, 0u);
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(guard.Freed(), 1);
            EXPECT_EQ(guard.Touched(), 0);
            if (outlived)
                break;
        }
    }
}

// Optimizing reports its end, then gives the painters' lock back and tells the change; a
// progress handler that frees the image at the end, after a failure or a success, leaves the
// image and its painter list alone.
TEST(GIFImage, OptimizingWhoseEndingReportFreesTheImageTouchesItNoMore)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "succeeded");
        TFreedObjectGuard guard;
        auto* image = new TGuarded<TGIFImage>;
        image->GetColorMap()->Add(TGIFColor{0, 0, 0});
        AddRowFrame(image, 0, {0, 0}, 0);
        bool freed = false;
        image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t, bool, const TRect&,
                                const AnsiString&) {
            if (stage == psEnding && !freed) {
                freed = true;
                TObject::Free(image);
            }
        };
        if (fails)
            EXPECT_THROW(image->Optimize(GIFOptimizeOption(ooReduceColors), rmPalette, dmNearest, 8),
                         GIFException);
        else
            image->Optimize(GIFOptimizeOption(ooCleanup), rmNone, dmNearest, 8);
        EXPECT_TRUE(freed);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// A progress handler that frees the image at the start or at any step of optimizing ends it
// there: neither the image nor its frames are touched again.
TEST(GIFImage, OptimizingWhoseProgressHandlerFreesTheImageStopsThere)
{
    for (const int freeAt : {1, 2, 5, 12}) {  // 1 is the start; the running steps follow
        SCOPED_TRACE(freeAt);
        TFreedObjectGuard guard;
        auto* image = new TGuarded<TGIFImage>;
        image->GetColorMap()->Add(TGIFColor{0, 0, 0});
        image->GetColorMap()->Add(TGIFColor{255, 255, 255});
        for (int i = 0; i < 3; ++i)
            AddRowFrame(image, 0, {0, 1}, 1);
        int reports = 0;
        image->OnProgress = [&](TObject*, TProgressStage, uint8_t, bool, const TRect&, const AnsiString&) {
            if (++reports == freeAt)
                TObject::Free(image);
        };
        image->Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge) | GIFOptimizeOption(ooCleanup) |
                            GIFOptimizeOption(ooColorMap),
                        rmNone, dmNearest, 8);
        EXPECT_EQ(reports, freeAt);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0);
    }
}

// A handler of a progress report or a warning that frees the image while it loads, saves, copies
// or streams itself (optimised first) ends the operation there: the image is not touched again.
TEST(GIFImage, LoadingSavingCopyingOrStreamingWhoseHandlerFreesTheImageStopsThere)
{
    TOwnedPtr<TGIFImage> source = TwoFramesFirstTransparent();
    Bytes noWidth = OnePixelGIF({});
    noWidth[24] = 0;  // a frame of no width, told and given the screen's while it is read
    const auto load = [](const Bytes& bytes) {
        return [bytes](TGIFImage* image) {
            TMemoryStream stream;
            stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
            stream.SetPosition(0);
            image->LoadFromStream(&stream);
        };
    };
    struct Case {
        const char* name;
        bool filled;  // the image holds the source's frames before its handlers are set
        std::function<void(TGIFImage*)> run;
    };
    const Case cases[] = {
        {"loading two frames", false, load(SaveBytes(source.get()))},
        {"loading an unknown block", false, load(OnePixelGIF({0x00}, {0x99, 0x3B}))},
        {"loading a frame of no width", false, load(noWidth)},
        {"saving", true, [](TGIFImage* image) {
             TMemoryStream stream;
             image->SaveToStream(&stream);
         }},
        {"copying", false, [&source](TGIFImage* image) { image->Assign(source.get()); }},
        {"streaming into a form resource", true, [](TGIFImage* image) {
             const TValueScope<bool> optimizing(GIFImageOptimizeOnStream, true);
             TMemoryStream stream;
             image->WriteData(&stream);
         }},
    };
    for (const Case& c : cases) {
        for (int freeAt = 1;; ++freeAt) {
            SCOPED_TRACE(std::string(c.name) + " at report " + std::to_string(freeAt));
            TFreedObjectGuard guard;
            auto* image = new TGuarded<TGIFImage>;
            if (c.filled)
                image->Assign(source.get());
            int reports = 0;
            const auto count = [&] {
                if (++reports == freeAt)
                    TObject::Free(image);
            };
            image->OnProgress = source->OnProgress = [&](TObject*, TProgressStage, uint8_t, bool, const TRect&,
                                                         const AnsiString&) { count(); };
            image->OnWarning = source->OnWarning = [&](TObject*, TGIFSeverity, const AnsiString&) { count(); };
            c.run(image);
            source->OnProgress = nullptr;
            source->OnWarning = nullptr;
            const bool outlived = reports < freeAt;
            if (outlived)
                TObject::Free(image);
            EXPECT_EQ(guard.Freed(), 1);
            EXPECT_EQ(guard.Touched(), 0);
            if (outlived)
                break;
        }
    }
}

// A painter takes the file's background colour when it is made; an index beyond the colour table
// is warned of, and a handler of that warning that frees the image leaves no painter behind and
// the image alone.
TEST(GIFImage, APaintWhoseBackgroundWarningFreesTheImageTouchesItNoMore)
{
    Bytes bytes = OnePixelGIF({});
    bytes[11] = 5;  // the background index, beyond the two colours of the table
    TFreedObjectGuard guard;
    auto* image = new TGuarded<TGIFImage>;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
    image->LoadFromStream(&stream);
    int warnings = 0;
    image->OnWarning = [&](TObject*, TGIFSeverity, const AnsiString&) {
        if (++warnings == 1)
            TObject::Free(image);
    };
    TBitmap target;
    target.SetSize(1, 1);
    EXPECT_EQ(image->Paint(target.Canvas(), Rect(0, 0, 1, 1), image->DrawOptions()), nullptr);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0);
}

// Merging the colour tables with a frame that shows its transparent colour keeps 255 colours
// and gives the last entry, black, to transparency: 300 colours in two tables of 200, 100 of
// them shared, end as 255 kept ones (the rest taking their nearest) and the transparent slot.
TEST(GIFImage, OptimizingTheColourMapKeepsTheLastSlotForTransparency)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto addFrame = [&](const std::vector<TGIFColor>& colours) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        for (const TGIFColor& c : colours)
            frame->ColorMap()->Add(c);
        frame->SetBounds(3, static_cast<int>(colours.size()));
        frame->SetBounds(4, 1);
        for (int i = 0; i < frame->DataSize(); ++i)
            frame->Data()[i] = static_cast<uint8_t>(i);
        return frame;
    };
    std::vector<TGIFColor> first, second;
    for (int i = 0; i < 200; ++i)
        first.push_back(TGIFColor{static_cast<uint8_t>(i + 1), 0, 0});
    first.push_back(TGIFColor{0, 255, 0});  // the transparent colour, shown by the last pixel
    for (int i = 100; i < 200; ++i)
        second.push_back(first[i]);
    for (int i = 0; i < 100; ++i)
        second.push_back(TGIFColor{255, static_cast<uint8_t>(i), 9});
    TGIFSubImage* transparent = addFrame(first);
    auto* control = new TGIFGraphicControlExtension(transparent);
    transparent->Extensions()->Add(control);
    control->SetTransparentColorIndex(200);
    control->SetTransparent(true);
    TGIFSubImage* opaque = addFrame(second);
    image->OptimizeColorMap();
    TGIFColorMap* map = image->GetColorMap();
    ASSERT_EQ(map->Count(), 256);
    EXPECT_EQ(map->Entry(255), (TGIFColor{0, 0, 0}));
    EXPECT_EQ(transparent->TransparentIndex(), 255);
    EXPECT_EQ(transparent->Data()[200], 255);
    for (TGIFSubImage* frame : {transparent, opaque}) {
        const int shown = frame == transparent ? 200 : frame->DataSize();
        EXPECT_EQ(std::count(frame->Data(), frame->Data() + shown, 255), 0);
    }
    for (int i = 100; i < 200; ++i)  // every shared colour was kept, and one entry serves both
        EXPECT_EQ(transparent->Data()[i], opaque->Data()[i - 100]) << i;
}

// Cropping a wholly transparent middle frame deletes it; its delay goes to the frame before
// when that one is transparent, and is dropped otherwise.
TEST(GIFImage, CroppingAwayAFrameMovesItsDelayToATransparentFrameBefore)
{
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "transparent frame before" : "opaque frame before");
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 0, 0}})
            image->GetColorMap()->Add(c);
        AddRowFrame(image.get(), 0, {0, 1, 0}, 10, before ? 0 : -1);
        AddRowFrame(image.get(), 0, {0, 0, 0}, 7, 0);
        AddRowFrame(image.get(), 0, {1, 1, 1}, 5);
        image->Optimize(GIFOptimizeOption(ooCrop), rmNone, dmNearest, 8);
        ASSERT_EQ(image->FrameCount(), 2);
        EXPECT_EQ(image->Frame(0)->GraphicControlExtension()->Delay(), before ? 17 : 10);
        EXPECT_EQ(image->Frame(1)->GraphicControlExtension()->Delay(), 5);
        EXPECT_EQ(image->Frame(0)->Width(), before ? 1 : 3);
    }
}

// Merging makes transparent what repeats the picture before: the frame before a frame that
// restores the previous picture is the one merged against. The animation looks as it did.
TEST(GIFImage, MergingHidesWhatRepeatsThePictureBeforeAndKeepsTheAnimation)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{0, 0, 0}, TGIFColor{255, 0, 0}, TGIFColor{0, 255, 0}})
        image->GetColorMap()->Add(c);
    AddRowFrame(image.get(), 0, {1, 1, 1}, 1);
    AddRowFrame(image.get(), 0, {2, 2, 2}, 1)->GraphicControlExtension()->SetDisposal(dmPrevious);
    TGIFSubImage* last = AddRowFrame(image.get(), 0, {1, 0, 1}, 1);
    auto shownFrames = [&] {
        TOwnedPtr<TBitmap> target = MagentaBitmap(3, 1);
        std::vector<Bytes> shown;
        image->OnFramePainted = [&](TObject*) { shown.push_back(Capture(target.get())); };
        image->Paint(target->Canvas(), Rect(0, 0, 3, 1), GIFOption(goAnimate) | GIFOption(goTransparent));
        return shown;
    };
    const std::vector<Bytes> before = shownFrames();
    image->Optimize(GIFOptimizeOption(ooMerge), rmNone, dmNearest, 8);
    ASSERT_TRUE(last->Transparent());
    const uint8_t t = last->TransparentIndex();
    EXPECT_EQ(Bytes(last->Data(), last->Data() + 3), (Bytes{t, 0, t}));
    EXPECT_EQ(image->GetColorMap()->Entry(t), (TGIFColor{0, 0, 0}));
    EXPECT_EQ(t, 3) << "black is added for transparency, the black shown stays";
    EXPECT_FALSE(image->Frame(1)->Transparent());
    EXPECT_EQ(shownFrames(), before);
}

// A pixel repeats the frame before when it shows the same colour, also through another entry of
// the same table; nothing is merged after a frame whose disposal takes its picture away.
TEST(GIFImage, MergingComparesColoursAndRespectsTheDisposalBefore)
{
    const struct {
        const char* name;
        TDisposalMethod previousDisposal;
        Bytes previousPixels, merged;  // merged: the pixels after, 9 for the transparent index
    } cases[] = {
        {"the same entry", dmNone, {1, 2, 2}, {9, 0, 9}},
        {"an equal entry of the same table", dmNone, {0, 2, 2}, {9, 0, 9}},
        {"after restoring the background", dmBackground, {1, 2, 2}, {1, 0, 2}},
        {"after restoring the previous picture", dmPrevious, {1, 2, 2}, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        for (const TGIFColor& colour : {TGIFColor{255, 0, 0}, TGIFColor{255, 0, 0}, TGIFColor{0, 255, 0}})
            image->GetColorMap()->Add(colour);
        TGIFSubImage* previous = AddRowFrame(image.get(), 0, c.previousPixels, 0);
        previous->GraphicControlExtension()->SetDisposal(c.previousDisposal);
        TGIFSubImage* frame = AddRowFrame(image.get(), 0, {1, 0, 2}, 0);
        frame->Merge(previous);
        Bytes shown(frame->Data(), frame->Data() + 3);
        if (frame->Transparent())
            std::replace(shown.begin(), shown.end(), frame->TransparentIndex(), uint8_t{9});
        EXPECT_EQ(shown, c.merged);
    }
}

// The plain text block goes out and back as held, its fields reached by index, indexes outside
// reading 0 and ignored when written; an application block's two names are padded or cut.
TEST(GIFExtensions, TextBlockFieldsAndApplicationNames)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    TGIFSubImage* frame = AddRowFrame(image.get(), 0, {0}, 0);
    auto* text = new TGIFTextExtension(frame);
    frame->Extensions()->Add(text);
    for (int i = 1; i <= 4; ++i)
        text->SetBounds(i, 0x100 * i + i);
    text->SetBounds(5, 77);
    text->SetCharacter(1, 8);
    text->SetCharacter(2, 16);
    text->SetCharacter(3, 99);
    text->SetBackgroundColor(clLime);
    text->SetForegroundColor(clRed);
    text->TextLines->Add("hi");
    EXPECT_EQ(text->GetBounds(0), 0);
    EXPECT_EQ(text->GetBounds(5), 0);
    EXPECT_EQ(text->GetCharacter(3), 0);
    EXPECT_EQ(text->GetColorIndex(0), 0);
    EXPECT_EQ(text->GetColorIndex(1), 0) << "red was in the table already";
    EXPECT_EQ(text->GetColorIndex(2), 1) << "green is added";
    EXPECT_EQ(text->BackgroundColor(), clLime);
    TMemoryStream written;
    text->SaveToStream(&written);
    const auto* bytes = static_cast<const uint8_t*>(written.Memory());
    EXPECT_EQ(Bytes(bytes, bytes + written.Size()),
              (Bytes{0x21, 0x01, 12, 1, 1, 2, 2, 3, 3, 4, 4, 8, 16, 0, 1, 2, 'h', 'i', 0}));
    auto* copy = new TGIFTextExtension(frame);
    frame->Extensions()->Add(copy);
    written.SetPosition(0);
    copy->LoadFromStream(&written);
    EXPECT_EQ(copy->GetBounds(4), 0x404);
    EXPECT_EQ(copy->GetCharacter(2), 16);
    ASSERT_EQ(copy->TextLines->Count(), 1);
    EXPECT_EQ(copy->TextLines->Strings(0), "hi");

    auto* loop = new TGIFAppExtNSLoop(frame);
    frame->Extensions()->Add(loop);
    EXPECT_EQ(loop->Identifier(), "NETSCAPE");
    loop->SetIdentifier("ABC");
    EXPECT_EQ(loop->Identifier(), "ABC     ");
    EXPECT_EQ(loop->Authentication(), "2.0");
    loop->SetAuthentication("12345");
    EXPECT_EQ(loop->Authentication(), "123");
    EXPECT_EQ(loop->Identifier(), "ABC     ");
}

TEST(GIFImage, CropsTransparentBorders)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->ColorMap()->Add(TGIFColor{0, 0, 0});
    frame->ColorMap()->Add(TGIFColor{9, 9, 9});
    frame->SetBounds(3, 10);
    frame->SetBounds(4, 10);
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetTransparent(true);
    frame->GetScanline(4)[3] = 1;
    frame->GetScanline(7)[6] = 1;
    frame->Crop();
    EXPECT_EQ(frame->Left(), 3);
    EXPECT_EQ(frame->Top(), 4);
    EXPECT_EQ(frame->Width(), 4);
    EXPECT_EQ(frame->Height(), 4);
    EXPECT_EQ(frame->GetPixel(0, 0), 1);
    EXPECT_EQ(frame->GetPixel(3, 3), 1);
    EXPECT_THROW(frame->GetPixel(4, 0), GIFException);
}

}  // namespace
