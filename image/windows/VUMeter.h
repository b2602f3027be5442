#pragma once
// CVUMeter: a bar meter for a value on a scale, with a mark line (for
// example the value to aim for). The bar runs from the low scale colour to
// the high one as it fills. Two scales can be set (left and right edge);
// the bar uses scale 0.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>
#include <QWidget>

class CVUMeter : public QWidget {
    Q_OBJECT
public:
    explicit CVUMeter(QWidget* parent = nullptr);

    // Places the meter over rect of parent (client coordinates) with a
    // caption, shows it when style has WS_VISIBLE and gives it the id.
    BOOL Create(const QString& caption, DWORD style, const CRect& rect, QWidget* parent, UINT id);
    // Colours of the empty and the full end of the bar (0x00BBGGRR).
    void SetScaleColor(COLORREF low, COLORREF high);
    // Range of scale 0 or 1.
    void SetScale(int scale, double minimum, double maximum);
    void SetValue(double value, double mark);

    double GetValue() const { return m_dValue; }
    double GetMark() const { return m_dMark; }
    QString GetCaption() const { return m_strCaption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strCaption;
    COLORREF m_crLow = 0x0000FF;
    COLORREF m_crHigh = 0x00FF00;
    double m_dMin[2] = {0.0, 0.0};
    double m_dMax[2] = {100.0, 100.0};
    double m_dValue = 0.0;
    double m_dMark = 0.0;
};
