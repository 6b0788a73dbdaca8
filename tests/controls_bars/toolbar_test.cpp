// Toolbar: placing controls in rows and columns with wrapping and self-sizing, the chevron of
// a non-wrapping toolbar, the button-setting messages and the layout kept in a settings store.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../controls_buttons/form_fixture.h"
#include "UiColors.h"
#include "UiCommon.h"
#include "UiPopupPanel.h"
#include "UiRegIniFile.h"
#include "UiSpacer.h"
#include "UiToolbar.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "UiToolbarChevron.h"
#include "freed_object_guard.h"
#include "cl_filer.h"
#include "cl_imagelist.h"
#include "cl_streams.h"
#include "stream_checks.h"

namespace {

// Starts the application once for every test of the program.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// A graphic control that remembers the toolbar messages it received.
class Probe : public TGraphicControl {
public:
    explicit Probe(TComponent* owner) : TGraphicControl(owner) {}
    // Records only message ids from CM_TOOLBARSHOWCAPTIONCHANGED to CM_TOOLBARVISUALSTYLECHANGED
    // inclusive, and passes every message on to the base class. The expectations below need the
    // layout-changed and size-changed messages to fall inside this range.
    void Dispatch(TMessage& message) override {
        if (message.Msg >= CM_TOOLBARSHOWCAPTIONCHANGED && message.Msg <= CM_TOOLBARVISUALSTYLECHANGED)
            received.push_back(message.Msg);
        TGraphicControl::Dispatch(message);
    }
    // Recorded message ids in arrival order; tests clear it between phases so each phase compares
    // only its own messages.
    std::vector<UINT> received;
};

class ToolbarTest : public FormTest {
protected:
    // Creates a toolbar named "Bar" at (0, 0), the given width wide and 32 high, plus one 25-high
    // spacer per width, named Item0, Item1 and so on in that order. The streaming and layout-store
    // tests find controls by these names. The toolbar and items members then refer to the newest
    // toolbar, so a test that builds several must free each one and clear items itself.
    TUiToolbar* AddToolbar(int width, const std::vector<int>& widths) {
        toolbar = new TUiToolbar(form);
        toolbar->SetName("Bar");
        toolbar->SetParent(form);
        // alNone keeps the form from stretching the toolbar, so only its own layout changes its
        // size. The 32 is only a starting height: a self-sizing toolbar resizes itself, to 29 or
        // 54 in the cases below.
        toolbar->SetAlign(alNone);
        toolbar->SetBounds(0, 0, width, 32);
        for (size_t i = 0; i < widths.size(); ++i) {
            auto* spacer = new TUiSpacer(form);
            spacer->SetName("Item" + IntToStr(static_cast<int>(i)));
            spacer->SetBounds(0, 0, widths[i], 25);
            // Spacers are parented in the order of widths, so items[i] and the toolbar's control
            // list line up; Put and the chevron tests rely on that order.
            spacer->SetParent(toolbar);
            items.push_back(spacer);
        }
        return toolbar;
    }
    // A classic bar too narrow for its three items, laid out in one row: its shown chevron.
    TUiToolbarPopupButton* ClassicBarWithChevron() {
        AddToolbar(150, {60, 60, 60});
        toolbar->SetVisualStyle(vsClassic);
        toolbar->SetWrapControls(false);
        toolbar->PositionControls();
        toolbar->Realign();
        Application->ProcessMessages();
        return toolbar->Chevron();
    }
    // The toolbar of a form read back from a stream.
    static TUiToolbar* BarOf(TForm* copy) {
        return dynamic_cast<TUiToolbar*>(copy->FindComponent("Bar"));
    }
    TUiToolbar* toolbar = nullptr;
    std::vector<TUiSpacer*> items;
};

// One wrapping case. hidden holds indices made invisible before layout. places is indexed like
// widths, and the entries for hidden items are placeholders that are never compared. height is the
// toolbar's expected height after it sizes itself.
struct RowCase {
    const char* name;
    int width;
    std::vector<int> widths;
    std::vector<int> hidden;
    std::vector<std::pair<int, int>> places;  // left, top of each item (hidden ones skipped)
    int height;
};

// A toolbar with a control list of its own kind, made by its override of the list factory.
class TMarkedControlList : public TUiToolbarControlList {
public:
    using TUiToolbarControlList::TUiToolbarControlList;
};

// Overrides the list factory so that the toolbar builds a TMarkedControlList instead of the base
// list.
class TMarkedToolbar : public TUiToolbar {
    CL_COMPONENT_CLASS(TMarkedToolbar, TUiToolbar)
    explicit TMarkedToolbar(TComponent* owner) : TUiToolbar(owner) {}

protected:
    TUiToolbarControlList* CreateToolbarControlList() override {
        return new TMarkedControlList(this);
    }
};

// Checks the override both for a toolbar created with new and for one created from its class. It
// also checks that a button parented afterwards is entered in that marked list, at index 0.
TEST_F(ToolbarTest, ADescendantsControlListIsTheOneInUse) {
    auto* created = new TMarkedToolbar(form);
    created->SetParent(form);
    auto* button = new TUiToolButton(form);
    button->SetParent(created);
    EXPECT_NE(dynamic_cast<TMarkedControlList*>(created->ToolbarControls()), nullptr);
    EXPECT_EQ(created->ToolbarControls()->IndexOf(button), 0);
    auto* byClass = static_cast<TUiToolbar*>(CreateComponent(TMarkedToolbar::StaticClass(), form));
    EXPECT_NE(dynamic_cast<TMarkedControlList*>(byClass->ToolbarControls()), nullptr);
}

// After Put(0, ...) the count stays 2, so Put replaces an entry and inserts nothing. Index 2,
// which equals Count, is out of range and raises EListError.
TEST_F(ToolbarTest, PutReplacesTheEntryAtAnIndex) {
    // This local shadows the fixture member; AddToolbar sets the member too.
    TUiToolbar* toolbar = AddToolbar(200, {20, 30});
    TUiToolbarControlList* list = toolbar->ToolbarControls();
    TControl* second = list->Get(1)->Control;
    auto* entry = new TUiToolbarControl(second, "Replaced");
    list->Put(0, entry);
    EXPECT_EQ(list->Get(0), entry);
    EXPECT_EQ(list->Count(), 2);
    TUiToolbarControl spare(nullptr, "Spare");
    EXPECT_THROW(list->Put(2, &spare), EListError);
}

TEST_F(ToolbarTest, PlacesControlsInWrappingRowsAndFitsItsHeight) {
    // Rows start at left 4, top 2; each row is 25 high, so the next row's top is 27. "sixth
    // wraps": 4, 64, 124, the 8-wide item at 184 ending 192, then 192 ending 252; the sixth would
    // end at 312, past 300 - 4 = 296, so it moves to (4, 27) and the height is 2 + 25 + 25 + 2 =
    // 54. "exact fit stays": the fifth ends at 244 + 52 = 296, exactly the limit, so it stays in
    // the row and the height is 29.
    const RowCase cases[] = {
        {"sixth wraps", 300, {60, 60, 60, 8, 60, 60}, {},
         {{4, 2}, {64, 2}, {124, 2}, {184, 2}, {192, 2}, {4, 27}}, 54},
        {"exact fit stays", 300, {60, 60, 60, 60, 52}, {},
         {{4, 2}, {64, 2}, {124, 2}, {184, 2}, {244, 2}}, 29},
        {"first never wraps", 100, {150, 20}, {}, {{4, 2}, {4, 27}}, 54},
        {"hidden takes no room", 200, {60, 60, 60, 60}, {1},
         {{4, 2}, {0, 0}, {64, 2}, {124, 2}}, 29},
        {"three rows", 100, {60, 60, 60}, {}, {{4, 2}, {4, 27}, {4, 52}}, 79},
    };
    // "first never wraps": the 150-wide item exceeds the 100-wide bar yet stays at (4, 2). "three
    // rows": 64 + 60 = 124 > 96, so each item gets its own row at tops 2, 27 and 52, and the
    // height is 2 + 3 * 25 + 2 = 79.
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddToolbar(c.width, c.widths);
        // Hiding comes before PositionControls, so in "hidden takes no room" the third item takes
        // the second one's place at 64.
        for (int h : c.hidden) items[h]->SetVisible(false);
        toolbar->PositionControls();
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]->Visible()) continue;
            EXPECT_EQ(items[i]->Left(), c.places[i].first) << i;
            EXPECT_EQ(items[i]->Top(), c.places[i].second) << i;
        }
        EXPECT_EQ(toolbar->Height(), c.height);
        // Each case frees its toolbar and empties items so the next AddToolbar starts from
        // nothing.
        toolbar->Free();
        items.clear();
    }
}

