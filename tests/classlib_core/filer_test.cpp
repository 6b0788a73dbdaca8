// Component streaming: every value kind through the writer and back, the exact bytes of the
// format, malformed streams, published and defined properties of a component tree, ancestors,
// the loading order, and the object model's class factories and checked casts.
#include "cl_filer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cl_extctrls.h"
#include "cl_lists.h"
#include "cl_stdctrls.h"

using namespace std::string_literals;

namespace {

// Global log of `TSample::Loaded` calls, in call order, each entry the component's name. Because
// it outlives every test, `FilerComponentTest::SetUp` clears it before each test.
std::vector<std::string> loadedOrder;

enum TShape { shCircle, shSquare, shTriangle };
// Index i names enum value i. `EnumProperty` and `SetProperty` get this list, so its order must
// match the order of `TShape`.
const std::vector<AnsiString> kShapeNames = {"shCircle", "shSquare", "shTriangle"};

// A sub-object with properties of its own, streamed as "Pen.Width" and so on.
class TSamplePen : public TPersistent {
    // Only `Width` and `Style` are registered for streaming. With a registered default of 1, a pen
    // whose width is still 1 writes nothing.
    CL_CREATABLE_CLASS(TSamplePen, TPersistent)

    int Width() const { return width_; }
    void SetWidth(int value) { width_ = value; }
    const AnsiString& Style() const { return style_; }
    void SetStyle(const AnsiString& value) { style_ = value; }

private:
    // Matches the default registered for "Width", so an untouched pen counts as default.
    int width_ = 1;
    AnsiString style_;
};

// One entry of `TSample::Items`. The collection creates it from the class passed to its
// constructor, so the items of `TSample` are always of this type.
class TSampleItem : public TCollectionItem {
    CL_COLLECTION_ITEM_CLASS(TSampleItem, TCollectionItem)

    explicit TSampleItem(TCollection* collection) : TCollectionItem(collection) {}
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value) { caption_ = value; }
    int Value() const { return value_; }
    void SetValue(int value) { value_ = value; }

private:
    AnsiString caption_;
    int value_ = 0;
};

// One property of every kind, a defined integer list "Extra" and a binary block "Data".
class TSample : public TComponent {
    // Every member initializer below matches the default given at registration. A freshly made
    // `TSample` therefore writes no published values, as the defaults test checks.
    CL_COMPONENT_CLASS(TSample, TComponent)

    explicit TSample(TComponent* owner)
        : TComponent(owner), items_(TSampleItem::StaticClass()) {}

    int Count() const { return count_; }
    void SetCount(int value) { count_ = value; }
    bool Flag() const { return flag_; }
    void SetFlag(bool value) { flag_ = value; }
    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }
    TShape Shape() const { return shape_; }
    void SetShape(TShape value) { shape_ = value; }
    const std::set<TShape>& Shapes() const { return shapes_; }
    void SetShapes(const std::set<TShape>& value) { shapes_ = value; }
    const AnsiString& Text() const { return text_; }
    void SetText(const AnsiString& value) { text_ = value; }
    double Ratio() const { return ratio_; }
    void SetRatio(double value) { ratio_ = value; }
    TSamplePen* Pen() { return &pen_; }
    TCollection* Items() { return &items_; }
    TSample* Buddy() const { return buddy_; }
    void SetBuddy(TSample* value) { buddy_ = value; }

    std::vector<int> Extra;
    std::vector<uint8_t> Data;

    // Each `Define*` call takes a reader, a writer and a flag telling whether to write. An empty
    // `Extra` or `Data` is left out of the stream, which the defaults test confirms.
    void DefineProperties(TFiler* filer) override {
        filer->DefineProperty(
            "Extra",
            [this](TReader* reader) {
                // Clearing first makes a read replace the list, rather than append to values the
                // object already held.
                Extra.clear();
                reader->ReadListBegin();
                while (!reader->EndOfList()) Extra.push_back(reader->ReadInteger());
                reader->ReadListEnd();
            },
            [this](TWriter* writer) {
                writer->WriteListBegin();
                for (int value : Extra) writer->WriteInteger(value);
                writer->WriteListEnd();
            },
            !Extra.empty());
        filer->DefineBinaryProperty(
            "Data",
            [this](TStream* stream) {
                // Takes the whole handed stream as the block: its `Size()` gives the byte count.
                // For the root test's three bytes, `Data` is resized to 3 and filled in one
                // `ReadBuffer`.
                Data.resize(static_cast<size_t>(stream->Size()));
                stream->ReadBuffer(Data.data(), static_cast<int>(Data.size()));
            },
            [this](TStream* stream) {
                stream->WriteBuffer(Data.data(), static_cast<int>(Data.size()));
            },
            !Data.empty());
    }
    // Hands every owned component to the writer, so owned children such as "Child" are streamed
    // inside their owner. The second argument is not used.
    void GetChildren(const TGetChildProc& proc, TComponent*) override {
        for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
    }
    // The base `Loaded` runs first. The entry gets " reading" only if `csReading` is still set, so
    // the expected plain names show that flag is already cleared when `Loaded` runs.
    void Loaded() override {
        TComponent::Loaded();
        loadedOrder.push_back(Name().str() + (InState(csReading) ? " reading" : ""));
    }

