#pragma once
// CThresDlg: "Thresholds" (template 422), the modeless dialog in which the
// operator sets the segmentation threshold while looking at the image. It
// edits a working copy (m_Thres) with six scroll bars (lower and upper limit
// per channel; for a grey image the green bars stand for grey and set all
// three channels), the object-appearance mode, the automatic threshold with
// its offset (-50 .. 50), tighten and relax by 5, the default limits, two
// learn modes fed by the view through LearnPixel, and a black-and-white
// preview in the document's work image that "Pseudo Live" refreshes from
// live video on a worker thread.
//
// It reaches the view, its document and the grabber only through
// IThresholdHost. When it closes (OK or Cancel) it stops the worker, hides
// and posts 1029 (WM_USER + 5) to the owner view with wParam m_nResult
// (1 OK, 2 Cancel) and lParam 422; the owner takes m_Thres and
// m_bAutoThreshold after OK and deletes the dialog, which does not delete
// itself. Deleting it deletes the document's work image.
//
// Preview palette: a 256-entry table, entry i black when lower green <= i <=
// upper green, else white. Palette animation has no counterpart on today's
// displays; the table is kept for a view that maps 8-bit images through it,
// and the work-image preview shows the result.

#include "analysis/engine/SegThres.h"
#include "platform/kit/KitDialog.h"

#include <QImage>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class IThresholdHost;
class CWaitEvent;
class QButtonGroup;
class QScrollBar;
class QThread;

class CThresDlg : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 422 };
    enum : UINT {
        IDC_LOWER_RED = 2612, IDC_LOWER_GREEN = 2614, IDC_LOWER_BLUE = 2616,
        IDC_UPPER_RED = 2617, IDC_UPPER_GREEN = 2619, IDC_UPPER_BLUE = 2621,
        IDC_LOWER_RED_TEXT = 2611, IDC_LOWER_GREEN_TEXT = 2613, IDC_LOWER_BLUE_TEXT = 2615,
        IDC_UPPER_RED_TEXT = 2618, IDC_UPPER_GREEN_TEXT = 2620, IDC_UPPER_BLUE_TEXT = 2622,
        IDC_DARK = 2724, IDC_BRIGHT = 2725, IDC_MIDDLE = 2727, IDC_DARK_BRIGHT = 2728,
        IDC_AUTOMATIC = 2982, IDC_OFFSET = 2999, IDC_TIGHTEN = 2900, IDC_RELAX = 2901,
        IDC_DEFAULT = 2610, IDC_LEARN_OBJECT = 2625, IDC_LEARN_BACK = 2903,
        IDC_PREVIEW = 2623, IDC_PSEUDO_LIVE = 2858, IDC_EXPERT = 3000, IDC_STATUS = 2723,
    };
    // The message the owner view receives when the dialog closes.
    static constexpr UINT WM_TOOL_CLOSED = 0x0400 + 5;

    explicit CThresDlg(QWidget* parent = nullptr);
    ~CThresDlg() override;

    // Shows the modeless dialog over the view that the host stands for.
    BOOL Create(IThresholdHost* host);

    // A pixel the operator dragged over in the view's threshold mouse mode.
    void LearnPixel(COLORREF colour);

    // The preview palette (see above).
    const std::array<COLORREF, 256>& GetPreviewPalette() const { return m_Palette; }
    bool IsPreviewWorkerRunning() const { return m_bPreviewRunning.load(); }

    IThresholdHost* m_pHost = nullptr;
    CSegThres m_Thres;
    int m_bAutoThreshold = FALSE;
    QString m_strParamDir;
    int m_nResult = 2;
    BOOL m_bPreview = FALSE;
    int m_nLearnMode = 0;
    int m_nModeRadio = 0;
    int m_nOffset = 0;

    void OnOK() override;
    void OnCancel() override;

signals:
    // Worker to user-interface thread: a new preview mask.
    void previewReady(const QImage& mask);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // One of the six bars: the scroll code as the system's scroll message
    // carries it, with the thumb position for a released thumb.
    enum ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, EndScroll };
    void OnHScroll(UINT barId, ScrollCode code, int thumb);
    void ShowValues();
    void EnableControls();
    void UpdatePalette();
    void RefreshPreview();
    void SetLearnMode(int mode);
    void OnModeRadio(int mode);
    void OnAutomatic();
    void OnDefault();
    void OnPreview();
    void OnPseudoLive();
    void OnExpert();
    void OnOffsetChanged();
    void StartPreviewWorker();
    void StopPreviewWorker();
    void CloseWindow(int result);
    void SetStatus(const QString& text);
    bool IsGrey() const { return m_Thres.m_nChannelMode != 1; }

    QScrollBar* m_pBars[6] = {};
    QButtonGroup* m_pModeGroup = nullptr;
    std::array<COLORREF, 256> m_Palette{};
    bool m_bClosed = false;

    // The worker and what it shares with the user-interface thread.
    std::atomic<bool> m_bPreviewRunning{false};
    std::atomic<bool> m_bPreviewOn{false};
    QThread* m_pPreviewThread = nullptr;
    std::unique_ptr<CWaitEvent> m_pWorkerEnded;
    std::mutex m_thresMutex;
    CSegThres m_WorkerThres;
};
