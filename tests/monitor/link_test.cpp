// The program's monitor object against the simulator through Wine's serial driver: packets on
// the wire, the request exchange and its failure paths, and the write operations.
#include "monitor_link.h"

#include <windows.h>

#include <cstring>

#include "cl_except.h"
#include "cl_hooks.h"
#include "comthread.h"
#include "ui_pump.h"

namespace {

using testsupport::Fault;
using testsupport::FaultKind;
using testsupport::SimMonitor;
using Bytes = std::vector<uint8_t>;

// The command sent after a reply time-out to ask for the monitor's status; it shows up in
// RequestedCommands after each such wait.
constexpr uint8_t StatusRequest = 0x42;

TEST_F(MonitorLink, RequestsGoOutAsTheExamplePackets) {
    Connect(SimMonitor{});
    // Command 70 with sub-code 0x99 and no payload, then command 80 with sub-code 0x00 and two
    // payload bytes.
    radon->SendMessageA(0, 70, 0x99, nullptr);
    const uint8_t units[2] = {0x01, 0x00};
    radon->SendMessageA(2, 80, 0x00, units);
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Each packet starts with 0xAA, then the low and high length bytes, the command (70 is 0x46,
    // 80 is 0x50), the sub-code and four zero bytes. The length byte grows from 0x08 to 0x0A for
    // the two payload bytes, which come just before the final two bytes.
    EXPECT_EQ(requests[0].raw, (Bytes{0xAA, 0x08, 0x00, 0x46, 0x99, 0, 0, 0, 0, 0x91, 0x01}));
    EXPECT_EQ(requests[1].raw,
              (Bytes{0xAA, 0x0A, 0x00, 0x50, 0x00, 0, 0, 0, 0, 0x01, 0x00, 0x05, 0x01}));
    // Both replies are decoded: the firmware version 213 from the reply to 70, and UnitsIndex 1
    // from the two bytes {1, 0}.
    EXPECT_EQ(radon->FirmwareVersion, 213);
    EXPECT_EQ(radon->UnitsIndex, 1u);
}

// The sender sends the low length byte + 3 bytes: a payload that length cannot announce is
// refused before anything is framed, rather than sent cut or written past the packet buffer.
TEST_F(MonitorLink, ARequestPayloadTheLengthByteCannotAnnounceIsRefused) {
    radon = new TRadon(nullptr);
    const std::vector<uint8_t> payload(400, 0x20);
    // 247 payload bytes give 255 in the low length byte and 0 in the high byte, the largest that
    // fits; 248 would need 256.
    radon->BuildComAPacket(247, 1, 0x00, payload.data());
    EXPECT_EQ(radon->PacketBuffer[0][1], 255);
    EXPECT_EQ(radon->PacketBuffer[0][2], 0);
    // Each bad length, the negative one included, must throw from both builders. The buffer is
    // zeroed first, so a non-zero start byte afterwards would show that framing began anyway.
    for (int length : {248, 400, -1}) {
        SCOPED_TRACE(length);
        std::memset(radon->PacketBuffer, 0, sizeof radon->PacketBuffer);
        EXPECT_THROW(radon->BuildComAPacket(length, 1, 0x00, payload.data()), Exception);
        EXPECT_THROW(radon->BuildDownloadPacket(length, 1, 0x00, payload.data()), Exception);
        EXPECT_EQ(radon->PacketBuffer[0][0], 0) << "nothing framed";
    }
}

TEST_F(MonitorLink, ReaderResynchronisesOnJunkAndSkipsRepliesOfOtherCommands) {
    Connect(SimMonitor{});
    // Junk with a false start byte and length before the reply to 70, a lone start byte before the
    // reply to 128, and the reply to 70 sent ahead of the reply to 112.
    sim->AddFault({FaultKind::StrayBytes, 70, 1, {0x55, 0xAA, 0xC8, 0x00}});
    sim->AddFault({FaultKind::StrayBytes, 128, 1, {0xAA}});
    sim->AddFault({FaultKind::OtherCommandFirst, 112, 1, {}, 70});
    const DWORD start = GetTickCount();
    radon->SendMessageA(0, 70, 0x99, nullptr);
    radon->SendMessageA(0, 128, 0x99, nullptr);
    radon->SendMessageA(0, 112, 0x99, nullptr);
    // Each exchange must end on its own reply rather than on a 5000 ms time-out, and no request
    // may be resent.
    EXPECT_LT(GetTickCount() - start, 2000u) << "no exchange may run into its time-out";
    EXPECT_EQ(radon->FirmwareVersion, 213) << "the other command's reply is not taken";
    EXPECT_EQ(radon->BatteryVoltage, 8.75f);
    EXPECT_EQ(radon->Command112Value, 0x5A);
    EXPECT_EQ(RequestedCommands(), (Bytes{70, 128, 112}));
}

TEST_F(MonitorLink, StrayStartByteBetweenRepliesIsForgottenByTheNextRequest) {
    Connect(SimMonitor{});
    // An incomplete packet, just a start byte and a length. The sleep lets it arrive before the
    // request, which must discard it and take the proper reply.
    sim->SendRaw({0xAA, 0x0C});
    Sleep(100);
    radon->SendMessageA(0, 70, 0x99, nullptr);
    EXPECT_EQ(radon->FirmwareVersion, 213);
}

TEST_F(MonitorLink, UnsolicitedStatusMessagesRaiseTheirTexts) {
    SimMonitor config;
    config.status[0] = 3;
    Connect(config);
    // The first answer to 70 is an unsolicited message of command 66, the next one of command 113;
    // each ends its request with its own text, and the status held by the monitor is stored in
    // Status.
    sim->AddFault({FaultKind::UnsolicitedStatus, 70, 1, {}, 66});
    sim->AddFault({FaultKind::UnsolicitedStatus, 70, 1, {}, 113});
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Device sent a STATUS message. Device may not be ready."));
    EXPECT_EQ(radon->Status[0], 3);
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Device sent an STATUS message. Check Errors."));
    EXPECT_FALSE(radon->AwaitingStatus);
}

TEST_F(MonitorLink, ShortReplyNamesTheCommandAndStoresNothing) {
    Connect(SimMonitor{});
    // The reply to 128 arrives short: the error must name the command, and the battery voltage
    // keeps its starting 0.
    sim->AddFault({FaultKind::ShortPayload, 128, 1, {}, 0, 2});
    const AnsiString text = ErrorOf([&] { radon->SendMessageA(0, 128, 0x99, nullptr); });
    EXPECT_NE(text.Pos("command 128"), 0) << text.c_str();
    EXPECT_EQ(radon->BatteryVoltage, 0.0f);
}

TEST_F(MonitorLink, ClosedPortRaisesAndTheEventNameIsPrivateToTheProcess) {
    radon = new TRadon(nullptr);
    // With no port opened, the request fails at once with the connection text.
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Could not find the device on COM port.\nMake sure the device is "
                         "connected and COM port is selected"));
    TObject::Free(radon);

