#pragma once
// CDeviceLinkLibrary: one loaded link library and the link object it made.
//
// The library is loaded by its absolute path only (a bare name would be
// looked up on the search path); one whose version export is missing or
// answers another version is unloaded again and counts as not loadable.
// A library without CreateClass, or whose CreateClass answers null, stays
// loaded without a link. The link object is released exactly once, before
// the library is unloaded, and never when CreateClass failed.

#include "platform/devices/contract/DeviceLink.h"

#include <QString>

class CDeviceLinkLibrary {
public:
    enum Result {
        Loaded,        // library and link object are there
        NotLoadable,   // no such file, not absolute, not a library, wrong version
        NoLinkObject,  // loaded, but CreateClass is missing or made nothing
    };

    // The link library that ships with the program.
    static QString DefaultFileName();

    CDeviceLinkLibrary() = default;
    CDeviceLinkLibrary(const CDeviceLinkLibrary&) = delete;
    CDeviceLinkLibrary& operator=(const CDeviceLinkLibrary&) = delete;
    ~CDeviceLinkLibrary() { Unload(); }

    // Loads the library (an earlier one is unloaded first) and makes the
    // link object.
    Result Load(const QString& absolutePath);
    // Releases the link object, then unloads the library.
    void Unload();

    bool IsLoaded() const { return m_hModule != nullptr; }
    // The link object, or null.
    IDeviceLink* GetLink() const { return m_pLink; }

private:
    void* m_hModule = nullptr;
    IDeviceLink* m_pLink = nullptr;
};
