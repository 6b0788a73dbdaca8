// Reading existing PDF documents with Poppler's core: text extraction and the Splash rasteriser,
// each on a device that keeps the page within its budget.
#include "PdfInput.h"

#include <algorithm>
#include <cmath>

#include "BoundedMemStream.h"
#include "BudgetedDevice.h"
#include "GlobalParams.h"
#include "PDFDoc.h"
#include "PageLoad.h"
#include "PePDFEngine.h"
#include "StandardFonts.h"
#include "Stream.h"
#include "TextOutputDev.h"
#include "poppler/ErrorCodes.h"
#include "SplashOutputDev.h"
#include "splash/SplashBitmap.h"

namespace pdfengine {

namespace {

// The library's settings, once per process; its diagnostics are not wanted.
void EnsureLibrary() {
    // A function-local static runs its initialiser once even with several threads, so the error
    // callback and the global parameters are set before the first document and never again; the
    // callback drops every message.
    static const bool ready = [] {
        setErrorCallback([](ErrorCategory, Goffset, const char*) {});
        globalParams = std::make_unique<GlobalParams>();
        return true;
    }();
    (void)ready;
}

// Each conversion first asks for the room needed and then converts; characters the system's ANSI
// code page cannot hold become its default character.
std::string AnsiFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return std::string();
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0], wide);
    const int narrow = WideCharToMultiByte(CP_ACP, 0, text.data(), wide, nullptr, 0, nullptr,
                                           nullptr);
    std::string result(static_cast<size_t>(narrow), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), wide, &result[0], narrow, nullptr, nullptr);
    return result;
}

// Only a memory context with a one-bit bitmap selected counts as monochrome; screens, printers and
// colour memory bitmaps are drawn in colour.
bool DrawsOnMonochromeBitmap(HDC dc) {
    if (GetObjectType(dc) != OBJ_MEMDC) return false;
    BITMAP bitmap{};
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
    return selected && GetObject(selected, sizeof(bitmap), &bitmap) && bitmap.bmBitsPixel == 1;
}

// A Splash bitmap as a top-down device-independent bitmap of the same rows.
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
};

// The negative height marks rows stored top to bottom, as Splash keeps them. The palette, black
// then white, matters only in the one-bit form; the 24-bit form takes blue, green, red bytes as
// Splash's BGR8 mode lays them out.
DibHeader DescribeBitmap(SplashBitmap& bitmap, bool monochrome) {
    DibHeader info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = bitmap.getWidth();
    info.header.biHeight = -bitmap.getHeight();
    info.header.biPlanes = 1;
    info.header.biBitCount = monochrome ? 1 : 24;
    info.header.biCompression = BI_RGB;
    info.colors[1] = RGBQUAD{0xFF, 0xFF, 0xFF, 0};
    return info;
}

// Pages are counted from 1 in messages and from 0 in indexes.
std::string Overrun(int index, const PageBudget& budget) {
    return "Page " + std::to_string(index + 1) + " was given up: it takes " + budget.Overrun() +
           ".";
}

}  // namespace

PdfInput::PdfInput(std::vector<char> bytes, const InputLimits& limits)
    : bytes_(std::move(bytes)), limits_(limits) {
    EnsureLibrary();
    // The declared object count is first scanned from the raw bytes, so a file declaring too many
    // objects for its size is refused before Poppler builds the document; after loading, the
    // cross-reference table's own count is checked again.
    const int64_t ceiling = limits_.ObjectCeiling(bytes_.size());
    int64_t declared = DeclaredObjectCount(bytes_.data(), bytes_.size());
    if (declared <= ceiling) {
        const auto size = static_cast<Goffset>(bytes_.size());
        // The stream reads from bytes_.data(), so bytes_ must stay alive and unchanged while doc_
        // exists.
        auto* stream = new BoundedMemStream(bytes_.data(), size, 0, size, Object(objNull));
        doc_ = std::make_unique<PDFDoc>(stream);
        // A document Poppler cannot open leaves problem_ empty; Problem() then tells why from the
        // bytes and Poppler's error code.
        if (!doc_->isOk()) return;
        declared = doc_->getXRef()->getNumObjects();
    }
    if (declared > ceiling) {
        problem_ = "The PDF file declares room for " + std::to_string(declared) +
                   " objects; a file of its size may declare " + std::to_string(ceiling) + ".";
        return;
    }
    pageCount_ = CountLoadablePages();
    if (pageCount_ > limits_.maxPages) {
        problem_ = "The PDF file has more than " + std::to_string(limits_.maxPages) + " pages.";
    }
}

PdfInput::~PdfInput() = default;

bool PdfInput::Valid() const { return problem_.empty() && doc_ && doc_->isOk(); }

// The first 1024 bytes must hold "%PDF-" for the file to count as a PDF; otherwise Poppler's error
// code is turned into a message.
std::string PdfInput::Problem() const {
    if (!problem_.empty() || Valid()) return problem_;
    const size_t head = std::min<size_t>(bytes_.size(), 1024);
    if (std::string(bytes_.data(), head).find("%PDF-") == std::string::npos) {
        return "The file is no PDF document.";
    }
    switch (doc_->getErrorCode()) {
        case errEncrypted: return "The PDF file is encrypted.";
        case errDamaged:
        case errBadCatalog: return "The PDF file is damaged.";
        default: return "The PDF file cannot be read.";
    }
}

