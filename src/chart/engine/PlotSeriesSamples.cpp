// Series sorting by labels and by the mandatory column, random sample points for previews and
// gallery thumbnails, and copying another series' formatting and data.
#include <algorithm>
#include <utility>
#include <vector>

#include "PlotAxisPanel.h"
#include "PlotErrors.h"
#include "PlotMarks.h"
#include "PlotProcs.h"
#include "PlotSources.h"
#include "Plotconst.h"
#include "cl_datetime.h"

using namespace Plotconst;

// When set, random sample points may be added outside design time too.
bool PlotRandomAtRunTime = false;
int clPlotGallery1 = 0;
// Palette indexes for gallery previews. The first series of a chart takes clPlotGallery1, and
// every other series, or one without a chart, takes clPlotGallery2.
int clPlotGallery2 = 3;

void TCustomSeriesList::FillSampleValues(int number) {
    // The handlers of a series' new points may free series, or the chart with this list.
    ForEachRemaining(*this, [number](TChartSeries* series) { series->FillSampleValues(number); });
}

// ---------------------------------------------------------------------------------------------
// Sorting

int TChartSeries::CompareLabelIndex(int index1, int index2) {
    // A byte-wise, case-sensitive comparison of the two labels, turned into -1, 0 or 1 and negated
    // for a descending order.
    const int order = GetXLabel(index1).str().compare(GetXLabel(index2).str());
    const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
    return LabelSortOrder == loDescending ? -sign : sign;
}

void TChartSeries::SortByLabels(TChartListOrder order) {
    if (order == loNone) return;
    // The comparator reads LabelSortOrder, so it is set before sorting starts.
    LabelSortOrder = order;
    // The followers told of each change may free the series.
    const TLifeline::TWatch self = Watch();
    SortPoints(Count(), [this](int a, int b) { return CompareLabelIndex(a, b); });
    if (self.Ended()) return;
    // The label order is not kept. Once sorted, the other column is refilled as a sequence in the
    // new point order.
    LabelSortOrder = loNone;
    NotMandatoryList->FillSequence();
    if (!self.Ended()) Repaint();
}

void TChartSeries::CheckOrder() {
    // Only an ordered mandatory column is sorted. The other column is refilled only when no value
    // source feeds it.
    if (MandatoryList->Order() == loNone) return;
    const TLifeline::TWatch self = Watch();
    MandatoryList->Sort();
    if (self.Ended()) return;
    if (NotMandatoryList->ValueSource().IsEmpty()) NotMandatoryList->FillSequence();
    if (!self.Ended()) Repaint();
}

// ---------------------------------------------------------------------------------------------
// Sample values

void TChartSeries::FillSampleValues(int number) {
    // A negative count throws. Zero takes SampleCount when that is positive, and otherwise the
    // series' own default count.
    if (number < 0) throw ChartException(PlotMsg_FillSample);
    if (number == 0) number = SampleCount > 0 ? SampleCount : NumSampleValues();
    // The clear handler, and the followers at the end of the update, may free the series.
    const TLifeline::TWatch watch = Watch();
    WithinUpdate([&] {
        // Survives reports false when the series was freed during Clear, and nothing more is done
        // to it.
        if (!Survives([this] { Clear(); })) return;
        RandSeed = static_cast<uint32_t>(Random(7774444));
        AddSampleValues(number, false);
        if (!watch.Ended()) CheckOrder();
    });
    // Sample points are not manual points, so the Data block is not stored for them unless
    // AlwaysStoreData is set.
    if (!watch.Ended()) ManualPoints = false;
}

int TChartSeries::RandomValue(int limit) { return Random(limit); }

