/*
 * Holds the form parameters of a measurement, tests single values against them and moves them to
 * and from XML or a parameter file. The XML form carries the type flags, the model and the
 * detection settings; the parameter file carries fewer, and which ones depends on the program
 * name. Both hand filter 0 on to its own storing code. The program name is shared by all
 * instances.
 */
#include "analysis/engine/FormThres.h"

#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"

#include <QCoreApplication>
#include <QFileInfo>

IMPLEMENT_SERIAL(CFormThres, CObject, 1)

namespace {

QString g_programName;

constexpr int kTailBit = 18;
constexpr int kBorderBit = 19;

bool WritesModel()
{
    return CFormThres::ProgramName() == QLatin1String("VORTAL32");
}

} // namespace

void CFormThres::SetProgramName(const QString& name)
{
    g_programName = name.toUpper();
}

QString CFormThres::ProgramName()
{
    if (!g_programName.isEmpty())
        return g_programName;
    // Only the last suffix is removed: vortal32.exe gives VORTAL32, while vortal32.1.exe gives
    // VORTAL32.1 and so fails the exact comparison in WritesModel.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
}

CFormThres& CFormThres::Copy(const CFormThres& o)
{
    m_dwType = o.m_dwType;
    m_dwSpare = o.m_dwSpare;
    m_dwParameter = o.m_dwParameter;
    m_dwModel = o.m_dwModel;
    m_Filter0 = o.m_Filter0;
    m_Filter1 = o.m_Filter1;
    m_nFlagellumDetection = o.m_nFlagellumDetection;
    m_nTailColor = o.m_nTailColor;
    m_nMovementDetection = o.m_nMovementDetection;
    m_nMaxDistance = o.m_nMaxDistance;
    return *this;
}

// Must list the same fields as Copy, so that a fresh copy does not count as different. A change to
// m_dwType2 alone goes unreported, although Serialize stores that field.
BOOL CFormThres::Differs(const CFormThres& o) const
{
    return m_dwType != o.m_dwType || m_dwSpare != o.m_dwSpare || m_dwParameter != o.m_dwParameter ||
           m_dwModel != o.m_dwModel || m_Filter0.Differs(o.m_Filter0) || m_Filter1.Differs(o.m_Filter1) ||
           m_nFlagellumDetection != o.m_nFlagellumDetection || m_nTailColor != o.m_nTailColor ||
           m_nMovementDetection != o.m_nMovementDetection || m_nMaxDistance != o.m_nMaxDistance;
}

BOOL CFormThres::IsInRange(double value, int bit) const
{
    // The range test comes first because shifting by a negative count or by 32 and more is
    // undefined. With the default type 0x8000C, bit 4 is clear, so any length passes.
    if (bit < 0 || bit > 31 || !(m_dwType & (1u << bit)))
        return TRUE;
    const bool filtered = (m_Filter0.m_dwFilter & (1u << bit)) != 0;
    // Tail and border are yes/no values without bounds. The fraction is cut off first: with the
    // filter bit set, a tail value of 0.7 becomes 0 and fails, and a border value of 1 fails while
    // 0 passes.
    if (bit == kTailBit)
        return filtered ? BOOL(qint64(value) != 0) : TRUE;
    if (bit == kBorderBit)
        return filtered ? BOOL(qint64(value) != 1) : TRUE;
    return m_Filter0.IsInRange(value, bit);
}

void CFormThres::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return; // only ever stored as XML
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CFormThres"));
    if (!node)
        return;
    node->DataNodeDword(QStringLiteral("Type"), m_dwType);
    node->DataNodeDword(QStringLiteral("Type2"), m_dwType2);
    node->DataNodeDword(QStringLiteral("Parameter"), m_dwParameter);
    node->DataNodeDword(QStringLiteral("Model"), m_dwModel);
    node->DataNodeInt(QStringLiteral("FlagellumDetection"), m_nFlagellumDetection);
    node->DataNodeInt(QStringLiteral("TailColor"), m_nTailColor);
    node->DataNodeInt(QStringLiteral("MovementDetection"), m_nMovementDetection);
    node->DataNodeInt(QStringLiteral("MaxDistance"), m_nMaxDistance);
    // Closed before the filter is stored, otherwise the filter's element would land inside this
    // one instead of beside it.
    node->Close();
    m_Filter0.Serialize(ar);
}

void CFormThres::WriteIni(const QString& section, const QString& iniFile) const
{
    WritePrivateProfileInt(section, QStringLiteral("Type"), long(m_dwType), iniFile);
    if (WritesModel()) {
        WritePrivateProfileInt(section, QStringLiteral("Parameter"), long(m_dwParameter), iniFile);
        WritePrivateProfileInt(section, QStringLiteral("Model"), long(m_dwModel), iniFile);
    }
    m_Filter0.WriteIni(section, iniFile);
}

void CFormThres::ReadIni(const QString& section, const QString& iniFile)
{
    m_dwType = DWORD(GetPrivateProfileInt(section, QStringLiteral("Type"), int(m_dwType), iniFile));
    // The same test as in WriteIni: in other programs these two keys are neither written nor read,
    // and the members keep their values.
    if (WritesModel()) {
        m_dwParameter = DWORD(GetPrivateProfileInt(section, QStringLiteral("Parameter"), int(m_dwParameter), iniFile));
        m_dwModel = DWORD(GetPrivateProfileInt(section, QStringLiteral("Model"), int(m_dwModel), iniFile));
    }
    m_Filter0.ReadIni(section, iniFile);
}
