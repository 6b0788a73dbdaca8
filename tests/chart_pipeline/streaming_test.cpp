// Component streams of the chart engine: published properties of panels, shapes, marks, value
// lists and tools through the writer and back, the legacy properties older streams hold, the
// exact layout of "PrintMargins" and of the marks' "Items", and malformed streams.
#include <gtest/gtest.h>

#include <string>

#include "PlotMarks.h"
#include "PlotTools.h"
#include "chart_test_support.h"
#include "cl_filer.h"
#include "cl_hooks.h"

using namespace std::string_literals;

namespace {

// The stream bytes as a string, for searching names and comparing layouts.
std::string Bytes(TMemoryStream& stream) {
    // Copies every byte from the start of the stream up to Size, whatever the current position, so
    // a search sees the whole written block.
    return std::string(static_cast<const char*>(stream.Memory()),
                       static_cast<size_t>(stream.Size()));
}

// The object's properties as a list ended by vaNull.
void WriteProps(TPersistent* instance, TMemoryStream& stream) {
    // The writer emits each stored property as a name and a value. WriteListEnd appends vaNull so
    // that ReadProps' EndOfList loop has a place to stop. Rewinding lets the stream be read or
    // searched straight away.
    TWriter writer(&stream);
    writer.WriteProperties(instance);
    writer.WriteListEnd();
    stream.SetPosition(0);
}

void ReadProps(TPersistent* instance, TMemoryStream& stream) {
    // Rewinds on its own, so it works even when the caller left the position elsewhere. Properties
    // are read one by one until the vaNull marker, and ReadListEnd then consumes that marker.
    stream.SetPosition(0);
    TReader reader(&stream);
    while (!reader.EndOfList()) reader.ReadProperty(instance);
    reader.ReadListEnd();
}

// A stream of properties written by hand, as an older program left them.
template <class Build> void HandWritten(TMemoryStream& stream, Build build) {
    // The builder writes raw name/value pairs with no checks by the writer. Closing the list and
    // rewinding gives the same shape WriteProps produces, so ReadProps can read it.
    TWriter writer(&stream);
    build(writer);
    writer.WriteListEnd();
    stream.SetPosition(0);
}

// The message that reading the instance raises.
std::string ReadError(TPersistent* instance, TMemoryStream& stream) {
    // Only EReadError is caught; any other exception still fails the test. A stream that reads
    // without raising yields "no error", so a missing raise shows up as a wrong message.
    try {
        ReadProps(instance, stream);
    } catch (EReadError& e) {
        return e.Message().str();
    }
    return "no error";
}

// A tool subclass with its own registered class name. The malformed-stream case expects that name
// in its message, as "ToolOnAxis.AxisID".
class ToolOnAxis : public TPlotCustomToolAxis {
    CL_COMPONENT_CLASS(ToolOnAxis, TPlotCustomToolAxis)

    explicit ToolOnAxis(TComponent* owner) : TPlotCustomToolAxis(owner) {}
};

// A panel that streams its series groups, as a form publishing them would.
class GroupedPanel : public TestAxisPanel {
    CL_COMPONENT_CLASS(GroupedPanel, TestAxisPanel)

    explicit GroupedPanel(TComponent* owner = nullptr) : TestAxisPanel(owner) {}
    // Hands out the series list's own groups object, so what is streamed and read back is the live
    // group collection.
    TSeriesGroups* Groups() const { return SeriesList->Groups(); }
};

// Runs once during static initialisation, before any test. It adds "SeriesGroups" as a sub-object
// property of GroupedPanel so that WriteComponentToStream includes the groups.
const bool groupsPublished = [] {
    RegisterProperty(GroupedPanel::StaticClass(),
                     SubObjectProperty<GroupedPanel>("SeriesGroups", &GroupedPanel::Groups));
    return true;
}();

class StreamingTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so both panels exist before the series below are
    // given them as owners.
    AxisPanelPtr panel{new TestAxisPanel};
    AxisPanelPtr copy{new TestAxisPanel};
    // Each series is made with one panel as its owner and is never deleted by the fixture. Marks
    // and value lists are written from series and read into otherSeries.
    TestLineSeries* series = new TestLineSeries(panel.get());
    TestLineSeries* otherSeries = new TestLineSeries(copy.get());
    TMemoryStream stream;
};

