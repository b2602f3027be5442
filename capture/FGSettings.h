#pragma once
// CFGSettings: one capture profile: source, video files, capture format and
// recording settings. Stored in the XML archive as a "CFGSettings" element
// with one child per value, in the order of the members below.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CFGSettings : public CObject {
    DECLARE_SERIAL(CFGSettings)

public:
    CFGSettings() = default;
    CFGSettings(const CFGSettings& other) : CObject(other) { *this = other; }
    // Copies every value.
    CFGSettings& operator=(const CFGSettings& other);
    bool operator==(const CFGSettings& other) const;

    // XML: reads or writes the "CFGSettings" element; a missing value keeps
    // what the member holds.
    void Serialize(CArchive& ar) override;

    int VideoSource = 1;           // "VideoSource"
    QString VideoFileInput;        // "VideoFileInput"
    QString VideoFileOutput;       // "VideoFileOutput"
    DWORD CaptureTime = 5000;      // "CaptureTime", ms
    DWORD CapWidth = 640;          // "CapWidth"
    DWORD CapHeight = 480;         // "CapHeight"
    WORD CapBitcount = 32;         // "CapBitcount"
    double CapFrameRate = 15.0;    // "CapFrameRate"
    DWORD CapCompression = 0;      // "CapCompression": FourCC or 0
    int CapPlayback = 0;           // "CapPlayback"
    int CapIndexFilename = 0;      // "CapIndexFilename"
    int CapFileSize = 10;          // "CapFileSize", MB
    DWORD CapInterval = 30;        // "CapInterval", ms
    int CapCompressorIndex = 0;    // "CapCompressorIndex"
    int CapIndex = 0;              // "CapIndex"
    int CapFileOverwrite = 0;      // "CapFileOverwrite"
    DWORD CameraZoom = 0;          // "CameraZoom"
    int IndexWDMDevice = 0;        // "IndexWDMDevice"
};
