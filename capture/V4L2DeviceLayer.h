#pragma once
// The machine's V4L2 cameras. A thin layer over linux/videodev2.h does what
// OpenCV's capture does not: it lists the capture nodes (/dev/video* in node
// order, nodes without video capture skipped, the card name as the friendly
// name, the number of video inputs), their formats with sizes and frame
// intervals, and their controls with ranges. Frames come through
// cv::VideoCapture (CV4L2Source).

#include "capture/VideoDeviceLayer.h"

#include <map>

class CV4L2DeviceLayer : public CVideoDeviceLayer {
public:
    std::vector<VideoDeviceInfo> EnumDevices() override;
    std::vector<VideoPixelFormat> EnumFormats(int device) override;
    std::vector<VideoControl> EnumControls(int device) override;
    bool GetControl(int device, std::uint32_t id, int& value) override;
    bool SetControl(int device, std::uint32_t id, int value) override;
    bool GetFormat(int device, VideoCaptureFormat& format) override;
    bool SetFormat(int device, const VideoCaptureFormat& format) override;
    std::unique_ptr<LiveSource> OpenSource(int device, std::shared_ptr<CCaptureClock> clock) override;

private:
    // The node of the device at index (from the last EnumDevices); empty
    // outside the list.
    QString NodeOf(int device) const;

    std::vector<VideoDeviceInfo> m_devices;
    std::map<QString, VideoCaptureFormat> m_chosen; // by node
};
