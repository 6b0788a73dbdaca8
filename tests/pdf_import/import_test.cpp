// The page import through our PDF engine: documents made by Ghostscript (texts, shapes, a JPEG
// picture) and by our own export (a report page, fax-coded images) read back as text,
// metafiles and monochrome bitmaps, and compared with the texts written and with renderings
// of the same pages made elsewhere (Ghostscript's, the picture itself, the page's metafile).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PePDFR2.h"
#include "cl_sys.h"
#include "raised_by.h"
#include "stripes_picture.h"
#include "test_pdf.h"

namespace {

using ::testing::HasSubstr;

const std::string Inputs = PDF_IMPORT_INPUTS;
const std::string Fixtures = PDF_IMPORT_FIXTURES;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The failure to begin the document that `action` raises, as "text / reason".
std::string BeginDocFailure(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPeBeginDocError& e) {
        return std::string(e.Message().c_str()) + " / " + e.Reason().c_str();
    } catch (const Exception& e) {
        return std::string("another error: ") + e.Message().c_str();
    }
    return "(nothing raised)";
}

using Colour = std::array<double, 3>;  // red, green, blue from 0 to 1

// The mean colour of each cell of a grid laid over the picture, row by row.
std::vector<Colour> CellColours(HBITMAP picture, int columns, int rows) {
    BITMAP size{};
    GetObject(picture, sizeof(size), &size);
    const int width = size.bmWidth, height = std::abs(size.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, picture, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::vector<Colour> cells(static_cast<size_t>(columns) * rows, Colour{});
    std::vector<int> counts(cells.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t cell = static_cast<size_t>(y * rows / height) * columns + x * columns / width;
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) cells[cell][c] += p[2 - c] / 255.0;
            ++counts[cell];
        }
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        for (double& c : cells[i]) c /= std::max(counts[i], 1);
    }
    return cells;
}

double Luminance(const Colour& c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; }

// How far a picture's brightness is from its reference's on a 40 by 40 grid, beside how far
// the reference is from white paper: each the mean over the cells.
struct Likeness {
    double difference = 0;
    double ink = 0;
    bool Close() const { return ink > 0.005 && difference < 0.1 * ink; }
};

Likeness Compare(HBITMAP picture, HBITMAP reference) {
    const std::vector<Colour> a = CellColours(picture, 40, 40);
    const std::vector<Colour> b = CellColours(reference, 40, 40);
    Likeness likeness;
    for (size_t i = 0; i < a.size(); ++i) {
        likeness.difference += std::fabs(Luminance(a[i]) - Luminance(b[i])) / a.size();
        likeness.ink += (1 - Luminance(b[i])) / a.size();
    }
    return likeness;
}

