/*
 * Copies, compares and stores one capture profile, a plain set of values without behaviour of its
 * own. The copy constructor goes through operator=, so assignment is the one place that decides
 * what a copy carries. Serialize hands each member by reference to a node of the XML archive, and
 * the same calls serve loading and saving. The three member lists below have to stay in step: a
 * value added to the class but left out of one of them is silently not copied, not compared or not
 * stored.
 */
#include "capture/FGSettings.h"

#include "platform/xml/XMLArchive.h"

// Pairs with DECLARE_SERIAL in the header and supplies the run-time class that Serialize passes to
// GetNode.
IMPLEMENT_SERIAL(CFGSettings, CObject, 1)

CFGSettings& CFGSettings::operator=(const CFGSettings& other)
{
    if (this == &other)
        return *this;
    VideoSource = other.VideoSource;
    VideoFileInput = other.VideoFileInput;
    VideoFileOutput = other.VideoFileOutput;
    CaptureTime = other.CaptureTime;
    CapWidth = other.CapWidth;
    CapHeight = other.CapHeight;
    CapBitcount = other.CapBitcount;
    CapFrameRate = other.CapFrameRate;
    CapCompression = other.CapCompression;
    CapPlayback = other.CapPlayback;
    CapIndexFilename = other.CapIndexFilename;
    CapFileSize = other.CapFileSize;
    CapInterval = other.CapInterval;
    CapCompressorIndex = other.CapCompressorIndex;
    CapIndex = other.CapIndex;
    CapFileOverwrite = other.CapFileOverwrite;
    CameraZoom = other.CameraZoom;
    IndexWDMDevice = other.IndexWDMDevice;
    return *this;
}

// Equal means that every stored value matches exactly. CapFrameRate is compared as a double
// without tolerance, so 15.0 and 15.000001 differ, and the file names are compared
// case-sensitively.
bool CFGSettings::operator==(const CFGSettings& o) const
{
    return VideoSource == o.VideoSource && VideoFileInput == o.VideoFileInput &&
           VideoFileOutput == o.VideoFileOutput && CaptureTime == o.CaptureTime && CapWidth == o.CapWidth &&
           CapHeight == o.CapHeight && CapBitcount == o.CapBitcount && CapFrameRate == o.CapFrameRate &&
           CapCompression == o.CapCompression && CapPlayback == o.CapPlayback &&
           CapIndexFilename == o.CapIndexFilename && CapFileSize == o.CapFileSize && CapInterval == o.CapInterval &&
           CapCompressorIndex == o.CapCompressorIndex && CapIndex == o.CapIndex &&
           CapFileOverwrite == o.CapFileOverwrite && CameraZoom == o.CameraZoom && IndexWDMDevice == o.IndexWDMDevice;
}

void CFGSettings::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    // With an archive that is not XML, or without a node for this class, the method returns early
    // and the members keep their values.
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(RUNTIME_CLASS(CFGSettings));
    if (!node)
        return;
    // The texts are the element names in the stored file: renaming one cuts the link to values
    // saved under the old name. The call has to match the member's type, such as Word for the
    // 16-bit CapBitcount.
    node->DataNodeInt(QStringLiteral("VideoSource"), VideoSource);
    node->DataNodeString(QStringLiteral("VideoFileInput"), VideoFileInput);
    node->DataNodeString(QStringLiteral("VideoFileOutput"), VideoFileOutput);
    node->DataNodeDword(QStringLiteral("CaptureTime"), CaptureTime);
    node->DataNodeDword(QStringLiteral("CapWidth"), CapWidth);
    node->DataNodeDword(QStringLiteral("CapHeight"), CapHeight);
    node->DataNodeWord(QStringLiteral("CapBitcount"), CapBitcount);
    node->DataNodeDouble(QStringLiteral("CapFrameRate"), CapFrameRate);
    node->DataNodeDword(QStringLiteral("CapCompression"), CapCompression);
    node->DataNodeInt(QStringLiteral("CapPlayback"), CapPlayback);
    node->DataNodeInt(QStringLiteral("CapIndexFilename"), CapIndexFilename);
    node->DataNodeInt(QStringLiteral("CapFileSize"), CapFileSize);
    node->DataNodeDword(QStringLiteral("CapInterval"), CapInterval);
    node->DataNodeInt(QStringLiteral("CapCompressorIndex"), CapCompressorIndex);
    node->DataNodeInt(QStringLiteral("CapIndex"), CapIndex);
    node->DataNodeInt(QStringLiteral("CapFileOverwrite"), CapFileOverwrite);
    node->DataNodeDword(QStringLiteral("CameraZoom"), CameraZoom);
    node->DataNodeInt(QStringLiteral("IndexWDMDevice"), IndexWDMDevice);
    node->Close();
}
