/*
 * Turns a frame of palette indices into GIF image data. EncodeFrame sets the shared state and
 * writes the minimum code size. The chosen subclass then feeds codes through EmitCode, which packs
 * them low bits first into bytes for a sub-block sink. Finally the sink is flushed and the
 * terminator is written. TLZWEncoder keeps a hashed string table, while TRLEEncoder stores no
 * strings and sends codes for growing runs of one pixel, widening by the count of codes since the
 * last clear.
 */
#include "gif_encoder.h"

#include <cstring>

#include "gif_error.h"

const char* const sColorNotInTable = "Color not in color table";

void PackSubBlocks(TGIFByteStream& destination, uint8_t (&block)[256], int& fill, const void* data,
                   int count)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (int left = count; left > 0;) {
        // With fill 1 and 300 bytes, 255 go out as a full sub-block, fill returns to 1, and the
        // last 45 wait with fill 46.
        const int n = left < 256 - fill ? left : 256 - fill;
        std::memcpy(block + fill, bytes, n);
        fill += n;
        bytes += n;
        left -= n;
        if (fill == 256)
            FlushSubBlock(destination, block, fill);
    }
}

void FlushSubBlock(TGIFByteStream& destination, uint8_t (&block)[256], int& fill)
{
    block[0] = static_cast<uint8_t>(fill - 1);
    destination.WriteBuffer(block, fill);
    fill = 1;
}

void TGIFSubBlockPacker::FlushSubBlocks()
{
    // Skipped when empty, since a zero-length sub-block would read as the block terminator.
    if (fill_ > 1)
        FlushSubBlock(destination_, block_, fill_);
}

void THashTable::Reset()
{
    std::memset(slots_, 0xFF, sizeof slots_);
}

namespace {

// The key is code*256+pixel with codes at most 4094, so at most 4094*256+255, below this mark held
// in a slot's upper 20 bits.
constexpr uint32_t kEmptyKey = 0xFFFFF;

int HomeSlot(uint32_t key) { return static_cast<int>((key ^ (key >> 4)) % 8009); }
// Probing doubles the slot modulo 8009, 0 going to 8008: 5000 leads to 1991, then 3982.
int NextSlot(int slot) { return slot == 0 ? 8008 : (2 * slot - 8009 < 0 ? 2 * slot : 2 * slot - 8009); }

}  // namespace

void THashTable::Store(uint32_t key, int code)
{
    int slot = HomeSlot(key);
    for (int probes = 0; probes < kSlots; ++probes, slot = NextSlot(slot)) {
        if ((slots_[slot] >> 12) == kEmptyKey) {
            slots_[slot] = (key << 12) | static_cast<uint32_t>(code);
            return;
        }
    }
}

int THashTable::Find(uint32_t key) const
{
    int slot = HomeSlot(key);
    for (int probes = 0; probes < kSlots; ++probes, slot = NextSlot(slot)) {
        const uint32_t stored = slots_[slot] >> 12;
        if (stored == key)
            return static_cast<int>(slots_[slot] & 0xFFF);
        // An empty slot ends the path, since Store would have used it for this key.
        if (stored == kEmptyKey)
            return -1;
    }
    return -1;
}

void TGIFEncoder::EncodeFrame(TGIFByteStream& stream, int bitsPerPixel, int width, int height,
                              bool interlaced, const uint8_t* data, int colours)
{
    TGIFSubBlockPacker writer(stream);
    EncodeFrame(stream, writer, bitsPerPixel, width, height, interlaced, data, colours);
}