private:
    // Equals the registered default of 3. The defaults test reads this 3 back without it being in
    // the stream.
    int count_ = 3;
    bool flag_ = false;
    TColor color_ = clBlack;
    TShape shape_ = shCircle;
    std::set<TShape> shapes_;
    AnsiString text_;
    double ratio_ = 0;
    TSamplePen pen_;
    TCollection items_;
    // A reference to another component. It is written by name and must resolve to the matching
    // component of the copy after a read.
    TSample* buddy_ = nullptr;
};

// Something created by class reference with another argument than an owner.
class TAttachment : public TPersistent {
    // Declares `TSample` as the argument its class reference creates it with; `Create` given
    // anything else raises `EInvalidCast`.
    CL_CONTEXT_CLASS(TAttachment, TPersistent, TSample)

    explicit TAttachment(TSample* host) : Host(host) {}
    TSample* Host;
};

// Runs during static initialization, so every property and class is registered before any test
// body. The trailing numbers are the defaults the writer compares against; each equals the
// matching member initializer. `RegisterClasses` makes `TSample` and `TAttachment` findable by
// name when a stream or `FindClass` asks for them.
const bool registered = [] {
    const TMetaClass* pen = TSamplePen::StaticClass();
    RegisterProperty(pen, OrdinalProperty<TSamplePen>("Width", pkInteger, &TSamplePen::Width,
                                                      &TSamplePen::SetWidth, 1));
    RegisterProperty(pen, StringProperty<TSamplePen>("Style", &TSamplePen::Style,
                                                     &TSamplePen::SetStyle));
    const TMetaClass* item = TSampleItem::StaticClass();
    RegisterProperty(item, StringProperty<TSampleItem>("Caption", &TSampleItem::Caption,
                                                       &TSampleItem::SetCaption));
    RegisterProperty(item, OrdinalProperty<TSampleItem>("Value", pkInteger, &TSampleItem::Value,
                                                        &TSampleItem::SetValue, 0));
    const TMetaClass* sample = TSample::StaticClass();
    RegisterProperty(sample, OrdinalProperty<TSample>("Count", pkInteger, &TSample::Count,
                                                      &TSample::SetCount, 3));
    RegisterProperty(sample, OrdinalProperty<TSample>("Flag", pkBool, &TSample::Flag,
                                                      &TSample::SetFlag, 0));
    RegisterProperty(sample, OrdinalProperty<TSample>("Color", pkColor, &TSample::Color,
                                                      &TSample::SetColor, clBlack));
    RegisterProperty(sample, EnumProperty<TSample>("Shape", &TSample::Shape, &TSample::SetShape,
                                                   kShapeNames, shCircle));
    RegisterProperty(sample, SetProperty<TSample, TShape>("Shapes", &TSample::Shapes,
                                                          &TSample::SetShapes, kShapeNames));
    RegisterProperty(sample, StringProperty<TSample>("Text", &TSample::Text, &TSample::SetText));
    RegisterProperty(sample, FloatProperty<TSample>("Ratio", &TSample::Ratio, &TSample::SetRatio));
    RegisterProperty(sample, SubObjectProperty<TSample>("Pen", &TSample::Pen));
    RegisterProperty(sample, SubObjectProperty<TSample>("Items", &TSample::Items));
    RegisterProperty(sample, ComponentProperty<TSample, TSample>("Buddy", &TSample::Buddy,
                                                                 &TSample::SetBuddy));
    RegisterClasses({TSample::StaticClass(), TAttachment::StaticClass()});
    return true;
}();

