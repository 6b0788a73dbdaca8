/*
 * Draws a GIF image onto a canvas, either once in the caller's thread through RunHere or as an
 * animation on its own thread through Execute; both go through Play. Play repeats PlayPass while a
 * restart is asked for. A pass walks the frames and waits out each delay scaled by the speed. On
 * its own thread, a painter also waits for the window to show the last frame and for a turn among
 * painters. Drawing and handler calls go to the main thread through OnMain. Frames that dispose to
 * background or previous are composed in off-screen buffers before being copied to the canvas.
 */
#include "gif_painter.h"

#include <mmsystem.h>

#include <algorithm>

#include "gif_dib.h"
#include "gif_extensions.h"
#include "gif_turns.h"

namespace {

// A 24-bit bitmap the size of rect with a solid brush of the given colour. With copyFrom, the part
// of that canvas under rect is copied in at the origin.
TBitmap* NewBuffer(const TRect& rect, TColor brush, TCanvas* copyFrom)
{
    auto* bitmap = new TBitmap;
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(rect.Right - rect.Left, rect.Bottom - rect.Top);
    bitmap->Canvas()->Brush()->SetColor(brush);
    bitmap->Canvas()->Brush()->SetStyle(bsSolid);
    if (copyFrom)
        bitmap->Canvas()->CopyRect(::Rect(0, 0, bitmap->Width(), bitmap->Height()), copyFrom, rect);
    return bitmap;
}

// Any disposal but dmBackground and dmPrevious leaves the drawn frame in place.
bool IsPlainDisposal(TDisposalMethod disposal)
{
    return disposal != dmBackground && disposal != dmPrevious;
}

// Gives a frame's turn at the main thread back on every path out of the frame.
struct TTurnReturn {
    HANDLE Turn;
    ~TTurnReturn()
    {
        if (Turn)
            TGIFFrameTurns::Instance().Give(Turn);
    }
};

}  // namespace

// A painter that no owner slot points to.
TGIFPainter::TGIFPainter(TGIFImage* image, TCanvas* canvas, const TRect& rect, TGIFDrawOptions options)
    : TGIFPainter(nullptr, image, canvas, rect, options)
{
}

TGIFPainter::TGIFPainter(TGIFPainter** ownerSlot, TGIFImage* image, TCanvas* canvas, const TRect& rect,
                         TGIFDrawOptions options)
    : TThread(true), Image(image), TargetCanvas(canvas), DestRect(rect), DrawOptions(options),
      Speed(image->AnimationSpeed()), OwnerSlot(ownerSlot)
{
    // Both the thread's end and RunHere reach DoOnTerminate, which acts only once.
    OnTerminate = [this](TObject* sender) { DoOnTerminate(sender); };
    // The file's background index may be warned of: a handler of the warning that frees the
    // image leaves this painter without one, for its maker to free.
    const bool imageKept = image->Survives([&] {
        // Background colour: the image's draw colour when set, else the table's background entry,
        // else the window colour.
        if (image->DrawBackgroundColor != clNone)
            BackgroundColor = ColorToRGB(image->DrawBackgroundColor);
        else if (image->GetColorMap()->Count() > 0)
            BackgroundColor = image->GetBackgroundColor();
        else
            BackgroundColor = ColorToRGB(clWindow);
    });
    if (!imageKept) {
        // The painter is left without an image and without events or buffers.
        Image = nullptr;
        return;
    }
    if (ownerSlot)
        *ownerSlot = this;
    // Not freed by its thread: the image frees a painter that ended (or that it stopped, having
    // waited for its thread), so that no painter is freed twice. Every asynchronous painter has
    // a wake event, so that Stop cuts each of its waits short (its delay, a pause, its turn); a
    // new speed signals it only where an animation waits its delays, and restarts the others.
    SpeedWakes = Async() && HasOption(options, goAnimate) && image->FrameCount() > 1;
    if (Async()) {
        WakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        ShownEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        TurnEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        TGIFFrameTurns::Instance();  // made here, on the main thread
    }
    // Buffers are made only when some frame disposes to background or previous, or when the
    // picture is cleared on each loop. The background snapshot, taken from the canvas as it is
    // now, is made only for transparent drawing.
    bool background = HasOption(options, goClearOnLoop), previous = false;
    for (int i = 0; i < image->FrameCount(); ++i) {
        if (TGIFGraphicControlExtension* control = image->Frame(i)->GraphicControlExtension()) {
            background = background || control->Disposal() == dmBackground;
            previous = previous || control->Disposal() == dmPrevious;
        }
    }
    if (background && HasOption(options, goTransparent))
        BackgroundSnapshot = NewBuffer(rect, BackgroundColor, canvas);
    if (background || previous) {
        ComposeBuffer = NewBuffer(rect, BackgroundColor, canvas);
        SaveBuffer = NewBuffer(rect, BackgroundColor, nullptr);
    }
}

