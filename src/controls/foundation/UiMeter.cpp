/*
 * Draws a level meter as a solid bar or as LED segments, rectangular or trapezoidal, filling from
 * Min to Max in one of four directions. Paint renders into an off-screen bitmap: it fills the
 * background, draws a lowered trapezoid border when one is needed, then hands the inner area to
 * DrawLEDBar or DrawStandardBar. Those scale the value with Scaled and may add a raised bevel and
 * the percentage. Paint sets bevelInUse_ and outer_ for the bar drawers to read, so those two hold
 * only during a paint. Min, Max and Value keep their rules outside form loading, and Loaded
 * applies them once all three are read.
 */
#include "UiMeter.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "UiDrawing.h"

namespace {

bool Horizontal(TDirection direction) { return direction == dirLeft || direction == dirRight; }

// `length` times the share of the range that the value has reached, in 64 bits: wide ranges
// times a hundred or a bar's length overflow 32 (Max 30,000,000 and Value 25,000,000 showed
// "-59%").
int Scaled(int length, int value, int min, int max) {
    // Example: length 100, Value 25, range 0 .. 50 gives 100 * 25 / 50 = 50; the division
    // truncates toward zero.
    return static_cast<int>(int64_t(length) * (int64_t(value) - min) / (int64_t(max) - min));
}

// One of the meter's three segment counts or colours.
TPropertyInfo SegmentProperty(const AnsiString& name, TPropertyKind kind, int def,
                              std::function<int(TUiMeter*)> get,
                              std::function<void(TUiMeter*, int)> set) {
    // The ordinal getter and setter cast the streamed object to TUiMeter and call the lambdas,
    // which carry the segment group's number.
    TPropertyInfo info;
    info.Name = name;
    info.Kind = kind;
    info.GetOrd = [get](TObject* o) { return get(static_cast<TUiMeter*>(o)); };
    info.SetOrd = [set](TObject* o, int v) { set(static_cast<TUiMeter*>(o), v); };
    info.HasDefault = true;
    info.DefaultOrd = def;
    return info;
}

// Each property is registered with its default, for example Max 100, MeterType mtLED and
// SegSpacing 2.
const bool meterPropertiesRegistered = [] {
    using C = TUiMeter;
    const TMetaClass* meta = C::StaticClass();
    for (const auto& [name, get, set, def] :
         {std::tuple{"Min", &C::Min, &C::SetMin, 0}, std::tuple{"Max", &C::Max, &C::SetMax, 100},
          std::tuple{"Value", &C::Value, &C::SetValue, 0},
          std::tuple{"TrapezoidMin", &C::TrapezoidMin, &C::SetTrapMin, 6}})
        RegisterProperty(meta, OrdinalProperty<C>(name, pkInteger, get, set, def));
    RegisterProperty(meta, EnumProperty<C>("Direction", &C::Direction, &C::SetDirection,
                                           {"dirUp", "dirDown", "dirLeft", "dirRight"}, dirRight));
    RegisterProperty(meta, EnumProperty<C>("MeterType", &C::MeterType, &C::SetMeterType,
                                           {"mtNormal", "mtBar3D", "mtLED"}, mtLED));
    RegisterProperty(meta, EnumProperty<C>("MeterShape", &C::MeterShape, &C::SetMeterShape,
                                           {"msRectangular", "msTrapezoidal"}, msRectangular));
    for (const auto& [name, get, set, def] :
         {std::tuple{"BarColor", &C::BarColor, &C::SetBarColor, clRed},
          std::tuple{"BackColor", &C::BackColor, &C::SetBackColor, clBlack},
          std::tuple{"SegOffColor", &C::SegOffColor, &C::SetSegOffColor, clBlack}})
        RegisterProperty(meta, OrdinalProperty<C>(name, pkColor, get, set, def));
    RegisterProperty(meta, SubObjectProperty<C>("Bitmap", &C::Bitmap));
    RegisterProperty(meta, EnumProperty<C>("BrushStyle", &C::BrushStyle, &C::SetBrush,
                                           {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                            "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"},
                                           bsSolid));
    RegisterProperty(meta, OrdinalProperty<C>("ShowPercent", pkBool, &C::ShowPercent,
                                              &C::SetShowPercent, true));
    RegisterProperty(meta, OrdinalProperty<C>("SegSpacing", pkInteger, &C::SegSpacing,
                                              &C::SetSegSpacing, 2));
    // Defaults of segment groups 1 to 3 in order: group n reads counts[n - 1] and colors[n - 1].
    const int counts[] = {5, 3, 2};
    const TColor colors[] = {static_cast<TColor>(0x008000), static_cast<TColor>(0x00FFFF),
                             static_cast<TColor>(0x0000FF)};
    // Each group gets a Seg<n>Count and a Seg<n>Color property. The index is captured by value, so
    // each lambda addresses its own group; counts are cut to 8 bits on the way in.
    for (int index = 1; index <= 3; ++index) {
        const AnsiString prefix = "Seg" + IntToStr(index);
        RegisterProperty(meta, SegmentProperty(prefix + "Count", pkInteger, counts[index - 1],
                                               [index](C* m) { return m->GetSegCount(index); },
                                               [index](C* m, int v) {
                                                   m->SetSegCount(index, static_cast<uint8_t>(v));
                                               }));
        RegisterProperty(meta, SegmentProperty(prefix + "Color", pkColor, colors[index - 1],
                                               [index](C* m) { return m->GetSegColor(index); },
                                               [index](C* m, int v) {
                                                   m->SetSegColor(index, static_cast<TColor>(v));
                                               }));
    }
    RegisterProperty(meta, EnumProperty<C>("TrapezoidDir", &C::TrapezoidDir, &C::SetTrapDirect,
                                           {"tdLargeToSmall", "tdSmallToLarge"}, tdLargeToSmall));
    RegisterProperty(meta, EnumProperty<C>("TrapezoidShape", &C::TrapezoidShape,
                                           &C::SetTrapShape, {"tsLeft", "tsCenter", "tsRight"},
                                           tsCenter));
    RegisterProperty(meta, EnumProperty<C>("BorderOuter", &C::BorderOuter, &C::SetBorderOuter,
                                           FrameStyleExIdents(), fsStatus));
    // Publishes inherited properties without redefining them.
    PublishProperties(meta, {"Color", "ParentColor", "Font", "ParentFont"});
    RegisterClass(meta);
    return true;
}();

}  // namespace

