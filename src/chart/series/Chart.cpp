// The chart component.
#include "Chart.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "ChartPalettes.h"
#include "PieSeries.h"
#include "PlotBlend.h"
#include "cl_filer.h"
#include "PlotMarks.h"
#include "PlotPublished.h"
#include "Plotconst.h"

using namespace Plotconst;

// Keys that must all be held with ScrollMouseButton for a press to start panning; with no keys in
// the set, the button alone starts it.
TShiftState PlotScrollKeyShift;
// When true, each wheel turn also scrolls every vertical axis by 3 % of its range, after the
// panel's own wheel handling.
bool PlotUseMouseWheel = true;
// Each animated zoom step moves every axis bound by this share of the distance still left: with 3,
// a minimum going from 0 to 90 passes 30, 50 and 63.3 before its final 90.
double AnimatedZoomFactor = 3.0;
// Run by the constructor at design time only, and not while the owner is loading from a stream.
std::function<void(TCustomChart* chart)> PlotNewChartHook;
std::function<void(TCustomChart* chart)> PlotThemeSelectorHook;

namespace {

// True when every key of `keys` is in `shift`: extra keys held in `shift` do not matter, and an
// empty `keys` always holds.
bool ShiftHolds(const TShiftState& shift, const TShiftState& keys) {
    for (TShiftStateItem key : keys)
        if (!shift.count(key)) return false;
    return true;
}

}  // namespace

TCustomChart::TCustomChart(TComponent* owner) : TCustomAxisPanel(owner) {
    // Repainting stays off until the titles, walls and legend exist, and is switched back on after
    // them.
    RepaintEnabled = false;
    title_ = new TChartTitle(this);
    subTitle_ = new TChartTitle(this);
    foot_ = new TChartFootTitle(this);
    subFoot_ = new TChartFootTitle(this);
    walls_ = new TChartWalls(this);
    legend_ = new TChartLegend(this);
    ScrollMouseButton = mbRight;
    ScalesSaved = false;
    RepaintEnabled = true;
    if (InState(csDesigning)) {
        title_->SetCaption(ClassName());
        // A chart read from a stream skips the hook and keeps its stored settings.
        if (PlotNewChartHook && !(owner && owner->InState(csLoading))) PlotNewChartHook(this);
    }
}

TCustomChart::~TCustomChart() {
    TObject::Free(title_);
    TObject::Free(subTitle_);
    TObject::Free(foot_);
    TObject::Free(subFoot_);
    TObject::Free(walls_);
    // The legend pointer is cleared as the legend is freed, so a Notification arriving later
    // during destruction fails its legend test and leaves the legend alone.
    TObject::Free(std::exchange(legend_, nullptr));
}

void TCustomChart::Notification(TComponent* component, TOperation operation) {
    TCustomAxisPanel::Notification(component, operation);
    // The legend showing a series that is being removed lets go of it, so it holds no pointer to
    // that series.
    if (operation == opRemove && legend_ && legend_->Series() == component)
        legend_->SetSeries(nullptr);
}

// The chart's own parts are copied only from another chart; the base Assign runs for any source.
void TCustomChart::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomChart*>(source)) {
        ColorPaletteIndex = other->ColorPaletteIndex;
        foot_->Assign(other->foot_);
        legend_->Assign(other->legend_);
        ScrollMouseButton = other->ScrollMouseButton;
        subFoot_->Assign(other->subFoot_);
        subTitle_->Assign(other->subTitle_);
        title_->Assign(other->title_);
        walls_->Assign(other->walls_);
    }
    TCustomAxisPanel::Assign(source);
}

void TCustomChart::DefineProperties(TFiler* filer) {
    TCustomAxisPanel::DefineProperties(filer);
    // BackColor has a reader and no writer: it is only read, and goes to the back wall through
    // SetBackColor. The stored value may be a colour identifier or a plain integer.
    filer->DefineProperty(
        "BackColor",
        [this](TReader* reader) {
            // Of the class library's colour conversions this takes the one that refuses a
            // name of no colour, so that such a file is reported instead of read as if the
            // value were absent.
            if (reader->NextValue() == vaIdent)
                SetBackColor(StringToColor(reader->ReadIdent()));
            else
                SetBackColor(static_cast<TColor>(reader->ReadInteger()));
        },
        nullptr, false);
    // On an inherited form the index is written only where it differs from the ancestor's (2
    // against 2 writes nothing); with no ancestor it is written only when above 0.
    auto* ancestor = dynamic_cast<TCustomChart*>(filer->Ancestor());
    const bool differs = ancestor ? ancestor->ColorPaletteIndex != ColorPaletteIndex
                                  : ColorPaletteIndex > 0;
    filer->DefineProperty(
        "ColorPaletteIndex",
        [this](TReader* reader) {
            ColorPaletteIndex = reader->ReadInteger();
            // Index 0 leaves the series colours as they are; only 1 and above apply a palette.
            if (ColorPaletteIndex >= 1) TColorPalettes::ApplyPalette(this, ColorPaletteIndex);
        },
        [this](TWriter* writer) { writer->WriteInteger(ColorPaletteIndex); }, differs);
}

// ---------------------------------------------------------------------------------------------
// Drawing steps

TColor TCustomChart::GetBackColor() {
    // A transparent back wall shows the control's colour, so that colour is reported instead.
    return BackWall()->Transparent() ? Color() : BackWall()->Color();
}

void TCustomChart::SetBackColor(TColor color) {
    BackWall()->SetColor(color);
    // While loading, the brush style read from the stream is kept; otherwise the brush turns solid
    // so the new colour shows.
    if (Parent() && !InState(csLoading)) BackWall()->Brush()->SetStyle(bsSolid);
}

void TCustomChart::Draw(TCanvas* canvas, const TRect& rect) {
    TCustomAxisPanel::Draw(canvas, rect);
    // Remembers whether the last drawing went to another canvas, such as a bitmap or a printer,
    // whose sizes may not match the screen's.
    layoutElsewhere_ = canvas != ControlCanvas;
}

void TCustomChart::EnsureScreenLayout() {
    // Before a press is hit-tested, the chart is laid out again on screen, but only when the last
    // drawing went elsewhere and a window handle exists.
    if (!layoutElsewhere_ || !HandleAllocated()) return;
    Draw();
}

