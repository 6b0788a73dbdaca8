// The series' own stream properties: identifier and style, several data sources, custom axes by
// index, the points as the binary "Data" block, and the obsolete value-list multiplier.
#include <algorithm>

#include "PlotAxisPanel.h"
#include "PlotMarks.h"
#include "PlotPublished.h"
#include "PlotSeries.h"
#include "PlotSources.h"
#include "Plotconst.h"
#include "cl_filer.h"

namespace {

// Eight 32-bit fields and two flag bytes: the size WriteMarkPosition writes and ReadMarkPosition
// reads.
const int kMarkPositionSize = 34;
// A longer label keeps its first 255 characters: its length taken modulo 256 would keep only
// what is left over (44 of 300).
const int kMaxLabelLength = 255;

[[noreturn]] void BadData(const char* what) {
    throw EReadError(Plotconst::PlotMsg_InvalidSeriesData, AnsiString(what));
}

template <class T>
void Put(TStream* stream, T value) {
    // Writes the value's bytes as they lie in memory, at the type's exact size.
    stream->WriteBuffer(&value, sizeof value);
}

template <class T>
T Get(TStream* stream) {
    T value{};
    stream->ReadBuffer(&value, sizeof value);
    return value;
}

// The field order here must match ReadMarkPosition's order exactly.
void WriteMarkPosition(TStream* stream, const TSeriesMarkPosition& p) {
    Put<int32_t>(stream, p.DataPoint.X);
    Put<int32_t>(stream, p.DataPoint.Y);
    Put<uint8_t>(stream, p.DataPointFixed ? 1 : 0);
    Put<int32_t>(stream, p.MarkPoint.X);
    Put<int32_t>(stream, p.MarkPoint.Y);
    Put<uint8_t>(stream, p.IsCustom ? 1 : 0);
    Put<int32_t>(stream, p.BoxHeight);
    Put<int32_t>(stream, p.BoxOrigin.X);
    Put<int32_t>(stream, p.BoxOrigin.Y);
    Put<int32_t>(stream, p.BoxWidth);
}

TSeriesMarkPosition* ReadMarkPosition(TStream* stream) {
    // The new position is freed if any read fails. On success the caller owns it.
    auto* p = new TSeriesMarkPosition;
    try {
        p->DataPoint.X = Get<int32_t>(stream);
        p->DataPoint.Y = Get<int32_t>(stream);
        p->DataPointFixed = Get<uint8_t>(stream) != 0;
        p->MarkPoint.X = Get<int32_t>(stream);
        p->MarkPoint.Y = Get<int32_t>(stream);
        p->IsCustom = Get<uint8_t>(stream) != 0;
        p->BoxHeight = Get<int32_t>(stream);
        p->BoxOrigin.X = Get<int32_t>(stream);
        p->BoxOrigin.Y = Get<int32_t>(stream);
        p->BoxWidth = Get<int32_t>(stream);
    } catch (...) {
        delete p;
        throw;
    }
    return p;
}

// The fewest bytes one point record takes with these flags and further columns.
int64_t MinimalRecordSize(uint8_t flags, int furtherLists) {
    // Each record has at least its 8-byte mandatory value and 8 bytes per further list. A label
    // counts only its length byte. For example, tfNoMandatory and tfLabel with one further list
    // give 8 + 8 + 8 + 1 = 25.
    int64_t size = 8 + 8 * static_cast<int64_t>(furtherLists);
    if (flags & tfNoMandatory) size += 8;
    if (flags & tfColor) size += 4;
    if (flags & tfLabel) size += 1;
    if (flags & tfMarkPosition) size += kMarkPositionSize;
    return size;
}

int StyleBits(const TChartSeriesStyle& style) {
    int bits = 0;
    // Each style item is stored as the bit at its enum value.
    for (TChartSeriesStyleItem item : style) bits |= 1 << item;
    return bits;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The parent chart

void TCustomChartElement::ReadState(TReader* reader) {
    TComponent* parent = reader->Parent();
    // The element attaches to the reader's current parent. It then stands in as the parent while
    // its own state is read, and the reader's parent is restored both on success and on a failure.
    if (parent) SetParentComponent(parent);
    reader->SetParent(this);
    try {
        TComponent::ReadState(reader);
    } catch (...) {
        reader->SetParent(parent);
        throw;
    }
    reader->SetParent(parent);
}

// ---------------------------------------------------------------------------------------------
// Identifier and style

void TCustomChartSeries::DefineProperties(TFiler* filer) {
    TCustomChartElement::DefineProperties(filer);
    // Identifier and Style are each written only when not empty.
    filer->DefineProperty(
        "Identifier", [this](TReader* reader) { ReadIdentifier(reader); },
        [this](TWriter* writer) { WriteIdentifier(writer); }, !Identifier.IsEmpty());
    filer->DefineProperty(
        "Style", [this](TReader* reader) { ReadStyle(reader); },
        [this](TWriter* writer) { WriteStyle(writer); }, !Style.empty());
}

void TCustomChartSeries::ReadIdentifier(TReader* reader) { Identifier = reader->ReadString(); }

void TCustomChartSeries::WriteIdentifier(TWriter* writer) { writer->WriteString(Identifier); }

void TCustomChartSeries::ReadStyle(TReader* reader) {
    const int bits = reader->ReadInteger();
    Style.clear();
    // Only the items from tssIsTemplate to tssHideDataSource are taken back. Other bits are
    // dropped.
    for (int item = tssIsTemplate; item <= tssHideDataSource; ++item)
        if (bits & (1 << item)) Style.insert(static_cast<TChartSeriesStyleItem>(item));
}

void TCustomChartSeries::WriteStyle(TWriter* writer) { writer->WriteInteger(StyleBits(Style)); }

// ---------------------------------------------------------------------------------------------
// Data sources, custom axes and points

void TChartSeries::DefineProperties(TFiler* filer) {
    TCustomChartSeries::DefineProperties(filer);
    // The list is stored only for more than one source. A single source goes through the published
    // DataSource property.
    filer->DefineProperty(
        "DataSources", [this](TReader* reader) { ReadDataSources(reader); },
        [this](TWriter* writer) { WriteDataSources(writer); }, DataSources->Count() > 1);
    // Custom axes are stored as indexes into the chart's CustomAxes collection, so the collection
    // must have the same order when read back.
    filer->DefineProperty(
        "CustomHorizAxis", [this](TReader* reader) { ReadCustomHorizAxis(reader); },
        [this](TWriter* writer) { WriteCustomHorizAxis(writer); }, CustomHorizAxis() != nullptr);
    filer->DefineProperty(
        "CustomVertAxis", [this](TReader* reader) { ReadCustomVertAxis(reader); },
        [this](TWriter* writer) { WriteCustomVertAxis(writer); }, CustomVertAxis() != nullptr);
    // Data is stored when forced by AlwaysStoreData, or for manual points unless DoNotStoreData is
    // set.
    filer->DefineBinaryProperty(
        "Data", [this](TStream* stream) { ReadData(stream); },
        [this](TStream* stream) { WriteData(stream); },
        AlwaysStoreData || (ManualPoints && !DoNotStoreData));
}

void TChartSeries::ReadDataSources(TReader* reader) {
    // Only the names are kept here, in PendingDataSources. Nothing is looked up while reading.
    PendingDataSources.reset(new TStringList);
    reader->ReadListBegin();
    while (!reader->EndOfList()) PendingDataSources->Add(reader->ReadString());
    reader->ReadListEnd();
}

void TChartSeries::WriteDataSources(TWriter* writer) {
    writer->WriteListBegin();
    for (int i = 0; i < DataSources->Count(); ++i) writer->WriteString(DataSources->Get(i)->Name());
    writer->WriteListEnd();
}

// An index that names no custom axis of the chart is refused as bad data, not read from past
// the collection.
TChartAxis* TChartSeries::ReadCustomAxis(TReader* reader) {
    const int index = reader->ReadInteger();
    if (!ParentChart() || index < 0 || index >= ParentChart()->CustomAxes->Count())
        BadData("no custom axis of that index");
    return ParentChart()->CustomAxes->Get(index);
}

void TChartSeries::ReadCustomHorizAxis(TReader* reader) {
    // Reading goes through SetCustomHorizAxis, which also sets the axis kind to custom.
    SetCustomHorizAxis(ReadCustomAxis(reader));
}

void TChartSeries::WriteCustomHorizAxis(TWriter* writer) {
    writer->WriteInteger(CustomHorizAxis()->Index());
}

void TChartSeries::ReadCustomVertAxis(TReader* reader) { SetCustomVertAxis(ReadCustomAxis(reader)); }

void TChartSeries::WriteCustomVertAxis(TWriter* writer) {
    writer->WriteInteger(CustomVertAxis()->Index());
}

// The three tests look at every point, not only the first ones: a value, colour or label
// further on would otherwise not be stored and come back wrong from the form.
bool TChartSeries::HasNoMandatoryValues() {
    // True when any other-column value differs from its index. For example, 0, 1, 5 is caught at
    // index 2. An empty series, or one that does not use the other column, reports false.
    if (!UsesNotMandatory || Count() == 0) return false;
    for (int i = 0; i < Count(); ++i)
        if (NotMandatoryList->GetValue(i) != i) return true;
    return false;
}

bool TChartSeries::HasColors() {
    for (int i = 0; i < Count(); ++i) {
        const TColor color = InternalColor(i);
        // Colours that are the default or the series colour need not be stored.
        if (color != clDefault && color != GetSeriesColor()) return true;
    }
    return false;
}

bool TChartSeries::HasLabels() {
    // Only points that have an entry in LabelList are looked at.
    for (int i = 0; i < Min(Count(), LabelList.Count()); ++i)
        if (!LabelList.GetLabel(i).IsEmpty()) return true;
    return false;
}

uint8_t TChartSeries::SeriesGuessContents() {
    uint8_t flags = 0;
    if (HasNoMandatoryValues()) flags |= tfNoMandatory;
    if (HasColors()) flags |= tfColor;
    if (HasLabels()) flags |= tfLabel;
    if (Marks()->Positions().ExistCustom()) flags |= tfMarkPosition;
    return flags;
}

void TChartSeries::WriteData(TStream* stream) {
    // Each record is: [other value] mandatory value [colour] [length byte and label bytes] further
    // lists [mark position]. The bracketed parts appear only when their flag is set.
    const uint8_t flags = SeriesGuessContents();
    Put<uint8_t>(stream, flags);
    // The flag byte and the count make the 5-byte header that ReadData checks for.
    Put<int32_t>(stream, Count());
    for (int i = 0; i < Count(); ++i) {
        if (flags & tfNoMandatory) Put<double>(stream, NotMandatoryList->GetValue(i));
        Put<double>(stream, MandatoryList->GetValue(i));
        if (flags & tfColor) Put<int32_t>(stream, static_cast<int32_t>(InternalColor(i)));
        if (flags & tfLabel) {
            const AnsiString label = GetXLabel(i);
            // The length byte and the bytes written match, so a truncated label reads back whole.
            const int length = Min(label.Length(), kMaxLabelLength);
            Put<uint8_t>(stream, static_cast<uint8_t>(length));
            stream->WriteBuffer(label.c_str(), length);
        }
        for (int j = 2; j < ValueLists->Count(); ++j)
            Put<double>(stream, ValueLists->Get(j)->GetValue(i));
        if (flags & tfMarkPosition) {
            const TSeriesMarkPosition* position = Marks()->Positions().Get(i);
            // A point without a stored position writes a default one, so every record keeps the
            // same size.
            WriteMarkPosition(stream, position ? *position : TSeriesMarkPosition());
        }
    }
}

void TChartSeries::ReadData(TStream* stream) {
    // Clear runs first, so the block replaces all points. A read that fails partway keeps those
    // added before the failure.
    Clear();
    if (stream->Size() - stream->Position() < 5) BadData("no point count");
    // Bits 4 to 7 of the flags carry nothing and are ignored.
    const uint8_t flags = Get<uint8_t>(stream);
    const int32_t count = Get<int32_t>(stream);
    // Records hold the other column first and the mandatory one second. A series with X mandatory
    // swaps them back, so AddXY always gets X then Y.
    const bool horizontal = MandatoryList != YValues;
    const int furtherLists = ValueLists->Count() - 2;
    // These are the bytes that must still follow the label text in a record.
    const int64_t afterLabel =
        8 * static_cast<int64_t>(furtherLists) + (flags & tfMarkPosition ? kMarkPositionSize : 0);
    // An add handler may free the series: the reading ends there, touching nothing of it.
    const TLifeline::TWatch self = Watch();
    WithinUpdate([&] {
        // A negative count reads no point. A block that ends inside a record keeps the points
        // before that record and refuses the rest: each record is measured whole before it is
        // read.
        for (int i = 0; i < count; ++i) {
            if (stream->Size() - stream->Position() < MinimalRecordSize(flags, furtherLists))
                BadData("fewer bytes than points");
            // Without tfNoMandatory, the other value is the point's index.
            double a = flags & tfNoMandatory ? Get<double>(stream) : i;
            double b = Get<double>(stream);
            if (horizontal) std::swap(a, b);
            const TColor color =
                flags & tfColor ? static_cast<TColor>(Get<int32_t>(stream)) : clDefault;
            AnsiString label;
            if (flags & tfLabel) {
                const int length = Get<uint8_t>(stream);
                // The label must fit together with the further values and the mark position after
                // it.
                if (length + afterLabel > stream->Size() - stream->Position())
                    BadData("label past the end");
                label.SetLength(length);
                if (length) stream->ReadBuffer(&label[1], length);
            }
            for (int j = 2; j < ValueLists->Count(); ++j)
                ValueLists->Get(j)->PendingValue = Get<double>(stream);
            AddXY(a, b, label, color);
            if (self.Ended()) return;
            // Positions are appended in point order, after their point is added.
            if (flags & tfMarkPosition) Marks()->Positions().Append(ReadMarkPosition(stream));
        }
    });
    if (self.Ended()) return;
    // Points read from the block count as manual, so they are written back on the next save.
    ManualPoints = true;
}

// ---------------------------------------------------------------------------------------------
// The obsolete multiplier

void TChartValueList::DefineProperties(TFiler* filer) {
    TPersistent::DefineProperties(filer);
    // The property has no writer and is never stored. It is only read from old streams.
    filer->DefineProperty("Multiplier", ReadMultiplier, nullptr, false);
}

void TChartValueList::ReadMultiplier(TReader* reader) {
    // Any value other than 1 shows the message. The value itself is dropped.
    if (reader->ReadFloat() != 1.0)
        ShowMessageUser(AnsiString("Error: Multiplier property is obsolete.") + '\r' +
                        "Modify PlotDefs.inc (enable Multiplier) and recompile.");
}

// ---------------------------------------------------------------------------------------------
// Published properties

namespace {

// A value list's name that a series takes colours or labels from.
TPropertyInfo SourceNameProperty(const char* name, AnsiString TChartSeries::*field,
                                 void (TChartSeries::*set)(const AnsiString&)) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkString;
    // The object is cast to TChartSeries without a check, so this property suits series classes
    // only.
    info.GetText = [field](TObject* o) { return static_cast<TChartSeries*>(o)->*field; };
    info.SetText = [set](TObject* o, const AnsiString& v) { (static_cast<TChartSeries*>(o)->*set)(v); };
    return info;
}

// The properties every series publishes, for the component streams.
const bool seriesPropertiesRegistered = [] {
    using E = TCustomChartElement;
    using C = TCustomChartSeries;
    using S = TChartSeries;
    RegisterProperty(E::StaticClass(),
                     OrdinalProperty<E>("Active", pkBool, &E::Active, &E::SetActive, 1));
    const TMetaClass* custom = C::StaticClass();
    RegisterProperty(custom, OrdinalProperty<C>("ShowInLegend", pkBool, &C::ShowInLegend,
                                                &C::SetShowInLegend, 1));
    RegisterProperty(custom, StringProperty<C>("Title", &C::Title, &C::SetTitle));
    const TMetaClass* series = S::StaticClass();
    RegisterProperty(series, OrdinalProperty<S>("ColorEachPoint", pkBool, &S::ColorEachPoint,
                                                &S::SetColorEachPoint, 0));
    RegisterProperty(series, SourceNameProperty("ColorSource", &S::ColorSource,
                                                 &S::SetColorSource));
    // Cursor is read and written straight through the field, with no setter.
    RegisterProperty(series, FieldProperty<S>("Cursor", pkInteger, &S::Cursor, crDefault));
    RegisterProperty(series, OrdinalProperty<S>("Depth", pkInteger, &S::Depth, &S::SetDepth, -1));
    RegisterProperty(series, EnumProperty<S>("HorizAxis", &S::HorizAxis, &S::SetHorizAxis,
                                             {"aTopAxis", "aBottomAxis", "aBothHorizAxis",
                                              "aCustomHorizAxis"},
                                             aBottomAxis));
    RegisterProperty(series, SubObjectProperty<S>("Marks", &S::Marks));
    // Never stored: a series is streamed as its chart's child.
    TPropertyInfo parentChart =
        ComponentProperty<S, TCustomAxisPanel>("ParentChart", &S::ParentChart, &S::SetParentChart);
    parentChart.IsStored = [](TObject*) { return false; };
    RegisterProperty(series, parentChart);
    RegisterProperty(series, ComponentProperty<S, TComponent>("DataSource", &S::GetDataSource,
                                                              &S::SetDataSource));
    // PercentFormat is written only when IsPercentFormatStored allows it. SeriesColor and
    // ValueFormat below follow their own tests.
    RegisterProperty(series,
                     StoredWhen<S>(StringProperty<S>("PercentFormat", &S::PercentFormat,
                                                     &S::SetPercentFormat),
                                   [](S* s) { return s->IsPercentFormatStored(); }));
    RegisterProperty(series, StoredWhen<S>(OrdinalProperty<S>("SeriesColor", pkColor,
                                                              &S::SeriesColor,
                                                              &S::SetSeriesColor),
                                           [](S* s) { return s->IsColorStored(); }));
    RegisterProperty(series,
                     StoredWhen<S>(StringProperty<S>("ValueFormat", &S::ValueFormat,
                                                     &S::SetValueFormat),
                                   [](S* s) { return s->IsValueFormatStored(); }));
    RegisterProperty(series, EnumProperty<S>("VertAxis", &S::VertAxis, &S::SetVertAxis,
                                             {"aLeftAxis", "aRightAxis", "aBothVertAxis",
                                              "aCustomVertAxis"},
                                             aLeftAxis));
    RegisterProperty(series, SourceNameProperty("XLabelsSource", &S::XLabelsSource,
                                                 &S::SetLabelsSource));
    // The two value lists are published as sub-objects, so their own properties, Multiplier
    // included, are streamed within them.
    TPropertyInfo xValues;
    xValues.Name = "XValues";
    xValues.Kind = pkObject;
    xValues.GetSubObject = [](TObject* o) -> TPersistent* { return static_cast<S*>(o)->XValues; };
    RegisterProperty(series, xValues);
    // YValues starts as a copy of the XValues entry and differs only in its name and getter.
    TPropertyInfo yValues = xValues;
    yValues.Name = "YValues";
    yValues.GetSubObject = [](TObject* o) -> TPersistent* { return static_cast<S*>(o)->YValues; };
    RegisterProperty(series, yValues);
    // The lambda runs once, during static initialisation. The flag only makes it run.
    return true;
}();

}  // namespace
