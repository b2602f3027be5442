#pragma once
// A grabber whose camera source lists the devices of a simulated device
// layer (test-pattern frames on the machine's clock), recording every
// control it is asked to set.

#include "capture/SimulatedDeviceLayer.h"
#include "tests/capture/GrabberFixture.h"

#include <linux/videodev2.h>

class RecordingDeviceLayer : public CSimulatedDeviceLayer {
public:
    using CSimulatedDeviceLayer::CSimulatedDeviceLayer;
    bool SetControl(int device, std::uint32_t id, int value) override
    {
        sets.push_back({id, value});
        return CSimulatedDeviceLayer::SetControl(device, id, value);
    }
    std::vector<std::pair<std::uint32_t, int>> sets;
};

// A camera named name with the test-pattern camera's formats and controls.
inline SimulatedDevice NamedCamera(const QString& name)
{
    SimulatedDevice device = CSimulatedDeviceLayer::TestPatternCamera();
    device.info.name = name;
    device.info.path = QStringLiteral("/dev/video-") + name;
    return device;
}

class DeviceFixture : public GrabberFixture {
protected:
    void UseCameras(std::vector<SimulatedDevice> devices)
    {
        m_layer = std::make_shared<RecordingDeviceLayer>(std::move(devices));
        m_grabber->SetClock(nullptr);
        m_grabber->GetPlayCap().SetDeviceLayer(m_layer);
    }
    int ControlValue(std::uint32_t id, int device = 0)
    {
        int value = -99999;
        m_layer->GetControl(device, id, value);
        return value;
    }
    std::shared_ptr<RecordingDeviceLayer> m_layer;
};