// WakeEvent is closed along with the buffers in FreeBuffers, which may already have run.
TGIFPainter::~TGIFPainter()
{
    FreeBuffers();
    if (ShownEvent)
        CloseHandle(ShownEvent);
    if (TurnEvent)
        CloseHandle(TurnEvent);
}

// Only a painter on its own thread starts; it unpauses and resumes a suspended thread.
void TGIFPainter::Start()
{
    if (!Async())
        return;
    Paused = false;
    if (Suspended())
        TThread::Resume();
}

// On its own thread, Stop also unpauses and sets WakeEvent so that the current wait returns, and
// it resumes a suspended thread so that the thread can reach its end.
void TGIFPainter::Stop()
{
    Terminate();
    if (!Async())
        return;
    Paused = false;
    if (WakeEvent)
        SetEvent(WakeEvent);
    SetPriority(tpNormal);
    if (Suspended())
        TThread::Resume();
}

void TGIFPainter::Restart()
{
    // Play runs another pass once the current one ends.
    RestartRequested = true;
    if (ShownEvent)
        SetEvent(ShownEvent);  // a painter waiting for the window goes back to its first frame
    Start();
}

void TGIFPainter::Pause()
{
    if (Async())
        Paused = true;
}

void TGIFPainter::SetAnimationSpeed(int speed)
{
    // Example: 250 stays and 1500 becomes 1000. Speed 0 stops the timed waits; see WaitDelay.
    speed = std::clamp(speed, 0, 1000);
    if (speed == Speed)
        return;
    Speed = speed;
    if (!SpeedWakes)
        RestartRequested = true;
    else if (WakeEvent)  // none once the painter has ended
        SetEvent(WakeEvent);
}

// Called once the window has drawn the frame this painter awaited. The drawing time is added to
// the shared busy time and the painter may go on. A call when nothing is awaited is ignored.
void TGIFPainter::FrameShown(DWORD milliseconds)
{
    if (!AwaitingShow)
        return;
    TGIFFrameTurns::Instance().AddBusy(milliseconds);
    AwaitingShow = false;
    SetEvent(ShownEvent);
}

// Frames that take the main thread longer to draw than their delay, or several animations at
// once, would keep its queue full of drawing, with nothing left for painting, timers and input.
// Before its next frame the painter waits until the window drew the last one (when it draws
// through the window), and then for its turn among all painters (see TGIFFrameTurns).
bool TGIFPainter::WaitForTurn()
{
    // Both events reset themselves when they wake a wait, so the loop tests AwaitingShow and
    // Stopped again after each wake.
    const HANDLE wakes[2] = {WakeEvent, ShownEvent};
    while (AwaitingShow && !Stopped())
        WaitForMultipleObjects(2, wakes, FALSE, INFINITE);
    return !Stopped() && TGIFFrameTurns::Instance().Take(TurnEvent, wakes, 2, [this] { return Stopped(); });
}

void TGIFPainter::SetActiveImage(int index)
{
    if (Image && index >= 0 && index < Image->FrameCount())
        Active = index;
}

// An exception from the run is kept in PendingError and terminates the thread, which then reaches
// DoOnTerminate.
void TGIFPainter::Execute()
{
    if (EndedFlag)
        return;
    try {
        Play();
    } catch (...) {
        PendingError = std::current_exception();
        Terminate();
    }
}

void TGIFPainter::FreeWhenDone()
{
    // Only a painter on its own thread frees itself at its end; one run here frees itself in
    // RunHere.
    if (Async())
        SetFreeOnTerminate(true);
}

