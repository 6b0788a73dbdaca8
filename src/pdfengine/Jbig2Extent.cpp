// JBIG2 segment headers read as Poppler's decoder reads them.
#include "Jbig2Extent.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "JBIG2Stream.h"
#include "Stream.h"

namespace pdfengine {

namespace {

// A data length with this value means the header does not give the length.
constexpr uint32_t UnknownLength = 0xFFFFFFFF;
// A page height with this value marks a striped page, whose starting height comes from its
// striping field.
constexpr uint32_t StripedHeight = 0xFFFFFFFF;
constexpr int PageInformation = 48, EndOfFile = 51, ImmediateGenericRegion = 38;

// Regions drawn on the page at once rather than kept for later segments.
bool IsImmediate(int type) {
    return type == 6 || type == 7 || type == 22 || type == 23 || type == 38 || type == 39 ||
           type == 42 || type == 43;
}

// Segments Poppler reads only after a page: the regions' types and the reserved ones among them.
bool NeedsPage(int type) { return (type >= 4 && type <= 7) || (type >= 20 && type <= 43); }
bool IsRegion(int type) {
    return type == 4 || type == 20 || type == 36 || type == 40 || IsImmediate(type);
}

// The rows of `width` pixels Poppler allocates a bitmap of, or 0 for a size it refuses.
int64_t Rows(uint32_t width, int64_t height) {
    // Bytes per row, rounded up: a width of 9 gives 2.
    const int64_t line = (int64_t(int32_t(width)) + 7) >> 3;
    if (int32_t(width) <= 0 || int32_t(width) > INT_MAX - 7 || height <= 0 || height > INT_MAX ||
        height >= (INT_MAX - 1) / line) {
        return 0;
    }
    return height;
}

// The page as far as the segments so far have made it.
struct PageState {
    bool present = false;
    bool growing = false;  // striped, and its bitmap still whole
    uint32_t width = 0;
    uint32_t rows = 0;
};

class SegmentReader {
public:
    // Resets the stream on construction and closes it on destruction, so each Run reads from the
    // start.
    explicit SegmentReader(Stream* stream) : stream_(stream) { stream_->reset(); }
    ~SegmentReader() { stream_->close(); }
    SegmentReader(const SegmentReader&) = delete;
    SegmentReader& operator=(const SegmentReader&) = delete;

    // Reads big-endian: the two bytes 01 02 give 258. The end of the stream gives false.
    bool Read(uint32_t& value, int bytes) {
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int c = stream_->getChar();
            if (c == EOF) return false;
            value = value << 8 | uint32_t(c);
        }
        return true;
    }
    // True only when every byte could be discarded.
    bool Skip(uint32_t bytes) { return stream_->discardChars(bytes) == bytes; }

private:
    Stream* stream_;
};

class SegmentScan {
public:
    double pixels = 0;

    void Run(Stream* stream) {
        SegmentReader reader(stream);
        // Stops at the end of what is read, or once the count becomes infinite.
        while (Segment(reader) && std::isfinite(pixels)) {}
    }

private:
    // Reads one segment; false at the end of what Poppler reads.
    bool Segment(SegmentReader& in) {
        uint32_t number = 0, flags = 0, referred = 0, page = 0, length = 0;
        if (!in.Read(number, 4) || !in.Read(flags, 1) || !in.Read(referred, 1)) return false;
        // The low six bits of the flags give the type; bit 0x40 widens the page field from one
        // byte to four.
        const int type = int(flags & 0x3F);
        // The top three bits give the referred-to count. A value of 7 means the next three bytes
        // give the count, and then (count + 9) >> 3 more bytes are skipped, 3 bytes for a count of
        // 20.
        uint32_t count = referred >> 5;
        if (count == 7) {
            if (!in.Read(referred, 3)) return false;
            count = referred & 0x1FFFFFFF;
            if (!in.Skip((count + 9) >> 3)) return false;
        }
        // Each referred-to segment costs 32 bits, for the table Poppler builds of them.
        pixels += 32.0 * count;
        // Referred-to numbers take 1, 2 or 4 bytes, chosen by this segment's own number: 200 gives
        // 1, 1000 gives 2 and 70000 gives 4.
        const uint32_t numberSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
        if (!in.Skip(count * numberSize) || !in.Read(page, (flags & 0x40) ? 4 : 1) ||
            !in.Read(length, 4)) {
            return false;
        }
        // A page-bound segment that comes before any accepted page ends the scan.
        if (NeedsPage(type) && !page_.present) return false;
        if (type == PageInformation) return Page(in, length);
        if (IsRegion(type)) return Region(in, type, length);
        // The end-of-file segment ends the scan; any other type is skipped by its length.
        return type != EndOfFile && in.Skip(length);
    }

