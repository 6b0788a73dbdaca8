// Reading existing PDF documents with Poppler's core: text extraction and the Splash rasteriser.
#include "PdfInput.h"

#include <algorithm>
#include <cmath>

#include "GlobalParams.h"
#include "PDFDoc.h"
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
    static const bool ready = [] {
        setErrorCallback([](ErrorCategory, Goffset, const char*) {});
        globalParams = std::make_unique<GlobalParams>();
        return true;
    }();
    (void)ready;
}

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

}  // namespace

PdfInput::PdfInput(std::vector<char> bytes) : bytes_(std::move(bytes)) {
    EnsureLibrary();
    auto* stream = new MemStream(bytes_.data(), 0, static_cast<Goffset>(bytes_.size()),
                                 Object(objNull));
    doc_ = std::make_unique<PDFDoc>(stream);
}

PdfInput::~PdfInput() = default;

bool PdfInput::Valid() const { return doc_->isOk(); }

std::string PdfInput::Problem() const {
    if (doc_->isOk()) return std::string();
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

int PdfInput::PageCount() const { return Valid() ? doc_->getNumPages() : 0; }

double PdfInput::PageWidth(int index) const {
    const bool turned = doc_->getPageRotate(index + 1) % 180 != 0;
    return turned ? doc_->getPageCropHeight(index + 1) : doc_->getPageCropWidth(index + 1);
}

double PdfInput::PageHeight(int index) const {
    const bool turned = doc_->getPageRotate(index + 1) % 180 != 0;
    return turned ? doc_->getPageCropWidth(index + 1) : doc_->getPageCropHeight(index + 1);
}

std::string PdfInput::PageText(int index) const {
    std::string utf8;
    TextOutputFunc append = [](void* stream, const char* text, int length) {
        static_cast<std::string*>(stream)->append(text, static_cast<size_t>(length));
    };
    TextOutputDev out(append, &utf8, false, 0, false);
    if (!out.isOk()) return std::string();
    out.setTextEOL(eolDOS);
    out.setTextPageBreaks(false);
    doc_->displayPage(&out, index + 1, 72, 72, 0, true, false, false);
    return AnsiFromUtf8(utf8);
}

bool PdfInput::DrawPage(int index, HDC dc, int dpi) const {
    if (!dc || dpi <= 0 || index < 0 || index >= PageCount()) return false;
    RegisterStandardFonts();
    const bool monochrome = DrawsOnMonochromeBitmap(dc);
    SplashColor paper = {0xFF, 0xFF, 0xFF};
    SplashOutputDev out(monochrome ? splashModeMono1 : splashModeBGR8, 4, false, paper);
    out.setFontAntialias(!monochrome);
    out.setVectorAntialias(!monochrome);
    out.startDoc(doc_.get());
    doc_->displayPage(&out, index + 1, dpi, dpi, 0, false, true, false);
    SplashBitmap* bitmap = out.getBitmap();
    if (!bitmap) return false;
    const DibHeader info = DescribeBitmap(*bitmap, monochrome);
    const int width = static_cast<int>(std::lround(PageWidth(index) * dpi / 72));
    const int height = static_cast<int>(std::lround(PageHeight(index) * dpi / 72));
    return StretchDIBits(dc, 0, 0, width, height, 0, 0, bitmap->getWidth(), bitmap->getHeight(),
                         bitmap->getDataPtr(), reinterpret_cast<const BITMAPINFO*>(&info),
                         DIB_RGB_COLORS, SRCCOPY) != 0;
}

}  // namespace pdfengine
