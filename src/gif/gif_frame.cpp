/*
 * Implements one GIF frame: its descriptor bytes, local colour map, extension list and pixel data
 * (one byte per pixel), read from and written to a stream, rendered into a cached TBitmap with a
 * one-bit mask for transparent pixels, and drawn scaled, tiled or masked onto a canvas.
 * LoadFromStream reads the extensions, then a descriptor only when the next byte is the image
 * separator, then the local table and the compressed pixels; SaveToStream writes them back in the
 * same order. BitmapCache, FrameMask, MaskPending and PaletteHandle are derived state: a change to
 * the pixels or the size frees the bitmap and mask, so the next GetBitmap renders again. Other
 * graphics (bitmaps, icons, metafiles, pictures) are converted into frames, and Crop and Merge
 * rewrite the pixels in place. Warning and progress handlers may free the frame; TFrameFreed then
 * carries control past the frame's code to EndIfFreed at the public entry points.
 */
#include "gif_frame.h"

#include <algorithm>
#include <cstring>

#include "cl_sys.h"
#include "gif_colors.h"
#include "gif_decoder.h"
#include "gif_dib.h"
#include "gif_encoder.h"
#include "gif_error.h"
#include "gif_extensions.h"
#include "gif_image.h"
#include "gif_reduce.h"
#include "gif_stream.h"