TSeriesRandomBounds TChartSeries::RandomBounds(int numValues) {
    // Without a chart that holds values, Y spans 0 to 1000 and X runs over the point indexes.
    double minY = 0, maxY = 1000, minX = 0, maxX = numValues - 1;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && chart->GetMaxValuesCount() > 0) {
        minY = chart->MinYValue(GetVertAxis());
        maxY = chart->MaxYValue(GetVertAxis());
        // Equal bounds are widened: min and max 5 give 5 to 10, and min and max 0 give 0 to 1000.
        // X works the same way, falling back to numValues - 1.
        if (minY == maxY) maxY = maxY == 0 ? 1000 : 2 * minY;
        minX = chart->MinXValue(GetHorizAxis());
        maxX = chart->MaxXValue(GetHorizAxis());
        if (minX == maxX) maxX = maxX == 0 ? numValues - 1 : 2 * minX;
        // With X mandatory, the random walk runs on X, so the two ranges trade places.
        if (!YIsMandatory) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
    } else if (XValues->DateTime()) {
        // Date-time X values start from today, one day per point.
        minX = static_cast<double>(Date());
        maxX = minX + numValues - 1;
    }
    TSeriesRandomBounds bounds;
    // With X from 0 to 9 and 10 points the step is 1. A single point takes the whole width as its
    // step.
    bounds.StepX = numValues > 1 ? (maxX - minX) / (numValues - 1) : maxX - minX;
    // Clamped to the int range so that rounding it for Random and for the spread fits an int.
    bounds.DifY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    bounds.MinY = minY;
    // The walk starts at a random level between minY and minY + DifY.
    bounds.StartY = minY + RandomValue(PlotRound(bounds.DifY));
    bounds.StartX = minX;
    return bounds;
}

void TChartSeries::AddSampleValues(int numValues, bool onlyMandatory) {
    const TSeriesRandomBounds bounds = RandomBounds(numValues);
    // Each step moves y by a random amount from -spread/2 up to spread/2. For a span of 1000,
    // spread is 250 and a step lies between -125 and 124. The result is kept non-negative by abs.
    const int spread = PlotRound(bounds.DifY) / 4;
    double x = bounds.StartX, y = bounds.StartY;
    // A handler of a new point may free the series.
    const TLifeline::TWatch self = Watch();
    for (int i = 0; i < numValues && !self.Ended(); ++i) {
        y = std::abs(y + RandomValue(spread) - spread / 2);
        // Mandatory-only series add the value alone. A series with X mandatory gets the walked
        // value as X.
        if (onlyMandatory)
            Add(y);
        else if (YIsMandatory)
            AddXY(x, y);
        else
            AddXY(y, x);
        x += bounds.StepX;
    }
}

bool TChartSeries::CanAddRandomPoints() { return PlotRandomAtRunTime || InState(csDesigning); }

void TChartSeries::PrepareForGallery(bool enabled) {
    // Gallery thumbnails get 4 points. The marks are set up small and sparse but left hidden.
    FillSampleValues(4);
    Marks()->Hide();
    Marks()->Font()->SetSize(7);
    Marks()->SetArrowLength(4);
    Marks()->SetDrawEvery(2);
    SetColorEachPoint(false);
    if (!enabled) {
        // A disabled preview is drawn in a fixed grey.
        SetSeriesColor(static_cast<TColor>(0xC0C0C0));
        return;
    }
    TCustomAxisPanel* chart = ParentChart();
    const int index = chart && chart->SeriesList->IndexOf(this) == 0 ? clPlotGallery1
                                                                      : clPlotGallery2;
    SetSeriesColor(chart ? chart->GetDefaultColor(index) : ::GetDefaultColor(index));
}

void TChartSeries::CreateSubGallery(const TChartSubGalleryProc& addSubChart) const {
    addSubChart(PlotMsg_Normal);
}

// ---------------------------------------------------------------------------------------------
// Copying

