// Link libraries the device-link tests load besides the shipped one: built
// once with the link's version and no CreateClass, once with CreateClass but
// an older version (which must never be called).

#include "platform/devices/contract/DeviceLink.h"

extern "C" __attribute__((visibility("default"))) int DeviceLinkVersion()
{
    return TEST_LINK_VERSION;
}

#ifdef TEST_LINK_CREATE
extern "C" __attribute__((visibility("default"))) IDeviceLink* CreateClass()
{
    // Reaching this is the fault the test looks for.
    __builtin_trap();
}
#endif
