#pragma once
// CTrackProp: the evaluation properties of a tracking document ("Track
// Evaluation Properties"): the x scale (aspect ratio, 0.5 to 2.0), the
// by-frame (interpolating) evaluation switch, the minimum segment length
// (1 to 100 pixels) and the stop-reaction threshold (1 to 50 frames). The
// caller fills the members and reads them after IDOK; Escape cancels.

#include "platform/framework/Dialog.h"

class CTrackProp : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 203;
    static constexpr int IDC_SCALE = 2014;
    static constexpr int IDC_INTERPOLATION = 2026;
    static constexpr int IDC_MIN_SEGMENT = 2009;
    static constexpr int IDC_STOP_THRESHOLD = 2386;

    explicit CTrackProp(QWidget* parent = nullptr);

    float m_fScale = 0.0f;
    int m_bInterpolation = 0;
    int m_nMinSegment = 0;
    int m_nStopThreshold = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
