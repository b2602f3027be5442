/*
 * Tests measured values against a lower and an upper set of limits and stores both sets as XML or
 * in an ini section. A feature is named by its bit number, and the same bit in m_dwFeatures of
 * m_Min or m_Max switches that side's limit on. IsInRange finds the limit through LimitBit and
 * LimitOf, with the mean colour as a case of its own. The ini form carries only the filters and
 * the limits of area, FF, length, width and mean colour; the others exist in the XML form alone.
 */
#include "analysis/engine/ClassVector.h"

#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLValueText.h"

IMPLEMENT_SERIAL(CClassVector, CObject, 1)

namespace {

// The three bits act as one group: any of them set in a side's m_dwFeatures switches on that
// side's limit for all three colour bytes.
constexpr DWORD kMeanColorBits = (1u << 8) | (1u << 9) | (1u << 10);
// Parameter files are read into a buffer of 200 characters.
constexpr int kIniTextLength = 199;

// This list must match the cases of LimitOf. A bit listed here but not there would be compared
// with 0.
bool LimitBit(int bit)
{
    switch (bit) {
    case 2: case 3: case 4: case 5: case 11: case 12: case 16: case 17:
        return true;
    default:
        return false;
    }
}

double LimitOf(const CFeature& f, int bit)
{
    switch (bit) {
    case 2: return f.m_fArea;
    case 3: return f.m_fFF;
    case 4: return f.m_fLength;
    case 5: return f.m_fWidth;
    case 11: return f.m_dHomogenity;
    case 12: return f.m_dConvexity;
    case 16: return f.m_fCurvature;
    case 17: return f.m_fAreaHoles;
    default: return 0.0;
    }
}

// Byte 0 is the lowest: for 0x0A141E, i = 1 gives 0x14, which is 20.
BYTE ColorByte(DWORD color, int i)
{
    return BYTE((color >> (8 * i)) & 0xFF);
}

// A missing or empty entry leaves value as it is, so the caller's present value is the default.
void ReadIniFloat(const QString& section, const char* key, float& value, const QString& iniFile)
{
    const QString text =
        GetPrivateProfileString(section, QLatin1String(key), QString(), iniFile).left(kIniTextLength);
    if (!text.isEmpty())
        value = float(XmlTextToDouble(text)); // the C library's conversion in the "C" locale
}

} // namespace

CClassVector::CClassVector()
{
    // These values alone reject nothing: IsInRange looks at a limit only when its bit is set in
    // m_dwFeatures of the same side.
    m_Min.m_fArea = 1.0f;
    m_Max.m_fArea = 500000.0f;
    m_Min.m_fFF = 1.0f;
    m_Max.m_fFF = 5.0f;
    m_Min.m_fLength = 0.1f;
    m_Max.m_fLength = 100.0f;
    m_Min.m_fWidth = 0.1f;
    m_Max.m_fWidth = 100.0f;
    m_Min.m_lMeanColor = 0;
    // With 0 as the lower limit this admits every colour of three bytes.
    m_Max.m_lMeanColor = 0xFFFFFF;
    // Percentages in the measurement, but stored files carry 0 … 1.
    m_Min.m_dHomogenity = 0.0;
    m_Max.m_dHomogenity = 1.0;
    m_Min.m_dConvexity = 0.0;
    m_Max.m_dConvexity = 1.0;
    m_Min.m_fCurvature = 0.0f;
    m_Max.m_fCurvature = 360.0f;
    m_Min.m_fNC = 0.0f;
    m_Max.m_fNC = 1.0f;
    m_Min.m_wNuclei = 0;
    m_Max.m_wNuclei = 3;
}

CClassVector& CClassVector::Copy(const CClassVector& other)
{
    m_Min = other.m_Min;
    m_Max = other.m_Max;
    m_dwFilter = other.m_dwFilter;
    return *this;
}

BOOL CClassVector::Differs(const CClassVector& other) const
{
    return (m_Min != other.m_Min) || (m_Max != other.m_Max) || m_dwFilter != other.m_dwFilter;
}

