#pragma once
// A marker of the bar chart that the histogram control drags over the bars.
// The chart library keeps its record; drawing and dragging belong to the
// control.

#include "data/engine/GdiTypes.h"
#include "platform/object/Object.h"
#include "platform/types/Rect.h"

#include <QImage>

class CData;

class CQamDragger : public CObject {
public:
    CQamDragger() = default;

    void SetBounds(CRect bounds, const CData* series, int position)
    {
        m_rcBounds = bounds;
        m_pData = series;
        m_nPosition = position;
    }

    BOOL m_bVisible = TRUE;
    CRect m_rcBounds;
    const CData* m_pData = nullptr; // not owned
    int m_nPosition = 0;
    DWORD m_dwRop = SRCINVERT;
    CRect m_rcMarker;
    int m_nWidth = 10;
    int m_nHeight = 10;
    CRect m_rcSaved;
    int m_nState = 0;
    QImage m_Background; // the pixels saved under the marker
};
