#pragma once
// Small drawing routines of the chart library: the standard 16-colour
// palette, an arrow, and the two frame painters of owner-drawn buttons.

#include "data/engine/GdiTypes.h"
#include "platform/types/Rect.h"

#include <vector>

class CDC;

// n palette entries (n at least 16): black, white, red, green, blue, yellow,
// magenta, cyan, grey, light grey, dark red, dark green, dark blue, olive,
// purple, teal, then black for the rest. Fewer than 16 gives an empty list.
std::vector<PALETTEENTRY> CreateStdPalette(int n);

// The two back corners of an arrow head at (x2, y2) for a shaft from
// (x1, y1): 5 pixels back along the shaft and 2.5 to either side, truncated.
void GetArrowHead(int x1, int y1, int x2, int y2, CPoint head[2]);
// Shaft and closed head outline with the selected pen.
void DrawArrow(CDC* dc, int x1, int y1, int x2, int y2);

// Right and bottom edges in lowerRight, left and top in upperLeft.
void DrawEdgeFrame(CDC* dc, int left, int top, int right, int bottom, COLORREF lowerRight, COLORREF upperLeft);
// The frame of a button in the system colours, darker when focused.
void Draw3DFrame(CDC* dc, int left, int top, int right, int bottom, BOOL focus);
