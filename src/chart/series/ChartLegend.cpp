// The chart legend: layout, drawing, hit test and check-box clicks.
#include "ChartLegend.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "Chart.h"
#include "PlotProcs.h"
#include "PlotPublished.h"
#include "Plotconst.h"

namespace {

// Selects the text styles whose first column is drawn right-aligned, so that numbers line up on
// their right edge. DrawItemTexts asks this only when the resolved style is not lsSeries.
// ltsPlain, ltsRightValue and ltsRightPercent keep the first column left-aligned.
bool RightAlignedFirstColumn(TLegendTextStyle style) {
    switch (style) {
        case ltsLeftValue:
        case ltsLeftPercent:
        case ltsXValue:
        case ltsValue:
        case ltsPercent:
        case ltsXAndValue:
        case ltsXAndPercent:
            return true;
        default:
            return false;
    }
}

// The second column is right-aligned only for the right-value, right-percent and X-and styles.
// Every other style draws it left-aligned.
bool RightAlignedSecondColumn(TLegendTextStyle style) {
    return style == ltsRightValue || style == ltsRightPercent || style == ltsXAndValue ||
           style == ltsXAndPercent;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TLegendSymbol

TLegendSymbol::TLegendSymbol(TCustomChartLegend* legend)
    : legend_(legend), pen_(new TChartPen([this](TObject*) { legend_->Repaint(); })) {}

// The legend symbol owns its pen, which was created in the constructor, and frees it here.
TLegendSymbol::~TLegendSymbol() { TObject::Free(pen_); }

// Copies every setting from another TLegendSymbol. Any other source goes to the base Assign. The
// fields are written directly and not through the setters, so copying them by itself asks for no
// repaint.
void TLegendSymbol::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TLegendSymbol*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    continuous_ = other->continuous_;
    defaultPen_ = other->defaultPen_;
    pen_->Assign(other->pen_);
    position_ = other->position_;
    squared_ = other->squared_;
    visible_ = other->visible_;
    width_ = other->width_;
    widthUnits_ = other->widthUnits_;
}

// Shared by the four boolean setters. The legend repaints only when StoreChanged reports that the
// stored value changed, so setting the same value again draws nothing.
void TLegendSymbol::SetBool(bool& field, bool value) {
    if (StoreChanged(field, value)) legend_->Repaint();
}

void TLegendSymbol::SetContinuous(bool value) { SetBool(continuous_, value); }
void TLegendSymbol::SetDefaultPen(bool value) { SetBool(defaultPen_, value); }
void TLegendSymbol::SetSquared(bool value) { SetBool(squared_, value); }
void TLegendSymbol::SetVisible(bool value) { SetBool(visible_, value); }

void TLegendSymbol::SetPosition(TLegendSymbolPosition value) {
    if (StoreChanged(position_, value)) legend_->Repaint();
}

void TLegendSymbol::SetWidth(int value) {
    if (StoreChanged(width_, value)) legend_->Repaint();
}

void TLegendSymbol::SetWidthUnits(TLegendSymbolSize value) {
    if (StoreChanged(widthUnits_, value)) legend_->Repaint();
}

// Returns the symbol width in pixels. A hidden symbol takes no width. A squared symbol follows the
// row height minus 5, so it stays about as tall as it is wide. Otherwise width_ is either a pixel
// count or a percentage of value. DrawLegend passes the text width as value in the horizontal
// layout, and PlaceVertical passes the text width plus 10.
int TLegendSymbol::CalcWidth(int value) {
    if (!visible_) return 0;
    if (squared_) return legend_->CalcItemHeight() - 5;
    if (widthUnits_ == lcsPixels) return width_;
    return PercentOfPixels(width_, value);
}

// ---------------------------------------------------------------------------------------------
// TLegendTitle

TLegendTitle::TLegendTitle(TCustomPlotPanel* parent) : TPlotShape(parent), text_(new TStringList) {
    // Any change to the title lines repaints the title shape.
    text_->OnChange = [this](TObject*) { Repaint(); };
    // The title starts transparent and bold, and the matching ...Default fields are set to the
    // same values.
    SetTransparent(true);
    TransparentDefault = true;
    Font()->SetStyle({fsBold});
    Font()->StyleDefault = {fsBold};
    InitShadow(Shadow());
}

TLegendTitle::~TLegendTitle() { delete text_; }

// Gives the title a silver shadow 2 pixels in size and records both values in the shadow's default
// fields.
void TLegendTitle::InitShadow(TPlotShadow* shadow) {
    shadow->SetColor(clSilver);
    shadow->SetSize(2);
    shadow->ColorDefault = clSilver;
    shadow->SizeDefault = 2;
}

// Copies the lines and alignment only from another title. The base Assign runs for every source
// and copies the shape settings.
void TLegendTitle::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TLegendTitle*>(source)) {
        text_->Assign(other->text_);
        textAlignment_ = other->textAlignment_;
    }
    TPlotShape::Assign(source);
}

AnsiString TLegendTitle::Caption() const { return FirstTitleLine(text_); }

void TLegendTitle::SetCaption(const AnsiString& value) { SetTitleCaption(text_, value); }

void TLegendTitle::SetTextAlignment(TAlignment value) {
    if (StoreChanged(textAlignment_, value)) Repaint();
}

// Stores and returns the title height: the line count times the font height. An opaque title adds
// 2 pixels plus its pen on both edges. For example, 2 lines of 13-pixel font with a visible
// 1-pixel pen give 26 + 2 + 2 = 30. FirstItemTop and DrawLegend read Height, so this must run
// before them.
int TLegendTitle::CalcHeight() {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    canvas->AssignFont(Font());
    Height = text_->Count() * canvas->FontHeight();
    if (!Transparent()) {
        Height += 2;
        if (Pen()->Visible()) Height += 2 * Pen()->Width();
    }
    return Height;
}