::testing::AssertionResult LooksLike(HBITMAP picture, HBITMAP reference) {
    const Likeness l = Compare(picture, reference);
    if (l.Close()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "difference " << l.difference << ", ink " << l.ink;
}

// A metafile played on white paper at its own size in pixels.
std::unique_ptr<TBitmap> Played(TMetafile* metafile) {
    auto picture = std::make_unique<TBitmap>();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(metafile->Width(), metafile->Height());
    HDC dc = picture->Canvas()->Handle();
    RECT all{0, 0, metafile->Width(), metafile->Height()};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(dc, metafile->Handle(), &all);
    GdiFlush();
    return picture;
}

std::unique_ptr<TBitmap> Loaded(const std::string& file) {
    auto picture = std::make_unique<TBitmap>();
    picture->LoadFromFile(file.c_str());
    return picture;
}

class PdfImportTest : public ::testing::Test {
protected:
    void SetUp() override { import = new TPePDFPagesImport(nullptr); }
    void TearDown() override { TObject::Free(import); }

    // Reads the whole file in the mode; the pages are then in `import`.
    void Read(const std::string& file, TPePDFPagesImportMode mode) {
        import->PDFFile = file.c_str();
        import->Mode = mode;
        ASSERT_TRUE(import->Execute()) << file;
    }
    TMetafile* MetafileOf(int index) {
        return dynamic_cast<TMetafile*>(import->GetPage(index)->Graphic());
    }
    TBitmap* BitmapOf(int index) {
        return dynamic_cast<TBitmap*>(import->GetPage(index)->Graphic());
    }

    TPePDFPagesImport* import = nullptr;
};

// Lines end with CR LF; an empty line ends each block of text.
TEST_F(PdfImportTest, ReadsTheTextOfAGhostscriptDocumentLineByLine) {
    Read(Inputs + "\\ghostscript.pdf", pepdfReadASCII);
    ASSERT_EQ(import->GetPageCount(), 2);
    EXPECT_EQ(std::string(import->GetPage(0)->Text.c_str()),
              "Ghostscript Test Page\r\nRadon concentration 4.2 pCi/l\r\n"
              "Measured from 12/10/2026 to 12/12/2026\r\n\r\n");
    EXPECT_EQ(std::string(import->GetPage(1)->Text.c_str()), "Second page from Ghostscript\r\n\r\n");
    EXPECT_EQ(import->GetPage(1)->PageNumber, 2);
    EXPECT_EQ(import->GetPage(0)->Graphic(), nullptr);
    EXPECT_EQ(import->GetPage(0)->Width(), 0);
}

// A page outside the pages read raises the lists' index error, before any page is read and after.
TEST_F(PdfImportTest, APageOutsideThePagesReadRaisesTheListIndexError) {
    const auto expectIndexError = [this](int index) {
        try {
            import->GetPage(index);
            ADD_FAILURE() << "page " << index << " answered";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message().str(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    };
    expectIndexError(0);
    Read(Inputs + "\\ghostscript.pdf", pepdfReadASCII);
    for (int index : {-1, 2}) expectIndexError(index);
}

TEST_F(PdfImportTest, GhostscriptPagesAsMetafilesLookAsGhostscriptDrawsThem) {
    Read(Inputs + "\\ghostscript.pdf", pepdfReadMetafile);
    ASSERT_EQ(import->GetPageCount(), 2);
    EXPECT_EQ(import->GetPage(0)->Width(), 595 * 20);
    EXPECT_EQ(import->GetPage(0)->Height(), 842 * 20);
    EXPECT_EQ(import->MaxHeight(), 842 * 20);
    for (int page = 0; page < 2; ++page) {
        TMetafile* metafile = MetafileOf(page);
        ASSERT_NE(metafile, nullptr);
        EXPECT_EQ(metafile->Width(), static_cast<int>(std::lround(96 * 595 / 72.0)));
        const auto reference =
            Loaded(Inputs + "\\ghostscript-96-" + std::to_string(page + 1) + ".bmp");
        EXPECT_TRUE(LooksLike(Played(metafile)->Handle(), reference->Handle())) << page;
    }
}

TEST_F(PdfImportTest, GhostscriptPagesAsMonochromeBitmapsAtTheAskedResolution) {
    import->BitmapResolution = 100;
    Read(Inputs + "\\ghostscript.pdf", pepdfReadBitmap);
    ASSERT_EQ(import->GetPageCount(), 2);
    for (int page = 0; page < 2; ++page) {
        TBitmap* bitmap = BitmapOf(page);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
        EXPECT_EQ(bitmap->Width(), 826);
        EXPECT_EQ(bitmap->Height(), 1169);
        const auto reference =
            Loaded(Inputs + "\\ghostscript-100-" + std::to_string(page + 1) + ".bmp");
        EXPECT_TRUE(LooksLike(bitmap->Handle(), reference->Handle())) << page;
    }
    // Black title text on page 1, the black bar's middle, white paper beside it.
    HDC dc = BitmapOf(0)->Canvas()->Handle();
    EXPECT_EQ(GetPixel(dc, 400, 1169 - 430 * 100 / 72), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 400, 100), RGB(255, 255, 255));
}

TEST_F(PdfImportTest, JpegPictureOfAGhostscriptDocumentKeepsItsColours) {
    Read(Inputs + "\\photo.pdf", pepdfReadMetafile);
    ASSERT_EQ(import->GetPageCount(), 1);
    EXPECT_EQ(import->GetPage(0)->Width(), 300 * 20);
    const auto picture = Played(MetafileOf(0));
    const auto reference = Loaded(Inputs + "\\picture.bmp");
    EXPECT_TRUE(LooksLike(picture->Handle(), reference->Handle()));
    // The red square's and the blue circle's middles, in the metafile's 96 dots per inch.
    HDC dc = picture->Canvas()->Handle();
    const COLORREF red = GetPixel(dc, 70 * 96 / 72, 60 * 96 / 72);
    const COLORREF blue = GetPixel(dc, 200 * 96 / 72, 100 * 96 / 72);
    EXPECT_GT(GetRValue(red), 220);
    EXPECT_LT(GetGValue(red) + GetBValue(red), 60);
    EXPECT_GT(GetBValue(blue), 220);
    EXPECT_LT(GetRValue(blue) + GetGValue(blue), 60);
}

// The engine's record of each input page, as the export component hands it to its handler.
TEST_F(PdfImportTest, InputPageRecordsCarryIndexSizeAndTextCapacityAndStopTheReading) {
    TOwnedPtr<TPeCustomPDFExport> pdf(new TPeCustomPDFExport(nullptr));
    pdf->PDFReadMode = pepdfRetrieveASCII;
    pdf->InputFile = (Inputs + "\\ghostscript.pdf").c_str();
    std::vector<pepdf::InputPageRec> records;
    bool stopAtFirst = false;
    pdf->OnInternalPage = [&](TObject*, void* p) {
        auto* record = static_cast<pepdf::InputPageRec*>(p);
        records.push_back(*record);
        if (stopAtFirst) record->Stop = 1;
    };
    pdf->BeginDoc();
    pdf->EndDoc();
    EXPECT_EQ(pdf->InputPageCount(), 2);
    ASSERT_EQ(records.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(records[i].PageIndex, i);
        EXPECT_FLOAT_EQ(records[i].Width, 595);
        EXPECT_FLOAT_EQ(records[i].Height, 842);
        EXPECT_EQ(records[i].Stop, 0);
    }
    EXPECT_EQ(records[1].TextCapacity, static_cast<int>(strlen("Second page from Ghostscript\r\n\r\n")) + 1);

    records.clear();
    stopAtFirst = true;
    pdf->BeginDoc();
    pdf->EndDoc();
    EXPECT_EQ(records.size(), 1u);
}

// An object the page handler hands back is freed after the handler; an error of its freeing
// reaches the caller as the handler's own would, in every reading mode.
TEST_F(PdfImportTest, AnObjectThePageHandlerHandsBackIsFreedAfterIt) {
    struct TRefusing : TObject {
        explicit TRefusing(int& tries) : tries(tries) {}
        void BeforeDestruction() override {
            ++tries;
            throw Exception("refused");
        }
        int& tries;
    };
    for (TPePDFReadMode mode : {pepdfRetrieveASCII, pepdfRetrieveEMF, pepdfRetrieveBMP}) {
        SCOPED_TRACE(mode);
        TOwnedPtr<TPeCustomPDFExport> pdf(new TPeCustomPDFExport(nullptr));
        pdf->PDFReadMode = mode;
        pdf->InputFile = (Inputs + "\\ghostscript.pdf").c_str();
        int tries = 0;
        pdf->OnReadInputPDF = [&tries](TObject*, int, const AnsiString&, TObject*& object) {
            TObject::Free(object);
            object = new TRefusing(tries);
        };
        EXPECT_THAT(RaisedBy([&] {
                        pdf->BeginDoc();
                        pdf->EndDoc();
                    }),
                    HasSubstr("refused"));
        EXPECT_EQ(tries, 1);
    }
}

// The component's error keeps the engine's reason, which also goes to the error event.
TEST_F(PdfImportTest, FilesTheEngineCannotReadFailTheBeginningOfTheDocumentWithTheReason) {
    const std::string notPdf = Inputs + "\\not-a-pdf.pdf";
    std::ofstream(notPdf, std::ios::binary) << "This is a text file, no PDF document.\n";
    const std::string empty = Inputs + "\\empty.pdf";
    std::ofstream(empty, std::ios::binary).flush();
    const std::string missing = Inputs + "\\no such file.pdf";
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {missing, "The PDF file \"" + missing + "\" cannot be read."},
        {notPdf, "The file is no PDF document. (" + notPdf + ")"},
        {empty, "The file is no PDF document. (" + empty + ")"},
        {Fixtures + "\\truncated.pdf",
         "The PDF file is damaged. (" + Fixtures + "\\truncated.pdf)"},
    };
    for (const auto& c : cases) {
        import->PDFFile = c.file.c_str();
        EXPECT_EQ(BeginDocFailure([&] { import->Execute(); }), "Error in BeginDoc! / " + c.reason);
        EXPECT_EQ(import->GetPageCount(), 0);
    }
    // The engine also says why through the error event.
    TOwnedPtr<TPeCustomPDFExport> pdf(new TPeCustomPDFExport(nullptr));
    pdf->PDFReadMode = pepdfRetrieveASCII;
    pdf->InputFile = notPdf.c_str();
    std::vector<std::string> messages;
    pdf->OnError = [&](TObject*, int, const AnsiString& text) { messages.push_back(text.c_str()); };
    EXPECT_EQ(RaisedBy([&] { pdf->BeginDoc(); }), "Error in BeginDoc!");
    EXPECT_THAT(messages, ::testing::ElementsAre(HasSubstr("no PDF document")));
    // A readable file afterwards reads as usual.
    Read(Inputs + "\\photo.pdf", pepdfReadASCII);
    EXPECT_EQ(import->GetPageCount(), 1);
}

// A cross-reference table whose offsets are all wrong, or that lies past the file's end, is
// rebuilt from the objects themselves.
TEST_F(PdfImportTest, ReadsAFileWithABrokenCrossReferenceTable) {
    for (const char* name : {"broken-xref.pdf", "xref-offset-past-the-end.pdf"}) {
        Read(Fixtures + "\\" + name, pepdfReadASCII);
        ASSERT_EQ(import->GetPageCount(), 1) << name;
        EXPECT_EQ(std::string(import->GetPage(0)->Text.c_str()), "Readable text\r\n\r\n");
    }
}

// ---- what an import may cost ----

const std::vector<TPePDFPagesImportMode> AllModes = {pepdfReadASCII, pepdfReadMetafile,
                                                     pepdfReadBitmap};
const std::vector<TPePDFPagesImportMode> DrawingModes = {pepdfReadMetafile, pepdfReadBitmap};

const char* ModeName(TPePDFPagesImportMode mode) {
    return mode == pepdfReadASCII ? "text" : mode == pepdfReadMetafile ? "metafile" : "bitmap";
}

std::string Fixture(const char* name) { return Fixtures + "\\" + name; }

// A file the tests write into the inputs' folder, once.
std::string Written(const std::string& name, const std::function<std::string()>& bytes) {
    static std::set<std::string> written;
    const std::string path = Inputs + "\\" + name;
    if (written.insert(path).second) std::ofstream(path, std::ios::binary) << bytes();
    return path;
}

std::string ShadedPage(const std::string& name, const testpdf::Mesh& mesh) {
    return Written(name, [&] { return testpdf::ShadedPage(mesh); });
}

std::string Jbig2Page(const std::string& name, uint32_t width, uint32_t height) {
    return Written(name, [&] { return testpdf::Jbig2Page(width, height); });
}

std::string AnnotatedPage(const std::string& name, int annotations) {
    return Written(name, [&] { return testpdf::AnnotatedPage(annotations); });
}

const std::string MeshesPassed =
    "Page 1 was given up: it takes more than 16777216 bytes of shading meshes.";
const std::string SamplesPassed =
    "Page 1 was given up: it takes more than 100000000 image samples.";

// Small files that declare or draw far more than an import may take stop it with the reason;
// the pages of an earlier import are gone. Metafiles take the screen's 96 dots per inch. Meshes
// of a million elements and pages with a million annotations are made when the test runs.
TEST_F(PdfImportTest, FilesBeyondTheBudgetStopTheImportWithTheReason) {
    using testpdf::FreeFormTriangles;
    using testpdf::Patches;
    const struct {
        std::string file;
        std::vector<TPePDFPagesImportMode> modes;
        int resolution;
        std::string reason;
    } cases[] = {
        {Fixture("wide-rotated-page.pdf"), AllModes, 200,
         "Page 1 cannot be read: its size of 6.1e+11 by 100 points is out of range."},
        {Fixture("wide-page.pdf"), {pepdfReadBitmap}, 1,
         "Page 1 cannot be read: its size of 1.2e+08 by 100 points is out of range."},
        {Fixture("largest-page.pdf"), {pepdfReadMetafile}, 200,
         "Page 1 cannot be drawn: 19200 by 19200 pixels at 96 dots per inch are more than the "
         "50000000 pixels a page may take."},
        {Fixture("largest-page.pdf"), {pepdfReadBitmap}, 600,
         "Page 1 cannot be drawn: 120000 by 120000 pixels at 600 dots per inch are more than "
         "the 50000000 pixels a page may take."},
        {Fixture("nested-forms.pdf"), AllModes, 200,
         "Page 1 was given up: it takes more than 10000 form placements."},
        {Fixture("tiny-pattern-step.pdf"), DrawingModes, 200, SamplesPassed},
        {Fixture("huge-image.pdf"), DrawingModes, 200, SamplesPassed},
        {Fixture("stretched-image.pdf"), DrawingModes, 200, SamplesPassed},
        // Four by four pixels on a column 50 points wide leaning 10^21 points up.
        {Fixture("sheared-image.pdf"), DrawingModes, 200, SamplesPassed},
        {Fixture("tiny-dash.pdf"), DrawingModes, 200,
         "Page 1 was given up: it takes more than 1000000 drawing operations."},
        {Fixture("object-28-million.pdf"), AllModes, 200,
         "The PDF file declares room for 28000001 objects; a file of its size may declare "
         "1048576."},
        {Fixture("claims-10-million-pages.pdf"), AllModes, 200,
         "The PDF file declares room for 10000001 objects; a file of its size may declare "
         "1048576."},
        {ShadedPage("triangles-100000.pdf", FreeFormTriangles(100000)), AllModes, 200,
         MeshesPassed},
        {ShadedPage("triangles-1000000.pdf", FreeFormTriangles(1000000)), AllModes, 200,
         MeshesPassed},
        {ShadedPage("coons-patches-1000000.pdf", Patches(6, 1000000)), AllModes, 200,
         MeshesPassed},
        {ShadedPage("tensor-patches-1000000.pdf", Patches(7, 1000000)), AllModes, 200,
         MeshesPassed},
        // The image declares 100 by 100 pixels; its JBIG2 page is far bigger.
        {Jbig2Page("jbig2-page-46340-by-370000.pdf", 46340, 370000), DrawingModes, 200,
         SamplesPassed},
        {Jbig2Page("jbig2-page-46340-by-185000.pdf", 46340, 185000), DrawingModes, 200,
         SamplesPassed},
        {AnnotatedPage("annotations-100000.pdf", 100000), AllModes, 200,
         "Page 1 was given up: it takes more than 10000 annotations."},
        {AnnotatedPage("annotations-1000000.pdf", 1000000), AllModes, 200,
         "Page 1 was given up: it takes more than 10000 annotations."},
    };
    for (const auto& c : cases) {
        for (TPePDFPagesImportMode mode : c.modes) {
            import->BitmapResolution = 100;
            Read(Inputs + "\\ghostscript.pdf", mode);
            import->PDFFile = c.file.c_str();
            import->BitmapResolution = c.resolution;
            EXPECT_EQ(BeginDocFailure([&] { import->Execute(); }),
                      "Error in BeginDoc! / " + c.reason + " (" + c.file + ")")
                << c.file << " as " << ModeName(mode);
            EXPECT_EQ(import->GetPageCount(), 0);
            EXPECT_EQ(import->MaxWidth(), 0);
        }
    }
}

// An import stopped at a page keeps the pages it read before, until Clear or the next Execute.
TEST_F(PdfImportTest, AnImportStoppedAtAPageKeepsThePagesReadBefore) {
    const std::string file = Written("blank-then-annotations-100000.pdf",
                                     [] { return testpdf::AnnotatedPage(100000, 1); });
    for (TPePDFPagesImportMode mode : AllModes) {
        import->PDFFile = file.c_str();
        import->Mode = mode;
        EXPECT_EQ(BeginDocFailure([&] { import->Execute(); }),
                  "Error in BeginDoc! / Page 2 was given up: it takes more than 10000 annotations. (" +
                      file + ")")
            << ModeName(mode);
        ASSERT_EQ(import->GetPageCount(), 1) << ModeName(mode);
        EXPECT_EQ(import->GetPage(0)->PageNumber, 1);
        EXPECT_EQ(import->GetPage(0)->Graphic() != nullptr, mode != pepdfReadASCII);
        EXPECT_EQ(import->MaxWidth(), mode == pepdfReadASCII ? 0 : 600 * 20) << ModeName(mode);
    }
    import->Clear();
    EXPECT_EQ(import->GetPageCount(), 0);
    EXPECT_EQ(import->MaxWidth(), 0);
}

// A lattice shading whose rows are longer than its data hold makes no triangle: it is left out,
// and the page it is on reads and draws. Poppler would count its triangles from a negative
// number of rows and, near 2^31 vertices a row, draw triangles it never made. A lattice of
// rows it holds draws in its colours.
TEST_F(PdfImportTest, ALatticeWithRowsLongerThanItsDataIsLeftOut) {
    const struct {
        const char* verticesPerRow;
        bool drawn;
    } lattices[] = {{"2147483647", false}, {"2147483646", false}, {"1073741824", false},
                    {"10", false},         {"9", false},          {"3", true}};
    import->BitmapResolution = 20;
    for (const auto& lattice : lattices) {
        testpdf::Mesh mesh = testpdf::Lattice(3, 3);  // 9 vertices, "/VerticesPerRow 3"
        const size_t at = mesh.entries.find("/VerticesPerRow 3");
        ASSERT_NE(at, std::string::npos);
        mesh.entries.replace(at, 17, std::string("/VerticesPerRow ") + lattice.verticesPerRow);
        const std::string file =
            ShadedPage("lattice-" + std::string(lattice.verticesPerRow) + "-a-row.pdf", mesh);
        for (TPePDFPagesImportMode mode : AllModes) {
            Read(file, mode);
            EXPECT_EQ(import->GetPageCount(), 1) << lattice.verticesPerRow << " " << ModeName(mode);
        }
        const double ink = 1 - Luminance(CellColours(BitmapOf(0)->Handle(), 1, 1)[0]);
        EXPECT_EQ(ink > 0.1, lattice.drawn) << lattice.verticesPerRow << ": ink " << ink;
    }
}

// What only a picture of the page costs leaves its text to be read.
TEST_F(PdfImportTest, TextOfPagesThatCostTooMuchToDrawIsRead) {
    for (const std::string& file :
         {Fixture("largest-page.pdf"), Fixture("tiny-pattern-step.pdf"), Fixture("huge-image.pdf"),
          Fixture("sheared-image.pdf"), Fixture("tiny-dash.pdf"),
          Jbig2Page("jbig2-page-46340-by-370000.pdf", 46340, 370000)}) {
        Read(file, pepdfReadASCII);
        EXPECT_EQ(import->GetPageCount(), 1) << file;
    }
}

// Shaded triangles and patches as ordinary documents hold them, thousands to a page, import in
// every mode; their colours blend as the shading says: triangles of a red, a green and a blue
// corner grey on average, patches with a white corner too lighter, triangles whose function
// runs from red to blue purple. At the limit, a page of 10000 annotations imports as well.
TEST_F(PdfImportTest, OrdinaryShadingsImportInEveryModeInTheirColours) {
    const Colour grey = {1 / 3.0, 1 / 3.0, 1 / 3.0}, light = {0.5, 0.5, 0.5},
                 purple = {0.5, 0, 0.5};
    const struct {
        std::string file;
        Colour mean;
    } pages[] = {
        {ShadedPage("triangles-300.pdf", testpdf::FreeFormTriangles(300)), grey},
        {ShadedPage("triangles-1000.pdf", testpdf::FreeFormTriangles(1000)), grey},
        {ShadedPage("triangles-3000.pdf", testpdf::FreeFormTriangles(3000)), grey},
        {ShadedPage("triangles-3000-function.pdf", testpdf::FreeFormTriangles(3000, true)),
         purple},
        {ShadedPage("lattice-40-by-40.pdf", testpdf::Lattice(40, 40)), grey},
        {ShadedPage("coons-patches-1000.pdf", testpdf::Patches(6, 1000)), light},
        {ShadedPage("tensor-patches-1000.pdf", testpdf::Patches(7, 1000)), light},
        {AnnotatedPage("annotations-10000.pdf", 10000), {1, 1, 1}},
    };
    import->BitmapResolution = 50;
    for (const auto& page : pages) {
        Read(page.file, pepdfReadASCII);
        EXPECT_EQ(std::string(import->GetPage(0)->Text.c_str()), "") << page.file;
        Read(page.file, pepdfReadMetafile);
        const Colour mean = CellColours(Played(MetafileOf(0))->Handle(), 1, 1)[0];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[c], page.mean[c], 0.05) << page.file;
        Read(page.file, pepdfReadBitmap);
        EXPECT_NEAR(Luminance(CellColours(BitmapOf(0)->Handle(), 1, 1)[0]),
                    Luminance(page.mean), 0.1)
            << page.file;
    }
}