// True when an active series uses axes, or when no series is active at all: an empty chart still
// gets its axes and walls, while a chart of only axis-less active series (such as pies) does not.
bool TCustomChart::ActiveSeriesUseAxis() {
    bool anyActive = false;
    for (int i = 0; i < SeriesCount(); ++i) {
        TChartSeries* series = GetSeries(i);
        if (!series->Active()) continue;
        if (series->UseAxis()) return true;
        anyActive = true;
    }
    return !anyActive;
}

void TCustomChart::CalcWallsRect() {
    CalcSize3DWalls();
    // Orthogonal 3-D shrinks ChartRect to make room for the depth and the walls. With an angle of
    // up to 90 the depth goes right: DepthWidth 15 and back wall size 5 take 20 pixels off the
    // right, plus the right wall's size and one more when that wall is visible.
    if (View3D() && View3DOptions()->Orthogonal()) {
        const int backSize = ActiveSeriesUseAxis() ? BackWall()->Size() : 0;
        if (View3DOptions()->OrthoAngle() <= 90) {
            ChartRect.Right -= std::abs(DepthWidth) + backSize;
            if (RightWall()->Visible()) ChartRect.Right -= RightWall()->Size() + 1;
        } else {
            ChartRect.Left += std::abs(DepthWidth) + backSize;
            if (LeftWall()->Visible()) ChartRect.Left += LeftWall()->Size() + 1;
        }
        // The top moves down by the back wall's size and the vertical depth, whatever the angle.
        ChartRect.Top += backSize + std::abs(DepthHeight);
    }
    // Width and height are recomputed because the edges of ChartRect have moved.
    ReCalcWidthHeight();
}

// The thickness of the wall behind an axis: 0 in 2-D, with walls off, or with the wall hidden. The
// top axis and any other axis fall back to the back wall.
int TCustomChart::CalcWallSize(TChartAxis* axis) {
    if (!View3D() || !View3DWalls()) return 0;
    TCustomChartWall* wall = BackWall();
    if (axis == LeftAxis) wall = LeftWall();
    if (axis == BottomAxis) wall = BottomWall();
    if (axis == RightAxis) wall = RightWall();
    return wall->Visible() ? wall->Size() : 0;
}

// The pass before the series draws the titles with fixed positions, and the pass after it those
// with custom positions, always in the order title, subtitle, foot, subfoot.
void TCustomChart::DrawTitles(bool customPass) {
    for (TChartTitle* title : {title_, subTitle_, static_cast<TChartTitle*>(foot_),
                               static_cast<TChartTitle*>(subFoot_)})
        if (title->CustomPosition() == customPass) title->DrawTitle();
}

void TCustomChart::DrawTitlesAndLegend(bool beforeSeries) {
    {
        // The front-plane scope covers only the legend and titles; the walls below are drawn in
        // 3-D after it ends.
        const TFrontPlaneScope flat(InternalCanvas);
        const bool drawLegend = legend_->ShouldDraw();
        // A legend that is not drawn keeps no rows from an earlier drawing, so a click where
        // it used to be does not hit it.
        if (!drawLegend) legend_->RowCount = 0;
        // A vertical legend is drawn before the fixed titles and a horizontal one after them; a
        // custom-placed legend waits for the pass after the series.
        if (beforeSeries) {
            if (legend_->CustomPosition() || !drawLegend) {
                DrawTitles(false);
            } else if (legend_->Vertical()) {
                legend_->DrawLegend();
                DrawTitles(false);
            } else {
                DrawTitles(false);
                legend_->DrawLegend();
            }
        } else {
            if (legend_->CustomPosition() && drawLegend) legend_->DrawLegend();
            DrawTitles(true);
        }
    }
    // After the series, in 3-D with axis-using series, this pass draws the walls and axes that
    // DrawWalls left out under the same DrawRightWallAfter, DrawLeftWallFirst and
    // DrawBackWallAfter tests.
    if (beforeSeries || !ActiveSeriesUseAxis() || !View3D()) return;
    if (DrawRightWallAfter()) {
        if (RightWall()->ShouldDraw()) DrawRightWall();
        RedrawAxisWithoutBackGrid(RightAxis);
    }
    if (DrawLeftWallFirst()) {
        if (LeftWall()->ShouldDraw()) DrawLeftWall();
        RedrawAxisWithoutBackGrid(LeftAxis);
    }
    if (DrawBackWallAfter(DepthWidth)) {
        for (TChartAxis* axis : {TopAxis, BottomAxis}) {
            if (!axis->VisibleInDrawing) continue;
            // Only the grids are redrawn here, without their side part; the flag is reset at once
            // so that later axis drawing is whole.
            axis->SkipSideGrid = true;
            axis->DrawGrids(static_cast<int>(axis->TickPixels.size()));
            axis->SkipSideGrid = false;
        }
        if (BackWall()->ShouldDraw()) DrawBackWall();
    }
}

// Only an axis this drawing showed is drawn again (so are the grids below).
void TCustomChart::RedrawAxisWithoutBackGrid(TChartAxis* axis) {
    // The back grid is skipped only for this redraw, so lines over the series do not cover them.
    if (!axis->VisibleInDrawing) return;
    axis->SkipBackGrid = true;
    axis->Draw(false);
    axis->SkipBackGrid = false;
}

bool TCustomChart::DrawWallFirst(int x) {
    TPlotCanvas3D* canvas = InternalCanvas;
    const int bottom = ChartRect.Bottom;
    // Returns PlotCull of three projected corners of the vertical plane at x: the top front, the
    // bottom front and the bottom back.
    return PlotCull(canvas->Calculate3DPosition(x, ChartRect.Top, 0),
                    canvas->Calculate3DPosition(x, bottom, 0),
                    canvas->Calculate3DPosition(x, bottom, DepthWidth));
}