// The width that the title needs: its widest line plus one "W" of padding. An opaque title adds
// its pen on both sides and its horizontal shadow size. PlaceVertical widens the legend to at
// least this value.
int TLegendTitle::TotalWidth() {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    canvas->AssignFont(Font());
    int width = WidestTitleLine(canvas, text_) + canvas->TextWidth("W");
    if (!Transparent()) {
        if (Pen()->Visible()) width += 2 * Pen()->Width();
        if (Shadow()) width += Shadow()->HorizSize();
    }
    return width;
}

// Places the title 2 pixels inside the legend rectangle r, with the Height from CalcHeight. The
// shadow then takes space from the side it falls on. A positive horizontal size pulls the right
// edge in. A negative one moves the left edge right, so a size of -3 gives Left + 3. A negative
// vertical size moves the top down.
void TLegendTitle::CalcShapeBounds(const TRect& r) {
    ShapeBounds = {r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + Height};
    if (Transparent() || !Shadow()) return;
    if (Shadow()->HorizSize() > 0)
        ShapeBounds.Right -= Shadow()->HorizSize();
    else
        ShapeBounds.Left -= Shadow()->HorizSize();
    if (Shadow()->VertSize() < 0) ShapeBounds.Top -= Shadow()->VertSize();
}

// Draws the title lines inside ShapeBounds with a transparent background, starting 1 pixel below
// the top edge. It uses the title font, which is assigned here.
void TLegendTitle::DrawText() {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    canvas->AssignFont(Font());
    canvas->SetTextAlign(TA_LEFT);
    canvas->SetBackMode(cbmTransparent);
    const int wideW = canvas->TextWidth("W");
    const int fontHeight = canvas->FontHeight();
    const TRect& r = ShapeBounds;
    // HTML text is drawn in one call at the top. It starts half a "W" in from the left unless the
    // alignment is not left and the HtmlTextExtent hook is set. Without the hook, every alignment
    // falls back to the left position.
    if (TextFormat() == ttfHtml) {
        // Right and centred HTML headings are placed by their measured extent.
        const AnsiString text = text_->Text();
        int x = r.Left + wideW / 2;
        if (textAlignment_ != taLeftJustify && TPlotCanvas::HtmlTextExtent)
            x = TitleLineLeft(textAlignment_, r, TPlotCanvas::HtmlTextExtent(canvas, text).cx,
                              wideW);
        canvas->TextOut(x, r.Top + 1, text, true);
        return;
    }
    // Each plain line is measured and placed on its own by TitleLineLeft, and each one is a font
    // height below the previous line.
    for (int i = 0; i < text_->Count(); ++i) {
        const AnsiString line = text_->Strings(i);
        const int x = TitleLineLeft(textAlignment_, r, canvas->TextWidth(line), wideW);
        canvas->TextOut(x, r.Top + 1 + i * fontHeight, line);
    }
}

// The legend's own gradient starts as a right-to-left blend, with silver as the start colour and
// white as the end colour.
TChartLegendGradient::TChartLegendGradient(const TNotifyEvent& onChange) : TPlotGradient(onChange) {
    SetDirection(gdRightLeft);
    SetEndColor(clWhite);
    SetStartColor(clSilver);
}

// ---------------------------------------------------------------------------------------------
// TCustomChartLegend: settings

TCustomChartLegend::TCustomChartLegend(TCustomPlotPanel* parent)
    : TPlotCustomShapePosition(parent),
      dividingLines_(new TChartHiddenPen([this](TObject*) { Repaint(); })),
      symbol_(new TLegendSymbol(this)),
      title_(new TLegendTitle(parent)) {}

// The legend owns the dividing-line pen, the symbol and the title, and frees all three.
TCustomChartLegend::~TCustomChartLegend() {
    TObject::Free(dividingLines_);
    TObject::Free(symbol_);
    TObject::Free(title_);
}

// The parent is taken to be a TCustomChart. The static_cast checks nothing.
TCustomChart* TCustomChartLegend::Chart() const { return static_cast<TCustomChart*>(Parent()); }

// Copies every legend setting from another legend. The pen, symbol and title are copied through
// their own Assign. The base Assign runs for every source and copies the shape and position
// settings.
void TCustomChartLegend::Assign(TPersistent* source) {
    if (auto* other = dynamic_cast<TCustomChartLegend*>(source)) {
        alignment_ = other->alignment_;
        checkBoxes_ = other->checkBoxes_;
        checkBoxesStyle_ = other->checkBoxesStyle_;
        currentPage_ = other->currentPage_;
        dividingLines_->Assign(other->dividingLines_);
        firstValue_ = other->firstValue_;
        fontSeriesColor_ = other->fontSeriesColor_;
        horizMargin_ = other->horizMargin_;
        inverted_ = other->inverted_;
        legendStyle_ = other->legendStyle_;
        maxNumRows_ = other->maxNumRows_;
        resizeChart_ = other->resizeChart_;
        symbol_->Assign(other->symbol_);
        textStyle_ = other->textStyle_;
        title_->Assign(other->title_);
        topPos_ = other->topPos_;
        vertMargin_ = other->vertMargin_;
        vertSpacing_ = other->vertSpacing_;
    }
    TPlotCustomShapePosition::Assign(source);
}

// Boolean and integer settings are stored through the parent's property setters and not assigned
// here.
void TCustomChartLegend::SetBool(bool& field, bool value) { Parent()->SetBooleanProperty(field, value); }
void TCustomChartLegend::SetInt(int& field, int value) { Parent()->SetIntegerProperty(field, value); }

void TCustomChartLegend::SetAlignment(TLegendAlignment value) {
    if (StoreChanged(alignment_, value)) Repaint();
}

