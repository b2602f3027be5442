/*
 * Copies the colour mask and the weight and passes both to the XML archive under fixed element
 * names; without an XML archive or a node for the element, Serialize leaves them unchanged.
 */
#include "analysis/engine/ChannelChooserParas.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CChannelChooserParas, CObject, 1)

CChannelChooserParas& CChannelChooserParas::Copy(const CChannelChooserParas& other)
{
    m_dwColor = other.m_dwColor;
    m_nWeight = other.m_nWeight;
    return *this;
}

void CChannelChooserParas::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CChannelChooserParas"));
    if (!node)
        return;
    node->DataNodeDword(QStringLiteral("Color"), m_dwColor);
    node->DataNodeInt(QStringLiteral("Weight"), m_nWeight);
    node->Close();
}
