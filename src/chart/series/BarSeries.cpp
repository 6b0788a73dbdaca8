// Bar series.
#include "BarSeries.h"

#include <algorithm>
#include <vector>

#include "ChartRegistry.h"
#include "PlotAxisPanel.h"
#include "PlotBlend.h"
#include "PlotGeometry.h"
#include "PlotMarks.h"
#include "PlotPointer.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "PlotView3D.h"
#include "Plotconst.h"
#include "SeriesStacking.h"

using namespace Plotconst;

namespace {

// A slant cube is a cylinder of four sides: the canvas' side count while one is drawn.
constexpr int SlantCubeSides = 4;

}  // namespace

TBarSeriesGradient::TBarSeriesGradient(const TNotifyEvent& onChange)
    : TCustomPlotGradient(onChange) {}

// Only another bar gradient passes on `relative_`. It is copied before the base assign, whose
// change notice then sees the new value.
void TBarSeriesGradient::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TBarSeriesGradient*>(source)) relative_ = other->relative_;
    TCustomPlotGradient::Assign(source);
}

void TBarSeriesGradient::SetRelative(bool value) {
    // DoChanged runs only when the value really changed.
    if (StoreChanged(relative_, value)) DoChanged();
}

// ---------------------------------------------------------------------------------------------
// Settings

TCustomBarSeries::TCustomBarSeries(TComponent* owner)
    : TChartSeries(owner),
      gradient_(new TBarSeriesGradient([this](TObject*) { Repaint(); })),
      tickLines_(new TChartHiddenPen([this](TObject*) { Repaint(); })) {
    // The bar's gradient and marks are shown from the start, with a 20-pixel callout. The defaults
    // are set to the same values.
    gradient_->SetVisible(true);
    Marks()->SetVisible(true);
    Marks()->VisibleDefault = true;
    Marks()->GetCallout()->SetLength(20);
    Marks()->GetCallout()->LengthDefault = 20;
}

// Both sub-objects created in the constructor are freed with the series.
TCustomBarSeries::~TCustomBarSeries() {
    TObject::Free(gradient_);
    TObject::Free(tickLines_);
}

void TCustomBarSeries::Assign(TPersistent* source) {
    // Bar settings are copied only from another bar series. Any source then goes to
    // TChartSeries::Assign.
    if (auto* other = dynamic_cast<TCustomBarSeries*>(source)) {
        autoMarkPosition_ = other->autoMarkPosition_;
        barWidthPercent_ = other->barWidthPercent_;
        barStyle_ = other->barStyle_;
        bevelSize_ = other->bevelSize_;
        customBarSize_ = other->customBarSize_;
        dark3D_ = other->dark3D_;
        depthPercent_ = other->depthPercent_;
        gradient_->Assign(other->gradient_);
        multiBar_ = other->multiBar_;
        offsetPercent_ = other->offsetPercent_;
        yOrigin_ = other->yOrigin_;
        sideMargins_ = other->sideMargins_;
        stackGroup_ = other->stackGroup_;
        tickLines_->Assign(other->tickLines_);
        transparency_ = other->transparency_;
        useYOrigin_ = other->useYOrigin_;
    }
    TChartSeries::Assign(source);
}

void TCustomBarSeries::SetBarStyle(TBarStyle value) {
    // A repaint happens only on a real change.
    if (StoreChanged(barStyle_, value)) Repaint();
}

// Both settings belong to every bar series of the class in the chart: each set gives them to
// all of them, also when this series already had the value.
void TCustomBarSeries::SetMultiBar(TMultiBar value) {
    const bool own = StoreChanged(multiBar_, value);
    if (SpreadSharedSettings() || own) Repaint();
}

void TCustomBarSeries::SetSideMargins(bool value) {
    const bool own = StoreChanged(sideMargins_, value);
    if (SpreadSharedSettings() || own) Repaint();
}

// Returns true without a chart so that the setters repaint. Otherwise it gives every series of
// exactly this class, including this one, the arrangement, the side margins and
// ClipToVisibleRange, which is false only for mbSelfStack. It reports whether any series changed.
bool TCustomBarSeries::SpreadSharedSettings() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart) return true;
    bool changed = false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        // Subclasses are left out: only an identical class type shares the settings.
        if (series->ClassType() != ClassType()) continue;
        auto* bar = static_cast<TCustomBarSeries*>(series);
        changed |= StoreChanged(bar->multiBar_, multiBar_);
        changed |= StoreChanged(bar->sideMargins_, sideMargins_);
        changed |= StoreChanged(bar->ClipToVisibleRange, multiBar_ != mbSelfStack);
    }
    return changed;
}

void TCustomBarSeries::SetParentChart(TCustomAxisPanel* chart) {
    // The charts' listeners may free the series.
    if (!Survives([&] { TChartSeries::SetParentChart(chart); }) || !chart) return;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->ClassType() != ClassType()) continue;
        auto* first = static_cast<TCustomBarSeries*>(series);
        multiBar_ = first->multiBar_;
        sideMargins_ = first->sideMargins_;
        break;
    }
    // The restriction to visible points goes with the arrangement taken, as a set of it gives.
    ClipToVisibleRange = multiBar_ != mbSelfStack;
}

int TCustomBarSeries::AddBar(double value, const AnsiString& label, TColor color) {
    return Add(value, label, color);
}

// The handler may free the series: a bar's drawing asks for the style while watching it.
TBarStyle TCustomBarSeries::GetBarStyle(int index) {
    TBarStyle style = barStyle_;
    RunHandler(this, OnGetBarStyle, this, index, style);
    return style;
}

// ---------------------------------------------------------------------------------------------
// Layout

void TCustomBarSeries::DoBeforeDrawChart() {
    // One pass over the active series of exactly this class yields barCount_ (slots per category),
    // orderPos_ (this series' 1-based slot), previousCount_ (points of those series listed before
    // this one) and maxBarPoints_. For example, with three side-by-side series, the second gets
    // barCount_ 3 and orderPos_ 2.
    TChartSeries::DoBeforeDrawChart();
    orderPos_ = 1;
    previousCount_ = 0;
    barCount_ = 0;
    maxBarPoints_ = -1;
    std::vector<int> stackGroups;
    TCustomAxisPanel* chart = ParentChart();
    bool reached = false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (!series->Active() || series->ClassType() != ClassType()) continue;
        auto* bar = static_cast<TCustomBarSeries*>(series);
        // reached is set before the switch, so the series' own slot is not counted into orderPos_.
        if (bar == this) reached = true;
        // maxBarPoints_ follows the series' point counts, with one more slot when side margins are
        // on.
        if (maxBarPoints_ == -1 || maxBarPoints_ < bar->Count())
            maxBarPoints_ = bar->Count() + (sideMargins_ ? 1 : 0);
        switch (multiBar_) {
            case mbNone:
            case mbSelfStack:
                // Without side-by-side slots, each category holds a single bar.
                barCount_ = 1;
                break;
            case mbSide:
            case mbSideAll:
                ++barCount_;
                if (!reached) ++orderPos_;
                break;
            case mbStacked:
            case mbStacked100:
                // Stacked series share a slot per stack group. Only a group not seen before adds a
                // slot.
                if (std::find(stackGroups.begin(), stackGroups.end(), bar->stackGroup_) ==
                    stackGroups.end()) {
                    stackGroups.push_back(bar->stackGroup_);
                    ++barCount_;
                    if (!reached) ++orderPos_;
                }
                break;
        }
        if (!reached) previousCount_ += bar->Count();
    }
    const auto group = std::find(stackGroups.begin(), stackGroups.end(), stackGroup_);
    // For stacking, the slot is the position of this series' own group. For example, with groups
    // 0, 0 and 1 and this series in group 1, orderPos_ is 2.
    if (group != stackGroups.end()) orderPos_ = static_cast<int>(group - stackGroups.begin()) + 1;
    // A chart page size replaces the point count that the slot width divides by.
    if (chart->MaxPointsPerPage() > 0) maxBarPoints_ = chart->MaxPointsPerPage();
}

