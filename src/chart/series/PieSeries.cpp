// Circled and pie series.
#include "PieSeries.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Chart.h"
#include "ChartLegend.h"
#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotPointer.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotconst.h"

using namespace Plotconst;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The X value marking the "other" point, and the one marking a grouped point.
constexpr double kOtherPointX = 2147483647.0;
constexpr double kGroupedX = -1.0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Circled series

TCircledSeries::TCircledSeries(TComponent* owner)
    : TChartSeries(owner), gradient_(new TPlotGradient([this](TObject*) { Repaint(); })) {
    // Clipping to the visible range stays off for circled series.
    ClipToVisibleRange = false;
    // The X values of a circled series hold angles, and they are named to match.
    XValues->SetName(PlotMsg_ValuesAngle);
}

TCircledSeries::~TCircledSeries() { TObject::Free(gradient_); }

// The chart's 3D options are handed back while the series still knows its parent chart, before the
// base teardown runs.
void TCircledSeries::BeforeDestruction() {
    Restore3DOptions();
    TChartSeries::BeforeDestruction();
}

// RotationRadians is derived again from the copied angle so the degree and radian forms stay in
// step. The base Assign still runs for any source, including one that is not circled.
void TCircledSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCircledSeries*>(source)) {
        circled_ = other->circled_;
        rotationAngle_ = other->rotationAngle_;
        RotationRadians = rotationAngle_ * PiDegree;
        customXRadius_ = other->customXRadius_;
        customYRadius_ = other->customYRadius_;
        circleBackColor_ = other->circleBackColor_;
        gradient_->Assign(other->gradient_);
    }
    TChartSeries::Assign(source);
}

// Restore3DOptions writes back only while backupChart_ equals ParentChart(), so it has to run
// before the parent changes. The new chart's options are backed up and replaced only when it is
// non-null and the series is active.
void TCircledSeries::SetParentChart(TCustomAxisPanel* chart) {
    if (chart != ParentChart()) Restore3DOptions();
    // The charts' listeners may free the series.
    if (Survives([&] { TChartSeries::SetParentChart(chart); }) && chart && Active())
        Backup3DOptions();
}

void TCircledSeries::SetActive(bool value) {
    // The chart's listeners may free the series.
    if (!Survives([&] { TChartSeries::SetActive(value); })) return;
    // Activation installs the series' own 3D settings on the chart. Deactivation gives the chart
    // back its earlier ones.
    if (value)
        Backup3DOptions();
    else
        Restore3DOptions();
}

// Backs up the chart's 3D options once: while backup3D_ is set, further calls do nothing until
// Restore3DOptions clears it. The copy is taken before InitCustom3DOptions overwrites the chart's
// options.
void TCircledSeries::Backup3DOptions() {
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->View3DOptions() || backup3D_) return;
    backup3D_ = std::make_unique<TView3DOptions>(nullptr);
    backup3D_->Assign(chart->View3DOptions());
    backupChart_ = chart;
    InitCustom3DOptions(chart->View3DOptions());
}

// The backup is written back only to the chart it came from, and only while the series is still on
// that chart. The backup is discarded in either case.
void TCircledSeries::Restore3DOptions() {
    if (!backup3D_) return;
    if (backupChart_ == ParentChart() && backupChart_->View3DOptions())
        backupChart_->View3DOptions()->Assign(backup3D_.get());
    backup3D_.reset();
    backupChart_ = nullptr;
}

// True when the series is circled and this series' class inherits from the series' class. This
// series itself also passes, so SetParentProperties applies the change to it twice; the setters
// below still work, because the second store changes nothing.
bool TCircledSeries::IsSibling(TChartSeries* series) const {
    return dynamic_cast<TCircledSeries*>(series) && InheritsFrom(series->ClassType());
}

void TCircledSeries::SetParentProperties(
    const std::function<void(TCircledSeries* series)>& apply) {
    // The change lands on this series and on every sibling in the parent chart, so circled series
    // on one chart share circle settings.
    apply(this);
    if (TCustomAxisPanel* chart = ParentChart())
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (IsSibling(chart->GetSeries(i)))
                apply(static_cast<TCircledSeries*>(chart->GetSeries(i)));
}

void TCircledSeries::SetCircled(bool value) {
    // While reading from a stream, only the circled flag is set and stored custom radii are kept.
    // Outside reading, switching the flag also clears the custom radii on every sibling. The
    // series repaints once, and only when something changed.
    const bool reading = InState(csReading);
    bool changed = false;
    SetParentProperties([&](TCircledSeries* series) {
        changed = StoreChanged(series->circled_, value) || changed;
        if (reading) return;
        changed = StoreChanged(series->customXRadius_, 0) || changed;
        changed = StoreChanged(series->customYRadius_, 0) || changed;
    });
    if (changed) Repaint();
}

// A pointer to member lets this one routine set either the X or the Y custom radius across the
// siblings.
void TCircledSeries::SetCustomRadius(int TCircledSeries::*radius, int value) {
    bool changed = false;
    SetParentProperties(
        [&](TCircledSeries* series) { changed = StoreChanged(series->*radius, value) || changed; });
    if (changed) Repaint();
}

void TCircledSeries::SetCustomXRadius(int value) {
    SetCustomRadius(&TCircledSeries::customXRadius_, value);
}

void TCircledSeries::SetCustomYRadius(int value) {
    SetCustomRadius(&TCircledSeries::customYRadius_, value);
}

void TCircledSeries::SetRotationAngle(int value) {
    // C++ remainder keeps the sign: 370 becomes 10, while -30 stays -30.
    SetIntegerProperty(rotationAngle_, value % 360);
    RotationRadians = rotationAngle_ * PiDegree;
}

// Makes the circle rectangle's width and height even, with a minimum of 4 pixels, so the centre
// falls on a whole pixel. For example, Left 0 and Right 101 become Right 100, giving a width of
// 100 and a centre of 50.
void TCircledSeries::AdjustCircleRect() {
    TRect& r = CircleRect;
    if ((r.Right - r.Left) % 2 != 0) --r.Right;
    if ((r.Bottom - r.Top) % 2 != 0) --r.Bottom;
    if (r.Right - r.Left < 4) r.Right = r.Left + 4;
    if (r.Bottom - r.Top < 4) r.Bottom = r.Top + 4;
    CircleWidth = r.Right - r.Left;
    CircleHeight = r.Bottom - r.Top;
    CircleXCenter = (r.Left + r.Right) / 2;
    CircleYCenter = (r.Top + r.Bottom) / 2;
}