// Poppler draws a page turned by a quarter or three quarters of a turn on its side and any
// other rotation upright; the black square stays on the page's left before it is turned.
TEST_F(PdfImportTest, PagesAreTurnedAsPopplerDrawsThem) {
    const struct {
        int rotate;
        bool turned;
    } pages[] = {{0, false}, {90, true},   {180, false}, {270, true},
                 {45, false}, {-90, true}, {450, true},  {135, false}};
    Read(Fixtures + "\\rotations.pdf", pepdfReadMetafile);
    ASSERT_EQ(import->GetPageCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const int across = pages[i].turned ? 100 : 200, down = pages[i].turned ? 200 : 100;
        EXPECT_EQ(import->GetPage(i)->Width(), across * 20) << pages[i].rotate;
        EXPECT_EQ(import->GetPage(i)->Height(), down * 20) << pages[i].rotate;
    }
    for (int i : {0, 4, 7}) {
        const auto picture = Played(MetafileOf(i));
        HDC dc = picture->Canvas()->Handle();
        EXPECT_EQ(GetPixel(dc, picture->Width() / 4, picture->Height() / 2), RGB(0, 0, 0))
            << pages[i].rotate;
        EXPECT_EQ(GetPixel(dc, picture->Width() * 3 / 4, picture->Height() / 2),
                  RGB(255, 255, 255))
            << pages[i].rotate;
    }
}

