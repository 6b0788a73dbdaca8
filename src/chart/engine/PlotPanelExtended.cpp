/*
 * Implements the zoom settings, the back-image picture and the extended panel that paints shadow,
 * fill, back image and zoom rectangle. The zoom brush and pen, the back image and the gradient are
 * created on first Get and freed by a Set with null, so a panel or zoom holds them only once asked
 * for. The back image and gradient pass every change to CanvasChanged. DefineProperties reads
 * legacy zoom flags and streams PrintMargins, and a static initialiser registers the published
 * properties of all three classes once, when the program loads.
 */
#include "PlotPanelExtended.h"

#include <algorithm>
#include <iterator>

#include "PlotHandlers.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "cl_filer.h"

// White with a clear style, the same defaults PublishChartBrush is given for this class below.
TPlotZoomBrush::TPlotZoomBrush() {
    SetColor(clWhite);
    SetStyle(bsClear);
}

// White, matching the pen defaults registered for this class below.
TPlotZoomPen::TPlotZoomPen() { SetColor(clWhite); }

// ---------------------------------------------------------------------------------------------
// TPlotZoom

TPlotZoom::~TPlotZoom() {
    // Brush and pen exist only if something asked for them, so either may never have been created.
    TObject::Free(brush_);
    TObject::Free(pen_);
}

// A source that is not a TPlotZoom goes to TZoomPanning::Assign; from a TPlotZoom only the
// settings are copied and the drag state (Active, X0 to Y1) stays as it was.
void TPlotZoom::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPlotZoom*>(source);
    if (!other) {
        TZoomPanning::Assign(source);
        return;
    }
    Allow = other->Allow;
    Animated = other->Animated;
    AnimatedSteps = other->AnimatedSteps;
    // A source without a brush frees ours, so after the copy this zoom has a brush exactly when
    // the source has one; the pen below works the same way.
    SetBrush(other->brush_);
    Direction = other->Direction;
    KeyShift = other->KeyShift;
    MouseButton = other->MouseButton;
    SetPen(other->pen_);
}

// Created on first use, so reading the brush also makes it exist and counts for BrushIfAny from
// then on.
TPlotZoomBrush* TPlotZoom::GetBrush() {
    if (!brush_) brush_ = new TPlotZoomBrush;
    return brush_;
}

void TPlotZoom::SetBrush(TChartBrush* brush) {
    if (brush)
        GetBrush()->Assign(brush);
    else
        FreeAndNil(brush_);
}

TPlotZoomPen* TPlotZoom::GetPen() {
    if (!pen_) pen_ = new TPlotZoomPen;
    return pen_;
}

void TPlotZoom::SetPen(TChartPen* pen) {
    if (pen)
        GetPen()->Assign(pen);
    else
        FreeAndNil(pen_);
}

// ---------------------------------------------------------------------------------------------
// TBackImage

void TBackImage::Assign(TPersistent* source) {
    // Position and mode come only from another TBackImage; the picture content is taken by
    // TPicture::Assign, which runs after them for any source.
    if (auto* other = dynamic_cast<TBackImage*>(source)) {
        inside_ = other->inside_;
        left_ = other->left_;
        mode_ = other->mode_;
        top_ = other->top_;
    }
    TPicture::Assign(source);
}

void TBackImage::SetInside(bool value) {
    // Each setter assigns and calls Changed even when the value is unchanged; through the OnChange
    // set in GetBackImage this reaches the panel's CanvasChanged.
    inside_ = value;
    Changed(this);
}

void TBackImage::SetLeft(int value) {
    left_ = value;
    Changed(this);
}

void TBackImage::SetTop(int value) {
    top_ = value;
    Changed(this);
}

void TBackImage::SetMode(TPlotBackImageMode value) {
    mode_ = value;
    Changed(this);
}

// ---------------------------------------------------------------------------------------------
// TCustomPlotPanelExtended

TCustomPlotPanelExtended::TCustomPlotPanelExtended(TComponent* owner)
    : TCustomPlotPanel(owner), zoom_(new TPlotZoom) {}

