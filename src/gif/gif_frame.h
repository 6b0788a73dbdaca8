// One frame of a GIF image: its image descriptor, pixels, local colour table and extensions,
// and the bitmap, transparency mask and palette made from them for drawing.
#pragma once

#include <windows.h>

#include "cl_graphics.h"
#include "gif_colormap.h"

class TGIFGraphicControlExtension;

class TGIFSubImage : public TGIFItem {
    CL_CLASS(TGIFSubImage, TGIFItem)

    explicit TGIFSubImage(TGIFImage* image);
    ~TGIFSubImage() override;
    void Assign(TPersistent* source) override;
    void AssignTo(TPersistent* dest) override;
    TGIFVersion GetVersion() override;
    void SaveToStream(TStream* stream) override;
    void LoadFromStream(TStream* stream) override;

    void Clear();
    // For a frame outside its image's list when a handler freed the image: the frame, freed
    // after this, leaves the image alone.
    void ForgetImage() { OwnerImage = nullptr; }
    // Index 1 to 4: Left, Top, Width, Height; other indexes read 0.
    int GetBounds(int index) const;
    void SetBounds(int index, int value);
    int Left() const { return Descriptor.Left(); }
    int Top() const { return Descriptor.Top(); }
    int Width() const { return Descriptor.Width(); }
    int Height() const { return Descriptor.Height(); }
    TRect BoundsRect() const { return Rect(Left(), Top(), Left() + Width(), Top() + Height()); }
    void SetBoundsRect(const TRect& rect);
    TRect ClientRect() const { return Rect(0, 0, Width(), Height()); }
    bool Empty() const;
    bool Interlaced() const { return Descriptor.Interlaced(); }
    void SetInterlaced(bool interlaced);
    TGIFColorMap* ActiveColorMap() const;
    TGIFLocalColorMap* ColorMap() const { return LocalMap; }
    int BitsPerPixel() const { return LocalMap->GetBitsPerPixel(); }
    int ColorResolution() const { return BitsPerPixel() - 1; }
    TGIFExtensionList* Extensions() const { return ExtensionList; }
    TGIFGraphicControlExtension* GraphicControlExtension() const { return ControlExtension; }
    bool Transparent() const { return TransparentFlag; }
    uint8_t TransparentIndex() const;

    void NewImage();
    void FreeImage();
    void NeedImage();
    uint8_t* Data() const { return PixelData.empty() ? nullptr : const_cast<uint8_t*>(PixelData.data()); }
    int DataSize() const { return static_cast<int>(PixelData.size()); }
    uint8_t* GetScanline(int row);
    uint8_t GetPixel(int x, int y);

    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* bitmap);
    bool HasBitmap() const { return BitmapCache != nullptr; }
    void SetHasBitmap(bool has);
    void NewBitmap();
    void FreeBitmap();
    bool HasMask();
    void FreeMask();
    HBITMAP Mask() const { return FrameMask; }
    HPALETTE GetPalette();
    void SetPalette(HPALETTE palette);

    void Draw(TCanvas* canvas, const TRect& rect, bool transparent, bool tile);
    void StretchDraw(TCanvas* canvas, const TRect& rect, bool transparent, bool tile);
    TRect ScaleRect(const TRect& rect) const;
    // Calls draw with each place of the frame tiled over rect: the frame's size at rect's corner
    // moved by the frame's place, repeated in steps of the logical screen while inside rect.
    void ForEachTile(const TRect& rect, const std::function<void(const TRect&)>& draw);
    void Crop();
    void Merge(TGIFSubImage* previous);
    void Prepare();
    void Compress(TStream* stream);
    // Decodes the image data at the stream's position into a new pixel buffer of the frame's
    // size, filled first with the transparent index (or 0); leaves the stream after the data.
    void Decompress(TStream* stream);

    // Kept by the extensions (see TGIFGraphicControlExtension).
    bool TransparentFlag = false;
    TGIFGraphicControlExtension* ControlExtension = nullptr;
    TGIFDescriptorBytes Descriptor{};

private:
    friend class TGIFLocalColorMap;
    void DoSetBounds(int left, int top, int width, int height);
    // A warning, and a report of progress through the image; both raise TFrameFreed when a
    // handler freed the frame.
    void Tell(const char* warning);
    void Report(TProgressStage stage, int percent, bool redraw, const char* text);
    TBitmap* Render();
    void AssignFrom(TPersistent* source);
    // The transparency mask a rendering builds on its way: a bit a pixel, rows padded to words.
    struct TRenderMask {
        TRenderMask(bool wanted, int width, int height)
            : Wanted(wanted), RowBytes((width + 15) / 16 * 2),
              Bits(wanted ? static_cast<size_t>(RowBytes) * height : 0, 0)
        {
        }
        void Mark(int x, int y)
        {
            Bits[static_cast<size_t>(y) * RowBytes + (x >> 3)] |= 0x80 >> (x & 7);
            AnyMarked = true;
        }
        bool Wanted;
        int RowBytes;
        std::vector<uint8_t> Bits;
        bool AnyMarked = false;
    };
    TBitmap* NewRenderBitmap() const;
    TRenderMask StartRenderMask();
    void FinishRenderMask(const TRenderMask& mask);
    void ReportRenderRow(int y);
    TBitmap* RenderPlain();
    TBitmap* RenderDithered();
    void BuildMask(const std::vector<uint8_t>& bits);
    void AssignFrame(TGIFSubImage* source);
    void AssignBitmap(TBitmap* bitmap);
    void AssignDrawn(TGraphic* graphic, int width, int height);
    void ReadBitmapPixels(TBitmap* bitmap);
    void AddMask(HBITMAP mask);
    // False when nothing of the frame drawn into rect would fall inside the canvas's clip box,
    // so that a frame out of sight is not rendered.
    bool CanShowOn(TCanvas* canvas, const TRect& rect, bool tile);
    void DrawMasked(TCanvas* canvas, const TRect& dest);
    void StretchMasked(HDC target, const TRect& dest, HDC source, HPALETTE sourcePalette);

    TBitmap* BitmapCache = nullptr;
    HBITMAP FrameMask = nullptr;
    bool MaskPending = true;
    HPALETTE PaletteHandle = nullptr;
    std::vector<uint8_t> PixelData;
    TGIFLocalColorMap* LocalMap;
    TGIFExtensionList* ExtensionList;
};
