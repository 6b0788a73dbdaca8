// Axis layout in the chart rectangle and drawing: line, ticks, grids, labels, title, hit test.
#include <algorithm>
#include <cmath>

#include "PlotAxes.h"
#include "PlotAxisPanel.h"

namespace {

// Flat grid lines and ticks of a thin pen go straight into a DIB's pixels while this lives.
using DirectLines = TCanvasScope<TPlotCanvas3D, &TPlotCanvas3D::EndDirectLines,
                                 &TPlotCanvas3D::BeginDirectLines>;

// The label alignment by direction and side.
int LabelAlignment(bool horizontal, bool otherSide) {
    // Bottom axes center their text on the tick and top axes also add the bottom flag, so the text
    // sits above its point (6 and 14); left axes end their text at the point (right alignment) and
    // right axes start it there.
    if (horizontal) return otherSide ? kTextAlignCenter + kTextAlignBottom : kTextAlignCenter;
    return otherSide ? kTextAlignLeft : kTextAlignRight;
}

// Lines of a label: separators, plus one when text follows the last one.
int CountLines(const AnsiString& text) {
    // Counting uses AnsiString's 1-based indexing. For example, "a\rb" has one separator and ends
    // in text, so it gives 2 lines; "a\r" gives 1 and an empty text gives 0.
    int lines = 0;
    for (int i = 1; i <= text.Length(); ++i)
        if (text[i] == PlotLineSeparator) ++lines;
    if (!text.IsEmpty() && text[text.Length()] != PlotLineSeparator) ++lines;
    return lines;
}

// Cuts the first line (and its separator) off the text.
AnsiString TakeLine(AnsiString& text) {
    // Pos is 1-based and answers 0 when there is no separator; in that case the whole text is the
    // line and the text is left empty. For example, "ab\rcd" gives separator 3 and line "ab", and
    // Delete(1, 3) leaves "cd".
    const int separator = text.Pos(AnsiString(PlotLineSeparator));
    if (separator == 0) {
        AnsiString line = text;
        text = AnsiString();
        return line;
    }
    AnsiString line = text.SubString(1, separator - 1);
    text.Delete(1, separator);
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

// +1 when outward is down or right (bottom and right axes), -1 when up or left.
int TChartAxis::OutwardSign() const { return horizontal_ != otherSide_ ? 1 : -1; }

// Returns the edge of the rectangle the axis stands on: Bottom for the bottom axis, Top for the
// top, Left for the left and Right for the right.
int TChartAxis::GetRectangleEdge(const TRect& rect) {
    if (horizontal_) return otherSide_ ? rect.Top : rect.Bottom;
    return otherSide_ ? rect.Right : rect.Left;
}

// Moves a position inward from its edge by positionPercent_, taken as pixels or as a percent of
// the rectangle's extent across the axis. For example, 10 percent of a height of 300 on a bottom
// edge at 400 gives 370. The side flag flips the sign so that top and right axes also move inward.
int TChartAxis::ApplyPosition(int position, const TRect& rect) {
    if (positionPercent_ == 0) return position;
    int offset =
        positionUnits_ == muPixels
            ? PlotRound(positionPercent_)
            : PlotRound(positionPercent_ * 0.01 * (horizontal_ ? rect.Height() : rect.Width()));
    if (otherSide_) offset = -offset;
    return horizontal_ ? position - offset : position + offset;
}

// The band across the axis taken by the line (its width plus one pixel) and the major ticks. Minor
// ticks share that band, so they only enlarge it when they are longer: a 1-pixel line, 4-pixel
// ticks and 2-pixel minor ticks give 6.
int TChartAxis::SizeTickAxis() {
    int size = 0;
    if (axisPen_->Visible()) size += axisPen_->Width() + 1;
    if (ticks_->Visible()) size += tickLength_;
    if (minorTicks_->Visible()) size = Max(size, minorTickLength_);
    return size;
}

int TChartAxis::SizeLabels() {
    const int size = InternalCalcSize(LabelsFont(), labelsAngle_, labelsSize_, AnsiString());
    // Alternate labels stand in two rows, so the band is doubled.
    return labelsAlternate_ ? size * 2 : size;
}

int TChartAxis::InternalCalcSize(TPlotFont* font, int angle, int fixedSize,
                                 const AnsiString& text) {
    // A fixed size wins; otherwise the font is selected on the canvas, which stays selected after
    // the call.
    if (fixedSize != 0) return fixedSize;
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    canvas->AssignFont(font);
    // Text running along the axis needs only one font height across it. Other text needs its
    // width, or, when no text is given, the width of the widest label.
    const bool alongAxis =
        horizontal_ ? (angle == 0 || angle == 180) : (angle == 90 || angle == 270);
    if (alongAxis) return canvas->FontHeight();
    return text.IsEmpty() ? MaxLabelsWidth() : canvas->TextWidth(text);
}

// Without shrink, the positions stack outward from the rectangle's edge: the axis line, then the
// labels beyond the tick band, then the title beyond the labels. With shrink, the rectangle's edge
// on the axis side moves inward by the title, the labels and the wall plus tick room in turn, and
// each position is taken at the edge reached by then.
void TChartAxis::CalcRect(TRect& rect, bool shrink) {
    IsDateTimeScale = IsDateTime();
    const int sign = OutwardSign();
    if (!shrink) {
        AxisLinePos = ApplyPosition(GetRectangleEdge(rect), rect);
        LabelsPos = AxisLinePos + sign * SizeTickAxis();
        TitlePos = LabelsPos + sign * SizeLabels();
        return;
    }
    // Moves the rectangle's edge on the axis side inward.
    auto shrinkBy = [&](int amount) {
        // The -sign factor turns outward into inward. For a left axis (sign -1), rect.Left grows
        // by the amount.
        if (horizontal_)
            (otherSide_ ? rect.Top : rect.Bottom) += amount * -sign;
        else
            (otherSide_ ? rect.Right : rect.Left) += amount * -sign;
    };
    // A depth axis' title takes no room; it is placed at the side edge.
    if (IsDepthAxis) {
        TitlePos = otherSide_ ? rect.Right : rect.Left;
    } else if (title_->Visible() && !title_->Caption().IsEmpty()) {
        shrinkBy(InternalCalcSize(title_->Font(), title_->Angle(), titleSize_, title_->Caption()));
        TitlePos = GetRectangleEdge(rect);
    }
    if (Labels()) {
        shrinkBy(SizeLabels());
        LabelsPos = GetRectangleEdge(rect);
    }
    // The wall of this axis and the tick band are reserved last, next to the plot area.
    const int room = parentChart_->CalcWallSize(this) + SizeTickAxis();
    if (room > 0) shrinkBy(room);
    // The position offset is applied to the positions taken while shrinking, measured against the
    // final rectangle; AxisLinePos is not set in this mode.
    TitlePos = ApplyPosition(TitlePos, rect);
    LabelsPos = ApplyPosition(LabelsPos, rect);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TChartAxis::Draw(bool placeAxisLine) {
    IsDateTimeScale = IsDateTime();
    // The caller's flag places the line (not the date-time one): a custom drawing at a given
    // line position passes false.
    if (placeAxisLine)
        AxisLinePos =
            ApplyPosition(GetRectangleEdge(parentChart_->ChartRect), parentChart_->ChartRect);
    // In PlaceLabel only labels met while the toggle is false move to the outer row. A horizontal
    // axis therefore keeps its first label on the inner row, while a vertical axis moves its first
    // label out.
    alternateToggle_ = horizontal_;
    if (title_->Visible() && !title_->Caption().IsEmpty()) {
        // Horizontal titles are centered along the axis at CenterPixel; vertical titles swap the
        // coordinates, and a depth axis' title goes at DepthAxisPos.
        const bool alive = IsDepthAxis  ? DrawTitle(TitlePos, DepthAxisPos())
                           : horizontal_ ? DrawTitle(CenterPixel, TitlePos)
                                         : DrawTitle(TitlePos, CenterPixel);
        if (!alive) return false;
    }
    // Label drawing refills the tick list that ticks and grids then read, so labels must be drawn
    // before DrawTicksAndGrids.
    TickPixels.clear();
    // Alternate labels of a vertical axis, and labels aligned to a side, each ask for the
    // widest label: it is measured once for the drawing.
    const TLifeline::TFlagGuard keepWidth(lifeline_, keepLabelsWidth_);
    // Set to -1 so that the first request in this drawing measures the width again.
    keptLabelsWidth_ = -1;
    // Custom label items, when present, replace all value and series labels.
    const bool alive = HasCustomLabels() ? DrawCustomItems() : DrawAxisLabels();
    // Ticks and grids are drawn only when label drawing left the axis alive.
    return alive && DrawTicksAndGrids();
}

bool TChartAxis::DrawTitle(int x, int y) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    canvas->AssignFont(title_->Font());
    canvas->SetBackMode(cbmTransparent);
    // A depth axis' title is drawn in 3D at half the depth, and the alignment goes back to left
    // afterwards.
    if (IsDepthAxis) {
        canvas->SetTextAlign(DepthAxisAlign());
        canvas->TextOut3D(x, y, parentChart_->DepthWidth / 2, title_->Caption());
        canvas->SetTextAlign(kTextAlignLeft);
        return true;
    }
    // Holds labelsExponent_ false while the title is drawn, so that a caption containing an E is
    // not split into mantissa and exponent.
    const TLifeline::TFlagGuard plainTitle(lifeline_, labelsExponent_, false);
    return DrawAxisLabel(x, y, title_->Angle(), title_->Caption());
}

bool TChartAxis::PlaceLabel(int pixel, const AnsiString& text, TPlotCustomShape* shape) {
    // With ticks on labels only, each placed label records its pixel as a tick.
    if (tickOnLabelsOnly_) TickPixels.push_back(pixel);
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    canvas->AssignFont(shape ? shape->Font() : LabelsFont());
    // A clear brush: the text goes on what lies below (the ticks of an axis drawn before leave
    // the background mode opaque).
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    if (IsDepthAxis) {
        canvas->SetTextAlign(DepthAxisAlign());
        TView3DOptions* view = parentChart_->View3DOptions();
        // In these views the label's depth is pushed half a font height further in.
        if (view->Rotation() == 360 || view->Orthogonal()) pixel += canvas->FontHeight() / 2;
        // Labels on the near side step back by half a "W" plus 2 pixels to clear the axis line.
        const int x = otherSide_ ? LabelsPos : LabelsPos - canvas->TextWidth("W") / 2 - 2;
        canvas->TextOut3D(x, DepthAxisPos(), pixel, text);
        canvas->SetTextAlign(kTextAlignLeft);
        return true;
    }
    int cross = LabelsPos;
    // With alternate labels, every other label moves outward by one row: the font height on a
    // horizontal axis, or the widest label on a vertical one.
    if (labelsAlternate_) {
        if (!alternateToggle_) {
            const int row = horizontal_ ? canvas->FontHeight()
                                        : MeasureKeepingFont(&TChartAxis::MaxLabelsWidth);
            cross += OutwardSign() * row;
        }
        alternateToggle_ = !alternateToggle_;
    }
    // The pixel runs along the axis and the labels position runs across it, so x and y swap with
    // the direction.
    return horizontal_ ? DrawAxisLabel(pixel, cross, labelsAngle_, text, shape)
                       : DrawAxisLabel(cross, pixel, labelsAngle_, text, shape);
}

// Measuring selects the font of each custom label, or the labels' font; without the label's
// own font back, the label would be drawn in whichever of them came last.
int TChartAxis::MeasureKeepingFont(int (TChartAxis::*measure)()) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    // LastFont is the label's font selected before the measure; it is reselected afterwards when
    // there is one.
    TPlotFont* font = canvas->LastFont;
    const int size = (this->*measure)();
    if (font) canvas->AssignFont(font);
    return size;
}

bool TChartAxis::DrawAxisLabel(int x, int y, int angle, const AnsiString& label,
                               TPlotCustomShape* shape) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    // Half a font height, used to center one-line text on its tick.
    const int halfHeight = canvas->FontHeight() / 2;
    int align = kTextAlignLeft;
    switch (angle) {
        case 0:
        case 360:
            if (horizontal_) {
                align = LabelAlignment(true, otherSide_);
            } else {
                // With the opposite alignment, vertical labels line up at the outer edge of the
                // label band. A right axis right-aligns its labels at the band's far edge, and a
                // left axis left-aligns them there.
                if (labelsAlign_ == alDefault) {
                    align = LabelAlignment(false, otherSide_);
                } else if (otherSide_) {
                    align = kTextAlignRight;
                    x += MeasureKeepingFont(&TChartAxis::SizeLabels);
                } else {
                    align = kTextAlignLeft;
                    x -= MeasureKeepingFont(&TChartAxis::SizeLabels);
                }
                // Centers a one-line label on its tick for a vertical axis.
                y -= halfHeight;
            }
            break;
        case 45:
            // At 45 degrees, a top axis steps back by the width of "Wj" in both directions. A
            // bottom axis shifts left and down by the text width times the sine term, so the
            // slanted text ends near its tick.
            if (horizontal_ && otherSide_) {
                const int w = canvas->TextWidth("Wj");
                x -= w;
                y -= w;
            } else if (horizontal_) {
                const int s = PlotRound(canvas->TextWidth(label) * std::sin(45 * PlotPiStep));
                x -= s;
                y += s;
            }
            break;
        case 90:
            // Upright text on a horizontal axis is aligned as on a vertical axis, and half a font
            // height recenters it on the tick.
            if (horizontal_) {
                align = LabelAlignment(false, otherSide_);
                x -= halfHeight;
            } else {
                align = LabelAlignment(true, !otherSide_);
            }
            break;
        case 180:
            // Upside-down text takes the alignment of the opposite side.
            align = LabelAlignment(horizontal_, !otherSide_);
            if (!horizontal_) y += halfHeight;
            break;
        case 270:
            if (horizontal_) {
                align = LabelAlignment(false, !otherSide_);
                x += halfHeight;
            } else {
                align = LabelAlignment(true, otherSide_);
            }
            break;
        // Any other angle keeps left alignment with no nudge.
        default:
            break;
    }
    int z = DepthOffset;
    AnsiString text = label;
    const int lines = CountLines(text);
    const int fontHeight = canvas->FontHeight();
    // Lines stack in the opposite direction for 180 and 270 degrees, so the step is negative.
    const int h = angle == 180 || angle == 270 ? -fontHeight : fontHeight;
    const int total = h * lines;
    // Each line is drawn one step h past the previous one. For 2 lines and a 12-pixel font,
    // centred is 18: y moves up 18 and the lines land at y-6 and y+6 of the original point.
    const int centred = PlotRound(h * 0.5 * (lines + 1));
    // On a bottom axis y goes back one step, so the first line lands on the anchor. On a top axis
    // it goes back all lines, so the text grows upward toward the axis.
    if (horizontal_) {
        if (angle == 0)
            y -= otherSide_ ? total : h;
        else if (angle == 180)
            y -= otherSide_ ? h : total;
        else if (angle == 90 || angle == 270)
            x -= centred;
    } else {
        if (angle == 0 || angle == 180)
            y -= centred;
        else if (angle == 90)
            x -= otherSide_ ? h : total;
        else if (angle == 270)
            x -= otherSide_ ? total : h;
    }
    // Labels without their own shape use the axis' common label format.
    if (!shape) shape = LabelItems->LabelFormat;
    if (!shape->Transparent()) {
        int count = 0;
        // The frame is as wide as the widest line and, before alignment, spans the lines from one
        // step below y.
        const int width = parentChart_->MultiLineTextWidth(text, count);
        TRect r(x, y + h, x + width, y + h + fontHeight * lines);
        // A bottom-aligned label's frame goes up by its lines; the bottom flag is left out of
        // the frame's horizontal placement only: the text keeps it, so that it stands inside
        // its frame.
        if (align & kTextAlignBottom) r = {r.Left, r.Top - fontHeight * lines, r.Right, r.Top};
        // The mask with 6 keeps the horizontal part: 14 gives 6 (centered), 2 gives right and 0
        // gives left.
        const int horizontalAlign = align & kTextAlignCenter;
        if (horizontalAlign == kTextAlignCenter)
            r = {x - width / 2, r.Top, x - width / 2 + width, r.Bottom};
        else if (horizontalAlign == kTextAlignRight)
            r = {x - width, r.Top, x, r.Bottom};
        // The frame is widened by half a "W" on each side; in 3D it is projected at the label's
        // depth.
        const int widen = canvas->TextWidth("W") / 2;
        r = {r.Left - widen, r.Top, r.Right + widen, r.Bottom};
        if (z != 0) r = canvas->CalcRect3D(r, z);
        shape->DrawRectRotated(r, labelsAngle_, z);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetStyle(bsClear);
    }
    // The handler may move the label, change its text or suppress it.
    canvas->SetTextAlign(align);
    if (OnDrawLabel) {
        // Run from a copy: freeing the axis frees its handler too.
        const TAxisDrawLabelEvent handler = OnDrawLabel;
        bool drawLabel = true;
        // Survives answers false when the handler freed the axis; the method then returns at once.
        if (!lifeline_.Survives([&] { handler(this, x, y, z, text, drawLabel); })) return false;
        // A suppressed label still leaves the canvas left-aligned.
        if (!drawLabel) {
            canvas->SetTextAlign(kTextAlignLeft);
            return true;
        }
    }
    // The lines are counted again from the text the event may have changed.
    DrawLabelLines(x, y, z, angle, align, text);
    // The canvas is left left-aligned, as every other exit here leaves it.
    canvas->SetTextAlign(kTextAlignLeft);
    return true;
}

