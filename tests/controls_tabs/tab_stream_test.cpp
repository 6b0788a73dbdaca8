// Form streams of the tab controls: defaults stay out of the stream, and a page control comes
// back with its sheets in page order, their tab settings and its active page (what each class
// publishes is checked by the table of published classes).

#include "UiPageControl.h"
#include "UiTabButtons.h"
#include "UiTabControl.h"
#include "cl_filer.h"
#include "cl_imagelist.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"
#include "stream_checks.h"

namespace {

// Every property both controls publish.
const char* const sharedNames[] = {
    "AlignTabs", "AllowTabDragging", "BoldCurrentTab", "HotTrack", "MultiLine", "ShowCardFrame",
    "ShowCloseButton", "ShowFocusRect", "ShowMenuButton", "ShowShadow", "SoftCorners", "TabHints",
    "Transparent", "UseColoredTabs", "UseGradients", "CutCornerSize", "FlatColorAdjustment",
    "ImageMargin", "Margin", "RowIndent", "RowOverlap", "TabHeight", "TabOverlap", "TabWidth",
    "FlatColor", "HotTrackColor", "BackgroundColor", "HotTrackColorType", "HotTrackStyle",
    "ImageAlignment", "ImageAlignmentVertical", "ImagePosition", "TabOrientation", "TabSequence",
    "TabStyle", "TextAlignment", "TextAlignmentVertical", "TextOrientation",
    "TabColors.HighlightBar", "TabColors.Shadow", "TabColors.Unselected",
    "TextColors.DisabledHighlight", "TextColors.DisabledShadow", "TextColors.Selected",
    "TextColors.Unselected"};

// Fixture for form round trips: tests build controls on the fixture's form, write it, and read it
// into a second form kept in copy, which Named then searches.
class TabStreamTest : public FormTest {
protected:
    // The image list and button classes are registered so the reader can create components of
    // those classes by name when it reads a stream back.
    void SetUp() override {
        FormTest::SetUp();
        RegisterClasses({TImageList::StaticClass(), TButton::StaticClass()});
        form->SetName("Host");
    }
    // Returns the written stream's raw bytes as a string, so a test can look for a property name
    // with Pos, which gives 0 when the text is absent.
    AnsiString Written() {
        TMemoryStream stream;
        WriteComponentToStream(&stream, form);
        return AnsiString(static_cast<const char*>(stream.Memory()),
                          static_cast<int>(stream.Size()));
    }
    // The form written and read back into a new form.
    TForm* RoundTrip() {
        TMemoryStream stream;
        WriteComponentToStream(&stream, form);
        // The writer leaves the position at the end, so the stream is rewound before reading, or
        // the reader would find nothing.
        stream.SetPosition(0);
        // Each call replaces the previously read form; the copy stays alive until the next round
        // trip or the end of the test, so pointers from Named stay valid that long.
        copy.reset(new TForm(nullptr));
        ReadComponentFromStream(&stream, copy.get());
        return copy.get();
    }
    // Looks in the read-back form, not the original; a missing or wrongly typed component records
    // a failure but still returns null, which is why callers assert on the result before using it.
    template <class T> T* Named(const char* name) {
        auto* found = dynamic_cast<T*>(copy->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The sheet is owned by the form, so it is written as one of the form's components;
    // SetPageControl appends it, so the order of AddSheet calls is the starting page order.
    TUiTabSheet* AddSheet(TUiPageControl* pages, const char* name, const char* caption) {
        auto* sheet = new TUiTabSheet(form);
        sheet->SetName(name);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pages);
        return sheet;
    }
    TOwnedPtr<TForm> copy;
};

TEST_F(TabStreamTest, DefaultsAreNotWritten) {
    auto* pages = Add<TUiPageControl>(0, 0, 200, 120);
    pages->SetName("Pages");
    AddSheet(pages, "First", "Inspection");
    // With no active page there is no ActivePage value to write.
    pages->SetActivePage(nullptr);
    auto* tabs = Add<TUiTabControl>(0, 130, 200, 120);
    tabs->SetName("Strip");
    tabs->Tabs()->Add()->SetCaption("Only");
    const AnsiString stream = Written();
    // A dotted name stands for a nested property set, so only the part before the dot is searched:
    // for "TabColors.HighlightBar" the dot is at 10 and SubString(1, 9) gives "TabColors".
    for (const char* shared : sharedNames) {
        const AnsiString name = shared;
        const int dot = name.Pos(".");
        EXPECT_EQ(stream.Pos(dot ? name.SubString(1, dot - 1) : name), 0) << shared;
    }
    // Pos matches substrings, so the absence of "Visible" or "ImageIndex" also rules out every
    // longer name that contains it, such as "TabVisible".
    for (const char* name : {"ShowCard", "TabIndexDefault", "ActivePage", "SaveResources",
                             "TabVisible", "TabEnabled", "ImageIndex", "DisabledIndex",
                             "PageIndex", "Visible", "Images", "Hint", "Tag", "DblClickUndocks",
                             "DockSite"})
        EXPECT_EQ(stream.Pos(name), 0) << name;
    // A property that is written must be found, which shows the searches above can find names in
    // this stream.
    EXPECT_GT(stream.Pos("FixedDimension"), 0);
}

// Three sheets, the last one moved to the front and its tab hidden, as the notices window has
// it; the sheets come back in page order with their children, and the stored active page is
// shown after loading.
TEST_F(TabStreamTest, PageControlComesBackWithItsSheets) {
    auto* pages = Add<TUiPageControl>(0, 0, 300, 200);
    pages->SetName("Pages");
    auto* first = AddSheet(pages, "Inspection", "Inspection");
    auto* chart = AddSheet(pages, "Chart", "Chart");
    auto* notes = AddSheet(pages, "Notes", "Notes");
    first->SetImageIndex(2);
    chart->SetTabEnabled(false);
    chart->SetDisabledIndex(1);
    notes->SetTabVisible(false);
    // Moving the third sheet to index 0 makes the page order Notes, Inspection, Chart, which the
    // expected table below follows.
    notes->SetPageIndex(0);
    auto* button = new TButton(form);
    button->SetName("Clear");
    button->SetParent(notes);
    pages->SetActivePage(notes);
    pages->SetActivePageDefault(first);
    pages->SetSaveResources(true);
    pages->SetDockSite(true);
    pages->SetDblClickUndocks(false);

    RoundTrip();
    auto* twin = Named<TUiPageControl>("Pages");
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->PageCount(), 3);
    // Notes has a hidden tab, so its tab index is -1; Inspection and Chart take tabs 0 and 1, the
    // disabled Chart tab still counting.
    const struct {
        const char* name;
        int tabIndex;
        bool tabEnabled;
        int imageIndex;
        int disabledIndex;
    } expected[] = {{"Notes", -1, true, -1, -1}, {"Inspection", 0, true, 2, -1},
                    {"Chart", 1, false, -1, 1}};
    for (int i = 0; i < 3; ++i) {
        TUiTabSheet* sheet = twin->Pages(i);
        EXPECT_EQ(sheet->Name(), expected[i].name) << i;
        EXPECT_EQ(sheet->Caption(), expected[i].name) << i;
        EXPECT_EQ(sheet->PageControl(), twin) << i;
        EXPECT_EQ(sheet->TabIndex(), expected[i].tabIndex) << i;
        EXPECT_EQ(sheet->TabEnabled(), expected[i].tabEnabled) << i;
        EXPECT_EQ(sheet->ImageIndex(), expected[i].imageIndex) << i;
        EXPECT_EQ(sheet->DisabledIndex(), expected[i].disabledIndex) << i;
    }
    // The button was parented to Notes, which is now page 0.
    EXPECT_EQ(Named<TButton>("Clear")->Parent(), twin->Pages(0));
    // Two entries, one for each sheet whose tab is visible; the hidden Notes tab has none.
    EXPECT_EQ(twin->GetTabDataList()->GetCount(), 2);
    EXPECT_TRUE(twin->SaveResources());
    EXPECT_TRUE(twin->DockSite());
    EXPECT_FALSE(twin->DblClickUndocks());
    // The stored default page wins over the stored active page after loading.
    EXPECT_EQ(twin->ActivePageDefault(), twin->Pages(1));
    // Pages(1) is Inspection, the stored default, rather than Notes, the stored active page; tab
    // index 0 is Inspection's tab.
    EXPECT_EQ(twin->ActivePage(), twin->Pages(1));
    EXPECT_EQ(twin->TabIndex(), 0);
    // Only the shown page is visible; the other two sheets are hidden.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(twin->Pages(i)->Visible(), i == 1) << i;
}

// With no default page stored, the stored active page is restored even though its tab is hidden,
// and the control's tab index is then -1.
TEST_F(TabStreamTest, PageControlKeepsAnActiveSheetWithAHiddenTab) {
    auto* pages = Add<TUiPageControl>(0, 0, 300, 200);
    pages->SetName("Pages");
    AddSheet(pages, "Other", "Other");
    auto* notes = AddSheet(pages, "Notes", "Notes");
    notes->SetTabVisible(false);
    pages->SetActivePage(notes);
    RoundTrip();
    auto* twin = Named<TUiPageControl>("Pages");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->ActivePage(), twin->Pages(1));
    EXPECT_TRUE(twin->Pages(1)->Visible());
    EXPECT_FALSE(twin->Pages(0)->Visible());
    EXPECT_EQ(twin->TabIndex(), -1);
}