// Left-aligned and turned vertical, the 100-wide spacers become 25 wide and 100 high and are
// stacked in columns from top 4.
TEST_F(ToolbarTest, ColumnsOfAVerticalLeftAlignedToolbar) {
    AddToolbar(32, {100, 100, 100});
    toolbar->SetAlign(alLeft);
    toolbar->SetOrientation(orVertical);
    // Spacers turn with the toolbar.
    EXPECT_EQ(items[0]->Width(), 25);
    EXPECT_EQ(items[0]->Height(), 100);
    // The height bounds make room for two stacked items (4 + 200 + 4) but not three, which is why
    // the third starts a new column at (29, 4) = 4 + 25.
    const int height = toolbar->Height();
    ASSERT_GT(height, 4 + 200 + 4);
    ASSERT_LT(height, 4 + 300 + 4);
    const std::pair<int, int> places[] = {{4, 4}, {4, 104}, {29, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->Left(), places[i].first) << i;
        EXPECT_EQ(items[i]->Top(), places[i].second) << i;
    }
    // Two 25-wide columns at lefts 4 and 29; the second ends at 54, which is the expected width 2
    // * 25 + 2 + 2.
    EXPECT_EQ(toolbar->Width(), 2 * 25 + 2 + 2);
    EXPECT_EQ(toolbar->Chevron(), nullptr);
}

// Only a turn swaps a spacer's width and height: a spacer told the orientation it has, as a
// turning toolbar tells each of its spacers, keeps its size.
TEST_F(ToolbarTest, ASpacerToldItsOwnOrientationKeepsItsSize) {
    // The spacer has no parent here. Told once that it is vertical, it is 25 wide and 8 high.
    auto* spacer = new TUiSpacer(form);
    spacer->SetOrientation(orVertical);
    EXPECT_EQ(spacer->Width(), 25);
    EXPECT_EQ(spacer->Height(), 8);
    // The same orientation a second time must keep 25 x 8; a swap would give 8 x 25.
    spacer->SetOrientation(orVertical);
    EXPECT_EQ(spacer->Width(), 25);
    EXPECT_EQ(spacer->Height(), 8);
}

// Sizing itself, the toolbar posts its parent a WM_SIZE with the parent's size so that the
// parent realigns; a layout that leaves the toolbar's size as it was posts nothing.
TEST_F(ToolbarTest, SelfSizingTellsTheParentOnlyWhenTheSizeChanged) {
    AddToolbar(150, {60, 60, 60});
    // Flushes what building the toolbar posted, so that only the messages from the steps below are
    // counted.
    Application->ProcessMessages();
    std::vector<std::pair<WPARAM, LPARAM>> sizes;
    const auto previous = form->WindowProc;
    // The hook captures previous by value to keep the form's window procedure chain working. It
    // also refers to the local sizes, which is why it is removed before the test returns.
    form->WindowProc = [&sizes, previous](TMessage& message) {
        if (message.Msg == WM_SIZE) sizes.emplace_back(message.WParam, message.LParam);
        previous(message);
    };
    // At 150 wide the third item wraps, giving a height of 54, the same as before. Nothing
    // changes, so no WM_SIZE is posted.
    toolbar->PositionControls();
    Application->ProcessMessages();
    EXPECT_TRUE(sizes.empty());
    // At 300 wide all three fit in one row, so the height drops to 29 and exactly one WM_SIZE is
    // posted. It arrives only through ProcessMessages, with SIZE_RESTORED and the form's current
    // size.
    toolbar->SetWidth(300);
    Application->ProcessMessages();
    EXPECT_EQ(toolbar->Height(), 25 + 2 * 2);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].first, static_cast<WPARAM>(SIZE_RESTORED));
    EXPECT_EQ(sizes[0].second, static_cast<LPARAM>(MAKELPARAM(form->Width(), form->Height())));
    form->WindowProc = previous;
}

TEST_F(ToolbarTest, NonWrappingToolbarShowsTheChevronFromTheLastLayout) {
    // Items at 4, 64 and 124; the last ends at 184, past 150 - 4, and with wrapping off it stays
    // in the row at top 2 while a chevron is made.
    AddToolbar(150, {60, 60, 60});
    toolbar->SetWrapControls(false);
    // The decision reads the last control's place from the layout before.
    toolbar->PositionControls();
    ASSERT_NE(toolbar->Chevron(), nullptr);
    EXPECT_TRUE(toolbar->ShowToolbarPopupButton());
    EXPECT_EQ(items[2]->Left(), 124);
    EXPECT_EQ(items[2]->Top(), 2);
    toolbar->Realign();
    TUiToolbarPopupButton* chevron = toolbar->Chevron();
    EXPECT_TRUE(chevron->Visible());
    // The chevron takes the rightmost 14 pixels (150 - 14 = 136) over the full height. It is not
    // in the control list, so it is never placed as an item.
    EXPECT_EQ(chevron->Left(), 150 - 14);
    EXPECT_EQ(chevron->Width(), 14);
    EXPECT_EQ(chevron->Height(), toolbar->Height());
    EXPECT_EQ(toolbar->ToolbarControls()->IndexOf(chevron), -1);

    // At 400 the row ends well inside the bar, so the next layout hides the chevron.
    toolbar->SetWidth(400);
    toolbar->PositionControls();
    EXPECT_FALSE(toolbar->ShowToolbarPopupButton());
    EXPECT_FALSE(chevron->Visible());

    toolbar->SetWidth(150);
    // Turning wrapping on lays the bar out again by itself: the third item wraps to top 27 and the
    // chevron stays hidden.
    toolbar->SetWrapControls(true);
    EXPECT_EQ(items[2]->Top(), 27);
    EXPECT_FALSE(chevron->Visible());
}