    bool Page(SegmentReader& in, uint32_t length) {
        uint32_t width = 0, height = 0, resolutions = 0, flags = 0, striping = 0;
        // Both resolution fields are read into the same variable and dropped.
        if (!in.Read(width, 4) || !in.Read(height, 4) || !in.Read(resolutions, 4) ||
            !in.Read(resolutions, 4) || !in.Read(flags, 1) || !in.Read(striping, 2)) {
            return false;
        }
        // A striped page starts at the low 15 bits of its striping field.
        const uint32_t rows = height == StripedHeight ? (striping & 0x7FFF) : height;
        // A page size that Rows refuses counts as no page, so any later page-bound segment ends
        // the scan.
        page_.present = Rows(width, rows) > 0;
        page_.growing = page_.present && height == StripedHeight;
        page_.width = width;
        page_.rows = rows;
        // Example: a width of 100 and 50 rows add 5000 pixels.
        if (page_.present) pixels += double(width) * rows;
        // Nineteen bytes of page data have been read. The rest is skipped, and a shorter length
        // ends the scan.
        return length >= 19 && in.Skip(length - 19);
    }

    bool Region(SegmentReader& in, int type, uint32_t length) {
        uint32_t width = 0, height = 0, x = 0, y = 0, flags = 0;
        if (!in.Read(width, 4) || !in.Read(height, 4) || !in.Read(x, 4) || !in.Read(y, 4) ||
            !in.Read(flags, 1)) {
            return false;
        }
        // The region's own bitmap is counted only when Rows accepts its size.
        if (Rows(width, height) > 0) pixels += double(width) * height;
        const uint32_t bottom = y + height;  // as Poppler adds them
        // An immediate region that reaches below a growing striped page extends that page, and
        // only the new rows are added. Example: a page 100 wide with 50 rows and a region ending
        // at 80 adds 3000 pixels and sets rows to 80.
        if (IsImmediate(type) && page_.growing && bottom > page_.rows) {
            // If Rows refuses the grown height, the page stops growing for the rest of the scan.
            page_.growing = Rows(page_.width, int32_t(bottom)) > int64_t(page_.rows);
            if (page_.growing) pixels += double(page_.width) * (bottom - page_.rows);
            if (page_.growing) page_.rows = bottom;
        }
        // An immediate generic region of unknown length cannot be skipped, so the count becomes
        // infinite and the scan ends.
        if (type == ImmediateGenericRegion && length == UnknownLength) {
            pixels = HUGE_VAL;
            return false;
        }
        // Seventeen bytes of region data have been read.
        return length >= 17 && in.Skip(length - 17);
    }

    PageState page_;
};

}  // namespace

bool IsJbig2Coded(Dict* stream) {
    Object filters = stream->lookup("Filter");
    // Falls back to the short key F when there is no Filter entry.
    if (filters.isNull()) filters = stream->lookup("F");
    // Either a single name or any element of a filter array counts.
    if (filters.isName("JBIG2Decode")) return true;
    for (int i = 0; filters.isArray() && i < filters.arrayGetLength(); ++i) {
        if (filters.arrayGet(i).isName("JBIG2Decode")) return true;
    }
    return false;
}

double Jbig2Pixels(Stream* globals, Stream* segments) {
    SegmentScan scan;
    // The globals are read first with the same scan, so a page set up there is known to the
    // image's own segments.
    if (globals) scan.Run(globals);
    // An unbounded count from the globals skips the image's segments.
    if (std::isfinite(scan.pixels)) scan.Run(segments);
    return scan.pixels;
}

double Jbig2Pixels(Stream* image) {
    // Follows getNextStream from the outermost stream until it reaches a JBIG2 stage, whose next
    // stream holds the segments it decodes.
    for (Stream* stream = image; stream; stream = stream->getNextStream()) {
        if (stream->getKind() != strJBIG2) continue;
        Object* globals = static_cast<JBIG2Stream*>(stream)->getGlobalsStream();
        // A globals object that is not a stream counts as no globals.
        return Jbig2Pixels(globals->isStream() ? globals->getStream() : nullptr,
                           stream->getNextStream());
    }
    return 0;
}

}  // namespace pdfengine
