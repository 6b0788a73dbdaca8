/*
 * Wraps a system image list whose handle is created on first need from the stored size, mask flag
 * and background colour, and reports every change to registered change links and then to OnChange.
 * Adding and replacing first copy the caller's bitmaps into temporary ListBitmap objects, which
 * the system list copies in turn. Drawing goes through DoDraw, which either passes the work to the
 * system list or embosses a disabled look itself. Changing size or mask drops the handle, so the
 * next Handle() call builds a new, empty list. While updateCount_ is above zero, Change only
 * records that a change happened; the outermost EndUpdate reports it once.
 */
#include "cl_imagelist.h"

#include <algorithm>

#include "cl_controls.h"
#include "cl_graphics.h"

namespace {

// A bitmap that no DC holds, with a copy of the source's pixels: the system list takes only
// such bitmaps. Monochrome copies turn the source's white into 1 bits.
class ListBitmap {
public:
    ListBitmap(TBitmap* source, bool monochrome) {
        int width = source->Width(), height = source->Height();
        HDC sourceDC = source->Canvas()->Handle();
        ScreenDC screen;
        // A 1-bit bitmap for masks; otherwise one in the screen's format, so colours keep their
        // depth through the copy.
        handle_ = monochrome ? CreateBitmap(width, height, 1, 1, nullptr)
                             : CreateCompatibleBitmap(screen, width, height);
        MemoryDC memory(handle_, screen);
        // A colour-to-monochrome blit compares each pixel with the source DC's background colour.
        // That colour stays white on the source canvas after this call.
        SetBkColor(sourceDC, RGB(255, 255, 255));
        BitBlt(memory, 0, 0, width, height, sourceDC, 0, 0, SRCCOPY);
    }
    // ImageList_Add and ImageList_Replace copy the pixels, so the bitmap can go as soon as those
    // calls return.
    ~ListBitmap() { DeleteObject(handle_); }
    // A copy would delete the same HBITMAP twice.
    ListBitmap(const ListBitmap&) = delete;
    ListBitmap& operator=(const ListBitmap&) = delete;
    HBITMAP Handle() const { return handle_; }

private:
    HBITMAP handle_;
};

// Turns the library's special colours into the image list's CLR_NONE and CLR_DEFAULT. ColorToRGB
// converts every other colour.
COLORREF ListColor(TColor color) {
    if (color == clNone) return CLR_NONE;
    if (color == clDefault) return CLR_DEFAULT;
    return static_cast<COLORREF>(ColorToRGB(color));
}

// Pattern where the source is 0, destination where it is 1.
constexpr DWORD kRopPatternThroughMask = 0x00B8074A;

}  // namespace

// ---------------------------------------------------------------------------------------------
TChangeLink::~TChangeLink() {
    // A link that is still registered removes itself, so the list's vector keeps no dangling
    // pointer. When the list goes first, BeforeDestruction clears sender_, and this step is
    // skipped.
    if (sender_) sender_->UnRegisterChanges(this);
}

// sender_ is null after the list has gone, and the handler receives it that way.
void TChangeLink::Change() {
    if (OnChange) OnChange(sender_);
}

// ---------------------------------------------------------------------------------------------
TCustomImageList::TCustomImageList(TComponent* owner) : TComponent(owner) {}

TCustomImageList::TCustomImageList(TComponent* owner, int width, int height)
    : TComponent(owner), width_(width), height_(height) {}

void TCustomImageList::BeforeDestruction() {
    // Every link is detached before the handle goes, so links destroyed later do not call back
    // into this list.
    for (TChangeLink* link : links_) link->SetSender(nullptr);
    links_.clear();
    FreeHandle();
    TComponent::BeforeDestruction();
}

void TCustomImageList::FreeHandle() {
    // A shared handle is only forgotten, not destroyed.
    if (handle_ && !shareImages_) ImageList_Destroy(handle_);
    handle_ = nullptr;
}

