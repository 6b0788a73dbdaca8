/*
 * Shrinks a GIF image before it is written. TColorMapOptimizer builds one THistogram for the
 * global table, shared by the frames without a local table, and one for each frame with its own
 * table. It counts pixel use, prunes unused entries, joins equal colours across tables, keeps the
 * most used colours as the new global table, maps the rest to their nearest kept colour, and
 * rewrites every frame's pixels through its histogram. TGIFImage::Optimize runs the selected
 * stages in a fixed order under the painter-list lock, with progress reports. Pack frees cached
 * bitmaps and palettes.
 */
#include "gif_optimize.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gif_encoder.h"
#include "gif_error.h"
#include "gif_extensions.h"

namespace {

// The frame loses its transparency: every control block of it that sets the flag clears it. The
// flag may come from a block after the first, which need not be there any more.
void DropTransparency(TGIFSubImage* frame)
{
    TGIFExtensionList* list = frame->Extensions();
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(list->GetExtension(i)))
            if (control->Transparent())
                control->SetTransparent(false);
}

}  // namespace

// Makes one entry per colour of map, each at zero uses with its own SourceIndex. entryList_ points
// into entries_, which is sized only here, so the pointers stay valid.
THistogram::THistogram(TGIFColorMap* map) : sourceMap_(map)
{
    entries_.resize(map->Count());
    for (int i = 0; i < map->Count(); ++i) {
        entries_[i].SourceIndex = i;
        entries_[i].Color = map->Entry(i);
        entryList_.push_back(&entries_[i]);
    }
}

// Counts each non-transparent pixel against the entry of its index. An index beyond the table is
// warned of, set to 0, and counted for entry 0 unless the table is empty. Counting stops for the
// rest of the frame once an entry reaches 0x7FFFFFFF, so no count overflows. A frame whose
// transparent index appears nowhere loses its transparency: byte 4 of its control block is zeroed
// and every transparent flag cleared. Empty frames are not recorded and answer false.
bool THistogram::AddFrame(TGIFSubImage* frame)
{
    if (frame->Empty())
        return false;
    frames_.push_back(frame);
    const bool transparent = frame->Transparent();
    const uint8_t transparentIndex = frame->TransparentIndex();
    bool shown = false;
    bool counting = true;
    uint8_t* pixels = frame->Data();
    for (int i = 0; i < frame->DataSize(); ++i) {
        if (transparent && pixels[i] == transparentIndex) {
            shown = true;
            continue;
        }
        if (pixels[i] >= entries_.size()) {
            frame->Warning(gsWarning, sColorNotInTable);
            pixels[i] = 0;
            if (entries_.empty())
                continue;
        }
        if (counting) {
            if (entries_[pixels[i]].UseCount == 0x7FFFFFFF)
                counting = false;
            else
                ++entries_[pixels[i]].UseCount;
        }
    }
    if (transparent && !shown) {
        if (frame->GraphicControlExtension())
            frame->GraphicControlExtension()->ControlBlock[4] = 0;
        DropTransparency(frame);
    }
    return shown;
}

// Sorts entryList_ by falling use and cuts it after the last used entry. The dropped entries get
// UseCount -1 and stay in entries_ only. Example: counts 5, 0, 9 leave the list as 9, 5 and answer
// 2.
int THistogram::PruneUnused()
{
    std::sort(entryList_.begin(), entryList_.end(),
              [](const THistogramEntry* a, const THistogramEntry* b) { return a->UseCount > b->UseCount; });
    size_t used = 0;
    while (used < entryList_.size() && entryList_[used]->UseCount > 0)
        ++used;
    for (size_t i = used; i < entryList_.size(); ++i)
        entryList_[i]->UseCount = -1;
    entryList_.resize(used);
    return static_cast<int>(used);
}