TEST_F(TabStreamTest, TabControlComesBackWithItsItems) {
    auto* tabs = Add<TUiTabControl>(0, 0, 300, 60);
    tabs->SetName("Strip");
    const struct {
        const char* caption;
        TColor color;
        int disabledIndex;
        bool enabled;
        const char* hint;
        int imageIndex;
        int tag;
        bool visible;
    } items[] = {{"First", clBtnFace, -1, true, "", -1, 0, true},
                 {"Second", clAqua, 3, false, "Not now", 4, 7, true},
                 {"", clBtnFace, -1, true, "", -1, 0, false},
                 {"Last", clYellow, -1, true, "", 0, -2, true}};
    for (const auto& v : items) {
        TUiTabCollectionItem* item = tabs->Tabs()->Add();
        item->SetCaption(v.caption);
        item->SetColor(v.color);
        item->SetDisabledIndex(v.disabledIndex);
        item->SetEnabled(v.enabled);
        item->SetHint(v.hint);
        item->SetImageIndex(v.imageIndex);
        // Tag is a plain field, assigned directly rather than through a setter.
        item->Tag = v.tag;
        item->SetVisible(v.visible);
    }
    // The stored index 1 and default 3 differ, so the result after loading shows which of the two
    // wins.
    tabs->SetTabIndex(1);
    tabs->SetTabIndexDefault(3);
    RoundTrip();
    auto* twin = Named<TUiTabControl>("Strip");
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->Tabs()->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        TUiTabCollectionItem* item = twin->Tabs()->GetItem(i);
        EXPECT_EQ(item->Caption(), items[i].caption) << i;
        EXPECT_EQ(item->Color(), items[i].color) << i;
        EXPECT_EQ(item->DisabledIndex(), items[i].disabledIndex) << i;
        EXPECT_EQ(item->Enabled(), items[i].enabled) << i;
        EXPECT_EQ(item->Hint(), items[i].hint) << i;
        EXPECT_EQ(item->ImageIndex(), items[i].imageIndex) << i;
        EXPECT_EQ(item->Tag, items[i].tag) << i;
        EXPECT_EQ(item->Visible(), items[i].visible) << i;
    }
    // Here the tab data list holds an entry for each of the four items, the hidden third one
    // included.
    EXPECT_EQ(twin->GetTabDataList()->GetCount(), 4);
    // After loading the stored default, not the stored index, selects the tab.
    EXPECT_EQ(twin->TabIndexDefault(), 3);
    EXPECT_EQ(twin->TabIndex(), 3);
}

