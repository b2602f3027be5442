/*
 * Keeps one shared table of run-time class records that both archive harnesses go through.
 * ArchiveClassFuzz indexes it with the first input byte modulo the size and creates an object from
 * the chosen record, while ArchiveObjectFuzz calls it only for the references it makes to the
 * classes.
 */
#include "fuzz/common/StorableClasses.h"

#include "app/profiles/ProfileSettings.h"
#include "data/engine/BaseObj.h"
#include "data/engine/BaseObjII.h"
#include "data/engine/Calibration.h"
#include "data/engine/ChartHeader.h"
#include "data/engine/DataAnalysis.h"
#include "data/engine/DataArray.h"
#include "data/engine/DataFilter.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "data/engine/NormStat.h"
#include "image/engine/ImageAxis.h"
#include "image/engine/PerspectiveTransform.h"
#include "image/engine/RPointArray.h"
#include "image/engine/RPolygon.h"
#include "image/engine/ScanPolygon.h"

namespace fuzzsupport {

const std::vector<const CRuntimeClass*>& StorableClasses()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. With 16 entries, byte 18 gives 18 % 16 = 2, CDataArray; bytes below 16 name their
    // entry directly.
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