// translation maps each kept source index to its target, following JoinedTo to the entry that took
// a duplicate's place; indices not in entryList_ keep 0. With transparency in use, a frame's old
// transparent pixels take newTransparentIndex and its control block's byte 4 is set to it;
// otherwise they go through the table like the rest.
void THistogram::RemapFrames(bool useTransparency, int newTransparentIndex)
{
    uint8_t translation[256] = {};
    for (THistogramEntry* entry : entryList_) {
        const THistogramEntry* target = entry->JoinedTo ? entry->JoinedTo : entry;
        translation[entry->SourceIndex] = static_cast<uint8_t>(target->TargetIndex);
    }
    for (TGIFSubImage* frame : frames_) {
        const bool transparent = frame->Transparent() && useTransparency;
        const uint8_t oldTransparent = frame->TransparentIndex();
        uint8_t* pixels = frame->Data();
        for (int i = 0; i < frame->DataSize(); ++i)
            pixels[i] = transparent && pixels[i] == oldTransparent ? static_cast<uint8_t>(newTransparentIndex)
                                                                   : translation[pixels[i]];
        if (transparent && frame->GraphicControlExtension())
            frame->GraphicControlExtension()->ControlBlock[4] = static_cast<uint8_t>(newTransparentIndex);
    }
}

void TColorMapOptimizer::Run()
{
    // Painting is stopped and the painter list held for the whole run; Unlock gives the list back
    // on every way out, exceptions included.
    image_->PaintStop();
    image_->Painters()->LockList();
    struct Unlock {
        TThreadList* list;
        ~Unlock() { list->UnlockList(); }
    } unlock{image_->Painters()};

    // Frames without a local table draw from the global one, so they share a single histogram; it
    // is kept only when at least one such frame had pixels.
    TGIFColorMap* global = image_->GetColorMap();
    if (global->Count() > 0) {
        auto histogram = std::make_unique<THistogram>(global);
        for (int i = 0; i < image_->FrameCount(); ++i) {
            TGIFSubImage* frame = image_->Frame(i);
            if (!frame->Empty() && frame->ColorMap()->Count() == 0)
                useTransparency_ = histogram->AddFrame(frame) || useTransparency_;
        }
        if (histogram->FrameCount() > 0)
            histograms_.push_back(std::move(histogram));
    }
    // Each frame with its own table gets a histogram of its own, as its indices mean colours of
    // that table only.
    for (int i = 0; i < image_->FrameCount(); ++i) {
        TGIFSubImage* frame = image_->Frame(i);
        if (frame->Empty() || frame->ColorMap()->Count() == 0)
            continue;
        histograms_.push_back(std::make_unique<THistogram>(frame->ColorMap()));
        useTransparency_ = histograms_.back()->AddFrame(frame) || useTransparency_;
    }
    // Only used entries reach merged_, so a colour no frame shows gets no slot in the new table.
    for (auto& histogram : histograms_) {
        histogram->PruneUnused();
        merged_.insert(merged_.end(), histogram->EntryList().begin(), histogram->EntryList().end());
    }
    // Join duplicate colours into the first entry of each colour.
    std::sort(merged_.begin(), merged_.end(),
              [](const THistogramEntry* a, const THistogramEntry* b) { return a->ColorKey() > b->ColorKey(); });
    // After the sort by ColorKey equal colours are adjacent: each run's first entry takes the
    // others' counts, and they point to it with a count of zero.
    THistogramEntry* distinct = nullptr;
    for (THistogramEntry* entry : merged_) {
        if (distinct && distinct->ColorKey() == entry->ColorKey()) {
            distinct->UseCount += entry->UseCount;
            entry->UseCount = 0;
            entry->JoinedTo = distinct;
        } else {
            distinct = entry;
        }
    }
    // Stable, so equally used colours keep their key order; joined entries, at zero, sink below
    // every used one.
    std::stable_sort(merged_.begin(), merged_.end(),
                     [](const THistogramEntry* a, const THistogramEntry* b) { return a->UseCount > b->UseCount; });
    // One index is held back for the transparent colour. The kept count stops at that limit, at
    // the list's end or at the first unused entry.
    const int limit = useTransparency_ ? 255 : 256;
    int count = 0;
    while (count < static_cast<int>(merged_.size()) && count < limit && merged_[count]->UseCount > 0)
        ++count;
    for (int k = 0; k < count; ++k) {
        merged_[k]->TargetIndex = k;
        newTable_.push_back(merged_[k]->Color);
    }
    // A colour beyond the limit takes the kept colour nearest by the sum of its channels'
    // distances. The sum of the signed differences would let differences cancel out: pure red
    // would be as near to pure green as to itself.
    for (size_t k = count; k < merged_.size(); ++k) {
        THistogramEntry* entry = merged_[k];
        // A joined entry gets its target through JoinedTo in RemapFrames, so it needs none of its
        // own.
        if (entry->JoinedTo)
            continue;
        // best starts at the largest possible sum, 3 × 255, so an entry exactly that far from
        // every kept colour stays at index 0. Example: (200,100,0) against a kept (180,120,10)
        // gives 20 + 20 + 10 = 50.
        int best = 765, bestIndex = 0;
        for (int i = 0; i < count; ++i) {
            const TGIFColor& c = newTable_[i];
            const int distance = std::abs(c.Red - entry->Color.Red) + std::abs(c.Green - entry->Color.Green) +
                                 std::abs(c.Blue - entry->Color.Blue);
            if (distance < best) {
                best = distance;
                bestIndex = i;
            }
        }
        entry->TargetIndex = bestIndex;
    }
    if (useTransparency_) {
        // The transparent entry is appended after the kept colours, so its index equals the count
        // kept, at most 255.
        newTransparentIndex_ = static_cast<int>(newTable_.size());
        newTable_.push_back(TGIFColor{0, 0, 0});
    }
    // Local tables are emptied because every frame now indexes the global table, which is marked
    // as sorted by use since its order is the falling use count.
    for (int i = 0; i < image_->FrameCount(); ++i)
        image_->Frame(i)->ColorMap()->Clear();
    global->ImportColorMap(newTable_.data(), static_cast<int>(newTable_.size()));
    global->SortedByUse = true;
    for (auto& histogram : histograms_)
        histogram->RemapFrames(useTransparency_, newTransparentIndex_);
    // Cached bitmaps, masks and palettes were built from the old indices; they are freed so that
    // they are made again from the new table.
    for (int i = 0; i < image_->FrameCount(); ++i) {
        image_->Frame(i)->FreeBitmap();
        image_->Frame(i)->FreeMask();
        image_->Frame(i)->SetPalette(nullptr);
    }
}