// The page tree claims 100,000 pages and holds one.
TEST_F(PdfImportTest, OnlyPagesThatCanBeLoadedAreHandedOver) {
    for (TPePDFPagesImportMode mode : AllModes) {
        Read(Fixtures + "\\claims-100000-pages.pdf", mode);
        EXPECT_EQ(import->GetPageCount(), 1) << ModeName(mode);
    }
    EXPECT_EQ(std::string(import->GetPage(0)->Text.c_str()), "");
    Read(Fixtures + "\\claims-100000-pages.pdf", pepdfReadASCII);
    EXPECT_EQ(std::string(import->GetPage(0)->Text.c_str()), "Only page\r\n\r\n");
}

// A handler that fails ends the reading: no page after it is handed over.
TEST_F(PdfImportTest, AFailingPageHandlerEndsTheReading) {
    int pagesSeen = 0;
    import->BeforeReadPage = [&](TObject*, int, bool&, bool&) {
        ++pagesSeen;
        throw Exception("no more");
    };
    import->PDFFile = (Inputs + "\\ghostscript.pdf").c_str();
    EXPECT_EQ(RaisedBy([&] { import->Execute(); }), "no more");
    EXPECT_EQ(pagesSeen, 1);
    EXPECT_EQ(import->GetPageCount(), 0);
}