// Each line advances one step h before it is drawn. At 0 degrees a line may be split into mantissa
// and exponent. At 180 the step moves y and at 90 or 270 it moves x before rotated drawing; other
// angles draw each line at the same point.
void TChartAxis::DrawLabelLines(int x, int y, int z, int angle, int align, AnsiString text) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    const int fontHeight = canvas->FontHeight();
    const int h = angle == 180 || angle == 270 ? -fontHeight : fontHeight;
    for (int i = CountLines(text); i > 0; --i) {
        const AnsiString line = TakeLine(text);
        if (angle == 0) {
            y += h;
            if (labelsExponent_)
                DrawExponentLabel(x, y, z, align, line);
            else
                canvas->TextOut3D(x, y, z, line);
            continue;
        }
        if (angle == 180)
            y += h;
        else if (angle == 90 || angle == 270)
            x += h;
        canvas->RotateLabel3D(x, y, z, line, angle);
    }
}

void TChartAxis::DrawExponentLabel(int x, int y, int z, int align, const AnsiString& text) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    // Splits at the first E or e. For example, "1.5E3" gives mantissa "1.5" and exponent "3"; text
    // without an E is drawn whole.
    const int e = text.UpperCase().Pos("E");
    if (e == 0) {
        canvas->TextOut3D(x, y, z, text);
        return;
    }
    const AnsiString mantissa = text.SubString(1, e - 1);
    const AnsiString exponent = text.SubString(e + 1, text.Length());
    const int fontHeight = canvas->FontHeight();
    const int size = canvas->Font()->Size();
    // The exponent is raised by about half a font height: a 13-pixel font gives y-4.
    const int raised = y - (fontHeight - 1) / 2 + 2;
    // With right or centered alignment the exponent is drawn first at 3/4 size (size 8 gives 6),
    // and the mantissa is placed to its left. With left alignment the mantissa comes first and the
    // exponent follows it.
    if (align != kTextAlignLeft) {
        canvas->Font()->SetSize(size - size / 4);
        canvas->TextOut3D(x, raised, z, exponent);
        const int exponentWidth = canvas->TextWidth(exponent);
        canvas->Font()->SetSize(size);
        canvas->TextOut3D(x - exponentWidth - 1, y, z, mantissa);
    } else {
        canvas->TextOut3D(x, y, z, mantissa);
        const int mantissaWidth = canvas->TextWidth(mantissa);
        canvas->Font()->SetSize(size - size / 4);
        canvas->TextOut3D(x + mantissaWidth + 1, raised, z, exponent);
    }
    // The font size is restored so that later labels keep their size.
    canvas->Font()->SetSize(size);
}

