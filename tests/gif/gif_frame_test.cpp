// A frame's and a picture's exchanges with the rest of the system: bitmaps, icons and metafiles
// made into frames with their colour tables and masks, frames bounded by the logical screen,
// pixel access, transparent frames on metafiles, the clipboard and the palette.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "GIFImage.h"
#include "cl_clipboard.h"
#include "cl_lists.h"
#include "cl_streams.h"
#include "gif_corpus.h"
#include "gif_dib.h"
#include "gif_encoder.h"
#include "gif_error.h"

namespace {

// An image that records the texts of its warnings.
struct TWarnedLoad {
    std::vector<std::string> Warnings;  // declared first: outlives the image that reports to it
    TOwnedPtr<TGIFImage> Image{new TGIFImage};
    TWarnedLoad()
    {
        Image->OnWarning = [this](TObject*, TGIFSeverity, const AnsiString& message) {
            Warnings.push_back(message.c_str());
        };
    }
    void Load(const Bytes& bytes)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        Image->LoadFromStream(&stream);
    }
};

// A GIF of one frame on a black and white screen: the frame's place and size as its descriptor
// states them, its pixels all white.
Bytes OneFrameGIF(int screenWidth, int left, int width)
{
    const auto low = [](int v) { return static_cast<uint8_t>(v); };
    const auto high = [](int v) { return static_cast<uint8_t>(v >> 8); };
    Bytes gif{'G', 'I', 'F', '8', '7', 'a', low(screenWidth), high(screenWidth), 1, 0, 0x80, 0, 0,
              0, 0, 0, 255, 255, 255, 0x2C, low(left), high(left), 0, 0, low(width), high(width),
              1, 0, 0};
    const Bytes pixels(static_cast<size_t>(width > 0 ? width : screenWidth), 1);
    TGIFMemoryBytes data;
    TLZWEncoder().EncodeFrame(data, 1, static_cast<int>(pixels.size()), 1, false, pixels.data(), 2);
    gif.insert(gif.end(), data.Bytes().begin(), data.Bytes().end());
    gif.push_back(0x3B);
    return gif;
}

std::vector<uint8_t> Pixels(TGIFSubImage* frame)
{
    return std::vector<uint8_t>(frame->Data(), frame->Data() + frame->DataSize());
}

// The colour table of the DIB section a bitmap holds.
std::vector<TGIFColor> DIBColours(TBitmap* bitmap)
{
    RGBQUAD quads[256];
    const UINT count = GetDIBColorTable(bitmap->Canvas()->Handle(), 0, 256, quads);
    std::vector<TGIFColor> colours;
    for (UINT i = 0; i < count; ++i)
        colours.push_back(TGIFColor{quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue});
    return colours;
}

