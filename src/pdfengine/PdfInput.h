// An existing PDF document read with the Poppler library: its pages' sizes, their text and
// their pictures drawn on a device context.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class PDFDoc;

namespace pdfengine {

class PdfInput {
public:
    // Reads a whole PDF file held in memory; Valid tells whether it could be read.
    explicit PdfInput(std::vector<char> bytes);
    ~PdfInput();
    PdfInput(const PdfInput&) = delete;
    PdfInput& operator=(const PdfInput&) = delete;

    bool Valid() const;
    // Why the document cannot be read (empty when it can).
    std::string Problem() const;
    int PageCount() const;
    // The page as a viewer shows it: its crop box, turned by its rotation, in points.
    double PageWidth(int index) const;
    double PageHeight(int index) const;
    // The page's text in reading order, each line ended by CR LF, in the Windows ANSI code page.
    std::string PageText(int index) const;
    // Draws the page at `dpi` dots per inch with its top left corner at the origin: in black
    // and white on a monochrome bitmap, in colour elsewhere (metafiles included).
    bool DrawPage(int index, HDC dc, int dpi) const;

private:
    std::vector<char> bytes_;
    std::unique_ptr<PDFDoc> doc_;
};

}  // namespace pdfengine
