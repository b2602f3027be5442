#pragma once
// CCapOptDlg (363 "Capture Options", modeless, menu 365): how the camera is
// recorded: the output video file (parameter 212; numbered captures are
// made from it), the recording time, play-back after the capture, numbered
// file names, overwriting, the frame interval of the frame-drop stage and
// the compressor ("No Compressor" stores raw frames). OK writes the values
// into the grabber and sends "MSG_GRABBIX_TO_APP" 3 to the grabber's parent;
// the close box stores nothing. Either way the grabber window gets
// WM_USER+5 (1, 363) when the dialog goes.

#include "capture/GrabberLink.h"
#include "platform/framework/Dialog.h"

#include <QHash>
#include <QString>

class CFGDShow;
class QAction;
class QMenu;

class CCapOptDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 363;
    enum : UINT {
        IDC_BROWSE = 221,
        IDC_TIME = 1072,
        IDC_LOAD_FILE = 1077,
        IDC_INDEX_INC = 1078,
        IDC_FILE = 1079,
        IDC_COMPRESSOR = 1080,
        IDC_INTERVAL = 1081,
        IDC_OVERWRITE = 1091,
        ID_VIDEO_PIN = 10033,
        ID_ALLOC_FILE_SPACE = 10034,
        ID_FRAME_RATE = 10035,
    };

    CCapOptDlg(CFGDShow* grabber, QWidget* parent);
    ~CCapOptDlg() override;

    void OnBrowse();
    void OnAllocFileSpace();
    void OnVideoPin();
    void OnFrameRate();
    void OnSelectCompressor(int index);
    void OnOK() override;
    void OnCancel() override;
    QAction* FindCommand(UINT id) const { return m_commands.value(id); }

    int m_nFileSize = 0;
    int m_nCompressorIndex = 0;
    QString m_strCaptureFile;
    int m_bLoadFile = 0;
    int m_bIndexInc = 0;
    double m_dTime = 0.0;
    int m_nInterval = 0;
    int m_bOverwrite = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QAction* AddCommand(QMenu* menu, const QString& text, UINT id, const QString& tip);

    CGrabberLink m_pGrabber;
    QHash<UINT, QAction*> m_commands;
    bool m_bClosing = false;
};
