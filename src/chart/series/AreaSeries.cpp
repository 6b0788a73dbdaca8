// Area series.
#include "AreaSeries.h"

#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotPublished.h"
#include "Plotconst.h"

using namespace Plotconst;

TAreaSeries::TAreaSeries(TComponent* owner) : TCustomSeries(owner) {
    SetDrawArea(true);
    SinglePointResult = false;
    Pointer()->SetVisible(false);
}

// Only another area series passes on its y-origin settings; any other source hides the pointer
// again, as a new area series does.
void TAreaSeries::Assign(TPersistent* source) {
    // Taking the other's points runs handlers that may free the series.
    if (!Survives([&] { TCustomSeries::Assign(source); })) return;
    // Whatever the source drew, the copy draws both the area and its line.
    SetDrawArea(true);
    SetDrawLine(true);
    if (auto* other = dynamic_cast<TAreaSeries*>(source)) {
        useYOrigin_ = other->useYOrigin_;
        yOrigin_ = other->yOrigin_;
    } else {
        Pointer()->SetVisible(false);
    }
}

// MultiArea keeps no field of its own: it reads the stacking mode, so cssStack gives maStacked,
// cssStack100 gives maStacked100 and every other mode gives maNone.
TMultiArea TAreaSeries::MultiArea() const {
    switch (Stacked()) {
        case cssStack:
            return maStacked;
        case cssStack100:
            return maStacked100;
        default:
            return maNone;
    }
}

// An unchanged value returns before SetStacked runs. Anything other than maStacked or maStacked100
// maps back to cssNone.
void TAreaSeries::SetMultiArea(TMultiArea value) {
    if (value == MultiArea()) return;
    SetStacked(value == maStacked ? cssStack : value == maStacked100 ? cssStack100 : cssNone);
}

// With a fixed origin, every point shares one base: the pixel of yOrigin_. Otherwise the base
// class gives each index its own origin.
int TAreaSeries::GetOriginPos(int index) {
    return useYOrigin_ ? CalcPosValue(yOrigin_) : TCustomSeries::GetOriginPos(index);
}

// When Y is the value direction, the fixed origin widens the Y range so the area's base stays on
// the chart. For example, values 5 to 20 with origin 0 give a minimum of 0.
double TAreaSeries::MaxYValue() {
    const double value = TCustomSeries::MaxYValue();
    return useYOrigin_ && YIsMandatory ? Max(value, yOrigin_) : value;
}

double TAreaSeries::MinYValue() {
    const double value = TCustomSeries::MinYValue();
    return useYOrigin_ && YIsMandatory ? Min(value, yOrigin_) : value;
}

// The same widening applies to X, but only for a series whose values lie along X (Y not
// mandatory), as in the horizontal area.
double TAreaSeries::MaxXValue() {
    const double value = TCustomSeries::MaxXValue();
    return useYOrigin_ && !YIsMandatory ? Max(value, yOrigin_) : value;
}

double TAreaSeries::MinXValue() {
    const double value = TCustomSeries::MinXValue();
    return useYOrigin_ && !YIsMandatory ? Min(value, yOrigin_) : value;
}

// Stacked areas draw forward unless the value axis is inverted. Unstacked ones leave the choice to
// the base class.
bool TAreaSeries::DrawSeriesForward(int valueIndex) {
    if (MultiArea() == maNone) return TCustomSeries::DrawSeriesForward(valueIndex);
    return !MandatoryAxis()->Inverted();
}

void TAreaSeries::PrepareLegendCanvas(int, TColor&, TBrushStyle& brushStyle) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // The colour that changes is the canvas brush's, not the legend's colour argument: the
    // symbol is filled as the area itself is filled.
    canvas->Brush()->SetColor(GetAreaBrushColor(canvas->Brush()->Color()));
    // The outline pen and the brush style handed back to the legend are the area's own, so the
    // legend symbol looks like the area.
    canvas->AssignVisiblePen(AreaLinesPen());
    brushStyle = AreaBrush();
}

void TAreaSeries::DrawLegendShape(int valueIndex, const TRect& rect) {
    TPlotCanvas3D* canvas = ParentChart()->InternalCanvas;
    // A gradient is the whole symbol: the filled rectangle of the line family would cover it.
    if (Gradient()->Visible()) {
        Gradient()->Draw(canvas, rect);
        return;
    }
    // An image brush needs a foreground and a background colour. The foreground is the brush
    // colour, or the legend item's colour when that is clDefault.
    if (AreaChartBrush()->ImageBitmap()) {
        const TColor fore = AreaChartBrush()->Color() == clDefault ? LegendItemColor(valueIndex)
                                                                   : AreaChartBrush()->Color();
        TColor back = GetAreaBrushColor(canvas->Brush()->Color());
        // Equal foreground and background colours would hide the image's pattern, so the
        // background falls back to white.
        if (back == fore) back = clWhite;
        canvas->AssignBrushColor(AreaChartBrush(), fore, back);
    }
    TCustomSeries::DrawLegendShape(valueIndex, rect);
}

