#pragma once
// COLORREF (0x00BBGGRR) to and from QColor, for painting.

#include "platform/types/WinTypes.h"

#include <QColor>

namespace kit {

inline QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

inline COLORREF ToColorRef(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

} // namespace kit
