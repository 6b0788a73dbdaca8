// The chart legend: a framed box listing the chart's series (with optional check boxes) or the
// values of one series, laid out beside, above or below the chart rectangle, with its hit test.
#pragma once

#include <functional>
#include <vector>

#include "ChartTitles.h"
#include "PlotErrors.h"
#include "PlotGradient.h"
#include "PlotSeries.h"

// The legend's own exception type, derived from Exception, so callers can catch legend errors
// apart from other Exception kinds.
CL_DECLARE_EXCEPTION(LegendException, Exception);

// Forward declaration so TLegendSymbol and TLegendCalcSize can name the legend before its class is
// defined further down.
class TCustomChartLegend;

// laLeft and laRight make Vertical() true; laTop and laBottom make it false.
enum TLegendAlignment { laLeft, laRight, laTop, laBottom };
// lsAuto is only a setting. The style a drawing actually uses is kept in ResolvedStyle, and
// HasCheckBoxes turns check boxes off only when that style is lsValues.
enum TLegendStyle { lsAuto, lsSeries, lsValues, lsLastValues };
enum TCheckBoxesStyle { cbsCheck, cbsRadio };
enum TLegendSymbolPosition { spLeft, spRight };
// The units of TLegendSymbol's width: a percentage or a pixel count. CalcWidth gives pixels for
// either unit.
enum TLegendSymbolSize { lcsPercent, lcsPixels };

using TSymbolDrawEvent =
    std::function<void(TObject* sender, TChartSeries* series, int valueIndex, const TRect& r)>;
using TLegendCalcSize = std::function<void(TCustomChartLegend* sender, int& size)>;

// Describes the small marks drawn beside each legend item. It keeps a back pointer to its legend
// and a pen object that SetPen never replaces.
class TLegendSymbol : public TPersistent {
    CL_CLASS(TLegendSymbol, TPersistent)

    explicit TLegendSymbol(TCustomChartLegend* legend);
    ~TLegendSymbol() override;
    void Assign(TPersistent* source) override;

    bool Continuous() const { return continuous_; }
    void SetContinuous(bool value);
    bool DefaultPen() const { return defaultPen_; }
    void SetDefaultPen(bool value);
    TChartPen* Pen() const { return pen_; }
    // Passes the argument to the existing pen's Assign and leaves pen_ pointing at the same
    // object, so a pointer taken earlier from Pen() still refers to the legend symbol's pen.
    void SetPen(TChartPen* pen) { pen_->Assign(pen); }
    TLegendSymbolPosition Position() const { return position_; }
    void SetPosition(TLegendSymbolPosition value);
    bool Squared() const { return squared_; }
    void SetSquared(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TLegendSymbolSize WidthUnits() const { return widthUnits_; }
    void SetWidthUnits(TLegendSymbolSize value);
    // The symbol's width in pixels for a text of that width.
    int CalcWidth(int value);

    // Empty by default. A handler gets the series, the value index and the rectangle of one
    // symbol.
    TSymbolDrawEvent OnDraw;

private:
    void SetBool(bool& field, bool value);

    TCustomChartLegend* legend_;
    bool continuous_ = false;
    bool defaultPen_ = true;
    TChartPen* pen_;
    TLegendSymbolPosition position_ = spLeft;
    bool squared_ = false;
    bool visible_ = true;
    // The default is 20 in the default lcsPercent units; CalcWidth turns it into pixels.
    int width_ = 20;
    TLegendSymbolSize widthUnits_ = lcsPercent;
};

// The heading inside the legend box.
class TLegendTitle : public TPlotShape {
    CL_CLASS(TLegendTitle, TPlotShape)

    explicit TLegendTitle(TCustomPlotPanel* parent);
    ~TLegendTitle() override;
    void Assign(TPersistent* source) override;

    TStringList* Text() const { return text_; }
    // Like SetPen, this goes through Assign on the list the title already holds, so Text() keeps
    // returning the same TStringList.
    void SetText(TStrings* strings) { text_->Assign(strings); }
    AnsiString Caption() const;
    void SetCaption(const AnsiString& value);
    TAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TAlignment value);

    int CalcHeight();
    int TotalWidth();
    void CalcShapeBounds(const TRect& r);
    void DrawText();

    int Height = 0;

protected:
    void InitShadow(TPlotShadow* shadow) override;

private:
    TStringList* text_;
    TAlignment textAlignment_ = taLeftJustify;
};