    // The bare event name must not open, while the same name followed by this process's id must.
    Connect(SimMonitor{});
    ASSERT_NE(ReceiveDataEvent, nullptr);
    HANDLE shared = OpenEventA(SYNCHRONIZE, FALSE, "WAIT_FOR_RECIEVE_DATA");
    EXPECT_EQ(shared, nullptr);
    if (shared) CloseHandle(shared);
    const AnsiString own = "WAIT_FOR_RECIEVE_DATA_" + UIntToStr(GetCurrentProcessId());
    HANDLE mine = OpenEventA(SYNCHRONIZE, FALSE, own.c_str());
    EXPECT_NE(mine, nullptr);
    if (mine) CloseHandle(mine);
}

TEST_F(MonitorLink, ACorruptPacketRightAfterAGoodReplyNeverReachesTheRecord) {
    int boxes = 0;
    Hooks().ShowMessageBox = [&](const AnsiString&, const AnsiString&, unsigned) {
        ++boxes;
        return IDOK;
    };
    Connect(SimMonitor{});
    // Each good reply to 70 is followed by a corrupt copy, which fails its checksum and raises one
    // box.
    sim->AddFault({FaultKind::CorruptCopyAfter, 70});
    // Each corrupt copy is taken whole before the next request, which would forget a copy it
    // cuts into.
    for (int i = 0; i < 20; ++i) {
        // Cleared before each request, so every pass proves its own reply was stored; the box
        // count must then reach i+1, one per copy, while the GUI thread is pumped.
        radon->FirmwareVersion = 0;
        radon->SendMessageA(0, 70, 0x99, nullptr);
        EXPECT_EQ(radon->FirmwareVersion, 213) << "request " << i;
        EXPECT_TRUE(PumpUntil([&] { return boxes == i + 1; }, 30000)) << boxes << " checksum boxes";
    }
    Hooks().ShowMessageBox = nullptr;
}

