#include "gif_image.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "cl_clipboard.h"
#include "gif_dib.h"
#include "gif_error.h"
#include "gif_extensions.h"
#include "gif_painter.h"
#include "gif_reduce.h"

TGIFDrawOptions GIFImageDefaultDrawOptions =
    GIFOption(goAsync) | GIFOption(goTransparent) | GIFOption(goAnimate) | GIFOption(goLoop) |
    GIFOption(goDither) | GIFOption(goAutoDither);
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
TThreadPriority GIFImageDefaultThreadPriority = tpNormal;
int GIFImageDefaultAnimationSpeed = 100;
int GIFDelayExp = 12;
int GIFDefaultDelay = 10;
int GIFMinimumDelay = 3;
int GIFMaximumDelay = 1000;
bool PaletteDevice = false;
bool DoAutoDither = false;
bool GIFImageRenderOnLoad = false;
bool GIFImageOptimizeOnStream = false;
UINT CF_GIF = 0;

namespace {

const char* const sLoading = "Loading...";
const char* const sSaving = "Saving...";
const char* const sCopying = "Copying...";

// Skips zero bytes; answers false at the end of the stream, else leaves byte as read.
bool SkipZeros(TGIFByteStream& stream, uint8_t& byte)
{
    while (TryReadStreamByte(stream, byte))
        if (byte != 0)
            return true;
    return false;
}

// True for a window's or the screen's device context, where animation can be seen.
bool IsScreenCanvas(TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    return GetObjectType(dc) == OBJ_DC && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

// Stretching between a window and a bitmap runs through the display's driver over every pixel of
// the bitmap; between two bitmaps it takes a fraction of that (a 4096 x 4096 composite shown in
// a slot: a second against a few milliseconds). So a window's pixels are taken at their own size
// before they are stretched over a larger bitmap, and a larger bitmap is shrunk to its place
// before it reaches the window. On a palette display the stretching stays direct.
TOwnedPtr<TBitmap> NewTrueColorBitmap(int width, int height)
{
    TOwnedPtr<TBitmap> bitmap(new TBitmap);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    return bitmap;
}

// True when rect is smaller than the bitmap, in one direction at least, and larger in neither.
bool SmallerThan(const TRect& rect, TBitmap* bitmap)
{
    const int width = rect.Right - rect.Left, height = rect.Bottom - rect.Top;
    return !PaletteDevice && width > 0 && height > 0 && width <= bitmap->Width() && height <= bitmap->Height() &&
           (width < bitmap->Width() || height < bitmap->Height());
}

// The window's pixels under rect, stretched over the whole bitmap.
void CopyWindowInto(TBitmap* bitmap, TCanvas* window, const TRect& rect)
{
    const TRect whole = Rect(0, 0, bitmap->Width(), bitmap->Height());
    if (!SmallerThan(rect, bitmap)) {
        bitmap->Canvas()->CopyRect(whole, window, rect);
        return;
    }
    const TRect taken = Rect(0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top);
    TOwnedPtr<TBitmap> pixels = NewTrueColorBitmap(taken.Right, taken.Bottom);
    pixels->Canvas()->CopyRect(taken, window, rect);
    bitmap->Canvas()->StretchDraw(whole, pixels.get());
}

// The bitmap stretched into rect of the window.
void StretchOntoWindow(TCanvas* window, const TRect& rect, TBitmap* bitmap)
{
    if (!SmallerThan(rect, bitmap)) {
        window->StretchDraw(rect, bitmap);
        return;
    }
    TOwnedPtr<TBitmap> shrunk = NewTrueColorBitmap(rect.Right - rect.Left, rect.Bottom - rect.Top);
    shrunk->Canvas()->StretchDraw(Rect(0, 0, shrunk->Width(), shrunk->Height()), bitmap);
    window->Draw(rect.Left, rect.Top, shrunk.get());
}

// Runs code that fills a frame not yet in the image; a failure frees the frame and passes on. A
// handler that freed the image meanwhile left the frame outside it, alive: it goes without
// reaching the image.
template <typename Code> void FillNewFrame(TGIFSubImage* frame, Code code)
{
    try {
        code();
    } catch (const TGIFImageGone&) {
        frame->ForgetImage();
        TObject::Free(frame);
        throw;
    } catch (...) {
        TObject::Free(frame);
        throw;
    }
}

}  // namespace

void TGIFImageList::LoadFromStream(TStream* stream, TObject* parent)
{
    auto* image = dynamic_cast<TGIFImage*>(parent);
    TGIFStreamAdapter adapter(stream);
    uint8_t byte = 0;
    if (!SkipZeros(adapter, byte))
        return;
    while (byte != 0x3B) {
        adapter.Skip(-1);
        if (byte != 0x21 && byte != 0x2C) {
            Warning(gsWarning, sUnknownBlock);
            return;
        }
        const int64_t before = adapter.GetPosition();
        if (image)
            image->ChargeFrameRecord();
        auto* frame = new TGIFSubImage(image);
        FillNewFrame(frame, [&] { frame->LoadFromStream(stream); });
        Add(frame);
        const int64_t size = std::max<int64_t>(1, adapter.GetSize());
        if (image)
            image->ReportProgress(this, psRunning, static_cast<int>(adapter.GetPosition() * 100 / size),
                                  GIFImageRenderOnLoad, sLoading);
        if (adapter.GetPosition() == before)
            return;  // a frame that read nothing would be read again without end
        if (!SkipZeros(adapter, byte))
            return;
    }
    adapter.Skip(-1);
}

void TGIFImageList::SaveToStream(TStream* stream)
{
    for (int i = 0; i < GetCount(); ++i) {
        GetImage(i)->SaveToStream(stream);
        if (OwnerImage)
            OwnerImage->ReportProgress(this, psRunning, (i + 1) * 100 / GetCount(), false, sSaving);
    }
}

TGIFImage::TGIFImage()
    : FrameList(new TGIFImageList(this)), FileHeader(new TGIFHeader(this)),
      PainterList(new TThreadList)
{
    RegisterGIFImage();
    Clear();
}

TGIFImage::~TGIFImage()
{
    PaintStop();
    TList* painters = PainterList->LockList();
    for (int i = 0; i < painters->Count(); ++i)
        static_cast<TGIFPainter*>(painters->Items(i))->Detach();
    PainterList->UnlockList();
    Clear();
    if (PaletteHandle)
        DeleteObject(PaletteHandle);
    TObject::Free(PainterList);
    TObject::Free(FrameList);
    delete FileHeader;  // its table's change would tell the image going of its own palette
}

void TGIFImage::Warning(TObject* sender, TGIFSeverity severity, const AnsiString& message)
{
    if (OnWarning)
        RunHandler([&] { OnWarning(sender, severity, message); });
}

void TGIFImage::ReportProgress(TObject* sender, TProgressStage stage, int percent, bool redraw,
                               const AnsiString& message)
{
    RunHandler([&] {
        Progress(sender, stage, static_cast<uint8_t>(std::clamp(percent, 0, 100)), redraw, Rect(0, 0, 0, 0),
                 message);
    });
}

void TGIFImage::RunHandler(const std::function<void()>& handler)
{
    const bool ends = HandlersEndOperation;
    if (!Lifeline.Survives(handler) && ends)
        throw TGIFImageGone();
}

void TGIFImage::EndIfFreed(const std::function<void()>& operation)
{
    const bool outermost = !HandlersEndOperation;
    const TLifeline::TWatch watch(Lifeline);
    try {
        const TLifeline::TValueGuard<bool> inside(Lifeline, HandlersEndOperation, true);
        operation();
    } catch (const TGIFImageGone&) {
        if (!outermost)
            throw;
        return;
    }
    if (watch.Ended() && !outermost)
        throw TGIFImageGone();
}

void TGIFImage::ChargeFrameRecord()
{
    ReadBudget.ChargeFrame();
    ReadBudget.ChargeRecord(kRecordOverhead + sizeof(TGIFSubImage) + sizeof(TGIFExtensionList) +
                            sizeof(TGIFLocalColorMap) + sizeof(TList));
}

void TGIFImage::Clear()
{
    PaintStop();
    FreeBitmap();
    FrameList->Clear();
    FileHeader->ColorMap()->Clear();
    FileHeader->SetWidth(0);
    FileHeader->SetHeight(0);
    FileHeader->Prepare();
    SetPalette(nullptr);
    ReadBudget = TGIFReadBudget();
}

int TGIFImage::Add(TPersistent* source)
{
    int index = -1;
    EndIfFreed([&] {
        if (auto* frame = dynamic_cast<TGIFSubImage*>(source)) {
            index = FrameList->Add(frame);
        } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
            auto* frame = new TGIFSubImage(this);
            FillNewFrame(frame, [&] { frame->Assign(graphic); });
            index = FrameList->Add(frame);
        } else {
            RaiseGIFError("Object type not supported for operation");
        }
        FreeBitmap();
        Changed(this);
    });
    return index;
}

