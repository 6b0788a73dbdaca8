// A Poppler output device that spends its page's budget on the work it is given and, once the
// budget is spent, leaves the rest of the page undone: forms, pattern tiles, images, shadings,
// glyphs and paths. Poppler asks it about forms and tiles before it repeats them, so that no
// nesting of forms or tiny pattern step outlasts the budget, and hands it mesh shadings whole.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "GfxState.h"
#include "InputBudget.h"
#include "Jbig2Extent.h"
#include "MeshPainter.h"
#include "OutputDev.h"
#include "ShadingMesh.h"

namespace pdfengine {

// How many pieces the line dash cuts the current path into (0 without a dash).
inline double DashPieces(GfxState* state) {
    double phase = 0;
    const std::vector<double>& dash = state->getLineDash(&phase);
    double period = 0;
    for (double length : dash) period += std::max(length, 0.0);
    if (!(period > 0)) return 0;
    double length = 0;
    const GfxPath* path = state->getPath();
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* subpath = path->getSubpath(i);
        for (int j = 1; j < subpath->getNumPoints(); ++j) {
            length += std::hypot(subpath->getX(j) - subpath->getX(j - 1),
                                 subpath->getY(j) - subpath->getY(j - 1));
        }
    }
    return length / period * static_cast<double>(dash.size());
}

inline double Span(int from, int to) { return std::max(double(to) - double(from), 0.0); }

// A mask's samples, and the pixels Poppler's JBIG2 decoder makes for them when it decodes them.
inline double MaskCost(Stream* str, int width, int height) {
    return double(width) * height + Jbig2Pixels(str);
}

// An image's samples as a mask's, and the device pixels of the box it spans (the unit square
// through the page's matrix), which the device scales the image to whether or not they lie on
// the page: a sheared image takes its whole box.
inline double ImageCost(GfxState* state, Stream* str, int width, int height) {
    const double* ctm = state->getCTM();
    return MaskCost(str, width, height) +
           (std::fabs(ctm[0]) + std::fabs(ctm[2])) * (std::fabs(ctm[1]) + std::fabs(ctm[3]));
}

// Whether a state holds a mesh shading as a fill or stroke pattern.
inline bool HoldsMesh(GfxPattern* pattern) {
    return pattern && pattern->getType() == 2 &&
           IsMeshShading(static_cast<GfxShadingPattern*>(pattern)->getShading()->getType());
}
inline bool HoldsMesh(GfxState* state) {
    return HoldsMesh(state->getFillPattern()) || HoldsMesh(state->getStrokePattern());
}

