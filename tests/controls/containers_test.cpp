// Panels, radio group, toolbar, status bar panes and page control: index clamping, the text
// options' button sizes, the unclamped progress with its immediate repaint, and page selection
// by sheet and by index.
#include <gtest/gtest.h>

#include "UiGroupBox.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "UiPollingStatus.h"
#include "UiProgressStatus.h"
#include "UiRadioGroup.h"
#include "UiSpacer.h"
#include "UiStatusBar.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_forms.h"
#include "cl_stdctrls.h"
#include "test_pump.h"

namespace {

class ContainersTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = new TForm(nullptr);
        form->SetBounds(40, 40, 500, 360);
    }
    void TearDown() override {
        form->Free();
        Application->ProcessMessages();
    }
    void ShowAndSettle() {
        form->Show();
        Application->ProcessMessages();
    }
    // The form is always the owner passed to the constructor, while the parent may be a nested
    // container such as a group box or a toolbar.
    template <class T> T* Add(TWinControl* parent) {
        T* control = new T(form);
        control->SetParent(parent);
        return control;
    }
    TForm* form = nullptr;
};

TEST_F(ContainersTest, RadioGroupClampsTheIndexAndChecksOneButton) {
    auto* group = Add<TUiRadioGroup>(form);
    group->SetCaption("Header Image Alignment");
    for (const char* item : {"Left", "Center", "Right"}) group->Items()->Add(item);
    ShowAndSettle();
    ASSERT_EQ(group->ItemCount(), 3);
    // Out-of-range values clamp rather than being rejected: 7 and 3 lie past the last of three
    // items and give 2, and any negative value gives -1. The inner loop checks that exactly the
    // button at the expected index is checked, and that none is checked for -1.
    const struct {
        int set, expected;
    } cases[] = {{1, 1}, {7, 2}, {-5, -1}, {0, 0}, {3, 2}, {-1, -1}};
    for (const auto& c : cases) {
        group->SetItemIndex(c.set);
        EXPECT_EQ(group->ItemIndex(), c.expected) << "set " << c.set;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(group->GetButtons(i)->GetChecked(), i == c.expected) << "set " << c.set;
    }
}

COLORREF PixelOf(TWinControl* control, int x, int y) {
    // UpdateWindow forces any pending paint to run before the window DC is sampled; without it
    // GetPixel could read pixels the control has not painted yet.
    UpdateWindow(control->WindowHandle());
    HDC dc = GetDC(control->WindowHandle());
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(control->WindowHandle(), dc);
    return pixel;
}

TEST_F(ContainersTest, BannerGroupBoxShadesItsCaptionBarAndPlacesChildrenBelowIt) {
    auto* group = Add<TUiGroupBox>(form);
    group->SetBounds(10, 10, 300, 80);
    group->SetCaption("Notices From The Monitor");
    group->Font()->SetStyle({fsBold});
    group->Font()->SetHeight(-13);
    auto* child = Add<TUiPanel>(group);
    child->SetAlign(alClient);
    EXPECT_EQ(group->GroupStyle(), gsFlat);
    group->SetGroupBoxStyle(gsBanner);
    ShowAndSettle();
    // The banner spans the group's full 300-pixel width from its top-left corner, and its height
    // must fit the 13-pixel bold font plus at least 6 pixels.
    const TRect banner = group->CaptionRect();
    EXPECT_EQ(banner.Left, 0);
    EXPECT_EQ(banner.Top, 0);
    EXPECT_EQ(banner.Right, 300);
    EXPECT_GE(banner.Height(), 13 + 6);
    // The alClient child starts 2 pixels below the banner and fills the rest of the group; a
    // banner ending at 21, for example, gives the child (0, 23, 300, 80).
    EXPECT_EQ(child->BoundsRect(), TRect(0, banner.Bottom + 2, 300, 80));
    const COLORREF face = ColorToRGB(clBtnFace);
    // The corner pixel keeps the button-face colour, while the pixel next to it along the top row
    // takes the outline colour from the system gradient scheme.
    EXPECT_EQ(PixelOf(group, 0, 0), face) << "cut corner";
    TColor shade, light, outline;
    GetGradientStatusBarColors(gcsSystem, shade, light, outline);
    EXPECT_EQ(PixelOf(group, 1, 0), static_cast<COLORREF>(outline)) << "outline";
    // The bands step from the far end: the start lies within a truncated step of its colour,
    // the end one step from the stop colour.
    const COLORREF start = PixelOf(group, 297, 1);
    // Each of the three colour bytes is compared on its own by shifting 0, 8 and 16 bits, so that
    // one channel's error cannot hide in the packed value.
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((start >> shift) & 0xFF), int((ColorToRGB(light) >> shift) & 0xFF), 1)
            << "gradient start";
    const COLORREF end = PixelOf(group, 297, banner.Bottom - 2);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int((end >> shift) & 0xFF), int((shade >> shift) & 0xFF), 8) << "gradient end";
    // An empty caption collapses the banner to zero height. Switching back to the standard style
    // then moves the child above the old banner bottom and insets it 2 pixels from the left.
    group->SetCaption("");
    EXPECT_EQ(group->CaptionRect().Height(), 0);
    group->SetGroupBoxStyle(gsStandard);
    EXPECT_LT(child->Top(), banner.Bottom);
    EXPECT_EQ(child->Left(), 2);
}

