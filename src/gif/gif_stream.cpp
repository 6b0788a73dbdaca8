#include "gif_stream.h"

#include "cl_except.h"
#include "gif_dib.h"

namespace {

[[noreturn]] void RaiseInvalidOperation()
{
    throw Exception("Invalid stream operation");
}

}  // namespace

int TGIFStream::Read(void*, int)
{
    RaiseInvalidOperation();
}

int TGIFStream::Write(const void*, int)
{
    RaiseInvalidOperation();
}

int64_t TGIFStream::Seek(int64_t, TSeekOrigin)
{
    RaiseInvalidOperation();
}

// The codec flushes its writer before freeing it and so learns of a failed write; a failure
// here, with nobody left to tell, is dropped rather than ending the program.
TGIFWriter::~TGIFWriter()
{
    try {
        FlushSubBlocks();
    } catch (...) {
    }
}

int TGIFWriter::Write(const void* buffer, int count)
{
    if (count <= 0)
        return 0;
    TGIFStreamAdapter destination(Destination);
    Dirty = true;
    PackSubBlocks(destination, BlockBuffer, BlockFill, buffer, count);
    Dirty = BlockFill > 1;
    return count;
}

void TGIFWriter::FlushBlock()
{
    TGIFStreamAdapter destination(Destination);
    FlushSubBlock(destination, BlockBuffer, BlockFill);
    Dirty = false;
}

void TGIFWriter::FlushSubBlocks()
{
    if (Dirty)
        FlushBlock();
}
