// The containers leave themselves alone once a handler they run frees them: from a drag of a
// splitter's or a size panel's bar, a hot-spot click, a splitter's resize and position setters,
// a radio group's new selection, a tab control's press, key, mnemonic, close button, tab drop
// and selection repair, a page control's tab-less page, rebuild, page switch and moved sheets, a
// toolbar sizing itself (from a setter, an align pass, its stored layout or its customisation
// form) or shown and hidden, a size panel aligned, and status panes sizing themselves or asking
// for the time.
// Neither the control nor what it owned (its panes, item buttons and tab buttons) is touched
// after.
#include <memory>
#include <string>
#include <vector>

#include "UiCheckGroup.h"
#include "UiFrmCustomizeToolbar.h"
#include "UiPageControl.h"
#include "UiPollingStatus.h"
#include "UiRadioGroup.h"
#include "UiRegIniFile.h"
#include "UiSizePanel.h"
#include "UiSpacer.h"
#include "UiSplitter.h"
#include "UiStatusBar.h"
#include "UiStatusPane.h"
#include "UiTabButtons.h"
#include "UiTabControl.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "form_fixture.h"
#include "freeing_paths.h"

namespace {

// Integer division truncates toward zero, so a rect from Left 10 to Right 301 gives X 155. The
// result is used as a click point in the same coordinates as the rect.
TPoint Centre(const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// MAKELPARAM packs X into the low word and Y into the high word, as mouse messages expect.
// SendMessageA is synchronous, so the control's handlers, including any that free it, have run
// before this returns.
void Send(HWND window, UINT msg, WPARAM keys, TPoint p) {
    SendMessageA(window, msg, keys, MAKELPARAM(p.X, p.Y));
}

// A press at `from`, a move to `to` and, with `release`, a release there; the window is taken
// first, since the control may be gone after any of them.
void PressMove(TControl* control, TPoint from, TPoint to, bool release) {
    // The cast assumes every control given here is windowed. The handle is copied into a local so
    // the later sends never read the control itself.
    const HWND window = static_cast<TWinControl*>(control)->WindowHandle();
    // MK_LBUTTON marks the left button as held for the press and the move. The release passes 0
    // because no button is held after it.
    Send(window, WM_LBUTTONDOWN, MK_LBUTTON, from);
    Send(window, WM_MOUSEMOVE, MK_LBUTTON, to);
    // Without the release the drag is left pressed; the fixture's TearDown releases any mouse
    // capture that remains.
    if (release) Send(window, WM_LBUTTONUP, 0, to);
}

// A press and release at one point, with no move between them. The handle is read once, before
// either message, for the same reason as in PressMove.
void Click(TWinControl* control, TPoint p) {
    const HWND window = control->WindowHandle();
    Send(window, WM_LBUTTONDOWN, MK_LBUTTON, p);
    Send(window, WM_LBUTTONUP, 0, p);
}

// ---- splitter and size panel -----------------------------------------------------------

using SplitterArm = std::function<void(TUiSplitter*, const TNotifyEvent&)>;

// The OnChanging signature carries an int and an allow flag; both are ignored. The allow flag is
// left as the control passed it, so only the freeing is tested.
const SplitterArm OnSplitterChanging = [](TUiSplitter* s, const TNotifyEvent& free) {
    s->OnChanging = [free](TObject* sender, int, bool&) { free(sender); };
};
// OnChange is already a notify event, so the freeing handler is stored as it is.
const SplitterArm OnSplitterChange = [](TUiSplitter* s, const TNotifyEvent& free) {
    s->OnChange = free;
};

// live picks a real-time drag, collapsed closes the hot spot before the fire, hotSpot picks a
// click over a drag, and release only matters for a drag. The lambdas capture by value, so they
// keep their own copies of arm and the flags after this returns.
FreeingPath SplitterPath(const char* name, bool live, bool collapsed, const SplitterArm& arm,
                         bool hotSpot, bool release) {
    return {name,
            [=](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* s = new TGuarded<TUiSplitter>(form);
                s->SetParent(form);
                // 300 by 120 leaves room past Position() for the 10-pixel move the drag makes.
                s->SetBounds(10, 10, 300, 120);
                s->SetRealTimeDrag(live);
                s->SetHotSpotVisible(true);
                // Collapsing here makes the later hot-spot click a restore rather than a collapse.
                if (collapsed) s->CloseHotSpot();
                // The handler is armed last, so none of the setters above can fire the freeing
                // handler while the path is still being built.
                arm(s, free);
                return s;
            },
            [=](TControl* c) {
                auto* s = static_cast<TUiSplitter*>(c);
                // Returning a void call ends the fire after the click, so no drag follows it.
                if (hotSpot) return Click(s, Centre(s->HotSpotRect()));
                // The press lands one pixel past Position() at y 10; with Position() 150 it is
                // (151, 10), and the move goes to (161, 10).
                const TPoint from(s->Position() + 1, 10);
                PressMove(s, from, TPoint(from.X + 10, from.Y), release);
            }};
}

// OnResize is a notify event, so free is stored directly.
const SplitterArm OnSplitterResize = [](TUiSplitter* s, const TNotifyEvent& free) {
    s->OnResize = free;
};

// A splitter laid out (in percent with `percent`), and a call on it.
FreeingPath SplitterCallPath(const char* name, bool percent, const SplitterArm& arm,
                             const std::function<void(TUiSplitter*)>& call) {
    // The call runs only in the fire step, after the handler is armed, so the call alone is what
    // triggers the handler.
    return {name,
            [=](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* s = new TGuarded<TUiSplitter>(form);
                s->SetParent(form);
                s->SetBounds(10, 10, 300, 120);
                // The percent layout is set before arming, so setting it to 30 cannot free the
                // splitter during setup.
                if (percent) {
                    s->SetUsePercent(true);
                    s->SetPercent(30);
                }
                arm(s, free);
                return s;
            },
            [=](TControl* c) { call(static_cast<TUiSplitter*>(c)); }};
}

// The panel is aligned left with width 150, so its height follows the form. live picks a real-time
// drag, and hotSpot picks a click over a drag.
FreeingPath SizePanelPath(const char* name, bool live, bool hotSpot, bool release) {
    return {name,
            [=](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* p = new TGuarded<TUiSizePanel>(form);
                p->SetParent(form);
                p->SetAlign(alLeft);
                p->SetWidth(150);
                p->SetRealTimeDrag(live);
                p->SetHotSpotVisible(true);
                // OnResize is armed only after the align, width and drag setters, so none of them
                // frees the panel early.
                p->OnResize = free;
                return p;
            },
            [=](TControl* c) {
                auto* p = static_cast<TUiSizePanel*>(c);
                // The bar rect is read before the branch, but only the drag uses it.
                const TRect bar = p->GetSizeBarRect();
                if (hotSpot) return Click(p, Centre(p->HotSpotRect()));
                // The press is at the bar's horizontal centre, 5 pixels below its top, and the
                // move goes 10 pixels to the right.
                const TPoint from(Centre(bar).X, bar.Top + 5);
                PressMove(p, from, TPoint(from.X + 10, from.Y), release);
            }};
}

// ---- radio group ------------------------------------------------------------------------

// A radio or check group of three items on the form.
template <class Group> Group* MakeItemGroup(TForm* form) {
    // Both group kinds expose Items(), so one helper serves radio and check groups. The three
    // items have indexes 0 to 2, and the paths act on index 1.
    auto* g = new TGuarded<Group>(form);
    g->SetParent(form);
    g->SetBounds(10, 10, 300, 100);
    for (const char* item : {"One", "Two", "Three"}) g->Items()->Add(item);
    return g;
}

// changing arms OnChanging instead of OnClick. byClick clicks the second item's own button instead
// of calling SetItemIndex(1).
FreeingPath RadioGroupPath(const char* name, bool changing, bool byClick) {
    return {name,
            [=](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* g = MakeItemGroup<TUiRadioGroup>(form);
                // The allow flag is left untouched, so the change is not refused before the group
                // is freed.
                if (changing)
                    g->OnChanging = [free](TObject* sender, int, bool&) { free(sender); };
                else
                    g->OnClick = free;
                return g;
            },
            [=](TControl* c) {
                auto* g = static_cast<TUiRadioGroup*>(c);
                // (3, 3) is in the item button's own client coordinates, because Click sends to
                // that button's window.
                if (byClick) return Click(g->GetButtons(1), TPoint(3, 3));
                // No selection has been set in this path before this call, so it selects index 1.
                g->SetItemIndex(1);
            }};
}

// A refused change gives the focus back to the selected item, whose OnEnter frees the group.
FreeingPath RadioGroupRefocusPath() {
    return {"radio group, the selected item's OnEnter on a refused change",
            [](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* g = MakeItemGroup<TUiRadioGroup>(form);
                // The first item is selected before the refusing handler is armed, so this
                // selection goes through.
                g->SetItemIndex(0);
                // Every change is refused, so a click on the second item leaves the first
                // selected.
                g->OnChanging = [](TObject*, int, bool& allow) { allow = false; };
                // The handler captures the group rather than using its sender, because the sender
                // of OnEnter is the item button, not the group.
                g->GetButtons(0)->OnEnter = [free, g](TObject*) { free(g); };
                return g;
            },
            [](TControl* c) { Click(static_cast<TUiRadioGroup*>(c)->GetButtons(1), TPoint(3, 3)); }};
}

// name is passed on as the path's label. The make lambda needs nothing from the enclosing call.
FreeingPath CheckGroupPath(const char* name, bool byClick) {
    return {name,
            [](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* g = MakeItemGroup<TUiCheckGroup>(form);
                // The index and the new state are ignored; the handler frees whatever group sent
                // the event.
                g->OnChange = [free](TObject* sender, int, TCheckBoxState) { free(sender); };
                return g;
            },
            [=](TControl* c) {
                auto* g = static_cast<TUiCheckGroup*>(c);
                // The click goes to the second item's check box in that box's client coordinates;
                // otherwise the state is set through the group.
                if (byClick) return Click(g->GetChecks(1), TPoint(3, 3));
                g->SetItemState(1, cbChecked);
            }};
}

// Three states read from a form, applied by Loaded: the first one's OnChange frees the group.
FreeingPath CheckGroupLoadedPath() {
    return {"check group, OnChange on the states applied after loading",
            [](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* g = MakeItemGroup<TUiCheckGroup>(form);
                // The states are written to a memory stream and read back, so the group receives
                // CheckStates through the reader as it would from a stored form.
                TMemoryStream stream;
                {
                    // The inner scope ends the writer's life before the stream is rewound and
                    // read.
                    TWriter writer(&stream);
                    writer.WritePropName("CheckStates");
                    writer.WriteListBegin();
                    // One entry is written for each of the three items.
                    for (int state : {1, 1, 1}) writer.WriteInteger(state);
                    writer.WriteListEnd();
                }
                // Rewinding puts the reader at the property name the writer put first.
                stream.SetPosition(0);
                {
                    TReader reader(&stream);
                    // The reader is scoped the same way, so it is gone before the handler is
                    // armed.
                    reader.ReadProperty(g);
                }
                // The handler is armed after reading, so only the Loaded call in the fire step can
                // run it.
                g->OnChange = [free](TObject* sender, int, TCheckBoxState) { free(sender); };
                return g;
            },
            [](TControl* c) { static_cast<TUiCheckGroup*>(c)->Loaded(); }};
}

// ---- tab and page controls --------------------------------------------------------------

TUiCustomTabControl* MakeTabs(TForm* form, bool pages) {
    // The ampersands mark mnemonic letters O, T and H, so the third caption's H does not clash
    // with the second's T. The mnemonic event sends 'H'.
    const char* captions[] = {"&One", "&Two", "T&hree"};
    if (!pages) {
        auto* tabs = new TGuarded<TUiTabControl>(form);
        tabs->SetParent(form);
        tabs->SetBounds(10, 10, 400, 150);
        for (const char* caption : captions) tabs->Tabs()->Add()->SetCaption(caption);
        // The first tab is selected before any handler exists, so the press, arrow and mnemonic
        // events each change the selection.
        tabs->SetTabIndex(0);
        return tabs;
    }
    auto* control = new TGuarded<TUiPageControl>(form);
    control->SetParent(form);
    control->SetBounds(10, 10, 400, 150);
    for (const char* caption : captions) {
        // Each sheet is created with the form as its argument and is then attached to the page
        // control by SetPageControl.
        auto* sheet = new TUiTabSheet(form);
        sheet->SetCaption(caption);
        sheet->SetPageControl(control);
    }
    // The first sheet is made active before arming, matching the tab control's start.
    control->SetActivePageIndex(0);
    return control;
}

TPoint TabCentre(TUiCustomTabControl* tabs, int index) {
    // CheckCalcNeeded runs first, so the tab rects read below reflect the current captions and
    // bounds.
    tabs->CheckCalcNeeded();
    // The rect comes from the tab's data item and is used as a click point, so it is taken in the
    // control's client coordinates.
    return Centre(tabs->CalcMappedTabRect(index, tabs->GetTabDataList()->GetItem(index)));
}

using TabArm = std::function<void(TUiCustomTabControl*, const TNotifyEvent&)>;

// Each handler is crossed with each of TabEvents for both control kinds in Paths. The OnChanging
// adapter ignores the index and the allow flag.
const struct {
    const char* name;
    TabArm arm;
} TabHandlers[] = {
    {"OnChanging",
     [](TUiCustomTabControl* t, const TNotifyEvent& free) {
         t->OnChanging = [free](TObject* sender, int, bool&) { free(sender); };
     }},
    {"OnChange", [](TUiCustomTabControl* t, const TNotifyEvent& free) { t->OnChange = free; }},
    {"OnTabClick",
     [](TUiCustomTabControl* t, const TNotifyEvent& free) { t->OnTabClick = free; }},
};

// The press hits the second tab and the arrow moves right from the first. Perform delivers the
// message to the control directly, not through the message queue.
const struct {
    const char* name;
    std::function<void(TUiCustomTabControl*)> fire;
} TabEvents[] = {
    {"a press on a tab", [](TUiCustomTabControl* t) { Click(t, TabCentre(t, 1)); }},
    {"an arrow key", [](TUiCustomTabControl* t) { t->Perform(WM_KEYDOWN, VK_RIGHT, 1); }},
    {"a mnemonic", [](TUiCustomTabControl* t) { t->Perform(CM_DIALOGCHAR, 'H'); }},
};

// The name is a std::string because Paths builds it by concatenation. The lambdas copy pages, arm
// and fire.
FreeingPath TabPath(const std::string& name, bool pages, const TabArm& arm,
                    const std::function<void(TUiCustomTabControl*)>& fire) {
    return {name,
            [=](TForm* form, const TNotifyEvent& free) -> TControl* {
                TUiCustomTabControl* tabs = MakeTabs(form, pages);
                arm(tabs, free);
                return tabs;
            },
            [=](TControl* c) { fire(static_cast<TUiCustomTabControl*>(c)); }};
}

const TabArm OnTabOrderChange = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    // Tab dragging is switched on first. The adapter drops the two int arguments of
    // OnTabOrderChange.
    t->SetAllowTabDragging(true);
    t->OnTabOrderChange = [free](TObject* sender, int, int) { free(sender); };
};

void DropOnTheThirdTab(TUiCustomTabControl* t) {
    // DragDrop is called directly with the control as its own source at the third tab's centre, so
    // no mouse drag is needed.
    const TPoint p = TabCentre(t, 2);
    t->DragDrop(t, p.X, p.Y);
}

const TabArm OnClose = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    t->SetShowCloseButton(true);
    t->OnClose = [free](TObject* sender, bool& allow) {
        // allow is set first, so the close goes ahead before the control is freed.
        allow = true;
        free(sender);
    };
};

