#pragma once
// What a polygon needs of a chain code to be built from it: the start point
// and one 8-direction code per step. The chain-code class of object analysis
// hands its codes over through this view, so the polygons do not depend on it.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <span>

struct ChainCodeView {
    CPoint start;
    std::span<const BYTE> codes;
};

// The neighbour of (x, y) in direction code (y grows downwards): 0 east,
// 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west, 6 south,
// 7 south-east; any other code steps east.
constexpr CPoint ChainCodeStep(BYTE code, int x, int y)
{
    switch (code) {
    case 1: return {x + 1, y - 1};
    case 2: return {x, y - 1};
    case 3: return {x - 1, y - 1};
    case 4: return {x - 1, y};
    case 5: return {x - 1, y + 1};
    case 6: return {x, y + 1};
    case 7: return {x + 1, y + 1};
    default: return {x + 1, y};
    }
}
