/*
 * Builds the paths the tests open, prefixing "Z:" to absolute Unix paths so a Windows process can
 * reach them. It lists the corpus names from its manifest, reads each name's reference frames, and
 * reads and writes whole files as bytes. It also turns a raised GIF error into text and packs LZW
 * codes into image data.
 */
#include "gif_corpus.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "gif_error.h"

namespace {

std::string WindowsPath(const std::string& unixPath)
{
    // "/tmp/a" becomes "Z:/tmp/a"; a lone "/" or a relative path is returned unchanged.
    return unixPath.size() > 1 && unixPath[0] == '/' ? "Z:" + unixPath : unixPath;
}

}  // namespace

std::string CorpusPath(const std::string& name)
{
    return WindowsPath(std::string(GIF_CORPUS_DIR) + "/" + name);
}

std::string RoundTripPath(const std::string& name)
{
    const std::string dir = WindowsPath(GIF_ROUNDTRIP_DIR);
    // Runs on every call; a failure because the directory already exists is ignored.
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "/" + name;
}

std::string FixturePath(const std::string& name)
{
    return WindowsPath(std::string(GIF_FIXTURE_DIR) + "/" + name);
}

std::vector<std::string> CorpusNames()
{
    std::ifstream manifest(CorpusPath("manifest.txt"));
    std::vector<std::string> names;
    // Each manifest line loses its last four characters, so "a.gif" gives "a"; lines of four
    // characters or fewer are skipped.
    for (std::string line; std::getline(manifest, line);)
        if (line.size() > 4)
            names.push_back(line.substr(0, line.size() - 4));
    return names;
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<ReferenceFrame> ReferenceFrames(const std::string& name)
{
    std::ifstream sizes(CorpusPath(name + ".frames"));
    std::vector<ReferenceFrame> frames;
    for (std::string line; std::getline(sizes, line);) {
        ReferenceFrame frame;
        std::istringstream fields(line);
        char sign = 0;
        // The sign character swallows the separator before Left and Top, so "16 8 +3 +2" gives 16,
        // 8, 3 and 2.
        fields >> frame.Width >> frame.Height >> sign >> frame.Left >> sign >> frame.Top;
        // The RGBA file's number is the frame's zero-based position, taken before it is pushed.
        frame.Rgba = ReadFileBytes(CorpusPath(name + "." + std::to_string(frames.size()) + ".rgba"));
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string GIFErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const GIFException& e) {
        return e.Message().c_str();
    }
    return "nothing raised";
}

Bytes Codes(int minCodeSize, std::initializer_list<std::pair<int, int>> codes, bool terminate)
{
    Bytes packed;
    uint32_t bucket = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        // Codes {4,3},{5,3} make a bucket of 4 | 5<<3 = 44 in 6 bits, which the tail step writes
        // as one byte.
        bucket |= static_cast<uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            packed.push_back(static_cast<uint8_t>(bucket));
            bucket >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        packed.push_back(static_cast<uint8_t>(bucket));
    Bytes data{static_cast<uint8_t>(minCodeSize), static_cast<uint8_t>(packed.size())};
    for (uint8_t byte : packed)
        data.push_back(byte);
    if (terminate)
        data.push_back(0);
    return data;
}