// ---------------------------------------------------------------------------------------------
// Panels

TEST_F(StreamingTest, PanelPropertiesReadBackAsWritten) {
    // Every value set here differs from its default. Otherwise it would not be written and the
    // read-back checks would prove nothing.
    panel->SetMargin(0, 10);
    panel->SetMarginUnits(muPixels);
    panel->SetView3D(false);
    panel->View3DOptions()->SetRotation(20);
    panel->View3DOptions()->SetOrthogonal(false);
    panel->Border()->SetVisible(true);
    panel->Border()->SetColor(clRed);
    panel->Shadow()->SetSize(5);
    panel->SetAllowPanning(pmNone);
    panel->Zoom()->Allow = false;
    panel->Zoom()->Direction = tzdVertical;
    panel->Zoom()->KeyShift = {ssCtrl, ssShift};
    panel->Zoom()->GetPen()->SetColor(clRed);
    panel->GetGradient()->SetVisible(true);
    panel->GetGradient()->SetMidColor(clLime);
    panel->PrintMargins[0] = 10;
    WriteProps(panel.get(), stream);
    ReadProps(copy.get(), stream);

    EXPECT_EQ(copy->GetMargin(0), 10);
    // Margin 1 was never set, so it must keep its default of 4 after the read.
    EXPECT_EQ(copy->GetMargin(1), 4);
    EXPECT_EQ(copy->MarginUnits(), muPixels);
    EXPECT_FALSE(copy->View3D());
    EXPECT_EQ(copy->View3DOptions()->Rotation(), 20);
    EXPECT_FALSE(copy->View3DOptions()->Orthogonal());
    EXPECT_TRUE(copy->Border()->Visible());
    EXPECT_EQ(copy->Border()->Color(), clRed);
    // EndStyle was not set on the source, yet the copy's border must read back as esFlat.
    EXPECT_EQ(copy->Border()->EndStyle(), esFlat);
    EXPECT_EQ(copy->Shadow()->HorizSize(), 5);
    EXPECT_EQ(copy->AllowPanning(), pmNone);
    EXPECT_FALSE(copy->Zoom()->Allow);
    EXPECT_EQ(copy->Zoom()->Direction, tzdVertical);
    EXPECT_EQ(copy->Zoom()->KeyShift, (TShiftState{ssCtrl, ssShift}));
    EXPECT_EQ(copy->Zoom()->GetPen()->Color(), clRed);
    // The copy's gradient must exist after the read, because the source wrote one.
    ASSERT_NE(copy->GradientIfAny(), nullptr);
    EXPECT_TRUE(copy->GradientIfAny()->Visible());
    EXPECT_EQ(copy->GradientIfAny()->GetMidColor(), clLime);
    EXPECT_EQ(copy->PrintMargins[0], 10);
    // Margins 1 to 3 are still 15 on the source, and the copy must hold the same values.
    EXPECT_EQ(copy->PrintMargins[3], 15);
}

TEST_F(StreamingTest, DefaultPanelWritesNoneOfItsChartProperties) {
    WriteProps(panel.get(), stream);
    const std::string bytes = Bytes(stream);
    for (const char* name : {"Margin", "View3DOptions", "Border", "Shadow", "Zoom", "PrintMargins",
                             "AllowPanning", "Gradient", "BackImage"})
        EXPECT_EQ(bytes.find(name), std::string::npos) << name;
    // Writing a default panel must not create the gradient, the back image or the zoom pen; each
    // stays null.
    EXPECT_EQ(panel->GradientIfAny(), nullptr);
    EXPECT_EQ(panel->BackImageIfAny(), nullptr);
    EXPECT_EQ(panel->Zoom()->PenIfAny(), nullptr);
}