int TChartAxis::DepthAxisAlign() { return otherSide_ ? kTextAlignLeft : kTextAlignRight; }

int TChartAxis::DepthAxisPos() {
    const TRect& r = parentChart_->ChartRect;
    // CalcZPos is measured down from the top of the chart rectangle, or up from its bottom on the
    // other side.
    return otherSide_ ? r.Bottom - CalcZPos() : r.Top + CalcZPos();
}

// ---------------------------------------------------------------------------------------------
// Ticks and grids

bool TChartAxis::DrawTicksAndGrids() {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    const int wall = parentChart_->CalcWallSize(this);
    if (axisPen_->Visible()) {
        canvas->AssignVisiblePen(axisPen_);
        DrawAxisLine(wall);
    }
    // Ticks and grids go straight into pixels only for a flat, non-depth axis.
    const bool flat = !IsDepthAxis && !parentChart_->View3D();
    if (ticks_->Visible()) {
        canvas->AssignVisiblePen(ticks_);
        DirectLines direct(canvas, flat);
        for (int pixel : TickPixels) DrawTick(pixel, 1, tickLength_, wall);
    }
    // Grids come between the outer and the inner ticks and may run a hook that frees the axis.
    if (!DrawGrids(static_cast<int>(TickPixels.size()))) return false;
    if (ticksInner_->Visible()) {
        canvas->AssignVisiblePen(ticksInner_);
        DirectLines direct(canvas, flat);
        for (int pixel : TickPixels) DrawTick(pixel, -1, -tickInnerLength_, wall);
    }
    if (minorTicks_->Visible()) {
        canvas->AssignVisiblePen(minorTicks_);
        DirectLines direct(canvas, flat);
        DrawMinorMarks(true);
    }
    if (minorGrid_->Visible()) {
        canvas->AssignVisiblePen(minorGrid_);
        DirectLines direct(canvas, flat);
        DrawMinorMarks(false);
    }
    // The background is left opaque; PlaceLabel sets it transparent again.
    canvas->SetBackMode(cbmOpaque);
    return true;
}

