// What reading an input PDF may cost: ceilings on what a document declares and on the work of
// one page, kept while Poppler reads the document and draws or reads its pages.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace pdfengine {

struct InputLimits {
    // Objects a document may declare: as many as its file has bytes, at least 2^20, never more
    // than the format's own limit.
    int64_t minObjects = 1 << 20;
    int64_t maxObjects = 8388607;
    int maxPages = 10000;
    // For each page: its drawing time, form placements (and pattern tiles placed one by one),
    // drawing operations (glyphs, paths, clips, dash pieces) and image samples: those read and
    // the device pixels that images and repeated pattern tiles cover (an A3 page scanned at 600
    // dots per inch has 70 million).
    ULONGLONG pageMilliseconds = 10000;
    int64_t formPlacements = 10000;
    int64_t operations = 1000000;
    int64_t imageSamples = 100000000;
    // Annotations a page may name, and the memory its mesh shadings may hold in Poppler at once:
    // some hundred thousand vertices, or thirteen thousand patches.
    int64_t annotations = 10000;
    int64_t meshBytes = 16 << 20;

    int64_t ObjectCeiling(size_t fileSize) const;
};

// The limits every new reading takes; a harness may tighten them.
InputLimits& EngineInputLimits();

// The largest object count the bytes of a PDF file may make Poppler reserve room for: object
// numbers before "obj", cross-reference subsections and the /Size and /Index entries. Reads
// every byte as it may stand, so that it never counts fewer than Poppler would.
int64_t DeclaredObjectCount(const char* bytes, size_t size);

// The work one page has done so far; the first ceiling it passes ends the page's drawing.
class PageBudget {
public:
    explicit PageBudget(const InputLimits& limits);

    // Each spends and tells whether the budget is still left; counts may be of any size.
    bool PlaceForms(double count);
    bool Operate(double count);
    bool ReadImage(double samples);
    bool LoadAnnotations(double count);
    // A mesh shading the page may make Poppler read; the largest that fits is remembered.
    bool LoadMesh(double bytes);
    // Poppler copies the patterns of every state it saves, meshes and all, and holds the copy
    // until the state is restored; each copy is taken as big as the page's largest mesh.
    bool CopyMeshes();
    void DropMeshCopy();
    // False once a ceiling or the time is passed; also Poppler's abort check (inverted).
    bool Left();
    static bool AbortCheck(void* budget);
    // What was passed, or empty.
    const std::string& Overrun() const { return overrun_; }
    const InputLimits& Limits() const { return limits_; }

private:
    bool Spend(int64_t& spent, double count, int64_t ceiling, const char* what);

    const InputLimits& limits_;
    ULONGLONG start_;
    int64_t forms_ = 0;
    int64_t operations_ = 0;
    int64_t samples_ = 0;
    int64_t annotations_ = 0;
    int64_t meshesHeld_ = 0;
    double largestMesh_ = 0;
    std::string overrun_;
};

}  // namespace pdfengine
