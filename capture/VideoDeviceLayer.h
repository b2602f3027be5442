#pragma once
// The camera devices behind the "Camera (WDM)" source: what the live capture
// path (CPlayCap) asks of the machine's cameras, behind one interface so that
// tests hand it device lists, formats and control ranges of their own.
//
// Devices are addressed by their index in EnumDevices() (video nodes in node
// order). Pixel formats are V4L2 FourCCs; a format is listed only when the
// library can turn its frames into 24-bit BGR (or, for the test pattern, into
// the depth it names). Control ids are the V4L2 control ids
// (V4L2_CID_ZOOM_ABSOLUTE, V4L2_CID_PAN_ABSOLUTE, ...). Frame rates are
// frames per second as the device's fraction, kept as a double.
//
// Every member runs on the user-interface thread; a source that OpenSource
// returns runs its own frame thread once started.

#include "capture/CaptureClock.h"
#include "capture/LiveSource.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

// The four characters of a FourCC ("YUYV").
QString FourCCText(std::uint32_t fourcc);

// Bits per pixel the capture format reports for a FourCC: YUYV and the other
// packed 4:2:2 formats 16, GREY 8, RGB/BGR 24, 32-bit RGB 32, 16-bit grey 16,
// Bayer 8, planar 4:2:0 12, compressed formats 24. 0 for a FourCC nothing
// here converts (such a format is not listed).
int FourCCBitCount(std::uint32_t fourcc);

// True for the uncompressed RGB and grey FourCCs. A requested compression of
// 0 (uncompressed RGB in stored capture settings) matches these.
bool IsUncompressedRgb(std::uint32_t fourcc);

struct VideoFrameSize {
    int width = 0;
    int height = 0;
    std::vector<double> frameRates; // listed rates, fastest first where known
};

struct VideoPixelFormat {
    std::uint32_t fourcc = 0;
    QString description;
    std::vector<VideoFrameSize> sizes;
};

// A format chosen from the lists.
struct VideoCaptureFormat {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;
    std::uint32_t fourcc = 0;
};

// One control with its range; value is the control's value when listed.
struct VideoControl {
    std::uint32_t id = 0;
    QString name;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    bool boolean = false; // an on/off control (shown as a check box)
};

struct VideoDeviceInfo {
    QString path; // "/dev/video0"; empty for a device that is not a node
    QString name; // the card name the user sees
    int inputs = 0; // number of video inputs of the device
};

class CVideoDeviceLayer {
public:
    virtual ~CVideoDeviceLayer() = default;
    // The capture devices, in node order.
    virtual std::vector<VideoDeviceInfo> EnumDevices() = 0;
    // The device's formats that the library can deliver; empty for an index
    // outside the list.
    virtual std::vector<VideoPixelFormat> EnumFormats(int device) = 0;
    // The device's controls with their ranges and present values.
    virtual std::vector<VideoControl> EnumControls(int device) = 0;
    virtual bool GetControl(int device, std::uint32_t id, int& value) = 0;
    // Sets the control; the caller has checked the range.
    virtual bool SetControl(int device, std::uint32_t id, int value) = 0;
    // The format the device delivers when opened next.
    virtual bool GetFormat(int device, VideoCaptureFormat& format) = 0;
    // Chooses the format for the next open (the rate nearest to a listed one).
    virtual bool SetFormat(int device, const VideoCaptureFormat& format) = 0;
    // A live source over the device in its chosen format; null when it
    // cannot be opened.
    virtual std::unique_ptr<LiveSource> OpenSource(int device, std::shared_ptr<CCaptureClock> clock) = 0;
};

// The machine's cameras: the V4L2 capture nodes, then, when the environment
// variable TORVEX_TEST_PATTERN_CAMERA is set to 1, the test-pattern camera.
std::shared_ptr<CVideoDeviceLayer> MakeSystemDeviceLayer();

// The listed format with that FourCC and size, or null.
const VideoFrameSize* FindFrameSize(const std::vector<VideoPixelFormat>& formats, std::uint32_t fourcc, int width,
                                    int height);
// The listed rate nearest to rate (rate itself when none is listed).
double NearestFrameRate(const VideoFrameSize& size, double rate);
