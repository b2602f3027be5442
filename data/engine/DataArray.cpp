/*
 * Keeps a series in one of four typed arrays and picks the array by m_nDataType on each access.
 * Reads outside the range go through GetYWrapped, which folds the index and hands it to GetY,
 * where it is clamped; SetValue throws instead and needs SetSize to have made room. AddValue and
 * AddIntValue write behind the last filled index and grow the array themselves. Size and fill
 * count are separate state: sizing leaves m_nLastIndex alone, storing can raise it, and RemoveAll
 * resets both.
 */
#include "data/engine/DataArray.h"

#include "platform/framework/DataExchange.h"

#include "data/engine/DataArrayTypes.h"
#include "platform/object/InvalidArgException.h"
#include "platform/msgbox/MessageBox.h"

#include <cmath>
#include <new>

IMPLEMENT_SERIAL(CDataArray, CData, VERSIONABLE_SCHEMA | 6)

namespace {

// A size that cannot be had (out of memory, negative) leaves the size as it was.
template <class T>
void ResizeKeepingOnFailure(std::vector<T>& values, int n)
{
    if (n < 0)
        return;
    try {
        values.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
    }
}

// Stores v at i, growing the array when i lies past its end.
template <class T>
void SetAtGrow(std::vector<T>& values, int i, T v)
{
    if (std::size_t(i) >= values.size())
        values.resize(std::size_t(i) + 1);
    values[std::size_t(i)] = v;
}

// With 10 values, index 12 reads value 9 and index -3 reads value 0. An empty array has no value
// to clamp to, hence the exception.
template <class T>
double ClampedRead(const std::vector<T>& values, int i)
{
    if (values.empty())
        AfxThrowInvalidArgException("value of an empty series");
    const int last = int(values.size()) - 1;
    return double(values[std::size_t(i > last ? last : (i < 0 ? 0 : i))]);
}

} // namespace

CDataArray::CDataArray(int dataType) : m_nDataType(dataType)
{
    m_ID = 1;
}

// For a long series with an outside array attached this empties that array too, so it must still
// exist at this point, and m_pExtLongData must be cleared beforehand if its values are to live on.
CDataArray::~CDataArray()
{
    RemoveAll();
}

// A failure is not reported; a caller that depends on the new size has to compare GetSize()
// afterwards. Added values are zero, and shrinking does not lower the fill count.
void CDataArray::SetSize(int n, int growBy)
{
    m_nGrowBy = growBy;
    switch (m_nDataType) {
    case Short: ResizeKeepingOnFailure(m_ShortData, n); break;
    case Long: ResizeKeepingOnFailure(m_LongData, n); break;
    case Float: ResizeKeepingOnFailure(m_FloatData, n); break;
    case Double: ResizeKeepingOnFailure(m_DoubleData, n); break;
    default: break;
    }
}

int CDataArray::GetSize() const
{
    switch (m_nDataType) {
    case Short: return int(m_ShortData.size());
    case Long: return int(LongValues().size());
    case Float: return int(m_FloatData.size());
    case Double: return int(m_DoubleData.size());
    default: return 0;
    }
}

double CDataArray::GetY(int i) const
{
    switch (m_nDataType) {
    case Short: return ClampedRead(m_ShortData, i);
    case Long: return ClampedRead(LongValues(), i);
    case Float: return ClampedRead(m_FloatData, i);
    case Double: return ClampedRead(m_DoubleData, i);
    default: return 0.0;
    }
}

QString CDataArray::GetChannelName(int c) const
{
    switch (c) {
    case 0: return QStringLiteral("Index");
    case 1: return QStringLiteral("PosX");
    case 2: return QStringLiteral("PosY");
    default: return QStringLiteral("Undef");
    }
}

double CDataArray::GetChannelValue(int i, int c) const
{
    switch (c) {
    case 0: return i;
    case 1: return GetX(i);
    case 2: return GetY(i);
    default: return -1.0;
    }
}

CDataArray& CDataArray::Copy(const CDataArray& src)
{
    if (this == &src)
        return *this;
    // The type must be taken over first, because SetSize and the switch below choose the array by
    // it.
    m_nDataType = src.m_nDataType;
    m_bCyclic = src.m_bCyclic;
    m_dX0 = src.m_dX0;
    m_dStep = src.m_dStep;
    m_dDefaultStep = src.m_dDefaultStep;
    if (src.GetRowCount() > 0)
        SetSize(src.GetRowCount(), src.m_nGrowBy);
    m_nLastIndex = src.m_nLastIndex;
    switch (m_nDataType) {
    case Short: m_ShortData = src.m_ShortData; break;
    // Reading through LongValues() copies the values of an attached outside array into this
    // series' own array; the attachment itself is not passed on.
    case Long: m_LongData = src.LongValues(); break;
    case Float: m_FloatData = src.m_FloatData; break;
    case Double: m_DoubleData = src.m_DoubleData; break;
    default: break;
    }
    return *this;
}

// Steps are compared exactly, without a tolerance; a null pointer gives FALSE.
BOOL CDataArray::IsCompatible(const CDataArray* other) const
{
    return other && m_ID == other->m_ID && m_nDataType == other->m_nDataType && other->GetStep() == m_dStep;
}

