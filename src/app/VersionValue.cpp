/*
 * Joins path and key with a backslash and queries the block. A null block, a failed query or a
 * null value gives an empty text.
 */
#include "VersionValue.h"

#include <windows.h>

const char* VersionValue(const void* block, const AnsiString& path, const AnsiString& key) {
    const AnsiString at = path + "\\" + key;
    void* value = nullptr;
    UINT length = 0;
    if (!block || !VerQueryValueA(block, at.c_str(), &value, &length) || !value) return "";
    return static_cast<const char*>(value);
}