void TCustomBarSeries::CalcBarSize() {
    // A custom size in pixels overrides every calculation.
    if (customBarSize_ != 0) {
        barSize_ = customBarSize_;
        return;
    }
    // No bars drawn (or none counted yet): no size, and no division by an empty count.
    if (maxBarPoints_ <= 0 || barCount_ <= 0) {
        barSize_ = 0;
        return;
    }
    TChartAxis* axis = CategoryAxis();
    int slot;
    // The automatic size divides the axis into one slot per unit of its range plus 2. Otherwise it
    // divides by maxBarPoints_.
    if (autoBarSize_) {
        const double span = axis->Maximum() + 2 - axis->Minimum();
        // A range reversed by 2 or more has no slots: no size, where the division would give
        // none (a span of 0) or a negative width.
        slot = span > 0 ? PlotRound(axis->AxisPixels / span) : 0;
    } else {
        slot = axis->AxisPixels / maxBarPoints_;
    }
    // Example: a 60-pixel slot at 70 percent gives 42; shared by 2 bars, that is 21, which rounds
    // up to the even 22. Odd sizes are made even so a bar centres on whole pixels.
    barSize_ = PlotRound(barWidthPercent_ * 0.01 * slot) / barCount_;
    if (barSize_ > 0 && barSize_ % 2 == 1) ++barSize_;
}

int TCustomBarSeries::BarMargin() const {
    // The margin kept at each axis end is one bar for mbSideAll and the whole group of barCount_
    // bars otherwise. Without side margins it is halved. For example, size 22 with 2 bars gives
    // 44, or 22.
    const int margin = multiBar_ == mbSideAll ? barSize_ : barSize_ * barCount_;
    return sideMargins_ ? margin : margin / 2;
}

int TCustomBarSeries::ApplyBarOffset(int position) const {
    // The offset is a percentage of the bar size. For example, 50 percent of 22 moves the bar 11
    // pixels.
    return offsetPercent_ == 0 ? position
                               : position + PlotRound(offsetPercent_ * barSize_ * 0.01);
}

int TCustomBarSeries::IndexInChart() const {
    // The series' position in the chart list serves as its category for mbSelfStack. Without a
    // chart it is 0.
    return ParentChart() ? ParentChart()->SeriesList->IndexOf(const_cast<TCustomBarSeries*>(this))
                         : 0;
}

// Returns the pixel where the bar starts across its category, moved by the offset.
int TCustomBarSeries::CategoryPos(int index) {
    TChartAxis* axis = CategoryAxis();
    int result;
    switch (multiBar_) {
        case mbSideAll:
            // With mbSideAll, each series' points follow those of the series before it, so index 0
            // of the second series sits after all points of the first.
            result = axis->CalcPosValue(index + previousCount_) - barSize_ / 2;
            break;
        case mbSelfStack:
            // With mbSelfStack, all of a series' points share one category, its index in the
            // chart.
            result = axis->CalcPosValue(IndexInChart()) - barSize_ / 2;
            break;
        case mbNone:
            result = axis->CalcPosValue(NotMandatoryList->GetValue(index)) - barSize_ / 2;
            break;
        default:
            // The group of barCount_ bars is centred on the category, and this bar takes slot
            // orderPos_. For example, with 3 bars of 20 pixels, slot 1 starts 30 pixels before the
            // centre and slot 2 starts 10 pixels before it.
            result = axis->CalcPosValue(NotMandatoryList->GetValue(index)) +
                     PlotRound((orderPos_ - barCount_ * 0.5 - 1) * barSize_);
    }
    return ApplyBarOffset(result);
}

int TCustomBarSeries::ValuePos(int index) {
    TChartAxis* axis = MandatoryAxis();
    const double value = MandatoryList->GetValue(index);
    switch (multiBar_) {
        case mbStacked:
        case mbSelfStack:
            // A stacked bar ends at the sum of the values beneath it plus its own value.
            return axis->CalcPosValue(PointOrigin(index, false) + value);
        case mbStacked100: {
            const double total = PointOrigin(index, true);
            // A 100-percent bar ends at its running sum as a percentage of the category total. For
            // example, 30 over 20 with a total of 200 ends at 25. A zero total puts the end at
            // pixel 0.
            return total == 0 ? 0 : axis->CalcPosValue((PointOrigin(index, false) + value) * 100 / total);
        }
        default:
            return axis->CalcPosValue(value);
    }
}

double TCustomBarSeries::PointOrigin(int index, bool sumAll) {
    // Within one self-stacked series, a point's origin is the sum of its earlier values. For
    // example, values 4, 6 and 5 give origins 0, 4 and 10.
    if (multiBar_ == mbSelfStack) {
        double sum = 0;
        for (int i = 0; i < index; ++i) sum += MandatoryList->GetValue(i);
        return sum;
    }
    // Unstacked bars start at yOrigin_.
    if (multiBar_ != mbStacked && multiBar_ != mbStacked100) return yOrigin_;
    // Stacking runs over series of exactly this class in the same stack group. sumAll asks
    // StackedOrigin for the value used as the 100-percent total.
    return StackedOrigin(this, index, sumAll, [this](TChartSeries* other) {
        return other->ClassType() == ClassType() &&
               static_cast<TCustomBarSeries*>(other)->stackGroup_ == stackGroup_;
    });
}

// Returns the pixel of the bar's base. Unstacked bars without a fixed origin use the caller's
// fallback pixel instead.
int TCustomBarSeries::OriginPos(int index, int fallback) {
    TChartAxis* axis = MandatoryAxis();
    double origin = PointOrigin(index, false);
    if (multiBar_ == mbStacked100) {
        const double total = PointOrigin(index, true);
        // A zero total puts the base at pixel 0, as in ValuePos.
        if (total == 0) return 0;
        origin = origin * 100 / total;
    }
    const bool stacked =
        multiBar_ == mbStacked || multiBar_ == mbStacked100 || multiBar_ == mbSelfStack;
    return stacked || useYOrigin_ ? axis->CalcPosValue(origin) : fallback;
}

double TCustomBarSeries::StackedEnd(double start, bool largest) {
    return StackedExtreme(this, MandatoryList, start, largest,
                          [this](int index) { return PointOrigin(index, false); });
}

