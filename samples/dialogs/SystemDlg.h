#pragma once
// "System Options": edits copies of the track-file folder, the image folder
// and the switches window mode and automatic threshold (the caller takes
// them back on OK), and works on the application's analysis profiles at
// once, whatever the dialog returns: lists them, makes the chosen one
// current, saves the settings in force under a name and deletes one.
// The profile operations come through the installed IProfileOperations.
// OK refuses a folder that can neither be made nor written in, naming it.

#include "platform/framework/Dialog.h"

#include <functional>

class QComboBox;
class CSaveProfileDlg;

class CSystemDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 232 };
    enum : UINT {
        IDC_BROWSE_TRACK = 2032,
        IDC_BROWSE_IMAGE = 2033,
        IDC_TRACK_FOLDER = 2149,
        IDC_IMAGE_FOLDER = 2150,
        IDC_WINDOW_MODE = 2397,
        IDC_AUTO_THRESHOLD = 2402,
        IDC_PROFILES = 10013,
        IDC_SAVE_PROFILE = 10014,
        IDC_DELETE_PROFILE = 10015,
    };

    explicit CSystemDlg(QWidget* parent = nullptr);

    // Refills the combo with the stored names and selects the current one.
    void FillProfiles();
    void OnBrowseTrackFolder();
    void OnBrowseImageFolder();
    void OnSelectProfile();
    void OnSaveProfile();
    void OnDeleteProfile();

    QComboBox* m_pProfiles = nullptr;
    QString m_strTrackFolder;
    QString m_strImageFolder;
    int m_bWindowMode = 0;
    int m_bAutoThreshold = 0;
    QString m_strProfileName;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BrowseFolder(UINT editId);
    // On OK: refuses (message, focus back on the field) a folder that can
    // neither be made nor written in.
    void ValidateFolder(CDataExchange* pDX, const QString& folder, const QString& kind);
};
