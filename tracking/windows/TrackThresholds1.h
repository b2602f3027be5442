#pragma once
// CTrackThresholds1: the WHO thresholds of classification scheme 1 ("WHO
// Thresholds"): VAP limits for motile, progressive and fast sperm, the
// linearity in per cent and the radius range of circle swimmers (each
// 0-1000). The caller sets the unit text and the values; "Default" puts
// back 1, 5, 25, 50, 10 and 50.

#include "platform/framework/Dialog.h"

#include <QString>

// The unit labels of the WHO threshold dialogs: the unit with "/s" into
// 2151 to 2153, the unit alone into 2154 and 2155; a label the dialog lacks
// is left out.
void SetWhoUnitLabels(QWidget* dialog, const QString& unit);

class CTrackThresholds1 : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 221;
    static constexpr int IDC_MOTILE = 2090;
    static constexpr int IDC_FAST = 2093;
    static constexpr int IDC_LINEARITY = 2091;
    static constexpr int IDC_RADIUS_MIN = 2141;
    static constexpr int IDC_RADIUS_MAX = 2142;
    static constexpr int IDC_PROGRESSIVE = 2092;
    static constexpr int IDC_DEFAULT = 2610;

    explicit CTrackThresholds1(QWidget* parent = nullptr);

    QString m_strUnit;
    float m_fMotile = 1.0f;
    float m_fFast = 25.0f;
    float m_fLinearity = 0.0f; // per cent
    float m_fRadiusMin = 0.0f;
    float m_fRadiusMax = 0.0f;
    float m_fProgressive = 5.0f;

    void OnDefault();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
