// The PDF export bridge's published properties, those of the printer component (with its
// document information and excluded fonts) and of the page import, written to a form stream
// and read back.
#include <gtest/gtest.h>

#include "PePDFR2.h"
#include "stream_checks.h"

namespace {

TEST(PdfPublished, EveryPublishedPropertyComesBack) {
    ExpectPublishedClassesStream({
        {"TPePDFPrinter",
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
          {"InputFile", pkString, "C:\\Reports\\Letterhead.pdf"},
          {"ConvertJPEGData", pkBool, "True"},
          {"DebugMode", pkBool, "True"},
          {"DebugMetafilePath", pkString, "C:\\Debug"}}},
        {"TPePDFPagesImport",
         {{"Mode", pkEnum, "pepdfReadMetafile"},
          {"BitmapResolution", pkInteger, "150"},
          {"PDFFile", pkString, "C:\\Reports\\Old.pdf"},
          {"FromPage", pkInteger, "2"},
          {"ToPage", pkInteger, "5"}}},
    });
}

// The custom component keeps the printer's three extra properties public, not published; a
// fresh component writes none of the properties that have a default.
TEST(PdfPublished, TheCustomComponentPublishesAllButThePrintersOwnThree) {
    ExpectPublished(TPeCustomPDFExport::StaticClass(), {"Filename", "Info", "InputFile"}, true);
    ExpectPublished(TPeCustomPDFExport::StaticClass(),
                    {"ConvertJPEGData", "DebugMode", "DebugMetafilePath"}, false);
    TOwnedPtr<TPePDFPrinter> printer(new TPePDFPrinter(nullptr));
    ExpectDefaultsNotWritten(printer.get());
    TOwnedPtr<TPePDFPagesImport> import(new TPePDFPagesImport(nullptr));
    ExpectDefaultsNotWritten(import.get());
}

}  // namespace
