// Lines reaching far beyond a chart's drawing, cut where nothing of them can be seen any more: a
// dash pattern is laid along a line's whole length, hundreds of millions of dashes for a value
// far off its axis (pixels run up to PlotGDICoordinateLimit).
#pragma once

#include <windows.h>

#include <vector>

#include "cl_types.h"

// Where lines of a drawing in `bounds` are cut: `bounds` grown on every side by an eighth of its
// larger extent, far more than any pen's width (an empty rectangle for an empty `bounds`:
// unknown).
TRect PlotFarBound(const TRect& bounds);

// True when a point lies outside `bound` (its right and bottom edges included in it).
bool PlotReachesBeyond(const TPoint* points, int count, const TRect& bound);

// The part of the segment from p to q inside `bound`, as fractions t0 <= t1 of the way from p to
// q; false when no part of it is.
bool PlotSegmentInside(const TPoint& p, const TPoint& q, const TRect& bound, double& t0,
                       double& t1);

// The point the fraction t of the way from p to q, rounded as the chart rounds; p and q
// themselves at 0 and 1.
TPoint PlotPointAlong(const TPoint& p, const TPoint& q, double t);

// The pieces of a polyline inside `bound`, for PolyPolyline: a point where it leaves the bound
// ends a piece, and where it comes back starts one.
struct TPlotPolylinePieces {
    std::vector<POINT> Points;
    std::vector<DWORD> Counts;
};
TPlotPolylinePieces PlotPolylineInside(const TPoint* points, int count, const TRect& bound);
