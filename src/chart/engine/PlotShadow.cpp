/*
 * Holds a shadow's colour, offsets, smoothing and transparency, and draws it beside a rectangle or
 * an ellipse. Each setter stores its value through StoreChanged and calls OnChange only when that
 * reports a change. Drawing begins with PrepareCanvas. It selects a solid brush and, when
 * transparency is nonzero, opens a blend into blend_. DrawBlended then hands that blend to the
 * canvas with the drawing and clears the field. FinishBlending can end a blend still held.
 */
#include "PlotShadow.h"

#include <utility>

#include "PlotPublished.h"

#include "PlotBlend.h"
#include "PlotCanvas.h"
#include "PlotGradient.h"

TPlotShadow::TPlotShadow(const TNotifyEvent& onChange) : OnChange(onChange) {}

// Frees a blend still held, as after a PrepareCanvas call that no draw followed.
TPlotShadow::~TPlotShadow() { TObject::Free(blend_); }

// Copies only the five style values. OnChange, the stored defaults and any open blend stay as they
// are, and no change event is raised.
void TPlotShadow::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPlotShadow*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    color_ = other->color_;
    horizSize_ = other->horizSize_;
    smooth_ = other->smooth_;
    transparency_ = other->transparency_;
    vertSize_ = other->vertSize_;
}

void TPlotShadow::Changed() {
    if (OnChange) OnChange(this);
}

void TPlotShadow::SetIntegerProperty(int& field, int value) {
    if (StoreChanged(field, value)) Changed();
}

void TPlotShadow::SetSmooth(bool value) {
    if (StoreChanged(smooth_, value)) Changed();
}

void TPlotShadow::SetSize(int value) {
    if (horizSize_ == value && vertSize_ == value) return;
    horizSize_ = vertSize_ = value;
    Changed();
}

bool TPlotShadow::PrepareCanvas(TCanvas3D* canvas, const TRect& rect, int z) {
    // One nonzero offset is enough to draw.
    if (color_ == clNone || (horizSize_ == 0 && vertSize_ == 0)) return false;
    canvas->Brush()->SetColor(color_);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetStyle(psClear);
    // The blend covers the box moved by both offsets and projected at depth z, so only the
    // shadow's area is mixed.
    if (transparency_ != 0) {
        const TRect shifted{rect.Left + horizSize_, rect.Top + vertSize_, rect.Right + horizSize_,
                            rect.Bottom + vertSize_};
        blend_ = canvas->BeginBlending(canvas->RectFromRectZ(shifted, z), transparency_);
    }
    return true;
}

void TPlotShadow::FinishBlending(TPlotCanvas* canvas) {
    // Clearing blend_ before EndBlending ends each blend at most once.
    if (transparency_ == 0 || !blend_) return;
    TPlotBlend* blend = blend_;
    blend_ = nullptr;
    canvas->EndBlending(blend);
}

void TPlotShadow::DrawBlended(TCanvas3D* canvas, const std::function<void()>& draw) {
    // std::exchange hands over the open blend, or null, and clears blend_ in one step, so
    // FinishBlending later finds nothing to end.
    canvas->DrawBlended(std::exchange(blend_, nullptr), draw);
}

void TPlotShadow::Draw(TCanvas3D* canvas, const TRect& rect, int z) {
    if (!PrepareCanvas(canvas, rect, z)) return;
    DrawBlended(canvas, [&] {
        if (smooth_ && GetSize() >= 2)
            DrawSmooth(canvas, rect);
        else
            DrawFlat(canvas, rect, z);
    });
}

void TPlotShadow::DrawSmooth(TCanvas3D* canvas, const TRect& r) {
    const int h = horizSize_, v = vertSize_;
    TPen* pen = canvas->Pen();
    pen->SetStyle(psSolid);
    const TColor base = ColorToRGB(color_);
    // The colour's grey level sets the fade step. Black has average 0, so with v = 3 the step is
    // round(255 / 3) = 85 per row. White has 255, which gives a step of 0 and no fade.
    const double average = (RedOf(base) + GreenOf(base) + BlueOf(base)) / 3.0;
    if (v > 0) {
        const int q = PlotRound((255 - average) / v);
        pen->SetColor(color_);
        // Row i lies at Bottom + i - 1, and its right end grows by one pixel per row. After each
        // row the pen is brightened by the step. A negative offset skips the loop.
        for (int i = 1; i <= v; ++i) {
            canvas->DoHorizLine(r.Left + h, r.Right + h - v + i - 1, r.Bottom + i - 1);
            pen->SetColor(ApplyBright(pen->Color(), static_cast<uint8_t>(Min(q, 255))));
        }
    }
    if (h > 0) {
        const int q = PlotRound((255 - average) / h);
        pen->SetColor(color_);
        for (int i = 1; i <= h; ++i) {
            canvas->DoVertLine(r.Right + i - 1, r.Top + v, r.Bottom + v - h + i - 1);
            // This pixel fills the diagonal corner where the two fading strips meet.
            canvas->SetPixel(r.Right + i - 2, r.Bottom + v - h + i - 2, pen->Color());
            pen->SetColor(ApplyBright(pen->Color(), static_cast<uint8_t>(Min(q, 255))));
        }
    }
}

