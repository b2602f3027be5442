#pragma once
// Grey-level co-occurrence matrix: how often two grey levels stand next to
// each other. Its energy, contrast, entropy and homogeneity describe the
// texture of a region; the focus search takes the contrast as sharpness and
// the sample forms store all four.
//
// The matrix is symmetric (each pair is counted both ways). Energy,
// contrast and entropy normalise the cells first; homogeneity reads them as
// they are, so alone it sums raw pair counts. Stored features and the focus
// value depend on that, so it stays.

#include "platform/object/Object.h"

#include <vector>

class CCooccurenceMatrix : public CObject {
    DECLARE_DYNAMIC(CCooccurenceMatrix)
public:
    // levels 256, 128, 64, 32, 16 or 8; byte values are shifted right to
    // map onto them (another count maps without shift).
    explicit CCooccurenceMatrix(int levels);

    // a and b are byte values 0..255; cells (a, b) and (b, a) gain 1 each.
    void AddPair(int a, int b);
    // Divides every cell by the pairs added since the last normalisation.
    void Normalize();

    double GetEnergy();
    double GetContrast();
    // Sum of p ln p: 0 or negative.
    double GetEntropy();
    double GetHomogeneity() const;

    int GetLevels() const { return m_nLevels; }
    double GetCell(int i, int j) const { return m_Cells[std::size_t(m_nLevels * i + j)]; }

private:
    int m_nLevels;
    int m_nShift = 0;
    std::vector<double> m_Cells;
    int m_nPairs = 0;
};
