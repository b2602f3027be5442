#include "tracking/windows/TipDelays.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <map>

int CTipDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_nWakeUp;
    // No quick reshow: the next tip waits the same delay.
    if (hint == SH_ToolTip_FallAsleepDelay)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void SetTipDelays(QWidget* widget, int wakeUpMs, int showMs)
{
    // One style per delay, shared by the widgets and gone with the
    // application (a widget does not own its style).
    static std::map<int, QPointer<CTipDelayStyle>> styles;
    QPointer<CTipDelayStyle>& style = styles[wakeUpMs];
    if (!style) {
        style = new CTipDelayStyle(wakeUpMs);
        style->setParent(QCoreApplication::instance());
    }
    widget->setStyle(style);
    widget->setToolTipDuration(showMs);
}
