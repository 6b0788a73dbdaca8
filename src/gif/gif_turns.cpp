#include "gif_turns.h"

#include <mmsystem.h>

#include <algorithm>

#include "cl_controls.h"

namespace {

constexpr UINT kWakeTimer = WM_APP + 1;
constexpr UINT_PTR kTimerID = 1;

}  // namespace

TGIFFrameTurns& TGIFFrameTurns::Instance()
{
    static TGIFFrameTurns* turns = new TGIFFrameTurns;  // its window lives as long as the program
    return *turns;
}

TGIFFrameTurns::TGIFFrameTurns()
    : Window(AllocateHWnd([this](TMessage& message) { HandleMessage(message.Msg); })),
      IdleSince(timeGetTime())
{
}

bool TGIFFrameTurns::Take(HANDLE turn, const HANDLE* interrupts, int interruptCount,
                          const std::function<bool()>& stopped)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Waiting.push_back(turn);
        if (!Ticking && !WakePosted) {
            WakePosted = true;
            PostMessageA(Window, kWakeTimer, 0, 0);
        }
    }
    HANDLE handles[MAXIMUM_WAIT_OBJECTS];
    handles[0] = turn;
    std::copy(interrupts, interrupts + interruptCount, handles + 1);
    for (;;) {
        if (stopped()) {
            Withdraw(turn);
            return false;
        }
        if (WaitForMultipleObjects(static_cast<DWORD>(interruptCount + 1), handles, FALSE, INFINITE) ==
            WAIT_OBJECT_0)
            return true;
    }
}

void TGIFFrameTurns::Withdraw(HANDLE turn)
{
    std::lock_guard<std::mutex> guard(Lock);
    if (Holder == turn)
        Holder = nullptr;
    Waiting.erase(std::remove(Waiting.begin(), Waiting.end(), turn), Waiting.end());
    ResetEvent(turn);  // a turn given meanwhile is not kept for the next request
}

void TGIFFrameTurns::Give(HANDLE turn)
{
    std::lock_guard<std::mutex> guard(Lock);
    if (Holder == turn)
        Holder = nullptr;
}

void TGIFFrameTurns::AddBusy(DWORD milliseconds)
{
    Busy += milliseconds;
    IdleSince = timeGetTime();
}

void TGIFFrameTurns::HandleMessage(UINT message)
{
    if (message == kWakeTimer) {
        std::lock_guard<std::mutex> guard(Lock);
        WakePosted = false;
        if (!Ticking) {
            Ticking = true;
            SetTimer(Window, kTimerID, USER_TIMER_MINIMUM, nullptr);
        }
    } else if (message == WM_TIMER) {
        OnTick();
    }
}

bool TGIFFrameTurns::MainThreadRested() const
{
    return timeGetTime() - IdleSince >= Busy;
}

// The timer's message is the least urgent a thread gets: it arrives only when no message, input
// or painting waits. Whatever else is due when it comes goes first too, another timer's tick only
// once: the thread's timers of the same period are due with this one at every tick, and the turns
// would never be dealt again. Deferred once, that tick is taken before this timer's next one.
void TGIFFrameTurns::OnTick()
{
    std::lock_guard<std::mutex> guard(Lock);
    if (Waiting.empty() && !Holder) {
        KillTimer(Window, kTimerID);
        Ticking = false;
        return;
    }
    if (Holder || !MainThreadRested())
        return;
    const WORD arrived = LOWORD(GetQueueStatus(QS_ALLINPUT));
    if ((arrived & ~QS_TIMER) != 0)
        return;
    if ((arrived & QS_TIMER) != 0 && !DeferredToTimer) {
        DeferredToTimer = true;
        return;
    }
    DeferredToTimer = false;
    Holder = Waiting.front();
    Waiting.pop_front();
    Busy = 0;
    SetEvent(Holder);
}