// A non-zero custom radius overrides the fitted size, and the rectangle is rebuilt around the same
// centre. For example, a centre X of 100 and a custom X radius of 30 give Left 70 and Right 130.
void TCircledSeries::CalcRadius() {
    if (customXRadius_ != 0) {
        XRadius = customXRadius_;
        CircleWidth = 2 * XRadius;
    } else {
        XRadius = CircleWidth / 2;
    }
    if (customYRadius_ != 0) {
        YRadius = customYRadius_;
        CircleHeight = 2 * YRadius;
    } else {
        YRadius = CircleHeight / 2;
    }
    CircleRect = TRect(CircleXCenter - XRadius, CircleYCenter - YRadius, CircleXCenter + XRadius,
                       CircleYCenter + YRadius);
}

// Shrinks the circle to leave room for the marks. Vertically it takes the callout length, plus the
// frame on both sides, plus one text line. Horizontally it takes the width of "W", the chart's
// widest mark and the callout length.
void TCircledSeries::FitMarks() {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    int length = Marks()->GetCallout()->Length();
    if (Marks()->Frame()->Visible()) length += 2 * Marks()->Frame()->Width();
    canvas->AssignFont(Marks()->Font());
    const int vertical = length + canvas->FontHeight();
    const int horizontal = canvas->TextWidth("W") + ParentChart()->MaxMarkWidth() + length;
    CircleRect = TRect(CircleRect.Left + horizontal, CircleRect.Top + vertical,
                       CircleRect.Right - horizontal, CircleRect.Bottom - vertical);
    AdjustCircleRect();
}

// With its own marks hidden, a series takes the rectangle of the first other active series of
// exactly its class whose marks are visible, so those pies line up. If that series comes later in
// the chart's list, it has not sized its rectangle yet in this pass, so its DoBeforeDrawValues
// runs first.
void TCircledSeries::CheckOtherSeriesMarks() {
    TCustomAxisPanel* chart = ParentChart();
    bool later = false;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series == this) {
            later = true;
            continue;
        }
        if (!series->Active() || series->ClassType() != ClassType() || !series->Marks()->Visible())
            continue;
        auto* other = static_cast<TCircledSeries*>(series);
        if (later) other->DoBeforeDrawValues();
        CircleRect = other->CircleRect;
        AdjustCircleRect();
        return;
    }
}

// The ratio is the screen's pixel width over pixel height, divided by the device's physical width
// over height, which gives a pixel's aspect. The longer axis is then narrowed to make the circle
// round. For example, with a ratio of 1, a 200 by 100 rectangle gives a = 50 < 100, so Left and
// Right each move in by 50.
void TCircledSeries::MakeRound() {
    const HDC dc = ParentChart()->InternalCanvas->GetHandle();
    const int width = GetDeviceCaps(dc, HORZSIZE), height = GetDeviceCaps(dc, VERTSIZE);
    double ratio = static_cast<double>(GetSystemMetrics(SM_CXSCREEN)) /
                   Max(1, GetSystemMetrics(SM_CYSCREEN));
    if (width != 0 && height != 0) ratio /= static_cast<double>(width) / height;
    const int xRadius = CircleWidth / 2, yRadius = CircleHeight / 2;
    const int a = PlotRound(yRadius * ratio);
    if (a < xRadius) {
        CircleRect.Left += xRadius - a;
        CircleRect.Right -= xRadius - a;
    } else {
        const int d = yRadius - PlotRound(xRadius / ratio);
        CircleRect.Top += d;
        CircleRect.Bottom -= d;
    }
    AdjustCircleRect();
}

// Order matters. The rectangle starts as the chart rectangle, then is shrunk for marks (or copied
// from a sibling), then made round. CalcRadius comes last, so custom radii win over all of these.
void TCircledSeries::DoBeforeDrawValues() {
    TChartSeries::DoBeforeDrawValues();
    CircleRect = ParentChart()->ChartRect;
    AdjustCircleRect();
    if (Marks()->Visible())
        FitMarks();
    else
        CheckOtherSeriesMarks();
    if (circled_) MakeRound();
    CalcRadius();
}

void TCircledSeries::DrawCircleGradient() {
    TCustomAxisPanel* chart = ParentChart();
    // In non-orthogonal 3D no circle gradient is drawn. Otherwise the gradient is clipped to the
    // ellipse, which is placed at the back depth EndZ in 3D.
    if (chart->View3D() && !chart->View3DOptions()->Orthogonal()) return;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TRect r = chart->View3D() ? canvas->CalcRect3D(CircleRect, EndZ) : CircleRect;
    canvas->ClipEllipse(r);
    const TUnclipScope unclip(canvas);
    gradient_->Draw(canvas, r);
}

// Screen Y grows downward, so the sine is subtracted. With no rotation, angle 0 lands at (centre +
// xRadius, centre) and π/2 lands at the top (centre, centre − yRadius).
TPoint TCircledSeries::AngleToPos(double angle, double xRadius, double yRadius) const {
    return TPoint(CircleXCenter + PlotRound(std::cos(angle + RotationRadians) * xRadius),
                  CircleYCenter - PlotRound(std::sin(angle + RotationRadians) * yRadius));
}

// The inverse of AngleToPos. Dividing by each radius undoes the ellipse's stretch, and a point
// directly below the centre gives −π/2, which becomes 3π/2. The angle is made non-negative both
// before and after the rotation is removed.
double TCircledSeries::PointToAngle(int x, int y) const {
    double angle;
    if (x == CircleXCenter)
        angle = y > CircleYCenter ? -kPi / 2 : kPi / 2;
    else if (XRadius == 0 || YRadius == 0)
        angle = 0;
    else
        angle = std::atan2(static_cast<double>(CircleYCenter - y) / YRadius,
                           static_cast<double>(x - CircleXCenter) / XRadius);
    if (angle < 0) angle += 2 * kPi;
    angle -= RotationRadians;
    if (angle < 0) angle += 2 * kPi;
    return angle;
}