// Returns the top of the value range. A 100-percent stack ends at 100; a self stack at the sum of
// all its values, starting from 0 rather than `value`; a plain stack at its largest stacked end. A
// fixed origin is included at the end.
double TCustomBarSeries::MaxMandatoryValue(double value) {
    double result = value;
    if (multiBar_ == mbStacked100) {
        result = 100;
    } else if (multiBar_ == mbSelfStack) {
        result = 0;
        for (int i = 0; i < Count(); ++i) result += MandatoryList->GetValue(i);
    } else if (multiBar_ == mbStacked) {
        result = StackedEnd(result, true);
    }
    return useYOrigin_ ? Max(result, yOrigin_) : result;
}

// A 100-percent stack starts at 0, and both stacked modes at their smallest stacked end.
double TCustomBarSeries::MinMandatoryValue(double value) {
    double result = value;
    if (multiBar_ == mbStacked100) {
        result = 0;
    } else if (multiBar_ == mbStacked || multiBar_ == mbSelfStack) {
        result = StackedEnd(result, false);
    }
    return useYOrigin_ ? Min(result, yOrigin_) : result;
}

void TCustomBarSeries::CalcZOrder() {
    // Arranged bars take the depth slot of the first active series of the same class listed before
    // them, so all of them share one row. The first such series, or a series with mbNone, uses the
    // base calculation.
    if (multiBar_ != mbNone) {
        TCustomAxisPanel* chart = ParentChart();
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* series = chart->GetSeries(i);
            if (series == this) break;
            if (series->Active() && series->ClassType() == ClassType()) {
                ComputedZOrder = series->ComputedZOrder;
                return;
            }
        }
    }
    TChartSeries::CalcZOrder();
}

void TCustomBarSeries::CalcDepthPositions() {
    TChartSeries::CalcDepthPositions();
    if (depthPercent_ == 0) return;
    // DepthPercent narrows the depth evenly from both faces. For example, StartZ 0, EndZ 100 and
    // 50 percent give an inset of 25, so the bar spans 25 to 75.
    const int inset = PlotRound((100 - depthPercent_) * (EndZ - StartZ) * 0.005);
    StartZ += inset;
    EndZ -= inset;
}

void TCustomBarSeries::CalcFirstLastVisibleIndex() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || chart->MaxPointsPerPage() != 1) {
        TChartSeries::CalcFirstLastVisibleIndex();
        return;
    }
    // With one point per page, the only visible point is page minus 1. A page beyond the points
    // leaves both indices at -1, so nothing is drawn or clicked.
    const int index = chart->Page() - 1;
    FirstValueIndex = LastValueIndex = index < Count() ? index : -1;
}

int TCustomBarSeries::NumSampleValues() {
    // Sample data copies the point count of the first other bar series, of any bar subclass, that
    // has points. Without one, it uses 6.
    TCustomAxisPanel* chart = ParentChart();
    if (chart)
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            TChartSeries* series = chart->GetSeries(i);
            if (series != this && dynamic_cast<TCustomBarSeries*>(series) && series->Count() > 0)
                return series->Count();
        }
    return 6;
}

void TCustomBarSeries::AddSampleValues(int numValues, bool onlyMandatory) {
    TCustomAxisPanel* chart = ParentChart();
    bool explicitX = false;
    // explicitX is set when another series of exactly this class reports HasNoMandatoryValues.
    for (int i = 0; chart && i < chart->SeriesCount() && !explicitX; ++i) {
        TChartSeries* series = chart->GetSeries(i);
        explicitX = series != this && series->ClassType() == ClassType() &&
                    series->HasNoMandatoryValues();
    }
    // A handler of a new point may free the series.
    if (explicitX &&
        !Survives([&] { TChartSeries::AddSampleValues(numValues, onlyMandatory); }))
        return;
    TChartSeries::AddSampleValues(numValues, true);
}

void TCustomBarSeries::PrepareForGallery(bool enabled) {
    TChartSeries::PrepareForGallery(enabled);
    // The gallery preview shows a gradient bar at 85 percent width, unarranged.
    SetBarWidthPercent(85);
    SetBarStyle(bsRectGradient);
    gradient_->SetVisible(true);
    SetMultiBar(mbNone);
}

void TCustomBarSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TChartSeries::CreateSubGallery(addSubChart);
    for (const AnsiString* name : {&PlotMsg_Colors, &PlotMsg_Pyramid, &PlotMsg_Ellipse,
                                   &PlotMsg_InvPyramid, &PlotMsg_Gradient})
        addSubChart(*name);
    // The stacking entries exist only when SubGalleryStack() is true, and SetSubGallery's mode
    // table depends on the same test.
    if (SubGalleryStack())
        for (const AnsiString* name : {&PlotMsg_Stack, &PlotMsg_Stack100, &PlotMsg_SelfStack})
            addSubChart(*name);
    addSubChart(PlotMsg_Sides);
    addSubChart(PlotMsg_SideAll);
}

void TCustomBarSeries::SetSubGallery(int index) {
    static const TBarStyle styles[] = {bsRectangle, bsPyramid, bsEllipse, bsInvPyramid,
                                       bsRectGradient};
    static const TMultiBar withStack[] = {mbStacked, mbStacked100, mbSelfStack, mbSide,
                                          mbSideAll};
    static const TMultiBar withoutStack[] = {mbSide, mbSideAll};
    // Indices 2 to 5 take styles[1] to styles[4] (pyramid, ellipse, inverted pyramid, gradient).
    // Indices from 6 take the modes in the order of CreateSubGallery's entries. For example, with
    // stacking offered, 8 is mbSelfStack; without it, 7 is mbSideAll.
    const TMultiBar* modes = SubGalleryStack() ? withStack : withoutStack;
    const int modeCount = SubGalleryStack() ? 5 : 2;
    if (index == 1) {
        SetColorEachPoint(true);
    } else if (index >= 2 && index <= 5) {
        SetBarStyle(styles[index - 1]);
    } else if (index >= 6 && index < 6 + modeCount) {
        // A second series is added before the arrangement is set.
        AddGallerySecondSeries();
        SetMultiBar(modes[index - 6]);
    } else {
        TChartSeries::SetSubGallery(index);
    }
}

