/*
 * Builds the framed box drawn for chart elements, and turns rectangles into rotated corner lists.
 * The base class owns a pen and a brush made on first use, both wired to a change handler that
 * invalidates the parent panel. The shape adds a font, a shadow and an optional gradient wired to
 * the same handler. DrawRectRotated opens the box's blend and runs DrawBox inside it: shadow, then
 * gradient or brush fill, then outline and, when unrotated, the bevel. DefineProperties reads
 * separate shadow colour and size entries into the shadow object.
 */
#include "PlotShape.h"

#include <cmath>

#include "PlotBlend.h"
#include "PlotPanel.h"
#include "PlotPublished.h"
#include "cl_filer.h"

void RectToFourPoints(const TRect& rect, double angle, TFourPoints& points) {
    const TPoint center = RectCenter(rect);
    const double a = angle * PlotPiStep;
    // Taking the angle in degrees as the header states, 90 gives s = 1 and c = 0, so a corner
    // offset of (10, -5) from the centre becomes (-5, -10).
    const double s = std::sin(a), c = std::cos(a);
    const TPoint corners[4] = {{rect.Left, rect.Top},
                               {rect.Right, rect.Top},
                               {rect.Right, rect.Bottom},
                               {rect.Left, rect.Bottom}};
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].X - center.X, dy = corners[i].Y - center.Y;
        points[i] = {center.X + PlotRound(dx * c + dy * s), center.Y + PlotRound(-dx * s + dy * c)};
    }
}

// ---------------------------------------------------------------------------------------------
// TPlotCustomShapeBrushPen

namespace {

TChartBrush* NewChartBrush(const TNotifyEvent& onChange) { return new TChartBrush(onChange); }

}  // namespace

TPlotCustomShapeBrushPen::TPlotCustomShapeBrushPen(TCustomPlotPanel* parent) {
    SetParent(parent);
    pen_ = new TChartPen(ChangeHandler());
}

TPlotCustomShapeBrushPen::~TPlotCustomShapeBrushPen() {
    TObject::Free(brush_);
    TObject::Free(pen_);
}

TNotifyEvent TPlotCustomShapeBrushPen::ChangeHandler() {
    // The handler captures this. Every object given it in this file is freed by the shape's
    // destructors.
    return [this](TObject* sender) { CanvasChanged(sender); };
}

TChartBrushClass TPlotCustomShapeBrushPen::GetBrushClass() const { return NewChartBrush; }

TChartBrush* TPlotCustomShapeBrushPen::Brush() {
    // The factory is virtual and is called on first use, not in the constructor, so a subclass's
    // brush class takes effect.
    if (!brush_) brush_ = GetBrushClass()(ChangeHandler());
    return brush_;
}

void TPlotCustomShapeBrushPen::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPlotCustomShapeBrushPen*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Brush() creates a missing brush on either side. visible_ is copied directly, without the
    // parent's setter or a repaint.
    Brush()->Assign(other->Brush());
    pen_->Assign(other->pen_);
    visible_ = other->visible_;
}

void TPlotCustomShapeBrushPen::SetVisible(bool value) {
    // With a parent, the value goes through the panel's SetBooleanProperty; without one it is only
    // stored.
    if (parent_)
        parent_->SetBooleanProperty(visible_, value);
    else
        visible_ = value;
}

void TPlotCustomShapeBrushPen::Repaint() {
    if (parent_) parent_->Invalidate();
}

void TPlotCustomShapeBrushPen::CanvasChanged(TObject*) { Repaint(); }

// ---------------------------------------------------------------------------------------------
// TPlotCustomShape

TPlotCustomShape::TPlotCustomShape(TCustomPlotPanel* parent) : TPlotCustomShapeBrushPen(parent) {
    font_ = new TPlotFont(ChangeHandler());
    shadow_ = new TPlotShadow(ChangeHandler());
    TPlotCustomShape::InitShadow(shadow_);
}

TPlotCustomShape::~TPlotCustomShape() {
    TObject::Free(font_);
    TObject::Free(shadow_);
    TObject::Free(gradient_);
}

TPlotGradientClass TPlotCustomShape::GetGradientClass() const { return TPlotGradient::Create; }

void TPlotCustomShape::InitShadow(TPlotShadow* shadow) {
    shadow->SetColor(clBlack);
    shadow->SetSize(3);
    shadow->ColorDefault = clBlack;
    shadow->SizeDefault = 3;
}