namespace {

// The first string is the error raised for out-of-range coordinates; the other two are the
// progress texts of rendering and of converting a bitmap.
const char* const sInvalidPixel = "Invalid pixel coordinates";
const char* const sRendering = "Rendering...";
const char* const sConverting = "Converting...";

// A memory device context with one bitmap selected, both released on every path.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC compatible, HBITMAP bitmap = nullptr)
        : dc_(RequireGDIHandle(CreateCompatibleDC(compatible)))
    {
        // Without a bitmap nothing is selected and old_ stays null, so the destructor has nothing
        // to restore.
        if (bitmap)
            old_ = SelectObject(dc_, bitmap);
    }
    ~TMemoryDC()
    {
        // The bitmap is deselected before DeleteDC, so the bitmap outlives the context and can
        // still be used or deleted by its owner.
        if (old_)
            SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // Copying is refused because two copies would each delete the same context.
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

// A GDI bitmap deleted when the guard goes.
class TBitmapHandle {
public:
    // The guard takes ownership of the bitmap at once, so a later throw in the caller still
    // deletes it.
    explicit TBitmapHandle(HBITMAP bitmap) : bitmap_(RequireGDIHandle(bitmap)) {}
    ~TBitmapHandle() { DeleteObject(bitmap_); }
    TBitmapHandle(const TBitmapHandle&) = delete;
    TBitmapHandle& operator=(const TBitmapHandle&) = delete;
    HBITMAP Handle() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

// True when the rectangle, in either orientation, overlaps the box.
bool Overlaps(const TRect& rect, const RECT& box)
{
    // A rectangle with Right below Left (a mirrored drawing rectangle) is flipped first, because
    // IntersectRect treats an inverted rectangle as empty; for example (10,0,0,5) becomes
    // (0,0,10,5).
    const RECT normal{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
                      std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom)};
    RECT common;
    return IntersectRect(&common, &normal, &box) != FALSE;
}

// Stores a little-endian 16-bit field at the given descriptor offset (1 left, 3 top, 5 width, 7
// height); for example 300 is written as 0x2C then 0x01, and values above 65535 keep only their
// low 16 bits.
void SetWord(uint8_t* at, int value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Raised past the frame's own code when a handler of its warning or progress freed the frame
// (with its image, say): nothing of the frame may be touched on the way out. The frame's
// setters, GetBitmap and Assign end quietly on it.
struct TFrameFreed {
};

// Only TFrameFreed is swallowed; every other exception passes through. After swallowing it, the
// caller must return without reading any member.
template <typename Code> void EndIfFreed(Code code)
{
    try {
        code();
    } catch (const TFrameFreed&) {
    }
}

}  // namespace

TGIFSubImage::TGIFSubImage(TGIFImage* image)
    : TGIFItem(image), LocalMap(new TGIFLocalColorMap(this)),
      ExtensionList(new TGIFExtensionList(image))
{
    // The separator byte is set here so the descriptor starts as an image block even before a file
    // is read into it.
    Descriptor.Bytes[0] = 0x2C;
}

TGIFSubImage::~TGIFSubImage()
{
    // The frame leaves its image's list first, so the image no longer reaches a frame that is
    // going away.
    if (OwnerImage)
        OwnerImage->Images()->Remove(this);
    // Clear uses both the extension list and the local map, so it must run before either is freed.
    Clear();
    TObject::Free(ExtensionList);
    ExtensionList = nullptr;
    delete LocalMap;  // its change would tell this frame, going, of its own palette
    LocalMap = nullptr;
    if (PaletteHandle)
        DeleteObject(PaletteHandle);
}

// Empties the frame back to a descriptor of zero size while keeping its position; FreeMask also
// sets MaskPending, so a later render builds a new mask.
void TGIFSubImage::Clear()
{
    ExtensionList->Clear();
    LocalMap->Clear();
    FreeImage();
    // The size goes to 0 directly, not through the bounds: a frame that lies beyond its screen
    // (as a file may place it) would grow the screen to where it lay, with warnings, as it
    // empties or is freed.
    SetWord(Descriptor.Bytes + 7, 0);
    SetWord(Descriptor.Bytes + 5, 0);
    TransparentFlag = false;
    // The extension list it pointed into has just been emptied, so the pointer is reset with it.
    ControlExtension = nullptr;
    FreeBitmap();
    FreeMask();
}

int TGIFSubImage::GetBounds(int index) const
{
    // Indexes 1 to 4 select left, top, width and height in that order; any other index answers 0.
    // For example, index 3 reads Field(2), the bytes at offsets 5 and 6.
    return index >= 1 && index <= 4 ? Descriptor.Field(index - 1) : 0;
}

void TGIFSubImage::SetBounds(int index, int value)
{
    // All four values are taken before one is replaced, so DoSetBounds receives the other three
    // unchanged. An index outside 1 to 4 changes nothing.
    int bounds[4] = {Left(), Top(), Width(), Height()};
    if (index < 1 || index > 4)
        return;
    bounds[index - 1] = value;
    EndIfFreed([&] { DoSetBounds(bounds[0], bounds[1], bounds[2], bounds[3]); });
}

void TGIFSubImage::SetBoundsRect(const TRect& rect)
{
    // The rectangle is inclusive at both ends: Left 10 and Right 19 give a width of 10.
    const int width = rect.Right - rect.Left + 1, height = rect.Bottom - rect.Top + 1;
    EndIfFreed([&] { DoSetBounds(rect.Left, rect.Top, width, height); });
}

void TGIFSubImage::DoSetBounds(int left, int top, int width, int height)
{
    // The resize test is made before the new size is written into the descriptor, since it
    // compares against the old size.
    const bool resized = width != Width() || height != Height();
    SetWord(Descriptor.Bytes + 1, left);
    SetWord(Descriptor.Bytes + 3, top);
    SetWord(Descriptor.Bytes + 5, width);
    SetWord(Descriptor.Bytes + 7, height);
    // A new size drops the rendered bitmap and mask and allocates fresh zeroed pixels; the old
    // pixels are not carried over.
    if (resized) {
        FreeBitmap();
        FreeMask();
        NewImage();
    }
    if (!OwnerImage)
        return;
    // Read as the logical screen's size, stored in the header itself: the image's SetWidth and
    // SetHeight would tell a change of the image beside the one the Add of the frame tells.
    TGIFHeader* header = OwnerImage->Header();
    bool warned = false;
    // The screen only ever grows here. A screen of width 0 takes the frame's extent silently; a
    // set width that is too small is warned of. For example, screen width 100 with left 90 and
    // width 20 becomes 110 and gives both the narrow and the exceeds warning.
    if (header->Width() < left + width) {
        if (header->Width() > 0) {
            // Each warning comes before the header change it reports; if the handler frees the
            // frame, TFrameFreed leaves at once and the header is not touched.
            Tell(sScreenTooNarrow);
            warned = true;
        }
        header->SetWidth(left + width);
    }
    if (header->Height() < top + height) {
        if (header->Height() > 0) {
            Tell(sScreenTooLow);
            warned = true;
        }
        header->SetHeight(top + height);
    }
    if (warned)
        Tell(sExceedsScreen);
}

void TGIFSubImage::Tell(const char* warning)
{
    // Survives answering false means the handler freed this frame, and TFrameFreed then carries
    // the exit past any code that would still touch it.
    if (!Survives([&] { Warning(gsWarning, warning); }))
        throw TFrameFreed();
}

void TGIFSubImage::Report(TProgressStage stage, int percent, bool redraw, const char* text)
{
    // The owner is copied to a local first, because the handler may free the frame. A frame
    // without an owner reports nothing.
    TGIFImage* image = OwnerImage;
    if (image && !Survives([&] { image->ReportProgress(this, stage, percent, redraw, text); }))
        throw TFrameFreed();
}

bool TGIFSubImage::Empty() const
{
    // A frame counts as empty with no pixel buffer or with either dimension 0.
    return PixelData.empty() || Width() == 0 || Height() == 0;
}

void TGIFSubImage::SetInterlaced(bool interlaced)
{
    // Only bit 0x40 of the packed byte changes; the other bits are kept as they are.
    Descriptor.Bytes[9] = static_cast<uint8_t>((Descriptor.Bytes[9] & ~0x40) | (interlaced ? 0x40 : 0));
}

TGIFColorMap* TGIFSubImage::ActiveColorMap() const
{
    // Falls back from the local map to the owner's global map when the global one has entries;
    // otherwise the empty local map is answered, so the result is never null.
    if (LocalMap->Count() > 0)
        return LocalMap;
    if (OwnerImage && OwnerImage->GetColorMap()->Count() > 0)
        return OwnerImage->GetColorMap();
    return LocalMap;
}

uint8_t TGIFSubImage::TransparentIndex() const
{
    // Answers 0 without a control extension and does not look at TransparentFlag, so callers check
    // the flag themselves.
    return ControlExtension ? static_cast<uint8_t>(ControlExtension->TransparentColorIndex()) : 0;
}

TGIFVersion TGIFSubImage::GetVersion()
{
    // A use-sorted local table or any extension needs the 89a version; only a bare frame is
    // written as 87a.
    if (LocalMap->SortedByUse)
        return gv89a;
    return ExtensionList->GetCount() > 0 ? gv89a : gv87a;
}

void TGIFSubImage::NewImage()
{
    // The buffer is cleared first so AllocateFramePixels fills all of it with 0 for the current
    // size, refusing sizes beyond the maximum.
    PixelData.clear();
    AllocateFramePixels(PixelData, Width(), Height(), 0);
}

void TGIFSubImage::FreeImage()
{
    // Swapping with an empty vector gives the memory back, which clear alone would keep reserved.
    std::vector<uint8_t>().swap(PixelData);
}

void TGIFSubImage::NeedImage()
{
    if (PixelData.empty())
        NewImage();
    // A frame of zero width or height stays without pixels after NewImage and is refused here.
    if (PixelData.empty())
        RaiseGIFError("Image is empty");
}

uint8_t* TGIFSubImage::GetScanline(int row)
{
    // The row is checked before NeedImage, so a bad row raises without allocating. The row starts
    // at row times width; in a frame 10 wide, row 3 starts at byte 30.
    if (row < 0 || row >= Height())
        RaiseGIFError(sInvalidPixel);
    NeedImage();
    return PixelData.data() + static_cast<size_t>(row) * Width();
}

uint8_t TGIFSubImage::GetPixel(int x, int y)
{
    // Only x is checked here; y is checked by GetScanline.
    if (x < 0 || x >= Width())
        RaiseGIFError(sInvalidPixel);
    return GetScanline(y)[x];
}

void TGIFSubImage::LoadFromStream(TStream* stream)
{
    // The frame is emptied first so that a frame that stops early holds only what this call read.
    Clear();
    ExtensionList->LoadFromStream(stream, this);
    TGIFStreamAdapter adapter(stream);
    uint8_t next = 0;
    // At the end of the stream the frame keeps only its extensions and has no image.
    if (!TryReadStreamByte(adapter, next))
        return;
    // The peeked byte is put back, so the descriptor read below starts at its separator and a byte
    // that is not one is left for the caller to read.
    adapter.Skip(-1);
    if (!StartsImage(next))
        return;
    ReadExactly(adapter, Descriptor.Bytes, 10);
    // A zero width or height takes the logical screen's size for both dimensions; for example
    // width 0 with screen 200x100 gives 200x100. Without an owner the size stays 0, and the
    // warning is given in both cases.
    if (Width() == 0 || Height() == 0) {
        if (OwnerImage) {
            SetWord(Descriptor.Bytes + 5, OwnerImage->Width());
            SetWord(Descriptor.Bytes + 7, OwnerImage->Height());
        }
        Warning(gsWarning, sExceedsScreen);
    }
    if (Descriptor.HasLocalTable())
        LocalMap->LoadFromStream(stream, Descriptor.LocalTableSize());
    Decompress(stream);
    if (GIFImageRenderOnLoad)
        GetBitmap();
}

void TGIFSubImage::Decompress(TStream* stream)
{
    // The frame alone is checked against the per-frame maximum, then charged to its image's
    // budget, before any memory is allocated.
    CheckImageSize(Width(), Height());
    if (OwnerImage)
        OwnerImage->ChargeDecodedPixels(Width(), Height());
    // With transparency, pixels that the data never reaches keep the transparent index; otherwise
    // they stay 0. The transparency used is the one set by the extensions read before the
    // descriptor.
    AllocateFramePixels(PixelData, Width(), Height(), TransparentFlag ? TransparentIndex() : 0);
    TGIFStreamAdapter adapter(stream);
    // Warnings from the decoder reach this frame's own Warning. A false answer means the data
    // stopped short and goes to RefuseCutImageData.
    if (!DecompressImageData(adapter, TGIFPixelTarget{PixelData.data(), Width(), Height(), Interlaced()},
                             [this](TGIFSeverity severity, const AnsiString& message) {
                                 Warning(severity, message);
                             }))
        RefuseCutImageData();
}

void TGIFSubImage::Prepare()
{
    // Keeps the interlace bit and bits 0x10 and 0x08; with a local map it sets 0x80, adds 0x20
    // when the map is sorted by use, and puts ColorResolution in the low three bits. For example,
    // an interlaced, sorted map of resolution 7 gives 0xE7; without a local map the flags and low
    // bits are cleared.
    uint8_t packed = Descriptor.Bytes[9] & (0x40 | 0x10 | 0x08);
    if (LocalMap->Count() > 0) {
        packed |= 0x80;
        if (LocalMap->SortedByUse)
            packed |= 0x20;
        packed |= static_cast<uint8_t>(ColorResolution() & 7);
    }
    Descriptor.Bytes[9] = packed;
}

void TGIFSubImage::SaveToStream(TStream* stream)
{
    // Extensions are written even for an empty frame; only the descriptor, table and data depend
    // on there being an image.
    ExtensionList->SaveToStream(stream);
    if (Empty())
        return;
    Prepare();
    // The separator is set again before writing, so the block always starts with 0x2C whatever the
    // descriptor held.
    Descriptor.Bytes[0] = 0x2C;
    stream->WriteBuffer(Descriptor.Bytes, 10);
    LocalMap->SaveToStream(stream);
    Compress(stream);
}

void TGIFSubImage::Compress(TStream* stream)
{
    int colours, bits;
    // With a local map its own count and depth are used; otherwise the owner's depth gives 2^bits
    // colours (for example 5 bits give 32), and a frame without an owner uses 8 bits and LZW.
    if (LocalMap->Count() > 0) {
        colours = LocalMap->Count();
        bits = LocalMap->GetBitsPerPixel();
    } else {
        bits = OwnerImage ? OwnerImage->GetBitsPerPixel() : 8;
        colours = 1 << bits;
    }
    TGIFStreamAdapter adapter(stream);
    std::unique_ptr<TGIFEncoder> encoder =
        CreateGIFEncoder(OwnerImage ? OwnerImage->Compression : gcLZW);
    if (OwnerImage)
        encoder->WarningHandler = [this](TGIFSeverity severity, const AnsiString& message) {
            Warning(severity, message);
        };
    TOwnedPtr<TGIFWriter> writer(new TGIFWriter(stream));
    encoder->EncodeFrame(adapter, *writer, bits, Width(), Height(), Interlaced(), Data(), colours);
}

TBitmap* TGIFSubImage::GetBitmap()
{
    // An empty frame answers whatever BitmapCache holds, possibly null, without rendering.
    if (BitmapCache || Empty())
        return BitmapCache;
    TBitmap* rendered = nullptr;
    // A frame freed during rendering ends quietly here and answers null.
    EndIfFreed([&] { rendered = Render(); });
    return rendered;
}

TBitmap* TGIFSubImage::Render()
{
    // The owner is copied to a local because the frame may be freed by the handlers called below.
    TGIFImage* image = OwnerImage;
    Report(psStarting, 0, false, sRendering);
    bool succeeded = false;
    try {
        // An abort leaves BitmapCache unassigned (still null, as GetBitmap renders only without
        // one), and the ending report then reads 0.
        BitmapCache = image && image->GetDoDither() ? RenderDithered() : RenderPlain();
        succeeded = true;
    } catch (const EAbort&) {
        // A cancelled rendering ends as a failed one does, at 0, though the abort goes no further.
    } catch (const TFrameFreed&) {
        // These two are rethrown without a report, since neither the frame nor its image may be
        // touched any more.
        throw;
    } catch (const TGIFImageGone&) {
        throw;
    } catch (...) {
        if (image)
            image->ReportProgress(this, psEnding, 0, image->IsPaletteModified(), sRendering);
        throw;
    }
    if (!image)
        return BitmapCache;
    Report(psEnding, succeeded ? 100 : 0, image->IsPaletteModified(), sRendering);
    // The result is copied to a local before ImageChanged, so it can be answered without reading
    // the member; if the handler freed the frame, null is answered instead.
    TBitmap* rendered = BitmapCache;
    if (image->IsPaletteModified() && !Survives([&] { image->ImageChanged(this); }))
        return nullptr;
    return rendered;
}

void TGIFSubImage::BuildMask(const std::vector<uint8_t>& bits)
{
    // The marks gathered during the render become a one-bit GDI bitmap of the frame's size.
    FrameMask = RequireGDIHandle(CreateBitmap(Width(), Height(), 1, 1, bits.data()));
}

TBitmap* TGIFSubImage::NewRenderBitmap() const
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    // Frames above 500000 pixels (1000x600 is 600000) start as a one-bit bitmap; smaller ones keep
    // the bitmap's default format.
    if (static_cast<int64_t>(Width()) * Height() > 500000)
        bitmap->SetPixelFormat(pf1bit);
    return bitmap.release();
}

TGIFSubImage::TRenderMask TGIFSubImage::StartRenderMask()
{
    // MaskPending is cleared at once, so a render that finds no transparent pixel does not try
    // again until FreeMask sets it. HasMask relies on this to end.
    const bool wanted = MaskPending && TransparentFlag && !FrameMask;
    MaskPending = false;
    return TRenderMask(wanted, Width(), Height());
}

void TGIFSubImage::FinishRenderMask(const TRenderMask& mask)
{
    // With no pixel marked, no GDI mask is made and FrameMask stays null, so drawing goes
    // unmasked.
    if (mask.AnyMarked)
        BuildMask(mask.Bits);
}

void TGIFSubImage::ReportRenderRow(int y)
{
    // Progress is reported every 32 rows; for example row 64 of 256 reports 25. Height is not 0
    // here, since only non-empty frames render.
    if (y % 32 == 0)
        Report(psRunning, y * 100 / Height(), false, sRendering);
}

TBitmap* TGIFSubImage::RenderPlain()
{
    TOwnedPtr<TBitmap> bitmap(NewRenderBitmap());
    const int width = Width(), height = Height();
    TRenderMask mask = StartRenderMask();
    // Read even without transparency; it only matters when mask.Wanted, which needs
    // TransparentFlag.
    const uint8_t transparent = TransparentIndex();
    {
        TDIBWriter writer(bitmap.get(), pf8bit, width, height, GetPalette());
        for (int y = 0; y < height; ++y) {
            ReportRenderRow(y);
            const uint8_t* row = PixelData.data() + static_cast<size_t>(y) * width;
            // The pixel indexes are copied unchanged into an 8-bit DIB row that uses the frame's
            // palette.
            std::memcpy(writer.RowPointer(y), row, width);
            if (!mask.Wanted)
                continue;
            for (int x = 0; x < width; ++x) {
                if (row[x] == transparent)
                    mask.Mark(x, y);
            }
        }
        writer.StoreIntoBitmap();
    }
    FinishRenderMask(mask);
    return bitmap.release();
}

TBitmap* TGIFSubImage::RenderDithered()
{
    TOwnedPtr<TBitmap> bitmap(NewRenderBitmap());
    const int width = Width(), height = Height();
    TRenderMask mask = StartRenderMask();
    const uint8_t transparent = TransparentIndex();
    const std::vector<TGIFColor> table = ActiveColorMap()->FullTable();
    const TGIFColor t = table[transparent];
    // The fill index comes from the transparent colour's channels: for (255,255,255), 36*255/51 =
    // 180, 6*255/51 = 30, 255/51 = 5, plus 1 gives 216.
    const uint8_t fill = static_cast<uint8_t>(MulDiv(36, t.Red, 51) + MulDiv(6, t.Green, 51) + t.Blue / 51 + 1);
    HPALETTE palette = GetPalette();
    TNetscapeColorLookup lookup(palette);
    TFloydSteinbergDitherer ditherer(width, &lookup);
    {
        TDIBWriter writer(bitmap.get(), pf8bit, width, height, palette);
        uint8_t r, g, b;
        // Transparent pixels are stepped over also when the mask exists already (a rendering
        // after a new palette), and keep the fill index: every rendering gives the same bitmap.
        const bool stepOver = TransparentFlag;
        for (int y = 0; y < height; ++y) {
            ReportRenderRow(y);
            const uint8_t* row = PixelData.data() + static_cast<size_t>(y) * width;
            auto* target = static_cast<uint8_t*>(writer.RowPointer(y));
            // Each row is first filled with the fill index, so transparent pixels that are stepped
            // over keep it.
            if (stepOver)
                std::memset(target, fill, width);
            // The ditherer chooses the order of columns; the row ends when WalkColumn leaves 0 to
            // width-1, and AdvanceRow prepares the next row.
            while (ditherer.WalkColumn >= 0 && ditherer.WalkColumn < width) {
                const int x = ditherer.WalkColumn;
                if (stepOver && row[x] == transparent) {
                    if (mask.Wanted)
                        mask.Mark(x, y);
                    // A transparent pixel is passed with SkipPixel instead of DitherPixel, so its
                    // colour takes no part in the dithering.
                    ditherer.SkipPixel();
                    continue;
                }
                const TGIFColor& c = table[row[x]];
                target[x] = ditherer.DitherPixel(c.Red, c.Green, c.Blue, r, g, b);
            }
            ditherer.AdvanceRow();
        }
        writer.StoreIntoBitmap();
    }
    FinishRenderMask(mask);
    return bitmap.release();
}

void TGIFSubImage::SetBitmap(TBitmap* bitmap)
{
    // A null bitmap only drops the cache; otherwise Assign replaces the whole frame from the
    // bitmap.
    FreeBitmap();
    if (bitmap)
        Assign(bitmap);
}

void TGIFSubImage::SetHasBitmap(bool has)
{
    if (has)
        GetBitmap();
    else
        FreeBitmap();
}

// The new bitmap is empty and takes the place of any cached rendering.
void TGIFSubImage::NewBitmap()
{
    FreeBitmap();
    BitmapCache = new TBitmap;
}

void TGIFSubImage::FreeBitmap()
{
    FreeAndNil(BitmapCache);
}

bool TGIFSubImage::HasMask()
{
    // GetBitmap renders only without a cache, so the cache is dropped first to force a render,
    // which builds the mask while MaskPending is set.
    if (MaskPending && TransparentFlag) {
        FreeBitmap();
        GetBitmap();
    }
    return FrameMask != nullptr;
}

void TGIFSubImage::FreeMask()
{
    if (FrameMask)
        DeleteObject(FrameMask);
    FrameMask = nullptr;
    // Setting MaskPending makes the next render build the mask again.
    MaskPending = true;
}

// The palette is looked for in this order: the cached bitmap's, the frame's own, the web palette
// when dithering, the local map's export, and finally the owner's or null. The web and exported
// palettes are stored in PaletteHandle, so the destructor and SetPalette delete them; the owner's
// palette is not the frame's.
HPALETTE TGIFSubImage::GetPalette()
{
    if (BitmapCache && BitmapCache->Palette())
        return BitmapCache->Palette();
    if (PaletteHandle)
        return PaletteHandle;
    if (OwnerImage && OwnerImage->GetDoDither()) {
        PaletteHandle = WebPalette();
        return PaletteHandle;
    }
    if (LocalMap->Count() > 0) {
        PaletteHandle = LocalMap->ExportPalette();
        return PaletteHandle;
    }
    return OwnerImage ? OwnerImage->Palette() : nullptr;
}

void TGIFSubImage::SetPalette(HPALETTE palette)
{
    // Setting the palette already held does nothing, which keeps it from being deleted while still
    // in use.
    if (palette == PaletteHandle)
        return;
    // The frame takes ownership of the new palette; the one it held before is deleted.
    if (PaletteHandle)
        DeleteObject(PaletteHandle);
    PaletteHandle = palette;
    // A cached bitmap with another palette is dropped, and the owner is told of a changed palette
    // and a changed image.
    if (BitmapCache && BitmapCache->Palette() != palette) {
        FreeBitmap();
        if (OwnerImage) {
            OwnerImage->SetPaletteModified(true);
            OwnerImage->ImageChanged(this);
        }
    }
}

// A logical screen of no size (a frame of no image, or a file that states none) would leave
// nothing to scale by: the frame then counts as its own screen.
TRect TGIFSubImage::ScaleRect(const TRect& rect) const
{
    const int screenWidth = OwnerImage && OwnerImage->Width() > 0 ? OwnerImage->Width() : std::max(1, Width());
    const int screenHeight = OwnerImage && OwnerImage->Height() > 0 ? OwnerImage->Height() : std::max(1, Height());
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    // Maps the frame's bounds in screen coordinates in proportion into rect: with a screen 200
    // wide, a frame at left 50 of width 100 and a rect 400 wide from 0, the result spans 100 to
    // 300.
    return Rect(rect.Left + MulDiv(Left(), w, screenWidth), rect.Top + MulDiv(Top(), h, screenHeight),
                 rect.Left + MulDiv(Left() + Width(), w, screenWidth),
                 rect.Top + MulDiv(Top() + Height(), h, screenHeight));
}

void TGIFSubImage::Draw(TCanvas* canvas, const TRect& rect, bool transparent, bool tile)
{
    // When tiling, the rect passes unscaled, and ForEachTile places each copy at the frame's
    // offset.
    StretchDraw(canvas, tile ? rect : ScaleRect(rect), transparent, tile);
}

// As in ScaleRect, a screen of no size counts as the frame's own: a step of 0 would never end.
void TGIFSubImage::ForEachTile(const TRect& rect, const std::function<void(const TRect&)>& draw)
{
    const int stepX = OwnerImage && OwnerImage->Width() > 0 ? OwnerImage->Width() : std::max(1, Width());
    const int stepY = OwnerImage && OwnerImage->Height() > 0 ? OwnerImage->Height() : std::max(1, Height());
    // Tiles start at the rect's origin plus the frame's offset and step by the screen's size until
    // their start passes the right or bottom edge; for example rect width 250, screen width 100
    // and left 10 give tiles at x 10, 110 and 210.
    for (int y = rect.Top + Top(); y < rect.Bottom; y += stepY)
        for (int x = rect.Left + Left(); x < rect.Right; x += stepX)
            draw(Rect(x, y, x + Width(), y + Height()));
}

namespace {

// Drawing straight through the canvas's device context bypasses its change notice; this sends
// it as the canvas's own drawing does, so that a bitmap's owner learns of the new picture.
void TellCanvasChanged(TCanvas* canvas)
{
    struct TChangeNotice : TCanvas {
        // A pointer to the inherited protected Changed, taken inside the derived struct, has the
        // type of a member of TCanvas, so it can be called on any canvas.
        static void Send(TCanvas* target) { (target->*&TChangeNotice::Changed)(); }
    };
    TChangeNotice::Send(canvas);
}

}  // namespace

// The frame drawn through its mask: transparent pixels keep the destination.
void TGIFSubImage::DrawMasked(TCanvas* canvas, const TRect& dest)
{
    TBitmap* bitmap = GetBitmap();
    // Without a rendered bitmap or a mask nothing is drawn at all.
    if (!bitmap || !FrameMask)
        return;
    const int width = Width(), height = Height();
    if (canvas->IsRecordingOrPrinting()) {
        // The masked blits below take the frame from a memory context of the screen, and the
        // system blits nothing from one device to another: on a printer, or in a metafile that
        // may go to one (a report's PDF pages are made for the printer), the frame would be
        // missing. There it goes as DIB bits, as the canvas sends any bitmap, once composed
        // through its mask on white paper.
        TOwnedPtr<TBitmap> paper(new TBitmap);
        paper->SetPixelFormat(pf24bit);
        paper->SetSize(width, height);
        paper->Canvas()->Brush()->SetColor(clWhite);
        paper->Canvas()->FillRect(Rect(0, 0, width, height));
        // The recursive call draws onto a bitmap canvas, which neither records nor prints, so it
        // takes the blit path and the recursion ends after one step.
        DrawMasked(paper->Canvas(), Rect(0, 0, width, height));
        canvas->StretchDraw(dest, paper.get());
        return;
    }
    HDC target = canvas->Handle();
    HDC source = bitmap->Canvas()->Handle();
    const int w = dest.Right - dest.Left, h = dest.Bottom - dest.Top;
    // At the frame's own size the system masks in one call: the source where the mask bit is
    // 0, the destination kept where it is 1. A device that refuses the call gets the frame
    // through the general way below rather than not at all.
    const bool masked = IsWindowsNT() && w == width && h == height &&
                        MaskBlt(target, dest.Left, dest.Top, w, h, source, 0, 0, FrameMask, 0, 0,
                                MAKEROP4(0x00AA0029, SRCCOPY));
    if (!masked)
        StretchMasked(target, dest, source, bitmap->Palette());
}

// The masked drawing at any size: the mask clears the opaque area, then the frame with its
// transparent pixels made black is painted into it.
void TGIFSubImage::StretchMasked(HDC target, const TRect& dest, HDC source, HPALETTE sourcePalette)
{
    const int width = Width(), height = Height();
    // Mask bit 1 marks a transparent pixel. The inverted mask (NOTSRCCOPY) is copied into a colour
    // bitmap under black text and white background, so opaque pixels become white and transparent
    // ones black; ANDing the frame into it keeps the frame's colours and blackens transparent
    // pixels.
    TMemoryDC maskDC(target, FrameMask);
    TBitmapHandle inverted(CreateBitmap(width, height, 1, 1, nullptr));
    TMemoryDC invertedDC(target, inverted.Handle());
    BitBlt(invertedDC.Handle(), 0, 0, width, height, maskDC.Handle(), 0, 0, NOTSRCCOPY);
    TBitmapHandle prepared(CreateCompatibleBitmap(target, width, height));
    TMemoryDC preparedDC(target, prepared.Handle());
    HPALETTE palette = sourcePalette ? sourcePalette : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // The frame's palette, or the stock default one, is selected so that the colour bitmap matches
    // the source's colours, and it is put back before the context goes.
    HPALETTE oldPalette = SelectPalette(preparedDC.Handle(), palette, FALSE);
    RealizePalette(preparedDC.Handle());
    SetTextColor(preparedDC.Handle(), RGB(0, 0, 0));
    SetBkColor(preparedDC.Handle(), RGB(255, 255, 255));
    BitBlt(preparedDC.Handle(), 0, 0, width, height, invertedDC.Handle(), 0, 0, SRCCOPY);
    BitBlt(preparedDC.Handle(), 0, 0, width, height, source, 0, 0, SRCAND);
    SelectPalette(preparedDC.Handle(), oldPalette, FALSE);
    // Blitting the one-bit mask onto the target maps 0 bits to the text colour and 1 bits to the
    // background, so these colours must be black and white; the caller's colours and stretch mode
    // are restored afterwards.
    const COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    // Shrunk in a context's default mode, the pixels a stretch drops are ANDed into those it
    // keeps: the opaque area would grow over transparent pixels, painted in the black they were
    // given. Each pixel drawn is one of the frame's instead, as the canvas draws a bitmap.
    const int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    const int w = dest.Right - dest.Left, h = dest.Bottom - dest.Top;
    // ANDing the mask keeps the destination under transparent pixels and blackens the opaque area;
    // ORing the prepared bitmap then paints the frame's colours into that area.
    StretchBlt(target, dest.Left, dest.Top, w, h, maskDC.Handle(), 0, 0, width, height, SRCAND);
    StretchBlt(target, dest.Left, dest.Top, w, h, preparedDC.Handle(), 0, 0, width, height, SRCPAINT);
    SetStretchBltMode(target, oldMode);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBack);
}

