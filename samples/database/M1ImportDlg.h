#pragma once
// "Torvex M1 Import": imports a patient from a practice program's BDT file.
// Import reads the file and checks, in this order, that it is readable and
// well formed, holds a patient, that the patient is male (3110 "1") and that
// the patient number is not in PATIENTEN yet; a failed check keeps the
// dialog open, a duplicate ends it with Cancel. The caller adds the patient
// after OK.

#include "platform/framework/Dialog.h"
#include "samples/database/BdtFile.h"
#include "samples/database/DBFields.h"

class CM1ImportDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 307 };
    explicit CM1ImportDlg(QWidget* parent = nullptr);

    void OnBrowse();
    // False when the reading failed (the user was told).
    BOOL ReadImportFile();
    void OnOK() override;

    BdtRecord m_record;
    ConnectionPtr m_pConnection;
    QString m_strFilePath; // 2402

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
