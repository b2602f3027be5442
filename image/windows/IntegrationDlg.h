#pragma once
// CIntegrationDlg ("Image integration"): reduces noise by taking N frames
// into the image document, summing them pixel by pixel in 32 bits and
// writing the average (method 0) or the clamped sum (method 1) back into the
// current image. A progress bar over pane 0 of the main status bar shows
// 100 * i / N while it runs.
//
// Modeless: one frame per timer tick, so closing the window or the view
// stops the work and nothing runs on a dialog that is gone. OK is ignored
// and Start disabled while an integration runs. Closing posts
// WM_TOOLWINDOW_CLOSED (1, 437) to the owner and the dialog deletes itself.

#include "platform/framework/Dialog.h"
#include "platform/image/DIBExt.h"

#include <QPointer>
#include <QProgressBar>
#include <QTimer>

class CDIBDoc;


class CIntegrationDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 437;
    static constexpr int IDC_METHOD = 2730;
    static constexpr int IDC_IMAGES = 2731;
    static constexpr int IDC_START = 2955;

    explicit CIntegrationDlg(QWidget* owner = nullptr);
    ~CIntegrationDlg() override;

    // Stores the owner and shows the modeless window.
    BOOL Create(QWidget* owner);
    // Closes the window: the work stops, the owner is told, the object goes.
    void DestroyWindow();

    void OnStart();
    // The next frame of a running integration (the timer's step).
    void Step();
    void OnOK() override;
    void OnCancel() override;
    BOOL IsRunning() const { return m_bRunning; }
    // The progress bar while an integration runs (NULL without status bar).
    QProgressBar* GetProgressBar() const { return m_pProgress; }

    CDIBDoc* m_pDoc = nullptr;
    QPointer<QWidget> m_pOwner;
    BOOL m_bRunning = FALSE;
    int m_nImages = 2;
    int m_nMethod = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Adds the document's current image; FALSE (reported) when there is none
    // or it no longer fits the accumulation.
    bool AddCurrentImage();
    void Finish(bool writeBack);

private:
    CDIBExt m_Sum;
    int m_nFrame = 0;
    QPointer<QProgressBar> m_pProgress;
    QTimer m_timer;
    bool m_bClosed = false;
};
