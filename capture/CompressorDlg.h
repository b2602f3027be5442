#pragma once
// CCompressorDlg (302): recompresses a video file into a new AVI file with
// one of the machine's compressors (CRecompressor on a worker thread, the
// progress bar and status refreshed every 100 ms), and plays the input or
// the output file in its video area. Audio is neither read nor written, so
// "Save audio output stream?" stays unchecked and disabled.
//
// Closing the dialog during a run aborts it: "Compression aborted", no
// output file, and nothing touches the controls afterwards.

#include "capture/PlayVideo.h"
#include "capture/Recompressor.h"
#include "platform/framework/Dialog.h"

#include <QTimer>

#include <memory>

class CVideoArea;

class CCompressorDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 302;
    enum : UINT {
        IDC_BROWSE = 1000,
        IDC_INPUT = 1001,
        IDC_OUTPUT = 1002,
        IDC_SAVE_AUDIO = 1003,
        IDC_PROGRESS = 1004,
        IDC_SUPPRESS_WARNING = 1005,
        IDC_COMPRESSOR = 1006,
        IDC_START = 1007,
        IDC_STATUS = 1010,
        IDC_PLAY_INPUT = 1011,
        IDC_PLAY_OUTPUT = 1012,
        IDC_VIDEO_AREA = 1013,
        IDC_STOP = 1014,
    };

    explicit CCompressorDlg(QWidget* parent = nullptr);
    ~CCompressorDlg() override;

    void FillCompressorList();
    void OnBrowse();
    void OnCompress();
    void OnPlayInput();
    void OnPlayOutput();
    void OnStop();
    void PlayFile(const QString& path);
    void ReleasePlayback();
    void EnableButtons(BOOL enable);
    bool IsCompressing() const { return m_recompressor.IsRunning(); }
    CVideoArea* GetVideoArea() const { return m_pVideoArea; }
    CPlayVideo& GetPlayer() { return m_player; }

    void OnCancel() override;

    // 1-based position of the compressor selected at opening; 0 none.
    int m_nInitialCompressor = 1;
    int m_bSaveAudio = FALSE;
    QString m_strInputFile;
    QString m_strOutputFile;
    QString m_strStatus;
    int m_bSuppressWarning = FALSE;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    class Report;
    void OnProgressTimer();
    void EndCompression();
    void AbortCompression();

    CRecompressor m_recompressor;
    CPlayVideo m_player;
    CVideoArea* m_pVideoArea = nullptr;
    QTimer m_progressTimer;
};
