#pragma once
// CAOIGrid: a grid of cells laid over a region's box, with a border that
// widens the outer cells. Owned by at most one region.

#include "platform/types/Rect.h"

#include <memory>
#include <vector>

class CAOI;
class CAOI2;
class CDC;

class CAOIGrid {
public:
    CAOIGrid();
    ~CAOIGrid();
    CAOIGrid(const CAOIGrid&) = delete;
    CAOIGrid& operator=(const CAOIGrid&) = delete;

    // Lays out cols x rows cells over the region's box (row by row); zero
    // counts remove every cell.
    void Recompute(const CAOI& aoi, int cols, int rows, int border);
    // The grid lines, and with a border its frame in a dotted orange pen.
    void Draw(CDC* dc) const;
    // The grid rectangle grown by the border.
    CRect GetOuterRect() const;

    int GetCellCount() const { return int(m_cells.size()); }
    // Cell i; an index outside the cells throws CInvalidArgException.
    const CAOI2& GetCell(int i) const;

    int m_nCols = 0;
    int m_nRows = 0;
    CRect m_rcGrid;
    int m_nBorder = 0;

private:
    std::vector<std::unique_ptr<CAOI2>> m_cells;
};
