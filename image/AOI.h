#pragma once
// CAOI: a region of interest. Every image operation of the system is limited
// to one; segmentation, statistics, histograms, masks and profiles walk it
// row by row through the row and span queries and never look at the shape.
//
// Coordinates are image pixels (x right, y down). The bounding box covers
// x..x+width-1 and y..y+height-1; row queries answer inclusive end pixels.
// Consumers that want one interval per row use GetRowStart/GetRowEnd (gaps
// between spans then count as inside); consumers that want the true pieces
// walk GetSpanStart/GetSpanEnd with n = 0, 1, ... while both answer TRUE.
// Rows outside the box are not to be asked; the ellipse, polygon and
// parallelogram answer them with CInvalidArgException.
//
// The shapes: CAOI2 rectangle, CAOI3 parallelogram, CAOI4 polygon,
// CAOIEllipse, CAOIRing. All are stored in archives with schema 6.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <memory>
#include <vector>

class CAOIGrid;
class CChartLabel;
class CDC;
class CDIB;
class Device;
class ISegThresTests;

// The shape code in the type field.
enum AOIType : int {
    AOI_RECTANGLE = 2,
    AOI_PARALLELOGRAM = 3,
    AOI_POLYGON = 4,
    AOI_ELLIPSE = 5,
    AOI_RING = 6,
};

// Flags of MoveResize: the low four bits are the move mode (0 top-left
// corner at the point, 1 centred on it, 2 right part on it).
enum : int {
    AOI_MOVE = 16,
    AOI_RESIZE = 32,
    AOI_CLIP = 64,
};

// The scan progress of a finished scan, in per mille.
constexpr int AOI_SCAN_DONE = 1000;

class CAOI : public CObject {
    DECLARE_DYNAMIC(CAOI)
public:
    ~CAOI() override;
    CAOI(const CAOI&) = delete;
    CAOI& operator=(const CAOI&) = delete;

    // Base data first (class reference, type, box, angle, value, patterns,
    // grid, word list), then the shape's own data in the derived classes.
    void Serialize(CArchive& ar) override;

    // ---- row and span queries ----
    virtual int GetRowStart(int y) const = 0;
    virtual int GetRowEnd(int y) const = 0;
    // Span n of row y; TRUE while span n exists. The base answers the row
    // start and end as span 0.
    virtual BOOL GetSpanStart(int n, int y, int& x) const;
    virtual BOOL GetSpanEnd(int n, int y, int& x) const;

    // ---- set-up ----
    // Type, box, angle, value, scan state, channel, marker and deactivated
    // flag; grid, modified flag, word list and pattern images stay.
    virtual void Copy(const CAOI& other);
    void SetBox(int x, int y, int width, int height);
    // Box of the two corners in any order; returns the height.
    int SetRectFromPoints(int x1, int y1, int x2, int y2);
    void GetRect(CRect* rect) const;
    CRect GetRect() const { return CRect(m_x, m_y, m_x + m_nWidth, m_y + m_nHeight); }
    // Only the ellipse turns; the others keep the angle.
    virtual void SetAngle(double angle);
    // A grid of cols x rows cells over the box; zero counts delete it.
    void SetGrid(int cols, int rows, int border);
    CAOIGrid* GetGrid() const { return m_pGrid.get(); }
    // Moves (flag 16 with the mode in the low bits), resizes (flag 32,
    // rectangles and unrotated ellipses and rings only) and clips (flag 64)
    // the box; 1, or with flag 64 the result of ClipToRect.
    virtual int MoveResize(int x, int y, int width, int height, const CRect& clip, int flags);
    // Moves the box into the rectangle with one pixel of margin; TRUE when it
    // was not inside before.
    BOOL ClipToRect(const CRect& r);

    virtual BOOL PtInAOI(int x, int y) const;
    // Sum of the row widths (gaps between spans included).
    virtual int GetArea();

    // ---- outlines (AOIOutline.cpp) ----
    // The shape's outline with the DC's current pen.
    virtual void DrawOutline(CDC* dc) const;
    // The rectangle form with a 1-pixel pen of the colour.
    virtual void DrawOutlineColor(CDC* dc, COLORREF colour) const;
    // Writes the outline into the image with the value (raster operation 13).
    virtual void BurnOutline(Device* image, DWORD value) const;
    // The label's text near the box's top-left corner, in device pixels.
    virtual void DrawLabel(CDC* dc, CChartLabel* label) const;
    // The outline points (the ellipse only; others leave the list alone).
    virtual void GetOutline(std::vector<CPoint>& points) const;
    // Four corner brackets of the box.
    void DrawCorners(CDC* dc) const;
    BOOL IsOnEdge(int x, int y) const;
    // TRUE when every row's start and end pixel lies in the image rectangle
    // and passes the threshold.
    BOOL IsOutlineInRange(Device* image, const ISegThresTests* threshold, const CRect* imageRect) const;

    // ---- object-start scan (AOIScan.cpp) ----
    virtual CPoint* BeginScan(CPoint* p);
    // Colour pixels; skips the inside of objects whose contour is marked.
    virtual BOOL ScanNext(Device* image, const ISegThresTests* threshold, CPoint* p);
    // The same on 8-bit pixels with the grey tests.
    virtual BOOL ScanNextByte(Device* image, const ISegThresTests* threshold, CPoint* p);
    // Every pixel of the row, no skipping, also the last box row.
    virtual BOOL ScanNextBuffer(Device* image, const ISegThresTests* threshold, CPoint* p);

    int GetType() const { return m_nType; }
    bool IsRectangleKind() const;

    int m_nType = 0;
    int m_x = 0;
    int m_y = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    double m_dAngle = 0.0;
    WORD m_wValue = 1;
    BOOL m_bModified = FALSE;
    int m_nChannel = 0;
    int m_nMarker = -1;
    BOOL m_bDeactivated = FALSE;
    // Images attached to the region; a region with patterns keeps its size.
    std::vector<std::unique_ptr<CDIB>> m_arrPatterns;
    std::vector<WORD> m_arrWords;
    int m_nScanProgress = AOI_SCAN_DONE;
    int m_nScanStep = 1;

protected:
    CAOI();
    // Draws the rectangle form (and the grid) whatever the shape.
    void DrawRectOutline(CDC* dc) const;
    void BurnRectOutline(Device* image, DWORD value) const;

    std::unique_ptr<CAOIGrid> m_pGrid;

private:
    void SerializePatterns(CArchive& ar);
    void SerializeGridAndWords(CArchive& ar, UINT schema);
};

// Raises v to the next multiple of step (v itself when it is one).
int AOIAlignUp(int v, int step);
