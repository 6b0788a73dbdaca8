/*
 * Simulates the device end of a serial link. A worker thread started by Start reads framed request
 * packets and logs each one. For each request with a good checksum, it reads or updates a
 * SimMonitor and writes back a reply packet, which can be timed to a bit rate and altered by
 * queued faults. The monitor, the fault list and the request log are shared with the test thread
 * under mutex_. The inbox and the line-timing mark are touched only by the worker. Stop sets an
 * event that also breaks off a pending read, and the destructor calls it before closing the
 * events.
 */
#include "monitor_simulator.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr uint8_t kStart = 0xAA;
// Any other sub-code, apart from a status request, is treated as a write whose payload is echoed
// back.
constexpr uint8_t kRead = 0x99;
constexpr uint8_t kStatusRequest = 0x42;

// Little-endian: 0x1234 goes out as 0x34, 0x12. Put32 follows the same byte order.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Sends the float's raw IEEE bit pattern in the same byte order, and ApplyWrite copies it back
// with memcpy.
void PutFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    Put32(out, bits);
}

void PutText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

void PutBytes(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n) {
    out.insert(out.end(), bytes, bytes + n);
}

// Yields 0 when fewer than two bytes remain at `at`. A short payload therefore reads as index 0
// rather than failing.
uint16_t Get16(const std::vector<uint8_t>& in, size_t at) {
    return at + 1 < in.size() ? static_cast<uint16_t>(in[at] | (in[at + 1] << 8)) : 0;
}

std::string Text(const std::vector<uint8_t>& in) { return std::string(in.begin(), in.end()); }

// Maps a command number to the same field for both reads (ReadReplyPayload) and writes
// (ApplyWrite). Unknown commands give nullptr so the callers fall through to their other cases.
std::string* TextField(SimMonitor& m, uint8_t command) {
    switch (command) {
    case 1: return &m.companyName;
    case 2: return &m.address1;
    case 3: return &m.address2;
    case 4: return &m.city;
    case 5: return &m.state;
    case 6: return &m.zip;
    case 7: return &m.phone;
    case 8: return &m.license;
    case 9: return &m.pin;
    case 32: return &m.model;
    case 33: return &m.serialNumber;
    case 34: return &m.calibrationDate;
    default: return nullptr;
    }
}

uint16_t* IndexField(SimMonitor& m, uint8_t command) {
    switch (command) {
    case 80: return &m.unitsIndex;
    case 81: return &m.delayIndex;
    case 82: return &m.intervalIndex;
    case 83: return &m.durationIndex;
    default: return nullptr;
    }
}

// Times are in performance-counter ticks, turned into seconds by dividing by Frequency().
int64_t Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

int64_t Frequency() {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

}  // namespace

void FillTest(SimMonitor& monitor, uint16_t count) {
    monitor.numMeasurements = count;
    monitor.records.clear();
    // At least one record is made even for count 0, while numMeasurements still announces 0.
    // Flags: k=3 gives 0x10 and k=5 gives 0x01; k=38 satisfies both tests (38%7=3, 38%11=5) and
    // gets 0x10 because that test comes first.
    for (uint16_t k = 0; k < std::max<uint16_t>(count, 1); ++k) {
        SimRecord r;
        r.recordNumber = static_cast<uint16_t>(k + 1000);
        r.alpha0 = static_cast<uint16_t>(3 * k + 7);
        r.alpha1 = static_cast<uint16_t>(65535 - 5 * k);
        r.temperature = 20.5f + 0.25f * static_cast<float>(k % 17);
        r.pressure = 29.5f + 0.125f * static_cast<float>(k % 9);
        r.humidity = 40.0f + 0.5f * static_cast<float>(k % 23);
        r.flags = k % 7 == 3 ? 0x10 : (k % 11 == 5 ? 0x01 : 0x00);
        monitor.records.push_back(r);
    }
}