// Bitmaps of 1, 4 and 8 bits a pixel keep their pixel values (a 4-bit byte gives its high nibble
// first, a 1-bit byte its bit 7 first) and bring their colour tables along.
TEST(GIFFrame, ImportsBitmapsOfPaletteDepthsPixelByPixel)
{
    struct Case {
        TPixelFormat format;
        int width;
        Bytes row;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {pf1bit, 8, {0xA5}, {1, 0, 1, 0, 0, 1, 0, 1}},
        {pf4bit, 3, {0x12, 0xF0}, {1, 2, 15}},
        {pf8bit, 3, {5, 200, 0}, {5, 200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        TBitmap bitmap;
        bitmap.SetPixelFormat(c.format);
        bitmap.SetSize(c.width, 1);
        std::copy(c.row.begin(), c.row.end(), static_cast<uint8_t*>(bitmap.ScanLine(0)));
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        image->Add(&bitmap);
        TGIFSubImage* frame = image->Frame(0);
        EXPECT_EQ(Pixels(frame), c.pixels);
        EXPECT_EQ(frame->ColorMap()->Colors(), DIBColours(&bitmap));
        EXPECT_FALSE(frame->Transparent());
    }
}

// Bitmaps of 1 and 4 bits a pixel bring the colours of their palette, whole and in its order.
TEST(GIFFrame, ImportsTheColoursOfALowDepthBitmapsPalette)
{
    for (const TPixelFormat format : {pf1bit, pf4bit}) {
        SCOPED_TRACE(format);
        const int count = format == pf1bit ? 2 : 16;
        std::vector<TGIFColor> colours;
        for (int i = 0; i < count; ++i)
            colours.push_back(TGIFColor{static_cast<uint8_t>(255 - i * 9), static_cast<uint8_t>(i * 13),
                                        static_cast<uint8_t>(40 + i)});
        TBitmap bitmap;
        bitmap.SetPixelFormat(format);
        bitmap.SetSize(4, 1);
        bitmap.SetPalette(CreateColorPalette(colours, 0));
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        image->Add(&bitmap);
        EXPECT_EQ(image->Frame(0)->ColorMap()->Colors(), colours);
    }
}

// A true-colour bitmap taken without colour reduction keeps every pixel's colour while its
// colours fit one table, runs of a colour and colours that come back alike; one colour more than
// a table holds is refused.
TEST(GIFFrame, ImportsTrueColourBitmapsUpToAFullTable)
{
    for (const int colours : {256, 257}) {
        SCOPED_TRACE(colours);
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(colours, 2);
        for (int y = 0; y < 2; ++y) {
            auto* row = static_cast<uint8_t*>(bitmap.ScanLine(y));
            for (int x = 0; x < colours; ++x) {
                const int c = y == 0 ? x : x / 3;  // the second row in runs of three
                row[3 * x] = static_cast<uint8_t>(c);          // blue
                row[3 * x + 1] = static_cast<uint8_t>(c >> 8);  // green
                row[3 * x + 2] = static_cast<uint8_t>(255 - c);  // red
            }
        }
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        image->ColorReduction = rmNone;
        if (colours > 256) {
            EXPECT_EQ(GIFErrorOf([&] { image->Add(&bitmap); }), "Color table overflow");
            continue;
        }
        image->Add(&bitmap);
        TGIFSubImage* frame = image->Frame(0);
        ASSERT_EQ(frame->ColorMap()->Count(), 256);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < colours; ++x) {
                const int c = y == 0 ? x : x / 3;
                ASSERT_EQ(frame->ColorMap()->Entry(frame->GetPixel(x, y)),
                          (TGIFColor{static_cast<uint8_t>(255 - c), static_cast<uint8_t>(c >> 8),
                                     static_cast<uint8_t>(c)}))
                    << x << "," << y;
            }
    }
}

// A picture of another kind whose first drawing fails: 2 x 1 pixels of red once it draws.
class TDrawsOnTheSecondTry : public TGraphic {
public:
    bool Empty() const override { return false; }
    int Width() const override { return 2; }
    int Height() const override { return 1; }
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    void LoadFromStream(TStream*) override {}
    void SaveToStream(TStream*) override {}

protected:
    void Draw(TCanvas* canvas, const TRect& rect) override
    {
        if (tries_++ == 0)
            throw EInvalidGraphic("not ready");
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(rect);
    }

private:
    int tries_ = 0;
};

// A picture that a bitmap cannot take in is drawn onto a true-colour bitmap instead.
TEST(GIFFrame, ImportsAPictureThatABitmapCannotTakeByDrawingIt)
{
    TDrawsOnTheSecondTry picture;
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->ColorReduction = rmNone;
    image->Add(&picture);
    ASSERT_EQ(image->FrameCount(), 1);
    EXPECT_EQ(image->Frame(0)->ColorMap()->Colors(), std::vector<TGIFColor>{TGIFColor({255, 0, 0})});
    EXPECT_EQ(Pixels(image->Frame(0)), (std::vector<uint8_t>{0, 0}));
}

// A frame's place inside a rectangle showing the whole logical screen is its bounds scaled to
// the nearest pixel; a frame of no image counts as its own screen.
TEST(GIFFrame, ScalesItsPlaceIntoARectangleToTheNearestPixel)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->SetWidth(3);
    image->SetHeight(3);
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBoundsRect(Rect(1, 2, 1, 2));
    ASSERT_EQ(frame->BoundsRect(), Rect(1, 2, 2, 3));
    EXPECT_EQ(frame->ScaleRect(Rect(0, 0, 10, 10)), Rect(3, 7, 7, 10));
    EXPECT_EQ(frame->ScaleRect(Rect(20, 5, 30, 15)), Rect(23, 12, 27, 15));

    TOwnedPtr<TGIFSubImage> alone(new TGIFSubImage(nullptr));
    alone->SetBoundsRect(Rect(0, 0, 3, 1));
    EXPECT_EQ(alone->ScaleRect(Rect(5, 5, 13, 9)), Rect(5, 5, 13, 9));
}

