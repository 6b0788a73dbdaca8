// Every component class of the containers, bars and tabs with what its documentation says it
// publishes: the class's names compared both ways with what it registers, then every sample set
// on one control (the settings that depend on each other together), written to a form stream
// and read back. Sub-objects' names are compared both ways as well.
#include <algorithm>
#include <memory>
#include <string>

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
#include "UiTabButtons.h"
#include "UiTabControl.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_imagelist.h"
#include "cl_sys.h"
#include "form_fixture.h"
#include "published_runs.h"

namespace {

using Rows = std::vector<TPublishedProperty>;
using Names = std::vector<const char*>;

// The class library's panel properties that the framed panel publishes by name (Align, Caption,
// Color and Font are every control's).
const Rows libraryPanelRows = {
    {"Alignment", pkEnum, "taRightJustify"},
    {"BevelWidth", pkInteger, "3"},
    {"BorderWidth", pkInteger, "2"},
    {"FullRepaint", pkBool, "False"},
    {"Locked", pkBool, "True"},
    {"DockSite", pkBool, "True"},
    {"UseDockManager", pkBool, "False"},
};

// The framed panel's own table.
const Rows panelOwnRows = {
    {"AlignmentVertical", pkEnum, "avBottom"},
    {"BorderInner", pkEnum, "fsLowered"},
    {"BorderOuter", pkEnum, "fsFlatRounded"},
    {"BorderSides", pkSet, "sdLeft,sdBottom"},
    {"BorderColor", pkColor, "clRed"},
    {"BorderHighlight", pkColor, "clYellow"},
    {"BorderShadow", pkColor, "clNavy"},
    {"FlatColor", pkColor, "clGreen"},
    {"FlatColorAdjustment", pkInteger, "-20"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameSides"},
    {"GradientColorStyle", pkEnum, "gcsCustom"},
    {"GradientColorStart", pkColor, "clAqua"},
    {"GradientColorStop", pkColor, "clPurple"},
    {"GradientDirection", pkEnum, "gdVerticalBox"},
    {"GridColor", pkColor, "clMaroon"},
    {"GridStyle", pkEnum, "gsSolidLines"},
    {"GridXSize", pkInteger, "5"},
    {"GridYSize", pkInteger, "6"},
    {"PaintClientArea", pkBool, "False"},
    {"ShowDockClientCaptions", pkBool, "False"},
    {"ShowGrid", pkBool, "True"},
    {"TextMargin", pkInteger, "4"},
    {"TextMarginVertical", pkInteger, "3"},
    {"Transparent", pkBool, "True"},
    {"VisualStyle", pkEnum, "vsGradient"},
    {"WordWrap", pkBool, "False"},
};

// What the framed panel publishes: every windowed control's properties (its list names the
// panel's own class-library properties and leaves the plain control ones as they are), the
// class library's panel properties it names and its own.
const Rows& PanelRows() {
    static const Rows rows = JoinRows({WinControlRows(), libraryPanelRows, panelOwnRows});
    return rows;
}

// The caption's placement and the grid: what a panel without a caption of its own leaves out.
const Names captionAndGrid = {
    "Alignment", "AlignmentVertical", "GridColor", "GridStyle", "GridXSize",
    "GridYSize", "ShowGrid", "TextMargin", "TextMarginVertical", "WordWrap"};

// The group box: every windowed control's properties, the class library's alignment, bevel and
// band widths and docking site, and the part of the framed panel's own table it names.
const Rows& GroupBoxRows() {
    static const Rows rows = JoinRows(
        {WinControlRows(),
         RowsNamed(libraryPanelRows, {"Alignment", "BevelWidth", "BorderWidth", "DockSite"}),
         RowsNamed(panelOwnRows,
                   {"BorderColor", "BorderInner", "BorderOuter", "BorderSides", "FlatColor",
                    "FlatColorAdjustment", "FrameController", "FrameControllerNotifications",
                    "GradientColorStyle", "GradientColorStart", "GradientColorStop",
                    "GradientDirection", "ShowDockClientCaptions", "Transparent",
                    "VisualStyle"}),
         {{"GroupStyle", pkEnum, "gsBanner"}}});
    return rows;
}

// The radio and check groups' own table. A custom glyph strip switches its use on, so the strip
// with its use switched off again reads back only when reading the strip leaves the switch. The
// items' font, which follows the group's until set on its own, is set to the plain font's
// colour where the group's font has another.
const Rows itemGroupRows = {
    {"Font.Color", pkColor, "clTeal"},
    {"ItemFont.Color", pkColor, "clWindowText"},
    {"Items", pkObject, "Yes|No|Maybe"},
    {"Columns", pkInteger, "2"},
    {"SpaceEvenly", pkBool, "True"},
    {"StartXPos", pkInteger, "30"},
    {"StartYPos", pkInteger, "5"},
    {"ItemHeight", pkInteger, "20"},
    {"VerticalSpacing", pkInteger, "4"},
    {"ItemFont.Height", pkInteger, "-13"},
    {"ItemFrameColor", pkColor, "clNavy"},
    {"ItemHotTrack", pkBool, "True"},
    {"ItemHighlightColor", pkColor, "clLime"},
    {"ItemHotTrackColor", pkColor, "clFuchsia"},
    {"ItemHotTrackColorType", pkEnum, "htctComplement"},
    {"CustomGlyphs", pkObject, "78x13"},
    {"UseCustomGlyphs", pkBool, "False", nullptr, "CustomGlyphs"},
    {"TransparentColor", pkColor, "clBlue"},
    {"WinMaskColor", pkColor, "clGreen"},
    {"LightTextStyle", pkBool, "True"},
    {"TextStyle", pkEnum, "tsRaised"},
    {"TextHighlightColor", pkColor, "clWhite"},
    {"TextShadowColor", pkColor, "clGray"},
    {"TextShadowDepth", pkInteger, "3"},
    {"TabOnEnter", pkBool, "True"},
};

// The status bar: the framed panel's but the caption's placement and the grid, and its own.
const Rows& StatusBarRows() {
    static const Rows rows = JoinRows({RowsWithout(PanelRows(), captionAndGrid),
                                       {{"AutoScalePanes", pkBool, "True"},
                                        {"AutoStyle", pkBool, "False"},
                                        {"ShowSizeGrip", pkBool, "False"},
                                        {"SimpleCaption", pkString, "Ready"},
                                        {"SimpleFrameStyle", pkEnum, "fsBump"},
                                        {"SimpleStatus", pkBool, "True"}}});
    return rows;
}

// The toolbar: the framed panel's, with samples away from its own defaults, and its own table.
// Presets of TextOptions set the button size, layout and row height, ShowDivider sets the outer
// border and an alignment sizes a toolbar that sizes itself: each is read without undoing the
// others, so a row height away from the preset, an outer border other than the divider's and
// the size of a toolbar that does not size itself come back.
const Rows& ToolbarRows() {
    static const Rows rows = JoinRows(
        {{{"AutoResize", pkBool, "False"}},
         RowsWithout(PanelRows(), {"FullRepaint", "ShowDockClientCaptions", "BorderOuter"}),
         {{"FullRepaint", pkBool, "True"},
          {"ShowDockClientCaptions", pkBool, "True"},
          {"AutoStyle", pkBool, "False"},
          {"Background", pkObject, "16x8"},
          {"ButtonLayout", pkEnum, "blGlyphTop"},
          {"ButtonWidth", pkInteger, "60"},
          {"ButtonHeight", pkInteger, "40"},
          {"ShowButtonCaptions", pkBool, "True"},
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
          {"RegIniFile", pkComponent, "TUiRegIniFile"},
          {"Orientation", pkEnum, "orVertical"},
          {"TextOptions", pkEnum, "ttoShowTextLabels"},
          {"RowHeight", pkInteger, "50"},
          {"ShowDivider", pkBool, "False"},
          {"BorderOuter", pkEnum, "fsRaised"},
          {"WrapControls", pkBool, "False"}}});
    return rows;
}

// The frame of every status pane, published by the pane base itself.
const Rows paneFrameRows = {
    {"BorderWidth", pkInteger, "2"},
    {"FillColor", pkColor, "clYellow"},
    {"ParentFillColor", pkBool, "False"},
    {"FlatColor", pkColor, "clNavy"},
    {"FlatColorAdjustment", pkInteger, "-10"},
    {"FrameStyle", pkEnum, "fsRaised"},
    {"FrameController", pkComponent, "TUiFrameController"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameStyle"},
    {"Transparent", pkBool, "False"},
};

// What every status pane publishes: the class library's properties its documentation names, the
// bounds, cursor and hint every control has, and the pane base's frame.
const Rows& PaneBaseRows() {
    static const Rows rows = JoinRows(
        {EveryControlRows(),
         RowsNamed(ControlRows(), {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font",
                                   "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu",
                                   "ShowHint", "Visible", "DragCursor", "DragKind", "DragMode"}),
         paneFrameRows});
    return rows;
}

// The caption and blinking of the plain pane, from which each pane chooses. The blink intervals
// are the program's, shared by every blinking control (a test below reads them from a stream
// written with others).
const Rows paneCaptionRows = {
    {"Alignment", pkEnum, "taCenter"},
    {"AutoHint", pkBool, "True"},
    {"AutoSize", pkBool, "True"},
    {"Blinking", pkBool, "True"},
    {"BlinkColor", pkColor, "clRed"},
    {"BlinkIntervalOn", pkInteger, "300"},
    {"BlinkIntervalOff", pkInteger, "200"},
    {"Caption", pkString, "Ready"},
    {"CaptionOffset", pkInteger, "4"},
    {"DefaultWidth", pkInteger, "50"},
};

const Names blinkNames = {"Blinking", "BlinkColor", "BlinkIntervalOn",
                                             "BlinkIntervalOff"};

const Rows& StatusPaneRows() {
    static const Rows rows = JoinRows({PaneBaseRows(), paneCaptionRows});
    return rows;
}

// The polling panes' shared timer, the program's for all of them.
const Rows pollingRows = {
    {"Active", pkBool, "False"},
    {"Interval", pkInteger, "1000"},
};

// The bar of the progress and resource panes.
const Rows barRows = {
    {"BarStyle", pkEnum, "bsGradient"},
    {"ShowPercent", pkBool, "True"},
    {"BarColor", pkColor, "clRed"},
    {"BarColorStop", pkColor, "clYellow"},
    {"BackColor", pkColor, "clNavy"},
    {"BackColorStop", pkColor, "clGreen"},
    {"GradientDirection", pkEnum, "gdVerticalEnd"},
    {"NumSegments", pkInteger, "20"},
};

const Rows fieldRows = {
    {"FieldLabel", pkString, "Version"},
    {"FieldLabelColor", pkColor, "clBlack"},
};

// What the field pane publishes besides the pane base's.
const Rows fieldPaneCaptionRows = RowsNamed(
    paneCaptionRows, {"Caption", "AutoHint", "Alignment", "AutoSize", "Blinking", "BlinkColor",
                      "BlinkIntervalOn", "BlinkIntervalOff", "CaptionOffset"});

const Rows hotSpotColorRows = {
    {"HotSpotColor", pkColor, "clYellow"},
    {"HotSpotHighlight", pkColor, "clAqua"},
    {"HotSpotFrameColor", pkColor, "clNavy"},
    {"HotSpotDotColor", pkColor, "clRed"},
};

// The settings of one splitter pane, under the splitter's UpperLeft or LowerRight.
Rows PaneDataRows(const char* pane) {
    static const Rows rows = {
        {"BorderColor", pkColor, "clRed"},
        {"BorderInner", pkEnum, "fsFlat"},
        {"BorderOuter", pkEnum, "fsLowered"},
        {"BorderWidth", pkInteger, "2"},
        {"Color", pkColor, "clYellow"},
        {"FlatColor", pkColor, "clNavy"},
        {"FlatColorAdjustment", pkInteger, "-5"},
        {"DockSite", pkBool, "True"},
        {"ShowDockClientCaptions", pkBool, "False"},
        {"Visible", pkBool, "False"},
    };
    return RowsBelow(pane, rows);
}

// The splitter: the framed panel's but the caption's placement, the grid, the full repaint, the
// lock and the dock clients' captions (its documentation keeps only the border, colour, gradient
// and visual-style ones besides the class library's), and its own table. Its hot spot and bar style widen the bar while they are set, not while they are read: a bar
// narrower than they ask for comes back. Keeping the percentage holds the upper-left pane fixed,
// so each has an entry of its own; the percentage follows the position without it.
const Rows& SplitterRows() {
    static const Rows rows = JoinRows(
        {RowsWithout(PanelRows(),
                     JoinNames({captionAndGrid,
                                {"FullRepaint", "Locked", "ShowDockClientCaptions", "BorderOuter",
                                 "ParentColor"}})),
         {{"BorderOuter", pkEnum, "fsFlat"},
          {"ParentColor", pkBool, "False", nullptr, "Color"},
          {"Orientation", pkEnum, "orVertical"},
          {"Position", pkInteger, "60"},
          {"PercentMin", pkInteger, "10"},
          {"PercentMax", pkInteger, "90"},
          {"MarginMin", pkInteger, "20"},
          {"MarginMax", pkInteger, "30"},
          {"SplitterStyle", pkEnum, "ssGroove"},
          {"HotSpotVisible", pkBool, "True"},
          {"SplitterWidth", pkInteger, "5"},
          {"GradientPath", pkEnum, "gpBottomToTop"},
          {"GradientColorAdjustment", pkInteger, "-10"},
          {"LockBar", pkBool, "True"},
          {"RealTimeDrag", pkBool, "True"},
          {"HotSpotDirection", pkEnum, "hsdBoth"},
          {"HotSpotSizePercent", pkInteger, "60"},
          {"HotSpotIgnoreMargins", pkBool, "False"}},
         hotSpotColorRows, PaneDataRows("UpperLeft"), PaneDataRows("LowerRight")});
    return rows;
}

void PercentFollowsPosition(TPersistent*) {}

// The size panel: the framed panel's and its own table; its bar is widened by the hot spot and
// the bar style while they are set, not while they are read.
const Rows& SizePanelRows() {
    static const Rows rows = JoinRows({RowsWithout(PanelRows(), {"BorderOuter", "Align"}),
                                       {{"BorderOuter", pkEnum, "fsFlat"},
                                        {"Align", pkEnum, "alTop"},
                                        {"Side", pkEnum, "sdBottom"},
                                        {"SizeBarStyle", pkEnum, "ssGroove"},
                                        {"HotSpotVisible", pkBool, "True"},
                                        {"SizeBarWidth", pkInteger, "5"},
                                        {"MarginMin", pkInteger, "3"},
                                        {"MarginMax", pkInteger, "20"},
                                        {"LockBar", pkBool, "True"},
                                        {"RealTimeDrag", pkBool, "True"},
                                        {"HotSpotIgnoreMargins", pkBool, "True"},
                                        {"HotSpotSizePercent", pkInteger, "60"},
                                        {"GradientColorAdjustment", pkInteger, "-10"},
                                        {"GradientPath", pkEnum, "gpBottomToTop"}},
                                       hotSpotColorRows});
    return rows;
}

// The tab strip's table, published by the page control and the tab control.
const Rows tabStripRows = {
    {"AlignTabs", pkBool, "True"},
    {"AllowTabDragging", pkBool, "True"},
    {"ParentBackgroundColor", pkBool, "False"},
    {"BackgroundColor", pkColor, "clRed"},
    {"BoldCurrentTab", pkBool, "True"},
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
    {"MultiLine", pkBool, "True"},
    {"RowIndent", pkInteger, "7"},
    {"RowOverlap", pkInteger, "2"},
    {"ShowCardFrame", pkBool, "False"},
    {"ShowCloseButton", pkBool, "True"},
    {"ShowFocusRect", pkBool, "False"},
    {"ShowFullFrame", pkBool, "False"},
    {"ShowMenuButton", pkBool, "True"},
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
    {"TabStyle", pkEnum, "tsCutCorner"},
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

// The page control's default page is the active page it shows once loaded: the same sheet.
void DefaultToTheActivePage(TPersistent* instance) {
    auto* pages = static_cast<TUiPageControl*>(instance);
    pages->SetActivePageDefault(pages->ActivePage());
}

// The sheet's tab hidden, and its page control laid out again as its next paint would.
void HideTheTab(TPersistent* instance) {
    auto* sheet = static_cast<TUiTabSheet*>(instance);
    sheet->SetTabVisible(false);
    sheet->PageControl()->CheckCalcNeeded();
}

// What the tab sheet publishes: the class library's properties its documentation names, the
// bounds, cursor and hint every control has, and its own table; its place among the pages is
// the page control's order, not stored.
const Rows& TabSheetRows() {
    static const Rows rows = JoinRows(
        {EveryControlRows(),
         RowsNamed(ControlRows(), {"Caption", "Constraints", "Enabled", "Font", "ParentFont",
                                   "ParentShowHint", "PopupMenu", "ShowHint"}),
         {{"Color", pkColor, "clYellow"},
          {"DisabledIndex", pkInteger, "2"},
          {"ImageIndex", pkInteger, "1"},
          {"TabEnabled", pkBool, "False"},
          {"TabVisible", pkBool, "False", HideTheTab}}});
    return rows;
}

const std::vector<TPublishedEntry>& ContainersTable() {
    static const std::vector<TPublishedEntry> table = {
        {"TUiPanel", PanelRows()},
        {"TUiGroupBox", GroupBoxRows()},
        {"TUiRadioGroup", JoinRows({GroupBoxRows(), itemGroupRows,
                                    {{"ItemIndex", pkInteger, "1"}}})},
        {"TUiCheckGroup", JoinRows({GroupBoxRows(), itemGroupRows,
                                    {{"AllowGrayed", pkBool, "True"}}})},
        {"TUiStatusBar", StatusBarRows()},
        {"TUiToolbar", ToolbarRows()},
        {"TUiSpacer",
         JoinRows({ControlRows(),
                   {{"Grooved", pkBool, "True"}, {"Orientation", pkEnum, "orVertical"}}}),
         {},
         "TUiToolbar"},
        {"TUiStatusPane", StatusPaneRows(), {}, "TUiStatusBar"},
        // A strip of three cells counts three, one it is told to keep counts one.
        {"TUiGlyphStatus",
         JoinRows({StatusPaneRows(),
                   {{"Glyph", pkObject, "48x16"},
                    {"NumGlyphs", pkInteger, "1", nullptr, "Glyph"},
                    {"GlyphAlignment", pkEnum, "gaRight"},
                    {"GlyphOffset", pkInteger, "4"},
                    {"ShowGlyph", pkBool, "False"},
                    {"Images", pkComponent, "TImageList"},
                    {"ImageIndex", pkInteger, "1"},
                    {"DisabledIndex", pkInteger, "2"}}}),
         {},
         "TUiStatusBar"},
        {"TUiProgressStatus",
         JoinRows({PaneBaseRows(), RowsNamed(paneCaptionRows, {"Alignment"}),
                   {{"TotalParts", pkInteger, "10"},
                    {"PartsComplete", pkInteger, "4"},
                    {"Percent", pkInteger, "45"}},
                   barRows}),
         {},
         "TUiStatusBar"},
        {"TUiClockStatus",
         JoinRows({PaneBaseRows(), pollingRows,
                   RowsNamed(paneCaptionRows,
                             JoinNames({blinkNames, {"Alignment", "AutoSize", "CaptionOffset",
                                                    "DefaultWidth"}})),
                   {{"Format", pkString, "hh:nn"}}}),
         {},
         "TUiStatusBar"},
        {"TUiKeyStatus",
         JoinRows({PaneBaseRows(), pollingRows,
                   RowsNamed(paneCaptionRows,
                             JoinNames({blinkNames, {"AutoSize", "DefaultWidth"}})),
                   {{"Alignment", pkEnum, "taLeftJustify"},
                    {"Key", pkEnum, "tkNumLock"},
                    {"KeyOffAppearance", pkEnum, "koaDimmed"},
                    {"KeyStrings.CapsLock", pkString, "CAP"},
                    {"KeyStrings.NumLock", pkString, "NUM LK"},
                    {"KeyStrings.ScrollLock", pkString, "SCRL"},
                    {"KeyStrings.Insert", pkString, "INS"},
                    {"KeyStrings.Overwrite", pkString, "OVR"},
                    {"InsertState", pkEnum, "isOverwrite"}}}),
         {},
         "TUiStatusBar"},
        {"TUiResourceStatus",
         JoinRows({PaneBaseRows(), pollingRows,
                   RowsNamed(paneCaptionRows,
                             JoinNames({blinkNames, {"Alignment", "CaptionOffset"}})),
                   {{"BarStyle", pkEnum, "bsLED"}},
                   RowsWithout(barRows, {"BarStyle"}),
                   {{"DisplayStyle", pkEnum, "dsText"},
                    {"Orientation", pkEnum, "orVertical"},
                    {"ResourceStrings.System", pkString, "Sys"},
                    {"ResourceStrings.Memory", pkString, "Mem"}}}),
         {},
         "TUiStatusBar"},
        {"TUiVersionInfo",
         JoinRows({ComponentRows(), {{"FilePath", pkString, "C:\\no such.exe"}}})},
        {"TUiFieldStatus", JoinRows({PaneBaseRows(), fieldRows, fieldPaneCaptionRows}), {},
         "TUiStatusBar"},
        {"TUiVersionInfoStatus",
         JoinRows({PaneBaseRows(), fieldRows, RowsWithout(fieldPaneCaptionRows, {"Caption"}),
                   {{"VersionInfo", pkComponent, "TUiVersionInfo"},
                    {"Field", pkEnum, "vifFileVersion"}}}),
         {},
         "TUiStatusBar"},
        {"TUiMarqueeStatus",
         JoinRows({StatusPaneRows(),
                   {{"ScrollType", pkEnum, "stLeftToRight"},
                    {"Scrolling", pkBool, "False"},
                    {"ScrollSize", pkInteger, "2"},
                    {"ScrollDelay", pkInteger, "50"}}}),
         {},
         "TUiStatusBar"},
        {"TUiSplitter",
         JoinRows({SplitterRows(),
                   {{"Percent", pkInteger, "37"}, {"UsePercent", pkBool, "True"}}}),
         {"SelectedPane", "FixedPane"}},
        {"TUiSplitter",
         JoinRows({SplitterRows(),
                   {{"FixedPane", pkEnum, "fpLowerRight"},
                    {"Percent", pkInteger, "follows Position", PercentFollowsPosition}}}),
         {"SelectedPane", "UsePercent"}},
        {"TUiSplitterPane",
         JoinRows({EveryControlRows(),
                   {{"Visible", pkBool, "False"},
                    {"Color", pkColor, "clYellow"},
                    {"BorderColor", pkColor, "clRed"},
                    {"BorderOuter", pkEnum, "fsLowered"},
                    {"BorderInner", pkEnum, "fsFlat"},
                    {"BorderWidth", pkInteger, "2"},
                    {"FlatColor", pkColor, "clNavy"},
                    {"FlatColorAdjustment", pkInteger, "-5"},
                    {"TabStop", pkBool, "True"},
                    {"ShowDockClientCaptions", pkBool, "False"}}})},
        {"TUiSizePanel", SizePanelRows()},
        // After loading, the default tab decides which tab is selected.
        {"TUiTabControl", JoinRows({WinControlRows(), tabStripRows,
                                    {{"ShowCard", pkBool, "False"},
                                     {"TabIndexDefault", pkInteger, "1"},
                                     {"Tabs", pkObject, "3"},
                                     {"TabIndex", pkInteger, "1"}}})},
        {"TUiPageControl",
         JoinRows({RowsWithout(WinControlRows(), {"DockSite"}), tabStripRows,
                   {{"SaveResources", pkBool, "True"},
                    {"DblClickUndocks", pkBool, "False"},
                    {"DockSite", pkBool, "True"},
                    {"ActivePage", pkComponent, "TUiTabSheet in Subject"},
                    {"ActivePageDefault", pkComponent, "the active page", DefaultToTheActivePage},
                    {"TabIndex", pkInteger, "0"}}})},
        {"TUiTabSheet", TabSheetRows(), {"PageIndex"}, "TUiPageControl"},
        {"TUiTabScroller",
         JoinRows({WinControlRows(),
                   {{"FrameColor", pkColor, "clNavy"}, {"Orientation", pkEnum, "orVertical"}}})},
        {"TUiTabCloseButton", JoinRows({WinControlRows(), {{"FrameColor", pkColor, "clNavy"}}})},
        {"TUiTabMenuButton", JoinRows({WinControlRows(), {{"FrameColor", pkColor, "clNavy"}}})},
    };
    return table;
}

TEST(ContainersPublished, EveryClassPublishesWhatItsDocumentationListsAndReadsItBack) {
    RegisterClasses({TUiFrameController::StaticClass(), TUiRegIniFile::StaticClass()});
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
          TUiPageControl::StaticClass(), TUiTabSheet::StaticClass(),
          TUiTabScroller::StaticClass(), TUiTabCloseButton::StaticClass(),
          TUiTabMenuButton::StaticClass()})
        ASSERT_TRUE(meta->CanCreate());
    ExpectPublishedClassesMatch(ContainersTable());
}

// As its constructor leaves it, a component writes none of the settings that have a default:
// the defaults registered are the ones it starts with. (The version information, made outside a
// designer, holds the program's own path once it has read it.)
TEST(ContainersPublished, AComponentAsMadeWritesNoneOfItsDefaults) {
    for (const TPublishedEntry& entry : ContainersTable()) {
        if (AnsiString(entry.ClassName) == "TUiVersionInfo") continue;
        SCOPED_TRACE(entry.ClassName);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        TComponent* subject = PlaceSubject(form.get(), GetClass(entry.ClassName), entry.Parent);
        ExpectDefaultsNotWritten(subject);
    }
}

// One setting of a new component and the value its documentation gives it, spelt as the
// component's property reads it back: a number (a colour's too), an identifier, a set "a,b", a
// text; a component reference by the name of the component, empty for none.
struct TDefaultRow {
    const char* Name;
    std::string Value;
};
std::string Number(long value) { return std::to_string(value); }
const std::string allSides = "sdLeft,sdTop,sdRight,sdBottom";
const std::string allNotifications =
    "fcpColor,fcpFocusColor,fcpDisabledColor,fcpReadOnlyColor,fcpReadOnlyColorOnFocus,"
    "fcpParentColor,fcpFlatButtonColor,fcpFlatButtons,fcpFrameColor,fcpFrameHotColor,"
    "fcpFrameHotTrack,fcpFrameHotStyle,fcpFrameSides,fcpFrameStyle,fcpFrameVisible,"
    "fcpFramingPreference";

std::vector<TDefaultRow> JoinDefaults(std::initializer_list<std::vector<TDefaultRow>> parts) {
    std::vector<TDefaultRow> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

// The framed panel's table and the class library's panel settings it names.
const std::vector<TDefaultRow> panelDefaults = {
    {"Alignment", "taCenter"}, {"BevelWidth", "1"}, {"BorderWidth", "0"},
    {"FullRepaint", "1"}, {"AlignmentVertical", "avCenter"}, {"BorderInner", "fsNone"},
    {"BorderOuter", "fsRaised"}, {"BorderSides", allSides},
    {"BorderColor", Number(clBtnFace)}, {"BorderHighlight", Number(clBtnHighlight)},
    {"BorderShadow", Number(clBtnShadow)}, {"FlatColor", Number(clBtnShadow)},
    {"FlatColorAdjustment", "30"}, {"FrameController", ""},
    {"FrameControllerNotifications", allNotifications}, {"GradientColorStyle", "gcsSystem"},
    {"GradientColorStart", Number(clWhite)}, {"GradientColorStop", Number(clBtnFace)},
    {"GradientDirection", "gdHorizontalEnd"}, {"GridColor", Number(clBtnShadow)},
    {"GridStyle", "gsDots"}, {"GridXSize", "8"}, {"GridYSize", "8"},
    {"PaintClientArea", "1"}, {"ShowDockClientCaptions", "1"}, {"ShowGrid", "0"},
    {"TextMargin", "0"}, {"TextMarginVertical", "0"}, {"Transparent", "0"},
    {"VisualStyle", "vsWinXP"}, {"WordWrap", "1"}};

// The group box's own defaults, which the radio and check groups keep.
const std::vector<TDefaultRow> groupBoxDefaults = {
    {"GroupStyle", "gsFlat"}, {"BorderOuter", "fsNone"}, {"BorderInner", "fsNone"},
    {"Alignment", "taLeftJustify"}, {"Height", "105"}};

const std::vector<TDefaultRow> itemGroupDefaults = JoinDefaults(
    {groupBoxDefaults,
     {{"Items", ""}, {"Columns", "1"}, {"SpaceEvenly", "0"}, {"StartXPos", "8"},
      {"StartYPos", "2"}, {"ItemHeight", "17"}, {"VerticalSpacing", "3"},
      {"ItemFrameColor", Number(clBtnShadow)}, {"ItemHotTrack", "0"},
      {"ItemHighlightColor", Number(clHighlight)}, {"ItemHotTrackColor", Number(RGB(240, 155, 20))},
      {"ItemHotTrackColorType", "htctActual"}, {"UseCustomGlyphs", "0"},
      {"TransparentColor", Number(clOlive)}, {"WinMaskColor", Number(clTeal)},
      {"LightTextStyle", "0"}, {"TextStyle", "tsNormal"},
      {"TextHighlightColor", Number(clBtnHighlight)}, {"TextShadowColor", Number(clBtnShadow)},
      {"TextShadowDepth", "2"}, {"TabOnEnter", "0"}}});

// The status pane's frame and caption settings.
const std::vector<TDefaultRow> paneDefaults = {
    {"BorderWidth", "1"}, {"ParentFillColor", "1"}, {"FlatColor", Number(clBtnShadow)},
    {"FlatColorAdjustment", "30"}, {"FrameStyle", "fsFlat"}, {"FrameController", ""},
    {"FrameControllerNotifications", allNotifications}, {"Transparent", "1"},
    {"Width", "100"}, {"Height", "20"}, {"ParentColor", "1"}};
const std::vector<TDefaultRow> paneCaptionDefaults = {
    {"Alignment", "taLeftJustify"}, {"AutoHint", "0"}, {"AutoSize", "0"}, {"Blinking", "0"},
    {"BlinkColor", Number(clHighlight)}, {"BlinkIntervalOn", "500"},
    {"BlinkIntervalOff", "500"}, {"Caption", ""}, {"CaptionOffset", "2"},
    {"DefaultWidth", "40"}};
const std::vector<TDefaultRow> pollingDefaults = {{"Active", "1"}, {"Interval", "500"}};
// The bar of the progress and resource panes.
const std::vector<TDefaultRow> barDefaults = {
    {"BarStyle", "bsTraditional"}, {"BarColor", Number(clHighlight)},
    {"BarColorStop", Number(clHotLight)}, {"BackColor", Number(clBtnFace)},
    {"BackColorStop", Number(clBtnFace)}, {"GradientDirection", "gdHorizontalCenter"},
    {"NumSegments", "15"}, {"ShowPercent", "0"}, {"ShowHint", "1"}};
const std::vector<TDefaultRow> hotSpotDefaults = {
    {"HotSpotVisible", "0"}, {"HotSpotSizePercent", "40"},
    {"HotSpotColor", Number(clBtnFace)}, {"HotSpotHighlight", Number(clWindow)},
    {"HotSpotFrameColor", Number(clBtnShadow)}, {"HotSpotDotColor", Number(clHighlight)},
    {"GradientColorAdjustment", "30"}, {"GradientPath", "gpTopToBottom"}, {"LockBar", "0"},
    {"RealTimeDrag", "0"}, {"MarginMin", "0"}, {"MarginMax", "0"}, {"BorderOuter", "fsNone"}};

const struct {
    const char* ClassName;
    std::vector<TDefaultRow> Rows;
} defaultsTable[] = {
    {"TUiPanel", panelDefaults},
    {"TUiGroupBox", groupBoxDefaults},
    {"TUiRadioGroup", JoinDefaults({itemGroupDefaults, {{"ItemIndex", "-1"}}})},
    {"TUiCheckGroup", JoinDefaults({itemGroupDefaults, {{"AllowGrayed", "0"}}})},
    {"TUiStatusBar",
     {{"AutoScalePanes", "0"}, {"AutoStyle", "1"}, {"ShowSizeGrip", "1"}, {"SimpleCaption", ""},
      {"SimpleFrameStyle", "fsFlat"}, {"SimpleStatus", "0"}, {"Align", "alBottom"},
      {"Height", "19"}, {"BorderInner", "fsNone"}, {"BorderOuter", "fsNone"},
      {"BorderSides", allSides}, {"BorderWidth", "0"}}},
    {"TUiToolbar",
     {{"Align", "alTop"}, {"AutoResize", "1"}, {"AutoStyle", "1"}, {"Background", ""},
      {"ButtonLayout", "blGlyphLeft"}, {"ButtonWidth", "25"}, {"ButtonHeight", "25"},
      {"Images", ""}, {"Margin", "4"}, {"TopMargin", "2"}, {"Orientation", "orHorizontal"},
      {"RegIniFile", ""}, {"RowHeight", "25"}, {"ShowButtonCaptions", "0"},
      {"ShowDivider", "1"}, {"TextOptions", "ttoNoTextLabels"}, {"WrapControls", "1"},
      {"BorderInner", "fsNone"}, {"BorderOuter", "fsGroove"}, {"BorderSides", "sdTop"},
      {"BorderWidth", "0"}, {"Width", "32"}, {"Height", "32"}, {"FullRepaint", "0"},
      {"ShowDockClientCaptions", "0"}}},
    {"TUiSpacer", {{"Grooved", "0"}, {"Orientation", "orHorizontal"}, {"Width", "8"},
                   {"Height", "25"}}},
    {"TUiStatusPane", JoinDefaults({paneDefaults, paneCaptionDefaults})},
    {"TUiGlyphStatus",
     JoinDefaults({paneDefaults, paneCaptionDefaults,
                   {{"Glyph", ""}, {"NumGlyphs", "1"}, {"GlyphAlignment", "gaLeft"},
                    {"GlyphOffset", "2"}, {"ShowGlyph", "1"}, {"Images", ""},
                    {"ImageIndex", "-1"}, {"DisabledIndex", "-1"}}})},
    {"TUiProgressStatus",
     JoinDefaults({paneDefaults, barDefaults,
                   {{"Percent", "0"}, {"PartsComplete", "0"}, {"TotalParts", "0"}}})},
    {"TUiClockStatus", JoinDefaults({pollingDefaults, {{"Width", "150"}, {"Format", ""}}})},
    {"TUiKeyStatus",
     JoinDefaults({pollingDefaults,
                   {{"Width", "45"}, {"Alignment", "taCenter"}, {"Key", "tkCapsLock"},
                    {"KeyOffAppearance", "koaBlank"}, {"KeyStrings.CapsLock", "CAPS"},
                    {"KeyStrings.NumLock", "NUM"}, {"KeyStrings.ScrollLock", "SCR"},
                    {"KeyStrings.Insert", "Insert"}, {"KeyStrings.Overwrite", "Overwrite"},
                    {"InsertState", "isInsert"}}})},
    {"TUiResourceStatus",
     JoinDefaults({pollingDefaults, barDefaults,
                   {{"DisplayStyle", "dsBar"}, {"Orientation", "orHorizontal"},
                    {"ResourceStrings.System", "System"},
                    {"ResourceStrings.Memory", "Memory"}}})},
    {"TUiFieldStatus", {{"FieldLabel", ""}, {"FieldLabelColor", Number(clHighlight)}}},
    {"TUiVersionInfoStatus",
     {{"FieldLabel", ""}, {"FieldLabelColor", Number(clHighlight)}, {"VersionInfo", ""},
      {"Field", "vifProductVersion"}}},
    {"TUiMarqueeStatus",
     {{"ScrollType", "stRightToLeft"}, {"Scrolling", "1"}, {"ScrollSize", "1"},
      {"ScrollDelay", "100"}}},
    {"TUiSplitter",
     JoinDefaults({hotSpotDefaults,
                   {{"Width", "200"}, {"Height", "100"}, {"Orientation", "orHorizontal"},
                    {"Position", "100"}, {"Percent", "50"}, {"UsePercent", "0"},
                    {"PercentMin", "0"}, {"PercentMax", "100"}, {"FixedPane", "fpUpperLeft"},
                    {"SplitterWidth", "4"}, {"SplitterStyle", "ssStandard"},
                    {"SelectedPane", "spUpperLeft"}, {"ParentColor", "0"},
                    {"HotSpotDirection", "hsdMin"}, {"HotSpotIgnoreMargins", "1"},
                    {"UpperLeft.BorderOuter", "fsNone"}, {"LowerRight.BorderOuter", "fsNone"}}})},
    {"TUiSizePanel",
     JoinDefaults({hotSpotDefaults,
                   {{"Align", "alLeft"}, {"Side", "sdLeft"}, {"SizeBarWidth", "4"},
                    {"SizeBarStyle", "ssStandard"}, {"HotSpotIgnoreMargins", "0"}}})},
};

// A new component of each class, on no parent yet, has the settings its documentation gives
// (the item font, and the settings that are published by no class, are read directly).
TEST(ContainersPublished, EveryComponentStartsWithItsDocumentedDefaults) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    for (const auto& entry : defaultsTable) {
        SCOPED_TRACE(entry.ClassName);
        auto* subject = static_cast<TComponent*>(GetClass(entry.ClassName)->Create(form.get()));
        for (const TDefaultRow& row : entry.Rows) {
            const auto [owner, p] = ResolvePropertyPath(subject, row.Name);
            ASSERT_NE(p, nullptr) << row.Name;
            EXPECT_EQ(PropertyValueText(owner, p).str(), row.Value) << row.Name;
        }
    }
    for (TUiCustomItemGroup* group : {static_cast<TUiCustomItemGroup*>(new TUiRadioGroup(form.get())),
                                      static_cast<TUiCustomItemGroup*>(new TUiCheckGroup(form.get()))}) {
        EXPECT_EQ(group->ItemFont()->Name(), "MS Sans Serif");
        EXPECT_EQ(group->ItemFont()->Size(), 8);
        EXPECT_EQ(group->AlignmentVertical(), avTop);
    }
    auto* pane = new TUiProgressStatus(form.get());
    EXPECT_EQ(pane->FillColor(), pane->Color()) << "the fill follows the colour";
    auto* resource = new TUiResourceStatus(form.get());
    EXPECT_EQ(resource->ResourceType(), Win32Platform == VER_PLATFORM_WIN32_NT ? rtMemory : rtSystem);
}

// A form stream written by hand: a form, the component "Host" of class `hostClass` on it when
// one is named, and in it "Subject" of class `className` with the properties `write` writes.
TMemoryStream* HandWrittenForm(const char* className, const char* hostClass,
                               const std::function<void(TWriter&)>& write) {
    auto* stream = new TMemoryStream;
    TWriter writer(stream);
    writer.WriteSignature();
    writer.WriteStr("TForm");
    writer.WriteStr("Form");
    writer.WriteListEnd();
    if (hostClass) {
        writer.WriteStr(hostClass);
        writer.WriteStr("Host");
        writer.WriteListEnd();
    }
    writer.WriteStr(className);
    writer.WriteStr("Subject");
    write(writer);
    writer.WriteListEnd();
    writer.WriteListEnd();
    if (hostClass) writer.WriteListEnd();
    writer.WriteListEnd();
    return stream;
}

// One property as a form stream holds it.
struct TWritten {
    const char* Name;
    std::function<void(TWriter&)> Value;
};
TWritten Ident(const char* name, const char* value) {
    return {name, [value](TWriter& w) { w.WriteIdent(value); }};
}
TWritten Number(const char* name, int value) {
    return {name, [value](TWriter& w) { w.WriteInteger(value); }};
}
TWritten Flag(const char* name, bool value) {
    return {name, [value](TWriter& w) { w.WriteBoolean(value); }};
}

// Settings that change each other while they are set come back from a form whichever of them
// the form holds first.
TEST(ContainersPublished, SettingsThatChangeEachOtherReadBackInEitherOrder) {
    const std::vector<TWritten> textOptions = {Flag("AutoResize", false),
                                               Ident("TextOptions", "ttoShowTextLabels"),
                                               Number("ButtonWidth", 70), Number("RowHeight", 50)};
    const std::vector<TWritten> divider = {Flag("AutoStyle", false), Flag("ShowDivider", false),
                                           Ident("BorderOuter", "fsRaised")};
    const std::vector<TWritten> bounds = {Number("Height", 31), Ident("Align", "alTop"),
                                          Flag("AutoResize", false)};
    const std::vector<TWritten> parts = {Number("PartsComplete", 4), Number("TotalParts", 10),
                                         Number("Percent", 45)};
    const std::vector<TWritten> bar = {Flag("ShowPercent", true), Ident("BarStyle", "bsLED")};
    const struct {
        const char* className;
        const char* host;
        std::vector<TWritten> written;
        std::vector<std::pair<const char*, const char*>> expected;
    } cases[] = {
        // The text option gives the settings the form does not hold.
        {"TUiToolbar", nullptr, textOptions,
         {{"TextOptions", "ttoShowTextLabels"}, {"ButtonWidth", "70"}, {"RowHeight", "50"},
          {"ButtonHeight", "40"}, {"ButtonLayout", "blGlyphTop"}, {"ShowButtonCaptions", "1"}}},
        {"TUiToolbar", nullptr, divider, {{"ShowDivider", "0"}, {"BorderOuter", "fsRaised"}}},
        {"TUiToolbar", nullptr, bounds, {{"Height", "31"}, {"Align", "alTop"}}},
        {"TUiProgressStatus", "TUiStatusBar", parts,
         {{"PartsComplete", "4"}, {"TotalParts", "10"}, {"Percent", "45"}}},
        {"TUiProgressStatus", "TUiStatusBar", bar, {{"ShowPercent", "1"}, {"BarStyle", "bsLED"}}},
        {"TUiResourceStatus", "TUiStatusBar", bar, {{"ShowPercent", "1"}, {"BarStyle", "bsLED"}}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.className) + (reversed ? ", reversed" : ""));
            std::vector<TWritten> written = c.written;
            if (reversed) std::reverse(written.begin(), written.end());
            std::unique_ptr<TMemoryStream> stream(
                HandWrittenForm(c.className, c.host, [&written](TWriter& writer) {
                    for (const TWritten& property : written) {
                        writer.WritePropName(property.Name);
                        property.Value(writer);
                    }
                }));
            stream->SetPosition(0);
            TOwnedPtr<TForm> form(new TForm(nullptr));
            ReadComponentFromStream(stream.get(), form.get());
            TComponent* subject = form->FindComponent("Subject");
            ASSERT_NE(subject, nullptr);
            for (const auto& [name, value] : c.expected)
                EXPECT_EQ(PropertyValueText(subject, FindProperty(subject, name)).str(), value)
                    << name;
        }
    }
}

