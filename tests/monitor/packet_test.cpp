// Packet framing, checksums and the reader's packet assembly, byte by byte.
#include "RadonPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the buffer for payload plus PacketOverhead, then trims it to the length BuildComAPacket
// reports; an empty payload comes out as 11 bytes.
Bytes Build(uint8_t command, uint8_t subCode, const Bytes& payload) {
    Bytes out(payload.size() + PacketOverhead);
    out.resize(BuildComAPacket(out.data(), payload.size(), command, subCode, payload.data()));
    return out;
}

// Feeds bytes to the assembler; returns every packet it completed.
std::vector<Bytes> Assemble(TPacketAssembler& assembler, const Bytes& stream) {
    std::vector<Bytes> packets;
    // Take returns true only on the byte that completes a packet, and the packet is copied out
    // then, before any further byte is fed.
    for (uint8_t b : stream)
        if (assembler.Take(b))
            packets.emplace_back(assembler.Packet(), assembler.Packet() + assembler.PacketLength());
    return packets;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Start byte 0xAA, length 0x08 (11 bytes less 3) with high byte 0, command 70 = 0x46, read
// sub-code 0x99, four zero bytes, then the sum 0xAA + 0x08 + 0x46 + 0x99 = 401 = 0x191, stored low
// byte first.
TEST(PacketFraming, ReadRequestForFirmwareVersion) {
    EXPECT_EQ(Build(70, ReadSubCode, {}),
              (Bytes{0xAA, 0x08, 0x00, 0x46, 0x99, 0, 0, 0, 0, 0x91, 0x01}));
}

// Two payload bytes raise the length to 0x0A; 0xAA + 0x0A + 0x50 + 0x01 = 261 = 0x105 gives 0x05,
// 0x01, the write sub-code adding nothing.
TEST(PacketFraming, WriteOfUnitsIndex) {
    EXPECT_EQ(Build(80, WriteSubCode, {0x01, 0x00}),
              (Bytes{0xAA, 0x0A, 0x00, 0x50, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0x05, 0x01}));
}

TEST(PacketFraming, ChecksumCarriesIntoHighByteAndWraps) {
    const Bytes payload(200, 0xFF);
    const Bytes packet = Build(1, WriteSubCode, payload);
    ASSERT_EQ(packet.size(), 211u);
    // 211 bytes in all give a length byte of 208, so the sum is 170 + 208 + 1 + 51000 = 51379 =
    // 0xC8B3, stored as 0xB3 then 0xC8.
    const unsigned sum = 0xAA + 208 + 1 + 200 * 0xFF;
    EXPECT_EQ(packet[209], sum & 0xFF);
    EXPECT_EQ(packet[210], (sum >> 8) & 0xFF);
    EXPECT_TRUE(ValidatePacket(packet.data(), packet.size()));
}

TEST(PacketFraming, DownloadFormReordersTheHeader) {
    Bytes out(PacketOverhead + 1);
    // 0x80 replaces the start byte and the 0x20 argument comes before the length 9 (one payload
    // byte plus 8).
    BuildDownloadPacket(out.data(), 1, 0x20, 0x00, Bytes{0x05}.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{0x80, 0x20, 0x09, 0x00, 0x00}));
    EXPECT_TRUE(ValidatePacket(out.data(), out.size()));
}

TEST(PacketFraming, ValidationRejectsAChecksumOffByOne) {
    Bytes packet = Build(70, ReadSubCode, {0x12, 0x34});
    EXPECT_TRUE(ValidatePacket(packet.data(), packet.size()));
    // The next-to-last byte is the checksum's low byte.
    ++packet[packet.size() - 2];
    EXPECT_FALSE(ValidatePacket(packet.data(), packet.size()));
}

TEST(PacketAssembly, EmptyPayloadCompletesAfterElevenBytes) {
    TPacketAssembler assembler;
    const Bytes packet = Build(65, ReadSubCode, {});
    for (size_t i = 0; i + 1 < packet.size(); ++i) EXPECT_FALSE(assembler.Take(packet[i]));
    EXPECT_TRUE(assembler.Take(packet.back()));
    EXPECT_EQ(Bytes(assembler.Packet(), assembler.Packet() + assembler.PacketLength()), packet);
}

TEST(PacketAssembly, JunkBeforeAStartByteIsDropped) {
    TPacketAssembler assembler;
    const Bytes packet = Build(70, ReadSubCode, {0x10, 0x00});
    // None of 0x55, 0x00, 0x99 is the 0xAA start byte, so all three are passed over.
    const auto packets = Assemble(assembler, Concat({{0x55, 0x00, 0x99}, packet}));
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], packet);
}

