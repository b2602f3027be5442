/*
 * Stores and loads the test records, each Serialize running one branch to write and one to read,
 * with fields in the same order in both. Each starts with its own class record, so the read branch
 * must take that record before any field. A group nests its items as objects after its title and a
 * count.
 */
#include "tests/platform/archive/ArchiveTestClasses.h"

namespace archivetest {

IMPLEMENT_SERIAL(CDataArray, CObject, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CDataFilter, CDataArray, VERSIONABLE_SCHEMA | 6)
IMPLEMENT_SERIAL(CDataItemAttrib, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CDataGroupAttrib, CObject, VERSIONABLE_SCHEMA | 5)
IMPLEMENT_SERIAL(CFixed, CObject, 1)
IMPLEMENT_DYNAMIC(CAbstractRecord, CObject)

void CDataArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The runtime class, not a fixed name, lets CDataFilter inherit this method and still be
        // stored and read under its own class.
        ar.WriteClass(GetRuntimeClass());
        ar << WORD(2) << WORD(0) << m_dX0 << m_dStep;
        ar.WriteCount(DWORD(m_values.size()));
        for (float v : m_values)
            ar << v;
        return;
    }
    ar.ReadClass(GetRuntimeClass(), &m_nSchemaRead);
    WORD type = 0;
    WORD word = 0;
    // Any schema but 6 takes the older layout. Both headers fill 20 bytes (2+2+8+8 against
    // 2+2+4*4), so a wrong choice would garble x0 and step yet still find the count in place.
    if (m_nSchemaRead == 6) {
        ar >> type >> word >> m_dX0 >> m_dStep;
    } else {
        // Older layout: 16-bit type, last index, float x0 and step, two floats ignored.
        float x0 = 0;
        float step = 0;
        float ignored = 0;
        ar >> type >> word >> x0 >> step >> ignored >> ignored;
        m_dX0 = x0;
        m_dStep = step;
    }
    const DWORD n = ar.ReadCount(sizeof(float));
    m_values.resize(n);
    for (float& v : m_values)
        ar >> v;
}

void CDataItemAttrib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << m_strName << m_Color;
        return;
    }
    ar.ReadClass(RUNTIME_CLASS(CDataItemAttrib));
    ar.GetObjectSchema();
    ar >> m_strName >> m_Color;
}

void CDataGroupAttrib::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << m_strTitle;
        ar.WriteCount(DWORD(m_Items.size()));
        for (auto& item : m_Items)
            ar.WriteObject(item.get());
        return;
    }
    ar.ReadClass(RUNTIME_CLASS(CDataGroupAttrib));
    ar >> m_strTitle;
    // Items are appended below, so loading into a used group would otherwise keep its old ones.
    m_Items.clear();
    // Every stored item is at least a two-byte tag.
    const DWORD n = ar.ReadCount(2);
    for (DWORD i = 0; i < n; ++i)
        m_Items.emplace_back(static_cast<CDataItemAttrib*>(ar.ReadObject(RUNTIME_CLASS(CDataItemAttrib))));
}

} // namespace archivetest
