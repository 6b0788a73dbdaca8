// One-page PDF documents for the page import's tests.
#include "test_pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace testpdf {

namespace {

constexpr double PageSize = 600;

// Compresses at zlib's best level into a buffer of compressBound's worst-case size, then trims it
// to the length compress2 reports; any zlib failure throws instead of returning a partial stream.
std::string Deflated(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflating failed");
    }
    packed.resize(size);
    return packed;
}

// Writes the low `bytes` bytes of value, most significant first: BigEndian(0x01020304, 2) takes
// shift 8, then 0, and yields the bytes 03 04.
std::string BigEndian(uint32_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        text += static_cast<char>((value >> shift) & 0xFF);
    }
    return text;
}

// A point of the page in 16 bits, decoded over [0 600].
std::string Point(double x, double y) {
    // Maps a page coordinate over [0 600] onto the full 16-bit range, so 600 gives 65535 and 300
    // gives lround(32767.5) = 32768.
    auto coordinate = [](double v) { return static_cast<uint32_t>(std::lround(v / PageSize * 65535)); };
    return BigEndian(coordinate(x), 2) + BigEndian(coordinate(y), 2);
}

using Rgb = std::string;
// Each colour is three 8-bit components, as RgbMesh's BitsPerComponent 8 declares; the lengths are
// given because the strings hold zero bytes.
const Rgb Red("\xFF\x00\x00", 3), Green("\x00\xFF\x00", 3), Blue("\x00\x00\xFF", 3),
    White("\xFF\xFF\xFF", 3);

// A grid of at least `cells` cells over the page. Meshes of more elements than it has cells
// lay them over each other, 256 cells apart, which keeps big meshes small when deflated.
constexpr int MaxCells = 256;

struct Grid {
    // Columns are ceil(sqrt(cells)) and rows just enough to cover the rest, both at least 1: 10
    // cells give 4 columns and 3 rows, 12 cells in all.
    explicit Grid(int cells)
        : columns(std::max(1, static_cast<int>(std::ceil(std::sqrt(double(cells)))))),
          rows(std::max(1, (cells + columns - 1) / columns)) {}
    double X(int column) const { return PageSize * column / columns; }
    double Y(int row) const { return PageSize * row / rows; }
    int columns, rows;
};

// The elements of a period repeated until there are `count` of them.
std::string Cycled(const std::string& period, int periodElements, int count) {
    // The period must hold periodElements elements of equal size; the last pass copies only the
    // elements still wanted, so 1000 from a period of 512 takes 512, then 488.
    const size_t elementSize = period.size() / periodElements;
    std::string data;
    data.reserve(elementSize * count);
    for (int done = 0; done < count; done += periodElements) {
        data.append(period, 0, elementSize * std::min(periodElements, count - done));
    }
    return data;
}

const char* const RgbMesh = "/ColorSpace /DeviceRGB /BitsPerCoordinate 16 /BitsPerComponent 8 ";

// Corner points of a patch in a grid cell, p[i][j] with j across and i down the cell.
std::string PatchPoints(const Grid& grid, int column, int row, const int (*order)[2], int count) {
    std::string points;
    for (int k = 0; k < count; ++k) {
        // order[k] holds (row, column) in thirds of the cell, so its second entry moves x and its
        // first moves y.
        const double x = grid.X(column) + (grid.X(column + 1) - grid.X(column)) * order[k][1] / 3;
        const double y = grid.Y(row) + (grid.Y(row + 1) - grid.Y(row)) * order[k][0] / 3;
        points += Point(x, y);
    }
    return points;
}

}  // namespace

// An 11-byte segment header: the 4-byte number, the type byte, a zero byte, a byte 1, then the
// 4-byte data length at offset 7, which the tests overwrite to make a length unknown.
std::string Jbig2Segment(uint32_t number, int type, const std::string& data) {
    return BigEndian(number, 4) + static_cast<char>(type) + '\0' + '\1' +
           BigEndian(static_cast<uint32_t>(data.size()), 4) + data;
}

// Width and height, then 9 zero bytes, then the 2-byte striping field last.
std::string Jbig2PageInformation(uint32_t width, uint32_t height, uint32_t striping) {
    return BigEndian(width, 4) + BigEndian(height, 4) + std::string(8 + 1, '\0') +
           BigEndian(striping, 2);
}

