#pragma once
// CTrackThresholds5: the limits of the track filter ("Track Filter"):
// tracks slower (VCL) or shorter (distance) than these are hidden. Any
// number is accepted.

#include "platform/framework/Dialog.h"

class CTrackThresholds5 : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 295;
    static constexpr int IDC_SPEED = 2398;
    static constexpr int IDC_DISTANCE = 2590;

    explicit CTrackThresholds5(QWidget* parent = nullptr);

    double m_dSpeed = 0.0;
    double m_dDistance = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
