/*
 * TGIFStream's read, write and seek all raise. TGIFWriter's Write packs bytes through
 * PackSubBlocks into BlockBuffer and the destination, and Dirty records whether a partial
 * sub-block still waits for FlushSubBlocks.
 */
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

int TGIFWriter::Write(const void* buffer, int count)
{
    if (count <= 0)
        return 0;
    TGIFStreamAdapter destination(Destination);
    Dirty = true;
    PackSubBlocks(destination, BlockBuffer, BlockFill, buffer, count);
    // A BlockFill of 1 means only the size byte is held, so nothing waits once the packing has
    // written only whole sub-blocks.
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