void TChartAxis::DrawAxisLine(int wall) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    const TRect& r = parentChart_->ChartRect;
    // A depth axis runs along Z at the top edge, or at the bottom edge pushed down by the bottom
    // wall. A bottom axis is lengthened by the left and right walls and moved out by its own wall,
    // and vertical axes move out by their wall and run down over the bottom wall.
    if (IsDepthAxis) {
        const int y = otherSide_ ? r.Bottom + parentChart_->CalcWallSize(parentChart_->BottomAxis) -
                                       DepthOffset
                                 : r.Top - DepthOffset;
        canvas->ZLine3D(AxisLinePos, y, StartPixel, EndPixel);
    } else if (horizontal_ && otherSide_) {
        canvas->HorizLine3D(StartPixel, EndPixel, AxisLinePos, DepthOffset);
    } else if (horizontal_) {
        canvas->HorizLine3D(StartPixel - parentChart_->CalcWallSize(parentChart_->LeftAxis),
                            EndPixel + parentChart_->CalcWallSize(parentChart_->RightAxis),
                            AxisLinePos + wall, DepthOffset);
    } else {
        const int x = otherSide_ ? AxisLinePos + wall : AxisLinePos - wall;
        canvas->VertLine3D(x, StartPixel,
                           EndPixel + parentChart_->CalcWallSize(parentChart_->BottomAxis),
                           DepthOffset);
    }
}

