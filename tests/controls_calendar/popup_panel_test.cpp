// The popup panel: the ways a drop-down ends (choice, Escape, a click outside, deactivation, a
// second popup, the panel freed while it is up), where it opens next to its control, and what it
// gives back afterwards, and its look without visual styles.
#include "UiPopupPanel.h"
#include "UiThemeSrv.h"
#include "../controls_edits/edit_fixture.h"
#include "cl_extctrls.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"

#include <string>

namespace {

// Starts the application once for every test of the program.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class PopupPanelTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        anchor = Add<TButton>(20, 20, 80, 24);
        anchor->OnClick = [this](TObject*) { ++anchorClicks; };
        BuildPanel(form);
        // Keeps the popup's loop waking up, so a step that fails to end it cannot hang.
        timer = SetTimer(nullptr, 0, 100, nullptr);
    }
    // A panel of three children on `host`; its reads and writes once freed are counted.
    void BuildPanel(TForm* host) {
        panel = new TGuarded<TUiPopupPanel>(host);
        panel->SetParent(host);
        TRect inner(0, 0, panel->Width(), panel->Height());
        panel->AdjustClientRect(inner);
        // The popup takes the children from the last to the first: its key target is the
        // panel's last enabled, visible windowed child, the field (the spare is disabled).
        ok = new TButton(panel);
        ok->SetParent(panel);
        ok->SetBounds(inner.Left, inner.Top + 30, 75, 25);
        ok->OnClick = Bind(panel, &TUiPopupPanel::Close);
        field = new TEdit(panel);
        field->SetParent(panel);
        field->SetBounds(inner.Left, inner.Top, 120, 21);
        field->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
        spare = new TEdit(panel);
        spare->SetParent(panel);
        spare->SetBounds(inner.Left, inner.Top + 30, 50, 21);
        spare->SetEnabled(false);
        panel->OnPopup = [this](TObject*) { events += "popup "; };
        panel->OnClose = [this](TObject*) { events += "close "; };
    }
    void TearDown() override {
        KillTimer(nullptr, timer);
        Application->OnIdle = nullptr;
        EditFormTest::TearDown();
    }
    // Pops up and runs `step` once from inside the popup's loop; a popup still up after five
    // seconds is closed.
    bool PopupWith(std::function<void()> step, TControl* dropFrom = nullptr) {
        const DWORD start = GetTickCount();
        bool done = false;
        Application->OnIdle = [&](TObject*, bool&) {
            if (!panel || !panel->Active()) return;
            if (!done) {
                done = true;
                step();
            } else if (GetTickCount() - start > 30000) {
                ADD_FAILURE() << "the popup did not end";
                panel->Close(nullptr);
            }
        };
        const bool chosen = panel->Popup(dropFrom ? dropFrom : anchor);
        Application->OnIdle = nullptr;
        Pump();
        return chosen;
    }
    TWinControl* PopupWindow() const { return field->Parent(); }

    TButton* anchor = nullptr;
    TUiPopupPanel* panel = nullptr;
    TEdit* field = nullptr;
    TButton* ok = nullptr;
    TEdit* spare = nullptr;
    int anchorClicks = 0;
    std::vector<uint16_t> keys;
    std::string events;
    UINT_PTR timer = 0;
};

