#include "controls/chart/ZRChartCtrl.h"

#include "controls/chart/ZRChartPropPages.h"

void CZRChartCtrl::OnShowPropertyPages()
{
    // One sheet at a time, modeless so the control keeps drawing; it goes
    // when closed.
    if (findChild<CChartPropertySheet*>())
        return;
    auto* sheet = new CChartPropertySheet(this);
    connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    sheet->show();
}
