#pragma once
// "Torvex Recdate Import": asks RecDate for a patient and reads its answer.
// 1. "Write PNR File" writes the wanted number into "PNR.DAT" (in the folder
// of the PNR path with its last component dropped; a path ending in "/" is
// that folder itself) unless the number is in the database already;
// 2. "Run Recdate" opens the RecDate program, keeps this dialog on top and
// after 4 s raises the main window; 3. "Read Import File" reads RecDate's
// patient file and lists its patient. Import ends with OK when the file's
// patient number is not in PATIENTEN yet, with Cancel when it is.

#include "platform/framework/Dialog.h"
#include "samples/database/DBFields.h"
#include "samples/database/RecDateImportFile.h"

class QComboBox;

class CRecdateImportDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 239 };
    explicit CRecdateImportDlg(QWidget* parent = nullptr);

    // The "PNR.DAT" path for a PNR path setting.
    static QString PnrFilePath(const QString& pnrPath);

    void OnReadImportFile();
    void OnBrowseImportFile();
    void OnBrowseRecdate();
    void OnBrowsePnrPath();
    void OnWritePnrFile();
    void OnRunRecdate();
    void OnChangePatId();
    void OnOK() override;

    QStringList m_values;  // the patient record of the last good reading
    RecDateRecord m_record;
    QByteArray m_contents; // the file as last read
    ConnectionPtr m_pConnection;
    QString m_strImportFile;   // 2214
    QString m_strRecdateProgram; // 2240
    LONG m_nPatientId = 0;     // 2226
    QString m_strPnrPath;      // 2237

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QComboBox* m_pPatients = nullptr;
};
