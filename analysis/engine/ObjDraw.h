#pragma once
// Drawing steps shared by the measured objects: marks are CCross crosses of
// arm 7, pen 1 in copy-pen mode, numbers are drawn transparently beside
// them, and a colour array must hold the entries a step reads.

#include "data/engine/DC.h"
#include "platform/types/Rect.h"

#include <QString>

#include <vector>

class CRPointArray;
class CRPolygon;
struct sMinAreaRect;

using ObjColours = std::vector<COLORREF>;

// The what-to-draw mask an object table starts with: marker, contour, holes
// and skeleton tips.
constexpr DWORD kDefaultObjDrawFlags = 1 | 2 | 4 | 64;

namespace objdraw {
// Throws CInvalidArgException when colours has fewer than count entries.
void RequireColours(const ObjColours& colours, std::size_t count);
void Cross(CDC* dc, int x, int y, COLORREF colour);
// The text with its reference point at (x, y), transparent, in the colour.
void Label(CDC* dc, int x, int y, const QString& text, COLORREF colour);
// A line through the points with the selected pen; closed joins the last
// point back to the first.
void Polyline(CDC* dc, const std::vector<CPoint>& points, bool closed);
// The polygon with the selected pen and, on a painting DC, its cut marks.
void Polygon(CDC* dc, const CRPolygon& polygon);
void MinRect(CDC* dc, const sMinAreaRect& rect);
// A line of half length h through (x, y) at angle (radians, counter-clockwise
// on screen), coordinates truncated.
void AxisLine(CDC* dc, int x, int y, double angle, double h);
// A pen of width 1 in the colour.
LOGPEN Pen(COLORREF colour);
} // namespace objdraw
