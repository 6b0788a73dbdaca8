/*
 * Bridges GDI bitmaps and raw pixel rows for the GIF codec. TDIBWriter builds a bottom-up 8- or
 * 24-bit DIB in global memory on the first RowPointer call. StoreIntoBitmap then writes a file
 * header, the info block and the bits into a memory stream and loads that into the bound bitmap.
 * InitBitmapInfoHeader prepares the header for both InternalGetDIBSizes, which sizes the caller's
 * buffers, and InternalGetDIB, which fills them through GetDIBits.
 */
#include "gif_dib.h"

#include <cstring>

#include "gif_error.h"

void RaiseOutOfResources()
{
    // Read before any other API call can change the thread's last error; a zero code or a failed
    // lookup falls through to the fixed text.
    const DWORD code = GetLastError();
    char text[256] = {};
    if (code != 0 && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, 0x400, text, sizeof text, nullptr) > 0)
        throw EOutOfResources(Trim(AnsiString(text)));
    throw EOutOfResources("Out of system resources");
}

std::vector<TGIFColor> PaletteColors(HPALETTE palette)
{
    std::vector<TGIFColor> colors;
    WORD count = 0;
    // On a palette handle GetObjectA fills only the WORD entry count; a null handle, a failed
    // query or an empty palette give an empty list.
    if (!palette || !GetObjectA(palette, sizeof count, &count) || count == 0)
        return colors;
    // Clamped so the read never overruns the 256-entry array on the stack.
    if (count > 256)
        count = 256;
    PALETTEENTRY entries[256];
    // Only the entries GetPaletteEntries reports as read are copied, so a failed read gives an
    // empty list.
    const UINT read = GetPaletteEntries(palette, 0, count, entries);
    for (UINT i = 0; i < read; ++i)
        colors.push_back(TGIFColor{entries[i].peRed, entries[i].peGreen, entries[i].peBlue});
    return colors;
}

HPALETTE CreateColorPalette(const std::vector<TGIFColor>& colors, BYTE flags)
{
    const size_t count = colors.size() > 256 ? 256 : colors.size();
    // Always sized and zeroed for 256 entries, while palNumEntries tells GDI how many are used;
    // colours past 256 are dropped, and flags goes into each entry's peFlags.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(count);
    for (size_t i = 0; i < count; ++i)
        logical->palPalEntry[i] = PALETTEENTRY{colors[i].Red, colors[i].Green, colors[i].Blue, flags};
    // A palette GDI could not make is reported, not handed on as none.
    return RequireGDIHandle(CreatePalette(logical));
}

TDIBReader::TDIBReader(TBitmap* bitmap, TPixelFormat format) : TDIB(bitmap, format)
{
    // Setting the format converts the bound bitmap's pixels, so ScanLine rows then have the asked
    // layout.
    bitmap->SetPixelFormat(format);
}

TDIBWriter::TDIBWriter(TBitmap* bitmap, TPixelFormat format, int width, int height,
                       HPALETTE palette)
    : TDIB(bitmap, format), PaletteHandle(palette), DIBWidth(width), DIBHeight(height)
{
    if (format != pf8bit && format != pf24bit)
        RaiseGIFError("Unsupported PixelFormat");
    // A negative size would make a negative DIB size: refused as an empty one is.
    if (width <= 0 || height <= 0)
        RaiseGIFError("Invalid image dimensions");
}

TDIBWriter::~TDIBWriter()
{
    ReleaseBits();
}

void TDIBWriter::AllocateBits()
{
    // Frees any earlier DIB, header included, so a repeated call rebuilds instead of leaking the
    // global block.
    ReleaseBits();
    const int bitCount = Format == pf8bit ? 8 : 24;
    InfoSize = bitCount == 8 ? 40 + 256 * 4 : 40;
    Info.assign(InfoSize, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(Info.data());
    header->biSize = 40;
    header->biWidth = DIBWidth;
    header->biHeight = DIBHeight;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bitCount);
    header->biCompression = BI_RGB;
    if (bitCount == 8) {
        const std::vector<TGIFColor> colors = PaletteColors(PaletteHandle);
        auto* table = reinterpret_cast<RGBQUAD*>(Info.data() + 40);
        // RGBQUAD stores blue first; table entries past the palette's colours stay zero, and
        // biClrUsed still says 256 while biClrImportant counts the real ones.
        for (size_t i = 0; i < colors.size(); ++i)
            table[i] = RGBQUAD{colors[i].Blue, colors[i].Green, colors[i].Red, 0};
        header->biClrUsed = 256;
        header->biClrImportant = static_cast<DWORD>(colors.size());
    }
    // Computed in 64 bits so a large frame cannot wrap; a size an int cannot hold is refused
    // before GlobalAlloc.
    const int64_t size = static_cast<int64_t>(AlignedRowBytes(DIBWidth, bitCount, 32)) * DIBHeight;
    if (size > 0x7FFFFFFF)
        throw EOutOfMemory("Failed to allocate memory for GIF DIB");
    BitsSize = static_cast<int>(size);
    BitsHandle = GlobalAlloc(GMEM_MOVEABLE, BitsSize);
    // A moveable block gives a pointer only once locked; a failed allocation or lock frees what
    // was obtained and raises.
    Bits = BitsHandle ? static_cast<uint8_t*>(GlobalLock(BitsHandle)) : nullptr;
    if (!Bits) {
        ReleaseBits();
        throw EOutOfMemory("Failed to allocate memory for GIF DIB");
    }
}