// SetSubGallery maps indices 1 to 9 to these nine entries, in this order. Every other index goes
// to the base class.
void TAreaSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    TCustomSeries::CreateSubGallery(addSubChart);
    for (const AnsiString* name : {&PlotMsg_Stairs, &PlotMsg_Marks, &PlotMsg_Colors,
                                   &PlotMsg_Hollow, &PlotMsg_NoLines, &PlotMsg_Stack,
                                   &PlotMsg_Stack100, &PlotMsg_Points, &PlotMsg_Gradient})
        addSubChart(*name);
}

void TAreaSeries::SetSubGallery(int index) {
    switch (index) {
        case 1: SetStairs(true); break;
        case 2: Marks()->SetVisible(true); break;
        case 3: SetColorEachPoint(true); break;
        case 4: SetAreaBrush(bsClear); break;
        case 5: AreaLinesPen()->SetVisible(false); break;
        case 6: SetMultiArea(maStacked); break;
        case 7: SetMultiArea(maStacked100); break;
        case 8: Pointer()->SetVisible(true); break;
        case 9: Gradient()->SetVisible(true); break;
        default: TCustomSeries::SetSubGallery(index);
    }
}

// The gallery preview shows the gradient, ending in the series colour.
void TAreaSeries::PrepareForGallery(bool enabled) {
    TCustomSeries::PrepareForGallery(enabled);
    Gradient()->SetVisible(true);
    Gradient()->SetEndColor(GetSeriesColor());
}

// Values lie along X, so the X list is kept unordered and the category Y values ascending. The
// gradient runs right to left.
THorizAreaSeries::THorizAreaSeries(TComponent* owner) : TAreaSeries(owner) {
    SetHorizontal();
    XValues->SetOrder(loNone);
    YValues->SetOrder(loAscending);
    Gradient()->SetDirection(gdRightLeft);
}

// The mark box is centred vertically on the mark point and pushed right past the callout. For
// example, with length 10, distance 2 and box width 30, the box origin moves 27 right, the mark
// point 12 and the data point 2.
void THorizAreaSeries::DrawMark(int valueIndex, const AnsiString& text,
                                TSeriesMarkPosition* position) {
    TMarksCallout* callout = Marks()->GetCallout();
    const int length = callout->Length(), distance = callout->Distance();
    position->BoxOrigin.Y = position->MarkPoint.Y - position->BoxHeight / 2;
    position->BoxOrigin.X += length + distance + position->BoxWidth / 2;
    position->MarkPoint.X += length + distance;
    position->DataPoint.Y = position->MarkPoint.Y;
    position->DataPoint.X += distance;
    TCustomSeries::DrawMark(valueIndex, text, position);
}

namespace {

// The area series' published properties, for the component streams.
const bool areaSeriesPropertiesRegistered = [] {
    // Both area classes become known to the streams before their properties are registered.
    RegisterClasses({TAreaSeries::StaticClass(), THorizAreaSeries::StaticClass()});
    using A = TAreaSeries;
    const TMetaClass* area = A::StaticClass();
    PublishSeriesSettings(area, {"AreaBrush", "AreaChartBrush", "AreaColor", "AreaLinesPen",
                                 "ClickableLine", "ColorEachLine", "Dark3D", "DrawArea",
                                 "Gradient", "InvertedStairs", "LinePen", "Pointer", "Stairs",
                                 "Transparency"});
    // Made with the area drawn while the published default is without it: always stored.
    RegisterProperty(area, OrdinalProperty<A>("DrawArea", pkBool, &A::DrawArea, &A::SetDrawArea));
    // MultiArea is published as a view of the stacking mode, with maNone as its default.
    RegisterProperty(area, EnumProperty<A>("MultiArea", &A::MultiArea, &A::SetMultiArea,
                                           {"maNone", "maStacked", "maStacked100"}, maNone));
    RegisterProperty(area, OrdinalProperty<A>("UseYOrigin", pkBool, &A::UseYOrigin,
                                              &A::SetUseOrigin, 0));
    // YOrigin is written to the stream whatever its value.
    RegisterProperty(area, FloatProperty<A>("YOrigin", &A::YOrigin, &A::SetOrigin, kAlwaysStored));
    return true;
}();

}  // namespace