void TCustomChart::DrawWalls() {
    // A chart of only axis-less active series gets no walls.
    if (!ActiveSeriesUseAxis()) return;
    const bool walls3D = View3D() && View3DWalls();
    // The right wall needs 3-D walls; the back wall is drawn with View3DWalls also in 2-D.
    if (walls3D && RightWall()->Visible() && !DrawRightWallAfter()) DrawRightWall();
    if (View3DWalls() && BackWall()->Visible() && !DrawBackWallAfter(DepthWidth)) DrawBackWall();
    if (!walls3D) return;
    // The left and bottom walls, like the right and back ones, are drawn only when visible: a
    // wall the user hid stays hidden.
    if (LeftWall()->Visible() && !DrawLeftWallFirst()) DrawLeftWall();
    // The bottom wall has no later pass, so it is always drawn here when visible.
    if (BottomWall()->Visible()) DrawBottomWall();
    // When the back wall is not left for later, the top and bottom axes are drawn now, with
    // `true`, before the series.
    if (DrawBackWallAfter(0)) {
        TopAxis->Draw(true);
        BottomAxis->Draw(true);
    }
}

// The wall's pen is always used; a transparent wall gets a clear brush so only its outline shows.
void TCustomChart::PrepareWallCanvas(TCustomChartWall* wall) {
    InternalCanvas->AssignVisiblePen(wall->Pen());
    if (wall->Transparent())
        InternalCanvas->Brush()->SetStyle(bsClear);
    else
        SetBrushCanvas(wall->Color(), wall->Brush(), wall->Brush()->Color());
}

void TCustomChart::DrawBackWall() {
    TChartBackWall* wall = BackWall();
    TPlotCanvas3D* canvas = InternalCanvas;
    PrepareWallCanvas(wall);
    // In 2-D the rectangle reaches one pixel past the right and bottom edges of ChartRect.
    TRect r(ChartRect.Left, ChartRect.Top, ChartRect.Right + 1, ChartRect.Bottom + 1);
    if (View3D()) {
        r = ChartRect;
        // A thick back wall reaches under the left and bottom walls so the corners meet: with a
        // left wall of 4 and a bottom wall of 3, it runs from Left − 4 to Bottom + 3.
        if (wall->Size() >= 1)
            r = {ChartRect.Left - CalcWallSize(LeftAxis), ChartRect.Top, ChartRect.Right,
                 ChartRect.Bottom + CalcWallSize(BottomAxis)};
    }
    // A blend is begun only for a transparency above 0, over the depth-projected rectangle in 3-D.
    TPlotBlend* blend = nullptr;
    if (wall->Transparency() > 0)
        blend = canvas->BeginBlending(View3D() ? canvas->RectFromRectZ(r, DepthWidth) : r,
                                      wall->Transparency());
    // The blend ends also when the wall's drawing fails: what was drawn is mixed, and no blend
    // stays open. The side walls draw the same way.
    canvas->DrawBlended(blend, [&] {
        if (!View3D()) {
            if (wall->HasGradient() && !wall->Transparent()) {
                wall->GradientIfAny()->Draw(canvas, r);
                canvas->Brush()->SetStyle(bsClear);
            }
            canvas->Rectangle(r);
        } else {
            if (!wall->Transparent() && wall->HasGradient()) DrawBackWallGradient(r);
            if (wall->Size() < 1) {
                canvas->RectangleWithZ(r, DepthWidth);
            } else {
                // The cube grows away from the front on the same side as the depth: DepthWidth −20
                // and size 5 give a cube from −20 to −25.
                const int size = DepthWidth < 0 ? -wall->Size() : wall->Size();
                canvas->Cube(r, DepthWidth, DepthWidth + size, wall->ApplyDark3D());
            }
        }
        if (HasBackImage() && BackImageInside()) {
            TRect image = ChartRect;
            // With a visible pen the image starts one pixel in, so it does not cover the frame's
            // top and left lines.
            if (wall->Pen()->Visible()) {
                ++image.Left;
                ++image.Top;
            }
            DrawBitmap(image, DepthWidth);
        }
    });
}

void TCustomChart::DrawBackWallGradient(const TRect& r) {
    TPlotCanvas3D* canvas = InternalCanvas;
    TCustomPlotGradient* gradient = BackWall()->GradientIfAny();
    const bool fullRotation = canvas->GetSupportsFullRotation();
    // In orthogonal views, or on a canvas that turns freely, the gradient fills the projected
    // rectangle; otherwise it fills the four projected corners, which need not form a rectangle.
    if (View3DOptions()->Orthogonal() || fullRotation) {
        gradient->Draw(canvas, canvas->CalcRect3D(r, DepthWidth));
    } else {
        TFourPoints corners = canvas->FourPointsFromRect(r, DepthWidth);
        gradient->Draw(canvas, corners);
    }
    // A canvas that turns freely draws the wall over its gradient with the wall's brush.
    if (!fullRotation) canvas->Brush()->SetStyle(bsClear);
}

void TCustomChart::DrawLeftWall() {
    TChartWall* wall = LeftWall();
    // The left wall reaches down past the bottom wall's thickness.
    const int bottom = ChartRect.Bottom + CalcWallSize(BottomAxis);
    PrepareWallCanvas(wall);
    InternalCanvas->DrawBlended(wall->TryDrawWall(ChartRect.Left, bottom), [&] {
        // With size 0 the wall is a flat plane at the left edge from the front to DepthWidth;
        // otherwise a cube outside the left edge.
        if (wall->Size() == 0)
            InternalCanvas->RectangleZ(ChartRect.Left, ChartRect.Top, bottom, 0, DepthWidth);
        else
            InternalCanvas->Cube(ChartRect.Left - wall->Size(), ChartRect.Left, ChartRect.Top,
                                 bottom, 0, DepthWidth, wall->ApplyDark3D());
    });
}

void TCustomChart::DrawRightWall() {
    TChartRightWall* wall = RightWall();
    const int bottom = ChartRect.Bottom + CalcWallSize(BottomAxis);
    PrepareWallCanvas(wall);
    InternalCanvas->DrawBlended(wall->TryDrawWall(ChartRect.Right, bottom), [&] {
        if (wall->Size() == 0) {
            // The flat right wall reaches one step deeper than DepthWidth.
            InternalCanvas->RectangleZ(ChartRect.Right, ChartRect.Top, bottom, 0, DepthWidth + 1);
        } else {
            // A thick right wall also covers the visible back wall's thickness, so it meets that
            // wall's rear face.
            const int depth = DepthWidth + (BackWall()->Visible() ? BackWall()->Size() : 0);
            InternalCanvas->Cube(ChartRect.Right, ChartRect.Right + wall->Size(), ChartRect.Top,
                                 bottom, 0, depth, wall->ApplyDark3D());
        }
    });
}