TGIFVersion TGIFImage::GetVersion()
{
    TGIFVersion version = gvUnknown;
    for (int i = 0; i < FrameCount() && version != gv89a; ++i)
        version = std::max(version, Frame(i)->GetVersion());
    return version;
}

int TGIFImage::GetColorResolution()
{
    int result = FileHeader->GetColorResolution();
    for (int i = 0; i < FrameCount(); ++i)
        result = std::max(result, Frame(i)->ColorResolution());
    return result;
}

int TGIFImage::GetBitsPerPixel()
{
    int result = FileHeader->GetBitsPerPixel();
    for (int i = 0; i < FrameCount(); ++i)
        result = std::max(result, Frame(i)->BitsPerPixel());
    return result;
}

bool TGIFImage::GetIsTransparent() const
{
    for (int i = 0; i < FrameCount(); ++i) {
        TGIFExtensionList* list = Frame(i)->Extensions();
        for (int k = 0; k < list->GetCount(); ++k) {
            auto* control = dynamic_cast<TGIFGraphicControlExtension*>(list->GetExtension(k));
            if (control && control->Transparent())
                return true;
        }
    }
    return false;
}

bool TGIFImage::GetDoDither() const
{
    return HasOption(Options, goDither) && (!HasOption(Options, goAutoDither) || DoAutoDither);
}