void PressTheCloseButton(TUiCustomTabControl* t) {
    // Click sends to the close button's own window, so its centre is given in the button's
    // coordinates: half its width and height.
    TUiTabCloseButton* button = t->CloseButton();
    Click(button, TPoint(button->Width() / 2, button->Height() / 2));
}

const TabArm OnChangeAfterClosing = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    t->SetShowCloseButton(true);
    // This handler only allows the close. The freeing is left to the OnChange that follows it.
    t->OnClose = [](TObject*, bool& allow) { allow = true; };
    t->OnChange = free;
};

const TabArm OnChangeFromTheMenu = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    // The menu button is shown before arming, so showing it cannot fire OnChange.
    t->SetShowMenuButton(true);
    t->OnChange = free;
};

void ChooseTheSecondTabFromTheMenu(TUiCustomTabControl* t) {
    TUiTabMenuButton* button = t->MenuButton();
    // BuildMenu fills the menu before it is read. Items(1) is the second entry, and its Click
    // stands in for a user's choice.
    button->BuildMenu();
    button->Menu()->Items()->Items(1)->Click();
}

// Three tabs or sheets laid out, the first active: hiding its tab repairs the selection at the
// next repaint.
const TabArm OnChangeLaidOut = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    // The layout is calculated before OnChange is armed, so the calculation itself cannot free the
    // control.
    t->CheckCalcNeeded();
    t->OnChange = free;
};

