#pragma once
// CMetDlg (301 "Video Options for Matrox MeteorII", also CronosPlus): zoom,
// format and channel combos, brightness and contrast bars (0..255), the hue
// bar for colour images or the LUT bar (0..4) for 8-bit images, the
// exposure time (family 24), Videorecorder, Delay, scale and the options.
// Bars, channel, format, zoom and scale act on the board at once; OK stores
// Delay and the options.

#include "plugins/mil/core/BoardDlg.h"

class QLabel;
class QScrollBar;

class CMetDlg : public CBoardDlg {
    Q_OBJECT
public:
    enum {
        IDD = 301, IDC_BROWSE = 221, IDC_BRIGHTNESS_LABEL = 1001, IDC_BRIGHTNESS = 1002, IDC_CONTRAST_LABEL = 1003,
        IDC_CONTRAST = 1004, IDC_LUT_LABEL = 1005, IDC_HUE_LABEL = 1006, IDC_LUT = 1007, IDC_HUE = 1008,
        IDC_VCR = 1026, IDC_DELAY = 1042, IDC_CHANNEL = 1058, IDC_EXPOSURE = 10003
    };

    CMetDlg(CFGMIL* board, QWidget* parent);

    void LoadFromBoard() override;

    int m_nChannel = 0;
    int m_bVCR = 0;
    int m_nDelay = 500;
    double m_dExposure = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSetDefault() override;

private:
    QScrollBar* AddBar(QGridLayout* grid, int row, const char* caption, int barId, int labelId, int maximum);
    void OnBar(int barId, int position);
    void SetBar(int barId, int position);
    void EnableControls();
    void OnBrowse();
    void OnChannel(int index);
    bool IsColour() const;

    bool m_bLoading = false;
    QComboBox* m_pChannel = nullptr;
};
