#pragma once
// The concavity cut of touching objects: a contour whose deepest concavity
// is deep enough (deeper than the limit of "ConCutThres", at most ten times
// its opening) is cut from that concavity's depth point to its partner —
// the depth point of a facing concavity or the nearest facing contour point
// — and the piece split off is cut in turn.

#include "image/engine/ContourOps.h"
#include "platform/types/Rect.h"

#include <vector>

class CRPolygon;

// Depth a concavity must exceed to be cut, by "ConCutThres" t truncated:
// 5.0 below 2, 2.5 from 2 to 4, 1.0 from 5 to 8, 0.5 above 8.
double ConCutDepthLimit(double conCutThres);

// The index of the deepest defect deeper than the limit and at most ten
// times its opening deep (the first of equal depths); -1 for none.
int FindCutDefect(const std::vector<sConvexityDefect>& defects, double limit);

// The cut's other end for a defect, (0, 0) for none: the nearest depth
// point of another qualifying defect inside the defect's opening angle, or
// the nearest contour point there outside the defect's own stretch, when
// that is less than half as far (within 500 pixels without a depth point).
CPoint FindCutPartner(const CRPolygon& polygon, const sConvexityDefect& defect,
                      const std::vector<sConvexityDefect>& defects);

// The straight line of pixels from a to b, both ends included.
std::vector<CPoint> CutLinePoints(const CPoint& a, const CPoint& b);

// The hole cut: the shortest line (below 1000 pixels, the first of equal
// lengths) from the depth point of a concavity at least 1 pixel deep to a
// point of one of the holes; *hole receives that hole's index, -1 when
// there is none (polygons of fewer than 20 points are never cut).
std::vector<CPoint> FindHoleCut(const CRPolygon& polygon, const std::vector<sConvexityDefect>& defects,
                                const std::vector<const CRPolygon*>& holes, int* hole);
