// The cursor file loader from any bytes: the cursor made of the first image, through the
// system's CreateIconFromResourceEx as the programs make theirs, then destroyed. A file that
// is no cursor gives none; nothing may leave the loader or end the process.
#include <windows.h>

#include "FuzzDriver.h"
#include "cl_cursorfile.h"

int main(int argc, char** argv) {
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        if (HCURSOR cursor = CursorFromFile(data, size)) DestroyCursor(cursor);
    };
    // Header sizes, dimensions, bit counts and the PNG signature.
    target.Dictionary = {std::string("\x28\0\0\0", 4), std::string("\x0C\0\0\0", 4),
                         std::string("\x20\0\0\0\x40\0\0\0", 8), std::string("\x01\0\x01\0", 4),
                         std::string("\x01\0\x20\0", 4), std::string("\x02\0", 2),
                         std::string("\0\0\x02\0\x01\0", 6), "\x89PNG\r\n\x1A\n"};
    target.MaxLength = 4096;
    return RunFuzzer(argc, argv, "cursor_file", target);
}
