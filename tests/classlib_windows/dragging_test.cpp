// Mouse dragging driven by real mouse and key messages: the threshold, what the controls under
// the pointer are asked and told, drops, cancels, automatic drags of a list box, and docking
// drags onto a site or into a floating window.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cl_docking.h"
#include "cl_dragging.h"
#include "cl_extctrls.h"
#include "cl_stdctrls.h"
#include "test_controls.h"

namespace {

// Same guarded initialization as the other test files.
class DraggingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!Application->Handle()) Application->Initialize();
    }
};
const auto* draggingEnvironment = ::testing::AddGlobalTestEnvironment(new DraggingEnvironment);

// Sends a mouse message as the system would: to the window holding the capture, else to the
// window under the point, in that window's client coordinates.
void SendMouse(UINT msg, TPoint screen, WPARAM keys = MK_LBUTTON) {
    // While a drag runs the source holds the capture, so messages go to it as the system would
    // send them; with no capture the window under the point gets them.
    HWND window = GetCapture();
    if (!window) window = WindowFromPoint({screen.X, screen.Y});
    POINT local{screen.X, screen.Y};
    // Converts into the receiver's client coordinates, the frame the coordinates in the log are
    // checked against.
    ScreenToClient(window, &local);
    // Sent rather than posted, so each call's effects are complete when it returns and no pumping
    // is needed; keys defaults to the left button held, and tests pass 0 for releases and moves
    // without it.
    SendMessageA(window, msg, keys, MAKELPARAM(local.x, local.y));
}

// Maps a control's client point to the screen, for aiming SendMouse at that control.
TPoint At(TControl* control, int x, int y) { return control->ClientToScreen({x, y}); }

// "null" for a null pointer or a non-component, which is what the "end null" entries of a
// cancelled drag show.
std::string Name(TObject* object) {
    auto* component = dynamic_cast<TComponent*>(object);
    return component ? component->Name().str() : "null";
}

// Any state other than enter or leave is logged as move.
const char* StateName(TDragState state) {
    return state == dsDragEnter ? "enter" : state == dsDragLeave ? "leave" : "move";
}

class DraggingTest : public ::testing::Test {
protected:
    // Layout: source at 20,20, taker 180 to its right at 200,20, refuser 100 below taker at
    // 200,120, all 60x40; these offsets drive the coordinate conversions seen in the logs.
    void SetUp() override {
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(60, 60, 460, 320);
        source = PlaceControl<TPaintBox>(owner, form, "Source", 20, 20, 60, 40);
        taker = PlaceControl<TSwatch>(owner, form, "Taker", 200, 20, 60, 40);
        refuser = PlaceControl<TPaintBox>(owner, form, "Refuser", 200, 120, 60, 40);
        // BeginDrag(false) does not start at once: the drag waits for the pointer to pass the
        // threshold, as the click test shows.
        source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            source->BeginDrag(false);
        };
        source->OnClick = [this](TObject*) { log.push_back("click"); };
        source->OnStartDrag = [this](TObject*, TDragObject*&) { log.push_back("start"); };
        source->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            log.push_back("end " + Name(target) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
        // All three controls, source included, get the same handlers, so the log names each
        // control the pointer crosses; every drag in these tests comes from source.
        for (TControl* target : std::vector<TControl*>{source, taker, refuser}) {
            target->OnDragOver = [this, target](TObject*, TObject* from, int x, int y,
                                                TDragState state, bool& accept) {
                EXPECT_EQ(from, source);
                log.push_back(Name(target) + " " + StateName(state) + " " + std::to_string(x) +
                              "," + std::to_string(y));
                // Only taker accepts, which gives the drag cursor over it and the no-drop cursor
                // over the others.
                accept = target == taker;
            };
            target->OnDragDrop = [this, target](TObject*, TObject* from, int x, int y) {
                EXPECT_EQ(from, source);
                log.push_back(Name(target) + " drop " + std::to_string(x) + "," +
                              std::to_string(y));
            };
        }
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        TObject::Free(owner);
        Application->ProcessMessages();
    }
    // Presses on the source and moves on to the taker, the drag running.
    void DragOntoTaker() {
        SendMouse(WM_LBUTTONDOWN, At(source, 10, 10));
        SendMouse(WM_MOUSEMOVE, At(source, 20, 10));
        SendMouse(WM_MOUSEMOVE, At(taker, 5, 6));
        ASSERT_TRUE(source->Dragging());
        log.clear();
    }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TPaintBox* source = nullptr;
    TSwatch* taker = nullptr;
    TPaintBox* refuser = nullptr;
    std::vector<std::string> log;
};