void TCustomImageList::CreateList() {
    // The list starts with room for 0 images and grows by 4 at a time. It has 24-bit colour, plus
    // a separate mask only when masked_ is set.
    handle_ = ImageList_Create(width_, height_, ILC_COLOR24 | (masked_ ? ILC_MASK : 0), 0, 4);
    // On failure handle_ stays null, so the next Handle() call tries again.
    if (!handle_) throw EOutOfResources("Out of system resources");
    ImageList_SetBkColor(handle_, ListColor(bkColor_));
}

// Add, AddMasked, AddIcon, Replace and Overlay go through here and create the list. Count, Delete,
// Clear and DoDraw read handle_ directly and treat a missing list as empty.
HIMAGELIST TCustomImageList::Handle() {
    if (!handle_) CreateList();
    return handle_;
}

void TCustomImageList::SetHandle(HIMAGELIST handle) {
    FreeHandle();
    handle_ = handle;
    if (handle_) {
        int width = width_, height = height_;
        // The locals start at the current size, so they keep it if the query leaves them unset.
        ImageList_GetIconSize(handle_, &width, &height);
        width_ = width;
        height_ = height;
    }
    Change();
}

void TCustomImageList::SetSize(int width, int height) {
    // An unchanged size sends no notification.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // A live list is dropped rather than resized, so its images are lost. With no handle yet, only
    // the stored size changes and no Change is sent.
    if (handle_) {
        FreeHandle();
        Change();
    }
}

void TCustomImageList::SetMasked(bool masked) {
    if (!StoreChanged(masked_, masked)) return;
    if (handle_) {
        FreeHandle();
        Change();
    }
}

// Does not create the list: with no handle the count is 0.
int TCustomImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    ListBitmap colour(image, false);
    int index;
    if (mask) {
        ListBitmap monochrome(mask, true);
        index = ImageList_Add(Handle(), colour.Handle(), monochrome.Handle());
    } else {
        index = ImageList_Add(Handle(), colour.Handle(), nullptr);
    }
    // A negative index from the system means failure. It throws before Change, so nothing is
    // notified.
    if (index < 0) throw EInvalidOperation("Failed to add image to list");
    Change();
    return index;
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
    ListBitmap colour(image, false);
    // The system list builds the mask from pixels equal to maskColor.
    int index = ImageList_AddMasked(Handle(), colour.Handle(), ListColor(maskColor));
    if (index < 0) throw EInvalidOperation("Failed to add image to list");
    Change();
    return index;
}

int TCustomImageList::AddIcon(TIcon* icon) {
    int index = ImageList_AddIcon(Handle(), icon->Handle());
    if (index < 0) throw EInvalidOperation("Failed to add image to list");
    Change();
    return index;
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
    ListBitmap colour(image, false);
    bool done;
    if (mask) {
        ListBitmap monochrome(mask, true);
        done = ImageList_Replace(Handle(), index, colour.Handle(), monochrome.Handle());
    } else {
        done = ImageList_Replace(Handle(), index, colour.Handle(), nullptr);
    }
    // The index is not checked beforehand; the system's refusal is what throws.
    if (!done) throw EInvalidOperation("Failed to replace image " + IntToStr(index));
    Change();
}

void TCustomImageList::Delete(int index) {
    // With no handle Count() is 0, so every index throws. With 3 images, index 3 throws.
    if (index < 0 || index >= Count()) throw EInvalidOperation("Image index out of range");
    ImageList_Remove(handle_, index);
    Change();
}

void TCustomImageList::Clear() {
    // An index of -1 removes every image. Change is sent even when there is no handle.
    if (handle_) ImageList_Remove(handle_, -1);
    Change();
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) {
    image->SetSize(width_, height_);
    TCanvas* canvas = image->Canvas();
    // clNone would leave the transparent parts unfilled, so clBtnFace fills them instead.
    canvas->Brush()->SetColor(bkColor_ == clNone ? clBtnFace : bkColor_);
    canvas->FillRect(Rect(0, 0, width_, height_));
    Draw(canvas, 0, 0, index);
}