TEST_F(ContainersTest, RadioGroupFollowsTheUsersClick) {
    auto* group = Add<TUiRadioGroup>(form);
    group->SetBounds(10, 10, 200, 100);
    for (const char* item : {"Yes", "No"}) group->Items()->Add(item);
    group->SetItemIndex(0);
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    ShowAndSettle();
    // The click is posted to the second button's own window at (4, 8). PumpUntil keeps pumping
    // until OnClick has run once, and only then are the index and the first button's state
    // checked.
    PostClick(group->GetButtons(1)->WindowHandle(), 4, 8);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(group->GetButtons(0)->GetChecked());
}

TEST_F(ContainersTest, ToolbarTextOptionsSetButtonSizeLayoutCaptionsAndRowHeight) {
    auto* toolbar = Add<TUiToolbar>(form);
    auto* open = Add<TUiToolButton>(toolbar);
    open->SetCaption("Open");
    Add<TUiSpacer>(toolbar);
    auto* save = Add<TUiToolButton>(toolbar);
    save->SetCaption("Save");
    ShowAndSettle();
    // Show-labels gives 60 by 40 buttons with the glyph on top. Selective text on the right keeps
    // the width at 60 but drops the height to 25 with the glyph on the left. No labels gives 25 by
    // 25 and hides the captions. In every case the horizontal toolbar's row height equals the
    // button height.
    const struct {
        TUiToolbarTextOptions options;
        int width, height;
        TButtonLayout layout;
        bool captions;
    } cases[] = {{ttoShowTextLabels, 60, 40, blGlyphTop, true},
                 {ttoSelectiveTextOnRight, 60, 25, blGlyphLeft, true},
                 {ttoNoTextLabels, 25, 25, blGlyphLeft, false}};
    for (const auto& c : cases) {
        toolbar->SetTextOptions(c.options);
        EXPECT_EQ(toolbar->TextOptions(), c.options);
        EXPECT_EQ(toolbar->ButtonWidth(), c.width);
        EXPECT_EQ(toolbar->ButtonHeight(), c.height);
        EXPECT_EQ(toolbar->RowHeight(), c.height);
        EXPECT_EQ(toolbar->ShowButtonCaptions(), c.captions);
        for (TUiToolButton* button : {open, save}) {
            EXPECT_EQ(button->Width(), c.width);
            EXPECT_EQ(button->Height(), c.height);
            EXPECT_EQ(button->Layout(), c.layout);
            EXPECT_EQ(button->ShowCaption(), c.captions);
        }
        // The spacer between the two buttons means Save must start strictly past Open's right
        // edge, not just touch it.
        EXPECT_GT(save->Left(), open->Left() + open->Width());
    }
    // After the no-labels case, ttoCustom keeps the 25 width. An explicit ButtonWidth switches the
    // options to ttoCustom, but the 40 height set by show-labels stays.
    toolbar->SetTextOptions(ttoCustom);
    EXPECT_EQ(toolbar->ButtonWidth(), 25);
    toolbar->SetTextOptions(ttoShowTextLabels);
    toolbar->SetButtonWidth(70);
    EXPECT_EQ(toolbar->TextOptions(), ttoCustom);
    EXPECT_EQ(toolbar->ButtonHeight(), 40);
}

