/*
 * Checks that four document and view classes are found under their names as the very classes
 * linked here; naming them in RUNTIME_CLASS is what makes the program refer to their code.
 */
#include "data/windows/DataWindows.h"

#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"

bool RegisterDataWindows()
{
    return CRuntimeClass::FromName(QStringLiteral("CChartDoc")) == RUNTIME_CLASS(CChartDoc) &&
           CRuntimeClass::FromName(QStringLiteral("CChartView")) == RUNTIME_CLASS(CChartView) &&
           CRuntimeClass::FromName(QStringLiteral("CGridDoc2")) == RUNTIME_CLASS(CGridDoc2) &&
           CRuntimeClass::FromName(QStringLiteral("CGridView2")) == RUNTIME_CLASS(CGridView2);
}