// The chevron is 14 wide, so (5, 5) is over it and (40, 5) is outside it. It shows as down only
// while the button is held over it, and a release outside clears that state.
TEST_F(ToolbarTest, ChevronIsDrawnDownOnlyWhilePressedOverIt) {
    TUiToolbarPopupButton* chevron = ClassicBarWithChevron();
    ASSERT_NE(chevron, nullptr);
    // The chevron has a window of its own. SendMessageA delivers each message before it returns,
    // so every state check sees the result of the message before it.
    HWND window = chevron->WindowHandle();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(chevron->IsDown());
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));
    EXPECT_FALSE(chevron->IsDown());
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(chevron->IsDown());
    // Released outside: no drop-down (a release over it drops one down, tested below).
    SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    EXPECT_FALSE(chevron->IsDown());

    // The glyph: a bar and a downward triangle in black, centred near the bottom.
    Snapshot shot(form);
    // x is the centre of the 14-wide chevron and y is 4 pixels above its bottom. The tip is one
    // pixel wide (black at x, not at x - 1), the triangle's upper corners are at x ± 3 on y - 3,
    // and (x + 3, y - 5) lies on the bar above it.
    const int x = chevron->Left() + 7, y = chevron->Top() + chevron->Height() - 4;
    EXPECT_EQ(shot.At(x, y), clBlack);
    EXPECT_EQ(shot.At(x - 3, y - 3), clBlack);
    EXPECT_EQ(shot.At(x + 3, y - 3), clBlack);
    EXPECT_NE(shot.At(x - 1, y), clBlack);
    EXPECT_EQ(shot.At(x + 3, y - 5), clBlack);
    // The frame colour is the toolbar's flat colour passed through AdjustColor with its flat
    // adjustment; the chevron's left edge, 5 pixels down, is painted in it.
    const TColor frame = AdjustColor(toolbar->FlatColor(), toolbar->FlatColorAdjustment());
    EXPECT_EQ(chevron->FrameColor(), frame);
    EXPECT_EQ(shot.At(chevron->Left(), chevron->Top() + 5), ColorToRGB(frame));
}

// A press whose release will not reach the chevron (another window takes the mouse, or the
// system cancels the mode) leaves it up and armed no more.
TEST_F(ToolbarTest, ChevronPressEndsWhenTheMouseIsTakenAway) {
    TUiToolbarPopupButton* chevron = ClassicBarWithChevron();
    ASSERT_NE(chevron, nullptr);
    HWND window = chevron->WindowHandle();
    // Each entry takes the mouse away in a different way, and the same press-and-check sequence
    // runs for each.
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"capture taken", [this] { SetCapture(form->Handle()); }},
        {"mode cancelled", [window] { SendMessageA(window, WM_CANCELMODE, 0, 0); }},
    };
    for (const auto& [name, lose] : losses) {
        SCOPED_TRACE(name);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ASSERT_TRUE(chevron->IsDown());
        lose();
        // Drops the capture that the first case gave the form, so the next case starts with nobody
        // holding the mouse.
        ReleaseCapture();
        EXPECT_FALSE(chevron->IsDown());
        // A move without the button held must not bring the down state back, so the press was
        // forgotten and not merely suspended.
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_FALSE(chevron->IsDown()) << "a move over it without the press";
    }
}

// A toolbar whose gradient runs in colours of its own.
class TRedGradientToolbar : public TUiToolbar {
public:
    using TUiToolbar::TUiToolbar;

protected:
    // Both ends are red, so every pixel the gradient paints is red.
    void GetGradientColors(TColor& start, TColor& stop) override { start = stop = clRed; }
};

TEST_F(ToolbarTest, TheChevronFillsWithTheToolbarsGradientColours) {
    // Built by hand because AddToolbar always creates a plain TUiToolbar. The layout matches
    // ClassicBarWithChevron except for the gradient style.
    toolbar = new TRedGradientToolbar(form);
    toolbar->SetParent(form);
    toolbar->SetAlign(alNone);
    toolbar->SetBounds(0, 0, 150, 32);
    for (int i = 0; i < 3; ++i) {
        auto* spacer = new TUiSpacer(form);
        spacer->SetBounds(0, 0, 60, 25);
        spacer->SetParent(toolbar);
    }
    toolbar->SetVisualStyle(vsGradient);
    toolbar->SetWrapControls(false);
    toolbar->PositionControls();
    toolbar->Realign();
    TUiToolbarPopupButton* chevron = toolbar->Chevron();
    ASSERT_NE(chevron, nullptr);
    Application->ProcessMessages();
    // (3, 3) inside the chevron lies off its glyph and left frame edge, so it shows the gradient
    // fill.
    EXPECT_EQ(Snapshot(form).At(chevron->Left() + 3, chevron->Top() + 3), ColorToRGB(clRed));
}

// Containers that size the toolbar themselves, known by their class names.
class TPageScroller : public TPanel {
    CL_COMPONENT_CLASS(TPageScroller, TPanel)
    explicit TPageScroller(TComponent* owner) : TPanel(owner) {}
};
// Apart from its class name this is a plain panel, and the page-scroller class is the same; the
// toolbar's rule keys on the class name alone.
class TToolbar : public TPanel {
    CL_COMPONENT_CLASS(TToolbar, TPanel)
    explicit TToolbar(TComponent* owner) : TPanel(owner) {}
};

// On a page scroller or a toolbar of the class library's kind the toolbar never sizes itself,
// whether it is placed there with AutoResize on or has it set there.
TEST_F(ToolbarTest, AToolbarOnAPageScrollerNeverSizesItself) {
    // Each host gets a fresh toolbar. It is first placed on the form and then moved onto the host,
    // so leaving a self-sizing parent for one of these hosts turns AutoResize off.
    for (TPanel* host : {static_cast<TPanel*>(new TPageScroller(form)),
                         static_cast<TPanel*>(new TToolbar(form))}) {
        SCOPED_TRACE(host->ClassName().c_str());
        host->SetParent(form);
        host->SetBounds(0, 100, 300, 60);
        AddToolbar(300, {60});
        toolbar->SetParent(host);
        EXPECT_FALSE(toolbar->AutoResize());
        // Asking for AutoResize while on such a host is ignored.
        toolbar->SetAutoResize(true);
        EXPECT_FALSE(toolbar->AutoResize());
        // A height of 50 set by hand survives layout; a self-sizing bar with one 25-high item
        // would shrink to 29.
        toolbar->SetHeight(50);
        toolbar->PositionControls();
        EXPECT_EQ(toolbar->Height(), 50);
        toolbar->Free();
        items.clear();
    }
}

TEST_F(ToolbarTest, ButtonSettingsReachEveryChildAndTurnTextOptionsCustom) {
    AddToolbar(300, {});
    auto* probe = new Probe(form);
    probe->SetParent(toolbar);
    // ttoShowTextLabels puts the glyph on top, sizes buttons to 60 x 40 with a row height of 40,
    // and shows captions. Children are told in this order: layout, caption, then two size
    // messages.
    toolbar->SetTextOptions(ttoShowTextLabels);
    EXPECT_EQ(toolbar->TextOptions(), ttoShowTextLabels);
    EXPECT_EQ(toolbar->ButtonLayout(), blGlyphTop);
    EXPECT_EQ(toolbar->ButtonWidth(), 60);
    EXPECT_EQ(toolbar->ButtonHeight(), 40);
    EXPECT_EQ(toolbar->RowHeight(), 40);
    EXPECT_TRUE(toolbar->ShowButtonCaptions());
    EXPECT_EQ(probe->received,
              (std::vector<UINT>{CM_TOOLBARBUTTONLAYOUTCHANGED, CM_TOOLBARSHOWCAPTIONCHANGED,
                                 CM_TOOLBARBUTTONSIZECHANGED, CM_TOOLBARBUTTONSIZECHANGED}));

    probe->received.clear();
    // Changing a button size by hand turns the text options to ttoCustom.
    toolbar->SetButtonWidth(70);
    EXPECT_EQ(toolbar->TextOptions(), ttoCustom);
    toolbar->SetVisualStyle(vsGradient);
    toolbar->SetGradientColorStyle(gcsMSOffice);
    // Setting the width it already has sends nothing: the recorded list holds just one size
    // message, from the first SetButtonWidth, plus one visual-style message each from the style
    // and the gradient colour style.
    toolbar->SetButtonWidth(70);
    EXPECT_EQ(probe->received,
              (std::vector<UINT>{CM_TOOLBARBUTTONSIZECHANGED, CM_TOOLBARVISUALSTYLECHANGED,
                                 CM_TOOLBARVISUALSTYLECHANGED}));

    // Choosing text options again overrides the custom width: 60 x 25 with the glyph on the left.
    toolbar->SetTextOptions(ttoSelectiveTextOnRight);
    EXPECT_EQ(toolbar->ButtonLayout(), blGlyphLeft);
    EXPECT_EQ(toolbar->ButtonWidth(), 60);
    EXPECT_EQ(toolbar->ButtonHeight(), 25);
    EXPECT_EQ(toolbar->RowHeight(), 25);
}

