/*
 * Provides seekable byte streams over Windows file handles, memory blocks, growable memory buffers
 * and strings, on top of a shared TStream base. The base builds whole-buffer reads and writes,
 * size queries and chunked copies from each subclass's Read, Write and Seek, so a subclass only
 * needs those primitives. Positions are 64-bit, but single transfers take an int count. File
 * streams open or create the file when constructed and close it when destroyed. Memory and string
 * streams clamp seeks at zero but allow positions past the end; a later write there grows the
 * data.
 */
#include "cl_streams.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "cl_sys.h"

namespace {

constexpr int kCopyChunk = 64 * 1024;
const char* const kReadError = "Stream read error";

// Computes an absolute position from an offset and an origin. For example, soEnd with offset -4 on
// a 10-byte stream gives 6. An unknown origin leaves the position unchanged.
int64_t SeekTarget(int64_t offset, TSeekOrigin origin, int64_t position, int64_t size) {
    switch (origin) {
    case soBeginning: return offset;
    case soCurrent: return position + offset;
    case soEnd: return size + offset;
    }
    return position;
}

// The low two bits of the mode select the access rights; fmOpenRead and any unlisted value give
// read-only access.
DWORD AccessOf(unsigned mode) {
    switch (mode & 3) {
    case fmOpenWrite: return GENERIC_WRITE;
    case fmOpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

// Bits 4 to 7 of the mode select sharing; an unlisted value falls back to letting others read.
DWORD ShareOf(unsigned mode) {
    switch (mode & 0xF0) {
    case fmShareExclusive: return 0;
    case fmShareDenyWrite: return FILE_SHARE_READ;
    case fmShareDenyRead: return FILE_SHARE_WRITE;
    case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return FILE_SHARE_READ;
    }
}

}  // namespace

// Measures the stream by seeking to its end, then seeks back, so the caller's position is
// unchanged afterwards.
int64_t TStream::Size() {
    const int64_t position = Seek(0, soCurrent);
    const int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

// Read may return fewer bytes than asked for, so any short result is raised as EReadError; a zero
// or negative count does nothing.
void TStream::ReadBuffer(void* buffer, int count) {
    if (count > 0 && Read(buffer, count) != count) throw EReadError(kReadError);
}

void TStream::WriteBuffer(const void* buffer, int count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

// A count of 0 copies the whole source from its start. The data moves in pieces of at most 64 KiB
// through one buffer sized to the smaller of count and that limit, so 150000 bytes go as 65536 +
// 65536 + 18928. The result is the number of bytes copied; an empty source gives 0 and the loop
// does not run.
int64_t TStream::CopyFrom(TStream* source, int64_t count) {
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    // No source holds a negative count of bytes.
    if (count < 0) throw EReadError(kReadError);
    std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(count, kCopyChunk)));
    for (int64_t left = count; left > 0;) {
        const int chunk = static_cast<int>(std::min<int64_t>(left, kCopyChunk));
        source->ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        left -= chunk;
    }
    return count;
}

// A failed ReadFile or a non-positive count returns 0, which ReadBuffer then reports as a read
// error.
int THandleStream::Read(void* buffer, int count) {
    DWORD done = 0;
    if (count <= 0 || !ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr))
        return 0;
    return static_cast<int>(done);
}

int THandleStream::Write(const void* buffer, int count) {
    DWORD done = 0;
    if (count <= 0 || !WriteFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr))
        return 0;
    return static_cast<int>(done);
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin) {
    // The table is indexed by the origin value, so its order follows TSeekOrigin. The method
    // returns -1 when the pointer cannot be moved.
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    if (!SetFilePointerEx(handle_, distance, &result, methods[origin])) return -1;
    return result.QuadPart;
}

// SetEndOfFile cuts or extends the file at the pointer, so the pointer is first moved to the new
// size. The old position is restored only if it still lies inside the file; with position 100 and
// new size 40, the pointer stays at 40.
void THandleStream::SetSize(int64_t size) {
    const int64_t position = Position();
    SetPosition(size);
    if (!SetEndOfFile(handle_)) RaiseLastOSError();
    if (position < size) SetPosition(position);
}

