// The application's small components, written from their documentation: the about component,
// the HTML help component, the folder dialog and the buffered paint box, each compared both ways
// with what it registers and read back from a form stream. Their fixed version texts are
// published but never stored.
#include <gtest/gtest.h>

#include "BufferedPaintBox.h"
#include "DynamicHTMLHelp.h"
#include "FolderDialog.h"
#include "QMCAbout.h"
#include "published_runs.h"
#include "stream_checks.h"

namespace {

TEST(AppComponentsPublished, EveryClassPublishesWhatItsDocumentationListsAndReadsItBack) {
    for (const TMetaClass* meta :
         {TQMCAboutComponent::StaticClass(), TDynamicHTMLHelp::StaticClass(),
          TFolderDialog::StaticClass(), TBufferedPaintBox::StaticClass()})
        ASSERT_NE(meta, nullptr);
    ExpectPublishedClassesMatch({
        {"TQMCAboutComponent",
         JoinRows({ComponentRows(),
                   {{"Description1", pkString, "Chart engine"},
                    {"Description2", pkString, "GIF codec"},
                    {"Description3", pkString, "PDF engine"},
                    {"Description4", pkString, "Help file"},
                    {"Version1", pkString, "3.1"},
                    {"Version2", pkString, "9.0"},
                    {"Version3", pkString, "2.0"},
                    {"Version4", pkString, "1.2"},
                    {"Visible1", pkBool, "True"},
                    {"Visible2", pkBool, "True"},
                    {"Visible3", pkBool, "True"},
                    {"Visible4", pkBool, "True"},
                    {"VisibleList", pkBool, "True"},
                    {"LabelList", pkObject, "Serial link|Report"},
                    {"VersionList", pkObject, "1.1|2.4"},
                    {"ListLineHeight", pkInteger, "17"}}}),
         {"ControlVersion"}},
        {"TDynamicHTMLHelp",
         JoinRows({ComponentRows(), {{"htmlHelpFile", pkString, "C:\\Help\\Radon.chm"}}}),
         {"ControlVersion"}},
        {"TFolderDialog",
         JoinRows({ComponentRows(),
                   {{"Title", pkString, "Where are the reports?"},
                    {"RootDir", pkString, "C:\\windows"},
                    {"Options", pkSet, "bfComputer,bfStatusText"}}}),
         {"ControlVersion"}},
        {"TBufferedPaintBox",
         JoinRows({EveryControlRows(), RowsNamed(ControlRows(), {"Align", "Color"})}),
         {"Canvas"}},
    });
}

}  // namespace