// Any change to the owned bitmap repaints the meter. The outer border starts as fsStatus and the
// size as 150 x 30, keeping the current position.
TUiMeter::TUiMeter(TComponent* owner) : TUiBorder(owner), bitmap_(new TBitmap) {
    bitmap_->OnChange = [this](TObject*) { Invalidate(); };
    ControlStyle.insert(csFramed);
    ControlStyle.insert(csOpaque);
    TUiBorder::SetBorderOuter(fsStatus);
    SetBounds(Left(), Top(), 150, 30);
}

// The meter owns the bitmap it created in the constructor and frees it here, before the border's
// own teardown.
void TUiMeter::BeforeDestruction() {
    delete bitmap_;
    bitmap_ = nullptr;
    TUiBorder::BeforeDestruction();
}

// While a form is read, the bounds and the value are taken as they come; Loaded then applies
// their rules once all three are in.
void TUiMeter::SetMin(int value) {
    // Outside loading, a Min equal to Max moves one below it (Max 100 with Min 100 gives 99),
    // which keeps Scaled's divisor non-zero; Min may still pass Max.
    if (value == max_ && !InState(csLoading)) value = max_ - 1;
    min_ = value;
    Invalidate();
}

void TUiMeter::SetMax(int value) {
    // Likewise, a Max equal to Min moves one above it: Min 100 with Max 100 gives 101.
    if (value == min_ && !InState(csLoading)) value = min_ + 1;
    max_ = value;
    Invalidate();
}

// The setters let Min pass Max: the value keeps between the two bounds either way round.
void TUiMeter::SetValue(int value) {
    // Example: Min 10 and Max 0 clamp a Value of 20 to 10 and a Value of -5 to 0.
    if (!InState(csLoading)) value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    Change(value_, value);
}

