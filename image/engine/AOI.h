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

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CAOIGrid;
class CColorPositionArray;
class CDataArray;
class IAOIStatResult;
class IClassPrototypes;
struct Color_Double;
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

// The largest extent a frame can have (images up to 65535 pixels a side).
// A stored region's size lies within it and its position, and every stored
// corner or point, within that distance of the frame's origin; a file
// beyond that is damaged, never a reason to build gigantic tables.
constexpr int kMaxAOIExtent = 65535;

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
    // Whether (x, y) lies in one of the spans of a row of the box: the
    // region's own pixels, which the object scan walks and the contour
    // tracer follows (a ring's hole and a concave polygon's notches are
    // outside, unlike for PtInAOI of the ring).
    BOOL PtInSpans(int x, int y) const;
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
    // The scans walk each span of a row cut to the image (a ring's hole and
    // a concave polygon's notches are not walked): the pixels PtInSpans
    // gives the contour tracer. A box without a row to scan ends at once.
    virtual CPoint* BeginScan(CPoint* p);
    // Colour pixels; skips the inside of objects whose contour is marked.
    virtual BOOL ScanNext(Device* image, const ISegThresTests* threshold, CPoint* p);
    // The same on 8-bit pixels with the grey tests.
    virtual BOOL ScanNextByte(Device* image, const ISegThresTests* threshold, CPoint* p);
    // Every pixel of the row, no skipping, also the last box row.
    virtual BOOL ScanNextBuffer(Device* image, const ISegThresTests* threshold, CPoint* p);

    // ---- measurements inside the region (AOIStatistics.cpp, AOIMasks.cpp,
    // AOITexture.cpp) ----
    // Histograms and colour statistics take one interval per row (a ring's
    // hole counts); the colour measurement, masks and colour positions walk
    // the spans. Pixels outside the image read as 0 unless stated.
    //
    // Bin green byte of every pixel +1. A series not of long values shows
    // "Wrong Data Type" and stays unchanged; a bin beyond the series throws
    // std::invalid_argument (the bins below it are written).
    void GetGrayHistogram(Device* image, CDataArray* histogram) const;
    // The same per channel; only the red series' type is checked.
    void GetColorHistograms(Device* image, CDataArray* red, CDataArray* green, CDataArray* blue) const;
    // Mean and standard deviation (divisor n - 1) of each channel.
    void GetColorStatistics(Device* image, Color_Double* mean, Color_Double* deviation) const;
    // The means of the region's pixels on even and on odd image rows (by
    // absolute row number, what field mode separates), one interval per row.
    void GetFieldColorMeans(Device* image, Color_Double* even, Color_Double* odd) const;
    // Counts the span pixels inside the image, their mean colour and those
    // the threshold accepts; accepted pixels go to the result's colour
    // classes (on images above 3,000,000 bytes only those with x and y
    // multiples of 4). The progress, when given, receives 0..100 per row.
    using Progress = std::function<void(int percent)>;
    void MeasureColorStat(Device* image, const ISegThresTests* threshold, IAOIStatResult* result,
                          const IClassPrototypes* classes, const Progress& progress = {}) const;
    // Sets every span pixel, moved so the box corner lands on (ox, oy), to
    // value (Device::SetPixel's rule; pixels outside the target skipped).
    void DrawMask(Device* target, int ox, int oy, DWORD value) const;
    // The same without the first and last row and without the span ends.
    void DrawMaskInterior(Device* target, int ox, int oy, DWORD value) const;
    // Pixels on a grid of step whose green byte exceeds threshold.
    void CollectColorPositions(Device* image, CColorPositionArray* out, int threshold, int step) const;
    // Co-occurrence features (32 levels) of horizontal neighbour pairs on
    // channel 0 red, 1 green, 2 blue, 3 luminance; FALSE (nothing written)
    // when the region holds no pair. Any result pointer may be null.
    BOOL GetCooccurrenceFeatures(Device* image, int channel, double* energy, double* contrast, double* entropy,
                                 double* homogeneity, int step) const;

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
    // After loading: every span of every row of the box lies within the
    // box's columns (a span whose start lies past its end holds no pixel).
    // A stored shape reaching past its box would be walked by the scans
    // beyond what the box clips to the image; the file is refused with
    // CArchiveException, as rows outside the shape are.
    void CheckSpansInBox(CArchive& ar, const QString& shape) const;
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
