/*
 * Looks up fixed English texts in a single switch, so adding a text takes both a new constant and
 * a new case. An id without a case, such as IDR_CHART_MENU, yields a null QString, for which
 * isEmpty() is true.
 */
#include "controls/chart/ChartStrings.h"

QString ChartString(UINT id)
{
    switch (id) {
    case IDS_ZRCHART: return QStringLiteral("Linechart");
    case IDS_NOT_ENOUGH_SPACE: return QStringLiteral("Not enought space");
    case IDS_NO_DATA: return QStringLiteral("No data present");
    case IDS_NO_CURVE:
        return QStringLiteral("Error: No curve defined under current index!. Please call AddCurve first.");
    case IDS_RANGE_ERROR: return QStringLiteral("Range Error");
    case IDS_ITEM_COLOR: return QStringLiteral("Item Color");
    case IDS_ITEM_STYLE: return QStringLiteral("Item Style");
    case IDS_SCALE: return QStringLiteral("Scale");
    case IDS_RESET_SCALE_PROMPT: return QStringLiteral("Reset Scale values");
    case ID_RESET_SCALE: return QStringLiteral("Reset Scale");
    case ID_PROPERTIES: return QStringLiteral("Properties");
    default: return {};
    }
}
