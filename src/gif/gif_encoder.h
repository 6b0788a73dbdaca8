// The GIF encoders: a sub-block packer, a bit packer shared by a classic LZW encoder with a
// hashed string table and a run-length encoder whose output any GIF decoder reads.
#pragma once

#include <cstdint>
#include <memory>

#include "gif_io.h"
#include "gif_types.h"

// Packs bytes into data sub-blocks of at most 255 bytes. block holds the sub-block being filled
// (byte 0 takes its size), fill the bytes of it in use, byte 0 included (1 when empty). A full
// sub-block goes to destination at once; FlushSubBlock writes what waits as a shorter one. The
// block terminator is never written.
void PackSubBlocks(TGIFByteStream& destination, uint8_t (&block)[256], int& fill, const void* data,
                   int count);
void FlushSubBlock(TGIFByteStream& destination, uint8_t (&block)[256], int& fill);

// What the encoders write their code bytes to: a writer that packs them into data sub-blocks.
class TGIFSubBlockSink {
public:
    virtual void PutByte(uint8_t value) = 0;
    // Writes the bytes that wait as a last, shorter sub-block; nothing when none wait.
    virtual void FlushSubBlocks() = 0;

protected:
    ~TGIFSubBlockSink() = default;
};

// The sub-block writer over any byte stream (the class library's is TGIFWriter). Its owner ends
// it with FlushSubBlocks: a write can fail, and freeing the writer writes nothing.
class TGIFSubBlockPacker : public TGIFSubBlockSink {
public:
    explicit TGIFSubBlockPacker(TGIFByteStream& destination) : destination_(destination) {}
    TGIFSubBlockPacker(const TGIFSubBlockPacker&) = delete;
    TGIFSubBlockPacker& operator=(const TGIFSubBlockPacker&) = delete;

    void PutByte(uint8_t value) override { PackSubBlocks(destination_, block_, fill_, &value, 1); }
    void FlushSubBlocks() override;

private:
    TGIFByteStream& destination_;
    uint8_t block_[256] = {};
    int fill_ = 1;
};

// The string table of the LZW encoder: 8009 slots of (key shl 12) or code.
class THashTable {
public:
    THashTable() { Reset(); }
    void Reset();
    void Store(uint32_t key, int code);
    int Find(uint32_t key) const;

private:
    static constexpr int kSlots = 8009;
    uint32_t slots_[kSlots];
};

class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;
    // Writes the minimum code size, the codes in sub-blocks and the block terminator. Pixel
    // values not below colours raise "Color not in color table".
    void EncodeFrame(TGIFByteStream& stream, int bitsPerPixel, int width, int height,
                     bool interlaced, const uint8_t* data, int colours);
    // The same with the codes written through writer, which packs them into the same stream.
    void EncodeFrame(TGIFByteStream& stream, TGIFSubBlockSink& writer, int bitsPerPixel, int width,
                     int height, bool interlaced, const uint8_t* data, int colours);

    TGIFWarningSink WarningHandler;

protected:
    virtual void EmitCode(int code);
    virtual void EmitClear();
    virtual void EncodePixels() = 0;

    // Moves PixelPtr to the next pixel in stored order (an interlaced frame's rows in the
    // format's four passes); false after the last one.
    bool NextPixelPosition();
    // The pixel at PixelPtr; a value not below ColorLimit raises "Color not in color table".
    int CheckedPixel() const;

    int ColorLimit = 0;
    int PixelBits = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    bool Interlaced = false;
    const uint8_t* Pixels = nullptr;
    TGIFSubBlockSink* Writer = nullptr;
    uint32_t Bucket = 0;
    int BucketBits = 0;
    bool JustCleared = false;
    int CodeWidth = 0;
    int StartWidth = 0;
    int WidthLimit = 0;
    int CodeClear = 0;
    int CodeEnd = 0;
    int FirstFreeCode = 0;
    const uint8_t* PixelPtr = nullptr;
    // In the row of an interlaced frame, else in the frame: unsigned, so that it counts the
    // 65535 x 65535 pixels of the largest frame, which an int cannot.
    uint32_t PixelsLeft = 0;
    int Row = 0;
    int PassIndex = 0;
};

class TLZWEncoder : public TGIFEncoder {
protected:
    void EmitCode(int code) override;
    void EmitClear() override;
    void EncodePixels() override;

private:
    int CurrentCode = 0;
    int FreeCode = 0;
    std::unique_ptr<THashTable> Hash;
};

class TRLEEncoder : public TGIFEncoder {
protected:
    void EmitClear() override;
    void EncodePixels() override;

private:
    void EmitPlain(int code);
    void FlushRun(int count);
    void RunAfterClear(int count);
    void RunLiteralOrRestart(int count);
    void RunReuse(int count);
    void ClearWhenDue();

    int MaxRunCodes = 0;
    int BumpInit = 0;
    int ClearInit = 0;
    int RunPixel = -1;
    int RunTableMax = 0;
    int RunTablePixel = 0;
    int CodesSinceClear = 0;
    int ClearAt = 0;
    int BumpAt = 0;
};

// Pixels needed by n run codes growing 1, 2, 3, ... restarting after every limit codes.
int CodesForRun(int n, int limit);
int IntegerSqrt(int r);

std::unique_ptr<TGIFEncoder> CreateGIFEncoder(TGIFCompression compression);

extern const char* const sColorNotInTable;
