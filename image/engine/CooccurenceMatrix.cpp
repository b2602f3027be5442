/*
 * Counts grey-level pairs into a square matrix stored row by row and derives texture features from
 * it. AddPair fills the cells, and the first call for energy, contrast or entropy turns the counts
 * into probabilities in place. All pairs therefore belong before the first of these calls.
 */
#include "image/engine/CooccurenceMatrix.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CCooccurenceMatrix, CObject)

namespace {

// The shift satisfies levels << shift == 256: with 16 levels the shift is 4, and byte value 200
// lands in level 12.
int LevelShift(int levels)
{
    switch (levels) {
    case 256: return 0;
    case 128: return 1;
    case 64: return 2;
    case 32: return 3;
    case 16: return 4;
    case 8: return 5;
    default: return 0;
    }
}

} // namespace

CCooccurenceMatrix::CCooccurenceMatrix(int levels)
    : m_nLevels(levels > 0 ? levels : 1), m_nShift(LevelShift(levels)),
      m_Cells(std::size_t(m_nLevels) * std::size_t(m_nLevels), 0.0)
{
}

void CCooccurenceMatrix::AddPair(int a, int b)
{
    if (m_nShift > 0) {
        a >>= m_nShift;
        b >>= m_nShift;
    }
    // A level outside the matrix (a count without its own shift) is dropped
    // rather than written past the cells.
    if (a < 0 || b < 0 || a >= m_nLevels || b >= m_nLevels)
        return;
    // Equal levels hit the same diagonal cell twice, so the cells always gain 2 in total, matching
    // m_nPairs.
    m_Cells[std::size_t(m_nLevels * a + b)] += 1.0;
    m_Cells[std::size_t(m_nLevels * b + a)] += 1.0;
    m_nPairs += 2;
}

void CCooccurenceMatrix::Normalize()
{
    if (m_nPairs == 0)
        return;
    for (double& c : m_Cells)
        c /= m_nPairs;
    // Zero marks the cells as normalised, which makes a repeated call harmless.
    m_nPairs = 0;
}

double CCooccurenceMatrix::GetEnergy()
{
    Normalize();
    double sum = 0.0;
    for (double p : m_Cells)
        sum += p * p;
    return sum;
}

double CCooccurenceMatrix::GetContrast()
{
    Normalize();
    double sum = 0.0;
    for (int i = 0; i < m_nLevels; ++i)
        for (int j = 0; j < m_nLevels; ++j)
            sum += double((i - j) * (i - j)) * GetCell(i, j);
    return sum;
}

double CCooccurenceMatrix::GetEntropy()
{
    Normalize();
    double sum = 0.0;
    // Empty cells are skipped because log(0) is minus infinity and 0 times that is NaN.
    for (double p : m_Cells)
        if (p > 0.0)
            sum += p * std::log(p);
    return sum;
}

double CCooccurenceMatrix::GetHomogeneity() const
{
    double sum = 0.0;
    for (int i = 0; i < m_nLevels; ++i)
        for (int j = 0; j < m_nLevels; ++j)
            sum += GetCell(i, j) / double((i - j) * (i - j) + 1);
    return sum;
}