double TCircledSeries::PointToRadius(int x, int y) {
    TChartAxis* axis = ActiveVertAxis;
    const double range = axis->Maximum() - axis->Minimum();
    // A circle with a radius of 0 (too small a plot, or not drawn yet) gives 0 too, where the
    // division by that radius would give an infinite or undefined distance.
    if (range == 0 || XRadius == 0 || YRadius == 0) return 0;
    // The offsets are scaled so that a point on the rim is one whole axis range from the centre.
    // For example, with an axis of 0 to 50, a rim point gives 0 + 50 = 50.
    const double dx = static_cast<double>(x - CircleXCenter) / XRadius * range;
    const double dy = static_cast<double>(y - CircleYCenter) / YRadius * range;
    return axis->Minimum() + std::sqrt(dx * dx + dy * dy);
}

// Resolves clDefault. When printing, the colour is white. Otherwise it is the back wall's colour
// on a full chart whose wall is not transparent. Failing both, it is the chart's own colour.
TColor TCircledSeries::CalcCircleBackColor() {
    TColor color = circleBackColor_;
    TCustomAxisPanel* chart = ParentChart();
    if (color == clDefault) {
        if (chart->IsPrinting)
            color = clWhite;
        else if (auto* full = dynamic_cast<TCustomChart*>(chart); full && !full->BackWall()->Transparent())
            color = full->BackWall()->Color();
    }
    return color == clDefault ? chart->Color() : color;
}

// ---------------------------------------------------------------------------------------------
// Slice value lists

int TPieSliceValues::Value(int index) const {
    // Indexes outside the list read as 0, so slices with no entry are neither exploded nor raised.
    return index >= 0 && index < Count() ? values_[index] : 0;
}

void TPieSliceValues::SetValue(int index, int value) {
    // Padded up to the index, the list counts one more: an int must hold that count.
    CheckListIndex(index, INT_MAX);
    // Growing the list fills the gap with zeros: with 2 entries, setting index 5 adds zeros at 2,
    // 3 and 4 before storing the value at 5.
    if (index >= Count()) values_.resize(index + 1, 0);
    // Listeners are told only when the stored value actually changes.
    if (StoreChanged(values_[index], value) && onChange_) onChange_();
}

void TPieSliceValues::Delete(int index) {
    // Removing the entry shifts the later ones down, keeping them aligned with the points after
    // TPieSeries::Delete.
    if (index >= 0 && index < Count()) values_.erase(values_.begin() + index);
}

// An empty list is left as is, even for bad indexes. Otherwise the list is padded to count so that
// indexes below it can be swapped. For example, a list of 2 with count 5 swaps indexes 0 and 4
// after padding; an index still past the end causes no swap.
void TPieSliceValues::Exchange(int index1, int index2, int count) {
    if (values_.empty()) return;
    for (const int index : {index1, index2})
        if (index < 0) ListIndexError(index);
    if (Count() < count) values_.resize(count, 0);
    if (Max(index1, index2) < Count()) std::swap(values_[index1], values_[index2]);
}

// ---------------------------------------------------------------------------------------------
// Other slice and shadow

TPieOtherSlice::~TPieOtherSlice() { FreeLegend(); }

// Nulling the pointer lets Legend() build a new legend on demand.
void TPieOtherSlice::FreeLegend() {
    TObject::Free(legend_);
    legend_ = nullptr;
}

void TPieOtherSlice::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TPieOtherSlice*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    color_ = other->color_;
    // Reading other->legend_ directly avoids creating a legend on the source just to copy it. A
    // null legend there frees this slice's legend.
    SetLegend(other->legend_);
    style_ = other->style_;
    text_ = other->text_;
    value_ = other->value_;
    Changed();
}

// Every setting change of the other slice repaints its owning series.
void TPieOtherSlice::Changed() { owner_->Repaint(); }

void TPieOtherSlice::SetColor(TColor value) {
    if (StoreChanged(color_, value)) Changed();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle value) {
    if (StoreChanged(style_, value)) Changed();
}

// An empty text falls back to the default other-slice caption. The registered Text property uses
// StoredText instead, so the default is not written out.
AnsiString TPieOtherSlice::Text() const { return text_.IsEmpty() ? PlotMsg_PieOther : text_; }

void TPieOtherSlice::SetText(const AnsiString& value) {
    if (StoreChanged(text_, value)) Changed();
}

void TPieOtherSlice::SetValue(double value) {
    if (StoreChanged(value_, value)) Changed();
}

// Created lazily, hidden by default, and tied to the owning series. Returns null while the owner's
// chart is not a TCustomChart.
TChartLegend* TPieOtherSlice::Legend() {
    if (!legend_) {
        auto* chart = dynamic_cast<TCustomChart*>(owner_->ParentChart());
        if (!chart) return nullptr;
        legend_ = new TChartLegend(chart);
        legend_->SetVisible(false);
        legend_->VisibleDefault = false;
        legend_->SetSeries(owner_);
    }
    return legend_;
}

void TPieOtherSlice::SetLegend(TChartLegend* legend) {
    if (!legend) {
        FreeLegend();
        return;
    }
    // The copied legend is re-pointed at this slice's owner rather than the source's series.
    if (TChartLegend* own = Legend()) {
        own->Assign(legend);
        own->SetSeries(owner_);
    }
}

// A legend is built for one chart, so after a move its settings are copied into a new legend on
// the new chart before the old one is freed. With no full chart left, the legend is simply freed.
void TPieOtherSlice::ChartChanged() {
    if (!legend_) return;
    auto* chart = dynamic_cast<TCustomChart*>(owner_->ParentChart());
    if (!chart) {
        FreeLegend();
        return;
    }
    TChartLegend* moved = new TChartLegend(chart);
    moved->Assign(legend_);
    moved->SetSeries(owner_);
    FreeLegend();
    legend_ = moved;
}

TPieShadow::TPieShadow(const TNotifyEvent& onChange) : TPlotShadow(onChange) {
    // The default and current shadow colour are set to the same value, so the initial colour
    // counts as the default.
    ColorDefault = static_cast<TColor>(0xA0A0A0);
    SetColor(ColorDefault);
}

// ---------------------------------------------------------------------------------------------
// Pie series: settings