// Both limits are inclusive and work independently. With only the lower area limit of 1 switched
// on, 0.5 fails, 1 passes and so does 600000. A bit without a limit here passes.
BOOL CClassVector::IsInRange(double value, int bit) const
{
    // Must come before the shift, which is undefined for a negative count or one above 31.
    if (bit < 0 || bit > 31)
        return TRUE;
    const DWORD mask = 1u << bit;
    if (LimitBit(bit)) {
        if ((m_Min.m_dwFeatures & mask) && value < LimitOf(m_Min, bit))
            return FALSE;
        if ((m_Max.m_dwFeatures & mask) && value > LimitOf(m_Max, bit))
            return FALSE;
        return TRUE;
    }
    if (mask & kMeanColorBits) {
        // The colour arrives as a double; its fraction is dropped before the bytes are taken.
        const DWORD color = DWORD(qint64(value));
        for (int i = 0; i < 3; ++i) {
            // The colour is compared byte by byte, not as one number: 0x200000 is larger than a
            // lower limit of 0x000001, yet it fails because its lowest byte is 0.
            if ((m_Min.m_dwFeatures & kMeanColorBits) && ColorByte(color, i) < ColorByte(m_Min.m_lMeanColor, i))
                return FALSE;
            if ((m_Max.m_dwFeatures & kMeanColorBits) && ColorByte(color, i) > ColorByte(m_Max.m_lMeanColor, i))
                return FALSE;
        }
    }
    return TRUE;
}

// Answers for the area only, whether or not its limit is switched on. which selects 0 the middle,
// 1 the lower and 2 the upper limit; with the constructor's values the middle is (1 + 500000) / 2
// = 250000.5.
double CClassVector::GetLimit(int bit, int which) const
{
    if (bit != 2)
        return 0.0;
    switch (which) {
    case 0: return (double(m_Min.m_fArea) + double(m_Max.m_fArea)) / 2.0;
    case 1: return m_Min.m_fArea;
    case 2: return m_Max.m_fArea;
    default: return 0.0;
    }
}

void CClassVector::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return; // only ever stored as XML
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CClassVector"));
    if (!node)
        return;
    // The element names are the stored format: after a renaming, values in existing files would no
    // longer be found under the new name.
    node->DataNodeDword(QStringLiteral("Filter"), m_dwFilter);
    node->DataNodeDword(QStringLiteral("MinFilter"), m_Min.m_dwFeatures);
    node->DataNodeDword(QStringLiteral("MaxFilter"), m_Max.m_dwFeatures);
    node->DataNodeFloat(QStringLiteral("MinArea"), m_Min.m_fArea);
    node->DataNodeFloat(QStringLiteral("MaxArea"), m_Max.m_fArea);
    node->DataNodeFloat(QStringLiteral("MinFF"), m_Min.m_fFF);
    node->DataNodeFloat(QStringLiteral("MaxFF"), m_Max.m_fFF);
    node->DataNodeFloat(QStringLiteral("MinLength"), m_Min.m_fLength);
    node->DataNodeFloat(QStringLiteral("MaxLength"), m_Max.m_fLength);
    node->DataNodeFloat(QStringLiteral("MinWidth"), m_Min.m_fWidth);
    node->DataNodeFloat(QStringLiteral("MaxWidth"), m_Max.m_fWidth);
    node->DataNodeDword(QStringLiteral("MinMeanColor"), m_Min.m_lMeanColor);
    node->DataNodeDword(QStringLiteral("MaxMeanColor"), m_Max.m_lMeanColor);
    node->DataNodeDouble(QStringLiteral("MinHomogenity"), m_Min.m_dHomogenity);
    node->DataNodeDouble(QStringLiteral("MaxHomogenity"), m_Max.m_dHomogenity);
    node->DataNodeDouble(QStringLiteral("MinConvexity"), m_Min.m_dConvexity);
    node->DataNodeDouble(QStringLiteral("MaxConvexity"), m_Max.m_dConvexity);
    node->DataNodeFloat(QStringLiteral("MinCurvature"), m_Min.m_fCurvature);
    node->DataNodeFloat(QStringLiteral("MaxCurvature"), m_Max.m_fCurvature);
    // "/" cannot stand in an element name.
    node->DataNodeFloat(QStringLiteral("MinN_C"), m_Min.m_fNC);
    node->DataNodeFloat(QStringLiteral("MaxN_C"), m_Max.m_fNC);
    node->DataNodeWord(QStringLiteral("MinAnz.Nuclei"), m_Min.m_wNuclei);
    node->DataNodeWord(QStringLiteral("MaxAnz.Nuclei"), m_Max.m_wNuclei);
    node->DataNodeFloat(QStringLiteral("MinAreaHoles"), m_Min.m_fAreaHoles);
    node->DataNodeFloat(QStringLiteral("MaxAreaHoles"), m_Max.m_fAreaHoles);
    node->Close();
}

