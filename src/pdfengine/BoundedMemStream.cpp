/*
 * Streams over one byte buffer whose full size goes into every copy and sub-stream, so a
 * sub-stream stays inside both the parent's span and the buffer.
 */
#include "BoundedMemStream.h"

#include <algorithm>

namespace pdfengine {

BoundedMemStream::BoundedMemStream(const char* bytes, Goffset size, Goffset start, Goffset length,
                                   Object&& dict)
    : BaseMemStream(bytes, start, length, std::move(dict)), size_(size) {}

BaseStream* BoundedMemStream::copy() {
    return new BoundedMemStream(buf, size_, getStart(), getLength(), dict.copy());
}

Stream* BoundedMemStream::makeSubStream(Goffset start, bool limited, Goffset length,
                                        Object&& dict) {
    // E.g. start 10, length 50, size 40: end is 40, and a requested start of 100 becomes 40,
    // leaving an empty stream.
    const Goffset end = std::clamp<Goffset>(getStart() + getLength(), 0, size_);
    const Goffset begin = std::clamp<Goffset>(start, 0, end);
    const bool withinEnd = limited && length >= 0 && length <= end - begin;
    return new BoundedMemStream(buf, size_, begin, withinEnd ? length : end - begin,
                                std::move(dict));
}

}  // namespace pdfengine