// Copies the whole stream from its start, whatever its current position, so `find` can search
// everything written.
std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()),
                       static_cast<size_t>(stream.Size()));
}

// Writes nothing for an empty input, then rewinds, so a reader starts at the first byte. The
// "empty stream" case therefore reads from a stream of size 0.
void Fill(TMemoryStream& stream, const std::string& bytes) {
    if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    stream.SetPosition(0);
}

// ---------------------------------------------------------------------------------------------
// Values

TEST(FilerValues, EveryKindReadsBackAsWritten) {
    // Values at and just past the bounds of 8-, 16- and 32-bit signed integers, plus one 41-bit
    // value. Each must come back through `ReadInt64` whatever size the writer chose.
    const std::vector<int64_t> integers = {0,          127,         -128,       128,
                                           -129,       32767,       -32768,     32768,
                                           2147483647, -2147483647 - 1, 1LL << 40};
    const AnsiString longText = AnsiString::StringOfChar('x', 300);
    // Three characters with a NUL in the middle. Reading back equal shows strings carry an
    // explicit length rather than stopping at a terminator.
    const AnsiString withZero("a\0b", 3);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        for (int64_t value : integers) writer.WriteInteger(value);
        writer.WriteFloat(0.1);
        writer.WriteFloat(-1e300);
        writer.WriteString("");
        writer.WriteString(AnsiString::StringOfChar('y', 255));
        writer.WriteString(longText);
        writer.WriteString(withZero);
        writer.WriteIdent("clRed");
        writer.WriteIdent("True");
        writer.WriteBoolean(false);
        writer.WriteChar('Q');
        // Set elements are written by name, in the order given here, and read back as a vector of
        // names in that order.
        writer.WriteSet({"shSquare", "shTriangle"});
        writer.WriteSet({});
        // An integer and a nested list inside an outer list. Skipping the stream later must take
        // all of this as one value.
        writer.WriteListBegin();
        writer.WriteInteger(1);
        writer.WriteListBegin();
        writer.WriteString("nested");
        writer.WriteListEnd();
        writer.WriteListEnd();
        const uint8_t block[] = {0, 1, 2, 255};
        writer.WriteBinary(block, 4);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // `ReadInt64` reads every integer size, including the 41-bit one.
    for (int64_t value : integers) EXPECT_EQ(reader.ReadInt64(), value);
    // Exact equality: 0.1 and -1e300 survive unchanged, consistent with the eight payload bytes
    // the byte-level test expects for a float.
    EXPECT_EQ(reader.ReadFloat(), 0.1);
    EXPECT_EQ(reader.ReadFloat(), -1e300);
    EXPECT_EQ(reader.ReadString(), "");
    // A 255-character string still gets the short string tag, while the 300-character one below
    // gets the long string tag.
    EXPECT_EQ(reader.NextValue(), vaString);
    EXPECT_EQ(reader.ReadString().Length(), 255);
    EXPECT_EQ(reader.NextValue(), vaLString);
    EXPECT_EQ(reader.ReadString(), longText);
    EXPECT_EQ(reader.ReadString(), withZero);
    EXPECT_EQ(reader.ReadIdent(), "clRed");
    // The identifier "True" written above is accepted by `ReadBoolean`.
    EXPECT_TRUE(reader.ReadBoolean());
    EXPECT_FALSE(reader.ReadBoolean());
    EXPECT_EQ(reader.ReadChar(), 'Q');
    EXPECT_EQ(reader.ReadSet(), (std::vector<AnsiString>{"shSquare", "shTriangle"}));
    EXPECT_TRUE(reader.ReadSet().empty());
    reader.ReadListBegin();
    EXPECT_EQ(reader.ReadInteger(), 1);
    reader.ReadListBegin();
    EXPECT_EQ(reader.ReadString(), "nested");
    reader.ReadListEnd();
    // After the inner list closes, the outer list is at its end, with nothing else inside it.
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
    EXPECT_EQ(reader.ReadBinary(), (std::vector<uint8_t>{0, 1, 2, 255}));
    // Reading consumed every byte the writer produced, no more and no fewer.
    EXPECT_EQ(stream.Position(), stream.Size());

    // Skipping takes each value whole: a nested list counts as one.
    stream.SetPosition(0);
    TReader skipper(&stream);
    int skipped = 0;
    // Counts top-level values until the stream is used up. The 14 beyond the integers are 2
    // floats, 4 strings, 2 identifiers, 1 boolean, 1 char, 2 sets, 1 list and 1 binary block.
    for (; stream.Position() < stream.Size(); ++skipped) skipper.SkipValue();
    EXPECT_EQ(skipped, static_cast<int>(integers.size()) + 14);
}

