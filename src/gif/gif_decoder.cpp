#include "gif_decoder.h"

#include <cstring>

#include "gif_error.h"

const char* const sCircularTable = "Circular decoder table entry";
const char* const sBadCodeSize = "Invalid LZW code size";
const char* const sBitUnderrun = "Decoder bit buffer under-run";
const char* const sEarlyEndCode = "Image data ended before the last pixel";
const char* const sCodeBeyondTable = "Decoder code beyond the table";
const char* const sNoFirstPixel = "Decoder code after a clear code is no pixel value";

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 8192;
constexpr int kEnded = -2;
constexpr int kNoData = -1;
// The kinds of damage the decoder tells.
constexpr unsigned kNoFirstPixel = 1;
constexpr unsigned kCodeBeyondTable = 2;

class TLZWDecoder {
public:
    TLZWDecoder(TGIFByteStream& stream, int minCodeSize, const TGIFWarningSink& warning)
        : stream_(stream), warning_(warning), minCodeSize_(minCodeSize),
          clearCode_(1 << minCodeSize), endCode_(clearCode_ + 1)
    {
        ResetTable();
    }

    // The next pixel value: the top of the stack, else the next code's; negative when the data
    // ends.
    int NextPixel() { return stackTop_ > 0 ? stack_[--stackTop_] : DecodeNext(); }

    // Fills count pixels at out from NextPixel; answers false when the data ended first.
    bool FillRun(uint8_t* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int value = NextPixel();
            if (value < 0)
                return false;
            out[i] = static_cast<uint8_t>(value);
        }
        return true;
    }

    // True when the data stopped because the stream had no more bytes.
    bool StreamEnded() const { return streamEnded_; }
    // True when the data stopped at its end code.
    bool EndCodeMet() const { return dataSkipped_; }

    // Takes one more value, so that an end code right after the last pixel skips the rest, and
    // leaves the stream after the block terminator even when more codes follow: left inside
    // the data, the file's next block would be read from the image's codes.
    void Finish()
    {
        finishing_ = true;
        NextPixel();
        if (!terminatorSeen_ && !dataSkipped_)
            SkipSubBlocks(stream_);
    }

private:
    void ResetTable()
    {
        for (int c = 0; c < clearCode_; ++c) {
            prefix_[c] = 0;
            suffix_[c] = c;
        }
        std::memset(prefix_ + clearCode_, 0, sizeof(int) * (kTableSize - clearCode_));
        std::memset(suffix_ + clearCode_, 0, sizeof(int) * (kTableSize - clearCode_));
        codeSize_ = minCodeSize_ + 1;
        sizeLimit_ = 2 * clearCode_;
        nextCode_ = clearCode_ + 2;
        stackTop_ = 0;
    }

    bool Refill()
    {
        if (terminatorSeen_) {
            if (bitPos_ >= bitLimit_)
                warning_(gsWarning, sBitUnderrun);
            return false;
        }
        block_[0] = block_[byteCount_ - 2];
        block_[1] = block_[byteCount_ - 1];
        uint8_t size = 0;
        if (!TryReadStreamByte(stream_, size)) {
            streamEnded_ = true;
            return false;
        }
        int taken = size;
        if (size == 0) {
            terminatorSeen_ = true;
        } else if (stream_.Remaining() < size) {
            warning_(gsWarning, sPrematureEnd);
            taken = static_cast<uint8_t>(stream_.Remaining());
            streamEnded_ = true;
        }
        if (taken > 0)
            ReadExactly(stream_, block_ + 2, taken);
        byteCount_ = 2 + taken;
        bitPos_ = bitPos_ - bitLimit_ + 16;
        bitLimit_ = 8 * byteCount_;
        return true;
    }

    int ReadCode(int width)
    {
        if (firstCall_) {
            firstCall_ = false;
            return clearCode_;
        }
        if (bitPos_ + width >= bitLimit_) {
            if (!Refill())
                return kNoData;
            // A sub-block shorter than the bits still wanted: carry on into the next one.
            while (bitPos_ + width > bitLimit_) {
                if (terminatorSeen_) {
                    // The bits left cannot make a code: they are taken and dropped rather than
                    // completed from the bytes of an earlier sub-block, so that the next read
                    // finds the buffer empty and reports the under-run.
                    bitPos_ = bitLimit_;
                    return kNoData;
                }
                if (!Refill())
                    return kNoData;
            }
        }
        const int byte = bitPos_ >> 3;
        const uint32_t bits = block_[byte] | (block_[byte + 1] << 8) | (block_[byte + 2] << 16);
        const int shift = bitPos_ & 7;
        bitPos_ += width;
        return static_cast<int>((bits >> shift) & ((1u << width) - 1));
    }

    // A stack overflow can only come from a damaged table: refused as one.
    void Push(int value)
    {
        if (stackTop_ >= kStackSize)
            RaiseGIFError(sCircularTable);
        stack_[stackTop_++] = value;
    }

    // Data that ran out before its terminator is not read again. After the terminator a read
    // touches no stream, and the one after the last code reports an empty bit buffer.
    void EndUnlessTerminated()
    {
        if (!terminatorSeen_)
            ended_ = true;
    }

    // Damaged data is decoded on as the format's rules allow; each kind of damage is told once.
    void TellDamage(unsigned kind, const char* text)
    {
        if (told_ & kind)
            return;
        told_ |= kind;
        warning_(gsWarning, text);
    }

    // Decodes the next code: answers the first value of its string and leaves the rest on the
    // stack; a negative value when the data ends.
    int DecodeNext()
    {
        if (ended_)
            return kEnded;
        int code = ReadCode(codeSize_);
        if (code < 0) {
            EndUnlessTerminated();
            return code;
        }
        if (code == clearCode_) {
            ResetTable();
            do
                code = ReadCode(codeSize_);
            while (code == clearCode_);
            if (code == kNoData) {
                EndUnlessTerminated();
                return code;
            }
            // The data may end with a clear code and its end code after the last pixel.
            if (code >= clearCode_ && !(code == endCode_ && finishing_))
                TellDamage(kNoFirstPixel, sNoFirstPixel);
            firstValue_ = code;
            previousCode_ = code;
            return code;
        }
        if (code == endCode_) {
            if (!terminatorSeen_)
                SkipSubBlocks(stream_);
            dataSkipped_ = true;
            ended_ = true;
            return kEnded;
        }
        const int inCode = code;
        if (code > nextCode_)
            TellDamage(kCodeBeyondTable, sCodeBeyondTable);
        if (code >= nextCode_) {
            Push(firstValue_);
            code = previousCode_;
        }
        // A chain longer than the table can only be a cycle through several entries, which
        // would never end: it is refused as a self-referring entry is.
        for (int links = 0; code >= clearCode_; ++links) {
            Push(suffix_[code]);
            if (prefix_[code] == code || links >= kTableSize)
                RaiseGIFError(sCircularTable);
            code = prefix_[code];
        }
        firstValue_ = suffix_[code];
        Push(firstValue_);
        if (nextCode_ < kTableSize) {
            prefix_[nextCode_] = previousCode_;
            suffix_[nextCode_] = firstValue_;
            ++nextCode_;
            if (nextCode_ >= sizeLimit_ && sizeLimit_ < kTableSize) {
                sizeLimit_ *= 2;
                ++codeSize_;
            }
        }
        previousCode_ = inCode;
        return stack_[--stackTop_];
    }

    TGIFByteStream& stream_;
    const TGIFWarningSink& warning_;
    const int minCodeSize_;
    const int clearCode_;
    const int endCode_;
    int codeSize_ = 0;
    int sizeLimit_ = 0;
    int nextCode_ = 0;
    int firstValue_ = 0;
    int previousCode_ = 0;
    bool firstCall_ = true;
    bool finishing_ = false;
    bool ended_ = false;
    bool dataSkipped_ = false;
    bool terminatorSeen_ = false;
    bool streamEnded_ = false;
    int byteCount_ = 2;
    int bitPos_ = 0;
    int bitLimit_ = 0;
    int stackTop_ = 0;
    unsigned told_ = 0;
    uint8_t block_[2 + 255 + 3] = {};
    int prefix_[kTableSize];
    int suffix_[kTableSize];
    int stack_[kStackSize];
};

