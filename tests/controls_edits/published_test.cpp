// The edit and list controls' published properties: every component class of the library's
// edits, spin controls, combo and list boxes, calendars, popup panel, tree and list views, each
// property set apart from its default, written to a form stream and read back. A class listed
// twice has properties that rule each other out (a frame controller takes over the colours).
#include <gtest/gtest.h>

#include "UiCalendar.h"
#include "UiCheckList.h"
#include "UiCheckTree.h"
#include "UiColorComboBox.h"
#include "UiColorEdit.h"
#include "UiComboBox.h"
#include "UiDateTimeEdit.h"
#include "UiDateTimePicker.h"
#include "UiEdit.h"
#include "UiEditListBox.h"
#include "UiExpandEdit.h"
#include "UiFontComboBox.h"
#include "UiFontListBox.h"
#include "UiHotKeyEdit.h"
#include "UiImageComboBox.h"
#include "UiListBox.h"
#include "UiListView.h"
#include "UiMRUComboBox.h"
#include "UiMaskEdit.h"
#include "UiMemo.h"
#include "UiNumericEdit.h"
#include "UiPopupPanel.h"
#include "UiRankListBox.h"
#include "UiRapidFireButton.h"
#include "UiRichEdit.h"
#include "UiSpinButtons.h"
#include "UiSpinEdit.h"
#include "UiSpinner.h"
#include "UiTabbedListBox.h"
#include "UiTimePicker.h"
#include "UiTreeView.h"
#include "cl_imagelist.h"
#include "published_tables.h"
#include "stream_checks.h"

