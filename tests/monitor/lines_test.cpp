// The modem lines: DTR and RTS driven by the component and by the monitor's loader sequences,
// and the reader's reports of CTS, DSR, RING and RLSD. A pseudo-terminal neither drives nor
// reports lines, so stand-ins take the place of the two system calls.
#include "monitor_link.h"
#include "raised_by.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "cl_except.h"
#include "cl_hooks.h"
#include "comthread.h"
#include "ui_pump.h"

namespace {

using testsupport::MonitorSimulator;
using testsupport::SimMonitor;

struct Escape {
    unsigned long function;
    DWORD baud;  // the port's speed when the line changed
    bool operator==(const Escape& other) const {
        return function == other.function && baud == other.baud;
    }
};

// Names escapes in gtest failure output. The table is indexed by the EscapeCommFunction code, with
// slot 0 unused and any code past 6 shown as "?".
std::ostream& operator<<(std::ostream& os, const Escape& e) {
    static const char* const names[] = {"", "SETXOFF", "SETXON", "SETRTS", "CLRRTS", "SETDTR", "CLRDTR"};
    return os << (e.function < 7 ? names[e.function] : "?") << "@" << e.baud;
}

// Reads the port's current speed from its DCB; DCBlength has to be set before GetCommState fills
// the structure.
DWORD PortBaud(void* port) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(port, &dcb);
    return dcb.BaudRate;
}

// Records every line escape with the port's speed at that moment, and reports the modem lines
// held in `status`. The system's calls come back when the test ends.
class ModemLines : public MonitorLink {
protected:
    void SetUp() override {
        ModemLineCalls().Escape = [this](void* port, unsigned long function) {
            escapes.push_back({function, PortBaud(port)});
            if (onEscape) onEscape();
            return true;
        };
        ModemLineCalls().GetModemStatus = [this](void*, unsigned long& lines) {
            ++statusQueries;
            lines = status;
            return true;
        };
    }
    // The system calls are put back only after the base teardown has run, and the message box hook
    // is cleared for the tests that set one.
    void TearDown() override {
        MonitorLink::TearDown();
        ModemLineCalls() = saved;
        Hooks().ShowMessageBox = nullptr;
    }
    // Builds the expected list: each function in order, all at one shared speed.
    std::vector<Escape> Escapes(std::initializer_list<unsigned long> functions, DWORD baud) {
        std::vector<Escape> out;
        for (unsigned long f : functions) out.push_back({f, baud});
        return out;
    }

    TModemLineCalls saved = ModemLineCalls();
    std::vector<Escape> escapes;
    std::function<void()> onEscape;
    std::atomic<unsigned long> status{0};
    std::atomic<int> statusQueries{0};
};

// Opening the monitor clears RTS and then DTR at 57600. A later ComInit clears both again even
// after they were raised, and Dtr() and Rts() follow.
TEST_F(ModemLines, ComInitOfTheMonitorLeavesDtrAndRtsOff) {
    Connect(SimMonitor{});
    EXPECT_EQ(escapes, Escapes({CLRRTS, CLRDTR}, 57600));
    radon->SetDtr(true);
    radon->SetRts(true);
    EXPECT_TRUE(radon->Dtr());
    EXPECT_TRUE(radon->Rts());
    escapes.clear();
    radon->ComInit();
    EXPECT_EQ(escapes, Escapes({CLRRTS, CLRDTR}, 57600));
    EXPECT_FALSE(radon->Dtr());
    EXPECT_FALSE(radon->Rts());
}

TEST_F(ModemLines, SetDtrAndSetRtsDriveTheLinesUnlessHandshakeOwnsThem) {
    // A plain component on port 5: each SetDtr or SetRts call is one escape, recorded in call
    // order.
    TAdvancedCom* com = new TAdvancedCom(nullptr);
    com->SetPortA(5);
    com->SetBaud(57600);
    com->ComInit();
    com->SetDtr(true);
    com->SetRts(true);
    com->SetDtr(false);
    EXPECT_EQ(escapes, Escapes({SETDTR, SETRTS, CLRDTR}, 57600));
    EXPECT_FALSE(com->Dtr());
    EXPECT_TRUE(com->Rts());
    com->ComClose();

    // With both lines under handshake control, neither ComInit nor the refused setters make any
    // escape. Dtr() still reads false and Rts() true, the values left by the first half.
    escapes.clear();
    com->SetDtrControl(dtrHandshake);
    com->SetRtsControl(rtsHandshake);
    com->ComInit();
    ASSERT_TRUE(com->Open());
    EXPECT_EQ(RaisedBy([&] { com->SetDtr(true); }),
              std::string("Can't set DTR when DtrControl is dtrHandshake"));
    EXPECT_EQ(RaisedBy([&] { com->SetRts(false); }),
              std::string("Can't set RTS when RtsControl is rtsHandshake"));
    EXPECT_TRUE(escapes.empty());
    EXPECT_FALSE(com->Dtr());
    EXPECT_TRUE(com->Rts()) << "a refused setting keeps the last value";
    TObject::Free(com);
}

