/*
 * Divides a region's box into equal cells and draws the dividing lines. Recompute copies the box
 * into m_rcGrid and derives the cells from it; Draw and GetOuterRect then work from that copy and
 * the counts, not from the cells. The copy does not follow the region, so Recompute has to run
 * again after the region moves or changes size.
 */
#include "image/engine/AOIGrid.h"

#include "data/engine/DC.h"
#include "image/engine/AOI2.h"
#include "platform/object/InvalidArgException.h"

CAOIGrid::CAOIGrid() = default;
CAOIGrid::~CAOIGrid() = default;

void CAOIGrid::Recompute(const CAOI& aoi, int cols, int rows, int border)
{
    m_nCols = cols;
    m_nRows = rows;
    m_nBorder = border;
    // A zero count wins over a negative one: 0 x -3 clears the cells and does not throw. m_rcGrid
    // keeps its former value here.
    if (cols == 0 || rows == 0) {
        m_cells.clear();
        return;
    }
    if (cols < 0 || rows < 0)
        AfxThrowInvalidArgException("Negative grid size");
    const std::size_t count = std::size_t(cols) * std::size_t(rows);
    // An equal count reuses the cell objects, so going from 2 x 3 to 3 x 2 keeps references from
    // GetCell valid; another count destroys them.
    if (m_cells.size() != count) {
        m_cells.clear();
        m_cells.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_cells.push_back(std::make_unique<CAOI2>());
    }
    m_rcGrid = CRect(aoi.m_x, aoi.m_y, aoi.m_x + aoi.m_nWidth, aoi.m_y + aoi.m_nHeight);
    const double cw = double(m_rcGrid.right - m_rcGrid.left) / cols;
    const double rh = double(m_rcGrid.bottom - m_rcGrid.top) / rows;
    int top = m_rcGrid.top - border;
    std::size_t k = 0;
    for (int i = 0; i < rows; ++i) {
        // Each edge is taken from the grid's origin, so truncation does not add up. Three rows
        // over height 10 at top 0 give 3 and 6 as the first two bottoms, and the next rows begin
        // at 4 and 7.
        int bottom = int((i + 1) * rh) + m_rcGrid.top;
        if (i == rows - 1)
            bottom += border + 1;
        int left = m_rcGrid.left - border;
        for (int j = 0; j < cols; ++j) {
            int right = int((j + 1) * cw) + m_rcGrid.left;
            if (j == cols - 1)
                right += border + 1;
            m_cells[k++]->SetRectFromPoints(left, top, right, bottom);
            left = right + 1;
        }
        top = bottom + 1;
    }
}

const CAOI2& CAOIGrid::GetCell(int i) const
{
    if (i < 0 || i >= int(m_cells.size()))
        AfxThrowInvalidArgException("Grid cell index outside the grid");
    return *m_cells[std::size_t(i)];
}

CRect CAOIGrid::GetOuterRect() const
{
    return CRect(m_rcGrid.left - m_nBorder, m_rcGrid.top - m_nBorder, m_rcGrid.right + m_nBorder,
                 m_rcGrid.bottom + m_nBorder);
}

void CAOIGrid::Draw(CDC* dc) const
{
    if (m_nCols <= 0 || m_nRows <= 0)
        return;
    const CRect& g = m_rcGrid;
    const double cw = double(g.right - g.left) / m_nCols;
    const double rh = double(g.bottom - g.top) / m_nRows;
    for (int i = 1; i < m_nRows; ++i) {
        const int y = int(i * rh) + g.top;
        dc->MoveTo(g.left, y);
        dc->LineTo(g.right, y);
    }
    for (int j = 1; j < m_nCols; ++j) {
        // The same truncation as in Recompute, so line j runs along the right edge of column j -
        // 1.
        const int x = int(j * cw) + g.left;
        dc->MoveTo(x, g.top);
        dc->LineTo(x, g.bottom);
    }
    const int b = m_nBorder;
    if (b <= 0)
        return;
    LOGPEN dotted;
    dotted.lopnStyle = PS_DOT;
    dotted.lopnWidth = 1;
    dotted.lopnColor = RGB(255, 100, 0);
    const LOGPEN old = dc->SelectPen(dotted);
    dc->MoveTo(g.left - b, g.top - b);
    dc->LineTo(g.right + b, g.top - b);
    dc->LineTo(g.right + b, g.bottom + b);
    dc->LineTo(g.left - b, g.bottom + b);
    dc->LineTo(g.left - b, g.top - b);
    // Only the stubs across the border strip are dotted; the lines inside were already drawn with
    // the caller's pen.
    for (int i = 1; i < m_nRows; ++i) {
        const int y = int(i * rh) + g.top;
        dc->MoveTo(g.left - b, y);
        dc->LineTo(g.left, y);
        dc->MoveTo(g.right, y);
        dc->LineTo(g.right + b, y);
    }
    for (int j = 1; j < m_nCols; ++j) {
        const int x = int(j * cw) + g.left;
        dc->MoveTo(x, g.top - b);
        dc->LineTo(x, g.top);
        dc->MoveTo(x, g.bottom);
        dc->LineTo(x, g.bottom + b);
    }
    dc->SelectPen(old);
}
