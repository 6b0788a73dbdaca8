// Docking: controls docked on panel sites laid out by the dock tree with their grabbers, a
// dock manager of a site's own, dock placement, the site events and vetoes, undocking to
// another site or to a floating window, the close box and the notifications of a docked
// control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cl_docking.h"
#include "cl_extctrls.h"
#include "raising_on_remove.h"
#include "test_controls.h"

namespace {

// Same guarded initialization as the other test files, so the shared Application is set up once
// whichever environment runs first.
class DockingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!Application->Handle()) Application->Initialize();
    }
};
const auto* dockingEnvironment = ::testing::AddGlobalTestEnvironment(new DockingEnvironment);

// A dock manager with wider grabbers that records the frames it paints.
class TWideGrabberTree : public TDockTree {
public:
    // A grabber of 14 instead of the 12 the default manager gives on top, so the offsets of docked
    // controls tell the two managers apart.
    explicit TWideGrabberTree(TWinControl* site) : TDockTree(site) { grabberSize_ = 14; }
    // Rectangle passed to each PaintDockFrame call, in paint order; the base still paints every
    // frame.
    std::vector<TRect> Frames;
    void PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& rect) override {
        Frames.push_back(rect);
        TDockTree::PaintDockFrame(canvas, control, rect);
    }
};

// A panel site with that manager, recording what reaches it.
class TSitePanel : public TPanel {
public:
    using TPanel::TPanel;
    // Read by CreateDockManager; MakeSite sets it before SetDockSite.
    bool OwnManager = false;
    // One entry per CM_DOCKNOTIFICATION: "text <new text>" for a docked control's WM_SETTEXT,
    // otherwise "visible <WParam>".
    std::vector<std::string> Notices;
    // New site named in each CM_UNDOCKCLIENT, in arrival order.
    std::vector<TWinControl*> UndockTargets;
    // Null when this site's manager is not a TWideGrabberTree, as on top, which keeps the default
    // one.
    TWideGrabberTree* Tree() const { return dynamic_cast<TWideGrabberTree*>(DockManager()); }

    void Dispatch(TMessage& message) override {
        if (message.Msg == CM_DOCKNOTIFICATION) {
            // The notification's LParam holds the address of the message the docked control
            // received; for WM_SETTEXT that message's own LParam is the new text, and any other
            // change is logged as a visibility change.
            const auto* change = reinterpret_cast<const TMessage*>(message.LParam);
            Notices.push_back(change->Msg == WM_SETTEXT
                                  ? "text " + std::string(reinterpret_cast<const char*>(change->LParam))
                                  : "visible " + std::to_string(change->WParam));
        }
        if (message.Msg == CM_UNDOCKCLIENT)
            UndockTargets.push_back(reinterpret_cast<TWinControl*>(message.WParam));
        // Both messages still reach the panel after they are logged.
        TPanel::Dispatch(message);
    }

protected:
    IDockManager* CreateDockManager() override {
        // Builds its own tree only when OwnManager is set and no manager exists yet; otherwise the
        // panel's default manager is made.
        if (OwnManager && !DockManager()) return new TWideGrabberTree(this);
        return TPanel::CreateDockManager();
    }
};

