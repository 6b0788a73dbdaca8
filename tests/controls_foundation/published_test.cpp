// The control foundation's published properties: every component class of the library's
// buttons, labels, hints, borders, meters, pickers, progress bars and settings components, each
// property set apart from its default, written to a form stream and read back. A class listed
// twice has properties that rule each other out (a frame controller takes over the colours).
#include <gtest/gtest.h>

#include "UiBalloonHint.h"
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
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "published_tables.h"
#include "stream_checks.h"

namespace {

// The face and text settings that the push buttons and the check boxes share.
const std::vector<TPublishedProperty> kButtonLookRows = {
    {"AlignmentVertical", pkEnum, "avBottom"},
    {"HotTrack", pkBool, "True"},
    {"HotTrackColor", pkColor, "clTeal"},
    {"HotTrackColorType", pkEnum, "htctComplement"},
    {"HighlightColor", pkColor, "clTeal"},
    {"LightTextStyle", pkBool, "True"},
    {"TextStyle", pkEnum, "tsRaised"},
    {"TextHighlightColor", pkColor, "clTeal"},
    {"TextShadowColor", pkColor, "clTeal"},
    {"TextShadowDepth", pkInteger, "5"}};

// The check box's and the radio button's glyph, colours and read-only mode.
const std::vector<TPublishedProperty> kGlyphButtonRows = {
    {"Alignment", pkEnum, "taLeftJustify"},
    {"Checked", pkBool, "True"},
    {"FillColor", pkColor, "clTeal"},
    {"FocusColor", pkColor, "clMaroon"},
    {"FrameColor", pkColor, "clTeal"},
    {"DisabledColor", pkColor, "clTeal"},
    {"ReadOnlyColor", pkColor, "clTeal"},
    {"TransparentColor", pkColor, "clTeal"},
    {"WinMaskColor", pkColor, "clTeal"},
    {"UseCustomGlyphs", pkBool, "True"},
    {"ReadOnly", pkBool, "True"},
    {"ReadOnlyColorOnFocus", pkBool, "True"},
    {"TabOnEnter", pkBool, "True"},
    {"Transparent", pkBool, "True"},
    {"HotTrackStyle", pkEnum, "htsFrame"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};

// The borders of the label and the border (the LED display and meter build on the border).
const std::vector<TPublishedProperty> kBorderRows = {
    {"BevelWidth", pkInteger, "4"},
    {"BorderWidth", pkInteger, "3"},
    {"BorderColor", pkColor, "clTeal"},
    {"BorderInner", pkEnum, "fsBump"},
    {"BorderOuter", pkEnum, "fsBump"},
    {"BorderHighlight", pkColor, "clTeal"},
    {"BorderShadow", pkColor, "clTeal"},
    {"BorderSides", pkSet, "sdLeft,sdTop"},
    {"FlatColor", pkColor, "clTeal"},
    {"FlatColorAdjustment", pkInteger, "33"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};

TEST(FoundationPublished, EveryPublishedPropertyComesBack) {
    // The classes' units are linked in by name; the components they refer to are made by name.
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
             TUiProgressBar::StaticClass(), TUiBalloonHints::StaticClass()})
        ASSERT_NE(meta, nullptr);
    RegisterClasses({TImageList::StaticClass(), TPopupMenu::StaticClass()});
    ExpectPublishedClassesStream({
        {"TUiFrameController",
         {
          {"Color", pkColor, "clTeal"},
          {"FlatButtonColor", pkColor, "clTeal"},
          {"FlatButtons", pkBool, "False"},
          {"DisabledColor", pkColor, "clTeal"},
          {"ReadOnlyColor", pkColor, "clTeal"},
          {"ReadOnlyColorOnFocus", pkBool, "True"},
          {"FocusColor", pkColor, "clMaroon"},
          {"FrameColor", pkColor, "clTeal"},
          {"FrameHotColor", pkColor, "clTeal"},
          {"FrameHotTrack", pkBool, "True"},
          {"FrameHotStyle", pkEnum, "fsBump"},
          {"FrameSides", pkSet, "sdLeft,sdTop"},
          {"FrameStyle", pkEnum, "fsBump"},
          {"FrameVisible", pkBool, "True"},
          {"FramingPreference", pkEnum, "fpCustomFraming"},
          {"RegIniFile", pkComponent, "TUiRegIniFile"}}},
        {"TUiFrameController",
         {
          {"ParentColor", pkBool, "True"}}},
        {"TUiRegIniFile",
         {
          {"Path", pkString, "Sample"},
          {"PathType", pkEnum, "ptRegistry"},
          {"RegKey", pkEnum, "hkeyClassesRoot"},
          {"RegAccess", pkSet, "keyQueryValue,keyRead"}}},
        {"TUiMenuController",
         {
          {"GradientColorStyle", pkEnum, "gcsCustom"},
          {"SelectionColorStart", pkColor, "clTeal"},
          {"SelectionColorStop", pkColor, "clTeal"},
          {"SelectionFrameColor", pkColor, "clTeal"},
          {"IconBarColorStart", pkColor, "clTeal"},
          {"IconBarColorStop", pkColor, "clTeal"},
          {"MenuColor", pkColor, "clTeal"},
          {"MenuFontColor", pkColor, "clTeal"}}},
        {"TUiDialogComponent",
         {
          {"CenterToParent", pkBool, "True"},
          {"OriginLeft", pkInteger, "103"},
          {"OriginTop", pkInteger, "103"},
          {"Position", pkEnum, "poDefault"}}},
        {"TUiCustomColors",
         {
          {"RegIniFile", pkComponent, "TUiRegIniFile"}}},
        {"TUiButton", JoinRows({kButtonLookRows, {
              {"ThemeAware", pkBool, "False"},
              {"Alignment", pkEnum, "taLeftJustify"},
              {"AllowAllUp", pkBool, "True"},
              {"Cancel", pkBool, "True"},
              {"Default", pkBool, "True"},
              {"DropDownOnEnter", pkBool, "False"},
              {"ShowDownPattern", pkBool, "False"},
              {"ShowFocusRect", pkBool, "False"},
              {"FrameColor", pkColor, "clTeal"},
              {"GroupIndex", pkInteger, "3"},
              {"Down", pkBool, "True"},
              {"ModalResult", pkInteger, "3"}}})},
        {"TUiBitBtn",
         {
          {"Caption", pkString, "Sample"},
          {"Cancel", pkBool, "True"},
          {"Default", pkBool, "True"},
          {"ModalResult", pkInteger, "3"},
          {"NumGlyphs", pkInteger, "4"},
          {"Layout", pkEnum, "blGlyphBottom"},
          {"Margin", pkInteger, "5"},
          {"Spacing", pkInteger, "7"},
          {"Images", pkComponent, "TImageList"},
          {"ImageIndex", pkInteger, "2"},
          {"DisabledIndex", pkInteger, "2"}}},
        {"TUiBitBtn",
         {
          {"Kind", pkEnum, "bkAbort"}}},
        {"TUiMenuButton",
         {
          {"DropDownMenu", pkComponent, "TPopupMenu"},
          {"ShowArrow", pkBool, "False"}}},
        {"TUiToolButton",
         {
          {"Width", pkInteger, "28"},
          {"Height", pkInteger, "28"},
          {"UseToolbarButtonSize", pkBool, "False"},
          {"UseToolbarButtonLayout", pkBool, "False"},
          {"UseToolbarShowCaption", pkBool, "False"},
          {"UseToolbarVisualStyle", pkBool, "False"},
          {"Flat", pkBool, "False"},
          {"Transparent", pkBool, "False"},
          {"AllowAllUp", pkBool, "True"},
          {"Layout", pkEnum, "blGlyphBottom"},
          {"ShowCaption", pkBool, "True"},
          {"VisualStyle", pkEnum, "vsClassic"},
          {"GradientColorStyle", pkEnum, "gcsCustom"},
          {"SelectionColorStart", pkColor, "clTeal"},
          {"SelectionColorStop", pkColor, "clTeal"},
          {"SelectionFrameColor", pkColor, "clTeal"},
          {"Alignment", pkEnum, "taLeftJustify"},
          {"Images", pkComponent, "TImageList"},
          {"ImageIndex", pkInteger, "2"},
          {"DownIndex", pkInteger, "2"},
          {"DisabledIndex", pkInteger, "2"},
          {"HotIndex", pkInteger, "2"},
          {"GroupIndex", pkInteger, "3"},
          {"Down", pkBool, "True"},
          {"DropDownMenu", pkComponent, "TPopupMenu"}}},
        {"TUiToolButton",
         {
          {"ToolStyle", pkEnum, "tsDropDown"}}},
        {"TUiToolbarButton",
         {
          {"Caption", pkString, "Sample"},
          {"HotNumGlyphs", pkInteger, "4"},
          {"UseHotGlyph", pkBool, "True"},
          {"IgnoreActionCaption", pkBool, "True"},
          {"Flat", pkBool, "False"}}},
        {"TUiToolbarButton",
         {
          {"ShowCaption", pkBool, "False"}}},
        {"TUiMenuToolbarButton",
         {
          {"DropDownMenu", pkComponent, "TPopupMenu"},
          {"ShowArrow", pkBool, "False"},
          {"Margin", pkInteger, "5"}}},
        {"TUiControlButton",
         {
          {"Style", pkEnum, "cbsDown"},
          {"Flat", pkBool, "True"},
          {"NumGlyphs", pkInteger, "4"},
          {"RepeatClicks", pkBool, "True"},
          {"InitialDelay", pkInteger, "403"},
          {"Delay", pkInteger, "103"}}},
        {"TUiRadioButton", JoinRows({kButtonLookRows, kGlyphButtonRows})},
        {"TUiRadioButton",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiCheckBox", JoinRows({kButtonLookRows, kGlyphButtonRows, {
              {"AllowGrayed", pkBool, "True"}}})},
        {"TUiCheckBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"State", pkEnum, "cbGrayed"}}},
        {"TUiShapeButton",
         {
          {"AutoSize", pkBool, "False"},
          {"BevelWidth", pkInteger, "1"},
          {"BevelHighlightColor", pkColor, "clTeal"},
          {"BevelShadowColor", pkColor, "clTeal"},
          {"BorderStyle", pkEnum, "bsNone"},
          {"BorderColor", pkColor, "clTeal"},
          {"PreciseClick", pkBool, "False"},
          {"PreciseShowHint", pkBool, "False"},
          {"CaptionX", pkInteger, "3"},
          {"CaptionY", pkInteger, "3"},
          {"CaptionPosition", pkEnum, "cpXY"}}},
        {"TUiLabel", JoinRows({kBorderRows, {
              {"Angle", pkInteger, "3"},
              {"ShadowDepth", pkInteger, "5"},
              {"TextMargin", pkInteger, "3"},
              {"BlinkIntervalOff", pkInteger, "503"},
              {"BlinkIntervalOn", pkInteger, "503"},
              {"Blinking", pkBool, "True"},
              {"FlyByEnabled", pkBool, "True"},
              {"LightTextStyle", pkBool, "True"},
              {"BlinkColor", pkColor, "clTeal"},
              {"FlyByColor", pkColor, "clTeal"},
              {"HighlightColor", pkColor, "clTeal"},
              {"ShadowColor", pkColor, "clTeal"},
              {"CondenseCaption", pkEnum, "ccAtEnd"},
              {"CenterPoint", pkEnum, "cpLeftCenter"},
              {"Layout", pkEnum, "tlBottom"},
              {"Rotation", pkEnum, "roCurve"},
              {"TextStyle", pkEnum, "tsRaised"}}})},
        {"TUiLabel",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiURLLabel",
         {
          {"Cursor", pkInteger, "26003"},
          {"URL", pkString, "Sample"},
          {"Visited", pkBool, "True"},
          {"UnvisitedColor", pkColor, "clTeal"},
          {"VisitedColor", pkColor, "clTeal"}}},
        {"TUiBorder", JoinRows({kBorderRows})},
        {"TUiBorder",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiLEDDisplay",
         {
          {"BorderOuter", pkEnum, "fsBump"},
          {"Alignment", pkEnum, "taCenter"},
          {"BackColor", pkColor, "clTeal"},
          {"SegOnColor", pkColor, "clTeal"},
          {"SegOffColor", pkColor, "clTeal"},
          {"ScrollType", pkEnum, "stLeftToRight"},
          {"Scrolling", pkBool, "True"},
          {"ScrollDelay", pkInteger, "103"}}},
        {"TUiMeter",
         {
          {"BorderOuter", pkEnum, "fsBump"},
          {"Min", pkInteger, "3"},
          {"Max", pkInteger, "103"},
          {"Value", pkInteger, "3"},
          {"TrapezoidMin", pkInteger, "9"},
          {"Direction", pkEnum, "dirDown"},
          {"MeterType", pkEnum, "mtBar3D"},
          {"MeterShape", pkEnum, "msTrapezoidal"},
          {"BarColor", pkColor, "clTeal"},
          {"BackColor", pkColor, "clTeal"},
          {"SegOffColor", pkColor, "clTeal"},
          {"BrushStyle", pkEnum, "bsBDiagonal"},
          {"ShowPercent", pkBool, "False"},
          {"SegSpacing", pkInteger, "5"},
          {"Seg1Count", pkInteger, "8"},
          {"Seg1Color", pkColor, "clTeal"},
          {"Seg2Count", pkInteger, "6"},
          {"Seg2Color", pkColor, "clTeal"},
          {"Seg3Count", pkInteger, "5"},
          {"Seg3Color", pkColor, "clTeal"},
          {"TrapezoidDir", pkEnum, "tdSmallToLarge"},
          {"TrapezoidShape", pkEnum, "tsLeft"}}},
        {"TUiColorPicker",
         {
          {"BorderWidth", pkInteger, "5"},
          {"BorderColor", pkColor, "clTeal"},
          {"FlatColorAdjustment", pkInteger, "3"},
          {"ButtonColor", pkColor, "clTeal"},
          {"CustomColor", pkColor, "clTeal"},
          {"DefaultColor", pkColor, "clTeal"},
          {"SelectedColor", pkColor, "clTeal"},
          {"CustomColorCaption", pkString, "Sample"},
          {"DefaultColorCaption", pkString, "Sample"},
          {"NoColorCaption", pkString, "Sample"},
          {"CustomColors", pkComponent, "TUiCustomColors"},
          {"ColorDlgOptions", pkSet, "cdFullOpen,cdShowHelp"},
          {"ShowColorHints", pkBool, "False"},
          {"ShowNoColor", pkBool, "True"},
          {"ShowCustomColor", pkBool, "True"},
          {"ShowDefaultColor", pkBool, "True"},
          {"ShowSystemColors", pkBool, "True"}}},
        {"TUiProgressBar",
         {
          {"BevelWidth", pkInteger, "4"},
          {"BorderWidth", pkInteger, "3"},
          {"BorderColor", pkColor, "clTeal"},
          {"BorderInner", pkEnum, "fsBump"},
          {"BorderOuter", pkEnum, "fsBump"},
          {"FlatColor", pkColor, "clTeal"},
          {"FlatColorAdjustment", pkInteger, "33"},
          {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"},
          {"BackColor", pkColor, "clTeal"},
          {"BackColorStop", pkColor, "clTeal"},
          {"BarColor", pkColor, "clTeal"},
          {"BarColorStop", pkColor, "clTeal"},
          {"BarStyle", pkEnum, "bsGradient"},
          {"GradientDirection", pkEnum, "gdBigSquareBox"},
          {"InteriorOffset", pkInteger, "3"},
          {"NumSegments", pkInteger, "23"},
          {"Orientation", pkEnum, "orVertical"},
          {"TotalParts", pkInteger, "3"},
          {"PartsComplete", pkInteger, "3"},
          {"Percent", pkInteger, "103"},
          {"ShowPercent", pkBool, "False"},
          {"ThemeAware", pkBool, "False"}}},
        {"TUiProgressBar",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiBalloonHints",
         {
          {"Alignment", pkEnum, "taCenter"},
          {"Bitmaps.TransparentColor", pkColor, "clTeal"},
          {"CaptionWidth", pkInteger, "103"},
          {"Color", pkColor, "clTeal"},
          {"FrameColor", pkColor, "clTeal"},
          {"Corner", pkEnum, "hcLowerLeft"},
          {"Font.Height", pkInteger, "-15"},
          {"HintPause", pkInteger, "503"},
          {"HintShortPause", pkInteger, "53"},
          {"ShowBalloon", pkBool, "False"}}},
    });
    ExpectPublishedContentStreams({
        {"TUiCustomColors", {}, {"Colors"}},
        {"TUiBitBtn", {"Glyph"}, {}},
        {"TUiToolbarButton", {"HotGlyph"}, {}},
        {"TUiControlButton", {"Glyph"}, {}},
        {"TUiRadioButton", {"CustomGlyphs"}, {}},
        {"TUiCheckBox", {"CustomGlyphs"}, {}},
        {"TUiShapeButton", {"Bitmap"}, {}},
        {"TUiMeter", {"Bitmap"}, {}},
        {"TUiBalloonHints",
         {"Bitmaps.LowerRight", "Bitmaps.LowerLeft", "Bitmaps.UpperLeft", "Bitmaps.UpperRight"},
         {}},
    });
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
