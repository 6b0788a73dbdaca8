// An existing PDF document read with the Poppler library within an input budget: its pages'
// sizes, their text and their pictures drawn on a device context.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "InputBudget.h"

class OutputDev;
class PDFDoc;

namespace pdfengine {

class PdfInput {
public:
    // Reads a whole PDF file held in memory; Valid tells whether it could be read within the
    // limits, which the input keeps for its pages.
    PdfInput(std::vector<char> bytes, const InputLimits& limits);
    ~PdfInput();
    PdfInput(const PdfInput&) = delete;
    PdfInput& operator=(const PdfInput&) = delete;

    bool Valid() const;
    // Why the document cannot be read (empty when it can).
    std::string Problem() const;
    // The pages Poppler can load, from the first on; pages that a page tree only claims do not
    // count.
    int PageCount() const { return pageCount_; }
    // The page as a viewer shows it: its crop box, turned by its rotation, in points.
    double PageWidth(int index) const;
    double PageHeight(int index) const;
    // The page's text in reading order, each line ended by CR LF, in the Windows ANSI code page.
    // Returns why it cannot be read (empty when it was).
    std::string ReadPageText(int index, std::string& text) const;
    // Draws the page at `dpi` dots per inch with its top left corner at the origin: in black
    // and white on a monochrome bitmap, in colour elsewhere (metafiles included). Returns why
    // it cannot be drawn (empty when it was).
    std::string DrawPage(int index, HDC dc, int dpi) const;

private:
    // Has Poppler draw the page on the device, after checking what it loads for the page; false
    // when that or the drawing passes the budget.
    bool Display(int index, OutputDev& out, PageBudget& budget, double dpi, bool mediaBox) const;
    bool Turned(int index) const;
    int CountLoadablePages() const;

    std::vector<char> bytes_;
    InputLimits limits_;
    std::unique_ptr<PDFDoc> doc_;
    std::string problem_;
    int pageCount_ = 0;
};

}  // namespace pdfengine
