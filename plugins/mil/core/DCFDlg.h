#pragma once
// CDCFDlg: the modal camera-file chooser shown when the digitizer refuses the
// configured camera format. It shows that format; "Browse ..." picks a
// camera file (*.dcf); OK answers the edited path.

#include "platform/kit/KitDialog.h"

class QLineEdit;

// The camera file filters of the dialogs: the Meteor II dialog's and the
// one of the Helios dialog and the chooser below.
inline constexpr const char* kDcfFilterMeteor = "DCF (*.dcf) | *.dcf||";
inline constexpr const char* kDcfFilter = "DCF (*.dcf;*.dcf)|*.dcf;*.dcf||";

// A camera file (*.dcf) picked through the file-open dialog; empty when
// cancelled.
QString ChooseCameraFile(QWidget* parent, const char* filter, const QString& start = {});

class CDCFDlg : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 10000, IDC_PATH = 1064, IDC_BROWSE = 10001 };

    explicit CDCFDlg(const QString& format, QWidget* parent = nullptr);

    QString GetPath() const { return m_strPath; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnBrowse();

    QString m_strPath;
    QLineEdit* m_pPath = nullptr;
};
