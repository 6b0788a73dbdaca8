/*
 * Provides gradient fills. A colour interpolation bends its steps by a balance curve, and the
 * gradient object holds the start, middle and end colours, the direction, the balance and the
 * radial offset. Rectangle, four-point, projected 3D and point-array Draw overloads all end in the
 * rectangle Draw: the polygon forms clip to their shape first and fill its bounds, with a
 * TUnclipScope removing the clip afterwards. Linear fills with a middle colour are split into two
 * halves at balance 50, and radial fills paint ellipses from the outside in. Setters call OnChange
 * only when a value changes.
 */
#include "PlotGradient.h"

#include "PlotPublished.h"

#include <cmath>

#include "PlotCanvas.h"

namespace {

TColor Grey(TColor color) {
    const TColor c = ColorToRGB(color);
    // The grey is the plain mean of the channels, so pure red (255, 0, 0) gives 85.
    const int g = (RedOf(c) + GreenOf(c) + BlueOf(c)) / 3;
    return PlotRGB(g, g, g);
}

int BalancedChannel(int from, int delta, int k, int last, int balance) {
    // Balance 50 is linear, so k = last reaches the target colour.
    if (balance == 50) return from + k * delta / last;
    // The exponent runs from 0.5 at balance 0 to 2 at balance 100. For example, balance 100 with k
    // 4 and last 9 gives 0.5 squared, a quarter of the delta. A higher balance stays near the
    // start colour longer.
    const double x = std::pow(static_cast<double>(k + 1) / (last + 1), balance * 0.015 + 0.5);
    return from + PlotRound(x * delta);
}

}  // namespace

TColor PlotGradientColor(TColor c0, TColor c1, int k, int last, int balance) {
    // A fill of one step (a diagonal fill of one pixel) has no steps to divide by at balance 50;
    // the curve of any other balance divides by the step count plus one.
    if (last <= 0 && balance == 50) return c0;
    auto channel = [&](int (*of)(TColor)) {
        // Each channel is masked to one byte before the colour is built.
        return BalancedChannel(of(c0), of(c1) - of(c0), k, last, balance) & 0xFF;
    };
    return PlotRGB(channel(RedOf), channel(GreenOf), channel(BlueOf));
}

TCustomPlotGradient::TCustomPlotGradient(const TNotifyEvent& onChange) : OnChange(onChange) {}

TCustomPlotGradient* TCustomPlotGradient::Create(const TNotifyEvent& onChange) {
    return new TCustomPlotGradient(onChange);
}

TCustomPlotGradient* TPlotGradient::Create(const TNotifyEvent& onChange) {
    return new TPlotGradient(onChange);
}

void TCustomPlotGradient::Assign(TPersistent* source) {
    // Sources that are not gradients go to the base Assign.
    auto* other = dynamic_cast<TCustomPlotGradient*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    balance_ = other->balance_;
    direction_ = other->direction_;
    endColor_ = other->endColor_;
    midColor_ = other->midColor_;
    radialX_ = other->radialX_;
    radialY_ = other->radialY_;
    startColor_ = other->startColor_;
    visible_ = other->visible_;
    // Assign copies values only: it keeps this object's OnChange and raises no change
    // notification.
    hasMidColor_ = other->hasMidColor_;
}

void TCustomPlotGradient::DoChanged() {
    if (OnChange) OnChange(this);
}

void TCustomPlotGradient::SetIntegerProperty(int& field, int value) {
    if (StoreChanged(field, value)) DoChanged();
}

void TCustomPlotGradient::SetDirection(TGradientDirection value) {
    if (StoreChanged(direction_, value)) DoChanged();
}

void TCustomPlotGradient::SetVisible(bool value) {
    if (StoreChanged(visible_, value)) DoChanged();
}

void TCustomPlotGradient::SetMidColor(TColor value) {
    // With a middle colour in use, clNone switches it off and any other value replaces it. Without
    // one, clNone does nothing and any other value switches it on.
    if (hasMidColor_) {
        if (value == clNone) {
            hasMidColor_ = false;
            DoChanged();
        } else {
            SetIntegerProperty(midColor_, value);
        }
        return;
    }
    if (value == clNone) return;
    hasMidColor_ = true;
    midColor_ = value;
    DoChanged();
}

void TCustomPlotGradient::UseMiddleColor() {
    // Switches the middle colour on with whatever colour midColor_ already holds.
    if (hasMidColor_) return;
    hasMidColor_ = true;
    DoChanged();
}

