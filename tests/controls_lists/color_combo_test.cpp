/*
 * Tests for the colour combo box: which entries its Default, system and custom switches list, how
 * the selected colour maps to an entry and survives rebuilt lists, the colour names and when they
 * count as changed, row drawing, the custom colour dialog and stored custom colours. A fixture
 * adds a focused combo to a test form and counts its OnChange calls. Small descendant classes
 * override InitColorNames or the entry setters to observe what building the list does. Several
 * tests loop over tables of cases and free each combo before making the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiColorComboBox.h"
#include "cl_hooks.h"
#include "lists_fixture.h"
#include "raising_on_remove.h"

namespace {

class ColorComboTest : public ListsFormTest {
protected:
    // The dialog hook is cleared before the base teardown, so a replacement set by one test cannot
    // stand in for the dialog of a later test.
    void TearDown() override {
        Hooks().ExecuteDialog = nullptr;
        ListsFormTest::TearDown();
    }
    TUiColorComboBox* MakeCombo() {
        auto* combo = Add<TUiColorComboBox>(10, 10, 150, 21);
        // Every OnChange call increments changes; tests reset it to zero just before the step
        // whose notifications they count.
        combo->OnChange = [this](TObject*) { ++changes; };
        Focus(combo);
        return combo;
    }
    int changes = 0;
};

// A colour combo box whose own InitColorNames gives the names.
class TGermanColorCombo : public TUiColorComboBox {
    CL_COMPONENT_CLASS(TGermanColorCombo, TUiColorComboBox)
    explicit TGermanColorCombo(TComponent* owner) : TUiColorComboBox(owner) {}

protected:
    // Runs the base names first and then renames standard colour 9, so only that one name differs
    // from the base class.
    void InitColorNames() override {
        TUiColorComboBox::InitColorNames();
        ColorNames()->SetStdColor(9, "Rot");
    }
};

TEST_F(ColorComboTest, ADescendantNamesTheColours) {
    auto* combo = Add<TGermanColorCombo>(10, 10, 150, 21);
    combo->HandleNeeded();
    // Item 10 is standard colour 9, shifted by one because the Default entry sits at 0.
    EXPECT_STREQ("Rot", combo->Items()->Get(10).c_str());
    EXPECT_FALSE(combo->ColorNamesChanged()) << "the class's own names are not stored";
}

// A colour combo box that records the colours its entry setters are given.
class TRecordingColorCombo : public TUiColorComboBox {
    CL_COMPONENT_CLASS(TRecordingColorCombo, TUiColorComboBox)
    explicit TRecordingColorCombo(TComponent* owner) : TUiColorComboBox(owner) {}
    // Each setter records its value and then calls the base setter, so the behaviour stays and
    // only the calls are observed.
    void SetDefaultColor(TColor value) override {
        defaults.push_back(value);
        TUiColorComboBox::SetDefaultColor(value);
    }
    void SetCustomColor(TColor value) override {
        customs.push_back(value);
        TUiColorComboBox::SetCustomColor(value);
    }
    std::vector<TColor> defaults, customs;
};

// Each list built gives the default and the custom entry their colours through the setters.
TEST_F(ColorComboTest, BuildingTheListAppliesTheEntriesColoursThroughTheirSetters) {
    auto* combo = Add<TRecordingColorCombo>(10, 10, 150, 21);
    combo->SetDefaultColor(clNavy);
    combo->SetCustomColor(clTeal);
    // The records left by setting up are dropped, so only the calls made when the list is built
    // again are compared.
    combo->defaults.clear();
    combo->customs.clear();
    ASSERT_TRUE(combo->HandleAllocated());
    combo->SetShowSysColors(false);  // a new window, a new list
    EXPECT_EQ(combo->defaults, std::vector<TColor>{clNavy});
    EXPECT_EQ(combo->customs, std::vector<TColor>{clTeal});
    // The Default entry is first and the custom entry last, and each holds the colour set before
    // the rebuild.
    EXPECT_EQ(combo->GetColorFromItem(0), clNavy);
    EXPECT_EQ(combo->GetColorFromItem(combo->Items()->Count() - 1), clTeal);
}

using RowDrawingColorCombo = RowDrawing<TUiColorComboBox>;

TEST_F(ColorComboTest, RowsWriteTheNameInTheFontColourAndLeaveTheSwatchMargin) {
    auto* combo = Add<RowDrawingColorCombo>(10, 10, 150, 21);
    combo->HandleNeeded();
    combo->Font()->SetColor(clRed);
    combo->SetColor(clWhite);
    TBitmap row;
    // A 150 by 16 row filled with lime shows every pixel the drawing leaves untouched.
    row.SetSize(150, 16);
    row.Canvas()->Brush()->SetColor(clLime);
    row.Canvas()->FillRect(TRect(0, 0, 150, 16));
    combo->DrawRowOn(&row, 13);  // "Blue", after "Default"
    int red = 0;
    // Counts red pixels from x 24 on, right of the swatch and its margin, where the name is
    // written in the font's red.
    for (int y = 0; y < 16; ++y)
        for (int x = 24; x < 150; ++x) red += row.Canvas()->Pixels(x, y) == clRed;
    EXPECT_GT(red, 5) << "the name in the font's colour";
    EXPECT_EQ(row.Canvas()->Pixels(1, 8), clLime) << "left of the swatch";
    EXPECT_EQ(row.Canvas()->Pixels(22, 8), clLime) << "between the swatch and the name";
    EXPECT_EQ(row.Canvas()->Pixels(10, 8), clBlue) << "the swatch";
    EXPECT_EQ(row.Canvas()->Pixels(100, 8), clWhite) << "the row";
}

TEST_F(ColorComboTest, ShowingTheFrameKeepsTheSelectedColourAndTellsOfIt) {
    auto* combo = MakeCombo();
    combo->SetSelectedColor(clTeal);
    changes = 0;
    // Showing the frame must keep the selection, and the test expects exactly one OnChange from
    // it.
    combo->SetFrameVisible(true);
    EXPECT_EQ(combo->SelectedColor(), clTeal);
    EXPECT_EQ(changes, 1);
}

// Before the window exists the colour waits for the list, but the change is told at once, and
// only once.
TEST_F(ColorComboTest, AColourSetBeforeTheWindowTellsOfItsChange) {
    // Made without a parent, so no window exists yet when the colour is set.
    auto* combo = new TUiColorComboBox(form);
    combo->OnChange = [this](TObject*) { ++changes; };
    combo->SetSelectedColor(clTeal);
    EXPECT_EQ(changes, 1);
    combo->SetFrameVisible(true);
    EXPECT_EQ(changes, 2) << "showing the frame keeps the colour and tells of it";
    combo->SetParent(form);
    combo->HandleNeeded();
    Pump();
    EXPECT_EQ(combo->SelectedColor(), clTeal);
    // Teal is expected at standard position 6, after the Default entry at 0.
    EXPECT_EQ(combo->ItemIndex(), 1 + 6);
    EXPECT_EQ(changes, 2);
}

TEST_F(ColorComboTest, ListsTheEntriesTheSwitchesAllow) {
    // Each case gives the three switches, the entry count and the first and last names: 43 is
    // Default, 16 standard, 25 system and Custom; without Default 42; Default and standard only
    // 17; system without Default or Custom 41.
    struct Case {
        bool showDefault, showSys, showCustom;
        int count;
        const char* first;
        const char* last;
    } cases[] = {{true, true, true, 43, "Default", "Custom"},
                 {false, true, true, 42, "Black", "Custom"},
                 {true, false, false, 17, "Default", "White"},
                 {false, true, false, 41, "Black", "InfoBk"}};
    for (const Case& c : cases) {
        auto* combo = MakeCombo();
        combo->SetShowDefaultColor(c.showDefault);
        combo->SetShowSysColors(c.showSys);
        combo->SetShowCustomColor(c.showCustom);
        TStrings* items = combo->Items();
        ASSERT_EQ(c.count, items->Count()) << c.count;
        EXPECT_STREQ(c.first, items->Get(0).c_str());
        EXPECT_STREQ(c.last, items->Get(c.count - 1).c_str());
        // Whatever the switches, the first entry ends up selected.
        EXPECT_EQ(0, combo->ItemIndex());
        combo->Free();
    }
    auto* combo = MakeCombo();
    // Index 1 + 16 + 21 is system position 21, past Default and the 16 standard colours; 1 + 16 +
    // 15 is system position 15.
    EXPECT_STREQ("3DDkShadow", combo->Items()->Get(1 + 16 + 21).c_str());
    EXPECT_EQ(clBtnFace, combo->GetColorFromItem(1 + 16 + 15));
}

TEST_F(ColorComboTest, SelectedColorPicksTheFirstEntryOrTheCustomOne) {
    auto* combo = MakeCombo();
    combo->SetSelectedColor(clBlack);
    // The first entry holding the colour wins, which here is Default at 0 rather than Black at 1.
    EXPECT_EQ(0, combo->ItemIndex());  // Default, not Black
    combo->SetSelectedColor(clRed);
    EXPECT_EQ(10, combo->ItemIndex());
    EXPECT_EQ(clRed, combo->SelectedColor());
    const TColor unlisted = static_cast<TColor>(0x123456);
    combo->SetSelectedColor(unlisted);
    // A colour no entry holds goes to the custom entry, the last of 43 at index 42, and becomes
    // CustomColor.
    EXPECT_EQ(42, combo->ItemIndex());
    EXPECT_EQ(unlisted, combo->CustomColor());
    EXPECT_EQ(unlisted, combo->SelectedColor());
    // Three changes: black, red and the unlisted colour.
    EXPECT_EQ(3, changes);
    // Without a custom entry a colour the list lacks selects nothing.
    combo->SetShowCustomColor(false);
    combo->SetSelectedColor(static_cast<TColor>(0x654321));
    EXPECT_EQ(-1, combo->ItemIndex());
    // With nothing selected, SelectedColor reports black.
    EXPECT_EQ(clBlack, combo->SelectedColor());
}

TEST_F(ColorComboTest, RenamedEntriesKeepTheirPlaceAndSurviveRecreation) {
    auto* combo = MakeCombo();
    combo->SetSelectedColor(clRed);
    EXPECT_FALSE(combo->ColorNamesChanged());
    // Renaming standard colour 9 updates its row in place, keeps the selection on it and marks the
    // names as changed.
    combo->ColorNames()->SetStdColor(9, "Rot");
    EXPECT_STREQ("Rot", combo->Items()->Get(10).c_str());
    EXPECT_EQ(10, combo->ItemIndex());
    EXPECT_TRUE(combo->ColorNamesChanged());
    // Hiding Default shifts red from 10 to 9, and the new name goes with it.
    combo->SetShowDefaultColor(false);
    EXPECT_STREQ("Rot", combo->Items()->Get(9).c_str());
    EXPECT_EQ(9, combo->ItemIndex()) << "the selection stays on its colour";
    combo->ColorNames()->SetStdColor(9, "Rouge");
    EXPECT_STREQ("Rouge", combo->Items()->Get(9).c_str());
}

// Every name changed while the names belong to the combo box goes with the form, also the name
// of an entry that is not shown now.
// The names of the 16 standard and 25 system colours are taken by index; another index raises
// the lists' index error and changes no name.
TEST_F(ColorComboTest, ColourNamesOutsideTheirListsRaiseTheIndexError) {
    // A names object on its own, with no combo, checks the bounds: standard 0 to 15, system 0 to
    // 24.
    TUiColorNames names;
    names.SetStdColor(15, "Weiss");
    names.SetSysColor(24, "Knopf");
    const struct {
        std::function<void()> call;
        int index;
    } cases[] = {{[&] { names.GetStdColor(16); }, 16},
                 {[&] { names.SetStdColor(-1, "x"); }, -1},
                 {[&] { names.GetSysColor(25); }, 25},
                 {[&] { names.SetSysColor(25, "x"); }, 25}};
    for (const auto& c : cases) {
        // Each call must raise EListError with the list's index message for its index; returning
        // normally is a failure.
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), ListIndexErrorText(c.index));
        }
    }
    // The valid names set before the failing calls are unchanged.
    EXPECT_EQ(names.GetStdColor(15), "Weiss");
    EXPECT_EQ(names.GetSysColor(24), "Knopf");
    EXPECT_EQ(names.Default(), "Default") << "the name before the standard colours";
    EXPECT_EQ(names.Custom(), "Custom") << "the name after the system colours";
}

TEST_F(ColorComboTest, ANameOfAHiddenEntryIsAChangeToo) {
    const struct {
        const char* name;
        // Pointers to members let one loop hide and rename both the custom entry and the Default
        // entry.
        void (TUiColorComboBox::*hide)(bool);
        void (TUiColorNames::*rename)(const AnsiString&);
    } cases[] = {{"custom", &TUiColorComboBox::SetShowCustomColor, &TUiColorNames::SetCustom},
                 {"default", &TUiColorComboBox::SetShowDefaultColor, &TUiColorNames::SetDefault}};
    for (const auto& c : cases) {
        auto* combo = MakeCombo();
        (combo->*c.hide)(false);
        ASSERT_FALSE(combo->ColorNamesChanged());
        (combo->ColorNames()->*c.rename)("Mine");
        EXPECT_TRUE(combo->ColorNamesChanged()) << c.name;
        (combo->*c.hide)(true);
        // Showing the entry again brings the new name into the list.
        EXPECT_EQ(combo->Items()->IndexOf("Mine") >= 0, true) << c.name << ": shown again";
        combo->Free();
    }
    auto* combo = MakeCombo();
    combo->SetShowSysColors(false);
    // A system name changed while the system colours are hidden counts as a change too.
    combo->ColorNames()->SetSysColor(5, "Fenster");
    EXPECT_TRUE(combo->ColorNamesChanged()) << "system";
}

// Names given before the window exists (as a form gives them) are the rows' texts.
TEST_F(ColorComboTest, NamesGivenBeforeTheWindowNameTheRows) {
    auto* combo = new TUiColorComboBox(form);
    // The name is given before a parent or window exists, the way a loaded form assigns names.
    combo->ColorNames()->SetStdColor(9, "Rot");
    combo->SetParent(form);
    combo->HandleNeeded();
    EXPECT_STREQ("Rot", combo->Items()->Get(10).c_str());
    EXPECT_TRUE(combo->ColorNamesChanged());
}

// Switching an entry moves the others: the selection follows its entry, or its colour when the
// entry goes, and a change is told only when the new list cannot show the colour.
TEST_F(ColorComboTest, SwitchingEntriesKeepsTheSelectedColour) {
    const TColor unlisted = static_cast<TColor>(0x123456);
    // Each case selects a colour, switches one entry off and gives the expected index, colour and
    // change count. Index 17 is Default plus 16 standard, the custom entry once the system colours
    // go. With the custom entry hidden, nothing can show the unlisted colour: -1, black and one
    // change.
    struct Case {
        const char* name;
        TColor selected;
        void (TUiColorComboBox::*setter)(bool);
        bool window;
        int index;
        TColor after;
        int changes;
    } cases[] = {
        {"default hidden", clRed, &TUiColorComboBox::SetShowDefaultColor, true, 9, clRed, 0},
        {"default hidden, no window", clRed, &TUiColorComboBox::SetShowDefaultColor, false, 9,
         clRed, 0},
        {"system hidden", unlisted, &TUiColorComboBox::SetShowSysColors, true, 17, unlisted, 0},
        {"system entry hidden: the custom entry takes it", clBtnFace,
         &TUiColorComboBox::SetShowSysColors, true, 17, clBtnFace, 0},
        {"custom hidden", clLime, &TUiColorComboBox::SetShowCustomColor, true, 11, clLime, 0},
        {"custom hidden with its colour", unlisted, &TUiColorComboBox::SetShowCustomColor, true,
         -1, clBlack, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* combo = MakeCombo();
        combo->SetSelectedColor(c.selected);
        changes = 0;
        // Hiding the combo first keeps its window from being made, so the switch is checked
        // without one.
        if (!c.window) combo->SetVisible(false);
        (combo->*c.setter)(false);
        if (!c.window) {
            EXPECT_FALSE(combo->HandleAllocated());
            combo->SetVisible(true);
        }
        EXPECT_EQ(combo->ItemIndex(), c.index);
        EXPECT_EQ(combo->SelectedColor(), c.after);
        EXPECT_EQ(changes, c.changes);
        combo->Free();
    }
    auto* combo = MakeCombo();
    combo->SetShowDefaultColor(false);
    combo->SetSelectedColor(clRed);
    combo->SetShowDefaultColor(true);
    EXPECT_EQ(combo->ItemIndex(), 10) << "an entry shown again moves the selection down";
}

TEST_F(ColorComboTest, CustomEntryOpensTheDialogUnlessTheListWasCancelled) {
    auto* combo = MakeCombo();
    int dialogs = 0;
    // The hook stands in for showing the dialog: it counts calls, sets a colour and one custom
    // colour with an eight-digit value, and reports OK.
    Hooks().ExecuteDialog = [&](TCommonDialog& dialog) {
        ++dialogs;
        auto& colors = static_cast<TColorDialog&>(dialog);
        colors.SetColor(static_cast<TColor>(0x00AABB));
        colors.CustomColors()->Clear();
        colors.CustomColors()->Add("ColorA=1A2B3C4D");
        return true;
    };
    // Choosing the custom entry at 42 with the list cancelled must open no dialog.
    ChooseInList(combo, 42, false);
    EXPECT_EQ(0, dialogs);
    ChooseInList(combo, 42);
    EXPECT_EQ(1, dialogs);
    EXPECT_EQ(static_cast<TColor>(0x00AABB), combo->CustomColor());
    EXPECT_EQ(static_cast<TColor>(0x00AABB), combo->SelectedColor());
    // The eight hex digits come back as their low six, 2B3C4D.
    EXPECT_STREQ("ColorA=2B3C4D", combo->CustomColors()->Get(0).c_str());
}

// The colour dialog is freed on every way out; an error raised while it goes is reported as
// the application reports any other.
TEST_F(ColorComboTest, AnErrorFreeingTheColourDialogIsReported) {
    auto* combo = MakeCombo();
    // The helper makes freeing the dialog fail and returns the messages the application reported.
    EXPECT_EQ(ReportedWhenFreeingTheDialogFails(form, [&] { ChooseInList(combo, 42); }),
              std::vector<AnsiString>{"freeing failed"});
}

TEST_F(ColorComboTest, CustomColorsGoThroughTheSettingsStore) {
    auto* combo = MakeCombo();
    // Without a settings store, loading and saving both raise ENoRegIniFile.
    EXPECT_THROW(combo->LoadCustomColors("Colors"), ENoRegIniFile);
    EXPECT_THROW(combo->SaveCustomColors("Colors"), ENoRegIniFile);
    TUiRegIniFile* store = IniStore("color_combo_test.ini");
    store->WriteString("Colors", "ColorA", "FF00FF00");
    store->WriteString("Colors", "ColorB", "12");
    combo->SetRegIniFile(store);
    combo->LoadCustomColors("Colors");
    ASSERT_EQ(2, combo->CustomColors()->Count());
    // FF00FF00 keeps its low 24 bits as 00FF00, and 12 is padded to six digits.
    EXPECT_STREQ("ColorA=00FF00", combo->CustomColors()->Get(0).c_str());
    EXPECT_STREQ("ColorB=000012", combo->CustomColors()->Get(1).c_str());
    combo->SaveCustomColors("Saved");
    // Saving writes the same six-digit form under the new section.
    EXPECT_STREQ("000012", store->ReadString("Saved", "ColorB", "").c_str());
}

// Hexadecimal digits only, of any number; the low 24 bits of the whole value are kept.
TEST_F(ColorComboTest, CustomColorsTakeHexadecimalDigitsOnly) {
    auto* combo = MakeCombo();
    const struct {
        const char* value;
        const char* fixed;  // nullptr: refused
    } cases[] = {{"1A2B3C4D", "2B3C4D"}, {"1A2B3C4D5E", "3C4D5E"}, {"ffFFffFFff", "FFFFFF"},
                 {"0", "000000"},        {"12", "000012"},         {"-1A", nullptr},
                 {"+1A", nullptr},       {" 1A", nullptr},         {"1A ", nullptr},
                 {"0x1A", nullptr},      {"xyz", nullptr},         {"", nullptr}};
    // Refused values must raise EConvertError; accepted ones read back with the ColorA= prefix and
    // the fixed six digits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TStringList colors;
        colors.Add(AnsiString("ColorA=") + c.value);
        if (!c.fixed) {
            EXPECT_THROW(combo->SetCustomColors(&colors), EConvertError);
            continue;
        }
        combo->SetCustomColors(&colors);
        EXPECT_STREQ((AnsiString("ColorA=") + c.fixed).c_str(),
                     combo->CustomColors()->Get(0).c_str());
    }
}

TEST_F(ColorComboTest, CustomColorsLoadedFromTheRegistryReplaceTheOldOnes) {
    auto* combo = MakeCombo();
    auto* store = new TUiRegIniFile(form);
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\ColorCombo");
    // The section is erased before and after, so keys left from earlier runs cannot change the
    // count of two.
    store->EraseSection("Colors");
    store->WriteString("Colors", "ColorA", "0000FF");
    store->WriteString("Colors", "ColorB", "00FF00");
    combo->SetRegIniFile(store);
    TStringList old;
    old.Add("ColorA=111111");
    // An older list is set first, so the load must replace it rather than add to it.
    combo->SetCustomColors(&old);
    combo->LoadCustomColors("Colors");
    ASSERT_EQ(2, combo->CustomColors()->Count());
    EXPECT_STREQ("ColorA=0000FF", combo->CustomColors()->Get(0).c_str());
    EXPECT_STREQ("ColorB=00FF00", combo->CustomColors()->Get(1).c_str());
    store->EraseSection("Colors");
}

TEST_F(ColorComboTest, RowShowsTheSwatchBeforeTheName) {
    auto* combo = MakeCombo();
    combo->SetSelectedColor(clBlue);
    // With the focus colour at clWindow the row is not blue, so only the swatch's pixels are
    // counted.
    combo->SetFocusColor(clWindow);
    WindowShot shot(combo);
    // The edit part's row: swatch 16 pixels wide left of the name, its inside in the colour.
    int blue = 0;
    // Scans the first 40 pixels of the middle line; 10 to 16 blue pixels fit a 16-pixel swatch
    // with its border.
    for (int x = 0; x < 40; ++x)
        if (shot.At(x, combo->Height() / 2) == clBlue) ++blue;
    EXPECT_GE(blue, 10);
    EXPECT_LE(blue, 16);
}

}  // namespace