// ---- documents of our own export ----

constexpr int Dpi = 300;
constexpr int PageWidth = 2480;  // A4 at 300 dots per inch
constexpr int PageHeight = 3508;

void DrawReportPage(TCanvas* c) {
    c->Font()->SetName("Times New Roman");
    c->Font()->SetSize(16);
    c->Font()->SetStyle({fsBold});
    c->TextOut(300, 200, "Continuous Radon Monitor Report");
    c->Font()->SetSize(11);
    c->Font()->SetStyle({});
    c->TextOut(300, 400, "Average Radon Concentration: 4.2 pCi/l");
    c->TextOut(300, 480, "Temperature 21.5 \xB0" "C");
    c->Font()->SetName("Arial");
    c->TextOut(300, 560, "Inspector: Jane Smith");
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clRed);
    c->Rectangle(300, 800, 1200, 1400);
    c->Brush()->SetColor(clBlue);
    c->Ellipse(1400, 800, 2100, 1400);
    c->Pen()->SetWidth(12);
    c->MoveTo(300, 1600);
    c->LineTo(2100, 1600);
    c->StretchDraw(TRect(300, 1800, 2100, 2400), StripesPicture().get());
}

class OwnExportImportTest : public PdfImportTest {
protected:
    // Writes the report page with our export and keeps the page's metafile.
    void SetUp() override {
        PdfImportTest::SetUp();
        TOwnedPtr<TPePDFPrinter> pdf(new TPePDFPrinter(nullptr));
        pdf->SetFilename(file_.c_str());
        pdf->DebugMode = true;
        pdf->DebugMetafilePath = (Inputs + "\\report").c_str();
        pdf->BeginDoc();
        pdf->StartPage(PageWidth, PageHeight, Dpi, Dpi, 0);
        DrawReportPage(pdf->GetCanvas());
        pdf->EndPage();
        pdf->EndDoc();
        reference.SetHandle(GetEnhMetaFileA((Inputs + "\\report\\Page1.EMF").c_str()));
    }