// SetMax re-checks equal bounds by moving Max, then SetValue clamps. Streamed Min 5, Max 5 and
// Value 9 end as Max 6 and Value 6.
void TUiMeter::Loaded() {
    TUiBorder::Loaded();
    SetMax(max_);
    SetValue(value_);
}

// Maps group numbers 1 to 3 to array slots 0 to 2 and hands any other number to ListIndexError.
int TUiMeter::SegmentGroup(int index) {
    if (index < 1 || index > 3) ListIndexError(index);
    return index - 1;
}

// Example: Min 0, Max 200 and Value 50 give 25.
int TUiMeter::GetPercent() const { return Scaled(100, value_, min_, max_); }

// Copies the given image into the meter's own bitmap; the passed bitmap stays the caller's.
void TUiMeter::SetBitmap(TBitmap* value) { bitmap_->Assign(value); }

// Scales the area's far coordinate rather than its length. With an area of 0 .. 100 and Value 30
// of 0 .. 100, dirRight ends at 30 and dirLeft mirrors this to start at 100 + 0 - 30 = 70. The max
// and min keep the bar from turning inside out past its fixed edge.
TRect TUiMeter::BarRect(const TRect& area) const {
    const int right = Scaled(area.Right, value_, min_, max_);
    const int bottom = Scaled(area.Bottom, value_, min_, max_);
    TRect bar = area;
    switch (direction_) {
    case dirRight: bar.Right = std::max(area.Left, right); break;
    case dirDown: bar.Bottom = std::max(area.Top, bottom); break;
    case dirLeft: bar.Left = std::min(area.Right, area.Right + area.Left - right); break;
    case dirUp: bar.Top = std::min(area.Bottom, area.Bottom + area.Top - bottom); break;
    }
    return bar;
}

// The 3-D bar's raised rectangle: the client rectangle in the bitmap whose moving edge is the
// bar's end. A trapezoidal meter's bitmap covers the whole control, a rectangular one's only
// the client rectangle.
TRect TUiMeter::BevelRect(const TRect& bar) {
    const TRect client = ClientRect();
    TRect rect = Trapezoidal() ? client : TRect(0, 0, client.Width(), client.Height());
    switch (direction_) {
    case dirRight: rect.Right = bar.Right; break;
    case dirDown: rect.Bottom = bar.Bottom; break;
    case dirLeft: rect.Left = bar.Left; break;
    case dirUp: rect.Top = bar.Top; break;
    }
    return rect;
}

// Works on a copy: p2 and p3 move 1 pixel left and p3 and p4 move 1 pixel up, then Polygon fills
// the shape with the brush and outlines it with the pen.
void TUiMeter::FillTrapezoid(TCanvas* canvas, TTrap trap) {
    trap.p2.X -= 1;
    trap.p3.X -= 1;
    trap.p3.Y -= 1;
    trap.p4.Y -= 1;
    const TPoint points[] = {trap.p1, trap.p2, trap.p3, trap.p4};
    canvas->Polygon(points, 4);
}

// Centres the truncated percentage on the client rectangle's size, with a clear brush over the
// bar, in the control's font.
void TUiMeter::DrawPercent(TCanvas* canvas) {
    const AnsiString text = Format("%d%%", GetPercent());
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    const TRect client = ClientRect();
    canvas->TextOut((client.Width() - canvas->TextWidth(text)) / 2,
                    (client.Height() - canvas->TextHeight(text)) / 2, text);
}

