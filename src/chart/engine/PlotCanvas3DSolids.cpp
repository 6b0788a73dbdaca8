// The 3-D solids of the GDI chart canvas: cubes, cylinders, cones, pyramids, pies, donuts,
// arrows; built from projected points, hidden faces skipped, side faces shaded darker.
#include <cmath>
#include <vector>

#include "PlotCanvas3D.h"
#include "PlotGradient.h"

// Tuning values read on every call: PlotNumCylinderSides is how many side faces InternalCylinder
// builds per ring (below 1 it draws nothing), PlotDefaultConePercent is the narrow-end size Cone
// uses when asked for 0, and PlotFontAntiAlias becomes the lfQuality of rotated labels.
int PlotNumCylinderSides = 16;
int PlotDefaultConePercent = 0;
int PlotFontAntiAlias = ANTIALIASED_QUALITY;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The face test of the cube: the quadrilateral turns towards the viewer.
bool FaceVisible(const TFourPoints& q) {
    // The sign of the cross product of the edges from q[2] to q[3] and from q[2] to q[1] gives the
    // turning direction. It is widened to long long so products of screen coordinates cannot
    // overflow int. Example: q[2]=(0,0), q[3]=(10,0), q[1]=(0,10) gives 10*10 - 0*0 = 100 > 0, so
    // the face is visible.
    return static_cast<long long>(q[3].X - q[2].X) * (q[1].Y - q[2].Y) -
               static_cast<long long>(q[1].X - q[2].X) * (q[3].Y - q[2].Y) >
           0;
}

}  // namespace

// The base colour every solid starts from. Each shaded face is darkened from this one value, read
// once per solid, not from the colour the previous face left behind. A non-solid brush takes its
// colour from the back colour.
TColor TPlotCanvas3D::FaceColor() {
    return Brush()->Style() == bsSolid ? Brush()->Color() : GetBackColor();
}

// A darken of 0 leaves the current brush colour untouched. The value is narrowed to a byte, so
// callers keep it within 0..255.
void TPlotCanvas3D::DrawFace(const TFourPoints& face, TColor faceColor, int darken) {
    if (darken > 0) InternalDark(faceColor, static_cast<uint8_t>(darken));
    QuadPoints = face;
    PolygonFour();
}

// Draws the front face, or the back one at z1 when the front turns away. It then draws the right,
// left, top and bottom sides, each only when its own winding test says it faces the viewer. A
// clear brush draws every face, because hidden faces show through an unfilled one. The right side
// is darkened only with darkSides; the left is always darkened more, the top and bottom less.
void TPlotCanvas3D::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) {
    const TColor k = FaceColor();
    const bool clear = Brush()->Style() == bsClear;
    auto P = [this](int x, int y, int z) { return Calculate3DPosition(x, y, z); };
    const TPoint a = P(left, top, z0), bk = P(right, top, z0), c = P(right, bottom, z0),
                 d = P(right, top, z1);
    const TFourPoints front = {a, bk, c, P(left, bottom, z0)};
    if (clear || FaceVisible(front))
        DrawFace(front, k, 0);
    else
        DrawFace({P(left, top, z1), P(right, top, z1), P(right, bottom, z1), P(left, bottom, z1)},
                 k, 0);
    const TFourPoints rightSide = {bk, d, P(right, bottom, z1), c};
    if (clear || FaceVisible(rightSide))
        DrawFace(rightSide, k, darkSides ? DarkerColorQuantity : 0);
    const TFourPoints leftSide = {a, P(left, top, z1), P(left, bottom, z1), P(left, bottom, z0)};
    // The same cross product as FaceVisible, but pivoted on the first corner because the left side
    // lists its corners from there.
    const long long leftTest =
        static_cast<long long>(leftSide[3].X - leftSide[0].X) * (leftSide[1].Y - leftSide[0].Y) -
        static_cast<long long>(leftSide[1].X - leftSide[0].X) * (leftSide[3].Y - leftSide[0].Y);
    if (clear || leftTest > 0) DrawFace(leftSide, k, DarkerColorQuantity);
    const TFourPoints topSide = {a, bk, d, P(left, top, z1)};
    // The top side is pivoted on its second corner, bk.
    const long long topTest = static_cast<long long>(a.X - bk.X) * (d.Y - bk.Y) -
                              static_cast<long long>(d.X - bk.X) * (a.Y - bk.Y);
    if (clear || topTest > 0) DrawFace(topSide, k, DarkColorQuantity);
    const TFourPoints bottomSide = {P(left, bottom, z0), P(left, bottom, z1), P(right, bottom, z1),
                                    c};
    const long long bottomTest = static_cast<long long>(bottomSide[3].X - bottomSide[2].X) *
                                     (bottomSide[1].Y - bottomSide[2].Y) -
                                 static_cast<long long>(bottomSide[1].X - bottomSide[2].X) *
                                     (bottomSide[3].Y - bottomSide[2].Y);
    // The bottom side's corners run the other way round, so a facing bottom gives a negative
    // product.
    if (clear || bottomTest < 0) DrawFace(bottomSide, k, DarkColorQuantity);
}

