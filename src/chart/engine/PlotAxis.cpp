/*
 * Implements chart axes: their pens and title, their value range (fixed, automatic per end,
 * scrolled, or widened by pixel margins), the conversion between values and pixels, the depth
 * axis, and the stream registration of their properties. Each axis belongs to a TCustomAxisPanel;
 * it joins the panel's Axes list when constructed and leaves it in BeforeDestruction. The first
 * six axes created stay out of the custom-axes collection. Range work runs through AdjustMaxMin or
 * AdjustMaxMinRect into InternalCalcRange, while InternalCalcPositions derives the pixel span from
 * the panel's chart rectangle. SetCalcPosValue must run again whenever the depth, logarithmic,
 * fast-calc or horizontal state changes, because it fixes which converter the axis uses.
 */
#include "PlotAxis.h"

#include <cmath>
#include <utility>

#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotPublished.h"
#include "Plotconst.h"
#include "cl_sys.h"

using namespace Plotconst;

const double MinAxisIncrement = 1e-12;
// The smallest span SetMinMax leaves between minimum and maximum.
const double MinAxisRange = 1e-10;
int PlotAxisClickGap = 3;
// The bound ClampedPixel applies to converted pixels; AxisUnit replaces it at startup according to
// the system.
int PlotGDICoordinateLimit = 0x3FFFFFF;

namespace {

// The unit's start and end: the coordinate limit of the system, and the streamed classes.
struct AxisUnit {
    // Runs once, during static initialisation of this unit, before any axis converts a value.
    AxisUnit() {
        PlotGDICoordinateLimit = IsWindowsNT() ? 0x3FFFFFF : 0x7FFF;
        RegisterClasses({TChartAxisTitle::StaticClass(), TChartAxis::StaticClass(),
                         TChartDepthAxis::StaticClass(), TSeriesMarks::StaticClass()});
    }
    // Unregisters the same four classes the constructor registered, when the unit is torn down.
    ~AxisUnit() {
        UnRegisterClass(TChartAxisTitle::StaticClass());
        UnRegisterClass(TChartAxis::StaticClass());
        UnRegisterClass(TChartDepthAxis::StaticClass());
        UnRegisterClass(TSeriesMarks::StaticClass());
    }
} axisUnit;

// The collection's owner must be a TCustomAxisPanel, because callers dereference the result
// without checking it.
TCustomAxisPanel* PanelOf(TCollection* collection) {
    return dynamic_cast<TCustomAxisPanel*>(collection->GetOwner());
}

// The six standard axes belong to no collection.
TCollection* CollectionToJoin(TCollection* collection) {
    // The count is taken before the new axis adds itself to Axes in Init. For example, the first
    // axis sees 0 and gets no collection, and the seventh sees 6 and joins the custom collection.
    return PanelOf(collection)->Axes->Count() >= 6 ? collection : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pens and title

TChartAxisPen::TChartAxisPen(const TNotifyEvent& onChange) : TChartPen() {
    // The published default at registration is also 2, so an unchanged width is not streamed.
    SetWidth(2);
    OnChange = onChange;
}

void TAxisGridPen::Assign(TPersistent* source) {
    // The grid-only fields are copied only from another grid pen; the base Assign then copies the
    // common pen settings for any source.
    if (auto* other = dynamic_cast<TAxisGridPen*>(source)) {
        centered_ = other->centered_;
        zPosition_ = other->zPosition_;
    }
    TDottedGrayPen::Assign(source);
}

void TAxisGridPen::SetCentered(bool value) {
    // Notifies only when StoreChanged reports that the stored value differs.
    if (StoreChanged(centered_, value)) Changed();
}

void TAxisGridPen::SetZPosition(double value) {
    if (StoreChanged(zPosition_, value)) Changed();
}

// Sets the position without notifying and records it as the default, so later comparisons with the
// default start from this value.
void TAxisGridPen::InitZPosition(double value) {
    zPosition_ = value;
    defaultZ_ = value;
}

TChartAxisTitle::TChartAxisTitle(TCustomPlotPanel* parent) : TPlotCustomShape(parent) {}

void TChartAxisTitle::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TChartAxisTitle*>(source)) {
        angle_ = other->angle_;
        caption_ = other->caption_;
    }
    TPlotCustomShape::Assign(source);
}

void TChartAxisTitle::SetAngle(int value) {
    // C++ % keeps the sign, so 450 becomes 90 while -90 stays -90.
    if (StoreChanged(angle_, value % 360)) Repaint();
}

void TChartAxisTitle::InitAngle(int value) {
    // Normalises the same way as SetAngle and records the result as the default, without a
    // repaint.
    angle_ = value % 360;
    defaultAngle_ = angle_;
}

void TChartAxisTitle::SetCaption(const AnsiString& value) {
    if (StoreChanged(caption_, value)) Repaint();
}

// ---------------------------------------------------------------------------------------------
// Life

TChartAxis::TChartAxis(TCollection* collection)
    : TCollectionItem(CollectionToJoin(collection)), parentChart_(PanelOf(collection)) {
    // Init reads parentChart_, so the initializer must already have set it from the collection's
    // owner.
    Init();
}

// The axis takes the panel's custom collection; CollectionToJoin still keeps it out of that
// collection while fewer than six axes exist.
TChartAxis::TChartAxis(TCustomAxisPanel* panel) : TChartAxis(panel->CustomAxes) {}

