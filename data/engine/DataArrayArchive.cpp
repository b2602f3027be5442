// The binary curve record of a data series, as chart files embed it: the
// class record, then data type, cyclic mode, x start, step and the values.
// Loading reads the current layout (schema 6) and the older ones.
#include "data/engine/DataArray.h"

#include "platform/archive/Archive.h"

namespace {

template <class T>
void StoreValues(CArchive& ar, const std::vector<T>& values)
{
    ar.WriteCount(DWORD(values.size()));
    for (T v : values)
        ar << v;
}

template <class T>
void LoadValues(CArchive& ar, std::vector<T>& values)
{
    const DWORD count = ar.ReadCount(sizeof(T));
    values.resize(count);
    for (T& v : values)
        ar >> v;
}

// Data type of the old type codes: 0 short, 1 float, anything else none.
int DataTypeOfOldCode(WORD code)
{
    if (code == 0)
        return CDataArray::Short;
    if (code == 1)
        return CDataArray::Float;
    return 4;
}

} // namespace

void CDataArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreSeries(ar);
    else
        LoadSeries(ar);
}

void CDataArray::StoreSeries(CArchive& ar)
{
    ar.WriteClass(GetRuntimeClass());
    // Only filled values are stored.
    SetSize(GetRowCount(), -1);
    ar << WORD(m_nDataType) << WORD(m_bCyclic) << m_dX0 << m_dStep;
    switch (m_nDataType) {
    case Short: StoreValues(ar, m_ShortData); break;
    case Long: StoreValues(ar, m_LongData); break;
    case Float: StoreValues(ar, m_FloatData); break;
    case Double: StoreValues(ar, m_DoubleData); break;
    default: break;
    }
}

void CDataArray::LoadSeries(CArchive& ar)
{
    UINT schema = 0;
    // A record of a class that is not this object's class or a class derived
    // from it makes the archive throw.
    ar.ReadClass(GetRuntimeClass(), &schema);

    WORD type = 0;
    WORD lastIndex = 0;
    WORD cyclic = 0;
    double d = 0.0;
    float f = 0.0f;
    switch (schema) {
    case 6:
        ar >> type >> cyclic >> m_dX0 >> m_dStep;
        m_nDataType = type;
        m_bCyclic = cyclic;
        break;
    case 5:
        ar >> type >> lastIndex >> cyclic >> m_dX0 >> m_dStep >> d >> d;
        m_nDataType = type;
        m_bCyclic = cyclic;
        break;
    case 4:
        ar >> type >> lastIndex >> m_dX0 >> m_dStep >> d >> d;
        m_nDataType = DataTypeOfOldCode(type);
        break;
    case 3: {
        float x0 = 0.0f, step = 0.0f;
        ar >> type >> lastIndex >> x0 >> step >> f >> f;
        m_dX0 = x0;
        m_dStep = step;
        m_nDataType = DataTypeOfOldCode(type);
        break;
    }
    case 2: {
        float x0 = 0.0f, step = 0.0f;
        ar >> type >> lastIndex >> x0 >> f >> step >> f >> f;
        m_dX0 = x0;
        m_dStep = step;
        m_nDataType = DataTypeOfOldCode(type);
        break;
    }
    default: {
        float x0 = 0.0f, step = 0.0f;
        ar >> type >> lastIndex >> x0 >> f >> step;
        m_dX0 = x0;
        m_dStep = step;
        m_nDataType = type == 4 ? int(Float) : int(type);
        break;
    }
    }

    // Only the array of the data type holds values.
    m_ShortData.clear();
    m_LongData.clear();
    m_FloatData.clear();
    m_DoubleData.clear();
    switch (m_nDataType) {
    case Short: LoadValues(ar, m_ShortData); break;
    case Long: LoadValues(ar, m_LongData); break;
    case Float: LoadValues(ar, m_FloatData); break;
    case Double: LoadValues(ar, m_DoubleData); break;
    default: break;
    }
    // Every loaded value counts as filled, whatever an old record's last
    // index said.
    m_nLastIndex = GetSize() - 1;
}
