// Times loading GIF files made to cost much for their size through the picture class, as the
// program loads a picture, with the process's peak working set after each; every file is made
// in memory and loaded in a fresh process (run the bench once per file).
// Usage: gif_load_bench <case> [blocks]   cases: tiny_frames, comment_lines, app_blocks; blocks:
// the one-byte blocks of the last two (7,000,000)
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GIFImage.h"
#include "cl_streams.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& to, std::initializer_list<uint8_t> bytes) { to.insert(to.end(), bytes); }

Bytes Header()
{
    return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
}

void OnePixelImage(Bytes& gif) { Append(gif, {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0}); }

// 600,000 frames of one pixel, each with a graphic control block: 23 bytes a frame.
Bytes TinyFrames()
{
    Bytes gif = Header();
    for (int i = 0; i < 600000; ++i) {
        Append(gif, {0x21, 0xF9, 4, 0, 1, 0, 0, 0});
        OnePixelImage(gif);
    }
    gif.push_back(0x3B);
    return gif;
}

// One frame after a block of 7 million one-byte sub-blocks: a comment or an application's data.
int BlockCount = 7000000;

Bytes OneByteBlocks(std::initializer_list<uint8_t> head)
{
    Bytes gif = Header();
    Append(gif, head);
    for (int i = 0; i < BlockCount; ++i)
        Append(gif, {1, 'x'});
    gif.push_back(0);
    OnePixelImage(gif);
    gif.push_back(0x3B);
    return gif;
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

size_t PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "tiny_frames";
    if (argc > 2)
        BlockCount = std::atoi(argv[2]);
    Bytes gif;
    if (name == "tiny_frames")
        gif = TinyFrames();
    else if (name == "comment_lines")
        gif = OneByteBlocks({0x21, 0xFE});
    else if (name == "app_blocks")
        gif = OneByteBlocks({0x21, 0xFF, 11, 'X', 'X', 'X', 'X', 'X', 'X', 'X', 'X', '1', '.', '0'});
    else
        return std::fprintf(stderr, "unknown case %s\n", name.c_str()), 2;
    TMemoryStream stream;
    stream.WriteBuffer(gif.data(), static_cast<int>(gif.size()));
    stream.SetPosition(0);
    const size_t before = PeakWorkingSet();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    std::string outcome = "loaded";
    int frames = 0;
    {
        TOwnedPtr<TGIFImage> image(new TGIFImage);
        try {
            image->LoadFromStream(&stream);
        } catch (const Exception& e) {
            outcome = std::string("refused: ") + e.Message().c_str();
        }
        frames = image->FrameCount();
    }
    QueryPerformanceCounter(&end);
    std::printf("%s: %.1f MB file, %s after %.2f s, %d frames held, peak working set %.0f MB (%.0f MB before loading)\n",
                name.c_str(), gif.size() / 1e6, outcome.c_str(), Seconds(start, end), frames,
                PeakWorkingSet() / 1048576.0, before / 1048576.0);
    return 0;
}
