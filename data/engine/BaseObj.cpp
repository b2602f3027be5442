/*
 * Gives listed objects a plain default of one row, no titles and empty texts and values, so a
 * derived class overrides just what it shows. Copy and Serialize handle the same five fields, and
 * m_bHidden is in neither.
 */
#include "data/engine/BaseObj.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CBaseObj, CObject, 1)

CCalibration CBaseObj::m_Calibration;

int CBaseObj::GetRowCount() const
{
    return 1;
}

void CBaseObj::GetColumnTitles(QStringList&, DWORD) const {}

QString CBaseObj::GetText(int) const
{
    return {};
}

QString CBaseObj::GetText(int, int) const
{
    return {};
}

CVariant CBaseObj::GetValue(int) const
{
    return {};
}

CVariant CBaseObj::GetValue(int, int) const
{
    return {};
}

CBaseObj& CBaseObj::Copy(const CBaseObj& src)
{
    m_ID = src.m_ID;
    m_Type = src.m_Type;
    m_dClass = src.m_dClass;
    m_strClassName = src.m_strClassName;
    m_ClassColor = src.m_ClassColor;
    return *this;
}

void CBaseObj::SetTypeBits(DWORD bits, int set)
{
    if (set == 1)
        m_Type |= bits;
    else
        m_Type &= ~bits;
}

void CBaseObj::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return; // the object's binary records are its derived class's
    // Without the element the fields keep their present values.
    if (!xml->GetNode(QStringLiteral("CBaseObj")))
        return;
    if (CXMLArchiveNode* node = xml->GetCurrentNode()) {
        // Loading and storing share these calls, so the quoted names are the stored format and
        // must stay as they are.
        node->DataNodeWord(QStringLiteral("m_ID"), m_ID);
        node->DataNodeDword(QStringLiteral("m_Type"), m_Type);
        node->DataNodeWord(QStringLiteral("m_dClass"), m_dClass);
        node->DataNodeString(QStringLiteral("m_strClassName"), m_strClassName);
        node->DataNodeDword(QStringLiteral("m_ClassColor"), m_ClassColor);
        node->Close();
    }
}
