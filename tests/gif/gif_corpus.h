// The ImageMagick-made corpus as the tests see it: file names, bytes, and ImageMagick's own
// decoding of each frame as RGBA; the text of a GIF error; and image data made code by code.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using Bytes = std::vector<uint8_t>;

std::string CorpusPath(const std::string& name);
std::string RoundTripPath(const std::string& name);
// A file of tests/gif/fixtures, as a path the program under test can open.
std::string FixturePath(const std::string& name);
std::vector<std::string> CorpusNames();
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

struct ReferenceFrame {
    int Width = 0;
    int Height = 0;
    int Left = 0;
    int Top = 0;
    Bytes Rgba;
};
std::vector<ReferenceFrame> ReferenceFrames(const std::string& name);

// The text of the GIF error that the action raises, or "nothing raised".
std::string GIFErrorOf(const std::function<void()>& action);

// Image data of the minimum code size and the codes {code, width}, packed least significant bit
// first into one sub-block, with the terminator unless asked otherwise.
Bytes Codes(int minCodeSize, std::initializer_list<std::pair<int, int>> codes, bool terminate = true);
