// How the report draws a picture: stretched into its place, through a bitmap no larger than the
// part of the place that lies on the page; shrunk where its place would cover a text; and told
// to the user when it cannot be drawn.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "cl_graphics.h"

// Draws `picture` stretched into `rect` on `canvas`, whose page is `page`. A picture that fails
// to draw (a damaged one, one too large for the system) is left out: the result is why, empty
// when it was drawn.
AnsiString DrawReportPicture(TCanvas* canvas, TPicture* picture, const TRect& rect,
                             const TRect& page);

// A picture's place on a page, in page pixels, and the point of it that stays where it is when
// the picture must be smaller, as fractions of its width and height (0, 1: its bottom left).
// A place of a fixed width (a span of the page, not the picture's size) only grows lower.
struct TPicturePlace {
    double Left, Top, Right, Bottom;
    double AnchorX, AnchorY;
    bool FixedWidth = false;
};

// The farthest a side of a picture's place may lie from the page's origin, in page pixels: far
// beyond any page, and well within the 32-bit coordinates the place is drawn in.
inline constexpr double MaxPlacedPictureSide = 1e9;

// The place itself when it lies on `page` clear of every rectangle of `taken`; otherwise the
// largest copy of it, shrunk toward its anchor in its proportions (or in height alone), that
// does (empty when none).
TRect FitPicture(const TPicturePlace& place, const std::vector<TRect>& taken, const TRect& page);

// Reads the picture file `fileName` into `picture`, as the report's pictures are read. A file
// that cannot be read, or a GIF the codec reads with a warning of damage (image data that ends
// before a frame is full or holds codes beyond its table, a block of a wrong size; the codec
// reads on and leaves missing or wrong pixels), is refused with EInvalidGraphic
// "The picture "<file>" cannot be read:\n<reason>" (the file named as FilePictureName names it),
// the reason the codec's first warning, the picture left as it was. A GIF refused for its size
// is told by the size its header gives, which may be a damaged header's.
void LoadReportPicture(TPicture* picture, const AnsiString& fileName);

// The report's names of its pictures to the user: a picture of the settings by its file (a long
// path shortened in its middle), one of the Pictures tab by its place there (1 to 6).
AnsiString FilePictureName(const AnsiString& fileName);
AnsiString SlotPictureName(int slot);

// A picture the report left out, named as the user knows it, and why; or another part of the
// report that it left out, which "cannot be used" rather than drawn.
struct TPictureFailure {
    AnsiString Picture;
    AnsiString Reason;
    const char* CannotBe = "drawn";
};

// Tells the user of each picture left out of the report, as of one that fails to load. The
// preview and the printing after it mostly fail alike: what one command told already is not
// told again.
class TPictureFailureNotices {
public:
    void StartCommand() { told_.clear(); }
    void Tell(const std::vector<TPictureFailure>& failures);

private:
    std::set<std::string> told_;
};