// The gradient type of legends; TCustomChartLegend::GetGradientClass hands out its Create.
class TChartLegendGradient : public TPlotGradient {
    CL_CLASS(TChartLegendGradient, TPlotGradient)

    explicit TChartLegendGradient(const TNotifyEvent& onChange = TNotifyEvent());
    // Has the factory signature that GetGradientClass returns, so a legend's gradient is built as
    // this type and not as the base gradient.
    static TCustomPlotGradient* Create(const TNotifyEvent& onChange) {
        return new TChartLegendGradient(onChange);
    }
};

// The two text columns of one legend row. Items holds one of these per row, and TextColumnWidths
// keeps one width for each of the two columns.
struct TLegendItemText {
    AnsiString Columns[2];
};

// Keeps the legend settings, with their getters and setters, side by side with public fields
// describing the layout of the last drawing, which callers can read directly.
class TCustomChartLegend : public TPlotCustomShapePosition {
    CL_CLASS(TCustomChartLegend, TPlotCustomShapePosition)

    explicit TCustomChartLegend(TCustomPlotPanel* parent);
    ~TCustomChartLegend() override;
    void Assign(TPersistent* source) override;

    // ---- Settings ----
    TLegendAlignment Alignment() const { return alignment_; }
    void SetAlignment(TLegendAlignment value);
    bool CheckBoxes() const { return checkBoxes_; }
    void SetCheckBoxes(bool value);
    TCheckBoxesStyle CheckBoxesStyle() const { return checkBoxesStyle_; }
    void SetCheckBoxesStyle(TCheckBoxesStyle value);
    // ColorWidth and SetColorWidth forward to the symbol's width, so they and Symbol()->Width()
    // are one value, measured in the symbol's WidthUnits.
    int ColorWidth() const { return symbol_->Width(); }
    void SetColorWidth(int value) { symbol_->SetWidth(value); }
    bool CurrentPage() const { return currentPage_; }
    // The plain field setters go through SetBool or SetInt instead of assigning, so every change
    // takes one shared path.
    void SetCurrentPage(bool value) { SetBool(currentPage_, value); }
    TChartHiddenPen* DividingLines() const { return dividingLines_; }
    void SetDividingLines(TChartPen* pen) { dividingLines_->Assign(pen); }
    int FirstValue() const { return firstValue_; }
    // Raises LegendException for a value below 0.
    void SetFirstValue(int value);
    bool FontSeriesColor() const { return fontSeriesColor_; }
    void SetFontSeriesColor(bool value) { SetBool(fontSeriesColor_, value); }
    int HorizMargin() const { return horizMargin_; }
    void SetHorizMargin(int value) { SetInt(horizMargin_, value); }
    bool Inverted() const { return inverted_; }
    void SetInverted(bool value) { SetBool(inverted_, value); }
    TLegendStyle LegendStyle() const { return legendStyle_; }
    void SetLegendStyle(TLegendStyle value);
    int MaxNumRows() const { return maxNumRows_; }
    void SetMaxNumRows(int value) { SetInt(maxNumRows_, value); }
    bool ResizeChart() const { return resizeChart_; }
    void SetResizeChart(bool value) { SetBool(resizeChart_, value); }
    TLegendSymbol* Symbol() const { return symbol_; }
    // SetDividingLines, SetSymbol and SetTitle keep the objects the legend already holds and only
    // pass the argument to their Assign.
    void SetSymbol(TLegendSymbol* symbol) { symbol_->Assign(symbol); }
    TLegendTextStyle TextStyle() const { return textStyle_; }
    void SetTextStyle(TLegendTextStyle value);
    TLegendTitle* Title() const { return title_; }
    void SetTitle(TLegendTitle* title) { title_->Assign(title); }
    int TopPos() const { return topPos_; }
    void SetTopPos(int value) { SetInt(topPos_, value); }
    int VertMargin() const { return vertMargin_; }
    void SetVertMargin(int value) { SetInt(vertMargin_, value); }
    int VertSpacing() const { return vertSpacing_; }
    void SetVertSpacing(int value) { SetInt(vertSpacing_, value); }
    TChartSeries* Series() const { return series_; }
    void SetSeries(TChartSeries* series);
    // Derived, not stored. For example, the default laRight gives true, and laTop gives false.
    bool Vertical() const { return alignment_ == laLeft || alignment_ == laRight; }
    // Returns the inherited ShapeBounds by value.
    TRect RectLegend() const { return ShapeBounds; }

