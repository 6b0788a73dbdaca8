// Cursors kept as whole .cur files in RCDATA resources. Every library can carry its own this
// way: compiled CURSOR resources number their images from 1 in each unit, and two such units
// cannot be linked into one program.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The first image of a .cur file in the form a cursor resource holds it (the hot spot followed
// by the image's bitmap); empty when the bytes are no cursor file or the image's header
// describes no bitmap cursor that its bytes hold (PNG images are not taken).
std::vector<std::uint8_t> CursorImageFromFile(const std::uint8_t* file, std::size_t size);

// Makes a cursor of the first image of a .cur file; nullptr when the bytes are no cursor file.
// The caller destroys it with DestroyCursor.
HCURSOR CursorFromFile(const std::uint8_t* file, std::size_t size);

// Makes a cursor of the RCDATA resource `name` in `instance`; nullptr when it is missing or
// malformed. The caller destroys it with DestroyCursor.
HCURSOR LoadCursorFile(HINSTANCE instance, const char* name);