void TCustomBarSeries::AddGallerySecondSeries() {
    TCustomAxisPanel* chart = ParentChart();
    // A second series is added only when this is the chart's single series.
    if (!chart || chart->SeriesCount() != 1) return;
    // The new series is of the same class, untitled and as wide. Marks are hidden on both series.
    auto* second =
        static_cast<TCustomBarSeries*>(CreateNewSeries(Owner(), chart, ClassType()));
    second->SetTitle("");
    second->Marks()->SetVisible(false);
    Marks()->SetVisible(false);
    second->SetBarWidthPercent(barWidthPercent_);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TCustomBarSeries::DrawValue(int index) {
    barColor_ = GetValueColor(index);
    // A point coloured clNone is skipped entirely.
    if (barColor_ == clNone) return;
    CalcBarBounds(index);
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    TPlotBlend* blend = transparency_ > 0 ? CreateBlend() : nullptr;
    // The blend ends also when the bar's drawing fails: what was drawn is mixed, not left opaque.
    canvas->DrawBlended(blend, [&] {
        if (YIsMandatory)
            DrawBar(index, Min(barBounds_.Top, barBounds_.Bottom), Max(barBounds_.Top, barBounds_.Bottom));
        else
            DrawBar(index, Min(barBounds_.Left, barBounds_.Right), Max(barBounds_.Left, barBounds_.Right));
    });
}

TPlotBlend* TCustomBarSeries::CreateBlend() {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // In 2-D the blend covers the bar's rectangle. In 3-D it covers the box around the front and
    // back faces as projected.
    TRect area = OrientRectangle(barBounds_);
    if (ParentChart()->View3D()) {
        const TRect front = OrientRectangle(canvas->CalcRect3D(barBounds_, StartZ));
        const TRect back = OrientRectangle(canvas->CalcRect3D(barBounds_, EndZ));
        area = TRect(Min(front.Left, back.Left), Min(front.Top, back.Top),
                     Max(front.Right, back.Right), Max(front.Bottom, back.Bottom));
    }
    return canvas->BeginBlending(area, transparency_);
}

void TCustomBarSeries::SetPenBrushBar(TColor color) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    canvas->AssignVisiblePen(BarPen());
    // The brush background is the chart's colour while the bar brush is clDefault.
    canvas->AssignBrushColor(BarBrush(), color,
                             BarBrush()->Color() == clDefault ? ParentChart()->Color()
                                                              : BarBrush()->Color());
}

// The colour is the bar's, which SetPenBrushBar gave the canvas brush; a line or an outline
// takes the colour the brush has on the canvas, so the argument itself is not read.
void TCustomBarSeries::BarRectangle(TColor, int left, int top, int right, int bottom) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    TPen* pen = canvas->Pen();
    const bool solidBrush = canvas->Brush()->Style() == bsSolid;
    const int width = right - left, height = bottom - top;
    // A bar of zero width or height with a solid brush becomes a line in the brush's colour, with
    // the pen forced visible.
    if (solidBrush && (width == 0 || height == 0)) {
        canvas->AssignVisiblePenColor(pen, canvas->Brush()->Color());
        if (pen->Style() == psClear) pen->SetStyle(psSolid);
        canvas->Line(left, top, right, bottom);
    } else if (std::abs(width) < pen->Width() || std::abs(height) < pen->Width()) {
        pen->SetColor(canvas->Brush()->Color());
        if (pen->Style() == psClear) pen->SetStyle(psSolid);
        canvas->Brush()->SetStyle(bsClear);
    }
    canvas->Rectangle(left, top, right, bottom);
}

void TCustomBarSeries::BarGradient(int index, const TRect& rect) {
    TColor end = barColor_;
    // A relative gradient ends at a colour between the start colour and the bar colour, placed by
    // where the value sits between the minimum (or fixed origin) and the maximum.
    if (gradient_->Relative()) {
        const double minimum = useYOrigin_ ? yOrigin_ : MandatoryList->GetMinValue();
        const double maximum = MandatoryList->GetMaxValue();
        // All values at the minimum: the bar takes its full colour.
        const double ratio = maximum == minimum
                                 ? 1
                                 : (MandatoryList->GetValue(index) - minimum) / (maximum - minimum);
        const TColor start = ColorToRGB(gradient_->StartColor());
        const TColor bar = ColorToRGB(barColor_);
        // A value below the minimum (or above the maximum) keeps the channels in range.
        auto channel = [&](int shift) {
            // The same interpolation is applied to each 8-bit channel. For example, a start
            // channel of 0 and a bar channel of 200 at ratio 0.25 gives 50.
            const int s = (start >> shift) & 0xFF, b = (bar >> shift) & 0xFF;
            return std::clamp(s + PlotRound((b - s) * ratio), 0, 255) << shift;
        };
        end = static_cast<TColor>(channel(0) | channel(8) | channel(16));
    }
    gradient_->SetEndColor(end);
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int penWidth = BarPen()->Visible() ? BarPen()->Width() : 0;
    // The gradient stays inside the pen: it is inset one pixel at the top left and by the pen
    // width at the bottom right.
    if (!ParentChart()->View3D()) {
        gradient_->Draw(canvas, TRect(rect.Left + 1, rect.Top + 1, rect.Right - penWidth,
                                      rect.Bottom - penWidth));
    } else if (!Rotated3D()) {
        const int inset = Max(penWidth - 1, 0);
        const TRect r(rect.Left + 1, rect.Top + 1, rect.Right - inset, rect.Bottom - inset);
        gradient_->Draw(canvas, canvas->CalcRect3D(r, StartZ));
    } else {
        const TFourPoints front = {TPoint(rect.Left + penWidth, rect.Top + penWidth),
                                   TPoint(rect.Right - penWidth, rect.Top + penWidth),
                                   TPoint(rect.Right - penWidth, rect.Bottom - penWidth),
                                   TPoint(rect.Left + penWidth, rect.Bottom - penWidth)};
        gradient_->Draw(canvas, front, StartZ);
    }
}

void TCustomBarSeries::DrawBevel() {
    // No bevel is drawn under a non-orthogonal 3-D projection.
    if (Rotated3D()) return;
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    TRect r = barBounds_;
    // The bevel frame sits inside the visible pen. In 3-D it grows by one pixel at the right and
    // bottom before the front face is projected.
    if (BarPen()->Visible()) {
        const int w = BarPen()->Width();
        r = TRect(r.Left + w, r.Top + w, r.Right - w, r.Bottom - w);
        if (ParentChart()->View3D()) r = TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
    }
    if (ParentChart()->View3D()) r = canvas->CalcRect3D(r, StartZ);
    canvas->Frame3D(r, ApplyBright(barColor_, DarkerColorQuantity),
                    ApplyDark(barColor_, DarkColorQuantity), bevelSize_);
}

bool TCustomBarSeries::Rotated3D() const {
    // True in 3-D when the view is not orthogonal.
    return ParentChart()->View3D() && !ParentChart()->View3DOptions()->Orthogonal();
}

bool TCustomBarSeries::SideFaceVisible(int x, int top, int bottom, bool rightSide) {
    // A side face counts as visible when the sign of FaceTurn marks it as the right-hand side
    // (positive) or the left-hand side (negative).
    const long long turn = FaceTurn({x, top}, {x, bottom});
    return rightSide ? turn > 0 : turn < 0;
}

bool TCustomBarSeries::TopFaceVisible(int left, int right, int y, bool top) {
    const long long turn = FaceTurn({left, y}, {right, y});
    return top ? turn > 0 : turn < 0;
}

// Projects the front point at both depths and the second point at the front. It returns the cross
// product of the depth edge and the face edge. The products are taken in long long so that large
// pixel values cannot overflow int.
long long TCustomBarSeries::FaceTurn(TPoint front, TPoint second) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const TPoint origin = canvas->Calculate3DPosition(front.X, front.Y, StartZ);
    const TPoint back = canvas->Calculate3DPosition(front.X, front.Y, EndZ);
    const TPoint along = canvas->Calculate3DPosition(second.X, second.Y, StartZ);
    return static_cast<long long>(back.X - origin.X) * (along.Y - origin.Y) -
           static_cast<long long>(along.X - origin.X) * (back.Y - origin.Y);
}