void TGIFImage::SetDrawOptions(TGIFDrawOptions options)
{
    if (options == Options)
        return;
    StopDraw();
    Options = options;
    Pack();
    Changed(this);
}

void TGIFImage::SetAnimationSpeed(int speed)
{
    speed = std::clamp(speed, 0, 1000);
    if (speed == Speed)
        return;
    Speed = speed;
    PainterList->LockList();
    if (AnimationPainter)
        AnimationPainter->SetAnimationSpeed(speed);
    PainterList->UnlockList();
}

void TGIFImage::SetReductionBits(int bits)
{
    if (bits < 3 || bits > 8)
        RaiseGIFError("Invalid Bits Per Pixel value");
    Bits = bits;
}

void TGIFImage::SetWidth(int width)
{
    for (int i = 0; i < FrameCount(); ++i)
        if (Frame(i)->Left() + Frame(i)->Width() > width)
            RaiseGIFError(sScreenTooNarrow);
    if (width == Width())
        return;
    FileHeader->SetWidth(width);
    FreeBitmap();
    Changed(this);
}

void TGIFImage::SetHeight(int height)
{
    for (int i = 0; i < FrameCount(); ++i)
        if (Frame(i)->Top() + Frame(i)->Height() > height)
            RaiseGIFError(sScreenTooLow);
    if (height == Height())
        return;
    FileHeader->SetHeight(height);
    FreeBitmap();
    Changed(this);
}