// A 17-byte region: width, height, x, y, each 4 bytes, then a zero flags byte.
std::string Jbig2Region(uint32_t width, uint32_t height, uint32_t x, uint32_t y) {
    return BigEndian(width, 4) + BigEndian(height, 4) + BigEndian(x, 4) + BigEndian(y, 4) + '\0';
}

// Returns the object's 1-based position, the same number File gives it in "N 0 obj".
int PdfWriter::Add(const std::string& object) {
    objects_.push_back(object);
    return static_cast<int>(objects_.size());
}

// /Length counts the stored bytes, that is, the deflated ones when deflated is set.
int PdfWriter::AddStream(const std::string& entries, const std::string& data, bool deflated) {
    const std::string bytes = deflated ? Deflated(data) : data;
    return Add("<< " + entries + (deflated ? " /Filter /FlateDecode" : "") + " /Length " +
               std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream");
}

// Objects are written in the order they were added, each offset recorded before it is written; the
// table lists the free entry 0 and then one 20-byte entry per object, so /Size is the object count
// plus one.
std::string PdfWriter::File(int root) const {
    std::string file = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects_.size(); ++i) {
        offsets.push_back(file.size());
        file += std::to_string(i + 1) + " 0 obj\n" + objects_[i] + "\nendobj\n";
    }
    const size_t table = file.size();
    file += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[32];
        snprintf(entry, sizeof entry, "%010u 00000 n \n", static_cast<unsigned>(offset));
        file += entry;
    }
    file += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root " +
            std::to_string(root) + " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    return file;
}

std::string OnePage(PdfWriter& pdf, const std::string& content, const std::string& resources,
                    const std::string& pageEntries, const std::string& contentEntries,
                    int blankPagesBefore) {
    const int contents = pdf.AddStream(contentEntries, content);
    // The Pages number is predicted before it exists: the blank pages take contents+1 onward, the
    // shown page follows them, and Pages comes next. The Add calls below must therefore stay in
    // this order.
    const int pages = contents + blankPagesBefore + 2;
    auto page = [&](const std::string& entries) {
        return "<< /Type /Page /Parent " + std::to_string(pages) +
               " 0 R /MediaBox [0 0 600 600] " + entries + " >>";
    };
    std::string kids;
    for (int i = 0; i < blankPagesBefore; ++i) kids += std::to_string(pdf.Add(page(""))) + " 0 R ";
    kids += std::to_string(pdf.Add(page("/Contents " + std::to_string(contents) +
                                        " 0 R /Resources << " + resources + " >> " +
                                        pageEntries))) +
            " 0 R";
    pdf.Add("<< /Type /Pages /Kids [" + kids + "] /Count " +
            std::to_string(blankPagesBefore + 1) + " >>");
    // The catalog is added last and its number becomes the trailer's /Root.
    return pdf.File(pdf.Add("<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>"));
}

std::string ShadedPage(const Mesh& mesh) {
    PdfWriter pdf;
    const int shading = pdf.AddStream(mesh.entries, mesh.data, true);
    return OnePage(pdf, "/Mesh sh", "/Shading << /Mesh " + std::to_string(shading) + " 0 R >>");
}

Mesh FreeFormTriangles(int triangles, bool parameterised) {
    // Two triangles share each cell, split along its diagonal, so 2000 triangles ask for 1000
    // cells, capped at 256.
    const Grid grid(std::min((triangles + 1) / 2, MaxCells));
    auto vertex = [&](double x, double y, const Rgb& colour, int parameter) {
        return std::string(1, '\0') + Point(x, y) +
               (parameterised ? std::string(1, static_cast<char>(parameter)) : colour);
    };
    std::string period;
    // At most 512 triangles are written out; Cycled repeats them. Each vertex is a flag byte, 4
    // point bytes and either 3 colour bytes or 1 parameter byte, so 8 or 5 bytes.
    for (int i = 0; i < std::min(triangles, 2 * MaxCells); ++i) {
        const int cell = i / 2;
        const int column = cell % grid.columns, row = cell / grid.columns;
        const double x0 = grid.X(column), x1 = grid.X(column + 1);
        const double y0 = grid.Y(row), y1 = grid.Y(row + 1);
        // An even i takes the corners (x0,y0), (x1,y0), (x1,y1); an odd i takes (x0,y0), (x1,y1),
        // (x0,y1), covering the cell's other half.
        period += vertex(x0, y0, Red, 0) + vertex(x1, i % 2 ? y1 : y0, Green, 128) +
                  vertex(i % 2 ? x0 : x1, y1, Blue, 255);
    }
    const std::string data = Cycled(period, std::min(triangles, 2 * MaxCells), triangles);
    // A parameterised mesh has a single component range, and its Function turns it into colour;
    // otherwise there are three RGB ranges.
    const std::string decode = parameterised ? "/Decode [0 600 0 600 0 1] " +
        std::string("/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>")
                                             : "/Decode [0 600 0 600 0 1 0 1 0 1]";
    return Mesh{"/ShadingType 4 " + std::string(RgbMesh) + "/BitsPerFlag 8 " + decode, data};
}