// Plays in the caller's thread, ends, frees itself, and only then rethrows a failure of the run.
// The error is copied out first because Free destroys PendingError along with the painter.
void TGIFPainter::RunHere()
{
    RunningHere = true;
    try {
        Play();
    } catch (...) {
        PendingError = std::current_exception();
        Terminate();
    }
    DoOnTerminate(this);
    const std::exception_ptr error = PendingError;
    Free();
    if (error)
        std::rethrow_exception(error);
}

void TGIFPainter::DoOnTerminate(TObject*)
{
    // EndedFlag makes ending happen once, whichever path gets here first. OwnerSlot is cleared
    // under the painter-list lock, and only while it still points to this painter.
    if (EndedFlag)
        return;
    EndedFlag = true;
    if (TGIFImage* image = Image) {
        image->Painters()->LockList();
        if (OwnerSlot && *OwnerSlot == this)
            *OwnerSlot = nullptr;
        image->Painters()->UnlockList();
        Image = nullptr;
        // A painter of its own thread is freed by the image; one in the caller's thread frees
        // itself at the end of its run.
        if (Async())
            image->PainterEnded(this);
        else
            image->Painters()->Remove(this);
    }
    FreeBuffers();
}

void TGIFPainter::FreeBuffers()
{
    // FreeAndNil and the cleared handle let this run again from the destructor without freeing
    // twice.
    FreeAndNil(ComposeBuffer);
    FreeAndNil(SaveBuffer);
    FreeAndNil(BackgroundSnapshot);
    if (WakeEvent)
        CloseHandle(WakeEvent);
    WakeEvent = nullptr;
}

void TGIFPainter::OnMain(const std::function<void()>& call)
{
    if (Terminated())
        return;
    // On its own thread, the call runs through Synchronize and is skipped if the painter was
    // terminated or lost its image in the meantime. Its time on the main thread counts as busy
    // time for the turns, and InMainCall is set only while it runs.
    if (Async())
        Synchronize([&] {
            if (!Terminated() && Image) {
                const DWORD start = timeGetTime();
                TFlagGuard inCall(InMainCall);
                call();
                TGIFFrameTurns::Instance().AddBusy(timeGetTime() - start);
            }
        });
    else
        call();
}

void TGIFPainter::CallHandler(const TNotifyEvent& handler)
{
    if (handler)
        OnMain([&] { handler(this); });
}

void TGIFPainter::WaitWhilePaused()
{
    while (Paused && !Terminated())  // only a painter of its own thread, with its wake event
        WaitForSingleObject(WakeEvent, 100);
}

void TGIFPainter::Play()
{
    // With goValidateCanvas the canvas's handle is read once on the main thread, for ShowBuffered
    // to test later. RestartRequested starts true so that at least one pass runs.
    if (HasOption(DrawOptions, goValidateCanvas))
        OnMain([this] { CanvasHandle = TargetCanvas->Handle(); });
    RestartRequested = true;
    while (RestartRequested && !Terminated())
        PlayPass();
    Active = -1;
    CallHandler(OnPaintEnd);
}

