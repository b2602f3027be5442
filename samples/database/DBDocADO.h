#pragma once
// The document of the sample database window. It owns the connection to the
// patient database (the ODBC data source "VEDI": a SQLite file in the Data
// folder, or a shared PostgreSQL server) and the recordset of all patients,
// whose current row is the current patient of every form, report and export.
// It keeps what the forms share (the shown form, the sample type, the capture
// input channel, the spermiogram index), re-applies the measurement settings
// when the shown form changes between results and morphology, writes the
// sample information file and serves the report texts of a sample.
//
// Opening (OnNewDocument): a silent probe of "VEDI"; on a fresh machine the
// file "<data root>/Data/Patienten2003.db" is made and registered without a
// question; a registered SQLite source whose file is gone asks for the file
// ("Search File"); a source of another driver (a lab's server) is never
// rewritten: when it cannot be opened the document reports why and is not
// created. Then the schema is upgraded and the last current patient restored.
//
// Every database failure is reported (DumpProviderErrors, ShowComError) and
// leaves the document usable; the operations return the error results
// given with them.

#include "platform/framework/Document.h"
#include "platform/framework/ShellSeams.h"
#include "platform/framework/View.h"
#include "samples/database/DBForms.h"

#include <QStringList>

#include <functional>

class CCmdUI;

class CDBDocADO : public CDocument, public IDatabaseDocument {
    DECLARE_DYNCREATE(CDBDocADO)

public:
    CDBDocADO();
    ~CDBDocADO() override;

    BOOL OnNewDocument() override;
    // Stores the current patient's position; a failure to close is reported
    // and the document closes all the same.
    void OnCloseDocument() override;
    BOOL CanCloseFrame(CMDIChildWnd* frame) override;

    // 0 patient form, 1 results form, 2 morphology form. A switch between
    // results and morphology applies the settings and sends
    // "MSG_GRABBIX_TO_APP" 4; every call sends "ORVANDOC_CHANGED" to all
    // descendants of the main window.
    void SetMode(WORD mode);
    // Applies the current settings profile for the current mode to the
    // segmentation engine and the grabber.
    void ApplyProfile();

    // Lookups; null when the object does not exist.
    CView* GetTotalView() override;
    CView* GetVideoView() override;
    CDocument* GetTotalVideoDoc() override;
    CView* GetPatientForm();
    CView* GetResultsForm() override;
    CView* GetMorphologyForm();
    CView* GetActiveForm() override;
    BOOL IsTrackingRunning();
    // Deletes the patient's MORPHOLOGY rows of every spermiogram in one
    // transaction, then their files "Morphology<ID>.jpg" in the sample
    // folders "<image folder><patient>_<index>/" (a missing file is no
    // error; one that stays is named). FALSE after a reported failure, with
    // every row and file in place.
    BOOL DeleteMorphologyImages(long patient);
    // Deletes the current patient: its PATIENTEN row, its MORPHOLOGY rows
    // and its ReportTexte rows in one transaction (its RESULTS rows stay),
    // then the morphology image files. The recordset stands on the deleted
    // row (the next move leaves it). FALSE after a reported failure, with
    // every row and file in place and the patient current again.
    BOOL DeleteCurrentPatient();
    ConnectionPtr GetConnection() const { return m_pConnection; }
    RecordsetPtr GetPatientRecordset() const { return m_pRecordset; }

    // The current patient: -1 without patients, 0 after a reported error.
    long GetCurrentPatientID();
    // "Unbekannt" without a patient recordset, "" without patients or after
    // a reported error, "Empty" for a patient without a last name.
    QString GetPatientName();
    // "Info.txt" of a sample: label and value per line, CR LF, Windows-1252.
    BOOL WritePatientInfo(const QString& path);
    // Copies the morphology form's current JPEG image to
    // folder + "MorphologyImage.jpg".
    BOOL CopyMorphologyImage(const QString& folder);

    // Report texts of the current sample (one ReportTexte row per patient and
    // spermiogram index).
    int GetDilutionFactor();
    float GetSampleAmount(int sampleType);
    void EnsureReportTexts();
    BOOL GetReportTexts(QStringList& texts);
    void DeleteOrphanReportTexts();

    // IDatabaseDocument
    CCmdTarget* GetResultsFormTrackingDocument() override;
    CCmdTarget* GetLiveVideoObjectData() override;
    int GetFormMode() const override { return m_nMode; }
    bool IsTrackingRunActive() const override;

    // The data source and the default file.
    static const QString kDataSourceName;   // "VEDI"
    static const QString kDatabaseFileName; // "Patienten2003.db"

    ConnectionPtr m_pConnection;
    RecordsetPtr m_pRecordset;
    WORD m_nMode = 0;
    short m_nSampleType = 0;
    short m_nChannel = 0;
    WORD m_nLastDataMode = 1;
    LONG m_nSpermiogramIndex = 0;

private:
    // Makes "VEDI" name a database that opens; false (reported) when not.
    bool ConnectDataSource();
    bool RegisterDefault(const QString& path);
    // The first view that is a T, or the container's member.
    template <class T>
    CView* FindForm(CView* (IDBContainer::*member)() const) const;
    // A recordset of the report texts of the current sample.
    RecordsetPtr OpenSampleTexts(const QString& columns, long patient);
    // Deletes the patient's MORPHOLOGY rows and what more deletes in one
    // transaction, then the image files; FALSE after a reported failure.
    BOOL DeletePatientRows(long patient, const std::function<void()>& more);
    void Report(const CComError& error) const;
};