    // ---- Queries ----
    void CalcLegendStyle();
    // Reads ResolvedStyle rather than the LegendStyle setting. With check boxes on, every resolved
    // style except lsValues answers true, including lsLastValues and the initial lsAuto.
    bool HasCheckBoxes() const { return checkBoxes_ && ResolvedStyle != lsValues; }
    bool ShouldDraw();
    TChartSeries* GetLegendSeries();
    AnsiString FormattedLegend(int index);
    AnsiString FormattedValue(TChartSeries* series, int index);
    // The chart's pen for legend symbols: none (each series' own) with the default pen, else
    // the symbol's.
    void PrepareSymbolPen();
    int CalcItemHeight();
    int FirstItemTop();

    // ---- Drawing and clicks ----
    void DrawLegend();
    // The legend index under the point, -1 when none.
    int Clicked(int x, int y);
    // Toggles the series of a check box; false when there was nothing to toggle.
    bool DoMouseDown(int x, int y, int index);

    // The size is passed by reference, so a handler can replace the size the legend computed.
    TLegendCalcSize OnCalcSize;

    // ---- Layout of the last drawing ----
    TLegendStyle ResolvedStyle = lsAuto;
    // These start at zero, or -1 for LastIndex, until a drawing fills them in.
    int ItemCount = 0;
    int LastIndex = -1;
    int ColumnCount = 0;
    int RowCount = 0;
    int SymbolPixelWidth = 0;
    int TextColumnWidths[2] = {0, 0};
    bool AutoColumnWidths = true;
    bool TitleShown = false;
    std::vector<TLegendItemText> Items;

protected:
    // The legend's gradients are made by TChartLegendGradient::Create instead of by the base
    // gradient's factory.
    TPlotGradientClass GetGradientClass() const override { return TChartLegendGradient::Create; }

private:
    // The elaborated 'class' specifier declares TCustomChart right here, with no separate forward
    // declaration.
    class TCustomChart* Chart() const;
    void SetBool(bool& field, bool value);
    void SetInt(int& field, int value);
    // The series at a legend position among those shown (active ones only unless
    // `onlyActive` is false).
    TChartSeries* SeriesAt(int position, bool onlyActive);
    // Visits each series shown in the legend with its legend position, as they were before
    // the first visit (a visit may switch a series, whose listeners may free series); false
    // when the chart was freed on the way.
    bool ForEachShownSeries(const std::function<void(int, TChartSeries*)>& visit);
    int LegendItems();
    void BuildItemTexts();
    int FrameWidth();
    void PlaceVertical(int textWidth, int frame);
    void PlaceHorizontal(int textWidth);
    void DrawTitleBox();
    void DrawItem(int index, int position, int textWidth);
    void DrawItemTexts(int x, int y, const TLegendItemText& texts, int spaceWidth);
    void ResizeChartRect();
    TRect ClickBounds();

    TLegendAlignment alignment_ = laRight;
    bool checkBoxes_ = false;
    TCheckBoxesStyle checkBoxesStyle_ = cbsCheck;
    bool currentPage_ = true;
    TChartHiddenPen* dividingLines_;
    int firstValue_ = 0;
    bool fontSeriesColor_ = false;
    int horizMargin_ = 0;
    bool inverted_ = false;
    TLegendStyle legendStyle_ = lsAuto;
    int maxNumRows_ = 10;
    bool resizeChart_ = true;
    TLegendSymbol* symbol_;
    TLegendTextStyle textStyle_ = ltsLeftValue;
    TLegendTitle* title_;
    int topPos_ = 10;
    int vertMargin_ = 0;
    int vertSpacing_ = 0;
    // Null by default. SetSeries is defined out of line, unlike the inline SetBool/SetInt setters.
    TChartSeries* series_ = nullptr;

    // Per drawing.
    int itemHeight_ = 0;
    int checkBoxX_ = 0;
    int textX_ = 0;
    int symbolX_ = 0;
};

// Adds only a constructor, which forwards the parent to TCustomChartLegend.
class TChartLegend : public TCustomChartLegend {
    CL_CLASS(TChartLegend, TCustomChartLegend)

    explicit TChartLegend(TCustomPlotPanel* parent) : TCustomChartLegend(parent) {}
};
