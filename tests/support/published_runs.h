// The class library's published properties as runs of rows for the tables of published classes:
// what every component, control and windowed control publishes, the sets the documentation
// names by a phrase (placement, hints, drag, tab, parent), and the standard label, edit, memo,
// combo box, list box, tree view, list view, date-time picker and hot-key field. Each sample
// differs from what the control would have anyway.
#pragma once

#include <vector>

#include "cl_listview.h"
#include "cl_treeview.h"
#include "stream_checks.h"

// Every component: its tag (its name is the component's own).
inline const std::vector<TPublishedProperty>& ComponentRows() {
    static const std::vector<TPublishedProperty> rows = {{"Tag", pkInteger, "5"}};
    return rows;
}

// What every control publishes and the documentation takes for granted: the component's tag,
// the bounds, the cursor and the hint text.
inline const std::vector<TPublishedProperty>& EveryControlRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {ComponentRows(),
         {{"Left", pkInteger, "7"},
          {"Top", pkInteger, "9"},
          {"Width", pkInteger, "83"},
          {"Height", pkInteger, "31"},
          {"Cursor", pkInteger, "-21"},
          {"Hint", pkString, "Radon level"}}});
    return rows;
}

// "Placement": alignment, anchors and size constraints.
inline const std::vector<TPublishedProperty>& PlacementRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"Align", pkEnum, "alCustom"},
        {"Anchors", pkSet, "akTop,akRight"},
        {"Constraints.MaxHeight", pkInteger, "300"},
        {"Constraints.MaxWidth", pkInteger, "200"},
        {"Constraints.MinHeight", pkInteger, "12"},
        {"Constraints.MinWidth", pkInteger, "60"}};
    return rows;
}

// "Hints": the hint text and whether it shows, the control's own setting or the parent's.
inline const std::vector<TPublishedProperty>& HintRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({RowsNamed(EveryControlRows(), {"Hint"}),
                  {{"ParentShowHint", pkBool, "False"}, {"ShowHint", pkBool, "True"}}});
    return rows;
}

// "Drag" (and "drag and dock" of a control that docks): how and with which cursor it is dragged,
// and whether a drag docks it.
inline const std::vector<TPublishedProperty>& DragRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"DragCursor", pkInteger, "-19"},
        {"DragKind", pkEnum, "dkDock"},
        {"DragMode", pkEnum, "dmAutomatic"}};
    return rows;
}

// "Parent" properties: each setting taken from the parent, switched off (ParentShowHint is
// among the hints, a windowed control's ParentCtl3D among its rows). ParentColor comes back by
// reading Color.
inline const std::vector<TPublishedProperty>& ParentRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"ParentBiDiMode", pkBool, "False"},
        {"ParentColor", pkBool, "False", nullptr, "Color"},
        {"ParentFont", pkBool, "False"}};
    return rows;
}

// Places the control third of three in the tab order of its parent's windowed children, the
// two siblings after it the other way round: read one by one, a place is lost.
inline void SetSampleTabOrder(TPersistent* instance) {
    auto* control = dynamic_cast<TWinControl*>(instance);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->Parent(), nullptr);
    auto* later = PlaceControl<TWinControl>(control->Owner(), control->Parent(), "TabSibling1",
                                            0, 0, 10, 10);
    auto* last = PlaceControl<TWinControl>(control->Owner(), control->Parent(), "TabSibling2",
                                           0, 20, 10, 10);
    last->SetTabOrder(0);
    later->SetTabOrder(1);
    control->SetTabOrder(2);
}

// "Tab" properties: the place in the tab order and whether Tab stops there.
inline const std::vector<TPublishedProperty>& TabRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"TabOrder", pkInteger, "2", SetSampleTabOrder},
        {"TabStop", pkBool, "True"}};
    return rows;
}

// Every control: what every control publishes, placement, hints, drag, parent properties and
// the rest of the control's appearance. A name that two runs share has the same row in both.
inline const std::vector<TPublishedProperty>& ControlRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {EveryControlRows(), PlacementRows(),
         RowsWithout(HintRows(), {"Hint"}), DragRows(), ParentRows(),
         {{"Action", pkComponent, "TBasicAction"},
          {"BiDiMode", pkEnum, "bdRightToLeftReadingOnly"},
          {"Caption", pkString, "Radon"},
          {"Color", pkColor, "clTeal"},
          {"Enabled", pkBool, "False"},
          {"Font.Height", pkInteger, "-17"},
          {"PopupMenu", pkComponent, "TPopupMenu"},
          {"Visible", pkBool, "False"}}});
    return rows;
}

// Every windowed control: every control's, the tab properties, the 3-D look and the input
// method.
inline const std::vector<TPublishedProperty>& WinControlRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({ControlRows(), TabRows(),
                  {{"Ctl3D", pkBool, "False"},
                   {"ParentCtl3D", pkBool, "False"},
                   {"ImeMode", pkEnum, "imClose"},
                   {"ImeName", pkString, "Radon IME"}}});
    return rows;
}