TEST(PacketAssembly, StartByteInsideAPacketIsData) {
    TPacketAssembler assembler;
    // Once a packet is open its length byte decides the end, so nineteen 0xAA payload bytes are
    // data in one 30-byte packet.
    const Bytes packet = Build(49, ReadSubCode, Bytes(19, 0xAA));
    const auto packets = Assemble(assembler, packet);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], packet);
}

TEST(PacketAssembly, LengthsOutsideTheProtocolAreDroppedAndReadingGoesOn) {
    const Bytes good = Build(70, ReadSubCode, {0x01, 0x02});
    const Bytes cases[] = {
        {0xAA, 0x80, 0x00, 0x01, 0x02, 0x03},  // low length byte of 128
        {0xAA, 0xFF, 0x00, 0x01},              // 255
        {0xAA, 0x03, 0x00, 0x01},              // shorter than a header
    };
    for (const Bytes& junk : cases) {
        TPacketAssembler assembler;
        // Each junk header opens a packet that must be abandoned; the good packet after it must
        // still come out whole and alone.
        const auto packets = Assemble(assembler, Concat({junk, good}));
        ASSERT_EQ(packets.size(), 1u) << int(junk[1]);
        EXPECT_EQ(packets[0], good);
    }
}

// Only the low length byte counts: a damaged high byte leaves the packet its length, and the
// checksum, which covers that byte, tells the damage.
TEST(PacketAssembly, TheHighLengthByteIsIgnored) {
    const Bytes good = Build(70, ReadSubCode, {0x01, 0x02});
    for (uint8_t high : {0x01, 0x80, 0xFF}) {
        Bytes damaged = good;
        damaged[2] = high;
        TPacketAssembler assembler;
        const auto packets = Assemble(assembler, Concat({damaged, good}));
        ASSERT_EQ(packets.size(), 2u) << int(high);
        EXPECT_EQ(packets[0], damaged);
        EXPECT_FALSE(ValidatePacket(packets[0].data(), packets[0].size()));
        EXPECT_EQ(packets[1], good);
    }
}

TEST(PacketAssembly, StrayStartBytesBeforeAPacketDoNotShiftIt) {
    const Bytes good = Build(70, ReadSubCode, {0x01, 0x02});
    // Each prefix opens a false header; the assembler must drop it and start again at the real
    // packet's 0xAA without losing its first bytes.
    for (const Bytes& junk : {Bytes{0xAA}, Bytes{0xAA, 0xAA}, Bytes{0xAA, 0xC8}, Bytes{0xAA, 0x00, 0xAA}}) {
        TPacketAssembler assembler;
        const auto packets = Assemble(assembler, Concat({junk, good}));
        ASSERT_EQ(packets.size(), 1u) << junk.size();
        EXPECT_EQ(packets[0], good);
    }
}

TEST(PacketAssembly, ResetForgetsAHalfAssembledPacket) {
    TPacketAssembler assembler;
    const Bytes good = Build(70, ReadSubCode, {0x01, 0x02});
    // Four header bytes leave a packet half built; Reset must discard them so the good packet is
    // read from its own start byte.
    Assemble(assembler, {0xAA, 0x0A, 0x00, 0x46});
    assembler.Reset();
    const auto packets = Assemble(assembler, good);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], good);
}

TEST(PacketAssembly, NeverWritesBeyondItsBufferWhatEverThePacketSize) {
    TPacketAssembler assembler;
    Assemble(assembler, {0xAA, 0x7F, 0x00, 0x01});
    // The expected size is forced far above MaxPacketSize; a thousand more bytes must complete
    // nothing and keep Count within MaxPacketSize.
    assembler.SetPacketSize(100000);
    const auto packets = Assemble(assembler, Bytes(1000, 0x01));
    EXPECT_TRUE(packets.empty());
    EXPECT_LE(static_cast<size_t>(assembler.Count()), MaxPacketSize);
}

TEST(PacketAssembly, DownloadModeKeepsAReplyByteWithoutFormingAPacket) {
    TPacketAssembler assembler;
    assembler.DownloadMode = true;
    // In download mode 0x90 is kept at AssemblyBuffer[0] with Count left at 0, and the expected
    // size becomes 256.
    EXPECT_FALSE(assembler.Take(0x90));
    EXPECT_EQ(assembler.Count(), 0);
    EXPECT_EQ(assembler.AssemblyBuffer[0], 0x90);
    EXPECT_EQ(assembler.PacketSize(), 256u);
}

}  // namespace