void TPlotCanvas3D::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0,
                             int z1, bool darkSides) {
    // A cylinder is a cone whose narrow ring is the full 100 % of the wide one.
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides, 100);
}

void TPlotCanvas3D::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                         bool darkSides, int conePercent) {
    // 0 means "use PlotDefaultConePercent".
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides,
                     conePercent == 0 ? PlotDefaultConePercent : conePercent);
}

void TPlotCanvas3D::InternalCylinder(bool vertical, int left, int top, int right, int bottom,
                                     int z0, int z1, bool darkSides, int conePercent) {
    // Builds two rings of `sides` projected points, one at each end of the axis, joins
    // neighbouring points into side quads and closes the solid with one cap. Point i sits at angle
    // 2*pi*i/sides; cos moves it across the axis and sin moves it in depth. Example: with 16
    // sides, i = 4 is pi/2, which puts the point on the axis line at depth zc + rz, i.e. z1 at
    // full scale.
    const int sides = PlotNumCylinderSides;
    // A ring of no sides has nothing to draw (and its shading step would divide by zero).
    if (sides < 1) return;
    const TColor k = FaceColor();
    const bool clear = Brush()->Style() == bsClear;
    // The depth centre and half-depth turn the z0..z1 span into a circle's centre and radius in z.
    const double zc = (z0 + z1) * 0.5, rz = (z1 - z0) * 0.5;
    // The body's axis runs along y (vertical) or x; the full end is at the bottom or left.
    const double axisCenter = vertical ? (left + right) * 0.5 : (top + bottom) * 0.5;
    const double radius = vertical ? (right - left) * 0.5 : (bottom - top) * 0.5;
    const int fullEnd = vertical ? bottom : left, narrowEnd = vertical ? top : right;
    auto ring = [&](int end, double scale) {
        std::vector<TPoint> points(sides);
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * kPi * i / sides;
            const double across = axisCenter + std::cos(angle) * radius * scale;
            const int depth = PlotRound(zc + std::sin(angle) * rz * scale);
            TPoint p;
            if (vertical)
                Calc3DPoint(p, across, static_cast<double>(end), depth);
            else
                Calc3DPoint(p, static_cast<double>(end), across, depth);
            points[i] = p;
        }
        return points;
    };
    const std::vector<TPoint> full = ring(fullEnd, 1.0);
    // The narrow ring is shrunk by conePercent: 50 halves both its radius and its depth swing, and
    // 0 gives a point, i.e. a cone tip.
    const std::vector<TPoint> narrow = ring(narrowEnd, conePercent / 100.0);
    for (int i = 0; i < sides; ++i) {
        // The modulo closes the ring: with 16 sides, face 15 joins point 15 to point 0.
        const int next = (i + 1) % sides;
        const TFourPoints side = {full[i], full[next], narrow[next], narrow[i]};
        if (!clear && PlotCull(side.data())) continue;
        // With darkSides each face is darker than the one before. With 16 sides the step is 256 /
        // 32 = 8, so the faces run from 0 to 120 and stay inside a byte for any side count.
        DrawFace(side, k, darkSides ? (256 / (2 * sides)) * i : 0);
    }
    // Three fixed points spanning y and z on the x = 0 plane are culled to tell which end of the
    // solid the view sees. An orthogonal view always shows the narrow end. The cap is shaded with
    // DarkColorQuantity.
    const TPoint o1 = Calculate3DPosition(0, 0, 0), o2 = Calculate3DPosition(0, 10, 0),
                 o3 = Calculate3DPosition(0, 10, 10);
    const bool narrowCap = OrthoActive || !PlotCull(o1, o2, o3);
    InternalDark(k, DarkColorQuantity);
    Polygon(narrowCap ? narrow.data() : full.data(), sides);
}

