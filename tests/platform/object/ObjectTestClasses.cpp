#include "tests/platform/object/ObjectTestClasses.h"

IMPLEMENT_DYNAMIC(CTestShape, CObject)
IMPLEMENT_SERIAL(CTestCircle, CTestShape, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_DYNCREATE(CTestSquare, CTestShape)
IMPLEMENT_SERIAL_BASE(CTestIntList, RUNTIME_CLASS(CObject), 1)

// Known to nothing but its name: it is found because this file is linked.
class CTestByNameOnly : public CObject {
    DECLARE_DYNCREATE(CTestByNameOnly)
};
IMPLEMENT_DYNCREATE(CTestByNameOnly, CObject)