void TCustomChart::DrawBottomWall() {
    TChartWall* wall = BottomWall();
    PrepareWallCanvas(wall);
    int left = ChartRect.Left;
    // The floor reaches under the left wall only when that wall is visible and is either not
    // auto-hidden or drawn by DrawLeftWallFirst.
    if (LeftWall()->Visible() && (!LeftWall()->AutoHide() || DrawLeftWallFirst()))
        left -= CalcWallSize(LeftAxis);
    int y = ChartRect.Bottom;
    // A canvas that turns freely puts the floor one pixel lower.
    if (InternalCanvas->GetSupportsFullRotation()) ++y;
    TPlotCanvas3D* canvas = InternalCanvas;
    const int right = ChartRect.Right;
    // The blend area is the floor plane: its four corners at depth 0 and DepthWidth, projected.
    TPlotBlend* blend = wall->TryDrawWall({canvas->Calculate3DPosition(left, y, 0),
                                           canvas->Calculate3DPosition(left, y, DepthWidth),
                                           canvas->Calculate3DPosition(right, y, DepthWidth),
                                           canvas->Calculate3DPosition(right, y, 0)});
    canvas->DrawBlended(blend, [&] {
        if (wall->Size() == 0)
            canvas->RectangleY(left, y, right, 0, DepthWidth);
        else
            canvas->Cube(left, right, y, y + wall->Size(), 0, DepthWidth, wall->ApplyDark3D());
    });
}

bool TCustomChart::IsFreeSeriesColor(TColor color, bool checkBackground, TChartSeries* series) {
    // Each series' colour as it draws: an automatic colour's stored value is only "default".
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i) != series && GetSeries(i)->GetSeriesColor() == color) return false;
    // Also taken when the colour is the control's or the back wall's, if `checkBackground` asks
    // for it; `series` itself is never counted, so a series asking about its own colour is not
    // refused.
    return !(checkBackground && (color == Color() || color == BackWall()->Color()));
}

AnsiString TCustomChart::FormattedValueLegend(TChartSeries* series, int valueIndex) {
    if (!series) return AnsiString();
    auto* pie = dynamic_cast<TPieSeries*>(series);
    // A pie series may name its own legend for formatting; every other series uses the chart's
    // legend.
    TChartLegend* own = pie ? pie->LegendSource() : nullptr;
    return (own ? own : legend_)->FormattedValue(series, valueIndex);
}