template <class Device> class BudgetedDevice : public Device {
public:
    template <class... Args>
    explicit BudgetedDevice(PageBudget& budget, Args&&... args)
        : Device(std::forward<Args>(args)...), budget_(budget) {}

    bool needNonText() override { return budget_.Left() && Device::needNonText(); }

    // Poppler draws a form through drawForm when asked to: so it does once the budget is spent.
    bool useDrawForm() override { return !budget_.PlaceForms(1); }
    void drawForm(Ref) override {}

    // The device draws one tile and repeats it, or declines and Poppler places every tile.
    bool useTilingPatternFill() override { return true; }
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* catalog, GfxTilingPattern* tPat,
                           const double* mat, int x0, int y0, int x1, int y1, double xStep,
                           double yStep) override {
        const double tiles = Span(x0, x1) * Span(y0, y1);
        if (!budget_.ReadImage(tiles * TilePixels(state, tPat, mat))) return true;
        if (Device::useTilingPatternFill() &&
            Device::tilingPatternFill(state, gfx, catalog, tPat, mat, x0, y0, x1, y1, xStep,
                                      yStep)) {
            return true;
        }
        return !budget_.PlaceForms(tiles);
    }

    // Each triangle or patch of a mesh is charged once and drawn in a few flat pieces; reading
    // text, no shading is drawn at all.
    bool useShadedFills(int type) override {
        return IsMeshShading(type) || !Device::needNonText() || Device::useShadedFills(type);
    }
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override {
        return !Drawing(1) || Device::functionShadedFill(state, shading);
    }
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin,
                         double tMax) override {
        return !Drawing(1) || Device::axialShadedFill(state, shading, tMin, tMax);
    }
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin,
                          double sMax) override {
        return !Drawing(1) || Device::radialShadedFill(state, shading, sMin, sMax);
    }
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override {
        if (Drawing(shading->getNTriangles())) Painter(state).Paint(shading);
        return true;
    }
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override {
        if (Drawing(shading->getNPatches())) Painter(state).Paint(shading);
        return true;
    }

    void saveState(GfxState* state) override {
        meshCopies_.push_back(HoldsMesh(state) && budget_.CopyMeshes());
        Device::saveState(state);
    }
    void restoreState(GfxState* state) override {
        if (!meshCopies_.empty() && meshCopies_.back()) budget_.DropMeshCopy();
        if (!meshCopies_.empty()) meshCopies_.pop_back();
        Device::restoreState(state);
    }

    void stroke(GfxState* state) override {
        if (budget_.Operate(1 + (Device::needNonText() ? DashPieces(state) : 0))) {
            Device::stroke(state);
        }
    }
    void fill(GfxState* state) override {
        if (budget_.Operate(1)) Device::fill(state);
    }
    void eoFill(GfxState* state) override {
        if (budget_.Operate(1)) Device::eoFill(state);
    }
    void clip(GfxState* state) override {
        if (budget_.Operate(1)) Device::clip(state);
    }
    void eoClip(GfxState* state) override {
        if (budget_.Operate(1)) Device::eoClip(state);
    }
    void clipToStrokePath(GfxState* state) override {
        if (budget_.Operate(1)) Device::clipToStrokePath(state);
    }
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                  double originY, CharCode code, int nBytes, const Unicode* u,
                  int uLen) override {
        if (budget_.Operate(1)) {
            Device::drawChar(state, x, y, dx, dy, originX, originY, code, nBytes, u, uLen);
        }
    }
    // True tells Poppler that the glyph is done without its glyph procedure.
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode* u, int uLen) override {
        return !budget_.Operate(1) || Device::beginType3Char(state, x, y, dx, dy, code, u, uLen);
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override {
        if (budget_.ReadImage(ImageCost(state, str, width, height))) {
            Device::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
        }
    }
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width,
                                  int height, bool invert, bool inlineImg,
                                  double* baseMatrix) override {
        softMasksSet_.push_back(budget_.ReadImage(ImageCost(state, str, width, height)));
        if (softMasksSet_.back()) {
            Device::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg,
                                             baseMatrix);
        }
    }
    void unsetSoftMaskFromImageMask(GfxState* state, double* baseMatrix) override {
        const bool set = softMasksSet_.empty() || softMasksSet_.back();
        if (!softMasksSet_.empty()) softMasksSet_.pop_back();
        if (set) Device::unsetSoftMaskFromImageMask(state, baseMatrix);
    }
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override {
        if (budget_.ReadImage(ImageCost(state, str, width, height))) {
            Device::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                              inlineImg);
        }
    }
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override {
        if (budget_.ReadImage(ImageCost(state, str, width, height) +
                              MaskCost(maskStr, maskWidth, maskHeight))) {
            Device::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate,
                                    maskStr, maskWidth, maskHeight, maskInvert, maskInterpolate);
        }
    }
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                             bool maskInterpolate) override {
        if (budget_.ReadImage(ImageCost(state, str, width, height) +
                              MaskCost(maskStr, maskWidth, maskHeight))) {
            Device::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate,
                                        maskStr, maskWidth, maskHeight, maskColorMap,
                                        maskInterpolate);
        }
    }

private:
    // Charges a shading's elements and tells whether they are to be drawn.
    bool Drawing(double elements) { return budget_.Operate(elements) && Device::needNonText(); }

    MeshPainter Painter(GfxState* state) {
        return MeshPainter(state, budget_, [this](GfxState* piece) {
            Device::updateFillColor(piece);
            Device::fill(piece);
        });
    }

    // The device pixels one tile covers: its box through the pattern's and the page's matrix.
    static double TilePixels(GfxState* state, GfxTilingPattern* tPat, const double* mat) {
        const double* ctm = state->getCTM();
        const double* box = tPat->getBBox();
        const double area = std::fabs((ctm[0] * ctm[3] - ctm[1] * ctm[2]) *
                                      (mat[0] * mat[3] - mat[1] * mat[2]) *
                                      (box[2] - box[0]) * (box[3] - box[1]));
        return std::isnan(area) ? area : std::max(area, 1.0);
    }

    PageBudget& budget_;
    std::vector<bool> softMasksSet_;
    // For each state saved, whether a copy of meshes was charged for it.
    std::vector<bool> meshCopies_;
};

}  // namespace pdfengine
