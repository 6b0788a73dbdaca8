// PDF files for the page import's tests, written object by object: one-page documents whose
// shadings, images or annotations ask more or less of the import's budget. The big ones are
// made while a test runs instead of being kept as files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpdf {

class PdfWriter {
public:
    // Adds an object and returns its number; objects are numbered from 1 as they are added.
    int Add(const std::string& object);
    // A stream with the dictionary's entries (written without << >>), deflated when asked.
    int AddStream(const std::string& entries, const std::string& data, bool deflated = false);
    // The whole file with its cross-reference table, `root` the number of its catalog.
    std::string File(int root) const;

private:
    std::vector<std::string> objects_;
};

// A document of one 600 by 600 point page: its content, its resources and further entries of
// its dictionary and of its content stream's, after the objects already added to `pdf`. With
// `blankPagesBefore`, that many empty pages of the same size come first.
std::string OnePage(PdfWriter& pdf, const std::string& content, const std::string& resources,
                    const std::string& pageEntries = "", const std::string& contentEntries = "",
                    int blankPagesBefore = 0);

// A mesh shading in DeviceRGB, its elements in a grid over a 600 by 600 point page (beyond 256
// triangle pairs or patches, over each other): its dictionary's entries and its data. Each
// triangle has a red, a green and a blue corner (with a function, parameters 0, 0.5 and 1 that
// the function turns from red into blue); each patch a red, a green, a blue and a white one; a
// lattice's vertices are red, green and blue in turn.
struct Mesh {
    std::string entries;
    std::string data;
};
Mesh FreeFormTriangles(int triangles, bool parameterised = false);
Mesh Lattice(int columns, int rows);
Mesh Patches(int type, int patches);

// A page that the mesh fills with the shading operator, the mesh deflated.
std::string ShadedPage(const Mesh& mesh);

// A JBIG2 segment of page 1 with no referred-to segments; the data of a page information
// segment (a striped page with its stripes' height) and the region field of a region segment.
std::string Jbig2Segment(uint32_t number, int type, const std::string& data);
std::string Jbig2PageInformation(uint32_t width, uint32_t height, uint32_t striping = 0);
std::string Jbig2Region(uint32_t width, uint32_t height, uint32_t x = 0, uint32_t y = 0);

// A page whose image is coded as JBIG2: a page of the given size and, when given, an immediate
// generic region of MMR-coded (fax group 4) rows at its top left. The image declares the rows'
// size (100 by 100 without rows) and lies at the page's top left, three pixels to the point.
std::string Jbig2Page(uint32_t pageWidth, uint32_t pageHeight, const std::string& mmrRows = "",
                      uint32_t rowsWidth = 0, uint32_t rowsHeight = 0);

// A page whose annotation array names one link annotation `count` times, after that many blank
// pages.
std::string AnnotatedPage(int count, int blankPagesBefore = 0);

}  // namespace testpdf
