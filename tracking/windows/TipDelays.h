#pragma once
// Tooltip timing of one widget: the tip appears the wake-up delay after the
// mouse rests (also when another tip was just shown, so the reshow delay is
// the same), and stays for the widget's toolTipDuration.

#include <QProxyStyle>

class QWidget;

class CTipDelayStyle : public QProxyStyle {
public:
    explicit CTipDelayStyle(int wakeUpMs) : m_nWakeUp(wakeUpMs) {}
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    int m_nWakeUp;
};

// Gives the widget an initial and reshow delay of wakeUpMs and an auto-pop
// time of showMs.
void SetTipDelays(QWidget* widget, int wakeUpMs, int showMs);