// Trace: 15,5 is 5 and 5 from the press, inside the threshold, so source's OnMouseMove sees it.
// 16,10 is 6 away and starts the drag: OnStartDrag, then source entered at that point. A leave is
// reported at the new point in the left control's coordinates: taker 5,6 is source 185,6 because
// taker lies 180 to the right; refuser 7,8 is taker 7,108; taker 30,31 is refuser 30,-69. The
// release over taker gives move, leave, drop and end at 31,32.
TEST_F(DraggingTest, TheDragStartsPastTheThresholdAndVisitsTheControlsUnderThePointer) {
    SendMouse(WM_LBUTTONDOWN, At(source, 10, 10));
    EXPECT_TRUE(source->Dragging());
    EXPECT_EQ(GetCapture(), source->Handle());
    // Five pixels are within the default threshold: the source still sees its moves.
    int moves = 0;
    source->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    SendMouse(WM_MOUSEMOVE, At(source, 15, 5));
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(log.empty());
    SendMouse(WM_MOUSEMOVE, At(source, 16, 10));
    SendMouse(WM_MOUSEMOVE, At(source, 18, 11));
    SendMouse(WM_MOUSEMOVE, At(taker, 5, 6));
    EXPECT_EQ(GetCursor(), Screen->Cursors(crDrag));
    SendMouse(WM_MOUSEMOVE, At(refuser, 7, 8));
    EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
    SendMouse(WM_MOUSEMOVE, At(taker, 30, 31));
    SendMouse(WM_LBUTTONUP, At(taker, 31, 32), 0);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "start", "Source enter 16,10", "Source move 18,11", "Source leave 185,6",
                       "Taker enter 5,6", "Taker leave 7,108", "Refuser enter 7,8",
                       "Refuser leave 30,-69", "Taker enter 30,31", "Taker move 31,32",
                       "Taker leave 31,32", "Taker drop 31,32", "end Taker 31,32"}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
}

// 13,12 is 3 and 2 from the press, so the release is a click. With a threshold of 20, a move to
// 30,30 is 20 each way and starts nothing; 31,10 is 21 across and does, adding start and source's
// enter after the click.
TEST_F(DraggingTest, AReleaseWithinTheThresholdIsAClick) {
    SendMouse(WM_LBUTTONDOWN, At(source, 10, 10));
    SendMouse(WM_MOUSEMOVE, At(source, 13, 12));
    SendMouse(WM_LBUTTONUP, At(source, 13, 12), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"click"}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // A drag begun with a threshold of its own waits for it.
    source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        source->BeginDrag(false, 20);
    };
    SendMouse(WM_LBUTTONDOWN, At(source, 10, 10));
    SendMouse(WM_MOUSEMOVE, At(source, 30, 30));
    EXPECT_EQ(log.size(), 1u);
    SendMouse(WM_MOUSEMOVE, At(source, 31, 10));
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "start");
}

