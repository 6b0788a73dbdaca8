/*
 * Implements a graphic button whose drawn and clickable shape comes from a bitmap: every pixel not
 * of the bitmap's transparent colour is shape. Rebuild turns the source bitmap into an up image
 * and a down image, each with bevel and border rings drawn around the shape. It also makes a
 * monochrome mask in which black marks shape pixels. Setters call Rebuild or only Invalidate,
 * depending on whether their value is baked into those images. The mouse handlers and the hit-test
 * message consult the mask, and Paint draws the image for the current state with the caption on
 * top; while a form is read, the images come from the stream and Loaded builds the mask from them.
 */
#include "UiShapeButton.h"

#include <memory>
#include <vector>

#include "UiButton.h"
#include "UiColors.h"
#include "UiGrafx.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_hourglass.h"

namespace {

// The offsets of one half of the square ring at distance `level`: the lower-right half runs
// from (L, -L) down the right column and along the bottom row to (-L, L); the upper-left half
// from (-L, L - 1) up the left column and along the top row to (L - 1, -L).
std::vector<TPoint> RingOffsets(int level, bool lowerRight) {
    // The lower-right half holds 4L+1 offsets and the upper-left half 4L-1, 8L together, so each
    // cell of the ring appears once. For L = 1 the lower-right half is (1,-1), (1,0), (1,1),
    // (0,1), (-1,1) and the upper-left half is (-1,0), (-1,-1), (0,-1).
    std::vector<TPoint> offsets;
    if (lowerRight) {
        for (int dy = -level; dy <= level; ++dy) offsets.push_back({level, dy});
        for (int dx = level - 1; dx >= -level; --dx) offsets.push_back({dx, level});
    } else {
        for (int dy = level - 1; dy >= -level; --dy) offsets.push_back({-level, dy});
        for (int dx = -level + 1; dx <= level - 1; ++dx) offsets.push_back({dx, -level});
    }
    return offsets;
}

// The bitmap's pixels as RGB colours, row by row.
std::vector<TColor> ReadPixels(TBitmap* bitmap) {
    const int w = bitmap->Width(), h = bitmap->Height();
    // Indexed as y * w + x; the size is computed in size_t so that the product of two large sides
    // does not overflow int.
    std::vector<TColor> pixels(static_cast<size_t>(w) * h);
    TCanvas* canvas = bitmap->Canvas();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = canvas->Pixels(x, y);
    return pixels;
}

// Runs once during static initialization of this file and describes the published properties of
// TUiShapeButton to the class registry; the bool only gives the lambda a place to run.
const bool shapeButtonPropertiesRegistered = [] {
    using C = TUiShapeButton;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, SubObjectProperty<C>("Bitmap", &C::Bitmap));
    RegisterProperty(meta, OrdinalProperty<C>("AutoSize", pkBool, &C::AutoSize, &C::SetAutoSize,
                                              1));
    RegisterProperty(meta, OrdinalProperty<C>("BevelWidth", pkInteger, &C::BevelWidth,
                                              &C::SetBevelWidth, 2));
    RegisterProperty(meta, OrdinalProperty<C>("BevelHighlightColor", pkColor,
                                              &C::BevelHighlightColor,
                                              &C::SetBevelHighlightColor, clBtnHighlight));
    RegisterProperty(meta, OrdinalProperty<C>("BevelShadowColor", pkColor, &C::BevelShadowColor,
                                              &C::SetBevelShadowColor, clBtnShadow));
    RegisterProperty(meta, EnumProperty<C>("BorderStyle", &C::BorderStyle, &C::SetBorderStyle,
                                           {"bsNone", "bsSingle"}, bsSingle));
    RegisterProperty(meta, OrdinalProperty<C>("BorderColor", pkColor, &C::BorderColor,
                                              &C::SetBorderColor, cl3DDkShadow));
    RegisterProperty(meta, OrdinalProperty<C>("PreciseClick", pkBool, &C::PreciseClick,
                                              &C::SetPreciseClick, 1));
    RegisterProperty(meta, OrdinalProperty<C>("PreciseShowHint", pkBool, &C::PreciseShowHint,
                                              &C::SetPreciseShowHint, 1));
    RegisterProperty(meta, OrdinalProperty<C>("CaptionX", pkInteger, &C::CaptionX,
                                              &C::SetCaptionX, 0));
    RegisterProperty(meta, OrdinalProperty<C>("CaptionY", pkInteger, &C::CaptionY,
                                              &C::SetCaptionY, 0));
    RegisterProperty(meta, EnumProperty<C>("CaptionPosition", &C::CaptionPosition,
                                           &C::SetCaptionPosition, {"cpCentered", "cpXY"},
                                           cpCentered));
    // Inherited properties that this control does not use are hidden from the registry.
    HideProperties(meta, {"Align", "Action", "Color", "ParentColor", "BiDiMode",
                          "ParentBiDiMode", "PopupMenu"});
    RegisterClass(TUiShapeButton::StaticClass());
    return true;
}();

}  // namespace

