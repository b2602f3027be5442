/*
 * Builds and archives the rectangle region; with the box as its shape, the base data is all it
 * stores.
 */
#include "image/engine/AOI2.h"

IMPLEMENT_SERIAL(CAOI2, CAOI, VERSIONABLE_SCHEMA | 6)

CAOI2::CAOI2()
{
    m_nType = AOI_RECTANGLE;
}

CAOI2::CAOI2(const CRect& rect) : CAOI2()
{
    SetBox(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void CAOI2::Serialize(CArchive& ar)
{
    CAOI::Serialize(ar);
}
