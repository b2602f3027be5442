// The chart control: construction, dispatch table, properties, drawing and
// window behaviour.
#include "controls/chart/ZRChartCtrl.h"

#include "controls/chart/ChartStrings.h"
#include "controls/framework/ControlDraw.h"
#include "controls/framework/ControlRegistry.h"
#include "data/engine/DC.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/SafeArray.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// The static object is constructed during static initialisation, so the factory is in place before
// the program asks for the control by class id. The new control is a child of parent, which then
// owns it as in any Qt widget tree.
const CControlRegistrar g_chartRegistrar(CLSID_ZRChart,
                                         [](QWidget* parent) -> COleControl* { return new CZRChartCtrl(parent); });

// The demo's phase is one for all chart controls of the process.
double g_demoPhase = 0.0;

// A double passed by reference, the type of the two results of AutoScale in the dispatch table.
constexpr VARTYPE VT_R8_REF = VT_R8 | VT_BYREF;

} // namespace

// With mouse tracking off, Qt sends move events only while a button is held, which is all the zoom
// band needs. The styles are set under the full mask here; DrawPicture later touches just the bits
// of AXIS_SCALE_MASK.
CZRChartCtrl::CZRChartCtrl(QWidget* parent) : COleControl(parent)
{
    setMouseTracking(false);
    m_logFont.lfHeight = -11;
    m_logFont.lfWidth = 0;
    m_logFont.lfWeight = FW_BOLD;
    m_logFont.lfPitchAndFamily = FF_SWISS;
    m_logFont.lfFaceName = QStringLiteral("MS Sans Serif");
    m_chart.m_XAxis.SetStyle(0, 0xFFFFFF);
    m_chart.m_LeftAxis.SetStyle(0x221, 0xFFFFFF);
    m_chart.m_RightAxis.SetStyle(1, 0xFFFFFF);
}

// The timer goes first, so no demo tick is pending while the curves are deleted.
CZRChartCtrl::~CZRChartCtrl()
{
    Stop();
    DeleteAllCurves();
}