// Order matters here: the pens and title exist before SetCalcPosValue and before the axis becomes
// visible in Axes. Adding to Axes last is what makes CollectionToJoin count only earlier axes.
void TChartAxis::Init() {
    axisValuesFormat_ = PlotMsg_DefValueFormat;
    // Every pen shares this callback, so any pen change repaints the whole panel through
    // Invalidate.
    const TNotifyEvent changed = [this](TObject*) { Invalidate(); };
    axisPen_ = new TChartAxisPen(changed);
    ticks_ = new TDarkGrayPen(changed);
    minorTicks_ = new TDarkGrayPen(changed);
    ticksInner_ = new TDarkGrayPen(changed);
    grid_ = new TAxisGridPen(changed);
    minorGrid_ = new TChartHiddenPen(changed);
    title_ = new TChartAxisTitle(parentChart_);
    LabelItems = new TAxisItems(this);
    // Chooses the converter while IsDepthAxis is still false; the depth-axis constructor chooses
    // again after setting the flag.
    SetCalcPosValue();
    parentChart_->Axes->Add(this);
}

// Frees only the objects Init created; the panel and any master axis are not owned by the axis.
TChartAxis::~TChartAxis() {
    TObject::Free(axisPen_);
    TObject::Free(ticks_);
    TObject::Free(minorTicks_);
    TObject::Free(ticksInner_);
    TObject::Free(grid_);
    TObject::Free(minorGrid_);
    TObject::Free(title_);
    TObject::Free(LabelItems);
}

void TChartAxis::BeforeDestruction() {
    // Series and tools are told first, so they can drop their references while the axis is still
    // fully formed.
    for (int i = 0; i < parentChart_->SeriesCount(); ++i)
        parentChart_->GetSeries(i)->CustomAxisFreed(this);
    // Gone before the axes when the whole chart goes.
    if (TChartTools* tools = parentChart_->Tools)
        for (int i = 0; i < tools->Count(); ++i) tools->Get(i)->AxisFreed(this);
    // No axis keeps a freed axis as its master (an axis made later at the same place would
    // pass its ranges on).
    TChartAxes* axes = parentChart_->Axes;
    for (int i = 0; i < axes->Count(); ++i)
        if (axes->Get(i)->MasterAxis == this) axes->Get(i)->MasterAxis = nullptr;
    // LabelSeries and TickPixels are cleared here, while the owning panel is still reachable.
    LabelSeries.clear();
    // Removing the axis shifts later indices. The TChartAxes getters read fixed positions 0 to 5,
    // and IsCustom tests for an index above 5, so the list order is what identifies the standard
    // axes.
    axes->Remove(this);
    TickPixels.clear();
    // The base step runs last, after every panel-side reference has been dropped.
    TCollectionItem::BeforeDestruction();
}

// Copies an axis's settings field by field. The fields are written directly, bypassing the
// notifying setters, so the method re-selects the converter and repaints once at the end. A
// non-axis source is passed to the base class.
void TChartAxis::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TChartAxis*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    // Pens and the title are copied through their own Assign, so each axis keeps its own pen
    // objects.
    axisPen_->Assign(other->axisPen_);
    LabelItems->CopyFrom(other->LabelItems);
    labelsAlign_ = other->labelsAlign_;
    labelsAlternate_ = other->labelsAlternate_;
    labelsAngle_ = other->labelsAngle_;
    labelsExponent_ = other->labelsExponent_;
    labelsMultiLine_ = other->labelsMultiLine_;
    labelsOnAxis_ = other->labelsOnAxis_;
    labelsSeparation_ = other->labelsSeparation_;
    labelsSize_ = other->labelsSize_;
    labelStyle_ = other->labelStyle_;
    ticks_->Assign(other->ticks_);
    ticksInner_->Assign(other->ticksInner_);
    titleSize_ = other->titleSize_;
    grid_->Assign(other->grid_);
    minorTicks_->Assign(other->minorTicks_);
    minorGrid_->Assign(other->minorGrid_);
    tickLength_ = other->tickLength_;
    tickInnerLength_ = other->tickInnerLength_;
    minorTickLength_ = other->minorTickLength_;
    minorTickCount_ = other->minorTickCount_;
    axisValuesFormat_ = other->axisValuesFormat_;
    increment_ = other->increment_;
    maximum_ = other->maximum_;
    maximumOffset_ = other->maximumOffset_;
    minimum_ = other->minimum_;
    minimumOffset_ = other->minimumOffset_;
    automatic_ = other->automatic_;
    automaticMaximum_ = other->automaticMaximum_;
    automaticMinimum_ = other->automaticMinimum_;
    title_->Assign(other->title_);
    dateTimeFormat_ = other->dateTimeFormat_;
    logarithmic_ = other->logarithmic_;
    logarithmicBase_ = other->logarithmicBase_;
    inverted_ = other->inverted_;
    exactDateTime_ = other->exactDateTime_;
    roundFirstLabel_ = other->roundFirstLabel_;
    tickOnLabelsOnly_ = other->tickOnLabelsOnly_;
    // The depth flag, logarithmic_ and horizontal_ can all change above, which is why
    // SetCalcPosValue must follow.
    IsDepthAxis = other->IsDepthAxis;
    startPosition_ = other->startPosition_;
    endPosition_ = other->endPosition_;
    positionPercent_ = other->positionPercent_;
    positionUnits_ = other->positionUnits_;
    visible_ = other->visible_;
    horizontal_ = other->horizontal_;
    otherSide_ = other->otherSide_;
    SetCalcPosValue();
    Invalidate();
}