TPieSeries::TPieSeries(TComponent* owner)
    : TCircledSeries(owner),
      ExplodedSlice([this] { Repaint(); }),
      SliceHeights([this] { Repaint(); }),
      otherSlice_(new TPieOtherSlice(this)),
      shadow_(new TPieShadow([this](TObject*) { Repaint(); })) {
    // X values carry no name for pies. The Y values hold the slice sizes.
    XValues->SetName(AnsiString());
    YValues->SetName(PlotMsg_ValuesPie);
    Marks()->SetVisible(true);
    // The callout length and its default are both 8, so the initial length counts as the default.
    Marks()->GetCallout()->SetLength(8);
    Marks()->GetCallout()->LengthDefault = 8;
    // Every slice gets its own colour, and the series as a whole has none.
    SetColorEachPoint(true);
    SetSeriesColor(clNone);
    UsesNotMandatory = false;
    // The slice gradient is radial, starting from white. DrawValue sets each slice's end colour.
    Gradient()->SetStartColor(clWhite);
    Gradient()->SetDirection(gdRadial);
}

TPieSeries::~TPieSeries() {
    TObject::Free(otherSlice_);
    TObject::Free(shadow_);
}

void TPieSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TPieSeries*>(source)) {
        angleSize_ = other->angleSize_;
        autoMarkPosition_ = other->autoMarkPosition_;
        dark3D_ = other->dark3D_;
        darkPen_ = other->darkPen_;
        explodeBiggest_ = other->explodeBiggest_;
        ExplodedSlice.Assign(other->ExplodedSlice);
        SliceHeights.Assign(other->SliceHeights);
        usePatterns_ = other->usePatterns_;
        otherSlice_->Assign(other->otherSlice_);
        shadow_->Assign(other->shadow_);
    }
    // Taking the other's points runs handlers that may free the series.
    if (Survives([&] { TCircledSeries::Assign(source); })) SetColorEachPoint(true);
}

void TPieSeries::SetParentChart(TCustomAxisPanel* chart) {
    const bool moved = chart != ParentChart();
    // The other slice's legend follows the series to its new chart, but only when the parent
    // really changed.
    if (Survives([&] { TCircledSeries::SetParentChart(chart); }) && moved)
        otherSlice_->ChartChanged();
}

void TPieSeries::SetMultiPie(TMultiPie value) {
    if (StoreChanged(multiPie_, value)) Repaint();
}

// These are the view settings Backup3DOptions installs on the chart while a pie is active.
void TPieSeries::InitCustom3DOptions(TView3DOptions* options) {
    options->SetOrthogonal(false);
    options->SetRotation(360);
    options->SetElevation(315);
    options->SetPerspective(0);
    options->SetTilt(0);
}

int TPieSeries::AddPie(double value, const AnsiString& label, TColor color) {
    return Add(value, label, color);
}

// Counts the active series of exactly this class on the parent chart, this one included when
// active. With no chart, the count is 0.
int TPieSeries::PieCount() {
    TCustomAxisPanel* chart = ParentChart();
    int count = 0;
    for (int i = 0; chart && i < chart->SeriesCount(); ++i)
        if (chart->GetSeries(i)->Active() && chart->GetSeries(i)->ClassType() == ClassType())
            ++count;
    return count;
}

void TPieSeries::CalcExplodedRadius(int index, int& xRadius, int& yRadius) {
    // A percent enlarges both radii: 30% on a radius of 100 gives 130.
    const double factor = 1 + ExplodedSlice.Value(index) / 100.0;
    xRadius = PlotRound(XRadius * factor);
    yRadius = PlotRound(YRadius * factor);
}

void TPieSeries::CalcExplodedOffset(int index, int& dx, int& dy) {
    dx = dy = 0;
    const int percent = ExplodedSlice.Value(index);
    // No offset applies unless DrawAllValues has set exploded_ and the slice has a positive
    // percent and calculated angles.
    if (!exploded_ || percent <= 0 || index < 0 || index >= static_cast<int>(Angles.size())) return;
    const double angle = Angles[index].MidAngle + RotationRadians;
    // The offset runs along the slice's middle angle and is taken as Y-up, so callers subtract dy.
    // For example, a middle angle of 0, an X radius of 100 and 20% give dx 20 and dy 0.
    dx = PlotRound(std::cos(angle) * XRadius * percent / 100);
    dy = PlotRound(std::sin(angle) * percent / 100 * YRadius);
}

int TPieSeries::SliceEndZ(int index) {
    // Slices beyond the height list take the full depth. Inside the list, a height is a percent of
    // the depth, so StartZ 0, EndZ 50 and height 40 give 20, while a height of 0 gives StartZ.
    if (index < 0 || index >= SliceHeights.Count()) return EndZ;
    return StartZ + PlotRound(SliceHeights.Value(index) * (EndZ - StartZ) * 0.01);
}

// The pie reports the axes' own limits, so its values never widen or narrow them.
double TPieSeries::MaxXValue() { return ActiveHorizAxis->Maximum(); }
double TPieSeries::MinXValue() { return ActiveHorizAxis->Minimum(); }
double TPieSeries::MaxYValue() { return ActiveVertAxis->Maximum(); }
double TPieSeries::MinYValue() { return ActiveVertAxis->Minimum(); }

// ---------------------------------------------------------------------------------------------
// Grouping small slices

void TPieSeries::DeleteOtherPoint() {
    // Scans backwards so deleting a point does not skip the one after it. The other point is
    // recognised only by its X marker.
    for (int i = Count() - 1; i >= 0; --i)
        if (XValues->GetValue(i) == kOtherPointX) TChartSeries::Delete(i);
}

// Marks each small slice with kGroupedX and adds their absolute sum as one new point. For example,
// with the below-percent style, a value of 5 and values 50, 45, 3, 2 (total 100), the 3 and 2 are
// grouped into an other point of 5. The loop runs before the add, so the new point is never tested
// itself.
void TPieSeries::GroupSmallSlices() {
    const double total = YValues->GetTotalABS();
    if (!GroupingActive() || total <= 0) return;
    double sum = 0;
    bool grouped = false;
    for (int i = 0; i < Count(); ++i) {
        const double value = std::fabs(YValues->GetValue(i));
        // The below-percent style compares each slice's share of the absolute total. Any other
        // style compares the absolute value itself.
        const double measure = otherSlice_->Style() == poBelowPercent ? value * 100 / total : value;
        if (measure >= otherSlice_->Value()) continue;
        XValues->SetValue(i, kGroupedX);
        sum += value;
        grouped = true;
    }
    if (!grouped) return;
    AddXY(kOtherPointX, sum, otherSlice_->Text(), otherSlice_->Color());
    // The absolute total is lowered by the grouped sum after the other point is added.
    YValues->SetTotalABS(YValues->GetTotalABS() - sum);
}