std::vector<uint8_t> MonitorSimulator::Packet(uint8_t command, uint8_t subCode,
                                              const std::vector<uint8_t>& payload) {
    // Layout: start byte, 16-bit length (payload + 8), command, sub-code, four zero bytes,
    // payload, then a 16-bit sum of all earlier bytes. An empty payload gives length 8 and an
    // 11-byte packet, so the whole packet is always length + 3.
    std::vector<uint8_t> p{kStart};
    Put16(p, static_cast<uint16_t>(payload.size() + 8));
    p.push_back(command);
    p.push_back(subCode);
    p.insert(p.end(), 4, 0);
    p.insert(p.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (uint8_t b : p) sum += b;
    Put16(p, static_cast<uint16_t>(sum));
    return p;
}

MonitorSimulator::MonitorSimulator(int portNumber, SimMonitor monitor)
    : port_(portNumber), monitor_(std::move(monitor)) {
    // Both events are manual-reset. readEvent_ is reset before each overlapped read, and
    // stopEvent_ is reset by Start so a stopped simulator can run again.
    stopEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    readEvent_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    port_.Drain();
}

MonitorSimulator::~MonitorSimulator() {
    // The worker waits on these events, so it must be joined before they are closed.
    Stop();
    CloseHandle(stopEvent_);
    CloseHandle(readEvent_);
}

void MonitorSimulator::Start() {
    ResetEvent(stopEvent_);
    thread_ = std::thread([this] { Run(); });
}

void MonitorSimulator::Stop() {
    // Stop without a prior Start, or a second Stop, does nothing.
    if (!thread_.joinable()) return;
    SetEvent(stopEvent_);
    thread_.join();
}

void MonitorSimulator::AddFault(const Fault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void MonitorSimulator::ClearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

std::vector<SimRequest> MonitorSimulator::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void MonitorSimulator::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

SimMonitor MonitorSimulator::Monitor() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return monitor_;
}

void MonitorSimulator::SendRaw(const std::vector<uint8_t>& bytes) {
    port_.Write(bytes);
    bytesOut_ += bytes.size();
}

void MonitorSimulator::Run() {
    SimRequest request;
    std::vector<uint8_t> raw;
    // Every request is logged, including one with a bad checksum, but only valid ones get an
    // answer. The loop ends when a read fails or the stop event fires.
    while (ReadRequest(request, raw)) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        if (request.checksumOk) Answer(request, raw.size());
    }
}

bool MonitorSimulator::ReadByte(uint8_t& byte, HANDLE stop) {
    // FillInbox can succeed without data (a completed read of zero bytes), so it is retried until
    // a byte is there.
    while (inboxNext_ == inbox_.size()) {
        if (!FillInbox(stop)) return false;
    }
    byte = inbox_[inboxNext_++];
    ++bytesIn_;
    return true;
}

// Waits for the next byte with a blocking overlapped read (the port has no read time-outs),
// then takes whatever else is already queued.
bool MonitorSimulator::FillInbox(HANDLE stop) {
    uint8_t first = 0;
    OVERLAPPED ov{};
    ov.hEvent = readEvent_;
    ResetEvent(readEvent_);
    DWORD got = 0;
    if (!ReadFile(port_.Handle(), &first, 1, &got, &ov)) {
        if (GetLastError() != ERROR_IO_PENDING) return false;
        HANDLE waits[2] = {readEvent_, stop};
        // Any result other than the read completing (the stop event or a failed wait) cancels the
        // read. The read is then waited out with GetOverlappedResult, so the system does not write
        // into `first` and `ov` on this stack frame after the return.
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIo(port_.Handle());
            GetOverlappedResult(port_.Handle(), &ov, &got, TRUE);
            return false;
        }
        if (!GetOverlappedResult(port_.Handle(), &ov, &got, TRUE)) return false;
    }
    // A completed read of zero bytes leaves the inbox as it is, and ReadByte asks again.
    if (got != 1) return true;
    inbox_.assign(1, first);
    inboxNext_ = 0;
    const auto rest = port_.Read(4096, 0);
    inbox_.insert(inbox_.end(), rest.begin(), rest.end());
    return true;
}

// Reads one request packet; bytes before a start byte are skipped.
bool MonitorSimulator::ReadRequest(SimRequest& request, std::vector<uint8_t>& raw) {
    uint8_t b = 0;
    do {
        if (!ReadByte(b, stopEvent_)) return false;
    } while (b != kStart);
    // The time of the start byte anchors the pacing: the request is taken to have been on the line
    // since then.
    const int64_t firstByte = Now();
    raw.assign(1, b);
    while (raw.size() < 3) {
        if (!ReadByte(b, stopEvent_)) return false;
        raw.push_back(b);
    }
    // The length field counts everything after itself. A length of 8 means 11 bytes in all, with
    // the payload from byte 9 to the two checksum bytes.
    const size_t total = static_cast<size_t>(raw[1] | (raw[2] << 8)) + 3;
    while (raw.size() < total) {
        if (!ReadByte(b, stopEvent_)) return false;
        raw.push_back(b);
    }
    // At 9600 bit/s, an 11-byte request takes 110 bits, about 11.5 ms. The reply cannot start
    // before then, nor before the present moment.
    if (const unsigned rate = pacing_) {
        const int64_t requestOnLine = Frequency() * 10 * static_cast<int64_t>(total) / rate;
        lineFree_.QuadPart = std::max<int64_t>(firstByte + requestOnLine, Now());
    }
    request.command = raw[3];
    request.subCode = raw[4];
    request.payload.assign(raw.begin() + 9, raw.end() - 2);
    unsigned sum = 0;
    for (size_t i = 0; i + 2 < total; ++i) sum += raw[i];
    // Only the low 16 bits of the sum are compared, matching how Packet truncates its sum.
    request.checksumOk = Get16(raw, total - 2) == static_cast<uint16_t>(sum);
    request.raw = raw;
    return true;
}

