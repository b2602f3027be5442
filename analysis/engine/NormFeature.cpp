/*
 * Stores and loads one feature's statistics, as a named XML element or, for any other archive,
 * through the base class alone.
 */
#include "analysis/engine/NormFeature.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CNormFeature, CNormStat, 1)

void CNormFeature::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    // This path carries neither m_strName nor m_nType, so whoever uses it has to keep them
    // elsewhere.
    if (!xml) {
        CNormStat::Serialize(ar);
        return;
    }
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CNormFeature"));
    if (!node)
        return;
    // The flag goes through an int that is copied back after the calls, so the same lines serve
    // both storing and loading.
    int finished = m_bFinished;
    node->DataNodeString(QStringLiteral("Name"), m_strName);
    node->DataNodeInt(QStringLiteral("Type"), m_nType);
    node->DataNodeInt(QStringLiteral("N"), m_n);
    node->DataNodeDouble(QStringLiteral("Sum"), m_dSum);
    node->DataNodeDouble(QStringLiteral("SumSquares"), m_dSumSq);
    node->DataNodeDouble(QStringLiteral("SumDiffSquares"), m_dSumDev);
    node->DataNodeDouble(QStringLiteral("Mean"), m_dMean);
    node->DataNodeDouble(QStringLiteral("Variance"), m_dVariance);
    node->DataNodeDouble(QStringLiteral("Min"), m_dMin);
    node->DataNodeInt(QStringLiteral("PosMin"), m_nMinPos);
    node->DataNodeDouble(QStringLiteral("Max"), m_dMax);
    node->DataNodeInt(QStringLiteral("PosMax"), m_nMaxPos);
    node->DataNodeInt(QStringLiteral("Calculation"), finished);
    m_bFinished = finished;
    node->Close();
}
