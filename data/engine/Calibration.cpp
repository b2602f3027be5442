/*
 * Holds a pixel length, a unit code and three extents as plain fields, and copies, compares,
 * formats and stores them. The same five fields go to storage in two ways: as text keys of an INI
 * section through ReadProfile and WriteProfile, and as children of an XML node through Serialize.
 * Unit selects both the unit text and the divisor of GetVolumeMl. A new field has to be added to
 * the assignment, the comparison and all three storage methods.
 */
#include "data/engine/Calibration.h"

#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLValueText.h"
#include "platform/profile/PrivateProfile.h"

IMPLEMENT_SERIAL(CCalibration, CObject, 1)

namespace {
// The settings code reads these keys into a buffer of 200 characters.
constexpr int kProfileBufferLength = 199;
} // namespace

CCalibration& CCalibration::operator=(const CCalibration& other)
{
    Factor = other.Factor;
    Unit = other.Unit;
    xSize = other.xSize;
    ySize = other.ySize;
    zSize = other.zSize;
    return *this;
}

bool CCalibration::operator!=(const CCalibration& other) const
{
    return Factor != other.Factor || Unit != other.Unit || xSize != other.xSize || ySize != other.ySize ||
           zSize != other.zSize;
}

QString CCalibration::GetUnitText(int power) const
{
    const char* unit = nullptr;
    // The unit is checked before the power, so an undefined unit gives "[undefined]" even for a
    // power outside 0 to 3.
    switch (Unit) {
    case 0: unit = "\u00B5m"; break;
    case 1: unit = "mm"; break;
    case 2: unit = "cm"; break;
    default: return QStringLiteral("[undefined]");
    }
    const QString name = QString::fromUtf8(unit);
    switch (power) {
    case 0: return name;
    case 1: return QLatin1Char('[') + name + QLatin1Char(']');
    case 2: return QLatin1Char('[') + name + QChar(0x00B2) + QLatin1Char(']');
    case 3: return QLatin1Char('[') + name + QChar(0x00B3) + QLatin1Char(']');
    default: return {};
    }
}

double CCalibration::GetVolume() const
{
    return ySize * xSize * zSize;
}

double CCalibration::GetVolumeMl() const
{
    // One millilitre is 1 cubic centimetre, which is 1000 cubic millimetres or 1e12 cubic
    // micrometres. The default 640 x 480 x 10 in micrometres is 3072000, hence 3.072e-6 ml. Any
    // other unit code returns the volume unchanged.
    const double volume = GetVolume();
    if (Unit == 0)
        return volume / 1e12;
    if (Unit == 1)
        return volume / 1000.0;
    return volume;
}

void CCalibration::ReadProfile(const QString& section, const QString& iniFile)
{
    auto readDouble = [&](const char* key, double& field) {
        const QString text = GetPrivateProfileString(section, QLatin1String(key), QString(), iniFile)
                                 .left(kProfileBufferLength);
        if (!text.isEmpty())
            field = XmlTextToDouble(text); // the C library's conversion, whatever the locale
    };
    readDouble("Factor", Factor);
    // The current value is passed as the default, which keeps Unit when the key is missing.
    Unit = GetPrivateProfileInt(section, QStringLiteral("Unit"), Unit, iniFile);
    readDouble("xSize", xSize);
    readDouble("ySize", ySize);
    readDouble("zSize", zSize);
}

void CCalibration::WriteProfile(const QString& section, const QString& iniFile) const
{
    // %e keeps seven significant digits and %lf six decimals, so a Factor of 0.12345678 is stored
    // as 1.234568e-01. Values read back can therefore differ from the originals under the exact
    // operator!=.
    WritePrivateProfileString(section, QStringLiteral("Factor"), QString::asprintf("%e", Factor), iniFile);
    WritePrivateProfileString(section, QStringLiteral("Unit"), QString::asprintf("%d", Unit), iniFile);
    WritePrivateProfileString(section, QStringLiteral("xSize"), QString::asprintf("%lf", xSize), iniFile);
    WritePrivateProfileString(section, QStringLiteral("ySize"), QString::asprintf("%lf", ySize), iniFile);
    WritePrivateProfileString(section, QStringLiteral("zSize"), QString::asprintf("%lf", zSize), iniFile);
}

void CCalibration::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return; // only ever stored as XML
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CCalibration"));
    if (!node)
        return;
    // The same calls serve loading and storing; nothing here asks for the direction.
    node->DataNodeDouble(QStringLiteral("Factor"), Factor);
    node->DataNodeInt(QStringLiteral("Unit"), Unit);
    node->DataNodeDouble(QStringLiteral("xSize"), xSize);
    node->DataNodeDouble(QStringLiteral("ySize"), ySize);
    node->DataNodeDouble(QStringLiteral("zSize"), zSize);
    node->Close();
}