// Poppler loads a page tree's pages in order and none after the first it cannot load.
int PdfInput::CountLoadablePages() const {
    // At most maxPages + 1 pages are tried, enough to tell that the limit is passed: with maxPages
    // 100 and a tree of 500 pages, pages 1 to 101 are tried, and the count stops at the first that
    // fails to load.
    const int claimed = std::min(doc_->getNumPages(), limits_.maxPages + 1);
    int count = 0;
    while (count < claimed && doc_->getPage(count + 1)) ++count;
    return count;
}

// Poppler turns a page by its rotation when that is a quarter or three quarters of a turn;
// any other rotation it draws upright.
bool PdfInput::Turned(int index) const {
    // A rotation of 180, for example, keeps width and height as they are.
    const int rotate = doc_->getPageRotate(index + 1);
    return rotate == 90 || rotate == 270;
}

double PdfInput::PageWidth(int index) const {
    return Turned(index) ? doc_->getPageCropHeight(index + 1) : doc_->getPageCropWidth(index + 1);
}

double PdfInput::PageHeight(int index) const {
    return Turned(index) ? doc_->getPageCropWidth(index + 1) : doc_->getPageCropHeight(index + 1);
}

bool PdfInput::Display(int index, OutputDev& out, PageBudget& budget, double dpi,
                       bool mediaBox) const {
    // The load check runs first and, if it fails, the page is not displayed. Text reads the media
    // box and drawing the crop box. Success depends only on whether the budget recorded an
    // overrun, which the abort callback also watches while drawing.
    Page* page = doc_->getPage(index + 1);
    if (page && CheckPageLoad(*page, doc_->getXRef(), budget)) {
        doc_->displayPage(&out, index + 1, dpi, dpi, 0, mediaBox, !mediaBox, false,
                          &PageBudget::AbortCheck, &budget);
    }
    return budget.Overrun().empty();
}

std::string PdfInput::ReadPageText(int index, std::string& text) const {
    std::string utf8;
    // Captures nothing, so it converts to the plain function pointer the text device takes; the
    // stream argument is the utf8 string.
    TextOutputFunc append = [](void* stream, const char* part, int length) {
        static_cast<std::string*>(stream)->append(part, static_cast<size_t>(length));
    };
    PageBudget budget(limits_);
    BudgetedDevice<TextOutputDev> out(budget, append, &utf8, false, 0, false);
    text.clear();
    if (!out.isOk()) return std::string();
    // Lines end in CR LF and no page-break character is added.
    out.setTextEOL(eolDOS);
    out.setTextPageBreaks(false);
    // At 72 dpi one device unit is one point.
    if (!Display(index, out, budget, 72, true)) return Overrun(index, budget);
    text = AnsiFromUtf8(utf8);
    return std::string();
}

std::string PdfInput::DrawPage(int index, HDC dc, int dpi) const {
    // The page size is checked before any bitmap is made, so an oversized page is refused before
    // Splash allocates it.
    const std::string problem =
        pepdf::PageRasterProblem(index + 1, PageWidth(index), PageHeight(index), dpi);
    if (!problem.empty()) return problem;
    RegisterStandardFonts();
    const bool monochrome = DrawsOnMonochromeBitmap(dc);
    SplashColor paper = {0xFF, 0xFF, 0xFF};
    PageBudget budget(limits_);
    // Rows padded to 4 bytes, as device-independent bitmaps require, so the bitmap's data can be
    // handed to StretchDIBits as it is.
    BudgetedDevice<SplashOutputDev> out(budget, monochrome ? splashModeMono1 : splashModeBGR8, 4,
                                        false, paper);
    out.setFontAntialias(!monochrome);
    out.setVectorAntialias(!monochrome);
    out.startDoc(doc_.get());
    if (!Display(index, out, budget, dpi, false)) return Overrun(index, budget);
    SplashBitmap* bitmap = out.getBitmap();
    const DibHeader info = DescribeBitmap(*bitmap, monochrome);
    // The target rectangle is the page's size in points scaled to dpi and rounded: a page 612
    // points wide at 150 dpi covers 1275 pixels, and StretchDIBits scales Splash's bitmap into it.
    const int width = static_cast<int>(std::lround(PageWidth(index) * dpi / 72));
    const int height = static_cast<int>(std::lround(PageHeight(index) * dpi / 72));
    if (!StretchDIBits(dc, 0, 0, width, height, 0, 0, bitmap->getWidth(), bitmap->getHeight(),
                       bitmap->getDataPtr(), reinterpret_cast<const BITMAPINFO*>(&info),
                       DIB_RGB_COLORS, SRCCOPY)) {
        return "Page " + std::to_string(index + 1) + " could not be drawn on the device.";
    }
    return std::string();
}

}  // namespace pdfengine