// The older speed buttons do not answer the toolbar's messages: the text options size them, show
// their captions and put the glyph on top of a tall captioned button.
TEST_F(ToolbarTest, TextOptionsSetTheOlderSpeedButtonsToo) {
    AddToolbar(400, {});
    auto* button = new TUiToolbarButton(form);
    button->SetParent(toolbar);
    button->SetCaption("Open");
    // Expected button state for each text option; with no text labels the button is a 25 x 25
    // square with its caption hidden.
    const struct {
        TUiToolbarTextOptions options;
        int width, height;
        bool caption;
        TButtonLayout layout;
    } cases[] = {{ttoShowTextLabels, 60, 40, true, blGlyphTop},
                 {ttoSelectiveTextOnRight, 60, 25, true, blGlyphLeft},
                 {ttoNoTextLabels, 25, 25, false, blGlyphLeft}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        toolbar->SetTextOptions(c.options);
        EXPECT_EQ(button->Width(), c.width);
        EXPECT_EQ(button->Height(), c.height);
        EXPECT_EQ(button->ShowCaption(), c.caption);
        EXPECT_EQ(button->Layout(), c.layout);
    }
}

// A change of the toolbar's image list repaints the toolbar at once.
TEST_F(ToolbarTest, AChangedImageListRepaintsAtOnce) {
    AddToolbar(300, {60});
    // Owned by the form, so the list outlives the toolbar's link to it.
    auto* images = new TImageList(form, 16, 16);
    toolbar->SetImages(images);
    int paints = 0;
    toolbar->OnPaint = [&](TObject*) { ++paints; };
    // Flushes the paints from creation before counting starts.
    Application->ProcessMessages();
    paints = 0;
    TBitmap glyph;
    glyph.SetWidth(16);
    glyph.SetHeight(16);
    // Counted without ProcessMessages, so the change repaints synchronously and once.
    images->Add(&glyph, nullptr);
    EXPECT_EQ(paints, 1);
    // Handing over the list it already has still yields one more paint.
    toolbar->SetImages(images);
    Application->ProcessMessages();
    EXPECT_EQ(paints, 2) << "the same list given again";
    toolbar->SetImages(nullptr);
    Application->ProcessMessages();
    paints = 0;
    // After unlinking and flushing, a change to the list reaches the toolbar no more.
    images->Add(&glyph, nullptr);
    EXPECT_EQ(paints, 0) << "no longer linked";
}

// With the divider off the background starts at the client origin. The 7 x 5 red tile has one blue
// pixel at (6, 4).
TEST_F(ToolbarTest, BackgroundIsTiledOverTheClientArea) {
    AddToolbar(100, {});
    toolbar->SetShowDivider(false);
    TBitmap tile;
    tile.SetSize(7, 5);
    tile.Canvas()->Brush()->SetColor(clRed);
    tile.Canvas()->FillRect(TRect(0, 0, 7, 5));
    tile.Canvas()->Brush()->SetColor(clBlue);
    tile.Canvas()->FillRect(TRect(6, 4, 7, 5));
    toolbar->SetBackground(&tile);
    Snapshot shot(form);
    EXPECT_EQ(shot.At(0, 0), clRed);
    EXPECT_EQ(shot.At(6, 4), clBlue);
    // Tiles start at x = 0, 7, ..., 91, 98, so blue pixels sit at x = 6 + 7k, the last at 97, and
    // 98 begins a red tile. Rows of tiles start every 5 pixels, so y = 24 is a tile's bottom row.
    EXPECT_EQ(shot.At(97, 24), clBlue);
    EXPECT_EQ(shot.At(98, 24), clRed);
    // Fourteen blue columns (k = 0 to 13) times five tile rows within the toolbar's height give 70
    // blue pixels.
    EXPECT_EQ(shot.Count(TRect(0, 0, 100, toolbar->Height()), clBlue), 14 * 5);
}

TEST_F(ToolbarTest, ScalingScalesTheRowHeight) {
    AddToolbar(300, {60});
    // Scales by 3/2; the row height must follow.
    toolbar->ChangeScale(3, 2);
    EXPECT_EQ(toolbar->RowHeight(), 38);
}

