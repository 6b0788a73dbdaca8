// What the drawing pipeline and the legend ask of a series: the loop over its visible points,
// mark layout and texts, legend texts, colours and symbols.
#include <cmath>

#include "PlotAxisPanel.h"
#include "PlotHandlers.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "Plotconst.h"
#include "cl_datetime.h"
#include "cl_number.h"

using namespace Plotconst;

// ---------------------------------------------------------------------------------------------
// Points

// The empty visible range is -1 to -1: no point is drawn for it. A handler run while a point
// is drawn (its style's) may free the series: the drawing ends there.
void TChartSeries::DrawAllValues() {
    // An empty visible range draws nothing.
    if (FirstValueIndex < 0) return;
    const TLifeline::TWatch self = Watch();
    // The direction follows the axis, so points are always drawn from the low pixel end of the
    // axis towards the high end.
    if (DrawValuesForward()) {
        for (int i = FirstValueIndex; !self.Ended() && i <= LastValueIndex; ++i) DrawValue(i);
    } else {
        for (int i = LastValueIndex; !self.Ended() && i >= FirstValueIndex; --i) DrawValue(i);
    }
}

// A series with X mandatory follows its vertical axis. Otherwise the horizontal axis decides,
// flipped again by InvertedRotation. For example, an inverted horizontal axis under
// InvertedRotation draws forward.
bool TChartSeries::DrawValuesForward() {
    if (!YIsMandatory) return !ActiveVertAxis->Inverted();
    const bool forward = !ActiveHorizAxis->Inverted();
    return ParentChart()->InvertedRotation ? !forward : forward;
}

// The argument is ignored: only the chart's rotation decides.
bool TChartSeries::DrawSeriesForward(int) { return !ParentChart()->InvertedRotation; }

void TChartSeries::DoBeforeDrawValues() {
    // The hook runs only when one is assigned. DoAfterDrawValues works the same way.
    if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues() {
    if (AfterDrawValues) AfterDrawValues(this);
}

// ---------------------------------------------------------------------------------------------
// Marks

void TChartSeries::SelectMarkFont(TPlotCustomShape* item) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->AssignFont(item->Font());
    TView3DOptions* view = chart->View3DOptions();
    // The font is scaled only for a zoomed 3D view on a canvas that cannot zoom text itself. For
    // example, size 8 at zoom 150 becomes 12, and at zoom 5 the rounded 0 is raised to 1.
    if (chart->View3D() && !canvas->GetSupports3DText() && view->ZoomText() &&
        view->Zoom() != 100)
        canvas->Font()->SetSize(Max(1, PlotRound(canvas->Font()->Size() * view->Zoom() * 0.01)));
}

// The mark text handler may free the series: the marks end there, touching nothing of it.
void TChartSeries::DrawMarks() {
    if (FirstValueIndex < 0) return;
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    TSeriesMarkPosition position;
    const TLifeline::TWatch self = Watch();
    for (int i = FirstValueIndex; i <= LastValueIndex; ++i) {
        // DrawEvery counts point indexes, not drawn marks. With 2, only the marks at even indexes
        // from 0 can appear. Null points never get a mark.
        if (i % marks_->DrawEvery() != 0 || IsNull(i)) continue;
        const AnsiString text = GetMarkText(i);
        if (self.Ended()) return;
        // An empty text, including one emptied by the OnGetMarkText handler, means the point has
        // no mark.
        if (text.IsEmpty()) continue;
        TPlotCustomShape* item = marks_->MarkItem(i);
        if (!item->Visible()) continue;
        SelectMarkFont(item);
        int width, height;
        // HTML measuring is used only when a measuring function is installed. Otherwise the text
        // is measured as plain lines.
        if (marks_->TextFormat() == ttfHtml && TPlotCanvas::HtmlTextExtent) {
            const TSize size = TPlotCanvas::HtmlTextExtent(canvas, text);
            width = size.cx;
            height = size.cy;
            // Measuring leaves the font as the text's tags left it (an unclosed <BIG>, say);
            // the mark is drawn from the item's font again, as it was measured.
            SelectMarkFont(item);
        } else {
            int lines = 0;
            width = chart->MultiLineTextWidth(text, lines);
            // The box height is the line count times the font height.
            height = lines * canvas->FontHeight();
        }
        // One "W" is added as horizontal padding inside the box.
        width += canvas->TextWidth("W");
        TSeriesMarksSymbol* symbol = marks_->SymbolIfAny();
        // This makes room for the square symbol drawn at the left of the text.
        if (symbol && symbol->ShouldDraw()) width += canvas->FontHeight() - 4;
        TChartPen* frame = item->Pen();
        canvas->AssignVisiblePen(frame);
        // Worked example: 50 by 13 pixels of text, a "W" of 9 and a visible frame of width 1 give
        // a 61 by 15 box. Without a frame, the text plus padding only grows by 1 each way.
        if (frame->Visible()) {
            width += 2 * frame->Width();
            height += 2 * frame->Width();
        } else {
            ++width;
            ++height;
        }
        position.BoxWidth = width;
        position.BoxHeight = height;
        position.MarkPoint = {CalcXPos(i), CalcYPos(i)};
        position.DataPoint = position.MarkPoint;
        // The box is centred over the point with its bottom row on the point's row. For a point at
        // (200,100) and a 61 by 15 box, the origin is (170,86).
        position.BoxOrigin = {position.MarkPoint.X - width / 2, position.MarkPoint.Y - height + 1};
        if (symbol) {
            const int left = position.BoxOrigin.X + 2, top = position.BoxOrigin.Y + 2;
            const int fontHeight = canvas->FontHeight();
            // The symbol is a square one font height wide, set 2 pixels inside the box's top-left
            // corner.
            symbol->ShapeBounds = {left, top, left + fontHeight, top + fontHeight};
        }
        DrawMark(i, text, &position);
    }
}