void TGIFImage::OptimizeColorMap()
{
    TColorMapOptimizer(this).Run();
}

namespace {

// Rectangles are half-open, Right and Bottom excluded: two that only touch, or one of zero area,
// do not intersect.
bool Intersects(const TRect& a, const TRect& b)
{
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
           std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

bool Contains(const TRect& outer, const TRect& inner)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// True when any pixel holds index; a frame without pixel data shows none.
bool ShowsIndex(TGIFSubImage* frame, uint8_t index)
{
    const uint8_t* pixels = frame->Data();
    return pixels && std::find(pixels, pixels + frame->DataSize(), index) != pixels + frame->DataSize();
}

// A frame without a graphic control block counts as dmNone.
TDisposalMethod DisposalOf(TGIFSubImage* frame)
{
    return frame->GraphicControlExtension() ? frame->GraphicControlExtension()->Disposal() : dmNone;
}

}  // namespace

void TGIFImage::Optimize(TGIFOptimizeOptions options, TColorReduction reduction, TDitherMode, int)
{
    if (Empty())
        return;
    PaintStop();
    PainterList->LockList();
    // A progress handler may free the image, and its painter list with it: the lock then went
    // with the list.
    const TLifeline::TWatch watch(Lifeline);
    // Release can run twice, explicitly and from the destructor; clearing list makes the second
    // call do nothing, and a lock that went with the freed image is not touched.
    struct Unlock {
        TThreadList* list;
        const TLifeline::TWatch& imageWatch;
        void Release()
        {
            if (list && !imageWatch.Ended())
                list->UnlockList();
            list = nullptr;
        }
        ~Unlock() { Release(); }
    } unlock{PainterList, watch};
    // Six stages of one step a frame, counted on the frames there were at the start: a stage
    // reports each frame it goes through, and its end makes up the steps it did not take (all
    // of them when it was not asked for), so that stages which delete frames still end at 100.
    const int frames = FrameCount();
    // Example: 4 frames give 24 steps. If cleanup is not asked, the second advance moves step from
    // 4 to 8 and reports 33%.
    const int total = 6 * frames;
    int step = 0;
    // A report whose handler freed the image ends the optimizing there.
    struct TImageGone {};
    auto report = [&] {
        ReportProgress(this, psRunning, step * 100 / total, false, "Optimizing...");
        if (watch.Ended())
            throw TImageGone{};
    };
    auto tick = [&] {
        ++step;
        report();
    };
    int stage = 0;
    auto advance = [&] {
        const int end = ++stage * frames;
        if (step == end)
            return;
        step = end;
        report();
    };
    auto has = [&](TGIFOptimizeOption option) { return (options & GIFOptimizeOption(option)) != 0; };
    // The starting report can already free the image; nothing has been changed at that point.
    ReportProgress(this, psStarting, 0, false, "Optimizing...");
    if (watch.Ended())
        return;
    try {
        if (has(ooColorMap)) {
            if (GetColorMap()->Count() > 0)
                GetColorMap()->Optimize();
            for (int i = 0; i < FrameCount(); ++i) {
                if (Frame(i)->ColorMap()->Count() > 0)
                    Frame(i)->ColorMap()->Optimize();
                tick();
            }
        }
        advance();
        if (has(ooCleanup)) {
            for (int i = 0; i < FrameCount(); ++i) {
                TGIFSubImage* frame = Frame(i);
                // A transparent index that no pixel uses is dropped.
                if (frame->Transparent() && !ShowsIndex(frame, frame->TransparentIndex()))
                    DropTransparency(frame);
                tick();
            }
            for (int i = 0; i + 1 < FrameCount(); ++i) {
                TGIFGraphicControlExtension* control = Frame(i)->GraphicControlExtension();
                // The next frame covers this one, so what this one leaves behind is never seen;
                // unless the next one restores the picture from before itself, which then has
                // to be this frame's disposed picture.
                if (control && (control->Disposal() == dmBackground || control->Disposal() == dmPrevious) &&
                    !Frame(i + 1)->Transparent() && DisposalOf(Frame(i + 1)) != dmPrevious &&
                    Intersects(Frame(i)->BoundsRect(), Frame(i + 1)->BoundsRect()) &&
                    Contains(Frame(i + 1)->BoundsRect(), Frame(i)->BoundsRect()))
                    control->SetDisposal(dmNone);
            }
        }
        advance();
        if (has(ooMerge)) {
            // Walks backward from the last frame. Each is merged with the nearest earlier frame
            // not disposed with dmPrevious, and at the latest with frame 0.
            for (int i = FrameCount() - 1; i >= 1; --i) {
                int previous = i - 1;
                while (previous > 0 && DisposalOf(Frame(previous)) == dmPrevious)
                    --previous;
                Frame(i)->Merge(Frame(previous));
                tick();
            }
        }
        advance();
        if (has(ooCrop)) {
            // Backward, so deleting frame i leaves the indices still to visit unchanged; tick sits
            // in the loop's step, so skipped frames count too. Only transparent frames are
            // cropped. A frame cropped to nothing is deleted, and its delay is added to the
            // previous frame when that one is transparent and has a control block: delays 10 and
            // 20 make 30.
            for (int i = FrameCount() - 1; i >= 0; --i, tick()) {
                TGIFSubImage* frame = Frame(i);
                if (frame->Empty() || !frame->Transparent())
                    continue;
                const int delay = frame->GraphicControlExtension() ? frame->GraphicControlExtension()->Delay() : 0;
                frame->Crop();
                if (!frame->Empty())
                    continue;
                if (i > 0 && Frame(i - 1)->Transparent() && Frame(i - 1)->GraphicControlExtension())
                    Frame(i - 1)->GraphicControlExtension()->SetDelay(
                        Frame(i - 1)->GraphicControlExtension()->Delay() + delay);
                FrameList->Delete(i);
            }
        }
        advance();
        if (has(ooCleanup)) {
            // Comments, plain text and unknown application blocks go. The loop block stays only on
            // the first frame of an animation. A control block goes when it asks for nothing: no
            // transparency, no user input, no delay and a plain disposal, where delay and disposal
            // do not count in a one-frame image. A frame left with neither pixels nor extensions
            // is deleted. FrameCount() is read live, so deletions already change it for the frames
            // visited after them.
            for (int i = FrameCount() - 1; i >= 0; --i) {
                TGIFSubImage* frame = Frame(i);
                TGIFExtensionList* list = frame->Extensions();
                for (int k = list->GetCount() - 1; k >= 0; --k) {
                    TGIFExtension* extension = list->GetExtension(k);
                    bool remove = dynamic_cast<TGIFCommentExtension*>(extension) ||
                                  dynamic_cast<TGIFTextExtension*>(extension) ||
                                  dynamic_cast<TGIFUnknownAppExtension*>(extension);
                    if (dynamic_cast<TGIFAppExtNSLoop*>(extension))
                        remove = !(i == 0 && FrameCount() > 1);
                    if (auto* control = dynamic_cast<TGIFGraphicControlExtension*>(extension))
                        remove = !control->Transparent() && !control->UserInput() &&
                                 (control->Delay() == 0 || FrameCount() == 1) &&
                                 (control->Disposal() == dmNone || control->Disposal() == dmNoDisposal ||
                                  FrameCount() == 1);
                    if (remove)
                        list->Delete(k);
                }
                if (frame->Empty() && list->GetCount() == 0)
                    FrameList->Delete(i);
                tick();
            }
        }
        advance();
        // Palette reduction is refused unless cleanup is asked with it. This stage touches no
        // frames, so advance only reports its steps.
        if (has(ooReduceColors) && !has(ooCleanup) && reduction == rmPalette)
            RaiseGIFError("Invalid reduction method");
        advance();
    } catch (const TImageGone&) {
        return;
    } catch (...) {
        // Any other failure still closes the progress with psEnding before it is passed on, and
        // Unlock frees the list while the image lives.
        ReportProgress(this, psEnding, 0, false, "Optimizing...");
        throw;
    }
    ReportProgress(this, psEnding, 100, false, "Optimizing...");
    // The frames changed: the owner shows them anew. Told after the lock is given back, as the
    // owner's handler may free the image with its painter list.
    unlock.Release();
    if (!watch.Ended())
        Changed(this);
}

// Drops every cached bitmap and palette of the image and its frames. A one-frame image with no
// global table moves the frame's local table to the global one and empties the local one.
void TGIFImage::Pack()
{
    FreeBitmap();
    SetPalette(nullptr);
    for (int i = 0; i < FrameCount(); ++i) {
        Frame(i)->FreeBitmap();
        Frame(i)->SetPalette(nullptr);
    }
    if (GetColorMap()->Count() == 0 && FrameCount() == 1) {
        TGIFLocalColorMap* local = Frame(0)->ColorMap();
        GetColorMap()->Assign(local);
        local->Clear();
    }
}
