#include "controls/host/ControlLibraries.h"

#include "controls/chart/ZRChartCtrl.h"
#include "controls/framework/ControlRegistry.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"

bool LoadControlLibraries()
{
    // A read from each library makes it a needed library of the program (an
    // address compared with null alone is folded away by the compiler, and
    // the linker then leaves the library out).
    const bool loaded = CZRChartCtrl::staticMetaObject.className() && CZRHistCtrl::staticMetaObject.className();
    return loaded && IsControlRegistered(CLSID_ZRChart) && IsControlRegistered(CLSID_ZRHist);
}
