// The chart control's curves: adding, filling, reading, filtering,
// transforming, resampling and auto-scaling them.
#include "controls/chart/ZRChartCtrl.h"

#include "controls/chart/ChartStrings.h"
#include "controls/framework/VariantAppend.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/variant/SafeArray.h"

#include <cmath>
#include <new>

namespace {

// x0 := min, step := step (0 becomes 0.001), storage for the range.
void SetXScale(CDataArray& curve, double min, double max, double step, int growBy)
{
    // Keeps the division below away from a zero step.
    if (step == 0.0)
        step = 0.001;
    try {
        // The extra one gives both ends of the range a place: 0 to 10 in steps of 0.5 makes 20 + 1
        // = 21 values.
        curve.SetSize(int(std::trunc((max - min) / step)) + 1, growBy);
    } catch (const std::bad_alloc&) {
        // The curve keeps its storage.
    }
    // Set even when the allocation above failed, so the scale changes while the storage keeps its
    // size.
    curve.m_dStep = step;
    curve.m_dDefaultStep = step;
    curve.m_dX0 = min;
}

} // namespace

// Const, yet it hands out a modifiable curve, because the constness of the control does not reach
// through the unique_ptr.
CDataFilter& CZRChartCtrl::CurveAt(short item) const
{
    if (item < 0 || std::size_t(item) >= m_curves.size())
        AfxThrowInvalidArgException("curve index");
    return *m_curves[std::size_t(item)];
}

CDataItemAttrib& CZRChartCtrl::ItemAt(short item) const
{
    if (item < 0 || std::size_t(item) >= m_attrib.m_Items.size())
        AfxThrowInvalidArgException("curve item index");
    return *m_attrib.m_Items[std::size_t(item)];
}

bool CZRChartCtrl::CheckIndexWithMessage(short index) const
{
    if (index >= 0 && std::size_t(index) < m_curves.size())
        return true;
    ShowMessageBox(ChartString(IDS_NO_CURVE), {}, MB_OK | MB_ICONSTOP);
    return false;
}

void CZRChartCtrl::DeleteAllCurves()
{
    m_curves.clear();
    m_attrib.RemoveAllItems();
}

void CZRChartCtrl::AddCurve(const QString& title, uint color)
{
    m_attrib.AddItem(CDataItemAttrib(title, TranslateColor(color), 0, 0, 1, 0));
    auto curve = std::make_unique<CDataFilter>(CDataArray::Float);
    curve->SetFilter(WORD(m_nFilterType), m_nFilterWidth);
    m_curves.push_back(std::move(curve));
    Redraw();
}

int CZRChartCtrl::AddData(const CVariant& var, short index)
{
    // Tested before the index, so a reset clears every curve whatever index comes with it and
    // shows no message.
    if (var.IsEmpty() || (var.GetType() == VT_BSTR && var.GetString() == QStringLiteral("Reset"))) {
        DeleteAllCurves();
        return 0;
    }
    if (!CheckIndexWithMessage(index))
        return 0;
    if (!var.IsArray()) {
        ShowMessageBox(QStringLiteral("Data not of type array"));
        return 0;
    }
    // A by-reference variant must point at a CSafeArray, since the cast cannot check it. The array
    // is only read here.
    const CSafeArray* array = var.IsByRef() ? static_cast<const CSafeArray*>(var.GetByRef()) : var.GetArray();
    if (!array)
        return 0;
    const VARTYPE element = array->GetElementType();
    if (element != VT_R4 && element != VT_I2 && element != VT_I4) {
        ShowMessageBox(InvalidArrayTypeText());
        return 0;
    }
    if (array->GetDim() != 1)
        return 0;
    // Both bounds are inclusive: 0 to 9 is ten elements. An array without elements clears the
    // curve.
    const int n = int(array->GetUBound() - array->GetLBound() + 1);
    CDataFilter& curve = *m_curves[std::size_t(index)];
    if (n <= 0) {
        curve.RemoveAll();
        return 0;
    }
    // Returns the number of elements passed in, not the curve's new total, and 0 when the append
    // fails.
    return AppendVariantArray(curve, *array) ? n : 0;
}

void CZRChartCtrl::AddDataFloat(float value, short index)
{
    if (CheckIndexWithMessage(index))
        m_curves[std::size_t(index)]->AddValue(value);
}

void CZRChartCtrl::RemoveData(short index)
{
    // Has to come before the index check, which would reject -1 with a message.
    if (index == -1) {
        for (auto& curve : m_curves)
            curve->ResetCount();
        Redraw();
        return;
    }
    if (CheckIndexWithMessage(index))
        m_curves[std::size_t(index)]->RemoveAll();
}

void CZRChartCtrl::RemoveCurve(short index)
{
    if (index < 0)
        AfxThrowInvalidArgException("curve index");
    if (std::size_t(index) >= m_curves.size())
        return;
    // Item and curve go together, so item i still belongs to curve i. Later curves move down by
    // one: after curve 1 is removed, the former curve 2 answers to index 1.
    if (std::size_t(index) < m_attrib.m_Items.size())
        m_attrib.m_Items.erase(m_attrib.m_Items.begin() + index);
    m_curves.erase(m_curves.begin() + index);
    Redraw();
}

void CZRChartCtrl::Reset()
{
    DeleteAllCurves();
}

void CZRChartCtrl::SetDataSize(double min, double max, double step)
{
    if (m_curves.empty()) {
        ShowMessageBox(QStringLiteral("Chart::SetDataSize called without curves available, call AddCurve first!"));
        return;
    }
    for (auto& curve : m_curves)
        SetXScale(*curve, min, max, step, -1);
}

int CZRChartCtrl::GetDataSize(short item, short) const
{
    return CurveAt(item).GetRowCount();
}

