#pragma once
// Cameras without hardware: each simulated device lists the formats and
// controls it was given, keeps its control values and chosen format, and
// delivers the test pattern (CTestPatternSource) in the chosen size and rate.
// Frames are 24-bit BGR, as a real camera's after conversion, except for the
// GREY and 32-bit RGB formats, whose frames keep 8 and 32 bits.
//
// The machine's device list ends with one of these ("Test pattern") when
// TORVEX_TEST_PATTERN_CAMERA is 1, so every camera path runs without a
// camera; tests build their own device tables with it.

#include "capture/VideoDeviceLayer.h"

#include <functional>

struct SimulatedDevice {
    VideoDeviceInfo info;
    std::vector<VideoPixelFormat> formats;
    std::vector<VideoControl> controls;
    VideoCaptureFormat format; // the chosen format (the first listed when empty)
};

// Makes the frames of a device in place of the test pattern.
using SimulatedSourceMaker =
    std::function<std::unique_ptr<LiveSource>(const LiveFormat& format, std::shared_ptr<CCaptureClock> clock)>;

class CSimulatedDeviceLayer : public CVideoDeviceLayer {
public:
    explicit CSimulatedDeviceLayer(std::vector<SimulatedDevice> devices = {});

    // The test-pattern camera: BGR3, YUYV and GREY at 320 x 240, 640 x 480,
    // 672 x 512 and 1280 x 1024 (15, 25 and 30 fps; 29.97 fps at 640 x 480),
    // zoom 0..10, pan and tilt -36000..36000, brightness 0..255.
    static SimulatedDevice TestPatternCamera();

    void SetSourceMaker(SimulatedSourceMaker maker) { m_maker = std::move(maker); }
    SimulatedDevice& Device(int index) { return m_devices.at(std::size_t(index)); }

    std::vector<VideoDeviceInfo> EnumDevices() override;
    std::vector<VideoPixelFormat> EnumFormats(int device) override;
    std::vector<VideoControl> EnumControls(int device) override;
    bool GetControl(int device, std::uint32_t id, int& value) override;
    bool SetControl(int device, std::uint32_t id, int value) override;
    bool GetFormat(int device, VideoCaptureFormat& format) override;
    bool SetFormat(int device, const VideoCaptureFormat& format) override;
    std::unique_ptr<LiveSource> OpenSource(int device, std::shared_ptr<CCaptureClock> clock) override;

    // The depth of the frames a format delivers here.
    static int FrameBitCount(std::uint32_t fourcc);

private:
    SimulatedDevice* Find(int device);

    std::vector<SimulatedDevice> m_devices;
    SimulatedSourceMaker m_maker;
};
