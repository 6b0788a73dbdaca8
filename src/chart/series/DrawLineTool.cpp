// Draw-line tool.
#include "DrawLineTool.h"

#include <utility>
#include <vector>

#include "PlotAxisPanel.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotproco.h"

// Release creates new lines through this class, so it decides the class of each line that is
// drawn.
const TMetaClass* PlotDrawLineClass = TDrawLine::StaticClass();

namespace {

using TSegment = std::pair<TPoint, TPoint>;

// The segments a style draws between two pixel points.
std::vector<TSegment> StyleSegments(const TPoint& s, const TPoint& e, TDrawLineStyle style) {
    // Each parallel style draws two segments; for example, s (0,0) and e (10,5) in dlHorizParallel
    // give (0,0)-(10,0) and (0,5)-(10,5), and dlVertParallel gives (0,0)-(0,5) and (10,0)-(10,5).
    switch (style) {
        case dlHorizParallel:
            return {{s, TPoint(e.X, s.Y)}, {TPoint(s.X, e.Y), e}};
        case dlVertParallel:
            return {{s, TPoint(s.X, e.Y)}, {TPoint(e.X, s.Y), e}};
        default:
            return {{s, e}};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDrawLine

TDrawLine::TDrawLine(TCollection* collection, double x0, double y0, double x1, double y1)
    : TCollectionItem(collection), start_{x0, y0}, end_{x1, y1} {
    RepaintTool();
}

void TDrawLine::BeforeDestruction() {
    TDrawLineTool* tool = GetParent();
    // Clears the tool's selection when this is the selected line, so the tool does not keep a
    // pointer to the freed line.
    if (tool && tool->selected_ == this) tool->selected_ = nullptr;
    TCollectionItem::BeforeDestruction();
}

TDrawLine::~TDrawLine() { TObject::Free(pen_); }

void TDrawLine::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TDrawLine*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    start_ = other->start_;
    end_ = other->end_;
    style_ = other->style_;
    // A source with its own pen gives this line its own copy; a source without one frees this
    // line's pen, so this line also draws with the tool's pen.
    if (other->pen_) {
        Pen()->Assign(other->pen_);
    } else {
        TObject::Free(pen_);
        pen_ = nullptr;
    }
}

// Null while the collection is being torn down (it is then no longer the tool's).
TDrawLineTool* TDrawLine::GetParent() const {
    auto* lines = dynamic_cast<TDrawLines*>(Collection());
    return lines ? lines->Tool() : nullptr;
}

void TDrawLine::RepaintTool() const {
    if (TDrawLineTool* tool = GetParent()) tool->Repaint();
}

void TDrawLine::SetCoordinate(double& field, double value) {
    if (StoreChanged(field, value)) RepaintTool();
}

void TDrawLine::SetStyle(TDrawLineStyle value) {
    if (StoreChanged(style_, value)) RepaintTool();
}

TChartPen* TDrawLine::Pen() {
    if (!pen_) {
        // The pen is created on first use, starts as a copy of the tool's pen so the line looks
        // the same until edited, and repaints the tool whenever it changes.
        pen_ = new TChartPen([this](TObject*) { RepaintTool(); });
        if (TDrawLineTool* tool = GetParent()) pen_->Assign(tool->Pen());
    }
    return pen_;
}

void TDrawLine::SetPen(TChartPen* pen) {
    if (pen) {
        Pen()->Assign(pen);
        return;
    }
    // A null pen drops the line's own pen, so the line goes back to drawing with the tool's pen.
    TObject::Free(pen_);
    pen_ = nullptr;
    RepaintTool();
}

TChartPen* TDrawLine::DrawingPen() const { return pen_ ? pen_ : GetParent()->Pen(); }

// Pixels are worked out from the stored axis values on each call, so lines follow zoom and scroll.
TPoint TDrawLine::StartPixel() const { return GetParent()->AxisPoint(start_); }

TPoint TDrawLine::EndPixel() const { return GetParent()->AxisPoint(end_); }

TRect TDrawLine::StartHandle() const {
    const TPoint p = StartPixel();
    // A 6 by 6 square around the end point; for example, p (50,20) gives (47,17,53,23).
    return TRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
}

TRect TDrawLine::EndHandle() const {
    const TPoint p = EndPixel();
    return TRect(p.X - 3, p.Y - 3, p.X + 3, p.Y + 3);
}

void TDrawLine::DrawHandles() {
    TCustomAxisPanel* chart = GetParent()->ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->Brush()->SetStyle(bsSolid);
    // The handles are silver on a black chart and black otherwise, so they stay visible.
    canvas->Brush()->SetColor(chart->Color() == clBlack ? clSilver : clBlack);
    canvas->Pen()->SetStyle(psClear);
    for (const TRect& r : {StartHandle(), EndHandle()})
        canvas->RectangleWithZ(TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1), 0);
}

bool TDrawLine::Clicked(int x, int y, TDrawLineHandle handle, int tolerance) const {
    // A handle request tests only that handle's square; chNone tests the style's segments within
    // the tolerance.
    if (handle == chStart) return PointInRect(StartHandle(), x, y);
    if (handle == chEnd) return PointInRect(EndHandle(), x, y);
    for (const TSegment& segment : StyleSegments(StartPixel(), EndPixel(), style_))
        if (PointInLine(TPoint(x, y), segment.first, segment.second, tolerance)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TDrawLines

TDrawLines::TDrawLines(TDrawLineTool* tool)
    : TOwnedCollection(tool, TDrawLine::StaticClass()), tool_(tool) {}

// ---------------------------------------------------------------------------------------------
// TDrawLineTool

TDrawLineTool::TDrawLineTool(TComponent* owner)
    : TPlotCustomToolSeries(owner), lines_(new TDrawLines(this)) {}

TDrawLineTool::~TDrawLineTool() {
    // The selection is cleared first, so the lines freed by Clear find no selected line to reset.
    selected_ = nullptr;
    lines_->Clear();
    TObject::Free(lines_);
}

AnsiString TDrawLineTool::Description() const { return Plotproco::PlotMsg_DrawLineTool; }

void TDrawLineTool::SetEnableSelect(bool value) {
    if (!StoreChanged(enableSelect_, value)) return;
    // Enabling selection changes nothing else; disabling it drops the selection and repaints,
    // which removes the handles.
    if (value) return;
    selected_ = nullptr;
    Repaint();
}

void TDrawLineTool::SetSelected(TDrawLine* line) {
    selected_ = line;
    Repaint();
}

void TDrawLineTool::DeleteSelected() {
    if (!selected_) return;
    // Drawing and handle state are reset before the line is freed, so a later move or release does
    // not drag or store into it.
    drawing_ = false;
    handle_ = chNone;
    selected_->Free();
    Repaint();
}

TPoint TDrawLineTool::AxisPoint(const TFloatPoint& value) const {
    // AxisPoint and ScreenPoint convert between axis values and pixels in opposite directions;
    // lines are stored in values and dragged in pixels.
    return TPoint(GetHorizAxis()->CalcPosValue(value.X), GetVertAxis()->CalcPosValue(value.Y));
}

TFloatPoint TDrawLineTool::ScreenPoint(const TPoint& pixel) const {
    return {GetHorizAxis()->CalcPosPoint(pixel.X), GetVertAxis()->CalcPosPoint(pixel.Y)};
}

TPoint TDrawLineTool::ChartPoint(int x, int y) const {
    // Maps the projected mouse point to depth 0, where the lines are drawn.
    ParentChart()->InternalCanvas->Calculate2DPosition(x, y, 0);
    return TPoint(x, y);
}

void TDrawLineTool::DrawLine(const TPoint& start, const TPoint& end, TDrawLineStyle style) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    for (const TSegment& segment : StyleSegments(start, end, style)) {
        if (chart->View3D())
            canvas->LineWithZ(segment.first, segment.second, 0);
        else
            canvas->Line(segment.first, segment.second);
    }
}

void TDrawLineTool::RedrawLine(TDrawLine* line) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // A line with its own pen draws with it; a new line being drawn (null) or a line without a pen
    // uses the tool's pen.
    TChartPen* pen = line && line->PenIfAny() ? line->PenIfAny() : Pen();
    const TColor back = ColorToRGB(chart->GetBackColor());
    // 0xFFFFFF - back is the 24-bit complement of the background, so NotXor over the background
    // gives ~(pen ^ ~back ^ back) = pen; drawing the same line twice restores the pixels.
    canvas->AssignVisiblePenColor(pen, ColorToRGB(pen->Color()) ^ (0xFFFFFF - back));
    TPenModeScope notXor(canvas->Pen(), pmNotXor);
    // The rubber band runs between the pixel points held during the drag, not the line's stored
    // values.
    DrawLine(fromPoint_, toPoint_, line ? line->Style() : dlLine);
}

void TDrawLineTool::ClipDrawingRegion() {
    TCustomAxisPanel* chart = ParentChart();
    // With a series the lines are clipped to its axes' pixel rectangle; without one, to the
    // chart's plot rectangle.
    const TRect r = Series() ? TRect(GetHorizAxis()->StartPixel, GetVertAxis()->StartPixel,
                                     GetHorizAxis()->EndPixel, GetVertAxis()->EndPixel)
                             : chart->ChartRect;
    if (chart->CanClip()) chart->InternalCanvas->ClipCube(r, 0, chart->DepthWidth);
}

void TDrawLineTool::ChartEvent(TChartToolEvent event) {
    TCustomAxisPanel* chart = ParentChart();
    // Lines are drawn only after a full chart drawing, and only when there is at least one line.
    if (event != cteAfterDraw || !chart || lines_->Count() == 0) return;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->SetBackMode(cbmTransparent);
    ClipDrawingRegion();
    const TUnclipScope unclip(canvas, chart->CanClip());
    for (int i = 0; i < lines_->Count(); ++i) {
        TDrawLine* line = lines_->Get(i);
        canvas->AssignVisiblePen(line->DrawingPen());
        DrawLine(AxisPoint(line->StartPos()), AxisPoint(line->EndPos()), line->Style());
    }
    // The selected line's handles are drawn last, above every line.
    if (selected_) selected_->DrawHandles();
}

TDrawLine* TDrawLineTool::InternalClicked(int x, int y, TDrawLineHandle handle) {
    return InternalClicked(x, y, handle, clickTolerance_);
}

TDrawLine* TDrawLineTool::InternalClicked(int x, int y, TDrawLineHandle handle, int tolerance) {
    const TPoint p = ChartPoint(x, y);
    // The selected line is tested first, so it wins over lines that overlap it.
    if (selected_ && selected_->Clicked(p.X, p.Y, handle, tolerance)) return selected_;
    for (int i = 0; i < lines_->Count(); ++i)
        if (lines_->Get(i)->Clicked(p.X, p.Y, handle, tolerance)) return lines_->Get(i);
    return nullptr;
}

TDrawLine* TDrawLineTool::Clicked(int x, int y) { return Clicked(x, y, clickTolerance_); }

TDrawLine* TDrawLineTool::Clicked(int x, int y, int tolerance) {
    // A hit on a line's segments is looked for first, then start handles, then end handles.
    for (TDrawLineHandle handle : {chNone, chStart, chEnd})
        if (TDrawLine* line = InternalClicked(x, y, handle, tolerance)) return line;
    return nullptr;
}

void TDrawLineTool::Press(int x, int y) {
    // A press starts with nothing dragged: the moves that drew a line would otherwise count as
    // a drag of the next line only clicked.
    dragged_ = false;
    // With selection disabled, a press never grabs a line and can only start a new one.
    if (TDrawLine* line = enableSelect_ ? Clicked(x, y) : nullptr) {
        PressLine(line, x, y);
        return;
    }
    // A press on empty space drops the selection; no repaint is made here.
    selected_ = nullptr;
    if (!enableDraw_) return;
    drawing_ = true;
    fromPoint_ = toPoint_ = TPoint(x, y);
    // The first rubber band is drawn at zero length, so the first Move erases it before drawing
    // the stretched one.
    RedrawLine(nullptr);
    ParentChart()->MouseHandled = true;
}

// A press on a line grabs it whole, or by an end handle when it is the selected line. A line
// whose selection OnSelecting refuses is not grabbed: only the selected line is ever moved.
void TDrawLineTool::PressLine(TDrawLine* line, int x, int y) {
    ParentChart()->MouseHandled = true;
    const bool wasSelected = line == selected_;
    if (!wasSelected) {
        bool allow = true;
        // The handler may free the line it is asked about, or the tool with its lines: a line
        // gone is not grabbed, and nothing more is touched.
        const TLifeline::TWatch lineWatch(line->Lifeline());
        RunHandler(this, OnSelecting, this, line, allow);
        if (lineWatch.Ended() || !allow) return;
    }
    // The drag works in pixels, starting from the line's current position on screen.
    fromPoint_ = AxisPoint(line->StartPos());
    toPoint_ = AxisPoint(line->EndPos());
    handle_ = chSeries;
    lastPoint_ = TPoint(x, y);
    // Only a line that was already selected can be grabbed by a handle; the first press on a line
    // selects it and grabs it whole.
    if (wasSelected) {
        const TPoint p = ChartPoint(x, y);
        if (line->Clicked(p.X, p.Y, chStart, clickTolerance_))
            handle_ = chStart;
        else if (line->Clicked(p.X, p.Y, chEnd, clickTolerance_))
            handle_ = chEnd;
        return;
    }
    const bool hadSelection = selected_ != nullptr;
    selected_ = line;
    // A previous selection needs a repaint to erase its handles; otherwise the new handles are
    // drawn directly on top.
    if (hadSelection)
        Repaint();
    else
        line->DrawHandles();
    RunHandler(this, OnSelect, this);
}

void TDrawLineTool::Move(int x, int y) {
    // The old rubber band is erased with the same NotXor drawing before the moved one is drawn.
    RedrawLine(selected_);
    if (drawing_ || handle_ == chEnd) {
        toPoint_ = TPoint(x, y);
    } else if (handle_ == chStart) {
        fromPoint_ = TPoint(x, y);
    } else {
        // A whole-line drag shifts both ends by the movement since the last move; for example,
        // from (100,50) to (104,47) both ends move by (4,-3).
        const int dx = x - lastPoint_.X, dy = y - lastPoint_.Y;
        fromPoint_ = TPoint(fromPoint_.X + dx, fromPoint_.Y + dy);
        toPoint_ = TPoint(toPoint_.X + dx, toPoint_.Y + dy);
        lastPoint_ = TPoint(x, y);
    }
    RedrawLine(selected_);
    ParentChart()->MouseHandled = true;
    dragged_ = true;
    RunHandler(this, OnDragLine, this);
}

// A line takes its new values only when the drag moved it: a click leaves its values alone.
void TDrawLineTool::Release() {
    if (handle_ != chNone && selected_) {
        const TDrawLineHandle handle = handle_;
        handle_ = chNone;
        // The dragged pixel ends are turned back into axis values; a start-handle drag changes
        // only the start, and an end-handle drag only the end.
        if (dragged_ && (handle == chStart || handle == chSeries)) {
            const TFloatPoint start = ScreenPoint(fromPoint_);
            selected_->SetX0(start.X);
            selected_->SetY0(start.Y);
        }
        if (dragged_ && (handle == chEnd || handle == chSeries)) {
            const TFloatPoint end = ScreenPoint(toPoint_);
            selected_->SetX1(end.X);
            selected_->SetY1(end.Y);
        }
        Repaint();
        if (!dragged_) return;
        dragged_ = false;
        RunHandler(this, OnDraggedLine, this);
        return;
    }
    handle_ = chNone;
    if (!drawing_) return;
    drawing_ = false;
    // A press and release at the same pixel creates no line.
    if (fromPoint_ == toPoint_) return;
    // The new line is created inside the tool's collection, so it is drawn and hit-tested with the
    // others.
    auto* line = CheckedCast<TDrawLine>(PlotDrawLineClass->Create(lines_));
    const TFloatPoint start = ScreenPoint(fromPoint_), end = ScreenPoint(toPoint_);
    line->SetX0(start.X);
    line->SetY0(start.Y);
    line->SetX1(end.X);
    line->SetY1(end.Y);
    Repaint();
    RunHandler(this, OnNewLine, this);
}

void TDrawLineTool::ShowHoverCursor(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    const TPoint p = ChartPoint(x, y);
    TCursor cursor = crDefault;
    // A cross shows over the selected line's handles, and a pointing hand over any line that can
    // be grabbed.
    if (selected_ && (selected_->Clicked(p.X, p.Y, chStart, clickTolerance_) ||
                      selected_->Clicked(p.X, p.Y, chEnd, clickTolerance_)))
        cursor = crCross;
    else if (Clicked(x, y))
        cursor = crHandPoint;
    chart->MouseHandled = cursor != crDefault;
    if (chart->MouseHandled) chart->SetCursor(cursor);
}

void TDrawLineTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button,
                                    TShiftState shift, int x, int y) {
    if (!ParentChart()) return;
    // Whether a drawing or drag is in progress is read before the event is handled.
    const bool busy = drawing_ || handle_ != chNone;
    switch (event) {
        case cmeDown:
            // Presses and releases of other buttons are ignored.
            if (button == button_) Press(x, y);
            return;
        case cmeMove:
            // A release lost to another window ends the drawing or the drag.
            if (busy && !MouseButtonHeld(button_, shift)) {
                Release();
            } else if (busy) {
                Move(x, y);
            } else if (enableSelect_) {
                ShowHoverCursor(x, y);
            }
            return;
        case cmeUp:
            if (button == button_) Release();
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

const bool drawLinePropertiesRegistered = [] {
    using L = TDrawLine;
    const TMetaClass* line = L::StaticClass();
    RegisterProperty(line, FloatProperty<L>("X0", &L::X0, &L::SetX0));
    RegisterProperty(line, FloatProperty<L>("Y0", &L::Y0, &L::SetY0));
    RegisterProperty(line, FloatProperty<L>("X1", &L::X1, &L::SetX1));
    RegisterProperty(line, FloatProperty<L>("Y1", &L::Y1, &L::SetY1));
    RegisterProperty(line, EnumProperty<L>("Style", &L::Style, &L::SetStyle,
                                           {"dlLine", "dlHorizParallel", "dlVertParallel"},
                                           dlLine));
    // A line's pen is stored only when the line has its own pen; reading it through Pen() would
    // create one.
    RegisterProperty(line, LazySubObjectProperty<L>(
                               "Pen", [](L* l) -> TPersistent* { return l->Pen(); },
                               [](L* l) { return l->PenIfAny() != nullptr; }));

    using T = TDrawLineTool;
    const TMetaClass* tool = T::StaticClass();
    RegisterProperty(tool, EnumProperty<T>("Button", &T::Button, &T::SetButton,
                                           {"mbLeft", "mbRight", "mbMiddle"}, mbLeft));
    RegisterProperty(tool, OrdinalProperty<T>("ClickTolerance", pkInteger, &T::ClickTolerance,
                                              &T::SetClickTolerance, 0));
    RegisterProperty(tool, OrdinalProperty<T>("EnableDraw", pkBool, &T::EnableDraw,
                                              &T::SetEnableDraw, 1));
    RegisterProperty(tool, OrdinalProperty<T>("EnableSelect", pkBool, &T::EnableSelect,
                                              &T::SetEnableSelect, 1));
    RegisterProperty(tool, SubObjectProperty<T>("Lines", &T::Lines));
    RegisterProperty(tool, SubObjectProperty<T>("Pen", &T::Pen));
    RegisterProperty(tool, ComponentProperty<T, TChartSeries>("Series", &T::Series, &T::SetSeries));
    return true;
}();

}  // namespace
