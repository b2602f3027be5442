#pragma once
// "Search Options": finds patients by the beginning of the surname (blind to
// ASCII case; "%" and "_" match themselves), by the whole patient number, or
// by a range of birth dates (both ends included), and lists the hits as
// "<number>, <surname>, <first name>". OK chooses the selected hit (after a
// search the first line is selected). The texts and dates reach the database
// as bound parameters only.

#include "platform/framework/Dialog.h"
#include "samples/database/DBFields.h"

#include <QDate>

#include <vector>

class QListWidget;

class CSearchOptDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 240 };
    explicit CSearchOptDlg(QWidget* parent = nullptr);

    void OnSearch();
    void OnOK() override;

    ConnectionPtr m_pConnection;
    RecordsetPtr m_pRecordset;
    std::vector<long> m_hitIds;
    long m_nChosenPatient = -1;
    QString m_strNumber;
    QString m_strName;
    int m_nKind = 0;
    QDate m_fromDate;
    QDate m_toDate;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QListWidget* m_pHits = nullptr;
};