TEST_F(PopupPanelTest, AChoiceEndsItAfterOnCloseAndEverythingIsGivenBack) {
    Focus(anchor);
    const bool chosen = PopupWith([&] {
        EXPECT_TRUE(panel->GetActive());
        EXPECT_NE(PopupWindow(), panel);
        EXPECT_TRUE(IsWindowVisible(PopupWindow()->Handle()));
        EXPECT_FALSE(GetWindowLongA(PopupWindow()->Handle(), GWL_STYLE) & WS_CHILD);
        PostClick(ok->Handle());
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(events, "popup close ");
    EXPECT_FALSE(panel->GetActive());
    ASSERT_EQ(panel->ControlCount(), 3);
    EXPECT_EQ(panel->Controls(0), ok);
    EXPECT_EQ(panel->Controls(1), field);
    EXPECT_EQ(panel->Controls(2), spare);
    EXPECT_FALSE(panel->Visible());
    if (Application->Active()) {
        EXPECT_EQ(GetFocus(), anchor->Handle());
    }
}

TEST_F(PopupPanelTest, EscapeCancelsAndStillReachesTheKeyTarget) {
    const bool chosen = PopupWith([&] { PostKey(GetFocus(), VK_ESCAPE); });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(events, "popup close ");
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys[0], VK_ESCAPE);
}

TEST_F(PopupPanelTest, KeysGoToTheKeyTargetWithoutEndingIt) {
    const bool chosen = PopupWith([&] {
        PostKey(GetFocus(), VK_DOWN);
        PostClick(ok->Handle());
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(keys, std::vector<uint16_t>{VK_DOWN});
}

TEST_F(PopupPanelTest, AClickOutsideCancelsAndIsSwallowed) {
    const bool chosen = PopupWith([&] { PostClick(anchor->Handle()); });
    EXPECT_FALSE(chosen);
    Pump();
    EXPECT_EQ(anchorClicks, 0) << "the click that ended the popup reached the control";
}

TEST_F(PopupPanelTest, DeactivationCancels) {
    EXPECT_FALSE(PopupWith([&] { PostMessageA(form->Handle(), CM_DEACTIVATE, 0, 0); }));
}

TEST_F(PopupPanelTest, ASecondPopupWhileOneIsUpIsRefused) {
    bool nested = true;
    const bool chosen = PopupWith([&] {
        nested = panel->Popup(anchor);
        panel->Close(nullptr);
    });
    EXPECT_FALSE(nested);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(events, "popup close ");
    panel->Close(nullptr);  // nothing is up: nothing happens
}

// An error of OnPopup skips OnClose and reaches the caller; the panel is given back all the same.
TEST_F(PopupPanelTest, AnErrorOfOnPopupReachesTheCallerAfterTheCleanUp) {
    panel->OnPopup = [](TObject*) { throw Exception("popup"); };
    try {
        panel->Popup(anchor);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "popup");
    }
    EXPECT_EQ(events, "");
    EXPECT_FALSE(panel->Active());
    EXPECT_EQ(panel->ControlCount(), 3);
    panel->OnPopup = nullptr;
    EXPECT_TRUE(PopupWith([&] { PostClick(ok->Handle()); })) << "it pops up again";
}

// What runs while the drop-down is up (a timer, a child's click) may free the panel, or the form
// that holds it and the panel with it, and the drop-down window with the panel: the drop-down
// ends as cancelled at once, and neither its loop nor the panel's clean-up reads or writes what
// was freed.
TEST_F(PopupPanelTest, APanelFreedWhileItIsUpEndsItAsCancelled) {
    enum TFreeing { fPanelByTimer, fPanelByChildClick, fFormByTimer };
    const struct {
        const char* name;
        TFreeing freeing;
    } cases[] = {{"the panel, from a timer", fPanelByTimer},
                 {"the panel, by the child's click", fPanelByChildClick},
                 {"its form, from a timer", fFormByTimer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm* host = form;
        TButton* dropFrom = anchor;
        if (c.freeing == fFormByTimer) {
            // Its reads and writes once freed are counted too.
            host = new TGuarded<TForm>(nullptr);
            host->SetBounds(250, 30, 200, 150);
            host->Show();
            dropFrom = new TButton(host);
            dropFrom->SetParent(host);
        }
        BuildPanel(host);
        const HWND anchorWindow = anchor->Handle();
        // Bound to the child button too: it is done with the test before the panel goes.
        const auto freePanel = [this](TObject*) { std::exchange(panel, nullptr)->Free(); };
        auto* ticker = new TTimer(form);
        ticker->SetEnabled(false);
        ticker->SetInterval(10);
        ticker->SetOnTimer([&](TObject*) {
            ticker->SetEnabled(false);
            if (c.freeing == fFormByTimer) {
                panel = nullptr;
                host->Free();
            } else {
                freePanel(nullptr);
            }
            // Were the loop still running, this click outside would be its next message.
            PostClick(anchorWindow);
        });
        if (c.freeing == fPanelByChildClick) ok->OnClick = freePanel;
        bool chosen = true;
        TFreedObjectGuard guard;
        {
            TFreedMemoryWatch watch;
            chosen = PopupWith(
                [&] {
                    if (c.freeing == fPanelByChildClick)
                        PostClick(ok->Handle());
                    else
                        ticker->SetEnabled(true);
                },
                dropFrom);
            EXPECT_TRUE(watch.Untouched()) << "something wrote into freed memory";
        }
        ticker->Free();
        EXPECT_FALSE(chosen);
        EXPECT_EQ(panel, nullptr);
        EXPECT_EQ(guard.Freed(), c.freeing == fFormByTimer ? 2 : 1);
        EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed panel or form";
        EXPECT_EQ(events, "popup ") << "a freed panel fires nothing more";
        events.clear();
    }
}

// Sized to its children as it drops down, the panel runs OnResize, which may free it: it drops
// down no further, and nothing reads or writes it after.
TEST_F(PopupPanelTest, APanelFreedByTheResizeOfItsDropDownIsLeftAlone) {
    panel->SetBounds(panel->Left(), panel->Top(), 300, 200);
    ASSERT_EQ(panel->Width(), 300) << "the panel keeps a size other than its children's";
    bool freed = false;
    panel->OnResize = [&](TObject*) {
        freed = true;
        std::exchange(panel, nullptr)->Free();
    };
    bool chosen = true;
    TFreedObjectGuard guard;
    {
        TFreedMemoryWatch watch;
        chosen = panel->Popup(anchor);
        EXPECT_TRUE(watch.Untouched()) << "something wrote into freed memory";
    }
    Pump();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(guard.Freed(), 1);
    EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed panel";
    EXPECT_EQ(events, "popup ") << "a freed panel fires nothing more";
}

TEST_F(PopupPanelTest, OpensBelowTheControlOrAboveItAndStaysOnTheWorkArea) {
    RECT area;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const TRect work = ToTRect(area);
    const struct {
        const char* name;
        int formLeft, formTop;
        TAlignment alignment;
        bool above, clampedRight;
    } cases[] = {
        {"right-justified below", 100, 100, taRightJustify, false, false},
        {"near the bottom", 100, work.Bottom - 90, taLeftJustify, true, false},
        {"near the right edge", work.Right - 100, 100, taLeftJustify, false, true},
    };
    for (const auto& c : cases) {
        form->SetBounds(c.formLeft, c.formTop, 150, 80);
        panel->SetAlignment(c.alignment);
        Pump();
        RECT anchorRect, popupRect = {};
        GetWindowRect(anchor->Handle(), &anchorRect);
        PopupWith([&] {
            GetWindowRect(PopupWindow()->Handle(), &popupRect);
            panel->Close(nullptr);
        });
        EXPECT_EQ(popupRect.right - popupRect.left, panel->Width()) << c.name;
        if (c.above)
            EXPECT_EQ(popupRect.bottom, anchorRect.top) << c.name;
        else
            EXPECT_EQ(popupRect.top, anchorRect.bottom) << c.name;
        if (c.clampedRight)
            EXPECT_EQ(popupRect.right, work.Right) << c.name;
        else if (c.alignment == taRightJustify)
            EXPECT_EQ(popupRect.right, anchorRect.right) << c.name;
        else
            EXPECT_EQ(popupRect.left, anchorRect.left) << c.name;
    }
}

// Without visual styles the drop-down looks like the panel: the one-pixel popup frame, light at
// the top left and dark at the bottom right, around the panel's colour.
TEST_F(PopupPanelTest, TheDropDownIsPaintedAsThePanelWithoutVisualStyles) {
    if (ThemeServices()->GetThemesEnabled()) GTEST_SKIP() << "the themed look";
    TColor corner = clNone, farCorner = clNone, inside = clNone;
    PopupWith([&] {
        const WindowShot shot(PopupWindow());
        const int width = PopupWindow()->Width(), height = PopupWindow()->Height();
        corner = shot.At(0, 0);
        farCorner = shot.At(width - 1, height - 1);
        inside = shot.At(width - 4, height - 4);  // inside the frame, beside the children
        panel->Close(nullptr);
    });
    EXPECT_EQ(corner, ColorToRGB(clBtnHighlight));
    EXPECT_EQ(farCorner, ColorToRGB(clBtnShadow));
    EXPECT_EQ(inside, ColorToRGB(panel->Color()));
}

TEST_F(PopupPanelTest, SizesItselfToItsChildrenInsideItsFrame) {
    TRect inner(0, 0, panel->Width(), panel->Height());
    panel->AdjustClientRect(inner);
    EXPECT_EQ(inner.Left, 3) << "a two-pixel band inside a one-pixel popup frame";
    panel->AdjustSize();
    EXPECT_EQ(panel->Width(), inner.Left + 120 + 3);
    EXPECT_EQ(panel->Height(), inner.Top + 30 + 25 + 3);
}

}  // namespace
