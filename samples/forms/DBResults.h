#pragma once
// The results form of the sample database: for the current patient, one
// spermiogram index (1 to 5 on the form, 0 to 4 inside) and one sample type
// (native, processed, survival test) it shows the measured fields, one
// RESULTS row each: the current field beside the totals of the sample type,
// the current field's tracks in a small track window and the VAP histogram
// of all tracks of the sample type.
//
// The operator measures a field (Start measurement: a new row named
// "<ResultID>.fow", optionally a recorded sequence first, the count of one
// frame, the tracking run, the WHO classification, the values stored),
// steps through the fields, switches sample type and index, deletes fields
// with their track files, changes the WHO thresholds (the current field is
// stored again), opens the WHO statistics and the field's tracks in a window
// of their own, and moves a motorised stage to four fields.
//
// While the form's tracking document runs (its run flag set), navigation,
// sample-type switches, Start and Delete do nothing; closing the database
// window then stops the run and completes once the run has returned.
//
// Track-file names come from the database, on a shared server from other
// workstations: only a plain "<digits>.fow" is opened or deleted, and only
// inside the track folder.

#include "platform/framework/FormView.h"
#include "samples/database/DBForms.h"
#include "samples/forms/FieldResults.h"
#include "samples/reports/PrintReport.h"
#include "samples/reports/ReportPictures.h"

#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class CDBDocADO;
class CMDIChildWnd;
class COrvanDoc;
class CTrackWnd;
class _DZRHist;

class CDBResults : public CFormView, public IDBResultsForm, public IReportForm, public IReportTrackPainter {
    Q_OBJECT
    DECLARE_DYNCREATE(CDBResults)

public:
    enum { IDD = 219 };
    CDBResults();
    ~CDBResults() override;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    CDBDocADO* GetDBDocument() const;

    // ---- rows: load and store ----
    void StoreFieldResults(COrvanDoc* doc);
    void StoreFieldCount();
    COrvanDoc* LoadCurrentTrackFile();
    void LoadTrackFile(const QString& path);

    // ---- totals, statistics, histogram ----
    void LoadSampleTypeResults(int type, bool collect) override;
    // Appends the VAP of every track of the file (a plain name in the track
    // folder); the number of tracks, 0 when it cannot be read.
    int AddTrackVapValues(const QString& name, std::vector<float>& values);
    void ShowVapHistogram() override;
    void OnWhoStatistics();
    void OnWhoThresholds();

    // ---- measurement ----
    void OnStartMeasurement();
    void NewResultRow();
    // Deletes the current row when it is the new row of that track file
    // (a field that could not be written or measured nothing). Empty when
    // the delete went through; else why the row stays, in the database's
    // words (the row is then still in the table and counts in the totals).
    QString DropNewResultRow(const QString& trackPath);
    void OnDeleteResult();

    // ---- the table documents' "DataChanged" ----
    LRESULT OnDataChanged(WPARAM wParam, LPARAM lParam);

    // ---- navigation and commands ----
    void OnRecordFirst();
    void OnRecordPrev();
    void OnRecordNext();
    void OnRecordLast();
    void SetSampleType(short type) override;
    long GetFieldPosition() const override;
    void ShowFieldAt(long position) override;
    void SetSpermiogram(int index);
    void OnField(int field); // 0..3
    void ShowFieldButtons(BOOL show);
    LRESULT OnOpenTrackWnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteDocument(WPARAM wParam, LPARAM lParam);
    LRESULT OnGrabberNotify(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT id);

    // ---- IDBResultsForm ----
    RecordsetPtr GetSampleRecordset() const override { return m_pResults; }
    CCmdTarget* GetTrackingDocument() const override;
    bool IsTrackingRunning() const override;
    bool DeferClose(CMDIChildWnd* frame) override;