TEST(FilerValues, UseTheSmallestTagAndLittleEndianBytes) {
    struct Case {
        std::function<void(TWriter&)> write;
        std::string bytes;
    };
    // Each expected string is one tag byte and then any payload in little-endian order. So 0x1234
    // gets a tag and 34 12, while `true` is a tag alone. Text lengths are one byte here, and the
    // binary length takes four.
    const std::vector<Case> cases = {
        {[](TWriter& w) { w.WriteInteger(5); }, "\x02\x05"s},
        {[](TWriter& w) { w.WriteInteger(-2); }, "\x02\xFE"s},
        {[](TWriter& w) { w.WriteInteger(0x1234); }, "\x03\x34\x12"s},
        {[](TWriter& w) { w.WriteInteger(0x12345678); }, "\x04\x78\x56\x34\x12"s},
        {[](TWriter& w) { w.WriteFloat(2.5); }, "\x06\0\0\0\0\0\0\x04\x40"s},
        {[](TWriter& w) { w.WriteString("ab"); }, "\x07\x02" "ab"s},
        {[](TWriter& w) { w.WriteIdent("x"); }, "\x09\x01x"s},
        {[](TWriter& w) { w.WriteBoolean(true); }, "\x0B"s},
        {[](TWriter& w) { w.WriteSet({"a"}); }, "\x0E\x01" "a\x00"s},
        {[](TWriter& w) { w.WriteBinary("z", 1); }, "\x0D\x01\0\0\0z"s},
    };
    for (const Case& c : cases) {
        // A fresh stream per case, so `Bytes` holds only the value that case wrote.
        TMemoryStream stream;
        TWriter writer(&stream);
        c.write(writer);
        EXPECT_EQ(Bytes(stream), c.bytes);
    }
}

TEST(FilerValues, ListsHoldPropertyNamesOfAnyLength) {
    // A name's length byte stands where a tag could; 16 and more must not read as a bad tag.
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("View3DOptions.Elevation");
        writer.WriteInteger(20);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // The first byte is the name's length, 23. `EndOfList` must see a name here, not an end marker
    // or a bad tag.
    EXPECT_FALSE(reader.EndOfList());
    EXPECT_EQ(reader.ReadStr(), "View3DOptions.Elevation");
    EXPECT_EQ(reader.ReadInteger(), 20);
    EXPECT_TRUE(reader.EndOfList());
    reader.ReadListEnd();
}

