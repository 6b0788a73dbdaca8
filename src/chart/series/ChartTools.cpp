// The annotation and rectangle tools.
#include "ChartTools.h"

#include <vector>

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "AxisArrowTool.h"
#include "AxisScrollTool.h"
#include "ChartImageTool.h"
#include "ChartRegistry.h"
#include "ClipSeriesTool.h"
#include "ColorBandTool.h"
#include "ColorLineTool.h"
#include "CursorTool.h"
#include "DragMarksTool.h"
#include "DrawLineTool.h"
#include "GridBandTool.h"
#include "MarksTipTool.h"
#include "NearestTool.h"
#include "PlotBlend.h"
#include "PlotHandlers.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotproco.h"
#include "RotateTool.h"
#include "SeriesAnimationTool.h"


// ---------------------------------------------------------------------------------------------
// TAnnotationCallout

TAnnotationCallout::TAnnotationCallout() : TCallout(nullptr) {
    // The callout has no parent until SetParentChart. The callout and its arrow start hidden, and
    // the arrow's default matches.
    Arrow()->SetVisible(false);
    Arrow()->DefaultVisible = false;
    SetVisible(false);
}

void TAnnotationCallout::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TAnnotationCallout*>(source)) {
        xPosition_ = other->xPosition_;
        yPosition_ = other->yPosition_;
        zPosition_ = other->zPosition_;
    }
    TCallout::Assign(source);
}

TPoint TAnnotationCallout::CloserPoint(const TRect& r, const TPoint& p) {
    // Each coordinate clamps to the nearer edge when p lies outside the rectangle on that axis,
    // and takes the middle otherwise: for r = (10, 10, 110, 60) and p = (200, 30) the result is
    // (110, 35).
    const int x = p.X < r.Left ? r.Left : p.X > r.Right ? r.Right : (r.Left + r.Right) / 2;
    const int y = p.Y < r.Top ? r.Top : p.Y > r.Bottom ? r.Bottom : (r.Top + r.Bottom) / 2;
    return {x, y};
}

// ---------------------------------------------------------------------------------------------
// TAnnotationTool

AnsiString TAnnotationTool::Description() const { return Plotproco::PlotMsg_AnnotationTool; }

TAnnotationTool::TAnnotationTool(TComponent* owner)
    : TPlotCustomTool(owner), callout_(new TAnnotationCallout), shape_(new TPlotShapePosition(nullptr)) {}

TAnnotationTool::~TAnnotationTool() {
    TObject::Free(callout_);
    TObject::Free(shape_);
}

void TAnnotationTool::SetParentChart(TCustomAxisPanel* chart) {
    TPlotCustomTool::SetParentChart(chart);
    // While the tool is being destroyed, the box and callout are not re-parented or repainted.
    if (InState(csDestroying)) return;
    shape_->SetParent(chart);
    callout_->SetParent(chart);
    Repaint();
}

void TAnnotationTool::SetPosition(TAnnotationPosition value) {
    // Always leaves the custom position and repaints, even for an unchanged corner.
    position_ = value;
    shape_->SetCustomPosition(false);
    Repaint();
}

void TAnnotationTool::SetPositionUnits(TPlotUnits value) {
    if (StoreChanged(positionUnits_, value)) Repaint();
}

void TAnnotationTool::SetTextAlignment(TAlignment value) {
    if (StoreChanged(textAlignment_, value)) Repaint();
}

void TAnnotationTool::SetWidth(int value) {
    // An unchanged size returns early and keeps AutoSize; any real change turns it off, so the box
    // keeps the size it was given.
    if (value == Width()) return;
    autoSize_ = false;
    shape_->SetWidth(value);
    Repaint();
}

void TAnnotationTool::SetHeight(int value) {
    if (value == Height()) return;
    autoSize_ = false;
    shape_->SetHeight(value);
    Repaint();
}

void TAnnotationTool::SetLeft(int value) {
    // Width is read before the left edge moves and written back after, so the box shifts instead
    // of stretching; SetTop does the same with the height.
    const int width = Width();
    shape_->SetLeft(value);
    shape_->SetWidth(width);
}

void TAnnotationTool::SetTop(int value) {
    const int height = Height();
    shape_->SetTop(value);
    shape_->SetHeight(height);
}