void TChartAxis::DrawTick(int pixel, int offset, int length, int wall) {
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    const bool in3D = parentChart_->View3D();
    if (IsDepthAxis) {
        // The offset starts a tick one pixel off the line: 1 for outer ticks, or -1 with a
        // negative length for inner ones. For a bottom axis at 400 with no wall, outer 4-pixel
        // ticks run 401 to 405 and inner 3-pixel ticks run 399 to 396.
        const int x0 = otherSide_ ? AxisLinePos + offset : AxisLinePos - offset;
        const int x1 = otherSide_ ? x0 + length : x0 - length;
        canvas->HorizLine3D(x0, x1, DepthAxisPos(), pixel);
        return;
    }
    if (horizontal_) {
        // Outer ticks on bottom and left axes also skip the axis' wall; top axis ticks do not.
        const int y0 = otherSide_ ? AxisLinePos - offset : AxisLinePos + offset + wall;
        const int y1 = otherSide_ ? y0 - length : y0 + length;
        if (in3D)
            canvas->VertLine3D(pixel, y0, y1, DepthOffset);
        else
            canvas->DoVertLine(pixel, y0, y1);
        return;
    }
    const int x0 = otherSide_ ? AxisLinePos + offset + wall : AxisLinePos - offset - wall;
    const int x1 = otherSide_ ? x0 + length : x0 - length;
    if (in3D)
        canvas->HorizLine3D(x0, x1, pixel, DepthOffset);
    else
        canvas->DoHorizLine(x0, x1, pixel);
}

bool TChartAxis::DrawGrids(int tickCount) {
    // The hook runs first, from a copy, even when the grid is hidden.
    if (GridsHook) {
        const TAxisDrawGrids hook = GridsHook;
        if (!lifeline_.Survives([&] { hook(this); })) return false;
    }
    if (!grid_->Visible()) return true;
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    canvas->SetBackMode(cbmTransparent);
    // The default color turns into gray for the grid.
    canvas->AssignVisiblePenColor(grid_, grid_->Color() == clDefault ? clGray : grid_->Color());
    // The hook may have drawn the axis again and left fewer ticks: the walk ends with the ticks
    // the list holds now.
    const int n = Min(tickCount, static_cast<int>(TickPixels.size()));
    DirectLines direct(canvas, !IsDepthAxis && !parentChart_->View3D());
    // Centered grid lines fall midway between neighbouring ticks, one fewer than the ticks: ticks
    // at 100, 150 and 200 give lines at 125 and 175.
    if (grid_->Centered()) {
        for (int i = 1; i < n; ++i)
            DrawGridLine(PlotRound((TickPixels[i] + TickPixels[i - 1]) * 0.5));
    } else {
        for (int i = 0; i < n; ++i) DrawGridLine(TickPixels[i]);
    }
    return true;
}