// Order matters. Values are sorted first, then the previous other point is removed before the X
// values are refilled and grouping runs again, so each drawing adds at most one other point.
void TPieSeries::DoBeforeDrawChart() {
    TCircledSeries::DoBeforeDrawChart();
    if (YValues->Order() != loNone) YValues->Sort();
    DeleteOtherPoint();
    XValues->FillSequence();
    GroupSmallSlices();
}

// The other point is made up at draw time, so it is removed before the data is written.
void TPieSeries::WriteData(TStream* stream) {
    DeleteOtherPoint();
    TCircledSeries::WriteData(stream);
}

// Without grouping, the visible range is the current page. The base calculation is used while
// grouping is active or when the page yields no first index.
void TPieSeries::CalcFirstLastVisibleIndex() {
    if (!GroupingActive()) {
        CalcFirstLastPage(FirstValueIndex, LastValueIndex);
        if (FirstValueIndex >= 0) return;
    }
    TCircledSeries::CalcFirstLastVisibleIndex();
}

// ---------------------------------------------------------------------------------------------
// Geometry

void TPieSeries::DoBeforeDrawValues() {
    TCustomAxisPanel* chart = ParentChart();
    savedChartRect_ = chart->ChartRect;
    const int count = PieCount();
    // Several pies share the chart rectangle in a grid. For example, 5 pies give round(√5 = 2.24)
    // = 2 columns and round(2.74) = 3 rows, and the third pie (2 before it) goes to column 0, row
    // 1. The chart rectangle is put back in DoAfterDrawValues.
    if (multiPie_ == mpAutomatic && count >= 2) {
        int before = 0;
        for (int i = 0; i < chart->SeriesCount() && chart->GetSeries(i) != this; ++i)
            if (chart->GetSeries(i)->Active() && chart->GetSeries(i)->ClassType() == ClassType())
                ++before;
        const int columns = PlotRound(std::sqrt(static_cast<double>(count)));
        const int rows = PlotRound(std::sqrt(static_cast<double>(count)) + 0.5);
        const TRect& r = savedChartRect_;
        const int width = (r.Right - r.Left) / columns, height = (r.Bottom - r.Top) / rows;
        const int left = r.Left + (before % columns) * width;
        const int top = r.Top + (before / columns) * height;
        chart->ChartRect = chart->InternalCanvas->CalcRect3D(
            TRect(left, top, left + width, top + height), 0);
    }
    TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues() {
    ParentChart()->ChartRect = savedChartRect_;
    TCircledSeries::DoAfterDrawValues();
}

// Slices end at their running share of the sweep. For example, values 1, 1, 2 over 360 degrees end
// at π/2, π and 2π. Grouped points add nothing, so they span zero. When the running sum equals the
// total, the end is set to exactly the full sweep so no gap is left by rounding.
void TPieSeries::CalcAngles() {
    const double full = angleSize_ * kPi / 180;
    Angles.assign(Count(), TPieAngle());
    double total = 0;
    // With grouping active (or nothing visible), the list's lowered absolute total is used.
    // Otherwise only the visible points are summed.
    if (GroupingActive() || FirstValueIndex < 0)
        total = YValues->GetTotalABS();
    else
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i) total += std::fabs(YValues->GetValue(i));
    double running = 0, previousEnd = 0;
    for (int i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i) {
        TPieAngle& a = Angles[i];
        a.StartAngle = i == FirstValueIndex ? 0 : previousEnd;
        if (!BelongsToOtherSlice(i)) running += std::fabs(YValues->GetValue(i));
        a.EndAngle = running == total || total == 0 ? full : running * full / total;
        if (a.EndAngle - a.StartAngle > full) a.EndAngle = a.StartAngle + full;
        a.MidAngle = (a.StartAngle + a.EndAngle) / 2;
        previousEnd = a.EndAngle;
    }
}

// Returns the visible slice with the largest positive explode percent, the earlier one on ties, or
// -1 when none is exploded.
int TPieSeries::MostExplodedSlice() {
    int most = -1;
    for (int i = FirstValueIndex; i >= 0 && i <= LastValueIndex; ++i)
        if (ExplodedSlice.Value(i) > 0 && (most < 0 || ExplodedSlice.Value(i) > ExplodedSlice.Value(most)))
            most = i;
    return most;
}

// The circle shrinks on each side by half the slice's offset: a dx of 20 moves Left and Right in
// by 10, keeping the moved slice within the old space.
void TPieSeries::FitExplodedSlice(int index) {
    int dx, dy;
    CalcExplodedOffset(index, dx, dy);
    const int h = std::abs(dx) / 2, v = std::abs(dy) / 2;
    CircleRect = TRect(CircleRect.Left + h, CircleRect.Top + v, CircleRect.Right - h,
                       CircleRect.Bottom - v);
    AdjustCircleRect();
    CalcRadius();
}

