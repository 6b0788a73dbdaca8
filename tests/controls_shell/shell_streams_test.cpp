// Every component class of the shell browsing controls with what its documentation says it
// publishes: the class's names compared both ways with what it registers, then every sample set
// on one component (the settings that depend on each other together), written to a form stream
// and read back.
#include <gtest/gtest.h>

#include "UiFrameController.h"
#include "UiShellCombo.h"
#include "UiShellDialogs.h"
#include "UiShellList.h"
#include "UiShellLocator.h"
#include "UiShellTree.h"
#include "published_runs.h"

namespace {

using Rows = std::vector<TPublishedProperty>;

// The units whose registration blocks the table checks, linked in.
[[maybe_unused]] const TMetaClass* const linkedClasses[] = {
    TUiShellTree::StaticClass(), TUiShellList::StaticClass(), TUiShellCombo::StaticClass(),
    TUiSelectFolderDialog::StaticClass(), TUiOpenDialog::StaticClass(),
    TUiSaveDialog::StaticClass()};

void DesignateMyDocuments(TPersistent* locator) {
    static_cast<TUiShellLocator*>(locator)->SetCSIDL(csidlPersonal);
}

void FillHistory(TPersistent* strings) { static_cast<TStrings*>(strings)->SetText("a.txt\nb.txt"); }

// The framing and colour states of the library's framed controls. The frame controller takes
// over the frame colours, which it then gives the control after reading too.
const Rows framingRows = {
    {"DisabledColor", pkColor, "clGray"},
    {"FocusColor", pkColor, "clAqua"},
    {"FrameHotTrack", pkBool, "True"},
    {"FrameColor", pkColor, "clRed", nullptr, "FrameController"},
    {"FrameHotColor", pkColor, "clBlue", nullptr, "FrameController"},
    {"FrameHotStyle", pkEnum, "fsLowered"},
    {"FrameStyle", pkEnum, "fsRaised"},
    {"FrameVisible", pkBool, "True"},
    {"FrameSides", pkSet, "sdLeft,sdTop"},
    {"FramingPreference", pkEnum, "fpCustomFraming"},
    {"FrameControllerNotifications", pkSet, "fcpFrameColor,fcpFrameHotColor"},
    {"FrameController", pkComponent, "TUiFrameController"}};

// Every windowed control's properties but the caption, which the item controls do not have. A
// framed control stores its own colour, disabled (as the samples leave it) or not, and always
// whether it takes its parent's colour.
const Rows& ItemControlRows() {
    static const Rows rows =
        JoinRows({RowsWithout(WinControlRows(), {"Caption", "Color", "ParentColor"}),
                  {{"Color", pkColor, "clTeal"}, {"ParentColor", pkBool, "False"}}});
    return rows;
}

// The shell tree: the tree view's properties but its images (the system's icons) and items (the
// shell's folders), the framed tree view's, and its own. Expanding automatically clears
// automatic selection while it is set, not while it is read. The selection pen, drawn in the
// shadow colour, is set to the plain pen's black.
const Rows& ShellTreeRows() {
    static const Rows rows = JoinRows(
        {RowsWithout(TreeViewRows(), {"Images", "Items", "ShowRoot", "Color", "ParentColor"}),
         RowsNamed(ItemControlRows(), {"Color", "ParentColor"}),
         framingRows,
         {{"ShowRoot", pkBool, "True"},
          {"SelectionPen.Color", pkColor, "clBlack"},
          {"SelectionPen.Width", pkInteger, "2"},
          {"BaseFolder", pkObject, "My Documents", DesignateMyDocuments},
          {"Options", pkSet, "stoAutoFill,stoShowHidden"},
          {"ShellList", pkComponent, "TUiShellList"}}});
    return rows;
}

// The shell list: every windowed control's properties but the caption, the framed list view's
// framing and colours, the list view's look and selection (its columns, items, icons, sorting
// and owner data are the shell's own), the framed list view's settings, and its own. It
// arranges its icons and leaves its last column alone by default.
const Rows& ShellListRows() {
    static const Rows rows = JoinRows({RowsWithout(ItemControlRows(), {"TabStop"}), framingRows,
                                       RowsNamed(ListViewRows(),
                                                 {"TabStop", "BorderStyle", "ViewStyle",
                                                  "Checkboxes", "ColumnClick", "GridLines",
                                                  "HideSelection", "HotTrack", "MultiSelect",
                                                  "ReadOnly", "RowSelect", "ShowColumnHeaders",
                                                  "StateImages"}),
                                       {{"AutoArrange", pkBool, "False"},
                                        {"AlphaSortAll", pkBool, "True"},
                                        {"EditOnRowClick", pkBool, "True"},
                                        {"FillLastColumn", pkBool, "True"},
                                        {"HeaderDefaultDrawing", pkBool, "False"},
                                        {"HeaderSortDisplayMode", pkEnum, "hsdmLeftAlign"},
                                        {"FileFilter", pkString, "*.txt;*.log"},
                                        {"Folder", pkObject, "My Documents", DesignateMyDocuments},
                                        {"Options", pkSet, "sloAutoFill,sloShowHidden"}}});
    return rows;
}

// The shell combo: every windowed control's properties but the caption, the framed combo box's
// framing and colours, the combo box settings its documentation names, and its own. Tab stops
// at it unless told otherwise.
const Rows& ShellComboRows() {
    static const Rows rows = JoinRows({RowsWithout(ItemControlRows(), {"TabStop"}), framingRows,
                                       {{"TabStop", pkBool, "False"}},
                                       {{"ReadOnlyColor", pkColor, "clSilver"},
                                        {"ReadOnlyColorOnFocus", pkBool, "True"},
                                        {"FlatButtons", pkBool, "True"},
                                        {"FlatButtonColor", pkColor, "clNavy"},
                                        {"Options", pkSet, "scoNonFilesystemAncestors"},
                                        {"AutoDropDownCount", pkBool, "False"},
                                        {"ItemIndent", pkInteger, "20"},
                                        {"DropDownCount", pkInteger, "16"},
                                        {"DropDownWidth", pkInteger, "300"},
                                        {"Sorted", pkBool, "True"}}});
    return rows;
}

const Rows dialogTitleAndGeometry = {
    {"Title", pkString, "Pick one"},
    {"FormPosition", pkEnum, "poDesigned"},
    {"FormLeft", pkInteger, "10"},
    {"FormTop", pkInteger, "20"},
    {"FormWidth", pkInteger, "400"},
    {"FormHeight", pkInteger, "300"},
    {"FormWindowState", pkEnum, "wsMaximized"}};

const Rows dialogLook = {
    {"FrameColor", pkColor, "clRed"},
    {"FrameStyle", pkEnum, "fsLowered"},
    {"FrameVisible", pkBool, "True"},
    {"FramingPreference", pkEnum, "fpCustomFraming"},
    {"ButtonColor", pkColor, "clLime"},
    {"ShowButtonGlyphs", pkBool, "True"},
    {"HighlightColor", pkColor, "clYellow"},
    {"HotTrack", pkBool, "True"},
    {"HotTrackColor", pkColor, "clBlue"},
    {"HotTrackColorType", pkEnum, "htctComplement"},
    {"ToolBtnGradientColorStyle", pkEnum, "gcsCustom"},
    {"ToolBtnSelectionColorStart", pkColor, "clRed"},
    {"ToolBtnSelectionColorStop", pkColor, "clBlue"},
    {"ToolBtnSelectionFrameColor", pkColor, "clGreen"},
    {"ToolBtnVisualStyle", pkEnum, "vsGradient"}};

const Rows& FileDialogRows() {
    static const Rows rows =
        JoinRows({ComponentRows(), dialogTitleAndGeometry,
                  {{"Options", pkSet, "osoAllowMultiselect,osoShowTree"},
                   {"Filter", pkString, "Text files|*.txt|All files|*.*"},
                   {"FilterIndex", pkInteger, "2"},
                   {"FormSplitterPos", pkInteger, "120"},
                   {"HelpContext", pkInteger, "42"},
                   {"HistoryList", pkObject, "two names", FillHistory},
                   {"InitialDir", pkString, "C:\\Temp"},
                   {"DefaultExt", pkString, "txt"}}});
    return rows;
}

TEST(ShellControlsPublished, EveryClassPublishesWhatItsDocumentationListsAndReadsItBack) {
    // A program streaming a frame controller registers its class, as this one does.
    RegisterClass(TUiFrameController::StaticClass());
    ExpectPublishedClassesMatch({
        // Expanding and selecting automatically rule each other out.
        {"TUiShellTree", JoinRows({ShellTreeRows(), {{"AutoSelect", pkBool, "True"}}}),
         {"AutoExpand"}},
        {"TUiShellTree", JoinRows({ShellTreeRows(), {{"AutoExpand", pkBool, "True"}}}),
         {"AutoSelect"}},
        {"TUiShellList", ShellListRows()},
        // A combo links a list or a tree, never both.
        {"TUiShellCombo",
         JoinRows({ShellComboRows(), {{"ShellList", pkComponent, "TUiShellList"}}}),
         {"ShellTree"}},
        {"TUiShellCombo",
         JoinRows({ShellComboRows(), {{"ShellTree", pkComponent, "TUiShellTree"}}}),
         {"ShellList"}},
        {"TUiSelectFolderDialog",
         JoinRows({ComponentRows(), dialogTitleAndGeometry,
                   {{"BaseFolder", pkObject, "My Documents", DesignateMyDocuments},
                    {"Options", pkSet, "sfdoCreateDeleteButtons,sfdoReadOnly"}},
                   dialogLook})},
        {"TUiOpenDialog", FileDialogRows()},
        {"TUiSaveDialog", FileDialogRows()},
    });
}

// As its constructor leaves it, a component writes none of the settings that have a default.
TEST(ShellControlsPublished, AComponentAsMadeWritesNoneOfItsDefaults) {
    for (const TMetaClass* meta : linkedClasses) {
        SCOPED_TRACE(meta->ClassName().c_str());
        TOwnedPtr<TForm> form(new TForm(nullptr));
        ExpectDefaultsNotWritten(PlaceSubject(form.get(), meta, nullptr));
    }
}

}  // namespace
