// Every component class of the shell browsing controls written to a form stream with each of its
// published properties set, and read back.
#include <gtest/gtest.h>

#include "UiFrameController.h"
#include "UiShellCombo.h"
#include "UiShellDialogs.h"
#include "UiShellList.h"
#include "UiShellLocator.h"
#include "UiShellTree.h"
#include "stream_checks.h"

namespace {

// The units whose registration blocks the table checks, linked in.
[[maybe_unused]] const TMetaClass* const linkedClasses[] = {
    TUiShellTree::StaticClass(), TUiShellList::StaticClass(), TUiShellCombo::StaticClass(),
    TUiSelectFolderDialog::StaticClass(), TUiOpenDialog::StaticClass()};

void DesignateMyDocuments(TPersistent* locator) {
    static_cast<TUiShellLocator*>(locator)->SetCSIDL(csidlPersonal);
}

void FillHistory(TPersistent* strings) { static_cast<TStrings*>(strings)->SetText("a.txt\nb.txt"); }

// The framing and colours of the library's framed controls, as the shell controls publish them.
// A frame controller takes these settings over, so its reference has rows of its own.
std::vector<TPublishedProperty> FramingRows() {
    return {{"Color", pkColor, "clYellow"},
            {"DisabledColor", pkColor, "clGray"},
            {"FocusColor", pkColor, "clAqua"},
            {"FrameHotTrack", pkBool, "True"},
            {"FrameColor", pkColor, "clRed"},
            {"FrameHotColor", pkColor, "clBlue"},
            {"FrameHotStyle", pkEnum, "fsLowered"},
            {"FrameStyle", pkEnum, "fsRaised"},
            {"FrameVisible", pkBool, "True"},
            {"FrameSides", pkSet, "sdLeft,sdTop"},
            {"FramingPreference", pkEnum, "fpCustomFraming"},
            {"FrameControllerNotifications", pkSet, "fcpColor,fcpFrameColor"}};
}

std::vector<TPublishedProperty> With(std::vector<TPublishedProperty> rows,
                                     const std::vector<TPublishedProperty>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

const std::vector<TPublishedProperty> dialogGeometryAndTitle = {
    {"Title", pkString, "Pick one"},
    {"FormPosition", pkEnum, "poDesigned"},
    {"FormLeft", pkInteger, "10"},
    {"FormTop", pkInteger, "20"},
    {"FormWidth", pkInteger, "400"},
    {"FormHeight", pkInteger, "300"},
    {"FormWindowState", pkEnum, "wsMaximized"}};

const std::vector<TPublishedProperty> dialogLook = {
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

const std::vector<TPublishedProperty> fileDialogRows = With(
    dialogGeometryAndTitle,
    {{"Options", pkSet, "osoAllowMultiselect,osoShowTree"},
     {"Filter", pkString, "Text files|*.txt|All files|*.*"},
     {"FilterIndex", pkInteger, "2"},
     {"FormSplitterPos", pkInteger, "120"},
     {"HelpContext", pkInteger, "42"},
     {"HistoryList", pkObject, "two names", FillHistory},
     {"InitialDir", pkString, "C:\\Temp"},
     {"DefaultExt", pkString, "txt"}});

TEST(ShellControlsStreams, EveryPublishedPropertySurvivesAFormStream) {
    // A program streaming a frame controller registers its class, as this one does.
    RegisterClass(TUiFrameController::StaticClass());
    const std::vector<TPublishedClass> table = {
        {"TUiShellTree",
         With({{"BaseFolder", pkObject, "My Documents", DesignateMyDocuments},
               {"Options", pkSet, "stoAutoFill,stoShowHidden"},
               {"ShellList", pkComponent, "TUiShellList"},
               {"ShowRoot", pkBool, "True"},
               {"AutoSelect", pkBool, "True"},
               {"ShowButtons", pkBool, "False"},
               {"ShowLines", pkBool, "False"},
               {"ReadOnly", pkBool, "True"},
               {"HideSelection", pkBool, "False"},
               {"HotTrack", pkBool, "True"},
               {"RowSelect", pkBool, "True"},
               {"RightClickSelect", pkBool, "True"},
               {"ToolTips", pkBool, "False"},
               {"Indent", pkInteger, "25"},
               {"ChangeDelay", pkInteger, "50"},
               {"SortType", pkEnum, "stText"}},
              FramingRows())},
        // Expanding automatically switches automatic selection off.
        {"TUiShellTree",
         {{"AutoExpand", pkBool, "True"}, {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiShellList",
         With({{"FileFilter", pkString, "*.txt;*.log"},
               {"Folder", pkObject, "My Documents", DesignateMyDocuments},
               {"Options", pkSet, "sloAutoFill,sloShowHidden"},
               {"ViewStyle", pkEnum, "vsReport"},
               {"MultiSelect", pkBool, "True"},
               {"ReadOnly", pkBool, "True"},
               {"HeaderSortDisplayMode", pkEnum, "hsdmLeftAlign"}},
              FramingRows())},
        {"TUiShellList", {{"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiShellCombo",
         With({{"Options", pkSet, "scoNonFilesystemAncestors"},
               {"AutoDropDownCount", pkBool, "False"},
               {"ShellList", pkComponent, "TUiShellList"},
               {"ItemIndent", pkInteger, "20"},
               {"DropDownCount", pkInteger, "16"},
               {"DropDownWidth", pkInteger, "300"},
               {"Sorted", pkBool, "True"},
               {"ReadOnlyColor", pkColor, "clSilver"},
               {"ReadOnlyColorOnFocus", pkBool, "True"},
               {"FlatButtons", pkBool, "True"},
               {"FlatButtonColor", pkColor, "clNavy"}},
              FramingRows())},
        // A combo links a list or a tree, never both.
        {"TUiShellCombo",
         {{"ShellTree", pkComponent, "TUiShellTree"},
          {"FrameController", pkComponent, "TUiFrameController"}}},
        {"TUiSelectFolderDialog",
         With(With(dialogGeometryAndTitle,
                   {{"BaseFolder", pkObject, "My Documents", DesignateMyDocuments},
                    {"Options", pkSet, "sfdoCreateDeleteButtons,sfdoReadOnly"}}),
              dialogLook)},
        {"TUiOpenDialog", fileDialogRows},
        {"TUiSaveDialog", fileDialogRows},
    };
    ExpectPublishedClassesStream(table);
}

}  // namespace
