#include "ReportPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GIFImage.h"
#include "QuotedText.h"
#include "cl_forms.h"
#include "cl_number.h"
#include "cl_streams.h"
#include "cl_sys.h"
#include "gif_error.h"
#include "gif_file.h"
#include "gif_io.h"

AnsiString DrawReportPicture(TCanvas* canvas, TPicture* picture, const TRect& rect,
                             const TRect& page) {
    TGraphic* graphic = picture->Graphic();
    if (graphic == nullptr || graphic->Empty()) return AnsiString();
    const TRect onPage(std::max(rect.Left, page.Left), std::max(rect.Top, page.Top),
                       std::min(rect.Right, page.Right), std::min(rect.Bottom, page.Bottom));
    if (onPage.Width() <= 0 || onPage.Height() <= 0) return AnsiString();
    try {
        // A new bitmap is black: where a picture is transparent (a GIF's ground), the paper
        // must show through, so the bitmap starts as the page's white.
        TBitmap scaled;
        scaled.SetSize(onPage.Width(), onPage.Height());
        scaled.Canvas()->Brush()->SetColor(clWhite);
        scaled.Canvas()->Brush()->SetStyle(bsSolid);
        scaled.Canvas()->FillRect(TRect(0, 0, onPage.Width(), onPage.Height()));
        scaled.Canvas()->StretchDraw(TRect(rect.Left - onPage.Left, rect.Top - onPage.Top,
                                           rect.Right - onPage.Left, rect.Bottom - onPage.Top),
                                     graphic);
        canvas->StretchDraw(onPage, &scaled);
    } catch (const std::exception& error) {
        return error.what();
    }
    return AnsiString();
}

namespace {

bool Overlap(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A picture with no area draws nothing and so is in nobody's way.
bool Clear(const TRect& rect, const std::vector<TRect>& taken, const TRect& page) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return true;
    if (rect.Left < page.Left || rect.Top < page.Top || rect.Right > page.Right ||
        rect.Bottom > page.Bottom)
        return false;
    return std::none_of(taken.begin(), taken.end(),
                        [&](const TRect& other) { return Overlap(rect, other); });
}

// `share` of the place, about its anchor; false when that lies beyond any page's reach.
bool ShareOf(const TPicturePlace& place, double share, TRect& rect) {
    const double x = place.Left + place.AnchorX * (place.Right - place.Left);
    const double y = place.Top + place.AnchorY * (place.Bottom - place.Top);
    const double across = place.FixedWidth ? 1 : share;
    const double sides[] = {std::trunc(x - across * (x - place.Left)),
                            std::trunc(y - share * (y - place.Top)),
                            std::trunc(x + across * (place.Right - x)),
                            std::trunc(y + share * (place.Bottom - y))};
    for (double side : sides)
        if (!(std::fabs(side) < MaxPlacedPictureSide)) return false;
    rect = TRect(static_cast<int>(sides[0]), static_cast<int>(sides[1]), static_cast<int>(sides[2]),
                 static_cast<int>(sides[3]));
    return true;
}

}  // namespace

// The place grows from its anchor with the share, so a share that is clear stays clear below:
// the largest one is found by halving.
TRect FitPicture(const TPicturePlace& place, const std::vector<TRect>& taken, const TRect& page) {
    TRect rect;
    if (ShareOf(place, 1, rect) && Clear(rect, taken, page)) return rect;
    double clear = 0, blocked = 1;
    for (int step = 0; step < 40; ++step) {
        const double share = (clear + blocked) / 2;
        if (ShareOf(place, share, rect) && Clear(rect, taken, page))
            clear = share;
        else
            blocked = share;
    }
    return ShareOf(place, clear, rect) && Clear(rect, taken, page) ? rect : TRect();
}