// ---- writes ----------------------------------------------------------------------------------

TEST_F(MonitorLink, SendAllWritesThePaddedCompanyBlockPinAndUnits) {
    Connect(SimMonitor{});
    // Every text goes out padded with spaces to its fixed width: the empty Address2 as 30 spaces,
    // and the long city cut to 20 characters.
    radon->CompanyName = "Best Radon";
    radon->Address1 = "1 Elm";
    radon->Address2 = "";
    radon->City = "A city whose name is too long";
    radon->State = "OH";
    radon->Zip = "43004";
    radon->PhoneNumber = "614-555-0199";
    radon->Pin = "1234";
    // Only the low 16 bits are sent, so 0x10001 goes out as {1, 0}.
    radon->UnitsIndex = 0x10000 + 1;
    radon->LicenseNumber = "L-1";
    radon->SendAll();

    const auto requests = sim->Requests();
    // One write per field in this order, with the license (8) after the PIN (9) and the units
    // (80). The indexes below follow this order: text(3) is command 4, the city.
    EXPECT_EQ(RequestedCommands(), (Bytes{1, 2, 3, 4, 5, 6, 7, 9, 80, 8}));
    const auto text = [&](size_t i) { return std::string(requests[i].payload.begin(), requests[i].payload.end()); };
    EXPECT_EQ(text(0), "Best Radon                    ");
    EXPECT_EQ(text(2), std::string(30, ' '));
    EXPECT_EQ(text(3), "A city whose name is");
    EXPECT_EQ(text(4), "OH        ");
    EXPECT_EQ(text(7), "1234");
    EXPECT_EQ(requests[8].payload, (Bytes{0x01, 0x00}));
    EXPECT_EQ(text(9), "L-1       ");
    // Every write uses sub-code 0x00, and the simulator keeps the city as cut.
    for (const auto& r : requests) EXPECT_EQ(r.subCode, 0x00);
    EXPECT_EQ(sim->Monitor().city, "A city whose name is");
}

TEST_F(MonitorLink, SendSystemTimeWritesTheClock) {
    Connect(SimMonitor{});
    const uint16_t clock[5] = {2010, 12, 31, 23, 59};
    std::copy(clock, clock + 5, radon->SystemTime);
    radon->SendSystemTime();
    const auto requests = sim->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].command, 71);
    EXPECT_EQ(requests[0].subCode, 0x00);
    // Five 16-bit values, low byte first: 2010 is 0x07DA, so DA 07, then 12, 31, 23 and 59, each
    // followed by 0.
    EXPECT_EQ(requests[0].payload, (Bytes{0xDA, 0x07, 12, 0, 31, 0, 23, 0, 59, 0}));
}