void TGIFPainter::PlayPass()
{
    Active = 0;
    CallHandler(OnPaintBegin);
    HasPainted = false;
    RestartRequested = false;
    // loopsLeft starts at 1, so without a loop block the frames play once, or again and again with
    // goLoopContinously. The first loop block met sets the count and the frame the loops go back
    // to. A count of 0, or forever, on the painter's own thread becomes -1, which the decrement
    // never brings to 0. Example: LoopCount 3 plays while loopsLeft goes 3, 2, 1 and stops at 0.
    int loopsLeft = 1;
    int loopStart = 0;
    bool loopMet = false;
    // On its own thread the first frame waits no delay; run here it waits 1, so WaitDelay handles
    // messages once.
    int delay = Async() ? 0 : 1;
    PreviousDisposal = dmNoDisposal;
    DWORD lastTime = timeGetTime();
    int waitUsed = 0;
    const bool forever = HasOption(DrawOptions, goLoopContinously);
    while ((loopsLeft != 0 || forever) && !Stopped()) {
        Active = loopStart;
        if (HasPainted)
            CallHandler(OnLoopRestart);
        bool emptyMet = false;
        while (!Stopped()) {
            TGIFImage* image = Image;
            if (!image || Active >= image->FrameCount())
                break;
            TGIFSubImage* frame = image->Frame(Active);
            if (frame->Empty()) {
                emptyMet = true;
                break;
            }
            WaitWhilePaused();
            if (!WaitDelay(delay, lastTime, waitUsed) || Terminated())
                break;
            if (Async() && !WaitForTurn())
                break;
            // Gives back the turn taken in WaitForTurn on every way out of this frame.
            const TTurnReturn turnReturn{TurnEvent};
            CallHandler(OnFramePaint);
            if (Terminated())
                break;
            CurrentDisposal = dmNoDisposal;
            TGIFExtensionList* extensions = frame->Extensions();
            for (int i = 0; i < extensions->GetCount(); ++i) {
                TGIFExtension* extension = extensions->GetExtension(i);
                if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
                    if (!loopMet) {
                        loopMet = true;
                        loopsLeft = loop->LoopCount;
                        if ((loopsLeft == 0 || forever) && Async())
                            loopsLeft = -1;
                        loopStart = Active;
                    }
                } else if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
                    CurrentDisposal = control->Disposal();
                }
            }
            ShowFrame(frame);
            HasPainted = true;
            PreviousDisposal = CurrentDisposal;
            if (Terminated())
                break;
            delay = FrameDelay(frame, Async());
            // A handler of OnFramePainted may choose another frame through SetActiveImage; Active
            // moves on only when it did not.
            const int shown = Active;
            CallHandler(OnFramePainted);
            if (Terminated())
                break;
            if (Active == shown)
                ++Active;
            if (!HasOption(DrawOptions, goAnimate))
                break;
        }
        if (loopsLeft > 0)
            --loopsLeft;
        // A pass that met an empty frame, or drawing without goAnimate or goLoop, plays once.
        if (emptyMet || !HasOption(DrawOptions, goAnimate) || !HasOption(DrawOptions, goLoop))
            break;
    }
}

// A missing or non-positive delay gives GIFDefaultDelay. Any other is at least GIFMinimumDelay
// and, outside the painter's own thread, at most GIFMaximumDelay.
int TGIFPainter::FrameDelay(TGIFSubImage* frame, bool async)
{
    TGIFGraphicControlExtension* control = frame->GraphicControlExtension();
    if (!control || control->Delay() <= 0)
        return GIFDefaultDelay;
    const int delay = std::max(control->Delay(), GIFMinimumDelay);
    return async ? delay : std::min(delay, GIFMaximumDelay);
}

// Takes half the overrun off the delay, counted in GIFDelayExp units, and scales the result by 100
// / speed. Example: a delay worth 100 ms with a 40 ms overrun at speed 200 waits (100 − 20) × 100
// / 200 = 40 ms.
int TGIFPainter::DelayWait(int delay, int speed, int overrun)
{
    return MulDiv(delay * GIFDelayExp - overrun / 2, 100, speed);
}