void TCustomBarSeries::DrawTickLines(int startPos, int endPos, TBarStyle style) {
    if (!tickLines_->Visible()) return;
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    canvas->AssignVisiblePen(tickLines_);
    // Only ticks strictly inside the bar's value span get a line.
    for (int position : MandatoryAxis()->TickPixels)
        if (position > startPos && position < endPos) DrawTickLine(position, style);
}

int TCustomBarSeries::CalcMarkLength(int index) {
    // Without points or visible marks, no room is needed.
    if (Count() == 0 || !Marks()->Visible()) return 0;
    // The mark font is set first because InternalCalcMarkLength measures with the canvas.
    ParentChart()->InternalCanvas->AssignFont(Marks()->Font());
    // The room is the text extent plus the callout length, plus the frame pen on both sides.
    int length = InternalCalcMarkLength(index) + Marks()->GetCallout()->Length();
    if (Marks()->Pen()->Visible()) length += 2 * Marks()->Pen()->Width();
    return length;
}

// For vertical bars the room a mark needs is its font height.
int TBarSeries::InternalCalcMarkLength(int) { return ParentChart()->InternalCanvas->FontHeight(); }

void TCustomBarSeries::PrepareLegendCanvas(int, TColor& backColor, TBrushStyle& brushStyle) {
    ParentChart()->InternalCanvas->AssignVisiblePen(BarPen());
    brushStyle = BarBrush()->Style();
    // The legend background is the chart's colour while the bar brush is clDefault.
    backColor = BarBrush()->Color() == clDefault ? ParentChart()->Color() : BarBrush()->Color();
}

void TCustomBarSeries::DrawLegendShape(int valueIndex, const TRect& rect) {
    if (TBitmap* image = BarBrush()->ImageBitmap())
        ParentChart()->InternalCanvas->Brush()->SetBitmap(image);
    TChartSeries::DrawLegendShape(valueIndex, rect);
}

// ---------------------------------------------------------------------------------------------
// Clicks

int TCustomBarSeries::Clicked(int x, int y) {
    // With no visible points, nothing is hit.
    if (FirstValueIndex < 0 || LastValueIndex < 0) return -1;
    const TPoint p(x, y);
    // Indices past the last point are never tested. The first bar hit wins.
    for (int i = FirstValueIndex; i <= Min(LastValueIndex, Count() - 1); ++i)
        if (InternalClicked(i, p)) return i;
    return -1;
}

// category is the bar's starting pixel across its slot, and value and origin give its span.
bool TCustomBarSeries::InternalClickedBar(int index, const TPoint& point) {
    const int category = YIsMandatory ? CalcXPos(index) : CalcYPos(index);
    const int value = YIsMandatory ? CalcYPos(index) : CalcXPos(index);
    const int origin = GetOriginPos(index);
    const int low = Min(value, origin), high = Max(value, origin);
    const TBarStyle style = GetBarStyle(index);
    const bool pointed = style == bsPyramid || style == bsCone;
    const bool invPointed = style == bsInvPyramid || style == bsInvCone;
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const bool is3D = ParentChart()->View3D();
    // Pointed styles in 3-D are tested on screen: a triangle from the base edge on the front face
    // to the tip at middle depth.
    if ((pointed || invPointed) && is3D) {
        // Horizontal bars point right from their base at the smaller pixel.
        const bool baseHigh = YIsMandatory == pointed;
        const int base = baseHigh ? high : low, tip = baseHigh ? low : high;
        auto at = [&](int along, int across, int z) {
            return YIsMandatory ? canvas->Calculate3DPosition(along, across, z)
                                : canvas->Calculate3DPosition(across, along, z);
        };
        const TPoint triangle[] = {at(category, base, StartZ), at(category + barSize_, base, StartZ),
                                   at(category + barSize_ / 2, tip, MiddleZ)};
        return PointInPolygon(point, triangle, 2);
    }
    TPoint p = point;
    // Every other case maps the point back onto the front plane and tests it as a flat shape.
    if (is3D) canvas->Calculate2DPosition(p.X, p.Y, StartZ);
    const int along = YIsMandatory ? p.X : p.Y, across = YIsMandatory ? p.Y : p.X;
    // A point outside the bar's width misses, whatever the style.
    if (along < category || along > category + barSize_) return false;
    // A pointed shape narrows toward its tip, so only the triangle counts. The inverted styles
    // swap which end is the base.
    if (pointed)
        return YIsMandatory ? PointInTriangle(p, category, category + barSize_, high, low)
                            : PointInHorizTriangle(p, category, category + barSize_, low, high);
    if (invPointed)
        return YIsMandatory ? PointInTriangle(p, category, category + barSize_, low, high)
                            : PointInHorizTriangle(p, category, category + barSize_, high, low);
    if (barStyle_ == bsEllipse)
        return YIsMandatory ? PointInEllipse(p, category, low, category + barSize_, high)
                            : PointInEllipse(p, low, category, high, category + barSize_);
    // Rectangular bars need only the value-direction span, with both ends included.
    return across >= low && across <= high;
}

// ---------------------------------------------------------------------------------------------
// Vertical bars

TBarSeries::TBarSeries(TComponent* owner) : TCustomBarSeries(owner) {
    // Vertical bars shade from top to bottom, and the Y list carries the bar-values name.
    Gradient()->SetDirection(gdTopBottom);
    YValues->SetName(PlotMsg_ValuesBar);
}

double TBarSeries::MaxXValue() {
    // With mbSideAll, the categories run from 0 to the last point of this series after those of
    // earlier series. With mbSelfStack, the whole series sits at its index in the chart.
    if (MultiBar() == mbSideAll) return Count() + PreviousCount() - 1;
    if (MultiBar() == mbSelfStack) return IndexInChart();
    return TCustomBarSeries::MaxXValue();
}

double TBarSeries::MinXValue() {
    if (MultiBar() == mbSelfStack) return IndexInChart();
    return TCustomBarSeries::MinXValue();
}

void TBarSeries::CalcHorizMargins(int& left, int& right) {
    TCustomBarSeries::CalcHorizMargins(left, right);
    // The bar size is calculated here, while the margins are made, so the width kept at each axis
    // end matches the bars drawn.
    CalcBarSize();
    left += BarMargin();
    right += BarMargin();
}

void TBarSeries::CalcVerticalMargins(int& top, int& bottom) {
    TCustomBarSeries::CalcVerticalMargins(top, bottom);
    // Room for marks of length+1 is added below when some values fall under the fixed origin, and
    // above for values over it or when no fixed origin is used. An inverted axis swaps the ends.
    const int length = CalcMarkLength(0);
    if (length <= 0) return;
    const bool inverted = ActiveVertAxis->Inverted();
    if (UseYOrigin() && YValues->GetMinValue() < YOrigin()) (inverted ? top : bottom) += length + 1;
    if (!UseYOrigin() || YValues->GetMaxValue() > YOrigin()) (inverted ? bottom : top) += length + 1;
}

