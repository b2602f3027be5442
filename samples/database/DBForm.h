#pragma once
// The patient form: one row of PATIENTEN at a time, the current row of the
// database document's patient recordset, so the patient it shows is the
// current patient of every form, report and export. The operator picks a
// patient from the list of surnames (control 2094) or steps with the record
// commands, creates (New Patient), edits, accepts or cancels, deletes, and
// searches (CSearchOptDlg).
//
// States: browsing (both flags clear), new patient (both set), editing (only
// the editing flag). Outside browsing the list, the record commands, Search,
// Delete and the imports are disabled and the name edit 2101 stands in place
// of the list.
//
// Accept writes every field of a new patient and, for a stored one, every
// field whose text differs from the one shown (an unchanged field is left as
// stored, so another workstation's change of it stands): an emptied field
// becomes null (the imports keep PutFieldText, where empty means "leave
// alone"); a birth date
// that does not parse, a refused save or a failed patient-number check leave
// the form editing with what was typed.

#include "platform/framework/FormView.h"
#include "samples/database/DBForms.h"

#include <QHash>
#include <QPixmap>

class CDBDocADO;
class CCmdUI;
class QComboBox;

class CDBForm : public CFormView, public IDBPatientForm {
    Q_OBJECT
    DECLARE_DYNCREATE(CDBForm)

public:
    enum { IDD = 218 };
    CDBForm();
    ~CDBForm() override;

    bool IsAlternativeLayout() const override { return m_bAlternative != FALSE; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    void FillPatientList();
    void EnablePatientFields();
    // Seven weighted digits (7 6 4 9 5 2 1) after left-padding with "0"; a
    // number passes when every digit is one and the sum leaves 0 or 6 by 11.
    static BOOL CheckPatientNumber(const QString& number);

    void OnNewPatient();
    void OnEditPatient();
    void OnCancelEdit();
    void OnAccept();
    void OnDeletePatient();
    void OnSearchPatient();
    void OnSelchangePatientList();
    void OnSelendcancelPatientList();
    void OnRecordFirst();
    void OnRecordPrev();
    void OnRecordNext();
    void OnRecordLast();
    // The patient exchange: a patient from RecDate (button 2212) or from a
    // BDT file (2213) becomes a new row after the dialog's checks passed.
    void OnRecdateImport();
    void OnM1Import();
    // Finishes a row an import added (it stands on the new row with its
    // values set): writes it, shows it as the current patient.
    void FinishImportedPatient();

    CDBDocADO* GetDBDocument() const;

    QString m_strComment;
    BOOL m_bAlternative = FALSE;
    int m_nListIndex = 0;
    BOOL m_bNewPatient = FALSE;
    BOOL m_bEditing = FALSE;
    QPixmap m_RecDateImage;
    QPixmap m_BdtImage;
    BOOL m_bEmbedded = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BuildControls();
    void BindCommands();
    // Displays the current row in the controls.
    void Display();
    void SetText(UINT id, const QString& text);
    QString Text(UINT id) const;
    void Report(const CComError& error);
    void UpdateRecordCommand(CCmdUI* cmdUI, bool forward);
    bool HasRows() const;
    // Writes the typed fields into the current (or new) row and saves it;
    // false when refused (the user was told).
    bool WriteFields();
    void Conflict(const CComError& error);

    QComboBox* m_pList = nullptr;
    bool m_bChosen = false;
    // The texts the display put into the fields (and Edit into the name).
    QHash<UINT, QString> m_shown;
};
