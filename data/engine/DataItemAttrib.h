#pragma once
// The attributes of one chart curve: name, colour, visibility, line width and
// style, and the measurement source (channel, region of interest) it comes
// from. The chart control exchanges the four style words as one 32-bit line
// style, m_wStyle1 in the most significant byte down to m_wStyle4.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CDataItemAttrib : public CObject {
    DECLARE_SERIAL(CDataItemAttrib)
public:
    CDataItemAttrib() = default;
    CDataItemAttrib(const CDataItemAttrib& other) = default;
    CDataItemAttrib& operator=(const CDataItemAttrib& other) = default;
    CDataItemAttrib(const QString& name, COLORREF color, WORD channel, WORD aoi, BOOL visible, WORD param);

    // Binary record (schema 3). Line width and m_wExtra are not stored;
    // older records (schema 2, and the layouts without a class schema) load.
    void Serialize(CArchive& ar) override;

    QString m_strName = QStringLiteral("Undefined");
    WORD m_nChannel = 0;
    WORD m_nAOI = 0;
    BOOL m_bVisible = 1;
    COLORREF m_Color = 255;
    WORD m_nLineWidth = 1;
    WORD m_wStyle1 = 1;
    WORD m_wStyle2 = 0;
    WORD m_wStyle3 = 0;
    WORD m_wStyle4 = 0;
    WORD m_wParam = 0;
    WORD m_wExtra = 0;
};
