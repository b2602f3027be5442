/*
 * Appends a one-dimensional variant array to a data series, converting each element through double
 * into the storage of the series' type. Type and dimension are checked before the series is
 * touched, since a type change empties it.
 */
#include "controls/framework/VariantAppend.h"

#include "data/engine/DataArray.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/SafeArray.h"

namespace {

const QString kAppendInvalidType =
    QStringLiteral("Invalid variant type passed to Data.. property.\nOnly single float arrays are allowed.");
const QString kAppendInvalidDim =
    QStringLiteral("Invalid array dimension passed to Data.. property.\nOnly single float arrays are allowed.");

// The series data type that holds elements of a variant type; -1 for none.
int SeriesTypeOf(VARTYPE element)
{
    switch (element) {
    case VT_R8: return CDataArray::Double;
    case VT_R4: return CDataArray::Float;
    case VT_I2:
    case VT_UI2: return CDataArray::Short;
    case VT_I4: return CDataArray::Long;
    default: return -1;
    }
}

} // namespace

QString InvalidArrayTypeText()
{
    return kAppendInvalidType;
}

bool AppendVariantArray(CDataArray& curve, const CSafeArray& array)
{
    const int type = SeriesTypeOf(array.GetElementType());
    if (type < 0) {
        ShowMessageBox(kAppendInvalidType);
        return false;
    }
    if (array.GetDim() != 1) {
        ShowMessageBox(kAppendInvalidDim);
        return false;
    }
    // A series holds one element type, so a different one discards the existing rows before the
    // new type is set.
    if (curve.m_nDataType != type) {
        curve.RemoveAll();
        curve.m_nDataType = type;
    }
    const LONG lo = array.GetLBound();
    const LONG hi = array.GetUBound();
    // Room is made once, ahead of the loop, because the elements are written straight into the
    // storage by index. With 5 rows and bounds 0..2, needed is 5 + 3 = 8.
    const int needed = curve.GetRowCount() + int(hi - lo + 1);
    if (curve.GetSize() < needed)
        curve.SetSize(needed, curve.m_nGrowBy);
    for (LONG i = lo; i <= hi; ++i) {
        double v = 0.0;
        array.GetElement(i).ToDouble(v);
        // m_nLastIndex names the last filled row, so it advances before the write.
        const int at = ++curve.m_nLastIndex;
        switch (type) {
        case CDataArray::Short: curve.m_ShortData[std::size_t(at)] = short(v); break;
        case CDataArray::Long: curve.m_LongData[std::size_t(at)] = LONG(v); break;
        case CDataArray::Float: curve.m_FloatData[std::size_t(at)] = float(v); break;
        default: curve.m_DoubleData[std::size_t(at)] = v; break;
        }
    }
    return true;
}