void TCustomPlotGradient::Draw(TPlotCanvas* canvas, const TRect& rect, int cornerSize) {
    const bool mono = canvas->GetMonochrome();
    // A monochrome canvas turns the linear fill's colours grey.
    const TColor start = mono ? Grey(startColor_) : startColor_;
    const TColor end = mono ? Grey(endColor_) : endColor_;
    const TColor mid = mono ? Grey(midColor_) : midColor_;
    if (cornerSize > 0) canvas->ClipRectangle(rect, cornerSize);
    // Every clip of a fill is taken away also when the fill fails.
    const TUnclipScope unclip(canvas, cornerSize > 0);
    const bool linear = direction_ == gdTopBottom || direction_ == gdBottomTop ||
                        direction_ == gdLeftRight || direction_ == gdRightLeft;
    if (direction_ == gdRadial) {
        DrawRadial(canvas, rect);
    } else if (hasMidColor_ && linear) {
        const TRect r = rect;
        const int midY = (r.Top + r.Bottom) / 2, midX = (r.Left + r.Right) / 2;
        // The rectangle is halved at its centre: vertically for the top-bottom directions and
        // horizontally for the left-right ones.
        const TRect top{r.Left, r.Top, r.Right, midY}, bottom{r.Left, midY, r.Right, r.Bottom};
        const TRect left{r.Left, r.Top, midX, r.Bottom}, right{midX, r.Top, r.Right, r.Bottom};
        switch (direction_) {
            case gdTopBottom:
                // Top-bottom fills the top half from mid to end and the bottom half from start to
                // mid. Bottom-top swaps which half takes which pair, and the left-right pair
                // follows the same pattern.
                canvas->GradientFill(top, mid, end, direction_, 50);
                canvas->GradientFill(bottom, start, mid, direction_, 50);
                break;
            case gdBottomTop:
                canvas->GradientFill(top, start, mid, direction_, 50);
                canvas->GradientFill(bottom, mid, end, direction_, 50);
                break;
            case gdLeftRight:
                canvas->GradientFill(left, mid, end, direction_, 50);
                canvas->GradientFill(right, start, mid, direction_, 50);
                break;
            default:
                canvas->GradientFill(left, start, mid, direction_, 50);
                canvas->GradientFill(right, mid, end, direction_, 50);
                break;
        }
    } else if (hasMidColor_ && (direction_ == gdFromCenter || direction_ == gdFromTopLeft ||
                                direction_ == gdFromBottomLeft)) {
        // For the centre and diagonal directions, the middle colour is not drawn and the balance
        // is held at 50.
        canvas->GradientFill(rect, start, end, direction_, 50);
    } else {
        // Without a middle colour, every non-radial direction uses the stored balance.
        canvas->GradientFill(rect, start, end, direction_, balance_);
    }
}

void TCustomPlotGradient::Draw(TPlotCanvas* canvas, TFourPoints& points) {
    // Taken before the clip turns the points into device units: the fill is drawn in logical
    // units, and on a mapped canvas (a chart printed into another canvas) device-unit bounds
    // would put it beside its clip.
    const TRect bounds = RectFromPolygon(points.data(), 4);
    canvas->ClipPolygon(points.data(), 4);
    const TUnclipScope unclip(canvas);
    Draw(canvas, bounds, 0);
}

void TCustomPlotGradient::Draw(TCanvas3D* canvas, const TFourPoints& points, int z) {
    TFourPoints projected;
    // Each corner is projected at depth z before the four-point Draw clips and fills.
    for (int i = 0; i < 4; ++i) projected[i] = canvas->Calculate3DPosition(points[i], z);
    Draw(static_cast<TPlotCanvas*>(canvas), projected);
}

void TCustomPlotGradient::Draw(TCanvas3D* canvas, TPointArray& points, int z, bool project) {
    // The bounds come from the unprojected points. When projecting, CalcRect3D maps them to depth
    // z for the fill.
    const TRect bounds = PolygonBounds(points);
    if (project) {
        TPointArray projected(points.size());
        for (size_t i = 0; i < points.size(); ++i)
            projected[i] = canvas->Calculate3DPosition(points[i], z);
        const TRect fill = canvas->CalcRect3D(bounds, z);
        canvas->ClipPolygon(projected.data(), static_cast<int>(projected.size()));
        const TUnclipScope unclip(canvas);
        Draw(static_cast<TPlotCanvas*>(canvas), fill, 0);
    } else {
        canvas->ClipPolygon(points.data(), static_cast<int>(points.size()));
        const TUnclipScope unclip(canvas);
        Draw(static_cast<TPlotCanvas*>(canvas), bounds, 0);
    }
}

