/*
 * Turns typed C++ calls into automation calls on the chart control. Arguments are packed as
 * CVariant values in parameter order, the base's InvokeHelper passes them on by dispatch id, and a
 * returned variant is unpacked to the declared type. Create has to succeed first: without a
 * control window the base throws CDispatchException, for getters as well. The wrapper holds no
 * chart data, so a getter asks the control anew at each call.
 */
#include "controls/host/DZRChart.h"

#include "controls/chart/ZRChartCtrl.h"

// CObject is named as the base because CHostedControl declares no run-time class of its own.
IMPLEMENT_DYNCREATE(_DZRChart, CObject)

namespace {

// Dispatch ids of the chart control.
enum : DISPID {
    // These numbers must follow the control's dispatch table: inserting or moving an entry there
    // makes the later ids here name other members. The gaps are positions this wrapper does not
    // call.
    kChartFilterType = 2,
    kChartFilterWidth = 3,
    kChartDataMethod = 4,
    kChartYTitle = 7,
    kChartYMin = 8,
    kChartYMax = 9,
    kChartXType = 10,
    kChartXMin = 11,
    kChartXMax = 12,
    kChartXTitle = 13,
    kChartYType = 14,
    kChartTimeStamp = 16,
    kChartPlotSegment = 19,
    kChartDrawMetaFile = 22,
    kChartGetDataItemCount = 24,
    kChartGetDataSize = 25,
    kChartGetDataValue = 26,
    kChartShowPropertyPages = 27,
    kChartAddCurve = 28,
    kChartAddData = 29,
    kChartAutoScale = 30,
    kChartRemoveData = 31,
    kChartAddDataFloat = 32,
    kChartSetDataSize = 33,
    kChartGetStep = 34,
    kChartGetMinX = 35,
    kChartGetTitle = 37,
    kChartLoad = 38,
    kChartSave = 39,
    kChartReset = 40,
    kChartGetDataArray = 42,
    kChartLineStyle = 45,
};

CVariant Short(short v)
{
    return CVariant(v);
}

CVariant Long(long v)
{
    // The cast picks the LONG form of CVariant whatever the width of long on the platform.
    return CVariant(LONG(v));
}

CVariant Bool(BOOL v)
{
    // BOOL is an integer type, so a plain CVariant(v) would carry a number instead of a truth
    // value. Any nonzero input counts as true: 2 crosses as true, 0 as false.
    return CVariant::FromBool(v != FALSE);
}

} // namespace

BOOL _DZRChart::Create(const QString&, const QString& windowName, DWORD style, const CRect& rect, QWidget* parent,
                       UINT id)
{
    return CreateControl(CLSID_ZRChart, windowName, style, rect, parent, id);
}

short _DZRChart::GetFilterType() const { return GetProperty(kChartFilterType).GetShort(); }
void _DZRChart::SetFilterType(short type) { SetProperty(kChartFilterType, Short(type)); }
short _DZRChart::GetFilterWidth() const { return GetProperty(kChartFilterWidth).GetShort(); }
void _DZRChart::SetFilterWidth(short width) { SetProperty(kChartFilterWidth, Short(width)); }
short _DZRChart::GetDataMethod() const { return GetProperty(kChartDataMethod).GetShort(); }
QString _DZRChart::GetYTitle() const { return GetProperty(kChartYTitle).GetString(); }
void _DZRChart::SetYTitle(const QString& title) { SetProperty(kChartYTitle, CVariant(title)); }
void _DZRChart::Setymin(double value) { SetProperty(kChartYMin, CVariant(value)); }
void _DZRChart::Setymax(double value) { SetProperty(kChartYMax, CVariant(value)); }
long _DZRChart::GetXType() const { return GetProperty(kChartXType).GetLong(); }
void _DZRChart::SetXType(long type) { SetProperty(kChartXType, Long(type)); }
void _DZRChart::Setxmin(double value) { SetProperty(kChartXMin, CVariant(value)); }
void _DZRChart::Setxmax(double value) { SetProperty(kChartXMax, CVariant(value)); }
void _DZRChart::SetXTitle(const QString& title) { SetProperty(kChartXTitle, CVariant(title)); }
void _DZRChart::SetYType(long type) { SetProperty(kChartYType, Long(type)); }
// A DATE counts days, with the time of day as the fraction: .25 is six in the morning.
double _DZRChart::GetTimeStamp() const { return GetProperty(kChartTimeStamp).GetDate(); }
// Background and foreground are stock properties with predefined ids, so they are not in the list
// of table positions above.
void _DZRChart::SetBackColor(long colour) { SetProperty(DISPID_BACKCOLOR, Long(colour)); }
void _DZRChart::SetForeColor(long colour) { SetProperty(DISPID_FORECOLOR, Long(colour)); }