AnsiString TCustomChart::InternalFormattedLegend(TCustomChartLegend* legend, int index) {
    AnsiString text = legend->FormattedLegend(index);
    // The handler gets the legend's resolved style and may replace the text.
    if (OnGetLegendText) OnGetLegendText(this, legend->ResolvedStyle, index, text);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Zoom and scroll

void TCustomChart::SaveScales(TAllAxisSavedScales& scales) {
    // One entry for each axis, at the axis' own index; depth axes keep a default entry.
    scales.assign(Axes->Count(), TAxisSavedScales());
    for (int i = 0; i < Axes->Count(); ++i) {
        TChartAxis* axis = Axes->Get(i);
        if (axis->IsDepthAxis) continue;
        scales[i] = {axis->Automatic(), axis->AutomaticMinimum(), axis->AutomaticMaximum(),
                     axis->Minimum(), axis->Maximum()};
    }
}

void TCustomChart::RestoreScales(TAllAxisSavedScales& scales) {
    // Only as many axes as both the chart and the saved list hold are restored, in case axes were
    // added or removed since saving.
    const int count = Min(Axes->Count(), static_cast<int>(scales.size()));
    for (int i = 0; i < count; ++i) {
        TChartAxis* axis = Axes->Get(i);
        if (axis->IsDepthAxis) continue;
        const TAxisSavedScales& saved = scales[i];
        axis->SetAutomatic(saved.Automatic);
        axis->SetAutomaticMinimum(saved.AutomaticMinimum);
        axis->SetAutomaticMaximum(saved.AutomaticMaximum);
        axis->InternalSetMinimum(saved.Minimum);
        axis->InternalSetMaximum(saved.Maximum);
    }
    // Cleared after use, so a second restore does nothing.
    scales.clear();
}

// The next zoom or pan saves the scales afresh.
void TCustomChart::ClearSavedScales() {
    SavedScales.clear();
    ScalesSaved = false;
}

// Takes a pixel rectangle; CalcZoomPoints turns it into axis values.
void TCustomChart::ZoomRect(const TRect& rect) {
    Zoom()->X0 = rect.Left;
    Zoom()->Y0 = rect.Top;
    Zoom()->X1 = rect.Right;
    Zoom()->Y1 = rect.Bottom;
    CalcZoomPoints();
}

void TCustomChart::CalcZoomPoints() {
    TPlotZoom* zoom = Zoom();
    zoom->Check();
    // Vertical axes take Y1 as their minimum and Y0 as their maximum, horizontal axes X0 and X1,
    // matching a rectangle whose Y1 lies lower on screen.
    DoZoom(LeftAxis->CalcPosPoint(zoom->Y1), LeftAxis->CalcPosPoint(zoom->Y0),
           RightAxis->CalcPosPoint(zoom->Y1), RightAxis->CalcPosPoint(zoom->Y0),
           TopAxis->CalcPosPoint(zoom->X0), TopAxis->CalcPosPoint(zoom->X1),
           BottomAxis->CalcPosPoint(zoom->X0), BottomAxis->CalcPosPoint(zoom->X1));
}

void TCustomChart::DoZoom(double leftMin, double leftMax, double rightMin, double rightMax,
                          double topMin, double topMax, double bottomMin, double bottomMax) {
    // Only the first zoom saves the scales, so UndoZoom goes back past any number of zooms to the
    // scales before them.
    if (!ScalesSaved) {
        SaveScales(SavedScales);
        ScalesSaved = true;
    }
    struct Target {
        TChartAxis* axis;
        double min, max;
    } targets[] = {{LeftAxis, leftMin, leftMax},
                   {RightAxis, rightMin, rightMax},
                   {TopAxis, topMin, topMax},
                   {BottomAxis, bottomMin, bottomMax}};
    if (Zoom()->Animated) {
        // AnimatedSteps − 1 steps are drawn between the old and the new scales; with 1 or fewer
        // the zoom is immediate.
        for (int step = 1; step < Zoom()->AnimatedSteps; ++step) {
            for (const Target& t : targets) {
                const double min = t.axis->Minimum(), max = t.axis->Maximum();
                // Each step moves both bounds by 1/AnimatedZoomFactor of what is left, so they
                // approach the target without reaching it.
                t.axis->SetMinMax(min + (t.min - min) / AnimatedZoomFactor,
                                  max + (t.max - max) / AnimatedZoomFactor);
            }
            Repaint();
        }
    }
    // The final scales are set exactly, after any animation.
    for (const Target& t : targets) t.axis->SetMinMax(t.min, t.max);
    IsZoomed = true;
    RunHandler(this, OnZoom, this);
}

void TCustomChart::ZoomPercent(double percent) {
    double range[4][2];
    TChartAxis* axes[] = {LeftAxis, RightAxis, TopAxis, BottomAxis};
    for (int i = 0; i < 4; ++i) {
        double min = axes[i]->Minimum(), max = axes[i]->Maximum();
        axes[i]->CalcMinMax(min, max);
        // The same amount comes off both ends: range 0–100 with 120 % gives delta 20 and shows
        // 20–80, while 50 % gives delta −50 and shows −50–150.
        const double delta = (max - min) * (percent - 100) * 0.01;
        range[i][0] = min + delta;
        range[i][1] = max - delta;
    }
    // OnZoom may free the chart: then there is nothing left to repaint.
    if (Survives([&] {
            DoZoom(range[0][0], range[0][1], range[1][0], range[1][1], range[2][0], range[2][1],
                   range[3][0], range[3][1]);
        }))
        Invalidate();
}

void TCustomChart::UndoZoom() {
    if (ScalesSaved) {
        RestoreScales(SavedScales);
        ScalesSaved = false;
    }
    TCustomAxisPanel::UndoZoom();
}

void TCustomChart::ScrollVerticalAxes(bool positive) {
    // The vertical axes are those that run up the chart: the depth axes run into it.
    for (int i = 0; i < Axes->Count(); ++i) {
        TChartAxis* axis = Axes->Get(i);
        if (axis->Horizontal() || axis->IsDepthAxis) continue;
        // 3 % of the range: an axis from 0 to 200 moves 6 per wheel step.
        const double delta = (axis->Maximum() - axis->Minimum()) * 3 / 100;
        axis->Scroll(positive ? delta : -delta, false);
    }
}

bool TCustomChart::DoMouseWheelDown(TShiftState shift, TPoint mousePos) {
    return TurnWheel([&] { return TCustomAxisPanel::DoMouseWheelDown(shift, mousePos); }, true);
}

bool TCustomChart::DoMouseWheelUp(TShiftState shift, TPoint mousePos) {
    return TurnWheel([&] { return TCustomAxisPanel::DoMouseWheelUp(shift, mousePos); }, false);
}

bool TCustomChart::TurnWheel(const std::function<bool()>& handling, bool positive) {
    bool handled = false;
    // A chart freed while the panel handled the wheel reports the turn as handled and touches
    // nothing more.
    if (!Survives([&] { handled = handling(); })) return true;
    // The scroll happens whether or not the panel's handling claimed the turn; the handling's
    // result is still returned.
    if (PlotUseMouseWheel) ScrollVerticalAxes(positive);
    return handled;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TCustomChart::BroadcastMouseEvent(TChartMouseEvent event, TMouseButton button,
                                       TShiftState shift, int x, int y) {
    // A tool's handler may free the chart itself: the walk stops there.
    const TLifeline::TWatch chart = Watch();
    // The walk also stops as soon as a tool sets MouseHandled.
    ForEachActiveTool([&](TPlotCustomTool* tool) {
        tool->ChartMouseEvent(event, button, shift, x, y);
        return chart.Ended() || MouseHandled;
    });
}

void TCustomChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The hit tests below rely on the layout last drawn, so a layout from another canvas is
    // replaced first.
    EnsureScreenLayout();
    // The panel's handling runs the control's and the listeners' handlers, which may free the
    // chart: then the press ends there. The same holds for moves and releases.
    if (!Survives([&] { TCustomAxisPanel::MouseDown(button, shift, x, y); })) return;
    // A press the panel handled, or one during a running zoom or pan, goes no further.
    if (MouseHandled || Zoom()->Active || Panning->Active) return;
    MouseHandled = false;
    if (!Survives([&] { BroadcastMouseEvent(cmeDown, button, shift, x, y); })) return;
    if (!MouseHandled && !DispatchClick(button, shift, x, y)) return;
    // Reset for the next event; a chart freed during the click returns before this.
    MouseHandled = false;
}

template <class Handler, class... Args>
bool TCustomChart::RunClickHandler(bool& handled, const Handler& handler, Args&&... args) {
    // Set before the handler runs, so a handler that leaves it alone counts as handling the click;
    // one that clears it lets the click go on.
    MouseHandled = true;
    if (!RunHandler(this, handler, std::forward<Args>(args)...)) return false;
    handled = MouseHandled;
    return true;
}

// Returns false only when a handler freed the chart; the caller must then touch nothing.
bool TCustomChart::DispatchClick(TMouseButton button, TShiftState shift, int x, int y) {
    // Only parts with handlers are hit, so a click on a series without any handler falls through
    // to what lies behind it.
    const TChartClickedPart part = CalcNeedClickedPart(TPoint{x, y}, true);
    bool handled = false;
    bool backgroundRun = false;
    // Each handler, and the listeners of a series that a legend box switches, may free the
    // chart: then the click ends there, and nothing of the chart is touched any more.
    auto background = [&]() {
        // Runs the background handler at most once for the click; with no handler it counts as
        // having gone well.
        backgroundRun = true;
        return !OnClickBackground ||
               RunClickHandler(handled, OnClickBackground, this, button, shift, x, y);
    };
    switch (part.Part) {
        case cpLegend:
            // The legend's own handling, such as switching a series, decides `handled` unless
            // OnClickLegend runs, which overrides it. A legend click never starts a zoom or pan.
            if (!Survives([&] { handled = legend_->DoMouseDown(x, y, part.PointIndex); }))
                return false;
            if (OnClickLegend &&
                !RunClickHandler(handled, OnClickLegend, this, button, shift, x, y))
                return false;
            break;
        case cpAxis:
            // An axis click starts a zoom or pan unless OnClickAxis handled it.
            if (OnClickAxis &&
                !RunClickHandler(handled, OnClickAxis, this, part.Axis, button, shift, x, y))
                return false;
            if (!handled) StartZoomOrScroll(button, shift, x, y);
            break;
        case cpSeries: {
            // The series' own handler may free the series (a click that removes it), and so
            // may a handler the hit test ran (a point symbol's click, which leaves no series in
            // the part). A series gone is passed on to nobody, and its click counts as handled,
            // so neither the background hears of it nor a zoom starts.
            if (!part.Series) {
                handled = true;
                break;
            }
            // The series' handler counts as handling only if it sets MouseHandled itself;
            // OnClickSeries, through RunClickHandler, counts unless it clears it.
            MouseHandled = false;
            const TSeriesClick& click =
                shift.count(ssDouble) ? part.Series->OnDblClick : part.Series->OnClick;
            const TLifeline::TWatch chart = Watch();
            if (!RunHandler(part.Series, click, part.Series, part.PointIndex, button, shift, x,
                            y)) {
                if (chart.Ended()) return false;
                handled = true;
                break;
            }
            if (chart.Ended()) return false;
            handled = MouseHandled;
            if (OnClickSeries && !RunClickHandler(handled, OnClickSeries, this, part.Series,
                                                  part.PointIndex, button, shift, x, y))
                return false;
            if (!handled) StartZoomOrScroll(button, shift, x, y);
            break;
        }
        case cpTitle:
        case cpSubTitle:
        case cpFoot:
        case cpSubFoot: {
            TChartTitle* title = part.Part == cpTitle      ? title_
                                 : part.Part == cpSubTitle ? subTitle_
                                 : part.Part == cpFoot     ? foot_
                                                           : subFoot_;
            if (OnClickTitle &&
                !RunClickHandler(handled, OnClickTitle, this, title, button, shift, x, y))
                return false;
            if (!handled) StartZoomOrScroll(button, shift, x, y);
            break;
        }
        // For the chart rectangle the background hears of the click before any drag starts.
        case cpChartRect:
            if (!background()) return false;
            if (!handled) StartZoomOrScroll(button, shift, x, y);
            break;
        // Other parts, such as series marks, only reach the background report below.
        default:
            break;
    }
    // The background hears of a click once: one click is one event. A chart-rectangle click
    // left unhandled has had its background step above, and a second report (after the drag
    // started) would count the click twice.
    if (!handled && !backgroundRun) return background();
    return true;
}

void TCustomChart::StartZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y) {
    // Zoom and pan need a chart whose active series use axes.
    if (!ActiveSeriesUseAxis()) return;
    bool started = false;
    TPlotZoom* zoom = Zoom();
    // Zoom needs the zoom button and every key of its KeyShift; both zoom and pan may start from
    // one press when their buttons and keys match.
    if (zoom->Allow && button == zoom->MouseButton && ShiftHolds(shift, zoom->KeyShift)) {
        // A vertical zoom band starts at the left edge and its corner goes to the right edge, so
        // it spans the full width: pressing at (150, 80) gives X0 = ChartRect.Left, Y0 = 80 and X1
        // = ChartRect.Right. A horizontal band does the same with the top and bottom.
        const int x0 = zoom->Direction == tzdVertical ? ChartRect.Left : x;
        const int y0 = zoom->Direction == tzdHorizontal ? ChartRect.Top : y;
        zoom->Activate(x0, y0);
        if (zoom->Direction == tzdVertical) zoom->X1 = ChartRect.Right;
        if (zoom->Direction == tzdHorizontal) zoom->Y1 = ChartRect.Bottom;
        DrawZoomRectangle();
        started = true;
    }
    if (AllowPanning() != pmNone && button == ScrollMouseButton &&
        ShiftHolds(shift, PlotScrollKeyShift)) {
        Panning->Activate(x, y);
        started = true;
    }
    // The cursor is reset only when a zoom or a pan began.
    if (started) SetCursor(SavedCursor);
}