TEST_F(DraggingTest, ADragEndsByDropOrCancelAndAlwaysTellsTheSource) {
    // Each ending runs after DragOntoTaker and is checked against the entry of expected with the
    // same index.
    const std::vector<std::pair<std::string, std::function<void()>>> endings = {
        {"release", [&] { SendMouse(WM_LBUTTONUP, At(taker, 5, 6), 0); }},
        {"a move without the button (the release was lost)",
         [&] { SendMouse(WM_MOUSEMOVE, At(taker, 5, 6), 0); }},
        {"release over a refusing control",
         [&] { SendMouse(WM_LBUTTONUP, At(refuser, 1, 2), 0); }},
        {"escape",
         [&] {
             PostKey(form->Handle(), VK_ESCAPE);
             ASSERT_TRUE(PumpUntil([&] { return !source->Dragging(); }));
         }},
        {"lost capture", [&] { SetCapture(form->Handle()); }},
        {"EndDrag(true)", [&] { source->EndDrag(true); }},
        {"EndDrag(false)", [&] { source->EndDrag(false); }},
    };
    // Drops (a release, a move with no button, EndDrag(true)) drop on taker and end with taker and
    // the point; escape, lost capture and EndDrag(false) end with "end null 0,0" and no drop. The
    // release over refuser enters and leaves it without a drop; refuser 1,2 is taker 1,102.
    const std::vector<std::vector<std::string>> expected = {
        {"Taker move 5,6", "Taker leave 5,6", "Taker drop 5,6", "end Taker 5,6"},
        {"Taker move 5,6", "Taker leave 5,6", "Taker drop 5,6", "end Taker 5,6"},
        {"Taker leave 1,102", "Refuser enter 1,2", "Refuser leave 1,2", "end null 0,0"},
        {"Taker leave 5,6", "end null 0,0"},
        {"Taker leave 5,6", "end null 0,0"},
        {"Taker leave 5,6", "Taker drop 5,6", "end Taker 5,6"},
        {"Taker leave 5,6", "end null 0,0"},
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        SCOPED_TRACE(endings[i].first);
        DragOntoTaker();
        endings[i].second();
        EXPECT_EQ(log, expected[i]);
        EXPECT_FALSE(source->Dragging());
        // Releases any capture the ending left behind, such as the form's in the lost-capture
        // case, so the next SendMouse is routed by point.
        ReleaseCapture();
        // The key or release that ended the drag left no drag behind.
        SendMouse(WM_MOUSEMOVE, At(taker, 9, 9), 0);
        EXPECT_EQ(log, expected[i]);
    }
}

// taker is freed mid-drag, and the release over its old place logs nothing for it, only the
// source's end as a cancel. In the second drag source is freed while over refuser: refuser sees
// its leave, the capture is released, DragControl() is cleared, and no end entry follows.
TEST_F(DraggingTest, ControlsFreedDuringADragAreForgotten) {
    DragOntoTaker();
    taker->Free();
    SendMouse(WM_LBUTTONUP, At(form, 230, 40), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"end null 0,0"}));
    // The dragged control itself: the control under the pointer lets go, nothing is left
    // holding the mouse.
    refuser->OnDragOver = [this](TObject*, TObject*, int, int, TDragState state, bool& accept) {
        log.push_back(StateName(state));
        accept = false;
    };
    SendMouse(WM_LBUTTONDOWN, At(source, 10, 10));
    SendMouse(WM_MOUSEMOVE, At(refuser, 5, 5));
    source->Free();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(DragControl(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"end null 0,0", "start", "enter", "leave"}));
}

TEST_F(DraggingTest, AnAutomaticListDragLetsTheListSelectAndDropsOnALine) {
    auto* list = PlaceControl<TListBox>(owner, form, "List", 300, 20, 120, 200);
    for (const char* line : {"one", "two", "three", "four", "five", "six"})
        list->Items()->Add(line);
    list->SetDragMode(dmAutomatic);
    list->OnDragOver = [&](TObject*, TObject* from, int, int, TDragState, bool& accept) {
        accept = from == list;
    };
    int dropLine = -1;
    list->OnDragDrop = [&](TObject*, TObject*, int x, int y) {
        dropLine = list->ItemAtPos({x, y}, true);
    };
    const int lineHeight = list->ItemHeight();
    // Middle of row index, 10 pixels in, so each point falls well inside its line.
    auto line = [&](int index) { return At(list, 10, index * lineHeight + lineHeight / 2); };
    SendMouse(WM_LBUTTONDOWN, line(1));
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_TRUE(list->Dragging());
    SendMouse(WM_MOUSEMOVE, line(3));
    SendMouse(WM_MOUSEMOVE, line(4));
    SendMouse(WM_LBUTTONUP, line(4), 0);
    EXPECT_EQ(dropLine, 4);
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    // The list does not go on tracking the pointer as if its button were down.
    const int selected = list->ItemIndex();
    SendMouse(WM_MOUSEMOVE, line(5), 0);
    EXPECT_EQ(list->ItemIndex(), selected);
}

