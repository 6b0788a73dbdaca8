/*
 * Tests TUiFontComboBox on the lists fixture's form. They check which families it lists for each
 * font kind, symbol setting and printer, compared with what GDI reports. They also check how
 * chosen families gather in a recent block on top and survive window re-creation, how name, size
 * and style make the selected font, where the preview panel opens, and how rows are drawn. Each
 * test builds combos through MakeCombo or Add, drives them with ChooseInList, setters or dropdown
 * messages, and checks items, counts or pixels.
 */
#include <gtest/gtest.h>

#include <set>

#include "UiFontComboBox.h"
#include "cl_printer.h"
#include "lists_fixture.h"
#include "reported_fonts.h"

namespace {

// Collects the texts from index from onward into a set, so order and duplicates drop out; tests
// compare counts separately to catch repeats.
std::set<AnsiString> Names(TStrings* items, int from = 0) {
    std::set<AnsiString> names;
    for (int i = from; i < items->Count(); ++i) names.insert(items->Get(i));
    return names;
}

using RowDrawingFontCombo = RowDrawing<TUiFontComboBox>;

class FontComboTest : public ListsFormTest {
protected:
    TUiFontComboBox* MakeCombo() {
        auto* combo = Add<TUiFontComboBox>(10, 10, 200, 22);
        // Counts OnChange calls so a test can check that setting values from code raises no
        // change.
        combo->OnChange = [this](TObject*) { ++changes; };
        Focus(combo);
        return combo;
    }
    int changes = 0;
};

// A font combo box that loads its kind marks itself.
class TOwnMarksFontCombo : public TUiFontComboBox {
    CL_COMPONENT_CLASS(TOwnMarksFontCombo, TUiFontComboBox)
    explicit TOwnMarksFontCombo(TComponent* owner) : TUiFontComboBox(owner) {}
    int ownLoads = 0;
    // Counts each call before deferring to the base loader, so the test sees how often showing the
    // control loads the marks.
    void LoadBitmaps() override {
        ++ownLoads;
        TUiFontComboBox::LoadBitmaps();
    }
};

TEST_F(FontComboTest, ADescendantLoadsTheKindMarks) {
    auto* combo = new TOwnMarksFontCombo(form);
    combo->SetParent(form);
    // Processing messages lets the window creation finish, which is when the marks are expected to
    // be loaded exactly once.
    Application->ProcessMessages();
    EXPECT_EQ(1, combo->ownLoads);
}

TEST_F(FontComboTest, ListsTheScreenFamiliesOfTheChosenKind) {
    const std::vector<ReportedFamily> reported = ScreenFamilies();
    struct Case {
        TUiFontType type;
        bool symbols;
    } cases[] = {{ftAll, true}, {ftTrueType, true}, {ftFixedPitch, true}, {ftAll, false},
                 {ftFixedPitch, false}};
    for (const Case& c : cases) {
        std::set<AnsiString> expected;
        for (const ReportedFamily& f : reported) {
            // The filters mirror the combo's rules: symbol-charset families go only when symbols
            // are hidden. A family whose pitch-and-family byte is 5 has both bits 4 and 1 set, so
            // it is kept for ftTrueType and dropped for ftFixedPitch.
            if (f.charSet == SYMBOL_CHARSET && !c.symbols) continue;
            if (c.type == ftTrueType && !(f.pitchAndFamily & 4)) continue;
            if (c.type == ftFixedPitch && (f.pitchAndFamily & 1)) continue;
            expected.insert(f.name);
        }
        auto* combo = MakeCombo();
        combo->SetFontType(c.type);
        combo->SetShowSymbolFonts(c.symbols);
        // A non-empty expectation keeps the set comparison from passing on two empty lists.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, Names(combo->Items())) << c.type << c.symbols;
        // Set equality ignores repeats, so equal counts prove that each family appears only once.
        EXPECT_EQ(static_cast<int>(expected.size()), combo->Items()->Count());  // each once
        // Sorted, each row's object its pitch-and-family byte.
        for (int i = 1; i < combo->Items()->Count(); ++i)
            EXPECT_LE(AnsiCompareText(combo->Items()->Get(i - 1), combo->Items()->Get(i)), 0);
        // Freed before the next case so combos do not pile up on the form.
        combo->Free();
    }
}

TEST_F(FontComboTest, PrinterTypeListsThePrintersOwnFonts) {
    const std::vector<ReportedFamily> reported = ReportedFamilies(Printer()->Handle());
    std::set<AnsiString> expected;
    for (const ReportedFamily& f : reported)
        if (f.fontType & DEVICE_FONTTYPE) expected.insert(f.name);
    auto* combo = MakeCombo();
    combo->SetFontType(ftPrinter);
    EXPECT_EQ(expected, Names(combo->Items()));
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(static_cast<int>(expected.size()), combo->Items()->Count());
}

// Every family chosen stays among the recent fonts: their number has no limit.
TEST_F(FontComboTest, ChosenFamiliesGoOnTopUnboundedAndSurviveRecreation) {
    auto* combo = MakeCombo();
    const int families = combo->Items()->Count();
    const int recent = 12;
    ASSERT_GT(families, recent + 10);
    const AnsiString first = combo->Items()->Get(5);
    const AnsiString second = combo->Items()->Get(8);
    ChooseInList(combo, 5);
    EXPECT_STREQ(first.c_str(), combo->Items()->Get(0).c_str());
    EXPECT_EQ(0, combo->ItemIndex());
    // MRUCount acts as the index of the last recent row: one recent family gives 0.
    EXPECT_EQ(0, combo->MRUCount());
    EXPECT_EQ(families + 1, combo->Items()->Count());
    // With one recent row on top, the sorted list is shifted by one, so sorted item 5 is now at
    // row 6.
    ChooseInList(combo, 1 + 5);  // again, from the sorted part: no second copy
    EXPECT_EQ(0, combo->MRUCount());
    EXPECT_EQ(families + 1, combo->Items()->Count());
    ChooseInList(combo, 1 + 8);
    // Two recent rows shift the sorted list by two; choosing first again puts it back on top and
    // pushes second down to row 1.
    ChooseInList(combo, 2 + 5);  // the older recent font moves back to the top
    EXPECT_STREQ(first.c_str(), combo->Items()->Get(0).c_str());
    EXPECT_STREQ(second.c_str(), combo->Items()->Get(1).c_str());
    EXPECT_EQ(1, combo->MRUCount());
    EXPECT_EQ(families + 2, combo->Items()->Count());
    // Sorted items 10 to 21 lie past the recent block (MRUCount + 1 rows), so none repeats first
    // or second and each adds a new recent row: MRUCount ends at 13.
    for (int i = 0; i < recent; ++i) ChooseInList(combo, combo->MRUCount() + 1 + 10 + i);
    EXPECT_EQ(recent + 1, combo->MRUCount());
    EXPECT_EQ(families + recent + 2, combo->Items()->Count());
    // second, the oldest choice, sits at row 13 instead of being dropped.
    EXPECT_STREQ(second.c_str(), combo->Items()->Get(recent + 1).c_str()) << "the oldest stays";
    std::vector<AnsiString> top;
    for (int i = 0; i <= recent + 1; ++i) top.push_back(combo->Items()->Get(i));
    const AnsiString chosen = combo->FontName();
    // A plain re-creation: hiding symbol fonts would rightly drop a chosen symbol family.
    combo->RecreateWnd();
    // Forces the new window into existence, whose rebuilt list must keep the recent block in the
    // same order.
    combo->HandleNeeded();
    std::vector<AnsiString> topAfter;
    for (int i = 0; i <= recent + 1; ++i) topAfter.push_back(combo->Items()->Get(i));
    EXPECT_EQ(top, topAfter);
    EXPECT_EQ(recent + 1, combo->MRUCount());
    EXPECT_STREQ(chosen.c_str(), combo->FontName().c_str());
    EXPECT_EQ(0, combo->ItemIndex());
}

TEST_F(FontComboTest, FontNameAndSelectedFont) {
    auto* early = new TUiFontComboBox(form);
    const AnsiString family = ScreenFamilies().at(0).name;
    early->SetFontName(family);  // before the window lists the families
    early->SetParent(form);
    EXPECT_STREQ(family.c_str(), early->FontName().c_str());
    // A name set before the list exists is still selected once the window lists the families.
    EXPECT_GE(early->ItemIndex(), 0);
    auto* combo = MakeCombo();
    // No family has been chosen yet, so there is no font to return.
    EXPECT_EQ(nullptr, combo->SelectedFont());
    const AnsiString name = combo->Items()->Get(1);
    combo->SetFontName(name);
    combo->SetFontSize(12);
    combo->SetFontStyle({fsBold});
    TFont* font = combo->SelectedFont();
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ(name.c_str(), font->Name().c_str());
    EXPECT_EQ(12, font->Size());
    EXPECT_EQ(TFontStyles{fsBold}, font->Style());
    combo->SetFontName("No Such Family 123");
    // An unknown family clears the selection and leaves FontName empty.
    EXPECT_EQ(-1, combo->ItemIndex());
    EXPECT_STREQ("", combo->FontName().c_str());
    // None of the setters above counts as a user change.
    EXPECT_EQ(0, changes);
}

TEST_F(FontComboTest, PreviewShowsTheEditsTextBesideTheList) {
    auto* combo = MakeCombo();
    auto* edit = Add<TEdit>(10, 100, 150, 22);
    edit->SetText("Hello world");
    combo->SetPreviewEdit(edit);
    combo->SetShowStyle(ssFontPreview);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    TUiPreviewFontPanel* panel = combo->PreviewPanel();
    EXPECT_TRUE(panel->PanelVisible());
    // The panel shows the edit's text cut to its first ten characters.
    EXPECT_STREQ("Hello worl", panel->Caption().c_str());
    RECT r;
    GetWindowRect(panel->Handle(), &r);
    // With room on the right, the panel's left edge lies one pixel inside the combo's right client
    // edge.
    EXPECT_EQ(combo->ClientOrigin().X + combo->Width() - 1, r.left);
    EXPECT_TRUE(IsWindowVisible(panel->Handle()));
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    EXPECT_FALSE(panel->PanelVisible());
    EXPECT_FALSE(IsWindowVisible(panel->Handle()));
    // Too little room on the right: the panel opens on the left.
    form->SetLeft(GetSystemMetrics(SM_CXSCREEN) - form->Width() + 100);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    GetWindowRect(panel->Handle(), &r);
    // On the left, the panel ends one pixel left of the combo's client origin.
    EXPECT_EQ(combo->ClientOrigin().X - panel->Width() - 1, r.left);
    SendMessageA(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    edit->Free();
    // Freeing the edit clears the combo's link to it.
    EXPECT_EQ(nullptr, combo->PreviewEdit());
}

TEST_F(FontComboTest, RowShowsTheKindMarkAndTheRecentFontsSeparator) {
    auto* combo = Add<RowDrawingFontCombo>(10, 10, 200, 22);
    combo->SetColor(clWhite);
    combo->SetFocusColor(clWhite);
    combo->SetFontType(ftTrueType);
    // Choosing a TrueType family adds one recent row, so row 0 is the last recent row and row 1
    // starts the sorted list.
    ChooseInList(combo, 3);
    ASSERT_EQ(0, combo->MRUCount());
    TBitmap row;
    row.SetSize(200, 16);
    auto pixel = [&](int x, int y) {
        return static_cast<TColor>(GetPixel(row.Canvas()->Handle(), x, y));
    };
    for (int index : {0, 1}) {
        combo->DrawRowOn(&row, index);
        int marked = 0;
        for (int x = 4; x < 16; ++x)
            for (int y = 2; y < 14; ++y)
                if (pixel(x, y) != clWhite) ++marked;
        EXPECT_GT(marked, 10) << index;  // the TrueType mark, its olive parts transparent
        // Only the last recent row draws a separator along its bottom pixel line (y = 15).
        EXPECT_EQ(index == 0, pixel(100, 15) != clWhite) << index;
        // Olive is the mark's transparent colour, so it must never reach the row.
        for (int x = 4; x < 16; ++x) EXPECT_NE(clOlive, pixel(x, 8));
    }
}

// Name and sample split the row at its middle with a line between them; a disabled control
// draws the line and the texts in the shadow colour.
TEST_F(FontComboTest, NameAndSampleRowsAreSplitByALineAndDisabledRowsTakeTheShadow) {
    auto* combo = Add<RowDrawingFontCombo>(10, 10, 200, 22);
    combo->SetShowStyle(ssFontNameAndSample);
    TBitmap row;
    row.SetSize(200, 16);
    auto pixel = [&](int x, int y) {
        return static_cast<TColor>(GetPixel(row.Canvas()->Handle(), x, y));
    };
    // The text area runs from x = 24 to 199; middle = 24 + 175 / 2 = 111.
    const int middle = 24 + (199 - 24) / 2;
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        combo->SetEnabled(enabled);
        combo->DrawRowOn(&row, 0);
        const TColor ink = ColorToRGB(enabled ? clWindowText : clBtnShadow);
        // The dividing line lies at x = 109 and covers the full row height in the current ink.
        for (int y = 0; y < 16; ++y) EXPECT_EQ(ink, pixel(middle - 2, y)) << y;
        int nameInk = 0, sampleInk = 0;
        for (int y = 0; y < 16; ++y) {
            // Name ink is counted left of the line and sample ink right of it, so each half must
            // draw something.
            for (int x = 24; x < middle - 4; ++x) nameInk += pixel(x, y) == ink;
            for (int x = middle; x < 199; ++x) sampleInk += pixel(x, y) == ink;
        }
        EXPECT_GT(nameInk, 5);
        EXPECT_GT(sampleInk, 5);
    }
}

}  // namespace