// The blink intervals and the polling timer are the program's: a form read sets them to what it
// holds, whatever they are by then.
TEST(ContainersPublished, TheProgramsIntervalsComeFromTheForm) {
    const struct {
        const char* className;
        const char* name;
        int stored, meanwhile;
    } cases[] = {{"TUiStatusPane", "BlinkIntervalOn", 300, 500},
                 {"TUiStatusPane", "BlinkIntervalOff", 200, 500},
                 {"TUiClockStatus", "Interval", 1000, 500},
                 {"TUiClockStatus", "Active", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.name);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        TComponent* pane = PlaceSubject(form.get(), GetClass(c.className), "TUiStatusBar");
        const TPropertyInfo* p = FindProperty(pane, c.name);
        ASSERT_NE(p, nullptr);
        p->SetOrd(pane, c.stored);
        TMemoryStream stream;
        WriteComponentToStream(&stream, form.get());
        p->SetOrd(pane, c.meanwhile);
        stream.SetPosition(0);
        TOwnedPtr<TForm> copy(new TForm(nullptr));
        ReadComponentFromStream(&stream, copy.get());
        EXPECT_EQ(p->GetOrd(copy->FindComponent("Subject")), c.stored);
        p->SetOrd(pane, c.meanwhile);
    }
}

// The sub-objects that the classes above publish, each with the names its documentation lists.
TEST(ContainersPublished, EverySubObjectPublishesWhatItsDocumentationLists) {
    const struct {
        const TMetaClass* meta;
        std::vector<const char*> names;
    } subObjects[] = {
        {TUiCustomizeCaptions::StaticClass(),
         {"Title", "Hint", "Close", "MoveUp", "MoveDown", "TextOptions", "NoTextLabels",
          "ShowTextLabels", "SelectiveTextOnRight"}},
        {TUiKeyStrings::StaticClass(), {"CapsLock", "NumLock", "ScrollLock", "Insert", "Overwrite"}},
        {TUiResourceStrings::StaticClass(), {"System", "Memory"}},
        {TUiPaneData::StaticClass(),
         {"BorderColor", "BorderInner", "BorderOuter", "BorderWidth", "Color", "FlatColor",
          "FlatColorAdjustment", "DockSite", "ShowDockClientCaptions", "Visible"}},
        {TUiTabColors::StaticClass(), {"HighlightBar", "Shadow", "Unselected"}},
        {TUiTextColors::StaticClass(),
         {"DisabledHighlight", "DisabledShadow", "Selected", "Unselected"}},
        {TUiTabCollectionItem::StaticClass(),
         {"Caption", "Color", "DisabledIndex", "Enabled", "Hint", "ImageIndex", "Tag", "Visible"}},
    };
    for (const auto& s : subObjects) {
        SCOPED_TRACE(s.meta->ClassName().c_str());
        ExpectSamePublishedNames(s.meta, {s.meta->ClassName().c_str(), {}, s.names});
    }
}

}  // namespace