void HideTheActiveTabAndRepaint(TUiCustomTabControl* t) {
    // The handle is copied before the tab is hidden, because the repaint may free the control.
    const HWND window = t->WindowHandle();
    // The cast holds only because this path is built with pages false. Hiding item 0 removes the
    // active tab.
    static_cast<TUiTabControl*>(t)->Tabs()->GetItem(0)->SetVisible(false);
    // UpdateWindow sends any pending paint synchronously, so the repair runs before the fire step
    // returns.
    UpdateWindow(window);
}

const TabArm OnPageChangeWithATablessSheet = [](TUiCustomTabControl* t,
                                                const TNotifyEvent& free) {
    // The third sheet's tab is hidden before arming; the sheet itself stays in the control.
    static_cast<TUiPageControl*>(t)->Pages(2)->SetTabVisible(false);
    t->OnPageChange = free;
};

void ActivateTheTablessSheet(TUiCustomTabControl* t) {
    auto* pages = static_cast<TUiPageControl*>(t);
    // The active page is set to a sheet that has no visible tab.
    pages->SetActivePage(pages->Pages(2));
}

const TabArm OnChangeOnTheLastSheet = [](TUiCustomTabControl* t, const TNotifyEvent& free) {
    // The third sheet is made active before arming, so this switch cannot free the control.
    static_cast<TUiPageControl*>(t)->SetActivePageIndex(2);
    t->OnChange = free;
};

