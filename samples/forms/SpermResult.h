#pragma once
// "WHO Statistics": the four WHO motility grades of a sample type as
// percentages and as a histogram of cell counts ("WHO A" .. "WHO D", each
// count the percentage of the sample count rounded half up). The caller sets
// the sample count and the four percentages before DoModal.

#include "platform/framework/Dialog.h"

#include <memory>

class _DZRHist;

class CSpermResult : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 215 };
    enum : UINT { kHistogram = 2857, kWhoA = 2051, kWhoB = 2052, kWhoC = 2053, kWhoD = 2054 };

    explicit CSpermResult(QWidget* parent = nullptr);
    ~CSpermResult() override;

    bool OnInitDialog() override;
    // The bar count of a grade: int(percentage / 100 * samples + 0.5).
    static int GradeCount(float percentage, int samples);

    int m_nSampleCount = 0;
    std::unique_ptr<_DZRHist> m_Histogram;
    float m_fWhoA = 0.0f;
    float m_fWhoB = 0.0f;
    float m_fWhoC = 0.0f;
    float m_fWhoD = 0.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