void TGIFImage::LoadFromStream(TStream* stream)
{
    EndIfFreed([&] { LoadImage(stream); });
}

void TGIFImage::LoadImage(TStream* stream)
{
    ReportProgress(this, psStarting, 0, false, sLoading);
    bool succeeded = false;
    try {
        Clear();
        const int64_t start = stream->Position();
        try {
            FileHeader->LoadFromStream(stream);
            FrameList->LoadFromStream(stream, this);
            TGIFTrailer trailer(this);
            trailer.LoadFromStream(stream);
            RequireAnImage();
        } catch (...) {
            stream->SetPosition(start);
            throw;
        }
        succeeded = true;
    } catch (const TGIFImageGone&) {
        throw;
    } catch (...) {
        ReportProgress(this, psEnding, 0, true, sLoading);
        throw;
    }
    ReportProgress(this, psEnding, succeeded ? 100 : 0, true, sLoading);
    Changed(this);  // as the class library's graphics do: the owner shows the new picture
}

// A file from which no frame brought an image is damaged, however well its blocks were read.
void TGIFImage::RequireAnImage() const
{
    for (int i = 0; i < FrameCount(); ++i)
        if (!Frame(i)->Empty())
            return;
    RaiseGIFError("No image in GIF file");
}

void TGIFImage::SaveToStream(TStream* stream)
{
    EndIfFreed([&] { SaveImage(stream); });
}

void TGIFImage::SaveImage(TStream* stream)
{
    ReportProgress(this, psStarting, 0, false, sSaving);
    try {
        FileHeader->SaveToStream(stream);
        FrameList->SaveToStream(stream);
        TGIFTrailer trailer(this);
        trailer.SaveToStream(stream);
    } catch (const TGIFImageGone&) {
        throw;
    } catch (...) {
        ReportProgress(this, psEnding, 0, true, sSaving);
        throw;
    }
    ReportProgress(this, psEnding, 100, true, sSaving);
}

void TGIFImage::WriteData(TStream* stream)
{
    if (GIFImageOptimizeOnStream) {
        const TLifeline::TWatch watch(Lifeline);
        Optimize(GIFOptimizeOption(ooCrop) | GIFOptimizeOption(ooMerge) | GIFOptimizeOption(ooCleanup) |
                     GIFOptimizeOption(ooColorMap) | GIFOptimizeOption(ooReduceColors),
                 rmNone, dmNearest, 8);
        if (watch.Ended())
            return;  // its progress handler freed the image
    }
    TGraphic::WriteData(stream);
}

