// Line-point and bar-join series.
#include "MyPoint.h"

#include "ChartRegistry.h"
#include "PlotAxisPanel.h"
#include "PlotPublished.h"
#include "Plotproco.h"

using namespace Plotproco;

// The colour is set before OnChange is attached, so setting it runs no change handler while the
// pen is being built.
TMyPointLinesPen::TMyPointLinesPen(const TNotifyEvent& onChange) : TChartPen() {
    SetColor(clRed);
    OnChange = onChange;
}

// The drop-line pen gets the series' change handler, so editing the pen reaches the series. The
// point symbol starts flat and diamond-shaped.
TMyPointSeries::TMyPointSeries(TComponent* owner)
    : TPointSeries(owner), linesPen_(new TMyPointLinesPen(ChangeHandler())) {
    Pointer()->SetDraw3D(false);
    Pointer()->SetStyle(psDiamond);
}

// The series owns the drop-line pen and frees it here.
TMyPointSeries::~TMyPointSeries() { TObject::Free(linesPen_); }

// The drop-line pen is copied only from another TMyPointSeries. Any other source passes only its
// base settings on to TPointSeries::Assign.
void TMyPointSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TMyPointSeries*>(source)) linesPen_->Assign(other->linesPen_);
    TPointSeries::Assign(source);
}

// Each point gets an L of drop lines at the front depth StartZ. One runs across from the vertical
// axis line at the point's height to the point, and the other runs down to the horizontal axis
// line. The symbol is drawn last so it covers where the lines meet.
void TMyPointSeries::DrawValue(int index) {
    // A null point gets no symbol, so drop lines would point at nothing: it gets none either.
    if (IsNull(index)) return TPointSeries::DrawValue(index);
    const int x = CalcXPos(index), y = CalcYPos(index);
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // A clear brush and a transparent background leave the gaps of a broken pen style unfilled.
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    canvas->AssignVisiblePen(linesPen_);
    // With the vertical axis line at x 40 and a point at (200, 90), the first line runs from (40,
    // 90) to (200, 90). The second runs from (200, 90) down to the horizontal axis line.
    canvas->MoveTo3D(GetVertAxis()->AxisLinePos, y, StartZ);
    canvas->LineTo3D(x, y, StartZ);
    canvas->LineTo3D(x, GetHorizAxis()->AxisLinePos, StartZ);
    TPointSeries::DrawValue(index);
}

// The series owns the join pen from CreateChartPen and frees it in the destructor.
TBarJoinSeries::TBarJoinSeries(TComponent* owner)
    : TBarSeries(owner), joinPen_(CreateChartPen()) {}

TBarJoinSeries::~TBarJoinSeries() { TObject::Free(joinPen_); }

void TBarJoinSeries::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TBarJoinSeries*>(source)) joinPen_->Assign(other->joinPen_);
    TBarSeries::Assign(source);
}

// firstBar_ is reset before every chart drawing, so the first bar of a pass is not joined to the
// last bar of the pass before.
void TBarJoinSeries::DoBeforeDrawChart() {
    TBarSeries::DoBeforeDrawChart();
    firstBar_ = true;
}

// Returns at once when Survives reports false for the base drawing, before any member of the
// series is read. Otherwise the bar just drawn is joined to the one drawn before it, and it
// becomes the previous bar.
void TBarJoinSeries::DrawBar(int index, int startPos, int endPos) {
    if (!Survives([&] { TBarSeries::DrawBar(index, startPos, endPos); })) return;
    const TRect& bar = BarBounds();
    if (!firstBar_) {
        TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
        canvas->AssignVisiblePen(joinPen_);
        // For these styles the join runs between the centres of the two tops. Other styles join
        // the previous bar's top-right corner to this bar's top-left.
        const bool middles = BarStyle() == bsPyramid || BarStyle() == bsEllipse ||
                             BarStyle() == bsArrow || BarStyle() == bsCone;
        TPoint from, to;
        // When the values are drawn backwards the previous bar lies to the right. With the
        // previous bar at 100..120 and this bar at 60..80, the line runs from (80, this top) to
        // (100, previous top).
        if (!DrawValuesForward()) {
            from = TPoint(bar.Right, bar.Top);
            to = TPoint(previousBar_.Left, previousBar_.Top);
        } else if (middles) {
            from = TPoint((previousBar_.Left + previousBar_.Right) / 2, previousBar_.Top);
            to = TPoint((bar.Left + bar.Right) / 2, bar.Top);
        } else {
            from = TPoint(previousBar_.Right, previousBar_.Top);
            to = TPoint(bar.Left, bar.Top);
        }
        // In 3-D the join lies at MiddleZ rather than on the front face.
        if (ParentChart()->View3D())
            canvas->LineWithZ(from.X, from.Y, to.X, to.Y, MiddleZ);
        else
            canvas->Line(from.X, from.Y, to.X, to.Y);
    }
    // These are set after every bar, the first included, so the next bar has something to join to.
    firstBar_ = false;
    previousBar_ = bar;
}

// The gallery sample gets a blue, 2-pixel join pen so the join stands out.
void TBarJoinSeries::PrepareForGallery(bool enabled) {
    TBarSeries::PrepareForGallery(enabled);
    joinPen_->SetColor(clBlue);
    joinPen_->SetWidth(2);
    FillSampleValues(2);
}

namespace {
// The constructor runs during static initialisation and adds both types to the gallery. The
// destructor removes them at program end.
struct MyPointRegistration {
    MyPointRegistration() {
        RegisterPlotSeries(TMyPointSeries::StaticClass(), &PlotMsg_GalleryLinePoint,
                           &PlotMsg_GallerySamples, 1);
        RegisterPlotSeries(TBarJoinSeries::StaticClass(), &PlotMsg_GalleryBarJoin,
                           &PlotMsg_GallerySamples, 1);
    }
    ~MyPointRegistration() {
        // When PlotSeriesTypes is null there is no list left to remove the types from.
        if (!PlotSeriesTypes) return;
        const TMetaClass* classes[] = {TMyPointSeries::StaticClass(),
                                       TBarJoinSeries::StaticClass()};
        UnRegisterPlotSeries(classes, 1);
    }
} myPointRegistration;
}  // namespace

namespace {
// The published pen defaults of red, solid and 1 match what the pen's constructor sets. LinesPen
// and JoinPen are published as sub-objects through their getters only.
const bool myPointPropertiesRegistered = [] {
    PublishChartPen(TMyPointLinesPen::StaticClass(), clRed, psSolid, 1);
    RegisterProperty(TMyPointSeries::StaticClass(),
                     SubObjectProperty<TMyPointSeries>("LinesPen", &TMyPointSeries::LinesPen));
    RegisterProperty(TBarJoinSeries::StaticClass(),
                     SubObjectProperty<TBarJoinSeries>("JoinPen", &TBarJoinSeries::JoinPen));
    return true;
}();
}  // namespace
