#pragma once
// CTrackOptEx: the extended following settings ("Extended Tracking
// Options"): the second video's y shift (0-10), the speed check's maximal
// acceleration (0-30 units/s), the object position mode (0 centre of
// gravity, 1 head position, 2 worm single, 3 worm double) and the shape
// tracking's feature quality (above 0, at most 1) and minimum distance (not
// negative). A plain value carrier: the caller fills and reads the members.

#include "platform/framework/Dialog.h"

class CTrackOptEx : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 207;
    static constexpr int IDC_YSHIFT = 2034;
    static constexpr int IDC_ACCEL = 2081;
    // The four position radio buttons: 2364 to 2367.
    static constexpr int IDC_POSITION = 2364;
    static constexpr int IDC_QUALITY = 2399;
    static constexpr int IDC_DISTANCE = 2410;

    explicit CTrackOptEx(QWidget* parent = nullptr);

    int m_nYShift = 0;
    float m_fAccel = 0.0f;
    int m_nPosCalc = 0;
    double m_dQuality = 0.0;
    double m_dDistance = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