// The table is built on the first call and shared by all instances, so the returned reference
// stays valid. A row holds id, name, kind, parameter types and result type, and must agree with
// the member it describes.
const std::vector<DispatchEntry>& CZRChartCtrl::GetDispatchTable() const
{
    using K = MemberKind;
    static const std::vector<DispatchEntry> table = [] {
        std::vector<DispatchEntry> t = NumberedMembers({
            {0, "Grid", K::Property, {}, VT_BOOL},
            {0, "FilterType", K::Property, {}, VT_I2},
            {0, "FilterWidth", K::Property, {}, VT_I2},
            {0, "DataMethod", K::Property, {}, VT_I2},
            {0, "ChartStyle", K::Property, {}, VT_I2},
            {0, "YALog", K::Property, {}, VT_I2},
            {0, "YTitle", K::Property, {}, VT_BSTR},
            {0, "ymin", K::Property, {}, VT_R8},
            {0, "ymax", K::Property, {}, VT_R8},
            {0, "XType", K::Property, {}, VT_I4},
            {0, "xmin", K::Property, {}, VT_R8},
            {0, "xmax", K::Property, {}, VT_R8},
            {0, "XTitle", K::Property, {}, VT_BSTR},
            {0, "YType", K::Property, {}, VT_I4},
            {0, "ScrollRange", K::Property, {}, VT_R8},
            {0, "TimeStamp", K::Property, {}, VT_DATE},
            {0, "ShowTestLineChart", K::Method, {}, VT_EMPTY},
            {0, "Run", K::Method, {}, VT_EMPTY},
            {0, "PlotSegment", K::Method, {VT_I4}, VT_EMPTY},
            {0, "Draw", K::Method, {}, VT_EMPTY},
            {0, "DrawChart", K::Method, {}, VT_EMPTY},
            {0, "DrawMetaFile", K::Method, {VT_BYREF}, VT_EMPTY},
            {0, "Stop", K::Method, {}, VT_EMPTY},
            {0, "GetDataItemCount", K::Method, {}, VT_I2},
            {0, "GetDataSize", K::Method, {VT_I2, VT_BOOL}, VT_I4},
            {0, "GetDataValue", K::Method, {VT_I2, VT_I2, VT_BOOL}, VT_R4},
            {0, "OnShowPropertyPages", K::Method, {}, VT_EMPTY},
            {0, "AddCurve", K::Method, {VT_BSTR, VT_I4}, VT_EMPTY},
            {0, "AddData", K::Method, {VT_VARIANT, VT_I2}, VT_I4},
            {0, "AutoScale", K::Method, {VT_R8_REF, VT_R8_REF}, VT_BOOL},
            {0, "RemoveData", K::Method, {VT_I2}, VT_EMPTY},
            {0, "AddDataFloat", K::Method, {VT_R4, VT_I2}, VT_EMPTY},
            {0, "SetDataSize", K::Method, {VT_R8, VT_R8, VT_R8}, VT_EMPTY},
            {0, "GetStep", K::Method, {VT_I2}, VT_R8},
            {0, "GetMinX", K::Method, {VT_I2}, VT_R8},
            {0, "GetMaxX", K::Method, {VT_I2}, VT_R8},
            {0, "GetTitle", K::Method, {VT_I2}, VT_BSTR},
            {0, "Load", K::Method, {VT_BSTR}, VT_EMPTY},
            {0, "Save", K::Method, {VT_BSTR}, VT_EMPTY},
            {0, "Reset", K::Method, {}, VT_EMPTY},
            {0, "SetXRange", K::Method, {VT_R8, VT_R8}, VT_EMPTY},
            {0, "GetDataArray", K::Method, {}, VT_VARIANT},
            {0, "RemoveCurve", K::Method, {VT_I2}, VT_EMPTY},
            {0, "LineWidth", K::IndexedProperty, {VT_I2}, VT_I2},
            {0, "LineStyle", K::IndexedProperty, {VT_I2}, VT_I4},
            {0, "LineColor", K::IndexedProperty, {VT_I2}, VT_I4},
            {0, "LineVisible", K::IndexedProperty, {VT_I2}, VT_BOOL},
        });
        // The stock members bring fixed DISPIDs of their own, so they are appended after
        // NumberedMembers has handled the rows written with id 0.
        t.push_back({DISPID_FONT, "Font", K::Property, {}, VT_BSTR});
        t.push_back({DISPID_BACKCOLOR, "BackColor", K::Property, {}, VT_I4});
        t.push_back({DISPID_FORECOLOR, "ForeColor", K::Property, {}, VT_I4});
        t.push_back({DISPID_ABOUTBOX, "AboutBox", K::Method, {}, VT_EMPTY});
        return t;
    }();
    return table;
}

const std::vector<EventEntry>& CZRChartCtrl::GetEventTable() const
{
    static const std::vector<EventEntry> events = {
        {1, "Count", {VT_I2}},
        {2, "FilterChanged", {VT_I2, VT_I2, VT_I2}},
    };
    return events;
}

// One function serves both directions: px decides whether the members are written out or filled,
// and the last argument is the value for a missing entry. The version is exchanged before any
// property. Titles, y limits and the grid are not exchanged here.
void CZRChartCtrl::DoPropExchange(CPropExchange* px)
{
    DWORD version = ZRCHART_PROP_VERSION;
    px->ExchangeVersion(version, ZRCHART_PROP_VERSION);
    COleControl::DoPropExchange(px);
    PX_Short(px, QStringLiteral("FilterType"), m_nFilterType, 0);
    PX_Short(px, QStringLiteral("FilterWidth"), m_nFilterWidth, 3);
    PX_Short(px, QStringLiteral("DataMethod"), m_nDataMethod, 0);
    PX_Short(px, QStringLiteral("ChartStyle"), m_nChartStyle, 0);
    PX_Short(px, QStringLiteral("YALog"), m_nYALog, 0);
    PX_Double(px, QStringLiteral("xmin"), m_xmin, 0.0);
    PX_Double(px, QStringLiteral("xmax"), m_xmax, 10.0);
}

