#pragma once
// CHeliosDlg (303 "Video Options for Matrox Helios"): the camera file (text
// and "..." chooser), zoom, scale 100 % or 50 %, Flush and the options. OK
// stores the options and the scale; the board takes Flush when the dialog
// closes.

#include "plugins/mil/core/BoardDlg.h"

class CHeliosDlg : public CBoardDlg {
    Q_OBJECT
public:
    enum { IDD = 303, IDC_BROWSE = 223, IDC_CAMERAFILE = 1064, IDC_FLUSH = 1071 };

    CHeliosDlg(CFGMIL* board, int flush, QWidget* parent);

    void LoadFromBoard() override;

    QString m_strCameraFile;
    int m_bFlush = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnBrowse();
};
