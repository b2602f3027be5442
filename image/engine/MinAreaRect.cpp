/*
 * Keeps one routine pointer for the whole program, null until set, and draws a filled rectangle
 * record.
 */
#include "image/engine/MinAreaRect.h"

#include <QPainter>

namespace {
MinAreaRectRoutine g_routine = nullptr;
}

void SetMinAreaRectRoutine(MinAreaRectRoutine routine)
{
    g_routine = routine;
}

MinAreaRectRoutine GetMinAreaRectRoutine()
{
    return g_routine;
}

void sMinAreaRect::Draw(QPainter& painter) const
{
    if (x == 0)
        return;
    // The first corner is repeated because drawPolyline does not close its line.
    const QPoint outline[5] = {corners[0].ToQPoint(), corners[1].ToQPoint(), corners[2].ToQPoint(),
                               corners[3].ToQPoint(), corners[0].ToQPoint()};
    painter.drawPolyline(outline, 5);
}
