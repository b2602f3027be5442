/*
 * Copies, compares and serializes the camera settings of a profile. Each of the three functions
 * lists the fields by hand, so a new field must be added to all of them or it is lost in copies,
 * ignored in comparisons or not saved. The copy constructor relies on the assignment operator.
 */
#include "plugins/mil/core/MilSettings.h"

#include "platform/xml/XMLArchive.h"

IMPLEMENT_SERIAL(CMilSettings, CObject, 1)

CMilSettings& CMilSettings::operator=(const CMilSettings& other)
{
    CameraID = other.CameraID;
    Gain = other.Gain;
    Offset = other.Offset;
    Lut = other.Lut;
    Hue = other.Hue;
    GrabExposureTime = other.GrabExposureTime;
    Sharpness = other.Sharpness;
    WhiteBalU = other.WhiteBalU;
    WhiteBalV = other.WhiteBalV;
    AutoExposure = other.AutoExposure;
    Saturation = other.Saturation;
    return *this;
}

bool CMilSettings::operator==(const CMilSettings& o) const
{
    // The exposure time is compared exactly, so even a tiny rounding difference makes two settings
    // unequal.
    return CameraID == o.CameraID && Gain == o.Gain && Offset == o.Offset && Lut == o.Lut && Hue == o.Hue &&
           GrabExposureTime == o.GrabExposureTime && Sharpness == o.Sharpness && WhiteBalU == o.WhiteBalU &&
           WhiteBalV == o.WhiteBalV && AutoExposure == o.AutoExposure && Saturation == o.Saturation;
}

void CMilSettings::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    // Without an XML archive or the element's node, the members keep their present values.
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(RUNTIME_CLASS(CMilSettings));
    if (!node)
        return;
    // Passes a BYTE through an int in both directions. Starting from the current value lets a
    // missing key keep it; a stored 300 comes back as 44, its low 8 bits.
    const auto byteNode = [node](const char* key, BYTE& value) {
        int wide = value;
        node->DataNodeInt(QLatin1String(key), wide);
        value = static_cast<BYTE>(wide & 0xFF);
    };
    node->DataNodeInt(QStringLiteral("CameraID"), CameraID);
    byteNode("Gain", Gain);
    byteNode("Offset", Offset);
    byteNode("Lut", Lut);
    byteNode("Hue", Hue);
    node->DataNodeInt(QStringLiteral("Sharpness"), Sharpness);
    node->DataNodeInt(QStringLiteral("WhiteBalU"), WhiteBalU);
    node->DataNodeInt(QStringLiteral("WhiteBalV"), WhiteBalV);
    node->DataNodeInt(QStringLiteral("AutoExposure"), AutoExposure);
    node->DataNodeInt(QStringLiteral("Saturation"), Saturation);
    node->DataNodeDouble(QStringLiteral("GrabExposureTime"), GrabExposureTime);
    node->Close();
}
