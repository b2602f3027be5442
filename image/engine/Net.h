#pragma once
// CNet: a regular net of sample points over a rectangle, aligned to a grid
// step, with a flag per point for the net's user. Tracking spreads its
// search positions over the image with it.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <ctime>
#include <vector>

class CNet : public CObject {
    DECLARE_DYNCREATE(CNet)
public:
    CNet() = default;

    // About count points over the rectangle: spacing sqrt(area / count)
    // lowered to a multiple of the step (at least two steps), half a spacing
    // in from the edges; every flag 1. A rectangle without area changes
    // nothing.
    void Create(const CRect* rect, int count, int step);
    // Swaps that many random pairs of points (flags stay); the generator is
    // the net's own, seeded with the time in seconds, so two shuffles of a
    // net of the same size in the same second give the same permutation.
    // FALSE for an empty net.
    BOOL Shuffle(int swaps);
    BOOL Shuffle(int swaps, std::time_t seed);

    int GetSize() const { return int(m_points.size()); }

    int m_nStep = 2;
    std::vector<CPoint> m_points;
    std::vector<BYTE> m_flags;
};