bool TChartAxis::IsCustom() const {
    // Standard axes sit at positions 0 to 5. An axis not found in the list gives -1 and so counts
    // as not custom.
    return parentChart_->Axes->IndexOf(const_cast<TChartAxis*>(this)) > 5;
}

bool TChartAxis::IsLoading() const { return parentChart_->InState(csLoading); }

void TChartAxis::Invalidate() { parentChart_->Invalidate(); }

// The four helpers below hand the field to the panel, whose setter decides how the value is stored
// and how the chart reacts.
void TChartAxis::SetBooleanProperty(bool& field, bool value) {
    parentChart_->SetBooleanProperty(field, value);
}

void TChartAxis::SetIntegerProperty(int& field, int value) {
    parentChart_->SetIntegerProperty(field, value);
}

void TChartAxis::SetDoubleProperty(double& field, double value) {
    parentChart_->SetDoubleProperty(field, value);
}

void TChartAxis::SetStringProperty(AnsiString& field, const AnsiString& value) {
    parentChart_->SetStringProperty(field, value);
}

// ---------------------------------------------------------------------------------------------
// Range

void TChartAxis::SetMinimum(double value) {
    // The check is skipped while loading because streamed properties arrive one by one. A stored
    // Minimum of 50 may be read while Maximum still holds an older, smaller value. An equal value
    // is accepted.
    if (!IsLoading() && value > maximum_) throw AxisException(PlotMsg_AxisMinMax);
    InternalSetMinimum(value);
}

void TChartAxis::SetMaximum(double value) {
    if (!IsLoading() && value < minimum_) throw AxisException(PlotMsg_AxisMaxMin);
    InternalSetMaximum(value);
}

// The Internal setters skip the order check; SetMinMax relies on this, because it sets one end
// while the other may still be out of order.
void TChartAxis::InternalSetMinimum(double value) { SetDoubleProperty(minimum_, value); }

void TChartAxis::InternalSetMaximum(double value) { SetDoubleProperty(maximum_, value); }

// Fixes both ends and turns off every automatic flag. Swapped arguments are put back in order. A
// span narrower than MinAxisRange is widened upward: (5, 5) becomes 5 to 5 + 1e-10.
void TChartAxis::SetMinMax(double low, double high) {
    SetBooleanProperty(automatic_, false);
    SetBooleanProperty(automaticMinimum_, false);
    SetBooleanProperty(automaticMaximum_, false);
    if (low > high) std::swap(low, high);
    InternalSetMinimum(low);
    InternalSetMaximum(high);
    if (maximum_ - minimum_ < MinAxisRange) InternalSetMaximum(minimum_ + MinAxisRange);
    // Custom axes that take their range from this axis are updated only after both ends are final.
    parentChart_->CustomAxes->ResetScales(this);
}

void TChartAxis::SetAutomatic(bool value) {
    SetBooleanProperty(automatic_, value);
    // While loading, only the combined flag is set, because the streamed AutomaticMinimum and
    // AutomaticMaximum values follow and must not be overwritten.
    if (IsLoading()) return;
    SetBooleanProperty(automaticMinimum_, value);
    SetBooleanProperty(automaticMaximum_, value);
}

void TChartAxis::SetAutomaticMinimum(bool value) {
    // The combined flag is true only while both ends are automatic. For example, with the maximum
    // already automatic, setting the minimum to true also sets automatic_.
    SetBooleanProperty(automaticMinimum_, value);
    if (!value)
        SetBooleanProperty(automatic_, false);
    else if (automaticMaximum_)
        SetBooleanProperty(automatic_, true);
}

void TChartAxis::SetAutomaticMaximum(bool value) {
    SetBooleanProperty(automaticMaximum_, value);
    if (!value)
        SetBooleanProperty(automatic_, false);
    else if (automaticMinimum_)
        SetBooleanProperty(automatic_, true);
}

double TChartAxis::InternalMinMax(bool isMinimum) {
    // The panel derives this end from its series for this axis's orientation.
    return parentChart_->InternalMinMax(this, isMinimum, horizontal_);
}

// Only automatic ends are overwritten; a fixed end keeps whatever the caller passed in. The
// maximum is computed before the minimum.
void TChartAxis::CalcMinMax(double& minimum, double& maximum) {
    if (automatic_ || automaticMaximum_) maximum = InternalMinMax(false);
    if (automatic_ || automaticMinimum_) minimum = InternalMinMax(true);
}

void TChartAxis::AdjustMaxMin() {
    // Recomputes the automatic ends, copies them into the scale used for drawing, then derives the
    // per-pixel factors.
    CalcMinMax(minimum_, maximum_);
    ScaleMaximum = maximum_;
    ScaleMinimum = minimum_;
    InternalCalcRange();
}

