#pragma once
// CTrackThresholds3: the WHO thresholds of classification scheme 2 ("Sperm
// WHO Class Thresholds"): the VSL/VCL ratio x and the VAP range y - z, the
// radius range of circle swimmers, and beside them the classification
// rules, read-only, from the rules file the caller names (the text up to
// its first zero byte; a file that cannot be read shows nothing). No range
// checks. "Default" puts back 5, 5, 20, 10 and 50.

#include "platform/framework/Dialog.h"

#include <QString>

class CTrackThresholds3 : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 286;
    static constexpr int IDC_X = 2346;
    static constexpr int IDC_Y = 2348;
    static constexpr int IDC_Z = 2347;
    static constexpr int IDC_RULES = 2349;
    static constexpr int IDC_RADIUS_MIN = 2141;
    static constexpr int IDC_RADIUS_MAX = 2142;
    static constexpr int IDC_DEFAULT = 2610;

    explicit CTrackThresholds3(QWidget* parent = nullptr);

    QString m_strRulesPath;
    QString m_strUnit;
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    float m_fZ = 0.0f;
    QString m_strRules;
    float m_fRadiusMin = 0.0f;
    float m_fRadiusMax = 0.0f;

    void OnDefault();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};