// A progress handler that cancels the rendering leaves the frame without a bitmap and raises
// nothing; the rendering still reports its end, at 0.
TEST(GIFFrame, ARenderingCancelledByItsProgressHandlerGivesNoBitmap)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 4);
    frame->SetBounds(4, 4);
    std::vector<std::pair<TProgressStage, int>> reports;
    image->OnProgress = [&](TObject*, TProgressStage stage, uint8_t percent, bool, const TRect&,
                            const AnsiString& text) {
        if (text != "Rendering...")
            return;
        reports.emplace_back(stage, percent);
        if (stage == psRunning)
            throw EAbort("cancelled");
    };
    EXPECT_EQ(frame->GetBitmap(), nullptr);
    EXPECT_FALSE(frame->HasBitmap());
    EXPECT_EQ(reports, (std::vector<std::pair<TProgressStage, int>>{{psStarting, 0}, {psRunning, 0}, {psEnding, 0}}));
}

// A frame made of the source, whose left half is red and right half transparent, shows the
// red on the left and its transparent colour on the right: black, added to the table as its last
// entry and named by a new control block.
void ExpectRightHalfTransparent(TGraphic* source)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->ColorReduction = rmNone;
    image->Add(source);
    TGIFSubImage* frame = image->Frame(0);
    ASSERT_EQ(frame->Width(), source->Width());
    ASSERT_TRUE(frame->Transparent());
    ASSERT_NE(frame->GraphicControlExtension(), nullptr);
    TGIFColorMap* table = frame->ColorMap();
    ASSERT_EQ(frame->TransparentIndex(), table->Count() - 1);
    EXPECT_EQ(table->Entry(table->Count() - 1), (TGIFColor{0, 0, 0}));
    const int half = frame->Width() / 2;
    for (int y = 0; y < frame->Height(); ++y) {
        for (int x = 0; x < frame->Width(); ++x) {
            const uint8_t pixel = frame->GetPixel(x, y);
            if (x < half)
                EXPECT_EQ(table->Entry(pixel), (TGIFColor{255, 0, 0})) << x << "," << y;
            else
                EXPECT_EQ(pixel, frame->TransparentIndex()) << x << "," << y;
        }
    }
}

// The transparent parts of a bitmap (its transparent colour), an icon (its mask) and a metafile
// (what it leaves unpainted) become the frame's transparent colour.
TEST(GIFFrame, ImportsTheTransparentPartsOfBitmapsIconsAndMetafiles)
{
    const TColor red = 0x0000FF, blue = 0xFF0000;
    // Left half red, right half blue, as each source draws it; the right half is transparent.
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            bitmap.Canvas()->SetPixels(x, y, x < 2 ? red : blue);
    bitmap.SetTransparentColor(blue);
    bitmap.SetTransparent(true);

    TBitmap colour, mask;
    colour.SetPixelFormat(pf24bit);
    colour.SetSize(16, 16);
    colour.Canvas()->Brush()->SetColor(red);
    colour.Canvas()->FillRect(Rect(0, 0, 8, 16));
    colour.Canvas()->Brush()->SetColor(clBlack);
    colour.Canvas()->FillRect(Rect(8, 0, 16, 16));
    mask.SetMonochrome(true);
    mask.SetSize(16, 16);
    mask.Canvas()->Brush()->SetColor(clBlack);
    mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(Rect(8, 0, 16, 16));
    ICONINFO info{TRUE, 0, 0, mask.Handle(), colour.Handle()};
    TIcon icon;
    icon.SetHandle(CreateIconIndirect(&info));

    TMetafile metafile;
    metafile.SetWidth(10);
    metafile.SetHeight(10);
    {
        TMetafileCanvas canvas(&metafile, nullptr);
        canvas.Brush()->SetColor(red);
        canvas.FillRect(Rect(0, 0, 5, 10));
    }

    for (TGraphic* source : std::initializer_list<TGraphic*>{&bitmap, &icon, &metafile}) {
        SCOPED_TRACE(source->ClassName().c_str());
        ExpectRightHalfTransparent(source);
    }
}

