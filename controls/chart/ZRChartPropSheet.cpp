#include "controls/chart/ZRChartCtrl.h"

void CZRChartCtrl::OnShowPropertyPages() {}