bool TGIFPainter::WaitDelay(int delay, DWORD& lastTime, int& waitUsed)
{
    if (delay <= 0) {
        Sleep(0);
        return true;
    }
    // The next frame is decoded before the clock is read, so its decoding counts into the overrun,
    // that is, the time since the last wait beyond the wait used then.
    if (Image && Active < Image->FrameCount())
        Image->Frame(Active)->GetBitmap();
    const DWORD now = timeGetTime();
    int wait;
    if (Speed > 0) {
        wait = DelayWait(delay, Speed, static_cast<int>(now - lastTime) - waitUsed);
        waitUsed = wait;
    } else {
        // At speed 0, a painter on its own thread waits until woken, and one run here waits the
        // longest delay.
        wait = Async() ? -1 : GIFMaximumDelay * GIFDelayExp;
    }
    lastTime = now;
    if (Async()) {
        if ((wait > 0 || Speed == 0) && WakeEvent &&
            WaitForSingleObject(WakeEvent, wait < 0 ? INFINITE : static_cast<DWORD>(wait)) == WAIT_OBJECT_0) {
            // A wake from Stop or a speed change resets the timing, so the next delay is not
            // shortened by the time spent waiting.
            waitUsed = 0;
            lastTime = timeGetTime();
        }
        return true;
    }
    // Run here, the painter sleeps in slices of at most 100 ms and handles the thread's messages
    // between them; a WM_QUIT is posted again for the outer loop and ends the painter.
    if (wait <= 0)
        wait = 1;
    while (wait > 0 && !Stopped()) {
        const DWORD before = timeGetTime();
        Sleep(static_cast<DWORD>(std::min(wait, 100)));
        wait -= static_cast<int>(timeGetTime() - before);
        MSG message;
        while (!Stopped() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                Terminate();
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return true;
}

void TGIFPainter::ShowFrame(TGIFSubImage* frame)
{
    OnMain([&] {
        // AwaitingShow is set on the main thread together with the drawing, so WaitForTurn holds
        // back the next frame until FrameShown clears it.
        AwaitingShow = WaitsForShow;
        if (ComposeBuffer)
            ShowBuffered(frame);
        else
            frame->Draw(TargetCanvas, DestRect, HasOption(DrawOptions, goTransparent),
                        HasOption(DrawOptions, goTile));
    });
}

// Clears the frame's area in the compose buffer: restored from the background snapshot when
// drawing transparently, else filled with the buffer's brush. A tiled frame clears every tile.
void TGIFPainter::ClearFrameArea(TGIFSubImage* frame)
{
    const TRect whole = ::Rect(0, 0, ComposeBuffer->Width(), ComposeBuffer->Height());
    auto clear = [&](const TRect& area) {
        if (HasOption(DrawOptions, goTransparent) && BackgroundSnapshot)
            ComposeBuffer->Canvas()->CopyRect(area, BackgroundSnapshot->Canvas(), area);
        else
            ComposeBuffer->Canvas()->FillRect(area);
    };
    if (HasOption(DrawOptions, goTile))
        frame->ForEachTile(whole, clear);
    else
        clear(frame->ScaleRect(whole));
}

void TGIFPainter::ShowBuffered(TGIFSubImage* frame)
{
    // A canvas is gone when its handle is no device context of any kind: a bitmap's canvas is a
    // memory device context (not of the window kind), and every composite is drawn on one.
    if (HasOption(DrawOptions, goValidateCanvas) && CanvasHandle && GetObjectType(CanvasHandle) == 0) {
        Terminate();
        return;
    }
    // With goClearOnLoop, frame 0 starts on a cleared area.
    const bool clearFirst = HasOption(DrawOptions, goClearOnLoop) && Active == 0;
    const bool transparent = HasOption(DrawOptions, goTransparent);
    const bool tile = HasOption(DrawOptions, goTile);
    const TRect whole = ::Rect(0, 0, ComposeBuffer->Width(), ComposeBuffer->Height());
    TBitmap* shown = ComposeBuffer;
    bool onCanvas = false;
    // For dmPrevious the compose buffer has to keep the picture from before this frame. After a
    // plain disposal the frame is drawn straight onto the canvas; otherwise it is drawn onto a
    // copy in SaveBuffer, and that copy is shown.
    if (CurrentDisposal == dmPrevious) {
        if (IsPlainDisposal(PreviousDisposal)) {
            onCanvas = true;
        } else {
            SaveBuffer->Canvas()->CopyRect(whole, ComposeBuffer->Canvas(), whole);
            shown = SaveBuffer;
        }
    }
    if (clearFirst)
        ClearFrameArea(frame);
    TCanvas* target = onCanvas ? TargetCanvas : shown->Canvas();
    // The frame's palette, or the stock one, is selected around the draw and the old palette put
    // back after it.
    HPALETTE palette = frame->GetPalette();
    if (!palette)
        palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    HDC dc = target->Handle();
    HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    frame->Draw(target, onCanvas ? DestRect : whole, transparent, tile);
    SelectPalette(dc, oldPalette, FALSE);
    // The composite is copied whole with SRCCOPY, and the canvas's copy mode is restored
    // afterwards.
    if (!onCanvas) {
        const DWORD mode = TargetCanvas->CopyMode();
        TargetCanvas->SetCopyMode(SRCCOPY);
        TargetCanvas->CopyRect(DestRect, shown->Canvas(), whole);
        TargetCanvas->SetCopyMode(mode);
    }
    // dmBackground clears the frame's area after showing, so the next frame is composed on the
    // background.
    if (CurrentDisposal == dmBackground)
        ClearFrameArea(frame);
    HasPainted = true;
}
