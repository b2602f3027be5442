#pragma once
// Records shaped like the stored records of the chart library: a series
// that writes its own class record and reads older schemas, a derived
// series, a curve attribute and a group that stores its items as objects.
// They live only in this test; the library has its own classes.

#include "platform/archive/Archive.h"
#include "platform/object/Object.h"

#include <memory>
#include <vector>

namespace archivetest {

class CDataArray : public CObject {
    DECLARE_SERIAL(CDataArray)
public:
    double m_dX0 = 0.0;
    double m_dStep = 1.0;
    std::vector<float> m_values;
    UINT m_nSchemaRead = 0;
    void Serialize(CArchive& ar) override;
};

class CDataFilter : public CDataArray {
    DECLARE_SERIAL(CDataFilter)
};

class CDataItemAttrib : public CObject {
    DECLARE_SERIAL(CDataItemAttrib)
public:
    QString m_strName;
    COLORREF m_Color = 0;
    void Serialize(CArchive& ar) override;
};

class CDataGroupAttrib : public CObject {
    DECLARE_SERIAL(CDataGroupAttrib)
public:
    QString m_strTitle;
    std::vector<std::unique_ptr<CDataItemAttrib>> m_Items;
    void Serialize(CArchive& ar) override;
};

// No versionable flag: only its own schema is accepted.
class CFixed : public CObject {
    DECLARE_SERIAL(CFixed)
};

// Abstract as far as creation goes: known by name, not creatable.
class CAbstractRecord : public CObject {
    DECLARE_DYNAMIC(CAbstractRecord)
};

} // namespace archivetest
