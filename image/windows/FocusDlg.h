#pragma once
// CFocusDlg ("Set Focus"): helps the operator focus the microscope. While it
// runs it takes frame after frame into the image document, measures the
// co-occurrence contrast (red channel, step 1) inside the default work region
// of the region document, and shows the value, its percentage of the best
// value since the dialog was made and a meter of that percentage (mark 95).
//
// Modeless: the measuring runs one frame per timer tick, so a press of Stop,
// OK or the window's closing simply stops the timer; nothing runs on a
// dialog that is gone. Closing posts WM_TOOLWINDOW_CLOSED (1, 440) to the
// owner and the dialog deletes itself.

#include "platform/framework/Dialog.h"

#include <QPointer>
#include <QTimer>

class CAOIDoc;
class CDIBDoc;
class CVUMeter;

class CFocusDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 440;
    static constexpr int IDC_VALUE = 2796;
    static constexpr int IDC_PERCENT = 2797;
    static constexpr int IDC_METER_FRAME = 2936;
    static constexpr int IDC_SET_ROI = 2937;
    static constexpr int IDC_START = 2955;

    explicit CFocusDlg(QWidget* owner = nullptr);
    ~CFocusDlg() override;

    // Stores the owner and shows the modeless window.
    BOOL Create(QWidget* owner);
    // Closes the window: the loop stops, the owner is told, the object goes.
    void DestroyWindow();

    // trunc(value / maximum * 100); 0 when the maximum is 0 (nothing sharp
    // seen yet: a uniform region).
    static int FocusPercent(double value, double maximum);

    void OnStartStop();
    void OnSetROI();
    void OnOK() override;
    void OnCancel() override;
    // One pass of the loop: measure, raise the maximum, show.
    void Step();
    BOOL IsRunning() const { return m_bRunning; }
    CVUMeter* GetMeter() const { return m_pMeter; }

    CDIBDoc* m_pDoc = nullptr;
    CAOIDoc* m_pAOIDoc = nullptr;
    QPointer<QWidget> m_pOwner;
    BOOL m_bRunning = FALSE;
    double m_dMaximum = 0.0;
    double m_dValue = 0.0;
    int m_nPercent = 0;

protected:
    bool OnInitDialog() override;
    void MeasureFocus();
    void ShowFields();

private:
    CVUMeter* m_pMeter = nullptr;
    QTimer m_timer;
    bool m_bClosed = false;
};
