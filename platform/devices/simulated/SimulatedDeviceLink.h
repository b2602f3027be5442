#pragma once
// The simulated device of the link library that ships with the program
// (libtorvex_devicelink.so): it accepts every frame and keeps what it was
// sent, so a test, or a machine without the real-time system, can read it.
//
// The library exports, beside the link functions,
//
//   extern "C" sSimulatedLinkLog* SimulatedDeviceLinkLog();
//
// the one log of the loaded library. Reset() forgets everything and makes
// the next link objects answer IsReady with ready.

#include "platform/devices/contract/DeviceLink.h"

#include <cstdint>
#include <vector>

struct sSimulatedLinkLog {
    int created = 0;            // link objects made by CreateClass
    int released = 0;           // Release calls
    std::uint8_t ready = 1;     // what IsReady answers
    std::vector<std::vector<sLinkRecord>> frames; // one entry per Send

    void Reset(std::uint8_t readyAnswer = 1)
    {
        created = released = 0;
        ready = readyAnswer;
        frames.clear();
    }
};

inline constexpr const char kSimulatedLinkLogExport[] = "SimulatedDeviceLinkLog";