TEST_F(ModemLines, LoaderEntryDrivesTheLinesAtItsSpeedAndEndsWhenTheMonitorAnswers) {
    Connect(SimMonitor{});
    escapes.clear();
    // The monitor's answer leaves as the last line change is made.
    onEscape = [&] {
        if (escapes.size() == 7) sim->SendRaw(MonitorSimulator::Packet(70, 0x99, {1, 0}));
    };
    const DWORD start = GetTickCount();
    radon->BSLEntrySequence();
    EXPECT_LT(GetTickCount() - start, 3000u);
    // All seven changes are made at 9600 and leave DTR set and RTS clear; afterwards both the port
    // and the component are back at 57600.
    EXPECT_EQ(escapes, Escapes({CLRDTR, CLRRTS, SETRTS, CLRRTS, SETRTS, SETDTR, CLRRTS}, 9600));
    EXPECT_EQ(PortBaud(radon->PortHandle()), 57600u);
    EXPECT_EQ(radon->Baud(), 57600u);
    EXPECT_TRUE(radon->Dtr());
    EXPECT_FALSE(radon->Rts());
    radon->SendMessageA(0, 70, 0x99, nullptr);
    EXPECT_EQ(radon->FirmwareVersion, 213) << "the link works at its own speed again";
}

TEST_F(ModemLines, LoaderEntryWaitsFiveSecondsForAMonitorThatStaysSilent) {
    Connect(SimMonitor{});
    // The sleep lets this packet arrive before the sequence starts. The wait still runs its full
    // five seconds, and the 4950 to 6500 ms window allows for GetTickCount's coarse steps.
    sim->SendRaw(MonitorSimulator::Packet(70, 0x99, {1, 0}));
    Sleep(200);  // a packet from before the sequence does not end its wait
    const DWORD start = GetTickCount();
    radon->BSLEntrySequence();
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 4950u);
    EXPECT_LT(elapsed, 6500u);
    EXPECT_EQ(PortBaud(radon->PortHandle()), 57600u);
}

TEST_F(ModemLines, ResetSequenceDrivesItsThreeLineChangesAndRestoresTheSpeed) {
    Connect(SimMonitor{});
    escapes.clear();
    // Three changes made at 9600, after which the speed is put back to 57600.
    radon->StandardRESETSequence();
    EXPECT_EQ(escapes, Escapes({CLRDTR, CLRRTS, CLRDTR}, 9600));
    EXPECT_EQ(PortBaud(radon->PortHandle()), 57600u);
}

TEST_F(ModemLines, LoaderSequencesRefusedByAClosedPortOrHandshakeChangeNothing) {
    // Without an opened port, both sequences raise the same text before any line is touched.
    radon = new TRadon(nullptr);
    const std::string closed = "Initialize port before setting DTR";
    EXPECT_EQ(RaisedBy([&] { radon->BSLEntrySequence(); }), closed);
    EXPECT_EQ(RaisedBy([&] { radon->StandardRESETSequence(); }), closed);
    TObject::Free(radon);

    // With DTR under handshake control, ComInit raises and yet the port is open. The reset
    // sequence then refuses before any escape, and the speed is never switched.
    sim = std::make_unique<MonitorSimulator>(6, SimMonitor{});
    sim->Start();
    radon = new TRadon(nullptr);
    radon->SetPortA(5);
    radon->SetBaud(57600);
    radon->SetDtrControl(dtrHandshake);
    const std::string handshake = "Can't set DTR when DtrControl is dtrHandshake";
    EXPECT_EQ(RaisedBy([&] { radon->ComInit(); }), handshake);
    ASSERT_TRUE(radon->Open());
    escapes.clear();
    EXPECT_EQ(RaisedBy([&] { radon->StandardRESETSequence(); }), handshake);
    EXPECT_TRUE(escapes.empty());
    EXPECT_EQ(PortBaud(radon->PortHandle()), 57600u);
}

// ---- modem status ---------------------------------------------------------------------------

struct LineStates {
    // The four lines as the status handler reports them, compared all at once.
    bool cts, dsr, ring, rlsd;
    bool operator==(const LineStates& o) const {
        return cts == o.cts && dsr == o.dsr && ring == o.ring && rlsd == o.rlsd;
    }
};

std::ostream& operator<<(std::ostream& os, const LineStates& s) {
    return os << "cts " << s.cts << " dsr " << s.dsr << " ring " << s.ring << " rlsd " << s.rlsd;
}

// Runs the GUI thread's messages for `ms` (reports arrive through them).
void PumpFor(int ms) {
    // The predicate never holds, so this always pumps for the full `ms`.
    PumpUntil([] { return false; }, ms);
}

