#pragma once
// CMilSettings: the camera settings of one profile of the frame-grabber
// plug-in (brightness, gain, LUT, hue, camera features, exposure and the
// camera format's index). Stored in the XML archive as a "CMilSettings"
// element; BYTE values are written as decimal numbers and read back
// truncated to 8 bits.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

class CMilSettings : public CObject {
    DECLARE_SERIAL(CMilSettings)

public:
    CMilSettings() = default;
    CMilSettings(const CMilSettings& other) : CObject(other) { *this = other; }
    // Copies all eleven values.
    CMilSettings& operator=(const CMilSettings& other);
    bool operator==(const CMilSettings& other) const;

    // Reads or writes the "CMilSettings" element; a missing value keeps the member.
    void Serialize(CArchive& ar) override;

    int CameraID = 0;                // "CameraID": index in the format list, 1000 when absent
    BYTE Gain = 127;                 // "Gain"
    BYTE Offset = 127;               // "Offset" (brightness)
    BYTE Lut = 0;                    // "Lut": odd inverts 8-bit snapshots
    BYTE Hue = 127;                  // "Hue"
    double GrabExposureTime = 0.0;   // "GrabExposureTime"
    int Sharpness = 0;               // "Sharpness"
    int WhiteBalU = 64;              // "WhiteBalU"
    int WhiteBalV = 64;              // "WhiteBalV"
    int AutoExposure = 255;          // "AutoExposure"
    int Saturation = 127;            // "Saturation"
};
