#pragma once
// CAVIOptionsDlg: the video compression options of the AVI writer. The user
// picks how frames are stored: uncompressed (the DIB pixels as they are) or
// Motion JPEG (each frame a JPEG of the given quality).

#include "platform/framework/Dialog.h"

class QComboBox;
class QSpinBox;

class CAVIOptionsDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDC_COMPRESSOR = 1000;
    static constexpr int IDC_QUALITY = 1001;

    explicit CAVIOptionsDlg(QWidget* parent = nullptr);

    // CAVI::AVI_UNCOMPRESSED or CAVI::AVI_MJPEG.
    int m_nCompression = 0;
    // JPEG quality 1..100 of Motion JPEG frames.
    int m_nQuality = 90;

    void OnOK() override;

protected:
    bool OnInitDialog() override;

private:
    QComboBox* m_ctrlCompressor = nullptr;
    QSpinBox* m_ctrlQuality = nullptr;
};