// OnVisibleChanged comes once the window was shown or hidden: its handler finds the toolbar's
// window as its Visible says.
TEST_F(ToolbarTest, TheVisibilityEventFindsTheWindowShownOrHidden) {
    AddToolbar(300, {60});
    std::vector<std::pair<bool, bool>> seen;
    // Records Visible together with the window's real visibility. The pairs match only if the
    // event fires after the window was shown or hidden.
    toolbar->OnVisibleChanged = [&](TObject*) {
        seen.emplace_back(toolbar->Visible(), IsWindowVisible(toolbar->WindowHandle()) != FALSE);
    };
    toolbar->SetVisible(false);
    toolbar->SetVisible(true);
    const std::vector<std::pair<bool, bool>> expected = {{false, false}, {true, true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ToolbarTest, RemovingAListedControlClosesTheGap) {
    // Laid out at 4, 64 and 72.
    AddToolbar(300, {60, 8, 60});
    toolbar->PositionControls();
    // Freeing a listed control drops its entry and lays out again, so the last item moves from 72
    // to 64 without a PositionControls call.
    items[1]->Free();
    EXPECT_EQ(toolbar->ToolbarControls()->Count(), 2);
    EXPECT_EQ(items[2]->Left(), 64);
}

// Right to left the row runs from the right edge; a new reading order places the controls again.
TEST_F(ToolbarTest, AReadingOrderChangePlacesTheRowFromTheOtherEnd) {
    AddToolbar(200, {20, 30});
    toolbar->PositionControls();
    // Left to right the second item follows the first: 4 + 20 = 24.
    ASSERT_EQ(items[1]->Left(), 24);
    toolbar->SetBiDiMode(bdRightToLeft);
    // Right to left the first item ends 4 from the right edge at 196 (left 176), and the second
    // ends where the first begins (176 - 30 = 146).
    EXPECT_EQ(items[0]->Left(), 200 - 20 - 4);
    EXPECT_EQ(items[1]->Left(), 200 - 30 - 24);
    toolbar->SetBiDiMode(bdLeftToRight);
    EXPECT_EQ(items[0]->Left(), 4);
    EXPECT_EQ(items[1]->Left(), 24);

    // Also before the toolbar has a window to re-create.
    toolbar->SetParent(nullptr);
    ASSERT_FALSE(toolbar->HandleAllocated());
    toolbar->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(items[0]->Left(), 200 - 20 - 4);
    EXPECT_EQ(items[1]->Left(), 200 - 30 - 24);
}

TEST_F(ToolbarTest, AutoStyleTurnsTheDividerToTheAlignedSide) {
    AddToolbar(300, {});
    // Defaults: automatic style on, a grooved outer border and no inner one.
    EXPECT_TRUE(toolbar->AutoStyle());
    EXPECT_EQ(toolbar->BorderInner(), fsNone);
    EXPECT_EQ(toolbar->BorderOuter(), fsGroove);
    // With automatic style each alignment picks the side it faces: left, right or bottom for those
    // alignments, and the top for alClient and alTop.
    const std::pair<TAlign, TSides> cases[] = {
        {alLeft, SideBit(sdLeft)}, {alRight, SideBit(sdRight)}, {alBottom, SideBit(sdBottom)},
        {alClient, SideBit(sdTop)}, {alTop, SideBit(sdTop)}};
    for (const auto& c : cases) {
        toolbar->SetAlign(c.first);
        EXPECT_EQ(toolbar->BorderSides(), c.second) << c.first;
    }
    // With the divider off the outer border is gone, a later alignment does not bring it back, and
    // automatic style stays on.
    toolbar->SetShowDivider(false);
    EXPECT_EQ(toolbar->BorderOuter(), fsNone);
    toolbar->SetAlign(alBottom);
    EXPECT_EQ(toolbar->BorderOuter(), fsNone);
    EXPECT_TRUE(toolbar->AutoStyle());
    toolbar->SetShowDivider(true);

    toolbar->SetAlign(alTop);
    // Setting the sides by hand turns automatic style off, so the next alignment keeps top and
    // bottom.
    toolbar->SetBorderSides(SideBit(sdTop) | SideBit(sdBottom));
    EXPECT_FALSE(toolbar->AutoStyle());
    toolbar->SetAlign(alLeft);
    EXPECT_EQ(toolbar->BorderSides(), SideBit(sdTop) | SideBit(sdBottom));
    EXPECT_EQ(toolbar->Width(), 32);
}

TEST_F(ToolbarTest, DividerAndAutoStyleActWhenAskedAgain) {
    AddToolbar(300, {});
    // A raised outer border set by hand on top of the default divider.
    toolbar->SetBorderOuter(fsRaised);
    toolbar->SetBorderSides(SideBit(sdTop) | SideBit(sdBottom));
    // The divider is on already: asking for it gives the groove back.
    toolbar->SetShowDivider(true);
    EXPECT_EQ(toolbar->BorderOuter(), fsGroove);
    toolbar->SetShowDivider(false);
    EXPECT_EQ(toolbar->BorderOuter(), fsNone);
    // The automatic style waits for the next alignment.
    toolbar->SetAutoStyle(true);
    EXPECT_EQ(toolbar->BorderSides(), SideBit(sdTop) | SideBit(sdBottom));
    toolbar->SetAlign(alRight);
    EXPECT_EQ(toolbar->BorderSides(), SideBit(sdRight));
    EXPECT_EQ(toolbar->BorderOuter(), fsNone);
}

TEST_F(ToolbarTest, GroovedDividersAreDrawnOnTheirSidesUnderTheBackground) {
    AddToolbar(100, {});
    toolbar->SetVisualStyle(vsClassic);
    // AutoResize off lets the hand-set height of 44 stand; AutoStyle off keeps the top and bottom
    // sides.
    toolbar->SetAutoResize(false);
    toolbar->SetAutoStyle(false);
    toolbar->SetBorderSides(SideBit(sdTop) | SideBit(sdBottom));
    toolbar->SetHeight(44);
    TBitmap tile;
    tile.SetSize(4, 4);
    tile.Canvas()->Brush()->SetColor(clRed);
    tile.Canvas()->FillRect(TRect(0, 0, 4, 4));
    toolbar->SetBackground(&tile);
    Snapshot shot(form);
    // Each groove is two pixels thick, rows 0-1 and 42-43. It is shadow on top and highlight at
    // the bottom, and the red background fills only the rows between, from 2 to 41.
    for (int y : {0, 1, 42, 43}) EXPECT_NE(shot.At(50, y), clRed) << y;
    EXPECT_EQ(shot.At(50, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(shot.At(50, 43), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(shot.At(50, 2), clRed);
    EXPECT_EQ(shot.At(50, 41), clRed);
}

// "ToolbarControls" keeps the placing order in a form stream; the controls read back are
// placed in that order, not in their child order.
TEST_F(ToolbarTest, ControlOrderTravelsWithTheForm) {
    // Registering the classes lets CopyOfForm create them by class name when reading the stream
    // back.
    RegisterClasses({TUiToolbar::StaticClass(), TUiSpacer::StaticClass()});
    form->SetName("Host");
    AddToolbar(300, {60, 8, 30});
    // Moving Item0 to the end gives the order Item1, Item2, Item0. In the copy the child order
    // still starts with Item0, so the lefts 4, 4 + 8 = 12 and 12 + 30 = 42 can only come from the
    // streamed order.
    toolbar->ToolbarControls()->Move(0, 2);
    toolbar->PositionControls();
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    TUiToolbar* twin = BarOf(copy.get());
    ASSERT_NE(twin, nullptr);
    TUiToolbarControlList* list = twin->ToolbarControls();
    ASSERT_EQ(list->Count(), 3);
    const char* order[] = {"Item1", "Item2", "Item0"};
    const int lefts[] = {4, 12, 42};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(list->Get(i)->Control, nullptr) << i;
        EXPECT_EQ(list->Get(i)->Control->Name(), order[i]) << i;
        EXPECT_EQ(list->Get(i)->Control->Left(), lefts[i]) << i;
    }
}

// Stored names that match nothing, or a control placed elsewhere, are left out of the list.
TEST_F(ToolbarTest, LoadingSkipsStoredNamesOfNoControlOnTheToolbar) {
    RegisterClasses({TUiToolbar::StaticClass(), TUiSpacer::StaticClass()});
    form->SetName("Host");
    AddToolbar(300, {60, 8});
    auto* outside = new TUiSpacer(form);
    outside->SetName("Outside");
    outside->SetParent(form);
    // Item1 goes first, so the saved order differs from the child order.
    toolbar->ToolbarControls()->Move(1, 0);
    // These entries carry only a name: "Ghost" names no component, and "Outside" names a spacer on
    // the form, not on the toolbar.
    toolbar->ToolbarControls()->AddControlName("Ghost");
    toolbar->ToolbarControls()->AddControlName("Outside");
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    TUiToolbar* twin = BarOf(copy.get());
    ASSERT_NE(twin, nullptr);
    TUiToolbarControlList* list = twin->ToolbarControls();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Get(0)->Control, copy->FindComponent("Item1"));
    EXPECT_EQ(list->Get(1)->Control, copy->FindComponent("Item0"));
    EXPECT_EQ(list->IndexOfName("Ghost"), -1);
    EXPECT_EQ(list->IndexOfName("Outside"), -1);
}

// Collects the texts of one block of a module's string table.
BOOL CALLBACK CollectStringBlock(HMODULE module, LPCSTR, LPSTR name, LONG_PTR found) {
    // A string block holds 16 entries, each a length word followed by that many UTF-16 units.
    // Empty entries are skipped, and each unit is cut to a char, so only ASCII texts compare
    // exactly. found carries the vector passed in by StringTableTexts. If the resource cannot be
    // locked, block is null and the loop does nothing. Returning TRUE continues the enumeration.
    HRSRC info = FindResourceA(module, name, MAKEINTRESOURCEA(6));  // RT_STRING
    const auto* block = static_cast<const WCHAR*>(LockResource(LoadResource(module, info)));
    for (int i = 0; block && i < 16; ++i) {
        const int length = *block++;
        std::string text;
        for (int k = 0; k < length; ++k) text += static_cast<char>(block[k]);
        if (length) reinterpret_cast<std::vector<std::string>*>(found)->push_back(text);
        block += length;
    }
    return TRUE;
}

// Every text of the program's string table.
std::vector<std::string> StringTableTexts() {
    std::vector<std::string> texts;
    // Enumerates every string block of the running executable's module.
    EnumResourceNamesA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(6), CollectStringBlock,
                       reinterpret_cast<LONG_PTR>(&texts));
    return texts;
}

// The customisation texts start as their defaults, which are entries of the program's string
// table, and reach the form stream only once set.
TEST_F(ToolbarTest, CustomizeCaptionsAreStoredOnlyWhenChanged) {
    RegisterClasses({TUiToolbar::StaticClass()});
    form->SetName("Host");
    AddToolbar(300, {});
    TUiCustomizeCaptions* captions = toolbar->CustomizeCaptions();
    const char* defaults[] = {"Customize Toolbar", "Uncheck to hide control", "Close", "Move Up",
                              "Move Down", "Text Options", "No text labels", "Show text labels",
                              "Selective text on right"};
    const std::vector<std::string> table = StringTableTexts();
    // Captions are numbered 1 to 9; 10 raises EListError.
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(captions->GetCaption(i), defaults[i - 1]) << i;
        EXPECT_NE(std::find(table.begin(), table.end(), defaults[i - 1]), table.end())
            << defaults[i - 1] << " is no entry of the string table";
    }
    EXPECT_THROW(captions->GetCaption(10), EListError);
    auto written = [&] {
        TMemoryStream stream;
        WriteComponentToStream(&stream, form);
        return StreamText(stream);
    };
    // Pos returns 0 when the text is not found: defaults are not written to the stream.
    EXPECT_EQ(written().Pos("CustomizeCaptions"), 0);

    TUiCustomizeCaptions german;
    german.SetCaption(1, "Symbolleiste anpassen");
    // The toolbar's own captions object, fetched before, shows the new title, so the setter copies
    // the values into it rather than keeping a pointer to german.
    toolbar->SetCustomizeCaptions(&german);
    EXPECT_EQ(captions->Title(), "Symbolleiste anpassen");
    TOwnedPtr<TForm> copy(CopyOfForm(form));
    TUiToolbar* twin = BarOf(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->CustomizeCaptions()->Title(), "Symbolleiste anpassen");
    // The copy keeps the changed title, while caption 5 keeps its default.
    EXPECT_EQ(twin->CustomizeCaptions()->MoveDown(), "Move Down");
}

// A copy on the overflow toolbar takes the source button's settings; its click chooses the
// source and clicks the overflow toolbar (which closes the drop-down), not its own OnClick.
TEST_F(ToolbarTest, PopupCopyStandsInForItsSourceButton) {
    AddToolbar(300, {});
    auto* source = new TUiToolButton(form);
    source->SetParent(toolbar);
    source->SetCaption("Print");
    source->SetHint("Print the report");
    source->SetImageIndex(3);
    source->SetGroupIndex(2);
    source->SetDown(true);
    source->SetTag(17);
    source->SetWidth(70);
    source->SetEnabled(false);
    // The chevron is owned by the toolbar. The overflow toolbar has no parent; it only owns the
    // copy and counts its clicks.
    auto* chevron = new TUiToolbarPopupButton(toolbar);
    auto* overflow = new TUiToolbar(form);
    int sourceClicks = 0, overflowClicks = 0;
    source->OnClick = [&](TObject*) { ++sourceClicks; };
    overflow->OnClick = [&](TObject*) { ++overflowClicks; };

    auto* copy = new TUiPopupToolButton(overflow);
    copy->SetChevron(chevron);
    // Assign copies each setting checked below and records source as the copy's SourceButton.
    copy->Assign(source);
    copy->OnClick = source->OnClick;
    EXPECT_EQ(copy->SourceButton(), source);
    EXPECT_EQ(copy->Caption(), "Print");
    EXPECT_EQ(copy->Hint(), "Print the report");
    EXPECT_EQ(copy->ImageIndex(), 3);
    EXPECT_EQ(copy->GroupIndex(), 2);
    EXPECT_TRUE(copy->Down());
    EXPECT_EQ(copy->Tag(), 17);
    EXPECT_EQ(copy->Width(), 70);
    EXPECT_FALSE(copy->Enabled());

    // The click records the source as the chevron's chosen button and clicks the overflow toolbar.
    // The source's own handler, though also given to the copy, is not run.
    copy->Click();
    EXPECT_EQ(chevron->ChosenButton, source);
    EXPECT_EQ(overflowClicks, 1);
    EXPECT_EQ(sourceClicks, 0);

    auto* spacer = new TUiSpacer(form);
    // Only a tool button can be assigned, and a copy must be owned by a toolbar: with the form as
    // owner, construction raises EInvalidCast.
    EXPECT_ANY_THROW(copy->Assign(spacer));
    EXPECT_THROW(new TUiPopupToolButton(form), EInvalidCast);
}

// A non-wrapping toolbar with buttons past its right margin, and a press on its chevron that
// runs one step from inside the drop-down's loop.
class ChevronDropDownTest : public ToolbarTest {
protected:
    // Places: Open 4-64 and Save 64-124 fit within 150 - 4, the gap 124-134, then Print at 134
    // runs past the margin, Hidden is invisible, and Help follows.
    void SetUp() override {
        ToolbarTest::SetUp();
        AddToolbar(150, {});
        toolbar->SetWrapControls(false);
        open = AddButton("Open", 60);
        save = AddButton("Save", 60);
        auto* gap = new TUiSpacer(form);
        gap->SetBounds(0, 0, 10, 25);
        gap->SetParent(toolbar);
        print = AddButton("Print", 60);
        hidden = AddButton("Hidden", 60);
        hidden->SetVisible(false);
        help = AddButton("Help", 60);
        toolbar->PositionControls();
        toolbar->Realign();
        Application->ProcessMessages();
        // Keeps the drop-down's loop waking up, so a step that fails to end it cannot hang.
        timer = SetTimer(nullptr, 0, 100, nullptr);
    }
    // Clears OnIdle, whose handlers refer to this fixture's members, before the fixture goes away.
    void TearDown() override {
        KillTimer(nullptr, timer);
        Application->OnIdle = nullptr;
        ToolbarTest::TearDown();
    }
    // Each click handler records the caption and whether a drop-down still existed when the click
    // ran.
    TUiToolButton* AddButton(const char* caption, int width) {
        auto* button = new TUiToolButton(form);
        button->SetCaption(caption);
        button->SetWidth(width);
        button->SetParent(toolbar);
        button->OnClick = [this, caption](TObject*) {
            clicks.push_back(caption);
            droppedDownAtClick = DropDown() != nullptr;
        };
        return button;
    }
    // The drop-down is found as a popup panel among the chevron's owned components; nullptr when
    // there is no chevron or no panel.
    TUiPopupPanel* DropDown() const {
        TUiToolbarPopupButton* chevron = toolbar->Chevron();
        for (int i = 0; chevron && i < chevron->ComponentCount(); ++i)
            if (auto* panel = dynamic_cast<TUiPopupPanel*>(chevron->Components(i))) return panel;
        return nullptr;
    }
    // Collects the controls of each overflow toolbar on the panel. A control that is not a popup
    // copy comes out as nullptr, which callers assert against.
    std::vector<TUiPopupToolButton*> Copies() const {
        std::vector<TUiPopupToolButton*> copies;
        TUiPopupPanel* panel = DropDown();
        for (int i = 0; panel && i < panel->ComponentCount(); ++i) {
            auto* overflow = dynamic_cast<TUiToolbar*>(panel->Components(i));
            if (!overflow) continue;
            for (int k = 0; k < overflow->ToolbarControls()->Count(); ++k)
                copies.push_back(
                    dynamic_cast<TUiPopupToolButton*>(overflow->ToolbarControls()->Get(k)->Control));
        }
        return copies;
    }
    // Presses the chevron at (x, y) on it, releases it at (releaseX, y) and runs `step` once
    // while a drop-down is up; a drop-down still up after five seconds is closed.
    void PressChevron(int releaseX, std::function<void()> step) {
        const DWORD start = GetTickCount();
        bool done = false;
        // The first idle call with an active panel runs step exactly once. Later idle calls close
        // the panel after five seconds. The unsigned tick subtraction stays right across a counter
        // wrap.
        Application->OnIdle = [&](TObject*, bool&) {
            TUiPopupPanel* panel = DropDown();
            if (!panel || !panel->Active()) return;
            if (!done) {
                done = true;
                droppedDown = true;
                step();
            } else if (GetTickCount() - start > 5000) {
                ADD_FAILURE() << "the drop-down did not end";
                panel->Close(nullptr);
            }
        };
        HWND window = toolbar->Chevron()->WindowHandle();
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(releaseX, 5));
        // The drop-down's loop runs inside this call, since the idle handler that refers to this
        // function's locals must have run before it returns. Clearing OnIdle afterwards keeps it
        // from touching them later.
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(releaseX, 5));
        Application->OnIdle = nullptr;
        // Delivers what the drop-down left posted before the caller checks.
        Application->ProcessMessages();
    }

    TUiToolButton *open = nullptr, *save = nullptr, *print = nullptr, *hidden = nullptr,
                  *help = nullptr;
    std::vector<std::string> clicks;
    bool droppedDown = false;
    bool droppedDownAtClick = false;
    UINT_PTR timer = 0;
};

