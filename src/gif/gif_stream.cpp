#include "gif_stream.h"

#include "cl_except.h"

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
