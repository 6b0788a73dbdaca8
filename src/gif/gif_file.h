// The GIF block layouts (signature, logical screen, image descriptor, graphic control) and a
// whole-file decoder over them that follows the same reading rules as the image classes.
#pragma once

#include <cstdint>
#include <vector>

#include "gif_io.h"
#include "gif_types.h"

struct TGIFLogicalScreenBytes {
    uint8_t Bytes[7];
    int Width() const { return Bytes[0] | (Bytes[1] << 8); }
    int Height() const { return Bytes[2] | (Bytes[3] << 8); }
    uint8_t PackedFields() const { return Bytes[4]; }
    bool HasGlobalTable() const { return (Bytes[4] & 0x80) != 0; }
    int GlobalTableSize() const { return 2 << (Bytes[4] & 7); }
};

struct TGIFDescriptorBytes {
    uint8_t Bytes[10];  // separator 0x2C, left, top, width, height, packed fields
    int Field(int index) const { return Bytes[1 + 2 * index] | (Bytes[2 + 2 * index] << 8); }
    int Left() const { return Field(0); }
    int Top() const { return Field(1); }
    int Width() const { return Field(2); }
    int Height() const { return Field(3); }
    bool HasLocalTable() const { return (Bytes[9] & 0x80) != 0; }
    bool Interlaced() const { return (Bytes[9] & 0x40) != 0; }
    int LocalTableSize() const { return 2 << (Bytes[9] & 7); }
};

// A frame's image begins only at its image separator: after the frame's extensions, the trailer,
// a zero byte or a byte that the extension list refused leave the frame without an image.
inline bool StartsImage(uint8_t byte) { return byte == 0x2C; }

// A graphic control block is read as its six bytes stand; a block size other than the format's
// 4 is told, as the file is damaged there whatever those bytes give.
void CheckControlBlockSize(uint8_t blockSize, const TGIFWarningSink& warning);

// Reads the six-byte signature, retrying once four bytes further on; answers the version text.
void ReadGIFSignature(TGIFByteStream& stream);
// Reads count colours of a colour table exactly.
void ReadColorTable(TGIFByteStream& stream, int count, std::vector<TGIFColor>& table);

// The frames larger than this many pixels (4096 x 4096) are refused ("Image is too large"): a
// frame is rendered and drawn at its full size, which beyond that takes seconds and hundreds of
// megabytes.
extern int64_t GIFMaximumFramePixels;
// Refuses an image (a frame or the logical screen) of more pixels than the maximum.
void CheckImageSize(int width, int height);
// Allocates a frame's pixel buffer filled with fill; refuses sizes beyond the maximum.
void AllocateFramePixels(std::vector<uint8_t>& pixels, int width, int height, uint8_t fill);

// The most pixels the frames of one picture may take together (four frames of the largest
// size): each frame is held as a byte a pixel, and a file of a hundred empty frames of the
// largest size is 2 KB.
extern int64_t GIFMaximumImagePixels;
// The most frames of one picture, and the most bytes its frame records (frames, extensions and
// their texts and data blocks) may take in memory. A frame of one pixel is 23 bytes of file and
// a record of hundreds of bytes; a comment of one-byte blocks holds each byte as a line.
extern int GIFMaximumFrames;
extern int64_t GIFMaximumRecordBytes;
// What the heap takes beyond the bytes asked of it, charged for each record.
constexpr int64_t kRecordOverhead = 32;

// What a picture's frames have taken while it is read: pixels, frames and record bytes. Each is
// charged before it is allocated; one that would take the picture beyond its maximum is refused
// ("Image is too large", "Image has too many frames").
class TGIFReadBudget {
public:
    void Charge(int width, int height);
    void ChargeFrame();
    void ChargeRecord(int64_t bytes);

private:
    int64_t pixels_ = 0;
    int frames_ = 0;
    int64_t recordBytes_ = 0;
};

struct TGIFDecodedFrame {
    TGIFDescriptorBytes Descriptor{};
    std::vector<TGIFColor> LocalTable;
    std::vector<uint8_t> Pixels;
    bool Transparent = false;
    uint8_t TransparentIndex = 0;
    int Disposal = 0;
    int Delay = 0;
    int Width = 0;
    int Height = 0;
};

struct TGIFDecodedFile {
    TGIFLogicalScreenBytes Screen{};
    std::vector<TGIFColor> GlobalTable;
    std::vector<TGIFDecodedFrame> Frames;
    int LoopCount = -1;  // -1 without a looping extension
};

// Decodes a whole file: every frame's pixels with its control values. Errors raise
// GIFException; a file that stops early keeps the frames read so far.
void DecodeGIFFile(TGIFByteStream& stream, TGIFDecodedFile& file, const TGIFWarningSink& warning);

// Writes a whole GIF89a file from decoded frames, each frame's data through the given encoder.
void EncodeGIFFile(TGIFByteStream& stream, const TGIFDecodedFile& file,
                   TGIFCompression compression);
// Writes a colour table padded with black to the 2^bits entries the format stores.
void WriteColorTable(TGIFByteStream& stream, const std::vector<TGIFColor>& table);
// Writes a non-empty colour table padded with black to the given number of entries.
void WriteColorTable(TGIFByteStream& stream, const std::vector<TGIFColor>& table, int entries);

extern const char* const sInvalidSignature;
extern const char* const sImageTooLarge;
extern const char* const sTooManyFrames;
extern const char* const sUnknownBlock;
extern const char* const sUnknownExtension;
extern const char* const sBadExtensionIntroducer;
extern const char* const sBadControlBlockSize;
// The warnings of a frame that lies beyond the logical screen.
extern const char* const sExceedsScreen;
extern const char* const sScreenTooNarrow;
extern const char* const sScreenTooLow;
