// Integer subranges of published properties: a form stream holding a value outside the range
// is refused when read, one on the bounds is taken.
#include <gtest/gtest.h>

#include "UiCommon.h"
#include "cl_filer.h"
#include "cl_streams.h"

namespace {

// One published property of each subrange; the setters take anything.
class TRangedItem : public TPersistent {
    CL_CREATABLE_CLASS(TRangedItem, TPersistent)

    int values[4] = {2, 2, 2, 2};
    int Get0() const { return values[0]; }
    void Set0(int value) { values[0] = value; }
    int Get1() const { return values[1]; }
    void Set1(int value) { values[1] = value; }
    int Get2() const { return values[2]; }
    void Set2(int value) { values[2] = value; }
    int Get3() const { return values[3]; }
    void Set3(int value) { values[3] = value; }
};

// Defaults off the bounds, so that a value on a bound is written.
const bool registered = [] {
    using I = TRangedItem;
    const TMetaClass* item = I::StaticClass();
    RegisterProperty(item, SubrangeProperty<TPositiveByte, I>("PositiveByte", &I::Get0, &I::Set0, 2));
    RegisterProperty(item, SubrangeProperty<TPositiveSmallint, I>("PositiveSmallint", &I::Get1,
                                                                  &I::Set1, 2));
    RegisterProperty(item, SubrangeProperty<TPositiveInteger, I>("PositiveInteger", &I::Get2,
                                                                 &I::Set2, 2));
    RegisterProperty(item, SubrangeProperty<TUnsignedSmallint, I>("UnsignedSmallint", &I::Get3,
                                                                  &I::Set3, 2));
    return true;
}();

// Writes an item whose property `index` holds `value` and reads it back into `back`.
void RoundTrip(int index, int64_t value, TRangedItem& back) {
    TRangedItem item;
    item.values[index] = static_cast<int>(value);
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

// The ranges of the four subranges, each written on its bounds and just outside them.
TEST(IntegerSubranges, BoundsAreReadAndValuesOutsideAreRefused) {
    const struct {
        const char* name;
        int64_t min, max;
    } ranges[] = {{"PositiveByte", 1, 255},
                  {"PositiveSmallint", 1, 32767},
                  {"PositiveInteger", 1, 2147483647},
                  {"UnsignedSmallint", 0, 32767}};
    for (int index = 0; index < 4; ++index) {
        const auto& range = ranges[index];
        SCOPED_TRACE(range.name);
        for (const int64_t bound : {range.min, range.max}) {
            TRangedItem back;
            back.values[index] = 7;
            RoundTrip(index, bound, back);
            EXPECT_EQ(back.values[index], bound);
        }
        const std::vector<int64_t> outside =
            range.max < 2147483647 ? std::vector<int64_t>{range.min - 1, range.max + 1}
                                   : std::vector<int64_t>{range.min - 1};
        for (const int64_t value : outside) {
            TRangedItem refused;
            EXPECT_THROW(RoundTrip(index, value, refused), EReadError) << value;
        }
    }
    try {
        TRangedItem refused;
        RoundTrip(0, 0, refused);
        FAIL() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Property PositiveByte out of range (1..255): 0");
    }
}

}  // namespace