TEST(FilerValues, MalformedStreamsRaiseReadErrorsAndStayInside) {
    struct Case {
        const char* what;
        std::string bytes;
        std::function<void(TReader&)> read;
        const char* message;
    };
    // Each case feeds raw bytes to one reader call and names the exact `EReadError` message
    // expected. Lengths beyond the data, such as 9 declared with only "abc" behind it, are
    // reported with the number read. The million-byte case opens lists without end, and skipping
    // it must fail with a read error rather than run out of stack. The last cases start with the
    // "CLF1" signature and break one thing inside a component.
    const std::vector<Case> cases = {
        {"empty stream", "", [](TReader& r) { r.ReadInteger(); }, "Stream read error"},
        {"cut integer", "\x04\x01\x02"s, [](TReader& r) { r.ReadInteger(); },
         "Stream read error"},
        {"unknown tag", "\x7F", [](TReader& r) { r.ReadValue(); }, "Invalid property value"},
        {"wrong kind", "\x02\x05"s, [](TReader& r) { r.ReadString(); },
         "Invalid property value"},
        {"string past the end", "\x07\x09" "abc"s,
         [](TReader& r) { r.ReadString(); }, "Invalid length 9 in stream"},
        {"long string past the end", "\x08\xFF\xFF\xFF\x7F"s,
         [](TReader& r) { r.ReadString(); }, "Invalid length 2147483647 in stream"},
        {"negative binary", "\x0D\xFF\xFF\xFF\xFF"s,
         [](TReader& r) { r.ReadBinary(); }, "Invalid length -1 in stream"},
        {"integer beyond 32 bits", "\x05\0\0\0\0\x01\0\0\0"s,
         [](TReader& r) { r.ReadInteger(); }, "Integer value out of range in stream"},
        {"set without its end", "\x0E\x01" "a"s, [](TReader& r) { r.ReadSet(); },
         "Stream read error"},
        {"lists nested deeper than any stack", std::string(1000000, '\x01'),
         [](TReader& r) { r.SkipValue(); }, "Stream read error"},
        {"bad signature", "XXXX", [](TReader& r) { r.ReadRootComponent(nullptr); },
         "Invalid stream format"},
        {"unknown class", "CLF1\x07TNoSuch\x00"s,
         [](TReader& r) { r.ReadRootComponent(nullptr); }, "Class TNoSuch not found"},
        {"unknown property", "CLF1\x07TSample\x01S\x05Ghost\x02\x01\x00\x00"s,
         [](TReader& r) { r.ReadRootComponent(nullptr); },
         "Error reading S.Ghost: Property Ghost does not exist"},
        {"property of the wrong kind",
         "CLF1\x07TSample\x01S\x05" "Count\x07\x01x\x00\x00"s,
         [](TReader& r) { r.ReadRootComponent(nullptr); }, "Invalid property value"},
        {"bad enumeration name",
         "CLF1\x07TSample\x01S\x05Shape\x09\x03hex\x00\x00"s,
         [](TReader& r) { r.ReadRootComponent(nullptr); },
         "Error reading S.Shape: Invalid property value hex"},
        {"component cut short", "CLF1\x07TSample\x01S\x05" "Count\x02\x07"s,
         [](TReader& r) { r.ReadRootComponent(nullptr); }, "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMemoryStream stream;
        Fill(stream, c.bytes);
        TReader reader(&stream);
        try {
            c.read(reader);
            // Reached only if the read returned normally, which counts as a failure for every
            // case.
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message().str(), c.message);
        }
        // Even after an error, the reader has not moved the position past the end of the stream.
        EXPECT_LE(stream.Position(), stream.Size());
    }
}

// ---------------------------------------------------------------------------------------------
// Components

class FilerComponentTest : public ::testing::Test {
protected:
    // `loadedOrder` is shared by every test, so it is emptied before each one.
    void SetUp() override { loadedOrder.clear(); }
    void TearDown() override {
        // Both roots are freed here. Tests only assign them, and components owned by a root go
        // with it.
        TObject::Free(original);
        TObject::Free(copy);
    }
    // The original, written and read back into a new root.
    void RoundTrip() {
        WriteComponentToStream(&stream, original);
        stream.SetPosition(0);
        // `dynamic_cast` yields null if the root read back is not a `TSample`. `ASSERT_NE` then
        // leaves only this helper, not the calling test.
        copy = dynamic_cast<TSample*>(ReadComponentFromStream(&stream, nullptr));
        ASSERT_NE(copy, nullptr);
    }
    // A plain byte search, used to tell whether a property name or identifier reached the stream
    // at all.
    bool StreamMentions(const char* text) {
        return Bytes(stream).find(text) != std::string::npos;
    }

    TMemoryStream stream;
    TSample* original = nullptr;
    TSample* copy = nullptr;
};