void TChartAxis::DrawGridLine(int pixel) {
    // Lines at or beyond the axis ends are skipped, so no grid line covers the frame.
    if (!(pixel > StartPixel && pixel < EndPixel)) return;
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    const TRect& r = parentChart_->ChartRect;
    // A depth grid line runs up the left wall and across the floor at its depth.
    if (IsDepthAxis) {
        canvas->VertLine3D(r.Left, r.Top, r.Bottom, pixel);
        canvas->HorizLine3D(r.Left, r.Right, r.Bottom, pixel);
        return;
    }
    if (parentChart_->View3D()) {
        const int depth = parentChart_->DepthWidth;
        auto backPart = [&](int z) {
            if (horizontal_)
                canvas->VertLine3D(pixel, r.Top, r.Bottom, z);
            else
                canvas->HorizLine3D(r.Left, r.Right, pixel, z);
        };
        // With the axes not behind, only a front line at depth 0 is drawn. Otherwise the back wall
        // line and the side part are drawn, each unless skipped.
        if (!parentChart_->AxisBehind()) {
            backPart(0);
            return;
        }
        if (!SkipBackGrid) backPart(depth);
        if (!SkipSideGrid) {
            // The side part runs from the grid's Z position, a percent of the depth, to the back:
            // depth 100 at 50 percent gives 50 to 100. At 100 percent it would have no length and
            // is skipped.
            const int z = PlotRound(depth * grid_->ZPosition() * 0.01);
            if (z != depth) {
                if (horizontal_)
                    canvas->ZLine3D(pixel, AxisLinePos, z, depth);
                else
                    canvas->ZLine3D(AxisLinePos, pixel, z, depth);
            }
        }
        return;
    }
    // 2D grid lines start one pixel inside the top or left edge.
    if (horizontal_)
        canvas->DoVertLine(pixel, r.Top + 1, r.Bottom);
    else
        canvas->DoHorizLine(r.Left + 1, r.Right, pixel);
}

void TChartAxis::DrawMinorMarks(bool ticks) {
    const int wall = parentChart_->CalcWallSize(this);
    // Only marks strictly inside the axis ends are drawn.
    auto use = [&](int q) {
        if (!(q > StartPixel && q < EndPixel)) return;
        if (ticks)
            DrawTick(q, 1, minorTickLength_, wall);
        else
            DrawGridLine(q);
    };
    const int n = static_cast<int>(TickPixels.size());
    // Each gap between ticks is cut into minorTickCount_+1 equal parts. For ticks at 100 and 150
    // and 4 minors, d is 10, giving 140, 130, 120 and 110.
    const int parts = minorTickCount_ + 1;
    if (!logarithmic_) {
        if (n < 2) return;
        double d = (TickPixels[1] - TickPixels[0]) / static_cast<double>(parts);
        // Minors beyond the first and the last ticks are extrapolated with the first gap, so the
        // ends of the axis get marks too.
        for (int i = 1; i <= minorTickCount_; ++i) {
            use(TickPixels[0] - PlotRound(i * d));
            use(TickPixels[n - 1] + PlotRound(i * d));
        }
        for (int i = 1; i < n; ++i) {
            d = (TickPixels[i] - TickPixels[i - 1]) / static_cast<double>(parts);
            for (int j = 1; j <= minorTickCount_; ++j) use(TickPixels[i] - PlotRound(d * j));
        }
        return;
    }
    if (n == 0) return;
    // Tick values come back from their pixels a few bits off: a value within a billionth of one
    // already processed counts as processed (the last value times the base is most often the
    // value of the tick before it).
    std::vector<double> done;
    auto minorsOf = [&](double v) {
        for (double seen : done)
            if (std::fabs(seen - v) <= 1e-9 * std::fabs(v)) return;
        done.push_back(v);
        for (int j = 1; j <= minorTickCount_; ++j) {
            // Logarithmic minors are evenly spaced in value from v to v times the base. With base
            // 10, v=1 and 3 minors, they fall at 3.25, 5.5 and 7.75.
            const double q = v + j * (v * logarithmicBase_ - v) / parts;
            if (q > ScaleMaximum || q < ScaleMinimum) continue;
            use(CalcPosValue(q));
        }
    };
    // The decades scanned start at each tick's value plus one below and one above the last tick's
    // value, read back from pixels.
    const double last = CalcPosPoint(TickPixels[n - 1]);
    minorsOf(last / logarithmicBase_);
    for (int pixel : TickPixels) minorsOf(CalcPosPoint(pixel));
    minorsOf(last * logarithmicBase_);
}

// ---------------------------------------------------------------------------------------------
// Labels that do not come from values

