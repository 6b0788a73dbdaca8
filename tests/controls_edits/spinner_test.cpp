// The spinner: steps by keys, wheel and buttons within its range, the vetoing event, the step on
// release by the button under the mouse, auto-repeat, its drawn box; and the
// rapid-fire button's repeat and arrow glyphs.
#include <functional>
#include <string>
#include <vector>

#include "UiColors.h"
#include "UiFrameController.h"
#include "UiRapidFireButton.h"
#include "UiSpinner.h"
#include "edit_fixture.h"

namespace {

class SpinnerTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        spinner = Add<TUiSpinner>(20, 20, 100, 24);
        spinner->SetThemeAware(false);
        spinner->OnChange = [this](TObject*) { ++changes; };
        spinner->OnIncrement = [this](TObject*, int amount) { steps.push_back(amount); };
        spinner->OnDecrement = [this](TObject*, int amount) { steps.push_back(-amount); };
        Focus(spinner);
    }
    void Press(int x) { PostMessageA(spinner->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10)); }
    void Release(int x) {
        PostMessageA(spinner->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
        Pump();
    }
    void PointAt(int x) {
        const TPoint p = spinner->ClientToScreen({x, 10});
        SetCursorPos(p.X, p.Y);
    }
    void ExpectTheHoldEnded();
    static constexpr int Minus = 5, Plus = 95, Middle = 50;
    TUiSpinner* spinner = nullptr;
    int changes = 0;
    std::vector<int> steps;
};

TEST_F(SpinnerTest, KeysStepWithinTheRange) {
    const struct {
        UINT key;
        int value;
    } cases[] = {{VK_UP, 1},    {VK_RIGHT, 2}, {VK_PRIOR, 12}, {VK_LEFT, 11}, {VK_NEXT, 1},
                 {VK_DOWN, 0},  {VK_DOWN, 0},  {VK_ADD, 1},    {VK_SUBTRACT, 0}};
    for (const auto& c : cases) {
        Key(spinner, c.key);
        EXPECT_EQ(spinner->Value(), c.value) << c.key;
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 10, -1, -10, -1, 1, -1}));
    spinner->SetValue(100);
    changes = 0;
    steps.clear();
    Key(spinner, VK_UP);
    EXPECT_EQ(spinner->Value(), 100);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(steps.empty());
}

// A step past the largest or smallest integer stops at the bound instead of going round.
TEST_F(SpinnerTest, StepsPastTheIntegerRangeStopAtTheBound) {
    spinner->SetMax(MaxInt);
    spinner->SetValue(MaxInt - 47);
    Key(spinner, VK_PRIOR);
    Key(spinner, VK_PRIOR);
    EXPECT_EQ(spinner->Value(), MaxInt - 27);
    spinner->SetPageSize(MaxInt);
    Key(spinner, VK_PRIOR);
    EXPECT_EQ(spinner->Value(), MaxInt);
    EXPECT_EQ(steps, (std::vector<int>{10, 10, MaxInt}));
    spinner->SetMin(-MaxInt - 1);
    spinner->SetValue(-MaxInt + 5);
    steps.clear();
    Key(spinner, VK_NEXT);
    EXPECT_EQ(spinner->Value(), -MaxInt - 1);
    spinner->SetMax(spinner->Min());  // no range: the integer's own bounds hold
    spinner->SetValue(MaxInt - 1);
    spinner->SetPageSize(10);
    Key(spinner, VK_PRIOR);
    EXPECT_EQ(spinner->Value(), MaxInt);
    EXPECT_EQ(steps, (std::vector<int>{-MaxInt, 10}));
}

TEST_F(SpinnerTest, RangeRules) {
    spinner->SetMin(0);
    spinner->SetMax(0);
    spinner->SetValue(-7);
    EXPECT_EQ(spinner->Value(), -7) << "equal bounds without CheckRange";
    spinner->SetCheckRange(true);
    EXPECT_EQ(spinner->Value(), 0);
    spinner->SetMin(20);
    EXPECT_EQ(spinner->Max(), 20);
    EXPECT_EQ(spinner->Value(), 20);
}