namespace {

// The codec's warnings of a picture that is whole: a frame that lies beyond the logical screen
// is drawn as it stands. Every other warning tells of damage (image data that ends before its
// last pixel, codes the decoder's table cannot hold, blocks out of their places), which would
// print as missing or wrong pixels.
bool LeavesThePictureWhole(const AnsiString& warning) {
    return warning == sExceedsScreen || warning == sScreenTooNarrow || warning == sScreenTooLow;
}

// A reason that quotes the file (one the file system gives) quotes it as the name does.
AnsiString CannotReadText(const AnsiString& fileName, const AnsiString& reason) {
    return FilePictureName(fileName) + " cannot be read:\n" +
           StringReplace(reason, fileName, CutInTheMiddle(fileName), rfReplaceAll);
}

bool BeyondTheCodecsSize(int width, int height) {
    return static_cast<int64_t>(width) * height > GIFMaximumFramePixels;
}

AnsiString SizeText(int width, int height) {
    return IntToStr(width) + " x " + IntToStr(height) + " pixels";
}

AnsiString MostPixelsText(const char* what) {
    return AnsiString("; a GIF ") + what + " may have at most " + IntToStr(GIFMaximumFramePixels) +
           " pixels.";
}

// The size the codec gives an image: its descriptor's, or the logical screen's, both sides,
// where the descriptor gives either side as 0.
std::pair<int, int> ImageSize(const TGIFDescriptorBytes& descriptor,
                              const TGIFLogicalScreenBytes& screen) {
    if (descriptor.Width() == 0 || descriptor.Height() == 0) return {screen.Width(), screen.Height()};
    return {descriptor.Width(), descriptor.Height()};
}

// Reads the blocks of a GIF up to its next image and that image's descriptor; false at the
// trailer, at the end of the bytes or at a block the walk does not know.
bool ReadNextDescriptor(TGIFByteStream& stream, TGIFDescriptorBytes& descriptor) {
    uint8_t byte = 0;
    while (TryReadStreamByte(stream, byte) && byte != 0x3B) {
        if (byte == 0x21) {
            ReadStreamByte(stream);
            SkipSubBlocks(stream);
        } else if (StartsImage(byte)) {
            descriptor.Bytes[0] = byte;
            ReadExactly(stream, descriptor.Bytes + 1, 9);
            return true;
        } else if (byte != 0) {
            return false;
        }
    }
    return false;
}

void SkipImage(TGIFByteStream& stream, const TGIFDescriptorBytes& descriptor) {
    if (descriptor.HasLocalTable()) stream.Skip(3 * descriptor.LocalTableSize());
    ReadStreamByte(stream);  // the code size
    SkipSubBlocks(stream);
}

// The codec refuses a logical screen beyond its size before it reads any image.
AnsiString ScreenSizeRefusal(TGIFByteStream& stream, const TGIFLogicalScreenBytes& screen) {
    AnsiString reason =
        "Its header gives the picture a size of " + SizeText(screen.Width(), screen.Height());
    TGIFDescriptorBytes first{};
    if (ReadNextDescriptor(stream, first)) {
        const auto [width, height] = ImageSize(first, screen);
        if (!BeyondTheCodecsSize(width, height))
            reason += ", while its image is " + SizeText(width, height);
    }
    return reason + MostPixelsText("picture");
}

// The image whose header gives a size beyond the codec's, met as the codec meets the images:
// each is measured on its own, then charged to what the images before it took. Empty when the
// images together go beyond the codec's total first: the codec refused them all, not one.
AnsiString ImageSizeRefusal(TGIFByteStream& stream, const TGIFLogicalScreenBytes& screen) {
    TGIFReadBudget together;
    TGIFDescriptorBytes descriptor{};
    for (int image = 1; ReadNextDescriptor(stream, descriptor); ++image) {
        const auto [width, height] = ImageSize(descriptor, screen);
        if (BeyondTheCodecsSize(width, height))
            return "The header of its image " + IntToStr(image) + " gives a size of " +
                   SizeText(width, height) + MostPixelsText("image");
        try {
            together.Charge(width, height);
        } catch (const GIFException&) {
            return AnsiString();
        }
        SkipImage(stream, descriptor);
    }
    return AnsiString();
}

// Why the codec refuses the size of the GIF in `bytes`, told by what its header gives: a
// picture of 300 x 80 pixels whose header gives it a screen of 65535 x 65535 is not "too large",
// its header says so. Empty when no header gives a size beyond the codec's (the images
// together are too many pixels), or when the file cannot be walked.
AnsiString GIFSizeRefusal(const uint8_t* bytes, size_t size) {
    try {
        TGIFMemoryBytes stream(bytes, size);
        ReadGIFSignature(stream);
        TGIFLogicalScreenBytes screen{};
        ReadExactly(stream, screen.Bytes, 7);
        if (screen.HasGlobalTable()) stream.Skip(3 * screen.GlobalTableSize());
        return BeyondTheCodecsSize(screen.Width(), screen.Height())
                   ? ScreenSizeRefusal(stream, screen)
                   : ImageSizeRefusal(stream, screen);
    } catch (const std::exception&) {
        return AnsiString();
    }
}

// The codec's refusal of a picture, or where it refuses the picture's size, what the file's
// header gives.
AnsiString GIFRefusal(const AnsiString& fileName, const AnsiString& codecText) {
    if (codecText != sImageTooLarge) return codecText;
    try {
        TMemoryStream file;
        file.LoadFromFile(fileName);
        const AnsiString reason = GIFSizeRefusal(static_cast<const uint8_t*>(file.Memory()),
                                                 static_cast<size_t>(file.Size()));
        return reason.IsEmpty() ? codecText : reason;
    } catch (const std::exception&) {
        return codecText;
    }
}

}  // namespace