bool TChartAxis::DrawSeriesLabels(TAxisLabelStyle style) {
    // Collects the active series on this axis and the widest index range over them. first is the
    // smallest index that is not -1, and -1 skips the loop.
    LabelSeries.clear();
    int first = -1, last = -1;
    for (int i = 0; i < parentChart_->SeriesCount(); ++i) {
        TChartSeries* series = parentChart_->GetSeries(i);
        if (!series->Active() || !series->AssociatedToAxis(this)) continue;
        LabelSeries.push_back(series);
        series->CalcFirstLastVisibleIndex();
        if (series->FirstValueIndex != -1 && (first == -1 || series->FirstValueIndex < first))
            first = series->FirstValueIndex;
        last = Max(last, series->LastValueIndex);
    }
    // The label handler may free a series, or draw the axis again and so refill the list: the
    // series are asked from a copy of it, each only while it exists.
    std::vector<std::pair<TChartSeries*, TLifeline::TWatch>> asked;
    for (TChartSeries* series : LabelSeries) asked.emplace_back(series, series->Watch());
    TPlotCanvas3D* canvas = parentChart_->InternalCanvas;
    bool anyDrawn = false;
    int previousPixel = 0, previousHalf = 0;
    for (int index = first; first != -1 && index <= last; ++index) {
        AnsiString text;
        double value = 0;
        // For each index the first series in panel order that gives non-empty text supplies both
        // text and value.
        for (const auto& [series, watch] : asked) {
            if (watch.Ended()) continue;
            if (index < series->FirstValueIndex || index > series->LastValueIndex) continue;
            // Reading a mark or X label may run code that frees the axis, so the axis is watched
            // over the call.
            const TLifeline::TWatch self(lifeline_);
            text = style == talMark ? series->GetMarkText(index) : series->GetXLabel(index);
            // The method fails when the axis ended or AskLabelText answered false. Text from a
            // series freed during the ask is dropped.
            if (self.Ended() || (!watch.Ended() && !AskLabelText(series, index, text)))
                return false;
            if (watch.Ended()) text = AnsiString();
            if (text.IsEmpty()) continue;
            value =
                horizontal_ ? series->XValues->GetValue(index) : series->YValues->GetValue(index);
            break;
        }
        // Indices without text, or whose value lies outside the scale, give neither label nor
        // tick.
        if (text.IsEmpty() || value < ScaleMinimum || value > ScaleMaximum) continue;
        const int pixel = CalcPosValue(value);
        if (!tickOnLabelsOnly_) TickPixels.push_back(pixel);
        // With labels hidden only the tick is kept.
        if (!Labels()) continue;
        canvas->AssignFont(LabelsFont());
        const bool upright = labelsAngle_ == 90 || labelsAngle_ == 270;
        int lines = 0;
        const int width = parentChart_->MultiLineTextWidth(text, lines);
        // The label's size along the axis is its width when the text runs along the axis;
        // otherwise it is the font height times its lines.
        const int size = horizontal_ != upright ? width : canvas->FontHeight() * lines;
        int half = size / 2;
        // Separation enlarges the label's size by 2 percent per unit: size 50 with separation 10
        // gives half 30. A label that would overlap the last drawn one, in either direction, is
        // skipped.
        if (labelsSeparation_ != 0 && anyDrawn) {
            half = (size + static_cast<int>(std::trunc(size * 0.02 * labelsSeparation_))) / 2;
            const bool fits = pixel < previousPixel ? previousPixel - previousHalf >= pixel + half
                                                    : pixel - half >= previousPixel + previousHalf;
            if (!fits) continue;
        }
        if (!PlaceLabel(pixel, text, nullptr)) return false;
        previousPixel = pixel;
        previousHalf = half;
        anyDrawn = true;
    }
    LabelSeries.clear();
    return true;
}

bool TChartAxis::DrawDepthTextLabels() {
    if (parentChart_->CountActiveSeries() == 0) return true;
    // One label per whole slot from trunc(ScaleMinimum) to trunc(ScaleMaximum).
    const int last = static_cast<int>(std::trunc(ScaleMaximum));
    for (int a = static_cast<int>(std::trunc(ScaleMinimum)); a <= last; ++a) {
        // Slots are centered and read in reverse: with a scale of 0 to 2, slots 0, 1 and 2 fall at
        // 1.5, 0.5 and -0.5.
        const int pixel = CalcYPosValue(ScaleMaximum - a - 0.5);
        if (!tickOnLabelsOnly_) TickPixels.push_back(pixel);
        // Read among the active series: only those take depth positions, so the inactive ones
        // would shift every title to the position of the series after it.
        AnsiString text = parentChart_->SeriesTitleLegend(a, true);
        if (!AskLabelText(nullptr, a, text)) return false;
        if (Labels() && !PlaceLabel(pixel, text, nullptr)) return false;
    }
    return true;
}