// Draws four base corners at the bottom (vertical) or left end and an apex at the middle of the
// opposite end, halfway in depth. The front triangle is always drawn. The back triangle and both
// sides pass a cull test unless the brush is clear. Only the two side triangles get the darkSides
// shading, and the base gets its own shading.
void TPlotCanvas3D::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkSides) {
    const TColor k = FaceColor();
    const bool clear = Brush()->Style() == bsClear;
    auto P = [this](int x, int y, int z) { return Calculate3DPosition(x, y, z); };
    TPoint base[4];
    TPoint apex;
    if (vertical) {
        base[0] = P(left, bottom, z0);
        base[1] = P(right, bottom, z0);
        base[2] = P(right, bottom, z1);
        base[3] = P(left, bottom, z1);
        apex = P((left + right) / 2, top, (z0 + z1) / 2);
    } else {
        base[0] = P(left, top, z0);
        base[1] = P(left, bottom, z0);
        base[2] = P(left, bottom, z1);
        base[3] = P(left, top, z1);
        apex = P(right, (top + bottom) / 2, (z0 + z1) / 2);
    }
    // A pyramid of zero height has no triangles; only its base is drawn.
    const bool flat = vertical ? top == bottom : left == right;
    // With the apex below (or left of) the base every face turns the other way.
    const bool turned = vertical ? top > bottom : right < left;
    if (!flat) {
        auto triangle = [&](int a, int b) {
            const TPoint t[3] = {base[a], base[b], apex};
            if (clear || PlotCull(t) == turned) Polygon(t, 3);
        };
        const TPoint front[3] = {base[0], base[1], apex};
        Polygon(front, 3);
        triangle(2, 3);
        if (darkSides) InternalDark(k, vertical ? DarkerColorQuantity : DarkColorQuantity);
        triangle(1, 2);
        triangle(3, 0);
    }
    // The horizontal base lists its corners in the reverse turn, so its visibility test is flipped
    // for that case as well as for a turned apex.
    const TPoint baseFace[3] = {base[0], base[vertical ? 1 : 3], base[2]};
    if (clear || PlotCull(baseFace) == (vertical != turned)) {
        InternalDark(k, vertical ? DarkColorQuantity : DarkerColorQuantity);
        if (vertical)
            RectangleY(left, bottom, right, z0, z1);
        else
            RectangleZ(left, top, bottom, z0, z1);
    }
}