void TPlotCustomShape::Assign(TPersistent* source) {
    // Own fields are copied only from another shape, but the base Assign runs for every source. A
    // null gradient or shadow in the source frees this shape's own.
    if (auto* other = dynamic_cast<TPlotCustomShape*>(source)) {
        bevel_ = other->bevel_;
        bevelWidth_ = other->bevelWidth_;
        color_ = other->color_;
        font_->Assign(other->font_);
        SetGradient(other->gradient_);
        shapeStyle_ = other->shapeStyle_;
        SetShadow(other->shadow_);
        textFormat_ = other->textFormat_;
        transparent_ = other->transparent_;
        transparency_ = other->transparency_;
    }
    TPlotCustomShapeBrushPen::Assign(source);
}

void TPlotCustomShape::SetBevel(TBevelCut value) {
    if (StoreChanged(bevel_, value)) Repaint();
}

void TPlotCustomShape::SetBevelWidth(int value) {
    if (StoreChanged(bevelWidth_, value)) Repaint();
}

void TPlotCustomShape::SetShapeStyle(TChartObjectShapeStyle value) {
    if (StoreChanged(shapeStyle_, value)) Repaint();
}

void TPlotCustomShape::SetTextFormat(TTextFormat value) {
    if (StoreChanged(textFormat_, value)) Repaint();
}

void TPlotCustomShape::SetTransparency(int value) {
    if (StoreChanged(transparency_, value)) Repaint();
}

void TPlotCustomShape::SetColor(TColor value) {
    if (Parent())
        Parent()->SetColorProperty(color_, value);
    else
        color_ = value;
}

void TPlotCustomShape::SetTransparent(bool value) {
    if (Parent())
        Parent()->SetBooleanProperty(transparent_, value);
    else
        transparent_ = value;
}

TCustomPlotGradient* TPlotCustomShape::GetGradient() {
    if (!gradient_) gradient_ = GetGradientClass()(ChangeHandler());
    return gradient_;
}

void TPlotCustomShape::SetGradient(TCustomPlotGradient* gradient) {
    if (gradient)
        GetGradient()->Assign(gradient);
    else
        FreeAndNil(gradient_);
}

void TPlotCustomShape::SetShadow(TPlotShadow* shadow) {
    if (!shadow) {
        FreeAndNil(shadow_);
        return;
    }
    // A new shadow first gets InitShadow's colour, size and stored defaults, because Assign does
    // not copy ColorDefault or SizeDefault.
    if (!shadow_) {
        shadow_ = new TPlotShadow(ChangeHandler());
        InitShadow(shadow_);
    }
    shadow_->Assign(shadow);
}

void TPlotCustomShape::SetShadowColor(TColor value) {
    // The separate shadow setters do nothing once the shadow has been removed.
    if (shadow_) shadow_->SetColor(value);
}

void TPlotCustomShape::SetShadowSize(int value) {
    if (shadow_) shadow_->SetSize(value);
}

void TPlotCustomShape::DrawOutline(TPlotCanvas3D* canvas, const TRect& r, double angle, int z) {
    // Only a positive angle draws the turned polygon. Zero or a negative angle draws the plain
    // box: at depth z on fully rotating canvases, otherwise square or with 16-pixel round corners,
    // as ShapeStyle says.
    if (angle > 0) {
        TFourPoints points;
        RectToFourPoints(r, angle, points);
        canvas->Polygon(points.data(), 4);
    } else if (canvas->GetSupportsFullRotation()) {
        canvas->RectangleWithZ(r, z);
    } else if (shapeStyle_ == fosRectangle) {
        canvas->Rectangle(r);
    } else {
        canvas->RoundRect(r, 16, 16);
    }
}

void TPlotCustomShape::DrawRectRotated(const TRect& rect, double angle, int z) {
    // A transparent shape, or one without a panel, draws nothing, including its shadow.
    if (transparent_ || !Parent()) return;
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    TPlotBlend* blend = nullptr;
    if (transparency_ > 0) {
        TRect area = rect;
        // When turned, the blend covers the bounding box of the four corners, so the whole rotated
        // box is mixed.
        if (angle != 0) {
            TFourPoints points;
            RectToFourPoints(rect, angle, points);
            area = RectFromPolygon(points.data(), 4);
        }
        blend = canvas->BeginBlending(area, transparency_);
    }
    canvas->DrawBlended(blend, [&] { DrawBox(canvas, rect, angle, z); });
}