TEST_F(ChevronDropDownTest, CopiesTheVisibleButtonsPastTheMarginAndClicksTheChosenOneAfterClosing) {
    // Print at 134 runs past the margin, so the chevron shows.
    ASSERT_TRUE(toolbar->ShowToolbarPopupButton());
    std::vector<TUiToolButton*> sources;
    int overflowWidth = 0;
    PressChevron(5, [&] {
        for (TUiPopupToolButton* copy : Copies()) {
            ASSERT_NE(copy, nullptr);
            sources.push_back(copy->SourceButton());
            EXPECT_EQ(copy->Caption(), copy->SourceButton()->Caption());
            EXPECT_EQ(copy->Chevron(), toolbar->Chevron());
            overflowWidth = copy->Parent()->Width();
        }
        // Clicks the last copy, Help's, while the drop-down is still up.
        Copies().back()->Click();
    });
    EXPECT_TRUE(droppedDown);
    // Open and Save fit; the spacer is no tool button; Hidden is invisible.
    EXPECT_EQ(sources, (std::vector<TUiToolButton*>{print, help}));
    EXPECT_EQ(overflowWidth, 3 * toolbar->ButtonWidth() + 8);
    EXPECT_EQ(clicks, std::vector<std::string>{"Help"});
    // The source's click ran only after the drop-down was closed and freed.
    EXPECT_FALSE(droppedDownAtClick);
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_FALSE(toolbar->Chevron()->IsDown());
}