// Takes the first matching fault in insertion order. A fault with times 0 is used up and skipped,
// but it stays in the list. A times of -1 never counts down. The returned pointer is valid only
// while mutex_ is held, which is why Answer copies the fault.
const Fault* MonitorSimulator::TakeFault(uint8_t command, bool isStatusRequest) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        // A StatusOnly fault lets status requests pass untouched and silences every other command.
        if (it->kind == FaultKind::StatusOnly && isStatusRequest) continue;
        if (it->command != -1 && it->command != command) continue;
        if (it->times == 0) continue;
        if (it->times > 0) --it->times;
        return &*it;
    }
    return nullptr;
}

void MonitorSimulator::Answer(const SimRequest& request, size_t) {
    const bool isStatusRequest = request.command == kStatusRequest && request.subCode == 0;
    Fault fault;
    bool faulty = false;
    std::vector<uint8_t> payload;
    SimMonitor snapshot;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const Fault* f = TakeFault(request.command, isStatusRequest)) {
            fault = *f;
            faulty = true;
        }
        // Writes take effect even when the fault drops or damages the reply, so the device state
        // can change without the program seeing an answer.
        if (request.subCode != kRead && !isStatusRequest) ApplyWrite(request);
        // Command 65 clears the notices whatever its sub-code is.
        if (request.command == 65) std::fill(monitor_.notices, monitor_.notices + 4, 0);
        payload = request.subCode == kRead || isStatusRequest ? ReadReplyPayload(request)
                                                              : request.payload;
    }
    if (faulty && (fault.kind == FaultKind::NoReply || fault.kind == FaultKind::StatusOnly))
        return;
    const uint8_t replySubCode = isStatusRequest ? 0 : request.subCode;
    std::vector<uint8_t> out;
    if (faulty && fault.kind == FaultKind::StrayBytes) out = fault.bytes;
    if (faulty && fault.kind == FaultKind::OtherCommandFirst) {
        const auto other = Packet(fault.otherCommand, replySubCode, {0x77});
        out.insert(out.end(), other.begin(), other.end());
    }
    if (faulty && fault.kind == FaultKind::UnsolicitedStatus) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The default otherCommand, 66, is the status command 0x42, so by default the reply looks
        // like a status message carrying the six status bytes.
        payload.assign(monitor_.status, monitor_.status + 6);
    }
    // A length above the payload size pads the payload with zeros instead of cutting it.
    if (faulty && fault.kind == FaultKind::ShortPayload) payload.resize(fault.length);
    if (faulty && fault.kind == FaultKind::NoEcho && request.subCode != kRead && !isStatusRequest)
        payload.clear();
    const uint8_t command = faulty && fault.kind == FaultKind::UnsolicitedStatus
                                ? fault.otherCommand
                                : request.command;
    auto reply = Packet(command, replySubCode, payload);
    // reply.size() - 2 is the low byte of the little-endian checksum, so the sum is off by one (a
    // 0xFF byte wraps to 0x00).
    if (faulty && fault.kind == FaultKind::BadChecksum) ++reply[reply.size() - 2];
    // A damage offset past the end of the reply leaves the reply intact. With no `bytes`, the
    // chosen byte is inverted.
    if (faulty && fault.kind == FaultKind::DamagedByte && fault.length < reply.size())
        reply[fault.length] ^= fault.bytes.empty() ? 0xFF : fault.bytes[0];
    out.insert(out.end(), reply.begin(), reply.end());
    if (faulty && fault.kind == FaultKind::CorruptCopyAfter) {
        auto copy = reply;
        // Only payload bytes are inverted and the checksum is kept, so the copy fails its
        // checksum. With an empty payload, the copy is identical and valid.
        for (size_t i = 9; i + 2 < copy.size(); ++i) copy[i] = static_cast<uint8_t>(~copy[i]);
        out.insert(out.end(), copy.begin(), copy.end());
    }
    Send(out);
}

