// The blinking-controls list: which controls hear each tick, the phase and its intervals, the
// list's life with its controls, and a control destroyed while its tick runs.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "UiCommon.h"
#include "cl_controls.h"
#include "cl_extctrls.h"
#include "cl_forms.h"
#include "ui_pump.h"

namespace {

// A control that registers itself like a label and logs the blink messages it gets.
class TBlinker : public TGraphicControl {
public:
    explicit TBlinker(TComponent* owner) : TGraphicControl(owner) { RegisterBlinkingControl(this); }
    void BeforeDestruction() override {
        UnregisterBlinkingControl(this);
        TGraphicControl::BeforeDestruction();
    }
    bool blinking = false;
    int asked = 0;
    std::vector<int> phases;
    std::function<void()> onBlink;

protected:
    void WndProc(TMessage& message) override {
        if (message.Msg == CM_GETBLINKING) {
            ++asked;
            message.Result = blinking ? 1 : 0;
        } else if (message.Msg == CM_BLINK) {
            phases.push_back(static_cast<int>(message.WParam));
            if (onBlink) onBlink();
        } else {
            TGraphicControl::WndProc(message);
        }
    }
};

// Hears when the components it watches go.
class TGoneWatcher : public TComponent {
public:
    TGoneWatcher() : TComponent(nullptr) {}
    ~TGoneWatcher() override = default;
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) gone.push_back(component);
    }
    std::vector<TComponent*> gone;
};

TEST(BlinkList, OnlyBlinkingControlsGetThePhase) {
    TBlinker* a = new TBlinker(nullptr);
    TBlinker* b = new TBlinker(nullptr);
    ASSERT_NE(BlinkingControls, nullptr);
    EXPECT_EQ(BlinkingControls->GetCount(), 2);
    EXPECT_EQ(BlinkingControls->State(), bsOff);
    EXPECT_EQ(BlinkingControls->Timer()->Interval(), 500u);
    a->blinking = true;
    BlinkingControls->BlinkIntervalOn = 300;
    BlinkingControls->BlinkIntervalOff = 700;
    BlinkingControls->TimerFired(nullptr);
    EXPECT_EQ(BlinkingControls->Timer()->Interval(), 700u);  // bsOn lasts the "off" interval
    BlinkingControls->TimerFired(nullptr);
    EXPECT_EQ(BlinkingControls->Timer()->Interval(), 300u);
    EXPECT_EQ(a->asked, 2);
    EXPECT_EQ(b->asked, 2);
    EXPECT_EQ(a->phases, (std::vector<int>{bsOn, bsOff}));
    EXPECT_TRUE(b->phases.empty());
    a->Free();
    b->Free();
    EXPECT_EQ(BlinkingControls, nullptr);

    TBlinker* c = new TBlinker(nullptr);
    EXPECT_EQ(BlinkingControls->BlinkIntervalOn, 500);
    EXPECT_EQ(BlinkingControls->BlinkIntervalOff, 500);
    c->Free();
}

TEST(BlinkList, TheTimerTicksWhileAControlExists) {
    TBlinker* a = new TBlinker(nullptr);
    a->blinking = true;
    EXPECT_TRUE(PumpUntil([&] { return a->phases.size() >= 2; }, 30000));
    EXPECT_EQ(a->phases[0], bsOn);
    EXPECT_EQ(a->phases[1], bsOff);
    a->Free();
}

TEST(BlinkList, AControlDestroyedDuringItsTickIsSkipped) {
    TBlinker* a = new TBlinker(nullptr);
    TBlinker* b = new TBlinker(nullptr);
    a->blinking = b->blinking = true;
    a->onBlink = [&] {
        b->Free();
        b = nullptr;
    };
    BlinkingControls->TimerFired(nullptr);
    EXPECT_EQ(BlinkingControls->GetCount(), 1);
    // The last control goes during the tick: the list survives the tick and goes when it ends,
    // its timer with it, without waiting for another control.
    TGoneWatcher watcher;
    TUiBlinkingControlsList* list = BlinkingControls;
    list->Timer()->FreeNotification(&watcher);
    bool timerAtEnd = false;
    // The handler goes with the control: what it uses after freeing it is on the stack.
    a->onBlink = [&] {
        TBlinker* doomed = std::exchange(a, nullptr);
        const TGoneWatcher& heard = watcher;
        bool& atEnd = timerAtEnd;
        doomed->Free();
        atEnd = heard.gone.empty();
    };
    list->TimerFired(nullptr);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(BlinkingControls, nullptr);
    EXPECT_TRUE(timerAtEnd) << "the list lived until the tick ended";
    EXPECT_EQ(watcher.gone.size(), 1u) << "the list and its timer are gone";
}