// Returns a new palette with the same entries, owned by the caller. A null palette or one with no
// entries yields null, and a failed query or creation throws. GetObjectA on a palette handle
// writes its entry count as a WORD.
HPALETTE CopyPalette(HPALETTE palette) {
    if (!palette) return nullptr;
    WORD count = 0;
    if (GetObjectA(palette, sizeof(count), &count) == 0)
        throw Exception("Invalid palette in CopyPalette");
    if (count == 0) return nullptr;
    // LOGPALETTE already holds one entry, so the buffer has room for count entries and one spare.
    std::vector<char> memory(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(memory.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = count;
    if (GetPaletteEntries(palette, 0, count, logical->palPalEntry) != count)
        throw Exception("Cannot get palette entries in CopyPalette");
    HPALETTE copy = CreatePalette(logical);
    if (!copy) throw EOutOfResources("Cannot create palette in CopyPalette");
    return copy;
}

// Returns a new monochrome bitmap the size of `bitmap`, which the caller must free. Pixels equal
// to `color` as RGB turn white and all others black, so black marks the shape that PtInMask tests.
TBitmap* MakeShapeMask(TBitmap* bitmap, TColor color) {
    auto mask = std::make_unique<TBitmap>();
    mask->SetSize(bitmap->Width(), bitmap->Height());
    mask->SetMonochrome(true);
    const TColor key = ColorToRGB(color);
    const std::vector<TColor> pixels = ReadPixels(bitmap);
    TCanvas* canvas = mask->Canvas();
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            canvas->SetPixels(x, y,
                              pixels[static_cast<size_t>(y) * bitmap->Width() + x] == key ? clWhite
                                                                                         : clBlack);
    return mask.release();
}

// ---------------------------------------------------------------------------------------------
TUiShapeButton::TUiShapeButton(TComponent* owner)
    : TGraphicControl(owner),
      bitmap_(new TBitmap()),
      bitmapUp_(new TBitmap()),
      bitmapDown_(new TBitmap()) {
    // This size stands only while the bitmap is empty; SetAutoSize(true) runs SetBounds, which
    // sizes the button to a non-empty bitmap.
    SetBounds(0, 0, 80, 80);
    ControlStyle = {csCaptureMouse};
    SetParentFont(true);
    SetAutoSize(true);
    // Hooked last, so only bitmap changes after construction reach Rebuild.
    bitmap_->OnChange = [this](TObject* sender) { BitmapChanged(sender); };
}

// mask_ stays null until the first Rebuild or Loaded makes one; the three bitmaps exist from
// construction on.
TUiShapeButton::~TUiShapeButton() {
    if (mask_) mask_->Free();
    bitmapDown_->Free();
    bitmapUp_->Free();
    bitmap_->Free();
}

// The bitmap reports its change while an assignment is still filling in its pixels, so an
// assignment rebuilds once it is complete.
void TUiShapeButton::SetBitmap(TBitmap* value) {
    assigningBitmap_ = true;
    try {
        bitmap_->Assign(value);
    } catch (...) {
        // The flag is cleared on failure too; otherwise every later change of the bitmap would
        // skip its rebuild.
        assigningBitmap_ = false;
        throw;
    }
    assigningBitmap_ = false;
    Rebuild();
}

void TUiShapeButton::BitmapChanged(TObject*) {
    // Changes reported outside SetBitmap rebuild at once.
    if (!assigningBitmap_) Rebuild();
}

void TUiShapeButton::DefineProperties(TFiler* filer) {
    TGraphicControl::DefineProperties(filer);
    // The derived images are stored with the form when not empty. After reading, Loaded takes them
    // as they are, because Rebuild does nothing while the form is read or loaded.
    filer->DefineBinaryProperty(
        "BitmapUp", [this](TStream* stream) { ReadBitmapUpData(stream); },
        [this](TStream* stream) { WriteBitmapUpData(stream); }, !bitmapUp_->Empty());
    filer->DefineBinaryProperty(
        "BitmapDown", [this](TStream* stream) { ReadBitmapDownData(stream); },
        [this](TStream* stream) { WriteBitmapDownData(stream); }, !bitmapDown_->Empty());
}

void TUiShapeButton::ReadBitmapUpData(TStream* stream) { bitmapUp_->LoadFromStream(stream); }
void TUiShapeButton::WriteBitmapUpData(TStream* stream) { bitmapUp_->SaveToStream(stream); }
void TUiShapeButton::ReadBitmapDownData(TStream* stream) { bitmapDown_->LoadFromStream(stream); }
void TUiShapeButton::WriteBitmapDownData(TStream* stream) { bitmapDown_->SaveToStream(stream); }

void TUiShapeButton::SetBitmapUp(TBitmap* value) {
    // Assigning an image directly neither rebuilds nor touches the mask; only a repaint follows.
    bitmapUp_->Assign(value);
    Invalidate();
}

void TUiShapeButton::SetBitmapDown(TBitmap* value) {
    bitmapDown_->Assign(value);
    Invalidate();
}

// The bevel width holds 0 .. 2: a wider one is drawn 2 wide, and one below 0 (no rings either
// way) is kept as 0, so that the property never reads back a width the type does not hold.
void TUiShapeButton::SetBevelWidth(int value) {
    // For example 5 becomes 2 and -3 becomes 0; Rebuild runs only when StoreChanged reports true.
    value = std::max(0, std::min(2, value));
    if (StoreChanged(bevelWidth_, value)) Rebuild();
}

// Each generated setter stores the value through StoreChanged and calls `after` only when that
// reports true. Colours and the border style are baked into the derived images and need Rebuild;
// the caption position is applied by Paint and needs only Invalidate.
#define UI_SHAPE_SETTER(Name, Type, field, after) \
    void TUiShapeButton::Set##Name(Type value) {  \
        if (StoreChanged(field, value)) after();  \
    }

UI_SHAPE_SETTER(BevelHighlightColor, TColor, bevelHighlightColor_, Rebuild)
UI_SHAPE_SETTER(BevelShadowColor, TColor, bevelShadowColor_, Rebuild)
UI_SHAPE_SETTER(BorderStyle, TBorderStyle, borderStyle_, Rebuild)
UI_SHAPE_SETTER(BorderColor, TColor, borderColor_, Rebuild)
UI_SHAPE_SETTER(CaptionPosition, TUiCaptionPosition, captionPosition_, Invalidate)
#undef UI_SHAPE_SETTER

void TUiShapeButton::SetCaptionX(int value) { SetCaptionXY(value, captionY_); }
void TUiShapeButton::SetCaptionY(int value) { SetCaptionXY(captionX_, value); }

// A form stores the caption position of its own: read, the coordinates leave it alone.
void TUiShapeButton::SetCaptionXY(int x, int y) {
    // An unchanged pair returns at once, so it neither switches the position mode nor repaints.
    if (x == captionX_ && y == captionY_) return;
    captionX_ = x;
    captionY_ = y;
    // Outside loading, setting either coordinate switches the mode to cpXY; for example,
    // SetCaptionX(10) on a centered caption makes it drawn at (10, captionY_).
    if (!InState(csLoading)) captionPosition_ = cpXY;
    Invalidate();
}

// After the base setter, SetBounds is called with the current bounds so that the override below
// applies the bitmap size at once.
void TUiShapeButton::SetAutoSize(bool value) {
    // Sizing to the bitmap runs OnResize, which may free the button.
    if (Survives([&] { TGraphicControl::SetAutoSize(value); }))
        SetBounds(Left(), Top(), Width(), Height());
}

void TUiShapeButton::SetBounds(int left, int top, int width, int height) {
    // While the form is read, the stored bounds are kept. Otherwise an auto-sized button with a
    // bitmap is 4 pixels wider and taller than the bitmap: a 32 x 20 bitmap gives 36 x 24,
    // whatever width and height were asked for.
    if (AutoSize() && bitmap_ && !bitmap_->Empty() && !InState(csReading)) {
        width = bitmap_->Width() + 4;
        height = bitmap_->Height() + 4;
    }
    TGraphicControl::SetBounds(left, top, width, height);
}

void TUiShapeButton::Invalidate() {
    TWinControl* parent = Parent();
    // A graphic control has no window of its own, so its rectangle is invalidated in the parent's
    // window. Nothing happens while it is hidden outside design time, or when there is no parent
    // handle.
    if ((!Visible() && !InState(csDesigning)) || !parent || !parent->HandleAllocated()) return;
    RECT r = {Left(), Top(), Left() + Width(), Top() + Height()};
    InvalidateRect(parent->WindowHandle(), &r, TRUE);
}

HPALETTE TUiShapeButton::GetPalette() { return bitmap_->Palette(); }

// A highlight equal to the transparent colour would vanish when the image is drawn transparently,
// so it is replaced by DarkerColor(highlight, 1).
TColor TUiShapeButton::HighlightColor() {
    const TColor highlight = ColorToRGB(bevelHighlightColor_);
    return highlight == ColorToRGB(bitmap_->TransparentColor()) ? DarkerColor(highlight, 1)
                                                                 : highlight;
}

// Copies `source` into `destination` and surrounds the shape with one-pixel rings. Ring L paints
// each transparent pixel that lies L away from a shape pixel (at most L on both axes and exactly L
// on one), unless an inner ring already painted it. The copy keeps the source size, so rings
// reaching past its edges are cut off.
void TUiShapeButton::Create3DBitmap(TBitmap* source, TButtonState state, TBitmap* destination) {
    destination->Assign(source);
    const int w = source->Width(), h = source->Height();
    const TColor transparent = ColorToRGB(source->TransparentColor());
    const std::vector<TColor> shape = ReadPixels(source);
    auto isShape = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               shape[static_cast<size_t>(y) * w + x] != transparent;
    };
    // For example, bevel width 2 with bsSingle gives three levels: levels 1 and 2 in bevel colours
    // and level 3, the outermost, in borderColor_.
    const int levels = bevelWidth_ + (borderStyle_ == bsSingle ? 1 : 0);
    const bool up = state == bsUp;
    for (int level = 1; level <= levels; ++level) {
        // Taken once per level, before both halves. A pixel painted by an inner ring is no longer
        // transparent and keeps its colour, while a pixel reached by both halves of this level
        // ends in the upper-left colour, which is painted second.
        const std::vector<TColor> snapshot = ReadPixels(destination);
        for (bool lowerRight : {true, false}) {
            // In the down image the outermost ring has no lower-right half, so those pixels stay
            // transparent; Paint also shifts the down image by one pixel.
            if (!up && level == levels && lowerRight) continue;
            TColor color;
            // In the up image the lower-right half is shadow and the upper-left half highlight;
            // the down image is the other way round. The border ring takes borderColor_ on both
            // halves.
            if (level == levels && borderStyle_ == bsSingle) color = borderColor_;
            else if (lowerRight == up) color = bevelShadowColor_;
            else color = HighlightColor();
            const std::vector<TPoint> offsets = RingOffsets(level, lowerRight);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (snapshot[static_cast<size_t>(y) * w + x] != transparent) continue;
                    for (const TPoint& d : offsets)
                        if (isShape(x - d.X, y - d.Y)) {
                            destination->Canvas()->SetPixels(x, y, color);
                            break;
                        }
                }
        }
    }
}