TEST_F(SpinnerTest, ChangingHandlerCanVetoAStep) {
    spinner->OnChanging = [](TObject*, int newValue, bool& allow) { allow = newValue != 2; };
    Key(spinner, VK_UP);
    Key(spinner, VK_UP);
    EXPECT_EQ(spinner->Value(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(steps, (std::vector<int>{1}));
}

TEST_F(SpinnerTest, WheelStepsByIncrementOrPageWithCtrl) {
    SendMessageA(spinner->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_EQ(spinner->Value(), 1);
    SetModifiers(false, true);
    SendMessageA(spinner->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
    SetModifiers(false, false);
    EXPECT_EQ(spinner->Value(), 11);
    SendMessageA(spinner->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(spinner->Value(), 10);
}

// In turn from 0: a release steps by the button it is over, whatever was pressed; a release
// over the value adds no step.
TEST_F(SpinnerTest, AReleaseStepsByTheButtonUnderIt) {
    const struct {
        int pressAt, releaseAt, value;
    } cases[] = {{Plus, Plus, 1},     {Plus, Minus, 0},  {Minus, Minus, 0},
                 {Plus, Middle, 0},   {Middle, Plus, 1}, {Minus, Plus, 2}};
    for (const auto& c : cases) {
        PointAt(c.releaseAt);
        Press(c.pressAt);
        Release(c.releaseAt);
        EXPECT_EQ(spinner->Value(), c.value) << c.pressAt << " " << c.releaseAt;
    }
}

TEST_F(SpinnerTest, HoldingRepeatsFollowingTheButtonUnderTheCursor) {
    spinner->SetValue(50);
    PointAt(Plus);
    Press(Plus);
    EXPECT_TRUE(PumpUntil([&] { return spinner->Value() >= 53; }, 30000));
    PointAt(Minus);
    const int top = spinner->Value();
    EXPECT_TRUE(PumpUntil([&] { return spinner->Value() < top - 1; }, 30000));
    PointAt(Middle);
    Release(Middle);
    const int released = spinner->Value();
    Sleep(250);
    Pump();
    EXPECT_EQ(spinner->Value(), released) << "the repeat stops on release";
}

// The hold of the plus button has ended: with the pointer resting over it no step comes, and the
// button is drawn up (normal or hot, not the pressed face).
void SpinnerTest::ExpectTheHoldEnded() {
    const int value = spinner->Value();
    PumpUntil([] { return false; }, 600);
    EXPECT_EQ(spinner->Value(), value) << "no repeat";
    const TColor pressed = DarkerColor(clYellow, 20);
    EXPECT_NE(WindowShot(spinner).At(86, 4), ColorToRGB(pressed)) << "the button drawn up";
}

// A hold whose release will not reach the spinner ends where the spinner loses the mouse.
TEST_F(SpinnerTest, AHoldEndsWhenTheSpinnerLosesTheMouse) {
    const struct {
        const char* what;
        std::function<void(TUiSpinner*)> lose;
    } cases[] = {
        {"another window takes the capture",
         [](TUiSpinner* spinner) { SetCapture(spinner->Parent()->Handle()); }},
        {"the system's cancel mode",
         [](TUiSpinner* spinner) { SendMessageA(spinner->Handle(), WM_CANCELMODE, 0, 0); }},
        {"another control takes the mouse",
         [](TUiSpinner* spinner) {
             spinner->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(spinner->Parent()));
         }},
        {"a modal box opens", [](TUiSpinner*) { OpenAModalBox(); }},
        {"a repeated step's OnChange opens a modal box",
         [](TUiSpinner* spinner) {
             bool opened = false;
             spinner->OnChange = [&](TObject*) {
                 if (!opened) OpenAModalBox();
                 opened = true;
             };
             EXPECT_TRUE(PumpUntil([&] { return opened; }, 30000));
             spinner->OnChange = nullptr;
         }},
    };
    spinner->SetButtonColor(clYellow);
    PointAt(Plus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Press(Plus);
        Pump();
        ASSERT_EQ(GetCapture(), spinner->Handle());
        c.lose(spinner);
        Pump();
        ExpectTheHoldEnded();
        ReleaseCapture();
        Pump();
    }
}

// The release ends the hold on every path: a handler of the release that raises hands its error
// to the application, and the button no longer repeats.
TEST_F(SpinnerTest, AReleaseWhoseHandlerRaisesStillEndsTheHold) {
    const auto raise = [] { throw Exception("refused"); };
    const struct {
        const char* what;
        std::function<void()> arm, disarm;
    } cases[] = {
        {"OnChange of the release's step",
         [&] { spinner->OnChange = [&](TObject*) { raise(); }; },
         [&] { spinner->OnChange = nullptr; }},
        {"OnMouseUp",
         [&] {
             spinner->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { raise(); };
         },
         [&] { spinner->OnMouseUp = nullptr; }},
    };
    spinner->SetButtonColor(clYellow);
    PointAt(Plus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> reported;
        Application->OnException = [&](TObject*, Exception* e) {
            reported.push_back(e->Message().c_str());
        };
        Press(Plus);
        Pump();
        c.arm();
        Release(Plus);
        c.disarm();
        Application->OnException = nullptr;
        EXPECT_EQ(reported, std::vector<std::string>{"refused"});
        ExpectTheHoldEnded();
    }
}

// A press whose OnMouseDown takes the mouse away (a modal box, a capture of its own) starts no
// hold: its release never reaches the spinner.
TEST_F(SpinnerTest, APressWhoseHandlerTakesTheMouseStartsNoHold) {
    const struct {
        const char* what;
        std::function<void()> handler;
    } cases[] = {
        {"a modal box", [] { OpenAModalBox(); }},
        {"a capture of its own", [this] { SetCapture(spinner->Parent()->Handle()); }},
    };
    spinner->SetButtonColor(clYellow);
    PointAt(Plus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        spinner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { c.handler(); };
        Press(Plus);
        Pump();
        spinner->OnMouseDown = nullptr;
        ReleaseCapture();
        Pump();
        ExpectTheHoldEnded();
    }
}

// Leaving the spinner over a button and coming back onto it shows that button hot again.
TEST_F(SpinnerTest, ComingBackOntoAButtonShowsItHot) {
    spinner->SetButtonColor(clTeal);
    const TColor hot = LighterColor(clTeal, 10);
    PointAt(Plus);
    spinner->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(PixelAsShown(spinner, 86, 4), ColorToRGB(hot));
    spinner->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(PixelAsShown(spinner, 86, 4), ColorToRGB(clTeal)) << "left";
    spinner->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(PixelAsShown(spinner, 86, 4), ColorToRGB(hot)) << "back on the button";
}

// A spinner on a window that is no form takes the focus when it is pressed, as on a form.
TEST_F(SpinnerTest, APressFocusesASpinnerHostedOutsideAForm) {
    auto* hosted = new TUiSpinner(nullptr);
    hosted->SetBounds(20, 60, 100, 24);
    hosted->SetParentWindow(form->Handle());
    hosted->HandleNeeded();
    ASSERT_NE(GetFocus(), hosted->Handle());
    SendMessageA(hosted->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Middle, 10));
    SendMessageA(hosted->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Middle, 10));
    EXPECT_EQ(GetFocus(), hosted->Handle());
    hosted->Free();
}

// The buttons' images are numbered 0 (minus) and 1 (plus); another number raises the lists'
// index error and leaves the spinner whole, so that it still goes cleanly.
TEST_F(SpinnerTest, ButtonImagesOutsideZeroAndOneRaiseTheIndexError) {
    auto* images = new TCustomImageList(form, 16, 16);
    spinner->SetImages(images);
    spinner->SetImageIndex(1, 3);
    EXPECT_EQ(spinner->ImageIndexPlus(), 3);
    for (int index : {2, -1, 5}) {
        try {
            spinner->SetImageIndex(index, 7);
            ADD_FAILURE() << "no error for " << index;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), ListIndexErrorText(index));
        }
        EXPECT_THROW(spinner->GetImageIndex(index), EListError) << index;
    }
    EXPECT_EQ(spinner->ImageIndexMinus(), -1);
    EXPECT_EQ(spinner->ImageIndexPlus(), 3);
    std::exchange(spinner, nullptr)->Free();
    images->Free();
}

