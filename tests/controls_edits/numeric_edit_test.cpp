// The numeric edit: text evaluation, the typed-key filter, pasting, the range check on leaving,
// and reading the value.
#include "UiNumericEdit.h"
#include "UiSpinEdit.h"
#include "edit_fixture.h"

namespace {

TEST(NumericTextTest, EvaluatesWhateverFormattingTheTextCarries) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0},        {"(12)", -12},     {"-12", -12},    {"1E-3", 0.001},
                 {"-1E-3", -0.001}, {"1e-3", 0.001}, {"1,234", 1234}, {"(1,234)", -1234},
                 {"$-5", -5},    {"5-3", -53},      {"abc", 0},      {"12.5", 12.5},
                 {"1-2E3", -12000}, {"2E5-", -200000},
                 {"1.2.3", 0},   {"12-", -12},      {"1,234.50-", -1234.5},
                 {"1.5E+3-", -1500}, {"12-$", -12}};
    // Each text is evaluated with '.' as the decimal separator and compared to within 1e-9.
    // Parentheses or a minus anywhere make the value negative, and the digits around a minus join
    // up, so "5-3" gives -53. Grouping commas are dropped, a second decimal point gives 0, and
    // text with no digits gives 0.
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(EvaluateNumericText(c.text, '.')), c.value, 1e-9)
            << c.text;
    // The second argument is the decimal separator, so with ',' the text "-2,5" reads as -2.5.
    EXPECT_NEAR(static_cast<double>(EvaluateNumericText("-2,5", ',')), -2.5, 1e-12);
}

class NumericEditTest : public EditFormTest {
protected:
    // The second edit gives focus somewhere to go, because the leaving checks run only when the
    // numeric edit loses focus. Beeping is switched off because many typed keys here are meant to
    // be rejected.
    void SetUp() override {
        EditFormTest::SetUp();
        edit = Add<TUiNumericEdit>(10, 10, 100, 21);
        other = Add<TUiEdit>(10, 50, 100, 21);
        edit->SetBeepOnInvalidKey(false);
    }
    // Focusing first makes the typed keys reach the edit, and clearing the text makes each case
    // start from nothing.
    void Retype(const char* text) {
        Focus(edit);
        edit->SetText("");
        Type(edit, text);
    }
    TUiNumericEdit* edit = nullptr;
    TUiEdit* other = nullptr;
};

// A new edit shows "0" right-justified.
TEST_F(NumericEditTest, TypedKeysAreFiltered) {
    EXPECT_EQ(edit->GetText(), "0");
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    const struct {
        bool integersOnly;
        const char* typed;
        const char* shown;
    } cases[] = {
        {true, "-1234", "-1234"}, {true, "12.5", "125"},  {true, "1-2", "12"},
        {true, "a1b", "1"},       {false, "1.5.2", "1.52"}, {false, "1a", "1a"},
    };
    // In integers-only mode '.' and letters are dropped, and a minus is kept only in first place,
    // so "1-2" gives "12". Otherwise a second '.' is dropped but letters get through while typing.
    for (const auto& c : cases) {
        edit->SetIntegersOnly(c.integersOnly);
        Retype(c.typed);
        EXPECT_EQ(edit->GetText(), c.shown) << c.typed;
    }
    edit->SetIntegersOnly(true);
    Retype("-5");
    // With the caret before the sign, the digit would land in front of the minus, so it is
    // rejected.
    edit->SetSelStart(0);
    edit->SetSelLength(0);
    Type(edit, "7");
    EXPECT_EQ(edit->GetText(), "-5") << "nothing in front of a sign";
    edit->SelectAll();
    Type(edit, "-");
    EXPECT_EQ(edit->GetText(), "-") << "a sign may replace the whole text";
}

// On leaving, -1234 is shown in parentheses with the locale's thousand separator.
TEST_F(NumericEditTest, LeavingFormatsTheValue) {
    Retype("-1234");
    Focus(other);
    EXPECT_EQ(edit->GetText(), AnsiString("(1") + ThousandSeparator + "234)");
    EXPECT_EQ(edit->GetValue(), -1234);
    edit->SetIntegersOnly(false);
    // Without integers-only, the letter stays in the text until focus leaves, and leaving reads
    // "1a5" as 15.
    Retype("1a5");
    Focus(other);
    EXPECT_EQ(edit->GetText(), "15") << "letters are dropped on leaving";
}

// Formats that put the minus last show a negative value that way, read it back negative, and
// keep it so when the user enters and leaves the control.
TEST_F(NumericEditTest, ATrailingMinusIsTheSign) {
    const struct {
        const char* format;
        double value;
        AnsiString shown;
    } cases[] = {{"0;0-", -12, "12-"},
                 {"#,##0.00;#,##0.00-", -1234.5, AnsiString("1") + ThousandSeparator + "234" +
                                                      DecimalSeparator + "50-"}};
    for (const auto& c : cases) {
        edit->SetIntegersOnly(false);
        edit->SetDisplayFormat(c.format);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->GetText(), c.shown) << c.format;
        EXPECT_EQ(edit->GetValue(), c.value) << c.format;
        // Entering and leaving must keep the trailing-minus text, not turn it into a leading
        // minus.
        Focus(edit);
        EXPECT_EQ(edit->GetText(), c.shown) << c.format << " entered";
        Focus(other);
        EXPECT_EQ(edit->GetText(), c.shown) << c.format << " left";
        EXPECT_EQ(edit->GetValue(), c.value) << c.format;
    }
}

