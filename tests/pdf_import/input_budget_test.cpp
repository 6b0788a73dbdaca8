// The engine's reading of input PDFs below the export component: the object count a file's
// bytes declare, and the time a page may take, with limits made small for the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "InputBudget.h"
#include "PdfInput.h"
#include "test_pdf.h"

namespace {

using pdfengine::DeclaredObjectCount;
using pdfengine::InputLimits;
using pdfengine::PdfInput;
using ::testing::HasSubstr;

int64_t Declared(const std::string& bytes) {
    return DeclaredObjectCount(bytes.data(), bytes.size());
}

// Every way a file makes Poppler reserve room for objects, written as Poppler's lexer reads it.
TEST(DeclaredObjectCountTest, CountsEveryPlaceThatDeclaresObjects) {
    const struct {
        std::string bytes;
        int64_t count;
    } cases[] = {
        {"%PDF-1.4\n", 0},
        {"1 0 obj\n<< >>\nendobj\n", 2},
        {"endobj 28000000 0 obj null endobj", 28000001},
        {"12\n0\nobj", 13},
        {"12 0 objects", 13},
        {"12 0obj", 0},
        {"endobj\n", 0},
        {"xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000074 00000 n \n"
         "7 2\n0000000120 00000 n \n0000000180 00000 n \ntrailer",
         9},
        {"xref\n0 28000000\n", 28000000},
        {"startxref\n99999999\n", 0},
        {"<< /Size 123 >>", 123},
        {"<< /Size +77 >>", 77},
        {"<< /S#69ze 77 >>", 77},
        {"<< /Size % a comment\n 42 >>", 42},
        {"<< /Sizes 99 /Size 5 >>", 5},
        {"<< /Index [0 10 500 20] /Size 12 >>", 520},
        {"<< /Size 99999999999999999999 >>", int64_t(1) << 40},
    };
    for (const auto& c : cases) EXPECT_EQ(Declared(c.bytes), c.count) << c.bytes;
}

// A one-page PDF with the given page content and a Helvetica font F1.
std::vector<char> OnePage(const std::string& content) {
    testpdf::PdfWriter pdf;
    const int font = pdf.Add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::string file = testpdf::OnePage(
        pdf, content, "/Font << /F1 " + std::to_string(font) + " 0 R >>");
    return std::vector<char>(file.begin(), file.end());
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Pages whose work lasts far beyond a page's time, with few enough operations not to pass any
// other ceiling first: 100,000 fills of a page drawn at 300 dots per inch, 100,000 lines of
// text to read.
TEST(PageTimeTest, APageThatTakesTooLongIsGivenUp) {
    InputLimits limits;
    limits.pageMilliseconds = 1;
    const PdfInput fills(OnePage(Repeated("0 0 600 600 re f\n", 100000)), limits);
    ASSERT_TRUE(fills.Valid());
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(2500, 2500, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_EQ(fills.DrawPage(0, dc, 300), "Page 1 was given up: it takes more than 1 ms of work.");
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);

    const PdfInput text(OnePage("BT /F1 1 Tf " + Repeated("(Radon) Tj 0 -1 Td\n", 100000) + "ET"),
                        limits);
    std::string read = "left over";
    EXPECT_THAT(text.ReadPageText(0, read), HasSubstr("more than 1 ms of work"));
    EXPECT_EQ(read, "");
}

}  // namespace
