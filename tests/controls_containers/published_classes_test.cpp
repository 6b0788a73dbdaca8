// Every component class of the containers, bars and tabs with the properties it publishes: each
// class is registered, each property registered with its kind, and a value other than its
// default comes back from a form stream.
#include "UiCheckGroup.h"
#include "UiFrameController.h"
#include "UiGroupBox.h"
#include "UiPageControl.h"
#include "UiPollingStatus.h"
#include "UiProgressStatus.h"
#include "UiRadioGroup.h"
#include "UiRegIniFile.h"
#include "UiSizePanel.h"
#include "UiSpacer.h"
#include "UiSplitter.h"
#include "UiStatusBar.h"
#include "UiStatusPane.h"
#include "UiTabControl.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_imagelist.h"
#include "form_fixture.h"
#include "stream_checks.h"

namespace {

const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

using Rows = std::vector<TPublishedProperty>;

Rows operator+(Rows rows, const Rows& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The class library's panel properties that the framed panels publish.
const Rows panelBaseRows = {
    {"Caption", pkString, "Readings"},      {"Color", pkColor, "clYellow"},
    {"Font.Height", pkInteger, "-15"},      {"BevelWidth", pkInteger, "3"},
    {"BorderWidth", pkInteger, "2"},        {"DockSite", pkBool, "True"},
};
// The framed panel's borders, colours, gradient, frame controller and look.
const Rows panelFrameRows = {
    {"BorderInner", pkEnum, "fsLowered"},
    {"BorderSides", pkSet, "sdLeft,sdBottom"},
    {"BorderColor", pkColor, "clRed"},
    {"FlatColor", pkColor, "clGreen"},
    {"FlatColorAdjustment", pkInteger, "-20"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameSides"},
    {"GradientColorStyle", pkEnum, "gcsCustom"},
    {"GradientColorStart", pkColor, "clAqua"},
    {"GradientColorStop", pkColor, "clPurple"},
    {"GradientDirection", pkEnum, "gdVerticalBox"},
    {"ShowDockClientCaptions", pkBool, "False"},
    {"Transparent", pkBool, "True"},
    {"VisualStyle", pkEnum, "vsGradient"},
};
// What a group box publishes besides those: its style and the class library's alignment.
const Rows groupBoxRows = panelBaseRows + panelFrameRows + Rows{
    {"Align", pkEnum, "alRight"},
    {"Alignment", pkEnum, "taCenter"},
    {"BorderOuter", pkEnum, "fsFlat"},
    {"GroupStyle", pkEnum, "gsBanner"},
};
// The framed panel's own properties that the group box leaves out.
const Rows panelOnlyRows = {
    {"AlignmentVertical", pkEnum, "avBottom"},
    {"GridColor", pkColor, "clMaroon"},
    {"GridStyle", pkEnum, "gsSolidLines"},
    {"GridXSize", pkInteger, "5"},
    {"GridYSize", pkInteger, "6"},
    {"ShowGrid", pkBool, "True"},
    {"TextMargin", pkInteger, "4"},
    {"TextMarginVertical", pkInteger, "3"},
    {"WordWrap", pkBool, "False"},
};
// The rest of the framed panel's properties, shown by every panel but the group box.
const Rows panelExtraRows = {
    {"BorderHighlight", pkColor, "clYellow"},
    {"BorderShadow", pkColor, "clNavy"},
    {"Locked", pkBool, "True"},
    {"PaintClientArea", pkBool, "False"},
    {"UseDockManager", pkBool, "False"},
};
// A panel without a caption of its own: the status bar, the splitter.
const Rows captionlessPanelRows = panelBaseRows + panelFrameRows + panelExtraRows + Rows{
    {"FullRepaint", pkBool, "False"},
};

// The item groups' own properties (the check group's AllowGrayed and the radio group's
// ItemIndex come with their class).
const Rows itemGroupRows = {
    {"Items", pkObject, "Yes|No|Maybe"},
    {"Columns", pkInteger, "2"},
    {"SpaceEvenly", pkBool, "True"},
    {"StartXPos", pkInteger, "30"},
    {"StartYPos", pkInteger, "5"},
    {"ItemHeight", pkInteger, "20"},
    {"VerticalSpacing", pkInteger, "4"},
    {"ItemFont.Height", pkInteger, "-17"},
    {"ItemFrameColor", pkColor, "clNavy"},
    {"ItemHotTrack", pkBool, "True"},
    {"ItemHighlightColor", pkColor, "clLime"},
    {"ItemHotTrackColor", pkColor, "clFuchsia"},
    {"ItemHotTrackColorType", pkEnum, "htctComplement"},
    {"CustomGlyphs", pkObject, "78x13"},
    {"UseCustomGlyphs", pkBool, "True"},
    {"TransparentColor", pkColor, "clBlue"},
    {"WinMaskColor", pkColor, "clGreen"},
    {"LightTextStyle", pkBool, "True"},
    {"TextStyle", pkEnum, "tsRaised"},
    {"TextHighlightColor", pkColor, "clWhite"},
    {"TextShadowColor", pkColor, "clGray"},
    {"TextShadowDepth", pkInteger, "3"},
    {"TabOnEnter", pkBool, "True"},
};

// The frame of every status pane.
const Rows paneFrameRows = {
    {"BorderWidth", pkInteger, "2"},
    {"FlatColor", pkColor, "clNavy"},
    {"FlatColorAdjustment", pkInteger, "-10"},
    {"FrameStyle", pkEnum, "fsRaised"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameStyle"},
    {"ParentFillColor", pkBool, "False"},
    {"FillColor", pkColor, "clYellow"},
    {"Transparent", pkBool, "False"},
};
const Rows paneBlinkRows = {
    {"Blinking", pkBool, "True"},
    {"BlinkColor", pkColor, "clRed"},
    {"BlinkIntervalOn", pkInteger, "300"},
    {"BlinkIntervalOff", pkInteger, "200"},
};
// What the plain pane publishes, and with it the glyph and marquee panes.
const Rows statusPaneRows = paneFrameRows + paneBlinkRows + Rows{
    {"Alignment", pkEnum, "taCenter"},
    {"AutoHint", pkBool, "True"},
    {"AutoSize", pkBool, "True"},
    {"Caption", pkString, "Ready"},
    {"CaptionOffset", pkInteger, "4"},
    {"DefaultWidth", pkInteger, "50"},
};
const Rows pollingRows = {
    {"Active", pkBool, "False"},
    {"Interval", pkInteger, "1000"},
};
const Rows hotSpotColorRows = {
    {"HotSpotColor", pkColor, "clYellow"},
    {"HotSpotHighlight", pkColor, "clAqua"},
    {"HotSpotFrameColor", pkColor, "clNavy"},
    {"HotSpotDotColor", pkColor, "clRed"},
};

// The tab strip's properties that the page control and the tab control both publish.
const Rows tabStripRows = {
    {"AlignTabs", pkBool, "True"},
    {"MultiLine", pkBool, "True"},
    {"AllowTabDragging", pkBool, "True"},
    {"ParentBackgroundColor", pkBool, "False"},
    {"BackgroundColor", pkColor, "clRed"},
    {"BoldCurrentTab", pkBool, "True"},
    {"TabStyle", pkEnum, "tsCutCorner"},
    {"CutCornerSize", pkInteger, "9"},
    {"FlatColor", pkColor, "clNavy"},
    {"FlatColorAdjustment", pkInteger, "-20"},
    {"HotTrack", pkBool, "False"},
    {"HotTrackColor", pkColor, "clLime"},
    {"HotTrackColorType", pkEnum, "htctComplement"},
    {"HotTrackStyle", pkEnum, "htsText"},
    {"ImageAlignment", pkEnum, "haRight"},
    {"ImageAlignmentVertical", pkEnum, "vaBottom"},
    {"ImageMargin", pkInteger, "4"},
    {"ImagePosition", pkEnum, "ipBack"},
    {"Images", pkComponent, "TImageList"},
    {"Margin", pkInteger, "3"},
    {"RowIndent", pkInteger, "7"},
    {"RowOverlap", pkInteger, "2"},
    {"ShowCardFrame", pkBool, "False"},
    {"ShowCloseButton", pkBool, "True"},
    {"ShowFocusRect", pkBool, "False"},
    {"ShowMenuButton", pkBool, "True"},
    {"ShowFullFrame", pkBool, "False"},
    {"ShowShadow", pkBool, "False"},
    {"SoftCorners", pkBool, "True"},
    {"TabColors.HighlightBar", pkColor, "clLime"},
    {"TabColors.Shadow", pkColor, "clGray"},
    {"TabColors.Unselected", pkColor, "clYellow"},
    {"TabHeight", pkInteger, "24"},
    {"TabHints", pkBool, "True"},
    {"TabOrientation", pkEnum, "toLeft"},
    {"TabOverlap", pkInteger, "3"},
    {"TabSequence", pkEnum, "tsReverse"},
    {"TabWidth", pkInteger, "80"},
    {"TextAlignment", pkEnum, "haLeft"},
    {"TextAlignmentVertical", pkEnum, "vaTop"},
    {"TextColors.DisabledHighlight", pkColor, "clWhite"},
    {"TextColors.DisabledShadow", pkColor, "clMaroon"},
    {"TextColors.Selected", pkColor, "clBlue"},
    {"TextColors.Unselected", pkColor, "clPurple"},
    {"TextOrientation", pkEnum, "orVertical"},
    {"Transparent", pkBool, "True"},
    {"UseColoredTabs", pkBool, "True"},
    {"UseGradients", pkBool, "False"},
};

const std::vector<TPublishedClass> containersTable = {
    {"TUiPanel", panelBaseRows + panelFrameRows + panelOnlyRows + panelExtraRows + Rows{
        {"Align", pkEnum, "alRight"},
        {"Alignment", pkEnum, "taRightJustify"},
        {"BorderOuter", pkEnum, "fsFlatRounded"},
        {"FullRepaint", pkBool, "False"},
    }},
    {"TUiGroupBox", groupBoxRows},
    {"TUiStatusBar", captionlessPanelRows + Rows{
        {"Align", pkEnum, "alTop"},
        {"BorderOuter", pkEnum, "fsFlat"},
        {"AutoScalePanes", pkBool, "True"},
        {"AutoStyle", pkBool, "False"},
        {"ShowSizeGrip", pkBool, "False"},
        {"SimpleCaption", pkString, "Ready"},
        {"SimpleFrameStyle", pkEnum, "fsBump"},
        {"SimpleStatus", pkBool, "True"},
    }},
    {"TUiToolbar", captionlessPanelRows + panelOnlyRows + Rows{
        {"Alignment", pkEnum, "taRightJustify"},
        {"BorderOuter", pkEnum, "fsRaised"},
        {"ShowDockClientCaptions", pkBool, "True"},
        {"FullRepaint", pkBool, "True"},
        {"Align", pkEnum, "alLeft"},
        {"AutoResize", pkBool, "False"},
        {"AutoStyle", pkBool, "False"},
        {"Background", pkObject, "16x8"},
        {"ButtonLayout", pkEnum, "blGlyphTop"},
        {"ButtonWidth", pkInteger, "60"},
        {"ButtonHeight", pkInteger, "40"},
        {"CustomizeCaptions.Title", pkString, "Tools"},
        {"CustomizeCaptions.Hint", pkString, "Untick to hide"},
        {"CustomizeCaptions.Close", pkString, "Done"},
        {"CustomizeCaptions.MoveUp", pkString, "Up"},
        {"CustomizeCaptions.MoveDown", pkString, "Down"},
        {"CustomizeCaptions.TextOptions", pkString, "Labels"},
        {"CustomizeCaptions.NoTextLabels", pkString, "None"},
        {"CustomizeCaptions.ShowTextLabels", pkString, "All"},
        {"CustomizeCaptions.SelectiveTextOnRight", pkString, "Text beside"},
        {"Images", pkComponent, "TImageList"},
        {"Margin", pkInteger, "6"},
        {"TopMargin", pkInteger, "3"},
        {"Orientation", pkEnum, "orVertical"},
        {"RegIniFile", pkComponent, "TUiRegIniFile"},
        {"RowHeight", pkInteger, "40"},
        {"ShowButtonCaptions", pkBool, "True"},
        {"ShowDivider", pkBool, "False"},
        {"TextOptions", pkEnum, "ttoCustom"},
        {"WrapControls", pkBool, "False"},
    }},
    {"TUiSpacer", {{"Grooved", pkBool, "True"}, {"Orientation", pkEnum, "orVertical"}},
     "TUiToolbar"},
    {"TUiRadioGroup", groupBoxRows + itemGroupRows + Rows{{"ItemIndex", pkInteger, "1"}}},
    {"TUiCheckGroup", groupBoxRows + itemGroupRows + Rows{{"AllowGrayed", pkBool, "True"}}},
    {"TUiStatusPane", statusPaneRows, "TUiStatusBar"},
    {"TUiGlyphStatus", statusPaneRows + Rows{
        {"Glyph", pkObject, "48x16"},
        {"NumGlyphs", pkInteger, "2"},
        {"GlyphAlignment", pkEnum, "gaRight"},
        {"GlyphOffset", pkInteger, "4"},
        {"ShowGlyph", pkBool, "False"},
        {"Images", pkComponent, "TImageList"},
        {"ImageIndex", pkInteger, "1"},
        {"DisabledIndex", pkInteger, "2"},
    }, "TUiStatusBar"},
    {"TUiProgressStatus", paneFrameRows + Rows{
        {"Alignment", pkEnum, "taRightJustify"},
        {"Hint", pkString, "Reading"},
        {"TotalParts", pkInteger, "10"},
        {"PartsComplete", pkInteger, "4"},
        {"Percent", pkInteger, "45"},
        {"BarStyle", pkEnum, "bsGradient"},
        {"ShowPercent", pkBool, "True"},
        {"BarColor", pkColor, "clRed"},
        {"BarColorStop", pkColor, "clYellow"},
        {"BackColor", pkColor, "clNavy"},
        {"BackColorStop", pkColor, "clGreen"},
        {"GradientDirection", pkEnum, "gdVerticalEnd"},
        {"NumSegments", pkInteger, "20"},
    }, "TUiStatusBar"},
    {"TUiClockStatus", paneFrameRows + pollingRows + paneBlinkRows + Rows{
        {"Format", pkString, "hh:nn"},
        {"Alignment", pkEnum, "taCenter"},
        {"AutoSize", pkBool, "True"},
        {"CaptionOffset", pkInteger, "4"},
        {"DefaultWidth", pkInteger, "50"},
    }, "TUiStatusBar"},
    {"TUiKeyStatus", paneFrameRows + pollingRows + paneBlinkRows + Rows{
        {"Key", pkEnum, "tkNumLock"},
        {"KeyOffAppearance", pkEnum, "koaDimmed"},
        {"KeyStrings.CapsLock", pkString, "CAP"},
        {"KeyStrings.NumLock", pkString, "NUM LK"},
        {"KeyStrings.ScrollLock", pkString, "SCRL"},
        {"KeyStrings.Insert", pkString, "INS"},
        {"KeyStrings.Overwrite", pkString, "OVR"},
        {"InsertState", pkEnum, "isOverwrite"},
        {"Alignment", pkEnum, "taLeftJustify"},
        {"AutoSize", pkBool, "True"},
        {"DefaultWidth", pkInteger, "50"},
    }, "TUiStatusBar"},
    {"TUiResourceStatus", paneFrameRows + pollingRows + paneBlinkRows + Rows{
        {"Hint", pkString, "Free memory"},
        {"Alignment", pkEnum, "taCenter"},
        {"CaptionOffset", pkInteger, "4"},
        {"BackColor", pkColor, "clNavy"},
        {"BackColorStop", pkColor, "clGreen"},
        {"BarColor", pkColor, "clRed"},
        {"BarColorStop", pkColor, "clYellow"},
        {"BarStyle", pkEnum, "bsLED"},
        {"ShowPercent", pkBool, "True"},
        {"DisplayStyle", pkEnum, "dsText"},
        {"GradientDirection", pkEnum, "gdVerticalEnd"},
        {"NumSegments", pkInteger, "20"},
        {"Orientation", pkEnum, "orVertical"},
        {"ResourceStrings.System", pkString, "Sys"},
        {"ResourceStrings.Memory", pkString, "Mem"},
    }, "TUiStatusBar"},
    {"TUiVersionInfo", {{"FilePath", pkString, "C:\\no such.exe"}}},
    {"TUiFieldStatus", paneFrameRows + paneBlinkRows + Rows{
        {"FieldLabel", pkString, "Version"},
        {"FieldLabelColor", pkColor, "clBlack"},
        {"Caption", pkString, "1.0"},
        {"AutoHint", pkBool, "True"},
        {"Alignment", pkEnum, "taCenter"},
        {"AutoSize", pkBool, "True"},
        {"CaptionOffset", pkInteger, "4"},
    }, "TUiStatusBar"},
    {"TUiVersionInfoStatus", paneFrameRows + Rows{
        {"FieldLabel", pkString, "Version"},
        {"FieldLabelColor", pkColor, "clBlack"},
        {"VersionInfo", pkComponent, "TUiVersionInfo"},
        {"Field", pkEnum, "vifFileVersion"},
    }, "TUiStatusBar"},
    {"TUiMarqueeStatus", statusPaneRows + Rows{
        {"ScrollType", pkEnum, "stLeftToRight"},
        {"Scrolling", pkBool, "False"},
        {"ScrollSize", pkInteger, "2"},
        {"ScrollDelay", pkInteger, "50"},
    }, "TUiStatusBar"},
    // Percent, UsePercent and their margins; a fixed lower-right pane turns UsePercent off and
    // ParentColor keeps Color from being stored, so they have a row of their own below.
    {"TUiSplitter", captionlessPanelRows + hotSpotColorRows + Rows{
        {"BorderOuter", pkEnum, "fsFlat"},
        {"Align", pkEnum, "alTop"},
        {"Orientation", pkEnum, "orVertical"},
        {"Position", pkInteger, "60"},
        {"Percent", pkInteger, "37"},
        {"UsePercent", pkBool, "True"},
        {"PercentMin", pkInteger, "10"},
        {"PercentMax", pkInteger, "90"},
        {"SplitterWidth", pkInteger, "9"},
        {"SplitterStyle", pkEnum, "ssGroove"},
        {"GradientPath", pkEnum, "gpBottomToTop"},
        {"GradientColorAdjustment", pkInteger, "-10"},
        {"LockBar", pkBool, "True"},
        {"RealTimeDrag", pkBool, "True"},
        {"UpperLeft.BorderColor", pkColor, "clRed"},
        {"UpperLeft.BorderInner", pkEnum, "fsFlat"},
        {"UpperLeft.BorderOuter", pkEnum, "fsLowered"},
        {"UpperLeft.BorderWidth", pkInteger, "2"},
        {"UpperLeft.FlatColor", pkColor, "clNavy"},
        {"UpperLeft.FlatColorAdjustment", pkInteger, "-5"},
        {"UpperLeft.DockSite", pkBool, "True"},
        {"UpperLeft.ShowDockClientCaptions", pkBool, "False"},
        {"LowerRight.Color", pkColor, "clYellow"},
        {"LowerRight.Visible", pkBool, "False"},
        {"HotSpotVisible", pkBool, "True"},
        {"HotSpotDirection", pkEnum, "hsdBoth"},
        {"HotSpotSizePercent", pkInteger, "60"},
        {"HotSpotIgnoreMargins", pkBool, "False"},
    }},
    {"TUiSplitter", {
        {"ParentColor", pkBool, "True"},
        {"FixedPane", pkEnum, "fpLowerRight"},
        {"MarginMin", pkInteger, "20"},
        {"MarginMax", pkInteger, "30"},
    }},
    {"TUiSizePanel", captionlessPanelRows + panelOnlyRows + hotSpotColorRows + Rows{
        {"Alignment", pkEnum, "taRightJustify"},
        {"BorderOuter", pkEnum, "fsFlat"},
        {"Align", pkEnum, "alTop"},
        {"Side", pkEnum, "sdBottom"},
        {"SizeBarWidth", pkInteger, "9"},
        {"SizeBarStyle", pkEnum, "ssGroove"},
        {"MarginMin", pkInteger, "3"},
        {"MarginMax", pkInteger, "20"},
        {"LockBar", pkBool, "True"},
        {"RealTimeDrag", pkBool, "True"},
        {"HotSpotVisible", pkBool, "True"},
        {"HotSpotIgnoreMargins", pkBool, "True"},
        {"HotSpotSizePercent", pkInteger, "60"},
        {"GradientColorAdjustment", pkInteger, "-10"},
        {"GradientPath", pkEnum, "gpBottomToTop"},
    }},
    {"TUiTabControl", tabStripRows + Rows{
        {"Tabs", pkObject, "3"},
        {"ShowCard", pkBool, "False"},
        {"TabIndexDefault", pkInteger, "1"},
        {"TabIndex", pkInteger, "1"},
    }},
    {"TUiPageControl", tabStripRows + Rows{
        {"SaveResources", pkBool, "True"},
        {"DblClickUndocks", pkBool, "False"},
        {"DockSite", pkBool, "True"},
        {"ActivePage", pkComponent, "TUiTabSheet in Subject"},
        {"TabIndex", pkInteger, "0"},
    }},
    // A default page replaces the active page once the form is loaded, so it has a row of its
    // own.
    {"TUiPageControl", {{"ActivePageDefault", pkComponent, "TUiTabSheet in Subject"}}},
    {"TUiTabSheet", {
        {"Caption", pkString, "Readings"},
        {"Color", pkColor, "clYellow"},
        {"DisabledIndex", pkInteger, "2"},
        {"ImageIndex", pkInteger, "1"},
        {"TabEnabled", pkBool, "False"},
        {"TabVisible", pkBool, "False"},
    }, "TUiPageControl"},
};

TEST(ContainersPublished, EveryPublishedPropertyOfEveryClassComesBackFromAFormStream) {
    RegisterClasses({TUiFrameController::StaticClass(), TImageList::StaticClass(),
                     TUiRegIniFile::StaticClass()});
    // Naming each class links its unit, and with it the unit's registration, from the library.
    for (const TMetaClass* meta :
         {TUiPanel::StaticClass(), TUiGroupBox::StaticClass(), TUiStatusBar::StaticClass(),
          TUiToolbar::StaticClass(), TUiSpacer::StaticClass(), TUiRadioGroup::StaticClass(),
          TUiCheckGroup::StaticClass(), TUiStatusPane::StaticClass(), TUiGlyphStatus::StaticClass(),
          TUiProgressStatus::StaticClass(), TUiClockStatus::StaticClass(),
          TUiKeyStatus::StaticClass(), TUiResourceStatus::StaticClass(),
          TUiVersionInfo::StaticClass(), TUiFieldStatus::StaticClass(),
          TUiVersionInfoStatus::StaticClass(), TUiMarqueeStatus::StaticClass(),
          TUiSplitter::StaticClass(), TUiSizePanel::StaticClass(), TUiTabControl::StaticClass(),
          TUiPageControl::StaticClass(), TUiTabSheet::StaticClass()})
        ASSERT_TRUE(meta->CanCreate());
    ExpectPublishedClassesStream(containersTable);
}

}  // namespace