// Images wider or taller than the buttons make room for themselves, 2 pixels on each side, when
// the list is given and again when it changes; what is already large enough stays.
TEST_F(SpinnerTest, ImagesLargerThanTheButtonsWidenThemAndRaiseTheHeight) {
    auto* images = new TCustomImageList(form, 16, 16);
    spinner->SetImages(images);
    EXPECT_EQ(spinner->ButtonWidth(), 18);
    EXPECT_EQ(spinner->Height(), 24);
    images->Handle();
    images->SetSize(32, 30);
    EXPECT_EQ(spinner->ButtonWidth(), 36);
    EXPECT_EQ(spinner->Height(), 34);
    auto* wide = new TCustomImageList(form, 40, 8);
    spinner->SetImages(wide);
    EXPECT_EQ(spinner->ButtonWidth(), 44);
    EXPECT_EQ(spinner->Height(), 34);
    std::exchange(spinner, nullptr)->Free();
    wide->Free();
    images->Free();
}

// The value is centred in the box inside the frame line: a text one pixel lower than the
// spinner starts below the top line, where it also starts in a spinner one pixel higher.
TEST_F(SpinnerTest, TheValueIsCentredInsideTheFrame) {
    spinner->SetShowFocusRect(false);
    spinner->SetColor(clAqua);
    spinner->SetValue(8);
    TBitmap measure;
    measure.Canvas()->Font()->Assign(spinner->Font());
    const int textHeight = measure.Canvas()->TextHeight("8");
    auto firstInkRow = [&](int height) {
        spinner->SetHeight(height);
        WindowShot shot(spinner);
        for (int y = 1; y < height - 1; ++y)
            for (int x = 19; x < 81; ++x)
                if (shot.At(x, y) != clAqua) return y;
        return -1;
    };
    const int oneHigher = firstInkRow(textHeight + 2);
    ASSERT_GE(oneHigher, 1);
    EXPECT_EQ(firstInkRow(textHeight + 1), oneHigher);
}

