#pragma once
// The texts of the chart control, by the ids its callers and tests know.

#include "platform/types/WinTypes.h"

#include <QString>

constexpr UINT IDS_ZRCHART = 100;          // "Linechart"
constexpr UINT IDS_NOT_ENOUGH_SPACE = 101; // the chart does not fit
constexpr UINT IDS_NO_DATA = 102;
constexpr UINT IDS_NO_CURVE = 103;
constexpr UINT IDS_RANGE_ERROR = 104;
constexpr UINT IDS_ITEM_COLOR = 105;
constexpr UINT IDS_ITEM_STYLE = 106;
constexpr UINT IDS_SCALE = 107;
constexpr UINT IDS_RESET_SCALE_PROMPT = 32768;

// Context menu of the control and its commands.
constexpr UINT IDR_CHART_MENU = 203;
constexpr UINT ID_RESET_SCALE = 32769;
constexpr UINT ID_PROPERTIES = 32770;

// The text of a chart-control string id; empty for an unknown id.
QString ChartString(UINT id);