class DockingTest : public ::testing::Test {
protected:
    // top is a 100-high strip at alTop with the default manager, side a 150-wide column at alLeft
    // with its own tree; both edits start undocked on the form, which is shown and pumped so every
    // window exists before a test runs.
    void SetUp() override {
        owner = new TComponent(nullptr);
        form = new TForm(owner);
        form->SetBounds(80, 80, 420, 320);
        top = MakeSite(alTop, 100, false);
        side = MakeSite(alLeft, 150, true);
        first = PlaceControl<TTestEdit>(owner, form, "First", 200, 200, 60, 21);
        second = PlaceControl<TTestEdit>(owner, form, "Second", 200, 240, 60, 21);
        form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override {
        TObject::Free(owner);
        Application->ProcessMessages();
    }
    // Given the size both ways; the alignment then stretches one dimension. The bevel is removed
    // so the client area is the full panel, which the expected rectangles assume.
    TSitePanel* MakeSite(TAlign align, int size, bool ownManager) {
        auto* site = PlaceControl<TSitePanel>(owner, form, "", 0, 0, size, size);
        site->SetBevelOuter(bvNone);
        site->OwnManager = ownManager;
        site->SetAlign(align);
        site->SetDockSite(true);
        return site;
    }

    TComponent* owner = nullptr;
    TForm* form = nullptr;
    TSitePanel* top = nullptr;
    TSitePanel* side = nullptr;
    TTestEdit* first = nullptr;
    TTestEdit* second = nullptr;
};

// On top the default manager puts a 12-pixel grabber at the left of each zone. A single client
// fills the client area less the grabber; docking second alLeft of first splits the width at half,
// second taking 12..half and first half+12..ClientWidth. PositionDockRect answers in screen
// coordinates: for alRight of first it is the right half of first's zone, so with a client width
// of 400, half is 200 and x spans 300..400 past the origin.
TEST_F(DockingTest, DockedControlsShareTheSiteWithTheirGrabbers) {
    ASSERT_NE(top->DockManager(), nullptr);
    EXPECT_TRUE(top->DoubleBuffered());
    ASSERT_TRUE(first->ManualDock(top));
    EXPECT_EQ(first->HostDockSite(), top);
    EXPECT_EQ(first->Parent(), top);
    // The whole client area less the grabber on the left.
    EXPECT_EQ(first->BoundsRect(), Rect(12, 0, top->ClientWidth(), 100));
    ASSERT_TRUE(second->ManualDock(top, first, alLeft));
    const int half = top->ClientWidth() / 2;
    EXPECT_EQ(second->BoundsRect(), Rect(12, 0, half, 100));
    EXPECT_EQ(first->BoundsRect(), Rect(half + 12, 0, top->ClientWidth(), 100));
    EXPECT_EQ(top->DockClientCount(), 2);
    // Where a third control would go to the right of the first: that zone's right half.
    TRect dockRect;
    top->DockManager()->PositionDockRect(nullptr, first, alRight, dockRect);
    const TPoint origin = top->ClientToScreen({0, 0});
    EXPECT_EQ(dockRect, Rect(origin.X + (half + top->ClientWidth()) / 2, origin.Y,
                             origin.X + top->ClientWidth(), origin.Y + 100));
}

// On side, zones stack top to bottom with a 14-pixel grabber across each zone's top: first gets
// 14..height/2 and second height/2+14..height, while each painted frame covers its whole zone,
// grabber included.
TEST_F(DockingTest, ASiteOfItsOwnStacksWithItsGrabberSizeAndPaintsTheFrames) {
    ASSERT_NE(side->Tree(), nullptr);
    ASSERT_TRUE(first->ManualDock(side));
    ASSERT_TRUE(second->ManualDock(side));
    const int height = side->ClientHeight();
    EXPECT_EQ(first->BoundsRect(), Rect(0, 14, 150, height / 2));
    EXPECT_EQ(second->BoundsRect(), Rect(0, height / 2 + 14, 150, height));
    // Cleared first so only frames from the repaint below count; PumpUntil lets WM_PAINT run it.
    side->Tree()->Frames.clear();
    side->Invalidate();
    ASSERT_TRUE(PumpUntil([&] { return side->Tree()->Frames.size() >= 2; }));
    EXPECT_EQ(side->Tree()->Frames[0], Rect(0, 0, 150, height / 2));
    EXPECT_EQ(side->Tree()->Frames[1], Rect(0, height / 2, 150, height));
}

// Docking first on top raises no side events. Moving it to side while top's OnUnDock vetoes still
// asks side (site info, over), but the dock fails and first stays on top. On the second try side
// is asked again and the drop fires; top loses its client and gets one CM_UNDOCKCLIENT naming
// side. A caption of "refused" makes OnGetSiteInfo say no, so second stays undocked.
TEST_F(DockingTest, SiteEventsDecideAndTheOldSiteLetsGo) {
    std::vector<std::string> events;
    side->OnGetSiteInfo = [&](TObject*, TControl* client, TRect&, TPoint, bool& canDock) {
        events.push_back("site info");
        canDock = client->Caption() != "refused";
    };
    side->OnDockOver = [&](TObject*, TDragDockObject*, int, int, TDragState, bool&) {
        events.push_back("over");
    };
    side->OnDockDrop = [&](TObject*, TDragDockObject* source, int, int) {
        events.push_back("drop " + source->Control->Name().str());
    };
    ASSERT_TRUE(first->ManualDock(top));
    top->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; };
    EXPECT_FALSE(first->ManualDock(side));
    EXPECT_EQ(first->HostDockSite(), top);
    top->OnUnDock = nullptr;
    ASSERT_TRUE(first->ManualDock(side));
    EXPECT_EQ(first->Parent(), side);
    EXPECT_EQ(top->DockClientCount(), 0);
    EXPECT_EQ(top->UndockTargets, (std::vector<TWinControl*>{side}));
    EXPECT_EQ(events, (std::vector<std::string>{"site info", "over", "site info", "over",
                                                "drop First"}));
    second->SetCaption("refused");
    EXPECT_FALSE(second->ManualDock(side));
    EXPECT_EQ(second->HostDockSite(), nullptr);
}

