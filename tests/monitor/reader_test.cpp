// The reader thread seen from the far end of the line: its event, the assembly buffer its
// packet handler is given, and the one-byte download exchange of the monitor object.
#include "monitor_link.h"

#include <windows.h>

#include <thread>

#include "comthread.h"
#include "serial_port.h"
#include "ui_pump.h"

namespace {

using testsupport::MonitorSimulator;
using testsupport::SerialPort;
using testsupport::SimMonitor;
using Bytes = std::vector<uint8_t>;

// The program's side on COM5 with a small buffer; the test writes and reads the far end.
class ReaderThread : public ::testing::Test {
protected:
    void SetUp() override {
        com->SetPortA(5);
        com->SetBaud(57600);
        com->SetBufSize(20);
        com->OnPacketReceived = [this](TObject* sender, const AnsiString& buffer) {
            handlerSender = sender;
            handed.push_back(std::string(buffer.c_str(), static_cast<size_t>(buffer.Length())));
        };
        com->ComInit();
        ASSERT_TRUE(com->Open());
    }
    void TearDown() override {
        TObject::Free(com);
        farEnd.Drain(100);
    }

    SerialPort farEnd{6};
    TRadon* com = new TRadon(nullptr);
    TObject* handlerSender = nullptr;
    std::vector<std::string> handed;
};

TEST_F(ReaderThread, TheEventIsManualResetAndStartsUnsignalled) {
    EXPECT_EQ(ReceiveDataEvent->WaitFor(0), wrTimeout);
    EXPECT_TRUE(com->ComThread->PacketNotify());
    ReceiveDataEvent->SetEvent();
    EXPECT_EQ(ReceiveDataEvent->WaitFor(0), wrSignaled);
    EXPECT_EQ(ReceiveDataEvent->WaitFor(0), wrSignaled);
}

// The handler is given the whole assembly buffer, the buffer size + 4 characters: the last packet
// at its start and "X" where no byte was ever assembled. The reader itself never calls it.
TEST_F(ReaderThread, PacketHandlerIsGivenTheWholeAssemblyBuffer) {
    const Bytes packet = MonitorSimulator::Packet(70, 0x99, {0x12, 0x34});
    farEnd.Write(packet);
    ASSERT_EQ(ReceiveDataEvent->WaitFor(2000), wrSignaled);
    EXPECT_TRUE(handed.empty());
    com->ComThread->DoPacketReceived();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handlerSender, com->ComThread);
    EXPECT_EQ(handed[0], std::string(packet.begin(), packet.end()) + std::string(11, 'X'));
}

// Appending stores one byte, the first given, at the next position of the assembly buffer; the
// start-byte rule belongs to the reading, not to the append.
TEST_F(ReaderThread, AppendBytesStoresTheFirstByteAtTheNextPosition) {
    const uint8_t first[3] = {'A', 'B', 'C'}, second[1] = {'D'};
    com->ComThread->AppendBytes(first, 3);
    com->ComThread->AppendBytes(second, 1);
    com->ComThread->AppendBytes(first, 0);
    com->ComThread->DoPacketReceived();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].substr(0, 3), "ADX");
}

// In download mode a reply byte is kept at the start of the buffer without forming a packet, and
// any byte outside a packet sets the expected length to 256; the captured reply byte becomes the
// first byte of the last packet and ends the mode.
TEST_F(ReaderThread, DownloadMessageSendsOneByteAndTheReaderKeepsTheReplyByte) {
    const uint8_t request = 0x80;
    com->SendDownloadMessage(&request);
    EXPECT_EQ(farEnd.Read(1, 5000), Bytes{0x80});
    EXPECT_EQ(farEnd.Read(16, 100), Bytes{}) << "one byte only";
    EXPECT_FALSE(com->ComThread->PacketNotify());
    EXPECT_EQ(com->GetPacketSize(), 20u);

    farEnd.Write({0x90});
    EXPECT_TRUE(PumpUntil([&] { return com->GetPacketSize() == 256u; }, 30000));
    EXPECT_EQ(ReceiveDataEvent->WaitFor(0), wrTimeout);
    com->ComThread->DoPacketReceived();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].substr(0, 2), "\x90X");

    const uint8_t reply = 0x70;
    EXPECT_TRUE(com->CaptureDownloadDataRecieved(&reply));
    uint8_t last[MaxPacketSize] = {};
    size_t length = 0;
    com->ComThread->CopyLastPacket(last, length);
    EXPECT_EQ(last[0], 0x70);
    farEnd.Write({0xA0});
    Sleep(200);
    com->ComThread->DoPacketReceived();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[1][0], '\x90') << "out of download mode the byte is dropped";
}

// The buffer size sets the driver's queues; whatever it is, the reader takes every byte and
// opening raises nothing. (A driver may refuse the queue size; the port then stays closed.)
TEST(ReaderBuffer, AnyBufferSizeOpensWithoutRaisingAndReadsWholePackets) {
    SerialPort farEnd(6);
    const Bytes packet = MonitorSimulator::Packet(70, 0x99, Bytes(30, 0x41));
    for (uint32_t bufSize : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(bufSize);
        TAdvancedCom* com = new TAdvancedCom(nullptr);
        com->SetPortA(5);
        com->SetBaud(57600);
        com->SetBufSize(bufSize);
        try {
            com->ComInit();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised " << e.what();
        }
        if (com->Open()) {
            farEnd.Write(packet);
            EXPECT_EQ(ReceiveDataEvent->WaitFor(2000), wrSignaled);
            uint8_t last[MaxPacketSize] = {};
            size_t length = 0;
            com->ComThread->CopyLastPacket(last, length);
            EXPECT_EQ(Bytes(last, last + length), packet);
        } else {
            EXPECT_EQ(com->Port(), 0u);
        }
        TObject::Free(com);
        farEnd.Drain(50);
    }
}

// On a closed port the download exchange has no reader: nothing is sent or raised, and the
// write tells that the port is not open.
TEST(DownloadExchange, AClosedPortSendsNothingAndRaisesNothing) {
    TRadon* radon = new TRadon(nullptr);
    const uint8_t request = 0x80;
    radon->SendDownloadMessage(&request);
    EXPECT_EQ(radon->ErrorText(), AnsiString("Com not initialized."));
    EXPECT_TRUE(radon->CaptureDownloadDataRecieved(&request));
    TObject::Free(radon);
}

// A request ends download mode: a reply byte that follows its reply is dropped.
TEST_F(ReaderThread, ARequestEndsDownloadMode) {
    const uint8_t request = 0x80;
    com->SendDownloadMessage(&request);
    std::thread monitor([&] {
        farEnd.Read(1 + 11, 2000);
        farEnd.Write(MonitorSimulator::Packet(70, 0x99, {1, 0}));
    });
    com->SendMessageA(0, 70, 0x99, nullptr);
    monitor.join();
    EXPECT_EQ(com->FirmwareVersion, 1);
    EXPECT_TRUE(com->ComThread->PacketNotify());
    farEnd.Write({0x90});
    Sleep(200);
    com->ComThread->DoPacketReceived();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0][0], '\xAA');
}

}  // namespace