void TAnnotationTool::GetBounds(int& lines, int& x, int& y, TRect& rect) {
    TCustomAxisPanel* chart = ParentChart();
    AnsiString text = GetText();
    // Empty text is measured as one space, so the box still has one line's height.
    if (text.IsEmpty()) text = " ";
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const bool custom = shape_->CustomPosition();
    int textWidth = 0, textHeight = 0;
    // The box's font is set before measuring; MultiLineTextWidth also returns the line count in
    // lines.
    canvas->AssignFont(shape_->Font());
    textWidth = chart->MultiLineTextWidth(text, lines);
    // Text size is needed only for a corner position or an auto-sized box; a custom box of fixed
    // size takes its size from the shape.
    if (!custom || autoSize_) {
        textHeight = lines * canvas->FontHeight();
    } else {
        textWidth = 0;
    }
    const int width = chart->Width(), height = chart->Height();
    // In pixels, the shape's Left and Top are the box's corner, and x, y are the text origin 4 and
    // 2 pixels in, which the rect below subtracts again. In percent they are shares of the chart:
    // Left 25 on a 640-wide chart puts x at 160 and the box at 156.
    if (custom && positionUnits_ == muPixels) {
        x = shape_->GetLeft() + 4;
        y = shape_->GetTop() + 2;
    } else if (custom) {
        x = PercentOfPixels(shape_->GetLeft(), width);
        y = PercentOfPixels(shape_->GetTop(), height);
    } else {
        // Corner positions keep the box inside the chart. On a 640-wide chart with text 100 wide,
        // a right corner gives x = 532 and an auto-sized box from 528 to 634; a left corner gives
        // x = 10 and a box from 6.
        const bool right = position_ == ppRightTop || position_ == ppRightBottom;
        const bool bottom = position_ == ppLeftBottom || position_ == ppRightBottom;
        x = right ? width - textWidth - 8 : 10;
        y = bottom ? height - textHeight - 8 : 10;
    }
    // An auto-sized box is the text plus 6 by 4 pixels; otherwise it takes the shape's stored
    // width and height.
    const int boxWidth = autoSize_ ? textWidth + 6 : shape_->GetWidth();
    const int boxHeight = autoSize_ ? textHeight + 4 : shape_->GetHeight();
    rect.Left = x - 4;
    rect.Top = y - 2;
    rect.Right = rect.Left + boxWidth;
    rect.Bottom = rect.Top + boxHeight;
}

bool TAnnotationTool::Clicked(int x, int y) {
    if (!ParentChart()) return false;
    int lines, tx, ty;
    TRect r;
    // Bounds are recomputed for each test from the current text and font, so the hit area matches
    // what DrawText would draw now.
    GetBounds(lines, tx, ty, r);
    return PointInRect(r, x, y);
}

void TAnnotationTool::ChartEvent(TChartToolEvent event) {
    TPlotCustomTool::ChartEvent(event);
    // The annotation draws after the chart, over it, and only while active and attached.
    if (event == cteAfterDraw && Active() && ParentChart()) DrawText();
}

void TAnnotationTool::DrawText() {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    // The shape's own bounds are saved: the computed box goes into them only for drawing, and they
    // are put back afterwards.
    const TRect remembered = shape_->ShapeBounds;
    int lines, x, y;
    TRect r;
    GetBounds(lines, x, y, r);
    shape_->ShapeBounds = r;
    if (shape_->Visible()) shape_->Draw();
    canvas->AssignFont(shape_->Font());
    canvas->SetBackMode(cbmTransparent);
    int textX = x;
    // Centred text starts at the box middle plus 2, and right-aligned text 2 pixels in from the
    // right edge; left-aligned text uses the origin x from GetBounds.
    if (textAlignment_ == taCenter) {
        textX = (r.Left + r.Right) / 2 + 2;
        canvas->SetTextAlign(TA_CENTER);
    } else if (textAlignment_ == taRightJustify) {
        textX = r.Right - 2;
        canvas->SetTextAlign(TA_RIGHT);
    } else {
        canvas->SetTextAlign(TA_LEFT);
    }
    const AnsiString text = GetText();
    const int fontHeight = canvas->FontHeight();
    const AnsiString separator(PlotLineSeparator);
    // Fields of PlotExtractField count from 1; lines comes from the measurement in GetBounds.
    for (int i = 1; i <= lines; ++i)
        canvas->TextOut(textX, y + (i - 1) * fontHeight, PlotExtractField(text, i, separator));
    // Alignment is put back to left for later drawing on the shared canvas.
    canvas->SetTextAlign(TA_LEFT);
    // The callout runs from its target point to the box point nearest it; a non-zero Distance
    // first moves the target through PointAtDistance.
    if (callout_->Visible() || callout_->Arrow()->Visible()) {
        TPoint p{callout_->XPosition(), callout_->YPosition()};
        const TPoint q = TAnnotationCallout::CloserPoint(r, p);
        if (callout_->Distance() != 0) p = PointAtDistance(q, p, callout_->Distance());
        callout_->Draw(clNone, p, q, callout_->ZPosition());
    }
    // With AutoSize, the drawn size is kept in the shape on top of the restored position, so Width
    // and Height report it.
    if (autoSize_) {
        shape_->ShapeBounds = remembered;
        shape_->SetWidth(r.Width());
        shape_->SetHeight(r.Height());
    } else {
        shape_->ShapeBounds = remembered;
    }
}

void TAnnotationTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button,
                                      TShiftState shift, int x, int y) {
    if (!ParentChart()) return;
    // OnClick runs only for a press inside the box; when RunHandler returns false, the method
    // stops before the cursor handling.
    if (event == cmeDown && OnClick && Clicked(x, y) &&
        !RunHandler(this, OnClick, this, button, shift, x, y))
        return;
    // On a move inside the box, a non-default Cursor is shown and the move is marked handled.
    if (event == cmeMove && cursor_ != crDefault && Clicked(x, y)) {
        ParentChart()->SetCursor(cursor_);
        ParentChart()->MouseHandled = true;
    }
}

// ---------------------------------------------------------------------------------------------
// TRectangleTool

AnsiString TRectangleTool::Description() const { return Plotproco::PlotMsg_RectangleTool; }

TRectangleTool::TRectangleTool(TComponent* owner) : TAnnotationTool(owner) {
    // The rectangle starts fixed-size and custom-positioned at 10,10 in pixels, without shadow, 75
    // transparent and with the hand cursor. Its bounds hold the last column and row, so 10 + 50 -
    // 1 makes it 50 pixels across.
    SetAutoSize(false);
    Shape()->SetCustomPosition(true);
    if (Shape()->Shadow()) Shape()->Shadow()->SetSize(0);
    Shape()->SetTransparency(75);
    Shape()->ShapeBounds = {10, 10, 10 + 50 - 1, 10 + 50 - 1};
    SetPositionUnits(muPixels);
    SetCursor(crHandPoint);
}

int TRectangleTool::ClickedEdge(int x, int y) {
    // Returns -1 outside the box, otherwise 0 to 3 for left, top, right or bottom when within 3
    // pixels of that edge. The edges are tested in that order, so a corner counts as its left or
    // top edge: in the default box (10, 10, 59, 59) the point (11, 11) gives 0.
    if (!Clicked(x, y)) return -1;
    const TRect& r = Shape()->ShapeBounds;
    if (std::abs(x - r.Left) < 4) return 0;
    if (std::abs(y - r.Top) < 4) return 1;
    if (std::abs(x - r.Right) < 4) return 2;
    if (std::abs(y - r.Bottom) < 4) return 3;
    return -1;
}

void TRectangleTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button,
                                     TShiftState shift, int x, int y) {
    // The box's OnClick may free the tool: then nothing of it is touched any more.
    const TLifeline::TWatch watch(Lifeline());
    TAnnotationTool::ChartMouseEvent(event, button, shift, x, y);
    // Stops when the handler freed the tool, when the tool is inactive, or when it has no chart.
    if (watch.Ended() || !Active() || !ParentChart()) return;
    const TRect& r = Shape()->ShapeBounds;
    switch (event) {
        case cmeDown: {
            if (button != mbLeft) return;
            edge_ = ClickedEdge(x, y);
            // A press inside the box away from the edges starts a drag and keeps the offset from
            // the top-left corner; a press outside is left unhandled.
            if (edge_ == -1) {
                if (!Clicked(x, y)) return;
                dragging_ = true;
                offsetX_ = x - r.Left;
                offsetY_ = y - r.Top;
            } else {
                // For an edge, the offset is taken from that edge so the edge does not jump:
                // pressing 2 pixels right of a right edge at 59 and moving to 80 puts the edge at
                // 78.
                offsetX_ = edge_ == 2 ? x - r.Right : x - r.Left;
                offsetY_ = edge_ == 3 ? y - r.Bottom : y - r.Top;
            }
            ParentChart()->MouseHandled = true;
            return;
        }
        case cmeMove:
            if (dragging_)
                MoveBox(x, y);
            else if (edge_ != -1)
                ResizeBox(x, y);
            else
                HoverCursor(x, y);
            return;
        case cmeUp:
            dragging_ = false;
            edge_ = -1;
            return;
    }
}

void TRectangleTool::MoveBox(int x, int y) {
    // Through the box's edges, which keep the width and height and fix the box at its own
    // position.
    SetLeft(x - offsetX_);
    SetTop(y - offsetY_);
    Repaint();
    RunHandler(this, OnDragging, this);
}