void TChartSeries::DrawMark(int valueIndex, const AnsiString& text, TSeriesMarkPosition* position) {
    // The mark is drawn in the point's own colour, with the position just laid out.
    marks_->InternalDraw(valueIndex, GetValueColor(valueIndex), text, *position);
}

AnsiString TChartSeries::MarkPercent(int index, bool addTotal) {
    const double total = MandatoryList->GetTotalABS();
    // This is the absolute value's share of the sum of absolute mandatory values. For values 10,
    // -30 and 60 the total is 100 and the second point shows 30. A zero total shows 100.
    const double percent = total == 0 ? 100 : std::fabs(GetMarkValue(index)) * 100 / total;
    const AnsiString text = FormatFloat(percentFormat_, percent);
    if (!addTotal) return text;
    // The two templates differ by MultiLine, and both get the percent and the formatted total.
    return Format(marks_->MultiLine() ? PlotMsg_DefaultPercentOf2 : PlotMsg_DefaultPercentOf, text,
                  FormatFloat(valueFormat_, total));
}

AnsiString TChartSeries::GetMarkText(int index) {
    // Multi-line marks join their parts with the line separator, and single-line marks with a
    // space.
    const AnsiString separator = marks_->MultiLine() ? AnsiString(PlotLineSeparator) : " ";
    const AnsiString valueText = FormatFloat(valueFormat_, GetMarkValue(index));
    const AnsiString label = GetXLabel(index);
    // A point without a label shows its value in the label's place.
    const AnsiString labelOrValue = label.IsEmpty() ? valueText : label;
    auto xText = [&]() {
        const double x = NotMandatoryList->GetValue(index);
        // Without a horizontal axis, the X value is formatted with the series value format.
        return ActiveHorizAxis ? ActiveHorizAxis->LabelValue(x) : FormatFloat(valueFormat_, x);
    };
    AnsiString text;
    switch (marks_->Style()) {
        case smsValue:
            text = valueText;
            break;
        case smsPercent:
            text = MarkPercent(index, false);
            break;
        case smsLabel:
            text = labelOrValue;
            break;
        case smsLabelPercent:
            text = labelOrValue + separator + MarkPercent(index, false);
            break;
        case smsLabelValue:
            text = labelOrValue + separator + valueText;
            break;
        case smsLegend:
            // Without a chart the legend style yields an empty text, and DrawMarks then skips the
            // mark. Single-line marks turn the column separators into spaces.
            if (ParentChart()) text = ParentChart()->FormattedValueLegend(this, index);
            if (!marks_->MultiLine()) text = ReplaceChar(text, PlotColumnSeparator, ' ');
            break;
        case smsPercentTotal:
            text = MarkPercent(index, true);
            break;
        case smsLabelPercentTotal:
            text = labelOrValue + separator + MarkPercent(index, true);
            break;
        case smsXValue:
            text = xText();
            break;
        case smsXY:
            text = xText() + separator + valueText;
            break;
    }
    // The handler may free the series: it runs from a copy, and nothing of the series follows.
    RunHandler(this, OnGetMarkText, this, index, text);
    return text;
}

int TChartSeries::MaxMarkWidth() {
    int widest = 0;
    // Covers every point, not only the visible range, and ignores DrawEvery. Hidden mark items are
    // skipped.
    for (int i = 0; i < Count(); ++i)
        if (marks_->MarkItem(i)->Visible()) widest = Max(widest, marks_->TextWidth(i));
    return widest;
}

// ---------------------------------------------------------------------------------------------
// Legend