    const std::string file_ = Inputs + "\\report.pdf";
    TMetafile reference;
};

TEST_F(OwnExportImportTest, ReportTextReadsBackInTheAnsiCodePage) {
    Read(file_, pepdfReadASCII);
    ASSERT_EQ(import->GetPageCount(), 1);
    const std::string text = import->GetPage(0)->Text.c_str();
    for (const char* line : {"Continuous Radon Monitor Report\r\n",
                             "Average Radon Concentration: 4.2 pCi/l\r\n",
                             "Temperature 21.5 \xB0" "C\r\n", "Inspector: Jane Smith\r\n"}) {
        EXPECT_THAT(text, HasSubstr(line));
    }
}

TEST_F(OwnExportImportTest, ReportPageLooksLikeItsOwnMetafileAsMetafileAndAsBitmap) {
    ASSERT_NE(reference.Handle(), nullptr);
    const auto drawn = Played(&reference);
    Read(file_, pepdfReadMetafile);
    ASSERT_EQ(import->GetPageCount(), 1);
    EXPECT_EQ(import->GetPage(0)->Width(), std::lround(PageWidth * 72.0 / Dpi * 20));
    EXPECT_TRUE(LooksLike(Played(MetafileOf(0))->Handle(), drawn->Handle()));

    import->BitmapResolution = 150;
    Read(file_, pepdfReadBitmap);
    TBitmap* bitmap = BitmapOf(0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), PageWidth / 2);
    EXPECT_EQ(bitmap->Height(), PageHeight / 2);
    EXPECT_TRUE(LooksLike(bitmap->Handle(), drawn->Handle()));
}