void TCustomChartLegend::SetCheckBoxes(bool value) { SetBool(checkBoxes_, value); }

// Switching to radio style leaves at most one series active. The first active series in legend
// order stays on, and every later active one is turned off. For example, with A inactive, B active
// and C active, B stays on and C is turned off. If turning series off freed the chart together
// with this legend, the method returns at once without touching this object.
void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle value) {
    if (!StoreChanged(checkBoxesStyle_, value)) return;
    if (value == cbsRadio) {
        bool first = true;
        const bool chartRemains = ForEachShownSeries([&first](int, TChartSeries* series) {
            // std::exchange hands back the old value of first and clears it. Only the first active
            // series seen gets true, so only that series is passed over.
            if (series->Active() && !std::exchange(first, false)) series->SetActive(false);
        });
        if (!chartRemains) return;
    }
    Repaint();
}

// Calls visit with each legend series and its legend position, inactive ones included. It returns
// false when the chart ended during a visit; the caller must then not use this legend, which has
// been freed with it.
bool TCustomChartLegend::ForEachShownSeries(
    const std::function<void(int, TChartSeries*)>& visit) {
    // The series' listeners may free series, or the chart with this legend: the series are
    // taken before the first visit, each keeps its legend position, and a series gone is
    // passed over.
    std::vector<std::pair<TChartSeries*, TLifeline::TWatch>> shown;
    // SeriesAt with onlyActive false numbers every legend series until it returns null. These are
    // the same positions that Clicked reports with check boxes, which DoMouseDown compares
    // against.
    for (int i = 0; TChartSeries* series = SeriesAt(i, false); ++i)
        shown.emplace_back(series, series->Watch());
    const TLifeline::TWatch chart = Parent()->Watch();
    for (size_t position = 0; position < shown.size(); ++position) {
        const auto& [series, watch] = shown[position];
        // A freed series is skipped, but its slot keeps the positions of the later series
        // unchanged.
        if (watch.Ended()) continue;
        visit(static_cast<int>(position), series);
        // The chart is checked after each visit, because the series' listeners may have freed it
        // and this legend during that visit.
        if (chart.Ended()) return false;
    }
    return true;
}

// A negative first value throws before anything is stored.
void TCustomChartLegend::SetFirstValue(int value) {
    if (value < 0) throw LegendException(Plotconst::PlotMsg_LegendFirstValue);
    SetInt(firstValue_, value);
}

// The style is resolved again at once, so ResolvedStyle already matches the new setting when the
// repaint happens.
void TCustomChartLegend::SetLegendStyle(TLegendStyle value) {
    if (!StoreChanged(legendStyle_, value)) return;
    CalcLegendStyle();
    Repaint();
}

void TCustomChartLegend::SetTextStyle(TLegendTextStyle value) {
    if (StoreChanged(textStyle_, value)) Repaint();
}

