#pragma once
// The rotated rectangle of least area around a point list: centre, the longer
// and the shorter side, the angle (-10.0 while not computed) and the corners.

#include "platform/types/Rect.h"

class QPainter;
class CRPointArray;

struct sMinAreaRect {
    int x = 0;
    int y = 0;
    double width = 0.0;
    double height = 0.0;
    double angle = -10.0;
    CPoint corners[4];

    void Init() { *this = sMinAreaRect(); }
    void Copy(const sMinAreaRect& other) { *this = other; }
    // The closed outline through the four corners, when the record is set
    // (centre x not 0).
    void Draw(QPainter& painter) const;
};

// The routine that fills the record from a point list lives with the other
// OpenCV operations of the image library; it registers itself here. Returns
// false (record untouched) for an empty or straight list. Until one is
// registered, a polygon's rectangle stays initialised.
using MinAreaRectRoutine = bool (*)(const CRPointArray& points, sMinAreaRect& rect);
void SetMinAreaRectRoutine(MinAreaRectRoutine routine);
MinAreaRectRoutine GetMinAreaRectRoutine();