void TCustomChart::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomAxisPanel::MouseMove(shift, x, y); })) return;
    // Tools hear of moves only at run time, not at design time.
    if (!InState(csDesigning) &&
        !Survives([&] { BroadcastMouseEvent(cmeMove, mbLeft, shift, x, y); }))
        return;
    // A move a tool handled neither drags nor changes the cursor.
    if (MouseHandled) return;
    if (Zoom()->Active)
        DragZoom(x, y);
    else if (Panning->Active)
        DragScroll(x, y);
    else if (!CheckMouseSeries(x, y))
        SetCursor(SavedCursor);
}

void TCustomChart::DragZoom(int x, int y) {
    TPlotZoom* zoom = Zoom();
    // A zoom with a set direction keeps its free side pinned to the chart's edge while dragging.
    if (zoom->Direction == tzdVertical) x = ChartRect.Right;
    if (zoom->Direction == tzdHorizontal) y = ChartRect.Bottom;
    // An unmoved corner redraws nothing; otherwise the rectangle is drawn at the old corner and
    // again at the new one.
    if (x == zoom->X1 && y == zoom->Y1) return;
    DrawZoomRectangle();
    zoom->X1 = x;
    zoom->Y1 = y;
    DrawZoomRectangle();
}

void TCustomChart::ScrollAxis(TChartAxis* axis, int from, int to) {
    // Both bounds shift by the value between the two pixels, so the data follows the pointer: on
    // an axis from 0 to 100 across 500 pixels, a drag from pixel 200 to 250 gives 40 − 50 = −10
    // and shows −10 to 90.
    const double delta = axis->CalcPosPoint(from) - axis->CalcPosPoint(to);
    double min = axis->Minimum() + delta, max = axis->Maximum() + delta;
    if (AllowScroll(axis, min, max)) axis->SetMinMax(min, max);
}

