/*
 * Stores and loads a learned shape as XML. The model hands its polygon to the archive as a nested
 * object, and the polygon in turn stores or recreates its points one by one. The model and the
 * points use the same node calls for both directions, so values derived from them are worked out
 * again when storing as well as when loading. Only the polygon needs separate branches.
 */
#include "analysis/engine/GeometricModel.h"

#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLArchiveNode.h"

IMPLEMENT_SERIAL(CFeaturePoint, CObject, 1)
IMPLEMENT_SERIAL(CGeometricModel, CObject, 1)

CFeaturePoint& CFeaturePoint::operator=(const CFeaturePoint& other)
{
    m_nX = other.m_nX;
    m_nY = other.m_nY;
    m_ptStart = other.m_ptStart;
    m_ptEnd = other.m_ptEnd;
    m_bCorner = other.m_bCorner;
    m_bIsLine = other.m_bIsLine;
    m_dCurv = other.m_dCurv;
    m_bValid = other.m_bValid;
    m_nReserved = other.m_nReserved;
    return *this;
}

void CFeaturePoint::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    CXMLArchiveNode* node = xml ? xml->GetNode(QStringLiteral("CFeaturePoint")) : nullptr;
    if (!node)
        return;
    node->DataNodeInt(QStringLiteral("x"), m_nX);
    node->DataNodeInt(QStringLiteral("y"), m_nY);
    node->DataNodeDouble(QStringLiteral("curv"), m_dCurv);
    node->DataNodeInt(QStringLiteral("isline"), m_bIsLine);
    node->DataNodeInt(QStringLiteral("corner"), m_bCorner);
    // Needs x, y and the line flag, so it stands after their node calls. A corner at (12, -1) is
    // invalid, while a line with x = -1 is valid, since its position lies in start and end.
    m_bValid = m_bIsLine ? TRUE : (m_nX >= 0 && m_nY >= 0);
    if (m_bIsLine) {
        node->DataNodePoint(QStringLiteral("start"), m_ptStart);
        node->DataNodePoint(QStringLiteral("end"), m_ptEnd);
    }
    node->Close();
}

void CFeaturePolygon::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    if (ar.IsStoring()) {
        m_nIndex = 0;
        for (CFeaturePoint& point : *this) {
            point.Serialize(ar);
            ++m_nIndex;
        }
        return;
    }
    // Emptied first, so that loading into a used polygon replaces its points instead of appending
    // to them.
    RemoveAll();
    xml_detail::ReadChildObjects(*xml, [this](std::unique_ptr<CObject> object) {
        // Objects of another class are skipped. The lambda owns each object and destroys it on
        // return, so Add is given the point itself and not the pointer.
        if (auto* point = dynamic_cast<CFeaturePoint*>(object.get()))
            Add(*point);
    });
}

CGeometricModel::~CGeometricModel()
{
    Reset();
}

// The centre becomes (-1, -1), unlike the (0, 0) of a new model. The box keeps its size for now;
// the next Serialize sets it from the cleared axes.
void CGeometricModel::Reset()
{
    m_Polygon.RemoveAll();
    m_dAngleCone = 0.0;
    m_dReserved = 0.0;
    m_ptCenter = CPoint(-1, -1);
    m_ptRefPosition = CPoint(0, 0);
    m_nCorners = m_nLines = 0;
    m_nLongAxis = m_nShortAxis = 0;
    m_nEllipseLeftX = m_nEllipseLeftY = m_nEllipseRightX = m_nEllipseRightY = 0;
    m_nReserved[0] = m_nReserved[1] = m_nReserved[2] = 0;
}

// Starts from zero, so it can be repeated. A point that is neither line nor corner enters neither
// count.
void CGeometricModel::CountPoints()
{
    m_nLines = m_nCorners = 0;
    for (const CFeaturePoint& point : m_Polygon) {
        if (point.m_bIsLine)
            ++m_nLines;
        else if (point.m_bCorner)
            ++m_nCorners;
    }
}

void CGeometricModel::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    CXMLArchiveNode* node = xml ? xml->GetNode(QStringLiteral("CGeometricModel")) : nullptr;
    if (!node)
        return;
    node->DataNodeString(QStringLiteral("Name"), m_strName);
    node->DataNodeDouble(QStringLiteral("MaxDist"), m_dMaxDist);
    node->DataNodeDouble(QStringLiteral("CurvThres"), m_dCurvThres);
    node->DataNodeInt(QStringLiteral("MinMatchPoints"), m_nMinMatchPoints);
    node->DataNodeDouble(QStringLiteral("MaxLineAngle"), m_dMaxLineAngle);
    node->DataNodeObject(QStringLiteral("FeaturePolygon"), &m_Polygon);
    node->DataNodePoint(QStringLiteral("Center"), m_ptCenter);
    node->DataNodeInt(QStringLiteral("LongAxis"), m_nLongAxis);
    node->DataNodeInt(QStringLiteral("ShortAxis"), m_nShortAxis);
    node->DataNodeString(QStringLiteral("RefImage"), m_strRefImage);
    node->DataNodeDouble(QStringLiteral("Angle"), m_Box.angle);
    CPoint boxCenter(m_Box.x, m_Box.y);
    node->DataNodePoint(QStringLiteral("BoxCenter"), boxCenter);
    m_Box.x = boxCenter.x;
    m_Box.y = boxCenter.y;
    // Has to follow the reading of the axes and precede the box size below. Axes 80 and 30 with a
    // box centre of (120, 90) give an 80 by 30 box; with a centre of (0, 0) the box becomes 0 by
    // 0.
    if (m_Box.x == 0 && m_Box.y == 0)
        m_nLongAxis = m_nShortAxis = 0;
    for (int i = 0; i < 4; ++i)
        node->DataNodePoint(QStringLiteral("boxpoint%1").arg(i), m_Box.corners[i]);
    m_Box.width = m_nLongAxis;
    m_Box.height = m_nShortAxis;
    node->DataNodeDouble(QStringLiteral("AngleCone"), m_dAngleCone);
    node->DataNodePoint(QStringLiteral("RefPosition"), m_ptRefPosition);
    // The replacement comes after the node call: storing a model at (0, 0) writes (0, 0) and
    // leaves (204, 126) in memory.
    if (m_ptRefPosition.x == 0 && m_ptRefPosition.y == 0)
        m_ptRefPosition = CPoint(204, 126);
    node->DataNodeInt(QStringLiteral("EllipseLeft_x"), m_nEllipseLeftX);
    node->DataNodeInt(QStringLiteral("EllipseLeft_y"), m_nEllipseLeftY);
    node->DataNodeInt(QStringLiteral("EllipseRight_x"), m_nEllipseRightX);
    node->DataNodeInt(QStringLiteral("EllipseRight_y"), m_nEllipseRightY);
    node->Close();
    // Possible only now that the polygon has been loaded.
    CountPoints();
}
