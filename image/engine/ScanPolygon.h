#pragma once
// The span table of a closed contour polygon: the span end points sorted by
// row and column, taken in pairs (start, end) per row, both ends inside, with
// a row index that gives each row's first span point in constant time.
// Built for contours that run clockwise on the screen (as contour tracing
// delivers them); a contour run the other way has its top and bottom rows
// repaired from the contour.

#include "image/engine/RPointArray.h"

#include <vector>

class CRPolygon;

class CRScanPolygon : public CRPointArray {
    DECLARE_SERIAL(CRScanPolygon)
public:
    CRScanPolygon() = default;
    ~CRScanPolygon() override = default;

    // Also empties the row index.
    void RemoveAll() override;

    // Builds the table from the closed polygon; FALSE when no usable table
    // came out (fewer than 3 span points, or end rows missing after repair).
    BOOL Create(const CRPolygon& polygon);
    // Inside a span of its row (span ends included).
    BOOL PtInside(int x, int y) const;
    // Index of the first span point of row y (rows above the top count as
    // the top row); rows past the table throw CInvalidArgException.
    int GetRowStart(int y) const;
    // Index of the last span point of row y.
    int GetRowEnd(int y) const;

    int GetRowCount() const { return int(m_rowIndex.size()); }
    const std::vector<int>& GetRowIndex() const { return m_rowIndex; }

private:
    void AddSpanPoints(const CRPolygon& polygon);
    BOOL BuildRowIndex();
    void RepairEndRows(const CRPolygon& polygon);
    int RowOffset(int y) const;

    std::vector<int> m_rowIndex;
};
