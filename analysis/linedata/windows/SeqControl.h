#pragma once
// CSeqControl ("Trigger a sequence measurement"): a modeless tool window of
// the main frame. While a sequence runs, its one time mark "Marker1" falls
// due every "every" × 40 ms; each time a new line-data document is made and
// a burst of "for" frames is measured into it as the mean colour of every
// region ("Field": both fields of each frame). After "until" minutes the
// sequence stops. The menu saves, closes and collects the line-data
// documents and builds a frequency table over all of them.
//
// Sequence file names ("dd_hh_mm_ss.cht", with "_2", "_3", ... when a name
// is taken) are resolved in the data folder the program hands over; without
// one, in the working folder. Each burst's end writes its chart file. A
// sequence stops at once on Start/Stop, on Escape anywhere in the program
// and on Exit, also in the middle of a burst. Closing and collecting ask the
// framework's save question for each document changed since.

#include "data/windows/TimeMark.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/ShellSeams.h"
#include "platform/kit/PersistentDlg.h"

#include <QTimer>

class CBV;
class CDocTemplate;
class CGridDoc2;
class CLineDataDoc;
class QAction;
class QMenuBar;

class CSeqControl : public CDialog, public ISequenceControl {
    Q_OBJECT
public:
    static constexpr int IDD = 420;
    static constexpr int IDR_MENU = 44;
    enum : UINT {
        IDC_START_STOP = 2567,
        IDC_BREAK = 2568,
        IDC_EVERY = 2569,
        IDC_FOR = 2570,
        IDC_UNTIL = 2571,
        IDC_STATUS = 2573,
        IDC_FIELD = 2598,
        ID_FILE_CLOSE_ALL = 33016,
        ID_FILE_EXIT = 33017,
        ID_FILE_SAVE_ALL = 33018,
        ID_FILE_COLLECT_ALL = 33019,
        ID_CALC_FREQUENCY = 33020,
    };
    static constexpr UINT kTimerId = 1;
    static constexpr int kTimerPeriod = 500;
    // One frame of the trigger interval, in ms.
    static constexpr DWORD kFrameTime = 40;

    explicit CSeqControl(QWidget* parent = nullptr);
    ~CSeqControl() override;

    // Shows the modeless window.
    BOOL Create(QWidget* parent);
    void Init(CDocTemplate* lineDataTemplate, CDocTemplate* gridTemplate, CDocTemplate* imageTemplate, CBV* engine);
    // Where sequence documents are named; empty: the working folder.
    void SetDataFolder(const QString& folder) { m_strDataFolder = folder; }

    void OnStartStop();
    void OnBreak();
    // One tick of the sequence timer.
    void OnTimer();
    // The mark fell due: one triggered measurement.
    void OnMarker();
    CLineDataDoc* TriggerMeasurement();
    void StopSequence();
    void OnSaveAll();
    void OnCloseAll();
    // The new "Collect" document, or null.
    CLineDataDoc* OnCollectAll();
    // The frequency table, or null.
    CGridDoc2* OnFrequency();
    // Quit and File > Exit.
    void OnOK() override;
    // Escape does not close the tool window; it stops a running sequence.
    void OnCancel() override { StopSequence(); }
    void DestroyWindow();
    void OnFilterChanged(LPARAM document) override;

    QString GetStatusText() const;
    bool IsRunning() const { return m_nTimerId != 0; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The menu item of a command id, or null.
    QAction* GetMenuAction(UINT id) const;

    int m_nFrames = 25;
    int m_nEvery = 100;
    int m_nUntil = 1;
    int m_bFieldMode = FALSE;
    CDocTemplate* m_pLineDataTemplate = nullptr;
    CDocTemplate* m_pGridTemplate = nullptr;
    CDocTemplate* m_pImageTemplate = nullptr;
    CBV* m_pEngine = nullptr;
    CTimeCtrlI m_Timing;
    UINT m_nTimerId = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void SetStatus(const QString& text);
    void BuildMenu();
    // The template's documents, copied: closing changes the list.
    std::vector<CLineDataDoc*> LineDataDocuments() const;
    QString SequencePath(const QString& name) const;
    // The next burst's file: "dd_hh_mm_ss.cht" of now, made unique.
    QString NewSequencePath() const;
    // Escape pressed anywhere in the program since the last question.
    static bool EscapePressed();
    void ShowNewDocument(CDocTemplate* docTemplate, class CDocument* doc);

    CPersistentDlg m_Position;
    QTimer m_Timer;
    QMenuBar* m_pMenuBar = nullptr;
    QString m_strDataFolder;
    bool m_bDestroyed = false;
};
