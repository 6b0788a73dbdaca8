// The engine's reading of input PDFs below the export component: the object count a file's
// bytes declare, the time a page may take, what Poppler loads for a page (mesh shadings and
// their copies, JBIG2 bitmaps) and how a mesh shading keeps within the page's budget, with
// limits made small for the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BoundedMemStream.h"
#include "BudgetedDevice.h"
#include "InputBudget.h"
#include "Jbig2Extent.h"
#include "PDFDoc.h"
#include "PdfInput.h"
#include "ShadingMesh.h"
#include "Stream.h"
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
// Cross-reference offsets and stream positions come from the file: wherever they point, a part
// of the document reads inside its bytes.
TEST(BoundedMemStreamTest, PartsOfTheDocumentStayInsideItsBytes) {
    const std::string bytes = "0123456789abcdefghij";
    const Goffset size = static_cast<Goffset>(bytes.size());
    pdfengine::BoundedMemStream whole(bytes.data(), size, 0, size, Object(objNull));
    const Goffset beyond32Bits = (Goffset(1) << 32) + 9;
    const struct {
        Goffset start;
        bool limited;
        Goffset length;
        const char* reads;
    } cases[] = {
        {5, true, 3, "567"},
        {5, false, 0, "56789abcdefghij"},
        {18, true, 100, "ij"},
        {-5, true, 2, "01"},
        {size, false, 0, ""},
        {999999999999999999, false, 0, ""},
        {beyond32Bits, false, 0, ""},
        {beyond32Bits, true, 3, ""},
        {5, true, std::numeric_limits<Goffset>::max(), "56789abcdefghij"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Stream> part(whole.makeSubStream(c.start, c.limited, c.length,
                                                         Object(objNull)));
        part->reset();
        std::string read;
        for (int ch; (ch = part->getChar()) != EOF;) read += static_cast<char>(ch);
        EXPECT_EQ(read, c.reads) << "from " << c.start << ", " << c.length;
        std::unique_ptr<Stream> copy(static_cast<BaseStream*>(part.get())->copy());
        copy->reset();
        EXPECT_EQ(copy->getChar(), *c.reads ? (unsigned char)c.reads[0] : EOF);
    }
}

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

// ---- what a page may make Poppler load and draw ----

std::vector<char> Bytes(const std::string& file) { return std::vector<char>(file.begin(), file.end()); }

// Poppler keeps a vertex in 144 bytes and a triangle in 12 (a lattice has two triangles for
// each vertex), a patch in 1280; it starts each element on a byte and reads all of the data.
TEST(MeshBytesTest, AMeshHoldsAsManyElementsAsItsDataHold) {
    auto layout = [](int type, int64_t coordinateBits, int64_t flagBits) {
        pdfengine::MeshLayout l;
        l.type = type;
        l.coordinateBits = coordinateBits;
        l.componentBits = 8;
        l.components = 3;
        l.flagBits = flagBits;
        return l;
    };
    const struct {
        pdfengine::MeshLayout layout;
        double data;
        double bytes;
    } cases[] = {
        {layout(4, 16, 8), 8000, 1000 * 156.0},    // vertices of 8 bytes
        {layout(4, 16, 8), 8007, 1000 * 156.0},    // the last vertex cut short
        {layout(4, 12, 2), 7000, 1000 * 156.0},    // 50 bits, so 7 bytes
        {layout(5, 16, -8), 7000, 1000 * 168.0},   // no flags in a lattice
        {layout(6, 16, 8), 3900, 100 * 1280.0},    // patches sharing an edge: 8 points, 2 colours
        {layout(7, 16, 8), 5500, 100 * 1280.0},    // 12 points, 2 colours
        {layout(4, 1000000, 8), 1e6, 1e6},         // three vertices, but all of the data read
        {layout(4, 16, -8), 10, HUGE_VAL},         // vertices made of no data at all
        {layout(6, 16, -1), 10, HUGE_VAL},
        {pdfengine::MeshLayout(), 1e9, 0},         // not read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdfengine::MeshBytes(c.layout, c.data), c.bytes)
            << "type " << c.layout.type << ", " << c.data << " bytes";
    }
}

// A lattice's rows are longer than its data when the data, read as packed vertices of two
// coordinates and one component, hold fewer vertices than a row: 40 bytes hold 8 vertices of
// 16-bit coordinates and 8-bit components.
TEST(MeshBytesTest, ALatticeIsRefusedWhenItsDataHoldLessThanARow) {
    auto lattice = [](int64_t verticesPerRow) {
        pdfengine::MeshLayout l;
        l.type = 5;
        l.coordinateBits = 16;
        l.componentBits = 8;
        l.components = 3;
        l.verticesPerRow = verticesPerRow;
        return l;
    };
    pdfengine::MeshLayout triangles = lattice(9);
    triangles.type = 4;
    const struct {
        pdfengine::MeshLayout layout;
        double data;
        bool refused;
    } cases[] = {
        {lattice(8), 40, false},         {lattice(9), 40, true},
        {lattice(8), 39, true},          {lattice(2147483647), 16 << 20, true},
        {lattice(0), 40, false},         {lattice(-1), 0, false},
        {triangles, 40, false},          {pdfengine::MeshLayout(), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdfengine::RowsLongerThanData(c.layout, c.data), c.refused)
            << "type " << c.layout.type << ", " << c.layout.verticesPerRow << " a row, " << c.data
            << " bytes";
    }
}

double Jbig2Pixels(std::string globals, std::string segments) {
    MemStream globalStream(&globals[0], 0, Goffset(globals.size()), Object(objNull));
    MemStream segmentStream(&segments[0], 0, Goffset(segments.size()), Object(objNull));
    return pdfengine::Jbig2Pixels(globals.empty() ? nullptr : &globalStream, &segmentStream);
}

// The pixels of the bitmaps Poppler's decoder makes for JBIG2 segments, read from their headers.
TEST(Jbig2PixelsTest, PagesAndRegionsAreCountedAsThePopplerDecoderMakesThem) {
    using testpdf::Jbig2PageInformation;
    using testpdf::Jbig2Segment;
    const std::string page = Jbig2Segment(0, 48, Jbig2PageInformation(100, 50));
    const std::string striped = Jbig2Segment(0, 48, Jbig2PageInformation(100, 0xFFFFFFFF, 16));
    // 100 by 20 pixels 100 rows down, its flags and a little data.
    const std::string region = testpdf::Jbig2Region(100, 20, 0, 100) + '\x01' + "rows";
    const std::string immediate = Jbig2Segment(1, 38, region);
    std::string unknownLength = immediate;
    unknownLength.replace(7, 4, "\xFF\xFF\xFF\xFF");
    // An extension segment that refers to 1000 segments (each a 4-byte entry to Poppler).
    const std::string referring = std::string("\0\0\0\x05\x3E\xE0\x00\x03\xE8", 9) +
                                  std::string(126 + 1000, '\0') + '\x01' +
                                  std::string(4, '\0');
    const struct {
        const char* what;
        std::string globals, segments;
        double pixels;
    } cases[] = {
        {"a page", "", page, 5000},
        {"a page in the globals and one in the image", page, page, 10000},
        {"nothing after the end of the file", "", page + Jbig2Segment(1, 51, "") + page, 5000},
        {"a striped page grown by a region", "", striped + immediate, 1600 + 2000 + 100 * 104},
        {"a region kept for later", "", striped + Jbig2Segment(1, 36, region), 1600 + 2000},
        {"a region on a page of known height", "", page + immediate, 5000 + 2000},
        {"a region before any page", "", immediate + page, 0},
        {"a page too wide for Poppler", "",
         Jbig2Segment(0, 48, Jbig2PageInformation(0xFFFFFFFF, 50)) + immediate, 0},
        {"a region of unknown length", "", page + unknownLength + page, HUGE_VAL},
        {"referred-to segments", "", referring + page, 32000 + 5000},
    };
    for (const auto& c : cases) EXPECT_EQ(Jbig2Pixels(c.globals, c.segments), c.pixels) << c.what;
}

// A page filled by a pattern of the mesh, with the content around the fill.
std::vector<char> PatternPage(const testpdf::Mesh& mesh, const std::string& before,
                              const std::string& after = "") {
    testpdf::PdfWriter pdf;
    const int shading = pdf.AddStream(mesh.entries, mesh.data, true);
    const int pattern =
        pdf.Add("<< /PatternType 2 /Shading " + std::to_string(shading) + " 0 R >>");
    return Bytes(testpdf::OnePage(pdf, "/Pattern cs /P scn " + before + " 0 0 600 600 re f " + after,
                                  "/Pattern << /P " + std::to_string(pattern) + " 0 R >>"));
}

// A page that shows the glyph "a" of a Type 3 font, drawn by the procedure `glyph`, with further
// entries of the font.
std::string GlyphPage(testpdf::PdfWriter& pdf, int glyph, const std::string& fontEntries = "") {
    const int font = pdf.Add(
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
        "0] /CharProcs << /a " + std::to_string(glyph) + " 0 R >> /Encoding << /Differences [97 "
        "/a] >> /FirstChar 97 /LastChar 97 /Widths [1000] " + fontEntries + " >>");
    return testpdf::OnePage(pdf, "BT /T 100 Tf (a) Tj ET",
                            "/Font << /T " + std::to_string(font) + " 0 R >>");
}

// A page whose drawing reaches the mesh in one of the ways a page can.
std::vector<char> MeshReachedThrough(const std::string& way, const testpdf::Mesh& mesh) {
    if (way == "pattern") return PatternPage(mesh, "");
    testpdf::PdfWriter pdf;
    const std::string shadings = "/Shading << /M " +
        std::to_string(pdf.AddStream(mesh.entries, mesh.data, true)) + " 0 R >>";
    auto form = [&](const std::string& entries) {
        return std::to_string(pdf.AddStream(entries + " /BBox [0 0 600 600] /Resources << " +
                                                shadings + " >>",
                                            "/M sh")) +
               " 0 R";
    };
    std::string file;
    if (way == "shading operator") {
        file = testpdf::OnePage(pdf, "/M sh", shadings);
    } else if (way == "form") {
        file = testpdf::OnePage(pdf, "/F Do", "/XObject << /F " + form("/Subtype /Form") + " >>");
    } else if (way == "tiling pattern") {
        file = testpdf::OnePage(
            pdf, "/Pattern cs /P scn 0 0 600 600 re f",
            "/Pattern << /P " +
                form("/PatternType 1 /PaintType 1 /TilingType 1 /XStep 600 /YStep 600") + " >>");
    } else if (way == "soft mask") {
        file = testpdf::OnePage(pdf, "/S gs 0 0 600 600 re f",
                                "/ExtGState << /S << /SMask << /S /Luminosity /G " +
                                    form("/Subtype /Form") + " >> >> >>");
    } else if (way == "Type 3 glyph") {
        file = GlyphPage(pdf, pdf.AddStream("", "1000 0 d0 /M sh"),
                         "/Resources << " + shadings + " >>");
    } else if (way == "annotation") {
        const int annotation = pdf.Add(
            "<< /Type /Annot /Subtype /Square /Rect [0 0 600 600] /AP << /N << /On " +
            form("/Subtype /Form") + " >> >> /AS /On >>");
        file = testpdf::OnePage(pdf, "", "", "/Annots [" + std::to_string(annotation) + " 0 R]");
    }
    return Bytes(file);
}

// 2000 triangles of 3 vertices each take Poppler 936,000 bytes; they are measured before
// Poppler reads them, and the page is given up. With room for them, the text is read.
TEST(PageLoadTest, EveryMeshAPageCanReachIsMeasuredBeforePopplerReadsIt) {
    const testpdf::Mesh mesh = testpdf::FreeFormTriangles(2000);
    InputLimits tight;
    tight.meshBytes = 900000;
    for (const char* way : {"shading operator", "pattern", "form", "tiling pattern",
                            "soft mask", "Type 3 glyph", "annotation"}) {
        std::string text;
        const PdfInput input(MeshReachedThrough(way, mesh), tight);
        ASSERT_TRUE(input.Valid()) << way;
        EXPECT_EQ(input.ReadPageText(0, text),
                  "Page 1 was given up: it takes more than 900000 bytes of shading meshes.")
            << way;
        const PdfInput roomy(MeshReachedThrough(way, mesh), InputLimits());
        EXPECT_EQ(roomy.ReadPageText(0, text), "") << way;
    }
}

// Poppler copies the patterns of every state it saves; copies of a mesh are held until their
// states are restored, 936,000 bytes each.
TEST(PageLoadTest, CopiesOfAMeshPatternCountWhileTheyAreHeld) {
    const testpdf::Mesh mesh = testpdf::FreeFormTriangles(2000);
    InputLimits limits;
    limits.meshBytes = 10000000;
    std::string text;
    const PdfInput nested(PatternPage(mesh, Repeated("q ", 20), Repeated("Q ", 20)), limits);
    EXPECT_EQ(nested.ReadPageText(0, text),
              "Page 1 was given up: it takes more than 10000000 bytes of shading meshes.");
    const PdfInput oneAtATime(PatternPage(mesh, Repeated("q Q ", 20)), limits);
    EXPECT_EQ(oneAtATime.ReadPageText(0, text), "");
}

// A page whose drawing reaches the stream in one of the ways a page can, the stream coded as
// JBIG2 data.
std::vector<char> Jbig2CodedThrough(const std::string& way, const std::string& data) {
    const std::string coded = " /Filter /JBIG2Decode";
    testpdf::PdfWriter pdf;
    std::string file;
    if (way == "page content") {
        file = testpdf::OnePage(pdf, data, "", "", coded);
    } else if (way == "form") {
        const int form = pdf.AddStream("/Subtype /Form /BBox [0 0 600 600]" + coded, data);
        file = testpdf::OnePage(pdf, "/F Do", "/XObject << /F " + std::to_string(form) + " 0 R >>");
    } else if (way == "Type 3 glyph") {
        file = GlyphPage(pdf, pdf.AddStream(coded, data));
    } else if (way == "annotation") {
        const int appearance = pdf.AddStream("/Subtype /Form /BBox [0 0 600 600]" + coded, data);
        const int annotation =
            pdf.Add("<< /Type /Annot /Subtype /Square /Rect [0 0 600 600] /AP << /N " +
                    std::to_string(appearance) + " 0 R >> >>");
        file = testpdf::OnePage(pdf, "", "", "/Annots [" + std::to_string(annotation) + " 0 R]");
    } else if (way == "mesh") {
        const int mesh = pdf.AddStream(testpdf::FreeFormTriangles(1).entries + coded, data);
        file = testpdf::OnePage(pdf, "/M sh", "/Shading << /M " + std::to_string(mesh) + " 0 R >>");
    }
    return Bytes(file);
}

// Poppler decodes JBIG2 data wherever a stream is so coded, and how long that takes only some
// of its headers tell: outside images, where the device charges them, a page with any is given
// up before Poppler decodes it. In an image the same data are read.
TEST(PageLoadTest, ContentCodedAsJbig2IsGivenUpBeforeItIsDecoded) {
    const std::string data = testpdf::Jbig2Segment(0, 48, testpdf::Jbig2PageInformation(8, 8));
    for (const char* way : {"page content", "form", "Type 3 glyph", "annotation", "mesh"}) {
        const PdfInput input(Jbig2CodedThrough(way, data), InputLimits());
        std::string text;
        EXPECT_EQ(input.ReadPageText(0, text),
                  "Page 1 was given up: it takes more than 100000000 image samples.")
            << way;
    }
    const std::string image = testpdf::Jbig2Page(8, 8);
    const PdfInput input(std::vector<char>(image.begin(), image.end()), InputLimits());
    std::string text;
    EXPECT_EQ(input.ReadPageText(0, text), "");
}

// A device that counts the colours it is given and the paths it fills; a fill takes a
// millisecond.
class CountingDevice : public OutputDev {
public:
    bool upsideDown() override { return false; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    void updateFillColor(GfxState*) override { ++colours; }
    void fill(GfxState*) override {
        ++fills;
        Sleep(1);
    }
    int colours = 0;
    int fills = 0;
};

// 1000 triangles of three colours each, which Poppler would cut into 4096 fills each: once the
// budget is spent, not one more piece is coloured.
TEST(MeshShadingTest, AMeshStopsWhereItsPageBudgetEnds) {
    const std::vector<char> bytes = Bytes(testpdf::ShadedPage(testpdf::FreeFormTriangles(1000)));
    InputLimits fewOperations, shortTime;
    fewOperations.operations = 999;
    shortTime.pageMilliseconds = 20;
    const PdfInput library(bytes, InputLimits());  // makes Poppler ready
    for (const InputLimits& limits : {fewOperations, shortTime}) {
        std::vector<char> copy = bytes;
        PDFDoc doc(new MemStream(copy.data(), 0, Goffset(copy.size()), Object(objNull)));
        pdfengine::PageBudget budget(limits);
        pdfengine::BudgetedDevice<CountingDevice> device(budget);
        doc.displayPage(&device, 1, 72, 72, 0, true, false, false,
                        &pdfengine::PageBudget::AbortCheck, &budget);
        EXPECT_THAT(budget.Overrun(), ::testing::AnyOf("more than 999 drawing operations",
                                                       "more than 20 ms of work"));
        EXPECT_LE(device.colours, device.fills + 1);
        EXPECT_LT(device.fills, 100);
    }
}

}  // namespace