// A panel that docks by dragging onto a panel site, or floats.
class DockDraggingTest : public DraggingTest {
protected:
    // site, at 20,180 and 160x100, accepts docking as acceptDock says; Docker drags to dock
    // automatically, and both log each step of the dock drag.
    void SetUp() override {
        DraggingTest::SetUp();
        site = PlaceControl<TPanel>(owner, form, "Site", 20, 180, 160, 100);
        site->SetDockSite(true);
        site->OnDockOver = [this](TObject*, TDragDockObject*, int, int, TDragState state,
                                  bool& accept) {
            log.push_back(std::string("site ") + StateName(state));
            accept = acceptDock;
        };
        panel = PlaceControl<TPanel>(owner, form, "Docker", 300, 100, 80, 50);
        panel->SetDragKind(dkDock);
        panel->SetDragMode(dmAutomatic);
        panel->OnStartDock = [this](TObject*, TDragDockObject*&) { log.push_back("start dock"); };
        panel->OnEndDock = [this](TObject*, TObject* target, int, int) {
            log.push_back("end dock " + Name(target));
        };
        Application->ProcessMessages();
    }
    // Presses, moves 20 right to pass the threshold, then moves to the target; the release is
    // optional so a test can cancel mid-drag.
    void Drag(TPoint to, bool release = true) {
        SendMouse(WM_LBUTTONDOWN, At(panel, 10, 10));
        SendMouse(WM_MOUSEMOVE, At(panel, 30, 10));
        SendMouse(WM_MOUSEMOVE, to);
        if (release) SendMouse(WM_LBUTTONUP, to, 0);
    }

    TPanel* site = nullptr;
    TPanel* panel = nullptr;
    // Set by a test before dragging; true lets site accept the dock.
    bool acceptDock = true;
};

TEST_F(DockDraggingTest, DroppedOnASiteTheControlDocks) {
    Drag(At(site, 50, 50));
    EXPECT_EQ(panel->HostDockSite(), site);
    EXPECT_EQ(panel->Parent(), site);
    EXPECT_EQ(log, (std::vector<std::string>{"start dock", "site enter", "site move",
                                             "site leave", "end dock Site"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

// The floating host's top-left is the panel's top-left before the drag plus the pointer's travel
// from the press: pressed at panel 10,10 and released at panel 210,160 moves it 200,150. Over the
// refusing site the same rule holds with the site point. The panel keeps its height of 50 and the
// dock ends with no target both times.
TEST_F(DockDraggingTest, OutsideAnySiteOrOverARefusingOneTheControlFloatsWhereItWasDragged) {
    for (bool overSite : {false, true}) {
        SCOPED_TRACE(overSite ? "refusing site" : "no site");
        acceptDock = !overSite;
        const TPoint topLeft = At(panel, 0, 0), pressed = At(panel, 10, 10);
        const TPoint to = overSite ? At(site, 50, 50) : At(panel, 210, 160);
        Drag(to);
        ASSERT_TRUE(panel->Floating());
        TWinControl* host = panel->HostDockSite();
        EXPECT_EQ(host->BoundsRect().TopLeft(),
                  TPoint(topLeft.X + to.X - pressed.X, topLeft.Y + to.Y - pressed.Y));
        EXPECT_EQ(panel->Height(), 50);
        EXPECT_EQ(log.back(), "end dock null");
        log.clear();
    }
}

// Escape while over site: site enters and leaves with no move, the dock ends with no target, and
// the panel stays undocked on the form.
TEST_F(DockDraggingTest, EscapeLeavesTheControlWhereItWas) {
    Drag(At(site, 50, 50), false);
    PostKey(form->Handle(), VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return !panel->Dragging(); }));
    EXPECT_EQ(panel->HostDockSite(), nullptr);
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(log, (std::vector<std::string>{"start dock", "site enter", "site leave",
                                             "end dock null"}));
}

}  // namespace