void LoadReportPicture(TPicture* picture, const AnsiString& fileName) {
    AnsiString damage;
    bool gifFile = false;
    try {
        const AnsiString extension = ExtractFileExt(fileName);
        const TMetaClass* format = TPicture::FileFormatClass(extension.SubString(2, extension.Length()));
        gifFile = format != nullptr && format->InheritsFrom(TGIFImage::StaticClass());
        if (!gifFile) {
            picture->LoadFromFile(fileName);
            return;
        }
        TGIFImage gif;
        gif.OnWarning = [&damage](TObject*, TGIFSeverity, const AnsiString& warning) {
            if (damage.IsEmpty() && !LeavesThePictureWhole(warning)) damage = warning;
        };
        gif.LoadFromFile(fileName);
        gif.OnWarning = nullptr;
        if (damage.IsEmpty()) {
            picture->SetGraphic(&gif);
            return;
        }
    } catch (const std::exception& error) {
        const AnsiString reason = gifFile ? GIFRefusal(fileName, error.what()) : error.what();
        throw EInvalidGraphic(CannotReadText(fileName, reason));
    }
    throw EInvalidGraphic(CannotReadText(fileName, damage));
}

// A long path is shortened in its middle: quoted whole, it could make the message wider than
// the screen (or, near the longest text a box holds, show nothing at all), out of sight of the
// reason that follows it.
AnsiString FilePictureName(const AnsiString& fileName) {
    return "The picture \"" + CutInTheMiddle(fileName) + "\"";
}

AnsiString SlotPictureName(int slot) { return "Picture " + IntToStr(slot) + " of the Pictures tab"; }

void TPictureFailureNotices::Tell(const std::vector<TPictureFailure>& failures) {
    for (const TPictureFailure& failure : failures) {
        const AnsiString text = failure.Picture + " cannot be " + failure.CannotBe + ":\n" +
                                failure.Reason + "\nThe report is printed without it.";
        if (!told_.insert(text.str()).second) continue;
        Application->MessageBox(text, "Message", MB_ICONWARNING);
    }
}
