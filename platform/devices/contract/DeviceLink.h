#pragma once
// The device link: the bridge through which the device-link tracking form
// passes every frame's object positions to an outside real-time system.
//
// A link library exports three C functions:
//
//   extern "C" int DeviceLinkVersion();     // kDeviceLinkVersion
//   extern "C" IDeviceLink* CreateClass();  // the link object, or null
//
// and the link object answers three operations, in this order:
//   IsReady  1 when the device accepts records (any other value: not ready);
//   Send     a buffer of records and their number, one call per frame;
//   Release  the object is finished with and frees itself; called once, and
//            always before the library is unloaded.
//
// A record is three doubles: x, y (image pixels) and area (pixels). A record
// of zeros stands for an object slot without a running object.

#include <cstdint>

struct sLinkRecord {
    double x = 0.0;
    double y = 0.0;
    double area = 0.0;
};

class IDeviceLink {
public:
    virtual std::uint8_t IsReady() = 0;
    virtual void Send(const sLinkRecord* records, int count) = 0;
    virtual void Release() = 0;

protected:
    ~IDeviceLink() = default;
};

// Raised whenever the operations above or their records change; a library
// of another version is not loaded.
constexpr int kDeviceLinkVersion = 1;

inline constexpr const char kDeviceLinkVersionExport[] = "DeviceLinkVersion";
inline constexpr const char kDeviceLinkCreateExport[] = "CreateClass";
