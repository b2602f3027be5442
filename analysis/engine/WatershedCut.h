#pragma once
// The watershed cut of touching objects: the object's polygon (holes of
// more than 10 points left out) is rendered into a mask, the watershed
// separates it, and its separating lines become cut runs that start on the
// polygon and, where they do not end on it, are closed by the polygon point
// next to their last point.

#include "image/engine/RPolygon.h"

#include <vector>

// The runs one after another, each ended by (0, 0); empty for polygons of
// fewer than 20 points or without a region.
std::vector<CPoint> FindWatershedCuts(const CRPolygon& polygon, const std::vector<const CRPolygon*>& holes);