bool TGIFSubImage::CanShowOn(TCanvas* canvas, const TRect& rect, bool tile)
{
    RECT clip;
    // While recording or printing, or when the clip box cannot be read, the frame is always drawn.
    if (canvas->IsRecordingOrPrinting() || GetClipBox(canvas->Handle(), &clip) == ERROR)
        return true;
    bool shows = false;
    if (tile)
        ForEachTile(rect, [&](const TRect& r) { shows = shows || Overlaps(r, clip); });
    else
        shows = Overlaps(rect, clip);
    return shows;
}

void TGIFSubImage::StretchDraw(TCanvas* canvas, const TRect& rect, bool transparent, bool tile)
{
    if (!CanShowOn(canvas, rect, tile))
        return;
    TBitmap* bitmap = GetBitmap();
    if (!bitmap)
        return;
    // HasMask may free and re-render the cached bitmap, so the bitmap taken above may no longer
    // exist; the unmasked path takes it again below.
    if (transparent && TransparentFlag && HasMask()) {
        if (tile)
            ForEachTile(rect, [&](const TRect& r) { DrawMasked(canvas, r); });
        else
            DrawMasked(canvas, rect);
        // The masked drawing goes straight to the device context, so the canvas is told of the
        // change here; canvas->StretchDraw tells it on its own.
        TellCanvasChanged(canvas);
        return;
    }
    bitmap = GetBitmap();
    if (tile)
        ForEachTile(rect, [&](const TRect& r) { canvas->StretchDraw(r, bitmap); });
    else
        canvas->StretchDraw(rect, bitmap);
}

