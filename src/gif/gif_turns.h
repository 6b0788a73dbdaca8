// The asynchronous painters' turns at the main thread. Each of them draws its frames there; one
// animation alone is paced by its own waits, but several together (or frames that take longer
// to draw than their delay) would fill the thread's queue with drawing and leave it nothing for
// its timers, painting and input. So all painters share one budget: a painter takes a turn for
// a frame's main-thread work and gives it back afterwards, and turns go out one at a time, in
// the order they were asked for, only when the main thread has nothing else waiting and has
// rested at least as long as the animations last kept it busy. Behind, an animation's frames
// come later (its delays stretch); the window never waits for it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <mutex>

class TGIFFrameTurns {
public:
    // The shared turns; created on the main thread by the first asynchronous painter and kept
    // until the program ends.
    static TGIFFrameTurns& Instance();

    // Painter thread: queues for a turn and waits until it is given (answers true, the turn
    // event having been consumed) or until one of the interrupt events is signalled and
    // stopped answers true, which withdraws the request (answers false).
    bool Take(HANDLE turn, const HANDLE* interrupts, int interruptCount,
              const std::function<bool()>& stopped);
    // Painter thread: gives the turn back (nothing when the painter does not hold it).
    void Give(HANDLE turn);
    // Main thread: the animations kept it busy for milliseconds, ending now.
    void AddBusy(DWORD milliseconds);

private:
    TGIFFrameTurns();
    void Withdraw(HANDLE turn);
    void WakeTimer();
    void HandleMessage(UINT message);
    void OnTick();
    bool MainThreadRested() const;

    HWND Window;
    std::mutex Lock;
    std::deque<HANDLE> Waiting;  // turn events in the order asked
    HANDLE Holder = nullptr;
    bool Ticking = false;        // the window's timer runs (main thread sets it, under Lock)
    bool WakePosted = false;
    DWORD Busy = 0;              // main thread only
    DWORD IdleSince = 0;         // main thread only
    bool DeferredToTimer = false; // the last tick left the turn to another timer's (main thread)
};