bool TCustomChart::AllowScroll(TChartAxis* axis, double& min, double& max) {
    bool allow = true;
    // The handler may free the axis it is asked about (a custom axis), or the chart with every
    // axis: nothing is left to scroll then.
    const TLifeline::TWatch watch(axis->Lifeline());
    // The handler may change `min` and `max`, which are then used as they are, or refuse the move
    // through `allow`.
    RunHandler(this, OnAllowScroll, axis, min, max, allow);
    return allow && !watch.Ended();
}

void TCustomChart::DragScroll(int x, int y) {
    // Leaving the chart rectangle ends the pan; the pointer must press again to go on.
    if (!PointInRect(ChartRect, x, y)) {
        Panning->Active = false;
        return;
    }
    if (x == Panning->X1 && y == Panning->Y1) return;
    // The move runs from the last pointer position, whatever the normalising does to the drag.
    const int lastX = Panning->X1, lastY = Panning->Y1;
    Panning->Check();
    // The first pan saves the scales as the first zoom does, so UndoZoom also undoes panning.
    if (!ScalesSaved) {
        SaveScales(SavedScales);
        ScalesSaved = true;
    }
    // Horizontal axes move only for horizontal or both-way panning, vertical axes only for
    // vertical or both-way panning.
    const bool horizontal = AllowPanning() == pmHorizontal || AllowPanning() == pmBoth;
    const bool vertical = AllowPanning() == pmVertical || AllowPanning() == pmBoth;
    // OnAllowScroll may free an axis (a custom one) or the chart; a chart gone is left alone.
    const TLifeline::TWatch chart = Watch();
    // An axis that an earlier OnAllowScroll freed is skipped.
    for (const auto& [axis, watch] : WatchedItems(*Axes)) {
        if (watch.Ended() || axis->IsDepthAxis) continue;
        if (axis->Horizontal() && horizontal && x != lastX)
            ScrollAxis(axis, lastX, x);
        else if (!axis->Horizontal() && vertical && y != lastY)
            ScrollAxis(axis, lastY, y);
        if (chart.Ended()) return;
    }
    // The next move is measured from here.
    Panning->X1 = x;
    Panning->Y1 = y;
    // Reported also when OnAllowScroll refused the move.
    if (!(horizontal && x != lastX) && !(vertical && y != lastY)) return;
    // OnScroll runs only when an allowed direction actually moved; the chart is invalidated only
    // if it survived the handler.
    if (RunHandler(this, OnScroll, this)) Invalidate();
}

void TCustomChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Cleared before the panel's handling so that a handled flag from the press does not carry
    // over to the release.
    MouseHandled = false;
    if (!Survives([&] { TCustomAxisPanel::MouseUp(button, shift, x, y); })) return;
    TPlotZoom* zoom = Zoom();
    // Only the zoom's own button ends the zoom; the rectangle is drawn once more, then the pen
    // goes back to pmCopy.
    if (zoom->Active && button == zoom->MouseButton) {
        zoom->Active = false;
        DrawZoomRectangle();
        InternalCanvas->Pen()->SetMode(pmCopy);
        // A direction-bound zoom keeps its pinned side from the press.
        if (zoom->Direction != tzdVertical) zoom->X1 = x;
        if (zoom->Direction != tzdHorizontal) zoom->Y1 = y;
        // Both sides must exceed MinimumPixels, except the side a direction pins: with 16, a drag
        // 10 pixels wide ends the zoom without changing the scales.
        const bool wide = zoom->Direction == tzdVertical ||
                          std::abs(zoom->X1 - zoom->X0) > zoom->MinimumPixels;
        const bool tall = zoom->Direction == tzdHorizontal ||
                          std::abs(zoom->Y1 - zoom->Y0) > zoom->MinimumPixels;
        // Dragging right (or down for a vertical zoom) zooms in; the other way undoes the zoom,
        // unless UpLeftZooms makes every direction zoom.
        const bool forward =
            zoom->Direction == tzdVertical ? zoom->Y1 > zoom->Y0 : zoom->X1 > zoom->X0;
        // OnZoom and OnUndoZoom may free the chart: the release ends there.
        if (wide && tall && !Survives([&] {
                if (zoom->UpLeftZooms || forward)
                    CalcZoomPoints();
                else
                    UndoZoom();
            }))
            return;
        Invalidate();
    }
    // Panning ends and the tools hear of the release also when no zoom was running.
    Panning->Active = false;
    BroadcastMouseEvent(cmeUp, button, shift, x, y);
}

// ---------------------------------------------------------------------------------------------
// Hit tests

TChartClickedPart TCustomChart::CalcNeedClickedPart(const TPoint& p, bool onlyWithHandlers) {
    // Tested in this order: a custom-placed legend, the series, the axes, the fixed legend, the
    // titles, and last the chart rectangle.
    TChartClickedPart part;
    auto legendHit = [&](bool custom) {
        if (!legend_->Visible() || legend_->CustomPosition() != custom) return false;
        part.PointIndex = legend_->Clicked(p.X, p.Y);
        if (part.PointIndex == -1) return false;
        part.Part = cpLegend;
        return true;
    };
    // The custom legend is tested before the series it may lie over.
    if (legendHit(true)) return part;
    // Series are tested from the last to the first, so a series later in the list wins where
    // points overlap.
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* series = GetSeries(i);
        if (!series->Active()) continue;
        // With `onlyWithHandlers`, a series is tested only if it, or the chart, has a click
        // handler for series.
        if (onlyWithHandlers && !series->OnClick && !series->OnDblClick && !OnClickSeries)
            continue;
        const TLifeline::TWatch watch(series->Lifeline());
        int index = series->Clicked(p.X, p.Y);
        // A handler that the hit test runs (a point symbol's click) may free the series: the
        // series was hit, but is no longer there to be named.
        if (watch.Ended()) return {cpSeries, index, nullptr, nullptr};
        if (index != -1) return {cpSeries, index, series, nullptr};
        // A series' marks are tested right after its points, before the series earlier in the
        // list.
        if (series->Marks()->Visible() && (index = series->Marks()->Clicked(p.X, p.Y)) != -1)
            return {cpSeriesMarks, index, series, nullptr};
    }
    // The first axis hit in list order wins.
    for (int i = 0; i < Axes->Count(); ++i)
        if (Axes->Get(i)->Clicked(p.X, p.Y)) return {cpAxis, -1, nullptr, Axes->Get(i)};
    if (legendHit(false)) return part;
    const std::pair<TChartTitle*, TChartClickedPartStyle> titles[] = {
        {title_, cpTitle}, {subTitle_, cpSubTitle}, {foot_, cpFoot}, {subFoot_, cpSubFoot}};
    for (const auto& [title, style] : titles)
        if (title->Clicked(p.X, p.Y)) return {style, -1, nullptr, nullptr};
    // The chart rectangle counts only with at least one active series; otherwise the part stays as
    // first made.
    if (PointInRect(ChartRect, p.X, p.Y) && CountActiveSeries() > 0) part.Part = cpChartRect;
    return part;
}