// Pasted text goes in as it is, also into an integers-only edit; leaving reads and rounds it.
TEST_F(NumericEditTest, PastedTextGoesInUnfilteredAndIsReadOnLeaving) {
    const struct {
        const char* pasted;
        const char* left;
    } cases[] = {{"1.4", "1"}, {"12.70", "13"}, {"12ab.3-4", "(12)"}};
    // The pasted text appears unchanged even with filtering on, and leaving rounds it, for example
    // 12.70 to 13.
    for (const auto& c : cases) {
        Focus(edit);
        edit->SetText("");
        Paste(edit, c.pasted);
        EXPECT_STREQ(edit->GetText().c_str(), c.pasted);
        Focus(other);
        EXPECT_STREQ(edit->GetText().c_str(), c.left) << c.pasted;
    }
    Focus(edit);
    // A read-only edit takes no paste.
    edit->SetReadOnly(true);
    edit->SetText("");
    Paste(edit, "99");
    EXPECT_EQ(edit->GetText(), "");
}

TEST_F(NumericEditTest, RangeIsCheckedOnLeaving) {
    // With unequal bounds, leaving clamps 15 to the maximum 10 without CheckRange.
    edit->SetMin(0);
    edit->SetMax(10);
    Retype("15");
    Focus(other);
    EXPECT_EQ(edit->GetText(), "10");
    bool called = false;
    // The handler gets the entered value and the clamped one. Setting autoCorrect to false keeps
    // the entered text and sends focus back to the edit.
    edit->OnRangeError = [&](TObject*, Extended entered, Extended adjusted, bool& autoCorrect) {
        called = true;
        EXPECT_EQ(entered, 15);
        EXPECT_EQ(adjusted, 10);
        autoCorrect = false;
    };
    Retype("15");
    Focus(other);
    EXPECT_TRUE(called);
    // Messages are pumped until the edit has focus again, with a limit of 30000.
    EXPECT_TRUE(PumpUntil([&] { return edit->Focused(); }, 30000)) << "the user stays in the edit";
    EXPECT_EQ(edit->GetText(), "15");
}

TEST_F(NumericEditTest, EqualBoundsApplyOnlyWithCheckRange) {
    // Equal bounds of 5 leave 42 alone until CheckRange is switched on, and then 42 becomes 5.
    edit->SetMin(5);
    edit->SetMax(5);
    Retype("42");
    Focus(other);
    EXPECT_EQ(edit->GetValue(), 42);
    edit->SetCheckRange(true);
    Retype("42");
    Focus(other);
    EXPECT_EQ(edit->GetValue(), 5);
    // Raising the minimum to 8 above the maximum of 5 lifts the maximum to 8.
    edit->SetMin(8);
    EXPECT_EQ(edit->Max(), 8) << "a minimum above the maximum moves it up";
}

// An empty text without AllowBlank is the minimum: reading the value writes it into the text.
TEST_F(NumericEditTest, ReadingTheValueOfAnEmptyTextWritesTheMinimum) {
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetMin(3);
    edit->SetMax(9);
    // The counter is reset after clearing, so only changes made by reading the value are counted.
    edit->SetText("");
    changes = 0;
    EXPECT_EQ(edit->GetValue(), 3);
    EXPECT_EQ(edit->GetText(), "3");
    EXPECT_EQ(changes, 1);
    // With AllowBlank set, an empty text reads as BlankValue (7) and fires no change.
    edit->SetAllowBlank(true);
    edit->SetBlankValue(7);
    edit->SetText("");
    changes = 0;
    EXPECT_EQ(edit->GetValue(), 7);
    EXPECT_EQ(edit->GetText(), "") << "a blank allowed stays blank";
    EXPECT_EQ(changes, 0);
    edit->SetValue(4);
    EXPECT_EQ(edit->GetText(), "4");
    EXPECT_EQ(changes, 1);
    edit->SetValue(4);
    EXPECT_EQ(changes, 1) << "the same value writes nothing";
}

// A value past the range of a 64-bit integer is a whole number already and stays as it is.
TEST_F(NumericEditTest, SwitchingIntegersOnlyOnRoundsHalvesToEven) {
    const struct {
        const char* text;
        Extended value;
    } cases[] = {{"2.5", 2}, {"-3.5", -4}, {"1E30", 1E30L}, {"-1E30", -1E30L}};
    for (const auto& c : cases) {
        edit->SetIntegersOnly(false);
        edit->SetText(c.text);
        edit->SetIntegersOnly(true);
        // The ratio to the expected value is compared with 1, because an absolute tolerance of
        // 1e-12 cannot work for 1E30. The halves round to even, so 2.5 gives 2 and -3.5 gives -4.
        EXPECT_NEAR(static_cast<double>(edit->GetValue() / c.value), 1, 1e-12) << c.text;
    }
}

// The integer view rounds to the nearest integer and reads a value beyond the int range as the
// nearest end of it, for the numeric edit and the spin edit alike.
TEST_F(NumericEditTest, TheIntegerViewStopsAtTheEndsOfTheIntRange) {
    // The spin edit is owned and parented by the form, and its bounds are both 0.
    TUiSpinEdit* spin = new TUiSpinEdit(form);
    spin->SetParent(form);
    edit->SetIntegersOnly(false);
    spin->SetIntegersOnly(false);
    spin->SetMin(0);
    spin->SetMax(0);
    const struct {
        Extended value;
        int expected;
    } cases[] = {{2.25L, 2}, {-3.75L, -4}, {3E9L, MaxInt}, {1E30L, MaxInt}, {-3E9L, -MaxInt - 1},
                 {-1E30L, -MaxInt - 1}};
    for (const auto& c : cases) {
        // The trace names the failing value, since the same value drives both controls.
        SCOPED_TRACE(static_cast<double>(c.value));
        edit->SetValue(c.value);
        EXPECT_EQ(edit->GetIntValue(), c.expected);
        spin->SetValue(c.value);
        EXPECT_EQ(spin->GetIntValue(), c.expected);
    }
}

}  // namespace