bool TBarSeries::MoreSameZOrder() {
    // Series arranged with mbSideAll never ask for the same depth as other series.
    return MultiBar() != mbSideAll && TCustomBarSeries::MoreSameZOrder();
}

bool TBarSeries::DrawSeriesForward(int valueIndex) {
    const bool inverted = ActiveVertAxis->Inverted();
    switch (MultiBar()) {
        case mbStacked:
        case mbSelfStack:
            // A stacked bar is drawn forward when its value is at or over the origin, and the
            // other way on an inverted axis.
            return (YValues->GetValue(valueIndex) >= YOrigin()) != inverted;
        case mbStacked100:
            return !inverted;
        default:
            return TCustomBarSeries::DrawSeriesForward(valueIndex);
    }
}

void TBarSeries::DrawMark(int valueIndex, const AnsiString& text, TSeriesMarkPosition* position) {
    TMarksCallout* callout = Marks()->GetCallout();
    const int distance = callout->Distance();
    int length = callout->Length() + distance;
    // A bar that grows downward on screen has its mark below it. The offset then becomes negative
    // and includes the box height. For example, length 20, distance 5 and box height 14 move the
    // box 39 down.
    if (GetOriginPos(valueIndex) < position->DataPoint.Y) {
        position->DataPoint.Y += distance;
        length = -length - position->BoxHeight;
    } else {
        position->DataPoint.Y -= distance;
    }
    // Marks are centred on the bar's width.
    const int half = BarSize() / 2;
    position->BoxOrigin.X += half;
    position->MarkPoint.X += half;
    position->DataPoint.X += half;
    position->BoxOrigin.Y -= length;
    position->MarkPoint.Y -= length;
    if (AutoMarkPosition()) Marks()->AntiOverlap(FirstValueIndex, valueIndex, *position);
    TCustomBarSeries::DrawMark(valueIndex, text, position);
}

void TBarSeries::CalcBarBounds(int index) {
    TRect& r = barBounds_;
    r.Left = CalcXPos(index);
    // Usually the bar is BarSize plus 1 pixel wide. At exactly 100 percent without a custom size,
    // it reaches the next point's pixel so bars touch; the last point falls back to BarSize plus
    // 1.
    if (BarWidthPercent() != 100 || CustomBarSize() != 0) {
        r.Right = r.Left + BarSize() + 1;
    } else {
        const int next = ActiveHorizAxis->Inverted() ? index - 1 : index + 1;
        r.Right = next >= 0 && next < Count() ? CalcXPos(next) : r.Left + BarSize() + 1;
    }
    r.Top = CalcYPos(index);
    r.Bottom = GetOriginPos(index);
    // Without a pen, the bar grows one pixel at its lower edge and at its right.
    if (!BarPen()->Visible()) {
        (r.Bottom > r.Top ? r.Bottom : r.Top) += 1;
        ++r.Right;
    }
}

void TBarSeries::DrawBar(int index, int startPos, int endPos) {
    SetPenBrushBar(barColor_);
    TBarStyle style = bsRectangle;
    // The style comes through OnGetBarStyle. If that handler freed the series, drawing stops.
    if (!Survives([&] { style = GetBarStyle(index); })) return;
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int left = barBounds_.Left, right = barBounds_.Right;
    const int middle = (left + right) / 2, width = right - left;
    const bool is3D = ParentChart()->View3D();
    // diamond is built for every style but drawn only for bsDiamond.
    const TPoint diamond[] = {{middle, startPos},
                              {right, (startPos + endPos) / 2},
                              {middle, endPos},
                              {left, (startPos + endPos) / 2}};
    switch (style) {
        case bsPyramid:
        case bsCone:
            // In 2-D, a pyramid or cone is a triangle with its base at endPos and its tip at
            // startPos.
            if (!is3D) {
                const TPoint tri[] = {{left, endPos}, {middle, startPos}, {right, endPos}};
                canvas->Polygon(tri, 3);
            } else if (style == bsPyramid) {
                canvas->Pyramid(true, left, startPos, right, endPos, StartZ, EndZ, Dark3D());
            } else {
                canvas->Cone(true, left, startPos, right, endPos, StartZ, EndZ, Dark3D(), ConePercent());
            }
            break;
        case bsInvPyramid:
        case bsInvCone:
            if (!is3D) {
                const TPoint tri[] = {{left, startPos}, {middle, endPos}, {right, startPos}};
                canvas->Polygon(tri, 3);
            } else if (style == bsInvPyramid) {
                canvas->Pyramid(true, left, endPos, right, startPos, StartZ, EndZ, Dark3D());
            } else {
                canvas->Cone(true, left, endPos, right, startPos, StartZ, EndZ, Dark3D(), ConePercent());
            }
            break;
        case bsCilinder:
            if (is3D) canvas->Cylinder(true, left, startPos, right, endPos, StartZ, EndZ, Dark3D());
            else BarRectangle(barColor_, left, startPos, right, endPos);
            break;
        case bsEllipse:
            if (is3D) canvas->EllipseWithZ(left, startPos, right, endPos, MiddleZ);
            else canvas->Ellipse(left, startPos, right, endPos);
            break;
        case bsArrow:
        case bsInvArrow: {
            const TPoint from(middle, style == bsArrow ? endPos : startPos);
            const TPoint to(middle, style == bsArrow ? startPos : endPos);
            canvas->Arrow(true, from, to, width, width / 2, is3D ? MiddleZ : 0);
            break;
        }
        case bsDiamond:
            if (is3D) canvas->PolygonWithZ(diamond, 4, MiddleZ);
            else canvas->Polygon(diamond, 4);
            break;
        case bsSlantCube:
            if (is3D) {
                // The slant cube is a cylinder drawn with four sides.
                const TValueScope<int> sides(PlotNumCylinderSides, SlantCubeSides);
                canvas->Cylinder(true, left, startPos, right, endPos, StartZ, EndZ, Dark3D());
            } else {
                BarRectangle(barColor_, left, startPos, right, endPos);
                // In 2-D, the slant cube is a rectangle split by a vertical line down its middle.
                canvas->Line(middle, barBounds_.Top, middle, barBounds_.Bottom);
            }
            break;
        default:
            if (is3D) canvas->Cube(left, right, startPos, endPos, StartZ, EndZ, Dark3D());
            else BarRectangle(barColor_, left, startPos, right, endPos);
    }
    // The gradient and bevel are drawn over the shape already on the canvas. The tick lines come
    // last, on top.
    if (style == bsRectGradient) BarGradient(index, TRect(left, startPos, right, endPos));
    else if (style == bsBevel) DrawBevel();
    DrawTickLines(startPos, endPos, style);
}

