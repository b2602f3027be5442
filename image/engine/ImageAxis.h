#pragma once
// A straight reference line across the image (for example the axis of a
// channel along which objects move): one point and a slope, with two
// optional reference points on it. The largest double as slope marks a
// vertical axis. The region-of-interest document draws it over the image;
// tracking projects object positions onto it.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

class QPainter;

class CImageAxis : public CObject {
    DECLARE_SERIAL(CImageAxis)
public:
    int m_x = 0;
    int m_y = 0;
    double m_dSlope = 0.0; // dy/dx; DBL_MAX: vertical
    CPoint m_ptA;
    CPoint m_ptB;
    BOOL m_bEnabled = FALSE;

    CImageAxis() = default;
    // The axis keeps nothing in archives.
    void Serialize(CArchive& ar) override;

    bool IsVertical() const;
    // The end points of the axis in an image of the rectangle's width and
    // height (coordinates truncated towards zero), both on the image. FALSE,
    // points untouched, when the axis is not enabled or does not cross the
    // image.
    BOOL GetLineInRect(const CRect& image, CPoint& p1, CPoint& p2) const;
    // The axis as a 1-pixel line of the colour (where it crosses the image),
    // and green crosses at the reference points when they differ. Nothing
    // when not enabled.
    void Draw(QPainter& painter, COLORREF colour, const CRect& image) const;
    // The foot of the perpendicular from (x, y) onto the axis, truncated
    // towards zero.
    CPoint ProjectPoint(int x, int y) const;
};