void TGIFSubImage::AssignTo(TPersistent* dest)
{
    // A bitmap destination receives the rendered frame, which may be null for an empty frame.
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest))
        bitmap->Assign(GetBitmap());
    else
        TGIFItem::AssignTo(dest);
}

void TGIFSubImage::Assign(TPersistent* source)
{
    // A frame freed by a handler during the assignment ends the call quietly.
    EndIfFreed([&] { AssignFrom(source); });
}

void TGIFSubImage::AssignFrom(TPersistent* source)
{
    // Assigning the frame to itself does nothing, since the Clear in each branch would otherwise
    // erase the source.
    if (source == this)
        return;
    if (!source) {
        Clear();
    } else if (auto* frame = dynamic_cast<TGIFSubImage*>(source)) {
        AssignFrame(frame);
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        // TBitmap, TIcon and TMetafile are all TGraphic, so each is tested before the general
        // graphic branch; a TPicture is unwrapped to its graphic and dispatched again.
        AssignBitmap(bitmap);
    } else if (auto* icon = dynamic_cast<TIcon*>(source)) {
        Clear();
        if (icon->Empty())
            return;
        AssignDrawn(icon, icon->Width(), icon->Height());
        ICONINFO info{};
        // GetIconInfo creates copies of the icon's mask and colour bitmaps that the caller must
        // delete; they are deleted on both the normal and the throwing path.
        if (GetIconInfo(icon->Handle(), &info)) {
            try {
                AddMask(info.hbmMask);
            } catch (...) {
                DeleteObject(info.hbmMask);
                DeleteObject(info.hbmColor);
                throw;
            }
            DeleteObject(info.hbmMask);
            DeleteObject(info.hbmColor);
        }
    } else if (auto* metafile = dynamic_cast<TMetafile*>(source)) {
        Clear();
        if (metafile->Empty())
            return;
        const int width = metafile->Width(), height = metafile->Height();
        AssignDrawn(metafile, width, height);
        // The metafile is drawn onto white and onto black. Pixels it paints come out the same on
        // both, so XOR gives black there, while background left uncovered gives white XOR black;
        // AddMask makes those non-black pixels transparent.
        TOwnedPtr<TBitmap> white(new TBitmap), black(new TBitmap);
        for (TBitmap* b : {white.get(), black.get()}) {
            b->SetPixelFormat(pf24bit);
            b->SetSize(width, height);
            b->Canvas()->Brush()->SetColor(b == white.get() ? clWhite : clBlack);
            b->Canvas()->FillRect(Rect(0, 0, width, height));
            b->Canvas()->StretchDraw(Rect(0, 0, width, height), metafile);
        }
        white->Canvas()->SetCopyMode(SRCINVERT);
        white->Canvas()->Draw(0, 0, black.get());
        AddMask(white->Handle());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        Clear();
        if (graphic->Empty())
            return;
        TOwnedPtr<TBitmap> bitmap(new TBitmap);
        // A graphic that the bitmap refuses to take is instead drawn onto a 24-bit bitmap of its
        // own size.
        try {
            bitmap->Assign(graphic);
        } catch (const Exception&) {
            bitmap->SetPixelFormat(pf24bit);
            bitmap->SetSize(graphic->Width(), graphic->Height());
            bitmap->Canvas()->StretchDraw(Rect(0, 0, graphic->Width(), graphic->Height()), graphic);
        }
        AssignBitmap(bitmap.get());
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        AssignFrom(picture->Graphic());
    } else {
        TGIFItem::Assign(source);
    }
}

