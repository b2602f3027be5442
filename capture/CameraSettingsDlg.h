#pragma once
// "Camera settings": every control of the bound camera with its range, one
// row each (name, a slider or, for on/off controls, a check box, the value).
// A change is applied to the camera at once; Close ends the dialog. The
// caller reads back what it needs (the zoom) afterwards.

#include "capture/VideoDeviceLayer.h"
#include "platform/kit/KitDialog.h"

class CCameraSettingsDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 390;
    // Control i's slider or check box has the id kFirstControlId + i, its
    // value text kFirstValueId + i.
    static constexpr int kFirstControlId = 3900;
    static constexpr int kFirstValueId = 3950;

    CCameraSettingsDlg(CVideoDeviceLayer& layer, int device, const QString& deviceName, QWidget* parent = nullptr);

    const std::vector<VideoControl>& GetControls() const { return m_controls; }

private:
    void Apply(int index, int value);

    CVideoDeviceLayer& m_layer;
    int m_device;
    std::vector<VideoControl> m_controls;
};