TEST_F(FilerComponentTest, PublishedDefinedAndChildPropertiesSurviveARoundTrip) {
    original = new TSample(nullptr);
    original->SetName("Root");
    // -40000 lies outside the 16-bit range, so a 32-bit integer has to be written and read.
    original->SetCount(-40000);
    original->SetFlag(true);
    original->SetColor(clRed);
    original->SetShape(shTriangle);
    original->SetShapes({shCircle, shTriangle});
    original->SetText("Radon");
    original->SetRatio(0.0416666666642414);
    original->Pen()->SetWidth(4);
    original->Pen()->SetStyle("dotted");
    auto* item = static_cast<TSampleItem*>(original->Items()->Add());
    item->SetCaption("first");
    item->SetValue(7);
    // A second item left at its defaults. It must still be counted, since the copy is expected to
    // have two items.
    original->Items()->Add();
    original->Extra = {4, 1, 7};
    original->Data = {0x00, 0x02, 0xFF};
    // Owned by `original`, so `GetChildren` streams it inside the root.
    auto* child = new TSample(original);
    child->SetName("Child");
    // A color with no name is expected to come back as the same number; `clRed` appears in the
    // stream as its identifier.
    child->SetColor(0x123456);
    // The two components refer to each other. The child names a root that is still being read, and
    // the root names a child written after it; both must resolve in the copy.
    child->SetBuddy(original);
    original->SetBuddy(child);

    RoundTrip();
    EXPECT_EQ(copy->Name(), "Root");
    EXPECT_EQ(copy->Count(), -40000);
    EXPECT_TRUE(copy->Flag());
    EXPECT_EQ(copy->Color(), clRed);
    EXPECT_EQ(copy->Shape(), shTriangle);
    EXPECT_EQ(copy->Shapes(), (std::set<TShape>{shCircle, shTriangle}));
    EXPECT_EQ(copy->Text(), "Radon");
    EXPECT_EQ(copy->Ratio(), 0.0416666666642414);
    EXPECT_EQ(copy->Pen()->Width(), 4);
    EXPECT_EQ(copy->Pen()->Style(), "dotted");
    ASSERT_EQ(copy->Items()->Count(), 2);
    EXPECT_EQ(static_cast<TSampleItem*>(copy->Items()->Items(0))->Caption(), "first");
    EXPECT_EQ(static_cast<TSampleItem*>(copy->Items()->Items(0))->Value(), 7);
    EXPECT_EQ(copy->Extra, (std::vector<int>{4, 1, 7}));
    EXPECT_EQ(copy->Data, (std::vector<uint8_t>{0x00, 0x02, 0xFF}));
    ASSERT_EQ(copy->ComponentCount(), 1);
    auto* copiedChild = dynamic_cast<TSample*>(copy->Components(0));
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_EQ(copiedChild->Name(), "Child");
    EXPECT_EQ(copiedChild->Color(), 0x123456);
    // References point at the copies read back, not at the originals.
    EXPECT_EQ(copy->Buddy(), copiedChild);
    EXPECT_EQ(copiedChild->Buddy(), copy);
    EXPECT_TRUE(StreamMentions("Pen.Width"));
    EXPECT_TRUE(StreamMentions("clRed"));
}

TEST_F(FilerComponentTest, DefaultsAndEmptyDefinedPropertiesAreNotWritten) {
    original = new TSample(nullptr);
    original->SetName("Plain");
    RoundTrip();
    // Every property still at its registered default, and both empty defined properties, must be
    // absent from the stream.
    for (const char* name : {"Count", "Flag", "Color", "Shape", "Shapes", "Text", "Ratio",
                             "Pen.", "Items", "Buddy", "Extra", "Data"})
        EXPECT_FALSE(StreamMentions(name)) << name;
    // 3 comes from the member initializer, since nothing was read for `Count`.
    EXPECT_EQ(copy->Count(), 3);
}

TEST_F(FilerComponentTest, AnAncestorLeavesOutTheValuesItShares) {
    original = new TSample(nullptr);
    original->SetCount(9);
    original->SetText("same");
    original->SetRatio(2);
    // With an ancestor set, the writer compares values against it instead of the registered
    // defaults. `Count` 9 differs from the default of 3, yet is left out because the ancestor also
    // holds 9.
    TOwnedPtr<TSample> ancestor(new TSample(nullptr));
    ancestor->SetCount(9);
    ancestor->SetText("other");
    ancestor->SetRatio(2);
    TWriter writer(&stream);
    writer.SetAncestor(ancestor.get());
    // Writes only the property values of `original`, with no signature or class header, so the
    // search sees nothing but properties.
    writer.WriteProperties(original);
    EXPECT_FALSE(StreamMentions("Count"));
    EXPECT_FALSE(StreamMentions("Ratio"));
    EXPECT_TRUE(StreamMentions("Text"));
}

TEST_F(FilerComponentTest, LoadedRunsOnceForEveryComponentReadTheRootLast) {
    original = new TSample(nullptr);
    original->SetName("Root");
    (new TSample(original))->SetName("A");
    (new TSample(original))->SetName("B");
    RoundTrip();
    // Children first in stream order, then the root. Each appears once, without " reading".
    EXPECT_EQ(loadedOrder, (std::vector<std::string>{"A", "B", "Root"}));
    EXPECT_FALSE(copy->InState(csLoading));
    EXPECT_FALSE(copy->Components(0)->InState(csReading));
}