    // ---- IReportForm ----
    ConnectionPtr GetConnection() const override;
    RecordsetPtr GetPatientRecordset() const override;
    long GetPatientId() const override;
    int GetSpermiogramIndex() const override { return m_nSpermiogram; }
    short GetSampleType() const override;
    QString GetReportTemplate(int which) const override;
    QString GetImageFolder() const override;
    QString GetProfileName() const override { return m_strProfile; }
    QString GetDateText() const override { return m_strDate; }
    QString GetTimeText() const override { return m_strTime; }
    ReportTypeTotals GetTotals(int type) const override;
    float GetSampleAmount(int type) override;
    MorphologyPercentages& Morphology() override { return m_Morphology; }
    bool CopyMorphologyImage(const QString& folder) override;
    _DZRHist* GetHistogram() override;
    IReportTrackPainter* GetTrackPainter() override;
    QWidget* GetWindow() override { return this; }
    // ---- IReportTrackPainter ----
    void DrawTracks(CDC* dc, const CRect& rect) override;

    // The report templates for native and processed samples; OK stores
    // the processed one at once.
    void OnReportOptions();

    // Commands whose work comes with other windows: the overview table
    // (45291) and the clean-up of orphan track files (45341). Each does
    // nothing until its hook is set.
    struct Hooks {
        std::function<void(CDBResults&)> showTable;
        std::function<void(CDBResults&)> cleanDatabase;
        // TRUE while the clean-up's loop dispatches events: the form's
        // commands are disabled and do nothing meanwhile.
        std::function<bool()> busy;
    };
    static Hooks& CommandHooks();
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) override;

    // ---- members ----
    std::unique_ptr<_DZRHist> m_wndHist;
    std::array<std::vector<float>, 3> m_arVap;
    QString m_strName;
    QString m_strField;
    // The current field.
    short m_nFieldCells = 0;
    double m_dFieldConcentration = 0;
    double m_dFieldA = 0, m_dFieldB = 0, m_dFieldC = 0, m_dFieldD = 0;
    double m_dFieldMotile = 0, m_dFieldLokal = 0, m_dFieldCircle = 0;
    float m_fFieldVcl = 0, m_fFieldVsl = 0, m_fFieldVap = 0, m_fFieldWob = 0, m_fFieldAlh = 0;
    int m_nSpermiogram = 0;
    QString m_strProfile;
    RecordsetPtr m_pResults;
    QPixmap m_bmpExport;
    QString m_strReportNative;
    QString m_strReportProcessed;
    sFieldCount m_FieldCount;
    long m_nCachedPatient = -1;
    int m_nCachedSpermiogram = -1;
    int m_nCachedType = -1;
    QPointer<CTrackWnd> m_pTrackWnd;
    COrvanDoc* m_pTrackDoc = nullptr;
    COrvanDoc* m_pTrackViewDoc = nullptr;
    BOOL m_bEmbedded = FALSE;
    BOOL m_bToolTipActive = TRUE;
    int m_nCalcSpeedMot = 0;
    QString m_strDate;
    QString m_strTime;
    std::array<SampleTypeTotals, 3> m_Totals;
    MorphologyPercentages m_Morphology;
    int m_nFormTimer = 0;
    QWidget* m_pWeightLabel = nullptr;
    QWidget* m_pWeightEdit = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildControls();
    void BindCommands();
    void ReadCurrentField();
    bool HasRows() const;
    bool IsRunning() const;
    void Navigate(const std::function<void(CAdoRecordset&)>& move, int fixup);
    void Report(const CComError& error) const;
    // A failed write: the row keeps what it held (the pending changes are
    // dropped, so no later move writes them), then the report.
    void DropChangesAndReport(const CComError& error);
    QString TrackPath(const QString& name) const;
    void DrawColourKey(QWidget* key, int whoClass, int secondClass);
    void UpdateRecordCommand(CCmdUI* ui, bool forward);

    bool m_bMeasuring = false;
    bool m_bCloseRequested = false;
    QPointer<CMDIChildWnd> m_pCloseFrame;
};