TEST_F(ModemLines, SteadyLinesAreReportedOnceAtTheStartAndEachChangeOnce) {
    std::vector<LineStates> reports;
    DWORD reportThread = 0;
    // Set before the port opens, so the reader's first sample already sees CTS and RLSD.
    status = MS_CTS_ON | MS_RLSD_ON;
    SimMonitor config;
    sim = std::make_unique<MonitorSimulator>(6, config);
    sim->Start();
    radon = new TRadon(nullptr);
    radon->OnStatusChanged = [&](TObject*, bool cts, bool dsr, bool ring, bool rlsd) {
        reports.push_back({cts, dsr, ring, rlsd});
        reportThread = GetCurrentThreadId();
    };
    radon->SetPortA(5);
    radon->SetBaud(57600);
    radon->ComInit();
    radon->SendMessageA(0, 70, 0x99, nullptr);
    // More than 50 samples of unchanged lines must still give just the one report, and it must
    // arrive on this GUI thread.
    EXPECT_TRUE(PumpUntil([&] { return statusQueries > 50; }))
        << "the reader samples the lines as it reads";
    ASSERT_EQ(reports.size(), 1u) << "lines that stay as they are report nothing more";
    EXPECT_EQ(reports[0], (LineStates{true, false, false, true}));
    EXPECT_EQ(reportThread, GetCurrentThreadId());
    EXPECT_EQ(radon->FirmwareVersion, 213);

    // Raising DSR must give exactly one more report; the extra 200 ms of pumping would catch a
    // duplicate.
    status = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
    EXPECT_TRUE(PumpUntil([&] { return reports.size() >= 2; }, 30000));
    PumpFor(200);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (LineStates{true, true, false, true}));
}

// Each read takes one byte and is followed by a look at the lines: a reply that arrives at once
// waits in the port's queue, which each look finds one byte shorter than the one before.
TEST_F(ModemLines, TheLinesAreSampledAfterEveryByte) {
    std::vector<DWORD> queued;  // the bytes waiting in the port at each look
    ModemLineCalls().GetModemStatus = [&](void* port, unsigned long& lines) {
        DWORD errors = 0;
        COMSTAT state{};
        ClearCommError(port, &errors, &state);
        queued.push_back(state.cbInQue);
        lines = 0;
        return true;
    };
    sim = std::make_unique<MonitorSimulator>(6, SimMonitor{});
    sim->Start();
    radon = new TRadon(nullptr);
    // An empty handler is needed because, without one, the lines are sampled only at the start.
    radon->OnStatusChanged = [](TObject*, bool, bool, bool, bool) {};
    radon->SetPortA(5);
    radon->SetBaud(57600);
    radon->ComInit();
    for (int i = 0; i < 5; ++i) radon->SendMessageA(0, 70, 0x99, nullptr);
    radon->ComClose();
    ASSERT_FALSE(queued.empty());
    EXPECT_GT(*std::max_element(queued.begin(), queued.end()), 1u)
        << "some reply waited in the queue";
    // Adding 1 on the left avoids an unsigned subtraction. A drop from 5 to 4 passes; a drop from
    // 5 to 3 would mean two bytes were taken between looks.
    for (size_t i = 1; i < queued.size(); ++i)
        ASSERT_GE(queued[i] + 1, queued[i - 1]) << "look " << i << ": more than one byte read";
}

// With no OnStatusChanged handler, neither a request nor a later line change adds a sample: the
// count stays at the one taken at the start.
TEST_F(ModemLines, WithoutAHandlerTheLinesAreSampledOnlyAtTheStart) {
    status = MS_DSR_ON;
    Connect(SimMonitor{});
    radon->SendMessageA(0, 70, 0x99, nullptr);
    status = 0;
    PumpFor(200);
    EXPECT_EQ(statusQueries, 1);
}

TEST_F(ModemLines, AThrowingStatusHandlerIsShownOnTheGuiThreadAndReadingGoesOn) {
    std::vector<std::string> boxes;
    DWORD boxThread = 0;
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString&, unsigned) {
        boxes.push_back(text.c_str());
        boxThread = GetCurrentThreadId();
        return IDOK;
    };
    int reports = 0;
    sim = std::make_unique<MonitorSimulator>(6, SimMonitor{});
    sim->Start();
    radon = new TRadon(nullptr);
    // Counts every report and throws on any report with DSR on.
    radon->OnStatusChanged = [&](TObject*, bool, bool dsr, bool, bool) {
        ++reports;
        if (dsr) throw Exception("The status handler failed");
    };
    radon->SetPortA(5);
    radon->SetBaud(57600);
    radon->ComInit();
    // Raising DSR makes the handler throw; its message must appear in exactly one box, shown on
    // the test's GUI thread.
    status = MS_DSR_ON;
    EXPECT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 30000));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The status handler failed");
    EXPECT_EQ(boxThread, GetCurrentThreadId());

    // The link still answers after the throw, and clearing DSR must bring another report, so the
    // reader kept calling the handler.
    radon->SendMessageA(0, 70, 0x99, nullptr);
    EXPECT_EQ(radon->FirmwareVersion, 213);
    status = 0;
    EXPECT_TRUE(PumpUntil([&] { return reports == 2; }, 30000)) << "the reader still reports";
}

}  // namespace
