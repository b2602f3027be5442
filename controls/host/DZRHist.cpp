/*
 * Passes the histogram operations the program needs on to the control as automation calls. Create
 * must succeed before the others, which otherwise throw from InvokeHelper.
 */
#include "controls/host/DZRHist.h"

#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"

IMPLEMENT_DYNCREATE(_DZRHist, CObject)

namespace {

// Dispatch ids of the histogram control.
enum : DISPID {
    // Positions in the control's dispatch table, where the 16 properties come before the methods:
    // Bars is the second property, so 2, and SetData the fifth method, so 16 + 5 = 21.
    kHistBars = 2,
    kHistXMin = 6,
    kHistXMax = 7,
    kHistXTitle = 10,
    kHistBarBlank = 16,
    kHistSetData = 21,
    kHistDraw = 22,
};

} // namespace

BOOL _DZRHist::Create(const QString&, const QString& windowName, DWORD style, const CRect& rect, QWidget* parent,
                      UINT id)
{
    return CreateControl(CLSID_ZRHist, windowName, style, rect, parent, id);
}

void _DZRHist::SetBars(short bars) { SetProperty(kHistBars, CVariant(bars)); }
void _DZRHist::SetXTitle(const QString& title) { SetProperty(kHistXTitle, CVariant(title)); }
void _DZRHist::SetBarBlank(double fraction) { SetProperty(kHistBarBlank, CVariant(fraction)); }

double _DZRHist::GetXMin() const
{
    // Starts at 0.0 so that the result is defined even if the conversion stores nothing.
    double v = 0.0;
    GetProperty(kHistXMin).ToDouble(v);
    return v;
}

double _DZRHist::GetXMax() const
{
    double v = 0.0;
    GetProperty(kHistXMax).ToDouble(v);
    return v;
}

void _DZRHist::SetXRange(double xmin, double xmax)
{
    // Two separate calls, minimum first: going from 0..10 to 20..30, the control receives 20 while
    // its maximum is still 10.
    SetProperty(kHistXMin, CVariant(xmin));
    SetProperty(kHistXMax, CVariant(xmax));
}

void _DZRHist::SetData(const CVariant& data, short chart)
{
    InvokeHelper(kHistSetData, DISPATCH_METHOD, {data, CVariant(chart)});
}

void _DZRHist::Draw(CDC* dc, const CRect* rect, short flag)
{
    // The control reads the rectangle only; the reference carries no write.
    InvokeHelper(kHistDraw, DISPATCH_METHOD,
                 {CVariant::ByRef(dc), CVariant::ByRef(const_cast<CRect*>(rect)), CVariant(flag)});
}