void TBarSeries::DrawTickLine(int position, TBarStyle style) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int left = barBounds_.Left, right = barBounds_.Right;
    const int top = Min(barBounds_.Top, barBounds_.Bottom);
    const int bottom = Max(barBounds_.Top, barBounds_.Bottom);
    // Only box-shaped styles get the depth part of a tick line. It runs along whichever side face
    // is visible, the right one first.
    if (style == bsRectangle || style == bsRectGradient || style == bsBevel) {
        canvas->HorizLine3D(left, right, position, StartZ);
        if (!ParentChart()->View3D()) return;
        if (SideFaceVisible(right, top, bottom, true))
            canvas->ZLine3D(right, position, StartZ, EndZ);
        else if (SideFaceVisible(left, top, bottom, false))
            canvas->ZLine3D(left, position, StartZ, EndZ);
    } else if (style == bsArrow)
        canvas->HorizLine3D(left + (right - left) / 4, right - (right - left) / 4, position, MiddleZ);
}

// ---------------------------------------------------------------------------------------------
// Horizontal bars

THorizBarSeries::THorizBarSeries(TComponent* owner) : TCustomBarSeries(owner) {
    // Horizontal bars keep their categories on Y in ascending order. The values lie along X, which
    // keeps insertion order.
    SetHorizontal();
    XValues->SetOrder(loNone);
    YValues->SetOrder(loAscending);
    Gradient()->SetDirection(gdLeftRight);
    XValues->SetName(PlotMsg_ValuesBar);
}

double THorizBarSeries::MaxYValue() {
    // As in TBarSeries::MaxXValue, but on the Y axis, which holds the categories here.
    if (MultiBar() == mbSideAll) return Count() + PreviousCount() - 1;
    if (MultiBar() == mbSelfStack) return IndexInChart();
    return TCustomBarSeries::MaxYValue();
}

double THorizBarSeries::MinYValue() {
    if (MultiBar() == mbSelfStack) return IndexInChart();
    return TCustomBarSeries::MinYValue();
}

void THorizBarSeries::CalcVerticalMargins(int& top, int& bottom) {
    TCustomBarSeries::CalcVerticalMargins(top, bottom);
    // The bar size is calculated while the vertical margins are made, since categories run
    // vertically here.
    CalcBarSize();
    top += BarMargin();
    bottom += BarMargin();
}

void THorizBarSeries::CalcHorizMargins(int& left, int& right) {
    TCustomBarSeries::CalcHorizMargins(left, right);
    // An index of -1 asks for the widest mark.
    int length = CalcMarkLength(-1);
    if (length > 0) ++length;
    if (UseYOrigin() && XValues->GetMinValue() < YOrigin()) left += length;
    // Room for marks over the origin goes to the right, or to the left on an inverted axis.
    if (!UseYOrigin() || XValues->GetMaxValue() > YOrigin())
        (ActiveHorizAxis->Inverted() ? left : right) += length;
}

bool THorizBarSeries::DrawSeriesForward(int valueIndex) {
    const bool inverted = ActiveHorizAxis->Inverted();
    switch (MultiBar()) {
        case mbSide:
        case mbSideAll:
            // Side-by-side horizontal bars always draw backward.
            return false;
        case mbStacked:
        case mbSelfStack:
            // A stacked bar is drawn forward when its value is zero or more, and the other way on
            // an inverted axis.
            return (XValues->GetValue(valueIndex) >= 0) != inverted;
        case mbStacked100:
            return !inverted;
        default:
            return TCustomBarSeries::DrawSeriesForward(valueIndex);
    }
}

void THorizBarSeries::DrawMark(int valueIndex, const AnsiString& text,
                               TSeriesMarkPosition* position) {
    TMarksCallout* callout = Marks()->GetCallout();
    const int distance = callout->Distance();
    // A bar that reaches left of its base has its mark on the left. The offset then becomes
    // negative and includes the box width.
    const bool leftwards = position->DataPoint.X < GetOriginPos(valueIndex);
    int length = callout->Length() + distance;
    if (leftwards) length = -length - position->BoxWidth;
    const int half = BarSize() / 2;
    position->BoxOrigin.X += length + position->BoxWidth / 2;
    position->BoxOrigin.Y += half + position->BoxHeight / 2;
    position->MarkPoint.X += length;
    position->MarkPoint.Y += half;
    position->DataPoint.X += leftwards ? -distance : distance;
    position->DataPoint.Y += half;
    TCustomBarSeries::DrawMark(valueIndex, text, position);
}

int THorizBarSeries::InternalCalcMarkLength(int index) {
    // A negative index gives the widest mark; otherwise the width of that point's text.
    return index < 0 ? MaxMarkWidth() : Marks()->TextWidth(index);
}

void THorizBarSeries::CalcBarBounds(int index) {
    TRect& r = barBounds_;
    r.Top = CalcYPos(index);
    if (BarWidthPercent() != 100 || CustomBarSize() != 0) {
        r.Bottom = r.Top + BarSize() + 1;
    } else {
        // At 100 percent width, the bar reaches the neighbouring point's pixel: the previous index
        // on a normal axis, the next on an inverted one.
        const int next = ActiveVertAxis->Inverted() ? index + 1 : index - 1;
        r.Bottom = next >= 0 && next < Count() ? CalcYPos(next) : r.Top + BarSize() + 1;
    }
    r.Right = CalcXPos(index);
    r.Left = GetOriginPos(index);
    if (!BarPen()->Visible()) {
        // Without a pen, a bar pointing left grows one pixel at both its left and right edges, one
        // pointing right grows at its right edge only, and the bottom edge grows by one.
        if (r.Left >= r.Right) {
            ++r.Left;
            --r.Right;
        } else {
            ++r.Right;
        }
        ++r.Bottom;
    }
}

void THorizBarSeries::DrawBar(int index, int startPos, int endPos) {
    SetPenBrushBar(barColor_);
    TBarStyle style = bsRectangle;
    if (!Survives([&] { style = GetBarStyle(index); })) return;
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int top = barBounds_.Top, bottom = barBounds_.Bottom;
    const int middle = (top + bottom) / 2, height = bottom - top;
    const bool is3D = ParentChart()->View3D();
    const TPoint diamond[] = {{startPos, middle},
                              {(startPos + endPos) / 2, top},
                              {endPos, middle},
                              {(startPos + endPos) / 2, bottom}};
    switch (style) {
        case bsPyramid:
        case bsCone:
            if (!is3D) {
                const TPoint tri[] = {{startPos, top}, {endPos, middle}, {startPos, bottom}};
                canvas->Polygon(tri, 3);
            } else if (style == bsPyramid) {
                canvas->Pyramid(false, startPos, top, endPos, bottom, StartZ, EndZ, Dark3D());
            } else {
                canvas->Cone(false, startPos, top, endPos, bottom, StartZ, EndZ, Dark3D(), ConePercent());
            }
            break;
        case bsInvPyramid:
        case bsInvCone:
            if (!is3D) {
                const TPoint tri[] = {{endPos, top}, {startPos, middle}, {endPos, bottom}};
                canvas->Polygon(tri, 3);
            } else if (style == bsInvPyramid) {
                canvas->Pyramid(false, endPos, top, startPos, bottom, StartZ, EndZ, Dark3D());
            } else {
                canvas->Cone(false, endPos, top, startPos, bottom, StartZ, EndZ, Dark3D(), ConePercent());
            }
            break;
        case bsCilinder:
        case bsSlantCube:
            if (is3D) {
                // A cylinder keeps the current side count, and a slant cube uses four sides.
                const TValueScope<int> sides(
                    PlotNumCylinderSides,
                    style == bsSlantCube ? SlantCubeSides : PlotNumCylinderSides);
                canvas->Cylinder(false, startPos, top, endPos, bottom, StartZ, EndZ, Dark3D());
            } else {
                BarRectangle(barColor_, startPos, top, endPos, bottom);
                // In 2-D, the slant cube is a rectangle split by a horizontal line through its
                // middle.
                if (style == bsSlantCube) canvas->Line(barBounds_.Left, middle, barBounds_.Right, middle);
            }
            break;
        case bsEllipse:
            if (is3D) canvas->EllipseWithZ(startPos, top, endPos, bottom, MiddleZ);
            else canvas->Ellipse(startPos, top, endPos, bottom);
            break;
        case bsArrow:
        case bsInvArrow: {
            const TPoint from(style == bsArrow ? startPos : endPos, middle);
            const TPoint to(style == bsArrow ? endPos : startPos, middle);
            canvas->Arrow(true, from, to, height, height / 2, is3D ? MiddleZ : 0);
            break;
        }
        case bsDiamond:
            if (is3D) canvas->PolygonWithZ(diamond, 4, MiddleZ);
            else canvas->Polygon(diamond, 4);
            break;
        default:
            if (is3D) canvas->Cube(startPos, endPos, top, bottom, StartZ, EndZ, Dark3D());
            else BarRectangle(barColor_, startPos, top, endPos, bottom);
    }
    if (style == bsRectGradient) BarGradient(index, TRect(startPos, top, endPos, bottom));
    else if (style == bsBevel) DrawBevel();
    DrawTickLines(startPos, endPos, style);
}

