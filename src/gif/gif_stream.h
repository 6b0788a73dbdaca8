// The base of the codec's write-only streams of data sub-blocks: the stream written to and the
// sub-block being filled. A plain TGIFStream transfers nothing: reading, writing and seeking
// raise "Invalid stream operation".
#pragma once

#include <cstdint>

#include "cl_streams.h"

class TGIFStream : public TStream {
    CL_CLASS(TGIFStream, TStream)

    explicit TGIFStream(TStream* destination) : Destination(destination) {}
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

protected:
    TStream* Destination;           // not owned
    uint8_t BlockBuffer[256] = {};  // byte 0 takes the sub-block's size
    int BlockFill = 1;              // bytes of BlockBuffer in use, byte 0 included
};