void HideTheFirstSheetsTab(TUiCustomTabControl* t) {
    // Hiding the first tab shifts the tab position of the active third sheet, which makes the
    // control rebuild.
    static_cast<TUiPageControl*>(t)->Pages(0)->SetTabVisible(false);
}

// ---- toolbar ----------------------------------------------------------------------------

// Three spacers too wide for one row: a taller row makes the toolbar size itself anew.
TControl* MakeWrappingToolbar(TForm* form, const TNotifyEvent& free) {
    // alNone keeps the given 150 by 32 bounds. The spacers need 3 × 60 = 180 pixels, more than
    // 150, while two of them fit in 120.
    auto* bar = new TGuarded<TUiToolbar>(form);
    bar->SetParent(form);
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, 150, 32);
    for (int i = 0; i < 3; ++i) {
        auto* spacer = new TUiSpacer(form);
        spacer->SetBounds(0, 0, 60, 25);
        spacer->SetParent(bar);
    }
    // OnResize is armed after the spacers are added, so the first layout cannot fire it. free may
    // be null, as in the SetVisible path.
    bar->OnResize = free;
    return bar;
}

FreeingPath ToolbarSizingItselfPath() {
    return {"toolbar, OnResize on sizing itself", MakeWrappingToolbar,
            [](TControl* c) { static_cast<TUiToolbar*>(c)->SetRowHeight(40); }};
}

