// The control foundation's published classes, each written from the library's documentation:
// what it publishes compared both ways with what it registers, then every stored property set
// apart from its default, all on one control, written to a form stream and read back.
#include <gtest/gtest.h>

#include "UiBitBtn.h"
#include "UiBorder.h"
#include "UiButton.h"
#include "UiCheckBox.h"
#include "UiColorPicker.h"
#include "UiColors.h"
#include "UiControlButton.h"
#include "UiDialogComponent.h"
#include "UiFrameController.h"
#include "UiLabel.h"
#include "UiLedDisplay.h"
#include "UiMenuController.h"
#include "UiMeter.h"
#include "UiProgressBar.h"
#include "UiRegIniFile.h"
#include "UiShapeButton.h"
#include "UiToolButton.h"
#include "UiToolbarButton.h"
#include "published_runs.h"
#include "published_tables.h"
#include "stream_checks.h"

// The balloon hints' class, named where their header is included: its hint corners share a name
// with the class library's hot-key settings that the runs bring in.
const TMetaClass* BalloonHintsClass();

namespace {

// The classes' units are linked in by naming them.
const bool foundationClassesLinked = [] {
    for (const TMetaClass* meta : std::initializer_list<const TMetaClass*>{
             TUiFrameController::StaticClass(), TUiRegIniFile::StaticClass(),
             TUiMenuController::StaticClass(), TUiDialogComponent::StaticClass(),
             TUiCustomColors::StaticClass(), TUiButton::StaticClass(), TUiBitBtn::StaticClass(),
             TUiMenuButton::StaticClass(), TUiToolButton::StaticClass(),
             TUiToolbarButton::StaticClass(), TUiMenuToolbarButton::StaticClass(),
             TUiControlButton::StaticClass(), TUiRadioButton::StaticClass(),
             TUiCheckBox::StaticClass(), TUiShapeButton::StaticClass(), TUiLabel::StaticClass(),
             TUiURLLabel::StaticClass(), TUiBorder::StaticClass(), TUiLEDDisplay::StaticClass(),
             TUiMeter::StaticClass(), TUiColorPicker::StaticClass(),
             TUiProgressBar::StaticClass(), BalloonHintsClass()})
        if (!meta) return false;
    return true;
}();

void FillBitmap(TPersistent* bitmap) { FillSampleBitmap(dynamic_cast<TBitmap*>(bitmap)); }

// A bitmap the control owns, filled with a small picture of distinct pixels.
TPublishedProperty BitmapRow(const char* name) { return {name, pkObject, "TBitmap", FillBitmap}; }

// The class library's properties that a control publishes by name.
std::vector<TPublishedProperty> Named(std::vector<const char*> names) {
    return RowsNamed(ControlRows(), names);
}

// A windowed control of the library that Tab stops at unless told otherwise.
std::vector<TPublishedProperty> TabStopControlRows() {
    return JoinRows({RowsWithout(WinControlRows(), {"TabStop"}), {{"TabStop", pkBool, "False"}}});
}

// The face and caption of every push, check and radio button.
const std::vector<TPublishedProperty> kButtonLookRows = {
    {"AlignmentVertical", pkEnum, "avBottom"},
    {"HotTrack", pkBool, "True"},
    {"HotTrackColor", pkColor, "clTeal"},
    {"HotTrackColorType", pkEnum, "htctComplement"},
    {"HighlightColor", pkColor, "clTeal"},
    {"LightTextStyle", pkBool, "True"},
    {"TextStyle", pkEnum, "tsRaised"},
    {"TextHighlightColor", pkColor, "clMaroon"},
    {"TextShadowColor", pkColor, "clNavy"},
    {"TextShadowDepth", pkInteger, "5"}};

// The push button's own settings, a latched button of a group.
const std::vector<TPublishedProperty> kPushButtonRows = {
    {"ThemeAware", pkBool, "False"},
    {"Alignment", pkEnum, "taLeftJustify"},
    {"AllowAllUp", pkBool, "True"},
    {"DropDownOnEnter", pkBool, "False"},
    {"FrameColor", pkColor, "clOlive"},
    {"GroupIndex", pkInteger, "3"},
    {"Down", pkBool, "True"},
    {"ShowDownPattern", pkBool, "False"},
    {"ShowFocusRect", pkBool, "False"}};

// The glyph, colours, read-only mode and framing of the check box and the radio button.
const std::vector<TPublishedProperty> kGlyphButtonRows = {
    {"Alignment", pkEnum, "taLeftJustify"},
    BitmapRow("CustomGlyphs"),
    {"UseCustomGlyphs", pkBool, "True"},
    {"FillColor", pkColor, "clTeal"},
    {"FocusColor", pkColor, "clMaroon"},
    {"FrameColor", pkColor, "clOlive"},
    {"DisabledColor", pkColor, "clNavy"},
    {"ReadOnly", pkBool, "True"},
    {"ReadOnlyColor", pkColor, "clPurple"},
    {"ReadOnlyColorOnFocus", pkBool, "True"},
    {"HotTrackStyle", pkEnum, "htsFrame"},
    {"TabOnEnter", pkBool, "True"},
    {"Transparent", pkBool, "True"},
    {"TransparentColor", pkColor, "clGreen"},
    {"WinMaskColor", pkColor, "clRed"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};

// The borders of the label, the border and the controls built on the border.
const std::vector<TPublishedProperty> kBorderRows = {
    {"BevelWidth", pkInteger, "4"},
    {"BorderWidth", pkInteger, "3"},
    {"BorderColor", pkColor, "clTeal"},
    {"BorderHighlight", pkColor, "clMaroon"},
    {"BorderShadow", pkColor, "clNavy"},
    {"BorderInner", pkEnum, "fsBump"},
    {"BorderOuter", pkEnum, "fsRaised"},
    {"BorderSides", pkSet, "sdLeft,sdTop"},
    {"FlatColor", pkColor, "clOlive"},
    {"FlatColorAdjustment", pkInteger, "33"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};

// The border: every control's, the placement, drag, hint and visibility settings it publishes
// again, and its borders.
std::vector<TPublishedProperty> BorderControlRows() {
    return JoinRows({EveryControlRows(),
                     Named({"Align", "Anchors", "Constraints", "DragKind", "DragCursor",
                            "DragMode", "Enabled", "ParentShowHint", "ShowHint", "Visible"}),
                     kBorderRows});
}

// The frame controller's look; its colour is its own.
std::vector<TPublishedProperty> FrameControllerRows(std::vector<TPublishedProperty> colorRows) {
    return JoinRows({ComponentRows(), colorRows,
                     {{"FlatButtonColor", pkColor, "clTeal"},
                      {"FlatButtons", pkBool, "False"},
                      {"DisabledColor", pkColor, "clMaroon"},
                      {"ReadOnlyColor", pkColor, "clNavy"},
                      {"ReadOnlyColorOnFocus", pkBool, "True"},
                      {"FocusColor", pkColor, "clPurple"},
                      {"FrameColor", pkColor, "clOlive"},
                      {"FrameHotColor", pkColor, "clGreen"},
                      {"FrameHotTrack", pkBool, "True"},
                      {"FrameHotStyle", pkEnum, "fsBump"},
                      {"FrameSides", pkSet, "sdLeft,sdTop"},
                      {"FrameStyle", pkEnum, "fsRaised"},
                      {"FrameVisible", pkBool, "True"},
                      {"FramingPreference", pkEnum, "fpCustomFraming"},
                      {"RegIniFile", pkComponent, "TUiRegIniFile"}}});
}

// The bitmap button with the rows of its kind; the caption, set after the kind, is its own.
std::vector<TPublishedProperty> BitBtnRows(std::vector<TPublishedProperty> kindRows) {
    return JoinRows({RowsWithout(TabStopControlRows(), {"Caption"}), kButtonLookRows,
                     kPushButtonRows, kindRows, Named({"Caption"}),
                     {{"Layout", pkEnum, "blGlyphBottom"},
                      {"Margin", pkInteger, "5"},
                      {"Spacing", pkInteger, "7"},
                      {"Images", pkComponent, "TImageList"},
                      {"ImageIndex", pkInteger, "2"},
                      {"DisabledIndex", pkInteger, "1"}}});
}

// A kind of its own: glyph, cells and results are stored, and the kind comes back as custom
// through them.
const std::vector<TPublishedProperty> kCustomKindRows = {
    BitmapRow("Glyph"),
    {"NumGlyphs", pkInteger, "3"},
    {"Cancel", pkBool, "True"},
    {"Default", pkBool, "True"},
    {"ModalResult", pkInteger, "3"},
    {"Kind", pkEnum, "bkCustom", nullptr, "ModalResult"}};

// A stock kind brings its glyph, cells, results and caption; only a caption of its own is
// stored besides the kind.
void KeepStockGlyph(TPersistent*) {}
const std::vector<TPublishedProperty> kStockKindRows = {
    {"Kind", pkEnum, "bkYes"},
    {"Glyph", pkObject, "stock", KeepStockGlyph, "Kind"},
    {"NumGlyphs", pkInteger, "2", nullptr, "Kind"},
    {"Cancel", pkBool, "False", nullptr, "Kind"},
    {"Default", pkBool, "True", nullptr, "Kind"},
    {"ModalResult", pkInteger, "6", nullptr, "Kind"}};

// The tool button: besides its own settings it publishes the action, caption, colour, enabled
// state, font, hint, pop-up menu and visibility.
std::vector<TPublishedProperty> ToolButtonRows(std::vector<TPublishedProperty> styleRows) {
    return JoinRows(
        {RowsWithout(EveryControlRows(), {"Width", "Height"}),
         Named({"Action", "Caption", "Color", "Enabled", "Font", "PopupMenu", "Visible"}),
         {{"Width", pkInteger, "83"},
          {"Height", pkInteger, "31"},
          {"UseToolbarButtonSize", pkBool, "False"},
          {"Layout", pkEnum, "blGlyphBottom"},
          {"UseToolbarButtonLayout", pkBool, "False"},
          {"ShowCaption", pkBool, "True"},
          {"UseToolbarShowCaption", pkBool, "False"},
          {"VisualStyle", pkEnum, "vsGradient"},
          {"GradientColorStyle", pkEnum, "gcsCustom"},
          {"UseToolbarVisualStyle", pkBool, "False"},
          {"SelectionColorStart", pkColor, "clTeal"},
          {"SelectionColorStop", pkColor, "clMaroon"},
          {"SelectionFrameColor", pkColor, "clNavy"},
          {"Alignment", pkEnum, "taLeftJustify"},
          {"Flat", pkBool, "False"},
          {"Transparent", pkBool, "False"},
          {"Images", pkComponent, "TImageList"},
          {"ImageIndex", pkInteger, "2"},
          {"DownIndex", pkInteger, "3"},
          {"DisabledIndex", pkInteger, "1"},
          {"HotIndex", pkInteger, "4"},
          {"AllowAllUp", pkBool, "True"},
          {"DropDownMenu", pkComponent, "TPopupMenu"}},
         styleRows});
}

// The speed-button-based tool button: every control's settings and its hot glyph; the caption,
// hidden, is kept apart and comes back when shown again.
std::vector<TPublishedProperty> ToolbarButtonRows() {
    return JoinRows({RowsWithout(ControlRows(), {"Caption"}),
                     {BitmapRow("HotGlyph"),
                      {"HotNumGlyphs", pkInteger, "3"},
                      {"UseHotGlyph", pkBool, "True"},
                      {"IgnoreActionCaption", pkBool, "True"},
                      {"Caption", pkString, "Radon", nullptr, "ShowCaption"},
                      {"ShowCaption", pkBool, "False"},
                      {"Flat", pkBool, "False"}}});
}

// The label's own settings, besides the class library's label.
std::vector<TPublishedProperty> UiLabelRows() {
    return JoinRows({LabelRows(), kBorderRows,
                     {{"Angle", pkInteger, "30"},
                      {"Blinking", pkBool, "True"},
                      {"BlinkColor", pkColor, "clTeal"},
                      {"CondenseCaption", pkEnum, "ccAtEnd"},
                      {"CenterPoint", pkEnum, "cpLeftCenter"},
                      {"FlyByColor", pkColor, "clMaroon"},
                      {"FlyByEnabled", pkBool, "True"},
                      {"Layout", pkEnum, "tlBottom"},
                      {"LightTextStyle", pkBool, "True"},
                      {"Rotation", pkEnum, "roCurve"},
                      {"HighlightColor", pkColor, "clNavy"},
                      {"ShadowColor", pkColor, "clPurple"},
                      {"ShadowDepth", pkInteger, "5"},
                      {"TextMargin", pkInteger, "3"},
                      {"TextStyle", pkEnum, "tsRaised"}}});
}

const std::vector<const char*> kLabelNotStored = {"About", "BlinkIntervalOff", "BlinkIntervalOn"};

// A control made with a font of its own takes no parent's font by default: that it keeps its own
// comes back with the font.
const TPublishedProperty kOwnFontParentRow = {"ParentFont", pkBool, "False", nullptr,
                                              "Font.Height"};

TEST(FoundationPublished, EveryClassPublishesWhatItsDocumentationListsAndReadsItBack) {
    ASSERT_TRUE(foundationClassesLinked);
    ExpectPublishedClassesMatch({
        {"TUiFrameController",
         FrameControllerRows({{"Color", pkColor, "clTeal"},
                              {"ParentColor", pkBool, "False", nullptr, "Color"}})},
        // Taking the parent's colour, the controller stores no colour of its own.
        {"TUiFrameController",
         FrameControllerRows({{"Color", pkColor, "clWindow", nullptr, "ParentColor"},
                              {"ParentColor", pkBool, "True"}})},
        {"TUiRegIniFile",
         JoinRows({ComponentRows(),
                   {{"Path", pkString, "Radon\\Monitor.ini"},
                    {"PathType", pkEnum, "ptRegistry"},
                    {"RegKey", pkEnum, "hkeyLocalMachine"},
                    {"RegAccess", pkSet, "keyQueryValue,keyRead"}}})},
        {"TUiMenuController",
         JoinRows({ComponentRows(),
                   {{"GradientColorStyle", pkEnum, "gcsCustom"},
                    {"SelectionColorStart", pkColor, "clTeal"},
                    {"SelectionColorStop", pkColor, "clMaroon"},
                    {"SelectionFrameColor", pkColor, "clNavy"},
                    {"IconBarColorStart", pkColor, "clPurple"},
                    {"IconBarColorStop", pkColor, "clOlive"},
                    {"MenuColor", pkColor, "clGreen"},
                    {"MenuFontColor", pkColor, "clRed"}}})},
        // Centring on the parent form sets the position, which is then set apart again.
        {"TUiDialogComponent",
         JoinRows({ComponentRows(),
                   {{"CenterToParent", pkBool, "True"},
                    {"OriginLeft", pkInteger, "103"},
                    {"OriginTop", pkInteger, "107"},
                    {"Position", pkEnum, "poDefault"}}})},
        {"TUiCustomColors",
         JoinRows({ComponentRows(),
                   {{"Colors", pkObject, "ColorA=00FF00|ColorB=000ABC"},
                    {"RegIniFile", pkComponent, "TUiRegIniFile"}}})},
        {"TUiButton",
         JoinRows({TabStopControlRows(), kButtonLookRows, kPushButtonRows,
                   {{"Cancel", pkBool, "True"},
                    {"Default", pkBool, "True"},
                    {"ModalResult", pkInteger, "3"}}})},
        {"TUiBitBtn", BitBtnRows(kCustomKindRows)},
        {"TUiBitBtn", BitBtnRows(kStockKindRows)},
        {"TUiMenuButton",
         JoinRows({BitBtnRows(kCustomKindRows),
                   {{"DropDownMenu", pkComponent, "TPopupMenu"},
                    {"ShowArrow", pkBool, "False"}}})},
        // A button of a latching group, and a drop-down button, which belongs to no group.
        {"TUiToolButton",
         ToolButtonRows({{"GroupIndex", pkInteger, "3"},
                         {"Down", pkBool, "True"},
                         {"ToolStyle", pkEnum, "tsButton", nullptr, "GroupIndex"}})},
        {"TUiToolButton",
         ToolButtonRows({{"ToolStyle", pkEnum, "tsDropDown"},
                         {"GroupIndex", pkInteger, "0", nullptr, "ToolStyle"},
                         {"Down", pkBool, "False", nullptr, "ToolStyle"}})},
        {"TUiToolbarButton", ToolbarButtonRows()},
        {"TUiMenuToolbarButton",
         JoinRows({ToolbarButtonRows(),
                   {{"DropDownMenu", pkComponent, "TPopupMenu"},
                    {"ShowArrow", pkBool, "False"},
                    {"Margin", pkInteger, "5"}}})},
        {"TUiControlButton",
         JoinRows({EveryControlRows(),
                   Named({"Action", "Caption", "Color", "Enabled", "ShowHint", "Visible",
                          "PopupMenu", "DragCursor", "DragKind", "DragMode"}),
                   {{"Style", pkEnum, "cbsDown"},
                    {"Flat", pkBool, "True"},
                    BitmapRow("Glyph"),
                    {"NumGlyphs", pkInteger, "3"},
                    {"RepeatClicks", pkBool, "True"},
                    {"InitialDelay", pkInteger, "403"},
                    {"Delay", pkInteger, "103"}}})},
        {"TUiRadioButton",
         JoinRows({WinControlRows(), kButtonLookRows, kGlyphButtonRows,
                   {{"Checked", pkBool, "True"}}}),
         {"About"}},
        {"TUiCheckBox",
         JoinRows({TabStopControlRows(), kButtonLookRows, kGlyphButtonRows,
                   {{"AllowGrayed", pkBool, "True"},
                    {"Checked", pkBool, "False", nullptr, "State"},
                    {"State", pkEnum, "cbGrayed"}}}),
         {"About"}},
        {"TUiShapeButton",
         JoinRows({EveryControlRows(),
                   Named({"Anchors", "Caption", "Constraints", "Enabled", "Font", "ParentFont",
                          "ShowHint", "ParentShowHint", "Visible", "DragCursor", "DragKind",
                          "DragMode"}),
                   {BitmapRow("Bitmap"),
                    {"AutoSize", pkBool, "False"},
                    {"BevelWidth", pkInteger, "1"},
                    {"BevelHighlightColor", pkColor, "clTeal"},
                    {"BevelShadowColor", pkColor, "clMaroon"},
                    {"BorderStyle", pkEnum, "bsNone"},
                    {"BorderColor", pkColor, "clNavy"},
                    {"PreciseClick", pkBool, "False"},
                    {"PreciseShowHint", pkBool, "False"},
                    {"CaptionX", pkInteger, "3"},
                    {"CaptionY", pkInteger, "5"},
                    {"CaptionPosition", pkEnum, "cpXY"}}})},
        {"TUiLabel", UiLabelRows(), kLabelNotStored},
        // A visited link whose font, underlined in the highlight colour and following the visited
        // state, is set back to the plain font's colour and style.
        {"TUiURLLabel",
         JoinRows({RowsWithout(UiLabelRows(), {"Cursor", "ParentFont"}),
                   {kOwnFontParentRow,
                    {"Cursor", pkInteger, "-21"},
                    {"URL", pkString, "http://radon.example/"},
                    {"Visited", pkBool, "True"},
                    {"UnvisitedColor", pkColor, "clGreen"},
                    {"VisitedColor", pkColor, "clRed"},
                    {"Font.Color", pkColor, "clWindowText"},
                    {"Font.Style", pkSet, ""}}}),
         kLabelNotStored},
        {"TUiBorder", BorderControlRows(), {"About"}},
        {"TUiLEDDisplay",
         JoinRows({BorderControlRows(),
                   {{"Alignment", pkEnum, "taCenter"},
                    {"Caption", pkString, "RADON 42"},
                    {"BackColor", pkColor, "clNavy"},
                    {"SegOnColor", pkColor, "clYellow"},
                    {"SegOffColor", pkColor, "clMaroon"},
                    {"ScrollType", pkEnum, "stLeftToRight"},
                    {"Scrolling", pkBool, "True"},
                    {"ScrollDelay", pkInteger, "103"}}}),
         {"About"}},
        // A minimum at the default maximum: read before the maximum, it would be moved below it.
        {"TUiMeter",
         JoinRows({BorderControlRows(), Named({"Color", "Font", "ParentColor", "ParentFont"}),
                   {{"Max", pkInteger, "200"},
                    {"Min", pkInteger, "100"},
                    {"Value", pkInteger, "150"},
                    {"Direction", pkEnum, "dirDown"},
                    {"MeterType", pkEnum, "mtBar3D"},
                    {"MeterShape", pkEnum, "msTrapezoidal"},
                    {"BarColor", pkColor, "clTeal"},
                    {"BackColor", pkColor, "clNavy"},
                    BitmapRow("Bitmap"),
                    {"BrushStyle", pkEnum, "bsBDiagonal"},
                    {"ShowPercent", pkBool, "False"},
                    {"SegSpacing", pkInteger, "5"},
                    {"SegOffColor", pkColor, "clMaroon"},
                    {"Seg1Count", pkInteger, "8"},
                    {"Seg2Count", pkInteger, "6"},
                    {"Seg3Count", pkInteger, "4"},
                    {"Seg1Color", pkColor, "clPurple"},
                    {"Seg2Color", pkColor, "clOlive"},
                    {"Seg3Color", pkColor, "clLime"},
                    {"TrapezoidDir", pkEnum, "tdSmallToLarge"},
                    {"TrapezoidShape", pkEnum, "tsLeft"},
                    {"TrapezoidMin", pkInteger, "9"}}}),
         {"About"}},
        // A system colour selected among the system colours, which are read after it.
        {"TUiColorPicker",
         JoinRows({BorderControlRows(), Named({"Color", "Font", "ParentColor", "ParentFont"}),
                   {{"AutoSize", pkBool, "False"},
                    {"ButtonColor", pkColor, "clTeal"},
                    {"CustomColorCaption", pkString, "Other..."},
                    {"CustomColor", pkColor, "clMaroon"},
                    {"CustomColors", pkComponent, "TUiCustomColors"},
                    {"ColorDlgOptions", pkSet, "cdFullOpen,cdShowHelp"},
                    {"DefaultColor", pkColor, "clNavy"},
                    {"DefaultColorCaption", pkString, "Automatic"},
                    {"NoColorCaption", pkString, "Transparent"},
                    {"ShowColorHints", pkBool, "False"},
                    {"ShowNoColor", pkBool, "True"},
                    {"ShowCustomColor", pkBool, "True"},
                    {"ShowDefaultColor", pkBool, "True"},
                    {"ShowSystemColors", pkBool, "True"},
                    {"SelectedColor", pkColor, "clBtnFace"}}}),
         {"About"}},
        // Two of five parts done, the percent then set apart; a gradient bar with its percent
        // text hidden and an interior offset, which the bar style sets as well. The font, whose
        // colour follows the bar's, is set back to the plain font's colour.
        {"TUiProgressBar",
         JoinRows({EveryControlRows(),
                   Named({"Align", "Anchors", "Constraints", "DragKind", "Font",
                          "ParentShowHint", "PopupMenu", "ShowHint", "Visible"}),
                   RowsWithout(kBorderRows, {"BorderHighlight", "BorderShadow", "BorderSides"}),
                   {kOwnFontParentRow,
                    {"BackColor", pkColor, "clTeal"},
                    {"BackColorStop", pkColor, "clMaroon"},
                    {"BarColor", pkColor, "clNavy"},
                    {"Font.Color", pkColor, "clWindowText"},
                    {"BarColorStop", pkColor, "clPurple"},
                    {"BarStyle", pkEnum, "bsGradient"},
                    {"GradientDirection", pkEnum, "gdBigSquareBox"},
                    {"InteriorOffset", pkInteger, "3"},
                    {"NumSegments", pkInteger, "23"},
                    {"Orientation", pkEnum, "orVertical"},
                    {"TotalParts", pkInteger, "5"},
                    {"PartsComplete", pkInteger, "2"},
                    {"Percent", pkInteger, "103"},
                    {"ShowPercent", pkBool, "False"},
                    {"ThemeAware", pkBool, "False"}}}),
         {"About"}},
        // The font, in the hint text colour, set back to the plain font's colour.
        {"TUiBalloonHints",
         JoinRows({ComponentRows(),
                   {{"Alignment", pkEnum, "taCenter"},
                    BitmapRow("Bitmaps.LowerRight"),
                    BitmapRow("Bitmaps.LowerLeft"),
                    BitmapRow("Bitmaps.UpperLeft"),
                    BitmapRow("Bitmaps.UpperRight"),
                    {"Bitmaps.TransparentColor", pkColor, "clTeal"},
                    {"CaptionWidth", pkInteger, "103"},
                    {"Color", pkColor, "clMaroon"},
                    {"FrameColor", pkColor, "clInfoText"},
                    {"Corner", pkEnum, "hcLowerLeft"},
                    {"Font.Height", pkInteger, "-15"},
                    {"Font.Color", pkColor, "clWindowText"},
                    {"HintPause", pkInteger, "503"},
                    {"HintShortPause", pkInteger, "53"},
                    {"ShowBalloon", pkBool, "False"}}}),
         {"About"}},
    });
}

// A fresh control writes none of the defaults it gives its font: they come back from its
// constructor, and a form holds no more than it did.
TEST(FoundationPublished, AFreshControlWritesNoneOfItsFontsDefaults) {
    const struct {
        const char* ClassName;
        std::vector<const char*> Paths;
    } owners[] = {{"TUiURLLabel", {"Font.Color", "Font.Style"}},
                  {"TUiProgressBar", {"Font.Color"}},
                  {"TUiBalloonHints", {"Font.Color"}}};
    for (const auto& owner : owners) {
        SCOPED_TRACE(owner.ClassName);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        const AnsiString written =
            WrittenProperties(PlaceSubject(form.get(), GetClass(owner.ClassName), nullptr));
        for (const char* path : owner.Paths) EXPECT_FALSE(WritesProperty(written, path)) << path;
    }
}

// A link and a progress bar make a font of their own; told to take their parent's font, they
// still take it once the form is read.
TEST(FoundationPublished, AControlWithAFontOfItsOwnKeepsTakingItsParentsFont) {
    for (const char* className : {"TUiURLLabel", "TUiProgressBar"}) {
        SCOPED_TRACE(className);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        form->Font()->SetColor(clTeal);
        auto* control =
            static_cast<TControl*>(PlaceSubject(form.get(), GetClass(className), nullptr));
        control->SetParentFont(true);
        ASSERT_EQ(control->Font()->Color(), clTeal);
        TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
        auto* read = static_cast<TControl*>(copy->FindComponent("Subject"));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->ParentFont());
        EXPECT_EQ(read->Font()->Color(), clTeal);
    }
}

// The blink intervals belong to the one list that every blinking control shares: a label
// publishes them but never writes them, whatever they are.
TEST(FoundationPublished, ALabelNeverWritesTheSharedBlinkIntervals) {
    TOwnedPtr<TUiLabel> label(new TUiLabel(nullptr));
    label->SetBlinkIntervalOn(700);
    label->SetBlinkIntervalOff(300);
    const AnsiString written = WrittenProperties(label.get());
    EXPECT_FALSE(WritesProperty(written, "BlinkIntervalOn"));
    EXPECT_FALSE(WritesProperty(written, "BlinkIntervalOff"));
}

// Under the mouse a fly-by label shows its fly-by colour in its font; a form written then keeps
// the label's own font colour.
TEST(FoundationPublished, ALabelUnderTheMouseStoresItsOwnFontColour) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* label = new TUiLabel(form.get());
    label->SetName("Subject");
    label->SetParent(form.get());
    label->Font()->SetColor(clMaroon);
    label->SetFlyByColor(clLime);
    label->SetFlyByEnabled(true);
    label->Perform(CM_MOUSEENTER, 0, 0);
    ASSERT_EQ(label->Font()->Color(), clLime);
    TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
    auto* read = dynamic_cast<TUiLabel*>(copy->FindComponent("Subject"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Font()->Color(), clMaroon);
    EXPECT_EQ(read->FlyByColor(), clLime);
    EXPECT_EQ(label->Font()->Color(), clLime) << "still under the mouse";
}

// Older form files stored sides of a frame the label no longer has: they are read and dropped.
TEST(FoundationPublished, LabelReadsAndDropsTheOldFrameSides) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("FrameSides");
        writer.WriteSet({"sdLeft", "sdTop"});
        writer.WriteInteger(4711);
    }
    TOwnedPtr<TUiLabel> label(new TUiLabel(nullptr));
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        reader.ReadProperty(label.get());
        EXPECT_EQ(reader.ReadInteger(), 4711);
    }
    EXPECT_FALSE(WritesProperty(WrittenProperties(label.get()), "FrameSides"));
}

}  // namespace
