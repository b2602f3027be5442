#pragma once
// Corners and curvature peaks of contour polygons, from the curvature of the
// chart and data library.

#include "image/engine/RPolygon.h"

#include <vector>

// The contour points at the curvature peaks above threshold: the curvature
// with the given step (negated unless invert is 1), smoothed over 5 points.
// The points are appended as they are; the target's bounding data is not
// updated.
void GetCurvaturePeaks(const CRPolygon& polygon, std::vector<CPoint>& target, int step, double threshold,
                       int invert);

// The corners of a contour of at least 20 points: at least two curvature
// peaks, searched from 160 degrees down to 20. When corners holds points,
// each is replaced by the nearest peak; otherwise all peaks are appended.
// FALSE (corners untouched) when the contour is too short or fewer than two
// peaks are found.
BOOL FindPolygonCorners(const CRPolygon& polygon, std::vector<CPoint>& corners);
