#pragma once
// The system colours as COLORREF.

#include "platform/types/QtColor.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace kit {

// The colour of the application's active palette for a role.
inline COLORREF SystemColor(QPalette::ColorRole role)
{
    return ColorRefFromQColor(QApplication::palette().color(QPalette::Active, role));
}

} // namespace kit