// A wider second spacer takes a third row, placed by the align pass the toolbar held back.
FreeingPath ToolbarAlignPassPath() {
    return {"toolbar, OnResize on an align pass", MakeWrappingToolbar, [](TControl* c) {
                auto* bar = static_cast<TUiToolbar*>(c);
                // The align pass is held back while the width changes and runs in EnableAlign.
                // With 60, 100 and 60 no two neighbours fit in 150 (160 each), so each spacer
                // takes a row.
                bar->DisableAlign();
                bar->Controls(1)->SetWidth(100);
                bar->EnableAlign();
            }};
}

// The same toolbar with a stored layout that swaps its last two spacers (60 and 100 wide): the
// swap takes the toolbar from three rows to two.
TControl* MakeToolbarWithALayout(TForm* form, const TNotifyEvent& free) {
    auto* bar = new TGuarded<TUiToolbar>(form);
    // The names are needed because the stored layout refers to the toolbar's section and its
    // spacers by name.
    bar->SetName("Bar");
    bar->SetParent(form);
    bar->SetAlign(alNone);
    bar->SetBounds(0, 0, 150, 32);
    // In this order no two neighbours fit in 150, giving three rows. The stored order Item0,
    // Item2, Item1 puts 60 + 60 = 120 on the first row and 100 on the second.
    const int widths[] = {60, 100, 60};
    for (int i = 0; i < 3; ++i) {
        auto* spacer = new TUiSpacer(form);
        spacer->SetName("Item" + IntToStr(i));
        spacer->SetBounds(0, 0, widths[i], 25);
        spacer->SetParent(bar);
    }
    char dir[MAX_PATH];
    // GetTempPathA returns the temp directory with a trailing backslash, so the file name is
    // appended directly.
    GetTempPathA(MAX_PATH, dir);
    auto* store = new TUiRegIniFile(form);
    store->SetPathType(ptIniFile);
    store->SetPath(AnsiString(dir) + "freed_toolbar_layout.ini");
    // The Count, Control0 to Control2 and TextOptions entries go under the "Bar" section, matching
    // the toolbar's name.
    store->WriteInteger("Bar", "Count", 3);
    const char* const order[] = {"Item0", "Item2", "Item1"};
    for (int i = 0; i < 3; ++i) store->WriteString("Bar", "Control" + IntToStr(i), order[i]);
    store->WriteInteger("Bar", "TextOptions", ttoShowTextLabels);
    // The store is attached before arming. Only RestoreLayout in the fire step reads it.
    bar->SetRegIniFile(store);
    bar->OnResize = free;
    return bar;
}

// A wrapping toolbar and its customisation form, whose check box hides the first spacer: the
// toolbar then needs one row less.
FreeingPath CustomizeFormPath() {
    // The form made in the make step must reach the fire step, which gets only the toolbar. Both
    // lambdas hold the same heap cell through the shared pointer.
    auto custom = std::make_shared<TUiFrmCustomizeToolbar*>(nullptr);
    return {"customisation form, the toolbar's OnResize on a check box",
            [custom](TForm* form, const TNotifyEvent& free) {
                TControl* bar = MakeWrappingToolbar(form, free);
                *custom = new TUiFrmCustomizeToolbar(form);
                (*custom)->SetToolbar(static_cast<TUiToolbar*>(bar));
                (*custom)->UpdateControls(static_cast<TUiToolbar*>(bar)->CustomizeCaptions(), true);
                return bar;
            },
            [custom](TControl*) { (*custom)->LstControlsChange(nullptr, 0, cbUnchecked); }};
}

FreeingPath ToolbarCallPath(const char* name, const std::function<void(TUiToolbar*)>& call) {
    // Every toolbar call path starts from the three-spacer wrapping toolbar and only varies the
    // call.
    return {name, MakeWrappingToolbar,
            [call](TControl* c) { call(static_cast<TUiToolbar*>(c)); }};
}