TCustomPlotPanelExtended::~TCustomPlotPanelExtended() = default;

void TCustomPlotPanelExtended::BeforeDestruction() {
    // The base class is torn down first, then the three sub-objects; the destructor itself has
    // nothing left to free.
    TCustomPlotPanel::BeforeDestruction();
    FreeAndNil(zoom_);
    FreeAndNil(gradient_);
    FreeAndNil(backImage_);
}

void TCustomPlotPanelExtended::Assign(TPersistent* source) {
    // The extended settings are copied before the base panel's Assign runs, and only from another
    // extended panel.
    if (auto* other = dynamic_cast<TCustomPlotPanelExtended*>(source)) {
        SetBackImage(other->backImage_);
        SetGradient(other->gradient_);
        allowPanning_ = other->allowPanning_;
        zoom_->Assign(other->zoom_);
    }
    TCustomPlotPanel::Assign(source);
}

bool TCustomPlotPanelExtended::HasBackImage() const {
    // An empty graphic still counts; the canvas skips drawing an empty picture.
    return backImage_ && backImage_->Graphic();
}

TBackImage* TCustomPlotPanelExtended::GetBackImage() {
    if (!backImage_) {
        backImage_ = new TBackImage;
        // Hooked once at creation, so edits to the picture or its placement reach CanvasChanged.
        backImage_->OnChange = [this](TObject* sender) { CanvasChanged(sender); };
    }
    return backImage_;
}

void TCustomPlotPanelExtended::SetBackImage(TPicture* picture) {
    if (picture)
        GetBackImage()->Assign(picture);
    else
        FreeAndNil(backImage_);
}

bool TCustomPlotPanelExtended::BackImageTransp() const {
    // False whenever there is no graphic to ask.
    return HasBackImage() && backImage_->Graphic()->Transparent();
}

void TCustomPlotPanelExtended::SetBackImageTransp(bool value) {
    // Without a graphic the value is dropped, so set it after loading a picture.
    if (HasBackImage()) backImage_->Graphic()->SetTransparent(value);
}

TPlotGradient* TCustomPlotPanelExtended::GetGradient() {
    // The gradient is built with a callback that forwards its changes to CanvasChanged.
    if (!gradient_) gradient_ = new TPlotGradient([this](TObject* s) { CanvasChanged(s); });
    return gradient_;
}

void TCustomPlotPanelExtended::SetGradient(TCustomPlotGradient* gradient) {
    if (gradient)
        GetGradient()->Assign(gradient);
    else
        FreeAndNil(gradient_);
}

HPALETTE TCustomPlotPanelExtended::GetPalette() {
    // Only a bitmap graphic supplies a palette; any other graphic, or none, yields null.
    if (backImage_ && dynamic_cast<TBitmap*>(backImage_->Graphic()))
        return backImage_->Graphic()->Palette();
    return nullptr;
}

void TCustomPlotPanelExtended::UndoZoom() {
    // Nothing changes when RunHandler returns false; otherwise the panel is invalidated and
    // IsZoomed cleared.
    if (!RunHandler(this, OnUndoZoom, this)) return;
    Invalidate();
    IsZoomed = false;
}

void TCustomPlotPanelExtended::FillPanelRect(const TRect& rect) {
    TPlotCanvas3D* canvas = InternalCanvas;
    const TFrontPlaneScope flat(canvas);
    // A visible gradient wins over the colour. Otherwise the rectangle is filled with Color unless
    // the colour is clNone or the panel is being printed with PrintPlotPanel off; in those cases
    // it is left untouched.
    if (gradient_ && gradient_->Visible()) {
        gradient_->Draw(canvas, rect, 0);
    } else if (!(IsPrinting && !PrintPlotPanel) && Color() != clNone) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->EraseBackground(rect);
    }
}

