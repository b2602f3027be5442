#pragma once
// CLineDataDoc: a measurement that records values over time as the curves
// of the chart its view shows. The chart file (".cht") is the document's
// file: the chart control writes and reads it. Around the step
// (CLineDataStep) the document keeps its settings per source kind, runs the
// "Configuration" sheet, sets the chart up, starts and stops, and builds an
// AVI of the frame files at the stop.
//
// Source kinds and their profile sections: 1 "BV-Document" (image
// measurement), 2 "AD-Document" (A/D converter, refused), 4 "CNT-Document"
// (counter), anything else "Undefined". SetSource reads the ten settings of
// the kind; destruction writes them back.
//
// What lies outside data and analysis (the grabber, the live image
// document, the AVI writer and its file dialog) comes through Host(), which
// the shell fills; empty entries mean no video, no live image, no AVI.

#include "analysis/linedata/engine/DeviceEvents.h"
#include "analysis/linedata/engine/LineDataStep.h"
#include "data/windows/TimeMark.h"
#include "platform/framework/Document.h"

#include <QDateTime>

#include <functional>
#include <memory>

class CBV;
class CDocTemplate;
class CGridDoc2;
class CLineDataView;
class _DZRChart;

struct CLineDataHost {
    ILineDataGrabber* grabber = nullptr;
    // The grabber plays a video file: its frame count and frames per second.
    std::function<bool()> isPlayback;
    std::function<int()> frameCount;
    std::function<double()> framesPerSec;
    // The grabber image's size for the regions; its snapshot sound on/off.
    std::function<void(bool)> snapshotSound;
    // The live image document of the image template, or null.
    std::function<ILineDataLive*(CDocTemplate*)> liveImage;
    // Asks for the AVI file (empty: cancelled).
    std::function<QString()> askAviPath;
    // Writes the frame files into the AVI; false when it failed.
    std::function<bool(const QString& aviPath, const QStringList& frames)> writeAvi;
};

class CLineDataDoc : public CDocument, public CLineDataStep {
    DECLARE_DYNCREATE(CLineDataDoc)

public:
    enum : UINT { ID_MEASURE_OPTIONS = 32835, ID_EXPORT_ASCII = 32862, ID_SHOW_TABLE = 33039,
                  ID_SEARCH_PEAKS = 33121 };

    CLineDataDoc();
    ~CLineDataDoc() override;

    static CLineDataHost& Host();
    static QString GetSourceName(int kind);

    void SetSource(int kind, CBV* engine, CDocTemplate* gridTemplate, CDocTemplate* imageTemplate);
    // 1 when the user confirmed the sheet, 2 otherwise.
    int ConfigureMeasurement();
    void LoadDeviceLibrary();
    // What the caller wants of the sheet before it runs (tests drive it).
    static std::function<void(class CPropertySheet&)>& SheetHook();

    CLineDataDoc* MergeDocument(CLineDataDoc* other) { return this; }
    void SetupChart(double xMin, double xMax, double step, CDataGroupAttrib& group);
    void SetupSequenceChart(int frames, BOOL fieldMode);
    void StartMeasurement() override;
    // The end of a run also writes the chart file under the document's
    // path ("Failed to save document: <path>" when that fails).
    void StopMeasurement() override;
    // Modified, or its chart holds the values of a run (also one already
    // written): a new Start asks before it overwrites them.
    bool HoldsMeasurement();
    QString GetStatusText() const;
    // The chart of the n-th view, or null.
    _DZRChart* GetChart(int view) const;
    void RefreshDisplay(BOOL grabberScreen);

    // Measure > Options: the configuration, then the views updated.
    void OnMeasureOptions();
    // Window > Show Table: one row per value index ("Index", on a time axis
    // "Time[d:h:m:s]", then each curve, each followed by the second view's
    // curve when there is a second view). Null without a grid template.
    CGridDoc2* OnShowTable();
    // Evaluate > Search Peaks: one frequency row per curve.
    CGridDoc2* OnSearchPeaks();
    // One frequency row (title, direction changes) per curve of view 0.
    void AddFrequencyRows(CGridDoc2& grid);
    // File > Export: the save dialog, then WriteASCII.
    void OnExportASCII();
    // The curves as text: y title, time stamp, titles, then per value index
    // x × 1000 and each curve's value, tab-separated, CR LF. FALSE when
    // nothing was written.
    BOOL WriteASCII(const QString& path);
    // The export's proposed file: the path with the file name's extension
    // replaced by ".txt"; unchanged without an extension.
    static QString ProposeExportName(const QString& path);

    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    // Closed while a step or a counted run is on the stack: the run is
    // stopped and the windows close at once, but the document is freed only
    // once control is back in the event loop.
    void OnCloseDocument() override;
    // The save question of a close; its No is remembered, so the run the
    // close stops leaves nothing behind (no AVI asked for, no frames).
    BOOL SaveModified() override;
    void SetModifiedFlag(BOOL modified = TRUE) override;
    BOOL IsModified() override;

    QString m_strOpenedPath;
    CBV* m_pBV = nullptr;
    CDocTemplate* m_pGridTemplate = nullptr;
    CDocTemplate* m_pImageTemplate = nullptr;
    BOOL m_bConfigurable = FALSE;
    int m_nSource = 0;
    BOOL m_bLPTExtern = FALSE;
    BOOL m_bJxScanner = FALSE;
    BOOL m_bJxScannerInfo = TRUE;
    int m_nDelay1 = 0;
    int m_nDelay2 = 0;
    CTimeCtrlI m_Timing;
    int m_nFrameCount = 0;
    UINT m_nTimerId = 0;
    BOOL m_bTimingSynchron = FALSE;
    QDateTime m_StartTime;
    QDateTime m_StopTime;
    CDataGroupAttrib m_Group2;
    int m_nGroupIndex = 0;

protected:
    void OnStopped() override;
    bool IsADSource() const override { return m_nSource == 2; }

private:
    void ReadSettings();
    void WriteSettings();
    void BindStep();
    // Writes the chart of a finished run to the document's file; nothing
    // when the document has no file, nothing changed since or it is closed.
    void WriteRun();
    void WriteAviAndCleanUp();
    // A run the user chose not to keep: its frame files go unless the user
    // keeps frame files ("Write File"); no AVI is asked for.
    void DiscardFrames();
    CGridDoc2* NewGridDocument();
    void ShowGridDocument(CGridDoc2* grid);

    CDeviceEventLibrary m_Device;
    // Set when the document is closed: the close asked the save question,
    // so a run it stops writes no chart.
    bool m_bClosed = false;
    // Set when the user answered No to saving: the run is not kept.
    bool m_bRunDeclined = false;
    // The live image adapter Host().liveImage gave for this step.
    class CViewCurves;
    std::unique_ptr<CViewCurves> m_pCurves;
};