void TGIFEncoder::EncodeFrame(TGIFByteStream& stream, TGIFSubBlockSink& writer, int bitsPerPixel,
                              int width, int height, bool interlaced, const uint8_t* data,
                              int colours)
{
    ColorLimit = colours;
    FrameWidth = width;
    FrameHeight = height;
    Interlaced = interlaced;
    Pixels = data;
    // Code sizes below 2 become 2: one-bit pixels give clear code 4, end code 5, first free code 6
    // and 3-bit starting codes.
    PixelBits = bitsPerPixel < 2 ? 2 : bitsPerPixel;
    StartWidth = PixelBits + 1;
    WriteStreamByte(stream, static_cast<uint8_t>(PixelBits));
    CodeWidth = StartWidth;
    WidthLimit = (1 << CodeWidth) - 1;
    CodeClear = 1 << PixelBits;
    CodeEnd = CodeClear + 1;
    FirstFreeCode = CodeClear + 2;
    Bucket = 0;
    BucketBits = 0;
    // An interlaced frame counts per row, since NextPixelPosition jumps between rows; a plain one
    // walks the whole frame in one stretch.
    PixelsLeft = static_cast<uint32_t>(FrameWidth);
    if (!Interlaced)
        PixelsLeft *= static_cast<uint32_t>(FrameHeight);
    Row = 0;
    PassIndex = 0;
    PixelPtr = Pixels;
    Writer = &writer;
    try {
        if (data && width > 0 && height > 0)
            EncodePixels();
        EmitCode(CodeEnd);
    } catch (...) {
        // The sink is detached and flushed, a second failure being dropped so the first is
        // rethrown; no terminator is written.
        Writer = nullptr;
        try {
            writer.FlushSubBlocks();
        } catch (...) {  // the failure that stopped the frame is the one to report
        }
        throw;
    }
    Writer = nullptr;
    // The sink writes to the same stream, so its last sub-block must come before the terminator
    // byte.
    writer.FlushSubBlocks();
    WriteStreamByte(stream, 0);
}

bool TGIFEncoder::NextPixelPosition()
{
    static const int passStep[4] = {8, 8, 4, 2};
    static const int passStart[4] = {0, 4, 2, 1};
    if (--PixelsLeft > 0) {
        ++PixelPtr;
        return true;
    }
    if (!Interlaced)
        return false;
    PixelsLeft = static_cast<uint32_t>(FrameWidth);
    // A pass that runs off the frame moves to the next pass's start, skipping passes that start
    // past the end: height 3 visits rows 0, 2, 1.
    Row += passStep[PassIndex];
    while (Row >= FrameHeight) {
        if (++PassIndex > 3)
            return false;
        Row = passStart[PassIndex];
    }
    PixelPtr = Pixels + static_cast<size_t>(Row) * FrameWidth;
    return true;
}

int TGIFEncoder::CheckedPixel() const
{
    const int value = *PixelPtr;
    if (value >= ColorLimit)
        RaiseGIFError(sColorNotInTable);
    return value;
}

void TGIFEncoder::EmitCode(int code)
{
    // Leftover bits stay low and the new code goes above them; only whole bytes are written.
    if (BucketBits == 0)
        Bucket = static_cast<uint32_t>(code);
    else
        Bucket = (Bucket & ((1u << BucketBits) - 1)) | (static_cast<uint32_t>(code) << BucketBits);
    BucketBits += CodeWidth;
    while (BucketBits >= 8) {
        Writer->PutByte(static_cast<uint8_t>(Bucket));
        Bucket >>= 8;
        BucketBits -= 8;
    }
    // Only the end code pads the final partial byte, with zero bits.
    if (code == CodeEnd && BucketBits > 0) {
        Writer->PutByte(static_cast<uint8_t>(Bucket));
        BucketBits = 0;
    }
}

void TGIFEncoder::EmitClear()
{
    // Set before the clear is written so a subclass writes it at the current width and only then
    // returns to the start width.
    JustCleared = true;
    EmitCode(CodeClear);
}

