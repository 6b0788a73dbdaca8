// The buttons in form streams: every published property comes back from a written form, the
// rules that keep values out of the stream, and the properties older releases wrote.
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiControlButton.h"
#include "UiShapeButton.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "cl_filer.h"
#include "cl_menus.h"
#include "cl_streams.h"
#include "form_fixture.h"
#include "stream_checks.h"

namespace {

// The lambda runs once, during static initialisation, before any test. Reading a form back looks
// each streamed class up by name, so every button class is registered, and so is the popup menu
// that several buttons refer to.
const bool buttonClassesRegistered = [] {
    RegisterClasses({TUiButton::StaticClass(), TUiBitBtn::StaticClass(),
                     TUiMenuButton::StaticClass(), TUiCheckBox::StaticClass(),
                     TUiRadioButton::StaticClass(), TUiToolButton::StaticClass(),
                     TUiToolbarButton::StaticClass(), TUiMenuToolbarButton::StaticClass(),
                     TUiControlButton::StaticClass(), TUiShapeButton::StaticClass(),
                     TPopupMenu::StaticClass()});
    return true;
}();

// A strip of `cells` 16 x 16 cells, each filled with its own colour.
void DrawStrip(TBitmap& bitmap, int cells) {
    // Each cell is 16 pixels wide, so three cells give a 48 x 16 strip and four give a 64 x 16
    // strip.
    bitmap.SetSize(16 * cells, 16);
    const TColor colors[] = {clRed, clGreen, clBlue, clYellow};
    for (int i = 0; i < cells; ++i) {
        // The colours repeat every four cells. The strips drawn here have at most four cells, so
        // each cell has a distinct colour.
        bitmap.Canvas()->Brush()->SetColor(colors[i % 4]);
        bitmap.Canvas()->FillRect(TRect(16 * i, 0, 16 * i + 16, 16));
    }
}

class ButtonStreamsTest : public FormTest {
protected:
    // The name is what lets the test find each control's twin in the copied form with
    // FindComponent.
    template <class T> T* Place(const char* name, int left, int top, int width, int height) {
        T* control = Add<T>(left, top, width, height);
        control->SetName(name);
        return control;
    }
    // The form written whole and read into a new form, which the test owns.
    TForm* Copy() {
        TMemoryStream stream;
        WriteComponentToStream(&stream, form);
        // The stream is rewound before reading. Otherwise the reader would start at the end of
        // what was just written.
        stream.SetPosition(0);
        // The copy is kept in a member so that TearDown frees it, even when an assertion ends the
        // test early.
        copy = new TForm(nullptr);
        ReadComponentFromStream(&stream, copy);
        return copy;
    }
    void TearDown() override {
        // This is null when the test never called Copy.
        if (copy) copy->Free();
        FormTest::TearDown();
    }
    TForm* copy = nullptr;
};

TEST_F(ButtonStreamsTest, EveryButtonReadsBackWithItsPublishedProperties) {
    form->SetName("Buttons");
    // The menu is owned by the form, so it is written and read back with the form. It is named so
    // that the drop-down references in the copy can be resolved.
    auto* menu = new TPopupMenu(form);
    menu->SetName("Choices");

    auto* button = Place<TUiButton>("Push", 5, 5, 80, 25);
    button->SetHotTrack(true);
    button->SetTextStyle(tsRaised);
    button->SetAlignmentVertical(avBottom);
    button->SetHotTrackColor(clLime);
    button->SetAlignment(taLeftJustify);
    button->SetGroupIndex(3);
    button->SetAllowAllUp(true);
    // Down is set together with GroupIndex 3 and AllowAllUp, so all three values have to come
    // back.
    button->SetDown(true);
    button->SetModalResult(mrRetry);
    button->SetShowFocusRect(false);
    button->SetThemeAware(false);

    auto* custom = Place<TUiBitBtn>("Custom", 90, 5, 80, 25);
    TBitmap strip;
    DrawStrip(strip, 3);
    custom->SetGlyph(&strip);
    // NumGlyphs is 2 while the strip holds three cells, so the count read back cannot match by
    // coincidence with the strip's width.
    custom->SetNumGlyphs(2);
    custom->SetLayout(blGlyphTop);
    // The negative margin checks that a value below zero survives the stream.
    custom->SetMargin(-1);
    custom->SetSpacing(7);
    custom->SetDefault(true);

    auto* ok = Place<TUiBitBtn>("Accept", 175, 5, 80, 25);
    // The stock kind is set first. The caption set afterwards differs from the stock caption.
    ok->SetKind(bkOK);
    ok->SetCaption("Go on");

    auto* dropDown = Place<TUiMenuButton>("DropDown", 260, 5, 110, 25);
    dropDown->SetDropDownMenu(menu);
    dropDown->SetShowArrow(false);

    auto* check = Place<TUiCheckBox>("Check", 5, 40, 115, 17);
    check->SetAllowGrayed(true);
    check->SetState(cbGrayed);
    check->SetHotTrack(true);
    check->SetAlignment(taLeftJustify);
    check->SetFillColor(clYellow);
    check->SetReadOnlyColorOnFocus(true);
    check->SetHotTrackStyle(htsFrame);
    // Each bit of the mask is indexed by an fcp value. Here only the colour bit and the
    // frame-colour bit are set.
    check->SetFrameControllerNotifications((1u << fcpColor) | (1u << fcpFrameColor));
    TBitmap glyphs;
    DrawStrip(glyphs, 4);
    check->SetCustomGlyphs(&glyphs);

    auto* radio = Place<TUiRadioButton>("Radio", 125, 40, 115, 17);
    radio->SetChecked(true);
    radio->SetAlignmentVertical(avCenter);
    radio->SetTransparentColor(clFuchsia);

    auto* tool = Place<TUiToolButton>("Tool", 5, 65, 70, 40);
    tool->SetLayout(blGlyphTop);
    tool->SetShowCaption(true);
    tool->SetVisualStyle(vsGradient);
    tool->SetGradientColorStyle(gcsMSOffice);
    tool->SetSelectionColorStart(clAqua);
    tool->SetFlat(false);
    tool->SetImageIndex(4);
    tool->SetHotIndex(5);
    tool->SetGroupIndex(2);
    tool->SetDown(true);
    // This is the third control to reference the same menu. The copy must resolve all three
    // references to the one read-back menu.
    tool->SetDropDownMenu(menu);

    auto* speed = Place<TUiToolbarButton>("Speed", 80, 65, 60, 30);
    // The caption is set and then hidden with ShowCaption false. After reading, the caption is
    // empty until ShowCaption is turned back on, which shows that the text travelled through the
    // stream while hidden.
    speed->SetCaption("Hidden");
    speed->SetShowCaption(false);
    speed->SetUseHotGlyph(true);
    TBitmap hot;
    DrawStrip(hot, 2);
    speed->SetHotGlyph(&hot);

    auto* menuSpeed = Place<TUiMenuToolbarButton>("MenuSpeed", 145, 65, 40, 30);
    menuSpeed->SetDropDownMenu(menu);
    menuSpeed->SetShowArrow(false);

    auto* spin = Place<TUiControlButton>("Spin", 190, 65, 16, 16);
    spin->SetStyle(cbsUp);
    spin->SetFlat(true);
    spin->SetRepeatClicks(true);
    spin->SetInitialDelay(250);
    spin->SetDelay(60);

    auto* shape = Place<TUiShapeButton>("Shape", 220, 65, 80, 80);
    TBitmap disc;
    DrawDisc(disc);
    shape->SetBitmap(&disc);
    shape->SetBevelWidth(1);
    shape->SetCaptionX(9);
    shape->SetPreciseShowHint(false);

    TForm* read = Copy();
    // The loop walks the original's components, so the menu is checked along with the buttons.
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* original = form->Components(i);
        TComponent* twin = read->FindComponent(original->Name());
        // ASSERT ends the test on a missing twin, before the lines below would dereference a null
        // pointer.
        ASSERT_NE(twin, nullptr) << original->Name().c_str();
        ASSERT_EQ(twin->ClassType(), original->ClassType());
        ExpectSameProperties(original, twin);
    }
    auto* speedCopy = static_cast<TUiToolbarButton*>(read->FindComponent("Speed"));
    EXPECT_EQ(speedCopy->Caption(), "");
    speedCopy->SetShowCaption(true);
    EXPECT_EQ(speedCopy->Caption(), "Hidden");
    auto* okCopy = static_cast<TUiBitBtn*>(read->FindComponent("Accept"));
    EXPECT_EQ(okCopy->GetKind(), bkOK);
    // ModalResult and the glyph are expected to come from the kind alone. The next test shows that
    // neither is written for a stock kind.
    EXPECT_EQ(okCopy->ModalResult(), mrOk);
    EXPECT_TRUE(okCopy->Glyph()->Equals(GetBitBtnGlyph(bkOK)));
    auto* shapeCopy = static_cast<TUiShapeButton*>(read->FindComponent("Shape"));
    // Both the up and the down bitmaps are built from the single bitmap given to the control.
    // Comparing them shows the copy rebuilt them the same way.
    EXPECT_TRUE(shapeCopy->BitmapUp()->Equals(shape->BitmapUp()));
    EXPECT_TRUE(shapeCopy->BitmapDown()->Equals(shape->BitmapDown()));
    // The points are an olive corner, the centre of the disc, a point just inside the disc's left
    // edge, and a point outside the 60 x 40 bitmap but inside the 80 x 80 control.
    for (const TPoint p : {TPoint(2, 2), TPoint(30, 20), TPoint(5, 21), TPoint(62, 42)})
        EXPECT_EQ(shapeCopy->PtInMask(p.X, p.Y), shape->PtInMask(p.X, p.Y)) << p.X << "," << p.Y;
}

