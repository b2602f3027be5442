/*
 * Checks that the chart document and view classes are found by their names.
 */
#include "data/DataWindows.h"

#include "data/ChartDoc.h"
#include "data/ChartView.h"

bool RegisterDataWindows()
{
    return CRuntimeClass::FromName(QStringLiteral("CChartDoc")) == RUNTIME_CLASS(CChartDoc) &&
           CRuntimeClass::FromName(QStringLiteral("CChartView")) == RUNTIME_CLASS(CChartView);
}
