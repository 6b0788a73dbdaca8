// The document's bytes as Poppler's memory stream, every part of it held inside them: a part
// placed beyond the bytes (a cross-reference offset past the file's end) reads as empty instead
// of pointing past the buffer, where a 32-bit pointer wraps round into other memory.
#pragma once

#include "Object.h"
#include "Stream.h"

namespace pdfengine {

class BoundedMemStream : public BaseMemStream<const char> {
public:
    // The bytes from `start`, `length` long, of `size` bytes in all at `bytes`.
    BoundedMemStream(const char* bytes, Goffset size, Goffset start, Goffset length,
                     Object&& dict);

    BaseStream* copy() override;
    // Starts no earlier than the bytes' beginning and ends no later than this stream.
    Stream* makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict) override;

private:
    Goffset size_;
};

}  // namespace pdfengine
