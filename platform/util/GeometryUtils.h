#pragma once

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

class QWidget;

// Maps a rectangle given in screen coordinates, laid out for a window of the
// reference rectangle's size, into the window as it is now: relative to the
// window's top-left corner, scaled by the window's size over the reference's
// (x and y apart, each product truncated toward zero). The window rectangle
// is the window's frame in screen coordinates. A reference without width or
// height only moves in that direction; without a window nothing changes.
void MapRectToWindow(CRect& rect, const QWidget* window, const CRect& reference);

// Whether segment P1P2 crosses segment P3P4: the ends of each lie on opposite
// sides of the line through the other. The side is the sign of a 32-bit
// integer cross product, a point on the line counting as the positive side,
// so a segment that ends on the other from one side does not cross it.
BOOL SegmentsIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