void THorizBarSeries::DrawTickLine(int position, TBarStyle style) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    const int top = barBounds_.Top, bottom = barBounds_.Bottom;
    const int left = Min(barBounds_.Left, barBounds_.Right);
    const int right = Max(barBounds_.Left, barBounds_.Right);
    if (style == bsRectangle || style == bsRectGradient || style == bsBevel) {
        canvas->VertLine3D(position, top, bottom, StartZ);
        if (!ParentChart()->View3D()) return;
        // The depth part of a tick line runs along the top face when it is visible, otherwise
        // along the bottom face.
        if (TopFaceVisible(left, right, top, true))
            canvas->ZLine3D(position, top, StartZ, EndZ);
        else if (TopFaceVisible(left, right, bottom, false))
            canvas->ZLine3D(position, bottom, StartZ, EndZ);
    } else if (style == bsArrow)
        canvas->VertLine3D(position, top + (bottom - top) / 4, bottom - (bottom - top) / 4, MiddleZ);
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool barPropertiesRegistered = [] {
    RegisterClasses({TBarSeries::StaticClass(), THorizBarSeries::StaticClass()});
    // A bar's gradient is shown by default; its end colour is each bar's own.
    using G = TBarSeriesGradient;
    TGradientDefaults barGradient;
    barGradient.Visible = true;
    barGradient.DirectionAlwaysStored = true;
    // Relative is registered between the two groups of gradient properties, keeping all the names
    // in alphabetical order.
    PublishGradient(G::StaticClass(), {"Balance", "Direction", "MidColor"}, barGradient);
    RegisterProperty(G::StaticClass(), OrdinalProperty<G>("Relative", pkBool, &G::Relative,
                                                          &G::SetRelative, 0));
    PublishGradient(G::StaticClass(), {"StartColor", "Visible"}, barGradient);
    using B = TCustomBarSeries;
    const TMetaClass* bar = B::StaticClass();
    RegisterProperty(bar, OrdinalProperty<B>("AutoBarSize", pkBool, &B::AutoBarSize,
                                             &B::SetAutoBarSize, 0));
    RegisterProperty(bar, OrdinalProperty<B>("AutoMarkPosition", pkBool, &B::AutoMarkPosition,
                                             &B::SetAutoMarkPosition, 1));
    RegisterProperty(bar, SubObjectProperty<B>("BarBrush", &B::BarBrush));
    RegisterProperty(bar, SubObjectProperty<B>("BarPen", &B::BarPen));
    RegisterProperty(bar, EnumProperty<B>("BarStyle", &B::BarStyle, &B::SetBarStyle,
                                          {"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder",
                                           "bsEllipse", "bsArrow", "bsRectGradient", "bsCone",
                                           "bsBevel", "bsSlantCube", "bsDiamond", "bsInvArrow",
                                           "bsInvCone"},
                                          bsRectangle));
    RegisterProperty(bar, OrdinalProperty<B>("BarWidthPercent", pkInteger, &B::BarWidthPercent,
                                             &B::SetBarWidthPercent, 70));
    RegisterProperty(bar, OrdinalProperty<B>("BevelSize", pkInteger, &B::BevelSize,
                                             &B::SetBevelSize, 1));
    RegisterProperty(bar, OrdinalProperty<B>("Dark3D", pkBool, &B::Dark3D, &B::SetDark3D, 1));
    RegisterProperty(bar, OrdinalProperty<B>("DepthPercent", pkInteger, &B::DepthPercent,
                                             &B::SetDepthPercent, 100));
    RegisterProperty(bar, SubObjectProperty<B>("Gradient", &B::Gradient));
    // MultiBar's published default is mbSide. The field's initial value is not shown in this code.
    RegisterProperty(bar, EnumProperty<B>("MultiBar", &B::MultiBar, &B::SetMultiBar,
                                          {"mbNone", "mbSide", "mbStacked", "mbStacked100",
                                           "mbSideAll", "mbSelfStack"},
                                          mbSide));
    RegisterProperty(bar, OrdinalProperty<B>("OffsetPercent", pkInteger, &B::OffsetPercent,
                                             &B::SetOffsetPercent, 0));
    RegisterProperty(bar, OrdinalProperty<B>("SideMargins", pkBool, &B::SideMargins,
                                             &B::SetSideMargins, 1));
    RegisterProperty(bar, OrdinalProperty<B>("StackGroup", pkInteger, &B::StackGroup,
                                             &B::SetStackGroup, 0));
    RegisterProperty(bar, SubObjectProperty<B>("TickLines", &B::TickLines));
    RegisterProperty(bar, OrdinalProperty<B>("UseYOrigin", pkBool, &B::UseYOrigin,
                                             &B::SetUseYOrigin, 1));
    // YOrigin is written to the stream whatever its value.
    RegisterProperty(bar, FloatProperty<B>("YOrigin", &B::YOrigin, &B::SetYOrigin, kAlwaysStored));
    RegisterProperty(TBarSeries::StaticClass(),
                     OrdinalProperty<TBarSeries>("CustomBarWidth", pkInteger,
                                                 &TBarSeries::CustomBarWidth,
                                                 &TBarSeries::SetCustomBarWidth, 0));
    RegisterProperty(THorizBarSeries::StaticClass(),
                     OrdinalProperty<THorizBarSeries>("CustomBarHeight", pkInteger,
                                                      &THorizBarSeries::CustomBarHeight,
                                                      &THorizBarSeries::SetCustomBarHeight, 0));
    return true;
}();

}  // namespace