// Slices ordered by their distance from the front of the pie, farthest first.
std::vector<int> TPieSeries::SlicesBackToFront() {
    // Each key is the distance of a slice's middle angle from a quarter of the sweep, which is the
    // top of the screen. A middle angle of π/2 gets key 0 and is drawn first; 3π/2 gets π and is
    // drawn last. The stable sort keeps index order on ties.
    const double full = angleSize_ * kPi / 180, quarter = full / 4;
    std::vector<std::pair<double, int>> keys;
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        double a = Angles[i].MidAngle + RotationRadians;
        if (a > full) a -= full;
        double d = a - quarter;
        if (d > kPi) d = full - d;
        keys.emplace_back(std::fabs(d), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<int> order;
    for (const auto& key : keys) order.push_back(key.second);
    return order;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TPieSeries::DrawAllValues() {
    if (FirstValueIndex < 0) return;
    // The largest signed value is written into ExplodedSlice, so MostExplodedSlice then treats it
    // like any other exploded slice.
    if (explodeBiggest_ > 0) {
        int biggest = FirstValueIndex;
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i)
            if (YValues->GetValue(i) > YValues->GetValue(biggest)) biggest = i;
        ExplodedSlice.SetValue(biggest, explodeBiggest_);
    }
    const int most = MostExplodedSlice();
    CalcAngles();
    // exploded_ must be set before FitExplodedSlice, because CalcExplodedOffset returns zero
    // without it. CalcAngles must come first too, since the offset needs the middle angle.
    exploded_ = most >= 0 || SliceHeights.Count() > 0;
    if (most >= 0) FitExplodedSlice(most);
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The 2D pie draws each slice from the previous slice's end point, starting at angle 0.
    previousEnd_ = AngleToPos(0, XRadius, YRadius);
    // The shadow is drawn before any slice, so it lies behind them.
    shadow_->DrawEllipse(canvas, CircleRect, EndZ - 10);
    // In 3D, exploded, raised or donut slices are drawn back to front so nearer slices cover
    // farther ones. Other cases draw in index order.
    if (!ParentChart()->View3D() || (!exploded_ && donutPercent_ == 0)) {
        for (int i = FirstValueIndex; i <= LastValueIndex; ++i) DrawValue(i);
    } else {
        for (int i : SlicesBackToFront()) DrawValue(i);
    }
    TChartLegend* legend = otherSlice_->LegendIfAny();
    if (legend && legend->Visible()) {
        // While the other slice's legend draws, legendSource_ points at it. This switches
        // CountLegendItems and LegendToValueIndex to the grouped points.
        const TValueScope<TChartLegend*> source(legendSource_, legend);
        legend->DrawLegend();
    }
}

void TPieSeries::DrawValue(int index) {
    // Circles narrower than 5 pixels and grouped points are not drawn.
    if (CircleWidth < 5 || CircleHeight < 5 || BelongsToOtherSlice(index)) return;
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    Brush()->SetStyle(SliceBrushStyle(index));
    const TColor color = chart->GetMonochrome() ? clBlack : GetValueColor(index);
    // A slice coloured clNone gets a clear brush. Otherwise the gradient, when visible, ends at
    // the slice's colour.
    if (color == clNone) {
        canvas->Brush()->SetStyle(bsClear);
    } else {
        canvas->AssignBrushColor(Brush(), color, CalcCircleBackColor());
        if (Gradient()->Visible()) Gradient()->SetEndColor(color);
    }
    PreparePiePen(index);
    DrawPie(index);
}

void TPieSeries::DrawPie(int index) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    int dx, dy;
    CalcExplodedOffset(index, dx, dy);
    const TPieAngle& a = Angles[index];
    // The offset is Y-up, so dy is subtracted on screen.
    const int cx = CircleXCenter + dx, cy = CircleYCenter - dy;
    if (ParentChart()->View3D()) {
        // A partial donut shows the cut faces of its two end slices.
        const bool cutFaces = donutPercent_ > 0 && angleSize_ != 360 && !exploded_ &&
                              (index == FirstValueIndex || index == LastValueIndex);
        canvas->Pie3D(cx, cy, XRadius, YRadius, StartZ, SliceEndZ(index),
                      a.StartAngle + RotationRadians, a.EndAngle + RotationRadians, dark3D_,
                      exploded_ || cutFaces, donutPercent_,
                      Gradient()->Visible() ? Gradient() : nullptr);
    } else if (donutPercent_ > 0) {
        canvas->Donut(cx, cy, XRadius, YRadius, a.StartAngle + RotationRadians,
                      a.EndAngle + RotationRadians, donutPercent_);
    } else {
        const TPoint end = AngleToPos(a.EndAngle, XRadius, YRadius);
        // A slice whose end pixel equals the previous one is skipped, provided the span is at most
        // one radian and the series has more than one point. Such a slice would cover no pixels.
        if (end == previousEnd_ && Count() != 1 && a.EndAngle - a.StartAngle <= 1) return;
        canvas->Pie(CircleRect.Left + dx, CircleRect.Top - dy, CircleRect.Right + dx,
                    CircleRect.Bottom - dy, previousEnd_.X + dx, previousEnd_.Y - dy, end.X + dx,
                    end.Y - dy);
        previousEnd_ = end;
    }
}

// Cycles six hatch patterns by index when patterns are on or the chart is monochrome: index 7
// gives bsVertical. The absolute value serves index -1.
TBrushStyle TPieSeries::SliceBrushStyle(int index) {
    static const TBrushStyle patterns[] = {bsHorizontal, bsVertical, bsFDiagonal,
                                           bsBDiagonal,  bsCross,    bsDiagCross};
    if (usePatterns_ || ParentChart()->GetMonochrome()) return patterns[std::abs(index) % 6];
    return bsSolid;
}

void TPieSeries::PreparePiePen(int index) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    if (darkPen_ <= 0) {
        canvas->AssignVisiblePen(PiePen());
        return;
    }
    // A null point's colour, none, darkens as white does.
    const TColor color = index >= 0 ? GetValueColor(index) : clNone;
    // Above 255 no channel loses anything: a negative loss would brighten the outline.
    const int quantity = 255 - Min(darkPen_, 255);
    canvas->AssignVisiblePenColor(PiePen(), ApplyDark(color, static_cast<uint8_t>(quantity)));
}

void TPieSeries::DrawMark(int valueIndex, const AnsiString& text, TSeriesMarkPosition* position) {
    // Points added since the last CalcAngles have no angle yet, and grouped points get no mark.
    if (BelongsToOtherSlice(valueIndex) || valueIndex >= static_cast<int>(Angles.size())) return;
    int xRadius, yRadius;
    CalcExplodedRadius(valueIndex, xRadius, yRadius);
    Marks()->ZPosition = SliceEndZ(valueIndex);
    position->DataPointFixed = true;
    TMarksCallout* callout = Marks()->GetCallout();
    const int distance = callout->Distance();
    const int length = callout->Length() + distance;
    const double angle = Angles[valueIndex].MidAngle;
    // The callout starts at the exploded radius plus the distance and ends a callout length
    // further out, both along the slice's middle angle.
    position->MarkPoint = AngleToPos(angle, xRadius + length, yRadius + length);
    position->DataPoint = AngleToPos(angle, xRadius + distance, yRadius + distance);
    const TPoint& end = position->MarkPoint;
    // The box opens away from the pie. It sits right of or below the end point on that side of the
    // centre, and is shifted left or up by its own size on the other side.
    position->BoxOrigin.X = end.X > CircleXCenter ? end.X : end.X - position->BoxWidth;
    position->BoxOrigin.Y = end.Y > CircleYCenter ? end.Y : end.Y - position->BoxHeight;
    if (autoMarkPosition_) Marks()->AntiOverlap(FirstValueIndex, valueIndex, *position);
    TCircledSeries::DrawMark(valueIndex, text, position);
}

