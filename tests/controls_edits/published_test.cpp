// The edit and list controls' published properties: each class's list, written from its
// documentation, compared both ways with what the class publishes; every sample set on one
// control, written to a form stream and read back; the colour sets and names that the controls
// own compared with theirs.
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
#include "published_runs.h"
#include "stream_checks.h"

namespace {

// The classes' units are linked in by name.
const bool classesLinked = [] {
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
        if (!meta) return false;
    return true;
}();

// The rows of `run` with the rows named like those of `replacements` replaced, in their places.
std::vector<TPublishedProperty> Replaced(std::vector<TPublishedProperty> run,
                                         const std::vector<TPublishedProperty>& replacements) {
    for (TPublishedProperty& row : run)
        for (const TPublishedProperty& replacement : replacements)
            if (AnsiString(row.Name) == replacement.Name) row = replacement;
    return run;
}

// The rows with each value stored through `storedWith`.
std::vector<TPublishedProperty> StoredThrough(std::vector<TPublishedProperty> rows,
                                              const char* storedWith) {
    for (TPublishedProperty& row : rows) row.StoredWith = storedWith;
    return rows;
}

// What the framed controls keep of their colours: the disabled and focused ones; whether the
// colour comes from the parent is always stored. The user's colour is stored also while the
// control is disabled, as the samples leave it.
const std::vector<TPublishedProperty> kStateColorRows = {
    {"Color", pkColor, "clYellow"},
    {"ParentColor", pkBool, "False"},
    {"DisabledColor", pkColor, "clOlive"},
    {"FocusColor", pkColor, "clMaroon"}};

const std::vector<TPublishedProperty> kReadOnlyColorRows = {
    {"ReadOnlyColor", pkColor, "clNavy"},
    {"ReadOnlyColorOnFocus", pkBool, "True"}};

// The frame. Hot tracking shows the frame and, outside loading, resets the sides, which are set
// after it.
const std::vector<TPublishedProperty> kFrameRows = {
    {"FrameColor", pkColor, "clTeal"},
    {"FrameHotColor", pkColor, "clPurple"},
    {"FrameHotTrack", pkBool, "True"},
    {"FrameHotStyle", pkEnum, "fsBump"},
    {"FrameStyle", pkEnum, "fsLowered"},
    {"FrameVisible", pkBool, "True"},
    {"FrameSides", pkSet, "sdLeft,sdTop"},
    {"FramingPreference", pkEnum, "fpCustomFraming"}};

// A frame controller that supplies none of the settings the samples set, so that each is still
// stored by the control.
const std::vector<TPublishedProperty> kControllerRows = {
    {"FrameControllerNotifications", pkSet, "fcpParentColor"},
    {"FrameController", pkComponent, "TUiFrameController"}};

const std::vector<TPublishedProperty> kNoRows;

// The framed colours and frame with a controller and, when `readOnly`, the read-only colours.
std::vector<TPublishedProperty> FramedRows(bool readOnly) {
    return JoinRows({kStateColorRows, readOnly ? kReadOnlyColorRows : kNoRows, kFrameRows,
                     kControllerRows});
}

// The class library's properties that the framed edit publishes besides its colours.
const std::vector<const char*> kEditLibraryNames = {
    "Align",         "Anchors",       "AutoSelect",     "AutoSize",  "BiDiMode",
    "CharCase",      "Constraints",   "Ctl3D",          "DragCursor", "DragKind",
    "DragMode",      "Enabled",       "Font",           "HideSelection", "ImeMode",
    "ImeName",       "MaxLength",     "OEMConvert",     "ParentBiDiMode", "ParentCtl3D",
    "ParentFont",    "ParentShowHint", "PasswordChar",  "PopupMenu", "ShowHint",
    "TabOrder",      "TabStop",       "Visible",        "Text"};

// What the framed edit publishes; `alignment` differs from the class's own alignment.
std::vector<TPublishedProperty> FramedEditRows(const char* alignment) {
    return JoinRows({EveryControlRows(), RowsNamed(EditRows(), kEditLibraryNames),
                     FramedRows(true),
                     {{"Alignment", pkEnum, alignment},
                      {"TabOnEnter", pkBool, "True"},
                      {"ReadOnly", pkBool, "True"}}});
}

// What the framed memo and rich edit publish: the class library's memo and the framing.
std::vector<TPublishedProperty> FramedMemoRows() {
    return JoinRows({RowsWithout(MemoRows(), {"Color", "ParentColor"}), FramedRows(true),
                     {{"TabOnEnter", pkBool, "True"}, {"ReadOnly", pkBool, "True"}}});
}

// The drop button of the edits that drop a popup down, shown by default.
const std::vector<TPublishedProperty> kDropButtonRows = {
    {"DropButtonVisible", pkBool, "False"},
    {"FlatButtons", pkBool, "True"},
    {"FlatButtonColor", pkColor, "clTeal"}};

// The calendar's colours, in the calendar and in the date edit's drop-down.
const std::vector<TPublishedProperty> kCalendarColorRows = {
    {"CalendarColors.Days", pkColor, "clTeal"},
    {"CalendarColors.FillDays", pkColor, "clNavy"},
    {"CalendarColors.DaysOfWeek", pkColor, "clMaroon"},
    {"CalendarColors.Lines", pkColor, "clOlive"},
    {"CalendarColors.SelectedDateBack", pkColor, "clPurple"},
    {"CalendarColors.SelectedDateFore", pkColor, "clAqua"},
    {"CalendarColors.TodaysDateFrame", pkColor, "clLime"}};

const std::vector<TPublishedProperty> kClockFaceColorRows = {
    {"ClockFaceColors.Face", pkColor, "clTeal"},
    {"ClockFaceColors.Hands", pkColor, "clNavy"},
    {"ClockFaceColors.Numbers", pkColor, "clMaroon"},
    {"ClockFaceColors.HourTicks", pkColor, "clOlive"},
    {"ClockFaceColors.MinuteTicks", pkColor, "clPurple"}};

// The framed combo box's own settings.
const std::vector<TPublishedProperty> kComboRows = {
    {"AllowEdit", pkBool, "False"},
    {"AutoComplete", pkBool, "False"},
    {"BeepOnInvalidKey", pkBool, "False"},
    {"DropDownWidth", pkInteger, "150"},
    {"FlatButtons", pkBool, "True"},
    {"FlatButtonColor", pkColor, "clTeal"},
    {"ItemHeight", pkInteger, "21"},
    {"KeepSearchCase", pkBool, "True"},
    {"ReadOnly", pkBool, "True"},
    {"TabOnEnter", pkBool, "True"}};

// What the framed combo box publishes: the class library's combo box in an owner-drawn style,
// in which the item height counts, its frame and its own.
std::vector<TPublishedProperty> FramedComboRows() {
    return JoinRows({Replaced(RowsWithout(ComboBoxRows(), {"Color", "ParentColor"}),
                              {{"Style", pkEnum, "csOwnerDrawFixed"}}),
                     FramedRows(true), kComboRows});
}

// Switches the horizontal scroll bar on and fits the extent to the widest item, as the list
// does again when it is read.
void SetSampleHorzScrollBar(TPersistent* instance) {
    auto* list = dynamic_cast<TUiCustomListBox*>(instance);
    ASSERT_NE(list, nullptr);
    list->SetHorzScrollBar(true);
    list->AdjustHorzExtent();
}

// The font combo box's and font list box's own settings, a family picked among the fixed-pitch
// ones only; `maintainMRUFonts` differs from the class's default.
std::vector<TPublishedProperty> FontListRows(const char* maintainMRUFonts) {
    return {{"Sorted", pkBool, "False"},
            {"FontName", pkString, "Courier New"},
            {"FontType", pkEnum, "ftFixedPitch"},
            {"FontDevice", pkEnum, "fdPrinter"},
            {"ShowSymbolFonts", pkBool, "False"},
            {"ShowStyle", pkEnum, "ssFontNameAndSample"},
            {"FontSize", pkInteger, "11"},
            {"FontStyle", pkSet, "fsBold,fsItalic"},
            {"MaintainMRUFonts", pkBool, maintainMRUFonts},
            {"PreviewEdit", pkComponent, "TUiEdit"},
            {"PreviewText", pkString, "Radon"},
            {"PreviewFontSize", pkInteger, "39"},
            {"PreviewHeight", pkInteger, "68"},
            {"PreviewWidth", pkInteger, "263"}};
}

// The framed list box's own settings; the group font, bold in the highlight colour, set back to
// the plain font's colour and style.
const std::vector<TPublishedProperty> kListRows = {
    {"BeepOnInvalidKey", pkBool, "False"},
    {"GroupColor", pkColor, "clTeal"},
    {"GroupFont.Height", pkInteger, "-15"},
    {"GroupFont.Color", pkColor, "clWindowText"},
    {"GroupFont.Style", pkSet, ""},
    {"GroupPrefix", pkString, "##"},
    {"HorzScrollBar", pkBool, "True", SetSampleHorzScrollBar},
    {"HorzExtent", pkInteger, "the widest item's", [](TPersistent*) {}, "HorzScrollBar"},
    {"IncrementalSearch", pkBool, "False"},
    {"OwnerDrawIndent", pkInteger, "3"},
    {"ShowGroups", pkBool, "True"},
    {"ShowItemHints", pkBool, "False"},
    {"TabOnEnter", pkBool, "True"},
    {"UseGradients", pkBool, "False"}};

// What the framed list box publishes: the class library's list box, its frame and its own.
std::vector<TPublishedProperty> FramedListRows() {
    return JoinRows({RowsWithout(ListBoxRows(), {"Color", "ParentColor"}), FramedRows(false),
                     kListRows});
}

// The tabbed list box's: items in tab-separated cells, whose tab stops it computes; the
// horizontal extent, which follows the stops, fitted after them.
std::vector<TPublishedProperty> TabbedListRows() {
    const std::vector<TPublishedProperty> list = FramedListRows();
    return JoinRows({Replaced(RowsWithout(list, {"TabWidth", "HorzScrollBar", "HorzExtent"}),
                              {{"Items", pkObject, "Radon\t1|Thoron\t22|Progeny\t333"},
                               {"ShowItemHints", pkBool, "True"}}),
                     {{"TabStopsMode", pkEnum, "tsmAutomatic"},
                      {"TabStops", pkObject, "computed from the cells", [](TPersistent*) {}}},
                     RowsNamed(list, {"HorzScrollBar", "HorzExtent"})});
}

// What the panels of this library publish of the class library's controls (the calendar and
// the time picker): placement, drag, hints, popup menu, tab, visibility, font and colour.
std::vector<TPublishedProperty> PanelControlRows() {
    return JoinRows({EveryControlRows(), PlacementRows(), DragRows(),
                     RowsWithout(HintRows(), {"Hint"}),
                     RowsNamed(ControlRows(), {"Font", "PopupMenu", "Visible", "Color"}),
                     {{"ParentColor", pkBool, "False", nullptr, "Color"},
                      {"ParentFont", pkBool, "False"},
                      {"TabOrder", pkInteger, "2", SetSampleTabOrder},
                      {"TabStop", pkBool, "False"}}});
}

// The panel borders and the frame controller of the calendar and the time picker.
const std::vector<TPublishedProperty> kPanelBorderRows = {
    {"BevelWidth", pkInteger, "3"},
    {"BorderColor", pkColor, "clTeal"},
    {"BorderHighlight", pkColor, "clAqua"},
    {"BorderInner", pkEnum, "fsBump"},
    {"BorderOuter", pkEnum, "fsRaised"},
    {"BorderShadow", pkColor, "clNavy"},
    {"BorderSides", pkSet, "sdLeft,sdBottom"},
    {"BorderWidth", pkInteger, "4"},
    {"FlatColor", pkColor, "clOlive"},
    {"FlatColorAdjustment", pkInteger, "30"},
    {"FrameControllerNotifications", pkSet, "fcpParentColor"},
    {"FrameController", pkComponent, "TUiFrameController"}};

// What the framed tree view publishes: the class library's tree view with its nodes, its frame
// and its own; the selection pen, drawn in the shadow colour, set to the plain pen's black.
std::vector<TPublishedProperty> FramedTreeRows() {
    return JoinRows({RowsWithout(TreeViewRows(), {"Color", "ParentColor"}), FramedRows(false),
                     {{"AutoSelect", pkBool, "True"},
                      {"AutoExpand", pkBool, "False", nullptr, "AutoSelect"},
                      {"SelectionPen.Color", pkColor, "clBlack"},
                      {"SelectionPen.Width", pkInteger, "2"}}});
}

TEST(EditsPublished, EachClassPublishesItsListAndReadsItBack) {
    ASSERT_TRUE(classesLinked);
    RegisterClasses({TUiFrameController::StaticClass(), TUiCustomColors::StaticClass(),
                     TUiRegIniFile::StaticClass(), TUiEdit::StaticClass()});
    ExpectPublishedClassesMatch({
        {"TUiEdit", FramedEditRows("taRightJustify"), {"About"}},
        {"TUiMemo", FramedMemoRows(), {"About"}},
        {"TUiRichEdit", FramedMemoRows(), {"About"}},
        // Without a choice of which settings to take, a controller supplies the frame: set last,
        // it gives its own settings to the control, which come back through it.
        {"TUiDateTimePicker",
         JoinRows({RowsWithout(WinControlRows(), {"Color", "ParentColor"}), DateTimePickerRows(),
                   StoredThrough(JoinRows({kStateColorRows, kFrameRows,
                                           {{"FlatButtons", pkBool, "True"},
                                            {"FlatButtonColor", pkColor, "clTeal"}}}),
                                 "FrameController"),
                   {{"DropColumns", pkInteger, "2"},
                    {"DropRows", pkInteger, "3"},
                    {"ShowToday", pkBool, "True"},
                    {"ShowTodayCircle", pkBool, "True"},
                    {"ShowWeekNumbers", pkBool, "True"},
                    {"CalColors.BackColor", pkColor, "clTeal"},
                    {"CalColors.TextColor", pkColor, "clNavy"},
                    {"CalColors.TitleBackColor", pkColor, "clMaroon"},
                    {"CalColors.TitleTextColor", pkColor, "clOlive"},
                    {"CalColors.MonthBackColor", pkColor, "clPurple"},
                    {"CalColors.TrailingTextColor", pkColor, "clAqua"},
                    {"FrameController", pkComponent, "TUiFrameController"}}}),
         {"About"}},
        // A minimum above the default maximum, and a value with decimals, which the format
        // shows.
        {"TUiNumericEdit",
         JoinRows({FramedEditRows("taLeftJustify"),
                   {{"AllowBlank", pkBool, "True"},
                    {"BlankValue", pkFloat, "1.5"},
                    {"CheckRange", pkBool, "True"},
                    {"IntegersOnly", pkBool, "False"},
                    {"Min", pkFloat, "150"},
                    {"Max", pkFloat, "200"},
                    {"Value", pkFloat, "175.25"},
                    {"DisplayFormat", pkString, "0.00"},
                    {"BeepOnInvalidKey", pkBool, "False"}}}),
         {"About"}},
        {"TUiMaskEdit",
         JoinRows({RowsWithout(FramedEditRows("taRightJustify"), {"Text"}),
                   {{"EditMask", pkString, ">LLLLL 00;1;_"}, {"Text", pkString, "RADON 42"}}}),
         {"About"}},
        {"TUiExpandEdit",
         JoinRows({FramedEditRows("taRightJustify"),
                   {{"ExpandedWidth", pkInteger, "200"}, {"ExpandOn", pkEnum, "etFocus"}}}),
         {"About"}},
        {"TUiHotKeyEdit",
         JoinRows({RowsWithout(WinControlRows(), {"Color", "ParentColor"}), HotKeyRows(),
                   FramedRows(false)}),
         {"About"}},
        {"TUiColorEdit",
         JoinRows({RowsWithout(FramedEditRows("taRightJustify"),
                               {"Text", "Alignment", "AutoSelect", "MaxLength", "PasswordChar",
                                "OEMConvert", "HideSelection", "Ctl3D", "ParentCtl3D"}),
                   RowsNamed(EditRows(), {"BorderStyle"}), kDropButtonRows,
                   {{"SelectedColor", pkColor, "clAqua"},
                    {"CustomColor", pkColor, "clTeal"},
                    {"CustomColors", pkComponent, "TUiCustomColors"},
                    {"ColorDlgOptions", pkSet, "cdFullOpen,cdShowHelp"},
                    {"DefaultColor", pkColor, "clNavy"},
                    {"CustomColorCaption", pkString, "Other colours"},
                    {"DefaultColorCaption", pkString, "Automatic"},
                    {"NoColorCaption", pkString, "None"},
                    {"ShowColorHints", pkBool, "False"},
                    {"ShowNoColor", pkBool, "True"},
                    {"ShowCustomColor", pkBool, "True"},
                    {"ShowDefaultColor", pkBool, "True"},
                    {"ShowSystemColors", pkBool, "True"}}}),
         {"About"}},
        // A time edit: its date is not stored.
        {"TUiDateTimeEdit",
         JoinRows({RowsWithout(FramedEditRows("taRightJustify"), {"Text", "Ctl3D", "ParentCtl3D"}),
                   RowsNamed(EditRows(), {"BorderStyle"}), kDropButtonRows,
                   {{"BeepOnInvalidKey", pkBool, "False"},
                    {"EditType", pkEnum, "etTime"},
                    {"Time", pkFloat, "0.5"},
                    {"MinDate", pkFloat, "36526"},
                    {"MaxDate", pkFloat, "73050"},
                    {"Format", pkString, "hh:nn"},
                    {"CalendarElements", pkSet, "ceYear,ceMonth,ceArrows"}},
                   kCalendarColorRows, kClockFaceColorRows,
                   {{"CaptionTodayBtn", pkString, "Now"},
                    {"CaptionClearBtn", pkString, "Empty"},
                    {"CaptionAM", pkString, "am"},
                    {"CaptionPM", pkString, "pm"},
                    {"CaptionSet", pkString, "Take"},
                    {"FirstDayOfWeek", pkEnum, "fdowFriday"},
                    {"RestrictMinutes", pkBool, "True"},
                    {"ShowHowToUseHint", pkBool, "False"},
                    {"HowToUseMsg", pkString, "Click the hands"},
                    {"PopupButtonColor", pkColor, "clTeal"},
                    {"PopupButtonFontColor", pkColor, "clNavy"}}}),
         {"About", "Date"}},
        {"TUiRapidFireButton",
         JoinRows({ControlRows(),
                   {{"InitialDelay", pkInteger, "403"},
                    {"Delay", pkInteger, "103"},
                    {"ScrollStyle", pkEnum, "scsDown"}}}),
         {"About"}},
        // The direction before the glyphs, which a new direction drops.
        {"TUiSpinButtons",
         JoinRows({EveryControlRows(), PlacementRows(), DragRows(),
                   RowsWithout(HintRows(), {"Hint"}), TabRows(),
                   {{"Color", pkColor, "clTeal"},
                    {"ParentColor", pkBool, "False", nullptr, "Color"},
                    {"Enabled", pkBool, "False"},
                    {"Direction", pkEnum, "sdLeftRight"},
                    {"Orientation", pkEnum, "orHorizontal"},
                    {"Flat", pkBool, "True"},
                    {"Delay", pkInteger, "103"},
                    {"InitialDelay", pkInteger, "403"},
                    {"GlyphUpRight", pkObject, "6x3"},
                    {"GlyphDownLeft", pkObject, "6x3"},
                    {"NumGlyphsUpRight", pkInteger, "3"},
                    {"NumGlyphsDownLeft", pkInteger, "3"},
                    {"FocusControl", pkComponent, "TUiEdit"}}})},
        // A minimum above the default maximum and a value with decimals between them.
        {"TUiSpinEdit",
         JoinRows({RowsWithout(FramedEditRows("taLeftJustify"), {"MaxLength", "Text"}),
                   {{"BeepOnInvalidKey", pkBool, "False"},
                    {"FlatButtons", pkBool, "True"},
                    {"FlatButtonColor", pkColor, "clTeal"},
                    {"Min", pkFloat, "150"},
                    {"Max", pkFloat, "200"},
                    {"CheckRange", pkBool, "True"},
                    {"Increment", pkFloat, "2.5"},
                    {"PageSize", pkFloat, "12.5"},
                    {"Decimals", pkInteger, "2"},
                    {"IntegersOnly", pkBool, "False"},
                    {"Value", pkFloat, "175.25"},
                    {"AllowKeyEdit", pkBool, "True"},
                    {"AllowBlank", pkBool, "True"},
                    {"BlankValue", pkFloat, "1.5"},
                    {"ButtonWidth", pkInteger, "20"},
                    {"Direction", pkEnum, "sdLeftRight"},
                    {"Orientation", pkEnum, "orHorizontal"},
                    {"ButtonUpGlyph", pkObject, "6x3"},
                    {"ButtonDownGlyph", pkObject, "6x3"},
                    {"ButtonUpNumGlyphs", pkInteger, "3"},
                    {"ButtonDownNumGlyphs", pkInteger, "3"}}}),
         {"About"}},
        // A minimum above the default maximum and a value between them, which the form holds
        // before them.
        {"TUiSpinner",
         JoinRows({EveryControlRows(), PlacementRows(), DragRows(),
                   RowsWithout(HintRows(), {"Hint"}),
                   RowsNamed(ControlRows(), {"Color", "Font", "Enabled"}),
                   {{"TabOrder", pkInteger, "2", SetSampleTabOrder},
                    {"TabStop", pkBool, "False"},
                    {"Min", pkInteger, "150"},
                    {"Max", pkInteger, "200"},
                    {"Value", pkInteger, "175"},
                    {"CheckRange", pkBool, "True"},
                    {"Increment", pkInteger, "4"},
                    {"PageSize", pkInteger, "13"},
                    {"ButtonColor", pkColor, "clTeal"},
                    {"ButtonWidth", pkInteger, "21"},
                    {"FrameColor", pkColor, "clNavy"},
                    {"ShowFocusRect", pkBool, "False"},
                    {"ShowHexValue", pkBool, "True"},
                    {"HexValuePrefix", pkString, "0x"},
                    {"TabOnEnter", pkBool, "True"},
                    {"ThemeAware", pkBool, "False"},
                    {"Images", pkComponent, "TImageList"},
                    {"ImageIndexMinus", pkInteger, "2"},
                    {"ImageIndexPlus", pkInteger, "3"},
                    {"FrameControllerNotifications", pkSet, "fcpFrameHotColor"},
                    {"FrameController", pkComponent, "TUiFrameController"}}}),
         {"GlyphMinus", "GlyphPlus"}},
        {"TUiComboBox", JoinRows({FramedComboRows(), {{"Values", pkObject, "0|1|2"}}}),
         {"About"}},
        {"TUiMRUComboBox",
         JoinRows({RowsWithout(FramedComboRows(),
                               {"KeepSearchCase", "PopupMenu", "Sorted", "ItemIndex"}),
                   {{"MaxHistory", pkInteger, "28"},
                    {"MruPath", pkString, "Software\\Radon\\History"},
                    {"MruRegIniFile", pkComponent, "TUiRegIniFile"},
                    {"MruSection", pkString, "Recent"},
                    {"MruID", pkString, "Texts"},
                    {"RemoveItemCaption", pkString, "&Forget"},
                    {"SelectFirstItemOnLoad", pkBool, "True"}}}),
         {"About"}},
        // The selected colour is among the standard ones only when the other entries are
        // hidden, which are read after it.
        {"TUiColorComboBox",
         JoinRows({RowsWithout(FramedComboRows(),
                               {"Style", "Items", "ItemIndex", "Text", "Sorted", "AllowEdit",
                                "AutoComplete", "KeepSearchCase", "CharCase", "MaxLength",
                                "ImeMode", "ImeName"}),
                   {{"SelectedColor", pkColor, "clAqua"},
                    {"ColorNames.Default", pkString, "Automatic"},
                    {"ColorNames.Red", pkString, "Rouge"},
                    {"ColorNames.BtnFace", pkString, "Face"},
                    {"ColorNames.Custom", pkString, "Other"},
                    {"ColorDlgOptions", pkSet, "cdFullOpen,cdShowHelp"},
                    {"CustomColor", pkColor, "clTeal"},
                    {"CustomColors", pkObject, "ColorA=2b3c4d|ColorB=ffffff"},
                    {"DefaultColor", pkColor, "clNavy"},
                    {"RegIniFile", pkComponent, "TUiRegIniFile"},
                    {"ShowColorNames", pkBool, "False"},
                    {"ShowCustomColor", pkBool, "False"},
                    {"ShowDefaultColor", pkBool, "False"},
                    {"ShowSysColors", pkBool, "False"}}}),
         {"About"}},
        {"TUiImageComboBox",
         JoinRows({RowsWithout(FramedComboRows(),
                               {"Style", "Items", "ItemIndex", "Text", "AllowEdit",
                                "AutoComplete", "BeepOnInvalidKey", "KeepSearchCase"}),
                   {{"AutoSizeHeight", pkBool, "False"},
                    {"Images", pkComponent, "TImageList"},
                    {"ItemIndent", pkInteger, "15"}}}),
         {"About"}},
        {"TUiFontComboBox",
         JoinRows({RowsWithout(FramedComboRows(),
                               {"Style", "Items", "ItemIndex", "Text", "AllowEdit",
                                "AutoComplete", "KeepSearchCase", "CharCase", "MaxLength",
                                "ImeMode", "ImeName", "Sorted"}),
                   FontListRows("False")}),
         {"About"}},
        {"TUiListBox", FramedListRows(), {"About"}},
        {"TUiTabbedListBox", TabbedListRows(), {"About"}},
        {"TUiCheckList",
         JoinRows({Replaced(TabbedListRows(), {{"Style", pkEnum, "lbOwnerDrawVariable"},
                                               {"ShowGroups", pkBool, "False"}}),
                   {{"AllowGrayed", pkBool, "True"},
                    {"CustomGlyphs", pkObject, "78x13"},
                    {"UseCustomGlyphs", pkBool, "True"},
                    {"TransparentColor", pkColor, "clTeal"},
                    {"HighlightColor", pkColor, "clNavy"},
                    {"ItemFillColor", pkColor, "clMaroon"},
                    {"ItemFocusColor", pkColor, "clOlive"},
                    {"ItemFrameColor", pkColor, "clPurple"},
                    {"ToggleOnItemClick", pkBool, "True"}}}),
         {"About"}},
        {"TUiEditListBox",
         JoinRows({FramedListRows(),
                   {{"AllowEdit", pkBool, "False"}, {"AllowDeleteByKbd", pkBool, "True"}}}),
         {"About", "PopupVisible"}},
        {"TUiRankListBox",
         JoinRows({RowsWithout(FramedListRows(), {"Columns", "DragCursor", "DragMode",
                                                  "ExtendedSelect", "MultiSelect", "Sorted"}),
                   {{"ModifierKey", pkEnum, "mkNone"}, {"MoveOnDrag", pkBool, "False"}}}),
         {"About", "Columns", "DragCursor", "DragMode", "ExtendedSelect", "MultiSelect",
          "Sorted"}},
        // The family, not its row among the machine's fonts, is the selection stored.
        {"TUiFontListBox",
         JoinRows({RowsWithout(FramedListRows(),
                               {"Items", "Style", "MultiSelect", "ExtendedSelect", "Columns",
                                "IntegralHeight", "TabWidth", "BorderStyle",
                                "IncrementalSearch", "ShowGroups", "GroupColor", "GroupFont",
                                "GroupPrefix", "UseGradients", "OwnerDrawIndent", "HorzExtent",
                                "HorzScrollBar", "ShowItemHints", "ImeMode", "ImeName",
                                "Sorted", "ItemIndex"}),
                   FontListRows("True")}),
         {"About", "ItemIndex"}},
        // The border the panel draws by itself is stored apart from the one it draws by default.
        {"TUiPopupPanel",
         JoinRows({EveryControlRows(),
                   RowsNamed(WinControlRows(), {"BiDiMode", "ParentBiDiMode", "Color", "Ctl3D",
                                                "Enabled", "Font", "ParentColor", "ParentCtl3D",
                                                "ParentFont", "ParentShowHint", "PopupMenu",
                                                "ShowHint"}),
                   {{"Alignment", pkEnum, "taCenter"}, {"AutoSize", pkBool, "False"}},
                   Replaced(RowsWithout(kPanelBorderRows, {"BorderSides",
                                                           "FrameControllerNotifications",
                                                           "FrameController"}),
                            {{"BorderWidth", pkInteger, "0"}})})},
        // A date set before its limits.
        {"TUiCalendar",
         JoinRows({PanelControlRows(), kPanelBorderRows,
                   {{"Date", pkFloat, "40000"},
                    {"MinDate", pkFloat, "39000"},
                    {"MaxDate", pkFloat, "41000"},
                    {"ButtonColor", pkColor, "clTeal"},
                    {"ButtonFontColor", pkColor, "clNavy"},
                    {"CaptionClearBtn", pkString, "Empty"},
                    {"CaptionTodayBtn", pkString, "Now"},
                    {"FirstDayOfWeek", pkEnum, "fdowFriday"},
                    {"Elements", pkSet, "ceYear,ceMonth,ceArrows"},
                    {"ShowDays", pkBool, "False"},
                    {"ThemeAware", pkBool, "False"}},
                   kCalendarColorRows})},
        {"TUiTimePicker",
         JoinRows({PanelControlRows(), kPanelBorderRows,
                   {{"Time", pkFloat, "0.5"},
                    {"Format", pkString, "hh:nn"},
                    {"ShowTime", pkBool, "False"},
                    {"ShowSetButton", pkBool, "True"},
                    {"CaptionAM", pkString, "am"},
                    {"CaptionPM", pkString, "pm"},
                    {"CaptionSet", pkString, "Take"},
                    {"ButtonColor", pkColor, "clTeal"},
                    {"ButtonFontColor", pkColor, "clNavy"},
                    {"RestrictMinutes", pkBool, "True"},
                    {"RestrictMinutesBy", pkInteger, "15"},
                    {"ShowHowToUseHint", pkBool, "False"},
                    {"HowToUseMsg", pkString, "Click the hands"},
                    {"ThemeAware", pkBool, "False"}},
                   kClockFaceColorRows})},
        {"TUiTreeView", FramedTreeRows(), {}},
        {"TUiCheckTree",
         JoinRows({RowsWithout(FramedTreeRows(), {"ToolTips", "ReadOnly"}),
                   {{"ReadOnly", pkBool, "False"},
                    {"CascadeChecks", pkBool, "False"},
                    {"HighlightColor", pkColor, "clTeal"}}}),
         {}},
        {"TUiListView",
         JoinRows({RowsWithout(ListViewRows(), {"Color", "ParentColor"}), FramedRows(false),
                   {{"AlphaSortAll", pkBool, "True"},
                    {"EditOnRowClick", pkBool, "True"},
                    {"FillLastColumn", pkBool, "False"},
                    {"HeaderDefaultDrawing", pkBool, "False"},
                    {"HeaderSortDisplayMode", pkEnum, "hsdmLeftAlign"}}}),
         {"About", "OwnerData"}},
    });
}

// A form written by hand with a setting before those it depends on: the control waits for them
// and settles it when the form is read.
TEST(EditsPublished, ASettingReadBeforeThoseItDependsOnWaitsForThem) {
    const struct {
        const char* className;
        std::function<void(TWriter&)> write;
        std::function<void(TComponent*)> check;
    } cases[] = {
        // A value above the default maximum, with decimals, before its range and decimals.
        {"TUiSpinEdit",
         [](TWriter& w) {
             w.WritePropName("Value");
             w.WriteFloat(175.25);
             w.WritePropName("Min");
             w.WriteFloat(150);
             w.WritePropName("Max");
             w.WriteFloat(200);
             w.WritePropName("IntegersOnly");
             w.WriteBoolean(false);
             w.WritePropName("Decimals");
             w.WriteInteger(2);
         },
         [](TComponent* c) {
             auto* edit = static_cast<TUiSpinEdit*>(c);
             EXPECT_EQ(edit->GetValue(), 175.25);
             EXPECT_EQ(edit->Text().str(), FloatToStrF(175.25, ffFixed, 18, 2).str());
         }},
        {"TUiSpinner",
         [](TWriter& w) {
             w.WritePropName("Value");
             w.WriteInteger(175);
             w.WritePropName("Min");
             w.WriteInteger(150);
             w.WritePropName("Max");
             w.WriteInteger(200);
         },
         [](TComponent* c) { EXPECT_EQ(static_cast<TUiSpinner*>(c)->Value(), 175); }},
        // A standard colour before the entries and the custom colour; without the default
        // entry it is the seventh item.
        {"TUiColorComboBox",
         [](TWriter& w) {
             w.WritePropName("SelectedColor");
             w.WriteIdent("clTeal");
             w.WritePropName("CustomColor");
             w.WriteIdent("clRed");
             w.WritePropName("ShowDefaultColor");
             w.WriteBoolean(false);
         },
         [](TComponent* c) {
             auto* combo = static_cast<TUiColorComboBox*>(c);
             combo->HandleNeeded();
             EXPECT_EQ(combo->SelectedColor(), clTeal);
             EXPECT_EQ(combo->ItemIndex(), 6);
             EXPECT_EQ(combo->CustomColor(), clRed);
         }},
        // An item height before the owner-drawn style in which it counts.
        {"TUiComboBox",
         [](TWriter& w) {
             w.WritePropName("ItemHeight");
             w.WriteInteger(30);
             w.WritePropName("Style");
             w.WriteIdent("csOwnerDrawFixed");
         },
         [](TComponent* c) { EXPECT_EQ(static_cast<TUiComboBox*>(c)->GetItemHeight(), 30); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className);
        TMemoryStream stream;
        WriteFormWithChild(stream, c.className, c.write);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        TComponent* child = ReadChild(stream, form.get());
        ASSERT_NE(child, nullptr);
        c.check(child);
    }
}

// A changed group font writes what changed, not the bold highlight it has from the list box; a
// fresh tree view's selection pen writes no shadow colour.
TEST(EditsPublished, OwnedFontsAndPensWriteNoneOfTheirOwnersDefaults) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* list = static_cast<TUiListBox*>(
        PlaceSubject(form.get(), TUiListBox::StaticClass(), nullptr));
    list->GroupFont()->SetHeight(-15);
    const AnsiString listWritten = WrittenProperties(list);
    EXPECT_TRUE(WritesProperty(listWritten, "GroupFont.Height"));
    EXPECT_FALSE(WritesProperty(listWritten, "GroupFont.Color"));
    EXPECT_FALSE(WritesProperty(listWritten, "GroupFont.Style"));
    auto* tree = new TUiTreeView(form.get());
    EXPECT_FALSE(WritesProperty(WrittenProperties(tree), "SelectionPen.Color"));
}

// The colour sets and names the controls own name what they publish; their rows above set
// every one.
TEST(EditsPublished, OwnedColourSetsPublishTheirLists) {
    const struct {
        const TMetaClass* meta;
        std::vector<const char*> names;
    } owned[] = {
        {TUiMonthCalColors::StaticClass(),
         {"BackColor", "TextColor", "TitleBackColor", "TitleTextColor", "MonthBackColor",
          "TrailingTextColor"}},
        {TUiCalendarColors::StaticClass(),
         {"Days", "FillDays", "DaysOfWeek", "Lines", "SelectedDateBack", "SelectedDateFore",
          "TodaysDateFrame"}},
        {TUiClockFaceColors::StaticClass(), {"Face", "Hands", "Numbers", "HourTicks",
                                             "MinuteTicks"}},
        {TUiColorNames::StaticClass(),
         {"Default",       "Black",          "Maroon",         "Green",
          "Olive",         "Navy",           "Purple",         "Teal",
          "Gray",          "Silver",         "Red",            "Lime",
          "Yellow",        "Blue",           "Fuchsia",        "Aqua",
          "White",         "ScrollBar",      "Background",     "ActiveCaption",
          "InactiveCaption", "Menu",         "Window",         "WindowFrame",
          "MenuText",      "WindowText",     "CaptionText",    "ActiveBorder",
          "InactiveBorder", "AppWorkSpace",  "Highlight",      "HighlightText",
          "BtnFace",       "BtnShadow",      "GrayText",       "BtnText",
          "InactiveCaptionText", "BtnHighlight", "DkShadow3D", "Light3D",
          "InfoText",      "InfoBk",         "Custom"}},
    };
    for (const auto& set : owned) {
        SCOPED_TRACE(set.meta->ClassName().c_str());
        ExpectSamePublishedNames(set.meta, {set.meta->ClassName().c_str(), {}, set.names});
    }
}

}  // namespace