// The inner trapezoid uses trapMin_ less both bevel widths, so it stays inside the lowered border.
// With tdSmallToLarge both trapezoids are cut at the bar's end, so the shape grows with the value.
void TUiMeter::DrawStandardBar(TCanvas* canvas, const TRect& area) {
    const TRect bar = BarRect(area);
    TTrap inner = outer_, outer = outer_;
    if (Trapezoidal()) {
        SetTrapezoid(inner, area, trapMin_ - 2 * bevelInUse_, trapShape_, direction_,
                     trapDirect_);
        // Without a lowered or raised border the bar's trapezoid is the outer one as well.
        if (bevelInUse_ == 0) outer = inner;
        if (trapDirect_ == tdSmallToLarge) {
            inner = AdjustTrapezoid(inner, bar, direction_);
            outer = AdjustTrapezoid(outer, bar, direction_);
        }
    }
    // A non-empty bitmap replaces the colour fill and is tiled over the bar. For a trapezoid it is
    // clipped to the inner polygon, and the clip is cleared and the region deleted right after.
    if (!bitmap_->Empty()) {
        if (!Trapezoidal()) {
            TileBitmap(canvas, bitmap_, bar);
        } else if (value_ > 0) {
            const TPoint points[] = {inner.p1, inner.p2, inner.p3, inner.p4};
            HRGN region = CreatePolygonRgn(reinterpret_cast<const POINT*>(points), 4, WINDING);
            SelectClipRgn(canvas->Handle(), region);
            TileBitmap(canvas, bitmap_, bar);
            SelectClipRgn(canvas->Handle(), nullptr);
            DeleteObject(region);
        }
    } else {
        // The bar colour fills in the brush style. With tdLargeToSmall the trapezoid is rebuilt
        // over the bar rectangle itself. A solid rectangle uses FillRect, and any other style uses
        // Rectangle so the pen outlines the hatched bar.
        canvas->Brush()->SetStyle(brushStyle_);
        canvas->Brush()->SetColor(barColor_);
        canvas->Pen()->SetColor(barColor_);
        if (Trapezoidal()) {
            if (value_ > 0) {
                TTrap shape = inner;
                if (trapDirect_ == tdLargeToSmall)
                    SetTrapezoid(shape, bar, trapMin_ - 2 * bevelInUse_, trapShape_, direction_,
                                 trapDirect_);
                FillTrapezoid(canvas, shape);
            }
        } else if (brushStyle_ == bsSolid) {
            canvas->FillRect(bar);
        } else {
            canvas->Rectangle(bar.Left, bar.Top, bar.Right, bar.Bottom);
        }
    }
    const int bevel = BevelWidth();
    const TRect raisedArea = BevelRect(bar);
    // The raised bevel is drawn only when twice its width fits in both sides of the raised
    // rectangle, so a very short bar gets none.
    if (meterType_ == mtBar3D && 2 * bevel < raisedArea.Width() &&
        2 * bevel < raisedArea.Height()) {
        if (!Trapezoidal()) {
            DrawBevel(canvas, raisedArea, clBtnHighlight, clBtnShadow, bevel, AllSides);
        } else {
            // The raised bevel follows the outer trapezoid: cut at the bar's end when the
            // trapezoid grows with the value, recomputed over the client rectangle otherwise.
            TTrap raised = outer;
            if (trapDirect_ == tdLargeToSmall)
                SetTrapezoid(raised, raisedArea, trapMin_, trapShape_, direction_, trapDirect_);
            DrawTrapezoidBorder(canvas, raised, TTrapBevelStyle::bsRaised, bevel);
        }
    }
    if (showPercent_) DrawPercent(canvas);
}

// Example: counts 5, 3 and 2 with 7 lit give segments 0 to 4 group 1's colour, 5 and 6 group 2's,
// and 7 to 9 the off colour.
TColor TUiMeter::SegmentColor(int index, int lit) const {
    if (index >= lit) return segOffColor_;
    if (index < segCount_[0]) return segColor_[0];
    if (index < segCount_[0] + segCount_[1]) return segColor_[1];
    return segColor_[2];
}

