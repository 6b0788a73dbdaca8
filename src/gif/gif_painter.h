// The animation painter: plays a GIF image's frames on a canvas with their delays and
// disposal, in a thread of its own (drawing on the main thread) or in the caller's thread.
#pragma once

#include <windows.h>

#include <atomic>

#include "cl_graphics.h"
#include "cl_threads.h"
#include "gif_image.h"

class TGIFPainter : public TThread {
    CL_CLASS(TGIFPainter, TThread)

    TGIFPainter(TGIFImage* image, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options);
    TGIFPainter(TGIFPainter** ownerSlot, TGIFImage* image, TCanvas* canvas, const TRect& rect,
                TGIFDrawOptions options);

    // Starts the thread, or lets a paused painter go on.
    void Start();
    void Stop();
    void Restart();
    // Holds a painter in a thread of its own before its next frame until Start or Restart; one
    // in the caller's thread goes on (nothing could end its pause).
    void Pause();
    void SetAnimationSpeed(int speed);
    int AnimationSpeed() const { return Speed; }
    int ActiveImage() const { return Active; }
    void SetActiveImage(int index);
    bool Async() const { return HasOption(DrawOptions, goAsync); }
    // Runs the loop in the caller's thread (synchronous painting), then cleans up.
    void RunHere();
    // Forgets the image: the painter ends without touching it again.
    void Detach() { Image = nullptr; }
    TCanvas* Canvas() const { return TargetCanvas; }
    const TRect& PaintRect() const { return DestRect; }
    bool Ended() const { return EndedFlag; }
    // True while the painter is inside one of its calls on the main thread (a handler, a
    // drawing) or, synchronous, runs its loop: it cannot be freed from there.
    bool Busy() const { return InMainCall || RunningHere; }
    // For a busy painter that was stopped and detached: it frees itself when its loop is over.
    void FreeWhenDone();
    // For a painter whose frames reach the screen only when the window draws its target (the
    // image's composite bitmap): no frame is shown before the window drew the last one.
    void WaitForEachShow() { WaitsForShow = true; }
    // The window drew the target, which took the main thread milliseconds (main thread).
    void FrameShown(DWORD milliseconds);

    // The delay after a frame, in hundredths of a second, for a painter in a thread of its own
    // (async) or in the caller's.
    static int FrameDelay(TGIFSubImage* frame, bool async);
    // The milliseconds that a delay waits at a speed above 0, when the previous frame took
    // overrun milliseconds beyond its own wait (half of them are taken off).
    static int DelayWait(int delay, int speed, int overrun);

    TNotifyEvent OnPaintBegin;
    TNotifyEvent OnFramePaint;
    TNotifyEvent OnFramePainted;
    TNotifyEvent OnLoopRestart;
    TNotifyEvent OnPaintEnd;
    std::exception_ptr PendingError;

    // The clean-up, the painter's termination handler (OnTerminate, run on the main thread when
    // its thread ends); a painter in the caller's thread runs it at the end of its run. It
    // leaves the image (its painters and the slot that names the painter) and frees the buffers.
    void DoOnTerminate(TObject* sender);

protected:
    ~TGIFPainter() override;
    void Execute() override;

private:
    void Play();
    void PlayPass();
    bool WaitDelay(int delay, DWORD& lastTime, int& waitUsed);
    void OnMain(const std::function<void()>& call);
    void CallHandler(const TNotifyEvent& handler);
    void ShowFrame(TGIFSubImage* frame);
    void ShowBuffered(TGIFSubImage* frame);
    void ClearFrameArea(TGIFSubImage* frame);
    // Frees the three buffers and closes WakeEvent.
    void FreeBuffers();
    bool Stopped() const { return Terminated() || RestartRequested; }
    void WaitWhilePaused();
    bool WaitForTurn();

    TGIFImage* Image;
    TCanvas* TargetCanvas;
    TRect DestRect;
    TGIFDrawOptions DrawOptions;
    std::atomic<int> Speed;
    std::atomic<int> Active{-1};
    TDisposalMethod CurrentDisposal = dmNone;
    TDisposalMethod PreviousDisposal = dmNone;
    TBitmap* ComposeBuffer = nullptr;
    TBitmap* SaveBuffer = nullptr;
    TBitmap* BackgroundSnapshot = nullptr;
    TColor BackgroundColor = clWhite;
    HDC CanvasHandle = nullptr;
    std::atomic<bool> RestartRequested{false};
    std::atomic<bool> Paused{false};
    std::atomic<bool> EndedFlag{false};
    bool HasPainted = false;
    bool InMainCall = false;
    bool RunningHere = false;
    TGIFPainter** OwnerSlot = nullptr;
    HANDLE WakeEvent = nullptr;
    bool SpeedWakes = false;  // a new speed signals WakeEvent (else it restarts the pass)
    // Signalled when the window drew the last frame, and when a turn at the main thread is
    // given (see TGIFFrameTurns).
    HANDLE ShownEvent = nullptr;
    HANDLE TurnEvent = nullptr;
    bool WaitsForShow = false;
    std::atomic<bool> AwaitingShow{false};
};
