/*
 * Lays sample points row by row on a square grid and can then mix their order with seeded random
 * swaps. Create sizes points and flags alike, and Shuffle moves points only, so a flag belongs to
 * a position in the list.
 */
#include "image/engine/Net.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

IMPLEMENT_DYNCREATE(CNet, CObject)

namespace {
// The remainder is 0 at multiples of either sign, so stepping down by one also works for negative
// coordinates.
int AlignDown(int v, int step)
{
    while (v % step != 0)
        --v;
    return v;
}
int AlignUpNet(int v, int step)
{
    while (v % step != 0)
        ++v;
    return v;
}
} // namespace

void CNet::Create(const CRect* rect, int count, int step)
{
    step = std::max(step, 1);
    m_nStep = step;
    const double area = double(rect->bottom - rect->top) * double(rect->right - rect->left);
    if (area == 0.0 || count <= 0)
        return;
    int d = int(std::sqrt(area / count));
    while (d > 0 && d % step != 0)
        --d;
    // For a 100 x 100 rectangle at the origin, count 10 and step 4, the root 31 drops to 28; x
    // then runs from 16 to 84, giving 3 columns.
    if (d < 2 * step)
        d = 2 * step;
    const int x0 = AlignUpNet(rect->left + d / 2, step);
    const int y0 = AlignUpNet(rect->top + d / 2, step);
    const int x1 = AlignDown(rect->right - d / 2, step);
    const int y1 = AlignDown(rect->bottom - d / 2, step);
    const int cols = std::max(0, (x1 - x0) / d + 1);
    const int rows = std::max(0, (y1 - y0) / d + 1);
    m_points.assign(std::size_t(cols) * std::size_t(rows), CPoint());
    m_flags.assign(m_points.size(), 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m_points[std::size_t(r * cols + c)] = CPoint(x0 + c * d, y0 + r * d);
}

BOOL CNet::Shuffle(int swaps)
{
    return Shuffle(swaps, std::time(nullptr));
}

BOOL CNet::Shuffle(int swaps, std::time_t seed)
{
    if (m_points.empty())
        return FALSE;
    std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(seed));
    const auto size = static_cast<std::minstd_rand::result_type>(m_points.size());
    for (int i = 0; i < swaps; ++i) {
        // Both draws may pick the same index; that round then changes nothing.
        const std::size_t a = generator() % size;
        const std::size_t b = generator() % size;
        std::swap(m_points[a], m_points[b]);
    }
    return TRUE;
}