// The float's four bytes in memory order, the same form used for payload comparison.
Bytes FloatBytes(float value) {
    Bytes bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

TEST_F(MonitorLink, DemonstrationRecordReachesTheMonitorAsWritten) {
    Connect(SimMonitor{});
    // Initialize loads the demonstration record; these checks pin a few of its values, including
    // the last of the 720 measurements.
    radon->Initialize();
    EXPECT_EQ(radon->ModelNumber, AnsiString("6916"));
    EXPECT_EQ(radon->Measurements[719].Alpha1Counts, 0xFFFF);
    EXPECT_EQ(radon->Measurements[719].Humidity, -1.0f);
    EXPECT_EQ(radon->IntervalIndex, 1u);
    const uint16_t date[3] = {2011, 5, 6};
    std::copy(date, date + 3, radon->SystemTime);
    // The hour and minute reach the clock payload; the third argument does not appear in it.
    radon->SetSystemTime(14, 30, 99);

    radon->SendCorrectionFactors();
    radon->SendSystemTime();
    radon->SendAll();

    // SendCorrectionFactors sends 39, 36, 37, 34 and 35, followed by 71 for the clock and
    // SendAll's ten writes.
    EXPECT_EQ(RequestedCommands(), (Bytes{39, 36, 37, 34, 35, 71, 1, 2, 3, 4, 5, 6, 7, 9, 80, 8}));
    const auto requests = sim->Requests();
    for (const auto& r : requests) EXPECT_EQ(r.subCode, 0x00) << int(r.command);
    // Command 39 carries four zero bytes, 36 the humidity slope and 37 F0. Command 35 carries
    // eight bytes, 2.7 twice, which the simulator stores as both factors. 2011 is 0x07DB.
    EXPECT_EQ(requests[0].payload, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(requests[1].payload, FloatBytes(0.0377f));
    EXPECT_EQ(requests[2].payload, FloatBytes(15373.0f));
    Bytes factors = FloatBytes(2.7f);
    factors.insert(factors.end(), factors.begin(), factors.end());
    EXPECT_EQ(requests[4].payload, factors);
    EXPECT_EQ(requests[5].payload, (Bytes{0xDB, 0x07, 5, 0, 6, 0, 14, 0, 30, 0}));

    // The simulator's stored copy must hold the demonstration values exactly as written, with
    // texts padded to their widths.
    const SimMonitor got = sim->Monitor();
    EXPECT_EQ(got.cf1, 2.7f);
    EXPECT_EQ(got.cf2, 2.7f);
    EXPECT_EQ(got.humiditySlope, 0.0377f);
    EXPECT_EQ(got.humidityF0, 15373.0f);
    EXPECT_EQ(Bytes(got.command39, got.command39 + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(got.calibrationDate, "07/31/1970");
    EXPECT_EQ(std::vector<uint16_t>(got.clock, got.clock + 5),
              (std::vector<uint16_t>{2011, 5, 6, 14, 30}));
    EXPECT_EQ(got.companyName, "Company Name" + std::string(18, ' '));
    EXPECT_EQ(got.address1, "None" + std::string(26, ' '));
    EXPECT_EQ(got.zip, "0000      ");
    EXPECT_EQ(got.pin, "3142");
    EXPECT_EQ(got.license, "None      ");
    EXPECT_EQ(got.unitsIndex, 0);
}

// The reply to a write is decoded like any other. Where its command's payload is stored
// whatever the sub-code (the indexes, the clock), the monitor must echo what was written, or
// the program would store nothing true; where it is stored only from a read reply (texts, PIN,
// calibration values), the write reply's payload is never read, and one without it is success.
TEST_F(MonitorLink, WriteRepliesWithoutEchoAreSuccessOnlyWhereNothingIsStoredFromThem) {
    // Each case writes `length` bytes of 0x01 with sub-code 0x00, and the monitor replies without
    // a payload. `error` is the expected text, empty where the reply counts as success.
    struct Case { uint8_t command; size_t length; const char* error; };
    const Case cases[] = {
        {1, 30, ""}, {9, 4, ""}, {34, 10, ""}, {35, 8, ""}, {36, 4, ""}, {39, 4, ""},
        {80, 2, "The monitor's reply to command 80 was too short: 0 bytes where 2 are needed. "
                "Nothing was stored."},
        {83, 2, "The monitor's reply to command 83 was too short: 0 bytes where 2 are needed. "
                "Nothing was stored."},
        {71, 10, "The monitor's reply to command 71 was too short: 0 bytes where 10 are needed. "
                 "Nothing was stored."},
    };
    Connect(SimMonitor{});
    radon->UnitsIndex = 7;
    radon->CF1 = 1.5f;
    const Bytes payload(30, 0x01);
    for (const Case& c : cases) {
        sim->AddFault({FaultKind::NoEcho, c.command, 1});
        EXPECT_EQ(ErrorOf([&] {
                      radon->SendMessageA(static_cast<int>(c.length), c.command, 0x00, payload.data());
                  }),
                  AnsiString(c.error))
            << int(c.command);
    }
    // UnitsIndex and CF1 keep the values set above, so no reply stored anything, and each command
    // went out just once.
    EXPECT_EQ(radon->UnitsIndex, 7u);
    EXPECT_EQ(radon->CF1, 1.5f);
    EXPECT_EQ(RequestedCommands(), (Bytes{1, 9, 34, 35, 36, 39, 80, 83, 71})) << "nothing resent";
}

TEST_F(MonitorLink, SoftwareResetResetsTheSetUpAndClearsNotices) {
    Connect(SimMonitor{});
    // Set to 5 so the reset's own values show: DurationIndex ends at 2, the value command 83
    // carries.
    radon->UnitsIndex = radon->DelayIndex = radon->IntervalIndex = 5;
    radon->SoftwareReset();
    const auto requests = sim->Requests();
    // The sequence opens and closes with a request carrying sub-code 0x99 (64, then 65 with no
    // payload). In between, 80 to 82 write zeros and 83 writes 2, and the simulator's notices end
    // up cleared.
    EXPECT_EQ(RequestedCommands(), (Bytes{64, 80, 81, 82, 83, 65}));
    EXPECT_EQ(requests[0].subCode, 0x99);
    for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(requests[i].payload, (Bytes{0, 0}));
    EXPECT_EQ(requests[4].payload, (Bytes{2, 0}));
    EXPECT_EQ(requests[5].subCode, 0x99);
    EXPECT_TRUE(requests[5].payload.empty());
    EXPECT_EQ(radon->ErrorCodes[0], 0x01) << "notices read before the reset";
    EXPECT_EQ(radon->DurationIndex, 2u);
    EXPECT_EQ(sim->Monitor().notices[0], 0);
}

// ---- the slow paths: each runs into one or more 5000 ms waits --------------------------------

TEST_F(MonitorLink, SilentMonitorLosesTheLinkWithoutResending) {
    Connect(SimMonitor{});
    // The monitor never answers. There is one 5000 ms wait for the reply, a status request, then a
    // second 5000 ms wait for that, so at least 9900 ms once tick steps are allowed for.
    sim->AddFault({FaultKind::NoReply});
    const DWORD start = GetTickCount();
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Communication lost. Is monitor on? Is correct port selected?"));
    EXPECT_GE(GetTickCount() - start, 9900u);
    EXPECT_EQ(RequestedCommands(), (Bytes{70, StatusRequest}));
    EXPECT_FALSE(radon->AwaitingStatus);
}

TEST_F(MonitorLink, StatusWithErrorsEndsTheRequestWithoutResend) {
    SimMonitor config;
    // Byte 1 of the status holds an error bit, and the monitor answers only the status request, so
    // the time-out's status query finds errors and ends the request.
    config.status[1] = 0x04;
    Connect(config);
    sim->AddFault({FaultKind::StatusOnly});
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Missed last communication message, Status Message has Errors! Will Resend."));
    EXPECT_EQ(RequestedCommands(), (Bytes{70, StatusRequest}));
    // The status request is command 0x42 with sub-code 0x00 and no payload.
    EXPECT_EQ(sim->Requests()[1].raw, (Bytes{0xAA, 0x08, 0x00, 0x42, 0x00, 0, 0, 0, 0, 0xF4, 0x00}));
}

TEST_F(MonitorLink, CleanStatusResendsThreeTimesThenGivesUpAndTheNextRequestStartsAfresh) {
    Connect(SimMonitor{});
    // A count of -1 keeps the fault for every request. The original and three resends each run
    // into a time-out and a status request before the request is given up.
    sim->AddFault({FaultKind::StatusOnly, 70, -1});
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }),
              AnsiString("Intermittent communication Problem. Message Not Resent."));
    EXPECT_EQ(RequestedCommands(), (Bytes{70, StatusRequest, 70, StatusRequest, 70, StatusRequest,
                                          70, StatusRequest}));
    sim->ClearFaults();
    sim->ClearRequests();
    // One missing reply to 128 is recovered by a single resend, and ResendCount returns to 0, so
    // the earlier failure left no count behind.
    sim->AddFault({FaultKind::NoReply, 128, 1});
    radon->SendMessageA(0, 128, 0x99, nullptr);
    EXPECT_EQ(RequestedCommands(), (Bytes{128, StatusRequest, 128}));
    EXPECT_EQ(radon->BatteryVoltage, 8.75f);
    EXPECT_EQ(radon->ResendCount, 0);
}

// Noise on one byte of the awaited reply's length. The high length byte counts for nothing: the
// packet is taken at its low length and fails its checksum. A low length byte with bit 7 set
// announces more than any packet holds: the packet is dropped without a word. Either way the
// request runs into its time-out, asks for the status and is answered by the resend.
TEST_F(MonitorLink, AReplyDamagedInItsLengthIsRecoveredByTheResend) {
    // `at` is the index of the damaged byte (2 is the high length byte, 1 the low), `mask` the
    // bits flipped, and `boxes` the checksum boxes expected.
    struct Case { size_t at; uint8_t mask; int boxes; };
    const Case cases[] = {{2, 0x01, 1}, {2, 0x80, 1}, {1, 0x80, 0}};
    int boxes = 0;
    Hooks().ShowMessageBox = [&](const AnsiString&, const AnsiString&, unsigned) {
        ++boxes;
        return IDOK;
    };
    Connect(SimMonitor{});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte " << c.at << " ^ " << int(c.mask));
        boxes = 0;
        radon->FirmwareVersion = 0;
        sim->ClearRequests();
        sim->AddFault({FaultKind::DamagedByte, 70, 1, {c.mask}, 0, c.at});
        // An empty text means the request raised nothing, because the resend's reply was taken.
        EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 70, 0x99, nullptr); }), AnsiString(""));
        EXPECT_EQ(radon->FirmwareVersion, 213);
        EXPECT_EQ(RequestedCommands(), (Bytes{70, StatusRequest, 70}));
        // Boxes are counted only after pumping, since they are shown on the GUI thread.
        PumpMessages();
        EXPECT_EQ(boxes, c.boxes) << "checksum boxes";
    }
    Hooks().ShowMessageBox = nullptr;
}

