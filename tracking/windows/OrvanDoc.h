#pragma once
// COrvanDoc: the document of a track file (".fow"). It holds the tracks of
// one measurement (CTrack, in the object list of the table document), the
// header of the file, the evaluation and hyperactivation limits, the
// tracking mode and the state of a running measurement, and the statistics
// behind the rose and the speed histogram (direction histogram and segment
// speeds of the shown tracks).
//
// Settings: the constructor reads, the destructor writes back, the keys of
// "Tracking:", "Evaluation", "Notification:", "Chart" and "Tracking" through
// the application's profile; the limits are "%f" texts read back through a
// float. The document destroyed last therefore wins.
//
// Files: opening parses into a fresh track list that replaces the document's
// only when the whole file was read; a failed open leaves the document as it
// was and keeps the reason for the command that opened (GetLastError).
// Saving writes a new file beside the old one and renames it over: a failed
// save keeps the old file.
//
// Runs: while the run flag is 1 the commands that change the list or the
// file are disabled; closing stops the run first and is refused until the
// run has returned (BeginRun / EndRun bracket a run on the stack).

#include "data/engine/CircHist.h"
#include "data/engine/DataArray.h"
#include "data/windows/GridDoc2.h"
#include "image/windows/ImageToolWindows.h"
#include "tracking/tracks/FolParams.h"
#include "tracking/tracks/HyperLimits.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <iosfwd>

class CTrack;
class CAOI;
class CChartDoc;
class CFolDocI;
class FGBoard;
class IDeviceLink;
class CMDIChildWnd;
class CDC;
class CDIBDoc;
class CFolDoc;
class CRunServices;
struct CPoint;
struct sFieldCount;
struct sTrackFileContent;
struct sWhoThresholds;

class COrvanDoc : public CGridDoc2, public IImageTrackSource {
    DECLARE_SERIAL(COrvanDoc)
public:
    // The tracks as the image view draws them over the picture: points in
    // image pixels, hidden tracks left out, in their class colour.
    int GetTrackCount() const override;
    bool IsTrackVisible(int track) const override;
    int GetTrackPointCount(int track) const override;
    CPoint GetTrackPoint(int track, int index) const override;
    COLORREF GetTrackClassColor(int track) const override;

    static constexpr int kDefaultWidth = 384;
    static constexpr int kDefaultHeight = 288;
    static constexpr int kNewWidth = 640;
    static constexpr int kNewHeight = 480;

    // Commands of the document menu.
    enum : UINT {
        ID_TRACK_START = 45010,
        ID_TRACK_STOP = 45011,
        ID_TRACK_CONTOUR = 45012,
        ID_TRACK_SHAPE = 45013,
        ID_TRACK_SCAN = 45014,
        ID_TRACK_BEE = 45015,
        ID_TRACK_MANUAL = 45016,
        ID_TRACK_OPTIONS = 45017,
        ID_TRACK_OPTIONS_EX = 45018,
        ID_TRACK_INFO = 45019,
        ID_TRACK_ALL = 45031,
        ID_TRACK_NEXT = 45032,
        ID_TRACK_PREVIOUS = 45033,
        ID_TRACK_DELETE = 45034,
        ID_TRACK_UNDO_DELETE = 45035,
        ID_TRACK_CLASSIFY = 45036,
        ID_TRACK_MERGE = 45037,
        ID_TRACK_FILTER = 45038,
        ID_TRACK_PROPERTIES = 45039,
        ID_TRACK_SHOW_TABLE = 45064,
        ID_TRACK_CIRCULAR = 45070,
        ID_TRACK_SPEED_HIST = 45071,
        ID_TRACK_SPEED_CHART = 45072,
        ID_TRACK_STOP_TABLE = 45073,
        ID_TRACK_ADD_FILE = 45083,
        ID_TRACK_IGOR = 45342,
    };

    COrvanDoc();
    ~COrvanDoc() override;

    // ---- document ----
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    BOOL OnNewDocument() override;
    // Silent: FALSE with the reason kept in GetLastError.
    BOOL OnOpenDocument(const QString& path) override;
    BOOL OnSaveDocument(const QString& path) override;
    BOOL CanCloseFrame(CMDIChildWnd* frame) override;
    const QString& GetLastError() const { return m_strLastError; }
    // The reason of the last failed open of any tracking document, for the
    // command that opened; empty after a successful one.
    static const QString& LastOpenFailure();
    static void ClearLastOpenFailure();

