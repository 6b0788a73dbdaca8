// The series and tool type registries and the series operations.
#include "ChartRegistry.h"

#include "AreaSeries.h"
#include "BarSeries.h"
#include "FastLineSeries.h"
#include "PieSeries.h"
#include "PlotHandlers.h"
#include "PlotProcs.h"
#include "PlotSources.h"
#include "Plotconst.h"

using namespace Plotconst;

// Both stay null until EnsureRegistries runs. RegistriesLifetime deletes them at exit and sets
// them back to null.
TPlotSeriesTypes* PlotSeriesTypes = nullptr;
TPlotToolTypes* PlotToolTypes = nullptr;
const TMetaClass* PlotPageNumToolClass = nullptr;

// Registrations from other units may run first at start-up.
void EnsureRegistries() {
    // Each registry is made only while its pointer is still null. The order of static initializers
    // across units is unspecified, so whichever runs first creates the single instance and later
    // calls keep it.
    if (!PlotSeriesTypes) PlotSeriesTypes = new TPlotSeriesTypes;
    if (!PlotToolTypes) PlotToolTypes = new TPlotToolTypes;
}

namespace {
// A namespace-scope object whose constructor runs during static initialization and whose
// destructor runs at program exit.
struct RegistriesLifetime {
    RegistriesLifetime() {
        Randomize();
        EnsureRegistries();
    }
    ~RegistriesLifetime() {
        delete PlotSeriesTypes;
        PlotSeriesTypes = nullptr;
        delete PlotToolTypes;
        PlotToolTypes = nullptr;
    }
} registriesLifetime;
}  // namespace

// Frees every entry before emptying the vector; the destructor calls this, so no entry outlives
// the registry.
void TPlotSeriesTypes::Clear() {
    for (TPlotSeriesType* type : items_) delete type;
    items_.clear();
}

// Entries that have a function class are skipped, so a pair registered with a function never
// answers a series-class lookup. The first plain entry wins.
TPlotSeriesType* TPlotSeriesTypes::Find(const TMetaClass* seriesClass) const {
    for (TPlotSeriesType* type : items_)
        if (type->SeriesClass == seriesClass && !type->FunctionClass) return type;
    return nullptr;
}

void TPlotSeriesTypes::Remove(const TMetaClass* metaClass, bool byFunction) {
    // Walks backwards so that erasing index i does not shift entries still to be visited. Every
    // matching entry is removed, not just the first.
    for (size_t i = items_.size(); i-- > 0;) {
        TPlotSeriesType* type = items_[i];
        // byFunction picks which field is compared. A null metaClass matches the entries whose
        // chosen field is null; for example, Remove(nullptr, false) drops the function-only
        // entries.
        if ((byFunction ? type->FunctionClass : type->SeriesClass) != metaClass) continue;
        delete type;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A linear scan that gives -1 when the class is absent.
int TPlotToolTypes::IndexOf(const TMetaClass* toolClass) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[i] == toolClass) return i;
    return -1;
}

void RegisterPlotSeriesFunction(const TMetaClass* seriesClass, const TMetaClass* functionClass,
                                const AnsiString* description, const AnsiString* galleryPage,
                                int numGallerySeries) {
    EnsureRegistries();
    // The classes are passed to RegisterClass before the duplicate check, so registering an
    // existing pair again still calls RegisterClass.
    if (seriesClass) RegisterClass(seriesClass);
    if (functionClass) RegisterClass(functionClass);
    // The (series class, function class) pair is the key. An existing pair keeps its first
    // description, gallery page and count, and the new arguments are dropped.
    for (int i = 0; i < PlotSeriesTypes->Count(); ++i) {
        const TPlotSeriesType* type = PlotSeriesTypes->Get(i);
        if (type->SeriesClass == seriesClass && type->FunctionClass == functionClass) return;
    }
    // Description and GalleryPage are kept as pointers, so the strings they point to must live as
    // long as the entry.
    auto* type = new TPlotSeriesType;
    type->SeriesClass = seriesClass;
    type->FunctionClass = functionClass;
    type->Description = description;
    type->GalleryPage = galleryPage;
    type->NumGallerySeries = numGallerySeries;
    PlotSeriesTypes->Add(type);
}

