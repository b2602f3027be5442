#include "controls/host/ControlLibraries.h"

#include "controls/chart/ZRChartCtrl.h"
#include "controls/framework/ControlRegistry.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"

bool LoadControlLibraries()
{
    // A reference into each library makes it a needed library of the program.
    const QMetaObject* libraries[] = {&CZRChartCtrl::staticMetaObject, &CZRHistCtrl::staticMetaObject};
    bool loaded = libraries[0] && libraries[1];
    return loaded && IsControlRegistered(CLSID_ZRChart) && IsControlRegistered(CLSID_ZRHist);
}