float CZRChartCtrl::GetDataValue(short item, short index, short mode) const
{
    const CDataFilter& curve = CurveAt(item);
    // A nonzero mode reads through the base class by its qualified name, bypassing any GetY of
    // CDataFilter. Mode 0 applies the data method, with the same scale settings as AutoScale.
    if (mode)
        return float(curve.CDataArray::GetY(index));
    return TransformValue(curve, index, sScaleInfo{WORD(m_nDataMethod), 0.0, 1.0});
}

double CZRChartCtrl::GetStep(short item) const
{
    return CurveAt(item).GetStep();
}

double CZRChartCtrl::GetMinX(short item) const
{
    return CurveAt(item).m_dX0;
}

double CZRChartCtrl::GetMaxX(short item) const
{
    const CDataFilter& curve = CurveAt(item);
    // Counts filled rows, not storage: 11 rows from 2 in steps of 0.5 end at 7.
    return (curve.GetRowCount() - 1) * curve.GetStep() + curve.m_dX0;
}

QString CZRChartCtrl::GetTitle(short item) const
{
    return ItemAt(item).m_strName;
}

CVariant CZRChartCtrl::GetDataArray()
{
    // The variant carries the address of the member itself, so it must not be used after the
    // control is destroyed.
    return CVariant::ByRef(&m_curves);
}

short CZRChartCtrl::AutoScale(double* yMin, double* yMax)
{
    if (m_curves.empty() || !yMin || !yMax)
        return VARIANT_FALSE;
    const sScaleInfo scale{WORD(m_nDataMethod), 0.0, 1.0};
    bool first = true;
    bool any = false;
    for (std::size_t c = 0; c < m_curves.size() && c < m_attrib.m_Items.size(); ++c) {
        if (!m_attrib.m_Items[c]->m_bVisible)
            continue;
        const CDataFilter& curve = *m_curves[c];
        // One visible curve without rows ends the scaling. The outputs may by then hold the
        // unpadded extremes of earlier curves.
        if (curve.GetRowCount() <= 0)
            return VARIANT_FALSE;
        const int n = std::min(curve.GetRowCount(), curve.GetSize());
        for (int j = 0; j < n; ++j) {
            const double v = TransformValue(curve, j, scale);
            if (first) {
                *yMin = *yMax = v;
                first = false;
            } else {
                *yMin = std::min(*yMin, v);
                *yMax = std::max(*yMax, v);
            }
            any = true;
        }
    }
    // With every curve hidden the call succeeds and leaves the caller's values as they were.
    if (!any)
        return VARIANT_TRUE;
    const double d = std::abs(*yMax - *yMin);
    if (m_attrib.m_nYType == 1) {
        // Widens by 0.1 and cuts to one decimal, or by 0.01 and two decimals for spans up to 1:
        // 0.25 to 3.48 becomes 0.1 to 3.5.
        const double unit = d > 1.0 ? 0.1 : 0.01;
        const double scaleBy = d > 1.0 ? 10.0 : 100.0;
        *yMin = std::trunc((*yMin - unit) * scaleBy) / scaleBy;
        *yMax = std::trunc((*yMax + unit) * scaleBy) / scaleBy;
    } else {
        // Spans under 5 get extra room, using integer division: 1.2 to 4.6 has d = 3.4, so pad = 5
        // - 3 / 2 = 4 and the range becomes -4 to 9.
        const double pad = d < 5.0 ? 5 - int(std::trunc(d)) / 2 : 0;
        *yMin = std::trunc(*yMin - 0.5) - pad;
        *yMax = std::trunc(*yMax + 0.5) + pad;
    }
    return VARIANT_TRUE;
}

BOOL CZRChartCtrl::ResampleCurve(CDataFilter& curve)
{
    const int w = std::max<int>(curve.m_nFilterWidth, 1);
    const int size = curve.GetSize();
    // Integer division again: width 3 needs at least 30 values, as 29 / 10 is 2.
    if (size / 10 < w) {
        ShowMessageBox(QStringLiteral("Signal too short - no more resampling action possible\n"));
        return FALSE;
    }
    CDataFilter resampled(curve.m_nDataType);
    resampled.SetFilter(curve.m_nFilterType, curve.m_nFilterWidth);
    SetXScale(resampled, curve.m_dX0, curve.GetX(size - 1), w * curve.GetStep(), curve.m_nGrowBy);
    const int h = std::max(w / 2, 1);
    const int n = resampled.GetSize();
    const bool whole = curve.m_nDataType == CDataArray::Short || curve.m_nDataType == CDataArray::Long;
    for (int k = 0; k < n; ++k) {
        // The first and last samples are kept and the others lie one window apart. Ten values out
        // of 30 at width 3 are read at 0, 1, 4, 7 and so on to 22, then 29.
        const int at = k == 0 ? 0 : k == n - 1 ? size - 1 : h + (k - 1) * w;
        const double v = curve.GetY(at);
        // Short and long curves keep one value per window in their own type.
        if (whole)
            resampled.AddIntValue(int(std::lround(v)));
        else
            resampled.AddValue(v);
    }
    // Replaced only now, because the loop reads the original samples until its end.
    curve.Copy(resampled);
    return TRUE;
}

BOOL CZRChartCtrl::ResampleCurves()
{
    // Only the first curve's m_ID is tested, and this refusal shows no message.
    if (m_curves.empty() || m_curves.front()->m_ID != 9)
        return FALSE;
    // Stops at the first curve that is too short; the curves before it stay resampled and no
    // redraw follows.
    for (auto& curve : m_curves)
        if (!ResampleCurve(*curve))
            return FALSE;
    Redraw();
    return TRUE;
}