// ---------------------------------------------------------------------------------------------
// Clicks

int TPieSeries::Clicked(int x, int y) {
    const int index = TCircledSeries::Clicked(x, y);
    // The base hit test runs first. The slice geometry is tried only when it finds nothing.
    return index != -1 ? index : CalcClickedPie(x, y);
}

// The slice whose (moved) ellipse holds the point and whose angles hold its direction. A test
// of the angle from the pie's centre against the corner distance of the enlarged radii would
// report a slice for a click beside the pie, in a donut's hole or in the gap an exploded slice
// left; such a click is the background's, so only what the slice covers on screen hits it.
int TPieSeries::CalcClickedPie(int x, int y) {
    if (Angles.empty() || FirstValueIndex < 0 || XRadius <= 0 || YRadius <= 0) return -1;
    TCustomAxisPanel* chart = ParentChart();
    // In 3D the screen point is first mapped onto the pie's 2D plane.
    if (chart->View3D()) chart->InternalCanvas->Calculate2DPosition(x, y, chart->DepthWidth);
    // The angles are those of the last drawing: points deleted since then are no longer there.
    const int last = Min(Min(LastValueIndex, Count() - 1), static_cast<int>(Angles.size()) - 1);
    for (int i = FirstValueIndex; i <= last; ++i) {
        if (BelongsToOtherSlice(i)) continue;
        int dx, dy;
        CalcExplodedOffset(i, dx, dy);
        const double ex = static_cast<double>(x - dx - CircleXCenter) / XRadius;
        const double ey = static_cast<double>(y + dy - CircleYCenter) / YRadius;
        const double distance = ex * ex + ey * ey;
        const double hole = donutPercent_ * 0.01;
        // In normalised units a donut hole of 50% excludes squared distances below 0.25. A point
        // exactly at half the radius gives 0.25 and still hits the slice.
        if (distance > 1 || distance < hole * hole) continue;
        const double angle = PointToAngle(x - dx, y + dy);
        if (Angles[i].StartAngle <= angle && angle <= Angles[i].EndAngle) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Legend

int TPieSeries::CountLegendItems() {
    // Without legendSource_, this counts the points BelongsToOtherSlice rejects. While the other
    // slice's legend draws, it counts those it accepts.
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        if (BelongsToOtherSlice(i) == (legendSource_ != nullptr)) ++count;
    return count;
}

// Maps the nth counted point to its index. When there are fewer matches, the legend index is
// returned unchanged.
int TPieSeries::LegendToValueIndex(int legendIndex) {
    int counted = -1;
    for (int i = 0; i < Count(); ++i)
        if (BelongsToOtherSlice(i) == (legendSource_ != nullptr) && ++counted == legendIndex) return i;
    return legendIndex;
}

// Legend items use the same back colour, outline and pattern as the slice drawing.
void TPieSeries::PrepareLegendCanvas(int valueIndex, TColor& backColor, TBrushStyle& brushStyle) {
    backColor = CalcCircleBackColor();
    PreparePiePen(valueIndex);
    brushStyle = SliceBrushStyle(valueIndex);
}

// With a gradient, the item is filled with a gradient ending at the slice colour and then outlined
// with an unfilled rectangle.
void TPieSeries::DrawLegendShape(int valueIndex, const TRect& rect) {
    if (!Gradient()->Visible()) {
        TCircledSeries::DrawLegendShape(valueIndex, rect);
        return;
    }
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The series' own symbol (index -1) has no point: its colour is the series colour, the one
    // its legend item is given.
    const TColor color = ParentChart()->GetMonochrome() ? clBlack
                         : valueIndex < 0               ? GetSeriesColor()
                                                        : GetValueColor(valueIndex);
    Gradient()->SetEndColor(color);
    Gradient()->Draw(canvas, rect);
    canvas->AssignVisiblePen(PiePen());
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(rect);
}

// ---------------------------------------------------------------------------------------------
// Editing and samples

void TPieSeries::Delete(int index) {
    // Explode percents and heights are removed at the same index so they stay with their points.
    TCircledSeries::Delete(index);
    ExplodedSlice.Delete(index);
    SliceHeights.Delete(index);
}

void TPieSeries::SwapValueIndex(int index1, int index2) {
    // The followers told of the exchange may free the pie.
    if (!Survives([&] { TCircledSeries::SwapValueIndex(index1, index2); })) return;
    ExplodedSlice.Exchange(index1, index2, Count());
    SliceHeights.Exchange(index1, index2, Count());
}

void TPieSeries::CheckOrder() {
    // The X values are forced into ascending order and the series is repainted.
    XValues->SetOrder(loAscending);
    Repaint();
}

void TPieSeries::AddSampleValues(int numValues, bool) {
    const AnsiString* labels[] = {&PlotMsg_PieSample1, &PlotMsg_PieSample2, &PlotMsg_PieSample3,
                                  &PlotMsg_PieSample4, &PlotMsg_PieSample5, &PlotMsg_PieSample6,
                                  &PlotMsg_PieSample7, &PlotMsg_PieSample8};
    // A handler of a new point may free the series.
    const TLifeline::TWatch self = Watch();
    // The loop stops once the series is freed. Labels cycle through the eight sample names.
    for (int i = 0; i < numValues && !self.Ended(); ++i)
        Add(1 + RandomValue(1000), *labels[i % 8]);
}

void TPieSeries::DisableGalleryRotation() {
    TView3DOptions* view = ParentChart()->View3DOptions();
    view->SetOrthogonal(false);
    view->SetRotation(0);
    view->SetElevation(305);
}

// Sets up the gallery thumbnail: eight sample slices, 75% depth with fixed rotation, no callout
// line, every mark drawn and a gradient. Per-point colour follows enabled.
void TPieSeries::PrepareForGallery(bool enabled) {
    FillSampleValues(8);
    if (TCustomAxisPanel* chart = ParentChart()) {
        chart->Set3DPercent(75);
        DisableGalleryRotation();
    }
    Marks()->GetCallout()->SetLength(0);
    Marks()->SetDrawEvery(1);
    Gradient()->SetVisible(true);
    SetColorEachPoint(enabled);
}

void TPieSeries::GalleryChanged3D(bool value) {
    TCircledSeries::GalleryChanged3D(value);
    if (!ParentChart()) return;
    DisableGalleryRotation();
    // The pie is made circular only in 2D.
    SetCircled(!ParentChart()->View3D());
}

void TPieSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TCircledSeries::CreateSubGallery(addSubChart);
    // The seven names here follow the same order as cases 1 to 7 of SetSubGallery.
    for (const AnsiString* name : {&PlotMsg_Patterns, &PlotMsg_Exploded, &PlotMsg_Shadow,
                                   &PlotMsg_Marks, &PlotMsg_SemiPie, &PlotMsg_NoBorder,
                                   &PlotMsg_DarkPen})
        addSubChart(*name);
}

void TPieSeries::SetSubGallery(int index) {
    switch (index) {
        case 1: SetUsePatterns(true); break;
        case 2: SetExplodeBiggest(30); break;
        case 3:
            Shadow()->SetHorizSize(10);
            Shadow()->SetVertSize(10);
            break;
        case 4:
            Marks()->SetVisible(true);
            // This entry replaces the data with two labelled points so the marks are easy to see.
            Clear();
            Add(30, "A");
            Add(72, "B");
            break;
        case 5: SetAngleSize(180); break;
        case 6: PiePen()->SetVisible(false); break;
        case 7: SetDarkPen(32); break;
        default: TCircledSeries::SetSubGallery(index);
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The lambda runs once, during static initialisation, to fill in the namespace-scope bool. It
// registers TPieSeries and the published properties of the circled series, the other slice and the
// pie.
const bool piePropertiesRegistered = [] {
    RegisterClass(TPieSeries::StaticClass());
    using C = TCircledSeries;
    const TMetaClass* circled = C::StaticClass();
    RegisterProperty(circled, OrdinalProperty<C>("Circled", pkBool, &C::Circled, &C::SetCircled, 0));
    RegisterProperty(circled, OrdinalProperty<C>("CustomXRadius", pkInteger, &C::CustomXRadius,
                                                 &C::SetCustomXRadius, 0));
    RegisterProperty(circled, OrdinalProperty<C>("CustomYRadius", pkInteger, &C::CustomYRadius,
                                                 &C::SetCustomYRadius, 0));

    using O = TPieOtherSlice;
    const TMetaClass* other = O::StaticClass();
    RegisterProperty(other, OrdinalProperty<O>("Color", pkColor, &O::Color, &O::SetColor, clDefault));
    // Reading goes through Legend(), which creates the legend on demand. The property counts as
    // present only when a legend already exists, so asking does not create one.
    RegisterProperty(other, LazySubObjectProperty<O>(
                                "Legend", [](O* o) -> TPersistent* { return o->Legend(); },
                                [](O* o) { return o->LegendIfAny() != nullptr; }));
    RegisterProperty(other, EnumProperty<O>("Style", &O::Style, &O::SetStyle,
                                            {"poNone", "poBelowPercent", "poBelowValue"}, poNone));
    // Text is stored only when StoredText is non-empty, and Value only when it is non-zero.
    RegisterProperty(other, StoredWhen<O>(StringProperty<O>("Text", &O::StoredText, &O::SetText),
                                          [](O* o) { return !o->StoredText().IsEmpty(); }));
    RegisterProperty(other, StoredWhen<O>(FloatProperty<O>("Value", &O::Value, &O::SetValue),
                                          [](O* o) { return o->Value() != 0; }));

    using P = TPieSeries;
    const TMetaClass* pie = P::StaticClass();
    RegisterProperty(pie, OrdinalProperty<P>("AngleSize", pkInteger, &P::AngleSize,
                                             &P::SetAngleSize, 360));
    RegisterProperty(pie, OrdinalProperty<P>("AutoMarkPosition", pkBool, &P::AutoMarkPosition,
                                             &P::SetAutoMarkPosition, 1));
    RegisterProperty(pie, OrdinalProperty<P>("CircleBackColor", pkColor, &P::CircleBackColor,
                                             &P::SetCircleBackColor, clDefault));
    RegisterProperty(pie, OrdinalProperty<P>("ColorEachPoint", pkBool, &P::ColorEachPoint,
                                             &P::SetColorEachPoint, 1));
    RegisterProperty(pie, OrdinalProperty<P>("Dark3D", pkBool, &P::Dark3D, &P::SetDark3D, 1));
    RegisterProperty(pie, OrdinalProperty<P>("DarkPen", pkInteger, &P::DarkPen, &P::SetDarkPen, 0));
    RegisterProperty(pie, OrdinalProperty<P>("ExplodeBiggest", pkInteger, &P::ExplodeBiggest,
                                             &P::SetExplodeBiggest, 0));
    RegisterProperty(pie, SubObjectProperty<P>("Gradient", &P::Gradient));
    RegisterProperty(pie, EnumProperty<P>("MultiPie", &P::MultiPie, &P::SetMultiPie,
                                          {"mpAutomatic", "mpDisabled"}, mpAutomatic));
    RegisterProperty(pie, SubObjectProperty<P>("OtherSlice", &P::OtherSlice));
    RegisterProperty(pie, SubObjectProperty<P>("PiePen", &P::PiePen));
    RegisterProperty(pie, SubObjectProperty<P>("PieValues", &P::PieValues));
    RegisterProperty(pie, OrdinalProperty<P>("RotationAngle", pkInteger, &P::RotationAngle,
                                             &P::SetRotationAngle, 0));
    RegisterProperty(pie, SubObjectProperty<P>("Shadow", &P::Shadow));
    RegisterProperty(pie, OrdinalProperty<P>("UsePatterns", pkBool, &P::UsePatterns,
                                             &P::SetUsePatterns, 0));
    return true;
}();

}  // namespace
