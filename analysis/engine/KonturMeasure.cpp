// Measures of a traced contour from its chain code, and its smoothing.

#include "analysis/engine/Kontur8.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {
// The step of every code byte: codes 0 .. 7 by direction, any other byte
// one step east. A table for all 256 bytes lets the sums below run without
// a branch per code (a step with dx or dy 0 adds 0 to the sums of that
// coordinate).
struct Step {
    std::int8_t dx;
    std::int8_t dy;
    std::int8_t diagonal;
};
constexpr std::array<Step, 256> kSteps = [] {
    constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    constexpr int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    std::array<Step, 256> steps{};
    for (int c = 0; c < 256; ++c)
        steps[std::size_t(c)] = c < 8 ? Step{std::int8_t(dx[c]), std::int8_t(dy[c]), std::int8_t(c & 1)} : Step{1, 0, 0};
    return steps;
}();
} // namespace

void CKontur8::MeasureChainCode()
{
    m_nPerimeter = 0;
    m_nArea = 0;
    m_nCenterX = 0;
    m_nCenterY = 0;
    if (!m_bClosed)
        return;
    if (m_nCount <= 1) {
        m_bClosed = FALSE;
        return;
    }
    const int step = m_nStep != 0 ? m_nStep : 1;
    const CPoint start = m_Polygon[0];
    // 64-bit sums: the moments of a large object pass the 32-bit range.
    std::int64_t x = start.x / step;
    std::int64_t y = start.y / step;
    int diagonal = 0;
    std::int64_t a = 0;
    std::int64_t sx = 0;
    std::int64_t sy = 0;
    const int n = std::min(m_nCount, m_Chain.GetSize());
    const BYTE* codes = m_Chain.GetData();
    for (int i = 0; i < n; ++i) {
        const Step s = kSteps[codes[i]];
        const std::int64_t dx = s.dx, dy = s.dy;
        diagonal += s.diagonal;
        a += -dx * (2 * y + dy);
        sy += -dx * (3 * y * y + 3 * y * dy + dy * dy);
        sx += -dy * (3 * x * x + 3 * x * dx + dx * dx);
        x += dx;
        y += dy;
    }
    const int straight = std::max(n, 0) - diagonal;
    if (a != 0) {
        m_nCenterY = int(double(sy) / double(3 * a) * step);
        m_nCenterX = int(-double(sx) / double(3 * a) * step);
    } else {
        m_bClosed = FALSE;
    }
    m_nArea = int(a >> 1);
    m_nPerimeter = int(diagonal * 1.4142 + 0.5 + straight);
    m_Polygon.m_ptCenter = CPoint(m_nCenterX, m_nCenterY);
}

int CKontur8::Smooth(int turns, int grade)
{
    if (turns < 1 || grade < 0 || m_nCount < 6 || m_nCount < 8 * grade - 15)
        return m_nCount;
    const int count = m_Chain.Smooth(turns, grade, m_nCount);
    m_nCount = count;
    if (m_Polygon.GetSize() < count + 1)
        m_Polygon.SetSize(count + 1);
    m_Polygon.ResetBounds();
    m_Polygon.CreateFromChain(m_Chain.View(count), count + 1);
    return count;
}