TEST_F(FilerComponentTest, PropertyListsOfAnyPersistentReadAndWriteInsideBinaryBlocks) {
    // A bare persistent, not a component: property lists are written and read without any
    // component around them.
    TSamplePen pen;
    pen.SetWidth(6);
    {
        TWriter writer(&stream);
        writer.WriteListBegin();
        writer.WriteProperties(&pen);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TSamplePen back;
    TReader reader(&stream);
    reader.ReadListBegin();
    while (!reader.EndOfList()) reader.ReadProperty(&back);
    reader.ReadListEnd();
    // `back` started at the default width 1, so 6 can only have come from the stream.
    EXPECT_EQ(back.Width(), 6);
}

TEST_F(FilerComponentTest, AnUnregisteredClassCannotBeReadAndAFailedReadLeavesNothing) {
    original = new TSample(nullptr);
    original->SetName("Root");
    (new TSample(original))->SetName("Child");
    WriteComponentToStream(&stream, original);
    // Makes the "TSample" class names in the stream unknown to the reader. The class is registered
    // again right after the read, so tests that follow still find it.
    UnRegisterClasses({TSample::StaticClass()});
    stream.SetPosition(0);
    TOwnedPtr<TSample> target(new TSample(nullptr));
    // The root is read into an existing `target`, but the stream's class cannot be resolved by
    // name, so the read fails.
    EXPECT_THROW(ReadComponentFromStream(&stream, target.get()), EReadError);
    RegisterClasses({TSample::StaticClass()});
    // No child survives the failed read, and `target` is not left marked as loading.
    EXPECT_EQ(target->ComponentCount(), 0);
    EXPECT_FALSE(target->InState(csLoading));
}

// A stream naming a component with a text that is no identifier is malformed like any other:
// EReadError, and nothing is left of the read.
TEST_F(FilerComponentTest, InvalidComponentNamesAreReadErrors) {
    original = new TSample(nullptr);
    original->SetName("Root");
    (new TSample(original))->SetName("Child");
    WriteComponentToStream(&stream, original);
    const std::string written = Bytes(stream);
    const struct {
        const char *name, *replacement;
    } cases[] = {{"Child", "Chi d"}, {"Child", "1hild"}, {"Child", "\xFFhild"}, {"Root", "R ot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replacement);
        std::string bytes = written;
        // `find` takes the first occurrence, which is the component's own name in this stream.
        bytes.replace(bytes.find(c.name), strlen(c.name), c.replacement);
        TMemoryStream damaged;
        damaged.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
        damaged.SetPosition(0);
        TOwnedPtr<TSample> target(new TSample(nullptr));
        EXPECT_THROW(ReadComponentFromStream(&damaged, target.get()), EReadError);
        EXPECT_EQ(target->ComponentCount(), 0);
        EXPECT_FALSE(target->InState(csLoading));
    }
}

// A control of the root, named and placed on `parent`.
template <class T> T* Placed(TPanel* root, const char* name, TWinControl* parent) {
    T* control = new T(root);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

// Controls read onto a control whose read then fails go with it; the reader forgets them and
// raises EReadError without touching them again.
TEST(FilerControls, AFailedControlTakesTheControlsReadOntoIt) {
    RegisterClasses({TPanel::StaticClass(), TEdit::StaticClass()});
    TOwnedPtr<TPanel> original(new TPanel(nullptr));
    original->SetName("Root");
    auto* inner = Placed<TPanel>(original.get(), "Inner", original.get());
    // All three edits are owned by the root but placed on "Inner".
    for (const char* name : {"Edit1", "Edit2", "Edit3"}) Placed<TEdit>(original.get(), name, inner);
    TMemoryStream stream;
    WriteComponentToStream(&stream, original.get());
    std::string bytes = Bytes(stream);
    // The last edit's class is one nobody registered.
    bytes.replace(bytes.rfind("TEdit"), 5, "TEdiX");
    TMemoryStream damaged;
    Fill(damaged, bytes);
    // Runs the damaged read both as a fresh root and into `target`. Only the second pass hands
    // `target` to the reader; the checks show it keeps no component or control either way.
    for (bool intoInstance : {false, true}) {
        damaged.SetPosition(0);
        TOwnedPtr<TPanel> target(new TPanel(nullptr));
        EXPECT_THROW(ReadComponentFromStream(&damaged, intoInstance ? target.get() : nullptr),
                     EReadError);
        EXPECT_EQ(target->ComponentCount(), 0);
        EXPECT_EQ(target->ControlCount(), 0);
    }
}

// A stream may name a control read before as a child of one of its own children: a control
// cannot be its own ancestor, and the read fails like any other.
TEST(FilerControls, AControlReadAgainBelowItselfIsAReadError) {
    RegisterClasses({TPanel::StaticClass()});
    TOwnedPtr<TPanel> original(new TPanel(nullptr));
    original->SetName("Root");
    auto* outer = Placed<TPanel>(original.get(), "Outer", original.get());
    // "Other" sits on "Inner", which sits on "Outer".
    Placed<TPanel>(original.get(), "Other", Placed<TPanel>(original.get(), "Inner", outer));
    TMemoryStream stream;
    WriteComponentToStream(&stream, original.get());
    std::string bytes = Bytes(stream);
    // Renames "Other" to "Outer", a name already read two levels up, keeping the length unchanged.
    bytes.replace(bytes.find("Other"), 5, "Outer");
    for (bool cut : {false, true}) {
        // The stream may end right after the name.
        TMemoryStream damaged;
        // The cut copy ends right after the last "Outer", so the failure is also checked when the
        // stream stops there.
        Fill(damaged, cut ? bytes.substr(0, bytes.rfind("Outer") + 5) : bytes);
        TOwnedPtr<TComponent> owner(new TComponent(nullptr));
        // The third argument owns the root that is read. The check after it shows nothing is left
        // behind for the owner.
        EXPECT_THROW(ReadComponentFromStream(&damaged, nullptr, owner.get()), EReadError);
        EXPECT_EQ(owner->ComponentCount(), 0);
    }
}

// A name read again while its component is still being read names no component to reuse: a
// label "L" holds a panel "P2" that holds another "L", and the stream ends there. Reusing the
// outer L would move it into P2, free it with P2 and free it once more on the way out.
TEST(FilerControls, ANameStillBeingReadIsNotReusedAndAFailedReadFreesEachControlOnce) {
    RegisterClasses({TPanel::StaticClass(), TLabel::StaticClass()});
    const std::string truncated =
        "CLF1"s + "\x06TPanel\x04Root\0"s + "\x06TLabel\x01L\0"s + "\x06TPanel\x02P2\0"s +
        "\x06TLabel\x01L"s;
    // Five zero bytes appended to the cut stream, so the repeated "L" is tried both where the
    // stream ends and with bytes following it.
    const std::string complete = truncated + "\0\0\0\0\0"s;
    for (const std::string& bytes : {truncated, complete}) {
        SCOPED_TRACE(bytes.size());
        TMemoryStream stream;
        Fill(stream, bytes);
        TOwnedPtr<TComponent> owner(new TComponent(nullptr));
        EXPECT_THROW(ReadComponentFromStream(&stream, nullptr, owner.get()), EReadError);
        EXPECT_EQ(owner->ComponentCount(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Object model

TEST(ObjectModel, ContextClassesAreCreatedByReferenceWithTheirArgument) {
    TOwnedPtr<TSample> host(new TSample(nullptr));
    // Found by name because `registered` passed `TAttachment` to `RegisterClasses`.
    const TMetaClass* metaClass = FindClass("TAttachment");
    TOwnedPtr<TObject> made(metaClass->Create(host.get()));
    auto* attachment = dynamic_cast<TAttachment*>(made.get());
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->Host, host.get());
    TSamplePen notAHost;
    // A `TSamplePen` is not a `TSample`, the argument this class is created with, so `Create`
    // refuses it.
    EXPECT_THROW(metaClass->Create(&notAHost), EInvalidCast);
}

TEST(ObjectModel, CheckedCastPassesNullAndTheRightClassAndRaisesOtherwise) {
    TOwnedPtr<TSample> sample(new TSample(nullptr));
    // An upcast to a base class returns the same pointer.
    EXPECT_EQ(CheckedCast<TComponent>(sample.get()), sample.get());
    // A null pointer passes through as null, without raising.
    EXPECT_EQ(CheckedCast<TSample>(static_cast<TObject*>(nullptr)), nullptr);
    TSamplePen pen;
    try {
        CheckedCast<TComponent>(&pen);
        ADD_FAILURE();
    } catch (const EInvalidCast& e) {
        // A `TSamplePen` is no `TComponent`; the exception carries this fixed message.
        EXPECT_EQ(e.Message().str(), "Invalid class typecast");
    }
}

}  // namespace