// ---------------------------------------------------------------------------------------------
// Series and pages

AnsiString TCustomChart::AxisTitleOrName(TChartAxis* axis) {
    // A caption of the axis' own comes first; otherwise a standard name from its position, with
    // the depth axes tested before the horizontal test.
    const AnsiString caption = axis->Title()->Caption();
    if (!caption.IsEmpty()) return caption;
    if (axis == DepthAxis) return PlotMsg_DepthAxis;
    if (axis == DepthTopAxis) return PlotMsg_DepthTopAxis;
    if (axis->Horizontal()) return axis->OtherSide() ? PlotMsg_TopAxis : PlotMsg_BottomAxis;
    return axis->OtherSide() ? PlotMsg_RightAxis : PlotMsg_LeftAxis;
}

// The first active series in list order, or null when none is active.
TChartSeries* TCustomChart::GetASeries() {
    for (int i = 0; i < SeriesCount(); ++i)
        if (GetSeries(i)->Active()) return GetSeries(i);
    return nullptr;
}

// The first series stays where it is.
void TCustomChart::SeriesUp(TChartSeries* series) {
    const int index = SeriesList->IndexOf(series);
    if (index >= 1) ExchangeSeries(index, index - 1);
}

// The last series stays where it is.
void TCustomChart::SeriesDown(TChartSeries* series) {
    const int index = SeriesList->IndexOf(series);
    if (index < SeriesCount() - 1) ExchangeSeries(index, index + 1);
}

// Paging works only with a points-per-page limit, and the page stays within 1 to NumPages.
void TCustomChart::NextPage() {
    if (MaxPointsPerPage() > 0 && Page() < NumPages()) SetPage(Page() + 1);
}

void TCustomChart::PreviousPage() {
    if (MaxPointsPerPage() > 0 && Page() > 1) SetPage(Page() - 1);
}

// Index 0 is removed each time, so the shrinking list is walked without skipping any series.
void TCustomChart::RemoveAllSeries() {
    // The listeners hear each series leave and may free this chart.
    const TLifeline::TWatch self = Watch();
    while (!self.Ended() && SeriesCount() > 0) RemoveSeries(0);
}

void TCustomChart::FillValueSourceItems(TChartValueList* valueList,
                                        const std::function<void(const AnsiString&)>& proc) {
    TChartSeries* series = valueList->OwnerSeries();
    auto* source = series ? dynamic_cast<TChartSeries*>(series->GetDataSource()) : nullptr;
    // Only a series that takes its data from another series gets names: those of the source's
    // value lists, in their order.
    if (!source) return;
    for (int i = 0; i < source->ValueLists->Count(); ++i) proc(source->ValueLists->Get(i)->Name());
}

void TCustomChart::GetChildren(const TGetChildProc& proc, TComponent* root) {
    TCustomAxisPanel::GetChildren(proc, root);
    // Tools are given as children after those of the base panel, so they are streamed with the
    // chart.
    for (int i = 0; i < Tools->Count(); ++i) proc(Tools->Get(i));
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The chart's own published properties, for the component streams.
const bool chartPropertiesRegistered = [] {
    // Runs once, while the program's static objects are initialised, and stores only that it has
    // run.
    RegisterClass(TChart::StaticClass());
    using C = TCustomChart;
    const TMetaClass* chart = TChart::StaticClass();
    RegisterProperty(chart, SubObjectProperty<C>("BackWall", &C::BackWall));
    RegisterProperty(chart, SubObjectProperty<C>("BottomWall", &C::BottomWall));
    RegisterProperty(chart, SubObjectProperty<C>("Foot", &C::Foot));
    // The back wall's pen, written with the back wall.
    TPropertyInfo frame = SubObjectProperty<C>("Frame", &C::Frame);
    // Still published, but never written on its own.
    frame.IsStored = [](TObject*) { return false; };
    RegisterProperty(chart, frame);
    RegisterProperty(chart, SubObjectProperty<C>("LeftWall", &C::LeftWall));
    RegisterProperty(chart, SubObjectProperty<C>("Legend", &C::Legend));
    RegisterProperty(chart, SubObjectProperty<C>("RightWall", &C::RightWall));
    // mbRight, the value the constructor gives, is the default.
    RegisterProperty(chart, EnumFieldProperty<C>("ScrollMouseButton", &C::ScrollMouseButton,
                                                 {"mbLeft", "mbRight", "mbMiddle"}, mbRight));
    RegisterProperty(chart, SubObjectProperty<C>("SubFoot", &C::SubFoot));
    RegisterProperty(chart, SubObjectProperty<C>("SubTitle", &C::SubTitle));
    RegisterProperty(chart, SubObjectProperty<C>("Title", &C::Title));
    // Of the class library's control properties the chart publishes placement, hints, docking
    // and dragging, its popup menu, tab order, colour, visibility, bevels and border.
    HideProperties(chart, {"Action", "BiDiMode", "Caption", "Enabled", "Font", "ParentBiDiMode",
                           "ParentColor", "ParentFont", "Ctl3D", "ParentCtl3D", "ImeMode",
                           "ImeName"});
    return true;
}();

}  // namespace