// The same from the list's own timer: the tick frees the timer that runs it.
TEST(BlinkList, AListGivenUpDuringItsTimersTickGoesWhenTheTickEnds) {
    TGoneWatcher watcher;
    TBlinker* a = new TBlinker(nullptr);
    a->blinking = true;
    BlinkingControls->Timer()->FreeNotification(&watcher);
    a->onBlink = [&a] { std::exchange(a, nullptr)->Free(); };
    EXPECT_TRUE(PumpUntil([&] { return !watcher.gone.empty(); }, 30000));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(BlinkingControls, nullptr);
}

}  // namespace

namespace {

// The shared numbers that form resources, stores and other units rely on.
TEST(CommonDefinitions, MessagesTablesAndOrdinalsHoldTheirValues) {
    EXPECT_EQ(CM_GETBLINKING, 46056u);
    EXPECT_EQ(CM_BLINK, 46057u);
    EXPECT_EQ(CM_TOOLBARSHOWCAPTIONCHANGED, 46058u);
    EXPECT_EQ(CM_TOOLBARBUTTONLAYOUTCHANGED, 46059u);
    EXPECT_EQ(CM_TOOLBARBUTTONSIZECHANGED, 46060u);
    EXPECT_EQ(CM_TOOLBARVISUALSTYLECHANGED, 46061u);

    const UINT drawText[] = {0, 2, 1}, setText[] = {0, 2, 6};
    for (const TAlignment a : {taLeftJustify, taRightJustify, taCenter}) {
        EXPECT_EQ(DrawTextAlignments[a], drawText[a]) << a;
        EXPECT_EQ(SetTextAlignments[a], setText[a]) << a;
    }
    EXPECT_EQ(DrawTextWordWrap[false], 0u);
    EXPECT_EQ(DrawTextWordWrap[true], 0x10u);
    EXPECT_EQ(IncrementalSearchResetDelay, 1500);

    const IID expected = {0x64B1C9EA, 0xC954, 0x428A, {0x95, 0xC4, 0x4E, 0xA2, 0xEB, 0x0F, 0x1E,
                                                       0x16}};
    EXPECT_TRUE(IsEqualIID(IID_IUiCustomFramingNotification, expected));

    EXPECT_EQ(AllSides, 15);
    EXPECT_EQ(SideBit(sdBottom), 8);
    EXPECT_EQ(AllFrameControllerNotifications, 65535);
    EXPECT_EQ(DefaultRegAccess, 512);

    // The last ordinal of each list fixes the count and order the stores keep.
    EXPECT_EQ(fsFlatRounded, 11);
    EXPECT_EQ(FrameStyleCount, 11);
    EXPECT_EQ(gdBigSquareBox, 9);
    EXPECT_EQ(gdHorizontalBox, 4);
    EXPECT_EQ(gdVerticalEnd, 5);
    EXPECT_EQ(fcpFramingPreference, 15);
    EXPECT_EQ(fcpAll, 16);
    EXPECT_EQ(keyAllAccess, 9);
    EXPECT_EQ(hkeyDynData, 6);
    EXPECT_EQ(WinServer2003, 6);
    EXPECT_EQ(xptcGroupBoxFont, 6);
    EXPECT_EQ(scsDown, 4);
    EXPECT_EQ(int(TUiScrollType::stLeftToRight), 2);
    EXPECT_EQ(bdsDisabled, 3);
    EXPECT_EQ(tsShadow, 3);
}

}  // namespace
