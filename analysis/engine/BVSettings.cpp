/*
 * Copies the settings record and passes it to the XML archive part by part. Five parts are
 * assigned whole, while the perspective correction is rebuilt and receives only its geometry.
 * Serialize has no branch for loading or storing, so the same calls serve both directions.
 */
#include "analysis/engine/BVSettings.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CBVSettings, CObject, 1)

CBVSettings& CBVSettings::operator=(const CBVSettings& o)
{
    // Without this test a self-assignment would destroy m_Perspective and then copy the corners
    // from the fresh, empty object.
    if (this == &o)
        return *this;
    m_SegThres = o.m_SegThres;
    m_FormThres = o.m_FormThres;
    m_Calibration = o.m_Calibration;
    m_ObjectFilter = o.m_ObjectFilter;
    m_ChannelChooserParas = o.m_ChannelChooserParas;
    // A matrix computed for the old corners no longer fits.
    m_Perspective.~CPerspectiveTransform();
    // Constructs the member again in its own storage, so the corners must be copied after this
    // line.
    new (&m_Perspective) CPerspectiveTransform;
    m_Perspective.m_FL = o.m_Perspective.m_FL;
    m_Perspective.m_FR = o.m_Perspective.m_FR;
    m_Perspective.m_BL = o.m_Perspective.m_BL;
    m_Perspective.m_BR = o.m_Perspective.m_BR;
    m_Perspective.m_Width = o.m_Perspective.m_Width;
    m_Perspective.m_Height = o.m_Perspective.m_Height;
    return *this;
}

void CBVSettings::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CBVSettings"));
    if (!node)
        return;
    node->DataNodeObject(QStringLiteral("SegThres"), &m_SegThres);
    node->DataNodeObject(QStringLiteral("FormThres"), &m_FormThres);
    node->DataNodeObject(QStringLiteral("Calibration"), &m_Calibration);
    node->DataNodeObject(QStringLiteral("ObjectFilter"), &m_ObjectFilter);
    node->DataNodeObject(QStringLiteral("CChannelChooserParas"), &m_ChannelChooserParas);
    node->DataNodeObject(QStringLiteral("Perspective"), &m_Perspective);
    node->Close();
}
