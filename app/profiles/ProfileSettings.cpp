/*
 * Copies one profile's settings and moves them between memory and an XML archive. A new stored
 * field has to be added to both the assignment, which the copy constructor also uses, and to
 * Serialize.
 */
#include "app/profiles/ProfileSettings.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CProfileSettings, CObject, 1)

CProfileSettings& CProfileSettings::operator=(const CProfileSettings& other)
{
    if (this == &other)
        return *this;
    m_strBVProfile = other.m_strBVProfile;
    m_strFGProfile = other.m_strFGProfile;
    m_strROIProfile = other.m_strROIProfile;
    m_strClassesProfile = other.m_strClassesProfile;
    m_FolParams = other.m_FolParams;
    m_WhoThresholds = other.m_WhoThresholds;
    m_FolLkPyrParams = other.m_FolLkPyrParams;
    return *this;
}

void CProfileSettings::Serialize(CArchive& ar)
{
    // With an archive that is not XML, or without the element, the function ends early and the
    // run-time copy keeps its value too.
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(RUNTIME_CLASS(CProfileSettings));
    if (!node)
        return;
    node->DataNodeString(QStringLiteral("BVProfile"), m_strBVProfile);
    node->DataNodeString(QStringLiteral("FGProfile"), m_strFGProfile);
    node->DataNodeString(QStringLiteral("ROIProfile"), m_strROIProfile);
    node->DataNodeString(QStringLiteral("ClassesProfile"), m_strClassesProfile);
    // The blocks write into the same element as the names, so it is closed only after the last of
    // them.
    m_FolParams.SerializeXML(*node);
    m_FolLkPyrParams.SerializeXML(*node);
    m_WhoThresholds.SerializeXML(*node);
    node->Close();
    m_nRunTime = int(m_FolParams.FolParamRunTime);
}