// A frame that grows past a screen it does not fit warns that the screen is too small and that
// the frame exceeds it, and the screen grows to hold it; an empty screen grows silently. A
// frame read with no width takes the screen's size, with the second warning.
TEST(GIFFrame, GrowingPastTheLogicalScreenWarnsUnlessTheScreenIsEmpty)
{
    struct Case {
        int screen;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {100, {"Image width too small for contained frames", "Image exceeds Logical Screen size"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        TWarnedLoad image;
        image.Image->SetWidth(c.screen);
        image.Image->SetHeight(c.screen);
        auto* frame = new TGIFSubImage(image.Image.get());
        image.Image->Add(frame);
        frame->SetBoundsRect(Rect(90, 0, 119, 9));
        EXPECT_EQ(image.Warnings, c.warnings) << c.screen;
        EXPECT_EQ(image.Image->Width(), 120);
    }

    TWarnedLoad image;
    image.Load(OneFrameGIF(20, 0, 0));
    ASSERT_EQ(image.Image->FrameCount(), 1);
    EXPECT_EQ(image.Image->Frame(0)->Width(), 20);
    EXPECT_EQ(image.Image->Frame(0)->Height(), 1);
    EXPECT_EQ(image.Warnings, std::vector<std::string>{"Image exceeds Logical Screen size"});
}

// A frame read outside its screen keeps its place; clearing it empties it without growing the
// screen to where it was.
TEST(GIFFrame, ClearingAFrameOutsideTheScreenLeavesTheScreenAlone)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(100, 500, 2));
    TGIFSubImage* frame = image.Image->Frame(0);
    ASSERT_EQ(frame->Left(), 500);
    ASSERT_EQ(image.Image->Width(), 100);
    ASSERT_TRUE(image.Warnings.empty());
    frame->Clear();
    EXPECT_TRUE(frame->Empty());
    EXPECT_EQ(frame->Left(), 500);
    EXPECT_EQ(image.Image->Width(), 100);
    EXPECT_TRUE(image.Warnings.empty());
}

TEST(GIFFrame, PixelsOutsideTheFrameAreRefused)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(4, 0, 4));
    TGIFSubImage* frame = image.Image->Frame(0);
    EXPECT_EQ(frame->GetPixel(3, 0), 1);
    const std::pair<std::function<void()>, std::string> refusals[] = {
        {[&] { frame->GetPixel(4, 0); }, "Invalid pixel coordinates"},
        {[&] { frame->GetPixel(-1, 0); }, "Invalid pixel coordinates"},
        {[&] { frame->GetPixel(0, 1); }, "Invalid pixel coordinates"},
        {[&] { frame->GetScanline(1); }, "Invalid pixel coordinates"},
        {[&] {
             TGIFSubImage empty(image.Image.get());
             empty.NeedImage();
         },
         "Image is empty"},
    };
    for (const auto& [action, text] : refusals)
        EXPECT_EQ(GIFErrorOf(action), text);
}

// On a metafile (as on a printer) a transparent frame is drawn on white paper: its opaque pixels
// in their colours, its transparent ones white over what was drawn before.
TEST(GIFFrame, ATransparentFrameOnAMetafileShowsWhitePaperUnderItsTransparentPixels)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{0, 0, 255});
    image->GetColorMap()->Add(TGIFColor{0, 255, 0});
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 4);
    frame->SetBounds(4, 1);
    const uint8_t pixels[4] = {0, 1, 1, 0};
    std::copy(pixels, pixels + 4, frame->Data());
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetTransparentColorIndex(1);
    control->SetTransparent(true);

    TMetafile metafile;
    metafile.SetWidth(40);
    metafile.SetHeight(10);
    {
        TMetafileCanvas canvas(&metafile, nullptr);
        canvas.Brush()->SetColor(0x0000FF);
        canvas.FillRect(Rect(0, 0, 40, 10));
        frame->Draw(&canvas, Rect(0, 0, 40, 10), true, false);
    }
    TBitmap played;
    played.SetPixelFormat(pf24bit);
    played.SetSize(40, 10);
    played.Canvas()->Draw(0, 0, &metafile);
    const TColor expected[4] = {0xFF0000, clWhite, clWhite, 0xFF0000};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(played.Canvas()->Pixels(p * 10 + 5, 5), expected[p]) << p;
}

