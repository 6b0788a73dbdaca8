// The editing aids: the colour dialog with custom colours kept between calls, the colour button
// over a published colour property, and the controls freed by what their own events run.
#include <gtest/gtest.h>

#include "../controls_shell/freed_memory_watch.h"
#include "PlotEditors.h"
#include "cl_hooks.h"

namespace {

// A component holding a colour under the published name "Colour", as the chart's elements do.
class ColourHolder : public TComponent {
    CL_COMPONENT_CLASS(ColourHolder, TComponent)

    explicit ColourHolder(TComponent* owner) : TComponent(owner) {}
    TColor colour = clRed;
};

const bool colourPublished = [] {
    TPropertyInfo info;
    info.Name = "Colour";
    info.Kind = pkColor;
    info.GetOrd = [](TObject* o) {
        return static_cast<int>(static_cast<ColourHolder*>(o)->colour);
    };
    info.SetOrd = [](TObject* o, int v) { static_cast<ColourHolder*>(o)->colour = v; };
    RegisterProperty(ColourHolder::StaticClass(), info);
    return true;
}();

class EditorsTest : public ::testing::Test {
protected:
    void TearDown() override { Hooks().ExecuteDialog = nullptr; }
    // Answers every colour dialog with `answer` (cancelled when none), recording what it showed.
    void Answer(bool accept, TColor answer) {
        Hooks().ExecuteDialog = [this, accept, answer](TCommonDialog& dialog) {
            auto& colours = dynamic_cast<TColorDialog&>(dialog);
            shown = colours.Color();
            shownCustom = colours.CustomColors()->Values("ColorA");
            colours.CustomColors()->SetValue("ColorA", "123456");
            if (accept) colours.SetColor(answer);
            return accept;
        };
    }
    TColor shown = clNone;
    AnsiString shownCustom;
};

TEST_F(EditorsTest, ChosenColourAndKeptCustomColours) {
    Answer(true, clBlue);
    EXPECT_EQ(EditColor(nullptr, clRed), clBlue);
    EXPECT_EQ(shown, clRed);
    EXPECT_EQ(EditColor(nullptr, clRed), clBlue);
    EXPECT_EQ(shownCustom, "123456");  // the second call shows what the first kept
}

TEST_F(EditorsTest, EditColorDialogTellsWhetherTheColourChanged) {
    TColor colour = clRed;
    Answer(false, clBlue);
    EXPECT_FALSE(EditColorDialog(nullptr, colour));
    EXPECT_EQ(colour, clRed);
    Answer(true, clRed);
    EXPECT_FALSE(EditColorDialog(nullptr, colour));
    Answer(true, clLime);
    EXPECT_TRUE(EditColorDialog(nullptr, colour));
    EXPECT_EQ(colour, clLime);
}

TEST_F(EditorsTest, ColourButtonReadsAndWritesTheLinkedProperty) {
    TOwnedPtr<ColourHolder> holder(new ColourHolder(nullptr));
    TOwnedPtr<TButtonColor> button(new TButtonColor(nullptr));
    EXPECT_EQ(button->Width(), 75);
    EXPECT_EQ(button->GetPlotColor(), clNone);
    button->LinkProperty(holder.get(), "Colour");
    EXPECT_EQ(button->GetPlotColor(), clRed);
    Answer(true, clAqua);
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    button->Click();
    EXPECT_EQ(holder->colour, clAqua);
    EXPECT_EQ(clicks, 1);
    button->GetColorProc = [] { return clGreen; };
    EXPECT_EQ(button->GetPlotColor(), clGreen);
}

// A button linked to a component forgets it when it is freed, and shows no colour then.
TEST_F(EditorsTest, ColourButtonForgetsAFreedComponent) {
    TOwnedPtr<TButtonColor> button(new TButtonColor(nullptr));
    auto* component = new ColourHolder(nullptr);
    button->LinkProperty(component, "Colour");
    EXPECT_EQ(button->GetPlotColor(), clRed);
    component->Free();
    EXPECT_EQ(button->Instance(), nullptr);
    EXPECT_EQ(button->GetPlotColor(), clNone);
}

// What runs while the colour dialog is up may free the button, and the dialog with it: nothing
// of either is touched afterwards, and no colour is written nor click reported.
TEST_F(EditorsTest, AColourButtonFreedWhileItsDialogIsUpIsLeftAlone) {
    TOwnedPtr<ColourHolder> holder(new ColourHolder(nullptr));
    auto* button = new TButtonColor(nullptr);
    button->LinkProperty(holder.get(), "Colour");
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) { ++clicks; };
    const void* block = dynamic_cast<void*>(button);
    TFreedMemoryWatch watch;
    Hooks().ExecuteDialog = [button](TCommonDialog& dialog) {
        dynamic_cast<TColorDialog&>(dialog).SetColor(clBlue);
        button->Free();
        return true;
    };
    button->Click();
    EXPECT_TRUE(watch.Freed(block));
    EXPECT_TRUE(watch.Untouched());
    EXPECT_EQ(holder->colour, clRed);
    EXPECT_EQ(clicks, 0);
}

// Entering and leaving run the flat box's OnEnter and OnExit, which may free it.
TEST(FlatComboBox, FreedByItsOwnEnterOrExitIsLeftAlone) {
    for (const UINT message : {CM_ENTER, CM_EXIT}) {
        auto* combo = new TComboFlat(nullptr);
        const TNotifyEvent freeing = [combo](TObject*) { combo->Free(); };
        (message == CM_ENTER ? combo->OnEnter : combo->OnExit) = freeing;
        const void* block = dynamic_cast<void*>(combo);
        TFreedMemoryWatch watch;
        combo->Perform(message, 0, 0);
        EXPECT_TRUE(watch.Freed(block)) << message;
        EXPECT_TRUE(watch.Untouched()) << message;
    }
}

}  // namespace
