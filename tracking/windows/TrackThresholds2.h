#pragma once
// CTrackThresholds2: the hyperactivation limits of a tracking document
// ("Extended Sperm Class Thresholds"): VCL above, VSL and linearity (whole
// per cent) below, for hyperactivated and for transitional sperm. The
// caller sets the unit text (shown with "/s" beside the four speeds) and
// the values; no range checks, only numbers are accepted.

#include "platform/framework/Dialog.h"

#include <QString>

class CTrackThresholds2 : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 231;
    static constexpr int IDC_LIN_HYPER = 2218;
    static constexpr int IDC_LIN_TRANS = 2230;
    static constexpr int IDC_VCL_HYPER = 2216;
    static constexpr int IDC_VCL_TRANS = 2224;
    static constexpr int IDC_VSL_HYPER = 2222;
    static constexpr int IDC_VSL_TRANS = 2234;
    // Unit labels: VCL hyper, VSL hyper, VSL trans, VCL trans.
    static constexpr int IDC_UNIT_VCL_HYPER = 2151;
    static constexpr int IDC_UNIT_VSL_HYPER = 2152;
    static constexpr int IDC_UNIT_VSL_TRANS = 2153;
    static constexpr int IDC_UNIT_VCL_TRANS = 2155;

    explicit CTrackThresholds2(QWidget* parent = nullptr);

    QString m_strUnit;
    int m_nLinearityHyper = 0;
    int m_nLinearityTrans = 0;
    double m_dVCLHyper = 0.0;
    double m_dVCLTrans = 0.0;
    double m_dVSLHyper = 0.0;
    double m_dVSLTrans = 0.0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