void CDataArray::RemoveAll()
{
    m_dStep = m_dDefaultStep;
    m_nLastIndex = -1;
    switch (m_nDataType) {
    case Short: m_ShortData.clear(); break;
    case Long:
        if (m_pExtLongData)
            m_pExtLongData->clear();
        else
            m_LongData.clear();
        break;
    case Float: m_FloatData.clear(); break;
    case Double: m_DoubleData.clear(); break;
    default: break;
    }
}

// The remainder keeps the sign of i, so negative results are lifted by n: with 10 values, -3
// becomes 7 and 23 becomes 3.
int CDataArray::WrapCyclic(int i) const
{
    const int n = GetSize();
    if (n <= 0)
        return i; // nothing to wrap into; the read or write that follows fails
    i %= n;
    return i < 0 ? i + n : i;
}

double CDataArray::GetYWrapped(int i) const
{
    const int n = GetSize();
    if (m_bCyclic) {
        i = WrapCyclic(i);
    } else {
        // The end samples are not repeated by the mirror: with 10 values, -2 reads 2, 10 reads 8
        // and 11 reads 7. Only one reflection is made at each end, so an index much further out,
        // such as 25, becomes -7 and is clamped to 0 by GetY.
        if (i < 0)
            i = -i;
        if (i >= n)
            i = 2 * n - i - 2;
    }
    return GetY(i);
}

double CDataArray::SnapX(double x) const
{
    // A stored step of 0 puts every sample at the start.
    if (m_dStep == 0.0)
        return m_dX0;
    // The index stays a double: a damaged file's start or step may give one
    // that no int holds, or none at all (not a number, which the answer
    // then is too).
    const double n = std::trunc((x - m_dX0) / m_dStep + 0.5);
    const int last = GetSize() - 1;
    if (n >= last)
        return GetX(last);
    return n * m_dStep + m_dX0;
}

void CDataArray::GetChannelList(QStringList& names, std::vector<WORD>& ids) const
{
    names = {QStringLiteral("Index"), QStringLiteral("PosX"), QStringLiteral("PosY")};
    ids.insert(ids.end(), {0, 1, 2});
}

int CDataArray::AddValue(double v)
{
    if (m_nDataType == Float) {
        // The value goes behind the last filled one, not behind the end of the array: with 100
        // values sized and 3 filled it lands at index 3. The count rises only after the store, so
        // a failed growth leaves it correct.
        SetAtGrow(m_FloatData, m_nLastIndex + 1, float(v));
        ++m_nLastIndex;
    } else if (m_nDataType == Double) {
        SetAtGrow(m_DoubleData, m_nLastIndex + 1, v);
        ++m_nLastIndex;
    }
    return 1;
}

int CDataArray::AddIntValue(int v)
{
    ++m_nLastIndex;
    if (m_nDataType == Short)
        SetAtGrow(m_ShortData, m_nLastIndex, short(v));
    else
        SetAtGrow(m_LongData, m_nLastIndex, LONG(v));
    return 1;
}

void CDataArray::SetValue(int i, double v)
{
    if (m_bCyclic)
        i = WrapCyclic(i);
    // Writing goes to the series' own arrays (m_LongData also when an outside
    // array is attached). The index is checked before the fill count moves,
    // so a failed store leaves count and values agreeing.
    std::size_t size = 0;
    switch (m_nDataType) {
    case Short: size = m_ShortData.size(); break;
    case Long: size = m_LongData.size(); break;
    case Float: size = m_FloatData.size(); break;
    case Double: size = m_DoubleData.size(); break;
    default: break;
    }
    // An unknown data type leaves size at 0, so a store into such a series ends here as well.
    if (i < 0 || std::size_t(i) >= size)
        AfxThrowInvalidArgException("value index outside the series");
    // Skipped places count as filled: a store at index 7 with 3 rows present makes 8 rows.
    if (i > m_nLastIndex)
        m_nLastIndex = i;
    switch (m_nDataType) {
    case Short: m_ShortData[std::size_t(i)] = TruncateTo<short>(v); break;
    case Long: m_LongData[std::size_t(i)] = TruncateTo<LONG>(v); break;
    case Float: m_FloatData[std::size_t(i)] = float(v); break;
    case Double: m_DoubleData[std::size_t(i)] = v; break;
    default: break;
    }
}

// Clears the whole array, including values beyond the filled rows; size and fill count stay as
// they are.
void CDataArray::ZeroValues()
{
    switch (m_nDataType) {
    case Short: std::fill(m_ShortData.begin(), m_ShortData.end(), short(0)); break;
    case Long: {
        std::vector<LONG>& values = m_pExtLongData ? *m_pExtLongData : m_LongData;
        std::fill(values.begin(), values.end(), 0);
        break;
    }
    case Float: std::fill(m_FloatData.begin(), m_FloatData.end(), 0.0f); break;
    case Double: std::fill(m_DoubleData.begin(), m_DoubleData.end(), 0.0); break;
    default: break;
    }
}

void DDV_MaxDataCount(CDataExchange* pDX, DWORD count)
{
    // Exactly 1000000 values are still accepted.
    if (!pDX->m_bSaveAndValidate || count <= 1000000)
        return;
    AfxMessageBox(QStringLiteral("Too much data!\n Decrease runtime or increase interval"), MB_OK | MB_ICONERROR);
    pDX->Fail();
}
