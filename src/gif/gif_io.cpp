/*
 * Helpers for reading and writing GIF data: a write that throws when short, a memory stream over
 * its own or borrowed bytes, row-size and bit-count arithmetic, and GIF sub-blocks, which are
 * length-prefixed pieces of up to 255 bytes ended by a zero byte.
 */
#include "gif_io.h"

#include <algorithm>
#include <cstring>

#include "gif_error.h"

const char* const sPrematureEnd = "Premature end of data";

void TGIFByteStream::WriteBuffer(const void* buffer, int count)
{
    if (count > 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error");
}

int64_t TGIFByteStream::Remaining() const
{
    return std::max<int64_t>(0, GetSize() - GetPosition());
}

int TGIFMemoryBytes::Read(void* buffer, int count)
{
    // Reading at or past the end returns 0, and a read near the end returns only the bytes that
    // are left.
    if (count <= 0 || position_ >= Size())
        return 0;
    const size_t n = std::min(static_cast<size_t>(count), Size() - position_);
    std::memcpy(buffer, Data() + position_, n);
    position_ += n;
    return static_cast<int>(n);
}

int TGIFMemoryBytes::Write(const void* buffer, int count)
{
    // Borrowed bytes are read-only, so any write to them fails.
    if (borrowed_)
        throw EWriteError("Stream write error");
    if (count <= 0)
        return 0;
    // A write past the end grows the owned buffer, and resize zero-fills any gap left by an
    // earlier SetPosition.
    if (position_ + count > owned_.size())
        owned_.resize(position_ + count);
    std::memcpy(owned_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

void TGIFMemoryBytes::SetPosition(int64_t position)
{
    // Negative positions clamp to 0. Positions past the end are kept, and Read then returns 0.
    position_ = static_cast<size_t>(std::max<int64_t>(0, position));
}

int AlignedRowBytes(int count, int bitsPerItem, int alignmentBits)
{
    // alignmentBits must be a power of two for the mask. Example: 3 items of 8 bits aligned to 32
    // gives 24+31=55, masked to 32, which is 4 bytes.
    const int64_t bits = static_cast<int64_t>(count) * bitsPerItem + alignmentBits - 1;
    return static_cast<int>((bits & ~static_cast<int64_t>(alignmentBits - 1)) / 8);
}

int BitsForColors(int n)
{
    if (n <= 0)
        return 0;
    int bits = 1;
    // Finds the smallest bits with 2^bits >= n, never below 1: n=1 gives 1, n=5 gives 3, n=256
    // gives 8.
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

void WriteStreamByte(TGIFByteStream& stream, uint8_t value)
{
    stream.WriteBuffer(&value, 1);
}

uint8_t ReadStreamByte(TGIFByteStream& stream)
{
    // At the end of data this returns 0, which looks the same as a real zero byte.
    uint8_t value = 0;
    TryReadStreamByte(stream, value);
    return value;
}

bool TryReadStreamByte(TGIFByteStream& stream, uint8_t& value)
{
    return stream.Read(&value, 1) == 1;
}

void ReadExactly(TGIFByteStream& stream, void* buffer, int count)
{
    if (count > 0 && stream.Read(buffer, count) != count)
        RaiseGIFError(sPrematureEnd);
}

void WriteStringBlocks(TGIFByteStream& stream, const std::vector<AnsiString>& lines)
{
    for (const AnsiString& line : lines) {
        // An empty line writes no block. A 300-character line becomes pieces of 255 and 45.
        for (int start = 0; start < line.Length(); start += 255) {
            const int piece = std::min(255, line.Length() - start);
            WriteStreamByte(stream, static_cast<uint8_t>(piece));
            stream.WriteBuffer(line.c_str() + start, piece);
        }
    }
    WriteStreamByte(stream, 0);
}

void ReadStringBlocks(TGIFByteStream& stream, std::vector<AnsiString>& lines,
                      const std::function<void(int)>& beforeLine)
{
    lines.clear();
    uint8_t size = 0;
    char block[256];
    // Stops at a zero size or at the end of the stream. beforeLine gets each block size before the
    // line is stored. A NUL inside a block cuts the line there.
    while (TryReadStreamByte(stream, size) && size != 0) {
        ReadExactly(stream, block, size);
        if (beforeLine)
            beforeLine(size);
        const char* end = static_cast<const char*>(std::memchr(block, 0, size));
        lines.emplace_back(block, end ? static_cast<int>(end - block) : size);
    }
}

void SkipSubBlocks(TGIFByteStream& stream)
{
    uint8_t size = 0;
    while (TryReadStreamByte(stream, size) && size != 0) {
        // A truncated last block moves the position to the end rather than raising an error.
        if (stream.Remaining() < size) {
            stream.SetPosition(stream.GetSize());
            return;
        }
        stream.Skip(size);
    }
}