void TCustomPlotGradient::DrawRadial(TPlotCanvas* canvas, const TRect& rect) {
    const TRect r = OrientRectangle(rect);
    const int w = r.Width(), h = r.Height();
    // At most 255 rings, and never more than the larger side in pixels.
    const int m = Min(255, Max(w, h));
    // An empty rectangle has no steps: the step sizes would divide by zero.
    if (m <= 0) return;
    // Monochrome output keeps a radial fill's colours.
    const TColor start = ColorToRGB(startColor_);
    const TColor end = ColorToRGB(endColor_);
    // At k = m, each ring spans half the width and half the height on either side of the centre,
    // which is the whole rectangle.
    const double u = 1.0 / m, stepX = w * 0.5 * u, stepY = h * 0.5 * u;
    canvas->ClipRectangle(r);
    TPen* pen = canvas->Pen();
    TBrush* brush = canvas->Brush();
    const TPenStyle penStyle = pen->Style();
    const TColor brushColor = brush->Color();
    const TBrushStyle brushStyle = brush->Style();
    // Puts back the pen style and the brush colour and style, and removes the clip, when the scope
    // ends, including on an exception.
    struct Restore {
        TPlotCanvas* canvas;
        TPenStyle penStyle;
        TColor brushColor;
        TBrushStyle brushStyle;
        ~Restore() {
            canvas->Pen()->SetStyle(penStyle);
            canvas->Brush()->SetColor(brushColor);
            canvas->Brush()->SetStyle(brushStyle);
            canvas->UnClipRectangle();
        }
    } restore{canvas, penStyle, brushColor, brushStyle};
    pen->SetStyle(psClear);
    // A solid brush whatever the canvas held (a hatched one would paint hatch lines, not the
    // fill), as the linear fills paint with their own brush; its style comes back too.
    brush->SetStyle(bsSolid);
    // The rectangle is first filled with the end colour, which stays in the corners that the
    // largest ellipse leaves uncovered.
    brush->SetColor(end);
    canvas->FillRect(r);
    // An odd width or height draws one ring fewer.
    const int n = (w % 2 != 0 || h % 2 != 0) ? m - 1 : m;
    // The centre sits at the rectangle's middle, moved by the radial offset plus one pixel.
    const double cx = (radialX_ + 1) + (r.Left + r.Right) * 0.5;
    const double cy = (radialY_ + 1) + (r.Top + r.Bottom) * 0.5;
    // At balance 50 each channel moves by its delta per step, taken once.
    auto stepOf = [&](int (*of)(TColor)) { return (of(end) - of(start)) * u; };
    const double redStep = stepOf(RedOf), greenStep = stepOf(GreenOf), blueStep = stepOf(BlueOf);
    // Rings are drawn from the largest down, so each smaller one paints over the last, and k = 0
    // at the centre takes the start colour.
    for (int k = n; k >= 0; --k) {
        TColor color;
        if (balance_ == 50) {
            auto channel = [&](int (*of)(TColor), double step) {
                return (of(start) + PlotRound(k * step)) & 0xFF;
            };
            color = PlotRGB(channel(RedOf, redStep), channel(GreenOf, greenStep),
                            channel(BlueOf, blueStep));
        } else {
            // Other balances bend the ring colours through PlotGradientColor, with n as the last
            // step.
            color = PlotGradientColor(start, end, k, n, balance_);
        }
        brush->SetColor(color);
        canvas->Ellipse(PlotRound(cx - k * stepX), PlotRound(cy - k * stepY),
                        PlotRound(cx + k * stepX), PlotRound(cy + k * stepY));
    }
}

void TPlotFontGradient::Assign(TPersistent* source) {
    // Only the outline flag is copied here. The base Assign copies the rest.
    if (auto* other = dynamic_cast<TPlotFontGradient*>(source)) outline_ = other->outline_;
    TPlotGradient::Assign(source);
}

void TPlotFontGradient::SetOutline(bool value) {
    if (StoreChanged(outline_, value)) DoChanged();
}

namespace {

// The gradients' published properties, for the component streams.
const bool gradientPropertiesRegistered = [] {
    // Publishes the named properties of the gradient classes.
    PublishGradient(TPlotGradient::StaticClass(),
                    {"Balance", "Direction", "EndColor", "MidColor", "RadialX", "RadialY",
                     "StartColor", "Visible"});
    // The default outline value is 0.
    RegisterProperty(TPlotFontGradient::StaticClass(),
                     OrdinalProperty<TPlotFontGradient>("Outline", pkBool,
                                                        &TPlotFontGradient::Outline,
                                                        &TPlotFontGradient::SetOutline, 0));
    return true;
}();

}  // namespace
