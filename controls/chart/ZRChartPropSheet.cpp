#include "controls/chart/ZRChartCtrl.h"

#include "controls/chart/ZRChartPropPages.h"

void CZRChartCtrl::OnShowPropertyPages()
{
    // One sheet at a time, modeless so the control keeps drawing; it goes
    // when closed.
    // A closed sheet may still wait for its deletion.
    for (auto* open : findChildren<CZRChartPropSheet*>())
        if (open->isVisible())
            return;
    auto* sheet = new CZRChartPropSheet(this);
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->show();
}