// A null series makes GetLegendSeries fall back to the chart's own choice. The free notification
// is registered only when there is a chart to receive it.
void TCustomChartLegend::SetSeries(TChartSeries* series) {
    series_ = series;
    // The chart tells the legend when the series is freed.
    if (series && Chart()) series->FreeNotification(Chart());
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Queries

void TCustomChartLegend::CalcLegendStyle() {
    // An explicit style wins. Under lsAuto, check boxes force a series list, because each box
    // toggles one series. Otherwise the style depends on the active series: with fewer than 2 (0
    // or 1) the values are listed, and with 2 or more the series are listed.
    if (legendStyle_ != lsAuto)
        ResolvedStyle = legendStyle_;
    else if (checkBoxes_)
        ResolvedStyle = lsSeries;
    else
        ResolvedStyle = Chart()->CountActiveSeries() < 2 ? lsValues : lsSeries;
}

// Without check boxes, a legend with no active series is not drawn, even when it is visible.
bool TCustomChartLegend::ShouldDraw() {
    return Visible() && (HasCheckBoxes() || Chart()->CountActiveSeries() > 0);
}

// The series chosen with SetSeries is used if there is one; otherwise the chart supplies one,
// which may be null.
TChartSeries* TCustomChartLegend::GetLegendSeries() {
    return series_ ? series_ : Chart()->GetASeries();
}

// With onlyActive false, inactive series also get positions. This is how check boxes list the
// series that are switched off.
TChartSeries* TCustomChartLegend::SeriesAt(int position, bool onlyActive) {
    return Chart()->SeriesLegend(position, onlyActive);
}

// Builds the raw text of one legend item for the resolved style. Series titles and the last-values
// style count only active series unless check boxes are shown. lsLastValues formats the last point
// of the series at index, and gives empty text when there is no series there.
AnsiString TCustomChartLegend::FormattedLegend(int index) {
    switch (ResolvedStyle) {
        case lsSeries:
            return Chart()->SeriesTitleLegend(index, !HasCheckBoxes());
        case lsValues:
            return Chart()->FormattedValueLegend(GetLegendSeries(), index);
        case lsLastValues: {
            TChartSeries* series = SeriesAt(index, !HasCheckBoxes());
            return series ? Chart()->FormattedValueLegend(series, series->Count() - 1)
                          : AnsiString();
        }
        default:
            return AnsiString();
    }
}

// Index -1 yields empty text. Line separators become spaces, so a multi-line value stays on one
// legend row.
AnsiString TCustomChartLegend::FormattedValue(TChartSeries* series, int index) {
    if (index == -1) return AnsiString();
    return ReplaceChar(series->LegendString(index, textStyle_), PlotLineSeparator, ' ');
}

// With DefaultPen set, the chart gets a null legend pen. Otherwise it gets the symbol's own pen.
void TCustomChartLegend::PrepareSymbolPen() {
    Chart()->LegendSymbolPen = symbol_->DefaultPen() ? nullptr : symbol_->Pen();
}

// The row height is the font height, raised to at least 17 when check boxes are shown, plus
// vertSpacing_ and, in a vertical legend with visible dividing lines, their width. For example, a
// 13-pixel font with check boxes and spacing 2 gives 17 + 2 = 19. The legend font must already be
// on the canvas.
int TCustomChartLegend::CalcItemHeight() {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    int height = canvas->FontHeight();
    if (HasCheckBoxes()) height = Max(height, 17);
    height += vertSpacing_;
    if (Vertical() && dividingLines_->Visible()) height += dividingLines_->Width();
    return height;
}

// Items start below the title plus a 2-pixel gap. An opaque title with a shadow also adds the size
// of its vertical shadow offset, whichever way it points.
int TCustomChartLegend::FirstItemTop() {
    int top = ShapeBounds.Top;
    if (TitleShown) {
        top += title_->Height + 2;
        if (!title_->Transparent() && title_->Shadow()) top += std::abs(title_->Shadow()->VertSize());
    }
    return top;
}

// A bevel takes the place of the pen as the frame. A hidden pen counts as no frame.
int TCustomChartLegend::FrameWidth() {
    if (Bevel() != bvNone) return BevelWidth();
    return Pen()->Visible() ? Pen()->Width() : 0;
}

// ---------------------------------------------------------------------------------------------
// Drawing

int TCustomChartLegend::LegendItems() {
    if (ResolvedStyle != lsValues) {
        int count = 0;
        for (int i = 0; i < Chart()->SeriesCount(); ++i) {
            TChartSeries* series = Chart()->GetSeries(i);
            if (series->ShowInLegend() && (HasCheckBoxes() || series->Active())) ++count;
        }
        return count;
    }
    TChartSeries* series = GetLegendSeries();
    return series && series->ShowInLegend() ? series->CountLegendItems() : 0;
}

// Splits the text of items firstValue_..LastIndex into two columns, so LastIndex must be set
// first. With AutoColumnWidths it also records the widest piece in each column. Text after a
// second separator is dropped: for A⟨sep⟩B⟨sep⟩C the columns are A and B. Items[i] belongs to
// index firstValue_ + i.
void TCustomChartLegend::BuildItemTexts() {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    const AnsiString separator(PlotColumnSeparator);
    Items.clear();
    // Fixed column widths are kept as they are; only automatic widths start again from zero.
    if (AutoColumnWidths) TextColumnWidths[0] = TextColumnWidths[1] = 0;
    for (int index = firstValue_; index <= LastIndex; ++index) {
        AnsiString text = Chart()->InternalFormattedLegend(this, index);
        TLegendItemText item;
        for (int column = 0; column < 2; ++column) {
            // Pos is 1-based and gives 0 when the separator is missing. The whole remaining text
            // then becomes this column, and the next column is empty.
            const int at = text.Pos(separator);
            item.Columns[column] = at > 0 ? text.SubString(1, at - 1) : text;
            text = at > 0 ? text.SubString(at + 1, text.Length()) : AnsiString();
            if (!AutoColumnWidths) continue;
            const AnsiString& piece = item.Columns[column];
            const int width = TextFormat() == ttfHtml && TPlotCanvas::HtmlTextExtent
                                  ? TPlotCanvas::HtmlTextExtent(canvas, piece).cx
                                  : canvas->TextWidth(piece);
            TextColumnWidths[column] = Max(TextColumnWidths[column], width);
        }
        Items.push_back(item);
    }
}

// Computes the whole legend and draws it. The steps are: resolve the style, apply paging, count
// the items, size rows and columns, place the rectangle, then draw the frame, the title and each
// item, and finally shrink the chart rectangle. The order matters, because later steps read
// ItemCount, RowCount, ColumnCount, LastIndex, the text widths and the symbol width set by earlier
// ones.
void TCustomChartLegend::DrawLegend() {
    TCustomChart* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    CalcLegendStyle();
    const int frame = FrameWidth();
    // When the chart pages its points, series legends restart at 0. A value legend that follows
    // the current page starts at that page's first point. For example, page 3 with 10 points per
    // page gives firstValue_ = 20.
    if (chart->MaxPointsPerPage() > 0) {
        // A value legend of every page keeps its first value.
        if (ResolvedStyle != lsValues)
            firstValue_ = 0;
        else if (currentPage_)
            firstValue_ = (chart->Page() - 1) * chart->MaxPointsPerPage();
    }
    // ItemCount is the number of items from firstValue_ on, never below 0. The next line caps it
    // at one page for a paged value legend.
    ItemCount = Max(0, LegendItems() - firstValue_);
    if (chart->MaxPointsPerPage() > 0 && ResolvedStyle == lsValues && currentPage_)
        ItemCount = Min(ItemCount, chart->MaxPointsPerPage());
    chart->LegendBackColor = Color();
    canvas->AssignFont(Font());
    const int spaceWidth = canvas->TextWidth(" ");
    itemHeight_ = CalcItemHeight();
    TitleShown = title_->Visible() && title_->Text()->Count() > 0;
    // Measuring the title changes the canvas font, so the legend font is put back before the items
    // are measured.
    if (TitleShown) {
        title_->CalcHeight();
        canvas->AssignFont(Font());
    }
    TRect& r = ShapeBounds;
    int textWidth = 0;
    if (Vertical()) {
        if (!CustomPosition())
            r.Top = chart->DrawBounds.Top + PercentOfPixels(topPos_, chart->DrawBounds.Height());
        ColumnCount = 1;
        // Rows are as many as fit between the first item and the chart bottom, capped at
        // ItemCount. For example, with ChartRect.Top 20, ChartRectHeight 300, frame 1,
        // FirstItemTop 50 and row height 17, (300 - 2 - 50 + 20) / 17 gives 15 rows.
        RowCount = chart->ChartRect.Bottom > FirstItemTop() && itemHeight_ > 0
                       ? Min((chart->ChartRectHeight - 2 * frame - FirstItemTop() +
                              chart->ChartRect.Top) / itemHeight_,
                             ItemCount)
                       : 0;
        LastIndex = Min(ItemCount, RowCount) + firstValue_ - 1;
        BuildItemTexts();
        // Both columns plus two spaces, less one pixel.
        textWidth = 2 * spaceWidth - 1 + TextColumnWidths[0] + TextColumnWidths[1];
    } else {
        LastIndex = firstValue_ + ItemCount - 1;
        BuildItemTexts();
        textWidth = 2 * spaceWidth - 1 + TextColumnWidths[0] + TextColumnWidths[1];
        SymbolPixelWidth = symbol_->CalcWidth(textWidth);
        if (!CustomPosition()) {
            if (alignment_ == laBottom) {
                // A bottom legend sits above the chart's shadow and frame. OnCalcSize may change
                // this offset.
                int offset = chart->Shadow()->VertSize() + frame + 1;
                if (OnCalcSize) OnCalcSize(this, offset);
                r.Bottom = chart->ChartRect.Bottom - offset;
            } else {
                r.Top = chart->ChartRect.Top + frame + 1;
            }
        }
        // One column cell holds the symbol, the text, 8 pixels and, with check boxes, 27 more. The
        // number of columns that fit the chart width is capped at ItemCount. For example, a chart
        // width of 500, frame 1 and a cell of 100 give (500 - 2 - 8) / 100 = 4 columns.
        const int column = SymbolPixelWidth + textWidth + 8 + (HasCheckBoxes() ? 27 : 0);
        ColumnCount = chart->ChartRect.Right > 8 && column > 0
                          ? Min((chart->ChartRectWidth - 2 * frame - 8) / column, ItemCount)
                          : 0;
        if (ColumnCount < 1) {
            RowCount = 0;
        } else {
            // Rounds up, so 10 items in 4 columns need 3 rows; then maxNumRows_ caps the row
            // count.
            RowCount = ItemCount / ColumnCount + (ItemCount % ColumnCount ? 1 : 0);
            RowCount = Min(RowCount, maxNumRows_);
        }
        LastIndex = Min(ItemCount, ColumnCount * RowCount) + firstValue_ - 1;
    }
    // When no item fits, nothing is drawn and the chart rectangle is not shrunk.
    if (LastIndex < firstValue_) return;

    int height = itemHeight_ * RowCount + 2;
    if (TitleShown) {
        height += title_->Height + 2;
        if (!title_->Transparent() && title_->Shadow()) height += std::abs(title_->Shadow()->VertSize());
    }
    // A bottom legend grows upward from its fixed bottom edge; every other legend grows downward
    // from its top.
    if (alignment_ == laBottom && !CustomPosition())
        r.Top = r.Bottom - height;
    else
        r.Bottom = r.Top + height;
    if (Vertical())
        PlaceVertical(textWidth, frame);
    else
        PlaceHorizontal(textWidth);
    // With the symbol on the left, the symbol comes 6 pixels in and the text follows it after a
    // 10-pixel gap. With the symbol on the right, the text comes 6 pixels in and the symbol
    // follows the whole text width.
    if (symbol_->Position() == spLeft) {
        symbolX_ = textX_ + 6;
        textX_ = textX_ + SymbolPixelWidth + 10;
    } else {
        symbolX_ = textX_ + 6 + textWidth;
        textX_ = textX_ + 6;
    }
    // The handler gets r by reference and may move or resize the legend before anything is drawn.
    if (chart->OnGetLegendRect) chart->OnGetLegendRect(chart, r);
    Draw();
    if (TitleShown) DrawTitleBox();
    canvas->AssignFont(Font());
    for (int index = firstValue_; index <= LastIndex; ++index) {
        // Inverted legends draw the last index at position 0 and go backwards from there.
        const int position = inverted_ ? LastIndex - index : index - firstValue_;
        DrawItem(index, position, textWidth);
    }
    ResizeChartRect();
}

// The vertical width is the text plus 10 plus the symbol, widened by OnCalcSize and by the title.
// A custom position keeps r.Left. A left legend sits just inside the chart's left frame. A right
// legend ends before the shadow and frame and gets 15 more pixels for check boxes. r.Right is then
// set again from the text start, so the final width is measured from textX_.
void TCustomChartLegend::PlaceVertical(int textWidth, int frame) {
    TCustomChart* chart = Chart();
    TRect& r = ShapeBounds;
    int width = textWidth + 10;
    SymbolPixelWidth = symbol_->CalcWidth(textWidth + 10);
    width += SymbolPixelWidth;
    if (OnCalcSize) OnCalcSize(this, width);
    if (TitleShown) width = Max(width, title_->TotalWidth());
    if (CustomPosition() || alignment_ == laLeft) {
        if (!CustomPosition()) r.Left = chart->ChartRect.Left + frame + 1;
    } else {
        const int shadow = Shadow() ? Shadow()->HorizSize() : 0;
        r.Right = chart->ChartRect.Right - (shadow + frame + 1);
        r.Left = r.Right - width - (HasCheckBoxes() ? 15 : 0);
    }
    if (HasCheckBoxes()) {
        checkBoxX_ = r.Left + 4;
        textX_ = checkBoxX_ + 11;
    } else {
        textX_ = r.Left;
    }
    r.Right = textX_ + width;
}

// The width of the columns is limited to the chart width and halved. The legend is centred on the
// chart centre and then shifted by topPos_ percent of the draw width left over. The width is 2 *
// half, so an odd total loses one pixel.
void TCustomChartLegend::PlaceHorizontal(int textWidth) {
    TCustomChart* chart = Chart();
    TRect& r = ShapeBounds;
    int total = ColumnCount * (textWidth + SymbolPixelWidth + 6) + 10;
    if (HasCheckBoxes()) total += ColumnCount * 13 + 8;
    const int half = Min(chart->ChartRectWidth, total) / 2;
    if (!CustomPosition())
        r.Left = PercentOfPixels(topPos_, chart->DrawBounds.Width() - 2 * half) +
                 chart->ChartRectCenterX - half;
    r.Right = r.Left + 2 * half;
    checkBoxX_ = r.Left + 4;
    textX_ = HasCheckBoxes() ? r.Left + 15 : r.Left;
}

// The title bounds must be placed inside the final legend rectangle before the title frame and
// text are drawn.
void TCustomChartLegend::DrawTitleBox() {
    title_->CalcShapeBounds(ShapeBounds);
    title_->Draw();
    title_->DrawText();
}

// Draws the two columns of an item from x. Series titles are always left-aligned. A right-aligned
// column first moves x to its right edge and draws with TA_RIGHT, so the text ends at the edge of
// the column. A left-aligned column moves x after drawing. A space follows each column. With check
// boxes, the text sits 1 pixel lower.
void TCustomChartLegend::DrawItemTexts(int x, int y, const TLegendItemText& texts, int spaceWidth) {
    TPlotCanvas3D* canvas = Parent()->InternalCanvas;
    if (HasCheckBoxes()) ++y;
    for (int column = 0; column < 2; ++column) {
        const bool right = ResolvedStyle != lsSeries &&
                           (column == 0 ? RightAlignedFirstColumn(textStyle_)
                                        : RightAlignedSecondColumn(textStyle_));
        if (right) x += TextColumnWidths[column];
        canvas->SetTextAlign(right ? TA_RIGHT : TA_LEFT);
        const AnsiString& text = texts.Columns[column];
        if (!text.IsEmpty()) canvas->TextOut(x, y, text, TextFormat() == ttfHtml);
        if (!right) x += TextColumnWidths[column];
        x += spaceWidth;
    }
    canvas->SetTextAlign(TA_LEFT);
}

// Draws the text, check box, symbol and dividing line of one item at grid position position. In a
// horizontal legend, position 5 with 4 columns lands in row 1, column 1, shifted right by one cell
// width.
void TCustomChartLegend::DrawItem(int index, int position, int textWidth) {
    if (position >= ItemCount) return;
    TCustomChart* chart = Chart();
    TPlotCanvas3D* canvas = chart->InternalCanvas;
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
    PrepareSymbolPen();
    int textX = textX_, symbolX = symbolX_, y = FirstItemTop() + 1;
    int row = position, columnOffset = 0;
    if (!Vertical()) {
        row = position / ColumnCount;
        columnOffset = (position % ColumnCount) *
                       (textWidth + SymbolPixelWidth + 6 + (HasCheckBoxes() ? 15 : 0));
        textX += columnOffset;
        symbolX += columnOffset;
    }
    // Half of the vertical spacing goes above the text, which centres it in the spaced row.
    y += row * itemHeight_ + vertSpacing_ / 2;
    // The handler may move the text, the row and the symbol of this item.
    if (chart->OnGetLegendPos) chart->OnGetLegendPos(chart, index, textX, y, symbolX);
    // A value legend takes every item from its one series. Otherwise the series sits at index,
    // counting active series only unless check boxes are shown.
    TChartSeries* series = ResolvedStyle == lsValues ? GetLegendSeries()
                                                     : SeriesAt(index, !HasCheckBoxes());
    canvas->AssignFont(Font());
    if (fontSeriesColor_ && series)
        canvas->Font()->SetColor(ResolvedStyle == lsValues ? series->LegendItemColor(index)
                                                           : series->GetSeriesColor());
    const int spaceWidth = canvas->TextWidth(" ");
    DrawItemTexts(textX, y, Items[index - firstValue_], spaceWidth);

    // The symbol fills one row. A separate symbol is trimmed at the top by 2 and at the bottom by
    // the spacing plus 3. A continuous symbol is trimmed only above the first item and below the
    // last, so adjacent symbols join into one bar.
    TRect symbol(symbolX, y, symbolX + SymbolPixelWidth, y + itemHeight_ + 1);
    if (!symbol_->Continuous() || position == 0) symbol.Top += 2;
    // The last item is the last one shown: fewer rows than items leave the rest unlisted.
    if (!symbol_->Continuous() || position == LastIndex - firstValue_)
        symbol.Bottom -= vertSpacing_ + 3;
    // The box is centred in the row without the spacing; its checked state is the series' active
    // flag.
    if (HasCheckBoxes() && series)
        PlotDrawCheckBox(checkBoxX_ + columnOffset,
                         y + (itemHeight_ - vertSpacing_ - 11) / 2 - 1, canvas->TargetCanvas(),
                         series->Active(), Color(), checkBoxesStyle_ == cbsCheck);
    if (SymbolPixelWidth > 0) {
        // A value legend without a series draws an outlined white rectangle with the symbol pen,
        // in place of a series symbol.
        if (ResolvedStyle == lsValues && !series) {
            canvas->Brush()->SetColor(clWhite);
            canvas->Brush()->SetStyle(bsSolid);
            canvas->AssignVisiblePen(symbol_->Pen());
            canvas->DoRectangle(symbol);
        } else if (series) {
            // A value legend maps the legend index to a point index. Other styles pass -1, and the
            // whole series draws its symbol.
            const int valueIndex = ResolvedStyle == lsValues ? series->LegendToValueIndex(index) : -1;
            series->DrawLegend(valueIndex, symbol);
            // OnDraw follows a series' own symbol: its Series argument names what was drawn,
            // so the white box of a value legend without a series calls no handler.
            if (symbol_->OnDraw) symbol_->OnDraw(symbol_, series, valueIndex, symbol);
        }
    }
    // Lines separate items, so the first item gets none. A vertical legend draws a full-width line
    // in the spacing above the item. A horizontal legend draws a full-height line at the item's
    // column edge.
    if (position > 0 && dividingLines_->Visible()) {
        canvas->AssignVisiblePen(dividingLines_);
        canvas->Brush()->SetStyle(bsClear);
        const TRect& r = ShapeBounds;
        if (Vertical()) {
            const int lineY = y - vertSpacing_ / 2;
            canvas->Line(r.Left, lineY, r.Right, lineY);
        } else {
            canvas->Line(r.Left + columnOffset + 2, r.Top, r.Left + columnOffset + 2, r.Bottom);
        }
    }
}

// Unless custom-positioned or disabled, this moves the chart rectangle's edge on the legend's side
// away from the legend. A zero margin means 3% of the chart width, or 4% of its height. For
// example, a right legend on a chart 400 wide gets a 12-pixel gap. ReCalcWidthHeight then brings
// the chart's derived sizes up to date.
void TCustomChartLegend::ResizeChartRect() {
    if (!resizeChart_ || CustomPosition()) return;
    TCustomChart* chart = Chart();
    TRect& chartRect = chart->ChartRect;
    const TRect& r = ShapeBounds;
    switch (alignment_) {
        case laLeft:
            chartRect.Left = r.Right + (horizMargin_ ? horizMargin_ : 3 * chart->ChartRectWidth / 100);
            break;
        case laRight:
            chartRect.Right = r.Left - (horizMargin_ ? horizMargin_ : 3 * chart->ChartRectWidth / 100);
            break;
        case laTop:
            chartRect.Top = r.Bottom + chart->Shadow()->VertSize() +
                            (vertMargin_ ? vertMargin_ : 4 * chart->ChartRectHeight / 100);
            break;
        case laBottom:
            chartRect.Bottom = r.Top - (vertMargin_ ? vertMargin_ : 4 * chart->ChartRectHeight / 100);
            break;
    }
    chart->ReCalcWidthHeight();
}

// ---------------------------------------------------------------------------------------------
// Clicks

TRect TCustomChartLegend::ClickBounds() {
    TRect r = ShapeBounds;
    if (OnCalcSize) {
        int size = 0;
        OnCalcSize(this, size);
        r.Right -= size;
    }
    return r;
}

// Maps a point to a legend index, or -1. The legend font is assigned first so that CalcItemHeight
// gives the same row height as when the legend was drawn. Rows include both their top and bottom
// pixel, so a shared edge goes to the upper row. An inverted legend mirrors the row.
int TCustomChartLegend::Clicked(int x, int y) {
    if (!PointInRect(ClickBounds(), x, y)) return -1;
    Parent()->InternalCanvas->AssignFont(Font());
    const int h = CalcItemHeight();
    int row = -1;
    for (int r = 0; r < RowCount; ++r) {
        const int top = FirstItemTop() + 1 + r * h;
        if (y >= top && y <= top + h) {
            row = inverted_ ? RowCount - r - 1 : r;
            break;
        }
    }
    if (row < 0) return -1;
    if (Vertical()) return row + firstValue_;
    // Without columns no point maps to an item; this also keeps the next line from dividing by
    // zero.
    if (ColumnCount <= 0) return -1;
    const TRect& r = ShapeBounds;
    // Columns are found by splitting the legend width equally, and not from the cell widths used
    // in drawing.
    const int w = (r.Right - r.Left) / ColumnCount;
    int result = -1;
    // The loop does not stop at a match, so a point on the edge between two columns goes to the
    // right one. A cell past the last item gives -1.
    for (int c = 0; c < ColumnCount; ++c) {
        const int left = r.Left + c * w + 1;
        if (x < left || x > left + w) continue;
        const int item = inverted_ ? (row + 1) * ColumnCount - c - 1 : row * ColumnCount + c;
        result = item > ItemCount - 1 ? -1 : item + firstValue_;
    }
    return result;
}

// Returns true when a check-box legend consumed a click on an item. Check style toggles only the
// clicked series. Radio style turns on the series at the clicked position and turns every other
// shown series off.
bool TCustomChartLegend::DoMouseDown(int, int, int index) {
    if (!HasCheckBoxes() || index == -1) return false;
    if (checkBoxesStyle_ == cbsCheck) {
        // A position no shown series holds has no box to toggle.
        if (TChartSeries* clicked = SeriesAt(index, false)) clicked->SetActive(!clicked->Active());
        return true;
    }
    ForEachShownSeries(
        [index](int position, TChartSeries* series) { series->SetActive(position == index); });
    return true;
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// Registers the symbol's properties with the streaming system. The last argument of each one is
// its default: Visible and DefaultPen start on, Width starts at 20, and Position starts on the
// left.
void PublishSymbol() {
    using S = TLegendSymbol;
    const TMetaClass* symbol = S::StaticClass();
    RegisterProperty(symbol, OrdinalProperty<S>("Continuous", pkBool, &S::Continuous,
                                                &S::SetContinuous, 0));
    RegisterProperty(symbol, OrdinalProperty<S>("DefaultPen", pkBool, &S::DefaultPen,
                                                &S::SetDefaultPen, 1));
    RegisterProperty(symbol, SubObjectProperty<S>("Pen", &S::Pen));
    RegisterProperty(symbol, EnumProperty<S>("Position", &S::Position, &S::SetPosition,
                                             {"spLeft", "spRight"}, spLeft));
    RegisterProperty(symbol, OrdinalProperty<S>("Squared", pkBool, &S::Squared, &S::SetSquared,
                                                0));
    RegisterProperty(symbol, OrdinalProperty<S>("Visible", pkBool, &S::Visible, &S::SetVisible,
                                                1));
    RegisterProperty(symbol, OrdinalProperty<S>("Width", pkInteger, &S::Width, &S::SetWidth, 20));
    RegisterProperty(symbol, EnumProperty<S>("WidthUnits", &S::WidthUnits, &S::SetWidthUnits,
                                             {"lcsPercent", "lcsPixels"}, lcsPercent));
}

// Text is published as one string. Reading and writing go through the whole text of the string
// list, so line breaks separate the title lines.
void PublishLegendTitle() {
    using T = TLegendTitle;
    const TMetaClass* title = T::StaticClass();
    TPropertyInfo text;
    text.Name = "Text";
    text.Kind = pkString;
    text.GetText = [](TObject* o) { return static_cast<T*>(o)->Text()->Text(); };
    text.SetText = [](TObject* o, const AnsiString& v) { static_cast<T*>(o)->Text()->SetText(v); };
    RegisterProperty(title, text);
    RegisterProperty(title, EnumProperty<T>("TextAlignment", &T::TextAlignment,
                                            &T::SetTextAlignment,
                                            {"taLeftJustify", "taRightJustify", "taCenter"},
                                            taLeftJustify));
    RegisterProperty(title, EnumProperty<T>("TextFormat", &T::TextFormat, &T::SetTextFormat,
                                            {"ttfNormal", "ttfHtml"}, ttfNormal));
}

// Registers a boolean legend setting on TChartLegend, turning its default into 0 or 1.
void BoolSetting(const char* name, bool (TCustomChartLegend::*get)() const,
                 void (TCustomChartLegend::*set)(bool), bool def) {
    RegisterProperty(TChartLegend::StaticClass(),
                     OrdinalProperty<TCustomChartLegend>(name, pkBool, get, set, def ? 1 : 0));
}

// Registers an integer legend setting on TChartLegend with the default given.
void IntegerSetting(const char* name, int (TCustomChartLegend::*get)() const,
                    void (TCustomChartLegend::*set)(int), int def) {
    RegisterProperty(TChartLegend::StaticClass(),
                     OrdinalProperty<TCustomChartLegend>(name, pkInteger, get, set, def));
}

// The legend's published properties, for the component streams.
const bool legendPropertiesRegistered = [] {
    using L = TCustomChartLegend;
    // The lambda runs once during static initialisation, so every class is registered before any
    // stream is read.
    const TMetaClass* legend = TChartLegend::StaticClass();
    RegisterProperty(legend, EnumProperty<L>("Alignment", &L::Alignment, &L::SetAlignment,
                                             {"laLeft", "laRight", "laTop", "laBottom"},
                                             laRight));
    BoolSetting("CheckBoxes", &L::CheckBoxes, &L::SetCheckBoxes, false);
    RegisterProperty(legend, EnumProperty<L>("CheckBoxesStyle", &L::CheckBoxesStyle,
                                             &L::SetCheckBoxesStyle, {"cbsCheck", "cbsRadio"},
                                             cbsCheck));
    IntegerSetting("ColorWidth", &L::ColorWidth, &L::SetColorWidth, 20);
    BoolSetting("CurrentPage", &L::CurrentPage, &L::SetCurrentPage, true);
    RegisterProperty(legend, SubObjectProperty<L>("DividingLines", &L::DividingLines));
    IntegerSetting("FirstValue", &L::FirstValue, &L::SetFirstValue, 0);
    BoolSetting("FontSeriesColor", &L::FontSeriesColor, &L::SetFontSeriesColor, false);
    IntegerSetting("HorizMargin", &L::HorizMargin, &L::SetHorizMargin, 0);
    BoolSetting("Inverted", &L::Inverted, &L::SetInverted, false);
    RegisterProperty(legend, EnumProperty<L>("LegendStyle", &L::LegendStyle, &L::SetLegendStyle,
                                             {"lsAuto", "lsSeries", "lsValues", "lsLastValues"},
                                             lsAuto));
    IntegerSetting("MaxNumRows", &L::MaxNumRows, &L::SetMaxNumRows, 10);
    BoolSetting("ResizeChart", &L::ResizeChart, &L::SetResizeChart, true);
    RegisterProperty(legend, SubObjectProperty<L>("Symbol", &L::Symbol));
    RegisterProperty(legend,
                     EnumProperty<L>("TextStyle", &L::TextStyle, &L::SetTextStyle,
                                     {"ltsPlain", "ltsLeftValue", "ltsRightValue",
                                      "ltsLeftPercent", "ltsRightPercent", "ltsXValue",
                                      "ltsValue", "ltsPercent", "ltsXAndValue", "ltsXAndPercent"},
                                     ltsLeftValue));
    RegisterProperty(legend, SubObjectProperty<L>("Title", &L::Title));
    IntegerSetting("TopPos", &L::TopPos, &L::SetTopPos, 10);
    IntegerSetting("VertMargin", &L::VertMargin, &L::SetVertMargin, 0);
    IntegerSetting("VertSpacing", &L::VertSpacing, &L::SetVertSpacing, 0);
    // Publishes only the shape properties named here for the legend.
    PublishShape(legend, {"Bevel", "BevelWidth", "Brush", "Color", "Font", "Frame", "Gradient",
                          "Shadow", "ShapeStyle", "Transparency", "Transparent", "Visible"});
    PublishShapePosition(legend);
    // The symbol and title classes are registered here as well, because the legend publishes them
    // as sub-objects.
    PublishSymbol();
    PublishLegendTitle();
    PublishGradient(TChartLegendGradient::StaticClass(), {"Direction", "EndColor", "StartColor"},
                    {gdRightLeft, clSilver, clWhite});
    return true;
}();

}  // namespace