void TGIFImage::Draw(TCanvas* canvas, const TRect& rect)
{
    if (InDraw || Empty())
        return;
    TLifeline::TFlagGuard guard(Lifeline, InDraw);
    FreeEndedPainters();
    // A canvas that is not a window's (a bitmap, a printer, a metafile) cannot show an
    // animation: it gets frame 0 as a still picture, and neither a painter nor the composite
    // bitmap is made for it, so the window that shows the picture later still animates it.
    if (FrameCount() == 1 || !HasOption(Options, goAnimate) || !IsScreenCanvas(canvas)) {
        Frame(0)->Draw(canvas, rect, HasOption(Options, goTransparent), HasOption(Options, goTile));
        return;
    }
    // A composite that no painter has played (made for a copy or the clipboard) holds only frame
    // 0: the animation starts as if there were none.
    if (BitmapCache && BitmapPlayed && !HasOption(Options, goDirectDraw)) {
        const DWORD start = timeGetTime();
        DrawBitmapInto(canvas, rect, BitmapCache);
        PainterList->LockList();
        if (AnimationPainter)
            AnimationPainter->FrameShown(timeGetTime() - start);
        PainterList->UnlockList();
        return;
    }
    PainterList->LockList();
    bool running = AnimationPainter && AnimationPainter->Canvas() == canvas &&
                   AnimationPainter->PaintRect() == rect;
    PainterList->UnlockList();
    if (running)
        return;
    StopDraw();
    TCanvas* target = canvas;
    TRect targetRect = rect;
    // Sizing the composite and copying the window into it are changes of the image, whose
    // owner's handler may free it.
    const TLifeline::TWatch watch(Lifeline);
    if (!HasOption(Options, goDirectDraw)) {
        TBitmap* bitmap = NewBitmap();
        if (watch.Ended())
            return;
        CopyWindowInto(bitmap, canvas, rect);
        if (watch.Ended())
            return;
        target = bitmap->Canvas();
        targetRect = Rect(0, 0, bitmap->Width(), bitmap->Height());
    }
    TGIFPainter* painter = InternalPaint(&AnimationPainter, target, targetRect, Options);
    if (watch.Ended())
        return;
    if (painter) {
        BitmapPlayed = !HasOption(Options, goDirectDraw);
        if (BitmapPlayed)
            painter->WaitForEachShow();
        painter->Start();
        if (!HasOption(Options, goDirectDraw))
            DrawBitmapInto(canvas, rect, BitmapCache);
    } else if (!HasOption(Options, goDirectDraw)) {
        // Without goAsync the animation has been played here, into the composite: the next
        // paint shows it.
        BitmapPlayed = BitmapCache != nullptr;
    }
}

void TGIFImage::DrawBitmapInto(TCanvas* canvas, const TRect& rect, TBitmap* bitmap)
{
    if (!bitmap)
        return;
    if (!HasOption(Options, goTile)) {
        StretchOntoWindow(canvas, rect, bitmap);
        return;
    }
    // A screen of no size would step by 0 for ever; its composite is one pixel (see NewBitmap).
    const int stepX = std::max(1, Width()), stepY = std::max(1, Height());
    for (int y = rect.Top; y < rect.Bottom; y += stepY)
        for (int x = rect.Left; x < rect.Right; x += stepX)
            canvas->StretchDraw(Rect(x, y, x + stepX, y + stepY), bitmap);
}

TGIFPainter* TGIFImage::InternalPaint(TGIFPainter** ownerSlot, TCanvas* canvas, const TRect& rect,
                                      TGIFDrawOptions options)
{
    if (Empty() || rect.Left >= rect.Right || rect.Top >= rect.Bottom) {
        if (ownerSlot)
            *ownerSlot = nullptr;
        return nullptr;
    }
    if (FrameCount() == 1)
        options &= static_cast<TGIFDrawOptions>(~(GIFOption(goAsync) | GIFOption(goAnimate)));
    const TLifeline::TWatch watch(Lifeline);
    auto* painter = new TGIFPainter(ownerSlot, this, canvas, rect, options);
    if (watch.Ended()) {  // see the painter's constructor
        TObject::Free(painter);
        return nullptr;
    }
    PainterList->Add(painter);
    painter->OnPaintBegin = OnPaintBegin;
    painter->OnFramePaint = OnFramePaint;
    painter->OnFramePainted = OnFramePainted;
    painter->OnLoopRestart = OnLoopRestart;
    painter->OnPaintEnd = OnPaintEnd;
    if (HasOption(options, goAsync)) {
        painter->SetPriority(ThreadPriority);
        return painter;
    }
    painter->RunHere();
    if (ownerSlot && !watch.Ended())
        *ownerSlot = nullptr;
    return nullptr;
}

TGIFPainter* TGIFImage::Paint(TCanvas* canvas, const TRect& rect, TGIFDrawOptions options)
{
    TGIFPainter* painter = InternalPaint(nullptr, canvas, rect, options);
    if (painter)
        painter->Start();
    return painter;
}

