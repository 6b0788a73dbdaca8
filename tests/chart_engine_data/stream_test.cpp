// The series' stream properties: the "Data" block byte by byte and in round trips (labels,
// colours and X values anywhere in long series, long labels, null points, mark positions,
// further columns, horizontal series), malformed blocks, and the other defined properties.
#include <gtest/gtest.h>

#include <cstring>

#include "PlotMarks.h"
#include "chart_test_support.h"
#include "cl_filer.h"
#include "cl_hooks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes the buffer from the whole stream and rewinds to position 0 before reading, so the caller's
// position is lost. An empty stream gives an empty vector and ReadBuffer is never called.
Bytes BytesOf(TMemoryStream& stream) {
    Bytes bytes(static_cast<size_t>(stream.Size()));
    stream.SetPosition(0);
    if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Each test gets a new panel holding a series named "Series1". Every series made through NewSeries
// is added to that same panel.
class DataStreamTest : public ::testing::Test {
protected:
    // The name is set only when its first character is not the terminator. Otherwise the series
    // keeps whatever name its constructor gave it.
    TestLineSeries* NewSeries(const char* name = "") {
        auto* series = new TestLineSeries(panel.get());
        if (*name) series->SetName(name);
        panel->AddSeries(series);
        return series;
    }
    Bytes Written(TChartSeries* series) {
        TMemoryStream stream;
        series->WriteData(&stream);
        return BytesOf(stream);
    }
    // The buffer is rewound after being filled so ReadData starts at the block's first byte. An
    // empty buffer leaves an empty stream, which the truncation cases need.
    void Read(TChartSeries* series, const Bytes& bytes) {
        TMemoryStream stream;
        if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        stream.SetPosition(0);
        series->ReadData(&stream);
    }
    // Writes the series' points and reads them into a new series.
    TChartSeries* RoundTrip(TChartSeries* series) {
        // The copy must have the same shape as the source. It is made horizontal when the source's
        // Y is not mandatory. Every value list from index 2 on is rebuilt with the same name.
        TChartSeries* copy = NewSeries();
        if (!series->YIsMandatory) copy->SetHorizontal();
        for (int j = 2; j < series->ValueLists->Count(); ++j)
            new TChartValueList(copy, series->ValueLists->Get(j)->Name());
        Read(copy, Written(series));
        return copy;
    }
    // ASSERT stops at the first mismatch, and the streamed index names the point where it
    // happened.
    static void ExpectSamePoints(TChartSeries* a, TChartSeries* b) {
        ASSERT_EQ(a->Count(), b->Count());
        for (int i = 0; i < a->Count(); ++i) {
            ASSERT_EQ(a->XValues->GetValue(i), b->XValues->GetValue(i)) << i;
            ASSERT_EQ(a->YValues->GetValue(i), b->YValues->GetValue(i)) << i;
            ASSERT_EQ(a->InternalColor(i), b->InternalColor(i)) << i;
            ASSERT_EQ(a->GetXLabel(i), b->GetXLabel(i)) << i;
        }
    }
    AxisPanelPtr panel{new TestAxisPanel};
    TestLineSeries* series = NewSeries("Series1");
};

// The copy already holds the point (9, 9). After the read it matches the source exactly, which
// shows ReadData replaces existing points rather than appending to them. UpdateCount of 0 shows
// the update bracket was closed again.
TEST_F(DataStreamTest, TwoPlainPointsGiveTheDocumentedBlock) {
    series->AddXY(0, 5);
    series->AddXY(1, 7);
    const Bytes expected = {0x00, 0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x14, 0x40,
                            0,    0,    0,    0,    0,    0, 0x1C, 0x40};
    EXPECT_EQ(Written(series), expected);
    TChartSeries* copy = NewSeries();
    copy->AddXY(9, 9);
    Read(copy, expected);
    ExpectSamePoints(series, copy);
    EXPECT_TRUE(copy->ManualPoints);
    EXPECT_EQ(copy->UpdateCount, 0);
}

// The points are added with X equal to their index. Only a per-point colour different from the
// series colour sets tfColor. Moving point 2's X to 2.5 sets tfNoMandatory. A custom mark position
// adds tfMarkPosition.
TEST_F(DataStreamTest, FlagsFollowWhatThePointsHold) {
    series->SetSeriesColor(clBlue);
    for (int i = 0; i < 3; ++i) series->AddXY(i, i);
    EXPECT_EQ(series->SeriesGuessContents(), 0);
    series->SetValueColor(1, clBlue);  // the series colour does not count
    EXPECT_EQ(series->SeriesGuessContents(), 0);
    series->SetValueColor(2, clRed);
    series->SetXLabel(0, "a");
    series->XValues->WriteValue(2, 2.5);
    EXPECT_EQ(series->SeriesGuessContents(), tfNoMandatory | tfColor | tfLabel);
    series->Marks()->Positions().Ensure(1)->IsCustom = true;
    EXPECT_EQ(series->SeriesGuessContents(), tfNoMandatory | tfColor | tfLabel | tfMarkPosition);
}

// The label, the colour and the non-integer X sit far apart, at points 150, 10003 and 10002. A
// scan that stopped early would miss some of their flags, and the round trip would then lose data.
TEST_F(DataStreamTest, EveryPointIsScannedForLabelsColoursAndX) {
    const int count = 10005;
    series->BeginUpdate();
    for (int i = 0; i < count; ++i) series->AddXY(i == 10002 ? 10002.5 : i, i % 7);
    series->EndUpdate();
    series->SetXLabel(150, "late label");
    series->SetValueColor(10003, TColor(0x123456));
    EXPECT_EQ(series->SeriesGuessContents(), tfNoMandatory | tfColor | tfLabel);
    ExpectSamePoints(series, RoundTrip(series));
}

// The label is 300 characters long. The flags hold only tfLabel, so X is not written. The block is
// 1 flag byte + 4 count bytes + one 8-byte value + 1 length byte + 255 characters = 269 bytes.
// Byte 13 is the length byte.
TEST_F(DataStreamTest, LongLabelsAreCutTo255Characters) {
    const AnsiString label = AnsiString::StringOfChar('x', 200) + AnsiString::StringOfChar('y', 100);
    series->AddXY(0, 1, label);
    const Bytes bytes = Written(series);
    ASSERT_EQ(bytes.size(), 1u + 4 + 8 + 1 + 255);
    EXPECT_EQ(bytes[0], tfLabel);
    EXPECT_EQ(bytes[13], 255);
    TChartSeries* copy = RoundTrip(series);
    // SubString is 1-based, so this is the first 255 characters: 200 x's and 55 y's.
    EXPECT_EQ(copy->GetXLabel(0), label.SubString(1, 255));
}

// Points are added out of X order, so the null point at X 2 ends up at index 1. The round trip
// must keep its null state as well as its values.
TEST_F(DataStreamTest, RoundTripsKeepEveryKindOfPoint) {
    series->AddXY(3, 30, "c", clRed);
    series->AddXY(1, 10);
    series->AddNullXY(2, 0, "null");
    ExpectSamePoints(series, RoundTrip(series));
    EXPECT_TRUE(RoundTrip(series)->IsNull(1));

    TestLineSeries* horizontal = NewSeries();
    horizontal->SetHorizontal();
    horizontal->AddXY(5, 0);
    horizontal->AddXY(7, 4);
    ExpectSamePoints(horizontal, RoundTrip(horizontal));

    // PendingValue is read when AddXY adds a point. Setting it before each add gives each point
    // its own "Close" value, and those values come back in value list 2.
    TestLineSeries* withClose = NewSeries();
    TChartValueList* close = new TChartValueList(withClose, "Close");
    close->PendingValue = 42;
    withClose->AddXY(0, 1);
    close->PendingValue = 43;
    withClose->AddXY(1, 2);
    TChartSeries* copy = RoundTrip(withClose);
    EXPECT_EQ(copy->ValueLists->Get(2)->GetValue(0), 42);
    EXPECT_EQ(copy->ValueLists->Get(2)->GetValue(1), 43);
}

// This block is built by hand with tfNoMandatory, so each point is two doubles, X then Y, in the
// host's byte order. The points arrive as X 3, 1, 2 and must read back sorted: X = i + 1 and Y =
// 10 * (i + 1).
TEST_F(DataStreamTest, UnsortedBlockReadsBackInXOrder) {
    Bytes bytes = {tfNoMandatory, 3, 0, 0, 0};
    for (double v : {3.0, 30.0, 1.0, 10.0, 2.0, 20.0}) {
        uint8_t raw[8];
        std::memcpy(raw, &v, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    Read(series, bytes);
    ASSERT_EQ(series->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(series->XValues->GetValue(i), i + 1);
        EXPECT_EQ(series->YValues->GetValue(i), 10 * (i + 1));
    }
}

// Only point 1 is custom, yet the size 5 + 3 * (8 + 34) shows a 34-byte mark record follows the
// value of every point. Point 0 reads back as a default record: not custom, with width 0.
TEST_F(DataStreamTest, MarkPositionsAreStoredForEveryPoint) {
    for (int i = 0; i < 3; ++i) series->AddXY(i, i);
    TSeriesMarkPosition* pinned = series->Marks()->Positions().Ensure(1);
    pinned->IsCustom = true;
    pinned->BoxOrigin = {11, 12};
    pinned->BoxWidth = 30;
    pinned->BoxHeight = 14;
    pinned->DataPoint = {-5, 6};
    pinned->MarkPoint = {7, 8};
    pinned->DataPointFixed = true;
    const Bytes bytes = Written(series);
    EXPECT_EQ(bytes.size(), 5u + 3 * (8 + 34));
    TChartSeries* copy = RoundTrip(series);
    ASSERT_EQ(copy->Marks()->Positions().Count(), 3);
    const TSeriesMarkPosition* read = copy->Marks()->Positions().Get(1);
    EXPECT_TRUE(read->IsCustom);
    EXPECT_TRUE(read->DataPointFixed);
    EXPECT_EQ(read->BoxOrigin, (TPoint{11, 12}));
    EXPECT_EQ(read->DataPoint, (TPoint{-5, 6}));
    EXPECT_EQ(read->MarkPoint, (TPoint{7, 8}));
    EXPECT_EQ(read->BoxWidth, 30);
    EXPECT_EQ(read->BoxHeight, 14);
    EXPECT_FALSE(copy->Marks()->Positions().Get(0)->IsCustom);
    EXPECT_EQ(copy->Marks()->Positions().Get(0)->BoxWidth, 0);
}

// A block that ends inside a record keeps the whole records before it and raises a clear
// error for the rest.
TEST_F(DataStreamTest, ATruncatedBlockKeepsItsWholeRecordsAndRaisesAClearError) {
    // twoPoints declares two points but carries one value. marked declares one point and gives its
    // value, then only 3 bytes of its mark record.
    const Bytes twoPoints = {0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x40};  // one point short
    const Bytes marked = {tfMarkPosition, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x40, 1, 2, 3};
    const struct {
        const char* what;
        Bytes bytes;
        int kept;
        const char* text;
    } cases[] = {
        {"empty", {}, 0, "Invalid series data: no point count"},
        {"no count", {0, 1, 0}, 0, "Invalid series data: no point count"},
        {"huge count", {0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}, 0,
         "Invalid series data: fewer bytes than points"},
        {"short of points", twoPoints, 1, "Invalid series data: fewer bytes than points"},
        {"mark position cut", marked, 0, "Invalid series data: fewer bytes than points"},
        {"label past the end", {tfLabel, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 50, 'a'}, 1,
         "Invalid series data: label past the end"},
    };
    // A point is added before each case, and the series still accumulates points from the earlier
    // cases. The count check therefore shows the old points are gone even when reading fails.
    // UpdateCount shows the update bracket closes on the error path. If a case fails to throw,
    // ADD_FAILURE records it.
    for (const auto& c : cases) {
        series->AddXY(100, 100);
        try {
            Read(series, c.bytes);
            ADD_FAILURE() << c.what;
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
        }
        EXPECT_EQ(series->Count(), c.kept) << c.what;
        EXPECT_EQ(series->UpdateCount, 0) << c.what;
    }
}

// A negative count reads no point, and the unused upper bits of the flags are ignored.
// A handler that frees the series while its block is read ends the reading there.
TEST_F(DataStreamTest, ReadingStopsWhenAnAddHandlerFreesTheSeries) {
    // Reading normally adds three points, but the handler frees the target on its first call.
    // asked staying at 1 shows no further add was attempted. The panel count falling back to one
    // shows the freed series left the panel.
    series->AddXY(0, 5);
    series->AddXY(1, 7);
    series->AddXY(2, 9);
    const Bytes block = Written(series);
    TChartSeries* doomed = NewSeries();
    // asked is static so that the captureless lambda can reach it. It is reset on every run.
    static int asked;
    asked = 0;
    doomed->OnBeforeAdd = [](TChartSeries* sender) {
        ++asked;
        sender->Free();
        return true;
    };
    Read(doomed, block);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(panel->SeriesCount(), 1);
}

TEST_F(DataStreamTest, NegativeCountsAndUpperFlagBitsReadWithoutError) {
    const struct {
        const char* what;
        Bytes bytes;
        int count;
    } cases[] = {
        {"negative count", {0, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
        {"upper flag bits", {0xF0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x40}, 1},
    };
    // ManualPoints is cleared before each read to show that reading sets it again, even when the
    // count is negative and no point is read. In the second case the upper flag bits are set, yet
    // the one point still reads with Y 5.
    for (const auto& c : cases) {
        series->AddXY(100, 100);
        series->ManualPoints = false;
        Read(series, c.bytes);
        ASSERT_EQ(series->Count(), c.count) << c.what;
        if (c.count) {
            EXPECT_EQ(series->YValues->GetValue(0), 5) << c.what;
        }
        EXPECT_TRUE(series->ManualPoints) << c.what;
    }
}

// Writes the series' defined properties and reads them into the target.
void CopyProperties(TPersistent* source, TPersistent* target) {
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteProperties(source);
    const int64_t end = stream.Position();
    stream.SetPosition(0);
    TReader reader(&stream);
    while (stream.Position() < end) reader.ReadProperty(target);
}

// The names of the stream properties the object defines itself (published ones left out).
std::vector<std::string> PropertyNames(TPersistent* source) {
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WriteProperties(source);
    const int64_t end = stream.Position();
    stream.SetPosition(0);
    TReader reader(&stream);
    std::vector<std::string> names;
    while (stream.Position() < end) {
        const AnsiString name = reader.ReadStr();
        reader.SkipValue();
        if (!FindProperty(source, name) && !name.Pos(".")) names.push_back(name.str());
    }
    return names;
}

// Data is written once ManualPoints is set. DoNotStoreData suppresses it, and AlwaysStoreData
// brings it back over DoNotStoreData. CopyProperties then carries the points to the copy.
TEST_F(DataStreamTest, DataIsWrittenForManualPointsOrWhenAlwaysStored) {
    series->AddXY(0, 1);
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{});
    series->ManualPoints = true;
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{"Data"});
    series->DoNotStoreData = true;
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{});
    series->AlwaysStoreData = true;
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{"Data"});
    TChartSeries* copy = NewSeries();
    CopyProperties(series, copy);
    ExpectSamePoints(series, copy);
}

TEST_F(DataStreamTest, IdentifierStyleAndCustomAxesTravel) {
    series->Identifier = "temperature";
    series->Style = {tssIsTemplate, tssDenyChangeType, tssDenyDelete, tssDenyClone,
                     tssIsPersistent, tssHideDataSource};
    // A first axis is added so that the chosen axis is the second one. The copy must resolve to
    // that exact axis, not just to any custom axis.
    panel->CustomAxes->Add();
    auto* axis = static_cast<TChartAxis*>(panel->CustomAxes->Add());
    series->SetCustomVertAxis(axis);
    EXPECT_EQ(PropertyNames(series),
              (std::vector<std::string>{"Identifier", "Style", "CustomVertAxis"}));
    TChartSeries* copy = NewSeries();
    CopyProperties(series, copy);
    EXPECT_EQ(copy->Identifier, "temperature");
    EXPECT_EQ(copy->Style, series->Style);
    EXPECT_EQ(copy->CustomVertAxis(), axis);
    EXPECT_EQ(copy->VertAxis(), aCustomVertAxis);
    EXPECT_EQ(copy->CustomHorizAxis(), nullptr);
}

// A stream holding one property of the given name and integer or float value.
void ReadOne(TPersistent* target, const char* name, int value, bool asFloat = false) {
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.WritePropName(name);
    if (asFloat)
        writer.WriteFloat(value);
    else
        writer.WriteInteger(value);
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(target);
}

// Reading 64 empties the set, tssDenyClone included, so a read replaces the set rather than
// merging into it. 63 + 128 gives all six members, with bit 128 ignored. This fixture's panel has
// no custom axes, so axis index 0 is rejected.
TEST_F(DataStreamTest, StyleBitsOutsideTheSetAreIgnoredAndAxisIndexesChecked) {
    series->Style = {tssDenyClone};
    ReadOne(series, "Style", 64);
    EXPECT_TRUE(series->Style.empty());
    ReadOne(series, "Style", 63 + 128);
    EXPECT_EQ(series->Style.size(), 6u);
    EXPECT_THROW(ReadOne(series, "CustomHorizAxis", 0), EReadError);
}

TEST_F(DataStreamTest, ObsoleteMultiplierIsReportedButNotApplied) {
    std::vector<std::pair<std::string, unsigned>> shown;
    // The hook records each message box's text and flags, and answers IDOK.
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString&, unsigned flags) {
        shown.push_back({text.str(), flags});
        return IDOK;
    };
    series->AddXY(0, 3);
    ReadOne(series->YValues, "Multiplier", 1, true);
    EXPECT_TRUE(shown.empty());
    // The hook is cleared before the ASSERT below, because an early return would leave it holding
    // a reference to the local vector.
    ReadOne(series->YValues, "Multiplier", 10, true);
    Hooks().ShowMessageBox = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first,
              "Error: Multiplier property is obsolete.\r"
              "Modify PlotDefs.inc (enable Multiplier) and recompile.");
    EXPECT_EQ(shown[0].second, unsigned(MB_TASKMODAL | MB_ICONERROR));
    // A multiplier of 1 shows nothing, and 10 shows one error box. Either way the stored Y value
    // stays 3, so the multiplier is never applied.
    EXPECT_EQ(series->YValues->GetValue(0), 3);
}