void TGIFSubImage::AssignDrawn(TGraphic* graphic, int width, int height)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    try {
        // Drawing comes first; the graphic's own conversion into a bitmap is the fallback.
        bitmap->Canvas()->StretchDraw(Rect(0, 0, width, height), graphic);
    } catch (const Exception&) {
        bitmap->Assign(graphic);
    }
    AssignBitmap(bitmap.get());
}

void TGIFSubImage::AssignFrame(TGIFSubImage* source)
{
    Clear();
    // The descriptor, transparency, pixels and local map are copied only from a non-empty source,
    // so an empty source leaves this frame cleared.
    if (!source->Empty()) {
        Descriptor = source->Descriptor;
        TransparentFlag = source->TransparentFlag;
        PixelData = source->PixelData;
        LocalMap->Assign(source->LocalMap);
    }
    if (source->ExtensionList->GetCount() > 0) {
        // The extensions are copied by writing them to a memory stream and reading them back, so
        // this frame gets its own extension objects bound to itself.
        TMemoryStream stream;
        source->ExtensionList->SaveToStream(&stream);
        stream.SetPosition(0);
        ExtensionList->LoadFromStream(&stream, this);
    }
    // Only the cached bitmap is copied; the mask is built again at the next render, since Clear
    // set MaskPending.
    if (source->BitmapCache) {
        BitmapCache = new TBitmap;
        BitmapCache->Assign(source->BitmapCache);
    }
}