CPropExchange CZRChartCtrl::SaveProperties()
{
    CPropExchange px(false);
    DoPropExchange(&px);
    return px;
}

// The stored object was made for writing, so its values are copied into a loading exchange of the
// same version and read from there. One Redraw at the end covers all the members.
void CZRChartCtrl::LoadProperties(const CPropExchange& stored)
{
    CPropExchange px(true, stored.GetVersion());
    for (auto it = stored.Values().begin(); it != stored.Values().end(); ++it)
        px.SetValue(it.key(), it.value());
    DoPropExchange(&px);
    Redraw();
}

// ---- properties ----

void CZRChartCtrl::SetGrid(int grid)
{
    m_bGrid = grid;
    Redraw();
    SetModifiedFlag();
}

// Pushes the current type and width into the curves. The first curve's id decides for the whole
// list; with no curves or another id the new settings just stay in the members, with neither a
// redraw nor a modified flag.
void CZRChartCtrl::RefilterCurves()
{
    if (m_curves.empty() || m_curves.front()->m_ID != 9)
        return;
    for (auto& curve : m_curves)
        curve->SetFilter(WORD(m_nFilterType), m_nFilterWidth);
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::SetFilterType(short type)
{
    m_nFilterType = type;
    RefilterCurves();
}

void CZRChartCtrl::SetFilterWidth(short width)
{
    m_nFilterWidth = width;
    RefilterCurves();
}

void CZRChartCtrl::SetDataMethod(short method)
{
    m_nDataMethod = method;
    Redraw();
    SetModifiedFlag();
}

// Does not redraw by itself; the new style shows at the next full drawing.
void CZRChartCtrl::SetChartStyle(short style)
{
    m_nChartStyle = style;
    SetModifiedFlag();
}

void CZRChartCtrl::SetYALog(short log)
{
    m_nYALog = log;
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::SetYTitle(const QString& title)
{
    m_attrib.m_strYTitle = title;
    Redraw();
    SetModifiedFlag();
}

// The limit is rounded to single precision, so 0.1 reads back as about 0.1000000015. Zooming with
// the mouse rounds in the same way.
void CZRChartCtrl::Setymin(double v)
{
    m_attrib.m_dYMin = double(float(v));
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::Setymax(double v)
{
    m_attrib.m_dYMax = double(float(v));
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::Setxmin(double v)
{
    m_xmin = v;
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::Setxmax(double v)
{
    m_xmax = v;
    Redraw();
    SetModifiedFlag();
}

void CZRChartCtrl::SetXTitle(const QString& title)
{
    m_attrib.m_strXTitle = title;
    SetModifiedFlag();
}

void CZRChartCtrl::SetYType(int type)
{
    m_attrib.m_nYType = type;
    SetModifiedFlag();
}

void CZRChartCtrl::SetScrollRange(double range)
{
    m_scrollRange = range;
    SetModifiedFlag();
}

void CZRChartCtrl::SetTimeStamp(double date)
{
    m_header.m_Time = COleDateTime(date, COleDateTime::valid);
    SetModifiedFlag();
}

// Both ends are set before the single redraw, so no picture appears with one new and one old end,
// as setting xmin and xmax separately would show. The modified flag is left alone.
void CZRChartCtrl::SetXRange(double xmin, double xmax)
{
    m_xmin = xmin;
    m_xmax = xmax;
    Redraw();
}

// ---- item properties ----

short CZRChartCtrl::GetLineWidth(short item) const
{
    return short(ItemAt(item).m_nLineWidth);
}

void CZRChartCtrl::SetLineWidth(short item, short width)
{
    ItemAt(item).m_nLineWidth = WORD(width);
    SetModifiedFlag();
}

// Packs four style bytes into one number, m_wStyle1 on top: 1, 0, 1, 2 gives 0x01000102. The cast
// to DWORD comes before the shift because a top byte of 0x80 or more would overflow a signed int.
int CZRChartCtrl::GetLineStyle(short item) const
{
    const CDataItemAttrib& a = ItemAt(item);
    return int((DWORD(a.m_wStyle1 & 0xFF) << 24) | (DWORD(a.m_wStyle2 & 0xFF) << 16) |
               (DWORD(a.m_wStyle3 & 0xFF) << 8) | DWORD(a.m_wStyle4 & 0xFF));
}

void CZRChartCtrl::SetLineStyle(short item, int style)
{
    CDataItemAttrib& a = ItemAt(item);
    // The shift is signed, so 0x80000000 leaves 0xFF80 in m_wStyle1. GetLineStyle masks it to 0x80
    // and the number survives the round trip.
    a.m_wStyle1 = WORD(style >> 24);
    a.m_wStyle2 = WORD((style >> 16) & 0xFF);
    a.m_wStyle3 = WORD((style >> 8) & 0xFF);
    a.m_wStyle4 = WORD(style & 0xFF);
    SetModifiedFlag();
}

uint CZRChartCtrl::GetLineColor(short item) const
{
    return ItemAt(item).m_Color;
}

// The colour is stored after translation, so GetLineColor may return another number than the one
// passed in.
void CZRChartCtrl::SetLineColor(short item, uint color)
{
    ItemAt(item).m_Color = TranslateColor(color);
    SetModifiedFlag();
    Redraw();
}

short CZRChartCtrl::GetLineVisible(short item) const
{
    // Automation callers expect VARIANT_TRUE, which is −1 and not 1; the setter takes any non-zero
    // value as visible.
    return ItemAt(item).m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
}

void CZRChartCtrl::SetLineVisible(short item, short visible)
{
    ItemAt(item).m_bVisible = visible != 0;
    SetModifiedFlag();
}

void CZRChartCtrl::AboutBox()
{
    ShowMessageBox(QStringLiteral("ZRChart Control, Version 1.0"), QStringLiteral("About ZRChart"),
                   MB_OK | MB_ICONINFORMATION, this);
}

// ---- drawing ----

void CZRChartCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    // Background and frame use the coordinates of bounds, so they come before the mapping changes.
    // DrawPicture then works from 0,0, and saved restores the mapping at the end of the scope.
    dc->FillSolidRect(bounds, TranslateColor(GetBackColor()));
    DrawSunkenFrame(dc, bounds);
    CSavedMapping saved(dc);
    MapToBounds(dc, bounds);
    DrawPicture(dc, bounds.Width(), bounds.Height());
}

void CZRChartCtrl::ApplyXRange()
{
    m_chart.m_XAxis.SetRange(m_xmin, m_xmax);
}

// Copies all properties into the chart before each full drawing, then lays it out and draws from
// back to front. Setters therefore need to change just their member and call Redraw. The plot
// methods that skip this step rely on the layout left behind here.
void CZRChartCtrl::DrawPicture(CDC* dc, int width, int height)
{
    CRect plot(0, 0, width, height);
    plot.DeflateRect(4, 4);
    CLineChart& c = m_chart;
    const COLORREF fore = TranslateColor(GetForeColor());
    c.SetFrameColor(fore);
    c.m_TitleColor = fore;
    c.m_LegendColor = fore;
    c.m_XAxis.m_Color = c.m_LeftAxis.m_Color = c.m_RightAxis.m_Color = fore;
    c.m_BkColor = TranslateColor(GetBackColor());
    c.SetFont(&m_logFont);
    c.m_TitleFont = m_logFont;
    c.m_LegendFont = m_logFont;
    c.m_nLegendOffset = 4;
    c.m_XAxis.m_strTitle = m_attrib.m_strXTitle;
    c.m_LeftAxis.m_strTitle = m_attrib.m_strYTitle;
    c.m_BinaryAxis.m_strTitle = m_attrib.m_strBinaryTitle;
    c.m_BinaryAxis.SetSubAxisCount(int(m_attrib.m_BinItems.size()));
    // The right axis is never shown by this control, so items with a non-zero m_wParam are not
    // drawn as curves.
    c.m_bShowRight = FALSE;
    c.m_bShowBinary = !m_attrib.m_BinItems.empty();
    c.m_bShowLeft = m_nChartStyle != STYLE_AXES;
    c.m_XAxis.SetGrid(m_bGrid, 0);
    c.m_LeftAxis.SetGrid(m_bGrid, 0);
    c.m_XAxis.SetAxisType(m_attrib.m_nXType);
    c.m_LeftAxis.SetAxisType(m_attrib.m_nYType);
    c.m_RightAxis.SetAxisType(m_attrib.m_nType2);
    ApplyXRange();
    // The unit label depends on the range just applied, and Layout should already see a title with
    // a unit. It is set again afterwards, once the step is known.
    if (m_attrib.m_nXType == CAxis::Time)
        c.m_XAxis.m_strTitle = m_attrib.m_strXTitle + c.m_XAxis.GetTimeUnitLabel();
    if (m_nYALog == 1) {
        c.m_LeftAxis.SetStyle(AXIS_LOG, AXIS_SCALE_MASK);
        // The range of a logarithmic axis is given in exponents: a maximum of 1000 gives 0 to 3,
        // which is 1 to 1000. m_dYMin is not used here, and a maximum not above 0 gives 0 because
        // it has no logarithm.
        c.m_LeftAxis.SetRange(0.0, m_attrib.m_dYMax > 0 ? std::log10(m_attrib.m_dYMax) : 0.0);
    } else {
        c.m_LeftAxis.SetStyle(0, AXIS_SCALE_MASK);
        c.m_LeftAxis.SetRange(m_attrib.m_dYMin, m_attrib.m_dYMax);
    }
    // A failed layout leaves no usable plot, so nothing but the message is drawn.
    if (!c.Layout(dc, &plot, &plot, 4)) {
        dc->SetTextColor(fore);
        c.DrawTitle(dc, ChartString(IDS_NOT_ENOUGH_SPACE));
        return;
    }
    if (m_attrib.m_nXType == CAxis::Time) // the shown fields follow the laid-out step
        c.m_XAxis.m_strTitle = m_attrib.m_strXTitle + c.m_XAxis.GetTimeUnitLabel();
    if (m_nChartStyle == STYLE_AXES) {
        c.DrawXAxis(dc, m_curves.empty() ? nullptr : m_curves.front().get());
        return;
    }
    c.m_bLegend = TRUE;
    c.DrawAxes(dc, nullptr, nullptr);
    // Record 0 belongs to the left axis, the one y axis that is shown.
    c.GetScaleInfo(0) = sScaleInfo{WORD(m_nDataMethod), 0.0, 1.0};
    if (m_curves.empty()) {
        dc->SetTextColor(fore);
        dc->SetBkMode(TRANSPARENT);
        c.DrawTitle(dc, ChartString(IDS_NO_DATA));
    }
    // Must come before the curves: it gives each an entry, which DrawCurve advances and
    // PlotSegment later resumes from. Curves and items are paired by index, and the loop stops at
    // the shorter list.
    c.ResetLastDrawn(int(m_curves.size()));
    for (std::size_t i = 0; i < m_curves.size() && i < m_attrib.m_Items.size(); ++i)
        if (m_attrib.m_Items[i]->m_bVisible)
            c.DrawCurve(dc, *m_curves[i], *m_attrib.m_Items[i], m_nChartStyle, int(i));
    c.DrawLegend(dc, m_attrib);
    for (const auto& item : m_attrib.m_BinItems)
        if (item->m_bVisible)
            c.DrawBinaryItem(dc, m_binaryTrack, *item, -1);
    // The zoom band is drawn last, over the curves, with a null brush so that they stay visible
    // inside it.
    if (!m_rcTracker.isEmpty()) {
        const LOGPEN old = dc->SelectPen({PS_DOT, 1, 0});
        const LOGBRUSH oldBrush = dc->SelectBrush({BS_NULL, 0, 0});
        dc->Rectangle(m_rcTracker.left(), m_rcTracker.top(), m_rcTracker.left() + m_rcTracker.width(),
                      m_rcTracker.top() + m_rcTracker.height());
        dc->SelectBrush(oldBrush);
        dc->SelectPen(old);
    }
}

// Repaints just the inside of the plot with the axes and layout of the last full drawing, so a
// changed range or title does not show here. Curves are drawn as lines whatever the chart style
// is, and binary tracks are not drawn.
void CZRChartCtrl::DrawPlotArea(CDC* dc)
{
    CLineChart& c = m_chart;
    CRect plot;
    c.GetPlotRect(&plot);
    // One unit less on each side keeps the plot frame from being painted over.
    plot.DeflateRect(1, 1);
    dc->FillSolidRect(plot, TranslateColor(GetBackColor()));
    c.ResetLastDrawn(int(m_curves.size()));
    for (std::size_t i = 0; i < m_curves.size() && i < m_attrib.m_Items.size(); ++i)
        if (m_attrib.m_Items[i]->m_bVisible)
            c.DrawCurve(dc, *m_curves[i], *m_attrib.m_Items[i], STYLE_LINE, int(i));
    c.DrawLegend(dc, m_attrib);
}

void CZRChartCtrl::Draw()
{
    Redraw();
}

// Draws straight into the control's buffer without a new layout; Draw is the full version.
void CZRChartCtrl::DrawChart()
{
    PaintBuffer([this](CDC* dc) {
        MapToBounds(dc, CRect(0, 0, width(), height()));
        DrawPlotArea(dc);
    });
}

void CZRChartCtrl::DrawMetaFile(CDC* dc)
{
    if (dc)
        DrawInto(dc, CRect(0, 0, width(), height()));
}

// Adds the newest values to the existing picture and falls back to a full redraw when they leave
// the x range. Curves come first, then the newest value of the binary track. The range is applied
// and redrawn after PaintBuffer has returned, not while its device context is in use.
void CZRChartCtrl::PlotSegment(int numberData)
{
    bool moved = false;
    PaintBuffer([&](CDC* dc) {
        MapToBounds(dc, CRect(0, 0, width(), height()));
        for (std::size_t i = 0; i < m_curves.size() && i < m_attrib.m_Items.size(); ++i) {
            if (!m_attrib.m_Items[i]->m_bVisible)
                continue;
            const CDataFilter& curve = *m_curves[i];
            if (m_chart.DrawCurvePoints(dc, curve, *m_attrib.m_Items[i], STYLE_LINE, numberData, int(i)))
                continue;
            // Without a scroll range the axis grows to the last x, but at most to twice its width:
            // 0 to 10 becomes 0 to 13 for a last x of 13, and 0 to 20 for 25. With a scroll range
            // of 5 it turns the page to 10 to 15.
            if (m_scrollRange == 0.0) {
                m_xmax = std::min(2 * m_xmax - m_xmin, curve.GetX(curve.GetRowCount() - 1));
            } else {
                m_xmin = m_xmax;
                m_xmax = m_xmax + m_scrollRange;
            }
            moved = true;
            // One curve beyond the range is enough, because the redraw that follows draws all of
            // them again.
            break;
        }
    });
    if (moved) {
        ApplyXRange();
        Redraw();
    }
    bool beyond = false;
    PaintBuffer([&](CDC* dc) {
        MapToBounds(dc, CRect(0, 0, width(), height()));
        for (const auto& item : m_attrib.m_BinItems)
            if (item->m_bVisible && !m_chart.DrawBinaryItem(dc, m_binaryTrack, *item, 1))
                beyond = true;
    });
    if (beyond) {
        // Doubles the width of the range: 0 to 10 becomes 0 to 20.
        m_xmax = 2 * m_xmax - m_xmin;
        ApplyXRange();
        Redraw();
    }
}

// ---- timer ----

void CZRChartCtrl::Run()
{
    // Stopping first keeps a second Run from overwriting the id of a running timer, which could
    // then no longer be killed.
    Stop();
    m_nTimer = startTimer(1000);
}

// Id 0 stands for no timer, so repeated calls do no harm; Run, closeEvent and the destructor all
// rely on that.
void CZRChartCtrl::Stop()
{
    if (m_nTimer)
        killTimer(m_nTimer);
    m_nTimer = 0;
}

void CZRChartCtrl::timerEvent(QTimerEvent* event)
{
    // The object may own other timers, so the id is compared, and the base class gets each event
    // as well.
    if (m_nTimer && event->timerId() == m_nTimer)
        OnDemoTick();
    COleControl::timerEvent(event);
}

void CZRChartCtrl::OnDemoTick()
{
    // Without a curve to feed the demo has nothing to show.
    if (m_curves.empty())
        return;
    // One sine period takes about 20 ticks (2π / 0.314). s swings between 0 and 20, and above 5 it
    // sets the two lowest bits of the track.
    g_demoPhase += 0.314;
    const float s = float(10 * std::sin(g_demoPhase) + 10);
    m_binaryTrack.AddIntValue(s > 5.0f ? 3 : 0);
    CSafeArray values(VT_R4, 10);
    for (LONG i = 0; i < 10; ++i)
        values.PutElement(i, CVariant(float(i)));
    // AddData's result goes to the listeners and serves as the number of new values for
    // PlotSegment. The track value has to be added before, since PlotSegment draws the newest one.
    const int count = AddData(CVariant(values), 0);
    emit Count(short(count));
    PlotSegment(count);
}

void CZRChartCtrl::closeEvent(QCloseEvent* event)
{
    Stop();
    COleControl::closeEvent(event);
}

// ---- mouse and keyboard ----

void CZRChartCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        CRect plot;
        m_chart.GetPlotRect(&plot);
        const QPoint p = event->position().toPoint();
        // A band can start only inside the plot. The old rectangle is cleared, so a click without
        // a move ends with an empty band.
        if (plot.PtInRect(CPoint(p.x(), p.y()))) {
            m_bTracking = true;
            m_trackStart = p;
            m_rcTracker = QRect();
        }
    }
    COleControl::mousePressEvent(event);
}

void CZRChartCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bTracking) {
        const QPoint end = event->position().toPoint();
        // Sorting the corners allows dragging in any direction: from (50, 80) to (20, 100) gives
        // left 20, top 80, width 30 and height 20. QSize is used because a QRect made from two
        // points would count both end pixels.
        m_rcTracker = QRect(QPoint(std::min(m_trackStart.x(), end.x()), std::min(m_trackStart.y(), end.y())),
                            QSize(std::abs(end.x() - m_trackStart.x()), std::abs(end.y() - m_trackStart.y())));
        Redraw();
    }
    COleControl::mouseMoveEvent(event);
}

void CZRChartCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_bTracking && event->button() == Qt::LeftButton) {
        m_bTracking = false;
        const QPoint end = event->position().toPoint();
        FinishTracking(QRect(QPoint(std::min(m_trackStart.x(), end.x()), std::min(m_trackStart.y(), end.y())),
                             QSize(std::abs(end.x() - m_trackStart.x()), std::abs(end.y() - m_trackStart.y()))));
    }
    COleControl::mouseReleaseEvent(event);
}

// Zooms to the band when it is more than 20 pixels wide and high; a smaller one counts as a click
// and leaves the ranges alone. In both cases the band is cleared before the redraw, so it
// disappears.
void CZRChartCtrl::FinishTracking(const QRect& r)
{
    // The band spans left .. left + width (right and bottom one past).
    const int left = r.left();
    const int right = r.left() + r.width();
    const int top = r.top();
    const int bottom = r.top() + r.height();
    if (r.width() > 20 && r.height() > 20) {
        const CAxis& x = m_chart.m_XAxis;
        const CAxis& y = m_chart.m_LeftAxis;
        const int plotLeft = m_chart.m_nPlotX;
        const int plotBottom = m_chart.m_nPlotY + m_chart.m_nPlotHeight;
        // The scales are divisors below, and they are 0 as long as the axes have no usable layout.
        if (x.m_dScale != 0.0 && y.m_dScale != 0.0) {
            // Turns pixels back into x values: with the plot at 40, a scale of 10 pixels per unit
            // and a minimum of 0, pixel 140 is x = 10. The right edge is one past the band, hence
            // the −1 in the next line.
            m_xmin = (left - plotLeft) / x.m_dScale + x.m_dMin;
            m_xmax = (right - plotLeft - 1) / x.m_dScale + x.m_dMin;
            m_attrib.m_dYMin = double(float((plotBottom - bottom + 1) / y.m_dScale + y.m_dMin));
            m_attrib.m_dYMax = double(float((plotBottom - top) / y.m_dScale + y.m_dMin));
        }
    }
    m_rcTracker = QRect();
    Redraw();
}

void CZRChartCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Right || key == Qt::Key_Left) && !m_curves.empty()) {
        // The arrow keys move the window by a tenth of its width, 0 to 10 becoming 1 to 11, as
        // long as the first curve has data beyond that edge. Both ends move together, so the zoom
        // stays the same.
        const double step = (m_xmax - m_xmin) / 10;
        if (key == Qt::Key_Right && GetMaxX(0) > m_xmax) {
            m_xmin += step;
            m_xmax += step;
        } else if (key == Qt::Key_Left && GetMinX(0) < m_xmin) {
            m_xmin -= step;
            m_xmax -= step;
        }
        Redraw();
    }
    // The key goes on to the container in every case.
    COleControl::keyPressEvent(event);
}

void CZRChartCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    SetControlId(menu, IDR_CHART_MENU);
    // popup returns at once, so the menu has to live on the heap and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* reset = menu->addAction(QStringLiteral("&Reset Scale"));
    SetControlId(reset, ID_RESET_SCALE);
    reset->setStatusTip(ChartString(IDS_RESET_SCALE_PROMPT));
    connect(reset, &QAction::triggered, this, &CZRChartCtrl::ResetScale);
    QAction* properties = menu->addAction(QStringLiteral("&Properties"));
    SetControlId(properties, ID_PROPERTIES);
    connect(properties, &QAction::triggered, this, &CZRChartCtrl::OnShowPropertyPages);
    menu->popup(event->globalPos());
}