Mesh Lattice(int columns, int rows) {
    const Rgb colours[] = {Red, Green, Blue};
    std::string data;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Points run evenly from 0 to 600 along each row and down the columns; the colour
            // cycles by (row + column) % 3, so neighbouring vertices differ.
            data += Point(PageSize * column / (columns - 1), PageSize * row / (rows - 1)) +
                    colours[(row + column) % 3];
        }
    }
    return Mesh{"/ShadingType 5 " + std::string(RgbMesh) + "/VerticesPerRow " +
                    std::to_string(columns) + " /Decode [0 600 0 600 0 1 0 1 0 1]",
                data};
}

Mesh Patches(int type, int patches) {
    // The boundary from p[0][0] round to p[1][0], then (tensor patches) the inner points.
    static const int order[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                     {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0},
                                     {1, 1}, {1, 2}, {2, 2}, {2, 1}};
    const Grid grid(std::min(patches, MaxCells));
    std::string period;
    // Each patch is a flag byte, 12 points for type 6 or 16 otherwise, and four corner colours:
    // for type 6 that is 1 + 48 + 12 = 61 bytes.
    for (int cell = 0; cell < std::min(patches, MaxCells); ++cell) {
        period += std::string(1, '\0') +
                  PatchPoints(grid, cell % grid.columns, cell / grid.columns, order,
                              type == 6 ? 12 : 16) +
                  Red + Green + Blue + White;
    }
    const std::string data = Cycled(period, std::min(patches, MaxCells), patches);
    return Mesh{"/ShadingType " + std::to_string(type) + " " + RgbMesh +
                    "/BitsPerFlag 8 /Decode [0 600 0 600 0 1 0 1 0 1]",
                data};
}

std::string Jbig2Page(uint32_t pageWidth, uint32_t pageHeight, const std::string& mmrRows,
                      uint32_t rowsWidth, uint32_t rowsHeight) {
    std::string data = Jbig2Segment(0, 48, Jbig2PageInformation(pageWidth, pageHeight));
    if (!mmrRows.empty()) {
        data += Jbig2Segment(1, 38, Jbig2Region(rowsWidth, rowsHeight) + '\1' + mmrRows);
    }
    // Without MMR rows, the image is declared 100 by 100 pixels, whatever size the page segment
    // states.
    const uint32_t width = mmrRows.empty() ? 100 : rowsWidth;
    const uint32_t height = mmrRows.empty() ? 100 : rowsHeight;
    PdfWriter pdf;
    const int image = pdf.AddStream(
        "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
            std::to_string(height) +
            " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /JBIG2Decode",
        data);
    // The image is drawn at a third of its pixel size in the top-left corner: 100 by 100 pixels
    // become about 33.3 units, placed at y = 600 − 33.3.
    const std::string placed = std::to_string(width / 3.0) + " 0 0 " +
                               std::to_string(height / 3.0) + " 0 " +
                               std::to_string(PageSize - height / 3.0);
    return OnePage(pdf, "q " + placed + " cm /Image Do Q",
                   "/XObject << /Image " + std::to_string(image) + " 0 R >>");
}

std::string AnnotatedPage(int count, int blankPagesBefore) {
    PdfWriter pdf;
    // A single link annotation object is referenced `count` times, so the number of entries grows
    // while the object count stays at one.
    const std::string link =
        std::to_string(pdf.Add("<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Border [0 0 0] >>")) +
        " 0 R ";
    std::string annotations;
    annotations.reserve(link.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) annotations += link;
    return OnePage(pdf, "", "", "/Annots [" + annotations + "]", "", blankPagesBefore);
}

}  // namespace testpdf