void TCustomPlotPanelExtended::PanelPaint(TRect rect) {
    TPlotCanvas3D* canvas = InternalCanvas;
    const TFrontPlaneScope flat(canvas);
    // The whole rectangle is first erased with the parent's colour (the panel's own without a
    // parent), then the face shrinks by the shadow sizes, e.g. (0,0,200,100) with HorizSize 4 and
    // VertSize 3 becomes (0,0,196,97), and the shadow is drawn beside it.
    if (Shadow()->GetSize() > 0) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Parent() ? Parent()->Color() : Color());
        canvas->EraseBackground(rect);
        rect.Right -= Shadow()->HorizSize();
        rect.Bottom -= Shadow()->VertSize();
        Shadow()->Draw(canvas, rect);
    }
    FillPanelRect(rect);
    // An outside back image covers the panel face; bevels come last so they stay on top of it.
    if (HasBackImage() && !backImage_->Inside()) DrawBitmap(rect, 0);
    DrawPanelBevels(rect);
}

// z is the depth at which to draw: 0 is the flat front plane. With depth, an orthogonal view
// projects the rectangle to 2-D first, while a non-orthogonal view passes z to the canvas's 3-D
// StretchDraw.
void TCustomPlotPanelExtended::DrawBitmap(TRect r, int z) {
    if (!HasBackImage()) return;
    TPlotCanvas3D* canvas = InternalCanvas;
    TGraphic* graphic = backImage_->Graphic();
    const bool orthogonal = View3DOptions()->Orthogonal();
    auto project = [&]() {
        r = canvas->CalcRect3D(r, z);
        if (!View3D()) ++r.Top;
    };
    if (backImage_->Mode() == pbmStretch) {
        if (z > 0 && orthogonal) {
            project();
            canvas->StretchDraw(r, graphic);
        } else if (z > 0) {
            canvas->StretchDraw(r, graphic, z);
        } else {
            canvas->StretchDraw(r, graphic);
        }
        return;
    }
    const bool clip = CanClip();
    // A flat image is clipped to its rectangle, one in depth to a cube DepthWidth deep; without
    // CanClip nothing limits the overrun of tiles or large pictures.
    if (clip) {
        if (z == 0)
            canvas->ClipRectangle(r);
        else
            canvas->ClipCube(r, 0, DepthWidth);
    }
    const TUnclipScope unclip(canvas, clip);
    if (z > 0 && orthogonal) project();
    const bool inDepth = z > 0 && !orthogonal;
    const int w = r.Width(), h = r.Height();
    const int pw = graphic->Width(), ph = graphic->Height();
    if (backImage_->Mode() == pbmTile) {
        // Tiles start at the top-left and step by the picture size. For w=250 and pw=100, x takes
        // 0, 100 and 200, so the last column reaches 300 and relies on the clip. A zero-sized
        // picture draws nothing instead of looping forever.
        if (pw > 0 && ph > 0)
            for (int y = 0; y < h; y += ph)
                for (int x = 0; x < w; x += pw) {
                    if (inDepth)
                        canvas->StretchDraw(Bounds(r.Left + x, r.Top + y, pw, ph), graphic, z);
                    else
                        canvas->Draw(r.Left + x, r.Top + y, graphic);
                }
    } else {
        // Centre and custom modes may not cover the rectangle, so it is filled first.
        FillPanelRect(r);
        if (backImage_->Mode() == pbmCustom) {
            // Custom mode offsets by Left and Top and keeps the picture's own size.
            r.Left += backImage_->Left();
            r.Top += backImage_->Top();
            r.Right = r.Left + pw;
            r.Bottom = r.Top + ph;
        } else {
            // Centre mode. With w=200 and pw=100, dx=-50, so the rectangle becomes Left+50 to
            // Right-50, 100 wide. Integer division drops half a pixel on odd differences.
            const int dx = (pw - w) / 2, dy = (ph - h) / 2;
            r = {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
        }
        if (inDepth)
            canvas->StretchDraw(r, graphic, z);
        else
            canvas->Draw(r.Left, r.Top, graphic);
    }
}

void TCustomPlotPanelExtended::DrawZoomRectangle() {
    TPlotCanvas3D* canvas = InternalCanvas;
    // invert is the complement of the background RGB. On a white background it is 0, and the brush
    // and pen colours pass through the XOR unchanged.
    const TColor back = ColorToRGB(GetBackColor());
    const TColor invert = 0xFFFFFF - back;
    TPlotZoomBrush* brush = zoom_->BrushIfAny();
    if (brush)
        SetBrushCanvas(ColorToRGB(brush->Color()) ^ invert, brush, back);
    else
        canvas->Brush()->SetStyle(bsClear);
    TPlotZoomPen* pen = zoom_->GetPen();
    // With pmNotXor, drawing the same rectangle twice restores the pixels, so a repeat draw erases
    // the previous rectangle. The pen is always created here, while the brush is used only if it
    // already exists.
    pen->SetMode(pmNotXor);
    canvas->AssignVisiblePenColor(pen, ColorToRGB(pen->Color()) ^ invert);
    // With no brush, or a clear one, the background mode is transparent so only the outline shows.
    if (!brush || brush->Style() == bsClear) canvas->SetBackMode(cbmTransparent);
    canvas->Rectangle(zoom_->X0, zoom_->Y0, zoom_->X1, zoom_->Y1);
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TCustomPlotPanelExtended::DefineProperties(TFiler* filer) {
    TCustomPlotPanel::DefineProperties(filer);
    // AllowZoom, AnimatedZoom and AnimatedZoomSteps are read-only: they have no writer and are
    // never stored, and are only forwarded to the setters when old streams contain them.
    filer->DefineProperty(
        "AllowZoom", [this](TReader* reader) { SetAllowZoom(reader->ReadBoolean()); }, nullptr,
        false);
    filer->DefineProperty(
        "AnimatedZoom", [this](TReader* reader) { SetAnimatedZoom(reader->ReadBoolean()); },
        nullptr, false);
    filer->DefineProperty(
        "AnimatedZoomSteps",
        [this](TReader* reader) { SetAnimatedZoomSteps(reader->ReadInteger()); }, nullptr, false);
    // PrintMargins is written only when at least one margin differs from 15, e.g. {15,15,20,15}.
    const bool defaultMargins = std::all_of(std::begin(PrintMargins), std::end(PrintMargins),
                                            [](int margin) { return margin == 15; });
    filer->DefineProperty(
        "PrintMargins",
        [this](TReader* reader) {
            // All four values are read into a copy first and only then replace PrintMargins.
            int margins[4];
            reader->ReadListBegin();
            for (int& margin : margins) margin = reader->ReadInteger();
            reader->ReadListEnd();
            std::copy(std::begin(margins), std::end(margins), PrintMargins);
        },
        [this](TWriter* writer) {
            writer->WriteListBegin();
            for (int margin : PrintMargins) writer->WriteInteger(margin);
            writer->WriteListEnd();
        },
        !defaultMargins);
}

namespace {

// The published properties of the zoom settings, the back image and the extended panel, for
// the component streams.
const bool extendedPanelPropertiesRegistered = [] {
    PublishChartPen(TPlotZoomPen::StaticClass(), clWhite, psSolid, 1);
    PublishChartBrush(TPlotZoomBrush::StaticClass(), clWhite, bsClear);

    using Z = TPlotZoom;
    const TMetaClass* zoom = Z::StaticClass();
    RegisterProperty(zoom, FieldProperty("Allow", pkBool, &Z::Allow, 1));
    RegisterProperty(zoom, FieldProperty("Animated", pkBool, &Z::Animated, 0));
    RegisterProperty(zoom, FieldProperty("AnimatedSteps", pkInteger, &Z::AnimatedSteps, 8));
    RegisterProperty(zoom, LazySubObjectProperty<Z>(
                               "Brush", [](Z* z) { return z->GetBrush(); },
                               [](Z* z) { return z->BrushIfAny() != nullptr; }));
    RegisterProperty(zoom, EnumFieldProperty("Direction", &Z::Direction,
                                             {"tzdHorizontal", "tzdVertical", "tzdBoth"},
                                             tzdBoth));
    TPropertyInfo keyShift;
    keyShift.Name = "KeyShift";
    keyShift.Kind = pkSet;
    const std::vector<AnsiString> shiftNames = {"ssShift", "ssAlt",    "ssCtrl",  "ssLeft",
                                                "ssRight", "ssMiddle", "ssDouble"};
    // The names are indexed by each item's ordinal, so their order must follow TShiftStateItem.
    // {ssShift, ssCtrl} becomes "ssShift,ssCtrl".
    keyShift.GetText = [shiftNames](TObject* o) {
        AnsiString text;
        for (TShiftStateItem item : static_cast<Z*>(o)->KeyShift)
            text += (text.IsEmpty() ? "" : ",") + shiftNames[item];
        return text;
    };
    // The text is wrapped in commas and each ",name," is searched for, so only whole names match.
    // Unknown names are ignored, and a space after a comma hides the name that follows it.
    keyShift.SetText = [shiftNames](TObject* o, const AnsiString& text) {
        TShiftState state;
        for (size_t i = 0; i < shiftNames.size(); ++i)
            if (("," + text + ",").Pos("," + shiftNames[i] + ",") > 0)
                state.insert(static_cast<TShiftStateItem>(i));
        static_cast<Z*>(o)->KeyShift = state;
    };
    RegisterProperty(zoom, keyShift);
    RegisterProperty(zoom, FieldProperty("MinimumPixels", pkInteger, &Z::MinimumPixels, 16));
    RegisterProperty(zoom, EnumFieldProperty("MouseButton", &Z::MouseButton,
                                             {"mbLeft", "mbRight", "mbMiddle"}, mbLeft));
    RegisterProperty(zoom, LazySubObjectProperty<Z>(
                               "Pen", [](Z* z) { return z->GetPen(); },
                               [](Z* z) { return z->PenIfAny() != nullptr; }));
    RegisterProperty(zoom, FieldProperty("UpLeftZooms", pkBool, &Z::UpLeftZooms, 0));

    using P = TCustomPlotPanelExtended;
    const TMetaClass* panel = P::StaticClass();
    RegisterProperty(panel, EnumProperty<P>("AllowPanning", &P::AllowPanning, &P::SetAllowPanning,
                                            {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"},
                                            pmBoth));
    // BackImage is stored only when a graphic is present, whereas the inside and mode flags below
    // are stored whenever the back-image object exists.
    RegisterProperty(panel, LazySubObjectProperty<P>(
                                "BackImage", [](P* p) { return p->GetBackImage(); },
                                [](P* p) { return p->HasBackImage(); }));
    const auto hasBackImage = [](P* p) { return p->BackImageIfAny() != nullptr; };
    RegisterProperty(panel, StoredWhen<P>(OrdinalProperty<P>("BackImageInside", pkBool,
                                                             &P::BackImageInside,
                                                             &P::SetBackImageInside, 0),
                                          hasBackImage));
    RegisterProperty(panel, StoredWhen<P>(EnumProperty<P>("BackImageMode", &P::BackImageMode,
                                                          &P::SetBackImageMode,
                                                          {"pbmStretch", "pbmTile", "pbmCenter",
                                                           "pbmCustom"},
                                                          pbmStretch),
                                          hasBackImage));
    // BackImageTransp carries no stored condition; without a graphic it reads false and writes are
    // dropped.
    RegisterProperty(panel, OrdinalProperty<P>("BackImageTransp", pkBool, &P::BackImageTransp,
                                               &P::SetBackImageTransp, 0));
    RegisterProperty(panel, LazySubObjectProperty<P>(
                                "Gradient", [](P* p) { return p->GetGradient(); },
                                [](P* p) { return p->GradientIfAny() != nullptr; }));
    // Zoom is a plain sub-object because zoom_ is created in the constructor.
    RegisterProperty(panel, SubObjectProperty<P>("Zoom", &P::Zoom));
    // The value only gives the initialiser something to hold; the registration runs once.
    return true;
}();

}  // namespace
