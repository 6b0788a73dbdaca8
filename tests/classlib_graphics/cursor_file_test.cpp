#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cl_cursorfile.h"

namespace {

// A .cur file of one entry whose image is `image`, at the offset the entry gives.
std::vector<std::uint8_t> CursorFile(std::uint16_t type, std::uint16_t hotX, std::uint16_t hotY,
                                     const std::vector<std::uint8_t>& image) {
    const std::uint32_t size = static_cast<std::uint32_t>(image.size()), offset = 22;
    std::vector<std::uint8_t> file = {0, 0, static_cast<std::uint8_t>(type), 0, 1, 0,
                                      32, 32, 0, 0,
                                      static_cast<std::uint8_t>(hotX), 0,
                                      static_cast<std::uint8_t>(hotY), 0};
    for (std::uint32_t value : {size, offset})
        for (int shift = 0; shift < 32; shift += 8) file.push_back((value >> shift) & 0xFF);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

}  // namespace

TEST(CursorFile, ImageIsTheHotSpotBeforeTheBitmap) {
    const std::vector<std::uint8_t> file = CursorFile(2, 5, 7, {0xAA, 0xBB, 0xCC});
    EXPECT_EQ(CursorImageFromFile(file.data(), file.size()),
              (std::vector<std::uint8_t>{5, 0, 7, 0, 0xAA, 0xBB, 0xCC}));
}

TEST(CursorFile, MalformedFilesGiveNoImage) {
    const std::vector<std::uint8_t> good = CursorFile(2, 1, 1, {1, 2, 3, 4});
    const std::vector<std::uint8_t> icon = CursorFile(1, 1, 1, {1, 2, 3, 4});
    std::vector<std::uint8_t> pastTheEnd = good;
    pastTheEnd[14] = 0xFF;  // the image claims more bytes than the file has
    std::vector<std::uint8_t> offsetBeyond = good;
    offsetBeyond[18] = 0xFF;
    std::vector<std::uint8_t> noImages = good;
    noImages[4] = 0;
    const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 12);
    using Bytes = std::vector<std::uint8_t>;
    for (const Bytes& bytes : std::vector<Bytes>{icon, pastTheEnd, offsetBeyond, noImages, truncated})
        EXPECT_TRUE(CursorImageFromFile(bytes.data(), bytes.size()).empty());
    EXPECT_TRUE(CursorImageFromFile(nullptr, 0).empty());
}