TEST_F(StreamingTest, PrintMarginsAreFourIntegersWrittenOnlyWhenNotAllFifteen) {
    WriteProps(panel.get(), stream);
    // All four print margins still hold 15 here, so the property is left out entirely.
    EXPECT_EQ(Bytes(stream).find("PrintMargins"), std::string::npos);

    TMemoryStream changed;
    panel->PrintMargins[0] = 10;
    WriteProps(panel.get(), changed);
    const std::string bytes = Bytes(changed);
    // The layout is a length byte 0x0C (12, the length of "PrintMargins"), the name, and vaList.
    // Then come four vaInt8 values: 10, then 15 three times. vaNull closes the list. All four
    // margins are written even though only the first changed.
    const std::string expected = "\x0CPrintMargins"s + char(vaList) + char(vaInt8) + '\x0A' +
                                 char(vaInt8) + '\x0F' + char(vaInt8) + '\x0F' + char(vaInt8) +
                                 '\x0F' + char(vaNull);
    EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST_F(StreamingTest, LegacyPanelPropertiesAreReadIntoBorderAndZoom) {
    // These four names are read but not written by the current panel; PrintMargins is the
    // four-integer list that the current format also uses.
    HandWritten(stream, [](TWriter& w) {
        w.WritePropName("BorderStyle");
        w.WriteIdent("bsSingle");
        w.WritePropName("AllowZoom");
        w.WriteBoolean(false);
        w.WritePropName("AnimatedZoom");
        w.WriteBoolean(true);
        w.WritePropName("AnimatedZoomSteps");
        w.WriteInteger(12);
        w.WritePropName("PrintMargins");
        w.WriteListBegin();
        for (int margin : {1, 2, 3, 4}) w.WriteInteger(margin);
        w.WriteListEnd();
    });
    ReadProps(panel.get(), stream);
    // bsSingle maps to a visible border.
    EXPECT_TRUE(panel->Border()->Visible());
    EXPECT_FALSE(panel->GetAllowZoom());
    EXPECT_TRUE(panel->GetAnimatedZoom());
    EXPECT_EQ(panel->GetAnimatedZoomSteps(), 12);
    EXPECT_EQ(std::vector<int>(panel->PrintMargins, panel->PrintMargins + 4),
              (std::vector<int>{1, 2, 3, 4}));

    // Legacy names are never written back.
    TMemoryStream written;
    WriteProps(panel.get(), written);
    // Searching for "AnimatedZoom" also covers "AnimatedZoomSteps", because it is a prefix of that
    // name.
    for (const char* name : {"BorderStyle", "AllowZoom", "AnimatedZoom"})
        EXPECT_EQ(Bytes(written).find(name), std::string::npos) << name;

    TMemoryStream none;
    HandWritten(none, [](TWriter& w) {
        w.WritePropName("BorderStyle");
        w.WriteIdent("bsNone");
    });
    // A second read into the same panel turns the border off again, so bsNone maps to a hidden
    // border.
    ReadProps(panel.get(), none);
    EXPECT_FALSE(panel->Border()->Visible());
}

TEST_F(StreamingTest, AxesAndCustomAxesReadBackAsWritten) {
    panel->LeftAxis->SetAutomatic(false);
    panel->LeftAxis->SetMinMax(5, 50);
    panel->LeftAxis->Title()->SetCaption("Radon");
    panel->LeftAxis->SetAxisValuesFormat("0.0");
    panel->LeftAxis->Grid()->SetVisible(false);
    panel->BottomAxis->SetLabelsAngle(90);
    panel->BottomAxis->Axis()->SetWidth(3);
    panel->TopAxis->SetVisible(false);
    // An axis created with the panel as its owner must come back in the copy's CustomAxes.
    TChartAxis* custom = new TChartAxis(panel.get());
    custom->SetHorizontal(true);
    custom->SetStartPosition(20);
    WriteProps(panel.get(), stream);
    const std::string bytes = Bytes(stream);
    // Sub-object properties of the fixed axes are written as dotted paths from the panel.
    EXPECT_NE(bytes.find("LeftAxis.Title.Caption"), std::string::npos);
    EXPECT_EQ(bytes.find("LeftAxis.Title.Angle"), std::string::npos);  // 90 is its default
    // RightAxis was left untouched, so none of its properties are written.
    EXPECT_EQ(bytes.find("RightAxis"), std::string::npos);
    ReadProps(copy.get(), stream);

    EXPECT_FALSE(copy->LeftAxis->Automatic());
    EXPECT_EQ(copy->LeftAxis->Minimum(), 5);
    EXPECT_EQ(copy->LeftAxis->Maximum(), 50);
    EXPECT_EQ(copy->LeftAxis->Title()->Caption(), "Radon");
    EXPECT_EQ(copy->LeftAxis->Title()->Angle(), 90);
    EXPECT_EQ(copy->LeftAxis->AxisValuesFormat(), "0.0");
    EXPECT_FALSE(copy->LeftAxis->Grid()->Visible());
    EXPECT_EQ(copy->BottomAxis->LabelsAngle(), 90);
    EXPECT_EQ(copy->BottomAxis->Axis()->Width(), 3);
    EXPECT_FALSE(copy->TopAxis->Visible());
    // OtherSide was never written, yet the copy's TopAxis must report it as true.
    EXPECT_TRUE(copy->TopAxis->OtherSide());
    ASSERT_EQ(copy->CustomAxes->Count(), 1);
    EXPECT_TRUE(copy->CustomAxes->Get(0)->Horizontal());
    EXPECT_EQ(copy->CustomAxes->Get(0)->StartPosition(), 20);
}

// A group writes its name and its series by name, the series only when it holds one.
TEST_F(StreamingTest, SeriesGroupsKeepTheirNamesAndSeries) {
    std::vector<AnsiString> published;
    // The published properties of a group, in their published order, must be exactly Name and
    // Series.
    for (const TPropertyInfo* info : PublishedProperties(TSeriesGroup::StaticClass()))
        published.push_back(info->Name);
    EXPECT_EQ(published, (std::vector<AnsiString>{"Name", "Series"}));

    TOwnedPtr<GroupedPanel> grouped(new GroupedPanel), groupedCopy(new GroupedPanel);
    auto addSeries = [](GroupedPanel* owner, const char* name) {
        auto* added = new TestLineSeries(owner);
        added->SetName(name);
        // Series in a group are written by name. On reading they are matched against series of the
        // same name in the copy, so both panels need "First" and "Second".
        added->SetParentChart(owner);
        return added;
    };
    TestLineSeries* first = addSeries(grouped.get(), "First");
    TestLineSeries* second = addSeries(grouped.get(), "Second");
    TestLineSeries* firstCopy = addSeries(groupedCopy.get(), "First");
    TestLineSeries* secondCopy = addSeries(groupedCopy.get(), "Second");
    TSeriesGroup* both = grouped->SeriesList->AddGroup("Both");
    // Added as second then first, and the copy must keep that order rather than creation order.
    both->Add(second);
    both->Add(first);
    grouped->SeriesList->AddGroup("Empty");
    WriteComponentToStream(&stream, grouped.get());
    const std::string bytes = Bytes(stream);
    size_t seriesWritten = 0;
    // The 0x06 length prefix matches only a property named exactly "Series". Names such as
    // "SeriesGroups" carry a different length byte, and bare series names carry none.
    for (size_t at = bytes.find("\x06Series"); at != std::string::npos;
         at = bytes.find("\x06Series", at + 1))
        ++seriesWritten;
    // Only "Both" holds series, so "Empty" writes its name alone.
    EXPECT_EQ(seriesWritten, 1u);

    stream.SetPosition(0);
    ReadComponentFromStream(&stream, groupedCopy.get());
    TSeriesGroups* groups = groupedCopy->SeriesList->Groups();
    ASSERT_EQ(groups->Count(), 2);
    EXPECT_EQ(groups->Get(0)->Name, "Both");
    ASSERT_EQ(groups->Get(0)->Series()->Count(), 2);
    EXPECT_EQ(groups->Get(0)->Series()->Get(0), secondCopy);
    EXPECT_EQ(groups->Get(0)->Series()->Get(1), firstCopy);
    EXPECT_EQ(groups->Get(1)->Name, "Empty");
    EXPECT_EQ(groups->Get(1)->Series()->Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Shapes and marks

TEST_F(StreamingTest, LegacyShadowColorAndSizeGoIntoTheShadow) {
    struct Case {
        // Each case writes the colour either as an identifier or as a plain integer.
        std::function<void(TWriter&)> colour;
        TColor expected;
    };
    const std::vector<Case> cases = {
        {[](TWriter& w) { w.WriteIdent("clRed"); }, clRed},
        {[](TWriter& w) { w.WriteInteger(0x123456); }, TColor(0x123456)},
    };
    for (const Case& c : cases) {
        TMemoryStream legacy;
        HandWritten(legacy, [&c](TWriter& w) {
            w.WritePropName("ShadowColor");
            c.colour(w);
            w.WritePropName("ShadowSize");
            w.WriteInteger(7);
        });
        TPlotShape shape(panel.get());
        ReadProps(&shape, legacy);
        // ShadowSize 7 must set both the horizontal and the vertical size.
        EXPECT_EQ(shape.Shadow()->Color(), c.expected);
        EXPECT_EQ(shape.Shadow()->HorizSize(), 7);
        EXPECT_EQ(shape.Shadow()->VertSize(), 7);
    }
}

TEST_F(StreamingTest, MarksAndTheirItemsReadBackAsWritten) {
    TSeriesMarks* marks = series->Marks();
    marks->SetVisible(true);
    marks->SetStyle(smsValue);
    marks->SetAngle(90);
    marks->SetArrowLength(20);
    marks->Font()->SetStyle({fsBold});
    marks->Font()->GetShadow()->SetHorizSize(2);
    // Touching item 2 makes the items list three long. Item 1 exists only as a default entry.
    marks->GetItem(0)->SetColor(clRed);
    marks->GetItem(2)->SetTransparent(true);
    marks->GetItem(2)->Font()->SetColor(clBlue);
    WriteProps(marks, stream);
    TSeriesMarks* read = otherSeries->Marks();
    ReadProps(read, stream);

    EXPECT_TRUE(read->Visible());
    EXPECT_EQ(read->Style(), smsValue);
    EXPECT_EQ(read->Angle(), 90);
    // After the read, the callout that holds the arrow length must exist.
    ASSERT_NE(read->CalloutIfAny(), nullptr);
    EXPECT_EQ(read->GetArrowLength(), 20);
    EXPECT_EQ(read->Font()->Style(), (TFontStyles{fsBold}));
    ASSERT_NE(read->Font()->ShadowIfAny(), nullptr);
    EXPECT_EQ(read->Font()->ShadowIfAny()->HorizSize(), 2);
    ASSERT_EQ(read->Items().Count(), 3);
    // Reading a non-empty Items block sets ItemsLoaded.
    EXPECT_TRUE(read->Items().ItemsLoaded);
    EXPECT_EQ(read->Items().ItemIfAny(0)->Color(), clRed);
    // The untouched item 1 reads back with colour clInfoBk and not transparent.
    EXPECT_EQ(read->Items().ItemIfAny(1)->Color(), clInfoBk);
    EXPECT_FALSE(read->Items().ItemIfAny(1)->Transparent());
    EXPECT_TRUE(read->Items().ItemIfAny(2)->Transparent());
    EXPECT_EQ(read->Items().ItemIfAny(2)->Font()->Color(), clBlue);
}

TEST_F(StreamingTest, ItemsBlockIsACountAndOnePropertyListPerItem) {
    TSeriesMarks* marks = series->Marks();
    WriteProps(marks, stream);
    // With no item ever requested, Items is not written at all.
    EXPECT_EQ(Bytes(stream).find("Items"), std::string::npos);

    marks->GetItem(1);  // item 0 stays an empty entry, written as a default item
    TMemoryStream withItems;
    WriteProps(marks, withItems);
    const std::string bytes = Bytes(withItems);
    // vaBinary is followed by a 4-byte length of 8: the 4-byte item count 2 plus one vaList/vaNull
    // pair of 2 bytes for each of the two items.
    const std::string expected = "\x05Items"s + char(vaBinary) + '\x08' + std::string(3, '\0') +
                                 '\x02' + std::string(3, '\0') + char(vaList) + char(vaNull) +
                                 char(vaList) + char(vaNull);
    EXPECT_NE(bytes.find(expected), std::string::npos);
}

TEST_F(StreamingTest, ItemsWithCountZeroReadNothingAndStayClearable) {
    // A 4-byte count of zero with no entries after it.
    const uint8_t block[] = {0, 0, 0, 0};
    HandWritten(stream, [&block](TWriter& w) {
        w.WritePropName("Items");
        w.WriteBinary(block, 4);
    });
    TSeriesMarks* marks = series->Marks();
    ReadProps(marks, stream);
    // A zero count leaves ItemsLoaded false and the list empty.
    EXPECT_FALSE(marks->Items().ItemsLoaded);
    EXPECT_EQ(marks->Items().Count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Value lists and tools

TEST_F(StreamingTest, ValueListPropertiesAndTheObsoleteMultiplier) {
    std::vector<std::string> messages;
    unsigned flags = 0;
    // Replaces the message box with a recorder, so the obsolete-property notice is captured
    // instead of shown.
    Hooks().ShowMessageBox = [&](const AnsiString& text, const AnsiString& caption,
                                 unsigned f) {
        messages.push_back(text.str() + "|" + caption.str());
        flags = f;
        return IDOK;
    };
    TChartValueList* x = series->XValues;
    x->SetDateTime(true);
    x->SetOrder(loNone);
    x->SetValueSource("Time");
    WriteProps(x, stream);
    // Order is written even though loNone is the new column default.
    EXPECT_NE(Bytes(stream).find("Order"), std::string::npos);  // always stored
    TChartValueList* read = otherSeries->XValues;
    // The copy starts at loAscending, so reading loNone is a visible change.
    read->SetOrder(loAscending);
    ReadProps(read, stream);
    EXPECT_TRUE(read->DateTime());
    EXPECT_EQ(read->Order(), loNone);
    EXPECT_EQ(read->ValueSource(), "Time");

    // After each Multiplier, loading continues to the ValueSource that follows it. Of the two
    // values read, only one message is expected.
    for (double multiplier : {1.0, 2.5}) {
        TMemoryStream legacy;
        HandWritten(legacy, [multiplier](TWriter& w) {
            w.WritePropName("Multiplier");
            w.WriteFloat(multiplier);
            w.WritePropName("ValueSource");
            w.WriteString("After");
        });
        ReadProps(read, legacy);
        EXPECT_EQ(read->ValueSource(), "After");  // loading goes on
    }
    // Reset before the ASSERT below; a failing ASSERT returns early and would leave the hook
    // capturing these locals.
    Hooks().ShowMessageBox = nullptr;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "Error: Multiplier property is obsolete.\r"
              "Modify PlotDefs.inc (enable Multiplier) and recompile.|");
    EXPECT_EQ(flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
}

TEST_F(StreamingTest, ToolAxisTravelsAsItsIndexInTheAxisList) {
    TOwnedPtr<ToolOnAxis> tool(new ToolOnAxis(nullptr));
    WriteProps(tool.get(), stream);
    // With no axis set, AxisID is not written.
    EXPECT_EQ(Bytes(stream).find("AxisID"), std::string::npos);

    tool->SetAxis(panel->Axes->Get(2));
    TMemoryStream withAxis;
    WriteProps(tool.get(), withAxis);
    // Axes->Get(2) is written as its index: a length byte 6, "AxisID", then vaInt8 with value 2.
    EXPECT_NE(Bytes(withAxis).find("\x06" "AxisID"s + char(vaInt8) + '\x02'), std::string::npos);

    TOwnedPtr<ToolOnAxis> read(new ToolOnAxis(nullptr));
    // The parent chart must be set before the read, so the index 2 resolves against the copy's
    // axis list.
    read->SetParentChart(copy.get());
    ReadProps(read.get(), withAxis);
    EXPECT_EQ(read->Axis(), copy->Axes->Get(2));
}

// ---------------------------------------------------------------------------------------------
// Malformed streams

TEST_F(StreamingTest, MalformedStreamsRaiseAClearReadError) {
    struct Case {
        const char* what;
        TPersistent* target;
        std::function<void(TWriter&)> build;
        std::string message;
    };
    TOwnedPtr<ToolOnAxis> tool(new ToolOnAxis(nullptr));
    // Without a parent chart there would be no axis list for index 99 to be checked against.
    tool->SetParentChart(panel.get());
    // A 4-byte count of 2 followed by the entry bytes of only one item.
    const uint8_t shortItems[] = {2, 0, 0, 0, vaList, vaNull};
    const std::vector<Case> cases = {
        {"three print margins", panel.get(),
         [](TWriter& w) {
             w.WritePropName("PrintMargins");
             w.WriteListBegin();
             // Three integers instead of the four that PrintMargins requires.
             for (int margin : {1, 2, 3}) w.WriteInteger(margin);
             w.WriteListEnd();
         },
         "Invalid property value"},
        {"border style as a number", panel.get(),
         [](TWriter& w) {
             w.WritePropName("BorderStyle");
             // BorderStyle is accepted only as an identifier, not as an integer.
             w.WriteInteger(1);
         },
         "Invalid property value"},
        {"unknown shadow colour", series->Marks(),
         [](TWriter& w) {
             w.WritePropName("ShadowColor");
             w.WriteIdent("clNoSuchColour");
         },
         "Error reading TSeriesMarks.ShadowColor: Invalid colour clNoSuchColour"},
        {"items count beyond the entries", series->Marks(),
         [&shortItems](TWriter& w) {
             w.WritePropName("Items");
             w.WriteBinary(shortItems, sizeof shortItems);
         },
         "Stream read error"},
        {"items block shorter than its count", series->Marks(),
         [](TWriter& w) {
             const uint8_t twoBytes[] = {1, 0};
             w.WritePropName("Items");
             // Two bytes are too short even for the 4-byte count.
             w.WriteBinary(twoBytes, 2);
         },
         "Stream read error"},
        {"axis index outside the axis list", tool.get(),
         [](TWriter& w) {
             w.WritePropName("AxisID");
             w.WriteInteger(99);
         },
         "Error reading ToolOnAxis.AxisID: Axis index 99 out of range"},
    };
    for (const Case& c : cases) {
        TMemoryStream bad;
        // A fresh stream per case, so one bad block cannot affect the next.
        HandWritten(bad, c.build);
        EXPECT_EQ(ReadError(c.target, bad), c.message) << c.what;
    }
}

}  // namespace
