// The codec's write-only streams of data sub-blocks. A plain TGIFStream transfers nothing:
// reading, writing and seeking raise "Invalid stream operation". TGIFWriter is the one that
// writes: it packs what is written to it into sub-blocks of its destination, and it is what the
// encoders write their codes through when a frame is saved. Its owner ends it with
// FlushSubBlocks, which writes what waits: a write can fail, and freeing the writer writes
// nothing.
#pragma once

#include <cstdint>

#include "cl_streams.h"
#include "gif_encoder.h"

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

class TGIFWriter : public TGIFStream, public TGIFSubBlockSink {
    CL_CLASS(TGIFWriter, TGIFStream)

    using TGIFStream::TGIFStream;
    // Packs count bytes into sub-blocks of at most 255 bytes; answers count.
    int Write(const void* buffer, int count) override;
    void PutByte(uint8_t value) override { Write(&value, 1); }
    // Writes BlockBuffer as one sub-block.
    void FlushBlock();
    void FlushSubBlocks() override;

private:
    bool Dirty = false;  // data waits in BlockBuffer
};