void TDIBWriter::ReleaseBits()
{
    Info.clear();
    if (BitsHandle) {
        if (Bits)
            GlobalUnlock(BitsHandle);
        GlobalFree(BitsHandle);
    }
    BitsHandle = nullptr;
    Bits = nullptr;
}

void* TDIBWriter::RowPointer(int row)
{
    if (!Bits)
        AllocateBits();
    if (row < 0 || row >= DIBHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    GdiFlush();
    const int rowBytes = AlignedRowBytes(DIBWidth, Format == pf8bit ? 8 : 24, 32);
    // Rows are stored bottom-up, so with height 10, row 0 starts 9 strides into the block and row
    // 9 at its start.
    return Bits + static_cast<size_t>(DIBHeight - 1 - row) * rowBytes;
}

void TDIBWriter::StoreIntoBitmap()
{
    if (!Bits)
        return;
    TMemoryStream stream;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(14 + InfoSize + BitsSize);
    file.bfOffBits = static_cast<DWORD>(14 + InfoSize);
    stream.WriteBuffer(&file, 14);
    stream.WriteBuffer(Info.data(), InfoSize);
    stream.WriteBuffer(Bits, BitsSize);
    stream.SetPosition(0);
    // Freed before the load, which may raise: Bits is then null, so the destructor and a repeated
    // StoreIntoBitmap do nothing.
    ReleaseBits();
    BoundBitmap->LoadFromStream(&stream);
}

void InitBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER& header, TPixelFormat format)
{
    DIBSECTION section{};
    const int got = GetObjectA(bitmap, sizeof section, &section);
    if (got == 0)
        RaiseGIFError("Bitmap image is not valid");
    // A DIB section's own header is kept; for other bitmaps a header is built from the plain
    // BITMAP width and height.
    if (got >= 64 && section.dsBmih.biSize >= 40) {
        header = section.dsBmih;
    } else {
        header = BITMAPINFOHEADER{};
        header.biSize = 40;
        header.biWidth = section.dsBm.bmWidth;
        header.biHeight = section.dsBm.bmHeight;
    }
    switch (format) {
    case pf1bit: header.biBitCount = 1; break;
    case pf4bit: header.biBitCount = 4; break;
    case pf8bit: header.biBitCount = 8; break;
    case pf24bit: header.biBitCount = 24; break;
    default: RaiseGIFError("Unsupported PixelFormat");
    }
    header.biPlanes = 1;
    header.biCompression = BI_RGB;
    // biHeight is negative for a top-down bitmap, hence the absolute value.
    header.biSizeImage = AlignedRowBytes(header.biWidth, header.biBitCount, 32) * std::abs(header.biHeight);
}

void InternalGetDIBSizes(HBITMAP bitmap, int& infoSize, int& imageSize, TPixelFormat format)
{
    BITMAPINFOHEADER header;
    InitBitmapInfoHeader(bitmap, header, format);
    // Header plus a full colour table at 8 bits or fewer: 4 bits gives 40 + 4*16 = 104 bytes, 24
    // bits just 40.
    infoSize = header.biBitCount <= 8 ? 40 + 4 * (1 << header.biBitCount) : 40;
    imageSize = static_cast<int>(header.biSizeImage);
}

bool InternalGetDIB(HBITMAP bitmap, HPALETTE palette, void* info, void* bits, TPixelFormat format)
{
    // info must hold the infoSize and bits the imageSize that InternalGetDIBSizes reports for the
    // same format.
    auto* header = static_cast<BITMAPINFOHEADER*>(info);
    InitBitmapInfoHeader(bitmap, *header, format);
    // Without a context GetDIBits fails, and the answer is that failure.
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE oldPalette = nullptr;
    if (dc && palette) {
        // Selected and realized so GetDIBits maps colours through this palette; the old one is put
        // back before the context is deleted.
        oldPalette = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    const bool ok = dc && GetDIBits(dc, bitmap, 0, std::abs(header->biHeight), bits,
                                    static_cast<BITMAPINFO*>(info), DIB_RGB_COLORS) != 0;
    if (oldPalette)
        SelectPalette(dc, oldPalette, FALSE);
    if (dc)
        DeleteDC(dc);
    return ok;
}