void TCustomImageList::SetBkColor(TColor color) {
    if (!StoreChanged(bkColor_, color)) return;
    if (handle_) ImageList_SetBkColor(handle_, ListColor(color));
    Change();
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, bool enabled) {
    Draw(canvas, x, y, index, drawingStyle_, itImage, enabled);
}

void TCustomImageList::Draw(TCanvas* canvas, int x, int y, int index, TDrawingStyle style,
                            TImageType type, bool enabled) {
    // Indexed by the TDrawingStyle value, so this order must match that enum's order.
    static const UINT kStyles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
    // itMask draws only the mask.
    UINT flags = kStyles[style] | (type == itMask ? ILD_MASK : 0);
    DoDraw(index, canvas, x, y, flags, enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* canvas, int x, int y, int index, int overlay,
                                   bool enabled) {
    // overlay counts from 0 here while the system's overlay numbers start at 1. For example,
    // overlay 0 is drawn as overlay image 1.
    DoDraw(index, canvas, x, y, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(overlay + 1), enabled);
}

bool TCustomImageList::Overlay(int index, int overlay) {
    // Uses the same +1 numbering as DrawOverlay; true when the system accepts it.
    return ImageList_SetOverlayImage(Handle(), index, overlay + 1) != 0;
}

void TCustomImageList::DoDraw(int index, TCanvas* canvas, int x, int y, UINT style,
                              bool enabled) {
    // A missing list or an out-of-range index draws nothing and does not create the list.
    if (!handle_ || index < 0 || index >= Count()) return;
    HDC dc = canvas->Handle();
    // A size of 0, 0 draws the whole image, with the list's background and blend colours.
    if (enabled)
        ImageList_DrawEx(handle_, index, dc, x, y, 0, 0, ListColor(bkColor_),
                         ListColor(blendColor_), style);
    else
        DrawDisabled(dc, x, y, index);
}

// The image's shape embossed in the 3-D highlight and shadow colours.
void TCustomImageList::DrawDisabled(HDC dc, int x, int y, int index) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP shape = CreateBitmap(width_, height_, 1, 1, nullptr);
    HGDIOBJ oldBitmap = SelectObject(memory, shape);
    // The white fill, then the mask drawn over it, leave 0 bits where the image is opaque and 1
    // bits elsewhere.
    PatBlt(memory, 0, 0, width_, height_, WHITENESS);
    ImageList_DrawEx(handle_, index, memory, 0, 0, 0, 0, CLR_NONE, CLR_NONE, ILD_MASK);
    // When a monochrome source is blitted to a colour DC, 0 bits take the text colour and 1 bits
    // take the background colour. Black and white keep the bits as they are for the raster
    // operation.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
    HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldBrush = SelectObject(dc, highlight);
    // The highlight lands one pixel down and right. The shadow at x, y is drawn over it, leaving a
    // highlight edge that looks embossed.
    BitBlt(dc, x + 1, y + 1, width_, height_, memory, 0, 0, kRopPatternThroughMask);
    HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, shadow);
    BitBlt(dc, x, y, width_, height_, memory, 0, 0, kRopPatternThroughMask);
    // The brushes are deselected before they are deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(highlight);
    DeleteObject(shadow);
    SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBack);
    SelectObject(memory, oldBitmap);
    DeleteObject(shape);
    DeleteDC(memory);
}

void TCustomImageList::RegisterChanges(TChangeLink* link) {
    link->SetSender(this);
    // The sender is set even when the link is already listed; a link is never added twice.
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* link) {
    // Removes every occurrence of the link.
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    link->SetSender(nullptr);
}

void TCustomImageList::EndUpdate() {
    // An EndUpdate with no open update is ignored. Only the outermost end with a change pending
    // reports it, and it does so once.
    if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
        changedInUpdate_ = false;
        Change();
    }
}

void TCustomImageList::Change() {
    if (updateCount_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    // Works on a copy, so a handler that registers or unregisters links does not disturb the loop.
    const std::vector<TChangeLink*> links = links_;
    for (TChangeLink* link : links) link->Change();
    if (OnChange) OnChange(this);
}