// A page control whose handler (a sheet's, given the page control to free) is armed by `arm`.
using PageArm = std::function<void(TUiPageControl*, const TNotifyEvent& freeControl)>;

FreeingPath PagePath(const char* name, const PageArm& arm,
                     const std::function<void(TUiPageControl*)>& fire) {
    return {name,
            [arm](TForm* form, const TNotifyEvent& free) -> TControl* {
                // The cast holds because MakeTabs builds a page control when pages is true.
                auto* pages = static_cast<TUiPageControl*>(MakeTabs(form, true));
                // The wrapper ignores its sender and frees the page control, since a sheet's
                // handler would pass the sheet.
                arm(pages, [free, pages](TObject*) { free(pages); });
                return pages;
            },
            [fire](TControl* c) { fire(static_cast<TUiPageControl*>(c)); }};
}

void ShowTheSecondPage(TUiPageControl* pages) { pages->SetActivePage(pages->Pages(1)); }

// A pane on a status bar, auto-sized to its caption.
template <class Pane> Pane* MakePane(TForm* form) {
    // Only the pane is created as TGuarded; the bar is just its parent.
    auto* bar = new TUiStatusBar(form);
    bar->SetParent(form);
    auto* pane = new TGuarded<Pane>(form);
    pane->SetParent(bar);
    pane->SetAlign(alLeft);
    pane->SetCaption("A caption of some length");
    return pane;
}

FreeingPath PanePath(const char* name, bool autoSize,
                     const std::function<void(TUiStatusPane*)>& fire) {
    return {name,
            [autoSize](TForm* form, const TNotifyEvent& free) -> TControl* {
                auto* pane = MakePane<TUiStatusPane>(form);
                // autoSize is set before arming, so turning it on here cannot free the pane.
                pane->SetAutoSize(autoSize);
                pane->OnResize = free;
                return pane;
            },
            [fire](TControl* c) { fire(static_cast<TUiStatusPane*>(c)); }};
}

// Two version panes of one version record: the first one's new size frees the second.
FreeingPath VersionPanesPath() {
    // The version record made in the make step is shared with the fire step through this cell, as
    // in CustomizeFormPath.
    auto info = std::make_shared<TUiVersionInfo*>(nullptr);
    return {"version panes, one's OnResize on the record's new file",
            [info](TForm* form, const TNotifyEvent& free) -> TControl* {
                *info = new TUiVersionInfo(form);
                auto* bar = new TUiStatusBar(form);
                bar->SetParent(form);
                TUiVersionInfoStatus* panes[2];
                // The loop binds a reference to each array slot, so the new panes are stored in
                // the array.
                for (TUiVersionInfoStatus*& pane : panes) {
                    pane = new TGuarded<TUiVersionInfoStatus>(form);
                    pane->SetParent(bar);
                    pane->SetAlign(alLeft);
                    pane->SetAutoSize(true);
                    pane->SetField(vifFileDescription);
                    // Both panes read the file description field of the same record.
                    pane->SetVersionInfo(*info);
                }
                TUiVersionInfoStatus* second = panes[1];
                panes[0]->OnResize = [free, second](TObject*) { free(second); };
                // The second pane is what the check watches; the first pane's handler frees it.
                return second;
            },
            [info](TControl*) {
                char system[MAX_PATH];
                // kernel32.dll in the system directory carries a version resource, so the record
                // gains a file description that auto-sized panes must fit.
                GetSystemDirectoryA(system, MAX_PATH);
                (*info)->SetFilePath(AnsiString(system) + "\\kernel32.dll");
            }};
}

