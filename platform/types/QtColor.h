#pragma once
// COLORREF (0x00BBGGRR) to and from QColor, where colours reach painting.

#include "platform/types/WinTypes.h"

#include <QColor>

inline QColor QColorFromRef(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

inline COLORREF ColorRefFromQColor(const QColor& colour)
{
    return RGB(colour.red(), colour.green(), colour.blue());
}