// In a vertical toolbar the row height is the button width (60 for selective text), not the
// 25-pixel button height.
TEST_F(ContainersTest, VerticalToolbarTakesTheButtonWidthAsRowHeight) {
    auto* toolbar = Add<TUiToolbar>(form);
    toolbar->SetOrientation(orVertical);
    toolbar->SetTextOptions(ttoSelectiveTextOnRight);
    EXPECT_EQ(toolbar->RowHeight(), 60);
}

TEST_F(ContainersTest, ToolButtonClickRunsOnClickUnlessDisabled) {
    auto* toolbar = Add<TUiToolbar>(form);
    auto* button = Add<TUiToolButton>(toolbar);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ShowAndSettle();
    // The click is posted to the toolbar's handle at the button's position plus 5. After the
    // button is disabled, the pump runs with a condition that never holds, bounded by 200, so the
    // count can be checked as still 1.
    const int x = button->Left() + 5, y = button->Top() + 5;
    PostClick(toolbar->Handle(), x, y);
    EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
    button->SetEnabled(false);
    PostClick(toolbar->Handle(), x, y);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(clicks, 1);
}

// Counts Paint calls so the test can tell whether SetPercent paints at once, during the call,
// rather than later from the message queue.
class CountingProgress : public TUiProgressStatus {
public:
    explicit CountingProgress(TComponent* owner) : TUiProgressStatus(owner) {}
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TUiProgressStatus::Paint();
    }
};

TEST_F(ContainersTest, ProgressPercentIsUnclampedAndRepaintsAtOnce) {
    auto* bar = Add<TUiStatusBar>(form);
    bar->SetVisualStyle(vsGradient);
    bar->SetGradientColorStyle(gcsMSOffice);
    auto* progress = new CountingProgress(form);
    progress->SetParent(bar);
    progress->SetBarStyle(bsGradient);
    progress->SetTransparent(false);
    ShowAndSettle();
    const int before = progress->paints;
    progress->SetPercent(40);
    EXPECT_EQ(progress->paints, before + 1);
    // Setting the same 40 again causes no paint. 250 is kept as it is, past 100, and paints once
    // more.
    progress->SetPercent(40);
    EXPECT_EQ(progress->paints, before + 1);
    progress->SetPercent(250);
    EXPECT_EQ(progress->Percent(), 250);
    EXPECT_EQ(progress->paints, before + 2);
    // Percent is 16-bit: 250 + 65400 = 65650, which wraps modulo 65536 to 114.
    progress->SetPercent(static_cast<uint16_t>(progress->Percent() + 65400));
    EXPECT_EQ(progress->Percent(), 114);
}

TEST_F(ContainersTest, StatusBarDocksAtTheBottomWithItsPanes) {
    auto* bar = Add<TUiStatusBar>(form);
    auto* clock = Add<TUiClockStatus>(bar);
    clock->SetAlign(alLeft);
    clock->SetFormat("yyyy");
    auto* caps = Add<TUiKeyStatus>(bar);
    caps->SetAlign(alLeft);
    auto* text = Add<TUiStatusPane>(bar);
    text->SetAlign(alClient);
    text->SetCaption("Ready");
    ShowAndSettle();
    // The bar is 19 high and its bottom meets the form's client bottom. The clock defaults to 150
    // wide, and the key pane to 45 wide and centred. Because both are aligned alLeft, the key pane
    // sits directly after the clock.
    EXPECT_EQ(bar->Height(), 19);
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(clock->Width(), 150);
    EXPECT_EQ(caps->Width(), 45);
    EXPECT_EQ(caps->Alignment(), taCenter);
    EXPECT_EQ(caps->Left(), clock->Left() + clock->Width());
    EXPECT_TRUE(clock->Active());
    EXPECT_EQ(clock->Interval(), 500);
    // Setting the interval on the key pane also changes the clock's, so the polling panes share
    // one interval. The final pump allows up to 30000 for a timer tick.
    caps->SetInterval(250);
    EXPECT_EQ(clock->Interval(), 250);
    int ticks = 0;
    clock->OnTimerExpired = [&](TObject*) { ++ticks; };
    EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }, 30000));
}

