// Flat pieces of mesh shadings.
#include "MeshPainter.h"

#include <algorithm>
#include <cmath>

#include "InputBudget.h"

namespace pdfengine {

namespace {

// Poppler's own limits of cutting: six times, and a colour step of 3/256 or, for a parameter,
// 1/200 of its domain.
constexpr int DeepestCut = 6;
// Cap on flat pieces for one shading. The cutting depth is chosen so that elements * 4^depth stays
// at or below 2^18.
constexpr double PiecesPerShading = 1 << 18;
const double ColourStep = dblToCol(3.0 / 256.0);
constexpr double ParameterStep = 5e-3;

using Colour = MeshPainter::Colour;
using Corner = MeshPainter::Corner;
using Patch = MeshPainter::Patch;

// Linear blend of each component: a share of 0 gives a, 1 gives b, and 0.25 lies a quarter of the
// way from a to b.
Colour Between(const Colour& a, const Colour& b, double share) {
    Colour between;
    for (int i = 0; i < gfxColorMaxComps; ++i) between.c[i] = a.c[i] + (b.c[i] - a.c[i]) * share;
    return between;
}

Corner Middle(const Corner& a, const Corner& b) {
    return Corner{(a.x + b.x) / 2, (a.y + b.y) / 2, Between(a.colour, b.colour, 0.5)};
}

// The colour at (u, v) of a patch, u down from p[0][0] to p[3][0], v across to p[0][3].
Colour At(const Patch& patch, double u, double v) {
    // Bilinear blend of the four corner colours; (0.5, 0.5) gives their mean.
    return Between(Between(patch.color[0][0], patch.color[0][1], v),
                   Between(patch.color[1][0], patch.color[1][1], v), u);
}

// A cubic curve's control values halved at its middle.
void Halve(const double in[4], double low[4], double high[4]) {
    // Halves a cubic at its middle by repeated averaging. Example: control values 0, 0, 4, 4 give
    // low 0, 0, 1, 2 and high 2, 3, 4, 4.
    const double ab = (in[0] + in[1]) / 2, bc = (in[1] + in[2]) / 2, cd = (in[2] + in[3]) / 2;
    const double abc = (ab + bc) / 2, bcd = (bc + cd) / 2;
    low[0] = in[0], low[1] = ab, low[2] = abc, low[3] = (abc + bcd) / 2;
    high[0] = low[3], high[1] = bcd, high[2] = cd, high[3] = in[3];
}

// One coordinate (x or y) of a patch's quarters: quarters[a][b] lies in half a down and half b
// across.
void Quarter(const Patch& patch, double (Patch::*coordinate)[4][4], Patch quarters[2][2]) {
    // Each row is halved across first, and then each column of either half is halved down.
    double halves[2][4][4];
    for (int i = 0; i < 4; ++i) Halve((patch.*coordinate)[i], halves[0][i], halves[1][i]);
    for (int b = 0; b < 2; ++b) {
        for (int j = 0; j < 4; ++j) {
            double column[4], low[4], high[4];
            for (int i = 0; i < 4; ++i) column[i] = halves[b][i][j];
            Halve(column, low, high);
            for (int i = 0; i < 4; ++i) {
                (quarters[0][b].*coordinate)[i][j] = low[i];
                (quarters[1][b].*coordinate)[i][j] = high[i];
            }
        }
    }
}

Colour ColourOf(const GfxColor& colour) {
    Colour c{};
    std::copy(std::begin(colour.c), std::end(colour.c), c.c);
    return c;
}

// Poppler's colour spaces clip a component to [0, 1]; anything beyond is cut well before.
GfxColorComp ColourComponent(double value) {
    // NaN and infinite values give 0.
    const double one = gfxColorComp1;
    return std::isfinite(value) ? GfxColorComp(std::clamp(value, -one, 2 * one)) : 0;
}

Colour Parameter(double t) {
    Colour c{};
    // The parameter rides in component 0, and every other component stays 0.
    c.c[0] = t;
    return c;
}

}  // namespace

MeshPainter::MeshPainter(GfxState* state, PageBudget& budget, Fill fill)
    : state_(state), budget_(budget), fill_(std::move(fill)) {}

template <class Shading> void MeshPainter::Prepare(Shading* shading, int elements) {
    depth_ = 0;
    // Depth goes up while the next level still fits. Example: 100 triangles stop at depth 5, since
    // 100 * 4^5 = 102 400 fits and 100 * 4^6 = 409 600 does not; no elements at all reach the
    // deepest cut of 6.
    while (depth_ < DeepestCut && elements * std::pow(4.0, depth_ + 1) <= PiecesPerShading) {
        ++depth_;
    }
    if (shading->isParameterized()) {
        components_ = 1;
        // For a parameter, flatness is 1/200 of its domain, so a domain of 0 to 1 gives 0.005.
        flatness_ = ParameterStep *
                    (shading->getParameterDomainMax() - shading->getParameterDomainMin());
        // FillPath uses this to turn an averaged parameter back into a colour.
        parameterised_ = [shading](double t, GfxColor* colour) {
            shading->getParameterizedColor(t, colour);
        };
    } else {
        components_ = shading->getColorSpace()->getNComps();
        flatness_ = ColourStep;
        parameterised_ = nullptr;
    }
}

void MeshPainter::Paint(GfxGouraudTriangleShading* shading) {
    Prepare(shading, shading->getNTriangles());
    Corner a{}, b{}, c{};
    // The budget is checked before each triangle, and again for each piece in FillPath.
    for (int i = 0; i < shading->getNTriangles() && budget_.Left(); ++i) {
        if (parameterised_) {
            double ta = 0, tb = 0, tc = 0;
            shading->getTriangle(i, &a.x, &a.y, &ta, &b.x, &b.y, &tb, &c.x, &c.y, &tc);
            a.colour = Parameter(ta), b.colour = Parameter(tb), c.colour = Parameter(tc);
        } else {
            GfxColor ca, cb, cc;
            shading->getTriangle(i, &a.x, &a.y, &ca, &b.x, &b.y, &cb, &c.x, &c.y, &cc);
            a.colour = ColourOf(ca), b.colour = ColourOf(cb), c.colour = ColourOf(cc);
        }
        Triangle(a, b, c, depth_);
    }
}

void MeshPainter::Paint(GfxPatchMeshShading* shading) {
    Prepare(shading, shading->getNPatches());
    for (int i = 0; i < shading->getNPatches() && budget_.Left(); ++i) {
        PatchPiece(*shading->getPatch(i), depth_);
    }
}

void MeshPainter::Triangle(const Corner& a, const Corner& b, const Corner& c, int depth) {
    // A triangle is drawn whole at depth 0, or when its corner colours differ by at most the
    // flatness in every component; otherwise it is cut into four at the midpoints of its edges.
    if (depth == 0 || Flat({&a.colour, &b.colour, &c.colour})) {
        state_->moveTo(a.x, a.y);
        state_->lineTo(b.x, b.y);
        state_->lineTo(c.x, c.y);
        state_->closePath();
        FillPath(Mean({&a.colour, &b.colour, &c.colour}));
        return;
    }
    // The four children share their midpoints, so together they cover the parent exactly.
    const Corner ab = Middle(a, b), bc = Middle(b, c), ca = Middle(c, a);
    Triangle(a, ab, ca, depth - 1);
    Triangle(ab, b, bc, depth - 1);
    Triangle(ab, bc, ca, depth - 1);
    Triangle(ca, bc, c, depth - 1);
}

void MeshPainter::PatchPiece(const Patch& patch, int depth) {
    const Colour* const corners[] = {&patch.color[0][0], &patch.color[0][1],
                                     &patch.color[1][0], &patch.color[1][1]};
    // Only the four corner colours decide flatness.
    if (depth == 0 || Flat({corners[0], corners[1], corners[2], corners[3]})) {
        const double(&x)[4][4] = patch.x;
        const double(&y)[4][4] = patch.y;
        state_->moveTo(x[0][0], y[0][0]);
        // The outline follows the edges: row 0 across, column 3 down, row 3 back, and column 0 up.
        state_->curveTo(x[0][1], y[0][1], x[0][2], y[0][2], x[0][3], y[0][3]);
        state_->curveTo(x[1][3], y[1][3], x[2][3], y[2][3], x[3][3], y[3][3]);
        state_->curveTo(x[3][2], y[3][2], x[3][1], y[3][1], x[3][0], y[3][0]);
        state_->curveTo(x[2][0], y[2][0], x[1][0], y[1][0], x[0][0], y[0][0]);
        state_->closePath();
        FillPath(Mean({corners[0], corners[1], corners[2], corners[3]}));
        return;
    }
    Patch quarters[2][2];
    // x and y are quartered separately into the same array, and the colours are filled in below.
    Quarter(patch, &Patch::x, quarters);
    Quarter(patch, &Patch::y, quarters);
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            for (int r = 0; r < 2; ++r) {
                for (int s = 0; s < 2; ++s) {
                    // Quarter (a, b) takes its corners at u = (a + r) / 2 and v = (b + s) / 2 of
                    // the parent; for example, corner [0][1] of quarter [1][0] is At(patch, 0.5,
                    // 0.5).
                    quarters[a][b].color[r][s] = At(patch, (a + r) / 2.0, (b + s) / 2.0);
                }
            }
            PatchPiece(quarters[a][b], depth - 1);
        }
    }
}