// A reply longer than any of the protocol (a company text of 200 characters) is never stored:
// the reader drops it each time, the request is resent three times and then given up; the next
// request goes on as usual.
TEST_F(MonitorLink, AReplyLongerThanAnyIsDroppedUntilTheResendsAreSpent) {
    SimMonitor config;
    // 200 characters is longer than any reply of the protocol.
    config.companyName.assign(200, 'C');
    Connect(config);
    EXPECT_EQ(ErrorOf([&] { radon->SendMessageA(0, 1, 0x99, nullptr); }),
              AnsiString("Intermittent communication Problem. Message Not Resent."));
    EXPECT_EQ(RequestedCommands(), (Bytes{1, StatusRequest, 1, StatusRequest, 1, StatusRequest,
                                          1, StatusRequest}));
    // CompanyName keeps its empty value, and the next request works as usual.
    EXPECT_EQ(radon->CompanyName, AnsiString(""));
    radon->SendMessageA(0, 70, 0x99, nullptr);
    EXPECT_EQ(radon->FirmwareVersion, 213);
}

TEST_F(MonitorLink, ChecksumErrorIsShownOnTheGuiThreadWhileReadingGoesOn) {
    std::vector<std::pair<std::string, std::string>> boxes;
    DWORD boxThread = 0;
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption, unsigned) {
        boxes.emplace_back(text.c_str(), caption.c_str());
        boxThread = GetCurrentThreadId();
        return IDOK;
    };
    Connect(SimMonitor{});
    // One reply to 70 has a bad checksum. The reader carries on, the time-out asks for the status,
    // and the resend is answered.
    sim->AddFault({FaultKind::BadChecksum, 70, 1});
    radon->SendMessageA(0, 70, 0x99, nullptr);
    EXPECT_EQ(RequestedCommands(), (Bytes{70, StatusRequest, 70}));
    EXPECT_EQ(radon->FirmwareVersion, 213);
    PumpMessages();
    // Cleared before the assertions, so a failure never leaves the hook bound to this test's
    // locals.
    Hooks().ShowMessageBox = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Missed last communication message, Message had Checksum error!");
    EXPECT_EQ(boxes[0].second, "Error");
    EXPECT_EQ(boxThread, GetCurrentThreadId());
}

}  // namespace