TEST_F(ContainersTest, VersionInfoWithoutResourceGivesValueNotAvailable) {
    auto* info = new TUiVersionInfo(form);
    // With no version resource, both the fixed fields and the custom keys answer "Value Not
    // Available". The pane defaults to the product-version field, and freeing the info object
    // clears the pane's reference to it.
    EXPECT_FALSE(info->HasVersionInfo());
    EXPECT_EQ(info->GetVerField(vifProductVersion), "Value Not Available");
    EXPECT_EQ(info->GetCustomKeyValue("ProductName"), "Value Not Available");
    auto* pane = Add<TUiVersionInfoStatus>(form);
    pane->SetVersionInfo(info);
    EXPECT_EQ(pane->Field(), vifProductVersion);
    info->Free();
    EXPECT_EQ(pane->VersionInfo(), nullptr);
}

class PageControlTest : public ContainersTest {
protected:
    void SetUp() override {
        ContainersTest::SetUp();
        pages = Add<TUiPageControl>(form);
        pages->SetAlign(alClient);
        // The sheets are owned by the form and attached in order as indexes 0 to 2. " Chart "
        // keeps its spaces so the last check of the first test can confirm the caption is stored
        // untrimmed.
        for (const char* caption : {"Inspection", " Chart ", "Pictures"}) {
            auto* sheet = new TUiTabSheet(form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pages);
            sheets.push_back(sheet);
        }
    }
    // Exactly the given sheet may be visible; every other sheet must be hidden.
    void ExpectShown(TUiTabSheet* shown) {
        for (TUiTabSheet* sheet : sheets) EXPECT_EQ(sheet->Visible(), sheet == shown);
    }
    TUiPageControl* pages = nullptr;
    std::vector<TUiTabSheet*> sheets;
};

TEST_F(PageControlTest, ActivePageByIndexAndOutOfRangeLeavesNoTabSelected) {
    ShowAndSettle();
    ASSERT_EQ(pages->PageCount(), 3);
    pages->SetActivePageIndex(1);
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    EXPECT_EQ(pages->TabIndex(), 1);
    ExpectShown(sheets[1]);
    for (int index : {3, -1, 99}) {
        // The index is reset to 1 before each bad value so that each case starts from the same
        // state. The tab selection drops to -1, but the active page and what is shown stay on
        // sheet 1.
        pages->SetActivePageIndex(1);
        pages->SetActivePageIndex(index);
        EXPECT_EQ(pages->TabIndex(), -1) << index;
        EXPECT_EQ(pages->ActivePageIndex(), 1) << index << ": the page stays";
        ExpectShown(sheets[1]);
    }
    pages->SetActivePage(sheets[0]);
    EXPECT_EQ(pages->TabIndex(), 0);
    ExpectShown(sheets[0]);
    EXPECT_EQ(sheets[1]->Caption(), " Chart ");
}

TEST_F(PageControlTest, SheetOfAnotherControlIsIgnoredAndHiddenTabsStillActivate) {
    auto* other = Add<TUiPageControl>(form);
    auto* foreign = new TUiTabSheet(form);
    foreign->SetPageControl(other);
    // A sheet belonging to another page control is ignored and sheet 2 stays active. Hiding sheet
    // 0's tab moves sheet 2's tab index from 2 to 1. Sheet 0 can still be activated, but with no
    // tab to select, TabIndex is -1.
    pages->SetActivePage(sheets[2]);
    pages->SetActivePage(foreign);
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    sheets[0]->SetTabVisible(false);
    EXPECT_EQ(sheets[2]->TabIndex(), 1);
    pages->SetActivePage(sheets[0]);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    EXPECT_EQ(pages->TabIndex(), -1);
}

