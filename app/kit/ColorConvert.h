#pragma once
// COLORREF (0x00BBGGRR) to and from QColor, for painting, and the system
// colours as COLORREF.

#include "platform/types/WinTypes.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace kit {

inline QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

inline COLORREF ToColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

// The colour of the application's active palette for a role.
inline COLORREF SystemColor(QPalette::ColorRole role)
{
    return ToColorRef(QApplication::palette().color(QPalette::Active, role));
}

} // namespace kit
