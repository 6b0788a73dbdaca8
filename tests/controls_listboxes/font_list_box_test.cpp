/*
 * Checks that a font list box lists the families the screen or printer reports, filtered by kind
 * and by symbol character set. It also checks that selection, recent fonts, drawing and the
 * preview panel shown while a press lasts behave as expected. The expected rows come from
 * ReportedFamily records turned into a multiset of names and compared with a multiset of the
 * list's rows, so a row listed twice fails the check. After a filter or device change the tests
 * force the handle with HandleNeeded before reading the rows. Drawing checks take a window shot
 * and add the frame width to client coordinates.
 */
#include <gtest/gtest.h>

#include <set>

#include "UiFontListBox.h"
#include "cl_printer.h"
#include "list_fixture.h"
#include "reported_fonts.h"

namespace {

// Names are gathered in a set first, so a family reported more than once counts once. The result
// is a multiset so it can be compared directly with Rows.
std::multiset<std::string> Names(const std::vector<ReportedFamily>& families,
                                 const std::function<bool(const ReportedFamily&)>& keep) {
    std::set<std::string> names;
    for (const ReportedFamily& f : families)
        if (keep(f)) names.insert(f.name.c_str());
    return std::multiset<std::string>(names.begin(), names.end());
}

// Duplicates are kept, so comparing with Names also checks that no family is listed twice. The
// from argument lets a caller skip the leading rows.
std::multiset<std::string> Rows(TUiFontListBox* list, int from = 0) {
    std::multiset<std::string> names;
    for (int i = from; i < list->Items()->Count(); ++i) names.insert(list->Items()->Get(i).c_str());
    return names;
}

class FontListTest : public ListBoxTest {
protected:
    TUiFontListBox* MakeFontList() {
        auto* list = MakeList<TUiFontListBox>({});
        list->SetBounds(10, 10, 200, 150);
        return list;
    }
    // A listed family name that is not the first row.
    static AnsiString SomeFamily(TUiFontListBox* list, int row) { return list->Items()->Get(row); }
};

TEST_F(FontListTest, ListsTheScreenFamiliesByKind) {
    auto* list = MakeFontList();
    const std::vector<ReportedFamily> families = ScreenFamilies();
    ASSERT_FALSE(families.empty());
    // Each case pairs the list's filter settings with a predicate that picks the same families
    // from the reported pitch-and-family bits and character set. ftAll with symbols on keeps every
    // family.
    const struct {
        TUiFontType type;
        bool symbols;
        std::function<bool(const ReportedFamily&)> keep;
    } cases[] = {
        {ftAll, true, [](const ReportedFamily&) { return true; }},
        {ftTrueType, true, [](const ReportedFamily& f) { return (f.pitchAndFamily & 4) != 0; }},
        {ftFixedPitch, true, [](const ReportedFamily& f) { return (f.pitchAndFamily & 1) == 0; }},
        {ftAll, false, [](const ReportedFamily& f) { return f.charSet != SYMBOL_CHARSET; }},
        {ftFixedPitch, false,
         [](const ReportedFamily& f) {
             return f.charSet != SYMBOL_CHARSET && !(f.pitchAndFamily & 1);
         }},
    };
    for (const auto& c : cases) {
        list->SetFontType(c.type);
        list->SetShowSymbolFonts(c.symbols);
        list->HandleNeeded();
        // The type and symbol flag are streamed into the message so a failure names its case.
        EXPECT_EQ(Names(families, c.keep), Rows(list)) << c.type << " " << c.symbols;
    }
}

TEST_F(FontListTest, PrinterFontsAreTheDeviceFontsOfThePrinter) {
    TPrinter* printer = Printer();
    // Without a printer there is nothing to compare, so the test is skipped rather than failed.
    if (printer->PrinterIndex() == -1) GTEST_SKIP() << "no printer installed";
    const std::vector<ReportedFamily> families = ReportedFamilies(printer->Handle());
    auto* list = MakeFontList();
    list->SetFontType(ftPrinter);
    list->HandleNeeded();
    // ftPrinter keeps only the families whose reported font type has DEVICE_FONTTYPE set. The
    // non-empty check keeps the comparison below from passing on two empty sets.
    const auto device = Names(families, [](const ReportedFamily& f) {
        return (f.fontType & DEVICE_FONTTYPE) != 0;
    });
    EXPECT_FALSE(device.empty());
    EXPECT_EQ(device, Rows(list));
    list->SetFontType(ftAll);
    // ftAll with the printer as the device lists every family the printer reports, whether or not
    // it is a device font.
    list->SetFontDevice(fdPrinter);
    list->HandleNeeded();
    EXPECT_EQ(Names(families, [](const ReportedFamily&) { return true; }), Rows(list));
}

TEST_F(FontListTest, FontNameAndSelectedFont) {
    auto* list = MakeFontList();
    ASSERT_GT(list->Items()->Count(), 2);
    // An unknown name selects no row, and both getters then report nothing.
    list->SetFontName("No Such Family Here");
    EXPECT_EQ(-1, list->ItemIndex());
    EXPECT_STREQ("", list->GetFontName().c_str());
    EXPECT_EQ(nullptr, list->GetSelectedFont());
    const AnsiString name = SomeFamily(list, 1);
    // The size and style set before the name are carried into the font returned for the selected
    // row.
    list->SetFontSize(12);
    list->SetFontStyle({fsItalic});
    list->SetFontName(name);
    EXPECT_EQ(1, list->ItemIndex());
    TFont* font = list->GetSelectedFont();
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ(name.c_str(), font->Name().c_str());
    EXPECT_EQ(12, font->Size());
    EXPECT_EQ(TFontStyles({fsItalic}), font->Style());
    list->SetSelectedFont(nullptr);
    EXPECT_EQ(-1, list->ItemIndex());
    // SetSelectedFont finds the row by the font's name. A default TFont with only its name changed
    // selects row 2.
    TFont other;
    other.SetName(SomeFamily(list, 2));
    list->SetSelectedFont(&other);
    EXPECT_EQ(2, list->ItemIndex());
    list->SetShowSymbolFonts(false);  // re-created: the name is selected again
    list->HandleNeeded();
    EXPECT_STREQ(other.Name().c_str(), list->GetFontName().c_str());
}

// Every family chosen stays among the recent fonts: their number has no limit.
TEST_F(FontListTest, RecentFontsStayOnTopUnboundedAndAcrossRecreation) {
    auto* list = MakeFontList();
    list->SetMaintainMRUFonts(true);
    const int families = list->Items()->Count();
    const int chosen = 12;
    ASSERT_GT(families, chosen + 7);
    list->SetItemIndex(0);
    list->AddFontToMRUList();  // row 0: nothing to do
    // MRUCount is the index of the last recent row: -1 when there are none, 0 when there is one.
    EXPECT_EQ(-1, list->MRUCount());
    const AnsiString first = SomeFamily(list, 5);
    list->SetItemIndex(5);
    list->AddFontToMRUList();
    EXPECT_EQ(0, list->MRUCount());
    EXPECT_STREQ(first.c_str(), list->Items()->Get(0).c_str());
    EXPECT_EQ(0, list->ItemIndex());
    EXPECT_EQ(families + 1, list->Items()->Count());
    list->SetItemIndex(6);  // the same family again, in the sorted part
    // Row 6 now holds the family that was at row 5 before the recent row was inserted above it, so
    // adding it changes nothing.
    list->AddFontToMRUList();
    EXPECT_EQ(families + 1, list->Items()->Count());
    EXPECT_EQ(0, list->MRUCount());
    for (int i = 0; i < chosen; ++i) {
        // With m = MRUCount, the recent rows fill rows 0 to m and family f sits at row m + 1 + f.
        // This index therefore picks family 6 + i: row 7 on the first pass (m = 0) and row 9 on
        // the second (m = 1).
        list->SetItemIndex(list->MRUCount() + 1 + 6 + i);  // families after the first chosen
        list->AddFontToMRUList();
    }
    EXPECT_EQ(chosen, list->MRUCount());
    EXPECT_EQ(families + chosen + 1, list->Items()->Count());
    // Each new choice enters at row 0, so after twelve more choices the first family chosen sits
    // at row 12.
    EXPECT_STREQ(first.c_str(), list->Items()->Get(chosen).c_str()) << "the oldest stays";
    const std::multiset<std::string> before = Rows(list);
    const AnsiString top = list->Items()->Get(0);
    // A plain re-creation: hiding symbol fonts would rightly drop a chosen symbol family.
    list->RecreateWnd();
    list->HandleNeeded();
    EXPECT_EQ(chosen, list->MRUCount());
    EXPECT_STREQ(top.c_str(), list->Items()->Get(0).c_str());
    EXPECT_EQ(before, Rows(list));
}

TEST_F(FontListTest, SeparatorUnderTheRecentFonts) {
    auto* list = MakeFontList();
    list->SetMaintainMRUFonts(true);
    list->SetItemIndex(3);
    list->AddFontToMRUList();
    // With no selection and the focus on the form, the sampled rows are drawn unselected.
    list->SetItemIndex(-1);
    Focus(form);
    const int frame = FrameWidth(list);
    WindowShot shot(list);
    const TRect mru = list->ItemRect(0);
    const TRect next = list->ItemRect(1);
    // Adding the frame width turns client coordinates into the window shot's coordinates.
    const int x = frame + mru.Right - 5;
    // The last line of the recent row is the separator, drawn in the window text colour. The last
    // line of the next row stays in the window colour.
    EXPECT_EQ(ColorToRGB(clWindowText), shot.At(x, frame + mru.Bottom - 1));
    EXPECT_EQ(ColorToRGB(clWindow), shot.At(x, frame + next.Bottom - 1));
}

// The kind mark stands in the 24 pixels left of the name, whatever the reading order.
TEST_F(FontListTest, TheKindMarkStandsLeftOfTheNameInBothReadingOrders) {
    auto* list = MakeFontList();
    list->SetItemIndex(-1);
    Focus(form);
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        SCOPED_TRACE(mode);
        list->SetBiDiMode(mode);
        const int frame = FrameWidth(list);
        const TRect row = list->ItemRect(0);
        WindowShot shot(list);
        auto marked = [&](int from, int to) {
            int count = 0;
            // Counts the pixels of row 0, within a band of columns, that differ from the window
            // colour.
            for (int y = row.Top; y < row.Bottom; ++y)
                for (int x = from; x < to; ++x)
                    count += shot.At(frame + x, frame + y) != ColorToRGB(clWindow);
            return count;
        };
        // Columns 4 to 16 must hold the mark, and columns 16 to 24 must be blank.
        EXPECT_GT(marked(4, 16), 10) << "the mark";
        EXPECT_EQ(marked(16, 24), 0) << "nothing between the mark and the name";
    }
}