TEST_F(PageControlTest, TabRowTakesRoomOnlyWhileATabIsVisible) {
    pages->SetActivePage(sheets[1]);
    ShowAndSettle();
    const int width = pages->ClientWidth(), height = pages->ClientHeight();
    // With tabs shown, the sheet fills the display rect, and its top lies below the tab row's
    // fixed dimension.
    const TRect withTabs = sheets[1]->BoundsRect();
    EXPECT_EQ(withTabs, pages->GetDisplayRect());
    EXPECT_GT(withTabs.Top, pages->FixedDimension());
    for (TUiTabSheet* sheet : sheets) sheet->SetTabVisible(false);
    // With every tab hidden, the sheet is inset 1 pixel at the left and top and 3 at the right and
    // bottom, so its window is height - 4 tall. Showing one tab again brings back the earlier top.
    const TRect r = sheets[1]->BoundsRect();
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Top, 1);
    EXPECT_EQ(r.Right, width - 3);
    EXPECT_EQ(r.Bottom, height - 3);
    RECT window;
    GetWindowRect(sheets[1]->WindowHandle(), &window);
    EXPECT_EQ(window.bottom - window.top, height - 4);
    sheets[2]->SetTabVisible(true);
    EXPECT_EQ(sheets[1]->Top(), withTabs.Top);
}

// What a sheet holds has its size before the sheet is first shown (a chart printed from a
// hidden sheet), and follows the page control's size while hidden.
TEST_F(PageControlTest, HiddenSheetsAndWhatTheyHoldAreLaidOut) {
    // The alClient panel sits on sheet 1 while sheet 0 is active, so it is laid out without ever
    // being shown.
    auto* chart = Add<TUiPanel>(sheets[1]);
    chart->SetAlign(alClient);
    pages->SetActivePage(sheets[0]);
    ShowAndSettle();
    ASSERT_FALSE(sheets[1]->Visible());
    EXPECT_EQ(sheets[1]->BoundsRect(), sheets[0]->BoundsRect());
    EXPECT_EQ(chart->Width(), sheets[0]->ClientWidth());
    EXPECT_EQ(chart->Height(), sheets[0]->ClientHeight());
    // Growing the form must resize the hidden sheet and its panel along with the visible one.
    form->SetBounds(40, 40, 600, 420);
    Application->ProcessMessages();
    EXPECT_EQ(sheets[1]->BoundsRect(), sheets[0]->BoundsRect());
    EXPECT_EQ(chart->Width(), sheets[0]->ClientWidth());
}

TEST_F(PageControlTest, ActivePageSetWhileLoadingIsShownAfterLoading) {
    auto* loadingForm = new TForm(nullptr);
    // The active page chosen between BeginLoading and EndLoading must take effect once loading
    // ends: the second sheet is shown and the first is hidden.
    BeginLoading(loadingForm);
    auto* control = new TUiPageControl(loadingForm);
    control->SetParent(loadingForm);
    auto* first = new TUiTabSheet(loadingForm);
    first->SetPageControl(control);
    auto* second = new TUiTabSheet(loadingForm);
    second->SetPageControl(control);
    control->SetActivePage(second);
    EndLoading(loadingForm);
    EXPECT_EQ(control->ActivePage(), second);
    EXPECT_TRUE(second->Visible());
    EXPECT_FALSE(first->Visible());
    loadingForm->Free();
}

TEST_F(PageControlTest, ClickingATabSelectsItsSheet) {
    pages->SetActivePageIndex(0);
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    ShowAndSettle();
    // Scans along y = 10 for the leftmost x where TabAtPos reports tab 2, then clicks 2 pixels to
    // the right of it. OnChange must fire exactly once.
    int x = 0;
    while (x < pages->Width() && pages->TabAtPos(TPoint(x, 10)) != 2) ++x;
    ASSERT_LT(x, pages->Width());
    PostClick(pages->Handle(), x + 2, 10);
    EXPECT_TRUE(PumpUntil([&] { return changes == 1; }));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    ExpectShown(sheets[2]);
}

}  // namespace