// A transparent frame shrunk through its mask shows at each pixel one pixel of the frame or what
// lay under it, never the black that its transparent pixels take in the masking.
TEST(GIFFrame, ATransparentFrameShrunkShowsNoBlackOfItsTransparentPixels)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->GetColorMap()->Add(TGIFColor{255, 0, 0});
    image->GetColorMap()->Add(TGIFColor{0, 255, 0});
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 8);
    frame->SetBounds(4, 1);
    const uint8_t pixels[8] = {0, 1, 1, 0, 0, 1, 1, 0};
    std::copy(pixels, pixels + 8, frame->Data());
    auto* control = new TGIFGraphicControlExtension(frame);
    frame->Extensions()->Add(control);
    control->SetTransparentColorIndex(1);
    control->SetTransparent(true);

    TOwnedPtr<TBitmap> target(new TBitmap);
    target->SetPixelFormat(pf24bit);
    target->SetSize(4, 1);
    target->Canvas()->Brush()->SetColor(0xFF0000);
    target->Canvas()->FillRect(Rect(0, 0, 4, 1));
    frame->StretchDraw(target->Canvas(), Rect(0, 0, 4, 1), true, false);
    for (int x = 0; x < 4; ++x) {
        const TColor shown = target->Canvas()->Pixels(x, 0);
        EXPECT_TRUE(shown == 0x0000FF || shown == 0xFF0000) << x << ": " << std::hex << shown;
    }
}

// With the clipboard not open the GIF block cannot be placed: the bitmap copy handed out first
// goes with the failure instead of being left to nobody.
TEST(GIFImage, AFailedClipboardPutFreesTheBitmapItHandedOut)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(3, 0, 3));
    UINT format = 0;
    HANDLE data = nullptr;
    HPALETTE palette = nullptr;
    try {
        image.Image->SaveToClipboardFormat(format, data, palette);
        ADD_FAILURE() << "the put succeeded with the clipboard closed";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.Message().c_str()), "Failed to store GIF on clipboard");
    }
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(format, 0u);
}

// Copied, a picture goes to the clipboard as its first frame's bitmap and as its GIF file;
// pasted, the file or a bitmap becomes the picture, and data of another format is refused. An
// empty picture places nothing.
TEST(GIFImage, GoesToTheClipboardAsABitmapAndAsItsFile)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(3, 0, 3));
    TBitmap second;
    second.SetPixelFormat(pf24bit);
    second.SetSize(3, 1);
    image.Image->Add(&second);
    Clipboard()->Assign(image.Image.get());
    EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
    ASSERT_TRUE(Clipboard()->HasFormat(CF_GIF));
    TMemoryStream saved;
    image.Image->SaveToStream(&saved);

    Clipboard()->Open();
    HANDLE block = GetClipboardData(CF_GIF);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    EXPECT_EQ(Bytes(bytes, bytes + GlobalSize(block)),
              Bytes(static_cast<const uint8_t*>(saved.Memory()),
                    static_cast<const uint8_t*>(saved.Memory()) + saved.Size()));
    GlobalUnlock(block);
    TWarnedLoad pasted;
    pasted.Image->LoadFromClipboardFormat(CF_GIF, nullptr, nullptr);
    EXPECT_EQ(pasted.Image->FrameCount(), 2);
    EXPECT_EQ(pasted.Image->Frame(0)->DataSize(), 3);
    TWarnedLoad fromBitmap;
    fromBitmap.Image->LoadFromClipboardFormat(CF_BITMAP, nullptr, nullptr);
    EXPECT_EQ(fromBitmap.Image->FrameCount(), 1);
    EXPECT_EQ(fromBitmap.Image->Width(), 3);
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 4);
    for (UINT format : {static_cast<UINT>(CF_TEXT), static_cast<UINT>(CF_DIB)}) {
        try {
            fromBitmap.Image->LoadFromClipboardFormat(format, text, nullptr);
            ADD_FAILURE() << format << " was taken";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.Message().c_str()), "Unsupported clipboard format");
        }
    }
    GlobalFree(text);
    Clipboard()->Close();

    Clipboard()->Clear();
    TWarnedLoad empty;
    Clipboard()->Assign(empty.Image.get());
    EXPECT_EQ(Clipboard()->FormatCount(), 0);
}