bool MeshPainter::Flat(std::initializer_list<const Colour*> colours) const {
    // Compares only the shading's own number of components, which is one for a parameter.
    for (int i = 0; i < components_; ++i) {
        const auto [low, high] = std::minmax_element(
            colours.begin(), colours.end(),
            [i](const Colour* a, const Colour* b) { return a->c[i] < b->c[i]; });
        // Example: with a flatness of 0.005, the values 0.1 and 0.104 are flat, while 0.1 and 0.11
        // are not.
        if ((*high)->c[i] - (*low)->c[i] > flatness_) return false;
    }
    return true;
}

MeshPainter::Colour MeshPainter::Mean(std::initializer_list<const Colour*> colours) const {
    Colour mean{};
    for (const Colour* colour : colours) {
        // Each term is divided before it is added, so each of four corners contributes a quarter.
        for (int i = 0; i < components_; ++i) mean.c[i] += colour->c[i] / colours.size();
    }
    return mean;
}

void MeshPainter::FillPath(const Colour& colour) {
    // When over budget the fill is skipped, but the path is still cleared so the next piece starts
    // empty.
    if (budget_.Left()) {
        GfxColor fill{};
        if (parameterised_) {
            parameterised_(colour.c[0], &fill);
        } else {
            for (int i = 0; i < components_; ++i) fill.c[i] = ColourComponent(colour.c[i]);
        }
        state_->setFillColor(&fill);
        fill_(state_);
    }
    state_->clearPath();
}

}  // namespace pdfengine