void TPlotShadow::DrawFlat(TCanvas3D* canvas, const TRect& r, int z) {
    const int h = horizSize_, v = vertSize_;
    // Without the rotation lock, both strips go through the depth-aware RectangleWithZ. Otherwise
    // plain rectangles are used, and a negative offset puts the strip above or left of the box.
    if (canvas->RotationLock == 0) {
        canvas->RectangleWithZ({r.Left + h, r.Bottom, r.Right + h, r.Bottom + v}, z);
        canvas->RectangleWithZ({r.Right, r.Top + v, r.Right + h, r.Bottom + v}, z);
        return;
    }
    if (v != 0) {
        if (v > 0)
            canvas->Rectangle(r.Left + h, r.Bottom, r.Right + h, r.Bottom + 1 + v);
        else
            canvas->Rectangle(r.Left + h, r.Top + 1, r.Right + h, r.Top + v);
    }
    if (h != 0) {
        if (h > 0)
            canvas->Rectangle(r.Right, r.Top + v, r.Right + 1 + h, r.Bottom + v + 1);
        else
            canvas->Rectangle(r.Left + 1, r.Top + v, r.Left + h, r.Bottom + v + 1);
    }
}

void TPlotShadow::DrawEllipse(TCanvas3D* canvas, const TRect& rect, int z) {
    if (!PrepareCanvas(canvas, rect, z)) return;
    const TRect shifted{rect.Left + horizSize_, rect.Top + vertSize_, rect.Right + horizSize_,
                        rect.Bottom + vertSize_};
    DrawBlended(canvas, [&] {
        // Unlike Draw, the smooth form needs no minimum size here. The clip is limited to the
        // projected ellipse, and a radial gradient from the darkened to the brightened colour
        // fills it.
        if (smooth_) {
            const TRect projected = canvas->CalcRect3D(shifted, z);
            canvas->ClipEllipse(projected);
            const TUnclipScope unclip(canvas);
            TCustomPlotGradient gradient;
            gradient.SetStartColor(ApplyDark(color_, 128));
            gradient.SetEndColor(ApplyBright(color_, 32));
            gradient.DrawRadial(canvas, projected);
        } else {
            canvas->EllipseWithZ(shifted.Left, shifted.Top, shifted.Right, shifted.Bottom, z);
        }
    });
}

namespace {

// The shadow's published properties, for the component streams.
const bool shadowPropertiesRegistered = [] {
    using S = TPlotShadow;
    const TMetaClass* shadow = S::StaticClass();
    // Color, HorizSize and VertSize are written only when they differ from ColorDefault or
    // SizeDefault, which owners may change. Size has no entry, so it is saved through the two
    // offsets.
    RegisterProperty(shadow, StoredWhen<S>(OrdinalProperty<S>("Color", pkColor, &S::Color,
                                                              &S::SetColor),
                                           [](S* s) { return s->IsColorStored(); }));
    RegisterProperty(shadow, StoredWhen<S>(OrdinalProperty<S>("HorizSize", pkInteger,
                                                              &S::HorizSize, &S::SetHorizSize),
                                           [](S* s) { return s->IsHorizStored(); }));
    RegisterProperty(shadow, OrdinalProperty<S>("Smooth", pkBool, &S::Smooth, &S::SetSmooth, 1));
    RegisterProperty(shadow, OrdinalProperty<S>("Transparency", pkInteger, &S::Transparency,
                                                &S::SetTransparency, 0));
    RegisterProperty(shadow, StoredWhen<S>(OrdinalProperty<S>("VertSize", pkInteger,
                                                              &S::VertSize, &S::SetVertSize),
                                           [](S* s) { return s->IsVertStored(); }));
    return true;
}();

}  // namespace