// Takes the x range from the first curve and the y range from AutoScale; when AutoScale fails, the
// old y limits stay. The members are set directly, so one redraw shows the complete new scale.
void CZRChartCtrl::ResetScale()
{
    if (m_curves.empty())
        return;
    m_xmin = GetMinX(0);
    m_xmax = GetMaxX(0);
    double lo = 0.0;
    double hi = 0.0;
    if (AutoScale(&lo, &hi)) {
        m_attrib.m_dYMin = lo;
        m_attrib.m_dYMax = hi;
    }
    Redraw();
}

// ---- demonstration ----

void CZRChartCtrl::ShowTestLineChart()
{
    SetXTitle(QStringLiteral("Long"));
    SetXType(0);
    SetYTitle(QStringLiteral("Kurven"));
    SetYType(1);
    AddCurve(QStringLiteral("Kurve1"), 255);
    AddCurve(QStringLiteral("Kurve2"), 65280);
    SetXRange(0, 100);
    // The first curve gets its 100 values, a ramp from 0 to about 4.9, as one array; the second
    // gets a sine one value at a time, so both ways of adding data are shown.
    const short first = 0;
    CSafeArray values(VT_R4, 100);
    for (LONG i = 0; i < 100; ++i)
        values.PutElement(i, CVariant(float(i / 20.23)));
    AddData(CVariant(values), first);
    for (int i = 0; i < 100; ++i)
        AddDataFloat(float(std::sin(i / 20.0)), short(first + 1));
    double lo = 0.0;
    double hi = 0.0;
    // Scaling waits until both curves are filled, so that the limits can take in all the values.
    if (AutoScale(&lo, &hi)) {
        Setymin(lo);
        Setymax(hi);
    }
    Redraw();
}
