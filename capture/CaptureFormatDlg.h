#pragma once
// "Capture format": the pixel format, the frame size and the frame rate of
// the bound camera, each chosen from the device's own lists (the sizes of the
// chosen format, the rates of the chosen size). OK keeps the choice.

#include "capture/VideoDeviceLayer.h"
#include "platform/kit/KitDialog.h"

class QComboBox;

class CCaptureFormatDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 391;
    static constexpr int kFormatId = 3911;
    static constexpr int kSizeId = 3912;
    static constexpr int kRateId = 3913;

    // Opens on current when the lists hold it, else on the first entries.
    CCaptureFormatDlg(std::vector<VideoPixelFormat> formats, const VideoCaptureFormat& current,
                      QWidget* parent = nullptr);

    // The chosen format (valid after OK).
    VideoCaptureFormat GetFormat() const;

private:
    void FillSizes();
    void FillRates();

    std::vector<VideoPixelFormat> m_formats;
    VideoCaptureFormat m_current;
    QComboBox* m_pFormat;
    QComboBox* m_pSize;
    QComboBox* m_pRate;
};