// The picture as another graphic: a bitmap gets the first frame on the logical screen; only
// graphics and frames become frames.
TEST(GIFImage, ABitmapTakesTheFirstFrameAndOnlyGraphicsBecomeFrames)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    for (const TGIFColor& c : {TGIFColor{255, 0, 0}, TGIFColor{0, 0, 255}})
        image->GetColorMap()->Add(c);
    image->SetDrawOptions(static_cast<TGIFDrawOptions>(image->DrawOptions() & ~GIFOption(goDither)));
    for (int left : {0, 2}) {
        auto* frame = new TGIFSubImage(image.get());
        image->Add(frame);
        frame->SetBounds(1, left);
        frame->SetBounds(3, 2);
        frame->SetBounds(4, 1);
        std::fill(frame->Data(), frame->Data() + 2, static_cast<uint8_t>(left == 0 ? 0 : 1));
    }
    TBitmap bitmap;
    image->AssignTo(&bitmap);
    ASSERT_EQ(bitmap.Width(), 4);
    ASSERT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), static_cast<TColor>(0x0000FF));
    EXPECT_NE(bitmap.Canvas()->Pixels(2, 0), static_cast<TColor>(0xFF0000)) << "frame 1 is not drawn";

    TStringList notAGraphic;
    EXPECT_EQ(GIFErrorOf([&] { image->Add(&notAGraphic); }), "Object type not supported for operation");
    EXPECT_EQ(image->FrameCount(), 2);
}

// Without dithering, a picture with no colour table at all has no palette: its frame asks the
// picture, which asks the frame again.
TEST(GIFImage, APictureWithoutAnyColourTableHasNoPalette)
{
    TOwnedPtr<TGIFImage> image(new TGIFImage);
    image->SetDrawOptions(static_cast<TGIFDrawOptions>(image->DrawOptions() & ~GIFOption(goDither)));
    auto* frame = new TGIFSubImage(image.get());
    image->Add(frame);
    frame->SetBounds(3, 1);
    frame->SetBounds(4, 1);
    EXPECT_EQ(GIFErrorOf([&] { image->Palette(); }), "No global or local color table defined");
    EXPECT_EQ(GIFErrorOf([&] { frame->GetPalette(); }), "No global or local color table defined");
    image->GetColorMap()->Add(TGIFColor{1, 2, 3});
    EXPECT_NE(image->Palette(), nullptr);
}

// An extension reads only a block of its own label.
TEST(GIFExtensions, AnExtensionRefusesTheBlockOfAnotherLabel)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(1, 0, 1));
    TGIFCommentExtension comment(image.Image->Frame(0));
    TMemoryStream stream;
    const Bytes control{0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    stream.WriteBuffer(control.data(), static_cast<int>(control.size()));
    stream.SetPosition(0);
    EXPECT_EQ(GIFErrorOf([&] { comment.LoadFromStream(&stream); }),
              "Internal error: Extension Instance does not match Extension Label");
}

// Reducing to a palette is refused unless the clean-up comes with it.
TEST(GIFImage, ReducingColoursToAPaletteWantsTheCleanUp)
{
    TWarnedLoad image;
    image.Load(OneFrameGIF(2, 0, 2));
    const auto optimize = [&](int options, TColorReduction reduction) {
        return GIFErrorOf([&] {
            image.Image->Optimize(static_cast<TGIFOptimizeOptions>(options), reduction, dmNearest, 8);
        });
    };
    EXPECT_EQ(optimize(GIFOptimizeOption(ooReduceColors), rmPalette), "Invalid reduction method");
    EXPECT_EQ(optimize(GIFOptimizeOption(ooReduceColors), rmNetscape), "nothing raised");
    EXPECT_EQ(optimize(GIFOptimizeOption(ooReduceColors) | GIFOptimizeOption(ooCleanup), rmPalette),
              "nothing raised");
}

}  // namespace
