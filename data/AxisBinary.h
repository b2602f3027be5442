#pragma once
// The two-state axis of binary curves: per channel a low and a high tick at
// fractions of the axis length, labelled "low" and "high".

#include "data/AxisBase.h"

class CAxisBinary : public CAxisBase {
public:
    CAxisBinary();

    // Measures the high label; lo and hi are not used.
    void CalcSize(CDC* dc, const LOGFONT* font, double lo, double hi) override;
    // trunc(v) times the length, negated on an upward axis.
    int ValueToPixel(double v) const override;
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
