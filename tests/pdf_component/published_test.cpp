// The PDF export bridge's published classes, written from their documentation: the export
// component with its document information and excluded fonts, the printer component that also
// publishes three settings of its own, and the page import; each compared both ways with what
// the class registers and read back from a form stream.
#include <gtest/gtest.h>

#include "PePDFR2.h"
#include "published_runs.h"
#include "stream_checks.h"

namespace {

// What the export component publishes; the printer component publishes all of it as well.
std::vector<TPublishedProperty> ExportRows() {
    return JoinRows({ComponentRows(),
                     {{"Filename", pkString, "C:\\Reports\\Test.pdf"},
                      {"InMemoryMode", pkBool, "True"},
                      {"PDFReadMode", pkEnum, "pepdfRetrieveEMF"},
                      {"CanvasReference", pkEnum, "perefPrinter"},
                      {"AutoLaunch", pkBool, "True"},
                      {"EncodeStreamMethod", pkEnum, "peASCII85Encode"},
                      {"CompressStreamMethod", pkEnum, "peCompressFastFlate"},
                      {"Info.Author", pkString, "Jane Smith"},
                      {"Info.Producer", pkString, "Another producer"},
                      {"Info.Title", pkString, "Radon Test"},
                      {"Info.Subject", pkString, "Continuous monitoring"},
                      {"Info.Keywords", pkString, "radon,report"},
                      {"Info.Strings", pkObject, "First|Second"},
                      {"CreateThumbnails", pkBool, "True"},
                      {"CreateOutlines", pkBool, "True"},
                      {"Modes", pkSet, "peNeverFill,peNeverHighResPDF"},
                      {"Options", pkSet, "peCreateAutoLinks"},
                      {"ExcludedFonts", pkObject, "Arial|Symbol"},
                      {"PageMode", pkEnum, "peUseThumbs"},
                      {"ZoomMode", pkEnum, "pwZoomFitHorizontal"},
                      {"FontMode", pkEnum, "peEmbedSubsetTrueType_UsedChar"},
                      {"Encryption", pkSet, "peEncryptFile,peEnablePrinting,peLowQualityPrintOnly"},
                      {"Security", pkEnum, "pep128bit"},
                      {"UserPassword", pkString, "user"},
                      {"OwnerPassword", pkString, "owner"},
                      {"MergeStart", pkString, "{{"},
                      {"JPEGQuality", pkEnum, "peJPEG_75"},
                      {"ExtraMessages", pkSet, "peOnEmbedFonts"},
                      {"InputfileMode", pkEnum, "peUseInputAsWatermark"},
                      {"InputFile", pkString, "C:\\Reports\\Letterhead.pdf"}}});
}

TEST(PdfPublished, EveryClassPublishesWhatItsDocumentationListsAndReadsItBack) {
    // The export component is not placed by name anywhere; it is registered here to be made
    // by name like the others.
    RegisterClass(TPeCustomPDFExport::StaticClass());
    ExpectPublishedClassesMatch({
        {"TPeCustomPDFExport", ExportRows()},
        {"TPePDFPrinter",
         JoinRows({ExportRows(),
                   {{"ConvertJPEGData", pkBool, "True"},
                    {"DebugMode", pkBool, "True"},
                    {"DebugMetafilePath", pkString, "C:\\Debug"}}})},
        {"TPePDFPagesImport",
         JoinRows({ComponentRows(),
                   {{"Mode", pkEnum, "pepdfReadMetafile"},
                    {"BitmapResolution", pkInteger, "150"},
                    {"PDFFile", pkString, "C:\\Reports\\Old.pdf"},
                    {"FromPage", pkInteger, "2"},
                    {"ToPage", pkInteger, "5"}}})},
    });
}

// A fresh component writes none of the properties that have a default.
TEST(PdfPublished, FreshComponentsWriteNoDefault) {
    TOwnedPtr<TPePDFPrinter> printer(new TPePDFPrinter(nullptr));
    ExpectDefaultsNotWritten(printer.get());
    TOwnedPtr<TPePDFPagesImport> import(new TPePDFPagesImport(nullptr));
    ExpectDefaultsNotWritten(import.get());
}

}  // namespace
