#pragma once
// CFGDlg (301 "Video Options", modeless, menu 364): the control panel of the
// grabber. It switches the video source (a switch that fails goes back to
// the old source), names the input video file, opens the device, pin and
// capture option dialogs, starts and stops captures and playback, and lists
// the cameras in its "Devices" menu (at most ten; audio items never show,
// the camera path has no audio).
//
// A "switching" flag keeps OK from closing the dialog while a source switch
// runs (a switch pumps events, so OK can re-enter on the same thread).
// Closing destroys the dialog; the grabber forgets it then.

#include "capture/GrabberLink.h"
#include "platform/framework/Dialog.h"

#include <QHash>
#include <QString>

class CFGDShow;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;

class CFGDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 301;
    enum : UINT {
        IDC_BROWSE = 221,
        IDC_START_CAPTURE = 1063,
        IDC_DEVICE_OPTIONS = 1073,
        IDC_CAPTURE_OPTIONS = 1074,
        IDC_SOURCE = 1076,
        IDC_FILE_NAME = 1079,
        ID_VIDEO_FILTER = 10001,
        ID_VIDEO_PIN = 10002,
        ID_DEVICE_FIRST = 10011,
        ID_AUDIO_FIRST = 10021,
        ID_PLAYBACK = 10032,
    };
    static constexpr int kMaxVideoItems = 10;

    CFGDlg(CFGDShow* grabber, QWidget* parent);
    ~CFGDlg() override;

    void RefreshControls();
    void ShowInputFile(const QString& path);
    void BuildDevicesMenu();
    void OnSelectSource(int index);
    void OnBrowse();
    void OnStartCapture();
    void OnDevice(UINT id);
    void OnOK() override;
    void OnCancel() override;
    QAction* FindCommand(UINT id) const { return m_commands.value(id); }
    QMenu* GetDevicesMenu() const { return m_pDevices; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    bool IsSwitching() const { return m_bSwitching; }

    QString m_strFileName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QAction* AddCommand(QMenu* menu, const QString& text, UINT id, const QString& tip);

    CGrabberLink m_pGrabber;
    QComboBox* m_pSource = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    QMenu* m_pDevices = nullptr;
    QHash<UINT, QAction*> m_commands;
    bool m_bSwitching = false;
};