namespace {

// The painters are taken from the list under its lock and acted on after it: stopping one waits
// for its thread, whose clean-up takes the lock on its way out.
template <typename Action> void ForEachPainter(TThreadList* list, Action action, bool reverse = false)
{
    TList* painters = list->LockList();
    const std::vector<void*> items(painters->List(), painters->List() + painters->Count());
    list->UnlockList();
    if (reverse)
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            action(static_cast<TGIFPainter*>(*it));
    else
        for (void* item : items)
            action(static_cast<TGIFPainter*>(item));
}

}  // namespace

void TGIFImage::PaintStart()
{
    ForEachPainter(PainterList, [](TGIFPainter* p) { p->Start(); });
}

void TGIFImage::PaintResume()
{
    ForEachPainter(PainterList, [](TGIFPainter* p) { p->Start(); });
}

void TGIFImage::PaintPause()
{
    ForEachPainter(PainterList, [](TGIFPainter* p) { p->Pause(); });
}

void TGIFImage::PaintRestart()
{
    ForEachPainter(PainterList, [](TGIFPainter* p) { p->Restart(); });
}

void TGIFImage::StopPainter(TGIFPainter* painter)
{
    painter->Stop();
    painter->Detach();
    PainterList->Remove(painter);
    if (AnimationPainter == painter)
        AnimationPainter = nullptr;
    EndedPainters.erase(std::remove(EndedPainters.begin(), EndedPainters.end(), painter), EndedPainters.end());
    // A painter whose own handler stops it is still on its way back there: it ends by itself.
    if (painter->Busy())
        painter->FreeWhenDone();
    else
        TObject::Free(painter);
}

void TGIFImage::PaintStop()
{
    ForEachPainter(PainterList, [this](TGIFPainter* p) { StopPainter(p); }, true);
    FreeEndedPainters();
    FreeBitmap();
}

void TGIFImage::StopDraw()
{
    PainterList->LockList();
    TGIFPainter* painter = AnimationPainter;
    PainterList->UnlockList();
    if (painter)
        StopPainter(painter);
    FreeBitmap();
}

void TGIFImage::PainterEnded(TGIFPainter* painter)
{
    PainterList->LockList();
    if (AnimationPainter == painter)
        AnimationPainter = nullptr;
    PainterList->UnlockList();
    PainterList->Remove(painter);
    EndedPainters.push_back(painter);
}

void TGIFImage::FreeEndedPainters()
{
    std::vector<TGIFPainter*> ended;
    ended.swap(EndedPainters);
    for (TGIFPainter* painter : ended)
        TObject::Free(painter);
}

TBitmap* TGIFImage::GetBitmap()
{
    if (Empty())
        return nullptr;
    if (BitmapCache)
        return BitmapCache;
    // Every step below changes the composite, a change of the image whose owner's handler may
    // free it: the answer is then none.
    const TLifeline::TWatch watch(Lifeline);
    TGIFSubImage* first = Frame(0);
    // A frame 0 that gives no bitmap (its rendering cancelled) would leave an empty composite
    // cached: the composite then takes the screen's size and frame 0 is drawn into it.
    if (first->Width() == Width() && first->Height() == Height() && first->GetBitmap()) {
        BitmapCache = NewCompositeBitmap();
        BitmapCache->Assign(first->GetBitmap());
    } else {
        if (!NewBitmap())
            return nullptr;
        first->Draw(BitmapCache->Canvas(), Rect(0, 0, BitmapCache->Width(), BitmapCache->Height()), false, false);
    }
    return watch.Ended() ? nullptr : BitmapCache;
}

// A bitmap whose every change, from the first on, is a change of the image.
TBitmap* TGIFImage::NewCompositeBitmap()
{
    auto* bitmap = new TBitmap;
    bitmap->OnChange = [this](TObject*) { Changed(this); };
    return bitmap;
}