void TLZWEncoder::EmitCode(int code)
{
    TGIFEncoder::EmitCode(code);
    // Widening acts on the next code: with start width 3, the code written while FreeCode is 8 is
    // still 3 bits, later ones 4.
    if (JustCleared) {
        CodeWidth = StartWidth;
        WidthLimit = (1 << CodeWidth) - 1;
        JustCleared = false;
    } else if (FreeCode > WidthLimit) {
        ++CodeWidth;
        // A limit of 4096 is above any FreeCode, so codes never pass 12 bits.
        WidthLimit = CodeWidth == 12 ? 4096 : (1 << CodeWidth) - 1;
    }
}

void TLZWEncoder::EmitClear()
{
    TGIFEncoder::EmitClear();
    Hash->Reset();
    FreeCode = CodeClear + 2;
}

void TLZWEncoder::EncodePixels()
{
    Hash = std::make_unique<THashTable>();
    EmitClear();
    CurrentCode = CheckedPixel();
    while (NextPixelPosition()) {
        const int c = CheckedPixel();
        const uint32_t key = static_cast<uint32_t>(CurrentCode) * 256 + c;
        const int found = Hash->Find(key);
        if (found >= 0) {
            CurrentCode = found;
            continue;
        }
        EmitCode(CurrentCode);
        CurrentCode = c;
        // Codes up to 4094 are handed out; when none is left the table is cleared instead.
        if (FreeCode < 4095)
            Hash->Store(key, FreeCode++);
        else
            EmitClear();
    }
    EmitCode(CurrentCode);
    Hash.reset();
}

int IntegerSqrt(int r)
{
    if (r <= 0)
        return 0;
    // Newton's iteration starts above the root, at 2 to the count of base-4 digits: r = 10 gives k
    // 4, then 3, where it stops.
    int digits = 0;
    for (int v = r; v > 0; v >>= 2)
        ++digits;
    int k = 1 << digits;
    for (;;) {
        const int next = (r / k + k) / 2;
        if (next == k || next == k + 1)
            return k;
        k = next;
    }
}

int CodesForRun(int n, int limit)
{
    // limit codes of lengths 1 to limit cover limit*(limit+1)/2 pixels; the remainder takes the
    // smallest k with k(k+1)/2 at least r. Limit 3, n 10: 3 codes, r 4, k 3, so 6.
    const int64_t group = static_cast<int64_t>(limit) * (limit + 1) / 2;
    int codes = static_cast<int>(n / group) * limit;
    const int64_t r = n % group;
    if (r > 0) {
        int64_t k = IntegerSqrt(static_cast<int>(r));
        while (k > 0 && k * (k + 1) >= 2 * r)
            --k;
        while (k * (k + 1) < 2 * r)
            ++k;
        codes += static_cast<int>(k);
    }
    return codes;
}

void TRLEEncoder::EmitClear()
{
    BumpAt = BumpInit;
    ClearAt = ClearInit;
    CodesSinceClear = 0;
    RunTableMax = 0;
    TGIFEncoder::EmitClear();
    CodeWidth = StartWidth;
}

void TRLEEncoder::EmitPlain(int code)
{
    JustCleared = false;
    EmitCode(code);
    ++CodesSinceClear;
    // With 2-bit pixels the width goes from 3 to 4 after 3 codes, then to 5 after 11, each step
    // waiting 2^(width-1) more codes.
    if (CodesSinceClear >= BumpAt) {
        ++CodeWidth;
        BumpAt += 1 << (CodeWidth - 1);
    }
    if (CodesSinceClear >= ClearAt)
        EmitClear();
}

void TRLEEncoder::ClearWhenDue()
{
    ClearAt = ClearInit;
    if (CodesSinceClear >= ClearAt)
        EmitClear();
}

