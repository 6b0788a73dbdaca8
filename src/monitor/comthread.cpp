#include "comthread.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

TEvent* ReceiveDataEvent = nullptr;

namespace {

// What the assembly buffer holds where no byte has been assembled yet.
constexpr uint8_t UnwrittenByte = 'X';

// A named event is shared by every process that opens the name: with the bare name, two copies
// of the program would set and reset each other's event and take a packet for the reply of their
// own request. The process number keeps the name to this process.
AnsiString ReceiveDataEventName() {
    return "WAIT_FOR_RECIEVE_DATA_" + UIntToStr(GetCurrentProcessId());
}

}  // namespace

TComThread::TComThread(void* portHandle, TAdvancedCom* com, TStatusChangedEvent onStatusChanged,
                       TPacketReceivedEvent onPacketReceived, _OVERLAPPED* readOverlapped,
                       uint32_t bufSize, bool start)
    : TThread(true),
      portHandle_(portHandle),
      bufSize_(bufSize),
      readOverlapped_(readOverlapped),
      onPacketReceived_(std::move(onPacketReceived)),
      onStatusChanged_(std::move(onStatusChanged)),
      com_(com) {
    SetPriority(tpNormal);
    SetFreeOnTerminate(false);
    assembler_.SetPacketSize(bufSize);
    std::memset(assembler_.AssemblyBuffer, UnwrittenByte, sizeof assembler_.AssemblyBuffer);
    receiveDataEvent_ = new TEvent(nullptr, true, false, ReceiveDataEventName());
    ReceiveDataEvent = receiveDataEvent_;
    if (start) Resume();
}

// A reader started while this one was being closed owns the global by now.
TComThread::~TComThread() {
    if (ReceiveDataEvent == receiveDataEvent_) ReceiveDataEvent = nullptr;
    TObject::Free(receiveDataEvent_);
}

void TComThread::SetPacketSize(uint32_t value) {
    std::lock_guard<std::mutex> lock(lock_);
    assembler_.SetPacketSize(value);
}

uint32_t TComThread::GetPacketSize() {
    std::lock_guard<std::mutex> lock(lock_);
    return assembler_.PacketSize();
}

void TComThread::SetPacketNotify(bool value) { packetNotify_ = value; }

void TComThread::SetDownloadMode(bool value) {
    std::lock_guard<std::mutex> lock(lock_);
    assembler_.DownloadMode = value;
}

void TComThread::ForgetPartialPacket() {
    std::lock_guard<std::mutex> lock(lock_);
    assembler_.Reset();
}

// A count below 1 hands over no byte: nothing is read from the pointer.
void TComThread::AppendBytes(const uint8_t* bytes, int count) {
    if (count < 1) return;
    std::lock_guard<std::mutex> lock(lock_);
    assembler_.Append(bytes[0]);
}

// The handler gets the whole assembly buffer, buffer size + 4 characters; no packet is ever
// assembled beyond MaxPacketSize, so the rest is as it was made.
void TComThread::DoPacketReceived() {
    if (!onPacketReceived_ || Terminated()) return;
    std::string buffer(bufSize_ + 4, static_cast<char>(UnwrittenByte));
    {
        std::lock_guard<std::mutex> lock(lock_);
        const size_t kept = std::min<size_t>(buffer.size(), MaxPacketSize);
        buffer.replace(0, kept, reinterpret_cast<const char*>(assembler_.AssemblyBuffer), kept);
    }
    onPacketReceived_(this, AnsiString(std::move(buffer)));
}

void TComThread::DoStatusChanged() {
    if (onStatusChanged_ && !Terminated())
        onStatusChanged_(this, ctsOn_, dsrOn_, ringOn_, rlsdOn_);
}

void TComThread::Execute() {
    struct LeaveLoop {
        std::atomic<bool>& running;
        ~LeaveLoop() { running = false; }
    } leaveLoop{running_};
    running_ = true;
    SampleModemStatus();
    if ((ctsOn_ || dsrOn_ || ringOn_ || rlsdOn_) && !Terminated()) ReportStatusChange();
    ReadPort();
}

