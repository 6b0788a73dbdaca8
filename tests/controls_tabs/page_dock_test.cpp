// Docking on the page control: a docked form or panel gets a sheet of its own that follows its
// caption and visibility, leaves with it (floated in code or by a double click on its tab), a
// failed dock leaves no sheet behind, and a press on a tab finds the control docked there.
#include <string>

#include "UiPageControl.h"
#include "cl_extctrls.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"

namespace {

// Records whether a component was freed.
class TFreeWatch : public TComponent {
public:
    // The watch has no owner, so whoever creates it frees it. Here a TOwnedPtr frees it at the end
    // of each loop pass. It hears about the watched component through FreeNotification.
    explicit TFreeWatch(TComponent* watched) : TComponent(nullptr) { watched->FreeNotification(this); }
    bool Freed = false;
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        // The watch owns no components, so the only removal it hears of is the watched component's
        // own.
        if (operation == opRemove) Freed = true;
    }
};

class PageDockTest : public FormTest {
public:
    void SetUp() override {
        FormTest::SetUp();
        pages = Add<TUiPageControl>(0, 0, 400, 250);
        pages->SetDockSite(true);
        for (const char* caption : {"Inspection", "Chart"}) {
            // The two fixed sheets are owned by the form, not the page control, so DockSheets
            // never counts them.
            auto* sheet = new TUiTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
        // Each test starts with the first sheet shown, which gives ActivePage a known value to
        // compare against. Pending messages run before any tab layout is read.
        pages->SetActivePage(sheets[0]);
        Application->ProcessMessages();
    }
    TForm* NewForm(const char* caption, bool visible) {
        // The form is owned by the fixture's form, so one a test leaves alive is still freed. Its
        // bounds lie right of the 400-wide page control. Whether it is shown decides whether its
        // sheet gets a visible tab.
        auto* docked = new TForm(form);
        docked->SetCaption(caption);
        docked->SetBounds(500, 100, 200, 150);
        if (visible) docked->Show();
        return docked;
    }
    TPanel* NewPanel(const char* caption) {
        // The panel sits just below the page control, which ends at y 250.
        auto* panel = Add<TPanel>(10, 260, 80, 30);
        panel->SetCaption(caption);
        return panel;
    }
    // A dock sheet is appended after the existing pages, so the newest one is last until a test
    // moves it.
    TUiTabSheet* LastPage() const { return pages->Pages(pages->PageCount() - 1); }
    // The sheets the page control owns: those made for docked controls.
    int DockSheets() const {
        // Only components the page control owns are scanned. Only those that are tab sheets are
        // counted.
        int count = 0;
        for (int i = 0; i < pages->ComponentCount(); ++i)
            count += dynamic_cast<TUiTabSheet*>(pages->Components(i)) != nullptr;
        return count;
    }
    TPoint TabCenter(int tab) {
        // The layout is recalculated first so the rectangle matches the current tabs. The index
        // counts tabs shown, not pages, so a sheet without a tab is skipped. For example, a
        // rectangle (10,2,70,22) gives the centre (40,12).
        pages->CheckCalcNeeded();
        const TRect r = pages->CalcMappedTabRect(tab, pages->GetTabDataList()->GetItem(tab));
        return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
    }
    void DoubleClickTab(int tab) {
        // The four messages follow the order Windows gives a double click: down, up, double click,
        // up. They are posted rather than sent, so they pass through the queue and the
        // ProcessMessages call delivers them.
        const TPoint p = TabCenter(tab);
        const HWND window = pages->WindowHandle();
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        PostMessageA(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
        Application->ProcessMessages();
    }
    static bool IsChildWindow(TWinControl* control) {
        // The WS_CHILD style tells a form living inside a sheet from a top-level floating window.
        return (GetWindowLongA(control->Handle(), GWL_STYLE) & WS_CHILD) != 0;
    }
    TUiPageControl* pages = nullptr;
    std::vector<TUiTabSheet*> sheets;
};

TEST_F(PageDockTest, ADockedControlGetsASheetOfItsOwn) {
    const struct {
        const char* name;
        bool isForm;
        bool visible;
        const char* tab;  // the new sheet's caption: a form's caption only
    } cases[] = {{"shown form", true, true, "Readings"},
                 {"hidden form", true, false, "Readings"},
                 {"panel", false, true, ""}};
    TRect dockRect;
    int drops = 0;
    pages->OnDockOver = [&](TObject*, TDragDockObject* source, int, int, TDragState, bool&) {
        dockRect = source->DockRect;
    };
    pages->OnDockDrop = [&](TObject*, TDragDockObject*, int, int) { ++drops; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A shown client's sheet becomes active, so each case first restores the first sheet.
        pages->SetActivePage(sheets[0]);
        drops = 0;
        // The cast gives both branches of the conditional one type.
        TControl* client = c.isForm ? static_cast<TControl*>(NewForm("Readings", c.visible))
                                    : NewPanel("Readings");
        ASSERT_TRUE(client->ManualDock(pages));
        // The count is two fixed sheets plus the new one. It is three again in each case because
        // the previous case freed its sheet at the end.
        ASSERT_EQ(pages->PageCount(), 3);
        TUiTabSheet* sheet = LastPage();
        EXPECT_EQ(sheet->Owner(), pages);
        EXPECT_EQ(client->Parent(), sheet);
        EXPECT_EQ(client->HostDockSite(), pages);
        EXPECT_EQ(pages->GetPageFromDockClient(client), sheet);
        EXPECT_EQ(client->Align(), alClient);
        EXPECT_EQ(sheet->Caption(), c.tab);
        // A hidden form gets a sheet with no tab. Its sheet is not activated, so the first sheet
        // stays shown.
        EXPECT_EQ(sheet->TabVisible(), c.visible);
        EXPECT_EQ(pages->ActivePage(), c.visible ? sheet : sheets[0]);
        RECT window;
        GetWindowRect(pages->WindowHandle(), &window);
        EXPECT_EQ(dockRect, TRect(window.left, window.top, window.right, window.bottom));
        EXPECT_EQ(drops, 1);
        if (auto* docked = dynamic_cast<TForm*>(client)) {
            EXPECT_TRUE(IsChildWindow(docked)) << "a docked form lives inside its sheet";
            EXPECT_EQ(GetParent(docked->Handle()), sheet->Handle());
        }
        // Only a shown client is laid out. Running messages lets the alClient alignment fill the
        // sheet's client area before the bounds are compared.
        if (c.visible) {
            Application->ProcessMessages();
            EXPECT_EQ(client->BoundsRect(), sheet->ClientRect());
        }
        sheet->Free();  // and the control on it
    }
}

TEST_F(PageDockTest, ADockedFormsCaptionAndVisibilityShowOnItsTab) {
    // The docked form's sheet is the third visible tab, which is why tab data item 2 is read
    // below.
    TForm* docked = NewForm("Readings", true);
    ASSERT_TRUE(docked->ManualDock(pages));
    TUiTabSheet* sheet = LastPage();
    const struct {
        const char* caption;
        const char* tab;
    } captions[] = {{"Notes", "Notes"},
                    {"Line one\r\nLine two", "Line one"},
                    {"First\nSecond", "First"},
                    {"Back\rThere", "Back"},
                    {"\r\nNothing first", ""}};
    for (const auto& c : captions) {
        docked->SetCaption(c.caption);
        EXPECT_EQ(sheet->Caption(), c.tab) << c.caption;
        // The tab list is recalculated before reading, so it reflects the caption just set.
        pages->CheckCalcNeeded();
        EXPECT_EQ(pages->GetTabDataList()->GetItem(2)->Caption, c.tab) << c.caption;
    }
    // Hiding the form removes its tab from the tab list, bringing the count to 2. TabIndex becomes
    // -1 because the active page has no tab.
    docked->Hide();
    EXPECT_FALSE(sheet->TabVisible());
    EXPECT_EQ(pages->GetTabDataList()->GetCount(), 2);
    EXPECT_EQ(pages->TabIndex(), -1);
    EXPECT_EQ(pages->ActivePage(), sheet) << "a hidden tab keeps its page";
    // Showing the form again restores its tab, bringing the count back to 3.
    docked->Show();
    EXPECT_TRUE(sheet->TabVisible());
    EXPECT_EQ(pages->GetTabDataList()->GetCount(), 3);
}

// The undocked form's page sits between the two others, so the next page is the second one.
TEST_F(PageDockTest, UndockingFreesTheSheetAndShowsTheNextPage) {
    const struct {
        const char* name;
        // The functions are plain pointers, so the lambdas must capture nothing. The fixture is
        // passed in for the double click case.
        void (*undock)(PageDockTest* test, TForm* docked);
    } ways[] = {
        {"float", [](PageDockTest*, TForm* docked) {
             // A failing ASSERT inside a lambda ends only the lambda. The checks after the call
             // still run.
             ASSERT_TRUE(docked->ManualFloat(Rect(500, 100, 700, 250)));
         }},
        {"dock into nothing", [](PageDockTest*, TForm* docked) {
             ASSERT_TRUE(docked->ManualDock(nullptr));
         }},
        {"double click on its tab", [](PageDockTest* test, TForm*) { test->DoubleClickTab(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        TForm* docked = NewForm("Readings", true);
        ASSERT_TRUE(docked->ManualDock(pages));
        TUiTabSheet* sheet = LastPage();
        // The sheet is moved between the two fixed ones, so its neighbour on the right is
        // sheets[1]. It is still active because a shown form's sheet is activated on docking.
        sheet->SetPageIndex(1);
        ASSERT_EQ(pages->ActivePage(), sheet);
        // The watches are made before undocking so they see the sheet being freed.
        TOwnedPtr<TFreeWatch> sheetWatch(new TFreeWatch(sheet)), formWatch(new TFreeWatch(docked));
        way.undock(this, docked);
        EXPECT_TRUE(sheetWatch->Freed);
        ASSERT_FALSE(formWatch->Freed) << "the form does not go with its sheet";
        EXPECT_EQ(pages->PageCount(), 2);
        EXPECT_EQ(pages->ActivePage(), sheets[1]);
        EXPECT_EQ(docked->HostDockSite(), nullptr);
        EXPECT_EQ(docked->Parent(), nullptr);
        EXPECT_EQ(docked->Align(), alNone);
        EXPECT_TRUE(docked->Floating());
        EXPECT_TRUE(docked->Showing());
        EXPECT_FALSE(IsChildWindow(docked)) << "a window of its own again";
        // The form outlives its sheet, so the test frees it.
        docked->Free();
    }
}

// A control leaving from a page in the background moves the shown page on as well. When the
// next page is the one that goes, the page after it is shown rather than none.
TEST_F(PageDockTest, UndockingAControlInTheBackgroundShowsTheNextPage) {
    const struct {
        int shown, next;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        TPanel* panel = NewPanel("Notes");
        ASSERT_TRUE(panel->ManualDock(pages));
        pages->SetActivePage(sheets[c.shown]);
        // A floated panel gets a floating host. It reports that host as both its HostDockSite and
        // its Parent.
        ASSERT_TRUE(panel->ManualFloat(Rect(500, 100, 600, 160)));
        EXPECT_EQ(pages->PageCount(), 2);
        EXPECT_EQ(pages->ActivePage(), sheets[c.next]);
        EXPECT_EQ(pages->TabIndex(), c.next);
        ASSERT_NE(panel->HostDockSite(), nullptr);
        EXPECT_TRUE(panel->Floating());
        EXPECT_EQ(panel->Parent(), panel->HostDockSite());
    }
}

TEST_F(PageDockTest, ADoubleClickUndocksOnlyWithDblClickUndocks) {
    for (bool undocks : {false, true}) {
        SCOPED_TRACE(undocks);
        pages->SetDblClickUndocks(undocks);
        TPanel* panel = NewPanel("Notes");
        ASSERT_TRUE(panel->ManualDock(pages));
        // The panel's sheet is the third tab.
        DoubleClickTab(2);
        EXPECT_EQ(panel->HostDockSite() == pages, !undocks);
        EXPECT_EQ(pages->PageCount(), undocks ? 2 : 3);
        // An undocked panel is freed directly. A panel that is still docked goes when its sheet is
        // freed.
        if (undocks)
            panel->Free();
        else
            LastPage()->Free();  // and the panel on it
    }
}

TEST_F(PageDockTest, APressOnATabFindsTheControlDockedThere) {
    auto* edit = new TEdit(form);
    edit->SetParent(sheets[0]);  // a child, not docked
    TForm* hidden = NewForm("Hidden", false);
    ASSERT_TRUE(hidden->ManualDock(pages));  // its sheet has no tab
    TPanel* panel = NewPanel("Notes");
    ASSERT_TRUE(panel->ManualDock(pages));
    TForm* readings = NewForm("Readings", true);
    ASSERT_TRUE(readings->ManualDock(pages));
    const struct {
        TPoint point;
        TControl* client;
    } cases[] = {{TabCenter(0), nullptr}, {TabCenter(1), nullptr}, {TabCenter(2), panel},
                 {TabCenter(3), readings}, {{200, 200}, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(pages->GetDockClientFromMousePos(c.point), c.client) << c.point.X << "," << c.point.Y;

    // A press (no drag follows) only selects the tab.
    PostClick(pages->WindowHandle(), TabCenter(2).X, TabCenter(2).Y);
    Application->ProcessMessages();
    EXPECT_EQ(pages->ActivePage(), pages->GetPageFromDockClient(panel));
    EXPECT_EQ(panel->HostDockSite(), pages);

    // With docking turned off, the lookup returns nullptr even over a docked control's tab.
    pages->SetDockSite(false);
    EXPECT_EQ(pages->GetDockClientFromMousePos(TabCenter(2)), nullptr);
}

TEST_F(PageDockTest, AFailedDockLeavesNoSheet) {
    auto* site = Add<TPanel>(10, 260, 200, 30);
    site->SetDockSite(true);
    const struct {
        const char* name;
        bool throws;
        bool staysOnSite;
    } cases[] = {{"the old site keeps it", false, true},
                 {"the old site fails", true, true},
                 {"the drop fails", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPanel* client = NewPanel("Notes");
        ASSERT_TRUE(client->ManualDock(site));
        // Both handlers capture the loop's case by reference and are replaced on each pass.
        site->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool& allow) {
            if (!c.staysOnSite) return;
            if (c.throws) throw Exception("refused");
            allow = false;
        };
        pages->OnDockDrop = [&](TObject*, TDragDockObject*, int, int) {
            if (!c.staysOnSite) throw Exception("refused");
        };
        TOwnedPtr<TFreeWatch> watch(new TFreeWatch(client));
        if (c.throws)
            EXPECT_THROW(client->ManualDock(pages), Exception);
        else
            EXPECT_FALSE(client->ManualDock(pages));
        EXPECT_EQ(pages->PageCount(), 2);
        // DockSheets being 0 shows that no sheet the failed attempt created is still owned by the
        // page control.
        EXPECT_EQ(DockSheets(), 0);
        EXPECT_EQ(pages->ActivePage(), sheets[0]);
        ASSERT_FALSE(watch->Freed) << "the control does not go with the sheet";
        EXPECT_EQ(client->HostDockSite(), c.staysOnSite ? site : nullptr);
        site->OnUnDock = nullptr;
        client->Free();
    }
}

TEST_F(PageDockTest, AControlDockedOnAPageCannotDockAgain) {
    TPanel* panel = NewPanel("Notes");
    ASSERT_TRUE(panel->ManualDock(pages));
    TUiTabSheet* sheet = LastPage();
    // Forcing canDock to true means the refusal below comes from the page control itself, not from
    // the site info.
    pages->OnGetSiteInfo = [](TObject*, TControl*, TRect&, TPoint, bool& canDock) { canDock = true; };
    EXPECT_FALSE(panel->ManualDock(pages));
    EXPECT_EQ(pages->PageCount(), 3);
    EXPECT_EQ(panel->Parent(), sheet);
    TPanel* other = NewPanel("Other");
    EXPECT_TRUE(other->ManualDock(pages)) << "another control still can";
}

}  // namespace