    // Bytes 0 to 67 of a track file from the document's head; the track
    // count is that of the stored tracks.
    void WriteFowHeader(CArchive& ar);
    // Reads bytes 0 to 67 into the head; the version, or 0 when unknown.
    int ReadFowHeader(CArchive& ar);

    // ---- tracks ----
    CTrack* GetTrack(int i) const;
    // A new empty track appended to the document.
    CTrack* AddNewTrack();
    void RemoveHiddenTracks();
    void UpdateStatistics();
    // Joins tracks whose ends meet; answers the number of joins. Each
    // joined track is evaluated again.
    int MergeTracks();
    // The track whose first point lies within city-block distance 10 of
    // (x, y), the nearest (the earlier of equals); -1 when none.
    int HitTrack(int x, int y) const;
    // WHO classes by the application's scheme ("TrackClassification" /
    // "Type", a stored 3 counting as 0).
    void ClassifyTracks(const sWhoThresholds& thresholds);
    // The hyperactivation mark of every track from the six limits.
    void MarkHyperactivation();

    // ---- secondary windows and exports ----
    // Opens (TRUE) or closes (FALSE) the document's table window, made by
    // the host's grid template.
    void ShowTrackTable(BOOL open);
    // The text export: the points of every track, each block headed by
    // "Track Nr: n" when there is more than one track.
    void WriteTable(QByteArray& out, const QString& separator) override;
    void ExportTrackText(std::ostream& out, const QString& separator);

    // ---- runs ----
    // The run's frame notification ("MSG_GRABBER" code 23): one step of an
    // attached frame-driven engine (m_pFrameEngine, a contour engine) within
    // the run time of m_FolParams since m_FrameClock started; inert while
    // none is attached.
    void OnGrabberFrame();
    // A run is entered / has returned; a close refused meanwhile is done
    // when the outermost run returns.
    void BeginRun();
    void EndRun();
    bool IsRunOnStack() const { return m_nRunDepth > 0; }
    // Start (45010): the overwrite question, then the run of the tracking
    // mode, then the protocol box.
    void Start();
    // What a variant of the contour run adds to every frame: after the
    // engine step and the picks, and after the live drawing.
    struct sContourFrameHook {
        std::function<void(CFolDocI& engine, CAOI& aoi, FGBoard& grabber)> afterPicks;
        std::function<void(CFolDocI& engine)> afterDrawing;
    };
    // The run of the contour tracking mode.
    void RunContour(const sContourFrameHook* hook = nullptr);
    // The runs of the feature-point (1), scan (2) and single-object (3)
    // tracking modes.
    void RunFeatures();
    void RunScan();
    void RunBee();
    // Measures the objects of the current frame into result, then runs
    // tracking; FALSE when nothing was counted, the frame could not be read
    // (m_strFrameError: then nothing runs and no track is written) or the
    // run could not write the track file (m_strRunFileError), so that no
    // field is stored.
    BOOL CountFieldObjects(sFieldCount* result, CDIBDoc* imageDoc);
    // The contour run of the device-link form: every frame the region's
    // outline burnt into the picture, the positions of the object slots to
    // the device link (m_pDeviceLink) and "Count:%d" in the open tracking
    // form.
    void RunContourLink();
    // Whether a played-back video still holds frames enough to follow
    // (a track needs three points for a speed), from its frame count and the
    // index of the frame it shows; and what a run that cannot follow says.
    static bool HasFramesToFollow(long frameCount, long position);
    static QString NoFramesLeftText();
    // What a count or a start says whose frame the grabber kept locked past
    // the wait: the frame was not read, so nothing was counted or followed.
    static QString FrameNotReadText();
    // What a field count says that counted no cell (counted 0) or whose run
    // followed none of the counted cells: no field is kept, with the
    // threshold the count worked with and where it is changed.
    QString NothingMeasuredText(int counted) const;
    // A screen point inside the live window, mapped to image coordinates;
    // FALSE (point unchanged) outside it.
    BOOL ScreenToImage(CPoint* pt);
    // What runs take from their surroundings; null restores the defaults.
    static void SetRunServices(CRunServices* services);
    static CRunServices& RunServices();