// The chosen button's click may free the toolbar, and the chevron it owns with it: the
// chevron's release stops where that click returns.
TEST_F(ChevronDropDownTest, AChoiceThatFreesTheToolbarLeavesTheChevronAlone) {
    // A second chevron owned by the toolbar is freed with it. As a guarded object, the guard
    // counts its freeing and any access to it afterwards.
    auto* chevron = new TGuarded<TUiToolbarPopupButton>(toolbar);
    chevron->SetParent(toolbar);
    chevron->SetBounds(toolbar->Width() - 14, 0, 14, toolbar->Height());
    // The handler goes with the button: it is done with itself before the toolbar goes.
    help->OnClick = [this](TObject*) {
        auto* test = this;
        test->clicks.push_back("Help");
        // std::exchange nulls the fixture's pointer first, so TearDown and later code never use
        // the freed toolbar.
        std::exchange(test->toolbar, nullptr)->Free();
    };
    Application->ProcessMessages();
    bool chosen = false;
    // Clicks the last copy, Help's, once the panel on this chevron is up; chosen stops any second
    // pass.
    Application->OnIdle = [&](TObject*, bool&) {
        for (int i = 0; !chosen && i < chevron->ComponentCount(); ++i) {
            auto* panel = dynamic_cast<TUiPopupPanel*>(chevron->Components(i));
            if (!panel || !panel->Active()) continue;
            chosen = true;
            for (int k = 0; k < panel->ComponentCount(); ++k)
                if (auto* overflow = dynamic_cast<TUiToolbar*>(panel->Components(k))) {
                    TUiToolbarControlList* copies = overflow->ToolbarControls();
                    static_cast<TUiPopupToolButton*>(copies->Get(copies->Count() - 1)->Control)
                        ->Click();
                }
        }
    };
    HWND window = chevron->WindowHandle();
    // Created before the press, so it sees the chevron freed along with the toolbar during the
    // release.
    TFreedObjectGuard guard;
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Application->OnIdle = nullptr;
    EXPECT_TRUE(chosen);
    EXPECT_EQ(clicks, std::vector<std::string>{"Help"});
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed chevron";
}

// A button freed while the drop-down is up (by a timer, say), before or after its copy was
// clicked, is not clicked through the copy that stood in for it.
TEST_F(ChevronDropDownTest, AChoiceOfAButtonFreedMeanwhileClicksNothing) {
    // Runs once with the button freed before its copy is clicked, and once with it freed after the
    // click but before the drop-down closes.
    for (bool freedFirst : {true, false}) {
        SCOPED_TRACE(freedFirst ? "freed before the copy's click" : "freed after the copy's click");
        TFreedObjectGuard guard;
        auto* extra = new TGuarded<TUiToolButton>(form);
        extra->SetCaption("Extra");
        extra->SetWidth(60);
        extra->SetParent(toolbar);
        extra->OnClick = [this](TObject*) { clicks.push_back("Extra"); };
        // Re-lays out the bar so that Extra, added last, sits past the margin and its copy is the
        // last one.
        toolbar->PositionControls();
        Application->ProcessMessages();
        clicks.clear();
        droppedDown = false;
        PressChevron(5, [&] {
            TUiPopupToolButton* copy = Copies().back();
            ASSERT_EQ(copy->SourceButton(), extra);
            if (!freedFirst) copy->Click();
            extra->Free();
            // Freeing the source clears the copy's link at once, and a choice made earlier is
            // dropped, so closing runs no click.
            EXPECT_EQ(copy->SourceButton(), nullptr);
            if (freedFirst) copy->Click();
        });
        EXPECT_TRUE(droppedDown);
        EXPECT_TRUE(clicks.empty());
        EXPECT_EQ(toolbar->Chevron()->ChosenButton, nullptr);
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed button";
    }
}

TEST_F(ChevronDropDownTest, ClosingWithoutAChoiceClicksNothing) {
    // Escape posted to the form closes the drop-down without a choice.
    PressChevron(5, [&] { PostMessageA(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); });
    EXPECT_TRUE(droppedDown);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(DropDown(), nullptr);
}

// A part of the drop-down that raises while it is freed.
class TRaisingWhenFreed : public TComponent {
public:
    using TComponent::TComponent;
    // The base runs first, then the raise, so the panel owning this component fails while it is
    // being freed.
    void BeforeDestruction() override {
        TComponent::BeforeDestruction();
        throw Exception("freeing failed");
    }
};

