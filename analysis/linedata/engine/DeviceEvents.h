#pragma once
// The device events of a line-data recording ("On1", "Off", "HighOn", ...)
// go to a device library with one entry:
//
//   extern "C" long ProcessEvent(const char* name);   // UTF-8 event name
//
// The library is loaded once, by its full path in the program's library
// folder; when it is missing or has no such entry every event is dropped
// without a message. There is no parallel-port driver here: the library
// that ships with the program is the simulated device (SimulatedDevice.cpp),
// which records the names it receives.

#include "analysis/linedata/engine/LineDataStep.h"

#include <QString>

class CDeviceEventLibrary final : public ILineDataEvents {
public:
    // File name of the device library in the program's library folder.
    static QString DefaultFileName();
    // The folder of the program's own libraries (ends in '/').
    static QString LibraryFolder();

    CDeviceEventLibrary() = default;
    CDeviceEventLibrary(const CDeviceEventLibrary&) = delete;
    CDeviceEventLibrary& operator=(const CDeviceEventLibrary&) = delete;
    ~CDeviceEventLibrary() override;

    // Loads once (a library already loaded is kept); absolute paths only;
    // empty: the default library. True when the entry was found.
    bool Load(const QString& absolutePath = {});
    bool IsBound() const { return m_pEntry != nullptr; }
    // The entry's answer; 0 without a bound library.
    long ProcessEvent(const QString& name) override;

private:
    void* m_hModule = nullptr;
    long (*m_pEntry)(const char*) = nullptr;
};