void RegisterPlotSeries(const TMetaClass* seriesClass, const AnsiString* description,
                        const AnsiString* galleryPage, int numGallerySeries) {
    RegisterPlotSeriesFunction(seriesClass, nullptr, description, galleryPage, numGallerySeries);
}

void RegisterPlotSeries(const TMetaClass* seriesClass, const AnsiString* description) {
    // Defaults to the standard gallery page with 2 gallery series.
    RegisterPlotSeries(seriesClass, description, &PlotMsg_GalleryStandard, 2);
}

void RegisterPlotFunction(const TMetaClass* functionClass, const AnsiString* description,
                          const AnsiString* galleryPage, int numGallerySeries) {
    RegisterPlotSeriesFunction(nullptr, functionClass, description, galleryPage,
                               numGallerySeries);
}

void RegisterPlotBasicFunction(const TMetaClass* functionClass, const AnsiString* description) {
    RegisterPlotFunction(functionClass, description, &PlotMsg_GalleryStandard, 2);
}

void UnRegisterPlotSeries(const TMetaClass* const classes[], int highIndex) {
    // highIndex is the last index, so -1 removes nothing. Each class loses all its series entries,
    // including those paired with a function.
    for (int i = 0; i <= highIndex; ++i) PlotSeriesTypes->Remove(classes[i], false);
}

void UnRegisterPlotFunctions(const TMetaClass* const classes[], int highIndex) {
    for (int i = 0; i <= highIndex; ++i) PlotSeriesTypes->Remove(classes[i], true);
}

void RegisterPlotTools(const TMetaClass* const classes[], int highIndex) {
    EnsureRegistries();
    for (int i = 0; i <= highIndex; ++i) {
        // A class already listed is skipped before RegisterClass is called.
        if (PlotToolTypes->IndexOf(classes[i]) >= 0) continue;
        RegisterClass(classes[i]);
        PlotToolTypes->Add(classes[i]);
    }
}

void UnRegisterPlotTools(const TMetaClass* const classes[], int highIndex) {
    for (int i = 0; i <= highIndex; ++i) {
        // Classes that are not listed are ignored.
        const int index = PlotToolTypes->IndexOf(classes[i]);
        if (index >= 0) PlotToolTypes->Remove(index);
    }
}

void RegisterPlotStandardSeries() {
    RegisterPlotSeries(TLineSeries::StaticClass(), &PlotMsg_GalleryLine);
    RegisterPlotSeries(TBarSeries::StaticClass(), &PlotMsg_GalleryBar);
    RegisterPlotSeries(THorizBarSeries::StaticClass(), &PlotMsg_GalleryHorizBar);
    RegisterPlotSeries(TAreaSeries::StaticClass(), &PlotMsg_GalleryArea);
    RegisterPlotSeries(TPointSeries::StaticClass(), &PlotMsg_GalleryPoint);
    // Pie, horizontal line and horizontal area show 1 gallery series; the others show 2, fast line
    // by passing it and the first five through the two-argument default.
    RegisterPlotSeries(TPieSeries::StaticClass(), &PlotMsg_GalleryPie, &PlotMsg_GalleryStandard, 1);
    RegisterPlotSeries(TFastLineSeries::StaticClass(), &PlotMsg_GalleryFastLine,
                       &PlotMsg_GalleryStandard, 2);
    RegisterPlotSeries(THorizLineSeries::StaticClass(), &PlotMsg_GalleryHorizLine,
                       &PlotMsg_GalleryStandard, 1);
    RegisterPlotSeries(THorizAreaSeries::StaticClass(), &PlotMsg_GalleryHorizArea,
                       &PlotMsg_GalleryStandard, 1);
}

AnsiString GetGallerySeriesName(TChartSeries* series) {
    const TPlotSeriesType* type = PlotSeriesTypes->Find(series->ClassType());
    // Falls back to the class name when the class has no plain entry or its entry has no
    // description.
    return type && type->Description ? *type->Description : series->ClassName();
}