// Squares of 8 pixels in rows of the image at `top`, one pixel a dot: black where column and
// row add up even. Counts the squares that are not.
int WrongSquares(HDC dc, int top, int width, int rows) {
    int wrong = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < width / 8; ++column) {
            const COLORREF expected = (row + column) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            wrong += GetPixel(dc, column * 8 + 4, top + row * 8 + 4) != expected;
        }
    }
    return wrong;
}

TEST_F(PdfImportTest, FaxCodedImagesArePlacedAsTheyCome) {
    const std::string g4 = ReadFile(Inputs + "\\pattern.g4");
    const std::string g3 = ReadFile(Inputs + "\\pattern.g3");
    // Group 3 two-dimensional, 200 by 24 pixels, the squares of the same pattern (by libtiff).
    const std::string g3TwoD = ReadFile(Fixtures + "\\pattern-2d.g3");
    ASSERT_FALSE(g4.empty());
    ASSERT_FALSE(g3.empty());
    ASSERT_FALSE(g3TwoD.empty());
    const std::string file = Inputs + "\\fax.pdf";
    TOwnedPtr<TPePDFPrinter> pdf(new TPePDFPrinter(nullptr));
    pdf->SetFilename(file.c_str());
    pdf->BeginDoc();
    pdf->StartPage(1800, 150, 72, 72, 0);
    EXPECT_EQ(pdf->DrawCCITT(0, 0, 1728, 32, 1728, 32, peCCITT_42D, g4.data(), 0), -1);
    EXPECT_EQ(pdf->DrawCCITT(0, 0, 1728, 32, 1728, 32, peCCITT_42D, g4.data(),
                             static_cast<int>(g4.size())), 1);
    EXPECT_EQ(pdf->DrawCCITT(0, 50, 1728, 32, 1728, 32, peCCITT_31D, g3.data(),
                             static_cast<int>(g3.size())), 2);
    EXPECT_EQ(pdf->DrawCCITT(0, 100, 200, 24, 200, 24, peCCITT_32D, g3TwoD.data(),
                             static_cast<int>(g3TwoD.size())), 3);
    pdf->EndPage();
    pdf->EndDoc();

    import->BitmapResolution = 72;
    Read(file, pepdfReadBitmap);
    HDC dc = BitmapOf(0)->Canvas()->Handle();
    const struct {
        int top, width, rows;
    } images[] = {{0, 1728, 4}, {50, 1728, 4}, {100, 200, 3}};
    for (const auto& image : images) {
        EXPECT_EQ(WrongSquares(dc, image.top, image.width, image.rows), 0)
            << "image at " << image.top;
    }
}

// The same squares as a JBIG2 page with one generic region of the fax group 4 rows: a JBIG2
// image within its budget is decoded and drawn, one pixel a dot at 216 dots per inch.
TEST_F(PdfImportTest, AJbig2ImageWithinItsBudgetIsDrawn) {
    const std::string g4 = ReadFile(Inputs + "\\pattern.g4");
    ASSERT_FALSE(g4.empty());
    const std::string file =
        Written("jbig2-squares.pdf", [&] { return testpdf::Jbig2Page(1728, 32, g4, 1728, 32); });
    import->BitmapResolution = 216;
    Read(file, pepdfReadBitmap);
    EXPECT_EQ(WrongSquares(BitmapOf(0)->Canvas()->Handle(), 0, 1728, 4), 0);
}

}  // namespace