void TPlotCustomShape::DrawBox(TPlotCanvas3D* canvas, const TRect& rect, double angle, int z) {
    // A shadow needs a shadow object, a nonzero size and a non-clear brush. The offset strips are
    // drawn only for an unrotated square box, on the front plane unless the canvas rotates fully.
    // A translucent box also gets the shadow's outline.
    if (shadow_ && shadow_->GetSize() != 0 && Brush()->Style() != bsClear) {
        if (angle == 0 && shapeStyle_ == fosRectangle) {
            const TFrontPlaneScope flat(canvas, !canvas->GetSupportsFullRotation());
            shadow_->Draw(canvas, rect, z);
        }
        if (transparency_ > 0) DrawTranslucentShadow(canvas, rect, angle, z);
    }
    if (gradient_ && gradient_->Visible()) {
        if (angle > 0) {
            TFourPoints points;
            RectToFourPoints(rect, angle, points);
            if (canvas->GetSupportsFullRotation())
                gradient_->Draw(static_cast<TCanvas3D*>(canvas), points, z);
            else
                gradient_->Draw(static_cast<TPlotCanvas*>(canvas), points);
        } else if (canvas->GetSupportsFullRotation()) {
            // At the depth the frame is drawn at.
            const TFourPoints corners = {TPoint(rect.Left, rect.Top), TPoint(rect.Right, rect.Top),
                                         TPoint(rect.Right, rect.Bottom),
                                         TPoint(rect.Left, rect.Bottom)};
            gradient_->Draw(static_cast<TCanvas3D*>(canvas), corners, z);
        } else {
            gradient_->Draw(canvas, rect, shapeStyle_ == fosRoundRectangle ? 16 : 0);
        }
        // Clearing the brush makes the outline draw only the frame, leaving the gradient showing.
        canvas->Brush()->SetStyle(bsClear);
    } else {
        canvas->AssignBrush(Brush(), color_);
    }
    canvas->AssignVisiblePen(Pen());
    DrawOutline(canvas, rect, angle, z);
    if (angle == 0) {
        TRect bevelRect = rect;
        DrawBevel(canvas, bevel_, bevelRect, bevelWidth_, 0);
    }
}

void TPlotCustomShape::DrawTranslucentShadow(TPlotCanvas3D* canvas, const TRect& rect,
                                             double angle, int z) {
    int h = shadow_->HorizSize(), v = shadow_->VertSize();
    // A visible frame pushes the shadow out by the pen width: offsets of 3 and 3 with a 1-pixel
    // pen move it by 4 and 4.
    if (Max(h, v) > 0 && Pen()->Visible()) {
        h += Pen()->Width();
        v += Pen()->Width();
    }
    canvas->Pen()->SetStyle(psClear);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(shadow_->Color());
    const TRect moved{rect.Left + h, rect.Top + v, rect.Right + h, rect.Bottom + v};
    // The shadow has its own blend, separate from the box's, opened only for nonzero shadow
    // transparency.
    TPlotBlend* shadowBlend = shadow_->Transparency() != 0
                                  ? canvas->BeginBlending(moved, shadow_->Transparency())
                                  : nullptr;
    canvas->DrawBlended(shadowBlend, [&] { DrawOutline(canvas, moved, angle, z); });
}

// ---------------------------------------------------------------------------------------------
// Streaming

void TPlotCustomShape::DefineProperties(TFiler* filer) {
    TPlotCustomShapeBrushPen::DefineProperties(filer);
    // No writer is given for either entry, so they are only read, and the values end up in Shadow.
    filer->DefineProperty(
        "ShadowColor",
        [this](TReader* reader) {
            // A number is taken as the colour itself. An identifier goes through IdentToColor, and
            // an unknown name throws EConvertError naming it.
            if (reader->NextValue() != vaIdent) return SetShadowColor(reader->ReadInteger());
            const AnsiString ident = reader->ReadIdent();
            TColor color = clNone;
            if (!IdentToColor(ident, color)) throw EConvertError("Invalid colour " + ident);
            SetShadowColor(color);
        },
        nullptr, false);
    filer->DefineProperty(
        "ShadowSize", [this](TReader* reader) { SetShadowSize(reader->ReadInteger()); }, nullptr,
        false);
}

namespace {

// The framed shape's published properties, for the component streams.
const bool shapePropertiesRegistered = [] {
    // Transparency and TextFormat are not in this list.
    PublishShape(TPlotShape::StaticClass(), {"Bevel", "BevelWidth", "Color", "Font", "Gradient",
                                             "Shadow", "ShapeStyle", "Transparent"});
    return true;
}();

}  // namespace