// The scroller and the close and menu buttons are known to the form reader by name, so a stream
// may place one on a plain form: there it draws its framed face and takes clicks without the
// tab control that would make it.
TEST(TabButtonStreamTest, ButtonsReadOntoAPlainFormDrawAndActAlone) {
    // This test uses a plain form rather than the fixture, so no tab or page control exists to
    // create the buttons.
    for (const char* className : {"TUiTabScroller", "TUiTabCloseButton", "TUiTabMenuButton"}) {
        SCOPED_TRACE(className);
        TMemoryStream stream;
        // The lambda writes the child's bounds as integer properties, placing a 40 by 20 button at
        // 10,10 on the form.
        WriteFormWithChild(stream, className, [](TWriter& writer) {
            for (const auto& [name, value] : {std::pair<const char*, int>{"Left", 10},
                                              {"Top", 10}, {"Width", 40}, {"Height", 20}}) {
                writer.WritePropName(name);
                writer.WriteInteger(value);
            }
        });
        TOwnedPtr<TForm> read(new TForm(nullptr));
        auto* button = dynamic_cast<TUiTabButton*>(ReadChild(stream, read.get()));
        ASSERT_NE(button, nullptr);
        int clicks = 0;
        // Only the scroller and the close button get a click handler here; the menu button has
        // none, so its expected count is 0.
        if (auto* scroller = dynamic_cast<TUiTabScroller*>(button))
            scroller->OnUpRightClick = [&clicks](TObject*) { ++clicks; };
        if (auto* close = dynamic_cast<TUiTabCloseButton*>(button))
            close->OnClose = [&clicks](TObject*) { ++clicks; };
        read->SetBounds(40, 40, 200, 120);
        read->Show();
        Application->ProcessMessages();
        // The point 10,10 is the button's top-left corner, where its frame is drawn.
        EXPECT_EQ(Snapshot(read.get()).At(10, 10), ColorToRGB(clBtnShadow)) << "the face's frame";

        // The press and release are at 30,10 in the button's own coordinates, inside its 40 by 20
        // face; for the scroller this point must raise OnUpRightClick, as the expected count of 1
        // shows.
        PostMessageA(button->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 10));
        PostMessageA(button->WindowHandle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
        Application->ProcessMessages();
        // After the release the button must not be left holding the mouse.
        EXPECT_FALSE(button->MouseHeld());
        EXPECT_EQ(clicks, dynamic_cast<TUiTabMenuButton*>(button) ? 0 : 1);
    }
}

// Loading computes the rows: the sheets of a multi-line control that has not been painted yet
// already lie below every row of tabs.
TEST_F(TabStreamTest, ALoadedMultiLineControlPlacesItsSheetsBelowAllRows) {
    // A width of 160 with four captions forces the tabs of this multi-line control into more than
    // one row, which the assertion below checks before anything is compared.
    auto* pages = Add<TUiPageControl>(0, 0, 160, 200);
    pages->SetName("Pages");
    pages->SetMultiLine(true);
    TUiTabSheet* first = AddSheet(pages, "Inspection", "Inspection");
    for (const char* name : {"Chart", "Pictures", "Checklist"}) AddSheet(pages, name, name);
    pages->SetActivePage(first);
    // Only the original is pumped; the copy is never painted, so its rows and sheet position come
    // from loading alone.
    Application->ProcessMessages();
    ASSERT_GT(pages->RowExtent(), 1);
    const int sheetTop = first->Top();

    RoundTrip();
    auto* twin = Named<TUiPageControl>("Pages");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->RowExtent(), pages->RowExtent());
    EXPECT_EQ(Named<TUiTabSheet>("Inspection")->Top(), sheetTop);
}

}  // namespace