long _DZRChart::GetLineStyle(short item) const
{
    return InvokeHelper(kChartLineStyle, DISPATCH_PROPERTYGET, {Short(item)}).GetLong();
}

void _DZRChart::SetLineStyle(short item, long style)
{
    // A property with an index: the curve item goes first and the new value last, so
    // SetLineStyle(2, 1) sends {2, 1}. SetProperty has no room for the index, hence the direct
    // call.
    InvokeHelper(kChartLineStyle, DISPATCH_PROPERTYPUT, {Short(item), Long(style)});
}

void _DZRChart::PlotSegment(long numberData) { InvokeHelper(kChartPlotSegment, DISPATCH_METHOD, {Long(numberData)}); }

void _DZRChart::DrawMetaFile(CDC* dc)
{
    InvokeHelper(kChartDrawMetaFile, DISPATCH_METHOD, {CVariant::ByRef(dc)});
}

short _DZRChart::GetDataItemCount() const { return InvokeHelper(kChartGetDataItemCount, DISPATCH_METHOD).GetShort(); }

long _DZRChart::GetDataSize(short item, BOOL filtered) const
{
    return InvokeHelper(kChartGetDataSize, DISPATCH_METHOD, {Short(item), Bool(filtered)}).GetLong();
}

float _DZRChart::GetDataValue(short item, short index, BOOL filtered) const
{
    return InvokeHelper(kChartGetDataValue, DISPATCH_METHOD, {Short(item), Short(index), Bool(filtered)}).GetFloat();
}

void _DZRChart::OnShowPropertyPages() { InvokeHelper(kChartShowPropertyPages, DISPATCH_METHOD); }

void _DZRChart::AddCurve(const QString& title, long colour)
{
    InvokeHelper(kChartAddCurve, DISPATCH_METHOD, {CVariant(title), Long(colour)});
}

long _DZRChart::AddData(const CVariant& data, short item)
{
    return InvokeHelper(kChartAddData, DISPATCH_METHOD, {data, Short(item)}).GetLong();
}

BOOL _DZRChart::AutoScale(double* yMin, double* yMax)
{
    // Both doubles cross by reference, tagged VT_R8 to match their C++ type, so the control works
    // on the caller's own variables. The pointers have to be valid during the call.
    const CVariant result = InvokeHelper(kChartAutoScale, DISPATCH_METHOD,
                                         {CVariant::ByRef(yMin, VT_R8), CVariant::ByRef(yMax, VT_R8)});
    return result.GetBool() ? TRUE : FALSE;
}

void _DZRChart::RemoveData(short item) { InvokeHelper(kChartRemoveData, DISPATCH_METHOD, {Short(item)}); }

void _DZRChart::AddDataFloat(float value, short item)
{
    InvokeHelper(kChartAddDataFloat, DISPATCH_METHOD, {CVariant(value), Short(item)});
}

void _DZRChart::SetDataSize(double min, double max, double step)
{
    InvokeHelper(kChartSetDataSize, DISPATCH_METHOD, {CVariant(min), CVariant(max), CVariant(step)});
}

double _DZRChart::GetStep(short item) const
{
    return InvokeHelper(kChartGetStep, DISPATCH_METHOD, {Short(item)}).GetDouble();
}

double _DZRChart::GetMinX(short item) const
{
    return InvokeHelper(kChartGetMinX, DISPATCH_METHOD, {Short(item)}).GetDouble();
}

QString _DZRChart::GetTitle(short item) const
{
    return InvokeHelper(kChartGetTitle, DISPATCH_METHOD, {Short(item)}).GetString();
}

void _DZRChart::Load(const QString& path) { InvokeHelper(kChartLoad, DISPATCH_METHOD, {CVariant(path)}); }
void _DZRChart::Save(const QString& path) { InvokeHelper(kChartSave, DISPATCH_METHOD, {CVariant(path)}); }
void _DZRChart::Reset() { InvokeHelper(kChartReset, DISPATCH_METHOD); }

const CChartCurveArray* _DZRChart::GetDataArray() const
{
    const CVariant ref = InvokeHelper(kChartGetDataArray, DISPATCH_METHOD);
    // The variant carries a bare address and the cast is unchecked, so CChartCurveArray must stay
    // the same type as the container the control hands out.
    return static_cast<const CChartCurveArray*>(ref.GetByRef());
}
