// The link library that ships with the program: a simulated device that
// records every frame of records it is sent.

#include "platform/devices/simulated/SimulatedDeviceLink.h"

namespace {

sSimulatedLinkLog g_log;

class CSimulatedLink final : public IDeviceLink {
public:
    std::uint8_t IsReady() override { return g_log.ready; }
    void Send(const sLinkRecord* records, int count) override
    {
        std::vector<sLinkRecord> frame;
        if (records && count > 0)
            frame.assign(records, records + count);
        g_log.frames.push_back(std::move(frame));
    }
    void Release() override
    {
        ++g_log.released;
        delete this;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) int DeviceLinkVersion()
{
    return kDeviceLinkVersion;
}

extern "C" __attribute__((visibility("default"))) IDeviceLink* CreateClass()
{
    ++g_log.created;
    return new CSimulatedLink;
}

extern "C" __attribute__((visibility("default"))) sSimulatedLinkLog* SimulatedDeviceLinkLog()
{
    return &g_log;
}