std::vector<FreeingPath> Paths() {
    std::vector<FreeingPath> paths = {
        SplitterPath("splitter, OnChanging on a live drag", true, false, OnSplitterChanging,
                     false, false),
        SplitterPath("splitter, OnChange on a live drag", true, false, OnSplitterChange, false,
                     false),
        SplitterPath("splitter, OnChange on the release", false, false, OnSplitterChange, false,
                     true),
        SplitterPath("splitter, OnChanging on a collapsing hot-spot click", false, false,
                     OnSplitterChanging, true, true),
        SplitterPath("splitter, OnChange on a collapsing hot-spot click", false, false,
                     OnSplitterChange, true, true),
        SplitterPath("splitter, OnChange on a restoring hot-spot click", false, true,
                     OnSplitterChange, true, true),
        SizePanelPath("size panel, OnResize on a live drag", true, false, false),
        SizePanelPath("size panel, OnResize on the release", false, false, true),
        SizePanelPath("size panel, OnResize on a hot-spot click", false, true, true),
        RadioGroupPath("radio group, OnChanging from SetItemIndex", true, false),
        RadioGroupPath("radio group, OnChanging on an item's click", true, true),
        RadioGroupPath("radio group, OnClick on an item's click", false, true),
        RadioGroupRefocusPath(),
        CheckGroupPath("check group, OnChange on SetItemState", false),
        CheckGroupPath("check group, OnChange on an item's click", true),
        CheckGroupLoadedPath(),
    };
    // Each control kind gets three handlers times three events plus one drop path: 20 paths across
    // both kinds.
    for (bool pages : {false, true}) {
        const std::string kind = pages ? "page control, " : "tab control, ";
        for (const auto& handler : TabHandlers)
            for (const auto& event : TabEvents)
                paths.push_back(TabPath(kind + handler.name + " on " + event.name, pages,
                                        handler.arm, event.fire));
        paths.push_back(TabPath(kind + "OnTabOrderChange on a tab's drop", pages,
                                OnTabOrderChange, DropOnTheThirdTab));
    }
    paths.push_back(TabPath("tab control, OnClose on the close button", false, OnClose,
                            PressTheCloseButton));
    paths.push_back(TabPath("tab control, OnChange on the close button", false,
                            OnChangeAfterClosing, PressTheCloseButton));
    paths.push_back(TabPath("tab control, OnChange on a tab chosen from the menu button", false,
                            OnChangeFromTheMenu, ChooseTheSecondTabFromTheMenu));
    // One lambda serves both resize paths, taking the splitter from 300 by 120 to 400 by 150.
    const auto resize = [](TUiSplitter* s) { s->SetBounds(10, 10, 400, 150); };
    paths.push_back(SplitterCallPath("splitter, OnResize on a resize", false, OnSplitterResize,
                                     resize));
    paths.push_back(SplitterCallPath("splitter, OnChange on a resize", false, OnSplitterChange,
                                     resize));
    paths.push_back(SplitterCallPath("splitter, OnChange on SetLockedPosition", false,
                                     OnSplitterChange,
                                     [](TUiSplitter* s) { s->SetLockedPosition(50); }));
    // percent is on, so the orientation change lays the splitter out again from its 30 percent.
    paths.push_back(SplitterCallPath("splitter, OnChange on SetOrientation (percent)", true,
                                     OnSplitterChange,
                                     [](TUiSplitter* s) { s->SetOrientation(orVertical); }));
    paths.push_back(TabPath("tab control, OnChange on the selection repair", false, OnChangeLaidOut,
                            HideTheActiveTabAndRepaint));
    paths.push_back(TabPath("page control, OnPageChange on SetActivePage of a tab-less sheet",
                            true, OnPageChangeWithATablessSheet, ActivateTheTablessSheet));
    paths.push_back(TabPath("page control, OnChange on the rebuild after a tab before the "
                            "active one is hidden",
                            true, OnChangeOnTheLastSheet, HideTheFirstSheetsTab));
    paths.push_back(ToolbarSizingItselfPath());
    paths.push_back(ToolbarAlignPassPath());
    paths.push_back(ToolbarCallPath("toolbar, OnResize on SetTextOptions", [](TUiToolbar* bar) {
        bar->SetTextOptions(ttoShowTextLabels);
    }));
    paths.push_back(ToolbarCallPath("toolbar, OnResize on SetAlign",
                                    [](TUiToolbar* bar) { bar->SetAlign(alTop); }));
    paths.push_back(ToolbarCallPath("toolbar, OnResize on SetOrientation",
                                    [](TUiToolbar* bar) { bar->SetOrientation(orVertical); }));
    paths.push_back({"toolbar, OnVisibleChanged on SetVisible",
                     [](TForm* form, const TNotifyEvent& free) {
                         // A null handler keeps OnResize inert, so only OnVisibleChanged frees the
                         // toolbar.
                         TControl* bar = MakeWrappingToolbar(form, nullptr);
                         static_cast<TUiToolbar*>(bar)->OnVisibleChanged = free;
                         return bar;
                     },
                     [](TControl* c) { c->SetVisible(false); }});
    paths.push_back({"toolbar, OnResize on RestoreLayout", MakeToolbarWithALayout,
                     [](TControl* c) { static_cast<TUiToolbar*>(c)->RestoreLayout(); }});
    paths.push_back(CustomizeFormPath());
    paths.push_back(PagePath(
        "page control, the new sheet's OnShow on SetActivePage",
        [](TUiPageControl* pages, const TNotifyEvent& free) { pages->Pages(1)->OnShow = free; },
        ShowTheSecondPage));
    paths.push_back(PagePath(
        "page control, the old sheet's OnHide on SetActivePage",
        [](TUiPageControl* pages, const TNotifyEvent& free) { pages->Pages(0)->OnHide = free; },
        ShowTheSecondPage));
    paths.push_back(PagePath(
        "page control, OnPageChange on moving its active sheet to another one",
        [](TUiPageControl* pages, const TNotifyEvent& free) { pages->OnPageChange = free; },
        [](TUiPageControl* pages) {
            // The second page control shares the first's owner and parent. Moving the active first
            // sheet to it takes that sheet out of the first control.
            auto* other = new TUiPageControl(pages->Owner());
            other->SetParent(pages->Parent());
            pages->Pages(0)->SetPageControl(other);
        }));
    paths.push_back(PagePath(
        "page control, OnChange on moving its active sheet's page index",
        [](TUiPageControl* pages, const TNotifyEvent& free) { pages->OnChange = free; },
        [](TUiPageControl* pages) { pages->Pages(0)->SetPageIndex(2); }));
    paths.push_back({"size panel, OnResize on SetAlign",
                     [](TForm* form, const TNotifyEvent& free) -> TControl* {
                         auto* p = new TGuarded<TUiSizePanel>(form);
                         p->SetParent(form);
                         // No align is set before the fire step, so SetAlign(alTop) changes the
                         // panel's bounds.
                         p->SetBounds(10, 10, 150, 100);
                         p->OnResize = free;
                         return p;
                     },
                     [](TControl* c) { static_cast<TUiSizePanel*>(c)->SetAlign(alTop); }});
    auto makeStatusBar = [](TForm* form, const TNotifyEvent& free) -> TControl* {
        auto* bar = new TGuarded<TUiStatusBar>(form);
        bar->SetParent(form);
        bar->SetAlign(alNone);
        bar->SetBounds(0, 100, 200, 40);
        // With auto-scaled panes, the 50-pixel pane in a 200-pixel bar is rescaled when the bar's
        // width changes. The bar itself, not the pane, is what gets freed.
        bar->SetAutoScalePanes(true);
        auto* pane = new TUiStatusPane(form);
        pane->SetParent(bar);
        pane->SetBounds(0, 0, 50, 20);
        bar->OnResize = free;
        return bar;
    };
    paths.push_back({"status bar, OnResize on AdjustStyle", makeStatusBar,
                     [](TControl* c) { static_cast<TUiStatusBar*>(c)->AdjustStyle(); }});
    paths.push_back({"status bar, OnResize on a width change rescaling its panes", makeStatusBar,
                     [](TControl* c) { c->SetWidth(300); }});
    paths.push_back(PanePath("status pane, OnResize on SetAutoSize", false,
                             [](TUiStatusPane* pane) { pane->SetAutoSize(true); }));
    paths.push_back(PanePath("status pane, OnResize on a font change", true,
                             [](TUiStatusPane* pane) { pane->Font()->SetSize(20); }));
    auto makeMarquee = [](TForm* form, const TNotifyEvent& free) -> TControl* {
        auto* marquee = MakePane<TUiMarqueeStatus>(form);
        // Scrolling is off and auto size is on before arming.
        marquee->SetScrolling(false);
        marquee->SetAutoSize(true);
        marquee->OnResize = free;
        return marquee;
    };
    paths.push_back({"marquee pane, OnResize on SetBounds", makeMarquee,
                     [](TControl* c) { c->SetWidth(c->Width() + 30); }});
    paths.push_back({"marquee pane, OnResize on a caption change", makeMarquee,
                     [](TControl* c) { c->SetCaption("A longer marquee text"); }});
    paths.push_back({"glyph pane, OnResize on a new glyph",
                     [](TForm* form, const TNotifyEvent& free) -> TControl* {
                         auto* pane = MakePane<TUiGlyphStatus>(form);
                         pane->SetAutoSize(true);
                         pane->OnResize = free;
                         return pane;
                     },
                     [](TControl* c) {
                         // The bitmap lives on the fire lambda's stack and is passed to SetGlyph
                         // by pointer. Its 32 by 16 size differs from the pane's size before the
                         // call.
                         TBitmap strip;
                         strip.SetSize(32, 16);
                         static_cast<TUiGlyphStatus*>(c)->SetGlyph(&strip);
                     }});
    paths.push_back({"clock pane, OnGetDateTime on SetFormat",
                     [](TForm* form, const TNotifyEvent& free) -> TControl* {
                         auto* clock = MakePane<TUiClockStatus>(form);
                         // The date-time argument is ignored; the handler only frees the clock.
                         clock->OnGetDateTime = [free](TObject* sender, TDateTime&) {
                             free(sender);
                         };
                         return clock;
                     },
                     [](TControl* c) { static_cast<TUiClockStatus*>(c)->SetFormat("hh:nn"); }});
    paths.push_back(VersionPanesPath());
    return paths;
}

class FreedContainerTest : public FormTest {
protected:
    // Drag paths without a release leave a press in progress, so any mouse capture is released
    // before the form is torn down.
    void TearDown() override {
        ReleaseCapture();
        FormTest::TearDown();
    }
};

TEST_F(FreedContainerTest, AContainerFreedByAHandlerItRunsIsLeftAlone) {
    // Every path from Paths is run against the fixture's form by ExpectFreedControlsLeftAlone.
    ExpectFreedControlsLeftAlone(form, Paths());
}

}  // namespace
