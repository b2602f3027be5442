#pragma once
// The part of a region of interest that lies in an image. A scan of a
// region that reaches past the image would read the pixels outside it as 0:
// with a threshold that accepts 0 the scan found an object start there that
// no painted contour could cover (the paint falls outside the image), and
// an object at the image's edge took in a strip outside it. Every scan
// therefore walks the region clipped to its image.
//
// ClipAOIToImage answers the region itself when it lies inside the image;
// otherwise a clipped region kept in `clipped`: a rectangle for a plain
// rectangle (so scans and traces keep their rectangle road), for every
// other shape a view of the shape's rows cut to the image (CAOIClipped).
// The clipped box holds only the rows with pixels inside the image; a row
// outside it has no span (its start lies past its end). A region with no
// pixel inside the image, or an image without pixels, leaves an empty box
// at the origin, whose scan ends at once.

#include "image/engine/AOI.h"

#include <memory>

class CAOIClipped : public CAOI {
public:
    // `region` must outlive this; width and height are the image's.
    CAOIClipped(const CAOI& region, int width, int height);

    int GetRowStart(int y) const override;
    int GetRowEnd(int y) const override;
    BOOL GetSpanStart(int n, int y, int& x) const override;
    BOOL GetSpanEnd(int n, int y, int& x) const override;
    BOOL PtInAOI(int x, int y) const override;

private:
    // Whether row y lies in the clipped box.
    bool HasRow(int y) const;
    // The part of row y inside the image; false when it has no pixel, and
    // start then lies past end.
    bool RowInside(int y, int& start, int& end) const;
    bool IsRowEmpty(int y) const;

    const CAOI& m_region;
    int m_nBoxTop = 0;
    int m_nBoxBottom = 0;
    int m_nImageWidth;
    int m_nImageHeight;
};

CAOI* ClipAOIToImage(CAOI* region, int width, int height, std::unique_ptr<CAOI>& clipped);
