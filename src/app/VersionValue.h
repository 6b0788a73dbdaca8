// Values of a loaded version resource, looked up by block path and key; the about box reads the
// program's product name, version and copyright through it.
#pragma once

#include "cl_string.h"

// The value at path + "\" + key of a version resource loaded by GetFileVersionInfo, or an empty
// text when the resource has none there. The pointer lives as long as the block.
const char* VersionValue(const void* block, const AnsiString& path, const AnsiString& key);