void TUiShapeButton::Rebuild() {
    // Sized to the bitmap, the button runs OnResize, which may free it.
    if (!Survives([this] { SetBounds(Left(), Top(), Width(), Height()); })) return;
    // While the form is read or loaded, the streamed images stand and nothing is derived.
    if (InState(csReading) || InState(csLoading)) return;
    if (bitmap_->Empty()) {
        // An empty bitmap empties both images; the mask is kept.
        bitmapUp_->Assign(nullptr);
        bitmapDown_->Assign(nullptr);
    } else {
        THourglass hourglass;
        Create3DBitmap(bitmap_, bsUp, bitmapUp_);
        Create3DBitmap(bitmap_, bsDown, bitmapDown_);
        // mask_ is cleared before the new mask is made, so no freed mask is left behind if
        // MakeShapeMask throws.
        if (mask_) mask_->Free();
        mask_ = nullptr;
        // The mask comes from the up image, so bevel and border pixels count as shape for clicks
        // and hints.
        mask_ = MakeShapeMask(bitmapUp_, bitmap_->TransparentColor());
    }
    Invalidate();
}

// Runs once the form has been loaded. The rings exist only in the streamed up image, so the mask
// is made the union of that image's shape and the bitmap's own shape.
void TUiShapeButton::Loaded() {
    TGraphicControl::Loaded();
    // A form holds an up image whenever it holds a bitmap; without one there is no shape to join,
    // and the button keeps the mask it has.
    if (bitmap_->Width() < 1 || bitmap_->Height() < 1 || bitmapUp_->Empty()) return;
    // The bitmap's mask only guides the join and is freed on leaving; the up image's mask becomes
    // mask_.
    std::unique_ptr<TBitmap, void (*)(TBitmap*)> own(
        MakeShapeMask(bitmap_, bitmap_->TransparentColor()), [](TBitmap* b) { b->Free(); });
    TBitmap* streamed = MakeShapeMask(bitmapUp_, bitmap_->TransparentColor());
    // Only the area both masks cover is joined.
    const int w = std::min(own->Width(), streamed->Width());
    const int h = std::min(own->Height(), streamed->Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ColorToRGB(own->Canvas()->Pixels(x, y)) == 0)
                streamed->Canvas()->SetPixels(x, y, clBlack);
    if (mask_) mask_->Free();
    mask_ = streamed;
}

