/*
 * Draw goes through LineTo, which selects the record's pen only for the one stroke.
 */
#include "data/engine/Line.h"

#include "data/engine/DC.h"

void CLine::LineTo(CDC* dc, int x, int y) const
{
    const LOGPEN old = dc->SelectPen(GetLogPen());
    dc->LineTo(x, y);
    dc->SelectPen(old);
}

void CLine::Draw(CDC* dc, int x1, int y1, int x2, int y2) const
{
    dc->MoveTo(x1, y1);
    LineTo(dc, x2, y2);
}
