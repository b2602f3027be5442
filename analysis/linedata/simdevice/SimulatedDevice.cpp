// The simulated device: the device library for machines without a device.
// It records every event name it receives; SimulatedDeviceEvents gives them
// as one text, one name a line, and SimulatedDeviceClear forgets them.

#include <mutex>
#include <string>

namespace {

std::mutex g_lock;
std::string g_events;

} // namespace

extern "C" __attribute__((visibility("default"))) long ProcessEvent(const char* name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_events += name ? name : "";
    g_events += '\n';
    return 1;
}

extern "C" __attribute__((visibility("default"))) const char* SimulatedDeviceEvents()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_events.c_str();
}

extern "C" __attribute__((visibility("default"))) void SimulatedDeviceClear()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_events.clear();
}