// Without a mask every point counts as on the shape. Points outside the mask are off it, and a
// point inside is on it when its mask pixel is black.
bool TUiShapeButton::PtInMask(int x, int y) {
    if (!mask_) return true;
    if (x < 0 || y < 0 || x >= mask_->Width() || y >= mask_->Height()) return false;
    return ColorToRGB(mask_->Canvas()->Pixels(x, y)) == 0;
}

bool TUiShapeButton::OnShape(int x, int y) {
    // Precise clicking tests the mask; otherwise any point inside the control counts.
    if (preciseClick_) return PtInMask(x, y);
    return x >= 0 && x < Width() && y >= 0 && y < Height();
}

// Off the shape, the hint is switched off when preciseShowHint_ is set, or else the cursor is
// reset to crDefault when preciseClick_ is set; with both set, only the hint changes. Back on the
// shape, whatever was saved is restored. The saved flags keep a second move off the shape from
// saving values that are already switched off.
void TUiShapeButton::UpdatePointerOptions(bool overShape) {
    if (!overShape && preciseShowHint_) {
        if (!hintSaved_) {
            savedParentShowHint_ = ParentShowHint();
            savedShowHint_ = ShowHint();
            hintSaved_ = true;
            SetShowHint(false);
            SetParentShowHint(false);
        }
    } else if (!overShape && preciseClick_) {
        if (!cursorSaved_) {
            savedCursor_ = Cursor();
            cursorSaved_ = true;
            SetCursor(crDefault);
        }
    } else {
        if (hintSaved_) {
            SetShowHint(savedShowHint_);
            SetParentShowHint(savedParentShowHint_);
            hintSaved_ = false;
        }
        if (cursorSaved_) {
            SetCursor(savedCursor_);
            cursorSaved_ = false;
        }
    }
}

void TUiShapeButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base handler runs first and may free the button, in which case nothing here touches it.
    if (!Survives([&] { TGraphicControl::MouseDown(button, shift, x, y); })) return;
    if (button != mbLeft || !Enabled()) return;
    // A press off the shape still starts tracking, so moving onto the shape shows the button down
    // and releasing there clicks.
    if (OnShape(x, y)) {
        state_ = bsDown;
        Repaint();
    }
    mouseTracking_ = true;
}

void TUiShapeButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseMove(shift, x, y); })) return;
    // The pointer options follow the mask even while precise clicking is off.
    UpdatePointerOptions(PtInMask(x, y));
    if (!mouseTracking_) return;
    // While tracking, the button shows down only over the shape and rises when the pointer leaves
    // it; it repaints only when StoreChanged reports a change.
    const TButtonState shown = OnShape(x, y) ? bsDown : bsUp;
    if (StoreChanged(state_, shown)) Repaint();
}

void TUiShapeButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TGraphicControl::MouseUp(button, shift, x, y); })) return;
    if (!mouseTracking_) return;
    // Tracking ends and the button is drawn up before Click runs.
    mouseTracking_ = false;
    if (state_ == bsDown) {
        state_ = bsUp;
        Repaint();
    }
    if (OnShape(x, y)) Click();
}

