#pragma once
// CSaveSequenceDlg (366 "Image output filter"): writes a range of frames of
// the grabber's input video file as numbered image files (SaveImageSequence)
// inside "Start", with the progress in its bar, and closes. A folder that
// does not exist is offered for creation with every missing level; Escape
// stops after the frame being written.

#include "platform/framework/Dialog.h"

class CFGDShow;

class CSaveSequenceDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 366;
    enum : UINT {
        IDC_PROGRESS = 1004,
        IDC_EXTENSION = 1082,
        IDC_DIGITS = 1083,
        IDC_PREFIX = 1084,
        IDC_FOLDER = 1085,
        IDC_FIRST = 1086,
        IDC_LAST = 1087,
        IDC_BROWSE = 1088,
    };

    CSaveSequenceDlg(CFGDShow* grabber, QWidget* parent = nullptr);

    // "...": the folder picker.
    void OnBrowse();
    // "Start".
    void OnOK() override;
    // Files written by the last "Start".
    int GetWritten() const { return m_nWritten; }

    int m_nExtension = 0;
    int m_nDigits = 2;
    QString m_strPrefix;
    QString m_strFolder;
    int m_nFirst = 0;
    int m_nLast = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFGDShow* m_pGrabber;
    int m_nWritten = 0;
};
