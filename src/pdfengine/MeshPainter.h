// Mesh shadings drawn as flat pieces: each triangle is cut at its edges' middles and each patch
// at its sides' middles into four, again and again until the corners of a piece differ in
// colour no more than Poppler's own cutting allows, but never into more pieces than a shading
// may have all told (2^18). The page's time is checked before each piece.
#pragma once

#include <functional>

#include "GfxState.h"

namespace pdfengine {

class PageBudget;

class MeshPainter {
public:
    // Fills the state's path in the state's fill colour.
    using Fill = std::function<void(GfxState*)>;

    MeshPainter(GfxState* state, PageBudget& budget, Fill fill);

    void Paint(GfxGouraudTriangleShading* shading);
    void Paint(GfxPatchMeshShading* shading);

    // Colour components, or a single parameter that the shading's function turns into colour;
    // a patch has one at each corner, p[0][0], p[0][3], p[3][0] and p[3][3].
    using Colour = GfxPatch::ColorValue;
    using Patch = GfxPatch;
    struct Corner {
        double x, y;
        Colour colour;
    };

private:
    template <class Shading> void Prepare(Shading* shading, int elements);
    void Triangle(const Corner& a, const Corner& b, const Corner& c, int depth);
    void PatchPiece(const Patch& patch, int depth);
    bool Flat(std::initializer_list<const Colour*> colours) const;
    Colour Mean(std::initializer_list<const Colour*> colours) const;
    void FillPath(const Colour& colour);

    GfxState* state_;
    PageBudget& budget_;
    Fill fill_;
    // Set for each shading.
    int components_ = 0;
    double flatness_ = 0;
    int depth_ = 0;
    std::function<void(double, GfxColor*)> parameterised_;
};

}  // namespace pdfengine