// One byte per read, and a look at the modem lines after each read, whether it brought a byte
// or ran into the port's 1 ms read time-out.
void TComThread::ReadPort() {
    while (!Terminated()) {
        if (ReadOneByte() == 1) TakeByte(readByte_[0]);
        if (onStatusChanged_ && SampleModemStatus() && !Terminated()) ReportStatusChange();
    }
}

void TComThread::ReportStatusChange() {
    Synchronize([this] {
        try {
            DoStatusChanged();
        } catch (...) {
            com_->PostReaderException(std::current_exception());
        }
    });
}

// One overlapped read of one byte; it is finished, not pending, when this returns. The read
// resets its event as it starts, so the event is not reset here first.
int TComThread::ReadOneByte() {
    OVERLAPPED* overlapped = readOverlapped_;
    DWORD got = 0;
    if (ReadFile(portHandle_, readByte_, 1, &got, overlapped)) return static_cast<int>(got);
    if (GetLastError() != ERROR_IO_PENDING) return 0;
    WaitForSingleObject(overlapped->hEvent, INFINITE);
    // The closing side may set the event before the read ends: the read is then cancelled and
    // waited for, so that the system never writes its record or buffer after they are freed.
    if (!HasOverlappedIoCompleted(overlapped)) CancelIo(portHandle_);
    while (!HasOverlappedIoCompleted(overlapped)) Sleep(1);
    return GetOverlappedResult(portHandle_, overlapped, &got, FALSE) ? static_cast<int>(got) : 0;
}

// Only this thread writes the assembler's packet bytes, so a completed packet is read from
// them outside the guard.
void TComThread::TakeByte(uint8_t byte) {
    bool completed = false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        completed = assembler_.Take(byte);
    }
    if (completed && !Terminated()) ValidatePacket(assembler_.Packet(), assembler_.PacketLength());
}

// A packet reaches the waiting request only once its checksum holds: a bad packet never
// overwrites a good reply that the request has not read yet. The checksum notice is shown on
// the GUI thread; were the reader to show it itself, it would stop reading while the box is open,
// and the request's status query would go unanswered and fail as a lost link.
bool TComThread::ValidatePacket(const uint8_t* packet, size_t size) {
    if (!::ValidatePacket(packet, size)) {
        com_->PostReaderNotice("Missed last communication message, Message had Checksum error!",
                               "Error");
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(lock_);
        std::memcpy(lastPacket_, packet, size);
        lastPacketLength_ = size;
        ++lastPacketSequence_;
    }
    receiveDataEvent_->SetEvent();
    return true;
}

uint32_t TComThread::CopyLastPacket(uint8_t* target, size_t& length) {
    std::lock_guard<std::mutex> lock(lock_);
    std::memcpy(target, lastPacket_, lastPacketLength_);
    length = lastPacketLength_;
    return lastPacketSequence_;
}

void TComThread::SetLastPacketByte(uint8_t value) {
    std::lock_guard<std::mutex> lock(lock_);
    lastPacket_[0] = value;
    lastPacketLength_ = std::max<size_t>(lastPacketLength_, 1);
}

// True when a line changed; a failed query changes nothing.
bool TComThread::SampleModemStatus() {
    unsigned long status = 0;
    if (!ModemLineCalls().GetModemStatus(portHandle_, status)) return false;
    const bool cts = status & MS_CTS_ON, dsr = status & MS_DSR_ON, ring = status & MS_RING_ON,
               rlsd = status & MS_RLSD_ON;
    const bool changed = cts != ctsOn_ || dsr != dsrOn_ || ring != ringOn_ || rlsd != rlsdOn_;
    ctsOn_ = cts;
    dsrOn_ = dsr;
    ringOn_ = ring;
    rlsdOn_ = rlsd;
    return changed;
}