// ---------------------------------------------------------------------------------------------
// Series operations

AnsiString GetNewSeriesName(TComponent* owner) { return PlotGetUniqueName(owner, "Series"); }

TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart,
                              const TMetaClass* seriesClass, const TMetaClass* functionClass) {
    // Without a chart there is nothing to put the series on nor to ask for its owner.
    if (!chart) throw ChartException(PlotMsg_NewSeriesNoChart);
    // The owner defaults to the chart. The loop then makes the chart the owner whenever any series
    // already on it is owned by the chart, even if the caller passed another owner.
    if (!owner) owner = chart;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        if (chart->GetSeries(i)->Owner() == chart) owner = chart;
    // The series is created under the chosen owner and named with the "Series" prefix, unique
    // within that owner.
    auto* series = dynamic_cast<TChartSeries*>(CreateComponent(seriesClass, owner));
    series->SetName(GetNewSeriesName(owner));
    series->SetParentChart(chart);
    if (functionClass) CreateNewPlotFunction(series, functionClass);
    return series;
}

TPlotFunction* CreateNewPlotFunction(TChartSeries* series, const TMetaClass* functionClass) {
    // The function is owned by the series' owner, not by the series, and gets a name with the
    // "PlotFunction" prefix that is unique within that owner.
    auto* function = CheckedCast<TPlotFunction>(CreateComponent(functionClass, series->Owner()));
    function->SetParentSeries(series);
    function->SetName(PlotGetUniqueName(series->Owner(), "PlotFunction"));
    return function;
}

TChartSeries* CloneChartSeries(TChartSeries* series) {
    return CloneChartSeries(series, series->Owner(), series->ParentChart());
}

TChartSeries* CloneChartSeries(TChartSeries* series, TCustomAxisPanel* chart) {
    return CloneChartSeries(series, series->Owner(), chart);
}

TChartSeries* CloneChartSeries(TChartSeries* series, TComponent* owner, TCustomAxisPanel* chart) {
    // The clone gets a new function of the same class; the settings come over through Assign on
    // the next lines.
    const TMetaClass* functionClass =
        series->SeriesFunction ? series->SeriesFunction->ClassType() : nullptr;
    // CreateNewSeries's owner rules apply, so the clone may end up owned by the chart and not by
    // `owner`.
    TChartSeries* clone = CreateNewSeries(owner, chart, series->ClassType(), functionClass);
    clone->Assign(series);
    return clone;
}

void ChangeSeriesType(TChartSeries*& series, const TMetaClass* newClass) {
    // For the same class nothing is created, and the caller's pointer is left unchanged.
    if (series->ClassType() == newClass) return;
    TChartSeries* replacement = CreateNewSeries(series->Owner(), series->ParentChart(), newClass);
    // AssignSeries frees the old series and nulls `series` through the reference; the next line
    // then points it at the replacement.
    AssignSeries(series, replacement);
    series = replacement;
}

void ChangeAllSeriesType(TCustomAxisPanel* chart, const TMetaClass* newClass) {
    // `series` is a local copy, so ChangeSeriesType's update of it does not touch the chart's
    // list. The chart gets the new series through ExchangeSeries inside AssignSeries.
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        ChangeSeriesType(series, newClass);
    }
}