// Draws a truncated pyramid in this order: the bottom rectangle, the front plane, and, unless the
// shape is flat, the back plane and both slanted sides; then the top rectangle. The top is centred
// on the base, spanning xc +/- truncX and zc +/- truncZ. Example: Left 0 and Right 100 with truncX
// 10 give a top from 40 to 60.
void TPlotCanvas3D::PyramidTrunc(const TRect& rect, int startZ, int endZ, int truncX, int truncZ) {
    const bool clear = Brush()->Style() == bsClear;
    const int xc = (rect.Left + rect.Right) / 2, zc = (startZ + endZ) / 2;
    const int tl = xc - truncX, tr = xc + truncX, tz0 = zc - truncZ, tz1 = zc + truncZ;
    RectangleY(rect.Left, rect.Bottom, rect.Right, startZ, endZ);
    // The plane's first two points lie at z0 and its last two at z1. They are projected only to
    // run the cull test; PlaneFour3D is handed the unprojected points.
    auto plane = [&](const TFourPoints& points, int z0, int z1) {
        TFourPoints projected;
        for (int i = 0; i < 4; ++i)
            Calc3DPoint(projected[i], static_cast<double>(points[i].X),
                        static_cast<double>(points[i].Y), i < 2 ? z0 : z1);
        if (clear || !PlotCull(projected.data())) PlaneFour3D(points, z0, z1);
    };
    plane({TPoint(rect.Left, rect.Bottom), TPoint(rect.Right, rect.Bottom), TPoint(tr, rect.Top),
           TPoint(tl, rect.Top)},
          startZ, tz0);
    // With no top width and no depth there is no back plane or side to draw.
    if (!(truncX == 0 && startZ == endZ)) {
        plane({TPoint(rect.Right, rect.Bottom), TPoint(rect.Left, rect.Bottom),
               TPoint(tl, rect.Top), TPoint(tr, rect.Top)},
              endZ, tz1);
        auto side = [&](const TFourPoints& quad) {
            if (clear || !PlotCull(quad.data())) {
                QuadPoints = quad;
                PolygonFour();
            }
        };
        side({Calculate3DPosition(rect.Left, rect.Bottom, endZ),
              Calculate3DPosition(rect.Left, rect.Bottom, startZ),
              Calculate3DPosition(tl, rect.Top, tz0), Calculate3DPosition(tl, rect.Top, tz1)});
        side({Calculate3DPosition(rect.Right, rect.Bottom, startZ),
              Calculate3DPosition(rect.Right, rect.Bottom, endZ),
              Calculate3DPosition(tr, rect.Top, tz1), Calculate3DPosition(tr, rect.Top, tz0)});
    }
    RectangleY(tl, rect.Top, tr, tz0, tz1);
}