void TGIFSubImage::AssignBitmap(TBitmap* bitmap)
{
    Clear();
    if (bitmap->Empty())
        return;
    // Clear zeroes only the size, so the frame keeps its position; width and height are set in two
    // separate calls, each of which can grow the screen and allocate new pixels.
    DoSetBounds(Left(), Top(), bitmap->Width(), Height());
    DoSetBounds(Left(), Top(), Width(), bitmap->Height());
    const TPixelFormat format = bitmap->PixelFormat();
    // Paletted bitmaps are copied as they are; any other format is reduced with the owner's
    // settings, or with the Netscape palette, nearest colour and 8 bits when there is no owner.
    if (format == pf1bit || format == pf4bit || format == pf8bit) {
        BitmapCache = new TBitmap;
        BitmapCache->Assign(bitmap);
    } else {
        BitmapCache = OwnerImage ? ReduceColors(bitmap, OwnerImage->ColorReduction, OwnerImage->DitherMode,
                                                OwnerImage->ReductionBits(), nullptr)
                                 : ReduceColors(bitmap, rmNetscape, dmNearest, 8, nullptr);
    }
    NewImage();
    Report(psStarting, 0, false, sConverting);
    try {
        ReadBitmapPixels(BitmapCache);
        // A transparent source's mask makes its masked pixels a transparent index in this frame.
        if (bitmap->Transparent())
            AddMask(bitmap->MaskHandle());
    } catch (const TFrameFreed&) {
        throw;
    } catch (const TGIFImageGone&) {
        throw;
    } catch (...) {
        if (OwnerImage)
            OwnerImage->ReportProgress(this, psEnding, 0, false, sConverting);
        throw;
    }
    Report(psEnding, 100, false, sConverting);
}