void TUiMeter::DrawLEDBar(TCanvas* canvas, const TRect& area) {
    // With no segments nothing is drawn, which also avoids the divisions by n below.
    const int n = segCount_[0] + segCount_[1] + segCount_[2];
    if (n == 0) return;
    // Lit segments round down: 10 segments at Value 45 of 0 .. 100 light 4.
    const int lit = Scaled(n, value_, min_, max_);
    TRect inside = area;
    Shrink(inside, segSpacing_);
    TTrap trap = {};
    if (Trapezoidal()) {
        SetTrapezoid(trap, area, trapMin_ - 2 * bevelInUse_, trapShape_, direction_,
                     trapDirect_);
        InflateTrapezoid(trap, -segSpacing_);
    }
    const bool horizontal = Horizontal(direction_);
    const int length = horizontal ? inside.Width() : inside.Height();
    // Segment length leaves n - 2 gaps inside the shrunk area. Length 146, spacing 2 and 10
    // segments give (146 - 16) / 10 = 13 pixels, stepping 15.
    const int segment = (length - (n - 2) * segSpacing_) / n;
    const int advance = segment + segSpacing_;
    canvas->Brush()->SetStyle(bsSolid);
    // Segments are laid out from the direction's start edge. Rectangular ones lose 1 pixel on each
    // side; trapezoidal ones are the inset trapezoid cut to the segment's span and outlined in
    // black.
    for (int i = 0; i < n; ++i) {
        TRect r = inside;
        switch (direction_) {
        case dirRight: r.Left = inside.Left + i * advance; r.Right = r.Left + segment; break;
        case dirLeft: r.Right = inside.Right - i * advance; r.Left = r.Right - segment; break;
        case dirDown: r.Top = inside.Top + i * advance; r.Bottom = r.Top + segment; break;
        case dirUp: r.Bottom = inside.Bottom - i * advance; r.Top = r.Bottom - segment; break;
        }
        canvas->Brush()->SetColor(SegmentColor(i, lit));
        if (Trapezoidal()) {
            canvas->Pen()->SetColor(clBlack);
            FillTrapezoid(canvas, AdjustTrapezoid(trap, r, direction_));
        } else {
            Shrink(r, 1);
            canvas->FillRect(r);
        }
    }
}

void TUiMeter::Paint() {
    // Below 4 pixels in either dimension nothing is drawn.
    if (Width() < 4 || Height() < 4) return;
    const TRect client = ClientRect();
    // A rectangular meter lets the border paint itself and covers only its client rectangle; a
    // trapezoidal one covers the whole control, with the corners left in clBtnFace.
    if (!Trapezoidal()) TUiBorder::Paint();
    // All drawing goes into this bitmap, which is copied to the control in a single Draw at the
    // end.
    TBitmap image;
    TCanvas* canvas = image.Canvas();
    TRect area = Trapezoidal() ? TRect(0, 0, Width(), Height()) : client;
    image.SetSize(area.Width(), area.Height());
    canvas->Brush()->SetColor(Trapezoidal() ? clBtnFace : backColor_);
    canvas->FillRect(TRect(0, 0, area.Width(), area.Height()));
    const TFrameStyleEx outer = BorderOuter();
    // Only a lowered or raised outer border reserves bevel width.
    bevelInUse_ = outer == fsLowered || outer == fsRaised ? BevelWidth() : 0;
    // A bevelled trapezoid has its outer shape filled with the back colour, unless that is already
    // clBtnFace, and then gets a lowered border of BevelWidth.
    if (bevelInUse_ > 0 && Trapezoidal()) {
        SetTrapezoid(outer_, area, trapMin_, trapShape_, direction_, trapDirect_);
        if (backColor_ != clBtnFace) {
            canvas->Brush()->SetColor(backColor_);
            canvas->Pen()->SetColor(backColor_);
            FillTrapezoid(canvas, outer_);
        }
        DrawTrapezoidBorder(canvas, outer_, TTrapBevelStyle::bsLowered, BevelWidth());
    }
    Shrink(area, bevelInUse_);
    // A rectangular area moves from control to bitmap coordinates and then grows by 1 pixel at the
    // left and top. For example, a client rectangle at 2, 2 of 100 x 20 with no bevel becomes -1,
    // -1 .. 100, 20.
    if (!Trapezoidal()) {
        OffsetRect(reinterpret_cast<RECT*>(&area), -client.Left, -client.Top);
        area.Left -= 1;
        area.Top -= 1;
    }
    if (meterType_ == mtLED)
        DrawLEDBar(canvas, area);
    else
        DrawStandardBar(canvas, area);
    // The bitmap goes to the client origin for a rectangular meter and to the control's origin for
    // a trapezoidal one.
    Canvas()->Draw(Trapezoidal() ? 0 : client.Left, Trapezoidal() ? 0 : client.Top, &image);
}