    // ---- fields ----
    int m_nVersion = -41;
    BOOL m_bRun = FALSE;
    int m_nProtocol = 0;
    int m_nTrackingMode = 2;
    BOOL m_bManualMode = FALSE;
    WORD m_wMinDist = 6;
    int m_nStopReactThres = 2;
    WORD m_wTrackCount = 0;
    int m_nFrameInterval = 40;
    int m_nFrameCounter = 0;
    CCircHist m_CircHist;
    CDataArray m_SpeedData{CDataArray::Float};
    double m_dAngleRange[3] = {0.0, 0.0, 6.283185307179586};
    int m_nChartSwitch = 1;
    QString m_strDate;
    QString m_strTime;
    QString m_strTitle = QStringLiteral("Tracking Info");
    int m_nWidth = kDefaultWidth;
    int m_nHeight = kDefaultHeight;
    int m_nNotifyOn = 1;
    WORD m_wNotifyStart = 5;
    WORD m_wNotifyStop = 10;
    WORD m_wNotifyLpt = 1;
    QString m_strProtocol = QStringLiteral("Tracking stopped!");
    sHyperLimits m_Limits;
    BOOL m_bTrackWndMode = FALSE;
    BOOL m_bFormMode = FALSE;
    IDeviceLink* m_pDeviceLink = nullptr;
    CDocument* m_pStopTable = nullptr;
    CDocument* m_pChart = nullptr;
    CFolDoc* m_pFrameEngine = nullptr;
    // Why the last run could not write its track file (the system's words);
    // empty when it could. The run has told the user already.
    QString m_strRunFileError;
    // FrameNotReadText() when the last field count could not read its
    // frame; empty when it could. Nobody has told the user yet.
    QString m_strFrameError;
    // The threshold the last field count worked with, as the threshold
    // window names it (mode, band, whether set automatically); empty before
    // the first count.
    QString m_strFieldThreshold;
    // The document's own following settings (the scan run's copy) and the
    // frame notification's clock.
    sFolParams m_FolParams;
    QElapsedTimer m_FrameClock;
    double m_dFrameStart = 0.0;
    double m_dFramePrevious = 0.0;

    // The WHO threshold block the classify command hands on; the
    // application installs its own (defaults until then).
    static void SetWhoThresholdsSource(std::function<const sWhoThresholds&()> source);
    static const sWhoThresholds& WhoThresholds();

    // The application's classification scheme (0, 1, 2; 3 reads as 0).
    static int ClassificationScheme();

    // Status text of the main frame (nothing without one).
    static void ShowStatusText(const QString& text);

protected:
    void ReadSettings();
    void WriteSettings();
    void BindCommands();
    void BindRunCommands();
    // Takes a parsed file: head, interval, tracks.
    void TakeContent(sTrackFileContent& content);

    // Commands.
    void OnAllTracks();
    void OnNextTrack();
    void OnPreviousTrack();
    void OnDeleteTrack();
    void OnUndoDeleteTrack();
    void OnClassifyTracks();
    void OnMergeTracks();
    void OnFilterTracks();
    void OnProperties();
    void OnCircular();
    void BindWindowCommands();
    // A chart document of the host's chart template, remembered, framed and
    // titled; null when none could be made.
    CChartDoc* OpenChart(BOOL chart, const QString& title);
    void OnSpeedHistogram();
    void OnSpeedChart();
    void OnStopTable();
    void OnAddFile();
    void OnIgorExport();
    void OnOptions();
    void OnOptionsEx();
    void OnInfo();

    // The current index, at least 0.
    int CurrentOrFirst();

private:
    // How long a count or the automatic threshold waits for the grabber's
    // frame (its image lock) before it leaves the frame unread.
    static constexpr unsigned long kFrameLockMs = 2000;

    QString m_strLastError;
    int m_nRunDepth = 0;
    bool m_bCloseRequested = false;
    QPointer<CMDIChildWnd> m_pCloseFrame;
};