void TPlotCanvas3D::Pie3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                          double startAngle, double endAngle, bool darkSides, bool drawSides,
                          int donutPercent, TCustomPlotGradient* gradient) {
    const TColor k = FaceColor();
    const int sideDark = darkSides ? 32 : 0;
    // Uses one arc point per 2 degrees of the span, at most 94, plus 2. Example: a quarter turn
    // gives 90 / 2 = 45, so 47 points with 46 steps. A full turn is capped at 96 points, and a
    // zero span still gives 2.
    const int n = Min(PlotRound(std::fabs(endAngle - startAngle) * 180.0 / kPi / 2), 94) + 2;
    const double step = (endAngle - startAngle) / (n - 1);
    const double innerX = xRadius * donutPercent * 0.01, innerY = yRadius * donutPercent * 0.01;
    auto arc = [&](double rx, double ry, int z) {
        std::vector<TPoint> points(n);
        for (int i = 0; i < n; ++i) {
            const double angle = startAngle + i * step;
            // y is the centre minus sin, because screen y grows downward; this makes increasing
            // angles run counter-clockwise on screen.
            Calc3DPoint(points[i], xCenter + rx * std::cos(angle), yCenter - ry * std::sin(angle),
                        z);
        }
        return points;
    };
    const std::vector<TPoint> outer0 = arc(xRadius, yRadius, z0),
                              outer1 = arc(xRadius, yRadius, z1);
    std::vector<TPoint> inner0, inner1;
    if (donutPercent > 0) {
        inner0 = arc(innerX, innerY, z0);
        inner1 = arc(innerX, innerY, z1);
        // The inner wall's polygon is the inner arc at z0 followed by the same arc at z1 walked
        // backwards, which closes the band.
        std::vector<TPoint> wall(inner0);
        wall.insert(wall.end(), inner1.rbegin(), inner1.rend());
        if (sideDark) InternalDark(k, static_cast<uint8_t>(sideDark));
        Polygon(wall.data(), static_cast<int>(wall.size()));
    }
    if (drawSides) {
        auto sidePlane = [&](int index) {
            TFourPoints plane;
            if (donutPercent > 0) {
                plane = {inner0[index], outer0[index], outer1[index], inner1[index]};
            } else {
                const TPoint c0 = Calculate3DPosition(xCenter, yCenter, z0),
                             c1 = Calculate3DPosition(xCenter, yCenter, z1);
                plane = {c0, outer0[index], outer1[index], c1};
            }
            DrawFace(plane, k, sideDark);
        };
        // Each flat end of the slice is drawn only on the side of ScreenX where it can be seen:
        // the end side when its outer point lies left of ScreenX, the start side when it lies
        // right.
        if (outer0[n - 1].X < ScreenX) sidePlane(n - 1);
        if (outer0[0].X > ScreenX) sidePlane(0);
    }
    // The walls' darkening does not reach the top face.
    if (Brush()->Style() == bsSolid)
        Brush()->SetColor(k);
    else
        SetBackColor(k);
    // The top face is the outer arc followed by the inner arc reversed, giving a ring sector;
    // without a hole, the centre closes it into a wedge.
    std::vector<TPoint> topFace(outer0);
    if (donutPercent > 0)
        topFace.insert(topFace.end(), inner0.rbegin(), inner0.rend());
    else
        topFace.push_back(Calculate3DPosition(xCenter, yCenter, z0));
    // Clips to the polygon and paints the gradient over the polygon's bounding rectangle, so only
    // the polygon shows it. The outline is copied first, then redrawn with a clear brush when the
    // pen is visible.
    auto fillWithGradient = [&](std::vector<TPoint> polygon) {
        const std::vector<TPoint> outline = polygon;
        const TRect bounds = PolygonBounds(polygon);
        ClipPolygon(polygon.data(), static_cast<int>(polygon.size()));
        {
            const TUnclipScope unclip(this);
            gradient->Draw(this, bounds, 0);
        }
        if (Pen()->Style() != psClear) {
            Brush()->SetStyle(bsClear);
            Polygon(outline.data(), static_cast<int>(outline.size()));
        }
    };
    // A gradient handed over is drawn: the series hands none for a gradient it does not show.
    if (gradient)
        fillWithGradient(topFace);
    else
        Polygon(topFace.data(), static_cast<int>(topFace.size()));
    // The outer wall: the runs of arc points whose projected x increases.
    int i = 0;
    // Each pass skips the points whose projected x does not grow, then takes the longest run where
    // it does. That run becomes one wall polygon: outer0 forward, then outer1 back. Example: x =
    // 10,20,30,25,15,20,35 gives walls over points 0..2 and 4..6. A run of length zero ends the
    // loop.
    while (i < n - 1) {
        while (i < n - 1 && outer0[i + 1].X <= outer0[i].X) ++i;
        const int first = i;
        while (i < n - 1 && outer0[i + 1].X > outer0[i].X) ++i;
        if (i == first) break;
        std::vector<TPoint> wall(outer0.begin() + first, outer0.begin() + i + 1);
        wall.insert(wall.end(), std::make_reverse_iterator(outer1.begin() + i + 1),
                    std::make_reverse_iterator(outer1.begin() + first));
        if (gradient) {
            fillWithGradient(wall);
        } else {
            if (sideDark) InternalDark(k, static_cast<uint8_t>(sideDark));
            Polygon(wall.data(), static_cast<int>(wall.size()));
        }
    }
}