void TRLEEncoder::EncodePixels()
{
    BumpInit = CodeClear - 1;
    ClearInit = PixelBits <= 3 ? 9 : CodeClear - 2;
    MaxRunCodes = 4095 - FirstFreeCode;
    EmitClear();
    RunPixel = -1;
    int count = 0;
    // PixelPtr already points at the first pixel, and RunPixel -1 matches none, so the first pixel
    // starts a run.
    do {
        const int c = CheckedPixel();
        if (count > 0 && c != RunPixel) {
            FlushRun(count);
            count = 0;
        }
        if (c == RunPixel) {
            ++count;
        } else {
            RunPixel = c;
            count = 1;
        }
    } while (NextPixelPosition());
    FlushRun(count);
}

void TRLEEncoder::FlushRun(int count)
{
    if (count <= 0)
        return;
    if (count == 1)
        EmitPlain(RunPixel);
    else if (JustCleared)
        RunAfterClear(count);
    else if (RunTableMax >= 2 && RunTablePixel == RunPixel)
        RunReuse(count);
    else
        RunLiteralOrRestart(count);
}

void TRLEEncoder::RunAfterClear(int count)
{
    // Raised so the small ClearInit does not cut a run short; ClearWhenDue restores it afterwards.
    ClearAt = MaxRunCodes;
    RunTablePixel = RunPixel;
    // Code FirstFreeCode + k - 2 is sent for a run of k: a run of 6 goes as the pixel,
    // FirstFreeCode and FirstFreeCode + 1, and a clear inside the loop restarts k at 1.
    int k = 1;
    while (count > 0) {
        if (k == 1) {
            RunTableMax = 1;
            EmitPlain(RunPixel);
            count -= 1;
        } else if (k <= count) {
            RunTableMax = k;
            EmitPlain(FirstFreeCode + k - 2);
            count -= k;
        } else {
            ++RunTableMax;
            EmitPlain(count == 1 ? RunPixel : FirstFreeCode + count - 2);
            break;
        }
        k = CodesSinceClear == 0 ? 1 : k + 1;
    }
    ClearWhenDue();
}

void TRLEEncoder::RunLiteralOrRestart(int count)
{
    // A clear plus run codes must beat one literal per pixel: a run of 4 costs 3 + 1 and goes as
    // literals, while 5 costs 3 + 1 and restarts.
    if (CodesForRun(count, MaxRunCodes) + 1 < count) {
        EmitClear();
        RunAfterClear(count);
        return;
    }
    for (int i = 0; i < count; ++i)
        EmitPlain(RunPixel);
}

void TRLEEncoder::RunReuse(int count)
{
    // RunTableMax 3 and a run of 7 give two full run codes and one code for the single leftover
    // pixel.
    int full = count / RunTableMax;
    int rest = count % RunTableMax;
    int extra = rest > 0 ? 1 : 0;
    // Past MaxRunCodes codes since the clear, only the codes that fit are counted, and the rest is
    // priced as a clear plus a new run series.
    if (CodesSinceClear + full + extra > MaxRunCodes) {
        full = MaxRunCodes - CodesSinceClear;
        rest = count - full * RunTableMax;
        extra = CodesForRun(rest, MaxRunCodes) + 1;
    }
    if (CodesForRun(count, MaxRunCodes) + 1 < full + extra) {
        EmitClear();
        RunAfterClear(count);
        return;
    }
    ClearAt = MaxRunCodes;
    const int runCode = FirstFreeCode + RunTableMax - 2;
    for (int i = 0; i < full; ++i)
        EmitPlain(runCode);
    if (rest > 0) {
        // After a clear during the full codes the remainder is built as a new series; otherwise it
        // takes the shorter run code for rest pixels.
        if (JustCleared)
            RunAfterClear(rest);
        else if (rest == 1)
            EmitPlain(RunPixel);
        else
            EmitPlain(FirstFreeCode + rest - 2);
    }
    ClearWhenDue();
}

std::unique_ptr<TGIFEncoder> CreateGIFEncoder(TGIFCompression compression)
{
    if (compression == gcRLE)
        return std::make_unique<TRLEEncoder>();
    return std::make_unique<TLZWEncoder>();
}