void TRectangleTool::ResizeBox(int x, int y) {
    // Left and top go through the shape's setters, while right and bottom are written directly.
    // Every edge stays at least 3 pixels from its opposite: dragging the right edge of a box with
    // Left 10 to x 5 leaves Right at 13.
    TRect& r = Shape()->ShapeBounds;
    switch (edge_) {
        case 0:
            Shape()->SetLeft(Min(r.Right - 3, x - offsetX_));
            break;
        case 1:
            Shape()->SetTop(Min(r.Bottom - 3, y - offsetY_));
            break;
        case 2:
            r.Right = Max(r.Left + 3, x - offsetX_);
            break;
        default:
            r.Bottom = Max(r.Top + 3, y - offsetY_);
            break;
    }
    Repaint();
    RunHandler(this, OnResizing, this);
}

void TRectangleTool::HoverCursor(int x, int y) {
    TCustomAxisPanel* chart = ParentChart();
    const int edge = ClickedEdge(x, y);
    TCursor cursor = crDefault;
    // Edges show sizing cursors, and the inside shows the tool's Cursor when one is set; anywhere
    // else the mouse is left unhandled and the cursor unchanged.
    if (edge == 0 || edge == 2)
        cursor = crSizeWE;
    else if (edge == 1 || edge == 3)
        cursor = crSizeNS;
    else if (Clicked(x, y) && Cursor() != crDefault)
        cursor = Cursor();
    chart->MouseHandled = cursor != crDefault;
    if (cursor != crDefault) chart->SetCursor(cursor);
}

TBitmap* TRectangleTool::Bitmap(bool chartOnly) {
    TCustomAxisPanel* chart = ParentChart();
    // The box's bounds hold its last column and row.
    const TRect b = Shape()->ShapeBounds;
    // The default box (10, 10, 59, 59) thus gives a 50 by 50 bitmap.
    const TRect r(b.Left, b.Top, b.Right + 1, b.Bottom + 1);
    TOwnedPtr<TBitmap> result(new TBitmap);
    result->SetSize(r.Width(), r.Height());
    // Without a chart, the bitmap is returned at full size but never filled.
    if (!chart) return result.release();
    const TRect target(0, 0, r.Width(), r.Height());
    // With chartOnly the tool is switched off first, so the chart is drawn without the box, which
    // is drawn only while the tool is active. The region is then cut from a fresh picture of the
    // whole chart.
    if (chartOnly) {
        // The tool is active again also when the drawing fails; switching it repaints, so it
        // is done here rather than from a destructor, and an error on the way reaches the
        // caller (the drawing's when both fail).
        const bool active = Active();
        SetActive(false);
        TryFinally(
            [&] {
                TOwnedPtr<TBitmap> whole(
                    chart->PlotCreateBitmap(chart->Color(), chart->GetRectangle()));
                result->Canvas()->CopyRect(target, whole->Canvas(), r);
            },
            [&] { SetActive(active); });
        return result.release();
    }
    TBitmap* buffer = chart->InternalCanvas->Buffer();
    // Otherwise the canvas buffer is copied, drawing the chart once if there is no buffer yet; if
    // there is still none, the bitmap stays unfilled.
    if (!buffer) {
        chart->Draw();
        buffer = chart->InternalCanvas->Buffer();
    }
    if (buffer) result->Canvas()->CopyRect(target, buffer->Canvas(), r);
    return result.release();
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// The tools of this library in gallery order.
const std::vector<const TMetaClass*>& ChartToolClasses() {
    static const std::vector<const TMetaClass*> tools = {
        TCursorTool::StaticClass(),     TDragMarksTool::StaticClass(),
        TAxisArrowTool::StaticClass(),  TDrawLineTool::StaticClass(),
        TNearestTool::StaticClass(),    TColorBandTool::StaticClass(),
        TColorLineTool::StaticClass(),  TRotateTool::StaticClass(),
        TChartImageTool::StaticClass(), TMarksTipTool::StaticClass(),
        TAnnotationTool::StaticClass(), TSeriesAnimationTool::StaticClass(),
        TGridBandTool::StaticClass(),   TAxisScrollTool::StaticClass(),
        TRectangleTool::StaticClass(),  TClipSeriesTool::StaticClass()};
    return tools;
}

}  // namespace

void RegisterChartTools() {
    const auto& tools = ChartToolClasses();
    // Registration and unregistration pass the same list and count.
    RegisterPlotTools(tools.data(), static_cast<int>(tools.size()) - 1);
}