void TUiShapeButton::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case CM_HITTEST:
        TGraphicControl::Dispatch(message);
        // The base result is replaced: with precise clicking, the control answers the hit test
        // only on shape pixels, so points off the shape are not claimed by it.
        message.Result = !preciseClick_ || PtInMask(message.XPos(), message.YPos()) ? 1 : 0;
        return;
    case CM_DIALOGCHAR:
        // An accelerator matching the caption clicks an enabled button, and the message is marked
        // handled without the base handler.
        if (IsAccel(static_cast<uint16_t>(message.WParam), Caption()) && Enabled()) {
            Click();
            message.Result = 1;
            return;
        }
        return TGraphicControl::Dispatch(message);
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(message);
        Invalidate();
        return;
    case CM_SYSCOLORCHANGE:
        TGraphicControl::Dispatch(message);
        // The default bevel and border colours are system colours, which the derived images hold
        // only as painted pixels, so the images are derived again.
        Rebuild();
        return;
    case CM_CANCELMODE:
        // A press whose release will not come ends here: the button comes up.
        if (mouseTracking_) {
            mouseTracking_ = false;
            if (state_ == bsDown) {
                state_ = bsUp;
                Repaint();
            }
        }
        return TGraphicControl::Dispatch(message);
    default:
        TGraphicControl::Dispatch(message);
    }
}

TRect TUiShapeButton::GetCaptionRect(TCanvas* canvas, const AnsiString& text) {
    // cpCentered uses the whole control; cpXY measures the caption's own extent and moves it to
    // (captionX_, captionY_).
    if (captionPosition_ == cpCentered) return TRect(0, 0, Width(), Height());
    RECT r = {0, 0, Width(), 0};
    // DT_CALCRECT only measures: it sets right and bottom to the text's extent within a width of
    // Width() and draws nothing.
    DrawTextA(canvas->Handle(), text.c_str(), -1, &r, DT_CALCRECT);
    return MovedRect(TRect(r.left, r.top, r.right, r.bottom), captionX_, captionY_);
}

void TUiShapeButton::DrawButtonText(TCanvas* canvas, const AnsiString& text, TRect rect,
                                    TButtonState state) {
    canvas->Brush()->SetStyle(bsClear);
    // When pressed, the caption moves one pixel right and down along with the image.
    if (state == bsDown) rect = MovedRect(rect, 1, 1);
    const HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    RECT r = ToRECT(rect);
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiShapeButton::Paint() {
    TCanvas* canvas = Canvas();
    if (InState(csDesigning)) {
        canvas->Pen()->SetStyle(psDash);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Rectangle(0, 0, Width(), Height());
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetStyle(bsSolid);
    }
    // At design time the button is always drawn up.
    const TButtonState shown = state_ == bsDown && !InState(csDesigning) ? bsDown : bsUp;
    TBitmap* image = shown == bsUp ? bitmapUp_ : bitmapDown_;
    if (!image->Empty()) {
        const int offset = shown == bsDown ? 1 : 0;
        const int w = image->Width(), h = image->Height();
        // The derived images keep the bitmap's transparent colour, so it is taken from bitmap_ for
        // both; the down image is drawn one pixel right and down.
        DrawTransparentBitmap(canvas, image, TRect(offset, offset, offset + w, offset + h),
                              TRect(0, 0, w, h), bitmap_->TransparentColor());
    }
    const AnsiString caption = Caption();
    if (caption.IsEmpty()) return;
    canvas->SetFont(Font());
    DrawButtonText(canvas, caption, GetCaptionRect(canvas, caption), shown);
}
