// The PDF page import from any bytes, in text, metafile and bitmap mode, through the export
// component and the engine's entry points, which this program exports itself and names as the
// engine library. An import reads the file or fails with the component's error; every page it
// keeps, also those read before a failure, is whole. The engine's page budget is tightened so that three modes of three pages fit
// the driver's time limit.
#include <windows.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "FuzzDriver.h"
#include "InputBudget.h"
#include "PePDFR2.h"

namespace {

const char* const ModeNames[] = {"text", "bitmap", "metafile"};

std::string InputFileName() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "pdf_import_fuzz_" + std::to_string(GetCurrentProcessId()) +
           ".pdf";
}

void CheckPages(TPePDFPagesImport& import, TPePDFPagesImportMode mode) {
    const std::string where = std::string(" (") + ModeNames[mode] + ")";
    for (int i = 0; i < import.GetPageCount(); ++i) {
        TPePDFImportedPage* page = import.GetPage(i);
        const bool pictured = mode != pepdfReadASCII;
        if (pictured != (page->Graphic() != nullptr))
            throw std::logic_error("a page without its picture, or with one" + where);
        if (page->Width() < 0 || page->Height() < 0 || page->Width() > import.MaxWidth() ||
            page->Height() > import.MaxHeight())
            throw std::logic_error("a page size out of range" + where);
        if (page->PageNumber != i + 1) throw std::logic_error("pages out of order" + where);
    }
}

void Import(const std::string& file, TPePDFPagesImportMode mode) {
    TOwnedPtr<TPePDFPagesImport> import(new TPePDFPagesImport(nullptr));
    import->PDFFile = file.c_str();
    import->Mode = mode;
    import->BitmapResolution = 72;
    bool read = false;
    try {
        read = import->Execute();
    } catch (const EPeBeginDocError& e) {
        if (e.Reason().IsEmpty()) throw std::logic_error("a failed import that does not say why");
        CheckPages(*import, mode);
        return;
    } catch (const Exception& e) {
        throw std::logic_error("a failure that is not the component's: " + e.Message().str());
    }
    if (read != (import->GetPageCount() > 0))
        throw std::logic_error(std::string("a read without pages, or pages without a read (") +
                               ModeNames[mode] + ")");
    CheckPages(*import, mode);
}

}  // namespace

int main(int argc, char** argv) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    TPeCustomPDFExport::StoreDLLName(self);
    pdfengine::InputLimits& limits = pdfengine::EngineInputLimits();
    limits.maxPages = 3;
    limits.pageMilliseconds = 800;
    static const std::string file = InputFileName();

    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
        for (TPePDFPagesImportMode mode : {pepdfReadASCII, pepdfReadMetafile, pepdfReadBitmap})
            Import(file, mode);
    };
    target.Dictionary = {"obj", "endobj", "stream\n", "endstream", "xref", "trailer", "startxref",
                         "/Size", "/Count", "/Kids", "/MediaBox", "/CropBox", "/Rotate", "/Length",
                         "/Filter", "/XObject", "/Form", "/Image", "/Width", "/Height",
                         "/Pattern", "/XStep", "/YStep", "/BBox", "/Matrix", " Do", " d", " re",
                         " f", " S", " cm", " q", " Q", " Tj", " BI", " ID", " EI", "[", "]",
                         "<<", ">>", " R", "90", "45", "-1", "1e9", "0.000001", "65535",
                         "/Shading", "/ShadingType", " sh", "/PatternType", " scn", "/Function",
                         "/BitsPerCoordinate", "/BitsPerComponent", "/BitsPerFlag", "/Decode",
                         "/VerticesPerRow", "/JBIG2Decode", "/JBIG2Globals", "/Annots", "/AP",
                         "/ExtGState", "/SMask", std::string("\0\0\0\0\x30\0\x01", 7),
                         "\xFF\xFF\xFF\xFF"};
    target.MaxLength = 16 * 1024;
    return RunFuzzer(argc, argv, "pdf_import", target);
}
