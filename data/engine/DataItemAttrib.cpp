/*
 * Writes one curve's attributes behind a class record and reads back that layout or the older
 * ones. Serialize tries the class record first and rewinds when the schema does not fit. Group
 * loading may read on right behind the record, so the bytes consumed matter as much as the values.
 */
#include "data/engine/DataItemAttrib.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CDataItemAttrib, CObject, VERSIONABLE_SCHEMA | 3)

namespace {
// First string of the record layout that predates class schemas.
const char* const kOldLayoutMark = "070797";
} // namespace

CDataItemAttrib::CDataItemAttrib(const QString& name, COLORREF color, WORD channel, WORD aoi, BOOL visible,
                                 WORD param)
    : m_strName(name), m_nChannel(channel), m_nAOI(aoi), m_bVisible(visible), m_Color(color), m_wParam(param)
{
}

void CDataItemAttrib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CDataItemAttrib));
        // The style words go out in the order 2, 4, 1, 3, and loading must name them in that
        // order.
        ar << m_strName << DWORD(m_Color) << m_nChannel << m_nAOI << WORD(m_bVisible & 0xFFFF) << m_wStyle2
           << m_wStyle4 << m_wStyle1 << m_wStyle3 << m_wParam;
        return;
    }
    const qint64 start = ar.GetPosition();
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CDataItemAttrib), &schema);
    if (schema >= 2 && schema <= 999) {
        WORD visible = 0;
        ar >> m_strName >> m_Color >> m_nChannel >> m_nAOI >> visible >> m_wStyle2 >> m_wStyle4 >> m_wStyle1 >>
            m_wStyle3;
        m_bVisible = visible;
        // Schema 2 ends before m_wParam, which then keeps its current value.
        if (schema == 3)
            ar >> m_wParam;
        return;
    }
    // The bytes tried as a class record are read again as a string. Neither branch below sets
    // m_bVisible.
    ar.Seek(start);
    QString first;
    ar >> first;
    if (first == QLatin1String(kOldLayoutMark)) {
        ar >> m_strName >> m_Color >> m_nChannel >> m_nAOI >> m_wStyle2 >> m_wStyle4 >> m_wStyle1 >> m_wStyle3;
    } else {
        m_strName = first;
        ar >> m_Color >> m_nChannel >> m_nAOI;
        ar.ReadBytes(10);
    }
}