// Widens the scale so that the current value range fills only the inner pixels once the margins
// are removed. Horizontal axes use the left and right margins, vertical axes the top and bottom
// ones.
void TChartAxis::AdjustMaxMinRect(const TRect& margins) {
    const int low = horizontal_ ? margins.Left : margins.Top;
    const int high = horizontal_ ? margins.Right : margins.Bottom;
    // Without margins the scale stays as it is: the round trip through pixels would only add
    // rounding errors, and a maximum a hair below its value loses its last label.
    if (low == 0 && high == 0) return;
    // Worked case, horizontal and not inverted: pixels 0 to 100 and scale 0 to 100, with 10-pixel
    // margins each side. The pixels become 10 to 90, the old ends map to -12.5 and 112.5, and the
    // new scale puts 0 at pixel 10 and 100 at pixel 90.
    const int oldStart = StartPixel, oldEnd = EndPixel;
    StartPixel += low;
    EndPixel -= high;
    AxisPixels = EndPixel - StartPixel;
    // The conversion uses the shrunken pixel span but the old scale, which is what moves the old
    // pixel ends outside the current range.
    double a = CalcPosPoint(oldStart);
    double b = CalcPosPoint(oldEnd);
    // Restores the full pixel span from the position percentages before the widened scale is
    // applied.
    InternalCalcPositions();
    // A vertical axis measures values down from the maximum, so the first pixel gives the larger
    // value and the pair must be swapped.
    if (a > b) std::swap(a, b);
    ScaleMinimum = a;
    ScaleMaximum = b;
    InternalCalcRange();
}

// Shifts both ends by the same offset, keeping the span. The automatic flags are cleared directly,
// without the notifying setters, and the chart is repainted once.
void TChartAxis::Scroll(double offset, bool checkLimits) {
    if (checkLimits) {
        // With limit checking, the axis moves only toward data beyond its current end. A positive
        // offset needs a series maximum above maximum_, a negative one a series minimum below
        // minimum_, and an offset of 0 never moves.
        const bool canMove = offset > 0   ? InternalMinMax(false) > maximum_
                             : offset < 0 ? InternalMinMax(true) < minimum_
                                          : false;
        if (!canMove) return;
    }
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    maximum_ += offset;
    minimum_ += offset;
    Invalidate();
}

void TChartAxis::SetLogarithmic(bool value) {
    // Date-time axes are rejected before any range work is done.
    if (value && IsDateTime()) throw AxisException(PlotMsg_AxisLogDateTime);
    if (value) {
        // Computes the scale first so that the check below sees the range that would actually be
        // drawn. A rejection still leaves the recomputed range in place. A minimum of exactly 0
        // passes the check.
        AdjustMaxMin();
        if (ScaleMinimum < 0 || ScaleMaximum < 0) throw AxisException(PlotMsg_AxisLogNotPositive);
    }
    SetBooleanProperty(logarithmic_, value);
    SetCalcPosValue();
}

void TChartAxis::SetLogarithmicBase(double value) {
    // Base 1 and non-positive bases are rejected; any other positive value is stored.
    if (value == 1 || value <= 0) throw AxisException(PlotMsg_AxisLogBase);
    SetDoubleProperty(logarithmicBase_, value);
}

void TChartAxis::SetDesiredIncrement(double value) {
    // Zero is accepted; only negative increments throw.
    if (value < 0) throw AxisException(PlotMsg_AxisIncrementNeg);
    SetDoubleProperty(increment_, value);
}

void TChartAxis::SetInverted(bool value) { SetBooleanProperty(inverted_, value); }

// ---------------------------------------------------------------------------------------------
// Positions and conversions

void TChartAxis::InternalCalcPositions() {
    int start, size;
    if (IsDepthAxis) {
        // A depth axis measures from 0 across the panel's depth width rather than from the chart
        // rectangle.
        start = 0;
        size = parentChart_->DepthWidth;
    } else if (horizontal_) {
        start = parentChart_->ChartRect.Left;
        size = parentChart_->ChartRectWidth;
    } else {
        start = parentChart_->ChartRect.Top;
        size = parentChart_->ChartRectHeight;
    }
    StartPixel = start + PlotRound(size * 0.01 * startPosition_);
    EndPixel = start + PlotRound(size * 0.01 * endPosition_);
    RecalcSizeCenter();
}

void TChartAxis::RecalcSizeCenter() {
    AxisPixels = EndPixel - StartPixel;
    // Integer division: pixels 60 and 221 give a centre of 140.
    CenterPixel = (StartPixel + EndPixel) / 2;
    InternalCalcRange();
}

// Derives every conversion factor from the current scale and pixel span. It must run after either
// one changes, or the converters keep using stale factors.
void TChartAxis::InternalCalcRange() {
    ScaleRange = ScaleMaximum - ScaleMinimum;
    // A zero range makes every linear converter return CenterPixel, which avoids dividing by zero.
    RangeIsZero = ScaleRange == 0;
    PixelsPerValue = RangeIsZero ? 0 : AxisPixels / ScaleRange;
    if (logarithmic_) {
        // A non-positive end has no logarithm and is treated as log 0. With both ends
        // non-positive, LogRange is 0 and the log converters return the centre.
        LogMinimum = ScaleMinimum > 0 ? std::log(ScaleMinimum) : 0;
        LogMaximum = ScaleMaximum > 0 ? std::log(ScaleMaximum) : 0;
        LogRange = LogMaximum - LogMinimum;
        PixelsPerLogValue = LogRange == 0 ? 0 : AxisPixels / LogRange;
    }
    DepthOffset = CalcZPos();
}

int TChartAxis::CalcZPos() {
    // ZPosition is a percentage. A normal axis measures it across the depth width, while the depth
    // axis measures it across the chart height: 50 with a depth width of 30 gives 15.
    const int size = IsDepthAxis ? parentChart_->ChartRectHeight : parentChart_->DepthWidth;
    return PlotRound(zPosition_ * size * 0.01);
}

