/*
 * Cuts chart lines to a rectangle a little larger than the drawing, so that dashes are not laid
 * along lengths nobody can see. PlotFarBound gives that rectangle, and PlotReachesBeyond tells
 * whether any point lies outside it. PlotSegmentInside clips one segment to fractions along it,
 * PlotPointAlong turns those fractions back into points, and PlotPolylineInside chains both into
 * pieces for PolyPolyline.
 */
#include "PlotFarLines.h"

#include <algorithm>

#include "PlotGeometry.h"

TRect PlotFarBound(const TRect& bounds) {
    if (bounds.Width() <= 0 || bounds.Height() <= 0) return {};
    // For example, an 800 by 600 drawing gets a margin of 100 on every side.
    const int margin = std::max(bounds.Width(), bounds.Height()) / 8;
    return {bounds.Left - margin, bounds.Top - margin, bounds.Right + margin,
            bounds.Bottom + margin};
}

bool PlotReachesBeyond(const TPoint* points, int count, const TRect& bound) {
    return std::any_of(points, points + count, [&](const TPoint& p) {
        return p.X < bound.Left || p.X > bound.Right || p.Y < bound.Top || p.Y > bound.Bottom;
    });
}

// Liang and Barsky's clipping: each edge moves the entry or the exit along the segment.
bool PlotSegmentInside(const TPoint& p, const TPoint& q, const TRect& bound, double& t0,
                       double& t1) {
    // The deltas are taken in double so that coordinates near the GDI limit cannot overflow int.
    const double dx = static_cast<double>(q.X) - p.X, dy = static_cast<double>(q.Y) - p.Y;
    // Each edge pairs the segment's motion towards that edge with p's room inside it. Negative
    // room means p lies beyond that edge.
    const double edges[4][2] = {{-dx, static_cast<double>(p.X) - bound.Left},
                                {dx, static_cast<double>(bound.Right) - p.X},
                                {-dy, static_cast<double>(p.Y) - bound.Top},
                                {dy, static_cast<double>(bound.Bottom) - p.Y}};
    t0 = 0;
    t1 = 1;
    for (const auto& [toward, room] : edges) {
        if (toward == 0) {
            // A segment parallel to an edge and beyond it has no part inside.
            if (room < 0) return false;
            continue;
        }
        const double t = room / toward;
        // Edges the segment heads out through (negative toward) raise the entry t0, and the rest
        // lower the exit t1. For example, p (-100, 50) to q (100, 50) in 0..100 gets t0 0.5 and t1
        // 1.
        if (toward < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

TPoint PlotPointAlong(const TPoint& p, const TPoint& q, double t) {
    if (t <= 0) return p;
    if (t >= 1) return q;
    return {PlotRound(p.X + t * (static_cast<double>(q.X) - p.X)),
            PlotRound(p.Y + t * (static_cast<double>(q.Y) - p.Y))};
}

TPlotPolylinePieces PlotPolylineInside(const TPoint* points, int count, const TRect& bound) {
    TPlotPolylinePieces pieces;
    bool open = false;
    auto add = [&](const TPoint& p) {
        pieces.Points.push_back({p.X, p.Y});
        ++pieces.Counts.back();
    };
    // Fewer than two points give no pieces.
    for (int i = 0; i + 1 < count; ++i) {
        double t0 = 0, t1 = 1;
        if (!PlotSegmentInside(points[i], points[i + 1], bound, t0, t1)) {
            open = false;
            continue;
        }
        // A new piece starts at the segment's entry point.
        if (!open) {
            pieces.Counts.push_back(0);
            add(PlotPointAlong(points[i], points[i + 1], t0));
        }
        add(PlotPointAlong(points[i], points[i + 1], t1));
        // A piece stays open only when the segment ends inside, so the next segment does not
        // repeat the shared point. A segment cut short ends its piece.
        open = t1 >= 1;
    }
    return pieces;
}
