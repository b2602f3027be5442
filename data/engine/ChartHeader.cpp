/*
 * Stores a time stamp behind a class record whose schema number tells the loader what follows.
 */
#include "data/engine/ChartHeader.h"

#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CChartHeader, CObject, VERSIONABLE_SCHEMA | 1)

CChartHeader::CChartHeader() : m_Time(COleDateTime::GetCurrentTime()) {}

void CChartHeader::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(CChartHeader));
        ar << LONG(m_Time.m_status) << m_Time.m_dt;
        return;
    }
    UINT schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CChartHeader), &schema);
    m_nVersion = int(schema);
    // Under another schema nothing more is read, and m_Time keeps the value it had before loading.
    if (schema == 1) {
        LONG status = 0;
        ar >> status >> m_Time.m_dt;
        m_Time.m_status = COleDateTime::DateTimeStatus(status);
    }
}