// The composite bitmap of the logical screen's size, unpainted, with a copy of the image's
// palette. Each step is a change of the image, whose owner's handler may free it: then the
// half-made bitmap goes too, unbound, and the answer is none.
TBitmap* TGIFImage::NewBitmap()
{
    if (!BitmapCache) {
        const TLifeline::TWatch watch(Lifeline);
        HPALETTE palette = Palette();
        TOwnedPtr<TBitmap> bitmap(NewCompositeBitmap());
        const auto imageGone = [&] {
            if (watch.Ended())
                bitmap->OnChange = nullptr;
            return watch.Ended();
        };
        bitmap->SetPixelFormat(pf24bit);
        if (imageGone())
            return nullptr;
        // A screen of no size (a file may state one) would leave the composite empty, and the
        // animation would not play at all: it plays on one pixel, where each frame counts as its
        // own screen (see TGIFSubImage::ScaleRect).
        bitmap->SetSize(std::max(1, Width()), std::max(1, Height()));
        if (imageGone())
            return nullptr;
        if (palette)
            bitmap->SetPalette(CreateColorPalette(PaletteColors(palette), 0));
        if (imageGone())
            return nullptr;
        BitmapCache = bitmap.release();
    }
    return BitmapCache;
}

void TGIFImage::FreeBitmap()
{
    if (AnimationPainter) {
        TGIFPainter* painter = AnimationPainter;
        StopPainter(painter);
    }
    FreeAndNil(BitmapCache);
    BitmapPlayed = false;
}

HPALETTE TGIFImage::Palette()
{
    if (InGetPalette)
        RaiseGIFError("No global or local color table defined");
    TFlagGuard guard(InGetPalette);
    if (BitmapCache && BitmapCache->Palette())
        return BitmapCache->Palette();
    if (PaletteHandle)
        return PaletteHandle;
    if (GetDoDither()) {
        PaletteHandle = WebPalette();
        return PaletteHandle;
    }
    if (GetColorMap()->Count() > 0) {
        PaletteHandle = GetColorMap()->ExportPalette();
        return PaletteHandle;
    }
    return FrameCount() > 0 ? Frame(0)->GetPalette() : nullptr;
}

void TGIFImage::SetPalette(HPALETTE palette)
{
    if (palette == PaletteHandle)
        return;
    if (PaletteHandle)
        DeleteObject(PaletteHandle);
    PaletteHandle = palette;
    if (BitmapCache && BitmapCache->Palette() != palette) {
        FreeBitmap();
        PaletteModified = true;
        Changed(this);
    }
}

void TGIFImage::Assign(TPersistent* source)
{
    EndIfFreed([&] { AssignFrom(source); });
}

void TGIFImage::AssignFrom(TPersistent* source)
{
    if (source == this)
        return;
    if (!source) {
        Clear();
        return;
    }
    if (auto* other = dynamic_cast<TGIFImage*>(source)) {
        Clear();
        OnProgress = other->OnProgress;
        OnWarning = other->OnWarning;
        try {
            ReportProgress(this, psStarting, 0, false, sCopying);
            FileHeader->Assign(other->FileHeader);
            ThreadPriority = other->ThreadPriority;
            DrawBackgroundColor = other->DrawBackgroundColor;
            Options = other->Options;
            ColorReduction = other->ColorReduction;
            DitherMode = other->DitherMode;
            for (int i = 0; i < other->FrameCount(); ++i) {
                auto* frame = new TGIFSubImage(this);
                FillNewFrame(frame, [&] { frame->Assign(other->Frame(i)); });
                Add(frame);
                ReportProgress(this, psRunning, (i + 1) * 100 / other->FrameCount(), false, sCopying);
            }
            ReportProgress(this, psEnding, 100, false, sCopying);
        } catch (const TGIFImageGone&) {
            throw;
        } catch (...) {
            ReportProgress(this, psEnding, 0, false, sCopying);
            OnProgress = nullptr;
            OnWarning = nullptr;
            throw;
        }
        OnProgress = nullptr;
        OnWarning = nullptr;
        return;
    }
    Clear();
    auto* frame = new TGIFSubImage(this);
    try {
        FillNewFrame(frame, [&] { frame->Assign(source); });
    } catch (const EConvertError&) {
        TPersistent::Assign(source);
        return;
    }
    Add(frame);
}

