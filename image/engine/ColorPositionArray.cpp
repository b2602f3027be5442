/*
 * Appends coloured positions in call order, filtering on the red byte alone.
 */
#include "image/engine/ColorPositionArray.h"

IMPLEMENT_DYNCREATE(CColorPositionArray, CObject)

void CColorPositionArray::Add(COLORREF colour, int x, int y)
{
    if (GetRValue(colour) < 255)
        m_positions.push_back({colour, x, y});
}
