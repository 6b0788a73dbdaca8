// Seeds for the stream readers: what the real writer makes of a component.
#pragma once

#include <string>

#include "cl_filer.h"
#include "cl_streams.h"

// The stream of `root` as the writer writes it; `owner` (the root's owner, or the root) is
// freed after.
inline std::string WrittenStream(TComponent* root, TComponent* owner) {
    TMemoryStream stream;
    WriteComponentToStream(&stream, root);
    TObject::Free(owner);
    return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}
