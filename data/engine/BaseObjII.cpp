/*
 * Serves a table row from a list of texts under column titles shared by the rows, and answers
 * "####" for a column outside the list, negative ones included.
 */
#include "data/engine/BaseObjII.h"

IMPLEMENT_SERIAL(CBaseObjII, CBaseObj, 3)

QStringList CBaseObjII::m_ColumnTitles;

CBaseObjII::CBaseObjII()
{
    m_ID = 16;
}

CBaseObjII::~CBaseObjII()
{
    m_ColumnTitles.clear();
}

void CBaseObjII::GetColumnTitles(QStringList& titles, DWORD) const
{
    if (m_ColumnTitles.isEmpty())
        return;
    titles = m_ColumnTitles;
}

QString CBaseObjII::GetText(int col) const
{
    if (col < 0 || col >= m_strValues.size())
        return QStringLiteral("####");
    return m_strValues.at(col);
}

void CBaseObjII::Serialize(CArchive&) {}
