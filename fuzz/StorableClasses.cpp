/*
 * Gives callers one fixed, ordered table of runtime class descriptors, so that a class can be
 * picked by its index. The table is built on the first call, and later calls return the same
 * vector.
 */
#include "fuzz/StorableClasses.h"

#include "app/profiles/ProfileSettings.h"
#include "data/BaseObj.h"
#include "data/BaseObjII.h"
#include "data/Calibration.h"
#include "data/ChartHeader.h"
#include "data/DataAnalysis.h"
#include "data/DataArray.h"
#include "data/DataFilter.h"
#include "data/DataGroupAttrib.h"
#include "data/DataItemAttrib.h"
#include "data/NormStat.h"
#include "image/ImageAxis.h"
#include "image/PerspectiveTransform.h"
#include "image/RPointArray.h"
#include "image/RPolygon.h"
#include "image/ScanPolygon.h"

namespace fuzzsupport {

const std::vector<const CRuntimeClass*>& StorableClasses()
{
    // The number beside each entry is its index, so order matters: a class inserted before
    // CBaseObj would move that one from 6 to 7 and shift all after it. Adding at the end keeps the
    // existing indices. The vector holds plain pointers and does not own the descriptors.
    static const std::vector<const CRuntimeClass*> classes{
        RUNTIME_CLASS(CChartHeader),          // 0
        RUNTIME_CLASS(CDataItemAttrib),       // 1
        RUNTIME_CLASS(CDataArray),            // 2
        RUNTIME_CLASS(CDataGroupAttrib),      // 3
        RUNTIME_CLASS(CDataFilter),           // 4
        RUNTIME_CLASS(CDataAnalysis),         // 5
        RUNTIME_CLASS(CBaseObj),              // 6
        RUNTIME_CLASS(CBaseObjII),            // 7
        RUNTIME_CLASS(CCalibration),          // 8
        RUNTIME_CLASS(CNormStat),             // 9
        RUNTIME_CLASS(CImageAxis),            // 10
        RUNTIME_CLASS(CPerspectiveTransform), // 11
        RUNTIME_CLASS(CRPointArray),          // 12
        RUNTIME_CLASS(CRPolygon),             // 13
        RUNTIME_CLASS(CRScanPolygon),         // 14
        RUNTIME_CLASS(CProfileSettings),      // 15
    };
    return classes;
}

} // namespace fuzzsupport