// What a property's owner supplies (a stock kind, the toolbar) stays out of the stream.
TEST_F(ButtonStreamsTest, ValuesTakenFromElsewhereAreNotWritten) {
    auto* ok = Add<TUiBitBtn>(5, 5, 80, 25);
    ok->SetKind(bkOK);
    // Pos returns 0 when the name is absent from the written text.
    const AnsiString stock = WrittenProperties(ok);
    for (const char* name : {"Glyph", "NumGlyphs", "Default", "ModalResult", "Caption"})
        EXPECT_EQ(stock.Pos(name), 0) << name;
    EXPECT_GT(stock.Pos("Kind"), 0);
    // A caption other than the stock one is written even though the kind stays stock.
    ok->SetCaption("Proceed");
    EXPECT_GT(WrittenProperties(ok).Pos("Caption"), 0);
    // Changing the modal result away from the stock value turns the kind into bkCustom. From then
    // on, the glyph data, NumGlyphs, Default and ModalResult are all written.
    ok->SetModalResult(mrIgnore);
    const AnsiString custom = WrittenProperties(ok);
    EXPECT_EQ(ok->GetKind(), bkCustom);
    for (const char* name : {"Glyph.Data", "NumGlyphs", "Default", "ModalResult"})
        EXPECT_GT(custom.Pos(name), 0) << name;

    auto* tool = Add<TUiToolButton>(5, 40, 25, 25);
    // Each entry pairs a property that the toolbar supplies with a change that makes the button's
    // own value differ from it.
    const struct {
        const char* property;
        std::function<void()> change;
    } owned[] = {{"Layout", [tool] { tool->SetLayout(blGlyphRight); }},
                 {"ShowCaption", [tool] { tool->SetShowCaption(true); }},
                 {"VisualStyle", [tool] { tool->SetVisualStyle(vsClassic); }}};
    for (const auto& c : owned) {
        // Before the change, the value is taken from elsewhere and is not stored. After the
        // change, it is stored.
        EXPECT_FALSE(FindProperty(tool, c.property)->IsStored(tool)) << c.property;
        c.change();
        EXPECT_TRUE(FindProperty(tool, c.property)->IsStored(tool)) << c.property;
    }
    // GradientColorStyle is stored without any change, which sets it apart from the three
    // properties above.
    EXPECT_TRUE(FindProperty(tool, "GradientColorStyle")->IsStored(tool));
}