void AssignSeries(TChartSeries*& oldSeries, TChartSeries*& newSeries) {
    if (oldSeries == newSeries) return;
    // After Assign, the eight event handlers are copied one by one.
    newSeries->Assign(oldSeries);
    newSeries->AfterDrawValues = oldSeries->AfterDrawValues;
    newSeries->BeforeDrawValues = oldSeries->BeforeDrawValues;
    newSeries->OnAfterAdd = oldSeries->OnAfterAdd;
    newSeries->OnBeforeAdd = oldSeries->OnBeforeAdd;
    newSeries->OnClearValues = oldSeries->OnClearValues;
    newSeries->OnClick = oldSeries->OnClick;
    newSeries->OnDblClick = oldSeries->OnDblClick;
    newSeries->OnGetMarkText = oldSeries->OnGetMarkText;
    // The name is saved now because the old series is freed below. The new series takes the name
    // only after that, so the two never hold it at the same time.
    const AnsiString name = oldSeries->Name();
    // The loop ends only because RemoveLinkedSeries takes `linked` out of the old series' list.
    // Each linked series has its data-source slot redirected in place, so the slot keeps its
    // position.
    while (oldSeries->LinkedSeries->Count() > 0) {
        TChartSeries* linked = oldSeries->LinkedSeries->Get(0);
        const int at = linked->DataSources->IndexOf(oldSeries);
        if (at >= 0) linked->DataSources->InheritedSetItem(at, newSeries);
        oldSeries->RemoveLinkedSeries(linked);
        newSeries->AddLinkedSeries(linked);
    }
    TCustomAxisPanel* chart = oldSeries->ParentChart();
    if (chart) {
        // Tools pointing at the old series are repointed before the series is freed.
        for (int i = 0; i < chart->Tools->Count(); ++i)
            if (auto* tool = dynamic_cast<TPlotCustomToolSeries*>(chart->Tools->Get(i)))
                if (tool->Series() == oldSeries) tool->SetSeries(newSeries);
        chart->ExchangeSeries(oldSeries, newSeries);
    }
    TObject::Free(oldSeries);
    // The caller's variable is nulled through the reference, so it never keeps the freed pointer.
    oldSeries = nullptr;
    newSeries->SetName(name);
    // The title-change event is broadcast only after the new series has its name.
    if (chart) chart->BroadcastSeriesEvent(newSeries, seChangeTitle);
    newSeries->CheckDataSource();
    if (!newSeries->GetDataSource()) newSeries->RefreshSeries();
}

namespace {

// The series' legend symbol drawn on `canvas` through its chart's canvas. A series on an axis
// panel that is no chart takes the legend background and symbol pen the panel has, having no
// chart legend to take them from.
void PaintOnChartCanvas(TChartSeries* series, TCanvas* canvas, const TRect& rect) {
    TCustomAxisPanel* panel = series->ParentChart();
    if (auto* chart = dynamic_cast<TCustomChart*>(panel)) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(chart->Legend()->Color());
        chart->LegendBackColor = chart->Legend()->Color();
        chart->Legend()->PrepareSymbolPen();
    }
    TPlotCanvas3D* chartCanvas = panel->InternalCanvas;
    // With full rotation support, the chart canvas is not retargeted and the symbol is drawn
    // through it as is. Otherwise its target is switched to `canvas` for the drawing.
    if (chartCanvas->GetSupportsFullRotation()) {
        series->DrawLegend(-1, rect);
        return;
    }
    chartCanvas->SetCanvas(canvas);
    // The finally part resets the chart canvas to ControlCanvas even when DrawLegend throws.
    TryFinally([&] { series->DrawLegend(-1, rect); },
               [&] { chartCanvas->SetCanvas(panel->ControlCanvas); });
}

}  // namespace

void PaintSeriesLegend(TChartSeries* series, TCanvas* canvas, const TRect& rect,
                       TCustomChart* chart) {
    // A temporary chart is owned here and destroyed when the function returns, which is after the
    // finally part has detached the series from it.
    TOwnedPtr<TCustomChart> temporary;
    // Decided before any change. A series that already has a chart keeps it, and the `chart`
    // argument is ignored.
    const bool borrowed = !series->ParentChart();
    if (borrowed) {
        if (!chart) {
            temporary.reset(new TCustomChart(nullptr));
            chart = temporary.get();
        }
        series->SetParentChart(chart);
    }
    // The series leaves a lent chart also when the drawing fails.
    TryFinally([&] { PaintOnChartCanvas(series, canvas, rect); },
               [&] {
                   if (borrowed) series->SetParentChart(nullptr);
               });
}

// x and y are unused. An accepted drop shows crPlotHand; a refused one shows crNoDrop.
TCursor TPlotDragObject::GetDragCursor(bool accepted, int, int) {
    return accepted ? static_cast<TCursor>(crPlotHand) : crNoDrop;
}
