#pragma once
// The small modal dialogs of the capture options: the capture file size
// (CCapFileSpaceDlg, 314 "Set File Size"), the capture frame rate
// (CFrameRateDlg, 602 "Choose Frame Rate") and the codec of an in-memory
// capture (CCompressorPickDlg: "No Compressor" and the compressor list).
// Callers act on the fields after OK.

#include "platform/framework/Dialog.h"

#include <QString>

class CCapFileSpaceDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 314;
    static constexpr UINT IDC_FREE_SPACE = 312;
    static constexpr UINT IDC_FILE_SIZE = 313;

    // The size field starts at the file's present size in MB (0 when it
    // cannot be read); the free space of its folder shows in 312.
    CCapFileSpaceDlg(const QString& captureFile, QWidget* parent = nullptr);

    QString m_strCaptureFile;
    int m_nFileSize = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

class CFrameRateDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 602;
    static constexpr UINT IDC_FRAME_RATE = 402;
    static constexpr UINT IDC_USE_FRAME_RATE = 406;

    explicit CFrameRateDlg(QWidget* parent = nullptr);

    int m_bUseFrameRate = 0;
    double m_dFrameRate = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCompressorPickDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr UINT IDC_COMPRESSOR = 1080;

    explicit CCompressorPickDlg(QWidget* parent = nullptr);
    // 1-based compressor index, 0 for none.
    int m_nCompressor = 0;
    // Modal pick preset to preset; -1 when cancelled.
    static int Pick(int preset, QWidget* parent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