namespace {

// The colour states of every framed control.
const std::vector<TPublishedProperty> kColorRows = {
    {"Color", pkColor, "clTeal"},
    {"DisabledColor", pkColor, "clTeal"},
    {"FocusColor", pkColor, "clMaroon"}};

// The read-only colours of the framed edits and combo boxes.
const std::vector<TPublishedProperty> kReadOnlyColorRows = {
    {"ReadOnlyColor", pkColor, "clTeal"},
    {"ReadOnlyColorOnFocus", pkBool, "True"}};

// The frame of every framed control.
const std::vector<TPublishedProperty> kFrameRows = {
    {"FrameColor", pkColor, "clTeal"},
    {"FrameHotColor", pkColor, "clTeal"},
    {"FrameHotTrack", pkBool, "True"},
    {"FrameHotStyle", pkEnum, "fsBump"},
    {"FrameStyle", pkEnum, "fsBump"},
    {"FrameVisible", pkBool, "True"},
    {"FrameSides", pkSet, "sdLeft,sdTop"},
    {"FramingPreference", pkEnum, "fpCustomFraming"},
    {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};

// The framed combo box's own settings, shared by its descendants.
const std::vector<TPublishedProperty> kComboRows = {
    {"AllowEdit", pkBool, "False"},
    {"AutoComplete", pkBool, "False"},
    {"BeepOnInvalidKey", pkBool, "False"},
    {"FlatButtons", pkBool, "True"},
    {"KeepSearchCase", pkBool, "True"},
    {"ReadOnly", pkBool, "True"},
    {"TabOnEnter", pkBool, "True"},
    {"FlatButtonColor", pkColor, "clTeal"},
    {"DropDownWidth", pkInteger, "3"}};

// The framed list box's own settings, shared by its descendants.
const std::vector<TPublishedProperty> kListRows = {
    {"BeepOnInvalidKey", pkBool, "False"},
    {"HorzScrollBar", pkBool, "True"},
    {"IncrementalSearch", pkBool, "False"},
    {"ShowGroups", pkBool, "True"},
    {"ShowItemHints", pkBool, "False"},
    {"TabOnEnter", pkBool, "True"},
    {"UseGradients", pkBool, "False"},
    {"GroupColor", pkColor, "clTeal"},
    {"GroupFont.Height", pkInteger, "-15"},
    {"GroupPrefix", pkString, "Sample"},
    {"OwnerDrawIndent", pkInteger, "3"}};

// The calendar's colours, in the calendar and in the date edit's drop-down.
const std::vector<TPublishedProperty> kCalendarColorRows = {
    {"CalendarColors.Days", pkColor, "clTeal"},
    {"CalendarColors.FillDays", pkColor, "clTeal"},
    {"CalendarColors.DaysOfWeek", pkColor, "clTeal"},
    {"CalendarColors.Lines", pkColor, "clTeal"},
    {"CalendarColors.SelectedDateBack", pkColor, "clTeal"},
    {"CalendarColors.SelectedDateFore", pkColor, "clTeal"},
    {"CalendarColors.TodaysDateFrame", pkColor, "clTeal"}};

TEST(EditsPublished, EveryPublishedPropertyComesBack) {
    // The classes' units are linked in by name; the components they refer to are made by name.
    for (const TMetaClass* meta : std::initializer_list<const TMetaClass*>{
             TUiEdit::StaticClass(), TUiMemo::StaticClass(), TUiRichEdit::StaticClass(),
             TUiDateTimePicker::StaticClass(), TUiNumericEdit::StaticClass(),
             TUiMaskEdit::StaticClass(), TUiExpandEdit::StaticClass(),
             TUiHotKeyEdit::StaticClass(), TUiColorEdit::StaticClass(),
             TUiDateTimeEdit::StaticClass(), TUiSpinButtons::StaticClass(),
             TUiSpinEdit::StaticClass(), TUiSpinner::StaticClass(), TUiComboBox::StaticClass(),
             TUiMRUComboBox::StaticClass(), TUiListBox::StaticClass(),
             TUiTabbedListBox::StaticClass(), TUiColorComboBox::StaticClass(),
             TUiImageComboBox::StaticClass(), TUiEditListBox::StaticClass(),
             TUiRankListBox::StaticClass(), TUiFontComboBox::StaticClass(),
             TUiFontListBox::StaticClass(), TUiPopupPanel::StaticClass(),
             TUiCalendar::StaticClass(), TUiTimePicker::StaticClass(),
             TUiCheckList::StaticClass(), TUiTreeView::StaticClass(),
             TUiCheckTree::StaticClass(), TUiListView::StaticClass(),
             TUiRapidFireButton::StaticClass()})
        ASSERT_NE(meta, nullptr);
    RegisterClasses({TImageList::StaticClass()});
    ExpectPublishedClassesStream({
        {"TUiEdit", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, {
              {"Alignment", pkEnum, "taCenter"},
              {"TabOnEnter", pkBool, "True"},
              {"ReadOnly", pkBool, "True"},
              {"Text", pkString, "Sample"}}})},
        {"TUiEdit",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiMemo", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, {
              {"TabOnEnter", pkBool, "True"},
              {"ReadOnly", pkBool, "True"}}})},
        {"TUiMemo",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiRichEdit", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, {
              {"TabOnEnter", pkBool, "True"},
              {"ReadOnly", pkBool, "True"}}})},
        {"TUiRichEdit",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiDateTimePicker", JoinRows({kColorRows, {
              {"FrameColor", pkColor, "clTeal"},
              {"FrameHotColor", pkColor, "clTeal"},
              {"FrameHotTrack", pkBool, "True"},
              {"FrameHotStyle", pkEnum, "fsBump"},
              {"FrameStyle", pkEnum, "fsBump"},
              {"FrameVisible", pkBool, "True"},
              {"FrameSides", pkSet, "sdLeft,sdTop"},
              {"FramingPreference", pkEnum, "fpCustomFraming"},
              {"Format", pkString, "Sample"},
              {"FlatButtons", pkBool, "True"},
              {"FlatButtonColor", pkColor, "clTeal"},
              {"DropColumns", pkInteger, "4"},
              {"DropRows", pkInteger, "4"},
              {"ShowToday", pkBool, "True"},
              {"ShowTodayCircle", pkBool, "True"},
              {"ShowWeekNumbers", pkBool, "True"},
              {"CalColors.BackColor", pkColor, "clTeal"},
              {"CalColors.TextColor", pkColor, "clTeal"},
              {"CalColors.TitleBackColor", pkColor, "clTeal"},
              {"CalColors.TitleTextColor", pkColor, "clTeal"},
              {"CalColors.MonthBackColor", pkColor, "clTeal"},
              {"CalColors.TrailingTextColor", pkColor, "clTeal"}}})},
        {"TUiDateTimePicker",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiNumericEdit",
         {
          {"Alignment", pkEnum, "taCenter"},
          {"AllowBlank", pkBool, "True"},
          {"BlankValue", pkFloat, "1.5"},
          {"CheckRange", pkBool, "True"},
          {"IntegersOnly", pkBool, "False"},
          {"Min", pkFloat, "1.5"},
          {"Max", pkFloat, "100"},
          {"Value", pkFloat, "12.5"},
          {"DisplayFormat", pkString, "0.00"},
          {"BeepOnInvalidKey", pkBool, "False"}}},
        {"TUiMaskEdit", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, {
              {"EditMask", pkString, "999;0;_"},
              {"Text", pkString, "123"},
              {"TabOnEnter", pkBool, "True"},
              {"ReadOnly", pkBool, "True"}}})},
        {"TUiMaskEdit",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiExpandEdit",
         {
          {"ExpandedWidth", pkInteger, "3"},
          {"ExpandOn", pkEnum, "etFocus"}}},
        {"TUiHotKeyEdit", JoinRows({kColorRows, kFrameRows})},
        {"TUiHotKeyEdit",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiColorEdit",
         {
          {"SelectedColor", pkColor, "clTeal"},
          {"CustomColor", pkColor, "clTeal"},
          {"CustomColors", pkComponent, "TUiCustomColors"},
          {"ColorDlgOptions", pkSet, "cdFullOpen,cdShowHelp"},
          {"DefaultColor", pkColor, "clTeal"},
          {"CustomColorCaption", pkString, "Sample"},
          {"DefaultColorCaption", pkString, "Sample"},
          {"NoColorCaption", pkString, "Sample"},
          {"ShowColorHints", pkBool, "False"},
          {"ShowNoColor", pkBool, "True"},
          {"ShowCustomColor", pkBool, "True"},
          {"ShowDefaultColor", pkBool, "True"},
          {"ShowSystemColors", pkBool, "True"},
          {"DropButtonVisible", pkBool, "False"},
          {"FlatButtons", pkBool, "True"},
          {"FlatButtonColor", pkColor, "clTeal"}}},
        {"TUiDateTimeEdit", JoinRows({{
              {"Date", pkFloat, "40000"},
              {"MinDate", pkFloat, "36526"},
              {"MaxDate", pkFloat, "73050"},
              {"Format", pkString, "Sample"},
              {"BeepOnInvalidKey", pkBool, "False"},
              {"DropButtonVisible", pkBool, "False"},
              {"FlatButtons", pkBool, "True"},
              {"FlatButtonColor", pkColor, "clTeal"},
              {"CalendarElements", pkSet, "ceYear,ceMonth,ceArrows"}}, kCalendarColorRows, {
              {"ClockFaceColors.Face", pkColor, "clTeal"},
              {"ClockFaceColors.Hands", pkColor, "clTeal"},
              {"ClockFaceColors.Numbers", pkColor, "clTeal"},
              {"ClockFaceColors.HourTicks", pkColor, "clTeal"},
              {"ClockFaceColors.MinuteTicks", pkColor, "clTeal"},
              {"CaptionTodayBtn", pkString, "Sample"},
              {"CaptionClearBtn", pkString, "Sample"},
              {"CaptionAM", pkString, "Sample"},
              {"CaptionPM", pkString, "Sample"},
              {"CaptionSet", pkString, "Sample"},
              {"HowToUseMsg", pkString, "Sample"},
              {"FirstDayOfWeek", pkEnum, "fdowFriday"},
              {"RestrictMinutes", pkBool, "True"},
              {"ShowHowToUseHint", pkBool, "False"},
              {"PopupButtonColor", pkColor, "clTeal"},
              {"PopupButtonFontColor", pkColor, "clTeal"}}})},
        {"TUiDateTimeEdit",
         {
          {"EditType", pkEnum, "etTime"},
          {"Time", pkFloat, "0.5"}}},
        {"TUiSpinButtons",
         {
          {"Enabled", pkBool, "False"},
          {"ParentColor", pkBool, "False"},
          {"Color", pkColor, "clTeal"},
          {"Direction", pkEnum, "sdLeftRight"},
          {"Orientation", pkEnum, "orHorizontal"},
          {"Flat", pkBool, "True"},
          {"Delay", pkInteger, "103"},
          {"InitialDelay", pkInteger, "403"},
          {"FocusControl", pkComponent, "TUiEdit"}}},
        {"TUiSpinEdit", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, {
              {"FlatButtons", pkBool, "True"},
              {"FlatButtonColor", pkColor, "clTeal"},
              {"ReadOnly", pkBool, "True"},
              {"TabOnEnter", pkBool, "True"},
              {"BeepOnInvalidKey", pkBool, "False"},
              {"CheckRange", pkBool, "True"},
              {"IntegersOnly", pkBool, "False"},
              {"AllowKeyEdit", pkBool, "True"},
              {"AllowBlank", pkBool, "True"},
              {"Decimals", pkInteger, "3"},
              {"ButtonWidth", pkInteger, "20"},
              {"Direction", pkEnum, "sdLeftRight"},
              {"Orientation", pkEnum, "orHorizontal"},
              {"Min", pkFloat, "1.5"},
              {"Max", pkFloat, "101.5"},
              {"Increment", pkFloat, "2.5"},
              {"PageSize", pkFloat, "11.5"},
              {"BlankValue", pkFloat, "1.5"},
              {"Value", pkFloat, "3"}}})},
        {"TUiSpinEdit",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiSpinner",
         {
          {"Value", pkInteger, "3"},
          {"Min", pkInteger, "3"},
          {"Max", pkInteger, "103"},
          {"Increment", pkInteger, "4"},
          {"PageSize", pkInteger, "13"},
          {"ButtonWidth", pkInteger, "21"},
          {"ImageIndexMinus", pkInteger, "2"},
          {"ImageIndexPlus", pkInteger, "2"},
          {"CheckRange", pkBool, "True"},
          {"ShowFocusRect", pkBool, "False"},
          {"ShowHexValue", pkBool, "True"},
          {"TabOnEnter", pkBool, "True"},
          {"ThemeAware", pkBool, "False"},
          {"ButtonColor", pkColor, "clTeal"},
          {"FrameColor", pkColor, "clTeal"},
          {"HexValuePrefix", pkString, "Sample"},
          {"Images", pkComponent, "TImageList"},
          {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}}},
        {"TUiSpinner",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiComboBox", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, kComboRows})},
        {"TUiComboBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiMRUComboBox", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, kComboRows, {
              {"MaxHistory", pkInteger, "28"},
              {"SelectFirstItemOnLoad", pkBool, "True"},
              {"MruPath", pkString, "Sample"},
              {"MruSection", pkString, "Sample"},
              {"MruID", pkString, "Sample"},
              {"RemoveItemCaption", pkString, "Sample"},
              {"MruRegIniFile", pkComponent, "TUiRegIniFile"}}})},
        {"TUiMRUComboBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiListBox", JoinRows({kColorRows, kFrameRows, kListRows})},
        {"TUiListBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"HorzExtent", pkInteger, "3"}}},
        {"TUiTabbedListBox", JoinRows({kColorRows, kFrameRows, {
              {"BeepOnInvalidKey", pkBool, "False"},
              {"HorzScrollBar", pkBool, "True"},
              {"IncrementalSearch", pkBool, "False"},
              {"ShowGroups", pkBool, "True"},
              {"ShowItemHints", pkBool, "True"},
              {"TabOnEnter", pkBool, "True"},
              {"UseGradients", pkBool, "False"},
              {"GroupColor", pkColor, "clTeal"},
              {"GroupFont.Height", pkInteger, "-15"},
              {"GroupPrefix", pkString, "Sample"},
              {"OwnerDrawIndent", pkInteger, "3"},
              {"TabStopsMode", pkEnum, "tsmAutomatic"}}})},
        {"TUiTabbedListBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"HorzExtent", pkInteger, "3"}}},
        {"TUiColorComboBox", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, kComboRows, {
              {"ColorNames.Default", pkString, "Sample"},
              {"ColorNames.Black", pkString, "Sample"},
              {"ColorNames.Maroon", pkString, "Sample"},
              {"ColorNames.Green", pkString, "Sample"},
              {"ColorNames.Olive", pkString, "Sample"},
              {"ColorNames.Navy", pkString, "Sample"},
              {"ColorNames.Purple", pkString, "Sample"},
              {"ColorNames.Teal", pkString, "Sample"},
              {"ColorNames.Gray", pkString, "Sample"},
              {"ColorNames.Silver", pkString, "Sample"},
              {"ColorNames.Red", pkString, "Sample"},
              {"ColorNames.Lime", pkString, "Sample"},
              {"ColorNames.Yellow", pkString, "Sample"},
              {"ColorNames.Blue", pkString, "Sample"},
              {"ColorNames.Fuchsia", pkString, "Sample"},
              {"ColorNames.Aqua", pkString, "Sample"},
              {"ColorNames.White", pkString, "Sample"},
              {"ColorNames.ScrollBar", pkString, "Sample"},
              {"ColorNames.Background", pkString, "Sample"},
              {"ColorNames.ActiveCaption", pkString, "Sample"},
              {"ColorNames.InactiveCaption", pkString, "Sample"},
              {"ColorNames.Menu", pkString, "Sample"},
              {"ColorNames.Window", pkString, "Sample"},
              {"ColorNames.WindowFrame", pkString, "Sample"},
              {"ColorNames.MenuText", pkString, "Sample"},
              {"ColorNames.WindowText", pkString, "Sample"},
              {"ColorNames.CaptionText", pkString, "Sample"},
              {"ColorNames.ActiveBorder", pkString, "Sample"},
              {"ColorNames.InactiveBorder", pkString, "Sample"},
              {"ColorNames.AppWorkSpace", pkString, "Sample"},
              {"ColorNames.Highlight", pkString, "Sample"},
              {"ColorNames.HighlightText", pkString, "Sample"},
              {"ColorNames.BtnFace", pkString, "Sample"},
              {"ColorNames.BtnShadow", pkString, "Sample"},
              {"ColorNames.GrayText", pkString, "Sample"},
              {"ColorNames.BtnText", pkString, "Sample"},
              {"ColorNames.InactiveCaptionText", pkString, "Sample"},
              {"ColorNames.BtnHighlight", pkString, "Sample"},
              {"ColorNames.DkShadow3D", pkString, "Sample"},
              {"ColorNames.Light3D", pkString, "Sample"},
              {"ColorNames.InfoText", pkString, "Sample"},
              {"ColorNames.InfoBk", pkString, "Sample"},
              {"ColorNames.Custom", pkString, "Sample"},
              {"CustomColor", pkColor, "clTeal"},
              {"DefaultColor", pkColor, "clTeal"},
              {"ShowColorNames", pkBool, "False"},
              {"ShowCustomColor", pkBool, "False"},
              {"ShowDefaultColor", pkBool, "False"},
              {"ShowSysColors", pkBool, "False"}}})},
        {"TUiColorComboBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiImageComboBox", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, kComboRows, {
              {"AutoSizeHeight", pkBool, "False"},
              {"Images", pkComponent, "TImageList"},
              {"ItemIndent", pkInteger, "15"}}})},
        {"TUiImageComboBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiEditListBox",
         {
          {"AllowEdit", pkBool, "False"},
          {"AllowDeleteByKbd", pkBool, "True"}}},
        {"TUiRankListBox",
         {
          {"ModifierKey", pkEnum, "mkNone"},
          {"MoveOnDrag", pkBool, "False"}}},
        {"TUiFontComboBox", JoinRows({kColorRows, kReadOnlyColorRows, kFrameRows, kComboRows, {
              {"FontDevice", pkEnum, "fdPrinter"},
              {"FontType", pkEnum, "ftFixedPitch"},
              {"ShowStyle", pkEnum, "ssFontNameAndSample"},
              {"ShowSymbolFonts", pkBool, "False"},
              {"MaintainMRUFonts", pkBool, "False"},
              {"FontSize", pkInteger, "11"},
              {"PreviewText", pkString, "Sample"}}})},
        {"TUiFontComboBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiFontListBox", JoinRows({kColorRows, kFrameRows, kListRows, {
              {"FontDevice", pkEnum, "fdPrinter"},
              {"FontType", pkEnum, "ftFixedPitch"},
              {"ShowSymbolFonts", pkBool, "False"},
              {"ShowStyle", pkEnum, "ssFontNameAndSample"},
              {"FontName", pkString, "Sample"},
              {"FontSize", pkInteger, "11"},
              {"FontStyle", pkSet, "fsBold,fsItalic"},
              {"MaintainMRUFonts", pkBool, "True"},
              {"PreviewEdit", pkComponent, "TUiEdit"},
              {"PreviewText", pkString, "Sample"},
              {"PreviewFontSize", pkInteger, "39"},
              {"PreviewHeight", pkInteger, "68"},
              {"PreviewWidth", pkInteger, "263"}}})},
        {"TUiFontListBox",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"HorzExtent", pkInteger, "3"}}},
        {"TUiPopupPanel",
         {
          {"BevelWidth", pkInteger, "4"},
          {"BorderWidth", pkInteger, "5"},
          {"FlatColorAdjustment", pkInteger, "3"},
          {"BorderColor", pkColor, "clTeal"},
          {"BorderHighlight", pkColor, "clTeal"},
          {"BorderShadow", pkColor, "clTeal"},
          {"FlatColor", pkColor, "clTeal"},
          {"BorderInner", pkEnum, "fsBump"},
          {"BorderOuter", pkEnum, "fsBump"},
          {"Alignment", pkEnum, "taCenter"},
          {"AutoSize", pkBool, "False"}}},
        {"TUiCalendar", JoinRows({{
              {"Date", pkFloat, "40000"},
              {"MinDate", pkFloat, "36526"},
              {"MaxDate", pkFloat, "73050"},
              {"CaptionClearBtn", pkString, "Sample"},
              {"CaptionTodayBtn", pkString, "Sample"},
              {"FirstDayOfWeek", pkEnum, "fdowFriday"},
              {"ShowDays", pkBool, "False"},
              {"ThemeAware", pkBool, "False"},
              {"ButtonColor", pkColor, "clTeal"},
              {"ButtonFontColor", pkColor, "clTeal"},
              {"Elements", pkSet, "ceYear,ceMonth,ceArrows"}}, kCalendarColorRows})},
        {"TUiTimePicker",
         {
          {"Time", pkFloat, "0.5"},
          {"Format", pkString, "Sample"},
          {"CaptionAM", pkString, "Sample"},
          {"CaptionPM", pkString, "Sample"},
          {"CaptionSet", pkString, "Sample"},
          {"HowToUseMsg", pkString, "Sample"},
          {"ShowTime", pkBool, "False"},
          {"ShowSetButton", pkBool, "True"},
          {"RestrictMinutes", pkBool, "True"},
          {"ShowHowToUseHint", pkBool, "False"},
          {"ThemeAware", pkBool, "False"},
          {"RestrictMinutesBy", pkInteger, "6"},
          {"ButtonColor", pkColor, "clTeal"},
          {"ButtonFontColor", pkColor, "clTeal"},
          {"ClockFaceColors.Face", pkColor, "clTeal"},
          {"ClockFaceColors.Hands", pkColor, "clTeal"},
          {"ClockFaceColors.Numbers", pkColor, "clTeal"},
          {"ClockFaceColors.HourTicks", pkColor, "clTeal"},
          {"ClockFaceColors.MinuteTicks", pkColor, "clTeal"}}},
        {"TUiCheckList", JoinRows({kColorRows, kFrameRows, {
              {"BeepOnInvalidKey", pkBool, "False"},
              {"HorzScrollBar", pkBool, "True"},
              {"IncrementalSearch", pkBool, "False"},
              {"ShowGroups", pkBool, "False"},
              {"ShowItemHints", pkBool, "True"},
              {"TabOnEnter", pkBool, "True"},
              {"UseGradients", pkBool, "False"},
              {"GroupColor", pkColor, "clTeal"},
              {"GroupFont.Height", pkInteger, "-15"},
              {"GroupPrefix", pkString, "Sample"},
              {"OwnerDrawIndent", pkInteger, "3"},
              {"AllowGrayed", pkBool, "True"},
              {"ToggleOnItemClick", pkBool, "True"},
              {"TransparentColor", pkColor, "clTeal"},
              {"HighlightColor", pkColor, "clTeal"},
              {"ItemFillColor", pkColor, "clTeal"},
              {"ItemFocusColor", pkColor, "clTeal"},
              {"ItemFrameColor", pkColor, "clTeal"},
              {"UseCustomGlyphs", pkBool, "True"}}})},
        {"TUiCheckList",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"HorzExtent", pkInteger, "3"}}},
        {"TUiTreeView", JoinRows({kColorRows, kFrameRows, {
              {"AutoSelect", pkBool, "True"},
              {"SelectionPen.Color", pkColor, "clTeal"},
              {"SelectionPen.Width", pkInteger, "2"}}})},
        {"TUiTreeView",
         {
          {"FrameController", pkComponent, "TUiFrameController"},
          {"AutoExpand", pkBool, "True"}}},
        {"TUiCheckTree", JoinRows({kColorRows, kFrameRows, {
              {"CascadeChecks", pkBool, "False"},
              {"HighlightColor", pkColor, "clTeal"}}})},
        {"TUiCheckTree",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiListView", JoinRows({kColorRows, kFrameRows, {
              {"AlphaSortAll", pkBool, "True"},
              {"EditOnRowClick", pkBool, "True"},
              {"FillLastColumn", pkBool, "False"},
              {"HeaderDefaultDrawing", pkBool, "False"},
              {"HeaderSortDisplayMode", pkEnum, "hsdmLeftAlign"}}})},
        {"TUiListView",
         {
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiRapidFireButton",
         {
          {"InitialDelay", pkInteger, "403"},
          {"Delay", pkInteger, "103"},
          {"ScrollStyle", pkEnum, "scsDown"}}},
    });
    ExpectPublishedContentStreams({
        {"TUiSpinButtons", {"GlyphUpRight", "GlyphDownLeft"}, {},
         {
          {"NumGlyphsUpRight", pkInteger, "3"},
          {"NumGlyphsDownLeft", pkInteger, "3"}}},
        {"TUiSpinEdit", {"ButtonUpGlyph", "ButtonDownGlyph"}, {},
         {
          {"ButtonUpNumGlyphs", pkInteger, "3"},
          {"ButtonDownNumGlyphs", pkInteger, "3"}}},
        {"TUiComboBox", {}, {"Values"}},
        {"TUiCheckList", {"CustomGlyphs"}, {}},
    });
}

}  // namespace
