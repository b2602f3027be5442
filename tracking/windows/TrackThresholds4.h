#pragma once
// CTrackThresholds4: the WHO thresholds of classification scheme 0 ("Sperm
// WHO Class Thresholds"): VSL limits of WHO a and c, the VAP limit of
// motile sperm and the radius range of circle swimmers; no range checks.
// The caller sets the unit text and the values; "Default" puts back 20, 5,
// 1, 50 and 10.

#include "platform/framework/Dialog.h"

#include <QString>

class CTrackThresholds4 : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 289;
    static constexpr int IDC_VSL_A = 2358;
    static constexpr int IDC_VSL_C = 2359;
    static constexpr int IDC_MOTILE = 2090;
    static constexpr int IDC_RADIUS_MAX = 2142;
    static constexpr int IDC_RADIUS_MIN = 2141;
    static constexpr int IDC_DEFAULT = 2610;

    explicit CTrackThresholds4(QWidget* parent = nullptr);

    QString m_strUnit;
    float m_fVslA = 0.0f;
    float m_fVslC = 0.0f;
    float m_fMotile = 0.0f;
    float m_fRadiusMax = 0.0f;
    float m_fRadiusMin = 0.0f;

    void OnDefault();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
