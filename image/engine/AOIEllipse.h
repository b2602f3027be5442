#pragma once
// CAOIEllipse: the ellipse region. A span list holds two points per box row,
// (start, row) then (end, row), relative to the box origin, built from the
// horizontal and vertical diameters and turned by SetAngle.

#include "image/engine/AOI2.h"
#include "image/engine/RPointArray.h"

class CAOIEllipse : public CAOI2 {
    DECLARE_SERIAL(CAOIEllipse)
public:
    CAOIEllipse();

    void Serialize(CArchive& ar) override;
    int GetRowStart(int y) const override;
    int GetRowEnd(int y) const override;
    int MoveResize(int x, int y, int width, int height, const CRect& clip, int flags) override;
    // Turns the unrotated spans about the centre.
    void SetAngle(double angle) override;
    void DrawOutline(CDC* dc) const override;
    void BurnOutline(Device* image, DWORD value) const override;
    void GetOutline(std::vector<CPoint>& points) const override;
    // Base copy, the diameters, and the spans rebuilt from them (turned by
    // the copied angle).
    virtual void Copy(const CAOIEllipse& other);
    using CAOI2::Copy;

    // Centre and radii: the box and diameters are twice the radii.
    void SetEllipse(int cx, int cy, int rx, int ry);
    // The ellipse inscribed in the box of the corners; boxes of 2 pixels or
    // less in either direction give an empty ellipse.
    void SetFromCorners(int x1, int y1, int x2, int y2);
    // Grows a circle at *centre by 2 pixels while its outline passes the
    // threshold, moving the centre by 2 pixels in 8 directions when it does
    // not; *centre ends at the centre of the largest circle found.
    void GrowInscribedCircle(CPoint* centre, Device* image, const ISegThresTests* threshold, const CRect* imageRect);

    int GetDiameterX() const { return m_nDiameterX; }
    int GetDiameterY() const { return m_nDiameterY; }
    // Whether row y of the image lies in the span list.
    bool HasRow(int y) const;
    const CRPointArray& GetSpans() const { return m_Spans; }

    // The spans of the diameters, unrotated.
    void BuildSpans();

private:
    int SpanRow(int y) const;

    CRPointArray m_Spans;
    int m_nDiameterX = 0;
    int m_nDiameterY = 0;
};