TEST_F(DataStreamTest, SeveralDataSourcesAreStoredByNameAndResolvedWhenLoaded) {
    TestLineSeries* first = NewSeries("First");
    TestLineSeries* second = NewSeries("Second");
    first->AddXY(0, 1);
    // A single data source produces no stored property. Only the second source adds DataSources.
    series->InternalSetDataSource(first, false);
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{});
    series->InternalSetDataSource(second, false);
    EXPECT_EQ(PropertyNames(series), std::vector<std::string>{"DataSources"});
    TChartSeries* copy = NewSeries();
    CopyProperties(series, copy);
    // Reading leaves the names pending and the list empty. Loaded resolves them in their stored
    // order and links the copy into first's LinkedSeries. The copy then holds one point, which is
    // the single point among its sources, and the pending list is cleared.
    EXPECT_EQ(copy->DataSources->Count(), 0);
    copy->Loaded();
    ASSERT_EQ(copy->DataSources->Count(), 2);
    EXPECT_EQ(copy->DataSources->Items(0), first);
    EXPECT_EQ(copy->DataSources->Items(1), second);
    EXPECT_GE(first->LinkedSeries->IndexOf(copy), 0);
    EXPECT_EQ(copy->Count(), 1);
    EXPECT_EQ(copy->PendingDataSources, nullptr);
}

}  // namespace