// The depth converter wins over the logarithmic one, which wins over the fast one. Otherwise the
// clamped converters are used.
void TChartAxis::SetCalcPosValue() {
    if (IsDepthAxis) {
        calcXPosValue_ = calcYPosValue_ = &TChartAxis::InternalCalcDepthPosValue;
    } else if (logarithmic_) {
        calcXPosValue_ = &TChartAxis::LogXPosValue;
        calcYPosValue_ = &TChartAxis::LogYPosValue;
    } else if (parentChart_->Axes->FastCalc()) {
        calcXPosValue_ = &TChartAxis::XPosValue;
        calcYPosValue_ = &TChartAxis::YPosValue;
    } else {
        calcXPosValue_ = &TChartAxis::XPosValueCheck;
        calcYPosValue_ = &TChartAxis::YPosValueCheck;
    }
    // calcPosValue_ is the converter for the axis's own direction; the X and Y pointers stay
    // available for the other orientation.
    calcPosValue_ = horizontal_ ? calcXPosValue_ : calcYPosValue_;
}

// When vertical equals inverted_ (horizontal and not inverted, or vertical and inverted), values
// grow from StartPixel; otherwise they grow back from EndPixel. Example: scale 0 to 100 over
// pixels 10 to 90 puts 25 at pixel 30 horizontally and at pixel 70 vertically.
int TChartAxis::LinearPixel(double value, bool vertical) {
    if (RangeIsZero) return CenterPixel;
    const int d = PlotRound((value - ScaleMinimum) * PixelsPerValue);
    return vertical == inverted_ ? StartPixel + d : EndPixel - d;
}

// Same mapping as LinearPixel, but kept in floating point until clamped, so a huge value cannot
// overflow the integer rounding.
int TChartAxis::ClampedPixel(double value, bool vertical) {
    if (RangeIsZero) return CenterPixel;
    const double d = (value - ScaleMinimum) * PixelsPerValue;
    double pixel = vertical == inverted_ ? StartPixel + d : EndPixel - d;
    const double limit = PlotGDICoordinateLimit;
    // A value that is no number has no pixel: it goes to the low limit too, as rounding it would
    // give no defined integer.
    if (!(pixel >= -limit)) pixel = -limit;
    if (pixel > limit) pixel = limit;
    return PlotRound(pixel);
}

int TChartAxis::XPosValue(double value) { return LinearPixel(value, false); }

int TChartAxis::YPosValue(double value) { return LinearPixel(value, true); }

int TChartAxis::XPosValueCheck(double value) { return ClampedPixel(value, false); }

int TChartAxis::YPosValueCheck(double value) { return ClampedPixel(value, true); }

// Values of 0 or below go to the end where the minimum is drawn. Example: scale 1 to 100 over
// pixels 0 to 200 puts 10 at pixel 100.
int TChartAxis::LogXPosValue(double value) {
    if (LogRange == 0) return CenterPixel;
    if (value <= 0) return inverted_ ? EndPixel : StartPixel;
    const double d = inverted_ ? LogMaximum - std::log(value) : std::log(value) - LogMinimum;
    return StartPixel + PlotRound(PixelsPerLogValue * d);
}

// Mirrors LogXPosValue with the minimum at EndPixel, so larger values sit nearer StartPixel.
int TChartAxis::LogYPosValue(double value) {
    if (LogRange == 0) return CenterPixel;
    if (value <= 0) return inverted_ ? StartPixel : EndPixel;
    const double d = inverted_ ? LogMaximum - std::log(value) : std::log(value) - LogMinimum;
    return EndPixel - PlotRound(PixelsPerLogValue * d);
}

// Returns an offset from 0, not from StartPixel. When inverted, the offset is measured back from
// the scale maximum.
int TChartAxis::InternalCalcDepthPosValue(double value) {
    if (RangeIsZero) return CenterPixel;
    return inverted_ ? PlotRound(PixelsPerValue * (ScaleMaximum - value))
                     : PlotRound((value - ScaleMinimum) * PixelsPerValue);
}

// The inverse of the pixel converters. Example: pixels 10 to 90 with scale 0 to 100, horizontal,
// turn pixel 30 into 25. A span under one pixel gives 0.
double TChartAxis::CalcPosPoint(int pixel) {
    const double offset = inverted_ ? EndPixel - pixel : pixel - StartPixel;
    if (!logarithmic_) {
        if (AxisPixels < 1) return 0;
        const double d = offset * ScaleRange / AxisPixels;
        return horizontal_ ? ScaleMinimum + d : ScaleMaximum - d;
    }
    const bool maximumFirst = horizontal_ == inverted_;
    // The exact end pixels return the exact scale ends, so exp(log(x)) rounding cannot shift the
    // values AdjustMaxMinRect reads back.
    if (pixel == StartPixel) return maximumFirst ? ScaleMaximum : ScaleMinimum;
    if (pixel == EndPixel) return maximumFirst ? ScaleMinimum : ScaleMaximum;
    if (LogRange == 0 || AxisPixels == 0) return ScaleMinimum;
    const double d = offset * LogRange / AxisPixels;
    return horizontal_ ? std::exp(LogMinimum + d) : std::exp(LogMaximum - d);
}

