#pragma once
// "Select Method": the choice File New asks for. Three picture buttons pick
// Tracking (5), Measurement (1) or Measurement sequence (6) and close the
// dialog with OK; Cancel closes it with method 0. The shell acts on the
// answer.

#include "platform/framework/Dialog.h"

class QToolButton;

class CSelect : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 213 };
    enum : UINT { IDC_MEASUREMENT = 2045, IDC_TRACKING = 2046, IDC_SEQUENCE = 2047 };
    enum Method { MethodNone = 0, MethodMeasurement = 1, MethodTracking = 5, MethodSequence = 6 };

    // The three pictures are compiled into the library.
    explicit CSelect(QWidget* parent = nullptr);

    void OnCancel() override;

    int m_nMethod = MethodNone;

protected:
    bool OnInitDialog() override;

private:
    void Choose(int method);
};