void TGIFImage::AssignTo(TPersistent* dest)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest))
        bitmap->Assign(GetBitmap());
    else
        TGraphic::AssignTo(dest);
}

void TGIFImage::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette)
{
    if (Empty())
        return;
    TBitmap* composite = GetBitmap();
    if (!composite)
        return;  // making it let the owner free the image
    composite->SaveToClipboardFormat(format, data, palette);
    try {
        PutGIFBlockOnClipboard();
    } catch (...) {
        // The bitmap copy handed out above is placed by nobody once this raises: free it here.
        if (data)
            DeleteObject(static_cast<HGDIOBJ>(data));
        if (palette)
            DeleteObject(palette);
        format = 0;
        data = nullptr;
        palette = nullptr;
        throw;
    }
}

void TGIFImage::PutGIFBlockOnClipboard()
{
    TMemoryStream stream;
    SaveToStream(&stream);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(stream.Size()));
    if (!block)
        RaiseGIFError("Failed to store GIF on clipboard");
    void* bytes = GlobalLock(block);
    if (!bytes) {
        GlobalFree(block);
        RaiseGIFError("Failed to store GIF on clipboard");
    }
    std::memcpy(bytes, stream.Memory(), static_cast<size_t>(stream.Size()));
    GlobalUnlock(block);
    if (!SetClipboardData(CF_GIF, block)) {
        GlobalFree(block);
        RaiseGIFError("Failed to store GIF on clipboard");
    }
}

void TGIFImage::LoadFromClipboardFormat(UINT format, HANDLE data, HPALETTE palette)
{
    if (!data)
        data = GetClipboardData(format);
    if (data && format == CF_GIF) {
        TMemoryStream stream;
        const SIZE_T size = GlobalSize(data);
        const void* bytes = GlobalLock(data);
        if (bytes)
            stream.WriteBuffer(bytes, static_cast<int>(size));
        GlobalUnlock(data);
        stream.SetPosition(0);
        LoadFromStream(&stream);
    } else if (data && format == CF_BITMAP) {
        TOwnedPtr<TBitmap> bitmap(new TBitmap);
        bitmap->LoadFromClipboardFormat(format, data, palette);
        Assign(bitmap.get());
    } else {
        throw EInvalidGraphic(SUnknownClipboardFormat);
    }
}

void RegisterGIFImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    TPicture::RegisterFileFormat("GIF", "GIF Image", TGIFImage::StaticClass());
    CF_GIF = RegisterClipboardFormatA("GIF Image");
    TPicture::RegisterClipboardFormat(CF_GIF, TGIFImage::StaticClass());
    HDC screen = GetDC(nullptr);
    if (screen) {
        PaletteDevice = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES) <= 8;
        ReleaseDC(nullptr, screen);
    }
    DoAutoDither = PaletteDevice;
}

void Register()
{
    GIFImageDefaultDrawOptions &= static_cast<TGIFDrawOptions>(~GIFOption(goLoop));
}

void UnregisterGIFImage()
{
    FreeExtensionRegistries();
    TPicture::UnregisterGraphicClass(TGIFImage::StaticClass());
}

namespace {

// Unit start and end: the picture class knows GIF files from the start of the program to its end.
struct TGIFUnitStart {
    TGIFUnitStart() { RegisterGIFImage(); }
    ~TGIFUnitStart() { UnregisterGIFImage(); }
} gifUnitStart;

}  // namespace