// Builds a GDI path in 2-D, without projection: the outer arc counter-clockwise from start to end,
// a line in to the inner end, the inner arc clockwise back to the inner start, and a line out to
// the outer start. The path is then stroked and filled, and the device's arc direction is put
// back.
void TPlotCanvas3D::Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                          double endAngle, double holePercent) {
    const double ix = xRadius * holePercent * 0.01, iy = yRadius * holePercent * 0.01;
    auto at = [&](double rx, double ry, double angle) {
        return TPoint(PlotRound(xCenter + rx * std::cos(angle)),
                      PlotRound(yCenter - ry * std::sin(angle)));
    };
    const TPoint outerStart = at(xRadius, yRadius, startAngle),
                 outerEnd = at(xRadius, yRadius, endAngle);
    const TPoint innerStart = at(ix, iy, startAngle), innerEnd = at(ix, iy, endAngle);
    HDC dc = GetHandle();
    const int direction = GetArcDirection(dc);
    BeginPath(dc);
    MoveToEx(dc, outerStart.X, outerStart.Y, nullptr);
    SetArcDirection(dc, AD_COUNTERCLOCKWISE);
    ArcTo(dc, xCenter - xRadius, yCenter - yRadius, xCenter + xRadius, yCenter + yRadius,
          outerStart.X, outerStart.Y, outerEnd.X, outerEnd.Y);
    ::LineTo(dc, innerEnd.X, innerEnd.Y);
    // When both inner points coincide, as with a zero hole, no inner arc is drawn and the shape
    // closes as a wedge through that point.
    if (innerStart != innerEnd) {
        SetArcDirection(dc, AD_CLOCKWISE);
        const int rx = PlotRound(ix), ry = PlotRound(iy);
        ArcTo(dc, xCenter - rx, yCenter - ry, xCenter + rx, yCenter + ry, innerEnd.X, innerEnd.Y,
              innerStart.X, innerStart.Y);
    }
    ::LineTo(dc, outerStart.X, outerStart.Y);
    EndPath(dc);
    StrokeAndFillPath(dc);
    SetArcDirection(dc, direction);
}

// Works from u, the unit vector from `from` to `to`, and n, its normal; the head's base lies
// headLength back from the tip along u. Example: from (0,0) to (100,0) with headWidth 20 and
// headHeight 10 gives a base at x 90, head corners (90,+/-10) and a shaft half-width of 5.
void TPlotCanvas3D::Arrow(bool filled, const TPoint& from, const TPoint& to, int headWidth,
                          int headHeight, int z) {
    const double dx = to.X - from.X, dy = to.Y - from.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    // The head is never longer than the arrow itself.
    const double headLength = Min<double>(headHeight, PlotRound(length));
    const double ux = dx / length, uy = dy / length;
    const double nx = -uy, ny = ux;
    auto point = [&](double x, double y) {
        return Calculate3DPosition(PlotRound(x), PlotRound(y), z);
    };
    const double bx = to.X - ux * headLength, by = to.Y - uy * headLength;
    const double half = headWidth / 2.0;
    const TPoint tip = Calculate3DPosition(to, z);
    if (!filled) {
        Line(Calculate3DPosition(from, z), tip);
        Line(tip, point(bx + nx * half, by + ny * half));
        Line(tip, point(bx - nx * half, by - ny * half));
        return;
    }
    // The filled shaft is half as wide as the head. The seven points run up one side of the shaft,
    // out to a head corner, to the tip, and back down the other side.
    const double shaft = headWidth / 4.0;
    const TPoint polygon[7] = {
        point(from.X + nx * shaft, from.Y + ny * shaft), point(bx + nx * shaft, by + ny * shaft),
        point(bx + nx * half, by + ny * half),           tip,
        point(bx - nx * half, by - ny * half),           point(bx - nx * shaft, by - ny * shaft),
        point(from.X - nx * shaft, from.Y - ny * shaft)};
    Polygon(polygon, 7);
}