// The drop-down is freed explicitly, not by a destructor: an error raised while it is freed
// reaches the application's error handling instead of ending the program.
TEST_F(ChevronDropDownTest, AnErrorWhileTheDropDownIsFreedReachesTheApplication) {
    std::vector<std::string> errors;
    Application->OnException = [&](TObject*, Exception* e) { errors.push_back(e->Message().c_str()); };
    PressChevron(5, [&] {
        // The panel owns the raiser, so closing the panel with Escape frees it and raises "freeing
        // failed" once.
        new TRaisingWhenFreed(DropDown());
        PostMessageA(form->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Application->OnException = nullptr;
    EXPECT_TRUE(droppedDown);
    EXPECT_EQ(errors, std::vector<std::string>{"freeing failed"});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ChevronDropDownTest, ReleasingOutsideTheChevronOpensNothing) {
    // Released at x = 40, outside the 14-wide chevron: no drop-down opens and step never runs.
    PressChevron(40, [] {});
    EXPECT_FALSE(droppedDown);
    EXPECT_EQ(DropDown(), nullptr);
    EXPECT_FALSE(toolbar->Chevron()->IsDown());
}

class ToolbarLayoutTest : public ToolbarTest {
protected:
    // Each test gets a fresh ini file in the temporary directory; deleting it first removes
    // anything left by an earlier run.
    void SetUp() override {
        ToolbarTest::SetUp();
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path = AnsiString(dir) + "toolbar_layout_test.ini";
        DeleteFileA(path.c_str());
        store = new TUiRegIniFile(form);
        store->SetPathType(ptIniFile);
        store->SetPath(path);
    }
    void TearDown() override {
        // The file is deleted only after the fixture's own teardown.
        ToolbarTest::TearDown();
        DeleteFileA(path.c_str());
    }
    // A layout as the store keeps it: the text option, the count and each place's name (none
    // where nullptr).
    void StoreLayout(int textOptions, const std::vector<const char*>& names) {
        store->WriteInteger("Bar", "TextOptions", textOptions);
        store->WriteInteger("Bar", "Count", static_cast<int>(names.size()));
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            if (names[i]) store->WriteString("Bar", "Control" + IntToStr(i), names[i]);
    }
    // Names as the list entries hold them, in list order.
    std::vector<AnsiString> Order() {
        std::vector<AnsiString> names;
        for (int i = 0; i < toolbar->ToolbarControls()->Count(); ++i)
            names.push_back(toolbar->ToolbarControls()->Get(i)->Name);
        return names;
    }
    AnsiString path;
    TUiRegIniFile* store = nullptr;
};

TEST_F(ToolbarLayoutTest, SavesOrderVisibilityAndTextOptions) {
    AddToolbar(300, {60, 8, 60});
    items[1]->SetVisible(false);
    toolbar->SetTextOptions(ttoSelectiveTextOnRight);
    toolbar->SetRegIniFile(store);
    toolbar->SaveLayout();
    // ttoSelectiveTextOnRight is stored as 2, and the hidden Item1 is stored with a "##" prefix.
    EXPECT_EQ(store->ReadInteger("Bar", "TextOptions", -1), 2);
    EXPECT_EQ(store->ReadInteger("Bar", "Count", -1), 3);
    EXPECT_EQ(store->ReadString("Bar", "Control0", ""), "Item0");
    EXPECT_EQ(store->ReadString("Bar", "Control1", ""), "##Item1");
    EXPECT_EQ(store->ReadString("Bar", "Control2", ""), "Item2");
}

TEST_F(ToolbarLayoutTest, RestoresOrderVisibilityAndTheTextOption) {
    AddToolbar(300, {60, 8, 60});
    toolbar->SetRegIniFile(store);
    // "item2" in lower case still matches Item2. The missing Control1 leaves Item1 in second
    // place, and "##Item0" puts Item0 last and hides it.
    StoreLayout(1, {"item2", nullptr, "##Item0"});
    toolbar->RestoreLayout();
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Item2", "Item1", "Item0"}));
    EXPECT_FALSE(items[0]->Visible());
    EXPECT_TRUE(items[2]->Visible());
    // With Item0 hidden, Item2 is at 4 and Item1 at 4 + 60 = 64. A stored value of 1 means
    // ttoShowTextLabels.
    EXPECT_EQ(items[2]->Left(), 4);
    EXPECT_EQ(items[1]->Left(), 64);
    EXPECT_EQ(toolbar->TextOptions(), ttoShowTextLabels);
}

// A stored name that no listed control has fails the move: what was moved before stays moved.
TEST_F(ToolbarLayoutTest, ANameThatMatchesNothingRaisesTheListsIndexError) {
    AddToolbar(300, {60, 8, 60});
    toolbar->SetRegIniFile(store);
    // "Renamed" matches no entry, so the list is asked to move index -1.
    StoreLayout(1, {"item2", "Renamed", "##Item0"});
    try {
        toolbar->RestoreLayout();
        ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
    // Item2 was already moved to the front before the failure. The later steps are not run: Item0
    // stays visible and the text option is not applied.
    EXPECT_EQ(Order(), (std::vector<AnsiString>{"Item2", "Item0", "Item1"}));
    EXPECT_TRUE(items[0]->Visible());
    EXPECT_EQ(toolbar->TextOptions(), ttoNoTextLabels);
}

TEST_F(ToolbarLayoutTest, StaleCountRestoresOnlyTheTextOption) {
    // Saved before the toolbar lost a control, and before it gained one.
    for (const int saved : {2, 4}) {
        SCOPED_TRACE(saved);
        AddToolbar(300, {60, 8, 60});
        toolbar->SetRegIniFile(store);
        std::vector<const char*> names(saved, "##Item0");
        names[0] = "Item2";
        StoreLayout(0, names);
        toolbar->SetTextOptions(ttoShowTextLabels);
        toolbar->RestoreLayout();
        EXPECT_EQ(Order(), (std::vector<AnsiString>{"Item0", "Item1", "Item2"}));
        EXPECT_TRUE(items[0]->Visible());
        EXPECT_EQ(toolbar->TextOptions(), ttoNoTextLabels);
        toolbar->Free();
        items.clear();
    }
}

TEST_F(ToolbarLayoutTest, AControlNamedAfterJoiningIsSavedAndRestoredByItsName) {
    AddToolbar(300, {60, 8});
    auto* late = new TUiSpacer(form);
    late->SetParent(toolbar);
    // Named only after joining the toolbar, yet saved under its current name.
    late->SetName("Late");
    late->SetVisible(false);
    toolbar->SetRegIniFile(store);
    toolbar->SaveLayout();
    EXPECT_EQ(store->ReadString("Bar", "Control2", ""), "##Late");
    late->SetVisible(true);
    // Control1 still holds Item1 from the save. Restoring puts the hidden Late first, then Item1
    // (8 wide) at 4 and Item0 at 4 + 8 = 12.
    store->WriteString("Bar", "Control0", "##Late");
    store->WriteString("Bar", "Control2", "Item0");
    toolbar->RestoreLayout();
    EXPECT_EQ(toolbar->ToolbarControls()->Get(0)->Control, late);
    EXPECT_FALSE(late->Visible());
    EXPECT_EQ(items[0]->Left(), 4 + 8);
}

TEST_F(ToolbarLayoutTest, ATextOptionOutOfRangeChangesNothing) {
    AddToolbar(300, {60});
    toolbar->SetRegIniFile(store);
    toolbar->SetTextOptions(ttoSelectiveTextOnRight);
    // None of these stored values is taken, so the option set before survives.
    for (const int stored : {4, -2, 99}) {
        store->WriteInteger("Bar", "TextOptions", stored);
        toolbar->RestoreLayout();
        EXPECT_EQ(toolbar->TextOptions(), ttoSelectiveTextOnRight) << stored;
    }
}

TEST_F(ToolbarLayoutTest, WithoutAStoreNothingIsReadOrWritten) {
    AddToolbar(300, {60});
    // Both calls go through member pointers, so each must raise ENoRegIniFile with the same
    // message when no store is set.
    for (auto call : {&TUiToolbar::SaveLayout, &TUiToolbar::RestoreLayout}) {
        try {
            (toolbar->*call)();
            ADD_FAILURE() << "no exception";
        } catch (const ENoRegIniFile& e) {
            EXPECT_STREQ(e.what(), "No TUiRegIniFile component specified");
        }
    }
}

}  // namespace