TEST_F(FontListTest, PreviewShowsWhileThePressLasts) {
    auto* list = MakeFontList();
    auto* edit = Add<TEdit>(10, 200, 120, 21);
    edit->SetText("Hello world");
    list->SetPreviewEdit(edit);
    list->SetShowStyle(ssFontPreview);
    const TPoint p = RowCentre(list, 1);
    // Only the press is posted, so the panel can be checked while the button is held.
    PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    Pump();
    TUiPreviewFontPanel* panel = list->PreviewPanel();
    EXPECT_TRUE(panel->PanelVisible());
    EXPECT_TRUE(IsWindowVisible(panel->Handle()));
    // The caption comes from the preview edit's text, and the panel's font is the family of the
    // pressed row.
    EXPECT_STREQ("Hello worl", panel->Caption().c_str());
    EXPECT_STREQ(list->Items()->Get(1).c_str(), panel->Font()->Name().c_str());
    PostMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    Pump();
    EXPECT_FALSE(panel->PanelVisible());
    // Freeing the edit clears the list's reference to it.
    edit->Free();
    EXPECT_EQ(nullptr, list->PreviewEdit());
}

// What the preview shows: the preview text centred ("AaBbYyZz" when empty, "AaBbYy" when it is
// too wide for the panel), or the preview edit's selection left-aligned. The control hides the
// panel when asked to.
TEST_F(FontListTest, PreviewTextAndTheRequestToHide) {
    auto* list = MakeFontList();
    list->SetShowStyle(ssFontPreview);
    TUiPreviewFontPanel* panel = list->PreviewPanel();
    const TPoint p = RowCentre(list, 1);
    // Both helpers act on row 1 and pump messages, so the panel's state has settled before it is
    // read.
    auto press = [&] {
        PostMessageA(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        Pump();
    };
    auto release = [&] {
        PostMessageA(list->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        Pump();
    };
    const struct {
        const char* previewText;
        const char* shown;
    } cases[] = {{"", "AaBbYyZz"},
                 {"Radon", "Radon"},
                 {"A preview text far wider than the panel", "AaBbYy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previewText);
        list->SetPreviewText(c.previewText);
        press();
        EXPECT_STREQ(c.shown, panel->Caption().c_str());
        EXPECT_EQ(taCenter, panel->Alignment());
        release();
    }
    auto* edit = Add<TEdit>(10, 200, 120, 21);
    edit->SetText("Hello world");
    // SelStart 6 with SelLength 3 selects characters 6 to 8 of "Hello world", which is the "wor"
    // expected below.
    edit->SetSelStart(6);
    edit->SetSelLength(3);
    list->SetPreviewEdit(edit);
    press();
    EXPECT_STREQ("wor", panel->Caption().c_str());
    EXPECT_EQ(taLeftJustify, panel->Alignment());
    ASSERT_TRUE(panel->PanelVisible());
    // The message hides the panel while the button is still down. The release afterwards completes
    // the press.
    list->Perform(CM_HIDEPREVIEWPANEL, 0, 0);
    EXPECT_FALSE(panel->PanelVisible());
    EXPECT_FALSE(IsWindowVisible(panel->Handle()));
    release();
}

}  // namespace