// The pixel length of a value span rather than a position. Non-positive sizes and zero ranges give
// 0.
int TChartAxis::CalcSizeValue(double value) {
    if (value <= 0) return 0;
    if (logarithmic_) return LogRange != 0 ? PlotRound(std::log(value) * PixelsPerLogValue) : 0;
    return ScaleRange != 0 ? PlotRound(value * PixelsPerValue) : 0;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TChartAxis::SetMaximumOffset(int value) { SetIntegerProperty(maximumOffset_, value); }

void TChartAxis::SetMinimumOffset(int value) { SetIntegerProperty(minimumOffset_, value); }

void TChartAxis::SetZPosition(double value) {
    // Zero is stored as 0.01, which IsZStored still treats as the default for an axis on the
    // normal side.
    SetDoubleProperty(zPosition_, value == 0 ? 0.01 : value);
}

void TChartAxis::SetTitleSize(int value) { SetIntegerProperty(titleSize_, value); }

void TChartAxis::SetLabelsAlign(TAxisLabelAlign value) {
    if (StoreChanged(labelsAlign_, value)) Invalidate();
}

void TChartAxis::SetLabelsAlternate(bool value) { SetBooleanProperty(labelsAlternate_, value); }

// The same % 360 normalisation as the title angle, so negative angles stay negative.
void TChartAxis::SetLabelsAngle(int value) { SetIntegerProperty(labelsAngle_, value % 360); }

void TChartAxis::SetLabelsOnAxis(bool value) { SetBooleanProperty(labelsOnAxis_, value); }

void TChartAxis::SetLabelsSeparation(int value) {
    // Negative separations throw, and zero is accepted.
    if (value < 0) throw AxisException(PlotMsg_AxisLabelSep);
    SetIntegerProperty(labelsSeparation_, value);
}

void TChartAxis::SetLabelsSize(int value) { SetIntegerProperty(labelsSize_, value); }

void TChartAxis::SetLabelStyle(TAxisLabelStyle value) {
    if (StoreChanged(labelStyle_, value)) Invalidate();
}

void TChartAxis::SetLabelsExponent(bool value) { SetBooleanProperty(labelsExponent_, value); }

void TChartAxis::SetLabelsMultiLine(bool value) { SetBooleanProperty(labelsMultiLine_, value); }

// These four read and write the LabelFormat shape of LabelItems, so that shape must exist before
// any of them is called.
bool TChartAxis::Labels() const { return LabelItems->LabelFormat->Visible(); }

void TChartAxis::SetLabels(bool value) { LabelItems->LabelFormat->SetVisible(value); }

TPlotFont* TChartAxis::LabelsFont() const { return LabelItems->LabelFormat->Font(); }

void TChartAxis::SetLabelsFont(TPlotFont* font) { LabelItems->LabelFormat->SetFont(font); }

void TChartAxis::SetAxisValuesFormat(const AnsiString& value) {
    SetStringProperty(axisValuesFormat_, value);
}

void TChartAxis::SetDateTimeFormat(const AnsiString& value) {
    SetStringProperty(dateTimeFormat_, value);
}

void TChartAxis::SetExactDateTime(bool value) { SetBooleanProperty(exactDateTime_, value); }

void TChartAxis::SetRoundFirstLabel(bool value) { SetBooleanProperty(roundFirstLabel_, value); }

void TChartAxis::SetMinorTickCount(int value) { SetIntegerProperty(minorTickCount_, value); }

void TChartAxis::SetMinorTickLength(int value) { SetIntegerProperty(minorTickLength_, value); }

void TChartAxis::SetTickInnerLength(int value) { SetIntegerProperty(tickInnerLength_, value); }

void TChartAxis::SetTickLength(int value) { SetIntegerProperty(tickLength_, value); }

void TChartAxis::SetTickOnLabelsOnly(bool value) { SetBooleanProperty(tickOnLabelsOnly_, value); }

void TChartAxis::SetHorizontal(bool value) {
    SetBooleanProperty(horizontal_, value);
    // The converter depends on the orientation, so it is chosen again after the change.
    SetCalcPosValue();
}

void TChartAxis::SetOtherSide(bool value) { SetBooleanProperty(otherSide_, value); }

void TChartAxis::SetVisible(bool value) { SetBooleanProperty(visible_, value); }

void TChartAxis::SetStartPosition(double value) { SetDoubleProperty(startPosition_, value); }

void TChartAxis::SetEndPosition(double value) { SetDoubleProperty(endPosition_, value); }

void TChartAxis::SetPositionPercent(double value) { SetDoubleProperty(positionPercent_, value); }

void TChartAxis::SetPositionUnits(TPlotUnits value) {
    if (StoreChanged(positionUnits_, value)) Invalidate();
}

// Depth axes never stream ZPosition. Axes on the other side treat 100 as the default; the others
// treat anything up to 0.011, including the 0.01 that SetZPosition stores for 0, as the default.
bool TChartAxis::IsZStored() const {
    if (IsDepthAxis) return false;
    if (otherSide_) return zPosition_ != 100;
    return zPosition_ > 0.011;
}

bool TChartAxis::IsAxisValuesFormatStored() const {
    return axisValuesFormat_ != PlotMsg_DefValueFormat;
}

// ---------------------------------------------------------------------------------------------
// TChartDepthAxis

TChartDepthAxis::TChartDepthAxis(TCollection* collection) : TChartAxis(collection) {
    // The flag is set only after the base constructor has run, so the converter chosen in Init is
    // replaced here. Hiding the axis matches the published default of 0 registered for depth axes.
    IsDepthAxis = true;
    SetVisible(false);
    SetCalcPosValue();
}

// Numeric labels are used as soon as one active series has its own Z values or a spread of Z. An
// empty chart gets text labels.
TAxisLabelStyle TChartDepthAxis::InternalCalcLabelStyle() {
    TCustomAxisPanel* chart = ParentChart();
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->Active() && (series->OwnZValues || series->MinZValue() != series->MaxZValue()))
            return talValue;
    }
    return talText;
}