AnsiString TChartSeries::LegendString(int legendIndex, TLegendTextStyle style) {
    // Legend entries are counted apart from points, so the entry is first turned into a value
    // index.
    const int index = LegendToValueIndex(legendIndex);
    const AnsiString label = GetXLabel(index);
    if (style == ltsPlain) return label;
    const double value = GetMarkValue(index);
    const AnsiString column(PlotColumnSeparator);
    auto valueText = [&]() {
        // A date-time mandatory column shows the value as a date or time, in the default format
        // chosen for that value.
        if (!MandatoryList->DateTime()) return FormatFloat(valueFormat_, value);
        AnsiString text;
        DateTimeToString(text, DateTimeDefaultFormat(value), value);
        return text;
    };
    auto percentText = [&]() {
        const double total = MandatoryList->GetTotalABS();
        // Unlike the marks, this uses the signed value over the absolute total, so -30 of a total
        // of 100 shows -30. A zero total shows 100.
        return FormatFloat(percentFormat_, total == 0 ? 100 : value * 100 / total);
    };
    auto xText = [&]() {
        // Reads XValues directly, whatever the series orientation.
        const double x = XValues->GetValue(index);
        return ActiveHorizAxis ? ActiveHorizAxis->LabelValue(x) : FormatFloat(valueFormat_, x);
    };
    // The column separator is added only next to a non-empty label, so an unlabelled point shows
    // its number alone.
    const AnsiString labelBefore = label.IsEmpty() ? AnsiString() : label + column;
    const AnsiString labelAfter = label.IsEmpty() ? AnsiString() : column + label;
    switch (style) {
        case ltsLeftValue:
            return valueText() + labelAfter;
        case ltsRightValue:
            return labelBefore + valueText();
        case ltsLeftPercent:
            return percentText() + labelAfter;
        case ltsRightPercent:
            return labelBefore + percentText();
        case ltsXValue:
            return xText();
        case ltsValue:
            return valueText();
        case ltsPercent:
            return percentText();
        case ltsXAndValue:
            return xText() + column + valueText();
        case ltsXAndPercent:
            return xText() + column + percentText();
        default:
            // ltsPlain, already handled above, and any style not listed show the plain label.
            return label;
    }
}

void TChartSeries::DrawLegend(int valueIndex, const TRect& rect) {
    // -1 stands for the series' own legend entry. A series that colours each point draws none for
    // it.
    if (valueIndex == -1 && colorEachPoint_) return;
    TCustomAxisPanel* chart = ParentChart();
    // Repainting stays off while the symbol is drawn, and the destructor restores it on every way
    // out, including the clNone return.
    struct KeepRepaint {
        TCustomAxisPanel* chart;
        bool saved;
        ~KeepRepaint() { chart->RepaintEnabled = saved; }
    } keep{chart, chart->RepaintEnabled};
    chart->RepaintEnabled = false;
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    const TColor color = valueIndex == -1 ? GetSeriesColor() : LegendItemColor(valueIndex);
    canvas->Brush()->SetColor(color);
    // The brush colour is set even when clNone then stops the drawing.
    if (color == clNone) return;
    TColor backColor = chart->LegendBackColor;
    TBrushStyle brushStyle = Brush()->Style();
    canvas->AssignVisiblePen(Pen());
    // The hook may change the back colour and the brush style for this entry. The default does
    // nothing.
    PrepareLegendCanvas(valueIndex, backColor, brushStyle);
    if (chart->LegendSymbolPen) canvas->AssignVisiblePen(chart->LegendSymbolPen);
    // A default back colour resolves to the legend's colour, then to the chart's.
    if (backColor == clDefault) {
        backColor = chart->LegendBackColor;
        if (backColor == clDefault) backColor = chart->Color();
    }
    const TBrushStyle oldStyle = Brush()->Style();
    TPicture* image = Brush()->ImageIfAny();
    const bool noImage = !image || !image->Graphic() || image->Graphic()->Empty();
    // The series brush takes the hook's style only while the shape is drawn, and only when it has
    // no image to show.
    const bool restyle = oldStyle != brushStyle && noImage;
    if (restyle) Brush()->SetStyle(brushStyle);
    chart->SetBrushCanvas(canvas->Brush()->Color(), Brush(), backColor);
    DrawLegendShape(valueIndex, rect);
    if (restyle) Brush()->SetStyle(oldStyle);
}

void TChartSeries::DrawLegendShape(int, const TRect& rect) {
    TCustomAxisPanel* chart = ParentChart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->DoRectangle(rect);
    // A fill that matches the legend background would hide the symbol. A second, clear rectangle
    // outlines it, in white on black.
    if (canvas->Brush()->Color() != chart->LegendBackColor) return;
    const TColor penColor = canvas->Pen()->Color();
    if (canvas->Brush()->Color() == clBlack) canvas->Pen()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsClear);
    canvas->DoRectangle(rect);
    // Only the pen colour is restored: the canvas brush stays clear.
    canvas->Pen()->SetColor(penColor);
}

void TChartSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle&) {}