void UnRegisterChartTools() {
    // Returns at once when PlotToolTypes is null.
    if (!PlotToolTypes) return;
    const auto& tools = ChartToolClasses();
    UnRegisterPlotTools(tools.data(), static_cast<int>(tools.size()) - 1);
}

namespace {
// Registers the tools during static initialization and unregisters them when static objects are
// destroyed.
struct ToolsRegistration {
    ToolsRegistration() { RegisterChartTools(); }
    ~ToolsRegistration() { UnRegisterChartTools(); }
} toolsRegistration;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// The annotation's box, its callout and the annotation itself, for the component streams.
const bool annotationPropertiesRegistered = [] {
    // The annotation's box publishes the same shape properties as a chart title, plus its
    // position.
    const TMetaClass* shape = TPlotShapePosition::StaticClass();
    PublishShape(shape, {"Bevel", "BevelWidth", "Brush", "Color", "Font", "Frame", "Gradient",
                         "Shadow", "ShapeStyle", "Transparency", "Transparent", "Visible"});
    PublishShapePosition(shape);

    using C = TAnnotationCallout;
    const TMetaClass* callout = C::StaticClass();
    RegisterProperty(callout, OrdinalProperty<C>("XPosition", pkInteger, &C::XPosition,
                                                 &C::SetXPosition, 0));
    RegisterProperty(callout, OrdinalProperty<C>("YPosition", pkInteger, &C::YPosition,
                                                 &C::SetYPosition, 0));
    RegisterProperty(callout, OrdinalProperty<C>("ZPosition", pkInteger, &C::ZPosition,
                                                 &C::SetZPosition, 0));
    RegisterProperty(callout, OrdinalProperty<C>("Visible", pkBool, &C::Visible, &C::SetVisible,
                                                 0));

    using A = TAnnotationTool;
    const TMetaClass* tool = A::StaticClass();
    RegisterProperty(tool, OrdinalProperty<A>("AutoSize", pkBool, &A::AutoSize, &A::SetAutoSize,
                                              1));
    RegisterProperty(tool, SubObjectProperty<A>("Callout", &A::Callout));
    RegisterProperty(tool, OrdinalProperty<A>("Cursor", pkInteger, &A::Cursor, &A::SetCursor,
                                              crDefault));
    RegisterProperty(tool, EnumProperty<A>("Position", &A::Position, &A::SetPosition,
                                           {"ppLeftTop", "ppLeftBottom", "ppRightTop",
                                            "ppRightBottom"},
                                           ppLeftTop));
    RegisterProperty(tool, EnumProperty<A>("PositionUnits", &A::PositionUnits,
                                           &A::SetPositionUnits, {"muPercent", "muPixels"},
                                           muPixels));
    // Before the size: reading the box's position moves its left and top edges only.
    RegisterProperty(tool, SubObjectProperty<A>("Shape", &A::Shape));
    RegisterProperty(tool, StringProperty<A>("Text", &A::Text, &A::SetText));
    RegisterProperty(tool, EnumProperty<A>("TextAlignment", &A::TextAlignment,
                                           &A::SetTextAlignment,
                                           {"taLeftJustify", "taRightJustify", "taCenter"},
                                           taLeftJustify));
    // Width and Height are stored only for a fixed-size box: an auto-sized one recomputes them
    // when drawn, and reading them back through SetWidth and SetHeight would turn AutoSize off.
    const auto sized = [](A* annotation) { return !annotation->AutoSize(); };
    RegisterProperty(tool, StoredWhen<A>(OrdinalProperty<A>("Height", pkInteger, &A::Height,
                                                            &A::SetHeight),
                                         sized));
    RegisterProperty(tool, StoredWhen<A>(OrdinalProperty<A>("Width", pkInteger, &A::Width,
                                                            &A::SetWidth),
                                         sized));
    // The box stores its position.
    const auto never = [](A*) { return false; };
    RegisterProperty(tool, StoredWhen<A>(OrdinalProperty<A>("Left", pkInteger, &A::Left,
                                                            &A::SetLeft),
                                         never));
    RegisterProperty(tool, StoredWhen<A>(OrdinalProperty<A>("Top", pkInteger, &A::Top,
                                                            &A::SetTop),
                                         never));
    // The rectangle is made with a fixed size and the hand cursor, unlike the defaults above:
    // it always stores both.
    const TMetaClass* rectangle = TRectangleTool::StaticClass();
    RegisterProperty(rectangle, OrdinalProperty<A>("AutoSize", pkBool, &A::AutoSize,
                                                   &A::SetAutoSize));
    RegisterProperty(rectangle, OrdinalProperty<A>("Cursor", pkInteger, &A::Cursor,
                                                   &A::SetCursor));
    return true;
}();

}  // namespace