bool TChartAxis::DrawCustomItems() {
    for (int i = 0; i < LabelItems->Count(); ++i) {
        TAxisItem* item = LabelItems->Get(i);
        const double value = item->Value();
        // Items are tested against the axis' minimum and maximum, not the scale.
        if (value < minimum_ || value > maximum_) continue;
        const int pixel = CalcPosValue(value);
        // Hidden items still give ticks.
        if (!tickOnLabelsOnly_) TickPixels.push_back(pixel);
        if (!item->Visible()) continue;
        const TLifeline::TWatch self(lifeline_);
        // Items without text show their value through LabelValue, which may run code, so the axis
        // is watched over it.
        const AnsiString text = item->Text().IsEmpty() ? LabelValue(value) : item->Text();
        if (self.Ended() || !PlaceLabel(pixel, text, item)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Hit test and drawing at given positions

TRect TChartAxis::AxisRect() {
    // The band runs along the axis between its ends and across from the labels position to the
    // axis line, plus the click gap on the far side. A left axis with labels at 20, the line at 50
    // and a gap of 3 spans 20 to 53.
    const int a = Min(StartPixel, EndPixel), b = Max(StartPixel, EndPixel);
    int low, high;
    if (LabelsPos < AxisLinePos) {
        low = LabelsPos;
        high = AxisLinePos + PlotAxisClickGap;
    } else {
        low = AxisLinePos - PlotAxisClickGap;
        high = LabelsPos;
    }
    return horizontal_ ? TRect(a, low, b, high) : TRect(low, a, high, b);
}

bool TChartAxis::Clicked(int x, int y) {
    if (!parentChart_->IsAxisVisible(this)) return false;
    TRect r = AxisRect();
    // In 3D the band is projected to the front, or to the back depth for the other side.
    if (parentChart_->View3D())
        r = parentChart_->InternalCanvas->CalcRect3D(r, otherSide_ ? parentChart_->DepthWidth : 0);
    return PointInRect(r, x, y);
}

void TChartAxis::CustomDraw(int labelsPos, int titlePos, int axisPos, bool gridVisible) {
    // Positions are computed first, so that the axis' own start and end pixels are handed on.
    InternalCalcPositions();
    CustomDrawStartEnd(labelsPos, titlePos, axisPos, gridVisible, StartPixel, EndPixel);
}

void TChartAxis::CustomDrawStartEnd(int labelsPos, int titlePos, int axisPos, bool gridVisible,
                                    int startPixel, int endPixel) {
    LabelsPos = labelsPos;
    TitlePos = titlePos;
    AxisLinePos = axisPos;
    StartPixel = startPixel;
    EndPixel = endPixel;
    // Size and center are derived again from the given start and end.
    RecalcSizeCenter();
    // Nothing comes back to an axis that a handler freed while it drew.
    struct KeepGrid {
        TLifeline::TWatch axis;
        TAxisGridPen* grid;
        bool visible;
        TNotifyEvent onChange;
        // On leaving, the grid gets back its visibility and change handler unless the axis ended.
        ~KeepGrid() {
            if (axis.Ended()) return;
            grid->SetVisible(visible);
            grid->OnChange = onChange;
        }
    } keep{TLifeline::TWatch(lifeline_), grid_, grid_->Visible(), grid_->OnChange};
    // The change handler is cleared so that switching the grid for this drawing does not report a
    // change.
    grid_->OnChange = nullptr;
    grid_->SetVisible(gridVisible);
    // false keeps the axis line at the given position.
    Draw(false);
}

void TChartAxis::CustomDrawMinMax(int labelsPos, int titlePos, int axisPos, bool gridVisible,
                                  double minimum, double maximum, double increment) {
    // The axis' current start and end pixels are passed on.
    CustomDrawMinMaxStartEnd(labelsPos, titlePos, axisPos, gridVisible, minimum, maximum, increment,
                             StartPixel, EndPixel);
}

void TChartAxis::CustomDrawMinMaxStartEnd(int labelsPos, int titlePos, int axisPos,
                                          bool gridVisible, double minimum, double maximum,
                                          double increment, int startPixel, int endPixel) {
    // Restoring recomputes the scale's derived values from the scale it had before, the margins
    // the series widened it by included: remade from the restored minimum and maximum, it would
    // lose those margins for the hit tests and drawing that follow.
    struct KeepRange {
        TLifeline::TWatch watch;
        TChartAxis* axis;
        double minimum, maximum, increment, scaleMinimum, scaleMaximum;
        bool automatic, automaticMinimum, automaticMaximum;
        // The destructor restores the range, the automatic flags and the scale on every exit,
        // exceptions included, unless the axis ended.
        ~KeepRange() {
            if (watch.Ended()) return;
            axis->minimum_ = minimum;
            axis->maximum_ = maximum;
            axis->increment_ = increment;
            axis->automatic_ = automatic;
            axis->automaticMinimum_ = automaticMinimum;
            axis->automaticMaximum_ = automaticMaximum;
            axis->ScaleMinimum = scaleMinimum;
            axis->ScaleMaximum = scaleMaximum;
            axis->InternalCalcRange();
        }
    } keep{TLifeline::TWatch(lifeline_), this, minimum_, maximum_, increment_, ScaleMinimum,
           ScaleMaximum, automatic_, automaticMinimum_, automaticMaximum_};
    // A manual range with the scale set to the same ends makes labels, ticks and conversions use
    // the given minimum, maximum and increment.
    automatic_ = automaticMinimum_ = automaticMaximum_ = false;
    minimum_ = ScaleMinimum = minimum;
    maximum_ = ScaleMaximum = maximum;
    increment_ = increment;
    CustomDrawStartEnd(labelsPos, titlePos, axisPos, gridVisible, startPixel, endPixel);
}