// The label: every control's and its text's layout.
inline const std::vector<TPublishedProperty>& LabelRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({ControlRows(),
                  {{"Alignment", pkEnum, "taCenter"},
                   {"AutoSize", pkBool, "False"},
                   {"ShowAccelChar", pkBool, "False"},
                   {"Transparent", pkBool, "True"},
                   {"WordWrap", pkBool, "True"}}});
    return rows;
}

// A windowed control with a text or items of its own in place of a caption, which the tab
// key stops at unless told otherwise.
inline std::vector<TPublishedProperty> TextControlRows() {
    return JoinRows({RowsWithout(WinControlRows(), {"Caption", "TabStop"}),
                     {{"TabStop", pkBool, "False"}}});
}

// The edit: a windowed control's and its text's settings.
inline const std::vector<TPublishedProperty>& EditRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({TextControlRows(),
                  {{"AutoSelect", pkBool, "False"},
                   {"AutoSize", pkBool, "False"},
                   {"BorderStyle", pkEnum, "bsNone"},
                   {"CharCase", pkEnum, "ecUpperCase"},
                   {"HideSelection", pkBool, "False"},
                   {"MaxLength", pkInteger, "12"},
                   {"OEMConvert", pkBool, "True"},
                   {"PasswordChar", pkString, "*"},
                   {"Text", pkString, "RADON 42"}}});
    return rows;
}

// Three lines added one by one, as a form adds them when it is read: the text ends with a line
// break.
inline void AddSampleLines(TPersistent* instance) {
    auto* lines = dynamic_cast<TStrings*>(instance);
    ASSERT_NE(lines, nullptr);
    for (const char* line : {"Radon", "Thoron", "Progeny"}) lines->Add(line);
}

// The memo: the edit's look and limit without the single-line settings, its lines, and how it
// aligns, wraps and scrolls them and takes Enter and Tab.
inline const std::vector<TPublishedProperty>& MemoRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({RowsWithout(EditRows(), {"AutoSelect", "AutoSize", "CharCase", "OEMConvert",
                                           "PasswordChar", "Text"}),
                  {{"AutoSize", pkBool, "True"},
                   {"Alignment", pkEnum, "taCenter"},
                   {"Lines", pkObject, "three lines", AddSampleLines},
                   {"ScrollBars", pkEnum, "ssBoth"},
                   {"WantReturns", pkBool, "False"},
                   {"WantTabs", pkBool, "True"},
                   {"WordWrap", pkBool, "False"}}});
    return rows;
}

// The combo box: a drop-down list of sorted items, the second selected, its text the item's.
inline const std::vector<TPublishedProperty>& ComboBoxRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({TextControlRows(),
                  {{"Style", pkEnum, "csDropDownList"},
                   {"AutoDropDown", pkBool, "True"},
                   {"CharCase", pkEnum, "ecUpperCase"},
                   {"DropDownCount", pkInteger, "5"},
                   {"MaxLength", pkInteger, "9"},
                   {"Sorted", pkBool, "True"},
                   {"Items", pkObject, "LOW|MEDIUM|HIGH"},
                   {"ItemIndex", pkInteger, "1"},
                   {"Text", pkString, "LOW"}}});
    return rows;
}

// The list box: owner-drawn sorted items in two columns, the last one selected.
inline const std::vector<TPublishedProperty>& ListBoxRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({TextControlRows(),
                  {{"Style", pkEnum, "lbOwnerDrawFixed"},
                   {"BorderStyle", pkEnum, "bsNone"},
                   {"Columns", pkInteger, "2"},
                   {"ExtendedSelect", pkBool, "False"},
                   {"IntegralHeight", pkBool, "True"},
                   {"ItemHeight", pkInteger, "21"},
                   {"MultiSelect", pkBool, "True"},
                   {"Sorted", pkBool, "True"},
                   {"TabWidth", pkInteger, "24"},
                   {"Items", pkObject, "Radon|Thoron|Progeny"},
                   {"ItemIndex", pkInteger, "2"}}});
    return rows;
}

// Two top-level nodes, the first with a child, each with its own images and state.
inline void SetSampleNodes(TPersistent* instance) {
    auto* nodes = dynamic_cast<TTreeNodes*>(instance);
    ASSERT_NE(nodes, nullptr);
    TTreeNode* radon = nodes->Add(nullptr, "Radon");
    radon->SetImageIndex(1);
    radon->SetSelectedIndex(2);
    radon->SetStateIndex(2);
    TTreeNode* progeny = nodes->AddChild(radon, "Progeny");
    progeny->SetOverlayIndex(0);
    progeny->SetStateIndex(1);
    nodes->Add(nullptr, "Thoron")->SetStateIndex(3);
}