void CClassVector::WriteIni(const QString& section, const QString& iniFile) const
{
    // The value is written as a signed number, so a mask with bit 31 set appears negative in the
    // file; the cast to DWORD in ReadIni restores the bits of such an int.
    auto writeInt = [&](const char* key, DWORD value) {
        WritePrivateProfileString(section, QLatin1String(key), QString::asprintf("%d", int(value)), iniFile);
    };
    // Six decimals are kept, so 0.1 is written as 0.100000 and anything finer is lost.
    auto writeFloat = [&](const char* key, float value) {
        WritePrivateProfileString(section, QLatin1String(key), QString::asprintf("%f", double(value)), iniFile);
    };
    writeInt("Filter", m_dwFilter);
    writeInt("MinFilter", m_Min.m_dwFeatures);
    writeInt("MaxFilter", m_Max.m_dwFeatures);
    writeFloat("MinArea", m_Min.m_fArea);
    writeFloat("MaxArea", m_Max.m_fArea);
    writeFloat("MinFF", m_Min.m_fFF);
    writeFloat("MaxFF", m_Max.m_fFF);
    writeFloat("MinLength", m_Min.m_fLength);
    writeFloat("MaxLength", m_Max.m_fLength);
    writeFloat("MinWidth", m_Min.m_fWidth);
    writeFloat("MaxWidth", m_Max.m_fWidth);
    WritePrivateProfileInt(section, QStringLiteral("MinMeanColor"), long(m_Min.m_lMeanColor), iniFile);
    WritePrivateProfileInt(section, QStringLiteral("MaxMeanColor"), long(m_Max.m_lMeanColor), iniFile);
}

// Reads the keys WriteIni writes. Each present value serves as the default for its key, so a
// partial section changes only what it contains, and limits outside the ini form stay as they are.
void CClassVector::ReadIni(const QString& section, const QString& iniFile)
{
    auto readInt = [&](const char* key, DWORD& value) {
        value = DWORD(GetPrivateProfileInt(section, QLatin1String(key), int(value), iniFile));
    };
    readInt("Filter", m_dwFilter);
    readInt("MinFilter", m_Min.m_dwFeatures);
    readInt("MaxFilter", m_Max.m_dwFeatures);
    ReadIniFloat(section, "MinArea", m_Min.m_fArea, iniFile);
    ReadIniFloat(section, "MaxArea", m_Max.m_fArea, iniFile);
    ReadIniFloat(section, "MinFF", m_Min.m_fFF, iniFile);
    ReadIniFloat(section, "MaxFF", m_Max.m_fFF, iniFile);
    ReadIniFloat(section, "MinLength", m_Min.m_fLength, iniFile);
    ReadIniFloat(section, "MaxLength", m_Max.m_fLength, iniFile);
    ReadIniFloat(section, "MinWidth", m_Min.m_fWidth, iniFile);
    ReadIniFloat(section, "MaxWidth", m_Max.m_fWidth, iniFile);
    readInt("MinMeanColor", m_Min.m_lMeanColor);
    readInt("MaxMeanColor", m_Max.m_lMeanColor);
}