// ManualFloat puts the control in a TFloatingDockForm whose client area is the given 120x60
// rectangle; the control fills it at alClient and top loses it. Docking back frees that window,
// possibly only through later messages, hence PumpUntil.
TEST_F(DockingTest, AControlFloatsInAWindowOfItsOwnAndComesBack) {
    ASSERT_TRUE(first->ManualDock(top));
    ASSERT_TRUE(first->ManualFloat(Rect(500, 300, 620, 360)));
    EXPECT_TRUE(first->Floating());
    TWinControl* host = first->HostDockSite();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->InheritsFrom(TFloatingDockForm::StaticClass()));
    EXPECT_EQ(first->Parent(), host);
    EXPECT_EQ(first->Align(), alClient);
    EXPECT_EQ(host->ClientWidth(), 120);
    EXPECT_EQ(top->DockClientCount(), 0);
    // Docking it back releases the floating window.
    bool freed = false;
    auto* watcher = new TComponent(owner);
    // Sets the flag when told that any TFloatingDockForm is being removed, after letting the base
    // Notification run; FreeNotification on host makes it hear about that one.
    struct TWatch : TComponent {
        using TComponent::TComponent;
        bool* flag = nullptr;
        void Notification(TComponent* c, TOperation op) override {
            TComponent::Notification(c, op);
            if (op == opRemove && c->InheritsFrom(TFloatingDockForm::StaticClass())) *flag = true;
        }
    };
    // Owned by watcher, which owner owns, so TearDown frees both.
    auto* watch = new TWatch(watcher);
    watch->flag = &freed;
    host->FreeNotification(watch);
    ASSERT_TRUE(first->ManualDock(top));
    EXPECT_FALSE(first->Floating());
    ASSERT_TRUE(PumpUntil([&] { return freed; }));
}

// A floating window the control could not take goes at once; an error raised while it is
// freed reaches the caller.
TEST_F(DockingTest, AnErrorFreeingARefusedFloatingWindowReachesTheCaller) {
    // top vetoes the undock, so the new floating window cannot take the control; the raising
    // component, given the TFloatingDockForm class, is expected to make ManualFloat throw while
    // first stays docked on top.
    ASSERT_TRUE(first->ManualDock(top));
    top->OnUnDock = [&](TObject*, TControl*, TWinControl*, bool& allow) { allow = false; };
    new TRaisingOnRemove(owner, TFloatingDockForm::StaticClass());
    EXPECT_THROW(first->ManualFloat(Rect(500, 300, 620, 360)), Exception);
    EXPECT_EQ(first->HostDockSite(), top);
    top->OnUnDock = nullptr;
}

// Renaming a docked control notifies its site with the new text. CloseBox gives second's close-box
// rectangle, and a point inside it maps back to second through GrabberAt. Clicking its centre
// hides second, the site hears "visible 0", and first spreads across the whole width again.
TEST_F(DockingTest, TheCloseBoxHidesAndDockedControlsTellTheirSite) {
    ASSERT_TRUE(first->ManualDock(top));
    ASSERT_TRUE(second->ManualDock(top));
    first->SetCaption("Renamed");
    EXPECT_EQ(top->Notices, (std::vector<std::string>{"text Renamed"}));
    auto* tree = dynamic_cast<TDockTree*>(top->DockManager());
    ASSERT_NE(tree, nullptr);
    const TRect close = tree->CloseBox(second);
    EXPECT_EQ(tree->GrabberAt({close.Left + 2, close.Top + 2}), second);
    PostClick(top->Handle(), (close.Left + close.Right) / 2, (close.Top + close.Bottom) / 2);
    ASSERT_TRUE(PumpUntil([&] { return !second->Visible(); }));
    EXPECT_EQ(top->Notices.back(), "visible 0");
    EXPECT_EQ(first->BoundsRect(), Rect(12, 0, top->ClientWidth(), 100));
}

}  // namespace