// The tree view: its nodes, look, images, selection and sorting.
inline const std::vector<TPublishedProperty>& TreeViewRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({TextControlRows(),
                  {{"BorderStyle", pkEnum, "bsNone"},
                   {"ChangeDelay", pkInteger, "50"},
                   {"HideSelection", pkBool, "False"},
                   {"HotTrack", pkBool, "True"},
                   {"Images", pkComponent, "TImageList"},
                   {"Indent", pkInteger, "25"},
                   {"MultiSelect", pkBool, "True"},
                   {"MultiSelectStyle", pkSet, "msShiftSelect,msSiblingOnly"},
                   {"ReadOnly", pkBool, "True"},
                   {"RightClickSelect", pkBool, "True"},
                   {"RowSelect", pkBool, "True"},
                   {"ShowButtons", pkBool, "False"},
                   {"ShowLines", pkBool, "False"},
                   {"ShowRoot", pkBool, "False"},
                   {"SortType", pkEnum, "stText"},
                   {"StateImages", pkComponent, "TImageList"},
                   {"ToolTips", pkBool, "False"},
                   {"Items", pkObject, "three nodes", SetSampleNodes}}});
    return rows;
}

// Two items: the first with an image, an overlay and two sub-items, the second checked and
// indented.
inline void SetSampleListItems(TPersistent* instance) {
    auto* items = dynamic_cast<TListItems*>(instance);
    ASSERT_NE(items, nullptr);
    TListItem* radon = items->Add();
    radon->SetCaption("Radon");
    radon->SetImageIndex(1);
    radon->SetOverlayIndex(0);
    radon->SubItems()->SetText("222\r\nBq/m3");
    TListItem* thoron = items->Add();
    thoron->SetCaption("Thoron");
    thoron->SetChecked(true);
    thoron->SetIndent(2);
}

// Two report columns, the second right-aligned with a limited width and an image.
inline void SetSampleListColumns(TPersistent* instance) {
    auto* columns = dynamic_cast<TListColumns*>(instance);
    ASSERT_NE(columns, nullptr);
    columns->Add()->SetCaption("Gas");
    TListColumn* level = columns->Add();
    level->SetCaption("Level");
    level->SetAlignment(taRightJustify);
    level->SetMinWidth(40);
    level->SetMaxWidth(120);
    level->SetWidth(90);
    level->SetImageIndex(2);
    level->SetTag(7);
}

// The list view: a report of columns and items with check boxes, its images, look and
// selection, sorted by text.
inline const std::vector<TPublishedProperty>& ListViewRows() {
    static const std::vector<TPublishedProperty> rows =
        JoinRows({TextControlRows(),
                  {{"BorderStyle", pkEnum, "bsNone"},
                   {"ViewStyle", pkEnum, "vsReport"},
                   {"Columns", pkObject, "2", SetSampleListColumns},
                   {"Items", pkObject, "two items", SetSampleListItems},
                   {"AutoArrange", pkBool, "True"},
                   {"Checkboxes", pkBool, "True"},
                   {"ColumnClick", pkBool, "False"},
                   {"GridLines", pkBool, "True"},
                   {"HideSelection", pkBool, "False"},
                   {"HotTrack", pkBool, "True"},
                   {"LargeImages", pkComponent, "TImageList"},
                   {"MultiSelect", pkBool, "True"},
                   {"ReadOnly", pkBool, "True"},
                   {"RowSelect", pkBool, "True"},
                   {"ShowColumnHeaders", pkBool, "False"},
                   {"SmallImages", pkComponent, "TImageList"},
                   {"SortType", pkEnum, "stText"},
                   {"StateImages", pkComponent, "TImageList"}}});
    return rows;
}

// A list view whose items the program supplies as the window asks for them: it stores none.
inline const std::vector<TPublishedProperty>& OwnerDataListViewRows() {
    static const std::vector<TPublishedProperty> rows = JoinRows(
        {RowsWithout(ListViewRows(), {"Items"}), {{"OwnerData", pkBool, "True"}}});
    return rows;
}

// The date-time picker: a time picked with up-down arrows in its own format, its value and
// range, and how its drop-down calendar opens.
inline const std::vector<TPublishedProperty>& DateTimePickerRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"Kind", pkEnum, "dtkTime"},
        {"DateMode", pkEnum, "dmUpDown"},
        {"DateFormat", pkEnum, "dfLong"},
        {"Format", pkString, "dd MMM yyyy"},
        {"Date", pkFloat, "40000"},
        {"Time", pkFloat, "0.75"},
        {"MinDate", pkFloat, "39000"},
        {"MaxDate", pkFloat, "41000"},
        {"ParseInput", pkBool, "True"},
        {"CalAlignment", pkEnum, "dtaRight"},
        {"FirstDayOfWeek", pkEnum, "dowSunday"}};
    return rows;
}

// The hot-key field: its key combination (Ctrl+A) and the rules for invalid ones.
inline const std::vector<TPublishedProperty>& HotKeyRows() {
    static const std::vector<TPublishedProperty> rows = {
        {"HotKey", pkInteger, "16449"},
        {"InvalidKeys", pkSet, "hcNone,hcShift,hcCtrl"},
        {"Modifiers", pkSet, "hkShift,hkCtrl"}};
    return rows;
}