TFileStream::TFileStream(const AnsiString& fileName, unsigned mode)
    : THandleStream(INVALID_HANDLE_VALUE), fileName_(fileName) {
    // Creating always opens for reading and writing and truncates any existing file; only the
    // sharing bits of the mode are used here.
    if ((mode & fmCreate) == fmCreate) {
        handle_ = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, ShareOf(mode & 0xF0),
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " +
                                SysErrorMessage(GetLastError()));
        return;
    }
    handle_ = CreateFileA(fileName.c_str(), AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw EFOpenError("Cannot open file \"" + fileName + "\". " +
                          SysErrorMessage(GetLastError()));
}

TFileStream::~TFileStream() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

// Copies at most the bytes left after the position: with size 10, position 7 and count 5, three
// bytes are read. A position at or past the end reads nothing.
int TCustomMemoryStream::Read(void* buffer, int count) {
    if (count <= 0 || position_ >= size_) return 0;
    const int64_t n = std::min<int64_t>(count, size_ - position_);
    std::memcpy(buffer, static_cast<char*>(memory_) + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = std::max<int64_t>(0, SeekTarget(offset, origin, position_, size_));
    return position_;
}

// Writes the whole block whatever the current position is.
void TCustomMemoryStream::SaveToStream(TStream* stream) const {
    stream->WriteBuffer(memory_, static_cast<int>(size_));
}

void TCustomMemoryStream::SaveToFile(const AnsiString& fileName) const {
    // WriteFileWhole writes to a temporary file first and then renames it over the target.
    WriteFileWhole(fileName, memory_, static_cast<size_t>(size_));
}

// Only points the stream at a block; the position is left as it is, so callers clamp it
// themselves.
void TCustomMemoryStream::SetPointer(void* memory, int64_t size) {
    memory_ = memory;
    size_ = size;
}

// A write past the end grows the buffer first. At position 8 in a 10-byte stream, writing 5 bytes
// makes the size 13; a gap left by an earlier seek past the end is filled with zero bytes by the
// vector's resize.
int TMemoryStream::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    const int64_t end = position_ + count;
    if (end > size_) SetSize(end);
    std::memcpy(buffer_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    return count;
}

// Capacity grows by at least half again, so a run of small appending writes is not reallocated
// each time: a capacity of 100 asked for 120 reserves 150. The storage can move, so memory_ is
// pointed at it again after every resize.
void TMemoryStream::SetSize(int64_t size) {
    if (size < 0) size = 0;
    if (static_cast<size_t>(size) > buffer_.capacity())
        buffer_.reserve(std::max<size_t>(static_cast<size_t>(size), buffer_.capacity() * 3 / 2));
    buffer_.resize(static_cast<size_t>(size));
    SetPointer(buffer_.data(), size);
    if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
    buffer_.clear();
    // Releases the storage rather than just emptying it.
    buffer_.shrink_to_fit();
    SetPointer(nullptr, 0);
    position_ = 0;
}

// Reads the source from its start, whatever its position was; a short read throws through
// ReadBuffer.
void TMemoryStream::LoadFromStream(TStream* stream) {
    stream->SetPosition(0);
    const int64_t size = stream->Size();
    SetSize(size);
    if (size) stream->ReadBuffer(memory_, static_cast<int>(size));
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const AnsiString& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

int TStringStream::Read(void* buffer, int count) {
    const int64_t size = data_.Length();
    if (count <= 0 || position_ >= size) return 0;
    const int64_t n = std::min<int64_t>(count, size - position_);
    std::memcpy(buffer, data_.c_str() + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int>(n);
}

int TStringStream::Write(const void* buffer, int count) {
    if (count <= 0) return 0;
    // Writes go straight into the string's bytes, growing it with zero bytes when the write runs
    // past the end.
    std::string& bytes = data_.str();
    if (position_ + count > static_cast<int64_t>(bytes.size()))
        bytes.resize(static_cast<size_t>(position_ + count));
    std::memcpy(&bytes[static_cast<size_t>(position_)], buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

int64_t TStringStream::Seek(int64_t offset, TSeekOrigin origin) {
    position_ = std::max<int64_t>(0, SeekTarget(offset, origin, position_, data_.Length()));
    return position_;
}

// SetLength cuts or pads the string; the position is pulled back if it would lie past the new end.
void TStringStream::SetSize(int64_t size) {
    data_.SetLength(static_cast<int>(size));
    if (position_ > size) position_ = size;
}