TEST_F(ButtonStreamsTest, PropertiesOfOlderReleasesAreReadAndNeverWritten) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        // The button reads one property, FrameFlat, and turns it into HotTrack.
        writer.WritePropName("FrameFlat");
        writer.WriteBoolean(true);
        // The check box reads Flat and likewise turns it into HotTrack.
        writer.WritePropName("Flat");
        writer.WriteBoolean(true);
        // These two names, plus the four that follow, are the six properties the tool button
        // reads.
        const char* discarded[] = {"GradientColorDefault", "ThemeAware"};
        for (const char* name : discarded) {
            writer.WritePropName(name);
            writer.WriteBoolean(false);
        }
        writer.WritePropName("GradientColorStart");
        writer.WriteIdent("clRed");
        writer.WritePropName("GradientColorStop");
        writer.WriteInteger(0x123456);
        writer.WritePropName("FrameColor");
        writer.WriteIdent("clNavy");
        writer.WritePropName("UseGradients");
        writer.WriteBoolean(true);
        // A sentinel after the properties. Reading 4711 back proves that each ReadProperty
        // consumed exactly its own name and value.
        writer.WriteInteger(4711);
    }
    auto* button = Add<TUiButton>(5, 5, 80, 25);
    auto* check = Add<TUiCheckBox>(5, 40, 115, 17);
    auto* tool = Add<TUiToolButton>(5, 65, 25, 25);
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        reader.ReadProperty(button);
        reader.ReadProperty(check);
        // One call reads one property name with its value, hence six calls for the tool button's
        // six entries.
        for (int i = 0; i < 6; ++i) reader.ReadProperty(tool);
        EXPECT_EQ(reader.ReadInteger(), 4711);
    }
    EXPECT_TRUE(button->HotTrack());
    EXPECT_TRUE(check->HotTrack());
    EXPECT_EQ(tool->SelectionColorStart(), clRed);
    EXPECT_EQ(tool->SelectionColorStop(), static_cast<TColor>(0x123456));
    EXPECT_EQ(tool->SelectionFrameColor(), clNavy);
    // UseGradients true is read as the gradient visual style.
    EXPECT_EQ(tool->VisualStyle(), vsGradient);
    for (TPersistent* control : std::initializer_list<TPersistent*>{button, check, tool}) {
        const AnsiString written = WrittenProperties(control);
        for (const char* name : {"FrameFlat", "GradientColor", "UseGradients", "ThemeAware"})
            EXPECT_EQ(written.Pos(name), 0) << control->ClassName().c_str() << " " << name;
    }
    // The literal is split so that F is not taken into the hex escape. With the length byte in
    // front, only a name that is exactly Flat matches, not a longer name ending in Flat.
    EXPECT_EQ(WrittenProperties(check).Pos("\x04" "Flat"), 0);
}

}  // namespace