// Calls row(y) for each of height rows in the order the data stores them (an interlaced frame's
// in the format's four passes) while row answers true.
template <typename RowVisitor>
void ForEachStoredRow(int height, bool interlaced, RowVisitor row)
{
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            if (!row(y))
                return;
        return;
    }
    static const int starts[4] = {0, 4, 2, 1};
    static const int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            if (!row(y))
                return;
}

bool FillPixels(TLZWDecoder& decoder, const TGIFPixelTarget& target)
{
    bool complete = true;
    ForEachStoredRow(target.Height, target.Interlaced, [&](int y) {
        complete = decoder.FillRun(target.Pixels + static_cast<size_t>(y) * target.Width,
                                   target.Width);
        return complete;
    });
    return complete;
}

}  // namespace

// A frame read to the end of the stream without all its pixels comes from a cut file. Its
// missing rows would show as the fill colour, a damaged picture taken for a whole one: the
// frame readers refuse it, as a cut JPEG is refused. Data that ends early by its own end code or
// terminator is a whole file and is read as it is.
bool DecompressImageData(TGIFByteStream& stream, const TGIFPixelTarget& target,
                         const TGIFWarningSink& warning)
{
    const bool anyPixels = target.Pixels && target.Width > 0 && target.Height > 0;
    uint8_t minCodeSize = 0;
    if (!TryReadStreamByte(stream, minCodeSize))
        return !anyPixels;
    // Codes are at most 12 bits wide, so a larger minimum code size would index past the
    // decoder's tables: the data is skipped and refused.
    if (minCodeSize > 11) {
        SkipSubBlocks(stream);
        RaiseGIFError(sBadCodeSize);
    }
    TLZWDecoder decoder(stream, minCodeSize, warning);
    bool complete = true;
    try {
        if (anyPixels)
            complete = FillPixels(decoder, target);
    } catch (const GIFException&) {
        try {
            decoder.Finish();
        } catch (const GIFException&) {
        }
        throw;
    }
    // An end code before the last pixel leaves the rest of the frame at its fill value: a
    // picture with a part missing, told as data that ends at its terminator is.
    if (!complete && decoder.EndCodeMet())
        warning(gsWarning, sEarlyEndCode);
    decoder.Finish();
    return complete || !decoder.StreamEnded();
}

void RefuseCutImageData()
{
    RaiseGIFError(sPrematureEnd);
}