TEST_F(SpinnerTest, ShowsTheValueInHexWithItsPrefix) {
    spinner->SetMax(1000);
    spinner->SetValue(255);
    EXPECT_EQ(spinner->ValueText(), "255");
    spinner->SetShowHexValue(true);
    EXPECT_EQ(spinner->ValueText(), "$FF");
    spinner->SetHexValuePrefix("0x");
    EXPECT_EQ(spinner->ValueText(), "0xFF");
}

TEST_F(SpinnerTest, DrawsItsBoxButtonsAndSeparators) {
    spinner->SetFrameColor(clRed);
    spinner->SetButtonColor(clYellow);
    spinner->SetColor(clAqua);
    PointAt(Middle);
    WindowShot shot(spinner);
    EXPECT_EQ(shot.At(0, 12), clRed);
    EXPECT_EQ(shot.At(99, 12), clRed);
    EXPECT_EQ(shot.At(17, 12), clRed) << "separator at ButtonWidth - 1";
    EXPECT_EQ(shot.At(82, 12), clRed) << "separator at Width - ButtonWidth";
    EXPECT_EQ(shot.At(3, 3), clYellow);
    EXPECT_EQ(shot.At(2, 1), ColorToRGB(clWindow)) << "the button's outline";
    EXPECT_EQ(shot.At(30, 4), clAqua);
    spinner->SetEnabled(false);
    EXPECT_EQ(WindowShot(spinner).At(30, 4), ColorToRGB(clBtnFace));
}

}  // namespace

namespace {

class RapidFireTest : public EditFormTest {};

TEST_F(RapidFireTest, HoldingRepeatsTheClickUntilReleased) {
    auto* button = Add<TUiRapidFireButton>(20, 20, 23, 22);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    button->SetInitialDelay(50);
    button->SetDelay(20);
    PostMessageA(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_TRUE(PumpUntil([&] { return clicks >= 3; }, 30000));
    PostMessageA(form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    Pump();
    const int released = clicks;
    Sleep(100);
    Pump();
    EXPECT_EQ(clicks, released);
}

TEST_F(RapidFireTest, ScrollStyleBuildsAnArrowGlyph) {
    auto* button = Add<TUiRapidFireButton>(20, 20, 23, 22);
    const struct {
        TUiScrollStyle style;
        int width, height;
    } cases[] = {{scsLeft, 9, 9}, {scsUp, 9, 6}, {scsRight, 9, 9}, {scsDown, 9, 6}, {scsNone, 0, 0}};
    for (const auto& c : cases) {
        button->SetScrollStyle(c.style);
        EXPECT_EQ(button->Glyph()->Width(), c.width) << c.style;
        EXPECT_EQ(button->Glyph()->Height(), c.height) << c.style;
    }
}

// Giving the spinner its controller again takes the controller's settings again.
TEST_F(SpinnerTest, AssigningTheSameControllerAgainTakesItsSettingsAgain) {
    auto* controller = new TUiFrameController(form);
    controller->SetFrameVisible(true);
    controller->SetFrameColor(clRed);
    spinner->SetFrameController(controller);
    ASSERT_EQ(spinner->FrameColor(), clRed);
    spinner->SetFrameColor(clLime);
    spinner->SetFrameController(controller);
    EXPECT_EQ(spinner->FrameColor(), clRed);
}

}  // namespace
