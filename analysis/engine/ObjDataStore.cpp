// Copying and storing of CObjData.
#include "analysis/engine/ObjData.h"

#include "platform/xml/XMLArchive.h"

// Copies field by field, so a field added to CObjData reaches a copy only when it is added here
// too. CObjDataII::CopyFrom uses this both for the object itself and for each cloned member.
void CObjData::CopyFrom(const CObjData& src)
{
    CBaseObj::Copy(src);
    m_Chain = src.m_Chain;
    m_HullChain = src.m_HullChain;
    m_Rect = src.m_Rect;
    m_ptCentroid = src.m_ptCentroid;
    m_lArea = src.m_lArea;
    m_lHullArea = src.m_lHullArea;
    m_FF = src.m_FF;
    m_MeanColor = src.m_MeanColor;
    m_dHomogeneity = src.m_dHomogeneity;
    m_fCurvature2 = src.m_fCurvature2;
    m_fCurvature = src.m_fCurvature;
    m_bTail = src.m_bTail;
    m_bTailMeasured = src.m_bTailMeasured;
    m_Tail = src.m_Tail;
    m_MinRect.Copy(src.m_MinRect);
    m_Index = src.m_Index;
    m_bHitBoundary = src.m_bHitBoundary;
    m_dClass = src.m_dClass;
    m_wMemberCount = src.m_wMemberCount;
    m_ptRef = src.m_ptRef;
    m_dValue = src.m_dValue;
}

// One path serves loading and storing: the locals start from the members, pass through the data
// calls and are assigned back at the end.
void CObjData::SerializeObjData(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CObjData"));
    if (!node)
        return;
    int left = m_Rect.left, right = m_Rect.right, top = m_Rect.top, bottom = m_Rect.bottom;
    int cx = m_ptCentroid.x, cy = m_ptCentroid.y;
    // The index travels as an unsigned word and returns through short, so -1 passes as 65535 and
    // comes back as -1.
    WORD index = WORD(m_Index);
    int area = m_lArea;
    int hit = m_bHitBoundary;
    node->DataNodeInt(QStringLiteral("m_Rect.left"), left);
    node->DataNodeInt(QStringLiteral("m_Rect.right"), right);
    node->DataNodeInt(QStringLiteral("m_Rect.top"), top);
    node->DataNodeInt(QStringLiteral("m_Rect.bottom"), bottom);
    node->DataNodeInt(QStringLiteral("m_ptCentroid.x"), cx);
    node->DataNodeInt(QStringLiteral("m_ptCentroid.y"), cy);
    node->DataNodeWord(QStringLiteral("m_Index"), index);
    node->DataNodeInt(QStringLiteral("m_lArea"), area);
    node->DataNodeFloat(QStringLiteral("m_FF"), m_FF);
    node->DataNodeDword(QStringLiteral("m_MeanColor"), m_MeanColor);
    node->DataNodeInt(QStringLiteral("m_bHitBoundary"), hit);
    node->DataNodeWord(QStringLiteral("m_dClass"), m_dClass);
    // The constructor takes left, top, right, bottom, whereas the elements above run left, right,
    // top, bottom.
    m_Rect = CRect(left, top, right, bottom);
    m_ptCentroid = CPoint(cx, cy);
    m_Index = short(index);
    m_lArea = area;
    m_bHitBoundary = hit;
    // The base class data is written while this node is still open, so it must stay before Close.
    CBaseObj::Serialize(ar);
    node->Close();
}

// The work sits in SerializeObjData so that CObjDataII::Serialize can place the same element
// inside its own.
void CObjData::Serialize(CArchive& ar)
{
    SerializeObjData(ar);
}