void TGIFSubImage::ReadBitmapPixels(TBitmap* bitmap)
{
    TPixelFormat format = bitmap->PixelFormat();
    // Formats other than 1, 4 and 8 bits are read as 24-bit.
    if (format != pf1bit && format != pf4bit && format != pf8bit)
        format = pf24bit;
    TDIBReader reader(bitmap, format);
    const int width = Width(), height = Height();
    // An 8-bit DIB takes its colour table through its canvas's context; other paletted bitmaps
    // take their palette. A 24-bit bitmap builds the local map from its pixels below.
    if (format == pf8bit && bitmap->HandleType() == bmDIB)
        LocalMap->ImportDIBColors(bitmap->Canvas()->Handle());
    else if (format != pf24bit)
        LocalMap->ImportPalette(bitmap->Palette());
    TGIFColor cache[8] = {};
    int cacheIndex[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int cacheNext = 0;
    for (int y = 0; y < height; ++y) {
        if (y % 32 == 0)
            Report(psRunning, y * 100 / height, false, sConverting);
        const auto* row = static_cast<const uint8_t*>(reader.RowPointer(y));
        uint8_t* target = PixelData.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            switch (format) {
            // One-bit pixels are read from the most significant bit down: x 10 reads byte 1,
            // shifted by 5. Four-bit pixels hold the even x in the high nibble.
            case pf1bit: target[x] = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
            case pf4bit: target[x] = (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4; break;
            case pf8bit: target[x] = row[x]; break;
            default: {
                // 24-bit rows store blue, green, red in that order.
                const TGIFColor color{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
                int index = -1;
                for (int k = 0; k < 8 && index < 0; ++k) {
                    // The eight most recent colours are searched newest first: with cacheNext 3,
                    // slot 2 is checked first, then 1, 0, 7 and so on.
                    const int slot = (cacheNext + 7 - k) % 8;
                    if (cacheIndex[slot] >= 0 && cache[slot] == color)
                        index = cacheIndex[slot];
                }
                if (index < 0) {
                    // Only a colour missed by the cache goes to AddUnique; it then replaces the
                    // oldest cache slot.
                    index = LocalMap->AddUnique(color);
                    cache[cacheNext] = color;
                    cacheIndex[cacheNext] = index;
                    cacheNext = (cacheNext + 1) % 8;
                }
                target[x] = static_cast<uint8_t>(index);
            }
            }
        }
    }
}

void TGIFSubImage::AddMask(HBITMAP mask)
{
    // The map is optimized first, so there is room for one more entry; with none or 256 colours no
    // mask is added.
    LocalMap->Optimize();
    const int count = LocalMap->Count();
    if (count < 1 || count > 255)
        return;
    // The added black entry becomes the transparent index.
    const int index = LocalMap->Add(TGIFColor{0, 0, 0});
    const int width = Width(), height = Height();
    const int rowBytes = AlignedRowBytes(width, 8, 32);
    // GetDIBits writes 8-bit rows padded to a multiple of four bytes, and rowBytes is the stride
    // the loop below steps by; the negative height asks for rows top down.
    std::vector<uint8_t> bits(static_cast<size_t>(rowBytes) * height);
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = -height;
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    HDC dc = RequireGDIHandle(CreateCompatibleDC(nullptr));
    const int read = GetDIBits(dc, mask, 0, height, bits.data(), reinterpret_cast<BITMAPINFO*>(info.data()),
                               DIB_RGB_COLORS);
    DeleteDC(dc);
    bool changed = false;
    const auto* table = reinterpret_cast<const RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    for (int y = 0; read > 0 && y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGBQUAD& c = table[bits[static_cast<size_t>(y) * rowBytes + x]];
            // A mask pixel whose table colour is not black marks a transparent pixel of the frame.
            if (c.rgbRed | c.rgbGreen | c.rgbBlue) {
                PixelData[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
                changed = true;
            }
        }
    }
    // When no pixel was marked, or GetDIBits read nothing, the added entry is removed and the
    // frame stays unchanged.
    if (!changed) {
        LocalMap->Delete(index);
        return;
    }
    auto* control = new TGIFGraphicControlExtension(this);
    ExtensionList->Add(control);
    control->SetTransparentColorIndex(index);
    control->SetTransparent(true);
    // The new transparent pixels need a new rendering and a new mask.
    FreeBitmap();
    FreeMask();
}

void TGIFSubImage::Crop()
{
    // Only a transparent, non-empty frame is cropped, to the smallest box that holds every pixel
    // not of the transparent index.
    if (Empty() || !TransparentFlag)
        return;
    const uint8_t t = TransparentIndex();
    const int width = Width(), height = Height();
    auto opaqueColumn = [&](int x) {
        for (int y = 0; y < height; ++y)
            if (PixelData[static_cast<size_t>(y) * width + x] != t)
                return true;
        return false;
    };
    int left = 0, right = width - 1;
    while (left < width && !opaqueColumn(left))
        ++left;
    // A frame whose every pixel is transparent is cleared entirely.
    if (left == width) {
        Clear();
        return;
    }
    // At least one opaque column exists from left onwards, so this loop and the row loops below
    // always stop inside the frame.
    while (!opaqueColumn(right))
        --right;
    auto opaqueRow = [&](int y) {
        for (int x = left; x <= right; ++x)
            if (PixelData[static_cast<size_t>(y) * width + x] != t)
                return true;
        return false;
    };
    int top = 0, bottom = height - 1;
    while (!opaqueRow(top))
        ++top;
    while (!opaqueRow(bottom))
        --bottom;
    const int newWidth = right - left + 1, newHeight = bottom - top + 1;
    std::vector<uint8_t> cropped(static_cast<size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y)
        std::memcpy(cropped.data() + static_cast<size_t>(y) * newWidth,
                    PixelData.data() + static_cast<size_t>(top + y) * width + left, newWidth);
    PixelData.swap(cropped);
    // The frame moves by the cut-off margins: a 10x10 frame at (5,5), opaque only in columns 2 to
    // 4 and rows 3 to 6, becomes 3x4 at (7,8).
    SetWord(Descriptor.Bytes + 1, Left() + left);
    SetWord(Descriptor.Bytes + 3, Top() + top);
    SetWord(Descriptor.Bytes + 5, newWidth);
    SetWord(Descriptor.Bytes + 7, newHeight);
    FreeBitmap();
    FreeMask();
}

// Pixels of this frame that show the same colour as the previous frame at the same screen point
// become transparent, so the previous frame shows through there.
void TGIFSubImage::Merge(TGIFSubImage* previous)
{
    if (!previous || Empty() || previous->Empty())
        return;
    // After a previous frame disposed to background or to the frame before it, its pixels do not
    // remain under this one, so nothing is merged.
    if (previous->ControlExtension && (previous->ControlExtension->Disposal() == dmBackground ||
                                       previous->ControlExtension->Disposal() == dmPrevious))
        return;
    const TRect a = BoundsRect(), b = previous->BoundsRect();
    const TRect overlap = ::Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                        std::min(a.Bottom, b.Bottom));
    if (overlap.Left >= overlap.Right || overlap.Top >= overlap.Bottom)
        return;
    int destination = TransparentFlag ? TransparentIndex() : -1;
    TGIFColorMap* map = ActiveColorMap();
    // Without a transparent index, one must be added to the active map, which needs between 1 and
    // 255 entries.
    if (destination < 0 && (map->Count() < 1 || map->Count() > 255))
        return;
    TGIFColorMap* previousMap = previous->ActiveColorMap();
    const std::vector<TGIFColor> table = map->FullTable(), previousTable = previousMap->FullTable();
    const int previousTransparent = previous->TransparentFlag ? previous->TransparentIndex() : -1;
    bool chosen = destination >= 0;
    for (int y = overlap.Top; y < overlap.Bottom; ++y) {
        for (int x = overlap.Left; x < overlap.Right; ++x) {
            uint8_t& pixel = PixelData[static_cast<size_t>(y - Top()) * Width() + (x - Left())];
            const uint8_t before = previous->PixelData[static_cast<size_t>(y - previous->Top()) * previous->Width() +
                                                       (x - previous->Left())];
            // Pixels that are already transparent here, or transparent in the previous frame, are
            // left as they are.
            if ((chosen && pixel == destination) || before == previousTransparent)
                continue;
            // Pixels match when both frames use the same map with the same index, or when their
            // table colours are equal.
            const bool same = (map == previousMap && pixel == before) || table[pixel] == previousTable[before];
            if (!same)
                continue;
            if (!chosen) {
                // Another frame's transparent index is a colour of the shared table: taken where
                // this frame shows it, it would hide those pixels too. Such an index is passed by.
                if (LocalMap->Count() == 0 && OwnerImage) {
                    for (int i = 0; i < OwnerImage->FrameCount() && destination < 0; ++i) {
                        TGIFSubImage* other = OwnerImage->Frame(i);
                        if (other != this && other->TransparentFlag && other->LocalMap->Count() == 0 &&
                            std::find(PixelData.begin(), PixelData.end(), other->TransparentIndex()) ==
                                PixelData.end())
                            destination = other->TransparentIndex();
                    }
                }
                // The black entry is added to the active map, which is the owner's global table
                // when the frame has no local one.
                if (destination < 0)
                    destination = map->Add(TGIFColor{0, 0, 0});
                chosen = true;
            }
            pixel = static_cast<uint8_t>(destination);
        }
    }
    // A frame that becomes transparent here gets a control extension when it has none; byte 4 of
    // its control block takes the chosen index.
    if (!TransparentFlag && chosen) {
        if (!ControlExtension)
            ExtensionList->Add(new TGIFGraphicControlExtension(this));
        ControlExtension->ControlBlock[4] = static_cast<uint8_t>(destination);
        ControlExtension->SetTransparent(true);
    }
    // The pixels changed, so the rendered bitmap and mask are dropped.
    FreeBitmap();
    FreeMask();
}
