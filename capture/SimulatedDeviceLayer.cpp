/*
 * Serves a table of made-up cameras through the device layer interface, all in memory. A device
 * number is an index into that table, and Find turns it into an entry or null, on which the
 * callers return an empty list, false or a null source. SetControl and SetFormat change the entry,
 * so later reads and OpenSource see the new state. OpenSource turns the chosen format into a
 * LiveFormat and hands it to the source maker if one is set, otherwise to a CTestPatternSource.
 */
#include "capture/SimulatedDeviceLayer.h"

#include "capture/TestPatternSource.h"

#include <linux/videodev2.h>

namespace {

// Each format made here offers the same four sizes. The first size and its first rate matter most:
// the constructor falls back on them. 30000 / 1001 is the exact form of 29.97 fps.
VideoPixelFormat SimulatedFormat(std::uint32_t fourcc, const QString& description)
{
    VideoPixelFormat format;
    format.fourcc = fourcc;
    format.description = description;
    format.sizes = {{320, 240, {30.0, 25.0, 15.0}},
                    {640, 480, {30000.0 / 1001.0, 15.0}},
                    {672, 512, {30.0, 15.0}},
                    {1280, 1024, {15.0}}};
    return format;
}

// The one value given is both the default and the current value at the start.
VideoControl SimulatedControl(std::uint32_t id, const QString& name, int minimum, int maximum, int step, int value)
{
    VideoControl control;
    control.id = id;
    control.name = name;
    control.minimum = minimum;
    control.maximum = maximum;
    control.step = step;
    control.defaultValue = value;
    control.value = value;
    return control;
}

} // namespace

CSimulatedDeviceLayer::CSimulatedDeviceLayer(std::vector<SimulatedDevice> devices) : m_devices(std::move(devices))
{
    for (SimulatedDevice& device : m_devices) {
        // Width 0 marks a device that came without a chosen format. It gets the first listed
        // format, size and rate, or 15 fps if that size lists no rates; with no formats or no
        // sizes the width stays 0.
        if (device.format.width == 0 && !device.formats.empty() && !device.formats.front().sizes.empty()) {
            const VideoFrameSize& size = device.formats.front().sizes.front();
            device.format = {size.width, size.height, size.frameRates.empty() ? 15.0 : size.frameRates.front(),
                             device.formats.front().fourcc};
        }
    }
}

SimulatedDevice CSimulatedDeviceLayer::TestPatternCamera()
{
    SimulatedDevice device;
    device.info.name = QStringLiteral("Test pattern");
    device.info.inputs = 1;
    device.formats = {SimulatedFormat(V4L2_PIX_FMT_BGR24, QStringLiteral("24-bit BGR 8-8-8")),
                      SimulatedFormat(V4L2_PIX_FMT_YUYV, QStringLiteral("YUYV 4:2:2")),
                      SimulatedFormat(V4L2_PIX_FMT_GREY, QStringLiteral("8-bit Greyscale"))};
    // V4L2 counts pan and tilt in arc seconds, so 36000 is 10 degrees and the step of 3600 is one
    // degree.
    device.controls = {SimulatedControl(V4L2_CID_BRIGHTNESS, QStringLiteral("Brightness"), 0, 255, 1, 128),
                       SimulatedControl(V4L2_CID_ZOOM_ABSOLUTE, QStringLiteral("Zoom, Absolute"), 0, 10, 1, 0),
                       SimulatedControl(V4L2_CID_PAN_ABSOLUTE, QStringLiteral("Pan, Absolute"), -36000, 36000, 3600, 0),
                       SimulatedControl(V4L2_CID_TILT_ABSOLUTE, QStringLiteral("Tilt, Absolute"), -36000, 36000, 3600, 0)};
    // A format set here is left alone by the constructor, which would otherwise choose 30 fps, the
    // first rate listed for this size.
    device.format = {320, 240, 15.0, V4L2_PIX_FMT_BGR24};
    return device;
}

// The pointer leads into m_devices itself, so a change made through it lasts. It must not be kept
// across a change to the vector's size.
SimulatedDevice* CSimulatedDeviceLayer::Find(int device)
{
    if (device < 0 || device >= int(m_devices.size()))
        return nullptr;
    return &m_devices[std::size_t(device)];
}

std::vector<VideoDeviceInfo> CSimulatedDeviceLayer::EnumDevices()
{
    std::vector<VideoDeviceInfo> list;
    for (const SimulatedDevice& device : m_devices)
        list.push_back(device.info);
    return list;
}

std::vector<VideoPixelFormat> CSimulatedDeviceLayer::EnumFormats(int device)
{
    const SimulatedDevice* found = Find(device);
    return found ? found->formats : std::vector<VideoPixelFormat>{};
}

std::vector<VideoControl> CSimulatedDeviceLayer::EnumControls(int device)
{
    const SimulatedDevice* found = Find(device);
    return found ? found->controls : std::vector<VideoControl>{};
}

bool CSimulatedDeviceLayer::GetControl(int device, std::uint32_t id, int& value)
{
    if (SimulatedDevice* found = Find(device)) {
        for (const VideoControl& control : found->controls) {
            if (control.id == id) {
                value = control.value;
                return true;
            }
        }
    }
    return false;
}

bool CSimulatedDeviceLayer::SetControl(int device, std::uint32_t id, int value)
{
    if (SimulatedDevice* found = Find(device)) {
        // Taken by reference, so the new value lands in the device's table, where GetControl and
        // EnumControls read it.
        for (VideoControl& control : found->controls) {
            if (control.id == id) {
                control.value = value;
                return true;
            }
        }
    }
    return false;
}

bool CSimulatedDeviceLayer::GetFormat(int device, VideoCaptureFormat& format)
{
    const SimulatedDevice* found = Find(device);
    if (!found)
        return false;
    format = found->format;
    return true;
}

bool CSimulatedDeviceLayer::SetFormat(int device, const VideoCaptureFormat& format)
{
    SimulatedDevice* found = Find(device);
    if (!found)
        return false;
    // The asked format must match a listed fourcc and size; a refused one leaves the earlier
    // choice in place.
    const VideoFrameSize* size = FindFrameSize(found->formats, format.fourcc, format.width, format.height);
    if (!size)
        return false;
    found->format = format;
    // Replaces the asked rate just copied with one chosen from the rates of this size.
    found->format.frameRate = NearestFrameRate(*size, format.frameRate);
    return true;
}

int CSimulatedDeviceLayer::FrameBitCount(std::uint32_t fourcc)
{
    // The depth is that of the delivered frame, not of the camera format: YUYV takes 16 bits per
    // pixel in V4L2 but falls to the default and gives 24.
    switch (fourcc) {
    case V4L2_PIX_FMT_GREY: return 8;
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_XBGR32: return 32;
    default: return 24;
    }
}

std::unique_ptr<LiveSource> CSimulatedDeviceLayer::OpenSource(int device, std::shared_ptr<CCaptureClock> clock)
{
    const SimulatedDevice* found = Find(device);
    if (!found)
        return nullptr;
    // The source gets a copy of the format as it is now, so a later SetFormat does not reach a
    // source that is already open.
    LiveFormat format;
    format.width = found->format.width;
    format.height = found->format.height;
    format.bitCount = FrameBitCount(found->format.fourcc);
    format.frameRate = found->format.frameRate;
    if (m_maker)
        return m_maker(format, std::move(clock));
    return std::make_unique<CTestPatternSource>(format, std::move(clock));
}
