#pragma once
// The two-state axis of binary curves: per channel a low and a high tick at
// fractions of the axis length, labelled "low" and "high".

#include "data/engine/AxisBase.h"

class CAxisBinary : public CAxisBase {
public:
    CAxisBinary();

    // Measures the high label; lo and hi are not used.
    void CalcSize(CDC* dc, const LOGFONT* font, double lo, double hi) override;
    // trunc(v) times the length, negated on an upward axis.
    int ValueToPixel(double v) const override;
    // n stacked sub-axes (at most 16) sharing 90 % of the length, the n + 1
    // gaps sharing the rest: heights 0.9 / n, bases k * 0.9 / n +
    // (k + 1) * 0.1 / (n + 1).
    void SetSubAxisCount(int n);
    // Pixel offset of v (0 low, 1 high) on sub-axis k; 0 for k outside the
    // sub-axes.
    int ValueToPixelSub(double v, int k) const;
    void Draw(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const LOGFONT* titleFont, COLORREF titleColour,
              const CRect* chartRect);

    QString m_strLow = QStringLiteral("low");
    QString m_strHigh = QStringLiteral("high");
    double m_dHeights[16] = {};
    double m_dBases[16] = {};
    int m_nChannels = 1;

private:
    int FractionToPixel(double fraction) const;
};