// Runs with mutex_ held and reads monitor_ directly. Text goes out without a length or terminator,
// and an unknown command gets an empty payload.
std::vector<uint8_t> MonitorSimulator::ReadReplyPayload(const SimRequest& request) {
    SimMonitor& m = monitor_;
    std::vector<uint8_t> p;
    if (const std::string* text = TextField(m, request.command)) {
        PutText(p, *text);
        return p;
    }
    if (const uint16_t* index = IndexField(m, request.command)) {
        Put16(p, *index);
        return p;
    }
    switch (request.command) {
    case 35: PutFloat(p, m.cf1); PutFloat(p, m.cf2); break;
    case 36: PutFloat(p, m.humiditySlope); break;
    case 37: PutFloat(p, m.humidityF0); break;
    case 39: PutBytes(p, m.command39, 4); break;
    case 96: PutBytes(p, m.command96, 4); break;
    case 97: PutBytes(p, m.command97, 4); break;
    case 98: PutBytes(p, m.command98, 4); break;
    // Header of five 16-bit values and two 32-bit words, 18 bytes in all.
    case 48:
        for (uint16_t v : {m.numMeasurements, m.startYear, m.startDayOfYear, m.startHour,
                           m.startSeconds})
            Put16(p, v);
        Put32(p, m.headerWord1);
        Put32(p, m.headerWord2);
        break;
    case 49: {
        // The record index is the request's first two payload bytes. An index past the records
        // yields an all-zero record of the same 19 bytes.
        const uint16_t k = Get16(request.payload, 0);
        const SimRecord r = k < m.records.size() ? m.records[k] : SimRecord{};
        Put16(p, r.recordNumber);
        Put16(p, r.alpha0);
        Put16(p, r.alpha1);
        PutFloat(p, r.temperature);
        PutFloat(p, r.pressure);
        PutFloat(p, r.humidity);
        p.push_back(r.flags);
        break;
    }
    case 64: PutBytes(p, m.notices, 4); break;
    case kStatusRequest: PutBytes(p, m.status, 6); break;
    case 70: Put16(p, m.firmwareVersion); break;
    case 71: for (uint16_t v : m.clock) Put16(p, v); break;
    case 112: p.push_back(m.command112); break;
    case 128: PutFloat(p, m.battery); break;
    default: break;
    }
    return p;
}

// Commands 96 to 98, 64, 70, 112 and 128 can be read but not written here, and a write to them
// changes nothing.
void MonitorSimulator::ApplyWrite(const SimRequest& request) {
    if (std::string* text = TextField(monitor_, request.command)) {
        *text = Text(request.payload);
    } else if (uint16_t* index = IndexField(monitor_, request.command)) {
        *index = Get16(request.payload, 0);
    } else if (request.command == 71) {
        // Clock values missing from a short payload are set to 0 by Get16.
        for (size_t i = 0; i < 5; ++i) monitor_.clock[i] = Get16(request.payload, 2 * i);
    } else if (request.command == 35 && request.payload.size() >= 8) {
        std::memcpy(&monitor_.cf1, request.payload.data(), 4);
        std::memcpy(&monitor_.cf2, request.payload.data() + 4, 4);
    } else if (request.command == 36 && request.payload.size() >= 4) {
        std::memcpy(&monitor_.humiditySlope, request.payload.data(), 4);
    } else if (request.command == 37 && request.payload.size() >= 4) {
        std::memcpy(&monitor_.humidityF0, request.payload.data(), 4);
    } else if (request.command == 39 && request.payload.size() >= 4) {
        std::memcpy(monitor_.command39, request.payload.data(), 4);
    }
}

// Paced replies hand over each byte when its last bit would have arrived; unpaced ones go
// at once.
void MonitorSimulator::Send(const std::vector<uint8_t>& bytes) {
    const unsigned rate = pacing_;
    if (!rate) {
        SendRaw(bytes);
        return;
    }
    const int64_t freq = Frequency();
    // Starts when the request has fully arrived or the previous reply has left, whichever is
    // later.
    const int64_t start = std::max<int64_t>(lineFree_.QuadPart, Now());
    size_t sent = 0;
    while (sent < bytes.size()) {
        const int64_t elapsed = Now() - start;
        // Bytes whose ten bits have had time to pass. At 9600 bit/s, the first byte is due after
        // about 1.04 ms.
        const size_t due = std::min<size_t>(
            bytes.size(), static_cast<size_t>(elapsed * rate / (10 * freq)));
        if (due > sent) {
            SendRaw(std::vector<uint8_t>(bytes.begin() + sent, bytes.begin() + due));
            sent = due;
        } else {
            SwitchToThread();
        }
    }
    // Blocks until the whole reply would have left the line, so a following request's timing
    // starts after it.
    lineFree_.QuadPart = start + freq * 10 * static_cast<int64_t>(bytes.size()) / rate;
    while (Now() < lineFree_.QuadPart) SwitchToThread();
}

}  // namespace testsupport
