// Panels, group boxes and status bars in form streams: defaults stay out of the stream, the
// status bar's automatic style after loading, and the properties older releases wrote. What
// each class publishes is checked by the table of published classes.
#include "UiGroupBox.h"
#include "UiStatusBar.h"
#include "form_fixture.h"
#include "stream_checks.h"

namespace {

// Places named controls and keeps one loaded copy of the form; a test sets copy to null after
// freeing it itself, so TearDown frees only a copy a failed check left behind.
class PanelStreamsTest : public FormTest {
protected:
    template <class T> T* Place(const char* name, int top, int height) {
        T* control = Add<T>(5, top, 300, height);
        control->SetName(name);
        return control;
    }
    void TearDown() override {
        if (copy) copy->Free();
        FormTest::TearDown();
    }
    TForm* copy = nullptr;
};

TEST_F(PanelStreamsTest, NewPanelsWriteNoDefaultValue) {
    ExpectDefaultsNotWritten(Add<TUiPanel>(5, 5, 100, 40));
    ExpectDefaultsNotWritten(Add<TUiGroupBox>(5, 50, 100, 105));
    ExpectDefaultsNotWritten(Add<TUiStatusBar>(0, 0, 200, 19));
}

// With AutoStyle the bar takes the classic style after loading; a stored border clears it.
TEST_F(PanelStreamsTest, AStatusBarLoadsInTheClassicStyleUnlessItsBordersWereSet) {
    // In the automatic case the bar is written with height 30 and border width 2 yet loads at 19
    // and 0, because the classic style replaces them after loading; with an inner border set, both
    // stored values come back.
    const struct {
        const char* name;
        TFrameStyleEx inner;
        int height, borderWidth;
        bool autoStyle;
    } cases[] = {{"automatic style", fsNone, 19, 0, true},
                 {"inner border set", fsStatus, 30, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bar = Place<TUiStatusBar>("Status", 5, 19);
        bar->SetAlign(alNone);
        bar->SetBorderInner(c.inner);
        // AutoStyle is on only in the case without an inner border, so the two cases differ in
        // both settings at once.
        bar->SetAutoStyle(c.inner == fsNone);
        bar->SetBounds(5, 5, 300, 30);
        bar->SetBorderWidth(2);
        copy = CopyOfForm(form);
        auto* loaded = static_cast<TUiStatusBar*>(copy->FindComponent("Status"));
        EXPECT_EQ(loaded->AutoStyle(), c.autoStyle);
        EXPECT_EQ(loaded->BorderInner(), c.inner);
        EXPECT_EQ(loaded->BorderOuter(), fsNone);
        EXPECT_EQ(loaded->Height(), c.height);
        EXPECT_EQ(loaded->BorderWidth(), c.borderWidth);
        copy->Free();
        copy = nullptr;
        bar->Free();
    }
}

TEST_F(PanelStreamsTest, PropertiesOfOlderReleasesAreReadAndNeverWritten) {
    // Two runs of the three older properties are written, UseGradients true for the panel and then
    // false for the group box, followed by 4711 as an end marker.
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        for (bool gradients : {true, false}) {
            writer.WritePropName("FrameSides");
            writer.WriteSet({"sdLeft", "sdTop"});
            writer.WritePropName("ThemeAware");
            writer.WriteBoolean(false);
            writer.WritePropName("UseGradients");
            writer.WriteBoolean(gradients);
        }
        writer.WriteInteger(4711);
    }
    const struct {
        TUiCustomPanel* panel;
        TUiVisualStyle style;
    } cases[] = {{Add<TUiPanel>(5, 5, 100, 40), vsGradient},
                 {Add<TUiGroupBox>(5, 50, 100, 105), vsWinXP}};
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        // Three reads per control follow the written order; reading 4711 next shows that exactly
        // six properties were consumed.
        for (int i = 0; i < 3; ++i) reader.ReadProperty(cases[0].panel);
        for (int i = 0; i < 3; ++i) reader.ReadProperty(cases[1].panel);
        EXPECT_EQ(reader.ReadInteger(), 4711);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel->ClassName().c_str());
        // UseGradients true gives the panel vsGradient and false gives the group box vsWinXP,
        // while the stored FrameSides of left and top still leave all four sides set.
        EXPECT_EQ(c.panel->VisualStyle(), c.style);
        EXPECT_EQ(c.panel->BorderSides(), AllSides);
        const AnsiString written = WrittenProperties(c.panel);
        for (const char* name : {"FrameSides", "ThemeAware", "UseGradients"})
            EXPECT_FALSE(WritesProperty(written, name)) << name;
    }
}

}  // namespace