void TChartSeries::AssignFormat(TChartSeries* source) {
    // The series is unhooked from its data source before any format is copied.
    SetDataSource(nullptr);
    // The lists are paired by role. If the orientations differ, this series' X list takes the
    // source's Y settings and its Y list the source's X settings.
    const bool same = YIsMandatory == source->YIsMandatory;
    XValues->Assign(same ? source->XValues : source->YValues);
    YValues->Assign(same ? source->YValues : source->XValues);
    // Further lists, from index 2 on, are paired by position up to the shorter of the two lists.
    const int last = Min(ValueLists->Count(), source->ValueLists->Count()) - 1;
    for (int j = 2; j <= last; ++j) ValueLists->Get(j)->Assign(source->ValueLists->Get(j));
    XLabelsSource = source->XLabelsSource;
    ColorSource = source->ColorSource;
    SetMarks(source->Marks());
    seriesColor_ = source->seriesColor_;
    ChangeInternalColor(source->AutomaticColor);
    colorEachPoint_ = source->colorEachPoint_;
    valueFormat_ = source->valueFormat_;
    percentFormat_ = source->percentFormat_;
    // The axis fields are copied without their setters. RecalcGetAxis at the end resolves the
    // copied choice.
    customHorizAxis_ = source->customHorizAxis_;
    horizAxis_ = source->horizAxis_;
    customVertAxis_ = source->customVertAxis_;
    vertAxis_ = source->vertAxis_;
    RecalcTriggers = source->RecalcTriggers;
    Cursor = source->Cursor;
    depth_ = source->depth_;
    RecalcGetAxis();
}

void TChartSeries::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TChartSeries*>(source);
    // The base part is copied first. A source that is not a series stops there.
    TCustomChartSeries::Assign(source);
    if (!other) return;
    AssignFormat(other);
    if (other->SeriesFunction && !SeriesFunction) other->SeriesFunction->SetParentSeries(this);
    ManualPoints = other->ManualPoints;
    // Points are copied when the source has none from a data source, or has manual points. A
    // source at design time with no manual points gives none.
    if (!other->GetDataSource() || other->ManualPoints) {
        // The points are rebuilt from the source with their colours and labels; the handlers on
        // the way may free this series.
        if ((other->ManualPoints || !other->InState(csDesigning)) &&
            !Survives([&] { AssignValues(other); }))
            return;
    } else {
        // Otherwise this series takes over the source's data sources instead of its points.
        DataSources->Clear();
        // Taken over from the other series, a series source leaves its list: go by a copy.
        std::vector<TComponent*> sources;
        for (int i = 0; i < other->DataSources->Count(); ++i)
            sources.push_back(other->DataSources->Get(i));
        for (TComponent* component : sources) InternalAddDataSource(component);
    }
    CheckDataSource();
}

void TChartSeries::ReplaceList(TChartValueList* oldList, TChartValueList* newList) {
    // newList is removed first so that it is not listed twice once it takes the old list's place.
    // If oldList is not in the list, neither list is deleted.
    ValueLists->Remove(newList);
    const int index = ValueLists->IndexOf(oldList);
    if (index < 0) return;
    newList->SetName(oldList->Name());
    // The mandatory and the other column take the new list where they held the old one: on a
    // horizontal series X is the mandatory column, and Y stays the other one.
    if (oldList == XValues) XValues = newList;
    if (oldList == YValues) YValues = newList;
    if (MandatoryList == oldList) MandatoryList = newList;
    if (NotMandatoryList == oldList) NotMandatoryList = newList;
    ValueLists->SetItem(index, newList);
    // oldList is deleted only after every pointer to it has been moved to newList.
    delete oldList;
}

void TChartSeries::SetChartValueList(TChartValueList* list, TChartValueList* value) {
    list->Assign(value);
    Repaint();
}

TChartValueList* TChartSeries::GetYValueList(const AnsiString& name) {
    const AnsiString wanted = AnsiUpperCase(name);
    // Names match without regard to case, among the lists from index 2 on. With no match, YValues
    // is returned.
    for (int j = 2; j < ValueLists->Count(); ++j)
        if (AnsiUpperCase(ValueLists->Get(j)->Name()) == wanted) return ValueLists->Get(j);
    return YValues;
}
