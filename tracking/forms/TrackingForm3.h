#pragma once
// CTrackingForm3: the tracking form of the device-link edition (form 308):
// the track view on the left, live video on the right, the title "- Torvex
// Tracking System für Velmark -" and the count field. Its tracking document
// follows contours (mode 45012); Start runs the device-link run, which
// sends every frame's object positions through the device link and shows
// "Count:%d".
//
// The link library is loaded at the initial update by its full path in the
// program's library folder; without it ("Can not load dSPACELink.dll") the
// form tracks without a link. The link object is released when the form
// goes, before the library is unloaded.

#include "platform/devices/link/DeviceLinkLibrary.h"
#include "tracking/forms/TrackingFormBase.h"

class CTrackingForm3 : public CTrackingFormBase {
    Q_OBJECT
    DECLARE_DYNCREATE(CTrackingForm3)
public:
    enum : UINT { IDD = 308 };

    CTrackingForm3();
    ~CTrackingForm3() override;

    void OnInitialUpdate() override;
    void OnStart();

    // The link library to load: empty for the one in the program's library
    // folder (tests point it elsewhere).
    static void SetLinkLibraryPath(const QString& path);
    static QString LinkLibraryPath();
    // Loads the link library and hands a ready link to the tracking
    // document; the message box when the library cannot be loaded.
    void LoadDeviceLink();
    const CDeviceLinkLibrary& GetLinkLibrary() const { return m_Link; }

protected:
    void OnDestroy() override;

private:
    CDeviceLinkLibrary m_Link;
};