void TChartDepthAxis::SetInverted(bool value) {
    TChartAxis::SetInverted(value);
    TCustomAxisPanel* chart = ParentChart();
    // The partner is the other depth axis. It is given the value through InternalSetInverted,
    // which keeps the two axes in step without calling this override again.
    TChartAxis* other = this == chart->DepthAxis ? chart->DepthTopAxis : chart->DepthAxis;
    if (other && other != this) other->InternalSetInverted(value);
}

namespace {

// Wraps a float property so that it is streamed only when the axis's own predicate returns true.
TPropertyInfo AxisFloat(const char* name, double (TChartAxis::*get)() const,
                        void (TChartAxis::*set)(double), bool (TChartAxis::*stored)() const) {
    return StoredWhen<TChartAxis>(FloatProperty<TChartAxis>(name, get, set),
                                  [stored](TChartAxis* axis) { return (axis->*stored)(); });
}

// The published properties of axes, their pens and titles, for the component streams.
const bool axisPropertiesRegistered = [] {
    // Runs once during static initialisation; the lambda's result exists only to force that run.
    // Defaults given here match the constructors' values, such as the pen width of 2, so unchanged
    // values are not streamed.
    PublishChartPen(TChartAxisPen::StaticClass(), clBlack, psSolid, 2);
    RegisterProperty(TAxisGridPen::StaticClass(),
                     StoredWhen<TAxisGridPen>(FloatProperty<TAxisGridPen>(
                                                  "ZPosition", &TAxisGridPen::ZPosition,
                                                  &TAxisGridPen::SetZPosition),
                                              [](TAxisGridPen* pen) { return pen->IsZStored(); }));

    using T = TChartAxisTitle;
    const TMetaClass* title = T::StaticClass();
    RegisterProperty(title, StoredWhen<T>(OrdinalProperty<T>("Angle", pkInteger, &T::Angle,
                                                             &T::SetAngle),
                                          [](T* t) { return t->IsAngleStored(); }));
    RegisterProperty(title, StringProperty<T>("Caption", &T::Caption, &T::SetCaption));
    PublishShape(title, {"Font", "Visible"});

    using A = TChartAxis;
    const TMetaClass* axis = A::StaticClass();
    // Horizontal and OtherSide are streamed only for custom axes; the six standard axes do not
    // store them.
    const auto customOnly = [](A* a) { return a->IsCustom(); };
    // The trailing number of each ordinal property is its default, as with TickLength 4 and
    // MinorTickCount 3.
    RegisterProperty(axis, OrdinalProperty<A>("Automatic", pkBool, &A::Automatic,
                                              &A::SetAutomatic, 1));
    RegisterProperty(axis, OrdinalProperty<A>("AutomaticMaximum", pkBool, &A::AutomaticMaximum,
                                              &A::SetAutomaticMaximum, 1));
    RegisterProperty(axis, OrdinalProperty<A>("AutomaticMinimum", pkBool, &A::AutomaticMinimum,
                                              &A::SetAutomaticMinimum, 1));
    RegisterProperty(axis, SubObjectProperty<A>("Axis", &A::Axis));
    RegisterProperty(axis, StoredWhen<A>(StringProperty<A>("AxisValuesFormat",
                                                           &A::AxisValuesFormat,
                                                           &A::SetAxisValuesFormat),
                                         [](A* a) { return a->IsAxisValuesFormatStored(); }));
    RegisterProperty(axis, StringProperty<A>("DateTimeFormat", &A::DateTimeFormat,
                                             &A::SetDateTimeFormat));
    RegisterProperty(axis, AxisFloat("EndPosition", &A::EndPosition, &A::SetEndPosition,
                                     &A::IsEndStored));
    RegisterProperty(axis, OrdinalProperty<A>("ExactDateTime", pkBool, &A::ExactDateTime,
                                              &A::SetExactDateTime, 1));
    RegisterProperty(axis, SubObjectProperty<A>("Grid", &A::Grid));
    RegisterProperty(axis, OrdinalProperty<A>("GridCentered", pkBool, &A::GridCentered,
                                              &A::SetGridCentered, 0));
    RegisterProperty(axis, StoredWhen<A>(OrdinalProperty<A>("Horizontal", pkBool,
                                                            &A::Horizontal, &A::SetHorizontal),
                                         customOnly));
    // Increment has no storage predicate and no default, so it is always registered as a plain
    // float.
    RegisterProperty(axis, FloatProperty<A>("Increment", &A::Increment,
                                            &A::SetDesiredIncrement));
    RegisterProperty(axis, OrdinalProperty<A>("Inverted", pkBool, &A::Inverted, &A::SetInverted,
                                              0));
    RegisterProperty(axis, OrdinalProperty<A>("Labels", pkBool, &A::Labels, &A::SetLabels, 1));
    RegisterProperty(axis, EnumProperty<A>("LabelsAlign", &A::LabelsAlign, &A::SetLabelsAlign,
                                           {"alDefault", "alOpposite"}, alDefault));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsAlternate", pkBool, &A::LabelsAlternate,
                                              &A::SetLabelsAlternate, 0));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsAngle", pkInteger, &A::LabelsAngle,
                                              &A::SetLabelsAngle, 0));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsExponent", pkBool, &A::LabelsExponent,
                                              &A::SetLabelsExponent, 0));
    RegisterProperty(axis, SubObjectProperty<A>("LabelsFont", &A::LabelsFont));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsMultiLine", pkBool, &A::LabelsMultiLine,
                                              &A::SetLabelsMultiLine, 0));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsOnAxis", pkBool, &A::LabelsOnAxis,
                                              &A::SetLabelsOnAxis, 1));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsSeparation", pkInteger,
                                              &A::LabelsSeparation, &A::SetLabelsSeparation,
                                              10));
    RegisterProperty(axis, OrdinalProperty<A>("LabelsSize", pkInteger, &A::LabelsSize,
                                              &A::SetLabelsSize, 0));
    RegisterProperty(axis, EnumProperty<A>("LabelStyle", &A::LabelStyle, &A::SetLabelStyle,
                                           {"talAuto", "talNone", "talValue", "talMark",
                                            "talText"},
                                           talAuto));
    RegisterProperty(axis, OrdinalProperty<A>("Logarithmic", pkBool, &A::Logarithmic,
                                              &A::SetLogarithmic, 0));
    RegisterProperty(axis, AxisFloat("LogarithmicBase", &A::LogarithmicBase,
                                     &A::SetLogarithmicBase, &A::IsLogBaseStored));
    RegisterProperty(axis, AxisFloat("Maximum", &A::Maximum, &A::SetMaximum, &A::IsMaxStored));
    RegisterProperty(axis, OrdinalProperty<A>("MaximumOffset", pkInteger, &A::MaximumOffset,
                                              &A::SetMaximumOffset, 0));
    RegisterProperty(axis, AxisFloat("Minimum", &A::Minimum, &A::SetMinimum, &A::IsMinStored));
    RegisterProperty(axis, OrdinalProperty<A>("MinimumOffset", pkInteger, &A::MinimumOffset,
                                              &A::SetMinimumOffset, 0));
    RegisterProperty(axis, SubObjectProperty<A>("MinorGrid", &A::MinorGrid));
    RegisterProperty(axis, OrdinalProperty<A>("MinorTickCount", pkInteger, &A::MinorTickCount,
                                              &A::SetMinorTickCount, 3));
    RegisterProperty(axis, OrdinalProperty<A>("MinorTickLength", pkInteger,
                                              &A::MinorTickLength, &A::SetMinorTickLength, 2));
    RegisterProperty(axis, SubObjectProperty<A>("MinorTicks", &A::MinorTicks));
    RegisterProperty(axis, StoredWhen<A>(OrdinalProperty<A>("OtherSide", pkBool, &A::OtherSide,
                                                            &A::SetOtherSide),
                                         customOnly));
    RegisterProperty(axis, AxisFloat("PositionPercent", &A::PositionPercent,
                                     &A::SetPositionPercent, &A::IsPosStored));
    RegisterProperty(axis, EnumProperty<A>("PositionUnits", &A::PositionUnits,
                                           &A::SetPositionUnits, {"muPercent", "muPixels"},
                                           muPercent));
    RegisterProperty(axis, OrdinalProperty<A>("RoundFirstLabel", pkBool, &A::RoundFirstLabel,
                                              &A::SetRoundFirstLabel, 1));
    RegisterProperty(axis, AxisFloat("StartPosition", &A::StartPosition, &A::SetStartPosition,
                                     &A::IsStartStored));
    RegisterProperty(axis, OrdinalProperty<A>("TickInnerLength", pkInteger,
                                              &A::TickInnerLength, &A::SetTickInnerLength, 0));
    RegisterProperty(axis, OrdinalProperty<A>("TickLength", pkInteger, &A::TickLength,
                                              &A::SetTickLength, 4));
    RegisterProperty(axis, OrdinalProperty<A>("TickOnLabelsOnly", pkBool, &A::TickOnLabelsOnly,
                                              &A::SetTickOnLabelsOnly, 1));
    RegisterProperty(axis, SubObjectProperty<A>("Ticks", &A::Ticks));
    RegisterProperty(axis, SubObjectProperty<A>("TicksInner", &A::TicksInner));
    RegisterProperty(axis, SubObjectProperty<A>("Title", &A::Title));
    RegisterProperty(axis, OrdinalProperty<A>("TitleSize", pkInteger, &A::TitleSize,
                                              &A::SetTitleSize, 0));
    RegisterProperty(axis, OrdinalProperty<A>("Visible", pkBool, &A::Visible, &A::SetVisible,
                                              1));
    RegisterProperty(axis, AxisFloat("ZPosition", &A::ZPosition, &A::SetZPosition,
                                     &A::IsZStored));
    // Depth axes re-register Visible with a default of 0, matching the hidden state set by their
    // constructor.
    RegisterProperty(TChartDepthAxis::StaticClass(),
                     OrdinalProperty<A>("Visible", pkBool, &A::Visible, &A::SetVisible, 0));
    return true;
}();

}  // namespace
