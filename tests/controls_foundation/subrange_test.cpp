// Integer subranges of published properties: a form stream holding a value outside the range
// is refused when read, one on the bounds is taken.
#include <gtest/gtest.h>

#include "UiCommon.h"
#include "cl_filer.h"
#include "cl_streams.h"

namespace {

class TSpacedItem : public TPersistent {
    CL_CREATABLE_CLASS(TSpacedItem, TPersistent)

    int Spacing() const { return spacing_; }
    void SetSpacing(int value) { spacing_ = value; }
    int Indent() const { return indent_; }
    void SetIndent(int value) { indent_ = value; }

private:
    int spacing_ = 1;
    int indent_ = 0;
};

const bool registered = [] {
    const TMetaClass* item = TSpacedItem::StaticClass();
    RegisterProperty(item, SubrangeProperty<TPositiveByte, TSpacedItem>(
                               "Spacing", &TSpacedItem::Spacing, &TSpacedItem::SetSpacing, 1));
    RegisterProperty(item, SubrangeProperty<TUnsignedSmallint, TSpacedItem>(
                               "Indent", &TSpacedItem::Indent, &TSpacedItem::SetIndent, 0));
    return true;
}();

// Writes an item with these values (the setters take anything) and reads it back.
void RoundTrip(int spacing, int indent, TSpacedItem& back) {
    TSpacedItem item;
    item.SetSpacing(spacing);
    item.SetIndent(indent);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteListBegin();
        writer.WriteProperties(&item);
        writer.WriteListEnd();
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadListBegin();
    while (!reader.EndOfList()) reader.ReadProperty(&back);
    reader.ReadListEnd();
}

// A subrange property takes its bounds and refuses the values just outside them.
template <class Range> void ExpectBounds(const char* name, int min, int max) {
    const TPropertyInfo info = SubrangeProperty<Range, TSpacedItem>(
        "Spacing", &TSpacedItem::Spacing, &TSpacedItem::SetSpacing, min);
    TSpacedItem item;
    info.SetOrd(&item, min);
    EXPECT_EQ(item.Spacing(), min) << name;
    info.SetOrd(&item, max);
    EXPECT_EQ(item.Spacing(), max) << name;
    EXPECT_THROW(info.SetOrd(&item, min - 1), EReadError) << name;
    if (max < 2147483647) {
        EXPECT_THROW(info.SetOrd(&item, max + 1), EReadError) << name;
    }
    EXPECT_EQ(item.Spacing(), max) << name << ": a refused value is not stored";
}

TEST(IntegerSubranges, EachSubrangeHasItsBounds) {
    ExpectBounds<TPositiveByte>("TPositiveByte", 1, 255);
    ExpectBounds<TPositiveSmallint>("TPositiveSmallint", 1, 32767);
    ExpectBounds<TPositiveInteger>("TPositiveInteger", 1, 2147483647);
    ExpectBounds<TUnsignedSmallint>("TUnsignedSmallint", 0, 32767);
}

TEST(IntegerSubranges, BoundsAreReadAndValuesOutsideAreRefused) {
    TSpacedItem back;
    RoundTrip(255, 32767, back);
    EXPECT_EQ(back.Spacing(), 255);
    EXPECT_EQ(back.Indent(), 32767);

    const struct {
        int spacing, indent;
    } outside[] = {{0, 0}, {256, 0}, {-1, 0}, {1, -1}, {1, 32768}};
    for (const auto& c : outside) {
        TSpacedItem refused;
        EXPECT_THROW(RoundTrip(c.spacing, c.indent, refused), EReadError)
            << c.spacing << "/" << c.indent;
    }
    try {
        TSpacedItem refused;
        RoundTrip(0, 0, refused);
        FAIL() << "a spacing of 0 was read";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Property Spacing out of range (1..255): 0");
    }
}

}  // namespace
